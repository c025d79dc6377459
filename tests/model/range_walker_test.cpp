// The range walker and the range-format commands: cells made and removed again,
// whole rows and columns crossing each other, borders with their neighbours and
// edges, damaged indexes, the protection test, nested walks, exhausted pools, and a
// seeded random run checked position by position against a plain per-cell model.
#include "model/range_walker.h"

#include "foundation/memory_pools.h"
#include "foundation/mbcs_strings.h"
#include "foundation/object_base.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/font_record.h"
#include "model/model_view.h"
#include "model/number_format.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Row and column numbers count from 0 here, so these are the last valid indexes and not counts.
// Rows 1 to kLastRow therefore make exactly kLastRow positions, a count one of the border tests
// relies on.
constexpr int16_t kLastRow = kMaxRow;
constexpr int16_t kLastCol = kMaxCol;

// Narrows plain ints so that loops and literals can be used directly. Nothing is range-checked, so
// a caller must pass values that fit in 16 bits.
CellRef At(int row, int column) {
    return CellRef(static_cast<int16_t>(row), static_cast<int16_t>(column));
}

/// What a user sees of a position: number format, bold, and the four drawn sides.
struct Look {
    uint16_t numberFormat = 0;
    bool bold = false;
    std::array<uint8_t, 4> sides{}; ///< top, left, bottom, right

    bool operator==(const Look& other) const {
        return numberFormat == other.numberFormat && bold == other.bold && sides == other.sides;
    }
};

// The random test compares these texts instead of the structs, so a mismatch prints both looks in
// readable form, such as "nf 10 bold sides 1,0,0,0". The int casts matter: a uint8_t would be
// streamed as a character.
std::string Describe(const Look& look) {
    std::ostringstream text;
    text << "nf " << look.numberFormat << (look.bold ? " bold" : "") << " sides " << int(look.sides[0]) << ","
         << int(look.sides[1]) << "," << int(look.sides[2]) << "," << int(look.sides[3]);
    return text.str();
}

// Gives each test its own book and works on that book's sheet 0. The Apply helpers send one-field
// descriptions through ApplyFormatDesc, while the query helpers read back what a position shows,
// whether the format comes from a cell, a row or a column.
class RangeWalkerTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, before the first SetUp makes a book.
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }
    void SetUp() override {
        m_book = new CSSBook();
        m_book->SetDefaults();
        m_book->EnsureBuiltinTables();
        // The fixture's own reference, given back by the Release in TearDown.
        m_book->AddRef();
        m_book->SetReadingFile(true);
    }
    void TearDown() override { m_book->Release(false); }
    /// A fresh book in place of the test's one.
    void ReplaceBook() {
        // The old book must be released before SetUp overwrites m_book, or its reference would be
        // lost. References and pointers taken from the earlier book must not be used after this.
        TearDown();
        SetUp();
    }

    CSSBook& Book() { return *m_book; }
    CSSSheet& Sheet() { return *m_book->GetSheet(0); }

    // CellAt gives null where no cell exists, so the position is passed along with the cell. That
    // lets the sheet work out the format from the row and column, as for row 100 of a bold column
    // that holds no cells.
    const CellFormatRecord& FormatAt(int row, int column) {
        return Sheet().CellFormatOf(Sheet().CellAt(row, column), At(row, column));
    }
    // Dereferences the looked-up record without a check, so the index has to name an existing
    // format. Tests with damaged indexes first assert that RecordAt is not null.
    static const CellFormatRecord& Record(CSSBook& book, uint16_t index) {
        return static_cast<const CellFormatRecord&>(*book.CellFormats().RecordAt(index));
    }
    // Bold is not stored in the cell format itself; the format names a font record, which holds
    // it. A font index that names no record counts as not bold.
    bool IsBold(const CellFormatRecord& format) {
        const auto* font = static_cast<const FontRecord*>(Book().Fonts().RecordAt(format.GetFontIndex()));
        return font && font->IsBold();
    }
    bool IsItalic(const CellFormatRecord& format) {
        const auto* font = static_cast<const FontRecord*>(Book().Fonts().RecordAt(format.GetFontIndex()));
        return font && font->IsItalic();
    }
    // Reads through FormatAt, so the result is the effective look and also works for positions
    // without a cell.
    Look LookAt(int row, int column) {
        const CellFormatRecord& format = FormatAt(row, column);
        Look look;
        look.numberFormat = format.GetNumberFormatIndex();
        look.bold = IsBold(format);
        for (int side = 0; side < 4; ++side)
            look.sides[side] = format.Border().styles[side];
        return look;
    }
    // Counts cell objects and not formatted positions: a format carried by a whole row or column
    // adds nothing. Tests use the difference to tell how a format was stored.
    int CellCount() {
        int count = 0;
        RangeCellIter cells(Sheet());
        for (int more = cells.First(); more; more = cells.NextInRow())
            ++count;
        return count;
    }
    // SetDefined is what makes the value count. With bold false the field is still defined, so the
    // command removes bold, whereas an undefined field would leave the fonts as they are.
    int ApplyBold(CellRef first, CellRef last, bool bold) {
        CellFormatDesc desc(&Book(), false);
        desc.SetDefined(ZtCellFontBold, true);
        desc.bold = bold;
        return Sheet().ApplyFormatDesc(first, last, desc);
    }
    int ApplyItalic(CellRef first, CellRef last) {
        CellFormatDesc desc(&Book(), false);
        desc.SetDefined(ZtCellFontItalic, true);
        desc.italic = true;
        return Sheet().ApplyFormatDesc(first, last, desc);
    }
    // Both directions are needed: unlocking makes positions editable under protection, and locking
    // again lets a row override an unlocked column.
    int ApplyLocked(CellRef first, CellRef last, bool locked) {
        CellFormatDesc desc(&Book(), false);
        desc.SetDefined(ZtCellProtectionLocked, true);
        desc.locked = locked;
        return Sheet().ApplyFormatDesc(first, last, desc);
    }
    /// ApplyFormatDesc with one border side (-2..3) of `style`, black.
    int ApplyBorderSide(CellRef first, CellRef last, int side, uint8_t style) {
        CellFormatDesc desc(&Book(), false);
        desc.SetBorderDefined(side, true);
        // Sides start at -2 but the arrays at 0, hence the shift: side -2 goes to element 0 and
        // side 3 to element 5. SetBorderDefined takes the unshifted side.
        desc.borderStyles[side + 2] = style;
        desc.borderColors[side + 2] = RGB(0, 0, 0);
        return Sheet().ApplyFormatDesc(first, last, desc);
    }

private:
    CSSBook* m_book = nullptr;
};

/// A view of one sheet that only watches the row notices.
class WatchingView : public ModelView {
public:
    // Keeps plain pointers to the book and the sheet and owns neither, so both have to outlive the
    // view.
    WatchingView(CSSBook& book, CSSSheet& sheet) : m_book(&book), m_sheet(&sheet) {}
    // Called on every row notice, while the command that sent it is still running. Left empty,
    // notices are ignored.
    std::function<void()> onRows;

    void Pin() override {}
    void Unpin() override {}
    bool IsDeletePending() const override { return false; }
    CSSBook* GetBook() const override { return m_book; }
    CSSSheet* GetSheet() const override { return m_sheet; }
    void AttachToSheet(CSSBook*, BOOL, BOOL, int32_t, BOOL) override {}
    void DetachFromBook() override {}
    void ClearRegionAndSelection() override {}
    void RenumberSheets(int32_t) override {}
    void LoadSheetSettings(BOOL) override {}
    // Window and view settings are forwarded to the book and the sheet, so the view holds no state
    // of its own that could disagree with them.
    const BookWindowInfo& GetWindowInfo() const override { return m_book->GetWindowInfo(); }
    BookWindowInfo& GetWindowInfo() override { return m_book->GetWindowInfo(); }
    const SheetViewSettings& GetSettings() const override { return m_sheet->ViewSettings(); }
    SheetViewSettings& GetSettings() override { return m_sheet->ViewSettings(); }
    int32_t AfterLoad(BOOL) override { return 0; }
    int LowestFirst(bool columns) const override {
        return columns ? GetSettings().minCol : GetSettings().minRow;
    }
    void SetModified() override {}
    void ClearModifiedMark() override {}
    void RefreshAll(BOOL) override {}
    void Invalidate(const CSSRect*) override {}
    // The one notification that does something: whatever onRows checks sees the sheet as it is at
    // the moment of the notice.
    void InvalidateRows(int16_t, int16_t, BOOL) override {
        if (onRows)
            onRows();
    }
    void ObjectChanged(GraphicObject*, BOOL, BOOL) override {}
    void RepaintTabs() override {}
    void MarkSelectionRepaint() override {}
    void MarkEditBarTextPending() override {}
    void NotifySelChange() override {}
    void NotifyStartRecalc() override {}
    void NotifyEndRecalc() override {}
    void NotifyObjValueChanged(const GraphicObject*, int32_t) override {}
    LRESULT SendNotification(UINT, WPARAM, LPARAM) override { return 0; }
    void NotifyValidationFailed(char*, int32_t, int32_t, int32_t, char*, int16_t*) override {}
    int ShowErrorBox(const char*) override { return 0; }
    void Update() override {}

private:
    CSSBook* m_book;
    CSSSheet* m_sheet;
};

//===-- Cells made and removed ------------------------------------------------===//

TEST_F(RangeWalkerTest, NumberFormatMakesCellsAndTheDefaultFormatRemovesThem) {
    // Cleared first, so that finding the flag set afterwards proves that this command set it.
    Book().ClearFlags(kBookRecalcPending);
    ASSERT_EQ(0, Sheet().SetRangeNumberFormat(At(0, 0), At(2, 2), 10));
    EXPECT_TRUE(Book().GetFlags() & kBookRecalcPending) << "rounded to what the range shows";
    // Three rows by three columns, none of which had a cell before, so each position got one.
    EXPECT_EQ(9, CellCount());
    for (int r = 0; r <= 2; ++r)
        for (int c = 0; c <= 2; ++c) {
            ASSERT_NE(nullptr, Sheet().CellAt(r, c));
            EXPECT_TRUE(Sheet().CellAt(r, c)->Value().IsBlank());
            EXPECT_EQ(10, LookAt(r, c).numberFormat);
        }
    EXPECT_EQ(0, LookAt(3, 0).numberFormat);

    // The cells are blank and no row or column format covers them, so with the default format they
    // say nothing that the empty position would not. That is why they can be removed. A cell with
    // a value would stay.
    ASSERT_EQ(0, Sheet().SetRangeCellFormat(At(0, 0), At(2, 2), kDefaultCellFormat));
    EXPECT_EQ(0, CellCount());
    EXPECT_EQ(nullptr, Sheet().RowAt(0)) << "rows left empty are compacted away";
}

TEST_F(RangeWalkerTest, TheViewsHearOfAFormatChangeOnlyOnceItIsComplete) {
    Sheet().GetConstantCell(0, 0)->SetNumber(1.25);
    WatchingView view(Book(), Sheet());
    Book().AddView(&view);
    int notices = 0;
    // Runs inside the command, so these expectations test the order of its steps: the new format
    // and the recalculation flag must both be in place before the views are told.
    view.onRows = [&]() {
        ++notices;
        EXPECT_EQ(10, LookAt(0, 0).numberFormat);
        EXPECT_TRUE(Book().GetFlags() & kBookRecalcPending) << "rounded before the notice";
    };
    // The first pass takes the number-format command, the second the whole-format command. The
    // second reuses the index A1 got in the first, so A1 must show number format 10 at both
    // notices. The flag is cleared for each pass so that one command cannot pass on the other's
    // result.
    for (bool wholeFormat : {false, true}) {
        Book().ClearFlags(kBookRecalcPending);
        if (wholeFormat) {
            const uint16_t withNumberFormat = Sheet().CellAt(0, 0)->GetFormatIndex();
            ASSERT_EQ(0, Sheet().SetRangeCellFormat(At(0, 0), At(1, 1), withNumberFormat));
        } else {
            ASSERT_EQ(0, Sheet().SetRangeNumberFormat(At(0, 0), At(1, 1), 10));
        }
    }
    // The view lives on this function's stack while the book lasts until TearDown, so it has to be
    // taken out of the book before the function returns.
    Book().RemoveView(&view);
    // One notice per command, not one per cell or row: each command covers four positions in two
    // rows.
    EXPECT_EQ(2, notices);
}

TEST_F(RangeWalkerTest, ThePlainVisitsSetTheirOwnField) {
    // The value keeps the cell alive when its format returns to the default below; a blank cell
    // could be removed, and the later CellAt would give null.
    Sheet().GetConstantCell(0, 0)->SetNumber(5);
    ASSERT_EQ(0, Sheet().SetRangeTextPrefix(At(0, 0), true));
    EXPECT_TRUE(FormatAt(0, 0).HasTextPrefix());
    EXPECT_FALSE(FormatAt(0, 0).Defines(kCellFormatDefinesNumber)) << "the prefix belongs to no group";
    // Taking the prefix away makes the format equal to the default again, and interning must then
    // lead back to the default index and not to a second equal entry.
    ASSERT_EQ(0, Sheet().SetRangeTextPrefix(At(0, 0), false));
    EXPECT_EQ(kDefaultCellFormat, Sheet().CellAt(0, 0)->GetFormatIndex());

    auto* rule = new ValidationRule();
    rule->Message().Assign("Whole numbers only");
    // The command takes an index, so the rule has to be in the book's table first.
    const auto ruleIndex = static_cast<uint16_t>(Book().ValidationRules().FindOrAdd(rule));
    ASSERT_EQ(0, Sheet().SetRangeValidationRule(At(1, 0), At(1, 1), ruleIndex));
    ASSERT_NE(nullptr, Sheet().CellAt(1, 1));
    EXPECT_EQ(ruleIndex, FormatAt(1, 1).GetValidationRuleIndex());
    // Unlike the text prefix, a validation rule marks the number group as defined by the format.
    EXPECT_TRUE(FormatAt(1, 1).Defines(kCellFormatDefinesNumber));
    EXPECT_EQ(Sheet().CellAt(1, 0)->GetFormatIndex(), Sheet().CellAt(1, 1)->GetFormatIndex())
        << "one copy per distinct source format";

    // Removing a row with cells and removing one that has no row object both return 0. Row 0 is
    // checked in between to show that its cell was not touched.
    EXPECT_EQ(0, Sheet().DeleteRow(1));
    EXPECT_EQ(nullptr, Sheet().RowAt(1));
    EXPECT_NE(nullptr, Sheet().CellAt(0, 0));
    EXPECT_EQ(0, Sheet().DeleteRow(9000)) << "a row that never existed";
}

// Code 2 is the answer to a bad argument: a position off the sheet, an index beyond the format
// table, or a null heading slot. The final count shows that refused calls left no cells behind.
TEST_F(RangeWalkerTest, BadArgumentsAreRefused) {
    const CellRef off = CellRef(-1, 0);
    EXPECT_EQ(2, Sheet().SetRangeNumberFormat(off, At(1, 1), 4));
    EXPECT_EQ(2, Sheet().SetRangeCellFormat(At(0, 0), At(1, 1), 4000)) << "names no cell format";
    EXPECT_EQ(2, Sheet().SetHeadingBorder(nullptr, 1, -1, -1, -1, -1, false, 0, 0, 0, 0, 0));
    CellFormatDesc desc(&Book(), false);
    EXPECT_EQ(2, Sheet().ApplyFormatDescToHeading(nullptr, desc));
    EXPECT_EQ(0, CellCount());
}

// Probes the edges of the accepted ranges. For the font size these are 1 and 32767, with 0 and
// 32768 just outside. Each case goes through both the range command and the heading command, which
// must agree on the code.
TEST_F(RangeWalkerTest, DescriptionValuesThatDoNotFitTheirFieldsAreRefused) {
    struct Case {
        uint32_t bit;
        uint32_t value;
        int code;
    } const cases[] = {
        {ZtCellAlignHorizontal, kAlignCenterAcross, 0},
        {ZtCellAlignHorizontal, 7, 2},
        {ZtCellAlignHorizontal, 0xFFFFFFFF, 2},
        {ZtCellAlignVertical, kAlignBottom, 0},
        {ZtCellAlignVertical, 3, 2},
        {ZtCellFontSize, 1, 0},
        {ZtCellFontSize, 32767, 0},
        {ZtCellFontSize, 0, 2},
        {ZtCellFontSize, 32768, 2},
    };
    for (const Case& c : cases) {
        CellFormatDesc desc(&Book(), false);
        desc.SetDefined(c.bit, true);
        // Only the field belonging to the case's bit receives the value; the others stay 0 and
        // undefined, so a refusal can come from that field alone.
        desc.horizontalAlignment = c.bit == ZtCellAlignHorizontal ? c.value : 0;
        desc.verticalAlignment = c.bit == ZtCellAlignVertical ? c.value : 0;
        // The field is 16 bits wide and unsigned, so 32768 still arrives unchanged and is refused
        // for its size, not altered on the way.
        desc.fontSize = c.bit == ZtCellFontSize ? static_cast<uint16_t>(c.value) : 0;
        // Taken anew for every case, because an accepted case may leave a cell at E5 that later
        // counts include.
        const int before = CellCount();
        EXPECT_EQ(c.code, Sheet().ApplyFormatDesc(At(4, 4), At(4, 4), desc)) << c.bit << " " << c.value;
        EXPECT_EQ(c.code,
                  Sheet().ApplyFormatDescToHeading(Sheet().HeadingFormatSlot(CSSSheet::Heading::Rows), desc))
            << c.bit << " " << c.value;
        if (c.code != 0) {
            EXPECT_EQ(before, CellCount()) << "nothing changes";
        }
    }
}

TEST_F(RangeWalkerTest, DescriptionsSetWhatTheirMaskGivesAndNothingElse) {
    // A1 and B1 start italic while A2 and B2 do not. The description then meets two different
    // source formats and has to keep the italic state of each.
    ASSERT_EQ(0, ApplyItalic(At(0, 0), At(0, 1)));
    CellFormatDesc desc(&Book(), false);
    // Vertical alignment, italic and the locked state are not among these bits, so the checks
    // below can show that they keep their earlier values.
    for (uint32_t bit : {ZtCellAlignHorizontal, ZtCellWordWrap, ZtCellFontName, ZtCellFontSize,
                         ZtCellFontColor, ZtCellNumberFormat, ZtCellPatternStyle, ZtCellPatternFG,
                         ZtCellPatternBG, ZtCellProtectionHidden, ZtCellValidationText})
        desc.SetDefined(bit, true);
    desc.horizontalAlignment = kAlignRight;
    desc.wrap = 1;
    desc.fontName.Assign("Courier New");
    desc.fontSize = 240;
    desc.fontColor = RGB(255, 0, 0);
    // The description carries a parsed number format and not an index; applying it has to find or
    // make the entry in the book's table.
    ASSERT_TRUE(desc.numberFormat.Parse("0.000", nullptr, FormatTextFile));
    desc.pattern = 3;
    desc.patternForeground = RGB(0, 0, 0);
    desc.patternBackground = RGB(255, 255, 255);
    desc.hidden = true;
    desc.validationText.Assign("Say more");
    ASSERT_EQ(0, Sheet().ApplyFormatDesc(At(0, 0), At(1, 1), desc));

    const CellFormatRecord& format = FormatAt(0, 0);
    EXPECT_EQ(kAlignRight, format.GetHorizontalAlignment());
    EXPECT_TRUE(format.IsWrapped());
    EXPECT_EQ(kAlignBottom, format.GetVerticalAlignment()) << "not given";
    const auto& font = static_cast<const FontRecord&>(*Book().Fonts().RecordAt(format.GetFontIndex()));
    EXPECT_STREQ("Courier New", font.GetFace());
    // A twip is a twentieth of a point, so 240 means 12 points.
    EXPECT_EQ(240, font.GetHeight()) << "the description's size is in twips already";
    EXPECT_EQ(10, font.GetColor()) << "pure red is palette entry 10";
    EXPECT_TRUE(font.IsItalic()) << "the font's other attributes stay";
    EXPECT_GE(format.GetNumberFormatIndex(), 64) << "a new number-format entry";
    EXPECT_EQ(3, format.GetPattern());
    EXPECT_EQ(0, format.GetPatternForeground()) << "black prefers entry 0";
    EXPECT_EQ(1, format.GetPatternBackground()) << "white prefers entry 1";
    EXPECT_TRUE(format.IsHidden());
    EXPECT_TRUE(format.IsLocked()) << "not given";
    // The description holds only text. The command turns it into a rule in the book's table, and
    // the format refers to that rule by index.
    const auto& rule = static_cast<const ValidationRule&>(
        *Book().ValidationRules().RecordAt(format.GetValidationRuleIndex()));
    EXPECT_STREQ("Say more", rule.Message().GetText());
    // Each group touched by a given field must be marked, even where only one field of the group
    // was given. No border side was defined, so the border group stays unmarked.
    for (uint16_t group : {kCellFormatDefinesNumber, kCellFormatDefinesFont, kCellFormatDefinesAlignment,
                           kCellFormatDefinesPattern, kCellFormatDefinesProtection})
        EXPECT_TRUE(format.Defines(group)) << group;
    EXPECT_FALSE(format.Defines(kCellFormatDefinesBorder));

    // B2 came from a format without italic, so it ends in a different cell format from A1, yet
    // both must share one number-format entry.
    EXPECT_FALSE(IsItalic(FormatAt(1, 1)));
    EXPECT_EQ(format.GetNumberFormatIndex(), FormatAt(1, 1).GetNumberFormatIndex()) << "interned once";
    // The size is taken after the first run has added its entry, so a second run with the same
    // description must not let the table grow.
    const int numberFormats = Book().NumberFormats().GetSize();
    ASSERT_EQ(0, Sheet().ApplyFormatDesc(At(5, 5), At(5, 5), desc));
    EXPECT_EQ(numberFormats, Book().NumberFormats().GetSize()) << "an equal entry is found again";
}

//===-- Whole rows and columns ------------------------------------------------===//

TEST_F(RangeWalkerTest, BoldColumnKeepsTheFontOfARowThatCrossesIt) {
    // Row 4 gets an italic format of its own, then column B a bold one. They cross at B4, where
    // neither format alone gives the wanted look.
    ASSERT_EQ(0, ApplyItalic(At(3, 0), At(3, kLastCol)));
    ASSERT_EQ(0, ApplyBold(At(0, 1), At(kLastRow, 1), true));

    // B4 has to be both bold and italic, which takes a cell. Elsewhere in column B the column
    // format is enough.
    EXPECT_EQ(1, CellCount()) << "the column format carries the other rows";
    ASSERT_NE(nullptr, Sheet().CellAt(3, 1)) << "the crossing gets an explicit cell";
    EXPECT_TRUE(IsBold(FormatAt(3, 1)));
    EXPECT_TRUE(IsItalic(FormatAt(3, 1))) << "the row's own font survives";
    EXPECT_TRUE(IsBold(FormatAt(100, 1)));
    EXPECT_FALSE(IsItalic(FormatAt(100, 1)));
    // The cells on both sides of the crossing stay italic or plain as before: the bold must not
    // spread along the row.
    EXPECT_TRUE(IsItalic(FormatAt(3, 0)));
    EXPECT_FALSE(IsBold(FormatAt(3, 0)));
    EXPECT_FALSE(IsBold(FormatAt(3, 2)));
}

TEST_F(RangeWalkerTest, DefaultFormatInsideABoldColumnStaysExplicit) {
    ASSERT_EQ(0, ApplyBold(At(0, 1), At(kLastRow, 1), true));
    // For a blank position outside any formatted row or column this command would leave no cell.
    // Here, without one, B5 would turn bold again through its column.
    ASSERT_EQ(0, Sheet().SetRangeCellFormat(At(4, 1), At(4, 1), kDefaultCellFormat));
    ASSERT_NE(nullptr, Sheet().CellAt(4, 1)) << "15 is not what the position gives without a cell";
    EXPECT_FALSE(IsBold(FormatAt(4, 1)));
    EXPECT_TRUE(IsBold(FormatAt(5, 1)));
}

TEST_F(RangeWalkerTest, AFixedFormatOverTheWholeSheetLeavesDefaultRowsAlone) {
    // Create yields a separate record to change; the entry in the table stays as it is. Only
    // interning gives the changed copy an index that commands can use.
    auto* prepared = static_cast<CellFormatRecord*>(Record(Book(), kDefaultCellFormat).Create());
    prepared->SetNumberFormatIndex(3);
    prepared->SetDefines(kCellFormatDefinesNumber, true);
    const auto preparedIndex = static_cast<uint16_t>(Book().InternCellFormat(prepared));

    // This range is at once all rows and all columns, so the format could be stored on either. It
    // goes to the columns alone.
    ASSERT_EQ(0, Sheet().SetRangeCellFormat(At(0, 0), At(kLastRow, kLastCol), preparedIndex));
    EXPECT_EQ(kDefaultCellFormat, Sheet().RowSizes().Find(5)->format) << "the columns carry it";
    EXPECT_EQ(preparedIndex, Sheet().ColumnSizes().Find(5)->format);
    EXPECT_EQ(3, LookAt(9000, 200).numberFormat);

    // Had the rows carried the format too, each of them would still give number format 3 in column
    // A, and every position there would need its own cell of the default format.
    ASSERT_EQ(0, Sheet().SetRangeCellFormat(At(0, 0), At(kLastRow, 0), kDefaultCellFormat));
    EXPECT_EQ(0, CellCount()) << "so a column set back needs no cells";
    EXPECT_EQ(0, LookAt(9000, 0).numberFormat);
    EXPECT_EQ(3, LookAt(9000, 1).numberFormat);
}

TEST_F(RangeWalkerTest, OutlineOnWholeRowsGoesToTheEdges) {
    // The styles come in the order outline, left, right, top, bottom, with -1 leaving a side
    // alone. After the flag follow the colours in the same order. Here only the outline is given,
    // with colour 8.
    ASSERT_EQ(0, Sheet().SetRangeBorder(At(2, 0), At(4, kLastCol), ZtBorderThin, -1, -1, -1, -1, false, 8, 0,
                                        0, 0, 0));
    for (int r = 2; r <= 4; ++r) {
        ASSERT_NE(nullptr, Sheet().CellAt(r, 0)) << r;
        EXPECT_EQ(ZtBorderThin, FormatAt(r, 0).Border().styles[kBorderLeft]) << r;
        EXPECT_EQ(ZtBorderThin, FormatAt(r, kLastCol).Border().styles[kBorderRight]) << r;
        // The outline belongs to the edges of the range, so a position between them, such as
        // column F, must not gain a left side.
        EXPECT_EQ(0, FormatAt(r, 5).Border().styles[kBorderLeft]) << r;
    }
    // Looks at the row's own format, not at a merged position. FormatAt would not tell whether a
    // side comes from the row or from a cell.
    const auto rowBorder = [&](int row) {
        return Record(Book(), Sheet().RowSizes().Find(row)->format).Border();
    };
    EXPECT_EQ(ZtBorderThin, rowBorder(2).styles[kBorderTop]);
    EXPECT_EQ(0, rowBorder(2).styles[kBorderBottom]);
    EXPECT_EQ(kDefaultCellFormat, Sheet().RowSizes().Find(3)->format)
        << "the middle row has no side of its own";
    EXPECT_EQ(ZtBorderThin, rowBorder(4).styles[kBorderBottom]);
    EXPECT_EQ(ZtBorderThin, FormatAt(2, 0).Border().styles[kBorderTop]) << "the corner has both sides";
    // Three rows times two edge columns. Top and bottom sides are carried by the row formats and
    // need no cells in between.
    EXPECT_EQ(6, CellCount()) << "only the edge columns hold cells";
    EXPECT_EQ(0, FormatAt(1, 0).Border().styles[kBorderLeft]);
}

//===-- Borders and neighbours ------------------------------------------------===//

TEST_F(RangeWalkerTest, TopBorderClearsTheBottomOfTheCellsAbove) {
    // Puts a thick bottom on A1:C1, so that the next command, on B2:C3, has a bottom to clear
    // above B2 and C2 and one above A2 that it must leave alone.
    ASSERT_EQ(
        0, Sheet().SetRangeBorder(At(0, 0), At(0, 2), -1, -1, -1, -1, ZtBorderThick, false, 0, 0, 0, 0, 8));
    ASSERT_EQ(0, ApplyBorderSide(At(1, 1), At(2, 2), kDescBorderTop, ZtBorderMedium));

    EXPECT_EQ(ZtBorderThick, FormatAt(0, 0).Border().styles[kBorderBottom]) << "A1 is no neighbour";
    EXPECT_EQ(0, FormatAt(0, 1).Border().styles[kBorderBottom]);
    EXPECT_EQ(0, FormatAt(0, 2).Border().styles[kBorderBottom]);
    EXPECT_EQ(ZtBorderMedium, FormatAt(1, 1).Border().styles[kBorderTop]);
    EXPECT_EQ(ZtBorderMedium, FormatAt(1, 2).Border().styles[kBorderTop]);
    // B3 is inside the range but not in its first row, and a described top border belongs to the
    // range's upper edge only.
    EXPECT_EQ(0, FormatAt(2, 1).Border().styles[kBorderTop]);
    EXPECT_EQ(nullptr, Sheet().CellAt(3, 1)) << "the row below the range is no neighbour of a top border";
    // With the thick bottom gone, B1 is blank and back to the default format, so its cell is
    // removed instead of being kept empty.
    EXPECT_EQ(nullptr, Sheet().CellAt(0, 1)) << "B1 has nothing left of its own";
}

TEST_F(RangeWalkerTest, TopBorderDownToTheLastRowStaysOffTheWholeColumn) {
    // Widened by the row above, B2:B16384 spans all rows; it is still no whole column.
    CellFormatDesc desc(&Book(), false);
    desc.SetBorderDefined(kDescBorderTop, true);
    desc.borderStyles[kDescBorderTop + 2] = ZtBorderThin;
    // Bold is given along with the border because it shows the extent of the walk. B1 is visited
    // only to clear its bottom side, and turning bold there would mean it was treated as part of
    // the range.
    desc.SetDefined(ZtCellFontBold, true);
    desc.bold = true;
    ASSERT_EQ(0, Sheet().ApplyFormatDesc(At(1, 1), At(kLastRow, 1), desc));
    EXPECT_EQ(kDefaultCellFormat, Sheet().ColumnSizes().Find(1)->format);
    EXPECT_EQ(ZtBorderThin, FormatAt(1, 1).Border().styles[kBorderTop]);
    // Samples the row right after the edge, one in the middle and the very last: all must be bold,
    // and none may repeat the top border.
    for (int row : {2, 500, int(kLastRow)}) {
        EXPECT_EQ(0, FormatAt(row, 1).Border().styles[kBorderTop]) << row;
        EXPECT_TRUE(IsBold(FormatAt(row, 1))) << row;
    }
    EXPECT_FALSE(IsBold(FormatAt(0, 1))) << "B1 is outside the range";
    EXPECT_EQ(nullptr, Sheet().CellAt(0, 1));
    // Rows 1 to kLastRow hold one cell each and row 0 none, so the count equals the index of the
    // last row.
    EXPECT_EQ(kLastRow, CellCount());
}

TEST_F(RangeWalkerTest, HeadingWalksChangeTheOneFormat) {
    Sheet().SetHeadingFormats(kHeadingFormatNone, kHeadingFormatNone, kHeadingFormatNone);
    CellFormatDesc desc(&Book(), false);
    desc.SetDefined(ZtCellFontItalic, true);
    desc.italic = true;
    // Points at the sheet's own index. The command replaces that index, so *rows must be read
    // again after each call.
    uint16_t* rows = Sheet().HeadingFormatSlot(CSSSheet::Heading::Rows);
    ASSERT_EQ(0, Sheet().ApplyFormatDescToHeading(rows, desc)) << "unset headings are made first";
    EXPECT_TRUE(IsItalic(Record(Book(), *rows)));
    EXPECT_EQ(kAlignCenter, Record(Book(), *rows).GetHorizontalAlignment()) << "made from the heading format";
    EXPECT_FALSE(IsItalic(Record(Book(), Sheet().GetColumnHeadingFormat())));
    // Only the row heading was changed; the other two still share the format they were made with.
    EXPECT_EQ(Sheet().GetTopLeftFormat(), Sheet().GetColumnHeadingFormat());

    uint16_t* columns = Sheet().HeadingFormatSlot(CSSSheet::Heading::Columns);
    // A heading is one format without positions of its own, so an outline means all four of its
    // sides.
    ASSERT_EQ(0, Sheet().SetHeadingBorder(columns, ZtBorderThin, -1, -1, -1, -1, false, 9, 0, 0, 0, 0));
    const CellBorder& border = Record(Book(), *columns).Border();
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(ZtBorderThin, border.styles[side]) << side;
        EXPECT_EQ(9, border.colors[side]) << side;
    }
    // Colour 9 is passed for the top, but with no line style, and the stored colour must come out
    // as 0. The left side was not given and keeps 9.
    ASSERT_EQ(0, Sheet().SetHeadingBorder(columns, -1, -1, -1, ZtBorderNone, -1, false, 0, 0, 0, 9, 0));
    EXPECT_EQ(0, Record(Book(), *columns).Border().colors[kBorderTop]) << "no colour without a style";
    EXPECT_EQ(9, Record(Book(), *columns).Border().colors[kBorderLeft]);
}

//===-- Damaged indexes -------------------------------------------------------===//

TEST_F(RangeWalkerTest, IndexesNamingNoFormatCountAsTheDefault) {
    // Neither index names a record in this fresh book: 4000 lies beyond the table. Below, row 6
    // gets the same damage with 3000 as its format.
    Sheet().GetConstantCell(0, 0)->SetFormatIndex(4000);
    Sheet().GetConstantCell(0, 1)->SetFormatIndex(kNoCellFormat);
    Sheet().SetRowInfo(5, 5, true, kSpanUnmeasuredHeight, true, 3000, false, 0, false);
    EXPECT_EQ(kDefaultCellFormat, Sheet().GetRowColFormat(5, 0));

    // The walk starts from the default format where the old index is useless, and leaves a valid
    // index in the cell.
    ASSERT_EQ(0, Sheet().SetRangeNumberFormat(At(0, 0), At(0, 1), 10));
    for (int column : {0, 1}) {
        const uint16_t index = Sheet().CellAt(0, column)->GetFormatIndex();
        ASSERT_NE(nullptr, Book().CellFormats().RecordAt(index)) << column;
        EXPECT_EQ(10, FormatAt(0, column).GetNumberFormatIndex()) << column;
        EXPECT_TRUE(FormatAt(0, column).IsLocked()) << "the rest as format 15";
    }
    // The same for a format held by a whole row: bold is added to the default format that stands
    // in for 3000.
    ASSERT_EQ(0, ApplyBold(At(5, 0), At(5, kLastCol), true));
    EXPECT_TRUE(IsBold(FormatAt(5, 3)));

    // All three headings are damaged, and one border side is then enough to put a valid index back
    // into the changed slot.
    Sheet().SetHeadingFormats(4000, 4000, 4000);
    uint16_t* topLeft = Sheet().HeadingFormatSlot(CSSSheet::Heading::TopLeft);
    ASSERT_EQ(0, Sheet().SetHeadingBorder(topLeft, -1, -1, -1, ZtBorderThin, -1, false, 0, 0, 0, 0, 0));
    ASSERT_NE(nullptr, Book().CellFormats().RecordAt(*topLeft));
    EXPECT_EQ(ZtBorderThin, Record(Book(), *topLeft).Border().styles[kBorderTop]);
}

//===-- Protection ------------------------------------------------------------===//

TEST_F(RangeWalkerTest, LockedPositionsAreFoundByCellRowAndColumn) {
    ASSERT_EQ(0, ApplyLocked(At(0, 0), At(1, 1), false));
    ASSERT_EQ(0, ApplyLocked(At(0, 3), At(kLastRow, 3), false)); // column D unlocked
    ASSERT_EQ(0, ApplyLocked(At(6, 0), At(6, kLastCol), true));  // row 7 locked explicitly
    ASSERT_EQ(0, ApplyLocked(At(8, 0), At(8, kLastCol), true));  // and row 9
    Sheet().GetConstantCell(6, 10)->SetNumber(1);                // row 7 has a row object, row 9 none
    // Without protection the answer is 0 even for ranges that hold locked positions; the same
    // sheet gives 29 for such ranges once it is on.
    EXPECT_EQ(0, Sheet().CheckRangeUnlocked(At(0, 0), At(5, 5))) << "not protected yet";
    Sheet().SetEnableProtection(true);
    // One locked position makes the whole range answer 29. For A1:C2 it is column C, which was
    // never unlocked. For D6:D8 it is D7, where the row's lock wins over the unlocked column.
    // Default positions are locked as well, so AE31 also gives 29.
    struct {
        const char* what;
        CellRef first, last;
        int code;
    } const cases[] = {
        {"cells of an unlocked format", At(0, 0), At(1, 1), 0},
        {"a missing cell of a locked column", At(0, 0), At(1, 2), 29},
        {"a missing cell of an existing row in an unlocked column", At(0, 3), At(0, 3), 0},
        {"a position without a row in an unlocked column", At(20, 3), At(40, 3), 0},
        {"an unlocked column crossed by a locked row", At(5, 3), At(7, 3), 29},
        {"the same where the row has no row object", At(8, 3), At(8, 3), 29},
        {"the unlocked column above them", At(2, 3), At(5, 3), 0},
        {"the default format", At(30, 30), At(30, 30), 29},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, Sheet().CheckRangeUnlocked(c.first, c.last)) << c.what;
}

//===-- Nested walks ----------------------------------------------------------===//

/// Sets number format 10, and in its second visit runs another walk on the book.
class NestingVisit : public RangeWalker {
public:
    // The last flag asks for the dense walk, which also visits positions that have no cell yet.
    NestingVisit(CSSSheet& sheet, const CSSRange& range) : RangeWalker(sheet, range, false, true) {}
    // Stays -1 if the inner walk never ran, so a check for 0 or 3 cannot pass by accident.
    int innerCode = -1;

protected:
    // Called once per distinct source format and not once per position: the result is remembered
    // and reused. The second call therefore needs a second format in the range.
    void Visit(CellFormatRecord& format) override {
        if (++m_visits == 2)
            innerCode = Sheet().SetRangeNumberFormat(At(10, 5), At(10, 5), 4);
        format.SetNumberFormatIndex(10);
        format.SetDefines(kCellFormatDefinesNumber, true);
    }

private:
    int m_visits = 0;
};

TEST_F(RangeWalkerTest, AWalkInsideAVisitKeepsTheOuterMemo) {
    // Gives A1:A3 the source formats default, bold, default. The inner walk runs at A2 and itself
    // turns a default format into number format 4. A3 then takes its result from the outer memo
    // and must get 10; a memo shared between the walks could hand it 4.
    ASSERT_EQ(0, ApplyBold(At(1, 0), At(1, 0), true));
    NestingVisit walker(Sheet(), CSSRange(0, 0, 2, 0));
    ASSERT_EQ(0, walker.Run());
    ASSERT_EQ(0, walker.innerCode);
    EXPECT_EQ(4, LookAt(10, 5).numberFormat);
    for (int row = 0; row <= 2; ++row)
        EXPECT_EQ(10, LookAt(row, 0).numberFormat) << row;
    EXPECT_TRUE(LookAt(1, 0).bold);
}

/// Number format 10 without the dense walk: existing cells and whole spans only.
class SparseNumberVisit : public RangeWalker {
public:
    // Same walk with the dense flag off, so blank positions of an ordinary range are passed over.
    SparseNumberVisit(CSSSheet& sheet, const CSSRange& range) : RangeWalker(sheet, range, false, false) {}

protected:
    void Visit(CellFormatRecord& format) override {
        format.SetNumberFormatIndex(10);
        format.SetDefines(kCellFormatDefinesNumber, true);
    }
};

TEST_F(RangeWalkerTest, AWalkWithoutTheDenseFlagMakesNoCellsForAPlainRange) {
    Sheet().GetConstantCell(1, 1)->SetNumber(2);
    SparseNumberVisit plain(Sheet(), CSSRange(0, 0, 3, 3));
    ASSERT_EQ(0, plain.Run());
    // Of the sixteen positions in A1:D4 only B2 had a cell, so only B2 was changed and no cell was
    // added.
    EXPECT_EQ(1, CellCount());
    EXPECT_EQ(10, LookAt(1, 1).numberFormat);
    EXPECT_EQ(0, LookAt(0, 0).numberFormat);

    ASSERT_EQ(0, ApplyItalic(At(4, 0), At(4, kLastCol)));
    // A whole column is a span, so its format changes even without the dense flag. C5, where the
    // italic row crosses it, must still end up with both the number format and the italic font.
    SparseNumberVisit column(Sheet(), CSSRange(0, 2, kLastRow, 2));
    ASSERT_EQ(0, column.Run());
    EXPECT_EQ(10, LookAt(100, 2).numberFormat);
    EXPECT_EQ(10, LookAt(4, 2).numberFormat);
    EXPECT_TRUE(IsItalic(FormatAt(4, 2)));
}

TEST_F(RangeWalkerTest, ANestedWalkThatFailsLeavesTheOuterMemoValid) {
    ASSERT_EQ(0, ApplyBold(At(1, 0), At(1, 0), true));
    // The outer walk's results exist already, and the table is full, so only the
    // inner walk, which needs a new format, runs out of room.
    auto withNumberFormat = [&](uint16_t source, uint16_t numberFormat) {
        // The source record is left alone; the caller hands the changed copy to InternCellFormat.
        auto* format = static_cast<CellFormatRecord*>(Record(Book(), source).Create());
        format->SetNumberFormatIndex(numberFormat);
        format->SetDefines(kCellFormatDefinesNumber, true);
        return format;
    };
    // Each filler has its own number format, so no two are equal and every one takes a new entry.
    // The loop ends with exactly two entries left for the two results interned next.
    for (uint16_t filler = 1000; Book().CellFormats().GetSize() < kCellFormatHighestIndex - 1; ++filler)
        Book().InternCellFormat(withNumberFormat(kDefaultCellFormat, filler));
    Book().InternCellFormat(withNumberFormat(kDefaultCellFormat, 10));
    Book().InternCellFormat(withNumberFormat(Sheet().CellAt(1, 0)->GetFormatIndex(), 10));
    // Holds only if both results were really new, and proves that the table is now full.
    ASSERT_EQ(kCellFormatHighestIndex + 1, Book().CellFormats().GetSize());

    NestingVisit walker(Sheet(), CSSRange(0, 0, 2, 0));
    ASSERT_EQ(0, walker.Run());
    // The inner walk needs the default format with number format 4, which has no entry and no
    // room, and so ends with 3. The outer walk finds its two results already interned and still
    // returns 0.
    EXPECT_EQ(3, walker.innerCode);
    for (int row = 0; row <= 2; ++row)
        EXPECT_EQ(10, LookAt(row, 0).numberFormat) << row;
    EXPECT_TRUE(LookAt(1, 0).bold);
}

//===-- Exhausted pools -------------------------------------------------------===//

TEST_F(RangeWalkerTest, ExhaustedPoolsEndTheRunWithThreeAndAWholeBook) {
    // Every attempt starts from the same book, so that each allocation of the run
    // gets its turn to fail.
    auto prepare = [&]() {
        // The previous attempt may have left the old book half changed, so it cannot serve as a
        // starting point.
        ReplaceBook();
        Sheet().GetConstantCell(1, 1)->SetNumber(1);
        ASSERT_EQ(0, ApplyItalic(At(2, 0), At(2, kLastCol)));
        // B3 has no cell: its look merges the row's font with the column's protection.
        ASSERT_EQ(0, ApplyLocked(At(0, 1), At(kLastRow, 1), false));
        ASSERT_EQ(nullptr, Sheet().CellAt(2, 1));
    };
    auto consistent = [&](long allowed) {
        // A run that ended early must not leave objects waiting for their deletion.
        ASSERT_EQ(0, DeferredDeleteCount()) << allowed;
        RangeCellIter cells(Sheet());
        for (int more = cells.First(); more; more = cells.NextInRow())
            ASSERT_NE(nullptr, Book().CellFormats().RecordAt(cells.cell->GetFormatIndex())) << allowed;
        // Spans must cover every index from 0 to the last without gap or overlap. For spans 0..1,
        // 2..2 and 3..LastIndex, next goes 0, 2, 3, and each span has to start exactly there.
        for (const SpanList* list : {&Sheet().RowSizes(), &Sheet().ColumnSizes()}) {
            int next = 0;
            const SpanSegment* last = nullptr;
            for (const SpanSegment* s = list->Head(); s; s = s->next) {
                ASSERT_EQ(next, s->first) << allowed;
                ASSERT_NE(nullptr, Book().CellFormats().RecordAt(s->format)) << allowed;
                next = s->last + 1;
                last = s;
            }
            ASSERT_TRUE(last && last->last == list->LastIndex()) << allowed;
        }
        for (int r = 0; r <= 4; ++r)
            for (int c = 0; c <= 5; ++c) {
                // Whatever point the run reached, italic belongs to row 3 alone and column B alone
                // is unlocked. The number format may be old or new, since a failed run can be
                // partly done, but 10 may appear only in A1:C4 and column E.
                ASSERT_EQ(r == 2, IsItalic(FormatAt(r, c))) << allowed << " " << r << "," << c;
                ASSERT_EQ(c != 1, FormatAt(r, c).IsLocked()) << allowed << " " << r << "," << c;
                const uint16_t nf = LookAt(r, c).numberFormat;
                ASSERT_TRUE(nf == 0 || (nf == 10 && (c == 4 || (r <= 3 && c <= 2))))
                    << allowed << " " << r << "," << c;
            }
    };
    bool done = false;
    long failures = 0;
    // Each attempt lets one more allocation succeed than the one before, until both commands
    // finish with code 0.
    for (long allowed = 0; !done; ++allowed) {
        // Keeps the test from looping for ever if the commands never succeed.
        ASSERT_LT(allowed, 20000);
        prepare();
        int code;
        {
            // The scope ends before the checks, so that they and the next prepare can allocate
            // normally again.
            ScopedPoolFailure failure(allowed);
            code = Sheet().SetRangeNumberFormat(At(0, 0), At(3, 2), 10);
            if (code == 0)
                code = Sheet().SetRangeNumberFormat(At(0, 4), At(kLastRow, 4), 10);
        }
        ASSERT_TRUE(code == 0 || code == 3) << allowed;
        consistent(allowed);
        // An ASSERT inside a lambda leaves only the lambda, so the loop has to ask for itself
        // whether one failed.
        if (HasFatalFailure())
            return;
        done = code == 0;
        failures += done ? 0 : 1;
    }
    // Guards against a test that proves nothing: had the first attempt succeeded, no failure path
    // would have been run.
    EXPECT_GT(failures, 0) << "the pools were really exhausted along the way";
    for (int r = 0; r <= 3; ++r)
        for (int c = 0; c <= 2; ++c)
            EXPECT_EQ(10, LookAt(r, c).numberFormat) << r << "," << c;
    // These describe the successful last attempt, including E3, where the new column format meets
    // the italic row.
    EXPECT_EQ(10, LookAt(2, 4).numberFormat);
    EXPECT_TRUE(IsItalic(FormatAt(2, 4)));
    EXPECT_EQ(10, LookAt(9000, 4).numberFormat);
    EXPECT_EQ(1, Sheet().CellAt(1, 1)->Value().GetNumber());
}

//===-- Against a plain model -------------------------------------------------===//

/// What a user expects of every position of a small region, changed command by
/// command as the commands are described, without rows, columns or interning.
class PlainModel {
public:
    // The region is small so that random ranges overlap often. Commands may reach far beyond it,
    // but only these rows and columns are compared.
    static constexpr int kRows = 21;
    static constexpr int kCols = 7;

    explicit PlainModel(const Look& defaults) {
        for (auto& row : m_looks)
            row.fill(defaults);
        m_default = defaults;
    }
    // Hides the helper of the same name inside this class, which is why ForRange builds its
    // CellRef by hand.
    Look& At(int r, int c) { return m_looks[r][c]; }
    const Look& Default() const { return m_default; }

    /// Calls change(look, row, column) for the region's positions inside `range`.
    template <typename Change>
    void ForRange(const CSSRange& range, Change change) {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                if (range.Contains(CellRef(static_cast<int16_t>(r), static_cast<int16_t>(c))))
                    change(m_looks[r][c], r, c);
    }
    /// For every position of the region, including neighbours outside `range`.
    template <typename Change>
    void ForAll(Change change) {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                change(m_looks[r][c], r, c);
    }

private:
    std::array<std::array<Look, kCols>, kRows> m_looks;
    Look m_default;
};

TEST_F(RangeWalkerTest, RandomCommandsMatchAPlainModel) {
    // A prepared format that defines only its number format, for "set cell format".
    auto* prepared = static_cast<CellFormatRecord*>(Record(Book(), kDefaultCellFormat).Create());
    prepared->SetNumberFormatIndex(3);
    prepared->SetDefines(kCellFormatDefinesNumber, true);
    const auto preparedIndex = static_cast<uint16_t>(Book().InternCellFormat(prepared));

    // Starts from what an untouched position of the real book shows, so the model needs no
    // knowledge of the defaults.
    PlainModel model(LookAt(0, 0));
    Look preparedLook = model.Default();
    preparedLook.numberFormat = 3;

    // The fixed seed repeats the same commands on every run with one standard library. Another
    // library may draw different numbers, since the standard does not fix how
    // uniform_int_distribution works.
    std::mt19937 random(20261227);
    // Both ends are included, so pick(0, 3) can reach all four elements of an array.
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto randomRange = [&]() {
        int r1 = pick(0, PlainModel::kRows - 1), r2 = pick(0, PlainModel::kRows - 1);
        int c1 = pick(0, PlainModel::kCols - 1), c2 = pick(0, PlainModel::kCols - 1);
        if (r1 > r2)
            std::swap(r1, r2);
        if (c1 > c2)
            std::swap(c1, c2);
        // Two draws in ten give whole rows and two whole columns. A fifth gives the whole sheet if
        // the upper row is divisible by 4, and otherwise a plain range like the rest.
        switch (pick(0, 9)) {
        case 0:
        case 1:
            return CSSRange(static_cast<int16_t>(r1), 0, static_cast<int16_t>(r2), kLastCol); // whole rows
        case 2:
        case 3:
            return CSSRange(0, static_cast<int16_t>(c1), kLastRow, static_cast<int16_t>(c2)); // whole columns
        case 4:
            return r1 % 4 == 0 ? CSSRange(0, 0, kLastRow, kLastCol) // the whole sheet, now and then
                               : CSSRange(static_cast<int16_t>(r1), static_cast<int16_t>(c1),
                                          static_cast<int16_t>(r2), static_cast<int16_t>(c2));
        default:
            return CSSRange(static_cast<int16_t>(r1), static_cast<int16_t>(c1), static_cast<int16_t>(r2),
                            static_cast<int16_t>(c2));
        }
    };
    const uint16_t numberFormats[] = {2, 4, 10, 14};
    // None has to stay first: the described border picks from index 1 upward to get a visible
    // style, while the border command may pick any.
    const uint8_t styles[] = {ZtBorderNone, ZtBorderThin, ZtBorderMedium, ZtBorderDouble};

    // Values never go, whatever their formats become.
    const int valueRows[] = {0, 3, 7, 12, 20};
    // Spreads the values over the region by taking the column from the row: 12 % 7 puts one in
    // column 5, 20 % 7 one in column 6.
    for (int r : valueRows)
        Sheet().GetConstantCell(r, r % PlainModel::kCols)->SetNumber(r);

    for (int step = 0; step < 400; ++step) {
        const CSSRange q = randomRange();
        const CellRef first(q.firstRow, q.firstCol);
        const CellRef last(q.lastRow, q.lastCol);
        // Written before the command runs, so that a failure names the step, the range and the
        // command that led to it.
        std::ostringstream what;
        what << "step " << step << " rows " << q.firstRow << ".." << q.lastRow << " cols " << q.firstCol
             << ".." << q.lastCol << ": ";
        int code = 0;
        // Seven draws for six branches: 5 and 6 both reach the default, so described borders come
        // up twice as often as any other command.
        switch (pick(0, 6)) {
        case 0: {
            const uint16_t nf = numberFormats[pick(0, 3)];
            what << "number format " << nf;
            code = Sheet().SetRangeNumberFormat(first, last, nf);
            model.ForRange(q, [&](Look& look, int, int) { look.numberFormat = nf; });
            break;
        }
        case 1:
            what << "cell format 15";
            code = Sheet().SetRangeCellFormat(first, last, kDefaultCellFormat);
            // Setting a format replaces the entire look, so bold and border sides go too, not just
            // the number format.
            model.ForRange(q, [&](Look& look, int, int) { look = model.Default(); });
            break;
        case 2:
            what << "prepared cell format";
            code = Sheet().SetRangeCellFormat(first, last, preparedIndex);
            model.ForRange(q, [&](Look& look, int, int) { look = preparedLook; });
            break;
        case 3: {
            const bool bold = pick(0, 2) != 0;
            what << "bold " << bold;
            code = ApplyBold(first, last, bold);
            model.ForRange(q, [&](Look& look, int, int) { look.bold = bold; });
            break;
        }
        case 4: {
            // The border command: given sides on every position, the outline on the edges.
            const int outline = pick(0, 1) ? styles[pick(0, 3)] : -1;
            // In two of three draws the side is not given. Otherwise any style may come, including
            // none, which removes a side and is not the same as -1.
            const int top = pick(0, 2) == 0 ? styles[pick(0, 3)] : -1;
            const int left = pick(0, 2) == 0 ? styles[pick(0, 3)] : -1;
            what << "border outline " << outline << " top " << top << " left " << left;
            code = Sheet().SetRangeBorder(first, last, outline, left, -1, top, -1, false, 8, 8, 8, 8, 8);
            // The given sides come first and the outline after them, so the outline wins at the
            // edges. With top thin and outline double, the first row gets a double top and the
            // rows below a thin one.
            model.ForRange(q, [&](Look& look, int r, int c) {
                if (top >= 0)
                    look.sides[kBorderTop] = static_cast<uint8_t>(top);
                if (left >= 0)
                    look.sides[kBorderLeft] = static_cast<uint8_t>(left);
                if (outline < 0)
                    return;
                const auto o = static_cast<uint8_t>(outline);
                // The four edge tests are independent: in a range of one column the same position
                // gets both left and right.
                if (c == q.firstCol)
                    look.sides[kBorderLeft] = o;
                if (c == q.lastCol)
                    look.sides[kBorderRight] = o;
                if (r == q.firstRow)
                    look.sides[kBorderTop] = o;
                if (r == q.lastRow)
                    look.sides[kBorderBottom] = o;
            });
            break;
        }
        default: {
            // The format description's border: one side at the range's edge, and the
            // facing side of the neighbour cleared.
            const int side = pick(kDescInsideHorizontal, kDescBorderRight);
            const uint8_t style = styles[pick(1, 3)];
            what << "described side " << side << " style " << int(style);
            code = ApplyBorderSide(first, last, side, style);
            // Goes over the whole region because the command also changes neighbours outside the
            // range, which ForRange would skip.
            model.ForAll([&](Look& look, int r, int c) {
                const bool inCols = q.firstCol <= c && c <= q.lastCol;
                const bool inRows = q.firstRow <= r && r <= q.lastRow;
                // An inside line is drawn on both positions it separates. For rows 3..5 the tops
                // of 4 and 5 and the bottoms of 3 and 4 are set; a range of one row has no inside
                // line and changes nothing.
                if (side == kDescInsideHorizontal && inCols && q.firstRow < r && r <= q.lastRow)
                    look.sides[kBorderTop] = style;
                if (side == kDescInsideHorizontal && inCols && q.firstRow <= r && r < q.lastRow)
                    look.sides[kBorderBottom] = style;
                if (side == kDescInsideVertical && inRows && q.firstCol < c && c <= q.lastCol)
                    look.sides[kBorderLeft] = style;
                if (side == kDescInsideVertical && inRows && q.firstCol <= c && c < q.lastCol)
                    look.sides[kBorderRight] = style;
                if (side == kDescBorderTop && inCols && r == q.firstRow)
                    look.sides[kBorderTop] = style;
                // For a range starting in row 0 this asks for row -1, which no position has, so
                // nothing is cleared.
                if (side == kDescBorderTop && inCols && r == q.firstRow - 1)
                    look.sides[kBorderBottom] = 0;
                if (side == kDescBorderBottom && inCols && r == q.lastRow)
                    look.sides[kBorderBottom] = style;
                // For whole columns the last row lies far outside the region, so neither this
                // condition nor the one before it matches there.
                if (side == kDescBorderBottom && inCols && r == q.lastRow + 1)
                    look.sides[kBorderTop] = 0;
                if (side == kDescBorderLeft && inRows && c == q.firstCol)
                    look.sides[kBorderLeft] = style;
                if (side == kDescBorderLeft && inRows && c == q.firstCol - 1)
                    look.sides[kBorderRight] = 0;
                if (side == kDescBorderRight && inRows && c == q.lastCol)
                    look.sides[kBorderRight] = style;
                if (side == kDescBorderRight && inRows && c == q.lastCol + 1)
                    look.sides[kBorderLeft] = 0;
            });
            break;
        }
        }
        ASSERT_EQ(0, code) << what.str();
        // Compares all positions of the region and not just those in the range, so a change that
        // spills over is caught at the step that caused it.
        for (int r = 0; r < PlainModel::kRows; ++r)
            for (int c = 0; c < PlainModel::kCols; ++c)
                ASSERT_EQ(Describe(model.At(r, c)), Describe(LookAt(r, c)))
                    << what.str() << " at row " << r << " column " << c;
        // Commands that set the default format may remove blank cells, but a cell with a value
        // must remain and keep its number.
        for (int r : valueRows) {
            const ValueCell* cell = Sheet().CellAt(r, r % PlainModel::kCols);
            ASSERT_TRUE(cell && cell->Value().GetNumber() == r) << what.str();
        }
    }
}

} // namespace
