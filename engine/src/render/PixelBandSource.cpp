#include "engine/render/PixelBandSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TextureArchive.h"
#include "render/PngDecoder.h"

namespace engine {

namespace {

// Small enough to stay in the caches of the machine on the way to the texture, large enough that the
// per-band work (a texture update, a pixel conversion) costs nothing next to decoding.
constexpr int kBandBytes = 256 * 1024;

// Reads the regular file at `path` whole, refusing one above the cap before reading it; empty
// `why` on success.
bool readCapped(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok) {
        why = "not a regular file";
    } else if (static_cast<std::uint64_t>(info.st_size) > Image::kMaxFileBytes) {
        why = "file of " + std::to_string(info.st_size) + " bytes is larger than any picture of ours";
        ok = false;
    } else {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t filled = 0;
        while (ok && filled < bytes.size()) {
            const ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                why = got == 0 ? "file shrank while it was read" : std::strerror(errno);
                ok = false;
            } else {
                filled += static_cast<std::size_t>(got);
            }
        }
    }
    ::close(descriptor);
    return ok;
}

}  // namespace

PixelBandSource::PixelBandSource(int width, int height) : width_(width), height_(height) {}

std::unique_ptr<PixelBandSource> PixelBandSource::openFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!readCapped(path, bytes, why)) {
        log("image: cannot load %s: %s", path.c_str(), why.c_str());
        return nullptr;
    }
    if (TextureArchive::isArchiveName(path)) {
        return TextureArchive::open(std::move(bytes), path);
    }
    return PngDecoder::open(std::move(bytes), path);
}

int PixelBandSource::bandRowsFor(int width) {
    return std::max(1, kBandBytes / std::max(1, width * 4));
}

const std::uint8_t* PixelBandSource::nextBand(int rows) {
    if (failed_ || rows < 1 || rows > getRowsLeft()) {
        return nullptr;
    }
    const std::uint8_t* band = produceRows(nextRow_, rows);
    if (!band) {
        failed_ = true;
        return nullptr;
    }
    nextRow_ += rows;
    return band;
}

}  // namespace engine
