#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/PixelBandSource.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureArchive.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "support/ForwardingRenderer.h"
#include "support/ScratchDirectory.h"
#include "support/TestFiles.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

const TextureArchiveKey kKey{0x0badf00d, 0x12345678, 0x9abcdef0, 0x0fedcba9};

// Opaque pixels no two neighbours of which agree, so that a row or column out of place shows.
Image noisePicture(int width, int height, std::uint32_t seed) {
    Bytes rgba;
    rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    std::uint32_t state = seed;
    for (int i = 0; i < width * height; ++i) {
        state = state * 1664525u + 1013904223u;
        rgba.insert(rgba.end(),
                    {static_cast<std::uint8_t>(state >> 24), static_cast<std::uint8_t>(state >> 16),
                     static_cast<std::uint8_t>(state >> 8), 255});
    }
    return Image(width, height, rgba);
}

// Hands on the bands of another source and counts those that made it through.
class CountedBands : public PixelBandSource {
public:
    explicit CountedBands(PixelBandSource& inner)
        : PixelBandSource(inner.getWidth(), inner.getHeight()), inner_(inner) {}
    int delivered = 0;

private:
    const std::uint8_t* produceRows(int, int rows) override {
        const std::uint8_t* band = inner_.nextBand(rows);
        delivered += band ? 1 : 0;
        return band;
    }
    PixelBandSource& inner_;
};

// A renderer passing everything to another, counting the bands each texture took before it was made or
// refused.
class BandCountingRenderer : public ForwardingRenderer {
public:
    using ForwardingRenderer::ForwardingRenderer;
    using Renderer::createTexture;
    std::unique_ptr<RenderTexture2DHandle> createTexture(PixelBandSource& pixels) override {
        CountedBands counted(pixels);
        std::unique_ptr<RenderTexture2DHandle> texture = ForwardingRenderer::createTexture(counted);
        bandsBeforeTheEnd = counted.delivered;
        return texture;
    }

    int bandsBeforeTheEnd = 0;
};

class BandUploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        TextureArchive::setKey(kKey[0], kKey[1], kKey[2], kKey[3]);
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
        folder = scratch.path();
    }
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        AutoreleasePool::shared().drain();
        Director::getInstance()->reset();
        setLogSink({});
    }

    // Writes `picture` as a PNG and as a texture archive; their two paths.
    std::vector<std::string> writeBoth(const std::string& name, const Image& picture) {
        const std::string png = folder + name + ".png";
        const std::string archive = folder + name + ".pvr.ccz";
        EXPECT_TRUE(picture.savePng(png));
        EXPECT_TRUE(TextureArchive::writeFile(archive, picture, kKey));
        return {png, archive};
    }

    // Loads `path` through the texture cache and draws it, one texel a pixel, into a render target
    // cleared to `background`; the target's pixels, or empty when it did not load.
    Bytes loadAndDraw(Renderer& renderer, const std::string& path, Color4B background = {0, 0, 0, 0}) {
        Director::getInstance()->setRenderer(&renderer);
        Texture2D* texture = TextureCache::getInstance()->addImage(path);
        if (!texture) {
            return {};
        }
        const float w = static_cast<float>(texture->getPixelsWide());
        const float h = static_cast<float>(texture->getPixelsHigh());
        std::unique_ptr<RenderTexture2DHandle> target =
            renderer.createTargetTexture(texture->getPixelsWide(), texture->getPixelsHigh());
        renderer.pushTarget(target.get());
        renderer.clear(background);
        const Color4B white{255, 255, 255, 255};
        const std::vector<Vertex> quad = {
            {0, 0, 0, 0, white}, {w, 0, 1, 0, white}, {0, h, 0, 1, white}, {w, h, 1, 1, white}};
        renderer.drawTriangles(texture->getHandle(), quad, {0, 1, 2, 1, 3, 2}, BlendMode::Normal);
        Bytes pixels = renderer.readPixels();
        renderer.popTarget();
        return pixels;
    }

    // Every picture size that matters for bands: one pixel, odd sides, an exact number of bands and one
    // row past a band boundary, each as PNG and as archive, through `renderer`.
    void expectSamePixelsAsWholeDecoding(Renderer& renderer) {
        const int wide = 1001;
        const int bandRows = PixelBandSource::bandRowsFor(wide);
        struct Size2 {
            int width;
            int height;
        };
        const std::vector<Size2> sizes = {{1, 1}, {37, 21}, {wide, 2 * bandRows}, {wide, 2 * bandRows + 1}};
        for (const Size2& size : sizes) {
            const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
            const Image picture = noisePicture(size.width, size.height, size.height);
            for (const std::string& path : writeBoth(name, picture)) {
                // The whole-picture reader decodes band by band too: it is held to the pixels written.
                Image whole;
                ASSERT_TRUE(whole.loadFile(path)) << path;
                ASSERT_TRUE(whole.getPixels() == picture.getPixels()) << path;
                const Bytes drawn = loadAndDraw(renderer, path);
                ASSERT_EQ(drawn.size(), whole.getPixels().size()) << path;
                EXPECT_TRUE(drawn == whole.getPixels()) << path << " on " << renderer.getDriverName();
            }
        }
        EXPECT_TRUE(logLines.empty()) << logLines.front();
    }

    ScratchDirectory scratch;
    std::string folder;
    std::vector<std::string> logLines;
};

TEST_F(BandUploadTest, TexturesHoldTheSamePixelsAsTheWholeDecodedPictureInSoftware) {
    std::unique_ptr<Renderer> renderer = Renderer::createOffscreen(64, 64);
    ASSERT_TRUE(renderer);
    expectSamePixelsAsWholeDecoding(*renderer);
}

TEST_F(BandUploadTest, TexturesHoldTheSamePixelsAsTheWholeDecodedPictureOnGl) {
    // Mesa's GL without a display; each test runs in a process of its own, before SDL's video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions options;
    options.title = "bands";
    options.width = 64;
    options.height = 64;
    options.visible = false;
    options.vsync = false;
    std::unique_ptr<Window> window = Window::open(options);
    if (!window || window->getRenderer().getDriverName().find("opengl") == std::string::npos) {
        GTEST_SKIP() << "no GL renderer here";
    }
    expectSamePixelsAsWholeDecoding(window->getRenderer());
    TextureCache::getInstance()->removeAllTextures();
}

// The software renderer copies opaque pictures without blending: a picture whose only clear row is the
// very last of its last band must still be blended, so the background shows through that row.
TEST_F(BandUploadTest, ThePictureIsOpaqueOnlyWhenEveryBandIs) {
    std::unique_ptr<Renderer> renderer = Renderer::createOffscreen(64, 64);
    const int width = 301;
    const int height = 2 * PixelBandSource::bandRowsFor(width) + 1;
    Image picture = noisePicture(width, height, 3);
    Bytes rgba = picture.getPixels();
    for (int x = 0; x < width; ++x) {
        rgba[((height - 1) * width + x) * 4 + 3] = 0;
    }
    const std::string path = writeBoth("clear-last-row", Image(width, height, rgba))[0];
    const Bytes drawn = loadAndDraw(*renderer, path, Color4B{255, 0, 0, 255});
    ASSERT_EQ(drawn.size(), rgba.size());
    const std::size_t lastRow = static_cast<std::size_t>(height - 1) * width * 4;
    EXPECT_EQ(Bytes(drawn.begin() + lastRow, drawn.begin() + lastRow + 4), (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(Bytes(drawn.begin(), drawn.begin() + 4), Bytes(rgba.begin(), rgba.begin() + 4));
}

// Damage found after some bands went into the texture (a cut or flipped pixel stream, a checksum that
// only the last band can compare, another key) leaves no texture and one log line naming the file.
TEST_F(BandUploadTest, APictureFoundDamagedPartWayLeavesNoTexture) {
    std::unique_ptr<Renderer> software = Renderer::createOffscreen(64, 64);
    BandCountingRenderer renderer(*software);
    Director::getInstance()->setRenderer(&renderer);
    const int width = 640;
    const int height = 4 * PixelBandSource::bandRowsFor(width);
    const Image sheet = noisePicture(width, height, 5);
    const std::vector<std::string> good = writeBoth("sheet", sheet);
    const std::string png = testfiles::readText(good[0]);
    const std::string archive = testfiles::readText(good[1]);
    ASSERT_GT(png.size(), 1000u);
    ASSERT_GT(archive.size(), 1000u);
    std::string flippedPng = png;
    flippedPng[png.size() * 6 / 10] ^= 0x10;
    std::string flippedArchive = archive;
    flippedArchive[archive.size() * 6 / 10] ^= 0x10;
    std::string badChecksum = archive;
    badChecksum[32] ^= 1;

    struct Case {
        std::string name;
        std::string bytes;
        int bandsBeforeTheEnd;  // -1: some, but not all
    };
    const std::vector<Case> cases = {
        {"cut.png", png.substr(0, png.size() * 6 / 10), -1},
        {"flipped.png", flippedPng, -1},
        {"flipped.pvr.ccz", flippedArchive, -1},
        {"bad-checksum.pvr.ccz", badChecksum, 3},
    };
    for (const Case& c : cases) {
        const std::string path = folder + c.name;
        testfiles::writeText(path, c.bytes);
        logLines.clear();
        renderer.bandsBeforeTheEnd = 0;
        EXPECT_EQ(TextureCache::getInstance()->addImage(path), nullptr) << c.name;
        EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u) << c.name;
        EXPECT_EQ(Texture2D::getLiveCount(), 0u) << c.name;
        if (c.bandsBeforeTheEnd < 0) {
            EXPECT_GT(renderer.bandsBeforeTheEnd, 0) << c.name;
            EXPECT_LT(renderer.bandsBeforeTheEnd, 4) << c.name;
        } else {
            EXPECT_EQ(renderer.bandsBeforeTheEnd, c.bandsBeforeTheEnd) << c.name;
        }
        ASSERT_EQ(logLines.size(), 1u) << c.name;
        EXPECT_NE(logLines[0].find(path), std::string::npos) << logLines[0];
    }

    // Under another key the first band fails: no texture either.
    const std::string otherKey = folder + "other-key.pvr.ccz";
    ASSERT_TRUE(TextureArchive::writeFile(otherKey, sheet, {1, 2, 3, 4}));
    logLines.clear();
    EXPECT_EQ(TextureCache::getInstance()->addImage(otherKey), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("another key"), std::string::npos) << logLines[0];

    // The good files still load through the same renderer.
    for (const std::string& path : good) {
        EXPECT_NE(TextureCache::getInstance()->addImage(path), nullptr) << path;
        EXPECT_EQ(renderer.bandsBeforeTheEnd, 4) << path;
    }
}

}  // namespace
}  // namespace engine
