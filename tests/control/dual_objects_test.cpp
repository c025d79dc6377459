// The small dual-interface objects: what each reports through its dual interface and
// by name through IDispatch, the creatable ones through the module's class factory,
// the event argument's fixed type, IObjectSafety, and the count of live objects that
// DllCanUnloadNow answers from.
#include "control/dual_objects.h"
#include "control/object_table.h"

#include "foundation/module_state.h"

#include "zentab_h.h"

#include <gtest/gtest.h>
#include <objsafe.h>
#include <oleauto.h>
#include <windows.h>

#include <string>
#include <vector>

// Makes the small COM objects in two ways, by the New functions and by the module's class factory,
// and reads them both by direct calls and by name. The fixture initialises COM and installs the
// control server before each test. Held gives every reference back at the end of its scope, and
// this matters beyond the single test: the last test begins by expecting DllCanUnloadNow to return
// S_OK, which an object or lock left over from an earlier test would prevent.
extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID classId, REFIID interfaceId, void** object);
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow();

namespace {

/// Releases a COM pointer at the end of a scope.
template <class T>
struct Held {
    T* p = nullptr;
    Held() = default;
    // Takes over the caller's reference without an AddRef of its own.
    explicit Held(T* pointer) : p(pointer) {}
    // A copy would release the same reference a second time.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { reset(); }
    void reset() {
        if (p != nullptr) {
            p->Release();
            p = nullptr;
        }
    }
    // Does not release what is already held, so the holder must be empty: a filled one needs reset
    // first, as the last test does before it asks for a second factory.
    void** out() { return reinterpret_cast<void**>(&p); }
    T* operator->() const { return p; }
};

class DualObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // S_FALSE, for a thread that is already initialised, counts as success too, and it also
        // needs the matching CoUninitialize in TearDown.
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        InstallControlServer();
    }
    void TearDown() override { CoUninitialize(); }

    /// A property read by name through IDispatch, as a script reads it.
    static VARIANT GetByName(IDispatch* object, const wchar_t* name) {
        VARIANT result;
        VariantInit(&result);
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        DISPID id = 0;
        // The lookup ignores case, which the tests use on purpose with names such as "cols" and
        // "BOTTOM".
        EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << std::wstring(name).size();
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        EXPECT_EQ(object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
                  S_OK);
        // The caller owns the result and must clear it.
        return result;
    }

    static HRESULT Create(REFCLSID classId, IUnknown* outer, REFIID interfaceId, void** object) {
        Held<IClassFactory> factory;
        // The factory is asked for first, so an unknown class fails here and object is left
        // untouched. The factory itself is released on return, while the created object lives on.
        const HRESULT result = DllGetClassObject(classId, IID_IClassFactory, factory.out());
        return FAILED(result) ? result : factory->CreateInstance(outer, interfaceId, object);
    }
};

TEST_F(DualObjectsTest, ValueObjectsReportTheirDerivedProperties) {
    // A1:C4, and a rectangle at (100, 50) of 300 by 200.
    Held<IDispatch> range, rect, position, results;
    ASSERT_EQ(NewRangeRefObject(1, 1, 4, 3, &range.p), S_OK);
    ASSERT_EQ(NewRectObject(100, 50, 300, 200, &rect.p), S_OK);
    // Both ends count, for fractions as well: Rows is 3.5 - 1.5 + 1 = 3 and Cols is 2.25 - 2.0 + 1
    // = 1.25. The range above follows the same rule, with rows 1 to 4 giving 4. A rectangle has no
    // such extra one: Right is 100 + 300 = 400.
    ASSERT_EQ(NewObjPosObject(1.5f, 2.0f, 3.5f, 2.25f, &position.p), S_OK);
    ASSERT_EQ(NewReplaceResultsObject(7, 5, &results.p), S_OK);
    struct Case {
        IDispatch* object;
        const wchar_t* name;
        double expected;
    } const cases[] = {
        {range.p, L"Rows", 4},          {range.p, L"cols", 3},    {range.p, L"StartRow", 1},
        {range.p, L"EndCol", 3},        {rect.p, L"Right", 400},  {rect.p, L"BOTTOM", 250},
        {rect.p, L"Left", 100},         {rect.p, L"Top", 50},     {rect.p, L"Width", 300},
        {rect.p, L"Height", 200},       {position.p, L"Rows", 3}, {position.p, L"Cols", 1.25},
        {position.p, L"StartRow", 1.5}, {results.p, L"Found", 7}, {results.p, L"Replaced", 5},
    };
    for (const Case& c : cases) {
        VARIANT value = GetByName(c.object, c.name);
        VARIANT number;
        VariantInit(&number);
        // The properties differ in type, so each is brought to a double first. The expected values
        // are all exact in binary, which allows a plain comparison.
        ASSERT_EQ(VariantChangeType(&number, &value, 0, VT_R8), S_OK);
        EXPECT_EQ(V_R8(&number), c.expected) << std::string(c.name, c.name + wcslen(c.name));
        VariantClear(&value);
    }

    Held<IZtRect> dual;
    ASSERT_EQ(rect->QueryInterface(IID_IZtRect, dual.out()), S_OK);
    // Called through the interface itself, where the null pointer reaches the method; by name,
    // Invoke would supply the storage.
    EXPECT_EQ(dual->get_Right(nullptr), E_POINTER);
    Held<IUnknown> setter;
    EXPECT_EQ(rect->QueryInterface(IID_IZtFileSpec, setter.out()), E_NOINTERFACE) << "read-only and its own";
}

TEST_F(DualObjectsTest, OnlyTheCreatableObjectsComeFromTheClassFactory) {
    struct Case {
        const CLSID* classId;
        HRESULT expected;
    } const cases[] = {
        {&CLSID_ZtFileSpec, S_OK},
        {&CLSID_ZtODBCConnect, S_OK},
        {&CLSID_ZtODBCQuery, S_OK},
        {&CLSID_ZtBookView, S_OK},
        {&CLSID_ZtBook, S_OK},
        {&CLSID_ZtLink, S_OK},
        {&CLSID_ZtGeneralPropertyPage, S_OK},
        // Interfaces, not classes: the objects only members make.
        {&IID_IZtRangeRef, CLASS_E_CLASSNOTAVAILABLE},
        {&IID_IZtCellFormat, CLASS_E_CLASSNOTAVAILABLE},
    };
    for (const Case& c : cases) {
        Held<IUnknown> object;
        // For the last two cases DllGetClassObject already refuses, so CreateInstance is never
        // reached and object stays null.
        EXPECT_EQ(Create(*c.classId, nullptr, IID_IUnknown, object.out()), c.expected);
    }
}

TEST_F(DualObjectsTest, FileSpecAndODBCObjectsStartWithTheirDefaultsAndKeepCopies) {
    Held<IZtFileSpec> fileObject;
    ASSERT_EQ(Create(CLSID_ZtFileSpec, nullptr, IID_IZtFileSpec, fileObject.out()), S_OK);
    LONG type = 0;
    EXPECT_EQ(fileObject->get_Type(&type), S_OK);
    EXPECT_EQ(type, 5) << "a native file";
    // Starts as an invalid non-null pointer, so that the null found afterwards proves get_Name
    // wrote its result. A name never set is a null BSTR, not an error.
    BSTR name = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(fileObject->get_Name(&name), S_OK);
    EXPECT_EQ(name, nullptr);
    BSTR given = SysAllocString(L"C:\\book.gxs");
    EXPECT_EQ(fileObject->put_Name(given), S_OK);
    // Freed before the name is read back, so the object must hold a copy of its own. What get_Name
    // returns is a copy as well, which the caller frees.
    SysFreeString(given);
    ASSERT_EQ(fileObject->get_Name(&name), S_OK);
    EXPECT_STREQ(name, L"C:\\book.gxs");
    SysFreeString(name);
    EXPECT_EQ(fileObject->put_Type(77), S_OK) << "no check";

    Held<IZtODBCQuery> query;
    ASSERT_EQ(Create(CLSID_ZtODBCQuery, nullptr, IID_IZtODBCQuery, query.out()), S_OK);
    // Starts at 9 so that the 0 read next must come from the object.
    SHORT flag = 9;
    EXPECT_EQ(query->get_SetMaxRC(&flag), S_OK);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(query->put_RetCode(-3), S_OK);
    EXPECT_EQ(query->get_RetCode(&flag), S_OK);
    EXPECT_EQ(flag, -3);
    EXPECT_EQ(query->get_QueryStr(nullptr), E_POINTER);
}

TEST_F(DualObjectsTest, NumberFormatIsFilledThroughItsPrivateInterface) {
    Held<IZtNumberFormatInit> init;
    ASSERT_EQ(NewNumberFormatObject(&init.p), S_OK);
    Held<IZtNumberFormat> format;
    ASSERT_EQ(init->QueryInterface(IID_IZtNumberFormat, format.out()), S_OK);
    LONG type = 0;
    ASSERT_EQ(format->get_Type(&type), S_OK);
    EXPECT_EQ(type, -1) << "ZtNoType until set";
    // The byte 0x80 is the euro sign in code page 1252, so the text expected below depends on the
    // ANSI code page the test runs under.
    EXPECT_EQ(init->SetNumberFormat("#,##0.00 \x80"), S_OK);
    EXPECT_EQ(init->SetType(9), S_OK);
    EXPECT_EQ(init->SetIndex(42), S_OK);
    BSTR text = nullptr;
    ASSERT_EQ(format->get_NumberFormat(&text), S_OK);
    EXPECT_STREQ(text, L"#,##0.00 \u20AC") << "widened from the ANSI code page";
    SysFreeString(text);
    ASSERT_EQ(format->get_Type(&type), S_OK);
    EXPECT_EQ(type, -1) << "the engine's 9 is ZtNoType";
    LONG index = 0;
    ASSERT_EQ(format->get_Index(&index), S_OK);
    EXPECT_EQ(index, 42);
}

/// A host's object that answers the event argument's interface.
class ForeignEventArg final : public IZtEventArg {
public:
    STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The object lives on the stack, so the count is a constant and Release never deletes.
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP get_Value(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Value(VARIANT) override { return E_NOTIMPL; }
};

TEST_F(DualObjectsTest, EventArgumentRefusesAValueOfAnotherTypeAndKeepsItsOwn) {
    Held<IZtEventArg> argument;
    ASSERT_EQ(NewEventArgObject(VT_BOOL, &argument.p), S_OK);
    // Points at the argument's own storage, not at a copy: what put_Value stores shows through it,
    // and it is good only while the argument lives.
    VARIANT* held = EventArgValue(argument.p);
    ASSERT_NE(held, nullptr);
    // Written straight into the storage, past the check in put_Value. That check goes by the type
    // given to NewEventArgObject, not by the type of the value held at the moment.
    V_VT(held) = VT_BOOL;
    V_BOOL(held) = VARIANT_FALSE;

    VARIANT text;
    VariantInit(&text);
    V_VT(&text) = VT_BSTR;
    V_BSTR(&text) = SysAllocString(L"perhaps");
    // "perhaps" does not convert to a Boolean, so the value is refused before anything is stored.
    EXPECT_EQ(argument->put_Value(text), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(V_VT(held), VT_BOOL);
    EXPECT_EQ(V_BOOL(held), VARIANT_FALSE) << "the event's result stays as it was";
    VariantClear(&text);

    VARIANT one;
    VariantInit(&one);
    V_VT(&one) = VT_I4;
    V_I4(&one) = 1;
    // A long of 1 converts to a Boolean and is accepted, yet it is kept as a long. Code that reads
    // the event's result must therefore be ready for a type other than VT_BOOL.
    EXPECT_EQ(argument->put_Value(one), S_OK);
    EXPECT_EQ(V_VT(held), VT_I4) << "stored as given, once it converts";
    VARIANT copy;
    VariantInit(&copy);
    EXPECT_EQ(argument->get_Value(&copy), S_OK);
    EXPECT_EQ(V_I4(&copy), 1);

    ForeignEventArg foreign;
    // The interface alone is not enough: EventArgValue has to tell the module's own argument from
    // a host's object, which has no such storage to point at.
    EXPECT_EQ(EventArgValue(&foreign), nullptr);
    EXPECT_EQ(EventArgValue(nullptr), nullptr);
}

TEST_F(DualObjectsTest, AnObjectToldToBeSafeHoldsSafeModeForItsLife) {
    // The bit belongs to the whole module, so it must be clear beforehand for the checks below to
    // mean anything.
    ASSERT_EQ(0u, GetModuleSafetyWord() & kSafetySafeForScripting);
    Held<IObjectSafety> safety;
    ASSERT_EQ(Create(CLSID_ZtFileSpec, nullptr, IID_IObjectSafety, safety.out()), S_OK);
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                                INTERFACESAFE_FOR_UNTRUSTED_CALLER),
              S_OK);
    EXPECT_EQ(kSafetySafeForScripting, GetModuleSafetyWord() & kSafetySafeForScripting);
    // This is the last reference, and with the object goes its hold on safe mode; no call is
    // needed to switch the option off.
    safety.reset();
    EXPECT_EQ(0u, GetModuleSafetyWord() & kSafetySafeForScripting);
}

TEST_F(DualObjectsTest, TheModuleStaysWhileAnObjectOrALockLives) {
    ASSERT_EQ(DllCanUnloadNow(), S_OK);
    Held<IClassFactory> factory;
    ASSERT_EQ(DllGetClassObject(CLSID_ZtODBCConnect, IID_IClassFactory, factory.out()), S_OK);
    Held<IUnknown> object;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, object.out()), S_OK);
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    // The lock belongs to the module and not to the factory that took it, so it survives this
    // release and can be undone below through another factory.
    factory.reset();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "an object and a lock";
    // Object and lock are given up one at a time, to show that either of them alone keeps the
    // module.
    object.reset();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "a lock";
    ASSERT_EQ(DllGetClassObject(CLSID_ZtODBCConnect, IID_IClassFactory, factory.out()), S_OK);
    ASSERT_EQ(factory->LockServer(FALSE), S_OK);
    factory.reset();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

} // namespace
