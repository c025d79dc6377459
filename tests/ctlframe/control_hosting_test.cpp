//===- tests/ctlframe/control_hosting_test.cpp - The dummy control in Wine's ATL host -===//
//
// The control base as a real container drives it: Wine's ATL host makes the control
// by its class id, initialises or loads it, activates it in place in a window of the
// test, reaches its events through AtlAdvise and closes it when its window goes.
//
//===----------------------------------------------------------------------===//
#include "control_test_support.h"

#include "ctlframe/class_factory.h"

#include "support/gdi_test_support.h"

#include <gtest/gtest.h>

namespace {

wchar_t g_classIdText[64];

/// The dummy control's class registered with COM for this thread, so that the host's
/// CoCreateInstance finds it without registry entries.
class HostedControlTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        const AtlHost& host = AtlHost::Get();
        ASSERT_NE(nullptr, host.AtlAxCreateControl) << "Wine's atl.dll is missing";
        ASSERT_TRUE(host.initialised);
        Held<IClassFactory> factory;
        ASSERT_EQ(S_OK, GetServerClassObject(CLSID_ZtDummyControl, IID_IClassFactory, factory.outVoid()));
        ASSERT_EQ(S_OK, CoRegisterClassObject(CLSID_ZtDummyControl, factory.get(), CLSCTX_INPROC_SERVER,
                                              REGCLS_MULTIPLEUSE, &m_registration));
        StringFromGUID2(CLSID_ZtDummyControl, g_classIdText, 64);
    }
    void TearDown() override {
        m_hosted.Reset();
        CoRevokeClassObject(m_registration);
        ControlTest::TearDown();
    }

    /// Makes the control by its class id in the container window (loaded from the
    /// stream when one is given) and returns it as the host holds it.
    DummyControl* Host(ContainerWindow& container, IStream* stream = nullptr) {
        const AtlHost& host = AtlHost::Get();
        Held<IUnknown> site;
        EXPECT_EQ(S_OK, host.AtlAxCreateControl(g_classIdText, container.get(), stream, site.out()));
        EXPECT_EQ(S_OK, host.AtlAxGetControl(container.get(), m_hosted.out()));
        Held<IOleObject> object = Query<IOleObject>(m_hosted.get(), IID_IOleObject);
        return static_cast<DummyControl*>(static_cast<ControlBase*>(object.get()));
    }

    Held<IUnknown> m_hosted;

private:
    DWORD m_registration = 0;
};

TEST_F(HostedControlTest, IsMadeByClassIdAndActivatedInPlaceWithItsOwnChildWindow) {
    ContainerWindow container(240, 120);
    DummyControl* control = Host(container);
    ASSERT_NE(nullptr, control);

    // The host initialised a new state and activated the control in place.
    EXPECT_EQ(1, control->resets);
    EXPECT_TRUE(control->IsInPlaceActive());
    HWND window = control->GetControlWindow();
    ASSERT_NE(nullptr, window);
    Held<IOleInPlaceObject> inPlace = Query<IOleInPlaceObject>(m_hosted.get(), IID_IOleInPlaceObject);
    HWND answered = nullptr;
    EXPECT_EQ(S_OK, inPlace->GetWindow(&answered));
    EXPECT_EQ(window, answered);
    EXPECT_EQ(container.get(), GetParent(window));
    char className[64] = {};
    GetClassNameA(window, className, sizeof(className));
    EXPECT_STREQ("ZtDummyWndClass", className);
    EXPECT_TRUE(IsWindowVisible(window));
    // The window fills the host's client area, which became the control's extent.
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(240, client.right);
    EXPECT_EQ(120, client.bottom);
    EXPECT_EQ(240, control->GetControlSize().cx);
    EXPECT_EQ(120, control->GetControlSize().cy);
    // Wine's site answers no ambient property: the control is in run mode.
    EXPECT_FALSE(control->IsInDesignMode());
}

TEST_F(HostedControlTest, DrawsThroughItsViewObjectIntoADeviceContext) {
    ContainerWindow container(100, 60);
    DummyControl* control = Host(container);
    ASSERT_NE(nullptr, control);
    control->color = RGB(200, 0, 0);
    MemoryBitmap bitmap(100, 60);
    ASSERT_TRUE(bitmap.valid());

    Held<IViewObject> view = Query<IViewObject>(m_hosted.get(), IID_IViewObject);
    const RECTL bounds{10, 10, 60, 40};
    ASSERT_EQ(S_OK, view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, bitmap.dc(), &bounds, nullptr,
                               nullptr, 0));

    EXPECT_EQ(RGB(200, 0, 0), bitmap.Pixel(10, 10));
    EXPECT_EQ(RGB(200, 0, 0), bitmap.Pixel(59, 39));
    const RECT ink = bitmap.InkBounds(bitmap.Whole());
    EXPECT_EQ(10, ink.left);
    EXPECT_EQ(10, ink.top);
    EXPECT_EQ(60, ink.right);
    EXPECT_EQ(40, ink.bottom);
    // Other aspects and a missing context are refused, and nothing is drawn.
    bitmap.Clear();
    EXPECT_EQ(DV_E_DVASPECT, view->Draw(DVASPECT_ICON, -1, nullptr, nullptr, nullptr, bitmap.dc(), &bounds,
                                        nullptr, nullptr, 0));
    EXPECT_EQ(E_INVALIDARG, view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, nullptr, &bounds,
                                       nullptr, nullptr, 0));
    EXPECT_FALSE(bitmap.HasInk(bitmap.Whole()));
}

TEST_F(HostedControlTest, RaisesItsWindowEventsAtASinkAdvisedThroughTheHost) {
    ContainerWindow container(100, 60);
    DummyControl* control = Host(container);
    ASSERT_NE(nullptr, control);
    const AtlHost& host = AtlHost::Get();
    auto* sink = new EventSink;
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, host.AtlAdvise(m_hosted.get(), sink, &DIID_DZtDummyEvents, &cookie));

    HWND window = control->GetControlWindow();
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 9));
    SendMessageW(window, WM_KEYDOWN, 'A', 0);

    ASSERT_EQ(2u, sink->events.size());
    EXPECT_EQ(1, sink->events[0].dispid);
    EXPECT_EQ((std::vector<LONG>{7, 9}), sink->events[0].numbers);
    EXPECT_EQ(DISPID_KEYDOWN, sink->events[1].dispid);
    // The key code the sink left by reference is the one the window went on with.
    EXPECT_EQ(static_cast<WPARAM>('B'), control->keyAfterEvents);

    ASSERT_EQ(S_OK, host.AtlUnadvise(m_hosted.get(), &DIID_DZtDummyEvents, cookie));
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(2u, sink->events.size());
    sink->Release();
}

TEST_F(HostedControlTest, IsLoadedFromTheHostsStreamAndClosedWithTheHostWindow) {
    // A state saved by one control...
    DummyControl* saved = NewControl();
    saved->caption = L"Loaded";
    saved->color = RGB(1, 2, 3);
    Held<IStream> stream;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, stream.out()));
    Held<IPersistStreamInit> persist = Query<IPersistStreamInit>(saved->Unknown(), IID_IPersistStreamInit);
    ASSERT_EQ(S_OK, persist->Save(stream.get(), TRUE));
    const LARGE_INTEGER start{};
    ASSERT_EQ(S_OK, stream->Seek(start, STREAM_SEEK_SET, nullptr));

    // ...is what the host's control starts with instead of a new state.
    auto container = std::make_unique<ContainerWindow>(100, 60);
    DummyControl* control = Host(*container, stream.get());
    ASSERT_NE(nullptr, control);
    EXPECT_EQ(0, control->resets);
    EXPECT_EQ(L"Loaded", control->caption);
    EXPECT_EQ(RGB(1, 2, 3), control->color);
    HWND window = control->GetControlWindow();
    ASSERT_TRUE(IsWindow(window));

    // The host closes the control when its window goes: the control window is
    // destroyed and the control lets go of the site.
    container->Destroy();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(control->IsInPlaceActive());
    Held<IOleObject> object = Query<IOleObject>(m_hosted.get(), IID_IOleObject);
    Held<IOleClientSite> site;
    EXPECT_EQ(S_OK, object->GetClientSite(site.out()));
    EXPECT_FALSE(site);
}

} // namespace
