//===- model/number_rendering.h - Writing numbers as text ---------*- C++ -*-===//
//
// Renders numbers as display text: the General number form with a given count of
// significant digits, in the user's symbols or the canonical ones.
//
//===----------------------------------------------------------------------===//
#pragma once

/// Writes `number` with `digits` significant digits at `out` and moves `out` past the
/// characters written (no terminator): fixed form, or exponent form when the decimal
/// exponent is below -4 or at least `digits`; trailing zeros and a trailing point go.
/// `canonical` chooses "." and "E" over the user's symbols.
void GeneralNumberText(char*& out, double number, int digits, bool canonical);
