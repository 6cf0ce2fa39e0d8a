/*
 * Puts a run's results into words and tables: a plain text table, a CSV with a line for each bot
 * and level, and the full Markdown report. All three take their figures from LabResults, so they
 * agree with one another and differ only in rounding and layout. cliffLevels() finds where the
 * game's rules change, and shownLevels() uses it to thin the levels for the Markdown tables.
 * markdown() only links to charts and files, so their names must be in the report before it is
 * called. Prices and prizes are asked of the game's classes as the text is built, while the prose
 * around them is fixed.
 */
#include "ReportWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "board/BoardModel.h"
#include "board/ToolPrices.h"
#include "screens/DailyBonusLayer.h"
#include "screens/LoseLayer.h"
#include "screens/SpinLayer.h"
#include "screens/WinLayer.h"
#include "state/VariableBank.h"

namespace balance {

namespace {

// The pattern must take exactly one double. The result is held to 63 characters; anything longer
// is cut.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Takes a fraction, not a percentage: 0.4567 gives 45.7%.
std::string percent(double share) {
    return format("%.1f%%", 100.0 * share);
}

// A share with its standard error, in percent.
std::string shareWithError(double share, double error) {
    // The percent sign stands once, after the error: a share of 0.8 with an error of 0.02 gives
    // 80.0 ± 2.0%.
    return format("%.1f", 100.0 * share) + " ± " + format("%.1f%%", 100.0 * error);
}

std::string meanWithError(double mean, double error) {
    return format("%.0f", mean) + " ± " + format("%.0f", error);
}

// One pattern serves both the value and its error, so they show the same number of decimals: with
// %.1f, 12.34 and 0.56 give 12.3 ± 0.6.
std::string mean(const EconomyLine::Mean& value, const char* pattern = "%.0f") {
    return format(pattern, value.value) + " ± " + format(pattern, value.error);
}

// The first level after which fewer than half of a bot's games are still alive, or 0 when none is.
int halfOutLevel(const std::vector<double>& alive, int firstLevel) {
    // alive[i] belongs to level firstLevel + i. The test is strict, so exactly half is not yet
    // out: from level 1, shares of 0.9, 0.5 and 0.48 give level 3.
    for (std::size_t i = 0; i < alive.size(); ++i) {
        if (alive[i] < 0.5) {
            return firstLevel + static_cast<int>(i);
        }
    }
    return 0;
}

// Rounds to a whole percent, so 0.75 reads 75 %. Two rates closer than that can end up with the
// same column name.
std::string rateName(double rate) {
    return format("%.0f", 100.0 * rate) + " %";
}

}  // namespace

const std::vector<int>& ReportWriter::cliffLevels() {
    // Built on the first call and kept for the rest of the program, so later calls cost nothing
    // and the reference handed out stays valid.
    static const std::vector<int> levels = [] {
        std::vector<int> found;
        const TargetCurve game;
        // The first nine targets are a table of their own; from level 10 on the target is straight in
        // pieces, so a change of increment is a change of slope.
        for (int level = 11; level <= 1000; ++level) {
            // The first comparison is level 11 against level 10, which keeps the increments of the
            // table levels out. If levels 49 and 50 asked 3000 and level 51 asked 2500, only 51
            // would be added: a cliff is the first level under the new rule, and the level before
            // it is the last under the old one.
            if (game.increment(level) != game.increment(level - 1)) {
                found.push_back(level);
            }
        }
        for (int level = 2; level <= 1000; ++level) {
            // Only a fall of more than 0.1 from one level to the next counts. Rises and small
            // steps are passed over, so a rate that grows slowly with the level adds nothing here
            // and a sudden stop does.
            if (VariableBank::sameReplaceRateForLevel(level - 1) -
                    VariableBank::sameReplaceRateForLevel(level) >
                0.1f) {
                found.push_back(level);
            }
        }
        // Each loop finds its levels in rising order, but the second starts again from level 2, so
        // the joined list has to be sorted.
        std::sort(found.begin(), found.end());
        return found;
    }();
    return levels;
}

// Gathers the levels in a set, which sorts them and drops repeats, since the first ten, the tens
// and the cliffs overlap. Every level returned lies within the run, and callers count on that when
// they use level - first as an index. A run from 1 to 35 gives 1 to 10, 20, 30 and 35, plus any
// cliffs in it with the level before each.
std::vector<int> ReportWriter::shownLevels(int firstLevel, int lastLevel) {
    std::set<int> levels;
    for (int level = firstLevel; level <= std::min(lastLevel, firstLevel + 9); ++level) {
        levels.insert(level);
    }
    // Rounds the first level up to a multiple of ten: 1 gives 10, 10 stays 10, and 11 gives 20.
    for (int level = 10 * ((firstLevel + 9) / 10); level <= lastLevel; level += 10) {
        levels.insert(level);
    }
    for (int cliff : cliffLevels()) {
        // The two sides are tested one by one, because a run can begin at the cliff itself or end
        // just before it.
        for (int level : {cliff - 1, cliff}) {
            if (level >= firstLevel && level <= lastLevel) {
                levels.insert(level);
            }
        }
    }
    // Keeps the end of the run in the tables even when it is neither a ten nor a cliff.
    levels.insert(lastLevel);
    return std::vector<int>(levels.begin(), levels.end());
}

// Lists every level of the run, not the thinned list of the Markdown, with one block of columns a
// bot and then a line on each bot's boards and time.
std::string ReportWriter::textTable(const LabResults& results) {
    std::string out = "level increment";
    for (const std::string& title : results.botTitles()) {
        char head[128];
        std::snprintf(head, sizeof head, " | %-44s",
                      (title + ": mean +- se, pass +- se, alive +- se").c_str());
        out += head;
    }
    out += "\n";
    for (int level = results.firstLevel(); level <= results.lastLevel(); ++level) {
        char lead[32];
        // The widths of 5 and 9 match the words "level" and "increment" in the heading, so the
        // numbers stand right-aligned under them.
        std::snprintf(lead, sizeof lead, "%5d %9lld", level, TargetCurve().increment(level));
        out += lead;
        for (int bot = 0; bot < results.bots(); ++bot) {
            const LevelFigures figures = results.figures(bot, level);
            char cell[128];
            std::snprintf(cell, sizeof cell, " | %6.0f +- %-4.0f %5.1f%% +- %4.1f %5.1f%% +- %4.1f     ",
                          figures.mean, figures.meanError, 100.0 * figures.passRate,
                          100.0 * figures.passError, 100.0 * figures.alive, 100.0 * figures.aliveError);
            out += cell;
        }
        out += "\n";
    }
    for (int bot = 0; bot < results.bots(); ++bot) {
        char line[160];
        // The results hold seconds, and the factor of 1000 turns them into milliseconds. With
        // three significant digits, 0.00123456 s prints as 1.23 ms, which suits quick and slow
        // bots alike.
        std::snprintf(line, sizeof line, "%s: %d boards a level, %.3g ms of processor time a board\n",
                      results.botTitles()[bot].c_str(), results.boards(bot),
                      1000.0 * results.secondsPerBoard(bot));
        out += line;
    }
    return out;
}

// The columns up to coins_se are fixed, and each pass rate then adds two more: the increment and
// its standard error. The heading and the rows walk passRates separately but in the same order, so
// a change to one loop must be made to the other or the columns no longer match their names.
std::string ReportWriter::levelsCsv(const LabResults& results, const std::vector<double>& passRates) {
    std::string out =
        "bot,boards,level,target,increment,mean,sd,mean_se,pass,pass_se,alive,alive_se,coins,coins_se";
    for (double rate : passRates) {
        // The rate goes into the name as a whole percent: 0.5 gives increment_for_50 and
        // increment_for_50_se.
        out += ",increment_for_" + format("%.0f", 100.0 * rate) + ",increment_for_" +
               format("%.0f", 100.0 * rate) + "_se";
    }
    out += "\n";
    const TargetCurve game;
    for (int bot = 0; bot < results.bots(); ++bot) {
        const std::vector<double> alive = results.aliveByLevel(bot);
        for (int level = results.firstLevel(); level <= results.lastLevel(); ++level) {
            LevelFigures figures = results.figures(bot, level);
            char line[512];
            // The fourteen values must keep the order of the fourteen fixed names in the heading.
            // Shares are written here as fractions with four decimals, so a pass rate reads 0.8125
            // where the other outputs would show it in percent.
            std::snprintf(
                line, sizeof line, "%s,%d,%d,%lld,%lld,%.2f,%.2f,%.2f,%.4f,%.4f,%.4f,%.4f,%.3f,%.3f",
                results.botTitles()[bot].c_str(), results.boards(bot), level, game.target(level),
                game.increment(level), figures.mean, figures.spread, figures.meanError, figures.passRate,
                figures.passError, figures.alive, figures.aliveError, figures.coins, figures.coinsError);
            out += line;
            for (double rate : passRates) {
                out += "," + std::to_string(results.incrementFor(bot, level, rate)) + "," +
                       format("%.1f", results.incrementError(bot, level, rate));
            }
            out += "\n";
        }
    }
    return out;
}

// Appends the sections in reading order to one string. Each table is made the same way: a heading
// row and a rule row grown side by side, bot by bot, then the body rows. All three must end up
// with the same number of cells, so adding a column means touching the heading, the rule and the
// row loop together. report.results must be set, as it is read at once.
std::string ReportWriter::markdown(const Report& report) {
    const LabResults& results = *report.results;
    const RunNote& note = report.note;
    const TargetCurve game;
    const int first = results.firstLevel();
    const int last = results.lastLevel();
    const std::vector<int> shown = shownLevels(first, last);
    // The survival curves under the game's own targets are worked out once, because both the
    // headline and the comparison with other target curves need them. alive[bot][i] is the share
    // after level first + i.
    std::vector<std::vector<double>> alive;
    for (int bot = 0; bot < results.bots(); ++bot) {
        alive.push_back(results.aliveByLevel(bot));
    }
    // The blank line after each picture makes it a paragraph of its own. An empty list gives an
    // empty string, so a section without charts needs no test.
    auto plotsOf = [](const std::vector<std::pair<std::string, std::string>>& plots) {
        std::string out;
        for (const auto& [file, caption] : plots) {
            out += "![" + caption + "](" + file + ")\n\n";
        }
        return out;
    };

    std::string out = "# Level balance\n\n";
    out +=
        "How far a player gets depends on how well they play. This report comes from the balance lab "
        "(`tools/balance`): it deals boards with the game's own colour rule for each level, plays them under "
        "the game's own rules (the board model the game screen plays: a group of two or more pops for "
        "5 × n² points, cells above fall, emptied columns close up to the left, and when no group is left "
        "the end bonus of 2000 less 20 × n² for n < 10 cells left is added) and counts coins by the game's "
        "own prices and tables. Its bots stand for players of rising skill:\n\n";
    for (int bot = 0; bot < results.bots(); ++bot) {
        // A bot without a description in the note is still listed, with its title and number of
        // boards only.
        const std::string description =
            bot < static_cast<int>(note.botDescriptions.size()) ? note.botDescriptions[bot] : "";
        out += "- **" + results.botTitles()[bot] + "** (" + std::to_string(results.boards(bot)) +
               " boards a level) " + description + "\n";
    }
    out +=
        "\nPeople sit on this ladder somewhere between the rule of thumb and the widest beam: a "
        "casual player taps the biggest group in sight (greedy), a practised one saves a colour (the "
        "rule of thumb) or sees the pop a move sets up (look-ahead), and a player who thinks each move "
        "through to the end of the board plays like a narrow beam (beam 1 tries every group and plays "
        "each board out with the rule of thumb).\n\n";
    out += "Levels " + std::to_string(first) + " to " + std::to_string(last) + ", boards of seed " +
           std::to_string(note.seed) +
           "; a bot with fewer boards plays the first of the others' boards, so the bots are compared on "
           "the same boards.\n\n";

    out +=
        "## How to read the figures\n\n"
        "- *Level score*: the points of the level's pops plus what is left of the end bonus.\n"
        "- *Increment*: what a level asks on its own, its target less the one before. *Pass* is the share "
        "of boards whose level score reaches it: the chance of clearing the level for a player who just "
        "made the previous target.\n"
        "- *Alive*: game i plays board i of every level with its score carried over and is out at the first "
        "level whose target it misses (nobody buys a replay or a skip here; the economy below does). A "
        "surplus on an easy level carries a game over a hard one, so alive is what a player lives through.\n"
        "- Every mean and share carries its standard error (± one standard error: about two thirds of "
        "reruns with other boards land within it, 95 % within twice it). For a share p of N boards it is "
        "√(p(1 − p)/N); when no board or every board passed, that formula says 0, and 1.5/N (half the "
        "95 % bound of 3/N) stands in for it. A mean's is sd/√N.\n"
        "- Ties: every bot breaks ties between equal moves by place, never by colour (see the bots).\n\n";

    out += "## Headline\n\n";
    for (int bot = 0; bot < results.bots(); ++bot) {
        // 0 means that the share never fell below half. back() is the share after the run's last
        // level, so the run must hold at least one level.
        const int halfOut = halfOutLevel(alive[bot], first);
        out += "- **" + results.botTitles()[bot] + "**: ";
        out += halfOut > 0 ? "half of its games are over by level " + std::to_string(halfOut)
                           : "more than half of its games are still alive at the end";
        // aliveByLevel() gives shares without errors, so the error is worked out here from the
        // bot's own number of boards. With 0 of 200 games alive it is 1.5 / 200, shown as 0.0 ±
        // 0.8%, and not a bare zero.
        out += "; " +
               shareWithError(alive[bot].back(),
                              LabResults::shareError(alive[bot].back(), results.boards(bot))) +
               " alive after level " + std::to_string(last) + "; " +
               format("%.3g", 1000.0 * results.secondsPerBoard(bot)) + " ms of processor time a board.\n";
    }

    if (!report.notes.empty()) {
        out += "\n## What this run says\n\n" + report.notes;
        // Notes may come with or without a final line break. One is added only where it is
        // missing, so the next heading is set off by the same blank line either way.
        if (report.notes.back() != '\n') {
            out += "\n";
        }
    }
    out +=
        "\n## The skill ladder\n\n"
        "The first chart is the chance of clearing each level from its previous target, bot by bot; the "
        "second the share of games still alive after each level; the third the mean level score against "
        "the increment the level asks (the black line), with the levels where the game's rules change "
        "marked. Where a bot's mean runs under the black line, most of its players lose that level unless "
        "they carried a surplus in.\n\n";
    out += plotsOf(report.ladderPlots);

    const std::vector<int>& cliffs = cliffLevels();
    // A cliff is shown only when the level before it was played too, hence level > first and not
    // >=. A run from 1 to 100 has nothing to show for a cliff at 200, and neither has a run that
    // starts at 200. The row loop below applies the same test the other way round; if the two
    // parted, the section could appear with an empty table.
    if (std::any_of(cliffs.begin(), cliffs.end(),
                    [&](int level) { return level > first && level <= last; })) {
        out +=
            "## The cliffs\n\n"
            "The target is a table for levels 1 to 9 and straight in pieces after that, and the colour rule "
            "(from level 6 on, how often a new cell that drew the colour of the cell below or left of it "
            "draws another colour instead, which makes groups smaller) grows with the level and stops "
            "altogether after level 199. What changes at each of those levels:\n\n";
        out += "| Level | Increment before → at | Colour rule before → at |";
        std::string rule = "|---:|---:|---:|";
        for (const std::string& title : results.botTitles()) {
            // Each bot adds two columns, and so two marks to the rule and two cells to every row
            // below.
            out += " " + title + " mean before → at | pass before → at |";
            rule += "---:|---:|";
        }
        out += "\n" + rule + "\n";
        for (int cliff : cliffs) {
            if (cliff <= first || cliff > last) {
                continue;
            }
            out += "| " + std::to_string(cliff) + " | " + std::to_string(game.increment(cliff - 1)) + " → " +
                   std::to_string(game.increment(cliff)) + " | " +
                   format("%.3f", VariableBank::sameReplaceRateForLevel(cliff - 1)) + " → " +
                   format("%.3f", VariableBank::sameReplaceRateForLevel(cliff)) + " |";
            // Both sides of the cliff are figures from whole levels of the same run, so the step
            // between them carries the sampling error of both. The errors are printed for the
            // means only.
            for (int bot = 0; bot < results.bots(); ++bot) {
                const LevelFigures before = results.figures(bot, cliff - 1);
                const LevelFigures at = results.figures(bot, cliff);
                out += " " + meanWithError(before.mean, before.meanError) + " → " +
                       meanWithError(at.mean, at.meanError) + " | " + percent(before.passRate) + " → " +
                       percent(at.passRate) + " |";
            }
            out += "\n";
        }
        out +=
            "\nA smaller increment at a slope change makes the level easier at once (the pass rate jumps), "
            "a larger one harder. From level 200 on the colour rule no longer breaks up neighbours of one "
            "colour, so groups are larger again: every bot's mean score and pass rate jump there.\n\n";
    }

    out +=
        "## Level by level\n\n"
        "The first ten levels, every tenth and both sides of every cliff; every level is in `" +
        report.levelsFile +
        "` (one line a bot and level, with the standard errors and the increments "
        "below).\n\n| Level | Target | Increment |";
    std::string rule = "|---:|---:|---:|";
    for (const std::string& title : results.botTitles()) {
        out += " " + title + " mean | pass | alive |";
        rule += "---:|---:|---:|";
    }
    out += "\n" + rule + "\n";
    // Three cells a bot follow the target and the increment. The pass rate starts each board from
    // the previous target, while alive carries the surplus of earlier levels, so on one row alive
    // can be the higher or the lower of the two.
    for (int level : shown) {
        out += "| " + std::to_string(level) + " | " + std::to_string(game.target(level)) + " | " +
               std::to_string(game.increment(level)) + " |";
        for (int bot = 0; bot < results.bots(); ++bot) {
            const LevelFigures figures = results.figures(bot, level);
            out += " " + meanWithError(figures.mean, figures.meanError) + " | " +
                   shareWithError(figures.passRate, figures.passError) + " | " +
                   shareWithError(figures.alive, figures.aliveError) + " |";
        }
        out += "\n";
    }

    out +=
        "\n## What a level may ask\n\n"
        "The increment that a given share of each bot's boards reach on each level: set a level's "
        "increment to the figure in a column and that share of such players clears it from the previous "
        "target. Compare it with the game's increment to see for whom a level is tuned.\n\n| Level | "
        "Increment |";
    // The rule is started afresh here, as the string still holds the row of the table before. Each
    // bot then gets one column for every pass rate; with no rates the table keeps only the level
    // and the game's increment.
    rule = "|---:|---:|";
    for (const std::string& title : results.botTitles()) {
        for (double rate : report.passRates) {
            out += " " + title + " " + rateName(rate) + " |";
            rule += "---:|";
        }
    }
    out += "\n" + rule + "\n";
    for (int level : shown) {
        out += "| " + std::to_string(level) + " | " + std::to_string(game.increment(level)) + " |";
        for (int bot = 0; bot < results.bots(); ++bot) {
            for (double rate : report.passRates) {
                // A higher pass rate gives a lower figure in the same row: more boards reach a
                // small increment than a large one.
                out += " " +
                       meanWithError(results.incrementFor(bot, level, rate),
                                     results.incrementError(bot, level, rate)) +
                       " |";
            }
        }
        out += "\n";
    }
    out +=
        "\nEach figure is a quantile of the bot's level scores; its sampling error is about that of a "
        "share (a few points of pass rate) turned into points through the spread of the scores.\n\n";

    // Writes the same section for any other target curve, so the proposed and the suggested one
    // read alike. It uses the results, the levels shown and the game's survival shares from the
    // method around it, and returns its text instead of appending it.
    auto curveSection = [&](const TargetCurve& curve, const std::string& heading, const std::string& lead) {
        std::string text = "## " + heading + "\n\n" + lead + "\n\n| Level | Game target | This target |";
        std::string line = "|---:|---:|---:|";
        for (const std::string& title : results.botTitles()) {
            text += " " + title + " pass | alive | alive with the game's |";
            line += "---:|---:|---:|";
        }
        text += "\n" + line + "\n";
        std::vector<std::vector<double>> aliveHere;
        for (int bot = 0; bot < results.bots(); ++bot) {
            // No board is played again: the stored level scores are measured against the other
            // curve's targets.
            aliveHere.push_back(results.aliveByLevel(bot, curve));
        }
        for (int level : shown) {
            text += "| " + std::to_string(level) + " | " + std::to_string(game.target(level)) + " | " +
                    std::to_string(curve.target(level)) + " |";
            for (int bot = 0; bot < results.bots(); ++bot) {
                const LevelFigures figures = results.figures(bot, level, curve);
                // The survival shares start at the run's first level, so level 12 of a run that
                // starts at 10 is entry 2.
                const double share = aliveHere[bot][level - first];
                // The last of the three columns repeats the survival under the game's targets,
                // without its error, so the two curves can be compared on one row.
                text += " " + shareWithError(figures.passRate, figures.passError) + " | " +
                        shareWithError(share, LabResults::shareError(share, results.boards(bot))) + " | " +
                        percent(alive[bot][level - first]) + " |";
            }
            text += "\n";
        }
        return text + "\n";
    };
    if (report.proposed) {
        out += curveSection(*report.proposed, "A proposed target curve",
                            "The curve of `" + report.proposed->name() +
                                "` played on the same boards: pass and alive under it, beside alive under "
                                "the game's targets.");
        out += plotsOf(report.whatIfPlots);
    }
    // The bot's index is tested as well as the curve, because the text names that bot by its
    // title.
    if (report.suggested && report.suggestedBot >= 0) {
        out += curveSection(
            *report.suggested, "A suggested target curve",
            "Targets made so that " + rateName(report.suggestedRate) + " of **" +
                results.botTitles()[report.suggestedBot] +
                "**'s boards clear each level from the previous target: each increment is that share's "
                "figure above, rounded down to a hundred. It is written to `" +
                report.suggestedFile +
                "` in the form `--targets` reads, to be played again or handed on. Alive under it falls "
                "slowly even for that bot, as a game must clear every level in a row.");
    }

    out +=
        "## The coin economy\n\n"
        "Coins come from praise (a pop of 7 or more cells pays coins as its praise shows), the daily bonus "
        "and the lucky wheel; they go on replays and skips of lost levels, the wheel's paid spins and the "
        "tools. All figures below are the game's own (read from its code, not copied).\n\n";
    out += "**Prices.** A lost level: replay the same board for " + std::to_string(LoseLayer::kReplayPrice) +
           " coins (the level's coins are taken back), or skip to the next level for " +
           std::to_string(LoseLayer::kSkipPrice) +
           " (the score stays short of the target, and the next level must make that up). A won level may be "
           "replayed for " +
           std::to_string(WinLayer::kReplayPrice) +
           ". The tools cost more with every use in a game:\n\n| Use | Bomb | Colour change | Undo "
           "|\n|---:|---:|---:|---:|\n";
    // The price functions take the number of uses already made, so the first row asks for use 0
    // and prints it as 1. The table stops after five uses.
    for (int use = 0; use < 5; ++use) {
        out += "| " + std::to_string(use + 1) + " | " + std::to_string(ToolPrices::bomb(use)) + " | " +
               std::to_string(ToolPrices::colourChange(use)) + " | " + std::to_string(ToolPrices::undo(use)) +
               " |\n";
    }
    out += "\n**Praise coins by group size.** ";
    // Prints a size only where the pay changes, so a run of equal sizes becomes one entry.
    // Starting from -1 makes size 2 differ from it even when it pays 0, and also tells the first
    // entry to go without a comma. If sizes 2 to 6 paid 0 and size 7 paid 5, the text would read
    // "2+ cells: 0, 7+ cells: 5".
    for (int size = 2, coins = -1; size <= 100; ++size) {
        const int paid = BoardModel::praiseFor(size).coins;
        if (paid != coins) {
            out += (coins >= 0 ? ", " : "") + std::to_string(size) + "+ cells: " + std::to_string(paid);
            coins = paid;
        }
    }
    out +=
        " coins a pop.\n\n**Daily bonus** (day of an unbroken run of days; a missed day starts again at day "
        "1): ";
    for (int day = 1; day <= DailyBonusLayer::kDays; ++day) {
        // The plus sign marks the last day of the table as standing for every longer run of days
        // too.
        out += (day > 1 ? ", " : "") + std::string("day ") + std::to_string(day) +
               (day == DailyBonusLayer::kDays ? "+" : "") + ": " +
               std::to_string(DailyBonusLayer::coinsOfDay(day));
    }
    out +=
        ".\n\n**The wheel**: the day's first spin is free, then each costs more; its prize is drawn by "
        "weights that change with the spin of the day. Expected prize against cost:\n\n"
        "| Spin of the day | Cost | Expected prize | Expected gain |\n|---:|---:|---:|---:|\n";
    for (int spins = 0; spins < 10; ++spins) {
        // The two calls count differently: spinValue() takes the number of the spin, from 1, and
        // spinCost() the spins already made, from 0. The day's first spin is therefore
        // spinValue(1) against spinCost(0).
        const double value = EconomySimulator::spinValue(spins + 1);
        const int cost = SpinLayer::spinCost(spins);
        // The %+.1f pattern prints a plus sign as well as a minus, so gains and losses can be told
        // apart at a glance.
        out += "| " + std::to_string(spins + 1) + " | " + std::to_string(cost) + " | " +
               format("%.1f", value) + " | " + format("%+.1f", value - cost) + " |\n";
    }
    out += "\nA day's positive spins are worth " +
           format("%.0f",
                  [] {
                      double gain = 0;
                      // Adds up the gains in the order of the day and stops at the first spin that
                      // spinIsWorthIt() turns down. Later spins are not looked at, since a player
                      // has to pay for the spins in between to reach them.
                      for (int spins = 0; EconomySimulator::spinIsWorthIt(spins); ++spins) {
                          gain += EconomySimulator::spinValue(spins + 1) - SpinLayer::spinCost(spins);
                      }
                      return gain;
                  }()) +
           " coins on average, but most of that is the rare 10 000 and 50 000 prizes: a player's balance "
           "from the wheel is lumpy, as the spread of the figures below shows.\n\n";

    // Without simulated games the prices, prizes and wheel table above still stand, and only the
    // simulation is left out.
    if (!report.economy.empty()) {
        // Two sentences follow the run's settings: one on days away, when missedDays is above 0,
        // and one on praise, when praiseShown is below 1. Below 1 is also where PraisePayer begins
        // to draw. Both settings are fractions, so 0.2 prints as 20 %.
        out +=
            "**The simulation.** Game i of each bot plays board i of every level from level " +
            std::to_string(first) + ", " + std::to_string(note.levelsPerDay) +
            " levels a day (a replay counts as one), starting with no coins. " +
            (note.missedDays > 0
                 ? "The player stays away on " + format("%.0f", 100 * note.missedDays) +
                       " % of days (drawn at random), and the day after an absence the daily bonus starts "
                       "again at day 1; "
                 : std::string("The player comes back every day (an unbroken run of days for the daily "
                               "bonus; `--days-missed` models a player who does not); ")) +
            "each day played brings its bonus and free spin. " +
            (note.praiseShown < 1
                 ? "The player lets " + format("%.0f", 100 * note.praiseShown) +
                       " % of the praises show and taps on through the others, which are never paid. "
                 : std::string("Every praise is let show and paid (a quicker tap that replaces a praise "
                               "would forfeit its coins; `--praise-shown` models that). ")) +
            "A replay plays the same board again with the bot's ties broken at random (the bots are "
            "otherwise deterministic and would repeat themselves; a person replaying a board they have "
            "seen does better, so replays here are on the cautious side).\n\n"
            "**Tools.** Under a `tools:X` rule the bot plays the game's three tools. The game ends a level "
            "as soon as no group is left, so the last moment for a tool is when one move of the bot's "
            "line is left; if the level would then end short of its target by less than X, the bot "
            "weighs every bomb spot, every colour change of every cell, and taking back one to three "
            "moves (each undo at its own price, each taking its move's praise back) to pop another "
            "group instead, each by its own judgement of what it would score after it (greedy, the rule "
            "of thumb and look-ahead: playing on their own way, so the judgement is exact; a beam: the rule "
            "of "
            "thumb's playout, which its search then betters). Of the uses that reach the target it buys "
            "the cheapest; otherwise the one that gets closest, if that beats playing on. It then plays "
            "on and weighs the tools again at its new last move, until the target is reached, the purse "
            "cannot pay or no tool helps. Tools come before the lose dialog's replay or skip. Each use "
            "is charged at the game's price, which rises with every use and stays risen for the whole "
            "game: only a new game starts the prices again, and a simulated game ends when it is "
            "lost.\n\nThe policies:\n\n";
        for (const EconomyPolicy& policy : report.policies) {
            out += "- `" + policy.text + "`: " + policy.describe() + ".\n";
        }
        out +=
            "\nPer game, mean ± standard error:\n\n| Bot | Policy | Levels survived | Praise | Daily bonus | "
            "Wheel | On replays | On skips | On spins | On tools | Replays | Skips | Coins at the end |\n"
            "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
        bool anyTools = false;
        for (const EconomyLine& line : report.economy) {
            // Counts of replays and skips get two decimals, because a mean a game can be well
            // below 1; coins are rounded to whole ones.
            out += "| " + line.bot + " | `" + line.policy + "` | " + mean(line.levels, "%.1f") + " | " +
                   mean(line.praise) + " | " + mean(line.dailyBonus) + " | " + mean(line.wheel) + " | " +
                   mean(line.replayCoins) + " | " + mean(line.skipCoins) + " | " + mean(line.spinCoins) +
                   " | " + mean(line.toolCoins) + " | " + mean(line.replays, "%.2f") + " | " +
                   mean(line.skips, "%.2f") + " | " + mean(line.finalBalance) + " |\n";
            // Stays false when no line spent anything on tools, even under a policy that allows
            // them, and the tools table is then left out.
            anyTools = anyTools || line.toolCoins.value > 0;
        }
        if (anyTools) {
            out +=
                "\nThe tools a game used, mean ± standard error (policies with tools only), and what a use "
                "cost on average:\n\n| Bot | Policy | Bombs | Colour changes | Undos | On tools | Coins a "
                "use |\n|---|---|---:|---:|---:|---:|---:|\n";
            for (const EconomyLine& line : report.economy) {
                // Mean uses a game, the three tools together. Dividing the mean tool coins by it
                // gives the average price of a use: 30 coins and 0.5 uses a game make 60 coins a
                // use. When no tool was used the division is skipped and a dash is printed.
                const double uses = line.bombs.value + line.colourChanges.value + line.undos.value;
                // Policies are told apart by their text. One with a tools rule keeps its row even
                // if this bot bought nothing under it.
                if (line.policy.find("tools:") == std::string::npos) {
                    continue;
                }
                out += "| " + line.bot + " | `" + line.policy + "` | " + mean(line.bombs, "%.2f") + " | " +
                       mean(line.colourChanges, "%.2f") + " | " + mean(line.undos, "%.2f") + " | " +
                       mean(line.toolCoins) + " | " +
                       (uses > 0 ? format("%.0f", line.toolCoins.value / uses) : std::string("—")) + " |\n";
            }
        }
        out +=
            "\nBalance over the levels: the mean balance of the games still going after each level (and how "
            "many of them are), one table a policy. It is a mean over the games still alive, so where few "
            "are left it tells of the lucky ones: under a skip, and the more so with `spins`, a weak bot's "
            "games that live long are mostly those the wheel paid a big prize that bought their skips, "
            "not games that earn more.\n\n";
        for (const EconomyPolicy& policy : report.policies) {
            // Gathers this policy's lines once, so the heading and every row walk the same bots in
            // the same order. The pointers lead into report.economy, which is not changed while
            // they are in use.
            std::vector<const EconomyLine*> lines;
            for (const EconomyLine& line : report.economy) {
                if (line.policy == policy.text) {
                    lines.push_back(&line);
                }
            }
            out += "`" + policy.text + "`:\n\n| Level |";
            rule = "|---:|";
            for (const EconomyLine* line : lines) {
                out += " " + line->bot + " |";
                rule += "---:|";
            }
            out += "\n" + rule + "\n";
            for (int level : shown) {
                out += "| " + std::to_string(level) + " |";
                for (const EconomyLine* line : lines) {
                    // The alive counts, balances and errors of a line start at the run's first
                    // level, like the survival shares.
                    const int index = level - first;
                    // One game has no spread to tell its error by.
                    const std::string balance =
                        line->alive[index] > 1
                            ? meanWithError(line->balance[index], line->balanceError[index])
                            : format("%.0f", line->balance[index]);
                    // Three cases: no game left gives a dash, as there is nothing to take a mean
                    // of; one game gives its balance alone; two or more give the mean with its
                    // error. The number of games stands in brackets, as in 1500 ± 200 (12).
                    out += line->alive[index] > 0
                               ? " " + balance + " (" + std::to_string(line->alive[index]) + ") |"
                               : " — |";
                }
                out += "\n";
            }
            out += "\n";
        }
        out += plotsOf(report.economyPlots);
    }

    out +=
        "## Score distributions\n\nThe level scores of every bot on a few levels, with the level's "
        "increment marked: the share of a curve right of the line is the pass rate.\n\n";
    // The charts come in the order in which the histogram levels were asked for. With none drawn
    // the section keeps only its text.
    out += plotsOf(report.distributionPlots);

    out += "## How the figures were made\n\n";
    char made[640];
    // The sentence is held to the size of the buffer, so a very long command line is cut short in
    // the report. Run time is the whole run's in seconds, unlike the processor time a board given
    // in the headline.
    std::snprintf(made, sizeof made, "Made with `%s` in %.0f s on %d threads. ", note.commandLine.c_str(),
                  note.seconds, note.threads);
    out += made;
    out +=
        "The times are the processor time of one thread a board with every thread of the run busy; "
        "`balance_bench` (bench/balance.cpp) times each bot alone on one core. The boards of a seed are the "
        "same on any number of threads.\n";
    return out;
}

}  // namespace balance
