//===- fileio/drag_drop.cpp - OLE drag sources and drop targets -------------===//

#include "fileio/drag_drop.h"

#include "ctlframe/com_boundary.h"
#include "foundation/drop_window.h"

namespace {

// Runs both ends of an OLE drag. The source side captures the mouse and takes input messages
// itself until the pointer or the clock says that a drag is meant, recording which button drops
// and which cancels for OLE's later questions. The target side turns OLE's screen points into
// client points, gives auto-scrolling the first say, and otherwise passes the step to the window
// and filters its answer by the allowed effects. The data object is held from entry until leave or
// drop, and the scroll code carries the scrolling state from one step to the next.
int ProfileInt(const char* key, int fallback) {
    return static_cast<int>(GetProfileIntA("windows", key, fallback));
}

// The member defaults double as fallbacks for absent keys. Only the two source fields are read
// here; the scroll fields keep their defaults.
DragSettings ReadSourceSettings() {
    DragSettings settings;
    settings.minDistance = ProfileInt("DragMinDist", settings.minDistance);
    settings.delay = ProfileInt("DragDelay", settings.delay);
    return settings;
}

DragSettings ReadTargetSettings() {
    DragSettings settings;
    settings.scrollInset = ProfileInt("DragScrollInset", settings.scrollInset);
    settings.scrollDelay = ProfileInt("DragScrollDelay", settings.scrollDelay);
    settings.scrollInterval = ProfileInt("DragScrollInterval", settings.scrollInterval);
    return settings;
}

bool IsMouseButtonMessage(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return true;
    default:
        return false;
    }
}

/// Takes the next mouse message of the thread, or else its next keyboard message.
bool TakeInputMessage(MSG& message) {
    // The null window covers every window of the thread. Messages are removed and not dispatched,
    // so no window handles the input used up by the wait, and a keyboard message is looked for
    // only when no mouse message is queued.
    return PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MBUTTONDBLCLK, PM_REMOVE) != FALSE ||
           PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) != FALSE;
}

} // namespace

const DragSettings& DragSourceSettings() {
    // The static is filled on the first call, so later changes to the profile have no effect in
    // this process.
    static const DragSettings settings = ReadSourceSettings();
    return settings;
}

const DragSettings& DragTargetSettings() {
    static const DragSettings settings = ReadTargetSettings();
    return settings;
}

//===-- CSSDropSource -------------------------------------------------------===//

CSSDropSource::CSSDropSource(IUnknown* outer) noexcept : ComObject(outer) {
    // Called for its side effect: the profile is read now rather than in the middle of a drag.
    DragSourceSettings();
}

void* CSSDropSource::FindInterface(REFIID interfaceId) {
    return interfaceId == IID_IDropSource ? static_cast<IDropSource*>(this) : nullptr;
}

DWORD CSSDropSource::ButtonsDown() {
    DWORD buttons = 0;
    // GetKeyState sets the high bit for a key that is down, which makes the SHORT negative.
    if (GetKeyState(VK_LBUTTON) < 0) {
        buttons |= MK_LBUTTON;
    }
    if (GetKeyState(VK_RBUTTON) < 0) {
        buttons |= MK_RBUTTON;
    }
    return buttons;
}

DWORD CSSDropSource::TickCount() {
    return GetTickCount();
}

STDMETHODIMP CSSDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
    // Cancelling is tested first, so it wins while the drop button is still held. For a
    // left-button drag (drop mask 1, cancel mask 2), key state 3 cancels, 1 goes on and 0 drops.
    if (escapePressed || (keyState & m_cancelMask) != 0) {
        m_started = false;
        return DRAGDROP_S_CANCEL;
    }
    if ((keyState & m_dropMask) != 0) {
        return S_OK;
    }
    return m_started ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
}

STDMETHODIMP CSSDropSource::GiveFeedback(DWORD /*effect*/) {
    // Before the start, S_OK tells OLE to leave the cursor alone.
    return m_started ? DRAGDROP_S_USEDEFAULTCURSORS : S_OK;
}

bool CSSDropSource::EndsWait(const MSG& message) const {
    return IsMouseButtonMessage(message.message) ||
           (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE);
}

bool CSSDropSource::LeavesStartRect(const MSG& message) const {
    POINT point = message.pt;
    // Keyboard messages carry no point in lParam, so they fall back to the screen position stored
    // in the message.
    if (message.message >= WM_MOUSEFIRST && message.message <= WM_MBUTTONDBLCLK && message.hwnd != nullptr) {
        // A mouse message carries its own point, in its window's client coordinates.
        point = {static_cast<short>(LOWORD(message.lParam)), static_cast<short>(HIWORD(message.lParam))};
        // The captured mouse can be left of or above the window, where client coordinates are
        // negative; hence the signed casts above.
        ClientToScreen(message.hwnd, &point);
    }
    // PtInRect excludes the right and bottom edges: with a rectangle from 98 to 102, x = 101 is
    // inside and x = 102 starts the drag.
    return PtInRect(&m_startRect, point) == FALSE;
}

BOOL CSSDropSource::WaitForDragStart(HWND window) {
    m_started = false;
    m_dropMask = 0;
    m_cancelMask = 0;
    const DWORD buttons = ButtonsDown();
    // The left button takes precedence. With both down, it becomes the drop button and the right
    // one the cancel button.
    if ((buttons & MK_LBUTTON) != 0) {
        m_dropMask = MK_LBUTTON;
        m_cancelMask = MK_RBUTTON;
    } else if ((buttons & MK_RBUTTON) != 0) {
        m_dropMask = MK_RBUTTON;
        m_cancelMask = MK_LBUTTON;
    } else {
        // No button holds the drag: nothing would ever end the wait but the delay,
        // which would start a drag nobody asked for.
        return FALSE;
    }
    if (window == nullptr) {
        return FALSE;
    }
    const DWORD waitStart = TickCount();
    const DWORD delay = static_cast<DWORD>(DragSourceSettings().delay);
    SetCapture(window);
    // Another window taking the capture ends the loop without a drag.
    while (GetCapture() == window && !m_started) {
        MSG message{};
        const bool taken = TakeInputMessage(message);
        // Tested before the position, so a button released outside the rectangle still ends the
        // wait without a drag.
        if (taken && EndsWait(message)) {
            break;
        }
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 milliseconds.
        const DWORD waited = TickCount() - waitStart;
        if ((taken && LeavesStartRect(message)) || waited > delay) {
            m_started = true;
        } else if (!taken) {
            // Sleeps until input arrives or the delay is over. Here waited is at most delay, so
            // the difference can't wrap, and the extra 1 carries the wait past the strict
            // comparison: 200 - 200 + 1 sleeps 1 millisecond.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, delay - waited + 1, QS_MOUSE | QS_KEY);
        }
    }
    // Capture that has gone to another window is left with it.
    if (GetCapture() == window) {
        ReleaseCapture();
    }
    return m_started ? TRUE : FALSE;
}

//===-- CSSDropTarget -------------------------------------------------------===//

CSSDropTarget::CSSDropTarget(IUnknown* outer) noexcept : ComObject(outer) {
    DragTargetSettings();
}

CSSDropTarget::~CSSDropTarget() {
    ReleaseData();
}

void* CSSDropTarget::FindInterface(REFIID interfaceId) {
    return interfaceId == IID_IDropTarget ? static_cast<IDropTarget*>(this) : nullptr;
}

DWORD CSSDropTarget::TickCount() {
    return GetTickCount();
}

// The member is cleared before the call, so code run by the object's release can't find a stale
// pointer here.
void CSSDropTarget::ReleaseData() noexcept {
    if (m_data != nullptr) {
        IDataObject* data = m_data;
        m_data = nullptr;
        data->Release();
    }
}

POINT CSSDropTarget::ClientPoint(POINTL point) const {
    POINT client{point.x, point.y};
    // Without a registered window the point stays in screen coordinates.
    if (m_window != nullptr) {
        ScreenToClient(m_window, &client);
    }
    return client;
}

DWORD CSSDropTarget::FilterDropEffect(DWORD proposed, DWORD allowed) {
    // One shared bit is enough for the whole proposal to pass. This lets DROPEFFECT_SCROLL |
    // DROPEFFECT_COPY through when only copy is allowed.
    if ((proposed & allowed) != 0) {
        return proposed;
    }
    const bool copyOrMove = (proposed & (DROPEFFECT_COPY | DROPEFFECT_MOVE)) != 0;
    // Reached only when nothing is shared: a proposed copy becomes a move if move is allowed, and
    // a proposed move becomes a copy likewise.
    if ((proposed & DROPEFFECT_COPY) != 0 && (allowed & DROPEFFECT_MOVE) != 0) {
        return DROPEFFECT_MOVE;
    }
    if ((proposed & DROPEFFECT_MOVE) != 0 && (allowed & DROPEFFECT_COPY) != 0) {
        return DROPEFFECT_COPY;
    }
    if (copyOrMove && (allowed & DROPEFFECT_LINK) != 0) {
        return DROPEFFECT_LINK;
    }
    return DROPEFFECT_NONE;
}

DWORD CSSDropTarget::EnterOrOver(DWORD keyState, POINTL point, bool entering) {
    const POINT client = ClientPoint(point);
    // An answer without the scroll bit is discarded and replaced by the handler's; with the bit,
    // the handler is not called for this step.
    DWORD result = OnDragScroll(m_window, keyState, client);
    if ((result & DROPEFFECT_SCROLL) == 0) {
        // Borrows the held object: false means that the wrapper's destructor releases nothing.
        DataObjectRef data(m_data, false);
        result = entering ? OnDragEnter(m_window, data, keyState, client)
                          : OnDragOver(m_window, data, keyState, client);
    }
    return result;
}

STDMETHODIMP CSSDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
    if (effect == nullptr) {
        return E_INVALIDARG;
    }
    const HRESULT result = Guarded([&]() -> HRESULT {
        // The new reference is taken before the old one is given up, so entering with the object
        // already held can't destroy it.
        if (data != nullptr) {
            data->AddRef();
        }
        ReleaseData();
        m_data = data;
        *effect = FilterDropEffect(EnterOrOver(keyState, point, true), *effect);
        return S_OK;
    });
    if (result != S_OK) {
        *effect = DROPEFFECT_NONE;
    }
    // Whatever error Guarded reports, OLE gets E_UNEXPECTED.
    return result == S_OK ? S_OK : E_UNEXPECTED;
}

STDMETHODIMP CSSDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
    if (effect == nullptr) {
        return E_INVALIDARG;
    }
    const HRESULT result = Guarded([&]() -> HRESULT {
        *effect = FilterDropEffect(EnterOrOver(keyState, point, false), *effect);
        return S_OK;
    });
    if (result != S_OK) {
        *effect = DROPEFFECT_NONE;
    }
    return result == S_OK ? S_OK : E_UNEXPECTED;
}

STDMETHODIMP CSSDropTarget::DragLeave() {
    const HRESULT result = Guarded([&]() -> HRESULT {
        // Makes the next drag wait the full first delay before it scrolls.
        m_scrollCode = kNoScroll;
        OnDragLeave(m_window);
        return S_OK;
    });
    // Placed outside Guarded so that the reference is given up even when the handler throws.
    ReleaseData();
    return result == S_OK ? S_OK : E_UNEXPECTED;
}

STDMETHODIMP CSSDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
    if (effect == nullptr) {
        return E_INVALIDARG;
    }
    // On entry effect holds what the source allows; it is saved because the same variable later
    // carries the answer.
    const DWORD allowed = *effect;
    const HRESULT result = Guarded([&]() -> HRESULT {
        m_scrollCode = kNoScroll;
        const POINT client = ClientPoint(point);
        DataObjectRef dropped(data, false);
        // The window is asked once more for the effect at the final point, since the keys or
        // position may differ from the last DragOver.
        const DWORD proposed = FilterDropEffect(OnDragOver(m_window, dropped, keyState, client), allowed);
        // Called even when the proposed effect is none, so a window can take over the drop
        // entirely. Its answer goes to the source unfiltered.
        DWORD final = OnDropEx(m_window, dropped, proposed, allowed, client);
        if (final == kDropNotHandled) {
            if (proposed != DROPEFFECT_NONE) {
                final = OnDrop(m_window, dropped, proposed, client) ? proposed : DROPEFFECT_NONE;
            } else {
                // No drop takes place, so the window is told that the drag left and can end its
                // feedback.
                OnDragLeave(m_window);
                final = DROPEFFECT_NONE;
            }
        }
        *effect = final;
        return S_OK;
    });
    ReleaseData();
    if (result != S_OK) {
        *effect = DROPEFFECT_NONE;
    }
    return result == S_OK ? S_OK : E_UNEXPECTED;
}

DWORD CSSDropTarget::OnDragEnter(HWND window, DataObjectRef& data, DWORD keyState, POINT point) {
    CSSDropWindow* drop = CSSDropWindow::FromHandleIfDropCapable(window);
    // A window that can't take drops yields 0, which is DROPEFFECT_NONE. The interface is passed
    // without an added reference, so it is the window's only for the call unless it adds its own.
    return drop != nullptr ? drop->DragEnter(data.GetInterface(false), keyState, point.x, point.y) : 0;
}

void CSSDropTarget::OnDragLeave(HWND window) {
    if (CSSDropWindow* drop = CSSDropWindow::FromHandleIfDropCapable(window)) {
        drop->DragLeave();
    }
}

DWORD CSSDropTarget::OnDragOver(HWND window, DataObjectRef& data, DWORD keyState, POINT point) {
    CSSDropWindow* drop = CSSDropWindow::FromHandleIfDropCapable(window);
    return drop != nullptr ? drop->DragOver(data.GetInterface(false), keyState, point.x, point.y) : 0;
}

DWORD CSSDropTarget::OnDragScroll(HWND window, DWORD keyState, POINT point) {
    CSSDropWindow* drop = CSSDropWindow::FromHandleIfDropCapable(window);
    if (drop == nullptr) {
        return 0;
    }
    const DWORD answer = drop->DragScroll(keyState, point.x, point.y);
    // Only the bare scroll value starts the standard scrolling. Scroll combined with another
    // effect is returned unchanged, and EnterOrOver still treats it as a scroll step.
    return answer == DROPEFFECT_SCROLL ? AutoScroll(window, keyState, point) : answer;
}

BOOL CSSDropTarget::OnDrop(HWND window, DataObjectRef& data, DWORD effect, POINT point) {
    CSSDropWindow* drop = CSSDropWindow::FromHandleIfDropCapable(window);
    return drop != nullptr ? drop->Drop(data.GetInterface(false), effect, point.x, point.y) : FALSE;
}

DWORD CSSDropTarget::OnDropEx(HWND window, DataObjectRef& data, DWORD effect, DWORD allowedEffects,
                              POINT point) {
    CSSDropWindow* drop = CSSDropWindow::FromHandleIfDropCapable(window);
    // For other windows this sends Drop on to its ordinary path rather than reporting a finished
    // drop.
    return drop != nullptr
               ? drop->DropWithEffects(data.GetInterface(false), effect, allowedEffects, point.x, point.y)
               : kDropNotHandled;
}

DWORD CSSDropTarget::AutoScroll(HWND window, DWORD keyState, POINT point) {
    CSSDropWindow* drop = CSSDropWindow::FromHandleIfDropCapable(window);
    if (drop == nullptr) {
        return DROPEFFECT_NONE;
    }
    const DragSettings& settings = DragTargetSettings();
    RECT client{};
    GetClientRect(window, &client);
    RECT inner = client;
    // Negative amounts shrink the rectangle: a 200 by 100 client area with an inset of 11 leaves
    // (11, 11, 189, 89), and the band is what lies between the two.
    InflateRect(&inner, -settings.scrollInset, -settings.scrollInset);

    uint16_t code = kNoScroll;
    if (PtInRect(&client, point) && !PtInRect(&inner, point)) {
        const unsigned horizontal = point.x < inner.left     ? SB_LINEUP
                                    : point.x >= inner.right ? SB_LINEDOWN
                                                             : 0xFF;
        const unsigned vertical = point.y < inner.top       ? SB_LINEUP
                                  : point.y >= inner.bottom ? SB_LINEDOWN
                                                            : 0xFF;
        // The vertical code fills the high byte and the horizontal one the low byte, with 0xFF for
        // an axis at rest. The left edge at mid-height gives 0xFF00 and the bottom right corner
        // 0x0101. In the band at least one axis is set, so the result can't equal kNoScroll.
        code = static_cast<uint16_t>((vertical << 8) | horizontal);
        // A false answer makes the point count as outside the band.
        if (!drop->ScrollBy(code, 0, FALSE)) {
            code = kNoScroll;
        }
    }

    if (code == kNoScroll) {
        if (m_scrollCode != kNoScroll) {
            // Back from the band: the ordinary drag feedback resumes.
            m_scrollCode = kNoScroll;
            DataObjectRef data(m_data, false);
            OnDragEnter(window, data, keyState, point);
        }
        // Without the scroll bit, EnterOrOver goes on to the ordinary handler in the same step.
        return DROPEFFECT_NONE;
    }
    const DWORD now = TickCount();
    // A new direction restarts the clock with the first-step delay, also when the pointer moves
    // from one edge straight to another.
    if (code != m_scrollCode) {
        m_lastScrollTick = now;
        m_scrollDelay = static_cast<DWORD>(settings.scrollDelay);
    }
    // With a delay of 50 and a start at tick 1000, the first step comes at 1051 or later. Steps
    // are taken only inside these calls, so their pace also depends on how often OLE calls
    // DragOver.
    if (now - m_lastScrollTick > m_scrollDelay) {
        drop->ScrollBy(code, 0, TRUE);
        m_lastScrollTick = now;
        m_scrollDelay = static_cast<DWORD>(settings.scrollInterval);
    }
    // Must come before the new code is stored, as the old value shows whether scrolling has just
    // begun; later scroll steps send no further leave.
    if (m_scrollCode == kNoScroll) {
        // The ordinary drag feedback ends while the window scrolls.
        OnDragLeave(window);
    }
    m_scrollCode = code;
    const bool control = (keyState & MK_CONTROL) != 0;
    const bool shift = (keyState & MK_SHIFT) != 0;
    // Control with Shift links, Control alone copies, and anything else moves. The caller filters
    // this by the allowed effects.
    const DWORD operation = control && shift ? DROPEFFECT_LINK : control ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    return DROPEFFECT_SCROLL | operation;
}

BOOL CSSDropTarget::RegisterDropTarget(CSSWindow& window) {
    HWND handle = window.GetSafeHwnd();
    // The external lock keeps the object alive while it is registered. It is taken first, so a
    // failed registration has to undo it below.
    if (handle == nullptr || FAILED(CoLockObjectExternal(ControllingUnknown(), TRUE, FALSE))) {
        return FALSE;
    }
    if (FAILED(RegisterDragDrop(handle, this))) {
        CoLockObjectExternal(ControllingUnknown(), FALSE, TRUE);
        return FALSE;
    }
    m_window = handle;
    return TRUE;
}

void CSSDropTarget::Revoke() {
    if (m_window == nullptr) {
        return;
    }
    HWND window = m_window;
    // Cleared before the system calls, so a nested or repeated call returns at once and the lock
    // is undone only once.
    m_window = nullptr;
    RevokeDragDrop(window);
    // Comes last because it may give up the final reference; no member is touched after it.
    CoLockObjectExternal(ControllingUnknown(), FALSE, TRUE);
}
