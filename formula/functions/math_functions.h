//===- formula/functions/math_functions.h - Math and trigonometry functions -*- C++ -*-===//
//
// The scalar mathematical worksheet functions: the rounding family, the simple
// number functions, powers and logarithms, the circular and hyperbolic functions.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/worksheet_function.h"

#include <memory>
#include <vector>

/// One descriptor for each of ABS, ACOS, ACOSH, ASIN, ASINH, ATAN, ATAN2, ATANH,
/// CEILING, COS, COSH, EVEN, EXP, FACT, FLOOR, INT, LN, LOG, LOG10, MOD, ODD, PI,
/// RAND, ROUND, ROUNDDOWN, ROUNDUP, SIGN, SIN, SINH, SQRT, TAN, TANH and TRUNC, in
/// that order (the order the function list registers them in). Every result that is
/// not a finite number is #NUM!.
std::vector<std::unique_ptr<WorksheetFunction>> MakeMathFunctions();
