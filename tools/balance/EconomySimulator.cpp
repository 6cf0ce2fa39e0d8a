/*
 * Plays each bot's games over the run of levels with a purse of coins and averages what each
 * policy earned, spent and survived. run() makes one task of each bot, policy and game, lets
 * threads work through them, then folds the finished games into one line per bot and policy.
 * play() walks one game level by level: the first go's score and coins come from the stored
 * results, and boards are played here only for tools and replays. Random draws are seeded by game,
 * level and replay, not by thread.
 */
#include "EconomySimulator.h"

#include <atomic>
#include <cmath>
#include <thread>

#include "ToolPlayer.h"
#include "board/Rand48.h"
#include "screens/DailyBonusLayer.h"
#include "screens/LoseLayer.h"
#include "screens/SpinLayer.h"

namespace balance {

namespace {

// The error is the standard error of the mean: {1, 3} has mean 2, squares 2 and error sqrt(2 / 1 /
// 2) = 1. No values give 0 and 0, a single value an error of 0.
EconomyLine::Mean meanOf(const std::vector<double>& values) {
    EconomyLine::Mean mean;
    if (values.empty()) {
        return mean;
    }
    const double n = static_cast<double>(values.size());
    for (double value : values) {
        mean.value += value;
    }
    mean.value /= n;
    double squares = 0;
    for (double value : values) {
        squares += (value - mean.value) * (value - mean.value);
    }
    mean.error = values.size() > 1 ? std::sqrt(squares / (n - 1) / n) : 0;
    return mean;
}

// The coins in hand as the game holds them, with what went where.
struct Purse {
    long long balance = 0;
    // All or nothing: a price above the balance changes nothing, one equal to it empties the
    // purse, and a price of 0 passes even on an empty purse.
    bool charge(long long price) {
        if (balance < price) {
            return false;
        }
        balance -= price;
        return true;
    }
    // A replay takes back the level's coins, never below an empty purse; what it took.
    long long takeBack(long long amount) {
        const long long taken = std::min(balance, amount);
        balance -= taken;
        return taken;
    }
};

}  // namespace

// Only references are kept, so the lab, results and targets must outlive the simulator.
// `levelsPerDay` must not be 0, as play() takes a remainder by it.
EconomySimulator::EconomySimulator(const BalanceLab& lab, const LabResults& results,
                                   const TargetCurve& targets, int levelsPerDay, double missedDays)
    : lab_(lab), results_(results), targets_(targets), levelsPerDay_(levelsPerDay), missedDays_(missedDays) {}

// Prizes weighted by their segment's weight on that spin; this is a mean only while the weights of
// a spin add up to kWeightTotal.
double EconomySimulator::spinValue(int spinNumber) {
    double value = 0;
    for (int segment = 1; segment <= SpinLayer::kSegments; ++segment) {
        value += static_cast<double>(SpinLayer::weightOf(segment, spinNumber)) * SpinLayer::prizeOf(segment);
    }
    return value / SpinLayer::kWeightTotal;
}

// The cost goes by the spins already made, the value by the number of the next one, hence the + 1.
// Breaking even is not enough to spin.
bool EconomySimulator::spinIsWorthIt(int spinsToday) {
    return spinValue(spinsToday + 1) > SpinLayer::spinCost(spinsToday);
}

EconomySimulator::Game EconomySimulator::play(int bot, const EconomyPolicy& policy, int game) const {
    Game out;
    Purse purse;
    // The wheel's luck and the days away belong to the game, so every bot and policy of game i meets the
    // same draws.
    Rand48 wheel = Rand48::withState(BalanceLab::replayState(lab_.seed(), 0, game, 0));
    // A stream of its own, because a policy that buys more spins draws more from `wheel`, and on a
    // shared stream that would move the days away.
    Rand48 away = Rand48::withState(BalanceLab::replayState(lab_.seed(), 0, game, 1));
    int dayOfRun = 0;
    int played = 0;
    auto startDayIfDue = [&] {
        // Counts goes, replays included: with 5 levels a day, the goes counted 0, 5 and 10 each
        // start a day.
        if (played++ % levelsPerDay_ != 0) {
            return;
        }
        // A day away just before this one starts the run again.
        const bool cameBackAfterAbsence = dayOfRun > 0 && missedDays_ > 0 && away.unit() < missedDays_;
        dayOfRun = cameBackAfterAbsence ? 1 : dayOfRun + 1;
        const int bonus = DailyBonusLayer::coinsOfDay(dayOfRun);
        purse.balance += bonus;
        out.dailyBonus += bonus;
        // The day's first spin is tried under every policy; further ones need paid spins in the
        // policy and a prize worth the cost.
        for (int spins = 0; spins == 0 || (policy.paidSpins && spinIsWorthIt(spins)); ++spins) {
            const int cost = SpinLayer::spinCost(spins);
            if (!purse.charge(cost)) {
                break;
            }
            out.spinCoins += cost;
            const int prize = SpinLayer::prizeOf(
                SpinLayer::segmentForDraw(spins + 1, wheel.random(0, SpinLayer::kWeightTotal)));
            // Paid in before the next charge, so one spin's prize can pay for the next.
            purse.balance += prize;
            out.wheel += prize;
        }
    };

    long long total = targets_.startScore(results_.firstLevel());
    const Bot& player = *lab_.bots()[bot];
    const ToolPlayer tools(player, policy.toolsShortBy);
    // Lives as long as the game, not the level, so every go hands the tools the uses made so far.
    ToolUses uses;
    // The `attempt`-th go (0 the first) at `level`, whose line scores `score` and pays `coins` in praise
    // (`line` itself when it is at hand): the praise is paid, and the tools are used when the policy buys
    // them and the line falls short by less than its margin. Returns the level score, with `coins` set to the
    // level's coins.
    auto goAt = [&](int level, int attempt, int score, int& coins, const PlayedLine* line) {
        // What this level alone must score; it holds only while `total` still leaves the level
        // out, so `total` may grow only after the last replay.
        const long long needed = targets_.target(level) - total;
        // With a margin of 1000 and 3000 needed, a score of 2500 brings in the tools; 2000 is
        // short by the full margin and does not, and 3000 needs none.
        if (policy.toolsShortBy == 0 || needed - score <= 0 || needed - score >= policy.toolsShortBy) {
            purse.balance += coins;
            out.praise += coins;
            return score;
        }
        const BoardGrid start = BalanceLab::boardFor(lab_.seed(), level, game);
        // The first go has only its score stored, so its line is played again without random ties.
        // The purse is handed over with the line's own coins not yet paid in.
        const ToolLevel withTools = tools.play(start, line ? *line : player.play(start), needed,
                                               purse.balance, uses, lab_.payerFor(level, game, attempt));
        out.praise += withTools.praisePaid - withTools.praiseTakenBack;
        out.toolCoins += withTools.spent;
        out.bombs += withTools.used.bombs;
        out.colourChanges += withTools.used.colourChanges;
        out.undos += withTools.used.undos;
        // Passed back so that a later replay takes back what this go paid, not the coins of the
        // line without tools.
        coins = withTools.levelCoins;
        return withTools.score();
    };

    for (int level = results_.firstLevel(); level <= results_.lastLevel(); ++level) {
        int coins = results_.coins(bot, level, game);
        // Comes before the go, so the day's bonus and prizes can already pay for tools on it.
        startDayIfDue();
        int score = goAt(level, 0, results_.score(bot, level, game), coins, nullptr);
        bool onward = total + score >= targets_.target(level);
        for (int replay = 1; !onward && replay <= policy.mostReplays; ++replay) {
            // The margin is tested first, since charge() takes the money as soon as it succeeds. A
            // refusal here still leaves the skip below to try.
            if (targets_.target(level) - (total + score) >= policy.replayShortBy ||
                !purse.charge(LoseLayer::kReplayPrice)) {
                break;
            }
            out.replayCoins += LoseLayer::kReplayPrice;
            ++out.replays;
            // Only what the purse could give back leaves the praise: with 30 coins left of 50
            // owed, praise drops by 30.
            out.praise -= purse.takeBack(coins);
            const BoardGrid start = BalanceLab::boardFor(lab_.seed(), level, game);
            // The replay's number is part of the seed, so each replay breaks ties from its own
            // state and the same replay meets the same one under every policy.
            Rand48 ties = Rand48::withState(BalanceLab::replayState(lab_.seed(), level, game, replay));
            const PlayedLine line = player.play(start, &ties);
            coins = BalanceLab::praiseCoins(start, line, lab_.payerFor(level, game, replay));
            // Follows the taking back, so a bonus that falls due here is not used to repay the old
            // go's coins.
            startDayIfDue();
            score = goAt(level, replay, line.score(), coins, &line);
            onward = total + score >= targets_.target(level);
        }
        // The last go counts, even when an earlier one scored more.
        total += score;
        if (!onward) {
            if (!policy.skip || !purse.charge(LoseLayer::kSkipPrice)) {
                // The game ends here and the level gets no entry in balanceAfter, though its coins
                // stay in the purse and so in finalBalance.
                break;
            }
            out.skipCoins += LoseLayer::kSkipPrice;
            ++out.skips;
        }
        out.balanceAfter.push_back(purse.balance);
    }
    out.finalBalance = purse.balance;
    return out;
}

// In the order of the run's bots, each bot's policies in their order.
std::vector<EconomyLine> EconomySimulator::run(const std::vector<EconomyPolicy>& policies,
                                               int threads) const {
    struct Task {
        int bot;
        int policy;
        int game;
    };
    std::vector<Task> tasks;
    // The slowest bot is last as a rule: its games go out first.
    for (int bot = results_.bots() - 1; bot >= 0; --bot) {
        for (int policy = 0; policy < static_cast<int>(policies.size()); ++policy) {
            for (int game = 0; game < results_.boards(bot); ++game) {
                tasks.push_back({bot, policy, game});
            }
        }
    }
    // Sized before the threads start, so each task writes its own slot without a lock and nothing
    // moves meanwhile.
    std::vector<Game> games(tasks.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t task = next++; task < tasks.size(); task = next++) {
            games[task] = play(tasks[task].bot, policies[tasks[task].policy], tasks[task].game);
        }
    };
    std::vector<std::thread> pool;
    // The calling thread works too, so 4 threads start 3 more, and 0 or 1 start none.
    for (int i = 1; i < std::max(1, threads); ++i) {
        pool.emplace_back(work);
    }
    work();
    // The results may be read only after the joins; the threads also hold references to locals of
    // this call.
    for (std::thread& thread : pool) {
        thread.join();
    }

    std::vector<EconomyLine> lines(static_cast<std::size_t>(results_.bots()) * policies.size());
    const int levels = results_.lastLevel() - results_.firstLevel() + 1;
    std::size_t task = 0;
    // Must run through bots, policies and games just as the tasks were made, because `task` simply
    // counts on through `games`.
    for (int bot = results_.bots() - 1; bot >= 0; --bot) {
        for (std::size_t policyIndex = 0; policyIndex < policies.size(); ++policyIndex) {
            const EconomyPolicy& policy = policies[policyIndex];
            EconomyLine& line = lines[bot * policies.size() + policyIndex];
            line.bot = results_.botTitles()[bot];
            line.policy = policy.text;
            line.games = results_.boards(bot);
            std::vector<std::vector<double>> balances(levels);
            std::vector<double> played, praise, bonus, wheel, replayCoins, skipCoins, spinCoins, toolCoins,
                replays, skips, bombs, colourChanges, undos, finals;
            for (int game = 0; game < line.games; ++game, ++task) {
                const Game& one = games[task];
                // A game that ended early adds nothing to later levels, so those balances are
                // means over the survivors, while the totals below cover every game.
                for (std::size_t level = 0; level < one.balanceAfter.size(); ++level) {
                    balances[level].push_back(static_cast<double>(one.balanceAfter[level]));
                }
                played.push_back(static_cast<double>(one.balanceAfter.size()));
                praise.push_back(static_cast<double>(one.praise));
                bonus.push_back(static_cast<double>(one.dailyBonus));
                wheel.push_back(static_cast<double>(one.wheel));
                replayCoins.push_back(static_cast<double>(one.replayCoins));
                skipCoins.push_back(static_cast<double>(one.skipCoins));
                spinCoins.push_back(static_cast<double>(one.spinCoins));
                toolCoins.push_back(static_cast<double>(one.toolCoins));
                bombs.push_back(one.bombs);
                colourChanges.push_back(one.colourChanges);
                undos.push_back(one.undos);
                replays.push_back(one.replays);
                skips.push_back(one.skips);
                finals.push_back(static_cast<double>(one.finalBalance));
            }
            for (const std::vector<double>& atLevel : balances) {
                const EconomyLine::Mean mean = meanOf(atLevel);
                line.alive.push_back(static_cast<int>(atLevel.size()));
                line.balance.push_back(mean.value);
                line.balanceError.push_back(mean.error);
            }
            line.levels = meanOf(played);
            line.praise = meanOf(praise);
            line.dailyBonus = meanOf(bonus);
            line.wheel = meanOf(wheel);
            line.replayCoins = meanOf(replayCoins);
            line.skipCoins = meanOf(skipCoins);
            line.spinCoins = meanOf(spinCoins);
            line.toolCoins = meanOf(toolCoins);
            line.bombs = meanOf(bombs);
            line.colourChanges = meanOf(colourChanges);
            line.undos = meanOf(undos);
            line.replays = meanOf(replays);
            line.skips = meanOf(skips);
            line.finalBalance = meanOf(finals);
        }
    }
    return lines;
}

}  // namespace balance
