//===- view/print_layout.cpp - The active sheet laid out on a printer's pages ---===//
//
// The print pane is a SheetPane in page mode at the printer's resolution. Cutting the
// print areas into pages asks the pane's metrics for the sizes of rows and columns
// (page_layout.cpp does the cutting and numbering); showing a page sets the pane's axes
// to its rows and columns, the print titles as their frozen part, so painting a page
// is painting the pane.
//
// Margins are distances on the paper: they are measured at the printer's own
// resolution, whatever the scale the sheet's cells are drawn at, so a sheet fitted to
// its pages keeps the margins its page setup gives.
//
//===----------------------------------------------------------------------===//

#include "foundation/device_context.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/dates.h"
#include "model/draw_state.h"
#include "model/font_record.h"
#include "model/number_format.h"
#include "model/number_rendering.h"
#include "model/palette.h"
#include "model/print_settings.h"
#include "model/sheet.h"
#include "values/formula_value.h"
#include "view/printer_setup.h"
#include "view/pane_drawing.h"
#include "view/sheet_view.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <tuple>

namespace {

/// The print pane's zoom range, as the page setup takes it.
constexpr int kMinPrintZoom = 10;
constexpr int kMaxPrintZoom = 400;

/// trunc(value), bounded to what a page can hold.
int32_t TruncatedPixels(double value) {
    const double pixels = std::trunc(value);
    if (!(pixels > -1e9))
        return -1000000000;
    return pixels < 1e9 ? int32_t(pixels) : 1000000000;
}

bool BreakBefore(const PageBreakList& breaks, int index) {
    uint16_t found = 0;
    return breaks.FindFrom(index, found) && found == index;
}

/// Saves a raw context and restores it when the scope ends.
class SavedContext {
public:
    explicit SavedContext(HDC dc) : m_dc(dc), m_saved(::SaveDC(dc)) {}
    SavedContext(const SavedContext&) = delete;
    SavedContext& operator=(const SavedContext&) = delete;
    ~SavedContext() {
        if (m_saved != 0)
            ::RestoreDC(m_dc, m_saved);
    }

private:
    HDC m_dc;
    int m_saved;
};

/// The context that measures: the wrapper's attribute context (the printer's, in a
/// preview too), else its output.
HDC MeasuringDC(CSSDC& dc) {
    return dc.GetAttribDC() ? dc.GetAttribDC() : dc.GetSafeHdc();
}

PrintableArea PrintableAreaOf(HDC printer) {
    PrintableArea area;
    area.width = ::GetDeviceCaps(printer, HORZRES);
    area.height = ::GetDeviceCaps(printer, VERTRES);
    area.physicalWidth = ::GetDeviceCaps(printer, PHYSICALWIDTH);
    area.physicalHeight = ::GetDeviceCaps(printer, PHYSICALHEIGHT);
    return area;
}

/// The frozen indexes of `axis` a page starting at `start` repeats above itself:
/// those the page has not reached, as the axis lays them out (Layout's frozen part).
std::pair<int32_t, int> TitlesAbove(const SheetAxis& axis, const SheetMetrics& metrics, int start) {
    int32_t extent = 0;
    int count = 0;
    const int end = std::min(axis.GetFrozenStart() + axis.GetFrozenCount(), int(axis.GetLastIndex()) + 1);
    for (int index = axis.GetFrozenStart(); index < end && index < start; ++index) {
        const int32_t size = metrics.Size(index);
        if (size <= 0)
            continue;
        extent += size;
        ++count;
    }
    return {extent, count};
}

/// What one axis of `area` is cut by in `pane` as it is set up now.
AxisCut AxisCutOf(const SheetPane& pane, const CSSRange& area, bool columns, const PageBreakList* breaks) {
    const SheetAxis& axis = columns ? pane.Columns() : pane.Rows();
    const SheetMetrics& metrics = columns ? pane.ColMetrics() : pane.RowMetrics();
    AxisCut cut;
    cut.first = columns ? area.firstCol : area.firstRow;
    cut.last = columns ? area.lastCol : area.lastRow;
    // The heading strip comes before the first entry on every page.
    cut.extent = axis.GetExtent() - axis.GetOrigin() - metrics.HeadingSize();
    cut.size = [&metrics](int index) { return metrics.Size(index); };
    if (breaks)
        cut.breakBefore = [breaks](int index) { return BreakBefore(*breaks, index); };
    cut.titlesAbove = [&axis, &metrics](int start) { return TitlesAbove(axis, metrics, start); };
    return cut;
}

/// Today's date or the time now in `format`.
std::string NowText(const NumberFormatRecord& format) {
    DateRec now;
    now.SetNow();
    if (!now.ToSerialDateTime())
        return {};
    FormulaValue value;
    value.SetNumber(now.serial);
    if (!format.FormatValue(value))
        return {};
    return TheFormatRenderState().output;
}

} // namespace

//===-- Laying out ----------------------------------------------------------------===//

int32_t CSSView::PreparePrintLayout(CSSDC& dc, PrinterSetup& job) {
    // The slot is taken while the view draws for a caller: that drawing keeps it.
    if (m_printPane)
        return SSErrorGeneral;
    m_printLayout.Clear();
    if (!m_sheet || !m_book)
        return SSErrorNothingToPrint;
    try {
        const PrintSettings& settings = m_sheet->GetPrintSettings();
        const uint16_t flags = settings.GetFlags();
        m_printPane =
            std::make_unique<SheetPane>(this, uint16_t(kAxisPageMode | kAxisDropPartial), false, true);
        m_printLayout.ownsPrintPane = true;
        SheetPane& pane = *m_printPane;
        pane.UseOwnPalette();
        pane.SetZoom(uint16_t(std::clamp<int>(settings.GetScale(), kMinPrintZoom, kMaxPrintZoom)));
        pane.GetDrawState().SetMonochrome((flags & kPrintBlackAndWhite) != 0);
        if (flags & kPrintFitToPages) {
            pane.Rows().SetIgnoreBreaks(true);
            pane.Columns().SetIgnoreBreaks(true);
        }
        return LayoutPages(dc, job);
    } catch (const CSSException&) {
    } catch (const std::bad_alloc&) {
    }
    ReleasePrintLayout();
    return SSErrorNoMemory;
}

int32_t CSSView::LayoutPages(CSSDC& dc, PrinterSetup&) {
    m_printLayout.pageCount = 0;
    if (!m_printPane || !m_sheet)
        return SSErrorNothingToPrint;
    SheetPane& pane = *m_printPane;
    // Without a printer to measure on there is no page to lay out.
    if (!BeginPaneDraw(dc.GetSafeHdc(), TRUE))
        return SSErrorPrintMarginsDontFit;
    PaneDrawing drawing(*this);
    PrintPageMetrics& layout = m_printLayout;
    m_sheet->GetPrintRange(layout.areas);
    m_sheet->GetPrintTitles(layout.titles);

    HDC measuring = MeasuringDC(dc);
    layout.printable = PrintableAreaOf(measuring);
    const PrintSettings& settings = m_sheet->GetPrintSettings();
    layout.page =
        ComputePageRect(settings.GetMargins(), pane.pixelsPerInchX, pane.pixelsPerInchY, layout.printable);
    if (layout.page.IsEmpty())
        return SSErrorPrintMarginsDontFit;
    pane.SetSheetArea(
        CSSRect(0, 0, layout.page.right - layout.page.left, layout.page.bottom - layout.page.top));

    // Titles across the whole sheet repeat as the pane's frozen rows, else columns.
    for (const CSSRange& title : layout.titles) {
        if (title.IsWholeRows())
            pane.Rows().SetFrozen(uint16_t(title.firstRow), uint16_t(title.lastRow - title.firstRow + 1));
        else if (title.IsWholeColumns())
            pane.Columns().SetFrozen(uint16_t(title.firstCol), uint16_t(title.lastCol - title.firstCol + 1));
    }

    const uint16_t flags = settings.GetFlags();
    const bool fit = (flags & kPrintFitToPages) != 0;
    const PageBreakList* rowBreaks = fit ? nullptr : &settings.RowBreaks();
    const PageBreakList* columnBreaks = fit ? nullptr : &settings.ColumnBreaks();
    auto setUpAt = [&](int scale) {
        if (scale == pane.GetZoom() && pane.IsDeviceSetUp())
            return;
        pane.SetZoom(uint16_t(scale));
        pane.SetupDevice(measuring);
    };
    layout.table = LayoutSheetPages(layout.areas.GetCount(), pane.GetZoom(), fit, settings.GetPagesAcross(),
                                    settings.GetPagesDown(), [&](int scale, size_t area, bool columns) {
                                        setUpAt(scale);
                                        return AxisCutOf(pane, layout.areas[uint32_t(area)], columns,
                                                         columns ? columnBreaks : rowBreaks);
                                    });
    setUpAt(layout.table.scale);
    layout.pageCount = layout.table.pageCount;
    return layout.pageCount > 0 ? SSErrorNone : SSErrorNothingToPrint;
}

void CSSView::ReleasePrintLayout() noexcept {
    // A pane in the slot that no layout made is a drawing's for a caller: it keeps it.
    if (!m_printLayout.ownsPrintPane)
        return;
    m_printPane.reset();
    m_printLayout.Clear();
}

//===-- A page --------------------------------------------------------------------===//

void CSSView::SelectPrintPage(int32_t page) {
    if (!m_printPane || !m_sheet)
        return;
    const PrintPageMetrics& layout = m_printLayout;
    const bool acrossThenDown = (m_sheet->GetPrintSettings().GetFlags() & kPrintAcrossThenDown) != 0;
    const PagePosition position = FindPage(layout.table.Counts(), page, acrossThenDown);
    if (position.area < 0)
        return;
    const AreaPages& area = layout.table.areas[size_t(position.area)];
    const auto [firstCol, lastCol] = area.columns[size_t(position.columnPage)];
    const auto [firstRow, lastRow] = area.rows[size_t(position.rowPage)];
    for (const auto& [axis, first, last] : {std::tuple{&m_printPane->Columns(), firstCol, lastCol},
                                            std::tuple{&m_printPane->Rows(), firstRow, lastRow}}) {
        axis->SetMinimum(0);
        axis->SetMaximum(int16_t(last));
        axis->RequestScrollFirst(first);
    }
}

void CSSView::PrintPageContents(CSSDC& dc, PrinterSetup& job) {
    if (!m_printPane || !m_sheet || !m_book)
        return;
    SheetPane& pane = *m_printPane;
    const PrintPageMetrics& layout = m_printLayout;
    const PrintSettings& settings = m_sheet->GetPrintSettings();
    const PrintMargins& margins = settings.GetMargins();
    const PrintableArea& printable = layout.printable;
    const int32_t perInchX = pane.pixelsPerInchX, perInchY = pane.pixelsPerInchY;
    const int32_t offsetX = printable.OffsetX(), offsetY = printable.OffsetY();

    // The header and the footer span the width inside the side margins.
    if (const auto* base = dynamic_cast<const FontRecord*>(m_book->Fonts().RecordAt(0))) {
        HeaderFooterFields fields;
        fields.sheetName = m_sheet->GetName().GetText() ? m_sheet->GetName().GetText() : "";
        fields.date = NowText(m_book->DefaultDateFormat());
        fields.time = NowText(m_book->DefaultTimeFormat());
        fields.bookName = m_book->GetTableNameText() ? m_book->GetTableNameText() : "";
        fields.pageNumber = job.currentPage;
        fields.pageCount = layout.pageCount;
        const int32_t left = std::max(TruncatedPixels(margins.left * perInchX - offsetX), 0);
        const int32_t right =
            std::min(TruncatedPixels(printable.width - margins.right * perInchX + offsetX), printable.width);
        const int32_t headerY = std::max(TruncatedPixels(perInchY * margins.header - offsetY), 0);
        const int32_t footerY = std::min(
            TruncatedPixels(printable.height - perInchY * margins.footer + offsetY), printable.height);
        DrawState state(&dc, m_book->GetPalette());
        DrawHeaderFooter(state, *base, ParseHeaderFooter(settings.GetHeader(), fields),
                         HeaderFooterPlace::kHeader, left, right, headerY);
        DrawHeaderFooter(state, *base, ParseHeaderFooter(settings.GetFooter(), fields),
                         HeaderFooterPlace::kFooter, left, right, footerY);
    }

    // The page's cells: as much as the axes laid out, placed in the page rectangle.
    pane.Update();
    const int32_t contentWidth = pane.Columns().GetUsedEnd() + 1;
    const int32_t contentHeight = pane.Rows().GetUsedEnd() + 1;
    const uint16_t flags = settings.GetFlags();
    const int32_t pageWidth = layout.page.right - layout.page.left;
    const int32_t pageHeight = layout.page.bottom - layout.page.top;
    const int32_t x = layout.page.left +
                      ((flags & kPrintCenterHorizontally) ? std::max(0, (pageWidth - contentWidth) / 2) : 0);
    const int32_t y = layout.page.top +
                      ((flags & kPrintCenterVertically) ? std::max(0, (pageHeight - contentHeight) / 2) : 0);
    HDC output = dc.GetSafeHdc();
    SavedContext saved(output);
    // In the context's logical units: a preview maps the printer's pixels onto them.
    ::OffsetWindowOrgEx(output, -x, -y, nullptr);
    PaintPane(output, CSSRect(0, 0, contentWidth, contentHeight));

    if (flags & (kPrintGridlines | kPrintRowHeadings | kPrintColumnHeadings)) {
        // One point thick, centred on the content's edges.
        const int32_t penX = pane.onePointPenX, penY = pane.onePointPenY;
        const int32_t left = -penX / 2, top = -penY / 2;
        const int32_t right = contentWidth - 1 - penX / 2, bottom = contentHeight - 1 - penY / 2;
        const CSSPalette* palette = m_book->GetPalette();
        const COLORREF color =
            palette && !pane.GetDrawState().IsMonochrome() ? palette->GetRGB(0) : RGB(0, 0, 0);
        if (HBRUSH brush = ::CreateSolidBrush(color)) {
            const RECT bars[4] = {{left, top, right + penX, top + penY},
                                  {left, bottom, right + penX, bottom + penY},
                                  {left, top, left + penX, bottom + penY},
                                  {right, top, right + penX, bottom + penY}};
            for (const RECT& bar : bars)
                ::FillRect(output, &bar, brush);
            ::DeleteObject(brush);
        }
    }
}
