#pragma once

#include <string>
#include <vector>

#include "EconomyPolicy.h"

namespace balance {

// One bot of the command line: "greedy", "thumb", "beam" (of --beam-width) or "beam:W", each optionally
// with "@N" for its own number of boards a level.
struct BotSpec {
    std::string text;
    std::string name;
    int width = 0;
    // 0: the run's --boards.
    int boards = 0;
};

// The lab's command line.
struct LabOptions {
    int firstLevel = 1;
    int lastLevel = 20;
    int boards = 100;
    std::vector<BotSpec> bots;
    int beamWidth = 100;
    long seed = 1;
    // 0: every core.
    int threads = 0;
    // Where to write the Markdown report and its plots; none when empty.
    std::string reportDir;
    // Levels whose score distributions are plotted (those outside the run are left out).
    std::vector<int> histogramLevels = {1, 5, 10, 20};
    // A designer's reading of the run, in Markdown, put into the report after its headline; none when
    // empty.
    std::string notesFile;
    // A proposed target curve to try beside the game's; none when empty.
    std::string targetsFile;
    // Pass rates (0-1) whose increments are tabled for every bot and level.
    std::vector<double> passRates = {0.9, 0.5};
    // The bot (as written in --bots) and pass rate the suggested target curve is made for; none when empty.
    std::string suggestBot;
    double suggestRate = 0.5;
    // The coin economy: levels a player plays a day (replays count), and the policies to simulate.
    int levelsPerDay = 5;
    // The share of days (0-1) a simulated player stays away, breaking the daily bonus's run.
    double missedDays = 0;
    // The share of praises (0-1) a player lets show and is paid for; the others are cut short by a
    // quicker tap.
    double praiseShown = 1;
    std::vector<EconomyPolicy> policies;
    bool help = false;

    LabOptions();
    // Reads the arguments after the program name; false with `error` set when one is wrong.
    static bool parse(const std::vector<std::string>& arguments, LabOptions& options, std::string& error);
    static std::string usage();
    // The boards a level of bot `index`.
    int boardsOf(std::size_t index) const { return bots[index].boards > 0 ? bots[index].boards : boards; }
};

}  // namespace balance
