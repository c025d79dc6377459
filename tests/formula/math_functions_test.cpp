//===- tests/formula/math_functions_test.cpp - Math and trigonometry functions -===//
//
// The functions evaluated from English formula text against the table that
// Gnumeric and LibreOffice computed (tests/fixtures/functions/math.tsv, written by
// make_math.py there), the numeric rules on their own, the random generator's seed
// and precision as displayed, which rounds through the same routine.
//
//===----------------------------------------------------------------------===//
#include "values/error_values.h"
#include "formula/engine_value_services.h"
#include "formula/eval_context.h"
#include "formula/formula_parser.h"
#include "values/formula_value.h"
#include "values/number_rules.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cells.h"
#include "model/extern_links.h"
#include "model/model_value_services.h"
#include "model/sheet.h"

#include "formula_sheet_test.h"
#include "peer_fixture.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class MathFunctionsTest : public formula_test::FormulaSheetTest {
protected:
    void SetUp() override {
        FormulaSheetTest::SetUp();
        // The cells the table's formulas refer to, as the generated workbook has them:
        // A1 4, A2 the text 4, A3 TRUE, A4 empty, A5 the text x, A6 #DIV/0!.
        Sheet().GetConstantCell(0, 0)->SetNumber(4);
        Sheet().GetConstantCell(1, 0)->SetText("4");
        Sheet().GetConstantCell(2, 0)->SetLogical(true);
        Sheet().GetConstantCell(4, 0)->SetText("x");
        Sheet().GetConstantCell(5, 0)->SetError(ErrorCodeToFileByte(kErrorDiv0));
    }

    /// The value of English formula `text` evaluated in cell C10 (or row `row` of
    /// column C).
    std::string Evaluate(const std::string& text, int row = 9) { return EvaluateText(text, CellRef(row, 2)); }
};

/// True when `actual` is `expected`: the same error text, or numbers that agree to
/// fifteen significant digits (the peers print no more).
bool SameResult(const std::string& expected, const std::string& actual) {
    if (expected.empty() || expected[0] == '#' || actual.empty() || actual[0] == '#')
        return expected == actual;
    char* end = nullptr;
    const double want = std::strtod(expected.c_str(), &end);
    const double got = std::strtod(actual.c_str(), nullptr);
    if (end == expected.c_str())
        return false;
    return std::fabs(want - got) <= 5e-15 * std::fmax(std::fabs(want), std::fabs(got)) + 1e-300;
}

struct FixtureRow {
    std::string formula, gnumeric, libreOffice, expected, note;
};

std::vector<FixtureRow> ReadFixture() {
    std::ifstream in(ZT_FIXTURE_DIR "/functions/math.tsv");
    std::vector<FixtureRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '%')
            continue; // the header and comments
        std::istringstream fields(line);
        FixtureRow row;
        std::getline(fields, row.formula, '\t');
        std::getline(fields, row.gnumeric, '\t');
        std::getline(fields, row.libreOffice, '\t');
        std::getline(fields, row.expected, '\t');
        std::getline(fields, row.note, '\t');
        rows.push_back(row);
    }
    return rows;
}

TEST_F(MathFunctionsTest, EveryFormulaOfThePeersTableGivesItsExpectedResult) {
    const std::vector<FixtureRow> rows = ReadFixture();
    ASSERT_GT(rows.size(), 100u) << "the fixture was not found or is cut short";
    for (const FixtureRow& row : rows) {
        const std::string actual = Evaluate(row.formula);
        EXPECT_TRUE(SameResult(row.expected, actual))
            << row.formula << ": expected " << row.expected << " (Gnumeric " << row.gnumeric << ", LibreOffice "
            << row.libreOffice << (row.note.empty() ? "" : "; " + row.note) << "), got " << actual;
    }
}

TEST_F(MathFunctionsTest, AnAreaArgumentGivesTheCellOfItsRowOrColumn) {
    EXPECT_EQ("2", Evaluate("SQRT(A1:A6)", 1)) << "the text 4 of A2";
    EXPECT_EQ("#DIV/0!", Evaluate("MOD(A1:A6,2)", 5)) << "the error of A6";
    EXPECT_EQ("#VALUE!", Evaluate("SQRT(A1:A6)", 9)) << "no cell of the area in row 10";
    EXPECT_EQ("#VALUE!", Evaluate("ROUND((A1,A2),1)", 0)) << "a list of areas";
}

TEST_F(MathFunctionsTest, RandFollowsTheParkMillerSequenceInsideTheUnitInterval) {
    for (int i = 0; i < 50; ++i) {
        const std::string value = Evaluate("RAND()");
        const double number = std::strtod(value.c_str(), nullptr);
        EXPECT_TRUE(number > 0 && number < 1) << value;
    }
    // The minimal standard generator's published check: from 1, the 10000th seed.
    int32_t seed = 1;
    for (int i = 0; i < 10000; ++i)
        seed = NextRandomSeed(seed);
    EXPECT_EQ(1043618065, seed);
    EXPECT_EQ(16807, NextRandomSeed(1));
    EXPECT_EQ(2147466840, NextRandomSeed(2147483646)) << "16807 x -1, made positive";
}

TEST(RandomSeed, ASeedThatWouldStayZeroForEverBecomesOne) {
    struct Case {
        int32_t ticks, seed;
    } cases[] = {{0, 1}, {2147483647, 1}, {-2147483647, 1}, {5, 5}, {-5, -5}, {-2147483647 - 1, -2147483647 - 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.seed, UsableRandomSeed(c.ticks)) << c.ticks;
        EXPECT_NE(0, NextRandomSeed(UsableRandomSeed(c.ticks))) << c.ticks;
    }
}

TEST(NumberRules, RoundingNeverOverflowsAndLeavesWholeValuesAsTheyAre) {
    const double wholePast52 = 9007199254740993.0 + 2; // odd multiple of two past 2^53
    struct Case {
        double value;
        int32_t digits;
    } cases[] = {{1e300, 16}, {-1e300, 16}, {1e300, 0}, {1e300, 17}, {1.7976931348623157e308, -16},
                 {wholePast52, 2}, {4503599627370497.0, 1}};
    for (const Case& c : cases) {
        double rounded = c.value;
        RoundToDigits(&rounded, c.digits);
        EXPECT_EQ(c.value, rounded) << c.value << " to " << c.digits;
        for (RoundingDirection direction : {RoundingDirection::TowardZero, RoundingDirection::AwayFromZero})
            EXPECT_EQ(c.value, RoundToDigitsToward(c.value, c.digits, direction)) << c.value << " to " << c.digits;
    }
}

TEST(NumberRules, CuttingToDigitsReadsTheScaledValueAtFifteenDigits) {
    struct Case {
        double value;
        int32_t digits;
        RoundingDirection direction;
        double expected;
    } cases[] = {
        {1.13, 2, RoundingDirection::TowardZero, 1.13},
        {0.1 + 0.2, 1, RoundingDirection::AwayFromZero, 0.3},
        {-(0.1 + 0.2), 1, RoundingDirection::AwayFromZero, -0.3},
        {4.35, 2, RoundingDirection::TowardZero, 4.35},
        {1.99999999999999, 0, RoundingDirection::TowardZero, 1}, // fifteen digits: a real difference
        {0.999999999999996, 0, RoundingDirection::AwayFromZero, 1},
        {0.999999999999996, 0, RoundingDirection::TowardZero, 0},
        {1e-20, 0, RoundingDirection::AwayFromZero, 1},
        {1234.5, -2, RoundingDirection::TowardZero, 1200},
        {1234.5, -2, RoundingDirection::AwayFromZero, 1300},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.expected, RoundToDigitsToward(c.value, c.digits, c.direction)) << c.value;
}

// The cases Gnumeric and LibreOffice computed (tests/fixtures/functions/rounding.txt,
// made by make_rounding.py beside it): cutting to digits and to multiples, and
// rounding, over numbers whose fifteenth or sixteenth significant digit decides.
class RoundingPeersTest : public formula_test::FormulaSheetTest {};

TEST_F(RoundingPeersTest, AgreesWithThePeersButWhereItsRuleDiffers) {
    ExpectPeerTable("rounding.txt", 100);
}

TEST_F(MathFunctionsTest, PrecisionAsDisplayedRoundsToTheFormatsDecimals) {
    m_book->SetFullPrecision(false);
    Sheet().GetConstantCell(20, 1)->SetNumber(1.2345);
    Sheet().GetConstantCell(21, 1)->SetNumber(-1234567.891);
    const uint16_t twoDecimals = 2; // "0.00"
    const uint16_t thousandsTwoDecimals = 4; // "#,##0.00"
    ASSERT_EQ(0, Sheet().SetRangeNumberFormat(CellRef(20, 1), CellRef(20, 1), twoDecimals));
    ASSERT_EQ(0, Sheet().SetRangeNumberFormat(CellRef(21, 1), CellRef(21, 1), thousandsTwoDecimals));
    EXPECT_EQ(1.23, Sheet().GetCellAt(CellRef(20, 1))->Value().GetNumber());
    EXPECT_EQ(-1234567.89, Sheet().GetCellAt(CellRef(21, 1))->Value().GetNumber());
}

} // namespace
