#pragma once

// The ripple sprite's arithmetic over one row of its grid, written once for vectors of any width: the
// sprite's own source builds it four floats wide (SSE2), pgeRippleSpriteAvx2.cpp eight wide for the
// processors that have AVX2. Both take the same operations in the same order as the plain loop, so
// every coordinate comes out the same whichever runs.
//
// The loops have internal linkage: each source that includes them, whatever its instruction set,
// keeps its own copy, and none can stand in for another's at link time.

#include "engine/base/Geometry.h"

// One ripple's effect this frame: everything that does not depend on the vertex. Each value is worked
// out as the ripple's formula gives it, in its order, so that every vertex comes out the same whichever
// loop bends it. Filled in field by field by the sprite (the AVX2 source only reads it).
struct RippleStep {
    bool ring;            // the wave moves outward as a ring (any type but the pulse)
    bool damped;          // and fades toward its front (any type but the pulse and the plain ring)
    float currentRadius;  // how far the front has come, points
    float lifespan;
    float ringDivisor;   // radius × cycle
    float dampingScale;  // radius × cycle ÷ lifespan
    float age;           // 1 − runtime ÷ lifespan
    float strength;
    float pulse;  // the pulse wave, the same over the whole disc
    engine::Point centre;
    engine::Point centreCoordinate;
    float maxS;
    float maxT;
};

// The row loop eight floats wide, for processors with AVX2 (pgeRippleSpriteAvx2.cpp); `count` a
// multiple of 8.
void bendRippleRowAvx2(const RippleStep& step, float dy, const float* x, float* s, float* t, int count);

namespace {

constexpr double kRippleTwoPi = 6.283185307179586476925286766559;

// sin(x) of a vector of angles in radians (|x| < 2^20), in double precision to within a unit or two in
// the last place, so that taken to single precision it is std::sin's. The angle is brought within π/4
// of a multiple k of π/2 (π/2 in three parts, the first two short enough that k times them is exact),
// and the Taylor series of sin or cos, whose next terms lie below a double's rounding there, does the
// rest. `Lanes` supplies the vectors and the few operations that are not arithmetic.
template <class Lanes>
typename Lanes::Doubles rippleSine(typename Lanes::Doubles x) {
    using D = typename Lanes::Doubles;
    static constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
    static constexpr double kHalfPi[] = {0x1.921fb54400000p+0, 0x1.0b4611a600000p-34, 0x1.3198a2e037073p-69};
    static constexpr double kSine[] = {0x1.952c77030ad4ap-49,  -0x1.ae7f3e733b81fp-41, 0x1.6124613a86d09p-33,
                                       -0x1.ae64567f544e4p-26, 0x1.71de3a556c734p-19,  -0x1.a01a01a01a01ap-13,
                                       0x1.1111111111111p-7,   -0x1.5555555555555p-3};
    static constexpr double kCosine[] = {
        -0x1.6827863b97d97p-53, 0x1.ae7f3e733b81fp-45,  -0x1.93974a8c07c9dp-37,
        0x1.1eed8eff8d898p-29,  -0x1.27e4fb7789f5cp-22, 0x1.a01a01a01a01ap-16,
        -0x1.6c16c16c16c17p-10, 0x1.5555555555555p-5,   -0x1.0000000000000p-1};
    const typename Lanes::Quarters quarter = Lanes::nearest(x * Lanes::doubles(kTwoOverPi));
    const D k = Lanes::toDoubles(quarter);
    D r = x - k * Lanes::doubles(kHalfPi[0]);
    r = r - k * Lanes::doubles(kHalfPi[1]);
    r = r - k * Lanes::doubles(kHalfPi[2]);
    const D r2 = r * r;
    D sinePart = Lanes::doubles(kSine[0]);
    for (unsigned i = 1; i < sizeof kSine / sizeof kSine[0]; ++i) {
        sinePart = sinePart * r2 + Lanes::doubles(kSine[i]);
    }
    const D sinR = r + sinePart * r2 * r;
    D cosinePart = Lanes::doubles(kCosine[0]);
    for (unsigned i = 1; i < sizeof kCosine / sizeof kCosine[0]; ++i) {
        cosinePart = cosinePart * r2 + Lanes::doubles(kCosine[i]);
    }
    const D cosR = Lanes::doubles(1.0) + cosinePart * r2;
    // k mod 4 picks sin r, cos r, −sin r or −cos r.
    const D value = Lanes::pick(Lanes::quarterBit(quarter, 1), cosR, sinR);
    return Lanes::negateWhere(Lanes::quarterBit(quarter, 2), value);
}

// Bends the texture coordinates s[i], t[i] of one row of vertices at (x[i], centre.y + dy), `count` a
// multiple of the vector width. Most of the plain loop's time goes to libm's sine and to its square
// roots and divisions, which here go a vector at a time (the double sine half a vector at a time); a
// vector with no vertex in the circle costs only the distance test. It is the same arithmetic,
// operation for operation and in the same order, so the coordinates come out as the plain loop's: min,
// max and the comparisons take their operands in the order that makes ties and NaN go the way
// std::min, std::clamp and the plain loop's ifs take them, vertices outside the circle (or at its centre
// coordinate) keep their coordinate through a mask, and only the sine's own last-place rounding can
// differ.
template <class Lanes>
void bendRippleRow(const RippleStep& step, float dy, const float* x, float* s, float* t, int count) {
    using F = typename Lanes::Floats;
    using D = typename Lanes::Doubles;
    const F zero = Lanes::floats(0.0f);
    const F one = Lanes::floats(1.0f);
    const F centreX = Lanes::floats(step.centre.x);
    const F dySquared = Lanes::floats(dy * dy);
    const F radius = Lanes::floats(step.currentRadius);
    const F dampingScale = Lanes::floats(step.dampingScale);
    const F age = Lanes::floats(step.age);
    const F tenth = Lanes::floats(0.1f);
    const F strength = Lanes::floats(step.strength);
    const F centreS = Lanes::floats(step.centreCoordinate.x);
    const F centreT = Lanes::floats(step.centreCoordinate.y);
    const F maxS = Lanes::floats(step.maxS);
    const F maxT = Lanes::floats(step.maxT);
    const D twoPi = Lanes::doubles(kRippleTwoPi);
    const D lifespan = Lanes::doubles(step.lifespan);
    const D divisor = Lanes::doubles(step.ringDivisor);

    for (int i = 0; i < count; i += Lanes::kWidth) {
        const F dx = Lanes::load(x + i) - centreX;
        const F distance = Lanes::sqrt(dx * dx + dySquared);
        F moves = Lanes::lessOrEqual(distance, radius);
        if (Lanes::none(moves)) {
            continue;
        }
        const F ahead = radius - distance;
        F wave = Lanes::floats(step.pulse);
        if (step.ring) {
            // sin(2π × ahead × lifespan ÷ (radius × cycle)): the angle and its sine in double precision,
            // the wave taken to single precision.
            const D low = twoPi * Lanes::lowHalf(ahead) * lifespan / divisor;
            const D high = twoPi * Lanes::highHalf(ahead) * lifespan / divisor;
            wave = Lanes::fromHalves(rippleSine<Lanes>(low), rippleSine<Lanes>(high));
            if (step.damped) {
                const F damping = Lanes::min(one, dampingScale / ahead);
                wave = damping * damping * wave;
            }
        }
        const F oldS = Lanes::load(s + i);
        const F oldT = Lanes::load(t + i);
        const F sx = oldS - centreS;
        const F sy = oldT - centreT;
        const F spread = Lanes::sqrt(sx * sx + sy * sy);
        moves = Lanes::both(moves, Lanes::notEqual(spread, zero));
        const F falloff = one - distance / radius;
        F factor = wave * falloff * age;
        factor = factor * tenth * strength / spread;
        const F newS = Lanes::min(maxS, Lanes::max(zero, oldS + sx * factor));
        const F newT = Lanes::min(maxT, Lanes::max(zero, oldT + sy * factor));
        Lanes::store(s + i, Lanes::pick(moves, newS, oldS));
        Lanes::store(t + i, Lanes::pick(moves, newT, oldT));
    }
}

}  // namespace
