//===- values/number_rules.cpp - Decimal rounding and integer rules ===//
#include "values/number_rules.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

namespace {

/// 10^0 to 10^16, each exact: the only powers of ten the rounding rules use.
constexpr double kPowersOfTen[17] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                     1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
constexpr int32_t kMaxTableDigits = 16;

/// From 2^52 on every double is a whole number: nothing is left to round.
constexpr double kFirstAlwaysWhole = 4503599627370496.0;

/// What ROUND adds of a value's size so that decimals stored just below a half
/// (1.005 is 1.00499999999999989...) round as they were typed.
constexpr double kRoundingNudge = 2e-16;

constexpr int32_t kRandomModulus = 2147483647;
constexpr double kRandomScale = 4.656612875245797e-10; // 1 / kRandomModulus

/// `scaled` (not negative) replaced by the nearest whole number when the two agree
/// at fifteen significant digits, the precision a typed number has; otherwise as it
/// is. Only the nearness to a whole number matters to the floor and ceil that
/// follow, so that is all this decides.
double AtFifteenDigits(double scaled) {
    if (!(scaled >= 0.5) || scaled >= kPowersOfTen[15])
        return scaled;
    const double whole = std::floor(scaled + 0.5);
    // The decimal exponent of the smaller of the two fixes the fifteenth digit.
    const double smaller = std::min(scaled, whole);
    int exponent = -1;
    while (exponent < 14 && smaller >= kPowersOfTen[exponent + 1])
        ++exponent;
    const double halfUnit = 5.0 / kPowersOfTen[15 - exponent];
    return std::fabs(scaled - whole) <= halfUnit ? whole : scaled;
}

/// `magnitude` times 10^digits, for -16 <= digits <= 16, dividing for negative digits
/// (an exact power of ten divides more accurately than its inexact reciprocal).
double ScaleByPowerOfTen(double magnitude, int32_t digits) {
    return digits >= 0 ? magnitude * kPowersOfTen[digits] : magnitude / kPowersOfTen[-digits];
}
/// The inverse of ScaleByPowerOfTen.
double UnscaleByPowerOfTen(double scaled, int32_t digits) {
    return digits >= 0 ? scaled / kPowersOfTen[digits] : scaled * kPowersOfTen[-digits];
}

int32_t g_randomSeed = UsableRandomSeed(static_cast<int32_t>(GetTickCount()));

} // namespace

void RoundToDigits(double* value, int32_t digits) {
    const bool negative = *value < 0;
    double magnitude = std::fabs(*value);
    if (digits < -kMaxTableDigits) {
        *value = negative ? -0.0 : 0.0;
        return;
    }
    if (digits >= 0 && magnitude >= kFirstAlwaysWhole)
        return;
    if (digits <= kMaxTableDigits && ScaleByPowerOfTen(magnitude, digits) >= kFirstAlwaysWhole)
        return;
    magnitude += magnitude * kRoundingNudge;
    if (digits <= kMaxTableDigits)
        magnitude = UnscaleByPowerOfTen(std::floor(ScaleByPowerOfTen(magnitude, digits) + 0.5), digits);
    *value = negative ? -magnitude : magnitude;
}

double RoundToDigitsToward(double value, int32_t digits, RoundingDirection direction) {
    if (digits < -kMaxTableDigits)
        return 0.0;
    if (digits > kMaxTableDigits)
        return value;
    const bool negative = value < 0;
    const double scaled = ScaleByPowerOfTen(std::fabs(value), digits);
    if (scaled >= kFirstAlwaysWhole)
        return value;
    const double typed = AtFifteenDigits(scaled);
    const double cut = direction == RoundingDirection::TowardZero ? std::floor(typed) : std::ceil(typed);
    const double magnitude = UnscaleByPowerOfTen(cut, digits);
    return negative ? -magnitude : magnitude;
}

double RoundToMultiple(double value, double significance, bool up) {
    const double reciprocal = 1.0 / significance;
    const double quotient = value * reciprocal; // positive: both have one sign
    if (!(quotient < kFirstAlwaysWhole))
        return value;
    const double typed = AtFifteenDigits(quotient);
    return (up ? std::ceil(typed) : std::floor(typed)) / reciprocal;
}

double ModuloWithDivisorSign(double number, double divisor) {
    if ((number < 0) == (divisor < 0))
        return std::fmod(number, divisor);
    if (number < 0) {
        const double rest = std::fmod(-number, divisor);
        return rest != 0 ? divisor - rest : 0.0;
    }
    const double rest = std::fmod(number, -divisor);
    return rest != 0 ? divisor + rest : 0.0;
}

int32_t UsableRandomSeed(int32_t seed) {
    return seed % kRandomModulus == 0 ? 1 : seed;
}

int32_t NextRandomSeed(int32_t seed) {
    constexpr int32_t kMultiplier = 16807;
    constexpr int32_t kQuotient = 127773; // kRandomModulus / kMultiplier
    constexpr int32_t kRemainder = 2836;  // kRandomModulus % kMultiplier
    const int32_t high = seed / kQuotient;
    const int32_t low = seed % kQuotient;
    int32_t next = kMultiplier * low - kRemainder * high;
    if (next < 0)
        next += kRandomModulus;
    return next;
}

double NextRandomNumber() {
    g_randomSeed = NextRandomSeed(g_randomSeed);
    return g_randomSeed * kRandomScale;
}
