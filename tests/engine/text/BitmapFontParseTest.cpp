/*
 * Feeds hand-written font descriptions and character map settings to the text classes, then checks
 * the result and the number of log lines. The fixture diverts the engine's log into logLines
 * during a test, so a refusal can be told from a silent skip. A refused font or map returns null
 * with one line; a bad kerning entry leaves no line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/text/LabelAtlas.h"
#include "text/BitmapFont.h"

namespace engine {
namespace {

// A valid header: with one char line appended, that line is the one thing that can make the parse
// fail.
const std::string kHead = "common lineHeight=16 base=12\npage id=0 file=\"p.png\"\n";
const std::string kGoodChar = "char id=65 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=10 page=0\n";

class BitmapFontParseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures this, so TearDown has to replace it before the fixture is destroyed,
        // or later log calls would write into a dead vector.
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override { setLogSink({}); }
    std::vector<std::string> logLines;
};

// Numbers that do not fit what they stand for refuse the font with one line instead of reaching a
// cast: ids beyond Unicode or negative, sizes beyond any page, fractions, exponents and NaN.
TEST_F(BitmapFontParseTest, CharValuesOutOfRangeRefuseTheFont) {
    // 4294967361 is 2^32 + 65, which would pass for A if cut to 32 bits, and 1114112 is 0x110000,
    // one past the last Unicode code point.
    const std::vector<std::string> badChars = {
        "char id=-1 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=10",
        "char id=4294967361 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=10",
        "char id=1114112 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=10",
        "char id=1e20 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=10",
        "char id=nan x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=10",
        "char id=65 x=99999999999 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=10",
        "char id=65 x=0 y=0 width=-8 height=12 xoffset=0 yoffset=2 xadvance=10",
        "char id=65 x=0 y=0 width=8.5 height=12 xoffset=0 yoffset=2 xadvance=10",
        "char id=65 x=0 y=0 width=8 height=12 xoffset=-70000 yoffset=2 xadvance=10",
    };
    for (const std::string& line : badChars) {
        logLines.clear();
        EXPECT_EQ(BitmapFont::parse(kHead + line + "\n", "bad.fnt"), nullptr) << line;
        EXPECT_EQ(logLines.size(), 1u) << line;
    }
    logLines.clear();
    EXPECT_EQ(BitmapFont::parse("common lineHeight=1e9 base=12\npage id=0 file=\"p.png\"\n", "tall.fnt"),
              nullptr);
    EXPECT_EQ(BitmapFont::parse("common lineHeight=0 base=12\npage id=0 file=\"p.png\"\n", "flat.fnt"),
              nullptr);
    EXPECT_EQ(logLines.size(), 2u);
}

TEST_F(BitmapFontParseTest, KerningOutOfRangeIsSkippedAndTheRestLoads) {
    const std::string text =
        kHead + kGoodChar + "char id=1114111 x=1 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n" +
        "kerning first=-1 second=65 amount=-2\n" + "kerning first=65 second=4294967361 amount=-2\n" +
        "kerning first=65 second=65 amount=1e30\n" + "kerning first=65 second=1114111 amount=-3\n";
    auto font = BitmapFont::parse(text, "kerned.fnt");
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->findGlyph(65), nullptr);
    EXPECT_EQ(font->findGlyph(65)->xAdvance, 10);
    EXPECT_NE(font->findGlyph(0x10FFFF), nullptr);
    EXPECT_EQ(font->kerning(65, 0x10FFFF), -3);
    // The second bad entry would become the pair 65, 65 if its id were cut to 32 bits, and the
    // third names that pair directly, so 0 shows that neither got in.
    EXPECT_EQ(font->kerning(65, 65), 0);
    EXPECT_TRUE(logLines.empty());
}

// A start character is a byte: anything else would push the cell arithmetic past the int range.
TEST_F(BitmapFontParseTest, CharacterMapsRefuseStartCharactersOutsideAByteAndEmptyCells) {
    for (int startChar : {-1, 256, -2147483647 - 1, 2147483647}) {
        EXPECT_EQ(LabelAtlas::create("12", "digits-hd.png", 2, 3, startChar), nullptr) << startChar;
    }
    EXPECT_EQ(LabelAtlas::create("12", "digits-hd.png", 0, 3, '0'), nullptr);
    // Four start characters and one zero cell width, with one line each.
    EXPECT_EQ(logLines.size(), 5u);
}

}  // namespace
}  // namespace engine
