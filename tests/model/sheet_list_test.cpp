// The sheet list and transactions: inserting and deleting sheets within bounds,
// snapshots that lookups never see, rollbacks that move the views, and views whose
// owners delete views while they are told of a change.
#include "model/book.h"

#include "foundation/memory_pools.h"
#include "model/book_records.h"
#include "model/cells.h"
#include "model/sheet.h"
#include "support/allocation_failures.h"
#include "support/fake_model_view.h"

#include <gtest/gtest.h>

#include <climits>

#include <string>
#include <utility>
#include <vector>

namespace {

// The report that the book passes on to its views as NotifyStartRecalc.
constexpr int kStartRecalcCode = 1028;

// The book comes back without a reference: after two views attach, its count is 2. The caller has
// to add a reference, attach a view or delete the book, or it leaks.
CSSBook* NewDefaultBook() {
    auto* book = new CSSBook();
    book->SetDefaults();
    book->EnsureBuiltinTables();
    return book;
}

// Also checks that the index stored in each sheet matches its position, so a caller that compares
// names after an insert or delete tests the renumbering too.
std::vector<std::string> SheetNames(const CSSBook& book) {
    std::vector<std::string> names;
    for (int i = 0; i < book.GetSheetCount(); ++i) {
        names.emplace_back(book.GetSheet(i)->GetName().GetText());
        EXPECT_EQ(i, book.GetSheet(i)->GetIndex());
    }
    return names;
}

// -1.0 means that there is no such cell. This works because the tests in this file store only
// positive numbers.
double NumberAt(const CSSBook& book, int sheet, int row, int column) {
    const ValueCell* cell = book.GetSheet(sheet)->CellAt(row, column);
    return cell ? cell->Value().GetNumber() : -1.0;
}

/// Owns a default book for a test without views; the book goes with the fixture.
class SheetListTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_book = NewDefaultBook();
        // This reference stands in for a view and keeps the book alive during the test; the
        // release in TearDown gives it back.
        m_book->AddRef();
    }
    void TearDown() override { m_book->Release(false); }
    CSSBook& Book() { return *m_book; }

private:
    CSSBook* m_book = nullptr;
};

TEST_F(SheetListTest, InsertAndDeleteBounds) {
    // All cases run on a book of one sheet. Inserting at 1 would append, so 2 is the first
    // position past the end; 1 + 256 sheets would exceed the limit of 256; and deleting sheet 0
    // would leave a book with none.
    struct {
        const char* what;
        bool insert;
        int first;
        int count;
        int code;
    } const cases[] = {
        {"insert before the first", true, -1, 1, 2},
        {"insert past the end", true, 2, 1, 2},
        {"insert none", true, 0, 0, 2},
        {"insert beyond 256 sheets", true, 1, 256, 2},
        {"delete before the first", false, -1, 1, 2},
        {"delete none", false, 0, 0, 2},
        {"delete past the last sheet", false, 1, 1, 2},
        {"delete a range running past the end", false, 0, 5, 2},
        {"delete every sheet", false, 0, 1, 2},
        {"delete far beyond", false, 300, 1, 2},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that the modified check below speaks of this call alone.
        Book().ClearModified();
        const int code =
            c.insert ? Book().InsertSheets(c.first, c.count) : Book().DeleteSheets(c.first, c.count);
        EXPECT_EQ(c.code, code) << c.what;
        EXPECT_EQ(1, Book().GetSheetCount()) << c.what;
        EXPECT_FALSE(Book().IsModified()) << c.what << ": a refusal does not mark the book modified";
    }
    // The limit itself is allowed. With 256 sheets, position 256 is a valid place to append, so
    // the refusal of the insert below comes from the count and not from the position.
    EXPECT_EQ(0, Book().SetSheetCount(256));
    EXPECT_EQ(256, Book().GetSheetCount());
    EXPECT_EQ(2, Book().SetSheetCount(257));
    EXPECT_EQ(2, Book().InsertSheets(256, 1));
    // Removing 255 of 256 sheets is accepted because sheet 0 remains.
    EXPECT_EQ(0, Book().DeleteSheets(1, 255));
    EXPECT_EQ(1, Book().GetSheetCount());
    EXPECT_TRUE(Book().IsModified());
    // Setting the count to 0 is refused for the same reason as deleting the only sheet: a book
    // keeps at least one.
    EXPECT_EQ(2, Book().SetSheetCount(0));
    // Counts far outside the book are refused before any difference is taken.
    EXPECT_EQ(2, Book().SetSheetCount(INT_MIN));
    EXPECT_EQ(2, Book().SetSheetCount(INT_MAX));
    EXPECT_EQ(1, Book().GetSheetCount());
}

TEST_F(SheetListTest, DefaultNamesSkipNamesInUse) {
    EXPECT_EQ(std::vector<std::string>{"Sheet1"}, SheetNames(Book()));
    ASSERT_EQ(0, Book().InsertSheets(1, 1));
    // Takes the name that an insert at index 2 would choose, in other letter case, so the next
    // insert has to move on to Sheet4.
    ASSERT_EQ(0, Book().GetSheet(1)->SetName("SHEET3", false, false));
    // Index 2 would be Sheet3, which is taken ignoring case.
    ASSERT_EQ(0, Book().InsertSheets(2, 1));
    EXPECT_EQ((std::vector<std::string>{"Sheet1", "SHEET3", "Sheet4"}), SheetNames(Book()));
    // The search starts from the position and not from the sheet count: index 0 suggests Sheet1,
    // which is in use, and the next free name is Sheet2.
    ASSERT_EQ(0, Book().InsertSheets(0, 1));
    EXPECT_EQ((std::vector<std::string>{"Sheet2", "Sheet1", "SHEET3", "Sheet4"}), SheetNames(Book()));
    EXPECT_EQ(Book().GetSheet(2), Book().FindSheetByName("sheet3"));
    EXPECT_EQ(nullptr, Book().FindSheetByName("Sheet9"));
    // Takes out Sheet1 and SHEET3. The sheets that remain keep their names although their
    // positions change.
    ASSERT_EQ(0, Book().DeleteSheets(1, 2));
    EXPECT_EQ((std::vector<std::string>{"Sheet2", "Sheet4"}), SheetNames(Book()));
    // Inserting and deleting sheets must leave the book marked for a rebuilt calculation chain and
    // a pending recalculation.
    EXPECT_NE(0, Book().GetFlags() & kBookChainDirty);
    EXPECT_NE(0, Book().GetFlags() & kBookRecalcPending);
}

TEST_F(SheetListTest, TransactionsWithoutViews) {
    // Code 20 is the answer to a commit or rollback with no transaction open.
    EXPECT_EQ(20, Book().TransactCommit());
    EXPECT_EQ(20, Book().TransactRollback());
    ASSERT_EQ(0, Book().SetTableName("Ledger.zt", false));
    Book().GetSheet(0)->GetConstantCell(0, 0)->SetNumber(1.0);
    ASSERT_EQ(0, Book().TransactStart());
    EXPECT_EQ(&Book(), FindBookByName("Ledger.zt")) << "a snapshot is never found by name";
    for (CSSBook* open = CSSBook::FirstOpenBook(); open; open = open->NextOpenBook())
        EXPECT_FALSE(open->IsSnapshot());
    EXPECT_FALSE(IsBookOpen(Book().GetSnapshot()));
    // Changes both a cell and the number of sheets, so the rollback has to undo content as well as
    // structure.
    Book().GetSheet(0)->GetConstantCell(0, 0)->SetNumber(2.0);
    ASSERT_EQ(0, Book().InsertSheets(1, 1));
    // A book without views takes the snapshot back in place.
    ASSERT_EQ(0, Book().TransactRollback());
    EXPECT_EQ(1, Book().GetSheetCount());
    EXPECT_EQ(1.0, NumberAt(Book(), 0, 0, 0));
    // The snapshot is used up by the rollback. The fixture's pointer stays valid because a book
    // without views is restored in the same object.
    EXPECT_EQ(nullptr, Book().GetSnapshot());
    EXPECT_EQ(&Book(), FindBookByName("Ledger.zt"));
}

/// What a rollback must restore or keep: sheets and their cells, the tables' texts
/// and sizes, the AutoFill lists and the table name.
std::string Describe(const CSSBook& book) {
    // Two states count as equal when these texts match. Of the cells only A1 of each sheet is
    // included, so a test using this must make its cell changes there.
    std::string text = "name=" + std::string(book.GetTableNameText() ? book.GetTableNameText() : "");
    for (int i = 0; i < book.GetSheetCount(); ++i) {
        const CSSSheet* sheet = book.GetSheet(i);
        text += " sheet=" + std::string(sheet->GetName().GetText());
        // A rollback may hand sheets from one book object to another; a sheet still pointing to
        // its former owner would show up here.
        text += sheet->GetBook() == &book ? "" : "(of another book)";
        text += ":" + std::to_string(NumberAt(book, i, 0, 0));
    }
    text += " cellFormats=" + std::to_string(book.CellFormats().GetSize());
    text += " fonts=" + std::to_string(book.Fonts().GetSize());
    text += " numberFormats=" + std::to_string(book.NumberFormats().GetSize());
    for (int i = 0; i < book.FormatTexts().GetSize(); ++i)
        text +=
            " text=" +
            std::string(static_cast<const BookStringItem*>(book.FormatTexts().RecordAt(i))->Text().GetText());
    int lists = 0;
    book.GetAutoFillItemsCount(lists);
    // AutoFill lists are numbered from 1. A list that can't be read adds "?", so a failed read
    // does not pass for an empty list.
    for (int n = 1; n <= lists; ++n) {
        char items[512];
        text += " fill=" + std::string(book.GetAutoFillItems(n, items, sizeof items) == 0 ? items : "?");
    }
    return text;
}

TEST_F(SheetListTest, RollbackWithoutViewsRestoresAllOrLeavesTheBookAsItWas) {
    ASSERT_EQ(0, Book().SetTableName("Before.zt", false));
    Book().GetSheet(0)->GetConstantCell(0, 0)->SetNumber(1.0);
    ASSERT_EQ(0, Book().SetAutoFillItems(1, "North;South"));
    // This text is there before the transaction and "added" comes after its start, so the rollback
    // must keep the one and drop the other.
    Book().FormatTexts().FindOrAdd(new BookStringItem("kept"));
    const std::string before = Describe(Book());
    // A snapshot that cannot be made leaves no transaction and the book as it was.
    for (long allowed = 0;; ++allowed) {
        // Each round lets one more allocation succeed than the round before: 0, then 1, then 2. In
        // this way the start fails at one allocation after another until enough are allowed and
        // the loop ends.
        int code = 0;
        {
            // The inner braces end the forced failure before the cleanup and the checks run, so
            // these work with normal pools.
            ScopedPoolFailure failure(allowed);
            code = Book().TransactStart();
        }
        if (code == 0)
            break;
        // What the failure left half made goes in the idle pass.
        DeleteDeferredObjects();
        ASSERT_EQ(3, code) << allowed << " allocations allowed";
        ASSERT_EQ(nullptr, Book().GetSnapshot()) << allowed << " allocations allowed";
        ASSERT_EQ(before, Describe(Book())) << allowed << " allocations allowed";
        ASSERT_EQ(&Book(), FindBookByName("Before.zt")) << allowed << ": the list of books is whole";
        // Stops the test if the start still fails after so many rounds, where the loop would
        // otherwise have no end.
        ASSERT_LT(allowed, 100000);
    }

    // Touches the kinds of state that Describe prints: a cell, the sheet count, a changed and an
    // added fill list, a format text and the table name. A rollback that forgets one of them shows
    // up in the comparison.
    Book().GetSheet(0)->GetConstantCell(0, 0)->SetNumber(2.0);
    ASSERT_EQ(0, Book().InsertSheets(1, 2));
    ASSERT_EQ(0, Book().SetAutoFillItems(1, "East;West"));
    ASSERT_EQ(0, Book().SetAutoFillItems(2, "Mon;Tue"));
    Book().FormatTexts().FindOrAdd(new BookStringItem("added"));
    ASSERT_EQ(0, Book().SetTableName("After.zt", false));
    // A failed rollback must leave exactly this state, with neither the old values nor a mixture
    // of both.
    const std::string changed = Describe(Book());

    for (long allowed = 0;; ++allowed) {
        int code = 0;
        {
            ScopedPoolFailure failure(allowed);
            code = Book().TransactRollback();
        }
        if (code == 0)
            break;
        // Clears what the failed attempt left for the idle pass before the next round begins.
        DeleteDeferredObjects();
        ASSERT_EQ(3, code) << allowed << " allocations allowed";
        ASSERT_EQ(changed, Describe(Book())) << allowed << " allocations allowed";
        // The snapshot has to survive a failed rollback, because the next round tries again from
        // it.
        ASSERT_NE(nullptr, Book().GetSnapshot()) << "the transaction stays open";
        ASSERT_LT(allowed, 100000);
    }
    EXPECT_EQ(before, Describe(Book()));
    EXPECT_EQ(nullptr, Book().GetSnapshot());
    EXPECT_EQ(&Book(), FindBookByName("Before.zt"));
    // The name is restored along with the content, so a lookup by the name given during the
    // transaction finds nothing.
    EXPECT_EQ(nullptr, FindBookByName("After.zt"));
}

/// A sink that counts Modified and may delete another view while it is told.
class DeletingSink : public ModelViewSink {
public:
    void Modified() override {
        ++modified;
        DeleteVictim();
    }
    void StartRecalc() override {
        ++recalcs;
        DeleteVictim();
    }
    void DeleteVictim() {
        // The exchange empties `victim` before the deletion starts, so a report raised by the
        // deletion, or any later one, can't delete the same view again. The victim may be the view
        // now reporting; the counters stay valid because the sink belongs to the test.
        if (victim)
            FakeModelView::Delete(std::exchange(victim, nullptr));
    }
    int modified = 0;
    int recalcs = 0;
    FakeModelView* victim = nullptr;
};

/// Views and books deleted from inside their reports: at the end of each test every
/// view it made is gone, once (the pools refuse a second free), and so is every book.
class BookViewsTest : public ::testing::Test {
protected:
    // The counts are taken before the test makes any book or view. TearDown expects exactly the
    // same figures, so a test here must delete all its views and let go of its books.
    void SetUp() override {
        m_views = FakeModelView::LiveCount();
        m_bytes = PoolBytesInUse();
    }
    void TearDown() override {
        EXPECT_EQ(m_views, FakeModelView::LiveCount()) << "views left alive";
        EXPECT_EQ(m_bytes, PoolBytesInUse()) << "books or their parts left alive";
    }

private:
    int m_views = 0;
    size_t m_bytes = 0;
};

// Attaching takes a reference on the book, and deleting the view gives it back. The 0 is the index
// of the sheet to show. The sink must outlive the view or be detached first.
FakeModelView* NewView(CSSBook* book, DeletingSink& sink) {
    auto* view = new FakeModelView();
    view->SetNotifySink(&sink);
    view->AttachToSheet(book, FALSE, FALSE, 0, FALSE);
    return view;
}

TEST_F(BookViewsTest, TwoViewsEachGetModifiedOnce) {
    CSSBook* book = NewDefaultBook();
    DeletingSink first, second;
    FakeModelView* a = NewView(book, first);
    FakeModelView* b = NewView(book, second);
    ASSERT_EQ(2, book->GetReferences());
    // Views are kept in the order they were attached. The tests below rely on this when they
    // decide who is told first.
    EXPECT_EQ(a, book->GetFirstView());
    EXPECT_TRUE(book->HasView(b));
    book->InvalidateViews();
    // The book is already modified by the call above, so this second change sends no further
    // report; both counters stay at 1 until ClearModified arms the report again.
    book->GetSheet(0)->SetEnableProtection(true);
    EXPECT_EQ(1, first.modified);
    EXPECT_EQ(1, second.modified);
    book->ClearModified();
    book->InvalidateViews();
    EXPECT_EQ(2, first.modified);
    EXPECT_EQ(2, second.modified);
    FakeModelView::Delete(a);
    EXPECT_FALSE(book->HasView(a));
    EXPECT_EQ(1, book->GetReferences());
    FakeModelView::Delete(b); // the last view takes the book with it
}

TEST_F(BookViewsTest, SinkDeletingTheOtherViewInsideTheCallbackBreaksNothing) {
    CSSBook* book = NewDefaultBook();
    DeletingSink first, second, third;
    FakeModelView* a = NewView(book, first);
    FakeModelView* b = NewView(book, second);
    FakeModelView* c = NewView(book, third);
    // The first view is told first and deletes the second before its turn. The walk must then find
    // the third without going through the deleted one.
    first.victim = b;
    book->RepaintViews(true);
    EXPECT_EQ(1, first.modified);
    EXPECT_EQ(0, second.modified) << "a view deleted before its turn is not told";
    EXPECT_EQ(1, third.modified);
    EXPECT_FALSE(book->HasView(b));
    EXPECT_EQ(2, book->GetReferences());

    // A sink deleting its own view: the walk goes on to the next view.
    book->ClearModified();
    first.victim = a;
    book->InvalidateViews();
    EXPECT_EQ(2, first.modified);
    EXPECT_EQ(2, third.modified);
    EXPECT_FALSE(book->HasView(a));
    EXPECT_EQ(c, book->GetFirstView());
    EXPECT_EQ(1, book->GetReferences());

    // The last view deleted inside the callback of a sheet rename: the book stays until
    // the rename is done, then goes with the view.
    book->ClearModified();
    third.victim = c;
    // The rename reports to the only view left, whose sink deletes it and drops the last reference
    // in the middle of SetName. The call must still finish and return 0.
    EXPECT_EQ(0, book->GetSheet(0)->SetName("Renamed", true, false));
    EXPECT_EQ(3, third.modified);
    // The book no longer exists, so its pointer serves only for the lookup and must not be used in
    // any other way.
    EXPECT_FALSE(IsBookOpen(book));
}

TEST_F(BookViewsTest, LastViewDeletedWhileInsertedSheetsAreNamedKeepsTheBookUntilTheInsertEnds) {
    CSSBook* book = NewDefaultBook();
    DeletingSink sink;
    FakeModelView* view = NewView(book, sink);
    // Attaching or setting up may leave the book modified; it is cleared so that naming the first
    // new sheet sends a report.
    book->ClearModified();
    sink.victim = view; // the first new sheet's name tells the view; its owner lets go
    EXPECT_EQ(0, book->InsertSheets(1, 3));
    EXPECT_EQ(1, sink.modified);
    EXPECT_FALSE(IsBookOpen(book)) << "the book went with its last view, after the insert";
}

TEST_F(BookViewsTest, NotificationsReachTheViewsLeftWhenOneDeletesAll) {
    CSSBook* book = NewDefaultBook();
    DeletingSink first, second, third;
    FakeModelView* a = NewView(book, first);
    FakeModelView* b = NewView(book, second);
    FakeModelView* c = NewView(book, third);
    second.victim = a; // an earlier view, already told
    // Unlike Modified, this report has no mark that holds back repeats, so the second call below
    // arrives without anything being cleared in between.
    book->NotifyViews(kStartRecalcCode, 0, 0);
    EXPECT_EQ(1, first.recalcs);
    EXPECT_EQ(1, second.recalcs);
    EXPECT_EQ(1, third.recalcs);
    // b deletes c before its turn; c would have deleted b.
    second.victim = c;
    third.victim = b;
    book->NotifyViews(kStartRecalcCode, 0, 0);
    EXPECT_EQ(2, second.recalcs);
    EXPECT_EQ(1, third.recalcs) << "deleted before its turn";
    // Only b is left of the three views, and it holds the one remaining reference.
    EXPECT_EQ(1, book->GetReferences());
    FakeModelView::Delete(b);
    EXPECT_FALSE(IsBookOpen(book));
}

TEST_F(BookViewsTest, SheetGroupWalksTheSelectedTabs) {
    CSSBook* book = NewDefaultBook();
    // The book now has four sheets, with indexes 0 to 3, so selecting 1 and 3 leaves a gap inside
    // the range and index 4 lies just past the end.
    ASSERT_EQ(0, book->InsertSheets(1, 3));
    DeletingSink sink;
    FakeModelView* view = NewView(book, sink);
    BookWindowInfo& info = view->GetWindowInfo();
    info.SetSheetSelected(0, false);
    info.SetSheetSelected(1, true);
    info.SetSheetSelected(3, true);
    SheetGroupIter group(view);
    std::vector<int> visited;
    while (group.NextSelectedSheet()) {
        EXPECT_EQ(book->GetSheet(group.index), group.sheet);
        visited.push_back(group.index);
    }
    EXPECT_EQ((std::vector<int>{1, 3}), visited);
    // When the walk runs out it clears the sheet pointer, so a caller can't go on using the last
    // sheet by mistake.
    EXPECT_EQ(nullptr, group.sheet);
    EXPECT_FALSE(group.NextSelectedSheet()) << "stays at the end";
    EXPECT_FALSE(group.AllSelected(1, 3));
    // Fills the gap. The answer changes at once although the iterator is at its end, so the
    // selection is read from the view at the time of the call.
    info.SetSheetSelected(2, true);
    EXPECT_TRUE(group.AllSelected(1, 3));
    EXPECT_FALSE(group.IsSelected(4)) << "beyond the sheets";
    FakeModelView::Delete(view);
}

TEST_F(BookViewsTest, DeletingABookDetachesItsViews) {
    auto* book = NewDefaultBook();
    DeletingSink first, second, third;
    FakeModelView* views[] = {NewView(book, first), NewView(book, second), NewView(book, third)};
    // Deletes the book although three views still hold references. They must be left with null
    // book and sheet pointers, so that deleting them afterwards does not reach into freed memory.
    delete book;
    for (FakeModelView* view : views) {
        EXPECT_EQ(nullptr, view->GetBook());
        EXPECT_EQ(nullptr, view->GetSheet());
        FakeModelView::Delete(view);
    }
}

TEST_F(BookViewsTest, DeletingTheShownSheetMovesItsViewsToAnother) {
    CSSBook* book = NewDefaultBook();
    ASSERT_EQ(0, book->InsertSheets(1, 2));
    DeletingSink first, second;
    FakeModelView* a = NewView(book, first);
    FakeModelView* b = NewView(book, second);
    // Moves the first view to sheet 2 of the same book while the other stays on sheet 0, so that
    // only one of them shows a sheet that is about to go.
    a->AttachToSheet(book, FALSE, TRUE, 2, FALSE);
    EXPECT_EQ(a, book->GetSheet(2)->FirstView());
    // NextView goes through the views of one sheet only: the second view belongs to the same book
    // but shows another sheet, so the result is null.
    EXPECT_EQ(nullptr, book->GetSheet(2)->NextView(a));
    EXPECT_EQ(b, book->GetSheet(0)->FirstView());
    ASSERT_EQ(0, book->DeleteSheets(1, 2));
    ASSERT_EQ(1, book->GetSheetCount());
    EXPECT_EQ(book->GetSheet(0), a->GetSheet()) << "the view shows a sheet that still exists";
    EXPECT_EQ(book->GetSheet(0), b->GetSheet());
    FakeModelView::Delete(a);
    FakeModelView::Delete(b);
}

TEST_F(BookViewsTest, NestedTransactionsWithTwoViews) {
    CSSBook* book = NewDefaultBook();
    ASSERT_EQ(0, book->SetTableName("Nested.zt", false));
    DeletingSink first, second;
    FakeModelView* a = NewView(book, first);
    FakeModelView* b = NewView(book, second);
    EXPECT_EQ(20, book->TransactCommit());
    book->GetSheet(0)->GetConstantCell(1, 1)->SetNumber(1.0);

    // Start, start, change, commit, rollback: the state before the first start.
    ASSERT_EQ(0, book->TransactStart());
    // Falls inside the outer transaction only. The sheet must be gone after the rollback, although
    // the inner transaction was committed.
    ASSERT_EQ(0, book->InsertSheets(1, 1));
    ASSERT_EQ(0, book->TransactStart());
    book->GetSheet(0)->GetConstantCell(1, 1)->SetNumber(3.0);
    EXPECT_EQ(book, FindBookByName("Nested.zt"));
    // Ends the inner transaction and keeps the 3.0, but the outer one stays open. The rollback
    // that follows therefore returns to one sheet and 1.0.
    ASSERT_EQ(0, book->TransactCommit());
    ASSERT_EQ(0, book->TransactRollback());
    // With views attached, the restored state may be a different book object, so it is fetched
    // through a view and `book` is not used again.
    CSSBook* restored = a->GetBook();
    ASSERT_NE(nullptr, restored);
    EXPECT_EQ(restored, b->GetBook());
    EXPECT_EQ(2, restored->GetReferences()) << "the two views hold the restored book";
    EXPECT_EQ(restored, FindBookByName("Nested.zt")) << "the rolled-back book left the list";
    EXPECT_TRUE(IsBookOpen(restored));
    EXPECT_EQ(1, restored->GetSheetCount());
    EXPECT_EQ(1.0, NumberAt(*restored, 0, 1, 1));
    EXPECT_EQ(restored->GetSheet(0), a->GetSheet());
    // The rollback closed the last open transaction, so another one finds nothing to undo.
    EXPECT_EQ(20, restored->TransactRollback());

    // Start, change, rollback once more on the restored book.
    ASSERT_EQ(0, restored->TransactStart());
    restored->GetSheet(0)->GetConstantCell(1, 1)->SetNumber(9.0);
    ASSERT_EQ(0, restored->TransactRollback());
    // Fetched from the view once more, because this rollback may have replaced the book again.
    CSSBook* again = a->GetBook();
    EXPECT_EQ(1.0, NumberAt(*again, 0, 1, 1));
    EXPECT_EQ(again, FindBookByName("Nested.zt"));
    FakeModelView::Delete(a);
    FakeModelView::Delete(b);
    // The restored book belongs to the views alone, so deleting the second one also removes it
    // from the list of open books.
    EXPECT_EQ(nullptr, FindBookByName("Nested.zt"));
}

} // namespace
