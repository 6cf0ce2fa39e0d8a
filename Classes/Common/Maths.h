#pragma once

// Binomial and Bernstein values for the Bézier curve of a cell's landing wobble.
class Maths {
public:
    // The binomial coefficient "n over k" in 32-bit integer arithmetic; k = 0 gives 1.
    static int BBB(int k, int n);
    // The Bernstein basis value BBB(k, n) * t^k * (1 - t)^(n - k), computed in double precision.
    static float AAA(int k, int n, float t);
};
