//===- tests/control/chart_options_page_test.cpp - The chart's Options page ------===//

#include "control_test_support.h"

#include "control/module_entry.h"
#include "dialogs/object_chart_page.h"
#include "foundation/error_codes.h"
#include "foundation/resource_strings.h"
#include "view/objects/chart_object.h"
#include "view/view_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Creates the chart's Options page as a child of a bare host window, without its dialog, and
// drives it by filling its controls and calling LeavePage and OnOK directly. A refused LeavePage
// leaves the chart as it was, while OnOK writes the range and the flag to it, so the tests read
// the chart between these calls. The fixture supplies a chart on A1:B4; its view owns the
// workbook, and deleting the view ends both.
class ChartOptionsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EnsureModuleAttached());
        view = NewViewOf(NewReadyBook(1));
        GraphicObject* object = nullptr;
        ASSERT_EQ(view->GetSheet()->CreateObject(kObjChart, object), SSErrorNone);
        // The fixture does not own the chart: it is created through the sheet, and the pointer
        // must not be used once the view is deleted.
        chart = static_cast<ChartObject*>(object);
        ASSERT_EQ(chart->SetRange("A1:B4"), SSErrorNone);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr));
    }
    void TearDown() override {
        host.DestroyWindow();
        CSSView::Delete(view);
    }
    void SetFormula(CObjectChartPage& page, const char* text) {
        SetDlgItemTextA(page.GetSafeHwnd(), IDC_CHART_FORMULA, text);
    }

    CSSWindow host;
    CSSView* view = nullptr;
    ChartObject* chart = nullptr;
};

TEST_F(ChartOptionsPageTest, ShowsTheChartsSettingsOnItsTemplate) {
    EXPECT_STREQ(ResourceString(IDS_OBJECT_CHART_PAGE_TAB).GetText(), "Options");
    // The Format Object dialog asks the object for its page.
    std::unique_ptr<CSSPropertyPage> asked(chart->CreateOptionsPage(*view));
    EXPECT_NE(dynamic_cast<CObjectChartPage*>(asked.get()), nullptr);
    CObjectChartPage page(*view, *chart);
    EXPECT_EQ(page.PageTemplateId(), 12436u);
    EXPECT_EQ(page.PageCaptionId(), 12443u);
    ASSERT_TRUE(page.CreatePage(&host));
    HWND window = page.GetSafeHwnd();
    EXPECT_EQ(WindowText(GetDlgItem(window, IDC_CHART_FORMULA)), "A1:B4");
    EXPECT_EQ(IsDlgButtonChecked(window, IDC_CHART_ALLOW_CHANGES), BST_CHECKED);
    EXPECT_EQ(WindowText(GetDlgItem(window, IDC_CHART_ALLOW_CHANGES)), "&Allow User Changes");
    page.DestroyWindow();
}

// A formula that does not compile keeps the user on the page with the parser's
// message, and changes nothing; OK applies the range and the flag.
TEST_F(ChartOptionsPageTest, RefusesAFormulaThatDoesNotCompileAndAppliesOneThatDoes) {
    CObjectChartPage page(*view, *chart);
    ASSERT_TRUE(page.CreatePage(&host));
    SetFormula(page, "(A1:");
    CheckDlgButton(page.GetSafeHwnd(), IDC_CHART_ALLOW_CHANGES, BST_UNCHECKED);
    {
        // Set up before LeavePage, whose message box would otherwise wait for a person; the block
        // ends its life before the valid formula is tried.
        MessageBoxAnswerer refused({"Invalid formula syntax."});
        EXPECT_FALSE(page.LeavePage());
    }
    EXPECT_EQ(chart->GetRangeText(), "A1:B4");
    // The box was cleared on the page, but the chart keeps its flag until OnOK.
    EXPECT_EQ(chart->GetAllowUserChanges(), TRUE);

    SetFormula(page, "C2:D9");
    EXPECT_TRUE(page.LeavePage());
    page.OnOK();
    EXPECT_EQ(chart->GetRangeText(), "C2:D9");
    EXPECT_EQ(chart->GetAllowUserChanges(), FALSE);

    SetFormula(page, "");
    // LeavePage is not called here: OnOK takes the empty formula by itself.
    page.OnOK();
    EXPECT_EQ(chart->GetRangeText(), "") << "an empty formula drops the range";
    page.DestroyWindow();
}

} // namespace
