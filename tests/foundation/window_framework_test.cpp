// tests/foundation/window_framework_test.cpp - The handle map against a reference map, and
// window objects on real windows: binding during creation, message records, handler
// exceptions, windows that destroy themselves, subclassing, owner-drawn children, window
// chains and the superclassed system controls.
#include "foundation/css_window.h"
#include "foundation/exceptions.h"
#include "foundation/system_controls.h"
#include "foundation/window_map.h"

#include "foundation/window_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

//===-- PointerHashMap ------------------------------------------------------===//

/// A map whose temporaries are recognisable: slot s gives the address of marks[s].
class TestMap : public PointerHashMap {
public:
    explicit TestMap(size_t capacity) : PointerHashMap(capacity) {}
    // Only the addresses matter; the values are never read.
    int marks[kTemporaryCount] = {};
    // Slot and key of each temporary asked for, in order.
    std::vector<std::pair<int, Key>> made;

protected:
    // Returns the same address whenever a slot is used again, so comparing pointers tells whether
    // two lookups shared a slot.
    Value MakeTemporary(int slot, Key key) override {
        made.emplace_back(slot, key);
        return &marks[slot];
    }
};

// Makes a pointer that is never null for the keys used here and differs from key to key: key 5
// gives 88. It is only compared, never dereferenced.
void* ValueFor(uintptr_t key) {
    return reinterpret_cast<void*>(key * 16 + 8);
}

TEST(PointerHashMapTest, AgreesWithAReferenceMapUnderMixedOperations) {
    // Few distinct keys in a small table: homes collide, holes appear and keys drift.
    TestMap map(8);
    std::unordered_map<uintptr_t, void*> reference;
    // The seed is fixed so that a failing step comes up again on the next run.
    std::mt19937 random(12345);
    // Zero is left out because it is not an ordinary key: Lookup answers null for it. Forty keys
    // are also more than the 8 slots the map starts with, so it has to grow along the way.
    std::uniform_int_distribution<uintptr_t> keys(1, 40);
    std::uniform_int_distribution<int> operation(0, 2);
    for (int step = 0; step < 20000; ++step) {
        const uintptr_t key = keys(random);
        switch (operation(random)) {
        case 0:
            // The step is mixed into the value, so inserting a key that is already present must
            // replace its value and not merely keep the entry.
            map.Insert(key, ValueFor(key + step));
            reference[key] = ValueFor(key + step);
            break;
        case 1:
            // The key is often absent, in which case nothing may change, just as with the
            // reference's erase.
            map.Remove(key);
            reference.erase(key);
            break;
        // Lookups are mixed in with the changes because finding a key can move entries, as the
        // next test shows, and a bad move would surface only in later steps.
        default: {
            auto it = reference.find(key);
            ASSERT_EQ(it == reference.end() ? nullptr : it->second, map.LookupPermanent(key))
                << "step " << step;
        }
        }
        // Checked after every step, so a lost or doubled entry is reported at the operation that
        // caused it.
        ASSERT_EQ(reference.size(), map.CountEntries()) << "step " << step;
    }
    // The random lookups may have missed a key after its last change, so all 40 are compared once
    // more.
    for (uintptr_t key = 1; key <= 40; ++key) {
        auto it = reference.find(key);
        EXPECT_EQ(it == reference.end() ? nullptr : it->second, map.LookupPermanent(key)) << key;
    }
}

TEST(PointerHashMapTest, FoundKeysMoveTowardsTheirHome) {
    TestMap map(16);
    // Keys 1, 9 and 17 all have home 2 in 16 slots; the third lands at slot 4.
    map.Insert(1, ValueFor(1));
    map.Insert(9, ValueFor(9));
    map.Insert(17, ValueFor(17));
    // Find answers a slot number, which shows the order of probing: each key that finds its home
    // taken goes to the next slot.
    EXPECT_EQ(2, map.Find(1));
    EXPECT_EQ(3, map.Find(9));
    EXPECT_EQ(4, map.Find(17));
    // Leaves a hole at slot 2, in front of the two keys that had probed past it.
    map.Remove(1);
    // The probe for 17 meets the hole at home first and moves 17 into it.
    EXPECT_EQ(2, map.Find(17));
    EXPECT_EQ(ValueFor(17), map.LookupPermanent(17));
    // Key 9 is still at slot 3 and must be found past its home, which 17 now occupies. Slot 4,
    // which 17 left, is the hole reported for the absent key below.
    EXPECT_EQ(ValueFor(9), map.LookupPermanent(9));
    // An absent key answers the first hole, where Insert would put it.
    EXPECT_EQ(4, map.Find(33));
}

TEST(PointerHashMapTest, TheEntryAfterAFullTableDoublesIt) {
    TestMap map(512);
    // Multiplying by 7919 spaces the keys out while keeping them distinct, so they are not simply
    // consecutive numbers.
    for (uintptr_t key = 1; key <= 512; ++key) {
        map.Insert(key * 7919, ValueFor(key));
    }
    // Exactly 512 entries fit without growth; the table may fill up completely.
    EXPECT_EQ(512u, map.GetCapacity());
    EXPECT_EQ(-1, map.Find(513 * 7919)) << "a full table has no slot for a new key";
    // Here there is no slot to return, so inserting has to enlarge the table first.
    map.Insert(513 * 7919, ValueFor(513));
    EXPECT_EQ(1024u, map.GetCapacity());
    EXPECT_EQ(513u, map.CountEntries());
    // Every entry has to survive the move to the larger table, including the one that caused it.
    for (uintptr_t key = 1; key <= 513; ++key) {
        ASSERT_EQ(ValueFor(key), map.LookupPermanent(key * 7919)) << key;
    }
}

TEST(PointerHashMapTest, UnknownKeysGetRotatingTemporaries) {
    TestMap map(8);
    map.Insert(5, ValueFor(5));
    EXPECT_EQ(ValueFor(5), map.Lookup(5));
    // Key 0 stands for no object at all, so it gets null and not a temporary.
    EXPECT_EQ(nullptr, map.Lookup(0));
    std::vector<void*> handedOut;
    // Nine keys, 100 to 108, are one more than the eight temporaries, so the last must wrap round
    // to slot 0.
    for (uintptr_t key = 100; key < 109; ++key) {
        handedOut.push_back(map.Lookup(key));
    }
    // Nine calls for nine unknown keys also show that neither the stored key 5 nor key 0 asked for
    // a temporary.
    EXPECT_TRUE(map.made.size() == 9u && map.made[8].first == 0 && map.made[8].second == 108u);
    EXPECT_EQ(handedOut[0], handedOut[8]) << "the ninth temporary reuses the first";
    EXPECT_NE(handedOut[0], handedOut[1]);
    EXPECT_EQ(1u, map.CountEntries()) << "temporaries are not stored";
}

//===-- Window objects -------------------------------------------------------===//

class WindowFrameworkTest : public WindowClassesTest {};

/// A window that notes what it saw while it was being created.
class ProbeWindow : public CSSWindow {
public:
    bool boundAtNcCreate = false;
    bool boundAtCreate = false;
    bool throwOnCreate = false;
    // Every message that reached this object, in order of arrival.
    std::vector<UINT> seen;

    // Notes the message before passing it on, so it is recorded even if the handling below throws.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        seen.push_back(message);
        if (message == WM_NCCREATE) {
            // Asks the map of permanent objects, since a temporary wrapper for the same handle
            // would not prove the binding.
            boundAtNcCreate = FromHandlePermanent(m_hWnd) == this;
        } else if (message == WM_CREATE) {
            boundAtCreate = FromHandlePermanent(m_hWnd) == this;
            if (throwOnCreate) {
                ThrowResourceException();
            }
        }
        return CSSWindow::WindowProc(message, wParam, lParam);
    }
};

// Creates the window without WS_VISIBLE, so nothing appears on the desktop during the tests.
bool CreateTopLevel(CSSWindow& window, const char* title = "probe") {
    return window.CreateEx(0, nullptr, title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr);
}

TEST_F(WindowFrameworkTest, ANewWindowIsBoundFromItsFirstMessageUntilNcDestroy) {
    ProbeWindow window;
    ASSERT_TRUE(CreateTopLevel(window));
    // Kept aside because the object forgets its handle on destruction, and the map is asked about
    // it afterwards.
    HWND hwnd = window.GetSafeHwnd();
    EXPECT_TRUE(window.boundAtNcCreate);
    EXPECT_TRUE(window.boundAtCreate);
    EXPECT_EQ(&window, CSSWindow::FromHandle(hwnd));
    // A finished creation must have taken its node off the chain, or it would still be there for
    // the next window.
    EXPECT_EQ(nullptr, CreationChainScope::Top());
    EXPECT_TRUE(window.DestroyWindow());
    EXPECT_EQ(nullptr, window.GetSafeHwnd());
    EXPECT_EQ(nullptr, CSSWindow::FromHandlePermanent(hwnd));
    EXPECT_EQ(WM_NCDESTROY, window.seen.back());
}

TEST_F(WindowFrameworkTest, AThrowingCreateHandlerFailsTheCreationAndLeavesNoStaleNode) {
    ProbeWindow failing;
    failing.throwOnCreate = true;
    // The exception has to come out of CreateEx itself; an answer of FALSE would not satisfy this.
    EXPECT_THROW(CreateTopLevel(failing), CSSResourceException);
    EXPECT_EQ(nullptr, failing.GetSafeHwnd());
    EXPECT_EQ(nullptr, CreationChainScope::Top());
    // The handler never returned normally, so its message record must have been removed while the
    // exception unwound.
    EXPECT_EQ(nullptr, failing.GetCurrentMessage());

    // The next window binds to its own object, not to the failed one.
    ProbeWindow next;
    ASSERT_TRUE(CreateTopLevel(next));
    EXPECT_TRUE(next.boundAtNcCreate);
    EXPECT_EQ(&next, CSSWindow::FromHandlePermanent(next.GetSafeHwnd()));
    next.DestroyWindow();
}

TEST_F(WindowFrameworkTest, ARefusedPreCreateWindowCreatesNothing) {
    struct Refusing : CSSWindow {
        // Vetoes the creation before any window exists, so there is no handle and no node to clean
        // up.
        BOOL PreCreateWindow(CREATESTRUCTA&) override { return FALSE; }
    } window;
    EXPECT_FALSE(CreateTopLevel(window));
    EXPECT_EQ(nullptr, window.GetSafeHwnd());
    EXPECT_EQ(nullptr, CreationChainScope::Top());
}

TEST_F(WindowFrameworkTest, ACreationInsideWmCreateBindsBothWindows) {
    struct Outer : ProbeWindow {
        ProbeWindow inner;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_CREATE) {
                // The inner creation runs before ProbeWindow notes the outer binding below, so
                // boundAtCreate also shows that a nested creation leaves the outer window bound.
                inner.CreateEx(0, nullptr, "inner", WS_CHILD, 0, 0, 10, 10, m_hWnd, nullptr, nullptr);
            }
            return ProbeWindow::WindowProc(message, wParam, lParam);
        }
    } outer;
    ASSERT_TRUE(CreateTopLevel(outer));
    EXPECT_TRUE(outer.boundAtCreate);
    EXPECT_TRUE(outer.inner.boundAtCreate);
    EXPECT_EQ(outer.GetSafeHwnd(), GetParent(outer.inner.GetSafeHwnd()));
    outer.DestroyWindow();
    EXPECT_EQ(nullptr, outer.inner.GetSafeHwnd()) << "the child was destroyed and detached with its parent";
}

/// Handlers that nest messages, throw, or destroy their own window.
class HandlerWindow : public CSSWindow {
public:
    static constexpr UINT kNest = WM_USER + 1;
    static constexpr UINT kThrow = WM_USER + 2;
    static constexpr UINT kDestroySelf = WM_USER + 3;
    static constexpr UINT kAnswer = WM_USER + 4;
    const MessageRecord* innerRecord = nullptr;
    const MessageRecord* innerPrevious = nullptr;
    // Null for windows on the stack. When set, the object was made with new: PostNcDestroy deletes
    // it and the destructor reports through this pointer.
    bool* deleted = nullptr;
    // Static so that it can be read after the object has been deleted.
    static inline bool s_aliveAfterDestroy = false;

    ~HandlerWindow() override {
        if (deleted != nullptr) {
            *deleted = true;
        }
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case kNest:
            // Handles a second message while the record of this one is still current, which gives
            // the inner record a predecessor.
            return SendDirect(kAnswer, 0, 0);
        case kAnswer:
            innerRecord = GetCurrentMessage();
            innerPrevious = innerRecord->previous;
            return 42;
        case kThrow:
            ThrowUserException();
        case kDestroySelf:
            ::DestroyWindow(m_hWnd);
            // Still here: the object is deleted only after this handler returns.
            s_aliveAfterDestroy = deleted != nullptr && !*deleted;
            return 7;
        default:
            return CSSWindow::WindowProc(message, wParam, lParam);
        }
    }
    // Deletes only heap objects, and as the last step, since no member may be used afterwards. A
    // window on the stack has no flag set and is left to its scope.
    void PostNcDestroy() override {
        CSSWindow::PostNcDestroy();
        if (deleted != nullptr) {
            delete this;
        }
    }
};

TEST_F(WindowFrameworkTest, NestedMessagesChainTheirRecords) {
    HandlerWindow window;
    ASSERT_TRUE(CreateTopLevel(window));
    EXPECT_EQ(42, SendMessageA(window.GetSafeHwnd(), HandlerWindow::kNest, 0, 0));
    ASSERT_NE(nullptr, window.innerPrevious);
    EXPECT_EQ(HandlerWindow::kNest, window.innerPrevious->message);
    // Once both handlers have returned, no record may remain current.
    EXPECT_EQ(nullptr, window.GetCurrentMessage());
    window.DestroyWindow();
}

TEST_F(WindowFrameworkTest, AThrowingHandlerLeavesNoMessageRecord) {
    HandlerWindow window;
    ASSERT_TRUE(CreateTopLevel(window));
    // Called directly, the exception reaches the caller; the record is gone.
    EXPECT_THROW(window.SendDirect(HandlerWindow::kThrow, 0, 0), CSSUserException);
    EXPECT_EQ(nullptr, window.GetCurrentMessage());
    // Through the system, the exception stops at the window procedure: the message
    // answers 0 and the window goes on working.
    EXPECT_EQ(0, SendMessageA(window.GetSafeHwnd(), HandlerWindow::kThrow, 0, 0));
    EXPECT_EQ(nullptr, window.GetCurrentMessage());
    // The nested message is handled as before, so the exception has not upset the chain of
    // records.
    EXPECT_EQ(42, SendMessageA(window.GetSafeHwnd(), HandlerWindow::kNest, 0, 0));
    window.DestroyWindow();
}

TEST_F(WindowFrameworkTest, AWindowDestroyedInItsOwnHandlerIsDeletedAfterTheHandler) {
    bool deleted = false;
    // There is no delete in this test: the object goes by itself through PostNcDestroy, which is
    // why the flag and the handle are kept in locals.
    auto* window = new HandlerWindow;
    window->deleted = &deleted;
    ASSERT_TRUE(CreateTopLevel(*window));
    HWND hwnd = window->GetSafeHwnd();
    // The handler's own answer arrives although its object has been deleted by the time the call
    // returns.
    EXPECT_EQ(7, SendMessageA(hwnd, HandlerWindow::kDestroySelf, 0, 0));
    EXPECT_TRUE(HandlerWindow::s_aliveAfterDestroy);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(nullptr, CSSWindow::FromHandlePermanent(hwnd));
}

/// A window that deletes itself once its window has gone, and whose creation fails in
/// the way it is told. Its storage is a static buffer, so a second deletion (or a use
/// after the first) is counted instead of corrupting the heap.
class SelfDeletingWindow final : public CSSWindow {
public:
    // The first two refuse by their return value, the third by an exception. The last destroys the
    // window from inside WM_CREATE and then answers as if all were well.
    enum Failure { kRefuseNcCreate, kRefuseCreate, kThrowOnCreate, kDestroyInCreate };
    static inline int s_deletions = 0;

    explicit SelfDeletingWindow(Failure failure) noexcept : m_failure(failure) {}

    // Every object gets the same buffer, so only one may exist at a time.
    static void* operator new(size_t size) {
        EXPECT_LE(size, sizeof s_storage);
        return s_storage;
    }
    // Nothing is freed; the count tells whether the object was deleted never, once or twice.
    static void operator delete(void*) noexcept { ++s_deletions; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_NCCREATE:
            if (m_failure == kRefuseNcCreate) {
                return FALSE;
            }
            break;
        case WM_CREATE:
            if (m_failure == kRefuseCreate) {
                // An answer of -1 to WM_CREATE makes the system destroy the window and fail the
                // creation.
                return -1;
            }
            if (m_failure == kThrowOnCreate) {
                ThrowResourceException();
            }
            if (m_failure == kDestroyInCreate) {
                ::DestroyWindow(m_hWnd);
                // Zero normally lets the creation go on, but the window is already gone, so
                // CreateEx has to notice that by other means.
                return 0;
            }
            break;
        default:
            break;
        }
        return CSSWindow::WindowProc(message, wParam, lParam);
    }
    // Deletes without any condition, so a failed creation that got this far would take the object
    // away from a caller who still owns it.
    void PostNcDestroy() override {
        CSSWindow::PostNcDestroy();
        delete this;
    }

private:
    // Aligned for any ordinary type, because an object is constructed directly in these bytes.
    alignas(std::max_align_t) static inline unsigned char s_storage[256];
    Failure m_failure;
};

/// A window object that its owner deletes while one of its messages, nested in
/// another, is being handled (a sheet view whose host deletes it during a report).
/// Its storage is a static buffer that the deletion fills with a pattern, so any write
/// to the object afterwards shows.
class DeletedInItsHandlerWindow final : public CSSWindow {
public:
    static constexpr UINT kOuter = WM_USER + 10;
    static constexpr UINT kDeleteSelf = WM_USER + 11;
    // The byte that marks storage as given up; all of the buffer must still hold it at the end.
    static constexpr unsigned char kGone = 0xDD;

    static void* operator new(size_t size) {
        EXPECT_LE(size, sizeof s_storage);
        return s_storage;
    }
    // Runs after the destructor, so the pattern covers what the destructor wrote and only later
    // writes can disturb it.
    static void operator delete(void*) noexcept {
        std::fill(std::begin(s_storage), std::end(s_storage), kGone);
    }
    static bool StorageUntouched() {
        return std::all_of(std::begin(s_storage), std::end(s_storage),
                           [](unsigned char b) { return b == kGone; });
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case kOuter:
            // The object is gone when SendDirect returns, so only its result is used: 5 + 1 makes
            // the 6 that the test expects.
            return SendDirect(kDeleteSelf, 0, 0) + 1;
        case kDeleteSelf:
            // The window is its owner's: the object lets go of it and goes.
            Detach();
            // From here on no member may be touched; the handler returns a constant.
            delete this;
            return 5;
        default:
            return CSSWindow::WindowProc(message, wParam, lParam);
        }
    }

private:
    alignas(std::max_align_t) static inline unsigned char s_storage[256];
};

TEST_F(WindowFrameworkTest, AnObjectDeletedWhileItsMessagesAreHandledIsNeverTouchedAgain) {
    // Created straight from the class name, without an object, so that one can be attached and
    // later removed while the window lives on.
    HWND hwnd = CreateWindowExA(0, kWindowClassName, "owned", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hwnd, nullptr);
    auto* window = new DeletedInItsHandlerWindow;
    ASSERT_TRUE(window->Attach(hwnd));
    // Two handlers are active when the object is deleted, so both levels of dispatch have to
    // unwind without writing to it.
    EXPECT_EQ(6, SendMessageA(hwnd, DeletedInItsHandlerWindow::kOuter, 0, 0));
    EXPECT_TRUE(DeletedInItsHandlerWindow::StorageUntouched());
    EXPECT_EQ(nullptr, CSSWindow::FromHandlePermanent(hwnd));
    // Detaching left the window alive, so it still has to be destroyed here.
    EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST_F(WindowFrameworkTest, AFailedCreationLeavesASelfDeletingObjectToItsCaller) {
    struct Case {
        const char* name;
        SelfDeletingWindow::Failure failure;
    };
    for (const Case& c : {Case{"WM_NCCREATE refuses", SelfDeletingWindow::kRefuseNcCreate},
                          Case{"WM_CREATE refuses", SelfDeletingWindow::kRefuseCreate},
                          Case{"WM_CREATE throws", SelfDeletingWindow::kThrowOnCreate},
                          Case{"WM_CREATE destroys the window", SelfDeletingWindow::kDestroyInCreate}}) {
        SCOPED_TRACE(c.name);
        // The counter is static and would carry over from the case before.
        SelfDeletingWindow::s_deletions = 0;
        // Plays the part of the owning caller. Its deletion goes through the class's own operator
        // delete and is therefore counted.
        std::unique_ptr<SelfDeletingWindow> window(new SelfDeletingWindow(c.failure));
        // Starts as true so that the check below fails unless the creation really reported a
        // failure, by its result or by the exception.
        bool created = true;
        try {
            created = CreateTopLevel(*window) != FALSE;
        } catch (const CSSResourceException&) {
            created = false;
            EXPECT_EQ(SelfDeletingWindow::kThrowOnCreate, c.failure);
        }
        EXPECT_FALSE(created);
        EXPECT_EQ(0, SelfDeletingWindow::s_deletions) << "the caller still owns the object";
        EXPECT_EQ(nullptr, window->GetSafeHwnd());
        EXPECT_EQ(nullptr, CreationChainScope::Top());
        // Done inside the loop body so the deletion can be counted, and before the next case
        // builds its object in the same storage.
        window.reset();
        EXPECT_EQ(1, SelfDeletingWindow::s_deletions) << "deleted once, by its owner";
    }
}

TEST_F(WindowFrameworkTest, NineForeignWindowsShareEightTemporaryWrappers) {
    // Windows of a system class that no object is bound to, one more than there are temporaries.
    std::vector<HWND> foreign;
    for (int i = 0; i < 9; ++i) {
        foreign.push_back(
            CreateWindowExA(0, "STATIC", "foreign", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
        ASSERT_NE(nullptr, foreign.back());
    }
    std::vector<CSSWindow*> wrappers;
    for (HWND hwnd : foreign) {
        EXPECT_EQ(nullptr, CSSWindow::FromHandlePermanent(hwnd));
        wrappers.push_back(CSSWindow::FromHandle(hwnd));
        // Checked at once, because a wrapper keeps its handle only until its slot comes round
        // again.
        EXPECT_EQ(hwnd, wrappers.back()->GetSafeHwnd());
    }
    EXPECT_TRUE(GetWindowMap().IsTemporary(wrappers[0]));
    EXPECT_EQ(wrappers[0], wrappers[8]) << "the ninth temporary is the first one again";
    // The pointer handed out for the first window now stands for the ninth, so a temporary wrapper
    // must not be kept for long.
    EXPECT_EQ(foreign[8], wrappers[0]->GetSafeHwnd());
    for (int i = 1; i < 8; ++i) {
        EXPECT_NE(wrappers[0], wrappers[i]);
    }
    for (HWND hwnd : foreign) {
        DestroyWindow(hwnd);
    }
}

//===-- Subclassing and owner-drawn children ---------------------------------===//

class CountingWindow : public CSSWindow {
public:
    int setTexts = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SETTEXT) {
            ++setTexts;
        }
        // Passing the message on is what lets the edit control store its text; counting alone
        // would swallow it.
        return CSSWindow::WindowProc(message, wParam, lParam);
    }
};

TEST_F(WindowFrameworkTest, ASubclassedSystemEditRoutesThroughItsObjectAndKeepsWorking) {
    CSSWindow parent;
    ASSERT_TRUE(CreateTopLevel(parent));
    // For a child window the menu argument carries the control's identifier, here the 7 that
    // SubclassDlgItem looks up.
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 80, 20, parent.GetSafeHwnd(),
                                reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_NE(nullptr, edit);
    CountingWindow control;
    ASSERT_TRUE(control.SubclassDlgItem(7, &parent));
    EXPECT_FALSE(CountingWindow().SubclassWindow(edit)) << "a bound window is not subclassed twice";
    EXPECT_EQ(&control, CSSWindow::FromHandlePermanent(edit));
    SetWindowTextA(edit, "typed");
    // The text was set through the plain Windows call, so a count of 1 shows the message passed
    // through the object first.
    EXPECT_EQ(1, control.setTexts);
    EXPECT_EQ("typed", WindowText(edit));
    parent.DestroyWindow();
    // Destroying the parent destroys the control too, and its object must let go of the handle.
    EXPECT_EQ(nullptr, control.GetSafeHwnd());
}

TEST_F(WindowFrameworkTest, DrawItemGoesToARegisteredOwnerDrawnChild) {
    struct Drawn : CSSButton {
        int draws = 0;
        void DrawItem(DRAWITEMSTRUCT*) override { ++draws; }
    };
    CSSWindow parent;
    ASSERT_TRUE(CreateTopLevel(parent));
    Drawn drawn;
    Drawn unregistered;
    ASSERT_TRUE(drawn.Create("drawn", BS_OWNERDRAW, CSSRect(0, 0, 20, 20), &parent, 11));
    ASSERT_TRUE(unregistered.Create("plain", BS_OWNERDRAW, CSSRect(0, 20, 20, 40), &parent, 12));
    // Overriding DrawItem is not enough: both buttons do so, but only this one has the flags that
    // register it.
    drawn.SetFlags(WindowFlagOwnerDraw | WindowFlagHasDrawItem, 0);
    // Apart from the type the structure stays zero, so the child can be picked only by the
    // identifier in wParam.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    EXPECT_EQ(TRUE, SendMessageA(parent.GetSafeHwnd(), WM_DRAWITEM, 11, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(1, drawn.draws);
    SendMessageA(parent.GetSafeHwnd(), WM_DRAWITEM, 12, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(0, unregistered.draws);
    parent.DestroyWindow();
}

TEST_F(WindowFrameworkTest, WindowChainsStopAtTheFirstDisabledWindow) {
    CSSWindow top;
    CSSWindow owned;
    CSSWindow child;
    ASSERT_TRUE(CreateTopLevel(top));
    // For a popup window the parent argument names its owner, so the chain runs from child to
    // owned to top.
    ASSERT_TRUE(
        owned.CreateEx(0, nullptr, "owned", WS_POPUP, 0, 0, 50, 50, top.GetSafeHwnd(), nullptr, nullptr));
    ASSERT_TRUE(
        child.CreateEx(0, nullptr, "child", WS_CHILD, 0, 0, 10, 10, owned.GetSafeHwnd(), nullptr, nullptr));

    // Null means that no window on the way up was disabled already, and so all three have been
    // disabled.
    EXPECT_EQ(nullptr, DisableWindowChain(child.GetSafeHwnd()));
    EXPECT_FALSE(IsWindowEnabled(child.GetSafeHwnd()));
    EXPECT_FALSE(IsWindowEnabled(owned.GetSafeHwnd()));
    EXPECT_FALSE(IsWindowEnabled(top.GetSafeHwnd()));
    // The second argument is where the walk ends, and that window itself is not enabled.
    EnableWindowChain(child.GetSafeHwnd(), owned.GetSafeHwnd());
    EXPECT_TRUE(IsWindowEnabled(child.GetSafeHwnd()));
    EXPECT_FALSE(IsWindowEnabled(owned.GetSafeHwnd()));

    // Sets up a gap: child and top are enabled while owned, between them, is still disabled.
    EnableWindow(top.GetSafeHwnd(), TRUE);
    // The answer is the window where the walk stopped. Given to EnableWindowChain later, it keeps
    // a window that was disabled beforehand from being enabled.
    EXPECT_EQ(owned.GetSafeHwnd(), DisableWindowChain(child.GetSafeHwnd()));
    EXPECT_TRUE(IsWindowEnabled(top.GetSafeHwnd())) << "the walk stops at the disabled owner";
    // Without an end window the walk goes all the way up and enables owned as well.
    EnableWindowChain(child.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owned.GetSafeHwnd()));
    EXPECT_TRUE(IsWindowEnabled(top.GetSafeHwnd()));
    child.DestroyWindow();
    owned.DestroyWindow();
    top.DestroyWindow();
}

//===-- Superclassed controls --------------------------------------------------===//

TEST_F(WindowFrameworkTest, SuperclassedControlsKeepTheirSystemBehaviour) {
    CSSWindow parent;
    ASSERT_TRUE(CreateTopLevel(parent));
    char className[32] = {};

    CSSEditCtl edit;
    ASSERT_TRUE(edit.Create(ES_AUTOHSCROLL, CSSRect(0, 0, 100, 20), &parent, 21));
    GetClassNameA(edit.GetSafeHwnd(), className, sizeof className);
    // The control has the superclass's own name, not "EDIT", while the checks below show it still
    // behaves as an edit control.
    EXPECT_STREQ("CSSEDITCTL", className);
    EXPECT_EQ(&edit, CSSWindow::FromHandlePermanent(edit.GetSafeHwnd()));
    SetWindowTextA(edit.GetSafeHwnd(), "spreadsheet");
    EXPECT_EQ("spreadsheet", WindowText(edit.GetSafeHwnd()));
    // The low word is the start and the high word the end of the selection, so this selects
    // characters 2 up to 6.
    edit.SetSel(MAKELONG(2, 6));
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(edit.GetSafeHwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(2u, start);
    EXPECT_EQ(6u, end);
    // 0xFFFF in the high word is -1 as a 16-bit number. The end read back is 11, the length of
    // "spreadsheet".
    edit.SetSel(MAKELONG(0, 0xFFFF), TRUE);
    SendMessageA(edit.GetSafeHwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(11u, end) << "an end of -1 selects to the end";

    CSSButton check;
    ASSERT_TRUE(check.Create("check", BS_AUTO3STATE, CSSRect(0, 20, 100, 40), &parent, 22));
    HWND checkWindow = check.GetSafeHwnd();
    SendMessageA(checkWindow, BM_SETCHECK, BST_INDETERMINATE, 0);
    // The box is showing its third state at this point, so the style must not change under it.
    check.DropThirdState();
    // The mask keeps only the button type, so the other style bits do not affect the comparison.
    EXPECT_EQ(BS_AUTO3STATE, GetWindowLongPtrA(checkWindow, GWL_STYLE) & BS_TYPEMASK)
        << "indeterminate stays";
    SendMessageA(checkWindow, BM_SETCHECK, BST_CHECKED, 0);
    // Now that the box is checked, the third state can go and the type becomes a plain automatic
    // check box.
    check.DropThirdState();
    EXPECT_EQ(BS_AUTOCHECKBOX, GetWindowLongPtrA(checkWindow, GWL_STYLE) & BS_TYPEMASK);
    // The click tells the two types apart: from checked, a three-state box would go to
    // indeterminate, a two-state box goes to unchecked.
    SendMessageA(checkWindow, BM_CLICK, 0, 0);
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(checkWindow, BM_GETCHECK, 0, 0));
    SendMessageA(checkWindow, BM_CLICK, 0, 0);
    EXPECT_EQ(BST_CHECKED, SendMessageA(checkWindow, BM_GETCHECK, 0, 0)) << "no third state any more";

    CSSComboBox combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST, CSSRect(0, 40, 100, 140), &parent, 23));
    SendMessageA(combo.GetSafeHwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b"));
    SendMessageA(combo.GetSafeHwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
    EXPECT_EQ(2, SendMessageA(combo.GetSafeHwnd(), CB_GETCOUNT, 0, 0));
    // Index 1 is the second of the two entries just added.
    SendMessageA(combo.GetSafeHwnd(), CB_SETCURSEL, 1, 0);
    EXPECT_EQ(1, SendMessageA(combo.GetSafeHwnd(), CB_GETCURSEL, 0, 0));

    CSSScrollBar scroll;
    ASSERT_TRUE(scroll.Create(SBS_HORZ, CSSRect(0, 140, 100, 160), &parent, 24));
    // The range comes first because a position is kept within it; 30 lies between 0 and 50 and
    // comes back unchanged.
    SetScrollRange(scroll.GetSafeHwnd(), SB_CTL, 0, 50, FALSE);
    SetScrollPos(scroll.GetSafeHwnd(), SB_CTL, 30, FALSE);
    EXPECT_EQ(30, GetScrollPos(scroll.GetSafeHwnd(), SB_CTL));

    // A control of a superclass that has no object is still a working edit control.
    HWND bare = CreateWindowExA(0, kEditClassName, "", WS_CHILD, 0, 160, 100, 20, parent.GetSafeHwnd(),
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(nullptr, CSSWindow::FromHandlePermanent(bare));
    SetWindowTextA(bare, "bare");
    // Uses the message directly, since this control has no object whose SetSel could be called.
    SendMessageA(bare, EM_SETSEL, 1, 3);
    SendMessageA(bare, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ("bare", WindowText(bare));
    EXPECT_EQ(3u, end);

    // Takes all the child controls with it, so their objects must have given up their handles
    // before they go out of scope.
    parent.DestroyWindow();
    EXPECT_EQ(nullptr, edit.GetSafeHwnd());
    EXPECT_EQ(nullptr, scroll.GetSafeHwnd());
}

} // namespace
