// The level-balance lab: plays boards of the game's levels with bots and reports how each fares.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BalanceLab.h"
#include "BeamBot.h"
#include "GreedyBot.h"
#include "LabOptions.h"
#include "ReportCompiler.h"
#include "ReportWriter.h"
#include "ThumbBot.h"

// Runs the lab from options to report. The exit code is 2 for bad options, 1 when the report
// cannot be written and 0 otherwise, help included. Progress and errors go to stderr and the table
// to stdout, so redirecting stdout captures the table alone.
int main(int argc, char** argv) {
    using namespace balance;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    LabOptions options;
    std::string error;
    if (!LabOptions::parse(arguments, options, error)) {
        std::fprintf(stderr, "balance: %s\n%s", error.c_str(), LabOptions::usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(LabOptions::usage().c_str(), stdout);
        return 0;
    }

    std::vector<std::unique_ptr<Bot>> bots;
    for (const std::string& name : options.bots) {
        if (name == "greedy") {
            bots.push_back(std::make_unique<GreedyBot>());
        } else if (name == "thumb") {
            bots.push_back(std::make_unique<ThumbBot>());
        } else {
            // Every name other than the two above makes a beam bot, so a new kind of bot needs its
            // own branch before this one.
            bots.push_back(std::make_unique<BeamBot>(options.beamWidth));
        }
    }
    // hardware_concurrency may return 0 when the count is unknown; the maximum with 1 still leaves
    // one thread to work with.
    const int threads = options.threads > 0
                            ? options.threads
                            : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::fprintf(stderr, "balance: levels %d-%d, %d boards a level, seed %ld, %d threads\n",
                 options.firstLevel, options.lastLevel, options.boards, options.seed, threads);

    // The descriptions must be copied before the lab is built, because the bots are moved into it
    // and this vector no longer holds them afterwards.
    std::vector<std::string> descriptions;
    for (const auto& bot : bots) {
        descriptions.push_back(bot->description());
    }
    const auto started = std::chrono::steady_clock::now();
    BalanceLab lab(std::move(bots), options.firstLevel, options.lastLevel, options.boards, options.seed);
    LabResults results = lab.run(threads, [](long long done, long long total) {
        std::fprintf(stderr, "balance: %lld of %lld boards played\n", done, total);
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The table is printed before the report is tried, so the figures of a long run are still
    // shown when writing the report fails.
    std::fputs(ReportWriter::textTable(results).c_str(), stdout);

    if (!options.reportDir.empty()) {
        std::string commandLine = "balance";
        for (const std::string& argument : arguments) {
            // Arguments are joined by single spaces without quotes, so one that contains a space
            // looks like two in the report.
            commandLine += " " + argument;
        }
        ReportWriter::RunNote note{commandLine,       descriptions, options.seed,
                                   options.beamWidth, seconds,      threads};
        if (!ReportCompiler::write(options.reportDir, results, note, options.histogramLevels)) {
            return 1;
        }
        std::fprintf(stderr, "balance: report written to %s/balance.md\n", options.reportDir.c_str());
    }
    return 0;
}
