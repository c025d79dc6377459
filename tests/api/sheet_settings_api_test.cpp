// The sheet settings functions: sizes, hidden state, headings, units, page breaks,
// protection, sorting, find and replace. Each is set through the API and read back
// through the API and the model; every refusal leaves the sheet as it was.
#include "api_test_support.h"

#include "api/sheet_settings_api.h"
#include "foundation/memory_pools.h"
#include "model/book.h"
#include "model/find_replace.h"
#include "model/print_settings.h"
#include "model/sheet.h"
#include "model/span_list.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every test starts with a live view, and with its workbook and sheet at hand so that the model
// can be checked directly. The API counts rows and columns from 1 and the model from 0, so API
// column 2 is index 1 in ColumnSizes(). The codes expected below are 0 for success, 2 for a bad
// argument, 3 for failed memory, 7 for a row or column off the sheet, 8 for a bad handle and 25
// for text too long.
class SheetSettingsApiTest : public ApiViewTest {
protected:
    void SetUp() override {
        ApiViewTest::SetUp();
        hss = NewView();
        ASSERT_EQ(SSSetNumberRC(hss, 1, 1, 0.0), 0); // gives the view its workbook
        view = ViewOf(hss);
        book = view->GetBook();
        sheet = view->GetSheet();
    }

    /// A second sheet, selected beside the first, so that setters reach both.
    CSSSheet* SelectSecondSheet() {
        // Goes in at index 1, behind the sheet the view already shows, so the first sheet keeps
        // index 0.
        EXPECT_EQ(book->InsertSheets(1, 1), 0);
        view->GetWindowInfo().SetSheetSelected(1, true);
        // Fetched again by index after the insertion, so that the tests do not rely on the pointer
        // from SetUp still being good.
        sheet = book->GetSheet(0);
        return book->GetSheet(1);
    }

    // Takes 0-based places, unlike the API calls around it, and narrows them to the 16 bits a
    // CellRef is given.
    double Number(int row, int col) {
        return sheet->ReadCellNumber(CellRef(int16_t(row), int16_t(col)), false);
    }

    HSS hss = 0;
    // These three are set in SetUp once the view has a workbook. The fixture only looks through
    // them and never frees them.
    CSSView* view = nullptr;
    CSSBook* book = nullptr;
    CSSSheet* sheet = nullptr;
};

TEST_F(SheetSettingsApiTest, ColumnWidthsReachEverySelectedSheetAndReadBack) {
    CSSSheet* second = SelectSecondSheet();
    // 65280 is 255 * 256, the widest value accepted; 65281 is refused in the next test. API
    // columns 2 and 3 are model indices 1 and 2, so index 3 must stay as it was.
    EXPECT_EQ(SSSetColWidth(hss, 2, 3, 65280, FALSE), 0);
    int width = 0;
    EXPECT_EQ(SSGetColWidth(hss, 3, &width), 0);
    EXPECT_EQ(width, 65280);
    EXPECT_EQ(sheet->ColumnSizes().GetSize(1), 65280);
    EXPECT_EQ(second->ColumnSizes().GetSize(2), 65280);
    EXPECT_NE(sheet->ColumnSizes().GetSize(3), 65280);

    EXPECT_EQ(SSSetColWidth(hss, -1, 0, 0, FALSE), 0) << "-1 means every column";
    // Index 255 is column 256, the last one, so the span really ran to the edge of the sheet.
    EXPECT_EQ(sheet->ColumnSizes().GetSize(255), 0);
    EXPECT_EQ(sheet->ColumnSizes().DefaultSize(), 0) << "a span of all columns sets the default";
    EXPECT_EQ(SSSetColWidth(hss, 5, 5, 777, TRUE), 0);
    EXPECT_EQ(sheet->ColumnSizes().DefaultSize(), 777) << "so does the default flag";
}

TEST_F(SheetSettingsApiTest, ColumnWidthsOffTheSheetOrOutOfRangeChangeNothing) {
    // A span of all 256 columns also sets the default, which gives the loop below one known value,
    // 1000, to find in both places.
    ASSERT_EQ(SSSetColWidth(hss, 1, 256, 1000, FALSE), 0);
    struct Case {
        int first, last, width, code;
    };
    // 65536 + 500 would become a valid 500 if it were cut to 16 bits, so the range has to be
    // checked on the full int. The last three cases have good widths and bad spans: before the
    // first column, past the last, and reversed.
    const Case cases[] = {
        {1, 1, -1, 2},          {1, 1, 65281, 2}, {1, 1, INT_MAX, 2}, {1, 1, INT_MIN, 2},
        {1, 1, 65536 + 500, 2}, {0, 1, 500, 7},   {1, 257, 500, 7},   {3, 2, 500, 7},
    };
    for (const Case& c : cases) {
        // The default flag is on, so a setter that wrote the default before checking its arguments
        // would be caught by the DefaultSize check below.
        EXPECT_EQ(SSSetColWidth(hss, c.first, c.last, c.width, TRUE), c.code) << c.first << " " << c.width;
        EXPECT_EQ(SSSetColWidthTwips(hss, c.first, c.last, c.width, TRUE), c.code)
            << c.first << " " << c.width;
        EXPECT_EQ(sheet->ColumnSizes().GetSize(0), 1000);
        EXPECT_EQ(sheet->ColumnSizes().DefaultSize(), 1000);
    }
    // An odd starting value: if a refused getter wrote to its output, the check at the end of the
    // test would see it.
    int width = -5;
    EXPECT_EQ(SSGetColWidth(hss, 0, &width), 7);
    EXPECT_EQ(SSGetColWidth(hss, 257, &width), 7);
    EXPECT_EQ(SSGetColWidth(hss, -1, &width), 7) << "one column has no 'all' form";
    EXPECT_EQ(SSGetColWidth(hss, 1, nullptr), 2);
    EXPECT_EQ(width, -5);
}

TEST_F(SheetSettingsApiTest, TwipsPassUnchangedWhenTheWorkbookKeepsTwips) {
    // With this flag the model's column sizes are themselves twips, so 1440 is stored as given and
    // no rounding comes in.
    book->AddFlags(kBookWidthsInTwips);
    EXPECT_EQ(SSSetColWidthTwips(hss, 4, 4, 1440, FALSE), 0);
    int width = 0;
    EXPECT_EQ(SSGetColWidthTwips(hss, 4, &width), 0);
    EXPECT_EQ(width, 1440);
    EXPECT_EQ(sheet->ColumnSizes().GetSize(3), 1440);
    int units = -1;
    EXPECT_EQ(SSGetColWidthUnits(hss, &units), 0);
    EXPECT_EQ(units, ZT_COL_WIDTH_UNITS_TWIPS);
    // Both values lie just outside the two known units. The refusal must come before any width is
    // converted, and the flag checked below must still be set.
    EXPECT_EQ(SSSetColWidthUnits(hss, 2), 2);
    EXPECT_EQ(SSSetColWidthUnits(hss, -1), 2);
    EXPECT_TRUE(book->KeepsWidthsInTwips());
    EXPECT_EQ(SSSetColWidthUnits(hss, ZT_COL_WIDTH_UNITS_TWIPS), 0) << "no change, nothing to convert";
    // Converting takes the standard character's width, measured on the screen.
    EXPECT_EQ(SSSetColWidthUnits(hss, ZT_COL_WIDTH_UNITS_CHARACTERS), 0);
    EXPECT_FALSE(book->KeepsWidthsInTwips());
    // The stored width is now in 256ths of a character, so the getter converts it back to twips.
    // Two roundings are why the result is compared with a tolerance.
    EXPECT_EQ(SSGetColWidthTwips(hss, 4, &width), 0);
    EXPECT_NEAR(width, 1440, 15) << "an inch, to a 256th of a character";
}

TEST_F(SheetSettingsApiTest, RowHeightsAutomaticZeroAndRefused) {
    CSSSheet* second = SelectSecondSheet();
    // 32767 is the tallest height accepted. Rows 2 to 4 are indices 1 to 3, and row 4 keeps this
    // height to the end of the test as the value that refusals must not disturb.
    EXPECT_EQ(SSSetRowHeight(hss, 2, 4, 32767, FALSE), 0);
    int height = 0;
    EXPECT_EQ(SSGetRowHeight(hss, 3, &height), 0);
    EXPECT_EQ(height, 32767);
    EXPECT_EQ(second->RowSizes().GetSize(3), 32767);

    EXPECT_EQ(SSSetRowHeight(hss, 2, 2, ZT_ROW_HEIGHT_AUTO, FALSE), 0);
    EXPECT_TRUE(sheet->RowSizes().Find(1)->IsAutoSize());
    // Zero is a height of its own and not another way to ask for automatic: the row gets size 0
    // and its automatic mark stays off.
    EXPECT_EQ(SSSetRowHeight(hss, 3, 3, 0, FALSE), 0);
    EXPECT_EQ(sheet->RowSizes().GetSize(2), 0);
    EXPECT_FALSE(sheet->RowSizes().Find(2)->IsAutoSize());

    struct Case {
        int first, last, height, code;
    };
    // Read as signed 16 bits, 32768 and 65535 would turn negative, and -2 is no special value, so
    // all are refused by range. The last three spans start at row 0, end one past row 16384, and
    // run backwards.
    const Case cases[] = {{4, 4, -2, 2},  {4, 4, 32768, 2},   {4, 4, 65535, 2}, {4, 4, INT_MIN, 2},
                          {0, 4, 100, 7}, {4, 16385, 100, 7}, {5, 4, 100, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(SSSetRowHeight(hss, c.first, c.last, c.height, TRUE), c.code) << c.height;
        EXPECT_EQ(sheet->RowSizes().GetSize(3), 32767);
        EXPECT_EQ(second->RowSizes().GetSize(3), 32767);
    }
    EXPECT_EQ(SSGetRowHeight(hss, 16385, &height), 7);
    // Row 16384 is the last valid row, so the missing output pointer alone causes the 2.
    EXPECT_EQ(SSGetRowHeight(hss, 16384, nullptr), 2);
}

TEST_F(SheetSettingsApiTest, HiddenRowsAndColumns) {
    EXPECT_EQ(SSSetColHidden(hss, 2, 2, TRUE), 0);
    // The last row of the sheet, index 16383 in the model, shows that the upper bound itself is
    // allowed.
    EXPECT_EQ(SSSetRowHidden(hss, 16384, 16384, TRUE), 0);
    int hidden = 0;
    EXPECT_EQ(SSGetColHidden(hss, 2, &hidden), 0);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(SSGetColHidden(hss, 3, &hidden), 0);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(SSGetRowHidden(hss, 16384, &hidden), 0);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(sheet->ColumnSizes().Find(1)->IsHidden());
    EXPECT_TRUE(sheet->RowSizes().Find(16383)->IsHidden());

    EXPECT_EQ(SSSetColWidth(hss, 2, 2, 500, FALSE), 0) << "a nonzero width shows the column again";
    EXPECT_EQ(SSGetColHidden(hss, 2, &hidden), 0);
    EXPECT_EQ(hidden, 0);

    EXPECT_EQ(SSSetColHidden(hss, 0, 2, TRUE), 7);
    EXPECT_EQ(SSSetRowHidden(hss, 1, 16385, TRUE), 7);
    EXPECT_EQ(SSGetRowHidden(hss, 0, &hidden), 7);
    EXPECT_EQ(SSGetColHidden(hss, 1, nullptr), 2);
    // The refused span 1 to 16385 began on a valid row. That row is still visible, so the whole
    // span is checked before any part of it is hidden.
    EXPECT_FALSE(sheet->RowSizes().Find(0)->IsHidden());
}

TEST_F(SheetSettingsApiTest, HeadingSizesFitTheirSixteenBits) {
    // The two ends of the 16-bit range are used, one for each heading. The width of the row
    // heading column is kept with the column sizes and the height of the column heading row with
    // the row sizes.
    EXPECT_EQ(SSSetHdrWidth(hss, 65535), 0);
    EXPECT_EQ(SSSetHdrHeight(hss, 0), 0);
    int size = -1;
    EXPECT_EQ(SSGetHdrWidth(hss, &size), 0);
    EXPECT_EQ(size, 65535);
    EXPECT_EQ(SSGetHdrHeight(hss, &size), 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(sheet->ColumnSizes().HeadingSize(), 65535);
    // Cut to 16 bits, -1 would be 65535 and 65536 would be 0. The stored width of 65535 would give
    // away the second slip and the stored height of 0 the first, so both headings are needed.
    for (int bad : {-1, 65536, INT_MAX}) {
        EXPECT_EQ(SSSetHdrWidth(hss, bad), 2) << bad;
        EXPECT_EQ(SSSetHdrHeight(hss, bad), 2) << bad;
    }
    EXPECT_EQ(sheet->ColumnSizes().HeadingSize(), 65535);
    EXPECT_EQ(sheet->RowSizes().HeadingSize(), 0);
    EXPECT_EQ(SSGetHdrWidth(hss, nullptr), 2);
}

TEST_F(SheetSettingsApiTest, PageBreaksAddFindAndRemove) {
    EXPECT_EQ(SSAddRowPageBreak(hss, 5), 0);
    EXPECT_EQ(SSAddColPageBreak(hss, 256), 0);
    int next = -1;
    // The search includes the row it starts from and answers with a 1-based number, so 0 is free
    // to mean that no break follows.
    EXPECT_EQ(SSNextRowPageBreak(hss, 1, &next), 0);
    EXPECT_EQ(next, 5);
    EXPECT_EQ(SSNextRowPageBreak(hss, 6, &next), 0);
    EXPECT_EQ(next, 0) << "after the last break";
    EXPECT_EQ(SSNextColPageBreak(hss, 256, &next), 0);
    EXPECT_EQ(next, 256);
    EXPECT_EQ(sheet->GetPrintSettings().RowBreaks().Count(), 1u);

    // The active cell is 0-based: (2, 3) is row 3, column 4. One call adds a break before each,
    // and row 3 is then found ahead of the earlier break at row 5.
    view->SetActiveCell(CellRef(2, 3), -1);
    EXPECT_EQ(SSAddPageBreak(hss), 0);
    EXPECT_EQ(SSNextRowPageBreak(hss, 1, &next), 0);
    EXPECT_EQ(next, 3);
    EXPECT_EQ(SSNextColPageBreak(hss, 1, &next), 0);
    EXPECT_EQ(next, 4);
    // Removes both breaks at the active cell. The column search falls through to 256 at once; the
    // row break shows as gone when the count reaches 0 after row 5 is removed too.
    EXPECT_EQ(SSRemovePageBreak(hss), 0);
    EXPECT_EQ(SSNextColPageBreak(hss, 1, &next), 0);
    EXPECT_EQ(next, 256);
    EXPECT_EQ(SSRemoveRowPageBreak(hss, 5), 0);
    EXPECT_EQ(SSRemoveColPageBreak(hss, 256), 0);
    EXPECT_EQ(sheet->GetPrintSettings().RowBreaks().Count(), 0u);
    EXPECT_EQ(sheet->GetPrintSettings().ColumnBreaks().Count(), 0u);

    EXPECT_EQ(SSAddRowPageBreak(hss, 0), 7);
    EXPECT_EQ(SSAddColPageBreak(hss, 257), 7);
    EXPECT_EQ(SSRemoveRowPageBreak(hss, 16385), 7);
    EXPECT_EQ(SSRemoveColPageBreak(hss, 0), 7);
    EXPECT_EQ(SSNextRowPageBreak(hss, 0, &next), 7);
    EXPECT_EQ(SSNextColPageBreak(hss, 1, nullptr), 2);
    EXPECT_EQ(sheet->GetPrintSettings().RowBreaks().Count(), 0u);
}

// A page always starts at the first row and column: a break before either is none.
TEST_F(SheetSettingsApiTest, NoBreakIsAddedBeforeTheFirstRowOrColumn) {
    // An active cell in the first row or column gives a break in the other direction only: (0, 3)
    // adds nothing for rows and a break before column 4. The 0s in the last two fields mean no
    // break found.
    const struct {
        int16_t row, column; // the active cell, 0-based
        int nextRow, nextColumn;
    } cases[] = {{0, 0, 0, 0}, {0, 3, 0, 4}, {5, 0, 6, 0}};
    for (const auto& c : cases) {
        view->SetActiveCell(CellRef(c.row, c.column), -1);
        EXPECT_EQ(SSAddPageBreak(hss), 0);
        int next = -1;
        EXPECT_EQ(SSNextRowPageBreak(hss, 1, &next), 0);
        EXPECT_EQ(next, c.nextRow) << c.row << "," << c.column;
        EXPECT_EQ(SSNextColPageBreak(hss, 1, &next), 0);
        EXPECT_EQ(next, c.nextColumn) << c.row << "," << c.column;
        // Clears the sheet for the next case. It must succeed even for (0, 0), where nothing was
        // added.
        EXPECT_EQ(SSRemovePageBreak(hss), 0);
    }
    // Asking for a break before row or column 1 is not an error, unlike row 0 above: the call
    // succeeds and the lists stay empty.
    EXPECT_EQ(SSAddRowPageBreak(hss, 1), 0);
    EXPECT_EQ(SSAddColPageBreak(hss, 1), 0);
    EXPECT_EQ(sheet->GetPrintSettings().RowBreaks().Count(), 0u);
    EXPECT_EQ(sheet->GetPrintSettings().ColumnBreaks().Count(), 0u);
}

// The setter reaches both selected sheets. The getter gives one answer for the view, so each sheet
// is also checked in the model.
TEST_F(SheetSettingsApiTest, ProtectionOfEverySelectedSheet) {
    CSSSheet* second = SelectSecondSheet();
    EXPECT_EQ(SSSetEnableProtection(hss, TRUE), 0);
    int on = 0;
    EXPECT_EQ(SSGetEnableProtection(hss, &on), 0);
    EXPECT_EQ(on, 1);
    EXPECT_TRUE(sheet->IsProtected());
    EXPECT_TRUE(second->IsProtected());
    EXPECT_EQ(SSSetEnableProtection(hss, FALSE), 0);
    EXPECT_FALSE(second->IsProtected());
    EXPECT_EQ(SSGetEnableProtection(hss, nullptr), 2);
}

// Three rows whose two columns sort in different orders, so that the order of column A tells which
// key was used and column B tells whether whole rows moved.
class SortApiTest : public SheetSettingsApiTest {
protected:
    void SetUp() override {
        SheetSettingsApiTest::SetUp();
        // A1:B3 = (3, 10), (1, 30), (2, 20)
        const double values[3][2] = {{3, 10}, {1, 30}, {2, 20}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                ASSERT_EQ(SSSetNumberRC(hss, r + 1, c + 1, values[r][c]), 0);
    }
    std::vector<double> ColumnA() { return {Number(0, 0), Number(1, 0), Number(2, 0)}; }
};

TEST_F(SortApiTest, SortsByTheKeysGiven) {
    const int ascending[] = {1};
    // Ascending by column 1 puts the row (1, 30) first, so B1 must read 30. A sort that moved
    // column A alone would leave 10 there.
    EXPECT_EQ(SSSort(hss, 1, 1, 3, 2, TRUE, ascending, 1), 0);
    EXPECT_EQ(ColumnA(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Number(0, 1), 30);
    // A negative key sorts that column downwards: B as 30, 20, 10 puts A at 1, 2, 3, the order it
    // already has.
    const int descendingB[] = {-2};
    EXPECT_EQ(SSSort(hss, 1, 1, 3, 2, TRUE, descendingB, 1), 0);
    EXPECT_EQ(ColumnA(), (std::vector<double>{1, 2, 3}));
    // Ascending by column 2 gives B as 10, 20, 30 and so A as 3, 2, 1.
    EXPECT_EQ(SSSort3(hss, 1, 1, 3, 2, TRUE, 2, 0, 1), 0) << "keys end at the first 0";
    EXPECT_EQ(ColumnA(), (std::vector<double>{3, 2, 1}));
}

// The range is two columns wide, so key 3 lies outside it, and key 0 names no column. Bad keys
// give 2 and bad ranges 7, and column A must still be in its entry order at the end.
TEST_F(SortApiTest, RefusedSortsMoveNothing) {
    const int keys[] = {1};
    const int zeroKey[] = {0};
    const int pastRange[] = {3};
    EXPECT_EQ(SSSort(hss, 1, 1, 3, 2, TRUE, keys, -1), 2) << "negative key count";
    EXPECT_EQ(SSSort(hss, 1, 1, 3, 2, TRUE, zeroKey, 1), 2);
    EXPECT_EQ(SSSort(hss, 1, 1, 3, 2, TRUE, pastRange, 1), 2);
    EXPECT_EQ(SSSort(hss, 1, 1, 3, 2, TRUE, nullptr, 1), 2);
    EXPECT_EQ(SSSort3(hss, 1, 1, 3, 2, TRUE, 3, 0, 0), 2);
    EXPECT_EQ(SSSort(hss, 0, 1, 3, 2, TRUE, keys, 1), 7);
    EXPECT_EQ(SSSort(hss, 3, 1, 1, 2, TRUE, keys, 1), 7);
    EXPECT_EQ(ColumnA(), (std::vector<double>{3, 1, 2}));
}

TEST_F(SortApiTest, NothingLeftAfterTrimmingSortsNothing) {
    const int keys[] = {1};
    // Rows 10..20 over every column: trimmed to the sheet's data, nothing is left.
    EXPECT_EQ(SSSort(hss, 10, -1, 20, 0, TRUE, keys, 1), 0);
    EXPECT_EQ(ColumnA(), (std::vector<double>{3, 1, 2}));
}

// The texts overlap on purpose: "apple" is a whole cell and also part of "pineapple", while "pear"
// shares just its first letter and stays out of those matches.
class FindApiTest : public SheetSettingsApiTest {
protected:
    void SetUp() override {
        SheetSettingsApiTest::SetUp();
        ASSERT_EQ(SSSetTextRC(hss, 1, 1, "apple"), 0);
        ASSERT_EQ(SSSetTextRC(hss, 2, 1, "pineapple"), 0);
        ASSERT_EQ(SSSetTextRC(hss, 3, 1, "pear"), 0);
    }
    std::string Text(int row) {
        // Larger than the 255 bytes a cell can hold, so that the longest text still fits with its
        // terminator.
        char text[300] = "";
        EXPECT_EQ(SSGetTextRC(hss, row, 1, text, sizeof text), 0);
        return text;
    }
};

TEST_F(FindApiTest, FindCountsAndReplaceChanges) {
    int found = -1;
    // Counts A1 and A2, since a match inside a longer text is enough. With the entire-cells flag
    // below only A1 is left.
    EXPECT_EQ(SSFind(hss, "apple", 1, 1, 1, 3, 1, 0, &found), 0);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(SSFind(hss, "apple", 1, 1, 1, 3, 1, ZT_FIND_ENTIRE_CELLS, &found), 0);
    EXPECT_EQ(found, 1);
    int replaced = -1;
    // Rows and columns given as -1 to 0 take in the whole sheet, as in the sort functions.
    EXPECT_EQ(SSReplace(hss, "apple", "plum", 1, -1, -1, 0, 0, ZT_FIND_REPLACE_ALL, &found, &replaced), 0);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(replaced, 2);
    EXPECT_EQ(Text(2), "pineplum");

    // A cell holds 255 bytes: a replacement that would make more is refused, not cut.
    const std::string tooLong(253, 'r');
    EXPECT_EQ(SSReplace(hss, "p", tooLong.c_str(), 1, 3, 1, 3, 1, ZT_FIND_REPLACE_ALL, &found, &replaced),
              25);
    EXPECT_EQ(Text(3), "pear");
    const std::string longest(252, 'r');
    EXPECT_EQ(SSReplace(hss, "p", longest.c_str(), 1, 3, 1, 3, 1, ZT_FIND_REPLACE_ALL, &found, &replaced), 0);
    EXPECT_EQ(Text(3), longest + "ear");
}

TEST_F(FindApiTest, UnknownFlagsAndBadPlacesAreRefused) {
    // 0x8000 is the walk's own bit, never a host's; 64 and above are no options.
    const int badFlags[] = {64, 0x8000, ZT_FIND_REPLACE_ALL | 128, -1, INT_MIN};
    for (int flags : badFlags) {
        int found = -7, replaced = -7;
        EXPECT_EQ(SSFind(hss, "apple", 1, 1, 1, 3, 1, flags, &found), 2) << flags;
        // Replace-all is added to each bad value so that the unknown bits, and not a lacking mode,
        // are what gets refused.
        EXPECT_EQ(SSReplace(hss, "apple", "x", 1, 1, 1, 3, 1, flags | ZT_FIND_REPLACE_ALL, &found, &replaced),
                  2)
            << flags;
        EXPECT_EQ(found, -7);
        EXPECT_EQ(replaced, -7);
    }
    int found = -7, replaced = -7;
    // The workbook has one sheet, so sheets 0 and 2 both miss it. A bad sheet is a bad argument,
    // 2, whereas the bad column 257 further down gives 7.
    EXPECT_EQ(SSFind(hss, "apple", 0, 1, 1, 3, 1, 0, &found), 2);
    EXPECT_EQ(SSFind(hss, "apple", 2, 1, 1, 3, 1, 0, &found), 2);
    EXPECT_EQ(SSFind(hss, "apple", 1, 1, 1, 3, 257, 0, &found), 7);
    EXPECT_EQ(SSFind(hss, "apple", 1, 1, 1, 3, 1, 0, nullptr), 2);
    EXPECT_EQ(SSReplace(hss, "apple", "x", 1, 0, 1, 3, 1, ZT_FIND_REPLACE_ALL, &found, &replaced), 7);
    EXPECT_EQ(SSReplace(hss, "apple", "x", 1, 1, 1, 3, 1, ZT_FIND_REPLACE_ALL, &found, nullptr), 2);
    EXPECT_EQ(SSReplace(hss, "apple", "x", 1, 1, 1, 3, 1, ZT_FIND_IN_VALUES, &found, &replaced), 2);
    EXPECT_EQ(Text(1), "apple");
    EXPECT_EQ(Text(2), "pineapple");
}

/// The sizes, hidden state and breaks of the first rows and columns, as text.
std::string SheetState(HSS hss) {
    std::string state;
    for (int i = 1; i <= 8; ++i) {
        int width = 0, height = 0, colHidden = 0, rowHidden = 0, rowBreak = 0;
        SSGetColWidth(hss, i, &width);
        SSGetRowHeight(hss, i, &height);
        SSGetColHidden(hss, i, &colHidden);
        SSGetRowHidden(hss, i, &rowHidden);
        SSNextRowPageBreak(hss, i, &rowBreak);
        state += std::to_string(width) + "," + std::to_string(height) + "," + std::to_string(colHidden) +
                 std::to_string(rowHidden) + "," + std::to_string(rowBreak) + ";";
    }
    return state;
}

// On one sheet. Across a group the sheets before the one that fails keep their change.
TEST_F(SheetSettingsApiTest, FailedAllocationsChangeNothing) {
    // The calls run in this order on one sheet and each success stays, so the later ones meet a
    // sheet that already has sizes and breaks. Row break 2, for example, must go in ahead of break
    // 4.
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"column widths", [&] { return SSSetColWidth(hss, 7, 8, 999, FALSE); }},
        {"row break", [&] { return SSAddRowPageBreak(hss, 4); }},
        {"second row break", [&] { return SSAddRowPageBreak(hss, 2); }},
        {"hidden columns", [&] { return SSSetColHidden(hss, 3, 5, TRUE); }},
        {"hidden rows", [&] { return SSSetRowHidden(hss, 2, 3, TRUE); }},
        {"row heights", [&] { return SSSetRowHeight(hss, 4, 6, 700, FALSE); }},
    };
    for (const auto& [what, call] : calls) {
        // Runs the same call again with one more pool allocation allowed each time, so that it
        // fails at each point in turn until it has enough to succeed.
        for (long allowed = 0;; ++allowed) {
            const std::string before = SheetState(hss);
            int code = 0;
            {
                // The failure lasts for this block alone. The state is read before and after it,
                // so the reads themselves cannot run out of memory.
                ScopedPoolFailure failure(allowed);
                code = call();
            }
            if (code == 0)
                break;
            EXPECT_EQ(code, 3) << what << " with " << allowed << " allocations";
            EXPECT_EQ(SheetState(hss), before) << what << " with " << allowed << " allocations";
            // Ends the loop if a call keeps failing however much it is allowed.
            ASSERT_LT(allowed, 10000) << what;
        }
    }
    // The sum of all six calls: breaks at rows 2 and 4, columns 3 to 5 and rows 2 to 3 hidden,
    // rows 4 to 6 at 700 and columns 7 to 8 at 999. 2342 and 255 are the sizes no call touched.
    EXPECT_EQ(SheetState(hss), "2342,255,00,2;2342,255,01,2;2342,255,11,4;2342,700,10,4;2342,700,10,0;"
                               "2342,700,00,0;999,255,00,0;999,255,00,0;");
}

TEST_F(SheetSettingsApiTest, MadeUpHandleIsRefusedEverywhere) {
    const HSS bad = 0x12345678u;
    int out = -3;
    const int keys[] = {1};
    // All calls share one output variable, so a single check after the loop shows that none of
    // them wrote a result before looking at the handle.
    const std::vector<std::function<int()>> calls = {
        [&] { return SSGetColWidth(bad, 1, &out); },
        [&] { return SSGetColWidthTwips(bad, 1, &out); },
        [&] { return SSSetColWidth(bad, 1, 1, 10, 0); },
        [&] { return SSSetColWidthTwips(bad, 1, 1, 10, 0); },
        [&] { return SSSetColWidthAuto(bad, 1, 1, 1, 1, 0); },
        [&] { return SSGetRowHeight(bad, 1, &out); },
        [&] { return SSSetRowHeight(bad, 1, 1, 10, 0); },
        [&] { return SSSetRowHeightAuto(bad, 1, 1, 1, 1, 0); },
        [&] { return SSGetColHidden(bad, 1, &out); },
        [&] { return SSSetColHidden(bad, 1, 1, 1); },
        [&] { return SSGetRowHidden(bad, 1, &out); },
        [&] { return SSSetRowHidden(bad, 1, 1, 1); },
        [&] { return SSGetHdrWidth(bad, &out); },
        [&] { return SSSetHdrWidth(bad, 1); },
        [&] { return SSGetHdrHeight(bad, &out); },
        [&] { return SSSetHdrHeight(bad, 1); },
        [&] { return SSGetColWidthUnits(bad, &out); },
        [&] { return SSSetColWidthUnits(bad, 0); },
        [&] { return SSAddPageBreak(bad); },
        [&] { return SSRemovePageBreak(bad); },
        [&] { return SSAddRowPageBreak(bad, 1); },
        [&] { return SSAddColPageBreak(bad, 1); },
        [&] { return SSRemoveRowPageBreak(bad, 1); },
        [&] { return SSRemoveColPageBreak(bad, 1); },
        [&] { return SSNextRowPageBreak(bad, 1, &out); },
        [&] { return SSNextColPageBreak(bad, 1, &out); },
        [&] { return SSGetEnableProtection(bad, &out); },
        [&] { return SSSetEnableProtection(bad, 1); },
        [&] { return SSSort(bad, 1, 1, 1, 1, 1, keys, 1); },
        [&] { return SSSort3(bad, 1, 1, 1, 1, 1, 1, 0, 0); },
        [&] { return SSFind(bad, "a", 1, 1, 1, 1, 1, 0, &out); },
        [&] { return SSReplace(bad, "a", "b", 1, 1, 1, 1, 1, 0, &out, &out); },
    };
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i](), 8) << "call " << i;
    EXPECT_EQ(out, -3);
}

TEST_F(SheetSettingsApiTest, MeasuringWorksWithTheScreenDevice) {
    // Fitting sizes and converting to twips take the screen device, which a view
    // without a window has too.
    EXPECT_EQ(SSSetColWidthAuto(hss, 1, 1, 3, 3, FALSE), 0);
    EXPECT_EQ(SSSetRowHeightAuto(hss, 1, 1, 3, 3, FALSE), 0);
    EXPECT_EQ(SSSetColWidthAuto(hss, 0, 1, 3, 3, FALSE), 7);
    // This workbook was not switched to twips, so 1440 is converted to 256ths of a character here
    // and back again by the getter, hence the tolerance.
    EXPECT_EQ(SSSetColWidthTwips(hss, 1, 1, 1440, FALSE), 0);
    int width = -1;
    EXPECT_EQ(SSGetColWidthTwips(hss, 1, &width), 0);
    EXPECT_NEAR(width, 1440, 15);
}

} // namespace
