// The sheet's cell readers and writers without the formula engine: values as stored,
// the inline and pooled forms of texts, entry texts of date numbers, the used range,
// the Ctrl+arrow edge, and writes that run out of memory.
#include "values/error_values.h"
#include "values/formula_value.h"
#include "foundation/mbcs_strings.h"
#include "foundation/error_codes.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/builtin_formats.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/model_value_services.h"
#include "model/number_rendering.h"
#include "model/rows.h"
#include "model/sheet.h"

#include "support/allocation_failures.h"
#include "support/program_services.h"
#include "user_locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

namespace {

TEST(CellAccess, ValuesAndNumbersComeStraightFromTheCells) {
    auto* book = new CSSBook();
    book->AddRef();
    book->SetDefaults();
    CSSSheet& sheet = *book->GetSheet(0);
    sheet.GetConstantCell(0, 0)->SetNumber(2.5);
    const std::string longText(100, 't');
    sheet.GetConstantCell(0, 1)->SetText(longText.c_str());
    sheet.GetConstantCell(0, 2);              // blank
    sheet.GetConstantCell(0, 3)->SetError(7); // #DIV/0!

    FormulaValue value;
    value.SetNumber(9);
    sheet.GetCellValue(value, 0, 0);
    EXPECT_EQ(2.5, value.GetNumber());
    sheet.GetCellValue(value, 0, 1);
    ASSERT_TRUE(value.IsText());
    EXPECT_EQ(longText, value.TextPtr());
    EXPECT_NE(sheet.CellAt(0, 1)->Value().TextPtr(), value.TextPtr()) << "a copy, not the cell's own text";
    sheet.GetCellValue(value, 0, 3);
    EXPECT_EQ(kErrorDiv0, value.GetErrorCode());
    for (auto [row, col] : {std::pair{5, 5}, std::pair{-1, 0}, std::pair{0, -1}, std::pair{20000, 0}}) {
        value.SetNumber(9);
        sheet.GetCellValue(value, static_cast<int16_t>(row), static_cast<int16_t>(col));
        EXPECT_TRUE(value.IsBlank()) << row << "," << col;
    }

    struct Case {
        int row, col;
        bool numeric;
        double number;
    } const cases[] = {
        {0, 0, true, 2.5},  // a number
        {7, 7, true, 0.0},  // no cell: 0
        {0, 1, false, 0.0}, // a text
        {0, 2, false, 0.0}, // an existing blank cell is no number
        {0, 3, false, 0.0}, // an error
        {-5, 0, true, 0.0}, // outside the sheet: no cell
    };
    for (const Case& c : cases) {
        double number = -1.0;
        EXPECT_EQ(c.numeric,
                  sheet.GetNumberIfNumeric(static_cast<int16_t>(c.row), static_cast<int16_t>(c.col), number))
            << c.row << "," << c.col;
        if (c.numeric) {
            EXPECT_EQ(c.number, number) << c.row << "," << c.col;
        }
    }
    value.Release();
    book->Release(false);
}

/// A ready book of one sheet, released at the end.
class CellWriteTest : public testing::Test {
protected:
    void SetUp() override {
        // Texts read as numbers the way start-up sets up.
        InstallProgramServices();
        m_book = new CSSBook();
        m_book->AddRef();
        m_book->SetDefaults();
        m_book->EnsureBuiltinTables();
    }
    void TearDown() override { m_book->Release(false); }

    CSSSheet& Sheet() { return *m_book->GetSheet(0); }

    /// A cell-format index like 15 with number format `numberFormat`.
    uint16_t FormatWithNumberFormat(uint16_t numberFormat) {
        auto* format = CopyOfDefaultFormat();
        format->SetNumberFormatIndex(numberFormat);
        return static_cast<uint16_t>(m_book->InternCellFormat(format));
    }
    CellFormatRecord* CopyOfDefaultFormat() {
        const auto* base = static_cast<const CellFormatRecord*>(m_book->CellFormats().RecordAt(15));
        auto* copy = static_cast<CellFormatRecord*>(base->Create());
        copy->CopyFrom(*base);
        return copy;
    }

    CSSBook* m_book = nullptr;
};

TEST_F(CellWriteTest, WritersStoreWhatTheHostGivesAndRefuseWhatNoCellHolds) {
    const CellRef a1(0, 0);
    ASSERT_EQ(0, Sheet().SetCellNumber(a1, 1.25));
    EXPECT_EQ(1.25, Sheet().ReadCellNumber(a1, true));
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        ASSERT_EQ(0, Sheet().SetCellNumber(a1, bad));
        EXPECT_EQ(kErrorNum, Sheet().GetCellAt(a1)->Value().GetErrorCode()) << bad;
    }
    ASSERT_EQ(0, Sheet().SetCellLogical(a1, true));
    EXPECT_TRUE(Sheet().GetCellLogical(a1, true));
    EXPECT_EQ(1, Sheet().ReadCellNumber(a1, false));
    ASSERT_EQ(0, Sheet().SetCellText(a1, nullptr));
    EXPECT_STREQ("", Sheet().GetCellAt(a1)->Value().TextPtr()) << "a null text is the empty text";
    ASSERT_EQ(0, Sheet().SetCellText(a1, "12"));
    EXPECT_EQ(12, Sheet().ReadCellNumber(a1, false)) << "number-or-zero of a text";
    EXPECT_FALSE(Sheet().GetCellLogical(CellRef(5, 5), false)) << "no cell";
    EXPECT_EQ(0, Sheet().ReadCellNumber(CellRef(5, 5), false));
    EXPECT_EQ(SSErrorBadRC, Sheet().SetCellNumber(CellRef(-1, 0), 1));
    EXPECT_EQ(SSErrorBadRC, Sheet().SetCellText(CellRef(0, 256), "x"));
    EXPECT_EQ(SSErrorBadRC, Sheet().EnterEntry(nullptr, CellRef(16384, 0), "1"));
    // Each write marks a recalculation and the book modified.
    m_book->ClearFlags(kBookRecalcPending | kBookModified);
    ASSERT_EQ(0, Sheet().SetCellNumber(a1, 3));
    EXPECT_EQ(kBookRecalcPending | kBookModified, m_book->GetFlags() & (kBookRecalcPending | kBookModified));
}

TEST_F(CellWriteTest, TextsUpToElevenBytesStayInTheCellLongerOnesArePooled) {
    struct Case {
        size_t length;
        int code;
        FormulaValueTag tag;
    } const cases[] = {
        {11, 0, kTagShortText},
        {12, 0, kTagPooledText},
        {255, 0, kTagPooledText},
        {256, SSErrorStringTooLong, kTagBlank},
    };
    for (const Case& c : cases) {
        const std::string text(c.length, 'a');
        for (bool entered : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.length << (entered ? " entered" : " set"));
            const CellRef cell(1, 1);
            if (Sheet().GetSize() > 1)
                Sheet().SetAt(1, nullptr);
            // An entry's leading apostrophe is not stored and does not count.
            const int code = entered ? Sheet().EnterEntry(nullptr, cell, ("'" + text).c_str())
                                     : Sheet().SetCellText(cell, text.c_str());
            EXPECT_EQ(c.code, code);
            const ValueCell* stored = Sheet().GetCellAt(cell);
            if (c.tag == kTagBlank) {
                EXPECT_EQ(nullptr, stored);
                continue;
            }
            ASSERT_NE(nullptr, stored);
            EXPECT_EQ(c.tag, stored->Value().GetTag());
            EXPECT_EQ(text, stored->Value().TextPtr());
        }
    }
}

TEST_F(CellWriteTest, DateNumbersAreEnteredInTheBooksDateAndTimeFormats) {
    const uint16_t date = FormatWithNumberFormat(14);     // m/d/yy: a date
    const uint16_t dateTime = FormatWithNumberFormat(22); // m/d/yy h:mm: a date-time
    const NumberFormatRecord* general = nullptr;
    struct Case {
        const char* name;
        uint16_t format;
        double number;
        const NumberFormatRecord* entryFormat; // null: the plain text
    } const cases[] = {
        {"time of a date-time", dateTime, 0.5, &m_book->DefaultTimeFormat()},
        {"date-time of a date-time", dateTime, 46381.25, &m_book->DefaultDateTimeFormat()},
        {"day of a date", date, 46381, &m_book->DefaultDateFormat()},
        {"fraction of a date", date, 46381.5, &m_book->DefaultDateTimeFormat()},
        {"a date below 1", date, 0.5, general},
        {"a date from 65381", date, 65381, general},
        {"a negative date-time", dateTime, -1, general},
        {"a date-time from 65381", dateTime, 65381, general},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(0, 0), c.number));
        Sheet().GetCellAt(CellRef(0, 0))->SetFormatIndex(c.format);
        std::string expected;
        if (c.entryFormat) {
            FormulaValue value;
            value.SetNumber(c.number);
            ASSERT_TRUE(c.entryFormat->FormatValue(value, FormatBlanks::Plain)) << "blanks as typed";
            expected = TheFormatRenderState().output;
        } else {
            expected = Sheet().GetCellText(CellRef(0, 0), false);
        }
        EXPECT_EQ(expected, Sheet().GetEntryText(0, 0));
    }
    // 65536 would pack as row 0.
    EXPECT_STREQ("", Sheet().GetEntryText(65536, 0));
    EXPECT_STREQ("", Sheet().GetEntryText(0, -1));
}

/// A book made under the user's locale as start-up loads it: its regional settings,
/// format symbols and date words, from which the book's formats are built.
class LocaleCellWriteTest : public CellWriteTest {
protected:
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }
    void SetUp() override {
        LoadUserLocale();
        CellWriteTest::SetUp();
    }
};

TEST_F(LocaleCellWriteTest, TheEntryTextOfEveryBuiltinFormatTypesBackToTheSameValue) {
    // What the edit line shows is typed back as it stands: through each built-in
    // number format of the kinds a number can take, the entry text entered again gives
    // the same number (times to their whole seconds, which is all the text shows).
    const double kWholeSecond = 1.0 / 86400;
    const double numbers[] = {
        0,
        1,
        -1,
        1234.5,
        -0.125,
        0.3333333333333,
        1e-7,
        123456789012345.0,
        2.5e20, // numbers
        46381,
        46381.25,
        46381 + 45296 * kWholeSecond, // dates
        0.5,
        0.75 + 15 * kWholeSecond, // times
    };
    const uint32_t kinds[] = {ZtGeneralType,  ZtNumberType,  ZtCurrencyType, ZtDateType,
                              ZtDateTimeType, ZtPercentType, ZtFractionType, ZtScientificType};
    const CellRef a1(0, 0);
    int formats = 0;
    for (uint16_t id = 0; id < kBuiltinFormatCount; ++id) {
        const auto* record = static_cast<const NumberFormatRecord*>(m_book->NumberFormats().RecordAt(id));
        if (record == nullptr ||
            std::find(std::begin(kinds), std::end(kinds), record->Section(0).kind) == std::end(kinds))
            continue;
        ++formats;
        const uint16_t format = FormatWithNumberFormat(id);
        for (double number : numbers) {
            ASSERT_EQ(0, Sheet().SetCellNumber(a1, number));
            Sheet().GetCellAt(a1)->SetFormatIndex(format);
            const std::string text = Sheet().GetEntryText(0, 0);
            SCOPED_TRACE("format " + std::to_string(id) + " (" + record->ToText(FormatTextCanonical) + "), " +
                         std::to_string(number) + " as \"" + text + "\"");
            ASSERT_EQ(0, Sheet().EnterEntry(nullptr, a1, text.c_str()));
            const CellValue& typed = Sheet().GetCellAt(a1)->Value();
            ASSERT_TRUE(typed.IsNumber()) << "the entry text reads as text";
            EXPECT_NEAR(number, typed.GetNumber(), std::fabs(number) * 1e-15 + kWholeSecond / 1000);
        }
    }
    EXPECT_GE(formats, 30) << "the built-in formats are read";
}

TEST_F(CellWriteTest, TheUsedRangeSpansTheCellsOfTheSheet) {
    const CSSRange none(-1, -1, -1, -1);
    const auto equals = [](const CSSRange& a, const CSSRange& b) {
        return a.firstRow == b.firstRow && a.firstCol == b.firstCol && a.lastRow == b.lastRow &&
               a.lastCol == b.lastCol;
    };
    EXPECT_TRUE(equals(none, Sheet().GetUsedRange())) << "an empty sheet";
    Sheet().GetRow(3); // a row without cells
    EXPECT_TRUE(equals(none, Sheet().GetUsedRange()));
    Sheet().GetConstantCell(2, 5);
    Sheet().GetConstantCell(7, 1)->SetNumber(1);
    EXPECT_TRUE(equals(CSSRange(2, 1, 7, 5), Sheet().GetUsedRange()));
    // A row whose slots were all emptied holds no cells.
    Sheet().RowAt(2)->SetAt(5, nullptr);
    EXPECT_TRUE(equals(CSSRange(7, 1, 7, 1), Sheet().GetUsedRange()));
}

TEST_F(CellWriteTest, TheDataEdgeRunsToTheEndOfARunOrOverAGap) {
    // Row 0: columns 2-4 and 8 filled, column 5 an existing blank cell.
    for (int column : {2, 3, 4, 8})
        Sheet().GetConstantCell(0, column)->SetNumber(column);
    Sheet().GetConstantCell(0, 5);
    struct Case {
        int direction;
        int row, column;
        int toRow, toColumn;
    } const cases[] = {
        {1, 0, 3, 0, 4},     // inside a run: its last cell
        {1, 0, 4, 0, 8},     // from a run's end over the gap (a blank cell counts as empty)
        {1, 0, 8, 0, 255},   // no cell beyond: the edge
        {1, 0, 0, 0, 2},     // from an empty cell to the first filled one
        {1, 0, 1, 0, 2},     // an empty cell beside a run stops on it
        {0, 0, 2, 0, 0},     // left from a run's first cell: the edge
        {0, 0, 0, 0, 0},     // at the edge: stays
        {1, 0, 255, 0, 255}, // at the edge: stays
        {0, 0, 8, 0, 4},     // left over the gap
        {3, 0, 2, 16383, 2}, // down: nothing below
        {2, 16383, 2, 0, 2}, // up to the filled cell
        {7, 0, 3, 0, 3},     // no such direction
    };
    for (const Case& c : cases) {
        CellRef cell(static_cast<int16_t>(c.row), static_cast<int16_t>(c.column));
        Sheet().FindDataEdge(c.direction, cell);
        EXPECT_EQ(c.toRow, cell.GetRow()) << c.direction << " from " << c.row << "," << c.column;
        EXPECT_EQ(c.toColumn, cell.GetCol()) << c.direction << " from " << c.row << "," << c.column;
    }
}

TEST_F(CellWriteTest, ACellWhoseRuleHasAFormulaIsHandedBackForTheEntryToKeep) {
    auto* rule = new ValidationRule();
    const uint8_t truth[] = {ptgBool, 1};
    rule->SetFormula(CompiledFormula::Allocate(sizeof truth));
    rule->Formula()->Construct(truth, sizeof truth, false, false);
    const int ruleIndex = m_book->ValidationRules().FindOrAdd(rule);
    CellFormatRecord* ruled = CopyOfDefaultFormat();
    ruled->SetValidationRuleIndex(static_cast<uint16_t>(ruleIndex));
    const auto format = static_cast<uint16_t>(m_book->InternCellFormat(ruled));
    ValueCell* old = Sheet().GetConstantCell(0, 0);
    old->SetFormatIndex(format);
    old->SetNumber(5);

    ValueCell* cell = nullptr;
    ASSERT_EQ(0, Sheet().GetOrCreateCell(CellRef(0, 0), cell, nullptr, true, false));
    EXPECT_EQ(old, cell) << "without the caller asking, the cell is used in place";
    m_book->ClearFlags(kBookChainDirty | kBookRecalcPending);
    ValueCell* previous = nullptr;
    ASSERT_EQ(0, Sheet().GetOrCreateCell(CellRef(0, 0), cell, &previous, true, false));
    EXPECT_EQ(old, previous);
    EXPECT_NE(old, cell);
    EXPECT_EQ(cell, Sheet().GetCellAt(CellRef(0, 0)));
    EXPECT_EQ(format, cell->GetFormatIndex());
    EXPECT_TRUE(cell->Value().IsBlank());
    EXPECT_EQ(5, previous->Value().GetNumber());
    EXPECT_EQ(kBookChainDirty | kBookRecalcPending,
              m_book->GetFlags() & (kBookChainDirty | kBookRecalcPending));
    delete previous;
}

//===-- Running out of memory ----------------------------------------------===//

/// What a failed write must leave exactly as it was.
struct CellSnapshot {
    explicit CellSnapshot(CSSSheet& sheet, CellRef cell)
        : sheet(sheet), cell(cell), pointer(sheet.GetCellAt(cell)), rowCount(sheet.GetSize()),
          rowExists(sheet.RowAt(cell.GetRow()) != nullptr), bytes(PoolBytesInUse()) {
        if (pointer) {
            tag = pointer->Value().GetTag();
            format = pointer->GetFormatIndex();
            if (pointer->Value().IsText())
                text = pointer->Value().TextPtr();
        }
    }
    void ExpectUnchanged() const {
        const ValueCell* now = sheet.GetCellAt(cell);
        EXPECT_EQ(pointer, now);
        EXPECT_EQ(rowCount, sheet.GetSize());
        EXPECT_EQ(rowExists, sheet.RowAt(cell.GetRow()) != nullptr);
        if (now) {
            EXPECT_EQ(tag, now->Value().GetTag());
            EXPECT_EQ(format, now->GetFormatIndex());
            if (now->Value().IsText()) {
                EXPECT_EQ(text, now->Value().TextPtr());
            }
        }
        // Spare capacity may stay only when arrays had to grow.
        if (rowExists) {
            EXPECT_EQ(bytes, PoolBytesInUse());
        }
    }

    CSSSheet& sheet;
    CellRef cell;
    const ValueCell* pointer;
    int rowCount;
    bool rowExists;
    size_t bytes;
    FormulaValueTag tag = kTagBlank;
    uint16_t format = 0;
    std::string text;
};

TEST_F(CellWriteTest, AWriteThatRunsOutOfMemoryLeavesTheCellAsItWas) {
    const std::string oldText(40, 'o');
    const std::string newText(60, 'n');
    // An existing text, a formula cell to be replaced, and no cell in no row.
    ASSERT_EQ(0, Sheet().SetCellText(CellRef(0, 0), oldText.c_str()));
    const uint8_t tokens[] = {ptgBool, 1};
    Sheet().GetRow(1)->EnsureSize(1);
    Sheet().RowAt(1)->SetAt(0, FormulaCell::New(tokens, sizeof tokens, false, false));
    struct Case {
        const char* name;
        CellRef cell;
    } const cases[] = {
        {"a pooled text over a pooled text", CellRef(0, 0)},
        {"a text over a formula", CellRef(1, 0)},
        {"a text in a new row", CellRef(900, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CellSnapshot before(Sheet(), c.cell);
        UntilAllocationsSuffice([&] { return Sheet().SetCellText(c.cell, newText.c_str()) == 0; },
                                [&] { before.ExpectUnchanged(); });
        EXPECT_EQ(newText, Sheet().GetCellAt(c.cell)->Value().TextPtr());
    }
    // Getting a cell alone, in a new row far beyond the rows there are.
    const CellRef distant(5000, 200);
    const CellSnapshot before(Sheet(), distant);
    ValueCell* cell = nullptr;
    UntilAllocationsSuffice([&] { return Sheet().GetOrCreateCell(distant, cell, nullptr, true, false) == 0; },
                            [&] {
                                EXPECT_EQ(nullptr, cell);
                                before.ExpectUnchanged();
                            });
    EXPECT_EQ(cell, Sheet().GetCellAt(distant));
}

} // namespace
