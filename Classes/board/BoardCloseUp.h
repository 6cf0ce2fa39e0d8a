#pragma once

#include <vector>

#include "engine/data/Array.h"

class CellSprite;

// Where every live cell of the board has to go once a set of cells is removed (a popped group, a bomb's
// blast): down into the gaps below it in its column, then left into every column left empty. It sets the
// cells' targets (endRow, endCol, target y) and records each live cell's step; it moves nothing, the cells
// travel in their own updates. Live cells are registered cells in a state up to StateMovingLeft; the removed
// cells are already popping. Main thread only.
class BoardCloseUp {
public:
    // Retargets the live cells of `cells` (the registry) around the `removed` cells and records their
    // places under `step`.
    void apply(engine::Array* removed, engine::Array* cells, int step);
    // The columns that lost cells in the last apply, rightmost first.
    std::vector<int> clearedColumns() const;

private:
    // A column that lost cells, with the cells it lost.
    struct ClearedColumn {
        int column;
        std::vector<CellSprite*> removed;
    };

    void collectRemoved(engine::Array* removed);
    void dropIntoGaps(engine::Array* cells) const;
    void closeEmptiedColumns(engine::Array* cells) const;

    std::vector<ClearedColumn> cleared_;
};
