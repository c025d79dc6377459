//===- foundation/system_controls.cpp - The library's window classes -------===//

#include "foundation/system_controls.h"

#include <iterator>

namespace {

// Registers the window classes and creates controls from them, with g_superclasses as the shared
// table. Registration fills in each row's system procedure and atom. The Create methods copy that
// procedure into the control object and then create a window of the row's class, so
// RegisterWindowClasses must have succeeded before a control is made. SuperclassSystemProc goes
// the other way, from an existing window's class atom back to the procedure. The remaining methods
// drive a live control by sending it messages.
struct Superclass {
    const char* name;
    const char* systemClass;
    WNDPROC systemProc;
    ATOM atom;
};

// In registration order.
Superclass g_superclasses[] = {
    {kButtonClassName, "BUTTON", nullptr, 0},
    {kEditClassName, "EDIT", nullptr, 0},
    {kComboBoxClassName, "COMBOBOX", nullptr, 0},
    {kScrollBarClassName, "SCROLLBAR", nullptr, 0},
};

// These values index g_superclasses, so both must keep the same order.
enum SuperclassIndex { ButtonClass, EditClass, ComboBoxClass, ScrollBarClass };

BOOL RegisterSuperclass(Superclass& superclass, HMODULE ownModule) {
    WNDCLASSEXA systemClass{};
    systemClass.cbSize = sizeof(systemClass);
    if (!GetClassInfoExA(nullptr, superclass.systemClass, &systemClass)) {
        return FALSE;
    }
    // Starts from a full copy because the system procedure relies on the class's extra bytes and
    // styles; only what must differ is replaced.
    WNDCLASSEXA own = systemClass;
    own.lpfnWndProc = CommonWindowProc;
    own.hInstance = ownModule;
    own.lpszClassName = superclass.name;
    // Dialog templates of the language library name these classes; the dialog manager
    // creates their controls for that library's module, so the classes must be global.
    own.style |= CS_GLOBALCLASS;
    own.hIconSm = nullptr;
    const ATOM atom = RegisterClassExA(&own);
    if (atom == 0) {
        return FALSE;
    }
    // Taken from the untouched systemClass, since own already names CommonWindowProc. The row is
    // filled only after registration succeeded.
    superclass.systemProc = systemClass.lpfnWndProc;
    superclass.atom = atom;
    return TRUE;
}

BOOL CreateControl(CSSWindow& control, SuperclassIndex index, const char* title, DWORD style,
                   const CSSRect& rect, CSSWindow* parent, UINT id) {
    return control.Create(g_superclasses[index].name, title, style, rect, parent, id);
}

} // namespace

BOOL RegisterWindowClasses(HMODULE ownModule) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = CommonWindowProc;
    windowClass.hInstance = ownModule;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClassName;
    if (RegisterClassA(&windowClass) == 0) {
        return FALSE;
    }
    // Stops at the first failure; classes registered before it stay registered until
    // UnregisterWindowClasses runs.
    for (Superclass& superclass : g_superclasses) {
        if (!RegisterSuperclass(superclass, ownModule)) {
            return FALSE;
        }
    }
    return TRUE;
}

void UnregisterWindowClasses(HMODULE ownModule) {
    for (auto it = std::rbegin(g_superclasses); it != std::rend(g_superclasses); ++it) {
        UnregisterClassA(it->name, ownModule);
        // Cleared whatever UnregisterClassA returned, so SuperclassSystemProc stops matching this
        // row.
        it->atom = 0;
    }
    UnregisterClassA(kWindowClassName, ownModule);
}

WNDPROC SuperclassSystemProc(HWND hwnd) {
    const auto atom = static_cast<ATOM>(GetClassLongPtrA(hwnd, GCW_ATOM));
    // Zero means the query failed. It must not reach the loop, where rows that are not registered
    // also hold atom 0.
    if (atom == 0) {
        return nullptr;
    }
    for (const Superclass& superclass : g_superclasses) {
        if (superclass.atom == atom) {
            return superclass.systemProc;
        }
    }
    return nullptr;
}

BOOL CSSButton::Create(const char* title, DWORD style, const CSSRect& rect, CSSWindow* parent, UINT id) {
    // Set before the window is created, because creation itself already sends messages such as
    // WM_NCCREATE.
    m_prevWndProc = g_superclasses[ButtonClass].systemProc;
    return CreateControl(*this, ButtonClass, title, style, rect, parent, id);
}

void CSSButton::DropThirdState() {
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    // The button type is a number in the low bits, not a set of flags, so it is masked and
    // compared whole.
    if ((style & BS_TYPEMASK) != BS_AUTO3STATE) {
        return;
    }
    // A two-state box cannot show this state, so the control stays as it is; a later call can
    // convert it once the state has changed.
    if (SendMessageA(m_hWnd, BM_GETCHECK, 0, 0) == BST_INDETERMINATE) {
        return;
    }
    SendMessageA(m_hWnd, BM_SETSTYLE, (style & ~BS_TYPEMASK) | BS_AUTOCHECKBOX, FALSE);
}

BOOL CSSEditCtl::Create(DWORD style, const CSSRect& rect, CSSWindow* parent, UINT id) {
    m_prevWndProc = g_superclasses[EditClass].systemProc;
    return CreateControl(*this, EditClass, "", style, rect, parent, id);
}

void CSSEditCtl::SetSel(DWORD startEnd, BOOL noScroll) {
    // The packed halves are signed: an end of -1 reaches the end of the text.
    const auto start = static_cast<int16_t>(LOWORD(startEnd));
    // 0xFFFF0000 gives start 0 and end -1, which selects the whole text. Without the signed cast
    // the end would be 65535.
    const auto end = static_cast<int16_t>(HIWORD(startEnd));
    SendMessageA(m_hWnd, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    // EM_SETSEL does not scroll by itself.
    if (!noScroll) {
        SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
    }
}

BOOL CSSComboBox::Create(DWORD style, const CSSRect& rect, CSSWindow* parent, UINT id) {
    m_prevWndProc = g_superclasses[ComboBoxClass].systemProc;
    return CreateControl(*this, ComboBoxClass, "", style, rect, parent, id);
}

BOOL CSSScrollBar::Create(DWORD style, const CSSRect& rect, CSSWindow* parent, UINT id) {
    // Read at call time, so it is null if the classes are not registered yet.
    m_prevWndProc = g_superclasses[ScrollBarClass].systemProc;
    return CreateControl(*this, ScrollBarClass, "", style, rect, parent, id);
}
