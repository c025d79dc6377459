//===- formula/range_ref_adjusters.cpp - The copy, move and shift rules ----===//
//
// The rules work on the registers in plain ints, so that an offset that carries a
// reference past the sheet is seen as such instead of wrapping in 16 bits.
//
// A deletion's lost cells are the rows (or columns) between the first deleted one and
// the start of the block that moves into their place: they are derived from the block
// and its offset, not from where the block lands, so that they are right also when
// the block is shorter than the deletion and when nothing follows the deleted cells
// (a deletion that reaches the last row or column: the block is then empty).
//
//===----------------------------------------------------------------------===//
#include "formula/range_ref_adjusters.h"

#include "model/book.h"
#include "model/sheet.h"

namespace {

// Takes plain ints so that a sum such as row 0 moved by -1 arrives as -1 and is refused. StoreArea
// and StoreCell ask this before they narrow anything to int16_t.
bool OnSheet(int row, int column) {
    return row >= 0 && row <= kMaxRow && column >= 0 && column <= kMaxCol;
}

// Both ends count. When last is below first no value lies between them, so an empty block contains
// nothing.
bool Between(int value, int first, int last) {
    return first <= value && value <= last;
}

// An area that covers the whole axis stands for entire columns. The rules leave that axis alone,
// because any nonzero shift would push one end off the sheet and turn the reference invalid.
bool SpansAllRows(const CSSRange3D& area) {
    return area.lastRow - area.firstRow + 1 == kRowCount;
}
bool SpansAllColumns(const CSSRange3D& area) {
    return area.lastCol - area.firstCol + 1 == kColCount;
}

/// Stores the new corners in the area register; 2 when they leave the sheet.
int StoreArea(int firstRow, int firstCol, int lastRow, int lastCol) {
    // Both corners are tested before the first write, so a refused area leaves the register as it
    // was. The order of the corners is not looked at here.
    if (!OnSheet(firstRow, firstCol) || !OnSheet(lastRow, lastCol))
        return kAdjustInvalid;
    CSSRange3D& area = GetAdjustRegisters().area;
    area.firstRow = static_cast<int16_t>(firstRow);
    area.firstCol = static_cast<int16_t>(firstCol);
    area.lastRow = static_cast<int16_t>(lastRow);
    area.lastCol = static_cast<int16_t>(lastCol);
    return kAdjustRewrite;
}

/// Stores the new cell in the cell register; 2 when it leaves the sheet.
int StoreCell(int row, int column) {
    if (!OnSheet(row, column))
        return kAdjustInvalid;
    AdjustRegisters& r = GetAdjustRegisters();
    r.cellRow = static_cast<int16_t>(row);
    r.cellColumn = static_cast<int16_t>(column);
    return kAdjustRewrite;
}

/// The area in the register moved by (rows, columns), except along an axis that it
/// spans entirely.
int MoveArea(int rows, int columns) {
    // This refers to the live register that StoreArea overwrites. That works because the four sums
    // are computed and passed as values before anything is stored.
    const CSSRange3D& area = GetAdjustRegisters().area;
    const int dr = SpansAllRows(area) ? 0 : rows;
    const int dc = SpansAllColumns(area) ? 0 : columns;
    return StoreArea(area.firstRow + dr, area.firstCol + dc, area.lastRow + dr, area.lastCol + dc);
}

} // namespace

//===-- CopyRefAdjuster --------------------------------------------------------===//

int CopyRefAdjuster::TileRowOffset() const {
    // Finds which repetition of the source the formula cell stands in, then the distance from the
    // source to that repetition. With source rows 2 to 4, a destination starting at row 10 and the
    // formula in row 14, tile is (14 - 10) / 3 = 1 and the offset is 3 - 2 + 10 = 11: the formula
    // came from row 3.
    const int sourceRows = m_state.source.lastRow - m_state.source.firstRow + 1;
    // Guards the division below against a source without rows; the offset 0 then leaves references
    // as they are.
    if (sourceRows <= 0)
        return 0;
    const int tile = (GetAdjustRegisters().formulaRow - m_state.destination.firstRow) / sourceRows;
    return tile * sourceRows - m_state.source.firstRow + m_state.destination.firstRow;
}

int CopyRefAdjuster::TileColumnOffset() const {
    const int sourceColumns = m_state.source.lastCol - m_state.source.firstCol + 1;
    if (sourceColumns <= 0)
        return 0;
    const int tile = (GetAdjustRegisters().formulaColumn - m_state.destination.firstCol) / sourceColumns;
    return tile * sourceColumns - m_state.source.firstCol + m_state.destination.firstCol;
}

// Each axis follows its own relative flag, so a mixed reference moves on one axis only. With
// offsets of 11 rows and 2 columns, a relative row 3 with an absolute column 5 becomes row 14,
// column 5.
int CopyRefAdjuster::AdjustCell() {
    const AdjustRegisters& r = GetAdjustRegisters();
    const int dr = r.cellRowRelative ? TileRowOffset() : 0;
    const int dc = r.cellColumnRelative ? TileColumnOffset() : 0;
    if (dr == 0 && dc == 0)
        return kAdjustUnchanged;
    return StoreCell(r.cellRow + dr, r.cellColumn + dc);
}

int CopyRefAdjuster::AdjustArea() {
    const AdjustRegisters& r = GetAdjustRegisters();
    const CSSRange3D& area = r.area;
    const int dr = SpansAllRows(area) ? 0 : TileRowOffset();
    const int dc = SpansAllColumns(area) ? 0 : TileColumnOffset();
    // Each corner has its own flags, so an area can stretch or shrink: rows 3 (relative) to 5
    // (absolute) with an offset of 1 become 4 to 5.
    const int firstRow = area.firstRow + (r.areaFirstRowRelative ? dr : 0);
    const int lastRow = area.lastRow + (r.areaLastRowRelative ? dr : 0);
    const int firstCol = area.firstCol + (r.areaFirstColumnRelative ? dc : 0);
    const int lastCol = area.lastCol + (r.areaLastColumnRelative ? dc : 0);
    // Compares results rather than offsets, because a nonzero offset changes nothing when the
    // corners on that axis are absolute.
    if (firstRow == area.firstRow && lastRow == area.lastRow && firstCol == area.firstCol && lastCol == area.lastCol)
        return kAdjustUnchanged;
    return StoreArea(firstRow, firstCol, lastRow, lastCol);
}

//===-- MoveRefAdjuster -----------------------------------------------------===//

int MoveRefAdjuster::AdjustCell() {
    const AdjustRegisters& r = GetAdjustRegisters();
    // The source must be tested before the destination, since the two may overlap. With source
    // rows 2 to 5 moved down by 2, the destination is rows 4 to 7: a reference to row 5 follows
    // its cell to row 7, while one to row 6 is lost.
    if (m_state.source.ContainsCell(r.cellSheet, r.cellRow, r.cellColumn))
        return StoreCell(r.cellRow + m_state.rowOffset, r.cellColumn + m_state.columnOffset);
    if (m_state.destination.ContainsCell(r.cellSheet, r.cellRow, r.cellColumn))
        return kAdjustInvalid;
    return kAdjustUnchanged;
}

int MoveRefAdjuster::AdjustArea() {
    const CSSRange3D& area = GetAdjustRegisters().area;
    const CSSRange3D& source = m_state.source;
    // The source comes first: where the blocks overlap, what lies in the source moved
    // with the paste, and only what lay in the destination alone was overwritten.
    if (source.ContainsRange(area))
        return MoveArea(m_state.rowOffset, m_state.columnOffset);
    if (m_state.destination.ContainsRange(area))
        return kAdjustInvalid;
    // An area reaching sheets outside the source cannot follow the move on some sheets and stay
    // put on others, so it is left whole.
    if (area.firstSheet < source.firstSheet || area.lastSheet > source.lastSheet)
        return kAdjustUnchanged;
    const bool holdsFirst = source.ContainsCell(area.firstSheet, area.firstRow, area.firstCol);
    const bool holdsLast = source.ContainsCell(area.lastSheet, area.lastRow, area.lastCol);
    // A sideways move can resize an area only if all its rows lie within the source's rows;
    // otherwise some of its rows would move and others not, and the result would be no rectangle.
    // A move along both axes enters neither this branch nor the next and leaves a partly covered
    // area unchanged.
    if (m_state.rowOffset == 0 && Between(area.firstRow, source.firstRow, source.lastRow) &&
        Between(area.lastRow, source.firstRow, source.lastRow) && !SpansAllColumns(area)) {
        if (holdsFirst) {
            // Only the first edge moves. With source columns 2 to 4 and area columns 3 to 8, an
            // offset of 2 gives 5 to 8 and one of -3 gives 0 to 8. An offset of 6 would put the
            // first column at 9, past the last, so the area stays as it is.
            const int first = area.firstCol + m_state.columnOffset;
            return first > area.lastCol ? kAdjustUnchanged
                                        : StoreArea(area.firstRow, first, area.lastRow, area.lastCol);
        }
        if (holdsLast) {
            // The mirror case: with source columns 5 to 9 and area columns 2 to 6, an offset of 3
            // gives 2 to 9, while one of -5 would end the area at column 1, before its start, and
            // changes nothing.
            const int last = area.lastCol + m_state.columnOffset;
            return last < area.firstCol ? kAdjustUnchanged
                                        : StoreArea(area.firstRow, area.firstCol, area.lastRow, last);
        }
    }
    // The same rule turned by 90 degrees, for a move up or down: the area's columns must all lie
    // within the source's columns, and one row edge follows the moved cells.
    if (m_state.columnOffset == 0 && Between(area.firstCol, source.firstCol, source.lastCol) &&
        Between(area.lastCol, source.firstCol, source.lastCol) && !SpansAllRows(area)) {
        if (holdsFirst) {
            const int first = area.firstRow + m_state.rowOffset;
            return first > area.lastRow ? kAdjustUnchanged
                                        : StoreArea(first, area.firstCol, area.lastRow, area.lastCol);
        }
        if (holdsLast) {
            const int last = area.lastRow + m_state.rowOffset;
            return last < area.firstRow ? kAdjustUnchanged
                                        : StoreArea(area.firstRow, area.firstCol, last, area.lastCol);
        }
    }
    return kAdjustUnchanged;
}

//===-- SheetGroupRefAdjuster -------------------------------------------------===//

bool SheetGroupRefAdjuster::InBlock(int row, int column) const {
    const CSSRange3D& block = m_state.block;
    return Between(row, block.firstRow, block.lastRow) && Between(column, block.firstCol, block.lastCol);
}

bool SheetGroupRefAdjuster::InDeleted(int row, int column) const {
    if (!m_state.deleting)
        return false;
    const CSSRange3D& block = m_state.block;
    // Deleting rows 5 to 7 gives a block that starts at row 8 with offset -3, so the deleted rows
    // are 8 - 3 = 5 to 8 - 1 = 7. Only the block's start is used on the shift axis, so an empty
    // block still yields the right rows.
    if (RowShift())
        return Between(row, block.firstRow + m_state.rowOffset, block.firstRow - 1) &&
               Between(column, block.firstCol, block.lastCol);
    return Between(column, block.firstCol + m_state.columnOffset, block.firstCol - 1) &&
           Between(row, block.firstRow, block.lastRow);
}

int SheetGroupRefAdjuster::AdjustCell() {
    const AdjustRegisters& r = GetAdjustRegisters();
    // Without a group, or when the cell's sheet is not selected, the shift does not concern this
    // reference.
    if (!m_state.group || !m_state.group->IsSelected(r.cellSheet))
        return kAdjustUnchanged;
    if (InBlock(r.cellRow, r.cellColumn))
        return StoreCell(r.cellRow + m_state.rowOffset, r.cellColumn + m_state.columnOffset);
    if (InDeleted(r.cellRow, r.cellColumn))
        return kAdjustInvalid;
    return kAdjustUnchanged;
}

int SheetGroupRefAdjuster::AdjustArea() {
    const CSSRange3D& area = GetAdjustRegisters().area;
    // One unselected sheet in the area's sheet range is enough to leave it alone, because a single
    // pair of corners serves all its sheets.
    if (!m_state.group || !m_state.group->AllSelected(area.firstSheet, area.lastSheet))
        return kAdjustUnchanged;
    // Testing the two corners suffices: the deleted cells form one rectangle, so everything
    // between the corners was deleted too.
    if (InDeleted(area.firstRow, area.firstCol) && InDeleted(area.lastRow, area.lastCol))
        return kAdjustInvalid;
    const CSSRange3D& block = m_state.block;
    const bool rowShift = RowShift();
    if (InBlock(area.firstRow, area.firstCol) && InBlock(area.lastRow, area.lastCol) &&
        !(rowShift ? SpansAllRows(area) : SpansAllColumns(area))) {
        // Prepend: an area that starts where the cells are inserted keeps its start and
        // grows over them.
        const bool keepFirst = m_state.fixup == kFixupPrepend &&
                               (rowShift ? area.firstRow == block.firstRow && area.lastRow > area.firstRow
                                         : area.firstCol == block.firstCol && area.lastCol > area.firstCol);
        const int dr = m_state.rowOffset;
        const int dc = m_state.columnOffset;
        if (!keepFirst)
            return StoreArea(area.firstRow + dr, area.firstCol + dc, area.lastRow + dr, area.lastCol + dc);
        return StoreArea(area.firstRow, area.firstCol, area.lastRow + dr, area.lastCol + dc);
    }
    // Local copies of the edges on the shift axis; the register keeps its old values until
    // StoreArea has accepted the new ones.
    int16_t first = rowShift ? area.firstRow : area.firstCol;
    int16_t last = rowShift ? area.lastRow : area.lastCol;
    if (rowShift) {
        // The area must lie within the block's width across the shift. If it is wider, only part
        // of it would move, which one rectangle cannot express, so it stays.
        if (!Between(area.firstCol, block.firstCol, block.lastCol) ||
            !Between(area.lastCol, block.firstCol, block.lastCol) || SpansAllRows(area))
            return kAdjustUnchanged;
    } else if (!Between(area.firstRow, block.firstRow, block.lastRow) ||
               !Between(area.lastRow, block.firstRow, block.lastRow) || SpansAllColumns(area)) {
        return kAdjustUnchanged;
    }
    const int result = ShiftAlongAxis(first, last, rowShift);
    if (result != kAdjustRewrite)
        return result;
    return rowShift ? StoreArea(first, area.firstCol, last, area.lastCol)
                    : StoreArea(area.firstRow, first, area.lastRow, last);
}

// Works on one axis, for an area that AdjustArea found neither wholly deleted nor wholly inside
// the block. The parameters are written only when the answer is kAdjustRewrite.
int SheetGroupRefAdjuster::ShiftAlongAxis(int16_t& first, int16_t& last, bool rowAxis) const {
    const CSSRange3D& block = m_state.block;
    const int blockFirst = rowAxis ? block.firstRow : block.firstCol;
    const int blockLast = rowAxis ? block.lastRow : block.lastCol;
    const int offset = rowAxis ? m_state.rowOffset : m_state.columnOffset;
    // The deleted cells on this axis: from the first deleted one to just before the
    // block that takes their place.
    const int deletedFirst = blockFirst + offset;
    const int deletedLast = blockFirst - 1;
    const bool deleting = m_state.deleting && offset < 0;
    const bool firstInBlock = Between(first, blockFirst, blockLast);
    const bool lastInBlock = Between(last, blockFirst, blockLast);
    int newFirst = first;
    int newLast = last;
    if (firstInBlock) {
        // The start lies in the block and the end beyond it, so only the start moves. With
        // prepend, an area that begins exactly at the block keeps its start, so the inserted cells
        // become part of it.
        if (!(m_state.fixup == kFixupPrepend && first == blockFirst))
            newFirst = first + offset;
    } else if (lastInBlock) {
        // The start lies before the block and the end moves with it. Inserting 2 rows at row 5
        // turns rows 3 to 7 into 3 to 9; deleting rows 5 to 7 turns 3 to 10 into 3 to 7.
        newLast = last + offset;
        // The rows after the deletion now begin at the first deleted one.
        if (deleting && Between(first, deletedFirst, deletedLast))
            newFirst = deletedFirst;
    } else if (m_state.fixup == kFixupAppend && last == blockFirst - 1 && last > first) {
        newLast = last + offset;
    } else if (deleting && first < deletedFirst && Between(last, deletedFirst, deletedLast)) {
        newLast = deletedFirst - 1;
    }
    if (newFirst == first && newLast == last)
        return kAdjustUnchanged;
    // A start carried past a fixed end leaves no area: with block rows 5 to 8 and offset 5, rows 7
    // to 10 would become 12 to 10.
    if (newFirst > newLast)
        return kAdjustInvalid;
    first = static_cast<int16_t>(newFirst);
    last = static_cast<int16_t>(newLast);
    return kAdjustRewrite;
}

//===-- SortRefAdjuster --------------------------------------------------------===//

int SortRefAdjuster::Distance() const {
    const AdjustRegisters& r = GetAdjustRegisters();
    const int position = m_state.byRows ? r.formulaRow - m_state.range.firstRow : r.formulaColumn - m_state.range.firstCol;
    // Also keeps the index into formerIndex within its count entries.
    if (position < 0 || position >= m_state.count)
        return 0; // not a formula of the sorted lines
    // Counts from the sorted range's first line: a line now at position 4 that was at position 1
    // gives 3, and one that moved up gives a negative distance.
    return position - m_state.formerIndex[position];
}

int SortRefAdjuster::AdjustCell() {
    const AdjustRegisters& r = GetAdjustRegisters();
    const int distance = Distance();
    // Only the axis along which lines were exchanged matters; the other coordinate is passed on
    // unchanged.
    const bool relative = m_state.byRows ? r.cellRowRelative : r.cellColumnRelative;
    if (distance == 0 || !relative)
        return kAdjustUnchanged;
    return m_state.byRows ? StoreCell(r.cellRow + distance, r.cellColumn) : StoreCell(r.cellRow, r.cellColumn + distance);
}

int SortRefAdjuster::AdjustArea() {
    const AdjustRegisters& r = GetAdjustRegisters();
    const CSSRange3D& area = r.area;
    const int distance = Distance();
    if (distance == 0 || (m_state.byRows ? SpansAllRows(area) : SpansAllColumns(area)))
        return kAdjustUnchanged;
    int firstRow = area.firstRow, lastRow = area.lastRow, firstCol = area.firstCol, lastCol = area.lastCol;
    if (m_state.byRows) {
        // An absolute edge stays while a relative one moves, so rows 3 (absolute) to 6 (relative)
        // with distance 2 become 3 to 8.
        firstRow += r.areaFirstRowRelative ? distance : 0;
        lastRow += r.areaLastRowRelative ? distance : 0;
    } else {
        firstCol += r.areaFirstColumnRelative ? distance : 0;
        lastCol += r.areaLastColumnRelative ? distance : 0;
    }
    if (firstRow == area.firstRow && lastRow == area.lastRow && firstCol == area.firstCol && lastCol == area.lastCol)
        return kAdjustUnchanged;
    return StoreArea(firstRow, firstCol, lastRow, lastCol);
}

//===-- The range operations' entry points --------------------------------===//

namespace {

void RunCopyAdjuster(CSSSheet& sheet, const CopyAdjustState& state) {
    CSSBook* book = sheet.GetBook();
    if (!book)
        return;
    // The adjuster keeps its own copy of the state and lives for this one run, so nothing carries
    // over between operations.
    CopyRefAdjuster adjuster(state);
    const int index = sheet.GetIndex();
    // A copy re-bases references into other sheets and books as well.
    AdjustFormulasInSheets(adjuster, *book, index, index, state.destination, false, false, true);
}

void RunMoveAdjuster(CSSSheet& sheet, const MoveAdjustState& state) {
    CSSBook* book = sheet.GetBook();
    if (!book)
        return;
    MoveRefAdjuster adjuster(state);
    const int index = sheet.GetIndex();
    AdjustFormulasInBook(adjuster, *book, index, index, true, false, false);
}

void RunSortAdjuster(CSSSheet& sheet, const SortAdjustState& state) {
    CSSBook* book = sheet.GetBook();
    // Distance reads formerIndex without a null test of its own, so a state without it must stop
    // here.
    if (!book || state.formerIndex == nullptr)
        return;
    SortRefAdjuster adjuster(state);
    const int index = sheet.GetIndex();
    // Like a copy, a sort re-bases references into other sheets and books too.
    AdjustFormulasInSheets(adjuster, *book, index, index, state.range, false, false, true);
}

void RunShiftAdjuster(CSSBook& book, const ShiftAdjustState& state) {
    // No sheet is given: the adjuster decides for each reference, through state.group, whether its
    // sheets take part in the shift.
    SheetGroupRefAdjuster adjuster(state);
    AdjustFormulasInBook(adjuster, book, 0, kColCount - 1, true, true, false);
}

} // namespace

// Hands over four plain functions, each building a fresh adjuster for every call, so the range
// operations reach these rules without naming the classes.
void InstallRangeRefAdjusters() noexcept {
    ReferenceAdjusters adjusters;
    adjusters.copied = RunCopyAdjuster;
    adjusters.moved = RunMoveAdjuster;
    adjusters.shifted = RunShiftAdjuster;
    adjusters.sorted = RunSortAdjuster;
    InstallReferenceAdjusters(adjusters);
}
