/*
 * Keeps each bot's score and coins for every level and board in two flat arrays and derives the
 * statistics from them. Board i of all levels forms game i: aliveByLevel() follows it with the
 * score carried over, while pass rates and increments judge each level alone.
 */
#include "LabResults.h"

#include <algorithm>
#include <cmath>

namespace balance {

namespace {

// Mean, standard deviation and the mean's standard error of `values`.
void describe(const std::vector<double>& values, double& mean, double& spread, double& error) {
    // {2, 4, 6} gives mean 4, spread sqrt(8 / 2) = 2 and error 2 / sqrt(3), about 1.15. All three
    // are set to 0 before the empty return.
    const double n = static_cast<double>(values.size());
    mean = spread = error = 0;
    if (values.empty()) {
        return;
    }
    for (double value : values) {
        mean += value;
    }
    mean /= n;
    double squares = 0;
    for (double value : values) {
        squares += (value - mean) * (value - mean);
    }
    spread = values.size() > 1 ? std::sqrt(squares / (n - 1)) : 0;
    error = spread / std::sqrt(n);
}

}  // namespace

// The parameters are moved from, so the body reads `boards_`, and secondsPerBoard_ relies on
// botTitles_ being declared before it.
LabResults::LabResults(std::vector<std::string> botTitles, std::vector<int> boards, int firstLevel,
                       int lastLevel)
    : botTitles_(std::move(botTitles)),
      boards_(std::move(boards)),
      firstLevel_(firstLevel),
      lastLevel_(lastLevel),
      secondsPerBoard_(botTitles_.size(), 0) {
    std::size_t total = 0;
    for (int boards : boards_) {
        // With levels 1-20 and 100 and 50 boards, the bots start at 0 and 2000, and 3000 slots are
        // made.
        offsets_.push_back(total);
        total += static_cast<std::size_t>(lastLevel - firstLevel + 1) * boards;
    }
    scores_.assign(total, 0);
    coins_.assign(total, 0);
}

double LabResults::shareError(double p, int n) {
    if (n <= 0) {
        return 0;
    }
    // The formula below would give 0 here, as if the share were certain; 100 boards give 0.015
    // instead.
    if (p <= 0 || p >= 1) {
        return 1.5 / n;
    }
    return std::sqrt(p * (1 - p) / n);
}

std::vector<int> LabResults::scores(int bot, int level) const {
    const auto first = scores_.begin() + static_cast<std::ptrdiff_t>(slot(bot, level, 0));
    return std::vector<int>(first, first + boards_[bot]);
}

LevelFigures LabResults::figures(int bot, int level, const TargetCurve& targets) const {
    LevelFigures figures;
    const int boards = boards_[bot];
    if (boards == 0) {
        return figures;
    }
    std::vector<double> levelScores;
    std::vector<double> levelCoins;
    int passed = 0;
    for (int board = 0; board < boards; ++board) {
        levelScores.push_back(score(bot, level, board));
        levelCoins.push_back(coins(bot, level, board));
        // Measured against the level's own increment, with no points carried over.
        passed += score(bot, level, board) >= targets.increment(level) ? 1 : 0;
    }
    describe(levelScores, figures.mean, figures.spread, figures.meanError);
    double coinSpread = 0;
    describe(levelCoins, figures.coins, coinSpread, figures.coinsError);
    figures.passRate = static_cast<double>(passed) / boards;
    figures.passError = shareError(figures.passRate, boards);
    figures.alive = aliveByLevel(bot, targets)[level - firstLevel_];
    figures.aliveError = shareError(figures.alive, boards);
    return figures;
}

std::vector<double> LabResults::aliveByLevel(int bot, const TargetCurve& targets) const {
    const int boards = boards_[bot];
    std::vector<int> alive(lastLevel_ - firstLevel_ + 1, 0);
    for (int game = 0; game < boards; ++game) {
        long long total = targets.startScore(firstLevel_);
        for (int level = firstLevel_; level <= lastLevel_; ++level) {
            total += score(bot, level, game);
            // One miss ends the game, so the shares never rise from level to level.
            if (total < targets.target(level)) {
                break;
            }
            ++alive[level - firstLevel_];
        }
    }
    std::vector<double> shares;
    for (int count : alive) {
        shares.push_back(boards > 0 ? static_cast<double>(count) / boards : 0);
    }
    return shares;
}

namespace {

// The rank (1 = best) of the score that `passRate` of `boards` boards reach: the k-th best score is
// reached by k boards.
int rankFor(double passRate, int boards) {
    // 0.5 of 5 boards is rank 3. The 1e-9 keeps rounding from adding a rank: 0.07 * 100 comes out
    // just above 7. `boards` must be at least 1 for the clamp.
    return std::clamp(static_cast<int>(std::ceil(passRate * boards - 1e-9)), 1, boards);
}

std::vector<int> bestFirst(std::vector<int> scores) {
    std::sort(scores.begin(), scores.end(), std::greater<int>());
    return scores;
}

}  // namespace

int LabResults::incrementFor(int bot, int level, double passRate) const {
    const std::vector<int> sorted = bestFirst(scores(bot, level));
    // The empty case is settled before rankFor() is called. Scores 50, 40, 30, 20, 10 at 0.5 give
    // 30.
    return sorted.empty() ? 0 : sorted[rankFor(passRate, boards_[bot]) - 1];
}

double LabResults::incrementError(int bot, int level, double passRate) const {
    const std::vector<int> sorted = bestFirst(scores(bot, level));
    const int n = boards_[bot];
    if (n < 2) {
        return 0;
    }
    const int rank = rankFor(passRate, n);
    // The binomial deviation of the number of boards that pass: 100 boards at 0.5 give 5, so the
    // result is half the gap between the scores at ranks 45 and 55.
    const int off = std::max(1, static_cast<int>(std::lround(std::sqrt(n * passRate * (1 - passRate)))));
    const int better = std::max(1, rank - off);
    const int worse = std::min(n, rank + off);
    return 0.5 * (sorted[better - 1] - sorted[worse - 1]);
}

}  // namespace balance
