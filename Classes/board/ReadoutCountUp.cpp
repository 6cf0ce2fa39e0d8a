/*
 * Moves waiting points and coins into the totals, one call a frame. All progress, including the
 * pause counters, lives in the bank, so the calls keep no state of their own.
 */
#include "board/ReadoutCountUp.h"

#include <vector>

#include "state/VariableBank.h"

namespace {

// Score count-up bands: above `over` points waiting, a frame moves `step` points.
struct ScoreBand {
    int over;
    int step;
};
// Highest first, as the first match wins: 2500 waiting moves 291, 1500 moves 181. Each step is
// smaller than its threshold, so the waiting points cannot go below zero.
constexpr ScoreBand kScoreBands[] = {{2000, 291}, {1000, 181}, {300, 61}, {100, 21}};

// Frames between the last few single steps, by how many points (or coins) are left.
int pauseBeforeLast(int left, const std::vector<int>& pauses, int otherwise) {
    return left >= 1 && left <= static_cast<int>(pauses.size()) ? pauses[left - 1] : otherwise;
}

}  // namespace

bool ReadoutCountUp::stepScore(VariableBank* bank) {
    int waiting = bank->getScoreWillAdd();
    if (waiting <= 0) {
        return false;
    }
    int step = 0;
    for (const ScoreBand& band : kScoreBands) {
        if (waiting > band.over) {
            step = band.step;
            bank->setScoreWillAddFrame(1);
            break;
        }
    }
    if (step == 0 && waiting > 20) {
        step = 11;
        bank->setScoreWillAddFrameNow(0);
        bank->setScoreWillAddFrame(1);
    }
    if (step == 0) {
        if (bank->getScoreWillAddFrameNow() > bank->getScoreWillAddFrame()) {
            step = 1;
            bank->setScoreWillAddFrameNow(0);
            // The fewer points remain, the longer the pause: with 2 waiting, 1 is left after this
            // step, and the next waits until the counter passes 15.
            bank->setScoreWillAddFrame(pauseBeforeLast(waiting - step, {15, 8, 5, 3}, 2));
        } else {
            bank->increaseScoreWillAddFrameNow();
        }
    }
    if (step > 0) {
        bank->minusScoreWillAdd(step);
        bank->addScore(step);
    }
    // True even in a frame that only pauses, unlike stepCoins.
    return true;
}

bool ReadoutCountUp::stepCoins(VariableBank* bank) {
    if (bank->getCoinsWillAdd() < 1) {
        return false;
    }
    if (bank->getCoinWillAddFrameNow() <= bank->getCoinWillAddFrame()) {
        bank->increaseCoinWillAddFrameNow();
        return false;
    }
    if (bank->getCoinsWillAdd() > 20) {
        // The frame counter is not reset here, so pairs of coins follow without the pauses used
        // for the last 20.
        bank->setCoinWillAddFrame(1);
        bank->minusCoinsWillAdd(2);
        bank->payCoins(2);
    } else {
        bank->setCoinWillAddFrameNow(0);
        bank->setCoinWillAddFrame(1);
        bank->minusCoinsWillAdd(1);
        bank->payCoins(1);
        bank->setCoinWillAddFrame(pauseBeforeLast(bank->getCoinsWillAdd(), {15, 8, 5, 3, 2}, 1));
    }
    return true;
}
