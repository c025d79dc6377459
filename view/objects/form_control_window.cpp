//===- view/objects/form_control_window.cpp - Form controls as child windows -----===//

#include "view/objects/form_control_window.h"

#include "foundation/system_controls.h"
#include "view/objects/hosted_object.h"
#include "view/sheet_pane.h"
#include "view/sheet_view.h"

#include <windowsx.h>

#include <algorithm>
#include <vector>

namespace {

/// The live placements: a control's procedure may run after its placement was
/// deleted under it (a notification repainted the pane), and checks here first.
std::vector<const FormControlWindow*>& LivePlacements() {
    // Holds bare addresses and owns nothing: the constructor adds an entry and Unregister takes it
    // out. No lock guards the list, so placements have to be made, used and deleted on one thread.
    static std::vector<const FormControlWindow*> live;
    return live;
}

bool IsMouseMessage(UINT message) {
    // The range runs from mouse move through the left and right button messages; the middle button
    // and the wheel lie outside it and stay with the control.
    return message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK;
}

} // namespace

// Splits an object into a container clipped to the cell area and the control's offset inside it.
// `rect` includes its right and bottom pixels, hence the + 1. With rect (10, 20, 109, 39) and area
// (30, 0, 500, 300) the container is (30, 20, 110, 40) and offsetX is -20, so the control's first
// 20 pixels are cut off.
FormControlLayout LayOutFormControl(const CSSRect& rect, const CSSRect& area) {
    FormControlLayout layout;
    layout.offsetX = rect.left < area.left ? rect.left - area.left : 0;
    layout.offsetY = rect.top < area.top ? rect.top - area.top : 0;
    layout.container = CSSRect(std::max(rect.left, area.left), std::max(rect.top, area.top),
                               std::min(rect.right + 1, area.right), std::min(rect.bottom + 1, area.bottom));
    // An object wholly outside the area would give a negative width or height; it becomes an empty
    // container instead.
    if (layout.container.right <= layout.container.left || layout.container.bottom <= layout.container.top)
        layout.container =
            CSSRect(layout.container.left, layout.container.top, layout.container.left, layout.container.top);
    return layout;
}

FormControlWindow::FormControlWindow(SheetPane& pane, HostedObject& object, const CSSRect& rect)
    : ObjectPlacement(&object, &pane), m_pane(pane), m_hosted(&object) {
    ObjectPlacement::SetRect(rect);
    // Registered before the windows are made, because HookControlMessage ignores a placement that
    // is not in the list.
    LivePlacements().push_back(this);
    if (!UsesWindows(pane))
        return;
    try {
        if (!CreateEx(0, kWindowClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                      GetView()->GetSafeHwnd(), nullptr, nullptr))
            return;
        // The kind makes the control's window object; the placement owns it from here on.
        if (HWND control = object.CreateChildWindow(m_hWnd, *this))
            m_control = CSSWindow::FromHandlePermanent(control);
        Position(rect);
    } catch (...) {
        // No destructor runs for a placement that is not made: undo here.
        Unregister();
        // Unregistering comes first so that messages sent during the close find the placement no
        // longer live.
        DestroyWindows();
        throw;
    }
    // Only a placement with a control is announced to the object; the destructor tests the same
    // condition, so adding and removing stay paired.
    if (m_control)
        object.AddPlacement(this);
}

FormControlWindow::~FormControlWindow() {
    Unregister();
    // Must precede DestroyWindows, which clears m_control and with it the sign that the object
    // knows this placement.
    if (m_control)
        m_hosted->RemovePlacement(this);
    DestroyWindows();
}

void FormControlWindow::Unregister() noexcept {
    auto& live = LivePlacements();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void FormControlWindow::DestroyWindows() noexcept {
    // The focus inside the control took the view's modal-dialog count up; a control
    // that goes before it loses the focus must not leave it raised.
    LowerModalCount();
    if (m_control) {
        HWND control = m_control->GetSafeHwnd();
        // ReturnFocus recognises the control through m_control, so the focus has to move before
        // the window closes and the pointer is cleared.
        if (control && ::GetFocus() == control)
            ReturnFocus();
        if (control)
            ::SendMessageA(control, WM_CLOSE, 0, 0);
        delete m_control;
        m_control = nullptr;
    }
    if (m_hWnd)
        ::SendMessageA(m_hWnd, WM_CLOSE, 0, 0);
    // The handle is tested again because handling WM_CLOSE may already have destroyed the window.
    if (m_hWnd)
        DestroyWindow();
}

void FormControlWindow::RaiseModalCount() {
    CSSView* view = GetView();
    // The flag lets each placement count at most once, however often focus messages arrive. It is
    // set before the view is called, so a nested call finds the work done.
    if (m_countRaised || !view)
        return;
    m_countRaised = true;
    view->RaiseModalDialogCount();
}

void FormControlWindow::LowerModalCount() {
    CSSView* view = GetView();
    if (!m_countRaised || !view)
        return;
    m_countRaised = false;
    view->LowerModalDialogCount();
}

CSSView* FormControlWindow::GetView() const {
    return m_pane.GetView();
}

HWND FormControlWindow::GetControlWindow() const {
    return m_control ? m_control->GetSafeHwnd() : nullptr;
}

bool FormControlWindow::UsesWindows(const SheetPane& pane) {
    const CSSView* view = pane.GetView();
    return !pane.IsPrintPane() && pane.IsScreenPane() && view && view->GetSafeHwnd();
}

bool FormControlWindow::IsLive(const FormControlWindow* placement) {
    // Compares addresses without following the pointer, so a deleted placement may be passed in;
    // null gives false.
    const auto& live = LivePlacements();
    return placement && std::find(live.begin(), live.end(), placement) != live.end();
}

CSSRect FormControlWindow::CellArea() const {
    const SheetAxis& columns = m_pane.Columns();
    const SheetAxis& rows = m_pane.Rows();
    return CSSRect(columns.GetFrozenEnd() + 1, rows.GetFrozenEnd() + 1,
                   std::min(columns.GetUsedEnd() + 1, columns.GetExtent()),
                   std::min(rows.GetUsedEnd() + 1, rows.GetExtent()));
}

bool FormControlWindow::SetRect(const CSSRect& rect) {
    // A placement whose control does not match what the pane now needs cannot be reused: the call
    // returns false and changes nothing.
    if ((m_control != nullptr) != UsesWindows(m_pane))
        return false;
    ObjectPlacement::SetRect(rect);
    Position(rect);
    return true;
}

void FormControlWindow::Position(const CSSRect& rect) {
    const FormControlLayout layout = LayOutFormControl(rect, CellArea());
    // An unchanged layout moves no window, which spares an open list from being closed;
    // m_layoutKnown lets the first call through.
    if (m_layoutKnown && layout.container == m_container && layout.offsetX == m_offsetX &&
        layout.offsetY == m_offsetY)
        return;
    m_layoutKnown = true;
    m_container = layout.container;
    m_offsetX = layout.offsetX;
    m_offsetY = layout.offsetY;
    if (!m_hWnd)
        return;
    HWND control = GetControlWindow();
    // An open list would stay where the box was: close it and hide the box while it moves.
    const bool dropDown = control && m_hosted->GetType() == kObjDropDown;
    if (dropDown) {
        ::SendMessageA(control, CB_SHOWDROPDOWN, FALSE, 0);
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
    ::MoveWindow(m_hWnd, m_container.left, m_container.top, m_container.right - m_container.left,
                 m_container.bottom - m_container.top, FALSE);
    // The control keeps the object's full size and may start at a negative offset; the container
    // does the clipping. Left 10 and right 109 make it 100 pixels wide.
    if (control)
        ::MoveWindow(control, m_offsetX, m_offsetY, rect.right - rect.left + 1, rect.bottom - rect.top + 1,
                     FALSE);
    if (dropDown)
        ::ShowWindow(m_hWnd, SW_SHOWNA);
}

BOOL FormControlWindow::GetVisibleRect(CSSRect& rect) const {
    const CSSRect& placed = GetRect();
    HWND control = GetControlWindow();
    if (!control) {
        rect = placed;
        return TRUE;
    }
    RECT client{};
    ::GetClientRect(control, &client);
    // Places the control's real client size at the object's corner, then clips it to the
    // container. A control may be smaller than its object, so the object's rectangle alone would
    // claim too much. When nothing remains visible the result is FALSE.
    rect = CSSRect(std::max<int32_t>(placed.left + client.left, m_container.left),
                   std::max<int32_t>(placed.top + client.top, m_container.top),
                   std::min<int32_t>(placed.left + client.right, m_container.right),
                   std::min<int32_t>(placed.top + client.bottom, m_container.bottom));
    return rect.left < rect.right && rect.top < rect.bottom;
}

void FormControlWindow::ReturnFocus() {
    HWND focus = ::GetFocus();
    CSSView* view = GetView();
    if (!view || !focus || !view->GetSafeHwnd())
        return;
    // Takes the focus back only from the container or the control; focus held by another window is
    // left alone.
    if ((m_hWnd && focus == m_hWnd) || (GetControlWindow() && focus == GetControlWindow()))
        ::SetFocus(view->GetSafeHwnd());
}

LRESULT FormControlWindow::ForwardMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    CSSView* view = GetView();
    if (!view || !view->GetSafeHwnd())
        return 0;
    // The control's origin is the object's corner even when partly clipped, so adding that corner
    // gives view coordinates: (5, 6) in an object at (10, 20) becomes (15, 26). The signed macros
    // keep positions left of or above the control negative.
    const CSSRect& rect = GetRect();
    const int32_t x = GET_X_LPARAM(lParam) + rect.left;
    const int32_t y = GET_Y_LPARAM(lParam) + rect.top;
    return ::SendMessageA(view->GetSafeHwnd(), message, wParam, MAKELPARAM(x, y));
}

LRESULT FormControlWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The container itself never takes a mouse hit; the system goes on to the window beneath it.
    if (message == WM_NCHITTEST)
        return HTTRANSPARENT;
    if (IsMouseMessage(message))
        return ForwardMouse(message, wParam, lParam);
    if (message == WM_COMMAND && m_control && HWND(lParam) == GetControlWindow() &&
        m_hosted->OnChildNotify(*this, HIWORD(wParam)))
        return 0;
    return DefWindowProc(message, wParam, lParam);
}

// Filters a control's messages before its own handling: true means the message is finished with
// `result` as the answer, false lets the control carry on. `placement` may already be deleted, so
// nothing may be read from it before IsLive.
bool FormControlWindow::HookControlMessage(FormControlWindow* placement, UINT message, WPARAM wParam,
                                           LPARAM lParam, LRESULT& result) {
    result = 0;
    // A control whose placement is going (it is being closed) gets its class's own
    // handling, so that the system frees what it keeps for the window.
    if (!IsLive(placement) || !placement->m_hWnd)
        return false;
    CSSView* view = placement->GetView();
    HostedObject* object = placement->m_hosted;
    switch (message) {
    case WM_SETFOCUS:
        if (view) {
            // The count and the view's state are settled before the notice, since the placement
            // may be gone when the notice returns.
            placement->RaiseModalCount();
            view->Activate(TRUE);
            view->NotifyObjGotFocus(object);
        }
        break;
    case WM_KILLFOCUS:
        if (view) {
            view->Activate(FALSE);
            // Lowered before the notice for the same reason: afterwards `placement` may no longer
            // be valid.
            placement->LowerModalCount();
            view->NotifyObjLostFocus(object);
        }
        break;
    case WM_MOUSEACTIVATE:
        result = MA_NOACTIVATE;
        return true;
    case WM_CHAR:
        // These keys leave the control: the focus goes back to the view and the character is
        // swallowed.
        if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_TAB) {
            placement->ReturnFocus();
            return true;
        }
        break;
    default:
        // While the view is in another mode, or the object does not act on clicks, the mouse
        // belongs to the view, so the object can be selected or dragged instead of operated.
        if (IsMouseMessage(message) && view && (view->GetMode() != 0 || !object->ActivatesOnClick(*view))) {
            result = placement->WindowProc(message, wParam, lParam);
            return true;
        }
        break;
    }
    // The notices above may have reached the host, which may have removed the object
    // or repainted the pane; the control then handles nothing more.
    return !IsLive(placement) || !placement->m_hWnd || !::IsWindow(placement->m_hWnd);
}

ObjectPlacement* NewFormControlWindow(HostedObject& object, SheetPane& pane, const CSSRect& rect) {
    return new FormControlWindow(pane, object, rect);
}
