#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Common/pgeRippleSprite.h"
#include "GameApp.h"
#include "screens/MainMenu.h"
#include "support/GameHarness.h"

namespace {

// FNV-1a over the bit patterns of every coordinate: any change to one of them, in its last place
// too, changes the fingerprint.
std::uint64_t fingerprint(const std::vector<engine::Point>& coordinates) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const engine::Point& point : coordinates) {
        for (float value : {point.x, point.y}) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            for (int byte = 0; byte < 4; ++byte) {
                hash = (hash ^ ((bits >> (8 * byte)) & 0xff)) * 1099511628211ull;
            }
        }
    }
    return hash;
}

// The water of the real menu after fingers dragged across it: the ripples the touches start, how
// they spread, bend the picture and fade, as recorded from the game before its drawing and its ripple
// loops were made faster. Making them faster must not move a single coordinate.
class RippleDragTest : public ::testing::Test {
protected:
    void TearDown() override {
        harness_.reset();
        app_->release();
    }

    std::unique_ptr<GameHarness> harness_ = std::make_unique<GameHarness>();
    GameApp* app_ = new GameApp(7);
};

TEST_F(RippleDragTest, DragsAcrossTheMenuWaterLeaveTheRecordedField) {
    GameHarness& harness = *harness_;
    ASSERT_TRUE(app_->applicationDidFinishLaunching());
    ASSERT_TRUE(harness.runUntil([&] { return harness.sceneChild(MainMenu::kLayerTag) != nullptr; }, 400));
    auto* menu = dynamic_cast<MainMenu*>(harness.sceneChild(MainMenu::kLayerTag));
    ASSERT_TRUE(menu && menu->getBackground());
    // Only the fingers make ripples here: the bubbles' timed ones are switched off, and the last of the
    // launch die away.
    menu->unschedule("playPaopao");
    menu->unschedule("playPaopaoAgain");
    harness.runSeconds(2);
    pgeRippleSprite* water = menu->getBackground();
    ASSERT_EQ(water->getRippleCount(), 0u);

    // What the field holds at a moment of the drags: its ripples, its fingerprint and one of its
    // coordinates written out, to see how far it moved when the fingerprint differs.
    struct Checkpoint {
        std::size_t ripples;
        std::uint64_t fingerprint;
        int vertex;
        float s;
        float t;
    };
    auto expect = [&](const char* when, const Checkpoint& expected) {
        SCOPED_TRACE(when);
        const std::vector<engine::Point>& field = water->getRippleCoordinates();
        EXPECT_EQ(water->getRippleCount(), expected.ripples);
        EXPECT_NEAR(field[expected.vertex].x, expected.s, 2e-6f);
        EXPECT_NEAR(field[expected.vertex].y, expected.t, 2e-6f);
        EXPECT_EQ(fingerprint(field), expected.fingerprint);
    };
    // Across, back at another height, then a slanted drag over the other two while they still spread,
    // and the water left to settle.
    harness.drag(engine::Point(20, 300), engine::Point(300, 300), 20);
    harness.drag(engine::Point(300, 330), engine::Point(20, 330), 20);
    expect("two drags", {42, 12861449896785513812ull, 2510, 0.660152078f, 0.61639303f});
    harness.drag(engine::Point(40, 100), engine::Point(280, 380), 12);
    harness.runFrames(30);
    expect("three drags and half a second", {51, 7301552174640372344ull, 3131, 0.661253631f, 0.357235074f});
    harness.runFrames(40);
    expect("two thirds of a second later", {13, 2082934499370745988ull, 1758, 0.417153686f, 0.64914465f});
}

}  // namespace
