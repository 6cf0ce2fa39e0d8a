/*
 * Turns a finished run into a report folder: two plots of shares by level, a score distribution
 * for each chosen level, and the Markdown page that shows them. The plots are painted first, and
 * each success adds a file name and caption to a list that ReportWriter::markdown turns into image
 * links, so the page never links a plot that failed. The first failure ends the work with false
 * and leaves the files already written in place.
 */
#include "ReportCompiler.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "ChartPainter.h"

namespace balance {

namespace {

ChartPainter::Series seriesOf(const std::string& name, const std::vector<int>& scores) {
    return ChartPainter::Series{name, std::vector<double>(scores.begin(), scores.end())};
}

}  // namespace

bool ReportCompiler::write(const std::string& folder, const LabResults& results,
                           const ReportWriter::RunNote& note, const std::vector<int>& histogramLevels) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The error code is tested, not the return value, because create_directories also returns
    // false when the folder already exists.
    if (error) {
        std::fprintf(stderr, "balance: cannot make the folder %s: %s\n", folder.c_str(),
                     error.message().c_str());
        return false;
    }
    ChartPainter painter;
    if (!painter.ready()) {
        return false;
    }
    const std::filesystem::path base(folder);
    std::vector<std::pair<std::string, std::string>> plots;

    std::vector<ChartPainter::Series> passRates;
    std::vector<ChartPainter::Series> alive;
    for (int bot = 0; bot < results.bots(); ++bot) {
        passRates.push_back({results.botTitles()[bot], {}});
        alive.push_back({results.botTitles()[bot], {}});
        // Values are stored by position, not by level: index i belongs to level firstLevel + i. In
        // a run of levels 3 to 5, index 2 is level 5, which is why the painter is also given
        // firstLevel.
        for (int level = results.firstLevel(); level <= results.lastLevel(); ++level) {
            const LevelFigures figures = results.figures(bot, level);
            passRates.back().values.push_back(figures.passRate);
            alive.back().values.push_back(figures.alive);
        }
    }
    const std::string passFile = "balance-pass-rate.png";
    const std::string aliveFile = "balance-alive.png";
    if (!painter.shareByLevel((base / passFile).string(),
                              "Pass rate by level, starting at the previous target", "share of boards",
                              results.firstLevel(), passRates) ||
        !painter.shareByLevel((base / aliveFile).string(),
                              "Games still alive after each level, score carried over", "share of games",
                              results.firstLevel(), alive)) {
        return false;
    }
    // The list holds bare file names without the folder, since balance.md lies beside the plots
    // and its links are relative.
    plots.push_back({passFile, "Pass rate by level and bot"});
    plots.push_back({aliveFile, "Share of games alive after each level, by bot"});

    for (int level : histogramLevels) {
        // A chosen level outside the run is passed over and does not fail the report.
        if (level < results.firstLevel() || level > results.lastLevel()) {
            continue;
        }
        std::vector<ChartPainter::Series> scores;
        for (int bot = 0; bot < results.bots(); ++bot) {
            scores.push_back(seriesOf(results.botTitles()[bot], results.scores(bot, level)));
        }
        char file[64];
        // Two digits keep the files in level order in a listing: level 7 gives
        // balance-scores-level-07.png.
        std::snprintf(file, sizeof file, "balance-scores-level-%02d.png", level);
        const std::string title = "Level " + std::to_string(level) + ": level scores of " +
                                  std::to_string(results.boards()) + " boards";
        if (!painter.distribution((base / file).string(), title, scores, LabResults::increment(level),
                                  "increment " + std::to_string(LabResults::increment(level)))) {
            return false;
        }
        plots.push_back({file, "Score distribution on level " + std::to_string(level)});
    }

    const std::string path = (base / "balance.md").string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << ReportWriter::markdown(results, note, plots);
    // Closing before the test flushes the last buffered text, so a write that fails only then
    // still shows in the stream's state. A failed open is caught by the same test.
    out.close();
    if (!out) {
        std::fprintf(stderr, "balance: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace balance
