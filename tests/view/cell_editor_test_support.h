//===- tests/view/cell_editor_test_support.h - A view that edits, and a host -===//
#pragma once

#include "view_test_support.h"

#include "foundation/mbcs_strings.h"
#include "foundation/system_controls.h"
#include "include/zentab.h"
#include "model/intl_settings.h"
#include "model/number_format.h"
#include "support/program_services.h"
#include "view/cell_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

/// A host that hears the edit reports ("StartEdit:" and the text, "EndEdit:" and
/// the text, "CancelEdit") and answers as told.
struct EditSink : BookNotify {
    std::vector<std::string> heard;
    bool cancelStart = false;
    bool cancelEnd = false;
    std::string startText; ///< rewrites the StartEdit text when not empty
    std::string endText;   ///< rewrites the EndEdit text when not empty
    std::function<void()> onStart;
    std::function<void()> onEnd;

    void StartEdit(char* text, int32_t* cancel) override {
        heard.push_back(std::string("StartEdit:") + text);
        if (!startText.empty())
            std::snprintf(text, kEditTextSize, "%s", startText.c_str());
        *cancel = cancelStart ? 1 : 0;
        if (onStart)
            onStart();
    }
    void EndEdit(char* text, int32_t* cancel) override {
        heard.push_back(std::string("EndEdit:") + text);
        if (!endText.empty())
            std::snprintf(text, kEditTextSize, "%s", endText.c_str());
        *cancel = cancelEnd ? 1 : 0;
        if (onEnd)
            onEnd();
    }
    void CancelEdit() override { heard.push_back("CancelEdit"); }
};

/// A shown (so laid out with an edit bar) popup window of the library's class.
inline HWND NewShownLibraryWindow(int width, int height) {
    static const bool registered = [] {
        WNDCLASSA existing{};
        return ::GetClassInfoA(::GetModuleHandleA(nullptr), kWindowClassName, &existing) ||
               RegisterWindowClasses(::GetModuleHandleA(nullptr));
    }();
    EXPECT_TRUE(registered);
    HWND window = ::CreateWindowExA(0, kWindowClassName, "view", WS_POPUP, 0, 0, width, height, nullptr,
                                    nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ::ShowWindow(window, SW_SHOWNA);
    return window;
}

/// A view of a three-sheet book in a shown window with the edit bar, its edit
/// reports going to `sink`.
class EditorFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE);
        LoadIntlSettings(g_intlSettings);
        LoadLocalFormatSymbols();
        InstallProgramServices();
    }

    void SetUp() override {
        SetModifiers(false, false);
        window = NewShownLibraryWindow(480, 320);
        ASSERT_NE(window, nullptr);
        book = NewReadyBook(3);
        view = NewViewOf(book);
        view->SetWindow(window);
        view->SetShowEditBar(TRUE, TRUE);
        view->SetNotifySink(&sink);
        for (UINT code : {kNotifyStartEdit, kNotifyEndEdit, kNotifyCancelEdit})
            EXPECT_EQ(view->SetNotifyEnable(code, TRUE), 0);
        view->Update();
    }
    void TearDown() override {
        SetModifiers(false, false);
        if (view) {
            view->SetNotifySink(nullptr);
            CSSView::Delete(view);
        }
        for (HWND w : {window, m_window2})
            if (w && ::IsWindow(w))
                ::DestroyWindow(w);
    }

    CSSSheet& Sheet(int index) { return *book->GetSheet(index); }

    /// Ctrl and Shift as GetKeyState reads them.
    static void SetModifiers(bool shift, bool control) {
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        keys[VK_CONTROL] = control ? 0x80 : 0;
        ::SetKeyboardState(keys);
    }
    /// A flag of the permission flags (AllowTabs, EnterMovesDown, ...).
    void SetPermission(uint16_t flag, bool on) { SetFlag(view->GetSettings().permissionFlags, flag, on); }
    /// A flag of the display flags (AllowFormulas, AllowInCellEditing, ...).
    void SetDisplayFlag(uint16_t flag, bool on) { SetFlag(view->GetSettings().displayFlags, flag, on); }
    static void SetFlag(uint16_t& flags, uint16_t flag, bool on) {
        flags = on ? uint16_t(flags | flag) : uint16_t(flags & ~flag);
    }

    LRESULT SendToView(UINT message, WPARAM wParam = 0, LPARAM lParam = 1) {
        return ::SendMessageA(window, message, wParam, lParam);
    }
    /// A key pressed on the sheet window (no edit's editor holds the keys).
    void KeyToView(UINT key) { SendToView(WM_KEYDOWN, key, 1); }
    /// A key pressed in the editor that holds the edit, else on the sheet.
    void Key(UINT key) {
        const CellEditState* edit = view->GetCurrentEdit();
        HWND target = edit && edit->focused ? edit->focused->GetSafeHwnd() : window;
        ::SendMessageA(target, WM_KEYDOWN, key, 1);
    }
    /// Characters typed into `editor`.
    static void Type(CellEdit& editor, const std::string& text) {
        for (unsigned char c : text)
            ::SendMessageA(editor.GetSafeHwnd(), WM_CHAR, c, 1);
    }
    static std::pair<int, int> Selection(const CellEdit& editor) {
        int32_t start = 0, end = 0;
        editor.GetSelection(start, end);
        return {start, end};
    }
    HWND window2() {
        if (!m_window2)
            m_window2 = NewShownLibraryWindow(480, 320);
        return m_window2;
    }

    HWND window = nullptr;
    CSSBook* book = nullptr;
    CSSView* view = nullptr;
    EditSink sink;

private:
    HWND m_window2 = nullptr;
};
