// The members whose bodies convert between automation and the Workbook API: memory
// blocks handed to hosts as checked ids, tab-separated text as BSTRs, arrays by value
// and by reference, out-parameters, fonts and cell formats, over a real view; and the
// memory workbook refusing to exist without its view.
#define ZT_TYPELIB_WITHOUT_ENUMS

#include "control/automation_dispatch.h"
#include "control/book_view_object.h"
#include "control/dual_objects.h"
#include "control/memory_blocks.h"
#include "control/object_table.h"

#include "fileio/odbc_driver.h"
#include "foundation/memory_pools.h"
#include "include/zentab.h"
#include "model/odbc_connection.h"
#include "model/sheet.h"
#include "api/api_conventions.h"
#include "api/api_view.h"
#include "support/thread_dialogs.h"

#include "zentab_h.h"

#include <gtest/gtest.h>
#include <dlgs.h>
#include <oleauto.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// These ids go to Invoke as plain numbers, so each has to agree with the id the control gives the
// member. A renumbered member would leave its test calling something else, or nothing.
constexpr DISPID kClip = 78;
constexpr DISPID kPrintDevMode = 104;
constexpr DISPID kGetAlignment = 114;
constexpr DISPID kGetFont = 116;
constexpr DISPID kGetTabbedText = 120;
constexpr DISPID kReadFromBlob = 203;
constexpr DISPID kSort = 266;
constexpr DISPID kCopyDataFromArray = 1332;
constexpr DISPID kCopyDataToArray = 1333;
constexpr DISPID kObjSetPolygonPoints = 1346;
constexpr DISPID kGetTabbedTextEx = 1359;
constexpr DISPID kWriteToBlobEx = 1376;
constexpr DISPID kObjCreatePolygon = 1377;
constexpr DISPID kGetCellFormat = 1438;
constexpr DISPID kSetCellFormat = 1439;
constexpr DISPID kFreeMemoryBlock = 1442;

constexpr WORD kGet = DISPATCH_PROPERTYGET;
// CallOn tests for this flag as well as passing it on: with it set, the last argument is sent as
// the named value of a property put.
constexpr WORD kPut = DISPATCH_PROPERTYPUT;
constexpr WORD kMethod = DISPATCH_METHOD;

/// The automation error of an engine code.
constexpr SCODE ErrorOf(int code) {
    // The top half marks a failure in the facility that controls use for their own errors; the low
    // half is 20000 plus the engine's code. Code 5 gives 20005, which is 0x4E25, so the result is
    // 0x800A4E25. The OR equals an addition only while 20000 + code fits 16 bits, that is for
    // codes up to 45535.
    return static_cast<SCODE>(0x800A0000 | (20000 + code));
}

/// A VARIANT that owns what it holds, unless it refers to the test's own data (a
/// reference, or an array the test reads afterwards).
struct Arg {
    VARIANT value;
    // Cleared for arrays, which the test destroys itself after reading them. References are left
    // alone whatever this says, because Borrowed also looks at the type.
    bool owns = true;
    Arg() { VariantInit(&value); }
    // Arguments reach CallOn in a vector built from a braced list, whose elements can only be
    // copied, so each copy has to own its own text or object reference. The value is still empty
    // when Borrowed is asked here, so the answer rests on owns alone. A by-reference value
    // therefore goes through VariantCopy, which copies the pointer and not the data behind it.
    Arg(const Arg& other) : owns(other.owns) {
        VariantInit(&value);
        if (Borrowed()) {
            value = other.value;
        } else {
            // A text is duplicated and an object gets one more reference, so the original and the
            // copy can each be cleared without harming the other.
            VariantCopy(&value, const_cast<VARIANT*>(&other.value));
        }
    }
    // A memberwise assignment would leave two Args holding the same BSTR or object reference, and
    // the second destructor would free it again.
    Arg& operator=(const Arg&) = delete;
    ~Arg() {
        if (!Borrowed()) {
            VariantClear(&value);
        }
    }
    // True when the destructor must leave the value alone: an array the test still needs, or a
    // pointer to one of the test's variables.
    bool Borrowed() const { return !owns || (V_VT(&value) & VT_BYREF) != 0; }
};

Arg Long(LONG number) {
    Arg arg;
    V_VT(&arg.value) = VT_I4;
    V_I4(&arg.value) = number;
    return arg;
}

Arg Short(SHORT number) {
    Arg arg;
    V_VT(&arg.value) = VT_I2;
    V_I2(&arg.value) = number;
    return arg;
}

Arg Float(float number) {
    Arg arg;
    V_VT(&arg.value) = VT_R4;
    V_R4(&arg.value) = number;
    return arg;
}

// SysAllocString makes a copy, so the argument does not depend on the lifetime of the pointer
// passed in; the destructor frees that copy.
Arg Text(const wchar_t* text) {
    Arg arg;
    V_VT(&arg.value) = VT_BSTR;
    V_BSTR(&arg.value) = SysAllocString(text);
    return arg;
}

Arg Bool(bool flag) {
    Arg arg;
    V_VT(&arg.value) = VT_BOOL;
    // Automation's true is VARIANT_TRUE, which is -1 with all 16 bits set, so the C++ flag is
    // translated and not simply assigned.
    V_BOOL(&arg.value) = flag ? VARIANT_TRUE : VARIANT_FALSE;
    return arg;
}

Arg Dispatch(IDispatch* object) {
    Arg arg;
    V_VT(&arg.value) = VT_DISPATCH;
    V_DISPATCH(&arg.value) = object;
    // This reference is the one VariantClear releases in the destructor. The caller keeps its own
    // and still has to release it.
    object->AddRef();
    return arg;
}

template <class Target>
Arg Reference(VARTYPE type, Target* target) {
    // Stores the address of the caller's variable, so the variable must outlive the call. Nothing
    // checks that the type tag fits the target: a VT_I4 tag on a SHORT would let the member write
    // four bytes into two.
    Arg arg;
    V_VT(&arg.value) = static_cast<VARTYPE>(VT_BYREF | type);
    V_BYREF(&arg.value) = target;
    return arg;
}

/// An array argument, the test's own array: by value, or by reference as VBScript
/// passes a fixed-size array.
Arg ArrayArgument(SAFEARRAY* array, VARTYPE element, bool byReference) {
    // A by-reference array is passed as the address of a SAFEARRAY pointer, and that pointer must
    // still exist after this function returns. The static slots provide the place and are used in
    // turn: uses 0 to 15 fill them and use 16 overwrites slot 0, so at most 16 such arguments can
    // be live at once.
    static SAFEARRAY* s_referenced[16];
    static int s_next = 0;
    Arg arg;
    // Without this the Arg would destroy the array with its last copy, before the test reads the
    // elements or calls SafeArrayDestroy.
    arg.owns = false;
    if (byReference) {
        SAFEARRAY** place = &s_referenced[s_next++ % 16];
        *place = array;
        V_VT(&arg.value) = static_cast<VARTYPE>(VT_ARRAY | VT_BYREF | element);
        V_ARRAYREF(&arg.value) = place;
    } else {
        V_VT(&arg.value) = static_cast<VARTYPE>(VT_ARRAY | element);
        V_ARRAY(&arg.value) = array;
    }
    return arg;
}

/// A two-dimensional array of VARIANTs, rows by columns, based at 1 as VBScript's
/// arrays from a host often are (and at 0 as its own are).
SAFEARRAY* VariantMatrix(ULONG rows, ULONG cols, LONG base) {
    // The first bound is the row and the second the column, which is the order of the index pairs
    // in ElementText and PutElementText. With 2 rows, 2 columns and base 1, the valid pairs run
    // from (1,1) to (2,2). New elements are VT_EMPTY, which lets a test tell an element that was
    // never written.
    SAFEARRAYBOUND bounds[2] = {{rows, base}, {cols, base}};
    return SafeArrayCreate(VT_VARIANT, 2, bounds);
}

SAFEARRAY* VariantVector(const std::vector<LONG>& values) {
    // The vector is based at 0 whatever the length, and the caller destroys it. The values become
    // VT_I4 elements inside VARIANTs, as a script's array of numbers would hold them.
    SAFEARRAYBOUND bound = {static_cast<ULONG>(values.size()), 0};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bound);
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
        VARIANT element;
        VariantInit(&element);
        V_VT(&element) = VT_I4;
        V_I4(&element) = values[static_cast<size_t>(i)];
        // The array stores a copy of the element. A VT_I4 owns no memory, so the local one needs
        // no clearing.
        SafeArrayPutElement(array, &i, &element);
    }
    return array;
}

std::wstring ElementText(SAFEARRAY* array, LONG row, LONG col) {
    LONG indexes[2] = {row, col};
    VARIANT element;
    VariantInit(&element);
    // SafeArrayGetElement hands out a copy, so the text in it belongs to this function and is
    // freed below, after it has been moved into the wstring.
    SafeArrayGetElement(array, indexes, &element);
    std::wstring text = V_VT(&element) == VT_BSTR && V_BSTR(&element) != nullptr ? V_BSTR(&element) : L"";
    // An element that was never written and an empty text both read as L"". A value of another
    // type gets a marker, so a number left in the array fails the comparison and does not pass for
    // an empty element.
    if (V_VT(&element) != VT_BSTR && V_VT(&element) != VT_EMPTY) {
        text = L"<not a text>";
    }
    VariantClear(&element);
    return text;
}

void PutElementText(SAFEARRAY* array, LONG row, LONG col, const wchar_t* text) {
    LONG indexes[2] = {row, col};
    VARIANT element;
    VariantInit(&element);
    V_VT(&element) = VT_BSTR;
    V_BSTR(&element) = SysAllocString(text);
    // The array keeps its own copy of the text, which is why the local BSTR is freed right after.
    SafeArrayPutElement(array, indexes, &element);
    VariantClear(&element);
}

class TestBook : public BookAutomation {
public:
    // The tests hand Api().View() to the Workbook API with no set-up of their own, so the table is
    // initialised with the object. A constructor cannot use the ASSERT macros, because they return
    // a value expression; a failure here is recorded and the test goes on.
    TestBook() { EXPECT_EQ(m_api.InitTable(), 0); }
};

// Holds one book and the result and exception of the last call. Tests prepare and check cells
// through the Workbook API on View() and go through Call for the member under test, so an error in
// a member is not hidden by reading back through another member.
class BookMethodsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SUCCEEDED also accepts S_FALSE, the answer when COM was already initialised on this
        // thread; that case needs the matching CoUninitialize too.
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        InstallControlServer();
    }
    void TearDown() override {
        // The last result may hold an object reference or a text, and it is let go while COM is
        // still initialised.
        VariantClear(&m_result);
        ClearException();
        CoUninitialize();
    }

    /// Calls a member of book with the arguments in declaration order.
    HRESULT CallOn(TestBook& book, DISPID member, WORD flags, std::vector<Arg> arguments) {
        // DISPPARAMS lists arguments last first: (1, "a") is sent as {"a", 1}. The VARIANTs are
        // copied bit by bit, so ownership stays with the Args in the vector, which live until the
        // call has returned. Clearing the reversed copies as well would free everything twice.
        std::vector<VARIANT> reversed(arguments.size());
        for (size_t i = 0; i < arguments.size(); ++i) {
            reversed[arguments.size() - 1 - i] = arguments[i].value;
        }
        // A property put has to name its new value DISPID_PROPERTYPUT. Named arguments come first
        // in the array, and the reversal has already put the last argument, the value, in slot 0.
        DISPID putId = DISPID_PROPERTYPUT;
        const UINT named = (flags & kPut) != 0 ? 1 : 0;
        DISPPARAMS parameters = {reversed.data(), named != 0 ? &putId : nullptr,
                                 static_cast<UINT>(reversed.size()), named};
        // The previous result dies here. An object or text taken from m_result is valid only until
        // the next call, so tests that need an object for longer add a reference first.
        VariantClear(&m_result);
        ClearException();
        UINT argumentError = 0;
        return book.Invoke(member, flags, &parameters, &m_result, &m_exception, &argumentError);
    }
    HRESULT Call(DISPID member, WORD flags, std::vector<Arg> arguments) {
        return CallOn(m_book, member, flags, std::move(arguments));
    }
    /// The automation error a failed call raised, S_OK for success.
    SCODE Raised(HRESULT result) const { return result == DISP_E_EXCEPTION ? m_exception.scode : result; }

    void ClearException() {
        // SysFreeString accepts null, so this also works on an exception that was never filled in.
        // Zeroing the structure afterwards keeps the next call, or TearDown, from freeing the same
        // texts again.
        SysFreeString(m_exception.bstrSource);
        SysFreeString(m_exception.bstrDescription);
        SysFreeString(m_exception.bstrHelpFile);
        m_exception = {};
    }

    HSS View() { return m_book.Api().View(); }
    std::string CellText(int row, int col) {
        // The buffer starts zeroed and is larger than the longest cell text of 255 bytes. A failed
        // read is recorded as a test failure but does not stop the test.
        char buffer[512] = {};
        EXPECT_EQ(SSGetTextRC(View(), row, col, buffer, sizeof(buffer)), 0);
        return buffer;
    }
    void Fill(int rows, int cols, const char* prefix) {
        for (int row = 1; row <= rows; ++row) {
            for (int col = 1; col <= cols; ++col) {
                // Each text names its own cell: Fill(2, 2, "t") gives t11, t12, t21 and t22. Rows
                // and columns have to stay below 10, since row 1, column 11 and row 11, column 1
                // would both end in 111. The ASSERT below leaves only this helper, not the calling
                // test.
                const std::string text = prefix + std::to_string(row) + std::to_string(col);
                ASSERT_EQ(SSSetTextRC(View(), row, col, text.c_str()), 0);
            }
        }
    }
    std::wstring ResultText() const {
        // A result that is no text reads as empty, so this can prove a text only when the expected
        // one is not empty.
        return V_VT(&m_result) == VT_BSTR && V_BSTR(&m_result) != nullptr ? V_BSTR(&m_result) : L"";
    }

    TestBook m_book;
    // Overwritten by each call made through CallOn, also when the call goes to a second book.
    VARIANT m_result = {};
    EXCEPINFO m_exception = {};
};

//===-- Memory blocks ------------------------------------------------------------===//

TEST(MemoryBlockTableTest, IdsAreCheckedAndNeverPointers) {
    HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 16);
    const MemoryBlockId id = HoldMemoryBlock(first);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(MemoryBlockHandle(id), first);
    // Each made-up id changes the real one in a different place: the next number, one bit of the
    // upper half, the upper half removed, zero, and all bits set. The masked case also requires a
    // first id to have something in its upper half; otherwise id & 0xFFFF would be the id itself
    // and be found.
    for (const MemoryBlockId madeUp : {id + 1, id ^ 0x10000u, id & 0xFFFFu, 0u, 0xFFFFFFFFu}) {
        EXPECT_EQ(MemoryBlockHandle(madeUp), nullptr) << madeUp;
        EXPECT_FALSE(FreeMemoryBlock(madeUp)) << madeUp;
    }
    // Freeing by id also frees the memory behind it, so the test does not call GlobalFree on the
    // first block.
    EXPECT_TRUE(FreeMemoryBlock(id));
    EXPECT_FALSE(FreeMemoryBlock(id)) << "a block is freed once";

    // The freed slot is used again under a new generation: the old id stays dead.
    HGLOBAL second = GlobalAlloc(GMEM_MOVEABLE, 16);
    const MemoryBlockId reused = HoldMemoryBlock(second);
    EXPECT_NE(reused, id);
    // The new block may get the same HGLOBAL value as the freed one, so the old id is compared
    // with null and not with a handle.
    EXPECT_EQ(MemoryBlockHandle(id), nullptr);
    // Releasing removes the id without freeing the memory, unlike FreeMemoryBlock, so the test has
    // to free the handle itself.
    EXPECT_EQ(ReleaseMemoryBlock(reused), second) << "a released block is the caller's again";
    EXPECT_EQ(MemoryBlockHandle(reused), nullptr);
    GlobalFree(second);
    // Zero serves as "no block" in both directions: a null handle gets it, and looking it up finds
    // nothing, as the list above shows.
    EXPECT_EQ(HoldMemoryBlock(nullptr), 0u);
}

TEST_F(BookMethodsTest, GetTabbedTextHandsOutAHeldBlockById) {
    Fill(2, 2, "t");
    // Counts are compared with this starting value, so blocks that something else already holds do
    // not matter.
    const size_t heldBefore = HeldMemoryBlockCount();
    LONG id = 0;
    ASSERT_EQ(Call(kGetTabbedText, kMethod,
                   {Long(1), Long(1), Long(2), Long(2), Bool(false), Reference(VT_I4, &id)}),
              S_OK);
    EXPECT_EQ(HeldMemoryBlockCount(), heldBefore + 1);
    HGLOBAL block = MemoryBlockHandle(static_cast<MemoryBlockId>(id));
    ASSERT_NE(block, nullptr) << "in-process callers reach the block by its id";
    const char* text = static_cast<const char*>(GlobalLock(block));
    ASSERT_NE(text, nullptr);
    // GlobalSize may report more than was asked for, so it only bounds the search for the
    // terminating zero. Cells are parted by tabs and each row ends in CR LF, the last one
    // included.
    EXPECT_EQ(std::string(text, strnlen(text, GlobalSize(block))), "t11\tt12\r\nt21\tt22\r\n");
    GlobalUnlock(block);

    EXPECT_EQ(Call(kFreeMemoryBlock, kMethod, {Long(id)}), S_OK);
    EXPECT_EQ(HeldMemoryBlockCount(), heldBefore);
    // The same id a second time: the block has gone, and the member raises an error where
    // FreeMemoryBlock would return false.
    EXPECT_EQ(Raised(Call(kFreeMemoryBlock, kMethod, {Long(id)})), ErrorOf(ZT_ERROR_BAD_ARGUMENT));
}

TEST_F(BookMethodsTest, AWorkbookBlockReadsBackIntoAnotherView) {
    ASSERT_EQ(SSSetTextRC(View(), 3, 2, "kept"), 0);
    ASSERT_EQ(Call(kWriteToBlobEx, kMethod, {Long(0)}), S_OK);
    // Copied out because the next call clears m_result. The block itself does not depend on the
    // result: it stays held until its id is freed.
    const LONG id = V_I4(&m_result);
    ASSERT_NE(MemoryBlockHandle(static_cast<MemoryBlockId>(id)), nullptr);

    TestBook other;
    // The ids are not tied to one book: the block was written by m_book and is read here by
    // another.
    ASSERT_EQ(CallOn(other, kReadFromBlob, kMethod, {Long(id), Long(0)}), S_OK);
    char buffer[64] = {};
    ASSERT_EQ(SSGetTextRC(other.Api().View(), 3, 2, buffer, sizeof(buffer)), 0);
    EXPECT_STREQ(buffer, "kept");
    EXPECT_TRUE(FreeMemoryBlock(static_cast<MemoryBlockId>(id))) << "reading leaves the block held";

    // The block was freed on the line before, so its id is now as unknown as the invented number
    // tried next. Both have to fail as bad arguments, without the number being used as a handle.
    EXPECT_EQ(Raised(CallOn(other, kReadFromBlob, kMethod, {Long(id), Long(0)})),
              ErrorOf(ZT_ERROR_BAD_ARGUMENT));
    EXPECT_EQ(Raised(CallOn(other, kReadFromBlob, kMethod, {Long(0x12345678), Long(0)})),
              ErrorOf(ZT_ERROR_BAD_ARGUMENT));
}

TEST_F(BookMethodsTest, PrintDevModePassesBlocksByIdAndTheSheetTakesOverWhatItKeeps) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(block));
    mode->dmSize = sizeof(DEVMODEA);
    // In a DEVMODE, dmFields says which members count. Without this flag the landscape setting
    // could be ignored, and the check on the copy would mean nothing.
    mode->dmFields = DM_ORIENTATION;
    mode->dmOrientation = DMORIENT_LANDSCAPE;
    GlobalUnlock(block);
    const MemoryBlockId id = HoldMemoryBlock(block);

    // The put moves ownership of the block: the id stops working and the test must not free the
    // handle. Only the copies fetched later are the test's to free.
    ASSERT_EQ(Call(kPrintDevMode, kPut, {Long(static_cast<LONG>(id))}), S_OK);
    EXPECT_EQ(MemoryBlockHandle(id), nullptr) << "the sheet keeps the block it was handed";

    ASSERT_EQ(Call(kPrintDevMode, kGet, {}), S_OK);
    const auto copyId = static_cast<MemoryBlockId>(V_I4(&m_result));
    HGLOBAL copy = MemoryBlockHandle(copyId);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, block) << "the host gets a copy: the sheet may free its own";
    const auto* read = static_cast<const DEVMODEA*>(GlobalLock(copy));
    EXPECT_EQ(read->dmOrientation, DMORIENT_LANDSCAPE);
    GlobalUnlock(copy);
    EXPECT_TRUE(FreeMemoryBlock(copyId));

    // copyId was freed just above, so the put has to refuse it. Zero is different: it is accepted
    // and clears the setting, after which the get answers 0 and creates no block.
    EXPECT_EQ(Raised(Call(kPrintDevMode, kPut, {Long(static_cast<LONG>(copyId))})),
              ErrorOf(ZT_ERROR_BAD_ARGUMENT));
    EXPECT_EQ(Call(kPrintDevMode, kPut, {Long(0)}), S_OK);
    ASSERT_EQ(Call(kPrintDevMode, kGet, {}), S_OK);
    EXPECT_EQ(V_I4(&m_result), 0);
}

//===-- Tab-separated text ---------------------------------------------------------===//

TEST_F(BookMethodsTest, ClipReadsTheSelectionAndPastesAtTheActiveCell) {
    Fill(2, 3, "c");
    // The corners are row 1, column 2 to row 2, column 3, so column 1 of the filled cells must be
    // missing from the text.
    ASSERT_EQ(SSSetSelection(View(), 1, 2, 2, 3), 0);
    ASSERT_EQ(Call(kClip, kGet, {}), S_OK);
    EXPECT_EQ(ResultText(), L"c12\tc13\r\nc22\tc23\r\n");

    ASSERT_EQ(SSSetActiveCell(View(), 5, 2), 0);
    // Three rows of two columns pasted at row 5, column 2 cover rows 5 to 7 and columns 2 to 3, so
    // "f" lands in (7,3) and the selection grows to that block. The last row has no CR LF and
    // still has to be entered.
    ASSERT_EQ(Call(kClip, kPut, {Text(L"a\tb\r\nc\td\r\ne\tf")}), S_OK);
    EXPECT_EQ(CellText(7, 3), "f");
    int corners[4] = {};
    ASSERT_EQ(SSGetSelection(View(), 0, &corners[0], &corners[1], &corners[2], &corners[3]), 0);
    EXPECT_EQ(std::vector<int>(corners, corners + 4), (std::vector<int>{5, 2, 7, 3}));

    // An empty text fills nothing: the selection stays as it was, never a range
    // that ends before it starts.
    ASSERT_EQ(Call(kClip, kPut, {Text(L"")}), S_OK);
    ASSERT_EQ(SSGetSelection(View(), 0, &corners[0], &corners[1], &corners[2], &corners[3]), 0);
    EXPECT_EQ(std::vector<int>(corners, corners + 4), (std::vector<int>{5, 2, 7, 3}));
}

TEST_F(BookMethodsTest, GetTabbedTextExWidensTextsLongerThanAnyFixedBuffer) {
    // Six rows of 250 characters: more than a 1024-unit buffer holds.
    const std::string cell(250, 'x');
    for (int row = 1; row <= 6; ++row) {
        ASSERT_EQ(SSSetTextRC(View(), row, 1, cell.c_str()), 0);
    }
    const size_t heldBefore = HeldMemoryBlockCount();
    ASSERT_EQ(Call(kGetTabbedTextEx, kMethod, {Long(1), Long(1), Long(6), Long(1), Bool(true)}), S_OK);
    std::wstring expected;
    for (int row = 1; row <= 6; ++row) {
        expected += std::wstring(250, L'x') + L"\r\n";
    }
    // Six rows of 250 characters plus CR LF make 1512 characters, and the whole text is compared,
    // so a cut at any length shows.
    EXPECT_EQ(ResultText(), expected);
    // This member answers with a text and no id, so the caller would have nothing to free a
    // leftover block by.
    EXPECT_EQ(HeldMemoryBlockCount(), heldBefore);
    EXPECT_EQ(Raised(Call(kGetTabbedTextEx, kMethod, {Long(0), Long(1), Long(3), Long(1), Bool(true)})),
              ErrorOf(ZT_ERROR_BAD_RC));
}

//===-- Arrays -----------------------------------------------------------------------===//

TEST_F(BookMethodsTest, CopyDataToArrayFillsWhatRangeAndArrayShare) {
    Fill(3, 3, "v");
    for (const bool byReference : {false, true}) {
        SCOPED_TRACE(byReference ? "by reference" : "by value");
        // The array is larger than the range: cells (1,1) to (3,3) go to elements (0,0) to (2,2)
        // of a 10 by 10 array based at 0.
        SAFEARRAY* array = VariantMatrix(10, 10, 0);
        ASSERT_EQ(Call(kCopyDataToArray, kMethod,
                       {Long(1), Long(1), Long(1), Long(3), Long(3), Bool(true),
                        ArrayArgument(array, VT_VARIANT, byReference)}),
                  S_OK);
        EXPECT_EQ(ElementText(array, 0, 0), L"v11");
        EXPECT_EQ(ElementText(array, 0, 2), L"v13") << "the second index is the column";
        EXPECT_EQ(ElementText(array, 2, 0), L"v31");
        // Element (2,3) would be column 4 and (3,0) row 4, both outside the range of three by
        // three, so they have to stay unwritten.
        EXPECT_EQ(ElementText(array, 2, 3), L"");
        EXPECT_EQ(ElementText(array, 3, 0), L"");
        SafeArrayDestroy(array);
    }
}

TEST_F(BookMethodsTest, CopyDataToArrayHoldsTheLongestCellText) {
    // A cell holds at most 255 bytes; the element gets all of them.
    ASSERT_EQ(SSSetTextRC(View(), 1, 1, std::string(255, 'f').c_str()), 0);
    // The base is 1 here, so the single element is (1,1). A member that assumed base 0 would miss
    // it.
    SAFEARRAY* array = VariantMatrix(1, 1, 1);
    ASSERT_EQ(Call(kCopyDataToArray, kMethod,
                   {Long(1), Long(1), Long(1), Long(1), Long(1), Bool(true),
                    ArrayArgument(array, VT_VARIANT, false)}),
              S_OK);
    EXPECT_EQ(ElementText(array, 1, 1), std::wstring(255, L'f'));
    SafeArrayDestroy(array);
}

TEST_F(BookMethodsTest, CopyDataFromArrayChangesOnlyWhatTheArrayCovers) {
    Fill(5, 5, "o");
    SAFEARRAY* array = VariantMatrix(2, 2, 1);
    // A formula shows whether the text is entered or merely stored: entered, it reads back as 2;
    // stored, it would read back as =1+1.
    PutElementText(array, 1, 1, L"=1+1");
    PutElementText(array, 1, 2, L"b");
    PutElementText(array, 2, 1, L"c");
    PutElementText(array, 2, 2, L"d");
    // The range spans five by five cells but the array only two by two. Cells beyond the array,
    // such as (1,3) and (3,1), must keep their old texts and not be emptied.
    ASSERT_EQ(Call(kCopyDataFromArray, kMethod,
                   {Long(1), Long(1), Long(1), Long(5), Long(5), Bool(false),
                    ArrayArgument(array, VT_VARIANT, true)}),
              S_OK);
    EXPECT_EQ(CellText(1, 1), "2") << "entered as typed";
    EXPECT_EQ(CellText(1, 2), "b");
    EXPECT_EQ(CellText(2, 2), "d");
    EXPECT_EQ(CellText(1, 3), "o13");
    EXPECT_EQ(CellText(3, 1), "o31");
    SafeArrayDestroy(array);
}

TEST_F(BookMethodsTest, ArrayMembersRefuseWhatIsNoArrayOfTheirShape) {
    // Each bad array breaks one condition alone: this one has the right element type but one
    // dimension, and the next has two dimensions but BSTR elements. The number among the cases is
    // no array at all.
    SAFEARRAY* vector = VariantVector({1, 2, 3});
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    SAFEARRAY* texts = SafeArrayCreate(VT_BSTR, 2, bounds);
    struct Case {
        const char* what;
        Arg array;
        SCODE expected;
    } const cases[] = {
        {"a one-dimensional array", ArrayArgument(vector, VT_VARIANT, false), ErrorOf(ZT_ERROR_BAD_ARRAY)},
        {"an array of texts", ArrayArgument(texts, VT_BSTR, false), ErrorOf(ZT_ERROR_BAD_ARRAY)},
        {"a number", Long(4), ErrorOf(ZT_ERROR_BAD_ARRAY)},
    };
    for (const Case& c : cases) {
        for (const DISPID member : {kCopyDataFromArray, kCopyDataToArray}) {
            // The sheet and range are valid in these calls, so the array is the one thing left to
            // refuse. Below, a good array goes with a bad sheet or row for the same reason.
            EXPECT_EQ(Raised(Call(member, kMethod,
                                  {Long(1), Long(1), Long(1), Long(2), Long(2), Bool(true), c.array})),
                      c.expected)
                << c.what;
        }
    }
    SAFEARRAY* matrix = VariantMatrix(2, 2, 0);
    EXPECT_EQ(Raised(Call(kCopyDataToArray, kMethod,
                          {Long(9), Long(1), Long(1), Long(2), Long(2), Bool(true),
                           ArrayArgument(matrix, VT_VARIANT, false)})),
              ErrorOf(ZT_ERROR_BAD_ARGUMENT))
        << "no such sheet";
    EXPECT_EQ(Raised(Call(kCopyDataToArray, kMethod,
                          {Long(1), Long(0), Long(1), Long(2), Long(2), Bool(true),
                           ArrayArgument(matrix, VT_VARIANT, false)})),
              ErrorOf(ZT_ERROR_BAD_RC));
    SafeArrayDestroy(matrix);
    SafeArrayDestroy(vector);
    SafeArrayDestroy(texts);
}

TEST_F(BookMethodsTest, SortTakesOneKeyOrAnArrayOfAtMost256) {
    for (int row = 1; row <= 3; ++row) {
        // Writes 3, 2, 1 down the column, so an ascending sort has to reverse it: row 1 becomes 1
        // and row 3 becomes 3.
        ASSERT_EQ(SSSetNumberRC(View(), row, 1, 4 - row), 0);
    }
    ASSERT_EQ(Call(kSort, kMethod, {Long(1), Long(1), Long(3), Long(1), Bool(true), Short(1)}), S_OK);
    EXPECT_EQ(CellText(1, 1), "1");
    EXPECT_EQ(CellText(3, 1), "3");

    // The sign of a key gives the direction: -1 sorts by the first key downwards and brings 3 back
    // to the top.
    SAFEARRAY* descending = VariantVector({-1});
    ASSERT_EQ(
        Call(kSort, kMethod,
             {Long(1), Long(1), Long(3), Long(1), Bool(true), ArrayArgument(descending, VT_VARIANT, true)}),
        S_OK);
    EXPECT_EQ(CellText(1, 1), "3");

    // One key more than the limit of 256. The count has to be refused before the keys are used.
    SAFEARRAY* tooMany = VariantVector(std::vector<LONG>(257, 1));
    EXPECT_EQ(Raised(Call(kSort, kMethod,
                          {Long(1), Long(1), Long(3), Long(1), Bool(true),
                           ArrayArgument(tooMany, VT_VARIANT, false)})),
              ErrorOf(ZT_ERROR_BAD_ARGUMENT));
    // A text is refused even though "1" could be converted to a number.
    EXPECT_EQ(Raised(Call(kSort, kMethod, {Long(1), Long(1), Long(3), Long(1), Bool(true), Text(L"1")})),
              ErrorOf(ZT_ERROR_BAD_ARGUMENT));
    SafeArrayDestroy(descending);
    SafeArrayDestroy(tooMany);
}

TEST_F(BookMethodsTest, PolygonPointsComeInPairsOfEqualArrays) {
    // Together the two arrays give the points (0,0), (100,0) and (100,100), the smallest polygon
    // accepted here. One array goes by reference and the other by value, so both ways are tried in
    // a single call.
    SAFEARRAY* xs = VariantVector({0, 100, 100});
    SAFEARRAY* ys = VariantVector({0, 0, 100});
    ASSERT_EQ(Call(kObjCreatePolygon, kMethod,
                   {Float(1), Float(1), Float(3), Float(3), ArrayArgument(xs, VT_VARIANT, true),
                    ArrayArgument(ys, VT_VARIANT, false), Bool(true)}),
              S_OK);
    const LONG id = V_I4(&m_result);
    EXPECT_NE(id, 0);

    // Four x values against five y values leave a point without its partner, which is refused as a
    // bad argument. Plain numbers in place of the arrays give the bad array error further down.
    SAFEARRAY* four = VariantVector({0, 1, 2, 3});
    SAFEARRAY* five = VariantVector({0, 1, 2, 3, 4});
    SAFEARRAY* two = VariantVector({0, 1});
    EXPECT_EQ(Raised(Call(kObjSetPolygonPoints, kMethod,
                          {Long(id), ArrayArgument(four, VT_VARIANT, false),
                           ArrayArgument(five, VT_VARIANT, false), Bool(true)})),
              ErrorOf(ZT_ERROR_BAD_ARGUMENT));
    // Only the fact that an error is raised is checked here, not its code, since the refusal comes
    // from the polygon call and not from the array conversion.
    const HRESULT tooFew = Call(
        kObjSetPolygonPoints, kMethod,
        {Long(id), ArrayArgument(two, VT_VARIANT, false), ArrayArgument(two, VT_VARIANT, false), Bool(true)});
    EXPECT_EQ(tooFew, DISP_E_EXCEPTION) << "the polygon call refuses two points";
    EXPECT_EQ(Raised(Call(kObjSetPolygonPoints, kMethod, {Long(id), Long(1), Long(2), Bool(true)})),
              ErrorOf(ZT_ERROR_BAD_ARRAY));
    for (SAFEARRAY* array : {xs, ys, four, five, two}) {
        SafeArrayDestroy(array);
    }
}

//===-- Out-parameters, fonts, cell formats ------------------------------------------===//

TEST_F(BookMethodsTest, OutParameterMembersWriteTheCallersPlaces) {
    ASSERT_EQ(SSSetFont(View(), "Courier New", 14, 1, 0, 1, 0, 0x0000FF), 0);
    // The caller's BSTR already holds a text, so the member has to replace the pointer with a new
    // BSTR. The test then frees whatever name holds at the end.
    BSTR name = SysAllocString(L"old");
    SHORT size = 0;
    // Bold, italic and underline start at the opposite of what the font has, so an output the
    // member never wrote fails its check.
    VARIANT_BOOL bold = 0, italic = -1, underline = 0, strikeout = -1, outline = -1, shadow = -1;
    LONG color = 0;
    ASSERT_EQ(
        Call(kGetFont, kMethod,
             {Reference(VT_BSTR, &name), Reference(VT_I2, &size), Reference(VT_BOOL, &bold),
              Reference(VT_BOOL, &italic), Reference(VT_BOOL, &underline), Reference(VT_BOOL, &strikeout),
              Reference(VT_I4, &color), Reference(VT_BOOL, &outline), Reference(VT_BOOL, &shadow)}),
        S_OK);
    EXPECT_EQ(std::wstring(name), L"Courier New");
    // The font was set at 14 points, and a point is 20 twips: 14 * 20 = 280.
    EXPECT_EQ(size, 280) << "in twips, as the workbook holds it";
    EXPECT_EQ(bold, VARIANT_TRUE);
    EXPECT_EQ(italic, VARIANT_FALSE);
    EXPECT_EQ(underline, VARIANT_TRUE);
    EXPECT_EQ(color, 0x0000FF);
    SysFreeString(name);

    ASSERT_EQ(SSSetAlignment(View(), 3, 1, 2, 0), 0);
    // Orientation starts at 9 because the expected value is 0; a start at 0 would hide an output
    // that was not written.
    SHORT horizontal = 0, vertical = 0, orientation = 9;
    VARIANT_BOOL wrap = 0;
    ASSERT_EQ(Call(kGetAlignment, kMethod,
                   {Reference(VT_I2, &horizontal), Reference(VT_BOOL, &wrap), Reference(VT_I2, &vertical),
                    Reference(VT_I2, &orientation)}),
              S_OK);
    EXPECT_EQ(horizontal, 3);
    EXPECT_EQ(wrap, VARIANT_TRUE);
    EXPECT_EQ(vertical, 2);
    EXPECT_EQ(orientation, 0);
}

TEST_F(BookMethodsTest, OutParametersOfEveryWidthTakeTheEnginesValues) {
    ASSERT_EQ(SSSetIteration(View(), 1, 77, 0.25), 0);
    ASSERT_EQ(SSSetSelection(View(), 2, 3, 6, 4), 0);
    ASSERT_EQ(SSSetProtection(View(), 0, 1), 0);
    // Each flag starts at the opposite of the expected answer, as in the font test.
    VARIANT_BOOL enabled = 0, locked = -1, hidden = 0;
    SHORT iterations = 0;
    double change = 0;
    LONG corners[4] = {};
    // The three members together cover outputs of type VT_BOOL, VT_I2, VT_R8 and VT_I4. Their
    // order has to match the declaration, because each output is written according to the type tag
    // in its own slot.
    struct Case {
        const char* what;
        DISPID member;
        std::vector<Arg> arguments;
    } const cases[] = {
        {"GetIteration",
         172,
         {Reference(VT_BOOL, &enabled), Reference(VT_I2, &iterations), Reference(VT_R8, &change)}},
        {"GetProtection", 119, {Reference(VT_BOOL, &locked), Reference(VT_BOOL, &hidden)}},
        {"GetSelection",
         174,
         {Short(0), Reference(VT_I4, &corners[0]), Reference(VT_I4, &corners[1]),
          Reference(VT_I4, &corners[2]), Reference(VT_I4, &corners[3])}},
    };
    for (const Case& c : cases) {
        // The arguments are copied on the way in, but a copied reference still points at the same
        // local, so the values arrive in the variables checked below.
        EXPECT_EQ(Call(c.member, kMethod, c.arguments), S_OK) << c.what;
    }
    EXPECT_EQ(enabled, VARIANT_TRUE);
    EXPECT_EQ(iterations, 77);
    // 0.25 is exact in binary, so comparing for equality is sound here.
    EXPECT_EQ(change, 0.25);
    EXPECT_EQ(locked, VARIANT_FALSE);
    EXPECT_EQ(hidden, VARIANT_TRUE);
    EXPECT_EQ(std::vector<LONG>(corners, corners + 4), (std::vector<LONG>{2, 3, 6, 4}));

    // A refused call leaves the caller's places as they were.
    corners[0] = -5;
    // Selection 4 does not exist, as one range was selected. The marker -5 shows that the corners
    // are written after the engine has agreed, not before.
    EXPECT_EQ(Raised(Call(174, kMethod,
                          {Short(4), Reference(VT_I4, &corners[0]), Reference(VT_I4, &corners[1]),
                           Reference(VT_I4, &corners[2]), Reference(VT_I4, &corners[3])})),
              ErrorOf(ZT_ERROR_BAD_ARGUMENT));
    EXPECT_EQ(corners[0], -5);
}

TEST_F(BookMethodsTest, ObjectPatternsChangeOnePartOfTheSelectedObjectsFill) {
    constexpr DISPID kObjPatternStyle = 1354;
    constexpr DISPID kObjPatternFG = 1355;
    // These properties take no object id. They act on the selected object, so without a selection
    // there is nothing to read.
    EXPECT_EQ(Raised(Call(kObjPatternStyle, kGet, {})), ErrorOf(ZT_ERROR_SELECTION)) << "nothing selected";
    int id = 0;
    ASSERT_EQ(SSObjNew(View(), 2, 1.0f, 1.0f, 3.0f, 3.0f, &id), 0); // a rectangle
    ASSERT_EQ(SSObjSetSelection(View(), id), 0);
    // Colour first, then style: each put sends one part of the fill, and the other part has to be
    // carried over from the object. Reading the colour after the style was set shows whether it
    // was.
    ASSERT_EQ(Call(kObjPatternFG, kPut, {Long(0x0000FF)}), S_OK);
    ASSERT_EQ(Call(kObjPatternStyle, kPut, {Long(5)}), S_OK);
    ASSERT_EQ(Call(kObjPatternStyle, kGet, {}), S_OK);
    EXPECT_EQ(V_I4(&m_result), 5);
    ASSERT_EQ(Call(kObjPatternFG, kGet, {}), S_OK);
    EXPECT_EQ(V_I4(&m_result), 0x0000FF) << "the style's put kept the colour";
    EXPECT_EQ(Raised(Call(kObjPatternStyle, kPut, {Long(19)})), ErrorOf(ZT_ERROR_BAD_ARGUMENT));
}

TEST_F(BookMethodsTest, SetCellFormatRefusesAFormatMadeOverAnotherWorkbook) {
    ASSERT_EQ(Call(kGetCellFormat, kMethod, {}), S_OK);
    IDispatch* own = V_DISPATCH(&m_result);
    // The next call clears m_result and with it the only reference the test could rely on, so it
    // takes one of its own.
    own->AddRef();
    EXPECT_EQ(Call(kSetCellFormat, kMethod, {Dispatch(own)}), S_OK);

    TestBook other;
    ASSERT_EQ(CallOn(other, kGetCellFormat, kMethod, {}), S_OK);
    IDispatch* foreign = V_DISPATCH(&m_result);
    foreign->AddRef();
    // The format object is of the right kind and is refused for belonging to another book, while
    // the book's own format was accepted above.
    EXPECT_EQ(Raised(Call(kSetCellFormat, kMethod, {Dispatch(foreign)})), ErrorOf(ZT_ERROR_BAD_ARGUMENT));
    foreign->Release();
    own->Release();
}

//===-- The memory workbook -------------------------------------------------------===//

TEST(MemoryWorkbookTest, AWorkbookWhoseViewCannotBeMadeIsNotCreated) {
    // However few allocations the pools grant, the creation either fails with
    // E_OUTOFMEMORY and hands out nothing, or hands out a workbook with a view.
    for (long allowed = 0; allowed <= 200; ++allowed) {
        SCOPED_TRACE(::testing::Message() << "allocations granted: " << allowed);
        // A non-null start value, never used as a pointer, shows that a failed creation really
        // sets the output to null.
        IUnknown* object = reinterpret_cast<IUnknown*>(1);
        HRESULT created = E_FAIL;
        {
            // The limit holds only inside this block. The pools work normally again before the
            // outcome is examined, so the checks below cannot fail for want of memory.
            ScopedPoolFailure failure(allowed);
            created = CreateBookViewObject(nullptr, &object);
        }
        if (FAILED(created)) {
            EXPECT_EQ(created, E_OUTOFMEMORY);
            EXPECT_EQ(object, nullptr);
            // Tries again with one allocation more, so each failing point on the way to a complete
            // workbook is met in turn. The first count that suffices runs the checks below and
            // ends the test.
            continue;
        }
        IDispatch* book = nullptr;
        ASSERT_EQ(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&book)), S_OK);
        // QueryInterface has added a reference for the IDispatch pointer, so the first one can go.
        object->Release();
        constexpr DISPID kSS = 257;
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        VARIANT view;
        VariantInit(&view);
        ASSERT_EQ(book->Invoke(kSS, IID_NULL, 0, DISPATCH_METHOD, &none, &view, nullptr, nullptr), S_OK);
        EXPECT_NE(V_I4(&view), 0) << "a memory workbook has its view";
        book->Release();
        return;
    }
}

} // namespace

namespace {

constexpr DISPID kFormatRCNr = 256;
constexpr DISPID kSetValidationRule = 262;
constexpr DISPID kGetValidationRule = 263;
constexpr DISPID kDefinedNameByIndex = 285;
constexpr DISPID kSelectionEx = 1380;
constexpr DISPID kRangeToTwipsEx = 1382;
constexpr DISPID kCreateBookView = 1416;

/// The dual interface of an object a member returned.
template <class Interface>
Interface* DualOf(IDispatch* object, REFIID id) {
    // The interface comes with a reference of its own, so it outlives the next call that clears
    // m_result, and the caller has to release it. It is null if the object does not support the
    // interface, which callers check before using it.
    Interface* dual = nullptr;
    EXPECT_EQ(object->QueryInterface(id, reinterpret_cast<void**>(&dual)), S_OK);
    return dual;
}

TEST_F(BookMethodsTest, TextResultsOfMethodsAndTwoTextOutputs) {
    // Row 3, column 2 in absolute form: the row comes first as an argument, but the column letter
    // comes first in the text.
    ASSERT_EQ(Call(kFormatRCNr, kMethod, {Long(3), Long(2), Bool(true)}), S_OK);
    EXPECT_EQ(ResultText(), L"$B$3");

    ASSERT_EQ(SSSetDefinedName(View(), "Rate", "$A$1"), 0);
    // Defined names are counted from 1, so this asks for the first and here only one.
    ASSERT_EQ(Call(kDefinedNameByIndex, kGet, {Short(1)}), S_OK);
    EXPECT_EQ(ResultText(), L"Rate");

    ASSERT_EQ(Call(kSetValidationRule, kMethod, {Text(L"A1>0"), Text(L"Positive only")}), S_OK);
    // One output starts with a text and the other as null. Both are legal states of a caller's
    // variable, and both have to end up holding a new BSTR that the caller frees.
    BSTR rule = SysAllocString(L"before");
    BSTR message = nullptr;
    ASSERT_EQ(Call(kGetValidationRule, kMethod, {Reference(VT_BSTR, &rule), Reference(VT_BSTR, &message)}),
              S_OK);
    EXPECT_EQ(std::wstring(rule), L"A1>0");
    EXPECT_EQ(std::wstring(message), L"Positive only");
    SysFreeString(rule);
    SysFreeString(message);
}

TEST_F(BookMethodsTest, ObjectResultsCarryWhatTheEngineReported) {
    // The four corners are all different numbers, so a swapped row and column, or start and end,
    // shows in the values read back.
    ASSERT_EQ(SSSetSelection(View(), 2, 3, 4, 5), 0);
    ASSERT_EQ(Call(kSelectionEx, kGet, {Short(0)}), S_OK);
    ASSERT_EQ(V_VT(&m_result), VT_DISPATCH);
    IZtRangeRef* range = DualOf<IZtRangeRef>(V_DISPATCH(&m_result), IID_IZtRangeRef);
    ASSERT_NE(range, nullptr);
    long value = 0;
    EXPECT_EQ(range->get_StartRow(&value), S_OK);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(range->get_EndCol(&value), S_OK);
    EXPECT_EQ(value, 5);
    range->Release();
    EXPECT_EQ(Raised(Call(kSelectionEx, kGet, {Short(3)})), ErrorOf(ZT_ERROR_BAD_ARGUMENT));

    int x = 0, y = 0, width = 0, height = 0, shown = 0;
    // The size depends on the view's rows and columns, so the expected numbers come from the
    // Workbook API and are not written out here.
    ASSERT_EQ(SSRangeToTwips(View(), 1, 1, 2, 2, &x, &y, &width, &height, &shown), 0);
    ASSERT_EQ(Call(kRangeToTwipsEx, kMethod, {Long(1), Long(1), Long(2), Long(2)}), S_OK);
    IZtRect* rect = DualOf<IZtRect>(V_DISPATCH(&m_result), IID_IZtRect);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->get_Width(&value), S_OK);
    EXPECT_EQ(value, width);
    EXPECT_EQ(rect->get_Height(&value), S_OK);
    EXPECT_EQ(value, height);
    rect->Release();
}

TEST_F(BookMethodsTest, CreateBookViewSharesThisWorkbook) {
    ASSERT_EQ(Call(kCreateBookView, kMethod, {}), S_OK);
    IDispatch* book = V_DISPATCH(&m_result);
    ASSERT_NE(book, nullptr);
    book->AddRef();
    // The text is entered through the first book after the second was made, so finding it in the
    // second proves a shared workbook and not a copy.
    ASSERT_EQ(SSSetTextRC(View(), 2, 2, "shared"), 0);
    constexpr DISPID textRC = 281;
    // Row and column are both 2, so the reversed order of arguments makes no difference here.
    VARIANT indexes[2];
    for (VARIANT& index : indexes) {
        VariantInit(&index);
        V_VT(&index) = VT_I4;
        V_I4(&index) = 2;
    }
    DISPPARAMS parameters = {indexes, nullptr, 2, 0};
    VARIANT text;
    VariantInit(&text);
    // The new object is known only as an IDispatch, so CallOn, which takes a TestBook, cannot be
    // used and the parameters are built by hand.
    ASSERT_EQ(book->Invoke(textRC, IID_NULL, 0, DISPATCH_PROPERTYGET, &parameters, &text, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(std::wstring(V_BSTR(&text)), L"shared");
    VariantClear(&text);
    book->Release();
}

//===-- Find and replace, range export, number formats, pixels, ODBC -----------------===//

constexpr DISPID kODBCBindParameter = 1341;
constexpr DISPID kFind = 1337;
constexpr DISPID kReplace = 1338;
constexpr DISPID kODBCPrepare = 1340;
constexpr DISPID kODBCConnectEx = 1401;
constexpr DISPID kODBCSQLState = 1403;
constexpr DISPID kODBCPrepareEx = 1406;
constexpr DISPID kODBCExecuteEx = 1408;
constexpr DISPID kFindEx = 1409;
constexpr DISPID kReplaceEx = 1410;
constexpr DISPID kGetFirstNumberFormat = 1424;
constexpr DISPID kGetNextNumberFormat = 1425;
constexpr DISPID kRangeToPixelsEx = 1426;
constexpr DISPID kPrintPreviewDC = 1313;
constexpr DISPID kPrintPreview = 1314;
constexpr DISPID kWriteRange = 1322;
constexpr DISPID kInsertHTML = 1323;
constexpr DISPID kWriteRangeEx = 1429;

std::string TempFile(const char* name) {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    // GetTempPathA returns the folder with its closing backslash, so the name can follow directly.
    return std::string(folder) + name;
}

std::string FileText(const std::string& path) {
    std::string text;
    // Opened in binary mode, so line ends arrive as they were written. A file that cannot be
    // opened reads as an empty text, which then fails the comparison in the test.
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[512];
        for (size_t read; (read = std::fread(chunk, 1, sizeof(chunk), file)) > 0;) {
            text.append(chunk, read);
        }
        std::fclose(file);
    }
    return text;
}

std::wstring Widen(const std::string& text) {
    // Each byte becomes one wide character with no code page applied, which is right only for
    // ASCII.
    return std::wstring(text.begin(), text.end());
}

TEST_F(BookMethodsTest, FindAndReplaceCountThroughOutParametersAndResults) {
    ASSERT_EQ(SSSetTextRC(View(), 1, 1, "apple"), 0);
    ASSERT_EQ(SSSetTextRC(View(), 2, 1, "pineapple"), 0);
    ASSERT_EQ(SSSetTextRC(View(), 3, 1, "pear"), 0);
    LONG found = -1;
    ASSERT_EQ(Call(kFind, kMethod,
                   {Text(L"apple"), Long(1), Long(1), Long(1), Long(3), Long(1), Short(0),
                    Reference(VT_I4, &found)}),
              S_OK);
    // "apple" is found in "apple" and inside "pineapple", but not in "pear". The search for "pe"
    // below matches only "pear".
    EXPECT_EQ(found, 2);
    ASSERT_EQ(Call(kFindEx, kMethod, {Text(L"pe"), Long(1), Long(1), Long(1), Long(3), Long(1), Short(0)}),
              S_OK);
    EXPECT_EQ(V_I4(&m_result), 1);

    LONG replaced = -1;
    ASSERT_EQ(Call(kReplace, kMethod,
                   {Text(L"apple"), Text(L"plum"), Long(1), Long(1), Long(1), Long(3), Long(1),
                    Short(ZT_FIND_REPLACE_ALL), Reference(VT_I4, &found), Reference(VT_I4, &replaced)}),
              S_OK);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(replaced, 2);
    // Only the matching part is replaced, so "pineapple" becomes "pineplum". The next replacement
    // therefore finds "plum" twice again, in rows 1 and 2.
    EXPECT_EQ(CellText(2, 1), "pineplum");

    ASSERT_EQ(Call(kReplaceEx, kMethod,
                   {Text(L"plum"), Text(L"fig"), Long(1), Long(1), Long(1), Long(3), Long(1),
                    Short(ZT_FIND_REPLACE_ALL)}),
              S_OK);
    IZtReplaceResults* results = DualOf<IZtReplaceResults>(V_DISPATCH(&m_result), IID_IZtReplaceResults);
    ASSERT_NE(results, nullptr);
    long count = 0;
    EXPECT_EQ(results->get_Replaced(&count), S_OK);
    EXPECT_EQ(count, 2);
    results->Release();
    EXPECT_EQ(CellText(1, 1), "fig");

    // Two refusals with different codes: sheet 9 does not exist, and then rows 3 to 1 form a range
    // that ends before it starts.
    EXPECT_EQ(
        Raised(Call(kFindEx, kMethod, {Text(L"x"), Long(9), Long(1), Long(1), Long(3), Long(1), Short(0)})),
        ErrorOf(ZT_ERROR_BAD_ARGUMENT));
    EXPECT_EQ(
        Raised(Call(kFindEx, kMethod, {Text(L"x"), Long(1), Long(3), Long(1), Long(1), Long(1), Short(0)})),
        ErrorOf(ZT_ERROR_BAD_RC));
}

TEST_F(BookMethodsTest, TheMemoryWorkbookRefusesFindReplaceAndTheSaveDialog) {
    IUnknown* object = nullptr;
    ASSERT_EQ(CreateBookViewObject(nullptr, &object), S_OK);
    IDispatch* book = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&book)), S_OK);
    object->Release();
    // Arguments are listed last first, so the text to find, the first one declared, belongs in
    // slot 6. The others are all the number 1.
    VARIANT arguments[7];
    for (VARIANT& argument : arguments) {
        VariantInit(&argument);
        V_VT(&argument) = VT_I4;
        V_I4(&argument) = 1;
    }
    V_VT(&arguments[6]) = VT_BSTR;
    V_BSTR(&arguments[6]) = SysAllocString(L"a");
    DISPPARAMS parameters = {arguments, nullptr, 7, 0};
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(book->Invoke(kFindEx, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result, nullptr, nullptr),
              E_NOTIMPL);
    // The save dialog would need a window to own it: SaveFileDlgEx (title, file object).
    VARIANT save[2];
    VariantInit(&save[0]);
    V_VT(&save[0]) = VT_DISPATCH;
    // The book stands in for the file object without an added reference, and this VARIANT is never
    // cleared, so no reference is lost.
    V_DISPATCH(&save[0]) = book;
    VariantInit(&save[1]);
    V_VT(&save[1]) = VT_BSTR;
    // Both argument lists share this one BSTR. It is freed once, through the first list, when both
    // calls are done.
    V_BSTR(&save[1]) = V_BSTR(&arguments[6]);
    DISPPARAMS saveParameters = {save, nullptr, 2, 0};
    EXPECT_EQ(book->Invoke(1388, IID_NULL, 0, DISPATCH_METHOD, &saveParameters, &result, nullptr, nullptr),
              E_NOTIMPL);
    VariantClear(&arguments[6]);
    book->Release();
}

TEST_F(BookMethodsTest, RangesAreWrittenAsTextOrMergedIntoAPage) {
    Fill(2, 2, "v");
    const std::string text = TempFile("zt_members_range.txt");
    ASSERT_EQ(Call(kWriteRange, kMethod,
                   {Long(1), Long(1), Long(1), Long(2), Long(2), Text(Widen(text).c_str()),
                    Short(ZT_FILE_TABBED_TEXT)}),
              S_OK);
    // These six characters are the first cell, a tab and the start of the second cell, enough to
    // show tabbed text in column order.
    EXPECT_EQ(FileText(text).substr(0, 6), "v11\tv1");
    EXPECT_EQ(Raised(Call(kWriteRangeEx, kMethod,
                          {Long(1), Long(1), Long(1), Long(2), Long(2), Text(Widen(text).c_str()),
                           Long(ZT_FILE_EXCEL5)})),
              ErrorOf(ZT_ERROR_BAD_ARGUMENT));

    // The page must exist beforehand and contain the anchor, as the table is merged in at that
    // name. An anchor that is not in the page gives the not found error below.
    const std::string page = TempFile("zt_members_page.htm");
    if (FILE* file = std::fopen(page.c_str(), "wb")) {
        std::fputs("<HTML><BODY><A NAME=\"here\"></A></BODY></HTML>", file);
        std::fclose(file);
    }
    ASSERT_EQ(Call(kInsertHTML, kMethod,
                   {Long(1), Long(1), Long(1), Long(2), Long(2), Text(Widen(page).c_str()), Bool(true),
                    Text(L"here")}),
              S_OK);
    EXPECT_NE(FileText(page).find("v22"), std::string::npos);
    EXPECT_EQ(Raised(Call(kInsertHTML, kMethod,
                          {Long(1), Long(1), Long(1), Long(2), Long(2), Text(Widen(page).c_str()), Bool(true),
                           Text(L"nowhere")})),
              ErrorOf(ZT_ERROR_NOT_FOUND));
    DeleteFileA(text.c_str());
    DeleteFileA(page.c_str());
}

TEST_F(BookMethodsTest, NumberFormatsAreWalkedInIndexOrderWithTheirTypes) {
    ASSERT_EQ(Call(kGetFirstNumberFormat, kMethod, {}), S_OK);
    IDispatch* object = V_DISPATCH(&m_result);
    ASSERT_NE(object, nullptr);
    // The walk passes this same object to each following call, while m_result, where it came from,
    // is cleared by the first of them.
    object->AddRef();
    IZtNumberFormat* format = DualOf<IZtNumberFormat>(object, IID_IZtNumberFormat);
    ASSERT_NE(format, nullptr);
    long index = -1;
    long type = -1;
    BSTR text = nullptr;
    EXPECT_EQ(format->get_Index(&index), S_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(format->get_NumberFormat(&text), S_OK);
    EXPECT_EQ(std::wstring(text), L"General");
    SysFreeString(text);

    struct Step {
        long index;
        long type;
    };
    // The built-in formats in table order, each with the type it stands for.
    for (const Step& step : {Step{1, 1}, Step{2, 1}, Step{3, 1}, Step{4, 1}, Step{5, 2}}) {
        // The call moves the given object on to the next format and does not have to return a new
        // one, so the dual pointer taken before the loop reads the new index and type.
        ASSERT_EQ(Call(kGetNextNumberFormat, kMethod, {Dispatch(object)}), S_OK);
        EXPECT_EQ(format->get_Index(&index), S_OK);
        EXPECT_EQ(index, step.index);
        EXPECT_EQ(format->get_Type(&type), S_OK);
        EXPECT_EQ(type, step.type) << "index " << step.index;
    }
    HRESULT next = S_OK;
    // The loop stops at the first answer that is not S_OK. The limit of 300 ends it if the walk
    // should never finish, and the check below then fails.
    for (int guard = 0; guard < 300 && next == S_OK; ++guard) {
        next = Call(kGetNextNumberFormat, kMethod, {Dispatch(object)});
    }
    EXPECT_EQ(Raised(next), ErrorOf(ZT_ERROR_NOT_FOUND)) << "the walk ends at the last format";
    format->Release();
    object->Release();

    // A file object is a valid automation object but no number format, so it has to be recognised
    // as the wrong kind.
    IUnknown* other = nullptr;
    ASSERT_EQ(CreateFileSpecObject(nullptr, &other), S_OK);
    IDispatch* foreign = nullptr;
    ASSERT_EQ(other->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&foreign)), S_OK);
    other->Release();
    EXPECT_EQ(Raised(Call(kGetNextNumberFormat, kMethod, {Dispatch(foreign)})),
              ErrorOf(ZT_ERROR_BAD_ARGUMENT));
    foreign->Release();
}

TEST_F(BookMethodsTest, RangeToPixelsExChecksTheRange) {
    ASSERT_EQ(Call(kRangeToPixelsEx, kMethod, {Long(1), Long(1), Long(2), Long(3)}), S_OK);
    IZtRect* rect = DualOf<IZtRect>(V_DISPATCH(&m_result), IID_IZtRect);
    ASSERT_NE(rect, nullptr);
    long width = -1;
    EXPECT_EQ(rect->get_Width(&width), S_OK);
    // The width in pixels depends on the display, so only its sign is checked.
    EXPECT_GE(width, 0);
    rect->Release();
    EXPECT_EQ(Raised(Call(kRangeToPixelsEx, kMethod, {Long(3), Long(1), Long(2), Long(1)})),
              ErrorOf(ZT_ERROR_BAD_RC));
    // Column 0 is refused with the same code as the reversed rows above.
    EXPECT_EQ(Raised(Call(kRangeToPixelsEx, kMethod, {Long(1), Long(0), Long(2), Long(1)})),
              ErrorOf(ZT_ERROR_BAD_RC));
}

TEST_F(BookMethodsTest, ThePreviewMembersReachThePreviewAndLeaveTheCountOnARefusal) {
    // Neither preview can draw into nothing: no device context, an empty box.
    SHORT pageCount = 77;
    // 77 is a marker that no refused call may overwrite; it is checked after both previews have
    // failed.
    EXPECT_EQ(Raised(Call(kPrintPreviewDC, kMethod, {Long(0), Short(1), Reference(VT_I2, &pageCount)})),
              ErrorOf(ZT_ERROR_BAD_ARGUMENT));
    EXPECT_EQ(
        Raised(Call(kPrintPreview, kMethod,
                    {Long(0), Long(0), Long(0), Long(0), Long(10), Short(1), Reference(VT_I2, &pageCount)})),
        ErrorOf(ZT_ERROR_BAD_ARGUMENT));
    EXPECT_EQ(pageCount, 77) << "outputs are written only on success";
}

TEST_F(BookMethodsTest, OdbcMembersWithoutAConnectionAnswerItsError) {
    SHORT returnCode = 77;
    EXPECT_EQ(Raised(Call(kODBCPrepare, kMethod, {Text(L"select 1"), Reference(VT_I2, &returnCode)})),
              ErrorOf(ZT_ERROR_NO_ODBC_CONNECTION));
    EXPECT_EQ(returnCode, 77) << "outputs are written only on success";
    EXPECT_EQ(Raised(Call(kODBCPrepareEx, kMethod, {Text(L"select 1")})),
              ErrorOf(ZT_ERROR_NO_ODBC_CONNECTION));
    EXPECT_EQ(Raised(Call(kODBCExecuteEx, kMethod, {Long(1), Long(2)})),
              ErrorOf(ZT_ERROR_NO_ODBC_CONNECTION));
    // The range is checked before the connection: 2 to 1 is refused as a range, while 1 to 2 above
    // got as far as the missing connection.
    EXPECT_EQ(Raised(Call(kODBCExecuteEx, kMethod, {Long(2), Long(1)})), ErrorOf(ZT_ERROR_BAD_RC));
    EXPECT_EQ(Raised(Call(kODBCSQLState, kGet, {})), ErrorOf(ZT_ERROR_NO_ODBC_CONNECTION));
    // The property can only be read, so the put finds no member and returns the dispatch status
    // itself. No engine error is raised.
    EXPECT_EQ(Call(kODBCSQLState, kPut, {Text(L"x")}), DISP_E_MEMBERNOTFOUND);
    // The parameter's column is numbered from 1, as far as the sheet's last column.
    for (LONG column : {0L, 257L}) {
        EXPECT_EQ(Raised(Call(kODBCBindParameter, kMethod,
                              {Long(1), Long(column), Short(0), Reference(VT_I2, &returnCode)})),
                  ErrorOf(ZT_ERROR_BAD_RC))
            << column;
    }
    // Column 256 is the last valid one: it passes the column check, and the missing connection is
    // reported. 0 and 257 above lie just outside on either side.
    EXPECT_EQ(Raised(Call(kODBCBindParameter, kMethod,
                          {Long(1), Long(256), Short(0), Reference(VT_I2, &returnCode)})),
              ErrorOf(ZT_ERROR_NO_ODBC_CONNECTION));

    IUnknown* fileObject = nullptr;
    ASSERT_EQ(CreateFileSpecObject(nullptr, &fileObject), S_OK);
    IDispatch* notAConnection = nullptr;
    ASSERT_EQ(fileObject->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&notAConnection)), S_OK);
    fileObject->Release();
    EXPECT_EQ(Raised(Call(kODBCConnectEx, kMethod, {Dispatch(notAConnection), Bool(false)})),
              ErrorOf(ZT_ERROR_BAD_ARGUMENT));
    notAConnection->Release();
}

constexpr DISPID kSaveFileDlg = 209;
constexpr DISPID kSaveFileDlgEx = 1388;
constexpr DISPID kOpenFileDlgEx = 1414;

/// The file-name box of a file dialog.
HWND FileNameBox(HWND dialog) {
    // The name box is a plain edit field in some file dialogs and a combo box in others, so both
    // control ids are tried. Null means the dialog has neither.
    HWND name = GetDlgItem(dialog, edt1);
    return name != nullptr ? name : GetDlgItem(dialog, cmb13);
}

/// A step that types a path into the file dialog and presses OK.
DialogDriver::Step Choose(const char* path) {
    // Only the pointer is captured, and the step runs later, while the dialog is open. The path
    // must live until then, as a string literal does.
    return [path](HWND dialog) {
        SetWindowTextA(FileNameBox(dialog), path);
        PressButton(dialog, IDOK);
        return true;
    };
}

TEST_F(BookMethodsTest, FileDialogsHandTheChosenPathBack) {
    {
        // The driver has to exist before the call, because the dialog is modal and the call does
        // not return until something closes it. The block ends the driver's life before the next
        // dialog opens.
        DialogDriver driver("", {Choose("C:\\windows\\win.ini")});
        ASSERT_EQ(Call(kOpenFileDlgEx, kMethod, {Text(L"Open"), Long(0)}), S_OK);
        EXPECT_TRUE(driver.Finished());
    }
    EXPECT_EQ(ResultText(), L"C:\\windows\\win.ini");

    BSTR path = SysAllocString(L"kept");
    SHORT fileType = ZT_FILE_HTML;
    {
        DialogDriver driver("", {[](HWND dialog) {
                                PressButton(dialog, IDCANCEL);
                                return true;
                            }});
        // A cancelled dialog is reported as an error with a code of its own, so a caller can tell
        // it from a real failure.
        EXPECT_EQ(Raised(Call(kSaveFileDlg, kMethod,
                              {Text(L"Save"), Reference(VT_BSTR, &path), Reference(VT_I2, &fileType)})),
                  ErrorOf(ZT_ERROR_CANCEL));
    }
    EXPECT_EQ(std::wstring(path), L"kept") << "a cancel leaves the caller's text";
    SysFreeString(path);

    IUnknown* made = nullptr;
    ASSERT_EQ(CreateFileSpecObject(nullptr, &made), S_OK);
    IZtFileSpec* fileObject = nullptr;
    ASSERT_EQ(made->QueryInterface(IID_IZtFileSpec, reinterpret_cast<void**>(&fileObject)), S_OK);
    made->Release();
    BSTR proposed = SysAllocString(L"given.zt3");
    ASSERT_EQ(fileObject->put_Name(proposed), S_OK);
    SysFreeString(proposed);
    ASSERT_EQ(fileObject->put_Type(ZT_FILE_HTML), S_OK);
    std::string shown;
    {
        // Reads the proposed name before typing over it, which shows that the file object's name
        // reached the dialog. Choose builds a step that is then run at once on the same dialog.
        DialogDriver driver("", {[&](HWND dialog) {
                                shown = WindowText(FileNameBox(dialog));
                                return Choose("Z:\\tmp\\chosen.htm")(dialog);
                            }});
        ASSERT_EQ(Call(kSaveFileDlgEx, kMethod, {Text(L"Save"), Dispatch(fileObject)}), S_OK);
        EXPECT_TRUE(driver.Finished());
    }
    EXPECT_EQ(shown, "given.zt3");
    BSTR chosen = nullptr;
    // The same object carries the proposal in and the choice out, so the path is read back from
    // it. Its type must still be HTML.
    EXPECT_EQ(fileObject->get_Name(&chosen), S_OK);
    EXPECT_EQ(std::wstring(chosen), L"Z:\\tmp\\chosen.htm");
    SysFreeString(chosen);
    long chosenType = 0;
    EXPECT_EQ(fileObject->get_Type(&chosenType), S_OK);
    EXPECT_EQ(chosenType, ZT_FILE_HTML);
    fileObject->Release();

    IUnknown* other = nullptr;
    ASSERT_EQ(CreateODBCQueryObject(nullptr, &other), S_OK);
    IDispatch* notASpec = nullptr;
    ASSERT_EQ(other->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&notASpec)), S_OK);
    other->Release();
    EXPECT_EQ(Raised(Call(kSaveFileDlgEx, kMethod, {Text(L"Save"), Dispatch(notASpec)})),
              ErrorOf(ZT_ERROR_BAD_ARGUMENT));
    notASpec->Release();
}

//===-- ODBC over a stand-in driver manager ---------------------------------------===//

constexpr DISPID kODBCConnect = 268;
constexpr DISPID kODBCNativeError = 1404;
constexpr DISPID kODBCErrorMsg = 1405;

/// A driver manager that completes every connect string with ";UID=me" where the
/// caller's buffer has room (as the real one cuts its completion to 1,024 bytes) and
/// refuses every statement, counting how often its last error is asked for.
struct StandInDriver {
    // Counts the reads and also numbers the message text, so a message such as "syntax error 2"
    // tells which read produced it. It is static because the driver table holds plain functions,
    // and SetUp resets it for each test.
    static int s_errorReads;
    static std::string s_received;

    static void Unload() {}
    static void Disconnect(OdbcConnection&) {}
    static int32_t Connect(OdbcConnection& connection, char* text, uint32_t size, BOOL, int32_t& returnCode) {
        s_received = text;
        const std::string completed = s_received + ";UID=me";
        // The strict comparison leaves room for the terminating zero: "DSN=x;UID=me" has 12
        // characters and needs a size of at least 13. When it does not fit, the caller's text
        // stays whole and unchanged.
        if (completed.size() < size) {
            std::memcpy(text, completed.c_str(), completed.size() + 1);
        }
        connection.SetConnectText(text);
        returnCode = 1;
        return 0;
    }
    static int32_t Query(OdbcConnection&, char*, uint32_t, int16_t, int16_t, BOOL, BOOL&, BOOL&, BOOL&, BOOL&,
                         int32_t&) {
        return ZT_ERROR_GENERAL;
    }
    static int32_t Prepare(OdbcConnection&, const char*, int32_t& returnCode) {
        // The failure leaves an error for GetError to describe, which the test of the error
        // properties relies on.
        returnCode = -1;
        return ZT_ERROR_BAD_PREPARE_STATEMENT;
    }
    static int32_t BindParameter(OdbcConnection&, int32_t, int16_t, int32_t, int32_t&) {
        return ZT_ERROR_GENERAL;
    }
    static int32_t Execute(OdbcConnection&, int16_t, int16_t, int32_t&) { return ZT_ERROR_GENERAL; }
    static int32_t GetError(OdbcConnection&, char* state, uint32_t stateSize, int32_t& nativeError,
                            char* message, uint32_t messageSize) {
        ++s_errorReads;
        std::snprintf(state, stateSize, "42000");
        std::snprintf(message, messageSize, "syntax error %d", s_errorReads);
        nativeError = 7;
        return 0;
    }
    // The entries are matched by position, so their order has to follow the members of OdbcDriver.
    static constexpr OdbcDriver kDriver = {Unload,  Disconnect,    Connect, Query,
                                           Prepare, BindParameter, Execute, GetError};
};
int StandInDriver::s_errorReads = 0;
std::string StandInDriver::s_received;

class BookOdbcTest : public BookMethodsTest {
protected:
    void SetUp() override {
        BookMethodsTest::SetUp();
        SetOdbcDriver(&StandInDriver::kDriver);
        StandInDriver::s_errorReads = 0;
    }
    void TearDown() override {
        SSWithPinnedView(View(), [](ApiView& view) -> int32_t {
            return view.GetSheet() != nullptr ? view.GetSheet()->ODBCDisconnect() : 0;
        });
        InstallOdbcDriver();
        BookMethodsTest::TearDown();
    }
};

TEST_F(BookOdbcTest, ConnectPassesTheStringWholeAndHandsBackTheCompletedOne) {
    BSTR text = SysAllocString(L"DSN=x");
    SHORT returnCode = 0;
    ASSERT_EQ(
        Call(kODBCConnect, kMethod, {Reference(VT_BSTR, &text), Bool(false), Reference(VT_I2, &returnCode)}),
        S_OK);
    EXPECT_EQ(std::wstring(text), L"DSN=x;UID=me");
    EXPECT_EQ(returnCode, 1);
    SysFreeString(text);

    // Longer than any fixed buffer of the text layer: it reaches the driver whole.
    const std::string longer = "DSN=" + std::string(3000, 'd');
    text = SysAllocString(std::wstring(longer.begin(), longer.end()).c_str());
    ASSERT_EQ(
        Call(kODBCConnect, kMethod, {Reference(VT_BSTR, &text), Bool(false), Reference(VT_I2, &returnCode)}),
        S_OK);
    EXPECT_EQ(StandInDriver::s_received, longer);
    // The string has 3004 characters and the completion would add 7. The length stays at 3004, so
    // the completion did not fit, and the caller gets back its own text uncut.
    EXPECT_EQ(SysStringLen(text), longer.size());
    SysFreeString(text);

    IUnknown* made = nullptr;
    ASSERT_EQ(CreateODBCConnectObject(nullptr, &made), S_OK);
    IZtODBCConnect* connect = nullptr;
    ASSERT_EQ(made->QueryInterface(IID_IZtODBCConnect, reinterpret_cast<void**>(&connect)), S_OK);
    made->Release();
    BSTR given = SysAllocString(L"DSN=x");
    ASSERT_EQ(connect->put_ConnectStr(given), S_OK);
    SysFreeString(given);
    // The connect object is both input and output: its string is replaced by the completed one,
    // and the return code is stored in it.
    ASSERT_EQ(Call(kODBCConnectEx, kMethod, {Dispatch(connect), Bool(false)}), S_OK);
    BSTR completed = nullptr;
    EXPECT_EQ(connect->get_ConnectStr(&completed), S_OK);
    EXPECT_EQ(std::wstring(completed), L"DSN=x;UID=me");
    SysFreeString(completed);
    // Reset so that the 1 below can only come from the object and not from the earlier calls.
    returnCode = 0;
    EXPECT_EQ(connect->get_RetCode(&returnCode), S_OK);
    EXPECT_EQ(returnCode, 1);
    connect->Release();
}

TEST_F(BookOdbcTest, TheErrorPropertiesDescribeTheErrorTheLastMemberLeft) {
    BSTR text = SysAllocString(L"DSN=x");
    SHORT returnCode = 0;
    ASSERT_EQ(
        Call(kODBCConnect, kMethod, {Reference(VT_BSTR, &text), Bool(false), Reference(VT_I2, &returnCode)}),
        S_OK);
    SysFreeString(text);
    EXPECT_EQ(Raised(Call(kODBCPrepareEx, kMethod, {Text(L"selec 1")})),
              ErrorOf(ZT_ERROR_BAD_PREPARE_STATEMENT));

    ASSERT_EQ(Call(kODBCSQLState, kGet, {}), S_OK);
    EXPECT_EQ(ResultText(), L"42000");
    ASSERT_EQ(Call(kODBCErrorMsg, kGet, {}), S_OK);
    // The number 1 shows that this text comes from the first read of the driver, made when the
    // state was asked for.
    EXPECT_EQ(ResultText(), L"syntax error 1");
    ASSERT_EQ(Call(kODBCNativeError, kGet, {}), S_OK);
    EXPECT_EQ(V_I4(&m_result), 7);
    ASSERT_EQ(Call(kODBCSQLState, kGet, {}), S_OK);
    EXPECT_EQ(StandInDriver::s_errorReads, 1) << "asked once for all three and for a second read";

    EXPECT_EQ(Raised(Call(kODBCPrepareEx, kMethod, {Text(L"selec 2")})),
              ErrorOf(ZT_ERROR_BAD_PREPARE_STATEMENT));
    ASSERT_EQ(Call(kODBCErrorMsg, kGet, {}), S_OK);
    // The counter reaches 2 only if the second failure discarded the error kept from the first; a
    // stale one would still say 1.
    EXPECT_EQ(ResultText(), L"syntax error 2") << "the next ODBC member leaves a new error";
}

} // namespace
