//===- formula/functions/summation.cpp - Adding referenced numbers -------===//
#include "formula/functions/summation.h"

#include "values/error_values.h"
#include "values/formula_value.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/sheet.h"
#include "formula/functions/block_sums.h"

#include <algorithm>

int32_t AddAreaNumbers(const CSSSheet& sheet, const CSSRange& area, double& total) {
    CSSRange block = area;
    block.Normalize();
    // Only a copy is clamped, to bound the slots a walk could meet: with GetSize() at 100, rows 0
    // to 16383 of two columns count as 200 slots.
    block.firstRow = static_cast<int16_t>(std::max<int>(block.firstRow, 0));
    block.lastRow = static_cast<int16_t>(std::min<int>(block.lastRow, sheet.GetSize() - 1));
    // An area wholly below the sheet's rows leaves lastRow under firstRow; without the test, the
    // negative difference would turn into a huge size_t and pass the threshold.
    const size_t mostSlots = block.firstRow <= block.lastRow ? size_t(block.lastRow - block.firstRow + 1) *
                                                                   size_t(block.lastCol - block.firstCol + 1)
                                                             : 0;
    int32_t error = 0;
    // A false return from the helpers falls through to the in-order walk, which takes the area as
    // given.
    if (mostSlots >= kHelpedSumSlots && AddBlockNumbersWithHelpers(sheet, block, total, error))
        return error;
    return AddBlockNumbersInOrder(sheet, area, total);
}

namespace {

/// Adds the block of a 3-D reference on each of its sheets.
int32_t AddBlockOnSheets(const CSSBook* book, const CSSRange3D& range, double& total) {
    for (int s = range.firstSheet; s <= range.lastSheet; ++s) {
        // A missing book or an index past the last sheet ends in #REF!, by which time the earlier
        // sheets are already in `total`.
        const CSSSheet* sheet = book != nullptr && s < book->GetSheetCount() ? book->GetSheet(s) : nullptr;
        if (sheet == nullptr) {
            return kErrorRef;
        }
        if (const int32_t error = AddAreaNumbers(*sheet, range.GetRange(), total)) {
            return error;
        }
    }
    return 0;
}

} // namespace

int32_t AddSumArgument(const FormulaValue& argument, double& total) {
    CSSSheet* sheet = nullptr;
    uint32_t count = 0;
    const CSSRange* areas = nullptr;
    CSSRange buffer;
    if (argument.GetAreas(sheet, count, areas, buffer)) {
        if (sheet == nullptr) {
            return kErrorRef;
        }
        // Areas are added independently, so a cell lying in two of them counts twice.
        for (uint32_t i = 0; i < count; ++i) {
            if (const int32_t error = AddAreaNumbers(*sheet, areas[i], total)) {
                return error;
            }
        }
        return 0;
    }
    CSSBook* book = nullptr;
    CSSRange3D range;
    if (argument.GetRef3D(book, range)) {
        return AddBlockOnSheets(book, range, total);
    }
    // References have returned by now, so a logical here was given directly and counts, unlike one
    // in a referenced cell.
    switch (argument.GetTag()) {
    case kTagNumber:
        total += argument.GetNumber();
        return 0;
    case kTagLogical:
        total += argument.GetLogical();
        return 0;
    case kTagError:
        return argument.GetErrorCode();
    default:
        return kErrorValue; // a typed text or a missing argument
    }
}
