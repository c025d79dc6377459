//===- tests/view/view_window_test.cpp - The view's window procedure -------===//
//
// Views on real, hidden windows of Wine: the window's own procedure is the
// library's, so every message sent to it reaches the view's window procedure, as
// the control's window does. The mouse buttons are what SetKeyboardState says, and
// timers fire in message loops the tests pump themselves, bounded by a count.
//
//===----------------------------------------------------------------------===//

#include "view_test_support.h"

#include "api/view_handles.h"
#include "foundation/system_controls.h"
#include "include/zentab.h"
#include "model/palette.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}

/// Pumps the thread's messages until `done` says so or `limit` messages went by; a
/// thread timer of its own keeps messages coming, so the bound always ends the loop.
/// `seen` looks at each message before it is dispatched.
bool PumpUntil(const std::function<bool()>& done, const std::function<void(const MSG&)>& seen = {},
               int limit = 400) {
    const UINT_PTR heartbeat = ::SetTimer(nullptr, 0, 25, nullptr);
    for (int count = 0; count < limit && !done(); ++count) {
        MSG message{};
        if (::GetMessageA(&message, nullptr, 0, 0) <= 0)
            break;
        if (seen)
            seen(message);
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    ::KillTimer(nullptr, heartbeat);
    return done();
}

/// A tracker that counts its calls; it scrolls both ways so that a drag auto-scrolls.
struct RecordingTracker : CSSTracker {
    RecordingTracker() : CSSTracker(0, true) {}
    int lDown = 0, moves = 0, lUp = 0, lDbl = 0, rUp = 0, rDbl = 0;
    void LButtonDown(CSSView&, UINT, int32_t, int32_t) override { ++lDown; }
    void MouseMove(CSSView&, UINT, int32_t, int32_t) override { ++moves; }
    void LButtonUp(CSSView&, UINT, int32_t, int32_t) override { ++lUp; }
    void LButtonDblClk(CSSView&, UINT, int32_t, int32_t) override { ++lDbl; }
    void RButtonUp(CSSView&, UINT, int32_t, int32_t) override { ++rUp; }
    void RButtonDblClk(CSSView&, UINT, int32_t, int32_t) override { ++rDbl; }
};

/// What the host's window procedure saw.
struct HostLog {
    static inline std::vector<UINT> messages;
    static inline std::vector<UINT_PTR> timers;
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        messages.push_back(message);
        if (message == WM_TIMER)
            timers.push_back(wParam);
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
    static void Clear() {
        messages.clear();
        timers.clear();
    }
    static bool Saw(UINT message) { return std::count(messages.begin(), messages.end(), message) != 0; }
};

/// A view of a one-sheet book on a hidden window of the library's class, with a
/// recording tracker as its current tracker.
class ViewWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetButtons(false, false);
        HostLog::Clear();
        window = NewLibraryWindow();
        ASSERT_NE(window, nullptr);
        view = NewViewOf(NewReadyBook());
        view->SetWindow(window);
        view->SetCurrentTracker(tracker, true);
    }
    void TearDown() override {
        SetButtons(false, false);
        CSSView::Delete(view);
        if (::IsWindow(window))
            ::DestroyWindow(window);
        EXPECT_EQ(CSSView::GetTrackingView(), nullptr);
    }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ::SendMessageA(window, message, wParam, lParam);
    }
    /// A left press at (x, y) with the button held, as a drag starts.
    void Press(int x, int y) {
        SetButtons(true, false);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    }
    bool Dragging() const { return (view->GetStateFlags() & kViewDragTimer) != 0; }

    HWND window = nullptr;
    CSSView* view = nullptr;
    RecordingTracker tracker;
};

//===-- Dialog codes, focus and activation ---------------------------------===//

TEST_F(ViewWindowTest, DialogCodesFollowAllowTabsAndEnterMovesDown) {
    EXPECT_FALSE(::IsWindowVisible(window));
    const struct {
        bool tabs;
        bool enterMovesDown;
        LRESULT code;
    } cases[] = {{true, true, 135}, {false, false, 129}, {true, false, 131}, {false, true, 133}};
    for (const auto& c : cases) {
        uint16_t& flags = view->GetSettings().permissionFlags;
        flags = uint16_t(flags & ~(kAllowTabs | kEnterMovesDown));
        flags |= (c.tabs ? kAllowTabs : 0) | (c.enterMovesDown ? kEnterMovesDown : 0);
        EXPECT_EQ(Send(WM_GETDLGCODE), c.code) << c.tabs << c.enterMovesDown;
    }
}

TEST_F(ViewWindowTest, FocusActivatesOneViewAtATimeAndTheDeletedActiveViewLeavesNone) {
    HWND otherWindow = NewLibraryWindow();
    CSSView* other = NewViewOf(view->GetBook());
    other->SetWindow(otherWindow);

    Send(WM_SETFOCUS);
    EXPECT_EQ(CSSView::GetActiveView(), view);
    EXPECT_EQ(view->GetStateFlags() & (kViewActive | kViewHasFocus), kViewActive | kViewHasFocus);

    ::SendMessageA(otherWindow, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(CSSView::GetActiveView(), other);
    EXPECT_EQ(view->GetStateFlags() & kViewActive, 0) << "the previous view is deactivated";

    ::SendMessageA(otherWindow, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(other->GetStateFlags() & (kViewActive | kViewHasFocus), 0);
    EXPECT_EQ(CSSView::GetActiveView(), other) << "the edit bar still serves it";

    CSSView::Delete(other);
    EXPECT_EQ(CSSView::GetActiveView(), nullptr);
    ::DestroyWindow(otherWindow);
}

//===-- Mouse --------------------------------------------------------------===//

TEST_F(ViewWindowTest, ALeftPressTracksWithCaptureAndTheDragTimerUntilTheRelease) {
    Press(40, 50);
    EXPECT_EQ(tracker.lDown, 1);
    EXPECT_EQ(CSSView::GetTrackingView(), view);
    EXPECT_EQ(::GetCapture(), window);
    EXPECT_TRUE(Dragging());
    EXPECT_EQ(CSSView::GetLastMousePoint().x, 40);
    EXPECT_EQ(CSSView::GetLastMousePoint().y, 50);

    Send(WM_MOUSEMOVE, MK_LBUTTON, At(60, 70));
    EXPECT_EQ(tracker.moves, 1);
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(60, 70));
    EXPECT_EQ(tracker.moves, 1) << "the same point again only sets the cursor";

    SetButtons(false, false);
    Send(WM_LBUTTONUP, 0, At(61, 71));
    EXPECT_EQ(tracker.lUp, 1);
    EXPECT_EQ(CSSView::GetTrackingView(), nullptr);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_FALSE(Dragging());

    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, At(61, 71));
    EXPECT_EQ(tracker.lDbl, 1);
}

TEST_F(ViewWindowTest, APressNotDownOrWithoutAWorkbookStartsNothing) {
    // The button was released before the press was handled.
    SetButtons(false, false);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
    EXPECT_EQ(tracker.lDown, 0);
    EXPECT_EQ(CSSView::GetTrackingView(), nullptr);
    EXPECT_FALSE(Dragging());

    // Without a workbook every mouse and key message is left to the host.
    view->AttachToSheet(nullptr, FALSE, FALSE, 0, FALSE);
    view->SetHostCallback(HostLog::Proc);
    SetButtons(true, false);
    for (UINT message : {UINT(WM_LBUTTONDOWN), UINT(WM_MOUSEMOVE), UINT(WM_LBUTTONUP), UINT(WM_KEYDOWN)}) {
        Send(message, MK_LBUTTON, At(10, 10));
        EXPECT_TRUE(HostLog::Saw(message)) << message;
    }
    EXPECT_EQ(tracker.lDown + tracker.moves + tracker.lUp, 0);
    EXPECT_EQ(CSSView::GetTrackingView(), nullptr);
}

TEST_F(ViewWindowTest, TheRightButtonTracksOnlyAFocusedViewWhoseReportIsEnabled) {
    const struct {
        bool focused;
        UINT enabled; ///< the code switched on, or 0
        bool tracks;  ///< a right press tracks and its release reaches the tracker
        bool doubleClicks;
    } cases[] = {
        {true, kNotifyRClick, true, false},
        {true, kNotifyRDblClick, false, true},
        {false, kNotifyRClick, false, false},
        {true, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.focused << " " << c.enabled);
        tracker.rUp = tracker.rDbl = 0;
        view->SetNotifyEnable(kNotifyRClick, c.enabled == kNotifyRClick);
        view->SetNotifyEnable(kNotifyRDblClick, c.enabled == kNotifyRDblClick);
        ::SetFocus(c.focused ? window : nullptr);
        ASSERT_EQ(::GetFocus() == window, c.focused);

        SetButtons(false, true);
        Send(WM_RBUTTONDOWN, MK_RBUTTON, At(20, 20));
        EXPECT_EQ(CSSView::GetTrackingView() == view, c.tracks);
        EXPECT_EQ(::GetCapture() == window, c.tracks);
        SetButtons(false, false);
        Send(WM_RBUTTONUP, 0, At(20, 20));
        EXPECT_EQ(tracker.rUp, c.tracks ? 1 : 0);
        EXPECT_EQ(CSSView::GetTrackingView(), nullptr);
        EXPECT_EQ(::GetCapture(), nullptr);

        Send(WM_RBUTTONDBLCLK, MK_RBUTTON, At(20, 20));
        EXPECT_EQ(tracker.rDbl, c.doubleClicks ? 1 : 0);
    }
    ::SetFocus(nullptr);
}

TEST_F(ViewWindowTest, AHostDeletingTheViewWhenAskedForTheFocusEndsThePressCleanly) {
    struct DeletingSink : BookNotify {
        CSSView* view = nullptr;
        void RequestFocus() override { CSSView::Delete(view); }
    } sink;
    sink.view = view;
    view->SetNotifySink(&sink);
    view->SetNotifyEnable(kNotifyTakeFocus, TRUE);
    ::SetFocus(nullptr);
    const int alive = CSSView::LiveCount();
    Press(40, 50);
    EXPECT_EQ(CSSView::LiveCount(), alive - 1) << "deleted once the press was handled";
    view = NewViewOf(NewReadyBook()); // for TearDown
    EXPECT_EQ(tracker.lDown, 0) << "the press stopped with its view";
    EXPECT_EQ(CSSView::GetTrackingView(), nullptr);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(CSSWindow::FromHandlePermanent(window), nullptr);
}

//===-- Drag timer ---------------------------------------------------------===//

TEST_F(ViewWindowTest, TheDragTimerTicksEvery55msAndAReleaseElsewhereEndsTheDragAtTheNextTick) {
    view->UpdatePane(); // laid out, as the first paint would
    const int firstRow = view->GetPane().Rows().GetScrollPosition();
    Press(100, 250); // below the window's client area, as a drag past the bottom edge
    ASSERT_TRUE(Dragging());
    std::vector<DWORD> ticks;
    auto countTicks = [&](const MSG& message) {
        if (message.message == WM_TIMER && message.hwnd == window && message.wParam == CSSView::kDragTimerId)
            ticks.push_back(::GetTickCount());
    };
    ASSERT_TRUE(PumpUntil([&] { return ticks.size() == 4; }, countTicks));
    // Three periods took about three times 55 ms: the timer runs at the drag period, not
    // as fast as messages are pumped. Wine fires a timer up to a few milliseconds early
    // when the machine is loaded, so the bound leaves it 10 ms in all.
    EXPECT_GE(ticks.back() - ticks.front(), 3 * CSSView::kDragTimerMilliseconds - 10);
    EXPECT_EQ(tracker.lUp, 0) << "the button is still down: the drag goes on";
    EXPECT_EQ(CSSView::GetTrackingView(), view);
    // Each tick with the mouse standing still past the bottom scrolls one row on and
    // lets the tracker follow.
    EXPECT_EQ(view->GetPane().Rows().GetScrollPosition(), firstRow + 4);
    EXPECT_EQ(tracker.moves, 4);

    // The release happened outside, where the view never saw it.
    SetButtons(false, false);
    ticks.clear();
    ASSERT_TRUE(PumpUntil([&] { return !ticks.empty(); }, countTicks));
    EXPECT_EQ(tracker.lUp, 1);
    EXPECT_FALSE(Dragging());
    EXPECT_EQ(CSSView::GetTrackingView(), nullptr);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(ViewWindowTest, AHostTimerOnTheBoundWindowReachesTheHostAndLeavesTheDragAlone) {
    view->SetHostCallback(HostLog::Proc);
    const struct {
        bool dragging;
        UINT_PTR id;
    } cases[] = {{false, 42}, {false, CSSView::kDragTimerId}, {true, 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dragging << " " << c.id);
        HostLog::Clear();
        tracker.lUp = 0;
        if (c.dragging)
            Press(30, 30);
        ASSERT_EQ(Dragging(), c.dragging);
        ::SetTimer(window, c.id, 1, nullptr);
        auto hostSawIt = [&] {
            return std::count(HostLog::timers.begin(), HostLog::timers.end(), c.id) != 0;
        };
        EXPECT_TRUE(PumpUntil(hostSawIt, {}, 100));
        ::KillTimer(window, c.id);
        EXPECT_EQ(tracker.lUp, 0) << "no release was replayed";
        EXPECT_EQ(Dragging(), c.dragging);
        EXPECT_EQ(CSSView::GetTrackingView() == view, c.dragging);
        if (c.dragging) {
            SetButtons(false, false);
            Send(WM_LBUTTONUP, 0, At(30, 30));
        }
    }
}

//===-- Default processing and the host ------------------------------------===//

/// A host window procedure that is also the view's hook and hands every message to
/// SSDefWindowProc. The depth is capped so that a fault shows as a count, not as a
/// stack overflow.
struct SelfHookingHost {
    static inline HSS view = 0;
    static inline int depth = 0;
    static inline int calls = 0;
    static constexpr int kCap = 50;
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_NCHITTEST || view == 0)
            return ::DefWindowProcA(window, message, wParam, lParam);
        if (depth >= kCap)
            return -2;
        ++depth;
        ++calls;
        const LRESULT result = SSDefWindowProc(view, message, wParam, lParam);
        --depth;
        return result;
    }
};

TEST(ViewDefaultProcessing, AHostProcedureThatHandsAMessageBackGetsTheSystemDefault) {
    WNDCLASSA hostClass{};
    hostClass.lpfnWndProc = SelfHookingHost::Proc;
    hostClass.hInstance = ::GetModuleHandleA(nullptr);
    hostClass.lpszClassName = "ZtViewSelfHookingHost";
    ::RegisterClassA(&hostClass);
    const struct {
        bool libraryWindow; ///< the view's window is of the library's class, else the host's
        int hostCalls;      ///< from the system (a host window) and from the view's default
    } cases[] = {{true, 1}, {false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.libraryWindow);
        HWND window = c.libraryWindow
                          ? NewLibraryWindow()
                          : ::CreateWindowExA(0, hostClass.lpszClassName, "host", WS_OVERLAPPEDWINDOW, 0, 0,
                                              300, 200, nullptr, nullptr, hostClass.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        HSS handle = 0;
        ASSERT_EQ(SSNewView(nullptr, &handle), 0);
        ASSERT_EQ(SSSetWindow(handle, window), 0);
        ASSERT_EQ(SSSetWindowProcHook(handle, SelfHookingHost::Proc), 0);
        SelfHookingHost::view = handle;
        SelfHookingHost::calls = 0;
        RECT frame{};
        ::GetWindowRect(window, &frame);
        const LPARAM inside = MAKELPARAM(frame.left + 150, frame.top + 100);
        EXPECT_EQ(::SendMessageA(window, WM_NCHITTEST, 0, inside),
                  ::DefWindowProcA(window, WM_NCHITTEST, 0, inside));
        EXPECT_EQ(SelfHookingHost::calls, c.hostCalls);
        SelfHookingHost::view = 0;
        EXPECT_EQ(SSDeleteView(handle, FALSE), 0);
        ::DestroyWindow(window);
    }
}

TEST_F(ViewWindowTest, WhatTheViewLeavesGoesToTheHostProcedure) {
    // Messages the view handles never reach the host; the rest do, as do those its
    // handlers pass on after their own work.
    view->SetHostCallback(HostLog::Proc);
    EXPECT_EQ(Send(WM_ERASEBKGND), 1);
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80));
    Send(WM_USER + 77);
    EXPECT_EQ(HostLog::messages, (std::vector<UINT>{WM_SIZE, WM_USER + 77}));
    EXPECT_EQ(view->GetClientRect(), CSSRect(0, 0, 120, 80));
    EXPECT_NE(view->GetStateFlags() & kViewLayoutPending, 0);
}

//===-- The window destroyed under the view --------------------------------===//

/// A host window whose procedure hands everything to SSDefWindowProc.
struct ForwardingHost {
    static inline HSS view = 0;
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (view == 0)
            return ::DefWindowProcA(window, message, wParam, lParam);
        return SSDefWindowProc(view, message, wParam, lParam);
    }
};

TEST(ViewBoundWindow, AWindowDestroyedUnderTheViewOrTakenAwayIsForgottenWithItsTimerAndTracking) {
    WNDCLASSA hostClass{};
    hostClass.lpfnWndProc = ForwardingHost::Proc;
    hostClass.hInstance = ::GetModuleHandleA(nullptr);
    hostClass.lpszClassName = "ZtViewForwardingHost";
    ::RegisterClassA(&hostClass);
    enum class Ending { LibraryWindowDestroyed, HostWindowDestroyed, SetWindowNull };
    for (Ending ending :
         {Ending::LibraryWindowDestroyed, Ending::HostWindowDestroyed, Ending::SetWindowNull}) {
        SCOPED_TRACE(int(ending));
        HWND window = ending == Ending::HostWindowDestroyed
                          ? ::CreateWindowExA(0, hostClass.lpszClassName, "host", WS_OVERLAPPEDWINDOW, 0, 0,
                                              300, 200, nullptr, nullptr, hostClass.hInstance, nullptr)
                          : NewLibraryWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        ASSERT_NE(window, nullptr);
        HSS handle = 0;
        ASSERT_EQ(SSNewView(nullptr, &handle), 0);
        ASSERT_EQ(SSInitTable(handle), 0);
        auto* view = static_cast<CSSView*>(ViewHandles().Find(handle));
        ASSERT_EQ(SSSetWindow(handle, window), 0);
        ForwardingHost::view = handle;
        RecordingTracker tracker;
        view->SetCurrentTracker(tracker, true);
        SetButtons(true, false);
        ::SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
        ASSERT_EQ(CSSView::GetTrackingView(), view);
        ASSERT_NE(view->GetStateFlags() & kViewDragTimer, 0);

        if (ending == Ending::SetWindowNull)
            ASSERT_EQ(SSSetWindow(handle, nullptr), 0);
        else
            ::DestroyWindow(window);
        EXPECT_EQ(view->GetSafeHwnd(), nullptr);
        EXPECT_EQ(view->GetInputContext(), nullptr);
        EXPECT_EQ(view->GetStateFlags() & kViewDragTimer, 0);
        EXPECT_EQ(view->GetWindowState() & kViewWindowVisible, 0);
        EXPECT_EQ(CSSView::GetTrackingView(), nullptr);
        if (ending == Ending::SetWindowNull) {
            MSG stray{};
            EXPECT_FALSE(::PeekMessageA(&stray, window, WM_TIMER, WM_TIMER, PM_NOREMOVE))
                << "the timer is killed";
            ::DestroyWindow(window);
        }
        ForwardingHost::view = 0;
        SetButtons(false, false);
        EXPECT_EQ(SSDeleteView(handle, FALSE), 0);
    }
}

//===-- Painting, colours and the palette ----------------------------------===//

TEST(ViewPaint, WithoutAPaneTheWindowIsFilledWithTheButtonFaceAndNothingIsErased) {
    HWND window = NewLibraryWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(window, nullptr);
    // A view without a workbook has no pane to draw.
    CSSView* view = new CSSView();
    view->SetWindow(window);
    const COLORREF red = RGB(255, 0, 0);
    auto paintRed = [&] {
        HDC dc = ::GetDC(window);
        HBRUSH brush = ::CreateSolidBrush(red);
        RECT client{};
        ::GetClientRect(window, &client);
        ::FillRect(dc, &client, brush);
        ::DeleteObject(brush);
        ::ReleaseDC(window, dc);
    };
    auto pixel = [&] {
        HDC dc = ::GetDC(window);
        const COLORREF color = ::GetPixel(dc, 10, 10);
        ::ReleaseDC(window, dc);
        return color;
    };
    ::UpdateWindow(window);
    paintRed();
    view->SetRepaint(FALSE);
    ::InvalidateRect(window, nullptr, TRUE);
    ::UpdateWindow(window);
    EXPECT_EQ(pixel(), red) << "with repainting off nothing is painted, nor erased";

    view->SetRepaint(TRUE);
    ::UpdateWindow(window);
    EXPECT_EQ(pixel(), ::GetSysColor(COLOR_BTNFACE));

    CSSView::Delete(view);
    ::DestroyWindow(window);
}

TEST(ViewPalette, ARealisationThatMapsNoNewEntriesAnswersFalseAndInvalidatesNothing) {
    HWND window = NewLibraryWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    CSSView* view = NewViewOf(NewReadyBook());
    view->SetWindow(window);
    view->GetBook()->EnsurePalette();
    ::UpdateWindow(window);
    // The screen of the null driver is no palette device: nothing is mapped.
    EXPECT_EQ(::SendMessageA(window, WM_QUERYNEWPALETTE, 0, 0), FALSE);
    RECT update{};
    EXPECT_FALSE(::GetUpdateRect(window, &update, FALSE));
    CSSView::Delete(view);
    ::DestroyWindow(window);
}

TEST_F(ViewWindowTest, SystemColoursReachThePaletteAndTheSettingsThatFollowThem) {
    CSSBook* book = view->GetBook();
    book->CreateSheet(true);
    book->EnsurePalette();
    book->GetPalette()->SetEntryColorRef(0, RGB(1, 2, 3));
    book->GetPalette()->SetEntryColorRef(1, RGB(4, 5, 6));
    SheetViewSettings& own = view->GetSettings();
    own.permissionFlags |= kBackColorIsSystem;
    own.permissionFlags = uint16_t(own.permissionFlags & ~kExtraColorIsSystem);
    own.backColor = own.extraColor = RGB(7, 8, 9);
    SheetViewSettings& stored = book->GetSheet(1)->ViewSettings();
    stored.permissionFlags = uint16_t(stored.permissionFlags & ~kBackColorIsSystem);
    stored.permissionFlags |= kExtraColorIsSystem;
    stored.backColor = stored.extraColor = RGB(7, 8, 9);

    Send(WM_SYSCOLORCHANGE);
    EXPECT_EQ(book->GetPalette()->GetRGB(0), ::GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(book->GetPalette()->GetRGB(1), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(own.backColor, ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(own.extraColor, RGB(7, 8, 9));
    EXPECT_EQ(stored.backColor, RGB(7, 8, 9));
    EXPECT_EQ(stored.extraColor, ::GetSysColor(COLOR_BTNFACE));
}

/// A child edit control that is not one of the view's editors: it records the
/// colour message, which carries an address to write a brush to.
struct ColourAnsweringEdit {
    static inline int asked = 0;
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == CSSView::CellEditCtlColorMessage()) {
            ++asked;
            return 0;
        }
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
};

TEST_F(ViewWindowTest, AChildThatIsNoEditorOfTheViewIsNeverAskedForItsColours) {
    WNDCLASSA editClass{};
    editClass.lpfnWndProc = ColourAnsweringEdit::Proc;
    editClass.hInstance = ::GetModuleHandleA(nullptr);
    editClass.lpszClassName = "ZtViewColourEdit";
    ::RegisterClassA(&editClass);
    HWND edit = ::CreateWindowExA(0, editClass.lpszClassName, "", WS_CHILD, 0, 0, 50, 20, window, nullptr,
                                  editClass.hInstance, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(CSSView::CellEditCtlColorMessage(), ::RegisterWindowMessageA("HBZT.CellEdit.CtlColor"));
    view->SetHostCallback(HostLog::Proc);
    HDC dc = ::GetDC(edit);

    ColourAnsweringEdit::asked = 0;
    Send(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
    EXPECT_EQ(ColourAnsweringEdit::asked, 0);
    EXPECT_TRUE(HostLog::Saw(WM_CTLCOLOREDIT)) << "a control of someone else's: default processing";

    ::ReleaseDC(edit, dc);
    ::DestroyWindow(edit);
}

} // namespace
