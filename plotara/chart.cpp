//===- plotara/chart.cpp - One chart, whichever form wraps it ---------------===//

#include "plotara/chart.h"

#include "plotara/chart_contents.h"
#include "plotara/chart_wizard.h"

#include <windowsx.h>

#include <algorithm>
#include <cctype>
#include <cstring>

// Keeps one chart's look, data, selection and window, and turns window messages and host calls
// into changes of them. Painting and mouse hits both lay the chart out afresh from look and data,
// so no geometry is stored between calls. Edits from the keyboard and the wizard meet in Apply,
// which stores the look, invalidates the window and reports to the listener last. The setters,
// SetData and ReadContents change state and invalidate the window without a report.
GxChResult Chart::Draw(HDC dc, long mode, const RECT& rectangle, ChartScale scale) {
    if (dc == nullptr || mode < GxChDrawScreen || mode > GxChDrawMetafile || scale.numerator <= 0 ||
        scale.denominator <= 0) {
        return GxChBadArgument;
    }
    ++m_draws;
    const ChartSeriesSet data = SeriesOf(m_data);
    const ChartGeometry geometry = LayOutChart(m_look, data, rectangle, scale);
    // Only screen drawing is given the selection; the other modes pass null, so the user's
    // selected part isn't handed on to them.
    PaintChart(dc, m_look, data, geometry, scale, mode == GxChDrawScreen ? &m_selection : nullptr);
    return GxChOk;
}

LRESULT Chart::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        // BeginPaint also validates the update region; without it Windows would keep sending
        // WM_PAINT. EndPaint must follow each successful call, even when Draw refuses.
        if (BeginPaint(window, &paint) != nullptr) {
            RECT client{};
            GetClientRect(window, &client);
            Draw(paint.hdc, GxChDrawScreen, client, {});
            EndPaint(window, &paint);
        }
        return 0;
    }
    case WM_LBUTTONDOWN: {
        RECT client{};
        GetClientRect(window, &client);
        // Uses the same client rectangle and default scale as WM_PAINT, so the click is tested
        // against the layout on screen.
        const ChartGeometry geometry = LayOutChart(m_look, SeriesOf(m_data), client, {});
        m_selection = HitTestChart(geometry, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        // The wizard can end in a change report in which the host deletes this chart, so no member
        // may be touched after this call. The same holds for TypeKey below.
        RunWizard();
        return 0;
    case WM_CHAR:
        TypeKey(static_cast<char>(wParam));
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE && m_selection.part != GxChPartNone) {
            m_selection = {};
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case WM_SIZE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SYSCOLORCHANGE:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    default:
        return 0;
    }
}

/// Editing in the window: B, L and P turn the chart into a bar, line or pie chart.
void Chart::TypeKey(char key) {
    ChartLook look = m_look;
    // The cast matters because tolower is undefined for negative values other than EOF, which a
    // signed char above 127 would give.
    switch (std::tolower(static_cast<unsigned char>(key))) {
    case 'b':
        look.kind = GxChBar;
        break;
    case 'l':
        look.kind = GxChLine;
        break;
    case 'p':
        look.kind = GxChPie;
        break;
    default:
        return;
    }
    Apply(look);
}

GxChResult Chart::SetWindow(HWND window) {
    if (window != nullptr && !IsWindow(window)) {
        return GxChBadArgument;
    }
    m_window = window;
    Repaint();
    return GxChOk;
}

GxChResult Chart::SelectPart(ChartSelection selection) {
    const bool known = selection.part >= GxChPartNone && selection.part <= GxChPartPoint;
    // A series needs a series number of at least 1, and a point needs both numbers: series 2 with
    // point 0 is refused.
    const bool numbered = (selection.part < GxChPartSeries || selection.series >= 1) &&
                          (selection.part < GxChPartPoint || selection.point >= 1);
    if (!known || !numbered) {
        return GxChBadArgument;
    }
    m_selection = selection;
    Repaint();
    return GxChOk;
}

void Chart::RunWizard() {
    // A dialog's owner should be a top-level window, hence the root of the chart's window. Without
    // one, the calling thread's active window serves, which may be null.
    HWND owner = m_window != nullptr ? GetAncestor(m_window, GA_ROOT) : GetActiveWindow();
    if (const std::optional<ChartLook> chosen = RunChartWizard(owner, m_look)) {
        Apply(*chosen);
    }
}

void Chart::Apply(const ChartLook& look) {
    // An unchanged look ends here, so typing B on a bar chart neither repaints nor counts as a
    // change.
    if (look == m_look) {
        return;
    }
    m_look = look;
    if (m_look.kind == GxChPie && m_selection.part == GxChPartSeries) {
        m_selection = {}; // a pie shows points, not series
    }
    Repaint();
    ReportChange(); // last: the host may delete the chart from its report
}

void Chart::SetData(ChartTable data) {
    m_data = std::move(data);
    Repaint();
}

bool Chart::ReadContents(HGLOBAL block) {
    // Parsed into a local first, so a block that can't be read leaves the current look untouched.
    const std::optional<ChartLook> look = ContentsFromGlobal(block);
    if (!look) {
        return false;
    }
    m_look = *look;
    Repaint();
    return true;
}

HGLOBAL Chart::WriteContents() const {
    return ContentsToGlobal(m_look);
}

GxChResult Chart::SetBackdrop(COLORREF colour) {
    // A plain RGB value has a zero top byte: RGB(255, 0, 0) is 0x000000FF and passes, while
    // PALETTEINDEX(5) is 0x01000005 and is refused.
    if ((colour & 0xFF000000) != 0) {
        return GxChBadArgument; // palette and system colours are no colour of the block
    }
    m_look.backdrop = colour;
    Repaint();
    return GxChOk;
}

PlotaraDescription Chart::Describe() const {
    PlotaraDescription description{};
    description.kind = m_look.kind;
    description.rows = m_data.Rows();
    description.columns = m_data.Columns();
    description.changeReports = m_changeReports;
    description.draws = m_draws;
    description.window = m_window;
    return description;
}

void Chart::ValueAt(long row, long column, GxChValue& value) const {
    const ChartCell& cell = m_data.At(row, column);
    value.type = cell.type;
    value.number = cell.type == GxChValueNumber ? cell.number : 0;
    // Cells that aren't text pass an empty string, so the caller's buffer doesn't keep an earlier
    // text.
    SetValueText(value, cell.type == GxChValueText ? cell.text : std::string());
}

void Chart::ReportChange() {
    // Counted before the call, since the chart may no longer exist afterwards, and counted even
    // when nobody listens.
    ++m_changeReports;
    // A copy: the listener may set another listener while it is called.
    if (const std::function<void()> listener = m_onChange) {
        listener();
    }
}

void Chart::CopyLookAndData(const Chart& source) {
    m_look = source.m_look;
    m_data = source.m_data;
    Repaint();
}

void Chart::Repaint() const {
    if (m_window != nullptr) {
        // Only marks the window for a later WM_PAINT, so several changes in a row can share one
        // painting.
        InvalidateRect(m_window, nullptr, FALSE);
    }
}

void SetValueText(GxChValue& value, const std::string& text) {
    if (value.text == nullptr || value.textCapacity <= 0) {
        return;
    }
    // The capacity includes the terminating zero: with a capacity of 4, "Sales" is stored as "Sal"
    // plus the zero.
    const size_t length = std::min(text.size(), static_cast<size_t>(value.textCapacity - 1));
    std::memcpy(value.text, text.data(), length);
    value.text[length] = '\0';
}
