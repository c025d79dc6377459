//===- tests/ctlframe/server_test.cpp - Class factory, counts, dispatch, errors -===//
//
// The server half of the framework, with the dummy server's table: the class factory
// over the rows, aggregation, the count of live objects behind DllCanUnloadNow,
// dispatch through the type library, the error report and the registry keys.
//
//===----------------------------------------------------------------------===//
#include "ctlframe/class_factory.h"
#include "ctlframe/error_report.h"
#include "ctlframe/server_counts.h"
#include "ctlframe/server_registration.h"
#include "dummy_server.h"

#include <gtest/gtest.h>

#include <oleauto.h>

#include <string>

namespace {

/// Releases a COM pointer at the end of a scope.
template <class T>
struct Held {
    T* p = nullptr;
    Held() = default;
    // A copy would release the same reference a second time.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (p != nullptr) {
            p->Release();
        }
    }
    // Hands out the raw slot for a call to fill. It does not release what p holds, so a holder in
    // use needs reset first, or that reference is lost.
    void** out() { return reinterpret_cast<void**>(&p); }
    // Clearing p keeps the destructor from releasing again and leaves the holder ready for another
    // out call.
    void reset() {
        if (p != nullptr) {
            p->Release();
            p = nullptr;
        }
    }
    T* operator->() const { return p; }
};

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SUCCEEDED also accepts S_FALSE, which COM returns when the thread is initialised
        // already. That call still needs its CoUninitialize.
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        InstallDummyServer();
        // The tests compare against this starting count, so they measure what they add themselves.
        m_baseline = ModuleLockCount();
    }
    void TearDown() override {
        // Checked while COM is still up. Holders local to a test body are gone by now, but a
        // fixture member has to be reset before this runs.
        EXPECT_EQ(ModuleLockCount(), m_baseline) << "an object or lock of the test outlived it";
        CoUninitialize();
    }

    // The factory is released on return, so the object handed out has to live without it. When the
    // class is refused the factory pointer is unusable, hence the test of the result first.
    static HRESULT NewCounter(IUnknown* outer, REFIID id, void** object) {
        Held<IClassFactory> factory;
        const HRESULT result = GetServerClassObject(CLSID_DummyCounter, IID_IClassFactory, factory.out());
        return FAILED(result) ? result : factory->CreateInstance(outer, id, object);
    }

    long m_baseline = 0;
};

//===-- Class factory ------------------------------------------------------------===//

TEST_F(ServerTest, ClassFactoryServesOnlyRowsWithClassIds) {
    struct Case {
        const CLSID* classId;
        HRESULT expected;
    } const cases[] = {
        {&CLSID_DummyCounter, S_OK},
        {&CLSID_DummyPlain, S_OK},
        {&IID_IDummyCounter, CLASS_E_CLASSNOTAVAILABLE}, // an id of the table, but of no class
        {&GUID_NULL, CLASS_E_CLASSNOTAVAILABLE},         // the hidden row has no class id
    };
    for (const Case& c : cases) {
        // Starts as a non-null marker that is never followed, so the null check below can tell a
        // cleared pointer from an untouched one.
        IClassFactory* factory = reinterpret_cast<IClassFactory*>(1);
        EXPECT_EQ(GetServerClassObject(*c.classId, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                  c.expected);
        // A success hands over one reference, which has to go back before the next case or
        // TearDown finds the count too high.
        if (SUCCEEDED(c.expected)) {
            factory->Release();
        } else {
            EXPECT_EQ(factory, nullptr) << "a refused request still clears the out pointer";
        }
    }
    EXPECT_EQ(GetServerClassObject(CLSID_DummyCounter, IID_IClassFactory, nullptr), E_POINTER);
}

TEST_F(ServerTest, CreateInstanceAnswersTheRequestedInterfaceOrRefuses) {
    Held<IDummyCounter> counter;
    ASSERT_EQ(NewCounter(nullptr, IID_IDummyCounter, counter.out()), S_OK);
    LONG total = 0;
    // A new counter starts at 0, so adding 5 gives a total of 5.
    EXPECT_EQ(counter->Add(5, &total), S_OK);
    EXPECT_EQ(total, 5);

    void* object = reinterpret_cast<void*>(1);
    // The class exists but its object does not have this interface. The object made for the
    // attempt must be gone again, or the count in TearDown would show it.
    EXPECT_EQ(NewCounter(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    Held<IClassFactory> factory;
    ASSERT_EQ(GetServerClassObject(CLSID_DummyCounter, IID_IClassFactory, factory.out()), S_OK);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDummyCounter, nullptr), E_POINTER);
}

/// An outer object that aggregates a counter and answers IUnknown itself.
class Outer final : public IUnknown {
public:
    STDMETHODIMP QueryInterface(REFIID id, void** object) override {
        if (id == IID_IUnknown) {
            *object = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        // Other ids go to the inner's non-delegating unknown, which knows the interfaces of the
        // counter. Sending IUnknown there as well would give the pair two identities.
        return inner != nullptr ? inner->QueryInterface(id, object) : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    // Counts without deleting, since the object lives on the test's stack.
    STDMETHODIMP_(ULONG) Release() override { return --references; }

    // Holds the non-delegating unknown with a reference that the test must release by hand.
    IUnknown* inner = nullptr;
    // Starts at 1 for the test itself, so a rise above that comes from pointers handed out.
    ULONG references = 1;
};

TEST_F(ServerTest, AnAggregatedObjectLendsTheOuterIdentity) {
    Outer outer;
    // COM lets an outer object ask for IUnknown alone at creation, because it needs the
    // non-delegating one. A counter interface would delegate straight back to the outer and leave
    // no way to end the inner.
    EXPECT_EQ(NewCounter(&outer, IID_IDummyCounter, reinterpret_cast<void**>(&outer.inner)),
              CLASS_E_NOAGGREGATION);
    ASSERT_EQ(NewCounter(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)), S_OK);
    EXPECT_EQ(outer.references, 1u) << "creating the inner object keeps no reference on the outer";

    IDummyCounter* counter = nullptr;
    ASSERT_EQ(outer.QueryInterface(IID_IDummyCounter, reinterpret_cast<void**>(&counter)), S_OK);
    EXPECT_EQ(outer.references, 2u) << "the inner's interfaces count on the outer";
    IUnknown* identity = nullptr;
    // The call goes in through the inner's interface and comes out at the outer, which raises the
    // count from 2 to 3. The two releases below bring it back to 1.
    ASSERT_EQ(counter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, static_cast<IUnknown*>(&outer));
    identity->Release();
    counter->Release();
    EXPECT_EQ(outer.references, 1u);

    // The outer object ends the inner through the non-delegating unknown it kept.
    EXPECT_EQ(outer.inner->Release(), 0u);
}

//===-- Counts -------------------------------------------------------------------===//

TEST_F(ServerTest, TheModuleMayUnloadOnlyWhenNoObjectLockOrFactoryLives) {
    ASSERT_EQ(CanServerUnloadNow(), S_OK);
    Held<IClassFactory> factory;
    ASSERT_EQ(GetServerClassObject(CLSID_DummyCounter, IID_IClassFactory, factory.out()), S_OK);
    EXPECT_EQ(CanServerUnloadNow(), S_FALSE) << "a factory held by a host";

    IUnknown* object = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    // From here no factory lives, so the 2 counted below are the object and the server lock.
    factory.reset();
    EXPECT_EQ(ModuleLockCount(), m_baseline + 2);

    object->Release();
    EXPECT_EQ(CanServerUnloadNow(), S_FALSE) << "a lock alone keeps the module";
    // The lock belongs to the module and not to the factory that took it, so a new factory can
    // undo it.
    ASSERT_EQ(GetServerClassObject(CLSID_DummyCounter, IID_IClassFactory, factory.out()), S_OK);
    ASSERT_EQ(factory->LockServer(FALSE), S_OK);
    // The new factory counts too and has to go before the module may unload.
    factory.reset();
    EXPECT_EQ(CanServerUnloadNow(), S_OK);
}

//===-- Dispatch and errors ------------------------------------------------------===//

class DispatchTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        ASSERT_EQ(NewCounter(nullptr, IID_IDispatch, m_dispatch.out()), S_OK);
    }
    void TearDown() override {
        // The object must go before the base class compares the counts and shuts COM down.
        m_dispatch.reset();
        ServerTest::TearDown();
    }

    // Sets a property through Invoke the way a script host does. The caller may pass a null
    // exception when it expects success.
    HRESULT Put(DISPID member, long value, EXCEPINFO* exception) {
        VARIANT argument;
        VariantInit(&argument);
        V_VT(&argument) = VT_I4;
        V_I4(&argument) = value;
        // A property put has to name its value argument DISPID_PROPERTYPUT. The argument count and
        // the named count are therefore both 1.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS parameters{&argument, &named, 1, 1};
        // The variant holds a plain integer, so nothing has to be cleared after the call.
        return m_dispatch->Invoke(member, IID_NULL, 0, DISPATCH_PROPERTYPUT, &parameters, nullptr, exception,
                                  nullptr);
    }

    Held<IDispatch> m_dispatch;
};

TEST_F(DispatchTest, NamesResolveWithoutRegardToCase) {
    struct Case {
        const wchar_t* name;
        HRESULT expected;
        DISPID id;
    } const cases[] = {
        {L"Value", S_OK, 1},
        {L"vALUE", S_OK, 1},
        {L"add", S_OK, 2},
        {L"ENABLED", S_OK, -514},
        {L"Missing", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
    };
    for (const Case& c : cases) {
        LPOLESTR name = const_cast<LPOLESTR>(c.name);
        // Starts at 0, so the case of the missing name proves that DISPID_UNKNOWN is written and
        // not left over.
        DISPID id = 0;
        EXPECT_EQ(m_dispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), c.expected) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
    }
}

TEST_F(DispatchTest, CallsByDispidReachTheVtable) {
    // Sets the count to 7, so adding the text "3" below must give 10.
    ASSERT_EQ(Put(1, 7, nullptr), S_OK);
    VARIANT amount;
    VariantInit(&amount);
    V_VT(&amount) = VT_BSTR; // coerced by the type information
    // The variant owns this string, and VariantClear frees it after the call.
    V_BSTR(&amount) = SysAllocString(L"3");
    DISPPARAMS parameters{&amount, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(m_dispatch->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result, nullptr, nullptr),
              S_OK);
    // The total, an out parameter in the vtable, comes back as the result of the call and not as
    // an argument.
    EXPECT_EQ(V_VT(&result), VT_I4);
    EXPECT_EQ(V_I4(&result), 10);
    VariantClear(&amount);

    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // The variant still holds the integer 10, which owns no memory, so it can be reused without
    // clearing.
    ASSERT_EQ(m_dispatch->Invoke(-514, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(V_VT(&result), VT_BOOL);
    EXPECT_EQ(V_BOOL(&result), VARIANT_TRUE);
    // No member of the interface has this id, so the call is refused before it reaches the object.
    EXPECT_EQ(m_dispatch->Invoke(99, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
}

TEST_F(DispatchTest, TypeInformationIsTheRowsInterface) {
    UINT count = 0;
    EXPECT_EQ(m_dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    // A count of 1 makes index 0 the one valid index, so 1 is already out of range.
    EXPECT_EQ(m_dispatch->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
    EXPECT_EQ(m_dispatch->GetTypeInfo(0, 0, nullptr), E_POINTER);
    ASSERT_EQ(m_dispatch->GetTypeInfo(0, 0, &info), S_OK);
    TYPEATTR* attributes = nullptr;
    // The attributes belong to the type information and go back through ReleaseTypeAttr, which
    // must come before the release of info itself.
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_TRUE(IsEqualGUID(attributes->guid, IID_IDummyCounter));
    info->ReleaseTypeAttr(attributes);
    info->Release();
}

TEST_F(DispatchTest, ARefusedPutIsAnAutomationErrorWithItsTexts) {
    EXCEPINFO exception{};
    // Invoke itself returns the general DISP_E_EXCEPTION; the object's own error code travels in
    // the exception record.
    ASSERT_EQ(Put(1, -1, &exception), DISP_E_EXCEPTION);
    // 20002 is 0x4E22, the low word. The 0x800A above it is the failure bit with the control
    // facility, 10.
    EXPECT_EQ(exception.scode, static_cast<SCODE>(0x800A4E22)) << "error 20002";
    EXPECT_EQ(AutomationErrorNumber(exception.scode), 20002);
    ASSERT_NE(exception.bstrDescription, nullptr);
    EXPECT_STREQ(exception.bstrDescription, L"Invalid argument.");
    ASSERT_NE(exception.bstrSource, nullptr);
    EXPECT_STREQ(exception.bstrSource, L"ZTDUMMY.DummyCounter");
    // The strings were allocated for the caller. SysFreeString accepts null, so the help file,
    // which no check above covers, needs no test.
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrHelpFile);

    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    ASSERT_EQ(m_dispatch->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(V_I4(&result), 0) << "a refused put changes nothing";
}

TEST_F(DispatchTest, AVtableCallLeavesErrorInfoForTheInterface) {
    Held<IDummyCounter> counter;
    ASSERT_EQ(m_dispatch->QueryInterface(IID_IDummyCounter, counter.out()), S_OK);
    // A direct call has no exception record. The error code is the return value itself, and the
    // texts wait in the thread's error object.
    EXPECT_EQ(counter->put_Value(-5), AutomationErrorResult(20002));
    Held<IErrorInfo> info;
    // GetErrorInfo takes the error object away from the thread and returns S_FALSE when there is
    // none. The comparison with S_OK therefore proves that one was set.
    ASSERT_EQ(GetErrorInfo(0, reinterpret_cast<IErrorInfo**>(info.out())), S_OK);
    BSTR description = nullptr;
    ASSERT_EQ(info->GetDescription(&description), S_OK);
    EXPECT_STREQ(description, L"Invalid argument.");
    SysFreeString(description);
    GUID interfaceId{};
    // The error object names the interface that raised it, so a caller can tell this error from
    // one left by another.
    ASSERT_EQ(info->GetGUID(&interfaceId), S_OK);
    EXPECT_TRUE(IsEqualGUID(interfaceId, IID_IDummyCounter));

    Held<ISupportErrorInfo> support;
    ASSERT_EQ(m_dispatch->QueryInterface(IID_ISupportErrorInfo, support.out()), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDummyCounter), S_OK);
    // Callers ask this before trusting the error object. An interface outside the row has to
    // answer S_FALSE, which is a success code, so it is compared exactly.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IClassFactory), S_FALSE);
}

TEST(AutomationErrorResult, LowWordIsTheNumberInTheControlFacility) {
    // 20050 is 0x4E52, placed below the same 0x800A.
    EXPECT_EQ(AutomationErrorResult(20050), static_cast<HRESULT>(0x800A4E52));
    EXPECT_EQ(HRESULT_FACILITY(AutomationErrorResult(20001)), FACILITY_CONTROL);
    // E_FAIL is not of the control facility, so it carries no automation number and gives 0.
    EXPECT_EQ(AutomationErrorNumber(E_FAIL), 0);
}

//===-- Registration -------------------------------------------------------------===//

std::wstring GuidText(const GUID& id) {
    // A GUID in braces takes 38 characters and its closing null one more, so 40 are enough.
    wchar_t text[40] = {};
    StringFromGUID2(id, text, 40);
    return text;
}

/// The default or named value of a key below HKEY_CLASSES_ROOT; "<missing>" when the
/// key or value is not there.
std::wstring ClassesValue(const std::wstring& key, const wchar_t* name = nullptr) {
    wchar_t value[512] = {};
    // Counted in bytes, not characters. The call also writes the size of the value back into it.
    DWORD size = sizeof value;
    // A null name reads the default value of the key. The flag admits strings alone, so a value of
    // another type, or one too long for the buffer, also ends as "<missing>".
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS) {
        return L"<missing>";
    }
    return value;
}

bool ClassesKeyExists(const std::wstring& key) {
    HKEY opened = nullptr;
    // Every failure counts as absent, a refused access included.
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(opened);
    return true;
}

TEST_F(ServerTest, RegistrationWritesTheKeysOfEachKindAndUnregistrationRemovesThem) {
    const std::wstring counter = L"CLSID\\" + GuidText(CLSID_DummyCounter);
    const std::wstring plain = L"CLSID\\" + GuidText(CLSID_DummyPlain);
    const std::wstring library = L"TypeLib\\" + GuidText(LIBID_DummyServer);
    // Writes to the real registry. The checks that follow do not stop the test when they fail, so
    // it still reaches UnregisterServer and removes the keys.
    ASSERT_EQ(RegisterServer(), S_OK);

    EXPECT_EQ(ClassesValue(counter), L"DummyCounter Object");
    // The module that holds the server here is the test program, so the registered path names an
    // .exe.
    EXPECT_NE(ClassesValue(counter + L"\\InprocServer32").find(L".exe"), std::wstring::npos);
    EXPECT_EQ(ClassesValue(counter + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
    EXPECT_EQ(ClassesValue(counter + L"\\ProgID"), L"ZTDUMMY.DummyCounter.1");
    EXPECT_EQ(ClassesValue(counter + L"\\VersionIndependentProgID"), L"ZTDUMMY.DummyCounter");
    EXPECT_EQ(ClassesValue(counter + L"\\TypeLib"), GuidText(LIBID_DummyServer));
    EXPECT_EQ(ClassesValue(counter + L"\\Version"), L"1.0");
    EXPECT_EQ(ClassesValue(L"ZTDUMMY.DummyCounter.1\\CLSID"), GuidText(CLSID_DummyCounter));
    EXPECT_EQ(ClassesValue(L"ZTDUMMY.DummyCounter\\CurVer"), L"ZTDUMMY.DummyCounter.1");
    EXPECT_FALSE(ClassesKeyExists(counter + L"\\Implemented Categories"));
    // The library key is named after the version in the server description, major 1 and minor 0.
    EXPECT_TRUE(ClassesKeyExists(library + L"\\1.0"));

    // A plain object gets its class key and server, and no program id.
    EXPECT_EQ(ClassesValue(plain), L"DummyPlain Object");
    EXPECT_EQ(ClassesValue(plain + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
    EXPECT_FALSE(ClassesKeyExists(plain + L"\\ProgID"));
    EXPECT_FALSE(ClassesKeyExists(L"ZTDUMMY.DummyPlain"));
    EXPECT_FALSE(ClassesKeyExists(L"ZTDUMMY.DummyHidden")) << "a row without class id is never registered";

    // A registered server is found by its program id.
    CLSID found{};
    // Goes through COM's own lookup, which reads the CLSID key below the program id without a
    // version.
    EXPECT_EQ(CLSIDFromProgID(L"ZTDUMMY.DummyCounter", &found), S_OK);
    EXPECT_TRUE(IsEqualCLSID(found, CLSID_DummyCounter));

    ASSERT_EQ(UnregisterServer(), S_OK);
    for (const std::wstring& key :
         {counter, plain, library, std::wstring(L"ZTDUMMY.DummyCounter"),
          std::wstring(L"ZTDUMMY.DummyCounter.1"), L"Interface\\" + GuidText(IID_IDummyCounter)}) {
        // The narrow copy is for the message alone; these keys hold plain ASCII, so no character
        // is lost.
        EXPECT_FALSE(ClassesKeyExists(key)) << std::string(key.begin(), key.end());
    }
    EXPECT_EQ(UnregisterServer(), S_OK) << "unregistering twice finds nothing to remove";
}

} // namespace
