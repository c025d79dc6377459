//===- model/range_copy.cpp - Copying ranges and whole sheets ---------------===//
//
// CSSSheet::CopyRange copies, fills and pastes a range onto another, within one
// sheet, between sheets and between books; CSSSheet::Clear empties a whole sheet.
//
// A copy first clears its destination. When source and destination overlap on one
// sheet (a fill down or right, a copy onto itself, a copy one row further), the clear
// would destroy source cells not yet read, so the source's cells, sizes and heading
// texts are taken aside first and the copy is made from them.
//
//===----------------------------------------------------------------------===//

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/memory_pools.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cell_lookup.h"
#include "model/cells.h"
#include "model/graphic_object.h"
#include "model/model_view.h"
#include "model/odbc_connection.h"
#include "model/reference_adjusters.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

/// The normalised range of two corners; false when a corner lies off the sheet.
bool NormalisedRange(CellRef first, CellRef last, CSSRange& range) {
    if (first.IsInvalid() || last.IsInvalid())
        return false;
    range.SetCornerRefs(first, last);
    range.Normalize();
    return true;
}

int RowCount(const CSSRange& range) {
    return range.lastRow - range.firstRow + 1;
}

int ColumnCount(const CSSRange& range) {
    return range.lastCol - range.firstCol + 1;
}

/// Clears the copy maps when a copy ends, however it ends.
class CopyMapsScope {
public:
    CopyMapsScope(CSSBook& book, CSSSheet* destination, CSSSheet* source) : m_book(book) {
        m_book.SetCopyContext(destination, source);
    }
    CopyMapsScope(const CopyMapsScope&) = delete;
    CopyMapsScope& operator=(const CopyMapsScope&) = delete;
    ~CopyMapsScope() { m_book.ClearCopyMaps(); }

private:
    CSSBook& m_book;
};

/// The cells, sizes and heading texts of a copy's source. Read live from the source
/// sheet, or, when the copy would overwrite its own source, from copies taken before
/// the destination changes.
class CopySource {
public:
    /// Takes copies of `range` of `sheet` when `aside` is set. Throws
    /// CSSMemoryException.
    CopySource(const CSSSheet& sheet, const CSSRange& range, bool aside)
        : m_sheet(sheet), m_range(range), m_aside(aside) {
        if (!aside)
            return;
        m_rows.resize(static_cast<size_t>(RowCount(range)));
        const int lastRow = std::min<int>(range.lastRow, sheet.GetSize() - 1);
        for (int r = range.firstRow; r <= lastRow; ++r) {
            const CSSRow* row = sheet.RowAt(r);
            if (!row)
                continue;
            auto& copies = m_rows[static_cast<size_t>(r - range.firstRow)];
            for (int c = range.firstCol; c <= range.lastCol; ++c) {
                const ValueCell* cell = row->CellAt(c);
                if (!cell)
                    continue;
                if (copies.empty())
                    copies.resize(static_cast<size_t>(ColumnCount(range)));
                std::unique_ptr<ValueCell> copy(static_cast<ValueCell*>(cell->Create()));
                copy->CopyFrom(*cell);
                copies[static_cast<size_t>(c - range.firstCol)] = std::move(copy);
            }
        }
        if (range.IsWholeRows())
            m_rowSizes.CopyFrom(sheet.RowSizes());
        if (range.IsWholeColumns())
            m_columnSizes.CopyFrom(sheet.ColumnSizes());
        CopyTexts(const_cast<CSSSheet&>(sheet).RowTexts(), range.firstRow, range.lastRow, m_rowTexts);
        CopyTexts(const_cast<CSSSheet&>(sheet).ColumnTexts(), range.firstCol, range.lastCol, m_columnTexts);
    }

    /// Whether source row `row` (a sheet index) holds any cell.
    bool HasRow(int row) const {
        if (!m_aside)
            return m_sheet.RowAt(row) != nullptr;
        return !m_rows[static_cast<size_t>(row - m_range.firstRow)].empty();
    }
    /// The source cell at (row, column), or null.
    const ValueCell* CellAt(int row, int column) const {
        if (!m_aside)
            return m_sheet.CellAt(row, column);
        const auto& copies = m_rows[static_cast<size_t>(row - m_range.firstRow)];
        return copies.empty() ? nullptr : copies[static_cast<size_t>(column - m_range.firstCol)].get();
    }

    const SpanList& RowSizes() const { return m_aside ? m_rowSizes : m_sheet.RowSizes(); }
    const SpanList& ColumnSizes() const { return m_aside ? m_columnSizes : m_sheet.ColumnSizes(); }
    /// The heading texts and the index of the source's first row (column) in them.
    const StringList& RowTexts(int& first) const {
        first = m_aside ? 0 : m_range.firstRow;
        return m_aside ? m_rowTexts : const_cast<CSSSheet&>(m_sheet).RowTexts();
    }
    const StringList& ColumnTexts(int& first) const {
        first = m_aside ? 0 : m_range.firstCol;
        return m_aside ? m_columnTexts : const_cast<CSSSheet&>(m_sheet).ColumnTexts();
    }

private:
    static void CopyTexts(const StringList& from, int first, int last, StringList& to) {
        for (int i = first; i <= last && i < from.GetSize(); ++i)
            if (const char* text = from.GetAt(i))
                if (to.SetAt(i - first, text) != SSErrorNone)
                    ThrowMemoryException();
    }

    const CSSSheet& m_sheet;
    CSSRange m_range;
    bool m_aside;
    std::vector<std::vector<std::unique_ptr<ValueCell>>> m_rows;
    SpanList m_rowSizes;
    SpanList m_columnSizes;
    StringList m_rowTexts;
    StringList m_columnTexts;
};

/// The destination book's index of the source book's cell format `index`: the same
/// within one book, else the record copied into the destination's table on first use.
uint16_t MapCellFormat(CSSBook& destination, const CSSBook& source, uint16_t index) {
    if (&destination == &source || !source.CellFormats().RecordAt(index))
        return index;
    return static_cast<uint16_t>(destination.CellFormats().MapIndex(source.CellFormats(), index, false));
}

/// The clear that prepares a paste of `pasteWhat`.
int ClearTypeForPaste(int pasteWhat) {
    switch (pasteWhat) {
    case ZtPasteFormats:
        return ZtClearFormats;
    case ZtPasteFormulas:
    case ZtPasteValues:
        return ZtClearValues;
    default:
        return ZtClearAll;
    }
}

} // namespace

int CSSSheet::CopyRange(CellRef destFirst, CellRef destLast, CSSSheet& source, CellRef sourceFirst,
                        CellRef sourceLast, CSSSheet* cutSource, bool checkProtection, bool expandSingleCell,
                        int pasteWhat, int /*pasteOperation*/) {
    CSSRange dest;
    CSSRange sourceRange;
    if (!NormalisedRange(destFirst, destLast, dest) ||
        !NormalisedRange(sourceFirst, sourceLast, sourceRange) || pasteWhat < ZtPasteAll ||
        pasteWhat > ZtPasteFormats || !m_book || !source.GetBook())
        return SSErrorBadArgument;
    CSSBook* book = m_book;
    bool relayout = false;
    CSSRange written = dest;
    int code = SSErrorNone;
    try {
        code = CopyRangeCells(dest, source, sourceRange, cutSource, checkProtection, expandSingleCell,
                              pasteWhat, relayout, written);
    } catch (const CSSException&) {
        book->PrepareForSave();
        code = SSErrorNoMemory;
    }
    if (code != SSErrorNone && code != SSErrorNoMemory)
        return code; // refused before anything changed
    // Everything is stored: now the views may hear of it (and the host act on it).
    SheetAnchor anchor(*this);
    if (relayout)
        RelayoutViews(false);
    if (CSSSheet* sheet = anchor.Find())
        sheet->InvalidateRows(written.firstRow, written.lastRow, false);
    return code;
}

int CSSSheet::CopyRangeCells(CSSRange dest, CSSSheet& source, CSSRange sourceRange, CSSSheet* cutSource,
                             bool checkProtection, bool expandSingleCell, int pasteWhat, bool& relayout,
                             CSSRange& written) {
    CSSBook& sourceBook = *source.GetBook();
    CopyMapsScope maps(*m_book, this, &source);

    const int sourceRows = RowCount(sourceRange);
    const int sourceColumns = ColumnCount(sourceRange);
    if (expandSingleCell && dest.firstRow == dest.lastRow && dest.firstCol == dest.lastCol) {
        dest.lastRow = static_cast<int16_t>(std::min(dest.firstRow + sourceRows - 1, int{kMaxRow}));
        dest.lastCol = static_cast<int16_t>(std::min(dest.firstCol + sourceColumns - 1, int{kMaxCol}));
    }
    written = dest;
    const bool formulasOrValues = pasteWhat == ZtPasteFormulas || pasteWhat == ZtPasteValues;
    if (checkProtection) {
        const int code = CheckRangeUnlocked(dest.FirstCorner(), dest.LastCorner());
        if (code != SSErrorNone)
            return code;
    }

    CSSRange overlap;
    const bool aside = &source == this && overlap.Intersect(dest, sourceRange);
    const CopySource from(source, sourceRange, aside);
    ClearRangeCells(dest, false, ClearTypeForPaste(pasteWhat), formulasOrValues);

    const int destColumns = ColumnCount(dest);
    // Whole rows and columns take their sizes and formats before the cells come, so
    // that a formats paste knows what each position shows without a cell of its own.
    if (pasteWhat == ZtPasteAll || pasteWhat == ZtPasteFormats) {
        if (sourceRange.IsWholeRows() && dest.IsWholeRows()) {
            m_rowSizes.CopyRange(dest.firstRow, RowCount(dest), sourceRange.firstRow, sourceRows,
                                 from.RowSizes());
            if (pasteWhat == ZtPasteAll) {
                int first = 0;
                const StringList& texts = from.RowTexts(first);
                m_rowTexts.FillCyclic(dest.firstRow, dest.lastRow, texts, first, sourceRows);
            }
            relayout = true;
        }
        if (sourceRange.IsWholeColumns() && dest.IsWholeColumns()) {
            m_columnSizes.CopyRange(dest.firstCol, destColumns, sourceRange.firstCol, sourceColumns,
                                    from.ColumnSizes());
            if (pasteWhat == ZtPasteAll) {
                int first = 0;
                const StringList& texts = from.ColumnTexts(first);
                m_columnTexts.FillCyclic(dest.firstCol, dest.lastCol, texts, first, sourceColumns);
            }
            relayout = true;
        }
    }

    for (int i = 0; i < RowCount(dest); ++i) {
        const int sourceRow = sourceRange.firstRow + i % sourceRows;
        if (!from.HasRow(sourceRow))
            continue;
        const int destRow = dest.firstRow + i;
        for (int j = 0; j < destColumns; ++j) {
            const int sourceColumn = sourceRange.firstCol + j % sourceColumns;
            const ValueCell* cell = from.CellAt(sourceRow, sourceColumn);
            if (!cell)
                continue;
            const int destColumn = dest.firstCol + j;
            if (pasteWhat == ZtPasteAll || pasteWhat == ZtPasteFormulas) {
                const ValueCell* old = CellAt(destRow, destColumn);
                const uint16_t oldFormat = old ? old->GetFormatIndex() : 0;
                std::unique_ptr<ValueCell> copy(static_cast<ValueCell*>(cell->Create()));
                copy->CopyFrom(*cell);
                if (pasteWhat == ZtPasteFormulas)
                    copy->SetFormatIndex(oldFormat);
                CSSRow* row = GetRow(destRow);
                row->EnsureSize(destColumn + 1);
                if (copy->IsFormula())
                    static_cast<FormulaCell*>(copy.get())
                        ->SetPosition(this, static_cast<uint16_t>(destRow),
                                      static_cast<uint16_t>(destColumn));
                row->SetAt(destColumn, copy.release());
            } else if (pasteWhat == ZtPasteValues) {
                ValueCell* target = nullptr;
                if (GetOrCreateCell(CellRef(static_cast<int16_t>(destRow), static_cast<int16_t>(destColumn)),
                                    target, nullptr, true, false) != SSErrorNone)
                    ThrowMemoryException();
                target->Value().Assign(cell->Value());
            } else {
                // Formats only: a formula standing at the destination keeps its formula.
                const uint16_t format = MapCellFormat(*m_book, sourceBook, cell->GetFormatIndex());
                ValueCell* target = CellAt(destRow, destColumn);
                // A blank cell that only repeats what its row and column show is not
                // made: it would count as used, for the last row and for a sort.
                if (!target && RowColFormatIs(destRow, destColumn, format))
                    continue;
                CSSRow* row = GetRow(destRow);
                if (!target) {
                    std::unique_ptr<ValueCell> made(new ValueCell(kDefaultCellFormat));
                    row->EnsureSize(destColumn + 1);
                    target = made.get();
                    row->SetAt(destColumn, made.release());
                }
                target->SetFormatIndex(format);
            }
        }
        CompactAt(destRow);
    }
    FreeExtra();

    if (pasteWhat == ZtPasteAll) {
        if (sourceRange.IsWholeSheet() && dest.IsWholeSheet() && &source != this &&
            !PoolStrAssign(m_topLeftText, source.m_topLeftText))
            ThrowMemoryException();
        if (cutSource == this) {
            MoveAdjustState state;
            const auto sheetIndex = static_cast<int16_t>(m_index);
            state.source.SetFromRange(sheetIndex, sheetIndex, sourceRange);
            CSSRange landing(dest.firstRow, dest.firstCol,
                             static_cast<int16_t>(std::min(dest.firstRow + sourceRows - 1, int{kMaxRow})),
                             static_cast<int16_t>(std::min(dest.firstCol + sourceColumns - 1, int{kMaxCol})));
            state.destination.SetFromRange(sheetIndex, sheetIndex, landing);
            state.rowOffset = dest.firstRow - sourceRange.firstRow;
            state.columnOffset = dest.firstCol - sourceRange.firstCol;
            AdjustMovedReferences(*this, state);
        } else {
            AdjustCopiedReferences(*this, CopyAdjustState{sourceRange, dest});
        }
    } else if (pasteWhat == ZtPasteFormulas) {
        // Pasted formulas refer to their tile's cells as a full paste's do.
        AdjustCopiedReferences(*this, CopyAdjustState{sourceRange, dest});
    }

    RoundRangeToDisplayed(dest.FirstCorner(), dest.LastCorner());
    m_book->AddFlags(kBookChainDirty | kBookRecalcPending);
    return SSErrorNone;
}

void CSSSheet::Clear() {
    // The views let go of this sheet's objects and selection before they go.
    ForEachView(m_book ? m_book->GetFirstView() : nullptr, [this](ModelView* view) {
        if (view->GetSheet() == this)
            view->ClearRegionAndSelection();
    });
    FreePooledString(m_topLeftText);
    m_topLeftText = nullptr;
    ODBCDisconnect();
    RemoveAll();
    m_viewSettings.Init();
    m_objects.DeleteAll();
    m_rowTexts.RemoveAll();
    m_columnTexts.RemoveAll();
    m_printSettings.SetDefaults();
    m_name.Empty();
    m_rowSizes.Init(kMaxRow, kSpanUnmeasuredHeight, true, kDefaultRowHeadingSize);
    m_columnSizes.Init(kMaxCol, kDefaultColumnWidth, false, kDefaultColumnHeadingSize);
}
