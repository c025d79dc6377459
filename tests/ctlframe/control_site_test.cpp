//===- tests/ctlframe/control_site_test.cpp - The control in a hand-made container -===//
//
// What Wine's ATL site cannot show: a container that answers the ambient properties
// (design mode, display name, message reflection), watches focus, extent and modal
// dialogs, and takes the control in and out of place. The site is made by hand so
// that each answer is the test's.
//
//===----------------------------------------------------------------------===//
#include "control_test_support.h"

#include "ctlframe/class_factory.h"
#include "ctlframe/control_window.h"

#include "support/thread_dialogs.h"

#include <gtest/gtest.h>

namespace {

// Puts controls into a site whose answers and counters belong to the test. SetUp makes the window
// and the site, SitedControl connects a control to them, Verb activates it, and TearDown undoes
// all this in reverse.
class ControlSiteTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        m_container = std::make_unique<ContainerWindow>(300, 200);
        // The site places a control at 10, 20 with a size of 100 by 50 pixels. Several tests below
        // rely on these numbers. The site starts with one reference, which TearDown gives back.
        m_site = new HandMadeSite(m_container->get(), RECT{10, 20, 110, 70});
    }
    void TearDown() override {
        for (IOleObject* object : m_sited) {
            // Closing comes first because it deactivates the control while its site and the
            // container window still exist. Only then is the site taken away, which ends the
            // control's reference to it. NOSAVE keeps a dirty control from asking the site to
            // save.
            object->Close(OLECLOSE_NOSAVE);
            object->SetClientSite(nullptr);
            object->Release();
        }
        m_sited.clear();
        m_site->Release();
        // The window goes after the controls and the site, since both refer to it.
        m_container.reset();
        ControlTest::TearDown();
    }

    /// A control on the hand-made site (its client site set, not activated).
    DummyControl* SitedControl(DummyControl* control = nullptr) {
        // A test passes its own control when it has to set something before the site is connected.
        // Otherwise a new one is made.
        if (control == nullptr) {
            control = NewControl();
        }
        IOleObject* object = nullptr;
        control->Unknown()->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object));
        EXPECT_EQ(S_OK, object->SetClientSite(m_site));
        // The reference from QueryInterface moves into the list and is released in TearDown. The
        // caller gets a plain pointer and must not release it.
        m_sited.push_back(object);
        return control;
    }
    HRESULT Verb(DummyControl* control, LONG verb) {
        Held<IOleObject> object = Query<IOleObject>(control->Unknown(), IID_IOleObject);
        // Every verb is sent with the same window and the site's own rectangle, so an activation
        // places the control where the site says it is.
        return object->DoVerb(verb, nullptr, m_site, 0, m_container->get(), &m_site->position);
    }

    std::unique_ptr<ContainerWindow> m_container;
    HandMadeSite* m_site = nullptr;

private:
    std::vector<IOleObject*> m_sited;
};

TEST_F(ControlSiteTest, DesignModeIsTheAmbientUserModeKeptOnceTheContainerAnswered) {
    m_site->SetAmbientBool(DISPID_AMBIENT_USERMODE, false);
    DummyControl* control = SitedControl();
    // The first question reads the ambient property and stores the answer. User mode false means
    // design mode.
    EXPECT_TRUE(control->IsInDesignMode());
    // The answer is kept until the container says the ambient changed.
    m_site->SetAmbientBool(DISPID_AMBIENT_USERMODE, true);
    // The site now gives a different answer, and the count of its reads is noted. An unchanged
    // count afterwards proves that the control used its stored value and did not ask.
    const int reads = m_site->ambientReads;
    EXPECT_TRUE(control->IsInDesignMode());
    EXPECT_EQ(reads, m_site->ambientReads);
    Held<IOleControl> oleControl = Query<IOleControl>(control->Unknown(), IID_IOleControl);
    // This notification is what makes the control forget the stored answer. A container that
    // changes the mode without sending it would go on seeing the old one.
    EXPECT_EQ(S_OK, oleControl->OnAmbientPropertyChange(DISPID_AMBIENT_USERMODE));
    EXPECT_FALSE(control->IsInDesignMode());
    EXPECT_EQ(DISPID_AMBIENT_USERMODE, control->ambientChanges.back());
}

TEST_F(ControlSiteTest, AContainerThatDoesNotAnswerIsInRunModeAndIsAskedAgain) {
    DummyControl* control = SitedControl();
    EXPECT_FALSE(control->IsInDesignMode());
    const int reads = m_site->ambientReads;
    EXPECT_FALSE(control->IsInDesignMode());
    // One more read for one more question: only a real answer is stored. The run mode assumed for
    // want of an answer stays provisional, so a container that answers later is still heard.
    EXPECT_EQ(reads + 1, m_site->ambientReads);
    // The defaults for an unanswered property are true for user mode and a null string for the
    // display name, so callers must expect a null BSTR.
    EXPECT_TRUE(control->AmbientUserMode());
    EXPECT_EQ(nullptr, control->AmbientDisplayName());

    // A site without ambient properties at all is in run mode as well.
    m_site->answersDispatch = false;
    // The value would mean design mode if the control could read it. As the site no longer offers
    // IDispatch, run mode shows that it was not reached.
    m_site->SetAmbientBool(DISPID_AMBIENT_USERMODE, false);
    EXPECT_FALSE(control->IsInDesignMode());
}

TEST_F(ControlSiteTest, ANewSiteTellsTheControlItsAmbientsChangedAndAnswersTheDisplayName) {
    m_site->SetAmbientText(DISPID_AMBIENT_DISPLAYNAME, L"Book1");
    DummyControl* control = SitedControl();
    ASSERT_FALSE(control->ambientChanges.empty());
    // DISPID_UNKNOWN stands for a change that is not limited to one property. A new site may
    // answer all of them differently, so the control is told in this general form.
    EXPECT_EQ(DISPID_UNKNOWN, control->ambientChanges.back());
    BSTR name = control->AmbientDisplayName();
    EXPECT_STREQ(L"Book1", name);
    // The display name comes back as a string that the caller owns.
    SysFreeString(name);
    // A value of another type is converted to the one asked for.
    m_site->SetAmbientText(DISPID_AMBIENT_USERMODE, L"0");
    VARIANT value;
    // The site holds the text "0" while a boolean is asked for. Conversion turns it into
    // VARIANT_FALSE, and the function reports success.
    ASSERT_TRUE(control->GetAmbientProperty(DISPID_AMBIENT_USERMODE, VT_BOOL, value));
    EXPECT_EQ(VARIANT_FALSE, value.boolVal);
    m_site->SetAmbientText(DISPID_AMBIENT_USERMODE, L"not a boolean");
    // Text that cannot be converted counts as no answer: the function returns false, so a caller
    // must check the result before it reads the value.
    EXPECT_FALSE(control->GetAmbientProperty(DISPID_AMBIENT_USERMODE, VT_BOOL, value));
}

TEST_F(ControlSiteTest, UIActivationPlacesTheWindowTakesTheFocusAndDeactivationTakesItAway) {
    DummyControl* control = SitedControl();
    // Set before the activation because the window is created there, and the border is checked as
    // part of its style.
    control->withBorder = true;
    ASSERT_EQ(S_OK, Verb(control, OLEIVERB_UIACTIVATE));

    HWND window = control->GetControlWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(m_container->get(), GetParent(window));
    RECT place{};
    GetWindowRect(window, &place);
    // GetWindowRect answers in screen coordinates. The two corners are mapped into the container's
    // client area so that they can be compared with the site's rectangle.
    MapWindowPoints(nullptr, m_container->get(), reinterpret_cast<POINT*>(&place), 2);
    // The outer edges match the site's rectangle exactly, so the border lies inside the place
    // given and does not add to it.
    EXPECT_EQ(10, place.left);
    EXPECT_EQ(20, place.top);
    EXPECT_EQ(110, place.right);
    EXPECT_EQ(70, place.bottom);
    EXPECT_NE(0, GetWindowLongW(window, GWL_STYLE) & WS_BORDER);
    EXPECT_TRUE(control->IsUIActive());
    // UI activation makes the control the active object once, even though it also takes the focus
    // on the way.
    EXPECT_EQ(1, m_site->activeObjectsSet);
    EXPECT_EQ(window, GetFocus());
    ASSERT_FALSE(m_site->focusChanges.empty());
    EXPECT_EQ(TRUE, m_site->focusChanges.back());

    Held<IOleInPlaceObject> inPlace = Query<IOleInPlaceObject>(control->Unknown(), IID_IOleInPlaceObject);
    EXPECT_EQ(S_OK, inPlace->InPlaceDeactivate());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, control->GetControlWindow());
    EXPECT_EQ(1, m_site->inPlaceDeactivations);
    HWND none = nullptr;
    // Without a window there is no handle to give, and GetWindow fails instead of returning
    // success with a null one.
    EXPECT_EQ(E_FAIL, inPlace->GetWindow(&none));
    // A second deactivation has nothing to do.
    EXPECT_EQ(S_OK, inPlace->InPlaceDeactivate());
    // The count stays at one, so a container may deactivate again without getting a second
    // notification.
    EXPECT_EQ(1, m_site->inPlaceDeactivations);
}

TEST_F(ControlSiteTest, AskingForTheFocusUIActivatesAnInPlaceControl) {
    DummyControl* control = SitedControl();
    ASSERT_EQ(S_OK, Verb(control, OLEIVERB_INPLACEACTIVATE));
    // In-place activation shows the window but does not make the control UI active. The focus is
    // put on the container explicitly, so that the change below comes from SetControlFocus alone.
    SetFocus(m_container->get());
    ASSERT_FALSE(control->IsUIActive());

    control->SetControlFocus();
    EXPECT_TRUE(control->IsUIActive());
    EXPECT_EQ(control->GetControlWindow(), GetFocus());
    // Taking the focus and becoming UI active lead to each other. The count of one shows that the
    // container still hears of it a single time.
    EXPECT_EQ(1, m_site->activeObjectsSet);
    ASSERT_FALSE(m_site->focusChanges.empty());
    EXPECT_EQ(TRUE, m_site->focusChanges.back());
    // Losing the focus is told to the container as well.
    SetFocus(m_container->get());
    EXPECT_EQ(FALSE, m_site->focusChanges.back());
}

TEST_F(ControlSiteTest, VerbsAboveZeroAreTheControlsAndHideHidesTheWindow) {
    DummyControl* control = SitedControl();
    ASSERT_EQ(S_OK, Verb(control, OLEIVERB_INPLACEACTIVATE));
    EXPECT_FALSE(control->IsUIActive());
    // Positive numbers are handed to the control's own verb hook, which records those it accepts.
    EXPECT_EQ(S_OK, Verb(control, 1));
    EXPECT_EQ((std::vector<LONG>{1}), control->customVerbs);
    // An unknown positive verb gets OLEOBJ_S_INVALIDVERB, which is a success code, while an
    // unknown negative one fails with E_NOTIMPL. Code that only checks for failure would miss the
    // first.
    EXPECT_EQ(OLEOBJ_S_INVALIDVERB, Verb(control, 5));
    EXPECT_EQ(E_NOTIMPL, Verb(control, -100));
    // Hiding keeps the control active, and SHOW makes the window visible again.
    EXPECT_EQ(S_OK, Verb(control, OLEIVERB_HIDE));
    EXPECT_FALSE(IsWindowVisible(control->GetControlWindow()));
    EXPECT_EQ(S_OK, Verb(control, OLEIVERB_SHOW));
    EXPECT_TRUE(IsWindowVisible(control->GetControlWindow()));
}

TEST_F(ControlSiteTest, CloseSavesADirtyControlWhenAskedAndDeactivatesIt) {
    DummyControl* control = SitedControl();
    ASSERT_EQ(S_OK, Verb(control, OLEIVERB_INPLACEACTIVATE));
    Held<IOleObject> object = Query<IOleObject>(control->Unknown(), IID_IOleObject);
    // The control has no changes yet, so the site is not asked to save, but closing still
    // deactivates the control.
    EXPECT_EQ(S_OK, object->Close(OLECLOSE_SAVEIFDIRTY));
    EXPECT_EQ(0, m_site->saves);
    EXPECT_FALSE(control->IsInPlaceActive());
    control->SetModifiedFlag();
    // NOSAVE leaves the changes unsaved and the control dirty. That is why the next Close, with
    // SAVEIFDIRTY, still finds something to save.
    EXPECT_EQ(S_OK, object->Close(OLECLOSE_NOSAVE));
    EXPECT_EQ(0, m_site->saves);
    EXPECT_EQ(S_OK, object->Close(OLECLOSE_SAVEIFDIRTY));
    EXPECT_EQ(1, m_site->saves);
}

TEST_F(ControlSiteTest, ModalDialogNotificationsNestAndReachTheFrameOnceEachWay) {
    DummyControl* control = SitedControl();
    ASSERT_EQ(S_OK, Verb(control, OLEIVERB_INPLACEACTIVATE));
    control->PreModalDialog();
    control->PreModalDialog();
    control->PostModalDialog();
    // The calls are counted: two before and one after leave the count at one. The frame was told
    // FALSE on the first call and has heard nothing since.
    EXPECT_EQ((std::vector<BOOL>{FALSE}), m_site->enableModeless);
    control->PostModalDialog();
    // One call more than was opened. The count must not drop below zero, or the next dialog would
    // go unannounced; the list staying at FALSE, TRUE shows that nothing further was sent.
    control->PostModalDialog();
    EXPECT_EQ((std::vector<BOOL>{FALSE, TRUE}), m_site->enableModeless);
}

TEST_F(ControlSiteTest, InvalidationGoesToTheWindowOrWithoutOneToTheViewSink) {
    DummyControl* control = SitedControl();
    Held<IViewObject2> view = Query<IViewObject2>(control->Unknown(), IID_IViewObject2);
    auto* sink = new ViewSink;
    ASSERT_EQ(S_OK, view->SetAdvise(DVASPECT_CONTENT, 0, sink));
    // There is no window yet, so the only one to tell is the view sink, through which a container
    // learns that it has to draw the control again.
    control->InvalidateControl();
    EXPECT_EQ(1, sink->viewChanges);

    ASSERT_EQ(S_OK, Verb(control, OLEIVERB_INPLACEACTIVATE));
    HWND window = control->GetControlWindow();
    // Activation leaves the new window with areas still to be painted. Painting them now means
    // that the update region read below comes from the next call alone.
    UpdateWindow(window);
    const RECT part{2, 3, 12, 13};
    control->InvalidateControl(&part, false);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_TRUE(EqualRect(&part, &update));
    // With a window the invalidation goes there and not to the sink, so the count has not moved.
    EXPECT_EQ(1, sink->viewChanges);

    // A null sink ends the connection, and the view object gives back the reference it held.
    view->SetAdvise(DVASPECT_CONTENT, 0, nullptr);
    EXPECT_EQ(1u, sink->references);
    sink->Release();
}

TEST_F(ControlSiteTest, TheExtentIsKeptInPixelsAndOfferedInHimetric) {
    DummyControl* control = SitedControl();
    Held<IOleObject> object = Query<IOleObject>(control->Unknown(), IID_IOleObject);
    // Containers speak in HIMETRIC units of a hundredth of a millimetre, 2540 to the inch. At 96
    // pixels per inch, 200 pixels are about 5292 units.
    SIZEL himetric = PixelsToHimetric(SIZE{200, 80});
    ASSERT_EQ(S_OK, object->SetExtent(DVASPECT_CONTENT, &himetric));
    EXPECT_EQ(200, control->GetControlSize().cx);
    EXPECT_EQ(80, control->GetControlSize().cy);
    SIZEL answered{};
    EXPECT_EQ(S_OK, object->GetExtent(DVASPECT_CONTENT, &answered));
    // The extent went in as HIMETRIC, was kept as 200 by 80 pixels and is converted again on the
    // way out. Both conversions must round alike, or a container would see the size drift.
    EXPECT_EQ(himetric.cx, answered.cx);
    EXPECT_EQ(himetric.cy, answered.cy);

    // An extent the control refuses leaves it as it was.
    SIZEL tooWide = PixelsToHimetric(SIZE{6000, 80});
    // A width of 6000 pixels is more than this control accepts. SetControlSize refuses the same
    // width below, so both ways of setting a size ask the control.
    EXPECT_EQ(E_FAIL, object->SetExtent(DVASPECT_CONTENT, &tooWide));
    EXPECT_EQ(200, control->GetControlSize().cx);
    EXPECT_FALSE(control->SetControlSize(6000, 10));
    EXPECT_EQ(DV_E_DVASPECT, object->SetExtent(DVASPECT_ICON, &himetric));
    EXPECT_EQ(E_POINTER, object->GetExtent(DVASPECT_CONTENT, nullptr));

    // An active control asks its container for the room of a new size.
    ASSERT_EQ(S_OK, Verb(control, OLEIVERB_INPLACEACTIVATE));
    // The control does not simply resize its window: the container decides about the room. The
    // rectangle it is asked for keeps the corner at 10, 20 and adds the new size, giving 160 for
    // the right edge and 60 for the bottom.
    ASSERT_TRUE(control->SetControlSize(150, 40));
    ASSERT_EQ(1u, m_site->positionChanges.size());
    const RECT expected{10, 20, 160, 60};
    EXPECT_TRUE(EqualRect(&expected, &m_site->positionChanges[0]));
}

TEST_F(ControlSiteTest, AControlThatNeedsReflectionGetsAReflectWindowUnlessTheContainerReflects) {
    struct Case {
        bool needsReflection;
        int ambientMessageReflect; ///< -1: not answered
        bool expectReflectWindow;
    };
    // The reflect window is expected only when the control needs reflected messages and the
    // container has not said that it reflects them. No answer counts like a refusal.
    const Case cases[] = {
        {false, -1, false},
        {true, 1, false},
        {true, 0, true},
        {true, -1, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.needsReflection << " " << test.ambientMessageReflect);
        // The site is shared by all rounds, so the answer of the round before has to go, or the
        // case without an answer would not be tested.
        m_site->ambients.erase(DISPID_AMBIENT_MESSAGEREFLECT);
        if (test.ambientMessageReflect >= 0) {
            m_site->SetAmbientBool(DISPID_AMBIENT_MESSAGEREFLECT, test.ambientMessageReflect != 0);
        }
        DummyControl* control = NewControl();
        // Set before the activation, because that is when the control's parent window is chosen.
        control->reflects = test.needsReflection;
        SitedControl(control);
        ASSERT_EQ(S_OK, Verb(control, OLEIVERB_INPLACEACTIVATE));
        HWND window = control->GetControlWindow();
        HWND parent = GetParent(window);
        // Without a reflect window the control's parent is the container window itself. With one,
        // another window stands between them.
        EXPECT_EQ(test.expectReflectWindow, parent != m_container->get());
        if (!test.expectReflectWindow) {
            continue;
        }
        EXPECT_EQ(m_container->get(), GetParent(parent));
        // The control fills its reflect window, which gets the place in the container.
        RECT client{};
        GetClientRect(window, &client);
        // The size is that of the site's rectangle: 110 less 10 is 100 wide, and 70 less 20 is 50
        // high.
        EXPECT_EQ(100, client.right);
        EXPECT_EQ(50, client.bottom);
        // A notification for the control comes back to it reflected.
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), reinterpret_cast<LPARAM>(window));
        // The header names the control's window as the sender, which tells the parent whom the
        // notification concerns.
        NMHDR header{window, 7, 0};
        SendMessageW(parent, WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&header));
        // A reflected message is the original number plus 0x2000. WM_COMMAND, 0x0111, becomes
        // 0x2111, and WM_NOTIFY, 0x004E, becomes 0x204E, so the control can tell its own
        // notifications from those of its children.
        EXPECT_EQ((std::vector<UINT>{OCM_COMMAND, OCM_NOTIFY}), control->reflectedMessages);
        // Deactivation takes the reflect window with it.
        Held<IOleInPlaceObject> inPlace = Query<IOleInPlaceObject>(control->Unknown(), IID_IOleInPlaceObject);
        inPlace->InPlaceDeactivate();
        EXPECT_FALSE(IsWindow(parent));
    }
}

TEST_F(ControlSiteTest, AWindowMadeBeforeActivationWaitsParkedAndMovesIntoTheContainer) {
    DummyControl* control = NewControl();
    // A child window needs a parent, and there is no container yet. The window therefore waits,
    // hidden, under the parking window.
    HWND window = control->CreateParkedWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_TRUE(IsParkedWindow(window));
    // Asking again returns the window that is already there and does not make a second one.
    EXPECT_EQ(window, control->CreateParkedWindow());

    SitedControl(control);
    ASSERT_EQ(S_OK, Verb(control, OLEIVERB_INPLACEACTIVATE));
    // The same handle after the activation shows that the window was moved and not created anew,
    // so anything already done to it is kept.
    EXPECT_EQ(window, control->GetControlWindow());
    EXPECT_EQ(m_container->get(), GetParent(window));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsParkedWindow(window));
}

TEST_F(ControlSiteTest, TheHostIsDetectedOnceFromTheFrameWindowAndMayKeepTheControlsExtent) {
    DummyControl* control = SitedControl();
    // These answers are set before the activation because the host is detected during it.
    control->keepsExtent = true;
    control->hostTypeAnswer = 8;
    ASSERT_TRUE(control->SetControlSize(40, 30));
    EXPECT_EQ(0, control->HostType());
    ASSERT_EQ(S_OK, Verb(control, OLEIVERB_INPLACEACTIVATE));
    EXPECT_EQ(8, control->HostType());
    // The hook ran once and got the frame window, which for this site is the container window.
    EXPECT_EQ((std::vector<HWND>{m_container->get()}), control->hostDetections);
    // The container's rectangle places the control; its own extent stays.
    RECT client{};
    GetClientRect(control->GetControlWindow(), &client);
    // The site offers 100 by 50, which an ordinary control takes as its size. This one keeps its
    // own 40 by 30, and only the position comes from the container.
    EXPECT_EQ(40, client.right);
    EXPECT_EQ(30, client.bottom);

    // The host is known for the control's life: no second detection.
    Held<IOleInPlaceObject> inPlace = Query<IOleInPlaceObject>(control->Unknown(), IID_IOleInPlaceObject);
    inPlace->InPlaceDeactivate();
    // A different answer from the hook would show up as host type 3 if the detection ran again.
    // The type staying 8 proves that the first result is used.
    control->hostTypeAnswer = 3;
    ASSERT_EQ(S_OK, Verb(control, OLEIVERB_INPLACEACTIVATE));
    EXPECT_EQ(8, control->HostType());
    EXPECT_EQ(1u, control->hostDetections.size());
}

TEST_F(ControlSiteTest, KeysGoToTheContainersAcceleratorsAndColoursToThePaletteHook) {
    DummyControl* control = SitedControl();
    m_site->acceleratorKey = VK_F2;
    Held<IOleInPlaceActiveObject> active =
        Query<IOleInPlaceActiveObject>(control->Unknown(), IID_IOleInPlaceActiveObject);
    // The site claims F2 as an accelerator and nothing else. S_OK means that the container has
    // used the key, and S_FALSE that the caller should go on handling it.
    MSG accelerator{m_container->get(), WM_KEYDOWN, VK_F2, 0, 0, {}};
    MSG plain{m_container->get(), WM_KEYDOWN, 'A', 0, 0, {}};
    EXPECT_EQ(S_OK, active->TranslateAccelerator(&accelerator));
    EXPECT_EQ(S_FALSE, active->TranslateAccelerator(&plain));
    EXPECT_EQ(E_POINTER, active->TranslateAccelerator(nullptr));

    Held<IViewObject2> view = Query<IViewObject2>(control->Unknown(), IID_IViewObject2);
    // Not a real address, only something other than null, so that the null found afterwards must
    // have been written by GetColorSet. It must not be read or freed.
    LOGPALETTE* palette = reinterpret_cast<LOGPALETTE*>(1);
    EXPECT_EQ(S_FALSE, view->GetColorSet(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, &palette));
    EXPECT_EQ(nullptr, palette);
    control->withPalette = true;
    control->color = RGB(9, 8, 7);
    ASSERT_EQ(S_OK, view->GetColorSet(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, &palette));
    ASSERT_NE(nullptr, palette);
    EXPECT_EQ(2, palette->palNumEntries);
    // The second of the two entries carries the control's colour, whose red part is the 9 from
    // RGB(9, 8, 7).
    EXPECT_EQ(9, palette->palPalEntry[1].peRed);
    // The palette was allocated for the caller with the COM task allocator, so the caller frees
    // it.
    CoTaskMemFree(palette);
}

TEST_F(ControlSiteTest, AControlReleasedByASinkDuringAWindowMessageLivesUntilTheMessageIsHandled) {
    // The sink holds the control's only reference.
    DummyControl* control = DummyControl::Create();
    {
        // The control is connected by hand and not through SitedControl, since the fixture would
        // keep a reference. The holder releases its own at the end of the block, leaving only the
        // one from Create.
        Held<IOleObject> object = Query<IOleObject>(control->Unknown(), IID_IOleObject);
        ASSERT_EQ(S_OK, object->SetClientSite(m_site));
        ASSERT_EQ(S_OK, object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, m_site, 0, m_container->get(),
                                       &m_site->position));
    }
    auto* sink = new EventSink;
    Held<IConnectionPointContainer> container =
        Query<IConnectionPointContainer>(control->Unknown(), IID_IConnectionPointContainer);
    Held<IConnectionPoint> point;
    ASSERT_EQ(S_OK, container->FindConnectionPoint(DIID_DZtDummyEvents, point.out()));
    ASSERT_EQ(S_OK, point->Advise(sink, &sink->cookie));
    // The point and its container would each keep the control alive, so both are dropped before
    // the event.
    point.Reset();
    container.Reset();
    // The sink releases this pointer when its event arrives. That is the last outside reference,
    // given up while the control is still in the middle of handling the key message.
    sink->releaseOnEvent = control->Unknown();
    HWND window = control->GetControlWindow();
    const int destroyedBefore = DummyControl::destroyedCount;

    // The message handler has to hold a reference of its own until it is done. Otherwise the
    // control would be destroyed inside the event, and the code after it would run on freed
    // memory.
    SendMessageW(window, WM_KEYDOWN, 'A', 0);

    // A static member, because the object can no longer be asked once the message has been
    // handled.
    EXPECT_TRUE(DummyControl::aliveAfterKeyEvent);
    EXPECT_EQ(destroyedBefore + 1, DummyControl::destroyedCount);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(1u, sink->events.size());
    sink->Release();
}

TEST_F(ControlSiteTest, ThePropertiesVerbShowsThePagesModallyAndTellsTheContainer) {
    Held<IClassFactory> factory;
    ASSERT_EQ(S_OK, GetServerClassObject(CLSID_ZtDummyPage, IID_IClassFactory, factory.outVoid()));
    DWORD registration = 0;
    // The property frame creates its pages by class id. Registering the factory for this process
    // lets it find the page without registry entries.
    ASSERT_EQ(S_OK, CoRegisterClassObject(CLSID_ZtDummyPage, factory.get(), CLSCTX_INPROC_SERVER,
                                          REGCLS_MULTIPLEUSE, &registration));
    DummyControl* control = SitedControl();
    ASSERT_EQ(S_OK, Verb(control, OLEIVERB_INPLACEACTIVATE));
    std::vector<BOOL> modelessWhileOpen;
    // The verb below returns only after its dialog has closed, so the driver has to act from
    // inside it. It copies what the frame was told so far and then presses OK.
    DialogDriver driver("", {[&](HWND frame) {
                            modelessWhileOpen = m_site->enableModeless;
                            PressButton(frame, IDOK);
                            return true;
                        }});
    EXPECT_EQ(S_OK, Verb(control, OLEIVERB_PROPERTIES));
    CoRevokeClassObject(registration);
    EXPECT_TRUE(driver.Finished());
    // While the pages were open the frame had been disabled and not yet enabled again. The TRUE
    // comes only after the dialog has gone.
    EXPECT_EQ((std::vector<BOOL>{FALSE}), modelessWhileOpen);
    EXPECT_EQ((std::vector<BOOL>{FALSE, TRUE}), m_site->enableModeless);
}

TEST_F(ControlSiteTest, WindowClassesGoWithTheModuleAndComeBackWithTheNextWindow) {
    DummyControl* control = SitedControl();
    // Makes the activation create a reflect window too, so that its class is registered along with
    // the control's own. The parked window further down adds the parking class.
    control->reflects = true;
    ASSERT_EQ(S_OK, Verb(control, OLEIVERB_INPLACEACTIVATE));
    Held<IOleInPlaceObject> inPlace = Query<IOleInPlaceObject>(control->Unknown(), IID_IOleInPlaceObject);
    inPlace->InPlaceDeactivate();
    ASSERT_NE(nullptr, control->CreateParkedWindow());
    // Windows refuses to unregister a class while a window of it exists. The control window goes
    // first, and then the parking window, which is removed only when it holds no more children.
    DestroyWindow(control->GetControlWindow());
    ReleaseParkingWindowIfEmpty();

    UnregisterControlWindowClasses();
    WNDCLASSA unused{};
    for (const char* name : {"ZtDummyWndClass", "ZtCtlFrameReflect", "ZtCtlFrameParking"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(GetClassInfoA(ServerModule(), name, &unused));
    }
    // The control needs no preparation by the caller: the class is registered again when a window
    // is next created.
    ASSERT_EQ(S_OK, Verb(control, OLEIVERB_INPLACEACTIVATE));
    EXPECT_NE(nullptr, control->GetControlWindow());
    EXPECT_TRUE(GetClassInfoA(ServerModule(), "ZtDummyWndClass", &unused));
}

} // namespace
