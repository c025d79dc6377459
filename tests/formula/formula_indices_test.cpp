// The index walks of formulas: the name-use test that name deletion asks, the
// marking and renumbering of compaction, and the remapping of a copy into another
// book, each through the model's own callers where it has them.
#include "formula/formula_indices.h"

#include "formula/engine_value_services.h"
#include "formula/formula_parser.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/defined_names.h"
#include "model/extern_links.h"
#include "model/model_value_services.h"
#include "support/fake_model_view.h"

#include "token_cells.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

using namespace formula_test;

namespace {

class FormulaIndexTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE);
        InstallProgramServices();
    }

    void SetUp() override {
        m_book = NewReadyBook(3);
        m_book->AddRef();
        int index = 0;
        // Link 1 names another workbook, link 2 the formula's own sheet.
        ExternLinkTable links(Sheet().ExternLinks());
        links.FindOrAddLink("Other.xls", "Sheet1", index, kLinkOtherBook);
        links.AddLinkTo(*m_book, 0, index, kLinkOwnSheet);
    }
    void TearDown() override { m_book->Release(false); }

    CSSSheet& Sheet(int index = 0) { return *m_book->GetSheet(index); }

    CSSBook* m_book = nullptr;
};

int UsesName(CSSBook& book, CSSSheet& sheet, const Bytes& tokens, int index) {
    CompiledFormulaPtr formula(CompiledFormula::Allocate(static_cast<uint16_t>(tokens.size())));
    formula->Construct(tokens.data(), static_cast<uint16_t>(tokens.size()), false, false);
    FormulaTokenWalker walker(&book, &sheet, &sheet.ExternLinks(), *formula, 0, 0, 0, 0);
    return FormulaUsesIndex(walker, index);
}

} // namespace

TEST_F(FormulaIndexTest, ANameUnderASheetTokenOfAnotherBookIsThatBooksName) {
    const struct {
        Bytes tokens;
        int uses; ///< of name 1
    } cases[] = {
        {NameToken(1), 1},
        {NameToken(2), 0},
        {Cat({SheetToken(1), NameToken(1), EndSheetToken()}), 0},
        {Cat({SheetToken(2), NameToken(1), EndSheetToken()}), 1},
        {Cat({SheetToken(1), EndSheetToken(), NameToken(1)}), 1},
        // A link that is not there may be this book's: the name counts.
        {Cat({SheetToken(9), NameToken(1), EndSheetToken()}), 1},
        {NameXToken(-1, 1), 1},
        {NameXToken(1, 1), 0},
        // Tokens that cannot be read may use any name.
        {Cat({NameToken(2), {ptgExtended}}), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.uses, UsesName(*m_book, Sheet(), c.tokens, 1)) << testing::PrintToString(c.tokens);
}

TEST_F(FormulaIndexTest, DeletingANameKeepsAnotherBooksNamesAndRenumbersThisBooks) {
    ASSERT_EQ(0, m_book->SetDefinedName(0, 0, "First", "1", false));
    ASSERT_EQ(0, m_book->SetDefinedName(0, 0, "Second", "2", false));
    const Bytes otherBooks = Cat({SheetToken(1), NameToken(1), EndSheetToken()});
    PutTokens(Sheet(), 0, 0, otherBooks);
    FormulaCell* own = PutTokens(Sheet(), 1, 0, Cat({SheetToken(2), NameToken(2), EndSheetToken()}));
    // Name 1 of this book is used by no formula: the other book's name 1 is not it.
    ASSERT_EQ(0, m_book->DeleteName("First"));
    EXPECT_EQ(otherBooks, TokensOf(static_cast<FormulaCell*>(Sheet().GetCellAt(CellRef(0, 0)))->Formula()));
    EXPECT_EQ(Cat({SheetToken(2), NameToken(1), EndSheetToken()}), TokensOf(own->Formula()));
    EXPECT_NE(0, m_book->DeleteName("Second"));
}

TEST_F(FormulaIndexTest, CompactionDropsTheUnusedLinksAndRenumbersTheFormulas) {
    ASSERT_EQ(0, Sheet().SetCellFormula(CellRef(0, 0), "Sheet3!A1+Sheet2!B2", false));
    ASSERT_EQ(4, Sheet().ExternLinks().GetSize());
    CompactBookTables(*m_book);
    // The two links of the setup were unused.
    EXPECT_EQ(2, Sheet().ExternLinks().GetSize());
    EXPECT_STREQ("Sheet3!A1+Sheet2!B2", Sheet().GetFormulaText(CellRef(0, 0), false));
}

TEST_F(FormulaIndexTest, RenumberingLeavesIndexesThatNameNoRecord) {
    CSSObTable& links = Sheet().ExternLinks();
    links.RecordAt(0)->SetMapSlot(kRecordUnmapped);
    links.RecordAt(1)->SetMapSlot(0);
    const Bytes tokens = Cat({Ref3dToken(-2, 0, 0, 0, 0), NameXToken(-9, 1), SheetToken(2), SheetToken(7),
                              Ref3dToken(1, 0, 1, 0, 0)});
    CompiledFormulaPtr formula(CompiledFormula::Allocate(static_cast<uint16_t>(tokens.size())));
    formula->Construct(tokens.data(), static_cast<uint16_t>(tokens.size()), false, false);
    FormulaTokenRewriter walker;
    walker.Start(m_book, &Sheet(), &links, *formula, 0, 0);
    EXPECT_TRUE(RenumberFormulaIndices(walker));
    EXPECT_EQ(Cat({Ref3dToken(-1, 0, 0, 0, 0), NameXToken(-9, 1), SheetToken(1), SheetToken(7),
                   Ref3dToken(1, 0, 1, 0, 0)}),
              TokensOf(*formula));

    ASSERT_EQ(0, m_book->SetDefinedName(0, 0, "Gone", "1", false));
    ASSERT_EQ(0, m_book->SetDefinedName(0, 0, "Kept", "2", false));
    m_book->Names().RecordAt(0)->SetMapSlot(kRecordUnmapped);
    m_book->Names().RecordAt(1)->SetMapSlot(0);
    const Bytes names = Cat({NameToken(2), NameToken(9), NameXToken(-1, 2), NameXToken(1, 2),
                             SheetToken(1), NameToken(2), EndSheetToken()});
    CompiledFormulaPtr named(CompiledFormula::Allocate(static_cast<uint16_t>(names.size())));
    named->Construct(names.data(), static_cast<uint16_t>(names.size()), false, false);
    walker.Start(m_book, &Sheet(), &links, *named, 0, 0);
    EXPECT_TRUE(RenumberFormulaNameIndices(walker));
    EXPECT_EQ(Cat({NameToken(1), NameToken(9), NameXToken(-1, 1), NameXToken(1, 2), SheetToken(1), NameToken(2),
                   EndSheetToken()}),
              TokensOf(*named));
}

TEST_F(FormulaIndexTest, ACopyIntoAnotherBookMapsItsLinksAndNames) {
    ASSERT_EQ(0, m_book->SetDefinedName(0, 0, "First", "1", false));
    ASSERT_EQ(0, m_book->SetDefinedName(0, 0, "Total", "2", false));
    ASSERT_EQ(0, Sheet().SetCellFormula(CellRef(0, 0), "Sheet2!A1+Total", false));
    // Indexes that name nothing in the source: they must not be followed.
    FormulaCell* broken = PutTokens(Sheet(), 1, 0, Cat({NameToken(9), Ref3dToken(-7, 1, 1, 0, 0), {ptgAdd}}));
    auto* source = static_cast<FormulaCell*>(Sheet().GetCellAt(CellRef(0, 0)));

    CSSBook* target = NewReadyBook(3);
    target->AddRef();
    CSSSheet& targetSheet = *target->GetSheet(0);
    target->SetCopyContext(&targetSheet, &Sheet());
    std::unique_ptr<FormulaCell> copy(static_cast<FormulaCell*>(source->Create()));
    std::unique_ptr<FormulaCell> brokenCopy(static_cast<FormulaCell*>(broken->Create()));
    ASSERT_NO_THROW(copy->CopyFrom(*source));
    ASSERT_NO_THROW(brokenCopy->CopyFrom(*broken));
    target->ClearCopyMaps();

    // The link to Sheet2 is the only one the copy needs; Total is the only name.
    EXPECT_EQ(1, targetSheet.ExternLinks().GetSize());
    ASSERT_EQ(1, target->GetNameCount());
    int number = 0;
    EXPECT_NE(nullptr, target->FindName("Total", number));
    PutTokens(targetSheet, 0, 0, TokensOf(copy->Formula()));
    EXPECT_STREQ("Sheet2!A1+Total", targetSheet.GetFormulaText(CellRef(0, 0), false));
    // A name past the table names none; a 3-D reference through no link is lost.
    Bytes expected = Cat({NameToken(0), Ref3dToken(0, 1, 1, 0, 0), {ptgAdd}});
    expected[15] = ptgRefErr3d + kTokenClassValue;
    EXPECT_EQ(expected, TokensOf(brokenCopy->Formula()));
    target->Release(false);
}
