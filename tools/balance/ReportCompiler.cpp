/*
 * Turns a run's results into charts, a CSV, an optional target list and the Markdown report that
 * ties them together. write() takes the report by value and, as each chart succeeds, adds its file
 * name and caption to that copy. The Markdown comes last because it links to the names gathered on
 * the way. The first failure ends the work with false, and files already written stay in the
 * folder.
 */
#include "ReportCompiler.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "ChartPainter.h"

namespace balance {

namespace {

ChartPainter::Series seriesOf(const std::string& name, const std::vector<int>& scores) {
    return ChartPainter::Series{name, std::vector<double>(scores.begin(), scores.end())};
}

bool writeText(const std::filesystem::path& path, const std::string& text) {
    // Binary mode keeps the line ends the same on every platform, and trunc replaces the file of
    // an earlier run.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes the buffer, so an error that shows only at the flush, such
    // as a full disk, is still caught.
    out.close();
    if (!out) {
        std::fprintf(stderr, "balance: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

// The targets are a running sum of rounded increments, so what rounding drops on one level is not
// made up on the next.
TargetCurve ReportCompiler::suggestedCurve(const LabResults& results, int bot, double rate) {
    std::map<int, long long> points;
    long long target = TargetCurve().startScore(results.firstLevel());
    for (int level = results.firstLevel(); level <= results.lastLevel(); ++level) {
        // Integer division drops the last two digits: 1987 / 100 * 100 = 1900, and 80 becomes 0.
        // The max() with 0 keeps a target from falling below the one before it.
        target += std::max(0, results.incrementFor(bot, level, rate)) / 100 * 100;
        points[level] = target;
    }
    return TargetCurve(std::move(points), "suggested");
}

bool ReportCompiler::write(const std::string& folder, ReportWriter::Report report,
                           const std::vector<int>& histogramLevels) {
    const LabResults& results = *report.results;
    // With an error_code the call reports failure here instead of throwing, and a folder that
    // already exists is no error.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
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
    const int first = results.firstLevel();
    const TargetCurve game;

    // In each series, value i belongs to level first + i, and the bots keep the order of
    // botTitles().
    std::vector<ChartPainter::Series> passRates, alive, means, coins;
    for (int bot = 0; bot < results.bots(); ++bot) {
        const std::string& title = results.botTitles()[bot];
        passRates.push_back({title, {}});
        means.push_back({title, {}});
        coins.push_back({title, {}});
        alive.push_back({title, results.aliveByLevel(bot)});
        for (int level = first; level <= results.lastLevel(); ++level) {
            const LevelFigures figures = results.figures(bot, level);
            passRates.back().values.push_back(figures.passRate);
            means.back().values.push_back(figures.mean);
            coins.back().values.push_back(figures.coins);
        }
    }
    ChartPainter::Series increments{"increment", {}};
    for (int level = first; level <= results.lastLevel(); ++level) {
        increments.values.push_back(static_cast<double>(game.increment(level)));
    }
    // The increments join the mean scores as one last series, so that chart holds one line more
    // than there are bots.
    means.push_back(increments);
    const std::vector<int>& cliffs = ReportWriter::cliffLevels();
    struct Chart {
        std::string file;
        std::string caption;
        bool drawn;
    };
    // The charts are drawn while this list is being built, so all four are tried before the loop
    // below looks at the first result. Their order matters: the text in ReportWriter::markdown()
    // speaks of the first, second and third chart.
    const std::vector<Chart> ladder = {
        {"balance-pass-rate.png", "Pass rate by level and bot",
         painter.shareByLevel((base / "balance-pass-rate.png").string(),
                              "Pass rate by level, starting at the previous target", "share of boards", first,
                              passRates)},
        {"balance-alive.png", "Share of games alive after each level, by bot",
         painter.shareByLevel((base / "balance-alive.png").string(),
                              "Games still alive after each level, score carried over", "share of games",
                              first, alive)},
        {"balance-mean-score.png", "Mean level score by level and bot, against the increment",
         painter.valueByLevel((base / "balance-mean-score.png").string(),
                              "Mean level score by level, and the increment the level asks", "points", first,
                              means, cliffs)},
        {"balance-praise-coins.png", "Mean praise coins a level by bot",
         painter.valueByLevel((base / "balance-praise-coins.png").string(), "Praise coins a level (mean)",
                              "coins", first, coins, cliffs)},
    };
    for (const Chart& chart : ladder) {
        if (!chart.drawn) {
            return false;
        }
        report.ladderPlots.push_back({chart.file, chart.caption});
    }

    for (int level : histogramLevels) {
        // The results hold no scores for a level outside the run, so such a level is passed over
        // and does not fail the report.
        if (level < first || level > results.lastLevel()) {
            continue;
        }
        std::vector<ChartPainter::Series> scores;
        for (int bot = 0; bot < results.bots(); ++bot) {
            scores.push_back(seriesOf(results.botTitles()[bot], results.scores(bot, level)));
        }
        char file[64];
        // The level is padded to two digits, 5 giving 05, so that file names sort by level below
        // 100.
        std::snprintf(file, sizeof file, "balance-scores-level-%02d.png", level);
        const std::string title = "Level " + std::to_string(level) + ": level scores";
        // The line is drawn at the increment and not at the target, because level scores start
        // from 0 on each level.
        if (!painter.distribution((base / file).string(), title, scores,
                                  static_cast<double>(game.increment(level)),
                                  "increment " + std::to_string(game.increment(level)))) {
            return false;
        }
        report.distributionPlots.push_back({file, "Score distribution on level " + std::to_string(level)});
    }

    if (report.proposed) {
        std::vector<ChartPainter::Series> proposedAlive;
        for (int bot = 0; bot < results.bots(); ++bot) {
            proposedAlive.push_back({results.botTitles()[bot], results.aliveByLevel(bot, *report.proposed)});
        }
        if (!painter.shareByLevel((base / "balance-alive-proposed.png").string(),
                                  "Games still alive under the proposed targets", "share of games", first,
                                  proposedAlive)) {
            return false;
        }
        report.whatIfPlots.push_back(
            {"balance-alive-proposed.png", "Share alive under the proposed targets"});
    }
    if (report.suggested) {
        // Adding 0.5 before the cast rounds to the nearest whole percent: 100 * 0.29 comes out
        // just under 29, and a bare cast would print 28.
        std::string text =
            "# Suggested targets: " + std::to_string(static_cast<int>(100 * report.suggestedRate + 0.5)) +
            " % of " + results.botTitles()[report.suggestedBot] + "'s boards pass each level\n";
        for (int level = first; level <= results.lastLevel(); ++level) {
            text += std::to_string(level) + " " + std::to_string(report.suggested->target(level)) + "\n";
        }
        report.suggestedFile = "balance-suggested-targets.txt";
        if (!writeText(base / report.suggestedFile, text)) {
            return false;
        }
    }

    if (!report.economy.empty()) {
        for (std::size_t policy = 0; policy < report.policies.size(); ++policy) {
            std::vector<ChartPainter::Series> balances;
            for (const EconomyLine& line : report.economy) {
                if (line.policy == report.policies[policy].text) {
                    // Up to the last level some game lived through.
                    std::size_t levels = line.alive.size();
                    // Only the tail is cut: alive counts of 40, 12, 0, 0 leave two levels, and a
                    // line without any survivors leaves an empty series.
                    while (levels > 0 && line.alive[levels - 1] == 0) {
                        --levels;
                    }
                    balances.push_back(
                        {line.bot, std::vector<double>(line.balance.begin(), line.balance.begin() + levels)});
                }
            }
            // Numbered from 1 by the policy's place in the list, as its text can hold characters
            // such as the colon of a `tools:` rule.
            const std::string file = "balance-coins-" + std::to_string(policy + 1) + ".png";
            if (!painter.valueByLevel(
                    (base / file).string(),
                    "Mean balance of the games alive, policy " + report.policies[policy].text, "coins", first,
                    balances, cliffs)) {
                return false;
            }
            report.economyPlots.push_back(
                {file, "Balance over the levels, policy " + report.policies[policy].text});
        }
    }

    // The name must be set before markdown() runs, which prints it. If the CSV fails, the &&
    // leaves balance.md unwritten.
    report.levelsFile = "balance-levels.csv";
    return writeText(base / report.levelsFile, ReportWriter::levelsCsv(results, report.passRates)) &&
           writeText(base / "balance.md", ReportWriter::markdown(report));
}

}  // namespace balance
