#pragma once

#include <deque>
#include <vector>

#include "board/BoardCell.h"
#include "board/BoardDealer.h"
#include "board/BoardGrid.h"
#include "board/RandomSource.h"
#include "state/EffectType.h"

// The board's rules over its cells while they move: the cells of the board in creation order (the cell
// made for (row, column) at index row * 10 + column), dealing and the drop-in, the group under a tap among
// the cells that stand still, popping with its order, points and praise, the close-up that sends every cell
// still in play to its new place, the play loop's releases and slides, the bomb, the colour change, undo
// and the end of a level. The cells are the model's own (addCell) or a view's (link: a sprite keeps its
// cell); either way the model only links them. No engine types; main thread only in the game, any thread
// for a model of one's own.
class BoardModel {
public:
    static constexpr int kRows = BoardGrid::kRows;
    static constexpr int kColumns = BoardGrid::kColumns;
    static constexpr int kCells = kRows * kColumns;

    // What a pop decided.
    struct Pop {
        // The group in pop order.
        std::vector<BoardCell*> order;
        int points = 0;
        // Pop timer value at which the last cell's points are handed out, ms.
        float lastScoreTime = 0;
        // Where the group's total rises: the mean x of the first popped cell of each column and the mean y
        // of the first popped cell of each row.
        float totalX = 0;
        float totalY = 0;
    };

    // The praise a pop of `size` cells earns: EffectNone and no coins below seven.
    struct Praise {
        EffectType effect;
        int coins;
        // How long the praise shows, ms.
        float keepTime;
    };

    // What undoing a step did.
    struct Undone {
        // Each cell the step touched, with what became of it.
        std::vector<std::pair<BoardCell*, BoardCell::Undo>> cells;
        // Points of the step's pop that no cell had handed out yet: they never will.
        int pointsNeverPaid = 0;
    };

    const std::vector<BoardCell*>& cells() const { return cells_; }
    int cellCount() const { return static_cast<int>(cells_.size()); }
    // Forgets every cell (the model's own are destroyed).
    void clear();
    // A new cell the model keeps itself.
    BoardCell& addCell(CellType type);
    // A cell someone else keeps (a sprite's); it must outlive its place here.
    void link(BoardCell* cell) { cells_.push_back(cell); }

    // The cell created for (row, column), or nothing.
    BoardCell* cellCreatedFor(int row, int column) const;
    // The colours of the cells created so far, by creation place (CellNone where none is yet).
    BoardDealer::Colours placedColours() const;
    // The colour `dealer` draws for the cell of (row, column) against the cells placed before it.
    int dealColour(int row, int column, const BoardDealer& dealer, RandomSource& random) const {
        return dealer.colourFor(row, column, placedColours(), random);
    }
    // Places `cell` above the board for its drop-in to (row, column): from `topY` (staggered by a random
    // 0-140 points, except the outer columns) with the toss that lands the rows in turn; recorded at step 0.
    static void dropIn(BoardCell& cell, int row, int column, float topY, RandomSource& random);
    // A full board whose every cell stands idle (wobbling or not): the deal is over.
    bool allHundredIdle() const;

    // The first cell in creation order that stands still at (row, column), or nothing.
    BoardCell* staticCellAt(int row, int column) const;
    // The first cell in creation order that stands still and whose square holds (x, y), or nothing.
    BoardCell* staticCellUnder(float x, float y) const;
    // The cells that stand still, where they stand.
    BoardGrid staticGrid() const;
    // The cells still in play where they are bound to: the board as it stands once everything settles.
    BoardGrid settledGrid() const;
    // The cells joined to `tapped` among those that stand still, `tapped` first, then in the order the
    // game's search finds them (down, up, right, left, never straight back).
    std::vector<BoardCell*> groupFrom(BoardCell* tapped) const;
    // 2 when a group of two or more stands, 1 when every standing cell is alone, 0 without standing cells.
    int probe() const;

    // Pops `group` (two or more) as move `step`: a random pop order drawn from `random`, each cell's
    // timers and share of the points (5, 15, 25 ...), then the close-up.
    Pop pop(std::vector<BoardCell*> group, int step, RandomSource& random);
    static Praise praiseFor(int size);
    // Sends every cell still in play to its place once `removed` are gone and records it under `step`.
    void closeUp(const std::vector<BoardCell*>& removed, int step);
    // The bomb takes `cell` as move `step`: no points, no burst of its colour, the others close up.
    void bomb(BoardCell& cell, int step);
    // Repaints `cell` with `colour` as move `step`; false (and nothing done) when it has that colour.
    bool recolour(BoardCell& cell, CellType colour, int step);
    // Takes move `step` back.
    Undone undo(int step);

    // The play loop's release: every popped cell whose wait is over lets the cells above it fall. Returns
    // whether anything is on its way (released now, or not standing still).
    bool releaseFalls();
    // Cells whose column closed up start sliding left; returns whether any did.
    bool startSlides();
    // The level's end: the cells left pop one by one, the first ten each taking its share off the bonus.
    // Returns how many there were.
    int popRemaining(int step);

    // One frame of every shown cell's own behaviour; returns how many it advanced.
    int advance(float dt, const std::vector<int>& wobble);

private:
    std::vector<BoardCell*> cells_;
    std::deque<BoardCell> owned_;
};
