//===- foundation/system_controls.h - The library's window classes -*- C++ -*-===//
//
// The library registers one window class of its own, "CSSWINDOW", and four
// superclasses of system controls, "CSSBUTTON", "CSSEDITCTL", "CSSCOMBOBOX" and
// "CSSSCROLLBAR". All five run the common window procedure, so windows of them are
// bound to CSSWindow objects; the superclasses hand what their object does not
// handle to the system class's own procedure, so they keep the system behaviour.
// The control classes below create and drive windows of the superclasses.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_window.h"

#include <windows.h>

inline constexpr const char* kWindowClassName = "CSSWINDOW";
inline constexpr const char* kButtonClassName = "CSSBUTTON";
inline constexpr const char* kEditClassName = "CSSEDITCTL";
inline constexpr const char* kComboBoxClassName = "CSSCOMBOBOX";
inline constexpr const char* kScrollBarClassName = "CSSSCROLLBAR";

/// Registers "CSSWINDOW" (no class style, the common window procedure, the arrow
/// cursor, no brush) and then the four superclasses in the order button, edit, combo
/// box, scroll bar, each copying its system class ("BUTTON", "EDIT", "COMBOBOX",
/// "SCROLLBAR") with the common window procedure, all in ownModule. The system
/// class's procedure is kept for the superclass. TRUE when all five are registered.
BOOL RegisterWindowClasses(HMODULE ownModule);
/// Unregisters the five classes of ownModule in reverse order.
void UnregisterWindowClasses(HMODULE ownModule);

/// The system class procedure behind hwnd's class when that is one of the four
/// superclasses, else null.
WNDPROC SuperclassSystemProc(HWND hwnd);

/// A push button, check box or radio button of class "CSSBUTTON".
class CSSButton : public CSSWindow {
public:
    using CSSWindow::Create;
    /// Creates the child button; TRUE when it exists.
    BOOL Create(const char* title, DWORD style, const CSSRect& rect, CSSWindow* parent, UINT id);
    /// An automatic three-state check box that is not indeterminate becomes an automatic
    /// two-state check box (so the user cannot cycle back to the third state).
    void DropThirdState();
};

/// An edit control of class "CSSEDITCTL".
class CSSEditCtl : public CSSWindow {
public:
    using CSSWindow::Create;
    BOOL Create(DWORD style, const CSSRect& rect, CSSWindow* parent, UINT id);
    /// Selects from the low to the high 16 bits of startEnd (-1 as end: to the end of
    /// the text); unless noScroll is set, scrolls the caret into view.
    void SetSel(DWORD startEnd, BOOL noScroll = FALSE);
};

/// A combo box of class "CSSCOMBOBOX".
class CSSComboBox : public CSSWindow {
public:
    using CSSWindow::Create;
    BOOL Create(DWORD style, const CSSRect& rect, CSSWindow* parent, UINT id);
};

/// A scroll bar control of class "CSSSCROLLBAR".
class CSSScrollBar : public CSSWindow {
public:
    using CSSWindow::Create;
    BOOL Create(DWORD style, const CSSRect& rect, CSSWindow* parent, UINT id);
};
