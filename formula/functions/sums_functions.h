//===- formula/functions/sums_functions.h - SUM, SUMIF, COUNTIF -*- C++ -*-===//
//
// The functions that walk references cell by cell themselves: SUM, the most frequent
// function, which the attribute-sum token also calls directly, and SUMIF and
// COUNTIF, which test each existing cell against a criterion (criteria.h).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/worksheet_function.h"

#include <memory>

/// SUM of 1 to 30 arguments: the numbers of existing cells of references (errors in
/// them end the sum), direct numbers and logicals; a direct text or blank argument
/// #VALUE!, a reference without sheet #REF!.
std::unique_ptr<WorksheetFunction> MakeSumFunction();
/// SUMIF(range, criteria[, sum_range]): the total of the numbers of the sum cells at
/// the places of the matching cells of range; the first error of such a sum cell ends
/// it; #VALUE! for criteria that are no number or text, a range or sum range that is
/// no reference or has no sheet, or a sum block that would run past the sheet.
std::unique_ptr<WorksheetFunction> MakeSumIfFunction();
/// COUNTIF(range, criteria): the number of existing cells of range that match;
/// #VALUE! for criteria that are no number or text, or a range that is no reference or
/// has no sheet; an error criteria gives that error.
std::unique_ptr<WorksheetFunction> MakeCountIfFunction();
