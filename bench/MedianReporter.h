#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// The console's report, which also keeps one figure of every repetition of every benchmark (a
// counter, or the real time of an iteration when no counter is named), so that a ratio printed at the
// end comes from medians, never from whichever repetition ran last.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    explicit MedianReporter(std::string counter = "") : counter_(std::move(counter)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) {
                continue;
            }
            if (counter_.empty()) {
                figures_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
            } else if (auto found = run.counters.find(counter_); found != run.counters.end()) {
                figures_[run.run_name.function_name].push_back(found->second.value);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median figure of the benchmark `name` (as registered, for example "BM_MenuFrame/idle");
    // 0 when it did not run.
    double median(const std::string& name) const {
        auto found = figures_.find(name);
        if (found == figures_.end() || found->second.empty()) {
            return 0;
        }
        std::vector<double> values = found->second;
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

private:
    std::string counter_;
    std::map<std::string, std::vector<double>> figures_;
};
