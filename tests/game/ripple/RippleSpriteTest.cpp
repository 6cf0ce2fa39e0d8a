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
#include "support/PixelCompare.h"

namespace {

// The ripple written out as its formula reads, vertex by vertex over the whole grid, each expression in
// the order it is written, the trigonometry and the 2π factor in double precision and everything else
// in single precision: the yardstick for the sprite's own, faster loops.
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
        ripple.centreCoordinate = engine::Point(centre.x / size_.width * maxS / scale,
                                                maxT - centre.y / size_.height * maxT / scale);
        ripple.strength = strength;
        ripples_.push_back(ripple);
    }

    void update(float dt) {
        if (ripples_.empty()) {
            return;
        }
        coordinates_ = base_;
        for (auto ripple = ripples_.rbegin(); ripple != ripples_.rend(); ++ripple) {
            const Ripple& r = *ripple;
            for (std::size_t i = 0; i < positions_.size(); ++i) {
                if (edges_[i]) {
                    continue;
                }
                const float dx = positions_[i].x - r.centre.x;
                const float dy = positions_[i].y - r.centre.y;
                const float distance = std::sqrt(dx * dx + dy * dy);
                if (!(distance <= r.currentRadius)) {
                    continue;
                }
                engine::Point& p = coordinates_[i];
                float d;
                if (r.type == RIPPLE_TYPE_PULSE) {
                    d = static_cast<float>(std::sin(2.0 * M_PI * r.runtime / r.cycle));
                } else {
                    d = static_cast<float>(std::sin(2.0 * M_PI * (r.currentRadius - distance) * r.lifespan /
                                                    (r.radius * r.cycle)));
                    if (r.type != RIPPLE_TYPE_RING) {
                        const float m =
                            std::min(r.radius * r.cycle / r.lifespan / (r.currentRadius - distance), 1.0f);
                        d = m * m * d;
                    }
                }
                const float sx = p.x - r.centreCoordinate.x;
                const float sy = p.y - r.centreCoordinate.y;
                const float toCentreCoordinate = std::sqrt(sx * sx + sy * sy);
                // The formula divides by this distance and by the current radius: at the centre
                // coordinate itself, and on a ripple's first frame, the vertex stays where it is.
                if (toCentreCoordinate == 0 || r.currentRadius == 0) {
                    continue;
                }
                const float factor = d * (1 - distance / r.currentRadius) * (1 - r.runtime / r.lifespan) *
                                     0.1f * r.strength / toCentreCoordinate;
                p.x = std::clamp(p.x + sx * factor, 0.0f, maxS);
                p.y = std::clamp(p.y + sy * factor, 0.0f, maxT);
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
    static constexpr float maxS = 1;
    static constexpr float maxT = 1;
    static constexpr float scale = 1;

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
    int pinned = 0;     // inner coordinates held at the texture's bounds
    int compared = 0;   // coordinates a ripple moved
    int different = 0;  // of those, the ones not bit for bit the plain arithmetic's
    float largestDifference = 0;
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
            const engine::Point& expected = plain.coordinates()[i];
            if (expected != base[i]) {
                ++compared;
                different += bent[i] != expected;
            }
            largestDifference = std::max(
                {largestDifference, std::abs(bent[i].x - expected.x), std::abs(bent[i].y - expected.y)});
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
    // A sine worked out apart from libm may round its last single-precision place the other way, and
    // that rarely; any other departure from the written order of the arithmetic shows everywhere.
    EXPECT_LE(different, compared / 10000) << "of " << compared;
    EXPECT_LE(largestDifference, 1e-6f);
    RecordProperty("moved", compared);
    RecordProperty("different", different);
}

// Texture coordinates of a few grid vertices after one ripple of each kind, worked out apart from this
// code in double precision from the formula (radius 500, cycle 0.25 s, lifespan 1.4 s, a tenth of the
// strength): a wrong constant, wave or damping moves them by far more than the tolerance.
TEST_F(RippleSpriteTest, KnownRipplesBendKnownVerticesToKnownCoordinates) {
    struct Vertex {
        int index;  // strip × 122 + 2 × column + top
        float s;
        float t;
    };
    struct Case {
        const char* name;
        engine::Point centre;
        RIPPLE_TYPE type;
        float strength;
        int updates;
        std::vector<Vertex> vertices;
    };
    const Case cases[] = {
        {"damped, half a second in",
         {160, 240},
         RIPPLE_TYPE_DAMPED,
         1,
         30,
         {{2510, 0.5740636f, 0.5f},
          {3131, 0.6496127f, 0.3653486f},
          {1758, 0.4159508f, 0.6512886f},
          {4877, 0.9833333f, 0.0f},     // a border vertex
          {630, 0.1666667f, 0.875f}}},  // beyond the front
        {"ring, half a second in",
         {160, 240},
         RIPPLE_TYPE_RING,
         1,
         30,
         {{2510, 0.5605424f, 0.5f}, {3131, 0.6496127f, 0.3653486f}, {1758, 0.4159411f, 0.6513060f}}},
        {"pulse of strength 3",
         {100, 100},
         RIPPLE_TYPE_PULSE,
         3,
         20,
         {{1758, 0.4567639f, 0.5954677f}, {630, 0.0812059f, 0.9238347f}, {2510, 0.5833333f, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite_ = pgeRippleSprite::create(texture_);
        ASSERT_TRUE(sprite_);
        sprite_->addRipple(c.centre, c.type, c.strength);
        for (int i = 0; i < c.updates; ++i) {
            sprite_->update(1.0f / 60);
        }
        for (const Vertex& v : c.vertices) {
            const engine::Point bent = sprite_->getRippleCoordinates().at(v.index);
            EXPECT_NEAR(bent.x, v.s, 1e-5f) << "vertex " << v.index;
            EXPECT_NEAR(bent.y, v.t, 1e-5f) << "vertex " << v.index;
        }
    }
}

TEST_F(RippleSpriteTest, InsideTestUsesThePictureRectangle) {
    EXPECT_TRUE(sprite_->isPointInsideSprite(engine::Point(0, 0)));
    EXPECT_TRUE(sprite_->isPointInsideSprite(engine::Point(320, 480)));
    EXPECT_FALSE(sprite_->isPointInsideSprite(engine::Point(-1, 10)));
    EXPECT_FALSE(sprite_->isPointInsideSprite(engine::Point(10, 481)));
}

TEST_F(RippleSpriteTest, DrawsRipplesAsItsTriangleStripsShowThem) {
    // The menu's case: a 640 x 960 picture on a 640 x 960 frame, one texel a pixel, the picture a
    // checker of 8-texel squares over gradients so that a texel off shows.
    auto renderer = engine::Renderer::createOffscreen(640, 960);
    ASSERT_TRUE(renderer);
    director_->setRenderer(renderer.get());
    director_->setFrameSize(640, 960);
    director_->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 960; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool dark = (x / 8 + y / 8) % 2 == 0;
            rgba.insert(rgba.end(),
                        {static_cast<std::uint8_t>(x * 255 / 640), static_cast<std::uint8_t>(y * 255 / 960),
                         static_cast<std::uint8_t>(dark ? 40 : 210), 255});
        }
    }
    engine::RefPtr<engine::Texture2D> picture =
        engine::Texture2D::createWithImage(engine::Image(640, 960, rgba), "checker picture");
    engine::RefPtr<pgeRippleSprite> sprite = pgeRippleSprite::create(picture);
    ASSERT_TRUE(sprite);
    sprite->setAnchorPoint(engine::Point(0, 0));
    const engine::AffineTransform toFrame =
        director_->getRootTransform().concat(sprite->nodeToParentTransform());
    // This frame's vertices in frame pixels with the coordinates drawn.
    auto frameVertices = [&] {
        const auto& coordinates =
            sprite->getRippleCount() ? sprite->getRippleCoordinates() : sprite->getBaseCoordinates();
        std::vector<engine::Vertex> vertices;
        for (std::size_t i = 0; i < coordinates.size(); ++i) {
            const engine::Point at = toFrame.apply(sprite->getVertices()[i]);
            vertices.push_back({at.x, at.y, coordinates[i].x, coordinates[i].y, {255, 255, 255, 255}});
        }
        return vertices;
    };
    // What the sprite drew before it drew one grid: each strip the 120 triangles of a triangle strip,
    // through SDL's triangle filler.
    auto drawStrips = [&] {
        std::vector<int> indices;
        for (int strip = 0; strip < pgeRippleSprite::kQuadsDown; ++strip) {
            for (int i = 0; i + 2 < pgeRippleSprite::kVerticesPerStrip; ++i) {
                const int first = strip * pgeRippleSprite::kVerticesPerStrip + i;
                indices.insert(indices.end(), {first, first + 1, first + 2});
            }
        }
        renderer->clear({0, 0, 0, 255});
        renderer->drawTriangles(picture->getHandle(), frameVertices(), indices, engine::BlendMode::Normal);
        return renderer->readPixels();
    };
    // The same triangles worked out pixel by pixel: the strips' bottom rows and the last strip's top row
    // are the corners of one grid.
    auto exactFrame = [&] {
        const std::vector<engine::Vertex> vertices = frameVertices();
        std::vector<engine::Vertex> corners;
        for (int y = 0; y <= pgeRippleSprite::kQuadsDown; ++y) {
            for (int x = 0; x <= pgeRippleSprite::kQuadsAcross; ++x) {
                const int strip = std::min(y, pgeRippleSprite::kQuadsDown - 1);
                corners.push_back(
                    vertices[strip * pgeRippleSprite::kVerticesPerStrip + 2 * x + (y == strip ? 0 : 1)]);
            }
        }
        return exactGridFrame(corners, pgeRippleSprite::kQuadsAcross, pgeRippleSprite::kQuadsDown, rgba, 640,
                              960, 640, 960, {0, 0, 0, 255});
    };
    auto drawSprite = [&] {
        renderer->clear({0, 0, 0, 255});
        sprite->visit(*renderer, director_->getRootTransform());
        return renderer->readPixels();
    };
    // Unbent, the triangle filler's pairs of triangles become rectangle copies, each rounded on its
    // own; the sprite's one copy shows the picture texel for pixel.
    EXPECT_EQ(drawSprite(), rgba);
    EXPECT_EQ(pixelsBeyondOnePixel(drawSprite(), drawStrips(), 640, 960, 6), 0u);

    sprite->addRipple(engine::Point(160, 240), RIPPLE_TYPE_DAMPED, 1);
    sprite->addRipple(engine::Point(40, 400), RIPPLE_TYPE_RING, 3);
    for (int frame = 1; frame <= 60; ++frame) {
        if (frame == 20) {
            sprite->addRipple(engine::Point(300, 30), RIPPLE_TYPE_PULSE, 3);
        }
        sprite->update(1.0f / 60);
        if (frame % 15 == 0) {
            const std::vector<std::uint8_t> drawn = drawSprite();
            // Single-precision rounding may tip a coordinate right on a texel edge the other way; where the
            // ripple folds the picture, that can show as a texel two pixels away, in a pixel or two.
            EXPECT_LE(pixelsBeyondOnePixel(drawn, exactFrame(), 640, 960, 0), 5u) << "frame " << frame;
            // Where strong ripples stretch the picture, the filler itself strays from its triangles
            // by more than a pixel (in up to 1.6 % of the pixels at the strongest here).
            EXPECT_LE(pixelsBeyondOnePixel(drawn, drawStrips(), 640, 960, 6), 640u * 960 / 40)
                << "frame " << frame;
        }
    }
    sprite.reset();
    picture.reset();
    engine::AutoreleasePool::shared().drain();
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
