// The range functions: their checks, copies that overlap or cross views, moves that
// would leave the sheet or run out of memory, the sheet group, references after
// inserting and deleting, tab-separated text and the edit commands' codes.
#include "api_test_support.h"

#include "api/range_commands_api.h"
#include "fileio/workbook_files.h"
#include "foundation/memory_pools.h"
#include "model/book.h"
#include "model/sheet.h"
#include "support/engine_start_up.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

class RangeCommandsTest : public ApiViewTest {
protected:
    // This runs once before the first test of the suite, not before each test.
    static void SetUpTestSuite() { InstallEngineStartUp(); }

    /// A new view with its default book of `sheets` sheets.
    HSS NewBookView(int sheets = 1) {
        const HSS handle = NewView();
        EXPECT_EQ(SSInitTable(handle), 0);
        EXPECT_EQ(SSSetNumSheets(handle, sheets), 0);
        return handle;
    }

    /// Every sheet's entries of rows and columns 1..size, one text.
    static std::string Cells(HSS handle, int size = 12) {
        // The default of 12 covers the ten numbers of FillColumnA and a shift by two. Anything
        // that lands further out is invisible to this text and needs a check of its own.
        int sheets = 0;
        EXPECT_EQ(SSGetNumSheets(handle, &sheets), 0);
        std::string all;
        for (int sheet = 1; sheet <= sheets; ++sheet)
            for (int row = 1; row <= size; ++row)
                for (int col = 1; col <= size; ++col) {
                    char text[300] = "";
                    EXPECT_EQ(SSGetEntrySRC(handle, sheet, row, col, text, sizeof text), 0);
                    all += text;
                    // The bar keeps the place of an empty cell: a 1 in A1 gives "1||" and in B1
                    // "|1|", so a shifted value changes the text.
                    all += '|';
                }
        return all;
    }

    /// The numbers 1..10 down A1:A10 of `sheet`.
    static void FillColumnA(HSS handle, int sheet) {
        // The value equals its row, so after a copy or move each number tells which row it came
        // from.
        for (int row = 1; row <= 10; ++row)
            ASSERT_EQ(SSSetNumberSRC(handle, sheet, row, 1, row), 0);
    }

    static double NumberAt(HSS handle, int sheet, int row, int col) {
        // An empty cell reads as 0. Starting from -1 keeps a call that stored nothing from looking
        // like one that read an empty cell.
        double number = -1;
        EXPECT_EQ(SSGetNumberSRC(handle, sheet, row, col, &number), 0);
        return number;
    }

    static std::string FormulaAt(HSS handle, int row, int col) {
        char text[300] = "";
        EXPECT_EQ(SSGetFormulaRC(handle, row, col, text, sizeof text), 0);
        return text;
    }
};

//===-- Refusals -------------------------------------------------------------===//

/// One range function with the range given.
struct RangeCall {
    const char* name;
    // The arguments are the handle, then first row, first column, last row and last column, all
    // 1-based.
    std::function<int32_t(HSS, int, int, int, int)> run;
};

// The lambdas take `source` by value, so they stay usable after this function returns. The two
// SSCopyRange entries put the tested range first in the destination and then in the source, since
// each has to be checked.
std::vector<RangeCall> RangeCalls(HSS source) {
    return {
        {"SSCopyRange", [=](HSS h, int r1, int c1, int r2, int c2) { return SSCopyRange(h, r1, c1, r2, c2, source, 1, 1, 2, 2); }},
        {"SSCopyRange source", [=](HSS h, int r1, int c1, int r2, int c2) { return SSCopyRange(h, 1, 1, 2, 2, source, r1, c1, r2, c2); }},
        {"SSCopyRangeEx", [=](HSS h, int r1, int c1, int r2, int c2) { return SSCopyRangeEx(h, 1, r1, c1, r2, c2, source, 1, 1, 1, 2, 2); }},
        {"SSMoveRange", [](HSS h, int r1, int c1, int r2, int c2) { return SSMoveRange(h, r1, c1, r2, c2, 1, 1); }},
        {"SSClearRange", [](HSS h, int r1, int c1, int r2, int c2) { return SSClearRange(h, r1, c1, r2, c2, 1); }},
        {"SSDeleteRange", [](HSS h, int r1, int c1, int r2, int c2) { return SSDeleteRange(h, r1, c1, r2, c2, 2); }},
        {"SSInsertRange", [](HSS h, int r1, int c1, int r2, int c2) { return SSInsertRange(h, r1, c1, r2, c2, 2); }},
        {"SSGetTabbedText", [](HSS h, int r1, int c1, int r2, int c2) {
             // The callers below pass only bad handles and ranges, and a refused call leaves a
             // null here, so there is no block to free.
             void* text = nullptr;
             return SSGetTabbedText(h, r1, c1, r2, c2, 0, &text);
         }},
    };
}

TEST_F(RangeCommandsTest, BadHandlesAndRangesAreRefusedBeforeAnythingChanges) {
    // Two sheets make sheet number 3 the first one out of range for SSCopyRangeEx.
    const HSS handle = NewBookView(2);
    FillColumnA(handle, 1);
    const std::string before = Cells(handle);
    // These are zero, one past the last row or column, a reversed range, and values that would
    // wrap if they were narrowed first. -2 stands here rather than -1 because -1 for both ends is
    // valid and means the whole row or column.
    struct Range { int r1, c1, r2, c2; } const badRanges[] = {
        {0, 1, 2, 2}, {1, 0, 2, 2}, {1, 1, 16385, 2}, {1, 1, 2, 257}, {3, 1, 2, 2}, {-2, 1, 2, 2}, {INT_MAX, 1, INT_MAX, 2},
    };
    for (const RangeCall& call : RangeCalls(handle)) {
        SCOPED_TRACE(call.name);
        // The range is good here, so the handle alone causes the refusal.
        EXPECT_EQ(call.run(0, 1, 1, 2, 2), SSErrorBadHSS);
        EXPECT_EQ(call.run(0x7777, 1, 1, 2, 2), SSErrorBadHSS);
        for (const Range& range : badRanges)
            EXPECT_EQ(call.run(handle, range.r1, range.c1, range.r2, range.c2), SSErrorBadRC);
    }
    EXPECT_EQ(SSCopyRange(handle, 1, 1, 2, 2, 0x7777, 1, 1, 2, 2), SSErrorBadHSS);
    // A bad sheet number gives SSErrorBadArgument, unlike a bad row or column. Sheet numbers start
    // at 1, so 0 is refused for the source.
    EXPECT_EQ(SSCopyRangeEx(handle, 3, 1, 1, 2, 2, handle, 1, 1, 1, 2, 2), SSErrorBadArgument);
    EXPECT_EQ(SSCopyRangeEx(handle, 1, 1, 1, 2, 2, handle, 0, 1, 1, 2, 2), SSErrorBadArgument);
    // One comparison at the end is enough, because a change made by one of the refused calls would
    // still be there.
    EXPECT_EQ(before, Cells(handle));
}

TEST_F(RangeCommandsTest, ShiftAndInsertTypesOutsideTheirFieldsGiveTwo) {
    const HSS handle = NewBookView();
    FillColumnA(handle, 1);
    const std::string before = Cells(handle);
    // Valid shifts are 1 to 4. 0x102 has the low byte 2 and would pass if the value were cut to a
    // byte before the check. 0x12 is refused here although SSInsertRange accepts it.
    for (int shift : {0, 5, -1, 0x12, 0x102, INT_MIN}) {
        SCOPED_TRACE(shift);
        EXPECT_EQ(SSDeleteRange(handle, 1, 1, 2, 2, shift), SSErrorBadArgument);
        EXPECT_EQ(SSEditDelete(handle, shift), SSErrorBadArgument);
    }
    // An insert type has two fields: the shift in the low four bits and an option in the next
    // four. 0x40 has no shift, 0x1F has shift 15, 0x31 has a good shift with a bad option, and
    // 0x101 has a bit above both fields.
    for (int insert : {0, 5, 0x31, 0x101, 0x40, 0x1F, -1}) {
        SCOPED_TRACE(insert);
        EXPECT_EQ(SSInsertRange(handle, 1, 1, 2, 2, insert), SSErrorBadArgument);
        EXPECT_EQ(SSEditInsert(handle, insert), SSErrorBadArgument);
    }
    // The insert type is looked at before the range.
    EXPECT_EQ(SSInsertRange(handle, 0, 0, 0, 0, 0), SSErrorBadArgument);
    EXPECT_EQ(before, Cells(handle));
    // 0x12 is shift 2, which moves cells down, with option 1. The number 1 of A1 therefore ends in
    // A2.
    EXPECT_EQ(SSInsertRange(handle, 1, 1, 1, 1, 0x12), 0);
    EXPECT_EQ(NumberAt(handle, 1, 2, 1), 1);
}

//===-- Copying --------------------------------------------------------------===//

TEST_F(RangeCommandsTest, OverlappingCopiesTakeTheSourceAsItStood) {
    const HSS handle = NewBookView();
    FillColumnA(handle, 1);
    // The destination starts one row below the source. Copying in place from the top would read
    // cells already overwritten and put 1 into all ten rows.
    ASSERT_EQ(SSCopyRange(handle, 2, 1, 11, 1, handle, 1, 1, 10, 1), 0);
    for (int row = 2; row <= 11; ++row)
        EXPECT_EQ(NumberAt(handle, 1, row, 1), row - 1) << row;
    // The opposite overlap catches a copy that simply runs from the bottom up. A2:A11 holds 1 to
    // 10, so A1:A10 gets them back.
    ASSERT_EQ(SSCopyRange(handle, 1, 1, 10, 1, handle, 2, 1, 11, 1), 0);
    for (int row = 1; row <= 10; ++row)
        EXPECT_EQ(NumberAt(handle, 1, row, 1), row) << row;
    const std::string before = Cells(handle);
    ASSERT_EQ(SSCopyRange(handle, 1, 1, 10, 1, handle, 1, 1, 10, 1), 0);
    EXPECT_EQ(before, Cells(handle));
}

TEST_F(RangeCommandsTest, TheSameHandleCopiesOnEverySelectedSheetTwoViewsOnce) {
    const HSS handle = NewBookView(3);
    // The values 10, 20 and 30 show which sheet a copied number was taken from.
    for (int sheet = 1; sheet <= 3; ++sheet)
        ASSERT_EQ(SSSetNumberSRC(handle, sheet, 1, 1, 10 * sheet), 0);
    // Index 2 is the third sheet. It joins the active first one, and the second stays outside the
    // group.
    ViewOf(handle)->GetWindowInfo().SetSheetSelected(2, true);
    // With one handle on both sides, each selected sheet copies its own A1 to its own B2: 10 on
    // sheet 1 and 30 on sheet 3, while sheet 2 keeps an empty B2.
    ASSERT_EQ(SSCopyRange(handle, 2, 2, 2, 2, handle, 1, 1, 1, 1), 0);
    EXPECT_EQ(NumberAt(handle, 1, 2, 2), 10);
    EXPECT_EQ(NumberAt(handle, 2, 2, 2), 0);
    EXPECT_EQ(NumberAt(handle, 3, 2, 2), 30);

    // A second view of another workbook: one copy, from the sheet it shows.
    const HSS other = NewBookView();
    ASSERT_EQ(SSSetNumberRC(other, 1, 1, 7), 0);
    // The single source cell fills the whole 2 by 2 destination, so D4 gets 7 as well. Sheet 3 is
    // still selected but gets nothing, because the handles differ.
    ASSERT_EQ(SSCopyRange(handle, 3, 3, 4, 4, other, 1, 1, 1, 1), 0);
    EXPECT_EQ(NumberAt(handle, 1, 4, 4), 7);
    EXPECT_EQ(NumberAt(handle, 3, 4, 4), 0);
    // SSCopyRangeEx names both sheets, so it reads sheet 3 although the view shows sheet 1.
    ASSERT_EQ(SSCopyRangeEx(other, 1, 5, 5, 5, 5, handle, 3, 1, 1, 1, 1), 0);
    EXPECT_EQ(NumberAt(other, 1, 5, 5), 30);
}

//===-- Moving ---------------------------------------------------------------===//

TEST_F(RangeCommandsTest, MovesThatWouldLeaveTheSheetAreRefusedWithTwo) {
    const HSS handle = NewBookView();
    FillColumnA(handle, 1);
    const std::string before = Cells(handle);
    // The first two would pass the top and left edges. The next two move a whole column down and a
    // whole row sideways, which leaves no room at all. Then come moves one past row 16384 and
    // column 256. The INT_MAX and INT_MIN offsets would overflow if the target were added up in
    // int before the check.
    struct Move { int r1, c1, r2, c2, rows, cols; } const refused[] = {
        {1, 1, 10, 1, -1, 0}, {1, 1, 10, 1, 0, -1}, {-1, 1, -1, 1, 1, 0}, {1, -1, 1, -1, 0, 1},
        {16380, 1, 16384, 1, 1, 0}, {1, 250, 1, 256, 0, 1}, {1, 1, 1, 1, INT_MAX, 0}, {2, 2, 2, 2, INT_MIN, 0},
        {1, 1, 1, 1, 0, INT_MAX},
    };
    for (const Move& move : refused)
        EXPECT_EQ(SSMoveRange(handle, move.r1, move.c1, move.r2, move.c2, move.rows, move.cols), SSErrorBadArgument)
            << move.r1 << "," << move.c1 << " by " << move.rows << "," << move.cols;
    EXPECT_EQ(before, Cells(handle));
    ASSERT_EQ(SSSetFormulaRC(handle, 1, 2, "A3*2"), 0);
    // A1:A10 goes to C3:C12, so the 3 of A3 arrives in C5. B1 lies outside both ranges; its
    // formula stays where it is and follows the moved cell.
    ASSERT_EQ(SSMoveRange(handle, 1, 1, 10, 1, 2, 2), 0);
    EXPECT_EQ(NumberAt(handle, 1, 5, 3), 3);
    EXPECT_EQ(NumberAt(handle, 1, 1, 1), 0);
    // Position 0 means the text begins with the new reference; what follows it is not compared.
    EXPECT_EQ(FormulaAt(handle, 1, 2).find("C5"), 0u) << FormulaAt(handle, 1, 2);
}

#ifdef ZT_POOL_FAILURE_HOOK
TEST_F(RangeCommandsTest, AMoveThatRunsOutOfMemoryLeavesEverySheetAsItWas) {
    const HSS handle = NewBookView(3);
    for (int sheet = 1; sheet <= 3; ++sheet)
        FillColumnA(handle, sheet);
    // The formula points into the moved cells, so the move also has references to rewrite, and a
    // failure can come in the middle of that work.
    ASSERT_EQ(SSSetFormulaSRC(handle, 2, 1, 3, "A5+1"), 0);
    ViewOf(handle)->GetWindowInfo().SetSheetSelected(1, true);
    ViewOf(handle)->GetWindowInfo().SetSheetSelected(2, true);
    const std::string before = Cells(handle);
    // Starting with the failure code lets the loop run its first round.
    int32_t code = SSErrorNoMemory;
    long allowed = 0;
    // Each round lets one more allocation succeed than the last, so the move breaks off at each
    // successive allocation until it gets through. The cap ends the loop if it does not.
    for (; code == SSErrorNoMemory && allowed < 100000; ++allowed) {
        {
            // The block ends the forced failure before Cells is called, which needs memory of its
            // own.
            ScopedPoolFailure failure(allowed);
            code = SSMoveRange(handle, 1, 1, 10, 1, 1, 1);
        }
        if (code == SSErrorNoMemory) {
            ASSERT_EQ(before, Cells(handle)) << "after " << allowed << " allocations";
        }
    }
    ASSERT_EQ(code, 0);
    // The count goes up after the successful round too. A move that needed no allocation would
    // leave 1 here and prove nothing; more than 1 means that at least one round failed.
    EXPECT_GT(allowed, 1);
    // One row down and one column right takes the 10 of A10 to B11, and on all three selected
    // sheets.
    for (int sheet = 1; sheet <= 3; ++sheet)
        EXPECT_EQ(NumberAt(handle, sheet, 11, 2), 10);
}
#endif

//===-- The sheet group and references ---------------------------------------===//

TEST_F(RangeCommandsTest, RangeCommandsOnThreeSelectedSheetsEqualTheCommandOnEach) {
    const std::vector<std::function<int32_t(HSS)>> commands = {
        [](HSS h) { return SSClearRange(h, 2, 1, 4, 1, ZtClearAll); },
        [](HSS h) { return SSDeleteRange(h, 2, 1, 3, 1, ZtShiftVertical); },
        [](HSS h) { return SSInsertRange(h, 3, 1, 4, 2, ZtShiftVertical); },
        [](HSS h) { return SSInsertRange(h, 2, 1, 2, 1, ZtShiftRows + 32); },
        [](HSS h) { return SSDeleteRange(h, 1, 2, 1, 2, ZtShiftCols); },
        [](HSS h) { return SSMoveRange(h, 1, 1, 5, 1, 3, 1); },
        [](HSS h) { return SSCopyRange(h, 1, 3, 10, 3, h, 1, 1, 10, 1); },
    };
    for (size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(i);
        // Each command gets a fresh pair of books, so no command sees the results of the one
        // before.
        const HSS group = NewBookView(3);
        const HSS single = NewBookView(3);
        for (int sheet = 1; sheet <= 3; ++sheet) {
            FillColumnA(group, sheet);
            FillColumnA(single, sheet);
        }
        // Indexes 1 and 2 are the second and third sheets; together with the active first one they
        // form the group.
        ViewOf(group)->GetWindowInfo().SetSheetSelected(1, true);
        ViewOf(group)->GetWindowInfo().SetSheetSelected(2, true);
        ASSERT_EQ(commands[i](group), 0);
        for (int sheet = 1; sheet <= 3; ++sheet) {
            // In the other book the command runs three times, each time with a different sheet
            // active, and this is the result the group must match.
            ASSERT_EQ(SSSetSheet(single, sheet), 0);
            ASSERT_EQ(commands[i](single), 0);
        }
        EXPECT_EQ(Cells(group), Cells(single));
        // Two empty books would also be equal to each other, so the result must still hold
        // something.
        EXPECT_NE(Cells(group), Cells(NewBookView(3)));
    }
}

TEST_F(RangeCommandsTest, InsertingAndDeletingAdjustFormulaReferences) {
    const HSS handle = NewBookView();
    FillColumnA(handle, 1);
    ASSERT_EQ(SSSetFormulaRC(handle, 12, 3, "SUM(A2:A5)+A8"), 0);
    // Only column A moves down by two, so the formula in C12 stays put while A2:A5 becomes A4:A7
    // and A8 becomes A10.
    ASSERT_EQ(SSInsertRange(handle, 1, 1, 2, 1, ZtShiftVertical), 0);
    EXPECT_EQ(FormulaAt(handle, 12, 3), "SUM(A4:A7)+A10");
    // -1 for both columns means the whole of row 1. The references go up by one, and so does the
    // formula itself, from C12 to C11.
    ASSERT_EQ(SSDeleteRange(handle, 1, -1, 1, -1, ZtShiftRows), 0);
    EXPECT_EQ(FormulaAt(handle, 11, 3), "SUM(A3:A6)+A9");
    // This removes the very cell the second term refers to, leaving #REF!. A3:A6 lies above it and
    // keeps its reference.
    ASSERT_EQ(SSDeleteRange(handle, 9, 1, 9, 1, ZtShiftVertical), 0);
    EXPECT_EQ(FormulaAt(handle, 11, 3), "SUM(A3:A6)+#REF!");
}

TEST_F(RangeCommandsTest, AnInsertThatPushesCellsOffTheSheetGivesThirteen) {
    const HSS handle = NewBookView();
    // This is the last row, so any insert that shifts column A down would push the number off the
    // sheet.
    ASSERT_EQ(SSSetNumberRC(handle, 16384, 1, 1), 0);
    const std::string before = Cells(handle);
    EXPECT_EQ(SSInsertRange(handle, 1, 1, 1, 1, ZtShiftVertical), SSErrorInsertShiftOffTable);
    // Cells looks at the first 12 rows only, so the cell in the last row has to be read
    // separately.
    EXPECT_EQ(NumberAt(handle, 1, 16384, 1), 1);
    EXPECT_EQ(before, Cells(handle));
}

TEST_F(RangeCommandsTest, ClearTypesAreResolvedBeforeTheSheetsAreCleared) {
    const HSS handle = NewBookView();
    FillColumnA(handle, 1);
    const std::string before = Cells(handle);
    // 4 and -1 lie outside the clear types. SSEditClear, which takes the selection instead of a
    // range, refuses 4 in the same way.
    EXPECT_EQ(SSClearRange(handle, 1, 1, 2, 1, 4), SSErrorBadArgument);
    EXPECT_EQ(SSClearRange(handle, 1, 1, 2, 1, -1), SSErrorBadArgument);
    EXPECT_EQ(SSEditClear(handle, 4), SSErrorBadArgument);
    EXPECT_EQ(before, Cells(handle));
    ASSERT_EQ(SSClearRange(handle, 1, 1, 2, 1, ZtClearValues), 0);
    EXPECT_EQ(NumberAt(handle, 1, 2, 1), 0);
    // Row 3 lies just below the cleared range and must keep its number.
    EXPECT_EQ(NumberAt(handle, 1, 3, 1), 3);
}

// A clear of formats inside a bold row leaves cells of the default format, so that the
// row's bold does not show through them; a clear of values leaves the row's look.
TEST_F(RangeCommandsTest, ClearedFormatsInABoldRowShowTheDefaultFormat) {
    const auto boldAt = [](HSS handle, int row, int col) {
        // SSGetFont reports on the active cell, so asking about a cell means moving there first.
        // The API counts from 1 and CellRef from 0. The selection changes with each question, so
        // the tests select a row again before they format it.
        const CellRef active(static_cast<int16_t>(row - 1), static_cast<int16_t>(col - 1));
        ViewOf(handle)->SetActiveCell(active, -1);
        char name[64] = "";
        int charSet = 0, size = 0;
        BOOL bold = -1, italic = 0, underline = 0, strikeout = 0, outline = 0, shadow = 0;
        COLORREF color = 0;
        EXPECT_EQ(SSGetFont(handle, name, sizeof name, &charSet, &size, &bold, &italic, &underline,
                            &strikeout, &color, &outline, &shadow),
                  0);
        return bold != FALSE;
    };
    for (int type : {ZtClearFormats, ZtClearAll}) {
        const HSS handle = NewBookView();
        ASSERT_EQ(SSSetNumberRC(handle, 2, 2, 7), 0);
        // Row 2 is selected over its full width, so the bold goes to the row's format instead of
        // to 256 separate cells.
        ASSERT_EQ(ViewOf(handle)->SetSelection(CellRef(1, 0), CellRef(1, kMaxCol), CellRef(1, 0), TRUE), 0);
        ASSERT_EQ(SSSetFontProperty(handle, ZT_FONT_BOLD, nullptr, 0, 0, TRUE, 0, 0, 0, 0), 0);
        ASSERT_TRUE(boldAt(handle, 2, 2));
        ASSERT_TRUE(boldAt(handle, 2, 3)) << "the row's format, no cell";
        ASSERT_EQ(SSClearRange(handle, 2, 1, 2, 3, type), 0) << type;
        // B2 held a cell before the clear, A2 and C2 did not. All three need a cell of the default
        // format afterwards, or the bold of the row would show through.
        for (int col = 1; col <= 3; ++col)
            EXPECT_FALSE(boldAt(handle, 2, col)) << "type " << type << ", column " << col;
        EXPECT_TRUE(boldAt(handle, 2, 4)) << "type " << type << ": beside the range";
    }
    const HSS handle = NewBookView();
    ASSERT_EQ(ViewOf(handle)->SetSelection(CellRef(1, 0), CellRef(1, kMaxCol), CellRef(1, 0), TRUE), 0);
    ASSERT_EQ(SSSetFontProperty(handle, ZT_FONT_BOLD, nullptr, 0, 0, TRUE, 0, 0, 0, 0), 0);
    // No cell of row 2 was filled in this view. Clearing values must leave the row's format alone
    // and must not create cells as a clear of formats does.
    ASSERT_EQ(SSClearRange(handle, 2, 1, 2, 3, ZtClearValues), 0);
    EXPECT_TRUE(boldAt(handle, 2, 2));
    int lastRow = -1;
    ASSERT_EQ(SSGetLastRow(handle, &lastRow), 0);
    EXPECT_EQ(lastRow, 0) << "a clear of values makes no cells";
}

//===-- Tab-separated text and the edit commands -----------------------------===//

TEST_F(RangeCommandsTest, TabbedTextComesInANewBlockAndARefusalLeavesNone) {
    // The API reaches the text reader and writer through entry points that have to be installed;
    // this test also runs without them further down.
    SetTabbedTextEntryPoints({GetRangeTabbedText, ReadTabbedTextFromMemory});
    const HSS handle = NewBookView();
    ASSERT_EQ(SSSetNumberRC(handle, 1, 1, 1), 0);
    ASSERT_EQ(SSSetTextRC(handle, 1, 2, "b"), 0);
    ASSERT_EQ(SSSetNumberRC(handle, 2, 1, 3), 0);
    void* block = nullptr;
    ASSERT_EQ(SSGetTabbedText(handle, 1, 1, 2, 2, 0, &block), 0);
    ASSERT_NE(block, nullptr);
    // Tabs stand between columns and each row ends in CR LF. The empty B2 still gets its tab,
    // which gives "3\t".
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(block))), "1\tb\r\n3\t\r\n");
    GlobalUnlock(block);
    // The block belongs to the caller, who must free it.
    GlobalFree(block);

    // Any non-null value will do: it shows that a refused call sets the pointer to null instead of
    // leaving an old one that the caller might free.
    void* stale = &block;
    EXPECT_EQ(SSGetTabbedText(0x7777, 1, 1, 2, 2, 0, &stale), SSErrorBadHSS);
    EXPECT_EQ(stale, nullptr);
    stale = &block;
    EXPECT_EQ(SSGetTabbedText(handle, 0, 1, 2, 2, 0, &stale), SSErrorBadRC);
    EXPECT_EQ(stale, nullptr);
    EXPECT_EQ(SSGetTabbedText(handle, 1, 1, 2, 2, 0, nullptr), SSErrorBadArgument);
    // With no entry points installed, even a good range gives SSErrorNoMemory.
    SetTabbedTextEntryPoints({});
    EXPECT_EQ(SSGetTabbedText(handle, 1, 1, 2, 2, 0, &stale), SSErrorNoMemory);

    int rows = -1;
    int cols = -1;
    EXPECT_EQ(SSSetTabbedText(handle, 0, 1, &rows, &cols, 0, "x"), SSErrorBadRC);
    EXPECT_EQ(SSSetTabbedText(handle, 1, 1, nullptr, &cols, 0, "x"), SSErrorBadArgument);
    EXPECT_EQ(SSSetTabbedText(0x7777, 1, 1, &rows, &cols, 0, "x"), SSErrorBadHSS);
    // The refused calls leave the counts alone, so -1 is still there.
    EXPECT_EQ(rows, -1);

    // The text goes in from the 1-based cell given, over what stood there.
    SetTabbedTextEntryPoints({GetRangeTabbedText, ReadTabbedTextFromMemory});
    // The text starts at B2: x goes to B2 and y to C2. The second line begins with a tab, so its
    // first field is empty and z goes to C3. The counts are the size of the text, 2 by 2, not the
    // last row and column reached.
    ASSERT_EQ(SSSetTabbedText(handle, 2, 2, &rows, &cols, 1, "x\ty\r\n\tz"), 0);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 2);
    ASSERT_EQ(SSGetTabbedText(handle, 1, 1, 3, 3, 1, &block), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(block))), "1\tb\t\r\n3\tx\ty\r\n\t\tz\r\n");
    GlobalUnlock(block);
    GlobalFree(block);
}

TEST_F(RangeCommandsTest, EditCommandsAnswerTheViewsCodes) {
    // Another program of the run may have left text on the clipboard, which the view
    // would paste.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    const HSS handle = NewBookView();
    int flag = -1;
    EXPECT_EQ(SSGetCanEditPaste(handle, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(SSGetCanEditPasteSpecial(handle, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(SSGetCanEditPaste(handle, nullptr), SSErrorBadArgument);
    EXPECT_EQ(SSEditPaste(handle), SSErrorNothingToPaste);
    EXPECT_EQ(SSEditPasteValues(handle), SSErrorNothingToPaste);
    EXPECT_EQ(SSEditPasteSpecial(handle, 2, 0), SSErrorNothingToPaste);
    // Type 4 is refused although there is nothing to paste either, so the argument is checked
    // before the clipboard.
    EXPECT_EQ(SSEditPasteSpecial(handle, 4, 0), SSErrorBadArgument);
    EXPECT_EQ(SSEditCopy(handle), SSErrorUnableToOpenClipboard);
    EXPECT_EQ(SSPasteSpecialDlg(handle), 0);
    // The API must pass on the view's own code, so the same command is run directly on the view
    // and the two results are compared.
    EXPECT_EQ(SSEditDelete(handle, ZtShiftVertical), ViewOf(handle)->EditDelete(ZtShiftVertical));
    // A handle of 0 is accepted here, unlike in the commands listed below.
    EXPECT_EQ(SSClearClipboard(0), 0);
    const std::vector<std::function<int32_t(HSS)>> all = {
        SSEditCut, SSEditCopy, SSEditPaste, SSEditPasteValues, SSPasteSpecialDlg, SSEditCopyDown, SSEditCopyRight,
        [](HSS h) { return SSEditPasteSpecial(h, 0, 0); }, [](HSS h) { return SSEditClear(h, 1); },
        [](HSS h) { return SSEditInsert(h, 2); }, [](HSS h) { return SSEditDelete(h, 2); },
        [](HSS h) { int f; return SSGetCanEditPaste(h, &f); }, [](HSS h) { int f; return SSGetCanEditPasteSpecial(h, &f); },
    };
    for (const auto& call : all) {
        // 0 and a number that belongs to no view must both be caught before the view is used.
        EXPECT_EQ(call(0), SSErrorBadHSS);
        EXPECT_EQ(call(0x7777), SSErrorBadHSS);
    }
}

} // namespace
