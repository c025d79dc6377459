//===- tests/ctlframe/control_events_test.cpp - Connection points and class information -===//
//
// The control's outgoing side without a container: its two connection points, what
// they accept and refuse, event firing to several sinks with by-reference results,
// sinks that leave during an event, frozen events, property-change notification, and
// the class information a container reads to find the events interface.
//
//===----------------------------------------------------------------------===//
#include "control_test_support.h"

#include <gtest/gtest.h>

namespace {

using ControlEventsTest = ControlTest;

// Both values travel by reference so that a sink can write an answer back. FireEvent gets its
// arguments untyped, so a caller passes pointers that match this table in type and order: first a
// BSTR*, then a SHORT*.
const VARTYPE kEditedParameters[] = {VT_BSTR | VT_BYREF, VT_I2 | VT_BYREF};
const EVENTINFO kEditedEvent = {2, 2, kEditedParameters};

// Goes the way a container does: the control is asked for its connection point container, and that
// for the point of one outgoing interface. The returned holder keeps the point's reference, while
// the container's reference ends with this call.
Held<IConnectionPoint> FindPoint(IUnknown* control, REFIID iid) {
    Held<IConnectionPointContainer> container;
    EXPECT_EQ(S_OK, control->QueryInterface(IID_IConnectionPointContainer, container.outVoid()));
    Held<IConnectionPoint> point;
    EXPECT_EQ(S_OK, container->FindConnectionPoint(iid, point.out()));
    return point;
}

TEST_F(ControlEventsTest, TheContainerOffersTheEventsAndPropertyChangePointsOnly) {
    DummyControl* control = NewControl();
    Held<IConnectionPointContainer> container =
        Query<IConnectionPointContainer>(control->Unknown(), IID_IConnectionPointContainer);
    Held<IConnectionPoint> point;
    // The control does answer IDispatch when queried for it, but as an incoming interface. Only
    // interfaces it calls out on have a connection point.
    EXPECT_EQ(CONNECT_E_NOCONNECTION, container->FindConnectionPoint(IID_IDispatch, point.out()));
    // The interface asked for here is one the control has a point for, so the error can only come
    // from the null out pointer.
    EXPECT_EQ(E_POINTER, container->FindConnectionPoint(IID_IPropertyNotifySink, nullptr));

    Held<IEnumConnectionPoints> points;
    ASSERT_EQ(S_OK, container->EnumConnectionPoints(points.out()));
    IConnectionPoint* found[3] = {};
    ULONG fetched = 0;
    // Asking for three where two exist makes Next return S_FALSE, and only the first fetched
    // entries of the array are filled. The check of the count below stops the test before the loop
    // could read an empty entry.
    EXPECT_EQ(S_FALSE, points->Next(3, found, &fetched));
    ASSERT_EQ(2u, fetched);
    // The order is checked as well: the events point comes first, the property-change point
    // second.
    const IID expected[] = {DIID_DZtDummyEvents, IID_IPropertyNotifySink};
    for (ULONG index = 0; index < fetched; ++index) {
        IID iid{};
        EXPECT_EQ(S_OK, found[index]->GetConnectionInterface(&iid));
        EXPECT_TRUE(IsEqualIID(expected[index], iid));
        // Each point leads back to the control itself.
        Held<IConnectionPointContainer> back;
        EXPECT_EQ(S_OK, found[index]->GetConnectionPointContainer(back.out()));
        Held<IUnknown> identity;
        // COM compares objects by their IUnknown pointer. Other interface pointers of the same
        // object may differ, so the way back is checked on IUnknown.
        back->QueryInterface(IID_IUnknown, identity.outVoid());
        EXPECT_EQ(control->Unknown(), identity.get());
        // Next hands out each point with a reference of its own, and the plain array does not
        // release it.
        found[index]->Release();
    }
}

TEST_F(ControlEventsTest, AdviseAndUnadviseRefuseWhatTheyCannotConnect) {
    DummyControl* control = NewControl();
    Held<IConnectionPoint> events = FindPoint(control->Unknown(), DIID_DZtDummyEvents);
    auto* wrongSink = new PropertySink;
    // A value other than zero, so that the zero expected after the refused Advise must have been
    // written by Advise itself.
    DWORD cookie = 1234;
    EXPECT_EQ(CONNECT_E_CANNOTCONNECT, events->Advise(wrongSink, &cookie));
    EXPECT_EQ(0u, cookie);
    EXPECT_EQ(E_POINTER, events->Advise(nullptr, &cookie));
    // Neither refusal may leave a reference behind: the one counted here is the test's own from
    // creating the sink.
    EXPECT_EQ(1u, wrongSink->references);
    wrongSink->Release();

    auto* sink = new EventSink;
    ASSERT_EQ(S_OK, events->Advise(sink, &cookie));
    EXPECT_NE(0u, cookie);
    // Zero is not a cookie that Advise gave out, as the line above checks, so it names no
    // connection.
    EXPECT_EQ(CONNECT_E_NOCONNECTION, events->Unadvise(0));
    // A neighbouring number must not end the real connection. The successful Unadvise with the
    // true cookie that follows shows that it was still there.
    EXPECT_EQ(CONNECT_E_NOCONNECTION, events->Unadvise(cookie + 1));
    EXPECT_EQ(S_OK, events->Unadvise(cookie));
    // A cookie is used up by its first Unadvise, so repeating it is an error and not a quiet
    // success.
    EXPECT_EQ(CONNECT_E_NOCONNECTION, events->Unadvise(cookie));
    // The point let go of every reference it took.
    EXPECT_EQ(1u, sink->references);
    sink->Release();
}

TEST_F(ControlEventsTest, AnEventReachesEverySinkAndByReferenceResultsComeBack) {
    DummyControl* control = NewControl();
    Held<IConnectionPoint> events = FindPoint(control->Unknown(), DIID_DZtDummyEvents);
    auto* first = new EventSink;
    auto* second = new EventSink;
    // Only the second sink is given answers. It is also the one advised last, so its values are
    // the ones that remain when the event has reached both.
    second->editText = L"last word";
    second->cancel = 1;
    DWORD cookies[2] = {};
    ASSERT_EQ(S_OK, events->Advise(first, &cookies[0]));
    ASSERT_EQ(S_OK, events->Advise(second, &cookies[1]));

    // Through the dispatch path of the automation object.
    ASSERT_EQ(S_OK, control->Automation()->Ping(3, -4));
    // Both sinks must see the same event once, with the arguments in the order Ping got them: 3
    // and then -4.
    for (EventSink* sink : {first, second}) {
        ASSERT_EQ(1u, sink->events.size());
        EXPECT_EQ(1, sink->events[0].dispid);
        EXPECT_EQ((std::vector<LONG>{3, -4}), sink->events[0].numbers);
    }

    // By reference: what the last sink leaves is what the control reads.
    BSTR text = SysAllocString(L"mine");
    SHORT cancel = 0;
    // The addresses are passed, not the values. A sink that answers replaces the string behind the
    // pointer, so the test must read text and cancel again after the call.
    control->FireEvent(kEditedEvent, &text, &cancel);
    EXPECT_STREQ(L"last word", text);
    EXPECT_EQ(1, cancel);
    // This frees the string that is in the variable now, which is the sink's replacement and not
    // the one allocated above.
    SysFreeString(text);

    // The connections are listed with their cookies.
    Held<IEnumConnections> connections;
    ASSERT_EQ(S_OK, events->EnumConnections(connections.out()));
    CONNECTDATA data[2] = {};
    ULONG fetched = 0;
    // Two are asked for and two exist, so the answer is S_OK. Sinks are listed in the order they
    // were advised.
    EXPECT_EQ(S_OK, connections->Next(2, data, &fetched));
    ASSERT_EQ(2u, fetched);
    EXPECT_EQ(cookies[0], data[0].dwCookie);
    EXPECT_EQ(cookies[1], data[1].dwCookie);
    // Each CONNECTDATA carries a counted pointer to its sink, and the caller has to release it.
    data[0].pUnk->Release();
    data[1].pUnk->Release();

    events->Unadvise(cookies[0]);
    events->Unadvise(cookies[1]);
    first->Release();
    second->Release();
}

TEST_F(ControlEventsTest, ASinkThatLeavesDuringAnEventDoesNotCostTheOthersTheirEvent) {
    DummyControl* control = NewControl();
    Held<IConnectionPoint> events = FindPoint(control->Unknown(), DIID_DZtDummyEvents);
    auto* leaving = new EventSink;
    auto* staying = new EventSink;
    // The cookie goes straight into the sink because the sink needs it to end its own connection
    // from inside the event.
    ASSERT_EQ(S_OK, events->Advise(leaving, &leaving->cookie));
    ASSERT_EQ(S_OK, events->Advise(staying, &staying->cookie));
    // The sink leaves through this point when its event arrives. It was advised first, so its
    // entry disappears while the other sink is still waiting for the same event.
    leaving->unadviseFrom = events.get();
    // The host's only reference goes with the connection: the sink lives on until the
    // event is through because the walk holds its own.
    leaving->Release();

    control->FireClicked(1, 2);
    EXPECT_EQ(1u, staying->events.size());
    // The leaving sink is disconnected by now and may be gone, so its pointer is not used again.
    // Only the staying sink's count is checked.
    control->FireClicked(3, 4);
    EXPECT_EQ(2u, staying->events.size());

    events->Unadvise(staying->cookie);
    staying->Release();
}

TEST_F(ControlEventsTest, FrozenEventsAreDroppedUntilTheContainerThawsThem) {
    DummyControl* control = NewControl();
    Held<IConnectionPoint> events = FindPoint(control->Unknown(), DIID_DZtDummyEvents);
    auto* sink = new EventSink;
    ASSERT_EQ(S_OK, events->Advise(sink, &sink->cookie));
    Held<IOleControl> oleControl = Query<IOleControl>(control->Unknown(), IID_IOleControl);

    // Freezing is counted. Two calls with TRUE need two with FALSE before events flow again.
    oleControl->FreezeEvents(TRUE);
    oleControl->FreezeEvents(TRUE);
    control->FireClicked(1, 1);
    oleControl->FreezeEvents(FALSE);
    // One of the two freezes is still in force here, so this event is dropped like the one before.
    control->FireClicked(2, 2);
    EXPECT_TRUE(sink->events.empty());
    oleControl->FreezeEvents(FALSE);
    control->FireClicked(3, 3);
    // One event, carrying 3 and 3, shows that the events fired while frozen were dropped and not
    // queued for later.
    ASSERT_EQ(1u, sink->events.size());
    EXPECT_EQ((std::vector<LONG>{3, 3}), sink->events[0].numbers);

    events->Unadvise(sink->cookie);
    sink->Release();
}

TEST_F(ControlEventsTest, PropertySinksAreAskedBeforeAChangeAndToldAfterIt) {
    DummyControl* control = NewControl();
    Held<IConnectionPoint> point = FindPoint(control->Unknown(), IID_IPropertyNotifySink);
    auto* sink = new PropertySink;
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, point->Advise(sink, &cookie));

    BSTR caption = SysAllocString(L"first");
    EXPECT_EQ(S_OK, control->Automation()->put_Caption(caption));
    // The caption has dispatch id 1. With one entry in each list, the sink was asked once before
    // the change and told once after it.
    EXPECT_EQ((std::vector<DISPID>{1}), sink->requested);
    EXPECT_EQ((std::vector<DISPID>{1}), sink->changed);

    // A sink that refuses the edit keeps the property as it was, and the refusal is
    // an automation error of the control.
    sink->editAnswer = S_FALSE;
    SysFreeString(caption);
    caption = SysAllocString(L"second");
    // The control's own error number is placed in the automation control facility: 0x800A0000
    // combined with 20002, which is 0x4E22, gives 0x800A4E22.
    EXPECT_EQ(static_cast<HRESULT>(0x800A0000 | 20002), control->Automation()->put_Caption(caption));
    EXPECT_EQ(L"first", control->caption);
    // Still the one entry from the first change, since a refused edit is not announced as done.
    EXPECT_EQ(1u, sink->changed.size());
    SysFreeString(caption);

    point->Unadvise(cookie);
    sink->Release();
}

TEST_F(ControlEventsTest, TheClassInformationNamesTheCoclassItsEventsAndItsPages) {
    DummyControl* control = NewControl();
    Held<IProvideClassInfo2> classInfo =
        Query<IProvideClassInfo2>(control->Unknown(), IID_IProvideClassInfo2);
    Held<ITypeInfo> info;
    ASSERT_EQ(S_OK, classInfo->GetClassInfo(info.out()));
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
    EXPECT_EQ(TKIND_COCLASS, attributes->typekind);
    EXPECT_TRUE(IsEqualGUID(CLSID_ZtDummyControl, attributes->guid));
    // The attributes belong to the type information and go back through it. They are not freed
    // directly.
    info->ReleaseTypeAttr(attributes);

    GUID events{};
    EXPECT_EQ(S_OK, classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events));
    EXPECT_TRUE(IsEqualGUID(DIID_DZtDummyEvents, events));
    // The default source interface is the one kind supported here, so the next number is an
    // invalid argument.
    EXPECT_EQ(E_INVALIDARG, classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID + 1, &events));
    EXPECT_EQ(E_POINTER, classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, nullptr));

    Held<ISpecifyPropertyPages> pages =
        Query<ISpecifyPropertyPages>(control->Unknown(), IID_ISpecifyPropertyPages);
    CAUUID ids{};
    ASSERT_EQ(S_OK, pages->GetPages(&ids));
    ASSERT_EQ(1u, ids.cElems);
    EXPECT_TRUE(IsEqualGUID(CLSID_ZtDummyPage, ids.pElems[0]));
    // GetPages allocates the array of ids with the COM task allocator and leaves it to the caller
    // to free.
    CoTaskMemFree(ids.pElems);

    // The control's IDispatch is the automation object's, under the control's identity.
    Held<IDispatch> dispatch = Query<IDispatch>(control->Unknown(), IID_IDispatch);
    Held<IUnknown> identity;
    dispatch->QueryInterface(IID_IUnknown, identity.outVoid());
    EXPECT_EQ(control->Unknown(), identity.get());
    // GetIDsOfNames takes a pointer to non-const text although it only reads the name, hence the
    // cast. Automation names are matched without regard to case, so lower case will do.
    LPOLESTR name = const_cast<LPOLESTR>(L"caption");
    DISPID dispid = 0;
    EXPECT_EQ(S_OK, dispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &dispid));
    EXPECT_EQ(1, dispid);
}

} // namespace
