//===- model/rows.cpp - Rows of cells and the cell iterators --------------===//

#include "model/rows.h"

#include "model/book.h"
#include "model/sheet.h"

#include <algorithm>
#include <memory>

//===-- CSSRow ---------------------------------------------------------------===//

CSSObject* CSSRow::Create() const {
    return new CSSRow();
}

// The source must be a CSSRow, since the cast is unchecked. Columns empty in the source are
// emptied here, cells of a matching kind are overwritten in place, and the others are replaced by
// new cells.
void CSSRow::CopyFrom(const CSSObject& source) {
    const auto& from = static_cast<const CSSRow&>(source);
    SetSize(from.GetSize(), true, false);
    for (int column = 0; column < from.GetSize(); ++column) {
        const ValueCell* cell = from.CellAt(column);
        if (!cell) {
            SetAt(column, nullptr);
            continue;
        }
        ValueCell* target = CellAt(column);
        // Two constant cells always match; two formula cells match only if their formulas have
        // equal length. The casts are reached only after both cells are known to be formulas.
        const bool sameKind =
            target && target->IsFormula() == cell->IsFormula() &&
            (!cell->IsFormula() || static_cast<FormulaCell*>(target)->Formula().Length() ==
                                       static_cast<const FormulaCell*>(cell)->Formula().Length());
        if (sameKind) {
            target->CopyFrom(*cell);
            continue;
        }
        // A formula of another length cannot be copied in place: the cell is replaced.
        auto* fresh = static_cast<ValueCell*>(cell->Create());
        // The guard holds the new cell while CopyFrom and SetAt may still fail, and lets go once
        // the row has it.
        DeferredDelete guard(fresh);
        fresh->CopyFrom(*cell);
        SetAt(column, fresh);
        guard.Release();
    }
}

// A constant cell already at the column is returned as it is. A formula cell gives way to a new
// constant cell that takes over its format index but not its value; an empty position gets the
// default format.
ValueCell* CSSRow::GetConstantCell(CSSSheet& sheet, int column) {
    ValueCell* existing = CellAt(column);
    if (existing && !existing->IsFormula())
        return existing;
    // The new cell is made before the row grows for it or the formula cell goes, so
    // that a failure leaves the row as it was.
    std::unique_ptr<ValueCell> made(new ValueCell(existing ? existing->GetFormatIndex() : kDefaultCellFormat));
    if (column >= GetSize())
        EnsureSize(column + 1);
    // The unique_ptr gives the cell up only after EnsureSize, which may fail, has finished.
    ValueCell* cell = made.release();
    SetAt(column, cell);
    // A constant cell returned early, so existing is non-null here only if a formula cell was
    // replaced; filling an empty position sets no flags. The pointer is only tested, because SetAt
    // may have disposed of the cell.
    if (existing) {
        if (CSSBook* book = sheet.GetBook())
            book->AddFlags(kBookChainDirty | kBookRecalcPending);
    }
    return cell;
}

//===-- RangeCellIter --------------------------------------------------------===//

RangeCellIter::RangeCellIter(const CSSSheet& sheet, const CSSRange& range) : range(range), sheet(&sheet) {}

RangeCellIter::RangeCellIter(const CSSSheet& sheet) : range(0, 0, kMaxRow, kMaxCol), sheet(&sheet) {}

RangeCellIter::RangeCellIter(const CSSSheet& sheet, uint32_t first, uint32_t last) : sheet(&sheet) {
    const CellRef a = CellRef::FromWord(first);
    const CellRef b = CellRef::FromWord(last);
    range = CSSRange(a.GetRow(), a.GetCol(), b.GetRow(), b.GetCol());
}

// Clips the rows to the used part of the sheet in work and leaves range as given, so the walk can
// be restarted. Rows 0 to 16383 on a sheet of size 20 whose first used row is 5 become 5 to 19.
int RangeCellIter::First() {
    cell = nullptr;
    rowObject = nullptr;
    const int firstUsed = sheet->FirstUsedIndex();
    work = range;
    if (firstUsed < 0) {
        // Equal row and lastRow make a later Next return 0 as well.
        row = work.lastRow = -1;
        return 0;
    }
    work.firstRow = static_cast<int16_t>(std::max<int>(range.firstRow, firstUsed));
    work.lastRow = static_cast<int16_t>(std::min<int>(range.lastRow, sheet->GetSize() - 1));
    work.firstCol = static_cast<int16_t>(std::max<int>(range.firstCol, 0));
    // One row early, because Next steps forward before it reads.
    row = work.firstRow - 1;
    return Next();
}

// Moves to the first cell of the next row that has one in the range, passing over whatever is left
// of the current row; NextInRow is the step that visits each cell.
int RangeCellIter::Next() {
    while (row < work.lastRow) {
        ++row;
        const CSSRow* r = sheet->RowAt(row);
        if (!r)
            continue;
        // The limit starts from range.lastCol, not work.lastCol, which holds the previous row's
        // limit. A row of size 3 would otherwise cut a longer row after it at column 2.
        const int lastCol = std::min<int>(range.lastCol, r->GetSize() - 1);
        for (int c = work.firstCol; c <= lastCol; ++c) {
            if (ValueCell* found = r->CellAt(c)) {
                rowObject = r;
                work.lastCol = static_cast<int16_t>(lastCol);
                column = c;
                cell = found;
                return 1;
            }
        }
    }
    cell = nullptr;
    rowObject = nullptr;
    return 0;
}

int RangeCellIter::NextInRow() {
    // Next clears rowObject at the end of the walk, so further calls keep returning 0.
    if (!rowObject)
        return 0;
    for (int c = column + 1; c <= work.lastCol; ++c) {
        if (ValueCell* found = rowObject->CellAt(c)) {
            column = c;
            cell = found;
            return 1;
        }
    }
    // The row is used up, so the walk goes on in the following rows: despite the name, this step
    // crosses rows.
    return Next();
}

//===-- DenseRangeIter -------------------------------------------------------===//

DenseRangeIter::DenseRangeIter(CSSSheet& sheet, uint32_t first, uint32_t last) : sheet(&sheet) {
    const CellRef a = CellRef::FromWord(first);
    const CellRef b = CellRef::FromWord(last);
    range = CSSRange(a.GetRow(), a.GetCol(), b.GetRow(), b.GetCol());
}

// Unlike RangeCellIter, this walk stops at every position of the range and makes the cells that
// are missing, so it changes the sheet. The bounds are tested before EnsureSize, so a refused
// range leaves the sheet as it was.
int DenseRangeIter::First() {
    cell = nullptr;
    if (range.firstRow < 0 || range.firstCol < 0 || range.firstRow > range.lastRow ||
        range.firstCol > range.lastCol || range.lastRow > kMaxRow || range.lastCol > kMaxCol)
        return 0;
    sheet->EnsureSize(range.lastRow + 1);
    row = range.firstRow;
    EnterRow();
    return 1;
}

// Goes left to right, then down: B2:C3 gives B2, C2, B3, C3. Call it only after First has returned
// 1, since it relies on the row First entered.
int DenseRangeIter::Next() {
    if (column < range.lastCol) {
        ++column;
        MakeCurrent();
        return 1;
    }
    if (row >= range.lastRow) {
        cell = nullptr;
        return 0;
    }
    ++row;
    EnterRow();
    return 1;
}

void DenseRangeIter::EnterRow() {
    rowObject = sheet->GetRow(row);
    // Growing the row once to its last column spares GetConstantCell from growing it cell by cell.
    rowObject->EnsureSize(range.lastCol + 1);
    column = range.firstCol;
    MakeCurrent();
}

void DenseRangeIter::MakeCurrent() {
    // A cell already there is kept, formula cells included; GetConstantCell is called only for an
    // empty position and so replaces nothing.
    cell = rowObject->CellAt(column);
    if (cell)
        return;
    // The format first: merging the row's and column's formats may run out of
    // memory, and a cell made before that would show format 15 where the position
    // showed its row's or column's.
    const uint16_t format = sheet->GetRowColFormat(row, column);
    cell = rowObject->GetConstantCell(*sheet, column);
    cell->SetFormatIndex(format);
}

//===-- SheetRangeIter -------------------------------------------------------===//

SheetRangeIter::SheetRangeIter(const CSSBook& book, int firstSheet, int lastSheet)
    : book(&book), firstSheet(firstSheet), lastSheet(lastSheet) {}

int SheetRangeIter::First() {
    // A negative first sheet counts as 0; the index starts one early for the step in Next.
    sheetIndex = std::max(firstSheet, 0) - 1;
    return Next();
}

int SheetRangeIter::Next() {
    while (sheetIndex < lastSheet) {
        ++sheetIndex;
        sheet = book->GetSheet(sheetIndex);
        // A null sheet ends the walk, so a lastSheet beyond the book's sheets does no harm.
        if (!sheet)
            break;
        // Each sheet gets a fresh iterator over all its cells; sheets without cells are passed
        // over.
        m_cells.emplace(*sheet);
        if (m_cells->First()) {
            cell = m_cells->cell;
            return 1;
        }
    }
    cell = nullptr;
    sheet = nullptr;
    return 0;
}

int SheetRangeIter::NextCell() {
    if (!sheet || !m_cells)
        return 0;
    // NextInRow already crosses rows, so 0 means that the whole sheet is done.
    if (m_cells->NextInRow()) {
        cell = m_cells->cell;
        return 1;
    }
    return Next();
}

//===-- SheetCellIter --------------------------------------------------------===//

int SheetCellIter::First() {
    sheetIndex = -1;
    return Next();
}

int SheetCellIter::Next() {
    while (++sheetIndex < book->GetSheetCount()) {
        sheet = book->GetSheet(sheetIndex);
        if (!sheet)
            continue;
        // The row count is taken once on entering the sheet, so rows added during the walk are not
        // visited.
        lastRow = sheet->GetSize() - 1;
        row = -1;
        if (NextInRow())
            return 1;
    }
    cell = nullptr;
    sheet = nullptr;
    return 0;
}

// Finds the first formula cell of a later row, skipping the rest of the current one.
int SheetCellIter::NextInRow() {
    while (row < lastRow) {
        ++row;
        if (ScanRow(0))
            return 1;
    }
    cell = nullptr;
    return 0;
}

int SheetCellIter::NextCell() {
    if (!sheet)
        return 0;
    // Tries the rest of this row, then the later rows, then the later sheets. A failed ScanRow
    // leaves column and cell alone.
    if (ScanRow(column + 1))
        return 1;
    if (NextInRow())
        return 1;
    return Next();
}

// Constant cells are passed over, and the IsFormula test is what makes the cast to FormulaCell
// valid.
bool SheetCellIter::ScanRow(int from) {
    const CSSRow* r = sheet->RowAt(row);
    if (!r)
        return false;
    for (int c = from; c < r->GetSize(); ++c) {
        ValueCell* found = r->CellAt(c);
        if (found && found->IsFormula()) {
            column = c;
            cell = static_cast<FormulaCell*>(found);
            return true;
        }
    }
    return false;
}
