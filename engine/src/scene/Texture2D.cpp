/*
 * Ties a picture's renderer texture to its pixel size and source name, and keeps totals of live
 * textures and the bytes they hold. A texture either has its handle from the start or begins with
 * just the size from the file's header, and getHandle() then reads the pixels when they are first
 * needed. Where readsAgain_ is set, releasePixels() may drop the pixels, and getHandle() or
 * adoptPixels() brings them back. The byte total has to change wherever handle_ is gained or lost,
 * while the size stays fixed.
 */
#include "engine/scene/Texture2D.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/PixelBandSource.h"
#include "engine/scene/Director.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {

std::size_t liveTextures = 0;
std::size_t liveTextureBytes = 0;

}  // namespace

// The handle must not be null, since the size is read from it here. handle_ also has to be
// declared before the size fields, because members initialise in declaration order.
Texture2D::Texture2D(std::unique_ptr<RenderTexture2DHandle> handle)
    : handle_(std::move(handle)),
      pixelsWide_(handle_->getPixelWidth()),
      pixelsHigh_(handle_->getPixelHeight()) {
    ++liveTextures;
    liveTextureBytes += bytes();
}

// Counts as a live texture at once, but adds no bytes until its pixels arrive.
Texture2D::Texture2D(int pixelsWide, int pixelsHigh, const std::string& fullPath)
    : pixelsWide_(pixelsWide), pixelsHigh_(pixelsHigh), sourceName_(fullPath), readsAgain_(true) {
    ++liveTextures;
}

Texture2D::~Texture2D() {
    --liveTextures;
    if (handle_) {
        liveTextureBytes -= bytes();
    }
}

// Four bytes a pixel, so 100 x 50 gives 20000. Only the size matters, so the result is the same
// after handle_ has been reset, which releasePixels() relies on.
std::size_t Texture2D::bytes() const {
    return static_cast<std::size_t>(pixelsWide_) * static_cast<std::size_t>(pixelsHigh_) * 4;
}

std::size_t Texture2D::getLiveCount() {
    return liveTextures;
}

std::size_t Texture2D::getLiveBytes() {
    return liveTextureBytes;
}

Texture2D* Texture2D::createWithImage(const Image& image, const std::string& nameForLog) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (image.isEmpty() || !renderer) {
        log("texture %s: %s", nameForLog.c_str(), image.isEmpty() ? "no pixels" : "no renderer to upload to");
        return nullptr;
    }
    return adopt(renderer->createTexture(image.getWidth(), image.getHeight(), image.getPixels().data()),
                 nameForLog);
}

Texture2D* Texture2D::createWithFile(const std::string& fullPath) {
    std::unique_ptr<PixelBandSource> pixels = PixelBandSource::openFile(fullPath);
    if (!pixels) {
        return nullptr;
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer) {
        log("texture %s: no renderer to upload to", fullPath.c_str());
        return nullptr;
    }
    std::unique_ptr<RenderTexture2DHandle> handle = renderer->createTexture(*pixels);
    // A picture found damaged on the way has had its log line already.
    Texture2D* texture = pixels->hasFailed() ? nullptr : adopt(std::move(handle), fullPath);
    if (texture) {
        // adopt() leaves this false, so a texture from createWithImage() keeps its pixels even
        // when releasePixels() is called.
        texture->readsAgain_ = true;
    }
    return texture;
}

Texture2D* Texture2D::createWithFileReadOnDraw(const std::string& fullPath) {
    std::unique_ptr<PixelBandSource> header = PixelBandSource::openFile(fullPath);
    if (!header) {
        return nullptr;
    }
    auto* texture = new Texture2D(header->getWidth(), header->getHeight(), fullPath);
    texture->autorelease();
    return texture;
}

// Null means there is nothing to draw with now: the cache has put the read off and a later call
// may succeed, or the read failed. unreadable_ is tested first so that a picture that failed is
// not queued for reading again.
RenderTexture2DHandle* Texture2D::getHandle() const {
    if (!handle_) {
        // A frame that may be left unshown lets the picture be read ahead rather than decoded inside it.
        if (unreadable_ || TextureCache::getInstance()->deferReadOf(const_cast<Texture2D*>(this)) ||
            !readPixels()) {
            return nullptr;
        }
    }
    return handle_.get();
}

// Without a handle the texture counts as usable until a read has failed, so the cache goes on
// sharing one whose pixels were released.
bool Texture2D::isUsable() const {
    return handle_ ? handle_->isAlive() : !unreadable_;
}

bool Texture2D::releasePixels() {
    if (!readsAgain_ || !handle_) {
        return false;
    }
    handle_.reset();
    liveTextureBytes -= bytes();
    return true;
}

// Takes pixels decoded elsewhere, if they match the known size. A refusal leaves unreadable_
// alone, so the cache can still fall back to getHandle() and read the file.
bool Texture2D::adoptPixels(const Image& image) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (handle_ || !readsAgain_ || !renderer || image.getWidth() != pixelsWide_ ||
        image.getHeight() != pixelsHigh_) {
        return false;
    }
    std::unique_ptr<RenderTexture2DHandle> handle =
        renderer->createTexture(image.getWidth(), image.getHeight(), image.getPixels().data());
    if (!handle) {
        return false;
    }
    handle_ = std::move(handle);
    liveTextureBytes += bytes();
    return true;
}

// A missing renderer just returns false, and a later call can try again. Any failure after that
// sets unreadable_, which stops further attempts and repeated log lines.
bool Texture2D::readPixels() const {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (unreadable_ || !renderer) {
        return false;
    }
    std::unique_ptr<PixelBandSource> pixels = PixelBandSource::openFile(sourceName_);
    // The frames cut from the picture were measured on its header: another size would misplace them.
    const bool sameSize = pixels && pixels->getWidth() == pixelsWide_ && pixels->getHeight() == pixelsHigh_;
    std::unique_ptr<RenderTexture2DHandle> handle = sameSize ? renderer->createTexture(*pixels) : nullptr;
    // hasFailed() is asked only after createTexture() has drawn on the source, because damage
    // further into the file shows up as its rows are decoded.
    if (!handle || pixels->hasFailed()) {
        log("texture %s: cannot be read from its file%s; it is not drawn", sourceName_.c_str(),
            pixels && !sameSize ? " (its size has changed)" : "");
        unreadable_ = true;
        return false;
    }
    handle_ = std::move(handle);
    liveTextureBytes += bytes();
    return true;
}

Texture2D* Texture2D::adopt(std::unique_ptr<RenderTexture2DHandle> handle, const std::string& nameForLog) {
    if (!handle) {
        log("texture %s: the renderer refused it", nameForLog.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D(std::move(handle));
    texture->sourceName_ = nameForLog;
    texture->autorelease();
    return texture;
}

// A target has no file behind it: readsAgain_ stays false, so releasePixels() cannot throw away
// what was drawn.
Texture2D* Texture2D::createTarget(int widthPixels, int heightPixels) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    std::unique_ptr<RenderTexture2DHandle> handle =
        renderer ? renderer->createTargetTexture(widthPixels, heightPixels) : nullptr;
    if (!handle) {
        log("render target %d x %d: %s", widthPixels, heightPixels,
            renderer ? "the renderer refused it" : "no renderer");
        return nullptr;
    }
    auto* texture = new Texture2D(std::move(handle));
    texture->autorelease();
    return texture;
}

Size Texture2D::getContentSizeInPixels() const {
    return Size(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));
}

// The pixel size divided by the content scale: 200 pixels wide at scale 2 gives 100.
Size Texture2D::getContentSize() const {
    const float scale = Director::getInstance()->getContentScaleFactor();
    return Size(pixelsWide_ / scale, pixelsHigh_ / scale);
}

}  // namespace engine
