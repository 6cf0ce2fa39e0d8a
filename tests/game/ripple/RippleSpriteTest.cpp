#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <list>
#include <memory>
#include <vector>

#include "Common/pgeRippleSprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace {

// The ripple arithmetic written out plainly, vertex by vertex over the whole grid, with the sine
// taken by std::sin in double precision: the yardstick for the sprite's own, faster loop.
class PlainRipples {
public:
    explicit PlainRipples(const pgeRippleSprite& sprite)
        : size_(sprite.spriteTexture()->getContentSize()),
          positions_(sprite.getVertices()),
          base_(sprite.getBaseCoordinates()),
          edges_(sprite.getEdgeFlags()),
          coordinates_(base_) {}

    void add(engine::Point centre, RIPPLE_TYPE type, float strength) {
        Ripple ripple;
        ripple.type = type;
        ripple.centre = centre;
        ripple.centreCoordinate = engine::Point(centre.x / size_.width, 1 - centre.y / size_.height);
        ripple.strength = strength;
        ripples_.push_back(ripple);
    }

    void update(float dt) {
        if (ripples_.empty()) {
            return;
        }
        coordinates_ = base_;
        for (auto ripple = ripples_.rbegin(); ripple != ripples_.rend(); ++ripple) {
            for (std::size_t i = 0; i < positions_.size(); ++i) {
                const float distance = positions_[i].distance(ripple->centre);
                if (edges_[i] || !(distance <= ripple->currentRadius)) {
                    continue;
                }
                const float ahead = ripple->currentRadius - distance;
                const float phaseScale = ripple->lifespan / (ripple->radius * ripple->cycle);
                float wave = static_cast<float>(std::sin(2 * M_PI * ripple->runtime / ripple->cycle));
                if (ripple->type != RIPPLE_TYPE_PULSE) {
                    wave = static_cast<float>(std::sin(2 * M_PI * (ahead * phaseScale)));
                }
                if (ripple->type == RIPPLE_TYPE_DAMPED) {
                    const float damping =
                        std::min(ripple->radius * ripple->cycle / ripple->lifespan / ahead, 1.0f);
                    wave *= damping * damping;
                }
                engine::Point& p = coordinates_[i];
                const engine::Point away = p - ripple->centreCoordinate;
                const float spread = std::sqrt(away.x * away.x + away.y * away.y);
                if (spread == 0) {
                    continue;
                }
                const float fade = (1 - ripple->runtime / ripple->lifespan) * 0.1f * ripple->strength;
                const float factor = wave * (1 - distance / ripple->currentRadius) * fade / spread;
                p.x = std::clamp(p.x + away.x * factor, 0.0f, 1.0f);
                p.y = std::clamp(p.y + away.y * factor, 0.0f, 1.0f);
            }
        }
        for (auto ripple = ripples_.begin(); ripple != ripples_.end();) {
            ripple->currentRadius = ripple->runtime * ripple->radius / ripple->lifespan;
            ripple->runtime += dt;
            ripple = ripple->runtime >= ripple->lifespan ? ripples_.erase(ripple) : std::next(ripple);
        }
    }

    const std::vector<engine::Point>& coordinates() const { return coordinates_; }
    std::size_t count() const { return ripples_.size(); }

private:
    struct Ripple {
        RIPPLE_TYPE type = RIPPLE_TYPE_DAMPED;
        engine::Point centre;
        engine::Point centreCoordinate;
        float radius = 500;
        float strength = 1;
        float runtime = 0;
        float currentRadius = 0;
        float cycle = 0.25f;
        float lifespan = 1.4f;
    };

    engine::Size size_;
    std::vector<engine::Point> positions_;
    std::vector<engine::Point> base_;
    std::vector<unsigned char> edges_;
    std::vector<engine::Point> coordinates_;
    std::list<Ripple> ripples_;
};

class RippleSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer_ = engine::Renderer::createOffscreen(320, 480);
        ASSERT_TRUE(renderer_);
        director_->setRenderer(renderer_.get());
        director_->setContentScaleFactor(2);
        // A 320 x 480 point picture, as the menu background is.
        std::vector<std::uint8_t> pixels(640 * 960 * 4, 255);
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = 200;
        }
        texture_ = engine::Texture2D::createWithImage(engine::Image(640, 960, pixels), "test picture");
        ASSERT_TRUE(texture_);
        sprite_ = pgeRippleSprite::create(texture_);
        ASSERT_TRUE(sprite_);
    }
    void TearDown() override {
        sprite_.reset();
        texture_.reset();
        engine::AutoreleasePool::shared().drain();
        director_->reset();
        director_->setRenderer(nullptr);
    }

    engine::Director* director_ = engine::Director::getInstance();
    std::unique_ptr<engine::Renderer> renderer_;
    engine::RefPtr<engine::Texture2D> texture_;
    engine::RefPtr<pgeRippleSprite> sprite_;
};

TEST_F(RippleSpriteTest, GridCoversThePictureWithItsBorderMarked) {
    ASSERT_EQ(sprite_->getVertices().size(), 4880u);
    EXPECT_EQ(sprite_->getVertices().front(), engine::Point(0, 0));
    EXPECT_EQ(sprite_->getVertices().back(), engine::Point(320, 480));
    EXPECT_EQ(sprite_->getBaseCoordinates().front(), engine::Point(0, 1));
    EXPECT_EQ(sprite_->getBaseCoordinates().back(), engine::Point(1, 0));
    int edges = 0;
    for (unsigned char flag : sprite_->getEdgeFlags()) {
        edges += flag;
    }
    // Both sides of every strip (4 vertices each), plus the bottom and top rows without corners.
    EXPECT_EQ(edges, 40 * 4 + 2 * 59);
}

TEST_F(RippleSpriteTest, UpdateWithoutRipplesChangesNothing) {
    const auto before = sprite_->getRippleCoordinates();
    sprite_->update(1.0f / 60);
    EXPECT_EQ(sprite_->getRippleCoordinates(), before);
}

TEST_F(RippleSpriteTest, RippleBendsInnerVerticesOnlyAndDiesOnThe85thUpdate) {
    sprite_->addRipple(engine::Point(160, 240), RIPPLE_TYPE_DAMPED, 1);
    bool moved = false;
    int updates = 0;
    while (sprite_->getRippleCount() > 0 && updates < 200) {
        sprite_->update(1.0f / 60);
        ++updates;
        const auto& base = sprite_->getBaseCoordinates();
        const auto& bent = sprite_->getRippleCoordinates();
        for (std::size_t i = 0; i < base.size(); ++i) {
            if (sprite_->getEdgeFlags()[i]) {
                ASSERT_EQ(bent[i], base[i]) << "border vertex " << i << " moved at update " << updates;
            } else if (bent[i] != base[i]) {
                moved = true;
            }
        }
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(updates, 85);
}

TEST_F(RippleSpriteTest, EveryRippleTypeStaysInsideTheTexture) {
    for (RIPPLE_TYPE type : {RIPPLE_TYPE_PULSE, RIPPLE_TYPE_RING, RIPPLE_TYPE_DAMPED}) {
        sprite_->addRipple(engine::Point(100, 100), type, 3);
        for (int i = 0; i < 40; ++i) {
            sprite_->update(1.0f / 60);
            for (const auto& coordinate : sprite_->getRippleCoordinates()) {
                ASSERT_TRUE(coordinate.x >= 0 && coordinate.x <= 1 && coordinate.y >= 0 && coordinate.y <= 1);
            }
        }
    }
}

TEST_F(RippleSpriteTest, BendsTheGridAsThePlainArithmeticDoes) {
    // Overlapping ripples of every kind at both strengths, started on different frames: one on a grid
    // vertex (whose coordinate is then its centre coordinate), ones near corners and edges where the
    // coordinates are pushed against the texture's bounds, and ones between vertices.
    struct Start {
        int frame;
        engine::Point centre;
        RIPPLE_TYPE type;
        float strength;
    };
    const Start starts[] = {
        {0, {160, 240}, RIPPLE_TYPE_DAMPED, 1},        {0, {12, 20}, RIPPLE_TYPE_PULSE, 3},
        {3, {300, 455}, RIPPLE_TYPE_RING, 3},          {7, {101.3f, 333.7f}, RIPPLE_TYPE_DAMPED, 3},
        {12, {250, 60}, RIPPLE_TYPE_PULSE, 1},         {20, {0, 0}, RIPPLE_TYPE_RING, 1},
        {20, {77.7f, 91.1f}, RIPPLE_TYPE_RING, 3},     {31, {320, 480}, RIPPLE_TYPE_DAMPED, 1},
        {44, {200.5f, 150.25f}, RIPPLE_TYPE_PULSE, 3}, {58, {160, 240}, RIPPLE_TYPE_RING, 1},
    };
    PlainRipples plain(*sprite_);
    const auto& base = sprite_->getBaseCoordinates();
    float largestMove = 0;
    int pinned = 0;  // inner coordinates held at the texture's bounds
    for (int frame = 0; frame < 90; ++frame) {
        for (const Start& start : starts) {
            if (start.frame == frame) {
                sprite_->addRipple(start.centre, start.type, start.strength);
                plain.add(start.centre, start.type, start.strength);
            }
        }
        sprite_->update(1.0f / 60);
        plain.update(1.0f / 60);
        ASSERT_EQ(sprite_->getRippleCount(), plain.count()) << "frame " << frame;
        const auto& bent = sprite_->getRippleCoordinates();
        for (std::size_t i = 0; i < bent.size(); ++i) {
            ASSERT_NEAR(bent[i].x, plain.coordinates()[i].x, 1e-6) << "vertex " << i << ", frame " << frame;
            ASSERT_NEAR(bent[i].y, plain.coordinates()[i].y, 1e-6) << "vertex " << i << ", frame " << frame;
            largestMove =
                std::max({largestMove, std::abs(bent[i].x - base[i].x), std::abs(bent[i].y - base[i].y)});
            if (!sprite_->getEdgeFlags()[i] &&
                (bent[i].x == 0 || bent[i].x == 1 || bent[i].y == 0 || bent[i].y == 1)) {
                ++pinned;
            }
        }
    }
    EXPECT_GT(largestMove, 0.05f);
    EXPECT_GT(pinned, 0);
}

TEST_F(RippleSpriteTest, InsideTestUsesThePictureRectangle) {
    EXPECT_TRUE(sprite_->isPointInsideSprite(engine::Point(0, 0)));
    EXPECT_TRUE(sprite_->isPointInsideSprite(engine::Point(320, 480)));
    EXPECT_FALSE(sprite_->isPointInsideSprite(engine::Point(-1, 10)));
    EXPECT_FALSE(sprite_->isPointInsideSprite(engine::Point(10, 481)));
}

TEST_F(RippleSpriteTest, DrawsThePicture) {
    director_->setFrameSize(320, 480);
    director_->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
    sprite_->setAnchorPoint(engine::Point(0, 0));
    sprite_->visit(*renderer_, director_->getRootTransform());
    const auto pixels = renderer_->readPixels();
    ASSERT_EQ(pixels.size(), 320u * 480 * 4);
    const std::size_t middleOfAQuad = (100 * 320 + 8) * 4;
    EXPECT_EQ(pixels[middleOfAQuad], 200);
    EXPECT_EQ(pixels[middleOfAQuad + 1], 255);
}

}  // namespace
