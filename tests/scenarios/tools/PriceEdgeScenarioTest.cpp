/*
 * Drives purchases from the lose dialog, the win dialog and the board's tool buttons, then reads
 * the outcome from the bank's coins, level and use counters and from which dialogs are open. Each
 * test sets the purse directly and presses a button by its picture name, and most then run the
 * harness for a while before looking at the result. The tests that loop over several purses share
 * one screen and one bank across the passes, so a pass has to close its dialogs and set its
 * counters again before the next one begins.
 */
#include <ostream>

#include "Common/DialogStack.h"
#include "ToolScenarioFixture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "screens/CoinConfirmLayer.h"
#include "screens/NoCoinLayer.h"
#include "screens/RateLayer.h"
#include "screens/WinLayer.h"

// Every price the board and its dialogs charge, tried with one coin short, exactly the price and one coin
// over: a purse of exactly the price buys, one coin less opens the not-enough-coins dialog with the price.
namespace {

// One row of the lose dialog's price table. The tests also use price to tell the two purchases
// apart, so it decides the expected level as well as the expected charge.
struct Purchase {
    const char* what;
    const char* button;
    int price;
    int purse;
};

// GoogleTest prints a parameter through this operator, which it finds by argument-dependent
// lookup, so it has to stay in the namespace of Purchase. The first row reads "replay for 500 with
// 499".
std::ostream& operator<<(std::ostream& out, const Purchase& p) {
    return out << p.what << " for " << p.price << " with " << p.purse;
}

class LoseDialogPrice : public ToolScenario, public ::testing::WithParamInterface<Purchase> {};

TEST_P(LoseDialogPrice, BuysWithExactlyThePriceAndNotOneCoinLess) {
    const Purchase& p = GetParam();
    ASSERT_TRUE(loseWithOnePair());
    // Read before the purchase, because buying the next level moves it on.
    const int level = bank()->getLevel();
    bank()->setCoins(p.purse);
    harness->runSeconds(0.3f);
    press(p.button);
    harness->runSeconds(1);
    if (p.purse < p.price) {
        auto* lacking = dialog<NoCoinLayer>(GamePlayLayer::kNoCoinTag);
        ASSERT_NE(lacking, nullptr);
        // The bank holds the whole price, not the shortfall: a purse of 499 against 500 gives 500,
        // not 1.
        EXPECT_EQ(bank()->getNotEnoughCoin(), p.price);
        EXPECT_EQ(bank()->getCoins(), p.purse);
        // The lose dialog stays open under the lacking one, so the offer is still there after a
        // refusal.
        EXPECT_NE(harness->sceneChild(GamePlayLayer::kLoseTag), nullptr);
        return;
    }
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kLoseTag), nullptr);
    EXPECT_EQ(bank()->getCoins(), p.purse - p.price);
    // A price of 500 stands for the replay here. A new row with another price would be expected to
    // raise the level by one.
    EXPECT_EQ(bank()->getLevel(), p.price == 500 ? level : level + 1) << "a replay, or the next level";
    reachPlay();
}

// Short of coins, then topped up while the lacking dialog is open: closing it buys at once when the
// purse holds exactly the price, and not with one coin less.
TEST_P(LoseDialogPrice, ClosingTheLackingDialogBuysWhenThePurseHasReachedThePrice) {
    const Purchase& p = GetParam();
    ASSERT_TRUE(loseWithOnePair());
    const int level = bank()->getLevel();
    // One short whatever the row says, so the lacking dialog opens for all rows. The row's own
    // purse replaces this only once that dialog is open.
    bank()->setCoins(p.price - 1);
    harness->runSeconds(0.3f);
    press(p.button);
    ASSERT_NE(dialog<NoCoinLayer>(GamePlayLayer::kNoCoinTag), nullptr);
    bank()->setCoins(p.purse);
    harness->runSeconds(0.7f);
    press("btn_bplay.png");
    harness->runSeconds(1);
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
    if (p.purse < p.price) {
        EXPECT_NE(harness->sceneChild(GamePlayLayer::kLoseTag), nullptr) << "still short: no purchase";
        EXPECT_EQ(bank()->getCoins(), p.purse);
        return;
    }
    EXPECT_EQ(harness->sceneChild(GamePlayLayer::kLoseTag), nullptr);
    EXPECT_EQ(bank()->getCoins(), p.purse - p.price);
    EXPECT_EQ(bank()->getLevel(), p.price == 500 ? level : level + 1);
}

// Both parameterised tests run on each row, so these six rows make twelve tests.
INSTANTIATE_TEST_SUITE_P(AtTheEdge, LoseDialogPrice,
                         ::testing::Values(Purchase{"replay", "buy_replay.png", 500, 499},
                                           Purchase{"replay", "buy_replay.png", 500, 500},
                                           Purchase{"replay", "buy_replay.png", 500, 501},
                                           Purchase{"next level", "buy_next.png", 5000, 4999},
                                           Purchase{"next level", "buy_next.png", 5000, 5000},
                                           Purchase{"next level", "buy_next.png", 5000, 5001}));

TEST_F(ToolScenario, WinReplayTakesExactlyTwentyCoins) {
    for (int purse : {19, 20, 21}) {
        SCOPED_TRACE(purse);
        screen()->exitGame();
        DialogStack::running()->open(WinLayer::create(WinShownAgain), GamePlayLayer::kWinTag, 3);
        harness->runFrames(1);
        bank()->setCoins(purse);
        press("buy_replay.png");
        harness->runSeconds(1);
        if (purse < 20) {
            EXPECT_NE(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
            EXPECT_EQ(bank()->getNotEnoughCoin(), 20);
            EXPECT_EQ(bank()->getCoins(), purse);
            // Topped up to exactly the price, closing the lacking dialog replays at once.
            bank()->setCoins(20);
            // The back key closes the lacking dialog here, and that too completes the purchase:
            // the 20 coins just set are spent, leaving 0.
            harness->pressBack();
            harness->runSeconds(1);
            EXPECT_EQ(harness->sceneChild(GamePlayLayer::kWinTag), nullptr);
            EXPECT_EQ(bank()->getCoins(), 0);
        } else {
            EXPECT_EQ(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
            EXPECT_EQ(harness->sceneChild(GamePlayLayer::kWinTag), nullptr);
            EXPECT_EQ(bank()->getCoins(), purse - 20);
        }
        // Both branches end in a replay, so the board must be back and at rest before the next
        // purse opens another win dialog.
        reachPlay();
        settle();
    }
}

// Whether the confirmation's tool picture shows the tool button's own frame.
bool showsTool(CoinConfirmLayer* confirm, const char* frame) {
    // The picture is looked for two levels below the dialog, and the first "imgTool" found decides
    // the answer. With none found the result is false, so a renamed picture fails the test.
    for (const auto& group : confirm->getChildren()) {
        for (const auto& tree : group->getChildren()) {
            auto* picture = dynamic_cast<engine::ImageView*>(
                engine::Widget::seekWidgetByName(dynamic_cast<engine::Widget*>(tree.get()), "imgTool"));
            if (picture) {
                return picture->getPicture()->isFrameDisplayed(
                    engine::SpriteFrameCache::getInstance()->spriteFrameByName(frame));
            }
        }
    }
    return false;
}

TEST_F(ToolScenario, AToolIsOfferedFromExactlyItsPrice) {
    struct Case {
        const char* button;
        int uses;  // earlier uses in this game
        int price;
    };
    // The expected prices grow with the square of the use being bought: base * (uses + 1)^2, with
    // base 100 for the bomb, 200 for the colour change and 50 for the undo. The undo after 4 uses
    // costs 50 * 25 = 1250.
    const Case cases[] = {
        {"item_boom.png", 0, 100},  {"item_boom.png", 1, 400},   {"item_boom.png", 3, 1600},
        {"item_color.png", 0, 200}, {"item_color.png", 2, 1800}, {"item_redo.png", 0, 50},
        {"item_redo.png", 1, 200},  {"item_redo.png", 4, 1250},
    };
    playAMoveToUndo();
    for (const Case& c : cases) {
        // All three counters get the same value, so a case needs no field saying which tool its
        // button belongs to.
        bank()->setBombTimes(c.uses);
        bank()->setChangeColorTimes(c.uses);
        bank()->setUndoTimes(c.uses);
        for (int purse : {c.price - 1, c.price, c.price + 1}) {
            SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(purse));
            bank()->setCoins(purse);
            press(c.button);
            if (purse < c.price) {
                ASSERT_NE(dialog<NoCoinLayer>(GamePlayLayer::kNoCoinTag), nullptr);
                EXPECT_EQ(bank()->getNotEnoughCoin(), c.price);
            } else {
                auto* confirm = dialog<CoinConfirmLayer>(GamePlayLayer::kConfirmTag);
                ASSERT_NE(confirm, nullptr);
                EXPECT_EQ(confirm->price(), c.price);
                EXPECT_TRUE(showsTool(confirm, c.button)) << "the confirmation shows the tool it sells";
            }
            harness->runSeconds(0.7f);
            harness->pressBack();
            harness->runSeconds(0.7f);
            // Holds on both branches: backing out of the confirmation costs as little as being
            // refused.
            EXPECT_EQ(bank()->getCoins(), purse) << "nothing is charged before the tool is used";
            // Asserted, since a dialog left open would lie over the button the next pass presses.
            ASSERT_EQ(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
            ASSERT_EQ(harness->sceneChild(GamePlayLayer::kConfirmTag), nullptr);
        }
    }
}

// With one earlier use the bomb costs 100 * 2^2 = 400, the whole purse. The tap on the board sets
// it off, and that is when the coins go and the counter moves from 1 to 2.
TEST_F(ToolScenario, ABombBoughtWithTheLastCoinsEmptiesThePurse) {
    bank()->setBombTimes(1);
    bank()->setCoins(400);
    buyTool("item_boom.png", 400);
    tapPlace(4, 4);
    EXPECT_EQ(bank()->getCoins(), 0);
    EXPECT_EQ(bank()->getBombTimes(), 2);
}

TEST_F(ToolScenario, TheLackingDialogClosesByItselfOnceThePurseHoldsExactlyThePrice) {
    // The fourth bomb costs 1600; rating from the dialog pays 1000.
    for (int purse : {599, 600}) {
        SCOPED_TRACE(purse);
        // The first pass rates the game, so the flag is cleared for the second to be able to earn
        // the reward again.
        bank()->setIsRated(false);
        bank()->setBombTimes(3);
        bank()->setCoins(purse);
        press("item_boom.png");
        ASSERT_NE(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
        press("btn_rate2.png");
        ASSERT_NE(harness->sceneChild(RateLayer::kTag), nullptr);
        dialog<RateLayer>(RateLayer::kTag)->RateUsCallback(nullptr);
        // The reward is in the purse as soon as the callback returns. 599 becomes 1599, one short
        // of the price, and 600 becomes exactly 1600.
        EXPECT_EQ(bank()->getCoins(), purse + 1000);
        harness->runSeconds(1);
        if (purse + 1000 < 1600) {
            EXPECT_NE(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr) << "still short";
            EXPECT_EQ(harness->sceneChild(GamePlayLayer::kConfirmTag), nullptr);
        } else {
            EXPECT_EQ(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
            EXPECT_NE(harness->sceneChild(GamePlayLayer::kConfirmTag), nullptr) << "the bomb is offered";
        }
        harness->runSeconds(0.7f);
        // Closes whichever dialog this pass left open: the lacking one for 599, the confirmation
        // for 600.
        harness->pressBack();
        harness->runSeconds(0.7f);
        ASSERT_EQ(harness->sceneChild(GamePlayLayer::kNoCoinTag), nullptr);
        ASSERT_EQ(harness->sceneChild(GamePlayLayer::kConfirmTag), nullptr);
    }
}

}  // namespace
