//===- plotara/chart_drawing.cpp - Laying out and painting a chart ---------===//

#include "plotara/chart_drawing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <type_traits>

namespace {

// Works in two steps joined by a ChartGeometry: LayOutChart places the title, the plot and a mark
// for each value to be shown, then PaintChart draws from these places and HitTestChart looks a
// point up in them. Painting needs the look, data and scale that the layout was made from, because
// marks name their series and points by number. Bar and line marks are stored series by series
// with rising point numbers, and PaintLines relies on that. Small guards put the device context
// back as it was.
constexpr long kMargin = 8;
constexpr long kFontHeight = 12;
constexpr long kLabelGap = 4;
constexpr long kMarkerRadius = 3;
constexpr long kLineWidth = 2;
/// Bars fill this share of a category's width; the rest is the gap between groups.
constexpr double kBarGroupShare = 0.8;
/// The largest step, in degrees, between two corners of a pie sector's arc.
constexpr double kArcStep = 2.0;

/// A GDI object deleted with its wrapper.
struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using GdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, GdiObjectDeleter>;

/// Selects an object into a device context for the guard's life.
class SelectedObject {
public:
    // A null object is not selected, and the destructor then has nothing to put back. Declare the
    // guard after the GdiObject it selects: it is then destroyed first, and the object is out of
    // the device context before DeleteObject gets it.
    SelectedObject(HDC dc, HGDIOBJ object)
        : m_dc(dc), m_old(object != nullptr ? SelectObject(dc, object) : nullptr) {}
    ~SelectedObject() {
        if (m_old != nullptr) {
            SelectObject(m_dc, m_old);
        }
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

/// Saves the device context's state for the guard's life.
class SavedState {
public:
    explicit SavedState(HDC dc) : m_dc(dc), m_level(SaveDC(dc)) {}
    ~SavedState() {
        if (m_level != 0) {
            RestoreDC(m_dc, m_level);
        }
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    HDC m_dc;
    int m_level;
};

long Rounded(double value) {
    constexpr double kLimit = 1 << 30; // far outside any device, far inside long
    // The clamp comes before the conversion, as lround has no defined result for a value outside
    // long; 1e12 becomes 1073741824.
    return static_cast<long>(std::lround(std::clamp(value, -kLimit, kLimit)));
}

long Width(const RECT& rect) {
    return rect.right - rect.left;
}
long Height(const RECT& rect) {
    return rect.bottom - rect.top;
}
// Counts a rectangle turned inside out as empty too, which is what margins wider than the area
// produce.
bool IsEmpty(const RECT& rect) {
    return Width(rect) <= 0 || Height(rect) <= 0;
}

bool HasCategoryLabels(const ChartSeriesSet& data) {
    return std::any_of(data.categories.begin(), data.categories.end(),
                       [](const std::string& name) { return !name.empty(); });
}

/// The value range of every series, widened to hold 0 and never empty.
std::pair<double, double> ValueRange(const ChartSeriesSet& data) {
    double low = 0;
    double high = 0;
    for (const ChartSeries& series : data.series) {
        for (const std::optional<double>& value : series.values) {
            if (value) {
                low = std::min(low, *value);
                high = std::max(high, *value);
            }
        }
    }
    // Without values, or with nothing but zeros, the range becomes 0 to 1, so that heightOf does
    // not divide by 0.
    if (high - low <= 0 || !std::isfinite(high - low)) {
        high = low + 1;
    }
    return {low, high};
}

// Each series needs an entry for every point, as values are indexed up to PointCount; an absent
// value is an empty optional, not a shorter list.
void LayOutBars(const ChartSeriesSet& data, ChartGeometry& geometry, ChartScale scale, bool lines) {
    const size_t points = data.PointCount();
    if (points == 0 || data.series.empty()) {
        return;
    }
    const auto [low, high] = ValueRange(data);
    const RECT& plot = geometry.plot;
    const auto heightOf = [&](double value) {
        // Device y grows downwards, so the height is taken off the bottom. With a range of 0 to 10
        // and a plot 100 high that ends at 200, the value 5 lies at 150.
        return plot.bottom - Rounded((value - low) / (high - low) * Height(plot));
    };
    geometry.baseline = heightOf(0);
    const double group = static_cast<double>(Width(plot)) / static_cast<double>(points);
    // A plot 200 wide with 4 points gives groups of 50; two series then get bars of 20. The first
    // group has a gap of 5, bars at 5 to 25 and 25 to 45, and another gap of 5.
    const double barWidth = group * kBarGroupShare / static_cast<double>(data.series.size());
    const long marker = scale.Of(kMarkerRadius);
    for (size_t s = 0; s < data.series.size(); ++s) {
        for (size_t p = 0; p < points; ++p) {
            const std::optional<double>& value = data.series[s].values[p];
            if (!value) {
                continue;
            }
            ChartMark mark;
            mark.series = static_cast<long>(s + 1);
            mark.point = static_cast<long>(p + 1);
            const long y = heightOf(*value);
            if (lines) {
                const long x = plot.left + Rounded(group * (static_cast<double>(p) + 0.5));
                // The extra 1 makes up for the right and bottom edges, which GDI leaves out: a
                // radius of 3 gives a square of 7 with x in its middle.
                mark.bounds = {x - marker, y - marker, x + marker + 1, y + marker + 1};
            } else {
                const double left = plot.left + group * static_cast<double>(p) +
                                    group * (1 - kBarGroupShare) / 2 + barWidth * static_cast<double>(s);
                mark.bounds.left = Rounded(left);
                // Keeps a bar at least one pixel wide when many share a narrow plot, so it can
                // still be seen and clicked.
                mark.bounds.right = std::max(mark.bounds.left + 1, Rounded(left + barWidth));
                // A negative value lies below the baseline, so top and bottom are sorted to keep
                // the rectangle the right way up.
                mark.bounds.top = std::min(y, geometry.baseline);
                mark.bounds.bottom = std::max(y, geometry.baseline);
            }
            geometry.marks.push_back(mark);
        }
    }
}

void LayOutPie(const ChartSeriesSet& data, ChartGeometry& geometry) {
    if (data.series.empty()) {
        return;
    }
    const ChartSeries& series = data.series.front();
    double total = 0;
    for (const std::optional<double>& value : series.values) {
        // Absent, zero and negative values add nothing here and get no mark below, so the sweeps
        // of the others still make up 360 degrees.
        total += value && *value > 0 ? *value : 0;
    }
    if (!(total > 0) || !std::isfinite(total)) {
        return;
    }
    const RECT& plot = geometry.plot;
    geometry.radius = std::min(Width(plot), Height(plot)) / 2;
    geometry.centre = {plot.left + Width(plot) / 2, plot.top + Height(plot) / 2};
    const POINT c = geometry.centre;
    const long r = geometry.radius;
    double angle = 0;
    for (size_t p = 0; p < series.values.size(); ++p) {
        const std::optional<double>& value = series.values[p];
        if (!value || *value <= 0) {
            continue;
        }
        ChartMark mark;
        mark.series = 1;
        // The number counts skipped categories too: with the second value absent, the marks are
        // points 1 and 3, and the third category keeps its colour.
        mark.point = static_cast<long>(p + 1);
        // Every sector gets the square of the whole circle, so bounds cannot tell sectors apart;
        // HitTestChart goes by the angles instead.
        mark.bounds = {c.x - r, c.y - r, c.x + r, c.y + r};
        mark.startAngle = angle;
        // The values 1, 2 and 1 give sweeps of 90, 180 and 90 degrees, starting at 0, 90 and 270.
        mark.sweep = *value / total * 360.0;
        angle += mark.sweep;
        geometry.marks.push_back(mark);
    }
}

POINT OnCircle(POINT centre, long radius, double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    // Sine goes with x and cosine with y because 0 degrees is at the top and angles run clockwise:
    // 90 degrees at radius 100 is 100 to the right of the centre.
    return {centre.x + Rounded(radius * std::sin(radians)), centre.y - Rounded(radius * std::cos(radians))};
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    GdiObject brush(CreateSolidBrush(colour));
    if (brush) {
        FillRect(dc, &rect, static_cast<HBRUSH>(brush.get()));
    }
}

GdiObject LabelFont(ChartScale scale) {
    // A negative height asks for the height of the characters; a positive one would include the
    // leading above them.
    return GdiObject(CreateFontA(-scale.Of(kFontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                 ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_SWISS, "Arial"));
}

void DrawLabel(HDC dc, const std::string& text, RECT box) {
    if (!text.empty() && !IsEmpty(box)) {
        // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in
        // a name from turning into an underline.
        DrawTextA(dc, text.data(), static_cast<int>(text.size()), &box,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
}

void PaintAxes(HDC dc, const ChartGeometry& geometry) {
    GdiObject pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    SelectedObject selected(dc, pen.get());
    const RECT& plot = geometry.plot;
    MoveToEx(dc, plot.left, plot.top, nullptr);
    LineTo(dc, plot.left, plot.bottom);
    MoveToEx(dc, plot.left, geometry.baseline, nullptr);
    LineTo(dc, plot.right, geometry.baseline);
}

void PaintBars(HDC dc, const ChartGeometry& geometry) {
    for (const ChartMark& mark : geometry.marks) {
        FillSolid(dc, mark.bounds, ChartColour(static_cast<size_t>(mark.series - 1)));
    }
}

void PaintLines(HDC dc, const ChartSeriesSet& data, const ChartGeometry& geometry, ChartScale scale) {
    for (size_t s = 0; s < data.series.size(); ++s) {
        GdiObject pen(CreatePen(PS_SOLID, scale.Of(kLineWidth), ChartColour(s)));
        SelectedObject selected(dc, pen.get());
        std::vector<POINT> run;
        long lastPoint = 0;
        const auto endRun = [&] {
            // A value with absent neighbours makes a run of one, which has no line to draw and
            // shows as a marker alone.
            if (run.size() >= 2) {
                Polyline(dc, run.data(), static_cast<int>(run.size()));
            }
            run.clear();
        };
        for (const ChartMark& mark : geometry.marks) {
            if (mark.series != static_cast<long>(s + 1)) {
                continue;
            }
            // With points 1, 2, 4 and 5, point 4 is not 2 + 1, so the line is drawn as 1 to 2 and
            // 4 to 5. A series that starts late merely ends an empty run.
            if (mark.point != lastPoint + 1) {
                endRun(); // an absent value breaks the line
            }
            // Gets back the centre that LayOutBars put the marker around: for x = 100 and a radius
            // of 3, (97 + 104) / 2 is 100.
            run.push_back(
                {(mark.bounds.left + mark.bounds.right) / 2, (mark.bounds.top + mark.bounds.bottom) / 2});
            lastPoint = mark.point;
        }
        endRun();
    }
    // The markers have a pass of their own, after the lines of all series, so that no line covers
    // them.
    for (const ChartMark& mark : geometry.marks) {
        FillSolid(dc, mark.bounds, ChartColour(static_cast<size_t>(mark.series - 1)));
    }
}

void PaintPie(HDC dc, const ChartLook& look, const ChartGeometry& geometry) {
    // Outlines in the backdrop colour show as thin gaps between the sectors.
    GdiObject pen(CreatePen(PS_SOLID, 1, look.backdrop));
    SelectedObject selectedPen(dc, pen.get());
    for (const ChartMark& mark : geometry.marks) {
        std::vector<POINT> corners{geometry.centre};
        // A sweep of 90 degrees takes 45 steps, hence 46 points on the arc plus the centre;
        // Polygon closes the shape itself. At least one step keeps the division below from being
        // by 0.
        const int steps = std::max(1, static_cast<int>(std::ceil(mark.sweep / kArcStep)));
        for (int i = 0; i <= steps; ++i) {
            corners.push_back(
                OnCircle(geometry.centre, geometry.radius, mark.startAngle + mark.sweep * i / steps));
        }
        GdiObject brush(CreateSolidBrush(ChartColour(static_cast<size_t>(mark.point - 1))));
        SelectedObject selectedBrush(dc, brush.get());
        Polygon(dc, corners.data(), static_cast<int>(corners.size()));
    }
}

void PaintCategoryLabels(HDC dc, const ChartSeriesSet& data, const ChartGeometry& geometry) {
    const size_t points = data.PointCount();
    // A height of 0 stands for no label band: a pie, a chart whose categories have no names, or a
    // plot with no room.
    if (geometry.labelHeight == 0 || points == 0) {
        return;
    }
    const RECT& plot = geometry.plot;
    const double group = static_cast<double>(Width(plot)) / static_cast<double>(points);
    for (size_t p = 0; p < points; ++p) {
        const RECT box{plot.left + Rounded(group * static_cast<double>(p)), plot.bottom,
                       plot.left + Rounded(group * static_cast<double>(p + 1)),
                       plot.bottom + geometry.labelHeight};
        DrawLabel(dc, data.categories[p], box);
    }
}

void PaintSelection(HDC dc, const ChartGeometry& geometry, const ChartSelection& selection) {
    if (selection.part == GxChPartChartArea) {
        RECT frame = geometry.area;
        InflateRect(&frame, -1, -1);
        // DrawFocusRect inverts pixels, so a second call with the same frame would wipe it out
        // again.
        DrawFocusRect(dc, &frame);
        return;
    }
    for (const ChartMark& mark : geometry.marks) {
        const bool chosen = mark.series == selection.series &&
                            (selection.part == GxChPartSeries ||
                             (selection.part == GxChPartPoint && mark.point == selection.point));
        if (chosen) {
            RECT frame = mark.bounds;
            InflateRect(&frame, 2, 2);
            DrawFocusRect(dc, &frame);
        }
    }
}

} // namespace

long ChartScale::Of(long length) const {
    if (numerator <= 0 || denominator <= 0) {
        return length;
    }
    // Multiplying as double cannot overflow long. 12 at 3/2 gives 18, and 3 at 1/10 gives 1, not
    // 0, so thin lines and small markers survive a reduction.
    return std::max(1L, Rounded(static_cast<double>(length) * numerator / denominator));
}

COLORREF ChartColour(size_t index) {
    static constexpr COLORREF kColours[] = {
        RGB(0x33, 0x66, 0xCC), RGB(0xDC, 0x39, 0x12), RGB(0xFF, 0x99, 0x00), RGB(0x10, 0x96, 0x18),
        RGB(0x99, 0x00, 0x99), RGB(0x00, 0x99, 0xC6), RGB(0xDD, 0x44, 0x77), RGB(0x66, 0xAA, 0x00)};
    return kColours[index % std::size(kColours)];
}

ChartGeometry LayOutChart(const ChartLook& look, const ChartSeriesSet& data, const RECT& area,
                          ChartScale scale) {
    ChartGeometry geometry;
    geometry.area = area;
    if (IsEmpty(area)) {
        return geometry;
    }
    const long margin = scale.Of(kMargin);
    const long font = scale.Of(kFontHeight);
    // At scale 1 an area of 200 by 100 leaves a plot from 8, 8 to 192, 92. A title takes 16 off
    // the top and labels 16 off the bottom, so with both the plot runs from 24 to 76.
    RECT plot{area.left + margin, area.top + margin, area.right - margin, area.bottom - margin};
    if (!look.title.empty()) {
        geometry.title = {plot.left, plot.top, plot.right, plot.top + font + scale.Of(kLabelGap)};
        plot.top = geometry.title.bottom;
    }
    if (look.kind != GxChPie && HasCategoryLabels(data)) {
        geometry.labelHeight = font + scale.Of(kLabelGap);
        plot.bottom -= geometry.labelHeight;
    }
    geometry.plot = plot;
    if (IsEmpty(plot)) {
        geometry.labelHeight = 0;
        return geometry;
    }
    if (look.kind == GxChPie) {
        LayOutPie(data, geometry);
    } else {
        LayOutBars(data, geometry, scale, look.kind == GxChLine);
    }
    return geometry;
}

void PaintChart(HDC dc, const ChartLook& look, const ChartSeriesSet& data, const ChartGeometry& geometry,
                ChartScale scale, const ChartSelection* selection) {
    if (IsEmpty(geometry.area)) {
        return;
    }
    // Declared before the other guards and so destroyed last: the clip region, text colour and
    // background mode go back to the host's after the font is out.
    SavedState saved(dc);
    IntersectClipRect(dc, geometry.area.left, geometry.area.top, geometry.area.right, geometry.area.bottom);
    FillSolid(dc, geometry.area, look.backdrop);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    GdiObject font = LabelFont(scale);
    SelectedObject selectedFont(dc, font.get());
    DrawLabel(dc, look.title, geometry.title);
    if (IsEmpty(geometry.plot)) {
        return;
    }
    switch (look.kind) {
    case GxChPie:
        PaintPie(dc, look, geometry);
        break;
    case GxChLine:
        PaintLines(dc, data, geometry, scale);
        // The axes come after the lines or bars so that they stay visible where the two meet.
        PaintAxes(dc, geometry);
        break;
    case GxChBar:
        PaintBars(dc, geometry);
        PaintAxes(dc, geometry);
        break;
    }
    PaintCategoryLabels(dc, data, geometry);
    // The frame goes on last, as anything painted after it would cover parts of it.
    if (selection != nullptr && selection->part != GxChPartNone) {
        PaintSelection(dc, geometry, *selection);
    }
}

ChartSelection HitTestChart(const ChartGeometry& geometry, POINT point) {
    if (!PtInRect(&geometry.area, point)) {
        return {};
    }
    for (const ChartMark& mark : geometry.marks) {
        // Bars and line markers keep the sweep of 0 they were created with, so a positive sweep
        // marks a pie sector.
        if (mark.sweep > 0) {
            const double dx = point.x - geometry.centre.x;
            const double dy = point.y - geometry.centre.y;
            if (std::hypot(dx, dy) > geometry.radius) {
                continue;
            }
            // The reverse of OnCircle: a point straight to the right gives 90, one straight to the
            // left gives -90, which the next line turns into 270.
            double angle = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
            angle += angle < 0 ? 360.0 : 0.0;
            // The end is left out, so an angle on the border of two sectors belongs to the later
            // one.
            if (angle >= mark.startAngle && angle < mark.startAngle + mark.sweep) {
                return {GxChPartPoint, mark.series, mark.point};
            }
        } else if (PtInRect(&mark.bounds, point)) {
            return {GxChPartPoint, mark.series, mark.point};
        }
    }
    return {GxChPartChartArea, 0, 0};
}
