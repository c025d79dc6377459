//===- values/number_rules.h - Decimal rounding and integer rules -*- C++ -*-===//
//
// The numeric rules several worksheet functions and the model share: rounding to a
// count of decimal digits, rounding toward or away from zero at the same fifteen
// significant digits, rounding to a multiple, the modulo that takes the divisor's
// sign, and the process-wide random generator. They are plain functions of doubles,
// so the model (precision as displayed) uses them as well as the engine.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

/// Rounds *value in place to `digits` decimal places, half away from zero, after a
/// nudge of 2e-16 of its size that lets decimals stored just below a half (1.005)
/// round up. Negative digits round to tens, hundreds, ...; below -16 the value
/// becomes 0 (keeping its sign); above 16 only the nudge applies. A value already
/// whole at the requested scale (past 2^52 once scaled) is left exactly as it is, so
/// no step can overflow.
void RoundToDigits(double* value, int32_t digits);

/// How RoundTowardZero and RoundAwayFromZero differ.
enum class RoundingDirection { TowardZero, AwayFromZero };

/// `value` cut to `digits` decimal places toward zero or away from zero. The scaled
/// value is first read at fifteen significant digits, so a product such as
/// 1.13 x 100 = 112.99999999999999 counts as 113. Digits below -16 give 0, above 16
/// the value unchanged; a value already whole at that scale is returned as it is.
double RoundToDigitsToward(double value, int32_t digits, RoundingDirection direction);

/// `value` rounded to a multiple of `significance` (same sign, neither zero): up for
/// CEILING, down for FLOOR, both in magnitude, with the quotient read at fifteen
/// significant digits as above. A quotient past 2^52 leaves `value` as it is.
double RoundToMultiple(double value, double significance, bool up);

/// The remainder of `number` / `divisor` (nonzero) with the divisor's sign.
double ModuloWithDivisorSign(double number, double divisor);

/// The generator's seed made usable: a seed that is a multiple of 2147483647 (0
/// from a tick count that wrapped, or 2147483647 itself) would stay 0 for ever and
/// becomes 1; every other seed is kept.
int32_t UsableRandomSeed(int32_t seed);

/// One step of the Park-Miller minimal standard generator: (16807 x seed) mod
/// 2147483647 by Schrage's split, never negative.
int32_t NextRandomSeed(int32_t seed);

/// The next value in (0, 1) of the process-wide generator, seeded once from the
/// tick count.
double NextRandomNumber();
