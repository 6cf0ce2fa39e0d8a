/*
 * Runs the board on two positions for each cell: where it stands (row, col) and where it is bound
 * (endRow, endCol). Group search and probe read the first through staticGrid, closing up reads the
 * second through settledGrid, so a move can be worked out while cells of the last one still fall.
 * A pop or bomb first sets its cells popping, then closeUp rewrites the destinations of the live
 * ones and records them under the move's step, which undo takes back. releaseFalls, startSlides
 * and advance carry the motion out.
 */
#include "board/BoardModel.h"

#include <algorithm>
#include <array>

namespace {

bool onBoard(int row, int column) {
    return row >= 0 && row < BoardModel::kRows && column >= 0 && column < BoardModel::kColumns;
}

// The steps of the group search: a search never looks straight back the way it came.
enum Step { Right, Left, Down, Up, All };
struct Steps {
    Step steps[4];
    int count;
};
// Indexed by Step, so the rows must keep the enum's order. The order inside a row fixes the order
// in which groupFrom lists a group.
constexpr Steps kStepsAfter[] = {
    /* Right */ {{Down, Up, Right}, 3},
    /* Left */ {{Down, Up, Left}, 3},
    /* Down */ {{Down, Right, Left}, 3},
    /* Up */ {{Up, Right, Left}, 3},
    /* All */ {{Down, Up, Right, Left}, 4},
};

// Praise tiers of a large pop: the smallest group of each tier and the coins it books.
struct PraiseTier {
    int smallestGroup;
    EffectType effect;
    int coins;
};
// Largest first, because praiseFor takes the first tier that fits; turned round, a group of 23
// would earn 4 coins.
constexpr PraiseTier kPraiseTiers[] = {
    {23, EffectFish5, 100}, {19, EffectFish4, 36}, {15, EffectFish3, 16},
    {11, EffectFish2, 8},   {7, EffectFish1, 4},
};

// The first burst of a pop comes 130 ms into the pop timer, each next one 100 ms later.
constexpr float kFirstBurstLead = 30;
constexpr float kBurstGap = 100;

}  // namespace

void BoardModel::clear() {
    cells_.clear();
    owned_.clear();
}

// Growing a deque at its end leaves references to its elements valid, which lets cells_ keep plain
// pointers into owned_; a vector could move the cells.
BoardCell& BoardModel::addCell(CellType type) {
    owned_.push_back(BoardCell::made(type));
    cells_.push_back(&owned_.back());
    return owned_.back();
}

// Relies on cells being added row by row: (3, 4) is index 34, wherever that cell has moved since.
BoardCell* BoardModel::cellCreatedFor(int row, int column) const {
    const int index = row * kColumns + column;
    return onBoard(row, column) && index < cellCount() ? cells_[index] : nullptr;
}

BoardDealer::Colours BoardModel::placedColours() const {
    BoardDealer::Colours colours;
    colours.fill(CellNone);
    const int placed = std::min(cellCount(), kCells);
    for (int index = 0; index < placed; ++index) {
        colours[index] = cells_[index]->cellType;
    }
    return colours;
}

void BoardModel::dropIn(BoardCell& cell, int row, int column, float topY, RandomSource& random) {
    cell.visible = true;
    cell.row = kRows;
    const int stagger = column == 0 || column == kColumns - 1 ? 0 : 20 * random.random(0, 8);
    cell.x = BoardCell::restingX(column);
    cell.y = topY + static_cast<float>(stagger);
    cell.endRow = row;
    cell.oriRow = row;
    if (row == 5 && column == 5) {
        cell.isTen = true;
    }
    cell.col = column;
    cell.endCol = column;
    cell.oriCol = column;
    if (row >= 0) {
        // Row 0 passes -600 and 2, row 9 passes -60 and 1.1.
        cell.startSpeed = BoardCell::startSpeedFor((row - kRows) * 60.0f, 2 - 0.1f * row);
    }
    cell.changeState(StateDropIn);
    cell.addStep(row, column, 0);
}

bool BoardModel::allHundredIdle() const {
    // all_of holds for an empty list, so the count has to be tested as well.
    if (cellCount() < kCells) {
        return false;
    }
    return std::all_of(cells_.begin(), cells_.end(),
                       [](const BoardCell* cell) { return cell->actionState == StateIdle; });
}

BoardCell* BoardModel::staticCellAt(int row, int column) const {
    for (BoardCell* cell : cells_) {
        if (cell->isStatic() && cell->row == row && cell->col == column) {
            return cell;
        }
    }
    return nullptr;
}

BoardCell* BoardModel::staticCellUnder(float x, float y) const {
    for (BoardCell* cell : cells_) {
        if (cell->isStatic() && cell->contains(x, y)) {
            return cell;
        }
    }
    return nullptr;
}

BoardGrid BoardModel::staticGrid() const {
    BoardGrid grid;
    for (const BoardCell* cell : cells_) {
        // put adds a bit to one colour's mask, so a second cell on the same place could leave it
        // with two colours; the colourAt test keeps the first in creation order. The bounds test
        // must come before it.
        if (cell->isStatic() && onBoard(cell->row, cell->col) && grid.colourAt(cell->row, cell->col) < 0 &&
            cell->cellType < kCellColourCount) {
            grid.put(cell->row, cell->col, cell->cellType);
        }
    }
    return grid;
}

// Takes in cells still falling or sliding, at their destinations; popping cells are not live and
// leave their places empty.
BoardGrid BoardModel::settledGrid() const {
    BoardGrid grid;
    for (const BoardCell* cell : cells_) {
        if (cell->isLive() && onBoard(cell->endRow, cell->endCol) &&
            grid.colourAt(cell->endRow, cell->endCol) < 0 && cell->cellType < kCellColourCount) {
            grid.put(cell->endRow, cell->endCol, cell->cellType);
        }
    }
    return grid;
}

// The mask from staticGrid decides which places belong, the walk decides their order. In a 2 x 2
// block tapped at (0, 0), Up finds (1, 0), from there Right finds (1, 1), and from there Down
// finds (0, 1). The result holds tapped even when it is joined to nothing.
std::vector<BoardCell*> BoardModel::groupFrom(BoardCell* tapped) const {
    std::vector<BoardCell*> group{tapped};
    if (!onBoard(tapped->row, tapped->col)) {
        return group;
    }
    // The standing cell of each place (the first in creation order, as a lookup by place finds it).
    std::array<BoardCell*, kCells> standing{};
    for (BoardCell* cell : cells_) {
        if (cell->isStatic() && onBoard(cell->row, cell->col) &&
            !standing[cell->row * kColumns + cell->col]) {
            standing[cell->row * kColumns + cell->col] = cell;
        }
    }
    const BoardGrid::Mask joined = staticGrid().groupOf(tapped->row, tapped->col).cells;
    std::array<bool, kCells> found{};
    found[tapped->row * kColumns + tapped->col] = true;
    // Depth first, in the order the steps list; a found cell is searched on from at once.
    struct Visit {
        int row;
        int column;
        Step arrivedBy;
        int next;
    };
    std::vector<Visit> path{{tapped->row, tapped->col, All, 0}};
    while (!path.empty()) {
        Visit& visit = path.back();
        const Steps& steps = kStepsAfter[visit.arrivedBy];
        if (visit.next == steps.count) {
            path.pop_back();
            continue;
        }
        // next moves on before the push below, because push_back may reallocate the path and leave
        // visit dangling; the loop fetches it afresh.
        const Step step = steps.steps[visit.next++];
        const int row = visit.row + (step == Up ? 1 : step == Down ? -1 : 0);
        const int column = visit.column + (step == Right ? 1 : step == Left ? -1 : 0);
        if (!onBoard(row, column) || found[row * kColumns + column] ||
            !(joined & BoardGrid::bit(row, column))) {
            continue;
        }
        found[row * kColumns + column] = true;
        group.push_back(standing[row * kColumns + column]);
        path.push_back(Visit{row, column, step, 0});
    }
    return group;
}

int BoardModel::probe() const {
    const BoardGrid grid = staticGrid();
    if (grid.empty()) {
        return 0;
    }
    return grid.hasGroup() ? 2 : 1;
}

// Uses up its own copy of group, one random cell at a time. Three cells burst at 130, 230 and 330
// ms and carry 5, 15 and 25 points, which add up to the 45 of points(3).
BoardModel::Pop BoardModel::pop(std::vector<BoardCell*> group, int step, RandomSource& random) {
    Pop result;
    const int size = static_cast<int>(group.size());
    // Each member bursts 100 ms after the one before, in a random order.
    float burstTime = kFirstBurstLead;
    for (int popIndex = 0; !group.empty(); ++popIndex) {
        const int left = static_cast<int>(group.size());
        int pick = random.random(0, left - 1);
        if (pick < 0 || pick >= left) {
            pick = left - 1;
        }
        BoardCell* cell = group[pick];
        group.erase(group.begin() + pick);
        burstTime += kBurstGap;
        cell->startPop(burstTime, popIndex, 100.0f * size - 40, 10 * popIndex + 5, step);
        result.order.push_back(cell);
    }
    result.points = BoardGrid::points(size);
    result.lastScoreTime = burstTime;
    // Each column and row counts once, however many cells it holds, so a tall column does not pull
    // the total towards itself.
    std::vector<int> columnsSeen;
    std::vector<int> rowsSeen;
    float sumX = 0;
    float sumY = 0;
    for (const BoardCell* cell : result.order) {
        if (std::find(columnsSeen.begin(), columnsSeen.end(), cell->col) == columnsSeen.end()) {
            columnsSeen.push_back(cell->col);
            sumX += cell->x;
        }
        if (std::find(rowsSeen.begin(), rowsSeen.end(), cell->row) == rowsSeen.end()) {
            rowsSeen.push_back(cell->row);
            sumY += cell->y;
        }
    }
    if (!result.order.empty()) {
        result.totalX = sumX / static_cast<float>(columnsSeen.size());
        result.totalY = sumY / static_cast<float>(rowsSeen.size());
    }
    // Must follow the startPop calls: closeUp passes over cells that are no longer live and would
    // otherwise send the popped ones to new places.
    closeUp(result.order, step);
    return result;
}

BoardModel::Praise BoardModel::praiseFor(int size) {
    for (const PraiseTier& tier : kPraiseTiers) {
        if (size >= tier.smallestGroup) {
            return Praise{tier.effect, tier.coins, 100.0f * size - 240};
        }
    }
    return Praise{EffectNone, 0, 0};
}

// Works on destinations, so a cell still falling from an earlier move is sent on from where it was
// bound. With (2, 4) and (3, 4) removed, a cell bound for (5, 4) goes to row 3, and to column 3 if
// one column to its left is emptied too.
void BoardModel::closeUp(const std::vector<BoardCell*>& removed, int step) {
    BoardGrid::Mask gone = 0;
    for (const BoardCell* cell : removed) {
        if (onBoard(cell->endRow, cell->endCol)) {
            gone |= BoardGrid::bit(cell->endRow, cell->endCol);
        }
    }
    BoardGrid board = settledGrid();
    for (const BoardCell* cell : removed) {
        // The removed cells are popping already; the board they leave still holds their places.
        if (onBoard(cell->endRow, cell->endCol) && board.colourAt(cell->endRow, cell->endCol) < 0) {
            board.put(cell->endRow, cell->endCol, 0);
        }
    }
    const BoardGrid::CloseUp places = board.closeUp(gone);
    for (BoardCell* cell : cells_) {
        if (!cell->isLive()) {
            continue;
        }
        if (onBoard(cell->endRow, cell->endCol)) {
            if (places.losesCells(cell->endCol)) {
                // Worked out while endCol is still the old column, because CloseUp's tables are
                // indexed by the columns before the shift.
                cell->endRow = places.rowAfter(cell->endRow, cell->endCol);
                cell->resetTargetPositionY();
            }
            cell->endCol = places.columnAfter(cell->endCol);
        }
        cell->addStep(cell->endRow, cell->endCol, step);
    }
}

void BoardModel::bomb(BoardCell& cell, int step) {
    cell.isBomb = true;
    // Index -2 cannot clash with the members of a pop, which count from 0.
    cell.startPop(300, -2, 300, 0, step);
    closeUp({&cell}, step);
}

bool BoardModel::recolour(BoardCell& cell, CellType colour, int step) {
    if (cell.cellType == colour) {
        return false;
    }
    cell.cellType = colour;
    cell.highlighted = false;
    // No cell moves, yet each live one gets a record with its unchanged destination under this
    // step.
    for (BoardCell* each : cells_) {
        if (each->isLive()) {
            each->addStep(each->endRow, each->endCol, step);
        }
    }
    return true;
}

// Debts are gathered before backOneStep runs, since a cell brought back no longer shows that it
// owed points. If a pop of three is undone after the first 5 were handed out, 15 and 25 are owing
// and pointsNeverPaid is 40.
BoardModel::Undone BoardModel::undo(int step) {
    Undone undone;
    // Cells of the move that have not yet handed out their points never will once they are back.
    std::vector<std::pair<BoardCell*, int>> owing;
    for (BoardCell* cell : cells_) {
        if (cell->isPopping() && !cell->scoreHandled && cell->score > 0) {
            owing.emplace_back(cell, cell->score);
        }
    }
    for (BoardCell* cell : cells_) {
        const BoardCell::Undo what = cell->backOneStep(step);
        if (what != BoardCell::Undo::None) {
            undone.cells.emplace_back(cell, what);
        }
    }
    for (const auto& [cell, points] : owing) {
        if (!cell->isPopping()) {
            undone.pointsNeverPaid += points;
        }
    }
    return undone;
}

bool BoardModel::releaseFalls() {
    bool busy = false;
    for (BoardCell* cell : cells_) {
        if (!cell->visible) {
            continue;
        }
        if (cell->waitTimeOver && !cell->isFallingHandled) {
            cell->isFallingHandled = true;
            for (BoardCell* above : cells_) {
                // Compares where the cells stand now, as closeUp has already rewritten their
                // destinations. The state test below leans on the enum's order.
                if (above->isShown() && above->col == cell->col && above->row > cell->row) {
                    above->changeState(above->actionState > StateMovingLeft ? StateFallingDisappearing
                                                                            : StateFalling);
                }
            }
            busy = true;
        } else if (!busy && !cell->isStatic()) {
            busy = true;
        }
    }
    return busy;
}

// closeUp has already lowered endCol, so the cells due to slide are those standing to the right of
// it.
bool BoardModel::startSlides() {
    bool moving = false;
    for (BoardCell* cell : cells_) {
        if (cell->visible && cell->col > cell->endCol) {
            cell->changeState(StateMovingLeft);
            moving = true;
        }
    }
    return moving;
}

int BoardModel::popRemaining(int step) {
    int number = 0;
    for (BoardCell* cell : cells_) {
        if (!cell->visible) {
            continue;
        }
        ++number;
        // The first ten go 200 ms apart, the rest 50 ms apart after them.
        const float start = number <= 10 ? 200.0f * number : 2000.0f + 50.0f * (number - 10);
        // The two spacings meet at the tenth cell, which starts from 2000, and the eleventh
        // follows at 2050. With 300 added, the first cell bursts at 500 and the eleventh at 2350.
        cell->startPop(start + 300, number, start + 1000, -1, step);
        if (number <= 10) {
            // Drops a slide still due: with endCol equal to col, startSlides passes the cell over.
            cell->endCol = cell->col;
            cell->endRow = cell->row;
        }
    }
    return number;
}

int BoardModel::advance(float dt, const std::vector<int>& wobble) {
    int advanced = 0;
    for (BoardCell* cell : cells_) {
        if (cell->visible) {
            cell->advance(dt, wobble);
            ++advanced;
        }
    }
    return advanced;
}
