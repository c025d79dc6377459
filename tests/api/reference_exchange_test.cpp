// Reference texts exchanged with a real edit control: what each kind of field writes
// into the edit, what it reads back, and the texts it refuses with its message through
// the real message box, the field left as it was.
#include "dialog_view_test.h"

#include "dialogs/reference_exchange.h"
#include "foundation/data_exchange.h"
#include "foundation/exceptions.h"
#include "foundation/resource_strings.h"
#include "support/engine_start_up.h"
#include "support/thread_dialogs.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Each test binds a reference field to one edit control inside a hidden host window and runs it
// through a CSSDataExchange. The direction flag decides the path: FALSE writes the bound variable
// into the edit, TRUE parses the edit's text into the variable. Load and Save wrap these two
// directions, and Save turns the exception raised by a refusal into false. The fields are lambdas
// that capture the test's variables by reference, so a test can look at a variable after the
// exchange to see whether it was changed or kept.
constexpr int kEditId = 100;
// The message Save expects for a refusal unless a test passes another one.
const char* const kInvalidReference = "Invalid cell reference.";

class ReferenceExchangeTest : public StartedModuleViewTest {
protected:
    // This static function hides the one of the base class, and the test framework calls only the
    // hiding one, so the base set-up has to be called by hand.
    static void SetUpTestSuite() {
        StartedModuleViewTest::SetUpTestSuite();
        InstallEngineStartUp();
    }

    void SetUp() override {
        StartedModuleViewTest::SetUp();
        // A popup needs no parent, and without WS_VISIBLE it stays off the screen.
        m_host = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(m_host, nullptr);
        // For a child window the menu argument carries the control's id, which is how a field
        // given kEditId finds this edit. The id is widened to pointer size before the cast.
        m_edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 150, 20, m_host,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
        ASSERT_NE(m_edit, nullptr);
    }
    // Destroying the host destroys its child edit as well, so m_edit needs no call of its own.
    void TearDown() override {
        DestroyWindow(m_host);
        StartedModuleViewTest::TearDown();
    }

    using Field = std::function<void(CSSDataExchange&)>;

    /// The edit's text after loading `field`.
    std::string Load(const Field& field) {
        CSSDataExchange exchange(m_host, FALSE);
        field(exchange);
        return WindowText(m_edit);
    }
    /// Saves `text` typed into the edit through `field`: true when accepted. A refusal
    /// is expected (with `refusal` shown) unless `accept` says otherwise.
    bool Save(const char* text, const Field& field, bool accept, const char* refusal = kInvalidReference) {
        // The text has to be in the edit before the exchange runs, because the field reads it from
        // there.
        SetWindowTextA(m_edit, text);
        // An accepted text passes an empty list: no message box is expected. The answerer stays in
        // scope until the function returns, since the box comes up inside the field's call.
        MessageBoxAnswerer answerer(accept ? std::vector<std::string>{} : std::vector<std::string>{refusal});
        CSSDataExchange exchange(m_host, TRUE);
        // Only a CSSUserException counts as a refusal. Another exception leaves Save and fails the
        // test.
        try {
            field(exchange);
        } catch (const CSSUserException&) {
            EXPECT_EQ(exchange.GetLastControl(), m_edit) << text << ": the refused edit is selected";
            return false;
        }
        return true;
    }

    HWND m_host = nullptr;
    HWND m_edit = nullptr;
};

// The variables count rows and columns from 0 while the texts count from 1: CellRef(2, 1) is row
// 2, column 1, which reads B3.
TEST_F(ReferenceExchangeTest, FieldsLoadTheirReferenceText) {
    CellRef cell(2, 1);
    // The order is first row, first column, last row, last column, so this covers rows 0 to 3 and
    // columns 0 to 2: A1:C4.
    CSSRange area(0, 0, 3, 2);
    CSSRange single(1, 1, 1, 1);
    // Columns and rows share this start. With a count of 3 it spans indexes 1 to 3, which gives
    // $B:$D as columns and $2:$4 as rows.
    uint16_t first = 1;
    uint16_t count = 3;
    uint16_t none = 0;
    uint16_t one = 1;
    // Starting at column 1, 300 columns would run beyond the 256 of a sheet. Such a span loads as
    // an empty text, not as a shortened one.
    uint16_t pastTheSheet = 300;
    const struct {
        const char* name;
        Field field;
        const char* text;
    } cases[] = {
        {"cell", [&](CSSDataExchange& dx) { CellRefText(dx, kEditId, cell); }, "B3"},
        {"area", [&](CSSDataExchange& dx) { AreaRefText(dx, kEditId, area); }, "A1:C4"},
        {"one-cell area", [&](CSSDataExchange& dx) { AreaRefText(dx, kEditId, single); }, "B2"},
        {"columns", [&](CSSDataExchange& dx) { ColRangeText(dx, kEditId, first, count); }, "$B:$D"},
        {"one column", [&](CSSDataExchange& dx) { ColRangeText(dx, kEditId, first, one); }, "$B"},
        {"no columns", [&](CSSDataExchange& dx) { ColRangeText(dx, kEditId, first, none); }, ""},
        {"columns past the sheet",
         [&](CSSDataExchange& dx) { ColRangeText(dx, kEditId, first, pastTheSheet); }, ""},
        {"rows", [&](CSSDataExchange& dx) { RowRangeText(dx, kEditId, first, count); }, "$2:$4"},
        {"one row", [&](CSSDataExchange& dx) { RowRangeText(dx, kEditId, first, one); }, "$2"},
    };
    for (const auto& c : cases) {
        // The old text makes the cases that expect an empty string meaningful: loading has to
        // clear the edit, not skip it.
        SetWindowTextA(m_edit, "old");
        EXPECT_EQ(Load(c.field), c.text) << c.name;
    }
}

TEST_F(ReferenceExchangeTest, CellsAndAreasReadOnlyACompleteReference) {
    // Accepted texts may have blanks around them, dollar signs and small letters. IW is column 9 *
    // 26 + 23 = 257, one past the last, and A16385 is one row past the last.
    const struct {
        const char* text;
        bool accepted;
        CSSRange area; // the cell as its first corner
    } cases[] = {
        {" $c$5 ", true, {4, 2, 4, 2}},
        {"b2", true, {1, 1, 1, 1}},
        {"C", false, {}},
        {"C5x", false, {}},
        {"", false, {}},
        {"IW1", false, {}},
        {"A16385", false, {}},
        {"C5 D6", false, {}},
    };
    for (const auto& c : cases) {
        // None of the accepted texts names this cell, so a value that was written can be told from
        // one that was kept.
        CellRef cell(9, 9);
        EXPECT_EQ(Save(
                      c.text, [&](CSSDataExchange& dx) { CellRefText(dx, kEditId, cell); }, c.accepted),
                  c.accepted)
            << c.text;
        const CellRef expected = c.accepted ? CellRef(c.area.firstRow, c.area.firstCol) : CellRef(9, 9);
        EXPECT_EQ(cell, expected) << c.text << ": a refused text leaves the cell alone";
    }
    // Corners may come in either order: D4:a1 is stored as rows 0 to 3 and columns 0 to 3. Two
    // dots serve as well as a colon, but whole columns and lists of areas are refused.
    const struct {
        const char* text;
        bool accepted;
        CSSRange area;
    } areas[] = {
        {"D4:a1", true, {0, 0, 3, 3}},
        {"b2", true, {1, 1, 1, 1}},
        {"$A$1..$B$2", true, {0, 0, 1, 1}},
        {"A1:", false, {}},
        {"A:B", false, {}},
        {"A1:B2,C3", false, {}},
    };
    for (const auto& c : areas) {
        CSSRange range(7, 7, 8, 8);
        EXPECT_EQ(Save(
                      c.text, [&](CSSDataExchange& dx) { AreaRefText(dx, kEditId, range); }, c.accepted),
                  c.accepted)
            << c.text;
        const CSSRange expected = c.accepted ? c.area : CSSRange(7, 7, 8, 8);
        EXPECT_EQ(range, expected) << c.text;
    }
}

TEST_F(ReferenceExchangeTest, SpansOfColumnsAndRowsReadWholeHeadings) {
    // A span is stored as first index and count: $D..$B has indexes 3 and 1, which gives first 1
    // and count 3. A blank text is accepted and sets only the count to 0, leaving first at 5.
    const struct {
        bool columns;
        const char* text;
        bool accepted;
        uint16_t first;
        uint16_t count;
    } cases[] = {
        {true, "", true, 5, 0},       {true, "   ", true, 5, 0},    {true, " b:d", true, 1, 3},
        {true, "$D..$B", true, 1, 3}, {true, "D", true, 3, 1},      {true, "3", false, 5, 6},
        {true, "B3", false, 5, 6},    {true, "A:B C", false, 5, 6}, {false, "5:3", true, 2, 3},
        {false, "$7", true, 6, 1},    {false, "A", false, 5, 6},    {false, "0", false, 5, 6},
    };
    for (const auto& c : cases) {
        // Refused cases expect exactly these two values back, so they must be set anew for each
        // text.
        uint16_t first = 5;
        uint16_t count = 6;
        const Field field = [&](CSSDataExchange& dx) {
            c.columns ? ColRangeText(dx, kEditId, first, count) : RowRangeText(dx, kEditId, first, count);
        };
        EXPECT_EQ(Save(c.text, field, c.accepted), c.accepted) << c.text;
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
}

TEST_F(ReferenceExchangeTest, TheDataTransferRangeGoesThroughTheView) {
    CSSRange3D range;
    range.SetFromRange(0, 0, CSSRange(1, 1, 2, 3));
    // The range is already filled here, yet without a view the edit gets an empty text.
    EXPECT_EQ(Load([&](CSSDataExchange& dx) { DataTransferRangeText(dx, kEditId, nullptr, range); }), "")
        << "no view";
    CSSView& view = View();
    const Field field = [&](CSSDataExchange& dx) { DataTransferRangeText(dx, kEditId, &view, range); };
    EXPECT_TRUE(Save("B2:D3", field, true));
    EXPECT_EQ(range.GetRange(), CSSRange(1, 1, 2, 3));
    EXPECT_EQ(range.firstSheet, 0);
    // A comma list is refused here, unlike in the selection formula field, because one range
    // cannot hold two areas.
    EXPECT_FALSE(Save("A1,B2", field, false)) << "two areas";
    EXPECT_EQ(range.GetRange(), CSSRange(1, 1, 2, 3)) << "kept";

    // The edit still holds the refused A1,B2, so loading has to replace it. The expected text is
    // asked from the view instead of being spelled out here.
    char expected[256] = {};
    ASSERT_EQ(view.GetDataTransferRange(expected, sizeof expected), 0);
    EXPECT_EQ(Load(field), expected);
}

TEST_F(ReferenceExchangeTest, ASelectionFormulaMustNameAreasOfTheBook) {
    CSSView& view = View();
    // This buffer is both the source for loading and the target for saving. Its size goes along so
    // that a save knows its limit.
    char text[64] = "A1";
    const Field field = [&](CSSDataExchange& dx) {
        SelectionFormulaText(dx, kEditId, &view, text, sizeof text);
    };
    EXPECT_EQ(Load(field), "A1");
    EXPECT_TRUE(Save("A1:B2,C3", field, true));
    EXPECT_STREQ(text, "A1:B2,C3");
    // The sum compiles but yields a number and no area, so it is refused with the default message.
    EXPECT_FALSE(Save("1+1", field, false)) << "no reference";
    EXPECT_STREQ(text, "A1:B2,C3");

    // The code is taken from the view first, because the message expected below depends on it. The
    // two assertions make sure that the text fails in the way this part is about.
    const int32_t compileCode = view.CheckSelectionText("A1:(", FALSE);
    ASSERT_NE(compileCode, 0);
    ASSERT_NE(compileCode, 7) << "a text that does not compile";
    // The check's result doubles as the id of the string resource that the message box shows.
    const ResourceString message{UINT(compileCode)};
    // D4:E5 is selected before one refused and one accepted save. Finding it unchanged afterwards,
    // as 3, 3, 4, 4 counted from 0, shows that checking a formula does not select it.
    ASSERT_EQ(SSSetSelection(Hss(), 4, 4, 5, 5), 0);
    EXPECT_FALSE(Save("A1:(", field, false, message.GetText()));
    EXPECT_TRUE(Save("A1:B2,C3", field, true));
    ASSERT_EQ(view.GetSelection().GetRangeCount(), 1u);
    EXPECT_EQ(view.GetSelection().GetRanges()[0], CSSRange(3, 3, 4, 4)) << "checking selects nothing";

    // The eight letters of "anything" need nine bytes with the terminator, so the copy is cut to
    // seven letters.
    char untouched[8] = "x";
    EXPECT_TRUE(Save(
        "anything",
        [&](CSSDataExchange& dx) { SelectionFormulaText(dx, kEditId, nullptr, untouched, sizeof untouched); },
        true))
        << "without a view the text is taken as it is";
    EXPECT_STREQ(untouched, "anythin");
}

} // namespace
