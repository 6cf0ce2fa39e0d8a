/*
 * Keeps a texture that can be drawn into, shown through a sprite, and read back or saved as a PNG.
 * Drawing goes in by pushing the texture's handle onto the renderer's targets, either between
 * begin() and end() or inside one call such as visitNode(), and popping it afterwards. Both of
 * these ways switch off the texture cache's deferring of reads while they draw, then put the
 * former setting back. Each begin() that found a renderer needs its own end().
 */
#include "engine/scene/RenderTexture.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    auto* target = new RenderTexture();
    if (!target->initWithSize(width, height)) {
        target->release();
        return nullptr;
    }
    target->autorelease();
    return target;
}

bool RenderTexture::initWithSize(int width, int height) {
    if (!Node::init()) {
        return false;
    }
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The size comes in unscaled and is rounded to whole pixels: a width of 101 at scale 1.5 gives
    // 151.5, so 152 pixels.
    texture_ = Texture2D::createTarget(static_cast<int>(std::lround(width * scale)),
                                       static_cast<int>(std::lround(height * scale)));
    if (!texture_) {
        return false;
    }
    sprite_ = Sprite::createWithTexture(texture_);
    // The target's rows run the opposite way to the sprite's, so it is shown flipped; readImage()
    // turns its pixels over too.
    sprite_->setFlipY(true);
    return true;
}

AffineTransform RenderTexture::targetTransform() const {
    const float scale = Director::getInstance()->getContentScaleFactor();
    return AffineTransform::scale(scale, scale);
}

void RenderTexture::begin() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer) {
        log("render texture: no renderer to draw with");
        return;
    }
    renderer->pushTarget(texture_->getHandle());
    if (beginDepth_++ == 0) {
        // What is drawn in here stays in the picture: it must have its pictures now.
        defersReadsBefore_ = TextureCache::getInstance()->defersReads();
        TextureCache::getInstance()->setDefersReads(false);
    }
}

void RenderTexture::beginWithClear(const Color4B& color) {
    begin();
    clear(color);
}

// After a begin() that found no renderer the depth is still 0, so nothing is popped that was never
// pushed. In nested pairs each end() pops one target, but only the outermost restores the cache's
// setting.
void RenderTexture::end() {
    if (beginDepth_ == 0) {
        return;
    }
    if (--beginDepth_ == 0) {
        TextureCache::getInstance()->setDefersReads(defersReadsBefore_);
    }
    Director::getInstance()->getRenderer()->popTarget();
}

void RenderTexture::clear(const Color4B& color) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer) {
        return;
    }
    renderer->pushTarget(texture_->getHandle());
    renderer->clear(color);
    renderer->popTarget();
}

void RenderTexture::visitNode(Node* node) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!node || !renderer) {
        return;
    }
    TextureCache* textures = TextureCache::getInstance();
    const bool defersReads = textures->defersReads();
    // With deferring on, getHandle() may return null for a picture not read yet, and the node
    // would be drawn into the target without it.
    textures->setDefersReads(false);
    renderer->pushTarget(texture_->getHandle());
    node->visit(*renderer, targetTransform());
    renderer->popTarget();
    textures->setDefersReads(defersReads);
}

Image RenderTexture::readImage() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer) {
        return Image();
    }
    renderer->pushTarget(texture_->getHandle());
    Image image(texture_->getPixelsWide(), texture_->getPixelsHigh(), renderer->readPixels());
    renderer->popTarget();
    image.flipVertically();
    return image;
}

bool RenderTexture::saveToFile(const std::string& path) {
    const Image image = readImage();
    if (image.isEmpty()) {
        log("render texture: nothing could be read to save to %s", path.c_str());
        return false;
    }
    return image.savePng(path);
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& nodeToTarget) {
    sprite_->visit(renderer, nodeToTarget);
}

}  // namespace engine
