/*
 * Shows a rectangle of a texture as a node, with optional mirroring, tint and trimmed frames. The
 * factories all end in makeSprite, which runs an init method and hands back an autoreleased sprite
 * or null. Changes of rect, frame or flip meet in updateOffsetPosition, which keeps
 * offsetPosition_ in step with rect_, the content size and the flips. Drawing then builds four
 * corners from that state and passes them to the renderer as two triangles.
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {

// Two triangles over fillQuad's corner order (bottom left, bottom right, top left, top right);
// they share the edge between corners 1 and 2.
const int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

template <typename Init>
Sprite* makeSprite(Sprite* sprite, Init init) {
    if (!init(sprite)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// A null texture gives an empty rect rather than an error, so the factories still make a sprite,
// which draw skips while it has no texture.
Rect wholeTexture(const Texture2D* texture) {
    return texture ? Rect(Point(), texture->getContentSize()) : Rect();
}

}  // namespace

Sprite* Sprite::create() {
    return makeSprite(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    return createWithTexture(texture, wholeTexture(texture));
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return createWithTexture(TextureCache::getInstance()->addImage(filename), rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createWithTexture(texture, wholeTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(name));
}

bool Sprite::init() {
    return initWithTexture(nullptr, Rect());
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!Node::init()) {
        return false;
    }
    texture_ = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!initWithTexture(nullptr, Rect())) {
        return false;
    }
    setDisplayFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    // Read before the assignment below, because only a sprite that had neither a texture nor an
    // area takes on the new texture's whole size; any other keeps its rect.
    const bool wasEmpty = !texture_;
    texture_ = texture;
    frameName_.clear();
    if (wasEmpty && rect_.size == Size()) {
        setTextureRect(wholeTexture(texture));
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, const Size& untrimmedSize) {
    rect_ = rect;
    // A rect set directly no longer stands for a named frame, so the name goes.
    frameName_.clear();
    setContentSize(untrimmedSize);
    updateOffsetPosition();
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) {
        return;
    }
    texture_ = frame->getTexture();
    unflippedOffset_ = frame->getOffset();
    // The offset has to be set before this call, which works out offsetPosition_ from it, and the
    // name after it, because the call clears frameName_.
    setTextureRect(frame->getRect(), frame->getOriginalSize());
    frameName_ = frame->getName();
}

SpriteFrame* Sprite::displayFrame() const {
    if (!texture_) {
        return nullptr;
    }
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The factory wants pixels, so the sprite's points are scaled back up. Passing the unflipped
    // offset keeps this sprite's mirroring out of the new frame.
    return SpriteFrame::createWithTextureInPixels(texture_, Rect(rect_.origin * scale, rect_.size * scale),
                                                  unflippedOffset_ * scale, getContentSize() * scale);
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Texture and rect decide the match; the frame's name, offset and original size are not
    // compared.
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_;
}

void Sprite::setFlipX(bool flip) {
    flipX_ = flip;
    updateOffsetPosition();
}

void Sprite::setFlipY(bool flip) {
    flipY_ = flip;
    updateOffsetPosition();
}

void Sprite::updateOffsetPosition() {
    // A trimmed picture sits off the untrimmed centre; mirroring the picture mirrors that offset too.
    const Size& content = getContentSize();
    // With content 100 wide, a rect 60 wide and an offset of 5, x becomes 5 + 20 = 25, or -5 + 20
    // = 15 when flipped.
    offsetPosition_.x =
        (flipX_ ? -unflippedOffset_.x : unflippedOffset_.x) + (content.width - rect_.size.width) / 2;
    offsetPosition_.y =
        (flipY_ ? -unflippedOffset_.y : unflippedOffset_.y) + (content.height - rect_.size.height) / 2;
}

Rect Sprite::getDrawnRect() const {
    return Rect(offsetPosition_, rect_.size);
}

void Sprite::fillQuad(const AffineTransform& nodeToTarget, Vertex corners[4]) const {
    const Size textureSize = texture_->getContentSize();
    // Texture coordinates are fractions of the texture's size: a rect from 32 to 96 in a texture
    // 256 wide gives 0.125 and 0.375. Flipping swaps these fractions and leaves the corner
    // positions alone.
    float left = rect_.getMinX() / textureSize.width;
    float right = rect_.getMaxX() / textureSize.width;
    float top = rect_.getMinY() / textureSize.height;
    float bottom = rect_.getMaxY() / textureSize.height;
    if (flipX_) {
        std::swap(left, right);
    }
    if (flipY_) {
        std::swap(top, bottom);
    }
    const Color3B color = getDisplayedColor();
    const Color4B tint{color.r, color.g, color.b, getDisplayedOpacity()};
    const float x1 = offsetPosition_.x;
    const float y1 = offsetPosition_.y;
    const float x2 = x1 + rect_.size.width;
    const float y2 = y1 + rect_.size.height;
    const Point bottomLeft = nodeToTarget.apply(Point(x1, y1));
    const Point bottomRight = nodeToTarget.apply(Point(x2, y1));
    const Point topLeft = nodeToTarget.apply(Point(x1, y2));
    const Point topRight = nodeToTarget.apply(Point(x2, y2));
    // The rect's y runs down from the top of the texture while node y runs up, so the corners at
    // y1 take the bottom coordinate.
    corners[0] = Vertex{bottomLeft.x, bottomLeft.y, left, bottom, tint};
    corners[1] = Vertex{bottomRight.x, bottomRight.y, right, bottom, tint};
    corners[2] = Vertex{topLeft.x, topLeft.y, left, top, tint};
    corners[3] = Vertex{topRight.x, topRight.y, right, top, tint};
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToTarget) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) {
        return;
    }
    // This may read the picture from its file, so sprites without an area are turned away before
    // it.
    RenderTexture2DHandle* handle = texture_->getHandle();
    if (!handle) {
        return;  // a picture that could not be read again from its file
    }
    Vertex corners[4];
    fillQuad(nodeToTarget, corners);
    renderer.drawTriangles(handle, corners, 4, kQuadIndices, 6, blendMode_);
}

}  // namespace engine
