#pragma once

#include <string>
#include <vector>

#include "LabResults.h"
#include "ReportWriter.h"
#include "TargetCurve.h"

namespace balance {

// Writes a run's report into a folder: balance.md, the PNG charts it shows (the skill ladder, score
// distributions, target what-ifs, the economy), every level's figures as CSV and, when asked for, the
// suggested target curve in the form --targets reads.
class ReportCompiler {
public:
    // The curve whose increments `rate` of `bot`'s boards reach level by level, each rounded down to a
    // hundred, from the game's score at the run's first level.
    static TargetCurve suggestedCurve(const LabResults& results, int bot, double rate);

    // False, with the reason logged, when the folder or a file cannot be written. `report`'s plots and
    // file names are filled in here.
    static bool write(const std::string& folder, ReportWriter::Report report,
                      const std::vector<int>& histogramLevels);
};

}  // namespace balance
