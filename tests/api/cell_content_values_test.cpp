// The cell content functions against the real model and engine: values stored and
// read back in the three addressings, every text getter at its buffer's boundaries,
// the sheet group, recalculation before reading, and a host that deletes the view
// from inside a change.
#include "api_test_support.h"

#include "formula/engine_value_services.h"
#include "formula/formula_parser.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/intl_settings.h"
#include "model/model_value_services.h"
#include "model/number_format.h"
#include "model/sheet.h"
#include "support/allocation_failures.h"
#include "view/view_test_support.h"
#include "support/engine_start_up.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

/// The views of these tests store formulas and compute them: what start-up installs.
class ApiValuesTest : public ApiViewTest {
protected:
    // GoogleTest runs this once, before the first test of the suite, so each view the tests create
    // already finds the installed services.
    static void SetUpTestSuite() {
        InstallEngineStartUp();
    }

    /// A new view with its default book.
    HSS NewBookView() {
        const HSS handle = NewView();
        // EXPECT rather than ASSERT, because a failing ASSERT leaves the function with a plain
        // return and this one has to return a handle. A failure is recorded and the test goes on.
        EXPECT_EQ(SSInitTable(handle), 0);
        return handle;
    }
};

/// One addressing of the functions, bound to a view and the 1-based cell (2, 3) of
/// its first sheet.
struct Addressing {
    // Goes to SCOPED_TRACE, so that a failure inside the shared loops tells which addressing it
    // belongs to.
    const char* name;
    // Setters and getters all return a code, 0 for success; what is read comes back through the
    // pointer. setText, setFormula and setEntry share one signature, so the compiler won't notice
    // if two of them are swapped in the table.
    std::function<int32_t(HSS, double)> setNumber;
    std::function<int32_t(HSS, const char*)> setText;
    std::function<int32_t(HSS, int32_t)> setLogical;
    std::function<int32_t(HSS, const char*)> setFormula;
    std::function<int32_t(HSS, const char*)> setEntry;
    std::function<int32_t(HSS, double*)> getNumber;
    std::function<int32_t(HSS, int32_t*)> getLogical;
    std::function<int32_t(HSS, int32_t*)> getType;
    /// The text getters in the order text, formatted, formula, local formula, entry.
    std::vector<std::function<int32_t(HSS, char*, int32_t)>> getTexts;
};

// Counted from 1, as the API functions expect. PointAtTheCell converts them to the 0-based CellRef
// of the model.
constexpr int32_t kRow = 2, kCol = 3;

// Builds the table the tests loop over. The lambdas capture nothing and get the handle with each
// call, so one entry works with any view. The entries are positional: the tests pick text getters
// by index, 0 for text up to 4 for entry, so a new row must keep that order.
std::vector<Addressing> Addressings() {
    return {
        {"active cell",
         [](HSS h, double v) { return SSSetNumber(h, v); },
         [](HSS h, const char* t) { return SSSetText(h, t); },
         [](HSS h, int32_t v) { return SSSetLogical(h, v); },
         [](HSS h, const char* t) { return SSSetFormula(h, t); },
         [](HSS h, const char* t) { return SSSetEntry(h, t); },
         [](HSS h, double* v) { return SSGetNumber(h, v); },
         [](HSS h, int32_t* v) { return SSGetLogical(h, v); },
         [](HSS h, int32_t* v) { return SSGetType(h, v); },
         {[](HSS h, char* b, int32_t n) { return SSGetText(h, b, n); },
          [](HSS h, char* b, int32_t n) { return SSGetFormattedText(h, b, n); },
          [](HSS h, char* b, int32_t n) { return SSGetFormula(h, b, n); },
          [](HSS h, char* b, int32_t n) { return SSGetFormulaLocal(h, b, n); },
          [](HSS h, char* b, int32_t n) { return SSGetEntry(h, b, n); }}},
        {"row and column",
         [](HSS h, double v) { return SSSetNumberRC(h, kRow, kCol, v); },
         [](HSS h, const char* t) { return SSSetTextRC(h, kRow, kCol, t); },
         [](HSS h, int32_t v) { return SSSetLogicalRC(h, kRow, kCol, v); },
         [](HSS h, const char* t) { return SSSetFormulaRC(h, kRow, kCol, t); },
         [](HSS h, const char* t) { return SSSetEntryRC(h, kRow, kCol, t); },
         [](HSS h, double* v) { return SSGetNumberRC(h, kRow, kCol, v); },
         [](HSS h, int32_t* v) { return SSGetLogicalRC(h, kRow, kCol, v); },
         [](HSS h, int32_t* v) { return SSGetTypeRC(h, kRow, kCol, v); },
         {[](HSS h, char* b, int32_t n) { return SSGetTextRC(h, kRow, kCol, b, n); },
          [](HSS h, char* b, int32_t n) { return SSGetFormattedTextRC(h, kRow, kCol, b, n); },
          [](HSS h, char* b, int32_t n) { return SSGetFormulaRC(h, kRow, kCol, b, n); },
          [](HSS h, char* b, int32_t n) { return SSGetFormulaLocalRC(h, kRow, kCol, b, n); },
          [](HSS h, char* b, int32_t n) { return SSGetEntryRC(h, kRow, kCol, b, n); }}},
        {"sheet, row and column",
         [](HSS h, double v) { return SSSetNumberSRC(h, 1, kRow, kCol, v); },
         [](HSS h, const char* t) { return SSSetTextSRC(h, 1, kRow, kCol, t); },
         [](HSS h, int32_t v) { return SSSetLogicalSRC(h, 1, kRow, kCol, v); },
         [](HSS h, const char* t) { return SSSetFormulaSRC(h, 1, kRow, kCol, t); },
         [](HSS h, const char* t) { return SSSetEntrySRC(h, 1, kRow, kCol, t); },
         [](HSS h, double* v) { return SSGetNumberSRC(h, 1, kRow, kCol, v); },
         [](HSS h, int32_t* v) { return SSGetLogicalSRC(h, 1, kRow, kCol, v); },
         [](HSS h, int32_t* v) { return SSGetTypeSRC(h, 1, kRow, kCol, v); },
         {[](HSS h, char* b, int32_t n) { return SSGetTextSRC(h, 1, kRow, kCol, b, n); },
          [](HSS h, char* b, int32_t n) { return SSGetFormattedTextSRC(h, 1, kRow, kCol, b, n); },
          [](HSS h, char* b, int32_t n) { return SSGetFormulaSRC(h, 1, kRow, kCol, b, n); },
          [](HSS h, char* b, int32_t n) { return SSGetFormulaLocalSRC(h, 1, kRow, kCol, b, n); },
          [](HSS h, char* b, int32_t n) { return SSGetEntrySRC(h, 1, kRow, kCol, b, n); }}},
    };
}

/// A view whose active cell is the addressings' cell.
HSS PointAtTheCell(HSS handle) {
    // The cell (2, 3) becomes CellRef(1, 2). Only the active cell addressing depends on this,
    // since the other two name the cell in each call, but the tests do it for all so that their
    // loop bodies stay the same.
    ViewOf(handle)->SetActiveCell(CellRef(kRow - 1, kCol - 1), -1);
    return handle;
}

std::string TextOf(const std::function<int32_t(HSS, char*, int32_t)>& get, HSS handle) {
    // Filled beforehand so that a getter that reports success without writing yields "junk", which
    // no test expects, instead of passing where the empty string is expected.
    char buffer[256] = "junk";
    EXPECT_EQ(get(handle, buffer, sizeof buffer), 0);
    return buffer;
}

int32_t TypeOf(const Addressing& a, HSS handle) {
    // No test expects the type 99, so a getter that leaves its output untouched is noticed.
    int32_t type = 99;
    EXPECT_EQ(a.getType(handle, &type), 0);
    return type;
}

} // namespace

//===-- Values in each addressing ----------------------------------------------===//

TEST_F(ApiValuesTest, EachKindOfValueIsStoredAndReadBackInEveryAddressing) {
    for (const Addressing& a : Addressings()) {
        SCOPED_TRACE(a.name);
        // A fresh view for each addressing, so that no value stored through the previous one can
        // satisfy these checks. Within one round the steps do build on each other: each store
        // replaces a value of another kind in the same cell.
        const HSS handle = PointAtTheCell(NewBookView());
        double number = -1;
        int32_t logical = -1;

        ASSERT_EQ(a.setNumber(handle, 4.5), 0);
        EXPECT_EQ(a.getNumber(handle, &number), 0);
        EXPECT_EQ(number, 4.5);
        // A number can be read as a logical: 4.5 is not zero and gives 1.
        EXPECT_EQ(a.getLogical(handle, &logical), 0);
        EXPECT_EQ(logical, 1);
        // The types seen here are 1 for a number, 2 for text and 3 for a logical. A formula has
        // the negative type of its result: -1 number, -2 text, -4 error.
        EXPECT_EQ(TypeOf(a, handle), 1);
        EXPECT_EQ(TextOf(a.getTexts[0], handle), "4.5");
        EXPECT_EQ(TextOf(a.getTexts[1], handle), "4.5");
        // A cell without a formula is no error for the formula getter: it answers 0 and an empty
        // string.
        EXPECT_EQ(TextOf(a.getTexts[2], handle), "");
        EXPECT_EQ(TextOf(a.getTexts[4], handle), "4.5");

        // The text setter doesn't interpret its input, so "12" stays text of type 2 and doesn't
        // become a number.
        ASSERT_EQ(a.setText(handle, "12"), 0);
        EXPECT_EQ(TypeOf(a, handle), 2);
        EXPECT_EQ(TextOf(a.getTexts[0], handle), "12");

        ASSERT_EQ(a.setLogical(handle, 7), 0);
        EXPECT_EQ(TypeOf(a, handle), 3);
        EXPECT_EQ(a.getLogical(handle, &logical), 0);
        EXPECT_EQ(logical, 1);

        // The formula setter takes the formula without a leading equals sign. Division by zero is
        // still a valid formula: storing it succeeds and the error shows only in the type of the
        // result.
        ASSERT_EQ(a.setFormula(handle, "1/0"), 0);
        EXPECT_EQ(TypeOf(a, handle), -4);
        ASSERT_EQ(a.setFormula(handle, "\"a\"&\"b\""), 0);
        EXPECT_EQ(TypeOf(a, handle), -2);
        EXPECT_EQ(TextOf(a.getTexts[0], handle), "ab");
        EXPECT_EQ(TextOf(a.getTexts[2], handle), "\"a\"&\"b\"");

        // An entry is interpreted as if typed, so the equals sign makes it a formula. The formula
        // getters return it without the sign, the entry getter with it.
        ASSERT_EQ(a.setEntry(handle, "=2*3"), 0);
        EXPECT_EQ(a.getNumber(handle, &number), 0);
        EXPECT_EQ(number, 6);
        EXPECT_EQ(TypeOf(a, handle), -1);
        EXPECT_EQ(TextOf(a.getTexts[2], handle), "2*3");
        EXPECT_EQ(TextOf(a.getTexts[3], handle), "2*3");
        EXPECT_EQ(TextOf(a.getTexts[4], handle), "=2*3");

        // An incomplete formula is refused before the cell is changed, so the formula of the
        // previous step must still be there.
        EXPECT_EQ(a.setFormula(handle, "1+"), SSErrorBadFormula);
        EXPECT_EQ(TextOf(a.getTexts[2], handle), "2*3"); // unchanged
    }
}

// Buffer boundaries for every text getter: no room, room for the terminator only,
// the text without its terminator, the text with it.
TEST_F(ApiValuesTest, EveryTextGetterAtItsBufferBoundaries) {
    for (const Addressing& a : Addressings()) {
        SCOPED_TRACE(a.name);
        const HSS handle = PointAtTheCell(NewBookView());
        ASSERT_EQ(a.setFormula(handle, "1+2.5"), 0);
        // Expected results by the index of the getter in getTexts. The loop runs over the getters,
        // so a getter added there needs its text here too, or texts[i] reads past the array.
        const char* texts[] = {"3.5", "3.5", "1+2.5", "1+2.5", "=1+2.5"};
        for (size_t i = 0; i < a.getTexts.size(); ++i) {
            SCOPED_TRACE(texts[i]);
            const std::string text = texts[i];
            const int32_t length = static_cast<int32_t>(text.size());
            // Must exceed the longest text with its terminator by at least one byte: "=1+2.5"
            // takes 7 bytes, and the check for overruns then looks at index 7.
            char buffer[16];
            std::memset(buffer, 'x', sizeof buffer);
            // With size 0 there is no room even for a terminator, so the buffer must stay
            // untouched.
            EXPECT_EQ(a.getTexts[i](handle, buffer, 0), SSErrorBufTooShort);
            EXPECT_EQ(buffer[0], 'x');
            // For "3.5" the sizes are 1, 3 and 4, and the copies "", "3." and "3.5". A cut text
            // gives the code 5 but is still terminated within the size.
            struct {
                int32_t size, code;
                std::string copied;
            } bounds[] = {{1, 5, ""}, {length, 5, text.substr(0, text.size() - 1)}, {length + 1, 0, text}};
            for (auto& b : bounds) {
                std::memset(buffer, 'x', sizeof buffer);
                EXPECT_EQ(a.getTexts[i](handle, buffer, b.size), b.code) << b.size;
                EXPECT_EQ(std::string(buffer), b.copied) << b.size;
                EXPECT_EQ(buffer[b.size], 'x') << "written past the size " << b.size;
            }
        }
    }
}

TEST_F(ApiValuesTest, DoubleByteTextIsCutAtACharacterBoundary) {
    if (GetACP() != 932)
        GTEST_SKIP() << "needs the Japanese code page (the ja_JP run)";
    const HSS handle = NewBookView();
    const char* text = "\x82\xa0\x82\xa2"; // two hiragana letters, two bytes each
    ASSERT_EQ(SSSetTextRC(handle, 1, 1, text), 0);
    // One byte always goes to the terminator. Size 2 leaves one byte, half a letter, so nothing is
    // copied; size 3 fits one letter; size 4 leaves three bytes, and the odd one is dropped rather
    // than filled with half of the second letter; size 5 holds both.
    struct {
        int32_t size, code;
        const char* copied;
    } cases[] = {{1, 5, ""}, {2, 5, ""}, {3, 5, "\x82\xa0"}, {4, 5, "\x82\xa0"}, {5, 0, text}};
    for (auto& c : cases) {
        char buffer[8];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(SSGetTextRC(handle, 1, 1, buffer, c.size), c.code) << c.size;
        EXPECT_STREQ(buffer, c.copied) << c.size;
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(SSGetEntryRC(handle, 1, 1, buffer, c.size), c.code) << c.size;
        EXPECT_STREQ(buffer, c.copied) << c.size;
    }
}

TEST_F(ApiValuesTest, AText256BytesLongIsRefusedAndLeavesTheCell) {
    const HSS handle = NewBookView();
    const std::string fits(255, 'a');
    // A different letter from the stored text, so that even a partial overwrite would show in the
    // comparison below.
    const std::string tooLong(256, 'b');
    ASSERT_EQ(SSSetTextRC(handle, 1, 1, fits.c_str()), 0);
    EXPECT_EQ(SSSetTextRC(handle, 1, 1, tooLong.c_str()), SSErrorStringTooLong);
    EXPECT_EQ(SSSetTextSRC(handle, 1, 1, 1, tooLong.c_str()), SSErrorStringTooLong);
    // Larger than the 256 bytes that the longest accepted text needs with its terminator, so the
    // read itself can't cut it.
    char buffer[300];
    EXPECT_EQ(SSGetTextRC(handle, 1, 1, buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), fits);
}

//===-- Where the change goes --------------------------------------------------===//

TEST_F(ApiValuesTest, ActiveAndRowColumnSettersChangeEverySelectedSheetSheetSettersOne) {
    const HSS handle = NewBookView();
    CSSBook* book = ViewOf(handle)->GetBook();
    book->CreateSheet(true);
    book->CreateSheet(true);
    // The index counts from 0, so this selects the sheet the API calls 3. Sheets 1 and 3 then form
    // the group, and the unselected sheet 2 between them shows that a change doesn't spill over.
    ViewOf(handle)->GetWindowInfo().SetSheetSelected(2, true);
    // Reads through the sheet addressing, which names one sheet and so doesn't depend on the
    // selection. An empty cell reads as 0 with success, which is what sheet 2 keeps giving.
    auto numberOn = [&](int32_t sheet) {
        double number = -1;
        EXPECT_EQ(SSGetNumberSRC(handle, sheet, 1, 1, &number), 0);
        return number;
    };
    ASSERT_EQ(SSSetNumberRC(handle, 1, 1, 5), 0);
    EXPECT_EQ(numberOn(1), 5);
    EXPECT_EQ(numberOn(2), 0);
    EXPECT_EQ(numberOn(3), 5);
    ViewOf(handle)->SetActiveCell(CellRef(0, 0), -1);
    ASSERT_EQ(SSSetEntry(handle, "6"), 0);
    EXPECT_EQ(numberOn(1), 6);
    EXPECT_EQ(numberOn(3), 6);
    // Sheet 3 belongs to the group, yet naming it changes it alone: sheet 1 keeps the 6 of the
    // group change.
    ASSERT_EQ(SSSetNumberSRC(handle, 3, 1, 1, 7), 0);
    EXPECT_EQ(numberOn(1), 6);
    EXPECT_EQ(numberOn(2), 0);
    EXPECT_EQ(numberOn(3), 7);
}

//===-- Recalculation before reading -------------------------------------------===//

TEST_F(ApiValuesTest, ValueGettersRecalculateOnlyWhenAutomaticCheckRecalcAlways) {
    const HSS handle = NewBookView();
    CSSBook* book = ViewOf(handle)->GetBook();
    book->ClearFlags(kBookAutoRecalc);
    ASSERT_EQ(SSSetNumberRC(handle, 1, 1, 1), 0);
    ASSERT_EQ(SSSetFormulaRC(handle, 2, 1, "IF(A1>0,A1*2,\"negative\")"), 0);
    // Gives the formula its first value, 1*2 = 2, so that there is an old result to be found after
    // the next change.
    ASSERT_EQ(SSCheckRecalc(handle), 0);
    double number = -1;
    int32_t type = 0;
    // With -3 the formula would yield the text "negative", of type -2. Reading 2 and type -1
    // therefore proves that neither getter recalculated.
    ASSERT_EQ(SSSetNumberRC(handle, 1, 1, -3), 0);
    EXPECT_EQ(SSGetNumberRC(handle, 2, 1, &number), 0);
    EXPECT_EQ(number, 2); // the last calculated value
    EXPECT_EQ(SSGetTypeRC(handle, 2, 1, &type), 0);
    EXPECT_EQ(type, -1);
    // The explicit call calculates although the automatic flag is cleared, and the result turns
    // from number to text.
    EXPECT_EQ(SSCheckRecalc(handle), 0);
    EXPECT_EQ(SSGetTypeRC(handle, 2, 1, &type), 0);
    EXPECT_EQ(type, -2);

    book->AddFlags(kBookAutoRecalc);
    // No explicit recalculation follows, so the type getter has to trigger it: 4 is positive, and
    // the result is the number 8 again.
    ASSERT_EQ(SSSetNumberRC(handle, 1, 1, 4), 0);
    EXPECT_EQ(SSGetTypeRC(handle, 2, 1, &type), 0);
    EXPECT_EQ(type, -1); // brought up to date before its type was read
    EXPECT_EQ(SSGetNumberRC(handle, 2, 1, &number), 0);
    EXPECT_EQ(number, 8);
}

TEST_F(ApiValuesTest, TheLastColumnIsThatOfTheUsedRange) {
    const HSS handle = NewBookView();
    int32_t last = -1;
    EXPECT_EQ(SSGetLastCol(handle, &last), 0);
    // Columns count from 1, so 0 says that the sheet has no used cell.
    EXPECT_EQ(last, 0);
    ASSERT_EQ(SSSetNumberRC(handle, 1, 1, 1), 0);
    ASSERT_EQ(SSSetNumberRC(handle, 5, 7, 1), 0);
    EXPECT_EQ(SSGetLastCol(handle, &last), 0);
    EXPECT_EQ(last, 7);
    EXPECT_EQ(SSGetLastRow(handle, &last), 0);
    EXPECT_EQ(last, 5);
}

//===-- A host that deletes the view from a change ------------------------------===//

TEST_F(ApiValuesTest, AHostThatDeletesTheViewFromItsModifiedReportDoesNoHarm) {
    for (bool wholeGroup : {true, false}) {
        SCOPED_TRACE(wholeGroup);
        // Static so that the lambda below can use it without a capture. Its initializer runs only
        // once, hence the separate assignment in each round.
        static HSS handle = 0;
        handle = NewBookView();
        CountingSink sink;
        sink.onModified = [] { SSDeleteView(handle, TRUE); };
        ViewOf(handle)->SetNotifySink(&sink);
        ViewOf(handle)->SetNotifyEnable(kNotifyModified, TRUE);
        // The sink deletes the view while this setter is still running, so the setter has to
        // finish without touching the view again and still report success. The two rounds cover
        // the path through the sheet group and the one through a single sheet.
        const int32_t code = wholeGroup ? SSSetNumberRC(handle, 1, 1, 3) : SSSetNumberSRC(handle, 1, 1, 1, 3);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(sink.modified, 1);
        // The handle no longer leads to a view, and later calls with it must answer with an error
        // code.
        EXPECT_EQ(ViewOf(handle), nullptr);
        double number = 0;
        EXPECT_EQ(SSGetNumberRC(handle, 1, 1, &number), SSErrorBadHSS);
    }
}

//===-- Memory -----------------------------------------------------------------===//

TEST_F(ApiValuesTest, AFailedAllocationAnswersNoMemoryAndLeavesTheCellsAsTheyWere) {
    const HSS handle = NewBookView();
    ASSERT_EQ(SSSetTextRC(handle, 1, 1, "old"), 0);
    const std::string text(200, 't');
    // The state a failed text store must leave: the old text in the first cell and nothing in cell
    // (2, 2), which is empty and has type 0. It can't hold once the store has succeeded.
    auto unchanged = [&] {
        char buffer[256] = "junk";
        EXPECT_EQ(SSGetTextRC(handle, 1, 1, buffer, sizeof buffer), 0);
        EXPECT_STREQ(buffer, "old");
        int32_t type = 99;
        EXPECT_EQ(SSGetTypeRC(handle, 2, 2, &type), 0);
        EXPECT_EQ(type, 0);
    };
    // The first function makes one attempt and returns whether it succeeded; no memory is the only
    // failure it accepts.
    UntilAllocationsSuffice(
        [&] {
            const int32_t code = SSSetTextRC(handle, 1, 1, text.c_str());
            EXPECT_TRUE(code == 0 || code == SSErrorNoMemory) << code;
            return code == 0;
        },
        unchanged);
    // The first cell holds the long text by now, so the check above no longer applies. Here only
    // cell (2, 2) matters, which must stay empty as long as the formula isn't stored.
    UntilAllocationsSuffice(
        [&] {
            const int32_t code = SSSetFormulaSRC(handle, 1, 2, 2, "A1&\"x\"");
            EXPECT_TRUE(code == 0 || code == SSErrorNoMemory) << code;
            return code == 0;
        },
        [&] {
            int32_t type = 99;
            EXPECT_EQ(SSGetTypeRC(handle, 2, 2, &type), 0);
            EXPECT_EQ(type, 0);
        });
    // After the successful attempt the cell holds a complete formula with a text result, so the
    // earlier failures left nothing that hinders storing or calculating it.
    int32_t type = 0;
    EXPECT_EQ(SSGetTypeRC(handle, 2, 2, &type), 0);
    EXPECT_EQ(type, -2);
}
