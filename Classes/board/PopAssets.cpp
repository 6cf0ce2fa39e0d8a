#include "board/PopAssets.h"

#include <string>

#include "board/CellSprite.h"
#include "board/CoinSprite.h"
#include "board/ScoreLSprite.h"
#include "board/ScoreSprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/TextureCache.h"

void PopAssets::load() {
    // The coin strip too: a praise's first coins would otherwise decode it in the middle of play.
    std::vector<std::string> files{ScoreLSprite::digitsFile(), ScoreSprite::digitsFile(),
                                   CoinSprite::stripFile()};
    for (int colour = CellYellow; colour < kCellColourCount; ++colour) {
        files.push_back(CellSprite::burstStripFile(static_cast<CellType>(colour)));
    }
    textures_.clear();
    for (const std::string& file : files) {
        // Read ahead in a window, while the banners play, rather than inside the frame that builds the board.
        if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImageReadAhead(file)) {
            textures_.emplace_back(texture);
        }
    }
    engine::ParticleSystem::preload(kBubblesFile);
}
