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

bool Overlap(const CSSRange& a, const CSSRange& b) {
    CSSRange overlap;
    return overlap.Intersect(a, b);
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
    if (expandSingleCell && dest.firstRow == dest.lastRow && dest.firstCol == dest.lastCol) {
        dest.lastRow =
            static_cast<int16_t>(std::min(dest.firstRow + RowCount(sourceRange) - 1, int{kMaxRow}));
        dest.lastCol =
            static_cast<int16_t>(std::min(dest.firstCol + ColumnCount(sourceRange) - 1, int{kMaxCol}));
    }
    int code = checkProtection ? CheckRangeUnlocked(dest.FirstCorner(), dest.LastCorner()) : SSErrorNone;
    if (code != SSErrorNone)
        return code; // refused before anything changed
    bool relayout = false;
    try {
        PasteRangeCells(dest, source, sourceRange, pasteWhat, cutSource, relayout);
    } catch (const CSSException&) {
        book->PrepareForSave();
        code = SSErrorNoMemory;
    }
    // Everything is stored: now the views may hear of it (and the host act on it).
    SheetAnchor anchor(*this);
    if (relayout)
        RelayoutViews(false);
    if (CSSSheet* sheet = anchor.Find())
        sheet->InvalidateRows(dest.firstRow, dest.lastRow, false);
    return code;
}

/// One paste of a source range onto a destination range of this sheet: the parts
/// every paste mode shares (the source as it stood, the tiling of the destination by
/// the source, the row and column headings), and one step for each mode.
class CSSSheet::RangePaste {
public:
    /// `dest` and `sourceRange` are normalised and on their sheets. Takes the source
    /// aside when the destination overlaps it. Throws CSSMemoryException.
    RangePaste(CSSSheet& sheet, const CSSRange& dest, CSSSheet& source, const CSSRange& sourceRange)
        : m_sheet(sheet), m_dest(dest), m_source(source), m_sourceRange(sourceRange),
          m_from(source, sourceRange, &source == &sheet && Overlap(dest, sourceRange)) {}

    /// Everything: cells with their formats, heading sizes and texts, the top-left
    /// text of a whole sheet, and the references of the pasted formulas (moved ones
    /// when the source was cut from this sheet).
    void All(const CSSSheet* cutSource, bool& relayout) {
        CopyHeadings(true, relayout);
        ForEachSourceCell(
            [this](const ValueCell& cell, int row, int column) { PlaceCopy(cell, row, column, false); });
        if (m_sourceRange.IsWholeSheet() && m_dest.IsWholeSheet() && &m_source != &m_sheet &&
            !PoolStrAssign(m_sheet.m_topLeftText, m_source.m_topLeftText))
            ThrowMemoryException();
        if (cutSource == &m_sheet)
            AdjustMoved();
        else
            AdjustCopiedReferences(m_sheet, CopyAdjustState{m_sourceRange, m_dest});
    }

    /// The cells with the destination's formats.
    void Formulas() {
        ForEachSourceCell(
            [this](const ValueCell& cell, int row, int column) { PlaceCopy(cell, row, column, true); });
        // Pasted formulas refer to their tile's cells as a full paste's do.
        AdjustCopiedReferences(m_sheet, CopyAdjustState{m_sourceRange, m_dest});
    }

    /// The cells' values alone, into the cells standing there or new ones.
    void Values() {
        ForEachSourceCell([this](const ValueCell& cell, int row, int column) {
            ValueCell* target = nullptr;
            if (m_sheet.GetOrCreateCell(CellRef(static_cast<int16_t>(row), static_cast<int16_t>(column)),
                                        target, nullptr, true, false) != SSErrorNone)
                ThrowMemoryException();
            target->Value().Assign(cell.Value());
        });
    }

    /// The cells' formats and the headings' sizes; a formula standing at the
    /// destination keeps its formula.
    void Formats(bool& relayout) {
        CopyHeadings(false, relayout);
        CSSBook& book = *m_sheet.m_book;
        const CSSBook& sourceBook = *m_source.GetBook();
        ForEachSourceCell([&](const ValueCell& cell, int row, int column) {
            const uint16_t format = MapCellFormat(book, sourceBook, cell.GetFormatIndex());
            ValueCell* target = m_sheet.CellAt(row, column);
            // A blank cell that only repeats what its row and column show is not
            // made: it would count as used, for the last row and for a sort.
            if (!target && m_sheet.RowColFormatIs(row, column, format))
                return;
            CSSRow* destRow = m_sheet.GetRow(row);
            if (!target) {
                std::unique_ptr<ValueCell> made(new ValueCell(kDefaultCellFormat));
                destRow->EnsureSize(column + 1);
                target = made.get();
                destRow->SetAt(column, made.release());
            }
            target->SetFormatIndex(format);
        });
    }

private:
    /// Whole rows and columns take their sizes (and with `texts` their heading texts)
    /// before the cells come, so that a formats paste knows what each position shows
    /// without a cell of its own. Sets `relayout` as soon as sizes were copied.
    void CopyHeadings(bool texts, bool& relayout) {
        const int sourceRows = RowCount(m_sourceRange);
        const int sourceColumns = ColumnCount(m_sourceRange);
        if (m_sourceRange.IsWholeRows() && m_dest.IsWholeRows()) {
            m_sheet.m_rowSizes.CopyRange(m_dest.firstRow, RowCount(m_dest), m_sourceRange.firstRow,
                                         sourceRows, m_from.RowSizes());
            if (texts) {
                int first = 0;
                const StringList& from = m_from.RowTexts(first);
                m_sheet.m_rowTexts.FillCyclic(m_dest.firstRow, m_dest.lastRow, from, first, sourceRows);
            }
            relayout = true;
        }
        if (m_sourceRange.IsWholeColumns() && m_dest.IsWholeColumns()) {
            m_sheet.m_columnSizes.CopyRange(m_dest.firstCol, ColumnCount(m_dest), m_sourceRange.firstCol,
                                            sourceColumns, m_from.ColumnSizes());
            if (texts) {
                int first = 0;
                const StringList& from = m_from.ColumnTexts(first);
                m_sheet.m_columnTexts.FillCyclic(m_dest.firstCol, m_dest.lastCol, from, first, sourceColumns);
            }
            relayout = true;
        }
    }

    /// Calls paste(cell, row, column) for every destination position whose source
    /// cell (the source repeated over the destination) exists, row by row, each row
    /// compacted when done.
    template <typename PasteCell>
    void ForEachSourceCell(PasteCell paste) {
        const int sourceRows = RowCount(m_sourceRange);
        const int sourceColumns = ColumnCount(m_sourceRange);
        const int destColumns = ColumnCount(m_dest);
        for (int i = 0; i < RowCount(m_dest); ++i) {
            const int sourceRow = m_sourceRange.firstRow + i % sourceRows;
            if (!m_from.HasRow(sourceRow))
                continue;
            const int destRow = m_dest.firstRow + i;
            for (int j = 0; j < destColumns; ++j) {
                const ValueCell* cell = m_from.CellAt(sourceRow, m_sourceRange.firstCol + j % sourceColumns);
                if (cell)
                    paste(*cell, destRow, m_dest.firstCol + j);
            }
            m_sheet.CompactAt(destRow);
        }
        m_sheet.FreeExtra();
    }

    /// A copy of `cell` at (row, column), in place of what stands there; with
    /// `keepFormat` it takes the format of the cell it replaces.
    void PlaceCopy(const ValueCell& cell, int row, int column, bool keepFormat) {
        const ValueCell* old = m_sheet.CellAt(row, column);
        const uint16_t oldFormat = old ? old->GetFormatIndex() : 0;
        std::unique_ptr<ValueCell> copy(static_cast<ValueCell*>(cell.Create()));
        copy->CopyFrom(cell);
        if (keepFormat)
            copy->SetFormatIndex(oldFormat);
        CSSRow* destRow = m_sheet.GetRow(row);
        destRow->EnsureSize(column + 1);
        if (copy->IsFormula())
            static_cast<FormulaCell*>(copy.get())
                ->SetPosition(&m_sheet, static_cast<uint16_t>(row), static_cast<uint16_t>(column));
        destRow->SetAt(column, copy.release());
    }

    /// The references into a range cut from this sheet follow it to where it landed.
    void AdjustMoved() {
        MoveAdjustState state;
        const auto sheetIndex = static_cast<int16_t>(m_sheet.m_index);
        state.source.SetFromRange(sheetIndex, sheetIndex, m_sourceRange);
        const CSSRange landing(
            m_dest.firstRow, m_dest.firstCol,
            static_cast<int16_t>(std::min(m_dest.firstRow + RowCount(m_sourceRange) - 1, int{kMaxRow})),
            static_cast<int16_t>(std::min(m_dest.firstCol + ColumnCount(m_sourceRange) - 1, int{kMaxCol})));
        state.destination.SetFromRange(sheetIndex, sheetIndex, landing);
        state.rowOffset = m_dest.firstRow - m_sourceRange.firstRow;
        state.columnOffset = m_dest.firstCol - m_sourceRange.firstCol;
        AdjustMovedReferences(m_sheet, state);
    }

    CSSSheet& m_sheet;
    const CSSRange m_dest;
    CSSSheet& m_source;
    const CSSRange m_sourceRange;
    const CopySource m_from;
};

void CSSSheet::PasteRangeCells(const CSSRange& dest, CSSSheet& source, const CSSRange& sourceRange,
                               int pasteWhat, const CSSSheet* cutSource, bool& relayout) {
    CopyMapsScope maps(*m_book, this, &source);
    RangePaste paste(*this, dest, source, sourceRange);
    const bool formulasOrValues = pasteWhat == ZtPasteFormulas || pasteWhat == ZtPasteValues;
    ClearRangeCells(dest, false, ClearTypeForPaste(pasteWhat), formulasOrValues);
    switch (pasteWhat) {
    case ZtPasteAll:
        paste.All(cutSource, relayout);
        break;
    case ZtPasteFormulas:
        paste.Formulas();
        break;
    case ZtPasteValues:
        paste.Values();
        break;
    default:
        paste.Formats(relayout);
        break;
    }
    RoundRangeToDisplayed(dest.FirstCorner(), dest.LastCorner());
    m_book->AddFlags(kBookChainDirty | kBookRecalcPending);
}

void CSSSheet::Clear() {
    // The views let go of this sheet's objects and selection before they go.
    ForEachView(m_book ? m_book->GetFirstView() : nullptr, [this](ModelView* view) {
        if (view->GetSheet() == this)
            view->ClearRegionAndSelection();
    });
    FreePooledString(m_topLeftText);
    m_topLeftText = nullptr;
    ReleaseODBCConnection();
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
