#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Texture2D.h"

// What a pop shows beyond the resident sheets: the burst strips of the five colours, the digits of the
// group total and of the cells' scores, the coin strip of its praise, and the bubbles' particle file. The
// game screen loads them with the board and keeps them while it lives, so the first pop of a game decodes no
// picture and parses no file in the middle of play. In a window their pixels are read ahead (on the
// decoding thread) while the level's banners play, so the frame that builds the board decodes none either.
class PopAssets {
public:
    // The particle file of the bubbles every burst releases.
    static constexpr const char* kBubblesFile = "paopao.plist";

    // Loads every picture and the particle file; what cannot be loaded logs a line and is loaded again
    // (and logged again) when a pop needs it.
    void load();

private:
    std::vector<engine::RefPtr<engine::Texture2D>> textures_;
};
