#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class PixelBandSource;

// Decoded pixels: straight-alpha RGBA8888, rows top to bottom. A plain value; safe to build on any
// thread (texture loading decodes on a worker).
class Image {
public:
    // Largest picture side, in pixels, that any decoder of ours accepts; a file that claims more is
    // refused before anything is allocated for its pixels.
    static constexpr int kMaxSide = 4096;
    // Largest encoded picture file read into memory for decoding.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    Image() = default;
    // Wraps `rgba` (width × height × 4 bytes); a buffer of the wrong size gives an empty image.
    Image(int width, int height, std::vector<std::uint8_t> rgba);

    // Decodes the file at `path` (a full path): a texture archive (name ending ".pvr.ccz") or a PNG
    // picture, the only two kinds the game ships. False, with one log line naming the file, when it
    // cannot; the image is then empty. (A picture bound for a texture goes there band by band instead:
    // PixelBandSource::openFile.)
    bool loadFile(const std::string& path);
    // Decodes an in-memory PNG picture; anything else (checked by its signature) is refused. CRC
    // errors, truncation and sides above kMaxSide are failures. `nameForLog` names it in the log line.
    bool loadEncoded(const std::uint8_t* data, std::size_t size, const std::string& nameForLog);
    // Takes the rows `pixels` has left; false (the source said why) when a band fails, and the image is
    // then empty.
    bool loadBands(PixelBandSource& pixels);
    // Writes the pixels as a PNG file; false, with a log line, when the file cannot be written.
    bool savePng(const std::string& path) const;

    // Mirrors the rows top to bottom (render targets hold their picture bottom row first).
    void flipVertically();

    bool isEmpty() const { return pixels_.empty(); }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::vector<std::uint8_t>& getPixels() const { return pixels_; }
    // The four channels of pixel (x, y), origin top-left; no bounds check beyond an assertion.
    const std::uint8_t* pixelAt(int x, int y) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
