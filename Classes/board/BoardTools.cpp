/*
 * Runs the paid tools of the game screen, bomb, colour change and undo, from the button press to
 * the coins charged. A press ends in offer(), which opens a confirm dialog or, when the purse is
 * too small, the lacking-coins one; use() then arms the bomb, opens the colour choice or undoes at
 * once. What is armed is kept in VariableBank, and takeTap() reads it there to turn the next board
 * tap into a blast or a recolouring. Coins leave the purse when the tool takes effect, not when it
 * is armed. Each blast or recolouring books one step with matching score and coin entries, which
 * undo takes off again. build() has to run before the tools are used, since it stores the nodes
 * they work on.
 */
#include "board/BoardTools.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Common/CommonFunction.h"
#include "board/CellSprite.h"
#include "board/CoinSprite.h"
#include "board/FrameSprite.h"
#include "board/GameDialogs.h"
#include "board/GamePlayLayer.h"
#include "board/TargetBadge.h"
#include "board/ToolPrices.h"
#include "board/VariableCell.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/data/String.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/particles/ParticleBatchNode.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelAtlas.h"
#include "platform/BriagePlatform.h"
#include "state/VariableBank.h"

namespace {

// The plain and picked frames of each colour choice, by CellType.
struct ChoiceLook {
    const char* plain;
    const char* picked;
};
// The CellType value itself is the index in build(), chooseColour() and unmarkChoices(), so the
// rows must stay in the order of the enum, one for each colour.
constexpr ChoiceLook kChoiceLooks[kCellColourCount] = {
    {"yellow.png", "yellow_on.png"}, {"red.png", "red_on.png"},   {"green.png", "green_on.png"},
    {"blue.png", "blue_on.png"},     {"pink.png", "pink_on.png"},
};

// press() calls the button handlers with no sender, so a tool started from code makes no click.
void clickWhenPressed(engine::Ref* sender) {
    if (sender) {
        BriagePlatform::playSoundEffect("button_click", false, false);
    }
}

// A particle system of `file` that moves freely and goes when it has finished; nothing when it cannot load.
engine::ParticleSystem* oneShotParticles(const char* file) {
    engine::ParticleSystem* particles = engine::ParticleSystem::create(file);
    if (particles) {
        particles->setPositionType(engine::ParticleSystem::PositionType::Free);
        particles->setAutoRemoveOnFinish(true);
    }
    return particles;
}

// Each axis is shifted on its own by up to 16 points, so sparkles sent to the same cell do not sit
// exactly on top of each other.
engine::Point jittered(const engine::Point& point) {
    return engine::Point(point.x + CommonFunction::random(-16, 16),
                         point.y + CommonFunction::random(-16, 16));
}

// Fades alternately out and in (or in and out), `count` fades of `each` seconds.
engine::Sequence* twinkle(int count, float each, bool outFirst, engine::FiniteTimeAction* then = nullptr) {
    std::vector<engine::FiniteTimeAction*> steps;
    for (int i = 0; i < count; ++i) {
        // With `outFirst`, even steps fade out: a count of 4 gives out, in, out, in and ends
        // visible, while a count of 5 ends faded out. Without it the order flips, so 4 gives in,
        // out, in, out.
        const bool out = (i % 2 == 0) == outFirst;
        steps.push_back(out ? static_cast<engine::FiniteTimeAction*>(engine::FadeOut::create(each))
                            : static_cast<engine::FiniteTimeAction*>(engine::FadeIn::create(each)));
    }
    if (then) {
        steps.push_back(then);
    }
    return engine::Sequence::create(steps);
}

}  // namespace

// The tool buttons must already stand in their final places, because the choices are laid out from
// the colour button's position here and do not follow it later. The choice callbacks capture
// `this`, so this object must outlive the menu.
void BoardTools::build(GamePlayLayer* screen, TargetBadge* badge, engine::MenuItemSprite* bombButton,
                       engine::MenuItemSprite* colourButton) {
    screen_ = screen;
    badge_ = badge;
    bombButton_ = bombButton;
    colourButton_ = colourButton;
    for (int colour = 0; colour < kCellColourCount; ++colour) {
        const auto type = static_cast<CellType>(colour);
        // Both images are the plain frame; the picked look comes from chooseColour() swapping the
        // normal image, so it lasts after the finger is lifted.
        choices_[colour] = engine::MenuItemSprite::create(
            FrameSprite::create(kChoiceLooks[colour].plain), FrameSprite::create(kChoiceLooks[colour].plain),
            [this, type](engine::Ref*) {
                BriagePlatform::playSoundEffect("button_click", false, false);
                chooseColour(type);
            });
    }
    // Green under the colour tool; red and blue to its left, yellow and pink to its right, 7 points apart.
    engine::MenuItemSprite* green = choices_[CellGreen];
    green->setPosition(colourButton->getPositionX(), colourButton->getPositionY() - 40);
    // `side` is -1 for left and 1 for right. The neighbour's position is read at once, so it must
    // be placed first: red before blue, yellow before pink.
    auto placeBeside = [](engine::MenuItemSprite* item, engine::MenuItemSprite* neighbour, float side) {
        item->setPosition(neighbour->getPositionX() + side * (item->getContentSize().width + 7),
                          neighbour->getPositionY());
    };
    placeBeside(choices_[CellRed], green, -1);
    placeBeside(choices_[CellBlue], choices_[CellRed], -1);
    placeBeside(choices_[CellYellow], green, 1);
    placeBeside(choices_[CellPink], choices_[CellYellow], 1);
    for (engine::MenuItemSprite* choice : choices_) {
        choice->setScale(0.8f);
        choice->setVisible(false);
    }
    choiceMenu_ = engine::Menu::create(
        {green, choices_[CellRed], choices_[CellPink], choices_[CellYellow], choices_[CellBlue]});
    choiceMenu_->setPosition(0, 0);
    screen->addChild(choiceMenu_, 7);

    // These three sprites are made once and reused: sparkleAt() moves and shows them,
    // sparkleOver() hides them again. The first has no picture until sparkleAt() gives it a frame.
    sparkle_ = engine::Sprite::create();
    starLightA_ = FrameSprite::create("starlight.png");
    starLightB_ = FrameSprite::create("starlight.png");
    for (engine::Sprite* sprite : {sparkle_, starLightA_, starLightB_}) {
        sprite->setVisible(false);
        screen->addChild(sprite, 4);
    }
    starLightA_->setScale(2);
    starLightB_->setScale(2);
}

// Switches the colour choices only; the tool buttons are not touched here. Without a choice menu
// it does nothing.
void BoardTools::setEnabled(bool enabled) {
    if (choiceMenu_) {
        choiceMenu_->setEnabled(enabled);
    }
}

// ---------------------------------------------------------------- buttons

void BoardTools::bombButtonPressed(engine::Ref* sender) {
    // The other tool is switched off before any early return, so bomb and colour change are not
    // left armed together, even when the press leads to nothing else.
    clickWhenPressed(sender);
    removeToolHint();
    VariableBank* bank = VariableBank::sharedBank();
    if (bank->getIsChangeColor()) {
        colourChangeOff();
    }
    if (bank->getIsHandledClear()) {
        return;
    }
    // A second press on an armed bomb puts it away. That costs nothing, because the price is taken
    // in bombTap().
    if (bank->getIsBomb()) {
        bombOff();
        return;
    }
    offer(ToolPrices::nextBomb(), GameTool::Bomb);
}

// Mirrors the bomb button: the bomb goes off first, and a press while the choice is open closes it
// free of charge.
void BoardTools::colourButtonPressed(engine::Ref* sender) {
    clickWhenPressed(sender);
    removeToolHint();
    VariableBank* bank = VariableBank::sharedBank();
    if (bank->getIsBomb()) {
        bombOff();
    }
    if (bank->getIsHandledClear()) {
        return;
    }
    if (bank->getIsChangeColor()) {
        colourChangeOff();
        return;
    }
    offer(ToolPrices::nextColourChange(), GameTool::ColourChange);
}

// Undo has no armed state of its own, so it cancels both other tools and goes straight to its
// offer.
void BoardTools::undoButtonPressed(engine::Ref* sender) {
    clickWhenPressed(sender);
    removeToolHint();
    VariableBank* bank = VariableBank::sharedBank();
    if (bank->getIsBomb()) {
        bombOff();
    }
    if (bank->getIsChangeColor()) {
        colourChangeOff();
    }
    // With no step made there is no move to take back, and undoLastMove() would otherwise count
    // the steps down to -1.
    if (bank->getSteps() == 0 || bank->getIsHandledClear()) {
        return;
    }
    offer(ToolPrices::nextUndo(), GameTool::Undo);
}

// A balance equal to the price is enough: 50 coins for a price of 50 leads to the confirm dialog,
// 49 to the lacking-coins one. Nothing is charged here, so the tools check the balance again when
// they take effect.
void BoardTools::offer(int price, GameTool tool) {
    if (price > VariableBank::sharedBank()->getCoins()) {
        askForCoins(price, tool);
        return;
    }
    // Without its dialog the board stays live.
    if (GameDialogs* dialogs = GameDialogs::installed()) {
        screen_->dialogs().open(dialogs->confirmTool(*screen_, tool), GamePlayLayer::kConfirmTag, 3);
    }
}

// The price is noted in the bank before the dialog is made, and also when no dialogs are
// installed.
void BoardTools::askForCoins(int price, GameTool tool) {
    VariableBank::sharedBank()->setNotEnoughCoin(price);
    if (GameDialogs* dialogs = GameDialogs::installed()) {
        screen_->dialogs().open(dialogs->lackingCoins(*screen_, tool), GamePlayLayer::kNoCoinTag, 3);
    }
}

// `plate` gives only the size of the path; its place comes from the colour button. The tag sits on
// the batch node, so removing that one child takes the moving particle system along. No hint is
// shown once a tool button has been pressed.
void BoardTools::showToolHint(engine::Node* plate) {
    if (VariableBank::sharedBank()->getIsToolUsed()) {
        return;
    }
    engine::ParticleSystem* tail = engine::ParticleSystem::create("tooltail.plist");
    if (!tail) {
        return;
    }
    const engine::Size plateSize = plate->getContentSize();
    const engine::Point colourTool = colourButton_->getPosition();
    engine::ParticleBatchNode* tailBatch = engine::ParticleBatchNode::create(tail->getTexture(), 500);
    tail->setPosition(colourTool.x - plateSize.width / 2 + 2, colourTool.y - plateSize.height / 2);
    tailBatch->addChild(tail, 0, 0);
    screen_->addChild(tailBatch, 6, GamePlayLayer::kToolHintTag);
    tail->runAction(CommonFunction::buildParticleMovePath(7, plateSize.height, plateSize.width - 14, true));
}

// The first press of any tool button sets the flag, whether or not a hint is on screen, and from
// then on showToolHint() returns early.
void BoardTools::removeToolHint() {
    VariableBank* bank = VariableBank::sharedBank();
    if (!bank->getIsToolUsed()) {
        bank->setIsToolUsed(true);
        screen_->removeChildByTag(GamePlayLayer::kToolHintTag);
    }
}

// ---------------------------------------------------------------- bomb

void BoardTools::use(GameTool tool) {
    // Bomb and colour change only get ready here and wait for a tap; undo charges and acts
    // immediately.
    switch (tool) {
        case GameTool::Bomb:
            armBomb();
            break;
        case GameTool::ColourChange:
            openColourChoice();
            break;
        case GameTool::Undo:
            undoLastMove();
            break;
    }
}

void BoardTools::press(GameTool tool) {
    switch (tool) {
        case GameTool::Bomb:
            bombButtonPressed(nullptr);
            break;
        case GameTool::ColourChange:
            colourButtonPressed(nullptr);
            break;
        case GameTool::Undo:
            undoButtonPressed(nullptr);
            break;
    }
}

void BoardTools::disarm() {
    VariableBank* bank = VariableBank::sharedBank();
    if (bank->getIsBomb()) {
        bombOff();
    }
    // The marks are reset separately because colourChangeOff() hides the choices but leaves their
    // picked frames in place.
    unmarkChoices();
    if (bank->getIsChangeColor()) {
        colourChangeOff();
    }
}

void BoardTools::armBomb() {
    VariableBank::sharedBank()->setIsBomb(true);
    bombButton_->setNormalImage(FrameSprite::create("item_boom_on.png"));
    // An earlier flame may still carry this tag. It has to go first, or flyFlameTo() could find
    // and send the old one instead of the new.
    screen_->removeChildByTag(GamePlayLayer::kBombFlameTag);
    if (engine::ParticleSystem* flame = oneShotParticles("bombfire.plist")) {
        flame->setPosition(bombButton_->getPosition());
        flame->setRotation(180);
        screen_->addChild(flame, 8, GamePlayLayer::kBombFlameTag);
    }
}

// findTouchCell() fills the selected group from the tap, so it must run before the group is read.
// Only the group's first cell is blasted.
void BoardTools::bombTap() {
    screen_->findTouchCell();
    engine::Array* picked = screen_->getSelectedGroup();
    if (picked->count() == 0) {
        return;  // an empty place: the bomb stays armed and nothing is charged
    }
    auto* cell = static_cast<CellSprite*>(picked->objectAtIndex(0));
    VariableBank* bank = VariableBank::sharedBank();
    const int price = ToolPrices::nextBomb();
    if (!bank->chargeCoins(price)) {
        // The balance fell below the price since the bomb was armed: no blast, no charge.
        bombOff();
        askForCoins(price, GameTool::Bomb);
        return;
    }
    // The step goes up before the model is changed, so the blast is recorded under the new number,
    // the same one undoLastMove() later reads from getSteps().
    bank->increaseSteps();
    // The cell earns no points and skips the usual burst: the flame's arrival bursts it.
    VariableCell::sharedBank()->board().bomb(cell->model(), bank->getSteps());
    bank->increaseBombTimes();
    // A blast earns nothing, yet it books a zero score and zero coins: undo takes one entry off
    // each record per step, and without these it would take those of an earlier move.
    bank->scoreStepsLevel.push_back(0);
    bank->bookMoveCoins(0);
    // This tap uses the bomb up: taps while the flame flies pop groups as usual instead of blasting (and
    // paying for) another cell.
    bank->setIsBomb(false);
    showCharge(price);
    screen_->refreshScreen();
    flyFlameTo(cell);
}

// The flame's move and the cell's wait both last 0.3 s, so the burst comes as the flame arrives.
// The wait runs on the cell, so the burst follows even when no flame could be loaded.
void BoardTools::flyFlameTo(CellSprite* cell) {
    const float angle =
        std::min(200.0f, CommonFunction::angleInScene(bombButton_->getPosition(), cell->getPosition()));
    if (engine::Node* flame = screen_->getChildByTag(GamePlayLayer::kBombFlameTag)) {
        flame->setRotation(angle);
        flame->runAction(engine::MoveTo::create(0.3f, cell->getPosition()));
    }
    cell->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.3f),
         engine::CallFuncN::create([this](engine::Node* node) { screen_->bompPlayOver(node); })}));
}

void BoardTools::flameLanded(engine::Node* node) {
    // A bomb bought again while this flame flew stays armed, with its own flame.
    if (!VariableBank::sharedBank()->getIsBomb()) {
        bombOff();
    }
    BriagePlatform::playSoundEffect("bomb", false, false);
    auto* cell = dynamic_cast<CellSprite*>(node);
    if (!cell) {
        return;
    }
    cell->disappearEffect();
    if (engine::ParticleSystem* blast = oneShotParticles("bombedfire.plist")) {
        blast->setPosition(cell->getPosition());
        screen_->addChild(blast, 8);
    }
}

// Also works before build(), when there is no button or screen yet; the flag is cleared in either
// case. It removes a flame in flight as well as a resting one.
void BoardTools::bombOff() {
    VariableBank::sharedBank()->setIsBomb(false);
    if (bombButton_) {
        bombButton_->setNormalImage(FrameSprite::create("item_boom.png"));
    }
    if (screen_) {
        screen_->removeChildByTag(GamePlayLayer::kBombFlameTag);
    }
}

// ---------------------------------------------------------------- colour change

void BoardTools::openColourChoice() {
    colourButton_->setNormalImage(FrameSprite::create("item_color_on.png"));
    // This flag alone does not redirect taps: takeTap() looks at the colour tag, so until a colour
    // is picked the board still pops groups.
    VariableBank::sharedBank()->setIsChangeColor(true);
    for (engine::MenuItemSprite* choice : choices_) {
        choice->setVisible(true);
    }
}

// Clearing every mark first keeps at most one choice marked. Picking the marked colour again drops
// the choice but leaves the tool open.
void BoardTools::chooseColour(CellType colour) {
    unmarkChoices();
    VariableBank* bank = VariableBank::sharedBank();
    if (bank->getColorTag() == colour) {
        bank->setColorTag(CellNone);
        return;
    }
    bank->setColorTag(colour);
    choiceFor(colour)->setNormalImage(FrameSprite::create(kChoiceLooks[colour].picked));
}

// Recolours the first cell of the tapped group with the colour held in the bank. takeTap() calls
// this only with a colour picked, so the tag can be cast to a cell type.
void BoardTools::colourTap() {
    screen_->findTouchCell();
    engine::Array* picked = screen_->getSelectedGroup();
    if (picked->count() == 0) {
        return;  // an empty place: the choice stays
    }
    auto* cell = static_cast<CellSprite*>(picked->objectAtIndex(0));
    VariableBank* bank = VariableBank::sharedBank();
    const auto colour = static_cast<CellType>(bank->getColorTag());
    if (cell->getCellType() == colour) {
        return;  // already that colour: nothing to charge
    }
    const int price = ToolPrices::nextColourChange();
    if (!bank->chargeCoins(price)) {
        // The balance fell below the price since the tool was armed: no change, no charge.
        colourChangeOff();
        unmarkChoices();
        askForCoins(price, GameTool::ColourChange);
        return;
    }
    bank->increaseSteps();
    // The model changes first and the sprite is shown afterwards, so that show() runs on the new
    // colour. The step number passed is the one undo will ask for.
    VariableCell::sharedBank()->board().recolour(cell->model(), colour, bank->getSteps());
    cell->show();
    bank->setChangeColorTimes(bank->getChangeColorTimes() + 1);
    // Zero entries again, so that the score and coin records keep step with the move count for
    // undo.
    bank->scoreStepsLevel.push_back(0);
    bank->bookMoveCoins(0);
    showCharge(price);
    bank->setColorTag(CellNone);
    BriagePlatform::playSoundEffect("changecolor", false, false);
    screen_->refreshScreen();
    // One purchase recolours one cell: this closes the choice and clears the tag, so the next tap
    // is an ordinary one.
    colourChangeOff();
    unmarkChoices();
    sparkleAt(cell->getPosition());
}

void BoardTools::sparkleAt(const engine::Point& point) {
    sparkle_->setDisplayFrame(engine::SpriteFrameCache::getInstance()->spriteFrameByName("starlight.png"));
    sparkle_->setPosition(jittered(point));
    sparkle_->setVisible(true);
    sparkle_->runAction(twinkle(4, 0.5f, true));
    starLightA_->setPosition(jittered(point));
    starLightA_->setVisible(true);
    // This twinkle lasts longest, 4 x 0.6 = 2.4 s against 4 x 0.5 = 2.0 s and 5 x 0.4 = 2.0 s for
    // the others. It therefore carries the callback for the end of the whole effect.
    starLightA_->runAction(twinkle(4, 0.6f, false, engine::CallFuncN::create([this](engine::Node* node) {
                                       screen_->changeColorEffectOver(node);
                                   })));
    starLightB_->setPosition(jittered(point));
    starLightB_->setVisible(true);
    starLightB_->runAction(twinkle(5, 0.4f, true));
}

void BoardTools::sparkleOver(engine::Node*) {
    for (engine::Sprite* sprite : {sparkle_, starLightA_, starLightB_}) {
        sprite->setVisible(false);
    }
}

// Clearing the colour tag is what gives board taps back to popping; clearing the flag makes the
// next button press an offer again.
void BoardTools::colourChangeOff() {
    VariableBank* bank = VariableBank::sharedBank();
    if (colourButton_) {
        colourButton_->setNormalImage(FrameSprite::create("item_color.png"));
    }
    bank->setIsChangeColor(false);
    bank->setColorTag(CellNone);
    hideChoices();
}

void BoardTools::unmarkChoices() {
    for (int colour = 0; colour < kCellColourCount; ++colour) {
        if (choices_[colour]) {
            choices_[colour]->setNormalImage(FrameSprite::create(kChoiceLooks[colour].plain));
        }
    }
}

void BoardTools::hideChoices() {
    for (engine::MenuItemSprite* choice : choices_) {
        if (choice) {
            choice->setVisible(false);
        }
    }
}

// The index is not checked, so `colour` must be a real cell colour, not CellNone.
engine::MenuItemSprite* BoardTools::choiceFor(CellType colour) const {
    return choices_[colour];
}

// ---------------------------------------------------------------- undo

void BoardTools::undoLastMove() {
    // Order matters here: the charge comes first, so a purse that is too small leaves the board as
    // it was. The model is then undone, the sprites follow it, and the coins and score are settled
    // last.
    VariableBank* bank = VariableBank::sharedBank();
    const int price = ToolPrices::nextUndo();
    if (!bank->chargeCoins(price)) {
        askForCoins(price, GameTool::Undo);
        return;
    }
    BriagePlatform::playSoundEffect("undo", false, false);
    // Read before the count is lowered, because the model looks up the move by this number.
    const int step = bank->getSteps();
    VariableCell* registry = VariableCell::sharedBank();
    const BoardModel::Undone undone = registry->board().undo(step);
    engine::Node* board = screen_->getBoardLayer();
    for (const auto& [model, what] : undone.cells) {
        if (CellSprite* cell = registry->spriteOf(model)) {
            cell->showUndo(what, board);
        }
    }
    // A bomb's flame still on its way to a cell taken back lands nowhere.
    bombOff();
    const int pointsNeverPaid = undone.pointsNeverPaid;
    bank->increaseUndoTimes();
    bank->increaseUndoTimesAll();
    bank->setSteps(step - 1);
    // The praise coins of the move go back too, but never below an empty purse.
    int coinsBack = 0;
    const int praised = bank->unbookMoveCoins();
    if (praised > 0 && bank->getEffectType() != EffectNone) {
        // The move's praise has not begun: it is called off, and its coins were never paid.
        bank->setEffectType(EffectNone);
    } else if (praised > 0) {
        // Coins still flying are paid in first; otherwise the balance could be too low to give
        // back praise the player was about to receive.
        landCoinsInFlight();
        coinsBack = bank->takeBackCoins(praised);
        // Undone once: a replay of the level no longer takes these back again.
        bank->addCoinsLevel(-praised);
    }
    // Price and returned praise appear as one amount: a price of 20 with 5 coins taken back shows
    // 25.
    if (price + coinsBack > 0) {
        showCharge(price + coinsBack);
    }
    if (!bank->scoreStepsLevel.empty()) {
        // For a move of 80 points of which 30 were never paid, the score drops by 50 and the
        // level's points by the full 80.
        const int points = bank->scoreStepsLevel.back();
        bank->scoreStepsLevel.pop_back();
        // The level's points were booked whole at the pop; the score only gets what reaches it.
        bank->addScore(-(points - pointsNeverPaid));
        bank->addScoreLevel(-points);
    }
    screen_->refreshScreen();
    if (!bank->isHitteTarget()) {
        // Below the target again: the badge may celebrate once more when it is reached.
        bank->setIsTargetCleared(false);
        badge_->park();
    }
}

void BoardTools::landCoinsInFlight() {
    VariableBank* bank = VariableBank::sharedBank();
    // The coins are collected first because removing a child while walking the child list would
    // change that list. The references keep each coin alive until it has paid and been removed.
    std::vector<engine::RefPtr<CoinSprite>> flying;
    for (const auto& child : screen_->getChildren()) {
        if (auto* coin = dynamic_cast<CoinSprite*>(child.get())) {
            flying.emplace_back(coin);
        }
    }
    for (const auto& coin : flying) {
        bank->payCoins(coin->getCoins());
        coin->removeFromParentAndCleanup(true);
    }
    // Coins still waiting to be added are paid as well, and the amount is then zeroed so that it
    // is not paid a second time.
    bank->payCoins(bank->getCoinsWillAdd());
    bank->setCoinsWillAdd(0);
}

// ---------------------------------------------------------------- taps and charges

bool BoardTools::takeTap() {
    // True means a tool took the tap, even when it hit an empty place or the charge failed, so it
    // should not also pop a group. The bomb is asked first.
    VariableBank* bank = VariableBank::sharedBank();
    if (bank->getIsBomb()) {
        bombTap();
        return true;
    }
    if (bank->getColorTag() != CellNone) {
        colourTap();
        return true;
    }
    return false;
}

void BoardTools::showCharge(int amount) {
    // The glyph strip starts at '.', so the '/' before the number is its second glyph and the
    // digits 0 to 9 follow directly after.
    engine::LabelAtlas* label =
        engine::LabelAtlas::create(engine::String::createWithFormat("/%d", amount)->getString(),
                                   VariableCell::sharedBank()->getPngFile("number1"), 15, 18, '.');
    if (!label) {
        return;
    }
    label->setScale(1.3f);
    label->setAnchorPoint(engine::Point(0, 0.5f));
    label->setPosition(20, bombButton_->getPositionY() - 20);
    screen_->addChild(label, 6);
    // Fading and sinking by 70 points run together for 3 s; only then does the callback hand the
    // label over for removal.
    label->runAction(engine::Sequence::create(
        {engine::Spawn::createWithTwoActions(engine::FadeOut::create(3.0f),
                                             engine::MoveBy::create(3.0f, engine::Point(0, -70))),
         engine::CallFuncN::create([this](engine::Node* node) { screen_->coinMinusPefectOver(node); })}));
}

void BoardTools::chargeShown(engine::Node* label) {
    label->removeFromParent();
}
