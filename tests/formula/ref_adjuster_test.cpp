// The reference adjusters, driven the way the range operations drive them: formulas
// are entered into a real book, the shift, move or copy is announced through
// model/reference_adjusters.h (the cells themselves stay where they are; moving them
// is the range operations' business), and the formula text is read back.
#include "formula/formula_indices.h"
#include "formula/range_ref_adjusters.h"
#include "formula/ref_adjuster.h"

#include "formula/engine_value_services.h"
#include "formula/formula_parser.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cells.h"
#include "model/defined_names.h"
#include "model/extern_links.h"
#include "model/graphic_object.h"
#include "model/model_value_services.h"
#include "model/reference_adjusters.h"
#include "model/sheet.h"
#include "support/fake_model_view.h"

#include "token_cells.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

using namespace formula_test;

namespace {

/// A sheet cell by its A1 name ("C12"); 1-based in the name, 0-based in the result.
CellRef At(const std::string& name) {
    // Letters are read as base-26 digits with A as 1, so "C12" gives column 3 and row 12, returned
    // as (11, 2), and "IV1" gives 9 * 26 + 22 = 256, returned as column 255. The name must be
    // upper case, without "$", and must have a row number: std::stoi throws when no digits follow
    // the letters.
    size_t letters = 0;
    int column = 0;
    while (letters < name.size() && std::isalpha(static_cast<unsigned char>(name[letters])))
        column = column * 26 + (name[letters++] - 'A' + 1);
    return CellRef(static_cast<int16_t>(std::stoi(name.substr(letters)) - 1), static_cast<int16_t>(column - 1));
}

/// A shift as the range operations announce it (1-based rows and columns).
struct Shift {
    // Names the kind of shift in a failed expectation's message; the adjusters do not see it.
    const char* what;
    // The cells that move, not the ones inserted or deleted. The offsets below carry them to their
    // landing place.
    CSSRange block;
    // Signed distances: positive moves the block down or right, negative up or left.
    int rows = 0;
    int columns = 0;
    bool deleting = false;
    ShiftFixup fixup = kFixupNormal;
};

// InsertRows(5, 3) gives a block of rows 4 to kMaxRow - 3 (0-based) moving down by 3. The block
// ends `count` rows early so that its landing place ends exactly on the last row.
Shift InsertRows(int first, int count, ShiftFixup fixup = kFixupNormal) {
    return {"insert rows", CSSRange(int16_t(first - 1), 0, int16_t(kMaxRow - count), kMaxCol), count, 0, false, fixup};
}
// DeleteRows(5, 7) gives a block starting at 0-based row 7, which is row 8, moving by -(7 - 5 + 1)
// = -3 to land on row 5. When the last row is deleted, the first row is kMaxRow + 1 and the block
// is empty, but its start still tells where the deleted rows end.
Shift DeleteRows(int first, int last) {
    // The block starts after the deleted rows even when nothing follows them.
    return {"delete rows", CSSRange(int16_t(last), 0, kMaxRow, kMaxCol), -(last - first + 1), 0, true};
}
// InsertColumns(2, 2) moves columns 1 to kMaxCol - 2 (0-based) right by 2, so B lands on D and the
// block's end lands on the last column.
Shift InsertColumns(int first, int count, ShiftFixup fixup = kFixupNormal) {
    return {"insert columns", CSSRange(0, int16_t(first - 1), kMaxRow, int16_t(kMaxCol - count)), 0, count, false,
            fixup};
}
// DeleteColumns(2, 3) starts the block at 0-based column 2, which is D, and moves it by -2 to B.
// As with rows, deleting up to the last column leaves an empty block that starts one past the
// sheet.
Shift DeleteColumns(int first, int last) {
    return {"delete columns", CSSRange(0, int16_t(last), kMaxRow, kMaxCol), 0, -(last - first + 1), true};
}

// Builds a formula straight from token bytes with no parser in between, so a test can use
// relative-form tokens, error forms or even malformed bytes. The length is cast to uint16_t, so
// the bytes must number fewer than 65536.
CompiledFormulaPtr FormulaOf(const Bytes& tokens) {
    CompiledFormulaPtr formula(CompiledFormula::Allocate(static_cast<uint16_t>(tokens.size())));
    formula->Construct(tokens.data(), static_cast<uint16_t>(tokens.size()), false, false);
    return formula;
}

/// A formula before a shift and after it.
struct ShiftCase {
    // Both texts are read as the formula of Z1 on the first sheet, so a reference without a sheet
    // name means that sheet.
    const char* before;
    Shift shift;
    const char* after;
};

/// A test drawing object with a linked cell and a formula of its own.
class LinkedBox : public GraphicObject {
public:
    using GraphicObject::GraphicObject;
    // The box owns m_formula. A test hands a formula over with release(), and it is freed here.
    ~LinkedBox() override { CompiledFormula::Free(m_formula); }
    // The clone starts with no link and no formula; neither is carried over.
    GraphicObject* CloneEmpty(CSSSheet* sheet) const override { return new LinkedBox(sheet); }
    int32_t GetType() const override { return 102; }
    // The cell arrives packed in the form CellRef::GetWord() gives. Both values are stored as they
    // come, so a test can read from m_hasLink whether an adjuster dropped the link.
    int32_t SetCellLink(int32_t hasLink, uint32_t cell) override {
        m_hasLink = hasLink;
        m_cell = cell;
        return 0;
    }
    int32_t GetCellLink(int32_t& hasLink, uint32_t& cell) const override {
        hasLink = m_hasLink;
        cell = m_cell;
        return 0;
    }
    // Hands out the address of the pointer, so an adjuster can reach the box's own formula and
    // change it in place.
    CompiledFormula** GetFormula() override { return &m_formula; }

    int32_t m_hasLink = 0;
    uint32_t m_cell = 0;
    CompiledFormula* m_formula = nullptr;
};

// Each test gets a fresh three-sheet book and a view of it with the first sheet selected. Tests
// enter formulas with Enter() or PutTokens(), announce a change with Run(), Move() or a direct
// call, then read back text or tokens.
class RefAdjustTest : public testing::Test {
protected:
    // GoogleTest runs this once per suite, and ShiftRules is a suite of its own that inherits it,
    // so both calls have to stand being repeated in one process.
    static void SetUpTestSuite() {
        InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE);
        InstallProgramServices();
    }

    void SetUp() override { MakeBook(3); }
    void TearDown() override { FakeModelView::Delete(m_view); }

    // Also called by tests that need another number of sheets. The old view goes first, since
    // m_view is about to be overwritten, and the selection starts again at the first sheet.
    // Formulas entered before the call belong to the former book.
    void MakeBook(int sheets) {
        if (m_view)
            FakeModelView::Delete(m_view);
        m_book = NewReadyBook(sheets);
        m_view = NewViewOf(m_book);
        Select({0});
    }

    // The selection is replaced, not extended. It decides which sheets take part in a shift,
    // because Run() builds its sheet group from this view, and it stays in force for later runs.
    void Select(std::initializer_list<int> sheets) {
        BookWindowInfo& info = m_view->GetWindowInfo();
        for (int sheet = 0; sheet < m_book->GetSheetCount(); ++sheet)
            info.SetSheetSelected(sheet, false);
        for (int sheet : sheets)
            info.SetSheetSelected(sheet, true);
    }

    CSSSheet& Sheet(int index = 0) { return *m_book->GetSheet(index); }

    /// Enters `formula` at `cell` of `sheet`; false when the parser refuses it.
    bool Enter(const std::string& cell, const std::string& formula, int sheet = 0) {
        // SetCellFormula is given the text without its "=", so the first character is skipped
        // unchecked and `formula` must not be empty.
        return Sheet(sheet).SetCellFormula(At(cell), formula.c_str() + 1, false) == 0;
    }
    /// The formula at `cell` as it is entered, with its "=".
    std::string Text(const std::string& cell, int sheet = 0) {
        return "=" + std::string(Sheet(sheet).GetFormulaText(At(cell), false));
    }
    // The cast is unchecked: the cell must already hold a formula.
    CompiledFormula& FormulaAt(const std::string& cell, int sheet = 0) {
        return static_cast<FormulaCell*>(Sheet(sheet).GetCellAt(At(cell)))->Formula();
    }

    // Turns a Shift into the state a range operation would announce. No cell is moved, so a
    // formula entered in Z1 is still read from Z1 even when Z1 lies in the block.
    void Run(const Shift& shift) {
        SheetGroupIter group(m_view);
        ShiftAdjustState state;
        state.block.SetFromRange(0, kMaxCol, shift.block);
        // The landing place is the block displaced by the offsets. For InsertRows(5, 3) the block
        // starts at row 4 and the landing at row 7; for DeleteRows(5, 7) they start at 7 and 4,
        // and the rows 4 to 6 between the two starts are the deleted ones.
        state.landing = state.block;
        state.landing.firstRow = int16_t(state.landing.firstRow + shift.rows);
        state.landing.lastRow = int16_t(state.landing.lastRow + shift.rows);
        state.landing.firstCol = int16_t(state.landing.firstCol + shift.columns);
        state.landing.lastCol = int16_t(state.landing.lastCol + shift.columns);
        state.rowOffset = shift.rows;
        state.columnOffset = shift.columns;
        state.deleting = shift.deleting;
        state.fixup = shift.fixup;
        // The state borrows the group, which lives on this stack frame, so it is valid just for
        // the call below.
        state.group = &group;
        AdjustShiftedReferences(*m_book, state);
    }

    /// The formula entered in Z1 of the first sheet, after `shift`.
    std::string AfterShift(const std::string& formula, const Shift& shift) {
        // Entering the formula overwrites what the previous case left in Z1, which keeps the cases
        // independent. A refused formula comes back as "refused", so the comparison fails with a
        // readable text instead of testing a stale formula.
        if (!Enter("Z1", formula))
            return "refused";
        Run(shift);
        return Text("Z1");
    }

    // Uses EXPECT rather than ASSERT, so one failing case does not hide the results of the rest.
    void ExpectShifts(const std::vector<ShiftCase>& cases) {
        for (const ShiftCase& c : cases)
            EXPECT_EQ(c.after, AfterShift(c.before, c.shift)) << c.before << " after " << c.shift.what;
    }

    // Announces a cut and paste on the first sheet. The size comes from the source; of the
    // destination just the first corner is read. A name without ":" works as a single cell, since
    // npos + 1 is 0 and the second substr then takes the whole string.
    void Move(const std::string& source, const std::string& destination) {
        const CellRef s1 = At(source.substr(0, source.find(':')));
        const CellRef s2 = At(source.substr(source.find(':') + 1));
        const CellRef d1 = At(destination.substr(0, destination.find(':')));
        MoveAdjustState state;
        // For "A1:B2" to "C3:D4" both offsets are 2. They turn negative for a move up or left.
        state.rowOffset = d1.GetRow() - s1.GetRow();
        state.columnOffset = d1.GetCol() - s1.GetCol();
        state.source.Set(0, s1.GetRow(), s1.GetCol(), 0, s2.GetRow(), s2.GetCol());
        state.destination = state.source;
        // The CellRef here carries a distance, not a position.
        state.destination.Offset(CellRef(int16_t(state.rowOffset), int16_t(state.columnOffset)));
        AdjustMovedReferences(Sheet(), state);
    }

    CSSBook* m_book = nullptr;
    FakeModelView* m_view = nullptr;
};

} // namespace

// Adds nothing to the fixture; it groups the table-driven shift cases under their own suite name.
class ShiftRules : public RefAdjustTest {};

// With three rows inserted at row 5, A1:A4 ends just above the gap and grows to A7 only under the
// append fixup. A5:A6 starts at the gap: the prepend fixup keeps its first row at 5 while its last
// goes from 6 to 9. One-row areas such as A4:A4 and A5:B5 do not grow, and a reference to an
// unselected sheet stays.
TEST_F(ShiftRules, InsertingRowsMovesWhatFollowsAndTheFixupsGrowTouchingAreas) {
    ExpectShifts({
                     {"=A5", InsertRows(5, 3), "=A8"},
                     {"=$A$5+A4", InsertRows(5, 3), "=$A$8+A4"},
                     {"=SUM(A1:A4)", InsertRows(5, 3), "=SUM(A1:A4)"},
                     {"=SUM(A1:A4)", InsertRows(5, 3, kFixupAppend), "=SUM(A1:A7)"},
                     {"=SUM(A4:A4)", InsertRows(5, 3, kFixupAppend), "=SUM(A4:A4)"},
                     {"=SUM(A4:A6)", InsertRows(5, 3), "=SUM(A4:A9)"},
                     {"=SUM(A5:A6)", InsertRows(5, 3), "=SUM(A8:A9)"},
                     {"=SUM(A5:A6)", InsertRows(5, 3, kFixupPrepend), "=SUM(A5:A9)"},
                     {"=SUM(A5:B5)", InsertRows(5, 3, kFixupPrepend), "=SUM(A8:B8)"},
                     {"=SUM(A5:A6)", InsertRows(5, 3, kFixupAppend), "=SUM(A8:A9)"},
                     {"=Sheet1!A5", InsertRows(5, 3), "=Sheet1!A8"},
                     {"=Sheet2!A5", InsertRows(5, 3), "=Sheet2!A5"},
                 });
}

// The column counterpart: A1:B2 touches an insertion at C from the left and appends to C2, while
// C1:D1 starts there and, under prepend, keeps C as its D moves to E.
TEST_F(ShiftRules, InsertingColumnsMovesWhatFollows) {
    ExpectShifts({
                     {"=B1", InsertColumns(2, 2), "=D1"},
                     {"=A1", InsertColumns(2, 2), "=A1"},
                     {"=SUM(A1:B1)", InsertColumns(2, 2), "=SUM(A1:D1)"},
                     {"=SUM(A1:A2)", InsertColumns(2, 2), "=SUM(A1:A2)"},
                     {"=SUM(A1:B2)", InsertColumns(3, 1, kFixupAppend), "=SUM(A1:C2)"},
                     {"=SUM(C1:D1)", InsertColumns(3, 1, kFixupPrepend), "=SUM(C1:E1)"},
                 });
}

// Rows 5 to 7 go, so A10 becomes A7. An area's last corner inside the deleted rows falls back to
// row 4, the last one before them, which turns A1:A6 into A1:A4. An area wholly inside is lost.
TEST_F(ShiftRules, DeletingRowsLosesTheDeletedCellsAndShrinksAreasOverThem) {
    ExpectShifts({
                     {"=A6", DeleteRows(5, 7), "=#REF!"},
                     {"=A10", DeleteRows(5, 7), "=A7"},
                     {"=A4", DeleteRows(5, 7), "=A4"},
                     {"=SUM(A1:A6)", DeleteRows(5, 7), "=SUM(A1:A4)"},
                     {"=SUM(A1:A10)", DeleteRows(5, 7), "=SUM(A1:A7)"},
                     {"=SUM(A5:A7)", DeleteRows(5, 7), "=SUM(#REF!)"},
                     // A first corner in the deleted rows goes to where the rows after
                     // them now begin.
                     {"=SUM(A6:A10)", DeleteRows(5, 7), "=SUM(A5:A7)"},
                     {"=SUM(A5:A10)", DeleteRows(5, 7), "=SUM(A5:A7)"},
                 });
}

// Nothing follows the deleted cells here, so the moving block is empty: it starts at 0-based row
// 16384 and lands at 16379. The lost rows must be worked out from those two starts, not from
// whether the block holds any cells. For columns, IT to IV are deleted and IR1:IV1 shrinks to end
// at IS.
TEST_F(ShiftRules, ADeletionThatReachesTheSheetsEdgeStillLosesItsCells) {
    ExpectShifts({
                     {"=A16381", DeleteRows(16380, 16384), "=#REF!"},
                     {"=SUM(A16370:A16384)", DeleteRows(16380, 16384), "=SUM(A16370:A16379)"},
                     {"=SUM(A16380:A16384)", DeleteRows(16380, 16384), "=SUM(#REF!)"},
                     {"=A100", DeleteRows(16380, 16384), "=A100"},
                     {"=IU1", DeleteColumns(254, 256), "=#REF!"},
                     {"=SUM(IR1:IV1)", DeleteColumns(254, 256), "=SUM(IR1:IS1)"},
                 });
}

// Columns B and C go, so D becomes B and E becomes C. A1:C1 shrinks to a single cell but remains
// an area, written A1:A1.
TEST_F(ShiftRules, DeletingColumnsMirrorsRows) {
    ExpectShifts({
                     {"=B1", DeleteColumns(2, 3), "=#REF!"},
                     {"=D1", DeleteColumns(2, 3), "=B1"},
                     {"=SUM(A1:E1)", DeleteColumns(2, 3), "=SUM(A1:C1)"},
                     {"=SUM(C1:E1)", DeleteColumns(2, 3), "=SUM(B1:C1)"},
                     {"=SUM(A1:C1)", DeleteColumns(2, 3), "=SUM(A1:A1)"},
                 });
}

TEST_F(ShiftRules, APartialBlockMovesOnlyReferencesInItsColumns) {
    // Cells B5:C7 inserted with a vertical shift: columns B and C move down.
    const Shift partial{"insert B5:C7", CSSRange(4, 1, kMaxRow - 3, 2), 3, 0, false, kFixupNormal};
    // A5:C6 also covers column A, which stays put. Its cells would no longer form one rectangle,
    // so the reference is left alone instead of being split or stretched.
    ExpectShifts({
                     {"=B5", partial, "=B8"},
                     {"=A5", partial, "=A5"},
                     {"=SUM(B5:C6)", partial, "=SUM(B8:C9)"},
                     {"=SUM(A5:C6)", partial, "=SUM(A5:C6)"},
                 });
    // Cells B5:C7 deleted with an upward shift: what follows in B and C moves up.
    const Shift deleted{"delete B5:C7", CSSRange(7, 1, kMaxRow, 2), -3, 0, true, kFixupNormal};
    // In B6:C10 the first corner was deleted and goes to row 5, while row 10 moves up to 7. A6:C10
    // sticks out into column A and stays.
    ExpectShifts({
                     {"=B6", deleted, "=#REF!"},
                     {"=A6", deleted, "=A6"},
                     {"=C8", deleted, "=C5"},
                     {"=SUM(B6:C10)", deleted, "=SUM(B5:C7)"},
                     {"=SUM(A6:C10)", deleted, "=SUM(A6:C10)"},
                 });
}

TEST_F(RefAdjustTest, OnlyReferencesToSelectedSheetsMove) {
    ASSERT_TRUE(Enter("A1", "=Sheet2!A5+A5", 0));
    ASSERT_TRUE(Enter("A1", "=A5+Sheet1!A5+SUM(Sheet1:Sheet3!A5)", 1));
    // Only Sheet2 takes part. A reference without a sheet name belongs to the sheet its formula is
    // on, so plain A5 stays in Sheet1's formula and moves in Sheet2's.
    Select({1});
    Run(InsertRows(5, 3));
    EXPECT_EQ("=Sheet2!A8+A5", Text("A1", 0));
    // The area over three sheets moves only when all of them take part.
    EXPECT_EQ("=A8+Sheet1!A5+SUM(Sheet1:Sheet3!A5)", Text("A1", 1));
    // With all three sheets selected the span qualifies too, and each row goes up by one: 8 to 9
    // and 5 to 6.
    Select({0, 1, 2});
    Run(InsertRows(1, 1));
    EXPECT_EQ("=A9+Sheet1!A6+SUM(Sheet1:Sheet3!A6)", Text("A1", 1));
}

TEST_F(RefAdjustTest, NamesAndValidationRulesFollowAShift) {
    // A name's plain references are handed to the rules on the first sheet.
    ASSERT_EQ(0, m_book->SetDefinedName(0, 0, "Total", "Sheet1!$A$6+$B$6", false));
    // Relative parts of a validation rule's 3-D references are distances from the
    // cell it was compiled for (B10), not positions: they stay.
    auto* rule = new ValidationRule();
    // The arguments 9, 1 are the 0-based row and column of the base cell. The text is read back
    // with the same base below, so unchanged distances show as unchanged cells.
    ASSERT_EQ(0, rule->Set(*m_book, 9, 1, "AND(Sheet1!A6>0,Sheet1!$A$6>0,Sheet1!$A6:$A$7>0)", ""));
    const int ruleIndex = m_book->ValidationRules().FindOrAdd(rule);
    Run(InsertRows(5, 3));
    int number = 0;
    m_book->FindName("Total", number);
    EXPECT_STREQ("Sheet1!$A$9+$B$9", NameFormulaText(*m_book, 0, 0, *NameFormula(*m_book->NameAt(number))));
    // On another sheet the name's plain reference, read on the first sheet, stays.
    Select({1});
    Run(InsertRows(1, 1));
    EXPECT_STREQ("Sheet1!$A$9+$B$9", NameFormulaText(*m_book, 0, 0, *NameFormula(*m_book->NameAt(number))));
    Select({0});
    auto* stored = static_cast<ValidationRule*>(m_book->ValidationRules().RecordAt(ruleIndex));
    // The absolute row 6 moves to 9. In the last area the first corner's row is relative and
    // stays, while the absolute last row goes from 7 to 10, so the corners of one area are judged
    // separately.
    EXPECT_STREQ("AND(Sheet1!A6>0,Sheet1!$A$9>0,Sheet1!$A6:$A$10>0)", stored->GetFormulaText(*m_book, 9, 1));
}

TEST_F(RefAdjustTest, AShiftPastTheSheetInAValidationRuleIsLostNotWrapped) {
    // An absolute corner pushed past row 16384 would spill into the row word's flags.
    auto* rule = new ValidationRule();
    ASSERT_EQ(0, rule->Set(*m_book, 0, 0, "Sheet1!$A$16383:$A$16384>0", ""));
    const int ruleIndex = m_book->ValidationRules().FindOrAdd(rule);
    // Unlike InsertRows(), this block runs to the last row, so its landing place leaves the sheet.
    // The corners' 0-based rows 16382 and 16383 would become 16385 and 16386, past the largest
    // row, 16383.
    const Shift insert{"insert rows", CSSRange(16380, 0, kMaxRow, kMaxCol), 3, 0, false, kFixupNormal};
    Run(insert);
    auto* stored = static_cast<ValidationRule*>(m_book->ValidationRules().RecordAt(ruleIndex));
    const CompiledFormula& formula = *stored->Formula();
    // The mask drops the token byte's top bit, leaving the token and its class for the comparison.
    // The whole area must have become the 3-D error form, with the value class kept.
    EXPECT_EQ(ptgAreaErr3d + kTokenClassValue, formula.Tokens()[0] & 0x7F) << stored->GetFormulaText(*m_book, 0, 0);
}

TEST_F(RefAdjustTest, DrawingObjectsAnchorsAndLinkedCellsFollowAShift) {
    auto* box = new LinkedBox(&Sheet());
    box->Anchor().firstRow = 5;
    box->Anchor().lastRow = 7;
    box->Anchor().lastCol = 2;
    box->SetCellLink(1, CellRef(9, 0).GetWord());
    // release() passes ownership to the box, whose destructor frees the formula.
    box->m_formula = FormulaOf(Ref(9, 0)).release(); // its own formula, =A10
    auto* lost = new LinkedBox(&Sheet());
    // This link starts at A6. The insertion below carries it to A8, the very row the deletion then
    // removes.
    lost->SetCellLink(1, CellRef(5, 0).GetWord());
    Sheet().Objects().Append(box);
    Sheet().Objects().Append(lost);
    // Two rows go in before row 3, so anchor rows 5 and 7 become 7 and 9, and the link and formula
    // to A10 now point to A12.
    Run(InsertRows(3, 2));
    EXPECT_EQ(7, box->Anchor().firstRow);
    EXPECT_EQ(9, box->Anchor().lastRow);
    EXPECT_EQ(CellRef(11, 0).GetWord(), box->m_cell);
    EXPECT_EQ(Ref(11, 0), TokensOf(*box->m_formula));
    // Removing row 8 pulls A12 up to A11. The box's link survives as an ordinary move, while the
    // other box, linked to A8, has its link switched off.
    Run(DeleteRows(8, 8));
    EXPECT_EQ(0, lost->m_hasLink); // A8 was deleted
    EXPECT_EQ(1, box->m_hasLink);
    EXPECT_EQ(CellRef(10, 0).GetWord(), box->m_cell);
    EXPECT_EQ(Ref(10, 0), TokensOf(*box->m_formula));
}

//===-- Moves -----------------------------------------------------------------===//

TEST_F(RefAdjustTest, ACutAndPasteMovesReferencesToTheSourceAndLosesTheOverwrittenOnes) {
    // An area wholly in the source moves with it, and one wholly in the overwritten cells is lost.
    // A1:B3 is only partly in the source and the move is diagonal, so it stays. In A1:B10 the
    // whole column B moves sideways to D, so the last corner follows and the area stretches to
    // D10.
    struct Case {
        const char* before;
        const char* source;
        const char* destination;
        const char* after;
    } cases[] = {
        {"=A1+B2", "A1:B2", "C3:D4", "=C3+D4"},
        {"=C3", "A1:B2", "C3:D4", "=#REF!"},
        {"=E5", "A1:B2", "C3:D4", "=E5"},
        {"=SUM(A1:B2)", "A1:B2", "C3:D4", "=SUM(C3:D4)"},
        {"=SUM(C3:D4)", "A1:B2", "C3:D4", "=SUM(#REF!)"},
        {"=SUM(A1:B3)", "A1:B2", "C3:D4", "=SUM(A1:B3)"},
        // Along one axis only, an area with one corner in the source stretches.
        {"=SUM(A1:B10)", "B1:B10", "D1:D10", "=SUM(A1:D10)"},
        {"=SUM(A1:A9)", "A5:A9", "A7:A11", "=SUM(A1:A11)"},
        // Overlapping blocks: what lies in the source moves, also inside the overlap.
        {"=A3", "A1:A4", "A3:A6", "=A5"},
        {"=A5", "A1:A4", "A3:A6", "=#REF!"},
        {"=SUM(A3:A4)", "A1:A4", "A3:A6", "=SUM(A5:A6)"},
        {"=SUM(A1:A4)", "A1:A4", "A3:A6", "=SUM(A3:A6)"},
        {"=Sheet1!A3", "A1:A4", "A3:A6", "=Sheet1!A5"},
        {"=SUM(Sheet1!A3:A4)", "A1:A4", "A3:A6", "=SUM(Sheet1!A5:A6)"},
        {"=SUM(A5:A6)", "A1:A4", "A3:A6", "=SUM(#REF!)"},
        // Another sheet's cells did not move.
        {"=Sheet2!A1", "A1:B2", "C3:D4", "=Sheet2!A1"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Enter("Z1", c.before)) << c.before;
        // Z1 lies outside the blocks in the table, so a case turns on the reference alone and not
        // on where the formula stands.
        Move(c.source, c.destination);
        EXPECT_EQ(c.after, Text("Z1")) << c.before << " moving " << c.source << " to " << c.destination;
    }
}

TEST_F(RefAdjustTest, AMoveRewritesNamesOnTheSameSheetOnly) {
    ASSERT_EQ(0, m_book->SetDefinedName(0, 0, "Here", "Sheet1!$A$1", false));
    ASSERT_EQ(0, m_book->SetDefinedName(0, 0, "There", "Sheet2!$A$1", false));
    Move("A1:A1", "C1:C1");
    // Name numbers start at 1 here: "Here" was defined first and is 1, "There" is 2. The announced
    // move is on Sheet1, two columns to the right.
    EXPECT_STREQ("Sheet1!$C$1", NameFormulaText(*m_book, 0, 0, *NameFormula(*m_book->NameAt(1))));
    EXPECT_STREQ("Sheet2!$A$1", NameFormulaText(*m_book, 0, 0, *NameFormula(*m_book->NameAt(2))));
}

//===-- Copies ----------------------------------------------------------------===//

TEST_F(RefAdjustTest, ACopyReBasesEachTileOfTheDestination) {
    // A1:B1 copied onto A1:D3: each destination cell holds its source's tokens.
    struct Case {
        // The source A1:B1 repeats over A1:D3, so the offset runs from the source cell of the same
        // tile column. C2 comes from A1, an offset of 1 row and 2 columns, and D3 comes from B1,
        // an offset of 2 and 2, so its A1 becomes C3.
        const char* cell;
        const char* copied; ///< as it stood in the source cell
        const char* after;
    } cases[] = {
        {"A1", "=A5+$A$5", "=A5+$A$5"},
        {"C2", "=A5+$A$5", "=C6+$A$5"},
        {"D3", "=A1", "=C3"},
        {"C1", "=SUM(A5:B$6)", "=SUM(C5:D$6)"},
        {"B2", "=Sheet2!A5", "=Sheet2!A6"},
        {"D2", "=SUM(A1:A16384)", "=SUM(C1:C16384)"},
        {"C3", "=SUM(A1:IV1)", "=SUM(A3:IV3)"},
    };
    // The cells are filled before the copy is announced, because the adjuster expects the
    // destination to hold the source's tokens already.
    for (const Case& c : cases)
        ASSERT_TRUE(Enter(c.cell, c.copied)) << c.copied;
    ASSERT_TRUE(Enter("E5", "=A5")); // outside the destination
    // The first range is the source, the second the destination. An area over a whole column keeps
    // its rows: in D2, A1:A16384 moves by two columns to C1:C16384 but not down by one. A whole
    // row likewise keeps its columns, as in C3.
    AdjustCopiedReferences(Sheet(), {CSSRange(0, 0, 0, 1), CSSRange(0, 0, 2, 3)});
    for (const Case& c : cases)
        EXPECT_EQ(c.after, Text(c.cell)) << c.copied << " in " << c.cell;
    EXPECT_EQ("=A5", Text("E5"));
}

TEST_F(RefAdjustTest, ACopyReBasesReferencesIntoOtherBooksAndAMoveLeavesThem) {
    int link = 0;
    ExternLinkTable(Sheet().ExternLinks()).FindOrAddLink("Other.xls", "Sheet1", link, kLinkOtherBook);
    // The token bytes below name the link by number, so it must be 1.
    ASSERT_EQ(1, link);
    // =[Other.xls]Sheet1!A5 copied from A1 to C2, and the same under a sheet token.
    const Bytes linked = Ref3dToken(1, 0, 1, 4, 0);
    const Bytes underSheet = Cat({SheetToken(1), Ref(4, 0), EndSheetToken()});
    PutTokens(Sheet(), 1, 2, linked);
    PutTokens(Sheet(), 1, 3, underSheet);
    // A1 is copied to C2 and D2, offsets of (1, 2) and (1, 3). The references to A5 therefore
    // become C6 and D6, both in the 3-D token and in the plain reference between sheet tokens.
    AdjustCopiedReferences(Sheet(), {CSSRange(0, 0, 0, 0), CSSRange(1, 2, 1, 3)});
    EXPECT_EQ(Ref3dToken(1, 0, 1, 5, 2), TokensOf(FormulaAt("C2")));
    EXPECT_EQ(Cat({SheetToken(1), Ref(5, 3), EndSheetToken()}), TokensOf(FormulaAt("D2")));
    // Another book's cells do not move with this sheet's.
    Move("A6:D6", "A8:D8");
    EXPECT_EQ(Ref3dToken(1, 0, 1, 5, 2), TokensOf(FormulaAt("C2")));
    EXPECT_EQ(Cat({SheetToken(1), Ref(5, 3), EndSheetToken()}), TokensOf(FormulaAt("D2")));
}

TEST_F(RefAdjustTest, ACopyThatCarriesAReferenceOffTheSheetLosesIt) {
    ASSERT_TRUE(Enter("A1", "=A1+$A$1"));
    ASSERT_TRUE(Enter("B1", "=SUM(A1:B1)"));
    // B5:C5 copied to A1:B1 is an offset of -4 rows and -1 column. Relative A1 would land above
    // and left of the sheet and is lost, while $A$1 is not offset at all.
    AdjustCopiedReferences(Sheet(), {CSSRange(4, 1, 4, 2), CSSRange(0, 0, 0, 1)});
    EXPECT_EQ("=#REF!+$A$1", Text("A1"));
    EXPECT_EQ("=SUM(#REF!)", Text("B1"));
}

//===-- The walker ------------------------------------------------------------===//

namespace {

/// Makes every cell and area it is handed invalid.
struct LoseEverything : RefAdjuster {
    // Neither method touches the registers, so what changes in the tokens is the walker's own work
    // on an invalid answer.
    int AdjustCell() override { return kAdjustInvalid; }
    int AdjustArea() override { return kAdjustInvalid; }
};

} // namespace

TEST_F(RefAdjustTest, ALostReferenceTakesItsErrorFormOfTheSameSize) {
    const Bytes area3d = Cat({{ptgArea3d + kTokenClassArray}, Word(0xFFFF), Bytes(8, 0), Word(0), Word(0),
                              Word(0), Word(1), {0, 0}});
    // The five references take 4, 4, 7, 18 and 21 bytes and so start at 0, 4, 8, 15 and 33, the
    // indexes patched below.
    const Bytes tokens = Cat({Ref(1, 1), {ptgRef}, Word(0), {0}, Area(0, 0, 1, 1), Ref3d(0, 0, 0), area3d});
    CompiledFormulaPtr formula = FormulaOf(tokens);
    LoseEverything adjuster;
    adjuster.Start(m_book, &Sheet(), &Sheet().ExternLinks(), *formula, 0, 0);
    adjuster.AdjustFormula();
    // Only the leading byte of each token may differ. The operand bytes stay, which keeps the size
    // and the following tokens in place. Plain error forms drop the class; the 3-D ones keep it.
    Bytes expected = tokens;
    expected[0] = ptgRefErr; // whatever the class was
    expected[4] = ptgRefErr;
    expected[8] = ptgAreaErr;
    expected[15] = ptgRefErr3d + kTokenClassValue; // 0x5A becomes 0x5C
    expected[33] = ptgAreaErr3d + kTokenClassArray;
    EXPECT_EQ(expected, TokensOf(*formula));
}

namespace {

/// Answers "rewrite" with a row or column past the sheet.
struct PushPastTheSheet : RefAdjuster {
    // A rule gives its new position to the walker through the shared registers, and the walker
    // must check it before packing. A column of 256 would wrap to 0 in the token's one-byte
    // column, and a row past the sheet would run into the flag bits of the row word.
    int AdjustCell() override {
        GetAdjustRegisters().cellRow = kRowCount;
        return kAdjustRewrite;
    }
    int AdjustArea() override {
        GetAdjustRegisters().area.lastCol = kColCount;
        return kAdjustRewrite;
    }
};

} // namespace

TEST_F(RefAdjustTest, ARewriteOutsideTheSheetIsALostTargetNotAWrappedOne) {
    // Three operands and two additions leave one value. The operands start at bytes 0, 4 and 11;
    // the additions after them must come through unchanged.
    const Bytes tokens = Cat({Ref(16383, 0), Area(0, 0, 1, 255), Ref3d(0, 0, 0), {ptgAdd}, {ptgAdd}});
    CompiledFormulaPtr formula = FormulaOf(tokens);
    PushPastTheSheet adjuster;
    adjuster.Start(m_book, &Sheet(), &Sheet().ExternLinks(), *formula, 0, 0);
    adjuster.AdjustFormula();
    Bytes expected = tokens;
    expected[0] = ptgRefErr;
    expected[4] = ptgAreaErr;
    expected[11] = ptgRefErr3d + kTokenClassValue;
    EXPECT_EQ(expected, TokensOf(*formula));
}

TEST_F(RefAdjustTest, RelativeFormReferencesReachTheRulesOnlyThroughTheirAbsoluteCorners) {
    struct Case {
        Bytes tokens;
        Bytes after;
    };
    // Row 2 and column 1, with either part marked as relative.
    const auto refN = [](bool rowRel, bool colRel) {
        return Cat({{ptgRefN}, Word(MakeRowWord(2, rowRel, colRel)), {1}});
    };
    // Corners at rows 2 and 4 of column 1. The columns are absolute, so a corner counts as
    // relative here through its row alone.
    const auto areaN = [](bool firstRel, bool lastRel) {
        return Cat({{ptgAreaN}, Word(MakeRowWord(2, firstRel, false)), Word(MakeRowWord(4, lastRel, false)), {1, 1}});
    };
    // Builds the expected result by swapping the leading byte for the plain error form and leaving
    // the operands as they are.
    const auto lost = [](Bytes tokens) {
        tokens[0] = MapTokenClass(tokens[0]) == ptgRefN ? ptgRefErr : ptgAreaErr;
        return tokens;
    };
    // The adjuster loses whatever it is handed, so an unchanged token proves it was not asked. One
    // relative part is enough to keep a single cell or a corner from the rules.
    const Case cases[] = {
        {refN(false, false), lost(refN(false, false))},
        {refN(true, false), refN(true, false)},
        {refN(false, true), refN(false, true)},
        {areaN(false, false), lost(areaN(false, false))},
        // Only the absolute corner is a position; the rule loses it, the token goes.
        {areaN(false, true), lost(areaN(false, true))},
        {areaN(true, false), lost(areaN(true, false))},
        {areaN(true, true), areaN(true, true)},
    };
    for (const Case& c : cases) {
        CompiledFormulaPtr formula = FormulaOf(c.tokens);
        LoseEverything adjuster;
        adjuster.Start(m_book, &Sheet(), &Sheet().ExternLinks(), *formula, 0, 0);
        adjuster.AdjustFormula();
        EXPECT_EQ(c.after, TokensOf(*formula));
    }
}

TEST_F(RefAdjustTest, OffsetFormulaRefsMakesPlainReferencesAtTheBase) {
    const Bytes refN = Cat({{ptgRefN + kTokenClassValue}, Word(MakeRowWord(16383, true, true)), {0}});
    // The first corner has a relative row (1) and absolute column (254), the second an absolute
    // row (7) and relative column (5), so each part must be offset by its own flag.
    const Bytes areaN =
        Cat({{ptgAreaN}, Word(MakeRowWord(1, true, false)), Word(MakeRowWord(7, false, true)), {254, 5}});
    CompiledFormulaPtr formula = FormulaOf(Cat({refN, areaN, {ptgAdd}}));
    FormulaTokenRewriter walker;
    // The last two arguments are the base cell, row 10 and column 3, to which relative parts are
    // added.
    walker.Start(m_book, &Sheet(), &Sheet().ExternLinks(), *formula, 0, 0, 10, 3);
    EXPECT_TRUE(OffsetFormulaRefs(walker).Ok());
    // Row offset 16383 is minus 1: row 9 of base (10, 3); the flags stay.
    const Bytes expected = Cat({{ptgRef + kTokenClassValue}, Word(MakeRowWord(9, true, true)), {3},
                                {ptgArea}, Word(MakeRowWord(11, true, false)), Word(MakeRowWord(7, false, true)),
                                {254, 8}, {ptgAdd}});
    EXPECT_EQ(expected, TokensOf(*formula));
}

TEST_F(RefAdjustTest, OffsetFormulaRefsRefusesBytesTheVerifierRefuses) {
    // A relative reference cut short, and a stream that leaves two values.
    const Bytes refN = Cat({{ptgRefN}, Word(MakeRowWord(1, true, true)), {1}});
    // The first stream ends after one operand byte of its second token. The second is made of
    // whole tokens, but no operator joins its two references.
    const Bytes broken[] = {Cat({refN, {ptgRefN, 0x00}}), Cat({refN, refN})};
    for (const Bytes& tokens : broken) {
        CompiledFormulaPtr formula = FormulaOf(tokens);
        FormulaTokenRewriter walker;
        walker.Start(m_book, &Sheet(), &Sheet().ExternLinks(), *formula, 0, 0, 10, 3);
        EXPECT_FALSE(OffsetFormulaRefs(walker).Ok());
        // Both streams begin with a valid reference, and it too must be untouched: a refusal may
        // not leave the formula half rewritten.
        EXPECT_EQ(tokens, TokensOf(*formula));
    }
}

//===-- Sheet insertion and deletion ------------------------------------------===//

namespace {

/// The first and last sheet of the 3-D reference that starts `formula`, or (-1, -1)
/// for its error form.
std::pair<int, int> SheetsOf(const CompiledFormula& formula) {
    // Tokens are in postfix order, so in =SUM(Sheet2:Sheet3!A1) the reference comes before the
    // function and stands at byte 0. The two sheet indexes are words at bytes 11 and 13. A formula
    // that starts with another kind of token must not be passed.
    const uint8_t* t = formula.Tokens();
    // The class is taken off first, so one comparison covers the value, array and reference
    // variants.
    const uint8_t mapped = MapTokenClass(t[0]);
    if (mapped == ptgRefErr3d || mapped == ptgAreaErr3d)
        return {-1, -1};
    return {ReadLE16(t + 11), ReadLE16(t + 13)};
}

} // namespace

TEST_F(RefAdjustTest, InsertingSheetsMovesTheSheetIndexesAfterThem) {
    ASSERT_TRUE(Enter("A1", "=SUM(Sheet2:Sheet3!A1)"));
    ASSERT_TRUE(Enter("A2", "=Sheet1!A1"));
    // Two sheets go in before index 1, so indexes 1 and 2 become 3 and 4 and index 0 stays. The
    // text below reads as before because the names travel with their sheets.
    ASSERT_EQ(0, m_book->InsertSheets(1, 2));
    EXPECT_EQ(std::make_pair(3, 4), SheetsOf(FormulaAt("A1")));
    EXPECT_EQ(std::make_pair(0, 0), SheetsOf(FormulaAt("A2")));
    EXPECT_EQ("=SUM(Sheet2:Sheet3!A1)", Text("A1"));
}

TEST_F(RefAdjustTest, DeletingSheetsLosesReferencesToThemAndNarrowsSpans) {
    MakeBook(5);
    ASSERT_TRUE(Enter("A1", "=Sheet3!A1"));
    ASSERT_TRUE(Enter("A2", "=SUM(Sheet1:Sheet4!A1)"));
    ASSERT_TRUE(Enter("A3", "=Sheet5!A1"));
    ASSERT_EQ(0, m_book->SetDefinedName(0, 0, "Far", "Sheet5!$A$1", false));
    // Takes out indexes 1 and 2, Sheet2 and Sheet3. The span 0 to 3 narrows to 0 to 1, and Sheet5
    // drops from index 4 to 2, in the cell and in the defined name alike.
    ASSERT_EQ(0, m_book->DeleteSheets(1, 2));
    EXPECT_EQ(std::make_pair(-1, -1), SheetsOf(FormulaAt("A1")));
    EXPECT_EQ(std::make_pair(0, 1), SheetsOf(FormulaAt("A2")));
    EXPECT_EQ(std::make_pair(2, 2), SheetsOf(FormulaAt("A3")));
    EXPECT_EQ(std::make_pair(2, 2), SheetsOf(*NameFormula(*m_book->NameAt(1))));
}

// A span typed backwards is the same span from the moment it is entered: the sheet
// moves and the shifts see the sheets it covers, whether or not a recalculation ran.
TEST_F(RefAdjustTest, ASpanTypedBackwardsIsAdjustedAsTheSameSpanInOrder) {
    MakeBook(5);
    ASSERT_TRUE(Enter("A1", "=SUM(Sheet4:Sheet1!A5)"));
    ASSERT_TRUE(Enter("A2", "=SUM(Sheet4:Sheet3!A5)"));
    ASSERT_TRUE(Enter("A3", "=SUM(Sheet3:Sheet2!A5)"));
    EXPECT_EQ("=SUM(Sheet1:Sheet4!A5)", Text("A1"));
    // Sheet4:Sheet3 was typed as indexes 3 and 2 and is stored as 2 and 3.
    EXPECT_EQ(std::make_pair(2, 3), SheetsOf(FormulaAt("A2")));

    // Sheet3 is an inner sheet of the first span, the first sheet of the second and the last of
    // the third. The first keeps its end names; the others shrink to the one sheet left.
    ASSERT_EQ(0, m_book->DeleteSheets(2, 1)); // Sheet3
    EXPECT_EQ("=SUM(Sheet1:Sheet4!A5)", Text("A1"));
    EXPECT_EQ("=SUM(Sheet4!A5)", Text("A2"));
    EXPECT_EQ("=SUM(Sheet2!A5)", Text("A3"));
    // After the deletion the first span covers indexes 0 to 2. The new sheet at index 1 falls
    // inside it, so its end moves to 3.
    ASSERT_EQ(0, m_book->InsertSheets(1, 1));
    EXPECT_EQ(std::make_pair(0, 3), SheetsOf(FormulaAt("A1")));

    // A row inserted on the first sheet alone leaves a span over four sheets.
    Select({0});
    Run(InsertRows(2, 3));
    EXPECT_EQ(std::make_pair(0, 3), SheetsOf(FormulaAt("A1")));
    EXPECT_EQ("=SUM(Sheet1:Sheet4!A5)", Text("A1"));
}

TEST_F(RefAdjustTest, DeletingEverySheetAReferenceNamesLosesItAtTheFirstSheet) {
    ASSERT_TRUE(Enter("A1", "=SUM(Sheet1:Sheet2!A1)", 2));
    ASSERT_TRUE(Enter("A2", "=Sheet3!A1", 2));
    // The formulas stand on the third sheet, which becomes index 0 once the two before it are
    // gone, so they are read from sheet 0 below.
    ASSERT_EQ(0, m_book->DeleteSheets(0, 2));
    EXPECT_EQ(std::make_pair(-1, -1), SheetsOf(FormulaAt("A1", 0)));
    EXPECT_EQ(std::make_pair(0, 0), SheetsOf(FormulaAt("A2", 0)));
    // No span of the rule may end below the first sheet.
    SheetMoveRefAdjuster removeFirst(0, 0, -1);
    int first = 0;
    int last = 0;
    EXPECT_FALSE(removeFirst.MoveSheetSpan(first, last, 2));
    // The span is passed by reference and may have been changed by the refused call, so both ends
    // are set again.
    first = 0;
    last = 1;
    EXPECT_TRUE(removeFirst.MoveSheetSpan(first, last, 2));
    EXPECT_EQ(0, first);
    EXPECT_EQ(0, last);
}
