// The cell format functions: what they set reads back through the API and shows in
// the cell's own record; refused values change nothing; the quick number formats;
// text buffers; the default font.
#include "api_test_support.h"

#include "model/book.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/font_record.h"
#include "model/intl_settings.h"
#include "model/range_walker.h"
#include "model/sheet.h"
#include "support/engine_start_up.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh view with an initialised table, then works from two sides: it calls the
// SS functions with the handle and looks at the model behind that handle for the same fact. The
// helpers take 0-based rows and columns, while the range functions of the API count from 1, so
// cell (0, 0) here is row 1, column 1 there.
class CellFormatApiTest : public ApiViewTest {
protected:
    // Runs once before the first test of the suite, so the start-up is in place before any view is
    // made.
    static void SetUpTestSuite() { InstallEngineStartUp(); }

    // The base fixture is set up before the view is asked for. A fatal failure here makes the test
    // framework skip the test body, so no test runs on a table that failed to initialise.
    void SetUp() override {
        ApiViewTest::SetUp();
        m_hss = NewView();
        ASSERT_EQ(SSInitTable(m_hss), 0);
    }

    // These accessors dereference without a check, so they may be used only once SetUp has filled
    // m_hss with a live handle.
    CSSView& View() { return *ViewOf(m_hss); }
    CSSBook& Book() { return *View().GetBook(); }
    CSSSheet& Sheet() { return *View().GetSheet(); }
    /// Selects the 0-based block.
    void Select(int r1, int c1, int r2, int c2) {
        // The positions are narrowed to 16 bits, so a row or column above 32767 would not arrive
        // as written.
        const CellRef first(static_cast<int16_t>(r1), static_cast<int16_t>(c1));
        const CellRef last(static_cast<int16_t>(r2), static_cast<int16_t>(c2));
        // The first corner is passed a second time as the third argument. A failed assertion in a
        // helper leaves only the helper: the test is marked as failed but carries on with the old
        // selection.
        ASSERT_EQ(View().SetSelection(first, last, first, TRUE), 0);
    }
    /// The record of the cell at the 0-based position (there must be one).
    const CellFormatRecord& CellRecord(int row, int column) {
        // A cell exists only once it holds a value or a format. A missing one is reported as a
        // failure, and the default format then stands in for it so that the caller still gets a
        // valid reference.
        const ValueCell* cell = Sheet().CellAt(row, column);
        EXPECT_NE(cell, nullptr) << row << "," << column;
        return CellFormatRecordOf(Book(), cell ? cell->GetFormatIndex() : kDefaultCellFormat);
    }
    const FontRecord& CellFont(int row, int column) {
        // Follows the chain from cell to format record to font index to font table. The index must
        // lead to a font record, because the result of the cast is dereferenced at once.
        return *dynamic_cast<const FontRecord*>(
            Book().Fonts().RecordAt(CellRecord(row, column).GetFontIndex()));
    }
    // Entry 0 of the font table is the default font, the one SSSetDefaultFont changes.
    const FontRecord& DefaultFont() { return *dynamic_cast<const FontRecord*>(Book().Fonts().RecordAt(0)); }
    /// What a refused call must leave as it was.
    std::string Fingerprint() {
        // Joins the sizes of the sheet and of three record tables with the face, height and
        // character set of the default font. A stray record or a changed default alters the text.
        // A cell that merely moves to another existing format does not, which is why the
        // protection test adds the cell's format index.
        const FontRecord& font = DefaultFont();
        return std::to_string(Sheet().GetSize()) + "/" + std::to_string(Book().CellFormats().GetSize()) +
               "/" + std::to_string(Book().Fonts().GetSize()) + "/" +
               std::to_string(Book().NumberFormats().GetSize()) + "/" + font.GetFace() + "/" +
               std::to_string(font.GetHeight()) + "/" + std::to_string(font.GetCharSet());
    }

    HSS m_hss = 0;
};

//===-- Round trips ------------------------------------------------------------===//

TEST_F(CellFormatApiTest, AFontSetReadsBackThroughTheApiAndTheModel) {
    // A block of two by two cells. The model is checked at the corner opposite the first one,
    // which shows that the whole block was reached.
    Select(0, 0, 1, 1);
    ASSERT_EQ(SSSetFont(m_hss, "Courier New", 12, TRUE, FALSE, TRUE, FALSE, RGB(255, 0, 0)), 0);

    // Each output starts with a value the checks below do not accept, so an output the call leaves
    // unwritten fails the test.
    char name[32] = "junk";
    int32_t charSet = -1, size = -1;
    BOOL bold = -1, italic = -1, underline = -1, strikeout = -1, outline = -1, shadow = -1;
    COLORREF color = 0;
    ASSERT_EQ(SSGetFont(m_hss, name, sizeof name, &charSet, &size, &bold, &italic, &underline, &strikeout,
                        &color, &outline, &shadow),
              0);
    EXPECT_STREQ(name, "Courier New");
    // A positive size is in points, and a point is 20 twips: 12 * 20 = 240.
    EXPECT_EQ(size, 240) << "sizes read back in twips";
    EXPECT_EQ(bold, 1);
    EXPECT_EQ(italic, 0);
    EXPECT_EQ(underline, 1);
    EXPECT_EQ(strikeout, 0);
    EXPECT_EQ(outline, 0);
    EXPECT_EQ(shadow, 0);
    EXPECT_EQ(color, RGB(255, 0, 0));

    const FontRecord& font = CellFont(1, 1);
    EXPECT_STREQ(font.GetFace(), "Courier New");
    EXPECT_EQ(font.GetHeight(), 240);
    EXPECT_TRUE(font.IsBold());
    // The API gives the colour back as RGB, while the record holds an index into the palette.
    EXPECT_EQ(font.GetColor(), 10) << "red's palette entry";
}

TEST_F(CellFormatApiTest, AlignmentProtectionPatternAndBorderReadBack) {
    Select(0, 0, 0, 0);
    // Horizontal, wrap, vertical and orientation, in that order. The getter returns them in the
    // same order.
    ASSERT_EQ(SSSetAlignment(m_hss, 3, TRUE, 1, 0), 0);
    ASSERT_EQ(SSSetProtection(m_hss, FALSE, TRUE), 0);
    ASSERT_EQ(SSSetPattern(m_hss, 2, RGB(0, 0, 255), RGB(255, 255, 0)), 0);
    // Five styles, the shade flag, then five colours, with the leading value of each five
    // belonging to none of the four single edges. The edges get different styles, 1, 2, 5 and 6,
    // so a mix-up between two of them shows. The leading -1 leaves the four edge styles as given.
    ASSERT_EQ(SSSetBorder(m_hss, -1, 1, 2, 5, 6, FALSE, 0, RGB(255, 0, 0), 0, 0, RGB(0, 255, 0)), 0);

    int32_t horizontal = 0, vertical = 0, orientation = -1;
    BOOL wrap = 0, locked = -1, hidden = -1;
    ASSERT_EQ(SSGetAlignment(m_hss, &horizontal, &wrap, &vertical, &orientation), 0);
    EXPECT_EQ(horizontal, 3);
    EXPECT_EQ(wrap, 1);
    EXPECT_EQ(vertical, 1);
    EXPECT_EQ(orientation, 0);
    ASSERT_EQ(SSGetProtection(m_hss, &locked, &hidden), 0);
    EXPECT_EQ(locked, 0);
    EXPECT_EQ(hidden, 1);
    int32_t pattern = -1;
    COLORREF foreground = 0, background = 0;
    ASSERT_EQ(SSGetPattern(m_hss, &pattern, &foreground, &background), 0);
    EXPECT_EQ(pattern, 2);
    EXPECT_EQ(foreground, RGB(0, 0, 255));
    EXPECT_EQ(background, RGB(255, 255, 0));
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    BOOL shade = -1;
    COLORREF leftColor = 0, rightColor = 0, topColor = 0, bottomColor = 0;
    ASSERT_EQ(SSGetBorder(m_hss, &left, &right, &top, &bottom, &shade, &leftColor, &rightColor, &topColor,
                          &bottomColor),
              0);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 2);
    EXPECT_EQ(top, 5);
    EXPECT_EQ(bottom, 6);
    EXPECT_EQ(shade, 0);
    EXPECT_EQ(leftColor, RGB(255, 0, 0));
    EXPECT_EQ(bottomColor, RGB(0, 255, 0));

    const CellFormatRecord& record = CellRecord(0, 0);
    // The API counts alignments from 1 and refuses 0, so the 3 set above is stored as 2 and the
    // vertical 1 as 0. Code that copies between the two has to shift by one.
    EXPECT_EQ(record.GetHorizontalAlignment(), kAlignCenter) << "the record keeps alignments 0-based";
    EXPECT_EQ(record.GetVerticalAlignment(), kAlignTop);
    EXPECT_TRUE(record.IsWrapped());
    EXPECT_FALSE(record.IsLocked());
    EXPECT_TRUE(record.IsHidden());
    EXPECT_EQ(record.GetPattern(), 2);
    // Border styles are not shifted as the alignments are: the 5 given for the top edge is stored
    // as 5.
    EXPECT_EQ(record.Border().styles[kBorderTop], 5);
}

TEST_F(CellFormatApiTest, SettersChangeEverySelectedSheet) {
    // Adds two sheets so that index 2 can be selected along with the view's own sheet 0, while
    // index 1 between them stays unselected.
    Book().CreateSheet(true);
    Book().CreateSheet(true);
    View().GetWindowInfo().SetSheetSelected(2, true);
    Select(1, 1, 1, 1);
    ASSERT_EQ(SSSetAlignment(m_hss, 4, FALSE, 3, 0), 0);
    for (int sheet : {0, 2}) {
        const ValueCell* cell = Book().GetSheet(sheet)->CellAt(1, 1);
        // The cells were empty, so setting a format has to create them. Their mere existence is
        // already a sign that the setter reached the sheet.
        ASSERT_NE(cell, nullptr) << sheet;
        EXPECT_EQ(CellFormatRecordOf(Book(), cell->GetFormatIndex()).GetHorizontalAlignment(), kAlignRight);
    }
    // The absence of the cell says more than an unchanged format would: the setter did not even
    // create an empty cell here.
    EXPECT_EQ(Book().GetSheet(1)->CellAt(1, 1), nullptr) << "not selected";
}

//===-- Values that do not fit ------------------------------------------------===//

TEST_F(CellFormatApiTest, RefusedValuesChangeNothing) {
    Select(0, 0, 2, 2);
    const std::string before = Fingerprint();
    // Each row spoils a value or a mask bit and keeps the rest acceptable. Positive sizes are
    // points and negative ones twips: 3277 points would be 65540 twips, which does not fit 16
    // bits, 19 twips is less than one point, and 65521 is one more than the 65520 twips of 3276
    // points. The masks 0x102, 8 | 2 and 8 | 1 join an unknown bit to a known one, to show that
    // the unknown bit alone is enough for a refusal.
    const struct {
        const char* what;
        // Takes the handle as a parameter so that the same bad values can be sent again with a bad
        // handle.
        std::function<int32_t(HSS)> call;
    } cases[] = {
        {"size 0", [](HSS h) { return SSSetFont(h, "Arial", 0, 0, 0, 0, 0, 0); }},
        {"size 3277", [](HSS h) { return SSSetFont(h, "Arial", 3277, 0, 0, 0, 0, 0); }},
        {"19 twips", [](HSS h) { return SSSetFont(h, "Arial", -19, 0, 0, 0, 0, 0); }},
        {"65540 twips", [](HSS h) { return SSSetFont(h, "Arial", -65540, 0, 0, 0, 0, 0); }},
        {"no face", [](HSS h) { return SSSetFont(h, nullptr, 10, 0, 0, 0, 0, 0); }},
        {"mask 0x80", [](HSS h) { return SSSetFontProperty(h, 0x80, "Arial", 0, 10, 0, 0, 0, 0, 0); }},
        {"mask 0x100", [](HSS h) { return SSSetFontProperty(h, 0x102, "Arial", 0, 10, 0, 0, 0, 0, 0); }},
        {"property size 0", [](HSS h) { return SSSetFontProperty(h, 2, nullptr, 0, 0, 0, 0, 0, 0, 0); }},
        {"character set 256",
         [](HSS h) { return SSSetFontProperty(h, 0x200, nullptr, 256, 0, 0, 0, 0, 0, 0); }},
        {"horizontal 0", [](HSS h) { return SSSetAlignment(h, 0, 0, 1, 0); }},
        {"horizontal 8", [](HSS h) { return SSSetAlignment(h, 8, 0, 1, 0); }},
        {"vertical 4", [](HSS h) { return SSSetAlignment(h, 1, 0, 4, 0); }},
        {"orientation 90", [](HSS h) { return SSSetAlignment(h, 1, 0, 1, 90); }},
        {"alignment mask 8", [](HSS h) { return SSSetAlignmentProperty(h, 8 | 2, 1, 1, 1); }},
        {"masked vertical 0", [](HSS h) { return SSSetAlignmentProperty(h, 4, 1, 1, 0); }},
        {"pattern 19", [](HSS h) { return SSSetPattern(h, 19, 0, 0); }},
        {"pattern -1", [](HSS h) { return SSSetPattern(h, -1, 0, 0); }},
        {"border style 256", [](HSS h) { return SSSetBorder(h, 256, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0); }},
        {"border style -2", [](HSS h) { return SSSetBorder(h, -1, -1, -1, -1, -2, 0, 0, 0, 0, 0, 0); }},
        {"line weight 256", [](HSS h) { return SSSetLineStyle(h, 0, 0, 256); }},
        {"line mask 8", [](HSS h) { return SSSetLineStyleProperty(h, 8 | 1, 1, 0, 1); }},
        {"masked line style 256", [](HSS h) { return SSSetLineStyleProperty(h, 1, 256, 0, 0); }},
        {"no number format", [](HSS h) { return SSSetNumberFormat(h, nullptr); }},
        {"default size 0", [](HSS h) { return SSSetDefaultFont(h, "Arial", 0, 0); }},
        {"default size 3277", [](HSS h) { return SSSetDefaultFont(h, "Arial", 0, 3277); }},
        {"default 65521 twips", [](HSS h) { return SSSetDefaultFont(h, "Arial", 0, -65521); }},
        {"default character set -1", [](HSS h) { return SSSetDefaultFont(h, "Arial", -1, 10); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(m_hss), SSErrorBadArgument) << c.what;
        // Compared after each call, so a failure names the case that left something behind instead
        // of a later one.
        EXPECT_EQ(Fingerprint(), before) << c.what;
        // Both the handle and a value are wrong in this call, so the error code tells which of
        // them is examined first.
        EXPECT_EQ(c.call(0x12345678u), SSErrorBadHSS) << c.what << ": the handle is checked first";
    }
    // The quote is opened and never closed, so the text cannot be parsed. That has an error code
    // of its own, which keeps this case out of the table.
    EXPECT_EQ(SSSetNumberFormat(m_hss, "0.0\""), SSErrorBadNumberFormat);
    EXPECT_EQ(Fingerprint(), before);
}

TEST_F(CellFormatApiTest, MasksSelectWhatIsSetAndLookAtNothingElse) {
    Select(0, 0, 0, 0);
    const std::string before = Fingerprint();
    // The missing face, character set 999 and size 0 would each be refused if their mask bit were
    // set. With an empty mask they are not examined.
    EXPECT_EQ(SSSetFontProperty(m_hss, 0, nullptr, 999, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(SSSetAlignmentProperty(m_hss, 0, 99, 0, 99), 0);
    EXPECT_EQ(Fingerprint(), before) << "a mask of 0 changes nothing";

    // Three ways to arrive at 240 twips: 12 points, 240 twips as given, and 259 twips cut to whole
    // points, since 259 / 20 is 12 and 12 * 20 is 240.
    for (int32_t size : {12, -240, -259}) {
        ASSERT_EQ(SSSetFontProperty(m_hss, 0x10, nullptr, 0, 10, 0, 0, TRUE, 0, 0), 0); // underline only
        // Bit 2 selects the size. The underline argument is 0 here but its bit is absent, so the
        // underline set just before has to survive.
        ASSERT_EQ(SSSetFontProperty(m_hss, 2, nullptr, 0, size, 0, 0, 0, 0, 0), 0) << size;
        EXPECT_EQ(CellFont(0, 0).GetHeight(), 240) << size << ": whole points";
        EXPECT_TRUE(CellFont(0, 0).IsUnderline()) << "the size alone changed";
    }
    ASSERT_EQ(SSSetAlignmentProperty(m_hss, 1, 4, 0, 0), 0);
    // Both 99s are out of range, yet neither belongs to a selected bit, so the call succeeds and
    // the horizontal alignment from the call before stays.
    ASSERT_EQ(SSSetAlignmentProperty(m_hss, 2, 99, TRUE, 99), 0) << "only the wrap is looked at";
    EXPECT_EQ(CellRecord(0, 0).GetHorizontalAlignment(), kAlignRight);
    EXPECT_TRUE(CellRecord(0, 0).IsWrapped());
}

//===-- Text out ---------------------------------------------------------------===//

TEST_F(CellFormatApiTest, AShortNameBufferStillGetsTheValues) {
    // Filled with a visible letter and without a terminator, so each byte the call writes, or
    // writes too far, can be told apart.
    char name[4] = {'x', 'x', 'x', 'x'};
    int32_t charSet = -1, size = -1;
    BOOL bold = -1, italic = -1, underline = -1, strikeout = -1, outline = -1, shadow = -1;
    COLORREF color = 1;
    // The length counts the terminator, so a length of 1 has room for nothing else. The error
    // concerns the name only: the other outputs are filled in all the same.
    EXPECT_EQ(SSGetFont(m_hss, name, 1, &charSet, &size, &bold, &italic, &underline, &strikeout, &color,
                        &outline, &shadow),
              SSErrorBufTooShort);
    EXPECT_EQ(name[0], '\0') << "cut to what fits with its terminator";
    EXPECT_EQ(name[1], 'x');
    // Nothing has been formatted in this test, so the font read is the default one.
    EXPECT_EQ(size, DefaultFont().GetHeight());
    EXPECT_EQ(bold, 0);
    // The colour started as 1, so black here was really written.
    EXPECT_EQ(color, RGB(0, 0, 0));

    // A buffer of no bytes is never written.
    name[0] = 'x';
    // With a length of 0 there is no room even for the terminator, so the buffer has to stay
    // untouched. The three other text getters below keep the same rule.
    EXPECT_EQ(SSGetFont(m_hss, name, 0, &charSet, &size, &bold, &italic, &underline, &strikeout, &color,
                        &outline, &shadow),
              SSErrorBufTooShort);
    EXPECT_EQ(SSGetDefaultFont(m_hss, name, 0, &charSet, &size), SSErrorBufTooShort);
    EXPECT_EQ(SSGetNumberFormat(m_hss, name, 0), SSErrorBufTooShort);
    EXPECT_EQ(SSGetNumberFormatLocal(m_hss, name, 0), SSErrorBufTooShort);
    EXPECT_EQ(name[0], 'x');
    // A missing buffer is a wrong argument and not a short one, even though the length passed with
    // it is 8.
    EXPECT_EQ(SSGetFont(m_hss, nullptr, 8, &charSet, &size, &bold, &italic, &underline, &strikeout, &color,
                        &outline, &shadow),
              SSErrorBadArgument);
}

//===-- Number formats ---------------------------------------------------------===//

TEST_F(CellFormatApiTest, QuickNumberFormatsReadBackAsTheirCanonicalTexts) {
    // The time format depends on the clock setting of the machine, so the expected row is chosen
    // at run time: id 20 on a 24-hour clock, 18 otherwise.
    const bool clock24 = g_intlSettings.Has(Intl24Hour);
    const struct {
        int32_t (*call)(HSS);
        uint16_t id;
        const char* text;
    } cases[] = {
        {SSFormatGeneral, 0, "General"},
        {SSFormatFixed, 3, "#,##0"},
        {SSFormatFixed2, 4, "#,##0.00"},
        {SSFormatCurrency0, 5, "$#,##0_);($#,##0)"},
        {SSFormatCurrency2, 7, "$#,##0.00_);($#,##0.00)"},
        {SSFormatPercent, 9, "0%"},
        {SSFormatScientific, 11, "0.00E+00"},
        {SSFormatFraction, 13, "# ?\?/?\?"},
        {SSFormatMdyy, 14, "m/d/yy"},
        {SSFormatHmmampm, uint16_t(clock24 ? 20 : 18), clock24 ? "h:mm" : "h:mm AM/PM"},
    };
    // Two cells are selected. The text comes back through the API, while the index is read from
    // the second cell, so both ends of the selection are covered.
    Select(0, 0, 1, 0);
    for (const auto& c : cases) {
        ASSERT_EQ(c.call(m_hss), 0) << c.text;
        char text[64] = "junk";
        ASSERT_EQ(SSGetNumberFormat(m_hss, text, sizeof text), 0) << c.text;
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(CellRecord(1, 0).GetNumberFormatIndex(), c.id) << c.text;
    }
    Sheet().SetEnableProtection(true);
    EXPECT_EQ(SSFormatPercent(m_hss), SSErrorLockedDocCannotBeModified);
    // The loop ended on the last row, index 9, so that format must still be there after the
    // refused percent format.
    EXPECT_EQ(CellRecord(1, 0).GetNumberFormatIndex(), cases[9].id);
}

//===-- Protection ---------------------------------------------------------------===//

// Every command that changes formats refuses a protected sheet with 30, locked cells
// or not, as the quick number formats do; a clear goes by the cells' locks (29).
TEST_F(CellFormatApiTest, EveryFormatSetterRefusesAProtectedSheet) {
    // Gives the first cell a value, so a clear that wrongly got through would be noticed.
    ASSERT_EQ(Sheet().SetCellNumber(CellRef(0, 0), 5), 0);
    Select(0, 0, 1, 1);
    // Adds what Fingerprint cannot see: the format index of the first cell, the number of
    // validation rules, and whether the last cell of the selection has come into being. A missing
    // first cell counts as -1.
    const auto state = [this] {
        const ValueCell* cell = Sheet().CellAt(0, 0);
        return Fingerprint() + "/" + std::to_string(cell ? cell->GetFormatIndex() : -1) + "/" +
               std::to_string(Book().ValidationRules().GetSize()) + "/" +
               std::to_string(Sheet().CellAt(1, 1) != nullptr);
    };
    // All values in this table are acceptable, so protection is the only ground left for a
    // refusal.
    const struct {
        const char* what;
        std::function<int32_t(HSS)> call;
    } setters[] = {
        {"font", [](HSS h) { return SSSetFont(h, "Arial", 12, TRUE, 0, 0, 0, 0); }},
        {"font property", [](HSS h) { return SSSetFontProperty(h, 4, nullptr, 0, 0, TRUE, 0, 0, 0, 0); }},
        {"alignment", [](HSS h) { return SSSetAlignment(h, 4, FALSE, 3, 0); }},
        {"alignment property", [](HSS h) { return SSSetAlignmentProperty(h, 1, 4, 0, 0); }},
        {"number format", [](HSS h) { return SSSetNumberFormat(h, "0.00"); }},
        {"local number format", [](HSS h) { return SSSetNumberFormatLocal(h, "0"); }},
        {"quick format", SSFormatPercent},
        {"protection", [](HSS h) { return SSSetProtection(h, FALSE, FALSE); }},
        {"pattern", [](HSS h) { return SSSetPattern(h, 1, RGB(255, 0, 0), 0); }},
        {"border", [](HSS h) { return SSSetBorder(h, 1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0); }},
        {"line style", [](HSS h) { return SSSetLineStyle(h, 1, 0, 1); }},
        {"validation rule", [](HSS h) { return SSSetValidationRule(h, "A1>0", "positive"); }},
    };
    const auto expectEverySetterRefused = [&](const char* sheetKind) {
        // Taken anew on each use, because the cells are unlocked between the two uses and that
        // changes the state legitimately.
        const std::string before = state();
        for (const auto& s : setters) {
            EXPECT_EQ(s.call(m_hss), SSErrorLockedDocCannotBeModified) << sheetKind << ": " << s.what;
            EXPECT_EQ(state(), before) << sheetKind << ": " << s.what;
        }
    };

    // The cells have not been unlocked yet, so this first round runs on locked ones.
    Sheet().SetEnableProtection(true);
    expectEverySetterRefused("locked cells");
    // Rows and columns count from 1 here: 1, 1, 2, 2 is the selected block.
    for (int type : {ZtClearAll, ZtClearFormats, ZtClearValues})
        EXPECT_EQ(SSClearRange(m_hss, 1, 1, 2, 2, type), SSErrorLockedCellsCannotBeModified) << type;
    EXPECT_NE(Sheet().CellAt(0, 0), nullptr);

    // Protection has to be lifted first, because SSSetProtection is itself among the setters that
    // a protected sheet refuses. The selection is still the same block.
    Sheet().SetEnableProtection(false);
    ASSERT_EQ(SSSetProtection(m_hss, FALSE, FALSE), 0);
    Sheet().SetEnableProtection(true);
    expectEverySetterRefused("unlocked cells");
    EXPECT_EQ(SSClearRange(m_hss, 1, 1, 2, 2, ZtClearValues), 0) << "unlocked cells may be cleared";
    // Clearing the values leaves the cell and its format in place, so its record can still be read
    // and still says unlocked.
    EXPECT_FALSE(CellRecord(0, 0).IsLocked());
    // The sheet is still protected, so two refusals are possible. The missing face is the one
    // reported, which puts the check of the values before the check of the protection.
    EXPECT_EQ(SSSetFont(m_hss, nullptr, 12, 0, 0, 0, 0, 0), SSErrorBadArgument) << "values are judged first";
}

TEST_F(CellFormatApiTest, NumberFormatTextsPickBuiltInsOrParse) {
    Select(0, 0, 0, 0);
    // This is the text of SSFormatCurrency0, and it leads to the same index 5.
    ASSERT_EQ(SSSetNumberFormat(m_hss, "$#,##0_);($#,##0)"), 0);
    EXPECT_EQ(CellRecord(0, 0).GetNumberFormatIndex(), 5) << "the built-in entry, not a parsed copy";
    ASSERT_EQ(SSSetNumberFormat(m_hss, "0.000"), 0);
    char text[32] = "junk";
    ASSERT_EQ(SSGetNumberFormat(m_hss, text, sizeof text), 0);
    EXPECT_STREQ(text, "0.000");
    // A text that matches no built-in format is parsed and stored as an entry of its own, with an
    // index of 64 or more.
    EXPECT_GE(CellRecord(0, 0).GetNumberFormatIndex(), 64);
    // The buffer now holds the local spelling, which can differ from the canonical one with the
    // machine's settings. It is fed straight back, so the round trip holds whatever the settings
    // are.
    ASSERT_EQ(SSGetNumberFormatLocal(m_hss, text, sizeof text), 0);
    ASSERT_EQ(SSSetNumberFormatLocal(m_hss, text), 0) << text;
    char again[32] = "junk";
    ASSERT_EQ(SSGetNumberFormat(m_hss, again, sizeof again), 0);
    EXPECT_STREQ(again, "0.000") << "the local text reads back to the same format";
}

//===-- The default font and objects ------------------------------------------===//

TEST_F(CellFormatApiTest, TheDefaultFontTakesPointsOrTwips) {
    ASSERT_EQ(SSSetDefaultFont(m_hss, "Times New Roman", 0, 14), 0);
    char name[32] = "junk";
    int32_t charSet = -1, size = -1;
    ASSERT_EQ(SSGetDefaultFont(m_hss, name, sizeof name, &charSet, &size), 0);
    EXPECT_STREQ(name, "Times New Roman");
    EXPECT_EQ(charSet, 0);
    // 14 points * 20 = 280 twips.
    EXPECT_EQ(size, 280);
    ASSERT_EQ(SSSetDefaultFont(m_hss, "Arial", 2, -250), 0);
    ASSERT_EQ(SSGetDefaultFont(m_hss, name, sizeof name, &charSet, &size), 0);
    // 250 twips is 12.5 points and is kept exactly. SSSetFontProperty differs here: it cuts a size
    // in twips down to whole points.
    EXPECT_EQ(size, 250) << "twips are taken as they are";
    EXPECT_EQ(charSet, 2);
    EXPECT_TRUE(Book().IsModified());
}

TEST_F(CellFormatApiTest, LinesNeedASelectedObject) {
    int32_t style = -1, weight = -1;
    COLORREF color = 0;
    EXPECT_EQ(SSGetLineStyle(m_hss, &style, &color, &weight), SSErrorObjectNotFound);
    // A failed read leaves its outputs alone.
    EXPECT_EQ(style, -1);
    EXPECT_EQ(SSSetLineStyle(m_hss, 1, RGB(0, 0, 0), 1), 0) << "no object: nothing to change";
    // The weight 256 is one that SSSetLineStyle refuses, but mask 1 selects the style only.
    EXPECT_EQ(SSSetLineStyleProperty(m_hss, 1, 1, 0, 256), 0) << "only the style is looked at";
    // No object is selected here either, so this error shows that the output pointers are checked
    // before the object is looked for.
    EXPECT_EQ(SSGetLineStyle(m_hss, nullptr, &color, &weight), SSErrorBadArgument);
}

} // namespace
