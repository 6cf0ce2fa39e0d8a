#include "Common/pgeRippleSprite.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>

// x86-64 always has SSE2; other targets (ARM phones among them) take the plain loop.
#if defined(__SSE2__) && !defined(REEF_RIPPLE_PORTABLE)
#define REEF_RIPPLE_SSE2 1
#include <emmintrin.h>
#else
#define REEF_RIPPLE_SSE2 0
#endif
// The game's build adds the AVX2 loop on x86-64 (see the game's CMakeLists.txt).
#if !REEF_RIPPLE_SSE2 || !defined(REEF_RIPPLE_AVX2)
#undef REEF_RIPPLE_AVX2
#define REEF_RIPPLE_AVX2 0
#endif

#include "Common/pgeRippleSpriteRows.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

using engine::Point;

namespace {

// Rows farther than this from a ripple's centre hold no vertex it reaches. The margin keeps rows whose
// vertices round onto the front itself.
float reachSquared(const RippleStep& step) {
    return step.currentRadius * step.currentRadius * 1.0001f;
}

// Bends the texture coordinates s[i], t[i] of one row of vertices at (x[i], centre.y + dy).
[[maybe_unused]] void bendRow(const RippleStep& step, float dy, const float* x, float* s, float* t,
                              int count) {
    for (int i = 0; i < count; ++i) {
        const float dx = x[i] - step.centre.x;
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (!(distance <= step.currentRadius)) {
            continue;
        }
        const float ahead = step.currentRadius - distance;
        float wave = step.pulse;
        if (step.ring) {
            wave = static_cast<float>(std::sin(kRippleTwoPi * ahead * step.lifespan / step.ringDivisor));
            if (step.damped) {
                const float damping = std::min(step.dampingScale / ahead, 1.0f);
                wave = damping * damping * wave;
            }
        }
        const float sx = s[i] - step.centreCoordinate.x;
        const float sy = t[i] - step.centreCoordinate.y;
        const float spread = std::sqrt(sx * sx + sy * sy);
        if (spread == 0) {
            continue;  // a vertex exactly at the centre has no direction to move in
        }
        const float factor =
            wave * (1 - distance / step.currentRadius) * step.age * 0.1f * step.strength / spread;
        s[i] = std::clamp(s[i] + sx * factor, 0.0f, step.maxS);
        t[i] = std::clamp(t[i] + sy * factor, 0.0f, step.maxT);
    }
}

#if REEF_RIPPLE_SSE2

// Four floats wide, two doubles.
struct Sse2Lanes {
    using Floats = __m128;
    using Doubles = __m128d;
    using Quarters = __m128i;  // two 32-bit whole numbers, one for each double
    static constexpr int kWidth = 4;

    static Floats floats(float value) { return _mm_set1_ps(value); }
    static Doubles doubles(double value) { return _mm_set1_pd(value); }
    static Floats load(const float* from) { return _mm_loadu_ps(from); }
    static void store(float* to, Floats value) { _mm_storeu_ps(to, value); }
    static Floats sqrt(Floats value) { return _mm_sqrt_ps(value); }
    static Floats min(Floats a, Floats b) { return _mm_min_ps(a, b); }
    static Floats max(Floats a, Floats b) { return _mm_max_ps(a, b); }
    static Floats lessOrEqual(Floats a, Floats b) { return _mm_cmple_ps(a, b); }
    static Floats notEqual(Floats a, Floats b) { return _mm_cmpneq_ps(a, b); }
    static bool none(Floats mask) { return _mm_movemask_ps(mask) == 0; }
    static Floats both(Floats a, Floats b) { return _mm_and_ps(a, b); }
    static Floats pick(Floats mask, Floats a, Floats b) {
        return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
    }
    static Doubles pick(Doubles mask, Doubles a, Doubles b) {
        return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
    }
    static Doubles lowHalf(Floats value) { return _mm_cvtps_pd(value); }
    static Doubles highHalf(Floats value) { return _mm_cvtps_pd(_mm_movehl_ps(value, value)); }
    static Floats fromHalves(Doubles low, Doubles high) {
        return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
    }
    static Quarters nearest(Doubles value) { return _mm_cvtpd_epi32(value); }
    static Doubles toDoubles(Quarters value) { return _mm_cvtepi32_pd(value); }
    // Where `bit` is set in a lane's whole number, that lane's double all ones.
    static Doubles quarterBit(Quarters value, int bit) {
        const __m128i lanes = _mm_shuffle_epi32(value, _MM_SHUFFLE(1, 1, 0, 0));
        const __m128i wanted = _mm_set1_epi32(bit);
        return _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(lanes, wanted), wanted));
    }
    static Doubles negateWhere(Doubles mask, Doubles value) {
        return _mm_xor_pd(value, _mm_and_pd(mask, _mm_set1_pd(-0.0)));
    }
};

#endif

}  // namespace

pgeRippleSprite* pgeRippleSprite::create(engine::Texture2D* texture) {
    auto* sprite = new pgeRippleSprite();
    if (!sprite->initWithFile(texture)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool pgeRippleSprite::initWithFile(engine::Texture2D* texture) {
    if (!texture || !initWithTexture(texture, engine::Rect(engine::Point(), texture->getContentSize()))) {
        return false;
    }
    rippleTexture_ = texture;
    scale_ = 1;
    // Our textures are never padded to a power of two, so the picture spans the whole texture.
    maxS_ = 1;
    maxT_ = 1;
    tesselate();
    return true;
}

void pgeRippleSprite::tesselate() {
    vertices_.assign(kVertexCount, Point());
    textureCoordinates_.assign(kVertexCount, Point());
    rippleCoordinates_.assign(kVertexCount, Point());
    edgeVertices_.assign(kVertexCount, 0);
    const engine::Size size = rippleTexture_->getContentSize();

    for (int strip = 0; strip < kQuadsDown; ++strip) {
        for (int x = 0; x <= kQuadsAcross; ++x) {
            for (int j = 0; j < 2; ++j) {
                const int index = strip * kVerticesPerStrip + 2 * x + j;
                const float u = static_cast<float>(x) / kQuadsAcross;
                const float v = static_cast<float>(strip + j) / kQuadsDown;
                vertices_[index] = Point(u * size.width / scale_, v * size.height / scale_);
                textureCoordinates_[index] = Point(u * maxS_, maxT_ - v * maxT_);
                edgeVertices_[index] = x == 0 || x == kQuadsAcross || (j == 0 && strip == 0) ||
                                       (j == 1 && strip == kQuadsDown - 1);
            }
        }
    }
    rippleCoordinates_ = textureCoordinates_;

    // Along a column x and s stay the same, along a row y and t do: the inner vertex of column c in
    // row r is the top of strip r, at index r * kVerticesPerStrip + 2 * (c + 1) + 1.
    columnX_.assign(kRowStride, std::numeric_limits<float>::infinity());
    baseS_.assign(kRowStride, 0);
    for (int column = 0; column < kInnerColumns; ++column) {
        columnX_[column] = vertices_[2 * (column + 1) + 1].x;
        baseS_[column] = textureCoordinates_[2 * (column + 1) + 1].x;
    }
    rowY_.assign(kInnerRows, 0);
    baseT_.assign(kInnerRows, 0);
    for (int row = 0; row < kInnerRows; ++row) {
        rowY_[row] = vertices_[row * kVerticesPerStrip + 3].y;
        baseT_[row] = textureCoordinates_[row * kVerticesPerStrip + 3].y;
    }
    bentS_.assign(kInnerRows * kRowStride, 0);
    bentT_.assign(kInnerRows * kRowStride, 0);

    // The strips drawn as one grid: a strip's triangles (x, y) (x, y + 1) (x + 1, y) and (x, y + 1)
    // (x + 1, y) (x + 1, y + 1) are the grid's cell (x, y). Corner (x, y) is the bottom vertex of strip y
    // at column x, and the top row is the top of the last strip.
    gridSource_.clear();
    for (int y = 0; y <= kQuadsDown; ++y) {
        const int strip = std::min(y, kQuadsDown - 1);
        const int j = y == kQuadsDown ? 1 : 0;
        for (int x = 0; x <= kQuadsAcross; ++x) {
            gridSource_.push_back(strip * kVerticesPerStrip + 2 * x + j);
        }
    }
    gridCorners_.assign(gridSource_.size(), engine::Vertex());
}

void pgeRippleSprite::addRipple(const Point& point, RIPPLE_TYPE type, float strength) {
    _rippleData ripple;
    ripple.rippleType = type;
    ripple.center = point;
    const engine::Size size = rippleTexture_->getContentSize();
    ripple.centerCoordinate =
        Point(point.x / size.width * maxS_ / scale_, maxT_ - point.y / size.height * maxT_ / scale_);
    ripple.strength = strength;
    ripples_.push_back(ripple);
}

// A burst of touches keeps many ripples alive over the menu, so this runs over each shared row of
// the grid once, in rows of plain floats, and skips the rows a ripple's circle does not reach.
void pgeRippleSprite::update(float dt) {
    if (ripples_.empty()) {
        return;
    }
    for (int row = 0; row < kInnerRows; ++row) {
        std::copy(baseS_.begin(), baseS_.end(), bentS_.begin() + row * kRowStride);
        std::fill_n(bentT_.begin() + row * kRowStride, kRowStride, baseT_[row]);
    }
    for (auto ripple = ripples_.rbegin(); ripple != ripples_.rend(); ++ripple) {
        applyRipple(*ripple);
    }
    // Inner row r (row r + 1 of the grid) is the top of strip r and the bottom of strip r + 1.
    for (int row = 0; row < kInnerRows; ++row) {
        Point* top = &rippleCoordinates_[row * kVerticesPerStrip + 3];
        Point* bottom = &rippleCoordinates_[(row + 1) * kVerticesPerStrip + 2];
        for (int column = 0; column < kInnerColumns; ++column) {
            const Point coordinate(bentS_[row * kRowStride + column], bentT_[row * kRowStride + column]);
            top[2 * column] = coordinate;
            bottom[2 * column] = coordinate;
        }
    }
    for (auto ripple = ripples_.begin(); ripple != ripples_.end();) {
        ripple->currentRadius = ripple->runtime * ripple->radius / ripple->lifespan;
        ripple->runtime += dt;
        if (ripple->runtime >= ripple->lifespan) {
            ripple = ripples_.erase(ripple);
        } else {
            ++ripple;
        }
    }
}

void pgeRippleSprite::applyRipple(const _rippleData& ripple) {
    if (ripple.currentRadius <= 0) {
        return;  // before its first step a ripple reaches no vertex (and would divide 0 by 0)
    }
    RippleStep step;
    step.ring = ripple.rippleType != RIPPLE_TYPE_PULSE;
    step.damped = step.ring && ripple.rippleType != RIPPLE_TYPE_RING;
    step.currentRadius = ripple.currentRadius;
    step.lifespan = ripple.lifespan;
    step.ringDivisor = ripple.radius * ripple.rippleCycle;
    step.dampingScale = ripple.radius * ripple.rippleCycle / ripple.lifespan;
    step.age = 1 - ripple.runtime / ripple.lifespan;
    step.strength = ripple.strength;
    step.pulse = static_cast<float>(std::sin(kRippleTwoPi * ripple.runtime / ripple.rippleCycle));
    step.centre = ripple.center;
    step.centreCoordinate = ripple.centerCoordinate;
    step.maxS = maxS_;
    step.maxT = maxT_;

    const float reach = reachSquared(step);
#if REEF_RIPPLE_AVX2
    static const bool eightWide = __builtin_cpu_supports("avx2");
#endif
    for (int row = 0; row < kInnerRows; ++row) {
        const float dy = rowY_[row] - step.centre.y;
        if (dy * dy > reach) {
            continue;  // the whole row lies outside the ripple's circle
        }
        float* s = &bentS_[row * kRowStride];
        float* t = &bentT_[row * kRowStride];
#if REEF_RIPPLE_AVX2
        if (eightWide) {
            bendRippleRowAvx2(step, dy, columnX_.data(), s, t, kRowStride);
            continue;
        }
#endif
#if REEF_RIPPLE_SSE2
        bendRippleRow<Sse2Lanes>(step, dy, columnX_.data(), s, t, kRowStride);
#else
        bendRow(step, dy, columnX_.data(), s, t, kInnerColumns);
#endif
    }
}

void pgeRippleSprite::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToTarget) {
    if (!isVisible() || !rippleTexture_ || !rippleTexture_->getHandle()) {
        return;
    }
    const auto& coordinates = ripples_.empty() ? textureCoordinates_ : rippleCoordinates_;
    const engine::Color3B color = getDisplayedColor();
    const engine::Color4B tint{color.r, color.g, color.b, getDisplayedOpacity()};
    for (std::size_t corner = 0; corner < gridSource_.size(); ++corner) {
        const int index = gridSource_[corner];
        const Point position = nodeToTarget.apply(vertices_[index]);
        gridCorners_[corner] = {position.x, position.y, coordinates[index].x, coordinates[index].y, tint};
    }
    renderer.drawGrid(rippleTexture_->getHandle(), gridCorners_.data(), kQuadsAcross, kQuadsDown,
                      getBlendMode());
}

void pgeRippleSprite::onEnterTransitionDidFinish() {
    Sprite::onEnterTransitionDidFinish();
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

void pgeRippleSprite::onExit() {
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    Sprite::onExit();
}

bool pgeRippleSprite::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!isTouchInsideSprite(touch)) {
        return false;
    }
    ccTouchMoved(touch, event);
    return true;
}

void pgeRippleSprite::ccTouchMoved(engine::Touch* touch, engine::Event*) {
    addRipple(convertTouchToNodeSpace(touch), RIPPLE_TYPE_DAMPED, 1);
}

void pgeRippleSprite::ccTouchEnded(engine::Touch*, engine::Event*) {}

void pgeRippleSprite::ccTouchCancelled(engine::Touch*, engine::Event*) {}

bool pgeRippleSprite::isTouchInsideSprite(const engine::Touch* touch) const {
    return isPointInsideSprite(convertTouchToNodeSpace(touch));
}

bool pgeRippleSprite::isPointInsideSprite(const Point& point) const {
    const engine::Size size = rippleTexture_->getContentSize();
    return point.x >= 0 && point.x <= size.width / scale_ && point.y >= 0 && point.y <= size.height / scale_;
}
