/*
 * Checks the balance lab from end to end: bots play seeded boards, their scores become pass and
 * survival figures, and those feed target curves, a coin economy and a written report. The early
 * tests run a lab or replay single boards, the middle ones set scores by hand so that the
 * statistics can be worked out on paper, and the last ones pass a lab and its results on to the
 * economy simulator and the report. The economy needs the same lab and results pair, and bots,
 * board counts and result lines are matched by position, so the order of bots matters throughout.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BalanceLab.h"
#include "BeamBot.h"
#include "EconomySimulator.h"
#include "GreedyBot.h"
#include "LabOptions.h"
#include "LookAheadBot.h"
#include "ReportCompiler.h"
#include "ThumbBot.h"
#include "board/BoardModel.h"
#include "board/Rand48.h"
#include "screens/DailyBonusLayer.h"
#include "screens/SpinLayer.h"
#include "state/VariableBank.h"
#include "support/ScratchDirectory.h"

namespace {

using namespace balance;

// The order is fixed: 0 is greedy, 1 the rule of thumb, 2 the beam. Tests index results by it and
// rely on the thumb coming before the beam. The bots are held by unique_ptr and handed over to a
// lab, so each lab needs a fresh call.
std::vector<std::unique_ptr<Bot>> everyBot(int beamWidth) {
    std::vector<std::unique_ptr<Bot>> bots;
    bots.push_back(std::make_unique<GreedyBot>());
    bots.push_back(std::make_unique<ThumbBot>());
    bots.push_back(std::make_unique<BeamBot>(beamWidth));
    return bots;
}

// Flattens by bot, then level, then board, so comparing two of these vectors compares score by
// score at the same place, not just as a set.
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

// One entry per bot: boardsOf(3, 5) is {5, 5, 5}. The round brackets matter, since braces would
// build the two-element list {count, boards}.
std::vector<int> boardsOf(int count, int boards) {
    return std::vector<int>(count, boards);
}

// A file that can't be opened gives an empty string rather than an error, so a missing report
// shows up as failed searches in the caller.
std::string readWhole(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each run yields 3 bots x 7 levels x 5 boards = 105 scores. The lab's last argument is the seed
// and run's argument is the thread count, so the second line changes only the threads and the
// third changes the seed to 8. Without that third check, a lab that ignored its seed would still
// pass.
TEST(BalanceLabTest, ARunDependsOnTheSeedAloneNotOnTheThreads) {
    const std::vector<int> alone = allScores(BalanceLab(everyBot(6), boardsOf(3, 5), 1, 7, 7).run(1));
    EXPECT_EQ(allScores(BalanceLab(everyBot(6), boardsOf(3, 5), 1, 7, 7).run(4)), alone);
    EXPECT_NE(allScores(BalanceLab(everyBot(6), boardsOf(3, 5), 1, 7, 8).run(4)), alone);
}

// Boards are numbered the same way for each bot, so a slow bot given fewer boards can still be
// compared with the others on the boards they share. Levels 2 to 4 are used, so the run does not
// start at level 1.
TEST(BalanceLabTest, ABotWithFewerBoardsPlaysTheFirstOfTheOthers) {
    const LabResults results = BalanceLab(everyBot(4), {9, 6, 3}, 2, 4, 5).run(3);
    const LabResults wide = BalanceLab(everyBot(4), boardsOf(3, 9), 2, 4, 5).run(3);
    for (int bot = 0; bot < 3; ++bot) {
        // Gives 9, 6 and 3 for bots 0, 1 and 2, the list passed to the first lab.
        EXPECT_EQ(results.boards(bot), 9 - 3 * bot);
        for (int level = 2; level <= 4; ++level) {
            for (int board = 0; board < results.boards(bot); ++board) {
                EXPECT_EQ(results.score(bot, level, board), wide.score(bot, level, board));
                EXPECT_EQ(results.coins(bot, level, board), wide.coins(bot, level, board));
            }
        }
    }
}

TEST(BalanceLabTest, GreedyLevelOneMeanStaysAsMeasured) {
    // Measured on the first 200 level-1 boards of seed 1; the boards, the group rules or the greedy
    // choice and its tie-break changing would move it.
    std::vector<std::unique_ptr<Bot>> greedy;
    greedy.push_back(std::make_unique<GreedyBot>());
    const LabResults results = BalanceLab(std::move(greedy), {200}, 1, 1, 1).run(2);
    // The mean times 200 boards is a whole total of 476515 points. A single point more or less
    // would move the mean by 0.005, far beyond the tolerance, so this pins the total exactly.
    EXPECT_NEAR(results.figures(0, 1).mean, 2382.575, 1e-9);
}

TEST(BalanceLabTest, BotsPlayTheLinesTheyScore) {
    // Replaying a bot's taps on the model must give the score it reports; the beam starts from the
    // rule of thumb's own line, so it never does worse than that on the same board.
    std::vector<std::unique_ptr<Bot>> bots = everyBot(5);
    // Added after the others, so the thumb still plays before the beam.
    bots.push_back(std::make_unique<LookAheadBot>());
    for (int level : {1, 6, 30}) {
        for (int index = 0; index < 4; ++index) {
            // The board is a function of seed, level and index, so it can be fetched here without
            // running a lab, and each bot in the inner loop starts from the same one.
            const BoardGrid start = BalanceLab::boardFor(3, level, index);
            int thumbScore = 0;
            for (const auto& bot : bots) {
                SCOPED_TRACE(bot->title() + " on level " + std::to_string(level));
                // Reseeded for each bot, so its random ties don't depend on how many draws the bot
                // before it made.
                Rand48 ties = Rand48::seeded(level * 10 + index);
                // Also with random ties, as a replayed level is played.
                for (const PlayedLine& line : {bot->play(start), bot->play(start, &ties)}) {
                    // Popping changes the grid, so each line replays on its own copy and the start
                    // stays untouched for the next line and for praiseCoins.
                    BoardGrid board = start;
                    int points = 0;
                    int coins = 0;
                    for (int tap : line.taps) {
                        // A tap packs its cell as row x 10 + column, with row 0 at the bottom: tap
                        // 23 is row 2, column 3. The group is looked up on the board as it stands
                        // after the earlier pops, so the order of the taps matters.
                        const BoardGrid::Group group = board.groupAt(tap / 10, tap % 10);
                        // A group of one can't be popped. The fatal assertion ends the test here,
                        // before pop is called on such a cell.
                        ASSERT_GT(group.size, 1) << "a tap on no group";
                        points += board.pop(group);
                        coins += BoardModel::praiseFor(group.size).coins;
                    }
                    // A line must run until no group is left; stopping early would leave points
                    // unclaimed and make the cells-left count meaningless.
                    EXPECT_FALSE(board.hasGroup());
                    // These are the points of the pops alone. The bonus for the cells left over is
                    // part of score(), not of points.
                    EXPECT_EQ(points, line.points);
                    EXPECT_EQ(board.cellCount(), line.cellsLeft);
                    EXPECT_EQ(BalanceLab::praiseCoins(start, line), coins);
                }
                // Played again without random ties, because the beam's promise is checked against
                // the thumb's fixed line, not against a line with drawn ties.
                const PlayedLine line = bot->play(start);
                if (bot->name() == "thumb") {
                    thumbScore = line.score();
                } else if (bot->name() == "beam") {
                    // Holds only because thumbScore was set earlier in this same loop over the
                    // bots, on the same board.
                    EXPECT_GE(line.score(), thumbScore);
                }
            }
        }
    }
}

TEST(BalanceLabTest, EqualGroupsGoByPlaceNotByColour) {
    // Two pairs on the bottom row: blue at the left, yellow (colour 0) to the right. The lowest colour
    // number would take the yellow pair; the place takes the blue one, and random ties take either.
    const BoardGrid board =
        BoardGrid::fromPicture({"..........", "..........", "..........", "..........", "..........",
                                "..........", "..........", "..........", "..........", "BB...YY..."});
    // Pictures list the top row first, so the last string is row 0, and its left end is tap 0. The
    // yellow pair would be tap 5.
    EXPECT_EQ(GreedyBot().play(board).taps.front(), 0);
    // The rule of thumb saves red (the commonest colour) for the end; of the blue and yellow pairs the
    // place takes blue again.
    const BoardGrid three =
        BoardGrid::fromPicture({"..........", "..........", "..........", "..........", "..........",
                                "..........", "..........", "..........", "...RR.....", "BBYRRYY..."});
    // Red has four cells, yellow three and blue two. The yellow at column 2 stands alone, so the
    // poppable pairs besides red are blue at tap 0 and yellow at tap 5.
    EXPECT_EQ(ThumbBot().play(three).taps.front(), 0);
    // Collects the distinct first taps over 40 seeds. The set must hold both pairs and nothing
    // else, so it fails if ties always go one way and also if a tap outside the two pairs appears.
    // The seeds are fixed, so the outcome repeats from run to run.
    std::set<int> firsts;
    for (int seed = 1; seed <= 40; ++seed) {
        Rand48 ties = Rand48::seeded(seed);
        firsts.insert(GreedyBot().play(board, &ties).taps.front());
    }
    EXPECT_EQ(firsts, (std::set<int>{0, 5}));
}

TEST(BalanceLabTest, LookAheadSeesThePopItSetsUp) {
    // Blue, red, red, blue, blue, blue: greedy takes the three blues (45, then the reds' 20, one blue
    // left); one move ahead, the reds (20) join all four blues (80) and clear the row.
    const BoardGrid board =
        BoardGrid::fromPicture({"..........", "..........", "..........", "..........", "..........",
                                "..........", "..........", "..........", "..........", "BRRBBB...."});
    // Tap 3 is the left end of the three blues in columns 3 to 5, tap 1 the left end of the reds.
    EXPECT_EQ(GreedyBot().play(board).taps, (std::vector<int>{3, 1}));
    const PlayedLine ahead = LookAheadBot().play(board);
    // Once the reds in columns 1 and 2 are gone, the blues slide left and meet the one in column
    // 0, so the second tap is 0 and takes all four.
    EXPECT_EQ(ahead.taps, (std::vector<int>{1, 0}));
    // The 2000 is the bonus for an empty board, which score() adds to the 100 points of the two
    // pops.
    EXPECT_EQ(ahead.score(), 20 + 80 + 2000);
}

TEST(BalanceLabTest, FiguresFollowTheTargetsWithTheirErrors) {
    // Two boards, one bot, levels 1-2, scores set by hand: level 1 asks 1000, level 2 asks 2000 more.
    LabResults results({"hand"}, {2}, 1, 2);
    // score() hands back a reference, so results can be filled by hand. The arguments are bot,
    // level and board, and the same board number across levels makes up one game.
    results.score(0, 1, 0) = 1500;
    results.score(0, 1, 1) = 900;
    results.score(0, 2, 0) = 1400;
    results.score(0, 2, 1) = 2500;
    const LevelFigures first = results.figures(0, 1);
    EXPECT_DOUBLE_EQ(first.mean, 1200);
    // This is the sample deviation, dividing by n - 1: both scores lie 300 from the mean, so
    // sqrt((300² + 300²) / 1) = 424.26. The error of the mean is that over sqrt(2), which is 300.
    EXPECT_NEAR(first.spread, 424.26, 0.01);
    EXPECT_NEAR(first.meanError, 300, 1e-9);
    // 1500 meets the 1000 asked and 900 does not, so one of two passes. The error is sqrt(p (1 -
    // p) / n) = sqrt(0.5 x 0.5 / 2) = sqrt(0.125).
    EXPECT_DOUBLE_EQ(first.passRate, 0.5);
    EXPECT_NEAR(first.passError, std::sqrt(0.125), 1e-12);
    EXPECT_DOUBLE_EQ(first.alive, 0.5);
    const LevelFigures second = results.figures(0, 2);
    // Game 0 reaches 2900 < 3000 and is out; game 1 was out after level 1 although it scores 2500 here.
    EXPECT_DOUBLE_EQ(second.passRate, 0.5);
    // Passing and staying alive are different counts. The pass rate looks at each level's score on
    // its own against that level's increment, so board 1's 2500 passes level 2. Alive looks at the
    // running total and needs each earlier target met as well.
    EXPECT_DOUBLE_EQ(second.alive, 0);
    // None of two boards alive: the rule-of-three stand-in, not a false zero.
    EXPECT_DOUBLE_EQ(second.aliveError, 0.75);

    // Under a gentler curve (level 2 asks 1400) both of game 0's levels pass.
    const TargetCurve gentle({{1, 1000}, {2, 2400}}, "gentle");
    // The increment is 2400 - 1000 = 1400 and board 0 scores exactly 1400, so reaching the target
    // counts as passing.
    EXPECT_DOUBLE_EQ(results.figures(0, 2, gentle).passRate, 1.0);
    // Game 0 totals 2900 against 2400 and stays in. Game 1 would total 3400, but it missed level
    // 1's 1000 with 900 and can't come back.
    EXPECT_EQ(results.aliveByLevel(0, gentle), (std::vector<double>{0.5, 0.5}));
}

TEST(BalanceLabTest, IncrementForAPassRateIsTheScoreThatShareReaches) {
    LabResults results({"hand"}, {4}, 3, 3);
    // Deliberately unsorted input: the answers below depend on ranking the scores from the highest
    // down, 4000, 3000, 2000, 1000.
    const int scores[] = {3000, 1000, 4000, 2000};
    for (int board = 0; board < 4; ++board) {
        results.score(0, 3, board) = scores[board];
    }
    // A quarter of four boards is rank 1, so the best score is the answer.
    EXPECT_EQ(results.incrementFor(0, 3, 0.25), 4000);
    EXPECT_EQ(results.incrementFor(0, 3, 0.5), 3000);
    // 0.9 x 4 = 3.6 rounds up to rank 4. Taking rank 3 would give 2000, which only 75 % of the
    // boards reach.
    EXPECT_EQ(results.incrementFor(0, 3, 0.9), 1000);
    EXPECT_EQ(results.incrementFor(0, 3, 1.0), 1000);
    // Half: rank 2 of 4, one rank (sqrt(4 x 0.25)) either side: (4000 - 2000) / 2.
    EXPECT_DOUBLE_EQ(results.incrementError(0, 3, 0.5), 1000);

    // The suggested curve adds those increments, rounded down to a hundred, to the game's level-2 target.
    results.score(0, 3, 0) = 3050;
    // The results start at level 3, so the curve builds on the game's target for level 2. The
    // scores are now 4000, 3050, 2000 and 1000; half of them reach 3050, which rounds down to
    // 3000.
    const TargetCurve suggested = ReportCompiler::suggestedCurve(results, 0, 0.5);
    EXPECT_EQ(suggested.target(3), TargetCurve().target(2) + 3000);
}

TEST(BalanceLabTest, TargetCurvesFromTheGameAndFromAFile) {
    const TargetCurve game;
    // Takes levels on both sides of the steps at 61 and 101, where a slip of one level would show.
    for (int level : {1, 9, 10, 60, 61, 100, 101, 131, 250}) {
        EXPECT_EQ(game.target(level), VariableBank::targetScoreForLevel(level)) << level;
    }
    EXPECT_EQ(game.increment(1), 1000);
    EXPECT_EQ(game.increment(61), 3000);
    EXPECT_EQ(ReportWriter::cliffLevels(), (std::vector<int>{61, 101, 131, 200}));

    ScratchDirectory scratch;
    const std::string path = scratch.path() + "targets.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before read
    // opens the file. Blank lines and text after # are skipped.
    std::ofstream(path) << "# a gentler start\n1 500\n\n3 2500   # then 1000 a level\n10 6000\n";
    TargetCurve curve;
    std::string error;
    ASSERT_TRUE(TargetCurve::read(path, curve, error)) << error;
    EXPECT_FALSE(curve.isGame());
    // Levels between two points are interpolated: level 2 is halfway from 500 to 2500, and from
    // level 3 to 10 the rise is (6000 - 2500) / 7 = 500 a level. Past the last point that slope
    // goes on, so level 12 is 6000 + 2 x 500.
    const std::vector<std::pair<int, long long>> expected = {{1, 500},  {2, 1500},  {3, 2500},
                                                             {4, 3000}, {10, 6000}, {12, 7000}};
    for (const auto& [level, target] : expected) {
        EXPECT_EQ(curve.target(level), target) << level;
    }
    // In turn: a level given twice, a level below 1, a missing target, a third number, a word for
    // a number, and a file with no points at all.
    for (const char* bad : {"1 500\n1 600\n", "0 100\n", "5\n", "5 100 7\n", "five 100\n", "# nothing\n"}) {
        std::ofstream(path, std::ios::trunc) << bad;
        EXPECT_FALSE(TargetCurve::read(path, curve, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(TargetCurve::read(scratch.path() + "missing.txt", curve, error));
}

TEST(BalanceLabTest, CommandLineTakesGoodValuesAndRefusesBadOnes) {
    LabOptions options;
    std::string error;
    // A bot is written as name, then an optional :width, then an optional @boards. A policy joins
    // its rules with +.
    ASSERT_TRUE(LabOptions::parse({"--levels",         "5-12",
                                   "--boards",         "30",
                                   "--bots",           "greedy@1000,beam,beam:3@20,ahead",
                                   "--beam-width",     "40",
                                   "--seed",           "9",
                                   "--threads",        "3",
                                   "--report",         "out",
                                   "--histograms",     "5,7",
                                   "--targets",        "t.txt",
                                   "--pass-rates",     "80,20",
                                   "--suggest",        "beam:3@20=75",
                                   "--levels-per-day", "4",
                                   "--notes",          "n.md",
                                   "--days-missed",    "30",
                                   "--praise-shown",   "0",
                                   "--policies",       "none,replay:700+spins,tools:400+skip:90+spins"},
                                  options, error))
        << error;
    EXPECT_EQ(options.firstLevel, 5);
    EXPECT_EQ(options.lastLevel, 12);
    ASSERT_EQ(options.bots.size(), 4u);
    EXPECT_EQ(options.bots[3].name, "ahead");
    EXPECT_EQ(options.bots[0].name, "greedy");
    EXPECT_EQ(options.boardsOf(0), 1000);
    EXPECT_EQ(options.bots[1].name, "beam");
    // Zero means the bot named no width of its own, as against the 3 of beam:3. The general
    // --beam-width is kept apart in options.beamWidth.
    EXPECT_EQ(options.bots[1].width, 0);
    // This bot has no @ count, so it falls back to the 30 of --boards.
    EXPECT_EQ(options.boardsOf(1), 30);
    EXPECT_EQ(options.bots[2].width, 3);
    EXPECT_EQ(options.boardsOf(2), 20);
    EXPECT_EQ(options.beamWidth, 40);
    EXPECT_EQ(options.seed, 9);
    EXPECT_EQ(options.threads, 3);
    EXPECT_EQ(options.reportDir, "out");
    EXPECT_EQ(options.histogramLevels, (std::vector<int>{5, 7}));
    EXPECT_EQ(options.targetsFile, "t.txt");
    // Percentages on the command line are stored as shares from 0 to 1, in the order given.
    EXPECT_EQ(options.passRates, (std::vector<double>{0.8, 0.2}));
    // The text splits at the equals sign, and the bot keeps its full spelling, width and board
    // count included, since two beams can be in one run.
    EXPECT_EQ(options.suggestBot, "beam:3@20");
    EXPECT_DOUBLE_EQ(options.suggestRate, 0.75);
    EXPECT_EQ(options.levelsPerDay, 4);
    EXPECT_EQ(options.notesFile, "n.md");
    EXPECT_DOUBLE_EQ(options.missedDays, 0.3);
    EXPECT_DOUBLE_EQ(options.praiseShown, 0);
    ASSERT_EQ(options.policies.size(), 3u);
    EXPECT_EQ(options.policies[1].replayShortBy, 700);
    EXPECT_FALSE(options.policies[1].skip);
    EXPECT_TRUE(options.policies[1].paidSpins);
    EXPECT_EQ(options.policies[1].toolsShortBy, 0);
    EXPECT_EQ(options.policies[2].toolsShortBy, 400);
    // Replay and skip share this one threshold, and the skip flag tells which of them it belongs
    // to. That is why a policy naming both is refused below.
    EXPECT_EQ(options.policies[2].replayShortBy, 90);
    EXPECT_TRUE(options.policies[2].skip);
    EXPECT_TRUE(options.policies[2].paidSpins);

    // Each entry has one flaw. The policy cases fix the grammar: tools first, then replay or skip,
    // then spins, each at most once; spins can't stand alone and none can't be joined to anything.
    const std::vector<std::vector<std::string>> bad = {{"--levels", "12-5"},
                                                       {"--levels", "0"},
                                                       {"--boards", "0"},
                                                       {"--boards", "ten"},
                                                       {"--bots", "smart"},
                                                       {"--bots", ""},
                                                       {"--bots", "beam:0"},
                                                       {"--bots", "greedy:3"},
                                                       {"--bots", "thumb@"},
                                                       {"--beam-width", "-1"},
                                                       {"--threads", "2x"},
                                                       {"--seed"},
                                                       {"--colour", "red"},
                                                       {"--histograms", "3,,4"},
                                                       {"--pass-rates", "0"},
                                                       {"--pass-rates", "101"},
                                                       {"--suggest", "beam"},
                                                       {"--suggest", "beam:7=50"},
                                                       {"--policies", "replay"},
                                                       {"--policies", "skip:-1"},
                                                       {"--policies", "spins"},
                                                       {"--policies", "tools"},
                                                       {"--policies", "tools:1+tools:2"},
                                                       {"--policies", "replay:5+skip:5"},
                                                       {"--policies", "none+tools:5"},
                                                       {"--policies", "spins+replay:5"},
                                                       {"--policies", "replay:5+spins+spins"},
                                                       {"--days-missed", "100"},
                                                       {"--praise-shown", "101"},
                                                       {"--levels-per-day", "0"}};
    for (const auto& arguments : bad) {
        // A fresh object for each case, so nothing set by an earlier, partly read command line
        // carries over.
        LabOptions ignored;
        EXPECT_FALSE(LabOptions::parse(arguments, ignored, error)) << arguments[0] << " " << arguments.back();
        EXPECT_FALSE(error.empty());
    }
}

TEST(BalanceLabTest, TheWheelIsWorthWhatItsWeightsSay) {
    // 10000 x 20 + 3000 x 40 + 500 x 120 + 50 x 200 + 50000 x 10 + 1000 x 60 + 100 x 150 + 10 x 200.
    EXPECT_DOUBLE_EQ(EconomySimulator::spinValue(1), 967000.0 / 1200);
    // The value depends on which spin of the day it is and has levelled off by the seventh, so
    // later spins are worth the same.
    EXPECT_DOUBLE_EQ(EconomySimulator::spinValue(9), EconomySimulator::spinValue(7));
    // Spins 1 to 7 of a day are worth more than they cost, the eighth (2000 for 1944.6) is not.
    for (int spins = 0; spins < 7; ++spins) {
        // The argument counts the spins already taken, so 0 asks about the first spin and 7 about
        // the eighth.
        EXPECT_TRUE(EconomySimulator::spinIsWorthIt(spins)) << spins;
    }
    EXPECT_FALSE(EconomySimulator::spinIsWorthIt(7));
}

TEST(BalanceLabTest, TheEconomyBooksEveryCoinAndBuysOnlyWhatThePolicySays) {
    const BalanceLab lab(everyBot(3), {40, 40, 6}, 1, 12, 4);
    const LabResults results = lab.run(4);
    // The order of these texts is used below as an index: 0 buys nothing, 1 replays, 3 only skips,
    // 4 only uses tools.
    const std::vector<std::string> texts = {"none",   "replay:1500", "skip:1500+spins",
                                            "skip:0", "tools:1500",  "tools:1500+skip:1500+spins"};
    std::vector<EconomyPolicy> policies(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(EconomyPolicy::parse(texts[i], policies[i])) << texts[i];
    }
    const std::size_t kinds = policies.size();
    const TargetCurve game;
    // Lines come back grouped by bot, policies in the order given, so bot b with policy p is at b
    // x 6 + p. The constructor's 3 is levels per day, run's 3 is threads.
    const std::vector<EconomyLine> lines = EconomySimulator(lab, results, game, 3).run(policies, 3);
    ASSERT_EQ(lines.size(), 3 * kinds);
    for (const EconomyLine& line : lines) {
        SCOPED_TRACE(line.bot + " " + line.policy);
        const double earned = line.praise.value + line.dailyBonus.value + line.wheel.value;
        const double spent =
            line.replayCoins.value + line.skipCoins.value + line.spinCoins.value + line.toolCoins.value;
        // Games start with no coins, so the final balance is exactly income less spending. A
        // purchase that missed its column, or was booked twice, would break this.
        EXPECT_NEAR(line.finalBalance.value, earned - spent, 1e-6);
        EXPECT_NEAR(line.replayCoins.value, 500 * line.replays.value, 1e-6);
        EXPECT_NEAR(line.skipCoins.value, 5000 * line.skips.value, 1e-6);
        // Every use costs at least the cheapest first price (undo's 50); tools only under a tools rule.
        const double uses = line.bombs.value + line.colourChanges.value + line.undos.value;
        EXPECT_GE(line.toolCoins.value, 50 * uses - 1e-6);
        // Checked in both directions: tools cost coins if and only if the policy has a tools rule
        // and at least one tool was used.
        EXPECT_EQ(line.toolCoins.value > 0, line.policy.find("tools") != std::string::npos && uses > 0);
    }
    for (int bot = 0; bot < 3; ++bot) {
        const EconomyLine& none = lines[bot * kinds];
        const EconomyLine& replay = lines[bot * kinds + 1];
        const EconomyLine& skipOnly = lines[bot * kinds + 3];
        const EconomyLine& tools = lines[bot * kinds + 4];
        EXPECT_EQ(none.replays.value + none.skips.value + none.spinCoins.value + none.toolCoins.value, 0);
        EXPECT_EQ(replay.skips.value + replay.spinCoins.value + replay.toolCoins.value, 0);
        EXPECT_EQ(skipOnly.replays.value, 0);
        EXPECT_EQ(tools.replays.value + tools.skips.value + tools.spinCoins.value, 0);
        // Tools only ever save a level: nobody dies sooner for them.
        EXPECT_GE(tools.levels.value, none.levels.value);
        // Buying nothing is the chained game: the same games alive after every level.
        const std::vector<double> alive = results.aliveByLevel(bot);
        for (std::size_t level = 0; level < alive.size(); ++level) {
            // aliveByLevel gives a share and the economy a count. The product is rounded to the
            // nearest whole because a share like 7/40 can come out a hair below 7 when multiplied
            // back, and truncating would give 6.
            EXPECT_EQ(none.alive[level], static_cast<int>(std::lround(alive[level] * none.games))) << level;
        }
    }
    // Greedy and the rule of thumb lose often by level 12: the replay policy does replay, and the tools
    // are bought and keep some games going.
    EXPECT_GT(lines[1].replays.value, 0);
    EXPECT_GT(lines[4].toolCoins.value, 0);
    EXPECT_GT(lines[4].levels.value, lines[0].levels.value);
    // Entry 6 + 4 = 10 is the rule of thumb under tools:1500.
    EXPECT_GT(lines[kinds + 4].bombs.value + lines[kinds + 4].colourChanges.value, 0);

    // One day for the whole game: one day's bonus and one free spin, whatever the game's length.
    const std::vector<EconomyLine> oneDay = EconomySimulator(lab, results, game, 1000).run({policies[0]}, 2);
    EXPECT_DOUBLE_EQ(oneDay[0].dailyBonus.value, DailyBonusLayer::coinsOfDay(1));
    // Each game collects the same single bonus, so there is no spread between games.
    EXPECT_DOUBLE_EQ(oneDay[0].dailyBonus.error, 0);
    EXPECT_EQ(oneDay[0].spinCoins.value, 0);

    // A day a level: days away break the bonus's run, so the same games earn less of it; every day
    // played still pays at least the first day's bonus.
    const EconomyLine daily = EconomySimulator(lab, results, game, 1).run({policies[0]}, 2)[0];
    // The last argument is the share of days missed. Missing days changes what is earned, not how
    // the boards are played, so the levels reached must match exactly.
    const EconomyLine away = EconomySimulator(lab, results, game, 1, 0.5).run({policies[0]}, 2)[0];
    EXPECT_EQ(away.levels.value, daily.levels.value);
    EXPECT_LT(away.dailyBonus.value, daily.dailyBonus.value);
    EXPECT_GE(away.dailyBonus.value, DailyBonusLayer::coinsOfDay(1) * away.levels.value);
}

TEST(BalanceLabTest, PraiseCutShortByAQuickerTapIsNeverPaid) {
    // The same boards and lines, with every praise, half of them and none let show.
    std::vector<double> coins;
    for (double shown : {1.0, 0.5, 0.0}) {
        // The last argument is the share of praises let show. Seed and boards are the same each
        // time round, so the totals differ only through that share.
        const BalanceLab lab(everyBot(3), {60, 60, 4}, 1, 6, 2, shown);
        const LabResults results = lab.run(2);
        double total = 0;
        for (int level = 1; level <= 6; ++level) {
            total += results.figures(0, level).coins;
        }
        coins.push_back(total);
        EconomyPolicy replays;
        // Replays and tools add play beyond the lab's own lines, so the zero check below covers
        // praise earned along those paths too.
        ASSERT_TRUE(EconomyPolicy::parse("tools:2000+replay:2000", replays));
        const EconomyLine line = EconomySimulator(lab, results, TargetCurve(), 5).run({replays}, 2)[0];
        if (shown == 0) {
            EXPECT_EQ(line.praise.value, 0);
        }
    }
    // Entries follow the loop: all praise, half, none. Half must land strictly between the two
    // ends, which rules out treating the share as simply on or off.
    EXPECT_GT(coins[0], 0);
    EXPECT_LT(coins[1], coins[0]);
    EXPECT_GT(coins[1], 0);
    EXPECT_EQ(coins[2], 0);
}

TEST(BalanceLabTest, ReportHoldsEverySectionItsTablesAndPlots) {
    ScratchDirectory scratch;
    // Levels 59 to 62 straddle the step at 61, so the cliff section has something to show.
    const BalanceLab lab(everyBot(3), {8, 8, 3}, 59, 62, 2);
    const LabResults results = lab.run(2);
    const TargetCurve game;
    const TargetCurve proposed({{58, 200000}, {62, 208000}}, "proposal.txt");
    // Bot 1 and the 0.5 rate are repeated in suggestedBot and suggestedRate below, and must stay
    // in step or the report would label the curve wrongly.
    const TargetCurve suggested = ReportCompiler::suggestedCurve(results, 1, 0.5);
    std::vector<EconomyPolicy> policies(3);
    ASSERT_TRUE(EconomyPolicy::parse("none", policies[0]));
    ASSERT_TRUE(EconomyPolicy::parse("skip:1000", policies[1]));
    ASSERT_TRUE(EconomyPolicy::parse("tools:3000", policies[2]));
    ReportWriter::Report report;
    // The report keeps plain pointers to the results and both curves, so those locals must outlive
    // the write call.
    report.results = &results;
    report.note = {"balance --levels 59-62", {"a", "b", "c"}, 2, 1.0, 2, 5, 0.2, 0.9};
    report.proposed = &proposed;
    report.suggested = &suggested;
    report.suggestedBot = 1;
    report.suggestedRate = 0.5;
    report.passRates = {0.9, 0.5};
    report.notes = "Level 61 is a step down.";
    report.policies = policies;
    report.economy = EconomySimulator(lab, results, game, 5, 0.2).run(policies, 2);
    const std::string folder = scratch.path() + "report/";
    // The report folder isn't made beforehand, so write has to create it. The last argument lists
    // the levels to draw histograms for.
    ASSERT_TRUE(ReportCompiler::write(folder, report, {1, 60}));
    const std::string text = readWhole(folder + "balance.md");
    for (const char* piece : {"## What this run says\n\nLevel 61 is a step down.\n",
                              "## The skill ladder",
                              "## The cliffs",
                              "| 61 | 4000 → 3000 |",
                              "| 60 | 224000 | 4000 |",
                              "beam 3 mean",
                              "## What a level may ask",
                              "rule of thumb 90 % |",
                              "## A proposed target curve",
                              "`proposal.txt`",
                              "## A suggested target curve",
                              "balance-suggested-targets.txt",
                              "## The coin economy",
                              "| 1 | 0 | 805.8 | +805.8 |",
                              "`skip:1000`",
                              "stays away on 20 % of days",
                              "lets 90 % of the praises show",
                              "**Tools.**",
                              "| Bot | Policy | Bombs | Colour changes | Undos | On tools | Coins a use |",
                              "(balance-pass-rate.png)",
                              "(balance-alive.png)",
                              "(balance-mean-score.png)",
                              "(balance-coins-2.png)",
                              "(balance-alive-proposed.png)",
                              "(balance-scores-level-60.png)",
                              "balance-levels.csv"}) {
        // Searches for fragments rather than comparing the whole text, so wording around them can
        // change freely, but a table row or heading listed here can't.
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
    }
    // Level 1 is outside the run: no plot of it.
    EXPECT_EQ(text.find("level-01"), std::string::npos);
    for (const char* plot :
         {"balance-pass-rate.png", "balance-alive.png", "balance-mean-score.png", "balance-praise-coins.png",
          "balance-coins-1.png", "balance-alive-proposed.png", "balance-scores-level-60.png"}) {
        // Loading through cairo proves the file is a readable PNG, not merely present. On failure
        // cairo returns an error surface, never null, so the status, width and destroy calls are
        // still valid.
        cairo_surface_t* image = cairo_image_surface_create_from_png((folder + plot).c_str());
        EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << plot;
        EXPECT_EQ(cairo_image_surface_get_width(image), 900) << plot;
        cairo_surface_destroy(image);
    }
    // Every bot and level in the CSV; the suggested curve reads back as a proposal.
    const std::string csv = readWhole(folder + "balance-levels.csv");
    // One header line plus 3 bots x 4 levels makes 13 line ends, so the last row must end with one
    // too.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 3 * 4);
    TargetCurve again;
    std::string error;
    ASSERT_TRUE(TargetCurve::read(folder + "balance-suggested-targets.txt", again, error)) << error;
    for (int level = 59; level <= 62; ++level) {
        EXPECT_EQ(again.target(level), suggested.target(level));
    }
    // Directories can't be created under /proc, even by root, so this fails where a folder guarded
    // only by permissions might not.
    EXPECT_FALSE(ReportCompiler::write("/proc/no-such-place/report", report, {}));
}

}  // namespace
