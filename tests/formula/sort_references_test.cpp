//===- tests/formula/sort_references_test.cpp - Formulas that a sort moves -===//
//
// A sort moves formula cells with their rows (or columns); their relative references
// move by the same distance, so a formula that refers along its own row still does,
// while absolute references and formulas outside the range stay as they were.
//
//===----------------------------------------------------------------------===//
#include "formula/ref_adjuster.h"
#include "model/sheet.h"
#include "formula_sheet_test.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace formula_test;

namespace {

class SortReferencesTest : public FormulaSheetTest {
protected:
    static void SetUpTestSuite() {
        FormulaSheetTest::SetUpTestSuite();
        InstallProgramServices();
    }

    std::string FormulaAt(const char* cell) { return Sheet().GetFormulaText(ParseCellName(cell), false); }
    std::string ValueAt(const char* cell) {
        Sheet().ReadCellNumber(ParseCellName(cell), true);
        const ValueCell* stored = Sheet().GetCellAt(ParseCellName(cell));
        return stored ? Show(stored->Value().Wide()) : "";
    }
};

TEST_F(SortReferencesTest, FormulasKeepPointingAlongTheirOwnRow) {
    ASSERT_EQ(0, m_book->SetSheetCount(2));
    const char* const cells[][2] = {
        {"A1", "3"}, {"B1", "=A1*2"}, {"C1", "=$A$1"},
        {"A2", "1"}, {"B2", "=A2*2"}, {"C2", "=SUM(A2:A2)+Sheet1!A2"},
        {"A3", "2"}, {"B3", "=A3*2"}, {"C3", "=A$1+$A3"},
        {"E1", "=B1"}, // outside the range: stays
    };
    FillCells(cells);
    const int32_t key = 1;
    ASSERT_EQ(0, Sheet().SortRange(CellRef(0, 0), CellRef(2, 2), true, &key, 1));
    // The row that held 1 is now first, the row that held 3 last.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"B1", "A1*2"}, {"C1", "SUM(A1:A1)+Sheet1!A1"},
        {"B2", "A2*2"}, {"C2", "A$1+$A2"},
        {"B3", "A3*2"}, {"C3", "$A$1"},
        {"E1", "B1"},
    };
    for (const auto& [cell, formula] : expected)
        EXPECT_EQ(formula, FormulaAt(cell)) << cell;
    ASSERT_EQ(0, RecalcBook(*m_book, -1));
    EXPECT_EQ("2", ValueAt("B1"));
    EXPECT_EQ("2", ValueAt("C1"));
    EXPECT_EQ("6", ValueAt("B3"));
    EXPECT_EQ("1", ValueAt("C3")); // $A$1 now holds 1
    EXPECT_EQ("2", ValueAt("E1"));
}

TEST_F(SortReferencesTest, ColumnsMoveTheirRelativeColumns) {
    const char* const cells[][2] = {{"A1", "2"}, {"B1", "1"}, {"A2", "=A1+1"}, {"B2", "=B1+1"}};
    FillCells(cells);
    const int32_t key = 1;
    ASSERT_EQ(0, Sheet().SortRange(CellRef(0, 0), CellRef(1, 1), false, &key, 1));
    EXPECT_EQ("A1+1", FormulaAt("A2"));
    EXPECT_EQ("B1+1", FormulaAt("B2"));
    ASSERT_EQ(0, RecalcBook(*m_book, -1));
    EXPECT_EQ("2", ValueAt("A2"));
    EXPECT_EQ("3", ValueAt("B2"));
}

} // namespace
