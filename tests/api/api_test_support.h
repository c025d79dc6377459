//===- tests/api/api_test_support.h - Real views made through the API -----===//
#pragma once

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "api/view_lifetime_api.h"
#include "include/zentab.h"
#include "view/api_view_factory.h"
#include "view/sheet_view.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

/// The sheet view behind a live handle, or null.
inline CSSView* ViewOf(HSS handle) {
    return static_cast<CSSView*>(ViewHandles().Find(handle));
}

/// A message-only window of a class of its own with `proc`, through which a test acts
/// from inside a message loop that the code under test runs; it goes, with its class,
/// when the scope ends.
class MessageOnlyWindow {
public:
    MessageOnlyWindow(const char* className, WNDPROC proc) : m_className(className) {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = proc;
        windowClass.lpszClassName = className;
        RegisterClassA(&windowClass);
        m_hwnd = CreateWindowExA(0, className, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }
    MessageOnlyWindow(const MessageOnlyWindow&) = delete;
    MessageOnlyWindow& operator=(const MessageOnlyWindow&) = delete;
    ~MessageOnlyWindow() {
        if (m_hwnd)
            DestroyWindow(m_hwnd);
        UnregisterClassA(m_className, nullptr);
    }

    HWND Get() const { return m_hwnd; }

private:
    const char* m_className;
    HWND m_hwnd = nullptr;
};

/// Installs the sheet views' factory for each test and checks that every view a test
/// made is gone at its end.
class ApiViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallSheetViewFactory();
        m_viewsBefore = CSSView::LiveCount();
    }
    void TearDown() override {
        for (HSS handle : m_made)
            if (ViewHandles().Find(handle))
                SSDeleteView(handle, FALSE);
        EXPECT_EQ(CSSView::LiveCount(), m_viewsBefore) << "a view outlived its test";
    }

    /// A new view through SSNewView, deleted with the test (unless the test did).
    HSS NewView() {
        HSS handle = 0;
        EXPECT_EQ(SSNewView(nullptr, &handle), 0);
        m_made.push_back(handle);
        return handle;
    }

private:
    int m_viewsBefore = 0;
    std::vector<HSS> m_made;
};
