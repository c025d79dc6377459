//===- tests/view/borders_patterns_test.cpp - Border strokes and fill patterns in pixels -===//
//
// Everything is drawn into a DIB section and read back. Pattern bitmaps are the
// published 8 x 8 rows (0 bits in the foreground colour); stroke sizes follow from
// a device's point and gridline widths: (dpi + 36) / 72 and (dpi + 72) / 144, one
// pixel each on the screen.

#include "view_test_support.h"

#include "foundation/device_context.h"
#include "model/cell_format.h"
#include "model/draw_state.h"
#include "support/gdi_test_support.h"
#include "view/cell_borders.h"
#include "view/pattern_brush_cache.h"
#include "view/sheet_pane.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
// Default palette entries.
constexpr int kRedIndex = 10;
// Drawing calls take these indexes while pixels are read back as colours, so each index must stay
// paired with kRed or kBlue above.
constexpr int kBlueIndex = 12;

using Rows = std::array<uint8_t, 8>;

/// A drawing state over a memory bitmap with the default palette and a brush cache.
class PaintedBitmap {
public:
    // The DC's own brush is remembered before the drawing state exists, because the state selects
    // brushes from the cache into this DC. The resolution passed here decides which pattern table
    // the cache uses.
    PaintedBitmap(int width, int height, int dotsPerInch) : bitmap(width, height), brushes(dotsPerInch) {
        dc.SetOutputDC(bitmap.dc());
        dc.SetAttribDC(bitmap.dc());
        m_originalBrush = GetCurrentObject(bitmap.dc(), OBJ_BRUSH);
        state = std::make_unique<DrawState>(&dc, nullptr, &brushes);
    }
    // The state goes first because it points at the DC wrapper and the brush cache. The original
    // brush is then selected again, since GDI should not delete a brush still selected in a DC,
    // and the cache is destroyed before the bitmap.
    ~PaintedBitmap() {
        state.reset();
        SelectObject(bitmap.dc(), m_originalBrush);
        dc.ReleaseAttribDC();
        dc.ReleaseOutputDC();
    }
    HGDIOBJ SelectedBrush() const { return GetCurrentObject(bitmap.dc(), OBJ_BRUSH); }
    /// Whether every pixel of the inclusive rectangle has `colour`.
    bool AllOf(int left, int top, int right, int bottom, COLORREF colour) const {
        // Both ends are included, so callers pass the right and bottom of ink bounds less one. An
        // empty range counts as true.
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (bitmap.Pixel(x, y) != colour)
                    return false;
        return true;
    }

    MemoryBitmap bitmap;
    CSSDC dc;
    PatternBrushCache brushes;
    std::unique_ptr<DrawState> state;

private:
    HGDIOBJ m_originalBrush = nullptr;
};

/// The pixel a pattern gives at (x, y) when filled from the origin.
COLORREF PatternPixel(const Rows& rows, int x, int y, COLORREF foreground, COLORREF background) {
    // The leftmost pixel is the highest bit, and a set bit means background. Row value 170 is
    // 10101010, so x = 0 gives the background and x = 1 the foreground. Coordinates must not be
    // negative, or the index and the shift would go wrong.
    const bool set = (rows[size_t(y % 8)] >> (7 - x % 8)) & 1;
    return set ? background : foreground;
}

//===-- Fill patterns ----------------------------------------------------------===//

TEST(FillPatterns, EachPatternPaintsItsBitmapAtItsResolution) {
    struct Case {
        int dotsPerInch;
        int pattern;
        Rows rows;
    };
    // Each case fills 16 x 16 pixels, two repeats of the 8 x 8 rows in both directions, so the
    // tiling is checked along with the bitmap.
    const Case cases[] = {
        // Every fill pattern on the screen.
        {96, 1, {0, 0, 0, 0, 0, 0, 0, 0}},
        {96, 2, {170, 85, 170, 85, 170, 85, 170, 85}},
        {96, 3, {136, 34, 136, 34, 136, 34, 136, 34}},
        {96, 4, {119, 221, 119, 221, 119, 221, 119, 221}},
        {96, 5, {0, 0, 255, 255, 0, 0, 255, 255}},
        {96, 6, {204, 204, 204, 204, 204, 204, 204, 204}},
        {96, 7, {102, 51, 153, 204, 102, 51, 153, 204}},
        {96, 8, {204, 153, 51, 102, 204, 153, 51, 102}},
        {96, 9, {102, 102, 153, 153, 102, 102, 153, 153}},
        {96, 10, {102, 0, 153, 0, 102, 0, 153, 0}},
        {96, 11, {255, 255, 255, 0, 255, 255, 255, 0}},
        {96, 12, {238, 238, 238, 238, 238, 238, 238, 238}},
        {96, 13, {119, 187, 221, 238, 119, 187, 221, 238}},
        {96, 14, {238, 221, 187, 119, 238, 221, 187, 119}},
        {96, 15, {238, 238, 238, 0, 238, 238, 238, 0}},
        {96, 16, {119, 170, 221, 170, 119, 170, 221, 170}},
        {96, 17, {119, 255, 221, 255, 119, 255, 221, 255}},
        {96, 18, {127, 255, 247, 255, 127, 255, 247, 255}},
        // The table changes at 300 and at 600 dots per inch, not before.
        {299, 2, {170, 85, 170, 85, 170, 85, 170, 85}},
        {300, 2, {119, 153, 153, 255, 119, 153, 153, 255}},
        {300, 9, {240, 240, 240, 240, 15, 15, 15, 15}},
        {599, 10, {31, 31, 31, 0, 241, 241, 241, 0}},
        {600, 10, {63, 63, 63, 0, 243, 243, 243, 0}},
        {600, 4, {221, 255, 85, 255, 221, 255, 85, 255}},
        {1200, 6, {31, 31, 31, 31, 31, 31, 31, 31}},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.dotsPerInch) + " dpi, pattern " + std::to_string(c.pattern);
        // A new cache for each case is needed because a brush, once made, keeps the table of its
        // first resolution.
        PaintedBitmap painted(16, 16, c.dotsPerInch);
        // This selects the brush and returns the raster operation that goes with it, so the PatBlt
        // must follow on the same DC before another brush is selected.
        const DWORD rop = painted.state->PreparePatternFill(c.pattern, kRedIndex, kBlueIndex, FALSE, FALSE);
        PatBlt(painted.bitmap.dc(), 0, 0, 16, 16, rop);
        // Wrong pixels are counted so that a bad pattern gives one message instead of up to 256.
        int wrong = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                wrong += painted.bitmap.Pixel(x, y) != PatternPixel(c.rows, x, y, kRed, kBlue);
        EXPECT_EQ(wrong, 0) << what;
    }
}

TEST(FillPatterns, NumbersOutsideTheTablesAreTheNullBrush) {
    PaintedBitmap painted(8, 8, 96);
    // 0 and 24 are the nearest numbers on either side of the valid range, whose upper end, 23, is
    // checked below.
    for (int pattern : {0, 24, -1, 255, 65535})
        EXPECT_EQ(painted.brushes.GetBrush(pattern), nullptr) << pattern;
    EXPECT_NE(painted.brushes.GetBrush(23), nullptr);

    // A pattern number from a damaged file fills nothing, in colour and without.
    for (bool monochrome : {false, true}) {
        painted.state->SetMonochrome(monochrome);
        painted.state->SelectPatternFill(24, kRedIndex, kBlueIndex, FALSE, TRUE);
        // Stock objects have one fixed handle, so comparing handles is enough to recognise the
        // null brush.
        EXPECT_EQ(painted.SelectedBrush(), GetStockObject(NULL_BRUSH)) << "monochrome " << monochrome;
    }
    painted.state->SetMonochrome(false);
    // The fill is prepared while the arguments are evaluated, so the null brush is in place before
    // PatBlt runs. The returned operation must leave the bitmap untouched with it.
    PatBlt(painted.bitmap.dc(), 0, 0, 8, 8,
           painted.state->PreparePatternFill(300, kRedIndex, kBlueIndex, FALSE, FALSE));
    EXPECT_FALSE(painted.bitmap.HasInk(painted.bitmap.Whole()));
}

TEST(FillPatterns, ABrushKeepsTheTableItWasMadeWith) {
    PatternBrushCache brushes(96);
    CSSBrush* made = brushes.GetBrush(2);
    ASSERT_NE(made, nullptr);
    const HBRUSH handle = made->GetHandle();
    // At 600 dots per inch pattern 2 has other rows than at 96, so an unchanged handle shows that
    // the brush was not made anew.
    brushes.SetResolution(600);
    EXPECT_EQ(brushes.GetBrush(2)->GetHandle(), handle) << "panes set the resolution before first use";
    EXPECT_EQ(brushes.GetResolution(), 600);
}

TEST(FillPatterns, TheScreensBrushesAreMadeAtTheScreensHorizontalResolution) {
    HDC screen = GetDC(nullptr);
    const int perInch = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(ScreenPatternBrushes().GetResolution(), perInch);
    EXPECT_EQ(&ScreenPatternBrushes(), &ScreenPatternBrushes()) << "one cache for every screen pane";
}

TEST(FillPatterns, PickerPositionsListThePatternsByDensity) {
    // The element at position - 1 is the file index. Position 5, for example, holds 17, so the
    // first mapping must turn 5 into 17 and the second 17 back into 5.
    const int byPosition[18] = {1, 3, 2, 4, 17, 18, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (int position = 1; position <= 18; ++position) {
        EXPECT_EQ(PatternToFileIndex(position), byPosition[position - 1]) << position;
        EXPECT_EQ(PatternFromFileIndex(byPosition[position - 1]), position) << position;
    }
    // Numbers outside 1 to 18 pass through both mappings unchanged, including 23, which does have
    // a brush.
    for (int other : {0, 19, 23, -4})
        EXPECT_TRUE(PatternToFileIndex(other) == other && PatternFromFileIndex(other) == other) << other;
}

//===-- Border strokes -----------------------------------------------------------===//

BorderLineMetrics MetricsAt(int dotsPerInch) {
    if (dotsPerInch <= 96)
        return BorderLineMetrics{}; // the screen draws one-pixel lines at any zoom
    const int point = std::max(1, (dotsPerInch + 36) / 72);
    const int grid = std::max(1, (dotsPerInch + 72) / 144);
    return BorderLineMetrics{point, point, grid, grid};
}

/// The published rows of the stroke patterns: hair (2), dotted (19 across, 20 down)
/// and dashed (21 across, 22 down), on the screen and on either printer table.
Rows StrokeRows(int pattern, int dotsPerInch) {
    // Set bits are background, so a dashed row of 224 (11100000) on the screen leaves five of
    // eight pixels in the stroke's colour, and 240 on a printer leaves four. Of these patterns,
    // only the hair stroke changes again at 600 dpi.
    const bool printer = dotsPerInch >= 300;
    switch (pattern) {
    case 2:
        return printer ? (dotsPerInch >= 600 ? Rows{255, 153, 153, 255, 255, 153, 153, 255}
                                             : Rows{119, 153, 153, 255, 119, 153, 153, 255})
                       : Rows{170, 85, 170, 85, 170, 85, 170, 85};
    case 19:
        return printer ? Rows{248, 248, 248, 248, 248, 248, 248, 248}
                       : Rows{204, 204, 204, 204, 204, 204, 204, 204};
    case 20:
        return printer ? Rows{255, 255, 255, 255, 255, 0, 0, 0} : Rows{255, 255, 0, 0, 255, 255, 0, 0};
    case 21:
        return printer ? Rows{240, 240, 240, 240, 240, 240, 240, 240}
                       : Rows{224, 224, 224, 224, 224, 224, 224, 224};
    case 22:
        return printer ? Rows{255, 255, 255, 255, 0, 0, 0, 0} : Rows{255, 255, 255, 0, 0, 0, 0, 0};
    default:
        return Rows{}; // solid
    }
}

CellBorder OneSide(int side, uint8_t style, uint8_t colour) {
    CellBorder border;
    // The arrays are written directly, so the flags must be brought up to date before the border
    // is drawn.
    border.styles[side] = style;
    border.colors[side] = colour;
    border.UpdateFlags();
    return border;
}

TEST(CellBorderStrokes, EachStyleIsItsWidthOfPointsOnTheGridLine) {
    struct Style {
        uint8_t style;
        int points;      ///< thickness across the line
        int pointsAhead; ///< of them before (above, left of) the thin stroke
        int pattern;     ///< stroke pattern along a horizontal line (0: solid)
        int downPattern; ///< and along a vertical one
    };
    // The thin style must stay first: its stroke sets the reference position and extent that the
    // checks of the other styles use.
    const Style styles[] = {
        {ZtBorderThin, 1, 0, 0, 0},   {ZtBorderMedium, 2, 1, 0, 0},   {ZtBorderThick, 3, 1, 0, 0},
        {ZtBorderDouble, 3, 1, 0, 0}, {ZtBorderDashed, 1, 0, 21, 22}, {ZtBorderDotted, 1, 0, 19, 20},
        {ZtBorderHair, 1, 0, 2, 2},
    };
    for (int dotsPerInch : {96, 300, 600}) {
        const BorderLineMetrics m = MetricsAt(dotsPerInch);
        const int w = m.lineWidth;
        // A cell well inside the bitmap, 24 points wide and 12 high.
        const int left = 40 * w, top = 40 * w, right = left + 24 * w - 1, bottom = top + 12 * w - 1;
        for (int side : {kBorderBottom, kBorderRight}) {
            // Bottom and right sides share one set of checks. For the bottom, position and
            // thickness run along y and length along x; for the right side the two are swapped.
            const bool across = side == kBorderBottom;
            const int line = across ? bottom : right;
            const int cellStart = across ? left : top;
            const int cellEnd = across ? right : bottom;
            // The reference values are taken afresh for each side, from the thin stroke that opens
            // the style loop.
            int thinFirst = 0, thinStart = 0, thinStop = 0;
            for (const Style& s : styles) {
                const std::string what = std::to_string(dotsPerInch) + " dpi, style " +
                                         std::to_string(s.style) + (across ? " bottom" : " right");
                // The margin of 40 points past the cell leaves room for strokes that reach over
                // its edge, so the ink bounds are not cut off by the bitmap.
                PaintedBitmap painted(right + 40 * w, bottom + 40 * w, dotsPerInch);
                DrawCellBorders(OneSide(side, s.style, kRedIndex), *painted.state, m, left, top, right,
                                bottom, true, true);
                // The right and bottom of the bounds lie one past the last inked pixel, so plain
                // differences give the thickness.
                const RECT ink = painted.bitmap.InkBounds(painted.bitmap.Whole());
                const int first = across ? ink.top : ink.left;
                const int thickness = across ? ink.bottom - ink.top : ink.right - ink.left;
                EXPECT_EQ(thickness, s.points * w) << what;
                if (s.style == ZtBorderThin) {
                    // One point centred (to the pixel) on the gridline, which ends at the
                    // cell's last pixel; along the line from the grid line before the cell:
                    // across to the far side of the crossing line, down a cell's pitch, so
                    // that the sides of the cells above and below join.
                    thinFirst = first;
                    thinStart = across ? ink.left : ink.top;
                    thinStop = (across ? ink.right : ink.bottom) - 1;
                    // Twice the centre of each line is compared to stay in whole numbers, so a
                    // difference of 1 is half a pixel. At 300 dpi the bottom is 207 and the grid
                    // line covers 206 to 207; a 4-pixel stroke from 205 to 208 has the same
                    // doubled centre, 413.
                    const int gridFirst = line - m.gridWidth + 1;
                    EXPECT_LE(std::abs((2 * first + w - 1) - (2 * gridFirst + m.gridWidth - 1)), 1) << what;
                    EXPECT_LE(thinStart, cellStart - 1) << what;
                    if (across)
                        EXPECT_GE(thinStop, cellEnd) << what;
                    else
                        EXPECT_GE(thinStop - thinStart + 1, cellEnd - cellStart + 2) << what;
                } else {
                    // The extra points are split around the thin stroke's place. At 600 dpi a
                    // point is 8 pixels, so a medium line starts 8 pixels before the thin one and
                    // is 16 thick.
                    EXPECT_EQ(first, thinFirst - s.pointsAhead * w) << what;
                }
                // Colour and dots along the middle of the thin stroke's place.
                const int middle = thinFirst + w / 2;
                const int pattern = across ? s.pattern : s.downPattern;
                int wrong = 0;
                // The thin stroke's full length is walked for every style, so a style that stops
                // short of it fails too.
                for (int along = thinStart; along <= thinStop; ++along) {
                    const int x = across ? along : middle, y = across ? middle : along;
                    // For the double line this place is the gap between its outer lines. Patterned
                    // strokes are compared by bitmap coordinates, not from the stroke's start, so
                    // the brush has to be aligned to the bitmap's origin.
                    const COLORREF want =
                        s.style == ZtBorderDouble ? kWhite
                        : pattern == 0            ? kRed
                                       : PatternPixel(StrokeRows(pattern, dotsPerInch), x, y, kRed, kWhite);
                    wrong += painted.bitmap.Pixel(x, y) != want;
                }
                EXPECT_EQ(wrong, 0) << what
                                    << (s.style == ZtBorderDouble ? ": three lines, the middle one white"
                                                                  : "");
            }
        }
    }
}

TEST(CellBorderStrokes, ThickSidesMeetWithoutANotch) {
    for (int dotsPerInch : {96, 600}) {
        const BorderLineMetrics m = MetricsAt(dotsPerInch);
        const int w = m.lineWidth;
        const int left = 20 * w, top = 20 * w, right = left + 20 * w - 1, bottom = top + 10 * w - 1;
        PaintedBitmap painted(right + 20 * w, bottom + 20 * w, dotsPerInch);
        CellBorder border;
        // The third and fourth styles are the right and bottom sides, with their colours in the
        // same order; the other two sides stay empty.
        border.Set(ZtBorderNone, ZtBorderNone, ZtBorderThick, ZtBorderThick, 0, 0, kRedIndex, kRedIndex);
        DrawCellBorders(border, *painted.state, m, left, top, right, bottom, true, true);
        // Both strokes reach past the cell, so the outer corner is taken from the ink. The thick
        // lines are 3 points wide, 24 pixels at 600 dpi, hence the 3 * w square.
        const RECT ink = painted.bitmap.InkBounds(painted.bitmap.Whole());
        // The corner square, where the bottom stroke reaches over the right one, is whole.
        EXPECT_TRUE(painted.AllOf(ink.right - 3 * w, ink.bottom - 3 * w, ink.right - 1, ink.bottom - 1, kRed))
            << dotsPerInch;
        EXPECT_TRUE(painted.AllOf(left, ink.bottom - 3 * w, ink.right - 1, ink.bottom - 1, kRed))
            << dotsPerInch;
        // The right stroke is checked from the cell's top down through the corner, as the bottom
        // one is from the cell's left.
        EXPECT_TRUE(painted.AllOf(ink.right - 3 * w, top, ink.right - 1, ink.bottom - 1, kRed))
            << dotsPerInch;
    }
}

TEST(CellBorderStrokes, TheDoubleLinesMiddleIsWhiteOverAColouredFill) {
    // The solid blue fill comes first: on a bare white bitmap, a middle line that was never
    // painted would look the same as one painted white.
    PaintedBitmap painted(60, 40, 96);
    PatBlt(painted.bitmap.dc(), 0, 0, 60, 40,
           painted.state->PreparePatternFill(1, kBlueIndex, 1, FALSE, FALSE));
    DrawCellBorders(OneSide(kBorderTop, ZtBorderDouble, 0), *painted.state, BorderLineMetrics{}, 10, 10, 49,
                    29, true, true);
    // The cell starts at y = 10, so the grid line it shares with the cell above is y = 9. The
    // three lines therefore fall on 8, 9 and 10, with the white one on the grid line.
    EXPECT_TRUE(painted.AllOf(10, 9, 49, 9, kWhite));
    EXPECT_TRUE(painted.AllOf(10, 8, 49, 8, RGB(0, 0, 0)));
    EXPECT_TRUE(painted.AllOf(10, 10, 49, 10, RGB(0, 0, 0)));
    EXPECT_TRUE(painted.AllOf(10, 11, 49, 11, kBlue)) << "nothing past the three lines";
}

TEST(CellBorderStrokes, UndefinedStylesAndClearedEdgesDrawNothing) {
    PaintedBitmap painted(60, 40, 96);
    CellBorder border;
    // Two sides have thick lines that the false arguments below switch off, and the other two hold
    // the undefined styles 8 and 254. Any ink means one of the two rules failed.
    border.Set(ZtBorderThick, 8, ZtBorderThick, 254, kRedIndex, kRedIndex, kRedIndex, kRedIndex);
    DrawCellBorders(border, *painted.state, BorderLineMetrics{}, 10, 10, 49, 29, false, false);
    EXPECT_FALSE(painted.bitmap.HasInk(painted.bitmap.Whole()));
}

//===-- A row's patterns and borders in a pane -------------------------------------===//

/// A print pane at 300 dpi over a new book's first sheet (no window needed), drawn
/// through a bitmap.
class RowFormatsTest : public ::testing::Test {
protected:
    static constexpr int kPerInch = 300;

    // The resolution is preset before the device is set up, so the pane keeps 300 dpi although the
    // DC is the screen's. The area is set and the pane updated last, which readies the row and
    // column entries the tests read.
    RowFormatsTest() : book(NewReadyBook()), view(NewViewOf(book)), sheet(book->GetSheet(0)) {
        pane = std::make_unique<SheetPane>(view, kAxisPageMode, false, true);
        pane->PresetResolution(kPerInch, kPerInch);
        HDC screen = GetDC(nullptr);
        pane->SetupDevice(screen);
        ReleaseDC(nullptr, screen);
        pane->SetSheetArea(CSSRect(0, 0, 3000, 2000));
        pane->Update();
    }
    // The pane was built over the view, so it is destroyed before the view is deleted.
    ~RowFormatsTest() override {
        pane.reset();
        CSSView::Delete(view);
    }

    // Paints row 0 for an inclusive range of column entries: 0, 1 covers the first two columns and
    // 1, 1 the second alone. The colour mode is taken from the bitmap's own state, so a test sets
    // it there.
    void Paint(PaintedBitmap& painted, int firstEntry, int lastEntry) {
        DrawState& state = pane->GetDrawState();
        state.SetDC(&painted.dc);
        state.SetBrushSource(&painted.brushes);
        state.SetMonochrome(painted.state->IsMonochrome());
        const AxisEntry& row = pane->Rows().GetEntry(0);
        pane->PaintRowFormats(row.index, row.start, row.end, firstEntry, lastEntry);
        // The pane outlives the bitmap, so its state must not keep pointers to the bitmap's DC and
        // brushes. Colour is turned back on for the next paint.
        state.SetDC(nullptr);
        state.SetBrushSource(nullptr);
        state.SetMonochrome(false);
    }
    void FillSolid(int column, COLORREF colour) {
        CellFormatDesc desc(book, false);
        // Just the two pattern attributes are marked as defined. The colour is given as an RGB
        // value here, while the border calls take palette indexes.
        desc.SetDefined(ZtCellPatternStyle, true);
        desc.SetDefined(ZtCellPatternFG, true);
        desc.pattern = 1;
        desc.patternForeground = colour;
        ASSERT_EQ(0, sheet->ApplyFormatDesc(CellRef(0, int16_t(column)), CellRef(0, int16_t(column)), desc));
    }

    CSSBook* book;
    CSSView* view;
    CSSSheet* sheet;
    std::unique_ptr<SheetPane> pane;
};

TEST_F(RowFormatsTest, ANeighboursPatternLeavesTheSharedEdgesBorderWhole) {
    // A1 has a thick right side on the edge it shares with B1, whose solid blue
    // pattern is painted in the same pass.
    ASSERT_EQ(0, sheet->SetRangeBorder(CellRef(0, 0), CellRef(0, 0), -1, -1, ZtBorderThick, -1, -1, false, 0,
                                       0, kRedIndex, 0, 0));
    FillSolid(1, kBlue);
    const AxisEntry a = pane->Columns().GetEntry(0), b = pane->Columns().GetEntry(1);
    const AxisEntry row = pane->Rows().GetEntry(0);
    // At 300 dpi this is 4 pixels, so the thick side is 12 pixels wide and reaches well into both
    // cells.
    const int w = PaneLineMetrics(*pane).lineWidth;
    ASSERT_EQ(w, (kPerInch + 36) / 72);
    PaintedBitmap painted(b.end + 50, row.end + 50, kPerInch);
    Paint(painted, 0, 1);

    // Halfway down the row keeps the samples away from its top and bottom edges. With a 2-pixel
    // grid line, the thick side runs from a.end - 6 to a.end + 5, so it covers both pixels sampled
    // at the edge, and the columns' middles lie beyond it.
    const int y = (row.start + row.end) / 2;
    EXPECT_EQ(painted.bitmap.Pixel(a.end, y), kRed) << "A1's right side on its last pixel column";
    EXPECT_EQ(painted.bitmap.Pixel(b.start, y), kRed) << "the thick side reaches into B1 and stays";
    EXPECT_EQ(painted.bitmap.Pixel((b.start + b.end) / 2, y), kBlue) << "B1's pattern";
    EXPECT_EQ(painted.bitmap.Pixel((a.start + a.end) / 2, y), kWhite) << "A1 has no pattern";
}

TEST_F(RowFormatsTest, TheLeftSideOfACellLiesOnItsNeighboursLastColumn) {
    // Style and colour stand at the same place in their groups of five, here the second, which is
    // the left side. The sides given as -1 must add no ink, or the width check below would fail.
    ASSERT_EQ(0, sheet->SetRangeBorder(CellRef(0, 1), CellRef(0, 1), -1, ZtBorderThin, -1, -1, -1, false, 0,
                                       kRedIndex, 0, 0, 0));
    const AxisEntry a = pane->Columns().GetEntry(0), b = pane->Columns().GetEntry(1);
    const AxisEntry row = pane->Rows().GetEntry(0);
    const BorderLineMetrics m = PaneLineMetrics(*pane);
    PaintedBitmap painted(b.end + 50, row.end + 50, kPerInch);
    Paint(painted, 1, 1); // B1 alone, as a repaint of its column
    const RECT ink = painted.bitmap.InkBounds(painted.bitmap.Whole());
    // Exactly one line's width shows that a single stroke was drawn, although most of it may lie
    // outside the cell being painted.
    EXPECT_EQ(ink.right - ink.left, m.lineWidth);
    // The stroke must begin no later than the grid line's first pixel and, by the next check,
    // reach its last. At 300 dpi a centred one covers a.end - 2 to a.end + 1.
    EXPECT_LE(ink.left, a.end - m.gridWidth + 1) << "over A1's last pixels, the shared grid line";
    EXPECT_GE(ink.right - 1, a.end);
    EXPECT_LT(ink.right - 1, b.start + m.lineWidth) << "nothing deep inside B1";
}

TEST_F(RowFormatsTest, WithoutPatternsOrColourOnlyBordersAreDrawn) {
    FillSolid(0, kBlue);
    ASSERT_EQ(0, sheet->SetRangeBorder(CellRef(0, 0), CellRef(0, 0), -1, -1, -1, -1, ZtBorderThin, false, 0,
                                       0, 0, 0, kRedIndex));
    const AxisEntry a = pane->Columns().GetEntry(0);
    const AxisEntry row = pane->Rows().GetEntry(0);
    // Each round has its own reason to leave the pattern out: first the pane's flag with colour
    // on, then monochrome drawing with the flag off.
    for (bool monochrome : {false, true}) {
        PaintedBitmap painted(a.end + 50, row.end + 50, kPerInch);
        painted.state->SetMonochrome(monochrome);
        if (!monochrome)
            pane->AddFlags(kPaneNoPatterns);
        Paint(painted, 0, 0);
        // Clearing the flag in each round lets the second one test monochrome alone.
        pane->ClearFlags(kPaneNoPatterns);
        EXPECT_EQ(painted.bitmap.Pixel((a.start + a.end) / 2, (row.start + row.end) / 2), kWhite)
            << monochrome;
        // The row's last pixel lies on its bottom grid line, so the thin stroke must cover it in
        // both rounds.
        EXPECT_EQ(painted.bitmap.Pixel((a.start + a.end) / 2, row.end), monochrome ? RGB(0, 0, 0) : kRed)
            << "the bottom side, black without colour";
    }
}

} // namespace
