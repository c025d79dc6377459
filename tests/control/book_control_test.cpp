// The control ZtBook as containers drive it: Wine's ATL host makes it by its class id
// and activates it in place, where its window hosts the sheet view (keys and clicks
// reach the sheet and raise events at sinks advised through AtlAdvise); a hand-made
// site puts it in design mode and names it; it draws itself into a DIB, and its own
// members (the stock properties, MousePointer and MouseIcon) answer through its
// IDispatch.
#define ZT_TYPELIB_WITHOUT_ENUMS

#include "control/book_control.h"
#include "control/object_table.h"

#include "ctlframe/class_factory.h"
#include "ctlframe/error_report.h"
#include "dialogs/designer_frame.h"
#include "include/zentab.h"
#include "api/api_conventions.h"

#include "support/gdi_test_support.h"
#include "support/ole_host_support.h"

#include "zentab_h.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

/// One event as the sink received it: its DISPID and its numbers (by-reference shorts
/// read through their pointers), in declaration order.
struct BookEventRecord {
    DISPID dispid = 0;
    std::vector<long> numbers;
};

/// A sink of DZtEvents: records each event; for KeyDown it may replace the key code.
class BookEventSink final : public TestEventSink {
public:
    BookEventSink() : TestEventSink(DIID_DZtEvents) {}

    std::vector<BookEventRecord> events;
    SHORT replacementKey = 0; ///< 0: KeyDown leaves the key as it is
    /// Records only the events of the control's window (the stock DISPIDs), not the
    /// sheet's reports that the same input raises.
    bool windowEventsOnly = false;

    STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        if (windowEventsOnly && dispid > 0) {
            return S_OK;
        }
        BookEventRecord record{dispid, {}};
        for (UINT index = parameters->cArgs; index-- > 0;) {
            const VARIANTARG& argument = parameters->rgvarg[index];
            if (argument.vt == VT_I4) {
                record.numbers.push_back(argument.lVal);
            } else if (argument.vt == VT_I2) {
                record.numbers.push_back(argument.iVal);
            } else if (argument.vt == (VT_I2 | VT_BYREF)) {
                record.numbers.push_back(*argument.piVal);
                if (dispid == DISPID_KEYDOWN && replacementKey != 0) {
                    *argument.piVal = replacementKey;
                }
            }
        }
        events.push_back(record);
        return S_OK;
    }
    int Count(DISPID dispid) const {
        int count = 0;
        for (const BookEventRecord& event : events) {
            count += event.dispid == dispid ? 1 : 0;
        }
        return count;
    }
};

/// Calls a member of a dispatch interface by DISPID; the answer's code and value.
struct Call {
    HRESULT result = E_FAIL;
    VARIANT value{};
    EXCEPINFO exception{};
    Call() { VariantInit(&value); }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    ~Call() {
        VariantClear(&value);
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
    }
};

void Get(IDispatch* object, DISPID member, Call& call) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    call.result = object->Invoke(member, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none,
                                 &call.value, &call.exception, nullptr);
}

HRESULT Put(IDispatch* object, DISPID member, VARIANT value, Call* call = nullptr, WORD flags = 0) {
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{&value, &named, 1, 1};
    EXCEPINFO exception{};
    const HRESULT result =
        object->Invoke(member, IID_NULL, 0, flags != 0 ? flags : DISPATCH_PROPERTYPUT, &parameters, nullptr,
                       call != nullptr ? &call->exception : &exception, nullptr);
    if (call == nullptr) {
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
    }
    return result;
}

VARIANT Long(long number) {
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_I4;
    V_I4(&value) = number;
    return value;
}

VARIANT Bool(bool on) {
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_BOOL;
    V_BOOL(&value) = on ? VARIANT_TRUE : VARIANT_FALSE;
    return value;
}

VARIANT Object(IUnknown* object) {
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_UNKNOWN;
    V_UNKNOWN(&value) = object;
    return value;
}

/// An icon picture of a small icon of the test's own making (the picture owns it).
Held<IPicture> NewIconPicture(BYTE shade) {
    BYTE andMask[32 * 4] = {};
    std::vector<BYTE> xorMask(32 * 4, shade);
    HICON icon = CreateIcon(GetModuleHandleW(nullptr), 32, 32, 1, 1, andMask, xorMask.data());
    PICTDESC description{};
    description.cbSizeofstruct = sizeof(description);
    description.picType = PICTYPE_ICON;
    description.icon.hicon = icon;
    Held<IPicture> picture;
    EXPECT_EQ(S_OK, OleCreatePictureIndirect(&description, IID_IPicture, TRUE, picture.outVoid()));
    return picture;
}

std::string TableName(HSS view) {
    char buffer[256] = {};
    EXPECT_EQ(0, SSGetTableName(view, buffer, sizeof(buffer)));
    return buffer;
}

/// Starts OLE and serves the control's class on this thread, so that the host's
/// CoCreateInstance finds it without registry entries.
class BookControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        InstallControlServer();
        Held<IClassFactory> factory;
        ASSERT_EQ(S_OK, GetServerClassObject(CLSID_ZtBook, IID_IClassFactory, factory.outVoid()));
        ASSERT_EQ(S_OK, CoRegisterClassObject(CLSID_ZtBook, factory.get(), CLSCTX_INPROC_SERVER,
                                              REGCLS_MULTIPLEUSE, &m_registration));
    }
    void TearDown() override {
        m_hosted.Reset();
        m_controls.clear();
        CoRevokeClassObject(m_registration);
        OleUninitialize();
    }

    /// A control not placed in any container, released at the end of the test.
    ZtBook* NewControl() {
        Held<IUnknown> unknown;
        EXPECT_EQ(S_OK, CreateBookControl(nullptr, unknown.out()));
        Held<IOleObject> object;
        EXPECT_EQ(S_OK, unknown->QueryInterface(IID_IOleObject, object.outVoid()));
        m_controls.push_back(std::move(unknown));
        return static_cast<ZtBook*>(static_cast<ControlBase*>(object.get()));
    }

    /// The control made by the ATL host in the container window, activated in place.
    ZtBook* Host(ContainerWindow& container) {
        const AtlHost& host = AtlHost::Get();
        EXPECT_NE(nullptr, host.AtlAxCreateControl) << "Wine's atl.dll is missing";
        wchar_t classId[64];
        StringFromGUID2(CLSID_ZtBook, classId, 64);
        Held<IUnknown> site;
        EXPECT_EQ(S_OK, host.AtlAxCreateControl(classId, container.get(), nullptr, site.out()));
        EXPECT_EQ(S_OK, host.AtlAxGetControl(container.get(), m_hosted.out()));
        Held<IOleObject> object;
        EXPECT_EQ(S_OK, m_hosted->QueryInterface(IID_IOleObject, object.outVoid()));
        return static_cast<ZtBook*>(static_cast<ControlBase*>(object.get()));
    }

    static IDispatch* Dispatch(ZtBook* control) { return &control->Automation(); }

    Held<IUnknown> m_hosted;

private:
    std::vector<Held<IUnknown>> m_controls;
    DWORD m_registration = 0;
};

TEST_F(BookControlTest, AtlHostMakesItWithItsDefaultsAndItsWindowHostsTheSheetView) {
    ContainerWindow container(400, 200);
    ZtBook* control = Host(container);
    ASSERT_NE(nullptr, control);
    HWND window = control->GetControlWindow();
    ASSERT_NE(nullptr, window);
    char className[64] = {};
    GetClassNameA(window, className, sizeof(className));
    EXPECT_STREQ("HBZTWndClass", className);
    EXPECT_EQ(container.get(), GetParent(window));
    EXPECT_NE(0, GetWindowLongPtrW(window, GWL_STYLE) & WS_BORDER);

    struct Default {
        DISPID member;
        VARTYPE type;
        long value;
    };
    const Default defaults[] = {
        {DISPID_ENABLED, VT_BOOL, VARIANT_TRUE},
        {DISPID_BORDERSTYLE, VT_I4, 1},
        {DISPID_MOUSEPOINTER, VT_I4, 0},
        {1, VT_BOOL, VARIANT_TRUE},    // AllowDesigner
        {51, VT_BOOL, VARIANT_TRUE},   // DoCancelEdit, the first event enable
        {103, VT_BOOL, VARIANT_TRUE},  // DoObjLostFocus, the last
        {1430, VT_BOOL, VARIANT_FALSE} // DoSafeEvents
    };
    for (const Default& expected : defaults) {
        Call call;
        Get(Dispatch(control), expected.member, call);
        ASSERT_EQ(S_OK, call.result) << expected.member;
        ASSERT_EQ(expected.type, V_VT(&call.value)) << expected.member;
        EXPECT_EQ(expected.value, expected.type == VT_BOOL ? V_BOOL(&call.value) : V_I4(&call.value))
            << expected.member;
    }
    // hWnd is 32 bits wide; widened with its sign it is the window again.
    Call handle;
    Get(Dispatch(control), DISPID_HWND, handle);
    ASSERT_EQ(VT_I4, V_VT(&handle.value));
    EXPECT_EQ(window, reinterpret_cast<HWND>(static_cast<LONG_PTR>(V_I4(&handle.value))));
    // The sheet's members go through the shared dispatch to the control's own view.
    VARIANT text;
    VariantInit(&text);
    V_VT(&text) = VT_BSTR;
    V_BSTR(&text) = SysAllocString(L"hosted");
    EXPECT_EQ(S_OK, Put(Dispatch(control), 7, text)); // Text
    VariantClear(&text);
    char buffer[64] = {};
    ASSERT_EQ(0, SSGetText(control->GetView(), buffer, sizeof(buffer)));
    EXPECT_STREQ("hosted", buffer);
    Call other;
    Get(Dispatch(control), 5000, other);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, other.result);

    // The sheet paints into the control window: the view's default procedure answers it.
    EXPECT_EQ(1, control->HostType()); // the test program is no known host
}

TEST_F(BookControlTest, KeysAndClicksInItsWindowRaiseEventsAtSinksAdvisedThroughTheHost) {
    ContainerWindow container(400, 200);
    ZtBook* control = Host(container);
    ASSERT_NE(nullptr, control);
    HWND window = control->GetControlWindow();
    auto* sink = new BookEventSink;
    sink->windowEventsOnly = true;
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, AtlHost::Get().AtlAdvise(m_hosted.get(), sink, &DIID_DZtEvents, &cookie));

    SendMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(window, WM_CHAR, 'a', 0);
    SendMessageW(window, WM_KEYUP, VK_DOWN, 0);
    SendMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(300, 150));
    SendMessageW(window, WM_MOUSEMOVE, MK_RBUTTON | MK_LBUTTON, MAKELPARAM(301, 151));
    SendMessageW(window, WM_RBUTTONUP, 0, MAKELPARAM(302, 152));
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    // A point left of and above the window (a captured drag) has signed coordinates.
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(-5, -7));
    const std::vector<BookEventRecord> expected = {
        {DISPID_KEYDOWN, {VK_DOWN, 0}},       {DISPID_KEYPRESS, {'a'}},
        {DISPID_KEYUP, {VK_DOWN, 0}},         {DISPID_MOUSEDOWN, {2, 0, 300, 150}},
        {DISPID_MOUSEMOVE, {3, 0, 301, 151}}, {DISPID_MOUSEUP, {2, 0, 302, 152}},
        {DISPID_MOUSEDOWN, {1, 0, 10, 20}},   {DISPID_MOUSEMOVE, {0, 0, -5, -7}},
    };
    ASSERT_EQ(expected.size(), sink->events.size());
    for (size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(expected[index].dispid, sink->events[index].dispid) << index;
        EXPECT_EQ(expected[index].numbers, sink->events[index].numbers) << index;
    }

    // The keypad's decimal key is the sheet's, whatever the container's accelerators: it
    // types the locale's decimal separator.
    Held<IOleInPlaceActiveObject> active;
    ASSERT_EQ(S_OK, m_hosted->QueryInterface(IID_IOleInPlaceActiveObject, active.outVoid()));
    MSG decimal{window, WM_KEYDOWN, VK_DECIMAL, 0, 0, {}};
    EXPECT_EQ(S_OK, active->TranslateAccelerator(&decimal));
    char separator[8] = {};
    ASSERT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof(separator)), 1);
    ASSERT_EQ(expected.size() + 2, sink->events.size());
    EXPECT_EQ(DISPID_KEYDOWN, sink->events[expected.size()].dispid);
    EXPECT_EQ((std::vector<long>{VK_DECIMAL, 0}), sink->events[expected.size()].numbers);
    EXPECT_EQ(DISPID_KEYPRESS, sink->events.back().dispid);
    EXPECT_EQ((std::vector<long>{static_cast<unsigned char>(separator[0])}), sink->events.back().numbers);
    MSG letter{window, WM_KEYDOWN, 'A', 0, 0, {}};
    EXPECT_EQ(S_FALSE, active->TranslateAccelerator(&letter));
    sink->events.resize(expected.size());

    EXPECT_EQ(S_OK, AtlHost::Get().AtlUnadvise(m_hosted.get(), &DIID_DZtEvents, cookie));
    SendMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(expected.size(), sink->events.size());
    sink->Release();
}

WPARAM g_keyLeftToHost = 0;

LRESULT CALLBACK RecordKeyLeftToHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        g_keyLeftToHost = wParam;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(BookControlTest, AKeyCodeAHostLeavesGoesOnZeroExtended) {
    ContainerWindow container(400, 200);
    ZtBook* control = Host(container);
    ASSERT_NE(nullptr, control);
    auto* sink = new BookEventSink;
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, AtlHost::Get().AtlAdvise(m_hosted.get(), sink, &DIID_DZtEvents, &cookie));
    // Without selections the sheet leaves the key to its host's procedure as it came.
    ASSERT_EQ(0, SSSetAllowSelections(control->GetView(), 0));
    ApiView* view = nullptr;
    ASSERT_EQ(0, SSViewFromHandle(control->GetView(), view));
    view->SetHostCallback(RecordKeyLeftToHost);
    sink->replacementKey = static_cast<SHORT>(0x8041);
    SendMessageW(control->GetControlWindow(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(WPARAM{0x8041}, g_keyLeftToHost);
    view->SetHostCallback(nullptr);
    EXPECT_EQ(S_OK, AtlHost::Get().AtlUnadvise(m_hosted.get(), &DIID_DZtEvents, cookie));
    sink->Release();
}

/// A control in a hand-made site that answers UserMode (design mode when false) and
/// DisplayName, activated in place.
class SitedBookControlTest : public BookControlTest {
protected:
    void Place(bool userMode, const wchar_t* displayName) {
        m_container = std::make_unique<ContainerWindow>(400, 200);
        m_site = new HandMadeSite(m_container->get(), RECT{0, 0, 400, 200});
        m_site->SetAmbientBool(DISPID_AMBIENT_USERMODE, userMode);
        m_site->SetAmbientText(DISPID_AMBIENT_DISPLAYNAME, displayName);
        m_control = NewControl();
        Held<IOleObject> object;
        ASSERT_EQ(S_OK, m_control->Unknown()->QueryInterface(IID_IOleObject, object.outVoid()));
        ASSERT_EQ(S_OK, object->SetClientSite(m_site));
        Held<IPersistStreamInit> persist;
        ASSERT_EQ(S_OK, m_control->Unknown()->QueryInterface(IID_IPersistStreamInit, persist.outVoid()));
        ASSERT_EQ(S_OK, persist->InitNew());
        RECT position{0, 0, 400, 200};
        ASSERT_EQ(S_OK, object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, m_site, 0, m_container->get(),
                                       &position));
    }
    void TearDown() override {
        if (m_control != nullptr) {
            Held<IOleObject> object;
            m_control->Unknown()->QueryInterface(IID_IOleObject, object.outVoid());
            object->Close(OLECLOSE_NOSAVE);
            object->SetClientSite(nullptr);
        }
        if (m_site != nullptr) {
            m_site->Release();
        }
        BookControlTest::TearDown();
    }

    std::unique_ptr<ContainerWindow> m_container;
    HandMadeSite* m_site = nullptr;
    ZtBook* m_control = nullptr;
};

/// Closes the designer's frame of this thread from a thread timer once it is open.
struct DesignerCloser {
    DesignerCloser() {
        s_current = this;
        timer = SetTimer(nullptr, 0, 10, &DesignerCloser::Tick);
    }
    DesignerCloser(const DesignerCloser&) = delete;
    DesignerCloser& operator=(const DesignerCloser&) = delete;
    ~DesignerCloser() {
        KillTimer(nullptr, timer);
        s_current = nullptr;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        EnumThreadWindows(GetCurrentThreadId(), &DesignerCloser::CloseFrame, 0);
    }
    static BOOL CALLBACK CloseFrame(HWND window, LPARAM) {
        char name[32] = {};
        GetClassNameA(window, name, sizeof name);
        if (s_current == nullptr || std::string(name) != kDesignerClassName || s_current->closed) {
            return TRUE;
        }
        s_current->closed = true;
        s_current->controlWasDisabled = !IsWindowEnabled(GetWindow(window, GW_OWNER));
        PostMessageA(window, WM_CLOSE, 0, 0);
        return FALSE;
    }
    static inline DesignerCloser* s_current = nullptr;
    UINT_PTR timer = 0;
    bool closed = false;
    bool controlWasDisabled = false;
};

TEST_F(SitedBookControlTest, InDesignModeTheSheetIgnoresInputAndARightDoubleClickRunsTheDesigner) {
    Place(false, L"Book1");
    ASSERT_TRUE(m_control->IsInDesignMode());
    HWND window = m_control->GetControlWindow();
    ASSERT_NE(nullptr, window);
    // Disabling is not applied to the window while the form is designed.
    EXPECT_EQ(S_OK, Put(Dispatch(m_control), DISPID_ENABLED, Bool(false)));
    EXPECT_TRUE(IsWindowEnabled(window));

    m_site->enableModeless.clear();
    m_control->SetModifiedFlag(false);
    DesignerCloser closer;
    SendMessageW(window, WM_RBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(closer.closed) << "the designer's frame opened";
    EXPECT_TRUE(closer.controlWasDisabled) << "its owner chain was disabled while it ran";
    EXPECT_TRUE(IsWindowEnabled(window));
    // The designer ran modally: the container was told, and the form must save.
    EXPECT_EQ((std::vector<BOOL>{FALSE, TRUE}), m_site->enableModeless);
    EXPECT_TRUE(m_control->IsModified());
}

TEST_F(SitedBookControlTest, APutOfLaunchWorkbookDesignerRunsTheDesignerAndTheSwitchReadsOff) {
    Place(true, L"Book1");
    constexpr DISPID kLaunchWorkbookDesigner = 1310;
    DesignerCloser closer;
    EXPECT_EQ(S_OK, Put(Dispatch(m_control), kLaunchWorkbookDesigner, Bool(true)));
    EXPECT_TRUE(closer.closed);
    Call call;
    Get(Dispatch(m_control), kLaunchWorkbookDesigner, call);
    EXPECT_EQ(S_OK, call.result);
    EXPECT_EQ(VT_BOOL, V_VT(&call.value));
    EXPECT_EQ(VARIANT_FALSE, V_BOOL(&call.value));
}

TEST_F(SitedBookControlTest, InRunModeEnabledAppliesToTheWindow) {
    Place(true, L"Book1");
    ASSERT_FALSE(m_control->IsInDesignMode());
    HWND window = m_control->GetControlWindow();
    EXPECT_EQ(S_OK, Put(Dispatch(m_control), DISPID_ENABLED, Bool(false)));
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_EQ(S_OK, Put(Dispatch(m_control), DISPID_ENABLED, Bool(true)));
    EXPECT_TRUE(IsWindowEnabled(window));
}

TEST_F(SitedBookControlTest, TheTitleFollowsTheContainersNameUnlessTheUserChangedIt) {
    Place(true, L"Book1");
    const HSS view = m_control->GetView();
    EXPECT_EQ("Book1", TableName(view));

    Held<IOleControl> control;
    ASSERT_EQ(S_OK, m_control->Unknown()->QueryInterface(IID_IOleControl, control.outVoid()));
    VariantClear(&m_site->ambients[DISPID_AMBIENT_DISPLAYNAME]);
    m_site->SetAmbientText(DISPID_AMBIENT_DISPLAYNAME, L"Sheet");
    ASSERT_EQ(S_OK, control->OnAmbientPropertyChange(DISPID_AMBIENT_DISPLAYNAME));
    EXPECT_EQ("Sheet", TableName(view));

    m_control->SetTitle("Mine");
    VariantClear(&m_site->ambients[DISPID_AMBIENT_DISPLAYNAME]);
    m_site->SetAmbientText(DISPID_AMBIENT_DISPLAYNAME, L"Other");
    ASSERT_EQ(S_OK, control->OnAmbientPropertyChange(DISPID_AMBIENT_DISPLAYNAME));
    EXPECT_EQ("Mine", TableName(view));
}

TEST_F(BookControlTest, DrawsTheSheetIntoADibFramedByItsBorderAndNothingIntoAnEmptyRectangle) {
    ZtBook* control = NewControl();
    Held<IViewObject2> viewObject;
    ASSERT_EQ(S_OK, control->Unknown()->QueryInterface(IID_IViewObject2, viewObject.outVoid()));
    MemoryBitmap bitmap(240, 140);
    ASSERT_TRUE(bitmap.valid());

    const RECTL bounds{20, 20, 220, 120};
    ASSERT_EQ(S_OK, viewObject->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, bitmap.dc(), &bounds,
                                     nullptr, nullptr, 0));
    // The one-pixel black frame of BorderStyle 1 lies on the bounds (the sheet's own
    // drawing reaches over its right and bottom edge) ...
    EXPECT_EQ(RGB(0, 0, 0), bitmap.Pixel(20, 70));
    EXPECT_EQ(RGB(0, 0, 0), bitmap.Pixel(120, 20));

    // ... the sheet (headings, gridlines) is drawn inside it and nothing outside.
    const RECT ink = bitmap.InkBounds(RECT{0, 0, 240, 140});
    EXPECT_EQ(20, ink.left);
    EXPECT_EQ(20, ink.top);
    EXPECT_GE(222, ink.right);
    EXPECT_GE(122, ink.bottom);
    const RECT inside = bitmap.InkBounds(RECT{22, 22, 218, 118});
    EXPECT_LT(inside.left, inside.right);

    // Without a border the sheet reaches the bounds' edge, not in black.
    bitmap.Clear();
    ASSERT_EQ(ZT_ERROR_NONE, control->PutBorderStyle(0));
    ASSERT_EQ(S_OK, viewObject->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, bitmap.dc(), &bounds,
                                     nullptr, nullptr, 0));
    EXPECT_NE(RGB(0, 0, 0), bitmap.Pixel(120, 20));

    // An empty rectangle or an empty source draws nothing at all.
    const RECTL emptyBounds[] = {{50, 50, 50, 100}, {50, 50, 100, 50}, {60, 60, 40, 80}};
    for (const RECTL& empty : emptyBounds) {
        bitmap.Clear();
        EXPECT_EQ(S_OK, viewObject->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, bitmap.dc(), &empty,
                                         nullptr, nullptr, 0));
        const RECT none = bitmap.InkBounds(RECT{0, 0, 240, 140});
        EXPECT_TRUE(IsRectEmpty(&none))
            << empty.left << "," << empty.top << "," << empty.right << "," << empty.bottom;
    }
    ASSERT_TRUE(control->SetControlSize(0, 0));
    bitmap.Clear();
    EXPECT_EQ(S_OK, viewObject->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, bitmap.dc(), &bounds,
                                     nullptr, nullptr, 0));
    const RECT none = bitmap.InkBounds(RECT{0, 0, 240, 140});
    EXPECT_TRUE(IsRectEmpty(&none));

    // While the module is busy the control draws nothing either.
    ASSERT_TRUE(control->SetControlSize(200, 100));
    RaiseControlsBusy();
    bitmap.Clear();
    EXPECT_EQ(S_OK, viewObject->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, bitmap.dc(), &bounds,
                                     nullptr, nullptr, 0));
    LowerControlsBusy();
    const RECT busy = bitmap.InkBounds(RECT{0, 0, 240, 140});
    EXPECT_TRUE(IsRectEmpty(&busy));
}

TEST_F(BookControlTest, MousePointerPicksTheCursorAndTreatsUnknownValuesAsTheDefault) {
    ContainerWindow container(400, 200);
    ZtBook* control = Host(container);
    ASSERT_NE(nullptr, control);
    HWND window = control->GetControlWindow();
    const WPARAM self = reinterpret_cast<WPARAM>(window);
    const LPARAM overClient = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);

    struct Case {
        long pointer;
        LPCSTR cursor;
    };
    const Case cases[] = {{1, IDC_ARROW}, {2, IDC_CROSS}, {11, IDC_WAIT}, {15, IDC_SIZEALL}};
    for (const Case& expected : cases) {
        ASSERT_EQ(S_OK, Put(Dispatch(control), DISPID_MOUSEPOINTER, Long(expected.pointer)));
        SetCursor(nullptr);
        EXPECT_EQ(TRUE, SendMessageW(window, WM_SETCURSOR, self, overClient)) << expected.pointer;
        EXPECT_EQ(LoadCursorA(nullptr, expected.cursor), GetCursor()) << expected.pointer;
    }

    // 14 is the control's own arrow and question mark.
    ASSERT_EQ(S_OK, Put(Dispatch(control), DISPID_MOUSEPOINTER, Long(14)));
    SetCursor(nullptr);
    EXPECT_EQ(TRUE, SendMessageW(window, WM_SETCURSOR, self, overClient));
    EXPECT_NE(nullptr, GetCursor());
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), GetCursor());
    ASSERT_EQ(S_OK, Put(Dispatch(control), DISPID_MOUSEPOINTER, Long(15)));

    // A put outside 0 to 15 and 99 is refused with its engine error and changes nothing.
    Call refused;
    EXPECT_EQ(DISP_E_EXCEPTION, Put(Dispatch(control), DISPID_MOUSEPOINTER, Long(100), &refused));
    EXPECT_EQ(AutomationErrorResult(20002), refused.exception.scode);
    ASSERT_NE(nullptr, refused.exception.bstrDescription);
    EXPECT_STREQ(L"Invalid argument.", refused.exception.bstrDescription);
    EXPECT_EQ(15, control->Automation().MousePointer());

    // A value from an old or damaged state is the default: the sheet's own cursors.
    for (const long unknown : {16L, 50L, -1L, 98L, 100L, 0x7FFFL}) {
        control->Automation().SetMousePointer(unknown);
        SetCursor(nullptr);
        SendMessageW(window, WM_SETCURSOR, self, overClient);
        EXPECT_NE(LoadCursorA(nullptr, IDC_SIZEALL), GetCursor()) << unknown;
    }
}

TEST_F(BookControlTest, TheCustomPointerIsMadeOncePerIcon) {
    ContainerWindow container(400, 200);
    ZtBook* control = Host(container);
    ASSERT_NE(nullptr, control);
    HWND window = control->GetControlWindow();
    const WPARAM self = reinterpret_cast<WPARAM>(window);
    const LPARAM overClient = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);

    // Without a picture the custom pointer sets no cursor.
    ASSERT_EQ(S_OK, Put(Dispatch(control), DISPID_MOUSEPOINTER, Long(99)));
    EXPECT_EQ(FALSE, SendMessageW(window, WM_SETCURSOR, self, overClient));

    Held<IPicture> first = NewIconPicture(0xFF);
    ASSERT_EQ(S_OK, Put(Dispatch(control), DISPID_MOUSEICON, Object(first.get())));
    EXPECT_EQ(TRUE, SendMessageW(window, WM_SETCURSOR, self, overClient));
    HCURSOR made = GetCursor();
    ASSERT_NE(nullptr, made);
    for (int move = 0; move < 3; ++move) {
        SendMessageW(window, WM_SETCURSOR, self, overClient);
        EXPECT_EQ(made, GetCursor());
    }
    Held<IPicture> second = NewIconPicture(0x0F);
    ASSERT_EQ(S_OK, Put(Dispatch(control), DISPID_MOUSEICON, Object(second.get())));
    SendMessageW(window, WM_SETCURSOR, self, overClient);
    EXPECT_NE(nullptr, GetCursor());
    EXPECT_EQ(GetCursor(), control->CustomCursor());
}

TEST_F(BookControlTest, TheDefaultMouseIconIsAnEmptyPictureThatAPutAccepts) {
    ZtBook* control = NewControl();
    Call icon;
    Get(Dispatch(control), DISPID_MOUSEICON, icon);
    ASSERT_EQ(S_OK, icon.result);
    ASSERT_EQ(VT_DISPATCH, V_VT(&icon.value));
    Held<IPicture> picture;
    ASSERT_EQ(S_OK, V_DISPATCH(&icon.value)->QueryInterface(IID_IPicture, picture.outVoid()));
    SHORT type = -2;
    ASSERT_EQ(S_OK, picture->get_Type(&type));
    EXPECT_EQ(PICTYPE_NONE, type);
    // A host reads the default and puts it back.
    EXPECT_EQ(S_OK, Put(Dispatch(control), DISPID_MOUSEICON, Object(V_DISPATCH(&icon.value))));
    EXPECT_EQ(S_OK, Put(Dispatch(control), DISPID_MOUSEICON, Object(V_DISPATCH(&icon.value)), nullptr,
                        DISPATCH_PROPERTYPUTREF));

    // A bitmap picture is no pointer; a null put makes a new empty picture.
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 1, nullptr);
    PICTDESC description{};
    description.cbSizeofstruct = sizeof(description);
    description.picType = PICTYPE_BITMAP;
    description.bmp.hbitmap = bitmap;
    Held<IPicture> bitmapPicture;
    ASSERT_EQ(S_OK, OleCreatePictureIndirect(&description, IID_IPicture, TRUE, bitmapPicture.outVoid()));
    EXPECT_EQ(DISP_E_TYPEMISMATCH, Put(Dispatch(control), DISPID_MOUSEICON, Object(bitmapPicture.get())));
    EXPECT_EQ(picture.get(), control->Automation().MouseIcon());
    EXPECT_EQ(S_OK, Put(Dispatch(control), DISPID_MOUSEICON, Object(nullptr)));
    ASSERT_NE(nullptr, control->Automation().MouseIcon());
    EXPECT_NE(picture.get(), control->Automation().MouseIcon());
}

TEST_F(BookControlTest, BorderStyleTakesZeroOrOneAndChangesTheWindowFrame) {
    ContainerWindow container(400, 200);
    ZtBook* control = Host(container);
    ASSERT_NE(nullptr, control);
    HWND window = control->GetControlWindow();
    auto* changes = new PropertySink;
    Held<IConnectionPointContainer> points;
    ASSERT_EQ(S_OK, m_hosted->QueryInterface(IID_IConnectionPointContainer, points.outVoid()));
    Held<IConnectionPoint> point;
    ASSERT_EQ(S_OK, points->FindConnectionPoint(IID_IPropertyNotifySink, point.out()));
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, point->Advise(changes, &cookie));

    EXPECT_EQ(S_OK, Put(Dispatch(control), DISPID_BORDERSTYLE, Long(0)));
    EXPECT_EQ(0, GetWindowLongPtrW(window, GWL_STYLE) & WS_BORDER);
    Call refused;
    EXPECT_EQ(DISP_E_EXCEPTION, Put(Dispatch(control), DISPID_BORDERSTYLE, Long(2), &refused));
    EXPECT_EQ(0, control->BorderStyle());
    EXPECT_EQ(S_OK, Put(Dispatch(control), DISPID_BORDERSTYLE, Long(1)));
    EXPECT_NE(0, GetWindowLongPtrW(window, GWL_STYLE) & WS_BORDER);
    EXPECT_EQ((std::vector<DISPID>{DISPID_BORDERSTYLE, DISPID_BORDERSTYLE}), changes->changed);
    EXPECT_TRUE(control->IsModified());
    point->Unadvise(cookie);
    changes->Release();
}

TEST_F(BookControlTest, KnowsItsHostsByTheModuleOfTheFrameWindow) {
    const struct {
        const wchar_t* path;
        int hostType;
    } cases[] = {
        {L"C:\\Program Files\\PB\\PBSYS60.DLL", 12},
        {L"c:\\fp\\FPEDITOR.EXE", 8},
        {L"objed.dll", 9},
        {L"C:\\windows\\system32\\MSHTML.dll", 6},
        {L"C:\\vb\\vb5.exe.bak", 1},
        {L"C:\\a\\host.exe", 1},
        {nullptr, 1},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.hostType, HostTypeForModule(entry.path)) << (entry.path ? entry.path : L"(null)");
    }
}

TEST_F(BookControlTest, OffersTheConstantsOfItsEnumeratedPropertiesToPropertyBrowsers) {
    ZtBook* control = NewControl();
    Held<IPerPropertyBrowsing> browsing;
    ASSERT_EQ(S_OK, control->Unknown()->QueryInterface(IID_IPerPropertyBrowsing, browsing.outVoid()));
    CALPOLESTR strings{};
    CADWORD cookies{};
    ASSERT_EQ(S_OK, browsing->GetPredefinedStrings(109, &strings, &cookies)); // ShowTabs
    ASSERT_EQ(3u, strings.cElems);
    ASSERT_EQ(3u, cookies.cElems);
    const wchar_t* const expected[] = {L"0 - ZtTabsOff", L"1 - ZtTabsBottom", L"2 - ZtTabsTop"};
    for (ULONG index = 0; index < strings.cElems; ++index) {
        EXPECT_STREQ(expected[index], strings.pElems[index]);
        EXPECT_EQ(index, cookies.pElems[index]);
        CoTaskMemFree(strings.pElems[index]);
    }
    CoTaskMemFree(strings.pElems);
    CoTaskMemFree(cookies.pElems);

    EXPECT_EQ(S_FALSE, browsing->GetPredefinedStrings(94, &strings, &cookies));
    EXPECT_EQ(E_POINTER, browsing->GetPredefinedStrings(109, nullptr, &cookies));
    CLSID page{};
    EXPECT_EQ(PERPROP_E_NOPAGEAVAILABLE, browsing->MapPropertyToPage(109, &page));
    VARIANT value;
    EXPECT_EQ(S_OK, browsing->GetPredefinedValue(109, 2, &value));
    EXPECT_EQ(VT_I2, V_VT(&value));
    EXPECT_EQ(2, V_I2(&value));
}

TEST_F(BookControlTest, HasItsViewSendTheNotificationsItTurnsIntoEvents) {
    ZtBook* control = NewControl();
    const struct {
        int code;
        int enabled;
    } cases[] = {{1025, 1}, {1030, 1}, {1031, 1}, {1032, 0}, {1034, 0}, {1035, 1}, {1036, 1}, {1037, 0},
                 {1039, 0}, {1040, 1}, {1041, 0}, {1043, 0}, {1044, 1}, {1050, 1}, {1056, 1}};
    for (const auto& entry : cases) {
        int enabled = -1;
        ASSERT_EQ(0, SSGetNotifyEnabled(control->GetView(), entry.code, &enabled)) << entry.code;
        EXPECT_EQ(entry.enabled, enabled != 0 ? 1 : 0) << entry.code;
    }
}

TEST_F(BookControlTest, AnswersItsPrivateInterfacesPaletteControlInfoAndVerbs) {
    ZtBook* control = NewControl();
    Held<IZtControlView> controlView;
    ASSERT_EQ(S_OK, control->Unknown()->QueryInterface(IID_IZtControlView, controlView.outVoid()));
    EXPECT_EQ(0, controlView->Reserved());
    EXPECT_NE(0u, controlView->GetView());
    EXPECT_EQ(static_cast<void*>(control), controlView->GetControl(CLSID_ZtBook));
    EXPECT_EQ(nullptr, controlView->GetControl(CLSID_ZtBookView));
    Held<IUnknown> safety;
    EXPECT_EQ(S_OK, control->Unknown()->QueryInterface(IID_IObjectSafety, safety.outVoid()));
    Held<IUnknown> book;
    EXPECT_EQ(S_OK, control->Unknown()->QueryInterface(DIID_IZtBook, book.outVoid()));

    Held<IViewObject2> viewObject;
    ASSERT_EQ(S_OK, control->Unknown()->QueryInterface(IID_IViewObject2, viewObject.outVoid()));
    // The palette is the workbook's, and asking for it keeps the workbook.
    ASSERT_EQ(0, SSSetText(control->GetView(), "kept"));
    LOGPALETTE* palette = nullptr;
    ASSERT_EQ(S_OK, viewObject->GetColorSet(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, &palette));
    ASSERT_NE(nullptr, palette);
    EXPECT_EQ(0x300, palette->palVersion);
    EXPECT_EQ(64, palette->palNumEntries);
    CoTaskMemFree(palette);
    char text[16] = {};
    ASSERT_EQ(0, SSGetText(control->GetView(), text, sizeof(text)));
    EXPECT_STREQ("kept", text);

    Held<IOleControl> oleControl;
    ASSERT_EQ(S_OK, control->Unknown()->QueryInterface(IID_IOleControl, oleControl.outVoid()));
    CONTROLINFO info{};
    ASSERT_EQ(S_OK, oleControl->GetControlInfo(&info));
    EXPECT_EQ(static_cast<DWORD>(CTRLINFO_EATS_RETURN | CTRLINFO_EATS_ESCAPE), info.dwFlags);

    Held<IOleObject> object;
    ASSERT_EQ(S_OK, control->Unknown()->QueryInterface(IID_IOleObject, object.outVoid()));
    SIZEL himetric{};
    ASSERT_EQ(S_OK, object->GetExtent(DVASPECT_CONTENT, &himetric));
    const SIZE pixels = HimetricToPixels(himetric);
    EXPECT_NEAR(400, pixels.cx, 1);
    EXPECT_NEAR(200, pixels.cy, 1);
    EXPECT_EQ(OLEOBJ_S_INVALIDVERB, object->DoVerb(3, nullptr, nullptr, 0, nullptr, nullptr));
}

} // namespace

namespace {

/// The control's state saved through its data object into a new stream, rewound.
Held<IStream> SaveThroughDataObject(IDataObject* data, HRESULT& result) {
    Held<IStream> stream;
    EXPECT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, stream.out()));
    FORMATETC request{};
    request.cfFormat = CLIPFORMAT(RegisterClipboardFormatA("{FB8F0821-0164-101B-84ED-08002B2EC713}"));
    request.dwAspect = DVASPECT_CONTENT;
    request.lindex = -1;
    request.tymed = TYMED_ISTREAM;
    STGMEDIUM medium{};
    medium.tymed = TYMED_ISTREAM;
    medium.pstm = stream.get();
    result = data->GetDataHere(&request, &medium);
    const LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    return stream;
}

TEST_F(BookControlTest, ItsDataObjectIsTheViewsAndCarriesItsStateAsAPropertySetStream) {
    ZtBook* control = NewControl();
    Held<IDataObject> data;
    ASSERT_EQ(S_OK, control->Unknown()->QueryInterface(IID_IDataObject, data.outVoid()));
    // The data object has the control's identity.
    Held<IUnknown> identity;
    ASSERT_EQ(S_OK, data->QueryInterface(IID_IUnknown, identity.outVoid()));
    EXPECT_EQ(control->Unknown(), identity.get());
    Held<IOleObject> object;
    EXPECT_EQ(S_OK, data->QueryInterface(IID_IOleObject, object.outVoid()));

    ASSERT_EQ(0, SSSetText(control->GetView(), "saved"));
    HRESULT saved = E_UNEXPECTED;
    Held<IStream> stream = SaveThroughDataObject(data.get(), saved);
    ASSERT_EQ(S_OK, saved);
    STATSTG status{};
    ASSERT_EQ(S_OK, stream->Stat(&status, STATFLAG_NONAME));
    EXPECT_GT(status.cbSize.QuadPart, 0u);

    ZtBook* other = NewControl();
    Held<IDataObject> otherData;
    ASSERT_EQ(S_OK, other->Unknown()->QueryInterface(IID_IDataObject, otherData.outVoid()));
    FORMATETC format{};
    format.cfFormat = CLIPFORMAT(RegisterClipboardFormatA("{FB8F0821-0164-101B-84ED-08002B2EC713}"));
    format.tymed = TYMED_ISTREAM;
    STGMEDIUM medium{};
    medium.tymed = TYMED_ISTREAM;
    medium.pstm = stream.get();
    ASSERT_EQ(S_OK, otherData->SetData(&format, &medium, FALSE));
    char text[16] = {};
    ASSERT_EQ(0, SSGetText(other->GetView(), text, sizeof(text)));
    EXPECT_STREQ("saved", text);

    // Only the stream medium carries the state.
    FORMATETC request = format;
    request.tymed = TYMED_HGLOBAL;
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = nullptr;
    EXPECT_EQ(E_FAIL, data->GetDataHere(&request, &medium));
    EXPECT_EQ(E_FAIL, otherData->SetData(&request, &medium, FALSE));
}

} // namespace
