/*
 * Records the result of a won level, shows it and carries out the player's choice. Creating the
 * dialog already marks the game as won, raises the overall high score and requests an ad; entering
 * the scene then counts the stars, saves the level's bests and builds the layout. starCount
 * controls how far the chain of star callbacks runs, or which stars are shown at once when the
 * dialog is reopened. The buttons share the leaving flag, so the first accepted way out blocks the
 * others. For the next level or a replay, removeSelf slides the dialog out and ActionCallback
 * dismisses it at the end.
 */
#include "screens/WinLayer.h"

#include "Common/DialogStack.h"
#include "Common/Shake.h"
#include "board/FrameSprite.h"
#include "board/GameControls.h"
#include "board/GamePlayLayer.h"
#include "board/VariableCell.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/data/String.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "platform/BriagePlatform.h"
#include "platform/RecommendManage.h"
#include "screens/DialogPanel.h"
#include "screens/MainMenuReturn.h"
#include "screens/NoCoinLayer.h"
#include "screens/ScreenSheets.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"

namespace {

// The sheets the dialog's frames come from, loaded as it opens and dropped as it goes.
const char* const kSheets[] = {"winscreen", "gameover", "losescreen"};

}  // namespace

// The sheets are queued before the pictures of the frames named from them. Keep the list in step
// with what layOut uses: number6, for instance, draws the replay price there.
DialogPreparation::Steps WinLayer::stepsAhead() {
    DialogPreparation::Steps steps;
    for (const char* sheet : kSheets) {
        steps.push_back(DialogPreparation::sheet(sheet));
    }
    steps.push_back(DialogPreparation::sheetPicturesOf(
        {"bg_panel.png", "bg_title_win.png", "star1.png", "star1_off.png", "bg_score_list.png",
         "buy_replay.png", "ico_coin.png", "btn_menu.png", "btn_next.png"}));
    steps.push_back(DialogPreparation::picture("number6"));
    steps.push_back(DialogPreparation::picture("number4"));
    steps.push_back(DialogPreparation::fontDescription("FontNameTitleRed"));
    steps.push_back(DialogPreparation::fontPicture("FontNameTitleRed"));
    return steps;
}

WinLayer* WinLayer::create(int enterType) {
    auto* layer = new WinLayer();
    // layOut reads this only when the dialog first enters, so setFromType can still change it
    // until then.
    layer->fromType = enterType;
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

WinLayer::~WinLayer() {
    // laidOut also records that onEnter loaded the sheets. A dialog that was created but never
    // entered has none of its own to drop.
    if (laidOut) {
        ScreenSheets::drop({"winscreen", "gameover", "losescreen"});
    }
}

bool WinLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B{0, 0, 0, 100})) {
        return false;
    }
    VariableBank* bank = VariableBank::sharedBank();
    bank->setGameState(GameStateWon);
    // This is the total score against the overall record; the level's own best is handled in
    // onEnter.
    if (bank->getScore() > bank->getHighestScore()) {
        bank->setHighestScore(bank->getScore());
    }
    const int chance = RecommendManage::sharedIcon()->winAdChance();
    if (VariableCell::sharedBank()->getCurrentLanguage() == VariableCell::kLanguageChinese) {
        BriagePlatform::addMogoInterintitialAd(chance);
    } else {
        BriagePlatform::addInterintitialAd(chance);
    }
    return true;
}

void WinLayer::onEnter() {
    engine::LayerColor::onEnter();
    // A node can enter a scene more than once. Without this guard a second entry would load the
    // sheets again and add every child twice.
    if (laidOut) {
        return;
    }
    laidOut = true;
    VariableBank* bank = VariableBank::sharedBank();
    // Updated before layOut, which shows both numbers: with an old best of 1800 and 2000 points
    // now, both rows read 2000.
    if (bank->getBestScoreInLevel(0) < bank->getScoreLevel()) {
        bank->setBestScoreInLevel(bank->getScoreLevel());
    }
    // The win itself gives one star and each condition adds one. A best pop of 20 with 4 blocks
    // left gives 2 stars; a pop of 19 with 4 left gives 1.
    starCount = 1;
    if (bank->getBestPopLevel() > 19) {
        ++starCount;
    }
    if (bank->getRoundyRemain() <= 3) {
        ++starCount;
    }
    if (bank->getBestStarsInLevel(0) < starCount) {
        bank->setBestStarsInLevel(starCount);
    }
    // Saved only after both level records are set, so that the file includes them.
    bank->saveInfoToFile();
    for (const char* sheet : kSheets) {
        // sheet() returns a step, and the second pair of parentheses runs it at once. The frames
        // must be available before layOut asks for them.
        DialogPreparation::sheet(sheet)();
    }
    layOut();
}

void WinLayer::layOut() {
    VariableBank* bank = VariableBank::sharedBank();
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    DialogPanel panel(this, {"bg_panel.png", "bg_title_win.png", "Win", "FontNameTitleRed"});

    const char* const slots[] = {"star1_off.png", "star2_off.png", "star3_off.png"};
    const char* const golds[] = {"star1.png", "star2.png", "star3.png"};
    // This sprite is made only to measure the slot; it is never added to the dialog.
    float starWidth = FrameSprite::create("star2_off.png")->getContentSize().width;
    float titleBottom = panel.titleBottom();
    // The outer stars sit one star width plus 20 from the middle one, and 10 lower. With a visible
    // width of 640 and a star 100 wide, the x positions are 200, 320 and 440.
    engine::Point places[] = {
        {visible.width / 2 - starWidth - 20, titleBottom - 55},
        {visible.width / 2, titleBottom - 45},
        {visible.width / 2 + starWidth + 20, titleBottom - 55},
    };
    // What each star is earned by, under its slot: clearing the level, a pop of 20 or more, and 3 or fewer
    // blocks left at the end.
    const char* const meanings[] = {"StarClear", "StarBigPop", "StarFewLeft"};
    // Measured from the left slot and used for all three captions, so they share one line although
    // the middle star is higher.
    const float meaningY = places[0].y - FrameSprite::create(slots[0])->getContentSize().height / 2 - 7;
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* slot = FrameSprite::create(slots[i]);
        slot->setPosition(places[i]);
        addChild(slot, 0);
        engine::Sprite* gold = FrameSprite::create(golds[i]);
        gold->setPosition(places[i]);
        // Tags 1 to 3 are how goldStar finds these sprites later; the gold star lies above its
        // slot at the same place.
        addChild(gold, 1, i + 1);
        engine::LabelBMFont* meaning = engine::LabelBMFont::create(LocalizedString(meanings[i], ""),
                                                                   localized::fontFile("FontNameContent"));
        meaning->setScale(0.5f);
        meaning->setPosition(places[i].x, meaningY);
        addChild(meaning, 1);
    }
    float firstStarY = places[0].y;
    float captionScale =
        VariableCell::sharedBank()->getCurrentLanguage() == VariableCell::kLanguageChinese ? 1.0f : 0.6f;
    panel.addScoreRow(engine::Point(visible.width / 2, firstStarY - 50), "ScoreLevel", bank->getScoreLevel(),
                      captionScale);
    panel.addScoreRow(engine::Point(visible.width / 2, firstStarY - 100), "BestScoreLevel",
                      bank->getBestScoreInLevel(0), captionScale);

    engine::MenuItemSprite* replayButton = engine::MenuItemSprite::create(
        FrameSprite::create("buy_replay.png"), FrameSprite::create("buy_replay.png"),
        [this](engine::Ref* sender) { RePlayCallback(sender); });
    engine::Size replaySize = replayButton->getContentSize();
    engine::Sprite* coinIcon = FrameSprite::create("ico_coin.png");
    // Children of the button are placed in its own coordinates, as fractions of its size, so they
    // move with it.
    coinIcon->setPosition(replaySize.width * 0.2f, replaySize.height / 2);
    replayButton->addChild(coinIcon);
    // The price text is written out here, apart from kReplayPrice, so the two must be changed
    // together. The atlas has cells of 10 by 13 starting at '.', which puts '0' in cell 2 and '2'
    // in cell 4.
    engine::LabelAtlas* price =
        engine::LabelAtlas::create("20", VariableCell::sharedBank()->getPngFile("number6"), 10, 13, '.');
    if (price) {
        price->setAnchorPoint(engine::Point(0.5f, 0.5f));
        price->setPosition(replaySize.width * 0.35f, replaySize.height / 2);
        replayButton->addChild(price);
    }
    engine::LabelBMFont* replayText = engine::LabelBMFont::create(LocalizedString("ReplayLevel", ""),
                                                                  localized::fontFile("FontNameContent"));
    replayText->setScale(0.8f);
    replayText->setPosition(replaySize.width * 0.68f, replaySize.height / 2);
    replayButton->addChild(replayText);
    float buttonsY = panel.plateBottom() + 40;
    // The replay button forms a row of its own above the other two, raised by its own height plus
    // 6.
    replayButton->setPosition(visible.width / 2, buttonsY + replaySize.height + 6);
    engine::MenuItemSprite* menuButton = engine::MenuItemSprite::create(
        FrameSprite::create("btn_menu.png"), FrameSprite::create("btn_menu_on.png"),
        [this](engine::Ref* sender) { MenuCallback(sender); });
    // Half the button's width plus 25 from the centre; the next button mirrors this, which leaves
    // 50 between their facing edges.
    menuButton->setPosition(visible.width / 2 - 25 - menuButton->getContentSize().width / 2, buttonsY);
    engine::MenuItemSprite* nextButton = engine::MenuItemSprite::create(
        FrameSprite::create("btn_next.png"), FrameSprite::create("btn_next_on.png"),
        [this](engine::Ref* sender) { NextLevelCallback(sender); });
    nextButton->setPosition(visible.width / 2 + 25 + nextButton->getContentSize().width / 2, buttonsY);
    engine::Menu* menu = engine::Menu::create({replayButton, menuButton, nextButton});
    // With the menu at the origin, the button positions above count directly in the dialog's
    // coordinates.
    menu->setPosition(0, 0);
    addChild(menu, 2);

    if (fromType == WinJustEnded) {
        animateStars();
    } else {
        // No flight here: the first starCount gold stars are simply shown and the rest hidden,
        // leaving their empty slots visible.
        for (int i = 1; i <= 3; ++i) {
            goldStar(i)->setVisible(i <= starCount);
        }
    }
}

// Valid only after layOut has added the stars. The cast is unchecked, so no other child of the
// dialog may take tags 1 to 3.
engine::Sprite* WinLayer::goldStar(int number) const {
    return static_cast<engine::Sprite*>(getChildByTag(number));
}

// Each star shrinks from 20 times its size to normal in 0.15 s. With three stars they land at
// about 0.15, 0.60 and 1.05 s. All are enlarged now, but 2 and 3 stay hidden until their turn.
void WinLayer::animateStars() {
    for (int i = 1; i <= 3; ++i) {
        goldStar(i)->setScale(20);
        goldStar(i)->setVisible(i == 1);
    }
    goldStar(1)->runAction(engine::Sequence::create({
        engine::ScaleTo::create(0.15f, 1),
        engine::CallFunc::create([this] { star1EffectCallback(); }),
        engine::DelayTime::create(0.3f),
        engine::CallFunc::create([this] { star2Callback(); }),
    }));
}

void WinLayer::star1EffectCallback() {
    // The sound follows the total, not the star that lands: a three-star win plays star3 here, and
    // the later landings play no sound of their own.
    BriagePlatform::playSoundEffect(engine::String::createWithFormat("star%d", starCount)->getString(), false,
                                    false);
    burstAt(goldStar(1));
    shakeScreen();
}

void WinLayer::star2Callback() {
    // The first star's sequence calls this even for a one-star win; the chain then ends here with
    // stars 2 and 3 still hidden.
    if (starCount < 2) {
        return;
    }
    goldStar(2)->setVisible(true);
    goldStar(2)->runAction(engine::Sequence::create({
        engine::ScaleTo::create(0.15f, 1),
        engine::CallFunc::create([this] { star2EffectCallback(); }),
        engine::DelayTime::create(0.3f),
        engine::CallFunc::create([this] { star3Callback(); }),
    }));
}

void WinLayer::star2EffectCallback() {
    burstAt(goldStar(2));
    shakeScreen();
}

void WinLayer::star3Callback() {
    // Two stars earned: the third stays hidden and nothing further is scheduled.
    if (starCount < 3) {
        return;
    }
    goldStar(3)->setVisible(true);
    goldStar(3)->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.15f, 1), engine::CallFunc::create([this] { star4Callback(); })}));
}

// Runs when the third star lands; there is no fourth star, and this ends the chain.
void WinLayer::star4Callback() {
    shakeScreen();
    burstAt(goldStar(3));
}

// The burst is added to the dialog rather than to the star, at the star's position in the dialog.
void WinLayer::burstAt(engine::Sprite* star) {
    DialogPanel::addStarBurst(this, star->getPosition());
}

void WinLayer::shakeScreen() {
    // The whole running scene shakes, not just the dialog; without a running scene the effect is
    // skipped.
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        scene->runAction(Shake::create(0.28f, 5));
    }
}

void WinLayer::NextLevelCallback(engine::Ref* sender) {
    if (leaving) {
        return;
    }
    if (sender) {
        BriagePlatform::playSoundEffect("button_click", false, false);
    }
    // Set before nextLevel runs, so the new entry type is already in place during that call.
    VariableBank::sharedBank()->setFromType(EnterResume);
    // Without game controls the level does not advance, but the dialog still closes.
    if (GameControls* game = GameControls::of(this)) {
        game->nextLevel();
    }
    removeSelf();
}

void WinLayer::RePlayCallback(engine::Ref*) {
    if (leaving) {
        return;
    }
    BriagePlatform::playSoundEffect("button_click", false, false);
    if (replay()) {
        return;
    }
    // Reached only when the charge failed. leaving is still false, so this dialog stays open and
    // its buttons work again once the coin dialog is gone.
    VariableBank::sharedBank()->setNotEnoughCoin(kReplayPrice);
    if (DialogStack* dialogs = DialogStack::holding(this)) {
        dialogs->open(NoCoinLayer::create(NoCoinsFromWinReplay), GamePlayLayer::kNoCoinTag, 4);
    }
}

// Does not look at leaving itself; RePlayCallback checks it first, and any other caller has to as
// well, or a second call could charge again.
bool WinLayer::replay() {
    VariableBank* bank = VariableBank::sharedBank();
    // The charge comes first, so a refusal returns before the level, the dialog or the statistics
    // are touched.
    if (!bank->chargeCoins(kReplayPrice)) {
        return false;
    }
    if (GameControls* game = GameControls::of(this)) {
        game->replayLevel();
    }
    // This only starts the slide; the dialog still exists for the lines below.
    removeSelf();
    BriagePlatform::sendDataGoogleAnalytics(
        "WinView", "Win", "RePlay", engine::String::createWithFormat("%d", bank->getLevel())->getString());
    return true;
}

void WinLayer::MenuCallback(engine::Ref*) {
    if (leaving) {
        return;
    }
    // Set by hand because this way out does not go through removeSelf.
    leaving = true;
    BriagePlatform::playSoundEffect("button_click", false, false);
    // The game state stays "won", so continuing later shows this dialog again.
    MainMenuReturn::fromGame(GameControls::of(this));
}

// leaving is set before anything else, which blocks the buttons during the slide. The dialog then
// moves left by one full visible width in 0.2 s. The sequence runs on the dialog itself, so its
// callback cannot fire after the dialog is gone.
void WinLayer::removeSelf() {
    leaving = true;
    DialogStack::dismissAnimated(this);
    float width = engine::Director::getInstance()->getVisibleSize().width;
    runAction(engine::Sequence::create({engine::MoveBy::create(0.2f, engine::Point(-width, 0)),
                                        engine::CallFunc::create([this] { ActionCallback(); })}));
}

void WinLayer::ActionCallback() {
    // The dismissal may free this object, so no member may be used after it.
    DialogStack::dismiss(this);
}
