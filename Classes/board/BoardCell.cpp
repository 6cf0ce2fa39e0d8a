/*
 * Moves one cell through its states, a frame at a time. advance() passes the frame to the routine
 * for the current actionState, which updates position and timers and reports in Events what the
 * display has to do. A fall runs from the y that changeState() noted down to targetPositionY,
 * where land() turns endRow into row. A pop runs on its own timer from startPop() to StateGone,
 * then waits for isFallingHandled before leaving the board. backOneStep() cuts across all this and
 * puts the cell back at a recorded place.
 */
#include "board/BoardCell.h"

#include "Common/Maths.h"
#include "board/BoardGrid.h"

namespace {

// A frame longer than this is skipped by every cell.
constexpr float kLongestFrame = 0.1f;
// How long before its score moment a popping cell bursts, ms.
constexpr float kBurstLead = 130;
constexpr float kWobbleSeconds = 0.3f;
// A slide advances 0.25 points per ms for every column it has to cross, so every slide takes 0.128 s.
constexpr float kSlidePointsPerMsPerColumn = 0.25f;

}  // namespace

// Both the current and the original colour get the checked value, so a type outside the playable
// colours never reaches the cell.
BoardCell BoardCell::made(CellType type) {
    BoardCell cell;
    const CellType colour = type >= CellYellow && type < kCellColourCount ? type : CellYellow;
    cell.cellType = colour;
    cell.oriCellType = colour;
    return cell;
}

BoardCell::Events BoardCell::advance(float dt, const std::vector<int>& controls) {
    Events events;
    // Skipping leaves t and the pop timer alone too, so after a long stall a motion resumes where
    // it was instead of leaping past its target.
    if (dt > kLongestFrame) {
        return events;
    }
    switch (actionState) {
        case StateDropIn:
            advanceDropIn(dt, events);
            break;
        case StateIdle:
            if (isDancing) {
                wobble(dt, controls);
                events.moved = true;
            }
            break;
        case StateSelected:
            advanceHop(events);
            break;
        case StateFalling:
            advanceFalling(dt, events);
            break;
        case StateMovingLeft:
            advanceMovingLeft(dt, events);
            break;
        case StateDisappearing:
            advancePopping(dt, controls, events);
            break;
        case StateFallingDisappearing:
            advanceFallingPopping(dt, events);
            break;
        case StateGone:
            // The popped cell stays on the layer until the cells above it are released; from then
            // on leaveBoard is reported on every frame that still reaches this state.
            if (isFallingHandled) {
                visible = false;
                events.leaveBoard = true;
            }
            break;
    }
    return events;
}

void BoardCell::advanceDropIn(float dt, Events& events) {
    t += dt;
    // Height comes from the total time t, not from summed frame steps. With no start speed, t =
    // 0.3 gives 1866.67 * 0.09 / 2, about 84 points down.
    float distance = -kDropInGravity * t * t * 0.5f;
    if (startSpeed != 0) {
        distance += startSpeed * t;
    }
    fallDistance = distance;
    if (initPositionY + distance < targetPositionY) {
        // The landing frame leaves the cell where it is; the wobble takes it to its place.
        land();
        changeState(StateIdle);
        events.landed = true;
        return;
    }
    x = restingX(col);
    y = initPositionY + distance;
    events.moved = true;
}

// Makes the target row the current row and clears t and startSpeed so that the next fall starts
// from zero. It sets neither y nor the state; the callers do that in their own ways.
void BoardCell::land() {
    isDancing = true;
    startSpeed = 0;
    fallDistance = 0;
    row = endRow;
    t = 0;
}

// The hop counts frames, not seconds. From moveSteps = -1 the offset goes 1, 2, 3 and then 2, 1, 0
// over six frames; moveSteps is then 0 and the cell stays at its base.
void BoardCell::advanceHop(Events& events) {
    const float base = restingY();
    if (moveSteps > 0) {
        moveSteps += 1;
        shakedY -= 1;
        if (moveSteps > 3) {
            moveSteps = 0;
        }
    } else if (moveSteps < 0) {
        shakedY += 1;
        moveSteps -= 1;
        if (moveSteps <= -4) {
            moveSteps = 1;
        }
    }
    y = moveSteps != 0 ? base + shakedY : base;
    events.moved = true;
}

void BoardCell::advanceFalling(float dt, Events& events) {
    float fallen = fallingY(dt);
    if (fallen < targetPositionY) {
        land();
        changeState(StateIdle);
        // Unlike a drop-in, this fall snaps to the target on the landing frame, and the wobble
        // starts from there on the next one.
        fallen = targetPositionY;
    }
    y = fallen;
    events.moved = true;
}

void BoardCell::advanceMovingLeft(float dt, Events& events) {
    t += dt;
    const int columns = col - endCol;
    // Two columns cover 2 * 0.25 * 128 = 64 points in 128 ms, exactly two cells. col keeps its old
    // value until the end because x is measured back from it.
    moveToLeftDistance = columns * kSlidePointsPerMsPerColumn * t * 1000;
    events.moved = true;
    if (moveToLeftDistance >= columns * kCellSize) {
        moveToLeftDistance = 0;
        col = endCol;
        t = 0;
        x = restingX(endCol);
        changeState(StateIdle);
        return;
    }
    x = restingX(col) - moveToLeftDistance;
}

void BoardCell::advancePopping(float dt, const std::vector<int>& controls, Events& events) {
    advancePopTimer(dt);
    if (isDancing) {
        wobble(dt, controls);
        events.moved = true;
    }
    // With keepTimeToBomb at 400 the burst comes once the timer is above 270 and the score once it
    // is above 400. A value below 130 bursts on the first frame; effected keeps it to one burst.
    if (!effected && keepTimeToBomb - keepTimeNow < kBurstLead) {
        effected = true;
        events.burst = true;
    }
    // A cell with isBomb set never gets past this test, so its timer neither hands out a score nor
    // moves it to StateGone.
    if (keepTimeNow > keepTimeToBomb && !isBomb) {
        if (!scoreHandled) {
            scoreHandled = true;
            events.handOut = true;
            if (score <= 0) {
                // An end-of-level cell: it takes its share off the bonus and leaves the board.
                events.bonusShare = BoardGrid::bonusShare(disAppearIndex);
                events.leaveBoard = true;
            }
        }
        // Checked only after the score moment, so a keepTime shorter than keepTimeToBomb cannot
        // make the cell vanish unscored.
        if (waitTimeOver) {
            changeState(StateGone);
        }
    }
}

// Only the timer runs in the air. A burst or score that falls due meanwhile is reported by
// advancePopping() after the landing, since this routine raises neither event.
void BoardCell::advanceFallingPopping(float dt, Events& events) {
    advancePopTimer(dt);
    const float fallen = fallingY(dt);
    if (fallen < targetPositionY) {
        changeState(StateDisappearing);
        land();
        return;
    }
    y = fallen;
    events.moved = true;
}

void BoardCell::changeState(ActionState next) {
    if (next == actionState) {
        return;
    }
    if (actionState == StateSelected) {
        highlighted = false;
    }
    // endRow must already hold the destination when a fall begins, because the target y is worked
    // out from it here.
    if (next == StateDropIn || next == StateFalling || next == StateFallingDisappearing) {
        initPositionY = y;
        resetTargetPositionY();
    }
    actionState = next;
}

// Deselecting a cell that is not selected only clears the hop offset; its state and y stay as they
// are, so a falling cell is not disturbed.
void BoardCell::setSelected(bool on) {
    shakedY = 0;
    if (on) {
        moveSteps = -1;
        frameSelected = 0;
        changeState(StateSelected);
        highlighted = true;
    } else if (actionState == StateSelected) {
        clearSelected();
    }
}

void BoardCell::clearSelected() {
    moveSteps = 0;
    // The hop leaves the cell a few points up: deselected, it rests at its place again.
    shakedY = 0;
    y = restingY();
    changeState(StateIdle);
    isDancing = false;
    danceTimeNow = 0;
}

// The edges count as inside, so a point on the border between two cells lies in both and the
// caller's search order decides.
bool BoardCell::contains(float px, float py) const {
    const float half = kCellSize / 2;
    return px >= x - half && px <= x + half && py >= y - half && py <= y + half;
}

void BoardCell::startPop(float timeToBurst, int popIndex, float waitTime, int cellScore, int step) {
    keepTimeToBomb = timeToBurst;
    effected = false;
    disAppearIndex = popIndex;
    // The timer counts only while above 0, so it starts at 1 rather than 0.
    keepTimeNow = 1;
    keepTime = waitTime;
    score = cellScore;
    changeState(StateDisappearing);
    frameSelected = 0;
    // Row and column -1 are the mark by which backOneStep() recognises a pop.
    addStep(-1, -1, step);
}

bool BoardCell::advancePopTimer(float dt) {
    if (keepTimeNow > 0) {
        keepTimeNow += dt * 1000;
        if (keepTimeNow > keepTime) {
            waitTimeOver = true;
        }
    }
    return waitTimeOver;
}

float BoardCell::fallingY(float dt) {
    t += dt;
    float distance = -kFallGravity * t * t * 0.5f;
    if (startSpeed != 0) {
        distance += startSpeed * t;
    }
    fallDistance = distance;
    return initPositionY + distance;
}

float BoardCell::startSpeedFor(float distance, float time) {
    // time is a divisor and must not be 0. For 320 points and 0.5 s this gives (320 + 233.3) / 0.5
    // / 10, about 111 points per second.
    return (distance + kDropInGravity * time * time * 0.5f) / time / 10;
}

void BoardCell::wobble(float dt, const std::vector<int>& controls) {
    // Around the place the cell rests at: a new target from a later pop takes effect when the cell falls.
    float wobbled = restingY();
    // Tested before the time is added, so the last curve step may run slightly past progress 1;
    // the following call then puts the cell exactly on its resting y.
    if (danceTimeNow > kWobbleSeconds) {
        isDancing = false;
        danceTimeNow = 0;
    } else {
        danceTimeNow += dt;
        const int count = static_cast<int>(controls.size());
        const float progress = danceTimeNow / kWobbleSeconds;
        for (int i = 0; i < count; ++i) {
            wobbled += Maths::AAA(i, count - 1, progress) * controls[i];
        }
    }
    y = wobbled;
}

// State, highlight and visibility are not touched here, so a caller bringing a cell back must set
// them itself, as backOneStep() does.
void BoardCell::resetStatus() {
    isFallingHandled = false;
    waitTimeOver = false;
    scoreHandled = false;
    isDancing = false;
    effected = false;
    isBomb = false;
    danceTimeNow = 0;
    keepTime = 0;
    keepTimeNow = 0;
    keepTimeToBomb = 0;
    fallDistance = 0;
    moveToLeftDistance = 0;
    t = 0;
    startSpeed = 0;
    shakedY = 0;
    frameSelected = 0;
    score = 0;
    disAppearIndex = -1;
    moveSteps = -1;
}

// Compares the record of `step` with that of step - 1, so steps have to be undone newest first.
// The record is erased even when there is no earlier one to return to.
BoardCell::Undo BoardCell::backOneStep(int step) {
    auto current = steps.find(step);
    if (current == steps.end()) {
        return Undo::None;
    }
    const StepPlace now = current->second;
    steps.erase(current);
    auto earlier = steps.find(step - 1);
    if (earlier == steps.end()) {
        return Undo::Unchanged;
    }
    const StepPlace before = earlier->second;
    const bool popped = now.row == -1 && now.column == -1;
    const bool moved = before.row != now.row || before.column != now.column;
    if (!popped && !moved) {
        // An undone colour change moved nothing: the cell goes on with what the moves before it began (a
        // fall still to come, a slide), in its earlier colour.
        if (before.colour != now.colour && before.colour >= CellYellow && before.colour < kCellColourCount) {
            cellType = static_cast<CellType>(before.colour);
            return Undo::Recoloured;
        }
        return Undo::Unchanged;
    }
    // Whatever the undone move had the cell doing (falling, sliding, bursting, waiting for the bomb) stops:
    // a cell taken back rests at its earlier place.
    resetStatus();
    // The targets are set along with the place, or a later fall or slide would head for the undone
    // destination. An earlier place of row 2, column 3 puts the centre at (112, 133).
    endRow = row = before.row;
    endCol = col = before.column;
    changeState(StateIdle);
    highlighted = false;
    x = restingX(col);
    y = restingY(row);
    if (popped) {
        visible = true;
        return Undo::Returned;
    }
    return Undo::Moved;
}
