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

#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

using engine::Point;

namespace {

constexpr double kTwoPi = 2.0 * M_PI;

// One ripple's effect this frame: everything that does not depend on the vertex. Each value is worked
// out as the ripple's formula gives it, in its order, so that every vertex comes out the same whichever
// loop bends it.
struct RippleStep {
    int type = RIPPLE_TYPE_DAMPED;
    float currentRadius = 0;  // how far the front has come, points
    float lifespan = 0;
    float ringDivisor = 0;   // radius × cycle
    float dampingScale = 0;  // radius × cycle ÷ lifespan
    float age = 0;           // 1 − runtime ÷ lifespan
    float strength = 0;
    float pulse = 0;  // the pulse wave, the same over the whole disc
    Point centre;
    Point centreCoordinate;
    float maxS = 1;
    float maxT = 1;
};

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
        if (step.type != RIPPLE_TYPE_PULSE) {
            wave = static_cast<float>(std::sin(kTwoPi * ahead * step.lifespan / step.ringDivisor));
            if (step.type != RIPPLE_TYPE_RING) {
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

// sin(x) of two angles in radians (|x| < 2^20), in double precision to within a unit or two in the last
// place, so that taken to single precision it is std::sin's. The angle is brought within π/4 of a
// multiple k of π/2 (π/2 in three parts, the first two short enough that k times them is exact), and
// the Taylor series of sin or cos, whose next terms lie below a double's rounding there, does the rest.
__m128d sine(__m128d x) {
    static constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
    static constexpr double kHalfPi[] = {0x1.921fb54400000p+0, 0x1.0b4611a600000p-34, 0x1.3198a2e037073p-69};
    static constexpr double kSine[] = {0x1.952c77030ad4ap-49,  -0x1.ae7f3e733b81fp-41, 0x1.6124613a86d09p-33,
                                       -0x1.ae64567f544e4p-26, 0x1.71de3a556c734p-19,  -0x1.a01a01a01a01ap-13,
                                       0x1.1111111111111p-7,   -0x1.5555555555555p-3};
    static constexpr double kCosine[] = {
        -0x1.6827863b97d97p-53, 0x1.ae7f3e733b81fp-45,  -0x1.93974a8c07c9dp-37,
        0x1.1eed8eff8d898p-29,  -0x1.27e4fb7789f5cp-22, 0x1.a01a01a01a01ap-16,
        -0x1.6c16c16c16c17p-10, 0x1.5555555555555p-5,   -0x1.0000000000000p-1};
    const __m128i quarter = _mm_cvtpd_epi32(_mm_mul_pd(x, _mm_set1_pd(kTwoOverPi)));  // nearest
    const __m128d k = _mm_cvtepi32_pd(quarter);
    __m128d r = _mm_sub_pd(x, _mm_mul_pd(k, _mm_set1_pd(kHalfPi[0])));
    r = _mm_sub_pd(r, _mm_mul_pd(k, _mm_set1_pd(kHalfPi[1])));
    r = _mm_sub_pd(r, _mm_mul_pd(k, _mm_set1_pd(kHalfPi[2])));
    const __m128d r2 = _mm_mul_pd(r, r);
    __m128d sinePart = _mm_set1_pd(kSine[0]);
    for (std::size_t i = 1; i < std::size(kSine); ++i) {
        sinePart = _mm_add_pd(_mm_mul_pd(sinePart, r2), _mm_set1_pd(kSine[i]));
    }
    const __m128d sinR = _mm_add_pd(r, _mm_mul_pd(_mm_mul_pd(sinePart, r2), r));
    __m128d cosinePart = _mm_set1_pd(kCosine[0]);
    for (std::size_t i = 1; i < std::size(kCosine); ++i) {
        cosinePart = _mm_add_pd(_mm_mul_pd(cosinePart, r2), _mm_set1_pd(kCosine[i]));
    }
    const __m128d cosR = _mm_add_pd(_mm_set1_pd(1.0), _mm_mul_pd(cosinePart, r2));
    // k mod 4 picks sin r, cos r, −sin r or −cos r; each lane's k, widened to a 64-bit mask.
    const __m128i lanes = _mm_shuffle_epi32(quarter, _MM_SHUFFLE(1, 1, 0, 0));
    const __m128d odd =
        _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(lanes, _mm_set1_epi32(1)), _mm_set1_epi32(1)));
    const __m128d negative =
        _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(lanes, _mm_set1_epi32(2)), _mm_set1_epi32(2)));
    const __m128d value = _mm_or_pd(_mm_and_pd(odd, cosR), _mm_andnot_pd(odd, sinR));
    return _mm_xor_pd(value, _mm_and_pd(negative, _mm_set1_pd(-0.0)));
}

// The ring wave sin(2π × ahead × lifespan ÷ (radius × cycle)) of four vertices: the angle and its sine
// in double precision, the wave taken to single precision.
__m128 ringWave(const RippleStep& step, __m128 ahead) {
    const __m128d twoPi = _mm_set1_pd(kTwoPi);
    const __m128d lifespan = _mm_set1_pd(step.lifespan);
    const __m128d divisor = _mm_set1_pd(step.ringDivisor);
    const __m128d low = _mm_div_pd(_mm_mul_pd(_mm_mul_pd(twoPi, _mm_cvtps_pd(ahead)), lifespan), divisor);
    const __m128d high = _mm_div_pd(
        _mm_mul_pd(_mm_mul_pd(twoPi, _mm_cvtps_pd(_mm_movehl_ps(ahead, ahead))), lifespan), divisor);
    return _mm_movelh_ps(_mm_cvtpd_ps(sine(low)), _mm_cvtpd_ps(sine(high)));
}

// bendRow four vertices at a time, `count` a multiple of four. The plain loop spends most of its time
// in libm's sine and in its square roots and divisions, which here go four at a time (the double sine
// two at a time); a group of four with no vertex in the circle costs only the distance test. It is the
// same arithmetic, operation for operation and in the same order, so the coordinates come out as the
// plain loop's: min, max and the comparisons take their operands in the order that makes ties and NaN
// go the way std::min, std::clamp and the plain loop's ifs take them, vertices outside the circle (or at
// its centre coordinate) keep their coordinate through a mask, and only the sine's own last-place
// rounding can differ.
void bendRowSse2(const RippleStep& step, float dy, const float* x, float* s, float* t, int count) {
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 centreX = _mm_set1_ps(step.centre.x);
    const __m128 dySquared = _mm_set1_ps(dy * dy);
    const __m128 radius = _mm_set1_ps(step.currentRadius);
    const __m128 dampingScale = _mm_set1_ps(step.dampingScale);
    const __m128 age = _mm_set1_ps(step.age);
    const __m128 tenth = _mm_set1_ps(0.1f);
    const __m128 strength = _mm_set1_ps(step.strength);
    const __m128 centreS = _mm_set1_ps(step.centreCoordinate.x);
    const __m128 centreT = _mm_set1_ps(step.centreCoordinate.y);
    const __m128 maxS = _mm_set1_ps(step.maxS);
    const __m128 maxT = _mm_set1_ps(step.maxT);

    for (int i = 0; i < count; i += 4) {
        const __m128 dx = _mm_sub_ps(_mm_loadu_ps(x + i), centreX);
        const __m128 distance = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), dySquared));
        __m128 moves = _mm_cmple_ps(distance, radius);
        if (_mm_movemask_ps(moves) == 0) {
            continue;
        }
        const __m128 ahead = _mm_sub_ps(radius, distance);
        __m128 wave = _mm_set1_ps(step.pulse);
        if (step.type != RIPPLE_TYPE_PULSE) {
            wave = ringWave(step, ahead);
            if (step.type != RIPPLE_TYPE_RING) {
                const __m128 damping = _mm_min_ps(one, _mm_div_ps(dampingScale, ahead));
                wave = _mm_mul_ps(_mm_mul_ps(damping, damping), wave);
            }
        }
        const __m128 oldS = _mm_loadu_ps(s + i);
        const __m128 oldT = _mm_loadu_ps(t + i);
        const __m128 sx = _mm_sub_ps(oldS, centreS);
        const __m128 sy = _mm_sub_ps(oldT, centreT);
        const __m128 spread = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(sx, sx), _mm_mul_ps(sy, sy)));
        moves = _mm_and_ps(moves, _mm_cmpneq_ps(spread, zero));
        const __m128 falloff = _mm_sub_ps(one, _mm_div_ps(distance, radius));
        __m128 factor = _mm_mul_ps(_mm_mul_ps(wave, falloff), age);
        factor = _mm_div_ps(_mm_mul_ps(_mm_mul_ps(factor, tenth), strength), spread);
        const __m128 newS = _mm_min_ps(maxS, _mm_max_ps(zero, _mm_add_ps(oldS, _mm_mul_ps(sx, factor))));
        const __m128 newT = _mm_min_ps(maxT, _mm_max_ps(zero, _mm_add_ps(oldT, _mm_mul_ps(sy, factor))));
        _mm_storeu_ps(s + i, _mm_or_ps(_mm_and_ps(moves, newS), _mm_andnot_ps(moves, oldS)));
        _mm_storeu_ps(t + i, _mm_or_ps(_mm_and_ps(moves, newT), _mm_andnot_ps(moves, oldT)));
    }
}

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
    step.type = ripple.rippleType;
    step.currentRadius = ripple.currentRadius;
    step.lifespan = ripple.lifespan;
    step.ringDivisor = ripple.radius * ripple.rippleCycle;
    step.dampingScale = ripple.radius * ripple.rippleCycle / ripple.lifespan;
    step.age = 1 - ripple.runtime / ripple.lifespan;
    step.strength = ripple.strength;
    step.pulse = static_cast<float>(std::sin(kTwoPi * ripple.runtime / ripple.rippleCycle));
    step.centre = ripple.center;
    step.centreCoordinate = ripple.centerCoordinate;
    step.maxS = maxS_;
    step.maxT = maxT_;

    const float reach = reachSquared(step);
    for (int row = 0; row < kInnerRows; ++row) {
        const float dy = rowY_[row] - step.centre.y;
        if (dy * dy > reach) {
            continue;  // the whole row lies outside the ripple's circle
        }
        float* s = &bentS_[row * kRowStride];
        float* t = &bentT_[row * kRowStride];
#if REEF_RIPPLE_SSE2
        bendRowSse2(step, dy, columnX_.data(), s, t, kRowStride);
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
