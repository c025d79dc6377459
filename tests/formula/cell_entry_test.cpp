//===- tests/formula/cell_entry_test.cpp - Entries, formula cells and their texts -===//
//
// What a user types, stored through the real parser, interpreter and formula-text
// writer, under the locale the program runs in (en_US, de_DE with its own separators
// and currency, ja_JP with its own date order and currency).
//
//===----------------------------------------------------------------------===//
#include "formula/engine_value_services.h"
#include "values/error_values.h"
#include "formula/formula_parser.h"
#include "values/formula_value.h"
#include "foundation/error_codes.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "model/cell_formula_services.h"
#include "model/cells.h"
#include "model/intl_settings.h"
#include "model/model_value_services.h"
#include "model/number_format.h"
#include "model/sheet.h"

#include "support/allocation_failures.h"
#include "support/engine_start_up.h"

#include "local_entry_text.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

namespace {

/// Number-format ids of the built-in formats the entries imply.
constexpr uint16_t kGeneralFormat = 0;
constexpr uint16_t kCurrencyDecimalsFormat = 7;
constexpr uint16_t kPercentFormat = 9;
constexpr uint16_t kFractionFormat = 13;
constexpr uint16_t kShortDateFormat = 14;
constexpr uint16_t kDayMonthYearFormat = 15;
constexpr uint16_t kDateTimeFormat = 22;

/// 25 December 2026 as a serial.
constexpr double kChristmas2026 = 46381;

// Judges the locale by its decimal separator alone. Where that is a comma, the cases also type a
// semicolon between arguments, as in "=SUM(1;2)". The global is read at each call, so a test has
// to call this from its body, once the suite has been set up.
bool GermanSeparators() {
    return g_intlSettings.decimalSeparator == ',';
}

// Gives each test a fresh book of its own, while the locale settings are process-wide and shared
// by the whole suite. A test that changes global state has to put it back itself, because TearDown
// gives up only the book.
class CellEntryTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        InstallEngineStartUp();
    }
    // The settings outlive the suite, so default-constructed ones are put back for whatever runs
    // next in the process. The assignment precedes the reload so that the symbols are loaded with
    // the defaults already in place.
    static void TearDownTestSuite() {
        g_intlSettings = IntlSettings();
        LoadLocalFormatSymbols();
    }

    // Takes the reference that TearDown gives back. Defaults and built-in tables are set up before
    // any test body runs, since the helpers look up cell-format record 15 without checking that it
    // exists.
    void SetUp() override {
        m_book = new CSSBook();
        m_book->AddRef();
        m_book->SetDefaults();
        m_book->EnsureBuiltinTables();
    }
    void TearDown() override { m_book->Release(false); }

    // Dereferences the first sheet unchecked, so it may be used only after SetUp.
    CSSSheet& Sheet() { return *m_book->GetSheet(0); }

    /// The number-format id of the cell's format; -1 without a cell.
    int NumberFormatOf(CellRef cell) {
        const ValueCell* found = Sheet().GetCellAt(cell);
        if (!found)
            return -1;
        // Takes two steps: the cell holds an index into the book's cell formats, and the record
        // found there holds the number-format id. A missing record also gives -1, which a caller
        // cannot tell from a missing cell.
        const auto* format =
            static_cast<const CellFormatRecord*>(m_book->CellFormats().RecordAt(found->GetFormatIndex()));
        return format ? format->GetNumberFormatIndex() : -1;
    }

    /// A cell-format index like 15 with number format `numberFormat`.
    uint16_t CellFormatWithNumberFormat(uint16_t numberFormat) {
        // Record 15 serves as a template and is never changed itself, since other cells may refer
        // to it by the same index.
        const auto* base = static_cast<const CellFormatRecord*>(m_book->CellFormats().RecordAt(15));
        auto* copy = static_cast<CellFormatRecord*>(base->Create());
        copy->CopyFrom(*base);
        // Has to follow CopyFrom, which would otherwise bring the template's number format back
        // over the new one.
        copy->SetNumberFormatIndex(numberFormat);
        return static_cast<uint16_t>(m_book->InternCellFormat(copy));
    }

    CSSBook* m_book = nullptr;
};

/// What one entry leaves in its cell.
struct EntryCase {
    const char* name;
    std::string enText; ///< as typed where "." is the decimal point (en_US, ja_JP)
    std::string deText; ///< as typed where "," is (de_DE)
    // Expected result of EnterEntry; 0 means the entry was accepted.
    int code;
    FormulaValueTag tag; ///< of the value; kTagBlank: no cell at all
    double number;       ///< number, logical or error code
    std::string text;    ///< a text value
    int numberFormat;    ///< number-format id of the cell's format (-1: no cell)
    int cellFormat;      ///< number-format id of the cell beforehand (-1: no cell)
};

// Runs one table of entries through the cell at row 0, column 0. Each case checks the returned
// code, the kind and content of the value, and the number format the cell ends up with.
TEST_F(CellEntryTest, EntriesStoreTheValueTypeAndFormatTheyMean) {
    // These two strings straddle the length limit: 255 bytes are stored as pooled text, while one
    // byte more is refused and leaves no cell.
    const std::string text255(255, 'x');
    const std::string text256(256, 'x');
    // Dates and amounts as this locale types them.
    const std::string christmas = formula_test::LocalDateText(2026, 12, 25);
    const std::string amount = formula_test::LocalCurrencyText("1", "234", "50");
    // The "reference" case points at A2, which is empty, so its formula yields the number 0 and
    // not a blank. The fraction case reads "1 3/4" as 1 + 0.75 = 1.75.
    const EntryCase cases[] = {
        {"255 bytes", text255, text255, 0, kTagPooledText, 0, text255, kGeneralFormat, -1},
        {"256 bytes", text256, text256, SSErrorStringTooLong, kTagBlank, 0, "", -1, -1},
        {"apostrophe digits", "'12", "'12", 0, kTagShortText, 0, "12", kGeneralFormat, -1},
        {"apostrophe formula", "'=A1", "'=A1", 0, kTagShortText, 0, "=A1", kGeneralFormat, -1},
        {"reference", "=A2", "=A2", 0, kTagNumber, 0, "", kGeneralFormat, -1},
        {"division by zero", "=1/0", "=1/0", 0, kTagError, kErrorDiv0, "", kGeneralFormat, -1},
        {"argument separator", "=SUM(1,2)", "=SUM(1;2)", 0, kTagNumber, 3, "", kGeneralFormat, -1},
        {"syntax error", "=SUM(1", "=SUM(1", SSErrorBadFormula, kTagBlank, 0, "", -1, -1},
        {"decimal", "2.5", "2,5", 0, kTagNumber, 2.5, "", kGeneralFormat, -1},
        {"date", christmas, christmas, 0, kTagNumber, kChristmas2026, "", kShortDateFormat, -1},
        {"date into a date cell", christmas, christmas, 0, kTagNumber, kChristmas2026, "",
         kDayMonthYearFormat, kDayMonthYearFormat},
        // Kinds differ (date-time, date), yet both show a date: the cell's own stays.
        {"date into a date-time cell", christmas, christmas, 0, kTagNumber, kChristmas2026, "",
         kDateTimeFormat, kDateTimeFormat},
        {"logical", "TRUE", "TRUE", 0, kTagLogical, 1, "", kGeneralFormat, -1},
        {"error", "#N/A", "#N/A", 0, kTagError, kErrorNA, "", kGeneralFormat, -1},
        {"fraction", "1 3/4", "1 3/4", 0, kTagNumber, 1.75, "", kFractionFormat, -1},
        {"percent", "50%", "50%", 0, kTagNumber, 0.5, "", kPercentFormat, -1},
        {"currency", amount, amount, 0, kTagNumber, 1234.5, "", kCurrencyDecimalsFormat, -1},
    };
    const bool german = GermanSeparators();
    for (const EntryCase& c : cases) {
        const std::string typed = german ? c.deText : c.enText;
        SCOPED_TRACE(std::string(c.name) + ": " + typed);
        const CellRef cell(0, 0);
        // The format must be on the cell before the entry is typed, so the cell is created first.
        // Cases with -1 start without a cell and show the format the entry itself brings.
        if (c.cellFormat >= 0)
            Sheet().GetConstantCell(0, 0)->SetFormatIndex(
                CellFormatWithNumberFormat(static_cast<uint16_t>(c.cellFormat)));
        EXPECT_EQ(c.code, Sheet().EnterEntry(nullptr, cell, typed.c_str()));
        // Reading with recalculation brings a formula up to date.
        Sheet().ReadCellNumber(cell, true);
        const ValueCell* stored = Sheet().GetCellAt(cell);
        // A blank tag in the table demands that no cell exists at all; a cell holding a blank
        // value would fail here.
        if (c.tag == kTagBlank) {
            EXPECT_EQ(nullptr, stored);
        } else if (stored == nullptr) {
            // Records the failure without leaving the test, so the loop still clears the row and
            // goes on to the remaining cases.
            ADD_FAILURE() << "no cell";
        } else {
            const CellValue& value = stored->Value();
            // A wrong tag does not stop the case. The branches below follow the type actually
            // stored, so only the getter that fits the value is called.
            EXPECT_EQ(c.tag, value.GetTag());
            if (value.IsNumber()) {
                EXPECT_DOUBLE_EQ(c.number, value.GetNumber());
            } else if (value.IsLogical()) {
                EXPECT_EQ(c.number, value.GetLogical());
            } else if (value.IsError()) {
                EXPECT_EQ(c.number, value.GetErrorCode());
            } else if (value.IsText()) {
                // The expected side is a std::string, which makes this a comparison of characters
                // and not of pointers.
                EXPECT_EQ(c.text, value.TextPtr());
            }
        }
        // Also covers refused entries, for which both sides are -1.
        EXPECT_EQ(c.numberFormat, NumberFormatOf(cell));
        Sheet().SetAt(0, nullptr); // the next entry starts from an empty sheet
    }
}

TEST_F(CellEntryTest, ApostropheEntriesShowTheirApostropheAgainAndRetypeAsText) {
    ASSERT_EQ(0, Sheet().EnterEntry(nullptr, CellRef(0, 0), "'12"));
    EXPECT_STREQ("'12", Sheet().GetEntryText(0, 0));
    // The apostrophe belongs to the entry text only; the cell's text value is the two characters
    // after it.
    EXPECT_STREQ("12", Sheet().GetCellText(CellRef(0, 0), false));
    // Typing a plain number over it drops the prefix again.
    ASSERT_EQ(0, Sheet().EnterEntry(nullptr, CellRef(0, 0), "12"));
    EXPECT_EQ(12, Sheet().ReadCellNumber(CellRef(0, 0), false));
    EXPECT_STREQ("12", Sheet().GetEntryText(0, 0));
}

TEST_F(CellEntryTest, FormulaCellsHaveTheirFormulaAsEntryAndFormulaText) {
    const bool german = GermanSeparators();
    ASSERT_EQ(0, Sheet().EnterEntry(nullptr, CellRef(1, 1), german ? "=SUM(A1;2,5)" : "=SUM(A1,2.5)"));
    // The last argument chooses the notation: false gives commas and decimal points under every
    // locale, true gives the separators of the running one. Neither form has the leading equals
    // sign, which only the entry text adds.
    EXPECT_STREQ("SUM(A1,2.5)", Sheet().GetFormulaText(CellRef(1, 1), false));
    EXPECT_STREQ(german ? "SUM(A1;2,5)" : "SUM(A1,2.5)", Sheet().GetFormulaText(CellRef(1, 1), true));
    EXPECT_STREQ(german ? "=SUM(A1;2,5)" : "=SUM(A1,2.5)", Sheet().GetEntryText(1, 1));
    EXPECT_STREQ("", Sheet().GetFormulaText(CellRef(0, 0), false)) << "no cell";
    // A bounded destination gets no byte past its size.
    char small[8];
    std::memset(small, '#', sizeof small);
    // The formula text has 11 characters, so a size of 4 forces it to be cut. The '#' filling then
    // shows whether bytes 4 to 7 were touched.
    Sheet().WriteCellFormulaText(CellRef(1, 1), small, 4, false);
    EXPECT_LT(strnlen(small, 4), 4u) << "terminated inside its size";
    EXPECT_EQ(std::string(4, '#'), std::string(small + 4, 4));
}

TEST_F(CellEntryTest, AHiddenFormulaHasNoEntryTextOnAProtectedSheet) {
    ASSERT_EQ(0, Sheet().SetCellFormula(CellRef(0, 0), "1+2", false));
    const auto* base = static_cast<const CellFormatRecord*>(m_book->CellFormats().RecordAt(15));
    auto* hidden = static_cast<CellFormatRecord*>(base->Create());
    hidden->CopyFrom(*base);
    hidden->SetHidden(true);
    Sheet().GetCellAt(CellRef(0, 0))->SetFormatIndex(static_cast<uint16_t>(m_book->InternCellFormat(hidden)));
    // Hiding alone changes nothing. The text disappears only while the format is hidden and the
    // sheet is protected, and it returns once protection is off.
    EXPECT_STREQ("=1+2", Sheet().GetEntryText(0, 0));
    Sheet().SetEnableProtection(true);
    EXPECT_STREQ("", Sheet().GetEntryText(0, 0));
    Sheet().SetEnableProtection(false);
    EXPECT_STREQ("=1+2", Sheet().GetEntryText(0, 0));
}

TEST_F(CellEntryTest, AFormulaUnderManualRecalculationShowsItsResultAtOnce) {
    ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(0, 0), 4));
    // Clearing the two pending flags along with the automatic one ensures that the flags found
    // below were set by the entry itself.
    m_book->ClearFlags(kBookAutoRecalc | kBookRecalcPending | kBookChainDirty);
    ASSERT_EQ(0, Sheet().EnterEntry(nullptr, CellRef(0, 1), "=A1*2"));
    // Reads the stored value directly, so no reader can have triggered the calculation: 4 * 2 = 8
    // was worked out during the entry. The book is marked as pending all the same.
    EXPECT_EQ(8, Sheet().GetCellAt(CellRef(0, 1))->Value().GetNumber()) << "no recalculation ran";
    EXPECT_EQ(kBookChainDirty | kBookRecalcPending,
              m_book->GetFlags() & (kBookChainDirty | kBookRecalcPending));
    // Changing A1 leaves the formula waiting for a recalculation, which the readers do
    // not start while recalculation is manual.
    ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(0, 0), 5));
    EXPECT_EQ(8, Sheet().ReadCellNumber(CellRef(0, 1), true));
    // Brings the formula up to date even though the automatic flag is clear: 5 * 2 = 10. The read
    // that follows passes false, so the new value has to come from this call.
    EXPECT_EQ(0, RecalcIfAutomatic(*m_book, false));
    EXPECT_EQ(10, Sheet().ReadCellNumber(CellRef(0, 1), false));
    EXPECT_EQ(0, m_book->GetFlags() & kBookRecalcPending);
}

TEST_F(CellEntryTest, ReadersRecalculateAPendingAutomaticBookFirst) {
    ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(0, 0), 8));
    ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(1, 0), 3));
    ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(2, 0), 4));
    ASSERT_EQ(0, Sheet().SetCellFormula(CellRef(3, 0), "A1*2+A2-A3/4", false));
    EXPECT_TRUE(Sheet().GetCellAt(CellRef(3, 0))->Value().IsBlank()) << "automatic: evaluated later";
    // Without recalculation the reader takes the still blank value as 0. With it, the next line
    // gets 8 * 2 + 3 - 4 / 4 = 18.
    EXPECT_EQ(0, Sheet().ReadCellNumber(CellRef(3, 0), false));
    EXPECT_EQ(18, Sheet().ReadCellNumber(CellRef(3, 0), true));
    // Builds on the formula above: A4 holds 18, so the comparison gives true.
    ASSERT_EQ(0, Sheet().SetCellFormula(CellRef(4, 0), "A4>10", false));
    EXPECT_TRUE(Sheet().GetCellLogical(CellRef(4, 0), true));
    ASSERT_EQ(0, Sheet().SetCellFormula(CellRef(5, 0), "\"a\"&\"b\"", false));
    EXPECT_STREQ("ab", Sheet().GetCellText(CellRef(5, 0), true));
    EXPECT_EQ(0, Sheet().ReadCellNumber(CellRef(5, 0), true)) << "a text reads as 0";
}

TEST_F(CellEntryTest, FormulaWritesRefuseWhatTheyCannotStoreAndKeepTheCell) {
    ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(0, 0), 7));
    // Two characters plus 1022 digits make 1024, which is over the accepted length although the
    // formula itself is well formed.
    const std::string tooLong = "1+" + std::string(1022, '1');
    EXPECT_EQ(SSErrorFormulaTooLong, Sheet().SetCellFormula(CellRef(0, 0), tooLong.c_str(), false));
    EXPECT_EQ(SSErrorBadFormula, Sheet().SetCellFormula(CellRef(0, 0), "1+", false));
    EXPECT_EQ(SSErrorBadFormula, Sheet().SetCellFormula(CellRef(0, 0), nullptr, false));
    // None of the three refusals above may have replaced the number with a formula or cleared it.
    EXPECT_EQ(7, Sheet().GetCellAt(CellRef(0, 0))->Value().GetNumber());
    EXPECT_EQ(SSErrorBadRC, Sheet().SetCellFormula(CellRef(-1, 0), "1", false));
    // Without the parser installed nothing compiles.
    SetCellFormulaCompiler(nullptr);
    EXPECT_EQ(SSErrorBadFormula, Sheet().SetCellFormula(CellRef(0, 0), "1", false));
    // The compiler hook is global, so it has to be installed again or every later test that writes
    // a formula would fail.
    InstallProgramServices();
    EXPECT_EQ(7, Sheet().GetCellAt(CellRef(0, 0))->Value().GetNumber());
}

TEST_F(CellEntryTest, AFormulaWriteThatRunsOutOfMemoryLeavesTheCellAsItWas) {
    ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(0, 0), 7));
    // Kept to check identity as well as content: after a failed write the sheet must still hold
    // this very cell object.
    const ValueCell* before = Sheet().GetCellAt(CellRef(0, 0));
    UntilAllocationsSuffice(
        [&] { return Sheet().SetCellFormula(CellRef(0, 0), "A2*2+SUM(B1:B3)", false) == 0; },
        [&] {
            // A mismatch leaves only this lambda, before the old pointer is dereferenced, so a
            // cell that was replaced and freed is not read.
            ASSERT_EQ(before, Sheet().GetCellAt(CellRef(0, 0)));
            EXPECT_EQ(7, before->Value().GetNumber());
        });
    // Shows that the loop ended with a write that succeeded, not merely with failures that did no
    // harm.
    EXPECT_TRUE(Sheet().GetCellAt(CellRef(0, 0))->IsFormula());
    // A new row far down goes again when its cell cannot be made.
    UntilAllocationsSuffice([&] { return Sheet().SetCellFormula(CellRef(9000, 9), "1", false) == 0; },
                            [&] { EXPECT_EQ(nullptr, Sheet().RowAt(9000)); });
}

} // namespace
