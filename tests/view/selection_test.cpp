//===- tests/view/selection_test.cpp - Selection value operations --------------===//

#include "view_test_support.h"

#include "model/graphic_object.h"
#include "model/selection.h"
#include "support/allocation_failures.h"

#include <gtest/gtest.h>

namespace {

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
        sink.selChange = 0;
    }
    ~CountedView() { view.SetNotifySink(nullptr); }
    CSSSelection& selection() { return view.GetSelection(); }
};

// Objects are only compared by address here.
GraphicObject* FakeObject(uintptr_t n) {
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
    EXPECT_EQ(v.selection().GetActiveRange(), 1);
    EXPECT_EQ(v.selection().GetRanges()[1], CSSRange(10, 0, 12, 3));
    EXPECT_EQ(v.sink.selChange, 1);
}

// A range that cannot be added leaves the selection as it was, and says nothing.
TEST(Selection, AFailedAddRangeLeavesTheSelectionAsItWas) {
    CountedView v;
    CSSSelection& selection = v.selection();
    ASSERT_EQ(selection.AddRange(At(10, 0), At(12, 3), At(11, 2)), 0);
    v.sink.selChange = 0;
    const size_t before = PoolBytesInUse();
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
    EXPECT_EQ(v.sink.selChange, 1);
}

TEST(Selection, SetActiveCellFindsItsRangeOrSelectsTheCell) {
    CountedView v;
    const CSSRange ranges[] = {CSSRange(0, 0, 2, 2), CSSRange(5, 5, 9, 9)};
    ASSERT_EQ(v.selection().SetRanges(2, ranges), 0);
    EXPECT_EQ(v.selection().GetActiveCell(), At(0, 0));
    EXPECT_EQ(v.selection().GetMovingCorner(), At(2, 2));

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
    selection.ExtendToCell(At(7, 4));
    EXPECT_EQ(selection.GetRanges()[0], CSSRange(3, 0, 7, kMaxCol));

    selection.SelectRange(At(0, 2), At(kMaxRow, 2), At(0, 2)); // whole column C
    selection.ExtendToCell(At(50, 5));
    EXPECT_EQ(selection.GetRanges()[0], CSSRange(0, 2, kMaxRow, 5));
}

TEST(Selection, RowModeSelectsWholeRows) {
    CSSView view;
    view.GetSettings().permissionFlags |= kRowMode;
    CSSSelection& selection = view.GetSelection();
    selection.SelectRange(At(4, 3), At(4, 3), At(4, 3));
    EXPECT_EQ(selection.GetRanges()[0], CSSRange(4, 0, 4, kMaxCol));
    selection.ExtendToCell(At(6, 1)); // dragging over rows keeps them whole
    EXPECT_EQ(selection.GetRanges()[0], CSSRange(4, 0, 6, kMaxCol));
}

TEST(Selection, ObjectsAndRangesExcludeEachOther) {
    CountedView v;
    CSSSelection& selection = v.selection();
    selection.SetHeadingSelection(TRUE, FALSE, TRUE);
    selection.AddObject(FakeObject(1));
    selection.AddObject(FakeObject(2));
    selection.AddObject(FakeObject(1)); // already selected
    EXPECT_EQ(selection.GetRangeCount(), 0u);
    EXPECT_FALSE(selection.GetSelHdrTopLeft());
    EXPECT_EQ(selection.CountObjects(), 2);
    EXPECT_EQ(selection.GetObjectAt(1), FakeObject(2));
    EXPECT_EQ(selection.GetObjectAt(2), nullptr);
    EXPECT_TRUE(selection.ContainsObject(FakeObject(2)));
    EXPECT_NE(v.view.GetStateFlags() & kViewSelectionRepaint, 0);

    std::vector<GraphicObject*> walked;
    for (GraphicObject* o = selection.FirstObject(); o; o = selection.NextObject())
        walked.push_back(o);
    EXPECT_EQ(walked, (std::vector<GraphicObject*>{FakeObject(1), FakeObject(2)}));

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
    source.SetActiveCell(At(4, 6), 1);

    CSSSelection stored; // as a sheet keeps it: no view, so nothing is announced
    stored.CopyFrom(source);
    ASSERT_EQ(stored.GetRangeCount(), 3u);
    EXPECT_EQ(stored.GetRanges()[2], CSSRange(9, 0, 9, 0));
    EXPECT_EQ(stored.GetActiveRange(), 1);
    EXPECT_EQ(stored.GetActiveCell(), At(4, 6));

    source.SetHeadingSelection(TRUE, TRUE, TRUE);
    stored.AddObject(FakeObject(5));
    stored.CopyFrom(source);
    EXPECT_TRUE(stored.GetSelHdrTopLeft() && stored.GetSelHdrRow() && stored.GetSelHdrCol());
    EXPECT_EQ(stored.GetRangeCount(), 0u);
    EXPECT_EQ(stored.CountObjects(), 1); // objects are the view's own business
}

} // namespace
