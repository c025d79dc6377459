// The one dispatch of the workbook automation class, over a real view: the checks of
// counts, named arguments and flags, the fetch with its coercions and references,
// design-mode and safe-mode refusals, engine codes raised into the caller's EXCEPINFO,
// and the small utilities the automation layer shares.
#include "control/automation_dispatch.h"
#include "control/automation_text.h"
#include "control/book_api.h"
#include "control_test_support.h"

#include "foundation/module_state.h"
#include "include/zentab.h"

#include <gtest/gtest.h>
#include <oleauto.h>
#include <olectl.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// The negative ids are the stock DISPIDs that olectl.h defines for controls; the positive ones
// belong to the class's own interface. Both kinds must agree with the type library, since callers
// reach a member by its number alone.
constexpr DISPID kMousePointer = -521;
constexpr DISPID kEnabled = -514;
constexpr DISPID kMaxRow = 19;
constexpr DISPID kShowGridLines = 14;
constexpr DISPID kLastRow = 88;
constexpr DISPID kDoSelChange = 52;
constexpr DISPID kGetActiveCell = 169;
constexpr DISPID kRead = 202;
constexpr DISPID kRecalc = 204;
constexpr DISPID kSSVersion = 239;
constexpr DISPID kTextRC = 281;
constexpr DISPID kNumberRC = 279;
constexpr DISPID kODBCQueryKludge = 1411;
constexpr DISPID kWriteEx = 1428;

constexpr WORD kGet = DISPATCH_PROPERTYGET;
constexpr WORD kPut = DISPATCH_PROPERTYPUT;
constexpr WORD kMethod = DISPATCH_METHOD;
constexpr WORD kScriptGet = DISPATCH_METHOD | DISPATCH_PROPERTYGET; // how scripts read

/// An argument that owns what it holds.
struct Arg {
    VARIANT value;
    Arg() { VariantInit(&value); }
    // Initializer lists and vectors copy their elements, so a copy has to own its string:
    // VariantCopy duplicates a BSTR, while a VT_BYREF value is copied as the bare pointer.
    // VariantInit must come first because VariantCopy clears its destination before writing to it.
    Arg(const Arg& other) {
        VariantInit(&value);
        VariantCopy(&value, const_cast<VARIANT*>(&other.value));
    }
    Arg& operator=(const Arg&) = delete;
    // Clearing a VT_BYREF variant only empties the variant and leaves the pointed-to storage
    // alone, so an Arg that refers to a test's local variable can be copied and destroyed freely.
    ~Arg() { VariantClear(&value); }
};

Arg Long(LONG number) {
    Arg arg;
    V_VT(&arg.value) = VT_I4;
    V_I4(&arg.value) = number;
    return arg;
}

Arg Text(const wchar_t* text) {
    Arg arg;
    V_VT(&arg.value) = VT_BSTR;
    V_BSTR(&arg.value) = SysAllocString(text);
    return arg;
}

Arg Bool(VARIANT_BOOL flag) {
    Arg arg;
    V_VT(&arg.value) = VT_BOOL;
    V_BOOL(&arg.value) = flag;
    return arg;
}

/// A reference argument as scripts pass their variables: VT_BYREF|VT_VARIANT.
Arg ReferenceTo(VARIANT* target) {
    // The target stays the caller's: it must outlive the Arg and its copies, and the caller clears
    // it if it holds anything that needs freeing.
    Arg arg;
    V_VT(&arg.value) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&arg.value) = target;
    return arg;
}

/// The automation class over a view of its own, with the control's virtual operations
/// observable.
class TestBook : public BookAutomation {
public:
    // EXPECT is used because ASSERT returns from the enclosing function, which a constructor does
    // not allow. The fixture holds the book as a member, so this runs before SetUp, and the book
    // is destroyed after TearDown.
    TestBook() { EXPECT_EQ(m_api.InitTable(), 0); }

    BOOL IsDesignMode() override { return designMode ? TRUE : FALSE; }
    // Keeps the ids in the order they were reported, so a test can check both which puts notify
    // and that the others add nothing.
    void OnPropertyChanged(DISPID member) override { changes.push_back(member); }
    void UpdateMousePointer() override { ++pointerUpdates; }
    /// Raises twice in one call, or runs a nested call that raises first: what the
    /// exception record must survive.
    HRESULT get_Enabled(VARIANT_BOOL* enabled) override {
        *enabled = VARIANT_TRUE;
        // raiseCode takes precedence over nestedCall. With neither set, the getter raises twice
        // and the second code is the one that should reach the caller.
        if (raiseCode != 0) {
            return RaiseBookError(raiseCode);
        }
        if (nestedCall) {
            VARIANT arguments[2];
            // The arguments stand in COM's reversed order: element 1 is the row and element 0 the
            // column, so this asks for the text at row 0, column 1.
            for (VARIANT& argument : arguments) {
                VariantInit(&argument);
                V_VT(&argument) = VT_I4;
            }
            V_I4(&arguments[0]) = 1;
            V_I4(&arguments[1]) = 0; // row 0: "Invalid cell reference."
            DISPPARAMS parameters = {arguments, nullptr, 2, 0};
            EXCEPINFO inner = {};
            VARIANT text;
            VariantInit(&text);
            // This enters Invoke again while the outer Invoke is still running, with an exception
            // record of its own. The inner failure has to land in that record, and the raise after
            // it has to land in the outer caller's.
            EXPECT_EQ(Invoke(kTextRC, DISPATCH_PROPERTYGET, &parameters, &text, &inner, nullptr),
                      DISP_E_EXCEPTION);
            EXPECT_EQ(inner.scode, static_cast<SCODE>(0x800A4E27));
            VariantClear(&text);
            // The strings of a filled EXCEPINFO belong to whoever passed the record in, so the
            // nested caller frees them itself.
            SysFreeString(inner.bstrSource);
            SysFreeString(inner.bstrDescription);
            return RaiseBookError(ZT_ERROR_NOT_FOUND);
        }
        RaiseBookError(ZT_ERROR_BAD_ARGUMENT);
        return RaiseBookError(ZT_ERROR_BAD_RC);
    }

    // Replaces the question to the user with a counted, preset answer, so a test can tell being
    // asked and declining from not being asked at all.
    bool ConfirmPrecisionAsDisplayed() override {
        ++confirmations;
        return acceptPrecision;
    }

    bool designMode = false;
    bool acceptPrecision = false;
    int confirmations = 0;
    bool nestedCall = false;
    int raiseCode = 0;
    std::vector<DISPID> changes;
    int pointerUpdates = 0;
};

/// One call's outcome.
struct Outcome {
    // The defaults are values that a successful call replaces or leaves visible: E_FAIL must
    // become the real result, and 0xFFFF remains when Invoke did not name an argument.
    HRESULT result = E_FAIL;
    UINT argumentError = 0xFFFF;
};

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override {
        // The result is cleared while COM is still initialized, as a variant may hold an interface
        // pointer.
        VariantClear(&m_result);
        ClearException();
        // The safety bits belong to the module, not to one book, so a bit left set would make file
        // members fail in later tests of the same process. Doing it here also covers a test that
        // stops at a failed ASSERT.
        ClearModuleSafetyBits(kSafetySafeForScripting);
        CoUninitialize();
    }

    /// Calls the member with the arguments in declaration order (reversed into the
    /// caller's array as COM passes them); a put carries the one named argument.
    Outcome Call(DISPID member, WORD flags, std::vector<Arg> arguments, UINT named = 0xFFFF,
                 bool withResult = true, bool withException = true) {
        // These are bitwise copies that share strings and pointers with the Args, which still own
        // them; the vector must therefore not be cleared. For the declared arguments {row,
        // column}, element 0 becomes the column and element 1 the row.
        std::vector<VARIANT> reversed(arguments.size());
        for (size_t i = 0; i < arguments.size(); ++i) {
            reversed[arguments.size() - 1 - i] = arguments[i].value;
        }
        DISPID putId = DISPID_PROPERTYPUT;
        // 0xFFFF asks for the normal count: one named argument for a put, by value or by
        // reference, and none for other calls. Passing 0 or 1 explicitly lets a test break that
        // rule, such as a put without its named argument.
        if (named == 0xFFFF) {
            named = (flags & (kPut | DISPATCH_PROPERTYPUTREF)) != 0 ? 1 : 0;
        }
        DISPPARAMS parameters = {reversed.data(), named != 0 ? &putId : nullptr,
                                 static_cast<UINT>(reversed.size()), named};
        // Results of the previous call are released here, so m_result and m_exception are valid
        // only until the next Call. A test that needs a value for longer copies it out first.
        VariantClear(&m_result);
        ClearException();
        // A marker that shows whether Invoke touched the record: a raised error sets the help
        // context to 0, while a refusal made without an exception leaves 0xBAD in place.
        m_exception.dwHelpContext = 0xBAD;
        Outcome outcome;
        outcome.result = m_book.Invoke(member, flags, &parameters, withResult ? &m_result : nullptr,
                                       withException ? &m_exception : nullptr, &outcome.argumentError);
        return outcome;
    }

    // SysFreeString accepts null, so this also works on an empty record. Zeroing the record
    // afterwards keeps the next call from freeing the same strings again.
    void ClearException() {
        SysFreeString(m_exception.bstrSource);
        SysFreeString(m_exception.bstrDescription);
        SysFreeString(m_exception.bstrHelpFile);
        m_exception = {};
    }

    // Reads the cell through the C interface instead of Invoke, so a put is checked independently
    // of the matching get.
    std::string EngineText(int row, int col) {
        char buffer[256] = {};
        EXPECT_EQ(SSGetTextRC(m_book.Api().View(), row, col, buffer, sizeof(buffer)), 0);
        return buffer;
    }

    // A null BSTR stands for an empty string, but std::wstring cannot be built from a null
    // pointer.
    static std::wstring Wide(BSTR text) { return text != nullptr ? std::wstring(text) : std::wstring(); }

    static std::wstring EngineMessage(int code) {
        char message[512] = {};
        EXPECT_EQ(SSErrorNumberToText(code, message, sizeof(message)), 0);
        // Each byte is widened on its own, which gives the right text for ASCII messages only.
        return std::wstring(message, message + strlen(message));
    }

    TestBook m_book;
    VARIANT m_result = {};
    EXCEPINFO m_exception = {};
};

//===-- The rules of a call, as a table --------------------------------------------===//

struct RuleCase {
    // Names the case in the failure trace.
    const char* what;
    DISPID member;
    WORD flags;
    std::vector<Arg> arguments;
    UINT named; // 0xFFFF: one for a put, none otherwise
    HRESULT expected;
    UINT argumentError; // 0xFFFF: not set
};

// An argument error is an index into the caller's reversed array. With the row "ab" and the column
// 1, the row sits at index 1; with the column as "ab", the bad value sits at index 0. A put's
// value is declared last, so it is at index 0 too.
TEST_F(DispatchTest, CountsNamedArgumentsFlagsAndCoercionsFollowTheRules) {
    const RuleCase cases[] = {
        {"a get of a plain property ignores extra arguments", kMaxRow, kGet, {Long(5)}, 0xFFFF, S_OK, 0xFFFF},
        {"a put without its value", kMaxRow, kPut, {}, 0xFFFF, DISP_E_BADPARAMCOUNT, 0xFFFF},
        {"a put without the named argument", kMaxRow, kPut, {Long(50)}, 0, DISP_E_NONAMEDARGS, 0xFFFF},
        {"a method with a named argument", kRecalc, kMethod, {}, 1, DISP_E_NONAMEDARGS, 0xFFFF},
        {"a method called as a get only", kRecalc, kGet, {}, 0xFFFF, DISP_E_MEMBERNOTFOUND, 0xFFFF},
        {"a method called as a script calls it", kRecalc, kScriptGet, {}, 0xFFFF, S_OK, 0xFFFF},
        {"a property called without get or put",
         kMaxRow,
         kMethod,
         {Long(50)},
         0,
         DISP_E_MEMBERNOTFOUND,
         0xFFFF},
        {"a put by reference of a plain property",
         kMaxRow,
         DISPATCH_PROPERTYPUTREF,
         {Long(50)},
         0xFFFF,
         DISP_E_NONAMEDARGS,
         0xFFFF},
        {"an index given as the text 12", kTextRC, kScriptGet, {Text(L"12"), Long(1)}, 0xFFFF, S_OK, 0xFFFF},
        {"a row given as letters, named from the last",
         kTextRC,
         kGet,
         {Text(L"ab"), Long(1)},
         0xFFFF,
         DISP_E_TYPEMISMATCH,
         1},
        {"a column given as letters", kTextRC, kGet, {Long(1), Text(L"ab")}, 0xFFFF, DISP_E_TYPEMISMATCH, 0},
        {"a put's value given as letters",
         kNumberRC,
         kPut,
         {Long(1), Long(1), Text(L"ab")},
         0xFFFF,
         DISP_E_TYPEMISMATCH,
         0},
        {"an index missing", kTextRC, kGet, {Long(1)}, 0xFFFF, DISP_E_BADPARAMCOUNT, 0xFFFF},
        {"a put of a read-only property", kLastRow, kPut, {Long(3)}, 0xFFFF, DISP_E_MEMBERNOTFOUND, 0xFFFF},
        {"a DISPID of no member", 4242, kScriptGet, {}, 0xFFFF, DISP_E_MEMBERNOTFOUND, 0xFFFF},
        {"a placeholder method", kODBCQueryKludge, kMethod, {}, 0xFFFF, DISP_E_MEMBERNOTFOUND, 0xFFFF},
    };
    // The cases share one book and run in table order, so a new row should not depend on state
    // that an earlier put may have changed.
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = Call(c.member, c.flags, c.arguments, c.named);
        EXPECT_EQ(outcome.result, c.expected);
        EXPECT_EQ(outcome.argumentError, c.argumentError);
    }
}

TEST_F(DispatchTest, ConvertedArgumentsReachTheEngineAndResultsComeBackTyped) {
    // The row arrives as the text "12" and must reach the engine as the number 12. Writing by
    // Invoke and reading through the engine, then reading by Invoke with a textual column,
    // separates a fault in the put from one in the get.
    ASSERT_EQ(Call(kTextRC, kPut, {Text(L"12"), Long(3), Text(L"twelve")}).result, S_OK);
    EXPECT_EQ(EngineText(12, 3), "twelve");

    ASSERT_EQ(Call(kTextRC, kScriptGet, {Long(12), Text(L"3")}).result, S_OK);
    ASSERT_EQ(V_VT(&m_result), VT_BSTR);
    EXPECT_EQ(Wide(V_BSTR(&m_result)), L"twelve");

    // A script's variables arrive by reference.
    VARIANT row;
    // The variable holds a 16-bit integer behind a reference, so the fetch has to follow the
    // reference and then widen the value to the type the member takes. The value "25" is likewise
    // converted from text, to the double 25.0.
    VariantInit(&row);
    V_VT(&row) = VT_I2;
    V_I2(&row) = 12;
    ASSERT_EQ(Call(kNumberRC, kPut, {ReferenceTo(&row), Long(4), Text(L"25")}).result, S_OK);
    ASSERT_EQ(Call(kNumberRC, kGet, {ReferenceTo(&row), Long(4)}).result, S_OK);
    ASSERT_EQ(V_VT(&m_result), VT_R8);
    EXPECT_EQ(V_R8(&m_result), 25.0);

    ASSERT_EQ(Call(kSSVersion, kMethod, {}).result, S_OK);
    ASSERT_EQ(V_VT(&m_result), VT_I4);
    EXPECT_EQ(V_I4(&m_result), 0x0500);
}

TEST_F(DispatchTest, BooleansAreOneInsideAndVariantTrueOutside) {
    const HSS view = m_book.Api().View();
    // Numbers count as flags as well: 7 must be stored as 1, not as 7, and read back as
    // VARIANT_TRUE, which is -1.
    struct {
        Arg value;
        int inside;
    } const puts[] = {{Bool(VARIANT_TRUE), 1}, {Bool(VARIANT_FALSE), 0}, {Long(7), 1}, {Long(0), 0}};
    for (const auto& put : puts) {
        ASSERT_EQ(Call(kShowGridLines, kPut, {put.value}).result, S_OK);
        // Starts at a value that is neither 0 nor 1, so a getter that wrote nothing would be
        // noticed.
        int engine = -5;
        ASSERT_EQ(SSGetShowGridLines(view, &engine), 0);
        EXPECT_EQ(engine, put.inside);
        ASSERT_EQ(Call(kShowGridLines, kScriptGet, {}).result, S_OK);
        ASSERT_EQ(V_VT(&m_result), VT_BOOL);
        EXPECT_EQ(V_BOOL(&m_result), put.inside != 0 ? VARIANT_TRUE : VARIANT_FALSE);
    }

    ASSERT_EQ(Call(kDoSelChange, kPut, {Bool(VARIANT_TRUE)}).result, S_OK);
    EXPECT_EQ(m_book.EventFlag(1), 1);
    // The list covers the whole test, so this also shows that the four grid line puts before it
    // reported no change.
    EXPECT_EQ(m_book.changes, std::vector<DISPID>{kDoSelChange});
}

// Invoke may be given a null result pointer when the caller discards the value. This must hold for
// a property that returns text and for a method that returns a number.
TEST_F(DispatchTest, AGetWithoutAResultVariantSucceeds) {
    ASSERT_EQ(SSSetTextRC(m_book.Api().View(), 1, 1, "kept"), 0);
    EXPECT_EQ(Call(kTextRC, kGet, {Long(1), Long(1)}, 0xFFFF, false).result, S_OK);
    EXPECT_EQ(Call(kSSVersion, kMethod, {}, 0xFFFF, false).result, S_OK);
}

TEST_F(DispatchTest, APutOfOnePartOfAnEngineValueKeepsTheOtherParts) {
    const HSS view = m_book.Api().View();
    // The engine sets the row and the column together, so a put of one must read the pair, replace
    // its part and write both back: (4, 2) with Col set to 6 becomes (4, 6).
    ASSERT_EQ(SSSetActiveCell(view, 4, 2), 0);
    ASSERT_EQ(Call(4 /* Col */, kPut, {Long(6)}).result, S_OK);
    int row = 0, col = 0;
    ASSERT_EQ(SSGetActiveCell(view, &row, &col), 0);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, 6);

    // The same with four parts: the selection 2, 3, 5, 7 with its end row set to 9 must become 2,
    // 3, 9, 7.
    ASSERT_EQ(SSSetSelection(view, 2, 3, 5, 7), 0);
    ASSERT_EQ(Call(31 /* SelEndRow */, kPut, {Long(9)}).result, S_OK);
    int corners[4] = {};
    ASSERT_EQ(SSGetSelection(view, 0, &corners[0], &corners[1], &corners[2], &corners[3]), 0);
    EXPECT_EQ(corners[0], 2);
    EXPECT_EQ(corners[1], 3);
    EXPECT_EQ(corners[2], 9);
    EXPECT_EQ(corners[3], 7);

    // The first fixed column is read rather than assumed, so the check holds whatever the default
    // is; only the count may change.
    int first = 0, count = 0;
    ASSERT_EQ(SSGetFixedCol(view, &first, &count), 0);
    ASSERT_EQ(Call(11 /* FixedCols */, kPut, {Long(2)}).result, S_OK);
    int firstAfter = -1;
    ASSERT_EQ(SSGetFixedCol(view, &firstAfter, &count), 0);
    EXPECT_EQ(firstAfter, first);
    EXPECT_EQ(count, 2);

    // The switch is turned on before the maximum is put, since a put of the maximum that reset the
    // switch would go unseen if the switch were still off.
    ASSERT_EQ(Call(1366 /* IterationEnabled */, kPut, {Bool(VARIANT_TRUE)}).result, S_OK);
    ASSERT_EQ(Call(1367 /* IterationMax */, kPut, {Long(42)}).result, S_OK);
    ASSERT_EQ(Call(1366, kGet, {}).result, S_OK);
    EXPECT_EQ(V_BOOL(&m_result), VARIANT_TRUE) << "the put of the maximum kept the switch";
    ASSERT_EQ(Call(1367, kGet, {}).result, S_OK);
    EXPECT_EQ(V_I4(&m_result), 42);
}

TEST_F(DispatchTest, AColumnsWidthAndHiddenFlagReachThatColumnAlone) {
    const HSS view = m_book.Api().View();
    // The width of column 4 serves twice: doubled, it gives column 3 a width that differs from its
    // neighbour's, and read again afterwards it shows that the put did not spread.
    int neighbour = 0;
    ASSERT_EQ(SSGetColWidth(view, 4, &neighbour), 0);
    ASSERT_EQ(Call(283 /* ColWidth */, kPut, {Long(3), Long(neighbour * 2)}).result, S_OK);
    ASSERT_EQ(Call(283, kScriptGet, {Long(3)}).result, S_OK);
    EXPECT_EQ(V_I4(&m_result), neighbour * 2);
    int after = 0;
    ASSERT_EQ(SSGetColWidth(view, 4, &after), 0);
    EXPECT_EQ(after, neighbour);

    ASSERT_EQ(Call(296 /* ColHidden */, kPut, {Long(3), Bool(VARIANT_TRUE)}).result, S_OK);
    int hidden = 0;
    ASSERT_EQ(SSGetColHidden(view, 3, &hidden), 0);
    EXPECT_EQ(hidden, 1);
    ASSERT_EQ(SSGetColHidden(view, 4, &hidden), 0);
    EXPECT_EQ(hidden, 0);
}

TEST_F(DispatchTest, AFontPutChangesThatAttributeAlone) {
    ASSERT_EQ(SSSetTextRC(m_book.Api().View(), 1, 1, "x"), 0);
    // Underline is set before bold, so that the later put of bold has something to lose. The size
    // is read between the two and compared afterwards.
    ASSERT_EQ(Call(1304 /* FontUnderline */, kPut, {Bool(VARIANT_TRUE)}).result, S_OK);
    ASSERT_EQ(Call(1301 /* FontSize */, kGet, {}).result, S_OK);
    const LONG size = V_I4(&m_result);
    ASSERT_EQ(Call(1302 /* FontBold */, kPut, {Bool(VARIANT_TRUE)}).result, S_OK);
    ASSERT_EQ(Call(1302, kGet, {}).result, S_OK);
    EXPECT_EQ(V_BOOL(&m_result), VARIANT_TRUE);
    ASSERT_EQ(Call(1304, kGet, {}).result, S_OK);
    EXPECT_EQ(V_BOOL(&m_result), VARIANT_TRUE) << "underline kept";
    ASSERT_EQ(Call(1301, kGet, {}).result, S_OK);
    EXPECT_EQ(V_I4(&m_result), size) << "size kept";
}

//===-- Refusals ----------------------------------------------------------------------===//

TEST_F(DispatchTest, DesignModeRefusesRunTimeMembersBeforeLookingAtAnything) {
    // The call that follows has one index too few and that index is not a number, so either check
    // would give another error. Member not found proves that the mode is tested before the
    // arguments.
    m_book.designMode = true;
    EXPECT_EQ(Call(kTextRC, kGet, {Text(L"ab")}).result, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(m_exception.dwHelpContext, 0xBADu) << "the record is not touched";
    EXPECT_EQ(Call(kMaxRow, kGet, {}).result, S_OK) << "a design-time member still runs";
    m_book.designMode = false;
    EXPECT_EQ(Call(kTextRC, kGet, {Long(1), Long(1)}).result, S_OK);
}

TEST_F(DispatchTest, PrecisionAsDisplayedAsksOnlyInDesignModeAndOnlyWhileItIsOff) {
    constexpr DISPID kPrecision = 1427;
    const HSS view = m_book.Api().View();
    int value = -1;
    // acceptPrecision is still false, so the first put asks and is declined, yet returns S_OK.
    // After it becomes true, the second put asks and switches the setting on, and the third finds
    // it on and does not ask. That makes two confirmations.
    m_book.designMode = true;
    ASSERT_EQ(Call(kPrecision, kPut, {Bool(VARIANT_TRUE)}).result, S_OK);
    ASSERT_EQ(SSGetPrecisionAsDisplayed(view, &value), 0);
    EXPECT_EQ(value, 0) << "Cancel leaves it off";
    m_book.acceptPrecision = true;
    ASSERT_EQ(Call(kPrecision, kPut, {Bool(VARIANT_TRUE)}).result, S_OK);
    ASSERT_EQ(Call(kPrecision, kPut, {Bool(VARIANT_TRUE)}).result, S_OK);
    EXPECT_EQ(m_book.confirmations, 2) << "not asked again while it is on";
    ASSERT_EQ(SSGetPrecisionAsDisplayed(view, &value), 0);
    EXPECT_EQ(value, 1);

    // The setting is switched off first so that the next put really turns it on; otherwise the
    // count could stay at 2 merely because it was on already.
    m_book.designMode = false;
    ASSERT_EQ(Call(kPrecision, kPut, {Bool(VARIANT_FALSE)}).result, S_OK);
    ASSERT_EQ(Call(kPrecision, kPut, {Bool(VARIANT_TRUE)}).result, S_OK);
    EXPECT_EQ(m_book.confirmations, 2) << "at run time it is set without asking";
    ASSERT_EQ(Call(kPrecision, kScriptGet, {}).result, S_OK);
    EXPECT_EQ(V_BOOL(&m_result), VARIANT_TRUE);
}

TEST_F(DispatchTest, SafeModeRefusesFileMembersWithError20050) {
    VARIANT fileType;
    VariantInit(&fileType);
    V_VT(&fileType) = VT_I2;
    // Read takes its second argument as a pointer to a 16-bit integer. It is supplied in full so
    // that the argument count is right and the refusal itself is what gets tested.
    Arg typeOut;
    V_VT(&typeOut.value) = VT_BYREF | VT_I2;
    V_I2REF(&typeOut.value) = &V_I2(&fileType);

    SetModuleSafetyBits(kSafetySafeForScripting);
    EXPECT_EQ(Call(kRead, kMethod, {Text(L"C:\\none.gxs"), typeOut}).result, DISP_E_EXCEPTION);
    // An engine code becomes 20000 plus the code in the low word of the scode: 20050 is 0x4E52.
    EXPECT_EQ(m_exception.scode, static_cast<SCODE>(0x800A4E52));
    EXPECT_EQ(Wide(m_exception.bstrDescription), EngineMessage(50));
    EXPECT_EQ(Call(kRead, kMethod, {Text(L"C:\\none.gxs")}).result, DISP_E_BADPARAMCOUNT)
        << "a wrong count is reported before the refusal";
    EXPECT_EQ(Call(kWriteEx, kMethod, {Text(L"C:\\none.gxs")}).result, DISP_E_EXCEPTION)
        << "WriteEx is refused before its arguments are fetched";
    EXPECT_EQ(m_exception.scode, static_cast<SCODE>(0x800A4E52));
    EXPECT_EQ(Call(kMaxRow, kGet, {}).result, S_OK);
}

TEST_F(DispatchTest, MousePointerTakesTheCursorConstantsAndRefusesOthers) {
    // The rows build on each other: a refused value must leave the one stored before it, so 16
    // keeps 15 and -1 keeps 99.
    struct {
        LONG value;
        HRESULT expected;
        LONG stored;
    } const cases[] = {
        {15, S_OK, 15}, {16, DISP_E_EXCEPTION, 15}, {99, S_OK, 99}, {-1, DISP_E_EXCEPTION, 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Call(kMousePointer, kPut, {Long(c.value)}).result, c.expected);
        EXPECT_EQ(m_book.MousePointer(), c.stored);
    }
    // Two of the four puts were accepted, and only those may update the pointer and report a
    // change.
    EXPECT_EQ(m_book.pointerUpdates, 2);
    EXPECT_EQ(m_book.changes, (std::vector<DISPID>{kMousePointer, kMousePointer}));
}

//===-- Engine codes and the exception record ---------------------------------------===//

TEST_F(DispatchTest, EngineCodesBecomeAutomationErrorsInTheCallersRecord) {
    // The expected source is the application name as the engine reports it, so the test does not
    // fix the name itself.
    char appName[256] = {};
    ASSERT_EQ(SSGetAppName(m_book.Api().View(), appName, sizeof(appName)), 0);
    ASSERT_EQ(SSSetMaxRow(m_book.Api().View(), 100), 0);

    ASSERT_EQ(Call(kTextRC, kGet, {Long(0), Long(1)}).result, DISP_E_EXCEPTION);
    EXPECT_EQ(m_exception.scode, static_cast<SCODE>(0x800A4E27));
    EXPECT_EQ(Wide(m_exception.bstrDescription), L"Invalid cell reference.");
    EXPECT_EQ(Wide(m_exception.bstrSource), std::wstring(appName, appName + strlen(appName)));
    EXPECT_EQ(m_exception.dwHelpContext, 0u);
    EXPECT_EQ(m_exception.wCode, 0);
    EXPECT_EQ(m_exception.bstrHelpFile, nullptr);

    // The record pointer is null here, so the error must be reported by the result alone, without
    // anything being written through the pointer.
    EXPECT_EQ(Call(kTextRC, kGet, {Long(0), Long(1)}, 0xFFFF, true, false).result, DISP_E_EXCEPTION)
        << "a caller without a record still learns of the error";
}

TEST_F(DispatchTest, EachEngineCodeIsItsOwnNumberAndMessage) {
    // The scode is 0x800A0000 plus 20000 plus the code: for 30 that is 20030, or 0x4E3E. Code 1
    // has its own number but an empty description.
    struct {
        int code;
        SCODE scode;
        const wchar_t* description;
    } const cases[] = {
        {1, static_cast<SCODE>(0x800A4E21), L""},
        {2, static_cast<SCODE>(0x800A4E22), L"Invalid argument."},
        {30, static_cast<SCODE>(0x800A4E3E),
         L"Sheet with protection enabled\ncannot be modified by this command."},
        {50, static_cast<SCODE>(0x800A4E52),
         L"The property or method is not available while running under safe mode."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        m_book.raiseCode = c.code;
        EXPECT_EQ(Call(kEnabled, kGet, {}).result, DISP_E_EXCEPTION);
        EXPECT_EQ(m_exception.scode, c.scode);
        EXPECT_EQ(Wide(m_exception.bstrDescription), c.description);
    }
}

TEST_F(DispatchTest, ASecondRaiseReplacesTheFirstAndANestedCallKeepsTheOuterRecord) {
    // The getter raises ZT_ERROR_BAD_ARGUMENT and then ZT_ERROR_BAD_RC; the scode ending in 4E27,
    // or 20007, shows that the second one replaced the first.
    EXPECT_EQ(Call(kEnabled, kGet, {}).result, DISP_E_EXCEPTION);
    EXPECT_EQ(m_exception.scode, static_cast<SCODE>(0x800A4E27));
    EXPECT_EQ(m_exception.dwHelpContext, 0u);
    EXPECT_EQ(Wide(m_exception.bstrDescription), L"Invalid cell reference.");

    // Now the getter's inner call fails with 20007 in its own record before the getter raises "Not
    // found." The outer record must show 20006, not the inner error.
    m_book.nestedCall = true;
    EXPECT_EQ(Call(kEnabled, kGet, {}).result, DISP_E_EXCEPTION);
    EXPECT_EQ(m_exception.scode, static_cast<SCODE>(0x800A4E26));
    EXPECT_EQ(Wide(m_exception.bstrDescription), L"Not found.");
}

//===-- The member table ----------------------------------------------------------===//

TEST(BookMemberTable, EveryServedMemberHasItsTypeLibraryNameAndId) {
    const std::string path = ProgramDirectory() + "zentab.dll";
    const std::wstring widePath(path.begin(), path.end());
    ITypeLib* library = nullptr;
    // REGKIND_NONE loads the library without registering it, so the test leaves the registry as it
    // was.
    ASSERT_EQ(LoadTypeLibEx(widePath.c_str(), REGKIND_NONE, &library), S_OK);
    ITypeInfo* book = nullptr;
    MEMBERID unused = 0;
    // FindName reads this as the number of matches wanted and writes back the number found, so it
    // must be 1 on entry.
    USHORT found = 1;
    std::wstring interfaceName = L"IZtBook";
    ASSERT_EQ(library->FindName(interfaceName.data(), 0, &book, &unused, &found), S_OK);
    ASSERT_EQ(found, 1);
    for (const ServedMember& member : ServedBookMembers()) {
        // A writable copy is needed because GetIDsOfNames takes pointers to non-const characters.
        std::wstring name = member.name;
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        LPOLESTR names[] = {name.data()};
        MEMBERID id = 0;
        EXPECT_EQ(book->GetIDsOfNames(names, 1, &id), S_OK);
        EXPECT_EQ(id, member.id);
    }
    book->Release();
    library->Release();
}

//===-- The fetch ---------------------------------------------------------------------===//

struct FetchTest : ::testing::Test {
    // The returned structure only points at the array, so the array must live until the fetch is
    // done.
    DISPPARAMS Parameters(VARIANT* arguments, UINT count) { return {arguments, nullptr, count, 0}; }
};

TEST_F(FetchTest, APlainCopyTakesTheWholeVariant) {
    int record = 0;
    VARIANT source;
    VariantInit(&source);
    // A record keeps two pointers in the variant, and pRecInfo lies after pvRecord, so a copy of
    // just the first pointer's worth of data would lose it. The comparison of all bytes would
    // reveal that.
    V_VT(&source) = VT_RECORD;
    source.pvRecord = &record;
    source.pRecInfo = reinterpret_cast<IRecordInfo*>(&record + 1);
    DISPPARAMS parameters = Parameters(&source, 1);
    DispArguments arguments;
    ASSERT_EQ(arguments.Fetch(&parameters, kMethod, false, nullptr, {VT_VARIANT}), S_OK);
    EXPECT_EQ(0, memcmp(&arguments[0], &source, sizeof(VARIANT)));
    arguments.Free(); // a plain copy is never cleared: the record info above is no object
}

TEST_F(FetchTest, ReferenceChainsEndAtTheirValueOrFailAsATypeMismatch) {
    // The index of an element is the number of references to follow before the value 77: chain[0]
    // is the value, chain[kMaxReferenceDepth] is the last one accepted and
    // chain[kMaxReferenceDepth + 1] is one too deep.
    VARIANT chain[kMaxReferenceDepth + 2];
    VariantInit(&chain[0]);
    V_VT(&chain[0]) = VT_I4;
    V_I4(&chain[0]) = 77;
    for (int i = 1; i < kMaxReferenceDepth + 2; ++i) {
        V_VT(&chain[i]) = VT_BYREF | VT_VARIANT;
        V_VARIANTREF(&chain[i]) = &chain[i - 1];
    }
    VARIANT nullLink;
    V_VT(&nullLink) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&nullLink) = nullptr;
    // Script engines keep variables that are aligned to four bytes only.
    alignas(8) unsigned char storage[sizeof(VARIANT) + 8];
    // The storage starts on an 8-byte boundary, so adding 4 guarantees an address that is a
    // multiple of 4 but not of 8. The fetch may not assume the natural alignment of a VARIANT.
    memcpy(storage + 4, &chain[0], sizeof(VARIANT));
    VARIANT looseLink;
    V_VT(&looseLink) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&looseLink) = reinterpret_cast<VARIANT*>(storage + 4);

    struct {
        const char* what;
        VARIANT* argument;
        HRESULT expected;
    } const cases[] = {
        {"one reference", &chain[1], S_OK},
        {"the deepest chain followed", &chain[kMaxReferenceDepth], S_OK},
        {"one link too many", &chain[kMaxReferenceDepth + 1], DISP_E_TYPEMISMATCH},
        {"a null link", &nullLink, DISP_E_TYPEMISMATCH},
        {"a link to a loosely aligned value", &looseLink, S_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VARIANT arguments[2];
        arguments[1] = *c.argument; // first declared, so last in the array
        VariantInit(&arguments[0]);
        V_VT(&arguments[0]) = VT_I4;
        DISPPARAMS parameters = Parameters(arguments, 2);
        DispArguments fetched;
        UINT argumentError = 0xFFFF;
        EXPECT_EQ(fetched.Fetch(&parameters, kMethod, false, &argumentError, {VT_I4, VT_I4}), c.expected);
        if (c.expected == S_OK) {
            // Fetched values are numbered in declaration order, unlike the caller's array: the
            // argument passed as element 1 is element 0 here.
            EXPECT_EQ(V_I4(&fetched[0]), 77);
        } else {
            // The error index still counts in the caller's reversed array, where the faulty
            // argument is element 1.
            EXPECT_EQ(argumentError, 1u);
        }
    }
}

TEST_F(FetchTest, AnOutParameterTakesTheCallersPointerOnly) {
    LONG place = 0;
    VARIANT pointer;
    V_VT(&pointer) = VT_BYREF | VT_I4;
    V_I4REF(&pointer) = &place;
    VARIANT plain;
    V_VT(&plain) = VT_I4;
    V_I4(&plain) = 3;

    // Scripts may wrap an out argument in a further reference. The fetch must unwrap it and hand
    // over the address of place itself, since a pointer to a converted copy would lose what the
    // method writes.
    VARIANT viaReference;
    V_VT(&viaReference) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&viaReference) = &pointer;
    DISPPARAMS parameters = Parameters(&viaReference, 1);
    DispArguments fetched;
    ASSERT_EQ(fetched.Fetch(&parameters, kMethod, false, nullptr, {VT_BYREF | VT_I4}), S_OK);
    EXPECT_EQ(V_I4REF(&fetched[0]), &place);

    // The reference now leads to a plain number, which offers no place to write to, so the fetch
    // must fail instead of converting it.
    V_VARIANTREF(&viaReference) = &plain;
    EXPECT_FALSE(SUCCEEDED(fetched.Fetch(&parameters, kMethod, false, nullptr, {VT_BYREF | VT_I4})));
}

TEST_F(DispatchTest, GetActiveCellWritesThroughTheCallersPointers) {
    ASSERT_EQ(SSSetActiveCell(m_book.Api().View(), 4, 2), 0);
    LONG row = 0;
    LONG col = 0;
    // Call receives copies of this Arg, but they all carry the address of row, so the method's
    // output still arrives in the local variable.
    Arg rowOut;
    V_VT(&rowOut.value) = VT_BYREF | VT_I4;
    V_I4REF(&rowOut.value) = &row;
    Arg colOut;
    V_VT(&colOut.value) = VT_BYREF | VT_I4;
    V_I4REF(&colOut.value) = &col;
    ASSERT_EQ(Call(kGetActiveCell, kMethod, {rowOut, colOut}).result, S_OK);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, 2);
}

TEST_F(DispatchTest, EngineOutParametersAndResultsComeFromTheFunctionsTrailingPointers) {
    const HSS view = m_book.Api().View();
    // The expected cell comes from the engine, so the test does not depend on default row heights
    // and column widths. The single-value methods take one coordinate each: 600 for the row and
    // 3000 for the column.
    int expectedRow = 0, expectedCol = 0;
    ASSERT_EQ(SSTwipsToRC(view, 3000, 600, &expectedRow, &expectedCol), 0);
    LONG row = -1, col = -1;
    Arg rowOut;
    V_VT(&rowOut.value) = VT_BYREF | VT_I4;
    V_I4REF(&rowOut.value) = &row;
    Arg colOut;
    V_VT(&colOut.value) = VT_BYREF | VT_I4;
    V_I4REF(&colOut.value) = &col;
    ASSERT_EQ(Call(237 /* TwipsToRC */, kMethod, {Long(3000), Long(600), rowOut, colOut}).result, S_OK);
    EXPECT_EQ(row, expectedRow);
    EXPECT_EQ(col, expectedCol);
    ASSERT_EQ(Call(1384 /* TwipsToRow */, kMethod, {Long(600)}).result, S_OK);
    EXPECT_EQ(V_I4(&m_result), expectedRow);
    ASSERT_EQ(Call(1385 /* TwipsToCol */, kMethod, {Long(3000)}).result, S_OK);
    EXPECT_EQ(V_I4(&m_result), expectedCol);

    ASSERT_EQ(SSAddColPageBreak(view, 5), 0);
    ASSERT_EQ(Call(249 /* NextColPageBreak */, kMethod, {Long(1)}).result, S_OK);
    ASSERT_EQ(V_VT(&m_result), VT_I4);
    EXPECT_EQ(V_I4(&m_result), 5);

    // A refused call leaves the caller's variables as they were.
    LONG id = -7;
    Arg idOut;
    V_VT(&idOut.value) = VT_BYREF | VT_I4;
    V_I4REF(&idOut.value) = &id;
    EXPECT_EQ(Call(187 /* ObjGetSelection */, kMethod, {Long(0), idOut}).result, DISP_E_EXCEPTION);
    EXPECT_EQ(id, -7);
}

TEST_F(DispatchTest, DrawTakesTheDeviceContextIn32BitsAndItsCountsInAndOut) {
    // A memory device context with its own bitmap lets the drawing run without a window.
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 400, 200);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    LONG rows = 2, cols = 3;
    Arg rowsInOut;
    V_VT(&rowsInOut.value) = VT_BYREF | VT_I4;
    V_I4REF(&rowsInOut.value) = &rows;
    Arg colsInOut;
    V_VT(&colsInOut.value) = VT_BYREF | VT_I4;
    V_I4REF(&colsInOut.value) = &cols;
    // Automation passes the handle as a 32-bit integer. Windows handles carry no more than 32
    // significant bits, so the upper half can be dropped here and restored by sign extension.
    const LONG narrowDc = static_cast<LONG>(reinterpret_cast<LONG_PTR>(dc));
    EXPECT_EQ(Call(140 /* Draw */, kMethod,
                   {Long(narrowDc), Long(0), Long(0), Long(400), Long(200), Long(1), Long(1), rowsInOut,
                    colsInOut, Long(1), Long(1), Long(0), Long(0)})
                  .result,
              S_OK);
    EXPECT_EQ(rows, 2) << "the rows asked for are the rows drawn";
    EXPECT_EQ(cols, 3);
    // A bitmap cannot be deleted while it is selected into a device context, so the previous one
    // is put back first.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(DispatchTest, TheShownSheetStaysSelectedAndOtherSheetsFollowTheirPuts) {
    constexpr DISPID kSheetSelected = 298;
    // With three sheets, 1 is the one shown, 2 is another valid one, and 0 and 4 lie just outside
    // the range on either side.
    ASSERT_EQ(SSSetNumSheets(m_book.Api().View(), 3), 0);
    ASSERT_EQ(Call(kSheetSelected, kPut, {Long(2), Bool(VARIANT_TRUE)}).result, S_OK);
    ASSERT_EQ(Call(kSheetSelected, kGet, {Long(2)}).result, S_OK);
    EXPECT_EQ(V_BOOL(&m_result), VARIANT_TRUE);
    ASSERT_EQ(Call(kSheetSelected, kPut, {Long(2), Bool(VARIANT_FALSE)}).result, S_OK);
    ASSERT_EQ(Call(kSheetSelected, kGet, {Long(2)}).result, S_OK);
    EXPECT_EQ(V_BOOL(&m_result), VARIANT_FALSE);
    // Deselecting the shown sheet is accepted but has no effect: the put returns S_OK and the get
    // still answers true.
    ASSERT_EQ(Call(kSheetSelected, kPut, {Long(1), Bool(VARIANT_FALSE)}).result, S_OK);
    ASSERT_EQ(Call(kSheetSelected, kGet, {Long(1)}).result, S_OK);
    EXPECT_EQ(V_BOOL(&m_result), VARIANT_TRUE) << "the shown sheet";
    for (LONG sheet : {0, 4}) {
        EXPECT_EQ(Call(kSheetSelected, kGet, {Long(sheet)}).result, DISP_E_EXCEPTION) << sheet;
        EXPECT_EQ(m_exception.scode, static_cast<SCODE>(0x800A4E22)) << sheet; // 20002
    }
}

//===-- Utilities ---------------------------------------------------------------------===//

TEST(AutomationUtilities, WideLengthAndComparison) {
    EXPECT_EQ(WideStrLen(nullptr), 0);
    EXPECT_EQ(WideStrLen(L"abc"), 3);
    EXPECT_EQ(WideCompare(L"abc", L"abc"), 0);
    EXPECT_LT(WideCompare(L"ab", L"abc"), 0);
    // The result is the difference of the two characters as unsigned values, here 65535 - 97 =
    // 65438. Compared as signed 16-bit numbers, 0xFFFF would be -1 and would sort first.
    EXPECT_EQ(WideCompare(L"\xFFFF", L"a"), 0xFFFF - 'a') << "characters compare unsigned";
}

TEST(AutomationUtilities, TextIsCopiedInWholeCharactersIntoABufferOfKnownSize) {
    const wchar_t kana[] = L"a\x3042\x3044"; // one byte, then two of two bytes each in code page 932
    // The size includes the terminating NUL. Size 3 leaves one byte after "a", too few for a
    // two-byte character, so it gives just "a"; size 4 fits the first kana, size 5 leaves one byte
    // unused, and size 6 fits both.
    struct {
        int size;
        const char* expected;
    } const cases[] = {{1, ""},          {2, "a"},         {3, "a"},
                       {4, "a\x82\xa0"}, {5, "a\x82\xa0"}, {6, "a\x82\xa0\x82\xa2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[8];
        // Filling the buffer makes a write past the given size visible; the largest size is 6, so
        // the byte checked after it is still inside the eight.
        memset(buffer, 'x', sizeof(buffer));
        CopyAnsiTextFit(kana, 3, 932, buffer, c.size);
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(buffer[c.size], 'x') << "nothing past the buffer";
    }
}

TEST(AutomationUtilities, VariantHolderConvertsItsValue) {
    VARIANT number;
    VariantInit(&number);
    V_VT(&number) = VT_I4;
    V_I4(&number) = 1234;
    VariantHolder holder(&number, false);
    // Room for two characters and the NUL: the number 1234 becomes text and is cut to "12", and
    // the call still succeeds.
    char buffer[3];
    ASSERT_EQ(holder.GetText(buffer, sizeof(buffer)), S_OK);
    EXPECT_STREQ(buffer, "12");
    // Starts at a value other than 0 or 1, so the check shows that a nonzero number is reduced to
    // exactly 1.
    BOOL flag = 5;
    ASSERT_EQ(holder.GetBool(&flag), S_OK);
    EXPECT_EQ(flag, 1);

    VariantHolder text;
    ASSERT_EQ(text.SetText(""), S_OK);
    EXPECT_EQ(V_VT(text.Get()), VT_BSTR);
    EXPECT_EQ(V_BSTR(text.Get()), nullptr);
    char untouched[4] = "abc";
    ASSERT_EQ(text.GetText(untouched, sizeof(untouched)), S_OK);
    EXPECT_STREQ(untouched, "") << "a null text is empty";

    VARIANT object;
    VariantInit(&object);
    V_VT(&object) = VT_UNKNOWN;
    V_UNKNOWN(&object) = nullptr;
    VariantHolder unconvertible(&object, false);
    // A failed conversion must leave the caller's buffer as it was, whereas a null text, tested
    // above, overwrites it with an empty one.
    char kept[4] = "abc";
    EXPECT_FALSE(SUCCEEDED(unconvertible.GetText(kept, sizeof(kept))));
    EXPECT_STREQ(kept, "abc");
}

//===-- The forwarders ----------------------------------------------------------------===//

TEST(BookApiTest, InitTableMakesAnOwnedViewOnceAndTheOwnerDeletesIt) {
    // Declared outside the block so that the handle can still be tried after the BookApi that
    // owned the view has been destroyed.
    HSS made = 0;
    {
        BookApi api;
        ASSERT_EQ(api.InitTable(), 0);
        made = api.View();
        ASSERT_NE(made, 0u);
        EXPECT_TRUE(api.OwnsView());
        // Leaves text in the first workbook, so that the second InitTable can be seen to replace
        // the workbook while the view handle stays the same.
        ASSERT_EQ(api.Call(SSSetTextRC, 1, 1, "x"), 0);
        ASSERT_EQ(api.InitTable(), 0);
        EXPECT_EQ(api.View(), made) << "the view is reused";
        // The buffer starts with "?", so an empty result proves that the engine wrote to it.
        char text[8] = "?";
        EXPECT_EQ(api.Call(SSGetTextRC, 1, 1, text, static_cast<int>(sizeof(text))), 0);
        EXPECT_STREQ(text, "") << "with a fresh workbook";
    }
    int row = 0;
    EXPECT_EQ(SSGetMaxRow(made, &row), ZT_ERROR_BAD_HSS) << "the owner's view went with it";

    char message[64] = {};
    EXPECT_EQ(BookApi::ErrorNumberToText(7, message, sizeof(message)), 0);
    EXPECT_STREQ(message, "Invalid cell reference.");
}

TEST(BookApiTest, WindowHandlesCarriedIn32BitsAreSignExtendedBack) {
    // The top bit of 0x80001234 is set, so the upper 32 bits must be filled with ones; 0x1234 has
    // it clear and gets zeros. Zero extension would pass the second check but fail the first.
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(WindowFromLong(static_cast<LONG>(0x80001234u))),
              static_cast<ULONG_PTR>(0xFFFFFFFF80001234ull));
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(WindowFromLong(0x1234)), 0x1234u);
    EXPECT_EQ(LongFromWindow(WindowFromLong(-2)), -2);
}

} // namespace
