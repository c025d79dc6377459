// The control's events as a C++ host receives them: the view's reports, sent by the
// view's own senders, become the events of DZtEvents at an advised sink, each subject
// to its enable; by-reference answers (an edited text, a cancel, a chosen action) go
// back into the view's buffers cut to their sizes, also through the Safe variants'
// ZtEventArg objects; and the control stays alive while a sink releases it.
#define ZT_TYPELIB_WITHOUT_ENUMS

#include "control/book_control.h"
#include "control/object_table.h"

#include "api/api_conventions.h"
#include "ctlframe/server_counts.h"
#include "view/sheet_view.h"

#include "support/ole_host_support.h"

#include "zentab_h.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

/// One event as a sink received it: its DISPID and its arguments in declaration
/// order, numbers as their decimal text, texts in quotes and ZtEventArg values as
/// "arg:" and the value's text.
struct Received {
    DISPID dispid = 0;
    std::vector<std::string> arguments;
};

std::string Narrow(const wchar_t* text) {
    std::string narrow;
    for (; text != nullptr && *text != L'\0'; ++text) {
        narrow += static_cast<char>(*text);
    }
    return narrow;
}

/// The Value of a ZtEventArg, through its dispatch interface as a script reads it.
VARIANT ArgumentValue(IDispatch* argument) {
    VARIANT value;
    VariantInit(&value);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(S_OK, argument->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr,
                                     nullptr));
    return value;
}

/// Sets the Value of a ZtEventArg as a script does.
HRESULT SetArgumentValue(IDispatch* argument, VARIANT value) {
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{&value, &named, 1, 1};
    return argument->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYPUT, &parameters, nullptr, nullptr,
                            nullptr);
}

std::string Describe(const VARIANTARG& argument) {
    switch (argument.vt) {
    case VT_I4:
        return std::to_string(argument.lVal);
    case VT_I2:
        return std::to_string(argument.iVal);
    case VT_BYREF | VT_I2:
        return std::to_string(*argument.piVal);
    case VT_BYREF | VT_BSTR:
        return "\"" + Narrow(*argument.pbstrVal) + "\"";
    case VT_BYREF | VT_DISPATCH: {
        VARIANT value = ArgumentValue(*argument.ppdispVal);
        VARIANT text;
        VariantInit(&text);
        std::string described = "arg:";
        if (V_VT(&value) == VT_EMPTY || V_VT(&value) == VT_NULL) {
            described += "empty";
        } else if (SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR))) {
            described += Narrow(V_BSTR(&text));
        }
        VariantClear(&text);
        VariantClear(&value);
        return described;
    }
    default:
        return "type " + std::to_string(argument.vt);
    }
}

/// A sink of DZtEvents: records every event, then lets the test's answer run on its
/// arguments (in declaration order).
class RecordingSink final : public TestEventSink {
public:
    RecordingSink() : TestEventSink(DIID_DZtEvents) {}

    std::vector<Received> events;
    std::function<void(DISPID, std::vector<VARIANTARG*>&)> answer;

    STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        Received record{dispid, {}};
        std::vector<VARIANTARG*> arguments;
        for (UINT index = parameters->cArgs; index-- > 0;) {
            record.arguments.push_back(Describe(parameters->rgvarg[index]));
            arguments.push_back(&parameters->rgvarg[index]);
        }
        events.push_back(record);
        if (answer) {
            answer(dispid, arguments);
        }
        return S_OK;
    }
};

VARIANT Bool(bool on) {
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_BOOL;
    V_BOOL(&value) = on ? VARIANT_TRUE : VARIANT_FALSE;
    return value;
}

/// A text VARIANT; the caller clears it.
VARIANT Text(const std::string& text) {
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_BSTR;
    V_BSTR(&value) = SysAllocStringLen(nullptr, static_cast<UINT>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        V_BSTR(&value)[i] = static_cast<unsigned char>(text[i]);
    }
    return value;
}

/// Replaces a by-reference BSTR as a host does: frees the old one, leaves a new one.
void ReplaceText(VARIANTARG* argument, const std::string& text) {
    VARIANT value = Text(text);
    SysFreeString(*argument->pbstrVal);
    *argument->pbstrVal = V_BSTR(&value);
}

HRESULT PutFlag(IDispatch* object, DISPID member, bool on) {
    VARIANT value = Bool(on);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{&value, &named, 1, 1};
    return object->Invoke(member, IID_NULL, 0, DISPATCH_PROPERTYPUT, &parameters, nullptr, nullptr, nullptr);
}

/// A control not placed in any container, with a recording sink advised on its
/// events connection point; the test reaches the control's view through its handle.
class BookEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        InstallControlServer();
        ASSERT_EQ(S_OK, CreateBookControl(nullptr, m_unknown.out()));
        Held<IOleObject> object;
        ASSERT_EQ(S_OK, m_unknown->QueryInterface(IID_IOleObject, object.outVoid()));
        m_control = static_cast<ZtBook*>(static_cast<ControlBase*>(object.get()));
        m_sink = new RecordingSink;
        Advise(m_sink, &m_cookie);
        ApiView* view = nullptr;
        ASSERT_EQ(0, SSViewFromHandle(m_control->GetView(), view));
        m_view = static_cast<CSSView*>(view);
    }
    void TearDown() override {
        if (m_point) {
            m_point->Unadvise(m_cookie);
        }
        m_point.Reset();
        m_unknown.Reset();
        if (m_sink != nullptr) {
            m_sink->Release();
        }
        OleUninitialize();
    }

    void Advise(IDispatch* sink, DWORD* cookie) {
        if (!m_point) {
            Held<IConnectionPointContainer> container;
            ASSERT_EQ(S_OK, m_unknown->QueryInterface(IID_IConnectionPointContainer, container.outVoid()));
            ASSERT_EQ(S_OK, container->FindConnectionPoint(DIID_DZtEvents, m_point.out()));
        }
        ASSERT_EQ(S_OK, m_point->Advise(sink, cookie));
    }

    IDispatch* Dispatch() { return &m_control->Automation(); }
    BookNotify& Sink() { return *m_view->GetNotifySink(); }

    Held<IUnknown> m_unknown;
    Held<IConnectionPoint> m_point;
    ZtBook* m_control = nullptr;
    CSSView* m_view = nullptr;
    RecordingSink* m_sink = nullptr;
    DWORD m_cookie = 0;
};

constexpr DISPID kNoEnable = 0;

struct EventCase {
    const char* name;
    DISPID enable; ///< the member that switches the event off; kNoEnable: always raised
    std::function<void(CSSView&, BookNotify&)> report;
    DISPID event;
    std::vector<std::string> arguments;
};

TEST_F(BookEventsTest, EachReportRaisesItsEventOnlyWhileItsEnableIsOn) {
    char editText[kEditTextSize] = "typed";
    int32_t cancel = 0;
    char entry[kValidationEntrySize] = "12";
    char message[kValidationMessageSize] = "Too big";
    int16_t action = 1;
    char replacement[kReplaceTextSize] = "new";
    const std::vector<EventCase> cases = {
        {"Click", 57, [](CSSView& v, BookNotify&) { v.NotifyClick(1, 2); }, 1, {"2", "3"}},
        // DoDblClick is the view's own enable of double clicks.
        {"DblClick", 58, [](CSSView& v, BookNotify&) { v.NotifyDblClick(3, 4); }, 2, {"4", "5"}},
        {"CancelEdit", 51, [](CSSView& v, BookNotify&) { v.NotifyCancelEdit(); }, 3, {}},
        {"SelChange", 52, [](CSSView& v, BookNotify&) { v.NotifySelChange(); }, 4, {}},
        {"StartEdit",
         53,
         [&](CSSView& v, BookNotify&) { v.NotifyStartEdit(editText, &cancel); },
         5,
         {"\"typed\"", "0"}},
        {"EndEdit",
         54,
         [&](CSSView& v, BookNotify&) { v.NotifyEndEdit(editText, &cancel); },
         6,
         {"\"typed\"", "0"}},
        {"StartRecalc", 55, [](CSSView& v, BookNotify&) { v.NotifyStartRecalc(); }, 7, {}},
        {"EndRecalc", 56, [](CSSView& v, BookNotify&) { v.NotifyEndRecalc(); }, 8, {}},
        {"TopLeftChanged", 71, [](CSSView& v, BookNotify&) { v.NotifyTopLeftChanged(); }, 9, {}},
        {"ObjClick",
         73,
         [](CSSView&, BookNotify& s) { s.ObjClick("Button 1", 7); },
         10,
         {"\"Button 1\"", "7"}},
        {"ObjDblClick",
         74,
         [](CSSView&, BookNotify& s) { s.ObjDblClick("Oval 2", 8); },
         11,
         {"\"Oval 2\"", "8"}},
        {"RClick", 76, [](CSSView& v, BookNotify&) { v.NotifyRClick(0, 0); }, 12, {"1", "1"}},
        {"RDblClick", 77, [](CSSView& v, BookNotify&) { v.NotifyRDblClick(9, 1); }, 13, {"10", "2"}},
        {"ObjValueChanged",
         99,
         [](CSSView&, BookNotify& s) { s.ObjValueChanged("Check 3", 9); },
         14,
         {"\"Check 3\"", "9"}},
        {"Modified", kNoEnable, [](CSSView&, BookNotify& s) { s.Modified(); }, 15, {}},
        {"ObjGotFocus",
         102,
         [](CSSView&, BookNotify& s) { s.ObjGotFocus("Edit 4", 10); },
         16,
         {"\"Edit 4\"", "10"}},
        {"ObjLostFocus",
         103,
         [](CSSView&, BookNotify& s) { s.ObjLostFocus("Edit 4", 10); },
         17,
         {"\"Edit 4\"", "10"}},
        {"ValidationFailed",
         kNoEnable,
         [&](CSSView& v, BookNotify&) { v.NotifyValidationFailed(entry, 0, 1, 2, message, &action); },
         18,
         {"\"12\"", "1", "2", "3", "\"Too big\"", "1"}},
        {"Found",
         kNoEnable,
         [&](CSSView& v, BookNotify&) { v.NotifyFound(1, 4, 5, &cancel); },
         19,
         {"2", "5", "6", "0"}},
        {"BeforeReplace",
         kNoEnable,
         [&](CSSView& v, BookNotify&) { v.NotifyBeforeReplace(replacement, 0, 6, 7, &action); },
         20,
         {"\"new\"", "1", "7", "8", "1"}},
        {"ODBCExecuteError",
         kNoEnable,
         [&](CSSView& v, BookNotify&) { v.NotifyODBCExecuteError(2, 3, &action); },
         21,
         {"3", "4", "1"}},
    };
    for (const EventCase& test : cases) {
        SCOPED_TRACE(test.name);
        m_sink->events.clear();
        test.report(*m_view, Sink());
        ASSERT_EQ(1u, m_sink->events.size());
        EXPECT_EQ(test.event, m_sink->events[0].dispid);
        EXPECT_EQ(test.arguments, m_sink->events[0].arguments);
        if (test.enable == kNoEnable) {
            continue;
        }
        ASSERT_EQ(S_OK, PutFlag(Dispatch(), test.enable, false));
        test.report(*m_view, Sink());
        EXPECT_EQ(1u, m_sink->events.size());
        ASSERT_EQ(S_OK, PutFlag(Dispatch(), test.enable, true));
    }
    // An object without a name raises no object event.
    m_sink->events.clear();
    Sink().ObjClick("", 7);
    Sink().ObjGotFocus(nullptr, 7);
    EXPECT_TRUE(m_sink->events.empty());
}

TEST_F(BookEventsTest, PlainByReferenceAnswersReachTheViewCutToItsBuffers) {
    m_sink->answer = [](DISPID dispid, std::vector<VARIANTARG*>& arguments) {
        switch (dispid) {
        case 5: // StartEdit: a text longer than the edit buffer, and Cancel
            ReplaceText(arguments[0], std::string(3000, 'e'));
            *arguments[1]->piVal = -1;
            break;
        case 18: // ValidationFailed: entry and message longer than theirs, another action
            ReplaceText(arguments[0], std::string(1000, 'n'));
            ReplaceText(arguments[4], std::string(400, 'm'));
            *arguments[5]->piVal = 2;
            break;
        case 19: // Found: stop the search
            *arguments[3]->piVal = 1;
            break;
        case 20: // BeforeReplace: a longer replacement and skip
            ReplaceText(arguments[0], std::string(600, 'r'));
            *arguments[4]->piVal = 1;
            break;
        case 21: // ODBCExecuteError: another action
            *arguments[2]->piVal = 3;
            break;
        case 10: // ObjClick: what a host writes into the name is dropped
            ReplaceText(arguments[0], "renamed");
            break;
        default:
            break;
        }
    };
    // Each buffer has a guard after it that no answer may reach.
    struct Guarded {
        char text[kEditTextSize + 16];
    };
    Guarded edit{};
    std::memset(edit.text, '#', sizeof(edit.text));
    std::strcpy(edit.text, "start");
    int32_t cancel = 0;
    m_view->NotifyStartEdit(edit.text, &cancel);
    EXPECT_EQ(1, cancel);
    EXPECT_EQ(std::string(kEditTextSize - 1, 'e'), edit.text);
    EXPECT_EQ('#', edit.text[kEditTextSize]);

    Guarded entry{};
    Guarded message{};
    std::memset(entry.text, '#', sizeof(entry.text));
    std::memset(message.text, '#', sizeof(message.text));
    std::strcpy(entry.text, "12");
    std::strcpy(message.text, "Too big");
    int16_t action = 1;
    m_view->NotifyValidationFailed(entry.text, 0, 0, 0, message.text, &action);
    EXPECT_EQ(2, action);
    EXPECT_EQ(std::string(kValidationEntrySize - 1, 'n'), entry.text);
    EXPECT_EQ('#', entry.text[kValidationEntrySize]);
    EXPECT_EQ(std::string(kValidationMessageSize - 1, 'm'), message.text);
    EXPECT_EQ('#', message.text[kValidationMessageSize]);

    int32_t stop = 0;
    m_view->NotifyFound(0, 0, 0, &stop);
    EXPECT_EQ(1, stop);

    Guarded replacement{};
    std::memset(replacement.text, '#', sizeof(replacement.text));
    std::strcpy(replacement.text, "new");
    action = 0;
    m_view->NotifyBeforeReplace(replacement.text, 0, 0, 0, &action);
    EXPECT_EQ(1, action);
    EXPECT_EQ(std::string(kReplaceTextSize - 1, 'r'), replacement.text);
    EXPECT_EQ('#', replacement.text[kReplaceTextSize]);

    action = 0;
    m_view->NotifyODBCExecuteError(1, 1, &action);
    EXPECT_EQ(3, action);

    Sink().ObjClick("Button 1", 1);
    EXPECT_EQ("\"Button 1\"", m_sink->events.back().arguments[0]);
}

TEST_F(BookEventsTest, SafeEventsPassEventArgumentsWhoseValuesAreConvertedBack) {
    ASSERT_EQ(S_OK, PutFlag(Dispatch(), 1430, true)); // DoSafeEvents
    m_sink->answer = [](DISPID dispid, std::vector<VARIANTARG*>& arguments) {
        auto set = [&](size_t index, VARIANT value) {
            EXPECT_EQ(S_OK, SetArgumentValue(*arguments[index]->ppdispVal, value));
            VariantClear(&value);
        };
        auto number = [](long n) {
            VARIANT value;
            VariantInit(&value);
            V_VT(&value) = VT_I4;
            V_I4(&value) = n;
            return value;
        };
        switch (dispid) {
        case 22: // SafeStartEdit: the cancel flag given as the text 1
            set(0, Text("from host"));
            set(1, Text("1"));
            break;
        case 23: // SafeEndEdit: a number where the text was
            set(0, number(42));
            break;
        case 24: // SafeValidationFailed
            set(0, Text(std::string(700, 'n')));
            set(4, Text("Bad"));
            set(5, Text("3"));
            break;
        case 25: // SafeFound
            set(3, Bool(true));
            break;
        case 26: // SafeBeforeReplace
            set(0, Text("other"));
            set(4, number(2));
            break;
        case 27: // SafeODBCExecuteError
            set(2, number(1));
            break;
        default:
            break;
        }
    };
    char edit[kEditTextSize] = "typed";
    int32_t cancel = 0;
    m_view->NotifyStartEdit(edit, &cancel);
    ASSERT_EQ(1u, m_sink->events.size());
    EXPECT_EQ(22, m_sink->events[0].dispid); // StartEdit itself is not raised
    EXPECT_EQ((std::vector<std::string>{"arg:typed", "arg:0"}), m_sink->events[0].arguments);
    EXPECT_EQ(1, cancel);
    EXPECT_STREQ("from host", edit);

    cancel = 1;
    m_view->NotifyEndEdit(edit, &cancel);
    EXPECT_EQ(23, m_sink->events.back().dispid);
    EXPECT_EQ((std::vector<std::string>{"arg:from host", "arg:-1"}), m_sink->events.back().arguments);
    EXPECT_EQ(1, cancel);
    EXPECT_STREQ("42", edit);

    char entry[kValidationEntrySize] = "12";
    char message[kValidationMessageSize] = "Too big";
    int16_t action = 1;
    m_view->NotifyValidationFailed(entry, 1, 2, 3, message, &action);
    EXPECT_EQ(24, m_sink->events.back().dispid);
    EXPECT_EQ((std::vector<std::string>{"arg:12", "2", "3", "4", "arg:Too big", "arg:1"}),
              m_sink->events.back().arguments);
    EXPECT_EQ(3, action);
    EXPECT_EQ(std::string(kValidationEntrySize - 1, 'n'), entry);
    EXPECT_STREQ("Bad", message);

    int32_t stop = 0;
    m_view->NotifyFound(0, 1, 2, &stop);
    EXPECT_EQ(25, m_sink->events.back().dispid);
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "arg:0"}), m_sink->events.back().arguments);
    EXPECT_EQ(1, stop);

    char replacement[kReplaceTextSize] = "new";
    action = 0;
    m_view->NotifyBeforeReplace(replacement, 0, 0, 0, &action);
    EXPECT_EQ(26, m_sink->events.back().dispid);
    EXPECT_EQ(2, action);
    EXPECT_STREQ("other", replacement);

    action = 0;
    m_view->NotifyODBCExecuteError(5, 6, &action);
    EXPECT_EQ(27, m_sink->events.back().dispid);
    EXPECT_EQ((std::vector<std::string>{"6", "7", "arg:0"}), m_sink->events.back().arguments);
    EXPECT_EQ(1, action);
}

TEST_F(BookEventsTest, AnAnswerThatCannotBeConvertedBackLeavesTheViewsValue) {
    ASSERT_EQ(S_OK, PutFlag(Dispatch(), 1430, true));
    m_sink->answer = [](DISPID, std::vector<VARIANTARG*>& arguments) {
        // A sink that swaps the argument objects for nothing: the values read are
        // still the event's own.
        for (VARIANTARG* argument : arguments) {
            if (argument->vt == (VT_BYREF | VT_DISPATCH)) {
                (*argument->ppdispVal)->Release();
                *argument->ppdispVal = nullptr;
            }
        }
    };
    char edit[kEditTextSize] = "kept";
    int32_t cancel = 0;
    m_view->NotifyStartEdit(edit, &cancel);
    EXPECT_EQ(0, cancel);
    EXPECT_STREQ("kept", edit);

    // A Safe argument refuses a value of another kind at once.
    m_sink->answer = [](DISPID, std::vector<VARIANTARG*>& arguments) {
        EXPECT_NE(S_OK, SetArgumentValue(*arguments[2]->ppdispVal, Text("not a number")));
    };
    int16_t action = 2;
    m_view->NotifyODBCExecuteError(1, 1, &action);
    EXPECT_EQ(2, action);
}

TEST_F(BookEventsTest, ModifiedInDesignModeMakesTheControlDirtyAndTheWorkbookClean) {
    auto* site = new HandMadeSite(nullptr, RECT{0, 0, 100, 100});
    site->SetAmbientBool(DISPID_AMBIENT_USERMODE, false);
    Held<IOleObject> object;
    ASSERT_EQ(S_OK, m_unknown->QueryInterface(IID_IOleObject, object.outVoid()));
    ASSERT_EQ(S_OK, object->SetClientSite(site));
    ASSERT_TRUE(m_control->IsInDesignMode());
    auto* properties = new PropertySink;
    Held<IConnectionPointContainer> container;
    ASSERT_EQ(S_OK, m_unknown->QueryInterface(IID_IConnectionPointContainer, container.outVoid()));
    Held<IConnectionPoint> point;
    ASSERT_EQ(S_OK, container->FindConnectionPoint(IID_IPropertyNotifySink, point.out()));
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, point->Advise(properties, &cookie));
    Held<IPersistStreamInit> persist;
    ASSERT_EQ(S_OK, m_unknown->QueryInterface(IID_IPersistStreamInit, persist.outVoid()));
    m_control->SetModifiedFlag(false);

    ASSERT_EQ(0, SSSetTextRC(m_control->GetView(), 1, 1, "changed"));
    EXPECT_EQ(1, std::count_if(m_sink->events.begin(), m_sink->events.end(),
                               [](const Received& event) { return event.dispid == 15; }));
    EXPECT_EQ(S_OK, persist->IsDirty());
    int modified = 1;
    ASSERT_EQ(0, SSGetModified(m_control->GetView(), &modified));
    EXPECT_EQ(0, modified);
    EXPECT_NE(properties->changed.end(),
              std::find(properties->changed.begin(), properties->changed.end(), DISPID_UNKNOWN));

    point->Unadvise(cookie);
    properties->Release();
    object->SetClientSite(nullptr);
    site->Release();
}

TEST_F(BookEventsTest, TheControlStaysAliveWhileASinkReleasesItDuringAnEvent) {
    // The first sink drops the test's references, the last ones; the second, called
    // after it in the same firing, still finds the control among the live objects, and
    // the edit's answer still reaches the view.
    auto* second = new RecordingSink;
    DWORD secondCookie = 0;
    Advise(second, &secondCookie);
    long liveBeforeRelease = -1;
    long liveAfterRelease = -1;
    m_sink->answer = [&](DISPID dispid, std::vector<VARIANTARG*>& arguments) {
        if (dispid != 5) {
            return;
        }
        *arguments[1]->piVal = -1;
        liveBeforeRelease = ModuleLockCount();
        m_point->Unadvise(m_cookie);
        m_point->Unadvise(secondCookie);
        m_point.Reset();
        m_unknown.Reset();
    };
    second->answer = [&](DISPID dispid, std::vector<VARIANTARG*>&) {
        if (dispid == 5) {
            liveAfterRelease = ModuleLockCount();
        }
    };
    // The view, which the control deletes, is held by its own report and by the test.
    m_view->Pin();
    char edit[kEditTextSize] = "text";
    int32_t cancel = 0;
    m_view->NotifyStartEdit(edit, &cancel);
    EXPECT_EQ(liveBeforeRelease, liveAfterRelease);
    EXPECT_EQ(1, cancel);
    EXPECT_LT(ModuleLockCount(), liveBeforeRelease);
    m_view->Unpin();
    second->Release();
}

} // namespace
