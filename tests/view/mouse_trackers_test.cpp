//===- tests/view/mouse_trackers_test.cpp - Gestures of the sheet view's mouse -----===//
//
// Headless gestures on a real window of the library's class: the buttons are what
// SetKeyboardState says, each gesture hovers first (the hit test chooses the
// tracker while no button is held, as a real mouse does), and the dead time after a
// press runs on a fake clock. Each gesture is checked on the workbook and on what
// the host heard.
//
//===----------------------------------------------------------------------===//

#include "view_test_support.h"

#include "include/zentab.h"
#include "model/graphic_object.h"
#include "model/sheet_group.h"
#include "model/sheet_objects.h"
#include "model/span_list.h"
#include "support/fake_clock.h"
#include "support/thread_dialogs.h"
#include "view/clipboard_data.h"
#include "view/object_placement.h"
#include "view/objects/drawing_object.h"
#include "view/view_clock.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

/// What the host heard of the gestures.
struct GestureSink : BookNotify {
    int selChanges = 0;
    // Cells as the host receives them: both coordinates count from 1, so the cell at row 1, column
    // 1 arrives as (2, 2). A click on a row heading gives column 0.
    std::vector<std::pair<int, int>> clicks;
    std::vector<std::pair<int, int>> doubleClicks;
    void SelChange() override { ++selChanges; }
    void Click(int32_t row, int32_t column) override { clicks.emplace_back(row, column); }
    void DblClick(int32_t row, int32_t column) override { doubleClicks.emplace_back(row, column); }
};

// The modifier flags of a mouse message. Press and DragTo add MK_LBUTTON themselves, so tests pass
// just MK_SHIFT or MK_CONTROL.
constexpr UINT kNoKeys = 0;

/// A view of a three-sheet book on a visible window of 1000 x 740 pixels (room for a Japanese font's wide
/// digits, inside the screen), focused and laid out, reporting to a sink.
class MouseTrackersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The keyboard state belongs to the thread and outlives a test, so it is reset here as
        // well as in TearDown.
        SetButtons(false, false);
        SetViewTickSource(FakeClock::Now);
        window = NewLibraryWindow(WS_POPUP | WS_VISIBLE, 1000, 740);
        ASSERT_NE(window, nullptr);
        view = NewViewOf(NewReadyBook(3));
        view->SetWindow(window);
        // The view keeps the address of the member, so a test can clear what was heard with `sink
        // = GestureSink()` and need not register it again.
        view->SetNotifySink(&sink);
        for (UINT code : {kNotifySelChange, kNotifyClick, kNotifyDblClick})
            view->SetNotifyEnable(code, TRUE);
        ::SendMessageA(window, WM_SETFOCUS, 0, 0);
        // CellRect, EntrySize and the points built on them read the laid-out pane, so a layout has
        // to exist before the first gesture. Tests that hide, freeze or resize something call
        // Update again for the same reason.
        view->Update();
    }
    // The view goes before its window and the fake tick source stays until both are gone. The two
    // checks at the end then hold every test to leaving neither a tracking view nor a mouse
    // capture behind.
    void TearDown() override {
        SetButtons(false, false);
        CSSView::Delete(view);
        ::DestroyWindow(window);
        SetViewTickSource(nullptr);
        EXPECT_EQ(CSSView::GetTrackingView(), nullptr);
        EXPECT_EQ(::GetCapture(), nullptr);
    }

    // Looks the sheet up through the view on each call, so it still gives the right sheet after a
    // rollback has replaced the book. A reference held across such a step would not.
    CSSSheet& Sheet(int index = 0) { return *view->GetBook()->GetSheet(index); }
    std::string Text(int row, int column, int sheet = 0) {
        return Sheet(sheet).GetCellText(CellRef(int16_t(row), int16_t(column)), false);
    }
    // A refused write fails the test but returns from this helper only, as a fatal assertion does
    // in any function; the test body goes on.
    void Put(int row, int column, const char* text, int sheet = 0) {
        ASSERT_EQ(Sheet(sheet).SetCellText(CellRef(int16_t(row), int16_t(column)), text), 0);
    }

    /// The laid-out pixels of a cell: its first pixel and its closing grid line.
    CSSRect CellRect(int row, int column) {
        CSSRect rect;
        EXPECT_TRUE(
            view->GetCellRangeRect(CSSRange(int16_t(row), int16_t(column), int16_t(row), int16_t(column)),
                                   CSSView::kAllParts, rect));
        return rect;
    }
    /// The pixels the axis gives an index (its grid line included).
    int32_t EntrySize(bool rows, int index) {
        // The end of an entry is its last pixel, hence the + 1: start 10 and end 29 give 20. An
        // index without an entry gives 0.
        const SheetAxis& axis = rows ? view->GetPane().Rows() : view->GetPane().Columns();
        for (int n = 0; n < axis.GetEntryCount(); ++n)
            if (axis.GetEntry(n).index == index)
                return axis.GetEntry(n).end - axis.GetEntry(n).start + 1;
        return 0;
    }
    /// A column's stored width, the default where none is stored.
    int32_t ColumnWidth(int column, int sheet = 0) {
        // The size is in 1/256 of a digit's width, not in pixels; the column dragging test
        // converts between the two.
        const SpanSegment* segment = Sheet(sheet).ColumnSizes().Find(column);
        return segment ? segment->size : Sheet(sheet).ColumnSizes().DefaultSize();
    }
    // The middle of the cell, well away from its border and its bottom-right corner, where a
    // selected cell answers with the move and fill trackers instead.
    POINT Inside(int row, int column) {
        const CSSRect rect = CellRect(row, column);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    /// In the column headings, the row headings (row or column -1 for the strip).
    POINT ColumnHeading(int column) {
        // The x comes from the cell in row 0, so that row has to be laid out; RowHeading needs
        // column 0 in the same way.
        return POINT{Inside(0, column).x, view->GetPane().Rows().GetHeadingEnd() / 2};
    }
    POINT RowHeading(int row) {
        return POINT{view->GetPane().Columns().GetHeadingEnd() / 2, Inside(row, 0).y};
    }

    // SendMessage returns after the window procedure has handled the message, so a test can check
    // the result on the next line.
    LRESULT Send(UINT message, WPARAM wParam, POINT at) {
        return ::SendMessageA(window, message, wParam, MAKELPARAM(at.x, at.y));
    }
    void Hover(POINT at, UINT keys = kNoKeys) {
        SetButtons(false, false);
        Send(WM_MOUSEMOVE, keys, at);
    }
    // Hovers with the same modifiers first, so the tracker is chosen under the conditions of the
    // press. The button state changes before the message is sent, because the handler may read it;
    // Release clears it before its message in the same way.
    void Press(POINT at, UINT keys = kNoKeys) {
        Hover(at, keys);
        SetButtons(true, false);
        Send(WM_LBUTTONDOWN, keys | MK_LBUTTON, at);
    }
    // Leaves the button state alone: it counts on a Press before it that has not been released.
    void DragTo(POINT at, UINT keys = kNoKeys) { Send(WM_MOUSEMOVE, keys | MK_LBUTTON, at); }
    void Release(POINT at, UINT keys = kNoKeys) {
        SetButtons(false, false);
        Send(WM_LBUTTONUP, keys, at);
    }
    // The fake clock does not move between press and release, so a click lies wholly within the
    // dead time.
    void Click(POINT at, UINT keys = kNoKeys) {
        Press(at, keys);
        Release(at, keys);
    }
    /// A press, a move past the dead time and the release there.
    void Drag(POINT from, POINT to, UINT keys = kNoKeys) {
        Press(from, keys);
        // Advancing by exactly the dead time is enough to end it; one millisecond less is still a
        // tremor, as the column width test checks.
        clock.Advance(kTrackerDeadTimeMs);
        DragTo(to, keys);
        Release(to, keys);
    }
    // For tests that expect a single range. The ends are normalized, so an expected value can be
    // written top-left first whichever way the drag went. With several ranges, index by
    // GetActiveRange as the first test does.
    CSSRange ActiveRange() {
        const CSSSelection& selection = view->GetSelection();
        EXPECT_EQ(selection.GetRangeCount(), 1u);
        CSSRange range = selection.GetRanges()[0];
        range.Normalize();
        return range;
    }
    /// Selects both sheets 0 and 1, sheet 0 shown.
    void SelectTwoSheets() {
        // Adds sheet 1 to the selection without activating it, so the gestures still go to sheet 0
        // while their edits are due on both.
        view->GetWindowInfo().SetSheetSelected(1, true);
        ASSERT_TRUE(view->GetWindowInfo().IsSheetSelected(0));
    }

    // Time stands still unless a test advances it, so the speed of the machine cannot carry a
    // gesture past the dead time.
    FakeClock clock;
    HWND window = nullptr;
    // Owned by the fixture and deleted in TearDown. A test that deletes it has to put another view
    // in its place.
    CSSView* view = nullptr;
    GestureSink sink;
};

//===-- Selecting cells --------------------------------------------------------===//

TEST_F(MouseTrackersTest, ClicksSelectCellsHeadingsAndRangesWithShiftAndControl) {
    struct Case {
        const char* what;
        int row, column;
        UINT keys;
        CSSRange expected; ///< the active range after the click on B2 first
        CellRef active;
        uint32_t ranges;
    };
    // Each case starts from a click on (1, 1). Shift keeps that cell as the anchor and active
    // cell, so a click on (3, 4) spans (1, 1) to (3, 4). Control leaves the first range and adds a
    // second one, which becomes the active range.
    const Case cases[] = {
        {"a cell", 3, 4, kNoKeys, CSSRange(3, 4, 3, 4), CellRef(3, 4), 1},
        {"shift extends", 3, 4, MK_SHIFT, CSSRange(1, 1, 3, 4), CellRef(1, 1), 1},
        {"control adds", 3, 4, MK_CONTROL, CSSRange(3, 4, 3, 4), CellRef(3, 4), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Click(Inside(1, 1));
        // Drops what the first click reported, so the checks below count the second click alone.
        sink = GestureSink();
        Click(Inside(c.row, c.column), c.keys);
        const CSSSelection& selection = view->GetSelection();
        ASSERT_EQ(selection.GetRangeCount(), c.ranges);
        CSSRange active = selection.GetRanges()[uint32_t(selection.GetActiveRange())];
        active.Normalize();
        EXPECT_EQ(active, c.expected);
        EXPECT_EQ(selection.GetActiveCell(), c.active);
        // A change has to be reported at least once; how often is left open. The click itself is
        // held to exactly one report.
        EXPECT_GE(sink.selChanges, 1);
        EXPECT_EQ(sink.clicks, (std::vector<std::pair<int, int>>{{c.row + 1, c.column + 1}}));
    }
}

TEST_F(MouseTrackersTest, HeadingsSelectWholeRowsAndColumnsAndShiftControlOnTheCornerSelectsTheHeadings) {
    Click(RowHeading(4));
    EXPECT_EQ(ActiveRange(), CSSRange(4, 0, 4, kMaxCol));
    EXPECT_EQ(view->GetSelection().GetActiveCell(), CellRef(4, 0));
    EXPECT_EQ(sink.clicks.back(), std::make_pair(5, 0)) << "the heading has no column";

    Click(ColumnHeading(2));
    EXPECT_EQ(ActiveRange(), CSSRange(0, 2, kMaxRow, 2));

    // Dragging along the row headings extends by whole rows.
    Press(RowHeading(1));
    // The clock is not advanced here: a selecting drag follows the mouse at once, unlike drags
    // that resize or move something.
    DragTo(RowHeading(3));
    Release(RowHeading(3));
    EXPECT_EQ(ActiveRange(), CSSRange(1, 0, 3, kMaxCol));

    // The middle of the corner where the two heading bands cross, which belongs to no row and no
    // column.
    const POINT corner{view->GetPane().Columns().GetHeadingEnd() / 2,
                       view->GetPane().Rows().GetHeadingEnd() / 2};
    sink = GestureSink();
    Click(corner, MK_SHIFT | MK_CONTROL);
    // The cell ranges are gone and just the corner flag is set; the row headings' flag staying
    // clear shows that the parts are selected separately.
    EXPECT_EQ(view->GetSelection().GetRangeCount(), 0u);
    EXPECT_TRUE(view->GetSelection().GetSelHdrTopLeft());
    EXPECT_FALSE(view->GetSelection().GetSelHdrRow());
    EXPECT_EQ(sink.selChanges, 1);
}

TEST_F(MouseTrackersTest, DraggingSelectsFromThePressAndAFrozenColumnSelectsTheRow) {
    Press(Inside(1, 1));
    DragTo(Inside(4, 3));
    Release(Inside(4, 3));
    EXPECT_EQ(ActiveRange(), CSSRange(1, 1, 4, 3));
    EXPECT_EQ(view->GetSelection().GetActiveCell(), CellRef(1, 1));

    view->SetSharedFrozenCols(0, 1);
    // Lays the pane out with column 0 frozen before Inside(2, 0) is worked out. The click then
    // takes the whole of row 2, and the active cell is (2, 1), not the clicked cell.
    view->Update();
    Click(Inside(2, 0));
    EXPECT_EQ(ActiveRange(), CSSRange(2, 0, 2, kMaxCol));
    EXPECT_EQ(view->GetSelection().GetActiveCell(), CellRef(2, 1)) << "the first scrollable column is active";
}

TEST_F(MouseTrackersTest, WithoutSelectionsAClickIsStillReportedAndSelectsNothing) {
    // Makes a known selection while selecting is still allowed, so that the later check can tell
    // an untouched selection from a new one.
    Click(Inside(1, 1));
    view->GetSettings().displayFlags &= uint16_t(~kAllowSelections);
    sink = GestureSink();
    Hover(Inside(5, 5));
    // Checked between hover and click, because the choice of tracker is what the setting changes:
    // this one reports the click and leaves the selection as it was.
    EXPECT_EQ(&view->GetCurrentTracker(), &ProcessTrackers().cellClick);
    Click(Inside(5, 5));
    EXPECT_EQ(ActiveRange(), CSSRange(1, 1, 1, 1));
    EXPECT_EQ(sink.clicks, (std::vector<std::pair<int, int>>{{6, 6}}));
    EXPECT_EQ(sink.selChanges, 0);
}

TEST_F(MouseTrackersTest, DoubleClicksReportTheCellAndOnHeadingsEditTheHeadingInstead) {
    // Sends the double click message alone. Windows sends a press and a release before it, which
    // would add click reports and selection changes to what is being checked.
    auto doubleClick = [&](POINT at) {
        Hover(at);
        Send(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    };
    doubleClick(Inside(2, 3));
    EXPECT_EQ(sink.doubleClicks, (std::vector<std::pair<int, int>>{{3, 4}}));

    view->GetSettings().permissionFlags |= kAllowEditHeaders;
    doubleClick(ColumnHeading(3));
    EXPECT_EQ(sink.doubleClicks.size(), 1u) << "a heading double click is the heading editor's";
    Sheet().SetEnableProtection(true);
    // Answers the message box that the protected sheet brings up, which would otherwise wait for a
    // user. Counting its texts shows that the double click reached the editing command and was
    // refused there.
    MessageBoxAnswerer answerer({"Sheet with protection enabled\ncannot be modified by this command."});
    doubleClick(RowHeading(2));
    EXPECT_EQ(answerer.texts().size(), 1u);
    EXPECT_EQ(sink.doubleClicks.size(), 1u);
}

//===-- Column widths and row heights ------------------------------------------===//

TEST_F(MouseTrackersTest, DraggingAColumnBoundarySetsTheWidthOnlyAfterTheDeadTime) {
    const CSSRect b = CellRect(0, 1);
    const int32_t digit = view->GetPane().GetDigitWidth();
    ASSERT_GT(digit, 0);
    // Measured before any drag, as the expected width is built on the column's size at the press.
    const int32_t pixels = EntrySize(false, 1);
    const POINT boundary{b.right, ColumnHeading(1).y};
    Hover(boundary);
    ASSERT_EQ(&view->GetCurrentTracker(), &ProcessTrackers().colWidth);
    EXPECT_EQ(view->GetCurrentTracker().GetCursorIndex(), 2);

    // A tremor within the dead time changes nothing.
    const int32_t before = ColumnWidth(1);
    Press(boundary);
    // The last moment inside the dead time. The move is the same 20 pixels as in the drag below,
    // so time alone separates the two results.
    clock.Advance(kTrackerDeadTimeMs - 1);
    DragTo(POINT{boundary.x + 20, boundary.y});
    Release(POINT{boundary.x + 20, boundary.y});
    EXPECT_EQ(ColumnWidth(1), before);

    SelectTwoSheets();
    Drag(boundary, POINT{boundary.x + 20, boundary.y});
    // Pixels become 1/256 digit units, rounded to the nearest. With 65 pixels and a digit of 7 the
    // sum is (85 * 256 + 3) / 7 = 3109, where plain division would give 3108.
    const int32_t expected = ((pixels + 20) * 256 + digit / 2) / digit;
    for (int sheet : {0, 1})
        EXPECT_EQ(ColumnWidth(1, sheet), expected) << "every selected sheet, sheet " << sheet;
    EXPECT_EQ(ColumnWidth(1, 2), before) << "not a sheet that is not selected";
}

TEST_F(MouseTrackersTest, ABoundaryBeforeHiddenColumnsWidensTheFirstHiddenOneFromNothing) {
    SheetGroupIter group(view);
    ASSERT_EQ(SheetGroup::SetColHidden(group, 2, 3, true), 0);
    view->Update();
    const CSSRect b = CellRect(0, 1);
    // Two pixels past the closing line of column 1, on the side where the hidden columns lie. The
    // hit is then column 2, with a cursor different from that of an ordinary boundary.
    const POINT justRight{b.right + 2, ColumnHeading(1).y};
    Hover(justRight);
    ASSERT_EQ(&view->GetCurrentTracker(), &ProcessTrackers().colWidth);
    EXPECT_EQ(view->GetCurrentTracker().GetCursorIndex(), 7);
    EXPECT_EQ(ProcessTrackers().colWidth.GetIndex(), 2);

    Drag(justRight, POINT{justRight.x + 30, justRight.y});
    view->Update();
    EXPECT_TRUE(view->GetPane().Columns().IsShown(2));
    EXPECT_FALSE(view->GetPane().Columns().IsShown(3)) << "only the first hidden column comes back";
    // The hidden column starts from 0 and not from the width it had before hiding: 0 + 30 pixels
    // moved = 30.
    EXPECT_EQ(EntrySize(false, 2), 30) << "widened from 0 by the distance moved";
}

TEST_F(MouseTrackersTest, ABoundaryInsideSelectedWholeColumnsSizesThemAll) {
    Press(ColumnHeading(1));
    DragTo(ColumnHeading(3));
    Release(ColumnHeading(3));
    ASSERT_EQ(ActiveRange(), CSSRange(0, 1, kMaxRow, 3));
    const CSSRect c = CellRect(0, 2);
    // The dragged boundary is that of column 2, the middle one of the selected columns 1 to 3, so
    // columns on both sides of it have to follow.
    Drag(POINT{c.right, ColumnHeading(2).y}, POINT{c.right + 10, ColumnHeading(2).y});
    const int32_t width = ColumnWidth(2);
    // Without this check the two comparisons below would also pass if the drag had changed
    // nothing.
    EXPECT_NE(width, Sheet().ColumnSizes().DefaultSize());
    EXPECT_EQ(ColumnWidth(1), width);
    EXPECT_EQ(ColumnWidth(3), width);
    EXPECT_EQ(ColumnWidth(4), Sheet().ColumnSizes().DefaultSize());
}

TEST_F(MouseTrackersTest, DoubleClickingARowBoundaryInSelectedWholeRowsMakesTheirHeightsAutomatic) {
    SheetGroupIter group(view);
    // Gives rows 0 to 9 a stored, fixed height, so Find has a segment for each row checked and a
    // change to automatic shows.
    ASSERT_EQ(SheetGroup::SetRowHeight(group, 0, 9, 400, false, false), 0);
    view->Update();
    Press(RowHeading(1));
    DragTo(RowHeading(3));
    Release(RowHeading(3));
    const CSSRect row2 = CellRect(2, 0);
    const POINT boundary{RowHeading(2).x, row2.bottom};
    Hover(boundary);
    ASSERT_EQ(&view->GetCurrentTracker(), &ProcessTrackers().rowHeight);
    EXPECT_EQ(view->GetCurrentTracker().GetCursorIndex(), 3);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, boundary);
    // Goes one row before and two rows after the selected rows 1 to 3, so a change that spills
    // over the selection is noticed.
    for (int row = 0; row <= 5; ++row) {
        const SpanSegment* segment = Sheet().RowSizes().Find(row);
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->IsAutoSize(), row >= 1 && row <= 3) << row;
    }
}

//===-- The fill handle --------------------------------------------------------===//

TEST_F(MouseTrackersTest, TheFillHandleContinuesAListOrCopiesWhatIsNone) {
    // With the list alpha, beta, gamma, the source "beta" goes on with "gamma", wraps to "alpha"
    // and comes back to "beta". With filling switched off it is copied, and so is "7", which no
    // list contains and which is not counted up.
    const struct {
        const char* source;
        bool autoFill;
        const char* expected[3];
    } cases[] = {
        {"beta", true, {"gamma", "alpha", "beta"}},
        {"beta", false, {"beta", "beta", "beta"}},
        {"7", true, {"7", "7", "7"}},
    };
    int lists = 0;
    view->GetBook()->GetAutoFillItemsCount(lists);
    // The index is one more than the number of lists the book has, so the new list is added and
    // replaces none.
    ASSERT_EQ(view->GetBook()->SetAutoFillItems(lists + 1, "alpha;beta;gamma"), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " " << c.autoFill);
        uint16_t& permissions = view->GetSettings().permissionFlags;
        permissions =
            c.autoFill ? uint16_t(permissions | kAllowAutoFill) : uint16_t(permissions & ~kAllowAutoFill);
        Put(1, 1, c.source);
        Put(5, 1, "below"); // past the fill: untouched
        Click(Inside(1, 1));
        const CSSRect cell = CellRect(1, 1);
        // One pixel beyond the cell's bottom-right corner. The cell was clicked just before, since
        // the handle belongs to the selection.
        const POINT handle{cell.right + 1, cell.bottom + 1};
        Hover(handle);
        ASSERT_EQ(&view->GetCurrentTracker(), &ProcessTrackers().fillHandle);
        // Ends three rows down and one column right of the source. The fill takes one direction,
        // so rows 2 to 4 of column 1 are written and (2, 2) stays empty.
        Drag(handle, Inside(4, 2)); // further down than right: down only
        EXPECT_EQ(ActiveRange(), CSSRange(1, 1, 4, 1));
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(Text(2 + n, 1), c.expected[n]) << n;
        EXPECT_EQ(Text(5, 1), "below");
        EXPECT_EQ(Text(2, 2), "");
        EXPECT_EQ(view->GetBook()->GetSnapshot(), nullptr) << "the transaction ended";
    }
}

TEST_F(MouseTrackersTest, AFillOrMoveThatAnotherSelectedSheetRefusesChangesNoSheet) {
    Put(1, 1, "1");
    Put(1, 1, "1", 1);
    SelectTwoSheets();
    Sheet(1).SetEnableProtection(true);
    // One message for the fill and one for the move; each gesture stops at its first refusal
    // instead of asking for every sheet.
    MessageBoxAnswerer answerer({"Locked cells cannot be modified.", "Locked cells cannot be modified."});
    Click(Inside(1, 1));
    const CSSRect cell = CellRect(1, 1);
    Drag(POINT{cell.right + 1, cell.bottom + 1}, Inside(3, 1));
    Drag(POINT{cell.left, Inside(1, 1).y}, Inside(1, 3));
    EXPECT_EQ(answerer.texts().size(), 2u);
    // Sheet 0 is not protected and could have taken both edits. It has to stay unchanged too, as
    // an edit applies to all the selected sheets or to none.
    for (int sheet : {0, 1}) {
        SCOPED_TRACE(sheet);
        EXPECT_EQ(Text(1, 1, sheet), "1");
        EXPECT_EQ(Text(2, 1, sheet), "");
        EXPECT_EQ(Text(1, 3, sheet), "");
    }
    EXPECT_EQ(ActiveRange(), CSSRange(1, 1, 1, 1)) << "the selection went back to the source";
}

//===-- Moving and copying ranges ----------------------------------------------===//

TEST_F(MouseTrackersTest, ARangeDraggedByItsBorderMovesOrCopiesAndATremorDoesNothing) {
    const struct {
        const char* what;
        UINT keys;
        bool pastDeadTime;
        const char* atSource;
        const char* atDest;
    } cases[] = {
        {"move", kNoKeys, true, "", "1"},
        {"copy", MK_CONTROL, true, "1", "1"},
        {"tremor", kNoKeys, false, "1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left at the source and the destination.
        Sheet().ClearRange(0, 0, 10, 10, false, false, ZtClearAll, false);
        Put(1, 1, "1");
        Click(Inside(1, 1));
        // The left border at half height: on the edge of the selection, but clear of the fill
        // handle at the bottom-right corner.
        const POINT edge{CellRect(1, 1).left, Inside(1, 1).y};
        Hover(edge, c.keys);
        ASSERT_EQ(&view->GetCurrentTracker(), &ProcessTrackers().moveRange);
        Press(edge, c.keys);
        if (c.pastDeadTime)
            clock.Advance(kTrackerDeadTimeMs);
        // Keeps the x of the press, so the range shifts by two rows and no columns. The tremor
        // case travels just as far and differs only in the time passed.
        const POINT target{edge.x, Inside(3, 1).y};
        DragTo(target, c.keys);
        Release(target, c.keys);
        EXPECT_EQ(Text(1, 1), c.atSource);
        EXPECT_EQ(Text(3, 1), c.atDest);
    }
}

TEST_F(MouseTrackersTest, MovingOntoAnOverlappingDestinationKeepsTheSourceCellsItCovers) {
    Put(1, 1, "a");
    Put(2, 1, "b");
    Put(4, 1, "gone"); // in the destination, outside the source
    Press(Inside(1, 1));
    DragTo(Inside(3, 1));
    Release(Inside(3, 1));
    ASSERT_EQ(ActiveRange(), CSSRange(1, 1, 3, 1));
    Put(3, 1, "c");
    const POINT edge{CellRect(1, 1).left, Inside(1, 1).y};
    // Grabbed at row 1 and dropped at row 2, so rows 1 to 3 move to 2 to 4. Copying cell by cell
    // from the top would overwrite "b" before it was read; the checks require "a", "b", "c" in
    // order, with "gone" replaced.
    Drag(edge, POINT{edge.x, Inside(2, 1).y});
    EXPECT_EQ(Text(1, 1), "");
    EXPECT_EQ(Text(2, 1), "a");
    EXPECT_EQ(Text(3, 1), "b");
    EXPECT_EQ(Text(4, 1), "c");
    EXPECT_EQ(ActiveRange(), CSSRange(2, 1, 4, 1));
}

TEST_F(MouseTrackersTest, AMoveNestsInsideTheHostsTransactionWhichCanStillUndoIt) {
    Put(1, 1, "1");
    Click(Inside(1, 1));
    // The snapshot exists while a transaction is open. The move uses a transaction of its own, and
    // ending that one must not close this outer one or the rollback would have nothing to return
    // to.
    ASSERT_EQ(view->GetBook()->TransactStart(), 0);
    const POINT edge{CellRect(1, 1).left, Inside(1, 1).y};
    Drag(edge, POINT{edge.x, Inside(3, 1).y});
    EXPECT_EQ(Text(3, 1), "1");
    ASSERT_NE(view->GetBook()->GetSnapshot(), nullptr) << "the host's transaction is still open";
    ASSERT_EQ(view->GetBook()->TransactRollback(), 0);
    // The rollback gave the view the snapshot: the book is found through the view.
    EXPECT_EQ(Text(1, 1), "1");
    EXPECT_EQ(Text(3, 1), "");
    EXPECT_EQ(view->GetBook()->GetSnapshot(), nullptr);
}

/// Stands in for the system's drag loop, which cannot end without a user: it notes
/// what was dragged and answers the effect a drop target chose.
struct DragLoopStandIn {
    // Static, because the drag loop is installed as a plain function and has no object to keep
    // state in. Each case has to reset these members itself.
    static inline DWORD effect = DROPEFFECT_NONE;
    static inline int runs = 0;
    static inline std::string text;
    static DWORD Run(ZtDataObject& data) {
        ++runs;
        HGLOBAL block = nullptr;
        // The rendered block belongs to the caller: the text is copied out while the block is
        // locked, then the block is freed.
        if (data.RenderFormat(CF_TEXT, &block) == S_OK && block) {
            text = static_cast<const char*>(::GlobalLock(block));
            ::GlobalUnlock(block);
            ::GlobalFree(block);
        }
        SetButtons(false, false); // the drop released the button
        return effect;
    }
};

TEST_F(MouseTrackersTest, ARangeDraggedOutOfTheWindowBecomesAnOleDragThatAMoveEmpties) {
    // The drag loop is shared by the whole process, so the previous one is kept and put back at
    // the end of the test.
    const DragLoop previous = SetDragLoop(&DragLoopStandIn::Run);
    const struct {
        const char* what;
        DWORD effect;
        const char* atSource;
    } cases[] = {
        {"moved", DROPEFFECT_MOVE, ""},
        {"copied", DROPEFFECT_COPY, "1"},
        {"nothing dropped", DROPEFFECT_NONE, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DragLoopStandIn::effect = c.effect;
        DragLoopStandIn::runs = 0;
        DragLoopStandIn::text.clear();
        Put(1, 1, "1");
        Put(2, 1, "2");
        ASSERT_EQ(view->SetSelection(CellRef(1, 1), CellRef(2, 1), CellRef(1, 1), TRUE), 0);
        const POINT edge{CellRect(1, 1).left, Inside(1, 1).y};
        Hover(edge);
        ASSERT_EQ(&view->GetCurrentTracker(), &ProcessTrackers().moveRange);
        Press(edge);
        clock.Advance(kTrackerDeadTimeMs);
        // Moves the outline three rows down inside the sheet, so there is a pending move that
        // leaving the window has to drop. Had it been made, (4, 1) would hold "1".
        DragTo(POINT{edge.x, Inside(4, 1).y}); // a move inside the sheet first
        RECT client{};
        ::GetClientRect(window, &client);
        // Forty pixels past the right edge of the client area. The loop runs inside this message,
        // so its count and text can be checked straight after.
        DragTo(POINT{client.right + 40, Inside(4, 1).y});
        ASSERT_EQ(DragLoopStandIn::runs, 1);
        EXPECT_EQ(DragLoopStandIn::text, "1\r\n2\r\n") << "the source, not the moved range";
        EXPECT_EQ(Text(1, 1), c.atSource);
        EXPECT_EQ(Text(4, 1), "") << "the move inside the sheet was not made";
        EXPECT_EQ(ActiveRange(), CSSRange(1, 1, 2, 1)) << "the selection before the drag";
        EXPECT_EQ(CSSView::GetTrackingView(), nullptr);
        // The button went up during the loop, so this late release has to find no gesture left: it
        // may neither run the loop again nor move anything.
        Release(POINT{client.right + 40, Inside(4, 1).y});
        EXPECT_EQ(DragLoopStandIn::runs, 1);
    }
    SetDragLoop(previous);
}

//===-- Sheet tabs and the split box -------------------------------------------===//

TEST_F(MouseTrackersTest, TabClicksSelectARunToggleOrActivateASheet) {
    // The positions are read once and used for every click, so the test counts on the tabs staying
    // in place while the selection changes.
    const auto tabs = view->GetSheetTabs();
    ASSERT_EQ(tabs.size(), 3u);
    auto tabPoint = [&](int sheet) {
        return POINT{(tabs[size_t(sheet)].left + tabs[size_t(sheet)].right) / 2,
                     (view->GetTabArea().top + view->GetTabArea().bottom) / 2};
    };
    auto selected = [&] {
        std::vector<int> out;
        for (int sheet = 0; sheet < 3; ++sheet)
            if (view->GetWindowInfo().IsSheetSelected(sheet))
                out.push_back(sheet);
        return out;
    };
    Hover(tabPoint(2));
    ASSERT_EQ(&view->GetCurrentTracker(), &ProcessTrackers().sheetTab);
    // Shift selects the run from the shown sheet 0 to the clicked sheet 2, taking sheet 1 with it.
    Click(tabPoint(2), MK_SHIFT);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2}));
    EXPECT_GE(sink.selChanges, 1);
    Click(tabPoint(1), MK_CONTROL);
    EXPECT_EQ(selected(), (std::vector<int>{0, 2}));
    Click(tabPoint(0), MK_CONTROL);
    EXPECT_EQ(selected(), (std::vector<int>{0, 2})) << "the shown sheet stays selected";
    // Sheet 2 is already selected here; a plain click still activates it and reduces the selection
    // to it alone.
    Click(tabPoint(2));
    EXPECT_EQ(view->GetWindowInfo().activeSheet, 2);
    EXPECT_EQ(view->GetSheet(), &Sheet(2));
    EXPECT_EQ(selected(), (std::vector<int>{2}));
}

TEST_F(MouseTrackersTest, TheSplitBoxSetsTheTabShareAndIgnoresASheetAreaOfNoWidth) {
    const CSSRect box = view->GetSplitBox();
    ASSERT_GT(box.Width(), 0);
    const POINT at{box.left + 1, (box.top + box.bottom) / 2};
    Hover(at);
    ASSERT_EQ(&view->GetCurrentTracker(), &ProcessTrackers().splitBox);
    Press(at);
    const int32_t width = view->GetSheetAreaRect().Width();
    // The distance from the pointer to the box's right edge, negative here. It is kept through the
    // drag, so the box does not jump to the pointer.
    const int32_t offset = at.x - box.right;
    DragTo(POINT{100, at.y});
    // The share is in thousandths of the sheet area's width, rounded to the nearest. With a width
    // of 900 and an offset of -7 the edge lands at 107, and (107000 + 450) / 900 = 119.
    EXPECT_EQ(view->GetWindowInfo().tabShare, ((100 - offset) * 1000 + width / 2) / width);

    // The host shrinks the sheet area to nothing under the drag.
    const uint16_t share = view->GetWindowInfo().tabShare;
    CSSRect empty = view->GetSheetAreaRect();
    empty.right = empty.left;
    // With a width of 0 the share cannot be worked out, as the width is its divisor; the move has
    // to leave the last share standing.
    view->GetPane().SetSheetArea(empty);
    DragTo(POINT{150, at.y});
    EXPECT_EQ(view->GetWindowInfo().tabShare, share);
    Release(POINT{150, at.y});
}

//===-- Gestures given up ------------------------------------------------------===//

TEST_F(MouseTrackersTest, AFileReadOrTheSheetLeftUnderAGestureCancelsIt) {
    enum class Ending { OtherSheet, AfterLoad };
    for (Ending ending : {Ending::OtherSheet, Ending::AfterLoad}) {
        SCOPED_TRACE(int(ending));
        // The second pass starts with sheet 1 shown, since the first one switched to it, so the
        // layout is renewed before the boundary is read.
        view->Update();
        const CSSRect b = CellRect(0, 1);
        const POINT boundary{b.right, ColumnHeading(1).y};
        Press(boundary);
        ASSERT_EQ(CSSView::GetTrackingView(), view);
        if (ending == Ending::AfterLoad)
            ASSERT_EQ(view->AfterLoad(TRUE), 0);
        else
            view->ActivateSheet(1);
        EXPECT_EQ(CSSView::GetTrackingView(), nullptr);
        EXPECT_EQ(::GetCapture(), nullptr);
        EXPECT_EQ(&view->GetCurrentTracker(), &GetDefaultTracker());
        // Read from the sheet shown after the change, which is the one a surviving gesture would
        // resize.
        const int32_t before = ColumnWidth(1, view->GetWindowInfo().activeSheet);
        // Ends the dead time while the button still counts as held. A resize would now go through,
        // so unchanged widths can only come from the cancelled gesture.
        clock.Advance(kTrackerDeadTimeMs);
        DragTo(POINT{boundary.x + 25, boundary.y});
        Release(POINT{boundary.x + 25, boundary.y});
        EXPECT_EQ(ColumnWidth(1, view->GetWindowInfo().activeSheet), before)
            << "the sheet now shown kept its widths";
    }
}

TEST_F(MouseTrackersTest, AViewDeletedDuringAGestureLeavesNoTrackingViewOrCapture) {
    Press(Inside(1, 1));
    ASSERT_EQ(CSSView::GetTrackingView(), view);
    ASSERT_EQ(::GetCapture(), window);
    CSSView::Delete(view);
    EXPECT_EQ(CSSView::GetTrackingView(), nullptr);
    EXPECT_EQ(::GetCapture(), nullptr);
    view = NewViewOf(NewReadyBook()); // for TearDown
}

//===-- Drawing objects --------------------------------------------------------===//

/// What the trackers asked of the probe objects, in order ("BeginDrag 10 20" and so
/// on); kept outside the objects so that it outlives one removed mid-gesture.
std::vector<std::string> g_objectCalls;

// One string for each call, with both numbers always present, so whole sequences can be compared
// as vectors.
void Record(const char* call, int32_t a, int32_t b) {
    g_objectCalls.push_back(std::string(call) + " " + std::to_string(a) + " " + std::to_string(b));
}

/// A drawing object that records the gesture calls. A button acts on a click; a
/// selected probe has a handle at its bottom-right corner (cursor 4). Like a shape,
/// it removes itself when a creating drag ends where it began.
class ProbeObject : public DrawingObject {
public:
    ProbeObject(CSSSheet* sheet, int32_t type) : DrawingObject(sheet), m_type(type) {}
    GraphicObject* CloneEmpty(CSSSheet* sheet) const override { return new ProbeObject(sheet, m_type); }
    int32_t GetType() const override { return m_type; }
    BOOL ActivatesOnClick(ModelView&) override { return m_type == kObjButton; }
    BOOL HitTest(ModelView&, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                 int32_t& cursor) override {
        // The handle reaches three pixels to each side of the corner pixel, so also a little
        // outside the object: with w = 100 it takes x from 96 to 102. A hit on the body leaves
        // `cursor` as the caller set it.
        if (selected && std::abs(x - (w - 1)) <= 3 && std::abs(y - (h - 1)) <= 3) {
            cursor = 4;
            return TRUE;
        }
        return x >= 0 && x < w && y >= 0 && y < h;
    }
    void BeginDrag(ModelView&, UINT, const CSSRect& rect, int32_t x, int32_t y) override {
        // Recorded relative to the object's rectangle, so the numbers depend on where in the
        // object it was grabbed and not on where it lies.
        Record("BeginDrag", x - rect.left, y - rect.top);
    }
    void Drag(ModelView&, UINT, int32_t dx, int32_t dy) override { Record("Drag", dx, dy); }
    void EndDrag(ModelView&, UINT, int32_t dx, int32_t dy) override { Record("EndDrag", dx, dy); }
    void BeginCreate(ModelView&, UINT, int32_t x, int32_t y) override { Record("BeginCreate", x, y); }
    void CreateDrag(ModelView&, UINT, int32_t dx, int32_t dy) override { Record("CreateDrag", dx, dy); }
    BOOL EndCreate(ModelView&, UINT, int32_t dx, int32_t dy) override {
        Record("EndCreate", dx, dy);
        if (dx == 0 && dy == 0)
            GetSheet()->RemoveObject(this); // a click makes nothing
        return TRUE;
    }
    void AfterCreate(ModelView&) override { Record("AfterCreate", 0, 0); }

private:
    int32_t m_type;
};

struct ObjectSink : GestureSink {
    std::vector<std::pair<std::string, int>> objectClicks;
    std::vector<std::pair<std::string, int>> objectDoubleClicks;
    // The name can be null, which std::string cannot be built from; it is recorded as an empty
    // string.
    void ObjClick(const char* name, int32_t id) override { objectClicks.emplace_back(name ? name : "", id); }
    void ObjDblClick(const char* name, int32_t id) override {
        objectDoubleClicks.emplace_back(name ? name : "", id);
    }
};

/// The mouse fixture with probe objects made for every type while it runs, the
/// object notifications on.
class ObjectTrackersTest : public MouseTrackersTest {
protected:
    void SetUp() override {
        MouseTrackersTest::SetUp();
        m_previousMaker = InstalledGraphicObjectMaker();
        InstallGraphicObjectMaker(
            [](int32_t type, CSSSheet* sheet) -> GraphicObject* { return new ProbeObject(sheet, type); });
        // From here on `objects` hears everything, cell clicks and selection changes included,
        // through the members it inherits.
        view->SetNotifySink(&objects);
        for (UINT code : {kNotifySelChange, kNotifyClick, kNotifyObjClick, kNotifyObjDblClick})
            view->SetNotifyEnable(code, TRUE);
        g_objectCalls.clear();
        // The view hit tests only when the mouse moved: start away from every
        // point an earlier test left it on.
        Hover(POINT{1, 1});
    }
    void TearDown() override {
        // The base class deletes the view first, while the probe maker is still installed; the
        // previous maker returns when no view of this test is left.
        MouseTrackersTest::TearDown();
        InstallGraphicObjectMaker(m_previousMaker);
    }

    /// A new object of `type` over the cells rows..lastRow, columns..lastCol, placed.
    GraphicObject* AddObject(int32_t type, int row, int column, int lastRow, int lastColumn,
                             const char* name = nullptr) {
        GraphicObject* object = nullptr;
        EXPECT_EQ(Sheet().CreateObject(type, object), 0);
        if (!object)
            return nullptr;
        CSSObjectAnchor& anchor = object->Anchor();
        anchor.firstRow = int16_t(row), anchor.firstCol = int16_t(column);
        anchor.lastRow = int16_t(lastRow), anchor.lastCol = int16_t(lastColumn);
        object->SetName(name);
        // The anchor is written directly, so the pane has to be told to place the objects again.
        // The Update that follows makes the placement PlacedRect looks for.
        view->GetPane().MarkObjectsForPlacing();
        view->Update();
        return object;
    }
    CSSRect PlacedRect(const GraphicObject* object) {
        for (const ObjectPlacement* p = view->GetPane().GetPlacements(); p; p = p->next)
            if (p->GetObject() == object)
                return p->GetRect();
        ADD_FAILURE() << "the object is not placed";
        return CSSRect();
    }
    POINT Centre(const GraphicObject* object) {
        const CSSRect rect = PlacedRect(object);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    static POINT Moved(POINT at, int dx, int dy) { return POINT{at.x + dx, at.y + dy}; }
    // In the order of the selection, which the Shift test relies on: an object added later comes
    // last.
    std::vector<GraphicObject*> Selected() {
        std::vector<GraphicObject*> selected;
        for (int32_t n = 0; n < view->GetSelection().CountObjects(); ++n)
            selected.push_back(view->GetSelection().GetObjectAt(n));
        return selected;
    }
    int ObjectCount() { return int(Sheet().Objects().GetCount()); }

    ObjectSink objects;

private:
    GraphicObjectMaker m_previousMaker = nullptr;
};

TEST_F(ObjectTrackersTest, AButtonReportsObjClickOnlyWhenReleasedOverItAndObjDblClickOnADoubleClick) {
    GraphicObject* button = AddObject(kObjButton, 2, 2, 4, 3, "Go");
    ASSERT_NE(button, nullptr);
    const POINT centre = Centre(button);
    const CSSRect rect = PlacedRect(button);

    Press(centre);
    EXPECT_EQ(&view->GetCurrentTracker(), &ProcessTrackers().objectClick);
    // A release a few pixels from the press but still over the button counts as a click; the next
    // gesture ends 20 pixels beyond its right edge and does not.
    Release(Moved(centre, 3, 2));
    Press(centre);
    DragTo(POINT{rect.right + 20, centre.y});
    Release(POINT{rect.right + 20, centre.y});
    EXPECT_EQ(objects.objectClicks, (std::vector<std::pair<std::string, int>>{{"Go", button->GetId()}}))
        << "a release away from the button clicks nothing";
    EXPECT_EQ(Selected(), std::vector<GraphicObject*>{}) << "a button acts instead of being selected";
    EXPECT_TRUE(sink.clicks.empty());

    Hover(centre);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, centre);
    EXPECT_EQ(objects.objectDoubleClicks,
              (std::vector<std::pair<std::string, int>>{{"Go", button->GetId()}}));

    // With neither object notification wanted the button is an object to select.
    view->SetNotifyEnable(kNotifyObjClick, FALSE);
    view->SetNotifyEnable(kNotifyObjDblClick, FALSE);
    // The mouse was last over the button, and the view hit tests only when it has moved. Going
    // elsewhere first makes it choose a tracker again under the changed notifications.
    Hover(Inside(20, 1));
    Click(centre);
    EXPECT_EQ(objects.objectClicks.size(), 1u);
    EXPECT_EQ(Selected(), std::vector<GraphicObject*>{button});
}

TEST_F(ObjectTrackersTest, AClickSelectsTheTopmostObjectAndShiftAddsToTheSelection) {
    GraphicObject* below = AddObject(kObjRectangle, 2, 2, 6, 4);
    GraphicObject* above = AddObject(kObjRectangle, 3, 3, 8, 6);
    GraphicObject* apart = AddObject(kObjOval, 12, 2, 14, 3);
    ASSERT_TRUE(below && above && apart);
    // Cell (4, 3) lies under both rectangles; (2, 2) lies only under the first, as the second
    // begins at row 3 and column 3.
    const POINT overlap = Inside(4, 3);
    const POINT belowOnly = Inside(2, 2);

    Click(overlap);
    EXPECT_EQ(Selected(), std::vector<GraphicObject*>{above}) << "the later object lies on top";
    EXPECT_EQ(view->GetSelection().GetRangeCount(), 0u) << "objects and cells are not selected together";
    Click(Centre(apart), MK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<GraphicObject*>{above, apart}));
    Click(belowOnly);
    EXPECT_EQ(Selected(), std::vector<GraphicObject*>{below});
    Click(Inside(20, 1));
    EXPECT_EQ(Selected(), std::vector<GraphicObject*>{}) << "a click on a cell selects the cell again";
    EXPECT_EQ(view->GetSelection().GetRangeCount(), 1u);
}

TEST_F(ObjectTrackersTest, ObjectsAreNotSelectedWithoutObjectSelectionsOrOnAProtectedSheet) {
    GraphicObject* box = AddObject(kObjRectangle, 2, 2, 6, 4);
    ASSERT_NE(box, nullptr);
    view->GetSettings().permissionFlags &= uint16_t(~kAllowObjSelections);
    Click(Centre(box));
    EXPECT_EQ(Selected(), std::vector<GraphicObject*>{});
    // Allows object selections again, so that the protected sheet is the only thing left to stop
    // the click.
    view->GetSettings().permissionFlags |= kAllowObjSelections;
    Sheet().SetEnableProtection(true);
    Click(Centre(box));
    EXPECT_EQ(Selected(), std::vector<GraphicObject*>{});
    EXPECT_TRUE(g_objectCalls.empty()) << "no drag starts";
}

TEST_F(ObjectTrackersTest, AMoveOrResizeGetsTheOffsetFromThePressAndNoneWithinTheDeadTime) {
    GraphicObject* box = AddObject(kObjRectangle, 2, 2, 6, 4);
    ASSERT_NE(box, nullptr);
    const POINT centre = Centre(box);
    const CSSRect rect = PlacedRect(box);

    // No time passes in this gesture. The object still hears the movement as "Drag 4 3", but ends
    // with offset 0 0, so nothing is moved. The second gesture outlasts the dead time and ends
    // with the full 30 12.
    Press(centre);
    DragTo(Moved(centre, 4, 3));
    Release(Moved(centre, 4, 3));
    Drag(centre, Moved(centre, 30, 12));
    const std::string begin =
        "BeginDrag " + std::to_string(centre.x - rect.left) + " " + std::to_string(centre.y - rect.top);
    EXPECT_EQ(g_objectCalls, (std::vector<std::string>{begin, "Drag 4 3", "EndDrag 0 0", begin, "Drag 30 12",
                                                       "EndDrag 30 12"}));

    // Selected now: its corner handle answers with its sizing cursor.
    const POINT corner{rect.right - 1, rect.bottom - 1};
    Hover(corner);
    EXPECT_EQ(&view->GetCurrentTracker(), &ProcessTrackers().objectSelect);
    EXPECT_EQ(view->GetCurrentTracker().GetCursorIndex(), 4);
    Hover(centre);
    EXPECT_EQ(view->GetCurrentTracker().GetCursorIndex(), 0);
}

TEST_F(ObjectTrackersTest, AToolModeDragCreatesAnObjectAndAClickCreatesNone) {
    ASSERT_EQ(view->SetMode(kObjRectangle), 0);
    const POINT from = Inside(3, 2);
    const POINT to = Moved(from, 40, 25);

    Press(from);
    EXPECT_EQ(&view->GetCurrentTracker(), &ProcessTrackers().newObject);
    ASSERT_EQ(ObjectCount(), 1);
    GraphicObject* made = Sheet().Objects().GetHead();
    EXPECT_TRUE(made->GetFlags() & kObjFlagBeingCreated) << "painting skips it while it is dragged out";
    EXPECT_TRUE(view->IsObjectDragged());
    clock.Advance(kTrackerDeadTimeMs);
    DragTo(to);
    // The exact list of calls below holds a single CreateDrag, so a repeated position has to be
    // dropped by the tracker.
    DragTo(to); // no movement: nothing to pass on
    Release(to);
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_FALSE(made->GetFlags() & kObjFlagBeingCreated);
    EXPECT_FALSE(view->IsObjectDragged());
    // BeginCreate gets the point of the press, the later calls get offsets from it. AfterCreate is
    // absent: it belongs to a creation that is cancelled, as the next test shows.
    EXPECT_EQ(g_objectCalls, (std::vector<std::string>{"BeginCreate " + std::to_string(from.x) + " " +
                                                           std::to_string(from.y),
                                                       "CreateDrag 40 25", "EndCreate 40 25"}));

    g_objectCalls.clear();
    // The tool mode is still on after the first object, so this press begins another creation
    // without a new SetMode.
    Press(Inside(12, 3));
    DragTo(Moved(Inside(12, 3), 5, 5)); // a tremor within the dead time
    Release(Moved(Inside(12, 3), 5, 5));
    EXPECT_EQ(g_objectCalls.back(), "EndCreate 0 0");
    EXPECT_EQ(ObjectCount(), 1) << "the click's object removed itself; the tracker did not reach it after";
    EXPECT_EQ(ProcessTrackers().newObject.CreatedObject(*view), nullptr);
}

TEST_F(ObjectTrackersTest, CancellingTrackingEndsACreationWithTheObjectAsItIs) {
    ASSERT_EQ(view->SetMode(kObjRectangle), 0);
    Press(Inside(3, 2));
    clock.Advance(kTrackerDeadTimeMs);
    DragTo(Moved(Inside(3, 2), 20, 20));
    ASSERT_EQ(ObjectCount(), 1);
    // Ends the creation without EndCreate: the object hears AfterCreate and stays in the sheet as
    // far as it was dragged out.
    view->CancelTracking();
    GraphicObject* made = Sheet().Objects().GetHead();
    EXPECT_EQ(g_objectCalls.back(), "AfterCreate 0 0");
    EXPECT_FALSE(made->GetFlags() & kObjFlagBeingCreated);
    EXPECT_EQ(ProcessTrackers().newObject.CreatedObject(*view), nullptr);
    Release(Moved(Inside(3, 2), 30, 30));
    // A search from position 0 returns 0 only when the text starts with "EndCreate", so this
    // checks the prefix and ignores the offsets.
    EXPECT_NE(g_objectCalls.back().rfind("EndCreate", 0), 0u) << "the release finds no creation";
}

TEST_F(ObjectTrackersTest, AnObjectRemovedDuringAGestureIsForgottenByEveryTracker) {
    enum class Gesture { Select, Click, Create };
    // The three gestures leave the object held by different trackers, each of which has to let go
    // of it when it is removed.
    for (Gesture gesture : {Gesture::Select, Gesture::Click, Gesture::Create}) {
        SCOPED_TRACE(int(gesture));
        ASSERT_EQ(view->SetMode(gesture == Gesture::Create ? kObjRectangle : 0), 0);
        GraphicObject* object =
            gesture == Gesture::Create
                ? nullptr
                : AddObject(gesture == Gesture::Click ? kObjButton : kObjRectangle, 2, 2, 6, 4, "Target");
        const POINT at = object ? Centre(object) : Inside(3, 2);
        Press(at);
        if (!object)
            object = Sheet().Objects().GetHead();
        ASSERT_NE(object, nullptr);
        g_objectCalls.clear();
        ASSERT_EQ(Sheet().RemoveObject(object), 0);
        EXPECT_FALSE(view->IsObjectDragged());
        // A new object may take the freed memory: the gesture must not drive it.
        GraphicObject* successor = nullptr;
        ASSERT_EQ(Sheet().CreateObject(kObjButton, successor), 0);
        // Drops anything recorded up to here, so each call found later comes from the abandoned
        // gesture.
        g_objectCalls.clear();
        clock.Advance(kTrackerDeadTimeMs);
        DragTo(Moved(at, 15, 15));
        Release(Moved(at, 15, 15));
        Send(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        // The streamed front() is evaluated only when the check fails, and then the list is not
        // empty.
        EXPECT_TRUE(g_objectCalls.empty()) << g_objectCalls.front();
        EXPECT_TRUE(objects.objectClicks.empty());
        EXPECT_TRUE(objects.objectDoubleClicks.empty());
        ASSERT_EQ(Sheet().RemoveObject(successor), 0);
    }
}

TEST_F(ObjectTrackersTest, AFileReadDuringAGestureLeavesNoTrackerHoldingTheOldObjects) {
    GraphicObject* button = AddObject(kObjButton, 2, 2, 6, 4, "Old");
    ASSERT_NE(button, nullptr);
    const POINT at = Centre(button);
    Press(at);
    // The point was taken before the load and only that point is used afterwards; the `button`
    // pointer may no longer be valid.
    ASSERT_EQ(view->AfterLoad(TRUE), 0);
    Release(at);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    EXPECT_TRUE(objects.objectClicks.empty());
    EXPECT_TRUE(objects.objectDoubleClicks.empty());
}

TEST_F(MouseTrackersTest, AWindowOfAnotherThreadGetsNoGestures) {
    ASSERT_TRUE(CSSView::IsInterfaceThread());
    CSSView* other = NewViewOf(NewReadyBook());
    // Starts as true, so the test fails unless the thread reaches its check and finds neither a
    // tracking view nor a capture.
    bool tracked = true;
    std::thread([&] {
        HWND foreign = NewLibraryWindow(WS_POPUP | WS_VISIBLE, 200, 200);
        other->SetWindow(foreign);
        BYTE keys[256] = {};
        // The high bit marks a key as down. The keyboard state and the mouse capture belong to a
        // thread, so both are set and read on the thread that owns the window.
        keys[VK_LBUTTON] = 0x80;
        ::SetKeyboardState(keys);
        ::SendMessageA(foreign, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
        tracked = CSSView::GetTrackingView() != nullptr || ::GetCapture() == foreign;
        // The view outlives the window and is deleted on the test's own thread, so it is detached
        // before the window goes.
        other->SetWindow(nullptr);
        ::DestroyWindow(foreign);
    }).join();
    EXPECT_FALSE(tracked);
    CSSView::Delete(other);
}

} // namespace
