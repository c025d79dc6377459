//===- model/fraction_finder.h - Denominators for fraction formats -*- C++ -*-===//
//
// Fraction formats ("# ?/?", "??/???") show the fractional part of a number as
// p/q with q below 10 to the power of the denominator's placeholder count. This
// header defines the search for q.
//
// The rule the format follows is a linear scan: every k from max(floor(1/f) - 1, 1)
// up to the limit, keeping the first k whose fraction round(k f)/k comes closer to f
// than any before, and stopping once one comes within 1e-14. That scan counts up to
// 10^d and cannot serve formats with many "?". FractionDenominator gives the scan's
// answer without running it: it walks the continued fraction of f (exactly, on the
// double's binary value) and looks only at the denominators the scan can end on.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

/// The most denominator digits the search honours. Beyond it the scan's early stop
/// (an error below 1e-14, which some k below 10^14 always reaches) ends the scan
/// first, so more digits would not change the answer.
constexpr int kMaxFractionSearchDigits = 15;

/// The denominator q (1 <= q < 10^digits) that the linear scan described above picks
/// for `fraction`, computed in a bounded number of steps (a few hundred at most) for
/// any digit count. `fraction` must lie in [0, 1); 0, a value outside it (NaN
/// included), a digit count below 1, and a scan whose first k already reaches the
/// limit all give 1. Digit counts above kMaxFractionSearchDigits count as that many.
uint64_t FractionDenominator(double fraction, int digits);
