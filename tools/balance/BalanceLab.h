#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Bot.h"
#include "LabResults.h"
#include "PraisePayer.h"
#include "board/BoardGrid.h"

namespace balance {

// Plays the same boards with every bot: boards 0 to n - 1 of each level (n the bot's own count), each
// dealt by the level's colour rule from a stream fixed by the seed, the level and the board's number, so
// that a run gives the same figures on any number of threads and a bot with fewer boards plays the
// first of the others' boards.
class BalanceLab {
public:
    // Called now and then from the playing threads with the boards played so far and in all.
    using Progress = std::function<void(long long done, long long total)>;

    // `boards[i]` boards a level for bot i; the players let `praiseShown` (0-1) of the praises show, and
    // are paid only for those.
    BalanceLab(std::vector<std::unique_ptr<Bot>> bots, std::vector<int> boards, int firstLevel, int lastLevel,
               long seed, double praiseShown = 1);

    // The board `index` of `level` for `seed`.
    static BoardGrid boardFor(long seed, int level, int index);
    // The praise coins a line earns: each pop's coins by its size, as the game pays them, for the
    // praises `payer` lets show (by default every one).
    static int praiseCoins(const BoardGrid& start, const PlayedLine& line, PraisePayer payer = PraisePayer());
    // The praises shown on the `attempt`-th go (0 the first) at board `index` of `level`.
    PraisePayer payerFor(int level, int index, int attempt) const;
    // A random stream for the ties of the `attempt`-th replay (1 ...) of a board.
    static std::uint64_t replayState(long seed, int level, int index, int attempt);

    const std::vector<std::unique_ptr<Bot>>& bots() const { return bots_; }
    long seed() const { return seed_; }
    double praiseShown() const { return praiseShown_; }

    // Plays every board on `threads` threads (every core when 0 or less).
    LabResults run(int threads, const Progress& progress = nullptr) const;

private:
    std::vector<std::unique_ptr<Bot>> bots_;
    std::vector<int> boards_;
    int firstLevel_;
    int lastLevel_;
    long seed_;
    double praiseShown_;
};

}  // namespace balance
