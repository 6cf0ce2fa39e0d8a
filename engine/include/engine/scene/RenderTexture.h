#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class Image;

// A texture that nodes are drawn into, and the sprite that shows it (centred on this node's position).
//
// As with GL framebuffers, the texture holds its picture bottom row first: getSprite() is flipped so
// that it shows the picture upright, while a new sprite made from getTexture() shows it upside down
// unless the node was drawn into it mirrored top-bottom (scale y negated).
class RenderTexture : public Node {
public:
    // A `width` × `height` point target (pixels: points times the content scale factor), cleared to
    // transparent. Null, with a log line, when the renderer refuses or none is set.
    static RenderTexture* create(int width, int height);

    // Redirects the director's renderer into this texture until end().
    void begin();
    // begin(), then fills the texture with `color`.
    void beginWithClear(const Color4B& color);
    void end();
    // Fills the texture with `color` (inside or outside begin/end).
    void clear(const Color4B& color);
    // Draws `node` (and its children) into the texture, the node's position taken in the texture's
    // points (origin bottom-left). Works inside or outside begin/end.
    void visitNode(Node* node);

    // The texture's picture, upright: rows top to bottom. Empty when it cannot be read.
    Image readImage();
    // Writes the picture as a PNG file; false, with a log line, when it cannot.
    bool saveToFile(const std::string& path);

    Sprite* getSprite() const { return sprite_; }
    Texture2D* getTexture() const { return texture_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToTarget) override;

protected:
    RenderTexture() = default;
    bool initWithSize(int width, int height);

private:
    // Maps the texture's points to its pixels, bottom row first.
    AffineTransform targetTransform() const;

    RefPtr<Texture2D> texture_;
    RefPtr<Sprite> sprite_;
    int beginDepth_ = 0;
    bool defersReadsBefore_ = false;  // the texture cache's deferring of reads, given back at end()
};

}  // namespace engine
