/*
 * Runs a wheel of fortune on a layout read from file: a tap charges the spin, the segment is drawn
 * before the wheel moves, and the turn is computed to end on it. Control passes from SpinCallback
 * to startSpin, then through the wheel's action to stopSpinAni, which pays; after a prize,
 * initSpinState readies the wheel again. isSpinning blocks a new spin until then, while isTurning
 * blocks closing only until the payment. Coins, prices and the day's spin count live in
 * VariableBank, and prizeNotYetShown keeps the balance label behind the real balance while prize
 * coins fly.
 */
#include "screens/SpinLayer.h"

#include <algorithm>
#include <string>

#include "Common/CommonFunction.h"
#include "Common/DialogStack.h"
#include "board/CoinSprite.h"
#include "board/FrameSprite.h"
#include "board/GamePlayLayer.h"
#include "board/VariableCell.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseSineInOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TouchGroup.h"
#include "platform/BriagePlatform.h"
#include "screens/ShopLayer.h"
#include "state/VariableBank.h"

using engine::Point;

namespace {

constexpr const char* kLayoutFile = "spinscreen.ExportJson";
// Every turn winds back this many degrees (eight turns) before it starts, so the angle stays small.
constexpr float kWindBack = 2880;
// initSpinState finds the prize picture and its text by these tags to remove them.
constexpr int kPrizeTag = 99;
constexpr int kPrizeTextTag = 100;

// One slice of the wheel. An entry with 0 coins may leave picture and text null, because
// stopSpinAni returns before it reads them.
struct Segment {
    int coins;
    const char* picture;  // nothing for an empty segment
    const char* text;
    const char* stopSound;
    // Weights out of 1200 on the 1st to 6th spin of the day, then on every later spin.
    int weights[7];
};

// Entry 0 is segment 1. Each weight column adds up to 1200, so raising one weight means lowering
// others in the same column. The 50000 prize, for example, has 10 of 1200 on the first spin (1 in
// 120) and 30 of 1200 from the seventh on (1 in 40).
const Segment kSegmentTable[SpinLayer::kSegments] = {
    {10000, "coinSpin3.png", "x10000", "spinwin2.wav", {20, 20, 25, 25, 30, 30, 40}},
    {0, nullptr, nullptr, "spinlose.wav", {100, 100, 125, 125, 100, 100, 100}},
    {3000, "coinSpin2.png", "x3000", "spinwin2.wav", {40, 40, 50, 50, 65, 65, 75}},
    {500, "coinSpin1.png", "x500", "spinwin1.wav", {120, 120, 130, 130, 140, 140, 140}},
    {0, nullptr, nullptr, "spinlose.wav", {100, 100, 125, 125, 100, 100, 100}},
    {50, "coinSpin.png", "x50", "spinwin1.wav", {200, 200, 100, 100, 150, 150, 150}},
    {50000, "coinSpin3.png", "x50000", "spinwin2.wav", {10, 10, 15, 15, 25, 25, 30}},
    {0, nullptr, nullptr, "spinlose.wav", {100, 100, 125, 125, 100, 100, 100}},
    {1000, "coinSpin2.png", "x1000", "spinwin1.wav", {60, 60, 80, 80, 100, 100, 115}},
    {100, "coinSpin1.png", "x100", "spinwin1.wav", {150, 150, 150, 150, 140, 140, 150}},
    {0, nullptr, nullptr, "spinlose.wav", {100, 100, 125, 125, 100, 100, 100}},
    {10, "coinSpin.png", "x10", "spinwin1.wav", {200, 200, 150, 150, 150, 150, 100}},
};

// Out-of-range numbers are pulled to the nearest end: 0 gives the first entry and 13 the twelfth,
// so the table is never read outside its bounds.
const Segment& segmentAt(int segment) {
    return kSegmentTable[std::clamp(segment, 1, SpinLayer::kSegments) - 1];
}

// The spin number's column of the weight table: 1st to 6th spin, then one column for all later ones.
int columnOf(int spinNumber) {
    // Spin 1 gives column 0, and spin 9 is held at 7 and gives column 6.
    return std::clamp(spinNumber, 1, 7) - 1;
}

void playSound(const char* name, bool whole = false) {
    BriagePlatform::playSoundEffect(name, whole, false);
}

// A widget of the layout, or nothing (with a log line) when the layout lacks it or it is of another kind.
template <typename T>
T* widgetNamed(engine::Widget* root, const char* name) {
    // The cast gives null both for a missing widget and for one of another type, so one test
    // covers both.
    T* widget = dynamic_cast<T*>(engine::Widget::seekWidgetByName(root, name));
    if (!widget) {
        engine::log("lucky wheel: %s has no widget \"%s\" of the kind the wheel needs", kLayoutFile, name);
    }
    return widget;
}

// The prize display: in for 1 s, 2 s on screen, out for 1 s.
// The prize's coins set off for the balance once its picture has faded in.
constexpr float kPrizeCoinsWait = 1.0f;

// The fades and the wait take 4 s together. A given `then` runs as the last step of the same
// sequence, so it cannot come before the fade-out is over.
engine::Sequence* prizeShow(engine::FiniteTimeAction* then) {
    std::vector<engine::FiniteTimeAction*> steps = {engine::FadeIn::create(1), engine::DelayTime::create(2),
                                                    engine::FadeOut::create(1)};
    if (then) {
        steps.push_back(then);
    }
    return engine::Sequence::create(steps);
}

}  // namespace

SpinLayer::SpinLayer() = default;

void SpinLayer::onEnter() {
    engine::LayerColor::onEnter();
    if (VariableBank::sharedBank()->getIsPlayMusic()) {
        BriagePlatform::stopBackgroundMusic("background");
    }
}

void SpinLayer::onExit() {
    // However the wheel goes (its close button, the back key, a scene change), the music comes back.
    if (VariableBank::sharedBank()->getIsPlayMusic()) {
        // The setting is read again here rather than remembered from onEnter, so the music follows
        // whatever it is at this moment.
        BriagePlatform::playBackgroundMusic("background", true);
    }
    engine::LayerColor::onExit();
}

SpinLayer* SpinLayer::create() {
    auto* layer = new SpinLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SpinLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B{0, 0, 0, 100})) {
        return false;
    }
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("spin.plist");
    frames->addSpriteFramesWithFile(
        VariableCell::sharedBank()->getCurrentLanguage() == VariableCell::kLanguageChinese ? "spincn.plist"
                                                                                           : "spinen.plist");

    engine::Widget* root = engine::LayoutReader::widgetFromJsonFile(kLayoutFile);
    if (!root) {
        return false;
    }
    auto* closeButton = widgetNamed<engine::Widget>(root, "btnClose");
    auto* spinButton = widgetNamed<engine::Widget>(root, "btnStartSpin");
    auto* shopButton = widgetNamed<engine::Widget>(root, "btnShop");
    blSpinCoins = widgetNamed<engine::LabelBMFontWidget>(root, "blSpinCoins");
    blCoins = widgetNamed<engine::LabelBMFontWidget>(root, "blCoins");
    imgSpinBtnRun = widgetNamed<engine::ImageView>(root, "imgSpinBtnRun");
    imgWinLight1 = widgetNamed<engine::ImageView>(root, "imgWinLight1");
    imgWinLight2 = widgetNamed<engine::ImageView>(root, "imgWinLight2");
    imgWheel = widgetNamed<engine::ImageView>(root, "imgWheel");
    imgSpinLight = widgetNamed<engine::ImageView>(root, "imgSpinLight");
    // The other methods use the stored widgets without testing them, so a layout lacking one of
    // the ten makes init fail, and create then returns null.
    if (!closeButton || !spinButton || !shopButton || !blSpinCoins || !blCoins || !imgSpinBtnRun ||
        !imgWinLight1 || !imgWinLight2 || !imgWheel || !imgSpinLight) {
        return false;
    }

    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    engine::TouchGroup* touchGroup = engine::TouchGroup::create();
    addChild(touchGroup);
    // Anchored at its middle, the layout is centred in the visible area, whose origin need not be
    // at 0, 0.
    root->setAnchorPoint(Point(0.5f, 0.5f));
    root->setPosition(director->getVisibleOrigin() + Point(visible.width * 0.5f, visible.height * 0.5f));
    touchGroup->addWidget(root);

    closeButton->addTouchEventListener(
        [this](engine::Ref* sender, engine::TouchEventType event) { CloseCallback(sender, event); });
    spinButton->addTouchEventListener(
        [this](engine::Ref* sender, engine::TouchEventType event) { SpinCallback(sender, event); });
    shopButton->addTouchEventListener(
        [this](engine::Ref* sender, engine::TouchEventType event) { ShopCallback(sender, event); });

    // The price is written directly here, without the shrinking and growing that setCostedCoins
    // plays after a spin.
    setCostedCoinsOver();
    showBalance();
    imgSpinBtnRun->setVisible(false);
    imgWinLight1->setVisible(false);
    imgWinLight2->setVisible(false);
    return true;
}

// The price doubles at first: 1 spin made gives 100, 2 give 200, 3 give 400 and 4 give 800. The
// straight line takes over with 5 giving 1200 and 6 giving 1600. Zero or a negative count is free.
int SpinLayer::spinCost(int spinsToday) {
    if (spinsToday <= 0) {
        return 0;
    }
    if (spinsToday <= 4) {
        return 100 << (spinsToday - 1);
    }
    return 400 * spinsToday - 800;
}

int SpinLayer::getSpinCost() const {
    // startSpin raises the spin count, so from then on this gives the price of the following spin,
    // not of the one still turning.
    return spinCost(VariableBank::sharedBank()->getSpinTimes());
}

int SpinLayer::weightOf(int segment, int spinNumber) {
    return segmentAt(segment).weights[columnOf(spinNumber)];
}

// Each segment owns a half-open range as long as its weight, laid end to end. On the first spin
// segment 1 takes 0 to 19, segment 2 takes 20 to 119 and segment 3 takes 120 to 159, so a draw of
// 130 gives segment 3.
int SpinLayer::segmentForDraw(int spinNumber, int w) {
    int upTo = 0;
    for (int segment = 1; segment <= kSegments; ++segment) {
        const int from = upTo;
        upTo += weightOf(segment, spinNumber);
        if (w >= from && w < upTo) {
            return segment;
        }
    }
    // The draw helper can round up to its upper bound; such a draw lands on segment 10.
    return 10;
}

int SpinLayer::prizeOf(int segment) {
    return segmentAt(segment).coins;
}

// Segments lie 30 degrees apart, and eight full turns are added on top. Segment 1 rests at 3225,
// which looks like 345, and segment 12 at 2895, which looks like 15. The result is above zero for
// every segment, which startSpin relies on to recognise a wheel that has already turned.
float SpinLayer::restingRotation(int segment) {
    return kWindBack + 375 - 30.0f * segment;
}

engine::Node* SpinLayer::wheel() const {
    return imgWheel;
}

void SpinLayer::showBalance() {
    // With 3500 coins in the bank and 3000 of them still flying, the label reads 500.
    blCoins->setText(std::to_string(VariableBank::sharedBank()->getCoins() - prizeNotYetShown));
}

// The prize is in the balance already: the balance label holds it back and takes it in, a share with each
// coin, as coins fly to it from the prize picture once that has come up.
void SpinLayer::showPrizeArriving(int prize, const Point& from) {
    // The smallest prize in the table is 10, so each win sends ten coins; the minimum keeps a
    // smaller prize from giving coins a share of nothing.
    const int pictures = std::min(prize, kMaxFlyingCoins);
    prizeNotYetShown += prize;
    showBalance();
    // This is a world position used as the position of a child of this layer, so it fits as long
    // as the layer itself sits unscaled at the world's origin.
    const Point target = blCoins->convertToWorldSpace(Point(0, blCoins->getContentSize().height / 2));
    for (int i = 0; i < pictures; ++i) {
        // The remainder goes to the first coins one by one, so the shares add up to the prize
        // exactly: 3000 gives ten shares of 300, and 23 would give three of 3 and seven of 2.
        const int share = prize / pictures + (i < prize % pictures ? 1 : 0);
        CoinSprite* coin = CoinSprite::create();
        if (!coin) {
            // A coin that cannot be made never arrives, so its share is released at once;
            // otherwise the label would stay short by that amount. The call after the loop shows
            // it.
            prizeNotYetShown -= share;
            continue;
        }
        coin->setPosition(from);
        coin->setVisible(false);
        addChild(coin, 199);
        // Coins leave 0.05 s apart: the first sets off after 1 s, the tenth after 1.45 s, landing
        // at 1.95 s. That is well inside the 4 s prize show, so nothing is held back any more when
        // the next spin becomes possible.
        coin->runAction(engine::Sequence::create({
            engine::DelayTime::create(kPrizeCoinsWait + 0.05f * i),
            engine::CallFuncN::create([](engine::Node* shown) { shown->setVisible(true); }),
            engine::MoveTo::create(0.5f, target),
            engine::CallFuncN::create([this, share](engine::Node* reached) {
                prizeNotYetShown -= share;
                showBalance();
                coinReached(reached);
            }),
        }));
    }
    showBalance();
}

void SpinLayer::SpinCallback(engine::Ref*, engine::TouchEventType event) {
    if (event != engine::TouchEventType::Ended) {
        return;
    }
    VariableBank* bank = VariableBank::sharedBank();
    const int cost = getSpinCost();
    // isSpinning is tested first, so a tap during a spin never reaches chargeCoins and costs
    // nothing. Both refusals play the same sound.
    if (isSpinning || !bank->chargeCoins(cost)) {
        playSound("nocoins");
        return;
    }
    playSound("spinstart");
    // Both flags are set before any delay starts, so in the second between payment and turn the
    // wheel can be neither tapped again nor closed.
    isSpinning = true;
    isTurning = true;
    // A free spin has no coins to show and turns at once. A paid one waits 1 s for them, and its
    // sound is moved back by the same second, so in both cases it comes 1 s after the turn begins.
    if (cost == 0) {
        scheduleOnce([this](float dt) { PlaySpinGoSound(dt); }, "PlaySpinGoSound", 1.0f);
        startSpin(0);
        return;
    }
    // One coin flies for each 100 paid: 400 gives four, while 1200 would give twelve and is held
    // to ten.
    generateCoins(cost / 100, false);
    showBalance();
    scheduleOnce([this](float dt) { startSpin(dt); }, "startSpin", 1.0f);
    scheduleOnce([this](float dt) { PlaySpinGoSound(dt); }, "PlaySpinGoSound", 2.0f);
}

void SpinLayer::PlaySpinGoSound(float) {
    playSound("spingo.wav", true);
}

void SpinLayer::generateCoins(int count, bool) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const Point centre(visible.width * 0.5f, visible.height * 0.5f);
    for (int i = 0; i < std::min(count, kMaxFlyingCoins); ++i) {
        CoinSprite* coin = CoinSprite::create();
        if (!coin) {
            continue;
        }
        const float x = 160.0f + CommonFunction::random(-50, 50);
        const float y = visible.height / 2 - 125 + CommonFunction::random(-5, 5);
        coin->setPosition(x, y);
        addChild(coin, 199);
        const int j = CommonFunction::random(-2, 2);
        // The flight lasts 0.5 s less a tenth of j: 0.7 s for -2 and 0.3 s for 2. With the 0.3 s
        // before it, a coin lands after 0.6 to 1 s, by the time a paid wheel starts to turn.
        coin->runAction(engine::Sequence::create({
            engine::MoveBy::create(0.3f, Point(0, -1)),
            engine::MoveTo::create(0.5f - j / 10.0f, centre),
            engine::CallFuncN::create([this](engine::Node* reached) { coinReached(reached); }),
        }));
    }
}

// Ends the flight of both paid and prize coins. It must stay the last step of a coin's sequence,
// because it removes the coin that the sequence runs on.
void SpinLayer::coinReached(engine::Node* coin) {
    playSound("coins");
    coin->removeFromParentAndCleanup(true);
}

void SpinLayer::startSpin(float) {
    VariableBank* bank = VariableBank::sharedBank();
    // The count is raised before the draw, so the first spin of the day uses number 1 and the
    // first weight column. It is written to file only when the wheel stops.
    const int spinNumber = bank->getSpinTimes() + 1;
    bank->setSpinTimes(spinNumber);
    imgSpinBtnRun->setVisible(true);
    spinResult = segmentForDraw(spinNumber, CommonFunction::random(0, kWeightTotal));

    // Winding back by whole turns leaves the picture unchanged. A wheel resting on segment 3
    // stands at 3165 and starts again from 285; if segment 5 is drawn, it turns 3105 - 285 = 2820
    // degrees and ends at exactly 3105. A wheel that has not turned yet starts from 0.
    const float start = imgWheel->getRotation() > 0 ? imgWheel->getRotation() - kWindBack : 0;
    imgWheel->setRotation(start);
    // The light jumps 30 degrees, one segment's width, about every half second. The action has no
    // end of its own; stopSpinAni stops it.
    imgSpinLight->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::DelayTime::create(0.5f), engine::RotateBy::create(0.01f, 30)})));
    imgWheel->runAction(engine::Sequence::create({
        engine::EaseSineInOut::create(
            engine::RotateBy::create(kTurnSeconds, restingRotation(spinResult) - start)),
        engine::CallFunc::create([this] { stopSpinAni(); }),
    }));
    BriagePlatform::sendDataGoogleAnalytics("Spin", "Times", std::to_string(spinNumber),
                                            std::to_string(spinResult));
}

// Runs as the last step of the wheel's action. The day's count is already raised, so the price
// label changes to the next spin's cost here, for empty segments too.
void SpinLayer::stopSpinAni() {
    isTurning = false;
    setCostedCoins();
    imgSpinLight->stopAllActions();
    imgSpinBtnRun->setVisible(false);
    const Segment& segment = segmentAt(spinResult);
    playSound(segment.stopSound, true);
    VariableBank* bank = VariableBank::sharedBank();
    // An empty segment has no prize show to call initSpinState, so the wheel is freed here. Saving
    // is still needed, for the coins charged and the spin count.
    if (segment.coins == 0) {
        isSpinning = false;
        bank->saveInfoToFile();
        showBalance();
        return;
    }
    imgWinLight1->setVisible(true);
    imgWinLight2->setVisible(true);
    // The lights turn for 4 s, as long as the prize show, and initSpinState then hides them.
    imgWinLight1->runAction(engine::RotateBy::create(4, 180));
    imgWinLight2->runAction(engine::RotateBy::create(4, -180));
    // The prize is paid and saved before any of it is shown, so closing the wheel during the show
    // loses only the animation.
    bank->payCoins(segment.coins);
    bank->saveInfoToFile();

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Sprite* picture = FrameSprite::create(segment.picture);
    picture->setPosition(visible.width / 2, visible.height / 2 + 10);
    picture->setScale(0.8f);
    picture->setOpacity(0);
    addChild(picture, 99, kPrizeTag);
    // Only the picture's sequence carries the call to initSpinState. The text runs an equally long
    // sequence without it, so the reset happens once and removes both.
    picture->runAction(prizeShow(engine::CallFunc::create([this] { initSpinState(); })));
    engine::LabelBMFont* text = engine::LabelBMFont::create(segment.text, "numberSpin.fnt");
    text->setScale(0.8f);
    text->setAnchorPoint(Point(0.5f, 0.5f));
    text->setPosition(visible.width / 2, picture->getPositionY() - 22);
    text->setOpacity(0);
    addChild(text, 99, kPrizeTextTag);
    text->runAction(prizeShow(nullptr));
    // This has to follow payCoins, since the label shows the balance less the held-back prize. No
    // label update lies between the two, so the number does not jump up before the coins arrive.
    showPrizeArriving(segment.coins, picture->getPosition());
}

void SpinLayer::initSpinState() {
    isSpinning = false;
    removeChildByTag(kPrizeTag, true);
    removeChildByTag(kPrizeTextTag, true);
    imgWinLight1->setVisible(false);
    imgWinLight2->setVisible(false);
}

// The text is swapped while the label is shrunk to nothing, so the change of price is not seen as
// a jump. The label then grows to 0.9 and settles at 0.6.
void SpinLayer::setCostedCoins() {
    blSpinCoins->runAction(engine::Sequence::create({
        engine::ScaleTo::create(0.3f, 0),
        engine::CallFunc::create([this] { setCostedCoinsOver(); }),
        engine::ScaleTo::create(0.3f, 0.9f),
        engine::ScaleTo::create(0.3f, 0.6f),
    }));
}

void SpinLayer::setCostedCoinsOver() {
    blSpinCoins->setText(std::to_string(getSpinCost()));
}

void SpinLayer::CloseCallback(engine::Ref*, engine::TouchEventType event) {
    // A spin that is paid for (or drawn) turns to its end and pays before the wheel may go.
    if (event != engine::TouchEventType::Ended || !getParent() || isTurning) {
        return;
    }
    playSound("button_click");
    // The layer stays alive through its removal; the menu comes back with the dialog stack.
    retain();
    DialogStack::dismiss(this);
    engine::TextureCache::getInstance()->removeUnusedTextures();
    release();
}

void SpinLayer::ShopCallback(engine::Ref*, engine::TouchEventType event) {
    // The shop is opened through the dialog stack that holds this wheel; a wheel held by none
    // ignores the tap without a sound.
    DialogStack* dialogs = DialogStack::holding(this);
    if (event != engine::TouchEventType::Ended || !dialogs) {
        return;
    }
    playSound("button_click");
    // ShopFromSpin makes the shop's handBack do nothing extra when it closes.
    dialogs->open(ShopLayer::create(ShopFromSpin), GamePlayLayer::kShopTag, kZOrder);
}
