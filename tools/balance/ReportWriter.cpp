/*
 * Formats a run's results twice: as a fixed-width table for the terminal and as a Markdown page
 * with prose, plots and a table. Both walk the levels in the outer loop and the bots in the inner
 * one, reading each cell from LabResults, so the bot order of the headings must match that of the
 * cells. Text is only built and returned here; the callers print or save it. Shares are held as
 * fractions and become percentages only when printed.
 */
#include "ReportWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace balance {

namespace {

// The pattern must take exactly one double. Results longer than 63 characters are cut to fit the
// buffer.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Takes a fraction, not a percentage: 0.1234 gives 12.3%.
std::string percent(double share) {
    return format("%.1f%%", 100.0 * share);
}

// The first level after which fewer than half of a bot's games are still alive, or 0 when none is.
int halfOutLevel(const LabResults& results, int bot) {
    for (int level = results.firstLevel(); level <= results.lastLevel(); ++level) {
        // The comparison is strict, so exactly half does not count: with 10 games, 5 alive goes on
        // to the next level and 4 alive returns this one.
        if (results.figures(bot, level).alive < 0.5) {
            return level;
        }
    }
    return 0;
}

}  // namespace

std::string ReportWriter::textTable(const LabResults& results) {
    std::string out = "level increment";
    for (const std::string& title : results.botTitles()) {
        char head[96];
        // The 30 is a minimum width: shorter headings are padded with spaces on the right, and
        // longer ones are not cut to it.
        std::snprintf(head, sizeof head, " | %-30s", (title + ": mean +- sd, pass, alive").c_str());
        out += head;
    }
    out += "\n";
    for (int level = results.firstLevel(); level <= results.lastLevel(); ++level) {
        char lead[32];
        // Widths 5 and 9 with one space between them line the numbers up under the words "level"
        // and "increment".
        std::snprintf(lead, sizeof lead, "%5d %9d", level, LabResults::increment(level));
        out += lead;
        for (int bot = 0; bot < results.bots(); ++bot) {
            const LevelFigures figures = results.figures(bot, level);
            char cell[96];
            std::snprintf(cell, sizeof cell, " | %6.0f +- %-5.0f %6.1f%% %6.1f%%  ", figures.mean,
                          figures.spread, 100.0 * figures.passRate, 100.0 * figures.alive);
            out += cell;
        }
        out += "\n";
    }
    for (int bot = 0; bot < results.bots(); ++bot) {
        char line[128];
        // Seconds become milliseconds with three significant digits, which suits both very fast
        // and very slow bots: 0.0001234 s prints as 0.123 ms.
        std::snprintf(line, sizeof line, "%s: %.3g ms of processor time a board\n",
                      results.botTitles()[bot].c_str(), 1000.0 * results.secondsPerBoard(bot));
        out += line;
    }
    return out;
}

std::string ReportWriter::markdown(const LabResults& results, const RunNote& note,
                                   const std::vector<std::pair<std::string, std::string>>& plots) {
    std::string out = "# Level balance\n\n";
    out +=
        "How far a player gets depends on how well they play. This report comes from the balance lab "
        "(`tools/balance`). It deals boards with the game's own colour rule for each level and plays them "
        "under the game's rules: a group of two or more pops for 5 x n^2 points, the cells above fall and "
        "emptied columns close up to the left, and when no group is left the end bonus, 2000 less "
        "20 x n^2 for n < 10 cells left, is added. The bots:\n\n";
    for (int bot = 0; bot < results.bots(); ++bot) {
        // The descriptions come from the caller and may be fewer than the bots; a bot without one
        // gets an empty text instead of a read past the end of the vector.
        const std::string description =
            bot < static_cast<int>(note.botDescriptions.size()) ? note.botDescriptions[bot] : "";
        out += "- **" + results.botTitles()[bot] + "** " + description + "\n";
    }
    out += "\nEvery bot plays the same " + std::to_string(results.boards()) + " boards a level (seed " +
           std::to_string(note.seed) + "), levels " + std::to_string(results.firstLevel()) + " to " +
           std::to_string(results.lastLevel()) +
           ". *Level score* is board points plus end bonus. *Pass* is the share of boards whose level "
           "score reaches the level's increment, that is, the target when the level starts exactly at the "
           "previous target. *Alive* chains the levels: game i plays board i of every level with its score "
           "carried over and is out at the first level whose target it misses; the column gives the share "
           "of games still in after the level. Nobody buys a replay or a skip.\n\n";

    out += "## Headline\n\n";
    for (int bot = 0; bot < results.bots(); ++bot) {
        const int halfOut = halfOutLevel(results, bot);
        const LevelFigures last = results.figures(bot, results.lastLevel());
        out += "- **" + results.botTitles()[bot] + "**: ";
        // Zero from halfOutLevel means that no level qualified, so it selects the other sentence
        // and is never printed as a level.
        out += halfOut > 0 ? "half of its games are over by level " + std::to_string(halfOut)
                           : "more than half of its games are still alive";
        out += "; " + percent(last.alive) + " alive after level " + std::to_string(results.lastLevel()) +
               "; " + format("%.3g", 1000.0 * results.secondsPerBoard(bot)) +
               " ms of processor time a board.\n";
    }
    out +=
        "\nThe times are the processor time of one thread a board, with every core of the run busy; "
        "`balance_bench` (bench/balance.cpp) times each bot alone on one core.\n\n";
    for (const auto& [file, caption] : plots) {
        out += "![" + caption + "](" + file + ")\n\n";
    }

    out += "## Level by level\n\n| Level | Increment |";
    // The rule row grows in step with the heading row, because a Markdown table needs the same
    // number of columns in both: two fixed ones and four a bot, so ten for two bots. The colon at
    // the right end of each rule aligns the numbers to the right.
    std::string rule = "|---:|---:|";
    for (const std::string& title : results.botTitles()) {
        out += " " + title + " mean | sd | pass | alive |";
        rule += "---:|---:|---:|---:|";
    }
    out += "\n" + rule + "\n";
    for (int level = results.firstLevel(); level <= results.lastLevel(); ++level) {
        out += "| " + std::to_string(level) + " | " + std::to_string(LabResults::increment(level)) + " |";
        for (int bot = 0; bot < results.bots(); ++bot) {
            const LevelFigures figures = results.figures(bot, level);
            out += " " + format("%.0f", figures.mean) + " | " + format("%.0f", figures.spread) + " | " +
                   percent(figures.passRate) + " | " + percent(figures.alive) + " |";
        }
        out += "\n";
    }
    // The error p(1 - p)/N is largest at p = 0.5, where its root is 0.5/sqrt(N), or 50/sqrt(N) in
    // percentage points: 400 boards give 2.5. Taking at least one board avoids a division by zero.
    out += "\nThe sampling error of a share p over N boards is sqrt(p(1 - p)/N), at most " +
           format("%.1f", 50.0 / std::sqrt(static_cast<double>(std::max(1, results.boards())))) +
           " points here; that of a mean is sd/sqrt(N).\n\n";
    char made[512];
    // The text is bounded by the buffer, so a very long command line is cut and cannot overrun it.
    std::snprintf(made, sizeof made, "Made with `%s` in %.0f s on %d threads.\n", note.commandLine.c_str(),
                  note.seconds, note.threads);
    out += made;
    return out;
}

}  // namespace balance
