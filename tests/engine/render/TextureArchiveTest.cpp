#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TextureArchive.h"

namespace engine {
namespace {

const TextureArchiveKey kKey{0x5a1e7c3b, 0x9d2f4e6a, 0x8b0c1d2e, 0x3f405162};

Image gradientImage(int width, int height) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.insert(pixels.end(),
                          {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5),
                           static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(255 - x)});
        }
    }
    return Image(width, height, pixels);
}

class TextureArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        TextureArchive::setKey(kKey[0], kKey[1], kKey[2], kKey[3]);
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override { setLogSink({}); }

    std::vector<std::string> logLines;
};

TEST_F(TextureArchiveTest, RoundTripKeepsEveryPixel) {
    const Image original = gradientImage(37, 21);
    const std::vector<std::uint8_t> archive = TextureArchive::encode(original, kKey);
    ASSERT_GT(archive.size(), 40u);
    EXPECT_EQ(std::string(archive.begin(), archive.begin() + 4), "RGTA");

    Image decoded;
    ASSERT_TRUE(TextureArchive::decode(archive, "gradient.pvr.ccz", decoded));
    EXPECT_EQ(decoded.getWidth(), 37);
    EXPECT_EQ(decoded.getHeight(), 21);
    EXPECT_EQ(decoded.getPixels(), original.getPixels());
    EXPECT_TRUE(logLines.empty());
}

TEST_F(TextureArchiveTest, TheSameImageIsEncipheredDifferentlyEachTime) {
    const Image original = gradientImage(8, 8);
    EXPECT_NE(TextureArchive::encode(original, kKey), TextureArchive::encode(original, kKey));
}

TEST_F(TextureArchiveTest, FileRoundTripThroughImageLoading) {
    const std::string path = ::testing::TempDir() + "archive_test.pvr.ccz";
    const Image original = gradientImage(16, 9);
    ASSERT_TRUE(TextureArchive::writeFile(path, original, kKey));
    Image loaded;
    ASSERT_TRUE(loaded.loadFile(path));
    EXPECT_EQ(loaded.getPixels(), original.getPixels());
}

// Every refusal leaves the image as it was and logs exactly one line naming the file.
TEST_F(TextureArchiveTest, DamagedOrForeignArchivesAreRefusedWithOneLogLine) {
    const std::vector<std::uint8_t> good = TextureArchive::encode(gradientImage(12, 12), kKey);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"wrong-key", TextureArchive::encode(gradientImage(12, 12), {1, 2, 3, 4})});
    auto flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    cases.push_back({"flipped-body-bit", flipped});
    auto badChecksum = good;
    badChecksum[32] ^= 1;
    cases.push_back({"bad-checksum", badChecksum});
    cases.push_back({"truncated-body", std::vector<std::uint8_t>(good.begin(), good.end() - 5)});
    cases.push_back({"truncated-header", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)});
    auto badMagic = good;
    badMagic[0] = 'X';
    cases.push_back({"bad-magic", badMagic});
    auto hugeWidth = good;
    hugeWidth[10] = 0x01;  // width 65536 + 12
    cases.push_back({"huge-width", hugeWidth});
    auto badVersion = good;
    badVersion[4] = 2;
    cases.push_back({"bad-version", badVersion});
    cases.push_back({"empty", {}});

    for (const Case& c : cases) {
        logLines.clear();
        Image image = gradientImage(2, 2);
        EXPECT_FALSE(TextureArchive::decode(c.bytes, c.name, image)) << c.name;
        EXPECT_EQ(image.getWidth(), 2) << c.name;
        ASSERT_EQ(logLines.size(), 1u) << c.name;
        EXPECT_NE(logLines[0].find(c.name), std::string::npos) << logLines[0];
    }
}

TEST_F(TextureArchiveTest, MissingFileIsRefusedWithOneLogLine) {
    Image image;
    EXPECT_FALSE(image.loadFile(::testing::TempDir() + "no_such_texture.pvr.ccz"));
    EXPECT_TRUE(image.isEmpty());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("no_such_texture.pvr.ccz"), std::string::npos);
}

TEST_F(TextureArchiveTest, PngRoundTrip) {
    const std::string path = ::testing::TempDir() + "image_test.png";
    const Image original = gradientImage(10, 6);
    ASSERT_TRUE(original.savePng(path));
    Image loaded;
    ASSERT_TRUE(loaded.loadFile(path));
    EXPECT_EQ(loaded.getPixels(), original.getPixels());
}

}  // namespace
}  // namespace engine
