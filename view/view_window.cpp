//===- view/view_window.cpp - The sheet view's window procedure ----------------===//
//
// The user-interface loop of the sheet: sizing, focus and activation, painting's
// entry, cursors, dialog codes, system colours and the palette, the mouse routed to
// the current tracker, and the drag timer that keeps a left-button drag going while
// the mouse stands still. Messages the view does not handle go to the host's window
// procedure, or to the system's default.
//
// Every host call here may re-enter the window procedure or delete the view: the
// view is pinned for each message, and a handler stops once its view is doomed.
//
//===----------------------------------------------------------------------===//

#include "view/sheet_view.h"

#include "api/file_api.h"
#include "foundation/device_context.h"
#include "foundation/module_state.h"
#include "model/book.h"
#include "model/palette.h"
#include "model/sheet.h"
#include "view/view_clock.h"

namespace {

/// Mouse points arrive as two signed 16-bit numbers in lParam.
int32_t PointX(LPARAM lParam) {
    return int16_t(LOWORD(lParam));
}
int32_t PointY(LPARAM lParam) {
    return int16_t(HIWORD(lParam));
}
LPARAM PointParam(POINT point) {
    return MAKELPARAM(WORD(int16_t(point.x)), WORD(int16_t(point.y)));
}

bool IsLeftButtonDown() {
    return ::GetKeyState(VK_LBUTTON) < 0;
}

/// Where the input method's composition window waits while the sheet has the focus
/// and no edit runs: out of sight.
constexpr POINT kParkedCompositionWindow = {3000, 3000};

} // namespace

//===-- The message table ------------------------------------------------------===//

LRESULT CSSView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The trackers and the tracking and active views are the interface thread's.
    if (!IsInterfaceThread())
        return CSSDropWindow::DefWindowProc(message, wParam, lParam);
    ViewPin pin(this);
    switch (message) {
    case WM_SIZE:
        OnSize(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return 1; // painting covers every pixel
    case WM_PRINTCLIENT:
        // PrintWindow and AnimateWindow ask for the picture in a context of theirs.
        PaintInto(reinterpret_cast<HDC>(wParam), m_clientRect);
        return 0;
    case WM_SYSCOLORCHANGE:
        OnSysColorChange();
        return 0;
    case WM_SHOWWINDOW:
        OnShowWindow(BOOL(wParam), UINT(lParam));
        return 0;
    case WM_SETCURSOR:
        return OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam));
    case WM_GETDLGCODE:
        return OnGetDlgCode();
    case WM_KEYDOWN:
        OnKeyDown(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_CHAR:
        OnChar(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), int16_t(HIWORD(wParam)), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), int16_t(HIWORD(wParam)), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_CTLCOLOREDIT:
        return OnCtlColorEdit(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_MOUSEMOVE:
        OnMouseMove(UINT(wParam), PointX(lParam), PointY(lParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(UINT(wParam), PointX(lParam), PointY(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(UINT(wParam), PointX(lParam), PointY(lParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(UINT(wParam), PointX(lParam), PointY(lParam));
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown(UINT(wParam), PointX(lParam), PointY(lParam));
        return 0;
    case WM_RBUTTONUP:
        OnRButtonUp(UINT(wParam), PointX(lParam), PointY(lParam));
        return 0;
    case WM_RBUTTONDBLCLK:
        OnRButtonDblClk(UINT(wParam), PointX(lParam), PointY(lParam));
        return 0;
    case WM_QUERYNEWPALETTE:
        return OnQueryNewPalette(FALSE);
    case WM_PALETTECHANGED:
        OnPaletteChanged(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_NCDESTROY: {
        // The handle dies with this message and may soon name another window: the
        // view lets go of everything it holds on it, as SetWindow(nullptr) does.
        const LRESULT result = Default();
        ForgetWindow();
        return result;
    }
    default:
        return CSSDropWindow::WindowProc(message, wParam, lParam);
    }
}

LRESULT CSSView::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_hostProc && m_hWnd)
        return LeaveToHost(m_hostProc, m_hWnd, message, wParam, lParam);
    return CSSDropWindow::DefWindowProc(message, wParam, lParam);
}

//===-- Window -----------------------------------------------------------------===//

void CSSView::ForgetWindow() {
    StopDragTimer();
    HWND window = m_hWnd;
    if (window)
        RevokeDropTarget();
    // The form controls' windows are children of this window: they go with it, and
    // the objects are placed again in the next window, if any.
    m_pane.DeletePlacements();
    m_pane.MarkObjectsForPlacing();
    if (m_inputContext) {
        ::ImmReleaseContext(window, m_inputContext);
        m_inputContext = nullptr;
    }
    // Unbound before the capture goes: the message that tells the window must not
    // reach a view that is letting go of it, or is being deleted.
    if (window && FromHandlePermanent(window) == this)
        Detach();
    m_hWnd = nullptr;
    if (s_trackingView == this) {
        if (window && ::GetCapture() == window)
            ::ReleaseCapture();
        s_trackingView = nullptr;
    }
    CheckVisibility();
}

BOOL CSSView::CheckVisibility() {
    const bool visible = m_hWnd && ::IsWindowVisible(m_hWnd);
    const bool wasVisible = (m_windowState & kViewWindowVisible) != 0;
    if (visible != wasVisible) {
        m_windowState = visible ? uint16_t(m_windowState | kViewWindowVisible)
                                : uint16_t(m_windowState & ~kViewWindowVisible);
        m_pane.MarkObjectsForPlacing();
    }
    return visible;
}

void CSSView::OnSize(UINT, int32_t width, int32_t height) {
    Default();
    SetClientSize(width, height);
}

void CSSView::OnShowWindow(BOOL, UINT) {
    Default();
    AddStateFlags(kViewLayoutPending | kViewTabsLayoutPending);
}

UINT CSSView::OnGetDlgCode() const {
    UINT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (m_settings.permissionFlags & kAllowTabs)
        code |= DLGC_WANTTAB;
    if (m_settings.permissionFlags & kEnterMovesDown)
        code |= DLGC_WANTALLKEYS;
    return code;
}

UINT CSSView::CellEditCtlColorMessage() {
    static const UINT message = ::RegisterWindowMessageA("HBZT.CellEdit.CtlColor");
    return message;
}

LRESULT CSSView::OnCtlColorEdit(HDC dc, HWND edit) {
    // Only the view's own editors are asked: the message carries an address.
    for (CellEdit* editor : {m_editState.inCellEditor, m_editState.editBarEditor})
        if (editor && edit && editor->GetSafeHwnd() == edit)
            if (HBRUSH brush = editor->QueryColors(dc))
                return reinterpret_cast<LRESULT>(brush);
    return Default();
}

//===-- Focus and activation ---------------------------------------------------===//

void CSSView::OnSetFocus(HWND) {
    AddStateFlags(kViewHasFocus);
    Default();
    if (IsDeletePending())
        return;
    Activate(TRUE);
    if (m_inputContext) {
        COMPOSITIONFORM form{};
        form.dwStyle = CFS_FORCE_POSITION;
        form.ptCurrentPos = kParkedCompositionWindow;
        ::ImmSetCompositionWindow(m_inputContext, &form);
    }
}

void CSSView::OnKillFocus(HWND next) {
    ClearStateFlags(kViewHasFocus);
    Default();
    if (IsDeletePending())
        return;
    // The focus going to one of the view's own editors keeps it active.
    if (!IsOwnWindow(next))
        Activate(FALSE);
}

void CSSView::Activate(BOOL on) {
    const bool active = (m_stateFlags & kViewActive) != 0;
    if (on && active)
        return;
    if (on) {
        CSSView* previous = s_activeView;
        if (previous && previous != this)
            previous->Activate(FALSE);
        s_activeView = this;
        AddStateFlags(kViewActive);
        BorrowPointedEdit(previous);
    } else {
        // The process's active view stays this one: it is the view the shared edit
        // bar serves until another view is activated.
        ClearStateFlags(kViewActive);
        ForgetBorrowedEdit(nullptr);
    }
    AddStateFlags(kViewScrollBarsPending);
    // With ShowSelections automatic the highlight follows the activation on screen.
    UpdateShowSelections();
}

//===-- Cursors and colours ----------------------------------------------------===//
//
// The paint itself is in window_painting.cpp.

void CSSView::DrawTrackerFeedback(HDC dc) {
    m_currentTracker->DrawFeedback(*this, dc);
}

BOOL CSSView::OnSetCursor(HWND window, UINT hitTest, UINT) {
    if (m_book && hitTest == HTCLIENT && window == m_hWnd && (m_stateFlags & kViewOwnCursors)) {
        SetTrackerCursor();
        return TRUE;
    }
    return BOOL(Default());
}

void CSSView::SetTrackerCursor() {
    if ((m_stateFlags & kViewOwnCursors) == 0)
        return;
    const int32_t index = m_currentTracker->GetCursorIndex();
    if (index < 0 || index >= kModuleCursorCount)
        return;
    // Before start-up loaded the cursors the one shown stays.
    if (HCURSOR cursor = GetModuleState().cursors[index])
        ::SetCursor(cursor);
}

void CSSView::OnSysColorChange() {
    UpdateSysColors();
    ApplySystemColors();
}

void CSSView::ApplySystemColors() {
    const COLORREF windowText = ::GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    const COLORREF buttonFace = ::GetSysColor(COLOR_BTNFACE);
    auto followSystem = [&](SheetViewSettings& settings) {
        if (settings.permissionFlags & kBackColorIsSystem)
            settings.backColor = window;
        if (settings.permissionFlags & kExtraColorIsSystem)
            settings.extraColor = buttonFace;
    };
    followSystem(m_settings);
    if (!m_book)
        return;
    if (CSSPalette* palette = m_book->GetPalette()) {
        palette->SetEntryColorRef(0, windowText);
        palette->SetEntryColorRef(1, window);
    }
    for (int32_t index = 0; index < m_book->GetSheetCount(); ++index)
        if (CSSSheet* sheet = m_book->GetSheet(index))
            followSystem(sheet->ViewSettings());
}

//===-- Palette ----------------------------------------------------------------===//

BOOL CSSView::OnQueryNewPalette(BOOL background) {
    CSSPalette* palette = m_book ? m_book->GetPalette() : nullptr;
    if (!m_hWnd || !palette)
        return FALSE;
    CSSClientDC dc(this);
    if (!palette->GetHandle())
        palette->Realize(dc); // makes the GDI palette
    if (!palette->GetHandle())
        return FALSE;
    HPALETTE previous = ::SelectPalette(dc.GetSafeHdc(), palette->GetHandle(), background);
    const UINT changed = ::RealizePalette(dc.GetSafeHdc());
    if (previous)
        ::SelectPalette(dc.GetSafeHdc(), previous, TRUE);
    if (changed == 0 || changed == GDI_ERROR)
        return FALSE;
    InvalidateClient(TRUE);
    return TRUE;
}

void CSSView::OnPaletteChanged(HWND changer) {
    if (!m_hWnd || changer == m_hWnd || ::IsChild(m_hWnd, changer))
        return;
    OnQueryNewPalette(TRUE);
}

//===-- Mouse ------------------------------------------------------------------===//

void CSSView::ReleaseViewCapture() {
    HWND capture = ::GetCapture();
    if (!capture)
        return;
    if (capture == m_hWnd || (s_trackingView && capture == s_trackingView->m_hWnd))
        ::ReleaseCapture();
}

void CSSView::OnLButtonDown(UINT keys, int32_t x, int32_t y) {
    if (!m_book) {
        Default();
        return;
    }
    // A press already released when its message is handled starts nothing.
    if (!IsLeftButtonDown())
        return;
    OnMouseMove(keys & ~UINT(MK_LBUTTON), x, y); // chooses the tracker for the point
    ::SetCapture(m_hWnd);
    s_lastMouseKeys = keys;
    s_lastMousePoint = POINT{x, y};
    s_lastPressTick = ViewTicks();
    s_trackingView = this;
    // The editors of an edit under way count as the view.
    if (!IsOwnWindow(::GetFocus())) {
        NotifyTakeFocus();
        if (IsDeletePending())
            return;
    }
    StartDragTimer();
    m_currentTracker->LButtonDown(*this, keys, x, y);
    if (IsDeletePending())
        return;
    FlushSelectionHighlight();
}

bool CSSView::AutoScroll(UINT keys, int32_t x, int32_t y) {
    CSSTracker& tracker = *m_currentTracker;
    if (s_trackingView != this || !((keys & MK_LBUTTON) || tracker.KeepsTracking()))
        return false;
    const RECT area = GetSheetAreaRect().ToRECT();
    if (::IsRectEmpty(&area))
        return false; // not laid out: nothing to scroll
    const POINT start = GetScrollableStart();
    int32_t dx = 0;
    int32_t dy = 0;
    if (tracker.ScrollsColumns()) {
        if (x <= start.x)
            dx = -1;
        else if (x >= area.right)
            dx = 1;
    }
    if (tracker.ScrollsRows()) {
        if (y <= start.y)
            dy = -1;
        else if (y >= area.bottom)
            dy = 1;
    }
    return (dx != 0 || dy != 0) && AutoScrollStep(dx, dy);
}

void CSSView::OnMouseMove(UINT keys, int32_t x, int32_t y) {
    if (!m_book || (keys & MK_RBUTTON)) {
        Default();
        return;
    }
    const bool scrolled = AutoScroll(keys, x, y);
    if (!scrolled && x == s_lastMousePoint.x && y == s_lastMousePoint.y) {
        SetTrackerCursor();
        return;
    }
    s_lastMousePoint = POINT{x, y};
    s_lastMouseKeys = keys;
    if ((keys & MK_LBUTTON) == 0 && !m_currentTracker->KeepsTracking()) {
        ReleaseViewCapture();
        s_trackingView = nullptr;
        HitTest(keys, x, y);
    } else if (s_trackingView == this) {
        m_currentTracker->MouseMove(*this, keys, x, y);
        if (IsDeletePending())
            return;
        FlushSelectionHighlight();
    }
    SetTrackerCursor();
}

void CSSView::OnLButtonUp(UINT keys, int32_t x, int32_t y) {
    if (!m_book) {
        Default();
        return;
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    StopDragTimer();
    s_lastMousePoint = POINT{x, y};
    s_lastMouseKeys = keys;
    if (s_trackingView == this) {
        CSSTracker& tracker = *m_currentTracker;
        if (!tracker.KeepsTracking())
            s_trackingView = nullptr;
        tracker.LButtonUp(*this, keys, x, y);
        if (IsDeletePending())
            return;
    } else if (s_trackingView) {
        s_trackingView = nullptr;
    }
    RehitCursor();
}

void CSSView::OnLButtonDblClk(UINT keys, int32_t x, int32_t y) {
    if (!m_book) {
        Default();
        return;
    }
    if (IsObjectDragged())
        CancelObjectDrag();
    else
        m_currentTracker->LButtonDblClk(*this, keys, x, y);
}

void CSSView::OnRButtonDown(UINT, int32_t, int32_t) {
    const HWND focus = ::GetFocus();
    Default();
    if (IsDeletePending())
        return;
    if (m_book && focus == m_hWnd && !IsObjectDragged() && WillNotify(kNotifyRClick)) {
        s_trackingView = this;
        ::SetCapture(m_hWnd);
    }
}

void CSSView::OnRButtonUp(UINT keys, int32_t x, int32_t y) {
    Default();
    if (IsDeletePending())
        return;
    if (CSSView* tracking = s_trackingView; tracking && !IsObjectDragged()) {
        ReleaseViewCapture();
        s_trackingView = nullptr;
        if (tracking == this) {
            m_currentTracker->RButtonUp(*this, keys, x, y);
            if (IsDeletePending())
                return;
        }
    }
    RehitCursor();
}

void CSSView::OnRButtonDblClk(UINT keys, int32_t x, int32_t y) {
    const HWND focus = ::GetFocus();
    Default();
    if (IsDeletePending())
        return;
    if (IsObjectDragged()) {
        CancelObjectDrag();
        return;
    }
    if (m_book && focus == m_hWnd && WillNotify(kNotifyRDblClick))
        m_currentTracker->RButtonDblClk(*this, keys, x, y);
}

void CSSView::RehitCursor() {
    if (!m_hWnd || s_trackingView)
        return;
    POINT point{};
    if (!::GetCursorPos(&point) || !::ScreenToClient(m_hWnd, &point))
        return;
    const RECT area = GetSheetAreaRect().ToRECT();
    if (!::PtInRect(&area, point))
        return;
    HitTest(0, point.x, point.y);
    SetTrackerCursor();
}

void CSSView::CancelTracking() {
    if (IsObjectDragged())
        CancelObjectDrag();
    CancelObjectCreation();
    StopDragTimer();
    // What the gesture held belongs to the sheet being left or read over: the
    // tracker lets go of it, and the release that follows finds no gesture.
    if (s_trackingView == this) {
        s_trackingView = nullptr;
        m_currentTracker->CancelGesture(*this);
        if (m_hWnd && ::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
    // The objects a hit found may not outlive what follows (a file read, the
    // sheet left): no tracker keeps them past this.
    ForgetViewInTrackers(*this);
    if (!m_trackerFixed)
        m_currentTracker = &GetDefaultTracker();
}

//===-- Drag timer -------------------------------------------------------------===//

void CSSView::StartDragTimer() {
    if ((m_stateFlags & kViewDragTimer) || !m_hWnd)
        return;
    if (::SetTimer(m_hWnd, kDragTimerId, kDragTimerMilliseconds, nullptr))
        AddStateFlags(kViewDragTimer);
}

void CSSView::StopDragTimer() {
    if ((m_stateFlags & kViewDragTimer) == 0)
        return;
    if (m_hWnd)
        ::KillTimer(m_hWnd, kDragTimerId);
    ClearStateFlags(kViewDragTimer);
}

void CSSView::OnTimer(UINT_PTR id) {
    // The window may be the host's, with timers of its own: only the drag timer of a
    // drag under way is the view's.
    if (id != kDragTimerId || (m_stateFlags & kViewDragTimer) == 0) {
        Default();
        return;
    }
    // The replayed message goes through the handlers as itself, so that their
    // default processing is that of a mouse message, never of the timer's.
    const LPARAM point = PointParam(s_lastMousePoint);
    if (IsLeftButtonDown() && m_book && s_trackingView == this) {
        SendDirect(WM_MOUSEMOVE, s_lastMouseKeys, point);
        return;
    }
    // The release happened where the view could not see it: it ends the drag here.
    StopDragTimer();
    SendDirect(WM_LBUTTONUP, s_lastMouseKeys, point);
}
