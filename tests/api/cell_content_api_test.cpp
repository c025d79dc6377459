// The cell content functions: their checks and codes in the three addressings, the
// type of a cell, references, the extent of the sheet, twips and drawing objects.
#include "api_test_support.h"

#include "values/formula_value.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/sheet.h"
#include "support/thread_dialogs.h"
#include "view/view_test_support.h"

#include <climits>
#include <cstring>
#include <functional>
#include <string>

namespace {

/// One function of the family, called with a handle and the numbers given.
struct Call {
    // Shown in failure messages, since one loop runs many functions.
    const char* name;
    // One signature serves the whole family, so that lists of different functions can be run
    // alike. Each wrapper ignores the arguments its function does not take.
    std::function<int32_t(HSS, int32_t sheet, int32_t row, int32_t col, char* buffer, int32_t size)> run;
    // True for the getters that write text. On a refusal these must leave an empty text if the
    // buffer has room, and must not touch it if it has none.
    bool emptiesBuffer;
};

// Shared outputs for the getters of numbers, logicals and types. The wrappers capture nothing and
// are run after the function that built them has returned, so they need somewhere lasting to
// write; most checks look at the return code and not at these values.
double g_number;
int32_t g_integer;

/// Every function of the family that takes a row and column, with its sheet where
/// it has one; the active-cell ones take neither.
std::vector<Call> RowColCalls() {
    // The sheet argument is ignored throughout, as these functions work on the shown sheet. The
    // setters really write to the cell they are given, so running this list with a valid handle
    // and cell changes the sheet.
    return {
        {"SSGetTextRC",
         [](HSS h, int32_t, int32_t r, int32_t c, char* b, int32_t n) { return SSGetTextRC(h, r, c, b, n); },
         true},
        {"SSGetFormattedTextRC",
         [](HSS h, int32_t, int32_t r, int32_t c, char* b, int32_t n) {
             return SSGetFormattedTextRC(h, r, c, b, n);
         },
         true},
        {"SSGetFormulaRC",
         [](HSS h, int32_t, int32_t r, int32_t c, char* b, int32_t n) {
             return SSGetFormulaRC(h, r, c, b, n);
         },
         true},
        {"SSGetFormulaLocalRC",
         [](HSS h, int32_t, int32_t r, int32_t c, char* b, int32_t n) {
             return SSGetFormulaLocalRC(h, r, c, b, n);
         },
         true},
        {"SSGetEntryRC",
         [](HSS h, int32_t, int32_t r, int32_t c, char* b, int32_t n) { return SSGetEntryRC(h, r, c, b, n); },
         true},
        {"SSFormatRCNr",
         [](HSS h, int32_t, int32_t r, int32_t c, char* b, int32_t n) {
             // The reference is asked for in absolute form here; the relative form has a test of
             // its own.
             return SSFormatRCNr(h, r, c, TRUE, b, n);
         },
         true},
        {"SSGetNumberRC",
         [](HSS h, int32_t, int32_t r, int32_t c, char*, int32_t) {
             return SSGetNumberRC(h, r, c, &g_number);
         },
         false},
        {"SSGetLogicalRC",
         [](HSS h, int32_t, int32_t r, int32_t c, char*, int32_t) {
             return SSGetLogicalRC(h, r, c, &g_integer);
         },
         false},
        {"SSGetTypeRC",
         [](HSS h, int32_t, int32_t r, int32_t c, char*, int32_t) {
             return SSGetTypeRC(h, r, c, &g_integer);
         },
         false},
        {"SSSetTextRC",
         [](HSS h, int32_t, int32_t r, int32_t c, char*, int32_t) { return SSSetTextRC(h, r, c, "x"); },
         false},
        {"SSSetNumberRC",
         [](HSS h, int32_t, int32_t r, int32_t c, char*, int32_t) { return SSSetNumberRC(h, r, c, 1.0); },
         false},
        {"SSSetLogicalRC",
         [](HSS h, int32_t, int32_t r, int32_t c, char*, int32_t) { return SSSetLogicalRC(h, r, c, 1); },
         false},
        {"SSSetFormulaRC",
         [](HSS h, int32_t, int32_t r, int32_t c, char*, int32_t) { return SSSetFormulaRC(h, r, c, "1"); },
         false},
        {"SSSetFormulaLocalRC",
         [](HSS h, int32_t, int32_t r, int32_t c, char*, int32_t) {
             return SSSetFormulaLocalRC(h, r, c, "1");
         },
         false},
        {"SSSetEntryRC",
         [](HSS h, int32_t, int32_t r, int32_t c, char*, int32_t) { return SSSetEntryRC(h, r, c, "1"); },
         false},
    };
}

// The same family with the sheet named by its number, counted from 1. SSFormatRCNr has no
// counterpart in this list.
std::vector<Call> SheetRowColCalls() {
    return {
        {"SSGetTextSRC",
         [](HSS h, int32_t s, int32_t r, int32_t c, char* b, int32_t n) {
             return SSGetTextSRC(h, s, r, c, b, n);
         },
         true},
        {"SSGetFormattedTextSRC",
         [](HSS h, int32_t s, int32_t r, int32_t c, char* b, int32_t n) {
             return SSGetFormattedTextSRC(h, s, r, c, b, n);
         },
         true},
        {"SSGetFormulaSRC",
         [](HSS h, int32_t s, int32_t r, int32_t c, char* b, int32_t n) {
             return SSGetFormulaSRC(h, s, r, c, b, n);
         },
         true},
        {"SSGetFormulaLocalSRC",
         [](HSS h, int32_t s, int32_t r, int32_t c, char* b, int32_t n) {
             return SSGetFormulaLocalSRC(h, s, r, c, b, n);
         },
         true},
        {"SSGetEntrySRC",
         [](HSS h, int32_t s, int32_t r, int32_t c, char* b, int32_t n) {
             return SSGetEntrySRC(h, s, r, c, b, n);
         },
         true},
        {"SSGetNumberSRC",
         [](HSS h, int32_t s, int32_t r, int32_t c, char*, int32_t) {
             return SSGetNumberSRC(h, s, r, c, &g_number);
         },
         false},
        {"SSGetLogicalSRC",
         [](HSS h, int32_t s, int32_t r, int32_t c, char*, int32_t) {
             return SSGetLogicalSRC(h, s, r, c, &g_integer);
         },
         false},
        {"SSGetTypeSRC",
         [](HSS h, int32_t s, int32_t r, int32_t c, char*, int32_t) {
             return SSGetTypeSRC(h, s, r, c, &g_integer);
         },
         false},
        {"SSSetTextSRC",
         [](HSS h, int32_t s, int32_t r, int32_t c, char*, int32_t) { return SSSetTextSRC(h, s, r, c, "x"); },
         false},
        {"SSSetNumberSRC",
         [](HSS h, int32_t s, int32_t r, int32_t c, char*, int32_t) {
             return SSSetNumberSRC(h, s, r, c, 1.0);
         },
         false},
        {"SSSetLogicalSRC",
         [](HSS h, int32_t s, int32_t r, int32_t c, char*, int32_t) {
             return SSSetLogicalSRC(h, s, r, c, 1);
         },
         false},
        {"SSSetFormulaSRC",
         [](HSS h, int32_t s, int32_t r, int32_t c, char*, int32_t) {
             return SSSetFormulaSRC(h, s, r, c, "1");
         },
         false},
        {"SSSetFormulaLocalSRC",
         [](HSS h, int32_t s, int32_t r, int32_t c, char*, int32_t) {
             return SSSetFormulaLocalSRC(h, s, r, c, "1");
         },
         false},
        {"SSSetEntrySRC",
         [](HSS h, int32_t s, int32_t r, int32_t c, char*, int32_t) {
             return SSSetEntrySRC(h, s, r, c, "1");
         },
         false},
    };
}

// The remaining functions, which mostly take just the handle. Row and column matter only to
// SSGetLastColForRow and SSRangeToTwips, so this list is left out of the tests that try bad cells.
std::vector<Call> ActiveCellAndOtherCalls() {
    return {
        {"SSGetText", [](HSS h, int32_t, int32_t, int32_t, char* b, int32_t n) { return SSGetText(h, b, n); },
         true},
        {"SSGetFormattedText",
         [](HSS h, int32_t, int32_t, int32_t, char* b, int32_t n) { return SSGetFormattedText(h, b, n); },
         true},
        {"SSGetFormula",
         [](HSS h, int32_t, int32_t, int32_t, char* b, int32_t n) { return SSGetFormula(h, b, n); }, true},
        {"SSGetFormulaLocal",
         [](HSS h, int32_t, int32_t, int32_t, char* b, int32_t n) { return SSGetFormulaLocal(h, b, n); },
         true},
        {"SSGetEntry",
         [](HSS h, int32_t, int32_t, int32_t, char* b, int32_t n) { return SSGetEntry(h, b, n); }, true},
        {"SSGetNumber",
         [](HSS h, int32_t, int32_t, int32_t, char*, int32_t) { return SSGetNumber(h, &g_number); }, false},
        {"SSGetLogical",
         [](HSS h, int32_t, int32_t, int32_t, char*, int32_t) { return SSGetLogical(h, &g_integer); }, false},
        {"SSGetType",
         [](HSS h, int32_t, int32_t, int32_t, char*, int32_t) { return SSGetType(h, &g_integer); }, false},
        {"SSSetText", [](HSS h, int32_t, int32_t, int32_t, char*, int32_t) { return SSSetText(h, "x"); },
         false},
        {"SSSetNumber", [](HSS h, int32_t, int32_t, int32_t, char*, int32_t) { return SSSetNumber(h, 1.0); },
         false},
        {"SSSetLogical", [](HSS h, int32_t, int32_t, int32_t, char*, int32_t) { return SSSetLogical(h, 1); },
         false},
        {"SSSetFormula",
         [](HSS h, int32_t, int32_t, int32_t, char*, int32_t) { return SSSetFormula(h, "1"); }, false},
        {"SSSetFormulaLocal",
         [](HSS h, int32_t, int32_t, int32_t, char*, int32_t) { return SSSetFormulaLocal(h, "1"); }, false},
        {"SSSetEntry", [](HSS h, int32_t, int32_t, int32_t, char*, int32_t) { return SSSetEntry(h, "1"); },
         false},
        {"SSCheckRecalc", [](HSS h, int32_t, int32_t, int32_t, char*, int32_t) { return SSCheckRecalc(h); },
         false},
        {"SSGetLastRow",
         [](HSS h, int32_t, int32_t, int32_t, char*, int32_t) { return SSGetLastRow(h, &g_integer); }, false},
        {"SSGetLastCol",
         [](HSS h, int32_t, int32_t, int32_t, char*, int32_t) { return SSGetLastCol(h, &g_integer); }, false},
        {"SSGetLastColForRow",
         [](HSS h, int32_t, int32_t r, int32_t, char*, int32_t) {
             return SSGetLastColForRow(h, r, &g_integer);
         },
         false},
        {"SSTwipsToRC",
         [](HSS h, int32_t, int32_t, int32_t, char*, int32_t) {
             // Both outputs go to the same variable, which is harmless because only the return
             // code is looked at.
             return SSTwipsToRC(h, 0, 0, &g_integer, &g_integer);
         },
         false},
        {"SSRangeToTwips",
         [](HSS h, int32_t, int32_t r, int32_t c, char*, int32_t) {
             // The range is the single cell given, with the same row and column at both ends, so
             // it is in order whenever the cell is valid.
             int32_t x, y, w, ht;
             BOOL shown;
             return SSRangeToTwips(h, r, c, r, c, &x, &y, &w, &ht, &shown);
         },
         false},
    };
}

std::vector<Call> EveryCall() {
    std::vector<Call> all = RowColCalls();
    // The elements of a braced list are const, so the calls are copied into the result and cannot
    // be moved out.
    for (auto& calls : {SheetRowColCalls(), ActiveCellAndOtherCalls()})
        all.insert(all.end(), calls.begin(), calls.end());
    return all;
}

/// The sheet a view shows after its first call.
CSSSheet& ShownSheet(HSS handle) {
    // A new view has no workbook until a call needs one. Asking for the last row is enough to have
    // it made while leaving the sheet empty, and only then is there a sheet to return. The
    // reference is borrowed and ends with the view.
    int32_t rows = 0;
    EXPECT_EQ(SSGetLastRow(handle, &rows), 0);
    return *ViewOf(handle)->GetSheet();
}

} // namespace

//===-- Handles and checks -----------------------------------------------------===//

TEST_F(ApiViewTest, EveryFunctionRefusesAStaleOrMadeUpHandleAndTextGettersLeaveAnEmptyText) {
    // This handle was valid once, which tests more than a number that never was: the lookup must
    // forget a view when it is deleted. TearDown looks each handle up first, so it does not delete
    // this one again.
    const HSS stale = NewView();
    ASSERT_EQ(SSDeleteView(stale, FALSE), 0);
    for (HSS handle : {stale, HSS{0}, HSS{0x12345678}}) {
        for (const Call& call : EveryCall()) {
            char buffer[16] = "junk";
            g_integer = 99;
            // The cell and the buffer are valid, so the handle is the only thing left to refuse.
            EXPECT_EQ(call.run(handle, 1, 1, 1, buffer, sizeof buffer), SSErrorBadHSS) << call.name;
            if (call.emptiesBuffer) {
                EXPECT_STREQ(buffer, "") << call.name;
            }
        }
        // The type getter clears its output even when it refuses the handle, so a caller that
        // ignores the code reads 0, the type of an empty cell.
        int32_t type = 99;
        EXPECT_EQ(SSGetTypeRC(handle, 1, 1, &type), SSErrorBadHSS);
        EXPECT_EQ(type, 0);
    }
}

// The numbers are checked as the host gave them, in 32 bits: 65537 would be row 1
// once cut to 16 bits.
TEST_F(ApiViewTest, RowsAndColumnsAreCheckedBeforeTheyAreNarrowed) {
    const HSS handle = NewView();
    struct {
        // The sheet ends at row 16384 and column 256, so 16385 and 257 are the first values
        // outside. INT_MIN would become 0 in 16 bits and 65537 would become 1.
        int32_t row, col;
    } bad[] = {{0, 1},     {1, 0},       {16385, 1},   {1, 257}, {65537, 1},
               {1, 65537}, {INT_MIN, 1}, {1, INT_MIN}, {-1, 1}};
    for (auto& b : bad) {
        for (auto& calls : {RowColCalls(), SheetRowColCalls()}) {
            for (const Call& call : calls) {
                char buffer[16] = "junk";
                // The handle and sheet 1 are valid. The setters run here as well, and must refuse
                // before they write anything.
                EXPECT_EQ(call.run(handle, 1, b.row, b.col, buffer, sizeof buffer), SSErrorBadRC)
                    << call.name << " " << b.row << "," << b.col;
                if (call.emptiesBuffer) {
                    EXPECT_STREQ(buffer, "") << call.name;
                }
            }
        }
        if (b.row != -1) {
            // This function takes no column, so the pairs whose row is 1 are valid for it and
            // answer 0. The others fail on their row.
            EXPECT_EQ(SSGetLastColForRow(handle, b.row, &g_integer), b.row >= 1 && b.row <= 16384 ? 0 : 7)
                << b.row;
        }
    }
}

TEST_F(ApiViewTest, SheetRowColFunctionsCheckTheRowAndColumnBeforeTheSheet) {
    const HSS handle = NewView();
    // Makes the workbook with its single sheet, so that 2 is the first sheet number out of range
    // below.
    ShownSheet(handle);
    for (const Call& call : SheetRowColCalls()) {
        char buffer[16];
        // Sheet 0 and row 0 are both wrong, and the code names the row, which fixes the order of
        // the two checks.
        EXPECT_EQ(call.run(handle, 0, 0, 1, buffer, sizeof buffer), SSErrorBadRC) << call.name;
        // Now the cell is valid and only the sheet is wrong. 65537 would be sheet 1 if it were cut
        // to 16 bits before the check.
        for (int32_t sheet : {0, 2, -1, INT_MIN, 65537})
            EXPECT_EQ(call.run(handle, sheet, 1, 1, buffer, sizeof buffer), SSErrorBadArgument)
                << call.name << " sheet " << sheet;
    }
}

TEST_F(ApiViewTest, NullOutputsAreRefusedNotWrittenThrough) {
    const HSS handle = NewView();
    EXPECT_EQ(SSGetNumberRC(handle, 1, 1, nullptr), SSErrorBadArgument);
    EXPECT_EQ(SSGetLogicalSRC(handle, 1, 1, 1, nullptr), SSErrorBadArgument);
    EXPECT_EQ(SSGetTypeRC(handle, 1, 1, nullptr), SSErrorBadArgument);
    EXPECT_EQ(SSGetLastRow(handle, nullptr), SSErrorBadArgument);
    EXPECT_EQ(SSGetLastColForRow(handle, 1, nullptr), SSErrorBadArgument);
    // One missing output is enough for a refusal, even though the other is given.
    EXPECT_EQ(SSTwipsToRC(handle, 0, 0, nullptr, &g_integer), SSErrorBadArgument);
    // A null buffer is a bad argument even when a size is claimed for it; it is not reported as a
    // buffer that is too short.
    EXPECT_EQ(SSGetTextRC(handle, 1, 1, nullptr, 8), SSErrorBadArgument);
}

// A buffer without room is not written at all, not even its first byte.
TEST_F(ApiViewTest, TextGettersWithNoRoomWriteNothing) {
    const HSS handle = NewView();
    for (const Call& call : EveryCall()) {
        if (!call.emptiesBuffer)
            continue;
        char buffer[4] = {'x', 'x', 'x', 'x'};
        // The handle and cell are valid, so the answer depends on the room alone. A negative size
        // counts as no room and must not be taken for a huge unsigned one.
        EXPECT_EQ(call.run(handle, 1, 1, 1, buffer, 0), SSErrorBufTooShort) << call.name;
        EXPECT_EQ(buffer[0], 'x') << call.name;
        EXPECT_EQ(call.run(handle, 1, 1, 1, buffer, -5), SSErrorBufTooShort) << call.name;
        EXPECT_EQ(buffer[0], 'x') << call.name;
    }
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // This function takes no handle and so is not in the lists, but it follows the same rule.
    EXPECT_EQ(SSErrorNumberToText(2, buffer, 0), SSErrorBufTooShort);
    EXPECT_EQ(buffer[0], 'x');
}

//===-- Type of a cell ---------------------------------------------------------===//

TEST_F(ApiViewTest, TheTypeOfAConstantCellComesFromItsValue) {
    const HSS handle = NewView();
    CSSSheet& sheet = ShownSheet(handle);
    // The model counts rows and columns from 0 and the API from 1, so these cells of row 0 are
    // read below as row 1, columns 1 to 5.
    sheet.GetConstantCell(0, 0)->SetNumber(12);
    // The digits are stored as text, so the type must be 2 and not 1: it follows how the value is
    // held, not what it looks like.
    sheet.GetConstantCell(0, 1)->SetText("12");
    sheet.GetConstantCell(0, 2)->SetLogical(true);
    sheet.GetConstantCell(0, 3)->Value().SetError(2);
    sheet.GetConstantCell(0, 4); // a blank cell
    struct {
        // The types are 1 for a number, 2 for text, 3 for a logical and 4 for an error. A blank
        // cell that exists, a missing cell in a used row and a cell in an unused row all answer 0.
        int32_t row, col, type;
    } cases[] = {{1, 1, 1}, {1, 2, 2}, {1, 3, 3}, {1, 4, 4}, {1, 5, 0}, {1, 6, 0}, {9, 1, 0}};
    for (auto& c : cases) {
        int32_t type = 99;
        EXPECT_EQ(SSGetTypeRC(handle, c.row, c.col, &type), 0);
        EXPECT_EQ(type, c.type) << c.row << "," << c.col;
        type = 99;
        EXPECT_EQ(SSGetTypeSRC(handle, 1, c.row, c.col, &type), 0);
        EXPECT_EQ(type, c.type) << c.row << "," << c.col;
    }
    // The active cell becomes C1, which holds the logical, so the function without a cell argument
    // must answer 3.
    ViewOf(handle)->SetActiveCell(CellRef(0, 2), -1);
    int32_t type = 99;
    EXPECT_EQ(SSGetType(handle, &type), 0);
    EXPECT_EQ(type, 3);
}

TEST_F(ApiViewTest, SheetRowColReadsTheNamedSheet) {
    const HSS handle = NewView();
    CSSBook* book = ShownSheet(handle).GetBook();
    book->CreateSheet(true);
    // The second sheet is 1 in the model and 2 in the API. Its cell B2 is the only one filled, so
    // a number type can come from nowhere else.
    book->GetSheet(1)->GetConstantCell(1, 1)->SetNumber(3);
    int32_t type = 99;
    EXPECT_EQ(SSGetTypeSRC(handle, 2, 2, 2, &type), 0);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(SSGetTypeSRC(handle, 1, 2, 2, &type), 0);
    EXPECT_EQ(type, 0);
    // Without a sheet number the shown sheet is read. That is still the first one, where B2 is
    // empty.
    EXPECT_EQ(SSGetTypeRC(handle, 2, 2, &type), 0);
    EXPECT_EQ(type, 0);
}

//===-- References and extent --------------------------------------------------===//

TEST_F(ApiViewTest, FormatRCNrWritesTheA1Reference) {
    const HSS handle = NewView();
    struct {
        int32_t row, col;
        BOOL absolute;
        const char* text;
    } cases[] = {
        {3, 2, FALSE, "B3"}, {3, 2, TRUE, "$B$3"}, {1, 27, FALSE, "AA1"}, {16384, 256, 7, "$IV$16384"}};
    for (auto& c : cases) {
        char buffer[16] = "junk";
        EXPECT_EQ(SSFormatRCNr(handle, c.row, c.col, c.absolute, buffer, sizeof buffer), 0);
        EXPECT_STREQ(buffer, c.text);
    }
    // The boundaries of the buffer: room for the terminator only, the text without
    // its terminator, the text with it.
    struct {
        // $B$3 needs 5 bytes with its terminator. With 4 the buffer keeps the part that fits, $B$,
        // and the code still reports it as too short, so the text may be used only when the code
        // is 0.
        int32_t size, code;
        const char* text;
    } bounds[] = {{1, 5, ""}, {4, 5, "$B$"}, {5, 0, "$B$3"}};
    for (auto& b : bounds) {
        char buffer[16] = "junk";
        EXPECT_EQ(SSFormatRCNr(handle, 3, 2, TRUE, buffer, b.size), b.code) << b.size;
        EXPECT_STREQ(buffer, b.text) << b.size;
    }
}

TEST_F(ApiViewTest, LastRowAndLastColumnOfARowCountTheirSlots) {
    const HSS handle = NewView();
    CSSSheet& sheet = ShownSheet(handle);
    // Starts at -1 so that the 0 expected from an empty sheet must have been written by the call.
    int32_t last = -1;
    EXPECT_EQ(SSGetLastRow(handle, &last), 0);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(SSGetLastColForRow(handle, 5, &last), 0);
    EXPECT_EQ(last, 0);

    // Model row 4 and column 2 are cell C5, so the last row becomes 5 and the last column of that
    // row 3.
    sheet.GetConstantCell(4, 2)->SetNumber(1);
    EXPECT_EQ(SSGetLastRow(handle, &last), 0);
    EXPECT_EQ(last, 5);
    EXPECT_EQ(SSGetLastColForRow(handle, 5, &last), 0);
    EXPECT_EQ(last, 3);
    // Row 4 lies above the last used row but has no cells of its own, so it answers 0, as does a
    // row far below the data.
    EXPECT_EQ(SSGetLastColForRow(handle, 4, &last), 0);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(SSGetLastColForRow(handle, 16384, &last), 0);
    EXPECT_EQ(last, 0);
}

//===-- Twips ------------------------------------------------------------------===//

// A view without a window is measured on the screen: after the API's own checks the
// view places the cells.
TEST_F(ApiViewTest, TwipsFunctionsCheckTheirRangeThenAskTheView) {
    const HSS handle = NewView();
    int32_t x, y, width, height;
    BOOL shown = TRUE;
    EXPECT_EQ(SSRangeToTwips(handle, 0, 1, 1, 1, &x, &y, &width, &height, &shown), SSErrorBadRC);
    // Both corners are valid cells, but the first row lies below the last. The range is refused
    // and not turned round.
    EXPECT_EQ(SSRangeToTwips(handle, 2, 1, 1, 1, &x, &y, &width, &height, &shown), SSErrorBadRC);
    EXPECT_EQ(SSRangeToTwips(handle, 1, 1, 1, 65537, &x, &y, &width, &height, &shown), SSErrorBadRC);
    EXPECT_EQ(SSRangeToTwips(handle, -1, -1, 0, 0, &x, &y, &width, &height, nullptr), SSErrorBadArgument);
    EXPECT_EQ(SSRangeToTwips(handle, 1, 1, 2, 2, &x, &y, &width, &height, &shown), 0);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    EXPECT_FALSE(shown) << "a view with no client area shows no cell";
    int32_t row = 5, col = 5;
    // The range is two columns by two rows, so with equal sizes its middle is the border between
    // cells. A quarter of the way in falls well inside A1, which the view must give back as row 1,
    // column 1.
    EXPECT_EQ(SSTwipsToRC(handle, x + width / 4, y + height / 4, &row, &col), 0);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);
}

//===-- Drawing objects --------------------------------------------------------===//

TEST_F(ApiViewTest, ObjectsAreFoundByTheirSixteenBitIdOnTheShownSheet) {
    const HSS handle = NewView();
    CSSSheet& sheet = ShownSheet(handle);
    // A drawing object made for this sheet; it can be found by its id only once it is on the
    // sheet's list.
    auto* object = new TestObject(&sheet);
    object->SetId(7);
    sheet.Objects().Append(object);
    ApiView* view = nullptr;
    GraphicObject* found = nullptr;
    EXPECT_EQ(SSObjectFromId(handle, view, 7, found), 0);
    EXPECT_EQ(found, object);
    // The view is handed back together with the object, so a caller needs no second lookup of the
    // handle.
    EXPECT_EQ(view, ViewOf(handle));
    // Both 65536 + 7 and -65529 have 7 in their low 16 bits and would match the object if the id
    // were cut first. They must be compared at full width and not be found.
    for (int32_t id : {8, 0, 65536 + 7, -65529, INT_MIN}) {
        // Cleared before each call, because the pointer from the successful search would otherwise
        // still be there.
        found = nullptr;
        EXPECT_EQ(SSObjectFromId(handle, view, id, found), SSErrorObjectNotFound) << id;
        EXPECT_EQ(found, nullptr);
    }
    EXPECT_EQ(SSObjectFromId(0x12345678, view, 7, found), SSErrorBadHSS);
    // The window form needs screen metrics, which a view without a window has too.
    found = nullptr;
    EXPECT_EQ(SSWindowObjectFromId(handle, view, 7, found), 0);
    EXPECT_EQ(found, object);
    // This view has had no call that makes a workbook. The window form reports that there is none
    // and, unlike SSGetLastRow, does not make one on the way.
    const HSS bookless = NewView();
    EXPECT_EQ(SSWindowObjectFromId(bookless, view, 7, found), SSErrorNoTable);
    EXPECT_EQ(ViewOf(bookless)->GetBook(), nullptr);
}

//===-- Message boxes ----------------------------------------------------------===//

TEST_F(ApiViewTest, ErrorMessageBoxShowsTheMessageOwnedByTheHostWindow) {
    const HSS handle = NewView();
    // A plain popup window that is never shown, there to be told apart from any other owner the
    // message box might be given.
    HWND owner =
        ::CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    {
        // The answerer is given the text it should meet and closes the box, so the test does not
        // wait for a user. It also records the owner of each box it has seen.
        MessageBoxAnswerer answerer({"Invalid cell reference."});
        EXPECT_EQ(SSErrorMessageBox(handle, SSErrorBadRC, owner), 0);
        ASSERT_EQ(answerer.seen().size(), 1u);
        EXPECT_EQ(answerer.seen()[0].owner, owner);
    }
    {
        // Nothing for success and for a cancelled operation.
        MessageBoxAnswerer answerer({});
        EXPECT_EQ(SSErrorMessageBox(handle, SSErrorNone, owner), 0);
        EXPECT_EQ(SSErrorMessageBox(handle, SSErrorCancel, owner), 0);
    }
    EXPECT_TRUE(::IsWindow(owner)); // borrowed, not destroyed
    ::DestroyWindow(owner);
}
