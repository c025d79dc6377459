// The sheet's value readers: a copy of a cell's value, and the numeric fast path that
// tells a missing cell (0) from an existing one that holds no number.
#include "formula/error_values.h"
#include "formula/formula_value.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/sheet.h"

#include <gtest/gtest.h>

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

} // namespace
