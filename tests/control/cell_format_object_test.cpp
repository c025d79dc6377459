// The ZtCellFormat object over a real view's workbook: puts that define attributes,
// refused values that change nothing, the members that reach the workbook through a
// view handle (and refuse another workbook's view), the pin that keeps the workbook,
// and the set handed out only by this module's own objects.
#define ZT_TYPELIB_WITHOUT_ENUMS

#include "control/cell_format_object.h"
#include "control/object_table.h"

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "api/cell_format_api.h"
#include "ctlframe/error_report.h"
#include "include/zentab.h"
#include "model/book.h"
#include "model/cell_format.h"

#include "zentab_h.h"

#include <gtest/gtest.h>
#include <oleauto.h>
#include <windows.h>

#include <functional>
#include <string>

namespace {

/// A view with a fresh workbook, deleted at the end of the scope.
struct TestView {
    HSS hss = 0;
    TestView() {
        // The ASSERT macros of gtest cannot be used in a constructor, so a failure is reported
        // with EXPECT and construction goes on.
        EXPECT_EQ(SSNewView(nullptr, &hss), 0);
        EXPECT_EQ(SSInitTable(hss), 0);
    }
    // A copy would delete the same view a second time.
    TestView(const TestView&) = delete;
    TestView& operator=(const TestView&) = delete;
    ~TestView() { Delete(); }
    // May be called more than once: clearing hss turns later calls, from TearDown and the
    // destructor, into no-ops.
    void Delete() {
        if (hss != 0) {
            SSDeleteView(hss, TRUE);
            hss = 0;
        }
    }
    // Looks the view up by its handle, so a test that needs the book after Delete() must fetch the
    // pointer before.
    CSSBook* Book() const {
        ApiView* view = nullptr;
        EXPECT_EQ(SSViewFromHandle(hss, view), 0);
        return view != nullptr ? view->GetBook() : nullptr;
    }
};

class CellFormatObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        InstallControlServer();
        ASSERT_EQ(NewCellFormatObject(m_view.Book(), &m_format), S_OK);
    }
    void TearDown() override {
        // SetUp may have failed before the object was made. The order matters: the format holds a
        // pin on the workbook and goes first, and the view is deleted here because its destructor
        // would run after CoUninitialize.
        if (m_format != nullptr) {
            m_format->Release();
        }
        m_view.Delete();
        CoUninitialize();
    }

    /// The defined attributes among 8 to 26, as a mask.
    uint32_t DefinedAttributes() const {
        uint32_t mask = 0;
        // 8 to 26 is the range IsDefined accepts; 7 and 27 are refused, as a later test checks.
        // Attribute n becomes bit n, so attribute 14 gives 0x4000.
        for (LONG attribute = 8; attribute <= 26; ++attribute) {
            VARIANT_BOOL defined = VARIANT_FALSE;
            EXPECT_EQ(m_format->get_IsDefined(attribute, &defined), S_OK);
            if (defined == VARIANT_TRUE) {
                mask |= 1u << attribute;
            }
        }
        return mask;
    }

    /// The description of the error info a failed call left.
    static std::wstring LastErrorDescription() {
        IErrorInfo* info = nullptr;
        // GetErrorInfo takes the error off the thread, so a second call finds none and the text
        // must be read right after the call that failed.
        if (GetErrorInfo(0, &info) != S_OK) {
            return L"<none>";
        }
        BSTR text = nullptr;
        info->GetDescription(&text);
        std::wstring description = text != nullptr ? text : L"";
        SysFreeString(text);
        info->Release();
        return description;
    }

    TestView m_view;
    IZtCellFormat* m_format = nullptr;
};

TEST_F(CellFormatObjectTest, APutDefinesItsAttributeAlone) {
    EXPECT_EQ(DefinedAttributes(), 0u) << "a new format defines nothing";
    EXPECT_EQ(m_format->put_FontBold(VARIANT_TRUE), S_OK);
    EXPECT_EQ(DefinedAttributes(), 1u << 14);
    VARIANT_BOOL bold = VARIANT_FALSE;
    EXPECT_EQ(m_format->get_FontBold(&bold), S_OK);
    EXPECT_EQ(bold, VARIANT_TRUE);

    // 7 is the largest alignment accepted; the next test has 8 refused.
    EXPECT_EQ(m_format->put_AlignHorizontal(7), S_OK);
    LONG align = 0;
    EXPECT_EQ(m_format->get_AlignHorizontal(&align), S_OK);
    EXPECT_EQ(align, 7);
    EXPECT_EQ(m_format->put_FontSize(12), S_OK);
    LONG size = 0;
    EXPECT_EQ(m_format->get_FontSize(&size), S_OK);
    EXPECT_EQ(size, 12);
    // Borders have their own defined flags, so this put adds no bit to the mask checked at the
    // end.
    EXPECT_EQ(m_format->put_BorderStyle(-2, 6), S_OK);
    VARIANT_BOOL border = VARIANT_FALSE;
    EXPECT_EQ(m_format->get_IsBorderDefined(-2, &border), S_OK);
    EXPECT_EQ(border, VARIANT_TRUE);
    // Withdraws the bold put, which leaves the bits of the alignment and the font size.
    EXPECT_EQ(m_format->put_IsDefined(14, VARIANT_FALSE), S_OK);
    EXPECT_EQ(DefinedAttributes(), (1u << 8) | (1u << 13));
}

TEST_F(CellFormatObjectTest, ValuesOutsideTheirRangesAreError20002AndChangeNothing) {
    VARIANT_BOOL flag = VARIANT_FALSE;
    LONG value = 0;
    // The getters are given valid out pointers, so the refusal comes from the attribute or side
    // and not from a missing pointer.
    const struct Case {
        const char* what;
        std::function<HRESULT(IZtCellFormat*)> call;
    } cases[] = {
        {"AlignHorizontal 8", [](IZtCellFormat* f) { return f->put_AlignHorizontal(8); }},
        {"AlignHorizontal 0", [](IZtCellFormat* f) { return f->put_AlignHorizontal(0); }},
        {"AlignVertical 4", [](IZtCellFormat* f) { return f->put_AlignVertical(4); }},
        {"FontSize past the largest", [](IZtCellFormat* f) { return f->put_FontSize(kSSMaxFontPoints + 1); }},
        {"FontCharSet 256", [](IZtCellFormat* f) { return f->put_FontCharSet(256); }},
        {"IsDefined 7", [&](IZtCellFormat* f) { return f->get_IsDefined(7, &flag); }},
        {"IsDefined 27", [&](IZtCellFormat* f) { return f->put_IsDefined(27, VARIANT_TRUE); }},
        {"IsBorderDefined 4", [&](IZtCellFormat* f) { return f->get_IsBorderDefined(4, &flag); }},
        {"BorderStyle side -3", [](IZtCellFormat* f) { return f->put_BorderStyle(-3, 1); }},
        {"BorderStyle style 8", [](IZtCellFormat* f) { return f->put_BorderStyle(0, 8); }},
        {"BorderColor side 4", [&](IZtCellFormat* f) { return f->get_BorderColor(4, &value); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(m_format), AutomationErrorResult(20002)) << c.what;
        // Reading the text also clears it, so each case has to leave its own.
        EXPECT_EQ(LastErrorDescription(), L"Invalid argument.") << c.what;
    }
    EXPECT_EQ(DefinedAttributes(), 0u);
    EXPECT_EQ(m_format->get_AlignHorizontal(&value), S_OK);
    EXPECT_EQ(value, 1) << "still the first alignment";

    BSTR rule = nullptr;
    // Rows and columns count from 1 here: row 0 and column 257 are refused with 20007, a different
    // number from the value errors above.
    EXPECT_EQ(m_format->get_ValidationRuleRC(0, 0, 1, &rule), AutomationErrorResult(20007));
    EXPECT_EQ(m_format->get_ValidationRuleRC(0, 1, 257, &rule), AutomationErrorResult(20007));
    EXPECT_EQ(m_format->get_FontName(nullptr), E_POINTER);
    EXPECT_EQ(m_format->get_NumberFormat(0, nullptr), E_POINTER);
}

TEST_F(CellFormatObjectTest, NumberFormatAndRuleGoThroughAViewOfTheSameWorkbook) {
    BSTR text = SysAllocString(L"0.00%");
    EXPECT_EQ(m_format->put_NumberFormat(m_view.hss, text), S_OK);
    SysFreeString(text);
    BSTR back = nullptr;
    // ASSERT, because after a failure there would be no text to compare.
    ASSERT_EQ(m_format->get_NumberFormat(0, &back), S_OK) << "0: the workbook's first view";
    EXPECT_STREQ(back, L"0.00%");
    SysFreeString(back);
    EXPECT_EQ(DefinedAttributes(), 1u << 19);

    text = SysAllocString(L"A1>5");
    EXPECT_EQ(m_format->put_ValidationRuleRC(0, 2, 2, text), S_OK);
    SysFreeString(text);
    ASSERT_EQ(m_format->get_ValidationRuleRC(0, 2, 2, &back), S_OK);
    EXPECT_STREQ(back, L"A1>5");
    SysFreeString(back);
    // The rule was entered for row 2, column 2 (B2), where A1 means one row up and one column
    // left; from row 3, column 3 (C3) that is B2.
    ASSERT_EQ(m_format->get_ValidationRuleRC(0, 3, 3, &back), S_OK);
    EXPECT_STREQ(back, L"B2>5") << "relative to the cell given";
    SysFreeString(back);

    // A rule that does not compile is the parser's error and keeps the old rule.
    text = SysAllocString(L"=(");
    const HRESULT refused = m_format->put_ValidationRuleRC(0, 2, 2, text);
    SysFreeString(text);
    // The parser's exact number is left open; it just has to lie above 20000.
    EXPECT_GT(AutomationErrorNumber(refused), 20000);
    ASSERT_EQ(m_format->get_ValidationRuleRC(0, 2, 2, &back), S_OK);
    EXPECT_STREQ(back, L"A1>5");
    SysFreeString(back);
}

TEST_F(CellFormatObjectTest, AViewOfAnotherWorkbookOrAnUnknownHandleIsRefused) {
    TestView other;
    BSTR text = SysAllocString(L"0.0");
    struct Case {
        HSS hss;
        long number;
    } const cases[] = {{other.hss, 20008}, {0x7FFF0001u, 20008}};
    // A live view of the wrong workbook and a handle that names no view give the same error
    // number.
    for (const Case& c : cases) {
        EXPECT_EQ(m_format->put_NumberFormat(static_cast<LONG>(c.hss), text),
                  AutomationErrorResult(c.number));
        EXPECT_EQ(m_format->put_ValidationRule(static_cast<LONG>(c.hss), text),
                  AutomationErrorResult(c.number));
    }
    SysFreeString(text);
    EXPECT_EQ(DefinedAttributes(), 0u);
}

TEST_F(CellFormatObjectTest, TheFormatKeepsItsWorkbookWhenItsViewsAreGone) {
    ASSERT_EQ(m_format->put_FontColor(0x0000FF), S_OK);
    // Taken while the view still exists, since Book() goes through the view's handle.
    CSSBook* book = m_view.Book();
    m_view.Delete();
    // The view was the workbook's last reference: the pin holds its deletion off.
    EXPECT_TRUE(book->IsDeletePending());
    EXPECT_EQ(book->GetSheetCount(), 1);
    BSTR text = nullptr;
    EXPECT_EQ(m_format->get_NumberFormat(0, &text), AutomationErrorResult(20001))
        << "no view left to reach it";
    LONG colour = 0;
    // Members that need no view go on working on the set.
    EXPECT_EQ(m_format->get_FontColor(&colour), S_OK);
    EXPECT_EQ(colour, 0x0000FF);
    EXPECT_EQ(m_format->put_ValidationText(nullptr), S_OK);
}

/// Another module's object answering the private interface.
class ForeignFormat final : public IZtCellFormatAccess {
public:
    // Answers the private interface as the module's own object would, so a lookup that relied on
    // QueryInterface alone would take it in.
    STDMETHODIMP QueryInterface(REFIID id, void** object) override {
        if (id == IID_IUnknown || id == IID_IZtCellFormatAccess) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are fixed: the object lives on the test's stack and is not freed by Release.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    // Points at 8 plain bytes and not at a CellFormatDesc, so a caller that cast the result would
    // read memory of the wrong type.
    void* STDMETHODCALLTYPE GetDesc() override { return &bytes; }
    char bytes[8] = {};
};

TEST_F(CellFormatObjectTest, OnlyTheModulesOwnFormatHandsOutItsSet) {
    EXPECT_EQ(m_format->put_WordWrap(VARIANT_TRUE), S_OK);
    CellFormatDesc* desc = FindOwnCellFormatDesc(m_format, m_view.Book());
    ASSERT_NE(desc, nullptr);
    // Shows that this is the live set behind the object: the put above is visible in it.
    EXPECT_TRUE(desc->IsDefined(ZtCellWordWrap));

    TestView other;
    EXPECT_EQ(FindOwnCellFormatDesc(m_format, other.Book()), nullptr) << "a set of another workbook";
    ForeignFormat foreign;
    EXPECT_EQ(FindOwnCellFormatDesc(&foreign, m_view.Book()), nullptr) << "whatever it answers";
    EXPECT_EQ(FindOwnCellFormatDesc(nullptr, m_view.Book()), nullptr);
}

} // namespace
