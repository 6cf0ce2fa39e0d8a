// Sheets keep only the art of each frame, packed tight, and the engine still draws every frame exactly
// where and as its untrimmed picture would be.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Catalog.h"
#include "SheetPacker.h"
#include "SheetWriter.h"
#include "engine/base/RefPtr.h"
#include "engine/data/Dictionary.h"
#include "engine/data/PropertyList.h"
#include "engine/data/String.h"
#include "engine/render/Image.h"
#include "engine/render/TextureArchive.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "state/GameSettings.h"
#include "support/GameHarness.h"
#include "support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;

// A rectangle in whole pixels that covers x up to but not including x + width, and likewise for y.
struct Box {
    int x;
    int y;
    int width;
    int height;
};

// The comparisons are strict, so boxes that merely share an edge do not overlap: for {0, 0, 4, 4}
// and {4, 0, 4, 4} the test 4 < 0 + 4 fails and the result is false.
bool overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Frames of awkward shapes: odd pixel sizes, art off-centre or against an edge, nothing at all, no
// transparent border, soft edges that fade out.
std::vector<assetgen::FrameArt> awkwardFrames() {
    // Makes a painter for a filled circle. The centre and radius are in the frame's own units, not
    // in pixels.
    auto disc = [](double x, double y, double radius, double alpha) {
        // Captured by value, because the painter is called long after disc has returned and its
        // parameters are gone.
        return [=](cairo_t* cr, double, double) {
            cairo_arc(cr, x, y, radius, 0, 6.283185307179586);
            cairo_set_source_rgba(cr, 0.9, 0.4, 0.1, alpha);
            cairo_fill(cr);
        };
    };
    // Sizes are in units of two pixels, as the 12 x 11 check on full.png (6 x 5.5) shows. The
    // halves therefore give odd pixel counts: offcentre.png is 27 x 18 pixels, so its centre lies
    // in the middle of a pixel column and a trimmed offset can end in .5.
    return {
        {"offcentre.png", 13.5, 9, disc(3.5, 2.5, 2.25, 1)},
        {"speck.png", 9.5, 7.5, disc(7.5, 6, 0.6, 0.8)},
        {"edge.png", 10, 10,
         [](cairo_t* cr, double w, double h) {
             // 6.25 units is 12.5 pixels, so the leftmost column of the art is half covered and
             // must be kept. The art runs to the right and bottom edges, which leaves a border to
             // trim only at the left and top.
             cairo_rectangle(cr, 6.25, 4, w - 6.25, h - 4);
             cairo_set_source_rgb(cr, 0.2, 0.6, 1);
             cairo_fill(cr);
         }},
        {"full.png", 6, 5.5,
         [](cairo_t* cr, double w, double h) {
             // Both colour stops are opaque and the paint covers the whole canvas, so no pixel of
             // this frame can be trimmed.
             cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, w, h);
             cairo_pattern_add_color_stop_rgb(ramp, 0, 1, 1, 0);
             cairo_pattern_add_color_stop_rgb(ramp, 1, 0, 0.5, 1);
             cairo_set_source(cr, ramp);
             cairo_paint(cr);
             // cairo_set_source took a reference of its own, so this gives up only the one from
             // creating the pattern.
             cairo_pattern_destroy(ramp);
         }},
        {"empty.png", 7, 3, [](cairo_t*, double, double) {}},
        {"glow.png", 20, 16, disc(12, 7, 6, 0.35)},
    };
}

// One untrimmed frame as a texture of its own, drawn straight from its painter.
engine::Texture2D* untrimmedTexture(const assetgen::FrameArt& art) {
    // The painter gets the same width and height that the plan carries for the frame, so this
    // picture differs from the sheet's only by the trimming and packing under test.
    const assetgen::Canvas canvas(art.width, art.height);
    art.paint(canvas.context(), art.width, art.height);
    const engine::Image image(canvas.pixelWidth(), canvas.pixelHeight(), canvas.straightRgba());
    return engine::Texture2D::createWithImage(image, art.name);
}

// One way of placing a sprite. A single flag mirrors both axes, and the name appears only in
// failure messages.
struct Pose {
    const char* name;
    float x;
    float y;
    float scale;
    bool flip;
};

// What `sprite` draws alone on an empty scene in `pose`.
std::vector<std::uint8_t> drawAlone(GameHarness& harness, engine::Sprite* sprite, const Pose& pose) {
    // A new scene per call keeps the other sprite of the pair out of the picture, so the returned
    // bytes depend on this sprite and pose alone.
    engine::Scene* scene = engine::Scene::create();
    sprite->setPosition(pose.x, pose.y);
    sprite->setScale(pose.scale);
    // Mirroring matters for trimmed frames: the offset of the kept art has to be mirrored with it,
    // or off-centre art would land on the wrong side.
    sprite->setFlipX(pose.flip);
    sprite->setFlipY(pose.flip);
    scene->addChild(sprite);
    harness.runScene(scene);
    return harness.drawFrame();
}

// Writes the awkward frames as a sheet, loads it through the engine's frame cache and compares
// every frame in every pose, byte for byte, with a texture painted without trimming.
TEST(SheetWriter, TrimmedFramesDrawOnTheSamePixelsAsTheirUntrimmedPictures) {
    GameHarness harness;
    ScratchDirectory scratch;
    const assetgen::SheetPlan plan{"paker", "awkward-hd.plist", "awkward-hd.pvr.ccz", awkwardFrames()};
    fs::create_directories(scratch.path() + "paker");
    // An assertion rather than an expectation, since everything below reads the sheet that this
    // call leaves in the scratch folder.
    ASSERT_TRUE(
        assetgen::SheetWriter::write(plan, scratch.path(), GameSettings::shared().getTextureArchiveKey()));
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(scratch.path() + "paker/awkward-hd.plist");

    // Poses whose corners land on whole pixels: SDL's software renderer cuts vertex positions down to
    // whole pixels, so elsewhere any two quads over the same art may differ by its rounding.
    const std::vector<Pose> poses = {
        {"at the origin of its parent", 0, 0, 1, false}, {"placed on whole pixels", 100, 200, 1, false},
        {"mirrored both ways", 100.5f, 200, 1, true},    {"twice the size", 150, 300.5f, 2, false},
        {"twice the size, mirrored", 150, 300, 2, true},
    };
    for (const assetgen::FrameArt& art : plan.frames) {
        // The lookup is by the art's own name, so the sheet must list its frames under exactly the
        // names in the plan.
        engine::SpriteFrame* frame = frames->spriteFrameByName(art.name);
        ASSERT_NE(frame, nullptr) << art.name;
        // Held for the whole loop over the poses, as drawing drains the pool and the texture is
        // needed again for the next pose.
        engine::RefPtr<engine::Texture2D> whole(untrimmedTexture(art));
        ASSERT_TRUE(whole);
        // A trimmed frame still reports the size of its untrimmed picture. Layout code that reads
        // the content size would shift if it reported the kept rectangle instead.
        EXPECT_EQ(frame->getOriginalSizeInPixels(), whole->getContentSizeInPixels()) << art.name;
        for (const Pose& pose : poses) {
            // Held here: the pool drains while the first of the two draws.
            const engine::RefPtr<engine::Sprite> trimmed(engine::Sprite::createWithSpriteFrame(frame));
            const engine::RefPtr<engine::Sprite> untrimmed(engine::Sprite::createWithTexture(whole.get()));
            EXPECT_EQ(trimmed->getContentSize(), untrimmed->getContentSize()) << art.name;
            const std::vector<std::uint8_t> expected = drawAlone(harness, untrimmed.get(), pose);
            const std::vector<std::uint8_t> actual = drawAlone(harness, trimmed.get(), pose);
            ASSERT_EQ(actual.size(), expected.size());
            // Comparing inside EXPECT_TRUE keeps the pixel bytes out of the failure message, which
            // then names just the frame and the pose.
            EXPECT_TRUE(actual == expected) << art.name << " " << pose.name;
        }
    }
    // The border really went: what is left of the speck is a few pixels, of nothing a single one.
    EXPECT_LE(frames->spriteFrameByName("speck.png")->getRectInPixels().size.width, 7);
    EXPECT_EQ(frames->spriteFrameByName("empty.png")->getRectInPixels().size, engine::Size(1, 1));
    // Nothing to trim here: 6 x 5.5 units at two pixels each is 12 x 11, the full picture.
    EXPECT_EQ(frames->spriteFrameByName("full.png")->getRectInPixels().size, engine::Size(12, 11));
}

// Every frame lies inside its texture with two transparent pixels to every other frame's art.
void expectApartAndInside(const std::vector<Box>& boxes, int width, int height, const std::string& what) {
    // The inner loop starts at i + 1, so each pair is tested once and no frame is tested against
    // itself.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        // A frame may end exactly on the texture's right or bottom edge, hence <= and not <.
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= width && a.y + a.height <= height)
            << what << ": frame " << i << " leaves the " << width << " x " << height << " texture";
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            // Only one box of the pair grows, by two pixels on each side, so the sizes gain four.
            // With a at x 0 and 10 wide, the grown box ends at 12: a neighbour at x 12 passes and
            // one at x 11 fails. Growing both would demand a gap of four.
            const Box grown{a.x - 2, a.y - 2, a.width + 4, a.height + 4};
            EXPECT_FALSE(overlap(grown, boxes[j])) << what << ": frames " << i << " and " << j << " touch";
        }
    }
}

// Packs several lists of sizes and checks the limit, the gaps and that a second run gives the same
// layout, then two lists that cannot fit.
TEST(SheetPacker, PlacesFramesApartInsideTheLimitTheSameWayEveryTime) {
    struct Case {
        const char* name;
        std::vector<assetgen::SheetPacker::Size> sizes;
        // Whether the frames with their padding fill the texture without a gap.
        bool fillsWithoutGap = false;
    };
    std::vector<assetgen::SheetPacker::Size> mixed;
    // Fixed arithmetic in place of random numbers gives the same 60 sizes on every run, with
    // widths up to 211 and heights up to 97. For example i = 1 gives 38 x 54 and i = 6 gives 12 x
    // 28.
    for (int i = 0; i < 60; ++i) {
        mixed.push_back({1 + (i * 37) % 211, 1 + (i * 53) % 97});
    }
    const std::vector<Case> cases = {
        {"one frame", {{300, 20}}},
        // 40 squares fill a 5 × 8 grid.
        {"many of one size", std::vector<assetgen::SheetPacker::Size>(40, {62, 62}), true},
        {"mixed", mixed},
        {"a big one among specks", {{1, 1}, {2000, 1500}, {1, 1}, {3, 2}, {700, 1}, {1, 700}}},
        {"exactly as wide as the limit", {{4094, 10}, {10, 10}}},
    };
    // Two pixels of padding and a limit of 4096 a side. The same packer serves all cases and both
    // runs, so anything it carried over from one call to the next would show up as a moved frame.
    const assetgen::SheetPacker packer(2, 4096);
    for (const Case& c : cases) {
        const assetgen::SheetPacker::Layout layout = packer.pack(c.sizes);
        // A width of 0 is how pack reports that the frames do not fit, as the last two checks rely
        // on.
        ASSERT_GT(layout.width, 0) << c.name;
        // Positions match sizes by index, so the counts must agree before the loops below index
        // into both.
        ASSERT_EQ(layout.positions.size(), c.sizes.size()) << c.name;
        EXPECT_LE(std::max(layout.width, layout.height), 4096) << c.name;
        std::vector<Box> boxes;
        long long area = 0;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            boxes.push_back(
                {layout.positions[i].x, layout.positions[i].y, c.sizes[i].width, c.sizes[i].height});
            // Counts the padding once per frame and axis: a 62 x 62 square takes 64 x 64 = 4096
            // pixels, and forty of them 163840.
            area += static_cast<long long>(c.sizes[i].width + 2) * (c.sizes[i].height + 2);
        }
        expectApartAndInside(boxes, layout.width, layout.height, c.name);
        const assetgen::SheetPacker::Layout again = packer.pack(c.sizes);
        EXPECT_TRUE(again.width == layout.width && again.height == layout.height) << c.name;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            EXPECT_TRUE(again.positions[i].x == layout.positions[i].x &&
                        again.positions[i].y == layout.positions[i].y)
                << c.name << ": frame " << i << " moved between two runs";
        }
        // Checked only where a gapless layout exists. Equal areas then mean that no pixel lies
        // outside a padded frame; 5 x 8 cells of 64 pixels give 320 x 512 = 163840.
        if (c.fillsWithoutGap) {
            EXPECT_EQ(static_cast<long long>(layout.width) * layout.height, area) << c.name;
        }
    }
    // 4095 + 2 is one past 4096, while the 4094 of the last case above fits exactly.
    EXPECT_EQ(packer.pack({{4095, 10}}).width, 0) << "a frame wider than the limit with its padding";
    // Padded to 2002, two squares fit along a side (4004) but three do not (6006). Four is the
    // most a texture can take, so the fifth has no place.
    EXPECT_EQ(packer.pack(std::vector<assetgen::SheetPacker::Size>(5, {2000, 2000})).width, 0)
        << "more than the limit holds";
}

// Returns a string by value, so the c_str() taken from it inside a sscanf call stays valid until
// that statement ends.
std::string textOf(const engine::Dictionary* dictionary, const char* key) {
    return dictionary->valueForKey(key)->getString();
}

// The generated sheets: frames apart and inside, and each trimmed rectangle inside its untrimmed picture.
TEST(GeneratedSheets, FramesLieApartAndInsideTheirTextureAndTheirUntrimmedPictures) {
    int sheets = 0;
    for (const char* folder : {"paker", "animation"}) {
        for (const auto& item : fs::directory_iterator(std::string(REEF_TEST_ASSET_DIR) + "/" + folder)) {
            if (item.path().extension() != ".plist") {
                continue;
            }
            const std::string what = item.path().filename().string();
            // root owns the parsed tree. The plain pointers taken from it below are good only
            // while it lives, that is within this turn of the loop.
            engine::RefPtr<engine::Ref> root = engine::PropertyList::readFile(item.path().string());
            auto* sheet = dynamic_cast<engine::Dictionary*>(root.get());
            ASSERT_NE(sheet, nullptr) << what;
            auto* frames = dynamic_cast<engine::Dictionary*>(sheet->objectForKey("frames"));
            auto* metadata = dynamic_cast<engine::Dictionary*>(sheet->objectForKey("metadata"));
            ASSERT_TRUE(frames && metadata) << what;
            int width = 0;
            int height = 0;
            // sscanf returns the number of fields it filled, so anything but 2 means the text does
            // not have the expected shape.
            ASSERT_EQ(std::sscanf(textOf(metadata, "size").c_str(), "{%d,%d}", &width, &height), 2) << what;
            std::vector<Box> boxes;
            for (const engine::Dictionary::Entry& entry : *frames) {
                const auto* info = dynamic_cast<const engine::Dictionary*>(entry.value.get());
                ASSERT_NE(info, nullptr) << what;
                Box box{};
                float offsetX = 0;
                float offsetY = 0;
                int sourceWidth = 0;
                int sourceHeight = 0;
                ASSERT_EQ(std::sscanf(textOf(info, "frame").c_str(), "{{%d,%d},{%d,%d}}", &box.x, &box.y,
                                      &box.width, &box.height),
                          4)
                    << what << " " << entry.key;
                // Read as floats because the offset lies between two centres and can end in .5
                // when the kept and untrimmed sizes differ by an odd number.
                ASSERT_EQ(std::sscanf(textOf(info, "offset").c_str(), "{%f,%f}", &offsetX, &offsetY), 2);
                ASSERT_EQ(
                    std::sscanf(textOf(info, "sourceSize").c_str(), "{%d,%d}", &sourceWidth, &sourceHeight),
                    2);
                // Where the kept rectangle starts in the untrimmed picture (top-left origin).
                const float left = offsetX + (sourceWidth - box.width) / 2.0f;
                // The offset counts upwards but top counts downwards, hence the subtraction. With
                // 18 rows, 10 kept and an offset of 4, top is 4 - 4 = 0.
                const float top = (sourceHeight - box.height) / 2.0f - offsetY;
                // The start must also be a whole number: a fraction would draw the art between the
                // pixels of its untrimmed picture.
                EXPECT_TRUE(left >= 0 && top >= 0 && left + box.width <= sourceWidth &&
                            top + box.height <= sourceHeight && left == static_cast<int>(left) &&
                            top == static_cast<int>(top))
                    << what << " " << entry.key << ": kept rectangle at " << left << ", " << top
                    << " of its untrimmed picture";
                boxes.push_back(box);
            }
            expectApartAndInside(boxes, width, height, what);
            ++sheets;
        }
    }
    // Without this the test would pass on folders that hold no sheets at all.
    EXPECT_GT(sheets, 10);
}

}  // namespace
