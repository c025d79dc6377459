// The workbook settings functions: defined names, validation rules, AutoFill lists,
// the palette, the data-transfer range, calculation options and the application
// name. Each is set through the API and read back through the API and the model;
// a refusal changes nothing and texts are refused, never cut.
#include "api_test_support.h"

#include "api/book_settings_api.h"
#include "foundation/memory_pools.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/defined_names.h"
#include "model/palette.h"
#include "model/sheet.h"
#include "support/engine_start_up.h"

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The view is made in SetUp and deleted by the base class in TearDown, so the view and workbook
// pointers are borrowed and hold good only while a test body runs.
class BookSettingsApiTest : public ApiViewTest {
protected:
    // The base SetUp comes first because it installs the factory that NewView depends on, and
    // because it counts the live views before this one exists. Counting later would make TearDown
    // expect the fixture's own view to survive.
    void SetUp() override {
        ApiViewTest::SetUp();
        InstallEngineStartUp(); // names and rules compile through the parser
        hss = NewView();
        // A fresh view has no workbook, and GetBook would answer null. Failing here is fatal, so
        // no test body runs with a null book.
        ASSERT_EQ(SSSetNumberRC(hss, 1, 1, 0.0), 0); // gives the view its workbook
        view = ViewOf(hss);
        book = view->GetBook();
    }

    // NewView has already put this handle on the base class's list, so tests use it without
    // deleting it.
    HSS hss = 0;
    CSSView* view = nullptr;
    CSSBook* book = nullptr;
};

TEST_F(BookSettingsApiTest, DefinedNamesSetReadCountAndDelete) {
    // One name is set through the plain function and the other through its local twin; both end up
    // in the same table, which is why the count below is 2.
    EXPECT_EQ(SSSetDefinedName(hss, "Rate", "2*3"), 0);
    EXPECT_EQ(SSSetDefinedNameLocal(hss, "Base", "$A$1"), 0);
    char text[64] = "junk";
    // The name was defined as Rate and is asked for as rate, so the lookup ignores case.
    EXPECT_EQ(SSGetDefinedName(hss, "rate", text, sizeof text), 0);
    EXPECT_STREQ(text, "2*3");
    EXPECT_EQ(SSGetDefinedNameLocal(hss, "Base", text, sizeof text), 0);
    EXPECT_STREQ(text, "$A$1");
    int count = 0;
    EXPECT_EQ(SSDefinedNameCount(hss, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(book->GetNameCount(), 2);
    // Indexes start at 1. Base answers at 2 although it sorts before Rate, so the numbering is not
    // alphabetical.
    EXPECT_EQ(SSGetDefinedNameByIndex(hss, 2, text, sizeof text), 0);
    EXPECT_STREQ(text, "Base");
    EXPECT_NE(book->FindName("Rate"), nullptr);

    EXPECT_EQ(SSDeleteDefinedName(hss, "Rate"), 0);
    // A name that is already gone and a null name get the same code, 33, so a caller can't tell
    // them apart by it.
    EXPECT_EQ(SSDeleteDefinedName(hss, "Rate"), 33);
    EXPECT_EQ(SSDeleteDefinedName(hss, nullptr), 33);
    EXPECT_EQ(book->FindName("Rate"), nullptr);
    EXPECT_EQ(SSDefinedNameCount(hss, nullptr), 2);
}

TEST_F(BookSettingsApiTest, DefinedNameRefusalsAndBuffers) {
    const std::string longest(255, 'n');
    const std::string tooLong(256, 'n');
    // The limit is 255 characters for the name itself. This is the one definition in the test that
    // succeeds, and it accounts for the count of 1 checked below.
    EXPECT_EQ(SSSetDefinedName(hss, longest.c_str(), "1"), 0);
    EXPECT_EQ(SSSetDefinedName(hss, tooLong.c_str(), "1"), 31) << "refused, never cut to 255";
    EXPECT_EQ(SSSetDefinedName(hss, "1abc", "1"), 31);
    EXPECT_EQ(SSSetDefinedName(hss, nullptr, "1"), 31);
    // The name is valid here and the formula is incomplete, so the code is 4 rather than the 31
    // given for bad names.
    EXPECT_EQ(SSSetDefinedName(hss, "Bad", "1+"), 4);
    EXPECT_EQ(book->GetNameCount(), 1);
    EXPECT_EQ(book->FindName("Bad"), nullptr);

    char text[8] = "junk";
    EXPECT_EQ(SSGetDefinedName(hss, "Unknown", text, sizeof text), 6);
    EXPECT_STREQ(text, "") << "emptied first";
    EXPECT_EQ(SSGetDefinedName(hss, nullptr, text, sizeof text), 6);
    // The getter by name has just emptied the buffer, so it is filled again to show that the
    // getter by index behaves differently. With one name defined, index 0 lies below the range and
    // index 2 above it.
    std::strcpy(text, "junk");
    EXPECT_EQ(SSGetDefinedNameByIndex(hss, 0, text, sizeof text), 2);
    EXPECT_EQ(SSGetDefinedNameByIndex(hss, 2, text, sizeof text), 2);
    EXPECT_STREQ(text, "junk") << "the by-index getter leaves the buffer on failure";
    // Index 1 exists, but its 255 characters can't fit in 8 bytes, so the answer is 5 for the room
    // and not 2 for the index.
    EXPECT_EQ(SSGetDefinedNameByIndex(hss, 1, text, sizeof text), 5);
    EXPECT_EQ(SSGetDefinedName(hss, longest.c_str(), text, 0), 5);
}

// A sheet rename can make a formula's text longer than the 2048-byte text buffer: the
// getters then say that the text does not fit, not that the formula cannot be written.
TEST_F(BookSettingsApiTest, AFormulaTextThatOutgrowsTheTextBufferDoesNotFit) {
    // Joins forty references to cell A1 of the given sheet with plus signs. For Sheet1 that is 40
    // x 9 characters and 39 signs, 399 in all, which is short enough for every setter below to
    // accept.
    const auto forty = [](const std::string& sheet) {
        std::string formula = sheet + "!A1";
        for (int k = 1; k < 40; ++k)
            formula += "+" + sheet + "!A1";
        return formula;
    };
    ASSERT_EQ(SSSetFormulaRC(hss, 1, 2, forty("Sheet1").c_str()), 0);
    ASSERT_EQ(SSSetDefinedName(hss, "Long", forty("Sheet1").c_str()), 0);
    ASSERT_EQ(SSSetPrintArea(hss, forty("Sheet1").c_str()), 0);
    ASSERT_EQ(SSSetValidationRule(hss, (forty("Sheet1") + ">0").c_str(), "m"), 0);
    // The caller's buffer is far larger than the renamed formula, so a too-short answer in the
    // loop can only come from the library's own text buffer.
    std::vector<char> text(8192);
    std::vector<char> message(64);
    const int size = static_cast<int>(text.size());

    // Forty references to a sheet of 60 letters take 40 x 64 bytes.
    ASSERT_EQ(SSSetSheetName(hss, 1, std::string(60, 'S').c_str()), 0);
    // Each getter is wrapped as a call without arguments so that one loop can hold them all to the
    // same result. They capture the buffers by reference, and therefore see what the loop writes
    // before each call.
    const std::vector<std::pair<const char*, std::function<int()>>> getters = {
        {"SSGetFormulaRC", [&] { return SSGetFormulaRC(hss, 1, 2, text.data(), size); }},
        {"SSGetFormulaLocalRC", [&] { return SSGetFormulaLocalRC(hss, 1, 2, text.data(), size); }},
        {"SSGetEntryRC", [&] { return SSGetEntryRC(hss, 1, 2, text.data(), size); }},
        {"SSGetDefinedName", [&] { return SSGetDefinedName(hss, "Long", text.data(), size); }},
        {"SSGetDefinedNameLocal", [&] { return SSGetDefinedNameLocal(hss, "Long", text.data(), size); }},
        {"SSGetPrintArea", [&] { return SSGetPrintArea(hss, text.data(), size); }},
        {"SSGetValidationRule",
         [&] {
             text[0] = '\0'; // the rule getter leaves a buffer it could not fill
             return SSGetValidationRule(hss, text.data(), size, message.data(), 64);
         }},
    };
    for (const auto& [name, get] : getters) {
        // A leading x makes the check for empty text meaningful: without it, a getter that never
        // touched the buffer would pass on the emptiness left by the one before.
        text[0] = 'x';
        EXPECT_EQ(get(), SSErrorBufTooShort) << name;
        EXPECT_STREQ(text.data(), "") << name;
    }
    // Short again, the texts are back.
    ASSERT_EQ(SSSetSheetName(hss, 1, "Data"), 0);
    EXPECT_EQ(SSGetEntryRC(hss, 1, 2, text.data(), size), 0);
    // An entry is given back with its leading equals sign, while a defined name and a rule come
    // back without one. All follow the sheet's new name, which shows that the failed reads did no
    // harm to the stored formulas.
    EXPECT_EQ(text.data(), "=" + forty("Data"));
    EXPECT_EQ(SSGetDefinedName(hss, "Long", text.data(), size), 0);
    EXPECT_EQ(text.data(), forty("Data"));
    EXPECT_EQ(SSGetValidationRule(hss, text.data(), size, message.data(), 64), 0);
    EXPECT_EQ(text.data(), forty("Data") + ">0");
}

TEST_F(BookSettingsApiTest, ValidationRuleAppliesToTheSelectionAndReadsBack) {
    ASSERT_EQ(view->SetSelection(CellRef(1, 1), CellRef(2, 2), CellRef(1, 1), TRUE), 0); // B2:C3
    EXPECT_EQ(SSSetValidationRule(hss, "B2>0", "Must be positive"), 0);
    char rule[64] = "junk";
    char message[64] = "junk";
    EXPECT_EQ(SSGetValidationRule(hss, rule, sizeof rule, message, sizeof message), 0);
    EXPECT_STREQ(rule, "B2>0");
    EXPECT_STREQ(message, "Must be positive");
    const CSSSheet* sheet = view->GetSheet();
    // Reads the rule index from a cell's format in the model, with row and column counted from 0.
    // An index of 0 means that the cell has no rule, as D4, just outside the selection, shows.
    const auto ruleAt = [&](int16_t row, int16_t col) {
        const CellRef cell(row, col);
        return sheet->CellFormatOf(sheet->GetCellAt(cell), cell).GetValidationRuleIndex();
    };
    EXPECT_NE(ruleAt(2, 2), 0) << "the whole selection has the rule";
    // Opposite corners of the selection carry the same index, so the cells refer to one shared
    // rule instead of having a copy each.
    EXPECT_EQ(ruleAt(2, 2), ruleAt(1, 1));
    EXPECT_EQ(ruleAt(3, 3), 0);

    std::strcpy(message, "keep");
    // The rule B2>0 needs 5 bytes with its terminator, so a size of 3 is too short. The next check
    // gives the rule enough room and the message too little, and the code is the same.
    EXPECT_EQ(SSGetValidationRule(hss, rule, 3, message, sizeof message), 5);
    EXPECT_STREQ(message, "keep") << "the message waits for the rule to fit";
    EXPECT_EQ(SSGetValidationRule(hss, rule, sizeof rule, message, 4), 5);
}

TEST_F(BookSettingsApiTest, ValidationRuleRefusals) {
    ASSERT_EQ(view->SetSelection(CellRef(0, 0), CellRef(0, 0), CellRef(0, 0), TRUE), 0);
    // The size of the rule table is noted so that the refusals below can be shown to add no entry,
    // not even one that no cell uses.
    const int rulesBefore = book->ValidationRules().GetSize();
    const std::string longest(255, 'm');
    const std::string tooLong(256, 'm');
    EXPECT_EQ(SSSetValidationRule(hss, "A1>0", tooLong.c_str()), 25) << "refused, never cut";
    // The four texts fail in different ways: a missing operand, an unclosed call, two values
    // without an operator, and a sheet that does not exist. All must end in the same code.
    for (const char* unparsed : {"A1>", "SUM(", "1 2", "NoSuchSheet!A1"})
        EXPECT_EQ(SSSetValidationRule(hss, unparsed, "x"), SSErrorBadValidationRule) << unparsed;
    EXPECT_EQ(book->ValidationRules().GetSize(), rulesBefore);
    ASSERT_EQ(SSSetEnableProtection(hss, TRUE), 0);
    // The rule and its message of 255 characters are both acceptable, as the same call proves once
    // protection is off. The 30 is therefore due to protection alone.
    EXPECT_EQ(SSSetValidationRule(hss, "A1>0", longest.c_str()), 30);
    ASSERT_EQ(SSSetEnableProtection(hss, FALSE), 0);
    EXPECT_EQ(SSSetValidationRule(hss, "A1>0", longest.c_str()), 0);
    std::vector<char> message(300);
    char rule[16];
    EXPECT_EQ(SSGetValidationRule(hss, rule, sizeof rule, message.data(), int(message.size())), 0);
    EXPECT_EQ(std::string(message.data()), longest);
}

TEST_F(BookSettingsApiTest, AutoFillListsAddReadAndDelete) {
    int count = 0;
    EXPECT_EQ(SSAutoFillItemsCount(hss, &count), 0);
    ASSERT_EQ(count, 4) << "the built-in day and month lists";
    // With four lists present, index 5 is one past the end and appends a new list. An index that
    // exists replaces that list instead.
    EXPECT_EQ(SSSetAutoFillItems(hss, 5, "low;mid;high"), 0);
    char text[64] = "";
    EXPECT_EQ(SSGetAutoFillItems(hss, 5, text, sizeof text), 0);
    EXPECT_STREQ(text, "low;mid;high");
    EXPECT_EQ(book->AutoFillLists().GetSize(), 5);

    // The limit of 255 applies to each item and not to the whole text: this one has 257 characters
    // and is accepted, because its longest item has exactly 255.
    const std::string longest = "a;" + std::string(255, 'i');
    const std::string tooLong = std::string(256, 'i') + ";b";
    EXPECT_EQ(SSSetAutoFillItems(hss, 6, longest.c_str()), 0);
    // List 5 already exists, so this would replace it. The reads that follow show that the refusal
    // left the old items in place.
    EXPECT_EQ(SSSetAutoFillItems(hss, 5, tooLong.c_str()), 25) << "an item longer than a cell is refused";
    EXPECT_EQ(SSGetAutoFillItems(hss, 5, text, sizeof text), 0);
    EXPECT_STREQ(text, "low;mid;high");
    EXPECT_EQ(SSSetAutoFillItems(hss, 0, "x"), 2);
    // There are six lists by now, so 7 would be the place for a new one and 8 would leave a gap.
    // Reading has no such extra place and stops at 6.
    EXPECT_EQ(SSSetAutoFillItems(hss, 8, "x"), 2);
    EXPECT_EQ(SSGetAutoFillItems(hss, 7, text, sizeof text), 2);
    EXPECT_EQ(SSGetAutoFillItems(hss, 5, text, 4), 5);
    EXPECT_EQ(SSGetAutoFillItems(hss, 5, nullptr, 4), 2);
    EXPECT_EQ(SSAutoFillItemsCount(hss, &count), 0);
    EXPECT_EQ(count, 6);

    EXPECT_EQ(SSDeleteAutoFillItems(hss, 5), 0);
    EXPECT_EQ(SSDeleteAutoFillItems(hss, 0), 2);
    // Deleting list 5 left five lists, so 6, which was valid a moment ago, is now out of range.
    EXPECT_EQ(SSDeleteAutoFillItems(hss, 6), 2);
    EXPECT_EQ(book->AutoFillLists().GetSize(), 5);
    EXPECT_EQ(SSAutoFillItemsCount(hss, nullptr), 2);
}

TEST_F(BookSettingsApiTest, PaletteEntriesWithinTheSettableOnes) {
    const unsigned long colours[2] = {0x00112233ul, 0x00445566ul};
    EXPECT_EQ(SSSetPaletteEntry(hss, 55, 2, colours), 0);
    unsigned long read[2] = {};
    EXPECT_EQ(SSGetPaletteEntry(hss, 55, 2, read), 0);
    EXPECT_EQ(read[0], colours[0]);
    EXPECT_EQ(read[1], colours[1]);
    COLORREF model = 0;
    ASSERT_NE(book->GetPalette(), nullptr);
    // The API counts entries from 1 and the model from 0. Writing two entries from 55 fills 55 and
    // 56, so the second colour is found at model index 55.
    EXPECT_EQ(book->GetPalette()->GetUserEntries(55, 1, &model), 0);
    EXPECT_EQ(model, colours[1]);

    struct Case {
        int first, count;
    };
    // The settable entries are 1 to 56, and a run must end inside them: 56 with a count of 2 would
    // reach 57. The INT_MAX cases would overflow if first and count were simply added before the
    // comparison.
    const Case bad[] = {{0, 1}, {56, 2}, {57, 1}, {1, 57}, {INT_MIN, 1}, {1, INT_MAX}, {INT_MAX, 1}};
    // The array has one element although some cases claim far more, so the range must be refused
    // before any colour is read.
    const unsigned long other[1] = {0x00ABCDEFul};
    for (const Case& c : bad) {
        EXPECT_EQ(SSSetPaletteEntry(hss, c.first, c.count, other), 2) << c.first << " " << c.count;
        EXPECT_EQ(SSGetPaletteEntry(hss, c.first, c.count, read), 2) << c.first << " " << c.count;
    }
    EXPECT_EQ(SSSetPaletteEntry(hss, 1, 1, nullptr), 2);
    EXPECT_EQ(SSSetPaletteEntry(hss, 1, 0, nullptr), 0) << "a count of 0 copies nothing";
    EXPECT_EQ(book->GetPalette()->GetUserEntries(55, 1, &model), 0);
    EXPECT_EQ(model, colours[1]);
}

TEST_F(BookSettingsApiTest, CalculationOptions) {
    // The outputs start at values that the getters never answer, so a getter that wrote nothing
    // would be noticed.
    int on = -1;
    EXPECT_EQ(SSSetAutoRecalc(hss, FALSE), 0);
    EXPECT_EQ(SSGetAutoRecalc(hss, &on), 0);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(book->GetFlags() & kBookAutoRecalc, 0);

    int enabled = -1;
    unsigned short most = 0;
    double change = 0;
    // These are the settings of a new workbook: iteration on, at most 100 rounds, and a change of
    // 0.001.
    EXPECT_EQ(SSGetIteration(hss, &enabled, &most, &change), 0);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(most, 100);
    EXPECT_DOUBLE_EQ(change, 0.001);
    EXPECT_EQ(SSSetIteration(hss, FALSE, 0, -1.5), 0) << "no range checks beyond the field";
    EXPECT_EQ(SSGetIteration(hss, &enabled, &most, &change), 0);
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(most, 0);
    EXPECT_EQ(change, -1.5);
    EXPECT_EQ(SSSetIteration(hss, TRUE, 65535, 0.5), 0);
    EXPECT_EQ(book->GetMaxIterations(), 65535);
    // Cut to 16 bits, -1 and INT_MAX would both become 65535, the value already stored. The count
    // alone could not reveal such a call, so the change and the iteration flag are checked as
    // well.
    for (int bad : {-1, 65536, INT_MAX}) {
        EXPECT_EQ(SSSetIteration(hss, FALSE, bad, 9.0), 2) << bad;
        EXPECT_EQ(book->GetMaxIterations(), 65535);
        EXPECT_EQ(book->GetMaxChange(), 0.5);
        EXPECT_NE(book->GetFlags() & kBookIteration, 0);
    }
    EXPECT_EQ(SSGetIteration(hss, &enabled, nullptr, &change), 2);

    EXPECT_EQ(SSSetPrecisionAsDisplayed(hss, TRUE), 0);
    EXPECT_EQ(SSGetPrecisionAsDisplayed(hss, &on), 0);
    EXPECT_EQ(on, 1);
    // The model keeps the opposite sense: precision as displayed is on when full precision is not
    // kept.
    EXPECT_FALSE(book->KeepsFullPrecision());
    EXPECT_EQ(SSSetPrecisionAsDisplayed(hss, FALSE), 0);
    EXPECT_TRUE(book->KeepsFullPrecision());
    EXPECT_EQ(SSGetAutoRecalc(hss, nullptr), 2);
}

TEST_F(BookSettingsApiTest, ApplicationNameNeedsNoWorkbook) {
    const HSS bare = NewView();
    EXPECT_EQ(SSSetAppName(bare, "Ledger"), 0);
    char text[8] = "junk";
    EXPECT_EQ(SSGetAppName(bare, text, sizeof text), 0);
    EXPECT_STREQ(text, "Ledger");
    EXPECT_EQ(ViewOf(bare)->GetBook(), nullptr) << "no default workbook was made";
    // Ledger takes 7 bytes with its terminator, so 6 is one too few.
    EXPECT_EQ(SSGetAppName(bare, text, 6), 5);
    EXPECT_EQ(SSSetAppName(bare, nullptr), 0);
    EXPECT_EQ(SSGetAppName(bare, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
}

TEST_F(BookSettingsApiTest, DataTransferRangeAnswersTheViewsCodes) {
    // The range is given relative and without a sheet, and is read back absolute with the sheet's
    // name in front.
    EXPECT_EQ(SSSetDataTransferRange(hss, "A1:B2"), 0);
    char text[32] = "junk";
    EXPECT_EQ(SSGetDataTransferRange(hss, text, sizeof text), 0);
    EXPECT_STREQ(text, "Sheet1!$A$1:$B$2");
    // This is a copy of the range, not a reference, so it still holds the old value when it is
    // compared after the refused calls.
    const CSSRange3D before = view->GetWindowInfo().dataTransferRange;
    EXPECT_EQ(SSSetDataTransferRange(hss, "1+2"), 7);
    EXPECT_EQ(SSSetDataTransferRange(hss, nullptr), 4) << "the empty text";
    EXPECT_EQ(SSGetDataTransferRange(hss, text, 0), 5);
    EXPECT_EQ(std::memcmp(&before, &view->GetWindowInfo().dataTransferRange, sizeof before), 0);
}

TEST_F(BookSettingsApiTest, MadeUpHandleIsRefusedEverywhere) {
    const HSS bad = 0x12345678u;
    // The marker must survive every call below: a getter given a bad handle may not write to its
    // number output.
    int out = -3;
    unsigned short most = 0;
    double change = 0;
    unsigned long colour = 0;
    char text[8] = "junk";
    const std::vector<std::function<int()>> calls = {
        [&] { return SSSetDefinedName(bad, "N", "1"); },
        [&] { return SSSetDefinedNameLocal(bad, "N", "1"); },
        [&] { return SSGetDefinedNameLocal(bad, "N", text, sizeof text); },
        [&] { return SSDeleteDefinedName(bad, "N"); },
        [&] { return SSDefinedNameCount(bad, &out); },
        [&] { return SSGetDefinedNameByIndex(bad, 1, text, sizeof text); },
        [&] { return SSSetValidationRule(bad, "A1>0", "x"); },
        [&] { return SSGetValidationRule(bad, text, sizeof text, text, sizeof text); },
        [&] { return SSGetAutoFillItems(bad, 1, text, sizeof text); },
        [&] { return SSSetAutoFillItems(bad, 5, "a;b"); },
        [&] { return SSAutoFillItemsCount(bad, &out); },
        [&] { return SSDeleteAutoFillItems(bad, 1); },
        [&] { return SSGetPaletteEntry(bad, 1, 1, &colour); },
        [&] { return SSSetPaletteEntry(bad, 1, 1, &colour); },
        [&] { return SSGetDataTransferRange(bad, text, sizeof text); },
        [&] { return SSSetDataTransferRange(bad, "A1"); },
        [&] { return SSGetAutoRecalc(bad, &out); },
        [&] { return SSSetAutoRecalc(bad, 1); },
        [&] { return SSGetIteration(bad, &out, &most, &change); },
        [&] { return SSSetIteration(bad, 1, 5, 0.1); },
        [&] { return SSGetPrecisionAsDisplayed(bad, &out); },
        [&] { return SSSetPrecisionAsDisplayed(bad, 1); },
        [&] { return SSGetAppName(bad, text, sizeof text); },
        [&] { return SSSetAppName(bad, "x"); },
        [&] { return SSGetDefinedName(bad, "N", text, sizeof text); },
    };
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i](), 8) << "call " << i;
    EXPECT_EQ(out, -3);
    EXPECT_STREQ(text, "") << "only the emptying getters touched the buffer";
}

} // namespace

namespace {

/// What a workbook setting changes, as text, so that a refused call can be seen to
/// have changed nothing.
std::string BookState(HSS hss, CSSBook& book) {
    // Gathers names with their formulas, AutoFill lists and the selection's rule into one string.
    // The return codes are included, so a getter that starts to fail also shows up as a
    // difference.
    std::string state;
    char text[512];
    for (int i = 1; i <= book.GetNameCount(); ++i) {
        state += std::to_string(SSGetDefinedNameByIndex(hss, i, text, sizeof text)) + text + "=";
        // The name is copied out because the next call uses the same buffer for the formula it
        // writes.
        const std::string name = text;
        state += std::to_string(SSGetDefinedName(hss, name.c_str(), text, sizeof text)) + text + ";";
    }
    int lists = 0;
    SSAutoFillItemsCount(hss, &lists);
    for (int i = 1; i <= lists; ++i)
        state += std::to_string(SSGetAutoFillItems(hss, i, text, sizeof text)) + text + ";";
    char message[300];
    state += std::to_string(SSGetValidationRule(hss, text, sizeof text, message, sizeof message));
    return state + text + message;
}

class BookSettingsPoolFailureTest : public BookSettingsApiTest {};

TEST_F(BookSettingsPoolFailureTest, FailedAllocationsChangeNothing) {
    // The selection is A1:B2, so the validation rule has four cells to change and can fail after
    // some of them are done.
    ASSERT_EQ(view->SetSelection(CellRef(0, 0), CellRef(1, 1), CellRef(0, 0), TRUE), 0);
    ASSERT_EQ(SSSetDefinedName(hss, "Old", "1"), 0);
    struct Call {
        const char* what;
        std::function<int()> run;
        bool keepsAll; ///< false: the range walker keeps the cells it changed before
    };
    // The order matters. The first call's formula needs Old, the second redefines Old, and the
    // rule refers to it again; the checks at the end expect the second and fourth to have taken
    // effect.
    const std::vector<Call> calls = {
        {"new name", [&] { return SSSetDefinedName(hss, "Fresh", "Old+$B$2*2"); }, true},
        {"redefined name", [&] { return SSSetDefinedName(hss, "Old", "SUM($A$1:$C$3)"); }, true},
        {"new list", [&] { return SSSetAutoFillItems(hss, 5, "north;south;east;west"); }, true},
        {"validation rule", [&] { return SSSetValidationRule(hss, "A1>Old", "Above the old rate"); }, false},
    };
    for (const Call& call : calls) {
        // Each round allows the call one allocation more than the last, so the failure moves
        // through the call step by step until it has enough and answers 0.
        for (long allowed = 0;; ++allowed) {
            const std::string before = BookState(hss, *book);
            int code = 0;
            {
                // The limit covers just the call under test. Its scope closes before the state is
                // read again, so that the getters do not run short themselves.
                ScopedPoolFailure failure(allowed);
                code = call.run();
            }
            if (code == 0)
                break;
            EXPECT_EQ(code, 3) << call.what << " with " << allowed << " allocations";
            if (call.keepsAll) {
                EXPECT_EQ(BookState(hss, *book), before)
                    << call.what << " with " << allowed << " allocations";
            }
            // The loop has no end of its own, so a call that never succeeds would run for ever
            // without this bound.
            ASSERT_LT(allowed, 10000) << call.what;
        }
    }
    char text[64];
    EXPECT_EQ(SSGetDefinedName(hss, "Old", text, sizeof text), 0);
    EXPECT_STREQ(text, "SUM($A$1:$C$3)");
    EXPECT_EQ(SSGetValidationRule(hss, text, sizeof text, text + 32, 32), 0);
    EXPECT_STREQ(text, "A1>Old");
}

} // namespace
