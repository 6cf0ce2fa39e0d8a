/*
 * Plays 14400 passes of a loop, most of them one frame long, with random taps and every dialog
 * answered. After each such frame it checks the cells in the shared array and folds the game's
 * state into one number that must not stand still for long.
 */
#include "BoardScenarioFixture.h"
#include "Common/CommonFunction.h"
#include "screens/GameOverLayer.h"
#include "screens/LoseLayer.h"
#include "screens/WinLayer.h"

// Minutes of play by a player who taps anywhere, takes every way on the dialogs offer and starts
// over after a game over: the board must never break its rules or stall.
TEST_F(BoardScenario, RandomPlayKeepsTheBoardSoundAndNeverStalls) {
    int levelsWon = 0;
    int gamesOver = 0;
    int framesWithoutProgress = 0;
    // Holds the whole progress number of the last checked frame, not just the steps; -1 differs
    // from any value the first frame is likely to give.
    int lastSteps = -1;
    for (int frame = 0; frame < 60 * 60 * 4; ++frame) {
        if (auto* win = dynamic_cast<WinLayer*>(harness->sceneChild(GamePlayLayer::kWinTag))) {
            // A dialog is answered only once it has no action running, so one that is still moving
            // is left alone.
            if (win->numberOfRunningActions() == 0) {
                ++levelsWon;
                win->NextLevelCallback(nullptr);
            }
        } else if (auto* over =
                       dynamic_cast<GameOverLayer*>(harness->sceneChild(GamePlayLayer::kGameOverTag))) {
            // Both dialogs can be in the scene at once, so the game over one waits until the lose
            // dialog has gone.
            if (!harness->sceneChild(GamePlayLayer::kLoseTag) && over->numberOfRunningActions() == 0) {
                ++gamesOver;
                over->RePlayCallback(nullptr);
            }
        } else if (bank()->getGameState() == GameStatePlay && frame % 15 == 0) {
            tapPlace(CommonFunction::random(0, 10), CommonFunction::random(0, 10));
            // Skips the frame and the checks below for this pass; the next frame number is not a
            // multiple of 15, so it reaches them.
            continue;
        }
        harness->runFrames(1);

        engine::Array* cells = VariableCell::sharedBank()->getArrayCell();
        ASSERT_LE(cells->count(), 100u);
        for (engine::Ref* object : *cells) {
            auto* cell = static_cast<CellSprite*>(object);
            ASSERT_TRUE(isKnownActionState(cell->getActionState()));
            ASSERT_GE(cell->getEndCol(), 0);
            // Columns only close up towards the left, so a cell's target column is never to the
            // right of its present one.
            ASSERT_LE(cell->getEndCol(), cell->getCol());
            // The row range is required only of cells in a static state; the others are exempt.
            if (isStaticState(cell->getActionState())) {
                ASSERT_GE(cell->getRow(), 0);
                ASSERT_LT(cell->getRow(), 10);
            }
        }
        // Something must keep happening: a move, a phase change, a dialog.
        int progress = bank()->getSteps() + 1000 * bank()->getGameState() + 100000 * bank()->getLevel() +
                       (bank()->getIsHandledClear() ? 7 : 0) + bank()->getScore();
        framesWithoutProgress = progress == lastSteps ? framesWithoutProgress + 1 : 0;
        lastSteps = progress;
        // During play, 1800 unchanged frames leave room for more than 120 random taps to find a
        // group.
        ASSERT_LT(framesWithoutProgress, 60 * 30) << "the game stalled at frame " << frame;
    }
    EXPECT_GT(levelsWon + gamesOver, 0);
}
