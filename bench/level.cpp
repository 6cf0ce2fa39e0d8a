// The logic of every frame of a whole level, headless: from the game screen's first frame (the stage
// and target banners, the board dropping in) through the pops (the praise with coins, the target badge),
// the end bonus and the win dialog with its coins, until the dialog has come to rest; and a level lost:
// the empty bonus, the lose dialog, its not-enough-coins dialog, the countdown and the game over.
//   every frame < 0.5 ms, the first of each picture's uses included
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Calibration.h"
#include "Common/DialogStack.h"
#include "board/CellSprite.h"
#include "board/GamePlayLayer.h"
#include "board/VariableCell.h"
#include "engine/scene/Director.h"
#include "engine/scene/TextureCache.h"
#include "screens/GameOverLayer.h"
#include "screens/LoseLayer.h"
#include "screens/NoCoinLayer.h"
#include "screens/WinLayer.h"
#include "state/VariableBank.h"
#include "support/GameHarness.h"

namespace {

constexpr int kMostFrames = 60 * 120;
// Frames the last dialog is given to arrive, count its coins and settle after it first shows.
constexpr int kFramesOfTheLastDialog = 60 * 8;
// Frames between taps, so that each group's pop, praise and fall are over before the next.
constexpr int kFramesBetweenTaps = 150;
// Frames the lose dialog shows before its replay is pressed without the coins for it, and frames the
// not-enough-coins dialog then shows before the back key closes it.
constexpr int kFramesBeforeTheReplay = 90;
constexpr int kFramesOfTheNoCoinDialog = 90;

struct LevelFrames {
    double worstSeconds = 0;
    int worstFrame = 0;
    int frames = 0;
    bool played = false;
};

// The board in five bands of two columns, each of one colour: five pops of 20 cells, each praised
// with coins, clear the board for the end bonus and the win.
CellType bands(int row, int column) {
    static const CellType colours[] = {CellYellow, CellRed, CellGreen, CellBlue, CellPink};
    (void)row;
    return colours[column / 2];
}

// No two neighbours of one colour but the pair in the bottom left corner: once it pops the level ends,
// lost, with 98 cells left.
CellType onePair(int row, int column) {
    static const CellType colours[] = {CellYellow, CellRed, CellGreen, CellBlue, CellPink};
    return colours[row == 0 && column == 1 ? 0 : (column + 2 * row) % 5];
}

void paint(CellType (*colourAt)(int row, int column)) {
    for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
        auto* cell = static_cast<CellSprite*>(object);
        cell->changeCellType(colourAt(cell->getRow(), cell->getCol()));
    }
}

void tapBottomLeft() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Point pixels = director->convertToUI(engine::Point(16, 69));
    director->queueTouchBegan(0, pixels.x, pixels.y);
    director->queueTouchEnded(0, pixels.x, pixels.y);
}

// What a game does between frames that a headless run, which plays its frames back to back, would
// otherwise leave out: the progress written (and any picture decoded) in the background gets the time a
// frame of the game gives it.
void keepTheGamesPace(std::chrono::steady_clock::time_point frameStart) {
    if (engine::TextureCache::getInstance()->getPendingAsyncCount() > 0 ||
        VariableBank::sharedBank()->savesInFlight() > 0) {
        std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
    }
}

// One frame's logic through Director::mainLoop with nothing drawn, timed into `level`.
void timeFrame(int frame, LevelFrames& level) {
    const auto start = std::chrono::steady_clock::now();
    engine::Director::getInstance()->mainLoop(GameHarness::kFrameSeconds, false);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (took > level.worstSeconds) {
        level.worstSeconds = took;
        level.worstFrame = frame;
    }
    level.frames = frame + 1;
    keepTheGamesPace(start);
}

// A fresh game's first level on the screen of `harness`.
VariableBank* startANewGame(GameHarness& harness) {
    VariableBank* bank = VariableBank::sharedBank();
    bank->setFromType(EnterNewGame);
    bank->setIsDoubleClick(false);
    harness.runScene(GamePlayLayer::scene());
    return bank;
}

LevelFrames winALevel() {
    GameHarness harness;
    VariableBank* bank = startANewGame(harness);
    LevelFrames level;
    bool painted = false;
    int lastTap = -kFramesBetweenTaps;
    int winShownAt = -1;
    for (int frame = 0; frame < kMostFrames; ++frame) {
        if (bank->getGameState() == GameStatePlay) {
            if (!painted) {
                paint(bands);
                painted = true;
            }
            if (frame - lastTap >= kFramesBetweenTaps) {
                tapBottomLeft();
                lastTap = frame;
            }
        }
        timeFrame(frame, level);
        if (winShownAt < 0 && dynamic_cast<WinLayer*>(harness.sceneChild(GamePlayLayer::kWinTag))) {
            winShownAt = frame;
        }
        if (winShownAt >= 0 && frame - winShownAt >= kFramesOfTheLastDialog) {
            level.played = true;
            break;
        }
    }
    return level;
}

LevelFrames loseALevel() {
    GameHarness harness;
    VariableBank* bank = startANewGame(harness);
    // Short of the replay's price, so that pressing it opens the not-enough-coins dialog.
    bank->setCoins(LoseLayer::kReplayPrice - 1);
    LevelFrames level;
    bool painted = false;
    int loseShownAt = -1;
    int noCoinShownAt = -1;
    int overShownAt = -1;
    for (int frame = 0; frame < kMostFrames; ++frame) {
        if (bank->getGameState() == GameStatePlay && !painted) {
            paint(onePair);
            tapBottomLeft();
            painted = true;
        }
        auto* lose = dynamic_cast<LoseLayer*>(harness.sceneChild(GamePlayLayer::kLoseTag));
        if (lose && loseShownAt >= 0 && noCoinShownAt < 0 && frame - loseShownAt == kFramesBeforeTheReplay) {
            lose->RePlayCallback(nullptr);
        }
        if (noCoinShownAt >= 0 && frame - noCoinShownAt == kFramesOfTheNoCoinDialog) {
            if (DialogStack* dialogs = DialogStack::running()) {
                dialogs->back();
            }
        }
        timeFrame(frame, level);
        if (loseShownAt < 0 && dynamic_cast<LoseLayer*>(harness.sceneChild(GamePlayLayer::kLoseTag))) {
            loseShownAt = frame;
        }
        if (noCoinShownAt < 0 && dynamic_cast<NoCoinLayer*>(harness.sceneChild(GamePlayLayer::kNoCoinTag))) {
            noCoinShownAt = frame;
        }
        if (overShownAt < 0 &&
            dynamic_cast<GameOverLayer*>(harness.sceneChild(GamePlayLayer::kGameOverTag))) {
            overShownAt = frame;
        }
        if (overShownAt >= 0 && frame - overShownAt >= kFramesOfTheLastDialog) {
            level.played = noCoinShownAt >= 0;
            break;
        }
    }
    return level;
}

template <LevelFrames (*play)()>
void BM_WorstFrameOfALevel(benchmark::State& state) {
    LevelFrames level;
    for (auto _ : state) {
        level = play();
        state.SetIterationTime(level.worstSeconds);
    }
    if (!level.played) {
        state.SkipWithError("the level did not go as planned");
        return;
    }
    state.counters["worst_frame"] = level.worstFrame;
    state.counters["frames"] = level.frames;
}

double largest(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

BENCHMARK_TEMPLATE(BM_WorstFrameOfALevel, winALevel)
    ->Name("BM_WorstFrameOfALevel/won")
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ComputeStatistics("max", largest);

BENCHMARK_TEMPLATE(BM_WorstFrameOfALevel, loseALevel)
    ->Name("BM_WorstFrameOfALevel/lost")
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ComputeStatistics("max", largest);

}  // namespace

BENCHMARK_MAIN();
