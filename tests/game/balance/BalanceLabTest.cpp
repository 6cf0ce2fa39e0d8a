#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BalanceLab.h"
#include "BeamBot.h"
#include "GreedyBot.h"
#include "LabOptions.h"
#include "ReportCompiler.h"
#include "ThumbBot.h"
#include "support/ScratchDirectory.h"

namespace {

using namespace balance;

std::vector<std::unique_ptr<Bot>> everyBot(int beamWidth) {
    std::vector<std::unique_ptr<Bot>> bots;
    bots.push_back(std::make_unique<GreedyBot>());
    bots.push_back(std::make_unique<ThumbBot>());
    bots.push_back(std::make_unique<BeamBot>(beamWidth));
    return bots;
}

std::vector<int> allScores(const LabResults& results) {
    std::vector<int> scores;
    for (int bot = 0; bot < results.bots(); ++bot) {
        for (int level = results.firstLevel(); level <= results.lastLevel(); ++level) {
            for (int score : results.scores(bot, level)) {
                scores.push_back(score);
            }
        }
    }
    return scores;
}

TEST(BalanceLabTest, ARunDependsOnTheSeedAloneNotOnTheThreads) {
    const std::vector<int> alone = allScores(BalanceLab(everyBot(6), 1, 7, 5, 7).run(1));
    EXPECT_EQ(allScores(BalanceLab(everyBot(6), 1, 7, 5, 7).run(4)), alone);
    EXPECT_NE(allScores(BalanceLab(everyBot(6), 1, 7, 5, 8).run(4)), alone);
}

TEST(BalanceLabTest, GreedyLevelOneMeanStaysAsMeasured) {
    // Measured on the first 200 level-1 boards of seed 1; the boards, the group rules or the greedy
    // choice changing would move it.
    std::vector<std::unique_ptr<Bot>> greedy;
    greedy.push_back(std::make_unique<GreedyBot>());
    const LabResults results = BalanceLab(std::move(greedy), 1, 1, 200, 1).run(2);
    EXPECT_NEAR(results.figures(0, 1).mean, 2365.9, 1e-9);
}

TEST(BalanceLabTest, BotsPlayTheLinesTheyScore) {
    // Replaying a bot's taps on the model must give the score it reports; the beam starts from the
    // rule of thumb's own line, so it never does worse than that on the same board.
    const std::vector<std::unique_ptr<Bot>> bots = everyBot(5);
    for (int level : {1, 6, 30}) {
        for (int index = 0; index < 4; ++index) {
            const BoardGrid start = BalanceLab::boardFor(3, level, index);
            int thumbScore = 0;
            for (const auto& bot : bots) {
                SCOPED_TRACE(bot->title() + " on level " + std::to_string(level));
                const PlayedLine line = bot->play(start);
                BoardGrid board = start;
                int points = 0;
                for (int tap : line.taps) {
                    const BoardGrid::Group group = board.groupAt(tap / 10, tap % 10);
                    ASSERT_GT(group.size, 1) << "a tap on no group";
                    points += board.pop(group);
                }
                EXPECT_FALSE(board.hasGroup());
                EXPECT_EQ(points, line.points);
                EXPECT_EQ(board.cellCount(), line.cellsLeft);
                if (bot->name() == "thumb") {
                    thumbScore = line.score();
                } else if (bot->name() == "beam") {
                    EXPECT_GE(line.score(), thumbScore);
                }
            }
        }
    }
}

TEST(BalanceLabTest, FiguresFollowTheTargets) {
    // Two boards, one bot, levels 1-2, scores set by hand: level 1 asks 1000, level 2 asks 2000 more.
    LabResults results({"hand"}, 1, 2, 2);
    results.score(0, 1, 0) = 1500;
    results.score(0, 1, 1) = 900;
    results.score(0, 2, 0) = 1400;
    results.score(0, 2, 1) = 2500;
    const LevelFigures first = results.figures(0, 1);
    EXPECT_DOUBLE_EQ(first.mean, 1200);
    EXPECT_NEAR(first.spread, 424.26, 0.01);
    EXPECT_DOUBLE_EQ(first.passRate, 0.5);
    EXPECT_DOUBLE_EQ(first.alive, 0.5);
    const LevelFigures second = results.figures(0, 2);
    // Game 0 reaches 2900 < 3000 and is out; game 1 was out after level 1 although it scores 2500 here.
    EXPECT_DOUBLE_EQ(second.passRate, 0.5);
    EXPECT_DOUBLE_EQ(second.alive, 0);
    EXPECT_EQ(LabResults::increment(1), 1000);
    EXPECT_EQ(LabResults::increment(10), 4000);
    EXPECT_EQ(LabResults::increment(61), 3000);
}

TEST(BalanceLabTest, CommandLineTakesGoodValuesAndRefusesBadOnes) {
    LabOptions options;
    std::string error;
    ASSERT_TRUE(
        LabOptions::parse({"--levels", "5-12", "--boards", "30", "--bots", "greedy,beam", "--beam-width",
                           "40", "--seed", "9", "--threads", "3", "--report", "out", "--histograms", "5,7"},
                          options, error))
        << error;
    EXPECT_EQ(options.firstLevel, 5);
    EXPECT_EQ(options.lastLevel, 12);
    EXPECT_EQ(options.boards, 30);
    EXPECT_EQ(options.bots, (std::vector<std::string>{"greedy", "beam"}));
    EXPECT_EQ(options.beamWidth, 40);
    EXPECT_EQ(options.seed, 9);
    EXPECT_EQ(options.threads, 3);
    EXPECT_EQ(options.reportDir, "out");
    EXPECT_EQ(options.histogramLevels, (std::vector<int>{5, 7}));

    const std::vector<std::vector<std::string>> bad = {
        {"--levels", "12-5"}, {"--levels", "0"},   {"--boards", "0"},       {"--boards", "ten"},
        {"--bots", "smart"},  {"--bots", ""},      {"--beam-width", "-1"},  {"--threads", "2x"},
        {"--seed"},           {"--colour", "red"}, {"--histograms", "3,,4"}};
    for (const auto& arguments : bad) {
        LabOptions ignored;
        EXPECT_FALSE(LabOptions::parse(arguments, ignored, error)) << arguments[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(BalanceLabTest, ReportHoldsTheTableAndItsPlots) {
    ScratchDirectory scratch;
    const LabResults results = BalanceLab(everyBot(3), 4, 6, 6, 2).run(2);
    ASSERT_TRUE(ReportCompiler::write(scratch.path() + "report", results,
                                      {"balance --levels 4-6", {}, 2, 3, 1.0, 2}, {1, 5}));
    std::ifstream file(scratch.path() + "report/balance.md");
    std::stringstream text;
    text << file.rdbuf();
    const std::string report = text.str();
    for (const char* piece :
         {"| 4 | 2000 |", "| 5 | 2000 |", "| 6 | 3000 |", "beam 3 mean", "(balance-pass-rate.png)",
          "(balance-alive.png)", "(balance-scores-level-05.png)"}) {
        EXPECT_NE(report.find(piece), std::string::npos) << piece;
    }
    // Level 1 is outside the run: no plot of it.
    EXPECT_EQ(report.find("level-01"), std::string::npos);
    for (const char* plot : {"balance-pass-rate.png", "balance-alive.png", "balance-scores-level-05.png"}) {
        cairo_surface_t* image =
            cairo_image_surface_create_from_png((scratch.path() + "report/" + plot).c_str());
        EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << plot;
        EXPECT_EQ(cairo_image_surface_get_width(image), 900) << plot;
        cairo_surface_destroy(image);
    }
    EXPECT_FALSE(ReportCompiler::write("/proc/no-such-place/report", results, {}, {}));
}

}  // namespace
