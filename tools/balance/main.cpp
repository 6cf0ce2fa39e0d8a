// The level-balance lab: plays boards of the game's levels with bots and reports how each fares.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BalanceLab.h"
#include "BeamBot.h"
#include "EconomySimulator.h"
#include "GreedyBot.h"
#include "LabOptions.h"
#include "LookAheadBot.h"
#include "ReportCompiler.h"
#include "ReportWriter.h"
#include "ThumbBot.h"

// Turns the command line into one run: options are parsed and the notes and targets files read
// first, so bad input ends with exit code 2 before a board is played. The chosen bots then go into
// a BalanceLab, whose results feed the text table on stdout, the coin simulation and the written
// report. Progress and errors go to stderr, which keeps stdout to the table or the help text. Exit
// code 1 means the report could not be written.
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
    std::string notes;
    if (!options.notesFile.empty()) {
        std::ifstream in(options.notesFile, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Tests the file stream and not `text`: inserting an empty file sets the fail state on
        // `text` only, so an empty notes file still passes as empty notes.
        if (!in) {
            std::fprintf(stderr, "balance: cannot read the notes file %s\n", options.notesFile.c_str());
            return 2;
        }
        notes = text.str();
    }
    TargetCurve proposed;
    if (!options.targetsFile.empty() && !TargetCurve::read(options.targetsFile, proposed, error)) {
        std::fprintf(stderr, "balance: %s\n", error.c_str());
        return 2;
    }

    // `bots`, `boards` and `options.bots` share one index, so each pass of the loop must add
    // exactly one entry to both lists.
    std::vector<std::unique_ptr<Bot>> bots;
    std::vector<int> boards;
    int suggestedBot = -1;
    for (std::size_t i = 0; i < options.bots.size(); ++i) {
        const BotSpec& spec = options.bots[i];
        if (spec.name == "greedy") {
            bots.push_back(std::make_unique<GreedyBot>());
        } else if (spec.name == "thumb") {
            bots.push_back(std::make_unique<ThumbBot>());
        } else if (spec.name == "ahead") {
            bots.push_back(std::make_unique<LookAheadBot>());
        } else {
            // Takes every name not matched above. A width of 0 falls back to the general beam
            // width, while a spec with width 12 keeps 12.
            bots.push_back(std::make_unique<BeamBot>(spec.width > 0 ? spec.width : options.beamWidth));
        }
        boards.push_back(options.boardsOf(i));
        // The first match wins when the same spec is listed twice; -1 stays if none matches, and
        // the report then gets no suggested curve.
        if (spec.text == options.suggestBot && suggestedBot < 0) {
            suggestedBot = static_cast<int>(i);
        }
    }
    // hardware_concurrency may return 0 when the count is unknown; the max turns that into 1
    // thread.
    const int threads = options.threads > 0
                            ? options.threads
                            : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::fprintf(stderr, "balance: levels %d-%d, seed %ld, %d threads\n", options.firstLevel,
                 options.lastLevel, options.seed, threads);

    // Collected before the bots are moved into the lab, since `bots` is empty afterwards.
    std::vector<std::string> descriptions;
    for (const auto& bot : bots) {
        descriptions.push_back(bot->description());
    }
    const auto started = std::chrono::steady_clock::now();
    BalanceLab lab(std::move(bots), boards, options.firstLevel, options.lastLevel, options.seed,
                   options.praiseShown);
    LabResults results = lab.run(threads, [](long long done, long long total) {
        std::fprintf(stderr, "balance: %lld of %lld boards played\n", done, total);
    });
    std::fputs(ReportWriter::textTable(results).c_str(), stdout);
    // Without a report directory the run ends here, and the coin simulation is never started.
    if (options.reportDir.empty()) {
        return 0;
    }

    const TargetCurve game;
    std::fprintf(stderr, "balance: simulating the coins of %zu policies\n", options.policies.size());
    std::vector<EconomyLine> economy =
        EconomySimulator(lab, results, game, options.levelsPerDay, options.missedDays)
            .run(options.policies, threads);
    // Covers the boards and the coin simulation, but not the writing of the report.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::string commandLine = "balance";
    for (const std::string& argument : arguments) {
        commandLine += " " + argument;
    }
    ReportWriter::Report report;
    // The report keeps the address of `results`, as it does for the curves below, so these locals
    // must outlive the write call.
    report.results = &results;
    report.note =
        ReportWriter::RunNote{commandLine, descriptions,         options.seed,       seconds,
                              threads,     options.levelsPerDay, options.missedDays, options.praiseShown};
    report.proposed = options.targetsFile.empty() ? nullptr : &proposed;
    // Declared outside the `if` below so that the pointer stored there is still valid when the
    // report is written.
    const TargetCurve suggested =
        suggestedBot >= 0 ? ReportCompiler::suggestedCurve(results, suggestedBot, options.suggestRate)
                          : TargetCurve();
    if (suggestedBot >= 0) {
        report.suggested = &suggested;
        report.suggestedBot = suggestedBot;
        report.suggestedRate = options.suggestRate;
    }
    report.notes = notes;
    report.passRates = options.passRates;
    report.policies = options.policies;
    report.economy = std::move(economy);
    if (!ReportCompiler::write(options.reportDir, report, options.histogramLevels)) {
        return 1;
    }
    std::fprintf(stderr, "balance: report written to %s/balance.md\n", options.reportDir.c_str());
    return 0;
}
