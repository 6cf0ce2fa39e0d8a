/*
 * Runs the daily bonus from start to finish in a headless game: a local date service answers the
 * request sent at the end of the splash, the app compares that date with the stored one, and a new
 * day pushes the bonus screen over the menu, where a tap on a day button pays coins. The tests set
 * up the shared VariableBank first, then either go through the date check or push the screen
 * directly, and read the results from that same bank. Since bank, settings and HTTP client are
 * shared singletons, a test with several cases rebuilds the whole fixture between those that open
 * the screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "Common/CommonFunction.h"
#include "GameApp.h"
#include "board/VariableCell.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "screens/DailyBonusLayer.h"
#include "screens/MainMenu.h"
#include "state/GameSettings.h"
#include "state/LocalizedString.h"
#include "state/VariableBank.h"
#include "support/DateService.h"
#include "support/GameHarness.h"
#include "support/ReloadedBank.h"

namespace {

// The service's today: never the device's, so the device-date shortcut never skips the request.
constexpr const char* kServiceToday = "2031-01-05";
// The seven day buttons in the bonus menu come in the order 1, 2, 3, 4, 6, 5, 7, then the close button.
constexpr int kMenuIndexOfDay[] = {0, 0, 1, 2, 3, 5, 4, 6};
constexpr int kMenuIndexOfClose = 7;

// Holds the game for one test. Tests with several cases call TearDown() and then SetUp() at the
// top of each round: the first TearDown() removes what gtest set up, and the last round is left
// for gtest's own TearDown(), so the two must stay paired and in that order.
class DailyBonusScenario : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = std::make_unique<GameHarness>();
        app_ = new GameApp(3);
        harness_->runScene(MainMenu::scene());
    }
    void TearDown() override {
        // The HTTP client goes first, while the harness and the app that sends the date request
        // still exist. The settings are reset last because checkDate() points them at a local
        // service that is gone by the next test.
        engine::HttpClient::destroyInstance();
        harness_.reset();
        app_->release();
        GameSettings::shared().resetToDefaults();
    }
    // Stores the last bonus day and the run reached on it.
    static void storeRun(const std::string& dateSaved, int dateSavedNum) {
        // Sets the state before today's opening, so a test that wants today to be day 3 stores 2
        // with yesterday's date. Nothing is written to disk here.
        VariableBank* bank = VariableBank::sharedBank();
        bank->setDateSaved(dateSaved);
        bank->setDateSavedNum(dateSavedNum);
    }
    // The splash has ended: the date check against `service`, waiting for its answer and a frame more.
    void checkDate(const DateService& service) {
        ASSERT_TRUE(GameSettings::shared().setWebServiceBaseUrl(service.baseUrl()));
        app_->splashOver();
        // Frames alone would race through simulated time while the reply travels in real time, so
        // every turn also sleeps. 5000 turns of at least 1 ms give the service no less than five
        // seconds before the wait is given up.
        for (int i = 0; i < 5000 && engine::HttpClient::getInstance()->getInFlightCount() > 0; ++i) {
            harness_->runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal assertion in a helper leaves only the helper, not the test that called it, so
        // callers still check bonus() themselves before using it.
        ASSERT_EQ(engine::HttpClient::getInstance()->getInFlightCount(), 0u);
        harness_->runFrames(2);
    }
    // The bonus screen shown over the menu, as the date check shows it on a new day.
    void openBonus() {
        // Today's date has to be in the bank before the layer is built, because opening the screen
        // is what moves the run on and stores the date. The scene is pushed, not run in place of
        // the menu, so that closing can pop back to it.
        VariableBank::sharedBank()->setDateToday(kServiceToday);
        engine::Director::getInstance()->pushScene(DailyBonusLayer::scene());
        harness_->runFrames(2);
    }
    // Null when the running scene holds no bonus layer, which is how the tests tell that nothing
    // opened. menuItem() and dayButton() need it to be non-null.
    DailyBonusLayer* bonus() const {
        return dynamic_cast<DailyBonusLayer*>(harness_->sceneChild(DailyBonusLayer::kTag));
    }
    // Takes the first Menu among the layer's children and counts within it by position, so adding
    // or reordering buttons in the screen means changing kMenuIndexOfDay and kMenuIndexOfClose
    // too.
    engine::MenuItemSprite* menuItem(int index) const {
        for (const auto& child : bonus()->getChildren()) {
            if (dynamic_cast<engine::Menu*>(child.get())) {
                return dynamic_cast<engine::MenuItemSprite*>(child->getChildren().at(index).get());
            }
        }
        return nullptr;
    }
    // Accepts days 1 to 7; entry 0 of the table is filler so that the day can be the index. Days 5
    // and 6 are swapped in the menu: day 5 gives index 5 and day 6 gives index 4.
    engine::MenuItemSprite* dayButton(int day) const { return menuItem(kMenuIndexOfDay[day]); }
    // Touches the middle of the item in world coordinates instead of calling its callback, so a
    // button that ignores touches also counts as not paying.
    void tapItem(engine::MenuItemSprite* item) {
        const engine::Size size = item->getContentSize();
        harness_->tap(item->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2)));
    }
    static bool shows(engine::MenuItemSprite* button, const char* frame) {
        auto* picture = dynamic_cast<engine::Sprite*>(button->getNormalImage());
        return picture &&
               picture->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->spriteFrameByName(frame));
    }
    // Whether the menu is the running scene again (the bonus scene has popped).
    bool backOnTheMenu() const { return harness_->sceneChild(MainMenu::kLayerTag) != nullptr; }

    // Must be reset before app_ is released; app_ is a plain pointer whose one reference, from
    // new, TearDown() gives back.
    std::unique_ptr<GameHarness> harness_;
    GameApp* app_ = nullptr;
};

TEST_F(DailyBonusScenario, ANewDayOpensTheBonusAndMovesTheRunOn) {
    struct Case {
        const char* what;
        std::string dateSaved;
        int dateSavedNum;
        int run;
    };
    // Each run is the stored number plus one if the last opening was yesterday, otherwise 1: 3
    // becomes 4, while 5 with a day missed falls back to 1. The number does not wrap after a week,
    // so 7 becomes 8.
    const Case cases[] = {
        {"first opening ever", "", 0, 1},
        {"opened yesterday", CommonFunction::dateAdd(-1), 3, 4},
        {"a day missed", CommonFunction::dateAdd(-2), 5, 1},
        {"long ago", "2019-03-04", 6, 1},
        {"eighth day in a row", CommonFunction::dateAdd(-1), 7, 8},
    };
    DateService service(kServiceToday);
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        storeRun(c.dateSaved, c.dateSavedNum);
        VariableBank::sharedBank()->setSpinTimes(4);
        checkDate(service);
        ASSERT_NE(bonus(), nullptr) << c.what;
        EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 2u) << c.what << ": pushed";
        VariableBank* bank = VariableBank::sharedBank();
        EXPECT_EQ(bank->getDateSavedNum(), c.run) << c.what;
        EXPECT_EQ(bank->getDateSaved(), kServiceToday) << c.what;
        EXPECT_EQ(bank->getSpinTimes(), 0) << c.what << ": the wheel's day starts afresh";
    }
}

TEST_F(DailyBonusScenario, TheSameServiceDateTwiceOpensNothingTheSecondTime) {
    DateService service(kServiceToday);
    storeRun(CommonFunction::dateAdd(-1), 2);
    checkDate(service);
    ASSERT_NE(bonus(), nullptr);
    tapItem(dayButton(3));
    harness_->runSeconds(1);
    ASSERT_TRUE(backOnTheMenu());

    // A count other than zero, so that a wrongly detected new day would show as a reset. The run
    // must likewise stay at 3 and not reach 4.
    VariableBank::sharedBank()->setSpinTimes(2);
    checkDate(service);  // the next launch, same service date
    EXPECT_EQ(service.requests(), 2);
    EXPECT_TRUE(backOnTheMenu());
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 1u);
    EXPECT_EQ(VariableBank::sharedBank()->getSpinTimes(), 2) << "no new day for the wheel either";
    EXPECT_EQ(reloadedBank()->getDateSavedNum(), 3);
}

TEST_F(DailyBonusScenario, AReplyThatIsNoDateIsIgnoredWithOneLogLine) {
    const char* const replies[] = {
        "<html><body>502 Bad Gateway</body></html>",
        "",
        "2031-1-05",
        " 2031-01-05",
        "2031-13-01",
        "2031-00-10",
        "2031-02-32",
        "2031-02-31",
        "02031-01-05",
        "2031-01-05-01",
    };
    // One fixture serves all replies: a refused reply opens no screen, so the menu is still
    // running for the next round, and the stored run, spins and log are set again each time.
    DateService service("");
    for (const char* reply : replies) {
        service.setReply(reply);
        storeRun("2020-05-06", 4);
        VariableBank::sharedBank()->setSpinTimes(3);
        harness_->clearLogLines();
        checkDate(service);
        VariableBank* bank = VariableBank::sharedBank();
        EXPECT_EQ(bonus(), nullptr) << reply;
        EXPECT_EQ(bank->getDateToday(), "") << reply;
        EXPECT_EQ(bank->getDateSaved(), "2020-05-06") << reply;
        EXPECT_EQ(bank->getSpinTimes(), 3) << reply;
        const auto ignored =
            std::count_if(harness_->logLines().begin(), harness_->logLines().end(),
                          [](const std::string& line) { return line.find("not a date") != line.npos; });
        EXPECT_EQ(ignored, 1) << reply;
    }
}

TEST_F(DailyBonusScenario, OnlyTodaysButtonPaysAndOnlyOnce) {
    storeRun(CommonFunction::dateAdd(-1), 2);  // today is day 3
    openBonus();
    ASSERT_NE(bonus(), nullptr);
    VariableBank* bank = VariableBank::sharedBank();
    bank->setCoins(10);
    // With the run at 3, days 7 and 4 are still to come and days 2 and 1 are past. Today's button
    // has to come after them, since its tap starts closing the screen.
    for (int day : {7, 2, 4, 1}) {
        tapItem(dayButton(day));
        EXPECT_EQ(bank->getCoins(), 10) << "day " << day;
        EXPECT_FALSE(bonus()->isClosing()) << "day " << day;
    }
    harness_->clearAudioRecord();
    tapItem(dayButton(3));
    EXPECT_EQ(bank->getCoins(), 110);
    EXPECT_TRUE(bonus()->isClosing());
    ASSERT_FALSE(harness_->effectsPlayed().empty());
    EXPECT_EQ(harness_->effectsPlayed().front(), "money_receive.mp3");
    harness_->runFrames(3);
    tapItem(dayButton(3));  // the buttons are still there while the screen tiles away
    EXPECT_EQ(bank->getCoins(), 110) << "one payment per opening";

    harness_->runSeconds(1);
    EXPECT_TRUE(backOnTheMenu());
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 1u) << "popped once";
    VariableBank* next = reloadedBank();
    EXPECT_EQ(next->getCoins(), 110) << "saved as the screen went";
    EXPECT_EQ(next->getDateSaved(), kServiceToday);
    EXPECT_EQ(next->getDateSavedNum(), 3);
}

// The screen hides the menu's read-outs, so it shows the balance itself: the day's coins are booked at the
// tap and counted up on the window's balance as they fly in, and the sea stays behind the window as it
// goes, so that no frame between the window leaving and the menu coming back is black.
TEST_F(DailyBonusScenario, TheDaysCoinsArriveOnTheBalanceShownAndTheSeaStaysAsTheWindowGoes) {
    storeRun(CommonFunction::dateAdd(-1), 2);  // today is day 3: 100 coins
    VariableBank* bank = VariableBank::sharedBank();
    bank->setCoins(10);
    openBonus();
    ASSERT_NE(bonus(), nullptr);
    engine::LabelAtlas* balance = nullptr;
    for (const auto& child : bonus()->getChildren()) {
        // The label has no tag to look for, so it is recognised by its text. That works because
        // the bank was set to 10 before the screen was opened.
        if (auto* label = dynamic_cast<engine::LabelAtlas*>(child.get());
            label && label->getString() == "10") {
            balance = label;
        }
    }
    ASSERT_NE(balance, nullptr) << "the window shows the balance";
    // Holds a reference of its own, so the text can still be read after the closing screen has
    // dropped its children.
    const engine::RefPtr<engine::LabelAtlas> kept(balance);

    tapItem(dayButton(3));
    EXPECT_EQ(bank->getCoins(), 110) << "booked at the tap";
    harness_->runSeconds(0.2f);
    const int halfWay = std::stoi(balance->getString());
    EXPECT_GT(halfWay, 10);
    EXPECT_LT(halfWay, 110) << "counted up, not shown at once";
    harness_->runSeconds(0.3f);
    EXPECT_EQ(balance->getString(), "110");

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Looks at the scene before running each frame, so the first frame of the closing is covered
    // too. The sea is sought among the scene's own children, not the bonus layer's, and must reach
    // both opposite corners of the visible area; the limit of 40 frames ends the loop if the menu
    // does not return.
    for (int frame = 0; frame < 40 && !backOnTheMenu(); ++frame) {
        bool seaShown = false;
        for (const auto& child : harness_->runningScene()->getChildren()) {
            auto* sea = dynamic_cast<engine::Sprite*>(child.get());
            seaShown = seaShown ||
                       (sea &&
                        sea->isFrameDisplayed(
                            engine::SpriteFrameCache::getInstance()->spriteFrameByName("bg_beijing.png")) &&
                        sea->boundingBox().containsPoint(engine::Point(0, 0)) &&
                        sea->boundingBox().containsPoint(engine::Point(visible.width, visible.height)));
        }
        EXPECT_TRUE(seaShown) << "frame " << frame << " of the closing shows no sea";
        harness_->runFrames(1);
    }
    harness_->runSeconds(0.5f);
    EXPECT_TRUE(backOnTheMenu());
}

TEST_F(DailyBonusScenario, FromTheSeventhDayOnTheLastButtonPays300) {
    // These become runs 7, 8 and 13. The seventh button is checked by its picture, because from
    // run 8 on bonusStateOfDay(7) answers DayCollected although that button is still today's.
    for (int stored : {6, 7, 12}) {
        TearDown();
        SetUp();
        storeRun(CommonFunction::dateAdd(-1), stored);
        openBonus();
        ASSERT_NE(bonus(), nullptr);
        VariableBank* bank = VariableBank::sharedBank();
        bank->setCoins(0);
        for (int day = 1; day <= 6; ++day) {
            EXPECT_TRUE(shows(dayButton(day), "btn_other.png")) << stored << " day " << day;
            EXPECT_EQ(bonus()->bonusStateOfDay(day), DailyBonusLayer::DayCollected)
                << stored << " day " << day;
        }
        EXPECT_TRUE(shows(dayButton(7), "btn_today.png")) << stored;
        tapItem(dayButton(6));
        EXPECT_EQ(bank->getCoins(), 0) << stored;
        tapItem(dayButton(7));
        EXPECT_EQ(bank->getCoins(), 300) << stored;
    }
}

TEST_F(DailyBonusScenario, EachDayOfTheRunPaysItsOwnAmount) {
    struct Case {
        int day;  // the day of the run this opening reaches
        int coins;
    };
    const Case cases[] = {{1, 50},  {2, 100}, {3, 100}, {4, 150}, {5, 200},
                          {6, 250}, {7, 300}, {8, 300}, {9, 300}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // Day 1 is reached from an empty date and 0, the state before any opening; the others
        // continue from yesterday with one day less. The 7 coins set below show that the amount is
        // added to the balance, not put in its place.
        storeRun(c.day == 1 ? "" : CommonFunction::dateAdd(-1), c.day - 1);
        openBonus();
        ASSERT_NE(bonus(), nullptr) << "day " << c.day;
        VariableBank* bank = VariableBank::sharedBank();
        ASSERT_EQ(bank->getDateSavedNum(), c.day);
        bank->setCoins(7);
        // Runs past the week have no button of their own, so days 8 and 9 are collected on the
        // seventh.
        tapItem(dayButton(std::min(c.day, 7)));
        EXPECT_EQ(bank->getCoins(), 7 + c.coins) << "day " << c.day;
    }
}

TEST_F(DailyBonusScenario, DaysBeforeTheRunAreCollectedAndTheSeventhComesOnlyOnItsDay) {
    struct Case {
        int run;
        int day;
        int state;
    };
    // Asking for day 8 gives DayToday even when the run is only 2, so that answer alone does not
    // tell that the run has got so far.
    const Case cases[] = {
        {1, 1, DailyBonusLayer::DayToday},     {1, 2, DailyBonusLayer::DayToCome},
        {3, 2, DailyBonusLayer::DayCollected}, {3, 3, DailyBonusLayer::DayToday},
        {3, 4, DailyBonusLayer::DayToCome},    {6, 6, DailyBonusLayer::DayToday},
        {6, 7, DailyBonusLayer::DayToCome},    {7, 6, DailyBonusLayer::DayCollected},
        {7, 7, DailyBonusLayer::DayToday},     {8, 7, DailyBonusLayer::DayCollected},
        {8, 8, DailyBonusLayer::DayToday},     {2, 8, DailyBonusLayer::DayToday},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        storeRun(CommonFunction::dateAdd(-1), c.run - 1);
        openBonus();
        ASSERT_NE(bonus(), nullptr);
        EXPECT_EQ(bonus()->bonusStateOfDay(c.day), c.state) << "run " << c.run << " day " << c.day;
    }
}

TEST_F(DailyBonusScenario, EveryDaysCaptionRunsAlongItsCornerRibbonInEveryLanguage) {
    // The caption is turned 45 degrees over its tag; the ribbon is drawn across the tag along the caption's
    // line, so the caption has the part of that line inside the tag to itself.
    auto fitsAlongItsTag = [](const engine::Node* tag, const engine::Node* caption) {
        // Points on the caption's line are its position plus t right and t down, each times the
        // diagonal. `from` and `to` are the lowest and highest t inside the box: for a 60 by 60
        // tag with the caption at its centre they are about -42.4 and 42.4, so a width up to 84.8
        // fits. The position is taken as the caption's middle, its height is not considered, and
        // both nodes must share a parent.
        const engine::Rect box = tag->boundingBox();
        const engine::Point at = caption->getPosition();
        const float diagonal = std::sqrt(0.5f);  // the caption runs right and down at 45 degrees
        const float from = std::max((box.getMinX() - at.x) / diagonal, (at.y - box.getMaxY()) / diagonal);
        const float to = std::min((box.getMaxX() - at.x) / diagonal, (at.y - box.getMinY()) / diagonal);
        const float halfLength = caption->getContentSize().width * caption->getScaleX() / 2;
        return from <= -halfLength && to >= halfLength;
    };
    for (int language : {0, VariableCell::kLanguageChinese, VariableCell::kLanguageJapanese}) {
        for (int stored : {3, 9}) {  // collected days and today's; the seventh day's caption with day 10
            TearDown();
            SetUp();
            // The language is set and the cached strings dropped before the screen opens, since
            // its captions are made while it is built.
            VariableCell::sharedBank()->setCurrentLanguage(language);
            localized::clearCache();
            storeRun(CommonFunction::dateAdd(-1), stored);
            openBonus();
            ASSERT_NE(bonus(), nullptr);
            int captions = 0;
            const auto& children = bonus()->getChildren();
            // Relies on the layer adding each caption straight after its tag; the 45 degree turn
            // tells these pairs from other sprites followed by a label. Writing i + 1 < size, not
            // size - 1, keeps the unsigned bound from wrapping when there are no children.
            for (std::size_t i = 0; i + 1 < children.size(); ++i) {
                auto* tag = dynamic_cast<engine::Sprite*>(children[i].get());
                auto* caption = dynamic_cast<engine::LabelBMFont*>(children[i + 1].get());
                if (!tag || !caption || caption->getRotation() != 45) {
                    continue;
                }
                ++captions;
                EXPECT_TRUE(fitsAlongItsTag(tag, caption))
                    << "language " << language << ", run " << stored + 1 << ": \"" << caption->getString()
                    << "\" " << caption->getContentSize().width;
            }
            // Without this count the test would pass unnoticed if the search above matched no pair
            // at all.
            EXPECT_EQ(captions, DailyBonusLayer::kDays) << language;
        }
    }
}

TEST_F(DailyBonusScenario, ClosingPaysNothingAndForfeitsTheDay) {
    storeRun("", 0);
    openBonus();
    ASSERT_NE(bonus(), nullptr);
    EXPECT_TRUE(shows(dayButton(1), "btn_today.png"));
    for (int day = 2; day <= 7; ++day) {
        EXPECT_EQ(bonus()->bonusStateOfDay(day), DailyBonusLayer::DayToCome) << day;
    }
    VariableBank* bank = VariableBank::sharedBank();
    bank->setCoins(10);
    // Day 1 is payable here, yet its tap after the close button must bring nothing: closing
    // already uses up the opening.
    tapItem(menuItem(kMenuIndexOfClose));
    tapItem(dayButton(1));
    harness_->runSeconds(1);
    EXPECT_TRUE(backOnTheMenu());
    VariableBank* next = reloadedBank();
    EXPECT_EQ(next->getCoins(), 10);
    EXPECT_EQ(next->getDateSavedNum(), 1) << "the run moved on all the same";
}

}  // namespace

// ---- A reply that ends in white space (a line break after the date) ----

TEST_F(DailyBonusScenario, ADateFollowedByALineBreakOpensTheBonusAndIsStoredWithoutIt) {
    // White space is accepted after the date but not before it, as " 2031-01-05" is among the
    // refused replies above. The date must be stored trimmed, or the next day's comparison would
    // be made with a different string.
    for (const char* tail : {"\n", "\r\n", " \t\n"}) {
        TearDown();
        SetUp();
        DateService service(std::string(kServiceToday) + tail);
        storeRun(CommonFunction::dateAdd(-1), 2);
        checkDate(service);
        ASSERT_NE(bonus(), nullptr) << "tail of " << std::string(tail).size() << " bytes";
        EXPECT_EQ(VariableBank::sharedBank()->getDateToday(), kServiceToday);
        EXPECT_EQ(VariableBank::sharedBank()->getDateSaved(), kServiceToday);
    }
}
