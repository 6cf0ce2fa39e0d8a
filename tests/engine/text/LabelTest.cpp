/*
 * Builds labels from a bitmap font, a character map and system fonts, then checks their layout
 * numbers and the pixels they leave on an offscreen stage. SetUp writes a small font's picture and
 * description to the stage, and labels load them by name. Layout checks read a label directly;
 * drawing checks need the label in the scene and a drawFrame call before colours are read, and
 * another after a change. Failed loads are counted through the stage's log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OffscreenStage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"

namespace engine {
namespace {

const Color4B kWhite{255, 255, 255, 255};
const Color4B kGreen{0, 255, 0, 255};
const Color4B kBlack{0, 0, 0, 255};

// Pixels: "A" is a white 8 × 12 block, "B" a green 6 × 12 block; the pair "AB" kerns by -2.
// In points (content scale 2): A 4 × 6 advancing 5, B 3 × 6 placed 0.5 in advancing 4, lines 8 high.
const char* const kFont = R"(info face="Blocks" size=16 bold=0 italic=0
common lineHeight=16 base=12 scaleW=32 scaleH=16 pages=1 packed=0
page id=0 file="blocks-hd.png"
chars count=3
char id=65   x=0  y=0  width=8  height=12 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=15
char id=66   x=8  y=0  width=6  height=12 xoffset=1 yoffset=2 xadvance=8  page=0 chnl=15
char id=32   x=0  y=0  width=0  height=0  xoffset=0 yoffset=0 xadvance=4  page=0 chnl=15
kernings count=1
kerning first=65 second=66 amount=-2
)";

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Matches the rectangles in kFont: columns 0 to 7 are A and 8 to 13 are B. The rest is
        // transparent, so a wrong source rectangle changes the colours drawn.
        stage.writePng("blocks-hd.png", 32, 16, [](int x, int y) {
            if (y >= 12) {
                return Color4B{0, 0, 0, 0};
            }
            return x < 8 ? kWhite : (x < 14 ? kGreen : Color4B{0, 0, 0, 0});
        });
        stage.writeText("blocks-hd.fnt", kFont);
    }

    // Glyph sprite centres of `label`, in the label's space, in drawing order.
    static std::vector<Point> glyphCentres(const LabelBMFont* label) {
        std::vector<Point> centres;
        for (const auto& child : label->getChildren()) {
            // A label keeps spare glyph sprites as hidden children, so counting them would report
            // glyphs the text no longer has.
            if (child->isVisible()) {
                centres.push_back(child->getPosition());
            }
        }
        return centres;
    }

    OffscreenStage stage;
};

TEST_F(LabelTest, BitmapFontLaysGlyphsOutWithOffsetsAdvancesAndKerning) {
    struct Case {
        const char* text;
        float width;
        TextAlignment alignment;
        Size contentSize;
        std::vector<Point> centres;
    };
    // For AB the pen stands at 5 after A, kerning takes it back to 4, and B's centre is 4 + 0.5 +
    // 1.5 = 6; the width is 4 + 4 = 8. A glyph's centre lies 4 above the bottom of its line: 8
    // high, less 1 of yoffset, less half of 6.
    const std::vector<Case> cases = {
        {"AB", 0, TextAlignment::Left, Size(8, 8), {{2, 4}, {6, 4}}},
        {"A?B", 0, TextAlignment::Left, Size(8, 8), {{2, 4}, {6, 4}}},  // "?" is not in the font
        {"BA", 0, TextAlignment::Left, Size(9, 8), {{2, 4}, {6, 4}}},
        {"A\nB", 0, TextAlignment::Left, Size(5, 16), {{2, 12}, {2, 4}}},
        {"AB\nA", 0, TextAlignment::Center, Size(8, 16), {{2, 12}, {6, 12}, {3.5f, 4}}},
        {"AB\nA", 0, TextAlignment::Right, Size(8, 16), {{2, 12}, {6, 12}, {5, 4}}},
        {"A A A", 12, TextAlignment::Left, Size(12, 16), {{2, 12}, {9, 12}, {2, 4}}},
        {"", 0, TextAlignment::Left, Size(0, 8), {}},
    };
    for (const Case& c : cases) {
        LabelBMFont* label = LabelBMFont::create(c.text, "blocks-hd.fnt", c.width, c.alignment);
        ASSERT_TRUE(label && label->hasFont()) << c.text;
        EXPECT_EQ(label->getContentSize(), c.contentSize) << c.text;
        const std::vector<Point> centres = glyphCentres(label);
        ASSERT_EQ(centres.size(), c.centres.size()) << c.text;
        for (std::size_t i = 0; i < centres.size(); ++i) {
            EXPECT_NEAR(centres[i].x, c.centres[i].x, 0.01) << c.text << " glyph " << i;
            EXPECT_NEAR(centres[i].y, c.centres[i].y, 0.01) << c.text << " glyph " << i;
        }
    }
}

TEST_F(LabelTest, BitmapFontDrawsThroughTheLabelsColourAndOpacity) {
    LabelBMFont* label = LabelBMFont::create("AB", "blocks-hd.fnt");
    label->setPosition(16, 24);  // content 8 × 8 centred: A spans x 12..16, B 16.5..19.5, y 21..27
    stage.getScene()->addChild(label);
    stage.drawFrame();
    expectColorNear(stage.colorAt(14, 24), kWhite, "A");
    expectColorNear(stage.colorAt(18, 24), kGreen, "B");
    expectColorNear(stage.colorAt(14, 28), kBlack, "above the glyphs");

    label->setColor({255, 0, 0});
    label->setOpacity(128);
    stage.drawFrame();
    // White times red at opacity 128 over black gives 128, 0, 0; the green B has no red to pass
    // on, so it turns black.
    expectColorNear(stage.colorAt(14, 24), {128, 0, 0, 255}, "tinted A");
    expectColorNear(stage.colorAt(18, 24), kBlack, "tinted B");

    label->setString("B");  // glyph sprites are reused: the old second one hides
    stage.drawFrame();
    expectColorNear(stage.colorAt(18, 24), kBlack, "second glyph gone");
}

TEST_F(LabelTest, MissingBitmapFontDrawsNothingAndLogsOncePerFile) {
    // A failed font load still gives a label, without a font or glyphs. The failure is remembered,
    // so the second label adds no log line.
    LabelBMFont* first = LabelBMFont::create("AB", "nowhere-hd.fnt");
    LabelBMFont* second = LabelBMFont::create("BA", "nowhere-hd.fnt");
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->hasFont());
    EXPECT_EQ(first->getChildrenCount(), 0u);
    EXPECT_EQ(stage.countLog("nowhere-hd.fnt"), 1);
    // This file exists but has neither a common nor a page line, so the failure comes from its
    // content, not from opening it.
    stage.writeText("broken-hd.fnt", "info face=\"x\"\nchar id=65 x=0\n");
    EXPECT_FALSE(LabelBMFont::create("A", "broken-hd.fnt")->hasFont());
    EXPECT_EQ(stage.countLog("broken-hd.fnt"), 1);
}

TEST_F(LabelTest, CharacterMapDrawsOneCellPerCharacter) {
    // Cells of 4 × 6 pixels (2 × 3 points) for "0" to "3": red, green, blue, white.
    const Color4B cells[] = {{255, 0, 0, 255}, kGreen, {0, 0, 255, 255}, kWhite};
    stage.writePng("digits-hd.png", 16, 6, [&](int x, int) { return cells[x / 4]; });
    LabelAtlas* label = LabelAtlas::create("3120", "digits-hd.png", 2, 3, '0');
    ASSERT_TRUE(label);
    // Four characters of 2 × 3 points. From x = 4 on, glyph i covers 4 + 2i to 6 + 2i, so the
    // probes at 5 + 2i and y = 25.5 hit the cell centres.
    EXPECT_EQ(label->getContentSize(), Size(8, 3));
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(4, 24);
    // The character 9 asks for cell 9 of a map with 4 cells: it keeps its 2 points of width but
    // draws nothing.
    LabelAtlas* outOfMap = LabelAtlas::create("39", "digits-hd.png", 2, 3, '0');
    outOfMap->setAnchorPoint(Point(0, 0));
    outOfMap->setPosition(4, 10);
    stage.getScene()->addChild(label);
    stage.getScene()->addChild(outOfMap);
    stage.drawFrame();
    const char* names[] = {"3", "1", "2", "0"};
    const Color4B expected[] = {kWhite, kGreen, {0, 0, 255, 255}, {255, 0, 0, 255}};
    for (int i = 0; i < 4; ++i) {
        expectColorNear(stage.colorAt(5.0f + 2 * i, 25.5f), expected[i], names[i]);
    }
    expectColorNear(stage.colorAt(13, 25.5f), kBlack, "past the text");
    expectColorNear(stage.colorAt(5, 11.5f), kWhite, "in the map");
    expectColorNear(stage.colorAt(7, 11.5f), kBlack, "outside the map: empty cell");
    EXPECT_EQ(outOfMap->getContentSize(), Size(4, 3));

    label->setString("0");
    label->setOpacity(128);
    stage.drawFrame();
    expectColorNear(stage.colorAt(5, 25.5f), {128, 0, 0, 255}, "half-opaque 0");
    expectColorNear(stage.colorAt(7, 25.5f), kBlack, "shortened text");
}

// Fraction of the label's box that the text covers, and whether every covered pixel has the tint.
struct Coverage {
    double covered = 0;
    // Stays true when nothing is lit, so it means something only together with covered.
    bool tinted = true;
};

// Samples the last drawn frame every half point, starting a quarter point in from the edges. The
// origin is right only for a label anchored at its centre, in a parent that sits unmoved at the
// scene's origin, because getPosition is in the parent's space.
Coverage measure(OffscreenStage& stage, const Sprite* label, const Color3B& tint) {
    const Size size = label->getContentSize();
    const Point origin = label->getPosition() - Point(size.width / 2, size.height / 2);
    int lit = 0;
    int total = 0;
    Coverage result;
    for (float y = origin.y + 0.25f; y < origin.y + size.height; y += 0.5f) {
        for (float x = origin.x + 0.25f; x < origin.x + size.width; x += 0.5f) {
            const Color4B c = stage.colorAt(x, y);
            ++total;
            // A channel sum above 60 counts as text, which leaves out the faintest edge pixels.
            // With a red tint, (90, 0, 0) counts as tinted and (90, 40, 0) does not; red itself is
            // not checked.
            if (c.r + c.g + c.b > 60) {
                ++lit;
                result.tinted = result.tinted && (tint.g > 0 || c.g < 10) && (tint.b > 0 || c.b < 10);
            }
        }
    }
    // A label of size 0 takes no samples and gives 0 instead of dividing by zero.
    result.covered = total ? static_cast<double>(lit) / total : 0;
    return result;
}

TEST_F(LabelTest, SystemFontDrawsLatinAndChineseTintedAndSkipsWhatNoFontHas) {
    struct Case {
        const char* text;
        const char* fontName;
    };
    const std::vector<Case> cases = {{"Hello", "Arial"},
                                     {"\xe4\xbd\xa0\xe5\xa5\xbd", "Arial"},  // 你好
                                     {"Hello", "Arial-BoldMT"}};
    for (const Case& c : cases) {
        // Clears the previous case's label, which would otherwise be drawn at the same place and
        // counted by measure.
        stage.getScene()->removeAllChildren();
        LabelTTF* label = LabelTTF::create(c.text, c.fontName, 6);
        ASSERT_TRUE(label && label->getTexture()) << c.text;
        EXPECT_GT(label->getContentSize().width, 5) << c.text;
        EXPECT_GT(label->getContentSize().height, 5) << c.text;
        EXPECT_LT(label->getContentSize().width, 30) << c.text;
        label->setColor({255, 0, 0});
        label->setPosition(16, 24);
        stage.getScene()->addChild(label);
        stage.drawFrame();
        const Coverage coverage = measure(stage, label, {255, 0, 0});
        EXPECT_GT(coverage.covered, 0.05) << c.text;
        EXPECT_TRUE(coverage.tinted) << c.text;
    }

    // A private-use character no font has is skipped, not drawn as a box.
    const float plain = LabelTTF::create("AB", "Arial", 12)->getContentSize().width;
    // The literal is split before B because a hex escape takes in every hex digit that follows it,
    // and B is one.
    EXPECT_EQ(LabelTTF::create("A\xee\x80\x80"
                               "B",
                               "Arial", 12)
                  ->getContentSize()
                  .width,
              plain);
    // Fixed dimensions hold the text; lines wrap to the width.
    LabelTTF* boxed = LabelTTF::create("one two three four", "Arial", 12, Size(40, 0), TextAlignment::Left);
    EXPECT_EQ(boxed->getContentSize().width, 40);
    // Height 0 left the height to the text. More than 1.5 single lines proves a second line
    // without tying the test to an exact line spacing.
    EXPECT_GT(boxed->getContentSize().height,
              LabelTTF::create("one", "Arial", 12)->getContentSize().height * 1.5f);
}

TEST_F(LabelTest, MissingFontFileFallsBackAndLogsOnce) {
    LabelTTF* first = LabelTTF::create("Hi", "gone.ttf", 12);
    LabelTTF* second = LabelTTF::create("Hi", "gone.ttf", 12);
    EXPECT_TRUE(first->getTexture() && second->getTexture());
    EXPECT_EQ(stage.countLog("gone.ttf"), 1);
}

}  // namespace
}  // namespace engine
