//===- foundation/css_window.cpp - Window objects and their procedure -----===//

#include "foundation/css_window.h"

#include "foundation/css_dialog.h"
#include "foundation/data_exchange.h"
#include "foundation/exceptions.h"
#include "foundation/resource_strings.h"
#include "foundation/system_controls.h"
#include "foundation/window_map.h"

#include <cassert>

namespace {

// The creation chain and the innermost call scope are process-wide; everything here
// runs on the user-interface thread.
CreationChainScope* g_creationTop = nullptr;
WindowCallScope* g_innermostCall = nullptr;

} // namespace

/// Keeps a message record on the object's chain for exactly the time of a handler,
/// whether it returns or throws.
class MessageRecordScope {
public:
    MessageRecordScope(CSSWindow& window, MessageRecord& record) noexcept : m_window(window) {
        record.previous = window.m_currentMessage;
        window.m_currentMessage = &record;
        m_record = &record;
    }
    MessageRecordScope(const MessageRecordScope&) = delete;
    MessageRecordScope& operator=(const MessageRecordScope&) = delete;
    ~MessageRecordScope() {
        // The window's destructor set this flag, so m_window no longer refers to a live object and
        // even unlinking the record would touch it.
        if ((m_record->flags & MessageFlagObjectGone) != 0) {
            return;
        }
        assert(m_window.m_currentMessage == m_record && "message records nest");
        m_window.m_currentMessage = m_record->previous;
    }

private:
    CSSWindow& m_window;
    MessageRecord* m_record;
};

namespace {

/// What a message whose handler threw answers: creation is refused, anything else 0.
LRESULT FailedMessageResult(UINT message) {
    return message == WM_CREATE ? -1 : 0;
}

HWND ParentOrOwner(HWND window) {
    // A child window leads to its parent and a top-level window to its owner, so the chain crosses
    // from a control to its dialog and on to the window behind it.
    if ((GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0) {
        return GetParent(window);
    }
    return GetWindow(window, GW_OWNER);
}

/// Binds a new window to the top of the creation chain. Dialog objects are bound only
/// by the dialog procedure: a control of a dialog template is created, and receives
/// messages, before the dialog procedure sees its first one, and must not take the
/// dialog's node.
CSSWindow* BindFromCreationChain(HWND hwnd, bool dialogProcedure) {
    CSSWindow* top = CreationChainScope::Top();
    if (top == nullptr || top->GetSafeHwnd() != nullptr) {
        return nullptr;
    }
    const bool topIsDialog = (top->GetFlags() & WindowFlagDialog) != 0;
    if (topIsDialog != dialogProcedure) {
        return nullptr;
    }
    // Popping goes with binding: IsOnTop turning false is how the creating call learns that a
    // window took the object, and windows created by its handlers no longer find the node.
    CreationChainScope::PopTop();
    top->Attach(hwnd);
    return top;
}

} // namespace

//===-- Creation chain and call scopes --------------------------------------===//

CreationChainScope::CreationChainScope(CSSWindow* object) noexcept
    : m_object(object), m_previous(g_creationTop) {
    g_creationTop = this;
}

CreationChainScope::~CreationChainScope() {
    // When binding has already popped this node, there is nothing to undo.
    if (g_creationTop == this) {
        g_creationTop = m_previous;
    }
}

bool CreationChainScope::IsOnTop() const noexcept {
    return g_creationTop == this;
}

CSSWindow* CreationChainScope::Top() noexcept {
    return g_creationTop == nullptr ? nullptr : g_creationTop->m_object;
}

CSSWindow* CreationChainScope::PopTop() noexcept {
    CreationChainScope* top = g_creationTop;
    if (top == nullptr) {
        return nullptr;
    }
    g_creationTop = top->m_previous;
    return top->m_object;
}

WindowCallScope::WindowCallScope(CSSWindow* modalDialog) noexcept
    : m_modalDialog(modalDialog), m_outer(g_innermostCall) {
    g_innermostCall = this;
}

WindowCallScope::~WindowCallScope() {
    assert(g_innermostCall == this && "call scopes nest");
    g_innermostCall = m_outer;
}

void WindowCallScope::RethrowPending() {
    if (m_pending) {
        std::exception_ptr pending = std::move(m_pending);
        m_pending = nullptr;
        std::rethrow_exception(pending);
    }
}

// Works inside a catch block. The first exception is kept and later ones are not stored, so the
// caller sees the original cause. A nested modal dialog has its own scope: its DoModal rethrows
// into the outer handler, whose dispatch stores the exception again one scope further out.
void WindowCallScope::KeepCurrentException() noexcept {
    WindowCallScope* scope = g_innermostCall;
    if (scope == nullptr || scope->m_pending) {
        return;
    }
    scope->m_pending = std::current_exception();
    if (scope->m_modalDialog != nullptr && scope->m_modalDialog->GetSafeHwnd() != nullptr) {
        ::EndDialog(scope->m_modalDialog->GetSafeHwnd(), -1);
    }
}

//===-- Dispatch -------------------------------------------------------------===//

LRESULT DispatchWindowMessage(CSSWindow& window, UINT message, WPARAM wParam, LPARAM lParam,
                              uint16_t recordFlags, bool barrier) {
    MessageRecord record;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    record.flags = recordFlags;
    LRESULT result = 0;
    bool outermost = false;
    {
        MessageRecordScope scope(window, record);
        // No previous record means that no other handler of this window is running further down
        // the stack.
        outermost = record.previous == nullptr;
        try {
            // The cast holds because both callers that pass this flag, CommonDialogProc and
            // SendDirect, first check WindowFlagDialog.
            if ((recordFlags & MessageFlagFromDialog) != 0) {
                result = static_cast<CSSDialog&>(window).HandleDialogMessage(message, wParam, lParam);
            } else {
                result = window.WindowProc(message, wParam, lParam);
            }
            // Default processing overrides the handler's return value. For an unhandled dialog
            // message DlgProc returns TRUE, but DefWindowProc has recorded 0, so the dialog
            // manager gets FALSE and does its own work.
            if ((record.flags & MessageFlagDefaulted) != 0) {
                result = record.result;
            }
        } catch (...) {
            // Calls from the system set barrier, because a C++ exception must not travel through
            // the system's own frames; SendDirect is called straight from C++ and lets it pass.
            if (!barrier) {
                throw;
            }
            WindowCallScope::KeepCurrentException();
            result = (recordFlags & MessageFlagFromDialog) != 0 ? FALSE : FailedMessageResult(message);
        }
        // The destruction is only noted here: WM_NCDESTROY may arrive while an outer handler of
        // the same window still runs, and the outermost dispatch then acts on it.
        if (message == WM_NCDESTROY && (record.flags & MessageFlagObjectGone) == 0) {
            window.m_destroyPending = true;
        }
    }
    if ((record.flags & MessageFlagObjectGone) != 0) {
        return result;
    }
    // The object may go away in PostNcDestroy: it runs only when no handler of this
    // window is still on the stack, and not for a window still being created, whose
    // object its creator owns.
    if (outermost && window.m_destroyPending && !window.m_inCreationCall) {
        window.m_destroyPending = false;
        window.PostNcDestroy();
    }
    return result;
}

LRESULT CALLBACK CommonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A bound window is found at once; an unbound one may take the object at the top of the chain,
    // so that the object can already handle the window's creation messages.
    CSSWindow* window = CSSWindow::FromHandlePermanent(hwnd);
    if (window == nullptr) {
        window = BindFromCreationChain(hwnd, false);
    }
    if (window != nullptr) {
        return DispatchWindowMessage(*window, message, wParam, lParam, 0, true);
    }
    // A superclassed control without an object still behaves as its system class.
    if (WNDPROC systemProc = SuperclassSystemProc(hwnd)) {
        return CallWindowProcA(systemProc, hwnd, message, wParam, lParam);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

//===-- CSSWindow ------------------------------------------------------------===//

CSSWindow::CreationCallScope::CreationCallScope(CSSWindow& window) noexcept
    : m_window(window), m_outerCall(window.m_inCreationCall) {
    m_window.m_inCreationCall = true;
}

CSSWindow::CreationCallScope::~CreationCallScope() {
    // Only the outermost creation call cleans up; an inner one leaves a pending destruction to it.
    m_window.m_inCreationCall = m_outerCall;
    if (m_outerCall) {
        return;
    }
    // A window that went during its creation (the system may not even have told it)
    // leaves no binding behind; the object itself is not touched further.
    const bool gone = m_window.m_hWnd != nullptr && !IsWindow(m_window.m_hWnd);
    if (m_window.m_destroyPending || gone) {
        m_window.m_destroyPending = false;
        // The qualified call bypasses overrides, one of which might delete the object its creator
        // still holds.
        m_window.CSSWindow::PostNcDestroy();
    }
}

// Has to run inside the CreationCallScope: the WM_NCDESTROY that DestroyWindow causes then only
// marks the object, and no overriding PostNcDestroy runs. The window is torn down only when an
// exception waits, so that the caller who receives it is not left with a half-made window.
void CSSWindow::UndoThrownCreation(const WindowCallScope& call, HWND hwnd) {
    if (!call.HasPending()) {
        return;
    }
    if (hwnd != nullptr && IsWindow(hwnd)) {
        ::DestroyWindow(hwnd);
    }
    if (m_hWnd == hwnd) {
        Detach();
    }
}

CSSWindow::~CSSWindow() {
    // Handlers of this object still on the stack are told first, since each returns into a
    // DispatchWindowMessage call that must not touch the object again.
    for (MessageRecord* record = m_currentMessage; record != nullptr; record = record->previous) {
        record->flags |= MessageFlagObjectGone;
    }
    // Only the object the map names as permanent owner destroys the window; another object holding
    // the same handle leaves it alone.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) {
        if (IsWindow(m_hWnd)) {
            ::DestroyWindow(m_hWnd);
        }
        Detach();
    }
}

CSSWindow* CSSWindow::FromHandle(HWND hwnd) {
    return IsWindowMapAlive() ? GetWindowMap().FromHandle(hwnd) : nullptr;
}

CSSWindow* CSSWindow::FromHandlePermanent(HWND hwnd) {
    return IsWindowMapAlive() ? GetWindowMap().FromHandlePermanent(hwnd) : nullptr;
}

BOOL CSSWindow::Attach(HWND hwnd) {
    if (hwnd == nullptr) {
        return FALSE;
    }
    assert(m_hWnd == nullptr && "an object is bound to one window at a time");
    if (IsWindowMapAlive()) {
        GetWindowMap().Insert(CSSWindowMap::HandleKey(hwnd), this);
    }
    m_hWnd = hwnd;
    return TRUE;
}

HWND CSSWindow::Detach() {
    HWND old = m_hWnd;
    if (old != nullptr && IsWindowMapAlive()) {
        CSSWindowMap& map = GetWindowMap();
        // An entry that now belongs to another object for the same handle is left in place.
        if (map.FromHandlePermanent(old) == this) {
            map.Remove(CSSWindowMap::HandleKey(old));
        }
    }
    m_hWnd = nullptr;
    return old;
}

// Collects the arguments in a CREATESTRUCTA so that PreCreateWindow can change them before they
// are used; a refusal there returns FALSE with no window made. The scopes then close from the
// inside out, first the chain node and then the creation call, before a kept exception is
// rethrown.
BOOL CSSWindow::CreateEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                         int width, int height, HWND parent, HMENU menuOrId, void* createParam) {
    CREATESTRUCTA create{};
    create.lpCreateParams = createParam;
    create.hInstance = GetOwnModule();
    create.hMenu = menuOrId;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = static_cast<LONG>(style);
    create.lpszName = title;
    create.lpszClass = className != nullptr ? className : kWindowClassName;
    create.dwExStyle = exStyle;
    if (!PreCreateWindow(create)) {
        return FALSE;
    }
    HWND hwnd = nullptr;
    WindowCallScope call;
    {
        CreationCallScope creating(*this);
        {
            CreationChainScope node(this);
            hwnd = CreateWindowExA(create.dwExStyle, create.lpszClass, create.lpszName,
                                   static_cast<DWORD>(create.style), create.x, create.y, create.cx, create.cy,
                                   create.hwndParent, create.hMenu, create.hInstance, create.lpCreateParams);
            if (hwnd != nullptr && node.IsOnTop() && m_hWnd == nullptr) {
                // A class whose procedure is not ours: bind it all the same, so the
                // object owns (and destroys) its window.
                Attach(hwnd);
            }
        }
        UndoThrownCreation(call, hwnd);
    }
    call.RethrowPending();
    // A handle alone is not enough: a handler may have destroyed the window during creation, which
    // clears m_hWnd.
    return hwnd != nullptr && m_hWnd == hwnd;
}

// Turns edges into position and size: left 10 and right 110 give x 10 and width 100. For a child
// window the menu argument carries the control id.
BOOL CSSWindow::Create(const char* className, const char* title, DWORD style, const CSSRect& rect,
                       CSSWindow* parent, UINT id) {
    return CreateEx(0, className, title, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr);
}

LRESULT CSSWindow::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The dialog manager does the default processing itself when the dialog procedure answers
    // FALSE, so nothing is called here; the record only carries that request back to
    // DispatchWindowMessage.
    if (m_currentMessage != nullptr && (m_currentMessage->flags & MessageFlagFromDialog) != 0) {
        m_currentMessage->flags |= MessageFlagDefaulted;
        m_currentMessage->result = 0;
        return 0;
    }
    if (m_prevWndProc != nullptr) {
        return CallWindowProcA(m_prevWndProc, m_hWnd, message, wParam, lParam);
    }
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

BOOL CSSWindow::DestroyWindow() {
    if (m_hWnd == nullptr) {
        return FALSE;
    }
    return ::DestroyWindow(m_hWnd);
}

void CSSWindow::DoDataExchange(CSSDataExchange* /*exchange*/) {}

BOOL CSSWindow::OnCommand(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    // Zero from default processing counts as handled. Otherwise WindowProc sees FALSE and returns
    // the recorded result instead of running the default again.
    return Default() == 0;
}

void CSSWindow::PostNcDestroy() {
    Detach();
    m_prevWndProc = nullptr;
}

BOOL CSSWindow::PreCreateWindow(CREATESTRUCTA& /*create*/) {
    return TRUE;
}

void CSSWindow::PreSubclassWindow() {}

BOOL CSSWindow::PreTranslateMessage(MSG* /*message*/) {
    return FALSE;
}

void CSSWindow::DrawItem(DRAWITEMSTRUCT* /*item*/) {}

LRESULT CSSWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DRAWITEM: {
        HWND item = GetDlgItem(m_hWnd, static_cast<int>(wParam));
        CSSWindow* child = item != nullptr ? FromHandlePermanent(item) : nullptr;
        // An owner-draw control is painted by its own object. One without WindowFlagHasDrawItem is
        // still answered TRUE, so DrawItem is not called and default processing is skipped.
        if (child != nullptr && (child->m_flags & WindowFlagOwnerDraw) != 0) {
            if ((child->m_flags & WindowFlagHasDrawItem) != 0) {
                child->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            }
            return TRUE;
        }
        return Default();
    }
    case WM_COMMAND:
        if (OnCommand(wParam, lParam)) {
            return 0;
        }
        // OnCommand may have run default processing already; once is enough.
        if (m_currentMessage != nullptr && (m_currentMessage->flags & MessageFlagDefaulted) != 0) {
            return m_currentMessage->result;
        }
        return Default();
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

BOOL CSSWindow::SubclassWindow(HWND hwnd) {
    if (hwnd == nullptr || FromHandlePermanent(hwnd) != nullptr) {
        return FALSE;
    }
    auto oldProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
    if (oldProc == nullptr) {
        return FALSE;
    }
    // Binding comes first, so that PreSubclassWindow can use m_hWnd and the first message after
    // the switch of procedures finds the object.
    Attach(hwnd);
    PreSubclassWindow();
    // Storing CommonWindowProc as the previous procedure would make default processing call itself
    // without end.
    if (oldProc == CommonWindowProc) {
        // A window of one of our own classes: unhandled messages go to its system class.
        m_prevWndProc = SuperclassSystemProc(hwnd);
    } else {
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CommonWindowProc));
        m_prevWndProc = oldProc;
    }
    return TRUE;
}

BOOL CSSWindow::SubclassDlgItem(UINT id, CSSWindow* parent) {
    if (parent == nullptr || parent->m_hWnd == nullptr) {
        return FALSE;
    }
    return SubclassWindow(GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

LRESULT CSSWindow::Default() {
    // The record is held locally because default processing may delete the object, while the
    // record stays in the dispatching frame.
    MessageRecord* record = m_currentMessage;
    assert(record != nullptr && "Default runs inside a handler");
    if (record == nullptr) {
        return 0;
    }
    // The parameters come from the record, so changes a handler made to its own copies have no
    // effect.
    const LRESULT result = DefWindowProc(record->message, record->wParam, record->lParam);
    record->flags |= MessageFlagDefaulted;
    record->result = result;
    return result;
}

namespace {

/// Keeps the data-exchange flag set for exactly the time of one exchange.
class DataExchangeFlagScope {
public:
    explicit DataExchangeFlagScope(CSSWindow& window) : m_window(window) {
        // While this is set, HandleDialogMessage drops WM_COMMAND, so filling a control does not
        // trigger the dialog's own handlers.
        m_window.SetFlags(WindowFlagDataExchange, 0);
    }
    DataExchangeFlagScope(const DataExchangeFlagScope&) = delete;
    DataExchangeFlagScope& operator=(const DataExchangeFlagScope&) = delete;
    ~DataExchangeFlagScope() { m_window.SetFlags(0, WindowFlagDataExchange); }

private:
    CSSWindow& m_window;
};

} // namespace

// The flag scope covers the catch block too, so notifications raised by moving the focus or the
// selection are ignored as well. Exceptions other than CSSUserException pass to the caller, with
// the flag cleared on the way.
BOOL CSSWindow::UpdateData(BOOL save) {
    DataExchangeFlagScope running(*this);
    CSSDataExchange exchange(this, save);
    try {
        DoDataExchange(&exchange);
    } catch (const CSSUserException&) {
        // The field's message was shown already; put the user back on the field.
        if (HWND field = exchange.GetLastControl()) {
            SetFocus(field);
            if (exchange.IsLastControlEdit()) {
                SendMessageA(field, EM_SETSEL, 0, -1);
            }
        }
        return FALSE;
    }
    return TRUE;
}

void CSSWindow::InvalidateClient(BOOL erase) {
    InvalidateRect(m_hWnd, nullptr, erase);
}

LRESULT CSSWindow::SendDirect(UINT message, WPARAM wParam, LPARAM lParam) {
    // A dialog gets the same steps as from its dialog procedure; with no barrier, an exception
    // goes directly to the caller.
    const uint16_t recordFlags = (m_flags & WindowFlagDialog) != 0 ? MessageFlagFromDialog : 0;
    return DispatchWindowMessage(*this, message, wParam, lParam, recordFlags, false);
}

//===-- Dialog procedure -------------------------------------------------------===//

INT_PTR CALLBACK CommonDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CSSWindow* window = CSSWindow::FromHandlePermanent(hwnd);
    if (window == nullptr) {
        // Controls of the template get their messages through other procedures, and this call is
        // where a dialog object on the chain takes its window.
        window = BindFromCreationChain(hwnd, true);
    }
    if (window == nullptr || (window->GetFlags() & WindowFlagDialog) == 0) {
        return message == WM_INITDIALOG ? TRUE : FALSE;
    }
    return static_cast<INT_PTR>(
        DispatchWindowMessage(*window, message, wParam, lParam, MessageFlagFromDialog, true));
}

//===-- Window chains ----------------------------------------------------------===//

HWND DisableWindowChain(HWND window) {
    for (HWND current = window; current != nullptr; current = ParentOrOwner(current)) {
        // EnableWindow answers whether the window was disabled before.
        if (EnableWindow(current, FALSE)) {
            // The result marks where to stop later. If control C has an already disabled parent F,
            // C is disabled and F returned; EnableWindowChain(C, F) then enables C alone and
            // leaves F as it was found.
            return current;
        }
    }
    return nullptr;
}

void EnableWindowChain(HWND window, HWND stop) {
    // A null stop runs to the end of the chain, matching a DisableWindowChain call that met no
    // disabled window.
    for (HWND current = window; current != nullptr && current != stop; current = ParentOrOwner(current)) {
        EnableWindow(current, TRUE);
    }
}
