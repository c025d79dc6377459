//===- view/objects/chart_window.cpp - The window a chart shows in -------------===//

#include "view/objects/chart_window.h"

#include "foundation/resource_strings.h"
#include "model/sheet.h"
#include "view/objects/chart_object.h"
#include "view/objects/form_control_window.h"
#include "view/sheet_view.h"

namespace {

bool IsMouseMessage(UINT message) {
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}

/// What the chart takes only while it is edited in place.
bool IsEditingInput(UINT message) {
    // A double click is left out because WindowProc deals with it before it asks here, whether the
    // chart is being edited or not.
    return message == WM_KEYDOWN || message == WM_CHAR || message == WM_COMMAND ||
           (IsMouseMessage(message) && message != WM_LBUTTONDBLCLK);
}

} // namespace

bool RegisterChartWindowClass() {
    // The static runs the registration on the first call and keeps its answer, so a failure is not
    // tried again later.
    static const bool registered = [] {
        HMODULE module = GetOwnModule();
        WNDCLASSA existing{};
        if (GetClassInfoA(module, kChartWindowClass, &existing)) {
            if (existing.lpfnWndProc == CommonWindowProc)
                return true;
            // Left behind by an earlier load of the module, with its procedure gone.
            UnregisterClassA(kChartWindowClass, module);
        }
        WNDCLASSA windowClass{};
        // Without CS_DBLCLKS Windows would send a second WM_LBUTTONDOWN in place of
        // WM_LBUTTONDBLCLK, and editing could not be started.
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = CommonWindowProc;
        windowClass.hInstance = module;
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kChartWindowClass;
        return RegisterClassA(&windowClass) != 0;
    }();
    return registered;
}

ChartWindow::~ChartWindow() {
    // A window that goes away while editing must still lower the chart object's editing counter,
    // which StartEditing raised.
    if (m_editing)
        StopEditing();
    if (GetSafeHwnd())
        m_chart.UnbindWindow(GetSafeHwnd());
}

bool ChartWindow::CreateIn(CSSWindow& parent, UINT id) {
    if (!RegisterChartWindowClass())
        return false;
    return Create(kChartWindowClass, "", WS_CHILD | WS_VISIBLE, CSSRect(0, 0, 0, 0), &parent, id) != FALSE;
}

bool ChartWindow::SelectedInView() const {
    CSSView* view = m_placement->GetView();
    return view && view->GetSelection().ContainsObject(&m_chart);
}

// Runs at the start of every message, so the binding moves to this window with the first message
// it gets after its view became active.
void ChartWindow::BindIfActive() {
    CSSView* view = m_placement->GetView();
    if (view && CSSView::GetActiveView() == view && m_chart.HasChart() && !m_destroyed)
        m_chart.BindWindow(GetSafeHwnd());
}

void ChartWindow::ToChart(UINT message, WPARAM wParam, LPARAM lParam) {
    if (IGxChart* chart = m_chart.GetChart())
        chart->WindowProc(GetSafeHwnd(), message, wParam, lParam);
}

void ChartWindow::StartEditing() {
    m_editing = true;
    // BeginEditing and EndEditing count, so each start needs exactly one stop; m_editing keeps the
    // two paired for this window.
    m_chart.BeginEditing();
    if (IGxChart* chart = m_chart.GetChart())
        chart->EndPartSelection();
}

void ChartWindow::StopEditing() {
    m_editing = false;
    m_chart.EndEditing();
    if (IGxChart* chart = m_chart.GetChart())
        chart->EndPartSelection();
}

LRESULT ChartWindow::DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // The container's hook sees the message first. When it takes the message, its result is final
    // and nothing below runs.
    if (FormControlWindow::HookControlMessage(m_placement, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_DESTROY:
        // Messages such as WM_NCDESTROY still follow this one. The flag keeps BindIfActive from
        // binding the dying window again.
        m_destroyed = true;
        m_chart.UnbindWindow(GetSafeHwnd());
        return CSSWindow::WindowProc(message, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(GetSafeHwnd(), &paint);
        RECT client{};
        GetClientRect(GetSafeHwnd(), &client);
        m_chart.DrawChart(dc, GxChDrawScreen, client.right, client.bottom);
        EndPaint(GetSafeHwnd(), &paint);
        return 0;
    }
    default:
        return CSSWindow::WindowProc(message, wParam, lParam);
    }
}

LRESULT ChartWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    BindIfActive();
    // The chart may be bound to another view's window, or there may be no chart; this window then
    // paints and answers for itself.
    if (m_chart.GetBoundWindow() != GetSafeHwnd() || !m_chart.HasChart())
        return DefaultHandling(message, wParam, lParam);
    // Losing the selection ends editing with the next message that arrives here, before that
    // message is handed on, so a key pressed after it goes to the sheet.
    if (m_editing && !SelectedInView())
        StopEditing();
    switch (message) {
    case WM_PAINT:
        ToChart(message, wParam, lParam);
        return 0;
    case WM_SIZE: {
        // The window's own handling comes first and supplies the result. The chart is told
        // afterwards, inside a CopyScope, so the changes it reports because of the new size are
        // not taken for the user's.
        const LRESULT result = DefaultHandling(message, wParam, lParam);
        const ChartObject::CopyScope resizing(m_chart);
        ToChart(message, wParam, lParam);
        return result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SYSCOLORCHANGE: {
        const LRESULT result = DefaultHandling(message, wParam, lParam);
        ToChart(message, wParam, lParam);
        return result;
    }
    case WM_USER:
        ToChart(message, wParam, lParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        // All four conditions must hold: not yet editing, changes allowed, a sheet present and the
        // sheet unprotected. Otherwise the double click is handled like any other message for the
        // sheet.
        if (!m_editing && m_chart.GetAllowUserChanges() && m_chart.GetSheet() &&
            !m_chart.GetSheet()->IsProtected()) {
            StartEditing();
            // The chart gets the double click as a plain press at the same point. As m_editing is
            // already set, the moves and the release that follow reach it through the editing
            // branch below.
            ToChart(WM_LBUTTONDOWN, wParam, lParam);
            return 0;
        }
        return DefaultHandling(message, wParam, lParam);
    default:
        break;
    }
    if (IsEditingInput(message)) {
        // The permission is checked again for each message, since it can be withdrawn while
        // editing goes on; input then goes to the sheet.
        if (m_editing && m_chart.GetAllowUserChanges()) {
            ToChart(message, wParam, lParam);
            return 0;
        }
    }
    return DefaultHandling(message, wParam, lParam);
}
