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
#include "engine/render/PixelBandSource.h"
#include "engine/scene/Director.h"
#include "engine/scene/Texture2D.h"
#include "engine/scheduler/MainThreadQueue.h"

namespace engine {

namespace {

// Uploads of pictures read ahead a frame may make: one large sheet, or several small pictures, so that
// an upload never costs a frame its time.
constexpr std::size_t kUploadBytesPerFrame = 4u << 20;
// Decoded pixels of pictures read ahead that may wait for their upload at once (more when one picture
// alone is larger).
constexpr std::size_t kDecodedBytesInFlight = 4u << 20;
// Main-thread decoding a frame may spend on pictures read ahead (the browser build, or no thread).
constexpr std::chrono::milliseconds kSliceTimePerFrame{4};
// A picture still not decoded after this many frames is read at once: better a slow frame than a
// screen that never comes.
constexpr int kMostFramesWaited = 120;

}  // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = [] {
        // Initialise the PNG decoder here, on the main thread, before any worker decodes.
        IMG_Init(IMG_INIT_PNG);
        return new TextureCache();
    }();
    return instance;
}

// A key that is already cached is used as it stands, before any file lookup, so an entry whose
// name no longer resolves to a file can still be found. A name that is neither cached nor a file
// comes back unchanged and simply matches nothing.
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

// readNow matters only when a texture has to be created; a usable cached one is returned however
// it was first loaded. The result is a plain pointer, so a caller that keeps it needs its own
// reference to outlive a removal from the cache.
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
        // This also replaces an unusable entry under the same path. When creation fails, the old
        // entry stays where it was.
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
    {
        std::lock_guard<std::mutex> lock(asyncMutex_);
        ++asyncPending_;
    }
    AsyncRequest request{fullPath, std::move(callback), nullptr};
    if (queueForWorker(request)) {
        return;
    }
    std::lock_guard<std::mutex> lock(asyncMutex_);
    asyncRequests_.push_back(std::move(request));
    // One picture at each frame's queue step, so that a list of icons never stalls one frame with all of
    // them.
    if (asyncRequests_.size() == 1) {
        queue->post([this] { decodeNextOnMainThread(); });
    }
}

bool TextureCache::queueForWorker(AsyncRequest& request) {
    std::lock_guard<std::mutex> lock(asyncMutex_);
    if (!decodesOnMainThread_ && !workerStarted_) {
        startWorker();
    }
    if (decodesOnMainThread_) {
        return false;
    }
    asyncRequests_.push_back(std::move(request));
    asyncWake_.notify_one();
    return true;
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
        if (request.readAhead) {
            std::lock_guard<std::mutex> lock(asyncMutex_);
            request.readAhead->image = std::move(image);
            request.readAhead->done = true;
            continue;
        }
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
        // The local reference keeps the texture alive through the callback, even if the callback
        // removes it from the cache.
        callback(texture);
    }
}

std::size_t TextureCache::getPendingAsyncCount() const {
    std::lock_guard<std::mutex> lock(asyncMutex_);
    return asyncPending_;
}

// Only looks up: a texture that is not cached gives null rather than a load.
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

// True when this very texture is the cached one afterwards, including when it already was.
// emplace() does not overwrite, so another texture under the same source name keeps its place and
// the result is false.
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
    // erase() returns 0 or 1 here, so an unknown key leaves the count alone.
    removals_ += textures_.erase(keyFor(key));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means that only the cache still refers to the texture. erase() returns the
        // next entry, so the loop must not advance again after it.
        if (it->second->getReferenceCount() == 1) {
            it = textures_.erase(it);
            ++removals_;
        } else {
            ++it;
        }
    }
}

// Unlike removeUnusedTextures(), this keeps the entries, so the same texture objects can still be
// found by path.
void TextureCache::releaseIdlePixels() {
    for (auto& [path, texture] : textures_) {
        if (texture->getReferenceCount() == 1) {
            texture->releasePixels();
        }
    }
}

void TextureCache::removeAllTextures() {
    // Counted before clear(), after which the size would be 0.
    removals_ += textures_.size();
    textures_.clear();
}

void TextureCache::setReadsAhead(bool readsAhead) {
    readsAhead_ = readsAhead;
    if (!readsAhead) {
        // Whatever is on its way is read now, so that nothing is left waiting for frames that no longer
        // read ahead.
        while (!readAhead_.empty()) {
            std::shared_ptr<ReadAheadEntry> entry = std::move(readAhead_.back());
            readAhead_.pop_back();
            finishReadAhead(*entry, nullptr);
        }
    }
}

void TextureCache::setDecodesOnMainThread(bool onMainThread) {
    std::lock_guard<std::mutex> lock(asyncMutex_);
#ifdef __EMSCRIPTEN__
    onMainThread = true;
#endif
    // A decoding thread already started stays, idle, for when this is turned off again.
    decodesOnMainThread_ = onMainThread;
}

Texture2D* TextureCache::addImageReadAhead(const std::string& path) {
    Texture2D* texture = add(path, !readsAhead_);
    if (texture) {
        readAhead(texture);
    }
    return texture;
}

void TextureCache::readAhead(Texture2D* texture) {
    if (!readsAhead_ || !texture || texture->hasPixels() || !texture->isUsable() ||
        texture->getSourceName().empty()) {
        return;
    }
    if (isReadingAhead(texture)) {
        return;
    }
    auto entry = std::make_shared<ReadAheadEntry>();
    entry->texture = texture;
    readAhead_.push_back(std::move(entry));
    sendReadAheads();
}

void TextureCache::sendReadAheads() {
    std::size_t bytesInFlight = 0;
    for (const auto& entry : readAhead_) {
        const std::size_t bytes = static_cast<std::size_t>(entry->texture->getPixelsWide()) *
                                  static_cast<std::size_t>(entry->texture->getPixelsHigh()) * 4;
        if (!entry->sent) {
            // In order, and only so many decoded pixels waiting at once: the whole pictures held on the
            // way are memory a band-by-band read never needs.
            if (bytesInFlight > 0 && bytesInFlight + bytes > kDecodedBytesInFlight) {
                return;
            }
            entry->sent = true;
            entry->decoded = std::make_shared<DecodedPicture>();
            AsyncRequest request{entry->texture->getSourceName(), nullptr, entry->decoded};
            if (!queueForWorker(request)) {
                // A slice a frame on the main thread; a file that cannot be opened now is read (and logged)
                // when its turn comes.
                entry->decoded = nullptr;
                entry->slices = PixelBandSource::openFile(entry->texture->getSourceName());
            }
        }
        bytesInFlight += bytes;
    }
}

bool TextureCache::isReadingAhead(const Texture2D* texture) const {
    for (const auto& entry : readAhead_) {
        if (entry->texture.get() == texture) {
            return true;
        }
    }
    return false;
}

bool TextureCache::deferReadOf(Texture2D* texture) {
    if (!readsAhead_ || !defersReads_) {
        return false;
    }
    missedPicture_ = true;
    readAhead(texture);
    return true;
}

bool TextureCache::takeMissedPicture() {
    const bool missed = missedPicture_;
    missedPicture_ = false;
    return missed;
}

void TextureCache::advanceReadAhead() {
    std::size_t uploadedBytes = 0;
    const auto sliceDeadline = std::chrono::steady_clock::now() + kSliceTimePerFrame;
    for (std::size_t i = 0; i < readAhead_.size();) {
        ReadAheadEntry& entry = *readAhead_[i];
        if (!entry.sent) {
            break;  // the pictures are sent in order: none after this one is on its way either
        }
        std::shared_ptr<Image> decoded;
        bool ready = false;
        if (entry.decoded) {
            std::lock_guard<std::mutex> lock(asyncMutex_);
            ready = entry.decoded->done;
            decoded = entry.decoded->image;
        } else if (!entry.slices) {
            ready = true;  // cannot be opened: read below, which logs why
        } else {
            ready = entry.sliced ||
                    (std::chrono::steady_clock::now() < sliceDeadline && decodeSlice(entry, sliceDeadline));
            decoded = entry.sliced;
        }
        const Image* image = decoded.get();
        const std::size_t bytes = image ? image->getPixels().size() : 0;
        const bool overBudget = uploadedBytes > 0 && uploadedBytes + bytes > kUploadBytesPerFrame;
        if (ready && !overBudget) {
            uploadedBytes += bytes;
            finishReadAhead(entry, image);
        } else if (!ready && ++entry.framesWaited > kMostFramesWaited) {
            log("texture %s: not decoded after %d frames; read now", entry.texture->getSourceName().c_str(),
                kMostFramesWaited);
            finishReadAhead(entry, nullptr);
        } else {
            ++i;
            continue;
        }
        readAhead_.erase(readAhead_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    sendReadAheads();
}

bool TextureCache::decodeSlice(ReadAheadEntry& entry, std::chrono::steady_clock::time_point deadline) {
    PixelBandSource& pixels = *entry.slices;
    const int bandRows = PixelBandSource::bandRowsFor(pixels.getWidth());
    const std::size_t rowBytes = static_cast<std::size_t>(pixels.getWidth()) * 4;
    entry.rows.reserve(rowBytes * static_cast<std::size_t>(pixels.getHeight()));
    while (pixels.getRowsLeft() > 0 && std::chrono::steady_clock::now() < deadline) {
        const int rows = std::min(bandRows, pixels.getRowsLeft());
        const std::uint8_t* band = pixels.nextBand(rows);
        if (!band) {
            // The source has logged the damage; the picture is read (and refused) when it is finished.
            entry.rows.clear();
            entry.slices.reset();
            return true;
        }
        entry.rows.insert(entry.rows.end(), band, band + rowBytes * static_cast<std::size_t>(rows));
    }
    if (pixels.getRowsLeft() > 0) {
        return false;
    }
    entry.sliced = std::make_shared<Image>(pixels.getWidth(), pixels.getHeight(), std::move(entry.rows));
    return true;
}

void TextureCache::finishReadAhead(ReadAheadEntry& entry, const Image* image) {
    Texture2D* texture = entry.texture.get();
    // Read meanwhile where it was needed at once (drawn into a render texture), or no longer wanted.
    if (texture->hasPixels() || texture->getReferenceCount() == 1) {
        return;
    }
    if (image && !image->isEmpty() && texture->adoptPixels(*image)) {
        return;
    }
    const bool defers = defersReads_;
    defersReads_ = false;
    texture->getHandle();
    defersReads_ = defers;
}

}  // namespace engine
