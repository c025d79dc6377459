//===- tests/view/view_commands_test.cpp - Setters, sheets, breaks and the update --===//

#include "view_test_support.h"
#include "support/allocation_failures.h"
#include "support/thread_dialogs.h"

#include "foundation/error_codes.h"
#include "model/print_settings.h"
#include "view/view_setters.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

/// Three views of one book: two of sheet 0 (the second follows every change when
/// asked to) and one of sheet 1, each with a sink that counts Modified.
class ThreeViews : public ::testing::Test {
protected:
    // Each view gets a sink of its own, so a test can tell which of the three was told of a
    // change. Notifying is switched on view by view, and the Modified mark is cleared last, so
    // that a test starts from unmarked views and counts of zero.
    void SetUp() override {
        book = NewReadyBook(2);
        start = NewViewOf(book);
        sameSheet = NewViewOf(book);
        otherSheet = NewViewOf(book, 1);
        CountingSink* sinks[] = {&startSink, &sameSink, &otherSink};
        CSSView* views[] = {start, sameSheet, otherSheet};
        for (int i = 0; i < 3; ++i) {
            views[i]->SetNotifySink(sinks[i]);
            views[i]->SetNotifyEnable(kNotifyModified, TRUE);
            views[i]->ClearModifiedMark();
        }
    }
    // No test deletes the book itself: it goes with the last of its views. The views still point
    // at their sinks here, which works because the sinks are fixture members and are destroyed
    // after TearDown.
    void TearDown() override {
        for (CSSView* view : {start, sameSheet, otherSheet})
            CSSView::Delete(view);
    }

    CSSBook* book = nullptr;
    CSSView* start = nullptr;
    CSSView* sameSheet = nullptr;
    CSSView* otherSheet = nullptr;
    CountingSink startSink, sameSink, otherSink;
};

// A change spreads to another view under three conditions, and the test meets them one after
// another: the other view shows the same sheet, it has kWantAllWindowInfoChanges set, and its own
// value differs from the new one.
TEST_F(ThreeViews, ASetterReachesOnlyTheSameSheetsFollowers) {
    ViewsSetAllowTabs(start, FALSE);
    EXPECT_EQ(start->GetSettings().permissionFlags & kAllowTabs, 0);
    EXPECT_NE(sameSheet->GetSettings().permissionFlags & kAllowTabs, 0); // does not follow
    EXPECT_EQ(startSink.modified, 1);
    EXPECT_EQ(sameSink.modified, 0);

    // Both other views now ask to follow. otherSheet gets the flag too, to show that asking is not
    // enough for a view of a different sheet.
    sameSheet->GetSettings().permissionFlags |= kWantAllWindowInfoChanges;
    otherSheet->GetSettings().permissionFlags |= kWantAllWindowInfoChanges;
    // sameSheet missed the first change, so its tabs are still allowed. Setting TRUE changes start
    // but finds nothing to change in sameSheet, and its count stays 0.
    ViewsSetAllowTabs(start, TRUE);
    EXPECT_NE(start->GetSettings().permissionFlags & kAllowTabs, 0);
    EXPECT_EQ(sameSink.modified, 0); // its value matched: skipped
    // Here the value does differ in sameSheet, so it follows and its count goes from 0 to 1, while
    // otherSheet keeps its grid lines.
    ViewsSetShowGridLines(start, FALSE);
    EXPECT_EQ(sameSheet->GetSettings().displayFlags & kShowGridLines, 0);
    EXPECT_NE(otherSheet->GetSettings().displayFlags & kShowGridLines, 0);
    EXPECT_EQ(sameSink.modified, 1);
    EXPECT_EQ(otherSink.modified, 0);
}

// A minimum may equal its maximum but not pass it, and a setter that would break this leaves the
// old value without an error. With MinRow at 100, a MaxRow of 50 is dropped and 16383 stays, while
// a MaxRow of 100 is taken.
TEST_F(ThreeViews, LimitsThatWouldCrossAreIgnored) {
    ViewsSetMinRow(start, 100);
    ViewsSetMaxRow(start, 50); // below MinRow: unchanged
    EXPECT_EQ(start->GetSettings().maxRow, 16383);
    ViewsSetMaxRow(start, 100);
    EXPECT_EQ(start->GetSettings().maxRow, 100);
    ViewsSetMinCol(start, 300); // above MaxCol
    EXPECT_EQ(start->GetSettings().minCol, 0);
    // The frozen flag is kept in step by the setter itself: the arguments 2 and 3 set it, and 0
    // and 0 take it away again. Code that writes the fixed rows directly into the settings does
    // not go through this step.
    ViewsSetFixedRows(start, 2, 3);
    EXPECT_NE(start->GetSettings().displayFlags & kFrozenPanes, 0);
    ViewsSetFixedRows(start, 0, 0);
    EXPECT_EQ(start->GetSettings().displayFlags & kFrozenPanes, 0);
}

// backColor holds a real colour in both states. kSystemColor is resolved to the current window
// colour before it is stored, so the flag kBackColorIsSystem is what tells a followed colour from
// a given one that happens to be equal.
TEST_F(ThreeViews, TheSystemColourIsFollowedUntilAColourIsGiven) {
    ViewsSetBackColor(start, RGB(10, 20, 30));
    EXPECT_EQ(start->GetSettings().backColor, RGB(10, 20, 30));
    EXPECT_EQ(start->GetSettings().permissionFlags & kBackColorIsSystem, 0);
    ViewsSetBackColor(start, kSystemColor);
    EXPECT_EQ(start->GetSettings().backColor, GetSysColor(COLOR_WINDOW));
    EXPECT_NE(start->GetSettings().permissionFlags & kBackColorIsSystem, 0);
}

TEST_F(ThreeViews, RowModeWidensTheSelectionToWholeRows) {
    // Columns 2 to 5 of row 3 are selected before row mode is switched on. The setter must
    // therefore widen a selection that exists already, here to columns 0 to kMaxCol with the row
    // unchanged.
    start->SetSelection(CellRef(3, 2), CellRef(3, 5), CellRef(3, 2), TRUE);
    ViewsSetRowMode(start, TRUE);
    EXPECT_EQ(start->GetSelection().GetRanges()[0], CSSRange(3, 0, 3, kMaxCol));
}

TEST_F(ThreeViews, ActivatingASheetMakesItTheOnlySelectedOne) {
    start->GetSelection().SetRanges(1, std::begin({CSSRange(4, 4, 6, 6)}));
    // Activating has to change three things together: the sheet pointer of the view, the active
    // index in its window info and the selected marks. Sheet 0 loses its mark although nothing
    // here clears it explicitly.
    start->ActivateSheet(1);
    EXPECT_EQ(start->GetSheet(), book->GetSheet(1));
    EXPECT_EQ(start->GetWindowInfo().activeSheet, 1);
    EXPECT_FALSE(start->GetWindowInfo().IsSheetSelected(0));
    EXPECT_TRUE(start->GetWindowInfo().IsSheetSelected(1));
}

// The selected sheets work as a block with a first and a last index. Inserting adds as many sheets
// as the block spans: sheets 0 and 1 are selected, so the count goes from 2 to 4.
TEST_F(ThreeViews, TheSelectedSheetBlockGrowsAndShrinksTheBook) {
    start->GetWindowInfo().SetSheetSelected(1, true); // sheets 0 and 1
    int32_t first = -1, last = -1;
    ASSERT_EQ(start->GetSelectedSheetRange(first, last), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
    ASSERT_EQ(start->InsertSheets(), 0);
    EXPECT_EQ(book->GetSheetCount(), 4);

    // Truncating to 0 drops all the marks, so the next two lines select exactly sheets 0 and 2.
    // Sheet 1 is missing between them, and both inserting and deleting refuse such a gap.
    start->GetWindowInfo().TruncateSelected(0);
    start->GetWindowInfo().SetSheetSelected(0, true);
    start->GetWindowInfo().SetSheetSelected(2, true); // not one block
    EXPECT_EQ(start->InsertSheets(), SSErrorSelection);
    EXPECT_EQ(start->DeleteSelectedSheets(), SSErrorSelection);
    // An empty selection gives the same error as one with a gap, so callers cannot count on
    // getting at least one sheet.
    start->GetWindowInfo().TruncateSelected(0);
    EXPECT_EQ(start->GetSelectedSheetRange(first, last), SSErrorSelection);
}

TEST(ViewPageBreaks, BreaksGoIntoTheSheetsPrintSettings) {
    CSSBook* book = NewReadyBook();
    CSSView* view = NewViewOf(book);
    ASSERT_EQ(view->AddRowPageBreak(20), 0);
    // AddPageBreak takes its place from the active cell, here row 7 and column 3, whereas
    // AddRowPageBreak is given its row.
    view->SetSelection(CellRef(7, 3), CellRef(7, 3), CellRef(7, 3), TRUE);
    ASSERT_EQ(view->AddPageBreak(), 0);
    uint16_t position = 0;
    // Searching from row 8 starts past the active cell's row, so the next row break is the one at
    // 20. The return value tells whether a break was found, and position where.
    EXPECT_EQ(view->NextRowPageBreak(8, position), 1);
    EXPECT_EQ(position, 20);
    EXPECT_EQ(view->NextColPageBreak(0, position), 1);
    EXPECT_EQ(position, 3);
    // Removing works at the active cell again. The column break at 3 is gone, and a search from
    // row 0 now reaches 20 first, so no break is left at row 7 and the one at 20 is untouched.
    view->RemovePageBreak();
    EXPECT_EQ(view->NextColPageBreak(0, position), 0);
    EXPECT_EQ(position, kNoPageBreak);
    EXPECT_EQ(view->NextRowPageBreak(0, position), 1);
    EXPECT_EQ(position, 20);
    CSSView::Delete(view);

    // A view without a book has no sheet whose print settings could take the break, so the call
    // fails with a code.
    CSSView loose;
    EXPECT_EQ(loose.AddRowPageBreak(1), SSErrorNoTable);
}

TEST(ViewAfterLoad, AViewWithoutABookGetsANewReadyOne) {
    CSSView view;
    ASSERT_EQ(view.AfterLoad(TRUE), 0);
    ASSERT_NE(view.GetBook(), nullptr);
    EXPECT_EQ(view.GetSheet(), view.GetBook()->GetSheet(0));
    EXPECT_TRUE(view.GetBook()->IsReady());
    // The one reference is the view's own, so the new book lives just as long as the view keeps
    // it.
    EXPECT_EQ(view.GetBook()->GetReferences(), 1);

    CSSBook* book = view.GetBook();
    // The second sheet gives the next AfterLoad something to undo: the count must come back from 2
    // to 1 while the book object stays the same.
    book->CreateSheet(true);
    ASSERT_EQ(view.AfterLoad(TRUE), 0); // the same book, emptied to its defaults
    EXPECT_EQ(view.GetBook(), book);
    EXPECT_EQ(book->GetSheetCount(), 1);
    EXPECT_EQ(view.GetSheet(), book->GetSheet(0));
    // This view lives on the stack and is not passed to CSSView::Delete, so it is detached from
    // its book by attaching it to none.
    view.AttachToSheet(nullptr, FALSE, FALSE, 0, FALSE);
}

// A view without a book that cannot get a whole new one keeps none and leaks none; a
// view whose book cannot be set up again keeps its book and points at no sheet the book
// does not hold.
TEST(ViewAfterLoad, AFailedSetUpLosesNothing) {
    CSSView view;
    // The baseline is taken after the view is made, so what the view itself uses is not mistaken
    // for a leak of the failed set-up.
    const size_t before = PoolBytesInUse();
    // The first lambda is one attempt and reports whether it succeeded; the second checks the
    // state a failed attempt leaves behind. After the loop the view holds a book.
    UntilAllocationsSuffice([&] { return view.AfterLoad(TRUE) == 0; },
                            [&] {
                                EXPECT_EQ(view.GetBook(), nullptr);
                                EXPECT_EQ(view.GetSheet(), nullptr);
                                // A sheet whose making failed waits for the idle pass.
                                DeleteDeferredObjects();
                                EXPECT_EQ(before, PoolBytesInUse());
                            },
                            5000);
    CSSBook* book = view.GetBook();
    ASSERT_NE(book, nullptr);
    // The extra sheet makes the second round take the other path, in which a book that is already
    // there is emptied and set up again.
    book->CreateSheet(true);
    UntilAllocationsSuffice([&] { return view.AfterLoad(TRUE) == 0; },
                            [&] {
                                EXPECT_EQ(view.GetBook(), book);
                                EXPECT_EQ(book->GetReferences(), 1);
                                EXPECT_TRUE(view.GetSheet() == nullptr ||
                                            view.GetSheet() == book->GetSheet(0));
                                DeleteDeferredObjects();
                            },
                            5000);
    EXPECT_EQ(view.GetSheet(), book->GetSheet(0));
    EXPECT_TRUE(book->IsReady());
    view.AttachToSheet(nullptr, FALSE, FALSE, 0, FALSE);
}

TEST(ViewUpdate, APendingTopLeftChangeIsReportedOnceThenTheCallbackRuns) {
    // The callback is a plain function pointer with a data argument, so the lambda may capture
    // nothing and works on statics. The counter is reset below because statics keep their value
    // when the test is repeated in one process.
    static int s_calls;
    static void* s_data;
    static int s_token;
    s_calls = 0;
    CSSView view;
    struct TopLeftSink : CountingSink {
        int topLeft = 0;
        void TopLeftChanged() override { ++topLeft; }
    } topLeftSink;
    view.SetNotifySink(&topLeftSink);
    view.SetNotifyEnable(kNotifyTopLeftChanged, TRUE);
    view.SetUpdateCallback(
        [](void* data) {
            ++s_calls;
            s_data = data;
        },
        &s_token);
    view.SetTopRow(40);
    // The first Update reports the pending change and runs the callback. The second has nothing
    // pending and runs just the callback, which gives one report and two calls.
    view.Update();
    view.Update();
    EXPECT_EQ(topLeftSink.topLeft, 1);
    EXPECT_EQ(s_calls, 2);
    EXPECT_EQ(s_data, &s_token);
    EXPECT_EQ(view.GetSettings().topRow, 40);
    // The sink is declared after the view and is destroyed before it, so the view must let go of
    // it first.
    view.SetNotifySink(nullptr);
}

TEST(ViewFormatPaint, OnlyOneRangeCanBeTheSource) {
    CSSView view;
    // Adding keeps the range the view already has, which makes two. SetSelection further down
    // replaces them with a single range, and painting can start.
    view.AddSelection(CellRef(5, 5), CellRef(6, 6));
    EXPECT_EQ(view.StartFormatPaint(), SSErrorOnlyOneRange);
    view.SetSelection(CellRef(1, 1), CellRef(2, 3), CellRef(1, 1), TRUE);
    ASSERT_EQ(view.StartFormatPaint(), 0);
    EXPECT_EQ(view.GetFormatPaintSource(), CSSRange(1, 1, 2, 3));
    EXPECT_NE(view.GetStateFlags() & kViewFormatPainter, 0);
}

// Nothing is selected: a type that asks has nobody to ask about and stays.
TEST(ViewClearType, TypesOutsideTheConstantsAreRefusedAndTheOthersStay) {
    CSSView view;
    view.GetSelection().Clear();
    // The type is passed by reference and may be changed, so each case gives the value expected
    // afterwards as well. A refused type, -1 or 4, is left as it was passed.
    const struct {
        int32_t in;
        int32_t out;
        int32_t result;
    } cases[] = {{-1, -1, SSErrorBadArgument}, {4, 4, SSErrorBadArgument}, {0, 0, 0}, {1, 1, 0}, {3, 3, 0}};
    for (const auto& c : cases) {
        int32_t type = c.in;
        EXPECT_EQ(view.ResolveClearType(type), c.result) << c.in;
        EXPECT_EQ(type, c.out) << c.in;
    }
}

TEST(ViewMessageBoxes, AnErrorShowsItsMessageAndCanceledShowsNothing) {
    CSSView view;
    // The answerer must exist before a box is shown. Its one text belongs to the ErrorBox call,
    // since the two calls before it show none.
    MessageBoxAnswerer answerer({"Invalid argument."});
    view.ShowErrorMessage(0, nullptr); // neither shows a box
    view.ShowErrorMessage(SSErrorCancel, nullptr);
    EXPECT_EQ(view.ErrorBox("Invalid argument.", nullptr), IDOK);
}

} // namespace

namespace {

TEST(ViewSheetSettings, SavedSettingsAndSelectionTravelWithTheSheet) {
    CSSBook* book = NewReadyBook(2);
    CSSView* writer = NewViewOf(book, 1);
    writer->GetSettings().fixedRows = 2;
    writer->GetSettings().topRow = 30;
    const CSSRange ranges[] = {CSSRange(3, 3, 5, 5), CSSRange(8, 0, 8, 2)};
    writer->GetSelection().SetRanges(2, ranges);
    // The second argument is the index of the range that holds the active cell: (8, 1) lies in the
    // second range, index 1. The ranges must be set first for the index to mean anything.
    writer->GetSelection().SetActiveCell(CellRef(8, 1), 1);
    writer->GetWindowInfo().tabShare = 450;
    // One call saves to two places: the fixed rows and the selection go to the sheet, the tab
    // share and the active sheet index to the book.
    writer->SaveWindowInfo();
    EXPECT_EQ(book->GetSheet(1)->ViewSettings().fixedRows, 2);
    EXPECT_EQ(book->GetWindowInfo().tabShare, 450);
    EXPECT_EQ(book->GetWindowInfo().activeSheet, 1);

    // A new view of the book takes the book's window info, so it shows sheet 1 too.
    auto* reader = new CSSView();
    // The flag is set before attaching, so that the check at the end can show that loading the
    // saved settings did not reset it.
    reader->AddStateFlags(kViewModifiedSent);
    reader->AttachToSheet(book, FALSE, TRUE, 0, FALSE);
    EXPECT_EQ(reader->GetSheet(), book->GetSheet(1));
    EXPECT_EQ(reader->GetSettings().fixedRows, 2);
    EXPECT_EQ(reader->GetSettings().topRow, 30);
    EXPECT_EQ(reader->GetWindowInfo().tabShare, 450);
    ASSERT_EQ(reader->GetSelection().GetRangeCount(), 2u);
    EXPECT_EQ(reader->GetSelection().GetActiveCell(), CellRef(8, 1));
    EXPECT_EQ(reader->GetSelection().GetView(), reader); // the copy still reports to the view
    EXPECT_TRUE(reader->IsModifiedSent());               // loading keeps the Modified state

    writer->GetSelection().SetHeadingSelection(TRUE, TRUE, TRUE);
    writer->SaveWindowInfo();
    // The reader is not attached again: loading the sheet's settings is enough to pick up what the
    // writer saved after the reader was made.
    reader->LoadSheetSettings(FALSE);
    EXPECT_TRUE(reader->GetSelection().GetSelHdrTopLeft());
    EXPECT_TRUE(reader->GetSelection().GetSelHdrRow());
    EXPECT_TRUE(reader->GetSelection().GetSelHdrCol());
    CSSView::Delete(reader);
    CSSView::Delete(writer);
}

std::vector<uint16_t> DrawingOrder(const CSSSheet* sheet) {
    std::vector<uint16_t> ids;
    // The list runs from the back of the drawing to the front, so the last id is the object in
    // front.
    for (const GraphicObject* o = sheet->Objects().GetHead(); o; o = o->GetNext())
        ids.push_back(o->GetId());
    return ids;
}

TEST(ViewDrawingOrder, SelectedObjectsMoveTogetherKeepingTheirOrder) {
    CSSBook* book = NewReadyBook();
    CSSView* view = NewViewOf(book);
    CSSSheet* sheet = view->GetSheet();
    GraphicObject* objects[4];
    for (GraphicObject*& object : objects) {
        object = new TestObject(sheet);
        // An id counts as taken once its object is in the list, so each object is appended before
        // the next id is asked for. The four get the ids 1 to 4.
        object->SetId(sheet->Objects().NextFreeId());
        sheet->Objects().Append(object);
    }
    view->GetSelection().AddObject(objects[0]);
    view->GetSelection().AddObject(objects[2]);
    // The objects with ids 1 and 3 move to the end of the list together, so 1, 2, 3, 4 becomes 2,
    // 4, 1, 3.
    ASSERT_EQ(view->BringToFront(), 0);
    EXPECT_EQ(DrawingOrder(sheet), (std::vector<uint16_t>{2, 4, 1, 3}));

    // SelectObject starts a new selection and AddObject extends it, so ids 2 and 4 are selected.
    // Sending them back one by one in that order would give 4, 2, 1, 3; the group must keep its
    // order.
    view->GetSelection().SelectObject(objects[1]);
    view->GetSelection().AddObject(objects[3]);
    ASSERT_EQ(view->SendToBack(), 0); // 4 and 2 are at the back already
    EXPECT_EQ(DrawingOrder(sheet), (std::vector<uint16_t>{2, 4, 1, 3}));
    // Id 3 is selected before id 1, yet 1 ends up behind 3: the order kept is that of the drawing,
    // not that of the selecting.
    view->GetSelection().SelectObject(objects[2]);
    view->GetSelection().AddObject(objects[0]);
    ASSERT_EQ(view->SendToBack(), 0);
    EXPECT_EQ(DrawingOrder(sheet), (std::vector<uint16_t>{1, 3, 2, 4}));

    objects[1]->SetVisible(false); // the view hears of it and places its objects again
    EXPECT_TRUE(view->ObjectsNeedPlacing());
    view->GetSelection().ClearObjects();
    CSSView::Delete(view);
}

} // namespace
