//===- model/rows.h - Rows of cells and the cell iterators ---------*- C++ -*-===//
//
// CSSRow is the object array of one row's cells: slot c holds the cell of column c or
// null. Rows and cells exist only where something is stored; every writer of cells
// goes through the get-or-create operations here, and everything that reads cells
// walks them with one of the iterators, which skip missing rows and cells without
// touching them.
//
// Each iterator is a small value object: First positions it on the first item and
// returns 1, or 0 when there is none; the stepping operations move on and return 1,
// or 0 at the end. The current cell is a public field.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"
#include "foundation/object_base.h"
#include "model/cells.h"

#include <algorithm>
#include <cstdint>
#include <optional>

class CSSBook;
class CSSSheet;

/// Row flag: the row's height must be measured again at the next idle pass.
constexpr uint16_t kRowMeasurePending = 0x0001;

/// The slots of a run of columns of one row: slot i holds the cell of column
/// FirstColumn() + i, or null. A walk over a block of cells reads a row's run straight,
/// with no bounds check or lookup per cell.
class RowCellRun {
public:
    /// An empty run.
    RowCellRun() = default;
    RowCellRun(CSSObject* const* slots, int firstColumn, int count)
        : m_slots(slots), m_firstColumn(firstColumn), m_count(count) {}

    int FirstColumn() const { return m_firstColumn; }
    int Count() const { return m_count; }
    /// The first slot, for fetching the run ahead of a walk.
    CSSObject* const* Slots() const { return m_slots; }
    /// The cell of column FirstColumn() + i (0 <= i < Count()), or null.
    ValueCell* operator[](int i) const { return static_cast<ValueCell*>(m_slots[i]); }

private:
    CSSObject* const* m_slots = nullptr;
    int m_firstColumn = 0;
    int m_count = 0;
};

/// The cells of one row, highest index 255.
///
/// Invariants: every non-null slot holds a ValueCell or FormulaCell; the row never
/// has more than 256 slots.
class CSSRow : public CSSObArray {
public:
    CSSRow() = default;

    /// A new empty row.
    CSSObject* Create() const override;
    /// Makes this row an equal copy of `source`: cells of the same kind (and formula
    /// length) are copied into place, others are replaced. The copy context decides
    /// how format and formula indexes are mapped.
    void CopyFrom(const CSSObject& source) override;
    int MaxIndex() const override { return 255; }

    /// The cell of `column`, or null (also beyond the row's count).
    ValueCell* CellAt(int column) const {
        return column >= 0 && column < GetSize() ? static_cast<ValueCell*>(Slots()[column]) : nullptr;
    }
    /// The slots of columns firstColumn..lastColumn clipped to the row's count: empty
    /// when the row holds none of them. Valid until the row changes.
    RowCellRun CellsIn(int firstColumn, int lastColumn) const {
        const int first = std::max(firstColumn, 0);
        const int last = std::min(lastColumn, GetSize() - 1);
        return first <= last ? RowCellRun(Slots() + first, first, last - first + 1) : RowCellRun();
    }
    /// The constant cell of `column`, created when missing, for a writer about to store
    /// a constant. A formula cell there is replaced by a blank constant cell that keeps
    /// its format, and the sheet's book is flagged for a new calculation chain and a
    /// recalculation. Throws CSSMemoryException; the row is then unchanged.
    ValueCell* GetConstantCell(CSSSheet& sheet, int column);

    uint16_t GetFlags() const { return m_flags; }
    void SetFlags(uint16_t flags) { m_flags = flags; }

private:
    uint16_t m_flags = 0;
};

/// The existing cells of a range of one sheet, row by row, columns ascending.
class RangeCellIter {
public:
    /// The cells of `range` of `sheet`.
    RangeCellIter(const CSSSheet& sheet, const CSSRange& range);
    /// Every cell of `sheet`.
    explicit RangeCellIter(const CSSSheet& sheet);
    /// The range from packed `first` to packed `last` (CellRef words).
    RangeCellIter(const CSSSheet& sheet, uint32_t first, uint32_t last);

    /// The first existing cell; 0 when there is none.
    int First();
    /// The first cell of the next row that has one; 0 past the last row.
    int Next();
    /// The next cell of the current row, else Next.
    int NextInRow();

    ValueCell* cell = nullptr; ///< the current cell
    CSSRange range;            ///< the requested range
    CSSRange work;             ///< rows clipped to the sheet, columns to the current row
    int row = -1;              ///< the current row index
    const CSSRow* rowObject = nullptr;
    const CSSSheet* sheet;
    int column = -1; ///< the current column
};

/// Every position of a range, creating missing cells, row by row, columns ascending.
/// A created cell gets the format its row or column prescribes.
class DenseRangeIter {
public:
    /// The range from packed `first` to packed `last` (CellRef words) of `sheet`.
    DenseRangeIter(CSSSheet& sheet, uint32_t first, uint32_t last);

    /// Grows the sheet to the last row and enters the first; 0 for an empty range.
    /// Throws CSSMemoryException.
    int First();
    /// The next position; 0 after the last. Throws CSSMemoryException.
    int Next();

    ValueCell* cell = nullptr;
    CSSRange range;
    int row = -1;
    int column = -1;
    CSSRow* rowObject = nullptr;
    CSSSheet* sheet;

private:
    void EnterRow();
    void MakeCurrent();
};

/// The existing cells of whole sheets first..last of a book, sheet by sheet.
class SheetRangeIter {
public:
    SheetRangeIter(const CSSBook& book, int firstSheet, int lastSheet);

    /// The first cell of the first sheet that has one; 0 when none has.
    int First();
    /// The first cell of the next sheet that has one; a missing sheet ends the walk.
    int Next();
    /// The next cell of the current sheet, else of the next sheet.
    int NextCell();

    ValueCell* cell = nullptr;
    int sheetIndex = -1;
    const CSSSheet* sheet = nullptr;
    const CSSBook* book;
    int firstSheet;
    int lastSheet;

private:
    std::optional<RangeCellIter> m_cells;
};

/// The formula cells of every sheet of a book: sheet by sheet, row by row, columns
/// ascending.
class SheetCellIter {
public:
    explicit SheetCellIter(const CSSBook& book) : book(&book) {}

    /// The first formula cell; 0 when the book has none.
    int First();
    /// The first formula cell of the next sheet that has one; 0 past the last sheet.
    int Next();
    /// The first formula cell of the next row of the current sheet that has one; 0
    /// past the sheet's last row.
    int NextInRow();
    /// The next formula cell of the current row, else of the next row, else of the
    /// next sheet: the whole walk's step.
    int NextCell();

    FormulaCell* cell = nullptr;
    int sheetIndex = -1;
    const CSSSheet* sheet = nullptr;
    int row = -1;
    int lastRow = -1;
    int column = -1;
    const CSSBook* book;

private:
    /// Scans the current row from column `from`; sets the cell when one is found.
    bool ScanRow(int from);
};
