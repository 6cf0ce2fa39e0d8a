#pragma once

#include <string>

namespace balance {

// What a simulated player buys with coins. Written "none" or rules joined by "+": "replay:X" (replay a
// lost level for its price when the score is short of the target by less than X, at most three times a
// level), "skip:X" (as replay:X, and otherwise skip the lost level for its price when the balance covers
// it), "tools:X" (use the tools while the level is about to end short by less than X, see ToolPlayer),
// and after another rule "spins" (every paid spin of the wheel whose expected prize beats its cost, as
// long as the balance covers it; the free spin of the day is always taken). For example
// "tools:1000+skip:1000+spins".
struct EconomyPolicy {
    std::string text = "none";
    // Largest shortfall (exclusive) worth a replay; 0: never replay.
    long long replayShortBy = 0;
    int mostReplays = 3;
    bool skip = false;
    // Largest shortfall (exclusive) worth a tool; 0: no tools.
    long long toolsShortBy = 0;
    bool paidSpins = false;

    // False when `text` is none of the forms above.
    static bool parse(const std::string& text, EconomyPolicy& policy);
    // In words, for the report.
    std::string describe() const;
};

}  // namespace balance
