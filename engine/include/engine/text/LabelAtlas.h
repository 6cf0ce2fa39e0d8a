#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {

// Text drawn from a character map: a picture of equal cells, left to right then top to bottom, the
// first cell showing `startChar` and each next cell the next character code (see docs/formats.md).
// Characters outside the map leave their cell empty. The content size is the text's length times
// the cell size. Tinted by the displayed colour and opacity. Anchor (0.5, 0.5).
class LabelAtlas : public Node {
public:
    // A label of `text` from the map `charMapFile` whose cells are `itemWidth` × `itemHeight` points.
    // A map that cannot be loaded gives a label that draws nothing (the texture cache logs it). Null,
    // with a log line, when a cell side is not positive or `startChar` is not a byte (0 … 255).
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startChar);
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                        int itemHeight, int startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    Texture2D* getTexture() const { return texture_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToTarget) override;

protected:
    LabelAtlas() = default;

private:
    std::string text_;
    RefPtr<Texture2D> texture_;
    float itemWidth_ = 0;
    float itemHeight_ = 0;
    int startChar_ = 0;
    int columns_ = 0;
    int rows_ = 0;
};

}  // namespace engine
