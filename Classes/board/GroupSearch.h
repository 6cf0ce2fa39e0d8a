#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/data/Array.h"

class CellSprite;
struct BoardCell;

// The step by which the group search reaches a cell, so that it does not look straight back.
enum CheckDirection {
    CheckAll = -1,  // start of a search: all four neighbours
    CheckRight = 0,
    CheckLeft = 1,
    CheckDown = 2,
    CheckUp = 3,
};

// The group the player has picked on the board, as the sprites of the cells that the board's model
// (BoardModel::groupFrom) finds joined to the tapped one: the tapped cell first, then in search order, and
// in pop order once it pops. Main thread only.
class GroupSearch {
public:
    GroupSearch();

    // The group's sprites. Never null.
    engine::Array* group() const { return group_.get(); }
    // The models of the group's cells, in the group's order.
    std::vector<BoardCell*> models() const;

    // A new search from `tapped`: deselects and empties the old group, then takes the cells joined to
    // `tapped` among those that stand still.
    void growFrom(CellSprite* tapped);
    // Makes `cell` the only member of the group; searches nothing.
    void selectOnly(CellSprite* cell);
    // The group becomes the sprites of `cells` (the pop order).
    void take(const std::vector<BoardCell*>& cells);
    // Deselects every member and empties the group.
    void deselect();
    // Empties the group without deselecting anyone.
    void clear() { group_->removeAllObjects(); }
    // Whether any member no longer stands still.
    bool anyMemberMoving() const;

private:
    engine::RefPtr<engine::Array> group_;
};
