#pragma once

#include <string>
#include <vector>

namespace balance {

// A bot's figures on one level.
struct LevelFigures {
    // Mean and standard deviation of the level score (points plus end bonus).
    double mean = 0;
    double spread = 0;
    // Share of boards whose level score reaches the target from the previous target.
    double passRate = 0;
    // Share of games, started at the first level of the run, still alive after this level with the
    // score carried over from level to level.
    double alive = 0;
};

// The level scores every bot made on every board of every level of a run, and the figures drawn from
// them. Board i of each level belongs to game i of the chained simulation.
class LabResults {
public:
    LabResults(std::vector<std::string> botTitles, int firstLevel, int lastLevel, int boards);

    // The game's target of `level`, and the score a level starts from: the previous level's target
    // (nothing for level 1).
    static int target(int level);
    static int startScore(int level);
    // What a level asks on its own: its target less the previous one.
    static int increment(int level) { return target(level) - startScore(level); }

    const std::vector<std::string>& botTitles() const { return botTitles_; }
    int bots() const { return static_cast<int>(botTitles_.size()); }
    int firstLevel() const { return firstLevel_; }
    int lastLevel() const { return lastLevel_; }
    int boards() const { return boards_; }

    // Mean processor time one board took a bot on one thread, in seconds.
    double secondsPerBoard(int bot) const { return secondsPerBoard_[bot]; }
    void setSecondsPerBoard(int bot, double seconds) { secondsPerBoard_[bot] = seconds; }

    int& score(int bot, int level, int board) { return scores_[slot(bot, level, board)]; }
    int score(int bot, int level, int board) const { return scores_[slot(bot, level, board)]; }
    // The level scores of one bot on one level, board by board.
    std::vector<int> scores(int bot, int level) const;
    LevelFigures figures(int bot, int level) const;

private:
    std::size_t slot(int bot, int level, int board) const {
        return (static_cast<std::size_t>(bot) * (lastLevel_ - firstLevel_ + 1) + (level - firstLevel_)) *
                   boards_ +
               board;
    }

    std::vector<std::string> botTitles_;
    int firstLevel_;
    int lastLevel_;
    int boards_;
    std::vector<int> scores_;
    std::vector<double> secondsPerBoard_;
};

}  // namespace balance
