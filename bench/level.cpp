// The logic of every frame of a whole level, headless: from the game screen's first frame (the stage
// and target banners, the board dropping in) through the pops (the praise with coins, the target badge),
// the end bonus and the win dialog with its coins, until the dialog has come to rest.
//   every frame < 0.5 ms, the first of each picture's uses included
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "board/CellSprite.h"
#include "board/GamePlayLayer.h"
#include "board/VariableCell.h"
#include "engine/scene/Director.h"
#include "screens/WinLayer.h"
#include "state/VariableBank.h"
#include "support/GameHarness.h"

namespace {

constexpr int kMostFrames = 60 * 120;
// Frames the win dialog is given to arrive, count its coins and settle after it first shows.
constexpr int kFramesOfTheWinDialog = 60 * 8;
// Frames between taps, so that each group's pop, praise and fall are over before the next.
constexpr int kFramesBetweenTaps = 150;

struct LevelFrames {
    double worstSeconds = 0;
    int worstFrame = 0;
    int frames = 0;
    bool won = false;
};

// The board in five bands of two columns, each of one colour: five pops of 20 cells, each praised
// with coins, clear the board for the end bonus and the win.
void paintBands() {
    static const CellType colours[] = {CellYellow, CellRed, CellGreen, CellBlue, CellPink};
    for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
        auto* cell = static_cast<CellSprite*>(object);
        cell->changeCellType(colours[cell->getCol() / 2]);
    }
}

void tapBottomLeft() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Point pixels = director->convertToUI(engine::Point(16, 69));
    director->queueTouchBegan(0, pixels.x, pixels.y);
    director->queueTouchEnded(0, pixels.x, pixels.y);
}

// A fresh game's first level played through, each frame's logic timed through Director::mainLoop
// with nothing drawn.
LevelFrames playALevel() {
    GameHarness harness;
    VariableBank* bank = VariableBank::sharedBank();
    bank->setFromType(EnterNewGame);
    bank->setIsDoubleClick(false);
    harness.runScene(GamePlayLayer::scene());
    engine::Director* director = engine::Director::getInstance();
    LevelFrames level;
    bool painted = false;
    int lastTap = -kFramesBetweenTaps;
    int winShownAt = -1;
    for (int frame = 0; frame < kMostFrames; ++frame) {
        if (bank->getGameState() == GameStatePlay) {
            if (!painted) {
                paintBands();
                painted = true;
            }
            if (frame - lastTap >= kFramesBetweenTaps) {
                tapBottomLeft();
                lastTap = frame;
            }
        }
        const auto start = std::chrono::steady_clock::now();
        director->mainLoop(GameHarness::kFrameSeconds, false);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (took > level.worstSeconds) {
            level.worstSeconds = took;
            level.worstFrame = frame;
        }
        level.frames = frame + 1;
        if (winShownAt < 0 && dynamic_cast<WinLayer*>(harness.sceneChild(GamePlayLayer::kWinTag))) {
            winShownAt = frame;
        }
        if (winShownAt >= 0 && frame - winShownAt >= kFramesOfTheWinDialog) {
            level.won = true;
            break;
        }
    }
    return level;
}

void BM_WorstFrameOfALevel(benchmark::State& state) {
    LevelFrames level;
    for (auto _ : state) {
        level = playALevel();
        state.SetIterationTime(level.worstSeconds);
    }
    if (!level.won) {
        state.SkipWithError("the level was not won");
        return;
    }
    state.counters["worst_frame"] = level.worstFrame;
    state.counters["frames"] = level.frames;
}

double largest(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

BENCHMARK(BM_WorstFrameOfALevel)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ComputeStatistics("max", largest);

}  // namespace

BENCHMARK_MAIN();
