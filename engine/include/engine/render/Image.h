#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Decoded pixels: straight-alpha RGBA8888, rows top to bottom. A plain value; safe to build on any
// thread (texture loading decodes on a worker).
class Image {
public:
    Image() = default;
    // Wraps `rgba` (width × height × 4 bytes); a buffer of the wrong size gives an empty image.
    Image(int width, int height, std::vector<std::uint8_t> rgba);

    // Decodes the file at `path` (a full path): a texture archive (name ending ".pvr.ccz") or any
    // picture SDL2_image reads (PNG first of all). False, with one log line naming the file, when
    // it cannot; the image is then empty.
    bool loadFile(const std::string& path);
    // Decodes an in-memory picture (PNG and the like); `nameForLog` names it in the log line.
    bool loadEncoded(const std::uint8_t* data, std::size_t size, const std::string& nameForLog);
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
