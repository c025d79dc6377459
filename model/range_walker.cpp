//===- model/range_walker.cpp - Format changes over ranges -----------------===//
//
// The walk itself and its visitors. See range_walker.h for the contract.
//
//===----------------------------------------------------------------------===//

#include "model/range_walker.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cells.h"
#include "model/font_record.h"
#include "model/palette.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

//===-- Records by index ------------------------------------------------------===//

uint16_t ValidCellFormat(const CSSBook& book, uint16_t index) {
    return book.CellFormats().RecordAt(index) ? index : kDefaultCellFormat;
}

// Gives a usable record for whatever index comes in: an unknown index falls back to the default
// format, and a book without even that record gets a static one, so callers need no null test.
const CellFormatRecord& CellFormatRecordOf(const CSSBook& book, uint16_t index) {
    // Every record of the cell-format table is a cell format.
    if (const PooledRecord* record = book.CellFormats().RecordAt(ValidCellFormat(book, index)))
        return static_cast<const CellFormatRecord&>(*record);
    // A book whose built-in entries are not made yet: the default record stands for 15.
    static const CellFormatRecord defaultFormat;
    return defaultFormat;
}

bool SameCellFormatLook(const CSSBook& book, uint16_t a, uint16_t b) {
    return a == b || CellFormatRecordOf(book, a).Differs(CellFormatRecordOf(book, b)) == 0;
}

namespace {

CSSRange Normalized(CSSRange range) {
    if (range.firstRow > range.lastRow)
        std::swap(range.firstRow, range.lastRow);
    if (range.firstCol > range.lastCol)
        std::swap(range.firstCol, range.lastCol);
    return range;
}

/// Calls `piece` (first, last, format) for each part of first..last that one segment
/// of `list` covers. Reads the chain without moving the list's cursor.
template <typename Piece>
void ForEachSpanPiece(const SpanList& list, int first, int last, Piece piece) {
    // Segments stand in ascending order, so the loop can stop at the first one past last. With
    // segments 0..4 and 5..9, asking for 3..7 gives 3..4 and then 5..7.
    for (const SpanSegment* s = list.Head(); s && s->first <= last; s = s->next) {
        if (s->last < first)
            continue;
        piece(std::max<int>(s->first, first), std::min<int>(s->last, last), s->format);
    }
}

} // namespace

//===-- RangeWalker -----------------------------------------------------------===//

RangeWalker::RangeWalker(CSSSheet& sheet, const CSSRange& range, bool noMemo, bool dense)
    : m_sheet(sheet), m_book(sheet.GetBook()), m_range(Normalized(range)), m_requested(m_range),
      m_noMemo(noMemo), m_dense(dense) {}

// Works on one format number in place of cells. The caller's variable is read and written during
// Run, so it must live at least that long.
RangeWalker::RangeWalker(CSSSheet& sheet, uint16_t* format, bool noMemo, bool dense)
    : m_sheet(sheet), m_book(sheet.GetBook()), m_range(0, 0, kMaxRow, kMaxCol), m_requested(m_range),
      m_single(format), m_noMemo(noMemo), m_dense(dense) {}

void RangeWalker::SetFixedIndex(uint16_t index) {
    m_fixed = true;
    m_fixedIndex = index;
}

// Changes the rows and columns walked but not m_requested, which still tells visitors where the
// asked-for range ends.
void RangeWalker::SetWalkedRange(const CSSRange& walked) {
    m_range = Normalized(walked);
}

namespace {

/// Walks running now, outermost first. A walk nested in another's visit must not
/// tidy the book when it fails: compacting the tables would renumber the formats
/// the outer walk holds in its memo and its copy. The outermost walk or the idle
/// pass tidies instead.
int runningWalks = 0;

} // namespace

// Turns an out-of-memory exception into a code. Nothing is rolled back: formats set before the
// failure stay set.
int RangeWalker::Run() {
    if (!m_book)
        return SSErrorGeneral;
    struct RunningScope {
        RunningScope() { ++runningWalks; }
        ~RunningScope() { --runningWalks; }
        bool IsOutermost() const { return runningWalks == 1; }
    } running;
    try {
        // Records interned during the run lie past the memo and are simply not
        // remembered: a nested walk over the same book keeps its own memo.
        m_memo.assign(m_book->CellFormats().GetSize(), kCellFormatNotMapped);
        if (m_single)
            RunSingle();
        else
            RunRange();
        return SSErrorNone;
    } catch (const CSSException&) {
    } catch (const std::bad_alloc&) {
    }
    if (running.IsOutermost())
        m_book->PrepareForSave();
    return SSErrorNoMemory;
}

// Finds the new number for a format by the cheapest way that applies: keep the default, take the
// fixed index, look in the memo, and last let Visit change a record that is then interned. A
// result is remembered by format alone, so a visitor whose answer depends on the position must be
// built with noMemo.
uint16_t RangeWalker::MapFormat(uint16_t index) {
    index = ValidCellFormat(*m_book, index);
    // Before the fixed index: over the whole sheet the columns carry a fixed format
    // too, and rows that took it as well would make every later column change fill
    // its whole length with cells.
    if (m_keepDefault && index == kDefaultCellFormat)
        return index;
    if (m_fixed)
        return m_fixedIndex;
    const bool remembered = !m_noMemo && index < m_memo.size();
    if (remembered && m_memo[index] != kCellFormatNotMapped)
        return m_memo[index];
    std::unique_ptr<CellFormatRecord> copy(
        static_cast<CellFormatRecord*>(CellFormatRecordOf(*m_book, index).Create()));
    Visit(*copy);
    // InternCellFormat takes the record over; had Visit thrown, the unique_ptr would have freed
    // it.
    const auto mapped = static_cast<uint16_t>(m_book->InternCellFormat(copy.release()));
    if (remembered)
        m_memo[index] = mapped;
    return mapped;
}

uint16_t RangeWalker::MapAt(uint16_t index, int row, int column) {
    m_row = row;
    m_column = column;
    return MapFormat(index);
}

// A row's format stands for its inner columns, so it is mapped at InnerColumn; edge columns that
// need something else get cells from ReconcileBlock. keepDefault holds for this one call, and the
// scope object puts the old value back even when the mapping throws.
uint16_t RangeWalker::MapRowFormatAt(uint16_t index, int row, bool keepDefault) {
    struct KeepDefaultScope {
        bool& flag;
        bool saved;
        ~KeepDefaultScope() { flag = saved; }
    } scope{m_keepDefault, m_keepDefault};
    m_keepDefault = keepDefault;
    return MapAt(index, row, InnerColumn());
}

void RangeWalker::RunSingle() {
    m_row = 0;
    m_column = 0;
    *m_single = MapFormat(*m_single);
    m_book->RepaintViews(false);
}

// A plain range changes its cells alone. With whole rows or columns, the formats kept by the rows
// or columns change too, in a fixed order: existing cells, intersections, then the column and row
// lists.
void RangeWalker::RunRange() {
    // Decided on what was asked for: a border widened to the neighbouring row must
    // not turn B2:B16384 into all of column B.
    const bool wholeRows = m_requested.firstCol == 0 && m_requested.lastCol == kMaxCol;
    const bool wholeCols = m_requested.firstRow == 0 && m_requested.lastRow == kMaxRow;
    if (!wholeRows && !wholeCols) {
        if (m_dense)
            MapCellsDense();
        else
            MapExistingCells();
    } else {
        // Cells first, so that the blank cells the intersections add are not mapped
        // a second time.
        MapExistingCells();
        // Must run before MapColumns and MapRows: it compares old formats with new ones and reads
        // the old ones from the size lists, which those two overwrite.
        FormatIntersections(wholeRows, wholeCols);
        if (wholeCols)
            MapColumns();
        if (wholeRows)
            MapRows(wholeCols);
    }
    // Comes after the row and column formats are in place, since a blank is judged against them.
    // It also removes blanks that a dense walk may have made needlessly.
    if (DeleteRedundantBlanks())
        CSSSheet::CompactRange(m_sheet, m_range.firstRow, m_range.lastRow);
    // The change is complete before anyone hears of it: the notice may reach the
    // host, which may delete the sheet.
    if (m_rounds)
        m_sheet.RoundRangeToDisplayed(CellRef(m_range.firstRow, m_range.firstCol),
                                      CellRef(m_range.lastRow, m_range.lastCol));
    m_sheet.InvalidateRows(m_range.firstRow, m_range.lastRow, false);
}

void RangeWalker::MapExistingCells() {
    RangeCellIter cells(m_sheet, m_range);
    for (int more = cells.First(); more; more = cells.NextInRow())
        cells.cell->SetFormatIndex(MapAt(cells.cell->GetFormatIndex(), cells.row, cells.column));
}

// Unlike MapExistingCells, this gets a cell for each position of the range, so positions that were
// empty take the format too.
void RangeWalker::MapCellsDense() {
    DenseRangeIter cells(m_sheet, CellRef(m_range.firstRow, m_range.firstCol).GetWord(),
                         CellRef(m_range.lastRow, m_range.lastCol).GetWord());
    for (int more = cells.First(); more; more = cells.Next())
        cells.cell->SetFormatIndex(MapAt(cells.cell->GetFormatIndex(), cells.row, cells.column));
}

// Cuts first..last into parts that can be treated alike. For 0..9 with an edge width of 2 the
// bands are 0, 1, 2..7, 8 and 9, so the number of bands stays small however long the range is. A
// walk that is not dense has no edges and gives one inner band.
std::vector<RangeWalker::Band> RangeWalker::Bands(int first, int last) const {
    std::vector<Band> bands;
    if (!m_dense) {
        bands.push_back({first, last, true});
        return bands;
    }
    // The edges one index at a time, clipped to the range; the rest as one block.
    const int leadEnd = std::min(first + m_edgeWidth - 1, last);
    for (int i = first; i <= leadEnd; ++i)
        bands.push_back({i, i, false});
    const int innerFirst = first + m_edgeWidth;
    const int innerLast = last - m_edgeWidth;
    if (innerFirst <= innerLast)
        bands.push_back({innerFirst, innerLast, true});
    // Starting after leadEnd keeps a short range from giving an index twice: for 0..2 with width
    // 2, the lead gives 0 and 1, and this loop starts at max(1, 2) = 2.
    for (int i = std::max(last - m_edgeWidth + 1, leadEnd + 1); i <= last; ++i)
        bands.push_back({i, i, false});
    return bands;
}

// Picks a row that stands for the inside of the range: row 2 for rows 0..9 with an edge width of
// 2. Rows 0..2 have no inside, so the first row is used.
int RangeWalker::InnerRow() const {
    const int first = m_range.firstRow + m_edgeWidth;
    return first <= m_range.lastRow - m_edgeWidth ? first : m_range.firstRow;
}

int RangeWalker::InnerColumn() const {
    const int first = m_range.firstCol + m_edgeWidth;
    return first <= m_range.lastCol - m_edgeWidth ? first : m_range.firstCol;
}

void RangeWalker::FormatIntersections(bool wholeRows, bool wholeCols) {
    const std::vector<Band> rowBands = Bands(m_range.firstRow, m_range.lastRow);
    const std::vector<Band> colBands = Bands(m_range.firstCol, m_range.lastCol);
    for (const Band& rows : rowBands)
        for (const Band& cols : colBands)
            ReconcileBlock(rows, cols, wholeRows, wholeCols);
}

// Finds where the new row and column formats together would not show what the change means for a
// position, and puts blank cells of the wanted format there. What would show without a cell
// (implied) is the merge of the two new formats; what should show (desired) is the change applied
// to the merge of the old ones.
void RangeWalker::ReconcileBlock(const Band& rows, const Band& cols, bool wholeRows, bool wholeCols) {
    // Where the unchanged side prescribes the default format, the changed side's
    // new format is what the positions should show, unless the change depends on
    // the position and this block is an edge.
    const bool positionFree = !m_noMemo;
    ForEachSpanPiece(m_sheet.RowSizes(), rows.first, rows.last, [&](int r1, int r2, uint16_t rowFormat) {
        rowFormat = ValidCellFormat(*m_book, rowFormat);
        ForEachSpanPiece(
            m_sheet.ColumnSizes(), cols.first, cols.last, [&](int c1, int c2, uint16_t colFormat) {
                colFormat = ValidCellFormat(*m_book, colFormat);
                // The changed side is mapped at an inner position, so an inner band agrees with it
                // even when the change depends on the position. An edge band may not.
                const bool alike = wholeCols ? positionFree || rows.inner : positionFree || cols.inner;
                const bool defaultSide =
                    wholeCols ? rowFormat == kDefaultCellFormat : colFormat == kDefaultCellFormat;
                if (alike && defaultSide)
                    return;
                // A side that is not whole keeps its format, so its old value enters the merge.
                // When both sides are whole, default row formats stay default, as MapRows will
                // leave them.
                const uint16_t newRow =
                    wholeRows ? MapRowFormatAt(rowFormat, rows.first, wholeCols) : rowFormat;
                const uint16_t newCol = wholeCols ? MapAt(colFormat, InnerRow(), cols.first) : colFormat;
                const uint16_t implied = m_sheet.MergeRowColFormat(newRow, newCol);
                const uint16_t desired =
                    MapAt(m_sheet.MergeRowColFormat(rowFormat, colFormat), rows.first, cols.first);
                // Compared by look, not by number, so a different index with the same appearance
                // costs no cells.
                if (!SameCellFormatLook(*m_book, implied, desired))
                    m_sheet.FillBlankCells(CSSRange(static_cast<int16_t>(r1), static_cast<int16_t>(c1),
                                                    static_cast<int16_t>(r2), static_cast<int16_t>(c2)),
                                           desired);
            });
    });
}

void RangeWalker::MapColumns() {
    for (const Band& cols : Bands(m_range.firstCol, m_range.lastCol))
        m_sheet.ColumnSizes().RemapFormats(
            cols.first, cols.last, [&](uint16_t format) { return MapAt(format, InnerRow(), cols.first); });
}

void RangeWalker::MapRows(bool wholeCols) {
    // Over the whole sheet the columns carry the change: rows of the default format
    // keep it, and only rows with their own formats change.
    for (const Band& rows : Bands(m_range.firstRow, m_range.lastRow))
        m_sheet.RowSizes().RemapFormats(rows.first, rows.last, [&](uint16_t format) {
            return MapRowFormatAt(format, rows.first, wholeCols);
        });
}

bool RangeWalker::DeleteRedundantBlanks() {
    // A blank cell that looks as its position looks without a cell holds nothing; a
    // blank cell of format 15 in a bold column is no such cell.
    std::vector<std::pair<int, int>> redundant;
    RangeCellIter cells(m_sheet, m_range);
    for (int more = cells.First(); more; more = cells.NextInRow()) {
        const ValueCell& cell = *cells.cell;
        if (cell.IsFormula() || !cell.Value().IsBlank())
            continue;
        if (SameCellFormatLook(*m_book, cell.GetFormatIndex(),
                               m_sheet.GetRowColFormat(cells.row, cells.column)))
            redundant.emplace_back(cells.row, cells.column);
    }
    // Removed after the walk, because the iterator would otherwise stand on a cell that has just
    // been deleted. The result tells the caller whether the rows need compacting.
    for (const auto& [row, column] : redundant)
        m_sheet.RowAt(row)->SetAt(column, nullptr);
    return !redundant.empty();
}

//===-- Visitors --------------------------------------------------------------===//

void TextPrefixVisit::Visit(CellFormatRecord& format) {
    format.SetTextPrefix(m_prefix);
}

void NumberFormatVisit::Visit(CellFormatRecord& format) {
    format.SetNumberFormatIndex(m_numberFormat);
    format.SetDefines(kCellFormatDefinesNumber, true);
}

void ValidationVisit::Visit(CellFormatRecord& format) {
    format.SetValidationRuleIndex(m_rule);
    format.SetDefines(kCellFormatDefinesNumber, true);
}

namespace {

// A negative style means that this side was not asked for: neither its line nor its colour
// changes.
void SetBorderSide(CellBorder& border, int side, int style, uint8_t color) {
    if (style < 0)
        return;
    border.styles[side] = static_cast<uint8_t>(style);
    border.colors[side] = color;
}

void FinishBorder(CellFormatRecord& format) {
    // The flags are brought up to date before IsDefined is asked. The answer may be false, which
    // switches the format's border flag off again.
    format.Border().UpdateFlags();
    format.SetDefines(kCellFormatDefinesBorder, format.Border().IsDefined());
}

} // namespace

void BorderVisit::Visit(CellFormatRecord& format) {
    CellBorder& border = format.Border();
    SetBorderSide(border, kBorderTop, m_lines.top, m_lines.topColor);
    SetBorderSide(border, kBorderLeft, m_lines.left, m_lines.leftColor);
    SetBorderSide(border, kBorderBottom, m_lines.bottom, m_lines.bottomColor);
    SetBorderSide(border, kBorderRight, m_lines.right, m_lines.rightColor);
    // The outline is set after the separate sides and wins over them. In rows 1..3 and columns
    // 1..3 the cell at (1,1) gets left and top, and (2,2) gets nothing. A single format has no
    // position and takes all four sides.
    if (m_lines.outline >= 0) {
        const CSSRange& range = RequestedRange();
        const bool single = IsSingleFormat();
        if (single || CurrentColumn() == range.firstCol)
            SetBorderSide(border, kBorderLeft, m_lines.outline, m_lines.outlineColor);
        if (single || CurrentColumn() == range.lastCol)
            SetBorderSide(border, kBorderRight, m_lines.outline, m_lines.outlineColor);
        if (single || CurrentRow() == range.firstRow)
            SetBorderSide(border, kBorderTop, m_lines.outline, m_lines.outlineColor);
        if (single || CurrentRow() == range.lastRow)
            SetBorderSide(border, kBorderBottom, m_lines.outline, m_lines.outlineColor);
    }
    FinishBorder(format);
}

//===-- FormatDescVisit -------------------------------------------------------===//

namespace {

/// Mask bits of the border sides of a description (side + 2).
enum : uint32_t {
    kDescBitInsideHorizontal = 0,
    kDescBitInsideVertical = 1,
    kDescBitTop = 2,
    kDescBitLeft = 3,
    kDescBitBottom = 4,
    kDescBitRight = 5,
};

constexpr int kPaletteEntryLimit = 64;

bool AnyBorderBit(const CellFormatDesc& desc) {
    return (desc.mask & 0x3F) != 0;
}

} // namespace

// Any border makes the result depend on the position, which rules out the memo. The walk is dense
// so that positions without a cell take the format as well.
FormatDescVisit::FormatDescVisit(CSSSheet& sheet, const CSSRange& range, const CellFormatDesc& desc)
    : RangeWalker(sheet, range, AnyBorderBit(desc), true), m_desc(desc) {
    // The walked range can be one row or column larger than the requested one on each side. Two
    // lines at each edge are then special: the neighbour, and the first line of the range itself.
    SetEdgeWidth(2);
}

FormatDescVisit::FormatDescVisit(CSSSheet& sheet, uint16_t* format, const CellFormatDesc& desc)
    : RangeWalker(sheet, format, AnyBorderBit(desc), true), m_desc(desc) {
    SetEdgeWidth(2);
}

// Works out once what Visit would otherwise look up for each format: palette indexes for the given
// colours and the index of the number format. For borders it also widens the walk. It must run
// before RangeWalker::Run.
void FormatDescVisit::Prepare() {
    CSSBook& book = Book();
    book.EnsurePalette();
    const CSSPalette& palette = *book.GetPalette();
    for (uint32_t bit = kDescBitInsideHorizontal; bit <= kDescBitRight; ++bit)
        if (Given(bit))
            m_borderColors[bit] =
                static_cast<uint8_t>(palette.NearestIndex(m_desc.borderColors[bit], kPaletteEntryLimit, 0));
    if (Given(ZtCellFontColor))
        m_fontColor = static_cast<uint16_t>(palette.NearestIndex(m_desc.fontColor, kPaletteEntryLimit, 0));
    if (Given(ZtCellPatternFG))
        m_patternForeground =
            static_cast<uint16_t>(palette.NearestIndex(m_desc.patternForeground, kPaletteEntryLimit, 0));
    if (Given(ZtCellPatternBG))
        m_patternBackground =
            static_cast<uint16_t>(palette.NearestIndex(m_desc.patternBackground, kPaletteEntryLimit, 1));
    if (Given(ZtCellNumberFormat)) {
        std::unique_ptr<NumberFormatEntry> entry(
            static_cast<NumberFormatEntry*>(m_desc.numberFormat.Create()));
        entry->CopyFrom(m_desc.numberFormat);
        // The table takes the entry over, and deletes it when it holds an equal one
        // or is full.
        m_numberFormat = static_cast<uint16_t>(book.NumberFormats().FindOrAdd(entry.release()));
    }
    if (IsSingleFormat() || !AnyBorderGiven())
        return;
    // The neighbours' facing sides change with the range's own.
    CSSRange walked = RequestedRange();
    if (Given(kDescBitInsideHorizontal) || Given(kDescBitTop) || Given(kDescBitBottom)) {
        // For requested rows 2..4 the walk covers 1..5. At row 0 or kMaxRow there is no neighbour,
        // and the range stops at the edge of the sheet.
        walked.firstRow = static_cast<int16_t>(std::max(walked.firstRow - 1, 0));
        walked.lastRow = static_cast<int16_t>(std::min<int>(walked.lastRow + 1, kMaxRow));
    }
    if (Given(kDescBitInsideVertical) || Given(kDescBitLeft) || Given(kDescBitRight)) {
        walked.firstCol = static_cast<int16_t>(std::max(walked.firstCol - 1, 0));
        walked.lastCol = static_cast<int16_t>(std::min<int>(walked.lastCol + 1, kMaxCol));
    }
    SetWalkedRange(walked);
}

// The arrays of the description start with the two inside lines, so a side's entry lies two
// further on: top is side 0 and uses entry 2.
void FormatDescVisit::SetSide(CellBorder& border, int side, int descSide) const {
    border.styles[side] = m_desc.borderStyles[descSide + 2];
    border.colors[side] = m_borderColors[descSide + 2];
}

// Decides by position which sides of one cell change. Outside the requested columns no horizontal
// line is touched, and outside the requested rows no vertical one, so the diagonal neighbours stay
// as they are.
void FormatDescVisit::ApplyRangeBorders(CellBorder& border) const {
    const CSSRange& q = RequestedRange();
    const int row = CurrentRow();
    const int column = CurrentColumn();
    auto clear = [&border](int side) {
        border.styles[side] = 0;
        border.colors[side] = 0;
    };
    if (q.firstCol <= column && column <= q.lastCol) {
        // Each inside line is written on both cells that share it. For rows 2..4, tops change in
        // rows 3 and 4 and bottoms in rows 2 and 3.
        if (Given(kDescBitInsideHorizontal)) {
            if (row > q.firstRow && row <= q.lastRow)
                SetSide(border, kBorderTop, kDescInsideHorizontal);
            if (row >= q.firstRow && row < q.lastRow)
                SetSide(border, kBorderBottom, kDescInsideHorizontal);
        }
        // The outer line belongs to the range's own cell. The neighbour's facing side is cleared,
        // since a line left there would lie on the same edge.
        if (Given(kDescBitTop)) {
            if (row == q.firstRow)
                SetSide(border, kBorderTop, kDescBorderTop);
            else if (row == q.firstRow - 1)
                clear(kBorderBottom);
        }
        if (Given(kDescBitBottom)) {
            if (row == q.lastRow)
                SetSide(border, kBorderBottom, kDescBorderBottom);
            else if (row == q.lastRow + 1)
                clear(kBorderTop);
        }
    }
    if (q.firstRow <= row && row <= q.lastRow) {
        if (Given(kDescBitInsideVertical)) {
            if (column > q.firstCol && column <= q.lastCol)
                SetSide(border, kBorderLeft, kDescInsideVertical);
            if (column >= q.firstCol && column < q.lastCol)
                SetSide(border, kBorderRight, kDescInsideVertical);
        }
        if (Given(kDescBitLeft)) {
            if (column == q.firstCol)
                SetSide(border, kBorderLeft, kDescBorderLeft);
            else if (column == q.firstCol - 1)
                clear(kBorderRight);
        }
        if (Given(kDescBitRight)) {
            if (column == q.lastCol)
                SetSide(border, kBorderRight, kDescBorderRight);
            else if (column == q.lastCol + 1)
                clear(kBorderLeft);
        }
    }
}

// Inside lines need a neighbour within the range, which a single format does not have, so those
// two bits are passed over.
void FormatDescVisit::ApplySingleBorders(CellBorder& border) const {
    if (Given(kDescBitTop))
        SetSide(border, kBorderTop, kDescBorderTop);
    if (Given(kDescBitLeft))
        SetSide(border, kBorderLeft, kDescBorderLeft);
    if (Given(kDescBitBottom))
        SetSide(border, kBorderBottom, kDescBorderBottom);
    if (Given(kDescBitRight))
        SetSide(border, kBorderRight, kDescBorderRight);
}

// Builds a complete font from the format's present one, replacing just the attributes that the
// description gives. Other formats may use the same font, so a new record is made and the table
// returns the index to use.
void FormatDescVisit::ApplyFont(CellFormatRecord& format) const {
    CSSBook& book = Book();
    const auto* source = dynamic_cast<const FontRecord*>(book.Fonts().RecordAt(format.GetFontIndex()));
    if (!source)
        source = dynamic_cast<const FontRecord*>(book.Fonts().RecordAt(0));
    auto font = std::make_unique<FontRecord>();
    if (source)
        font->CopyFrom(*source);
    // The face name is copied to a string of its own, because Build writes into the same font it
    // may have come from.
    const std::string face = Given(ZtCellFontName) ? m_desc.fontName.GetText() : font->GetFace();
    const uint16_t style = font->GetStyle();
    // Outline and shadow are carried over from the old style; the description is not asked for
    // them.
    font->Build(Given(ZtCellFontSize) ? m_desc.fontSize : font->GetHeight(),
                Given(ZtCellFontBold) ? m_desc.bold : font->IsBold(),
                Given(ZtCellFontItalic) ? m_desc.italic : font->IsItalic(),
                Given(ZtCellFontUnderline) ? m_desc.underline : font->IsUnderline(),
                Given(ZtCellFontStrikeout) ? m_desc.strikeout : font->IsStrikeout(),
                (style & kFontOutline) != 0, (style & kFontShadow) != 0,
                Given(ZtCellFontColor) ? m_fontColor : font->GetColor(), face.c_str(),
                Given(ZtCellFontCharSet) ? m_desc.charSet : font->GetCharSet());
    format.SetFontIndex(static_cast<uint16_t>(book.Fonts().FindOrAdd(font.release())));
    format.SetDefines(kCellFormatDefinesFont, true);
}

// The formula and its message are stored as one rule. When just one of the two is given, the other
// comes from the current rule, so that setting a message does not lose the formula.
void FormatDescVisit::ApplyValidation(CellFormatRecord& format) const {
    CSSBook& book = Book();
    const auto* current =
        dynamic_cast<const ValidationRule*>(book.ValidationRules().RecordAt(format.GetValidationRuleIndex()));
    auto rule = std::make_unique<ValidationRule>();
    // A given rule whose formula is null is taken as it stands, without falling back to the
    // current one: the new rule then has no formula.
    const CompiledFormula* formula = Given(ZtCellValidationRule) ? m_desc.validationFormula.get()
                                     : current                   ? current->Formula()
                                                                 : nullptr;
    rule->SetFormula(formula ? formula->Clone() : nullptr);
    const char* text = Given(ZtCellValidationText) ? m_desc.validationText.GetText()
                       : current                   ? current->Message().GetText()
                                                   : "";
    rule->Message().Assign(text);
    format.SetValidationRuleIndex(static_cast<uint16_t>(book.ValidationRules().FindOrAdd(rule.release())));
    format.SetDefines(kCellFormatDefinesNumber, true);
}

void FormatDescVisit::Visit(CellFormatRecord& format) {
    if (AnyBorderGiven()) {
        if (IsSingleFormat())
            ApplySingleBorders(format.Border());
        else
            ApplyRangeBorders(format.Border());
        FinishBorder(format);
    }
    // The neighbours of a bordered range change only their facing sides.
    if (!IsSingleFormat() && !RequestedRange().Contains(CellRef(static_cast<int16_t>(CurrentRow()),
                                                                static_cast<int16_t>(CurrentColumn()))))
        return;
    if (Given(ZtCellAlignHorizontal) || Given(ZtCellWordWrap) || Given(ZtCellAlignVertical)) {
        if (Given(ZtCellAlignHorizontal))
            format.SetHorizontalAlignment(m_desc.horizontalAlignment);
        if (Given(ZtCellWordWrap))
            format.SetWrapped(m_desc.wrap != 0);
        if (Given(ZtCellAlignVertical))
            format.SetVerticalAlignment(m_desc.verticalAlignment);
        format.SetDefines(kCellFormatDefinesAlignment, true);
    }
    if ((m_desc.mask & 0x7F800) != 0) // bits 11-18: the font's attributes
        ApplyFont(format);
    if (Given(ZtCellNumberFormat)) {
        format.SetNumberFormatIndex(m_numberFormat);
        format.SetDefines(kCellFormatDefinesNumber, true);
    }
    if (Given(ZtCellPatternStyle) || Given(ZtCellPatternFG) || Given(ZtCellPatternBG)) {
        // SetPattern takes the style and both colours together, so the parts not given are passed
        // back unchanged.
        format.SetPattern(Given(ZtCellPatternStyle) ? m_desc.pattern : format.GetPattern(),
                          Given(ZtCellPatternFG) ? m_patternForeground : format.GetPatternForeground(),
                          Given(ZtCellPatternBG) ? m_patternBackground : format.GetPatternBackground());
        format.SetDefines(kCellFormatDefinesPattern, true);
    }
    if (Given(ZtCellProtectionLocked) || Given(ZtCellProtectionHidden)) {
        if (Given(ZtCellProtectionLocked))
            format.SetLocked(m_desc.locked);
        if (Given(ZtCellProtectionHidden))
            format.SetHidden(m_desc.hidden);
        format.SetDefines(kCellFormatDefinesProtection, true);
    }
    if (Given(ZtCellValidationRule) || Given(ZtCellValidationText))
        ApplyValidation(format);
}

// Prepare comes first, because Visit reads the indexes it stores. If it fails, no cell has been
// changed yet.
int FormatDescWalker::Run() {
    if (!Sheet().GetBook())
        return SSErrorGeneral;
    try {
        Prepare();
    } catch (const CSSException&) {
        Book().PrepareForSave();
        return SSErrorNoMemory;
    } catch (const std::bad_alloc&) {
        Book().PrepareForSave();
        return SSErrorNoMemory;
    }
    return RangeWalker::Run();
}
