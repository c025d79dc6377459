//===- tests/view/sheet_view_test.cpp - The view's chain, reports and invalidation -===//

#include "view_test_support.h"

#include "support/allocation_failures.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace {

// Exercises a spreadsheet view through its public methods: joining and leaving a book's chain,
// reporting to a sink or a host callback, being deleted in the middle of a report, and recording
// areas to repaint. A typical test puts a view on a book, attaches a counting sink or a callback,
// switches report codes on, triggers a change and reads the counters. Codes start disabled, so a
// report needs its code enabled before the change is made. Views hold the references that keep a
// book alive, so tests delete views and let the book go with the last one.
void EnableAll(CSSView* view) {
    // The upper bound is inclusive. A failed ASSERT returns from this helper only, so the calling
    // test would run on with part of the codes enabled.
    for (UINT code = kNotifyFirst; code <= kNotifyLast; ++code)
        ASSERT_EQ(view->SetNotifyEnable(code, TRUE), 0);
}

//===-- Joining and leaving books ----------------------------------------------===//

TEST(ViewChain, ViewsJoinTheBookInOrderAndHoldAReferenceEach) {
    CSSBook* book = NewReadyBook(2);
    CSSView* first = NewViewOf(book);
    CSSView* second = NewViewOf(book, 1);
    EXPECT_EQ(book->GetFirstView(), first);
    EXPECT_EQ(first->GetNextView(), second);
    EXPECT_EQ(second->GetNextView(), nullptr);
    // The count equals the number of views, so the pointer from NewReadyBook adds no reference of
    // its own.
    EXPECT_EQ(book->GetReferences(), 2);
    EXPECT_EQ(second->GetSheet(), book->GetSheet(1));
    EXPECT_EQ(second->GetWindowInfo().activeSheet, 1);

    // Removing the head makes its follower the new head and gives back one reference, 2 to 1. The
    // book may still be read because second holds it.
    CSSView::Delete(first);
    EXPECT_EQ(book->GetFirstView(), second);
    EXPECT_EQ(book->GetReferences(), 1);
    CSSView::Delete(second); // the last reference: the book goes with it
}

TEST(ViewChain, ASheetIndexBeyondTheBookShowsTheFirstSheet) {
    CSSBook* book = NewReadyBook(2);
    // Two sheets have the indexes 0 and 1, so 5 falls back to 0. The sheet pointer and the stored
    // index must agree on that.
    CSSView* view = NewViewOf(book, 5);
    EXPECT_EQ(view->GetSheet(), book->GetSheet(0));
    EXPECT_EQ(view->GetWindowInfo().activeSheet, 0);
    CSSView::Delete(view);
}

TEST(ViewChain, SwitchingBooksReleasesTheOldOne) {
    CSSBook* kept = NewReadyBook();
    // This view keeps the first book alive after the other one leaves, so its count and chain can
    // still be read.
    CSSView* holder = NewViewOf(kept);
    CSSBook* other = NewReadyBook();
    CSSView* view = NewViewOf(kept);
    EXPECT_EQ(kept->GetReferences(), 2);

    // Attaching elsewhere also detaches: the view drops out of the old chain and the old book's
    // count falls from 2 to 1.
    view->AttachToSheet(other, FALSE, TRUE, 0, FALSE);
    EXPECT_EQ(kept->GetReferences(), 1);
    EXPECT_FALSE(kept->HasView(view));
    EXPECT_TRUE(other->HasView(view));
    EXPECT_EQ(view->GetBook(), other);

    view->AttachToSheet(nullptr, FALSE, FALSE, 0, FALSE); // other has no view left: it goes
    EXPECT_EQ(view->GetBook(), nullptr);
    EXPECT_EQ(view->GetSheet(), nullptr);
    CSSView::Delete(view);
    CSSView::Delete(holder);
}

TEST(ViewChain, ViewIteratorWalksTheStartAndTheSameSheetsFollowers) {
    CSSBook* book = NewReadyBook(2);
    CSSView* start = NewViewOf(book);
    CSSView* follower = NewViewOf(book);
    CSSView* loner = NewViewOf(book);
    CSSView* otherSheet = NewViewOf(book, 1);
    // A follower is walked only if it shows the start's sheet and has this flag. The loner lacks
    // the flag and otherSheet shows another sheet, so each fails one condition; start is returned
    // without having the flag.
    follower->GetSettings().permissionFlags |= kWantAllWindowInfoChanges;
    otherSheet->GetSettings().permissionFlags |= kWantAllWindowInfoChanges;

    ViewIterator walk;
    walk.Begin(start);
    std::vector<CSSView*> seen;
    while (CSSView* view = walk.Next())
        seen.push_back(view);
    EXPECT_EQ(seen, (std::vector<CSSView*>{start, follower}));

    CSSView loose; // no book: the walk is the view alone
    // The iterator is reused, so Begin must discard whatever the first walk left in it.
    walk.Begin(&loose);
    EXPECT_EQ(walk.Next(), &loose);
    EXPECT_EQ(walk.Next(), nullptr);

    for (CSSView* view : {start, follower, loner, otherSheet})
        CSSView::Delete(view);
}

//===-- Modified ---------------------------------------------------------------===//

TEST(ViewModified, TwoViewsOfABookEachReportOnceUntilTheBookIsMarkedUnmodified) {
    CSSBook* book = NewReadyBook();
    CSSView* first = NewViewOf(book);
    CSSView* second = NewViewOf(book);
    CountingSink sink1, sink2;
    first->SetNotifySink(&sink1);
    second->SetNotifySink(&sink2);
    EnableAll(first);
    EnableAll(second);

    // Each call raises both change counts, giving 2, but the sent mark set by the first call holds
    // back a second report.
    book->InvalidateViews();
    book->InvalidateViews();
    EXPECT_EQ(sink1.modified, 1);
    EXPECT_EQ(sink2.modified, 1);
    EXPECT_EQ(first->GetChangeCount(), 2u);
    EXPECT_EQ(second->GetChangeCount(), 2u);
    EXPECT_TRUE(first->IsModifiedSent());
    EXPECT_TRUE(book->IsModified());

    // Clearing the book's state also clears the sent mark in its views, so the next change is
    // reported again and the sinks go from 1 to 2.
    book->ClearModified();
    EXPECT_FALSE(first->IsModifiedSent());
    book->InvalidateViews();
    EXPECT_EQ(sink1.modified, 2);
    EXPECT_EQ(sink2.modified, 2);

    // The views are deleted while the sinks they point to are still in scope.
    CSSView::Delete(first);
    CSSView::Delete(second);
}

TEST(ViewModified, AChangeMadeWhileTheReportIsOffIsNeverReportedLater) {
    CSSBook* book = NewReadyBook();
    CSSView* view = NewViewOf(book);
    CountingSink sink;
    view->SetNotifySink(&sink);
    view->SetModified(); // Modified not enabled
    // Enabling now comes too late: the first SetModified has set the sent mark although nobody was
    // told, so the second one only raises the change count to 2.
    EnableAll(view);
    view->SetModified();
    EXPECT_EQ(sink.modified, 0);
    EXPECT_EQ(view->GetChangeCount(), 2u);

    // Without this reset the old mark would keep the view silent, and the master switch would not
    // be tested at all.
    view->ClearModifiedMark();
    view->SetNotificationsOn(FALSE); // the master switch counts as well
    view->SetModified();
    view->SetNotificationsOn(TRUE);
    view->SetModified();
    EXPECT_EQ(sink.modified, 0);
    CSSView::Delete(view);
}

TEST(ViewModified, ModifiedEndsFormatPainting) {
    CSSView view;
    view.AddStateFlags(kViewFormatPainter);
    view.SetModified();
    EXPECT_EQ(view.GetStateFlags() & kViewFormatPainter, 0);
}

//===-- Deleting views from inside a report -------------------------------------===//

/// Views and books deleted from inside their own reports: every view made in a test is
/// gone at its end, once (the pools refuse a second free), and its book with it.
class ViewDeletion : public ::testing::Test {
protected:
    // Takes a baseline before the test body, so the check compares differences and does not depend
    // on what was already alive.
    void SetUp() override {
        m_views = CSSView::LiveCount();
        m_bytes = PoolBytesInUse();
    }
    void TearDown() override {
        EXPECT_EQ(m_views, CSSView::LiveCount()) << "views left alive";
        EXPECT_EQ(m_bytes, PoolBytesInUse()) << "books or their parts left alive";
    }

private:
    int m_views = 0;
    size_t m_bytes = 0;
};

TEST_F(ViewDeletion, ASinkThatDeletesTheOtherViewBreaksNothing) {
    CSSBook* book = NewReadyBook();
    CSSView* first = NewViewOf(book);
    CSSView* second = NewViewOf(book);
    CountingSink sink1, sink2;
    // Runs inside the first view's report, while InvalidateViews is still walking the chain. A
    // walk that had fetched its next view before reporting would go on to a deleted one.
    sink1.onModified = [&] { CSSView::Delete(second); };
    first->SetNotifySink(&sink1);
    second->SetNotifySink(&sink2);
    EnableAll(first);
    EnableAll(second);

    book->InvalidateViews();
    EXPECT_EQ(sink1.modified, 1);
    EXPECT_EQ(sink2.modified, 0); // deleted before its turn
    EXPECT_EQ(book->GetFirstView(), first);
    EXPECT_EQ(first->GetNextView(), nullptr);
    EXPECT_EQ(book->GetReferences(), 1);
    CSSView::Delete(first);
}

TEST_F(ViewDeletion, ASinkThatDeletesItsOwnViewHasItGoAfterTheReport) {
    CSSBook* book = NewReadyBook();
    CSSView* first = NewViewOf(book);
    CSSView* second = NewViewOf(book);
    CountingSink sink1, sink2;
    // The state is captured in a flag because the view can be inspected only inside the callback;
    // once its report has returned, it is gone.
    bool viewWholeInside = false;
    sink1.onModified = [&] {
        CSSView::Delete(first);
        // Still pinned by its report: silent, but whole and in the chain.
        viewWholeInside =
            first->IsDeletePending() && first->GetBook() == book && first->GetNotifySink() == nullptr;
    };
    first->SetNotifySink(&sink1);
    second->SetNotifySink(&sink2);
    EnableAll(first);
    EnableAll(second);

    // Deletion of the first view is put off until its report returns. It then leaves the chain and
    // its reference goes, 2 to 1, so the pointer must not be used below.
    book->InvalidateViews();
    EXPECT_TRUE(viewWholeInside);
    EXPECT_EQ(sink2.modified, 1); // the walk went on to the next view
    EXPECT_EQ(book->GetFirstView(), second);
    EXPECT_EQ(book->GetReferences(), 1);
    CSSView::Delete(second);
}

TEST_F(ViewDeletion, ASinkThatDeletesEveryViewTakesTheBookWithThem) {
    CSSBook* book = NewReadyBook();
    CSSView* first = NewViewOf(book);
    CSSView* second = NewViewOf(book);
    CountingSink sink1, sink2;
    sink1.onModified = [&] {
        // The second view is removed before its turn comes. The first is pinned by its running
        // report and, as the last holder, takes the book along when that report ends.
        CSSView::Delete(second);
        CSSView::Delete(first);
    };
    first->SetNotifySink(&sink1);
    second->SetNotifySink(&sink2);
    EnableAll(first);
    EnableAll(second);
    book->InvalidateViews(); // both views and then the book go; nothing may touch them after
    // Only the sinks may be read from here on, as both views and the book have been freed.
    EXPECT_EQ(sink1.modified, 1);
    EXPECT_EQ(sink2.modified, 0);
}

TEST_F(ViewDeletion, AHostCallbackMayDeleteTheViewItIsCalledFor) {
    // The callback is a lambda without captures, which cannot reach local variables, so the view
    // is passed through a static.
    static CSSView* s_victim;
    // Created on the heap, unlike the stack views in other tests, because the callback hands it to
    // Delete.
    auto* view = new CSSView();
    s_victim = view;
    view->SetHostCallback([](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        CSSView::Delete(s_victim);
        return 0;
    });
    EnableAll(view);
    view->NotifyClick(0, 0); // the view goes when the callback has returned
}

TEST_F(ViewDeletion, AViewLeavingTellsTheOthersWhoMayDeleteEachOther) {
    static std::vector<UINT> s_heard;
    static CSSView* s_victim;
    // Statics keep their contents when the test is repeated in the same process.
    s_heard.clear();
    CSSBook* book = NewReadyBook();
    CSSView* leaving = NewViewOf(book);
    CSSView* told = NewViewOf(book);
    CSSView* victim = NewViewOf(book);
    s_victim = victim;
    // The leaving view gets no callback, so a code in the list can only come from told or victim.
    for (CSSView* view : {told, victim}) {
        EnableAll(view);
        view->SetHostCallback([](HWND, UINT code, WPARAM, LPARAM) -> LRESULT {
            s_heard.push_back(code);
            if (code == kNotifyBookReleased && s_victim) {
                CSSView* gone = s_victim;
                // Cleared before the deletion, so a report arriving while the victim goes cannot
                // delete it a second time.
                s_victim = nullptr;
                CSSView::Delete(gone);
            }
            return 0;
        });
    }
    CountingSink sink; // the book-released report is a message even with a sink
    told->SetNotifySink(&sink);

    leaving->AttachToSheet(nullptr, TRUE, FALSE, 0, FALSE);
    // One entry, not two: told hears the report first and deletes the victim before its turn.
    EXPECT_EQ(s_heard, (std::vector<UINT>{kNotifyBookReleased}));
    EXPECT_EQ(book->GetFirstView(), told);
    EXPECT_EQ(told->GetNextView(), nullptr);
    // Three references at the start, less the leaving view and the victim, leave the one held by
    // told.
    EXPECT_EQ(book->GetReferences(), 1);
    told->SetNotifySink(nullptr);
    CSSView::Delete(leaving);
    CSSView::Delete(told);
}

//===-- The message path to a real host window -----------------------------------===//

struct ReceivedMessage {
    UINT code;
    WPARAM wParam;
    // Copied by value, since the record behind lParam belongs to the sender and need not outlive
    // the call. It stays (0, 0) for codes other than the two clicks.
    NotifyCellRecord cell;
};

// Global because a window procedure receives no test object. The fixture empties it before each
// test.
std::vector<ReceivedMessage> g_received;
HWND g_hostWindow;

LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Ordinary window messages, including those sent during creation, need the default handling
    // and are kept out of the list, so its size counts reports only.
    if (!IsViewNotifyCode(message))
        return DefWindowProcA(hwnd, message, wParam, lParam);
    ReceivedMessage received{message, wParam, {0, 0}};
    // The replies differ by kind (cancel 1, action 2, validation 3), so a test can tell which
    // record its answer came through.
    switch (message) {
    case kNotifyClick:
    case kNotifyRClick:
        received.cell = *reinterpret_cast<NotifyCellRecord*>(lParam);
        break;
    case kNotifyFound:
        reinterpret_cast<NotifyFoundRecord*>(lParam)->cancel = 1;
        break;
    case kNotifyBeforeReplace:
        reinterpret_cast<NotifyReplaceRecord*>(lParam)->action = 2;
        break;
    // This record holds a pointer to the action rather than the action itself, hence the extra
    // dereference.
    case kNotifyValidationFailed:
        *reinterpret_cast<NotifyValidationRecord*>(lParam)->action = 3;
        break;
    case kNotifyStartEdit:
        reinterpret_cast<NotifyEditRecord*>(lParam)->cancel = 1;
        break;
    }
    g_received.push_back(received);
    // Differs from the 0 that SendNotification gives when nobody is attached, so a test can
    // recognise the host's answer.
    return 7;
}

// The host callback of a view stands for the host's window procedure; this one hands
// each report on to a real window through the system.
LRESULT CALLBACK ForwardToHostWindow(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    // SendMessage returns only after the window procedure has run, so the record behind lParam
    // stays valid throughout and the host's changes are in it on return.
    return SendMessageA(g_hostWindow, message, wParam, lParam);
}

class ViewMessages : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = HostWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "ZtViewTestHost";
        // The class stays registered between tests, so later calls fail while the class remains
        // usable. The window handle is what gets checked.
        RegisterClassA(&windowClass);
        // The window is never shown; sent messages reach it all the same.
        g_hostWindow = CreateWindowExA(0, "ZtViewTestHost", "host", WS_OVERLAPPED, 0, 0, 200, 100, nullptr,
                                       nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(g_hostWindow, nullptr);
        g_received.clear();
        view.SetHostCallback(ForwardToHostWindow);
        EnableAll(&view);
    }
    void TearDown() override { DestroyWindow(g_hostWindow); }

    CSSView view;
};

TEST_F(ViewMessages, ReportsWithoutASinkArriveAsMessagesWithTheirRecords) {
    // The order of these four calls fixes the indexes checked below.
    view.SetModified();
    view.NotifyClick(0, 0);
    view.NotifyRClick(4, 2);
    view.NotifyStartRecalc();
    // An ASSERT, because the indexing below would read past the end of a shorter list.
    ASSERT_EQ(g_received.size(), 4u);
    // The codes are written as offsets from WM_USER instead of the named constants, so renumbering
    // a constant fails here.
    EXPECT_EQ(g_received[0].code, UINT(WM_USER + 12));
    EXPECT_EQ(g_received[1].code, UINT(WM_USER + 6));
    EXPECT_EQ(g_received[1].cell.row, 1); // A1 is reported as (1, 1)
    EXPECT_EQ(g_received[1].cell.column, 1);
    EXPECT_EQ(g_received[2].code, UINT(WM_USER + 23));
    // Zero-based (4, 2) is reported as (5, 3), one added to each.
    EXPECT_EQ(g_received[2].cell.row, 5);
    EXPECT_EQ(g_received[2].cell.column, 3);
    EXPECT_EQ(g_received[3].code, UINT(WM_USER + 4));
    EXPECT_EQ(view.SendNotification(kNotifyEntryComing, 0, 0), 7); // the host's answer comes back
}

TEST_F(ViewMessages, WhatTheHostWritesIntoTheRecordComesBack) {
    // Starts at 0, so reading 1 afterwards proves that the host's write was carried from the
    // record back into the caller's variable.
    int32_t cancel = 0;
    view.NotifyFound(0, 0, 0, &cancel);
    EXPECT_EQ(cancel, 1);

    int16_t action = 0;
    char text[] = "new";
    view.NotifyBeforeReplace(text, 0, 1, 1, &action);
    EXPECT_EQ(action, 2);

    // Starts at a value other than the host's 3, so an untouched variable would fail the check.
    int16_t validation = 1;
    char entry[512] = "12";
    char message[256] = "";
    view.NotifyValidationFailed(entry, 0, 0, 0, message, &validation);
    EXPECT_EQ(validation, 3);

    char editText[2048] = "=A1";
    int32_t editCancel = 0;
    view.NotifyStartEdit(editText, &editCancel);
    EXPECT_EQ(editCancel, 1);
}

TEST_F(ViewMessages, DisabledCodesAndAnAttachedSinkSendNoMessage) {
    // Only the click code is switched off; the other codes stay enabled for the sink half of the
    // test.
    ASSERT_EQ(view.SetNotifyEnable(kNotifyClick, FALSE), 0);
    view.NotifyClick(0, 0);
    EXPECT_TRUE(g_received.empty());

    CountingSink sink;
    view.SetNotifySink(&sink);
    // With a sink attached these reports become calls on it, and the host callback is bypassed.
    view.NotifyStartRecalc();
    view.SetModified();
    EXPECT_TRUE(g_received.empty());
    EXPECT_EQ(sink.startRecalc, 1);
    EXPECT_EQ(sink.modified, 1);

    // The entry-coming report has no sink operation: it is a message even with a sink.
    view.SendNotification(kNotifyEntryComing, 0, 0);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].code, UINT(WM_USER + 10));
    // The sink is local while the fixture's view lives on after the test body, so it has to be
    // detached here.
    view.SetNotifySink(nullptr);
}

TEST(ViewNotifyEnables, CodesOutsideTheRangeAreRefused) {
    CSSView view;
    BOOL enabled = TRUE;
    // Both edges of the range are tried from each side: 1024 and 1056 are accepted with 0, while
    // their outer neighbours 1023 and 1057 are refused with 2.
    const struct {
        UINT code;
        int32_t result;
    } cases[] = {{1023, 2}, {1024, 0}, {1056, 0}, {1057, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(view.SetNotifyEnable(c.code, TRUE), c.result) << c.code;
        EXPECT_EQ(view.GetNotifyEnable(c.code, enabled), c.result) << c.code;
    }
    // 1030 lies inside the range but the loop did not touch it, so it still has the value set at
    // construction.
    ASSERT_EQ(view.GetNotifyEnable(1030, enabled), 0);
    EXPECT_FALSE(enabled); // all off after construction
}

TEST(ViewNotifyEnables, NoSinkAndNoCallbackReachesNobody) {
    CSSView view;
    EnableAll(&view);
    int32_t cancel = 0;
    // With nobody to answer, the caller's cancel keeps its 0, so a search is not stopped.
    view.NotifyFound(0, 0, 0, &cancel);
    view.SetModified();
    EXPECT_EQ(view.SendNotification(kNotifyEntryComing, 0, 0), 0);
    EXPECT_EQ(cancel, 0);
}

//===-- Invalidation -----------------------------------------------------------===//

TEST(ViewInvalidate, AWindowlessViewAsksItsOwnerAndRecordsTheArea) {
    CSSView view;
    CountingSink sink;
    view.SetNotifySink(&sink);
    // Taking the record also empties it, which drops anything left by construction and lets the
    // request count start at 0.
    view.TakeInvalidation();

    const CSSRect area(10, 20, 30, 40);
    view.Invalidate(&area); // the report is disabled: recorded only
    EXPECT_TRUE(sink.invalidated.empty());
    ASSERT_EQ(view.SetNotifyEnable(kNotifyInvalidate, TRUE), 0);
    const CSSRect more(0, 50, 15, 60);
    view.Invalidate(&more);
    ASSERT_EQ(sink.invalidated.size(), 1u);
    EXPECT_EQ(sink.invalidated[0].top, 50);

    ViewInvalidation taken = view.TakeInvalidation();
    EXPECT_TRUE(taken.hasRect);
    EXPECT_FALSE(taken.whole);
    // Smallest left and top, largest right and bottom: (10, 20, 30, 40) with (0, 50, 15, 60) gives
    // (0, 20, 30, 60).
    EXPECT_EQ(taken.rect, CSSRect(0, 20, 30, 60)); // the union of both
    // Both requests count, including the one whose report was disabled.
    EXPECT_EQ(taken.requests, 2u);
    EXPECT_EQ(view.GetInvalidation().requests, 0u);
}

TEST(ViewInvalidate, NothingIsRecordedWhileRepaintingIsOffOrLocked) {
    CSSView view;
    view.TakeInvalidation();
    view.SetRepaint(FALSE);
    view.Invalidate();
    view.InvalidateRows(3, 4, FALSE);
    EXPECT_EQ(view.GetInvalidation().requests, 0u);

    view.SetRepaint(TRUE); // turning painting on repaints everything
    EXPECT_TRUE(view.GetInvalidation().whole);
    // Emptied again, or the full repaint recorded by SetRepaint would hide whether the lock holds.
    view.TakeInvalidation();
    view.LockInvalidation();
    view.Invalidate();
    EXPECT_EQ(view.GetInvalidation().requests, 0u);
    view.UnlockInvalidation();
    view.Invalidate();
    EXPECT_TRUE(view.GetInvalidation().whole);
}

TEST(ViewInvalidate, ARealVisibleWindowGetsTheAreaAndTheOwnerHearsNothing) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "ZtViewTestPlain";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "ZtViewTestPlain", "view", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                  200, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    // Lets the window handle its first paint now, so the update region read later contains only
    // what the view adds.
    UpdateWindow(window);
    {
        // The inner scope ends the view's life before the check that the window still exists.
        CSSView view;
        CountingSink sink;
        view.SetNotifySink(&sink);
        ASSERT_EQ(view.SetNotifyEnable(kNotifyInvalidate, TRUE), 0);
        // The view takes the window's visibility into its own state here; the area then goes to
        // the system instead of the owner.
        view.SetWindow(window);
        EXPECT_NE(view.GetWindowState() & kViewWindowVisible, 0);
        const CSSRect area(5, 6, 25, 26);
        view.Invalidate(&area);
        // GetUpdateRect answers in client coordinates and returns zero for an empty region, so the
        // ASSERT also shows that something was invalidated.
        RECT update{};
        ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
        EXPECT_EQ(CSSRect(update), area);
        EXPECT_TRUE(sink.invalidated.empty());
        EXPECT_EQ(sink.invalidatedAll, 0);
        // The sink is declared after the view and is therefore destroyed first, so the view must
        // let go of it before the scope ends.
        view.SetNotifySink(nullptr);
    }
    EXPECT_TRUE(IsWindow(window)); // the host's window outlives the view
    DestroyWindow(window);
}

TEST(ViewInvalidate, RowBandsAndFullRefreshAreRecorded) {
    CSSView view;
    view.TakeInvalidation();
    // Both flags are cleared so that the checks below see only what InvalidateRows sets.
    view.ClearStateFlags(kViewEditBarTextPending | kViewLayoutPending);
    // The limits are given in reverse and get sorted to 5..8. Joined with row 12 the record
    // becomes the single band 5..12, which takes in rows 9 to 11 as well.
    view.InvalidateRows(8, 5, FALSE);
    view.InvalidateRows(12, 12, TRUE);
    ViewInvalidation taken = view.TakeInvalidation();
    EXPECT_TRUE(taken.hasRows);
    EXPECT_EQ(taken.firstRow, 5);
    EXPECT_EQ(taken.lastRow, 12);
    // One request asking for headings is enough; the earlier FALSE does not cancel it.
    EXPECT_TRUE(taken.rowHeadings);
    EXPECT_FALSE(taken.whole);
    EXPECT_EQ(view.GetStateFlags() & kViewEditBarTextPending, 0); // A1 lies outside the rows

    // Rows 0 to 2 include the active cell A1, so the edit bar text has to be refreshed too.
    view.InvalidateRows(0, 2, FALSE);
    EXPECT_NE(view.GetStateFlags() & kViewEditBarTextPending, 0);

    CSSBook* book = NewReadyBook();
    CSSView* shown = NewViewOf(book);
    shown->TakeInvalidation();
    // The sent mark is cleared as well, so finding it set afterwards shows that RefreshAll counts
    // as a modification.
    shown->ClearStateFlags(kViewLayoutPending | kViewModifiedSent);
    shown->RefreshAll(TRUE);
    EXPECT_TRUE(shown->GetInvalidation().whole);
    EXPECT_NE(shown->GetStateFlags() & kViewLayoutPending, 0);
    EXPECT_TRUE(shown->IsModifiedSent());
    EXPECT_TRUE(book->IsModified());
    CSSView::Delete(shown);
}

TEST(ViewInvalidate, ARemovedObjectLeavesTheSelection) {
    CSSView view;
    auto* object = reinterpret_cast<GraphicObject*>(uintptr_t(0x1000)); // never dereferenced
    view.GetSelection().AddObject(object);
    view.ObjectChanged(object, FALSE, TRUE);
    EXPECT_EQ(view.GetSelection().CountObjects(), 0);
    EXPECT_EQ(view.GetSelection().GetRangeCount(), 1u); // the active cell is selected again
}

TEST(ViewModes, ToolModesAreCheckedAgainstTheKinds) {
    CSSView view;
    // The order matters: the accepted modes come first and end with 102, the refused ones follow.
    const struct {
        int32_t mode;
        int32_t result;
    } cases[] = {{0, 0}, {9, 0}, {101, 0}, {102, 0}, {10, 2}, {-1, 2}, {103, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(view.SetMode(c.mode), c.result) << c.mode;
    // The three refused calls left the last accepted mode in place.
    EXPECT_EQ(view.GetMode(), 102);
    EXPECT_FALSE(CSSView::IsCreateMode(0));
    EXPECT_TRUE(CSSView::IsCreateMode(5));
}

} // namespace
