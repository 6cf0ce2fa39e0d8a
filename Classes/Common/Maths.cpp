/*
 * Computes binomial coefficients and the Bernstein weights built on them.
 */
#include "Common/Maths.h"

#include <cmath>

int Maths::BBB(int k, int n) {
    int numerator = 1;
    int denominator = 1;
    for (int i = 0; i < k; ++i) {
        numerator *= n - i;
        denominator *= i + 1;
    }
    // Dividing once, after both products, stays exact: BBB(2, 4) is 12 / 2 = 6.
    return numerator / denominator;
}

float Maths::AAA(int k, int n, float t) {
    const double value = BBB(k, n) * std::pow(static_cast<double>(t), k) * std::pow(1.0 - t, n - k);
    return static_cast<float>(value);
}
