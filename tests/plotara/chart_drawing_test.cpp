// What the charting control draws: bars of the right relative heights, a pie's sectors
// in order, lines through the points, all inside the rectangle given, the same into a
// metafile as into a bitmap, the selection marked on the screen only.

#include "plotara_test_support.h"

#include "support/emf_records.h"
#include "support/gdi_test_support.h"

#include <cmath>
#include <numbers>

namespace {

// Draws charts through the DLL's draw call into 200 by 150 memory bitmaps and judges the picture
// by counting pixels of exact colours. A test typically makes a chart handle, feeds it through a
// TextTableHost, may switch the kind by sending a WM_CHAR key, and then draws. RunsInRow and
// ExtentInColumn scan the result, and BarsOf combines them to find bars. The scans cover the full
// kWidth by kHeight, so a bitmap handed to them must have that size. Later tests compare a
// replayed metafile, selection marks and a real window in the same way.
constexpr int kWidth = 200;
constexpr int kHeight = 150;
// Stands for a pixel nothing was drawn on: the tests count whatever differs from it, so both a
// fresh bitmap and the default backdrop have to be white.
constexpr COLORREF kWhite = RGB(255, 255, 255);

/// One coloured run of a bitmap's column or row.
struct PixelRun {
    int first = 0;
    int last = -1; ///< inclusive; last < first: none
    // Clamped at 0 so that the empty markers work: {150, -1} would otherwise give -150.
    int Length() const { return std::max(0, last - first + 1); }
};

/// The runs of pixels of the colour along row y.
std::vector<PixelRun> RunsInRow(const MemoryBitmap& bitmap, int y, COLORREF colour) {
    std::vector<PixelRun> runs;
    for (int x = 0; x < kWidth; ++x) {
        if (bitmap.Pixel(x, y) != colour) {
            continue;
        }
        // A gap starts a new run: matches at x = 3, 4 and 7 give {3, 4} and {7, 7}.
        if (runs.empty() || runs.back().last != x - 1) {
            runs.push_back({x, x});
        } else {
            runs.back().last = x;
        }
    }
    return runs;
}

/// The pixels of the colour from the top to the bottom of column x, as one run.
PixelRun ExtentInColumn(const MemoryBitmap& bitmap, int x, COLORREF colour) {
    // Starts inside out so the first match sets both ends. A column without the colour keeps first
    // = kHeight, which the line test reads as "no point". Gaps are not noticed: matches at rows 10
    // and 90 alone give a length of 81.
    PixelRun run{kHeight, -1};
    for (int y = 0; y < kHeight; ++y) {
        if (bitmap.Pixel(x, y) == colour) {
            run.first = std::min(run.first, y);
            run.last = std::max(run.last, y);
        }
    }
    return run;
}

/// The heights of the bars of the first series, left to right.
std::vector<PixelRun> BarsOf(const MemoryBitmap& bitmap) {
    // Compared exactly, so a pixel blended with its neighbour would not count as part of a bar.
    const COLORREF series = RGB(0x33, 0x66, 0xCC);
    std::vector<PixelRun> bars;
    std::vector<int> seen;
    for (int y = 0; y < kHeight; ++y) {
        for (const PixelRun& run : RunsInRow(bitmap, y, series)) {
            // A bar has the same centre in each row it crosses, so centres less than 3 pixels
            // apart are taken as one bar. Bars whose centres lie closer than that would be merged.
            const int centre = (run.first + run.last) / 2;
            if (std::none_of(seen.begin(), seen.end(), [&](int x) { return std::abs(x - centre) < 3; })) {
                seen.push_back(centre);
            }
        }
    }
    // Rows are scanned from the top, so the tallest bar is found first. For 1, 2, 4 that is the
    // rightmost one; sorting by x makes the index match the order of the values.
    std::sort(seen.begin(), seen.end());
    for (int x : seen) {
        bars.push_back(ExtentInColumn(bitmap, x, series));
    }
    return bars;
}

// Draws at a scale of 1 to 1. It returns void because ASSERT_EQ needs that, and a failure leaves
// only this helper: the calling test goes on.
void Draw(GxChartHandle chart, HDC dc, long mode, const RECT& area) {
    ASSERT_EQ(DllForm().draw(chart, dc, mode, &area, 1, 1), GxChOk);
}

TEST(PlotaraDrawing, BarsHaveTheHeightsOfTheirValuesFromTheZeroLine) {
    struct Case {
        std::vector<double> values;
    };
    // Covers values all above zero, values on both sides of it with either sign first, and a lone
    // bar that has to fill the whole span.
    for (const Case& c : {Case{{1, 2, 4}}, Case{{-2, 2, 1}}, Case{{3}}, Case{{0.5, -1.5}}}) {
        HandleChartForTest chart;
        TextTableHost::Rows rows;
        for (double value : c.values) {
            // The value travels as text, 0.5 as "0.500000", so the chart has to read the number
            // out of the cell.
            rows.push_back({"cat", std::to_string(value)});
        }
        TextTableHost host(chart.handle(), rows);
        MemoryBitmap bitmap(kWidth, kHeight);
        Draw(chart.handle(), bitmap.dc(), GxChDrawScreen, {0, 0, kWidth, kHeight});

        const std::vector<PixelRun> bars = BarsOf(bitmap);
        // Fatal, because the loops below use one index for both the bars and the values.
        ASSERT_EQ(bars.size(), c.values.size());
        // Both limits start at 0 to keep the zero line in the range: 1, 2, 4 give 0 to 4, and -2,
        // 2, 1 give -2 to 2.
        double low = 0;
        double high = 0;
        for (double value : c.values) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
        // The bars together span the value range, which always holds 0.
        int top = kHeight;
        int bottom = 0;
        for (const PixelRun& bar : bars) {
            top = std::min(top, bar.first);
            bottom = std::max(bottom, bar.last);
        }
        // Both ends are inclusive, hence the 1.
        const double span = bottom - top + 1;
        for (size_t i = 0; i < bars.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "value " << c.values[i]);
            // For 1, 2, 4 the first bar should take a quarter of the span, so 25 rows if the span
            // is 100. The 1.5 leaves room for rounding at both ends of a bar.
            EXPECT_NEAR(bars[i].Length(), std::abs(c.values[i]) / (high - low) * span, 1.5);
            // Every bar ends on the zero line: bars up share their bottom, bars down their top,
            // and the two meet across the axis.
            const PixelRun& first = bars[0];
            if ((c.values[i] > 0) == (c.values[0] > 0)) {
                EXPECT_EQ(c.values[i] > 0 ? bars[i].last : bars[i].first,
                          c.values[0] > 0 ? first.last : first.first);
            } else {
                const PixelRun& up = c.values[i] > 0 ? bars[i] : first;
                const PixelRun& down = c.values[i] > 0 ? first : bars[i];
                // Rows grow downwards, so the falling bar starts just below the last row of the
                // rising one. A difference of 0 to 2 passes, which allows them to share the axis
                // row.
                EXPECT_NEAR(down.first - up.last, 1, 1);
            }
        }
    }
}

TEST(PlotaraDrawing, EachSeriesHasItsColourAndTheFirstRowNamesTheSeries) {
    HandleChartForTest chart;
    TextTableHost host(chart.handle(), {{"", "North", "South"}, {"Jan", "2", "4"}, {"Feb", "4", "2"}});
    MemoryBitmap bitmap(kWidth, kHeight);
    Draw(chart.handle(), bitmap.dc(), GxChDrawScreen, {0, 0, kWidth, kHeight});
    const int low = kHeight - 30; // under every bar's top, above the labels
    const std::vector<PixelRun> first = RunsInRow(bitmap, low, RGB(0x33, 0x66, 0xCC));
    const std::vector<PixelRun> second = RunsInRow(bitmap, low, RGB(0xDC, 0x39, 0x12));
    ASSERT_EQ(first.size(), 2u) << "two categories of the first series, the name row no values";
    ASSERT_EQ(second.size(), 2u);
    EXPECT_LT(first[0].last, second[0].first) << "within a category the series stand side by side";
    EXPECT_LT(second[0].last, first[1].first);
    // January holds 2 and 4, so the first series' bar doubled must equal the second's, within 2
    // pixels.
    EXPECT_NEAR(
        ExtentInColumn(bitmap, (first[0].first + first[0].last) / 2, RGB(0x33, 0x66, 0xCC)).Length() * 2,
        ExtentInColumn(bitmap, (second[0].first + second[0].last) / 2, RGB(0xDC, 0x39, 0x12)).Length(), 2);
}

TEST(PlotaraDrawing, APiesSectorsRunClockwiseFromTwelveInTheOrderOfTheCategories) {
    HandleChartForTest chart;
    TextTableHost host(chart.handle(), {{"a", "1"}, {"b", "1"}, {"c", "2"}, {"d", "-5"}, {"e", ""}});
    // The key 'p' turns the chart into a pie; no window is needed for it.
    ASSERT_EQ(DllForm().winProc(chart.handle(), nullptr, WM_CHAR, 'p', 0, nullptr), GxChOk);
    MemoryBitmap bitmap(kWidth, kHeight);
    Draw(chart.handle(), bitmap.dc(), GxChDrawScreen, {0, 0, kWidth, kHeight});

    const COLORREF colours[] = {RGB(0x33, 0x66, 0xCC), RGB(0xDC, 0x39, 0x12), RGB(0xFF, 0x99, 0x00)};
    // Starts inside out so the first coloured pixel sets all four sides. Right and bottom are
    // exclusive, and if no colour is found the width is -200 and the assertion below stops the
    // test.
    RECT disc{kWidth, kHeight, 0, 0};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (std::find(std::begin(colours), std::end(colours), bitmap.Pixel(x, y)) != std::end(colours)) {
                disc = {std::min<LONG>(disc.left, x), std::min<LONG>(disc.top, y),
                        std::max<LONG>(disc.right, x + 1), std::max<LONG>(disc.bottom, y + 1)};
            }
        }
    }
    ASSERT_GT(disc.right - disc.left, 40);
    EXPECT_NEAR(disc.right - disc.left, disc.bottom - disc.top, 2) << "a circle";
    const double cx = (disc.left + disc.right) / 2.0;
    const double cy = (disc.top + disc.bottom) / 2.0;
    const double r = (disc.right - disc.left) / 4.0; // halfway out
    struct Sample {
        double degrees;
        int colour;
    };
    // 1 + 1 + 2: a quarter, a quarter, a half; the negative and the empty value get no sector.
    for (const Sample s : {Sample{20, 0}, Sample{70, 0}, Sample{100, 1}, Sample{170, 1}, Sample{190, 2},
                           Sample{270, 2}, Sample{350, 2}}) {
        const double radians = s.degrees * std::numbers::pi / 180;
        // Sine for x and minus cosine for y turn clockwise from twelve, as rows grow downwards: 90
        // degrees lands at (cx + r, cy), right of the centre.
        const int x = static_cast<int>(std::lround(cx + r * std::sin(radians)));
        const int y = static_cast<int>(std::lround(cy - r * std::cos(radians)));
        EXPECT_EQ(bitmap.Pixel(x, y), colours[s.colour]) << s.degrees << " degrees";
    }
}

TEST(PlotaraDrawing, ALineRunsThroughItsPointsAndBreaksAtAMissingValue) {
    HandleChartForTest chart;
    TextTableHost host(chart.handle(), {{"1"}, {"3"}, {""}, {"2"}});
    ASSERT_EQ(DllForm().winProc(chart.handle(), nullptr, WM_CHAR, 'l', 0, nullptr), GxChOk);
    MemoryBitmap bitmap(kWidth, kHeight);
    Draw(chart.handle(), bitmap.dc(), GxChDrawScreen, {0, 0, kWidth, kHeight});
    const COLORREF line = RGB(0x33, 0x66, 0xCC);
    // Four categories of 46 pixels from x = 8: the points at their centres.
    std::vector<int> tops;
    for (int category = 0; category < 4; ++category) {
        // The centres are x = 31, 77, 123 and 169. The first coloured row is the top of the line
        // there, so a smaller number means a larger value.
        tops.push_back(ExtentInColumn(bitmap, 8 + 46 * category + 23, line).first);
    }
    EXPECT_LT(tops[1], tops[3]);
    EXPECT_LT(tops[3], tops[0]);
    EXPECT_EQ(tops[2], kHeight) << "no point for the missing value";
    // x = 54 lies midway between the first two centres, where only a connecting line can leave
    // colour.
    EXPECT_NE(ExtentInColumn(bitmap, 8 + 46, line).Length(), 0) << "a line between the first two points";
    // x = 141 lies between the missing point at 123 and the last one at 169, so a line bridging
    // the gap would cross it.
    EXPECT_EQ(ExtentInColumn(bitmap, 8 + 46 * 3 - 5, line).Length(), 0) << "none into the missing value";
}

TEST(PlotaraDrawing, EveryKindDrawsInsideItsRectangleOnItsBackdropOnly) {
    for (char kind : {'b', 'l', 'p'}) {
        SCOPED_TRACE(kind);
        HandleChartForTest chart;
        // The long label and the large values of both signs press text and shapes against the
        // edges of a small rectangle.
        TextTableHost host(chart.handle(), {{"", "S"}, {"a long category label", "1e6"}, {"b", "-3e6"}});
        ASSERT_EQ(DllForm().winProc(chart.handle(), nullptr, WM_CHAR, kind, 0, nullptr), GxChOk);
        ASSERT_EQ(DllForm().setBackdrop(chart.handle(), RGB(255, 255, 0)), GxChOk);
        MemoryBitmap bitmap(kWidth, kHeight);
        // Set off from all four sides of the bitmap, so that drawing which ignores the rectangle's
        // origin shows up as pixels outside.
        const RECT area{40, 30, 160, 120};
        Draw(chart.handle(), bitmap.dc(), GxChDrawPrinter, area);
        EXPECT_EQ(bitmap.Pixel(area.left, area.top), RGB(255, 255, 0));
        EXPECT_EQ(bitmap.Pixel(area.right - 1, area.bottom - 1), RGB(255, 255, 0));
        int outside = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const POINT point{x, y};
                // Adds 1 for each stray pixel. PtInRect leaves out the right and bottom edges, so
                // column 160 and row 120 already count as outside.
                outside += !PtInRect(&area, point) && bitmap.Pixel(x, y) != kWhite;
            }
        }
        EXPECT_EQ(outside, 0);
    }
}

TEST(PlotaraDrawing, AnEmptyOrTinyRectangleOrNoDataDrawsWithoutFault) {
    HandleChartForTest chart;
    MemoryBitmap bitmap(kWidth, kHeight);
    // In turn: no width, right and bottom before left and top, too small for any plot, and full
    // size without data.
    for (const RECT& area :
         {RECT{10, 10, 10, 50}, RECT{50, 50, 10, 10}, RECT{0, 0, 3, 3}, RECT{0, 0, kWidth, kHeight}}) {
        Draw(chart.handle(), bitmap.dc(), GxChDrawScreen, area);
    }
    // The rectangles with nothing to draw succeed and count as draws too.
    EXPECT_EQ(chart.Describe().draws, 4);
    EXPECT_EQ(bitmap.Pixel(kWidth / 2, kHeight / 2), kWhite) << "no data: the backdrop alone";
}

TEST(PlotaraDrawing, AMetafileHoldsTheSamePictureAsTheBitmap) {
    HandleChartForTest chart;
    TextTableHost host(chart.handle(), {{"x", "1"}, {"y", "3"}});
    const RECT area{0, 0, kWidth, kHeight};
    MemoryBitmap direct(kWidth, kHeight);
    Draw(chart.handle(), direct.dc(), GxChDrawScreen, area);

    EmfRecorder recorder(area);
    Draw(chart.handle(), recorder.dc(), GxChDrawMetafile, area);
    const std::vector<EmfRecord>& records = recorder.Finish();
    EXPECT_FALSE(EmfRecorder::OfType(records, EMR_SAVEDC).empty());
    // Each saved device context state must be restored, or playing the metafile would leave the
    // host's context changed.
    EXPECT_EQ(EmfRecorder::OfType(records, EMR_SAVEDC).size(),
              EmfRecorder::OfType(records, EMR_RESTOREDC).size());
    MemoryBitmap played(kWidth, kHeight);
    // Played into the rectangle it was recorded for, so rows can be compared directly, give or
    // take one for the metafile's scaling.
    ASSERT_TRUE(PlayEnhMetaFile(played.dc(), recorder.metafile(), &area));

    const std::vector<PixelRun> drawn = BarsOf(direct);
    const std::vector<PixelRun> replayed = BarsOf(played);
    ASSERT_EQ(drawn.size(), 2u);
    ASSERT_EQ(replayed.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(replayed[i].first, drawn[i].first, 1);
        EXPECT_NEAR(replayed[i].last, drawn[i].last, 1);
    }
}

TEST(PlotaraDrawing, TheSelectedPartIsMarkedOnTheScreenOnly) {
    HandleChartForTest chart;
    TextTableHost host(chart.handle(), {{"1"}});
    ASSERT_EQ(DllForm().selectPart(chart.handle(), GxChPartChartArea, 0, 0, 0, 0), GxChOk);
    const RECT area{0, 0, kWidth, kHeight};
    // Each call draws into a bitmap of its own, so a mark from one mode cannot be counted for the
    // next.
    const auto framePixels = [&](long mode) {
        MemoryBitmap bitmap(kWidth, kHeight);
        Draw(chart.handle(), bitmap.dc(), mode, area);
        int marked = 0;
        // Row 1 is just inside the chart's top edge, where the frame of the selected chart area
        // runs.
        for (int x = 2; x < kWidth - 2; ++x) {
            marked += bitmap.Pixel(x, 1) != kWhite;
        }
        return marked;
    };
    EXPECT_GT(framePixels(GxChDrawScreen), 10);
    EXPECT_EQ(framePixels(GxChDrawPrinter), 0);
    EXPECT_EQ(framePixels(GxChDrawMetafile), 0);
    ASSERT_EQ(DllForm().selectPart(chart.handle(), GxChPartNone, 0, 0, 0, 0), GxChOk);
    EXPECT_EQ(framePixels(GxChDrawScreen), 0);
}

TEST(PlotaraDrawing, AClickInTheWindowSelectsThePointUnderIt) {
    HandleChartForTest chart;
    TextTableHost host(chart.handle(), {{"5"}});
    HWND window =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(DllForm().setHwnd(chart.handle(), window), GxChOk);
    RECT client{};
    GetClientRect(window, &client);
    // The one bar stands in the middle of the plot; a corner of the chart is its area.
    ASSERT_EQ(DllForm().winProc(chart.handle(), window, WM_LBUTTONDOWN, MK_LBUTTON,
                                MAKELPARAM(client.right / 2, client.bottom / 2), nullptr),
              GxChOk);
    MemoryBitmap bitmap(kWidth, kHeight);
    // Drawn into the window's client rectangle, so the picture has the same coordinates as the
    // click.
    Draw(chart.handle(), bitmap.dc(), GxChDrawScreen, client);
    const PixelRun bar = BarsOf(bitmap).at(0);
    // Reads the bitmap by reference but keeps the bar's top as first measured, so the same row is
    // checked before and after Escape.
    const auto frameAbove = [&] {
        int marked = 0;
        for (int x = 0; x < kWidth; ++x) {
            marked += bitmap.Pixel(x, bar.first - 2) != kWhite;
        }
        return marked;
    };
    EXPECT_GT(frameAbove(), 3) << "the point's frame above its bar";
    ASSERT_EQ(DllForm().winProc(chart.handle(), window, WM_KEYDOWN, VK_ESCAPE, 0, nullptr), GxChOk);
    // Wipes the first picture, so a frame left over from it cannot be mistaken for a new one.
    bitmap.Clear();
    Draw(chart.handle(), bitmap.dc(), GxChDrawScreen, client);
    EXPECT_EQ(frameAbove(), 0) << "Escape ends the selection";
    DestroyWindow(window);
}

TEST(PlotaraDrawing, TheWindowIsPaintedThroughTheWindowProcedure) {
    HandleChartForTest chart;
    TextTableHost host(chart.handle(), {{"5"}});
    HWND window =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
    // A hidden window collects no update region, and showing it without activation leaves the
    // focus where it was.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    ASSERT_EQ(DllForm().setHwnd(chart.handle(), window), GxChOk);
    InvalidateRect(window, nullptr, FALSE);
    // Makes sure there is something to validate; without it the check after the paint would pass
    // for nothing.
    ASSERT_TRUE(GetUpdateRect(window, nullptr, FALSE));
    ASSERT_EQ(DllForm().winProc(chart.handle(), window, WM_PAINT, 0, 0, nullptr), GxChOk);
    // Were the region left invalid, Windows would keep sending WM_PAINT.
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "painted and validated";
    EXPECT_EQ(chart.Describe().draws, 1);
    DestroyWindow(window);
}

} // namespace
