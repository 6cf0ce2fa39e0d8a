#pragma once

#include <string>
#include <vector>

#include "TargetCurve.h"

namespace balance {

// A bot's figures on one level, each with its standard error.
struct LevelFigures {
    // Mean and standard deviation of the level score (points plus end bonus); the mean's standard error.
    double mean = 0;
    double spread = 0;
    double meanError = 0;
    // Share of boards whose level score reaches the target from the previous target.
    double passRate = 0;
    double passError = 0;
    // Share of games, started at the first level of the run, still alive after this level with the
    // score carried over from level to level.
    double alive = 0;
    double aliveError = 0;
    // Mean praise coins a board.
    double coins = 0;
    double coinsError = 0;
};

// The level scores and praise coins every bot made on every board of every level of a run, and the
// figures drawn from them. Board i of each level belongs to game i of the chained simulation. Each bot
// may play its own number of boards a level (more for the cheap ones).
class LabResults {
public:
    LabResults(std::vector<std::string> botTitles, std::vector<int> boards, int firstLevel, int lastLevel);

    // The standard error of a share `p` measured on `n` boards; when none or all of them passed, the
    // binomial formula says 0, so half the rule-of-three bound (3/n at 95 %) stands in for it.
    static double shareError(double p, int n);

    const std::vector<std::string>& botTitles() const { return botTitles_; }
    int bots() const { return static_cast<int>(botTitles_.size()); }
    int firstLevel() const { return firstLevel_; }
    int lastLevel() const { return lastLevel_; }
    int boards(int bot) const { return boards_[bot]; }

    // Mean processor time one board took a bot on one thread, in seconds.
    double secondsPerBoard(int bot) const { return secondsPerBoard_[bot]; }
    void setSecondsPerBoard(int bot, double seconds) { secondsPerBoard_[bot] = seconds; }

    int& score(int bot, int level, int board) { return scores_[slot(bot, level, board)]; }
    int score(int bot, int level, int board) const { return scores_[slot(bot, level, board)]; }
    int& coins(int bot, int level, int board) { return coins_[slot(bot, level, board)]; }
    int coins(int bot, int level, int board) const { return coins_[slot(bot, level, board)]; }
    // The level scores of one bot on one level, board by board.
    std::vector<int> scores(int bot, int level) const;
    LevelFigures figures(int bot, int level, const TargetCurve& targets = TargetCurve()) const;
    // Every level's share of games alive after it, from the first level of the run on.
    std::vector<double> aliveByLevel(int bot, const TargetCurve& targets = TargetCurve()) const;
    // The largest increment that `passRate` of the bot's boards on `level` reach: what the level may
    // ask for that share of such players to pass it from the previous target.
    int incrementFor(int bot, int level, double passRate) const;
    // Its standard error: half the spread of the scores one binomial standard deviation of ranks either
    // side of it.
    double incrementError(int bot, int level, double passRate) const;

private:
    std::size_t slot(int bot, int level, int board) const {
        return offsets_[bot] + static_cast<std::size_t>(level - firstLevel_) * boards_[bot] + board;
    }

    std::vector<std::string> botTitles_;
    std::vector<int> boards_;
    std::vector<std::size_t> offsets_;
    int firstLevel_;
    int lastLevel_;
    std::vector<int> scores_;
    std::vector<int> coins_;
    std::vector<double> secondsPerBoard_;
};

}  // namespace balance
