//===- model/fraction_finder.cpp - Denominators for fraction formats ------===//
//
// Why the continued fraction finds the scan's answer. Let m = floor(1/f) and
// K = 10^d - 1, the scan running over [k0, K] with k0 = max(m - 1, 1).
//
// Without the early stop the scan ends on the first k whose fraction is closest to
// f. The closest fraction with a denominator up to K is one of f's two Farey
// neighbours of order K, and both are nodes of f's Stern-Brocot path, the last ones
// of their runs of intermediate fractions (j = 1 .. a_n of each partial quotient
// a_n, whose errors shrink as j grows). Denominators below m - 1 only carry 0/k or
// 1/k and lose to 1/m, so the restriction to k >= k0 changes nothing while m <= K;
// when m > K the range holds at most k0 = K. Any other fraction with denominator up
// to K is at least 1/K^2 farther away, far beyond rounding noise in the error, and a
// multiple of a node's denominator gives the same double as the node and comes
// later, so the scan keeps the node.
//
// With the early stop the scan ends on the first k whose fraction lies within 1e-14:
// the simplest fraction of that interval, which is a node of the path, or k0 itself
// when a fraction 1/k with k < k0 would already be close enough.
//
// So the candidates are k0, the nodes in [k0, K] and K, in increasing order; the
// errors are computed exactly as the scan computes them, and within a run of nodes
// the first one inside 1e-14 is found by bisection.
//
//===----------------------------------------------------------------------===//
#include "model/fraction_finder.h"

#include <cmath>

namespace {

using Wide = unsigned __int128;

constexpr double kCloseEnough = 1e-14;

/// The scan's error for denominator k, computed as the scan computes it.
double ScanError(double f, uint64_t k) {
    const double kd = static_cast<double>(k);
    return std::fabs(std::floor(kd * f + 0.5) / kd - f);
}

uint64_t PowerOfTen(int digits) {
    uint64_t value = 1;
    for (int i = 0; i < digits; ++i)
        value *= 10;
    return value;
}

/// The candidates of the scan seen in increasing order: the first inside the
/// early-stop bound wins at once, otherwise the first with the smallest error.
class CandidateScan {
public:
    explicit CandidateScan(double f) : m_f(f) {}

    /// True when k ends the scan early.
    bool Offer(uint64_t k) {
        const double error = ScanError(m_f, k);
        if (error < m_bestError) {
            m_bestError = error;
            m_best = k;
        }
        return error < kCloseEnough;
    }
    bool IsCloseEnough(uint64_t k) const { return ScanError(m_f, k) < kCloseEnough; }
    uint64_t Best() const { return m_best; }

private:
    double m_f;
    double m_bestError = INFINITY;
    uint64_t m_best = 1;
};

} // namespace

uint64_t FractionDenominator(double fraction, int digits) {
    if (!(fraction > 0.0 && fraction < 1.0) || digits < 1)
        return 1;
    if (digits > kMaxFractionSearchDigits)
        digits = kMaxFractionSearchDigits;
    const uint64_t limit = PowerOfTen(digits); // the scan runs while k < limit
    const double first = std::floor(1.0 / fraction) - 1.0;
    if (!(first < static_cast<double>(limit)))
        return 1;
    const uint64_t k0 = first < 1.0 ? 1 : static_cast<uint64_t>(first);
    const uint64_t kMax = limit - 1;

    CandidateScan scan(fraction);
    if (scan.Offer(k0) || k0 == kMax)
        return k0;

    // The exact binary value of the fraction: mantissa / 2^shift. Since the scan
    // starts below 10^15, fraction > 1e-15 and the shift stays below 110.
    int exponent = 0;
    const double mantissa = std::frexp(fraction, &exponent);
    uint64_t numerator = static_cast<uint64_t>(std::ldexp(mantissa, 53));
    int shift = 53 - exponent;
    while ((numerator & 1) == 0 && shift > 0) {
        numerator >>= 1;
        --shift;
    }
    if (shift > 120)
        return scan.Best();
    Wide num = numerator;
    Wide den = Wide(1) << shift;

    // Convergents h[n-2]/k[n-2] and h[n-1]/k[n-1]; the nodes of run n are
    // (h[n-2] + j h[n-1]) / (k[n-2] + j k[n-1]) for j = 1 .. a_n.
    Wide kBefore = 1, kLast = 0;
    const Wide wideK0 = k0, wideMax = kMax;
    while (den != 0) {
        const Wide quotient = num / den;
        const Wide remainder = num % den;
        num = den;
        den = remainder;
        if (kLast != 0 && quotient != 0) {
            if (kBefore + kLast > wideMax)
                break;
            // The run's nodes inside [k0, kMax].
            Wide low = 1;
            if (wideK0 > kBefore)
                low = (wideK0 - kBefore + kLast - 1) / kLast;
            if (low < 1)
                low = 1;
            Wide high = (wideMax - kBefore) / kLast;
            if (high > quotient)
                high = quotient;
            if (low <= high) {
                auto node = [&](Wide j) { return static_cast<uint64_t>(kBefore + j * kLast); };
                if (scan.IsCloseEnough(node(high))) {
                    // Errors shrink along the run: bisect for the first node inside.
                    Wide lo = low, hi = high;
                    while (lo < hi) {
                        const Wide mid = lo + (hi - lo) / 2;
                        if (scan.IsCloseEnough(node(mid)))
                            hi = mid;
                        else
                            lo = mid + 1;
                    }
                    return node(lo);
                }
                scan.Offer(node(high));
            }
            if (high < quotient)
                break; // the run leaves the range: every later node is larger
        }
        const Wide kNext = quotient * kLast + kBefore;
        kBefore = kLast;
        kLast = kNext;
        if (kLast > wideMax)
            break;
    }
    scan.Offer(kMax);
    return scan.Best();
}
