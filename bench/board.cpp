// The board's hot paths: the worst tap (one 100-cell group), the worst frame after a pop of 100 and of
// 10 cells, and the board snapshot written and read back.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "Calibration.h"
#include "board/CellSprite.h"
#include "board/GamePlayLayer.h"
#include "board/ScoreLSprite.h"
#include "board/ScoreSprite.h"
#include "board/VariableCell.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "state/VariableBank.h"
#include "support/GameHarness.h"

namespace {

// A game screen in play on the board the harness's seed deals, every cell at rest in its place.
class PlayBoard {
public:
    PlayBoard() {
        GameHarness::Options options;
        harness = std::make_unique<GameHarness>(options);
        VariableBank* bank = VariableBank::sharedBank();
        bank->setFromType(EnterNewGame);
        bank->setIsDoubleClick(false);
        harness->runScene(GamePlayLayer::scene());
        harness->runUntil([bank] { return bank->getGameState() == GameStatePlay; }, 60 * 10);
        screen = GamePlayLayer::runningGamePlayLayer();
        rest();
    }

    // Puts every cell back at rest in its own place with its step history emptied; colours stay.
    void rest() {
        for (CellSprite* cell : cells()) {
            int row = cell->getOriRow();
            int column = cell->getOriCol();
            cell->resetStatus();
            cell->setActionState(StateIdle);
            cell->setRow(row);
            cell->setCol(column);
            cell->setEndRow(row);
            cell->setEndCol(column);
            cell->resetTargetPositionY();
            cell->setPosition(column * 32 + 16, row * 32 + 69);
            cell->setVisible(true);
            cell->resetStepsInfo();
            if (!cell->getParent()) {
                screen->getBoardLayer()->addChild(cell, 1);
            }
        }
        VariableBank* bank = VariableBank::sharedBank();
        bank->scoreStepsLevel.clear();
        bank->coinsStepsLevel.clear();
        bank->setSteps(0);
        bank->setEffectType(EffectNone);
        std::vector<engine::Node*> totals;
        for (const engine::RefPtr<engine::Node>& child : screen->getChildren()) {
            if (dynamic_cast<ScoreLSprite*>(child.get())) {
                totals.push_back(child.get());
            }
        }
        for (engine::Node* total : totals) {
            total->removeFromParent();
        }
        engine::AutoreleasePool::shared().drain();
    }

    // One colour over the whole board: a tap pops all 100 cells.
    void paintAll(CellType colour) {
        for (CellSprite* cell : cells()) {
            cell->changeCellType(colour);
        }
    }

    // The bottom row in one colour that no cell of the row above has: a tap on it pops exactly 10 cells
    // and the 90 cells above fall one row.
    void makeBottomRowAGroup() {
        for (CellSprite* cell : cells()) {
            if (cell->getRow() == 0) {
                cell->changeCellType(CellYellow);
            } else if (cell->getRow() == 1 && cell->getCellType() == CellYellow) {
                cell->changeCellType(CellRed);
            }
        }
    }

    // Queues a tap on the cell at (row, column); the next frame delivers it.
    void queueTap(int row, int column) {
        engine::Director* director = engine::Director::getInstance();
        engine::Point pixels = director->convertToUI(engine::Point(column * 32 + 16, row * 32 + 69));
        director->queueTouchBegan(0, pixels.x, pixels.y);
        director->queueTouchEnded(0, pixels.x, pixels.y);
    }

    void tapMiddle() {
        engine::Touch* touch = engine::Touch::create(0);
        touch->setTouchInfo(engine::Point(5 * 32 + 16, 5 * 32 + 69), engine::Point());
        screen->ccTouchBegan(touch, nullptr);
    }

    static std::vector<CellSprite*> cells() {
        std::vector<CellSprite*> all;
        for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
            all.push_back(static_cast<CellSprite*>(object));
        }
        return all;
    }

    std::unique_ptr<GameHarness> harness;
    GamePlayLayer* screen = nullptr;
};

void BM_WorstTap(benchmark::State& state) {
    PlayBoard board;
    for (auto _ : state) {
        state.PauseTiming();
        board.rest();
        board.paintAll(CellYellow);
        state.ResumeTiming();
        board.tapMiddle();
    }
    if (VariableBank::sharedBank()->getBestPopLevel() != 100) {
        state.SkipWithError("the tap did not pop the whole board");
    }
}
BENCHMARK(BM_WorstTap)->Unit(benchmark::kMicrosecond)->Repetitions(5);

constexpr int kFramesAfterTheTap = 30;

// The frame that delivers a tap and the 30 frames after it (the bursts start there), logic only:
// touches, scheduler and actions, nothing drawn. Each repetition deals a fresh game, so every pop timed
// is that game's first. The time of a repetition is the worst of its 31 frames.
void BM_WorstPopFrame(benchmark::State& state, int groupSize) {
    PlayBoard board;
    if (groupSize == 100) {
        board.paintAll(CellYellow);
    } else {
        board.makeBottomRowAGroup();
    }
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        board.queueTap(0, 5);
        double worst = 0;
        for (int frame = 0; frame <= kFramesAfterTheTap; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            director->mainLoop(GameHarness::kFrameSeconds, false);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            worst = std::max(worst, took.count());
        }
        state.SetIterationTime(worst);
    }
    if (VariableBank::sharedBank()->getBestPopLevel() != groupSize) {
        state.SkipWithError("the tap did not pop the group");
    }
}

double largest(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

// Every repetition a fresh game; the median and the worst over the repetitions are the figures.
void popFrameRuns(benchmark::internal::Benchmark* runs) {
    runs->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(15)
        ->ComputeStatistics("max", largest)
        ->ReportAggregatesOnly(true);
}
BENCHMARK_CAPTURE(BM_WorstPopFrame, pop100, 100)->Apply(popFrameRuns);
BENCHMARK_CAPTURE(BM_WorstPopFrame, pop10, 10)->Apply(popFrameRuns);

// 100 cells with 20 step records each.
void giveSteps(PlayBoard& board) {
    for (CellSprite* cell : PlayBoard::cells()) {
        for (int step = 0; step < 20; ++step) {
            cell->addSteps(cell->getRow(), cell->getCol(), step);
        }
    }
    (void)board;
}

void BM_SnapshotSave(benchmark::State& state) {
    PlayBoard board;
    giveSteps(board);
    for (auto _ : state) {
        board.screen->saveCells();
        board.screen->saveScores();
        engine::AutoreleasePool::shared().drain();
    }
}
BENCHMARK(BM_SnapshotSave)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_SnapshotRestore(benchmark::State& state) {
    PlayBoard board;
    giveSteps(board);
    board.screen->saveCells();
    board.screen->saveScores();
    for (auto _ : state) {
        state.PauseTiming();
        board.screen->clearSprites();
        VariableCell::sharedBank()->clearCellSprites();
        engine::AutoreleasePool::shared().drain();
        state.ResumeTiming();
        bool restored = board.screen->resetCells();
        board.screen->resetScores();
        if (!restored || VariableCell::sharedBank()->getArrayCell()->count() != 100) {
            state.SkipWithError("the snapshot did not restore");
            break;
        }
    }
}
BENCHMARK(BM_SnapshotRestore)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
