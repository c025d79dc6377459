//===- tests/view/view_settings_test.cpp - Sheet settings and book window info ----===//

#include "view_test_support.h"

#include "model/view_settings.h"
#include "view/view_setters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Two members are dirtied before Init, so the test fails if Init fills in only what a fresh object
// lacks. The added range also has to go: a single range at A1 is left, not two.
TEST(SheetViewSettings, InitGivesTheDefaults) {
    SheetViewSettings settings;
    settings.displayFlags = 1;
    settings.selection.AddRange(CellRef(3, 3), CellRef(4, 4), CellRef(3, 3));
    settings.Init();
    // Bit 0 is clear in 0xFF6E, so the 1 written above cannot survive; the whole word is replaced,
    // not merged.
    EXPECT_EQ(settings.displayFlags, 0xFF6E);
    EXPECT_EQ(settings.permissionFlags, 0x0B5F);
    // 2 is the automatic mode here and for the scroll bars below: the selection shows only while
    // its view is active.
    EXPECT_EQ(settings.GetShowSelections(), 2);
    EXPECT_EQ(settings.showHScrollBar, 2);
    // Limits are zero-based and inclusive, so 16383 and 255 stand for 16384 rows and 256 columns.
    EXPECT_EQ(settings.maxRow, 16383);
    EXPECT_EQ(settings.maxCol, 255);
    EXPECT_EQ(settings.viewScale, 100);
    EXPECT_EQ(settings.backColor, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(settings.extraColor, GetSysColor(COLOR_BTNFACE));
    // ASSERT rather than EXPECT, because the next line indexes the list and would read past an
    // empty one.
    ASSERT_EQ(settings.selection.GetRangeCount(), 1u);
    EXPECT_EQ(settings.selection.GetRanges()[0], CSSRange(0, 0, 0, 0));
}

// The target never runs Init, so what is read back can only have come from Assign. The fields are
// picked from different parts of the record: a count, a position, a color, the selection mode and
// the selection object.
TEST(SheetViewSettings, AssignCopiesEveryFieldAndTheSelection) {
    SheetViewSettings source;
    source.Init();
    source.fixedRows = 3;
    source.topRow = 40;
    source.extraColor = RGB(1, 2, 3);
    source.SetShowSelections(1);
    // The third argument is the active cell. It lies inside the range but is not its first corner,
    // so a copy that rebuilt the active cell from the range would give (7, 1) and fail below.
    source.selection.AddRange(CellRef(7, 1), CellRef(9, 2), CellRef(8, 1));
    SheetViewSettings target;
    target.Assign(source);
    EXPECT_EQ(target.fixedRows, 3);
    EXPECT_EQ(target.topRow, 40);
    EXPECT_EQ(target.extraColor, RGB(1, 2, 3));
    EXPECT_EQ(target.GetShowSelections(), 1);
    ASSERT_EQ(target.selection.GetRangeCount(), 2u); // A1 from Init, then the added range
    EXPECT_EQ(target.selection.GetRanges()[1], CSSRange(7, 1, 9, 2));
    EXPECT_EQ(target.selection.GetActiveCell(), CellRef(8, 1));
}

// A fresh record already has a group of one: sheet 0 is flagged and selectedCount is 1. The other
// tests of this record build on that, so a sheet they select comes on top of sheet 0.
TEST(BookWindowInfo, InitSelectsTheFirstSheet) {
    auto info = std::make_unique<BookWindowInfo>();
    info->Init();
    EXPECT_EQ(info->windowFlags, 0x0064);
    EXPECT_EQ(info->tabShare, 600);
    EXPECT_EQ(info->spare, 1);
    EXPECT_EQ(info->showTabs, 1);
    EXPECT_EQ(info->selectedCount, 1);
    EXPECT_TRUE(info->IsSheetSelected(0));
    EXPECT_EQ(info->dataTransferRange.lastRow, 16383);
    EXPECT_EQ(info->dataTransferRange.lastCol, 255);
}

// selectedCount is an extent, the highest selected index plus one, not the number of selected
// sheets. Selecting sheet 10 takes it from 2 to 11, and the flags for 2 to 9 that now fall inside
// it have to be cleared on the way.
TEST(BookWindowInfo, SelectingBeyondTheCountGrowsItWithTheGapUnselected) {
    auto info = std::make_unique<BookWindowInfo>();
    info->Init();
    info->SetSheetSelected(1, true); // count 2
    // Written straight into the array, past SetSheetSelected, so the count stays 2 and the byte is
    // out of sight until the count grows over it. Without clearing the gap, sheet 5 would turn up
    // selected.
    info->selectedSheets[5] = 1;     // stale byte beyond the count
    info->SetSheetSelected(10, true);
    EXPECT_EQ(info->selectedCount, 11);
    for (int sheet = 2; sheet < 10; ++sheet)
        EXPECT_FALSE(info->IsSheetSelected(sheet)) << sheet;
    // Sheets 0, 1 and 10; the stale byte would make it 4.
    EXPECT_EQ(info->CountSelected(), 3);

    info->SetSheetSelected(20, false); // deselecting beyond the count changes nothing
    EXPECT_EQ(info->selectedCount, 11);
    // Indexes outside the array are ignored by the setter and read as unselected by
    // IsSheetSelected, so callers get no error to check.
    info->SetSheetSelected(5000, true); // outside the record
    info->SetSheetSelected(-1, true);
    EXPECT_EQ(info->selectedCount, 11);
    EXPECT_FALSE(info->IsSheetSelected(-1));
    EXPECT_FALSE(info->IsSheetSelected(2047));

    // Cutting to 2 keeps sheets 0 and 1 and drops 10.
    info->TruncateSelected(2);
    EXPECT_EQ(info->selectedCount, 2);
    EXPECT_FALSE(info->IsSheetSelected(10));
    // Truncating only shrinks. Growing the count to 9 here would bring back whatever flags lie
    // between 2 and 8.
    info->TruncateSelected(9);
    EXPECT_EQ(info->selectedCount, 2);
}

// Shows the two numbers side apart: with sheets 0 and 2 selected the extent is 3, while
// CountSelected walks the flags and finds 2.
TEST(BookWindowInfo, CountSelectedCountsTheFlags) {
    auto info = std::make_unique<BookWindowInfo>();
    info->Init();
    info->SetSheetSelected(2, true);
    EXPECT_EQ(info->selectedCount, 3);
    EXPECT_EQ(info->CountSelected(), 2);

    // The copy is not initialized first, so CopyTo has to supply both the plain fields and the
    // flag array along with its count.
    auto copy = std::make_unique<BookWindowInfo>();
    info->activeSheet = 2;
    info->CopyTo(*copy);
    EXPECT_EQ(copy->activeSheet, 2);
    EXPECT_TRUE(copy->IsSheetSelected(2));
}

// KeepShownSheetInGroup upholds two rules: no selected sheet lies at or beyond the sheet count,
// and the shown sheet is in the group. For {0, 2, 3} with two sheets left and 0 shown, 2 and 3 go
// and {0} remains. For {0, 1} with 2 shown, the group is replaced by {2} rather than widened to
// {0, 1, 2}.
TEST(BookWindowInfo, TheShownSheetIsAlwaysOneOfAValidGroup) {
    struct Case {
        const char* what;
        std::vector<int> selected;
        int shown;
        int sheetCount;
        std::vector<int> group;
    } const cases[] = {
        {"a group holding the shown sheet stays", {0, 2, 3}, 2, 4, {0, 2, 3}},
        {"sheets that are gone leave the group", {0, 2, 3}, 0, 2, {0}},
        {"a group without the shown sheet gives way to it", {0, 1}, 2, 3, {2}},
        {"a group of sheets that are all gone too", {3}, 0, 1, {0}},
        {"no group at all", {}, 1, 2, {1}},
    };
    for (const Case& c : cases) {
        auto info = std::make_unique<BookWindowInfo>();
        info->Init();
        // Removes the sheet 0 that Init selects. Otherwise it would join each group, and the case
        // with no group could not be set up.
        info->TruncateSelected(0);
        for (int sheet : c.selected)
            info->SetSheetSelected(sheet, true);
        info->KeepShownSheetInGroup(c.shown, c.sheetCount);
        std::vector<int> group;
        // Scans the full array range instead of stopping at the sheet count, so that a flag left
        // on a sheet that is gone shows up in the result.
        for (int sheet = 0; sheet < kMaxSelectedSheets; ++sheet)
            if (info->IsSheetSelected(sheet))
                group.push_back(sheet);
        EXPECT_EQ(group, c.group) << c.what;
        // The flags alone do not prove the extent shrank: in the second case it starts at 4 and
        // has to come down to 2 or less, even if the bytes beyond were merely cleared.
        EXPECT_LE(info->selectedCount, c.sheetCount) << c.what;
    }
}

//===-- Records from outside ------------------------------------------------===//

/// The fields Sanitize may change, side by side, so that a case names only what
/// differs from the defaults.
struct Limits {
    // A field added here also needs a place in LimitsOf and PrintTo; the defaulted comparison
    // picks it up by itself.
    uint16_t viewScale, minCol, maxCol, minRow, maxRow, fixedCol, fixedCols, fixedRow, fixedRows;
    // Only this one bit of displayFlags is compared, so a change to another display bit goes
    // unnoticed by this test.
    bool frozen;
    uint16_t showHScrollBar, showVScrollBar;
    friend bool operator==(const Limits&, const Limits&) = default;
};

Limits LimitsOf(const SheetViewSettings& s) {
    // The values are matched to the members by position. Nearly all have the same type, so two
    // swapped entries would still compile and would make failures name the wrong field.
    return {s.viewScale,      s.minCol,        s.maxCol,   s.minRow,    s.maxRow,
            s.fixedCol,       s.fixedCols,     s.fixedRow, s.fixedRows, (s.displayFlags & kFrozenPanes) != 0,
            s.showHScrollBar, s.showVScrollBar};
}

// GoogleTest finds this function by argument lookup, because it stands in the same namespace as
// Limits, and uses it when a comparison fails. Without it a mismatch would print as raw bytes.
// Frozen parts print as start+count, such as 10+246.
void PrintTo(const Limits& l, std::ostream* os) {
    *os << "zoom " << l.viewScale << ", cols " << l.minCol << ".." << l.maxCol << ", rows " << l.minRow
        << ".." << l.maxRow << ", frozen cols " << l.fixedCol << "+" << l.fixedCols << ", frozen rows "
        << l.fixedRow << "+" << l.fixedRows << (l.frozen ? " (frozen)" : "") << ", bars " << l.showHScrollBar
        << "/" << l.showVScrollBar;
}

// Sanitize repairs a record in place instead of rejecting it. Record and expectation both start
// from Init, so an edit lists only its differences, and an empty expected edit means that the
// defaults come back.
TEST(SheetViewSettings, SanitizeMakesAStoredRecordOneTheViewCanLayOut) {
    using Edit = std::function<void(SheetViewSettings&)>;
    struct Case {
        const char* what;
        Edit stored;   // the record as it came in
        Edit expected; // the defaults changed to what must come out
    } const cases[] = {
        {"a sound record stays as it is",
         [](SheetViewSettings& s) {
             // Values on the edge count as sound: 400 is the largest zoom, and equal minimum and
             // maximum columns leave one usable column.
             s.viewScale = 400;
             s.minCol = 3, s.maxCol = 3;
             s.fixedRow = 2, s.fixedRows = 5, s.displayFlags |= kFrozenPanes;
         },
         [](SheetViewSettings& s) {
             s.viewScale = 400;
             s.minCol = 3, s.maxCol = 3;
             s.fixedRow = 2, s.fixedRows = 5, s.displayFlags |= kFrozenPanes;
         }},
        {"zoom 0", [](SheetViewSettings& s) { s.viewScale = 0; },
         [](SheetViewSettings& s) { s.viewScale = 10; }},
        {"zoom above 400", [](SheetViewSettings& s) { s.viewScale = 65535; },
         [](SheetViewSettings& s) { s.viewScale = 400; }},
        {"limits beyond the sheet",
         [](SheetViewSettings& s) {
             // 300 is cut to 255 and 40000 to 16383. Those are the defaults, hence the empty
             // expectation.
             s.maxCol = 300;
             s.maxRow = 40000;
         },
         [](SheetViewSettings&) {}},
        {"crossed limits",
         [](SheetViewSettings& s) {
             // When the limits cross, the maximum wins and the minimum is pulled down to it:
             // 200..100 becomes 100..100, not 100..200. One row or column therefore stays usable.
             s.minCol = 200, s.maxCol = 100;
             s.minRow = 9000, s.maxRow = 70;
         },
         [](SheetViewSettings& s) {
             s.minCol = 100, s.maxCol = 100;
             s.minRow = 70, s.maxRow = 70;
         }},
        {"300 frozen columns",
         [](SheetViewSettings& s) {
             s.fixedCol = 10, s.fixedCols = 300;
             s.displayFlags |= kFrozenPanes;
         },
         [](SheetViewSettings& s) {
             // The start is kept and the count is cut to what fits: columns 10 to 255 are 246. The
             // panes stay frozen because something is left to freeze.
             s.fixedCol = 10, s.fixedCols = 246;
             s.displayFlags |= kFrozenPanes;
         }},
        {"frozen rows that start beyond the last usable row freeze nothing",
         [](SheetViewSettings& s) {
             // The frozen part is measured against the record's own maxRow, not the end of the
             // sheet, so the limits have to be settled before it. Start 500 comes back to 99, the
             // count drops to 0 and the frozen bit goes with it.
             s.maxRow = 99;
             s.fixedRow = 500, s.fixedRows = 4;
             s.displayFlags |= kFrozenPanes;
         },
         [](SheetViewSettings& s) {
             s.maxRow = 99;
             s.fixedRow = 99;
         }},
        {"the frozen bit without frozen rows or columns",
         [](SheetViewSettings& s) { s.displayFlags |= kFrozenPanes; }, [](SheetViewSettings&) {}},
        {"scroll-bar modes past automatic",
         [](SheetViewSettings& s) {
             // Modes above 2 fall back to 2, automatic, whatever their size.
             s.showHScrollBar = 3;
             s.showVScrollBar = 999;
         },
         [](SheetViewSettings&) {}},
    };
    for (const Case& c : cases) {
        SheetViewSettings record;
        record.Init();
        c.stored(record);
        record.Sanitize();
        SheetViewSettings expected;
        expected.Init();
        c.expected(expected);
        EXPECT_EQ(LimitsOf(record), LimitsOf(expected)) << c.what;
    }
}

// A plain copy of the ranges, the index of the active one and the active cell, so that a case can
// spell out its expected selection as a braced list.
struct StoredSelection {
    std::vector<CSSRange> ranges;
    int32_t activeRange;
    CellRef activeCell;
};

StoredSelection SelectionOf(const CSSSelection& selection) {
    const CSSRangeList& list = selection.GetRanges();
    return {std::vector<CSSRange>(list.begin(), list.end()), selection.GetActiveRange(),
            selection.GetActiveCell()};
}

// The ranges are repaired first and the active cell is judged against the result. Range (9, 6, 3,
// 2) becomes (3, 2, 9, 6), and the active cell (9, 6) is then inside and stays; judged against the
// unordered corners it could seem to lie outside. The order of the ranges and the active index
// stay as stored.
TEST(SheetViewSettings, SanitizeKeepsTheStoredSelectionInsideTheSheet) {
    // Only the row is out of bounds, so a plain clamp gives (kMaxRow, 3). That is the result when
    // there are no ranges; with one, the cell moves to the first cell of the range instead.
    const CellRef offSheet(20000, 3);
    struct Case {
        const char* what;
        std::vector<CSSRange> ranges;
        int32_t activeRange;
        CellRef activeCell;
        StoredSelection expected;
    } const cases[] = {
        {"a sound selection stays as it is",
         {CSSRange(1, 1, 2, 2), CSSRange(5, 0, 9, 3)},
         1,
         CellRef(7, 2),
         {{CSSRange(1, 1, 2, 2), CSSRange(5, 0, 9, 3)}, 1, CellRef(7, 2)}},
        {"corners beyond the sheet come inside it, in their order",
         {CSSRange(1, 1, 2, 2), CSSRange(-4, 250, 30000, 400)},
         1,
         CellRef(100, 255),
         {{CSSRange(1, 1, 2, 2), CSSRange(0, 250, kMaxRow, kMaxCol)}, 1, CellRef(100, 255)}},
        {"corners the wrong way round are ordered",
         {CSSRange(9, 6, 3, 2)},
         0,
         CellRef(9, 6),
         {{CSSRange(3, 2, 9, 6)}, 0, CellRef(9, 6)}},
        {"an active cell outside its active range moves to the range's first cell",
         {CSSRange(1, 1, 2, 2), CSSRange(5, 0, 9, 3)},
         1,
         CellRef(1, 1),
         {{CSSRange(1, 1, 2, 2), CSSRange(5, 0, 9, 3)}, 1, CellRef(5, 0)}},
        {"an active cell off the sheet",
         {CSSRange(0, 0, 3, 3)},
         0,
         offSheet,
         {{CSSRange(0, 0, 3, 3)}, 0, CellRef(0, 0)}},
        {"no ranges: only the active cell comes inside", {}, 0, offSheet, {{}, 0, CellRef(kMaxRow, 3)}},
    };
    for (const Case& c : cases) {
        SheetViewSettings record;
        record.Init();
        // The ranges go in before the active cell because activeRange is an index into them. The
        // case without ranges passes a count of 0, and data() may then be null.
        record.selection.SetRanges(uint32_t(c.ranges.size()), c.ranges.data());
        record.selection.SetActiveCell(c.activeCell, c.activeRange);
        record.Sanitize();
        const StoredSelection got = SelectionOf(record.selection);
        EXPECT_EQ(got.ranges, c.expected.ranges) << c.what;
        EXPECT_EQ(got.activeRange, c.expected.activeRange) << c.what;
        EXPECT_EQ(got.activeCell, c.expected.activeCell) << c.what;
        // The anchor and the moving corner are not part of the case table, yet they have to hold
        // usable cells after the repair, even when the selection has no ranges.
        EXPECT_FALSE(record.selection.GetAnchor().IsInvalid()) << c.what;
        EXPECT_FALSE(record.selection.GetMovingCorner().IsInvalid()) << c.what;
    }
}

// Sanitize takes the number of sheets in the book, here 3, so valid indexes are 0 to 2 and the
// selected count may be at most 3. A count of 99999 becomes 3 and -7 becomes 0.
TEST(BookWindowInfo, SanitizeKeepsIndexesAndCountsInsideTheRecordAndTheBook) {
    struct Case {
        const char* what;
        std::function<void(BookWindowInfo&)> stored;
        int16_t activeSheet, firstTab;
        uint16_t tabShare;
        int32_t selectedCount;
    } const cases[] = {
        {"a sound record stays as it is",
         [](BookWindowInfo& w) {
             // A tab share of 1000 is the whole and is still allowed; selecting sheet 2 raises the
             // count to 3, which just fits the book.
             w.activeSheet = 2, w.firstTab = 1, w.tabShare = 1000;
             w.SetSheetSelected(2, true);
         },
         2, 1, 1000, 3},
        {"a tab share above the whole", [](BookWindowInfo& w) { w.tabShare = 5000; }, 0, 0, 1000, 1},
        {"a selected count beyond the record", [](BookWindowInfo& w) { w.selectedCount = 99999; }, 0, 0, 600,
         3},
        {"a negative selected count", [](BookWindowInfo& w) { w.selectedCount = -7; }, 0, 0, 600, 0},
        {"sheets the book lacks",
         [](BookWindowInfo& w) {
             // The two indexes are repaired differently when too large: the active sheet falls
             // back to the first one, while the first tab is clamped to the last sheet, 9 becoming
             // 2.
             w.activeSheet = 7;
             w.firstTab = 9;
         },
         0, 2, 600, 1},
        {"negative sheets",
         [](BookWindowInfo& w) {
             // Below zero both go to 0.
             w.activeSheet = -1;
             w.firstTab = -3;
         },
         0, 0, 600, 1},
    };
    for (const Case& c : cases) {
        auto info = std::make_unique<BookWindowInfo>();
        info->Init();
        c.stored(*info);
        info->Sanitize(3);
        EXPECT_EQ(info->activeSheet, c.activeSheet) << c.what;
        EXPECT_EQ(info->firstTab, c.firstTab) << c.what;
        EXPECT_EQ(info->tabShare, c.tabShare) << c.what;
        // The negative count ends as 0, an empty group: Sanitize does not add the active sheet to
        // it. Putting the shown sheet in the group is the work of KeepShownSheetInGroup.
        EXPECT_EQ(info->selectedCount, c.selectedCount) << c.what;
    }
}

// The readers have to hold to the array size on their own, since a count can reach them before
// Sanitize has run. Index 4999 lies below the count and kMaxSelectedSheets is the first index
// outside the array; both have to read as unselected.
TEST(BookWindowInfo, ACountBeyondTheRecordReadsNothingPastIt) {
    auto info = std::make_unique<BookWindowInfo>();
    info->Init();
    info->selectedCount = 5000; // as a file may give it; the count field follows the bytes
    EXPECT_FALSE(info->IsSheetSelected(kMaxSelectedSheets));
    EXPECT_FALSE(info->IsSheetSelected(4999));
    // Only sheet 0 is flagged, and the walk has to end at the array's edge, not at the count of
    // 5000.
    EXPECT_EQ(info->CountSelected(), 1);
}

// Follows damaged records through the whole life of a view: attaching repairs them, a window lays
// them out, setters change them and SaveWindowInfo writes them back.
TEST(ViewLoad, ADamagedStoredRecordLoadsAsAUsableView) {
    CSSBook* book = NewReadyBook(2);
    BookWindowInfo& window = book->GetWindowInfo();
    // The view opens on the book's active sheet, so the damaged sheet record below has to belong
    // to sheet 1.
    window.activeSheet = 1;
    window.tabShare = 5000;
    window.selectedCount = 99999;
    // References into the book, not copies: the checks further down read through them to see that
    // the book's own records were repaired.
    SheetViewSettings& stored = book->GetSheet(1)->ViewSettings();
    stored.viewScale = 0;
    stored.minCol = 200;
    stored.maxCol = 100;
    stored.fixedCol = 0;
    stored.fixedCols = 300;
    // The second range covers more than all rows of the first column. Clamped, it is exactly that
    // column, from row 0 to kMaxRow.
    const CSSRange ranges[] = {CSSRange(2, 2, 4, 4), CSSRange(-1, 0, 30000, 0)};
    stored.selection.SetRanges(2, ranges);
    stored.selection.SetActiveCell(CellRef(3, 3), 1); // not in the active range

    auto* view = new CSSView();
    view->AttachToSheet(book, FALSE, TRUE, 0, FALSE); // takes the book's window info
    ASSERT_EQ(view->GetSheet(), book->GetSheet(1));
    const SheetViewSettings& settings = view->GetSettings();
    EXPECT_EQ(settings.viewScale, kMinViewScale);
    // The stored 200..100 crosses, so the minimum comes down to 100.
    EXPECT_LE(settings.minCol, settings.maxCol);
    EXPECT_EQ(settings.maxCol, 100);
    EXPECT_EQ(settings.fixedCols, 101); // columns 0 to 100, the usable ones
    EXPECT_EQ(view->GetWindowInfo().tabShare, kMaxTabShare);
    // The book has two sheets, so the extent cannot stay above 2 whatever was stored.
    EXPECT_LE(view->GetWindowInfo().selectedCount, 2);
    EXPECT_TRUE(view->GetWindowInfo().IsSheetSelected(1));
    const CSSSelection& selection = view->GetSelection();
    ASSERT_EQ(selection.GetRangeCount(), 2u);
    EXPECT_EQ(selection.GetRanges()[1], CSSRange(0, 0, kMaxRow, 0));
    EXPECT_EQ(selection.GetActiveRange(), 1);
    // The stored cell (3, 3) is in the first range, but the active range is the second, so the
    // cell moves to that range's first one.
    EXPECT_EQ(selection.GetActiveCell(), CellRef(0, 0));
    // The records themselves are mended, so that what the book writes is sound too;
    // mending is no change of the user's.
    EXPECT_EQ(stored.viewScale, kMinViewScale);
    EXPECT_EQ(window.tabShare, kMaxTabShare);
    EXPECT_FALSE(book->IsModified());
    EXPECT_FALSE(view->IsModifiedSent());

    // On a window it lays out and converts: nothing divides by the stored zoom of 0,
    // and the frozen columns stay inside the usable ones.
    HWND hidden = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr);
    // The view needs its window before UpdatePane, as the pane is laid out for that window.
    ASSERT_TRUE(view->SetWindow(hidden));
    view->UpdatePane();
    EXPECT_GT(view->GetPane().zoomedPerInchX, 0);
    EXPECT_GT(view->GetPane().Rows().GetEntryCount(), 0);
    EXPECT_LE(view->GetPane().Columns().GetLastShown(), 100);
    uint16_t row = 0, column = 0;
    EXPECT_EQ(view->TwipsToCell(20000, 20000, row, column), 0);
    // Detached before the window is destroyed, so the view is not left holding a dead handle.
    view->SetWindow(nullptr);
    ::DestroyWindow(hidden);

    // The view goes on working with what it loaded.
    ViewsSetMinCol(view, 0);
    // The minimum, 100 after loading, was lowered to 0 just before. In the other order a maximum
    // of 50 would cross it.
    ViewsSetMaxCol(view, 50);
    EXPECT_EQ(view->GetSettings().maxCol, 50);
    // Unlike Sanitize, which cuts a frozen part to what fits, the setter drops it altogether:
    // columns 0 to 100 do not become 0 to 50.
    EXPECT_EQ(view->GetSettings().fixedCols, 0); // the frozen columns reached past it
    // The setters work on the view's settings; the sheet's record is checked only after this call
    // has carried them over.
    view->SaveWindowInfo();
    EXPECT_EQ(stored.maxCol, 50);
    CSSView::Delete(view);
}

//===-- The setters over the views of a sheet ------------------------------------===//

/// Four views of a book of two sheets: the start view and, on its sheet, one that
/// follows every change and one that does not; a follower on the other sheet.
class ViewsOfASheet : public ::testing::Test {
protected:
    void SetUp() override {
        book = NewReadyBook(2);
        start = NewViewOf(book);
        follower = NewViewOf(book);
        bystander = NewViewOf(book);
        // The argument 1 puts this view on the second sheet.
        otherSheet = NewViewOf(book, 1);
        // Each view left out differs from the follower in one respect: the bystander is on the
        // right sheet but does not share, while otherSheet shares but is on the wrong sheet. A
        // setter that tests just one of the two conditions fails on one of them.
        follower->SetSharesSettings(TRUE);
        otherSheet->SetSharesSettings(TRUE);
    }
    void TearDown() override {
        // Views returns its own vector, so deleting the views does not disturb the loop.
        for (CSSView* view : Views())
            CSSView::Delete(view);
    }
    // The order matters: the takes array in the setter test refers to the views by position.
    std::vector<CSSView*> Views() const { return {start, follower, bystander, otherSheet}; }

    CSSBook* book = nullptr;
    CSSView* start = nullptr;
    CSSView* follower = nullptr;
    CSSView* bystander = nullptr;
    CSSView* otherSheet = nullptr;
};

/// What a setter asks of a view that took the new value, besides marking the book
/// modified (which every setter does).
enum class Asks { Nothing, SelectionRepaint, Repaint, Refresh, ScrollBars, TabLayout };

bool Asked(CSSView& view, Asks asks) {
    const uint16_t flags = view.GetStateFlags();
    switch (asks) {
    case Asks::Nothing:
        // Passes without looking at the view, so a setter marked Nothing may still ask for a
        // follow-up and go unnoticed.
        return true;
    case Asks::SelectionRepaint:
        return (flags & kViewSelectionRepaint) != 0;
    case Asks::Repaint:
        return view.GetInvalidation().whole;
    case Asks::Refresh:
        // A refresh needs both a new layout and a full repaint; either one alone does not count.
        return (flags & kViewLayoutPending) != 0 && view.GetInvalidation().whole;
    case Asks::ScrollBars:
        return (flags & kViewScrollBarsPending) != 0;
    case Asks::TabLayout:
        return (flags & kViewTabsLayoutPending) != 0 && view.GetInvalidation().whole;
    }
    // An enum may hold a value outside its names, so the function still needs a result after the
    // switch.
    return false;
}

// Cleared on every view before each setter. A flag tested in Asked has to be listed here, or one
// left by an earlier case would pass for the follow-up of a later one.
constexpr uint16_t kFollowUpFlags =
    kViewSelectionRepaint | kViewLayoutPending | kViewScrollBarsPending | kViewTabsLayoutPending;

// Each case calls one setter on the start view and then checks four things on each view: the
// value, the change count, the follow-up and, for views that must stay out, that nothing was asked
// of them. The cases share one fixture, so settings pile up from case to case.
TEST_F(ViewsOfASheet, EachSetterChangesTheStartViewAndTheSameSheetsFollowersOnly) {
    using Read = std::function<int64_t(CSSView&)>;
    auto display = [](uint16_t bit) -> Read {
        // The bit is captured by value because the returned function outlives the call that made
        // it.
        return [bit](CSSView& v) { return (v.GetSettings().displayFlags & bit) != 0; };
    };
    auto permission = [](uint16_t bit) -> Read {
        return [bit](CSSView& v) { return (v.GetSettings().permissionFlags & bit) != 0; };
    };
    auto field = [](uint16_t SheetViewSettings::*member) -> Read {
        return [member](CSSView& v) { return v.GetSettings().*member; };
    };
    // The value set has to differ from what Init and the earlier cases left, or the check for a
    // changed value fails although the setter works.
    struct Case {
        const char* what;
        std::function<void(CSSView*)> set;
        Read read;
        Asks asks;
    } const cases[] = {
        {"AllowArrows", [](CSSView* v) { ViewsSetAllowArrows(v, FALSE); }, display(kAllowArrows),
         Asks::Nothing},
        {"AllowFillRange", [](CSSView* v) { ViewsSetAllowFillRange(v, FALSE); }, display(kAllowFillRange),
         Asks::SelectionRepaint},
        {"AllowFormulas", [](CSSView* v) { ViewsSetAllowFormulas(v, FALSE); }, display(kAllowFormulas),
         Asks::Nothing},
        {"AllowInCellEditing", [](CSSView* v) { ViewsSetAllowInCellEditing(v, FALSE); },
         display(kAllowInCellEditing), Asks::Nothing},
        {"AllowMoveRange", [](CSSView* v) { ViewsSetAllowMoveRange(v, FALSE); }, display(kAllowMoveRange),
         Asks::Nothing},
        {"AllowResize", [](CSSView* v) { ViewsSetAllowResize(v, FALSE); }, display(kAllowResize),
         Asks::Nothing},
        {"AllowSelections", [](CSSView* v) { ViewsSetAllowSelections(v, FALSE); }, display(kAllowSelections),
         Asks::Nothing},
        {"AllowAutoFill", [](CSSView* v) { ViewsSetAllowAutoFill(v, FALSE); }, permission(kAllowAutoFill),
         Asks::Nothing},
        {"AllowDelete", [](CSSView* v) { ViewsSetAllowDelete(v, FALSE); }, permission(kAllowDelete),
         Asks::Nothing},
        {"AllowEditHeaders", [](CSSView* v) { ViewsSetAllowEditHeaders(v, FALSE); },
         permission(kAllowEditHeaders), Asks::Nothing},
        {"AllowObjSelections", [](CSSView* v) { ViewsSetAllowObjSelections(v, FALSE); },
         permission(kAllowObjSelections), Asks::Nothing},
        {"AllowTabs", [](CSSView* v) { ViewsSetAllowTabs(v, FALSE); }, permission(kAllowTabs), Asks::Nothing},
        {"EnterMovesDown", [](CSSView* v) { ViewsSetEnterMovesDown(v, FALSE); }, permission(kEnterMovesDown),
         Asks::Nothing},
        {"RowMode", [](CSSView* v) { ViewsSetRowMode(v, TRUE); }, permission(kRowMode),
         Asks::SelectionRepaint},
        {"ShowSelections", [](CSSView* v) { ViewsSetShowSelections(v, 1); },
         [](CSSView& v) { return v.GetSettings().GetShowSelections(); }, Asks::SelectionRepaint},
        {"ShowFormulas", [](CSSView* v) { ViewsSetShowFormulas(v, TRUE); }, display(kShowFormulas),
         Asks::Refresh},
        {"ShowGridLines", [](CSSView* v) { ViewsSetShowGridLines(v, FALSE); }, display(kShowGridLines),
         Asks::Repaint},
        {"ShowRowHeading", [](CSSView* v) { ViewsSetShowRowHeading(v, FALSE); }, display(kShowRowHeading),
         Asks::Refresh},
        {"ShowColHeading", [](CSSView* v) { ViewsSetShowColHeading(v, FALSE); }, display(kShowColHeading),
         Asks::Refresh},
        {"ShowZeroValues", [](CSSView* v) { ViewsSetShowZeroValues(v, FALSE); }, display(kShowZeroValues),
         Asks::Repaint},
        {"ShowHScrollBar", [](CSSView* v) { ViewsSetShowHScrollBar(v, 0); },
         field(&SheetViewSettings::showHScrollBar), Asks::ScrollBars},
        {"ShowVScrollBar", [](CSSView* v) { ViewsSetShowVScrollBar(v, 1); },
         field(&SheetViewSettings::showVScrollBar), Asks::ScrollBars},
        {"ShowTabs", [](CSSView* v) { ViewsSetShowTabs(v, 2); },
         [](CSSView& v) { return v.GetWindowInfo().showTabs; }, Asks::TabLayout},
        {"BackColor", [](CSSView* v) { ViewsSetBackColor(v, RGB(1, 2, 3)); },
         [](CSSView& v) { return v.GetSettings().backColor; }, Asks::Repaint},
        {"ExtraColor", [](CSSView* v) { ViewsSetExtraColor(v, RGB(4, 5, 6)); },
         [](CSSView& v) { return v.GetSettings().extraColor; }, Asks::Refresh},
        {"FixedCols", [](CSSView* v) { ViewsSetFixedCols(v, 2, 3); }, field(&SheetViewSettings::fixedCols),
         Asks::Refresh},
        {"FixedRows", [](CSSView* v) { ViewsSetFixedRows(v, 4, 1); }, field(&SheetViewSettings::fixedRow),
         Asks::Refresh},
        {"MinCol", [](CSSView* v) { ViewsSetMinCol(v, 5); }, field(&SheetViewSettings::minCol),
         Asks::Refresh},
        {"MinRow", [](CSSView* v) { ViewsSetMinRow(v, 6); }, field(&SheetViewSettings::minRow),
         Asks::Refresh},
        {"MaxCol", [](CSSView* v) { ViewsSetMaxCol(v, 200); }, field(&SheetViewSettings::maxCol),
         Asks::Refresh},
        {"MaxRow", [](CSSView* v) { ViewsSetMaxRow(v, 1000); }, field(&SheetViewSettings::maxRow),
         Asks::Refresh},
        {"ViewScale", [](CSSView* v) { ViewsSetViewScale(v, 150); }, field(&SheetViewSettings::viewScale),
         Asks::Refresh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int64_t> before;
        std::vector<uint32_t> changes;
        for (CSSView* view : Views()) {
            before.push_back(c.read(*view));
            changes.push_back(view->GetChangeCount());
            view->ClearStateFlags(kFollowUpFlags);
            // Empties the collected repaint requests, so that the whole flag and the request count
            // checked later stem from this setter alone.
            view->TakeInvalidation();
        }
        c.set(start);
        // In the order of Views: the start view and its follower take the value, the bystander and
        // the view of the other sheet do not.
        const bool takes[] = {true, true, false, false};
        for (size_t i = 0; i < 4; ++i) {
            CSSView& view = *Views()[i];
            if (takes[i]) {
                EXPECT_NE(c.read(view), before[i]) << "view " << i << " keeps its value";
                // Exactly one more: a setter that marks the view twice fails as well as one that
                // forgets to.
                EXPECT_EQ(view.GetChangeCount(), changes[i] + 1) << "view " << i << " marked once";
                EXPECT_TRUE(Asked(view, c.asks)) << "view " << i << " misses its follow-up";
            } else {
                EXPECT_EQ(c.read(view), before[i]) << "view " << i << " took the value";
                EXPECT_EQ(view.GetChangeCount(), changes[i]) << "view " << i << " was marked";
                EXPECT_EQ(view.GetStateFlags() & kFollowUpFlags, 0) << "view " << i;
                // Counts requests instead of testing for a full repaint, so that a partial one is
                // caught too.
                EXPECT_EQ(view.GetInvalidation().requests, 0u) << "view " << i;
            }
        }
        // The same value again: every view matches already and is skipped.
        const uint32_t startChanges = start->GetChangeCount();
        // Setting is idempotent: a matching view is left out before it is marked, so a repeated
        // call does not make the book look modified.
        c.set(start);
        EXPECT_EQ(start->GetChangeCount(), startChanges) << "a matching value changed the view";
    }
}

// Whether a selection shows is kept as a state flag derived from the mode, so changing the mode
// has to update the flag in every view that takes it. Mode 1 shows the selection even in an
// inactive view, and mode 0 hides it.
TEST_F(ViewsOfASheet, ShowSelectionsDecidesAgainWhetherEachViewShowsItsSelection) {
    // Automatic: shown only while the view is active, which none of these is.
    EXPECT_EQ(follower->GetStateFlags() & kViewSelectionShown, 0);
    ViewsSetShowSelections(start, 1);
    EXPECT_NE(start->GetStateFlags() & kViewSelectionShown, 0);
    EXPECT_NE(follower->GetStateFlags() & kViewSelectionShown, 0);
    // The bystander keeps the automatic mode, and as it is not active its selection stays hidden.
    EXPECT_EQ(bystander->GetStateFlags() & kViewSelectionShown, 0);
    ViewsSetShowSelections(start, 0);
    EXPECT_EQ(start->GetStateFlags() & kViewSelectionShown, 0);
    EXPECT_EQ(follower->GetStateFlags() & kViewSelectionShown, 0);
}

} // namespace
