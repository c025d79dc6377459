//===- tests/ctlframe/control_test_support.h - Containers for the control tests -===//
//
// What the control base's tests add to the shared containers: a sink of the dummy
// control's events and a fixture that starts OLE and installs the dummy control's
// server.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "dummy_control.h"

#include "support/ole_host_support.h"

#include <gtest/gtest.h>
#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

/// One event as a sink received it.
struct ReceivedEvent {
    DISPID dispid = 0;
    std::vector<LONG> numbers; ///< the plain numeric arguments, in declaration order
};

/// A sink of the dummy events: records each event; for Edited it replaces the text
/// and the cancel flag with its own, for KeyDown the key code.
class EventSink final : public TestEventSink {
public:
    EventSink() : TestEventSink(DIID_DZtDummyEvents) {}

    std::vector<ReceivedEvent> events;
    std::wstring editText = L"sink text";
    SHORT cancel = -1;
    SHORT keyCode = 'B';
    /// When set, the sink unadvises itself from this point during its first event.
    IConnectionPoint* unadviseFrom = nullptr;
    DWORD cookie = 0;
    /// When set, the sink releases this reference during its first event.
    IUnknown* releaseOnEvent = nullptr;

    STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        ReceivedEvent event;
        event.dispid = dispid;
        // The arguments arrive last first.
        for (UINT index = parameters->cArgs; index-- > 0;) {
            const VARIANTARG& argument = parameters->rgvarg[index];
            if (argument.vt == VT_I4) {
                event.numbers.push_back(argument.lVal);
            } else if (argument.vt == VT_I2) {
                event.numbers.push_back(argument.iVal);
            } else if (argument.vt == (VT_BSTR | VT_BYREF)) {
                SysFreeString(*argument.pbstrVal);
                *argument.pbstrVal = SysAllocString(editText.c_str());
            } else if (argument.vt == (VT_I2 | VT_BYREF)) {
                *argument.piVal = dispid == DISPID_KEYDOWN ? keyCode : cancel;
            }
        }
        events.push_back(event);
        if (releaseOnEvent != nullptr) {
            IUnknown* held = releaseOnEvent;
            releaseOnEvent = nullptr;
            held->Release();
        }
        if (unadviseFrom != nullptr) {
            IConnectionPoint* point = unadviseFrom;
            unadviseFrom = nullptr;
            point->Unadvise(cookie);
        }
        return S_OK;
    }
};

/// Starts OLE on the test's thread and installs the dummy control's server.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        InstallDummyControlServer();
    }
    void TearDown() override {
        m_controls.clear();
        OleUninitialize();
    }

    /// A new dummy control, released at the end of the test.
    DummyControl* NewControl() {
        DummyControl* control = DummyControl::Create();
        m_controls.emplace_back(control->Unknown());
        return control;
    }
    template <class Interface>
    static Held<Interface> Query(IUnknown* object, REFIID iid) {
        Held<Interface> held;
        EXPECT_EQ(S_OK, object->QueryInterface(iid, held.outVoid()));
        return held;
    }

private:
    struct Release {
        void operator()(IUnknown* unknown) const { unknown->Release(); }
    };
    std::vector<std::unique_ptr<IUnknown, Release>> m_controls;
};
