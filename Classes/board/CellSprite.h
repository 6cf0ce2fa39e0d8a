#pragma once

#include <string>

#include "board/ActionState.h"
#include "board/CellType.h"
#include "engine/base/RefPtr.h"
#include "engine/data/Dictionary.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"  // Sprite.h keeps a RefPtr<Texture2D> without including it

// Declares a field with its virtual accessor pair getName()/setName(value) that only read or store.
#define CELL_PROPERTY(type, field, Name, initial) \
protected:                                        \
    type field = initial;                         \
                                                  \
public:                                           \
    virtual type get##Name() const {              \
        return field;                             \
    }                                             \
    virtual void set##Name(type value) {          \
        field = value;                            \
    }

// One jewel of the 10 x 10 board. It knows its colour, where it was created, where it stands and where it
// must go, and it moves itself in its own per-frame update: drop-in, landing wobble, selection hop, fall into
// a gap, slide left and the timed pop. Other code only sets targets and states. It also keeps its own step
// history, from which undo moves it back one step.
//
// Board geometry: row 0 at the bottom, column 0 at the left, 32-point cells, resting centre of (row, column)
// at (column * 32 + 16, row * 32 + 69) in the board layer; row 10 is above the board.
class CellSprite : public engine::Sprite {
public:
    // Side of a cell in points.
    static constexpr float kCellSize = 32;
    // y of row 0's centre in the board layer.
    static constexpr float kBoardBottom = 69;
    // Gravity of the drop-in and of a fall into a gap, points per second squared.
    static constexpr float kDropInGravity = 1866.6666f;
    static constexpr float kFallGravity = 9666.666f;

    // A new cell of colour `type` (CellNone becomes CellYellow); nothing when init() fails.
    static CellSprite* create(CellType type);

    // The picture file of the burst strip of colour `type`.
    static std::string burstStripFile(CellType type);

    // Looks the colour's normal and selected frames up and shows the normal one.
    bool init() override;
    // Repaints the cell (the colour tool).
    void changeCellType(CellType type);
    // Per-frame behaviour; a frame longer than 0.1 s is skipped entirely.
    void update(float dt) override;
    // The only sanctioned way to change behaviour: records the start of a fall, restores the normal frame
    // when leaving the selection. Nothing happens when `next` is the current state.
    void ChangeState(ActionState next);

    // Selects (hop and highlighted frame) or deselects the cell.
    void setIsSelected(bool on);
    // Shows the highlighted frame without changing state (a popping group in one-tap mode).
    void setIsSelected();
    // Back to idle: no hop, no wobble.
    void clearSelected();
    bool getIsSelected() const { return actionState == StateSelected; }
    // Visible and not yet gone.
    bool isCellVisible() const;
    // Whether `point` (parent coordinates) lies in the cell's square centred on its position.
    bool detectCollision(const engine::Point& point) const;

    // Starts a pop: burst after `timeToBurst` ms of the pop timer, `popIndex` in the group's order, the wait
    // over after `keepTime` ms, `cellScore` points shown (0 or less: an end-of-level cell).
    void setKeepTime(float timeToBurst, int popIndex, float keepTime, int cellScore);
    // Advances the pop timer by dt seconds; returns whether it has passed keepTime.
    bool disappearWaitSet(float dt);
    // Advances a fall into a gap by dt seconds and returns the new y (the caller handles the landing).
    float getFallingY(float dt);
    // The upward start speed (points/s) that makes a drop-in of `distance` points last about `time` s.
    float findStartSpeed(float distance, float time) const;
    // One step of the landing wobble.
    void fallingDance(float dt);
    // targetPositionY = the y of endRow.
    void resetTargetPositionY();
    // The resting y of the current row.
    float getResettedPositionY() const;
    // Clears the behaviour bookkeeping (timers, flags, distances, score); keeps place, targets, isTen.
    void resetStatus();

    // Plays the colour's burst animation and asks the game screen for its pop particles.
    void disappearEffect();
    // End of the burst animation: a bombed cell leaves the board.
    void aniEnd(engine::Node* node);
    // Removes a flying star.
    static void happyEnd(engine::Node* node);
    // The little "pops up" sound that follows some bursts.
    void playPopsSound(float);

    // Step history: stores (row, column, colour) after step `step`.
    void addSteps(int row, int column, int step);
    void removeSteps(int step);
    void resetStepsInfo();
    // Undo of the current step (VariableBank steps): back to the place and colour of the step before.
    void backOneStep();
    engine::Dictionary* getStepsInfo() const { return stepsInfo; }
    // Replaces the step history with `steps` (kept, not copied).
    void setStepsInfo(engine::Dictionary* steps);

    // The cell's fields as texts under their snapshot keys (a new autoreleased dictionary).
    engine::Dictionary* saveInfoToDictionary() const;
    // Restores the fields from a snapshot dictionary. Returns false, leaving the cell unusable, when a value
    // cannot be trusted (a colour, place or state outside the board's ranges, a non-finite number); `reason`
    // then says which.
    bool resetInfoFromDictionary(engine::Dictionary* info, std::string* reason = nullptr);

    CELL_PROPERTY(int, oriRow, OriRow, 0)
    CELL_PROPERTY(int, oriCol, OriCol, 0)
    CELL_PROPERTY(CellType, oriCellType, OriCellType, CellNone)
    CELL_PROPERTY(int, col, Col, 0)
    CELL_PROPERTY(int, row, Row, 0)
    CELL_PROPERTY(int, endRow, EndRow, 0)
    CELL_PROPERTY(int, endCol, EndCol, 0)
    CELL_PROPERTY(CellType, cellType, CellType, CellNone)
    CELL_PROPERTY(ActionState, actionState, ActionState, StateIdle)
    // Seconds into the landing wobble.
    CELL_PROPERTY(float, danceTimeNow, DanceTimeNow, 0)
    // Pop timer value (ms) after which the wait is over.
    CELL_PROPERTY(float, keepTime, KeepTime, 0)
    // The pop timer, ms; counts only while above 0.
    CELL_PROPERTY(float, keepTimeNow, KeepTimeNow, 0)
    // Pop timer value (ms) at which the score is handed out; the burst comes 130 ms earlier.
    CELL_PROPERTY(float, keepTimeToBomb, KeepTimeToBomb, 0)
    CELL_PROPERTY(bool, waitTimeOver, WaitTimeOver, false)
    // The play loop has released the cells above this popped cell.
    CELL_PROPERTY(bool, isFallingHandled, IsFallingHandled, false)
    CELL_PROPERTY(int, jumpUp_Time, JumpUp_Time, 300)
    // Place in the group's pop order (0 first); -2 for a bombed cell.
    CELL_PROPERTY(int, disAppearIndex, DisAppearIndex, -1)
    CELL_PROPERTY(float, fallDistance, FallDistance, 0)
    CELL_PROPERTY(float, moveToLeftDistance, MoveToLeftDistance, 0)
    // Seconds into the current fall or slide.
    CELL_PROPERTY(float, t, T, 0)
    // Upward start speed of a fall, points per second.
    CELL_PROPERTY(float, startSpeed, StartSpeed, 0)
    CELL_PROPERTY(bool, effected, Effected, false)
    CELL_PROPERTY(bool, scoreHandled, ScoreHandled, false)
    // Hop offset, points.
    CELL_PROPERTY(int, shakedY, ShakedY, 0)
    // y where the current fall started.
    CELL_PROPERTY(float, initPositionY, InitPositionY, 0)
    CELL_PROPERTY(int, moveSteps, MoveSteps, -1)
    CELL_PROPERTY(int, frameSelected, FrameSelected, 0)
    // Points shown when the cell pops.
    CELL_PROPERTY(int, score, Score, 0)
    CELL_PROPERTY(bool, isBomb, IsBomb, false)
    CELL_PROPERTY(bool, isTen, IsTen, false)
    CELL_PROPERTY(int, blinkFrequney, BlinkFrequney, 40)
    // y of the target row.
    CELL_PROPERTY(float, targetPositionY, TargetPositionY, 0)
    // The landing wobble is running.
    CELL_PROPERTY(bool, isDancing, IsDancing, false)

protected:
    CellSprite() = default;

private:
    void updateDropIn(float dt);
    void updateHop();
    void updateFalling(float dt);
    void updateMovingLeft(float dt);
    void updatePopping(float dt);
    void updateFallingPopping(float dt);
    void burst();
    void handOutScore();
    void launchFlyingStar();
    void land();

    void restoreStep(const int now[3], const int before[3]);

    engine::RefPtr<engine::Dictionary> stepsInfo;
    engine::RefPtr<engine::SpriteFrame> selectedFrame;
    engine::RefPtr<engine::SpriteFrame> normalFrame;
};
