#include "SheetWriter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include <openssl/evp.h>

#include "Canvas.h"
#include "engine/render/Image.h"

namespace assetgen {

namespace {

constexpr int kPadding = 2;  // transparent pixels between frames, so filtering never bleeds
constexpr int kMaxSide = engine::Image::kMaxSide;

struct Placed {
    const FrameArt* art;
    std::unique_ptr<Canvas> canvas;
    int x = 0;
    int y = 0;
};

struct AtlasSize {
    int width = 0;
    int height = 0;
};

// Shelf packing, tallest frames first, into the narrowest power-of-two width that keeps the
// texture roughly square; an empty size when the frames do not fit.
AtlasSize pack(std::vector<Placed>& frames) {
    std::sort(frames.begin(), frames.end(), [](const Placed& a, const Placed& b) {
        if (a.canvas->pixelHeight() != b.canvas->pixelHeight()) {
            return a.canvas->pixelHeight() > b.canvas->pixelHeight();
        }
        return a.art->name < b.art->name;
    });
    long long area = 0;
    int widest = 0;
    for (const Placed& f : frames) {
        area +=
            static_cast<long long>(f.canvas->pixelWidth() + kPadding) * (f.canvas->pixelHeight() + kPadding);
        widest = std::max(widest, f.canvas->pixelWidth() + kPadding);
    }
    int width = 64;
    while (width < widest || static_cast<long long>(width) * width < area * 5 / 4) {
        width *= 2;
    }
    int x = 0;
    int y = 0;
    int shelf = 0;
    for (Placed& f : frames) {
        if (x + f.canvas->pixelWidth() + kPadding > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        f.x = x;
        f.y = y;
        x += f.canvas->pixelWidth() + kPadding;
        shelf = std::max(shelf, f.canvas->pixelHeight() + kPadding);
    }
    const int height = y + shelf;
    if (width > kMaxSide || height > kMaxSide) {
        return {};
    }
    return {width, height};
}

std::string plistText(const std::vector<Placed>& frames, int width, int height, const std::string& texture) {
    std::vector<const Placed*> byName;
    for (const Placed& f : frames) {
        byName.push_back(&f);
    }
    std::sort(byName.begin(), byName.end(),
              [](const Placed* a, const Placed* b) { return a->art->name < b->art->name; });
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const Placed* f : byName) {
        const int w = f->canvas->pixelWidth();
        const int h = f->canvas->pixelHeight();
        out << "        <key>" << f->art->name << "</key>\n        <dict>\n"
            << "            <key>frame</key>\n            <string>{{" << f->x << "," << f->y << "},{" << w
            << "," << h << "}}</string>\n"
            << "            <key>offset</key>\n            <string>{0,0}</string>\n"
            << "            <key>rotated</key>\n            <false/>\n"
            << "            <key>sourceSize</key>\n            <string>{" << w << "," << h << "}</string>\n"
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
    std::vector<Placed> frames;
    for (const FrameArt& art : plan.frames) {
        Placed placed{&art, std::make_unique<Canvas>(art.width, art.height)};
        art.paint(placed.canvas->context(), art.width, art.height);
        frames.push_back(std::move(placed));
    }
    const AtlasSize size = pack(frames);
    if (size.width == 0) {
        std::fprintf(stderr, "assetgen: the frames of %s do not fit in one texture\n",
                     plan.plistName.c_str());
        return false;
    }
    const int width = size.width;
    const int height = size.height;
    std::vector<std::uint8_t> atlas(static_cast<std::size_t>(width) * height * 4, 0);
    for (const Placed& f : frames) {
        const std::vector<std::uint8_t> rgba = f.canvas->straightRgba();
        const int w = f.canvas->pixelWidth();
        for (int row = 0; row < f.canvas->pixelHeight(); ++row) {
            std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(row) * w * 4, w * 4,
                        atlas.begin() + (static_cast<std::ptrdiff_t>(f.y + row) * width + f.x) * 4);
        }
    }
    const std::string folder = root + "/" + plan.folder + "/";
    const engine::Image image(width, height, std::move(atlas));
    if (!engine::TextureArchive::writeFile(folder + plan.textureName, image, key,
                                           nonceForName(plan.textureName))) {
        std::fprintf(stderr, "assetgen: cannot write %s%s\n", folder.c_str(), plan.textureName.c_str());
        return false;
    }
    std::ofstream plist(folder + plan.plistName, std::ios::binary);
    plist << plistText(frames, width, height, plan.textureName);
    if (!plist) {
        std::fprintf(stderr, "assetgen: cannot write %s%s\n", folder.c_str(), plan.plistName.c_str());
        return false;
    }
    return true;
}

}  // namespace assetgen
