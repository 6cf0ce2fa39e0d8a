#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Texture2D.h"

namespace engine {

// A rectangle of a texture that a sprite can show: a sheet's named picture or an animation frame.
// Holds a reference on its texture. Rectangles, offsets and sizes exist in pixels and in points
// (pixels over the content scale factor in force when the frame was made).
class SpriteFrame : public Ref {
public:
    // The frame `rect` (points, origin top-left of the texture) of `texture`, untrimmed. Null when
    // `texture` is null.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    // A trimmed sheet frame: `rectInPixels` of `texture`, whose centre sits `offsetInPixels` from the
    // centre of the untrimmed `originalSizeInPixels` picture (y up). Null when `texture` is null.
    static SpriteFrame* createWithTextureInPixels(Texture2D* texture, const Rect& rectInPixels,
                                                  const Point& offsetInPixels,
                                                  const Size& originalSizeInPixels);

    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    const Rect& getRectInPixels() const { return rectInPixels_; }
    const Point& getOffset() const { return offset_; }
    const Point& getOffsetInPixels() const { return offsetInPixels_; }
    const Size& getOriginalSize() const { return originalSize_; }
    const Size& getOriginalSizeInPixels() const { return originalSizeInPixels_; }
    // The name the frame cache holds it under (the last one it was added as); empty for a frame that
    // was never cached. Scripts and state dumps name what a sprite shows by it.
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

private:
    SpriteFrame(Texture2D* texture, const Rect& rectInPixels, const Point& offsetInPixels,
                const Size& originalSizeInPixels);

    RefPtr<Texture2D> texture_;
    Rect rectInPixels_;
    Point offsetInPixels_;
    Size originalSizeInPixels_;
    Rect rect_;
    Point offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace engine
