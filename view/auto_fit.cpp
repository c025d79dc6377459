//===- view/auto_fit.cpp - Column widths and row heights fitted to their cells ----===//
//
// AutoFit measures cells as the screen pane paints them: the value through its
// number format, in the font of its cell format, at the pane's resolution. Only
// existing cells are visited and a font is selected only when the format changes
// between cells. Fitting only ever grows a size from where it started (the default
// after a reset), and a hidden column or row stays hidden: setting a size would show
// it again, so the hidden runs are hidden again afterwards.
//
//===----------------------------------------------------------------------===//
#include "view/sheet_view.h"

#include "foundation/device_context.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "model/draw_state.h"
#include "model/number_rendering.h"
#include "model/rows.h"
#include "model/sheet.h"
#include "model/span_list.h"
#include "model/view_settings.h"
#include "values/formula_value.h"
#include "view/pane_painting_internal.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

using namespace pane_painting;

namespace {

/// The widest column: 0xFF00 in either unit.
constexpr int32_t kMaxColumnWidth = 65280;
/// The tallest row: 20 inches in twips.
constexpr int32_t kMaxRowHeight = 28800;
constexpr int32_t kTwipsPerInch = 1440;

/// Measures cells on one context through a drawing state of its own, so that fonts
/// are selected (and given back) as painting selects them.
class CellMeasurer {
public:
    CellMeasurer(const CSSBook& book, HDC dc, bool showZeros)
        : m_book(book), m_dc(dc), m_showZeros(showZeros) {
        m_wrapper.SetOutputDC(dc);
        m_wrapper.SetAttribDC(dc);
        m_state.SetDC(&m_wrapper);
    }
    CellMeasurer(const CellMeasurer&) = delete;
    CellMeasurer& operator=(const CellMeasurer&) = delete;
    ~CellMeasurer() {
        m_state.SetDC(nullptr);
        m_wrapper.ReleaseAttribDC();
        m_wrapper.ReleaseOutputDC();
    }

    /// Selects the font of `format` unless it is the one selected. Throws
    /// CSSResourceException when the font cannot be made.
    void SelectFont(const CellFormatRecord* format) {
        if (m_selectedValid && format == m_selected)
            return;
        m_state.SelectFontRecord(FontOf(m_book, format));
        m_selected = format;
        m_selectedValid = true;
    }

    /// The text the cell at (row, column) shows, rendered into the number formatter's
    /// state (its skip entries stay there for TextWidth); false when it shows none: a
    /// blank cell, a zero while zeros are not shown, a value the format cannot render.
    bool DisplayText(const CSSSheet& sheet, const ValueCell& cell, int row, int column,
                     const CellFormatRecord& format, std::string& text) const {
        if (!cell.IsFormula() && cell.Value().IsBlank())
            return false;
        FormulaValue value;
        sheet.GetCellValue(value, int16_t(row), int16_t(column));
        if (value.GetTag() == kTagNumber && value.GetNumber() == 0 && !m_showZeros)
            return false;
        RenderValue(m_book, format, value);
        const FormatRenderState& state = TheFormatRenderState();
        text.assign(state.output, state.outputLength);
        return !text.empty();
    }

    /// The width of the text just rendered, each skip entry counting its character's
    /// width; a text with carriage returns counts its widest line (a line feed after a
    /// carriage return belongs to the break).
    int32_t RenderedTextWidth(const std::string& text) const {
        if (text.find('\r') == std::string::npos)
            return RenderedWidth(m_dc, text.data(), text.size(), true);
        int32_t widest = 0;
        size_t from = 0;
        while (from <= text.size()) {
            size_t end = text.find('\r', from);
            if (end == std::string::npos)
                end = text.size();
            widest = std::max(widest, RenderedWidth(m_dc, text.data() + from, end - from, false));
            from = end + 1;
            if (from < text.size() && text[from] == '\n')
                ++from;
        }
        return widest;
    }

    /// The width of plain `text` in the selected font.
    int32_t PlainWidth(const char* text) const { return RenderedWidth(m_dc, text, std::strlen(text), false); }

    /// The height of one line of `format`'s font plus a pixel, measured once per
    /// format for the life of the measurer.
    int32_t LineHeight(const CellFormatRecord* format) {
        const auto found = m_lineHeights.find(format);
        if (found != m_lineHeights.end())
            return found->second;
        SelectFont(format);
        TEXTMETRICA metrics{};
        ::GetTextMetricsA(m_dc, &metrics);
        const int32_t height = metrics.tmHeight + 1;
        m_lineHeights.emplace(format, height);
        return height;
    }

    /// The height of `text` broken into lines `width` pixels wide.
    int32_t WrappedHeight(const std::string& text, int32_t width) const {
        RECT rect{0, 0, std::max<int32_t>(width, 1), 0};
        ::DrawTextA(m_dc, text.data(), int(text.size()), &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        return rect.bottom - rect.top;
    }

private:
    const CSSBook& m_book;
    HDC m_dc;
    bool m_showZeros;
    CSSDC m_wrapper;
    DrawState m_state;
    const CellFormatRecord* m_selected = nullptr;
    bool m_selectedValid = false;
    std::map<const CellFormatRecord*, int32_t> m_lineHeights;
};

/// Sets first..last of `sizes` to `size`, hiding again the runs that were hidden.
/// 0 or the span list's code.
int SetSizeKeepingHidden(SpanList& sizes, CSSSheet& sheet, int first, int last, uint16_t size,
                         bool asDefault) {
    std::vector<std::pair<int, int>> hidden;
    for (int index = first; index <= last;) {
        const SpanSegment* segment = sizes.Find(index);
        if (!segment)
            break;
        const int runLast = std::min<int>(segment->last, last);
        if (segment->IsHidden())
            hidden.emplace_back(index, runLast);
        index = runLast + 1;
    }
    if (const int code = sizes.SetSizeOverRange(&sheet, first, last, size, false, asDefault))
        return code;
    for (const auto& [runFirst, runLast] : hidden)
        if (const int code = sizes.SetHidden(runFirst, runLast, true))
            return code;
    return 0;
}

bool ShowsZeros(const CSSView& view) {
    return (view.GetSettings().displayFlags & kShowZeroValues) != 0;
}

/// The screen pane prepared on a client context of the screen for one fitting, and
/// the repaint of every view of the book when something changed.
class AutoFitFrame {
public:
    explicit AutoFitFrame(CSSView& view) : m_view(view), m_dc(::GetDC(nullptr)) {
        if (m_dc)
            m_drawing = m_view.BeginPaneDraw(m_dc, FALSE) != FALSE;
    }
    AutoFitFrame(const AutoFitFrame&) = delete;
    AutoFitFrame& operator=(const AutoFitFrame&) = delete;
    ~AutoFitFrame() {
        if (m_drawing)
            m_view.EndPaneDraw();
        if (m_dc)
            ::ReleaseDC(nullptr, m_dc);
        if (changed && m_view.GetBook())
            m_view.GetBook()->RepaintViews(false);
    }
    bool IsReady() const { return m_drawing; }
    HDC GetDC() const { return m_dc; }

    bool changed = false;

private:
    CSSView& m_view;
    HDC m_dc;
    bool m_drawing = false;
};

/// The column walk of AutoFitColWidths.
int32_t FitColumns(CSSView& view, AutoFitFrame& frame, const CSSRange& range, bool reset) {
    CSSSheet& sheet = *view.GetSheet();
    CSSBook& book = *view.GetBook();
    const SheetPane& pane = view.GetPane();
    SpanList& widths = sheet.ColumnSizes();
    const int first = std::max<int>(range.firstCol, 0);
    const int last = std::min<int>(range.lastCol, kMaxCol);
    if (reset) {
        frame.changed = true;
        if (const int code = SetSizeKeepingHidden(widths, sheet, first, last, widths.DefaultSize(), true))
            return code;
    }
    const bool twips = book.KeepsWidthsInTwips();
    const int32_t digit = std::max<int32_t>(pane.GetDigitWidth(), 1);
    const int32_t perInchX = std::max<int32_t>(pane.zoomedPerInchX, 1);
    const bool wholeColumns = range.firstRow == 0 && range.lastRow == kMaxRow;
    CellMeasurer measurer(book, frame.GetDC(), ShowsZeros(view));
    auto toUnits = [&](int32_t extent) {
        const int64_t units =
            twips ? int64_t(digit + extent) * kTwipsPerInch / perInchX : int64_t(extent) * 256 / digit + 256;
        return int32_t(std::min<int64_t>(units, kMaxColumnWidth));
    };
    std::string text;
    for (int column = first; column <= last; ++column) {
        const int32_t start = reset ? widths.DefaultSize() : widths.GetSize(column);
        int32_t best = start;
        if (wholeColumns) {
            const char* heading = sheet.ColumnTexts().GetAt(column);
            if (heading && *heading) {
                measurer.SelectFont(LiveCellFormat(book, sheet.GetColumnHeadingFormat()));
                best = std::max(best, toUnits(measurer.PlainWidth(heading)));
            }
        }
        RangeCellIter cells(sheet, CSSRange(range.firstRow, int16_t(column), range.lastRow, int16_t(column)));
        for (int more = cells.First(); more; more = cells.Next()) {
            const CellFormatRecord& format = CellFormatAt(book, sheet, cells.cell, cells.row, column);
            if (!measurer.DisplayText(sheet, *cells.cell, cells.row, column, format, text))
                continue;
            measurer.SelectFont(&format);
            best = std::max(best, toUnits(measurer.RenderedTextWidth(text)));
        }
        if (best > start) {
            frame.changed = true;
            if (const int code = SetSizeKeepingHidden(widths, sheet, column, column, uint16_t(best), false))
                return code;
        }
    }
    return 0;
}

/// The best height in twips of `row` of the view's sheet over the columns; 0 when
/// the row has no cells there.
int32_t RowHeightOf(const CSSView& view, CellMeasurer& measurer, int row, int firstColumn, int lastColumn) {
    const CSSSheet& sheet = *view.GetSheet();
    const CSSBook& book = *view.GetBook();
    const SheetPane& pane = view.GetPane();
    const int32_t perInchY = std::max<int32_t>(pane.zoomedPerInchY, 1);
    int32_t best = 0;
    std::string text;
    RangeCellIter cells(sheet, CSSRange(int16_t(row), int16_t(std::max(firstColumn, 0)), int16_t(row),
                                        int16_t(std::min<int>(lastColumn, kMaxCol))));
    for (int more = cells.First(); more; more = cells.NextInRow()) {
        if (cells.row != row)
            break;
        const int column = cells.column;
        const CellFormatRecord& format = CellFormatAt(book, sheet, cells.cell, row, column);
        int32_t pixels = measurer.LineHeight(&format);
        const FormulaValueTag tag = cells.cell->Value().GetTag();
        const uint32_t alignment = format.GetHorizontalAlignment();
        const bool wraps = (format.IsWrapped() && alignment != kAlignFill) || alignment == kAlignJustify;
        const bool mayBreak = wraps || tag == kTagShortText || tag == kTagPooledText;
        if (mayBreak && measurer.DisplayText(sheet, *cells.cell, row, column, format, text)) {
            const bool multiLine = text.find('\n') != std::string::npos;
            if (multiLine || wraps) {
                measurer.SelectFont(&format);
                const int32_t columnPixels = pane.ColMetrics().Size(column);
                // Text with line feeds always takes its lines; other text breaks only
                // when it is wider than its column.
                if (columnPixels > 0 && (multiLine || measurer.RenderedTextWidth(text) > columnPixels - 2))
                    pixels = std::max(pixels, measurer.WrappedHeight(text, columnPixels - 4) + 1);
            }
        }
        const int64_t twips = (int64_t(pixels) * kTwipsPerInch + perInchY / 2) / perInchY;
        best = std::max(best, int32_t(std::min<int64_t>(twips, kMaxRowHeight)));
    }
    return best;
}

/// The row walk of AutoFitRowHeights.
int32_t FitRows(CSSView& view, AutoFitFrame& frame, const CSSRange& range, bool reset) {
    CSSSheet& sheet = *view.GetSheet();
    SpanList& heights = sheet.RowSizes();
    const int first = std::max<int>(range.firstRow, 0);
    const int last = std::min<int>(range.lastRow, kMaxRow);
    if (reset) {
        frame.changed = true;
        if (const int code = SetSizeKeepingHidden(heights, sheet, first, last, heights.DefaultSize(), true))
            return code;
    }
    CellMeasurer measurer(*view.GetBook(), frame.GetDC(), ShowsZeros(view));
    const int lastRow = std::min(last, sheet.GetSize() - 1);
    for (int row = first; row <= lastRow; ++row) {
        const int32_t best = RowHeightOf(view, measurer, row, range.firstCol, range.lastCol);
        if (best == 0)
            continue;
        const int32_t start = reset ? heights.DefaultSize() : heights.GetSize(row);
        if (best > start) {
            frame.changed = true;
            if (const int code = SetSizeKeepingHidden(heights, sheet, row, row, uint16_t(best), false))
                return code;
        }
    }
    return 0;
}

/// Runs one fitting walk (FitColumns or FitRows) over `range` of the view's sheet in an
/// AutoFitFrame, after a pending automatic recalculation, and answers its code or the
/// code of what it threw.
int32_t RunAutoFit(CSSView& view, int32_t (*fit)(CSSView&, AutoFitFrame&, const CSSRange&, bool),
                   const CSSRange& range, bool reset) {
    if (!view.GetBook() || !view.GetSheet())
        return SSErrorNoTable;
    RecalcIfAutomatic(*view.GetBook(), true);
    ViewPin pin(&view);
    try {
        AutoFitFrame frame(view);
        if (!frame.IsReady())
            return SSErrorInvalidRequest;
        return fit(view, frame, range, reset);
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    } catch (const std::bad_alloc&) {
        return SSErrorNoMemory;
    } catch (const CSSException&) {
        return SSErrorInvalidRequest;
    }
}

} // namespace

int32_t CSSView::AutoFitColWidths(const CSSRange& range, BOOL setDefaults) {
    return RunAutoFit(*this, &FitColumns, range, setDefaults != FALSE);
}

int32_t CSSView::AutoFitRowHeights(const CSSRange& range, BOOL setDefaults) {
    return RunAutoFit(*this, &FitRows, range, setDefaults != FALSE);
}

int32_t CSSView::AutoFitRows(CSSSheet* sheet, HDC dc, int16_t row, int16_t firstColumn, int16_t lastColumn) {
    if (!sheet || !dc || !m_book || sheet != m_sheet)
        return 0;
    CellMeasurer measurer(*m_book, dc, ShowsZeros(*this));
    return RowHeightOf(*this, measurer, row, firstColumn, lastColumn);
}

int32_t CSSView::MeasureRowHeight(CSSSheet& sheet, HDC dc, int row, int firstColumn, int lastColumn) {
    // The idle measure of rows with automatic height: a view of another sheet, or one
    // whose pane has no device yet, cannot measure.
    if (&sheet != m_sheet || !dc || !EnsureDeviceSetup())
        return -1;
    try {
        return AutoFitRows(&sheet, dc, int16_t(row), int16_t(firstColumn), int16_t(lastColumn));
    } catch (const CSSException&) {
        return -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}
