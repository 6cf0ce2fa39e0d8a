#pragma once

#include <string>

namespace balance {

// What a simulated player buys with coins. Written "none", "replay:X" (replay a lost level for its price
// when the score is short of the target by less than X, at most three times a level), "skip:X" (as
// replay:X, and otherwise skip the lost level for its price when the balance covers it), each with
// "+spins" for every paid spin of the wheel whose expected prize beats its cost, as long as the balance
// covers it (the free spin of the day is always taken).
struct EconomyPolicy {
    std::string text = "none";
    // Largest shortfall (exclusive) worth a replay; 0: never replay.
    long long replayShortBy = 0;
    int mostReplays = 3;
    bool skip = false;
    bool paidSpins = false;

    // False when `text` is none of the forms above.
    static bool parse(const std::string& text, EconomyPolicy& policy);
    // In words, for the report.
    std::string describe() const;
};

}  // namespace balance
