#pragma once

#include <string>
#include <vector>

#include "LabResults.h"
#include "ReportWriter.h"

namespace balance {

// Writes a run's report into a folder: balance.md with the table, and the PNG plots it shows (pass rate
// and share alive by level, one score distribution for each chosen level).
class ReportCompiler {
public:
    // False, with the reason logged, when the folder or a file cannot be written.
    static bool write(const std::string& folder, const LabResults& results, const ReportWriter::RunNote& note,
                      const std::vector<int>& histogramLevels);
};

}  // namespace balance
