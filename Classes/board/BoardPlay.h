#pragma once

#include "board/BoardModel.h"
#include "board/GroupSearch.h"
#include "engine/base/Geometry.h"

namespace engine {
class LabelBMFont;
class Node;
}  // namespace engine

class CellSprite;

// The board on the game screen, played: rows of new cells dealt and dropped in one by one, taps turned
// into the picked group (selected and hinted in double-tap mode) and into pops with their total and
// praise booked, all through the board's model; the cells' sprites show it. Main thread only.
class BoardPlay {
public:
    // Cells go on `board`, the hint text and the pop totals on `screen`; a row starts `visibleHeight` +
    // 96 points up.
    void build(engine::Node* screen, engine::Node* board, int visibleHeight);

    engine::LabelBMFont* hintLabel() const { return hintLabel_; }
    GroupSearch& group() { return group_; }
    const GroupSearch& group() const { return group_; }

    // A board tap at `point`: a pop, or in double-tap mode the group picked (or nothing for a lone cell).
    void tap(const engine::Point& point);
    // The first standing cell whose square holds `point`, or nothing.
    CellSprite* standingCellAt(const engine::Point& point) const;
    // Pops the picked group when it has two cells or more (the best pop is noted either way).
    void popGroup();
    // Shows the hint for a group of `size` and selects (double-tap) or highlights its cells.
    void showHint(int size);
    // The hint has nothing more to say.
    void hideHint();
    // Drop-in pacing: a row every 0.1 s, bottom row first; replays drop the level's own cells again.
    void dealRows(float dt);
    // Places `cell` above the board for its drop to (row, column).
    void dropIn(CellSprite* cell, int row, int column);

private:
    void showTotal(const BoardModel::Pop& pop);
    void bookPraise(int size);

    engine::Node* screen_ = nullptr;
    engine::Node* board_ = nullptr;
    engine::LabelBMFont* hintLabel_ = nullptr;
    GroupSearch group_;
    int visibleHeight_ = 0;
};
