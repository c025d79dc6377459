//===- tests/formula/block_sums_test.cpp - Large sums read with helpers ---===//
//
// A block large enough to be read with helper threads gives the total of the walk
// alone to the last bit, and stops at the same first error, whichever chunks the
// helpers happen to take: every case is summed many times. The sheet holds numbers
// whose total depends on the order of the additions (1e16 beside small fractions),
// texts, logicals, blank cells, missing rows and short rows.
//
//===----------------------------------------------------------------------===//
#include "formula/functions/block_sums.h"
#include "formula/functions/summation.h"
#include "foundation/helper_jobs.h"
#include "values/error_values.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/sheet.h"
#include "support/engine_start_up.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

constexpr int kRows = 6000;
constexpr int kColumns = 100;                            // 349,092 slots: above the helped size
constexpr int kMissingFirst = 1000, kMissingLast = 2999; // rows with no cell
constexpr int kShortRow = 7;                             // every seventh row ends at column 10
constexpr int kRepeats = 12;

/// The value the fixture stores at a cell: mostly numbers whose sum rounds, sometimes
/// 1e16 or -1e16, now and then a text, a logical or a blank cell.
enum class Kind { kNumber, kText, kLogical, kBlank, kNone };
Kind KindAt(int row, int column) {
    if (row >= kMissingFirst && row <= kMissingLast)
        return Kind::kNone;
    if (row % kShortRow == 0 && column > 10)
        return Kind::kNone;
    switch ((row * 31 + column * 7) % 97) {
    case 5:
        return Kind::kText;
    case 11:
        return Kind::kLogical;
    case 17:
        return Kind::kBlank;
    default:
        return Kind::kNumber;
    }
}
double NumberAt(int row, int column) {
    const int n = row * kColumns + column;
    if (n % 1009 == 0)
        return 1e16;
    if (n % 1013 == 0)
        return -1e16;
    return 0.1 * (n % 13) - 0.35;
}

/// The same numbers added by a plain loop in row order, the order the walk promises.
double ReferenceSum(int firstRow, int firstColumn, int lastRow, int lastColumn) {
    double sum = 0;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c)
            if (KindAt(r, c) == Kind::kNumber)
                sum += NumberAt(r, c);
    return sum;
}

class BlockSumsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        InstallEngineStartUp();
        s_book = new CSSBook();
        s_book->AddRef();
        s_book->SetDefaults();
        s_book->ClearFlags(kBookAutoRecalc | kBookRecalcPending | kBookChainDirty);
        CSSSheet& sheet = *s_book->GetSheet(0);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                PutFixtureCell(sheet, r, c);
    }
    static void TearDownTestSuite() { s_book->Release(false); }

    void SetUp() override {
        if (HelperThreadsAvailable(1) == 0)
            GTEST_SKIP() << "one processor: large sums are read by the calling thread alone";
    }

    CSSSheet& Sheet() { return *s_book->GetSheet(0); }

    /// Stores at (row, column) what the fixture holds there.
    static void PutFixtureCell(CSSSheet& sheet, int row, int column) {
        const CellRef at{int16_t(row), int16_t(column)};
        switch (KindAt(row, column)) {
        case Kind::kNumber:
            ASSERT_EQ(0, sheet.SetCellNumber(at, NumberAt(row, column)));
            break;
        case Kind::kText:
            ASSERT_EQ(0, sheet.SetCellText(at, "7"));
            break;
        case Kind::kLogical:
            ASSERT_EQ(0, sheet.SetCellLogical(at, true));
            break;
        case Kind::kBlank:
            ASSERT_EQ(0, sheet.ClearRange(row, column, row, column, false, false, ZtClearAll, false));
            sheet.FillBlankCells(CSSRange(at.GetRow(), at.GetCol(), at.GetRow(), at.GetCol()), 15);
            break;
        case Kind::kNone:
            ASSERT_EQ(0, sheet.ClearRange(row, column, row, column, false, false, ZtClearAll, false));
            break;
        }
    }

    /// The error of `formula` at `at` for one case; the fixture's cell comes back after.
    struct ErrorCell {
        ErrorCell(CSSSheet& sheet, CellRef at, const char* formula) : sheet(sheet), at(at) {
            EXPECT_EQ(0, sheet.SetCellFormula(at, formula, false));
        }
        ~ErrorCell() { PutFixtureCell(sheet, at.GetRow(), at.GetCol()); }
        CSSSheet& sheet;
        CellRef at;
    };

    /// Sums `area` with helpers `kRepeats` times and expects the walk alone's total,
    /// bit for bit, and its error every time.
    void ExpectHelpedSumMatchesTheWalk(const CSSRange& area, const char* what) {
        double walkTotal = 0.5;
        const int32_t walkError = AddBlockNumbersInOrder(Sheet(), area, walkTotal);
        CSSRange block = area;
        block.Normalize();
        block.lastRow = int16_t(std::min<int>(block.lastRow, Sheet().GetSize() - 1));
        for (int i = 0; i < kRepeats; ++i) {
            double total = 0.5;
            int32_t error = -1;
            ASSERT_TRUE(AddBlockNumbersWithHelpers(Sheet(), block, total, error)) << what;
            EXPECT_EQ(walkError, error) << what;
            EXPECT_EQ(std::bit_cast<uint64_t>(walkTotal), std::bit_cast<uint64_t>(total))
                << what << ": " << total << " against " << walkTotal;
            double viaSum = 0.5;
            EXPECT_EQ(walkError, AddAreaNumbers(Sheet(), area, viaSum)) << what;
            EXPECT_EQ(std::bit_cast<uint64_t>(walkTotal), std::bit_cast<uint64_t>(viaSum)) << what;
        }
    }

    static CSSBook* s_book;
};
CSSBook* BlockSumsTest::s_book = nullptr;

TEST_F(BlockSumsTest, TheWalkAddsInRowOrderAsAPlainLoopDoes) {
    double total = 0;
    ASSERT_EQ(0, AddBlockNumbersInOrder(Sheet(), CSSRange(0, 0, kRows - 1, kColumns - 1), total));
    EXPECT_EQ(std::bit_cast<uint64_t>(ReferenceSum(0, 0, kRows - 1, kColumns - 1)),
              std::bit_cast<uint64_t>(total));
    // In column order the same numbers give another total: the order is what is tested.
    double byColumns = 0;
    for (int c = 0; c < kColumns; ++c)
        byColumns += ReferenceSum(0, c, kRows - 1, c);
    EXPECT_NE(std::bit_cast<uint64_t>(byColumns), std::bit_cast<uint64_t>(total));
}

TEST_F(BlockSumsTest, LargeBlocksGiveTheWalksTotalToTheLastBit) {
    const struct {
        CSSRange area;
        const char* what;
    } cases[] = {
        {CSSRange(0, 0, kRows - 1, kColumns - 1), "the whole block"},
        {CSSRange(kRows - 1, kColumns - 1, 0, 0), "given from its far corner"},
        {CSSRange(3, 5, kRows - 2, 95), "inner columns, the short rows cut"},
        {CSSRange(0, 0, 16383, kColumns - 1), "whole columns, past the last row"},
        {CSSRange(0, 0, kRows - 1, 255), "past the last column"},
        {CSSRange(900, 0, kRows - 1, kColumns - 1), "starting just before the missing rows"},
    };
    for (const auto& c : cases)
        ExpectHelpedSumMatchesTheWalk(c.area, c.what);
}

TEST_F(BlockSumsTest, TheFirstErrorInRowOrderEndsALargeSum) {
    const CSSRange block(0, 0, kRows - 1, kColumns - 1);
    const struct {
        CellRef first;
        const char* firstFormula;
        CellRef second;
        const char* secondFormula;
        int32_t expected;
    } cases[] = {
        {CellRef(0, 0), "1/0", CellRef(5999, 99), "#N/A", kErrorDiv0},
        {CellRef(5999, 99), "#N/A", CellRef(5999, 98), "#N/A", kErrorNA},
        {CellRef(3000, 99), "#N/A", CellRef(3001, 0), "1/0", kErrorNA},
        {CellRef(5000, 3), "1/0", CellRef(300, 60), "#NUM!", kErrorNum},
        {CellRef(500, 40), "#VALUE!", CellRef(500, 39), "#REF!", kErrorRef},
    };
    for (const auto& c : cases) {
        ErrorCell first(Sheet(), c.first, c.firstFormula);
        ErrorCell second(Sheet(), c.second, c.secondFormula);
        double total = 0;
        int32_t error = 0;
        ASSERT_TRUE(AddBlockNumbersWithHelpers(Sheet(), block, total, error));
        EXPECT_EQ(c.expected, error) << c.firstFormula << " and " << c.secondFormula;
        ExpectHelpedSumMatchesTheWalk(block, c.firstFormula);
    }
    double total = 0;
    EXPECT_EQ(0, AddAreaNumbers(Sheet(), block, total)) << "every error cell was taken back";
}

TEST_F(BlockSumsTest, SmallAndSparseBlocksAreLeftToTheWalk) {
    const struct {
        CSSRange block;
        const char* what;
    } cases[] = {
        {CSSRange(0, 0, 99, kColumns - 1), "10,000 slots"},
        {CSSRange(0, 30, kRows - 1, kColumns - 1),
         "420,000 places, but short and missing rows leave 239,960 slots"},
        {CSSRange(0, 100, kRows - 1, 255), "a large area past every row's cells"},
    };
    for (const auto& c : cases) {
        double total = 0.25;
        int32_t error = -1;
        EXPECT_FALSE(AddBlockNumbersWithHelpers(Sheet(), c.block, total, error)) << c.what;
        EXPECT_EQ(0.25, total) << c.what << ": nothing added";
        EXPECT_EQ(-1, error) << c.what;
    }
}

TEST_F(BlockSumsTest, AFormulaSumsALargeBlockAsTheWalkDoes) {
    const CellRef target(0, 100);
    ASSERT_EQ(0, Sheet().SetCellFormula(target, "SUM(CV6000:A1)", false));
    const ValueCell* cell = Sheet().GetCellAt(target);
    ASSERT_NE(nullptr, cell);
    ASSERT_TRUE(cell->Value().IsNumber());
    EXPECT_EQ(std::bit_cast<uint64_t>(ReferenceSum(0, 0, kRows - 1, kColumns - 1)),
              std::bit_cast<uint64_t>(cell->Value().GetNumber()));
    PutFixtureCell(Sheet(), 0, 100);
}

} // namespace
