#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TextureArchive.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// PNG stores numbers with the highest byte first: 360 becomes 00 00 01 68.
void appendBig32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Writes length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data, hence the remembered start of the type and the 4 added to the size. `type`
// must have four characters.
void appendChunk(Bytes& out, const char* type, const Bytes& data) {
    appendBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    appendBig32(
        out, static_cast<std::uint32_t>(crc32(0, out.data() + typeAt, static_cast<uInt>(data.size() + 4))));
}

// A PNG built by hand from raw scanlines (filter byte 0 on each row), so that every colour type and
// every kind of damage can be made without a second encoder.
struct PngFixture {
    std::uint32_t width = 2;
    std::uint32_t height = 2;
    std::uint8_t bitDepth = 8;
    std::uint8_t colourType = 6;
    std::uint8_t interlace = 0;
    // Must fit the header fields above: with the defaults a row is 1 filter byte and 2 pixels of 4
    // bytes, 9 bytes in all. The builder checks nothing, so a test can also claim a size that the
    // rows do not fill.
    Bytes rows;                                             // filter byte + samples, row after row
    std::vector<std::pair<const char*, Bytes>> beforeData;  // PLTE, tRNS, ancillary chunks

    Bytes build() const {
        Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        Bytes header;
        appendBig32(header, width);
        appendBig32(header, height);
        // The two zeros are the compression and filter methods. The header data is 13 bytes, so in
        // the file its checksum begins at byte 8 + 4 + 4 + 13 = 29 and the next chunk at byte 33.
        header.insert(header.end(), {bitDepth, colourType, 0, 0, interlace});
        appendChunk(png, "IHDR", header);
        for (const auto& chunk : beforeData) {
            appendChunk(png, chunk.first, chunk.second);
        }
        // compress() takes the buffer's room in packedSize and leaves the real length there, so
        // the buffer is cut to that length before it becomes a chunk.
        uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
        Bytes packed(packedSize);
        compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()));
        packed.resize(packedSize);
        appendChunk(png, "IDAT", packed);
        appendChunk(png, "IEND", {});
        return png;
    }
};

class ImageDecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this fixture, so TearDown() has to replace it before the fixture is
        // destroyed.
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override { setLogSink({}); }

    // Decodes `bytes` expecting a refusal: false, an empty image and exactly one line naming it.
    void expectRefused(const Bytes& bytes, const std::string& name) {
        logLines.clear();
        // Starts with one pixel in it, so that the check for an empty image proves that a failed
        // load clears what was there before.
        Image image(1, 1, Bytes(4, 9));
        EXPECT_FALSE(image.loadEncoded(bytes.data(), bytes.size(), name)) << name;
        EXPECT_TRUE(image.isEmpty()) << name;
        // Stops here on any other count, since the next line reads the first entry.
        ASSERT_EQ(logLines.size(), 1u) << name;
        EXPECT_NE(logLines[0].find(name), std::string::npos) << logLines[0];
    }

    std::vector<std::string> logLines;
};

TEST_F(ImageDecodeTest, EveryPngColourTypeComesOutAsStraightRgba) {
    struct Case {
        const char* name;
        PngFixture png;
        Bytes expected;  // the 2 × 2 pixels, RGBA, top row first
    };
    PngFixture rgba;
    // The last two pixels have alpha 0 and 4 and must keep their colours as written; multiplying
    // by alpha would change them.
    rgba.rows = {0, 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 0, 255, 0, 1, 2, 3, 4};
    // Adam7 passes of the same 2 x 2 pixels: (0, 0) in the first, (1, 0) in the sixth, the bottom row in
    // the seventh.
    PngFixture interlaced;
    interlaced.interlace = 1;
    // Each pass has its own filter byte, so the rows take 5 + 5 + 9 = 19 bytes where the plain
    // picture takes 18.
    interlaced.rows = {0, 255, 0, 0, 255, 0, 0, 255, 0, 128, 0, 0, 0, 255, 0, 1, 2, 3, 4};
    PngFixture grey16;
    grey16.bitDepth = 16;
    grey16.colourType = 0;
    // Each sample comes out as 8 bits in all three colours: 0x8000 gives 128 and 0x4000 gives 64.
    // Without an alpha channel the pixels become opaque.
    grey16.rows = {0, 0xff, 0xff, 0x00, 0x00, 0, 0x80, 0x00, 0x40, 0x00};
    PngFixture palette;
    palette.colourType = 3;
    palette.bitDepth = 2;
    // The one transparency entry belongs to colour 0; colour 1 has none and stays opaque.
    palette.beforeData = {{"PLTE", {10, 20, 30, 40, 50, 60}}, {"tRNS", {0}}};
    // Indices are packed from the high bits down, two bits each: 00 01 in the first row, 01 00 in
    // the second. The low four bits of each byte are padding.
    palette.rows = {0, 0b00010000, 0, 0b01000000};  // indices 0 1 / 1 0
    const std::vector<Case> cases = {
        {"rgba8", rgba, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 1, 2, 3, 4}},
        {"rgba8-interlaced", interlaced, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 1, 2, 3, 4}},
        {"grey16", grey16, {255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 255, 64, 64, 64, 255}},
        {"palette-with-transparency",
         palette,
         {10, 20, 30, 0, 40, 50, 60, 255, 40, 50, 60, 255, 10, 20, 30, 0}},
    };
    for (const Case& c : cases) {
        const Bytes file = c.png.build();
        Image image;
        ASSERT_TRUE(image.loadEncoded(file.data(), file.size(), c.name))
            << c.name << (logLines.empty() ? "" : logLines.back());
        EXPECT_EQ(image.getWidth(), 2) << c.name;
        EXPECT_EQ(image.getHeight(), 2) << c.name;
        EXPECT_EQ(image.getPixels(), c.expected) << c.name;
    }
    // Good pictures must not log even a warning.
    EXPECT_TRUE(logLines.empty());
}

// The picture that once made the decoder print warnings for ever: now one line and no picture.
TEST_F(ImageDecodeTest, APictureWithBrokenChunksFailsAtOnce) {
    const Bytes bytes = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x01, 0x68, 0x00, 0x00, 0x00, 0x24, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa4, 0x08, 0xa0, 0x76, 0x00,
        0x00, 0x20, 0x06, 0x62, 0x4b, 0x47, 0x44, 0x00, 0xff, 0x00, 0xff, 0x00, 0xff, 0xa0, 0xbd, 0xa7, 0x93,
        0x00, 0x00, 0x20, 0x00, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0xed, 0x9d, 0x77, 0x7c, 0x54, 0xee, 0x55,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x2b, 0x99, 0xb9, 0xdf, 0x73, 0xbe, 0xe7, 0x9c, 0x7b, 0xef, 0xf7,
        0x9c, 0xf3, 0x6d, 0x78, 0x9b, 0x8d, 0x3b, 0x81, 0x8b, 0x81, 0x7c, 0x3d, 0xe6, 0xf3, 0x7a, 0xcd, 0x2b,
        0x99, 0xb9, 0xdf, 0x73, 0xbe, 0xe7, 0x9c, 0x7b, 0xef, 0xf7, 0xe1, 0x7e, 0x09, 0x05,
    };
    // A byte lost or added while editing the table would make it a different file, so its length
    // is checked first.
    ASSERT_EQ(bytes.size(), 133u);
    expectRefused(bytes, "looping.png");
}

TEST_F(ImageDecodeTest, ForeignDamagedAndOversizedPicturesAreRefusedWithOneLine) {
    PngFixture good;
    good.rows = Bytes(2 * 9, 0);
    const Bytes goodFile = good.build();

    PngFixture huge;  // 100000 × 100000 claimed by a file of a few dozen bytes
    huge.width = huge.height = 100000;
    PngFixture justOverCap;
    justOverCap.width = 4097;
    justOverCap.height = 1;
    PngFixture zeroWide;
    zeroWide.width = 0;
    PngFixture badAncillary = good;
    badAncillary.beforeData = {{"tEXt", {'a', 0, 'b'}}};
    Bytes badAncillaryFile = badAncillary.build();
    badAncillaryFile[33 + 8 + 1] ^= 0x20;  // a byte of the tEXt data: its CRC no longer matches
    Bytes badCriticalCrc = goodFile;
    badCriticalCrc[29] ^= 1;  // the IHDR CRC

    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty", {}},
        {"gif-signature", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
        {"jpeg-signature", {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0}},
        {"bmp-signature", {'B', 'M', 0x3e, 0, 0, 0, 0, 0, 0, 0, 0x3e, 0, 0, 0}},
        {"huge-claimed-size", huge.build()},
        {"one-pixel-over-the-cap", justOverCap.build()},
        {"zero-width", zeroWide.build()},
        {"ancillary-crc-error", badAncillaryFile},
        {"critical-crc-error", badCriticalCrc},
        {"truncated", Bytes(goodFile.begin(), goodFile.end() - 20)},
        {"signature-only", Bytes(goodFile.begin(), goodFile.begin() + 8)},
    };
    for (const auto& c : cases) {
        expectRefused(c.second, c.first);
    }

    Image fromNothing;
    EXPECT_FALSE(fromNothing.loadEncoded(nullptr, 0, "null-bytes"));
}

// Pictures and texture archives are read up to 4096 pixels a side: a side of exactly 4096 is read, one
// more on either side alone is refused.
TEST_F(ImageDecodeTest, SidesOfUpTo4096AreReadAndOneMoreOnEitherSideIsRefused) {
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
        bool read;
    };
    const Case cases[] = {
        {4096, 1, true}, {1, 4096, true}, {4095, 2, true}, {4097, 1, false}, {1, 4097, false},
    };
    const TextureArchiveKey key{1, 2, 3, 4};
    TextureArchive::setKey(key[0], key[1], key[2], key[3]);
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
        PngFixture png;
        png.width = c.width;
        png.height = c.height;
        for (std::uint32_t row = 0; row < c.height; ++row) {
            png.rows.push_back(0);
            png.rows.insert(png.rows.end(), c.width * 4, 0x5a);
        }
        const Bytes file = png.build();
        if (c.read) {
            Image image;
            EXPECT_TRUE(image.loadEncoded(file.data(), file.size(), name)) << name;
            EXPECT_EQ(image.getWidth(), static_cast<int>(c.width)) << name;
            EXPECT_EQ(image.getHeight(), static_cast<int>(c.height)) << name;
        } else {
            expectRefused(file, name);
        }

        // The archive's header claims the sides; a side past the cap is refused for its size before
        // its (far too short) body is looked at.
        Bytes archive = TextureArchive::encode(Image(1, 1, Bytes(4, 7)), key);
        ASSERT_FALSE(archive.empty());
        for (int i = 0; i < 4; ++i) {
            archive[8 + i] = static_cast<std::uint8_t>(c.width >> (8 * i));
            archive[12 + i] = static_cast<std::uint8_t>(c.height >> (8 * i));
        }
        logLines.clear();
        Image unpacked;
        EXPECT_FALSE(TextureArchive::decode(archive, name, unpacked)) << name;
        ASSERT_EQ(logLines.size(), 1u) << name;
        EXPECT_EQ(logLines[0].find("bad size") == std::string::npos, c.read) << logLines[0];
    }
}

TEST_F(ImageDecodeTest, FilesAreCheckedByContentNotName) {
    const std::string folder = ::testing::TempDir();
    const std::string gifNamedPng = folder + "gif-named.png";
    {
        // The inner block closes the stream, so the bytes are in the file before it is loaded.
        std::ofstream out(gifNamedPng, std::ios::binary);
        out << "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
    }
    Image image;
    EXPECT_FALSE(image.loadFile(gifNamedPng));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("not a PNG"), std::string::npos) << logLines[0];

    logLines.clear();
    // A missing file is reported like a bad one: false and one line with its name.
    EXPECT_FALSE(image.loadFile(folder + "no-such-picture.png"));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("no-such-picture.png"), std::string::npos);
}

// A texture archive header that claims the largest picture behind a body far too short to inflate to
// it is refused before the pixels are allocated; one just over the cap is refused by its size.
TEST_F(ImageDecodeTest, TextureArchivesClaimingMoreThanTheirBodyCanHoldAreRefused) {
    const TextureArchiveKey key{1, 2, 3, 4};
    TextureArchive::setKey(key[0], key[1], key[2], key[3]);
    Bytes archive = TextureArchive::encode(Image(1, 1, Bytes(4, 7)), key);
    ASSERT_FALSE(archive.empty());
    const auto setSides = [](Bytes& bytes, std::uint32_t side) {
        for (int i = 0; i < 4; ++i) {
            bytes[8 + i] = bytes[12 + i] = static_cast<std::uint8_t>(side >> (8 * i));
        }
    };
    Bytes claimsCap = archive;
    setSides(claimsCap, 4096);
    Bytes overCap = archive;
    setSides(overCap, 4097);
    for (const auto& c :
         {std::make_pair("claims-the-cap", claimsCap), std::make_pair("over-the-cap", overCap)}) {
        logLines.clear();
        Image image;
        EXPECT_FALSE(TextureArchive::decode(c.second, c.first, image)) << c.first;
        ASSERT_EQ(logLines.size(), 1u) << c.first;
        EXPECT_NE(logLines[0].find(c.first), std::string::npos) << logLines[0];
    }
    EXPECT_NE(logLines[0].find("size"), std::string::npos) << logLines[0];
}

}  // namespace
}  // namespace engine
