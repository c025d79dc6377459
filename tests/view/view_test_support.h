//===- tests/view/view_test_support.h - Books, views and sinks for the view tests -===//
#pragma once

#include "foundation/system_controls.h"
#include "model/book.h"
#include "model/sheet.h"
#include "support/test_books.h"
#include "view/book_notify.h"
#include "model/graphic_object.h"
#include "view/sheet_view.h"

#include <functional>
#include <vector>

/// A view of `book` showing sheet `sheet`. A view that joins a book shows the sheet
/// the book's window info names, so another sheet is activated afterwards.
inline CSSView* NewViewOf(CSSBook* book, int sheet = 0) {
    auto* view = new CSSView();
    view->AttachToSheet(book, FALSE, TRUE, sheet, FALSE);
    if (view->GetWindowInfo().activeSheet != sheet)
        view->ActivateSheet(sheet);
    return view;
}

/// A hidden popup window of a plain class (the system's default procedure), with a
/// client area of width x height, for views whose window the tests bind.
inline HWND NewHiddenWindow(int width, int height) {
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "ZtViewTestWindow";
        return RegisterClassA(&windowClass) != 0;
    }();
    (void)registered;
    return CreateWindowExA(0, "ZtViewTestWindow", "view", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

/// A top-level window of the library's own class (hidden unless `style` says
/// WS_VISIBLE), so that the messages sent to it reach the view bound to it.
inline HWND NewLibraryWindow(DWORD style = WS_OVERLAPPEDWINDOW, int width = 300, int height = 200) {
    // Another test of the program may have registered the library's classes first.
    static const bool registered = [] {
        WNDCLASSA existing{};
        return ::GetClassInfoA(::GetModuleHandleA(nullptr), kWindowClassName, &existing) ||
               RegisterWindowClasses(::GetModuleHandleA(nullptr));
    }();
    if (!registered)
        return nullptr;
    return ::CreateWindowExA(0, kWindowClassName, "view", style, 0, 0, width, height, nullptr, nullptr,
                             ::GetModuleHandleA(nullptr), nullptr);
}

/// Sets the left and right buttons as GetKeyState reads them.
inline void SetButtons(bool left, bool right) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_LBUTTON] = left ? 0x80 : 0;
    keys[VK_RBUTTON] = right ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

/// A sink that counts what it hears and can run an action inside Modified.
struct CountingSink : BookNotify {
    int modified = 0;
    int selChange = 0;
    int startRecalc = 0;
    std::vector<RECT> invalidated;
    int invalidatedAll = 0;
    std::function<void()> onModified;

    void Modified() override {
        ++modified;
        if (onModified)
            onModified();
    }
    void SelChange() override { ++selChange; }
    void StartRecalc() override { ++startRecalc; }
    void InvalidateRect(const RECT* rect) override {
        if (rect)
            invalidated.push_back(*rect);
        else
            ++invalidatedAll;
    }
};
