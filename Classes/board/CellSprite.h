#pragma once

#include <string>

#include "board/ActionState.h"
#include "board/BoardCell.h"
#include "board/CellType.h"
#include "engine/base/RefPtr.h"
#include "engine/data/Dictionary.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"  // Sprite.h keeps a RefPtr<Texture2D> without including it

// Declares the accessor pair getName()/setName(value) of a field of the cell's model; they only read or
// store.
#define CELL_PROPERTY(type, field, Name) \
public:                                  \
    virtual type get##Name() const {     \
        return cell_.field;              \
    }                                    \
    virtual void set##Name(type value) { \
        cell_.field = value;             \
    }

class BoardEffects;

// One jewel of the 10 x 10 board on the screen: it shows its model (BoardCell: colour, places, state,
// timers, step history) with the colour's picture, highlighted while selected, at the model's place, and
// turns what each frame of the model asks into pictures and sounds: the landing sound, the burst with its
// animation, particles and flying star, the score label, the bonus share. Moving the sprite (an action)
// moves the model too. The accessors are those of the model's fields.
class CellSprite : public engine::Sprite {
public:
    static constexpr float kCellSize = BoardCell::kCellSize;
    static constexpr float kBoardBottom = BoardCell::kBoardBottom;
    static constexpr float kDropInGravity = BoardCell::kDropInGravity;
    static constexpr float kFallGravity = BoardCell::kFallGravity;

    // A new cell of colour `type` (CellNone becomes CellYellow); nothing when init() fails.
    static CellSprite* create(CellType type);

    // The picture file of the burst strip of colour `type`.
    static std::string burstStripFile(CellType type);
    // Who shows the pop particles and the bonus's reaction for every cell (the game screen); may be none.
    static void setEffects(BoardEffects* effects);

    // The cell's model; the sprite shows what it says after show().
    BoardCell& model() { return cell_; }
    const BoardCell& model() const { return cell_; }
    // Shows the model as it stands: place, visibility, colour and highlight.
    void show();

    // Looks the colour's normal and selected frames up and shows the one the model asks for.
    bool init() override;
    // Repaints the cell (the colour tool).
    void changeCellType(CellType type);
    // Per-frame behaviour of the model, shown; a frame longer than 0.1 s is skipped entirely.
    void update(float dt) override;
    // The only sanctioned way to change behaviour (BoardCell::changeState).
    void ChangeState(ActionState next);

    // Selects (hop and highlighted frame) or deselects the cell.
    void setIsSelected(bool on);
    // Shows the highlighted frame without changing state (a popping group in one-tap mode).
    void setIsSelected();
    // Back to idle: no hop, no wobble.
    void clearSelected();
    bool getIsSelected() const { return cell_.isSelected(); }
    // Visible and not yet gone.
    bool isCellVisible() const { return cell_.isShown(); }
    // Whether `point` (parent coordinates) lies in the cell's square centred on its position.
    bool detectCollision(const engine::Point& point) const { return cell_.contains(point.x, point.y); }

    // Starts a pop as the bank's current step (BoardCell::startPop).
    void setKeepTime(float timeToBurst, int popIndex, float keepTime, int cellScore);
    // Advances the pop timer by dt seconds; returns whether it has passed keepTime.
    bool disappearWaitSet(float dt) { return cell_.advancePopTimer(dt); }
    // Advances a fall into a gap by dt seconds and returns the new y (the caller handles the landing).
    float getFallingY(float dt) { return cell_.fallingY(dt); }
    float findStartSpeed(float distance, float time) const {
        return BoardCell::startSpeedFor(distance, time);
    }
    // One step of the landing wobble.
    void fallingDance(float dt);
    void resetTargetPositionY() { cell_.resetTargetPositionY(); }
    float getResettedPositionY() const { return cell_.restingY(); }
    void resetStatus() { cell_.resetStatus(); }

    // Plays the colour's burst animation and the pop particles.
    void disappearEffect();
    // End of the burst animation: a bombed cell leaves the board.
    void aniEnd(engine::Node* node);
    // Removes a flying star.
    static void happyEnd(engine::Node* node);
    // The little "pops up" sound that follows some bursts.
    void playPopsSound(float);

    // Step history: stores (row, column, colour) after step `step`.
    void addSteps(int row, int column, int step) { cell_.addStep(row, column, step); }
    void removeSteps(int step) { cell_.removeStep(step); }
    void resetStepsInfo() { cell_.steps.clear(); }
    // Undo of the current step (VariableBank steps), shown: a popped cell grows back at its place, a moved
    // one glides back, a repainted one takes its colour back.
    void backOneStep();
    // Shows what undo did to the model (BoardCell::backOneStep); `board` takes a cell that left it back.
    void showUndo(BoardCell::Undo what, engine::Node* board);
    // The step history in the snapshot's form: "step_oriRow_oriCol_step" -> "row_column_colour" (a new
    // autoreleased dictionary).
    engine::Dictionary* getStepsInfo() const;
    // Replaces the step history with the records of `steps` in that form; records of another cell or that
    // do not read as three numbers are dropped.
    void setStepsInfo(engine::Dictionary* steps);

    // The cell's fields as texts under their snapshot keys (a new autoreleased dictionary).
    engine::Dictionary* saveInfoToDictionary() const;
    // Restores the fields from a snapshot dictionary. Returns false, leaving the cell unusable, when a value
    // cannot be trusted (a colour, place or state outside the board's ranges, a non-finite number); `reason`
    // then says which.
    bool resetInfoFromDictionary(engine::Dictionary* info, std::string* reason = nullptr);

    // Moving or hiding the sprite moves or hides its model.
    void setPosition(const engine::Point& position) override;
    using engine::Sprite::setPosition;
    void setVisible(bool visible) override;

    CELL_PROPERTY(int, oriRow, OriRow)
    CELL_PROPERTY(int, oriCol, OriCol)
    CELL_PROPERTY(CellType, oriCellType, OriCellType)
    CELL_PROPERTY(int, col, Col)
    CELL_PROPERTY(int, row, Row)
    CELL_PROPERTY(int, endRow, EndRow)
    CELL_PROPERTY(int, endCol, EndCol)
    CELL_PROPERTY(CellType, cellType, CellType)
    CELL_PROPERTY(ActionState, actionState, ActionState)
    CELL_PROPERTY(float, danceTimeNow, DanceTimeNow)
    CELL_PROPERTY(float, keepTime, KeepTime)
    CELL_PROPERTY(float, keepTimeNow, KeepTimeNow)
    CELL_PROPERTY(float, keepTimeToBomb, KeepTimeToBomb)
    CELL_PROPERTY(bool, waitTimeOver, WaitTimeOver)
    CELL_PROPERTY(bool, isFallingHandled, IsFallingHandled)
    CELL_PROPERTY(int, jumpUp_Time, JumpUp_Time)
    CELL_PROPERTY(int, disAppearIndex, DisAppearIndex)
    CELL_PROPERTY(float, fallDistance, FallDistance)
    CELL_PROPERTY(float, moveToLeftDistance, MoveToLeftDistance)
    CELL_PROPERTY(float, t, T)
    CELL_PROPERTY(float, startSpeed, StartSpeed)
    CELL_PROPERTY(bool, effected, Effected)
    CELL_PROPERTY(bool, scoreHandled, ScoreHandled)
    CELL_PROPERTY(int, shakedY, ShakedY)
    CELL_PROPERTY(float, initPositionY, InitPositionY)
    CELL_PROPERTY(int, moveSteps, MoveSteps)
    CELL_PROPERTY(int, frameSelected, FrameSelected)
    CELL_PROPERTY(int, score, Score)
    CELL_PROPERTY(bool, isBomb, IsBomb)
    CELL_PROPERTY(bool, isTen, IsTen)
    CELL_PROPERTY(int, blinkFrequney, BlinkFrequney)
    CELL_PROPERTY(float, targetPositionY, TargetPositionY)
    CELL_PROPERTY(bool, isDancing, IsDancing)

protected:
    CellSprite() = default;

private:
    // Turns one frame's events of the model into pictures and sounds.
    void present(const BoardCell::Events& events);
    // The colour's frame the model asks for, loaded again when the colour changed.
    void showFrame();
    void burst();
    void handOutScore(int bonusShare);
    void launchFlyingStar();

    BoardCell cell_;
    CellType framesOf_ = CellNone;
    bool showsHighlight_ = false;
    engine::RefPtr<engine::SpriteFrame> selectedFrame;
    engine::RefPtr<engine::SpriteFrame> normalFrame;
};
