//===- tests/control/chart_window_test.cpp - A chart's window in a view ----------===//
//
// A chart shows in a "CCHARTVIEW" window of each screen pane, through the charting
// control's DLL form (the program's folder holds it) and the module's own link
// objects.

#include "control_test_support.h"

#include "control/module_entry.h"
#include "foundation/error_codes.h"
#include "view/objects/chart_dll_adapter.h"
#include "view/objects/chart_object.h"
#include "view/objects/chart_window.h"
#include "view/objects/form_control_window.h"
#include "view/sheet_pane.h"
#include "view/view_test_support.h"

#include <gtest/gtest.h>

namespace {

class ChartWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const char* const kDllOnly[] = {kPlotaraDllName};
        ChartDllAdapter::SetLibraryNames(kDllOnly, 1);
        // The module registers its window classes as it attaches, before the view's.
        ASSERT_TRUE(EnsureModuleAttached());
        window = NewLibraryWindow(WS_POPUP | WS_VISIBLE, 800, 600);
        ASSERT_NE(window, nullptr);
        view = NewViewOf(NewReadyBook(1));
        view->SetWindow(window);
        view->Activate(TRUE);
        view->Update();
        GraphicObject* object = nullptr;
        ASSERT_EQ(view->GetSheet()->CreateObject(kObjChart, object), SSErrorNone);
        chart = static_cast<ChartObject*>(object);
        ASSERT_TRUE(chart->HasChart());
        CSSObjectAnchor& anchor = chart->Anchor();
        anchor.firstRow = 2, anchor.firstCol = 1, anchor.lastRow = 10, anchor.lastCol = 4;
        view->GetPane().MarkObjectsForPlacing();
        view->Update();
        view->GetPane().PlaceObjects();
    }
    void TearDown() override {
        CSSView::Delete(view);
        ::DestroyWindow(window);
        ChartDllAdapter::SetLibraryNames(nullptr, 0);
    }
    FormControlWindow* Placement() {
        for (ObjectPlacement* p = view->GetPane().GetPlacements(); p; p = p->next)
            if (p->GetObject() == chart)
                return dynamic_cast<FormControlWindow*>(p);
        return nullptr;
    }
    ChartWindow* ChartWindowOf(FormControlWindow* placement) {
        return placement ? dynamic_cast<ChartWindow*>(placement->GetControl()) : nullptr;
    }
    HWND DescribedWindow() {
        auto* adapter = static_cast<ChartDllAdapter*>(chart->GetChart());
        auto describe = reinterpret_cast<PlotaraDescribeFunction>(
            reinterpret_cast<void*>(GetProcAddress(adapter->Library(), "PlotaraDescribe")));
        PlotaraDescription description{};
        if (describe)
            describe(adapter->ChartHandle(), &description);
        return description.window;
    }

    HWND window = nullptr;
    CSSView* view = nullptr;
    ChartObject* chart = nullptr;
};

TEST_F(ChartWindowTest, TheChartDrawsIntoTheActiveViewsWindow) {
    FormControlWindow* placement = Placement();
    ASSERT_NE(placement, nullptr);
    HWND chartWindow = placement->GetControlWindow();
    ASSERT_NE(chartWindow, nullptr);
    char name[32] = {};
    GetClassNameA(chartWindow, name, sizeof name);
    EXPECT_STREQ(name, kChartWindowClass);
    EXPECT_EQ(GetDlgCtrlID(chartWindow), chart->GetId());
    EXPECT_EQ(GetClassLongA(chartWindow, GCL_STYLE) & CS_DBLCLKS, static_cast<DWORD>(CS_DBLCLKS));

    SendMessageA(chartWindow, WM_USER, 0, 0);
    EXPECT_EQ(chart->GetBoundWindow(), chartWindow);
    EXPECT_EQ(DescribedWindow(), chartWindow);

    // The window goes with its placement; the chart is left without one.
    view->GetSheet()->RemoveObject(chart);
    chart = nullptr;
}

TEST_F(ChartWindowTest, ADoubleClickEditsOnlyWhereUserChangesAreAllowed) {
    const struct {
        const char* what;
        bool protectedSheet;
        BOOL allowChanges;
        bool edits;
    } cases[] = {
        {"an open sheet", false, TRUE, true},
        {"a protected sheet", true, TRUE, false},
        {"changes not allowed", false, FALSE, false},
    };
    for (const auto& c : cases) {
        view->GetSheet()->SetEnableProtection(c.protectedSheet);
        chart->SetAllowUserChanges(c.allowChanges);
        view->GetSelection().SelectObject(chart);
        ChartWindow* chartWindow = ChartWindowOf(Placement());
        ASSERT_NE(chartWindow, nullptr) << c.what;
        HWND hwnd = chartWindow->GetSafeHwnd();
        {
            // Not taken by the chart, the double click goes on to the sheet, which
            // refuses to edit a locked cell.
            MessageBoxAnswerer locked(c.protectedSheet
                                          ? std::vector<std::string>{"Locked cells cannot be modified."}
                                          : std::vector<std::string>{});
            SendMessageA(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
        }
        EXPECT_EQ(chartWindow->IsEditing(), c.edits) << c.what;

        // Editing ends as soon as the chart is no longer selected.
        view->GetSelection().ClearObjects();
        SendMessageA(hwnd, WM_USER, 0, 0);
        EXPECT_FALSE(chartWindow->IsEditing()) << c.what;
    }
}

// A chart dragged out over one selected range shows it and runs its wizard; over
// several ranges it starts without data.
TEST_F(ChartWindowTest, ADraggedOutChartShowsTheOneSelectedRangeAndRunsItsWizard) {
    const CSSRange twoRanges[] = {CSSRange(0, 0, 1, 1), CSSRange(5, 5, 6, 6)};
    for (uint32_t count : {1u, 2u}) {
        SCOPED_TRACE(count);
        ASSERT_EQ(view->GetSelection().SetRanges(count, twoRanges), 0);
        GraphicObject* object = nullptr;
        ASSERT_EQ(view->GetSheet()->CreateObject(kObjChart, object), SSErrorNone);
        auto* made = static_cast<ChartObject*>(object);
        int wizards = 0;
        {
            DialogDriver wizard(kGxChWizardTitle, {[&](HWND dialog) {
                                    ++wizards;
                                    PressButton(dialog, IDOK);
                                    return true;
                                }});
            made->BeginCreate(*view, 0, 200, 120);
            EXPECT_TRUE(made->EndCreate(*view, 0, 60, 40));
        }
        EXPECT_EQ(wizards, count == 1 ? 1 : 0);
        EXPECT_EQ(made->GetRangeText(), count == 1 ? "$A$1:$B$2" : "");
    }
}

} // namespace
