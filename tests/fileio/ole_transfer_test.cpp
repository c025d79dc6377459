// The OLE data-transfer base driven directly, without OLE's drag loop: a data object's
// queries, rendering and enumeration, the drop source's wait for a drag with chosen
// buttons and its answers during one, and the drop target's steps, effects and
// automatic scrolling on a drop window.
#include "fileio/data_object.h"
#include "fileio/drag_drop.h"

#include "ctlframe/server_counts.h"
#include "foundation/drop_window.h"

#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

/// A data object of three formats, each rendered as its name.
class ThreeFormats final : public CSSDataObject {
public:
    // The function-local static registers the name once, on first use. Registered formats get
    // numbers from 0xC000 to 0xFFFF, so narrowing the UINT to a CLIPFORMAT loses nothing.
    static UINT Registered() {
        static const UINT format = RegisterClipboardFormatA("Zentab Test Format");
        return format;
    }
    // The order matters: the enumerator test expects these formats at positions 0, 1 and 2. The
    // list is public so that a test can empty it and have the object offer nothing.
    std::vector<CLIPFORMAT> formats{CF_TEXT, CF_METAFILEPICT, static_cast<CLIPFORMAT>(Registered())};

    int FormatCount() override { return static_cast<int>(formats.size()); }
    CLIPFORMAT FormatAt(int index) override { return formats[static_cast<size_t>(index)]; }
    // The new block passes to the caller, which has to free it. On failure *block is left null and
    // E_OUTOFMEMORY is returned.
    HRESULT RenderFormat(CLIPFORMAT format, HGLOBAL* block) override {
        // CF_TEXT is 1, so its text is "format 1". The size of 8 + 1 bytes includes the
        // terminating zero that BlockText relies on.
        const std::string text = "format " + std::to_string(format);
        *block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        if (*block == nullptr)
            return E_OUTOFMEMORY;
        memcpy(GlobalLock(*block), text.c_str(), text.size() + 1);
        GlobalUnlock(*block);
        return S_OK;
    }
};

// Copies the text out before unlocking, because the pointer is valid only while the block is
// locked. A block that cannot be locked gives an empty string, and the block stays the caller's to
// free.
std::string BlockText(HGLOBAL block) {
    const char* text = static_cast<const char*>(GlobalLock(block));
    std::string copy = text != nullptr ? text : "";
    GlobalUnlock(block);
    return copy;
}

TEST(DataObjectTest, GetDataRendersAnOfferedFormatIntoGlobalMemoryOnly) {
    auto* data = new ThreeFormats;
    // Everything but the format differs from what the object enumerates: another aspect, index 3
    // instead of -1, and a stream instead of global memory.
    FORMATETC request{CF_TEXT, nullptr, DVASPECT_THUMBNAIL, 3, TYMED_ISTREAM};
    EXPECT_EQ(data->QueryGetData(&request), S_OK) << "aspect, medium and index are not compared";
    STGMEDIUM medium{};
    // A non-null marker, so that the null found after the failed call proves GetData cleared the
    // medium itself.
    medium.hGlobal = reinterpret_cast<HGLOBAL>(1);
    EXPECT_EQ(data->GetData(&request, &medium), DV_E_FORMATETC) << "only global memory is rendered";
    EXPECT_EQ(medium.hGlobal, nullptr);

    // tymed is a set of bits, so a caller may accept several media. One matching bit is enough,
    // and the answer names the single medium really used.
    request.tymed = TYMED_ISTREAM | TYMED_HGLOBAL;
    ASSERT_EQ(data->GetData(&request, &medium), S_OK);
    EXPECT_EQ(medium.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
    // With no release object set, ReleaseStgMedium frees the global block itself, so the medium
    // owns it.
    EXPECT_EQ(medium.pUnkForRelease, nullptr);
    EXPECT_EQ(BlockText(medium.hGlobal), "format 1");
    ReleaseStgMedium(&medium);

    request.cfFormat = CF_DIB;
    EXPECT_EQ(data->QueryGetData(&request), DV_E_FORMATETC);
    EXPECT_EQ(data->GetData(&request, &medium), DV_E_FORMATETC);
    // The same object now has a FormatCount of 0, and CF_TEXT, rendered a moment ago, is refused.
    data->formats.clear();
    request.cfFormat = CF_TEXT;
    EXPECT_EQ(data->QueryGetData(&request), DV_E_FORMATETC) << "no format offered";

    FORMATETC canonical{};
    EXPECT_EQ(data->GetCanonicalFormatEtc(&request, &canonical), DATA_S_SAMEFORMATETC);
    EXPECT_EQ(data->GetDataHere(&request, &medium), E_NOTIMPL);
    EXPECT_EQ(data->SetData(&request, &medium, FALSE), E_NOTIMPL);
    EXPECT_EQ(data->GetData(nullptr, &medium), E_INVALIDARG);
    EXPECT_EQ(data->QueryGetData(nullptr), E_INVALIDARG);
    data->Release();
}

TEST(DataObjectTest, AdviseCallsBeforeAnySinkFindNoConnection) {
    auto* data = new ThreeFormats;
    EXPECT_EQ(data->DUnadvise(1), OLE_E_NOCONNECTION);
    // Another non-null marker: EnumDAdvise succeeds yet hands back null when there are no sinks,
    // so a caller has to test the pointer and not just the result.
    IEnumSTATDATA* sinks = reinterpret_cast<IEnumSTATDATA*>(1);
    EXPECT_EQ(data->EnumDAdvise(&sinks), S_OK);
    EXPECT_EQ(sinks, nullptr);
    data->Release();
}

TEST(DataObjectTest, TheEnumeratorWalksTheFormatsWithTheirMedia) {
    // The lock count is shared by the whole module, so the test compares against its value at the
    // start rather than against zero.
    const long locks = ModuleLockCount();
    auto* data = new ThreeFormats;
    IEnumFORMATETC* formats = nullptr;
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    // Gives up the test's own reference. From here the enumerator alone keeps the object alive,
    // and data must not be used again.
    data->Release();
    EXPECT_EQ(ModuleLockCount(), locks + 2) << "the enumerator keeps its data object";

    FORMATETC got[3] = {};
    // Starts at a value no call here could return, to show that Next writes the count.
    ULONG fetched = 99;
    ASSERT_EQ(formats->Next(2, got, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(got[0].cfFormat, CF_TEXT);
    EXPECT_EQ(got[0].tymed, static_cast<DWORD>(TYMED_HGLOBAL));
    EXPECT_EQ(got[0].lindex, -1);
    EXPECT_EQ(got[0].dwAspect, static_cast<DWORD>(DVASPECT_CONTENT));
    EXPECT_EQ(got[0].ptd, nullptr);
    EXPECT_EQ(got[1].cfFormat, CF_METAFILEPICT);
    EXPECT_EQ(got[1].tymed, static_cast<DWORD>(TYMED_MFPICT));

    // Cloned after two formats were read, so the copy starts at position 2. The two then move
    // independently: the original runs to the end below while the clone still has its last format
    // to give.
    IEnumFORMATETC* clone = nullptr;
    ASSERT_EQ(formats->Clone(&clone), S_OK);
    // Asking for two with one left fills one entry, reports 1 and returns S_FALSE. A caller
    // therefore has to look at the count even when the result is not S_OK.
    EXPECT_EQ(formats->Next(2, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(got[0].cfFormat, ThreeFormats::Registered());
    EXPECT_EQ(formats->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // A request for nothing is fully met even at the end, hence S_OK. The count pointer may be
    // null here and in the single-item calls below.
    EXPECT_EQ(formats->Next(0, got, nullptr), S_OK);

    ASSERT_EQ(clone->Next(1, got, nullptr), S_OK) << "the clone stayed at the third format";
    EXPECT_EQ(got[0].cfFormat, ThreeFormats::Registered());
    clone->Release();

    EXPECT_EQ(formats->Reset(), S_OK);
    // Three formats cannot be skipped five times, so the position stops at the end instead of
    // staying at the start.
    EXPECT_EQ(formats->Skip(5), S_FALSE);
    EXPECT_EQ(formats->Next(1, got, nullptr), S_FALSE) << "Skip went to the end";
    formats->Reset();
    EXPECT_EQ(formats->Skip(2), S_OK);
    ASSERT_EQ(formats->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0].cfFormat, ThreeFormats::Registered());
    formats->Release();
    // Releasing the last enumerator also let go of the data object, so both locks are gone.
    EXPECT_EQ(ModuleLockCount(), locks);
}

TEST(DataObjectTest, AReferenceAsksTheObjectForAFormatAndReleasesWhenToldTo) {
    // The counts below can be followed by hand: new gives 1, and held takes over that reference
    // without adding one.
    auto* data = new ThreeFormats;
    {
        DataObjectRef held(data, true);
        // The count is now 2, one for held and one for the test, so the object outlives the Attach
        // further down.
        data->AddRef();
        EXPECT_TRUE(held.IsFormatAvailable(CF_TEXT));
        EXPECT_FALSE(held.IsFormatAvailable(CF_DIB));
        // Aspect and medium again differ from what is offered, since neither is compared. When a
        // request is passed, the format argument of 0 plays no part.
        FORMATETC request{static_cast<CLIPFORMAT>(ThreeFormats::Registered()), nullptr, DVASPECT_ICON, 0,
                          TYMED_GDI};
        EXPECT_TRUE(held.IsFormatAvailable(0, &request)) << "the given request is asked";
        // Passing true adds a reference for the caller, making 3, and the Release below brings it
        // back to 2.
        IDataObject* again = held.GetInterface(true);
        EXPECT_EQ(again, data);
        EXPECT_EQ(again->Release(), 2u);
        // Drops the owned reference, leaving 1, and then holds the same object without owning it.
        // The AddRef and Release after it show 2 and return to 1. Without the extra reference
        // taken earlier, the object would already be gone.
        held.Attach(data, false);
        EXPECT_EQ(data->AddRef(), 2u) << "Attach released the reference held before";
        data->Release();
    }
    EXPECT_EQ(data->Release(), 0u) << "a reference not to release was left alone";
    DataObjectRef empty;
    EXPECT_FALSE(empty.IsFormatAvailable(CF_TEXT));
}

/// A plain window at the screen's origin, so client and screen points agree.
class PlainWindow {
public:
    // STATIC is a system class, so nothing has to be registered. A borderless popup has a client
    // area equal to its full 200 by 100 pixels, which the scrolling test counts on for its edges.
    PlainWindow() {
        m_hwnd =
            CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    }
    // Copying is barred because two owners would destroy the same window handle twice.
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;
    ~PlainWindow() { DestroyWindow(m_hwnd); }
    HWND hwnd() const { return m_hwnd; }

private:
    HWND m_hwnd = nullptr;
};

/// A drop source with chosen buttons and clock.
class ChosenSource final : public CSSDropSource {
public:
    DWORD buttons = 0;
    DWORD now = 1000;
    // Added to the clock at every reading, so a wait can run past its delay without real time
    // passing. At 0 the clock stands still and the delay cannot decide the outcome.
    DWORD advancePerCall = 0;
    int continueCalls = 0;

    // Counts the call and then leaves the answer to the base class. The count tells a test whether
    // OLE's drag loop ran, because OLE calls this method from that loop.
    STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keyState) override {
        ++continueCalls;
        return CSSDropSource::QueryContinueDrag(escape, keyState);
    }

protected:
    DWORD ButtonsDown() override { return buttons; }
    DWORD TickCount() override {
        now += advancePerCall;
        return now;
    }
};

// Posts rather than sends, so the message waits in the queue until a message loop on this thread
// takes it out.
void PostTo(HWND window, UINT message, WPARAM wParam, int x, int y) {
    PostMessageA(window, message, wParam, MAKELPARAM(x, y));
}

// Empties mouse and key messages for every window of the thread. A message left over from one case
// would otherwise be the first one the next case reads.
void DrainInput() {
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MBUTTONDBLCLK, PM_REMOVE) ||
           PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
}

TEST(DropSourceTest, TheWaitEndsWithADragOnlyOnceThePointerLeavesOrTheButtonIsHeldLongEnough) {
    PlainWindow window;
    const RECT start{40, 40, 60, 60};
    // The start rectangle spans 40 to 60 both ways. x = 70 lies right of it and y = 61 just below
    // it, while (45, 45) is inside, so that case can start only through the clock, which gains 201
    // at each reading. The last row leaves the rectangle and lets time pass as well, yet with no
    // button down there is no drag and the drop mask stays 0.
    const struct {
        const char* name;
        DWORD buttons;
        UINT message;
        WPARAM wParam;
        int x, y;
        DWORD advance;
        BOOL started;
        DWORD dropMask;
    } cases[] = {
        {"moved out", MK_LBUTTON, WM_MOUSEMOVE, MK_LBUTTON, 70, 50, 0, TRUE, MK_LBUTTON},
        {"released inside", MK_LBUTTON, WM_LBUTTONUP, 0, 50, 50, 0, FALSE, MK_LBUTTON},
        {"other button", MK_LBUTTON, WM_RBUTTONDOWN, MK_LBUTTON, 50, 50, 0, FALSE, MK_LBUTTON},
        {"escape", MK_LBUTTON, WM_KEYDOWN, VK_ESCAPE, 0, 0, 0, FALSE, MK_LBUTTON},
        {"right button moved out", MK_RBUTTON, WM_MOUSEMOVE, MK_RBUTTON, 50, 61, 0, TRUE, MK_RBUTTON},
        {"held past the delay", MK_LBUTTON, WM_MOUSEMOVE, MK_LBUTTON, 45, 45, 201, TRUE, MK_LBUTTON},
        {"no button down", 0, WM_MOUSEMOVE, 0, 70, 50, 201, FALSE, 0},
    };
    for (const auto& c : cases) {
        DrainInput();
        auto* source = new ChosenSource;
        source->buttons = c.buttons;
        source->advancePerCall = c.advance;
        source->SetStartRect(start);
        // Has to be queued before the wait begins, since the wait runs on this same thread and
        // nothing else would supply the message.
        PostTo(window.hwnd(), c.message, c.wParam, c.x, c.y);
        EXPECT_EQ(source->WaitForDragStart(window.hwnd()), c.started) << c.name;
        EXPECT_EQ(source->IsStarted(), c.started != FALSE) << c.name;
        EXPECT_EQ(source->GetDropMask(), c.dropMask) << c.name;
        EXPECT_EQ(GetCapture(), nullptr) << c.name << ": the capture is released";
        // The default drag cursors are asked for only once a drag has started.
        EXPECT_EQ(source->GiveFeedback(DROPEFFECT_MOVE), c.started ? DRAGDROP_S_USEDEFAULTCURSORS : S_OK);
        source->Release();
    }
    DrainInput();
}

TEST(DropSourceTest, DuringADragTheDropButtonDropsOnReleaseAndTheOtherCancels) {
    PlainWindow window;
    auto* source = new ChosenSource;
    // The button that is down when the wait begins becomes the drop button, and the other one
    // becomes the cancel button. Using the right button shows that the roles are not fixed.
    source->buttons = MK_RBUTTON;
    source->SetStartRect({40, 40, 60, 60});
    PostTo(window.hwnd(), WM_MOUSEMOVE, MK_RBUTTON, 0, 0);
    ASSERT_TRUE(source->WaitForDragStart(window.hwnd()));
    EXPECT_EQ(source->GetCancelMask(), static_cast<DWORD>(MK_LBUTTON));
    // Keyboard modifiers such as Shift do not count as buttons: the drag goes on while the right
    // button is down, and drops once that bit is missing.
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_RBUTTON | MK_SHIFT), S_OK);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_CONTROL), DRAGDROP_S_DROP);
    // Escape wins although the drop button is still held, and it also clears the started state.
    // That is why the next call cancels even though its released button would otherwise mean a
    // drop.
    EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_RBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_FALSE(source->IsStarted());
    EXPECT_EQ(source->QueryContinueDrag(FALSE, 0), DRAGDROP_S_CANCEL) << "a cancelled drag never drops";
    // Puts the drag back into its started state, so that the cancel below comes from the left
    // button and not from the earlier Escape.
    source->SetStarted(true);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_RBUTTON | MK_LBUTTON), DRAGDROP_S_CANCEL);
    source->Release();
}

TEST(DropSourceTest, AClickInsideTheStartRectangleNeverStartsOleDragAndDrop) {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    {
        PlainWindow window;
        auto* data = new ThreeFormats;
        data->SetOwnerWindow(window.hwnd());
        auto* source = new ChosenSource;
        source->buttons = MK_LBUTTON;
        POINT cursor{};
        GetCursorPos(&cursor);
        // The button comes up exactly where the cursor is, hence inside the start rectangle, and
        // the wait ends without a drag. Client and screen points agree for this window, so the
        // cursor position needs no conversion.
        PostTo(window.hwnd(), WM_LBUTTONUP, 0, cursor.x, cursor.y);
        EXPECT_EQ(data->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr, *source), 0u);
        EXPECT_EQ(source->continueCalls, 0) << "OLE's drag loop never ran";
        // With the cursor at (300, 200) and a distance of 2, for example, left would be 298 and
        // bottom 202.
        const RECT& start = source->GetStartRect();
        const int distance = DragSourceSettings().minDistance;
        EXPECT_EQ(start.left, cursor.x - distance) << "an empty rectangle at the cursor, widened";
        EXPECT_EQ(start.bottom, cursor.y + distance);
        source->Release();
        data->Release();
        DrainInput();
    }
    OleUninitialize();
}

/// A drop window that records the steps it is handed and answers as told.
class RecordingDropWindow final : public CSSDropWindow {
public:
    // Holds enter, over, leave and drop in the order they arrive. DropWithEffects adds no entry,
    // and scrolling is kept apart in scrolled.
    std::vector<std::string> steps;
    DWORD overAnswer = DROPEFFECT_MOVE;
    BOOL dropAnswer = TRUE;
    // The default answer makes the target go on to the plain Drop. Any other value is taken as the
    // result of the drop.
    DWORD dropWithEffectsAnswer = kDropNotHandled;
    bool canScroll = true;
    std::vector<UINT> scrolled;

    DWORD DragEnter(IDataObject*, DWORD keyState, int32_t, int32_t) override {
        steps.push_back("enter");
        return AnswerFor(keyState);
    }
    void DragLeave() override { steps.push_back("leave"); }
    DWORD DragOver(IDataObject*, DWORD keyState, int32_t x, int32_t y) override {
        steps.push_back("over " + std::to_string(x) + "," + std::to_string(y));
        return AnswerFor(keyState);
    }
    BOOL Drop(IDataObject*, DWORD effect, int32_t, int32_t) override {
        steps.push_back("drop " + std::to_string(effect));
        return dropAnswer;
    }
    DWORD DropWithEffects(IDataObject*, DWORD, DWORD, int32_t, int32_t) override {
        return dropWithEffectsAnswer;
    }
    // The target also calls this with scroll FALSE, merely to ask whether scrolling is possible.
    // Only real scrolls are recorded, while canScroll answers both kinds of call.
    BOOL ScrollBy(UINT code, UINT, BOOL scroll) override {
        if (scroll)
            scrolled.push_back(code);
        return canScroll;
    }

private:
    // Control turns the answer into a copy, which lets a test see that the key state really
    // reached the window.
    DWORD AnswerFor(DWORD keyState) const {
        return (keyState & MK_CONTROL) != 0 ? DROPEFFECT_COPY : overAnswer;
    }
};

// Replaces the tick count with a value the test moves by hand, so the scroll delay and interval
// can be checked to the millisecond without sleeping.
class ClockedTarget final : public CSSDropTarget {
public:
    DWORD now = 5000;

protected:
    DWORD TickCount() override { return now; }
};

class DropTargetTest : public ::testing::Test {
protected:
    // The order is needed: OLE must be running on the thread, and the window attached to a real
    // handle, before a drop target can be registered for it.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        ASSERT_TRUE(m_window.Attach(m_plain.hwnd()));
        m_target = new ClockedTarget;
        ASSERT_TRUE(m_target->RegisterDropTarget(m_window));
        m_data = new ThreeFormats;
    }
    // Undoes SetUp with the registration going first, while the window and OLE still exist. Detach
    // leaves the handle to m_plain, which destroys it afterwards.
    void TearDown() override {
        m_target->Revoke();
        m_target->Release();
        m_data->Release();
        m_window.Detach();
        OleUninitialize();
    }

    // The effect goes both ways: it carries in what the source allows and comes back as the one
    // chosen. Over and DropAt work the same way.
    DWORD Enter(DWORD keyState, LONG x, LONG y, DWORD allowed) {
        DWORD effect = allowed;
        EXPECT_EQ(m_target->DragEnter(m_data, keyState, {x, y}, &effect), S_OK);
        return effect;
    }
    // IDropTarget::DragOver receives no data object, so the window is given the one from the
    // preceding Enter.
    DWORD Over(DWORD keyState, LONG x, LONG y, DWORD allowed) {
        DWORD effect = allowed;
        EXPECT_EQ(m_target->DragOver(keyState, {x, y}, &effect), S_OK);
        return effect;
    }
    DWORD DropAt(DWORD keyState, LONG x, LONG y, DWORD allowed) {
        DWORD effect = allowed;
        EXPECT_EQ(m_target->Drop(m_data, keyState, {x, y}, &effect), S_OK);
        return effect;
    }

    PlainWindow m_plain;
    RecordingDropWindow m_window;
    ClockedTarget* m_target = nullptr;
    ThreeFormats* m_data = nullptr;
};

TEST(DropEffectTest, AProposedEffectIsKeptSwappedOrLinkedAsTheSourceAllows) {
    constexpr DWORD copy = DROPEFFECT_COPY, move = DROPEFFECT_MOVE, link = DROPEFFECT_LINK;
    // A proposed effect the source allows is kept. Copy and move otherwise stand in for each
    // other, or become a link where link is all that is allowed. A link has no substitute, so it
    // turns into none. The scroll bit passes through although the source never lists it.
    const struct {
        DWORD proposed, allowed, expected;
    } cases[] = {
        {copy, copy | move | link, copy},
        {move, copy | move, move},
        {DROPEFFECT_SCROLL | move, move, DROPEFFECT_SCROLL | move},
        {copy, move, move},
        {move, copy, copy},
        {copy, link, link},
        {move, link, link},
        {link, copy | move, DROPEFFECT_NONE},
        {copy, DROPEFFECT_NONE, DROPEFFECT_NONE},
        {DROPEFFECT_NONE, copy | move, DROPEFFECT_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSSDropTarget::FilterDropEffect(c.proposed, c.allowed), c.expected)
            << c.proposed << " offered to " << c.allowed;
}

TEST_F(DropTargetTest, EachStepReachesTheWindowWithItsKeysAndTheEffectTheSourceAllows) {
    EXPECT_EQ(Enter(0, 100, 50, DROPEFFECT_COPY | DROPEFFECT_MOVE), static_cast<DWORD>(DROPEFFECT_MOVE));
    EXPECT_EQ(Over(MK_CONTROL, 101, 50, DROPEFFECT_COPY | DROPEFFECT_MOVE),
              static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(Over(MK_CONTROL, 102, 50, DROPEFFECT_MOVE), static_cast<DWORD>(DROPEFFECT_MOVE))
        << "a copy where only move is allowed moves";
    // A drop first runs one more DragOver at the drop point, which is why "over 103,50" comes
    // before the drop. The 1 in "drop 1" is DROPEFFECT_COPY.
    EXPECT_EQ(DropAt(MK_CONTROL, 103, 50, DROPEFFECT_COPY), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(m_window.steps,
              (std::vector<std::string>{"enter", "over 101,50", "over 102,50", "over 103,50", "drop 1"}));

    m_window.steps.clear();
    m_window.dropAnswer = FALSE;
    Enter(0, 100, 50, DROPEFFECT_MOVE);
    EXPECT_EQ(DropAt(0, 100, 50, DROPEFFECT_MOVE), static_cast<DWORD>(DROPEFFECT_NONE))
        << "the window refused";
    m_window.steps.clear();
    // The last DragOver inside the drop now yields no effect, so the window gets a leave in place
    // of a drop.
    m_window.overAnswer = DROPEFFECT_NONE;
    Enter(0, 100, 50, DROPEFFECT_MOVE);
    EXPECT_EQ(DropAt(0, 100, 50, DROPEFFECT_MOVE), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(m_window.steps, (std::vector<std::string>{"enter", "over 100,50", "leave"}))
        << "nothing to drop ends the drag's feedback";
    m_window.steps.clear();
    // This answer is returned as it stands: the source allows just a move, yet link comes back.
    // The overAnswer of none, still set from above, does not prevent it either.
    m_window.dropWithEffectsAnswer = DROPEFFECT_LINK;
    EXPECT_EQ(DropAt(0, 100, 50, DROPEFFECT_MOVE), static_cast<DWORD>(DROPEFFECT_LINK))
        << "the window's own drop decides";
    Enter(0, 100, 50, DROPEFFECT_MOVE);
    EXPECT_EQ(m_target->DragLeave(), S_OK);
    EXPECT_EQ(m_window.steps.back(), "leave");
}

TEST_F(DropTargetTest, RestingInTheEdgeBandScrollsAfterTheDelayThenAtEachInterval) {
    const DragSettings& settings = DragTargetSettings();
    // Half the inset lies well inside the band along the left edge, whatever width the settings
    // give.
    const LONG inBand = settings.scrollInset / 2;
    Enter(0, 100, 50, DROPEFFECT_MOVE | DROPEFFECT_COPY);
    m_window.steps.clear();
    // While in the band, the target takes the effect from the keys instead of asking the window:
    // none gives a move, Control a copy, Control with Shift a link. The result is limited to what
    // the source allows and has the scroll bit added.
    EXPECT_EQ(Over(0, inBand, 50, DROPEFFECT_MOVE | DROPEFFECT_COPY),
              static_cast<DWORD>(DROPEFFECT_SCROLL | DROPEFFECT_MOVE));
    // The low byte holds the horizontal code and the high byte the vertical one, with 0xFF for no
    // scrolling in that direction. SB_LINEUP is 0, the same value as line left, so the code is
    // 0xFF00.
    EXPECT_EQ(m_target->GetScrollCode(), 0xFF00 | SB_LINEUP) << "left, no vertical scroll";
    EXPECT_EQ(m_window.steps, std::vector<std::string>{"leave"}) << "the feedback ends while scrolling";
    EXPECT_TRUE(m_window.scrolled.empty()) << "not before the delay";

    // One millisecond more than the delay, because the time passed has to exceed it. The interval
    // is treated likewise: exactly one interval later nothing scrolls.
    m_target->now += static_cast<DWORD>(settings.scrollDelay) + 1;
    EXPECT_EQ(Over(MK_CONTROL, inBand, 50, DROPEFFECT_MOVE | DROPEFFECT_COPY),
              static_cast<DWORD>(DROPEFFECT_SCROLL | DROPEFFECT_COPY));
    EXPECT_EQ(m_window.scrolled, std::vector<UINT>{0xFF00});
    m_target->now += static_cast<DWORD>(settings.scrollInterval);
    Over(0, inBand, 50, DROPEFFECT_MOVE);
    EXPECT_EQ(m_window.scrolled.size(), 1u) << "not before the interval has passed";
    // This would complete the interval for the old direction, but the pointer has moved to the
    // opposite corner. For a 200 by 100 window the last pixel is (199, 99), so both coordinates
    // lie in the band and the code becomes 0x0101.
    m_target->now += 1;
    EXPECT_EQ(Over(MK_CONTROL | MK_SHIFT, 199 - inBand, 99 - inBand, DROPEFFECT_LINK),
              static_cast<DWORD>(DROPEFFECT_SCROLL | DROPEFFECT_LINK));
    EXPECT_EQ(m_target->GetScrollCode(), (SB_LINEDOWN << 8) | SB_LINEDOWN);
    EXPECT_EQ(m_window.scrolled.size(), 1u) << "a new direction waits for the delay again";

    m_window.steps.clear();
    // The window was told of a leave when scrolling began, so it gets a fresh enter before the
    // next over and can show its feedback again.
    EXPECT_EQ(Over(0, 100, 50, DROPEFFECT_MOVE), static_cast<DWORD>(DROPEFFECT_MOVE));
    EXPECT_EQ(m_target->GetScrollCode(), CSSDropTarget::kNoScroll);
    EXPECT_EQ(m_window.steps, (std::vector<std::string>{"enter", "over 100,50"})) << "back from the band";

    m_window.canScroll = false;
    m_window.steps.clear();
    // The same point in the band no longer counts as scrolling: there is no leave, no scroll bit,
    // and the window's own answer decides.
    EXPECT_EQ(Over(0, inBand, 50, DROPEFFECT_MOVE), static_cast<DWORD>(DROPEFFECT_MOVE));
    EXPECT_EQ(m_window.steps, (std::vector<std::string>{"over " + std::to_string(inBand) + ",50"}))
        << "a window that cannot scroll keeps the ordinary feedback";
    m_target->DragLeave();
}

TEST_F(DropTargetTest, AWindowThatTakesNoDropsGetsNone) {
    // A second window is needed because the fixture's window already has a drop target, and OLE
    // accepts one per window.
    PlainWindow other;
    auto* target = new CSSDropTarget;
    // A plain CSSWindow is not a CSSDropWindow, so registration succeeds but there is no one to
    // hand the steps to. The calls still return S_OK, and the refusal shows only in the effect.
    CSSWindow plain;
    ASSERT_TRUE(plain.Attach(other.hwnd()));
    ASSERT_TRUE(target->RegisterDropTarget(plain));
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragEnter(m_data, 0, {10, 10}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->Drop(m_data, 0, {10, 10}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    // Revoking also makes the target forget its window. It comes before Detach, while the handle
    // is still attached and valid.
    target->Revoke();
    EXPECT_EQ(target->GetWindow(), nullptr);
    target->Release();
    plain.Detach();
}

} // namespace
