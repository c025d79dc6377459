//===- tests/view/page_layout_test.cpp - Page rectangles, cutting, numbering, headers -===//

#include "view/page_layout.h"

#include "view_test_support.h"

#include "foundation/device_context.h"
#include "model/draw_state.h"

#include "foundation/mbcs_strings.h"
#include "model/font_record.h"
#include "model/print_settings.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

//===-- The page rectangle ------------------------------------------------------===//

/// A4 at 300 pixels per inch with a quarter inch (75 pixels) unprintable on each
/// side, as a printer-like memory context of the test's own sizes reports it.
PrintableArea A4WithEdges() {
    return {2330, 3358, 2480, 3508};
}

TEST(PageRect, MarginsAreMeasuredFromThePaperAndZeroOnesClampToThePrintableEdge) {
    PrintMargins margins;
    margins.left = margins.right = margins.top = margins.bottom = 1.0;
    const PageRect page = ComputePageRect(margins, 300, 300, A4WithEdges());
    EXPECT_EQ(page.left, 300 - 75);
    EXPECT_EQ(page.top, 300 - 75);
    EXPECT_EQ(page.right, 75 - 300 + 2330);
    EXPECT_EQ(page.bottom, 75 - 300 + 3358);

    margins.left = margins.right = margins.top = margins.bottom = 0;
    const PageRect edge = ComputePageRect(margins, 300, 300, A4WithEdges());
    EXPECT_EQ(edge.left, 0);
    EXPECT_EQ(edge.top, 0);
    EXPECT_EQ(edge.right, 2330);
    EXPECT_EQ(edge.bottom, 3358);
}

TEST(PageRect, AContextWithoutPaperHasNoUnprintableEdge) {
    // A metafile referenced to the screen reports a physical size of 0.
    const PrintableArea metafile{800, 600, 0, 0};
    EXPECT_EQ(metafile.OffsetX(), 0);
    EXPECT_EQ(metafile.OffsetY(), 0);
    PrintMargins margins;
    margins.left = margins.right = margins.top = margins.bottom = 0;
    const PageRect page = ComputePageRect(margins, 96, 96, metafile);
    EXPECT_EQ(page.left, 0);
    EXPECT_EQ(page.right, 800);
    EXPECT_EQ(page.bottom, 600);
}

TEST(PageRect, MarginsThatMeetLeaveAnEmptyPage) {
    PrintMargins margins;
    margins.left = margins.right = 5;
    EXPECT_TRUE(ComputePageRect(margins, 300, 300, A4WithEdges()).IsEmpty());
}

//===-- Cutting an axis into pages ----------------------------------------------===//

AxisCut UniformCut(int first, int last, int32_t size, int32_t extent) {
    AxisCut cut;
    cut.first = first;
    cut.last = last;
    cut.extent = extent;
    cut.size = [size](int) { return size; };
    return cut;
}

TEST(PageCutting, WholeEntriesFillEachPage) {
    EXPECT_EQ(CutIntoPages(UniformCut(0, 9, 30, 100)), (PageRuns{{0, 2}, {3, 5}, {6, 8}, {9, 9}}));
}

TEST(PageCutting, AnEntryLargerThanThePageStillAdvances) {
    AxisCut cut = UniformCut(0, 4, 20, 100);
    cut.size = [](int index) { return index == 2 ? 500 : 20; };
    EXPECT_EQ(CutIntoPages(cut), (PageRuns{{0, 1}, {2, 2}, {3, 4}}));
}

TEST(PageCutting, TitlesThatFillThePageLeaveOneEntryPerPage) {
    AxisCut cut = UniformCut(5, 7, 20, 100);
    cut.titlesExtent = 120;
    cut.titleCount = 2;
    EXPECT_EQ(CutIntoPages(cut), (PageRuns{{5, 5}, {6, 6}, {7, 7}}));
}

TEST(PageCutting, TitlesTakeRoomOnlyAbovePagesThatStartPastThem) {
    // Entries 0 and 1 are the titles: the first page holds them itself.
    AxisCut cut = UniformCut(0, 9, 20, 100);
    cut.titlesAbove = [](int start) {
        return start > 1 ? std::pair<int32_t, int>{40, 2} : std::pair<int32_t, int>{0, 0};
    };
    EXPECT_EQ(CutIntoPages(cut), (PageRuns{{0, 4}, {5, 7}, {8, 9}}));
}

TEST(PageCutting, ManualBreaksAndHiddenEntries) {
    AxisCut cut = UniformCut(0, 9, 10, 1000);
    cut.size = [](int index) { return index == 4 || index == 5 ? 0 : 10; };
    cut.breakBefore = [](int index) { return index == 3; };
    // Hidden 4 and 5 lie inside the second page; a page never starts on a hidden one.
    EXPECT_EQ(CutIntoPages(cut), (PageRuns{{0, 2}, {3, 9}}));
    cut.size = [](int) { return 0; };
    EXPECT_TRUE(CutIntoPages(cut).empty());
}

TEST(PageCutting, APageHoldsAtMost256EntriesWithItsTitles) {
    AxisCut cut = UniformCut(0, 599, 1, 100000);
    cut.titleCount = 6;
    const PageRuns pages = CutIntoPages(cut);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0], std::make_pair(0, 249));
    EXPECT_EQ(pages[2], std::make_pair(500, 599));
}

TEST(PageFitting, FittingDescendsByOneAndNeverBelowTen) {
    // Two pages wide at 100 %: the width in pixels shrinks with the scale.
    auto pagesAt = [](int scale) {
        const int width = 2000 * scale / 100;
        return std::make_pair((width + 1199) / 1200, 1);
    };
    EXPECT_EQ(FitScale(100, 1, 1, pagesAt), 60);
    EXPECT_EQ(FitScale(100, 2, 1, pagesAt), 100);
    EXPECT_EQ(FitScale(100, 1, 1, [](int) { return std::make_pair(5, 5); }), 10);
}

TEST(PageNumbering, Page5InBothOrders) {
    const std::vector<std::pair<int, int>> areas{{2, 3}};
    const PagePosition down = FindPage(areas, 5, false);
    EXPECT_EQ(down.area, 0);
    EXPECT_EQ(down.columnPage, 1);
    EXPECT_EQ(down.rowPage, 1);
    const PagePosition across = FindPage(areas, 5, true);
    EXPECT_EQ(across.columnPage, 0);
    EXPECT_EQ(across.rowPage, 2);
}

TEST(PageNumbering, PagesRunOnThroughTheAreasAndEndWithThem) {
    const std::vector<std::pair<int, int>> areas{{1, 2}, {2, 2}};
    EXPECT_EQ(FindPage(areas, 2, false).area, 0);
    const PagePosition third = FindPage(areas, 3, false);
    EXPECT_EQ(third.area, 1);
    EXPECT_EQ(third.columnPage, 0);
    EXPECT_EQ(third.rowPage, 0);
    EXPECT_EQ(FindPage(areas, 7, false).area, -1);
    EXPECT_EQ(FindPage(areas, 0, false).area, -1);
}

//===-- Headers and footers -----------------------------------------------------===//

HeaderFooterFields Fields(int page = 1) {
    HeaderFooterFields fields;
    fields.sheetName = "Sheet1";
    fields.date = "12/28/26";
    fields.time = "5:30 AM";
    fields.bookName = "Book.xls";
    fields.pageNumber = page;
    fields.pageCount = 4;
    return fields;
}

TEST(HeaderFooterCodes, FieldsAndSections) {
    const struct {
        const char* text;
        int section;
        const char* expected;
    } cases[] = {
        {"&A", kSectionCenter, "Sheet1"},
        {"Page &P", kSectionCenter, "Page 1"},
        {"&P+2", kSectionCenter, "3"},
        {"&P-5", kSectionCenter, "-4"},
        {"&P+", kSectionCenter, "1+"},
        {"&P+99999999999999999999", kSectionCenter, "2147483647"},
        {"&P of &N", kSectionCenter, "1 of 4"},
        {"&Q&&", kSectionCenter, "Q&"},
        {"&Lleft&Cmiddle&Rright", kSectionLeft, "left"},
        {"&Lleft&Cmiddle&Rright", kSectionRight, "right"},
        {"&D &T &F", kSectionCenter, "12/28/26 5:30 AM Book.xls"},
        {"&E&H&O&X&Ytext&", kSectionCenter, "text"},
        {"&123", kSectionCenter, "3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHeaderFooter(c.text, Fields())[c.section].text, c.expected) << c.text;
}

TEST(HeaderFooterCodes, StylesApplyToTheWholeSectionUntilItsFirstField) {
    const HeaderFooterSections bold = ParseHeaderFooter("&B&14&\"Courier\"Text", Fields());
    EXPECT_EQ(bold[kSectionCenter].text, "Text");
    EXPECT_EQ(bold[kSectionCenter].style, kFontBold);
    EXPECT_EQ(bold[kSectionCenter].height, 14 * 20);
    EXPECT_EQ(bold[kSectionCenter].face, "Courier");

    EXPECT_EQ(ParseHeaderFooter("text&B", Fields())[kSectionCenter].style, kFontBold);
    EXPECT_EQ(ParseHeaderFooter("&P&B", Fields())[kSectionCenter].style, 0);
    EXPECT_EQ(ParseHeaderFooter("&N&I", Fields())[kSectionCenter].style, kFontItalic);
    // A new section starts its styles again.
    EXPECT_EQ(ParseHeaderFooter("&P&R&U", Fields())[kSectionRight].style, kFontUnderline);
}

TEST(HeaderFooterCodes, TextsFromFilesAreBounded) {
    // An unterminated face takes the rest; a long one is cut to 31 bytes.
    const std::string longFace(40, 'F');
    const HeaderFooterSections open = ParseHeaderFooter(("&\"" + longFace).c_str(), Fields());
    EXPECT_EQ(open[kSectionCenter].face, std::string(31, 'F'));
    EXPECT_EQ(open[kSectionCenter].text, "");
    // A lone "&" and a lead byte without its trail end the text.
    EXPECT_EQ(ParseHeaderFooter("ab&", Fields())[kSectionCenter].text, "ab");
    InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE);
    if (IsLeadByteValue(0x81)) {
        EXPECT_EQ(ParseHeaderFooter("ab\x81", Fields())[kSectionCenter].text, "ab");
        // A face is never cut inside a double-byte character.
        const std::string face = std::string(30, 'F') + "\x81\x40";
        EXPECT_EQ(ParseHeaderFooter(("&\"" + face + "\"").c_str(), Fields())[kSectionCenter].face,
                  std::string(30, 'F'));
    }
    EXPECT_EQ(ParseHeaderFooter(nullptr, Fields())[kSectionCenter].text, "");
}

} // namespace

namespace {

/// A white 32-bit bitmap selected into a memory context, with the bounds of the
/// pixels drawn on it.
class PageBitmap {
public:
    PageBitmap(int width, int height)
        : m_width(width), m_height(height), m_dc(::CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_bitmap =
            ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_old = ::SelectObject(m_dc, m_bitmap);
        ::PatBlt(m_dc, 0, 0, width, height, WHITENESS);
    }
    ~PageBitmap() {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }
    /// The bounds of the non-white pixels (right and bottom inclusive); left > right
    /// when there are none.
    RECT Ink() const {
        ::GdiFlush();
        RECT ink{m_width, m_height, -1, -1};
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if ((m_bits[y * m_width + x] & 0xFFFFFF) != 0xFFFFFF) {
                    ink.left = std::min<LONG>(ink.left, x);
                    ink.right = std::max<LONG>(ink.right, x);
                    ink.top = std::min<LONG>(ink.top, y);
                    ink.bottom = std::max<LONG>(ink.bottom, y);
                }
        return ink;
    }

private:
    int m_width, m_height;
    HDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    uint32_t* m_bits = nullptr;
};

/// Draws `text` as a header (footer) at `y` across 20..380 of a 400 x 200 page.
RECT DrawnInk(const char* text, HeaderFooterPlace where, int32_t y) {
    CSSBook* book = NewReadyBook();
    CSSView* view = NewViewOf(book); // owns the book
    PageBitmap page(400, 200);
    {
        CSSDC wrapper;
        wrapper.SetOutputDC(page.dc());
        wrapper.SetAttribDC(page.dc());
        DrawState state(&wrapper);
        const auto* base = dynamic_cast<const FontRecord*>(book->Fonts().RecordAt(0));
        DrawHeaderFooter(state, *base, ParseHeaderFooter(text, Fields()), where, 20, 380, y);
        EXPECT_EQ(DrawState::GetSaveDepth(), 0);
        state.SetDC(nullptr);
        wrapper.ReleaseAttribDC();
        wrapper.ReleaseOutputDC();
    }
    CSSView::Delete(view);
    return page.Ink();
}

TEST(HeaderFooterDrawing, SectionsAlignAcrossTheWidthBelowOrAboveTheirLine) {
    const RECT header = DrawnInk("&LLeft&RRight", HeaderFooterPlace::kHeader, 10);
    EXPECT_GE(header.left, 20);
    EXPECT_LT(header.left, 40);
    EXPECT_LE(header.right, 380);
    EXPECT_GT(header.right, 360);
    EXPECT_GE(header.top, 10);
    EXPECT_LT(header.bottom, 60);

    const RECT footer = DrawnInk("&P", HeaderFooterPlace::kFooter, 190);
    EXPECT_LT(footer.bottom, 190);
    EXPECT_GT(footer.top, 140);
    EXPECT_NEAR((footer.left + footer.right) / 2, 200, 10);

    const RECT nothing = DrawnInk("", HeaderFooterPlace::kHeader, 10);
    EXPECT_GT(nothing.left, nothing.right);
}

} // namespace

namespace {

/// A sheet of 40 columns of 50 pixels and 100 rows of 20 pixels at 100 %, both
/// shrinking with the scale, on a page of 1000 x 1000 pixels; rows 0 and 1 repeat as
/// titles, and a manual break lies before column 10.
AxisCut SheetAxisAt(int scale, bool columns, bool breaks) {
    AxisCut cut;
    cut.extent = 1000;
    if (columns) {
        cut.first = 0;
        cut.last = 39;
        cut.size = [scale](int) { return 50 * scale / 100; };
        if (breaks)
            cut.breakBefore = [](int index) { return index == 10; };
    } else {
        cut.first = 2;
        cut.last = 99;
        cut.titleCount = 2;
        cut.titlesExtent = 2 * 20 * scale / 100;
        cut.size = [scale](int) { return 20 * scale / 100; };
    }
    return cut;
}

TEST(SheetLayout, TitlesTakeTheirRoomOnEveryPageAndBreaksCutColumns) {
    const SheetPages pages = LayoutSheetPages(1, 100, false, 1, 1, [](int scale, size_t, bool columns) {
        return SheetAxisAt(scale, columns, true);
    });
    ASSERT_EQ(pages.areas.size(), 1u);
    // 48 rows fit under the two title rows on each page.
    EXPECT_EQ(pages.areas[0].rows, (PageRuns{{2, 49}, {50, 97}, {98, 99}}));
    EXPECT_EQ(pages.areas[0].columns, (PageRuns{{0, 9}, {10, 29}, {30, 39}}));
    EXPECT_EQ(pages.pageCount, 9);
    EXPECT_EQ(pages.Counts(), (std::vector<std::pair<int, int>>{{3, 3}}));
}

TEST(SheetLayout, FitToOnePageDescendsUntilTheSheetFitsAndIgnoresBreaks) {
    const SheetPages pages = LayoutSheetPages(1, 100, true, 1, 1, [](int scale, size_t, bool columns) {
        return SheetAxisAt(scale, columns, false);
    });
    // Whole pixels: at 51 % a column is 25 pixels (40 x 25 = 1000) and a row 10 (98
    // rows and 2 titles make 1000); at 52 % a row is 10 but a column 26.
    EXPECT_EQ(pages.scale, 51);
    EXPECT_EQ(pages.pageCount, 1);
}

} // namespace
