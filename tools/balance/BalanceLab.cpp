/*
 * Plays a set of bots over the same dealt boards on several threads and gathers each one's score,
 * praise coins and processor time per board. A board follows from the seed, level and index alone,
 * so bots meet identical boards and the thread count cannot change scores through the deal.
 * Workers draw task numbers from one shared counter, turn each into a bot, level and board, and
 * write to that task's own result cell. Times are summed in atomics and turned into averages once
 * the workers have joined.
 */
#include "BalanceLab.h"

#include <time.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "board/BoardDealer.h"
#include "board/Rand48.h"
#include "state/VariableBank.h"

namespace balance {

namespace {

// One-to-one on 64-bit values, with unsigned wraparound intended. The first addition keeps 0 from
// mapping to 0. Changing a constant or shift changes the boards dealt for a given seed.
std::uint64_t splitMix(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

// The processor time the calling thread has used: what a board costs on one core, however busy the
// machine is.
long long threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

BalanceLab::BalanceLab(std::vector<std::unique_ptr<Bot>> bots, std::vector<int> boards, int firstLevel,
                       int lastLevel, long seed, double praiseShown)
    : bots_(std::move(bots)),
      boards_(std::move(boards)),
      firstLevel_(firstLevel),
      lastLevel_(lastLevel),
      seed_(seed),
      praiseShown_(praiseShown) {
    // A short list repeats its last count: {50, 20} for four bots becomes {50, 20, 20, 20}. An
    // empty list gives zeros, a long one is cut.
    boards_.resize(bots_.size(), boards_.empty() ? 0 : boards_.back());
}

BoardGrid BalanceLab::boardFor(long seed, int level, int index) {
    // Mixing between the inputs makes their order count, so level 1 board 2 and level 2 board 1
    // get different keys.
    const std::uint64_t key =
        splitMix(splitMix(splitMix(static_cast<std::uint64_t>(seed)) ^ static_cast<std::uint64_t>(level)) ^
                 static_cast<std::uint64_t>(index));
    Rand48 random = Rand48::withState(key);
    return BoardDealer(level, VariableBank::sameReplaceRateForLevel(level)).deal(random);
}

// Replays the taps on a copy, reading each group's size before popping it. A tap is row * kColumns
// + column. The payer comes by value, so draws here don't advance the caller's.
int BalanceLab::praiseCoins(const BoardGrid& start, const PlayedLine& line, PraisePayer payer) {
    BoardGrid board = start;
    int coins = 0;
    for (int tap : line.taps) {
        const BoardGrid::Group group = board.groupAt(tap / BoardGrid::kColumns, tap % BoardGrid::kColumns);
        coins += payer.coinsFor(group.size);
        board.pop(group);
    }
    return coins;
}

PraisePayer BalanceLab::payerFor(int level, int index, int attempt) const {
    // Streams of their own, apart from those of the replays' ties (attempts 1 ...).
    return PraisePayer(praiseShown_, replayState(seed_, level, index, -1 - attempt));
}

// Deals the board again to hash it, so the state depends on the board's contents and the attempt,
// not on the bot.
std::uint64_t BalanceLab::replayState(long seed, int level, int index, int attempt) {
    return splitMix(splitMix(static_cast<std::uint64_t>(boardFor(seed, level, index).hash())) ^
                    static_cast<std::uint64_t>(attempt));
}

LabResults BalanceLab::run(int threads, const Progress& progress) const {
    std::vector<std::string> titles;
    for (const auto& bot : bots_) {
        titles.push_back(bot->title());
    }
    LabResults results(titles, boards_, firstLevel_, lastLevel_);
    const int levels = lastLevel_ - firstLevel_ + 1;
    // The tasks of bot i are numbered from starts[i], level by level.
    std::vector<long long> starts;
    long long total = 0;
    for (int bot = static_cast<int>(bots_.size()) - 1; bot >= 0; --bot) {
        starts.insert(starts.begin(), total);
        total += static_cast<long long>(levels) * boards_[bot];
    }
    if (total <= 0) {
        return results;
    }
    if (threads <= 0) {
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }

    // The slowest bot comes last in the list as a rule; handing its boards out first keeps every
    // thread busy to the end.
    std::atomic<long long> next{0};
    std::atomic<long long> done{0};
    std::vector<std::atomic<long long>> nanoseconds(bots_.size());
    std::mutex reporting;
    // About twenty lines for a long run, none but the last for a short one.
    const long long step = std::max<long long>(500, total / 20);
    auto work = [&] {
        for (long long task = next++; task < total; task = next++) {
            // Starts fall as the bot index rises. With 2 levels and boards {5, 3, 1} they are {8,
            // 2, 0}: task 5 belongs to bot 1, own is 3, hence the second level, board 0. A bot
            // without boards is never chosen, so the divisions below are never by zero.
            int bot = 0;
            while (task < starts[bot]) {
                ++bot;
            }
            const long long own = task - starts[bot];
            const int level = firstLevel_ + static_cast<int>(own / boards_[bot]);
            const int board = static_cast<int>(own % boards_[bot]);
            const long long started = threadCpuNanoseconds();
            const BoardGrid start = boardFor(seed_, level, board);
            // Threads share the bot objects, so play must allow concurrent calls.
            const PlayedLine line = bots_[bot]->play(start);
            results.score(bot, level, board) = line.score();
            results.coins(bot, level, board) = praiseCoins(start, line, payerFor(level, board, 0));
            nanoseconds[bot] += threadCpuNanoseconds() - started;
            const long long finished = ++done;
            if (progress && (finished % step == 0 || finished == total)) {
                const std::lock_guard<std::mutex> lock(reporting);
                progress(finished, total);
            }
        }
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) {
        pool.emplace_back(work);
    }
    // The calling thread works too, hence one thread fewer in the pool.
    work();
    for (std::thread& thread : pool) {
        thread.join();
    }
    for (std::size_t bot = 0; bot < bots_.size(); ++bot) {
        const double played = static_cast<double>(levels) * std::max(1, boards_[bot]);
        results.setSecondsPerBoard(static_cast<int>(bot),
                                   1e-9 * static_cast<double>(nanoseconds[bot]) / played);
    }
    return results;
}

}  // namespace balance
