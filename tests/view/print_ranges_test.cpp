//===- tests/view/print_ranges_test.cpp - Print area and titles from the selection --===//

#include "view_test_support.h"

#include "foundation/error_codes.h"
#include "foundation/range_list.h"
#include "model/defined_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns a selection given as text into the sheet's print area or print titles and reads the result
// back. Select sets the ranges on the view, the view stores them, and Area and Titles ask the
// sheet for what was stored. NameText shows the defined name behind it. Each test starts with a
// new book and view.
class PrintRangesFromSelection : public ::testing::Test {
protected:
    void SetUp() override {
        book = NewReadyBook();
        view = NewViewOf(book);
        sheet = book->GetSheet(0);
    }
    void TearDown() override { CSSView::Delete(view); }

    void Select(const char* text) { ASSERT_EQ(view->SetSelectionText(text, FALSE), 0) << text; }
    // An absent name and a formula that cannot be written give marker texts instead of a null
    // pointer, so the result can be searched and printed in a failure message.
    std::string NameText(const char* name) {
        const CSSName* found = book->FindName(name);
        if (!found)
            return "<none>";
        int code = 0;
        const char* text = found->GetFormulaText(*book, 0, 0, code);
        return code == 0 && text ? text : "<error>";
    }
    /// Each range as "first row,first column:last row,last column".
    static std::vector<std::string> Ranges(const CSSRangeList& list) {
        std::vector<std::string> texts;
        for (const CSSRange& r : list)
            texts.push_back(Text(r));
        return texts;
    }
    static std::string Text(const CSSRange& r) {
        return std::to_string(r.firstRow) + "," + std::to_string(r.firstCol) + ":" +
               std::to_string(r.lastRow) + "," + std::to_string(r.lastCol);
    }
    std::vector<std::string> Area() {
        CSSRangeList list;
        sheet->GetPrintArea(list);
        return Ranges(list);
    }
    std::vector<std::string> Titles() {
        CSSRangeList list;
        sheet->GetPrintTitles(list);
        return Ranges(list);
    }

    CSSBook* book = nullptr;
    CSSView* view = nullptr;
    CSSSheet* sheet = nullptr;
};

TEST_F(PrintRangesFromSelection, TheAreaTakesEveryRangeWithBothCorners) {
    // Text counts from 1 and ranges from 0: B2:C3 becomes 1,1:2,2 and the single cell E5 becomes
    // 4,4:4,4, with both corners given.
    Select("B2:C3,E5");
    ASSERT_EQ(view->SetPrintAreaFromSelection(), 0);
    EXPECT_EQ(Area(), (std::vector<std::string>{Text(CSSRange(1, 1, 2, 2)), Text(CSSRange(4, 4, 4, 4))}));
    EXPECT_NE(NameText("Print_Area").find("$E$5"), std::string::npos) << NameText("Print_Area");
}

TEST_F(PrintRangesFromSelection, ASheetNameThatNeedsQuotingStillDefinesTheArea) {
    // The space makes quotes necessary wherever the sheet is named in a formula, and the area is
    // stored as such a text.
    ASSERT_EQ(sheet->SetName("Q1 2024", false, false), 0);
    Select("B2:C3,E5");
    ASSERT_EQ(view->SetPrintAreaFromSelection(), 0);
    EXPECT_EQ(Area(), (std::vector<std::string>{Text(CSSRange(1, 1, 2, 2)), Text(CSSRange(4, 4, 4, 4))}));
}

TEST_F(PrintRangesFromSelection, TitlesTakeWholeRowsOrColumnsButNeverTheWholeSheet) {
    // A1:IV2 is two whole rows and is taken. A1:B2 covers only part of its rows, and A1:IV16384 is
    // the whole sheet, so both are passed over.
    Select("A1:IV2,A1:B2,A1:IV16384");
    ASSERT_EQ(view->SetPrintTitlesFromSelection(), 0);
    EXPECT_EQ(Titles(), (std::vector<std::string>{Text(CSSRange(0, 0, 1, kMaxCol))}));

    Select("A1:IV16384,C1:D16384");
    ASSERT_EQ(view->SetPrintTitlesFromSelection(), 0);
    // The two whole columns replace the rows set before; they are not added to them.
    EXPECT_EQ(Titles(), (std::vector<std::string>{Text(CSSRange(0, 2, kMaxRow, 3))}));
}

TEST_F(PrintRangesFromSelection, ATextPastTheLimitAnswers18AndKeepsTheOldArea) {
    Select("B2");
    ASSERT_EQ(view->SetPrintAreaFromSelection(), 0);
    // Each piece ("Sheet1!$A$2:$A$2") takes at least 16 bytes and a separator:
    // twelve of them pass 200.
    std::string many;
    // Builds "A2,A4,...,A24". The gaps keep the cells from touching, so they remain twelve ranges.
    // At 16 bytes or more each, with 11 separators, the text needs at least 203 bytes.
    for (int i = 1; i <= 12; ++i)
        many += (i > 1 ? ",A" : "A") + std::to_string(i * 2);
    Select(many.c_str());
    EXPECT_EQ(view->SetPrintAreaFromSelection(), SSErrorTooManySelectedRanges);
    EXPECT_EQ(Area(), (std::vector<std::string>{Text(CSSRange(1, 1, 1, 1))}));
}

} // namespace
