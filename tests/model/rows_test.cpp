// Rows and the cell iterators: get-or-create access, row copies, and a property test
// that walks random sparse sheets with every iterator against a model of which cells
// exist, while cells come and go.
#include "model/rows.h"

#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/sheet.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace {

using Position = std::tuple<int, int, int>; // sheet, row, column

// The array grows before the slots are filled, and counting from the current size lets a test add
// sheets to a book that already has some. The sheets are handed to the book; no test deletes them.
void AddSheets(CSSBook& book, int count) {
    const int first = book.GetSize();
    book.EnsureSize(first + count);
    for (int i = first; i < first + count; ++i)
        book.SetAt(i, new CSSSheet(&book, static_cast<uint16_t>(i)));
}

// The token content does not matter to these tests, which look only at a cell's kind and length
// and never calculate.
FormulaCell* NewFormula(uint16_t length) {
    std::vector<uint8_t> tokens(length, ptgParen);
    return FormulaCell::New(tokens.data(), length, false, false);
}

/// Puts a formula cell at (row, column), replacing what stood there.
FormulaCell* PutFormula(CSSSheet& sheet, int row, int column, uint16_t length = 1) {
    // GetRow creates a missing row, and EnsureSize makes the column a valid index before SetAt
    // stores the cell. A pointer to the cell that stood there before must not be used afterwards.
    CSSRow* r = sheet.GetRow(row);
    r->EnsureSize(column + 1);
    FormulaCell* cell = NewFormula(length);
    r->SetAt(column, cell);
    return cell;
}

TEST(RowsTest, ConstantCellReplacesAFormulaCellKeepingItsFormat) {
    CSSBook book;
    AddSheets(book, 1);
    CSSSheet& sheet = *book.GetSheet(0);
    FormulaCell* formula = PutFormula(sheet, 4, 9);
    formula->SetFormatIndex(33);

    // Asking for a constant cell where a formula stands swaps in a new cell with the old format
    // index, 33. A formula has left the book, so the chain and recalculation flags must both be
    // set. The old pointer is not read again.
    ValueCell* cell = sheet.GetConstantCell(4, 9);
    EXPECT_FALSE(cell->IsFormula());
    EXPECT_EQ(cell->GetFormatIndex(), 33);
    EXPECT_EQ(sheet.CellAt(4, 9), cell);
    EXPECT_EQ(book.GetFlags() & (kBookChainDirty | kBookRecalcPending), kBookChainDirty | kBookRecalcPending);

    // Cleared so that the next call shows a plain lookup sets no flag.
    book.SetFlags(0);
    EXPECT_EQ(sheet.GetConstantCell(4, 9), cell) << "a constant cell is returned as it is";
    EXPECT_EQ(book.GetFlags(), 0);

    // A position far outside the used area grows both levels to index + 1: 101 rows in the sheet
    // and 201 cells in the row.
    ValueCell* fresh = sheet.GetConstantCell(100, 200);
    EXPECT_EQ(fresh->GetFormatIndex(), kDefaultCellFormat);
    EXPECT_EQ(sheet.GetSize(), 101);
    EXPECT_EQ(sheet.RowAt(100)->GetSize(), 201);
}

TEST(RowsTest, OutOfRangePositionsAreRefused) {
    CSSBook book;
    AddSheets(book, 1);
    CSSSheet& sheet = *book.GetSheet(0);
    // Each refused value lies just outside the limits, rows 0 to 16383 and columns 0 to 255; the
    // last line shows that the far corner itself is accepted.
    EXPECT_THROW(sheet.GetRow(16384), CSSMemoryException);
    EXPECT_THROW(sheet.GetRow(-1), CSSMemoryException);
    EXPECT_THROW(sheet.GetConstantCell(0, 256), CSSMemoryException);
    EXPECT_THROW(sheet.GetConstantCell(0, -1), CSSMemoryException);
    EXPECT_NE(sheet.GetConstantCell(16383, 255), nullptr);
}

TEST(RowsTest, RangeIterSkipsWithoutGrowing) {
    CSSBook book;
    AddSheets(book, 1);
    CSSSheet& sheet = *book.GetSheet(0);
    RangeCellIter empty(sheet);
    EXPECT_EQ(empty.First(), 0) << "an empty sheet";

    sheet.GetConstantCell(3, 2);
    sheet.GetConstantCell(5, 7);
    RangeCellIter below(sheet, CSSRange(6, 0, 100, 255));
    EXPECT_EQ(below.First(), 0) << "a range below the last used row";

    // Row 3 holds 3 slots, columns 0 to 2, so the range starts past its end. Row 5 holds 8, but
    // its slots 3 to 6 are empty. Both ways of having no cell must be skipped.
    RangeCellIter beyond(sheet, CSSRange(0, 3, 10, 6));
    EXPECT_EQ(beyond.First(), 0) << "columns beyond row 3's count and before row 5's cell";
    EXPECT_EQ(sheet.RowAt(3)->GetSize(), 3) << "the iterator did not grow the row";

    // The two packed words are the inclusive corners, so equal words make a range of one cell.
    RangeCellIter packed(sheet, CellRef(5, 7).GetWord(), CellRef(5, 7).GetWord());
    ASSERT_EQ(packed.First(), 1);
    EXPECT_EQ(packed.cell, sheet.CellAt(5, 7));
    EXPECT_EQ(packed.NextInRow(), 0);
}

TEST(RowsTest, DenseIterCreatesEveryPosition) {
    CSSBook book;
    AddSheets(book, 1);
    CSSSheet& sheet = *book.GetSheet(0);
    // Unlike RangeCellIter, this iterator creates what is missing: on an empty sheet the 2 × 2
    // range yields four new cells, row by row, and the rows grow only as far as column 1.
    DenseRangeIter dense(sheet, CellRef(0, 0).GetWord(), CellRef(1, 1).GetWord());
    std::vector<ValueCell*> seen;
    for (int more = dense.First(); more; more = dense.Next())
        seen.push_back(dense.cell);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], sheet.CellAt(0, 0));
    EXPECT_EQ(seen[1], sheet.CellAt(0, 1));
    EXPECT_EQ(seen[2], sheet.CellAt(1, 0));
    EXPECT_EQ(seen[3], sheet.CellAt(1, 1));
    EXPECT_EQ(sheet.GetSize(), 2);
    EXPECT_EQ(sheet.RowAt(0)->GetSize(), 2);
    EXPECT_EQ(sheet.RowAt(1)->GetSize(), 2);

    // Existing cells, formula cells too, are visited as they are.
    FormulaCell* formula = PutFormula(sheet, 1, 0);
    DenseRangeIter again(sheet, CellRef(1, 0).GetWord(), CellRef(1, 0).GetWord());
    ASSERT_EQ(again.First(), 1);
    EXPECT_EQ(again.cell, formula);
    EXPECT_EQ(again.Next(), 0);
}

TEST(RowsTest, RowCopyReplacesCellsOfAnotherKindOrLength) {
    CSSBook book;
    AddSheets(book, 1);
    CSSSheet& sheet = *book.GetSheet(0);
    // The source row has formulas of length 5 and 3, a number, a gap at columns 3 to 5 and a
    // constant at 6, so its size is 7. The target gets a different length at 0, the same length at
    // 1, and cells at 4 and 7 that the source lacks.
    FormulaCell* longer = PutFormula(sheet, 0, 0, 5);
    FormulaCell* same = PutFormula(sheet, 0, 1, 3);
    sheet.GetConstantCell(0, 2)->SetNumber(7);
    sheet.GetConstantCell(0, 6);
    longer->SetNumber(1);

    CSSRow* target = sheet.GetRow(1);
    target->EnsureSize(8);
    FormulaCell* shorter = NewFormula(2);
    target->SetAt(0, shorter);
    FormulaCell* inPlace = NewFormula(3);
    target->SetAt(1, inPlace);
    target->SetAt(4, new ValueCell());
    target->SetAt(7, new ValueCell());

    target->CopyFrom(*sheet.RowAt(0));
    // The target shrinks from 8 slots to 7, so the cell at column 7 goes as well.
    ASSERT_EQ(target->GetSize(), 7);
    auto* copied = static_cast<FormulaCell*>(target->CellAt(0));
    ASSERT_TRUE(copied->IsFormula());
    EXPECT_EQ(copied->Formula().Length(), 5) << "the shorter formula cell was replaced";
    EXPECT_EQ(copied->Value().GetNumber(), 1);
    EXPECT_EQ(target->CellAt(1), inPlace) << "a formula of the same length is copied in place";
    // The rows must not share a cell object: only the content is copied, and changing one row
    // later leaves the other alone.
    EXPECT_NE(target->CellAt(1), same);
    EXPECT_EQ(target->CellAt(2)->Value().GetNumber(), 7);
    EXPECT_EQ(target->CellAt(4), nullptr) << "a missing source cell deletes the target's";
    EXPECT_NE(target->CellAt(6), nullptr);
}

TEST(RowsTest, FormulaIterOverABookWithoutFormulas) {
    CSSBook book;
    SheetCellIter none(book);
    EXPECT_EQ(none.First(), 0) << "no sheets";
    AddSheets(book, 2);
    book.GetSheet(1)->GetConstantCell(3, 3);
    SheetCellIter constants(book);
    EXPECT_EQ(constants.First(), 0);
}

/// A sheet-by-sheet model of which cells exist and which are formulas.
using Model = std::map<Position, bool>;

// The map is sorted by sheet, row and column, so the result is already in the order the iterators
// must follow. The range includes both its ends.
std::vector<Position> Expected(const Model& model, int sheet, const CSSRange& range) {
    std::vector<Position> out;
    for (const auto& [position, formula] : model) {
        const auto [s, r, c] = position;
        if (s == sheet && r >= range.firstRow && r <= range.lastRow && c >= range.firstCol &&
            c <= range.lastCol)
            out.push_back(position);
    }
    return out;
}

TEST(RowsTest, IteratorsVisitExactlyTheCellsThatExist) {
    // A fixed seed repeats the same sequence on each run with the same standard library, so a
    // failing round can be reproduced.
    std::mt19937 random(20261226);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    CSSBook book;
    const int kSheets = 3;
    AddSheets(book, kSheets);
    Model model;

    // The book and the model are kept from round to round, so later rounds walk sheets that have
    // seen many insertions and removals.
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // Insertions and removals, clustered so that rows hold several cells and some rows
        // and sheets stay empty.
        for (int step = 0; step < 40; ++step) {
            const int s = pick(0, kSheets - 1);
            // Three picks in four fall within rows 0 to 60, the rest anywhere on the sheet, which
            // gives both crowded rows and long empty stretches. The column is picked the same way.
            const int r = pick(0, 3) == 0 ? pick(0, kMaxRow) : pick(0, 60);
            const int c = pick(0, 3) == 0 ? pick(0, kMaxCol) : pick(0, 20);
            CSSSheet& sheet = *book.GetSheet(s);
            switch (pick(0, 3)) {
            case 0:
            case 1:
                sheet.GetConstantCell(r, c);
                // Assigned rather than inserted, because the position may hold a formula that
                // GetConstantCell has just replaced.
                model[{s, r, c}] = false;
                break;
            case 2:
                PutFormula(sheet, r, c);
                model[{s, r, c}] = true;
                break;
            default:
                // The row may be missing or shorter than the column; then there is nothing to
                // remove, and erasing the model's entry does nothing either.
                if (CSSRow* row = sheet.RowAt(r); row && c < row->GetSize())
                    row->SetAt(c, nullptr);
                model.erase({s, r, c});
                if (pick(0, 4) == 0 && r < sheet.GetSize()) {
                    sheet.SetAt(r, nullptr); // a whole row goes
                    // The model must lose all entries of that row on that sheet, or it would
                    // expect cells that went with the row.
                    std::erase_if(model, [&](const auto& entry) {
                        return std::get<0>(entry.first) == s && std::get<1>(entry.first) == r;
                    });
                }
            }
        }

        // Every cell of one sheet, and a random range of it.
        for (int s = 0; s < kSheets; ++s) {
            const CSSSheet& sheet = *book.GetSheet(s);
            // In one pick of four the range runs to the last possible row, usually far past the
            // last used one.
            int r1 = pick(0, 80), r2 = pick(0, 3) == 0 ? kMaxRow : pick(0, 80);
            int c1 = pick(0, 25), c2 = pick(0, 25);
            if (r1 > r2)
                std::swap(r1, r2);
            if (c1 > c2)
                std::swap(c1, c2);
            for (const CSSRange& range : {CSSRange(0, 0, kMaxRow, kMaxCol),
                                          CSSRange(int16_t(r1), int16_t(c1), int16_t(r2), int16_t(c2))}) {
                std::vector<Position> seen;
                RangeCellIter cells(sheet, range);
                // NextInRow carries on into later rows once a row is used up, so this one loop
                // covers the whole range.
                for (int more = cells.First(); more; more = cells.NextInRow()) {
                    seen.emplace_back(s, cells.row, cells.column);
                    ASSERT_EQ(cells.cell, sheet.CellAt(cells.row, cells.column));
                }
                // Comparing whole lists catches a missed cell, a repeated one and a wrong order
                // alike.
                EXPECT_EQ(seen, Expected(model, s, range));
            }
        }

        // All cells of the book, as the cells themselves.
        std::vector<const ValueCell*> all;
        // The last sheet index is inclusive, hence kSheets - 1.
        SheetRangeIter sheets(book, 0, kSheets - 1);
        for (int more = sheets.First(); more; more = sheets.NextCell()) {
            ASSERT_EQ(sheets.sheet, book.GetSheet(sheets.sheetIndex));
            all.push_back(sheets.cell);
        }
        std::vector<const ValueCell*> expectedAll;
        for (const auto& [position, formula] : model) {
            const auto [s, r, c] = position;
            expectedAll.push_back(book.GetSheet(s)->CellAt(r, c));
        }
        EXPECT_EQ(all, expectedAll) << "one visit per cell, sheet by sheet";

        // The formula cells of the book.
        std::vector<Position> formulas;
        SheetCellIter chain(book);
        // This iterator stops only at formula cells, so constants and empty sheets in between must
        // be passed over without ending the walk.
        for (int more = chain.First(); more; more = chain.NextCell()) {
            ASSERT_TRUE(chain.cell->IsFormula());
            ASSERT_EQ(chain.cell, chain.sheet->CellAt(chain.row, chain.column));
            formulas.emplace_back(chain.sheetIndex, chain.row, chain.column);
        }
        std::vector<Position> expectedFormulas;
        for (const auto& [position, formula] : model)
            if (formula)
                expectedFormulas.push_back(position);
        EXPECT_EQ(formulas, expectedFormulas);
    }
}

} // namespace
