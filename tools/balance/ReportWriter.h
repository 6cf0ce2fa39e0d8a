#pragma once

#include <string>
#include <utility>
#include <vector>

#include "EconomyPolicy.h"
#include "EconomySimulator.h"
#include "LabResults.h"
#include "TargetCurve.h"

namespace balance {

// The run's tables: a plain-text one for the terminal and the Markdown report for a designer.
class ReportWriter {
public:
    // What the report says about how the figures were made.
    struct RunNote {
        std::string commandLine;
        // One sentence a bot, in the order of the results' bots.
        std::vector<std::string> botDescriptions;
        long seed = 0;
        double seconds = 0;
        int threads = 0;
        int levelsPerDay = 0;
        // The share of days the simulated players stay away, and of praises they let show.
        double missedDays = 0;
        double praiseShown = 1;
    };

    // Everything the Markdown report shows.
    struct Report {
        const LabResults* results = nullptr;
        RunNote note;
        // The picture files next to the report, each with its caption, by section.
        std::vector<std::pair<std::string, std::string>> ladderPlots, distributionPlots, whatIfPlots,
            economyPlots;
        // A proposed curve (when one was given) and the suggested one (when asked for: the bot's index
        // and pass rate, and where the curve was written).
        const TargetCurve* proposed = nullptr;
        const TargetCurve* suggested = nullptr;
        int suggestedBot = -1;
        double suggestedRate = 0;
        std::string suggestedFile;
        std::vector<double> passRates;
        std::vector<EconomyPolicy> policies;
        std::vector<EconomyLine> economy;
        std::string levelsFile;
        // Markdown of the designer's own, shown after the headline.
        std::string notes;
    };

    static std::string textTable(const LabResults& results);
    static std::string markdown(const Report& report);
    // Every figure of every level as comma-separated values, one line a bot and level.
    static std::string levelsCsv(const LabResults& results, const std::vector<double>& passRates);
    // The levels the report's tables show: the first ten, every tenth, both sides of every change of the
    // target's slope and of the colour rule's end, and the last.
    static std::vector<int> shownLevels(int firstLevel, int lastLevel);
    // Where the game's targets change slope, and the colour rule's last level plus one.
    static const std::vector<int>& cliffLevels();
};

}  // namespace balance
