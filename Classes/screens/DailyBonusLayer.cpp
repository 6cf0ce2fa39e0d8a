/*
 * Advances the player's run of days, draws a tile for each of seven days, and pays the one that is
 * due. init updates the saved run before layOut draws from it, so merely building the layer
 * changes the saved state. A tap goes through its day's callback to collectDay, which pays, starts
 * the coin flight and count-up, and ends in closeAnimation; the close button goes there directly.
 * The closing_ flag is shared by both paths and keeps a second tap from paying or closing again.
 * The run and the balance live in VariableBank, which is written to file when the layer is
 * destroyed.
 */
#include "screens/DailyBonusLayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Common/CommonFunction.h"
#include "board/CoinSprite.h"
#include "board/FrameSprite.h"
#include "board/VariableCell.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "platform/BriagePlatform.h"
#include "screens/DialogMotion.h"
#include "screens/ScreenSheets.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"

using engine::Point;

namespace {

// Indexed by day - 1, so day 1 is entry 0; read it through coinsOfDay, which keeps the index in
// range.
constexpr int kDayCoins[DailyBonusLayer::kDays] = {
    50, 100, 100, 150, 200, 250, DailyBonusLayer::kLastDayCoins};
// One entry fewer than there are days: the seventh caption comes from seventhDayCaption, so an
// index of kDays - 1 would be past the end.
const char* const kDayKeys[DailyBonusLayer::kDays - 1] = {"BonusGetDay1", "BonusGetDay2", "BonusGetDay3",
                                                          "BonusGetDay4", "BonusGetDay5", "BonusGetDay6"};
constexpr float kButtonGap = 4;
// The day's coins shown arriving: a few coins fly to the balance while it counts up, quickly enough that
// the screen still closes within a second of the tap.
constexpr int kFlyingCoins = 6;
constexpr float kCoinFlight = 0.3f;
constexpr float kCountUp = 0.4f;

// The number keeps growing past 7 on a long run, so it must not be used to index the day tables
// unclamped.
int runDay() {
    return VariableBank::sharedBank()->getDateSavedNum();
}

// The seventh day's caption: its text with the day of the run in place of its "%d". The text comes from
// a language file, so it is never used as a printf format.
std::string seventhDayCaption(int day) {
    std::string text = LocalizedString("BonusGetDay7", "");
    const std::size_t at = text.find("%d");
    // A translation without the marker is shown as it is. With it, "Day %d" on the ninth day of a
    // run becomes "Day 9".
    if (at != std::string::npos) {
        text.replace(at, 2, std::to_string(day));
    }
    return text;
}

}  // namespace

engine::Scene* DailyBonusLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    // If the layer cannot be built, the caller still gets a scene, but an empty one.
    if (DailyBonusLayer* layer = DailyBonusLayer::create()) {
        scene->addChild(layer, 0, kTag);
    }
    return scene;
}

DailyBonusLayer* DailyBonusLayer::create() {
    auto* layer = new DailyBonusLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The sheet dropped here is the one init loads. Saving at this point covers both ways out,
// collecting and closing without pay, so the advanced run is written in either case.
DailyBonusLayer::~DailyBonusLayer() {
    ScreenSheets::drop({"dailybonus"});
    VariableBank::sharedBank()->saveInfoToFile();
}

bool DailyBonusLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B{0, 0, 0, 100})) {
        return false;
    }
    // Comes after the base init, so a failed layer does not advance the run, and before layOut,
    // which reads the new day to choose frames and captions.
    updateRun();
    // layOut creates its sprites by frame name, so the sheet has to be loaded first.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        VariableCell::sharedBank()->getPlistFile("dailybonus"));
    layOut();
    return true;
}

// Call this at most once a day. A second call finds today's date saved instead of yesterday's, and
// so starts the run again at 1.
void DailyBonusLayer::updateRun() {
    VariableBank* bank = VariableBank::sharedBank();
    const std::string today = bank->getDateToday();
    // The saved date has to be compared before it is overwritten below. The test is plain
    // equality, so both dates must be in the same format. With yesterday saved and a run of 3, the
    // run becomes 4; with an older date it becomes 1.
    const bool runGoesOn = bank->getDateSaved() == CommonFunction::dateAdd(-1);
    bank->setDateSavedNum(runGoesOn ? bank->getDateSavedNum() + 1 : 1);
    bank->setDateSaved(today);
}

// On day 3 of a run, day 2 is collected, day 3 is today and day 4 is to come. On day 9, asking
// about day 7 gives DayCollected, because 7 is below 9; that is why layOut and collectDay test the
// seventh tile by run >= kDays instead.
int DailyBonusLayer::bonusStateOfDay(int day) const {
    const int run = runDay();
    if (day > kDays || day == run) {
        return DayToday;
    }
    return day > run ? DayToCome : DayCollected;
}

int DailyBonusLayer::coinsOfDay(int day) {
    // Day 9 is clamped to 7 and pays entry 6, 300 coins; a day below 1 pays as day 1, 50 coins.
    return kDayCoins[std::clamp(day, 1, kDays) - 1];
}

void DailyBonusLayer::layOut() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float vw = visible.width;
    const float vh = visible.height;
    const int run = runDay();

    engine::Sprite* background = FrameSprite::create("bg_beijing.png");
    background->setAnchorPoint(Point(0, 1));
    background->setPosition(0, vh);
    // The backdrop goes in first at z 0, so the day buttons (z 0, added last) are drawn over it; the
    // amounts, tags and captions sit on top at z 1.
    addChild(background, 0);
    engine::Sprite* window = FrameSprite::create("bg_window.png");
    const engine::Size win = window->getContentSize();
    window->setPosition(vw / 2, vh / 2 + 20);
    addChild(window, 0);
    const float windowTop = window->getPositionY() + win.height / 2;
    engine::Sprite* titleBar = FrameSprite::create("bg_title.png");
    titleBar->setPosition(vw / 2, window->getPositionY() + win.height / 2 + 2);
    addChild(titleBar, 0);
    engine::LabelBMFont* title =
        engine::LabelBMFont::create(LocalizedString("DailyBonus", ""), localized::fontFile("FontNameBtn"));
    title->setPosition(titleBar->getPosition());
    addChild(title, 1);

    using Callback = void (DailyBonusLayer::*)(engine::Ref*);
    // In day order, as the loop below picks the entry at day - 1; swapping two entries would make
    // a tile collect another day.
    const Callback callbacks[kDays] = {
        &DailyBonusLayer::getDay1CoinsCallback, &DailyBonusLayer::getDay2CoinsCallback,
        &DailyBonusLayer::getDay3CoinsCallback, &DailyBonusLayer::getDay4CoinsCallback,
        &DailyBonusLayer::getDay5CoinsCallback, &DailyBonusLayer::getDay6CoinsCallback,
        &DailyBonusLayer::getDay7CoinsCallback,
    };
    engine::MenuItemSprite* buttons[kDays] = {};
    for (int day = 1; day <= kDays; ++day) {
        // The seventh tile stays today's on every later day of the run, so a run of 8 or more
        // still has one tile to tap.
        const bool today = day == kDays ? run >= kDays : bonusStateOfDay(day) == DayToday;
        const char* frame = today ? "btn_today.png" : "btn_other.png";
        const Callback callback = callbacks[day - 1];
        // The member pointer is captured by value, because the loop variable is gone by the time
        // the button is tapped.
        buttons[day - 1] = engine::MenuItemSprite::create(
            FrameSprite::create(frame), FrameSprite::create(frame),
            [this, callback](engine::Ref* sender) { (this->*callback)(sender); });
    }
    // The first tile's size is used to place all seven, so btn_today.png and btn_other.png need
    // the same size.
    const engine::Size button = buttons[0]->getContentSize();
    const float step = button.width + kButtonGap;
    // The centre of the first tile: its left edge is 9 points inside the window and its top edge
    // 40 below the window's top. Days 1 to 4 run right from here.
    const Point first(vw / 2 - win.width / 2 + button.width / 2 + 9, windowTop - button.height / 2 - 40);
    for (int i = 0; i < 4; ++i) {
        buttons[i]->setPosition(first.x + step * i, first.y);
    }
    const float secondRowY = first.y - button.height - 10;
    // The lower row has three tiles, centred on the screen with day 6 in the middle.
    buttons[4]->setPosition(vw / 2 - step, secondRowY);
    buttons[5]->setPosition(vw / 2, secondRowY);
    buttons[6]->setPosition(vw / 2 + step, secondRowY);

    for (int day = 1; day <= kDays; ++day) {
        const Point at = buttons[day - 1]->getPosition();
        // Kept for collectDay, which sends the coins off from the tapped tile.
        dayButtons_[day - 1] = at;
        if (engine::LabelAtlas* amount =
                engine::LabelAtlas::create(std::to_string(coinsOfDay(day)),
                                           VariableCell::sharedBank()->getPngFile("number4"), 15, 18, '.')) {
            amount->setAnchorPoint(Point(0.5f, 0.5f));
            amount->setPosition(at.x, at.y - button.height / 2 + 15);
            addChild(amount, 1);
        }
        // The seventh tile is left out, since bonusStateOfDay would call it collected once the run
        // passes 7.
        const bool collected = day < kDays && bonusStateOfDay(day) == DayCollected;
        engine::Sprite* tag = FrameSprite::create(collected ? "tag_over.png" : "tag_days.png");
        const engine::Size tagSize = tag->getContentSize();
        // Half the difference in size puts the tag's top right corner on the tile's: a 100 wide
        // tile and a 40 wide tag give an offset of 30, so both right edges are 50 from the tile's
        // centre.
        tag->setPosition(at.x + (button.width - tagSize.width) / 2,
                         at.y + (button.height - tagSize.height) / 2);
        addChild(tag, 1);
        // The test for the last day also guards kDayKeys, which has no entry for it. On day 3 the
        // seventh tile reads 7; on day 9 it reads 9.
        const std::string caption = day == kDays
                                        ? seventhDayCaption(std::max(kDays, run))
                                        : LocalizedString(collected ? "BonusGetted" : kDayKeys[day - 1], "");
        engine::LabelBMFont* tagText =
            engine::LabelBMFont::create(caption, localized::fontFile("FontNameBonus"));
        tagText->setPosition(tag->getPositionX() + 6, tag->getPositionY() + 6);
        tagText->setRotation(45);
        addChild(tagText, 1);
    }

    // This screen hides every other balance, so it shows the player's own: what they hold, and the day's
    // coins arriving on it when collected.
    engine::Sprite* balancePlate = FrameSprite::create("screenbtncoin.png");
    // Halfway between the bottom of the lower row and the bottom of the window.
    balancePlate->setPosition(vw / 2,
                              (secondRowY - button.height / 2 + window->getPositionY() - win.height / 2) / 2);
    addChild(balancePlate, 1);
    // Remembers the balance before any payment, as the count-up starts from this number.
    balanceShown_ = VariableBank::sharedBank()->getCoins();
    balanceLabel_ = engine::LabelAtlas::create(
        std::to_string(balanceShown_), VariableCell::sharedBank()->getPngFile("number4"), 15, 18, '.');
    if (balanceLabel_) {
        balanceLabel_->setAnchorPoint(Point(0.5f, 0.5f));
        balanceLabel_->setPosition(balancePlate->getPositionX() + 10, balancePlate->getPositionY());
        addChild(balanceLabel_, 2);
    }
    // A point 17 in from the plate's left edge, in layer coordinates like the coins that fly to
    // it.
    balanceTarget_ = Point(balancePlate->getPositionX() - balancePlate->getContentSize().width / 2 + 17,
                           balancePlate->getPositionY());
    background_ = background;

    engine::MenuItemSprite* close = engine::MenuItemSprite::create(
        FrameSprite::create("btn_close.png"), FrameSprite::create("btn_close.png"),
        [this](engine::Ref* sender) { menuCloseCallback(sender); });
    close->setPosition(vw / 2 + win.width / 2 - 3, windowTop - 3);
    engine::Menu* menu = engine::Menu::create(
        {buttons[0], buttons[1], buttons[2], buttons[3], buttons[5], buttons[4], buttons[6], close});
    // Keeps the item positions equal to layer coordinates, which the amounts, the tags and
    // dayButtons_ rely on.
    menu->setPosition(0, 0);
    addChild(menu, 0);
}

// Every tile is tappable, so the check is made here: a tile that is not due does nothing, and
// neither does a tap once closing has begun.
void DailyBonusLayer::collectDay(int day) {
    const bool due = day == kDays ? runDay() >= kDays : bonusStateOfDay(day) == DayToday;
    if (closing_ || !due) {
        return;
    }
    BriagePlatform::playSoundEffect("money_receive", false, false);
    // Must come before showCoinsArriving, which reads the paid balance as the number to count up
    // to.
    VariableBank::sharedBank()->payCoins(coinsOfDay(day));
    // Set now rather than when the closing motion starts, so taps during the count-up neither pay
    // again nor close early.
    closing_ = true;
    showCoinsArriving(dayButtonPosition(day));
}

// The coins are booked at once; what the player sees is a few coins flying from the day's tile to the
// balance, which counts up as they come, and the screen closes once they are in.
void DailyBonusLayer::showCoinsArriving(const Point& from) {
    const int coins = VariableBank::sharedBank()->getCoins();
    for (int i = 0; i < kFlyingCoins; ++i) {
        CoinSprite* coin = CoinSprite::create();
        if (!coin) {
            break;
        }
        // Fixed little offsets round the tile: the game's random stream, which deals the boards, is left
        // alone.
        const float angle = 2.4f * static_cast<float>(i);
        // The coins start on a circle of radius 12 round the tile's centre, 2.4 radians apart, so
        // they do not all lie on one spot.
        coin->setPosition(from.x + 12 * std::cos(angle), from.y + 12 * std::sin(angle));
        addChild(coin, 3);
        // Each coin leaves 0.03 s after the one before: the sixth starts at 0.15 s and lands at
        // 0.45 s. It then removes itself.
        coin->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.03f * i), engine::MoveTo::create(kCoinFlight, balanceTarget_),
             engine::CallFunc::create([coin] { coin->removeFromParent(); })}));
    }
    const int start = balanceShown_;
    // Shared so that the time adds up from call to call, even if the callback is copied.
    auto elapsed = std::make_shared<float>(0.0f);
    schedule(
        [this, coins, start, elapsed](float dt) {
            *elapsed += dt;
            // Capped at 1 so that a long frame cannot count past the balance. From 500 to 600
            // coins, 0.2 s gives a progress of 0.5 and shows 550.
            const float progress = std::min(1.0f, *elapsed / kCountUp);
            balanceShown_ = start + static_cast<int>((coins - start) * progress);
            if (balanceLabel_) {
                balanceLabel_->setString(std::to_string(balanceShown_));
            }
            if (progress >= 1.0f) {
                // Stopped before closing, so that closeAnimation is not started again on the next
                // frame.
                unschedule("countUp");
                closeAnimation();
            }
        },
        "countUp", 0.0f);
}

Point DailyBonusLayer::dayButtonPosition(int day) const {
    return dayButtons_[std::clamp(day, 1, kDays) - 1];
}

// The day callbacks differ only in the number they pass; whether that day may be collected is
// decided in collectDay.
void DailyBonusLayer::getDay1CoinsCallback(engine::Ref*) {
    collectDay(1);
}

void DailyBonusLayer::getDay2CoinsCallback(engine::Ref*) {
    collectDay(2);
}

void DailyBonusLayer::getDay3CoinsCallback(engine::Ref*) {
    collectDay(3);
}

void DailyBonusLayer::getDay4CoinsCallback(engine::Ref*) {
    collectDay(4);
}

void DailyBonusLayer::getDay5CoinsCallback(engine::Ref*) {
    collectDay(5);
}

void DailyBonusLayer::getDay6CoinsCallback(engine::Ref*) {
    collectDay(6);
}

void DailyBonusLayer::getDay7CoinsCallback(engine::Ref*) {
    collectDay(7);
}

void DailyBonusLayer::menuCloseCallback(engine::Ref*) {
    // Also covers the count-up after a payment, when the screen is going to close by itself.
    if (closing_) {
        return;
    }
    if (VariableBank::sharedBank()->getIsPlayMusic()) {
        BriagePlatform::playSoundEffect("button_click", false, false);
    }
    closeAnimation();
}

void DailyBonusLayer::closeAnimation() {
    // The buttons stay live while the screen tiles away; this flag keeps it to one payment and one pop.
    closing_ = true;
    // The sea behind the window stays in place, so the screen never goes black between the window
    // leaving and the scene beneath coming back.
    if (background_ && getParent()) {
        // Holds a reference while the sprite has no parent; without it, removal could free the
        // sprite before it is added again.
        engine::RefPtr<engine::Sprite> kept(background_);
        background_->removeFromParent();
        // Moved out of this layer, so the closing motion does not carry it along, and put at z -1,
        // below the layer's own 0.
        getParent()->addChild(background_, -1);
    }
    DialogMotion::closeUpwards(this, [this] { ActionPlayCallback(); });
}

void DailyBonusLayer::ActionPlayCallback() {
    engine::Director::getInstance()->popScene();
    // Nothing may use the layer after this, since removal can free it.
    removeFromParentAndCleanup(true);
}
