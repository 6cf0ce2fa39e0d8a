#pragma once

#include <map>
#include <vector>

#include "board/ActionState.h"
#include "board/CellType.h"

// One cell of the board as the rules see it: its colour, where it was created, where it stands and where
// it must go, what it is doing, the timers and distances of its drop-in, fall, slide, hop, wobble and pop,
// and its step history for undo. Every field of the board snapshot lives here. It moves itself in
// advance(); a sprite shows it (CellSprite) and turns the events of each step into pictures and sounds.
//
// Board geometry: row 0 at the bottom, column 0 at the left, 32-point cells, resting centre of (row,
// column) at (column * 32 + 16, row * 32 + 69) in the board layer; row 10 is above the board.
struct BoardCell {
    // Side of a cell in points.
    static constexpr float kCellSize = 32;
    // y of row 0's centre in the board layer.
    static constexpr float kBoardBottom = 69;
    // Gravity of the drop-in and of a fall into a gap, points per second squared.
    static constexpr float kDropInGravity = 1866.6666f;
    static constexpr float kFallGravity = 9666.666f;

    // Where a cell stood and what colour it had after one step; row and column -1 when it popped in it.
    struct StepPlace {
        int row;
        int column;
        int colour;
    };

    // What one step of advance() asks of whoever shows the cell.
    struct Events {
        // x or y changed.
        bool moved = false;
        // A drop-in came down (the landing sound belongs to column 0).
        bool landed = false;
        // The pop bursts now: its sound, and unless a bomb took the cell the colour's burst; a star when it
        // carries points.
        bool burst = false;
        // The pop's points (score > 0) are handed out now; an end-of-level cell takes bonusShare off the
        // bonus instead.
        bool handOut = false;
        int bonusShare = 0;
        // The cell leaves the board layer (it stays registered).
        bool leaveBoard = false;
    };

    // What undoing a step did to the cell.
    enum class Undo {
        // Nothing recorded for that step.
        None,
        // Only the step's record went.
        Unchanged,
        // It popped in that step and stands again at its earlier place.
        Returned,
        // It goes back to its earlier place.
        Moved,
        // It takes its earlier colour and goes on with what it was doing.
        Recoloured,
    };

    // A new cell of colour `type` (CellNone becomes CellYellow).
    static BoardCell made(CellType type);

    // Per-frame behaviour by state; a frame longer than 0.1 s is skipped entirely. `wobble` holds the
    // control values of the landing wobble's curve.
    Events advance(float dt, const std::vector<int>& wobble);
    // The only sanctioned way to change behaviour: records the start of a fall, drops the highlight when
    // leaving the selection. Nothing happens when `next` is the current state.
    void changeState(ActionState next);

    // Selects (hop and highlight) or deselects the cell.
    void setSelected(bool on);
    // Highlights without changing state (a popping group in one-tap mode).
    void highlight() { highlighted = true; }
    // Back to idle: no hop, no wobble.
    void clearSelected();
    bool isSelected() const { return actionState == StateSelected; }
    // Idle or selected: the only cells that are found, grouped and tapped.
    bool isStatic() const { return isStaticState(actionState); }
    // Still part of the board to come: not popping and not gone.
    bool isLive() const { return actionState <= StateMovingLeft; }
    bool isPopping() const {
        return actionState == StateDisappearing || actionState == StateFallingDisappearing;
    }
    // Visible and not yet gone.
    bool isShown() const { return visible && actionState != StateGone; }
    // Whether (px, py) lies in the cell's square centred on its position.
    bool contains(float px, float py) const;

    // Starts a pop: burst after `timeToBurst` ms of the pop timer, `popIndex` in the group's order, the wait
    // over after `waitTime` ms, `cellScore` points shown (0 or less: an end-of-level cell); recorded as
    // popped in `step`.
    void startPop(float timeToBurst, int popIndex, float waitTime, int cellScore, int step);
    // Advances the pop timer by dt seconds; returns whether it has passed keepTime.
    bool advancePopTimer(float dt);
    // Advances a fall into a gap by dt seconds and returns the new y (the caller handles the landing).
    float fallingY(float dt);
    // The upward start speed (points/s) that makes a drop-in of `distance` points last about `time` s.
    static float startSpeedFor(float distance, float time);
    // One step of the landing wobble.
    void wobble(float dt, const std::vector<int>& controls);
    // targetPositionY = the y of endRow.
    void resetTargetPositionY() { targetPositionY = endRow * kCellSize + kBoardBottom; }
    // The resting y of the current row.
    float restingY() const { return row * kCellSize + kBoardBottom; }
    // The resting centre of (row, column).
    static float restingX(int column) { return column * kCellSize + kCellSize / 2; }
    static float restingY(int row) { return row * kCellSize + kBoardBottom; }
    // Clears the behaviour bookkeeping (timers, flags, distances, score); keeps place, targets, isTen.
    void resetStatus();

    // Step history: records the cell's target place and colour after `step`.
    void addStep(int stepRow, int stepColumn, int step) {
        steps[step] = StepPlace{stepRow, stepColumn, cellType};
    }
    void removeStep(int step) { steps.erase(step); }
    // Undo of `step`: back to the place and colour of the step before, and the step's record goes.
    Undo backOneStep(int step);

    int oriRow = 0;
    int oriCol = 0;
    CellType oriCellType = CellNone;
    int col = 0;
    int row = 0;
    int endRow = 0;
    int endCol = 0;
    CellType cellType = CellNone;
    ActionState actionState = StateIdle;
    // Seconds into the landing wobble.
    float danceTimeNow = 0;
    // Pop timer value (ms) after which the wait is over.
    float keepTime = 0;
    // The pop timer, ms; counts only while above 0.
    float keepTimeNow = 0;
    // Pop timer value (ms) at which the score is handed out; the burst comes 130 ms earlier.
    float keepTimeToBomb = 0;
    bool waitTimeOver = false;
    // The play loop has released the cells above this popped cell.
    bool isFallingHandled = false;
    int jumpUp_Time = 300;
    // Place in the group's pop order (0 first); -2 for a bombed cell.
    int disAppearIndex = -1;
    float fallDistance = 0;
    float moveToLeftDistance = 0;
    // Seconds into the current fall or slide.
    float t = 0;
    // Upward start speed of a fall, points per second.
    float startSpeed = 0;
    bool effected = false;
    bool scoreHandled = false;
    // Hop offset, points.
    int shakedY = 0;
    // y where the current fall started.
    float initPositionY = 0;
    int moveSteps = -1;
    int frameSelected = 0;
    // Points shown when the cell pops.
    int score = 0;
    bool isBomb = false;
    // The cell created for (5, 5): its score label is marked.
    bool isTen = false;
    int blinkFrequney = 40;
    // y of the target row.
    float targetPositionY = 0;
    // The landing wobble is running.
    bool isDancing = false;
    // Shown with the colour's highlighted picture.
    bool highlighted = false;
    bool visible = true;
    // The cell's tag on the board layer: its creation index.
    int tag = -1;
    // Centre, in board points.
    float x = 0;
    float y = 0;
    // Step number -> place and colour after it.
    std::map<int, StepPlace> steps;

private:
    void advanceDropIn(float dt, Events& events);
    void advanceHop(Events& events);
    void advanceFalling(float dt, Events& events);
    void advanceMovingLeft(float dt, Events& events);
    void advancePopping(float dt, const std::vector<int>& controls, Events& events);
    void advanceFallingPopping(float dt, Events& events);
    void land();
};
