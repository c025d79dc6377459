// Worksheets: renaming and the names refused, the duplicate-name message box, the
// defaults of a new sheet and the size and heading setters.
#include "model/sheet.h"

#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/rows.h"
#include "resources/string_ids.h"
#include "scoped_language_library.h"
#include "model/graphic_object.h"
#include "support/thread_dialogs.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

namespace {

// Checks worksheet behaviour through a real book. Each test gets a new book whose sheets 0 and 1
// answer to the names Sheet1 and Sheet2, and works on them through Book() and Sheet(). The book
// starts in file-reading mode, which keeps the duplicate-name message box from opening; a test
// that wants the box turns the mode off first. Several tests also share the book's modified mark
// and flags with the sheet under test, so they clear these before the call they examine.
class SheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }
    void SetUp() override {
        m_book = new CSSBook();
        m_book->SetDefaults();
        m_book->EnsureBuiltinTables();
        // The fixture takes a reference of its own here and gives it back through Release in
        // TearDown; it never deletes the book itself.
        m_book->AddRef();
        // A fatal failure in SetUp skips the test body, so the tests can rely on Sheet(1) being
        // there.
        ASSERT_EQ(0, m_book->InsertSheets(1, 1));
        m_book->SetReadingFile(true); // no message box unless a test asks for one
    }
    void TearDown() override { m_book->Release(false); }
    CSSBook& Book() { return *m_book; }
    CSSSheet& Sheet(int i) { return *m_book->GetSheet(i); }

private:
    CSSBook* m_book = nullptr;
};

TEST_F(SheetTest, RenamesAndRefusals) {
    // 255 bytes is the longest name accepted; the table appends one more byte to reach the first
    // length refused.
    const std::string longest(255, 'n');
    struct {
        const char* what;
        std::string name;
        int code;
    } const cases[] = {
        {"a plain name", "Budget 2026", 0},
        {"its own name in other case", "SHEET1", 0},
        {"another sheet's name in other case", "sheet2", 31},
        {"empty", "", 31},
        {"255 bytes", longest, 0},
        {"256 bytes", longest + "n", 31},
        {"an opening bracket", "a[b", 31},
        {"a closing bracket", "a]b", 31},
        {"a colon", "a:b", 31},
        {"a backslash", "a\\b", 31},
        {"a slash", "a/b", 31},
        {"a question mark", "a?", 31},
        {"an asterisk", "*", 31},
        {"a tab", "a\tb", 31},
        {"a line break", "a\nb", 31},
        {"an apostrophe inside", "Bob's", 0},
    };
    for (const auto& c : cases) {
        // Puts the old name back before each case. Without it an accepted name such as "Budget
        // 2026" would still be there when a later refusal is expected to leave "Sheet1".
        ASSERT_EQ(0, Sheet(0).SetName("Sheet1", false, false));
        EXPECT_EQ(c.code, Sheet(0).SetName(c.name.c_str(), true, true)) << c.what;
        // A refusal must leave the name untouched, so the expected text depends on the expected
        // code.
        EXPECT_STREQ(c.code == 0 ? c.name.c_str() : "Sheet1", Sheet(0).GetName().GetText()) << c.what;
    }
    // A null name gets the same code as an empty one.
    EXPECT_EQ(31, Sheet(0).SetName(nullptr, false, false));
}

TEST_F(SheetTest, DoubleByteNameWhoseTrailByteIsABackslash) {
    // On a single-byte code page the two bytes would be two characters, the second a real
    // backslash, and the name would rightly be refused.
    if (GetACP() != 932)
        GTEST_SKIP() << "needs code page 932";
    // U+8868 in Shift-JIS is 0x95 0x5C: the trail byte is no backslash.
    EXPECT_EQ(0, Sheet(0).SetName("\x95\x5C", false, false));
    EXPECT_EQ(31, Sheet(0).SetName("\x95", false, false)) << "a lead byte without its trail byte";
}

TEST_F(SheetTest, DuplicateNameTellsTheUserOnlyWhenNoFileIsRead) {
    ScopedLanguageLibrary language({{IDS_SHEET_NAME_IN_USE, "Sheet name is already in use"}}, [] {});
    ASSERT_TRUE(language.Loaded());
    {
        // The empty list means that no message box is expected while this object lives; the
        // refusal itself must still come back as 31.
        MessageBoxAnswerer none({}); // reading a file shows no message box
        EXPECT_EQ(31, Sheet(0).SetName("Sheet2", false, false));
    }
    Book().SetReadingFile(false);
    {
        MessageBoxAnswerer told({"Sheet name is already in use"});
        // Upper case shows that the message, like the refusal, depends on a comparison that
        // ignores case.
        EXPECT_EQ(31, Sheet(0).SetName("SHEET2", false, false));
    }
    EXPECT_STREQ("Sheet1", Sheet(0).GetName().GetText());
}

TEST_F(SheetTest, NewSheetDefaults) {
    // Looks at the inserted sheet, not the first one, so that the heading format can be compared
    // between the two below.
    const CSSSheet& sheet = Sheet(1);
    EXPECT_FALSE(sheet.IsProtected());
    EXPECT_EQ(255, sheet.RowSizes().DefaultSize());
    EXPECT_TRUE(sheet.RowSizes().IsDefaultAutomatic());
    EXPECT_EQ(255, sheet.RowSizes().HeadingSize());
    EXPECT_EQ(2342, sheet.ColumnSizes().DefaultSize());
    EXPECT_FALSE(sheet.ColumnSizes().IsDefaultAutomatic());
    EXPECT_EQ(1600, sheet.ColumnSizes().HeadingSize());
    EXPECT_EQ(kMaxRow, sheet.RowSizes().LastIndex());
    EXPECT_EQ(kMaxCol, sheet.ColumnSizes().LastIndex());
    EXPECT_NE(kHeadingFormatNone, sheet.GetTopLeftFormat()) << "inserted sheets get heading formats";
    EXPECT_EQ(Sheet(0).GetTopLeftFormat(), sheet.GetTopLeftFormat()) << "one interned heading format";
}

TEST_F(SheetTest, HeadingTextsAndProtection) {
    CSSSheet& sheet = Sheet(0);
    EXPECT_EQ(0, sheet.SetRowText(3, "Totals"));
    EXPECT_STREQ("Totals", sheet.RowTexts().GetAt(3));
    // A null text removes the entry, which GetAt then reports as null and not as an empty string.
    EXPECT_EQ(0, sheet.SetRowText(3, nullptr));
    EXPECT_EQ(nullptr, sheet.RowTexts().GetAt(3)) << "the row number shows again";
    EXPECT_EQ(0, sheet.SetColText(2, "Price"));
    EXPECT_STREQ("Price", sheet.ColumnTexts().GetAt(2));
    EXPECT_EQ(0, sheet.SetTopLeftText("Q1"));
    EXPECT_STREQ("Q1", sheet.GetTopLeftText());
    EXPECT_EQ(0, sheet.SetTopLeftText(nullptr));
    EXPECT_EQ(nullptr, sheet.GetTopLeftText());

    // Clears the mark so that the last check sees only what SetEnableProtection does, not the
    // heading setters above.
    Book().ClearModified();
    sheet.SetEnableProtection(true);
    EXPECT_TRUE(sheet.IsProtected());
    EXPECT_TRUE(Book().IsModified());
}

TEST_F(SheetTest, RowHeightsMarkRowsForMeasuringUnlessRecalculating) {
    CSSSheet& sheet = Sheet(0);
    // Filling a cell makes row 5 exist, which the RowAt(5) calls below need before they can read
    // its flags.
    sheet.GetConstantCell(5, 0)->SetNumber(1.0);
    Book().AddFlags(kBookRecalcRunning);
    // The height is accepted during a recalculation too; only the measuring mark is held back. The
    // same call is repeated below with the flag cleared, so the flag alone makes the difference.
    EXPECT_EQ(0, sheet.SetRowHeight(5, 6, 300, true, false));
    EXPECT_EQ(0, sheet.RowAt(5)->GetFlags() & kRowMeasurePending);
    Book().ClearFlags(kBookRecalcRunning);
    EXPECT_EQ(0, sheet.SetRowHeight(5, 6, 300, true, false));
    EXPECT_NE(0, sheet.RowAt(5)->GetFlags() & kRowMeasurePending);
    EXPECT_TRUE(sheet.CellHasValue(5, 0));
    EXPECT_FALSE(sheet.CellHasValue(5, 1));
}

/// The least drawing object: only its anchor matters here.
class BoxObject : public GraphicObject {
public:
    using GraphicObject::GraphicObject;
    GraphicObject* CloneEmpty(CSSSheet* sheet) const override { return new BoxObject(sheet); }
    int32_t GetType() const override { return kObjRectangle; }
};

TEST_F(SheetTest, PrintRangeCoversCellsAndObjects) {
    CSSSheet& sheet = Sheet(0);
    CSSRangeList list;
    sheet.GetPrintRange(list);
    EXPECT_TRUE(list.IsEmpty()) << "an empty sheet prints nothing";

    sheet.GetConstantCell(9, 2)->SetNumber(1.0); // C10
    // The box spans B2:E4, further right than the cell but not as far down, so neither of them
    // alone gives the expected range.
    auto* box = new BoxObject(&sheet);
    box->Anchor().firstRow = 1;
    box->Anchor().firstCol = 1;
    box->Anchor().lastRow = 3;
    box->Anchor().lastCol = 4; // E4
    sheet.Objects().Append(box);
    sheet.GetPrintRange(list);
    ASSERT_EQ(1u, list.GetCount());
    // The range begins at A1 although nothing lies in row 0 or column 0. Its end takes the larger
    // index on each axis: row max(9, 3) = 9 and column max(2, 4) = 4.
    EXPECT_EQ(0, list[0].firstRow);
    EXPECT_EQ(0, list[0].firstCol);
    EXPECT_EQ(9, list[0].lastRow);
    EXPECT_EQ(4, list[0].lastCol); // A1:E10
}

TEST_F(SheetTest, OdbcWithoutAConnection) {
    CSSSheet& sheet = Sheet(0);
    int32_t returnCode = 0;
    int32_t nativeError = 0;
    char text[64] = "DSN=none";
    char state[8];
    BOOL on = TRUE;
    // The calls run while this table is being initialised, in the order written, so all five codes
    // are fixed before the disconnect and connect below.
    struct {
        const char* what;
        int code;
    } const cases[] = {
        {"query", sheet.ODBCQuery(text, sizeof text, 0, 0, FALSE, on, on, on, on, returnCode)},
        {"error", sheet.ODBCError(state, sizeof state, nativeError, text, sizeof text)},
        {"prepare", sheet.ODBCPrepare("SELECT 1", returnCode)},
        {"bind", sheet.ODBCBindParameter(1, 0, 1, returnCode)},
        {"execute", sheet.ODBCExecute(0, 1, returnCode)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(43, c.code) << c.what;
    EXPECT_EQ(0, sheet.ODBCDisconnect()) << "nothing to disconnect is no error";
    // A connect that fails leaves no connection behind.
    EXPECT_NE(0, sheet.ODBCConnect(nullptr, text, sizeof text, FALSE, returnCode));
    EXPECT_FALSE(sheet.HasODBCConnection());
    // The failed connect must leave the sheet as it was at the start, so execute reports 43 again.
    EXPECT_EQ(43, sheet.ODBCExecute(0, 1, returnCode));
}

TEST_F(SheetTest, PrintOrientationMarksTheBookOnlyWhenItChanges) {
    CSSSheet& sheet = Sheet(0);
    // Brings the sheet to landscape whatever it was before, so that the second call is certain to
    // change nothing.
    sheet.SetPrintLandscape(true);
    Book().ClearModified();
    sheet.SetPrintLandscape(true);
    EXPECT_FALSE(Book().IsModified());
    sheet.SetPrintLandscape(false);
    EXPECT_TRUE(Book().IsModified());
    EXPECT_FALSE(sheet.GetPrintSettings().IsLandscape());
}

TEST_F(SheetTest, IdlePassGivesARowlessSegmentTheDefaultHeight) {
    CSSSheet& sheet = Sheet(0);
    // Rows 20..29 hold nothing but got a measured height (as a file may give them).
    ASSERT_EQ(0, sheet.SetRowHeight(20, 29, 400, true, false));
    EXPECT_EQ(400, sheet.RowSizes().GetSize(25));
    // Marks the rows for the idle pass. No cell was put in them, so there is nothing to measure
    // and their height must go from 400 back to the default.
    sheet.MarkRowsForAutoHeight(20, 29);
    // Without this check, a pending flag that was never set would make the last line pass for
    // nothing.
    ASSERT_NE(0, sheet.RowSizes().GetFlags() & kSpanListPending);
    Book().IdleUpdate();
    EXPECT_EQ(sheet.RowSizes().DefaultSize(), sheet.RowSizes().GetSize(25));
    EXPECT_EQ(0, sheet.RowSizes().GetFlags() & kSpanListPending);
}

} // namespace
