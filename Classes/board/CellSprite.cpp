#include "board/CellSprite.h"

#include <cmath>
#include <cstdlib>

#include "Common/CommonFunction.h"
#include "Common/Maths.h"
#include "Common/SpriteHelper.h"
#include "board/GamePlayLayer.h"
#include "board/ScoreSprite.h"
#include "board/SnapshotFields.h"
#include "board/VariableCell.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/data/String.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "platform/BriagePlatform.h"
#include "state/VariableBank.h"

namespace {

// Frame names and the burst strip of each colour, by CellType.
struct CellLook {
    const char* normalFrame;
    const char* selectedFrame;
    const char* burstStrip;
    const char* starFrame;
};
constexpr CellLook kLooks[kCellColourCount] = {
    {"yellow.png", "yellow_on.png", "yellow_ani", "yellow_star.png"},
    {"red.png", "red_on.png", "red_ani", "red_star.png"},
    {"green.png", "green_on.png", "green_ani", "green_star.png"},
    {"blue.png", "blue_on.png", "blue_ani", "blue_star.png"},
    {"pink.png", "pink_on.png", "pink_ani", "pink_star.png"},
};

const CellLook& lookOf(CellType type) {
    int index = type >= CellYellow && type < kCellColourCount ? type : CellYellow;
    return kLooks[index];
}

// A frame longer than this is skipped by every cell.
constexpr float kLongestFrame = 0.1f;
// How long before its score moment a popping cell bursts, ms.
constexpr float kBurstLead = 130;
constexpr float kWobbleSeconds = 0.3f;
// A slide advances 0.25 points per ms for every column it has to cross, so every slide takes 0.128 s.
constexpr float kSlidePointsPerMsPerColumn = 0.25f;

}  // namespace

CellSprite* CellSprite::create(CellType type) {
    auto* cell = new CellSprite();
    CellType colour = type == CellNone ? CellYellow : type;
    cell->cellType = colour;
    cell->oriCellType = colour;
    if (!cell->init()) {
        cell->release();
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool CellSprite::init() {
    const CellLook& look = lookOf(cellType);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    normalFrame = frames->spriteFrameByName(look.normalFrame);
    selectedFrame = frames->spriteFrameByName(look.selectedFrame);
    if (!engine::Sprite::initWithSpriteFrame(normalFrame)) {
        return false;
    }
    return true;
}

void CellSprite::changeCellType(CellType type) {
    cellType = type;
    init();
}

void CellSprite::update(float dt) {
    if (dt > kLongestFrame) {
        return;
    }
    switch (actionState) {
        case StateDropIn:
            updateDropIn(dt);
            break;
        case StateIdle:
            if (isDancing) {
                fallingDance(dt);
            }
            break;
        case StateSelected:
            updateHop();
            break;
        case StateFalling:
            updateFalling(dt);
            break;
        case StateMovingLeft:
            updateMovingLeft(dt);
            break;
        case StateDisappearing:
            updatePopping(dt);
            break;
        case StateFallingDisappearing:
            updateFallingPopping(dt);
            break;
        case StateGone:
            if (isFallingHandled) {
                setVisible(false);
                removeFromParent();
            }
            break;
    }
}

void CellSprite::updateDropIn(float dt) {
    t += dt;
    float distance = -kDropInGravity * t * t * 0.5f;
    if (startSpeed != 0) {
        distance += startSpeed * t;
    }
    fallDistance = distance;
    if (initPositionY + distance < targetPositionY) {
        // The landing frame leaves the cell where it is; the wobble takes it to its place.
        land();
        ChangeState(StateIdle);
        if (col == 0) {
            BriagePlatform::playSoundEffect("landing", false, false);
        }
        return;
    }
    setPosition(col * kCellSize + kCellSize / 2, initPositionY + distance);
}

void CellSprite::land() {
    isDancing = true;
    startSpeed = 0;
    fallDistance = 0;
    row = endRow;
    t = 0;
}

void CellSprite::updateHop() {
    float base = getResettedPositionY();
    if (moveSteps > 0) {
        moveSteps += 1;
        shakedY -= 1;
        if (moveSteps > 3) {
            moveSteps = 0;
        }
    } else if (moveSteps < 0) {
        shakedY += 1;
        moveSteps -= 1;
        if (moveSteps <= -4) {
            moveSteps = 1;
        }
    }
    setPositionY(moveSteps != 0 ? base + shakedY : base);
}

void CellSprite::updateFalling(float dt) {
    float y = getFallingY(dt);
    if (y < targetPositionY) {
        land();
        ChangeState(StateIdle);
        y = targetPositionY;
    }
    setPositionY(y);
}

void CellSprite::updateMovingLeft(float dt) {
    t += dt;
    int columns = col - endCol;
    moveToLeftDistance = columns * kSlidePointsPerMsPerColumn * t * 1000;
    if (moveToLeftDistance >= columns * kCellSize) {
        moveToLeftDistance = 0;
        col = endCol;
        t = 0;
        setPositionX(endCol * kCellSize + kCellSize / 2);
        ChangeState(StateIdle);
        return;
    }
    setPositionX(col * kCellSize + kCellSize / 2 - moveToLeftDistance);
}

void CellSprite::updatePopping(float dt) {
    disappearWaitSet(dt);
    if (isDancing) {
        fallingDance(dt);
    }
    if (!effected && keepTimeToBomb - keepTimeNow < kBurstLead) {
        burst();
    }
    if (keepTimeNow > keepTimeToBomb && !isBomb) {
        if (!scoreHandled) {
            scoreHandled = true;
            handOutScore();
        }
        if (waitTimeOver) {
            ChangeState(StateGone);
        }
    }
}

void CellSprite::burst() {
    effected = true;
    float pitch = disAppearIndex > 7 ? 1.6f : 0.8f + 0.1f * disAppearIndex;
    engine::AudioEngine::getInstance()->playEffect("clearpop.aac", false, pitch, 0.0f, 1.0f);
    if (disAppearIndex == 1 || disAppearIndex % 3 == 0) {
        scheduleOnce([this](float delay) { playPopsSound(delay); }, "playPopsSound", 0.1f);
    }
    if (!isBomb) {
        disappearEffect();
    }
    if (score > 0) {
        launchFlyingStar();
    }
}

void CellSprite::handOutScore() {
    engine::Node* board = getParent();
    if (score > 0) {
        ScoreSprite* label = ScoreSprite::create(false);
        label->setThisScore(score, getPosition());
        label->scheduleUpdate();
        if (isTen) {
            label->setTen();
        }
        if (board) {
            board->addChild(label, 3);
        }
        return;
    }
    // An end-of-level cell: cells 1 … n together take 20 * n * n off the bonus.
    int index = disAppearIndex;
    if (index >= -1 && index <= 10) {
        VariableBank::sharedBank()->minusBonus(40 * index - 20);
        if (auto* screen = board ? dynamic_cast<GamePlayLayer*>(board->getParent()) : nullptr) {
            screen->PlayBonusAction();
        }
    }
    // The registry still holds the cell, so leaving its parent does not destroy it.
    removeFromParent();
}

void CellSprite::updateFallingPopping(float dt) {
    disappearWaitSet(dt);
    float y = getFallingY(dt);
    if (y < targetPositionY) {
        ChangeState(StateDisappearing);
        land();
        return;
    }
    setPositionY(y);
}

void CellSprite::ChangeState(ActionState next) {
    if (next == actionState) {
        return;
    }
    if (actionState == StateSelected && normalFrame) {
        setDisplayFrame(normalFrame);
    }
    if (next == StateDropIn || next == StateFalling || next == StateFallingDisappearing) {
        initPositionY = getPositionY();
        resetTargetPositionY();
    }
    actionState = next;
}

void CellSprite::setIsSelected(bool on) {
    shakedY = 0;
    if (on) {
        moveSteps = -1;
        frameSelected = 0;
        ChangeState(StateSelected);
        setIsSelected();
    } else if (actionState == StateSelected) {
        clearSelected();
    }
}

void CellSprite::setIsSelected() {
    if (selectedFrame) {
        setDisplayFrame(selectedFrame);
    }
}

void CellSprite::clearSelected() {
    moveSteps = 0;
    // The hop leaves the cell a few points up: deselected, it rests at its place again.
    shakedY = 0;
    setPositionY(getResettedPositionY());
    ChangeState(StateIdle);
    isDancing = false;
    danceTimeNow = 0;
}

bool CellSprite::isCellVisible() const {
    return isVisible() && actionState != StateGone;
}

bool CellSprite::detectCollision(const engine::Point& point) const {
    // A cell whose picture is missing still has its place on the board.
    engine::Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0) {
        size = engine::Size(kCellSize, kCellSize);
    }
    engine::Rect square(getPositionX() - size.width / 2, getPositionY() - size.height / 2, size.width,
                        size.height);
    return square.containsPoint(point);
}

void CellSprite::setKeepTime(float timeToBurst, int popIndex, float waitTime, int cellScore) {
    keepTimeToBomb = timeToBurst;
    effected = false;
    disAppearIndex = popIndex;
    keepTimeNow = 1;
    keepTime = waitTime;
    score = cellScore;
    ChangeState(StateDisappearing);
    frameSelected = 0;
    addSteps(-1, -1, VariableBank::sharedBank()->getSteps());
}

bool CellSprite::disappearWaitSet(float dt) {
    if (keepTimeNow > 0) {
        keepTimeNow += dt * 1000;
        if (keepTimeNow > keepTime) {
            waitTimeOver = true;
        }
    }
    return waitTimeOver;
}

float CellSprite::getFallingY(float dt) {
    t += dt;
    float distance = -kFallGravity * t * t * 0.5f;
    if (startSpeed != 0) {
        distance += startSpeed * t;
    }
    fallDistance = distance;
    return initPositionY + distance;
}

float CellSprite::findStartSpeed(float distance, float time) const {
    return (distance + kDropInGravity * time * time * 0.5f) / time / 10;
}

void CellSprite::fallingDance(float dt) {
    // Around the place the cell rests at: a new target from a later pop takes effect when the cell falls.
    float y = getResettedPositionY();
    if (danceTimeNow > kWobbleSeconds) {
        isDancing = false;
        danceTimeNow = 0;
    } else {
        danceTimeNow += dt;
        VariableCell* registry = VariableCell::sharedBank();
        std::vector<int> dance = registry->getDance();
        int count = static_cast<int>(dance.size());
        float progress = danceTimeNow / kWobbleSeconds;
        for (int i = 0; i < count; ++i) {
            y += Maths::AAA(i, count - 1, progress) * dance[i];
        }
    }
    setPositionY(y);
}

void CellSprite::resetTargetPositionY() {
    targetPositionY = endRow * kCellSize + kBoardBottom;
}

float CellSprite::getResettedPositionY() const {
    return row * kCellSize + kBoardBottom;
}

void CellSprite::resetStatus() {
    isFallingHandled = false;
    waitTimeOver = false;
    scoreHandled = false;
    isDancing = false;
    effected = false;
    isBomb = false;
    danceTimeNow = 0;
    keepTime = 0;
    keepTimeNow = 0;
    keepTimeToBomb = 0;
    fallDistance = 0;
    moveToLeftDistance = 0;
    t = 0;
    startSpeed = 0;
    shakedY = 0;
    frameSelected = 0;
    score = 0;
    disAppearIndex = -1;
    moveSteps = -1;
}

std::string CellSprite::burstStripFile(CellType type) {
    return VariableCell::sharedBank()->getPngFile(lookOf(type).burstStrip);
}

void CellSprite::disappearEffect() {
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(burstStripFile(cellType));
    if (texture) {
        engine::Animation* animation =
            SpriteHelper::animationWithStripTexture(texture, 4, 0.033f, 4, 1, 0, 0);
        runAction(engine::Sequence::create(
            {engine::Animate::create(animation),
             engine::CallFuncN::create([this](engine::Node* node) { aniEnd(node); })}));
    }
    engine::Node* board = getParent();
    if (auto* screen = board ? dynamic_cast<GamePlayLayer*>(board->getParent()) : nullptr) {
        screen->addClearParitle(getPosition());
    }
}

void CellSprite::aniEnd(engine::Node*) {
    if (!isBomb) {
        return;
    }
    isBomb = false;
    setVisible(false);
    removeFromParent();
}

void CellSprite::happyEnd(engine::Node* node) {
    node->removeFromParent();
}

void CellSprite::playPopsSound(float) {
    BriagePlatform::playSoundEffect("popsup", false, false);
}

void CellSprite::launchFlyingStar() {
    engine::Node* board = getParent();
    engine::Node* screen = board ? board->getParent() : nullptr;
    if (!screen) {
        return;
    }
    engine::Sprite* star = engine::Sprite::createWithSpriteFrameName(lookOf(cellType).starFrame);
    if (!star) {
        return;
    }
    star->setPosition(getPosition());
    float visibleHeight = engine::Director::getInstance()->getVisibleSize().height;
    engine::Point landing(CommonFunction::random(0, 320), visibleHeight + 30);
    float jumpHeight = 10.0f * CommonFunction::random(1, 4);
    star->runAction(engine::Sequence::create({
        engine::MoveBy::create(0.1f, engine::Point(0, 25)),
        engine::DelayTime::create(0.1f),
        engine::JumpTo::create(0.4f, landing, jumpHeight, 2),
        // The cell may be gone before the star lands: the star removes only itself.
        engine::CallFuncN::create([](engine::Node* node) { happyEnd(node); }),
    }));
    screen->addChild(star, 2);
}

namespace {

// "a_b_c" of three integers: the form of step keys ("step_" + oriRow, oriCol, step) and values (row, column,
// colour). Built by hand because every pop writes one for each cell of the board.
std::string joinedByUnderscores(int a, int b, int c) {
    return std::to_string(a) + '_' + std::to_string(b) + '_' + std::to_string(c);
}

std::string stepKey(int oriRow, int oriCol, int step) {
    return "step_" + joinedByUnderscores(oriRow, oriCol, step);
}

// A step entry "row_column_type" as three numbers; false when it does not split into three numbers.
bool parseStep(const engine::String* entry, int values[3]) {
    if (!entry || entry->length() == 0) {
        return false;
    }
    const char* text = entry->getCString();
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        long value = std::strtol(text, &end, 10);
        if (end == text || value < -1000 || value > 1000) {
            return false;
        }
        values[i] = static_cast<int>(value);
        text = end;
        if (i < 2) {
            if (*text != '_') {
                return false;
            }
            ++text;
        }
    }
    return *text == '\0';
}

}  // namespace

void CellSprite::addSteps(int stepRow, int stepColumn, int step) {
    if (!stepsInfo) {
        resetStepsInfo();
    }
    stepsInfo->setObject(engine::String::create(joinedByUnderscores(stepRow, stepColumn, cellType)),
                         stepKey(oriRow, oriCol, step));
}

void CellSprite::removeSteps(int step) {
    if (stepsInfo) {
        stepsInfo->removeObjectForKey(stepKey(oriRow, oriCol, step));
    }
}

void CellSprite::resetStepsInfo() {
    if (stepsInfo) {
        stepsInfo->removeAllObjects();
    } else {
        stepsInfo = engine::Dictionary::create();
    }
}

void CellSprite::setStepsInfo(engine::Dictionary* steps) {
    stepsInfo = steps;
}

void CellSprite::backOneStep() {
    int step = VariableBank::sharedBank()->getSteps();
    if (!stepsInfo) {
        return;
    }
    const engine::String* current = stepsInfo->valueForKey(stepKey(oriRow, oriCol, step));
    if (current->length() == 0) {
        return;
    }
    int now[3];
    int before[3];
    if (parseStep(current, now) &&
        parseStep(stepsInfo->valueForKey(stepKey(oriRow, oriCol, step - 1)), before)) {
        restoreStep(now, before);
    }
    removeSteps(step);
}

void CellSprite::restoreStep(const int now[3], const int before[3]) {
    const bool popped = now[0] == -1 && now[1] == -1;
    const bool moved = before[0] != now[0] || before[1] != now[1];
    const bool recoloured = before[2] != now[2] && before[2] >= CellYellow && before[2] < kCellColourCount;
    if (!popped && !moved) {
        // An undone colour change moved nothing: the cell keeps doing what the moves before it began
        // (a fall still to come, a slide), in its earlier colour.
        if (recoloured) {
            cellType = static_cast<CellType>(before[2]);
            init();
            if (actionState == StateSelected) {
                setIsSelected();
            }
        }
        return;
    }
    // Whatever the undone move had the cell doing (falling, sliding, bursting, waiting for the bomb's
    // flame) stops here: a cell taken back rests at its earlier place, drawn as its colour.
    stopAllActions();
    unschedule("playPopsSound");
    resetStatus();
    endRow = row = before[0];
    endCol = col = before[1];
    ChangeState(StateIdle);
    init();
    setScale(1);
    const engine::Point place(before[1] * kCellSize + kCellSize / 2, before[0] * kCellSize + kBoardBottom);
    if (popped) {
        // It comes back growing at its earlier place.
        setPosition(place);
        setVisible(true);
        if (!getParent()) {
            if (engine::Node* board = GamePlayLayer::runningBoardLayer()) {
                board->addChild(this, 1);
            }
        }
        setScale(0);
        runAction(
            engine::Sequence::create({engine::DelayTime::create(0.3f), engine::ScaleTo::create(0.3f, 1.0f)}));
    } else if (moved) {
        runAction(engine::MoveTo::create(0.15f, place));
    }
}

engine::Dictionary* CellSprite::saveInfoToDictionary() const {
    engine::Dictionary* fields = engine::Dictionary::create();
    SnapshotFields::putInteger(fields, "col", col);
    SnapshotFields::putInteger(fields, "row", row);
    SnapshotFields::putInteger(fields, "oriCol", oriCol);
    SnapshotFields::putInteger(fields, "oriRow", oriRow);
    SnapshotFields::putInteger(fields, "oriCellType", oriCellType);
    SnapshotFields::putInteger(fields, "endRow", endRow);
    SnapshotFields::putInteger(fields, "endCol", endCol);
    SnapshotFields::putInteger(fields, "cellType", cellType);
    SnapshotFields::putInteger(fields, "actionState", actionState);
    SnapshotFields::putReal(fields, "danceTimeNow", danceTimeNow);
    SnapshotFields::putReal(fields, "keepTime", keepTime);
    SnapshotFields::putReal(fields, "keepTimeNow", keepTimeNow);
    SnapshotFields::putReal(fields, "keepTimeToBomb", keepTimeToBomb);
    SnapshotFields::putBoolean(fields, "waitTimeOver", waitTimeOver);
    SnapshotFields::putBoolean(fields, "isFallingHandled", isFallingHandled);
    SnapshotFields::putInteger(fields, "jumpUp_Time", jumpUp_Time);
    SnapshotFields::putInteger(fields, "disAppearIndex", disAppearIndex);
    SnapshotFields::putReal(fields, "fallDistance", fallDistance);
    SnapshotFields::putReal(fields, "moveToLeftDistance", moveToLeftDistance);
    SnapshotFields::putReal(fields, "startSpeed", startSpeed);
    SnapshotFields::putBoolean(fields, "effected", effected);
    SnapshotFields::putBoolean(fields, "scoreHandled", scoreHandled);
    SnapshotFields::putInteger(fields, "shakedY", shakedY);
    SnapshotFields::putReal(fields, "initPositionY", initPositionY);
    SnapshotFields::putInteger(fields, "frameSelected", frameSelected);
    SnapshotFields::putInteger(fields, "score", score);
    SnapshotFields::putBoolean(fields, "isBomb", isBomb);
    SnapshotFields::putBoolean(fields, "m_bVisible", isVisible());
    SnapshotFields::putInteger(fields, "tag", getTag());
    SnapshotFields::putReal(fields, "positionX", getPositionX());
    SnapshotFields::putReal(fields, "positionY", getPositionY());
    SnapshotFields::putInteger(fields, "blinkFrequney", blinkFrequney);
    SnapshotFields::putReal(fields, "targetPositionY", targetPositionY);
    SnapshotFields::putBoolean(fields, "isDancing", isDancing);
    SnapshotFields::putReal(fields, "t", t);
    return fields;
}

bool CellSprite::resetInfoFromDictionary(engine::Dictionary* info, std::string* reason) {
    constexpr int kLastRow = 9;
    constexpr int kLastColumn = 9;
    constexpr int kLastColour = kCellColourCount - 1;
    // Wide enough for every timer and index a real board reaches, narrow enough that nothing overflows.
    constexpr int kLargeValue = 1000000;
    SnapshotFields fields(info);
    col = fields.integer("col", 0, kLastColumn);
    // Row 10 is above the board, where a cell that is still dropping in may be.
    row = fields.integer("row", 0, kLastRow + 1);
    oriCol = fields.integer("oriCol", 0, kLastColumn);
    oriRow = fields.integer("oriRow", 0, kLastRow);
    oriCellType = static_cast<CellType>(fields.integer("oriCellType", 0, kLastColour));
    endRow = fields.integer("endRow", 0, kLastRow);
    endCol = fields.integer("endCol", 0, kLastColumn);
    isTen = endRow == 5 && endCol == 5;
    cellType = static_cast<CellType>(fields.integer("cellType", 0, kLastColour));
    actionState = static_cast<ActionState>(fields.integer("actionState", StateDropIn, StateGone));
    danceTimeNow = fields.real("danceTimeNow");
    keepTime = fields.real("keepTime");
    keepTimeNow = fields.real("keepTimeNow");
    keepTimeToBomb = fields.real("keepTimeToBomb");
    waitTimeOver = fields.boolean("waitTimeOver");
    isFallingHandled = fields.boolean("isFallingHandled");
    jumpUp_Time = fields.integer("jumpUp_Time", -kLargeValue, kLargeValue);
    disAppearIndex = fields.integer("disAppearIndex", -2, kLargeValue);
    fallDistance = fields.real("fallDistance");
    moveToLeftDistance = fields.real("moveToLeftDistance");
    startSpeed = fields.real("startSpeed");
    effected = fields.boolean("effected");
    scoreHandled = fields.boolean("scoreHandled");
    shakedY = fields.integer("shakedY", -kLargeValue, kLargeValue);
    initPositionY = fields.real("initPositionY");
    frameSelected = fields.integer("frameSelected", -kLargeValue, kLargeValue);
    score = fields.integer("score", -kLargeValue, kLargeValue);
    isBomb = fields.boolean("isBomb");
    bool visible = fields.boolean("m_bVisible");
    int tag = fields.integer("tag");
    float x = fields.real("positionX");
    float y = fields.real("positionY");
    blinkFrequney = fields.integer("blinkFrequney");
    targetPositionY = fields.real("targetPositionY");
    isDancing = fields.boolean("isDancing");
    t = fields.real("t");
    if (fields.ok() && row > kLastRow && actionState != StateDropIn) {
        // Only a cell still dropping in may stand above the board; anywhere else it would be searched and
        // tapped outside the grid.
        if (reason) {
            *reason = "a cell above the board that is not dropping in";
        }
        return false;
    }
    if (!fields.ok()) {
        if (reason) {
            *reason = fields.failure();
        }
        return false;
    }
    init();
    if (actionState == StateSelected) {
        setIsSelected();
    }
    setVisible(visible);
    setTag(tag);
    setPosition(x, y);
    if (isStaticState(actionState) && !isDancing) {
        // A resting cell rests at its row and column: an action that was moving it there (the slide back
        // of an undo) is not part of the snapshot, so its place is taken from the grid.
        setPosition(col * kCellSize + kCellSize / 2, row * kCellSize + kBoardBottom);
    }
    return true;
}
