// The idle pass and its lock, on real books and sheet views whose host handlers call
// back into the pass, delete views and books, or throw.
#include "api/idle_pass.h"

#include "foundation/exceptions.h"
#include "foundation/object_base.h"
#include "model/book.h"
#include "model/dates.h"
#include "view/book_notify.h"
#include "view/sheet_view.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

namespace {

/// Books destroyed so far, in order.
std::vector<const CSSBook*> g_destroyedBooks;

/// A book that logs its destruction, so that a test sees when a deletion asked for
/// during the pass really happens.
class TrackedBook : public CSSBook {
public:
    ~TrackedBook() override { g_destroyedBooks.push_back(this); }
};

bool Destroyed(const CSSBook* book) {
    return std::find(g_destroyedBooks.begin(), g_destroyedBooks.end(), book) != g_destroyedBooks.end();
}

/// The host of one view: counts the update callbacks and TopLeftChanged reports it
/// hears and runs a test's action inside each.
struct Host : BookNotify {
    CSSView* view = nullptr;
    int updates = 0;
    int topLeftReports = 0;
    std::function<void()> onUpdate;
    std::function<void()> onTopLeft;

    void TopLeftChanged() override {
        ++topLeftReports;
        if (onTopLeft)
            onTopLeft();
    }
    static void UpdateCallback(void* data) {
        auto* host = static_cast<Host*>(data);
        ++host->updates;
        if (host->onUpdate)
            host->onUpdate();
    }
};

/// A deferred object that says when it is deleted.
class Parked : public CSSObject {
public:
    explicit Parked(bool& deleted) : m_deleted(deleted) {}
    ~Parked() override { m_deleted = true; }

private:
    bool& m_deleted;
};

/// The idle count as SSIdleLock reports it, the lock given back at once.
int32_t IdleCount() {
    const int32_t count = SSIdleLock();
    SSIdleUnlock();
    return count;
}

class IdlePassTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(IdleCount(), 0);
        ASSERT_EQ(CSSBook::FirstOpenBook(), nullptr) << "an earlier test left a book open";
        g_destroyedBooks.clear();
        m_liveViews = CSSView::LiveCount();
    }
    void TearDown() override {
        for (Host& host : m_hosts)
            CSSView::Delete(host.view);
        EXPECT_EQ(CSSView::LiveCount(), m_liveViews) << "a view was deleted twice or never";
        EXPECT_EQ(CSSBook::FirstOpenBook(), nullptr) << "a book outlived its last view";
        EXPECT_EQ(IdleCount(), 0);
    }

    /// A new book, ready or not. New books go to the head of the open books, so the
    /// pass walks them newest first. Its views own it.
    static CSSBook* NewBook(bool ready = true) {
        auto* book = new TrackedBook();
        book->SetDefaults();
        if (ready)
            book->EnsureBuiltinTables();
        return book;
    }

    /// A view of `book` whose host hears TopLeftChanged and the update callback.
    Host& NewView(CSSBook* book) {
        Host& host = m_hosts.emplace_back();
        host.view = new CSSView();
        host.view->AttachToSheet(book, FALSE, TRUE, 0, FALSE);
        host.view->SetNotifySink(&host);
        host.view->SetNotifyEnable(kNotifyTopLeftChanged, TRUE);
        host.view->SetUpdateCallback(&Host::UpdateCallback, &host);
        // A new view reports its first top-left cell once it is laid out; the tests mark
        // the reports they want.
        host.view->UpdatePane();
        host.view->ClearStateFlags(kViewTopLeftChanged);
        return host;
    }

    /// The host's view is deleted; the fixture forgets it.
    static void DeleteView(Host& host) {
        CSSView::Delete(host.view);
        host.view = nullptr;
    }

private:
    std::deque<Host> m_hosts;
    int m_liveViews = 0;
};

} // namespace

TEST_F(IdlePassTest, ThePassDoesWhatWasMarkedAndUpdatesTheViewsOfReadyBooksOnly) {
    Host& ready1 = NewView(NewBook());
    Host& ready2 = NewView(ready1.view->GetBook());
    Host& notReady = NewView(NewBook(false));
    ready1.view->AddStateFlags(kViewTopLeftChanged);
    bool parkedDeleted = false;
    DeferDelete(new Parked(parkedDeleted));
    linksDirty = true;
    CachedToday() = DateRec{};

    SYSTEMTIME before{};
    GetLocalTime(&before);
    SSUpdate();
    SYSTEMTIME after{};
    GetLocalTime(&after);

    EXPECT_TRUE(parkedDeleted);
    EXPECT_EQ(DeferredDeleteCount(), 0);
    EXPECT_FALSE(linksDirty);
    const DateRec& today = CachedToday();
    const bool isBefore = today.year == before.wYear && today.month == before.wMonth && today.day == before.wDay;
    const bool isAfter = today.year == after.wYear && today.month == after.wMonth && today.day == after.wDay;
    EXPECT_TRUE(isBefore || isAfter) << today.year << "-" << today.month << "-" << today.day;

    EXPECT_EQ(ready1.updates, 1);
    EXPECT_EQ(ready2.updates, 1);
    EXPECT_EQ(ready1.topLeftReports, 1);
    EXPECT_EQ(ready2.topLeftReports, 0);
    EXPECT_EQ(notReady.updates, 0);
    EXPECT_EQ(IdleCount(), 0);
}

TEST_F(IdlePassTest, APassAskedForDuringAPassReturnsAtOnceAndLeavesTheCount) {
    Host& first = NewView(NewBook());
    Host& second = NewView(first.view->GetBook());
    std::vector<int32_t> countsSeen;
    auto passAgain = [&] {
        countsSeen.push_back(IdleCount());
        SSUpdate();
        countsSeen.push_back(IdleCount());
    };
    first.view->AddStateFlags(kViewTopLeftChanged);
    first.onTopLeft = passAgain; // a host handler that refreshes
    first.onUpdate = passAgain;  // and an update callback that does

    SSUpdate();

    EXPECT_EQ(countsSeen, (std::vector<int32_t>{1, 1, 1, 1}));
    // The nested passes updated nothing a second time.
    EXPECT_EQ(first.updates, 1);
    EXPECT_EQ(first.topLeftReports, 1);
    EXPECT_EQ(second.updates, 1);
    EXPECT_EQ(IdleCount(), 0);
}

TEST_F(IdlePassTest, ALockHoldsThePassOffUntilItsUnlock) {
    Host& host = NewView(NewBook());
    bool parkedDeleted = false;
    DeferDelete(new Parked(parkedDeleted));

    EXPECT_EQ(SSIdleLock(), 0);
    EXPECT_EQ(SSIdleLock(), 1); // the count before the call
    SSUpdate();
    SSIdleUnlock();
    SSUpdate();
    EXPECT_EQ(host.updates, 0);
    EXPECT_FALSE(parkedDeleted);

    SSIdleUnlock();
    SSUpdate();
    EXPECT_EQ(host.updates, 1);
    EXPECT_TRUE(parkedDeleted);
}

TEST_F(IdlePassTest, AnUnlockWithoutItsLockDoesNotHoldThePassOff) {
    Host& host = NewView(NewBook());
    SSIdleUnlock();
    SSIdleUnlock();
    EXPECT_EQ(IdleCount(), 0);
    SSUpdate();
    EXPECT_EQ(host.updates, 1);

    // Nor inside a pass: the pass's own hold goes when it ends, not below 0.
    host.onUpdate = [] { SSIdleUnlock(); };
    SSUpdate();
    EXPECT_EQ(IdleCount(), 0);
    host.onUpdate = nullptr;
    SSUpdate();
    EXPECT_EQ(host.updates, 3);
}

TEST_F(IdlePassTest, AStepThatThrowsEndsThePassWithTheCountAndThePinsGivenBack) {
    Host& host = NewView(NewBook());
    CSSBook* book = host.view->GetBook();
    host.onUpdate = [] { ThrowMemoryException(); };

    SSUpdate(); // nothing unwinds out of it

    EXPECT_EQ(host.updates, 1);
    EXPECT_EQ(IdleCount(), 0);
    host.onUpdate = nullptr;
    SSUpdate();
    EXPECT_EQ(host.updates, 2) << "the next pass runs";
    // Neither the view nor its book is still pinned: both go at once.
    const int views = CSSView::LiveCount();
    DeleteView(host);
    EXPECT_EQ(CSSView::LiveCount(), views - 1);
    EXPECT_TRUE(Destroyed(book));
}

TEST_F(IdlePassTest, HandlersThatDeleteViewsAndBooksDoNotStopTheWalk) {
    // The walk takes the newest book first: first, then second, then third.
    CSSBook* third = NewBook();
    CSSBook* second = NewBook();
    CSSBook* first = NewBook();
    ASSERT_EQ(CSSBook::FirstOpenBook(), first);
    Host& firstView = NewView(first);
    Host& secondView = NewView(second);
    Host& thirdOwn = NewView(third);
    Host& thirdOther = NewView(third);
    Host& thirdLast = NewView(third);

    // The first book's update callback deletes its own view, the last one of its book,
    // and the only view of the book the walk goes on with.
    bool booksAliveInCallback = false;
    firstView.onUpdate = [&] {
        DeleteView(firstView);
        DeleteView(secondView);
        booksAliveInCallback = !Destroyed(first) && !Destroyed(second);
    };
    // In the third book a TopLeftChanged handler deletes its own view and the next one.
    thirdOwn.view->AddStateFlags(kViewTopLeftChanged);
    thirdOwn.onTopLeft = [&] {
        DeleteView(thirdOwn);
        DeleteView(thirdOther);
    };

    SSUpdate();

    EXPECT_TRUE(booksAliveInCallback) << "a book the walk holds went during a callback";
    EXPECT_TRUE(Destroyed(first));
    EXPECT_TRUE(Destroyed(second));
    EXPECT_EQ(firstView.updates, 1);
    EXPECT_EQ(secondView.updates, 0);
    EXPECT_EQ(thirdOwn.topLeftReports, 1);
    EXPECT_EQ(thirdOther.updates, 0);
    EXPECT_EQ(thirdLast.updates, 1);
    EXPECT_EQ(CSSBook::FirstOpenBook(), third);
    EXPECT_EQ(third->NextOpenBook(), nullptr);
}

TEST_F(IdlePassTest, WithAutomaticRecalculationOffARecalculationStaysPendingWhileViewsUpdate) {
    Host& host = NewView(NewBook());
    CSSBook* book = host.view->GetBook();
    book->ClearFlags(kBookAutoRecalc);
    book->AddFlags(kBookRecalcPending);
    for (int pass = 1; pass <= 3; ++pass) {
        host.view->AddStateFlags(kViewTopLeftChanged);
        SSUpdate();
        EXPECT_NE(book->GetFlags() & kBookRecalcPending, 0) << "pass " << pass;
        EXPECT_EQ(host.updates, pass);
        EXPECT_EQ(host.topLeftReports, pass);
    }
}

TEST_F(IdlePassTest, APassInsideAnOperationKeepsTheObjectsTheOperationHolds) {
    // An operation shows a message box, which pumps the idle pass, while it still
    // holds a half-made object under its guard.
    bool heldDeleted = false;
    bool leftDeleted = false;
    auto* held = new Parked(heldDeleted);
    {
        DeferredDelete guard(held);
        DeferDelete(new Parked(leftDeleted)); // what an earlier failure left
        SSUpdate();
        EXPECT_TRUE(leftDeleted);
        EXPECT_FALSE(heldDeleted);
        EXPECT_EQ(DeferredDeleteCount(), 1);
    } // the operation fails: its guard lets go of the object
    SSUpdate();
    EXPECT_TRUE(heldDeleted);
    EXPECT_EQ(DeferredDeleteCount(), 0);
}
