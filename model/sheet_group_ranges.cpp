//===- model/sheet_group_ranges.cpp - Range commands on every selected sheet ===//
//
// Copy, clear, protection test, insertion and deletion over the sheets selected in
// a view. Copy and clear run sheet by sheet and stop at the first failure. The
// protection test of a clear, an insertion's test for cells that would be pushed off
// the sheet, and a deletion's protection test look at every selected sheet before
// anything changes; an insertion or deletion that runs out of memory halfway puts
// every sheet back as it was.
//
//===----------------------------------------------------------------------===//

#include "model/sheet_group.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/model_view.h"
#include "model/range_shift.h"
#include "model/reference_adjusters.h"
#include "model/rows.h"
#include "model/sheet.h"
#include "model/span_list.h"

#include <algorithm>

namespace {

/// From the first selected sheet on, `change` on each until one fails; its code,
/// else 0. The view and the book stay alive across the walk, and each sheet is found
/// again by index (a change may reach the host, which may delete sheets).
template <class Change>
int ForEachSelectedSheet(SheetGroupIter& iter, Change&& change) {
    ViewPin viewPin(iter.view);
    BookPin bookPin(iter.book);
    iter.index = -1;
    iter.sheet = nullptr;
    while (iter.NextSelectedSheet()) {
        const int code = change(*iter.sheet);
        iter.sheet = nullptr;
        if (code != SSErrorNone)
            return code;
    }
    return SSErrorNone;
}

bool IsShiftType(int shiftType) {
    return shiftType >= ZtShiftHorizontal && shiftType <= ZtShiftCols;
}

bool IsSideways(int shiftType) {
    return shiftType == ZtShiftHorizontal || shiftType == ZtShiftCols;
}

/// The range a shift of `shiftType` acts on: whole columns and whole rows take
/// every row (column) of the range's columns (rows).
CSSRange ShiftRange(CSSRange range, int shiftType) {
    if (shiftType == ZtShiftCols)
        range.SetRows(0, kMaxRow);
    if (shiftType == ZtShiftRows)
        range.SetCols(0, kMaxCol);
    return range;
}

} // namespace

namespace SheetGroup {

int CopyRange(SheetGroupIter& iter, CellRef destFirst, CellRef destLast, CellRef sourceFirst,
              CellRef sourceLast, bool checkProtection, bool expandSingleCell, int pasteWhat,
              int pasteOperation) {
    return ForEachSelectedSheet(iter, [&](CSSSheet& sheet) {
        return sheet.CopyRange(destFirst, destLast, sheet, sourceFirst, sourceLast, nullptr, checkProtection,
                               expandSingleCell, pasteWhat, pasteOperation);
    });
}

int ClearRange(SheetGroupIter& iter, const CSSRange& range, bool deleteRows, bool checkProtection,
               int clearType, bool fillDefaults) {
    if (checkProtection) {
        const CellRef first(range.firstRow, deleteRows ? int16_t(0) : range.firstCol);
        const CellRef last(range.lastRow, deleteRows ? kMaxCol : range.lastCol);
        if (range.firstRow <= range.lastRow && range.firstCol <= range.lastCol) {
            const int code = CheckRangeUnlocked(iter, first, last);
            if (code != SSErrorNone)
                return code;
        }
    }
    return ForEachSelectedSheet(iter, [&](CSSSheet& sheet) {
        return sheet.ClearRange(range.firstRow, range.firstCol, range.lastRow, range.lastCol, deleteRows,
                                false, clearType, fillDefaults);
    });
}

int CheckRangeUnlocked(SheetGroupIter& iter, CellRef first, CellRef last) {
    return ForEachSelectedSheet(iter, [&](CSSSheet& sheet) { return sheet.CheckRangeUnlocked(first, last); });
}

int InsertRange(SheetGroupIter& iter, const CSSRange& given, int shiftType, int fixup) {
    if (given.IsInvalid() || !IsShiftType(shiftType) || fixup < kFixupNormal || fixup > kFixupAppend)
        return SSErrorBadArgument;
    const CSSRange range = ShiftRange(given, shiftType);
    const bool sideways = IsSideways(shiftType);
    const int count = sideways ? range.lastCol - range.firstCol + 1 : range.lastRow - range.firstRow + 1;
    // The cells the insertion would push off the sheet, and the block that moves: it
    // ends where the last cell that can still move by count stands.
    CSSRange pushedOff = range;
    CSSRange block = range;
    if (sideways) {
        pushedOff.SetCols(static_cast<int16_t>(kColCount - count), kMaxCol);
        block.SetCols(range.firstCol, static_cast<int16_t>(kMaxCol - count));
    } else {
        pushedOff.SetRows(static_cast<int16_t>(kRowCount - count), kMaxRow);
        block.SetRows(range.firstRow, static_cast<int16_t>(kMaxRow - count));
    }
    const int refusal = ForEachSelectedSheet(iter, [&](CSSSheet& sheet) {
        RangeCellIter cells(sheet, pushedOff);
        return cells.First() ? SSErrorInsertShiftOffTable : SSErrorNone;
    });
    if (refusal != SSErrorNone)
        return refusal;
    return AdjustReferencesOnSheets(iter, block, sideways ? 0 : count, sideways ? count : 0, true, false,
                                    fixup);
}

int DeleteRange(SheetGroupIter& iter, const CSSRange& given, int shiftType) {
    if (given.IsInvalid() || !IsShiftType(shiftType))
        return SSErrorBadArgument;
    if (!iter.book)
        return SSErrorNone;
    const CSSRange range = ShiftRange(given, shiftType);
    const bool sideways = IsSideways(shiftType);
    const int width = range.lastCol - range.firstCol + 1;
    const int height = range.lastRow - range.firstRow + 1;
    const bool deleteRows = !sideways && range.IsWholeRows();

    // The cells after the range close the gap. References follow a block that is at
    // least as long as the deletion, reaching past the sheet's edge where the sheet
    // ends first, so that its landing place covers every deleted cell: references
    // into them become #REF! even when few or no cells follow.
    CSSRange block = range;
    CSSRange adjustBlock = range;
    if (sideways) {
        block.SetCols(static_cast<int16_t>(range.lastCol + 1), kMaxCol);
        adjustBlock.SetCols(block.firstCol,
                            static_cast<int16_t>(std::max(int{kMaxCol}, range.lastCol + width)));
    } else {
        block.SetRows(static_cast<int16_t>(range.lastRow + 1), kMaxRow);
        adjustBlock.SetRows(block.firstRow,
                            static_cast<int16_t>(std::max(int{kMaxRow}, range.lastRow + height)));
    }
    const int rowOffset = sideways ? 0 : -height;
    const int columnOffset = sideways ? -width : 0;

    const CellRef checkFirst(range.firstRow, deleteRows ? int16_t(0) : range.firstCol);
    const CellRef checkLast(range.lastRow, deleteRows ? kMaxCol : range.lastCol);
    const int locked = CheckRangeUnlocked(iter, checkFirst, checkLast);
    if (locked != SSErrorNone)
        return locked;

    ViewPin viewPin(iter.view);
    BookPin bookPin(iter.book);
    GroupShiftBackup backup;
    try {
        backup.Capture(iter, range.firstRow, sideways ? range.lastRow : kMaxRow);
    } catch (const CSSException&) {
        iter.book->PrepareForSave();
        return SSErrorNoMemory;
    }
    try {
        iter.index = -1;
        while (iter.NextSelectedSheet()) {
            CSSSheet& sheet = *iter.sheet;
            sheet.ClearRangeCells(range, deleteRows, ZtClearAll, false);
            // Deleted whole rows (columns) take their sizes and heading texts with
            // them; what the shift does not bring in stays as never set.
            if (!sideways && range.IsWholeRows()) {
                sheet.RowTexts().DeleteRange(range.firstRow, height);
                sheet.RowSizes().SetSegmentRange(range.firstRow, range.lastRow,
                                                 sheet.RowSizes().DefaultAttributes());
            }
            if (sideways && range.IsWholeColumns()) {
                sheet.ColumnTexts().DeleteRange(range.firstCol, width);
                sheet.ColumnSizes().SetSegmentRange(range.firstCol, range.lastCol,
                                                    sheet.ColumnSizes().DefaultAttributes());
            }
        }
        ShiftSelectedSheets(iter, block, adjustBlock, rowOffset, columnOffset, false, true, kFixupNormal);
    } catch (const CSSException&) {
        backup.Restore();
        iter.book->PrepareForSave();
        return SSErrorNoMemory;
    }
    NotifyShiftedSheets(iter, block, rowOffset, columnOffset);
    return SSErrorNone;
}

} // namespace SheetGroup
