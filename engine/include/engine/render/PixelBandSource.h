#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// A picture's pixels handed over a band of rows at a time, top to bottom, as straight-alpha RGBA8888:
// a decoder working through an encoded file as it goes, or pixels already in memory. A picture goes
// into its texture band by band, so no decoded copy of the whole of it is ever held on the way.
// Whatever the file's header says has been checked (signature, sides, caps) before a source exists.
class PixelBandSource {
public:
    virtual ~PixelBandSource() = default;
    PixelBandSource(const PixelBandSource&) = delete;
    PixelBandSource& operator=(const PixelBandSource&) = delete;

    // Opens the picture file at `path` (a full path): a texture archive (name ending ".pvr.ccz") or a
    // PNG picture. Only the encoded bytes are read, within Image::kMaxFileBytes. Null, with one log
    // line naming the file, when it cannot be read or its header is refused.
    static std::unique_ptr<PixelBandSource> openFile(const std::string& path);
    // How many rows of a picture `width` pixels wide make one band: a few hundred kilobytes.
    static int bandRowsFor(int width);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    int getRowsLeft() const { return height_ - nextRow_; }
    // Whether a band failed (and said why in the log).
    bool hasFailed() const { return failed_; }

    // The next `rows` rows (rows × width × 4 bytes, valid until the next call). Null, after one log line
    // naming the picture, when the data turns out damaged; checks over the whole picture (an archive's
    // checksum) are made on the last band, which fails when they do. Asking for more rows than are
    // left, or again after a failure, gives null without a log line.
    const std::uint8_t* nextBand(int rows);

protected:
    PixelBandSource(int width, int height);
    // Produces rows [firstRow, firstRow + rows) (never past the last row); null, after the log line,
    // on damage.
    virtual const std::uint8_t* produceRows(int firstRow, int rows) = 0;

private:
    int width_;
    int height_;
    int nextRow_ = 0;
    bool failed_ = false;
};

}  // namespace engine
