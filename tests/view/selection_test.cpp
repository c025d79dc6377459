//===- tests/view/selection_test.cpp - Selection value operations --------------===//

#include "view_test_support.h"

#include "foundation/error_codes.h"
#include "model/cell_format.h"
#include "model/graphic_object.h"
#include "model/selection.h"
#include "support/allocation_failures.h"
#include "support/engine_start_up.h"
#include "view/view_setters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Row first, then column, both from 0: At(5, 4) is E6.
CellRef At(int16_t row, int16_t col) {
    return CellRef(row, col);
}

/// A view that counts its SelChange reports.
struct CountedView {
    CSSView view;
    CountingSink sink;
    CountedView() {
        view.SetNotifySink(&sink);
        view.SetNotifyEnable(kNotifySelChange, TRUE);
        // Whatever was counted while the sink was being attached is dropped, so the tests count
        // from zero.
        sink.selChange = 0;
    }
    // Members are destroyed in reverse order, the sink before the view. Detaching it here keeps
    // the view from reporting to a sink that no longer exists while it is being destroyed.
    ~CountedView() { view.SetNotifySink(nullptr); }
    CSSSelection& selection() { return view.GetSelection(); }
};

// Objects are only compared by address here.
GraphicObject* FakeObject(uintptr_t n) {
    // Every n from 1 up gives a different address that is not null. There is no object behind it,
    // so it must not be dereferenced.
    return reinterpret_cast<GraphicObject*>(n * 64);
}

TEST(Selection, ANewViewHasA1Selected) {
    CSSView view;
    const CSSSelection& selection = view.GetSelection();
    ASSERT_EQ(selection.GetRangeCount(), 1u);
    EXPECT_EQ(selection.GetRanges()[0], CSSRange(0, 0, 0, 0));
    EXPECT_EQ(selection.GetActiveCell(), At(0, 0));
}

TEST(Selection, SelectRangeNormalisesAndReportsOnlyRealChanges) {
    CountedView v;
    // The corners come bottom right first. The stored range is put in order as 2,1 to 5,4, but the
    // anchor stays at (5, 4), the corner that was given first.
    ASSERT_EQ(v.selection().SelectRange(At(5, 4), At(2, 1), At(3, 3)), 0);
    EXPECT_EQ(v.selection().GetRanges()[0], CSSRange(2, 1, 5, 4));
    EXPECT_EQ(v.selection().GetAnchor(), At(5, 4));
    EXPECT_EQ(v.selection().GetActiveCell(), At(3, 3));
    EXPECT_EQ(v.sink.selChange, 1);
    v.selection().SelectRange(At(5, 4), At(2, 1), At(3, 3));
    EXPECT_EQ(v.sink.selChange, 1); // the same selection again says nothing
}

TEST(Selection, AddRangeAppendsAndActivates) {
    CountedView v;
    v.selection().AddRange(At(10, 0), At(12, 3), At(10, 0));
    ASSERT_EQ(v.selection().GetRangeCount(), 2u);
    // The new view already has A1 as range 0, so the added range has index 1 and becomes the
    // active one.
    EXPECT_EQ(v.selection().GetActiveRange(), 1);
    EXPECT_EQ(v.selection().GetRanges()[1], CSSRange(10, 0, 12, 3));
    EXPECT_EQ(v.sink.selChange, 1);
}

// A range that cannot be added leaves the selection as it was, and says nothing.
TEST(Selection, AFailedAddRangeLeavesTheSelectionAsItWas) {
    CountedView v;
    CSSSelection& selection = v.selection();
    // The active cell (11, 2) differs from the anchor (10, 0), so the checks below can tell if a
    // failed call mixes the two up or resets one of them.
    ASSERT_EQ(selection.AddRange(At(10, 0), At(12, 3), At(11, 2)), 0);
    v.sink.selChange = 0;
    // Taken after the set-up, so that a difference later can only come from a failed addition that
    // did not give its memory back.
    const size_t before = PoolBytesInUse();
    // The first function tries the addition and answers whether it succeeded; the second checks
    // the selection after a try that failed. The state must be the same each time, because the
    // next try starts from it.
    UntilAllocationsSuffice([&] { return selection.AddRange(At(20, 5), At(22, 6), At(21, 5)) == 0; },
                            [&] {
                                ASSERT_EQ(selection.GetRangeCount(), 2u);
                                EXPECT_EQ(selection.GetRanges()[1], CSSRange(10, 0, 12, 3));
                                EXPECT_EQ(selection.GetActiveRange(), 1);
                                EXPECT_EQ(selection.GetActiveCell(), At(11, 2));
                                EXPECT_EQ(selection.GetAnchor(), At(10, 0));
                                EXPECT_EQ(v.sink.selChange, 0);
                                EXPECT_EQ(before, PoolBytesInUse());
                            });
    ASSERT_EQ(selection.GetRangeCount(), 3u);
    EXPECT_EQ(selection.GetRanges()[2], CSSRange(20, 5, 22, 6));
    // One report for the addition that succeeded, however many tries came before it.
    EXPECT_EQ(v.sink.selChange, 1);
}

TEST(Selection, SetActiveCellFindsItsRangeOrSelectsTheCell) {
    CountedView v;
    const CSSRange ranges[] = {CSSRange(0, 0, 2, 2), CSSRange(5, 5, 9, 9)};
    // Setting the ranges makes the first cell of the first range active, and the moving corner is
    // the opposite one, (2, 2).
    ASSERT_EQ(v.selection().SetRanges(2, ranges), 0);
    EXPECT_EQ(v.selection().GetActiveCell(), At(0, 0));
    EXPECT_EQ(v.selection().GetMovingCorner(), At(2, 2));

    // With -1 for the range, the one that holds the cell is looked up: (6, 7) lies in 5,5 to 9,9,
    // so range 1 becomes active and both ranges stay.
    v.selection().SetActiveCell(At(6, 7), -1);
    EXPECT_EQ(v.selection().GetActiveRange(), 1);
    EXPECT_EQ(v.selection().GetActiveCell(), At(6, 7));
    EXPECT_EQ(v.selection().GetRangeCount(), 2u);

    v.selection().SetActiveCell(At(20, 20), -1); // in no range: the cell alone
    ASSERT_EQ(v.selection().GetRangeCount(), 1u);
    EXPECT_EQ(v.selection().GetRanges()[0], CSSRange(20, 20, 20, 20));
}

TEST(Selection, ExtendingWholeRowsKeepsTheirColumns) {
    CSSView view;
    CSSSelection& selection = view.GetSelection();
    selection.SelectRange(At(3, 0), At(3, kMaxCol), At(3, 0));
    // The target is in column 4, but a selection of whole rows grows only by rows: 3 to 7, across
    // all columns.
    selection.ExtendToCell(At(7, 4));
    EXPECT_EQ(selection.GetRanges()[0], CSSRange(3, 0, 7, kMaxCol));

    selection.SelectRange(At(0, 2), At(kMaxRow, 2), At(0, 2)); // whole column C
    // The same for whole columns: row 50 is ignored, and column 2 grows to column 5 over the full
    // height.
    selection.ExtendToCell(At(50, 5));
    EXPECT_EQ(selection.GetRanges()[0], CSSRange(0, 2, kMaxRow, 5));
}

TEST(Selection, RowModeSelectsWholeRows) {
    CSSView view;
    view.GetSettings().permissionFlags |= kRowMode;
    CSSSelection& selection = view.GetSelection();
    // The single cell (4, 3) is widened to its whole row as soon as it is selected.
    selection.SelectRange(At(4, 3), At(4, 3), At(4, 3));
    EXPECT_EQ(selection.GetRanges()[0], CSSRange(4, 0, 4, kMaxCol));
    selection.ExtendToCell(At(6, 1)); // dragging over rows keeps them whole
    EXPECT_EQ(selection.GetRanges()[0], CSSRange(4, 0, 6, kMaxCol));
}

TEST(Selection, ObjectsAndRangesExcludeEachOther) {
    CountedView v;
    CSSSelection& selection = v.selection();
    // The headings are selected first so that the test can see the first added object clear them,
    // together with the ranges.
    selection.SetHeadingSelection(TRUE, FALSE, TRUE);
    selection.AddObject(FakeObject(1));
    selection.AddObject(FakeObject(2));
    selection.AddObject(FakeObject(1)); // already selected
    EXPECT_EQ(selection.GetRangeCount(), 0u);
    EXPECT_FALSE(selection.GetSelHdrTopLeft());
    EXPECT_EQ(selection.CountObjects(), 2);
    EXPECT_EQ(selection.GetObjectAt(1), FakeObject(2));
    // Positions count from 0, so with two objects position 2 is past the end and gives null.
    EXPECT_EQ(selection.GetObjectAt(2), nullptr);
    EXPECT_TRUE(selection.ContainsObject(FakeObject(2)));
    EXPECT_NE(v.view.GetStateFlags() & kViewSelectionRepaint, 0);

    std::vector<GraphicObject*> walked;
    // NextObject takes no argument: the selection itself remembers where the walk is, so a second
    // walk started inside this loop would disturb it.
    for (GraphicObject* o = selection.FirstObject(); o; o = selection.NextObject())
        walked.push_back(o);
    EXPECT_EQ(walked, (std::vector<GraphicObject*>{FakeObject(1), FakeObject(2)}));

    // While one object is still selected, no range comes back.
    selection.RemoveObject(FakeObject(1));
    EXPECT_EQ(selection.GetRangeCount(), 0u);
    selection.RemoveObject(FakeObject(2)); // the last one: the active cell comes back
    EXPECT_EQ(selection.CountObjects(), 0);
    ASSERT_EQ(selection.GetRangeCount(), 1u);
    EXPECT_EQ(selection.GetRanges()[0], CSSRange(0, 0, 0, 0));

    selection.SelectObject(FakeObject(3));
    selection.AddRange(At(1, 1), At(1, 1), At(1, 1)); // a range removes the objects
    EXPECT_EQ(selection.CountObjects(), 0);
}

TEST(Selection, CopyFromTakesRangesAndHeadingsButNotObjects) {
    CSSView view;
    CSSSelection& source = view.GetSelection();
    const CSSRange ranges[] = {CSSRange(1, 1, 2, 2), CSSRange(4, 4, 4, 8), CSSRange(9, 0, 9, 0)};
    source.SetRanges(3, ranges);
    // Sets an active range and an active cell that are not the first ones, so the copy cannot pass
    // by falling back to defaults. (4, 6) lies in range 1, which is 4,4 to 4,8.
    source.SetActiveCell(At(4, 6), 1);

    CSSSelection stored; // as a sheet keeps it: no view, so nothing is announced
    stored.CopyFrom(source);
    ASSERT_EQ(stored.GetRangeCount(), 3u);
    EXPECT_EQ(stored.GetRanges()[2], CSSRange(9, 0, 9, 0));
    EXPECT_EQ(stored.GetActiveRange(), 1);
    EXPECT_EQ(stored.GetActiveCell(), At(4, 6));

    // A heading selection leaves the source without ranges, and the copy takes over that emptiness
    // along with the three heading flags.
    source.SetHeadingSelection(TRUE, TRUE, TRUE);
    // Put into the copy only. It has to outlast the next CopyFrom, which neither brings objects
    // nor removes them.
    stored.AddObject(FakeObject(5));
    stored.CopyFrom(source);
    EXPECT_TRUE(stored.GetSelHdrTopLeft() && stored.GetSelHdrRow() && stored.GetSelHdrCol());
    EXPECT_EQ(stored.GetRangeCount(), 0u);
    EXPECT_EQ(stored.CountObjects(), 1); // objects are the view's own business
}

/// Unlocks (locks) every position of first..last.
void SetLocked(CSSSheet& sheet, CellRef first, CellRef last, bool locked) {
    CellFormatDesc desc(sheet.GetBook(), false);
    // The lock is the one attribute marked as defined in this description, so it is the one meant
    // to be applied to the cells.
    desc.SetDefined(ZtCellProtectionLocked, true);
    desc.locked = locked;
    ASSERT_EQ(sheet.ApplyFormatDesc(first, last, desc), 0);
}

//===-- The selection of a sheet in a book ------------------------------------===//

/// A view of sheet 1 of a two-sheet book, the engine installed.
class SheetSelectionTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, and so before SetUp makes any book.
    static void SetUpTestSuite() { InstallEngineStartUp(); }
    void SetUp() override {
        // Two sheets, so that tests can name, show and select on a sheet other than the one the
        // view starts with.
        book = NewReadyBook(2);
        view = NewViewOf(book, 0);
    }
    void TearDown() override { CSSView::Delete(view); }

    CSSSheet& Sheet(int index = 0) { return *book->GetSheet(index); }
    CSSSelection& Selection() { return view->GetSelection(); }

    CSSBook* book = nullptr;
    CSSView* view = nullptr;
};

TEST_F(SheetSelectionTest, ANewViewOfABookStartsAtA1) {
    ASSERT_EQ(Selection().GetRangeCount(), 1u);
    EXPECT_EQ(Selection().GetRanges()[0], CSSRange(0, 0, 0, 0));
    CSSView* second = NewViewOf(book, 1); // another sheet's stored selection too
    EXPECT_EQ(second->GetSelection().GetRangeCount(), 1u);
    CSSView::Delete(second);
}

TEST_F(SheetSelectionTest, OnlyLockedCellsOfAProtectedSheetRefuseEditing) {
    SetLocked(Sheet(), At(0, 0), At(3, 3), false);
    Selection().SelectRange(At(0, 0), At(3, 3), At(0, 0));
    // Nothing locked A11: a cell is locked until its format says otherwise. That is why A1:D4 had
    // to be unlocked above.
    Selection().AddRange(At(10, 0), At(10, 0), At(10, 0)); // a locked cell
    EXPECT_EQ(Selection().CheckEditable(), 0) << "not protected";
    // The selection is unchanged, yet the answer turns from 0 to an error. The lock counts only
    // while the sheet is protected, and a single locked cell in one of the ranges is enough.
    Sheet().SetEnableProtection(true);
    EXPECT_EQ(Selection().CheckEditable(), SSErrorLockedCellsCannotBeModified);
    // SelectRange replaces all ranges, so A11 is gone and only cells from the unlocked block
    // remain.
    Selection().SelectRange(At(1, 1), At(2, 3), At(1, 1));
    EXPECT_EQ(Selection().CheckEditable(), 0);
}

/// One Enter or Tab: the selection and sheet as `setUp` makes them, then the walk.
struct WalkCase {
    const char* name;
    // Runs on a new view and book before the step, so it can change settings and hide rows without
    // touching another case.
    std::function<void(CSSView&, CSSSheet&)> setUp;
    // True walks as Tab does, along the row; false walks as Enter does, down the column.
    bool byColumns;
    // True is the same key with Shift.
    bool backwards;
    CellRef expected;        ///< the active cell afterwards
    CSSRange expectedRange;  ///< the active range afterwards
    uint32_t expectedRanges; ///< ranges afterwards
};

void SelectCell(CSSView& view, int row, int col) {
    view.GetSelection().SelectRange(At(row, col), At(row, col), At(row, col));
}
// The first pair is the anchor, the second the opposite corner and the third the active cell,
// which decides where the walk starts.
void SelectRange(CSSView& view, int r1, int c1, int r2, int c2, int activeRow, int activeCol) {
    view.GetSelection().SelectRange(At(r1, c1), At(r2, c2), At(activeRow, activeCol));
}

TEST_F(SheetSelectionTest, EnterAndTabWalkTheSelection) {
    // Names for the two flags of MoveActiveCell, to make the table readable.
    constexpr bool kEnter = false, kTab = true, kForwards = false, kBackwards = true;
    const WalkCase cases[] = {
        {"Enter on one cell moves down", [](CSSView& v, CSSSheet&) { SelectCell(v, 1, 1); }, kEnter,
         kForwards, At(2, 1), CSSRange(2, 1, 2, 1), 1},
        {"Enter without EnterMovesDown stays",
         [](CSSView& v, CSSSheet&) {
             // The complement is computed as an int, and the cast brings it back to the 16 bits of
             // the flags.
             v.GetSettings().permissionFlags &= uint16_t(~kEnterMovesDown);
             SelectCell(v, 1, 1);
         },
         kEnter, kForwards, At(1, 1), CSSRange(1, 1, 1, 1), 1},
        {"Tab on one cell moves right", [](CSSView& v, CSSSheet&) { SelectCell(v, 1, 1); }, kTab, kForwards,
         At(1, 2), CSSRange(1, 2, 1, 2), 1},
        {"Shift+Tab from A1 wraps to the last usable cell",
         [](CSSView& v, CSSSheet&) {
             // Makes A1:E10 the usable area. Going back from A1, the column wraps from 0 to 4 and
             // the row from 0 to 9, which gives (9, 4).
             v.GetSettings().maxRow = 9;
             v.GetSettings().maxCol = 4;
             SelectCell(v, 0, 0);
         },
         kTab, kBackwards, At(9, 4), CSSRange(9, 4, 9, 4), 1},
        {"Enter wraps to the next column", [](CSSView& v, CSSSheet&) { SelectRange(v, 1, 1, 2, 2, 2, 1); },
         kEnter, kForwards, At(1, 2), CSSRange(1, 1, 2, 2), 1},
        {"Tab wraps to the next row", [](CSSView& v, CSSSheet&) { SelectRange(v, 1, 1, 2, 2, 1, 2); }, kTab,
         kForwards, At(2, 1), CSSRange(1, 1, 2, 2), 1},
        {"Enter from the last cell starts the range again",
         [](CSSView& v, CSSSheet&) { SelectRange(v, 1, 1, 2, 2, 2, 2); }, kEnter, kForwards, At(1, 1),
         CSSRange(1, 1, 2, 2), 1},
        {"Enter from the last cell goes on to the next range",
         [](CSSView& v, CSSSheet&) {
             SelectRange(v, 0, 0, 1, 0, 1, 0);
             v.GetSelection().AddRange(At(4, 2), At(5, 3), At(4, 2));
             // AddRange made the second range active. This returns to the last cell of the first,
             // from where the next step has to leave the range.
             v.GetSelection().SetActiveCell(At(1, 0), 0);
         },
         kEnter, kForwards, At(4, 2), CSSRange(4, 2, 5, 3), 2},
        {"Shift+Enter from the first cell goes back to the last range's end",
         [](CSSView& v, CSSSheet&) {
             SelectRange(v, 0, 0, 1, 0, 0, 0);
             v.GetSelection().AddRange(At(4, 2), At(5, 3), At(4, 2));
             // Back at the very first cell of all ranges: one step backwards has nothing before it
             // and wraps to the last cell of the last range, (5, 3).
             v.GetSelection().SetActiveCell(At(0, 0), 0);
         },
         kEnter, kBackwards, At(5, 3), CSSRange(4, 2, 5, 3), 2},
        {"Enter passes hidden rows",
         [](CSSView& v, CSSSheet& s) {
             // Both ends are included, so rows 2 and 3 are hidden and the step from row 1 lands on
             // row 4.
             s.SetRowHidden(2, 3, true);
             SelectRange(v, 1, 1, 6, 1, 1, 1);
         },
         kEnter, kForwards, At(4, 1), CSSRange(1, 1, 6, 1), 1},
        {"Tab passes hidden columns",
         [](CSSView& v, CSSSheet& s) {
             // Only column 2 is hidden; Tab goes from column 1 to column 3.
             s.SetColHidden(2, 2, true);
             SelectRange(v, 1, 1, 1, 4, 1, 1);
         },
         kTab, kForwards, At(1, 3), CSSRange(1, 1, 1, 4), 1},
        {"Enter passes a hidden column as a whole",
         [](CSSView& v, CSSSheet& s) {
             s.SetColHidden(2, 2, true);
             // The walk starts at the bottom of column 1. The next column is hidden, so Enter goes
             // on to the top of column 3 and does not stop at any row of column 2.
             SelectRange(v, 0, 1, 3, 3, 3, 1);
         },
         kEnter, kForwards, At(0, 3), CSSRange(0, 1, 3, 3), 1},
        {"Enter in hidden rows only stays",
         [](CSSView& v, CSSSheet& s) {
             // Hides every row of the range. No visible cell is left to go to, so the active cell
             // stays where it is, on a hidden row.
             s.SetRowHidden(1, 3, true);
             SelectRange(v, 1, 1, 3, 1, 2, 1);
         },
         kEnter, kForwards, At(2, 1), CSSRange(1, 1, 3, 1), 1},
        {"Row mode walks along the whole row from the first scrollable column",
         [](CSSView& v, CSSSheet&) {
             v.GetSettings().permissionFlags |= kRowMode;
             // Columns 0 and 1 are fixed. From the last column of the row the walk starts again at
             // column 2, not at 0.
             ViewsSetFixedCols(&v, 0, 2);
             // Row mode widens this to the whole row 3. Enter then moves along the row and not
             // down, because the range has no other row.
             SelectRange(v, 3, 5, 3, 5, 3, kMaxCol);
         },
         kEnter, kForwards, At(3, 2), CSSRange(3, 0, 3, kMaxCol), 1},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A book of its own for each case, so hidden rows and changed settings do not reach the
        // next one.
        CSSView* walker = NewViewOf(NewReadyBook(1), 0);
        c.setUp(*walker, *walker->GetSheet());
        walker->MoveActiveCell(c.byColumns, c.backwards);
        const CSSSelection& selection = walker->GetSelection();
        EXPECT_EQ(selection.GetActiveCell(), c.expected);
        ASSERT_EQ(selection.GetRangeCount(), c.expectedRanges);
        // The active range index is signed and the subscript is not. The count checked above comes
        // first so that a wrong count stops the test before this read.
        EXPECT_EQ(selection.GetRanges()[uint32_t(selection.GetActiveRange())], c.expectedRange);
        CSSView::Delete(walker);
    }
}

// On a protected sheet only unlocked cells take the active cell; where there is none
// the active cell stays, also on a sheet without a single cell.
TEST_F(SheetSelectionTest, EnterAndTabOnAProtectedSheetGoOnlyToUnlockedCells) {
    struct ProtectedCase {
        const char* name;
        std::function<void(CSSView&, CSSSheet&)> setUp;
        bool byColumns;
        CellRef expected;
    };
    const ProtectedCase cases[] = {
        {"an empty sheet", [](CSSView& v, CSSSheet&) { SelectCell(v, 1, 1); }, true, At(1, 1)},
        {"locked cells are passed",
         [](CSSView& v, CSSSheet& s) {
             SetLocked(s, At(1, 1), At(1, 1), false);
             // Tab looks along the rest of row 1 and then through the rows below, past locked
             // cells, until it finds (4, 3).
             SetLocked(s, At(4, 3), At(4, 3), false);
             SelectCell(v, 1, 1);
         },
         true, At(4, 3)},
        {"Enter reaches the rows of a column unlocked by its format",
         [](CSSView& v, CSSSheet& s) {
             SetLocked(s, At(1, 1), At(1, 1), false);
             // Unlocks column G from top to bottom. Enter finds nothing more in column B and
             // nothing in C to F, and so arrives at the top of G, (0, 6).
             SetLocked(s, At(0, 6), At(kMaxRow, 6), false);
             SelectCell(v, 1, 1);
         },
         false, At(0, 6)},
        {"the only unlocked cell stays",
         [](CSSView& v, CSSSheet& s) {
             // The search finds no other unlocked cell, so it ends where it began.
             SetLocked(s, At(1, 1), At(1, 1), false);
             SelectCell(v, 1, 1);
         },
         true, At(1, 1)},
        {"a range of locked cells keeps its active cell",
         [](CSSView& v, CSSSheet& s) {
             // The one unlocked cell lies outside the range. The walk does not leave a range of
             // several cells to reach it, so (3, 3) stays active.
             SetLocked(s, At(9, 9), At(9, 9), false);
             SelectRange(v, 2, 2, 4, 4, 3, 3);
         },
         true, At(3, 3)},
    };
    for (const ProtectedCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSSView* walker = NewViewOf(NewReadyBook(1), 0);
        CSSSheet& sheet = *walker->GetSheet();
        c.setUp(*walker, sheet);
        // Protection comes after setUp, so the locks are set on a sheet that is still unprotected.
        sheet.SetEnableProtection(true);
        walker->MoveActiveCell(c.byColumns, false);
        EXPECT_EQ(walker->GetSelection().GetActiveCell(), c.expected);
        // Moving the active cell leaves one range in every case, whether the walk moved or stayed.
        EXPECT_EQ(walker->GetSelection().GetRangeCount(), 1u);
        CSSView::Delete(walker);
    }
}

//===-- Reference text ---------------------------------------------------------===//

TEST(ReferenceText, RangesColumnsAndRowsAsText) {
    using Format = std::function<int32_t(char*, size_t)>;
    // `text` is both the expected output and the measure for the buffer sizes tried below.
    struct TextCase {
        const char* text;
        Format format;
    };
    // Columns count from 0: 25 is Z, 26 is AA, 27 is AB and 255 is IV. Rows are written one higher
    // than stored, so 9 becomes 10. Whole columns and whole rows leave out the part that covers
    // everything, and a range of one cell, column or row is written without a colon.
    const TextCase cases[] = {
        {"A1", [](char* b, size_t n) { return CSSView::FormatRangeText(CSSRange(0, 0, 0, 0), false, b, n); }},
        {"C2:AB10",
         [](char* b, size_t n) { return CSSView::FormatRangeText(CSSRange(1, 2, 9, 27), false, b, n); }},
        {"$C$2:$AB$10",
         [](char* b, size_t n) { return CSSView::FormatRangeText(CSSRange(1, 2, 9, 27), true, b, n); }},
        {"$IV$16384",
         [](char* b, size_t n) {
             return CSSView::FormatRangeText(CSSRange(kMaxRow, kMaxCol, kMaxRow, kMaxCol), true, b, n);
         }},
        {"$C:$AB",
         [](char* b, size_t n) { return CSSView::FormatColRangeText(CSSRange(0, 2, kMaxRow, 27), b, n); }},
        {"$IV",
         [](char* b, size_t n) { return CSSView::FormatColRangeText(CSSRange(0, 255, kMaxRow, 255), b, n); }},
        {"$5:$10",
         [](char* b, size_t n) { return CSSView::FormatRowRangeText(CSSRange(4, 0, 9, kMaxCol), b, n); }},
        {"$16384",
         [](char* b, size_t n) {
             return CSSView::FormatRowRangeText(CSSRange(kMaxRow, 0, kMaxRow, kMaxCol), b, n);
         }},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The terminating zero needs room too: "A1" fits in 3 bytes and is refused with 2.
        const size_t fits = std::strlen(c.text) + 1;
        char text[32];
        // Filling the buffer makes sure that the terminating zero comes from the call and was not
        // there before.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(c.format(text, fits), 0);
        EXPECT_STREQ(text, c.text);
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(c.format(text, fits - 1), SSErrorBufTooShort) << "one byte too small";
        // A text that does not fit is given up as a whole: the buffer holds an empty string and
        // not the beginning of the text.
        EXPECT_EQ(text[0], '\0');
        text[0] = 'x';
        EXPECT_EQ(c.format(text, 0), SSErrorBufTooShort);
        EXPECT_EQ(text[0], 'x') << "a buffer of no bytes is not written";
    }
    char text[8];
    // A negative row and a null buffer are bad arguments, reported with a different code than a
    // buffer that is too short.
    EXPECT_EQ(CSSView::FormatRangeText(CSSRange(-1, 0, 0, 0), false, text, sizeof text), SSErrorBadArgument);
    EXPECT_EQ(CSSView::FormatRangeText(CSSRange(0, 0, 0, 0), false, nullptr, 4), SSErrorBadArgument);
}

/// The list separator of the user's locale, as the system gives it.
std::string LocaleListSeparator() {
    char list[8] = {};
    // The separator is a user setting, so it is asked for and not assumed. On failure the call
    // returns 0, and the zeroed buffer gives an empty string.
    EXPECT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SLIST, list, sizeof list), 0);
    return list;
}

// What the view hands out names its sheet so that it selects the same ranges again,
// whatever the sheet is called and in either language's text.
TEST_F(SheetSelectionTest, SelectionTextQuotesSheetNamesAndReadsBack) {
    // Each name stands for a reason to quote: a space, an apostrophe, which is also doubled, and
    // names that would read as a cell, a number or a logical value. "Data" needs no quotes.
    struct NameCase {
        const char* name;
        const char* prefix;
    };
    const NameCase names[] = {
        {"Data", "Data!"}, {"My Sheet", "'My Sheet'!"}, {"Bob's", "'Bob''s'!"},
        {"A1", "'A1'!"},   {"2024", "'2024'!"},         {"TRUE", "'TRUE'!"},
    };
    const CSSRange ranges[] = {CSSRange(1, 1, 2, 2), CSSRange(4, 4, 4, 4)};
    const uint32_t flags = kRefTextSheetName | kRefTextListSeparator;
    for (const NameCase& n : names) {
        ASSERT_EQ(Sheet(1).SetName(n.name, true, true), 0);
        for (BOOL local : {FALSE, TRUE}) {
            SCOPED_TRACE(std::string(n.name) + (local ? " local" : " English"));
            const std::string separator = local ? LocaleListSeparator() : ",";
            // GetSelectionText is given ranges but no sheet. The name it writes is that of the
            // sheet shown, so the renamed one has to be active.
            view->ActivateSheet(1);
            ASSERT_EQ(Selection().SetRanges(2, ranges), 0);
            char text[64] = "junk";
            ASSERT_EQ(view->GetSelectionText(2, ranges, text, sizeof text, flags, local), 0);
            // The name stands before every range and not just the first: "Data!B2:C3,Data!E5" in
            // English.
            EXPECT_EQ(text, std::string(n.prefix) + "B2:C3" + separator + n.prefix + "E5");

            // Leaves the named sheet, so that reading the text back has to switch to it again.
            view->ActivateSheet(0);
            ASSERT_EQ(view->SetSelectionText(text, local), 0);
            EXPECT_EQ(view->GetSheet(), &Sheet(1)) << "the named sheet is shown";
            ASSERT_EQ(Selection().GetRangeCount(), 2u);
            EXPECT_EQ(Selection().GetRanges()[0], ranges[0]);
            EXPECT_EQ(Selection().GetRanges()[1], ranges[1]);
            EXPECT_EQ(Selection().GetActiveCell(), At(1, 1));
        }
    }
    // Without the flags: relative ranges joined by ",", no sheet; absolute on request.
    char text[64];
    ASSERT_EQ(view->GetSelectionText(2, ranges, text, sizeof text, 0, TRUE), 0);
    EXPECT_STREQ(text, "B2:C3,E5");
    ASSERT_EQ(view->GetSelectionText(1, ranges, text, sizeof text, kRefTextAbsolute, FALSE), 0);
    EXPECT_STREQ(text, "$B$2:$C$3");
    // One byte too small: nothing of it stays.
    ASSERT_EQ(view->GetSelectionText(2, ranges, text, 9, 0, FALSE), 0);
    EXPECT_EQ(view->GetSelectionText(2, ranges, text, 8, 0, FALSE), SSErrorBufTooShort);
    EXPECT_STREQ(text, "");
}

TEST_F(SheetSelectionTest, SelectionTextMustNameAreasOfThisBook) {
    // The name refers to the second sheet, so selecting it from the first has to change the sheet
    // as well.
    ASSERT_EQ(book->SetDefinedName(0, 0, "Totals", "Sheet2!$C$4:$D$5", false), 0);
    CSSView* other = NewViewOf(NewReadyBook(1), 0); // an open book of another name
    ASSERT_EQ(other->GetBook()->SetTableName("Other", true), 0);
    struct TextCase {
        const char* text;
        int32_t code;
    };
    // Two kinds of refusal: a text that cannot be read as a formula gives SSErrorBadFormula, and
    // one that can be read but is no area on one sheet of this book gives SSErrorBadRC.
    // "[Other]Sheet1!A1" is of the second kind because that book is open.
    const TextCase cases[] = {
        {"1+2", SSErrorBadRC},
        {"Sheet1:Sheet2!A1", SSErrorBadRC},
        {"[Elsewhere.xls]Sheet1!A1", SSErrorBadFormula}, // no such book is open
        {"[Other]Sheet1!A1", SSErrorBadRC},
        {"A1:B2+", SSErrorBadFormula},
        {"", SSErrorBadFormula},
        {"A3,C5:D6", 0},
        {"Totals", 0},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Every case starts on the first sheet with J10 selected, a cell that none of the texts
        // names, so that any change by a refused text shows.
        view->ActivateSheet(0);
        SelectCell(*view, 9, 9);
        EXPECT_EQ(view->SetSelectionText(c.text, FALSE), c.code);
        if (c.code != 0) {
            EXPECT_EQ(Selection().GetRanges()[0], CSSRange(9, 9, 9, 9)) << "a refused text changes nothing";
            EXPECT_EQ(view->GetSheet(), &Sheet(0));
        }
    }
    // The name's areas on its sheet.
    EXPECT_EQ(view->GetSheet(), &Sheet(1));
    EXPECT_EQ(Selection().GetRanges()[0], CSSRange(3, 2, 4, 3));
    CSSView::Delete(other);
}

TEST_F(SheetSelectionTest, TheDataTransferRangeReadsBackAsItsText) {
    ASSERT_EQ(Sheet(1).SetName("Bob's Data", true, true), 0);
    char text[64] = "junk";
    ASSERT_EQ(view->GetDataTransferRange(text, sizeof text), 0);
    EXPECT_STREQ(text, "Sheet1!$A$1:$IV$16384") << "the default: all of the first sheet";

    // The corners are given the wrong way round, C3 before B2, and are stored in order as 1,1 to
    // 2,2.
    ASSERT_EQ(view->SetDataTransferRangeText("'Bob''s Data'!C3:B2"), 0);
    // A reference to the view's own range, not a copy, so it would show later changes too.
    const CSSRange3D& stored = view->GetWindowInfo().dataTransferRange;
    EXPECT_EQ(stored.firstSheet, 1);
    EXPECT_EQ(stored.lastSheet, 1);
    EXPECT_EQ(stored.GetRange(), CSSRange(1, 1, 2, 2));
    ASSERT_EQ(view->GetDataTransferRange(text, sizeof text), 0);
    EXPECT_STREQ(text, "'Bob''s Data'!$B$2:$C$3");
    ASSERT_EQ(view->SetDataTransferRangeText(text), 0) << "what is handed out is taken back";
    EXPECT_EQ(view->GetWindowInfo().dataTransferRange.GetRange(), CSSRange(1, 1, 2, 2));

    CSSRange3D range;
    // Two areas are refused, and the stored range, checked below, is not touched by either failed
    // call.
    EXPECT_EQ(view->SetDataTransferRange("A1,B2", FALSE, range), SSErrorBadRC) << "one range only";
    EXPECT_EQ(view->SetDataTransferRangeText("A1:"), SSErrorBadFormula);
    EXPECT_EQ(view->GetWindowInfo().dataTransferRange.GetRange(), CSSRange(1, 1, 2, 2));
    // The text has 23 characters and needs 24 bytes. With 10 the buffer is emptied, while with a
    // size of 0 not even its first byte is written.
    EXPECT_EQ(view->GetDataTransferRange(text, 10), SSErrorBufTooShort);
    EXPECT_STREQ(text, "");
    text[0] = 'x';
    EXPECT_EQ(view->GetDataTransferRange(text, 0), SSErrorBufTooShort);
    EXPECT_EQ(text[0], 'x');
}

} // namespace
