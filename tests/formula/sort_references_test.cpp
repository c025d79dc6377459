//===- tests/formula/sort_references_test.cpp - Formulas that a sort moves -===//
//
// A sort moves formula cells with their rows (or columns); their relative references
// move by the same distance, so a formula that refers along its own row still does,
// while absolute references and formulas outside the range stay as they were.
//
//===----------------------------------------------------------------------===//
#include "formula/ref_adjuster.h"
#include "foundation/error_codes.h"
#include "model/book.h"
#include "support/allocation_failures.h"
#include "model/sheet.h"
#include "formula_sheet_test.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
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

// Whatever ends a sort once cells have begun to move, the book must say that its
// chain and every result are to be redone, as a finished sort does: the next
// recalculation after a single write would otherwise not look at the moved formulas.
TEST_F(SortReferencesTest, ASortThatMovedCellsLeavesEverythingToRecalculateHoweverItEnds) {
    ASSERT_EQ(0, m_book->SetSheetCount(2));
    const char* const cells[][2] = {
        {"A1", "3"}, {"B1", "=A1*2"}, {"A2", "1"},           {"B2", "=A2*2+Sheet1!A2"},
        {"A3", "2"}, {"B3", "=A3*2"}, {"D1", "=SUM(B1:B3)"},
    };
    // Read without recalculating, which would clear the marks looked at.
    const auto column = [this] {
        std::string values;
        for (int16_t row = 0; row < 3; ++row)
            values += Show(Sheet().GetCellAt(CellRef(row, 0))->Value().Wide()) + ";";
        return values;
    };
    const int32_t key = 1;
    int code = SSErrorNoMemory;
    for (long allowed = 0; code != 0 && allowed < 200; ++allowed) {
        SCOPED_TRACE(::testing::Message() << "allocations granted: " << allowed);
        FillCells(cells);
        ASSERT_EQ(0, RecalcBook(*m_book, -1));
        (void)m_book->TakeRecalcChanges();
        const std::string before = column();
        {
            ScopedPoolFailure failure(allowed);
            try {
                code = Sheet().SortRange(CellRef(0, 0), CellRef(2, 1), true, &key, 1);
            } catch (const CSSMemoryException&) {
                code = SSErrorNoMemory;
            }
        }
        if (column() != before) {
            EXPECT_EQ(kBookChainDirty | kBookRecalcPending,
                      m_book->GetFlags() & (kBookChainDirty | kBookRecalcPending));
            EXPECT_TRUE(m_book->TakeRecalcChanges().IsEverything());
        }
    }
    ASSERT_EQ(0, code);
    ASSERT_EQ(0, RecalcBook(*m_book, -1));
    EXPECT_EQ("3", ValueAt("B1")); // 1 * 2 + 1: the moved reference still reads its own row
    EXPECT_EQ("4", ValueAt("B2"));
    EXPECT_EQ("6", ValueAt("B3"));
    EXPECT_EQ("13", ValueAt("D1"));
}

} // namespace
