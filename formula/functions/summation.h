//===- formula/functions/summation.h - Walking and adding referenced cells -*- C++ -*-===//
//
// The cell walk and the addition that SUM, SUMIF and COUNTIF share, and that other
// functions adding referenced numbers may use: only rows and cells that exist are
// visited, so a whole-column reference costs what its filled cells cost, and numbers
// are added one by one from left to right and top to bottom into one double, so
// that every function that adds the same cells gets the same total.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"
#include "model/cells.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <algorithm>
#include <cstdint>

class FormulaValue;

/// Calls `visit(row, column, value)` for every existing cell of `area` on `sheet`, in
/// row-major order; rows are clipped to the sheet's rows and columns to each row's
/// cells before the loops. The walk stops at the first `visit` that answers false;
/// the result is false then, true when every cell was visited.
template <typename Visit>
bool ForEachExistingCell(const CSSSheet& sheet, CSSRange area, Visit&& visit) {
    area.Normalize();
    const int lastRow = std::min<int>(area.lastRow, sheet.GetSize() - 1);
    for (int r = std::max<int>(area.firstRow, 0); r <= lastRow; ++r) {
        const CSSRow* row = sheet.RowAt(r);
        if (row == nullptr) {
            continue;
        }
        const int lastCol = std::min<int>(area.lastCol, row->GetSize() - 1);
        for (int c = std::max<int>(area.firstCol, 0); c <= lastCol; ++c) {
            const ValueCell* cell = row->CellAt(c);
            if (cell != nullptr && !visit(r, c, cell->Value())) {
                return false;
            }
        }
    }
    return true;
}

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
