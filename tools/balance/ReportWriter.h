#pragma once

#include <string>
#include <vector>

#include "LabResults.h"

namespace balance {

// The run's table: a plain-text one for the terminal and the Markdown report with its plots.
class ReportWriter {
public:
    // What the report says about how the figures were made.
    struct RunNote {
        std::string commandLine;
        // One sentence a bot, in the order of the results' bots.
        std::vector<std::string> botDescriptions;
        long seed = 0;
        int beamWidth = 0;
        double seconds = 0;
        int threads = 0;
    };

    static std::string textTable(const LabResults& results);
    // The Markdown report; `plots` are the file names of the plots next to it, each with its caption.
    static std::string markdown(const LabResults& results, const RunNote& note,
                                const std::vector<std::pair<std::string, std::string>>& plots);
};

}  // namespace balance
