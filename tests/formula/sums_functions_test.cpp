//===- tests/formula/sums_functions_test.cpp - SUM, SUMIF, COUNTIF, criteria ===//
//
// Formulas typed into a real sheet and recalculated: criteria over a column that
// holds every kind of value, SUM's argument walk, SUMIF's sum block, and the cases
// that Gnumeric computed from the same sheet (fixtures/functions/sums.txt).
//
// The criteria column A1:A17 holds one value of each kind; B holds 2^(row - 1), so
// SUMIF(A1:A17, criteria, B1:B17) names exactly the rows that match, as a bit mask.
//
//===----------------------------------------------------------------------===//
#include "formula/engine_value_services.h"
#include "values/error_values.h"
#include "formula/formula_parser.h"
#include "values/formula_value.h"
#include "formula/functions/criteria.h"
#include "foundation/mbcs_strings.h"
#include "foundation/memory_pools.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/intl_settings.h"
#include "model/model_value_services.h"
#include "model/number_format.h"
#include "model/sheet.h"
#include "support/engine_start_up.h"

#include "local_entry_text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kCriteriaRows = 17;
constexpr int16_t kBlankRow = 12;

/// Cell format of a plain cell.
constexpr uint16_t kPlainCellFormat = 15;

/// A value as the tables write it: a number with 15 significant digits, an error as
/// its text, a text in quotes, TRUE or FALSE.
std::string Describe(const FormulaValue& value) {
    char buffer[64];
    switch (value.GetTag()) {
    case kTagNumber:
        std::snprintf(buffer, sizeof buffer, "%.15g", value.GetNumber());
        return buffer;
    case kTagError:
        return ErrorText(value.GetErrorCode());
    case kTagLogical:
        return value.GetLogical() ? "TRUE" : "FALSE";
    case kTagShortText:
    case kTagPooledText:
        return std::string("\"") + value.TextPtr() + "\"";
    default:
        return "blank";
    }
}

/// One formula and what it gives.
struct FormulaCase {
    const char* formula;
    const char* expected;
};

class SumsFunctionsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        InstallEngineStartUp();
    }

    void SetUp() override {
        m_book = new CSSBook();
        m_book->AddRef();
        m_book->SetDefaults();
        m_book->EnsureBuiltinTables();
        // Under manual recalculation an entered formula shows its result at once.
        m_book->ClearFlags(kBookAutoRecalc | kBookRecalcPending | kBookChainDirty);
        FillCriteriaColumns();
    }
    void TearDown() override { m_book->Release(false); }

    CSSSheet& Sheet() { return *m_book->GetSheet(0); }

    /// A1:A17 one value of each kind, stored the same way in every locale; B1:B17 the
    /// powers of two.
    void FillCriteriaColumns() {
        CSSSheet& sheet = Sheet();
        auto at = [](int row) { return CellRef(int16_t(row), 0); };
        ASSERT_EQ(0, sheet.SetCellNumber(at(0), 5));
        ASSERT_EQ(0, sheet.SetCellNumber(at(1), 10));
        ASSERT_EQ(0, sheet.SetCellNumber(at(2), -3));
        ASSERT_EQ(0, sheet.SetCellText(at(3), "5"));
        ASSERT_EQ(0, sheet.SetCellText(at(4), "apple"));
        ASSERT_EQ(0, sheet.SetCellText(at(5), "APPLE"));
        ASSERT_EQ(0, sheet.SetCellText(at(6), "apples"));
        ASSERT_EQ(0, sheet.SetCellText(at(7), "a*"));
        ASSERT_EQ(0, sheet.SetCellLogical(at(8), true));
        ASSERT_EQ(0, sheet.SetCellLogical(at(9), false));
        ASSERT_EQ(0, sheet.SetCellFormula(at(10), "#N/A", false));
        ASSERT_EQ(0, sheet.SetCellFormula(at(11), "1/0", false));
        sheet.FillBlankCells(CSSRange(kBlankRow, 0, kBlankRow, 0), kPlainCellFormat);
        ASSERT_EQ(0, sheet.SetCellFormula(at(13), "\"\"", false));
        ASSERT_EQ(0, sheet.SetCellNumber(at(14), 36526)); // 1 January 2000
        ASSERT_EQ(0, sheet.SetCellText(at(15), "500%"));
        ASSERT_EQ(0, sheet.SetCellNumber(at(16), 60)); // 29 February 1900
        for (int r = 0; r < kCriteriaRows; ++r) {
            ASSERT_EQ(0, sheet.SetCellNumber(CellRef(int16_t(r), 1), 1 << r));
        }
    }

    /// The result of `formula` (English, without "=") stored in Z1. Criteria texts are
    /// read as the user's locale types them, so the month/day/year dates in them are
    /// typed in the locale's date order first; their numbers carry no separators.
    std::string Evaluate(const std::string& formula) {
        const CellRef target(0, 25);
        if (Sheet().SetCellFormula(target, formula_test::WithLocalDates(formula).c_str(), false) != 0) {
            return "not entered";
        }
        const ValueCell* cell = Sheet().GetCellAt(target);
        return cell != nullptr ? Describe(cell->Value().Wide()) : "no cell";
    }

    void ExpectAll(const std::vector<FormulaCase>& cases) {
        for (const FormulaCase& c : cases) {
            EXPECT_EQ(c.expected, Evaluate(c.formula)) << formula_test::WithLocalDates(c.formula);
        }
    }

    CSSBook* m_book = nullptr;
};

// Rows of A1:A17 by bit: 1 5, 2 10, 4 -3, 8 '5, 16 apple, 32 APPLE, 64 apples, 128 a*,
// 256 TRUE, 512 FALSE, 1024 #N/A, 2048 #DIV/0!, 4096 blank, 8192 "", 16384 1/1/2000,
// 32768 '500%, 65536 2/29/1900 (serial 60).
TEST_F(SumsFunctionsTest, CriteriaMatchOnlyValuesOfTheComparandsKind) {
    const std::vector<FormulaCase> cases = {
        // A number matches numbers and the texts that read as it.
        {"SUMIF(A1:A17,5,B1:B17)", "32777"},
        {"SUMIF(A1:A17,\"5\",B1:B17)", "32777"},
        {"SUMIF(A1:A17,\"=5\",B1:B17)", "32777"},
        // Comparisons take numbers only: no text, logical, error or blank is above 5.
        {"SUMIF(A1:A17,\">5\",B1:B17)", "81922"},
        {"SUMIF(A1:A17,\">=10\",B1:B17)", "81922"},
        {"SUMIF(A1:A17,\"<5\",B1:B17)", "4"},
        {"SUMIF(A1:A17,\"<=5\",B1:B17)", "32781"},
        // "<>" matches every value not equal to the comparand, of any kind.
        {"SUMIF(A1:A17,\"<>5\",B1:B17)", "98294"},
        {"SUMIF(A1:A17,\"<>\",B1:B17)", "118783"},
        {"SUMIF(A1:A17,\"<>apple\",B1:B17)", "131023"},
        {"SUMIF(A1:A17,\"<>TRUE\",B1:B17)", "130815"},
        // "=>" is "=" and the text ">10".
        {"SUMIF(A1:A17,\"=>10\",B1:B17)", "0"},
        // Texts: whole, ignoring case; "*" and "?" are ordinary characters.
        {"SUMIF(A1:A17,\"apple\",B1:B17)", "48"},
        {"SUMIF(A1:A17,\"a*\",B1:B17)", "128"},
        {"SUMIF(A1:A17,\"a?ple\",B1:B17)", "0"},
        {"SUMIF(A1:A17,\"<b\",B1:B17)", "45304"},
        // Logicals and errors named in the criteria text.
        {"SUMIF(A1:A17,\"TRUE\",B1:B17)", "256"},
        {"SUMIF(A1:A17,\"false\",B1:B17)", "512"},
        {"SUMIF(A1:A17,\"#N/A\",B1:B17)", "1024"},
        {"SUMIF(A1:A17,\">#NULL!\",B1:B17)", "3072"},
        // The empty comparand: blanks and empty texts.
        {"SUMIF(A1:A17,\"\",B1:B17)", "12288"},
        {"SUMIF(A1:A17,\"=\",B1:B17)", "12288"},
        // Dates and percentages read as a typed entry; 29 February 1900 is serial 60.
        {"SUMIF(A1:A17,\"1/1/2000\",B1:B17)", "16384"},
        {"SUMIF(A1:A17,\">12/31/1999\",B1:B17)", "16384"},
        {"SUMIF(A1:A17,\"2/29/1900\",B1:B17)", "65536"},
        {"SUMIF(A1:A17,\"500%\",B1:B17)", "32777"},
        {"COUNTIF(A1:A17,\"<>5\")", "14"},
        {"COUNTIF(A1:A17,\">5\")", "3"},
        {"COUNTIF(A1:A17,A2)", "1"},
    };
    ExpectAll(cases);
}

TEST_F(SumsFunctionsTest, CriteriaThatAreNoNumberOrTextFailTheCall) {
    const std::vector<FormulaCase> cases = {
        {"COUNTIF(A1:A17,TRUE)", "#VALUE!"},     {"COUNTIF(A1:A17,#N/A)", "#N/A"},
        {"COUNTIF(A1:A17,A11)", "#N/A"},         {"COUNTIF(A1:A17,A13)", "#VALUE!"},
        {"COUNTIF(A1:A17,Y1)", "#VALUE!"},       {"SUMIF(A1:A17,FALSE)", "#VALUE!"},
        {"SUMIF(A1:A17,1/0,B1:B17)", "#DIV/0!"}, {"COUNTIF(5,5)", "#VALUE!"},
        {"SUMIF(A1:A17,5,7)", "#VALUE!"},
    };
    ExpectAll(cases);
}

TEST_F(SumsFunctionsTest, SumIfAddsTheNumbersOfTheSumBlock) {
    ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(0, 2), 1));
    ASSERT_EQ(0, Sheet().SetCellFormula(CellRef(1, 2), "#N/A", false));
    ASSERT_EQ(0, Sheet().SetCellText(CellRef(2, 2), "7"));
    const std::vector<FormulaCase> cases = {
        // Without a sum range the matching cells themselves are added.
        {"SUMIF(A1:A10,\">0\")", "15"},
        {"SUMIF(A1:A17,\">0\")", "36601"},
        // A matching cell whose own value is an error ends the sum with it.
        {"SUMIF(A1:A17,\"<>5\")", "#N/A"},
        // Only the matching places of the sum block count, a text there is ignored.
        {"SUMIF(A1:A3,5,C1:C3)", "1"},
        {"SUMIF(A1:A3,10,C1:C3)", "#N/A"},
        {"SUMIF(A1:A3,-3,C1:C3)", "0"},
        // Only the sum range's top-left cell counts.
        {"SUMIF(A1:A3,5,C1)", "1"},
        {"SUMIF(A1:A3,5,C1:H40)", "1"},
        // The block placed at the corner must fit the sheet.
        {"SUMIF(A1:A16384,1,B2)", "#VALUE!"},
        {"SUMIF(A1:A16384,5,B1)", "32777"},
        {"SUMIF(A1:B1,5,IU1)", "0"},
        {"SUMIF(A1:B1,5,IV1)", "#VALUE!"},
        // Cells that were never filled match nothing, not even the empty criteria.
        {"COUNTIF(D1:F100,\"\")", "0"},
        {"COUNTIF(D1:F100,\"<>5\")", "0"},
        {"SUMIF(D1:D16384,\"\",B1)", "0"},
    };
    ExpectAll(cases);
}

TEST_F(SumsFunctionsTest, SumAddsNumbersAndStopsAtTheFirstError) {
    const std::vector<FormulaCase> cases = {
        {"SUM(1,TRUE,FALSE)", "2"},  {"SUM(1,\"2\")", "#VALUE!"}, {"SUM(A4)", "0"},
        {"SUM(A1:A3)", "12"},        {"SUM(A1:A17)", "#N/A"},     {"SUM(A12:A17)", "#DIV/0!"},
        {"SUM(X100)", "0"},          {"SUM(A1:B3,A1)", "24"},     {"SUM(B1:B16384)", "131071"},
        {"SUM(#REF!,1/0)", "#REF!"},
    };
    ExpectAll(cases);
}

/// K1:L2 holds numbers whose total depends on the order of the additions; N1:O2 two
/// numbers and two errors whose first in row order differs from the first in column
/// order; P1:P2 a logical and a text, Q1 a blank cell. Sheet2 and Sheet3 hold more of
/// the order-sensitive numbers and the corner of a sum block.
class AggregateOrderTest : public SumsFunctionsTest {
protected:
    void SetUp() override {
        SumsFunctionsTest::SetUp();
        ASSERT_EQ(0, m_book->InsertSheets(1, 2));
        CSSSheet& one = Sheet();
        ASSERT_EQ(0, one.SetCellNumber(CellRef(0, 10), 1e16));
        ASSERT_EQ(0, one.SetCellNumber(CellRef(0, 11), 1));
        ASSERT_EQ(0, one.SetCellNumber(CellRef(1, 10), -1e16));
        ASSERT_EQ(0, one.SetCellNumber(CellRef(1, 11), 1));
        ASSERT_EQ(0, one.SetCellNumber(CellRef(0, 13), 5));
        ASSERT_EQ(0, one.SetCellFormula(CellRef(0, 14), "#N/A", false));
        ASSERT_EQ(0, one.SetCellFormula(CellRef(1, 13), "1/0", false));
        ASSERT_EQ(0, one.SetCellNumber(CellRef(1, 14), 3));
        ASSERT_EQ(0, one.SetCellLogical(CellRef(0, 15), true));
        ASSERT_EQ(0, one.SetCellText(CellRef(1, 15), "7"));
        one.FillBlankCells(CSSRange(0, 16, 0, 16), kPlainCellFormat);
        ASSERT_EQ(0, one.SetCellNumber(CellRef(4, 16), 10));
        ASSERT_EQ(0, one.SetCellNumber(CellRef(4, 17), 20));
        ASSERT_EQ(0, one.SetCellNumber(CellRef(5, 16), 30));
        CSSSheet& two = *m_book->GetSheet(1);
        ASSERT_EQ(0, two.SetCellNumber(CellRef(0, 10), 1));
        ASSERT_EQ(0, two.SetCellNumber(CellRef(4, 16), 7));
        ASSERT_EQ(0, m_book->GetSheet(2)->SetCellNumber(CellRef(0, 10), -1e16));
    }
};

// Numbers are added one by one in row order, area by area and sheet by sheet, and the
// first error met in that order ends the walk: every aggregate gives the same answer
// however its walk is carried out.
TEST_F(AggregateOrderTest, AggregatesWalkRowsInOrderAndStopAtTheFirstErrorMet) {
    const std::vector<FormulaCase> cases = {
        // 1e16 + 1 rounds back to 1e16: row order gives 1, column order would give 2.
        {"SUM(K1:L2)", "1"},
        {"SUM(K1:K2,L1:L2)", "2"},
        {"SUM(L1,K1:K2)", "0"},
        {"SUM(K1:K2,L1)", "1"},
        {"SUM(L2:K1)", "1"},
        {"SUM(Sheet1:Sheet3!K1)", "0"},
        {"SUM(Sheet3:Sheet1!K1:L2)", "-1e+16"},
        {"AVERAGE(K1:L2)", "0.25"},
        {"SUMSQ(K1:L2)", "2e+32"},
        {"PRODUCT(L1:L2,K1:K2)", "-1e+32"},
        {"VAR(K1:L2)", "6.66666666666667e+31"},
        {"STDEVP(L1:L2,K1:K2)", "7.07106781186548e+15"},
        {"MAX(K1:O2)", "#N/A"},
        {"SUM(N1:O2)", "#N/A"},
        {"SUM(N1:N2,O1:O2)", "#DIV/0!"},
        {"AVERAGE(O2,N1:O2)", "#N/A"},
        {"MIN(N1,O2)", "3"},
        {"COUNT(K1:P2)", "6"},
        {"COUNTA(K1:Q2)", "10"},
        {"COUNT(N1:O2,TRUE,\"x\")", "3"},
        // A logical or a text in a cell is skipped; a logical argument counts.
        {"SUM(P1:P2,TRUE)", "1"},
        {"AVERAGE(P1:P2)", "#DIV/0!"},
        {"MIN(P1:Q2,4)", "4"},
        {"SUM(Q1)", "0"},
        // AND and OR take only logical cells: any other existing cell spoils them.
        {"AND(P1,1)", "TRUE"},
        {"AND(P1:Q2)", "#VALUE!"},
        {"OR(K1:L2,N1)", "#VALUE!"},
        {"AND(K1:O2)", "#N/A"},
        // SUMIF adds the sum block's cells at the matching places, in row order.
        {"SUMIF(N1:O2,\">0\")", "8"},
        {"SUMIF(N1:O2,\"<>0\")", "#N/A"},
        {"SUMIF(K1:L2,\">0\",L1)", "1"},
        {"SUMIF(K1:L2,\"<>0\")", "1"},
        {"SUMIF(N1:O2,\">0\",Q5)", "10"},
        {"SUMIF(N1:O2,\">0\",P4)", "10"},
        {"SUMIF(N1:O2,\"<>5\",Q5:R6)", "50"},
        {"SUMIF(N1:O2,\">0\",Q7)", "0"},
        {"SUMIF(N1:O2,\">0\",Sheet2!Q5)", "7"},
        {"SUMIF(K1:L2,\">0\",Sheet2!K1)", "1"},
        {"COUNTIF(K1:O2,\"<>1\")", "6"},
        {"COUNTIF(K1:P2,\">=1\")", "6"},
    };
    ExpectAll(cases);
}

/// The fields of one line of the peers' fixture.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) {
        fields.push_back(field);
    }
    fields.resize(std::max<size_t>(fields.size(), 4));
    return fields;
}

// Gnumeric and LibreOffice recalculated the same sheet (make_sums.py); where they
// agree that is the result, elsewhere the fixture gives this system's own rule.
TEST_F(SumsFunctionsTest, CasesGiveThePeersAgreedResultOrTheRuleTheFixtureNames) {
    std::ifstream in(ZT_FIXTURE_DIR "/functions/sums.txt");
    ASSERT_TRUE(in) << "fixtures/functions/sums.txt";
    int cases = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::vector<std::string> f = SplitTabs(line);
        const std::string& gnumeric = f[1];
        const std::string& libreOffice = f[2];
        const std::string& rule = f[3];
        if (rule.empty()) {
            EXPECT_TRUE(libreOffice == "-" || libreOffice == gnumeric) << f[0] << ": the peers disagree";
        }
        EXPECT_EQ(rule.empty() ? gnumeric : rule, Evaluate(f[0])) << formula_test::WithLocalDates(f[0]);
        ++cases;
    }
    EXPECT_GT(cases, 0);
}

TEST(CriteriaTest, OperatorTextsAreTriedLongestFirst) {
    const char* const expected[] = {"<=", ">=", "<>", "<", "=", ">"};
    for (int code = 0; code < 6; ++code) {
        EXPECT_STREQ(expected[code], CriteriaOperatorTexts[code]);
    }
    EXPECT_EQ(nullptr, CriteriaOperatorTexts[6]);
}

// A comparand text longer than a value holds in place needs the string pool; when the
// pool fails the criterion says so instead of matching with a stand-in comparand.
TEST_F(SumsFunctionsTest, ACriterionWhoseTextCannotBeStoredIsNotUsed) {
    FormulaValue criteria;
    criteria.SetText("<>a long comparand text");
    for (long allowed = 0;; ++allowed) {
        Criterion criterion;
        bool built = false;
        {
            ScopedPoolFailure failure(allowed);
            built = criterion.Build(criteria);
        }
        if (built) {
            EXPECT_EQ(kCriteriaNotEqual, criterion.Operator());
            EXPECT_STREQ("a long comparand text", criterion.Comparand().TextPtr());
            FormulaValue same;
            same.SetText("A LONG COMPARAND TEXT");
            EXPECT_FALSE(criterion.Matches(same));
            break;
        }
        ASSERT_LT(allowed, 10) << "the criterion never got its text";
    }
}

} // namespace
