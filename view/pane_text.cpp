//===- view/pane_text.cpp - The cells of a row: values, overflow and borders ----===//
//
// A row is painted cell by cell, but the text a cell shows may belong to another
// cell of the row: unwrapped text spills over empty neighbours (to the right for
// left-aligned and general text, to the left for right-aligned, both ways when
// centred), so each cell first finds its text's source. Values that do not fit
// their span are shown as "#" characters; they never spill.
//
// The number formatter's render state is process-wide and overwritten by every
// rendering, so each cell is rendered and drawn before the next is rendered. The
// formula text shown with ShowFormulas is kept in a buffer of its own: a formula's
// text may be far longer than any rendering.
//
//===----------------------------------------------------------------------===//

#include "view/pane_painting_internal.h"

#include "foundation/module_state.h"
#include "foundation/text_drawing.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/number_format.h"
#include "model/number_rendering.h"
#include "model/palette.h"
#include "model/rows.h"
#include "model/sheet.h"
#include "model/view_settings.h"
#include "view/sheet_view.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace pane_painting;

namespace {

/// Text further than this from the pane is not drawn by overflow: GDI is never
/// given such coordinates.
constexpr int32_t kOverflowLimit = 30000;
/// Where centred-across text is clamped.
constexpr int32_t kCenterAcrossLimit = 16383;
/// The most "#" characters a value that does not fit is shown with.
constexpr int kMaxHashes = 255;
/// The longest text fill alignment repeats to.
constexpr size_t kMaxFillText = 255;

/// A missing cell, or one that holds nothing but its format. A formula is never
/// blank, whatever its last result.
bool IsBlankCell(const ValueCell* cell) {
    // The null test comes first, so a missing cell is never dereferenced. A cell that fails this
    // test blocks text from spilling across it, which is why a formula with a blank result still
    // counts as content.
    return !cell || (!cell->IsFormula() && cell->Value().IsBlank());
}

// Text is stored under two tags, so both have to be tested. Text and values part ways on this
// answer: text may spill, while a value that does not fit turns into "#" characters.
bool IsTextTag(FormulaValueTag tag) {
    return tag == kTagShortText || tag == kTagPooledText;
}

/// The bytes of a character as the code page spells it.
std::string CharBytes(MbcsChar character) {
    std::string bytes;
    // A double-byte character goes out high byte first: 0x8140 gives the bytes 0x81 and 0x40,
    // while 0x41 gives one byte.
    if (character > 0xFF)
        bytes.push_back(char(character >> 8));
    bytes.push_back(char(character & 0xFF));
    return bytes;
}

// Measures with the font selected in `dc`, so the font has to be selected beforehand. `text` needs
// no terminator, and a length of zero skips the GDI call and returns the zero the extent starts
// with.
int32_t TextWidth(HDC dc, const char* text, size_t length) {
    SIZE extent{};
    if (length > 0)
        ::GetTextExtentPoint32A(dc, text, int(length), &extent);
    return extent.cx;
}

// The height is that of the font selected in `dc`, ascent plus descent, whatever characters the
// text holds.
int32_t TextHeight(HDC dc) {
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    return metrics.tmHeight;
}

} // namespace

namespace pane_painting {

/// The width of `text` with the render state's skip entries: each piece between
/// them measured, each skip adding its character's width.
int32_t RenderedWidth(HDC dc, const char* text, size_t length, bool withSkips) {
    // Spacer positions are offsets into the render buffer, so `withSkips` suits only text that
    // lies there. For five characters with one spacer at position 3, the sum is the width of
    // characters 0 to 2, the spacer character's width, then the width of characters 3 and 4.
    const FormatRenderState& state = TheFormatRenderState();
    if (!withSkips || state.spacerCount == 0)
        return TextWidth(dc, text, length);
    int32_t width = 0;
    size_t from = 0;
    for (int i = 0; i < state.spacerCount; ++i) {
        // A position past the text is pulled back to its end, so the spacer still adds its width
        // there and no byte beyond `length` is measured.
        const size_t at = std::min<size_t>(state.spacers[i].position, length);
        width += TextWidth(dc, text + from, at - from);
        const std::string skip = CharBytes(state.spacers[i].character);
        width += TextWidth(dc, skip.data(), skip.size());
        from = std::max(from, at);
    }
    return width + TextWidth(dc, text + from, length - from);
}

namespace {

/// The number format of `format`; a missing one is General (the table's entry 0).
const NumberFormatRecord* NumberFormatOf(const CSSBook& book, const CellFormatRecord& format) {
    // The cast gives null both for an index without a record and for a record of another type, so
    // both cases go on to entry 0. The result can still be null when entry 0 is missing too, and
    // RenderValue has to test for it.
    if (auto* own = dynamic_cast<const NumberFormatRecord*>(
            book.NumberFormats().RecordAt(format.GetNumberFormatIndex())))
        return own;
    return dynamic_cast<const NumberFormatRecord*>(book.NumberFormats().RecordAt(0));
}

} // namespace

/// Renders `value` through `format` into the render state; without any number
/// format at all the value's own text.
void RenderValue(const CSSBook& book, const CellFormatRecord& format, const FormulaValue& value) {
    // The reset precedes both paths. The plain-text path below writes only the output and its
    // length, so the spacers, fill character and colours that PaintCellText reads afterwards are
    // whatever this reset leaves.
    ResetFormatRenderState();
    if (const NumberFormatRecord* numberFormat = NumberFormatOf(book, format)) {
        numberFormat->FormatValue(value);
        return;
    }
    FormatRenderState& state = TheFormatRenderState();
    char buffer[FormulaValue::kTextBufferSize] = {};
    value.FormatText(buffer);
    // One byte of the output is held back for the terminator, so a longer text is cut to
    // kOutputSize - 1 characters.
    const size_t length = std::min(std::strlen(buffer), FormatRenderState::kOutputSize - 1);
    std::memcpy(state.output, buffer, length);
    state.output[length] = '\0';
    state.outputLength = uint16_t(length);
}

} // namespace pane_painting

//===-- Rendered text ------------------------------------------------------------===//

void SheetPane::DrawRenderedText(const char* text, int length, const CSSRect& textRect, const CSSRect& clip) {
    // Draws the text in pieces between the spacers, moving x by the same widths RenderedWidth adds
    // up, so the drawn text ends where the caller's placement expects. Both rectangles include
    // their right and bottom pixels.
    if (!text || length <= 0)
        return;
    m_drawState.ResetBkColor();
    // Clipping is requested only when the text box sticks out of `clip`. A box ending at pixel 50
    // in a clip ending at 50 is drawn without it.
    const bool clipped = textRect.left < clip.left || textRect.top < clip.top ||
                         textRect.right > clip.right || textRect.bottom > clip.bottom;
    const UINT options = clipped ? ETO_CLIPPED : 0;
    // GDI leaves out a rectangle's right and bottom edges, so the inclusive clip grows by one
    // pixel there. Without this the last column and row of pixels would be cut.
    const CSSRect clipRect(clip.left, clip.top, clip.right + 1, clip.bottom + 1);
    const FormatRenderState& state = TheFormatRenderState();
    // Skip entries belong to the rendering only when this is the render buffer.
    const bool skips = text == state.output;
    int32_t x = textRect.left;
    int from = 0;
    for (int i = 0; skips && i < state.spacerCount; ++i) {
        const int at = std::min<int>(state.spacers[i].position, length);
        // Two spacers at the same position leave no text between them, so nothing is drawn here,
        // but both still advance x below.
        if (at > from) {
            m_paintDC.ExtTextOut(x, textRect.top, options, clipped ? &clipRect : nullptr, text + from,
                                 UINT(at - from), nullptr);
            x += TextWidth(m_dc, text + from, size_t(at - from));
        }
        // The spacer is measured and not drawn. With "12" and a ")" spacer at position 2, "12" is
        // drawn, x moves on by the width of ")", and no text remains.
        const std::string skip = CharBytes(state.spacers[i].character);
        x += TextWidth(m_dc, skip.data(), skip.size());
        from = std::max(from, at);
    }
    if (length > from)
        m_paintDC.ExtTextOut(x, textRect.top, options, clipped ? &clipRect : nullptr, text + from,
                             UINT(length - from), nullptr);
}

//===-- Heading text ---------------------------------------------------------------===//

void SheetPane::DrawHeadingText(const CellFormatRecord* format, const char* text, const CSSRect& cell) {
    CSSBook& book = *GetBook();
    // The font has to be selected before the width and height are taken, since both are measured
    // on the device context with its current font.
    m_drawState.SelectFontRecord(FontOf(book, format));
    const FontRecord* font = m_drawState.GetFontRecord();
    m_drawState.SetTextColor(IsNoColor() || !m_palette || !font ? RGB(0, 0, 0)
                                                                : m_palette->GetColorRef(font->GetColor()));
    m_drawState.ResetBkColor();
    const int length = int(std::strlen(text));
    const int32_t width = TextWidth(m_dc, text, size_t(length));
    const int32_t height = TextHeight(m_dc);
    // A heading without a format is centred both ways, and it does not wrap unless its text holds
    // a line feed.
    const uint32_t horizontal = format ? format->GetHorizontalAlignment() : kAlignCenter;
    const uint32_t vertical = format ? format->GetVerticalAlignment() : kAlignMiddle;
    const bool lineFeed = std::memchr(text, '\n', size_t(length)) != nullptr;
    // A line feed forces the multi-line path even if the format does not wrap, because ExtTextOut
    // does not break lines. Wrapping by format starts only when the text is wider than the cell,
    // whose width is right - left + 1.
    if (lineFeed || (format && format->IsWrapped() && width > cell.right - cell.left + 1)) {
        UINT flags = DT_WORDBREAK | DT_NOPREFIX;
        flags |= horizontal == kAlignLeft || horizontal == kAlignJustify ? DT_LEFT
                 : horizontal == kAlignRight                             ? DT_RIGHT
                                                                         : DT_CENTER;
        // DT_CALCRECT draws nothing and changes the rectangle it is given to the size of the
        // wrapped text, so the drawing pass below uses a separate rectangle.
        CSSRect measured(cell.left, cell.top, cell.right + 1, cell.bottom + 1);
        DrawWrappedText(m_paintDC, text, length, measured, flags | DT_CALCRECT);
        // The height is capped at that of the cell, so centred or bottom-aligned text does not
        // start above it. For a cell from 10 to 29 and 12 pixels of text, middle gives (10 + 29 +
        // 1 - 12) / 2 = 14 and bottom gives 30 - 12 = 18.
        const int32_t needed = std::min(measured.bottom - measured.top, cell.bottom - cell.top + 1);
        const int32_t top = vertical == kAlignTop      ? cell.top
                            : vertical == kAlignBottom ? cell.bottom + 1 - needed
                                                       : (cell.top + cell.bottom + 1 - needed) / 2;
        CSSRect place(cell.left, std::max(top, cell.top), cell.right + 1, cell.bottom + 1);
        DrawWrappedText(m_paintDC, text, length, place, flags);
        return;
    }
    // Left and right alignment keep two pixels from the edge. Centred text that is wider than the
    // cell gets an x left of it, which the `outside` test below catches.
    const int32_t x = horizontal == kAlignLeft || horizontal == kAlignJustify ? cell.left + 2
                      : horizontal == kAlignRight                             ? cell.right - width - 2
                                                  : (cell.left + cell.right + 1 - width) / 2;
    int32_t textHeight = height;
    // On a print pane middle alignment centres the ascent alone and disregards the descent. Top
    // and bottom alignment and the clipping test go on using the full height.
    if (IsPrintPane()) {
        TEXTMETRICA metrics{};
        ::GetTextMetricsA(m_dc, &metrics);
        textHeight = metrics.tmAscent;
    }
    const int32_t y = vertical == kAlignTop      ? cell.top
                      : vertical == kAlignBottom ? cell.bottom + 1 - height
                                                 : (cell.top + cell.bottom + 1 - textHeight) / 2;
    // x + width is the first pixel after the text, hence the comparison with right + 1: text that
    // ends exactly on the cell's last pixel is not clipped.
    const bool outside =
        x < cell.left || y < cell.top || x + width > cell.right + 1 || y + height > cell.bottom + 1;
    const CSSRect clip(cell.left, cell.top, cell.right + 1, cell.bottom + 1);
    m_paintDC.ExtTextOut(x, y, outside ? ETO_CLIPPED : 0, outside ? &clip : nullptr, text, UINT(length),
                         nullptr);
}

//===-- Neighbour borders ----------------------------------------------------------===//

void SheetPane::DrawNeighbourRow(int row, int32_t top, int32_t bottom, int firstCol, int lastCol) {
    // `firstCol` and `lastCol` are entry positions in m_cols, both included. Only borders are
    // drawn here, no patterns: the row lies outside the painted range, but its heavy borders can
    // reach into it.
    const CSSBook& book = *GetBook();
    const CSSSheet& sheet = *GetSheet();
    for (int n = firstCol; n <= lastCol; ++n) {
        const AxisEntry& entry = m_cols.GetEntry(n);
        const CellFormatRecord& format =
            CellFormatAt(book, sheet, sheet.CellAt(row, entry.index), row, entry.index);
        DrawFormatBorders(format, entry.start, top, entry.end, bottom, kAllBorderSides);
    }
}

void SheetPane::DrawBordersAbove(int firstRow, int firstCol, int lastCol, bool) {
    if (IsPrintPane())
        return;
    const AxisEntry& first = m_rows.GetEntry(firstRow);
    // Hidden rows have size 0 and are passed over, so the borders come from the nearest row that
    // shows. If the first painted row is 5, row 4 is hidden and row 3 is 17 high, row 3 is placed
    // on the 17 pixels just above row 5.
    for (int row = first.index - 1; row >= 0; --row) {
        const int32_t height = m_rowMetrics.Size(row);
        if (height > 0) {
            DrawNeighbourRow(row, first.start - height, first.start - 1, firstCol, lastCol);
            return;
        }
    }
}

void SheetPane::DrawBordersBelow(int lastRow, int firstCol, int lastCol, bool) {
    if (IsPrintPane())
        return;
    const AxisEntry& last = m_rows.GetEntry(lastRow);
    // The same search downwards, up to and including kPaneLastRow. The row found starts one pixel
    // after the last painted row and is drawn at its own height.
    for (int row = last.index + 1; row <= kPaneLastRow; ++row) {
        const int32_t height = m_rowMetrics.Size(row);
        if (height > 0) {
            DrawNeighbourRow(row, last.end + 1, last.end + height, firstCol, lastCol);
            return;
        }
    }
}

void SheetPane::DrawBordersLeft(int32_t top, int32_t bottom, int row, int firstCol, bool) {
    if (IsPrintPane())
        return;
    const CSSBook& book = *GetBook();
    const CSSSheet& sheet = *GetSheet();
    const AxisEntry& first = m_cols.GetEntry(firstCol);
    // The column sought lies outside the painted entries, so its place is worked out from the
    // first entry's start and its own width. With a start of 40 and a width of 64 it covers pixels
    // -24 to 39.
    for (int column = first.index - 1; column >= 0; --column) {
        const int32_t width = m_colMetrics.Size(column);
        if (width > 0) {
            const CellFormatRecord& format =
                CellFormatAt(book, sheet, sheet.CellAt(row, column), row, column);
            DrawFormatBorders(format, first.start - width, top, first.start - 1, bottom, kAllBorderSides);
            return;
        }
    }
}

void SheetPane::DrawBordersRight(int32_t top, int32_t bottom, int row, int lastCol, bool) {
    if (IsPrintPane())
        return;
    const CSSBook& book = *GetBook();
    const CSSSheet& sheet = *GetSheet();
    const AxisEntry& last = m_cols.GetEntry(lastCol);
    // Here the neighbour begins at last.end + 1. The loop ends without drawing when no visible
    // column is left up to kPaneLastCol.
    for (int column = last.index + 1; column <= kPaneLastCol; ++column) {
        const int32_t width = m_colMetrics.Size(column);
        if (width > 0) {
            const CellFormatRecord& format =
                CellFormatAt(book, sheet, sheet.CellAt(row, column), row, column);
            DrawFormatBorders(format, last.end + 1, top, last.end + width, bottom, kAllBorderSides);
            return;
        }
    }
}

//===-- The cells of a row ---------------------------------------------------------===//

/// One row being painted and the cell the loop stands on.
struct SheetPane::RowPaint {
    const CSSBook* book = nullptr;
    const CSSSheet* sheet = nullptr;
    const CSSRow* row = nullptr;
    int rowIndex = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    // These two are entry positions in m_cols, whereas `rowIndex` and the columns passed to CellAt
    // and FormatAt are sheet indexes. The two kinds differ as soon as columns are scrolled or
    // hidden, so they must not be mixed.
    int firstCol = 0;
    int lastCol = 0;
    // Selects the part of the column axis, frozen or scrollable, in which ColumnLeft and
    // ColumnRight look up pixels.
    bool colsScroll = false;
    bool showFormulas = false;
    bool showZeros = true;
    /// Overflowing text ran past the range's end.
    bool textPastEnd = false;

    // `row` is null when the sheet has no record for this row. Each cell then reads as missing,
    // and FormatAt falls back to the format of the position.
    const ValueCell* CellAt(int column) const { return row ? row->CellAt(column) : nullptr; }
    const CellFormatRecord& FormatAt(int column) const {
        return CellFormatAt(*book, *sheet, CellAt(column), rowIndex, column);
    }
};

bool SheetPane::IsColumnShown(int column) const {
    return m_colMetrics.Size(column) > 0;
}

// Takes a sheet column instead of an entry because the source of overflowing text may lie outside
// the painted range, where no entry is at hand.
int32_t SheetPane::ColumnLeft(const RowPaint& row, int column) const {
    int32_t start = 0, end = 0;
    m_cols.IndexRangeToPixels(column, column, row.colsScroll ? AxisPart::Scrollable : AxisPart::Frozen, start,
                              end);
    return start;
}

int32_t SheetPane::ColumnRight(const RowPaint& row, int column) const {
    int32_t start = 0, end = 0;
    m_cols.IndexRangeToPixels(column, column, row.colsScroll ? AxisPart::Scrollable : AxisPart::Frozen, start,
                              end);
    return end;
}

void SheetPane::PaintEmptyCell(const RowPaint& row, int entry) {
    const AxisEntry& column = m_cols.GetEntry(entry);
    const CellFormatRecord& format = row.FormatAt(column.index);
    // The pattern goes down before the borders, which would otherwise be painted over. The fill
    // stops short of the right and bottom edges by half a pen, and without colour the pattern is
    // dropped while the borders stay.
    if (format.GetPattern() != kPatternNone && !IsNoColor())
        FillCellBackground(column.start, row.top, column.end - halfPointPenX, row.bottom - halfPointPenY,
                           format);
    DrawFormatBorders(format, column.start, row.top, column.end, row.bottom, kAllBorderSides);
}

// Walks the entries from left to right. For each position it settles whose text shows there, then
// hands over to PaintCellText, PaintEmptyCell or, once no further content follows,
// PaintRowFormats. Neighbouring columns' borders are drawn only on sides that no text crosses.
void SheetPane::PaintRowCells(int rowEntry, int firstCol, int lastCol, bool colsScroll) {
    const AxisEntry& rowPixels = m_rows.GetEntry(rowEntry);
    RowPaint row;
    row.book = GetBook();
    row.sheet = GetSheet();
    row.row = row.sheet->RowAt(rowPixels.index);
    row.rowIndex = rowPixels.index;
    row.top = rowPixels.start;
    row.bottom = rowPixels.end;
    row.firstCol = firstCol;
    row.lastCol = lastCol;
    row.colsScroll = colsScroll;
    // Without a view, zeros are shown and formulas are not.
    const uint16_t display = m_view ? m_view->GetSettings().displayFlags : uint16_t(kShowZeroValues);
    row.showFormulas = (display & kShowFormulas) != 0;
    row.showZeros = (display & kShowZeroValues) != 0;

    // Text that overflows into the range from a cell left of it.
    int leftSource = -1;
    const int firstIndex = m_cols.GetEntry(firstCol).index;
    // Text can enter from the left only through a blank first cell. With ShowFormulas nothing
    // spills, so the search is skipped.
    if (!row.showFormulas && IsBlankCell(row.CellAt(firstIndex)) && row.row) {
        // The search starts at the row's last stored cell if that comes sooner: with a first
        // column of 10 and a row size of 4 it begins at column 3. For column 0 it begins at -1 and
        // does not run.
        for (int column = std::min(firstIndex - 1, row.row->GetSize() - 1); column >= 0; --column) {
            const ValueCell* cell = row.CellAt(column);
            if (IsBlankCell(cell) || !IsColumnShown(column))
                continue;
            const CellFormatRecord& format = row.FormatAt(column);
            // Text spills as its format permits. A number, logical or error crosses its cell's
            // edge only when centred across.
            const bool spills = IsTextTag(cell->Value().GetTag())
                                    ? format.CanOverflowRight()
                                    : format.GetHorizontalAlignment() == kAlignCenterAcross;
            if (spills && ColumnLeft(row, column) >= -kOverflowLimit)
                leftSource = column;
            // The nearest visible cell with content settles the matter even if it does not spill,
            // since it would block text from farther left.
            break;
        }
    }
    // When text flows in from the left, the left neighbour's borders are left out so that they do
    // not cut through it.
    if (leftSource < 0)
        DrawBordersLeft(row.top, row.bottom, row.rowIndex, firstCol, colsScroll);

    // PaintCellText may cover several entries in one call, so the position moves on by its result
    // and not by a fixed step.
    int entry = firstCol;
    while (entry <= lastCol) {
        const int column = m_cols.GetEntry(entry).index;
        const ValueCell* cell = row.CellAt(column);
        int source = -1;
        if (!IsBlankCell(cell)) {
            source = column;
        } else if (!row.showFormulas) {
            // The left source is tried for the first entry only. If its text goes further,
            // PaintCellText covers those entries in the same call; if it does not reach the first
            // entry, it cannot reach a later one.
            if (entry == firstCol && leftSource >= 0) {
                source = leftSource;
            } else {
                // Text that overflows to the left from a cell further right.
                int next = -1;
                const int size = row.row ? row.row->GetSize() : 0;
                // Hidden columns are skipped here as well: the nearest visible cell with content
                // is the one whose text could reach back to this position.
                for (int c = column + 1; c < size; ++c) {
                    if (!IsBlankCell(row.CellAt(c)) && IsColumnShown(c)) {
                        next = c;
                        break;
                    }
                }
                if (next < 0) {
                    // No cell follows: only the formats of the rest of the range.
                    PaintRowFormats(row.rowIndex, row.top, row.bottom, entry, lastCol);
                    // PaintRowFormats has handled the entries up to `lastCol`, so the row is done
                    // and the loop must not paint them again.
                    break;
                }
                const CellFormatRecord& format = row.FormatAt(next);
                const bool spills = IsTextTag(row.CellAt(next)->Value().GetTag())
                                        ? format.CanOverflowLeft()
                                        : format.GetHorizontalAlignment() == kAlignCenterAcross;
                if (spills && ColumnRight(row, next) <= kOverflowLimit)
                    source = next;
            }
        }
        if (source < 0) {
            PaintEmptyCell(row, entry);
            ++entry;
            continue;
        }
        entry = PaintCellText(row, entry, source);
    }
    // `textPastEnd` is set when overflow reaches the last entry and wants to go on. Drawing the
    // right neighbour's borders would then put a line through that text.
    if (!row.textPastEnd)
        DrawBordersRight(row.top, row.bottom, row.rowIndex, lastCol, colsScroll);
    if (m_view && (m_view->GetWindowInfo().windowFlags & kShowTypeMarkers))
        DrawTypeMarkers(row, firstCol, lastCol);
}

// Renders and places the text of `source`, then decides what of it shows at `entry`, which may be
// a different cell. The source's format governs font, alignment and placement, and the painted
// cell's own format governs pattern and borders. The result is the next entry to paint, at least
// entry + 1, so the caller's loop advances.
int SheetPane::PaintCellText(RowPaint& row, int entry, int source) {
    const CSSBook& book = *row.book;
    const AxisEntry& here = m_cols.GetEntry(entry);
    const ValueCell* sourceCell = row.CellAt(source);
    const CellFormatRecord* format = &row.FormatAt(source);

    // The text: the formula in a buffer of its own with ShowFormulas, else the
    // value through its number format in the render state.
    std::string formulaText;
    const char* text = nullptr;
    size_t length = 0;
    bool isValue = false;
    bool skips = false;
    const FormulaValueTag tag = sourceCell->Value().GetTag();
    if (row.showFormulas) {
        if (const CellFormatRecord* general = LiveCellFormat(book, 0))
            format = general;
        ResetFormatRenderState();
        if (sourceCell->IsFormula()) {
            char formula[CSSSheet::kCellTextBufferSize];
            CSSSheet& sheet = *GetSheet();
            // Zero means the text was written. On another result `formulaText` stays empty and the
            // cell is painted as an empty one further down.
            if (sheet.WriteCellFormulaText(CellRef(int16_t(row.rowIndex), int16_t(source)), formula,
                                           sizeof formula, true) == 0)
                formulaText = std::string("=") + formula;
        } else {
            FormulaValue value;
            row.sheet->GetCellValue(value, int16_t(row.rowIndex), int16_t(source));
            RenderValue(book, *format, value);
            const FormatRenderState& state = TheFormatRenderState();
            // The text is copied out before the state is reset. Drawing from this copy also tells
            // DrawRenderedText that no spacers apply, as it compares the pointer with the render
            // buffer.
            formulaText.assign(state.output, state.outputLength);
            ResetFormatRenderState();
        }
        text = formulaText.c_str();
        length = formulaText.size();
    } else {
        FormulaValue value;
        row.sheet->GetCellValue(value, int16_t(row.rowIndex), int16_t(source));
        isValue = !IsTextTag(tag);
        // A zero that is not to be shown is left unrendered, so the length tests below work on the
        // reset state instead of on a "0".
        if (tag == kTagNumber && value.GetNumber() == 0 && !row.showZeros) {
            ResetFormatRenderState();
        } else {
            RenderValue(book, *format, value);
        }
        FormatRenderState& state = TheFormatRenderState();
        text = state.output;
        length = state.outputLength;
        skips = true;
    }
    const FormatRenderState& state = TheFormatRenderState();
    // An empty rendering with a fill character is not given up yet, because the fitting step below
    // can still produce text from it.
    if (length == 0 && (!skips || state.fillCharacter == 0)) {
        PaintEmptyCell(row, entry);
        return entry + 1;
    }

    // Font, alignment and the span.
    m_drawState.SelectFontRecord(FontOf(book, format));
    uint32_t horizontal = format->GetHorizontalAlignment();
    bool wrap = format->IsWrapped();
    // General alignment depends on the content: numbers go right, logicals and errors go to the
    // centre, the rest goes left. With ShowFormulas everything goes left, since what is drawn is
    // text.
    if (horizontal == kAlignGeneral)
        horizontal = (tag == kTagNumber && !row.showFormulas)                        ? kAlignRight
                     : (tag == kTagLogical || tag == kTagError) && !row.showFormulas ? kAlignCenter
                                                                                     : kAlignLeft;
    if (horizontal == kAlignJustify) {
        horizontal = kAlignLeft;
        wrap = true;
    }
    int spanLast = source;
    if (horizontal == kAlignCenterAcross) {
        // The span grows over blank cells that are centred across too, and a cell with content
        // ends it. With the source in column 1, blanks of that alignment in 2 and 3 and content in
        // 4, spanLast becomes 3. The bound keeps the span from passing column 255.
        while (spanLast < 254 && IsBlankCell(row.CellAt(spanLast + 1)) &&
               row.FormatAt(spanLast + 1).GetHorizontalAlignment() == kAlignCenterAcross)
            ++spanLast;
    }
    int32_t spanLeft = ColumnLeft(row, source), spanRight = ColumnRight(row, spanLast);
    if (horizontal == kAlignCenterAcross) {
        spanLeft = std::clamp(spanLeft, -kCenterAcrossLimit, kCenterAcrossLimit);
        spanRight = std::clamp(spanRight, -kCenterAcrossLimit, kCenterAcrossLimit);
    }

    // Fitting.
    const int32_t available = std::min(spanRight - spanLeft + 1, kOverflowLimit) - 4 * onePointPenX + 1;
    // Two pens are kept free on either side: a span from 0 to 99 with a pen of 1 leaves 100 - 4 +
    // 1 = 97 pixels for this width.
    int32_t width = RenderedWidth(m_dc, text, length, skips);
    if (skips && width <= available) {
        FormatRenderState& live = TheFormatRenderState();
        while (live.fillCharacter != 0 && live.outputLength <= 254) {
            // The whole state is saved before each insertion, since its effect on the width is
            // known only after measuring. The first insertion that overshoots is undone from this
            // copy, which leaves the largest number that fits.
            const FormatRenderState before = live;
            if (!InsertFillCharacter())
                break;
            const int32_t grown = RenderedWidth(m_dc, live.output, live.outputLength, true);
            if (grown > available) {
                live = before;
                break;
            }
            width = grown;
        }
        // The repeated piece is copied first because the buffer it comes from is being extended. A
        // piece 20 wide in 97 pixels is placed four times, as a fifth would need 100. The test for
        // a positive width keeps an invisible piece from being repeated.
        if (horizontal == kAlignFill && live.outputLength > 0) {
            const std::string once(live.output, live.outputLength);
            const int32_t onceWidth = RenderedWidth(m_dc, live.output, live.outputLength, true);
            while (onceWidth > 0 && width + onceWidth <= available &&
                   size_t(live.outputLength) + once.size() <= kMaxFillText) {
                std::memcpy(live.output + live.outputLength, once.data(), once.size());
                live.outputLength = uint16_t(live.outputLength + once.size());
                live.output[live.outputLength] = '\0';
                width += onceWidth;
            }
        }
        // `text` still points at the render buffer, which was extended in place, so only the
        // length has to be read again.
        length = live.outputLength;
    } else if (skips && state.generalWritten) {
        // A number in General form is shortened step by step until it fits or FitNumberToWidth
        // reports false. If it is still too wide then, it ends up as "#" characters below.
        while (width > available && FitNumberToWidth()) {
            length = TheFormatRenderState().outputLength;
            width = RenderedWidth(m_dc, text, length, true);
        }
    }
    // Uses the width after filling or shortening, so a number that was shortened far enough counts
    // as fitting.
    const bool fits = width <= available;
    const bool lineFeed = std::memchr(text, '\n', length) != nullptr;

    // Placement.
    const int32_t height = TextHeight(m_dc);
    // Left is the default. For a span from 0 to 99, a pen of 1 and a width of 30, left gives x =
    // 2, right gives 99 - 2 - 30 = 67 and centre gives 50 - 15 = 35.
    int32_t x = spanLeft + 2 * onePointPenX;
    if (horizontal == kAlignRight)
        x = spanRight - 2 * onePointPenX - width;
    else if (horizontal == kAlignCenter || horizontal == kAlignCenterAcross || horizontal == kAlignFill)
        x = (spanLeft + spanRight + 1) / 2 - width / 2;
    if (horizontal == kAlignCenterAcross)
        x = std::clamp(x, -kCenterAcrossLimit, kCenterAcrossLimit);
    const uint32_t vertical = format->GetVerticalAlignment();
    const int32_t y = vertical == kAlignTop      ? row.top
                      : vertical == kAlignMiddle ? (row.top + row.bottom) / 2 - height / 2
                                                 : row.bottom - height;
    // These are the pixels the text lays claim to, which need not be those it draws on.
    // Centred-across text claims its whole span, so the blank cells of the span are painted with
    // it. Fill alignment takes the bounds of the cell being painted, so its extent alone does not
    // count as leaving the cell.
    int32_t extentLeft = x, extentRight = x + width - 1;
    if (horizontal == kAlignCenterAcross) {
        extentLeft = std::min(extentLeft, spanLeft);
        extentRight = std::max(extentRight, spanRight);
    } else if (horizontal == kAlignFill) {
        extentLeft = here.start;
        extentRight = here.end;
    }

    // Colour.
    if (IsNoColor())
        m_drawState.SetTextColor(RGB(0, 0, 0));
    else if (skips && state.rgbColourSet)
        m_drawState.SetTextColor(RGB(state.red, state.green, state.blue));
    else if (skips && state.paletteColourSet && m_palette)
        m_drawState.SetTextColor(m_palette->GetColorRef(8 + state.paletteNumber));
    else if (const FontRecord* font = m_drawState.GetFontRecord(); font && m_palette)
        m_drawState.SetTextColor(m_palette->GetColorRef(font->GetColor()));
    else
        m_drawState.SetTextColor(RGB(0, 0, 0));

    const int column = here.index;
    // `own` belongs to the cell being painted and `format` to the source of the text. They are the
    // same cell only when no text comes from a neighbour.
    const CellFormatRecord& own = row.FormatAt(column);
    const bool ownPattern = own.GetPattern() != kPatternNone && !IsNoColor();
    const int32_t cellRight = here.end - halfPointPenX, cellBottom = row.bottom - halfPointPenY;

    // Text of another column that does not reach this cell leaves it empty.
    if (source != column && (extentLeft > here.end || extentRight < here.start || lineFeed ||
                             row.showFormulas || (isValue && !fits))) {
        PaintEmptyCell(row, entry);
        return entry + 1;
    }
    // Measured against the cell itself: centred-across text covers its whole span
    // the way overflowing text covers its neighbours.
    const bool leaves = extentLeft < here.start || extentRight > here.end || !fits;
    if (source == column && isValue && !fits && !row.showFormulas) {
        // A value that does not fit is never cut: "#" characters fill its cell.
        if (ownPattern)
            FillCellBackground(here.start, row.top, cellRight, cellBottom, own);
        const int32_t cellWidth = here.end - here.start + 1;
        // The lower bound of 1 keeps the division below from dividing by zero if the width cannot
        // be measured.
        const int32_t hash = std::max<int32_t>(1, TextWidth(m_dc, "#", 1));
        // Rounds up the number that fills the cell less four pixels. For a cell of 64 and a "#" of
        // 7 this is (64 - 4 + 6) / 7 = 9.
        int count = std::max(0, (cellWidth - 4 + hash - 1) / hash);
        // Rounding up may overshoot, and one "#" is dropped when the run is four or more pixels
        // wider than the cell. A cell of 20 with a "#" of 12 gives 2, whose 24 pixels reach 20 +
        // 4, so 1 remains.
        if (count * hash >= cellWidth + 4 && count > 0)
            --count;
        count = std::min(count, kMaxHashes);
        const std::string hashes(size_t(count), '#');
        const int32_t hashWidth = TextWidth(m_dc, hashes.data(), hashes.size());
        // Centres the run in the cell whatever the cell's alignment: for a cell from 0 to 63 and a
        // run of 63, hx is 32 - 31 = 1.
        const int32_t hx = (here.start + here.end + 1) / 2 - hashWidth / 2;
        ResetFormatRenderState();
        DrawRenderedText(hashes.c_str(), count, CSSRect(hx, y, hx + hashWidth - 1, y + height - 1),
                         CSSRect(here.start, row.top, cellRight, cellBottom));
        DrawFormatBorders(own, here.start, row.top, here.end, row.bottom, kAllBorderSides);
        return entry + 1;
    }
    if (leaves && !wrap && !lineFeed && !row.showFormulas) {
        // Overflow: the text covers this cell and the empty ones after it that it
        // reaches, and is drawn once clipped to all of them.
        const int lastAllowed = row.colsScroll ? (m_view ? m_view->GetSettings().maxCol : kPaneLastCol)
                                               : m_cols.GetEntry(m_cols.GetFrozenEntries() - 1).index;
        int last = entry;
        while (true) {
            const AxisEntry& at = m_cols.GetEntry(last);
            // The run ends where the text ends, or at the last column this part of the pane may
            // use.
            if (at.index >= lastAllowed || extentRight <= at.end)
                break;
            // The text wants to go on but the painted range is over. The flag makes PaintRowCells
            // leave out the right neighbour's borders.
            if (last == row.lastCol) {
                row.textPastEnd = true;
                break;
            }
            const int nextColumn = m_cols.GetEntry(last + 1).index;
            // A cell with content stops the run unless it is the source itself. Text from column D
            // spilling left over blank B and C is entered at B and has to run through to D, where
            // it belongs.
            if (nextColumn != source && !IsBlankCell(row.CellAt(nextColumn)))
                break;
            ++last;
        }
        // Backgrounds come first for the whole run, because the text is drawn once across it and a
        // later fill would erase part of it. Cells before the last are filled up to their right
        // edge, including the strip normally left to the border, as no border is drawn between
        // them.
        for (int n = entry; n <= last; ++n) {
            const AxisEntry& at = m_cols.GetEntry(n);
            const CellFormatRecord& covered = row.FormatAt(at.index);
            const bool pattern = covered.GetPattern() != kPatternNone && !IsNoColor();
            if (pattern)
                FillCellBackground(at.start, row.top, n < last ? at.end : at.end - halfPointPenX, cellBottom,
                                   covered);
            else if (n < last)
                FillSolidRect(at.end - halfPointPenX + 1, row.top, at.end, cellBottom, ViewBackColor(m_view));
        }
        const CSSRect clip(here.start, row.top, m_cols.GetEntry(last).end - halfPointPenX, cellBottom);
        DrawRenderedText(text, int(length), CSSRect(x, y, x + width - 1, y + height - 1), clip);
        for (int n = entry; n <= last; ++n) {
            const AxisEntry& at = m_cols.GetEntry(n);
            unsigned sides = kBorderSideTop | kBorderSideBottom;
            // The left border is kept when the text starts in this cell or comes from the right.
            // When the source lies to the left, the text enters through this edge and a line would
            // cross it.
            if (n == entry && source >= at.index)
                sides |= kBorderSideLeft;
            // Only the last cell of the run gets a right border. The sides between cells of the
            // run stay open for the text.
            if (n == last)
                sides |= kBorderSideRight;
            DrawFormatBorders(row.FormatAt(at.index), at.start, row.top, at.end, row.bottom, sides);
        }
        return last + 1;
    }
    if (ownPattern)
        FillCellBackground(here.start, row.top, cellRight, cellBottom, own);
    // Overflow has returned by now, so this path is for wrapped text and text with line feeds.
    // Long text shown with ShowFormulas that has neither goes to the other branch and is cut at
    // the cell's edge.
    if ((leaves && !row.showFormulas) || wrap || lineFeed) {
        // Wrapped inside the cell, placed by the vertical alignment.
        const UINT align = horizontal == kAlignRight                                        ? DT_RIGHT
                           : horizontal == kAlignCenter || horizontal == kAlignCenterAcross ? DT_CENTER
                                                                                            : DT_LEFT;
        const UINT flags = DT_WORDBREAK | DT_NOPREFIX | align;
        const int32_t left = here.start + 2 * onePointPenX, right = here.end - onePointPenX;
        // Right and bottom are one past the last pixel, as GDI expects. The measuring pass changes
        // this rectangle's size, so the drawing pass builds its own.
        CSSRect measured(left, row.top, right + 1, cellBottom + 1);
        m_drawState.ResetBkColor();
        DrawWrappedText(m_paintDC, text, int(length), measured, flags | DT_CALCRECT);
        const int32_t needed = measured.bottom - measured.top;
        // For a cell from 0 to 39 and 26 pixels of text, middle gives (0 + 40 - 26) / 2 = 7 and
        // bottom gives 40 - 26 = 14. Text taller than the cell would get a negative offset here.
        const int32_t top = vertical == kAlignTop      ? row.top
                            : vertical == kAlignMiddle ? (row.top + cellBottom + 1 - needed) / 2
                                                       : cellBottom + 1 - needed;
        DrawStateScope scope(m_drawState);
        m_paintDC.IntersectClipRect(here.start, row.top, cellRight + 1, cellBottom + 1);
        // The start is held at the row's top, so text that is too tall loses its last lines and
        // not its first.
        CSSRect place(left, std::max(top, row.top), right + 1, cellBottom + 1);
        DrawWrappedText(m_paintDC, text, int(length), place, flags);
    } else {
        DrawRenderedText(text, int(length), CSSRect(x, y, x + width - 1, y + height - 1),
                         CSSRect(here.start, row.top, cellRight, cellBottom));
    }
    // Borders come last, over both background and text, so neither can cover them.
    DrawFormatBorders(own, here.start, row.top, here.end, row.bottom, kAllBorderSides);
    return entry + 1;
}

//===-- Type markers ---------------------------------------------------------------===//

void SheetPane::DrawTypeMarkers(const RowPaint& row, int firstCol, int lastCol) {
    // Runs after the whole row has been painted, as text or fills drawn later would cover the
    // frames.
    for (int n = firstCol; n <= lastCol; ++n) {
        const AxisEntry& at = m_cols.GetEntry(n);
        const ValueCell* cell = row.CellAt(at.index);
        if (!cell)
            continue;
        // The formula test comes first, so a formula with a blank result is still red. Other
        // content is green, and a cell that holds nothing but a format is blue. Positions without
        // a cell get no frame.
        const COLORREF color = cell->IsFormula()          ? RGB(255, 0, 0)
                               : !cell->Value().IsBlank() ? RGB(0, 255, 0)
                                                          : RGB(0, 0, 255);
        const CSSBrush brush(color);
        // FrameRect leaves out the right and bottom edges of its rectangle. For a cell from 0 to
        // 63 the rectangle runs from 1 to 62 and the frame is drawn on pixels 1 to 61, clear of
        // the cell's edges.
        const RECT frame{at.start + 1, row.top + 1, at.end - 1, row.bottom - 1};
        ::FrameRect(m_dc, &frame, brush.GetHandle());
    }
}
