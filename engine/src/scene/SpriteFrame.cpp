/*
 * Describes one picture cut from a texture: its rect, trim offset and untrimmed size, held both in
 * pixels and in points. Both factories refuse a null texture and pass pixels to the constructor,
 * which derives the points.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/scene/Director.h"
#include "engine/scene/Texture2D.h"

namespace engine {

SpriteFrame::SpriteFrame(Texture2D* texture, const Rect& rectInPixels, const Point& offsetInPixels,
                         const Size& originalSizeInPixels)
    : texture_(texture),
      rectInPixels_(rectInPixels),
      offsetInPixels_(offsetInPixels),
      originalSizeInPixels_(originalSizeInPixels) {
    // The scale is read once, so a later change of it does not reach this frame. At scale 2 a rect
    // 64 pixels wide becomes 32 points.
    const float scale = Director::getInstance()->getContentScaleFactor();
    rect_ = Rect(rectInPixels.origin / scale, rectInPixels.size * (1 / scale));
    offset_ = offsetInPixels / scale;
    originalSize_ = originalSizeInPixels * (1 / scale);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    if (!texture) {
        return nullptr;
    }
    const float scale = Director::getInstance()->getContentScaleFactor();
    // Callers give points here, and the constructor divides this scaling out again. The frame
    // counts as untrimmed: no offset, and an original size equal to its rect.
    const Rect inPixels(rect.origin * scale, rect.size * scale);
    auto* frame = new SpriteFrame(texture, inPixels, Point(), inPixels.size);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTextureInPixels(Texture2D* texture, const Rect& rectInPixels,
                                                    const Point& offsetInPixels,
                                                    const Size& originalSizeInPixels) {
    if (!texture) {
        return nullptr;
    }
    auto* frame = new SpriteFrame(texture, rectInPixels, offsetInPixels, originalSizeInPixels);
    frame->autorelease();
    return frame;
}

}  // namespace engine
