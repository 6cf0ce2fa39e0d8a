// Every coin goes one way through the bank: never below zero, booked once, paid once, undone once.

#include <numeric>

#include "ToolScenarioFixture.h"
#include "board/CoinSprite.h"
#include "board/ToolPrices.h"
#include "Common/DialogStack.h"
#include "screens/NoCoinLayer.h"

namespace {

// A board with one group of eight yellows in the bottom-left (the seven of row 0 and one above) and a
// spare pair at the top right, so that the level goes on after the pop.
std::vector<std::string> withEightGroup(std::vector<std::string> rows) {
    for (int column = 0; column < 7; ++column) {
        rows[9][column] = 'Y';
    }
    return rows;
}

int coinsFlying(const engine::Node* screen) {
    int flying = 0;
    for (const auto& child : screen->getChildren()) {
        flying += dynamic_cast<CoinSprite*>(child.get()) != nullptr;
    }
    return flying;
}

int booked(const VariableBank* bank) {
    return std::accumulate(bank->coinsStepsLevel.begin(), bank->coinsStepsLevel.end(), 0);
}

// A bomb or colour change armed while the balance covered it, tapped after the balance no longer does
// (a paid replay came between): no charge, the tool is disarmed and the lacking dialog names the tool.
TEST_F(ToolScenario, AnArmedToolWhosePriceTheBalanceNoLongerCoversChargesNothing) {
    struct Case {
        const char* button;
        NoCoinsEnterType lacking;
    };
    for (const Case& c :
         {Case{"item_boom.png", NoCoinsFromBomb}, Case{"item_color.png", NoCoinsFromChangeColor}}) {
        SCOPED_TRACE(c.button);
        paint(boardWithSparePair());
        bank()->setCoins(500);
        const bool bomb = c.lacking == NoCoinsFromBomb;
        buyTool(c.button, bomb ? ToolPrices::nextBomb() : ToolPrices::nextColourChange());
        harness->runSeconds(1);
        if (!bomb) {
            pressLast("red.png");
        }
        bank()->setCoins(3);
        const int steps = bank()->getSteps();
        tapPlace(0, 0);
        harness->runFrames(2);
        EXPECT_EQ(bank()->getCoins(), 3);
        EXPECT_EQ(bank()->getSteps(), steps) << "no move is made";
        EXPECT_FALSE(bank()->getIsBomb());
        EXPECT_FALSE(bank()->getIsChangeColor());
        auto* shortOf = dialog<NoCoinLayer>(GamePlayLayer::kNoCoinTag);
        ASSERT_NE(shortOf, nullptr);
        EXPECT_EQ(shortOf->getFromType(), c.lacking);
        shortOf->BackCallback(nullptr);
        harness->runSeconds(1.5f);
        ASSERT_TRUE(screen()->dialogs().empty());
    }
}

TEST_F(ToolScenario, AReplayDisarmsTheTools) {
    paint(boardWithSparePair());
    bank()->setCoins(500);
    buyTool("item_boom.png", ToolPrices::nextBomb());
    harness->runSeconds(1);
    ASSERT_TRUE(bank()->getIsBomb());
    screen()->reviveGame();
    EXPECT_FALSE(bank()->getIsBomb());
    EXPECT_FALSE(bank()->getIsChangeColor());
    EXPECT_EQ(bank()->getColorTag(), CellNone);
}

// The praise coins of a move that is undone are taken back once: a replay of the level afterwards does
// not take them again.
TEST_F(ToolScenario, UndoneCoinsAreNotTakenBackAgainByAReplay) {
    paint(withEightGroup(boardWithSparePair()));
    bank()->setCoins(500);
    tapPlace(0, 0);
    finishMove();
    const int praised = booked(bank());
    ASSERT_GT(praised, 0);
    EXPECT_EQ(bank()->getCoinsLevel(), praised);
    EXPECT_EQ(bank()->getCoins(), 500 + praised);

    const int undoPrice = ToolPrices::nextUndo();
    buyTool("item_redo.png", undoPrice);
    finishMove();
    EXPECT_EQ(bank()->getCoins(), 500 - undoPrice);
    EXPECT_EQ(bank()->getCoinsLevel(), 0);
    screen()->reviveGame();
    EXPECT_EQ(bank()->getCoins(), 500 - undoPrice);
}

// Going to the background while praise coins fly pays them at once: the saved balance holds them, so
// they are neither lost nor (by a later undo) charged without having arrived.
TEST_F(ToolScenario, PraiseCoinsInFlightArePaidBeforeTheGameIsSaved) {
    paint(withEightGroup(boardWithSparePair()));
    bank()->setCoins(500);
    tapPlace(0, 0);
    ASSERT_TRUE(harness->runUntil([this] { return coinsFlying(screen()) > 0; }, 60 * 5));
    const int praised = booked(bank());
    harness->background();
    EXPECT_EQ(coinsFlying(screen()), 0);
    EXPECT_EQ(bank()->getCoins() + bank()->getCoinsWillAdd(), 500 + praised);
    harness->foreground();
    finishMove();
    EXPECT_EQ(bank()->getCoins(), 500 + praised) << "paid once";
}

}  // namespace
