//===- ctlframe/control_window.cpp - Windows around a control's own -------===//

#include "ctlframe/control_window.h"

#include "ctlframe/object_table.h"

#include <olectl.h>

namespace {

// Creates the two windows that can stand above a control window and takes their classes away
// again. EnsureClass registers a class when its window is wanted. The parking handle is kept per
// thread and reset by ParkingProc when that window dies, so the parking functions speak of the
// calling thread's window alone. Messages to a reflect window go through ReflectedMessage, then
// NotificationTarget, then to the control by SendMessageW. UnregisterControlWindowClasses belongs
// at the end, since a class with living windows can't be unregistered.
const wchar_t kParkingClass[] = L"ZtCtlFrameParking";
const wchar_t kReflectClass[] = L"ZtCtlFrameReflect";

/// Registers a class of the own module once; FALSE when it is neither registered now
/// nor was before.
bool EnsureClass(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSW existing{};
    if (GetClassInfoW(ServerModule(), name, &existing)) {
        return true;
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ServerModule();
    windowClass.lpszClassName = name;
    // Another thread may register the same name between the lookup above and this call, and that
    // counts as success.
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

thread_local HWND t_parkingWindow = nullptr;

LRESULT CALLBACK ParkingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCDESTROY is the last message a window gets, so the handle is dropped however the window
    // came to be destroyed.
    if (message == WM_NCDESTROY && window == t_parkingWindow) {
        t_parkingWindow = nullptr;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

/// The window a reflected notification is for: the sender named by the message when
/// it names one, else the reflect window's one child.
HWND NotificationTarget(HWND reflect, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND target = nullptr;
    switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        target = reinterpret_cast<HWND>(lParam);
        break;
    case WM_NOTIFY:
        target = lParam != 0 ? reinterpret_cast<NMHDR*>(lParam)->hwndFrom : nullptr;
        break;
    case WM_DRAWITEM:
        target = lParam != 0 ? reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem : nullptr;
        break;
    case WM_DELETEITEM:
        target = lParam != 0 ? reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->hwndItem : nullptr;
        break;
    case WM_COMPAREITEM:
        target = lParam != 0 ? reinterpret_cast<COMPAREITEMSTRUCT*>(lParam)->hwndItem : nullptr;
        break;
    default:
        break;
    }
    (void)wParam;
    // WM_PARENTNOTIFY and WM_MEASUREITEM arrive here with no target, as the switch takes no handle
    // from them. A sender that isn't directly below the reflect window is replaced too, for
    // instance a window nested inside the control.
    if (target == nullptr || GetParent(target) != reflect) {
        target = GetWindow(reflect, GW_CHILD);
    }
    return target;
}

LRESULT CALLBACK ReflectProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const UINT reflected = ReflectedMessage(message);
    if (reflected != 0) {
        HWND target = NotificationTarget(window, message, wParam, lParam);
        if (target != nullptr) {
            // The control's answer goes back to the sender, which matters for the brush of a
            // WM_CTLCOLOR message or the result of WM_NOTIFY.
            return SendMessageW(target, reflected, wParam, lParam);
        }
    }
    if (message == WM_SIZE) {
        // The control window fills its reflect window whatever size the container
        // gives it.
        HWND child = GetWindow(window, GW_CHILD);
        if (child != nullptr) {
            // The new client size is packed in lParam: 0x00C80140 gives width 320 and height 200.
            SetWindowPos(child, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

HWND GetParkingWindow() {
    if (t_parkingWindow != nullptr && IsWindow(t_parkingWindow)) {
        return t_parkingWindow;
    }
    if (!EnsureClass(kParkingClass, ParkingProc)) {
        return nullptr;
    }
    // Without WS_VISIBLE the window and the children in it stay off the screen. A failure stores
    // null, so the next call tries again.
    t_parkingWindow = CreateWindowExW(0, kParkingClass, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0, nullptr,
                                      nullptr, ServerModule(), nullptr);
    return t_parkingWindow;
}

bool IsParkedWindow(HWND window) {
    // GetParent answers null for a plain top-level window, which would equal an absent parking
    // window without the null test.
    return window != nullptr && t_parkingWindow != nullptr && GetParent(window) == t_parkingWindow;
}

void ReleaseParkingWindowIfEmpty() {
    if (t_parkingWindow != nullptr && GetWindow(t_parkingWindow, GW_CHILD) == nullptr) {
        // ParkingProc clears the handle during this call, so a later GetParkingWindow makes a new
        // window.
        DestroyWindow(t_parkingWindow);
    }
}

UINT ReflectedMessage(UINT message) {
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // OCM__BASE is 0x2000, so WM_COMMAND (0x0111) becomes 0x2111. A message added here that
        // names its sender needs a case in NotificationTarget as well.
        return OCM__BASE + message;
    default:
        return 0;
    }
}

HWND CreateReflectWindow(HWND parent, const RECT& rect) {
    if (!EnsureClass(kReflectClass, ReflectProc)) {
        return nullptr;
    }
    return CreateWindowExW(0, kReflectClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                           rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                           nullptr, ServerModule(), nullptr);
}

void UnregisterControlWindowClasses() {
    UnregisterClassW(kParkingClass, ServerModule());
    UnregisterClassW(kReflectClass, ServerModule());
    UnregisterClassA(kDefaultControlWindowClass, ServerModule());
    const ServerDescription* server = InstalledServer();
    if (server == nullptr) {
        return;
    }
    for (int index = 0; index < ObjectTableRowCount(*server); ++index) {
        const ObjectTableRow* row = ObjectTableRowAt(*server, index);
        const ObjectDescription* description = row != nullptr ? row->description : nullptr;
        if (description != nullptr && description->control != nullptr &&
            description->control->windowClass != nullptr) {
            // Rows may share a class name: the second call then merely fails, and the result is
            // not looked at.
            UnregisterClassA(description->control->windowClass, ServerModule());
        }
    }
}
