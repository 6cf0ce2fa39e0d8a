/*
 * Draws a string from a picture laid out as a grid of equal cells, one cell per byte of text.
 * Initialisation stores the cell size and first character, then derives the grid's columns and
 * rows from the picture; setString keeps the text and sizes the node from it. Drawing turns each
 * byte into a cell number and sends the whole string to the renderer as one batch of textured
 * quads.
 */
#include "engine/text/LabelAtlas.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startChar) {
    auto* label = new LabelAtlas();
    if (!label->initWithString(text, charMapFile, itemWidth, itemHeight, startChar)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startChar) {
    // Positive cell sizes keep the divisions below away from zero, and startChar is compared with
    // single bytes, hence the limit of 255.
    if (itemWidth <= 0 || itemHeight <= 0 || startChar < 0 || startChar > 255) {
        log("character map %s: cells of %d x %d from character %d cannot be drawn", charMapFile.c_str(),
            itemWidth, itemHeight, startChar);
        return false;
    }
    if (!Node::init()) {
        return false;
    }
    itemWidth_ = static_cast<float>(itemWidth);
    itemHeight_ = static_cast<float>(itemHeight);
    startChar_ = startChar;
    // Its pixels are read when first drawn (ahead of that frame in a window), not while a screen is built.
    texture_ = TextureCache::getInstance()->addImageReadOnDraw(charMapFile);
    // A picture that cannot be had does not fail the label: it still gets its size, and draw
    // returns early.
    if (texture_) {
        // With cells 10 wide, a picture 99.5 wide gives 100 / 10 = 10 columns; without the slack
        // it would give 9.
        const Size mapSize = texture_->getContentSize();
        // Half a point of slack absorbs rounding in odd-sized pictures.
        columns_ = static_cast<int>((mapSize.width + 0.5f) / itemWidth_);
        rows_ = static_cast<int>((mapSize.height + 0.5f) / itemHeight_);
    }
    // Must follow the cell size assignments, because the content size is computed from them.
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    setContentSize(Size(itemWidth_ * static_cast<float>(text_.size()), itemHeight_));
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& nodeToTarget) {
    if (!texture_ || columns_ == 0 || rows_ == 0 || text_.empty()) {
        return;
    }
    const Size mapSize = texture_->getContentSize();
    const float cellU = itemWidth_ / mapSize.width;
    const float cellV = itemHeight_ / mapSize.height;
    const Color3B color = getDisplayedColor();
    const Color4B tint{color.r, color.g, color.b, getDisplayedOpacity()};

    std::vector<Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(text_.size() * 4);
    indices.reserve(text_.size() * 6);
    for (std::size_t i = 0; i < text_.size(); ++i) {
        // The cast keeps bytes above 127 positive where char is signed. With startChar 48 and 5
        // columns, '7' (55) is cell 7: column 2, row 1.
        const int cell = static_cast<unsigned char>(text_[i]) - startChar_;
        if (cell < 0 || cell >= columns_ * rows_) {
            continue;
        }
        const float u = static_cast<float>(cell % columns_) * cellU;
        const float v = static_cast<float>(cell / columns_) * cellV;
        // Placed by index in the text, not by quads drawn, so a character outside the grid leaves
        // a blank cell.
        const float left = itemWidth_ * static_cast<float>(i);
        const Point bottomLeft = nodeToTarget.apply(Point(left, 0));
        const Point bottomRight = nodeToTarget.apply(Point(left + itemWidth_, 0));
        const Point topLeft = nodeToTarget.apply(Point(left, itemHeight_));
        const Point topRight = nodeToTarget.apply(Point(left + itemWidth_, itemHeight_));
        const int base = static_cast<int>(vertices.size());
        // v grows down the picture while y grows up the node, so the bottom corners take v +
        // cellV.
        vertices.push_back({bottomLeft.x, bottomLeft.y, u, v + cellV, tint});
        vertices.push_back({bottomRight.x, bottomRight.y, u + cellU, v + cellV, tint});
        vertices.push_back({topLeft.x, topLeft.y, u, v, tint});
        vertices.push_back({topRight.x, topRight.y, u + cellU, v, tint});
        // Two triangles share the middle corners; the second quad, with base 4, gives 4, 5, 6 and
        // 6, 5, 7.
        indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    }
    if (RenderTexture2DHandle* handle = texture_->getHandle()) {
        renderer.drawTriangles(handle, vertices, indices, BlendMode::Normal);
    }
}

}  // namespace engine
