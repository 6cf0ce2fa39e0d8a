#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Bot.h"
#include "LabResults.h"
#include "board/BoardGrid.h"

namespace balance {

// Plays the same boards with every bot: `boards` boards a level, each dealt by the level's colour rule
// from a stream fixed by the seed, the level and the board's number, so that a run gives the same
// figures on any number of threads.
class BalanceLab {
public:
    // Called now and then from the playing threads with the boards played so far and in all.
    using Progress = std::function<void(long long done, long long total)>;

    BalanceLab(std::vector<std::unique_ptr<Bot>> bots, int firstLevel, int lastLevel, int boards, long seed);

    // The board `index` of `level` for `seed`.
    static BoardGrid boardFor(long seed, int level, int index);

    const std::vector<std::unique_ptr<Bot>>& bots() const { return bots_; }

    // Plays every board on `threads` threads (every core when 0 or less).
    LabResults run(int threads, const Progress& progress = nullptr) const;

private:
    std::vector<std::unique_ptr<Bot>> bots_;
    int firstLevel_;
    int lastLevel_;
    int boards_;
    long seed_;
};

}  // namespace balance
