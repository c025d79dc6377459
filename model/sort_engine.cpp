//===- model/sort_engine.cpp - Sorting the rows or columns of a range -----===//
//
// A sort moves the cell objects themselves, so values, formulas and cell formats
// travel with their rows; sizes, row and column formats, heading texts and drawing
// objects stay where they are. The order is total (missing and blank key cells
// first, then the values' own order between and within kinds; equal keys fall back
// to the former position), so the sort is stable whatever algorithm runs it.
//
// Everything that can fail (the rows and their slots, the scratch arrays) is
// allocated before the first cell moves, so a failure leaves the cells in place.
//
//===----------------------------------------------------------------------===//

#include "values/formula_value.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/reference_adjusters.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <numeric>
#include <vector>

namespace {

/// The sort order of two lines of the range (rows when sorting rows), by their
/// former positions.
class SortCompare {
public:
    SortCompare(const CSSSheet& sheet, const CSSRange& range, bool byRows, const std::vector<int>& keys)
        : m_sheet(sheet), m_range(range), m_byRows(byRows), m_keys(keys) {}

    /// Negative, 0 or positive as line a sorts before, with or after line b.
    int operator()(int a, int b) const {
        for (int key : m_keys) {
            const int line = std::abs(key) - 1;
            const int order = CompareCells(KeyCell(a, line), KeyCell(b, line));
            if (order != 0)
                return key < 0 ? -order : order;
        }
        return a - b;
    }

private:
    const ValueCell* KeyCell(int position, int keyLine) const {
        return m_byRows ? m_sheet.CellAt(m_range.firstRow + position, m_range.firstCol + keyLine)
                        : m_sheet.CellAt(m_range.firstRow + keyLine, m_range.firstCol + position);
    }

    /// A blank key cell (one that holds only a format) counts as a missing one. The
    /// value comparison counts a blank equal to 0 and equal to "", which formulas
    /// want but which is no order: "" < blank < 0 < "" would leave the sort undefined.
    static bool HasKey(const ValueCell* cell) { return cell != nullptr && !cell->Value().IsBlank(); }

    static int CompareCells(const ValueCell* a, const ValueCell* b) {
        const bool aHasKey = HasKey(a);
        const bool bHasKey = HasKey(b);
        if (!aHasKey || !bHasKey)
            return int(aHasKey) - int(bHasKey);
        return a->Value().Compare(b->Value());
    }

    const CSSSheet& m_sheet;
    const CSSRange& m_range;
    bool m_byRows;
    const std::vector<int>& m_keys;
};

/// The range cut to the sheet's data where it spans a whole axis; false when nothing
/// is left to sort.
bool TrimToData(const CSSSheet& sheet, CSSRange& range, bool byRows, int maxKey) {
    if (range.firstCol == 0 && range.lastCol == kMaxCol) {
        int last = sheet.GetUsedRange().lastCol;
        if (byRows)
            last = std::max(last, maxKey - 1);
        range.lastCol = int16_t(last);
    }
    if (range.firstRow == 0 && range.lastRow == kMaxRow) {
        int last = sheet.GetSize() - 1;
        if (!byRows)
            last = std::max(last, maxKey - 1);
        range.lastRow = int16_t(last);
    }
    return range.firstRow <= range.lastRow && range.firstCol <= range.lastCol;
}

void Reposition(ValueCell* cell, CSSSheet& sheet, int row, int column) {
    if (cell != nullptr && cell->IsFormula())
        static_cast<FormulaCell*>(cell)->SetPosition(&sheet, uint16_t(row), uint16_t(column));
}

} // namespace

int CSSSheet::SortRange(CellRef first, CellRef last, bool byRows, const int32_t* keyList, int keyCount) {
    if (keyCount < 0 || (keyCount > 0 && keyList == nullptr))
        return SSErrorBadArgument;
    CSSRange range(first.GetRow(), first.GetCol(), last.GetRow(), last.GetCol());
    range.Normalize();
    if (range.firstRow < 0 || range.firstCol < 0 || range.lastRow > kMaxRow || range.lastCol > kMaxCol)
        return SSErrorBadArgument;
    const int keyLimit = byRows ? range.lastCol - range.firstCol + 1 : range.lastRow - range.firstRow + 1;
    int maxKey = 1;
    for (int i = 0; i < keyCount; ++i) {
        // Widened before the sign goes, so the most negative key cannot overflow.
        const int64_t magnitude = std::abs(int64_t(keyList[i]));
        if (magnitude < 1 || magnitude > keyLimit)
            return SSErrorBadArgument;
        maxKey = std::max(maxKey, int(magnitude));
    }
    if (!TrimToData(*this, range, byRows, maxKey))
        return 0;

    const int count = byRows ? range.lastRow - range.firstRow + 1 : range.lastCol - range.firstCol + 1;
    std::vector<uint16_t> formerIndex;
    std::vector<ValueCell*> scratch;
    try {
        const std::vector<int> keys(keyList, keyList + keyCount);
        formerIndex.resize(size_t(count));
        scratch.resize(size_t(count));
        // Every slot the permutation writes exists before anything moves.
        for (int row = range.firstRow; row <= range.lastRow; ++row) {
            if (byRows || RowAt(row) != nullptr)
                GetRow(row)->EnsureSize(range.lastCol + 1);
        }
        std::iota(formerIndex.begin(), formerIndex.end(), uint16_t(0));
        const SortCompare compare(*this, range, byRows, keys);
        std::sort(formerIndex.begin(), formerIndex.end(),
                  [&compare](uint16_t a, uint16_t b) { return compare(a, b) < 0; });
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    } catch (const std::bad_alloc&) {
        return SSErrorNoMemory;
    }

    // Marked before the first cell moves: whatever ends the sort from here on, the next
    // recalculation rebuilds the chain and calculates every formula, never only those
    // fed by later writes.
    if (m_book != nullptr)
        m_book->AddFlags(kBookChainDirty | kBookRecalcPending);
    if (byRows) {
        for (int column = range.firstCol; column <= range.lastCol; ++column) {
            for (int i = 0; i < count; ++i)
                scratch[size_t(i)] = static_cast<ValueCell*>(RowAt(range.firstRow + formerIndex[size_t(i)])->Detach(column));
            for (int i = 0; i < count; ++i) {
                RowAt(range.firstRow + i)->SetAt(column, scratch[size_t(i)]);
                Reposition(scratch[size_t(i)], *this, range.firstRow + i, column);
            }
        }
    } else {
        for (int row = range.firstRow; row <= range.lastRow; ++row) {
            CSSRow* cells = RowAt(row);
            if (cells == nullptr)
                continue;
            for (int j = 0; j < count; ++j)
                scratch[size_t(j)] = static_cast<ValueCell*>(cells->Detach(range.firstCol + formerIndex[size_t(j)]));
            for (int j = 0; j < count; ++j) {
                cells->SetAt(range.firstCol + j, scratch[size_t(j)]);
                Reposition(scratch[size_t(j)], *this, row, range.firstCol + j);
            }
        }
    }
    // Rows made only to receive cells and left empty go again.
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        if (RowAt(row) != nullptr)
            CompactAt(row);
    }
    FreeExtra();

    SortAdjustState state;
    state.range = range;
    state.byRows = byRows;
    state.formerIndex = formerIndex.data();
    state.count = count;
    AdjustSortedReferences(*this, state);

    InvalidateRows(range.firstRow, range.lastRow, false);
    return 0;
}
