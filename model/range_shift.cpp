//===- model/range_shift.cpp - Clearing and shifting cells ------------------===//
//
// CSSSheet::ClearRange empties a range, CSSSheet::ShiftCells moves a block of cells
// (with whole rows or columns their sizes and heading texts), and
// AdjustReferencesOnSheets moves a block on every selected sheet of a view and
// rewrites the references that the move touches.
//
// Moving cells moves the cell objects themselves; nothing is copied. A shift over a
// group of sheets that runs out of memory halfway puts every sheet back from the
// backup taken before it started.
//
//===----------------------------------------------------------------------===//

#include "model/range_shift.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cell_lookup.h"
#include "model/cells.h"
#include "model/model_view.h"
#include "model/reference_adjusters.h"
#include "model/rows.h"
#include "model/sheet.h"
#include "model/sheet_group.h"
#include "model/span_list.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool IsRowIndex(int row) {
    return row >= 0 && row <= kMaxRow;
}

bool IsColumnIndex(int column) {
    return column >= 0 && column <= kMaxCol;
}

/// Formula cells remember where they stand; a moved one learns its new place.
void PlaceCell(CSSSheet& sheet, ValueCell* cell, int row, int column) {
    if (cell && cell->IsFormula())
        static_cast<FormulaCell*>(cell)->SetPosition(&sheet, static_cast<uint16_t>(row),
                                                     static_cast<uint16_t>(column));
}

// Tells the formula cells in columns firstColumn..lastColumn of a row where they now stand. Both
// ends are clipped to the stored cells, so 0 and kMaxCol mean the whole row; a row that does not
// exist is passed over.
void PlaceRowCells(CSSSheet& sheet, int row, int firstColumn, int lastColumn) {
    const CSSRow* r = sheet.RowAt(row);
    if (!r)
        return;
    for (int c = std::max(firstColumn, 0); c <= lastColumn && c < r->GetSize(); ++c)
        PlaceCell(sheet, r->CellAt(c), row, c);
}

/// Clears the cells of columns first..last of one row as a clear of `clearType` does.
void ClearRowCells(CSSRow& row, int first, int last, int clearType) {
    // A row stores cells only up to its size: with 3 cells, a clear of columns 1..10 ends at
    // column 2. An empty row gives -1 and returns below.
    const int end = std::min(last, row.GetSize() - 1);
    if (end < first)
        return;
    if (clearType == ZtClearAll) {
        row.DeleteRange(first, end - first + 1);
        return;
    }
    for (int c = first; c <= end; ++c) {
        ValueCell* cell = row.CellAt(c);
        if (!cell)
            continue;
        if (clearType == ZtClearFormats) {
            cell->SetFormatIndex(kDefaultCellFormat);
        } else if (cell->GetFormatIndex() == kDefaultCellFormat) {
            // With its value gone, a cell of the default format would hold nothing at all, so the
            // slot is emptied instead of keeping a blank cell.
            row.SetAt(c, nullptr);
        } else if (cell->IsFormula()) {
            // Releasing the value would leave the formula in place, so a plain blank cell takes
            // over the format, which is read before SetAt replaces the old cell.
            row.SetAt(c, new ValueCell(cell->GetFormatIndex()));
        } else {
            cell->Value().Release();
        }
    }
}

/// Runs `visit` on every selected sheet of the group, from the first one on.
template <class Visit>
void ForSelectedSheets(SheetGroupIter& group, Visit&& visit) {
    // Both fields are reset so that a walk starts at the first sheet even after an earlier one was
    // cut short by an exception.
    group.index = -1;
    group.sheet = nullptr;
    while (group.NextSelectedSheet()) {
        visit(*group.sheet);
        group.sheet = nullptr;
    }
}

} // namespace

//===-- Clearing --------------------------------------------------------------===//

int CSSSheet::ClearRange(int firstRow, int firstColumn, int lastRow, int lastColumn, bool deleteRows,
                         bool checkProtection, int clearType, bool fillDefaults) {
    // The type is tested before the empty range, so an unknown type is an error even when there is
    // nothing to clear.
    if (clearType < ZtClearAll || clearType > ZtClearValues)
        return SSErrorBadArgument;
    if (firstRow > lastRow || firstColumn > lastColumn)
        return SSErrorNone;
    if (!IsRowIndex(firstRow) || !IsRowIndex(lastRow) || !IsColumnIndex(firstColumn) ||
        !IsColumnIndex(lastColumn))
        return SSErrorBadArgument;
    const CSSRange range(static_cast<int16_t>(firstRow), static_cast<int16_t>(firstColumn),
                         static_cast<int16_t>(lastRow), static_cast<int16_t>(lastColumn));
    // Deleting rows takes cells outside the range's columns too, so the protection test is widened
    // to whole rows: for rows 1..2 and columns 1..2 it covers columns 0..kMaxCol of both rows.
    if (checkProtection) {
        const CellRef first(range.firstRow, deleteRows ? int16_t(0) : range.firstCol);
        const CellRef last(range.lastRow, deleteRows ? kMaxCol : range.lastCol);
        const int code = CheckRangeUnlocked(first, last);
        if (code != SSErrorNone)
            return code;
    }
    int code = SSErrorNone;
    try {
        ClearRangeCells(range, deleteRows, clearType, fillDefaults);
    } catch (const CSSException&) {
        if (m_book)
            m_book->PrepareForSave();
        code = SSErrorNoMemory;
    }
    InvalidateRows(firstRow, lastRow, false);
    return code;
}

// Does the clearing without argument tests, protection or notices, and leaves an out-of-memory
// exception to the caller. Row and column formats are reset first, then the cells go, and blanks
// are filled in last against the formats that remain.
void CSSSheet::ClearRangeCells(const CSSRange& range, bool deleteRows, int clearType, bool fillDefaults) {
    // Marked before the first cell goes: a clear that runs out of memory halfway has
    // deleted formula cells that the chain still points at.
    if (m_book)
        m_book->AddFlags(kBookChainDirty | kBookRecalcPending);
    const bool clearsFormats = clearType == ZtClearAll || clearType == ZtClearFormats;
    if (clearsFormats) {
        if (range.IsWholeColumns())
            m_columnSizes.SetFormatRange(range.firstCol, range.lastCol, kDefaultCellFormat);
        if (range.IsWholeRows())
            m_rowSizes.SetFormatRange(range.firstRow, range.lastRow, kDefaultCellFormat);
    }
    const int lastRow = std::min<int>(range.lastRow, GetSize() - 1);
    for (int r = range.firstRow; r <= lastRow; ++r) {
        if (deleteRows) {
            DeleteRow(r);
            continue;
        }
        if (CSSRow* row = RowAt(r)) {
            ClearRowCells(*row, range.firstCol, range.lastCol, clearType);
            CompactAt(r);
        }
    }
    // Where a row or column keeps a format of its own it would show through the
    // cleared positions: when asked, blank cells of the default format stand in
    // front of it.
    if (fillDefaults) {
        // A range short of whole rows left the row formats in place. For a row segment 3..9 with
        // its own format and a clear of rows 5..20, blanks go into rows 5..9 across the range's
        // columns.
        if (!range.IsWholeRows())
            for (const SpanSegment* s = m_rowSizes.Head(); s && s->first <= range.lastRow; s = s->next)
                if (s->last >= range.firstRow && s->format != kDefaultCellFormat)
                    FillBlankCells(CSSRange(std::max(s->first, range.firstRow), range.firstCol,
                                            std::min(s->last, range.lastRow), range.lastCol),
                                   kDefaultCellFormat);
        if (!range.IsWholeColumns())
            for (const SpanSegment* s = m_columnSizes.Head(); s && s->first <= range.lastCol; s = s->next)
                if (s->last >= range.firstCol && s->format != kDefaultCellFormat)
                    FillBlankCells(CSSRange(range.firstRow, std::max(s->first, range.firstCol), range.lastRow,
                                            std::min(s->last, range.lastCol)),
                                   kDefaultCellFormat);
    }
    FreeExtra();
}

//===-- Shifting --------------------------------------------------------------===//

int CSSSheet::ShiftCells(const CSSRange& block, int rowOffset, int columnOffset, bool insert) {
    // Both corners are tested after the offset, so a block that would cross an edge is refused as
    // a whole. MoveBlockCells does not test this itself.
    if (block.IsInvalid() || !IsRowIndex(block.firstRow + rowOffset) ||
        !IsRowIndex(block.lastRow + rowOffset) || !IsColumnIndex(block.firstCol + columnOffset) ||
        !IsColumnIndex(block.lastCol + columnOffset))
        return SSErrorBadArgument;
    int code = SSErrorNone;
    // No backup is taken here: when memory runs out, cells that have moved stay moved. NotifyShift
    // therefore runs in either case, so the views follow the sheet.
    try {
        MoveBlockCells(block, rowOffset, columnOffset, insert);
    } catch (const CSSException&) {
        if (m_book)
            m_book->PrepareForSave();
        code = SSErrorNoMemory;
    }
    NotifyShift(block, rowOffset, columnOffset);
    return code;
}

// Moves cells in one of three ways: whole rows as row objects, a sideways shift inside each row,
// and the rest cell by cell. Sizes and heading texts then follow whole rows or columns, and an
// insertion takes its neighbours' formats last.
void CSSSheet::MoveBlockCells(const CSSRange& block, int rowOffset, int columnOffset, bool insert) {
    const bool wholeRowShift = block.IsWholeRows() && rowOffset != 0;
    const bool wholeColumnShift = block.IsWholeColumns() && columnOffset != 0;
    // The block may be empty, when an insertion pushes everything below it off the sheet. No cell
    // moves then, but the sizes and texts still need work.
    const bool hasCells = block.firstRow <= block.lastRow && block.firstCol <= block.lastCol;
    const int firstRow = block.firstRow;
    const int lastRow = std::min<int>(block.lastRow, GetSize() - 1);

    if (hasCells && wholeRowShift) {
        const int count = lastRow - firstRow + 1;
        if (count > 0) {
            MoveElements(firstRow + rowOffset, firstRow, count);
            // The row objects took their cells along, but each formula cell still records its old
            // row.
            for (int r = firstRow + rowOffset; r < firstRow + rowOffset + count; ++r)
                PlaceRowCells(*this, r, 0, kMaxCol);
        }
    } else if (hasCells && rowOffset == 0) {
        const int count = block.lastCol - block.firstCol + 1;
        for (int r = firstRow; r <= lastRow; ++r) {
            CSSRow* row = RowAt(r);
            if (!row)
                continue;
            row->MoveElements(block.firstCol + columnOffset, block.firstCol, count);
            PlaceRowCells(*this, r, block.firstCol + columnOffset, block.lastCol + columnOffset);
            CompactAt(r);
        }
    } else if (hasCells && firstRow <= lastRow) {
        // Rows are visited so that no row is written before its own cells moved.
        const int step = rowOffset > 0 ? -1 : 1;
        // Rows 3..5 shifted by +1 are visited as 5, 4, 3. Starting at 3 would put its cells into
        // row 4 before row 4 had moved.
        const int start = rowOffset > 0 ? lastRow : firstRow;
        const int stop = rowOffset > 0 ? firstRow - 1 : lastRow + 1;
        // Leaving the loop by != relies on firstRow <= lastRow from the branch condition. With
        // firstRow 10 and lastRow clipped to 4, a downward shift would start at 4, step to 3 and
        // never meet stop = 9.
        for (int r = start; r != stop; r += step) {
            CSSRow* source = RowAt(r);
            if (!source)
                continue;
            const int target = r + rowOffset;
            CSSRow* landing = GetRow(target);
            const int lastColumn = std::min<int>(block.lastCol, source->GetSize() - 1);
            for (int c = block.firstCol; c <= lastColumn; ++c) {
                if (!source->CellAt(c))
                    continue;
                // Room is made while the source still owns the cell. Were the growth to fail after
                // Detach, the cell would belong to no row.
                landing->EnsureSize(c + columnOffset + 1);
                ValueCell* cell = static_cast<ValueCell*>(source->Detach(c));
                landing->SetAt(c + columnOffset, cell);
                PlaceCell(*this, cell, target, c + columnOffset);
            }
            CompactAt(r);
            CompactAt(target);
        }
    }

    if (wholeRowShift) {
        // Counted from block.lastRow, not from the clipped lastRow: rows past the last stored one
        // can still have sizes and heading texts.
        const int count = block.lastRow - block.firstRow + 1;
        if (count > 0) {
            m_rowTexts.MoveElements(block.firstRow + rowOffset, block.firstRow, count);
            m_rowSizes.MoveBlock(block.firstRow + rowOffset, block.firstRow, count);
        } else if (insert) {
            // Nothing below the insertion fits any more: the inserted rows start out
            // as rows that were never set.
            m_rowTexts.DeleteRange(block.firstRow, kRowCount - block.firstRow);
            m_rowSizes.SetSegmentRange(block.firstRow, kMaxRow, m_rowSizes.DefaultAttributes());
        }
        m_rowTexts.FreeExtra();
    }
    if (wholeColumnShift) {
        const int count = block.lastCol - block.firstCol + 1;
        if (count > 0) {
            m_columnTexts.MoveElements(block.firstCol + columnOffset, block.firstCol, count);
            m_columnSizes.MoveBlock(block.firstCol + columnOffset, block.firstCol, count);
        } else if (insert) {
            m_columnTexts.DeleteRange(block.firstCol, kColCount - block.firstCol);
            m_columnSizes.SetSegmentRange(block.firstCol, kMaxCol, m_columnSizes.DefaultAttributes());
        }
        m_columnTexts.FreeExtra();
    }

    if (insert && m_book) {
        // The inserted cells look like their neighbours above (to the left).
        bool relayout = false;
        // Row 0 has no neighbour above. Inserting 3 rows at row 4 gives dest rows 4..6 and takes
        // the formats of row 3. This must follow the move, or it would overwrite formats of cells
        // not yet shifted.
        if (rowOffset > 0 && block.firstRow > 0) {
            const CSSRange dest(block.firstRow, block.firstCol,
                                static_cast<int16_t>(std::min(block.firstRow + rowOffset - 1, int{kMaxRow})),
                                block.lastCol);
            const CSSRange above(static_cast<int16_t>(block.firstRow - 1), block.firstCol,
                                 static_cast<int16_t>(block.firstRow - 1), block.lastCol);
            PasteRangeCells(dest, *this, above, ZtPasteFormats, nullptr, relayout);
        }
        if (columnOffset > 0 && block.firstCol > 0) {
            const CSSRange dest(
                block.firstRow, block.firstCol, block.lastRow,
                static_cast<int16_t>(std::min(block.firstCol + columnOffset - 1, int{kMaxCol})));
            const CSSRange left(block.firstRow, static_cast<int16_t>(block.firstCol - 1), block.lastRow,
                                static_cast<int16_t>(block.firstCol - 1));
            PasteRangeCells(dest, *this, left, ZtPasteFormats, nullptr, relayout);
        }
    }
    FreeExtra();
    if (m_book)
        m_book->AddFlags(kBookChainDirty | kBookRecalcPending);
}

void CSSSheet::NotifyShift(const CSSRange& block, int rowOffset, int columnOffset) {
    if ((block.IsWholeRows() && rowOffset != 0) || (block.IsWholeColumns() && columnOffset != 0)) {
        RelayoutViews(false);
        return;
    }
    // Everything below a vertical shift may have moved.
    const int first = std::max(0, std::min<int>(block.firstRow, block.firstRow + rowOffset));
    // For rows 5..8 shifted by -2 the repaint runs from row 3 to kMaxRow; a sideways shift stays
    // within the block's rows.
    const int last = rowOffset != 0 ? kMaxRow : std::min<int>(block.lastRow, kMaxRow);
    MarkViewsDirty();
    InvalidateRows(first, std::max(first, last), false);
}

//===-- The backup of a group shift --------------------------------------------===//

struct GroupShiftBackup::SheetState {
    CSSSheet* sheet = nullptr;
    int firstRow = 0;
    int lastRow = -1;
    CSSObArray rows; ///< copies of rows firstRow..lastRow, at their indexes
    SpanList rowSizes;
    SpanList columnSizes;
    StringList rowTexts;
    StringList columnTexts;
};

// Both are defined here, where SheetState is complete; the unique_ptr elements could not be
// destroyed from the header, which just declares the type.
GroupShiftBackup::GroupShiftBackup() = default;
GroupShiftBackup::~GroupShiftBackup() = default;

void GroupShiftBackup::Capture(SheetGroupIter& group, int firstRow, int lastRow) {
    // The copies stay in this book and on their sheet: no index is mapped.
    struct SameSheetCopy {
        SameSheetCopy() { BeginSameBookCopy(); }
        ~SameSheetCopy() { EndSameBookCopy(); }
    } sameSheet;
    ForSelectedSheets(group, [&](CSSSheet& sheet) {
        auto state = std::make_unique<SheetState>();
        state->sheet = &sheet;
        // Both ends are cut to the stored rows: a vertical shift passes kMaxRow as the last row,
        // and row 2 with an offset of -5 gives -3.
        state->firstRow = std::max(firstRow, 0);
        state->lastRow = std::min(lastRow, sheet.GetSize() - 1);
        // The array gets the sheet's full size, not the band's, so that Restore can put the other
        // rows at their own indexes without growing it.
        state->rows.SetSize(sheet.GetSize(), true, true);
        for (int r = state->firstRow; r <= state->lastRow; ++r) {
            const CSSRow* row = sheet.RowAt(r);
            if (!row)
                continue;
            // The new row goes into the array before it is filled, so the array has it in hand if
            // CopyFrom throws.
            CSSObject* copy = row->Create();
            state->rows.SetAt(r, copy);
            copy->CopyFrom(*row);
        }
        state->rowSizes.CopyFrom(sheet.RowSizes());
        state->columnSizes.CopyFrom(sheet.ColumnSizes());
        state->rowTexts.CopyFrom(sheet.RowTexts());
        state->columnTexts.CopyFrom(sheet.ColumnTexts());
        m_sheets.push_back(std::move(state));
    });
}

// Works by moving and swapping alone, as noexcept requires. It is good for one call per Capture:
// afterwards the backup holds the shifted contents, which go away with it.
void GroupShiftBackup::Restore() noexcept {
    for (auto& state : m_sheets) {
        CSSSheet& sheet = *state->sheet;
        CSSObArray& rows = sheet;
        // Rows outside the backed-up band never moved: they go into the backup's
        // array at their own indexes, which then becomes the sheet's.
        for (int r = 0; r < rows.GetSize() && r < state->rows.GetSize(); ++r)
            if ((r < state->firstRow || r > state->lastRow) && rows.GetAt(r))
                state->rows.SetAt(r, rows.Detach(r));
        // With a band of 3..9 in 12 rows, rows 0..2 and 10..11 went over above. What stays behind
        // in the old array, including rows the shift added, is now the backup's.
        rows.SwapContents(state->rows);
        for (int r = state->firstRow; r <= state->lastRow; ++r)
            PlaceRowCells(sheet, r, 0, kMaxCol);
        sheet.RowSizes().SwapContents(state->rowSizes);
        sheet.ColumnSizes().SwapContents(state->columnSizes);
        sheet.RowTexts().SwapContents(state->rowTexts);
        sheet.ColumnTexts().SwapContents(state->columnTexts);
        // The formula cells in the band are copies, not the objects that the chain was built from,
        // so it counts as out of date.
        if (CSSBook* book = sheet.GetBook())
            book->AddFlags(kBookChainDirty | kBookRecalcPending);
    }
}

//===-- Shifts on the selected sheets ------------------------------------------===//

void ShiftSelectedSheets(SheetGroupIter& group, const CSSRange& moveBlock, const CSSRange& adjustBlock,
                         int rowOffset, int columnOffset, bool initSizes, bool deleting, int fixup) {
    ForSelectedSheets(group, [&](CSSSheet& sheet) {
        sheet.MoveBlockCells(moveBlock, rowOffset, columnOffset, initSizes);
        if (!initSizes)
            return;
        if (rowOffset > 0 && moveBlock.IsWholeRows()) {
            SpanList& rows = sheet.RowSizes();
            const int last = std::min(moveBlock.firstRow + rowOffset - 1, int{kMaxRow});
            // A failure code becomes an exception here so that the caller has one path that
            // restores its backup.
            if (rows.SetSizeOverRange(&sheet, moveBlock.firstRow, last, rows.DefaultSize(),
                                      rows.IsDefaultAutomatic(), true) != SSErrorNone)
                ThrowMemoryException();
            if (rows.IsDefaultAutomatic())
                sheet.MarkRowsForAutoHeight(moveBlock.firstRow, last);
        }
        if (columnOffset > 0 && moveBlock.IsWholeColumns()) {
            SpanList& columns = sheet.ColumnSizes();
            const int last = std::min(moveBlock.firstCol + columnOffset - 1, int{kMaxCol});
            if (columns.SetSizeOverRange(&sheet, moveBlock.firstCol, last, columns.DefaultSize(), false,
                                         true) != SSErrorNone)
                ThrowMemoryException();
        }
    });
    if ((rowOffset == 0 && columnOffset == 0) || !group.book)
        return;
    ShiftAdjustState state;
    const auto lastSheet = static_cast<int16_t>(std::max(group.book->GetSheetCount() - 1, 0));
    // The block covers all sheets of the book, and landing is the same block moved by the offsets:
    // rows 5..9 with +2 land on 7..11. It is built from adjustBlock, not from the cut moveBlock.
    state.block.SetFromRange(0, lastSheet, adjustBlock);
    state.landing = state.block;
    state.landing.Offset(CellRef(static_cast<int16_t>(rowOffset), static_cast<int16_t>(columnOffset)));
    state.rowOffset = rowOffset;
    state.columnOffset = columnOffset;
    state.deleting = deleting;
    state.fixup = static_cast<ShiftFixup>(fixup);
    state.group = &group;
    AdjustShiftedReferences(*group.book, state);
}

void NotifyShiftedSheets(SheetGroupIter& group, const CSSRange& block, int rowOffset, int columnOffset) {
    ViewPin viewPin(group.view);
    BookPin bookPin(group.book);
    ForSelectedSheets(group, [&](CSSSheet& sheet) { sheet.NotifyShift(block, rowOffset, columnOffset); });
}

// Takes a backup, shifts, and tells the views, in that order. The notices wait until the shift has
// succeeded, because Restore depends on the captured sheets still being in the book.
int AdjustReferencesOnSheets(SheetGroupIter& group, const CSSRange& block, int rowOffset, int columnOffset,
                             bool initSizes, bool deleting, int fixup) {
    // The last row and column are tested against the upper edge alone, so an empty block whose
    // last row lies before its first is accepted.
    if (!IsRowIndex(block.firstRow) || !IsColumnIndex(block.firstCol) || block.lastRow > kMaxRow ||
        block.lastCol > kMaxCol || std::abs(rowOffset) > kMaxRow || std::abs(columnOffset) > kMaxCol ||
        fixup < kFixupNormal || fixup > kFixupAppend)
        return SSErrorBadArgument;
    if (!group.book)
        return SSErrorNone;
    // These are the rows the shift can change. Block rows 10..20 with an offset of -4 give a band
    // from 6 to kMaxRow; a sideways shift needs just the block's own rows.
    const int firstRow = std::min<int>(block.firstRow, block.firstRow + rowOffset);
    const int lastRow = rowOffset != 0 ? kMaxRow : block.lastRow;
    GroupShiftBackup backup;
    try {
        backup.Capture(group, firstRow, lastRow);
    } catch (const CSSException&) {
        group.book->PrepareForSave();
        return SSErrorNoMemory;
    }
    try {
        ShiftSelectedSheets(group, block, block, rowOffset, columnOffset, initSizes, deleting, fixup);
    } catch (const CSSException&) {
        // Restore goes first: PrepareForSave can renumber formats, and rows still in the backup
        // would keep the old numbers.
        backup.Restore();
        group.book->PrepareForSave();
        return SSErrorNoMemory;
    }
    NotifyShiftedSheets(group, block, rowOffset, columnOffset);
    return SSErrorNone;
}
