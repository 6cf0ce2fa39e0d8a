/*
 * Finds connected cells of one colour by a depth-first walk over the static cells in the shared
 * registry. Growing from a tapped cell collects the whole group, with a position key kept beside
 * each member, while the probe only asks whether some cell has a matching neighbour. Both go
 * through expand() and check() and share the visited marks, so each clears those marks before it
 * starts.
 */
#include "board/GroupSearch.h"

#include <algorithm>

#include "board/CellSprite.h"
#include "board/VariableCell.h"

namespace {

int keyOf(const CellSprite* cell) {
    return cell->getEndRow() * GroupSearch::kColumns + cell->getEndCol();
}

// The neighbours to look at, in search order, for each way of arriving at a cell: a search never looks
// straight back.
struct Steps {
    CheckDirection steps[4];
    int count;
};
constexpr Steps kFirstSteps = {{CheckDown, CheckUp, CheckRight, CheckLeft}, 4};
// Indexed directly by the direction of arrival, so the entries must stay in the order of the
// CheckDirection values.
constexpr Steps kNextSteps[] = {
    /* CheckRight */ {{CheckDown, CheckUp, CheckRight}, 3},
    /* CheckLeft */ {{CheckDown, CheckUp, CheckLeft}, 3},
    /* CheckDown */ {{CheckDown, CheckRight, CheckLeft}, 3},
    /* CheckUp */ {{CheckUp, CheckRight, CheckLeft}, 3},
};

}  // namespace

GroupSearch::GroupSearch() : group_(engine::Array::create()), probeGroup_(engine::Array::create()) {}

void GroupSearch::growFrom(CellSprite* tapped) {
    keys_.clear();
    forgetVisited();
    deselect();
    add(tapped);
    expand(tapped, CheckAll, false);
}

void GroupSearch::selectOnly(CellSprite* cell) {
    deselect();
    keys_.clear();
    add(cell);
}

// Empties the group but leaves keys_ alone; growFrom() and selectOnly() clear the keys themselves,
// or old positions would block new members.
void GroupSearch::deselect() {
    for (engine::Ref* object : *group_) {
        static_cast<CellSprite*>(object)->setIsSelected(false);
    }
    group_->removeAllObjects();
}

// Unlike deselect(), this leaves the selected flag of the cells as it is.
void GroupSearch::clear() {
    group_->removeAllObjects();
    keys_.clear();
}

void GroupSearch::add(CellSprite* cell) {
    group_->addObject(cell);
    keys_.push_back(keyOf(cell));
}

void GroupSearch::forgetVisited(int row, int column) {
    if (row >= 0 && row < kRows && column >= 0 && column < kColumns) {
        visited_[row * kColumns + column] = false;
    }
}

void GroupSearch::expand(CellSprite* cell, CheckDirection direction, bool probe) {
    int row = cell->getRow();
    int column = cell->getCol();
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) {
        return;
    }
    // The mark is set before any recursion, so a loop of equal cells cannot recurse forever.
    bool& visited = visited_[row * kColumns + column];
    if (visited) {
        return;
    }
    visited = true;
    const Steps& next = direction == CheckAll ? kFirstSteps : kNextSteps[direction];
    VariableCell* registry = VariableCell::sharedBank();
    int colour = cell->getCellType();
    for (int i = 0; i < next.count; ++i) {
        CheckDirection step = next.steps[i];
        int nextRow = row;
        int nextColumn = column;
        switch (step) {
            case CheckDown:
                nextRow = row - 1;
                break;
            case CheckUp:
                nextRow = row + 1;
                break;
            case CheckRight:
                nextColumn = column + 1;
                break;
            case CheckLeft:
                nextColumn = column - 1;
                break;
            case CheckAll:
                break;
        }
        if (nextRow < 0 || nextRow >= kRows || nextColumn < 0 || nextColumn >= kColumns) {
            continue;
        }
        CellSprite* neighbour = registry->getStaticCellSprite(nextRow, nextColumn);
        // A probe stops at its first match, while a growing search ignores the result and tries
        // every direction.
        if (check(neighbour, colour, step, probe) == 1 && probe) {
            return;
        }
    }
}

int GroupSearch::check(CellSprite* neighbour, int colour, CheckDirection direction, bool probe) {
    if (!neighbour || neighbour->getCellType() != colour) {
        return 0;
    }
    if (probe) {
        probeGroup_->addObject(neighbour);
        return 1;
    }
    // In a 2x2 block tapped at (0,0), the walk goes up to (1,0), right to (1,1), down to (0,1),
    // then left to (0,0) again; the stored key keeps that cell from joining twice.
    int key = keyOf(neighbour);
    if (std::find(keys_.begin(), keys_.end(), key) != keys_.end()) {
        return 0;
    }
    add(neighbour);
    expand(neighbour, direction, false);
    return 1;
}

int GroupSearch::probeAnyGroup() {
    forgetVisited();
    int count = 0;
    for (engine::Ref* object : *VariableCell::sharedBank()->getArrayCell()) {
        auto* cell = static_cast<CellSprite*>(object);
        if (!isStaticState(cell->getActionState())) {
            continue;
        }
        int row = cell->getRow();
        int column = cell->getCol();
        if (row < 0 || row >= kRows || column < 0 || column >= kColumns ||
            visited_[row * kColumns + column]) {
            continue;
        }
        // Each start gets a fresh probe group, so the count is 1 for a lone cell and 2 once a
        // neighbour matches, which ends the scan. With no usable static cell it stays 0.
        probeGroup_->removeAllObjects();
        probeGroup_->addObject(cell);
        expand(cell, CheckAll, true);
        count = static_cast<int>(probeGroup_->count());
        if (count > 1) {
            break;
        }
    }
    return count;
}
