//===- tests/view/view_layout_test.cpp - Invalidation, client layout and the format painter ===//
//
// Expected rectangles come from the system's scroll-bar metrics and the pane's own
// geometry, never from pixel figures written here.
//
//===----------------------------------------------------------------------===//

#include "view_test_support.h"

#include "foundation/gdi_objects.h"
#include "foundation/system_controls.h"
#include "model/cells.h"
#include "model/object_list.h"
#include "support/allocation_failures.h"
#include "support/thread_dialogs.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

/// A visible top-level window of the library's class.
HWND NewVisibleWindow(int width, int height) {
    // Registered once per program (another test file may have done it already).
    static const bool registered = RegisterWindowClasses(::GetModuleHandleA(nullptr)) != FALSE;
    (void)registered;
    // A popup without a frame has a client area as large as the window itself, so `width` and
    // `height` are also the client's size. It must be visible because IsWindowVisible answers
    // false for a child whose parent is hidden. The result is null if the window could not be
    // made.
    return ::CreateWindowExA(0, kWindowClassName, "layout", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                             nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
}

/// A child window's rectangle in its parent's client coordinates.
CSSRect ChildRect(HWND child) {
    // GetWindowRect answers in screen coordinates. The null source window in the mapping stands
    // for the screen, and the rectangle is passed as its two corner points, hence the count of 2.
    // If the first call failed, the zeroed rectangle would be mapped instead of random values.
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return CSSRect(rect);
}

/// A view of a new book that reports its invalidations to a counting sink.
struct ReportingView {
    // Checks with EXPECT because a fatal assertion returns from its function, which a constructor
    // does not allow.
    ReportingView() {
        view = NewViewOf(NewReadyBook());
        view->SetNotifySink(&sink);
        EXPECT_EQ(view->SetNotifyEnable(kNotifyInvalidate, TRUE), 0);
    }
    ~ReportingView() {
        // The sink is taken away before the view is deleted, so nothing that happens during the
        // deletion is reported to it.
        view->SetNotifySink(nullptr);
        CSSView::Delete(view);
    }
    CSSSheet& Sheet() const { return *view->GetSheet(); }
    // Held by value, while the view keeps its address. A ReportingView must therefore stay where
    // it was made for as long as the view reports.
    CountingSink sink;
    CSSView* view = nullptr;
};

} // namespace

//===-- Invalidation -----------------------------------------------------------===//

TEST(ViewInvalidation, AWindowlessViewReportsTheBandOfAChangedRowWithThreePixelsEachSide) {
    ReportingView reporting;
    CSSView& view = *reporting.view;
    // The pane computes its geometry in UpdatePane from the size set here. Both calls must come
    // before any pixel position is asked for.
    view.SetClientSize(600, 400);
    view.UpdatePane();
    ASSERT_TRUE(view.GetPane().IsDeviceSetUp()) << "a view without a window is measured on the screen";
    // References to the pane's own axes, so the expected edges below come from the same geometry
    // that the view uses.
    const SheetAxis& rows = view.GetPane().Rows();
    const SheetAxis& columns = view.GetPane().Columns();

    struct Case {
        const char* name;
        int16_t row;
        bool shown;
    };
    const Case cases[] = {
        {"a row in view", 4, true},
        {"the first row: never above the column headings", 0, true},
        {"a row far below the view", 9000, false},
    };
    for (const Case& c : cases) {
        // Drops what earlier cases and the layout reported, so the sink holds the effects of this
        // one change.
        reporting.sink.invalidated.clear();
        ASSERT_EQ(reporting.Sheet().SetCellNumber(CellRef(c.row, 1), 5.0), 0) << c.name;
        // A change outside the visible rows must report nothing at all, so there is no rectangle
        // to compare.
        if (!c.shown) {
            EXPECT_TRUE(reporting.sink.invalidated.empty()) << c.name;
            continue;
        }
        int32_t top = 0, bottom = 0;
        // Gives the first and last pixel of the row in the scrolling part, and false if the row is
        // not visible there.
        ASSERT_TRUE(rows.VisibleRangeToPixels(c.row, c.row, AxisPart::Scrollable, top, bottom)) << c.name;
        ASSERT_FALSE(reporting.sink.invalidated.empty()) << c.name;
        const CSSRect band(reporting.sink.invalidated.back());
        EXPECT_EQ(band.left, columns.GetHeadingEnd() + 1) << c.name;
        // The band runs from just after the row headings to the end of the used columns, although
        // a single cell changed.
        EXPECT_EQ(band.right, columns.GetUsedEnd() + 2) << c.name;
        // For the first row, three pixels up would reach into the column headings, so the band
        // starts right below them instead.
        EXPECT_EQ(band.top, std::max(top - 3, rows.GetHeadingEnd() + 1)) << c.name;
        // The row's last pixel is included, but a rectangle's bottom is not, so three pixels of
        // margin add 4. A row from pixel 80 to 96 gives a band from 77 to 100, whose last painted
        // line is 99.
        EXPECT_EQ(band.bottom, bottom + 4) << c.name;
    }
}

TEST(ViewInvalidation, AFrozenRowRepaintsInTheFrozenPartToo) {
    ReportingView reporting;
    CSSView& view = *reporting.view;
    // Freezes two rows from the first one on, that is rows 0 and 1. The settings alone do not
    // reach the pane; the next call carries them over.
    view.GetSettings().fixedRow = 0;
    view.GetSettings().fixedRows = 2;
    view.TakeSettingIntoPane(CSSView::PaneSetting::FrozenRows);
    // Moves the scrolling part down to row 30, so that row 1 can be seen in the frozen part only.
    // The request takes effect with UpdatePane.
    view.GetPane().Rows().RequestScrollFirst(30);
    view.SetClientSize(600, 400);
    view.UpdatePane();
    // The layout above may have reported areas of its own, which would spoil the count of one
    // below.
    reporting.sink.invalidated.clear();
    view.InvalidateRows(1, 1, TRUE);
    int32_t top = 0, bottom = 0;
    ASSERT_TRUE(view.GetPane().Rows().VisibleRangeToPixels(1, 1, AxisPart::Frozen, top, bottom));
    ASSERT_EQ(reporting.sink.invalidated.size(), 1u) << "row 1 is frozen and scrolled out of the rest";
    // The last argument of InvalidateRows asks for the headings too, so the area starts at the
    // left edge of the client and not behind the headings.
    EXPECT_EQ(CSSRect(reporting.sink.invalidated[0]).left, 0) << "with the row headings";
    EXPECT_EQ(CSSRect(reporting.sink.invalidated[0]).bottom, bottom + 4);
}

TEST(ViewInvalidation, AChangedObjectRepaintsWhereItLies) {
    ReportingView reporting;
    CSSView& view = *reporting.view;
    view.SetClientSize(600, 400);
    view.UpdatePane();
    auto* object = new TestObject(&reporting.Sheet());
    CSSObjectAnchor& anchor = object->Anchor();
    anchor.firstRow = 2;
    anchor.firstCol = 1;
    anchor.lastRow = 4;
    anchor.lastCol = 3;
    // Added before the sink is emptied, so that what is counted below comes from ObjectChanged and
    // not from the insertion.
    reporting.Sheet().Objects().Append(object);
    reporting.sink.invalidated.clear();
    view.ObjectChanged(object, TRUE, FALSE);
    // The expected place comes from the pane, which turns the anchor's rows 2 to 4 and columns 1
    // to 3 into pixels. That rectangle includes its last pixels, so right and bottom grow by one
    // for the reported one.
    const PaneRangePixels pixels = view.GetPane().AnchorToRect(object->Anchor());
    ASSERT_EQ(reporting.sink.invalidated.size(), 1u);
    EXPECT_EQ(CSSRect(reporting.sink.invalidated[0]),
              CSSRect(pixels.rect.left, pixels.rect.top, pixels.rect.right + 1, pixels.rect.bottom + 1));
    // Besides repainting, the change must mark the pane so that objects are placed anew.
    EXPECT_NE(view.GetPane().GetFlags() & kPanePlaceObjects, 0);
}

TEST(ViewInvalidation, TheImmediateUpdateLaysOutBeforeItCallsTheHost) {
    ReportingView reporting;
    CSSView& view = *reporting.view;
    view.SetClientSize(600, 400);
    // The callback is a plain function pointer and can capture nothing, so the view and the place
    // for the result travel through its data pointer.
    struct Seen {
        CSSView* view;
        CSSRect area;
    } seen{&view, {}};
    view.SetUpdateCallback(
        [](void* data) {
            auto* s = static_cast<Seen*>(data);
            s->area = s->view->GetPane().GetSheetArea();
        },
        &seen);
    // UpdatePane is deliberately not called before this. A sheet area with a width inside the
    // callback can therefore only come from a layout that Update did first.
    view.Update();
    EXPECT_GT(seen.area.Width(), 0);
    EXPECT_EQ(view.GetStateFlags() & (kViewLayoutPending | kViewEditBarTextPending), 0);
    // `seen` is destroyed before `reporting`, as locals go in reverse order. Without this call the
    // view would hold a pointer to a dead object while it is being deleted.
    view.SetUpdateCallback(nullptr, nullptr);
}

//===-- Client layout ----------------------------------------------------------===//

class ViewLayoutTest : public ::testing::Test {
protected:
    // The window exists before the view and is attached last, after the scroll-bar settings. The
    // value 1 shows a bar at all times; the test of automatic bars uses 2.
    void SetUp() override {
        window = NewVisibleWindow(640, 480);
        ASSERT_NE(window, nullptr);
        view = NewViewOf(NewReadyBook());
        view->GetSettings().showHScrollBar = 1;
        view->GetSettings().showVScrollBar = 1;
        view->SetWindow(window);
    }
    void TearDown() override {
        // Detaches the window first, then deletes the view, and destroys the window last, so the
        // view is never attached to a window that is gone.
        view->SetWindow(nullptr);
        CSSView::Delete(view);
        ::DestroyWindow(window);
    }
    /// Lays a client of `width` x `height` out until nothing is pending.
    void LayOut(int32_t width, int32_t height) {
        // The size is only noted here; UpdatePane does the layout, so a test must not read
        // positions between the two.
        view->SetClientSize(width, height);
        view->UpdatePane();
    }

    HWND window = nullptr;
    CSSView* view = nullptr;
    const int32_t barHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    const int32_t barWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    // The arrows window beside the tabs is as wide as two scroll-bar arrow buttons.
    const int32_t arrowsWidth = 2 * ::GetSystemMetrics(SM_CXHSCROLL);
};

TEST_F(ViewLayoutTest, TheEditBarTabsAndBarsTakeTheirStripsFromTheSystemMetrics) {
    struct Case {
        // In `showTabs`, 0 hides the tabs, 1 puts them in the bottom strip and 2 in a strip of
        // their own at the top.
        const char* name;
        uint16_t showTabs;
        bool editBar;
    };
    const Case cases[] = {
        {"tabs at the bottom with the edit bar", 1, true},
        {"tabs at the top", 2, false},
        {"no tabs", 0, false},
    };
    const int32_t width = 600, height = 400;
    for (const Case& c : cases) {
        view->GetWindowInfo().showTabs = c.showTabs;
        view->SetShowEditBar(c.editBar, FALSE);
        LayOut(width, height);
        // Everything below the edit bar moves down by its height. Without the bar its rectangle
        // must be empty and not just hidden.
        const int32_t top = c.editBar ? CSSView::kEditBarHeight : 0;
        EXPECT_EQ(view->GetEditBarRect(), c.editBar ? CSSRect(0, 0, width, top) : CSSRect()) << c.name;
        const CSSRect pane = view->GetPane().GetSheetArea();
        // Pane and bars share one line of pixels, hence the -1. With a bar 17 pixels wide in a
        // client of 600, the pane ends at 584 and the bar starts at 583. The strip of tabs at the
        // top overlaps the pane in the same way.
        EXPECT_EQ(pane, CSSRect(0, top + (c.showTabs == 2 ? barHeight - 1 : 0), width - (barWidth - 1),
                                height - (barHeight - 1)))
            << c.name;

        const SheetScrollBar& h = view->GetHScrollBar();
        const SheetScrollBar& v = view->GetVScrollBar();
        ASSERT_TRUE(h.IsShown() && v.IsShown()) << c.name;
        // IsShown is the view's own record, and IsWindowVisible is what the system has. Both are
        // checked so that they cannot drift apart.
        EXPECT_TRUE(::IsWindowVisible(h.GetSafeHwnd()) && ::IsWindowVisible(v.GetSafeHwnd())) << c.name;
        EXPECT_EQ(ChildRect(v.GetSafeHwnd()), CSSRect(width - barWidth, pane.top, width, pane.bottom))
            << c.name;
        const CSSRect hBar = ChildRect(h.GetSafeHwnd());
        EXPECT_EQ(hBar.top, height - barHeight) << c.name;
        EXPECT_EQ(hBar.bottom, height) << c.name;
        // The horizontal bar stops where the pane does, which leaves the corner below the vertical
        // bar free.
        EXPECT_EQ(hBar.right, pane.right) << c.name;

        const CSSRect arrows = view->GetTabArrowsRect();
        if (c.showTabs == 0) {
            EXPECT_EQ(hBar.left, 0) << c.name;
            EXPECT_EQ(view->GetTabArea(), CSSRect()) << c.name;
            EXPECT_FALSE(::IsWindowVisible(view->GetTabArrowsWindow())) << c.name;
            // Without tabs there are no arrows or tab area to measure, and the bar has the whole
            // strip.
            continue;
        }
        EXPECT_EQ(arrows.Width(), arrowsWidth) << c.name;
        EXPECT_EQ(ChildRect(view->GetTabArrowsWindow()), arrows) << c.name;
        EXPECT_TRUE(::IsWindowVisible(view->GetTabArrowsWindow())) << c.name;
        EXPECT_EQ(view->GetTabArea().left, arrows.right) << c.name;
        // At the top the tabs have the full width to themselves. At the bottom they share the
        // strip with the scroll bar, which then begins after the split box.
        if (c.showTabs == 2) {
            EXPECT_EQ(arrows.top, top) << c.name;
            EXPECT_EQ(view->GetTabArea().right, width) << c.name;
            EXPECT_EQ(hBar.left, 0) << c.name;
        } else {
            EXPECT_EQ(arrows.bottom, height) << c.name;
            EXPECT_EQ(hBar.left, view->GetSplitBox().right) << c.name;
        }
    }
}

TEST_F(ViewLayoutTest, TheTabShareSplitsTheBottomStripAndIsBoundedByTheWhole) {
    struct Case {
        // In thousandths of the pane's width. The largest 16-bit value, 65535, checks the upper
        // bound.
        uint16_t share;
        int32_t paneWidth;
        // The split box is 4 pixels wide and lies inside the share. For 600 of 500 pixels, 300500
        // / 1000 is 300 in whole numbers, and 300 - 4 = 296. A share of 0 would give -4 and is
        // held at 0.
        int32_t tabAreaEnd; ///< from the pane's left
    };
    const Case cases[] = {
        {600, 500, 296},   // (600 x 500 + 500) / 1000 less the split box
        {0, 500, 0},       // no room for tabs: the split box at the left edge
        {1000, 500, 496},  // all of it
        {65535, 500, 496}, // a share from a file beyond the whole is the whole
        {65535, 32000, 31996},
    };
    for (const Case& c : cases) {
        view->GetWindowInfo().showTabs = 1;
        view->GetWindowInfo().tabShare = c.share;
        // Adds back what the vertical bar takes from the pane, so that the pane gets exactly the
        // width in the table. With a bar of 17, a client of 516 leaves 500.
        LayOut(c.paneWidth + barWidth - 1, 300);
        SCOPED_TRACE(testing::Message() << "share " << c.share << " width " << c.paneWidth);
        ASSERT_EQ(view->GetPane().GetSheetArea().Width(), c.paneWidth);
        EXPECT_EQ(view->GetTabArea().right, c.tabAreaEnd);
        EXPECT_EQ(view->GetSplitBox(), CSSRect(c.tabAreaEnd, 300 - barHeight, c.tabAreaEnd + 4, 300));
        EXPECT_EQ(ChildRect(view->GetHScrollBar().GetSafeHwnd()).left, c.tabAreaEnd + 4);
        // The arrows shrink when the tab area is narrower than they are. With a share of 0 they
        // have no width at all.
        EXPECT_EQ(view->GetTabArrowsRect().Width(), std::min(arrowsWidth, c.tabAreaEnd));
    }
}

TEST_F(ViewLayoutTest, ANarrowerClientRepaintsWhatMovedAndTheCornerOnly) {
    view->GetWindowInfo().showTabs = 0;
    // The first layout makes everything invalid. Validating the window afterwards empties the
    // update region, so that what is found later stems from the second layout alone.
    LayOut(600, 400);
    ::ValidateRect(window, nullptr);
    LayOut(500, 400);
    const CSSRect pane = view->GetPane().GetSheetArea();
    ASSERT_EQ(pane.right, 500 - (barWidth - 1));
    CSSRgn update;
    // GetUpdateRgn writes into a region that must exist already, so an empty one is made first.
    ASSERT_TRUE(update.CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(::GetUpdateRgn(window, update.GetHandle(), FALSE), ERROR);
    struct Point {
        const char* name;
        int x, y;
        bool repainted;
    };
    const Point points[] = {
        {"the pane's unchanged cells", 10, 10, false},
        {"the strip the pane gave up", pane.right, 10, true},
        {"the far end of that strip", 600 - barWidth, 10, true},
        {"the scroll-bar corner", 499, 399, true},
    };
    // Tests single points instead of comparing the region as a whole, because its exact shape is
    // not what the test is about.
    for (const Point& p : points)
        EXPECT_EQ(::PtInRegion(update.GetHandle(), p.x, p.y) != FALSE, p.repainted) << p.name;
}

TEST_F(ViewLayoutTest, AutomaticBarsShowWhileTheViewIsActiveAndTheThumbFollowsTheRows) {
    // The value 2 makes the bars automatic: whether they show depends on the view being active.
    view->GetSettings().showHScrollBar = 2;
    view->GetSettings().showVScrollBar = 2;
    view->GetWindowInfo().showTabs = 0;
    view->SetShowEditBar(FALSE, FALSE);
    // Makes the changed settings count in the next layout, which LayOut then carries out.
    view->RefreshAll(FALSE);
    LayOut(600, 400);
    EXPECT_FALSE(view->GetVScrollBar().IsShown()) << "an inactive view shows no automatic bar";
    // With no bars, tabs or edit bar, nothing takes space from the pane and it fills the client.
    EXPECT_EQ(view->GetPane().GetSheetArea(), CSSRect(0, 0, 600, 400));

    view->Activate(TRUE);
    view->RefreshAll(FALSE);
    view->UpdatePane();
    ASSERT_TRUE(view->GetVScrollBar().IsShown());
    const CSSRect pane = view->GetPane().GetSheetArea();
    EXPECT_EQ(pane.right, 600 - (barWidth - 1)) << "the shown bar takes its width from the pane";
    EXPECT_EQ(::GetScrollPos(view->GetVScrollBar().GetSafeHwnd(), SB_CTL), 0);

    // Asks for the last row of the sheet at the top. The pane stops earlier, at its scroll limit,
    // so the first row shown is the limit and not 16383.
    view->SetTopRow(16383);
    view->UpdatePane();
    EXPECT_EQ(view->GetPane().Rows().GetFirst(), view->GetPane().Rows().GetScrollLimit());
    // The position is scaled to a fixed range rather than being a row number, so the end of the
    // range stands for the scroll limit. The bar is a window of its own, hence SB_CTL.
    EXPECT_EQ(::GetScrollPos(view->GetVScrollBar().GetSafeHwnd(), SB_CTL), SheetScrollBar::kThumbRange)
        << "at the scroll limit the thumb is at the end";
    view->Activate(FALSE);
}

//===-- Naming the selected objects --------------------------------------------===//

TEST(ViewObjectNames, EverySelectedObjectIsNamedAndAFailureIsReported) {
    CSSView* view = NewViewOf(NewReadyBook());
    CSSSheet& sheet = *view->GetSheet();
    auto* first = new TestObject(&sheet);
    auto* second = new TestObject(&sheet);
    auto* unselected = new TestObject(&sheet);
    // All three objects are on the sheet, but two are selected. The third shows that the command
    // follows the selection and not the sheet's list.
    for (GraphicObject* object : {first, second, unselected})
        sheet.Objects().Append(object);
    view->GetSelection().AddObject(first);
    view->GetSelection().AddObject(second);
    ASSERT_EQ(view->SetSelectedObjectsName("Chart"), 0);
    EXPECT_STREQ(first->GetName(), "Chart");
    EXPECT_STREQ(second->GetName(), "Chart");
    EXPECT_EQ(unselected->GetName(), nullptr);

    // Created after the objects and the first name, because its effect lasts to the end of the
    // test and would make those allocations fail too.
    ScopedPoolFailure failure(0);
    EXPECT_EQ(view->SetSelectedObjectsName("Another name"), SSErrorNoMemory);
    // The new name must be allocated before the old one is given up, or the object would be left
    // without a name.
    EXPECT_STREQ(first->GetName(), "Chart") << "a name that could not be made leaves the old one";
    CSSView::Delete(view);
}

//===-- The format painter -----------------------------------------------------===//

namespace {

// Gives each test a view of a new book. `sheet` is a shortcut to the view's sheet and must not be
// used after TearDown has deleted the view.
class FormatPainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = NewViewOf(NewReadyBook());
        sheet = view->GetSheet();
    }
    void TearDown() override { CSSView::Delete(view); }

    /// Starts the painter on `source` and applies it to `target`.
    int32_t Paint(const CSSRange& source, const CSSRange& target) {
        // The painter takes its source from the selection at the moment it starts, and its target
        // from the selection when it is applied. The two selections must therefore be made on
        // either side of StartFormatPaint.
        Select(source);
        // A function that returns a value cannot use ASSERT, so a painter that did not start is
        // recorded here and the call below still runs.
        EXPECT_EQ(view->StartFormatPaint(), 0);
        Select(target);
        return view->ApplyFormatPaint();
    }
    void Select(const CSSRange& range) {
        // The first corner is also passed as the active cell.
        const CellRef first(range.firstRow, range.firstCol);
        view->SetSelection(first, CellRef(range.lastRow, range.lastCol), first, TRUE);
    }
    /// Two cells with formats of their own that differ: a mixed source.
    CSSRange MixedSource() {
        // The numbers make the two cells exist, so that each holds a format of its own. The result
        // is A1:A2, with format A above format B.
        EXPECT_EQ(sheet->SetCellNumber(CellRef(0, 0), 1.0), 0);
        EXPECT_EQ(sheet->SetCellNumber(CellRef(1, 0), 2.0), 0);
        EXPECT_EQ(sheet->SetRangeCellFormat(CellRef(0, 0), CellRef(0, 0), kFormatA), 0);
        EXPECT_EQ(sheet->SetRangeCellFormat(CellRef(1, 0), CellRef(1, 0), kFormatB), 0);
        return CSSRange(0, 0, 1, 0);
    }
    int CellsIn(const CSSRange& range) const {
        int count = 0;
        for (int row = range.firstRow; row <= range.lastRow; ++row)
            for (int column = range.firstCol; column <= range.lastCol; ++column)
                count += sheet->CellAt(row, column) != nullptr;
        return count;
    }

    // The tests compare these indexes as numbers, so the two must differ.
    static constexpr uint16_t kFormatA = 17;
    static constexpr uint16_t kFormatB = 18;
    CSSView* view = nullptr;
    CSSSheet* sheet = nullptr;
};

} // namespace

TEST_F(FormatPainterTest, AMixedSourceAsksBeforeMakingMoreThanAHundredCells) {
    struct Case {
        const char* name;
        CSSRange target;
        // Also decides what the message box answers. When it is 0, the list of expected questions
        // stays empty.
        int answer; ///< 0: no question expected
        int32_t code;
        int cellsMade;
    };
    // The limit is tested on both sides: rows 0 to 99 make 100 cells and rows 0 to 100 make 101.
    // Each target is a column of its own, apart from the source in column A, so all its cells are
    // new.
    const Case cases[] = {
        {"100 new cells: no question", CSSRange(0, 2, 99, 2), 0, 0, 100},
        {"101 new cells, refused", CSSRange(0, 3, 100, 3), IDNO, SSErrorCancel, 0},
        {"101 new cells, agreed", CSSRange(0, 4, 100, 4), IDYES, 0, 101},
    };
    const CSSRange source = MixedSource();
    for (const Case& c : cases) {
        std::vector<std::string> expected;
        if (c.answer)
            expected.push_back("Copying this format will create 101 new cells.\n\nDo you wish to continue?");
        {
            // Lives in its own block, so it is gone before the sheet is checked. IDOK is a filler
            // for the case in which no question may come.
            MessageBoxAnswerer answerer(expected, c.answer ? c.answer : IDOK);
            EXPECT_EQ(Paint(source, c.target), c.code) << c.name;
            if (c.answer) {
                ASSERT_EQ(answerer.seen().size(), 1u) << c.name;
                EXPECT_EQ(answerer.seen()[0].caption, "Format Painter") << c.name;
            }
        }
        // The painter ends after one use, and a refusal ends it too.
        EXPECT_FALSE(view->IsFormatPainting()) << c.name;
        // A refusal must leave no cell behind, so the question has to come before the first cell
        // is made.
        EXPECT_EQ(CellsIn(c.target), c.cellsMade) << c.name;
        if (c.cellsMade) {
            // The source's two rows repeat down the target: its first row takes format A and its
            // second format B.
            EXPECT_EQ(sheet->CellAt(c.target.firstRow, c.target.firstCol)->GetFormatIndex(), kFormatA)
                << c.name;
            EXPECT_EQ(sheet->CellAt(c.target.firstRow + 1, c.target.firstCol)->GetFormatIndex(), kFormatB)
                << c.name;
        }
    }
}

TEST_F(FormatPainterTest, OneFormatOverTheSourceIsSetWithoutAskingOrMakingCells) {
    ASSERT_EQ(sheet->SetCellNumber(CellRef(0, 0), 1.0), 0);
    ASSERT_EQ(sheet->SetRangeCellFormat(CellRef(0, 0), CellRef(0, 0), kFormatA), 0);
    ASSERT_EQ(sheet->SetCellNumber(CellRef(5, 3), 4.0), 0); // one existing target cell
    const CSSRange target(0, 2, 16383, 3);                  // whole columns: their own formats change
    // The target has 2 x 16384 = 32768 positions, far above the limit of a mixed source. A single
    // format can go to the columns themselves, so no question is due.
    EXPECT_EQ(Paint(CSSRange(0, 0, 0, 0), target), 0);      // no question: GuardAgainstUnexpectedMessageBoxes
    // The one cell counted is D6, made above; the paint added none.
    EXPECT_EQ(CellsIn(target), 1);
    EXPECT_EQ(sheet->CellAt(5, 3)->GetFormatIndex(), kFormatA);
}

TEST_F(FormatPainterTest, AnOverlapOrASelectionOfOtherThanOneRangeRefuses) {
    const CSSRange source = MixedSource();
    {
        MessageBoxAnswerer answerer({"Unable to copy formats in overlapping ranges."});
        // Source A1:A2 and target A2:A6 share A2. Painting would change a format that is still to
        // be read, and the command refuses with a message.
        EXPECT_EQ(Paint(source, CSSRange(1, 0, 5, 0)), SSErrorCancel);
    }
    // Starts at A3, because A2 belongs to the source and exists anyway.
    EXPECT_EQ(CellsIn(CSSRange(2, 0, 5, 0)), 0);

    Select(source);
    ASSERT_EQ(view->StartFormatPaint(), 0);
    // Adds a second range to the source selection, which is still in place, so two ranges are
    // selected when the painter is applied.
    view->AddSelection(CellRef(10, 10), CellRef(11, 11));
    EXPECT_EQ(view->ApplyFormatPaint(), SSErrorOnlyOneRange);
    // The error switches the painter off as well, so the user has to start it again. The next call
    // then finds nothing to do and answers 0 instead of repeating the error.
    EXPECT_FALSE(view->IsFormatPainting());
    EXPECT_EQ(view->ApplyFormatPaint(), 0) << "nothing to do once the painter is off";
}
