#include "engine/scene/TextureCache.h"

#include <SDL_image.h>

#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Texture2D.h"
#include "engine/scheduler/MainThreadQueue.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = [] {
        // Initialise the PNG decoder here, on the main thread, before any worker decodes.
        IMG_Init(IMG_INIT_PNG);
        return new TextureCache();
    }();
    return instance;
}

std::string TextureCache::keyFor(const std::string& key) const {
    if (textures_.count(key)) {
        return key;
    }
    FileUtils* files = FileUtils::getInstance();
    return files->isFileExist(key) ? files->fullPathForFilename(key) : key;
}

bool TextureCache::resolve(const std::string& path, std::string& fullPath) const {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        log("texture %s: file not found", path.c_str());
        return false;
    }
    fullPath = files->fullPathForFilename(path);
    return true;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    return add(path, true);
}

Texture2D* TextureCache::addImageReadOnDraw(const std::string& path) {
    return add(path, false);
}

Texture2D* TextureCache::add(const std::string& path, bool readNow) {
    std::string fullPath;
    if (!resolve(path, fullPath)) {
        return nullptr;
    }
    auto found = textures_.find(fullPath);
    // A texture of a renderer that is gone (a new window or offscreen surface) is loaded again.
    if (found != textures_.end() && found->second->isUsable()) {
        return found->second;
    }
    // Straight from the file into the texture: the whole decoded picture is never held in memory.
    Texture2D* texture =
        readNow ? Texture2D::createWithFile(fullPath) : Texture2D::createWithFileReadOnDraw(fullPath);
    if (texture) {
        textures_[fullPath] = texture;
    }
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback) {
    std::string fullPath;
    if (!resolve(path, fullPath)) {
        return;
    }
    MainThreadQueue* queue = Director::getInstance()->getMainThreadQueue();
    auto found = textures_.find(fullPath);
    if (found != textures_.end() && found->second->isUsable()) {
        RefPtr<Texture2D> texture = found->second;
        queue->post([texture, callback] {
            if (callback) {
                callback(texture);
            }
        });
        return;
    }
    std::lock_guard<std::mutex> lock(asyncMutex_);
    asyncRequests_.push_back({fullPath, std::move(callback)});
    ++asyncPending_;
    if (!decodesOnMainThread_ && !workerStarted_) {
        startWorker();
    }
    if (decodesOnMainThread_) {
        // One picture at each frame's queue step, so that a list of icons never stalls one frame with
        // all of them.
        if (asyncRequests_.size() == 1) {
            queue->post([this] { decodeNextOnMainThread(); });
        }
    } else {
        asyncWake_.notify_one();
    }
}

void TextureCache::startWorker() {
#ifdef __EMSCRIPTEN__
    // The browser build starts no thread.
    decodesOnMainThread_ = true;
#else
    // Under an address-space or thread limit the system may refuse a thread: the pictures then decode
    // on the main thread, as in the browser.
    try {
        // The cache lives as long as the process, so its worker never has to be joined.
        std::thread(&TextureCache::runWorker, this).detach();
        workerStarted_ = true;
    } catch (const std::system_error& error) {
        log("textures: cannot start the decoding thread (%s); pictures decode on the main thread",
            error.what());
        decodesOnMainThread_ = true;
    }
#endif
}

void TextureCache::decodeNextOnMainThread() {
    AsyncRequest request;
    {
        std::lock_guard<std::mutex> lock(asyncMutex_);
        request = std::move(asyncRequests_.front());
        asyncRequests_.pop_front();
    }
    Image image;
    image.loadFile(request.fullPath);
    finishAsync(request.fullPath, image, request.callback);
    std::lock_guard<std::mutex> lock(asyncMutex_);
    --asyncPending_;
    if (!asyncRequests_.empty()) {
        Director::getInstance()->getMainThreadQueue()->post([this] { decodeNextOnMainThread(); });
    }
}

void TextureCache::runWorker() {
    for (;;) {
        AsyncRequest request;
        {
            std::unique_lock<std::mutex> lock(asyncMutex_);
            asyncWake_.wait(lock, [this] { return !asyncRequests_.empty(); });
            request = std::move(asyncRequests_.front());
            asyncRequests_.pop_front();
        }
        auto image = std::make_shared<Image>();
        image->loadFile(request.fullPath);
        Director::getInstance()->getMainThreadQueue()->post(
            [this, fullPath = request.fullPath, image, callback = std::move(request.callback)] {
                finishAsync(fullPath, *image, callback);
            });
        std::lock_guard<std::mutex> lock(asyncMutex_);
        --asyncPending_;
    }
}

void TextureCache::finishAsync(const std::string& fullPath, const Image& image,
                               const std::function<void(Texture2D*)>& callback) {
    // A synchronous load of the same file may have finished first: keep the one already shared.
    RefPtr<Texture2D> texture;
    auto found = textures_.find(fullPath);
    if (found != textures_.end() && found->second->isUsable()) {
        texture = found->second;
    } else if (!image.isEmpty()) {
        texture = Texture2D::createWithImage(image, fullPath);
        if (texture) {
            textures_[fullPath] = texture;
        }
    }
    if (texture && callback) {
        callback(texture);
    }
}

std::size_t TextureCache::getPendingAsyncCount() const {
    std::lock_guard<std::mutex> lock(asyncMutex_);
    return asyncPending_;
}

Texture2D* TextureCache::textureForKey(const std::string& key) {
    auto found = textures_.find(keyFor(key));
    return found != textures_.end() ? found->second.get() : nullptr;
}

std::vector<const Texture2D*> TextureCache::getCachedTextures() const {
    std::vector<const Texture2D*> cached;
    cached.reserve(textures_.size());
    for (const auto& [path, texture] : textures_) {
        cached.push_back(texture.get());
    }
    return cached;
}

bool TextureCache::containsTexture(const Texture2D* texture) const {
    for (const auto& [path, cached] : textures_) {
        if (cached.get() == texture) {
            return true;
        }
    }
    return false;
}

bool TextureCache::restoreTexture(Texture2D* texture) {
    if (!texture || texture->getSourceName().empty() || !texture->isUsable()) {
        return false;
    }
    auto cached = textures_.emplace(texture->getSourceName(), texture).first;
    return cached->second.get() == texture;
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            textures_.erase(it);
            ++removals_;
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    removals_ += textures_.erase(keyFor(key));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            it = textures_.erase(it);
            ++removals_;
        } else {
            ++it;
        }
    }
}

void TextureCache::releaseIdlePixels() {
    for (auto& [path, texture] : textures_) {
        if (texture->getReferenceCount() == 1) {
            texture->releasePixels();
        }
    }
}

void TextureCache::removeAllTextures() {
    removals_ += textures_.size();
    textures_.clear();
}

}  // namespace engine
