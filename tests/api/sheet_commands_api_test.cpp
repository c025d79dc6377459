// The sheet functions: counting, choosing, adding, removing and naming sheets, the
// heading texts with their bounds, recalculation and transactions.
#include "api_test_support.h"

#include "model/book.h"
#include "support/engine_start_up.h"
#include "support/thread_dialogs.h"

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Drives a workbook through the public sheet functions with a view handle and reads the results
// back through the same interface. The helpers make a workbook with a given number of sheets and
// fetch counts, names and cell values, checking each return code on the way, so the tests can
// compare plain values. Sheets, rows and columns count from 1 in these calls, while the window
// state behind a view counts sheets from 0. The tests look at limits and refusals, at changes that
// move sheets to other numbers, and at undoing a group of changes.
class SheetCommandsTest : public ApiViewTest {
protected:
    static void SetUpTestSuite() { InstallEngineStartUp(); }

    // The table is initialised before the number of sheets is set. The checks are EXPECT and not
    // ASSERT, here and in the helpers below, because ASSERT can only be used in functions that
    // return nothing.
    HSS NewBookView(int sheets = 1) {
        const HSS handle = NewView();
        EXPECT_EQ(SSInitTable(handle), 0);
        EXPECT_EQ(SSSetNumSheets(handle, sheets), 0);
        return handle;
    }

    static int SheetCount(HSS handle) {
        int count = -1;
        EXPECT_EQ(SSGetNumSheets(handle, &count), 0);
        return count;
    }

    static std::string SheetName(HSS handle, int sheet) {
        // A name of 256 characters is refused by the setter, so 300 bytes leave room for the
        // longest name and its terminator.
        char name[300] = "";
        EXPECT_EQ(SSGetSheetName(handle, sheet, name, sizeof name), 0);
        return name;
    }

    static double NumberAt(HSS handle, int sheet, int row, int col) {
        // An empty cell reads as 0, so starting at -1 tells a value that was read from one that
        // was never written.
        double number = -1;
        EXPECT_EQ(SSGetNumberSRC(handle, sheet, row, col, &number), 0);
        return number;
    }
};

//===-- Sheets ---------------------------------------------------------------===//

TEST_F(SheetCommandsTest, SheetCountsAndPositionsOutsideTheBookGiveTwoAndChangeNothing) {
    const HSS handle = NewBookView(3);
    // A workbook has 1 to 256 sheets. The two extreme integers are tried along with the values
    // just outside.
    for (int count : {0, -1, 257, INT_MIN, INT_MAX})
        EXPECT_EQ(SSSetNumSheets(handle, count), SSErrorBadArgument) << count;
    // With three sheets the insert position may be 1 to 4, where 4 means after the last. Adding
    // 254 would make 257 sheets, one too many, and INT_MAX is a count whose sum with the present
    // one does not fit an int.
    for (auto [at, count] : {std::pair{0, 1}, {5, 1}, {1, 0}, {1, 254}, {INT_MIN, 1}, {1, INT_MAX}})
        EXPECT_EQ(SSInsertSheets(handle, at, count), SSErrorBadArgument) << at << " " << count;
    // Position 4 does not exist for deletion, and 1, 3 would remove all three sheets, while at
    // least one has to stay.
    for (auto [at, count] : {std::pair{0, 1}, {4, 1}, {1, 3}, {1, 0}, {INT_MIN, 1}, {2, INT_MAX}})
        EXPECT_EQ(SSDeleteSheets(handle, at, count), SSErrorBadArgument) << at << " " << count;
    for (int sheet : {0, 4, -1, INT_MAX})
        EXPECT_EQ(SSSetSheet(handle, sheet), SSErrorBadArgument) << sheet;
    EXPECT_EQ(SheetCount(handle), 3);
    EXPECT_EQ(SSGetNumSheets(handle, nullptr), SSErrorBadArgument);
    EXPECT_EQ(SSGetSheet(handle, nullptr), SSErrorBadArgument);
    int sheet = 0;
    EXPECT_EQ(SSGetSheet(handle, &sheet), 0);
    EXPECT_EQ(sheet, 1);
}

TEST_F(SheetCommandsTest, SheetsAreAddedRemovedAndChosenByTheirNumbers) {
    const HSS handle = NewBookView(2);
    // The number 2 marks the second sheet, so that it can be followed while sheets are put before
    // it and taken away.
    ASSERT_EQ(SSSetNumberSRC(handle, 2, 1, 1, 2), 0);
    // Two sheets go in before sheet 1, which moves the marked sheet from 2 to 4.
    ASSERT_EQ(SSInsertSheets(handle, 1, 2), 0);
    EXPECT_EQ(SheetCount(handle), 4);
    EXPECT_EQ(NumberAt(handle, 4, 1, 1), 2);
    // Position 5 is one past the four sheets, so this appends. Deleting sheets 1 to 3 then leaves
    // two, with the marked one first.
    ASSERT_EQ(SSInsertSheets(handle, 5, 1), 0);
    ASSERT_EQ(SSDeleteSheets(handle, 1, 3), 0);
    EXPECT_EQ(SheetCount(handle), 2);
    EXPECT_EQ(NumberAt(handle, 1, 1, 1), 2);
    ASSERT_EQ(SSSetSheet(handle, 2), 0);
    int shown = 0;
    ASSERT_EQ(SSGetSheet(handle, &shown), 0);
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(SSSetNumSheets(handle, 256), 0);
    EXPECT_EQ(SheetCount(handle), 256);
    ASSERT_EQ(SSSetNumSheets(handle, 1), 0);
    EXPECT_EQ(SheetCount(handle), 1);
    // The edit commands take no position or count; each changes the number of sheets by one.
    EXPECT_EQ(SSEditInsertSheets(handle), 0);
    EXPECT_EQ(SheetCount(handle), 2);
    EXPECT_EQ(SSEditDeleteSheets(handle), 0);
    EXPECT_EQ(SheetCount(handle), 1);
}

TEST_F(SheetCommandsTest, SheetNamesAreCheckedAndCopiedAsTheBufferAllows) {
    const HSS handle = NewBookView(2);
    ASSERT_EQ(SSSetSheetName(handle, 2, "Alpha"), 0);
    EXPECT_EQ(SheetName(handle, 2), "Alpha");
    {
        // Names are compared without regard to case, so ALPHA collides with Alpha. The answerer
        // covers this one call, and the name that is too long is refused below without one.
        MessageBoxAnswerer answer({"Sheet name is already in use"});
        EXPECT_EQ(SSSetSheetName(handle, 1, "ALPHA"), SSErrorInvalidName);
    }
    EXPECT_EQ(SSSetSheetName(handle, 1, std::string(256, 'n').c_str()), SSErrorInvalidName);
    EXPECT_EQ(SSSetSheetName(handle, 3, "Beta"), SSErrorBadArgument);
    EXPECT_EQ(SSSetSheetName(handle, 0, "Beta"), SSErrorBadArgument);
    EXPECT_NE(SheetName(handle, 1), "ALPHA");

    char buffer[8];
    std::memset(buffer, 'X', sizeof buffer);
    // With size 0 there is no room even for a terminator, so the buffer must stay untouched.
    EXPECT_EQ(SSGetSheetName(handle, 2, buffer, 0), SSErrorBufTooShort);
    EXPECT_EQ(buffer[0], 'X');
    // Three bytes hold two letters and the terminator: the name is cut to Al, and the code tells
    // the caller that it is incomplete.
    EXPECT_EQ(SSGetSheetName(handle, 2, buffer, 3), SSErrorBufTooShort);
    EXPECT_STREQ(buffer, "Al");
    EXPECT_EQ(SSGetSheetName(handle, 3, buffer, sizeof buffer), SSErrorBadArgument);
    EXPECT_EQ(SSGetSheetName(handle, 2, nullptr, 8), SSErrorBadArgument);
    EXPECT_EQ(SSGetSheetName(0x7777, 2, buffer, sizeof buffer), SSErrorBadHSS);
}

//===-- Heading texts --------------------------------------------------------===//

/// One heading text: its setter and getter with the row or column given.
struct Heading {
    const char* name;
    // The highest valid row or column number, or 0 for the top left heading, which has no number.
    // The test skips its number checks for 0.
    int count;
    std::function<int32_t(HSS, int, const char*)> set;
    std::function<int32_t(HSS, int, char*, int)> get;
};

TEST_F(SheetCommandsTest, HeadingTextsKeepTheirBoundsAndGoToEverySelectedSheet) {
    const std::vector<Heading> headings = {
        {"row", 16384, SSSetRowText, SSGetRowText},
        {"column", 256, SSSetColText, SSGetColText},
        {"top left", 0, [](HSS h, int, const char* t) { return SSSetTopLeftText(h, t); },
         [](HSS h, int, char* b, int n) { return SSGetTopLeftText(h, b, n); }},
    };
    // The longest text accepted has 255 characters; one more is refused.
    const std::string fits(255, 'h');
    const std::string tooLong(256, 'h');
    for (const Heading& heading : headings) {
        SCOPED_TRACE(heading.name);
        const HSS handle = NewBookView(3);
        // This index counts from 0, so it selects sheet 3 in addition to sheet 1, which is shown.
        // Sheet 2 stays unselected as the counterexample.
        ViewOf(handle)->GetWindowInfo().SetSheetSelected(2, true);
        // The last row or column is used so that the upper limit is tried as a valid number too.
        // For the top left heading the 1 is ignored by both lambdas.
        const int last = heading.count ? heading.count : 1;
        char buffer[300] = "";
        EXPECT_EQ(heading.get(handle, last, buffer, sizeof buffer), 0);
        EXPECT_STREQ(buffer, "");
        EXPECT_EQ(heading.set(handle, last, tooLong.c_str()), SSErrorStringTooLong);
        if (heading.count) {
            // The number is looked at before the text.
            EXPECT_EQ(heading.set(handle, 0, tooLong.c_str()), SSErrorBadRC);
            EXPECT_EQ(heading.set(handle, heading.count + 1, "x"), SSErrorBadRC);
            EXPECT_EQ(heading.get(handle, 0, buffer, sizeof buffer), SSErrorBadRC);
            EXPECT_EQ(heading.get(handle, INT_MIN, buffer, sizeof buffer), SSErrorBadRC);
        }
        // One call must write the text to both selected sheets, which the loop then visits in
        // turn.
        ASSERT_EQ(heading.set(handle, last, fits.c_str()), 0);
        for (int sheet : {1, 3}) {
            ASSERT_EQ(SSSetSheet(handle, sheet), 0);
            EXPECT_EQ(heading.get(handle, last, buffer, sizeof buffer), 0);
            EXPECT_EQ(buffer, fits) << sheet;
        }
        // The unselected sheet between the two must still have an empty heading.
        ASSERT_EQ(SSSetSheet(handle, 2), 0);
        EXPECT_EQ(heading.get(handle, last, buffer, sizeof buffer), 0);
        EXPECT_STREQ(buffer, "");
        // Back to a sheet that has a text, since the short buffer checks need something to cut.
        // Ten bytes keep nine letters and the terminator.
        ASSERT_EQ(SSSetSheet(handle, 1), 0);
        std::memset(buffer, 'X', sizeof buffer);
        EXPECT_EQ(heading.get(handle, last, buffer, 0), SSErrorBufTooShort);
        EXPECT_EQ(buffer[0], 'X');
        EXPECT_EQ(heading.get(handle, last, buffer, 10), SSErrorBufTooShort);
        EXPECT_EQ(std::string(buffer), std::string(9, 'h'));
        EXPECT_EQ(heading.set(0x7777, last, "x"), SSErrorBadHSS);
        EXPECT_EQ(heading.get(0, last, buffer, sizeof buffer), SSErrorBadHSS);
    }
}

//===-- Recalculation and transactions ---------------------------------------===//

TEST_F(SheetCommandsTest, RecalcComputesAWorkbookWhoseRecalculationIsManual) {
    const HSS handle = NewBookView();
    // With automatic recalculation off, the result depends on the explicit call below.
    ViewOf(handle)->GetBook()->ClearFlags(kBookAutoRecalc);
    // The formula is entered in B1 while A1 is still empty. After A1 gets 4, SSRecalc has to bring
    // B1 to 4 * 2 = 8.
    ASSERT_EQ(SSSetFormulaRC(handle, 1, 2, "A1*2"), 0);
    ASSERT_EQ(SSSetNumberRC(handle, 1, 1, 4), 0);
    ASSERT_EQ(SSRecalc(handle), 0);
    EXPECT_EQ(NumberAt(handle, 1, 1, 2), 8);
    EXPECT_EQ(SSRecalc(0x7777), SSErrorBadHSS);
}

TEST_F(SheetCommandsTest, ARollbackGivesBackEveryCellACommitKeepsThem) {
    const HSS handle = NewBookView(2);
    EXPECT_EQ(SSTransactCommit(handle), SSErrorNoTransaction);
    EXPECT_EQ(SSTransactRollback(handle), SSErrorNoTransaction);
    // These values are set before the transaction starts, so they are what a rollback must return
    // to.
    ASSERT_EQ(SSSetNumberSRC(handle, 1, 1, 1, 1), 0);
    ASSERT_EQ(SSSetNumberSRC(handle, 2, 5, 5, 2), 0);

    ASSERT_EQ(SSTransactStart(handle), 0);
    ASSERT_EQ(SSSetNumberSRC(handle, 1, 1, 1, 10), 0);
    ASSERT_EQ(SSSetNumberSRC(handle, 2, 5, 5, 20), 0);
    // This cell was empty before, so rolling back has to remove its value, and it reads 0 again.
    ASSERT_EQ(SSSetNumberSRC(handle, 2, 7, 7, 30), 0);
    // The insertion moves both sheets up by one number. The checks below use the old numbers, so
    // they hold only if the rollback removes the new sheet as well as restoring the cells.
    ASSERT_EQ(SSInsertSheets(handle, 1, 1), 0);
    ASSERT_EQ(SSTransactRollback(handle), 0);
    EXPECT_EQ(SheetCount(handle), 2);
    EXPECT_EQ(NumberAt(handle, 1, 1, 1), 1);
    EXPECT_EQ(NumberAt(handle, 2, 5, 5), 2);
    EXPECT_EQ(NumberAt(handle, 2, 7, 7), 0);
    // The rollback also ended the transaction, so a second one finds none open. The same holds
    // after a commit.
    EXPECT_EQ(SSTransactRollback(handle), SSErrorNoTransaction);

    ASSERT_EQ(SSTransactStart(handle), 0);
    ASSERT_EQ(SSSetNumberSRC(handle, 2, 5, 5, 20), 0);
    ASSERT_EQ(SSTransactCommit(handle), 0);
    EXPECT_EQ(NumberAt(handle, 2, 5, 5), 20);
    EXPECT_EQ(SSTransactCommit(handle), SSErrorNoTransaction);
    // These five functions take only a handle, so one loop can check that each refuses a bad one.
    for (auto call : {SSTransactStart, SSTransactCommit, SSTransactRollback, SSEditInsertSheets, SSEditDeleteSheets})
        EXPECT_EQ(call(0x7777), SSErrorBadHSS);
}

} // namespace
