// The board's hot paths: the worst tap (one 100-cell group), a busy play-loop frame, and the board
// snapshot written and read back.
#include <benchmark/benchmark.h>

#include <memory>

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

// A game screen in play with a board of one colour, all cells at rest in their places.
class OneColourBoard {
public:
    OneColourBoard() {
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

    // Puts every cell back at rest in its own place with its step history emptied.
    void rest() {
        for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
            auto* cell = static_cast<CellSprite*>(object);
            int row = cell->getOriRow();
            int column = cell->getOriCol();
            cell->changeCellType(CellYellow);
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

    void tapMiddle() {
        engine::Touch* touch = engine::Touch::create(0);
        touch->setTouchInfo(engine::Point(5 * 32 + 16, 5 * 32 + 69), engine::Point());
        screen->ccTouchBegan(touch, nullptr);
    }

    std::unique_ptr<GameHarness> harness;
    GamePlayLayer* screen = nullptr;
};

void BM_WorstTap(benchmark::State& state) {
    OneColourBoard board;
    for (auto _ : state) {
        state.PauseTiming();
        board.rest();
        state.ResumeTiming();
        board.tapMiddle();
    }
    if (VariableBank::sharedBank()->getBestPopLevel() != 100) {
        state.SkipWithError("the tap did not pop the whole board");
    }
}
BENCHMARK(BM_WorstTap)->Unit(benchmark::kMicrosecond);

void BM_BusyPlayFrame(benchmark::State& state) {
    OneColourBoard board;
    engine::Director* director = engine::Director::getInstance();
    int frame = 0;
    auto setUp = [&] {
        board.rest();
        board.tapMiddle();
        // Let the first bursts go off, then keep 30 score pop-ups flying.
        for (int i = 0; i < 20; ++i) {
            director->mainLoop(GameHarness::kFrameSeconds, false);
        }
        for (int i = 0; i < 30; ++i) {
            ScoreSprite* score = ScoreSprite::create(false);
            score->setThisScore(5, engine::Point(10.0f * i, 20));
            score->scheduleUpdate();
            board.screen->getBoardLayer()->addChild(score, 3);
        }
        frame = 0;
    };
    setUp();
    for (auto _ : state) {
        if (frame == 10) {
            state.PauseTiming();
            setUp();
            state.ResumeTiming();
        }
        director->mainLoop(GameHarness::kFrameSeconds, false);
        ++frame;
    }
}
BENCHMARK(BM_BusyPlayFrame)->Unit(benchmark::kMicrosecond);

// 100 cells with 20 step records each.
void giveSteps(OneColourBoard& board) {
    for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
        auto* cell = static_cast<CellSprite*>(object);
        for (int step = 0; step < 20; ++step) {
            cell->addSteps(cell->getRow(), cell->getCol(), step);
        }
    }
    (void)board;
}

void BM_SnapshotSave(benchmark::State& state) {
    OneColourBoard board;
    giveSteps(board);
    for (auto _ : state) {
        board.screen->saveCells();
        board.screen->saveScores();
        engine::AutoreleasePool::shared().drain();
    }
}
BENCHMARK(BM_SnapshotSave)->Unit(benchmark::kMillisecond);

void BM_SnapshotRestore(benchmark::State& state) {
    OneColourBoard board;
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
BENCHMARK(BM_SnapshotRestore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
