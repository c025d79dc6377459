//===- formula/functions/summation.h - Adding referenced numbers ---*- C++ -*-===//
//
// The addition that SUM shares with other functions adding referenced numbers: the
// sheet's block walk (ForEachCellInBlock) visits only rows and cells that exist, so a
// whole-column reference costs what its filled cells cost, and numbers are added one
// by one from left to right and top to bottom into one double, so that every function
// that adds the same cells gets the same total. A large block is read with helper
// threads (block_sums.h), the additions staying in that order.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"

#include <cstdint>

class CSSSheet;
class FormulaValue;

/// Adds the numbers of the existing cells of `area` on `sheet` to `total`, ignoring
/// texts, logicals and blanks. Returns the code of the first error met in a cell
/// (the walk stops there), or 0.
int32_t AddAreaNumbers(const CSSSheet& sheet, const CSSRange& area, double& total);

/// Adds one SUM argument to `total`: the numbers of a cell, an area, each area of a
/// list and the block on each sheet of a 3-D reference (as AddAreaNumbers); a direct
/// number; a direct logical as 1 or 0. Returns the error code that ends the sum, or 0:
/// the error of a referenced cell or of the argument itself, #REF! for a reference
/// without sheet (or a 3-D span past the workbook's sheets), #VALUE! for a direct text
/// or a missing argument.
int32_t AddSumArgument(const FormulaValue& argument, double& total);
