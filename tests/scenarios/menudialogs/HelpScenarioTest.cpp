/*
 * Plays the help dialog headless, from its opening out of the menu or another dialog to its
 * closing, and checks the pages, the page dots, the coins and the first-game flag. The tests set
 * up or read the shared VariableBank, open the help, and then drive it by drags, taps or keys
 * through harness_. Each step needs frames to run before its result can be read, so the helpers
 * for swiping and pressing keys also let time pass. A help that has closed is seen as help()
 * returning null, which is why tests assert on it before using it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameApp.h"
#include "MenuDialogFixture.h"
#include "PlayCursor.h"
#include "board/GamePlayLayer.h"
#include "engine/menus/MenuItem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/PageView.h"
#include "screens/HelpLayer.h"
#include "screens/MainMenu.h"
#include "state/VariableBank.h"

namespace {

// Index into the help's first menu, as menuItemOf() counts. Item 0 is the contact button, which
// leaves the help open, so a changed menu order would make closeBy() tap the wrong one.
constexpr std::size_t kCloseItem = 1;

class HelpScenario : public MenuDialogScenario {
protected:
    // Null when the running scene has no child with this tag, or has one of another type. The
    // lookup is made afresh on each call, so the result follows the help as it opens and closes.
    HelpLayer* help() const { return dynamic_cast<HelpLayer*>(dialog(HelpLayer::kTag)); }

    // The tag of the dot that shows the current-page frame; 0 when none or several do.
    int currentDot() const {
        engine::SpriteFrame* current =
            engine::SpriteFrameCache::getInstance()->spriteFrameByName("dot_help2.png");
        int found = 0;
        // Runs one tag past the five dots of the longest help. Tags without a sprite fail the cast
        // and are skipped, so a four-page help works with the same bounds.
        for (int tag = 1; tag <= 6; ++tag) {
            auto* dot = dynamic_cast<engine::Sprite*>(help()->getChildByTag(tag));
            if (dot && dot->isFrameDisplayed(current)) {
                // A second match gives 0, which equals no page number, so a stale highlight left
                // on an old dot fails the comparisons just as a missing one does.
                if (found) {
                    return 0;
                }
                found = tag;
            }
        }
        return found;
    }
    // Relies on the dots being tagged from 1 without a gap: with tags 1 to 5, the lookup of 6
    // finds nothing and the count is 5. Another child tagged 6 would be counted as a dot.
    int dotCount() const {
        int count = 0;
        while (help()->getChildByTag(count + 1)) {
            ++count;
        }
        return count;
    }
    // Swipes one page to the right-hand neighbour and lets the view come to rest.
    void swipeToNextPage() {
        // The finger moves 200 points to the left at a constant height, which brings in the page
        // on the right. Without the half second that follows, the dot could be read while the page
        // is still moving.
        harness_->drag(engine::Point(260, 240), engine::Point(60, 240), 10);
        harness_->runSeconds(0.5f);
    }
    // The two ways out of the help over the menu.
    enum class WayOut { CloseButton, BackKey };
    static constexpr WayOut kWaysOut[] = {WayOut::CloseButton, WayOut::BackKey};
    // Needs an open help, since the close button is looked up in it. It does not wait for the
    // result: the caller runs frames or waits for the game screen.
    void closeBy(WayOut way) {
        if (way == WayOut::CloseButton) {
            harness_->tap(centreOf(menuItemOf(help(), kCloseItem)));
        } else {
            harness_->pressBack();
        }
    }
};

TEST_F(HelpScenario, FirstLaunchGoesFromPlayThroughFivePagesToTheGameWithTheGift) {
    // The game as the host starts it, on an empty data directory.
    auto* app = new GameApp(5);
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    ASSERT_TRUE(harness_->runUntil([this] { return menu() != nullptr; }, 400));
    harness_->runFrames(2);
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    EXPECT_EQ(textures->textureForKey("iphone5-en.png"), nullptr)
        << "the splash picture went with the splash";
    VariableBank* bank = VariableBank::sharedBank();
    ASSERT_TRUE(bank->getIsFirstTimeGame());
    // Read before the help opens, so the later checks measure the gift of 500 against whatever a
    // new player starts with.
    const int coins = bank->getCoins();

    harness_->tap(160, 190);  // play
    ASSERT_TRUE(harness_->runUntil([this] { return help() != nullptr; }, 60));
    EXPECT_FALSE(onGameScreen());
    EXPECT_FALSE(menuTouchesOn()) << "the menu stays still under the help";
    EXPECT_EQ(help()->pageCount(), 5);
    EXPECT_EQ(dotCount(), 5);
    EXPECT_EQ(currentDot(), 1);

    // The start item waits on the fifth page: a tap where it will be does nothing before.
    engine::MenuItem* start = help()->startItem();
    // The position is taken while the item is still hidden, so the same point can be tapped on
    // every page, first without effect and at last to start the game.
    const engine::Point startAt = centreOf(start);
    // The number is the page the swipe leads to, so the checks before the swipe concern the page
    // before it. With page = 2, the item is hidden on page 1, the tap leaves the help open, and
    // the swipe lights dot 2.
    for (int page = 2; page <= 5; ++page) {
        EXPECT_FALSE(start->isVisible()) << "page " << page - 1;
        harness_->tap(startAt);
        ASSERT_NE(help(), nullptr);
        swipeToNextPage();
        EXPECT_EQ(currentDot(), page);
    }
    EXPECT_TRUE(start->isVisible());
    EXPECT_NE(textures->textureForKey("bg_help.png"), nullptr);
    harness_->tap(startAt);
    ASSERT_TRUE(waitForGameScreen());
    harness_->runFrames(2);
    EXPECT_EQ(textures->textureForKey("bg_help.png"), nullptr) << "the help's picture went with the help";
    EXPECT_EQ(bank->getFromType(), EnterNewGame);
    EXPECT_EQ(bank->getCoins(), coins + 500);
    EXPECT_FALSE(bank->getIsFirstTimeGame());
    VariableBank* next = reloadedBank();
    EXPECT_FALSE(next->getIsFirstTimeGame()) << "the gift is saved at once";
    EXPECT_EQ(next->getCoins(), coins + 500);

    // The gift is booked, and seen to arrive: the coin read-out takes it in as its coins land there.
    auto* screen = dynamic_cast<GamePlayLayer*>(harness_->sceneChild(GamePlayLayer::kTag));
    ASSERT_NE(screen, nullptr);
    // The bank already holds the gift here while the label shows the old sum, so the label must
    // run behind the bank and not read it directly.
    EXPECT_EQ(screen->getCoinsLabel()->getString(), std::to_string(coins)) << "the gift has not landed yet";
    int landings = 0;
    std::string shown = screen->getCoinsLabel()->getString();
    // Steps one frame at a time so that successive changes of the text are told apart. A label
    // that jumped straight to the final sum would give one landing and fail the minimum of 5.
    for (int frame = 0; frame < 180; ++frame) {
        harness_->runFrames(1);
        if (screen->getCoinsLabel()->getString() != shown) {
            shown = screen->getCoinsLabel()->getString();
            ++landings;
        }
    }
    EXPECT_EQ(shown, std::to_string(coins + 500));
    EXPECT_GE(landings, 5) << "counted up as the coins land, not shown at once";
    EXPECT_EQ(bank->getCoins(), coins + 500) << "and paid once";
    // The harness goes first, while the app it has been running still exists; then the test gives
    // up the reference it got from new. No helper that uses harness_ may be called after this.
    harness_.reset();
    app->release();
}

// The first launch played with the keyboard alone: Enter on the menu's play button, the arrows turn the
// help's pages while the cursor stands on them, and Enter on the start item of the last page (reached
// from below the pages).
TEST_F(HelpScenario, TheKeyboardTurnsTheFirstHelpsPagesAndStartsTheGame) {
    auto* app = new GameApp(5);
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    ASSERT_TRUE(harness_->runUntil([this] { return menu() != nullptr; }, 400));
    harness_->runFrames(2);
    PlayCursor cursor;
    // The half second lets a bubble, a page turn or a cursor move finish, so that the next key
    // meets a settled screen.
    const auto press = [&](const char* key) {
        cursor.press(key);
        harness_->runSeconds(0.5f);
    };
    press("enter");  // the cursor shows on the play button, mid-screen
    ASSERT_NE(help(), nullptr);
    for (int page = 2; page <= 5; ++page) {
        press("right");
        EXPECT_EQ(currentDot(), page);
    }
    press("right");  // no page after the last: the cursor moves on instead
    EXPECT_EQ(currentDot(), 5);
    ASSERT_TRUE(help()->startItem()->isVisible());
    const engine::Point start = centreOf(help()->startItem());
    // Compares centres with a tolerance of less than one point on each axis, so the cursor's box
    // may be larger than the item. The target box is dereferenced unchecked, so the cursor must
    // already have a target.
    const auto onStart = [&] {
        const engine::Rect box = *cursor.getTargetBox();
        const engine::Point centre(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        return std::abs(centre.x - start.x) < 1 && std::abs(centre.y - start.y) < 1;
    };
    // The number of rows between the pages and the start item is left open: it stops as soon as
    // the cursor arrives, and the assertion below fails if four presses were not enough.
    for (int step = 0; step < 4 && !onStart(); ++step) {
        press("down");
    }
    ASSERT_TRUE(onStart());
    press("enter");
    ASSERT_TRUE(waitForGameScreen());
    EXPECT_FALSE(VariableBank::sharedBank()->getIsFirstTimeGame());
    harness_.reset();
    app->release();
}

// Leaving the first help early counts the same as reaching its last page: from 40 coins, either
// way out must give 40 + 500 = 540 and clear the flag.
TEST_F(HelpScenario, ClosingTheFirstHelpAnyWayPaysTheGiftOnceAndStartsTheGame) {
    for (WayOut way : kWaysOut) {
        startAfresh();
        VariableBank* bank = VariableBank::sharedBank();
        bank->setIsFirstTimeGame(true);
        bank->setCoins(40);
        showMenu();
        menu()->menuHelpCallback(nullptr);
        ASSERT_NE(help(), nullptr) << static_cast<int>(way);
        closeBy(way);
        ASSERT_TRUE(waitForGameScreen()) << static_cast<int>(way);
        EXPECT_EQ(bank->getCoins(), 540) << static_cast<int>(way);
        EXPECT_FALSE(bank->getIsFirstTimeGame()) << static_cast<int>(way);
    }
}

TEST_F(HelpScenario, LaterVisitsShowFourPagesAndGiveTheMenuBack) {
    for (WayOut way : kWaysOut) {
        startAfresh();
        VariableBank* bank = VariableBank::sharedBank();
        bank->setIsFirstTimeGame(false);
        bank->setCoins(40);
        showMenu();
        menu()->menuHelpCallback(nullptr);
        ASSERT_NE(help(), nullptr) << static_cast<int>(way);
        EXPECT_EQ(help()->pageCount(), 4) << static_cast<int>(way);
        EXPECT_EQ(dotCount(), 4) << static_cast<int>(way);
        EXPECT_FALSE(menuTouchesOn()) << static_cast<int>(way);
        // One swipe more than there are pages to turn: three lead from page 1 to page 4, and the
        // fourth must leave the view there.
        for (int page = 0; page < 4; ++page) {
            swipeToNextPage();
        }
        EXPECT_EQ(currentDot(), 4) << static_cast<int>(way) << ": the last page stays the last";
        EXPECT_FALSE(help()->startItem()->isVisible()) << static_cast<int>(way);

        closeBy(way);
        harness_->runFrames(5);
        EXPECT_EQ(help(), nullptr) << static_cast<int>(way);
        EXPECT_FALSE(onGameScreen()) << static_cast<int>(way);
        EXPECT_TRUE(menuTouchesOn()) << static_cast<int>(way);
        EXPECT_EQ(bank->getCoins(), 40) << static_cast<int>(way);
    }
}

// Both conditions for the gift but one are met here: it is the first game, but the help was not
// opened from the menu. Closing it must therefore leave the 40 coins and the flag as they were.
TEST_F(HelpScenario, FromTheToolDialogItOpensOnTheToolsPageAndLeavesTheGameAlone) {
    VariableBank* bank = VariableBank::sharedBank();
    bank->setIsFirstTimeGame(true);
    bank->setCoins(40);
    engine::Scene* scene = engine::Scene::create();
    // The scene is a bare one without a main menu, so the help has to open, show its page and
    // close without relying on the menu layer.
    harness_->runScene(scene);
    scene->addChild(HelpLayer::create(HelpFromToolConfirm), HelpLayer::kZOrder, HelpLayer::kTag);
    harness_->runSeconds(0.5f);
    EXPECT_EQ(help()->pageView()->getCurPageIndex(), static_cast<std::size_t>(HelpLayer::kToolsPage));
    EXPECT_EQ(currentDot(), 4);

    help()->CloseCallback(nullptr);
    harness_->runFrames(2);
    EXPECT_EQ(help(), nullptr);
    EXPECT_EQ(bank->getCoins(), 40);
    EXPECT_TRUE(bank->getIsFirstTimeGame()) << "only the menu's help ends the first game's wait";
}

TEST_F(HelpScenario, ContactOpensTheMailAndKeepsTheHelp) {
    showMenu();
    menu()->menuHelpCallback(nullptr);
    // Calls made while the menu and the help were opening are dropped, so the last call recorded
    // further down belongs to the tap on the contact item.
    harness_->clearHostCalls();
    harness_->tap(centreOf(menuItemOf(help(), 0)));
    ASSERT_NE(help(), nullptr);
    ASSERT_FALSE(harness_->hostCalls().empty());
    EXPECT_EQ(harness_->hostCalls().back().methodName, "contactUs");
}

}  // namespace
