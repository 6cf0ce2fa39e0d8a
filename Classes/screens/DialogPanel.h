#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

// Draws the panel of a level-end dialog (win, lose, game over) into the dialog: the backing plate 20 points
// above the middle of the visible area, the title plate on its top edge with its localised caption, rows of
// the score list, and the burst of win stars that marks a star or a record. The nodes belong to the dialog;
// the panel only links to them.
class DialogPanel {
public:
    // The frames and texts of one dialog's panel.
    struct Look {
        const char* panelFrame;
        const char* titleFrame;
        const char* titleKey;      // localised caption of the title plate
        const char* titleFontKey;  // localised name of the caption's font
    };

    // Adds the plate (z 0) and the title plate (z 1, its caption inside) to `dialog`, under the given tags.
    DialogPanel(engine::Node* dialog, const Look& look, int panelTag = engine::Node::kInvalidTag,
                int titleTag = engine::Node::kInvalidTag);

    engine::Sprite* plate() const { return plate_; }
    engine::Sprite* title() const { return title_; }
    // Edges in the dialog's coordinates, points.
    float plateTop() const;
    float plateBottom() const;
    float titleBottom() const;

    // A row of the score list centred at `centre` (z 1 in the dialog): the caption on the left, scaled by
    // `captionScale`, and `value` in "number4" digits on the right.
    void addScoreRow(const engine::Point& centre, const char* captionKey, int value,
                     float captionScale = 1.0f) const;
    // A burst of win stars at `point` in `dialog` (z 2); nothing when the particles cannot be loaded.
    static void addStarBurst(engine::Node* dialog, const engine::Point& point);

private:
    engine::Node* dialog_;
    engine::Sprite* plate_ = nullptr;
    engine::Sprite* title_ = nullptr;
};
