// Views made, reset and destroyed through their handles.
#include "api_test_support.h"

#include "model/book.h"
#include "model/sheet.h"
#include "view/book_notify.h"

#include <stdexcept>

namespace {

/// A host window procedure that counts the view-left-book reports and may run an
/// action inside one.
struct LeftBookListener {
    // Both members are static because Proc is a plain callback with no object to reach them
    // through. They outlive a test, so Listen has to reset them.
    static inline int heard = 0;
    static inline void (*action)() = nullptr;
    static LRESULT CALLBACK Proc(HWND, UINT message, WPARAM, LPARAM) {
        if (message == kNotifyBookReleased) {
            // Counted before the action runs, since the action may delete the view that is
            // listening.
            ++heard;
            if (action)
                action();
        }
        return 0;
    }
    static void Listen(CSSView& view) {
        // Cleared before the callback is connected, so that neither a count nor an action from an
        // earlier test is carried over.
        heard = 0;
        action = nullptr;
        view.SetHostCallback(Proc);
        view.SetNotifyEnable(kNotifyBookReleased, TRUE);
    }
};

/// Makes `second` show the workbook of `first`.
void Share(HSS first, HSS second) {
    ApiView* view = nullptr;
    // Looking the view up this way also gives a new view its workbook; with GetBook alone, a view
    // that has had no call yet would hand a null book to AttachToSheet.
    ASSERT_EQ(SSViewFromHandle(first, view), 0);
    ViewOf(second)->AttachToSheet(ViewOf(first)->GetBook(), FALSE, TRUE, 0, FALSE);
}

} // namespace

TEST_F(ApiViewTest, ANewViewHasAHandleAndGetsItsBookAtItsFirstCall) {
    const HSS handle = NewView();
    ASSERT_NE(handle, 0u);
    CSSView* view = ViewOf(handle);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetApiHandle(), handle);
    EXPECT_EQ(view->GetBook(), nullptr);
    int32_t rows = -1;
    EXPECT_EQ(SSGetLastRow(handle, &rows), 0);
    ASSERT_NE(view->GetBook(), nullptr);
    EXPECT_EQ(view->GetBook()->GetSheetCount(), 1);
    EXPECT_EQ(SSDeleteView(handle, FALSE), 0);
    EXPECT_EQ(ViewOf(handle), nullptr);
}

TEST_F(ApiViewTest, WithoutAFactoryOrAWorkingOneNoViewIsMade) {
    struct {
        const char* what;
        ApiViewFactory factory;
        int32_t code;
    } cases[] = {
        {"no factory", nullptr, SSErrorNoMemory},
        {"a factory that makes nothing", [] { return static_cast<ApiView*>(nullptr); }, SSErrorNoMemory},
        {"a factory that throws", []() -> ApiView* { ThrowMemoryException(); }, SSErrorNoMemory},
        {"a factory that throws something else", []() -> ApiView* { throw std::runtime_error("x"); },
         SSErrorGeneral},
    };
    for (auto& c : cases) {
        SetApiViewFactory(c.factory);
        // A nonzero start value shows that a failed call writes 0 to the output and does not just
        // leave it alone.
        HSS handle = 0x1234;
        EXPECT_EQ(SSNewView(nullptr, &handle), c.code) << c.what;
        EXPECT_EQ(handle, 0u) << c.what;
    }
    // The factory is shared by the whole program, so the working one must be put back after the
    // cases. It also makes sure that the null output is what the last call is refused for.
    InstallSheetViewFactory();
    EXPECT_EQ(SSNewView(nullptr, nullptr), SSErrorBadArgument);
}

TEST_F(ApiViewTest, AFullHandleTableGivesTooManyTablesAndTheViewGoes) {
    ViewHandleTable& table = ViewHandles();
    std::vector<HSS> filler;
    static CSSView* placeholder = nullptr; // never dereferenced: only its slot counts
    ApiView* stand = reinterpret_cast<ApiView*>(&placeholder);
    // Fills whatever slots are still free, so the test does not depend on how many views exist
    // already.
    while (table.GetCount() < ViewHandleTable::kMaxViews)
        filler.push_back(table.Register(stand));
    const int before = CSSView::LiveCount();
    HSS handle = 0x1234;
    EXPECT_EQ(SSNewView(nullptr, &handle), SSErrorTooManyHSS);
    EXPECT_EQ(handle, 0u);
    // The view count is compared because a view made before the table turned out to be full must
    // be destroyed again, or it would be left without a handle.
    EXPECT_EQ(CSSView::LiveCount(), before);
    for (HSS h : filler)
        table.Release(h);
    EXPECT_NE(NewView(), 0u);
}

TEST_F(ApiViewTest, DeletingZeroAStaleOrAMadeUpHandle) {
    const HSS kept = NewView();
    const HSS gone = NewView();
    ASSERT_EQ(SSDeleteView(gone, TRUE), 0);
    const int alive = CSSView::LiveCount();
    // Zero means there is nothing to delete and succeeds, unlike the other values below.
    EXPECT_EQ(SSDeleteView(0, TRUE), 0);
    // A stale handle, a made-up one and two near misses of a live one. Flipping bit 16 keeps the
    // low 16 bits of `kept`, so a lookup by those bits alone would wrongly find the live view.
    for (HSS bad : {gone, HSS{0x12345678}, kept ^ 0x10000, kept + 1}) {
        EXPECT_EQ(SSDeleteView(bad, TRUE), SSErrorBadHSS) << bad;
        EXPECT_EQ(SSInitTable(bad), SSErrorBadHSS) << bad;
    }
    EXPECT_EQ(CSSView::LiveCount(), alive);
    EXPECT_EQ(ViewOf(kept)->GetApiHandle(), kept);
    int32_t rows = -1;
    EXPECT_EQ(SSGetLastRow(kept, &rows), 0);
}

TEST_F(ApiViewTest, DeletingAViewTellsTheOthersOfItsBookOnlyWhenAsked) {
    for (BOOL notify : {FALSE, TRUE}) {
        const HSS first = NewView();
        const HSS second = NewView();
        Share(first, second);
        CSSBook* book = ViewOf(first)->GetBook();
        ASSERT_EQ(book->GetReferences(), 2);
        LeftBookListener::Listen(*ViewOf(second));
        EXPECT_EQ(SSDeleteView(first, notify), 0);
        EXPECT_EQ(LeftBookListener::heard, notify ? 1 : 0) << notify;
        // The book outlives the first view because the second still holds a reference: two before
        // the deletion, one after it.
        EXPECT_EQ(ViewOf(second)->GetBook(), book);
        EXPECT_EQ(book->GetReferences(), 1);
        EXPECT_EQ(SSDeleteView(second, notify), 0);
    }
}

// The host hears of the deletion while it runs: the deleted handle is refused
// already, and deleting the listening view (the book's last) from inside is safe.
TEST_F(ApiViewTest, AHostThatDeletesViewsFromTheReportDoesNoHarm) {
    // The variables are static because `action` is a plain function pointer, so its lambda cannot
    // capture locals.
    static HSS first = 0;
    static HSS second = 0;
    static int32_t againCode = -1;
    first = NewView();
    second = NewView();
    Share(first, second);
    LeftBookListener::Listen(*ViewOf(second));
    LeftBookListener::action = [] {
        // Runs while the outer deletion of `first` is still in progress. The handle must be out of
        // the table by then, or this call would delete the same view a second time.
        againCode = SSDeleteView(first, TRUE);
        SSDeleteView(second, TRUE);
    };
    EXPECT_EQ(SSDeleteView(first, TRUE), 0);
    // Deleting `second` from inside the report raises no further one, as no other view is left on
    // the book.
    EXPECT_EQ(LeftBookListener::heard, 1);
    EXPECT_EQ(againCode, SSErrorBadHSS);
    EXPECT_EQ(ViewOf(second), nullptr);
}

TEST_F(ApiViewTest, AViewDeletedWithoutTheApiTakesItsHandleAlong) {
    const HSS handle = NewView();
    // Destroying the view directly must free its table slot too; otherwise the handle would lead
    // to a destroyed object.
    CSSView::Delete(ViewOf(handle));
    EXPECT_EQ(ViewOf(handle), nullptr);
    EXPECT_EQ(SSDeleteView(handle, FALSE), SSErrorBadHSS);
}

TEST_F(ApiViewTest, InitTableResetsTheSharedBookOrMakesOne) {
    const HSS first = NewView();
    EXPECT_EQ(SSInitTable(first), 0);
    CSSBook* book = ViewOf(first)->GetBook();
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->IsReady());
    // Gives the book a second sheet and a number in a cell, so the reset has something to remove.
    // The cell indexes count from 0.
    book->CreateSheet(true);
    book->GetSheet(0)->GetConstantCell(2, 2)->SetNumber(5);
    const HSS second = NewView();
    Share(first, second);

    EXPECT_EQ(SSInitTable(second), 0);
    // The reset empties the book in place: both views keep the same pointer, while the sheets go
    // back to one and the cell disappears.
    EXPECT_EQ(ViewOf(first)->GetBook(), book);
    EXPECT_EQ(ViewOf(second)->GetBook(), book);
    EXPECT_EQ(book->GetSheetCount(), 1);
    EXPECT_EQ(book->GetSheet(0)->CellAt(2, 2), nullptr);
    EXPECT_TRUE(book->IsReady());
}

TEST_F(ApiViewTest, AViewMadeOnAHostWindowUsesItAndLeavesItToTheHost) {
    HWND window =
        ::CreateWindowA("STATIC", "host", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HSS handle = 0;
    ASSERT_EQ(SSNewView(window, &handle), 0);
    EXPECT_EQ(ViewOf(handle)->GetSafeHwnd(), window);
    // A popup window without a border has a client area as wide as the window, hence exactly 200.
    EXPECT_EQ(ViewOf(handle)->GetClientRect().right, 200);
    EXPECT_EQ(SSDeleteView(handle, FALSE), 0);
    EXPECT_TRUE(::IsWindow(window));
    ::DestroyWindow(window);
}
