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

// One ripple's effect this frame, everything that does not depend on the vertex.
struct RippleStep {
    int type = RIPPLE_TYPE_DAMPED;
    float radius = 0;  // how far the front has come, points
    float radiusSquared = 0;
    float phaseScale = 0;    // turns of the ring wave per point behind the front
    float dampingScale = 0;  // distance behind the front within which the damped wave is full
    float fade = 0;          // strength left as the ripple ages
    float pulse = 0;         // the pulse wave, the same over the whole disc
    Point centre;
    Point centreCoordinate;
    float maxS = 1;
    float maxT = 1;
};

// Bends the texture coordinates s[i], t[i] of one row of vertices at (x[i], centre.y + dy).
[[maybe_unused]] void bendRow(const RippleStep& step, float dy, const float* x, float* s, float* t,
                              int count) {
    for (int i = 0; i < count; ++i) {
        const float dx = x[i] - step.centre.x;
        const float distanceSquared = dx * dx + dy * dy;
        if (!(distanceSquared <= step.radiusSquared)) {
            continue;
        }
        const float distance = std::sqrt(distanceSquared);
        const float ahead = step.radius - distance;
        float wave = step.pulse;
        if (step.type != RIPPLE_TYPE_PULSE) {
            wave = static_cast<float>(std::sin(kTwoPi * (ahead * step.phaseScale)));
            if (step.type != RIPPLE_TYPE_RING) {
                const float damping = std::min(step.dampingScale / ahead, 1.0f);
                wave *= damping * damping;
            }
        }
        const float sx = s[i] - step.centreCoordinate.x;
        const float sy = t[i] - step.centreCoordinate.y;
        const float spread = std::sqrt(sx * sx + sy * sy);
        if (spread == 0) {
            continue;  // a vertex exactly at the centre has no direction to move in
        }
        const float factor = wave * (1 - distance / step.radius) * step.fade / spread;
        s[i] = std::clamp(s[i] + sx * factor, 0.0f, step.maxS);
        t[i] = std::clamp(t[i] + sy * factor, 0.0f, step.maxT);
    }
}

#if REEF_RIPPLE_SSE2

// sin(2πr) for |r| <= 1/4 in double precision: r times a polynomial in r², the Chebyshev fit of
// sin(2πr)/r over that range, whose error (about 1e-18) lies far below a double's rounding.
__m128d sineOfQuarterTurn(__m128d r) {
    static constexpr double kCoefficients[] = {
        0x1.9d462020fcc78p-4,  -0x1.6f7acdb8f6580p-1, 0x1.e8f3675ee37ddp+1,
        -0x1.e3074dfaf87afp+3, 0x1.5078348551854p+5,  -0x1.32d2cce627c86p+6,
        0x1.466bc6775aa7dp+6,  -0x1.4abbce625be52p+5, 0x1.921fb54442d18p+2,
    };
    const __m128d r2 = _mm_mul_pd(r, r);
    __m128d sum = _mm_set1_pd(kCoefficients[0]);
    for (std::size_t k = 1; k < std::size(kCoefficients); ++k) {
        sum = _mm_add_pd(_mm_mul_pd(sum, r2), _mm_set1_pd(kCoefficients[k]));
    }
    return _mm_mul_pd(sum, r);
}

// sin(2πt) of four turn counts, taken to single precision. The reduction to a quarter turn is exact
// in single precision (for |t| < 2^22, far beyond the few turns a ripple reaches) and the sine itself
// is worked out in double precision. Over every float t from 0 to 6 the result equals
// static_cast<float>(std::sin(2π t)) except at the half turns, where std::sin gives about 1e-16 and
// this gives the exact 0.
__m128 sineOfTurns(__m128 turns) {
    const __m128 signBit = _mm_set1_ps(-0.0f);
    const __m128 roundingBias = _mm_set1_ps(0x1.8p23f);  // adding and taking it away rounds to whole
    const __m128 whole = _mm_sub_ps(_mm_add_ps(turns, roundingBias), roundingBias);
    const __m128 r = _mm_sub_ps(turns, whole);  // in [-1/2, 1/2]
    // Past a quarter turn, sin(2πr) = sin(2π(±1/2 − r)), which is back within a quarter turn.
    const __m128 beyondQuarter = _mm_cmpgt_ps(_mm_andnot_ps(signBit, r), _mm_set1_ps(0.25f));
    const __m128 mirrored = _mm_sub_ps(_mm_or_ps(_mm_and_ps(signBit, r), _mm_set1_ps(0.5f)), r);
    const __m128 q = _mm_or_ps(_mm_and_ps(beyondQuarter, mirrored), _mm_andnot_ps(beyondQuarter, r));
    const __m128d low = sineOfQuarterTurn(_mm_cvtps_pd(q));
    const __m128d high = sineOfQuarterTurn(_mm_cvtps_pd(_mm_movehl_ps(q, q)));
    return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
}

// bendRow four vertices at a time, `count` a multiple of four. The plain loop spends most of its time
// in libm's sine and in its square roots and divisions, which here go four at a time (the double
// sine two at a time); a group of four with no vertex in the circle costs only the distance test.
// It is the same arithmetic, operation for operation, so the coordinates come out as the plain
// loop's: min, max and the comparisons take their operands in the order that makes ties and NaN go
// the way std::min, std::clamp and the plain loop's ifs take them, vertices outside the circle (or
// at its centre coordinate) keep their coordinate through a mask, and only the sine's own rounding
// can differ (see sineOfTurns).
void bendRowSse2(const RippleStep& step, float dy, const float* x, float* s, float* t, int count) {
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 centreX = _mm_set1_ps(step.centre.x);
    const __m128 dySquared = _mm_set1_ps(dy * dy);
    const __m128 radius = _mm_set1_ps(step.radius);
    const __m128 radiusSquared = _mm_set1_ps(step.radiusSquared);
    const __m128 phaseScale = _mm_set1_ps(step.phaseScale);
    const __m128 dampingScale = _mm_set1_ps(step.dampingScale);
    const __m128 fade = _mm_set1_ps(step.fade);
    const __m128 centreS = _mm_set1_ps(step.centreCoordinate.x);
    const __m128 centreT = _mm_set1_ps(step.centreCoordinate.y);
    const __m128 maxS = _mm_set1_ps(step.maxS);
    const __m128 maxT = _mm_set1_ps(step.maxT);

    for (int i = 0; i < count; i += 4) {
        const __m128 dx = _mm_sub_ps(_mm_loadu_ps(x + i), centreX);
        const __m128 distanceSquared = _mm_add_ps(_mm_mul_ps(dx, dx), dySquared);
        __m128 moves = _mm_cmple_ps(distanceSquared, radiusSquared);
        if (_mm_movemask_ps(moves) == 0) {
            continue;
        }
        const __m128 distance = _mm_sqrt_ps(distanceSquared);
        const __m128 ahead = _mm_sub_ps(radius, distance);
        __m128 wave = _mm_set1_ps(step.pulse);
        if (step.type != RIPPLE_TYPE_PULSE) {
            wave = sineOfTurns(_mm_mul_ps(ahead, phaseScale));
            if (step.type != RIPPLE_TYPE_RING) {
                const __m128 damping = _mm_min_ps(one, _mm_div_ps(dampingScale, ahead));
                wave = _mm_mul_ps(wave, _mm_mul_ps(damping, damping));
            }
        }
        const __m128 oldS = _mm_loadu_ps(s + i);
        const __m128 oldT = _mm_loadu_ps(t + i);
        const __m128 sx = _mm_sub_ps(oldS, centreS);
        const __m128 sy = _mm_sub_ps(oldT, centreT);
        const __m128 spread = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(sx, sx), _mm_mul_ps(sy, sy)));
        moves = _mm_and_ps(moves, _mm_cmpneq_ps(spread, zero));
        const __m128 falloff = _mm_sub_ps(one, _mm_div_ps(distance, radius));
        const __m128 factor = _mm_div_ps(_mm_mul_ps(_mm_mul_ps(wave, falloff), fade), spread);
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

    // Each strip of 122 vertices is drawn as the 120 triangles of a triangle strip.
    drawVertices_.assign(kVertexCount, engine::Vertex());
    drawIndices_.clear();
    drawIndices_.reserve(kQuadsDown * (kVerticesPerStrip - 2) * 3);
    for (int strip = 0; strip < kQuadsDown; ++strip) {
        const int first = strip * kVerticesPerStrip;
        for (int i = 0; i + 2 < kVerticesPerStrip; ++i) {
            drawIndices_.push_back(first + i);
            drawIndices_.push_back(first + i + 1);
            drawIndices_.push_back(first + i + 2);
        }
    }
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
        return;  // a ripple reaches no vertex before its first step
    }
    RippleStep step;
    step.type = ripple.rippleType;
    step.radius = ripple.currentRadius;
    step.radiusSquared = ripple.currentRadius * ripple.currentRadius;
    step.phaseScale = ripple.lifespan / (ripple.radius * ripple.rippleCycle);
    step.dampingScale = ripple.radius * ripple.rippleCycle / ripple.lifespan;
    step.fade = (1 - ripple.runtime / ripple.lifespan) * 0.1f * ripple.strength;
    step.pulse = static_cast<float>(std::sin(kTwoPi * ripple.runtime / ripple.rippleCycle));
    step.centre = ripple.center;
    step.centreCoordinate = ripple.centerCoordinate;
    step.maxS = maxS_;
    step.maxT = maxT_;

    for (int row = 0; row < kInnerRows; ++row) {
        const float dy = rowY_[row] - step.centre.y;
        if (dy * dy > step.radiusSquared) {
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
    for (int index = 0; index < kVertexCount; ++index) {
        const Point position = nodeToTarget.apply(vertices_[index]);
        drawVertices_[index] = {position.x, position.y, coordinates[index].x, coordinates[index].y, tint};
    }
    renderer.drawTriangles(rippleTexture_->getHandle(), drawVertices_, drawIndices_, getBlendMode());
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
