//===- view/draw_for_host.cpp - Drawing the view into a caller's device context -===//
//
// Three ways out of the window: the control's drawing for its host (the window pane
// onto a screen context, or a copy of it scaled onto a metafile), and the Draw method,
// which draws a range of cells with the sheet's print options through a temporary
// printing pane and shrinks it until it fits. The temporary panes live in the print
// pane slot for the length of the call; a caller finds the slot taken while the view
// prints, previews or already draws, and is refused.
//
// Callers' contexts are foreign: everything set on them (mapping, origins, clip,
// selections) is undone by scoped guards before the call returns, also when painting
// throws, and what painting throws ends at these entries as "nothing drawn".
//
//===----------------------------------------------------------------------===//

#include "foundation/device_context.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/draw_state.h"
#include "model/print_settings.h"
#include "model/sheet.h"
#include "view/borrowed_dc.h"
#include "view/pane_drawing.h"
#include "view/sheet_view.h"

#include <algorithm>
#include <new>

namespace {

/// The zoom range of drawing with the print scale.
constexpr int32_t kMinDrawZoom = 10;
constexpr int32_t kMaxDrawZoom = 400;

/// Drawing the view for a caller could not be done.
constexpr int32_t kNothingDrawn = 1;

/// An enhanced metafile's context reports itself as a display in its device
/// technology; only the object type tells both kinds of metafile apart from a device.
bool IsMetafileContext(HDC dc) {
    const DWORD type = ::GetObjectType(dc);
    return type == OBJ_METADC || type == OBJ_ENHMETADC;
}

/// A screen information context to measure on, unless the caller gave one.
class MeasuringContext {
public:
    explicit MeasuringContext(HDC given) : m_dc(given) {
        if (!m_dc)
            m_dc = m_own = ::CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    }
    MeasuringContext(const MeasuringContext&) = delete;
    MeasuringContext& operator=(const MeasuringContext&) = delete;
    ~MeasuringContext() {
        if (m_own)
            ::DeleteDC(m_own);
    }
    HDC Get() const { return m_dc; }

private:
    HDC m_dc = nullptr;
    HDC m_own = nullptr;
};

/// Saves a raw context (a metafile records it) and restores it when the scope ends.
class SavedContext {
public:
    explicit SavedContext(HDC dc) : m_dc(dc), m_saved(::SaveDC(dc) != 0) {}
    SavedContext(const SavedContext&) = delete;
    SavedContext& operator=(const SavedContext&) = delete;
    ~SavedContext() {
        if (m_saved)
            ::RestoreDC(m_dc, -1);
    }

private:
    HDC m_dc;
    bool m_saved;
};

/// Ends the drawing of the temporary pane and empties the print pane slot when the
/// scope ends.
class TemporaryPane {
public:
    TemporaryPane(CSSView& view, std::unique_ptr<SheetPane>& slot) : m_view(view), m_slot(slot) {}
    TemporaryPane(const TemporaryPane&) = delete;
    TemporaryPane& operator=(const TemporaryPane&) = delete;
    ~TemporaryPane() {
        m_view.EndPaneDraw();
        m_slot.reset();
    }

private:
    CSSView& m_view;
    std::unique_ptr<SheetPane>& m_slot;
};

/// Runs a drawing for a caller: what it throws becomes its answer, never an unwind
/// into the caller.
template <class Drawing>
int32_t GuardedDrawing(Drawing&& drawing) {
    try {
        return drawing();
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    } catch (const std::bad_alloc&) {
        return SSErrorNoMemory;
    } catch (...) {
        return kNothingDrawn;
    }
}

bool IsEmpty(const CSSRect& rect) {
    return rect.Width() <= 0 || rect.Height() <= 0;
}

CSSRect Intersection(const CSSRect& a, const CSSRect& b) {
    return CSSRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom));
}

/// Whether `count` indexes from `first` on (0: any number) are laid out whole.
bool AxisFits(const SheetAxis& axis, int16_t first, int32_t count) {
    return count <= 0 || int64_t(first) + count - 1 <= axis.GetLastFullyVisible();
}

/// The last pixel of index `index` in the axis's layout, or -1 when it is not laid out.
int32_t EntryEnd(const SheetAxis& axis, int index) {
    for (int n = 0; n < axis.GetEntryCount(); ++n)
        if (axis.GetEntry(n).index == index)
            return axis.GetEntry(n).end;
    return -1;
}

/// The indexes shown after the frozen ones.
int32_t ScrollableShown(const SheetAxis& axis) {
    return axis.GetEntryCount() > axis.GetFrozenEntries() ? axis.GetLastShown() - axis.GetFirst() + 1 : 0;
}

} // namespace

//===-- For the host ---------------------------------------------------------------===//

int32_t CSSView::DrawToDC(HDC hdc, HDC attribute, const CSSRect& target, const CSSRect* update) {
    if (!hdc)
        return kNothingDrawn;
    if (IsMetafileContext(hdc))
        return DrawToMetafile(hdc, attribute, target);
    return GuardedDrawing([&]() -> int32_t {
        if (!EnsureDeviceSetup())
            return kNothingDrawn;
        if (!m_hWnd && (target.Width() != m_clientRect.Width() || target.Height() != m_clientRect.Height()) &&
            !IsEmpty(target))
            SetClientSize(target.Width(), target.Height());
        UpdatePane();
        BorrowedDC wrapper(hdc, attribute);
        CSSDC& dc = wrapper.Get();
        DrawState state(&dc, m_book ? m_book->GetPalette() : nullptr);
        DrawStateScope outer(state);
        if (!BeginPaneDraw(hdc, FALSE))
            return kNothingDrawn;
        PaneDrawing drawing(*this);
        dc.OffsetViewportOrg(target.left, target.top);
        const CSSRect wanted = update ? update->OffsetCopy(-target.left, -target.top) : m_clientRect;
        const CSSRect area = Intersection(wanted, m_pane.GetSheetArea());
        if (!IsEmpty(area)) {
            DrawStateScope cells(state);
            dc.IntersectClipRectR(area);
            PaintPane(hdc, area);
            InvertSelection(hdc);
        }
        DrawSheetTabs(hdc);
        return SSErrorNone;
    });
}

int32_t CSSView::DrawToMetafile(HDC hdc, HDC attribute, const CSSRect& target) {
    if (m_printPane || !hdc)
        return kNothingDrawn;
    return GuardedDrawing([&]() -> int32_t {
        // The copy takes the window pane's resolution: it must be set up first.
        if (!EnsureDeviceSetup() || !m_pane.IsDeviceSetUp())
            return kNothingDrawn;
        const int32_t targetWidth = target.Width(), targetHeight = target.Height();
        if (targetWidth <= 0 || targetHeight <= 0)
            return kNothingDrawn;
        // A view not laid out yet is drawn at the target's size.
        const int32_t clientWidth = m_clientRect.Width() > 0 ? m_clientRect.Width() : targetWidth;
        const int32_t clientHeight = m_clientRect.Height() > 0 ? m_clientRect.Height() : targetHeight;

        MeasuringContext measuring(attribute);
        SavedContext saved(hdc);
        // The client area maps onto the target: starting from the identity when the
        // context has no scaling mode yet, the window extent is scaled by client to
        // target and the origin moved back by the target's corner in client units.
        const int mode = ::GetMapMode(hdc);
        if (mode != MM_ANISOTROPIC && mode != MM_ISOTROPIC) {
            ::SetMapMode(hdc, MM_ANISOTROPIC);
            ::SetWindowExtEx(hdc, targetWidth, targetHeight, nullptr);
            ::SetViewportExtEx(hdc, targetWidth, targetHeight, nullptr);
        }
        ::ScaleWindowExtEx(hdc, clientWidth, targetWidth, clientHeight, targetHeight, nullptr);
        ::OffsetWindowOrgEx(hdc, -::MulDiv(target.left, clientWidth, targetWidth),
                            -::MulDiv(target.top, clientHeight, targetHeight), nullptr);

        BorrowedDC wrapper(hdc, measuring.Get());
        m_printPane = std::make_unique<SheetPane>(this, uint16_t(0), false, false);
        TemporaryPane temporary(*this, m_printPane);
        SheetPane& copy = *m_printPane;
        copy.PresetResolution(m_pane.pixelsPerInchX, m_pane.pixelsPerInchY);
        copy.SetZoom(m_pane.GetZoom());
        copy.AddFlags(uint16_t(m_pane.GetFlags() & kPaneNoPatterns));
        copy.SetSheetArea(CSSRect(0, 0, clientWidth, clientHeight));
        if (!BeginPaneDrawOn(hdc, FALSE, copy))
            return kNothingDrawn;
        copy.Rows().SetFrozen(m_pane.Rows().GetFrozenStart(), m_pane.Rows().GetFrozenCount());
        copy.Columns().SetFrozen(m_pane.Columns().GetFrozenStart(), m_pane.Columns().GetFrozenCount());
        copy.Update();
        PaintPane(hdc, copy.GetSheetArea());
        return SSErrorNone;
    });
}

//===-- The Draw method ------------------------------------------------------------===//

int32_t CSSView::Draw(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int16_t row,
                      int16_t column, int32_t& rows, int32_t& columns, int16_t fixedRow, int16_t fixedRows,
                      int16_t fixedColumn, int16_t fixedColumns) {
    if (!dc)
        return SSErrorBadArgument;
    if (!m_sheet)
        return kNothingDrawn;
    const PrintSettings& print = m_sheet->GetPrintSettings();
    const uint16_t flags = print.GetFlags();
    return DrawRange(dc, x, y, width, height, row, column, rows, columns, fixedRow, fixedRows, fixedColumn,
                     fixedColumns, TRUE, TRUE, (flags & kPrintBlackAndWhite) != 0, print.GetScale(),
                     (flags & kPrintCenterHorizontally) != 0, (flags & kPrintCenterVertically) != 0,
                     (flags & (kPrintGridlines | kPrintRowHeadings | kPrintColumnHeadings)) != 0);
}

uint16_t CSSView::FitDrawZoom(SheetPane& pane, HDC measuring, int16_t row, int32_t rows, int16_t column,
                              int32_t columns, uint16_t zoom) {
    auto layOut = [&] {
        pane.SetZoom(zoom);
        pane.SetupDevice(measuring);
        pane.Rows().RequestScrollFirst(row);
        pane.Columns().RequestScrollFirst(column);
        pane.Update();
    };
    layOut();
    while (zoom > kMinDrawZoom &&
           !(AxisFits(pane.Rows(), row, rows) && AxisFits(pane.Columns(), column, columns))) {
        --zoom;
        layOut();
    }
    return zoom;
}

int32_t CSSView::DrawRange(HDC hdc, int32_t x, int32_t y, int32_t width, int32_t height, int16_t row,
                           int16_t column, int32_t& rows, int32_t& columns, int16_t fixedRow,
                           int16_t fixedRows, int16_t fixedColumn, int16_t fixedColumns, BOOL printingPane,
                           BOOL, BOOL noColor, int32_t scale, BOOL centerHorizontally, BOOL centerVertically,
                           BOOL frame) {
    if (!hdc)
        return SSErrorBadArgument;
    if (m_printPane || !m_sheet)
        return kNothingDrawn;
    return GuardedDrawing([&]() -> int32_t {
        const int32_t rowCount = std::max(rows, 0);
        const int32_t columnCount = std::max(columns, 0);
        if (width <= 0 || height <= 0)
            return kNothingDrawn;
        BorrowedDC wrapper(hdc, nullptr);
        CSSDC& dc = wrapper.Get();
        DrawState state(&dc, m_book ? m_book->GetPalette() : nullptr);
        DrawStateScope outer(state);
        // Nothing lands outside the caller's rectangle, whatever the range needs.
        dc.IntersectClipRect(x, y, int32_t(int64_t(x) + width), int32_t(int64_t(y) + height));

        m_printPane =
            std::make_unique<SheetPane>(this, uint16_t(kAxisDropPartial), false, printingPane != FALSE);
        TemporaryPane temporary(*this, m_printPane);
        SheetPane& pane = *m_printPane;
        if (noColor)
            pane.AddFlags(kPaneNoPatterns);
        const uint16_t zoom = uint16_t(std::clamp(scale, kMinDrawZoom, kMaxDrawZoom));
        pane.SetZoom(zoom);
        if (!BeginPaneDrawOn(hdc, FALSE, pane))
            return kNothingDrawn;
        pane.SetSheetArea(CSSRect(0, 0, width, height));
        pane.Rows().SetFrozen(uint16_t(fixedRow), uint16_t(fixedRows));
        pane.Columns().SetFrozen(uint16_t(fixedColumn), uint16_t(fixedColumns));
        FitDrawZoom(pane, hdc, row, rowCount, column, columnCount, zoom);

        // A range that fits with room to spare ends at its own last row and column.
        CSSRect area = pane.GetSheetArea();
        if (rowCount > 0)
            if (const int32_t end = EntryEnd(pane.Rows(), row + rowCount - 1); end >= 0)
                area.bottom = std::min(area.bottom, end);
        if (columnCount > 0)
            if (const int32_t end = EntryEnd(pane.Columns(), column + columnCount - 1); end >= 0)
                area.right = std::min(area.right, end);
        if (!(area == pane.GetSheetArea())) {
            pane.SetSheetArea(area);
            pane.Update();
        }
        if (rowCount == 0 && columnCount == 0) {
            rows = ScrollableShown(pane.Rows());
            columns = ScrollableShown(pane.Columns());
        }

        // A lone index wider than the rectangle is laid out whole and cut by the clip.
        const int32_t extentWidth = pane.Columns().GetUsedEnd() + 1;
        const int32_t extentHeight = pane.Rows().GetUsedEnd() + 1;
        // Centring moves a range smaller than the rectangle, never one that is cut off.
        const int32_t dx = centerHorizontally ? std::max(0, (width - extentWidth) / 2) : 0;
        const int32_t dy = centerVertically ? std::max(0, (height - extentHeight) / 2) : 0;
        dc.OffsetViewportOrg(int32_t(int64_t(x) + dx), int32_t(int64_t(y) + dy));
        PaintPane(hdc, pane.GetSheetArea());
        if (frame) {
            const int32_t penX = pane.onePointPenX, penY = pane.onePointPenY;
            const int32_t left = -penX / 2, top = -penY / 2;
            const int32_t right = extentWidth - 1 - penX / 2, bottom = extentHeight - 1 - penY / 2;
            ::PatBlt(hdc, left, top, right - left + penX, penY, BLACKNESS);
            ::PatBlt(hdc, left, bottom, right - left + penX, penY, BLACKNESS);
            ::PatBlt(hdc, left, top, penX, bottom - top + penY, BLACKNESS);
            ::PatBlt(hdc, right, top, penX, bottom - top + penY, BLACKNESS);
        }
        return SSErrorNone;
    });
}
