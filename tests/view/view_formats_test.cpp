// The view's format commands: the common format of a selection, applying a
// description to every selected sheet, quick number formats, protection, and the
// fill and line of selected drawing objects.
#include "view_test_support.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/font_record.h"
#include "model/intl_settings.h"
#include "model/object_list.h"
#include "model/range_walker.h"
#include "model/span_list.h"
#include "support/engine_start_up.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/// A drawing object with a fill and a line, as shapes have them.
class ShapeObject : public GraphicObject {
public:
    explicit ShapeObject(CSSSheet* sheet) : GraphicObject(sheet) {}
    // Returns an object on the given sheet with a default fill and line; nothing is copied from
    // this one.
    GraphicObject* CloneEmpty(CSSSheet* sheet) const override { return new ShapeObject(sheet); }
    int32_t GetType() const override { return kObjRectangle; }
    // The four fill and line overrides store or hand out the whole value and answer 1, so a test
    // can compare `fill` and `line` directly with what a view command sent. A plain TestObject
    // stands beside this class in the drawing-object test for the case without a fill or line.
    int32_t SetFill(const ObjectFill& value) override {
        fill = value;
        return 1;
    }
    int32_t GetFill(ObjectFill& value) const override {
        value = fill;
        return 1;
    }
    int32_t SetLine(const ObjectLine& value) override {
        line = value;
        return 1;
    }
    int32_t GetLine(ObjectLine& value) const override {
        value = line;
        return 1;
    }
    ObjectFill fill;
    ObjectLine line;
};

// Rows and columns count from zero, so At(4, 0) is A5 and At(kMaxRow, 0) is A16384. The casts make
// the narrowing to 16 bits explicit, which lets the tests pass plain int values.
CellRef At(int row, int column) {
    return CellRef(static_cast<int16_t>(row), static_cast<int16_t>(column));
}

// Gives each test a fresh book of three sheets and a view on the first. State set by one test,
// such as protection or a full font table, therefore stays out of the next one's book.
class ViewFormatsTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the engine is started before SetUp makes
    // any book.
    static void SetUpTestSuite() { InstallEngineStartUp(); }
    void SetUp() override {
        m_book = NewReadyBook(3);
        m_view = NewViewOf(m_book, 0);
    }
    void TearDown() override { CSSView::Delete(m_view); }

    CSSSheet& Sheet(int index = 0) { return *m_book->GetSheet(index); }
    void Select(int r1, int c1, int r2, int c2) {
        // The first corner is also the active cell, and a gathered format takes its values from
        // there. A failed ASSERT leaves only this helper; the calling test goes on with whatever
        // selection it had.
        ASSERT_EQ(m_view->SetSelection(At(r1, c1), At(r2, c2), At(r1, c1), TRUE), 0);
    }
    /// Applies a description that gives exactly the attribute `bit` through `set`.
    template <class Set>
    void ApplyTo(int sheet, int r1, int c1, int r2, int c2, uint32_t bit, Set&& set) {
        // Works on the sheet directly rather than through the view, so the preparation of a test
        // does not depend on the view commands it is about to check.
        CellFormatDesc desc(m_book, true);
        set(desc);
        // Value and mask are separate: `set` writes a field such as `bold`, and only this bit
        // marks it as given. Without it the written value would not be announced as part of the
        // description.
        desc.SetDefined(bit, true);
        ASSERT_EQ(Sheet(sheet).ApplyFormatDesc(At(r1, c1), At(r2, c2), desc), 0);
    }
    const CellFormatRecord& FormatAt(int row, int column, int sheet = 0) {
        // Also works where no cell exists: CellAt then yields null, and the position passed beside
        // it lets the sheet find the format that applies there. The check of an unselected sheet
        // relies on this.
        return Sheet(sheet).CellFormatOf(Sheet(sheet).CellAt(row, column), At(row, column));
    }
    const FontRecord& FontAt(int row, int column, int sheet = 0) {
        // Goes from the position to its cell format, and from there by font index into the book's
        // font table, which all sheets share. The cast result is dereferenced at once, so the
        // index must name a FontRecord.
        return *dynamic_cast<const FontRecord*>(
            m_book->Fonts().RecordAt(FormatAt(row, column, sheet).GetFontIndex()));
    }
    /// The format index that applies at every position of the block, row by row.
    std::vector<uint16_t> FormatIndexes(int r1, int c1, int r2, int c2) {
        std::vector<uint16_t> indexes;
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c) {
                const ValueCell* cell = Sheet().CellAt(r, c);
                // A position without a cell takes its row or column format, so a change to either
                // kind shows in the list. For the block 0, 0, 3, 2 the list has 12 entries, and
                // the one for row 1, column 0 is entry 3.
                indexes.push_back(cell ? cell->GetFormatIndex() : Sheet().GetRowColFormat(r, c));
            }
        return indexes;
    }
    void SelectSheets(std::initializer_list<int> sheets) {
        // Drops the earlier selection of sheets first, so that exactly the listed ones are
        // selected afterwards.
        m_view->GetWindowInfo().TruncateSelected(0);
        for (int sheet : sheets)
            m_view->GetWindowInfo().SetSheetSelected(sheet, true);
    }

    CSSBook* m_book = nullptr;
    CSSView* m_view = nullptr;
};

//===-- The common format of a selection ---------------------------------------===//

TEST_F(ViewFormatsTest, TheMaskOfAMixedSelectionSaysWhichAttributesAgree) {
    // Both cells are centred first; the next two calls then add one attribute to one cell each and
    // leave the alignment alone. That gives one attribute that agrees and two that differ. Font
    // sizes are in twentieths of a point, so 240 is 12 points.
    ApplyTo(0, 0, 0, 1, 0, ZtCellAlignHorizontal,
            [](CellFormatDesc& d) { d.horizontalAlignment = kAlignCenter; });
    ApplyTo(0, 0, 0, 0, 0, ZtCellFontBold, [](CellFormatDesc& d) { d.bold = true; });
    ApplyTo(0, 1, 0, 1, 0, ZtCellFontSize, [](CellFormatDesc& d) { d.fontSize = 240; });
    Select(0, 0, 1, 0);

    CellFormatDesc desc(m_book, false);
    ASSERT_EQ(m_view->GetSelectionCellFormat(desc), 0);

    EXPECT_FALSE(desc.IsDefined(ZtCellFontBold)) << "A1 bold, A2 not";
    EXPECT_FALSE(desc.IsDefined(ZtCellFontSize)) << "A2 is 12 points";
    // An undefined bit does not mean an empty field: the selection began at A1, so A1's bold is
    // still in the description while the mask says that it does not hold for the whole selection.
    EXPECT_TRUE(desc.bold) << "the values are the active cell's";
    ASSERT_TRUE(desc.IsDefined(ZtCellAlignHorizontal));
    EXPECT_EQ(desc.horizontalAlignment, kAlignCenter) << "as the record keeps it";
    // None of these was touched in either cell, so both have the same value and the mask must
    // report agreement.
    for (uint32_t bit :
         {ZtCellFontName, ZtCellFontItalic, ZtCellFontColor, ZtCellNumberFormat, ZtCellPatternStyle,
          ZtCellProtectionLocked, ZtCellValidationRule, ZtCellValidationText})
        EXPECT_TRUE(desc.IsDefined(bit)) << bit;
    EXPECT_FALSE(desc.IsBorderDefined(kDescInsideVertical)) << "one column has no vertical seam";
    // Two rows have one seam between them. It has no line, but that is an agreed value and so
    // counts as defined.
    EXPECT_TRUE(desc.IsBorderDefined(kDescInsideHorizontal));
}

TEST_F(ViewFormatsTest, AGatheredFormatAppliedBackChangesNoRecord) {
    // Every format of the block defines every group, so only a value that comes
    // back in other units or another table entry could change a record.
    CellFormatDesc full(m_book, true);
    // Adds every attribute bit except the lowest six, which stay as the constructor left them.
    full.mask |= kCellDescAttributeBits & ~0x3Fu;
    full.horizontalAlignment = kAlignRight;
    full.verticalAlignment = kAlignTop;
    full.fontSize = 240;
    full.bold = full.italic = false;
    ASSERT_EQ(Sheet().ApplyFormatDesc(At(0, 0), At(2, 1), full), 0);
    // A1 becomes bold and B2 italic, so the block holds three different formats and the gathered
    // description must leave both attributes undefined.
    ApplyTo(0, 0, 0, 0, 0, ZtCellFontBold, [](CellFormatDesc& d) { d.bold = true; });
    ApplyTo(0, 1, 1, 1, 1, ZtCellFontItalic, [](CellFormatDesc& d) { d.italic = true; });
    // The active cell is A2, which is neither bold nor italic. If applying the description ignored
    // the mask, A2's values would clear A1's bold and B2's italic.
    m_view->SetSelection(At(0, 0), At(2, 1), At(1, 0), TRUE);
    // Covers one row and one column more than the selection, 12 positions against 6, so a format
    // that spills over the edge is noticed as well.
    const std::vector<uint16_t> before = FormatIndexes(0, 0, 3, 2);

    CellFormatDesc gathered(m_book, false);
    ASSERT_EQ(m_view->GetSelectionCellFormat(gathered), 0);
    // These checks make the comparison below meaningful: bold must be left out, while size,
    // alignment, number format and borders must really be written back. A description that defined
    // nothing would pass without testing anything.
    ASSERT_FALSE(gathered.IsDefined(ZtCellFontBold));
    ASSERT_TRUE(gathered.IsDefined(ZtCellFontSize));
    ASSERT_TRUE(gathered.IsDefined(ZtCellAlignHorizontal));
    ASSERT_TRUE(gathered.IsDefined(ZtCellNumberFormat));
    ASSERT_TRUE(gathered.IsBorderDefined(kDescBorderTop));
    ASSERT_EQ(m_view->ApplyFormatToSelection(gathered), 0);

    // Equal indexes are a stronger demand than equal looks: a new record with the same content
    // under another index would fail here.
    EXPECT_EQ(FormatIndexes(0, 0, 3, 2), before);
    EXPECT_EQ(FontAt(1, 0).GetHeight(), 240);
    EXPECT_EQ(FormatAt(1, 0).GetHorizontalAlignment(), kAlignRight);
}

TEST_F(ViewFormatsTest, ABorderShowsFromTheNeighbourButNeverFromBeyondTheSheet) {
    // The first case finds a line through an existing neighbour. The other four ask for a side
    // that lies on the sheet's edge, where no neighbour exists, and put the line on the selected
    // cell's opposite side. A lookup that clamped the neighbour's position to the sheet would read
    // that line: above A1 is row -1, clamped to row 0, whose bottom is thin.
    struct Case {
        const char* what;
        CSSRange bordered;
        int side; // of the bordered range: top, left, bottom or right gets a thin line
        CellRef selected;
        int descSide;
        uint8_t expected;
    } const cases[] = {
        {"right of A1 is the left of B1",
         {0, 0, 0, 0},
         kBorderRight,
         At(0, 1),
         kDescBorderLeft,
         ZtBorderThin},
        {"row 1's bottom is not the top of A1",
         {0, 0, 0, kMaxCol},
         kBorderBottom,
         At(0, 0),
         kDescBorderTop,
         ZtBorderNone},
        {"column IV's left is not the right of IV5",
         {0, kMaxCol, kMaxRow, kMaxCol},
         kBorderLeft,
         At(4, kMaxCol),
         kDescBorderRight,
         ZtBorderNone},
        {"the last row's top is not the bottom of A16384",
         {kMaxRow, 0, kMaxRow, kMaxCol},
         kBorderTop,
         At(kMaxRow, 0),
         kDescBorderBottom,
         ZtBorderNone},
        {"column A's right is not the left of A5",
         {0, 0, kMaxRow, 0},
         kBorderRight,
         At(4, 0),
         kDescBorderLeft,
         ZtBorderNone},
    };
    for (const Case& c : cases) {
        // A book for each case keeps the lines of one case from showing in the next. These locals
        // are used instead of the fixture's book and view.
        CSSBook* book = NewReadyBook(1);
        CSSView* view = NewViewOf(book, 0);
        CSSSheet& sheet = *book->GetSheet(0);
        // In the order in which SetRangeBorder takes the sides: left, right, top, bottom. One of
        // them is 1, the thin line, and the other three are -1. For the first case the array is
        // -1, 1, -1, -1.
        const int styles[4] = {c.side == kBorderLeft ? 1 : -1, c.side == kBorderRight ? 1 : -1,
                               c.side == kBorderTop ? 1 : -1, c.side == kBorderBottom ? 1 : -1};
        ASSERT_EQ(sheet.SetRangeBorder(At(c.bordered.firstRow, c.bordered.firstCol),
                                       At(c.bordered.lastRow, c.bordered.lastCol), -1, styles[0], styles[1],
                                       styles[2], styles[3], false, 0, 8, 8, 8, 8),
                  0)
            << c.what;
        view->SetSelection(c.selected, c.selected, c.selected, TRUE);
        CellFormatDesc desc(book, false);
        ASSERT_EQ(view->GetSelectionCellFormat(desc), 0) << c.what;
        // A side without a line is still defined, since the one selected cell agrees with itself.
        // The style, not the mask, tells the absence of a line.
        EXPECT_TRUE(desc.IsBorderDefined(c.descSide)) << c.what;
        // The description's side constants can be as low as -2, so 2 is added to reach the element
        // of `borderStyles`.
        EXPECT_EQ(desc.borderStyles[c.descSide + 2], c.expected) << c.what;
        CSSView::Delete(view);
    }
}

TEST_F(ViewFormatsTest, TheWalkLeavesNoMarkOnAnyFormat) {
    ApplyTo(0, 0, 0, 0, 0, ZtCellFontBold, [](CellFormatDesc& d) { d.bold = true; });
    ApplyTo(0, 1, 0, 1, 0, ZtCellPatternStyle, [](CellFormatDesc& d) { d.pattern = 1; });
    // Formats the whole of column B, so the selection meets a column format as well as formats of
    // single cells.
    ApplyTo(0, 0, 1, kMaxRow, 1, ZtCellFontItalic, [](CellFormatDesc& d) { d.italic = true; });
    Select(0, 0, 3, 2);
    CellFormatDesc desc(m_book, false);
    ASSERT_EQ(m_view->GetSelectionCellFormat(desc), 0);

    const CSSObTable& formats = m_book->CellFormats();
    // Goes through the whole table, not just the formats in the selection, because a mark may be
    // left on any record that the walk touched.
    for (int i = 0; i < formats.GetSize(); ++i) {
        // The cast gives null for an entry that is not a cell format, and such entries are passed
        // over.
        const auto* format = dynamic_cast<const CellFormatRecord*>(formats.RecordAt(i));
        if (!format)
            continue;
        EXPECT_EQ(format->GetAlignmentFlags() & kCellFormatScratchMarks, 0) << "format " << i;
        // Copies carry the flag word: a mark left here would travel with them.
        std::unique_ptr<CellFormatRecord> copy(static_cast<CellFormatRecord*>(format->Create()));
        EXPECT_EQ(copy->GetAlignmentFlags() & kCellFormatScratchMarks, 0) << "copy of format " << i;
    }
}

TEST_F(ViewFormatsTest, AFormatMergedDuringTheWalkIsComparedToo) {
    // Row 3 has a bold row format and columns C:D a patterned one, with no cell
    // where they meet. Row 1's borders disagree at once, so the border gathering never
    // looks at row 3: the walk itself merges the two formats there, from the
    // columns' record that it visited already.
    ApplyTo(0, 0, 2, kMaxRow, 3, ZtCellPatternStyle, [](CellFormatDesc& d) { d.pattern = 1; });
    // Z100 lies outside the selection and serves only as a source: formatting it puts a bold
    // format in the table, whose index row 3 can then use without getting a cell of its own.
    ApplyTo(0, 99, 25, 99, 25, ZtCellFontBold, [](CellFormatDesc& d) { d.bold = true; });
    // Takes a copy of row 3's attributes and changes the format alone, so the row's other
    // attributes go back as they were.
    SpanAttributes row = Sheet().RowSizes().Find(2)->Attributes();
    row.format = Sheet().CellAt(99, 25)->GetFormatIndex();
    Sheet().RowSizes().SetSegmentRange(2, 2, row);
    // C1 gets thin lines at its left, right and bottom, and D1 at its right only. The bottom edges
    // of the first row therefore differ already.
    ASSERT_EQ(Sheet().SetRangeBorder(At(0, 2), At(0, 2), -1, 1, 1, -1, 1, false, 0, 8, 8, 8, 8), 0);
    ASSERT_EQ(Sheet().SetRangeBorder(At(0, 3), At(0, 3), -1, -1, 1, -1, -1, false, 0, 8, 8, 8, 8), 0);
    // Selects C1:D5. Row 3 is the one place in it where the bold row format meets the patterned
    // columns.
    Select(0, 2, 4, 3);

    CellFormatDesc desc(m_book, false);
    ASSERT_EQ(m_view->GetSelectionCellFormat(desc), 0);
    // If the merged format were skipped because its column record had been visited, every compared
    // format would be without bold and the mask would wrongly claim agreement.
    EXPECT_FALSE(desc.IsDefined(ZtCellFontBold)) << "C3 is bold, C1 is not";
    EXPECT_TRUE(desc.IsDefined(ZtCellPatternStyle)) << "C3 has the columns' pattern";
}

//===-- Applying to every selected sheet ---------------------------------------===//

TEST_F(ViewFormatsTest, ASheetGroupAnswersTheFirstFailingSheetsCode) {
    // Sheet 1's A1 needs a new font, which the full font table refuses; sheet 2's A1
    // is bold already and needs nothing new.
    ApplyTo(0, 0, 0, 0, 0, ZtCellFontSize, [](CellFormatDesc& d) { d.fontSize = 300; });
    ApplyTo(1, 0, 0, 0, 0, ZtCellFontSize, [](CellFormatDesc& d) { d.fontSize = 400; });
    ApplyTo(1, 0, 0, 0, 0, ZtCellFontBold, [](CellFormatDesc& d) { d.bold = true; });
    try {
        // Each pass asks for a height not used before, so FindOrAdd has to add an entry until the
        // table refuses with an exception. Heights start at 1000, so none of these fonts can serve
        // as the bold font of size 300.
        for (uint16_t height = 1000;; ++height) {
            auto* font = new FontRecord();
            font->Build(height, false, false, false, false, false, false, 0, "Arial", 0);
            m_book->Fonts().FindOrAdd(font);
        }
    } catch (const CSSMemoryException&) {
    }
    SelectSheets({0, 1});
    Select(0, 0, 0, 0);
    CellFormatDesc bold(m_book, false);
    bold.bold = true;
    bold.SetDefined(ZtCellFontBold, true);

    // The first sheet fails and the second succeeds, yet the answer is the failure: a later
    // success does not cover an earlier error.
    EXPECT_EQ(m_view->ApplyFormatToSelection(bold), SSErrorNoMemory);

    // The refused sheet keeps both its old weight and its size, so the failure left no
    // half-changed format. The second sheet was still processed after it.
    EXPECT_FALSE(FontAt(0, 0, 0).IsBold());
    EXPECT_EQ(FontAt(0, 0, 0).GetHeight(), 300);
    EXPECT_TRUE(FontAt(0, 0, 1).IsBold());
    EXPECT_EQ(FontAt(0, 0, 1).GetHeight(), 400);
}

TEST_F(ViewFormatsTest, EverySelectedSheetAndHeadingTakesTheFormat) {
    SelectSheets({0, 2});
    Select(1, 1, 2, 2);
    CellFormatDesc wrap(m_book, false);
    wrap.wrap = 1;
    wrap.SetDefined(ZtCellWordWrap, true);
    ASSERT_EQ(m_view->ApplyFormatToSelection(wrap), 0);
    // The last cell of the block is read, which shows that the format reached beyond the active
    // cell. The middle sheet proves that the command follows the list of selected sheets and not
    // the span from first to last.
    EXPECT_TRUE(FormatAt(2, 2, 0).IsWrapped());
    EXPECT_FALSE(FormatAt(2, 2, 1).IsWrapped()) << "not selected";
    EXPECT_TRUE(FormatAt(2, 2, 2).IsWrapped());

    // From here the column headings are selected instead of cells, so the same kind of command
    // must change the heading's format.
    m_view->GetSelection().SetHeadingSelection(FALSE, FALSE, TRUE);
    // Taken before the command, because the wrap step above has already made cells.
    const int cells = Sheet().GetSize();
    ASSERT_EQ(m_view->ApplyBorder(-1, -1, -1, -1, 5, FALSE, 0, 0, 0, 0, 8), 0);
    EXPECT_EQ(CellFormatRecordOf(*m_book, Sheet().GetColumnHeadingFormat()).Border().styles[kBorderBottom],
              ZtBorderThick);
    // While a heading is selected, the active format is the heading's, so a dialog that reads it
    // shows what was just set.
    EXPECT_EQ(m_view->GetActiveCellFormat().Border().styles[kBorderBottom], ZtBorderThick);
    EXPECT_EQ(Sheet().GetSize(), cells) << "no cell changed";
}

TEST_F(ViewFormatsTest, ASelectionOfNoRangeChangesItsActiveCell) {
    Select(2, 3, 2, 3);
    // Removes the ranges but leaves the active cell at D3, which is then the only target the
    // command has.
    m_view->GetSelection().Clear();
    ASSERT_EQ(m_view->GetSelection().GetRangeCount(), 0u);
    CellFormatDesc wrap(m_book, false);
    wrap.wrap = 1;
    wrap.SetDefined(ZtCellWordWrap, true);
    ASSERT_EQ(m_view->ApplyFormatToSelection(wrap), 0);
    EXPECT_TRUE(FormatAt(2, 3).IsWrapped());
    EXPECT_TRUE(m_view->GetActiveCellFormat().IsWrapped()) << "what is set reads back";
    // A command that fell back to the first cell of the sheet would have made a cell here.
    EXPECT_EQ(Sheet().CellAt(0, 0), nullptr);
}

//===-- Number formats and protection ------------------------------------------===//

TEST_F(ViewFormatsTest, QuickNumberFormatsApplyTheirBuiltInFormats) {
    const struct {
        int32_t (CSSView::*command)();
        uint16_t id;
    } cases[] = {
        {&CSSView::FormatGeneral, 0},     {&CSSView::FormatFixed, 3},     {&CSSView::FormatFixed2, 4},
        {&CSSView::FormatCurrency0, 5},   {&CSSView::FormatCurrency2, 7}, {&CSSView::FormatPercent, 9},
        {&CSSView::FormatScientific, 11}, {&CSSView::FormatFraction, 13}, {&CSSView::FormatMdyy, 14},
    };
    Select(0, 0, 1, 1);
    // The formats are set on the same four cells in turn, each replacing the one before. Reading
    // the last cell, B2, shows that the command covers the selection and not just the active cell
    // A1.
    for (const auto& c : cases) {
        ASSERT_EQ((m_view->*c.command)(), 0) << c.id;
        EXPECT_EQ(FormatAt(1, 1).GetNumberFormatIndex(), c.id);
    }
}

TEST_F(ViewFormatsTest, TheTimeFormatFollowsTheLocalesClock) {
    // The settings are global to the program, so the flags are kept here and put back at the end
    // for the tests that follow.
    const uint16_t saved = g_intlSettings.flags;
    Select(0, 0, 0, 0);
    for (bool clock24 : {false, true}) {
        g_intlSettings.flags = clock24 ? uint16_t(saved | Intl24Hour) : uint16_t(saved & ~Intl24Hour);
        ASSERT_EQ(m_view->FormatHmmampm(), 0);
        // The command picks the built-in format from the flag each time it is called: 20 with the
        // 24-hour clock, 18 without it.
        EXPECT_EQ(FormatAt(0, 0).GetNumberFormatIndex(), clock24 ? 20 : 18) << clock24;
    }
    g_intlSettings.flags = saved;
}

TEST_F(ViewFormatsTest, AProtectedSheetRefusesNumberFormatsAndValidationRules) {
    Sheet().SetEnableProtection(true);
    Select(0, 0, 2, 2);
    // The number of rules is kept because a refused command must not leave a new rule in the
    // book's table either, even if no cell uses it.
    const int rules = m_book->ValidationRules().GetSize();
    EXPECT_EQ(m_view->FormatPercent(), SSErrorLockedDocCannotBeModified);
    EXPECT_EQ(m_view->ApplyNumberFormatIndex(3), SSErrorLockedDocCannotBeModified);
    EXPECT_EQ(m_view->SetValidationRule("A1>0", "positive"), SSErrorLockedDocCannotBeModified);
    EXPECT_EQ(m_view->ApplyValidationIndex(0), SSErrorLockedDocCannotBeModified);
    EXPECT_EQ(Sheet().GetSize(), 0) << "no cell was made";
    EXPECT_EQ(m_book->ValidationRules().GetSize(), rules);

    Sheet().SetEnableProtection(false);
    // The same call now succeeds, so the refusal came from protection and not from the rule's
    // text.
    ASSERT_EQ(m_view->SetValidationRule("A1>0", "positive"), 0);
    // Follows the last selected cell's format to its rule index and from there into the book's
    // table, which checks all the links between cell and message.
    const auto* rule = dynamic_cast<const ValidationRule*>(
        m_book->ValidationRules().RecordAt(FormatAt(2, 2).GetValidationRuleIndex()));
    ASSERT_NE(rule, nullptr);
    EXPECT_STREQ(rule->Message().GetText(), "positive");
}

TEST_F(ViewFormatsTest, ACanonicalBuiltInTextNamesTheBuiltInEntry) {
    NumberFormatEntry format;
    ASSERT_EQ(m_view->SetNumberFormatText(format, "$#,##0_);($#,##0)", TRUE), 0);
    // The table is given a heap copy, since `format` is a local that ends with the test.
    auto* copy = static_cast<NumberFormatEntry*>(format.Create());
    copy->CopyFrom(format);
    // The parsed text must be recognised as equal to an entry that exists already. Index 5 is also
    // what FormatCurrency0 applies; a new index would mean a duplicate of the built-in format.
    EXPECT_EQ(m_book->NumberFormats().FindOrAdd(copy), 5);
    // The quotation mark is never closed, so the text is refused.
    EXPECT_EQ(m_view->SetNumberFormatText(format, "0.00\"", TRUE), SSErrorBadNumberFormat);
}

//===-- Drawing objects -------------------------------------------------------===//

TEST_F(ViewFormatsTest, SelectedObjectsTakeFillsAndLines) {
    auto* shape = new ShapeObject(&Sheet());
    Sheet().Objects().Append(shape);
    auto* plain = new TestObject(&Sheet());
    Sheet().Objects().Append(plain);
    // Only the object without fill and line is selected at first, which brings out the two error
    // answers below.
    m_view->GetSelection().AddObject(plain);

    int32_t pattern = 0;
    COLORREF foreground = 0;
    COLORREF background = 0;
    EXPECT_EQ(m_view->GetPatternColors(pattern, foreground, background), SSErrorSelection) << "no fill";
    ObjectLine line;
    EXPECT_EQ(m_view->ForEachSelectedObject(line), SSErrorObjectNotFound) << "no line";

    m_view->GetSelection().AddObject(shape);
    // Both objects are selected now. The one that cannot take a fill does not make the command
    // fail as long as another can.
    ASSERT_EQ(m_view->SetPattern(3, RGB(255, 0, 0), RGB(255, 255, 255)), 0);
    EXPECT_EQ(shape->fill.pattern, 3);
    // The object keeps colour indexes, not RGB values: red is stored as 10 and white as 1.
    // GetPatternColors turns them back, so the caller sees the RGB values it gave.
    EXPECT_EQ(shape->fill.foreground, 10) << "red";
    EXPECT_EQ(shape->fill.background, 1) << "white stays the automatic background";
    ASSERT_EQ(m_view->GetPatternColors(pattern, foreground, background), 0);
    EXPECT_EQ(pattern, 3);
    EXPECT_EQ(foreground, RGB(255, 0, 0));
    EXPECT_EQ(background, RGB(255, 255, 255));
    EXPECT_EQ(Sheet().GetSize(), 0) << "cells are not selected with objects";

    // Set to something other than the 3 passed next, so that an overwritten weight would show.
    shape->line.weight = 2;
    // The mask 1 | 2 lets style 1 and colour 12 through and holds back the third value, the
    // weight.
    ASSERT_EQ(m_view->SetObjectsLineStyle(1, 12, 3, 1 | 2), 0);
    ASSERT_EQ(m_view->ForEachSelectedObject(line), 0);
    EXPECT_EQ(line.style, 1);
    EXPECT_EQ(line.colour, 12);
    EXPECT_EQ(line.weight, 2) << "the mask left the weight";
    m_view->GetSelection().ClearObjects();
}

} // namespace
