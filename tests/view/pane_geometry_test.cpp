//===- tests/view/pane_geometry_test.cpp - Cells, pixels and twips in a pane -----===//
//
// Expected pixels come from the Units of the view: twips at the zoomed resolution
// and column widths in 1/256 of the digit "0" of the workbook's default font, which
// the tests measure themselves with GetTextExtentPoint32 at the resolution in
// question. Views sit on a hidden popup window of a known client size.

#include "view_test_support.h"

#include "include/zentab.h"
#include "model/font_record.h"
#include "model/print_settings.h"
#include "model/reference_text.h"
#include "view/sheet_pane.h"
#include "view/view_setters.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

// Wide enough for several columns in every test locale: under the Japanese code page
// the default font's digit measures about twice as wide.
constexpr int kClientWidth = 1200;
// Two tests lean on this height. The one for the entry cap needs the column heading and more than
// 256 rows of one pixel to fit in it, and the paging test derives its scroll limit from the number
// of whole rows it holds.
constexpr int kClientHeight = 300;

/// The width of "0" in the workbook's default font at `perInch`, measured here.
int MeasuredDigitWidth(const CSSBook& book, int perInch) {
    // Record 0 is the workbook's default font, the one whose digit defines the column width unit.
    const auto* font = dynamic_cast<const FontRecord*>(book.Fonts().RecordAt(0));
    EXPECT_NE(font, nullptr);
    // The resolution sets the size of the font, not of the device: a 300 dpi digit is measured on
    // the screen with a font made that much larger.
    const LOGFONTA description = font->ToLogFont(perInch);
    HDC screen = GetDC(nullptr);
    HFONT made = CreateFontIndirectA(&description);
    HGDIOBJ old = SelectObject(screen, made);
    SIZE extent{};
    GetTextExtentPoint32A(screen, "0", 1, &extent);
    // The old font goes back first because GDI does not delete a font that is still selected into
    // a device context.
    SelectObject(screen, old);
    DeleteObject(made);
    ReleaseDC(nullptr, screen);
    // The result is at least 1, as the tests divide by it and by widths built from it.
    return extent.cx > 0 ? int(extent.cx) : 1;
}

int ScreenPerInch() {
    HDC screen = GetDC(nullptr);
    const int perInch = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return perInch;
}

// Adding half of 1440 rounds to the nearest pixel: 255 twips at 96 per inch give (24480 + 720) /
// 1440 = 17. Integer division truncates towards zero, so this suits sizes of zero or more.
int TwipsAt(int twips, int perInch) {
    return (perInch * twips + 720) / 1440;
}

// Rounds to the nearest pixel in the same way: with a digit of 7 pixels, a width of 384 (one and a
// half digits) gives (2688 + 128) / 256 = 11.
int CharWidthAt(int width, int digit) {
    return (digit * width + 128) / 256;
}

/// The indexes of the entries of `axis` from `from` to `to`.
std::vector<int> IndexesOf(const SheetAxis& axis, int from, int to) {
    // The entry at `to` is left out. Entries number what is laid out, not the sheet's rows or
    // columns, so hidden indexes show up as gaps in the result.
    std::vector<int> indexes;
    for (int n = from; n < to; ++n)
        indexes.push_back(axis.GetEntry(n).index);
    return indexes;
}

// Works because the frozen entries stand at the front of the axis, before the scrollable ones.
std::vector<int> FrozenIndexes(const SheetAxis& axis) {
    return IndexesOf(axis, 0, axis.GetFrozenEntries());
}

// Gives each test a workbook with a view laid out on a hidden window, and the pixel sizes expected
// at 100 %. Those sizes are computed from the screen and the font, not read from the pane, so a
// mistake in the pane cannot hide in them. They no longer apply once a test changes the zoom.
class PaneGeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = NewHiddenWindow(kClientWidth, kClientHeight);
        ASSERT_NE(window, nullptr);
        book = NewReadyBook();
        sheet = book->GetSheet(0);
        view = NewViewOf(book);
        // No tab strip: the sheet takes the whole client area.
        view->GetWindowInfo().showTabs = 0;
        ASSERT_TRUE(view->SetWindow(window));
        // Settings reach the axes only when the pane is updated, which is why tests call this
        // again after each change before reading entries.
        view->UpdatePane();
        perInch = ScreenPerInch();
        digit = MeasuredDigitWidth(*book, perInch);
        rowPixels = TwipsAt(kSpanUnmeasuredHeight, perInch);
        colPixels = CharWidthAt(kDefaultColumnWidth, digit);
        // The two headings use different units: the row heading's width is in character units like
        // a column's, the column heading's height in twips like a row's.
        rowHeading = CharWidthAt(kDefaultColumnHeadingSize, digit);
        colHeading = TwipsAt(kDefaultRowHeadingSize, perInch);
    }
    // The view lets go of the window before either is destroyed. The workbook is not deleted here
    // because the view owns it.
    void TearDown() override {
        view->SetWindow(nullptr);
        CSSView::Delete(view);
        DestroyWindow(window);
    }

    SheetPane& Pane() { return view->GetPane(); }
    SheetAxis& Rows() { return Pane().Rows(); }
    SheetAxis& Columns() { return Pane().Columns(); }
    /// The first pixel of column `column` while the columns are not scrolled.
    int ColumnStart(int column) const { return rowHeading + column * colPixels; }
    // Sizes run without gaps from the heading on, so entry n covers RowStart(n) to RowStart(n + 1)
    // - 1. This holds only while nothing is scrolled, hidden or resized.
    int RowStart(int row) const { return colHeading + row * rowPixels; }

    HWND window = nullptr;
    CSSBook* book = nullptr;
    CSSSheet* sheet = nullptr;
    CSSView* view = nullptr;
    int perInch = 0;
    int digit = 0;
    int rowPixels = 0;
    int colPixels = 0;
    int rowHeading = 0;
    int colHeading = 0;
};

//===-- Device set-up ----------------------------------------------------------===//

TEST_F(PaneGeometryTest, TheWindowsDeviceGivesResolutionDigitAndTheWholeClientArea) {
    const SheetPane& pane = Pane();
    EXPECT_EQ(pane.pixelsPerInchX, perInch);
    EXPECT_EQ(pane.zoomedPerInchY, perInch);
    EXPECT_EQ(pane.GetDigitWidth(), digit);
    EXPECT_EQ(view->GetStandardCharWidth(), digit);
    EXPECT_EQ(pane.GetSheetArea(), CSSRect(0, 0, kClientWidth, kClientHeight));
    // Ends are inclusive: a heading of n pixels covers 0 to n - 1, and the first entry starts at
    // n.
    EXPECT_EQ(Columns().GetHeadingEnd(), rowHeading - 1);
    EXPECT_EQ(Rows().GetHeadingEnd(), colHeading - 1);
    ASSERT_GT(Columns().GetEntryCount(), 1);
    EXPECT_EQ(Columns().GetEntry(1).start, ColumnStart(1));
    EXPECT_EQ(Columns().GetEntry(1).end, ColumnStart(2) - 1);
    EXPECT_EQ(Rows().GetEntry(2).start, RowStart(2));
}

TEST_F(PaneGeometryTest, ZoomAndHiddenHeadingsChangeTheLayoutAtTheNextUpdate) {
    ViewsSetViewScale(view, 200);
    ViewsSetShowRowHeading(view, FALSE);
    view->UpdatePane();
    // The zoomed resolution is rounded to a whole number, 192 for a 96 dpi screen. The font is
    // measured again at that resolution, since its digit need not be exactly twice as wide.
    const int zoomed = (perInch * 200 + 50) / 100;
    EXPECT_EQ(Pane().zoomedPerInchX, zoomed);
    EXPECT_EQ(Pane().GetDigitWidth(), MeasuredDigitWidth(*book, zoomed));
    // A hidden heading has an inclusive end of -1, which lets the first column start at pixel 0.
    EXPECT_EQ(Columns().GetHeadingEnd(), -1);
    // Only the row heading is hidden, so the column heading still takes its height. Heading and
    // row are rounded to pixels separately before they are added.
    EXPECT_EQ(Rows().GetEntry(0).end, TwipsAt(kDefaultRowHeadingSize, zoomed) + TwipsAt(255, zoomed) - 1);

    // Switching the workbook's width units converts with the same figures.
    int32_t twips = kDefaultColumnWidth;
    ASSERT_EQ(view->ColWidthToTwips(twips), 0);
    uint16_t converted = kDefaultColumnWidth;
    ASSERT_TRUE(ConvertWidthUnits(view->GetWidthUnitMetrics(), converted, true));
    EXPECT_EQ(converted, twips);
}

TEST_F(PaneGeometryTest, ASheetsStoredSettingsReachTheAxesOfAViewThatShowsIt) {
    SheetViewSettings& stored = sheet->ViewSettings();
    stored.fixedRow = 0;
    stored.fixedRows = 2;
    stored.topRow = 10;
    stored.leftCol = 3;
    stored.maxCol = 20;
    stored.viewScale = 150;
    // The settings are written to the sheet before this view is made; the fixture's own view was
    // made earlier and plays no part in the checks.
    CSSView* other = NewViewOf(book);
    ASSERT_TRUE(other->SetWindow(window));
    other->UpdatePane();
    const SheetPane& pane = other->GetPane();
    EXPECT_EQ(FrozenIndexes(pane.Rows()), (std::vector<int>{0, 1}));
    EXPECT_EQ(pane.Rows().GetFirst(), 10);
    EXPECT_EQ(pane.Columns().GetFirst(), 3);
    EXPECT_EQ(pane.Columns().GetMaximum(), 20);
    EXPECT_EQ(pane.zoomedPerInchY, (perInch * 150 + 50) / 100);
    EXPECT_EQ(other->GetStandardCharWidth(), MeasuredDigitWidth(*book, pane.zoomedPerInchY));
    // Only the second view lets go of the window, which the fixture's view and TearDown still use.
    other->SetWindow(nullptr);
    CSSView::Delete(other);
}

TEST(PaneGeometryWithoutWindow, AViewWithoutAWindowIsMeasuredOnTheScreen) {
    CSSBook* book = NewReadyBook();
    CSSView* view = NewViewOf(book);
    EXPECT_TRUE(view->EnsureDeviceSetup());
    EXPECT_EQ(view->GetHorzScaleUnit(), ScreenPerInch());
    EXPECT_EQ(view->GetStandardCharWidth(), MeasuredDigitWidth(*book, ScreenPerInch()));
    // The widest column is 255 characters, 255 * 256 = 65280, so this is one unit too many and is
    // answered with 2.
    int32_t value = 65281;
    EXPECT_EQ(view->ColWidthToTwips(value), 2);
    value = 256;
    EXPECT_EQ(view->ColWidthToTwips(value), 0);
    EXPECT_GT(value, 0);
    CSSView::Delete(view);
}

TEST(PaneGeometryWithoutWindow, ConversionsWithoutAWorkbookAnswerOne) {
    CSSView view;
    EXPECT_FALSE(view.EnsureDeviceSetup());
    uint16_t row = 7, column = 7;
    // An answer of 1 means the view has nothing to measure with, while 2 means the value itself
    // was refused.
    EXPECT_EQ(view.TwipsToCell(100, 100, row, column), 1);
    int32_t x = 0, y = 0, width = 0, height = 0;
    BOOL shown = TRUE;
    EXPECT_EQ(view.RangeToTwips(CSSRange(0, 0, 0, 0), x, y, width, height, shown), 1);
    // The flag was set to TRUE above, so this shows that it is cleared even when the conversion
    // fails.
    EXPECT_FALSE(shown);
    int32_t value = 256;
    EXPECT_EQ(view.ColWidthToTwips(value), 1);
    value = 65281;
    EXPECT_EQ(view.ColWidthToTwips(value), 2) << "the width is refused before the device is needed";
    value = 1440;
    EXPECT_EQ(view.TwipsToColWidth(value), 1);
    EXPECT_EQ(view.GetStandardCharWidth(), 0);
    EXPECT_EQ(view.GetHorzScaleUnit(), 0);
    view.ShowActiveCell(); // nothing to scroll without a layout
}

//===-- Layout -----------------------------------------------------------------===//

TEST_F(PaneGeometryTest, FrozenRowsComeBeforeTheFirstScrollableRowWithTheFreezeLine) {
    struct Case {
        uint16_t start, count;
        int requested;
        std::vector<int> frozen;
        int first;
    };
    // A requested row inside or before the frozen block gives way to the row after it: with rows 0
    // to 2 frozen a request for 1 becomes 3, and with 5 and 6 frozen a request for 0 becomes 7. A
    // request past the block, such as 10, is kept.
    const Case cases[] = {
        {0, 3, 1, {0, 1, 2}, 3}, {0, 3, 10, {0, 1, 2}, 10}, {5, 2, 0, {5, 6}, 7},
        {0, 0, 4, {}, 4},        {2, 3, 0, {2, 3, 4}, 5},
    };
    for (const Case& c : cases) {
        ViewsSetFixedRows(view, c.start, c.count);
        view->UpdatePane();
        Rows().RequestScrollFirst(c.requested);
        view->UpdatePane();
        EXPECT_EQ(FrozenIndexes(Rows()), c.frozen) << c.start << "+" << c.count;
        EXPECT_EQ(Rows().GetFirst(), c.first) << c.start << "+" << c.count;
        EXPECT_EQ(Rows().GetEntry(Rows().GetFrozenEntries()).index, c.first);
        if (!c.frozen.empty()) {
            const AxisEntry& line = Rows().GetEntry(Rows().GetFrozenEntries() - 1);
            EXPECT_NE(line.breakFlag, 0) << "the freeze line";
            EXPECT_EQ(Rows().GetFrozenEnd(), line.end);
            // Frozen rows are stacked straight below the heading whatever their indexes: rows 5
            // and 6 fill the places of rows 0 and 1 and end at RowStart(2) - 1.
            EXPECT_EQ(line.end, RowStart(int(c.frozen.size())) - 1);
        }
    }
}

TEST_F(PaneGeometryTest, FrozenColumnsAndHiddenIndexesGetNoEntries) {
    // With 1, 6 and 7 hidden and columns 0 to 2 frozen, the entries are 0, 2, 3, 4, 5, 8. Freezing
    // three columns therefore gives only two frozen entries.
    ASSERT_EQ(sheet->SetColHidden(1, 1, true), 0);
    ASSERT_EQ(sheet->SetColHidden(6, 7, true), 0);
    ViewsSetFixedCols(view, 0, 3);
    view->UpdatePane();
    EXPECT_EQ(FrozenIndexes(Columns()), (std::vector<int>{0, 2}));
    EXPECT_EQ(Columns().GetEntry(2).index, 3);
    EXPECT_EQ(Columns().GetEntry(2).start, rowHeading + 2 * colPixels);
    EXPECT_EQ(IndexesOf(Columns(), 2, 5), (std::vector<int>{3, 4, 5}));
    // Entry 5 may be read only if the window is wide enough to hold it, so the test stops here
    // otherwise.
    ASSERT_GT(Columns().GetEntryCount(), 5);
    EXPECT_EQ(Columns().GetEntry(5).index, 8);

    // A hidden first index gives way to the shown one before it.
    Columns().RequestScrollFirst(7);
    view->UpdatePane();
    EXPECT_EQ(Columns().GetFirst(), 5);
}

TEST_F(PaneGeometryTest, AWindowTallerThan256MinimalRowsShowsExactly256Entries) {
    ASSERT_EQ(sheet->SetRowHeight(0, kPaneLastRow, 15, false, false), 0);
    // The test rests on a row of 15 twips rounding to one pixel. At a resolution where it takes
    // more, the window would fill before the cap is reached.
    ASSERT_EQ(TwipsAt(15, perInch), 1) << "rows of one pixel";
    view->RefreshAll(FALSE);
    view->UpdatePane();
    EXPECT_EQ(Rows().GetEntryCount(), kAxisMaxEntries);
    EXPECT_EQ(Rows().GetLastShown(), 255);
    EXPECT_EQ(Rows().GetEntry(0).breakFlag, 0) << "the walk stopped at the cap, not the sheet's end";
}

TEST_F(PaneGeometryTest, PageBreaksFlagTheEntryTheyFollowOrTheNextShownOne) {
    ASSERT_EQ(sheet->SetRowHidden(4, 4, true), 0);
    sheet->GetPrintSettings().RowBreaks().Insert(3); // after row 2, shown
    sheet->GetPrintSettings().RowBreaks().Insert(5); // after row 4, hidden
    view->RefreshAll(FALSE);
    view->UpdatePane();
    std::vector<int> flagged;
    // The last entry is left out because its flag can also mark the end of the usable sheet rather
    // than a page break.
    for (int n = 0; n < Rows().GetEntryCount() - 1; ++n)
        if (Rows().GetEntry(n).breakFlag)
            flagged.push_back(Rows().GetEntry(n).index);
    EXPECT_EQ(flagged, (std::vector<int>{2, 5}));
}

TEST_F(PaneGeometryTest, FindShownWalksTowardsTheTargetAndFallsBackToFrom) {
    ASSERT_EQ(sheet->SetRowHidden(3, 4, true), 0);
    // The first argument is where the walk starts, the second its target. With 3 and 4 hidden, the
    // walk from 5 passes the target and goes on to 2, and the walk from 2 goes on to 5.
    EXPECT_EQ(Rows().FindShown(5, 3), 2);
    EXPECT_EQ(Rows().FindShown(2, 3), 5);
    // The last argument decides whether the end index counts: only 5 is shown among 3 to 5, so
    // leaving it out finds nothing.
    EXPECT_TRUE(Rows().AnyShown(3, 5, true));
    EXPECT_FALSE(Rows().AnyShown(3, 5, false));
    ASSERT_EQ(sheet->SetRowHidden(0, 4, true), 0);
    // Nothing is shown at or before the target any more, so the starting index itself comes back.
    EXPECT_EQ(Rows().FindShown(5, 3), 5);
    EXPECT_FALSE(Rows().IsShown(0));
}

//===-- Scrolling --------------------------------------------------------------===//

TEST_F(PaneGeometryTest, TheThumbMapsOntoTheScrollLimit) {
    // With TRUE the axis may scroll until the last column is the first one shown, which makes the
    // limit 255 itself.
    view->SetScrollToLastRC(TRUE);
    struct Case {
        int32_t position;
        int first;
    };
    // Positions run from 0 to 32767 and are scaled to the limit with rounding: 16384 * 255 / 32767
    // is about 127.5 and gives 128.
    for (const Case& c : {Case{32767, 255}, Case{16384, 128}, Case{0, 0}}) {
        Columns().Scroll(kScrollThumbPosition, c.position, 0, 255, false);
        view->UpdatePane();
        EXPECT_EQ(Columns().GetScrollLimit(), 255);
        EXPECT_EQ(Columns().GetFirst(), c.first) << c.position;
    }
}

TEST_F(PaneGeometryTest, PageDownStopsWhereTheLastUsableRowIsTheLastShown) {
    view->SetScrollToLastRC(FALSE);
    ViewsSetMaxRow(view, 40);
    view->UpdatePane();
    int before = -1;
    // Paging ends when a step no longer moves the first row. The bound of ten steps keeps a fault
    // from looping forever, and -1 lets the first step run.
    for (int step = 0; step < 10 && Rows().GetFirst() != before; ++step) {
        before = Rows().GetFirst();
        Rows().Scroll(kScrollPageDown, 0, 0, 0, false);
        view->UpdatePane();
    }
    EXPECT_EQ(Rows().GetFirst(), Rows().GetScrollLimit());
    EXPECT_EQ(Rows().GetLastShown(), 40);
    EXPECT_EQ(Rows().GetLastFullyVisible(), 40);
    EXPECT_NE(Rows().GetEntry(Rows().GetEntryCount() - 1).breakFlag, 0) << "the end of the usable sheet";
    const int visibleRows = (kClientHeight - colHeading) / rowPixels;
    // The limit is the first row from which row 40 is still fully visible: if 16 whole rows fit,
    // it is 40 - 16 + 1 = 25, and rows 25 to 40 fill the window.
    EXPECT_EQ(Rows().GetScrollLimit(), 40 - visibleRows + 1);

    Rows().Scroll(kScrollTop, 0, 0, 0, false);
    view->UpdatePane();
    EXPECT_EQ(Rows().GetFirst(), 0);
    Rows().Scroll(kScrollBottom, 0, 0, 0, false);
    view->UpdatePane();
    EXPECT_EQ(Rows().GetLastFullyVisible(), 40);
    // The last argument makes the scroll take effect at once, so the new layout can be read
    // without updating the pane.
    Rows().Scroll(kScrollLineUp, 0, 0, 0, true);
    EXPECT_EQ(Rows().GetLastFullyVisible(), 39) << "scrolled now";
}

TEST_F(PaneGeometryTest, ScrollDeltaMovesTheOverlappingEntries) {
    Rows().RequestScrollFirst(10);
    view->UpdatePane();
    int32_t delta = 0, band = 0;
    Rows().RequestScrollFirst(12);
    // ScrollDelta also carries out the pending request. The next one is therefore measured from
    // row 12, not 10, and going to 11 moves the rows down by one height. A negative delta moves
    // them up.
    EXPECT_EQ(Rows().ScrollDelta(delta, band), 1);
    EXPECT_EQ(delta, -2 * rowPixels);
    Rows().RequestScrollFirst(11);
    EXPECT_EQ(Rows().ScrollDelta(delta, band), 1);
    EXPECT_EQ(delta, rowPixels);
    Rows().RequestScrollFirst(5000);
    EXPECT_EQ(Rows().ScrollDelta(delta, band), 0) << "no overlap: repaint";
}

// The scroll position the API reads and writes is what the axes show: frozen columns
// are never the first scrollable one.
TEST_F(PaneGeometryTest, LeftColAndTopRowGoThroughTheAxes) {
    HSS handle = 0;
    ASSERT_EQ(SSNewView(window, &handle), 0);
    // Columns and rows count from 1 in the API. This freezes columns 1 to 3, so a request for
    // column 2 as the leftmost becomes 4.
    ASSERT_EQ(SSSetFixedCol(handle, 1, 3), 0);
    int32_t column = 0;
    EXPECT_EQ(SSSetLeftCol(handle, 2), 0);
    EXPECT_EQ(SSGetLeftCol(handle, &column), 0);
    EXPECT_EQ(column, 4);
    EXPECT_EQ(SSSetLeftCol(handle, 30), 0);
    EXPECT_EQ(SSGetLeftCol(handle, &column), 0);
    EXPECT_EQ(column, 30);
    int32_t row = 0;
    EXPECT_EQ(SSSetTopRow(handle, 100), 0);
    EXPECT_EQ(SSGetTopRow(handle, &row), 0);
    EXPECT_EQ(row, 100);
    EXPECT_EQ(SSSetTopRow(handle, 16385), 7);
    EXPECT_EQ(SSDeleteView(handle, FALSE), 0);
}

TEST_F(PaneGeometryTest, AFrozenActiveCellIsInViewWhereverTheRowsAreScrolled) {
    ViewsSetFixedRows(view, 0, 3);
    view->SetTopRow(50);
    view->UpdatePane();
    ASSERT_EQ(Rows().GetFirst(), 50);
    // An answer of 0 means that no scrolling is needed.
    EXPECT_EQ(Rows().EnsureVisible(1), 0);
    view->SetActiveCell(CellRef(1, 0), -1);
    view->ShowActiveCell();
    EXPECT_EQ(Rows().GetFirst(), 50) << "the frozen row shows: nothing scrolls";

    view->SetActiveCell(CellRef(200, 0), -1);
    view->ShowActiveCell();
    // The view scrolls only as far as it must: a cell below the window becomes the last whole row,
    // a cell above it the first.
    EXPECT_EQ(Rows().GetLastFullyVisible(), 200);
    view->SetActiveCell(CellRef(20, 0), -1);
    view->ShowActiveCell();
    EXPECT_EQ(Rows().GetFirst(), 20);
}

TEST_F(PaneGeometryTest, SelectingACellOutOfViewScrollsToItUnlessToldNot) {
    view->UpdatePane();
    ASSERT_EQ(view->SetSelection(CellRef(300, 0), CellRef(300, 0), CellRef(300, 0), TRUE), 0);
    view->UpdatePane();
    EXPECT_EQ(Rows().GetFirst(), 0) << "told not to scroll";
    ASSERT_EQ(view->SetSelection(CellRef(400, 0), CellRef(400, 0), CellRef(400, 0), FALSE), 0);
    // Scrolling to a selection happens inside the call, so no update of the pane is needed before
    // this check.
    EXPECT_EQ(Rows().GetLastFullyVisible(), 400);
}

//===-- Conversions ------------------------------------------------------------===//

TEST_F(PaneGeometryTest, ColumnWidthsConvertBothWaysWithTheMeasuredDigit) {
    for (int32_t width : {0, 256, int32_t(kDefaultColumnWidth), 65280}) {
        int32_t value = width;
        ASSERT_EQ(view->ColWidthToTwips(value), 0);
        // The expected value is computed in floating point and rounded once at the end. With a
        // digit of 7 pixels at 96 per inch, a width of 256 is 7 * 1440 / 96 = 105 twips.
        const double twips = double(digit) * width / 256 * 1440 / perInch;
        EXPECT_EQ(value, int32_t(std::floor(twips + 0.5))) << width;
    }
    for (int32_t twips : {0, 1440, 15000}) {
        int32_t value = twips;
        ASSERT_EQ(view->TwipsToColWidth(value), 0);
        const double width = double(perInch) * twips / 1440 / digit * 256;
        EXPECT_EQ(value, int32_t(std::floor(width + 0.5))) << twips;
    }
    struct Refused {
        bool toTwips;
        int32_t value;
    };
    // The limit applies to both directions. The last case takes the twips of a width just over
    // 65280 and adds an inch, so that rounding cannot bring it back into range. A refused value is
    // left unchanged.
    for (const Refused& r : {Refused{true, 65281}, Refused{true, -1}, Refused{false, -1},
                             Refused{false, int32_t(65281.0 * 1440 * digit / 256 / perInch) + 1440}}) {
        int32_t value = r.value;
        EXPECT_EQ(r.toTwips ? view->ColWidthToTwips(value) : view->TwipsToColWidth(value), 2) << r.value;
        EXPECT_EQ(value, r.value);
    }
}

TEST_F(PaneGeometryTest, TwipsToCellFindsTheCellAndAnswers65535BeforeTheFrozenEnd) {
    ViewsSetFixedCols(view, 0, 1);
    view->UpdatePane();
    // The division drops fractions of a twip, so the points below aim a pixel or two inside a cell
    // rather than at its edge.
    auto twipsX = [&](int pixel) { return pixel * 1440 / perInch; };
    auto twipsY = [&](int pixel) { return pixel * 1440 / perInch; };
    struct Case {
        int32_t x, y;
        uint16_t row, column;
    };
    // Rows and columns are answered independently: a point in the frozen column still gets its
    // row. The extreme values must not overflow when scaled to pixels; the largest lands one past
    // the last shown row and column.
    const Case cases[] = {
        {twipsX(ColumnStart(2) + 2), twipsY(RowStart(4) + 2), 4, 2},
        {twipsX(ColumnStart(1) + 1), twipsY(RowStart(0) + 1), 0, 1},
        {twipsX(ColumnStart(0) + 2), twipsY(RowStart(1) + 2), 1, 0xFFFF}, // frozen column
        {twipsX(2), twipsY(2), 0xFFFF, 0xFFFF},                           // the heading corner
        {INT_MIN, INT_MIN, 0xFFFF, 0xFFFF},
        {INT_MAX, INT_MAX, uint16_t(Rows().GetLastShown() + 1), uint16_t(Columns().GetLastShown() + 1)},
    };
    for (const Case& c : cases) {
        uint16_t row = 0, column = 0;
        ASSERT_EQ(view->TwipsToCell(c.x, c.y, row, column), 0);
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
    }
}

TEST_F(PaneGeometryTest, RangeToTwipsStartsOnTheGridLineBeforeTheRange) {
    int32_t x = 0, y = 0, width = 0, height = 0;
    BOOL shown = FALSE;
    ASSERT_EQ(view->RangeToTwips(CSSRange(2, 1, 3, 2), x, y, width, height, shown), 0);
    const int left = ColumnStart(1) - 1, right = ColumnStart(3) - 1;
    const int top = RowStart(2) - 1, bottom = RowStart(4) - 1;
    EXPECT_EQ(x, left * 1440 / perInch);
    // The size is the difference of two converted edges, not a converted size, so the start and
    // size add up exactly to the far edge.
    EXPECT_EQ(width, (right + 1) * 1440 / perInch - x);
    EXPECT_EQ(y, top * 1440 / perInch);
    EXPECT_EQ(height, (bottom + 1) * 1440 / perInch - y);
    EXPECT_TRUE(shown);
    // A range out of view is no error: the call still answers 0 and only the flag says that
    // nothing shows.
    ASSERT_EQ(view->RangeToTwips(CSSRange(9000, 0, 9000, 0), x, y, width, height, shown), 0);
    EXPECT_FALSE(shown);
}

TEST_F(PaneGeometryTest, AnchorsBecomePixelsWithTheirFractionsAndBack) {
    CSSObjectAnchor anchor;
    anchor.firstRow = 1;
    anchor.firstCol = 1;
    anchor.lastRow = 3;
    anchor.lastCol = 2;
    PaneRangePixels pixels = Pane().AnchorToRect(anchor);
    // An anchor with fraction 0 lies on the grid line before its index, so last row 3 ends at the
    // bottom line of row 2. These edges are inclusive.
    EXPECT_EQ(pixels.rect, CSSRect(ColumnStart(1) - 1, RowStart(1) - 1, ColumnStart(2) - 1, RowStart(3) - 1));
    EXPECT_EQ(pixels.visibility, kRangeInside);
    EXPECT_EQ(Pane().RectToAnchor(pixels.rect), anchor) << "grid lines are fraction 0";

    // Row fractions count in 1/256 and column fractions in 1/1024, so 128 and 512 are both one
    // half. A row of 17 pixels gives (17 * 128 + 128) / 256 = 9.
    anchor.firstRowFraction = 128;
    anchor.lastColFraction = 512;
    pixels = Pane().AnchorToRect(anchor);
    EXPECT_EQ(pixels.rect.top, RowStart(1) - 1 + (rowPixels * 128 + 128) / 256);
    EXPECT_EQ(pixels.rect.right, ColumnStart(2) - 1 + (colPixels * 512 + 512) / 1024);

    const CSSRect exclusive = view->ObjectAnchorToRect(anchor);
    EXPECT_EQ(exclusive.right, pixels.rect.right + 1);
    EXPECT_EQ(exclusive.bottom, pixels.rect.bottom + 1);
    // The point lies just right of the line before column 3 and just above the line before row 3,
    // so it snaps back in x and forward in y.
    const POINT snapped = Pane().SnapToGrid(POINT{ColumnStart(3) + 1, RowStart(2) + rowPixels - 2});
    EXPECT_EQ(snapped.x, ColumnStart(3) - 1);
    EXPECT_EQ(snapped.y, RowStart(3) - 1);
}

// An object may be 20 inches wide and high: the scale units are the zoomed pixels
// per inch, whatever the column widths.
TEST_F(PaneGeometryTest, ObjectsUpToTwentyInchesFit) {
    EXPECT_EQ(view->GetHorzScaleUnit(), perInch);
    EXPECT_EQ(view->GetVertScaleUnit(), perInch);
    // Grid line to grid line, both included: n columns take n widths and one pixel.
    const int columns = (20 * perInch - 1) / colPixels;
    // At 96 per inch the limit is 1920 pixels. With rows of 17 pixels, 1919 / 17 = 112 rows take
    // 1905 pixels, while 113 would take 1922 and are refused with 2.
    const int rows = (20 * perInch - 1) / rowPixels;
    CSSObjectAnchor anchor;
    EXPECT_EQ(anchor.SetFromCoords(view, 0, 0, float(columns), float(rows)), 0);
    EXPECT_EQ(anchor.SetFromCoords(view, 0, 0, float(columns + 1), 1), 2);
    EXPECT_EQ(anchor.SetFromCoords(view, 0, 0, 1, float(rows + 1)), 2);
    int32_t x = 0, y = 0, width = 0, height = 0;
    BOOL shown = FALSE;
    ASSERT_EQ(view->ObjPosToTwips(1, 2, 3, 4, x, y, width, height, shown), 0);
    EXPECT_EQ(x, (ColumnStart(1) - 1) * 1440 / perInch);
    // The object ends on the grid line before row 4, pixel RowStart(4) - 1. That line is included,
    // so the far edge is one pixel further.
    EXPECT_EQ(height, RowStart(4) * 1440 / perInch - y);
    EXPECT_TRUE(shown);
}

//===-- A print pane at a preset resolution --------------------------------------===//

TEST_F(PaneGeometryTest, APrintPaneAt300DpiScalesEverySizeAndPen) {
    constexpr int kPrintPerInch = 300;
    SheetPane print(view, kAxisPageMode, false, true);
    // The preset must come before the device set-up; the screen context passed there serves only
    // for measuring fonts and does not replace the 300 dpi.
    print.PresetResolution(kPrintPerInch, kPrintPerInch);
    // A print pane takes its headings from the sheet's print settings, so both are switched on
    // here for the positions below.
    sheet->GetPrintSettings().SetFlags(kPrintRowHeadings | kPrintColumnHeadings);
    HDC screen = GetDC(nullptr);
    print.BeginDraw(nullptr, screen);
    print.SetupDevice(screen);
    print.EndDraw();
    ReleaseDC(nullptr, screen);
    print.SetSheetArea(CSSRect(0, 0, 3000, 4000));
    print.Update();

    const int printDigit = MeasuredDigitWidth(*book, kPrintPerInch);
    const int column = CharWidthAt(kDefaultColumnWidth, printDigit);
    const int heading = CharWidthAt(kDefaultColumnHeadingSize, printDigit);
    const int row = TwipsAt(kSpanUnmeasuredHeight, kPrintPerInch);
    EXPECT_EQ(print.pixelsPerInchX, kPrintPerInch);
    EXPECT_EQ(print.GetDigitWidth(), printDigit);
    // A point is 1/72 inch and pens round to the nearest pixel: (300 + 36) / 72 = 4 for one point
    // and (300 + 72) / 144 = 2 for half a point.
    EXPECT_EQ(print.onePointPenX, (kPrintPerInch + 36) / 72);
    EXPECT_EQ(print.halfPointPenY, (kPrintPerInch + 72) / 144);
    EXPECT_EQ(print.PointsToPixelsY(72), kPrintPerInch);
    EXPECT_EQ(print.Columns().GetEntry(1).start, heading + column);
    EXPECT_EQ(print.Rows().GetEntry(0).end, TwipsAt(kDefaultRowHeadingSize, kPrintPerInch) + row - 1);

    CSSObjectAnchor anchor;
    anchor.firstRow = 2;
    anchor.firstCol = 1;
    anchor.lastRow = 2;
    anchor.lastCol = 1;
    anchor.lastRowFraction = 128;
    anchor.lastColFraction = 256;
    const CSSRect rect = print.AnchorToRect(anchor).rect;
    const int top = TwipsAt(kDefaultRowHeadingSize, kPrintPerInch) + 2 * row - 1;
    EXPECT_EQ(rect, CSSRect(heading + column - 1, top, heading + column - 1 + (column * 256 + 512) / 1024,
                            top + (row * 128 + 128) / 256));
    // Only the top left corner is meaningful in this rectangle, so only the first row, column and
    // fraction are checked.
    const CSSObjectAnchor back = print.RectToAnchor(CSSRect(heading + column - 1, top, 0, 0));
    EXPECT_EQ(back.firstRow, 2);
    EXPECT_EQ(back.firstCol, 1);
    EXPECT_EQ(back.firstRowFraction, 0);
    EXPECT_EQ(print.Rows().EnsureVisible(2), 0);
    EXPECT_TRUE(SharedAxisStateExists());
}

TEST_F(PaneGeometryTest, TheRecalculationRepaintInvalidatesTheQuadrantsCells) {
    ViewsSetFixedRows(view, 0, 2);
    view->UpdatePane();
    // Drops what the layout itself asked to repaint, so that the next call returns only the effect
    // of the marking.
    view->TakeInvalidation();
    Pane().MarkRecalcCells(false, false, true, false, true);
    const ViewInvalidation frozenRows = view->TakeInvalidation();
    ASSERT_TRUE(frozenRows.hasRect);
    // The area runs from the headings to the end of the second frozen row. Its right and bottom
    // edges are exclusive, hence the added 1 and the plain RowStart(2).
    EXPECT_EQ(frozenRows.rect, CSSRect(rowHeading, colHeading, Columns().GetUsedEnd() + 1, RowStart(2)));
    Pane().MarkRecalcCells(true, false, false, true, true);
    EXPECT_EQ(view->TakeInvalidation().requests, 0u) << "marking alone repaints nothing";
}

TEST_F(PaneGeometryTest, ARecalculationRepaintsTheCellsOfTheViewsOfItsSheetOnly) {
    ViewsSetFixedRows(view, 0, 2);
    view->UpdatePane();
    view->TakeInvalidation();
    view->RepaintAfterRecalc(FALSE, FALSE, TRUE, 0);
    const ViewInvalidation after = view->TakeInvalidation();
    ASSERT_TRUE(after.hasRect);
    EXPECT_EQ(after.rect.top, colHeading) << "the frozen rows' quadrant too";
    // The single rectangle spans both quadrants, from the first frozen row to the end of the used
    // scrollable rows.
    EXPECT_EQ(after.rect.bottom, Rows().GetUsedEnd() + 1);

    view->RepaintAfterRecalc(FALSE, FALSE, TRUE, 1);
    EXPECT_EQ(view->TakeInvalidation().requests, 0u) << "another sheet's recalculation";
    view->RepaintAfterRecalc(TRUE, FALSE, FALSE, -1);
    EXPECT_EQ(view->TakeInvalidation().requests, 0u) << "marking alone repaints nothing";
}

//===-- The selection's pixels -------------------------------------------------===//

TEST_F(PaneGeometryTest, TheHighlightFramesOneRangeAndLeavesTheActiveCellOut) {
    // The highlight is computed for a visible window, so the window is shown for this test,
    // without being activated, and hidden again at the end.
    ShowWindow(window, SW_SHOWNA);
    view->UpdatePane();
    view->AddStateFlags(kViewSelectionShown);
    ASSERT_EQ(view->SetSelection(CellRef(1, 1), CellRef(3, 2), CellRef(1, 1), TRUE), 0);
    view->UpdateSelectionRegion();
    ASSERT_EQ(view->GetStateFlags() & kViewHighlightHidden, 0);
    const HRGN region = view->GetUpdateRegion().GetHandle();
    const int left = ColumnStart(1) - 1, top = RowStart(1) - 1;
    const int right = ColumnStart(3) - 1, bottom = RowStart(4) - 1;
    // The frame reaches three pixels beyond the grid lines around the range. The right and bottom
    // bounds are exclusive and so lie four pixels out.
    EXPECT_EQ(view->GetSelectionBounds(), CSSRect(left - 3, top - 3, right + 4, bottom + 4));
    EXPECT_TRUE(PtInRegion(region, left - 2, top + 5)) << "the frame";
    EXPECT_FALSE(PtInRegion(region, left, top + 5)) << "the grid line";
    EXPECT_FALSE(PtInRegion(region, left + 3, top + 3)) << "the active cell";
    EXPECT_TRUE(PtInRegion(region, left + 3, bottom - 3)) << "the rest of the range";
    const POINT origin = view->GetSelectionOrigin();
    EXPECT_EQ(origin.x, left);
    EXPECT_EQ(origin.y, top);
    ShowWindow(window, SW_HIDE);
}

} // namespace
