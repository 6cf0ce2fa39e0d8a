#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class SpriteFrame;

// A node that shows a rectangle of a texture (a whole picture or a sheet frame), tinted by its
// displayed colour and opacity. A sprite without a texture draws nothing. Anchor (0.5, 0.5).
class Sprite : public Node {
public:
    // A new autoreleased sprite showing nothing.
    static Sprite* create();
    // The whole picture `filename` (through the texture cache). A file that cannot be loaded gives a
    // sprite that draws nothing (the cache logs the file).
    static Sprite* create(const std::string& filename);
    // The part `rect` (points, origin top-left) of the picture `filename`.
    static Sprite* create(const std::string& filename, const Rect& rect);
    // The whole `texture`, or its part `rect` (points, origin top-left). A null texture draws nothing.
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    // Shows `frame`; a null frame draws nothing.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Shows the cached frame `name`; a missing frame gives a sprite that draws nothing (one log line).
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // The texture shown; null for an empty sprite.
    Texture2D* getTexture() const { return texture_; }
    // Shows `texture` (keeping the texture rectangle; an empty sprite takes the whole texture).
    void setTexture(Texture2D* texture);
    // Shows the part `rect` (points, origin top-left) of the texture; the content size becomes its size.
    void setTextureRect(const Rect& rect);
    // Shows `rect` of a trimmed picture whose untrimmed size is `untrimmedSize` (points); the
    // content size becomes the untrimmed size.
    void setTextureRect(const Rect& rect, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }

    // Shows `frame` (its texture, rectangle, offset and untrimmed size); null is ignored.
    void setDisplayFrame(SpriteFrame* frame);
    // A new autoreleased frame of what the sprite shows now; null for an empty sprite.
    SpriteFrame* displayFrame() const;
    // The cached name of the frame last shown through setDisplayFrame (or a create from a frame); empty
    // once the texture or its rectangle is set another way.
    const std::string& getFrameName() const { return frameName_; }
    // Whether the sprite shows `frame` (same texture and rectangle).
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // Mirrors the picture left-right or top-bottom (the node's transform is unchanged).
    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void setBlendMode(BlendMode mode) { blendMode_ = mode; }
    BlendMode getBlendMode() const { return blendMode_; }

    // Where the drawn rectangle sits in the sprite's own space (points, origin bottom-left of the
    // content size): trimmed frames are drawn off-centre.
    Rect getDrawnRect() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToTarget) override;

protected:
    Sprite() = default;
    // The four corners, as drawn now, in target pixels: bottom-left, bottom-right, top-left, top-right.
    void fillQuad(const AffineTransform& nodeToTarget, Vertex corners[4]) const;

private:
    void updateOffsetPosition();

    RefPtr<Texture2D> texture_;
    Rect rect_;
    Point unflippedOffset_;
    Point offsetPosition_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendMode blendMode_ = BlendMode::Normal;
    std::string frameName_;
};

}  // namespace engine
