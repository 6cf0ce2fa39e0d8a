/*
 * Puts one board cell's model on the screen and keeps the two in step. On each frame the model
 * advances and returns events, which become movement, pictures, sounds, a score label or removal
 * from the board. Setters called from outside write back into the model, while redraws from the
 * model go through the base class's setters. Undo has the model roll itself back first and then
 * animates the cell to the place its row and column now give. The second half turns a cell and its
 * step history into dictionaries of texts and reads them back with checks; the cell's fields must
 * be restored before its history, which is matched against them.
 */
#include "board/CellSprite.h"

#include <cstdlib>

#include "Common/CommonFunction.h"
#include "Common/SpriteHelper.h"
#include "board/BoardEffects.h"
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
    // Unlike the other three this is not a sprite frame name: burstStripFile() passes it through
    // getPngFile() to get the picture file.
    const char* burstStrip;
    const char* starFrame;
};
// Indexed by the numeric value of CellType, so the rows must stay in the order of that enum, and a
// new colour needs its row at the same index.
constexpr CellLook kLooks[kCellColourCount] = {
    {"yellow.png", "yellow_on.png", "yellow_ani", "yellow_star.png"},
    {"red.png", "red_on.png", "red_ani", "red_star.png"},
    {"green.png", "green_on.png", "green_ani", "green_star.png"},
    {"blue.png", "blue_on.png", "blue_ani", "blue_star.png"},
    {"pink.png", "pink_on.png", "pink_ani", "pink_star.png"},
};

// A type below CellYellow or from kCellColourCount up gets the yellow row, so the index never
// leaves the table.
const CellLook& lookOf(CellType type) {
    int index = type >= CellYellow && type < kCellColourCount ? type : CellYellow;
    return kLooks[index];
}

// How long an undone move takes to glide back, and a popped cell to start growing back and to grow.
constexpr float kGlideBackSeconds = 0.15f;
// By the time a popped cell starts to grow (0.3 s), the moved ones have finished their 0.15 s
// glide; it reaches full size 0.6 s after the undo.
constexpr float kRegrowDelaySeconds = 0.3f;
constexpr float kRegrowSeconds = 0.3f;

// Shared by all cells and not owned: it has to stay valid for as long as it is set. It may be
// null, so each use checks it.
BoardEffects* effects = nullptr;

}  // namespace

CellSprite* CellSprite::create(CellType type) {
    auto* cell = new CellSprite();
    // The model has to exist before init(), which picks the frames from its colour.
    cell->cell_ = BoardCell::made(type);
    if (!cell->init()) {
        cell->release();
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

void CellSprite::setEffects(BoardEffects* screenEffects) {
    effects = screenEffects;
}

// Runs not only at creation but again after each recolouring, undo and restore, so it must stay
// repeatable. It records in framesOf_ and showsHighlight_ what is now drawn, which showFrame()
// compares with the model. Without a selected frame, a highlighted cell is drawn with its normal
// one.
bool CellSprite::init() {
    const CellLook& look = lookOf(cell_.cellType);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    normalFrame = frames->spriteFrameByName(look.normalFrame);
    selectedFrame = frames->spriteFrameByName(look.selectedFrame);
    framesOf_ = cell_.cellType;
    showsHighlight_ = cell_.highlighted;
    return engine::Sprite::initWithSpriteFrame(showsHighlight_ && selectedFrame ? selectedFrame
                                                                                : normalFrame);
}

void CellSprite::show() {
    engine::Sprite::setVisible(cell_.visible);
    engine::Sprite::setPosition(engine::Point(cell_.x, cell_.y));
    showFrame();
}

// Called on every frame, so it does nothing while the drawn colour and highlight match the model.
// A new colour goes through init(), which settles the highlight too; a changed highlight alone
// only swaps between the two frames already held.
void CellSprite::showFrame() {
    if (framesOf_ != cell_.cellType) {
        init();
        return;
    }
    if (showsHighlight_ != cell_.highlighted) {
        showsHighlight_ = cell_.highlighted;
        engine::SpriteFrame* frame = showsHighlight_ ? selectedFrame.get() : normalFrame.get();
        if (frame) {
            setDisplayFrame(frame);
        }
    }
}

// Stores the pixel place only; row and column stay as they are, so whoever moves a cell to another
// square must set those separately.
void CellSprite::setPosition(const engine::Point& position) {
    engine::Sprite::setPosition(position);
    cell_.x = position.x;
    cell_.y = position.y;
}

void CellSprite::setVisible(bool visible) {
    engine::Sprite::setVisible(visible);
    cell_.visible = visible;
}

void CellSprite::changeCellType(CellType type) {
    cell_.cellType = type;
    // Cleared before init(), which would otherwise choose the selected frame of the new colour.
    // The original colour and the action state are left alone.
    cell_.highlighted = false;
    init();
}

void CellSprite::update(float dt) {
    present(cell_.advance(dt, VariableCell::sharedBank()->wobble()));
}

// The order matters: burst() and handOutScore() attach the star and the score label through the
// cell's parent, so both must run before leaveBoard takes the cell off it.
void CellSprite::present(const BoardCell::Events& events) {
    if (events.moved) {
        engine::Sprite::setPosition(engine::Point(cell_.x, cell_.y));
    }
    showFrame();
    // Only the cell in column 0 makes the sound, so a full row landing together is heard once and
    // not ten times.
    if (events.landed && cell_.col == 0) {
        BriagePlatform::playSoundEffect("landing", false, false);
    }
    if (events.burst) {
        burst();
    }
    if (events.handOut) {
        handOutScore(events.bonusShare);
    }
    if (events.leaveBoard) {
        engine::Sprite::setVisible(cell_.visible);
        // The registry still holds the cell, so leaving its parent does not destroy it.
        removeFromParent();
    }
}

void CellSprite::ChangeState(ActionState next) {
    cell_.changeState(next);
    showFrame();
}

void CellSprite::setIsSelected(bool on) {
    // Read before the model changes, since only a cell that really was selected may have been
    // moved by the hop and needs its place redrawn.
    const bool wasSelected = cell_.isSelected();
    cell_.setSelected(on);
    if (wasSelected && !on) {
        // Back at its place from the hop.
        show();
    } else {
        showFrame();
    }
}

void CellSprite::setIsSelected() {
    cell_.highlight();
    showFrame();
}

void CellSprite::clearSelected() {
    cell_.clearSelected();
    show();
}

void CellSprite::setKeepTime(float timeToBurst, int popIndex, float waitTime, int cellScore) {
    cell_.startPop(timeToBurst, popIndex, waitTime, cellScore, VariableBank::sharedBank()->getSteps());
    showFrame();
}

void CellSprite::fallingDance(float dt) {
    cell_.wobble(dt, VariableCell::sharedBank()->wobble());
    engine::Sprite::setPosition(engine::Point(cell_.x, cell_.y));
}

// The pitch climbs with the cell's index in the pop: index 0 plays at 0.8, index 5 at 1.3, and
// from index 8 on it stays at 1.6, so a large group does not get ever shriller.
void CellSprite::burst() {
    const int index = cell_.disAppearIndex;
    float pitch = index > 7 ? 1.6f : 0.8f + 0.1f * index;
    engine::AudioEngine::getInstance()->playEffect("clearpop.aac", false, pitch, 0.0f, 1.0f);
    // True for indices 0, 1, 3, 6, 9 and so on. The sound follows 0.1 s later under a key that
    // showUndo() uses to cancel it.
    if (index == 1 || index % 3 == 0) {
        scheduleOnce([this](float delay) { playPopsSound(delay); }, "playPopsSound", 0.1f);
    }
    // A bombed cell does not start its strip here; when disappearEffect() does run for it,
    // aniEnd() takes it off the board.
    if (!cell_.isBomb) {
        disappearEffect();
    }
    if (cell_.score > 0) {
        launchFlyingStar();
    }
}

// A cell hands out one thing only: with a positive score it shows a label and the bonus share is
// ignored; otherwise a non-zero share is taken from the bonus. The label goes on the cell's own
// parent because it is placed with the cell's coordinates.
void CellSprite::handOutScore(int bonusShare) {
    engine::Node* board = getParent();
    if (cell_.score > 0) {
        ScoreSprite* label = ScoreSprite::create(false);
        label->setThisScore(cell_.score, getPosition());
        label->scheduleUpdate();
        if (cell_.isTen) {
            label->setTen();
        }
        if (board) {
            board->addChild(label, 3);
        }
        return;
    }
    if (bonusShare != 0) {
        // The bank is changed before the effects are told, so that a reaction that reads the bonus
        // finds the new amount.
        VariableBank::sharedBank()->minusBonus(bonusShare);
        if (effects) {
            effects->bonusShareTaken();
        }
    }
}

std::string CellSprite::burstStripFile(CellType type) {
    return VariableCell::sharedBank()->getPngFile(lookOf(type).burstStrip);
}

void CellSprite::disappearEffect() {
    engine::Texture2D* texture =
        engine::TextureCache::getInstance()->addImage(burstStripFile(cell_.cellType));
    if (texture) {
        engine::Animation* animation =
            SpriteHelper::animationWithStripTexture(texture, 4, 0.033f, 4, 1, 0, 0);
        runAction(engine::Sequence::create(
            {engine::Animate::create(animation),
             engine::CallFuncN::create([this](engine::Node* node) { aniEnd(node); })}));
    }
    // The particles do not depend on the strip's texture, but they need the cell to be on a board,
    // as its coordinates mean nothing without a parent.
    if (effects && getParent()) {
        effects->popParticlesAt(getPositionX(), getPositionY());
    }
}

// An ordinary popped cell stays until the model's leaveBoard event; only a bombed one is removed
// here. The flag is cleared first, so a second call does nothing.
void CellSprite::aniEnd(engine::Node*) {
    if (!cell_.isBomb) {
        return;
    }
    cell_.isBomb = false;
    setVisible(false);
    removeFromParent();
}

void CellSprite::happyEnd(engine::Node* node) {
    node->removeFromParent();
}

void CellSprite::playPopsSound(float) {
    BriagePlatform::playSoundEffect("popsup", false, false);
}

// The star is a child of the screen, not of the board, yet starts at the cell's board coordinates.
// The two places agree only while the board node has no offset or scale within the screen.
void CellSprite::launchFlyingStar() {
    engine::Node* board = getParent();
    engine::Node* screen = board ? board->getParent() : nullptr;
    if (!screen) {
        return;
    }
    engine::Sprite* star = engine::Sprite::createWithSpriteFrameName(lookOf(cell_.cellType).starFrame);
    if (!star) {
        return;
    }
    star->setPosition(getPosition());
    float visibleHeight = engine::Director::getInstance()->getVisibleSize().height;
    // 30 above the visible height, so the star has left the view when it is removed, 0.6 s after
    // the start (0.1 + 0.1 + 0.4).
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

// Passes the cell's current parent, which is null once the cell has left the board; to bring such
// a cell back, call showUndo() with the board itself.
void CellSprite::backOneStep() {
    showUndo(cell_.backOneStep(VariableBank::sharedBank()->getSteps()), getParent());
}

// Expects the model to be rolled back already, since row, column and colour are read from it.
// Results other than the three handled here leave the sprite untouched.
void CellSprite::showUndo(BoardCell::Undo what, engine::Node* board) {
    if (what == BoardCell::Undo::Recoloured) {
        // An undone colour change moved nothing: the cell goes on with what it was doing, in its colour.
        init();
        return;
    }
    if (what != BoardCell::Undo::Returned && what != BoardCell::Undo::Moved) {
        return;
    }
    // Whatever the undone move had the cell doing (falling, sliding, bursting, waiting for the bomb's
    // flame) stops here: a cell taken back rests at its earlier place, drawn as its colour.
    stopAllActions();
    // The delayed sound is a scheduled callback, not an action, so stopping the actions does not
    // cancel it.
    unschedule("playPopsSound");
    init();
    // An earlier undo may have been stopped halfway through growing the cell back, which would
    // leave it small.
    setScale(1);
    const engine::Point place(BoardCell::restingX(cell_.col), BoardCell::restingY(cell_.row));
    if (what == BoardCell::Undo::Returned) {
        // It comes back growing at its earlier place.
        setPosition(place);
        setVisible(true);
        // A cell undone before it left the board still has its parent and must not be added a
        // second time.
        if (!getParent() && board) {
            board->addChild(this, 1);
        }
        // Visible but of size zero, so nothing shows during the delay before it grows.
        setScale(0);
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(kRegrowDelaySeconds), engine::ScaleTo::create(kRegrowSeconds, 1.0f)}));
    } else {
        runAction(engine::MoveTo::create(kGlideBackSeconds, place));
    }
}

namespace {

// "a_b_c" of three integers: the form of step keys ("step_" + oriRow, oriCol, step) and values (row, column,
// colour).
std::string joinedByUnderscores(int a, int b, int c) {
    // For example 3, 4 and 7 give "3_4_7"; as a key, "step_3_4_7" is step 7 of the cell that
    // started at row 3, column 4.
    return std::to_string(a) + '_' + std::to_string(b) + '_' + std::to_string(c);
}

// Three numbers joined by underscores after `prefix`; false when the text is not of that form.
bool parseThree(const std::string& text, const char* prefix, int values[3]) {
    // With the prefix "step_", "step_3_4_12" gives 3, 4 and 12. "step_3_4" fails for want of a
    // second underscore, and "step_3_4_12x" at the final check for the end of the text. On failure
    // some of the values may already be written, so callers must not use them.
    const std::string::size_type start = std::char_traits<char>::length(prefix);
    if (text.compare(0, start, prefix) != 0) {
        return false;
    }
    const char* cursor = text.c_str() + start;
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        long value = std::strtol(cursor, &end, 10);
        // An unmoved end means no digits, as in "3__5". The range is checked on the long, before
        // the cast to int; a number too big for a long comes back from strtol as its limit and is
        // refused here too.
        if (end == cursor || value < -1000000 || value > 1000000) {
            return false;
        }
        values[i] = static_cast<int>(value);
        cursor = end;
        if (i < 2) {
            if (*cursor != '_') {
                return false;
            }
            ++cursor;
        }
    }
    return *cursor == '\0';
}

}  // namespace

engine::Dictionary* CellSprite::getStepsInfo() const {
    engine::Dictionary* steps = engine::Dictionary::create();
    for (const auto& [step, place] : cell_.steps) {
        // The key carries the cell's original place, so the records of several cells can share one
        // dictionary without clashing.
        steps->setObject(engine::String::create(joinedByUnderscores(place.row, place.column, place.colour)),
                         "step_" + joinedByUnderscores(cell_.oriRow, cell_.oriCol, step));
    }
    return steps;
}

void CellSprite::setStepsInfo(engine::Dictionary* steps) {
    // Emptied before the null check, so passing no dictionary leaves the cell without history
    // instead of with its old one.
    cell_.steps.clear();
    if (!steps) {
        return;
    }
    for (const auto& entry : *steps) {
        const auto* text = dynamic_cast<const engine::String*>(entry.value.get());
        int key[3];
        int value[3];
        // Compares with the cell's original row and column, so these must be restored first;
        // otherwise the cell's own records would be dropped as another's.
        if (text && parseThree(entry.key, "step_", key) && key[0] == cell_.oriRow && key[1] == cell_.oriCol &&
            parseThree(text->getString(), "", value)) {
            cell_.steps[key[2]] = BoardCell::StepPlace{value[0], value[1], value[2]};
        }
    }
}

// The keys are the saved format and must match those in resetInfoFromDictionary() letter for
// letter, odd spellings included. The step history is saved apart by getStepsInfo(), while isTen
// and the highlight are worked out again on reading.
engine::Dictionary* CellSprite::saveInfoToDictionary() const {
    engine::Dictionary* fields = engine::Dictionary::create();
    SnapshotFields::putInteger(fields, "col", cell_.col);
    SnapshotFields::putInteger(fields, "row", cell_.row);
    SnapshotFields::putInteger(fields, "oriCol", cell_.oriCol);
    SnapshotFields::putInteger(fields, "oriRow", cell_.oriRow);
    SnapshotFields::putInteger(fields, "oriCellType", cell_.oriCellType);
    SnapshotFields::putInteger(fields, "endRow", cell_.endRow);
    SnapshotFields::putInteger(fields, "endCol", cell_.endCol);
    SnapshotFields::putInteger(fields, "cellType", cell_.cellType);
    SnapshotFields::putInteger(fields, "actionState", cell_.actionState);
    SnapshotFields::putReal(fields, "danceTimeNow", cell_.danceTimeNow);
    SnapshotFields::putReal(fields, "keepTime", cell_.keepTime);
    SnapshotFields::putReal(fields, "keepTimeNow", cell_.keepTimeNow);
    SnapshotFields::putReal(fields, "keepTimeToBomb", cell_.keepTimeToBomb);
    SnapshotFields::putBoolean(fields, "waitTimeOver", cell_.waitTimeOver);
    SnapshotFields::putBoolean(fields, "isFallingHandled", cell_.isFallingHandled);
    SnapshotFields::putInteger(fields, "jumpUp_Time", cell_.jumpUp_Time);
    SnapshotFields::putInteger(fields, "disAppearIndex", cell_.disAppearIndex);
    SnapshotFields::putReal(fields, "fallDistance", cell_.fallDistance);
    SnapshotFields::putReal(fields, "moveToLeftDistance", cell_.moveToLeftDistance);
    SnapshotFields::putReal(fields, "startSpeed", cell_.startSpeed);
    SnapshotFields::putBoolean(fields, "effected", cell_.effected);
    SnapshotFields::putBoolean(fields, "scoreHandled", cell_.scoreHandled);
    SnapshotFields::putInteger(fields, "shakedY", cell_.shakedY);
    SnapshotFields::putReal(fields, "initPositionY", cell_.initPositionY);
    SnapshotFields::putInteger(fields, "frameSelected", cell_.frameSelected);
    SnapshotFields::putInteger(fields, "score", cell_.score);
    SnapshotFields::putBoolean(fields, "isBomb", cell_.isBomb);
    // Visibility, tag and position are taken from the sprite, not from the model.
    SnapshotFields::putBoolean(fields, "m_bVisible", isVisible());
    SnapshotFields::putInteger(fields, "tag", getTag());
    SnapshotFields::putReal(fields, "positionX", getPositionX());
    SnapshotFields::putReal(fields, "positionY", getPositionY());
    SnapshotFields::putInteger(fields, "blinkFrequney", cell_.blinkFrequney);
    SnapshotFields::putReal(fields, "targetPositionY", cell_.targetPositionY);
    SnapshotFields::putBoolean(fields, "isDancing", cell_.isDancing);
    SnapshotFields::putReal(fields, "t", cell_.t);
    return fields;
}

// Reads every field first and asks for failures once at the end. The model is overwritten along
// the way, so after a false result it holds a mixture of old and new values and the cell must be
// discarded.
bool CellSprite::resetInfoFromDictionary(engine::Dictionary* info, std::string* reason) {
    constexpr int kLastRow = 9;
    constexpr int kLastColumn = 9;
    constexpr int kLastColour = kCellColourCount - 1;
    // Wide enough for every timer and index a real board reaches, narrow enough that nothing overflows.
    constexpr int kLargeValue = 1000000;
    SnapshotFields fields(info);
    cell_.col = fields.integer("col", 0, kLastColumn);
    // Row 10 is above the board, where a cell that is still dropping in may be.
    cell_.row = fields.integer("row", 0, kLastRow + 1);
    cell_.oriCol = fields.integer("oriCol", 0, kLastColumn);
    cell_.oriRow = fields.integer("oriRow", 0, kLastRow);
    cell_.oriCellType = static_cast<CellType>(fields.integer("oriCellType", 0, kLastColour));
    cell_.endRow = fields.integer("endRow", 0, kLastRow);
    cell_.endCol = fields.integer("endCol", 0, kLastColumn);
    // Not stored in the snapshot: it follows from the end place, and is true only for row 5,
    // column 5.
    cell_.isTen = cell_.endRow == 5 && cell_.endCol == 5;
    cell_.cellType = static_cast<CellType>(fields.integer("cellType", 0, kLastColour));
    // The accepted range runs from StateDropIn to StateGone, so a new state has to be placed
    // between these two in the enum to be restorable.
    cell_.actionState = static_cast<ActionState>(fields.integer("actionState", StateDropIn, StateGone));
    cell_.danceTimeNow = fields.real("danceTimeNow");
    cell_.keepTime = fields.real("keepTime");
    cell_.keepTimeNow = fields.real("keepTimeNow");
    cell_.keepTimeToBomb = fields.real("keepTimeToBomb");
    cell_.waitTimeOver = fields.boolean("waitTimeOver");
    cell_.isFallingHandled = fields.boolean("isFallingHandled");
    cell_.jumpUp_Time = fields.integer("jumpUp_Time", -kLargeValue, kLargeValue);
    cell_.disAppearIndex = fields.integer("disAppearIndex", -2, kLargeValue);
    cell_.fallDistance = fields.real("fallDistance");
    cell_.moveToLeftDistance = fields.real("moveToLeftDistance");
    cell_.startSpeed = fields.real("startSpeed");
    cell_.effected = fields.boolean("effected");
    cell_.scoreHandled = fields.boolean("scoreHandled");
    cell_.shakedY = fields.integer("shakedY", -kLargeValue, kLargeValue);
    cell_.initPositionY = fields.real("initPositionY");
    cell_.frameSelected = fields.integer("frameSelected", -kLargeValue, kLargeValue);
    cell_.score = fields.integer("score", -kLargeValue, kLargeValue);
    cell_.isBomb = fields.boolean("isBomb");
    // Kept in locals until all checks have passed, so that a refused snapshot does not move, hide
    // or retag the sprite.
    bool visible = fields.boolean("m_bVisible");
    int tag = fields.integer("tag");
    float x = fields.real("positionX");
    float y = fields.real("positionY");
    cell_.blinkFrequney = fields.integer("blinkFrequney");
    cell_.targetPositionY = fields.real("targetPositionY");
    cell_.isDancing = fields.boolean("isDancing");
    cell_.t = fields.real("t");
    // Row 10 passes the range check above, so it needs this second test against the state. It
    // applies only when all fields were read well; otherwise the reader's own reason is reported
    // below.
    if (fields.ok() && cell_.row > kLastRow && cell_.actionState != StateDropIn) {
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
    // Set before init(), which chooses the frame from it. Only the selected state brings the
    // highlight back; one shown without that state is not restored.
    cell_.highlighted = cell_.actionState == StateSelected;
    cell_.tag = tag;
    init();
    setVisible(visible);
    setTag(tag);
    setPosition(x, y);
    // A cell still wobbling is left at its saved position, because it may rightly be off its
    // resting place.
    if (isStaticState(cell_.actionState) && !cell_.isDancing) {
        // A resting cell rests at its row and column: an action that was moving it there (the slide back
        // of an undo) is not part of the snapshot, so its place is taken from the grid.
        setPosition(BoardCell::restingX(cell_.col), BoardCell::restingY(cell_.row));
    }
    return true;
}
