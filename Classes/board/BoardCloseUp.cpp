/*
 * Works out new board places in three passes: group the removed cells by column, lower the
 * survivors, then shift columns left over the empty ones. The first pass fills cleared_, which the
 * other two read, so their order is fixed. The list stays until the next apply, which lets
 * clearedColumns() report it afterwards.
 */
#include "board/BoardCloseUp.h"

#include <algorithm>

#include "board/CellSprite.h"

namespace {

constexpr int kColumns = 10;

// Relies on the numeric order of ActionState: 2 to 6 are live, 7 to 9 are popping or gone. A new
// state must be numbered on the right side of this limit.
bool isLive(const CellSprite* cell) {
    return cell->getActionState() <= StateMovingLeft;
}

}  // namespace

void BoardCloseUp::apply(engine::Array* removed, engine::Array* cells, int step) {
    collectRemoved(removed);
    dropIntoGaps(cells);
    closeEmptiedColumns(cells);
    // Recorded last, when rows and columns are final, and for cells that did not move as well.
    for (engine::Ref* object : *cells) {
        auto* cell = static_cast<CellSprite*>(object);
        if (isLive(cell)) {
            cell->addSteps(cell->getEndRow(), cell->getEndCol(), step);
        }
    }
}

std::vector<int> BoardCloseUp::clearedColumns() const {
    std::vector<int> columns;
    for (const ClearedColumn& cleared : cleared_) {
        columns.push_back(cleared.column);
    }
    return columns;
}

void BoardCloseUp::collectRemoved(engine::Array* removed) {
    // The entries hold plain pointers that keep no cell alive; they are followed only during
    // apply.
    cleared_.clear();
    for (engine::Ref* object : *removed) {
        auto* cell = static_cast<CellSprite*>(object);
        auto listed = std::find_if(cleared_.begin(), cleared_.end(), [cell](const ClearedColumn& cleared) {
            return cleared.column == cell->getEndCol();
        });
        if (listed == cleared_.end()) {
            cleared_.push_back(ClearedColumn{cell->getEndCol(), {cell}});
        } else {
            listed->removed.push_back(cell);
        }
    }
    // Rightmost first: closing a column from the right keeps the numbers of the columns still to close.
    std::sort(cleared_.begin(), cleared_.end(),
              [](const ClearedColumn& a, const ClearedColumn& b) { return a.column > b.column; });
}

void BoardCloseUp::dropIntoGaps(engine::Array* cells) const {
    // Every live cell drops by the number of removed cells below it in its column, leftmost column first.
    for (auto cleared = cleared_.rbegin(); cleared != cleared_.rend(); ++cleared) {
        if (cleared->column < 0 || cleared->column >= kColumns) {
            continue;
        }
        for (engine::Ref* object : *cells) {
            auto* cell = static_cast<CellSprite*>(object);
            if (!isLive(cell) || cell->getEndCol() != cleared->column) {
                continue;
            }
            // With rows 1 and 3 removed, the cell in row 4 goes to row 2, row 2 goes to row 1 and
            // row 0 stays. Target rows are compared, so a cell still falling is counted from where
            // it will land.
            int below = 0;
            for (const CellSprite* gone : cleared->removed) {
                if (gone->getEndRow() < cell->getEndRow()) {
                    ++below;
                }
            }
            cell->setEndRow(cell->getEndRow() - below);
            cell->resetTargetPositionY();
        }
    }
}

void BoardCloseUp::closeEmptiedColumns(engine::Array* cells) const {
    // With columns 5 and 2 emptied, a cell in column 7 goes to 6, then to 5. Closing 2 first would
    // renumber the rest, and the test for 5 would look at the former column 6.
    for (const ClearedColumn& cleared : cleared_) {
        bool stillUsed = false;
        for (engine::Ref* object : *cells) {
            auto* cell = static_cast<CellSprite*>(object);
            if (isLive(cell) && cell->getEndCol() == cleared.column) {
                stillUsed = true;
                break;
            }
        }
        if (stillUsed) {
            continue;
        }
        for (engine::Ref* object : *cells) {
            auto* cell = static_cast<CellSprite*>(object);
            if (isLive(cell) && cell->getEndCol() > cleared.column) {
                cell->setEndCol(cell->getEndCol() - 1);
            }
        }
    }
}
