#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

class Image;

// A picture uploaded to the director's renderer. Its size in points is its size in pixels divided by
// the director's content scale factor ("-hd" pictures are twice their point size). Main thread only.
class Texture2D : public Ref {
public:
    // Uploads `image` through Director::getInstance()->getRenderer(). Null, with one log line naming
    // `nameForLog`, when the image is empty, no renderer is set or the backend refuses.
    static Texture2D* createWithImage(const Image& image, const std::string& nameForLog);
    // The picture file at `fullPath`, read band by band into its texture. Such a texture can let its
    // pixels go while nothing shows it (releasePixels) and reads them again from the file when it is next
    // drawn. Null when the file cannot be read or decoded (the reader's log line) or the backend refuses.
    static Texture2D* createWithFile(const std::string& fullPath);
    // The same texture with only the file's header read and checked (what it is, its size): its pixels
    // are read when it is first drawn. Null, with the reader's log line, when the file cannot be read
    // or its header is refused.
    static Texture2D* createWithFileReadOnDraw(const std::string& fullPath);
    // A blank texture that can be drawn into (render targets), `widthPixels` × `heightPixels`; null,
    // with a log line, when the renderer refuses.
    static Texture2D* createTarget(int widthPixels, int heightPixels);

    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    Size getContentSizeInPixels() const;
    // The size in points.
    Size getContentSize() const;
    // What the picture was made from (a file's full path, or a description for drawn textures); empty
    // for render targets.
    const std::string& getSourceName() const { return sourceName_; }
    // The backend's texture. One whose pixels were let go or not read yet reads them from its file first
    // (into the director's renderer of the moment); null only when that fails, which is logged once, and
    // from then on the texture draws nothing.
    RenderTexture2DHandle* getHandle() const;
    // Whether it can be drawn: its pixels are on a renderer that is still there, or they were let go and
    // are read again when needed.
    bool isUsable() const;
    bool hasPixels() const { return handle_ != nullptr; }
    // Frees the backend texture of a picture read from a file (createWithFile), keeping its size and
    // name. False, doing nothing, for other textures and for one without pixels already.
    bool releasePixels();

    // Gives a picture read from a file, whose pixels are not in, the pixels of `image`: the same file
    // decoded elsewhere (the texture cache reads pictures ahead). False, doing nothing, when it has its
    // pixels, was made from no file, the sizes differ or the backend refuses (it then reads its file when
    // next drawn).
    bool adoptPixels(const Image& image);

    // Textures alive in the process and the size of the pixels they hold at 4 bytes a pixel: what tests
    // and measurements compare to see that a dropped picture was really freed.
    static std::size_t getLiveCount();
    static std::size_t getLiveBytes();

private:
    explicit Texture2D(std::unique_ptr<RenderTexture2DHandle> handle);
    // A picture of a file whose pixels are not read yet.
    Texture2D(int pixelsWide, int pixelsHigh, const std::string& fullPath);
    ~Texture2D() override;
    std::size_t bytes() const;
    // The texture over `handle`, or null with the log line of a refusal when there is none.
    static Texture2D* adopt(std::unique_ptr<RenderTexture2DHandle> handle, const std::string& nameForLog);

    // Reads the file into a texture of the known size; false, with a log line, when it cannot.
    bool readPixels() const;

    mutable std::unique_ptr<RenderTexture2DHandle> handle_;
    int pixelsWide_;
    int pixelsHigh_;
    std::string sourceName_;
    // Set for pictures read from a file, which can let their pixels go; `unreadable_` once reading the
    // file again has failed.
    bool readsAgain_ = false;
    mutable bool unreadable_ = false;
};

}  // namespace engine
