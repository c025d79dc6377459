//===- formula/functions/information_functions.h - IS functions, TYPE, N -*- C++ -*-===//
//
// The worksheet functions that classify a value. None of them fails on an error
// argument: they classify it (N alone keeps it).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/worksheet_function.h"

#include <memory>
#include <vector>

/// The information functions in the library's order: ERROR.TYPE, ISBLANK, ISERR,
/// ISERROR, ISLOGICAL, ISNA, ISNONTEXT, ISNUMBER, ISREF, ISTEXT, N, NA, TYPE.
///
/// The IS functions but ISREF read their dereferenced argument (an area by implicit
/// intersection, #VALUE! where there is none) and answer a logical; ISREF answers
/// TRUE for a cell or area reference only. TYPE gives 1 for numbers and blanks, 2
/// for text, 4 for logicals, 16 otherwise; ERROR.TYPE the error's code, #N/A for a
/// non-error. N gives a number as it is, a logical as 1 or 0, an error as it is,
/// anything else 0; a reference stands for its first cell (#REF! without sheet).
/// NA() is #N/A.
std::vector<std::unique_ptr<WorksheetFunction>> MakeInformationFunctions();
