// The bank's one way for coins: charges the balance does not cover take nothing, take-backs stop at an
// empty purse, a praise that replaces a waiting one unbooks it, and the totals account for the balance.

#include <gtest/gtest.h>

#include <climits>

#include "engine/base/AutoreleasePool.h"
#include "state/GameSettings.h"
#include "state/VariableBank.h"

namespace {

class CoinPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameSettings::shared().resetToDefaults();
        VariableBank::destroyBank();
        bank = VariableBank::sharedBank();
        bank->setCoins(100);
    }
    void TearDown() override {
        VariableBank::destroyBank();
        engine::AutoreleasePool::shared().drain();
    }
    VariableBank* bank = nullptr;
};

TEST_F(CoinPathTest, ChargesPaymentsAndTakeBacksKeepTheBalanceAtZeroOrMore) {
    struct Step {
        const char* what;
        int charge, pay, takeBack;
        bool charged;
        int balance;
    };
    const Step steps[] = {
        {"a charge the balance covers", 60, 0, 0, true, 40},
        {"one it does not", 41, 0, 0, false, 40},
        {"a negative price", -5, 0, 0, false, 40},
        {"exactly the balance", 40, 0, 0, true, 0},
        {"a payment", 0, 25, 0, true, 25},
        {"a negative payment", 0, -25, 0, true, 25},
        {"a take-back beyond the balance", 0, 0, 30, true, 0},
        {"a payment at the top of the range", 0, INT_MAX, 0, true, INT_MAX},
    };
    const long long start = bank->getCoins();
    for (const Step& step : steps) {
        EXPECT_EQ(bank->chargeCoins(step.charge), step.charged) << step.what;
        bank->payCoins(step.pay);
        bank->takeBackCoins(step.takeBack);
        EXPECT_EQ(bank->getCoins(), step.balance) << step.what;
        EXPECT_EQ(start + bank->getCoinsPaidTotal() - bank->getCoinsChargedTotal(), bank->getCoins())
            << step.what;
    }
}

TEST_F(CoinPathTest, APraiseThatReplacesAWaitingOneUnbooksIt) {
    bank->bookMoveCoins(4);
    bank->setEffectType(EffectFish1);  // the praise of the 4 waits...
    bank->setEffectType(EffectNone);   // ...and begins
    bank->bookMoveCoins(8);
    bank->setEffectType(EffectFish1);  // the praise of the 8 waits
    bank->bookMoveCoins(0);            // a plain move
    bank->bookMoveCoins(16);           // replaces the waiting praise of the 8
    EXPECT_EQ(bank->coinsStepsLevel, (std::vector<int>{4, 0, 0, 16}));
    EXPECT_EQ(bank->unbookMoveCoins(), 16);
    EXPECT_EQ(bank->unbookMoveCoins(), 0);
    bank->coinsStepsLevel.clear();
    EXPECT_EQ(bank->unbookMoveCoins(), 0) << "no move to undo";
}

}  // namespace
