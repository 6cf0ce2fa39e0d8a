#pragma once

#include <array>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/data/Array.h"

class CellSprite;

// The step by which the group search reached a cell, so that it does not look straight back.
enum CheckDirection {
    CheckAll = -1,  // start of a search: all four neighbours
    CheckRight = 0,
    CheckLeft = 1,
    CheckDown = 2,
    CheckUp = 3,
};

// Finds groups of same-coloured cells joined by edges among the static cells (idle or selected) of the
// cell registry (VariableCell): the group grown from a tapped cell, and whether any group of two or more is
// left on the board. Cells that fall, slide or pop are invisible to it. It holds the group found (the
// tapped cell first, then in discovery order), the members' keys (endRow * 10 + endCol) and the board places
// the current search has visited. Main thread only.
class GroupSearch {
public:
    static constexpr int kRows = 10;
    static constexpr int kColumns = 10;

    GroupSearch();

    // The group found; the game screen reorders it into pop order when it pops. Never null.
    engine::Array* group() const { return group_.get(); }
    // The cells of the last probe of the any-group-left check.
    engine::Array* probeGroup() const { return probeGroup_.get(); }

    // A new search from `tapped`: clears the keys and the visited marks, deselects and empties the old
    // group, then grows the group from `tapped` (which comes first).
    void growFrom(CellSprite* tapped);
    // Makes `cell` the only member of the group, with its key; searches nothing.
    void selectOnly(CellSprite* cell);
    // Deselects every member and empties the group; the keys stay.
    void deselect();
    // Empties the group and its keys without deselecting anyone.
    void clear();
    // Empties the group only (the keys stay).
    void clearGroup() { group_->removeAllObjects(); }
    void clearKeys() { keys_.clear(); }
    // Appends `cell` and its key to the group.
    void add(CellSprite* cell);
    // Clears every visited mark, or the one of (row, column).
    void forgetVisited() { visited_.fill(false); }
    void forgetVisited(int row, int column);

    // One step of the depth-first search from `cell`, reached by `direction`. A probe only looks for one
    // matching neighbour, collects it in the probe group and stops.
    void expand(CellSprite* cell, CheckDirection direction, bool probe);
    // Tests one neighbour (may be nothing) against `colour`; 1 when it joined the group (or matched, in a
    // probe), 0 otherwise.
    int check(CellSprite* neighbour, int colour, CheckDirection direction, bool probe);
    // The any-group-left probe over the registry: 2 as soon as a group exists, 1 when every static cell is
    // alone, 0 without static cells.
    int probeAnyGroup();

private:
    std::array<bool, kRows * kColumns> visited_{};
    engine::RefPtr<engine::Array> group_;
    std::vector<int> keys_;
    engine::RefPtr<engine::Array> probeGroup_;
};
