/*
 * Turns a sheet plan into a texture archive and the property list that says where in it the frames
 * lie. Frames are drawn and trimmed first, because the packer needs the trimmed sizes; their
 * pixels are then copied into one atlas at the packed positions. The list comes last, from the
 * same frames once their positions are filled in. The vectors of frames, sizes and positions share
 * one index, so none of them may be reordered between these steps.
 */
#include "SheetWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "Canvas.h"
#include "SheetPacker.h"
#include "engine/render/Image.h"

namespace assetgen {

namespace {

constexpr int kPadding = 2;  // transparent pixels between frames, so filtering never bleeds
constexpr int kMaxSide = engine::Image::kMaxSide;
// Transparent pixels kept around a frame's art: a filtered sample reaches one texel beyond the art,
// so the drawn quad must too, or scaled art would lose the faint rim it had untrimmed.
constexpr int kFilterMargin = 1;

// A frame's picture with its transparent rows and columns cut off (all but kFilterMargin of them):
// the kept `width` × `height` pixels start at (`left`, `top`) of the untrimmed picture.
struct TrimmedFrame {
    const FrameArt* art = nullptr;
    int sourceWidth = 0;
    int sourceHeight = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Left at the origin by trim(); write() fills it in after packing, and plistText() reads it.
    SheetPacker::Position at;
};

// Paints the frame on a canvas of its own and keeps the smallest rectangle that holds the visible
// pixels and their margin. With art in columns 3 to 6 of a picture 10 wide, the margin widens that
// to 2 to 7, so left is 2 and width is 6. The result points into the plan's frame, which must
// outlive it.
TrimmedFrame trim(const FrameArt& art) {
    const Canvas canvas(art.width, art.height);
    art.paint(canvas.context(), art.width, art.height);
    const std::vector<std::uint8_t> rgba = canvas.straightRgba();
    TrimmedFrame frame;
    frame.art = &art;
    frame.sourceWidth = canvas.pixelWidth();
    frame.sourceHeight = canvas.pixelHeight();
    const int w = frame.sourceWidth;
    const int h = frame.sourceHeight;
    // The bounds start inside out, so the first visible pixel sets all four, and a maxX still at
    // -1 means that none was found.
    int minX = w;
    int minY = h;
    int maxX = -1;
    int maxY = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) {
        // Nothing to show: one transparent pixel in the middle, as a frame needs some rectangle.
        frame.left = w / 2;
        frame.top = h / 2;
        frame.width = frame.height = 1;
        frame.rgba.assign(4, 0);
        return frame;
    }
    // Art that touches an edge gets no margin there, which keeps the copy below inside the
    // picture.
    minX = std::max(0, minX - kFilterMargin);
    minY = std::max(0, minY - kFilterMargin);
    maxX = std::min(w - 1, maxX + kFilterMargin);
    maxY = std::min(h - 1, maxY + kFilterMargin);
    frame.left = minX;
    frame.top = minY;
    frame.width = maxX - minX + 1;
    frame.height = maxY - minY + 1;
    frame.rgba.resize(static_cast<std::size_t>(frame.width) * frame.height * 4);
    for (int row = 0; row < frame.height; ++row) {
        std::copy_n(rgba.begin() + (static_cast<std::ptrdiff_t>(minY + row) * w + minX) * 4, frame.width * 4,
                    frame.rgba.begin() + static_cast<std::ptrdiff_t>(row) * frame.width * 4);
    }
    return frame;
}

// `twice` / 2 as the property list writes it: "3", "-1.5", "-0.5".
std::string half(int twice) {
    // Dividing -1 by 2 gives 0 and loses the sign, so that one value gets its minus by hand; -3
    // gives "-1" and then ".5".
    std::string text = (twice < 0 && twice > -2 ? "-" : "") + std::to_string(twice / 2);
    return twice % 2 != 0 ? text + ".5" : text;
}

std::string plistText(const std::vector<TrimmedFrame>& frames, int width, int height,
                      const std::string& texture) {
    std::vector<const TrimmedFrame*> byName;
    for (const TrimmedFrame& f : frames) {
        byName.push_back(&f);
    }
    // Sorting pointers leaves the frames themselves in plan order, which the packed positions rely
    // on.
    std::sort(byName.begin(), byName.end(),
              [](const TrimmedFrame* a, const TrimmedFrame* b) { return a->art->name < b->art->name; });
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const TrimmedFrame* f : byName) {
        // The kept rectangle's centre from the untrimmed centre, y up.
        const int twiceOffsetX = 2 * f->left + f->width - f->sourceWidth;
        // Offsets stay doubled so that half pixels survive integer arithmetic. A picture 10 high
        // with 4 rows kept from row 1 gives 10 - 4 - 2 = 4, so the kept centre lies 2 pixels above
        // the middle.
        const int twiceOffsetY = f->sourceHeight - f->height - 2 * f->top;
        out << "        <key>" << f->art->name << "</key>\n        <dict>\n"
            << "            <key>frame</key>\n            <string>{{" << f->at.x << "," << f->at.y << "},{"
            << f->width << "," << f->height << "}}</string>\n"
            << "            <key>offset</key>\n            <string>{" << half(twiceOffsetX) << ","
            << half(twiceOffsetY) << "}</string>\n"
            << "            <key>rotated</key>\n            <false/>\n"
            << "            <key>sourceSize</key>\n            <string>{" << f->sourceWidth << ","
            << f->sourceHeight << "}</string>\n"
            << "        </dict>\n";
    }
    out << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
        << "        <key>format</key>\n        <integer>2</integer>\n"
        << "        <key>size</key>\n        <string>{" << width << "," << height << "}</string>\n"
        << "        <key>textureFileName</key>\n        <string>" << texture << "</string>\n"
        << "    </dict>\n</dict>\n</plist>\n";
    return out.str();
}

// A nonce of its own for every texture under the one key, the same on every run: the MD5 of its
// file name.
engine::TextureArchiveNonce nonceForName(const std::string& fileName) {
    engine::TextureArchiveNonce nonce{};
    unsigned int length = 0;
    EVP_Digest(fileName.data(), fileName.size(), nonce.data(), &length, EVP_md5(), nullptr);
    return nonce;
}

}  // namespace

bool SheetWriter::write(const SheetPlan& plan, const std::string& root,
                        const engine::TextureArchiveKey& key) {
    std::vector<TrimmedFrame> frames;
    std::vector<SheetPacker::Size> sizes;
    for (const FrameArt& art : plan.frames) {
        frames.push_back(trim(art));
        sizes.push_back({frames.back().width, frames.back().height});
    }
    const SheetPacker::Layout layout = SheetPacker(kPadding, kMaxSide).pack(sizes);
    // The packer reports failure by a zero width; a plan without frames gets a 1 × 1 layout and
    // goes on.
    if (layout.width == 0) {
        std::fprintf(stderr, "assetgen: the frames of %s do not fit in one texture\n",
                     plan.plistName.c_str());
        return false;
    }
    const int width = layout.width;
    const int height = layout.height;
    // Starting from zeros leaves the padding and the unused space transparent, as the loop writes
    // nothing but the frames' own pixels.
    std::vector<std::uint8_t> atlas(static_cast<std::size_t>(width) * height * 4, 0);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        TrimmedFrame& f = frames[i];
        f.at = layout.positions[i];
        for (int row = 0; row < f.height; ++row) {
            // A frame at (5, 3) in an atlas 100 wide has its row 2 start at pixel (3 + 2) * 100 +
            // 5 = 505, byte 2020.
            std::copy_n(f.rgba.begin() + static_cast<std::ptrdiff_t>(row) * f.width * 4, f.width * 4,
                        atlas.begin() + (static_cast<std::ptrdiff_t>(f.at.y + row) * width + f.at.x) * 4);
        }
    }
    const std::string folder = root + "/" + plan.folder + "/";
    const engine::Image image(width, height, std::move(atlas));
    // When this fails the property list is left untouched; when the list fails, the new texture is
    // already in place.
    if (!engine::TextureArchive::writeFile(folder + plan.textureName, image, key,
                                           nonceForName(plan.textureName))) {
        std::fprintf(stderr, "assetgen: cannot write %s%s\n", folder.c_str(), plan.textureName.c_str());
        return false;
    }
    // Binary mode keeps the line ends as they are on platforms that would translate them.
    std::ofstream plist(folder + plan.plistName, std::ios::binary);
    plist << plistText(frames, width, height, plan.textureName);
    if (!plist) {
        std::fprintf(stderr, "assetgen: cannot write %s%s\n", folder.c_str(), plan.plistName.c_str());
        return false;
    }
    return true;
}

}  // namespace assetgen
