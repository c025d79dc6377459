//===- tests/view/keyboard_scrolling_test.cpp - Keys, scroll bars and moved pixels -===//
//
// Keys go to a real window of the library's class with the modifiers and Scroll
// Lock set through SetKeyboardState, so that the view reads them with GetKeyState
// as it does for a user. Scrolling is read back from the window: the thumb the
// scroll-bar control holds and the region the window still has to paint.
//
//===----------------------------------------------------------------------===//

#include "view_test_support.h"

#include "foundation/error_codes.h"
#include "include/zentab.h"
#include "model/sheet_group.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

/// The modifiers and the Scroll Lock toggle as GetKeyState reads them.
void SetModifiers(bool control, bool shift, bool scrollLock) {
    // Starting from the current table keeps every key other than the four set below as it was,
    // because SetKeyboardState replaces all 256 entries at once.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    // GetKeyState reports a held key in the high bit and a toggled key in the low bit, so Control
    // and Shift take 0x80 while Scroll Lock takes 0x01.
    keys[VK_CONTROL] = control ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_SCROLL] = scrollLock ? 0x01 : 0;
    // The left button is forced up so that a button held on the machine running the tests cannot
    // reach the view as a drag.
    keys[VK_LBUTTON] = 0;
    ::SetKeyboardState(keys);
}

/// What the host callback heard.
struct HostMessages {
    // A window procedure has no context argument, so the messages go into a static list. It
    // outlives each test and must be cleared before the step under test.
    static inline std::vector<std::pair<UINT, WPARAM>> heard;
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // Only messages in the notification range are recorded, which keeps ordinary window
        // traffic out of exact comparisons. Everything is still passed on to DefWindowProcA.
        if (message >= kNotifyFirst && message <= kNotifyLast)
            heard.emplace_back(message, wParam);
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
};

// Gives each test a fresh window, book and view. Open joins them, turns on SelChange reports to
// the counting sink, and focuses and updates the view, so a test starts from a settled layout. The
// view is deleted before the window it was attached to.
class KeyboardScrollingTest : public ::testing::Test {
protected:
    void SetUp() override { Open(WS_POPUP | WS_VISIBLE); }
    // The keyboard state belongs to the thread, not to the window, so the modifiers are released
    // here too. Otherwise a test that stopped early with Control down would pass it on to the next
    // one.
    void TearDown() override {
        SetModifiers(false, false, false);
        Close();
    }
    void Open(DWORD style) {
        SetModifiers(false, false, false);
        window = NewLibraryWindow(style, 1000, 740);
        ASSERT_NE(window, nullptr);
        view = NewViewOf(NewReadyBook());
        view->SetWindow(window);
        view->SetNotifySink(&sink);
        view->SetNotifyEnable(kNotifySelChange, TRUE);
        ::SendMessageA(window, WM_SETFOCUS, 0, 0);
        view->Update();
    }
    void Close() {
        CSSView::Delete(view);
        ::DestroyWindow(window);
    }
    CSSSheet& Sheet() { return *view->GetSheet(); }
    // A failed ASSERT returns from this helper only. The test is marked as failed but goes on with
    // the cell missing.
    void Put(int row, int column) {
        ASSERT_EQ(Sheet().SetCellNumber(CellRef(int16_t(row), int16_t(column)), 1.0), 0);
    }
    // SendMessage to a window of the same thread runs its procedure before returning, so the key
    // is handled while the state from SetModifiers still holds. The lParam of 1 is a repeat count
    // of one.
    void Key(UINT key) { ::SendMessageA(window, WM_KEYDOWN, key, 1); }
    // Returns the single selected range with its corners in order, so a comparison does not depend
    // on the direction in which it was extended. The count uses EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    CSSRange Range() {
        const CSSSelection& selection = view->GetSelection();
        EXPECT_EQ(selection.GetRangeCount(), 1u);
        CSSRange range = selection.GetRanges()[0];
        range.Normalize();
        return range;
    }

    HWND window = nullptr;
    CSSView* view = nullptr;
    CountingSink sink;
};

//===-- The key table ----------------------------------------------------------===//

TEST_F(KeyboardScrollingTest, TheKeyTableMovesExtendsAndScrollsByItsModifiers) {
    constexpr uint16_t kNone = 0;
    // Ranges are written as top row, left column, bottom row, right column, all counted from zero:
    // {3, 3, 8, 3} is D4:D9. The flag columns say which display and permission bits are cleared or
    // set for that one key press.
    const struct {
        const char* what;
        UINT key;
        bool control, shift, scrollLock;
        uint16_t displayOff, permissionOff, permissionOn;
        CSSRange range; ///< from D4 (row 3, column 3), with cells in column D rows 3..8 and at F4
        CellRef active;
        int firstRowMoved; ///< rows the view scrolled
    } cases[] = {
        {"down", VK_DOWN, false, false, false, kNone, kNone, kNone, {4, 3, 4, 3}, {4, 3}, 0},
        {"left", VK_LEFT, false, false, false, kNone, kNone, kNone, {3, 2, 3, 2}, {3, 2}, 0},
        {"shift extends", VK_DOWN, false, true, false, kNone, kNone, kNone, {3, 3, 4, 3}, {3, 3}, 0},
        {"control to the data's edge",
         VK_DOWN,
         true,
         false,
         false,
         kNone,
         kNone,
         kNone,
         {8, 3, 8, 3},
         {8, 3},
         0},
        {"control shift extends there",
         VK_DOWN,
         true,
         true,
         false,
         kNone,
         kNone,
         kNone,
         {3, 3, 8, 3},
         {3, 3},
         0},
        {"home", VK_HOME, false, false, false, kNone, kNone, kNone, {3, 0, 3, 0}, {3, 0}, 0},
        {"control home", VK_HOME, true, false, false, kNone, kNone, kNone, {0, 0, 0, 0}, {0, 0}, 0},
        {"control end", VK_END, true, false, false, kNone, kNone, kNone, {8, 5, 8, 5}, {8, 5}, 0},
        {"end: the row's last stored cell",
         VK_END,
         false,
         false,
         false,
         kNone,
         kNone,
         kNone,
         {3, 5, 3, 5},
         {3, 5},
         0},
        {"scroll lock scrolls", VK_DOWN, false, false, true, kNone, kNone, kNone, {3, 3, 3, 3}, {3, 3}, 1},
        {"arrows not allowed",
         VK_DOWN,
         false,
         false,
         false,
         kAllowArrows,
         kNone,
         kNone,
         {3, 3, 3, 3},
         {3, 3},
         0},
        {"selections not allowed",
         VK_DOWN,
         false,
         false,
         false,
         kAllowSelections,
         kNone,
         kNone,
         {3, 3, 3, 3},
         {3, 3},
         0},
        {"enter moves down",
         VK_RETURN,
         false,
         false,
         false,
         kNone,
         kNone,
         kEnterMovesDown,
         {4, 3, 4, 3},
         {4, 3},
         0},
        {"shift enter moves up",
         VK_RETURN,
         false,
         true,
         false,
         kNone,
         kNone,
         kEnterMovesDown,
         {2, 3, 2, 3},
         {2, 3},
         0},
        {"enter stays",
         VK_RETURN,
         false,
         false,
         false,
         kNone,
         kEnterMovesDown,
         kNone,
         {3, 3, 3, 3},
         {3, 3},
         0},
        {"tab moves right",
         VK_TAB,
         false,
         false,
         false,
         kNone,
         kEnterMovesDown,
         kAllowTabs,
         {3, 4, 3, 4},
         {3, 4},
         0},
        {"tab not allowed", VK_TAB, false, false, false, kNone, kAllowTabs, kNone, {3, 3, 3, 3}, {3, 3}, 0},
    };
    // The data forms one run, D4:D9, plus F4 across the gap at E4. Control+Down therefore stops at
    // row 8, End in row 3 reaches column 5, and Control+End goes to row 8, column 5, which is F9:
    // an empty cell where the last used row and column meet.
    for (int row = 3; row <= 8; ++row)
        Put(row, 3);
    Put(3, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one view, so the flags are saved here and put back at the end of the
        // loop body. The checks inside are EXPECTs, which lets a failing case still reach that
        // restore.
        SheetViewSettings& settings = view->GetSettings();
        const uint16_t savedDisplay = settings.displayFlags;
        const uint16_t savedPermissions = settings.permissionFlags;
        settings.displayFlags &= uint16_t(~c.displayOff);
        // Bits are cleared first and set second. The Tab case, for example, drops kEnterMovesDown
        // and then adds kAllowTabs.
        settings.permissionFlags = uint16_t((settings.permissionFlags & ~c.permissionOff) | c.permissionOn);
        view->SetSelection(CellRef(3, 3), CellRef(3, 3), CellRef(3, 3), TRUE);
        view->Update();
        // The first row is read after the update and compared as a difference, so a case does not
        // rely on the view standing at row 0.
        const int firstRow = view->GetPane().Rows().GetFirst();
        // Reset after the selection has been placed, so that only reports caused by the key are
        // counted.
        sink.selChange = 0;
        SetModifiers(c.control, c.shift, c.scrollLock);
        Key(c.key);
        SetModifiers(false, false, false);
        EXPECT_EQ(Range(), c.range);
        EXPECT_EQ(view->GetSelection().GetActiveCell(), c.active);
        EXPECT_EQ(view->GetPane().Rows().GetFirst(), firstRow + c.firstRowMoved);
        // A move is judged by the range, not the active cell: Shift+Down leaves D4 active but
        // grows the range, so it must report. Scrolling with Scroll Lock and the forbidden keys
        // leave the range at D4 and must report nothing.
        const bool moved = !(c.range == CSSRange(3, 3, 3, 3));
        EXPECT_EQ(sink.selChange > 0, moved) << "every move reports SelChange";
        settings.displayFlags = savedDisplay;
        settings.permissionFlags = savedPermissions;
        view->GetPane().Rows().RequestScrollFirst(0);
    }
}

TEST_F(KeyboardScrollingTest, EscapeWithoutAnEditTellsTheHostTheActiveRow) {
    view->SetNotifySink(nullptr);
    view->SetHostCallback(HostMessages::Proc);
    view->SetNotifyEnable(kNotifyEscape, TRUE);
    view->SetSelection(CellRef(0, 2), CellRef(0, 2), CellRef(0, 2), TRUE);
    // Open enabled SelChange, so placing the selection may already have been heard. Clearing here
    // leaves only what Escape sends.
    HostMessages::heard.clear();
    Key(VK_ESCAPE);
    // The row is passed counting from one: active row 0 arrives as 1. Comparing the whole list
    // also proves that no other notification came with it.
    EXPECT_EQ(HostMessages::heard, (std::vector<std::pair<UINT, WPARAM>>{{kNotifyEscape, 1}}));
}

//===-- Inserting cells --------------------------------------------------------===//

TEST_F(KeyboardScrollingTest, InsertingCellsTakesTheShiftAndTheFixUpAndRefusesWhatItCannotDo) {
    // The shift direction sits in the low bits and the fix-up mode starts at bit 4, so append is
    // ZtShiftVertical combined with 2 << 4, or 32. B4 lies just below B2:B3: a normal insert
    // leaves the sum alone, while append stretches it to B4.
    const struct {
        const char* what;
        int32_t insertType;
        const char* formula; ///< D1 after B4 was inserted, shifting down
    } cases[] = {
        {"normal", ZtShiftVertical, "SUM(B2:B3)"},
        {"append", ZtShiftVertical | 2 << 4, "SUM(B2:B4)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, since an insert may rewrite the reference.
        ASSERT_EQ(Sheet().SetCellFormula(CellRef(0, 3), "SUM(B2:B3)", false), 0);
        view->SetSelection(CellRef(3, 1), CellRef(3, 1), CellRef(3, 1), TRUE);
        EXPECT_EQ(view->EditInsert(c.insertType), 0);
        EXPECT_EQ(std::string(Sheet().GetFormulaText(CellRef(0, 3), false)), c.formula);
    }
    view->AddSelection(CellRef(6, 6), CellRef(6, 6));
    EXPECT_EQ(view->EditInsert(ZtShiftVertical), SSErrorOnlyOneRange);
    // Back to a single range, so that the refusal below comes from protection and not from the
    // number of ranges.
    view->SetSelection(CellRef(3, 1), CellRef(3, 1), CellRef(3, 1), TRUE);
    Sheet().SetEnableProtection(true);
    EXPECT_EQ(view->EditInsert(ZtShiftVertical), SSErrorLockedDocCannotBeModified);
}

//===-- Scroll bars ------------------------------------------------------------===//

TEST_F(KeyboardScrollingTest, ThumbsStandWhereTheirFirstIndexIsAndAThumbPositionScrollsThere) {
    view->SetScrollToLastRC(TRUE);
    view->GetSettings().showHScrollBar = 1;
    view->GetSettings().showVScrollBar = 1;
    // The settings were written directly as fields, so the view is told through these flags that
    // its bars and layout need work in the next update.
    view->AddStateFlags(kViewScrollBarsPending | kViewLayoutPending);
    view->Update();
    view->SetLeftCol(128);
    view->SetTopRow(100);
    view->Update();
    const SheetScrollBar& columns = view->GetHScrollBar();
    const SheetScrollBar& rows = view->GetVScrollBar();
    ASSERT_TRUE(columns.IsShown());
    ASSERT_TRUE(rows.IsShown());
    EXPECT_EQ(view->GetPane().Columns().GetScrollLimit(), 255);
    EXPECT_EQ(view->GetPane().Rows().GetScrollLimit(), 16383);
    // The expected positions fit a thumb range of 0 to 32767 spread over the scroll limit,
    // rounded: 128 * 32767 / 255 is 16447.75, giving 16448, and 100 * 32767 / 16383 is about
    // 200.006, giving 200.
    EXPECT_EQ(columns.GetPosition(), 16448);
    EXPECT_EQ(::GetScrollPos(columns.GetSafeHwnd(), SB_CTL), 16448);
    EXPECT_EQ(rows.GetPosition(), 200);

    ::SendMessageA(window, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 16384),
                   reinterpret_cast<LPARAM>(rows.GetSafeHwnd()));
    // The same scale run backwards: 16384 * 16383 / 32767 is about 8191.75, which rounds to row
    // 8192.
    EXPECT_EQ(view->GetPane().Rows().GetFirst(), 8192);
    EXPECT_EQ(view->GetSettings().topRow, 8192);
    // Another window's bar is not the view's: nothing scrolls.
    ::SendMessageA(window, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    // Position 0 would have led to row 0 if the message had been accepted, so an unchanged 8192
    // shows that it was ignored.
    EXPECT_EQ(view->GetPane().Rows().GetFirst(), 8192);
}

//===-- Moving pixels ----------------------------------------------------------===//

TEST_F(KeyboardScrollingTest, ScrollingBothWaysWithFrozenPanesPaintsOnlyTheUncoveredStripsAndFrozenBands) {
    view->SetSharedFrozenRows(0, 1);
    view->SetSharedFrozenCols(0, 1);
    view->Update();
    ::UpdateWindow(window);
    SheetAxis& rows = view->GetPane().Rows();
    SheetAxis& columns = view->GetPane().Columns();
    // Read after the panes are frozen and painted, so the scroll below is measured from the
    // settled position.
    const int firstRow = rows.GetFirst();
    const int firstColumn = columns.GetFirst();
    const int32_t rowEnd = rows.GetFrozenEnd();
    const int32_t columnEnd = columns.GetFrozenEnd();
    // A last row or column shown in part reaches under the bars.
    const int32_t right = std::min(columns.GetUsedEnd(), columns.GetExtent() - 1);
    const int32_t bottom = std::min(rows.GetUsedEnd(), rows.GetExtent() - 1);
    // Red everywhere: what the scroll paints turns back into cells, what it moves
    // stays red.
    const COLORREF red = RGB(255, 0, 0);
    HDC dc = ::GetDC(window);
    HBRUSH brush = ::CreateSolidBrush(red);
    RECT client{};
    ::GetClientRect(window, &client);
    ::FillRect(dc, &client, brush);
    ::DeleteObject(brush);
    ::ValidateRect(window, nullptr);

    // Both requests are made before ScrollNow, so one call has to handle the vertical and the
    // horizontal movement together.
    rows.RequestScrollFirst(firstRow + 1);
    columns.RequestScrollFirst(firstColumn + 1);
    view->ScrollNow();
    ASSERT_EQ(rows.GetFirst(), firstRow + 1);
    ASSERT_EQ(columns.GetFirst(), firstColumn + 1);

    // Moving one row up and one column left uncovers strips at the bottom and the right. Each
    // point lies in one area only, 20 pixels past the frozen bands or 2 pixels inside the far
    // edge. Points must stay within the client area: GetPixel returns CLR_INVALID outside the
    // clipping region, which differs from red and would count as painted.
    const struct {
        const char* what;
        int32_t x, y;
        bool painted;
    } points[] = {
        {"row headings and the frozen column", columnEnd / 2, rowEnd + 20, true},
        {"column headings and the frozen row", columnEnd + 20, rowEnd / 2, true},
        {"the strip uncovered at the right", right - 2, rowEnd + 20, true},
        {"the strip uncovered at the bottom", columnEnd + 20, bottom - 2, true},
        {"moved pixels", columnEnd + 20, rowEnd + 20, false},
        {"moved pixels in the middle", (columnEnd + right) / 2, (rowEnd + bottom) / 2, false},
    };
    for (const auto& p : points)
        EXPECT_EQ(::GetPixel(dc, p.x, p.y) != red, p.painted) << p.what;
    ::ReleaseDC(window, dc);
    // What was painted was taken out of the window's paint: nothing is painted twice.
    // (The window lies inside the screen: pixels scrolled in from beyond it would
    // have to be painted.)
    RECT pending{};
    EXPECT_FALSE(::GetUpdateRect(window, &pending, FALSE));
}

} // namespace
