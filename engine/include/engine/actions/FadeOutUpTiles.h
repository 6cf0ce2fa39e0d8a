#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Node;

// Cuts the target's area into a grid of tiles that vanish row by row from the bottom up over the
// duration, each tile shrinking towards its top edge as the wave passes. Every frame the target (with
// its children) is drawn into an offscreen texture and shown through the tiles, so it may move or
// change meanwhile (it combines with a move in a Spawn). When the action completes the target is left
// invisible; stopped early, it shows again as it was.
//
// The target must have a parent: the tiles are drawn by a helper node placed beside it. A target
// without a content size is tiled over the whole render target.
class FadeOutUpTiles : public ActionInterval {
public:
    // Tiles of `gridSize` columns × rows (each at least 1) vanishing over `duration` seconds; null for
    // a negative duration.
    static FadeOutUpTiles* create(float duration, const Size& gridSize);

    // The share (1 whole … 0 gone) of each tile of row `row` (0 is the bottom row) of `rows` still
    // shown at `progress` (0 … 1). Bottom rows go first; at 1 every row is gone.
    static float rowShare(int row, int rows, float progress);

    int getColumns() const { return columns_; }
    int getRows() const { return rows_; }

    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;

private:
    class TileLayer;

    FadeOutUpTiles();
    ~FadeOutUpTiles() override;
    // Takes the helper node that draws the tiles out of the scene.
    void removeTiles();

    int columns_ = 1;
    int rows_ = 1;
    float progress_ = 0;
    bool targetWasVisible_ = true;
    RefPtr<TileLayer> tiles_;
};

}  // namespace engine
