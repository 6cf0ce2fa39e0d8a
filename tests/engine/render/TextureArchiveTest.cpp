/*
 * Checks texture archives from encoding to loading, with a PNG round trip at the end. A synthetic
 * picture is packed with kKey, unpacked with the key that SetUp hands to TextureArchive, and
 * compared byte for byte; damaged copies must be refused. Together the tests pin the layout: magic
 * at byte 0, version at 4, little-endian width at 8 and height at 12, nonce at 16, pixel checksum
 * at 32, enciphered zlib stream from 40. The fixture collects log lines, so both silence on
 * success and a message on failure can be checked.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TextureArchive.h"

namespace engine {
namespace {

// Written out as big-endian words, this is the -K argument of the openssl command below, so the
// two must change together.
const TextureArchiveKey kKey{0x5a1e7c3b, 0x9d2f4e6a, 0x8b0c1d2e, 0x3f405162};

// Builds four bytes per pixel, each from a different mix of x and y, so that swapped channels,
// rows or columns change the result. Pixel (2, 1) is 14, 5, 3, 253.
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
    // The sink captures this fixture, so it has to be replaced before logLines is destroyed.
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

TEST_F(TextureArchiveTest, RandomNoncesDifferAndAGivenNonceRepeats) {
    const Image original = gradientImage(8, 8);
    // Picture and key are the same, so only a fresh nonce for each call can make the two archives
    // differ.
    EXPECT_NE(TextureArchive::encode(original, kKey), TextureArchive::encode(original, kKey));
    const TextureArchiveNonce nonce{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::vector<std::uint8_t> first = TextureArchive::encode(original, kKey, nonce);
    EXPECT_EQ(first, TextureArchive::encode(original, kKey, nonce));
    EXPECT_EQ(std::vector<std::uint8_t>(first.begin() + 16, first.begin() + 32),
              std::vector<std::uint8_t>(nonce.begin(), nonce.end()));
    Image decoded;
    ASSERT_TRUE(TextureArchive::decode(first, "fixed-nonce", decoded));
    EXPECT_EQ(decoded.getPixels(), original.getPixels());
}

// The file form is the one docs/formats.md gives: checked against the openssl command and zlib.
TEST_F(TextureArchiveTest, BodyDeciphersWithTheOpensslCommand) {
    const std::string folder = ::testing::TempDir();
    const Image original = gradientImage(5, 3);
    // The second 16-byte block needs the counter plus one, which turns the ending fe ff into ff
    // 00, so the carry between bytes is tested too.
    const TextureArchiveNonce nonce{0xf0, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7,
                                    0xf8, 0xf9, 0xfa, 0xfb, 0xfc, 0xfd, 0xfe, 0xff};  // the counter wraps
    const std::vector<std::uint8_t> archive = TextureArchive::encode(original, kKey, nonce);
    const std::string body = folder + "archive_body.bin";
    const std::string inflated = folder + "archive_pixels.bin";
    {
        // The inner scope closes the stream, so the whole body is written out before the command
        // reads it.
        std::ofstream out(body, std::ios::binary);
        out.write(reinterpret_cast<const char*>(archive.data() + 40),
                  static_cast<std::streamsize>(archive.size() - 40));
    }
    const std::string command =
        "openssl enc -d -aes-128-ctr -K 5a1e7c3b9d2f4e6a8b0c1d2e3f405162 -iv "
        "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff -in " +
        body +
        " | python3 -c 'import sys, zlib; sys.stdout.buffer.write(zlib.decompress(sys.stdin.buffer.read()))' "
        "> " +
        inflated;
    // The shell returns the status of python3, the last command in the pipe. If openssl fails and
    // passes nothing on, zlib.decompress raises an error on the empty input, so that still shows
    // here.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(inflated, std::ios::binary);
    const std::vector<std::uint8_t> pixels((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    EXPECT_EQ(pixels, original.getPixels());
}

TEST_F(TextureArchiveTest, FileRoundTripThroughImageLoading) {
    const std::string path = ::testing::TempDir() + "archive_test.pvr.ccz";
    const Image original = gradientImage(16, 9);
    ASSERT_TRUE(TextureArchive::writeFile(path, original, kKey));
    Image loaded;
    // loadFile takes no key: it depends on SetUp having set the one used for writing.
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
    // Counter mode turns a flipped cipher bit into the same flipped bit of the zlib stream, so
    // deciphering itself reports nothing and a later check has to catch it.
    flipped[good.size() / 2] ^= 0x40;
    cases.push_back({"flipped-body-bit", flipped});
    auto badChecksum = good;
    badChecksum[32] ^= 1;
    cases.push_back({"bad-checksum", badChecksum});
    // A zlib stream ends in a four-byte checksum; cutting five bytes loses that and the last
    // compressed byte.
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
    // A header one row short, with the checksum of those rows: the body holds more than it says.
    auto longBody = good;
    // The height drops from 12 to 11, so the header declares 528 of the 576 pixel bytes. The
    // checksum stored below matches exactly those 528, which leaves the surplus length as the only
    // thing wrong.
    longBody[12] = 11;
    const Image picture = gradientImage(12, 12);
    const std::vector<std::uint8_t>& pixels = picture.getPixels();
    const std::uint32_t rowsChecksum = static_cast<std::uint32_t>(crc32(0, pixels.data(), 11 * 12 * 4));
    for (int i = 0; i < 4; ++i) {
        longBody[32 + i] = static_cast<std::uint8_t>(rowsChecksum >> (8 * i));
    }
    cases.push_back({"longer-body", longBody});

    for (const Case& c : cases) {
        logLines.clear();
        // No case declares a width of 2, so finding it afterwards shows that decode did not store
        // its own.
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

// Alpha runs from 255 down to 246 along each row, so the colors must not come back multiplied by
// it.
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
