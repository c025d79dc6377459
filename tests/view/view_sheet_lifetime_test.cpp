//===- tests/view/view_sheet_lifetime_test.cpp - Views outlive the sheets they show -===//
//
// A view keeps a pointer to the sheet it shows. Whatever takes that sheet away (its
// deletion, a clear of the book, a copy into the book) must leave the view on a live
// sheet of its book or on none, so that the next repaint or report through the view
// reads no freed sheet.

#include "view_test_support.h"

#include <gtest/gtest.h>

namespace {

/// True when `view` shows no sheet or one that is a sheet of its book now.
bool ShowsALiveSheetOrNone(const CSSView* view) {
    const CSSSheet* sheet = view->GetSheet();
    if (!sheet)
        return true;
    const CSSBook* book = view->GetBook();
    for (int i = 0; book && i < book->GetSheetCount(); ++i)
        if (book->GetSheet(i) == sheet)
            return true;
    return false;
}

/// What repaints and reports through the views of `book` do with their sheets.
void RepaintAndReport(CSSBook* book) {
    book->RepaintViews(true);
    book->InvalidateViews();
    book->NotifyViews(kNotifyStartRecalc, 0, 0);
    for (int i = 0; i < book->GetSheetCount(); ++i)
        if (CSSSheet* sheet = book->GetSheet(i))
            sheet->RelayoutViews(true);
}

TEST(ViewSheetLifetime, AViewWhoseSheetIsDestroyedShowsNone) {
    CSSBook* book = NewReadyBook(3);
    CSSView* view = NewViewOf(book, 1);
    CountingSink sink;
    view->SetNotifySink(&sink);
    ASSERT_EQ(view->GetSheet(), book->GetSheet(1));

    book->RemoveAt(1, 1); // the sheet goes without the book renumbering its views

    EXPECT_EQ(view->GetSheet(), nullptr) << "the view forgot the sheet that went";
    EXPECT_EQ(view->GetBook(), book);
    RepaintAndReport(book);
    view->SaveWindowInfo();
    EXPECT_EQ(view->GetSheet(), nullptr);

    view->SetNotifySink(nullptr);
    CSSView::Delete(view);
}

TEST(ViewSheetLifetime, ClearingABookLeavesItsViewsOnNoSheet) {
    CSSBook* book = NewReadyBook(2);
    CSSView* first = NewViewOf(book, 0);
    CSSView* second = NewViewOf(book, 1);

    book->Clear();

    for (const CSSView* view : {first, second}) {
        EXPECT_EQ(view->GetSheet(), nullptr);
        EXPECT_EQ(view->GetBook(), book);
    }
    RepaintAndReport(book);
    EXPECT_TRUE(ShowsALiveSheetOrNone(first));
    EXPECT_TRUE(ShowsALiveSheetOrNone(second));

    CSSView::Delete(first);
    CSSView::Delete(second);
}

TEST(ViewSheetLifetime, ALoadIntoOneViewMovesTheOtherViewsToALiveSheet) {
    CSSBook* book = NewReadyBook(2);
    CSSView* loading = NewViewOf(book, 0);
    CSSView* other = NewViewOf(book, 1);

    // A file read into one view empties the book in place and restores its defaults:
    // one sheet. The other view's sheet is gone with the clear.
    ASSERT_EQ(loading->AfterLoad(TRUE), 0);

    ASSERT_EQ(book->GetSheetCount(), 1);
    EXPECT_EQ(loading->GetSheet(), book->GetSheet(0));
    EXPECT_EQ(other->GetSheet(), book->GetSheet(0)) << "the other view shows the book's sheet again";
    EXPECT_EQ(other->GetWindowInfo().activeSheet, 0);
    RepaintAndReport(book);
    EXPECT_TRUE(ShowsALiveSheetOrNone(other));

    CSSView::Delete(loading);
    CSSView::Delete(other);
}

TEST(ViewSheetLifetime, CopyingIntoABookReattachesItsViews) {
    CSSBook* target = NewReadyBook(3);
    CSSView* onFirst = NewViewOf(target, 0);
    CSSView* onLast = NewViewOf(target, 2);
    CSSBook* source = NewReadyBook(2);
    CSSView* sourceView = NewViewOf(source, 0); // keeps the source alive

    target->CopyFrom(*source);

    ASSERT_EQ(target->GetSheetCount(), 2);
    EXPECT_EQ(onFirst->GetSheet(), target->GetSheet(0));
    EXPECT_EQ(onFirst->GetWindowInfo().activeSheet, 0);
    // Its sheet index is beyond the copy: the first sheet stands for it.
    EXPECT_EQ(onLast->GetSheet(), target->GetSheet(0));
    EXPECT_EQ(onLast->GetWindowInfo().activeSheet, 0);
    EXPECT_EQ(target->GetSheet(0)->FirstView(), onFirst);
    RepaintAndReport(target);
    EXPECT_TRUE(ShowsALiveSheetOrNone(onFirst));
    EXPECT_TRUE(ShowsALiveSheetOrNone(onLast));

    CSSView::Delete(onFirst);
    CSSView::Delete(onLast);
    CSSView::Delete(sourceView);
}

} // namespace
