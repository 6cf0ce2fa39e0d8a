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
    // Uploads the picture `pixels` decodes, band by band as it decodes. Null when no renderer is set,
    // the backend refuses (one log line naming `nameForLog`) or a band fails (the source's own line).
    static Texture2D* createWithBands(PixelBandSource& pixels, const std::string& nameForLog);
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
    // The backend's texture; never null for a created texture.
    RenderTexture2DHandle* getHandle() const { return handle_.get(); }

    // Textures alive in the process and their pixels' size at 4 bytes a pixel: what tests and
    // measurements compare to see that a dropped picture was really freed.
    static std::size_t getLiveCount();
    static std::size_t getLiveBytes();

private:
    explicit Texture2D(std::unique_ptr<RenderTexture2DHandle> handle);
    ~Texture2D() override;
    std::size_t bytes() const;
    // The texture over `handle`, or null with the log line of a refusal when there is none.
    static Texture2D* adopt(std::unique_ptr<RenderTexture2DHandle> handle, const std::string& nameForLog);

    std::unique_ptr<RenderTexture2DHandle> handle_;
    int pixelsWide_;
    int pixelsHigh_;
    std::string sourceName_;
};

}  // namespace engine
