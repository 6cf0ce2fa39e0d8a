/*
 * Keeps the scores in one flat vector, ordered by bot, then level, then board, and works out the
 * figures from it on demand. A caller fills the slots through the writable score before asking for
 * figures; unfilled ones count as 0.
 */
#include "LabResults.h"

#include <cmath>

#include "state/VariableBank.h"

namespace balance {

LabResults::LabResults(std::vector<std::string> botTitles, int firstLevel, int lastLevel, int boards)
    : botTitles_(std::move(botTitles)),
      firstLevel_(firstLevel),
      lastLevel_(lastLevel),
      boards_(boards),
      scores_(static_cast<std::size_t>(botTitles_.size()) * (lastLevel - firstLevel + 1) * boards, 0),
      secondsPerBoard_(botTitles_.size(), 0) {}

int LabResults::target(int level) {
    return VariableBank::targetScoreForLevel(level);
}

int LabResults::startScore(int level) {
    return level <= 1 ? 0 : target(level - 1);
}

std::vector<int> LabResults::scores(int bot, int level) const {
    std::vector<int> out;
    for (int board = 0; board < boards_; ++board) {
        out.push_back(score(bot, level, board));
    }
    return out;
}

LevelFigures LabResults::figures(int bot, int level) const {
    LevelFigures figures;
    // Without boards the figures stay zero, which avoids dividing by zero below.
    if (boards_ == 0) {
        return figures;
    }
    double sum = 0;
    int passed = 0;
    for (int board = 0; board < boards_; ++board) {
        const int value = score(bot, level, board);
        sum += value;
        passed += value >= increment(level) ? 1 : 0;
    }
    figures.mean = sum / boards_;
    double squares = 0;
    for (int board = 0; board < boards_; ++board) {
        const double off = score(bot, level, board) - figures.mean;
        squares += off * off;
    }
    // The sample deviation, dividing by one less than the boards: scores 100 and 200 give 70.7. A
    // single board has no spread.
    figures.spread = boards_ > 1 ? std::sqrt(squares / (boards_ - 1)) : 0;
    figures.passRate = static_cast<double>(passed) / boards_;

    int alive = 0;
    for (int game = 0; game < boards_; ++game) {
        // A run that starts later is credited with the previous level's target.
        long long total = startScore(firstLevel_);
        bool living = true;
        for (int played = firstLevel_; played <= level && living; ++played) {
            total += score(bot, played, game);
            // Once below a target a game stays out, however high its later scores.
            living = total >= target(played);
        }
        alive += living ? 1 : 0;
    }
    figures.alive = static_cast<double>(alive) / boards_;
    return figures;
}

}  // namespace balance
