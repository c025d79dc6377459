//===- tests/view/auto_fit_test.cpp - Column widths and row heights fitted to cells -===//
//
// Expected sizes come from the system's own measures (GetTextExtentPoint32,
// GetTextMetrics, DrawText) of the workbook's default font on the screen, never
// from figures written here.

#include "view_test_support.h"

#include "foundation/device_context.h"
#include "foundation/error_codes.h"
#include "model/cell_format.h"
#include "model/draw_state.h"
#include "model/font_record.h"
#include "model/span_list.h"
#include "view/view_setters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int16_t kColumnB = 1;

/// The screen with the workbook's font 0 selected, as the view measures cells.
class ScreenFont {
public:
    // One screen DC serves as both output and attribute DC, and font 0 is selected into it through
    // the drawing state. The measuring methods below call GDI on m_dc directly, so their results
    // depend on that selection staying in place.
    explicit ScreenFont(CSSBook& book) : m_dc(::GetDC(nullptr)) {
        m_wrapper.SetOutputDC(m_dc);
        m_wrapper.SetAttribDC(m_dc);
        m_state.SetDC(&m_wrapper);
        m_state.SelectFontRecord(dynamic_cast<FontRecord*>(book.Fonts().RecordAt(0)));
    }
    // The state and the wrapper are members and outlive this body, so both let go of the DC before
    // it is given back. Released first, the DC would still be referenced by them.
    ~ScreenFont() {
        m_state.SetDC(nullptr);
        m_wrapper.ReleaseAttribDC();
        m_wrapper.ReleaseOutputDC();
        ::ReleaseDC(nullptr, m_dc);
    }
    int32_t Width(const std::string& text) const {
        SIZE size{};
        ::GetTextExtentPoint32A(m_dc, text.data(), int(text.size()), &size);
        return size.cx;
    }
    // One pixel is added to the font height here. WrappedHeight leaves that pixel out, so its
    // callers add it themselves.
    int32_t LineHeight() const {
        TEXTMETRICA metrics{};
        ::GetTextMetricsA(m_dc, &metrics);
        return metrics.tmHeight + 1;
    }
    // DT_CALCRECT draws nothing and only moves the rectangle's bottom, which starts at 0.
    // DT_NOPREFIX makes an ampersand count as a character instead of underlining the next one.
    int32_t WrappedHeight(const std::string& text, int32_t width) const {
        RECT rect{0, 0, width, 0};
        ::DrawTextA(m_dc, text.data(), int(text.size()), &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        return rect.bottom - rect.top;
    }

private:
    HDC m_dc;
    CSSDC m_wrapper;
    DrawState m_state;
};

class AutoFitTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test measures with a pane whose
    // device setup failed.
    void SetUp() override {
        book = NewReadyBook();
        view = NewViewOf(book);
        sheet = book->GetSheet(0);
        ASSERT_TRUE(view->EnsureDeviceSetup());
    }
    void TearDown() override { CSSView::Delete(view); }

    // The fatal assertion leaves only this helper: a test whose text could not be set is marked
    // failed but goes on.
    void SetText(int row, int column, const char* text) {
        ASSERT_EQ(sheet->SetCellText(CellRef(int16_t(row), int16_t(column)), text), 0);
    }
    int32_t Digit() const { return view->GetPane().GetDigitWidth(); }
    int32_t PerInchY() const { return view->GetPane().zoomedPerInchY; }
    /// A width in 1/256 characters for a text `extent` pixels wide: the text and one
    /// digit.
    int32_t CharacterWidth(int32_t extent) const { return extent * 256 / Digit() + 256; }
    // Adding half the divisor rounds to the nearest twip. At 110 pixels per inch, 10 pixels give
    // (14400 + 55) / 110 = 131, where plain division would give 130.
    int32_t PixelsToTwips(int32_t pixels) const { return (pixels * 1440 + PerInchY() / 2) / PerInchY(); }
    // The default rows span the whole column, which is what makes the heading text count. Passing
    // a narrower row range leaves the heading out.
    int32_t FitColumnB(BOOL reset, int16_t firstRow = 0, int16_t lastRow = kMaxRow) {
        return view->AutoFitColWidths(CSSRange(firstRow, kColumnB, lastRow, kColumnB), reset);
    }
    uint16_t WidthOfB() const { return sheet->ColumnSizes().GetSize(kColumnB); }
    uint16_t HeightOf(int row) const { return sheet->RowSizes().GetSize(row); }
    static bool Hidden(SpanList& sizes, int index) { return sizes.Find(index)->IsHidden(); }
    /// A copy of the default cell format with word wrap, interned.
    uint16_t WrappedFormat() {
        // The record is not used again once it is interned; cells refer to the format by the
        // returned index.
        auto* format = new CellFormatRecord();
        format->CopyFrom(*book->CellFormats().RecordAt(kDefaultCellFormat));
        format->SetWrapped(true);
        return uint16_t(book->InternCellFormat(format));
    }

    CSSBook* book = nullptr;
    CSSView* view = nullptr;
    CSSSheet* sheet = nullptr;
};

TEST_F(AutoFitTest, AColumnTakesItsWidestTextPlusOneDigit) {
    const std::string widest = "a rather longer text of the column";
    SetText(0, kColumnB, "short");
    // The widest text sits between two shorter ones, so a fit that kept just the first or the last
    // cell's width would fail.
    SetText(3, kColumnB, widest.c_str());
    SetText(5, kColumnB, "middle sized");
    ASSERT_EQ(FitColumnB(FALSE), 0);
    // With a 7-pixel digit, a 70-pixel text would need 70 * 256 / 7 + 256 = 2816, eleven digits'
    // worth.
    EXPECT_EQ(WidthOfB(), CharacterWidth(ScreenFont(*book).Width(widest)));
}

TEST_F(AutoFitTest, TwipsUnitsCountTheTextAndADigitAtThePanesResolution) {
    const std::string text = "a text in twips";
    SetText(0, kColumnB, text.c_str());
    // A width of 10 is far below what the text needs, so a fit without reset has to widen the
    // column.
    ASSERT_EQ(sheet->ColumnSizes().SetSizeOverRange(sheet, kColumnB, kColumnB, 10, false, false), 0);
    book->AddFlags(kBookWidthsInTwips);
    ASSERT_EQ(FitColumnB(FALSE), 0);
    // Digit and text are added in pixels before the one division, which truncates. At 96 pixels
    // per inch, a 7-pixel digit and an 80-pixel text give 87 * 1440 / 96 = 1305.
    EXPECT_EQ(WidthOfB(), (Digit() + ScreenFont(*book).Width(text)) * 1440 / view->GetPane().zoomedPerInchX);
}

TEST_F(AutoFitTest, FittingWithoutResetNeverNarrowsAndResetStartsFromTheDefault) {
    SetText(0, kColumnB, "x");
    // 12000 is far more than one letter and a digit need, so the first fit must keep it and only
    // the reset may give it up.
    ASSERT_EQ(sheet->ColumnSizes().SetSizeOverRange(sheet, kColumnB, kColumnB, 12000, false, false), 0);
    ASSERT_EQ(FitColumnB(FALSE), 0);
    EXPECT_EQ(WidthOfB(), 12000);
    ASSERT_EQ(FitColumnB(TRUE), 0);
    EXPECT_EQ(WidthOfB(), sheet->ColumnSizes().DefaultSize());
}

TEST_F(AutoFitTest, AZeroThatIsNotShownDoesNotWidenTheColumn) {
    ASSERT_EQ(sheet->SetCellNumber(CellRef(0, kColumnB), 0), 0);
    // Starting from 10 makes any counted text visible as a wider column, so an unchanged 10 proves
    // that the hidden zero was skipped.
    ASSERT_EQ(sheet->ColumnSizes().SetSizeOverRange(sheet, kColumnB, kColumnB, 10, false, false), 0);
    ViewsSetShowZeroValues(view, FALSE);
    ASSERT_EQ(FitColumnB(FALSE), 0);
    EXPECT_EQ(WidthOfB(), 10);
    ViewsSetShowZeroValues(view, TRUE);
    ASSERT_EQ(FitColumnB(FALSE), 0);
    EXPECT_EQ(WidthOfB(), CharacterWidth(ScreenFont(*book).Width("0")));
}

TEST_F(AutoFitTest, OnlyAWholeColumnFitCountsTheHeadingText) {
    const std::string heading = "a heading much wider than the cell";
    ASSERT_EQ(sheet->ColumnTexts().SetAt(kColumnB, heading.c_str()), 0);
    SetText(2, kColumnB, "cell");
    ASSERT_EQ(FitColumnB(TRUE, 0, 10), 0);
    // A reset fit starts from the default size, so the short cell text decides the width only
    // where it needs more than that.
    EXPECT_EQ(WidthOfB(), std::max<int32_t>(sheet->ColumnSizes().DefaultSize(),
                                            CharacterWidth(ScreenFont(*book).Width("cell"))));
    ASSERT_EQ(FitColumnB(TRUE), 0);
    EXPECT_GT(WidthOfB(), CharacterWidth(ScreenFont(*book).Width("cell")));
}

TEST_F(AutoFitTest, WidthsStopAtTheLargestAColumnCanHave) {
    // 250 letters of a 72-point font are far wider than 255 digits of the default.
    auto* font = new FontRecord();
    const auto* normal = dynamic_cast<const FontRecord*>(book->Fonts().RecordAt(0));
    font->Build(72 * 20, false, false, false, false, false, false, normal->GetColor(), normal->GetFace(),
                normal->GetCharSet());
    const int fontIndex = book->Fonts().FindOrAdd(font);
    // The index is cast to an unsigned 16-bit value below; this check also keeps a negative result
    // from turning into a large index.
    ASSERT_GT(fontIndex, 4);
    auto* format = new CellFormatRecord();
    format->CopyFrom(*book->CellFormats().RecordAt(kDefaultCellFormat));
    format->SetFontIndex(uint16_t(fontIndex));
    SetText(0, kColumnB, std::string(250, 'W').c_str());
    sheet->GetCellAt(CellRef(0, kColumnB))->SetFormatIndex(uint16_t(book->InternCellFormat(format)));
    ASSERT_EQ(FitColumnB(FALSE), 0);
    // 65280 is 255 * 256, the width of 255 characters in 1/256 units. It still fits the 16-bit
    // size, whose largest value is 65535.
    EXPECT_EQ(WidthOfB(), 65280);
}

TEST_F(AutoFitTest, HiddenColumnsAndRowsStayHidden) {
    SetText(0, kColumnB, "a text wider than a default column");
    // Both hidden spans hold content that would need more than the default size, so the fits have
    // a reason to change them. Column 0 is the visible counterpart checked at the end.
    SetText(0, 0, "line 1\nline 2");
    ASSERT_EQ(sheet->ColumnSizes().SetHidden(kColumnB, kColumnB, true), 0);
    ASSERT_EQ(sheet->RowSizes().SetHidden(0, 0, true), 0);
    ASSERT_EQ(FitColumnB(FALSE), 0);
    ASSERT_EQ(view->AutoFitRowHeights(CSSRange(0, 0, 0, kMaxCol), TRUE), 0);
    EXPECT_TRUE(Hidden(sheet->ColumnSizes(), kColumnB));
    EXPECT_TRUE(Hidden(sheet->RowSizes(), 0));
    EXPECT_FALSE(Hidden(sheet->ColumnSizes(), 0));
}

TEST_F(AutoFitTest, RowsTakeTheirLinesWrappedTextAndNeverPassTheLimit) {
    ScreenFont font(*book);
    SetText(1, 0, "one line");
    SetText(2, 0, "first\nsecond\nthird");
    const std::string wrapped = "words that wrap inside a narrow column of the sheet";
    SetText(3, kColumnB, wrapped.c_str());
    sheet->GetCellAt(CellRef(3, kColumnB))->SetFormatIndex(WrappedFormat());
    // 250 line breaks and a letter make 251 lines. The limit of 28800 twips is 20 inches, or 1920
    // pixels at 96 per inch, so lines of 8 pixels already pass it; the assertion confirms this for
    // the real font.
    const std::string tall = std::string(250, '\n') + "x";
    ASSERT_GT(PixelsToTwips(font.WrappedHeight(tall, 1000)), 28800);
    SetText(4, 0, tall.c_str());
    ASSERT_EQ(view->AutoFitRowHeights(CSSRange(0, 0, 5, kMaxCol), TRUE), 0);

    const uint16_t defaultHeight = sheet->RowSizes().DefaultSize();
    const int32_t columnPixels = view->GetPane().ColMetrics().Size(kColumnB);
    EXPECT_EQ(HeightOf(0), defaultHeight) << "a row without cells";
    EXPECT_EQ(HeightOf(1), std::max<int32_t>(defaultHeight, PixelsToTwips(font.LineHeight())));
    // The width of 1000 leaves room for each short word, so only the line breaks count.
    EXPECT_EQ(HeightOf(2), PixelsToTwips(font.WrappedHeight("first\nsecond\nthird", 1000) + 1));
    // The text must take more than two lines at this width, or the next check would not prove
    // wrapping. The wrap width is the column's pixels less 4.
    ASSERT_GT(font.WrappedHeight(wrapped, columnPixels - 4), 2 * font.LineHeight());
    EXPECT_EQ(HeightOf(3), PixelsToTwips(font.WrappedHeight(wrapped, columnPixels - 4) + 1));
    EXPECT_EQ(HeightOf(4), 28800);
}

TEST_F(AutoFitTest, TheBooksIdleMeasureAsksTheViewForARowsHeight) {
    SetText(0, 0, "first\nsecond\nthird");
    // This DC comes with no workbook font selected, so the expected height is reached only if the
    // measure selects the font itself.
    HDC dc = ::GetDC(nullptr);
    const int32_t measured = view->MeasureRowHeight(*sheet, dc, 0, 0, kMaxCol);
    EXPECT_EQ(measured, PixelsToTwips(ScreenFont(*book).WrappedHeight("first\nsecond\nthird", 1000) + 1));
    // A row without cells measures 0 here, whereas AutoFitRowHeights gives such a row the default
    // height.
    EXPECT_EQ(view->MeasureRowHeight(*sheet, dc, 7, 0, kMaxCol), 0);
    ::ReleaseDC(nullptr, dc);
}

} // namespace
