//===- formula/functions/statistical_functions.h - Aggregates over numbers -*- C++ -*-===//
//
// The worksheet functions that fold any number of arguments and ranges into one
// number: AVERAGE, MAX, MIN, PRODUCT, SUMSQ and the four variance functions on the
// numeric aggregate walk, COUNT and COUNTA on the visiting one. The walks decide
// which values reach a function (see formula/worksheet_function.h); these functions
// decide what they make of them and of an empty input.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/worksheet_function.h"

#include <memory>

/// AVERAGE: the mean of the numbers fed; #DIV/0! when none came.
std::unique_ptr<WorksheetFunction> MakeAverageFunction();
/// MAX and MIN: the largest (smallest) number fed; 0 when none came.
std::unique_ptr<WorksheetFunction> MakeMaxFunction();
std::unique_ptr<WorksheetFunction> MakeMinFunction();
/// PRODUCT: the product of the numbers fed; 0 when none came.
std::unique_ptr<WorksheetFunction> MakeProductFunction();
/// SUMSQ: the sum of the squares of the numbers fed; 0 when none came.
std::unique_ptr<WorksheetFunction> MakeSumSquaresFunction();
/// STDEV, STDEVP, VAR, VARP: the sample (n - 1) or population (n) variance of the
/// numbers fed, or its square root; #DIV/0! when no more numbers than the one the
/// sample functions subtract came.
std::unique_ptr<WorksheetFunction> MakeStdevFunction();
std::unique_ptr<WorksheetFunction> MakeStdevpFunction();
std::unique_ptr<WorksheetFunction> MakeVarFunction();
std::unique_ptr<WorksheetFunction> MakeVarpFunction();
/// COUNT: referenced cells holding numbers and direct values that convert to a
/// number. COUNTA: referenced cells and direct values that are not blank, errors and
/// texts included.
std::unique_ptr<WorksheetFunction> MakeCountFunction();
std::unique_ptr<WorksheetFunction> MakeCountaFunction();
