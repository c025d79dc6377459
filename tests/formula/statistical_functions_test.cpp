//===- tests/formula/statistical_functions_test.cpp - Aggregates over numbers -===//
//
// AVERAGE, COUNT, COUNTA, MAX, MIN, PRODUCT, SUMSQ and the variance functions,
// compiled from English formula text and evaluated in a book over one data block:
// the table of cases Gnumeric and LibreOffice computed (functions/statistical.txt,
// made by functions/make_statistical.py), and the cases that show the variance keeps
// its digits.
//
//===----------------------------------------------------------------------===//
#include "formula/engine_value_services.h"
#include "values/error_values.h"
#include "formula/formula_parser.h"
#include "values/formula_value.h"
#include "formula/worksheet_function.h"
#include "foundation/memory_pools.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/intl_settings.h"
#include "model/model_value_services.h"
#include "model/sheet.h"
#include "support/engine_start_up.h"

#include "peer_fixture.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// Where each case's formula goes: column J, clear of the data block.
constexpr int kFormulaColumn = 9;

class StatisticalFunctionsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        InstallEngineStartUp();
    }
    static void TearDownTestSuite() {
        g_intlSettings = IntlSettings();
        LoadLocalFormatSymbols();
    }

    void SetUp() override {
        m_book = new CSSBook();
        m_book->AddRef();
        m_book->SetDefaults();
        m_book->EnsureBuiltinTables();
        // Manual recalculation: each formula is evaluated as it is stored.
        m_book->ClearFlags(kBookAutoRecalc | kBookRecalcPending | kBookChainDirty);
        FillDataBlock();
    }
    void TearDown() override { m_book->Release(false); }

    CSSSheet& Sheet() { return *m_book->GetSheet(0); }

    /// The block the generator writes: A1:A4 1..4; B1 the text x, B2 TRUE, B3 5, B4
    /// the text 7; C1 #DIV/0!, C2 10; column D never filled; E1:E3 1000000001..3;
    /// F1:F3 0.1; G1:G3 -1, -5, 2.5.
    void FillDataBlock() {
        for (int r = 0; r < 4; ++r)
            ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(r, 0), r + 1));
        ASSERT_EQ(0, Sheet().SetCellText(CellRef(0, 1), "x"));
        ASSERT_EQ(0, Sheet().SetCellLogical(CellRef(1, 1), true));
        ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(2, 1), 5));
        ASSERT_EQ(0, Sheet().SetCellText(CellRef(3, 1), "7"));
        ASSERT_EQ(0, Sheet().SetCellFormula(CellRef(0, 2), "1/0", false));
        ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(1, 2), 10));
        for (int r = 0; r < 3; ++r) {
            ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(r, 4), 1000000001.0 + r));
            ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(r, 5), 0.1));
        }
        ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(0, 6), -1));
        ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(1, 6), -5));
        ASSERT_EQ(0, Sheet().SetCellNumber(CellRef(2, 6), 2.5));
    }

    /// The value `formula` (English text, without "=") evaluates to, as the kind of
    /// text the fixture holds: a number, or an error's text; "cannot compile" and
    /// other kinds are spelled out.
    std::string Evaluate(const std::string& formula, int row = 0) {
        const CellRef cell(row, kFormulaColumn);
        if (const int code = Sheet().SetCellFormula(cell, formula.c_str(), false))
            return "cannot compile (" + std::to_string(code) + ")";
        const ValueCell* stored = Sheet().GetCellAt(cell);
        if (stored == nullptr)
            return "no cell";
        const CellValue& value = stored->Value();
        if (value.IsNumber()) {
            if (!std::isfinite(value.GetNumber()))
                return "not finite";
            char text[32];
            std::snprintf(text, sizeof text, "%.17g", value.GetNumber());
            return text;
        }
        if (value.IsError()) {
            char text[FormulaValue::kFormatBufferSize];
            value.FormatText(text);
            return text;
        }
        return "tag " + std::to_string(value.GetTag());
    }

    CSSBook* m_book = nullptr;
};

using formula_test::SameValue;

/// One row of the fixture: the formula, both peers' values, the value expected here
/// and, where this system's rule differs from the peers, why.
struct FixtureCase {
    std::string formula, gnumeric, libreOffice, expected, rule;
};

std::vector<FixtureCase> ReadFixture() {
    std::ifstream in(std::string(ZT_FIXTURE_DIR) + "/functions/statistical.txt");
    std::vector<FixtureCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        FixtureCase c;
        std::getline(fields, c.formula, '\t');
        std::getline(fields, c.gnumeric, '\t');
        std::getline(fields, c.libreOffice, '\t');
        std::getline(fields, c.expected, '\t');
        std::getline(fields, c.rule, '\t');
        cases.push_back(c);
    }
    return cases;
}

TEST_F(StatisticalFunctionsTest, EveryCaseGivesThePeersAgreedValueOrTheOwnRule) {
    const std::vector<FixtureCase> cases = ReadFixture();
    ASSERT_GE(cases.size(), 60u) << "fixture not found or cut";
    for (size_t i = 0; i < cases.size(); ++i) {
        const FixtureCase& c = cases[i];
        if (c.rule.empty()) {
            // Without an own rule the expected value is the one both programs gave;
            // LibreOffice writes some numbers with 14 digits only.
            EXPECT_TRUE(SameValue(c.expected, c.libreOffice, 1e-13))
                << c.formula << ": fixture disagrees with LibreOffice";
        }
        const std::string actual = Evaluate(c.formula, static_cast<int>(i));
        EXPECT_TRUE(SameValue(c.expected, actual))
            << c.formula << ": expected " << c.expected << ", got " << actual
            << (c.rule.empty() ? "" : " (rule: " + c.rule + ")");
    }
}

TEST_F(StatisticalFunctionsTest, VarianceKeepsItsDigitsForLargeCloseNumbers) {
    // The plain one-pass sums of these cancel to nothing (0, or a negative variance
    // whose root is #NUM!); differences from the first number keep every digit.
    struct Case {
        const char* formula;
        const char* expected;
    } const cases[] = {
        {"VAR(1000000001,1000000002,1000000003)", "1"},
        {"VARP(1000000001,1000000002,1000000003)", "0.66666666666666663"},
        {"STDEV(1E+15,1E+15+2,1E+15+4)", "2"},
        {"VAR(123.456,123.456,123.456)", "0"},
        {"STDEV(1.3,1.3,1.3)", "0"},
        {"STDEVP(0.3,0.3,0.3,0.3)", "0"},
        {"VAR(-7.7,-7.7)", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Evaluate(c.formula)) << c.formula;
}

TEST_F(StatisticalFunctionsTest, ResultsAreNeverInfiniteOrNaN) {
    struct Case {
        const char* formula;
        const char* expected;
    } const cases[] = {
        {"AVERAGE(1E+308,1E+308)", "#NUM!"},
        {"PRODUCT(-1E+200,1E+200)", "#NUM!"},
        {"SUMSQ(1E+155,1E+155)", "#NUM!"},
        {"STDEV(1E+308,-1E+308)", "#NUM!"},
        {"VARP(1E+200,1)", "#NUM!"},
        {"MAX(1E+308,-1E+308)", "1e+308"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Evaluate(c.formula)) << c.formula;
}

TEST(CountFunction, CountsATextThatReadsAsANumberWithoutPoolMemory) {
    InstallProgramServices();
    // Longer than a value holds in place: a copy of it would need the pool.
    FormulaValue slots[3];
    slots[0].SetText("123456789012345");
    slots[1].SetText("not a number, and long");
    slots[2].SetNumber(1);
    ASSERT_EQ(kTagPooledText, slots[0].GetTag());
    WorksheetFunction* count = BuiltinFunctions().Find(0);
    ASSERT_NE(nullptr, count);
    {
        ScopedPoolFailure noMemory(0);
        EXPECT_NO_THROW(count->Evaluate(slots, 3));
    }
    EXPECT_EQ(2, slots[0].GetNumber());
    EXPECT_TRUE(slots[1].IsBlank());
    EXPECT_TRUE(slots[2].IsBlank());
}

} // namespace
