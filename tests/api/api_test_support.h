//===- tests/api/api_test_support.h - Real views made through the API -----===//
#pragma once

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "api/view_lifetime_api.h"
#include "include/zentab.h"
#include "view/api_view_factory.h"
#include "view/sheet_view.h"

#include <gtest/gtest.h>

#include <vector>

/// The sheet view behind a live handle, or null.
inline CSSView* ViewOf(HSS handle) {
    return static_cast<CSSView*>(ViewHandles().Find(handle));
}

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
