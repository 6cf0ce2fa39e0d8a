/*
 * Both builders collect sprite frames in playing order and hand the list to Animation with one
 * delay for all. One looks frames up in the shared cache by printed name; the other cuts
 * rectangles out of a single texture.
 */
#include "Common/SpriteHelper.h"

#include <cstdio>
#include <vector>

#include "engine/actions/Animation.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"

engine::Animation* SpriteHelper::animationWithSingleFrames(const std::string& pattern, int count,
                                                           float delay) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 0; i < count; ++i) {
        char name[256];
        // The pattern needs exactly one int conversion: "popoani%04d.png" with i = 3 gives
        // "popoani0003.png". Names longer than 255 characters are cut.
        std::snprintf(name, sizeof name, pattern.c_str(), i);
        frames.push_back(cache->spriteFrameByName(name));
    }
    return engine::Animation::createWithSpriteFrames(frames, delay);
}

engine::Animation* SpriteHelper::animationWithStripTexture(engine::Texture2D* texture, int count, float delay,
                                                           int columns, int rows, int firstRow,
                                                           int /*startFrame*/) {
    // Refusing an empty grid here also keeps the divisions below from dividing by zero.
    if (!texture || columns <= 0 || rows <= 0) {
        return nullptr;
    }
    const engine::Size size = texture->getContentSize();
    // A 512 x 256 texture with 4 columns and 2 rows gives frames of 128 x 128.
    const float frameWidth = size.width / static_cast<float>(columns);
    const float frameHeight = size.height / static_cast<float>(rows);
    std::vector<engine::SpriteFrame*> frames;
    // The count only sizes the reservation; the grid decides how many frames there are, so 4
    // columns and 2 rows from row 0 give 8.
    frames.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (int row = firstRow < 0 ? 0 : firstRow; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const engine::Rect rect(static_cast<float>(column) * frameWidth,
                                    static_cast<float>(row - firstRow) * frameHeight, frameWidth,
                                    frameHeight);
            frames.push_back(engine::SpriteFrame::create(texture, rect));
        }
    }
    return engine::Animation::createWithSpriteFrames(frames, delay);
}
