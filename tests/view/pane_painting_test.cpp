//===- tests/view/pane_painting_test.cpp - What a pane paints, read back --------===//
//
// The screen pane of a view on a hidden window is painted into an enhanced metafile
// (text records with their positions, characters and clip rectangles) or into a
// DIB section (pixels). Expected positions come from the pane's own layout and the
// fonts measured here, never from hand-counted pixels.

#include "view_test_support.h"

#include "model/font_record.h"
#include "model/number_format.h"
#include "model/object_list.h"
#include "model/print_settings.h"
#include "model/view_settings.h"
#include "support/emf_records.h"
#include "support/gdi_test_support.h"
#include "view/object_placement.h"
#include "view/sheet_pane.h"
#include "view/view_setters.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Size of the hidden window, the metafile frame and the bitmaps alike, so the rectangle 0, 0,
// kWidth, kHeight takes in the whole pane on any of the three.
constexpr int kWidth = 900;
constexpr int kHeight = 300;

// Widens char by char without a code page, which is right for ASCII only. The texts compared in
// these tests keep to that range.
std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// Gives each test a fresh window, book and view. A test changes cells through `sheet`, lays the
// pane out again if positions may have moved, takes the expected positions from Column and Row,
// and then paints with PaintTexts or PaintInto. Entries fetched before a new layout are copies and
// keep the old positions, so fetch them after it.
class PanePaintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = NewHiddenWindow(kWidth, kHeight);
        ASSERT_NE(window, nullptr);
        book = NewReadyBook();
        sheet = book->GetSheet(0);
        view = NewViewOf(book);
        ASSERT_TRUE(view->SetWindow(window));
        // Column and Row search the finished layout, so it has to exist before a test body runs.
        view->UpdatePane();
    }
    void TearDown() override {
        // The view lets go of the window first and is deleted next, so it never holds the handle
        // of a destroyed window.
        view->SetWindow(nullptr);
        CSSView::Delete(view);
        DestroyWindow(window);
    }

    SheetPane& Pane() { return view->GetPane(); }
    // Needed after changing column widths, page breaks or display flags directly, because Column
    // and Row only report the last layout.
    void Relayout() {
        view->RefreshAll(FALSE);
        view->UpdatePane();
    }

    /// The laid-out column entry of `column`.
    AxisEntry Column(int column) {
        // Entry numbers count what is laid out and need not equal sheet columns, so the search
        // compares `index`. In the entry found, `end` is the last pixel inside the column, which
        // makes the width end - start + 1.
        const SheetAxis& columns = Pane().Columns();
        for (int n = 0; n < columns.GetEntryCount(); ++n)
            if (columns.GetEntry(n).index == column)
                return columns.GetEntry(n);
        // A fatal assertion cannot be used in a function that returns a value. This records the
        // failure and lets the test go on with a zeroed entry.
        ADD_FAILURE() << "column " << column << " is not laid out";
        return {};
    }
    AxisEntry Row(int row) {
        const SheetAxis& rows = Pane().Rows();
        for (int n = 0; n < rows.GetEntryCount(); ++n)
            if (rows.GetEntry(n).index == row)
                return rows.GetEntry(n);
        ADD_FAILURE() << "row " << row << " is not laid out";
        return {};
    }

    /// Paints the pane's part in `update` into a metafile and reads its texts back.
    std::vector<EmfText> PaintTexts(const RECT& update) {
        // The frame is always the full pane, even for a small `update`, so positions from a
        // partial paint compare directly with those from a whole one.
        EmfRecorder recorder(RECT{0, 0, kWidth, kHeight});
        Pane().BeginDraw(nullptr, recorder.dc());
        Pane().PaintPane(CSSRect(update));
        Pane().EndDraw();
        // The records stay in the fixture so that a test can also read the blits of the same
        // paint, as the raster operation test does.
        records = recorder.Finish();
        return EmfRecorder::Texts(records);
    }
    std::vector<EmfText> PaintTexts() { return PaintTexts(RECT{0, 0, kWidth, kHeight}); }

    // Paints over whatever the bitmap already holds. A test that paints twice into one bitmap
    // clears it in between, or old pixels could pass for new ones.
    void PaintInto(MemoryBitmap& bitmap) {
        Pane().BeginDraw(nullptr, bitmap.dc());
        Pane().PaintPane(CSSRect(bitmap.Whole()));
        Pane().EndDraw();
    }

    /// The width of `text` in the workbook's default font at the pane's resolution,
    /// measured on the screen.
    int DefaultFontWidth(const char* text) {
        const auto* record = dynamic_cast<const FontRecord*>(book->Fonts().RecordAt(0));
        // The font is scaled by the pane's zoomed resolution, so the widths measured here are
        // comparable with the pane's own positions.
        const LOGFONTA font = record->ToLogFont(Pane().zoomedPerInchY);
        HDC screen = GetDC(nullptr);
        HFONT made = CreateFontIndirectA(&font);
        HGDIOBJ old = SelectObject(screen, made);
        SIZE extent{};
        GetTextExtentPoint32A(screen, text, int(strlen(text)), &extent);
        // GDI does not allow a font to be deleted while it is selected, so the old one goes back
        // in first.
        SelectObject(screen, old);
        DeleteObject(made);
        ReleaseDC(nullptr, screen);
        return int(extent.cx);
    }

    /// The text records whose characters are `text`.
    static std::vector<EmfText> Find(const std::vector<EmfText>& texts, const std::string& text) {
        // Compares whole strings: "1" does not match "12", but it does match the heading of row 1
        // as well as a cell showing 1. The result keeps the paint order.
        std::vector<EmfText> found;
        for (const EmfText& t : texts)
            if (t.text == Wide(text))
                found.push_back(t);
        return found;
    }

    /// A copy of the default cell format changed by `change`, interned.
    template <class Change>
    uint16_t FormatWith(Change change) {
        // Starting from the default record means a test differs from it only in what `change`
        // sets. After interning, only the returned index is used, not the pointer.
        auto* format = new CellFormatRecord();
        format->CopyFrom(*book->CellFormats().RecordAt(kDefaultCellFormat));
        change(*format);
        return uint16_t(book->InternCellFormat(format));
    }
    // The cell must already exist, so callers store a value first or create a blank cell. A failed
    // assertion here leaves only this helper, and the calling test continues.
    void SetFormat(int row, int column, uint16_t format) {
        ValueCell* cell = sheet->GetCellAt(CellRef(int16_t(row), int16_t(column)));
        ASSERT_NE(cell, nullptr);
        cell->SetFormatIndex(format);
    }
    void SetText(int row, int column, const char* text) {
        ASSERT_EQ(sheet->SetCellText(CellRef(int16_t(row), int16_t(column)), text), 0);
    }
    void SetNumber(int row, int column, double number) {
        ASSERT_EQ(sheet->SetCellNumber(CellRef(int16_t(row), int16_t(column)), number), 0);
    }
    // Widths are in 1/256 of a digit's width, so 2 * 256 is two digits. The layout is redone here,
    // so Column is up to date on return.
    void SetColumnWidth(int column, uint16_t width) {
        ASSERT_EQ(sheet->ColumnSizes().SetSizeOverRange(sheet, column, column, width, false, false), 0);
        Relayout();
    }

    HWND window = nullptr;
    CSSBook* book = nullptr;
    CSSSheet* sheet = nullptr;
    CSSView* view = nullptr;
    std::vector<EmfRecord> records;
};

//===-- Values that do not fit -------------------------------------------------------===//

TEST_F(PanePaintingTest, ANumberTooWideForItsColumnShowsHashesFillingTheCell) {
    SetNumber(0, 0, 12345678.0);
    SetColumnWidth(0, 2 * 256); // two digits wide
    const AxisEntry a = Column(0);
    const std::vector<EmfText> texts = PaintTexts();
    ASSERT_TRUE(Find(texts, "12345678").empty());
    const EmfText* hashes = nullptr;
    // The empty check matters because find_first_not_of also returns npos for an empty text, which
    // would then count as hashes.
    for (const EmfText& text : texts)
        if (!text.text.empty() && text.text.find_first_not_of(L'#') == std::wstring::npos)
            hashes = &text;
    ASSERT_NE(hashes, nullptr);
    // Enough to reach the cell's width less 4 pixels, clipped to the cell.
    const int hash = DefaultFontWidth("#");
    const int cellWidth = a.end - a.start + 1;
    const int count = int(hashes->text.size());
    // Together the two bounds allow one hash of play. With a hash of 7 pixels and a cell of 19,
    // the target is 15: two hashes pass (21 >= 15 and 7 < 15), three pass (14 < 15), but one or
    // four fail.
    EXPECT_GE(count * hash + hash, cellWidth - 4);
    EXPECT_LT((count - 1) * hash, cellWidth - 4);
    EXPECT_EQ(hashes->clip.left, a.start);
    // The right edge of a clip rectangle is exclusive, hence end + 1 for a cell whose last pixel
    // is `end`.
    EXPECT_LE(hashes->clip.right, a.end + 1);
}

TEST_F(PanePaintingTest, TheSameNumberShowsWhereItFits) {
    struct Case {
        const char* name;
        uint16_t width;
        bool centerAcross;
    };
    // Both cases use the same sheet. The second makes column A narrow again, so only the centring
    // across B to G can give the number its room.
    for (const Case& c :
         {Case{"wide column", 20 * 256, false}, Case{"centred across blank cells", 2 * 256, true}}) {
        SCOPED_TRACE(c.name);
        SetNumber(0, 0, 12345678.0);
        if (c.centerAcross) {
            const uint16_t across =
                FormatWith([](CellFormatRecord& f) { f.SetHorizontalAlignment(kAlignCenterAcross); });
            SetFormat(0, 0, across);
            // The blank neighbours have to exist as cells and carry the same alignment for the
            // centring to run on across them.
            for (int column = 1; column <= 6; ++column) {
                ValueCell* blank = nullptr;
                ASSERT_EQ(sheet->GetOrCreateCell(CellRef(0, int16_t(column)), blank, nullptr, false, false),
                          0);
                blank->SetFormatIndex(across);
            }
        }
        SetColumnWidth(0, c.width);
        const std::vector<EmfText> found = Find(PaintTexts(), "12345678");
        ASSERT_EQ(found.size(), 1u);
        // Centred in A..G and shown there, not cut to A.
        const AxisEntry a = Column(0);
        const int width = DefaultFontWidth("12345678");
        if (c.centerAcross) {
            const AxisEntry g = Column(6);
            // g.end + 1 is the exclusive right edge of the span. With A starting at 40, G ending
            // at 459 and a text 60 wide, the middle is 250 and the text starts at 220.
            EXPECT_EQ(found[0].reference.x, (a.start + g.end + 1) / 2 - width / 2);
            // Drawing without a clip is fine here. If there is one, it must not cut off the
            // number's right end.
            if (found[0].options & ETO_CLIPPED) {
                EXPECT_GE(found[0].clip.right, found[0].reference.x + width);
            }
        } else {
            // Numbers are right-aligned by default, two pens in from the last pixel: with `end`
            // 183, a pen of 1 and a width of 60, the text starts at 121.
            EXPECT_EQ(found[0].reference.x, a.end - 2 * Pane().onePointPenX - width);
        }
    }
}

//===-- Overflow -------------------------------------------------------------------===//

TEST_F(PanePaintingTest, LeftAlignedTextOverflowsIntoBlankCellsAndStopsAtTheNextValue) {
    const std::string text = "a text far longer than one column";
    SetText(0, 0, text.c_str());
    // B stays blank and takes the overflow, while the value in C ends it.
    SetText(0, 2, "stop");
    const AxisEntry a = Column(0), b = Column(1), c = Column(2);
    const int grid = Pane().halfPointPenX;
    struct Case {
        const char* name;
        RECT update;
        int clipLeft;
    };
    // The second case repaints B alone. The text belongs to A, outside the update, yet it must
    // still be found and drawn from A's position, or a partial repaint would wipe the part lying
    // over B.
    for (const Case& k : {Case{"whole pane", RECT{0, 0, kWidth, kHeight}, a.start},
                          Case{"only column B", RECT{b.start, 0, b.end + 1, kHeight}, b.start}}) {
        SCOPED_TRACE(k.name);
        const std::vector<EmfText> texts = PaintTexts(k.update);
        const std::vector<EmfText> overflow = Find(texts, text);
        ASSERT_EQ(overflow.size(), 1u);
        // Drawn from A's own position, clipped to A and B: C keeps its cell.
        EXPECT_EQ(overflow[0].reference.x, a.start + 2 * Pane().onePointPenX);
        EXPECT_NE(overflow[0].options & ETO_CLIPPED, 0u);
        EXPECT_EQ(overflow[0].clip.left, k.clipLeft);
        // Leaves out B's own gridline, the last `grid` pixels of the column. With b.end 167 and a
        // grid of 1, the exclusive edge is 167, so the text stops at pixel 166.
        EXPECT_EQ(overflow[0].clip.right, b.end - grid + 1);
        EXPECT_LT(overflow[0].clip.right, c.start + 1);
    }
    EXPECT_EQ(Find(PaintTexts(), "stop").size(), 1u);
}

TEST_F(PanePaintingTest, TheGridlineBetweenCoveredCellsIsPaintedOver) {
    SetText(0, 0, "a text far longer than one column");
    const AxisEntry a = Column(0), row = Row(0);
    MemoryBitmap bitmap(kWidth, kHeight);
    PaintInto(bitmap);
    // The text's own pixels may cross the line: look below the text's baseline band
    // for a pixel of the line that stays grey without overflow.
    const int y = row.end - Pane().halfPointPenY - 1;
    EXPECT_NE(bitmap.Pixel(a.end, y), RGB(192, 192, 192));
    // A value in B ends the overflow at A, so the same pixel must now show the line. This proves
    // that the first check looked at the right spot.
    SetText(0, 1, "B");
    bitmap.Clear();
    PaintInto(bitmap);
    EXPECT_EQ(bitmap.Pixel(a.end, y), RGB(192, 192, 192));
}

TEST_F(PanePaintingTest, RightAlignedTextOverflowsToTheLeftUpToTheNearestValue) {
    const std::string text = "right aligned and far too long";
    SetText(0, 3, text.c_str());
    // The format is set after the text because SetFormat needs an existing cell.
    SetFormat(0, 3, FormatWith([](CellFormatRecord& f) { f.SetHorizontalAlignment(kAlignRight); }));
    SetText(0, 1, "B");
    const AxisEntry c = Column(2), d = Column(3);
    const std::vector<EmfText> found = Find(PaintTexts(), text);
    ASSERT_EQ(found.size(), 1u);
    // The text in D spreads over the blank C and stops at C's left edge, because B holds a value.
    EXPECT_EQ(found[0].clip.left, c.start);
    EXPECT_EQ(found[0].clip.right, d.end - Pane().halfPointPenX + 1);
}

TEST_F(PanePaintingTest, TextWithALineFeedIsWrappedInsideItsOwnCell) {
    SetText(0, 0, "first line\nsecond line that is long");
    const AxisEntry a = Column(0);
    const std::vector<EmfText> texts = PaintTexts();
    ASSERT_FALSE(texts.empty());
    // Wrapped lines arrive as separate records. Headings and fragments without "line" are skipped,
    // and the bounds check where a line starts, not where it ends.
    for (const EmfText& text : texts) {
        if (text.text.find(L"line") == std::wstring::npos)
            continue;
        EXPECT_GE(text.reference.x, a.start);
        EXPECT_LE(text.reference.x, a.end);
    }
    // The line feed alone causes the wrapping, since no format was set. A record with the full
    // string would mean it was drawn in one piece.
    EXPECT_TRUE(Find(texts, "first line\nsecond line that is long").empty());
}

TEST_F(PanePaintingTest, FillAlignedTextRepeatsWhileAWholeCopyFitsAndStaysInItsCell) {
    SetText(0, 0, "ab");
    SetFormat(0, 0, FormatWith([](CellFormatRecord& f) { f.SetHorizontalAlignment(kAlignFill); }));
    const AxisEntry a = Column(0);
    // The cell's width less two pens on either side, plus one. For a cell from 40 to 103 and a pen
    // of 1 that is 61, so an "ab" of 14 pixels is repeated four times.
    const int available = a.end - a.start + 1 - 4 * Pane().onePointPenX + 1;
    const int copies = available / DefaultFontWidth("ab");
    // With a single copy the test could not tell repeating from plain drawing.
    ASSERT_GT(copies, 1);
    std::string repeated;
    for (int n = 0; n < copies; ++n)
        repeated += "ab";
    const std::vector<EmfText> found = Find(PaintTexts(), repeated);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_GE(found[0].reference.x, a.start);
    EXPECT_LE(found[0].reference.x + DefaultFontWidth(repeated.c_str()), a.end + 1);
}

TEST_F(PanePaintingTest, TypeMarkersFrameFormulasValuesAndFormatOnlyCells) {
    view->GetWindowInfo().windowFlags |= kShowTypeMarkers;
    ASSERT_EQ(sheet->SetCellFormula(CellRef(0, 0), "1+1", false), 0);
    SetNumber(0, 1, 3);
    ValueCell* blank = nullptr;
    // Creates a cell that holds no value, which is what the blue marker stands for.
    ASSERT_EQ(sheet->GetOrCreateCell(CellRef(0, 2), blank, nullptr, false, false), 0);
    const AxisEntry row = Row(0);
    MemoryBitmap bitmap(kWidth, kHeight);
    PaintInto(bitmap);
    const struct {
        int column;
        COLORREF color;
    } cases[] = {{0, RGB(255, 0, 0)}, {1, RGB(0, 255, 0)}, {2, RGB(0, 0, 255)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const AxisEntry column = Column(c.column);
        // Two opposite corners are read, so a frame drawn along only one side or with the wrong
        // extent fails.
        EXPECT_EQ(bitmap.Pixel(column.start + 1, row.start + 1), c.color);
        EXPECT_EQ(bitmap.Pixel(column.end - 2, row.end - 2), c.color);
    }
    // Column D has no cell at all, so it must not get the blue marker of a blank one.
    EXPECT_NE(bitmap.Pixel(Column(3).start + 1, row.start + 1), RGB(0, 0, 255));
}

TEST_F(PanePaintingTest, ASkipInTheNumberFormatLeavesItsCharactersWidthBlank) {
    auto* skip = new NumberFormatRecord();
    // In a number format `_M` leaves a gap as wide as an M, so 12 appears as "1", the gap and "2",
    // in two separate text records.
    ASSERT_TRUE(skip->Parse("0_M0", nullptr, FormatTextFile));
    const uint16_t numberFormat = uint16_t(book->NumberFormats().FindOrAdd(skip));
    SetNumber(0, 0, 12);
    SetFormat(0, 0, FormatWith([numberFormat](CellFormatRecord& f) {
                  f.SetNumberFormatIndex(numberFormat);
                  f.SetHorizontalAlignment(kAlignLeft);
              }));
    const std::vector<EmfText> texts = PaintTexts();
    const std::vector<EmfText> first = Find(texts, "1"), second = Find(texts, "2");
    const AxisEntry a = Column(0);
    // Row headings "1" and "2" sit left of column A.
    auto inA = [&](const std::vector<EmfText>& found) {
        for (const EmfText& text : found)
            if (text.reference.x >= a.start)
                return text;
        ADD_FAILURE() << "no text in column A";
        return EmfText{};
    };
    const EmfText one = inA(first), two = inA(second);
    EXPECT_EQ(one.reference.x, a.start + 2 * Pane().onePointPenX);
    EXPECT_EQ(two.reference.x, one.reference.x + DefaultFontWidth("1") + DefaultFontWidth("M"));
}

//===-- ShowFormulas and hidden zeros ----------------------------------------------===//

TEST_F(PanePaintingTest, ShowFormulasDrawsTheFormulaClippedAndNumbersLeftAligned) {
    // Grows from one character in steps of two until it reaches 400, so it ends at 401 characters,
    // or 402 with the equals sign.
    std::string longFormula = "1";
    while (longFormula.size() < 400)
        longFormula += "+1";
    ASSERT_EQ(sheet->SetCellFormula(CellRef(0, 0), longFormula.c_str(), false), 0);
    ASSERT_EQ(sheet->SetCellFormula(CellRef(1, 0), "1+2", false), 0);
    SetNumber(0, 1, 55);
    ViewsSetShowFormulas(view, TRUE);
    view->UpdatePane();
    // Fetched after the switch to formulas and the new layout, so the expected positions belong to
    // what is painted.
    const AxisEntry a = Column(0), b = Column(1);
    const std::vector<EmfText> texts = PaintTexts();
    // The whole formula, longer than any rendering, from its own buffer.
    const std::vector<EmfText> shown = Find(texts, "=" + longFormula);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].options & ETO_CLIPPED, 0u);
    EXPECT_EQ(shown[0].clip.left, a.start);
    EXPECT_EQ(shown[0].clip.right, a.end - Pane().halfPointPenX + 1);
    EXPECT_EQ(Find(texts, "=1+2").size(), 1u);
    const std::vector<EmfText> number = Find(texts, "55");
    ASSERT_EQ(number.size(), 1u);
    // Showing formulas moves plain numbers to the left edge too. Otherwise 55 would stand at the
    // right of B.
    EXPECT_EQ(number[0].reference.x, b.start + 2 * Pane().onePointPenX);
}

TEST_F(PanePaintingTest, ZeroValuesHiddenShowNothingForZerosAndFormulasGivingZero) {
    SetNumber(0, 0, 0);
    ASSERT_EQ(sheet->SetCellFormula(CellRef(0, 1), "1-1", false), 0);
    // Calculated here so that the formula's zero is there before the first paint counts it.
    ASSERT_EQ(sheet->CalculateCellNow(0, 1), 0);
    SetNumber(0, 2, 77);
    // One zero from the number and one from the formula. Row headings start at 1 and matching is
    // by whole text, so no heading adds to the count.
    EXPECT_EQ(Find(PaintTexts(), "0").size(), 2u);
    ViewsSetShowZeroValues(view, FALSE);
    view->UpdatePane();
    const std::vector<EmfText> texts = PaintTexts();
    EXPECT_TRUE(Find(texts, "0").empty());
    EXPECT_EQ(Find(texts, "77").size(), 1u);
}

//===-- Indexes from files that name nothing -----------------------------------------===//

TEST_F(PanePaintingTest, ACellFormatThatNamesNoRecordDrawsWithThePositionsFormat) {
    const uint16_t right = FormatWith([](CellFormatRecord& f) { f.SetHorizontalAlignment(kAlignRight); });
    // Rows 0 to 16383 of column A are given the right-aligned format, which is what a cell without
    // a usable format of its own must fall back on.
    ASSERT_EQ(sheet->SetRangeCellFormat(CellRef(0, 0), CellRef(16383, 0), right), 0);
    const AxisEntry a = Column(0);
    for (const uint16_t index : {kNoCellFormat, uint16_t(4000)}) {
        SCOPED_TRACE(index);
        SetText(0, 0, "x");
        SetFormat(0, 0, index);
        const std::vector<EmfText> found = Find(PaintTexts(), "x");
        ASSERT_EQ(found.size(), 1u);
        // Right-aligned as the column says, not left as format 15 would be.
        EXPECT_GT(found[0].reference.x, (a.start + a.end) / 2);
    }
}

TEST_F(PanePaintingTest, AFontIndexNamingNoFontAndAMissingNumberFormatTakeTheDefaults) {
    // Without headings no font is selected before the cell's own.
    view->GetSettings().displayFlags &= uint16_t(~(kShowRowHeading | kShowColHeading));
    Relayout();
    // Read after the new layout, since column A moves when the row headings go.
    const AxisEntry a = Column(0);
    for (const uint16_t font : {uint16_t(4), uint16_t(250)}) {
        SCOPED_TRACE(font);
        SetNumber(0, 0, 1234);
        // Both indexes are bad at once: the font number names no font and 999 names no number
        // format. The cell must still show plain digits, right-aligned by the default font's
        // width.
        SetFormat(0, 0, FormatWith([font](CellFormatRecord& f) {
                      f.SetFontIndex(font);
                      f.SetNumberFormatIndex(999);
                  }));
        const std::vector<EmfText> texts = PaintTexts();
        const std::vector<EmfText> number = Find(texts, "1234"); // General
        ASSERT_EQ(number.size(), 1u);
        // Right-aligned in the default font's width.
        EXPECT_EQ(number[0].reference.x, a.end - 2 * Pane().onePointPenX - DefaultFontWidth("1234"));
    }
}

TEST_F(PanePaintingTest, AHeadingFormatNotSetOrNamingNoRecordDrawsTheBuiltInLook) {
    for (const uint16_t heading : {kHeadingFormatNone, uint16_t(4000)}) {
        SCOPED_TRACE(heading);
        sheet->SetHeadingFormats(heading, heading, heading);
        const AxisEntry b = Column(1);
        // The origin of the row axis is the top of the column headings, so the pixels read lie in
        // B's heading, not in a cell.
        const int32_t top = Pane().Rows().GetOrigin();
        MemoryBitmap bitmap(kWidth, kHeight);
        PaintInto(bitmap);
        // The raised look has a highlight along the top edge and the button face colour two pixels
        // further in, so both parts are checked.
        EXPECT_EQ(bitmap.Pixel(b.start + Pane().onePointPenX, top), GetSysColor(COLOR_BTNHIGHLIGHT));
        EXPECT_EQ(bitmap.Pixel(b.start + 2, top + 2), GetSysColor(COLOR_BTNFACE));
        // The heading text is still drawn.
        EXPECT_EQ(Find(PaintTexts(), "B").size(), 1u);
    }
}

//===-- Headings, gridlines and page breaks -------------------------------------------===//

TEST_F(PanePaintingTest, HeadingsShowLettersNumbersAndCustomTexts) {
    ASSERT_EQ(sheet->SetColText(2, "Total"), 0);
    const std::vector<EmfText> texts = PaintTexts();
    EXPECT_EQ(Find(texts, "A").size(), 1u);
    EXPECT_EQ(Find(texts, "B").size(), 1u);
    // The custom text replaces the letter and is not drawn in addition to it.
    EXPECT_TRUE(Find(texts, "C").empty());
    EXPECT_EQ(Find(texts, "Total").size(), 1u);
    EXPECT_EQ(Find(texts, "1").size(), 1u);
}

TEST_F(PanePaintingTest, GridlinesAreLightGreyAndPageBreakLinesBlack) {
    // A break is stored as the index of the first column after it: 2 is column C, so the black
    // line is the right edge of B. Rows work the same way.
    sheet->GetPrintSettings().ColumnBreaks().Insert(2); // after column B
    sheet->GetPrintSettings().RowBreaks().Insert(3);    // after row 3
    Relayout();
    const AxisEntry a = Column(0), b = Column(1), row1 = Row(0), row3 = Row(2);
    MemoryBitmap bitmap(kWidth, kHeight);
    PaintInto(bitmap);
    const int middleX = (a.start + a.end) / 2, middleY = (row1.start + row1.end) / 2;
    EXPECT_EQ(bitmap.Pixel(a.end, middleY), RGB(192, 192, 192));
    EXPECT_EQ(bitmap.Pixel(middleX, row1.end), RGB(192, 192, 192));
    EXPECT_EQ(bitmap.Pixel(b.end, middleY), RGB(0, 0, 0));
    EXPECT_EQ(bitmap.Pixel(middleX, row3.end), RGB(0, 0, 0));
    // Inside a cell: the background.
    EXPECT_EQ(bitmap.Pixel(middleX, middleY), view->GetSettings().backColor & 0xFFFFFF);
}

TEST_F(PanePaintingTest, BackgroundAndFillsAreBlitsWithTheirRasterOperation) {
    // A pure white background is filled with WHITENESS, which the check below looks for.
    view->GetSettings().backColor = RGB(255, 255, 255);
    // Called only for its side effect of filling `records`.
    PaintTexts();
    const std::vector<EmfBlit> blits = EmfRecorder::Blits(records);
    const AxisEntry a = Column(0);
    const bool whiteBackground = std::any_of(blits.begin(), blits.end(), [&](const EmfBlit& blit) {
        return blit.rop == WHITENESS && blit.destination.left == a.start && !blit.hasSource;
    });
    EXPECT_TRUE(whiteBackground);
    const bool gridline = std::any_of(blits.begin(), blits.end(), [&](const EmfBlit& blit) {
        // The gridline occupies the last halfPointPenX pixels of the column. With a.end 103 it
        // starts at 103 for a pen of 1, and at 102 for a pen of 2.
        return blit.rop == PATCOPY && blit.destination.left == a.end - Pane().halfPointPenX + 1;
    });
    EXPECT_TRUE(gridline);
}

TEST_F(PanePaintingTest, TheViewsPaintGoesToItsPaneAlsoOutsideAPaneDraw) {
    SetText(0, 0, "through the view");
    EmfRecorder recorder(RECT{0, 0, kWidth, kHeight});
    // No BeginDraw comes before this call, so the view has to set up the draw itself. Afterwards
    // no pane may remain registered as the drawn one.
    view->PaintPane(recorder.dc(), CSSRect(0, 0, kWidth, kHeight));
    EXPECT_EQ(SheetPane::GetDrawnPane(), nullptr);
    EXPECT_EQ(Find(EmfRecorder::Texts(recorder.Finish()), "through the view").size(), 1u);
}

TEST_F(PanePaintingTest, APrintPanePaintsNoWhiteBackgroundAndNoRaisedHeadings) {
    view->GetSettings().backColor = RGB(255, 255, 255);
    sheet->GetPrintSettings().SetFlags(kPrintRowHeadings | kPrintColumnHeadings);
    SetText(1, 1, "printed");
    SheetPane print(view, kAxisPageMode, false, true);
    EmfRecorder recorder(RECT{0, 0, kWidth, kHeight});
    // This pane is separate from the view's own, so it has to be prepared here: device and area
    // first, then Update to lay it out for them, and only then the paint.
    print.BeginDraw(nullptr, recorder.dc());
    print.SetupDevice(recorder.dc());
    print.SetSheetArea(CSSRect(0, 0, kWidth, kHeight));
    print.Update();
    print.PaintPane(CSSRect(0, 0, kWidth, kHeight));
    print.EndDraw();
    const std::vector<EmfRecord>& printed = recorder.Finish();
    EXPECT_EQ(Find(EmfRecorder::Texts(printed), "printed").size(), 1u);
    const std::vector<EmfBlit> blits = EmfRecorder::Blits(printed);
    // On screen, gridlines and a white background are such blits too. The print flags set above
    // name only the headings, so neither operation may appear.
    for (const EmfBlit& blit : blits) {
        EXPECT_NE(blit.rop, WHITENESS);
        EXPECT_NE(blit.rop, PATCOPY) << "a brush fill: the raised look or a background";
    }
    // The heading lines are black.
    EXPECT_TRUE(
        std::any_of(blits.begin(), blits.end(), [](const EmfBlit& blit) { return blit.rop == BLACKNESS; }));
}

//===-- Objects ------------------------------------------------------------------------===//

/// An object that blackens its whole rectangle; one whose extra is 1 cannot be placed.
class InkObject : public TestObject {
public:
    using TestObject::TestObject;
    ObjectPlacement* CreatePlacement(SheetPane& pane, const CSSRect& rect) override {
        // Throws before anything is allocated, so a failed placement leaves nothing behind to
        // free.
        if (extra == 1)
            throw std::runtime_error("no placement for this one");
        auto* placement = new ObjectPlacement(this, &pane);
        placement->SetRect(rect);
        return placement;
    }
    // Fills from 0, 0, so it relies on the origin having been moved to the object's corner. It
    // ignores the update rectangle, so keeping the ink off headings and frozen cells is left
    // entirely to the pane's clipping.
    void Draw(DrawState& state, ObjectPlacement&, int32_t width, int32_t height, const CSSRect&) override {
        ::PatBlt(state.GetDC()->GetSafeHdc(), 0, 0, width, height, BLACKNESS);
    }
};

// Anchors the object from cell A1 to the given last cell and appends it to the sheet. Callers run
// PlaceObjects afterwards, because the pane draws from placements. An `extra` of 1 makes placing
// fail, and other values only tell objects apart.
GraphicObject* AddObject(CSSSheet* sheet, int extra, int16_t lastRow, int16_t lastCol) {
    auto* object = new InkObject(sheet);
    object->extra = extra;
    object->SetFlags(uint16_t(object->GetFlags() | kObjFlagVisible));
    object->Anchor().firstRow = 0;
    object->Anchor().firstCol = 0;
    object->Anchor().lastRow = lastRow;
    object->Anchor().lastCol = lastCol;
    sheet->Objects().Append(object);
    return object;
}

TEST_F(PanePaintingTest, ObjectsNeverPaintOverHeadingsOrFrozenPanes) {
    ViewsSetFixedRows(view, 0, 1);
    ViewsSetFixedCols(view, 0, 1);
    view->UpdatePane();
    // Reaches from A1 to D6, so it runs across the frozen row and column as well as the scrolling
    // part.
    AddObject(sheet, 0, 5, 3);
    Pane().PlaceObjects();
    ASSERT_NE(Pane().GetPlacements(), nullptr);
    const AxisEntry a = Column(0), b = Column(1), row1 = Row(0), row2 = Row(1);
    MemoryBitmap bitmap(kWidth, kHeight);
    PaintInto(bitmap);
    const int32_t headingY = Pane().Rows().GetOrigin() + 2, headingX = Pane().Columns().GetOrigin() + 2;
    EXPECT_NE(bitmap.Pixel((b.start + b.end) / 2, headingY), RGB(0, 0, 0));       // column heading
    EXPECT_NE(bitmap.Pixel(headingX, (row2.start + row2.end) / 2), RGB(0, 0, 0)); // row heading
    EXPECT_NE(bitmap.Pixel((a.start + a.end) / 2, (row2.start + row2.end) / 2),
              RGB(0, 0, 0)); // frozen column
    EXPECT_NE(bitmap.Pixel((b.start + b.end) / 2, (row1.start + row1.end) / 2), RGB(0, 0, 0)); // frozen row
    // The counterpart of the checks above: in B2, the scrolling part, the object does appear, so
    // the missing ink elsewhere is due to clipping and not to an undrawn object.
    EXPECT_EQ(bitmap.Pixel((b.start + b.end) / 2, (row2.start + row2.end) / 2), RGB(0, 0, 0));
}

TEST_F(PanePaintingTest, AnObjectWhosePlacementFailsStaysUndrawnAndTheOthersArePlaced) {
    // The failing object comes first, so the test also shows that its exception does not end the
    // loop before the second one.
    AddObject(sheet, 1, 2, 2);
    GraphicObject* placed = AddObject(sheet, 2, 3, 3);
    Pane().PlaceObjects();
    ASSERT_NE(Pane().GetPlacements(), nullptr);
    EXPECT_EQ(Pane().GetPlacements()->GetObject(), placed);
    EXPECT_EQ(Pane().GetPlacements()->next, nullptr);
    // The request counts as done despite the failure, so the bad object is not tried again on
    // every paint.
    EXPECT_EQ(Pane().GetFlags() & kPanePlaceObjects, 0);

    // Leaving the sheet forgets the placements of its objects at once.
    view->DetachFromBook();
    EXPECT_EQ(Pane().GetPlacements(), nullptr);
    // The view asks for placing again, so the placements can be rebuilt when they are next needed.
    EXPECT_TRUE(view->ObjectsNeedPlacing());
}

//===-- Failures ----------------------------------------------------------------------===//

TEST_F(PanePaintingTest, AFullSaveStackEndsThePaintWithTheContextAsItWas) {
    MemoryBitmap bitmap(kWidth, kHeight);
    CSSDC wrapper;
    wrapper.SetOutputDC(bitmap.dc());
    wrapper.SetAttribDC(bitmap.dc());
    DrawState other(&wrapper);
    // The save stack is shared by all DrawState objects, so filling its free levels through
    // `other` leaves none for the pane's own paint.
    const int levels = DrawState::kSaveStackLevels - DrawState::GetSaveDepth();
    for (int n = 0; n < levels; ++n)
        other.Save();
    // SaveDC returns the new save level, and restoring it at once makes this a pure reading. If
    // the paint left one save open, a first reading of 5 would become 6 afterwards.
    const int before = SaveDC(bitmap.dc());
    RestoreDC(bitmap.dc(), -1);
    Pane().BeginDraw(nullptr, bitmap.dc());
    // The paint cannot save its state and has to give up, but the error must not leave PaintPane,
    // and EndDraw must still work after it.
    EXPECT_NO_THROW(Pane().PaintPane(CSSRect(bitmap.Whole())));
    Pane().EndDraw();
    const int after = SaveDC(bitmap.dc());
    RestoreDC(bitmap.dc(), -1);
    EXPECT_EQ(after, before);
    for (int n = 0; n < levels; ++n)
        other.Restore();
    // The draw state lets go of the wrapper first, then the wrapper gives up both handles, which
    // belong to the bitmap.
    other.SetDC(nullptr);
    wrapper.ReleaseAttribDC();
    wrapper.ReleaseOutputDC();
    // The depth is shared, so a level left over here would carry into later tests in the same
    // process.
    EXPECT_EQ(DrawState::GetSaveDepth(), 0);
}

} // namespace
