#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class Image;
class PixelBandSource;

// Textures by the full path of their file, loaded once and shared. Pictures are PNG (or any format
// SDL2_image reads) or texture archives (".pvr.ccz"). Names go through
// FileUtils::fullPathForFilename. Main thread only, except that asynchronous loads decode on a
// worker thread.
class TextureCache {
public:
    // The cache of the process (created on first use, never destroyed).
    static TextureCache* getInstance();

    // The texture of `path`, loading it on first use, decoded a band of rows at a time straight into the
    // texture. Null, with one log line naming the file, when it is missing or cannot be decoded or
    // uploaded.
    Texture2D* addImage(const std::string& path);
    // The same, except that a picture not cached yet has only its header read now (what it is, its
    // size) and its pixels read when it is first drawn: for sprite sheets, whose pictures a screen
    // may load without showing any of their frames.
    Texture2D* addImageReadOnDraw(const std::string& path);
    // Decodes `path` whole on the worker thread (on the main thread, one a frame, in the browser build,
    // which has no threads; the pictures loaded so are small), then uploads it and calls
    // `callback` with the texture on the main thread (through the director's main-thread queue, at a later
    // frame). An already loaded texture is handed over the same way. A file that cannot be loaded logs one
    // line and the callback is not called. The callback must keep alive whatever it uses (capture RefPtr, not
    // raw pointers).
    void addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback);
    // The texture loaded from `key` (a file name or full path); null when there is none.
    Texture2D* textureForKey(const std::string& key);
    // Drops the cache's reference on a texture; sprites still showing it keep it alive.
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops every texture that only the cache holds.
    void removeUnusedTextures();
    // Drops every texture from the cache.
    void removeAllTextures();
    // Lets go of the pixels of every picture that only the cache holds: it stays cached and is read
    // again from its file when next drawn.
    void releaseIdlePixels();
    // Number of textures cached.
    std::size_t getTextureCount() const { return textures_.size(); }
    // The cached textures, by the full path of their file.
    std::vector<const Texture2D*> getCachedTextures() const;
    // Whether `texture` is one the cache holds.
    bool containsTexture(const Texture2D* texture) const;
    // Puts a texture that was dropped while still in use back under the file it was loaded from, so
    // that it is shared again instead of being loaded a second time. True when it is the cached texture
    // of that file afterwards; false when the cache holds another texture of the file, when the
    // texture was made from no file, or when its renderer is gone.
    bool restoreTexture(Texture2D* texture);
    // How many times a texture has left the cache: the frame cache looks for dropped sheets only when
    // it has changed.
    std::uint64_t getRemovalCount() const { return removals_; }
    // Number of asynchronous loads still decoding. Any thread.
    std::size_t getPendingAsyncCount() const;

    // ---- Reading ahead (a window, where a frame that decodes a picture is one the player sees drop) ----
    // While on, a picture whose pixels are not read yet is read ahead instead of inside the frame that
    // needs it: decoded on the decoding thread (on the main thread a slice a frame where there is none,
    // as in the browser build) and uploaded on the main thread at a later frame, a few at a frame. A
    // frame whose drawing meets such a picture is not shown (see deferReadOf); the screen keeps its last
    // picture meanwhile. Off (the default, and headless): pictures are read where they are needed, so
    // that a run on the virtual clock repeats frame for frame.
    void setReadsAhead(bool readsAhead);
    bool readsAhead() const { return readsAhead_; }
    // The texture of `path` as addImageReadOnDraw gives it, with its pixels read ahead when reading
    // ahead is on and read now otherwise: for pictures a screen will show soon but not in its first
    // frame (the pictures of the first pop, say). Null, with a log line, when it cannot be loaded.
    Texture2D* addImageReadAhead(const std::string& path);
    // Reads the pixels of `texture` ahead (nothing when it has them, is on its way or reading ahead is
    // off).
    void readAhead(Texture2D* texture);
    // Decodes every picture loaded in the background on the main thread, as where no thread can start
    // (asynchronous loads one a frame, pictures read ahead a slice a frame): that way checked where threads
    // do start.
    void setDecodesOnMainThread(bool onMainThread);
    // Pictures still on their way.
    std::size_t getReadAheadCount() const { return readAhead_.size(); }
    // Whether `texture` is on its way.
    bool isReadingAhead(const Texture2D* texture) const;
    // Moves the pictures read ahead on: uploads those decoded (within a budget of bytes a frame), slices
    // the main-thread decoding, and reads at once any that has waited too long. The director calls it
    // once a frame, before drawing.
    void advanceReadAhead();
    // Set by the director around the visit of a frame it may leave unshown: while set, a picture without
    // pixels asked for its backend texture is read ahead instead of now (see Texture2D::getHandle). A
    // render texture drawing into itself clears it meanwhile, as its picture is kept.
    void setDefersReads(bool defers) { defersReads_ = defers; }
    bool defersReads() const { return defersReads_; }
    // Called by a texture without pixels that is about to read them: true when reading is deferred (the
    // texture is read ahead, and the frame counts as missing a picture); false when it must read now.
    bool deferReadOf(Texture2D* texture);
    // Whether a picture was deferred since the last call (the frame drawn meanwhile lacks it), clearing
    // it.
    bool takeMissedPicture();

private:
    // Where the decoding thread leaves a picture read ahead; it holds no texture, so that no reference
    // count is touched off the main thread. Under asyncMutex_.
    struct DecodedPicture {
        std::shared_ptr<Image> image;
        bool done = false;
    };
    struct AsyncRequest {
        std::string fullPath;
        std::function<void(Texture2D*)> callback;
        std::shared_ptr<DecodedPicture> readAhead;  // set for a picture read ahead instead of a callback
    };
    // A picture read ahead: decoded by the decoding thread into `decoded`, or a slice a frame from
    // `slices` on the main thread.
    struct ReadAheadEntry {
        RefPtr<Texture2D> texture;
        std::shared_ptr<DecodedPicture> decoded;
        std::unique_ptr<PixelBandSource> slices;
        std::vector<std::uint8_t> rows;
        std::shared_ptr<Image> sliced;  // the picture once its last slice is in
        bool sent = false;              // to the decoding thread, or to slicing
        int framesWaited = 0;
    };

    TextureCache() = default;
    ~TextureCache() = delete;
    // The full path of the file `path`; false, with one log line naming it, when there is none.
    bool resolve(const std::string& path, std::string& fullPath) const;
    // Resolves `key` to the map key, without logging for names that are not files.
    std::string keyFor(const std::string& key) const;
    Texture2D* add(const std::string& path, bool readNow);
    // Starts the one decoding thread, or settles on decoding on the main thread where none can start.
    void startWorker();
    void runWorker();
    // Decodes the oldest waiting load and finishes it (where there is no decoding thread).
    void decodeNextOnMainThread();
    void finishAsync(const std::string& fullPath, const Image& image,
                     const std::function<void(Texture2D*)>& callback);
    // Moves `request` to the decoding thread, starting it if needed; false, leaving `request` as it was,
    // when pictures decode on the main thread instead.
    bool queueForWorker(AsyncRequest& request);
    // Sends the pictures waiting to read ahead to be decoded, in order, as long as their decoded pixels
    // fit kDecodedBytesInFlight.
    void sendReadAheads();
    // Decodes bands of `entry` on the main thread until `deadline`; true once its picture is whole (in
    // `entry.sliced`) or has failed (its source then dropped).
    bool decodeSlice(ReadAheadEntry& entry, std::chrono::steady_clock::time_point deadline);
    // Gives `entry`'s texture its pixels: the decoded ones, or read now from the file when they failed.
    void finishReadAhead(ReadAheadEntry& entry, const Image* image);

    std::map<std::string, RefPtr<Texture2D>> textures_;
    std::uint64_t removals_ = 0;

    mutable std::mutex asyncMutex_;
    std::condition_variable asyncWake_;
    std::deque<AsyncRequest> asyncRequests_;
    std::size_t asyncPending_ = 0;
    // A detached thread is no longer joinable, so whether it was started is kept apart.
    bool workerStarted_ = false;
    bool decodesOnMainThread_ = false;

    bool readsAhead_ = false;
    bool defersReads_ = false;
    bool missedPicture_ = false;
    std::vector<std::shared_ptr<ReadAheadEntry>> readAhead_;
};

}  // namespace engine
