// The balance lab carries its own copy of the game's rules, fast enough for searches: these tests hold
// it against the real game screen. The colour choice must draw the same numbers and pick the same
// colours; boards the lab deals, played move by move on the screen, must show the same cells and the
// same points after every tap, and the same level score once the end bonus is paid.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BalanceLab.h"
#include "BeamBot.h"
#include "BoardScenarioFixture.h"
#include "GreedyBot.h"
#include "LabResults.h"
#include "TargetCurve.h"
#include "ThumbBot.h"
#include "board/BoardDealer.h"
#include "board/BoardGrid.h"
#include "board/Rand48.h"

namespace {

using namespace balance;

// The game's generator state, through seed48 (which hands back the state it replaces).
std::uint64_t gameRandomState() {
    unsigned short probe[3] = {0, 0, 0};
    const unsigned short* previous = seed48(probe);
    unsigned short restore[3] = {previous[0], previous[1], previous[2]};
    seed48(restore);
    return static_cast<std::uint64_t>(restore[2]) << 32 | static_cast<std::uint64_t>(restore[1]) << 16 |
           restore[0];
}

void setGameRandomState(std::uint64_t state) {
    unsigned short words[3] = {static_cast<unsigned short>(state), static_cast<unsigned short>(state >> 16),
                               static_cast<unsigned short>(state >> 32)};
    seed48(words);
}

class LabRulesMatchGame : public BoardScenario {
protected:
    // Starts `level` afresh on the screen, from the previous level's target, and lays `board` on it.
    void startLevel(int level, const BoardGrid& board) {
        TearDown();
        SetUp();
        bank()->setLevel(level - 1);
        screen()->nextLevel();
        bank()->setScore(static_cast<int>(TargetCurve().startScore(level)));
        reachPlay();
        std::vector<std::string> picture = board.picture();
        paint(picture);
    }

    // The cells on the screen where they stand or are bound to, as the lab holds a board.
    BoardGrid screenBoard() const {
        BoardDealer::Colours colours;
        colours.fill(-1);
        for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
            auto* cell = static_cast<CellSprite*>(object);
            if (cell->isCellVisible()) {
                colours[cell->getEndRow() * 10 + cell->getEndCol()] = cell->getCellType();
            }
        }
        return BoardGrid::fromColours(colours);
    }

    static std::string shown(const BoardGrid& board) {
        std::string text;
        for (const std::string& line : board.picture()) {
            text += line + "\n";
        }
        return text;
    }
};

TEST_F(LabRulesMatchGame, ColourChoiceDrawsAsTheScreenDoes) {
    GamePlayLayer* game = screen();
    VariableCell* registry = VariableCell::sharedBank();
    registry->clearCellSprites();
    for (int place = 0; place < 100; ++place) {
        registry->setCellSprite(CellSprite::create(CellYellow));
    }
    // Boards of two colours make every case of the choice common: pairs below, pairs to the left, both.
    std::mt19937 layouts(5);
    for (int level : {1, 2, 4, 5, 6, 7, 15, 49, 50, 99, 100, 150, 199, 200}) {
        bank()->setLevel(level);
        bank()->setLevelSameReplaceRateWithLevel();
        const BoardDealer dealer(level, VariableBank::sameReplaceRateForLevel(level));
        ASSERT_EQ(dealer.rate(), bank()->getLevelSameReplaceRate());
        for (int trial = 0; trial < 40; ++trial) {
            SCOPED_TRACE("level " + std::to_string(level) + ", trial " + std::to_string(trial));
            BoardDealer::Colours placed;
            const int palette = trial % 2 == 0 ? 2 : 5;
            for (int place = 0; place < 100; ++place) {
                placed[place] = static_cast<int>(layouts() % palette);
                static_cast<CellSprite*>(registry->getArrayCell()->objectAtIndex(place))
                    ->setCellType(static_cast<CellType>(placed[place]));
            }
            Rand48 lab = Rand48::seeded(trial * 7919 + level);
            for (int row = 0; row < 10; ++row) {
                for (int column = 0; column < 10; ++column) {
                    setGameRandomState(lab.state());
                    const int chosen = game->getRealCellType(row, column, 5);
                    ASSERT_EQ(dealer.colourFor(row, column, placed, lab), chosen)
                        << "at row " << row << ", column " << column;
                    ASSERT_EQ(lab.state(), gameRandomState()) << "draws differ at " << row << ", " << column;
                }
            }
        }
    }
}

TEST_F(LabRulesMatchGame, DealtBoardIsTheOneTheScreenWouldBuildFromTheSameDraws) {
    // The screen builds a board place by place, bottom row first, each row from the left, every choice
    // looking at the cells made before it.
    GamePlayLayer* game = screen();
    VariableCell* registry = VariableCell::sharedBank();
    for (int level : {1, 5, 6, 30}) {
        bank()->setLevel(level);
        bank()->setLevelSameReplaceRateWithLevel();
        for (long seed : {3L, 77L}) {
            registry->clearCellSprites();
            srand48(seed);
            BoardDealer::Colours built;
            for (int row = 0; row < 10; ++row) {
                for (int column = 0; column < 10; ++column) {
                    built[row * 10 + column] = game->getRealCellType(row, column, 5);
                    registry->setCellSprite(
                        CellSprite::create(static_cast<CellType>(built[row * 10 + column])));
                }
            }
            Rand48 lab = Rand48::seeded(seed);
            EXPECT_EQ(BoardDealer(level, VariableBank::sameReplaceRateForLevel(level)).dealColours(lab),
                      built)
                << "level " << level << ", seed " << seed;
        }
    }
}

TEST_F(LabRulesMatchGame, SeededStreamIsTheGamesGenerator) {
    srand48(20261224);
    Rand48 lab = Rand48::seeded(20261224);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(static_cast<long>(lab.next()), lrand48()) << "draw " << i;
    }
}

TEST_F(LabRulesMatchGame, DealtBoardsPlayTheSameOnTheScreen) {
    const GreedyBot greedy;
    const ThumbBot thumb;
    const BeamBot beam(4);
    const std::vector<const Bot*> bots = {&greedy, &thumb, &beam};
    // Each level with one bot in turn: 18 boards, every bot on early, middle and late levels.
    const std::vector<int> levels = {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 15, 20, 25, 30, 35, 40, 45, 50};
    for (std::size_t index = 0; index < levels.size(); ++index) {
        const int level = levels[index];
        const Bot* bot = bots[index % bots.size()];
        const BoardGrid start = BalanceLab::boardFor(11, level, static_cast<int>(index));
        SCOPED_TRACE(bot->title() + " on level " + std::to_string(level) + "\n" + shown(start));
        startLevel(level, start);
        ASSERT_EQ(shown(screenBoard()), shown(start));

        const PlayedLine line = bot->play(start);
        BoardGrid model = start;
        int points = 0;
        for (std::size_t move = 0; move < line.taps.size(); ++move) {
            const int tap = line.taps[move];
            points += model.pop(model.groupAt(tap / 10, tap % 10));
            tapPlace(tap / 10, tap % 10);
            if (model.hasGroup()) {
                settle();
            } else {
                // The last move: the end phase begins once the board rests, and its cells go one by one.
                ASSERT_TRUE(harness->runUntil([this] { return bank()->getIsHandledClear(); }, 60 * 10));
            }
            ASSERT_EQ(shown(screenBoard()), shown(model)) << "after move " << move + 1;
            ASSERT_EQ(bank()->getScoreLevel(), points) << "after move " << move + 1;
        }
        ASSERT_TRUE(harness->runUntil(
            [this] {
                return harness->sceneChild(GamePlayLayer::kWinTag) ||
                       harness->sceneChild(GamePlayLayer::kLoseTag);
            },
            60 * 15));
        EXPECT_EQ(bank()->getScoreLevel(), line.score());
        EXPECT_EQ(bank()->getScore(), TargetCurve().startScore(level) + line.score());
        const bool passed = line.score() >= TargetCurve().increment(level);
        EXPECT_EQ(harness->sceneChild(GamePlayLayer::kWinTag) != nullptr, passed);
    }
}

}  // namespace
