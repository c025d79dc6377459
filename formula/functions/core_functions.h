//===- formula/functions/core_functions.h - IF, CHOOSE, TRUE, FALSE -*- C++ -*-===//
//
// The functions the interpreter itself leans on: IF and CHOOSE, which attribute
// tokens make lazy and which formulas from other programs call over values already
// computed; TRUE and FALSE. SUM, which the attribute-sum token calls directly, is
// with the other sums (sums_functions.h).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/worksheet_function.h"

#include <memory>

/// IF(condition, if-true[, if-false]) over arguments all on the stack: the chosen
/// argument as it is (a reference stays one), FALSE for a false condition without a
/// third argument, the condition's error when it does not convert.
std::unique_ptr<WorksheetFunction> MakeIfFunction();
/// CHOOSE(index, value1, ...) over arguments all on the stack: the value of that
/// index as it is; #VALUE! for an index of 0 or past the values; the index's error
/// when it does not convert.
std::unique_ptr<WorksheetFunction> MakeChooseFunction();
/// TRUE() and FALSE().
std::unique_ptr<WorksheetFunction> MakeTrueFunction();
std::unique_ptr<WorksheetFunction> MakeFalseFunction();
