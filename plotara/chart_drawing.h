//===- plotara/chart_drawing.h - Laying out and painting a chart ---*- C++ -*-===//
//
// A chart is laid out in the rectangle it is drawn into, then painted there with plain
// GDI calls (solid fills, polygons, polylines, text), so that the same picture goes to
// a screen, a printer and a metafile. The layout also answers where a click falls.
//
// Bar and line charts put the categories side by side along the bottom of the plot
// area, the value range (always holding 0) up its height; a pie shows the first series,
// its sectors clockwise from twelve o'clock in the order of the categories.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "plotara/chart_table.h"
#include "plotara/plotara_interface.h"

#include <windows.h>

#include <string>
#include <vector>

/// What the user chooses of a chart: the contents block holds exactly this.
struct ChartLook {
    GxChKind kind = GxChBar;
    COLORREF backdrop = RGB(255, 255, 255);
    std::string title; ///< shown above the plot when not empty

    bool operator==(const ChartLook&) const = default;
};

/// The part of a chart selected for editing.
struct ChartSelection {
    GxChPart part = GxChPartNone;
    long series = 0; ///< 1-based, for a series or a point
    long point = 0;  ///< 1-based, for a point
};

/// One bar, line point or pie sector as laid out.
struct ChartMark {
    long series = 0;       ///< 1-based
    long point = 0;        ///< 1-based
    RECT bounds{};         ///< the bar, the point's marker, or the sector's bounding square
    double startAngle = 0; ///< pie sectors: degrees clockwise from twelve o'clock
    double sweep = 0;
};

/// Where everything of a chart lies.
struct ChartGeometry {
    RECT area{};          ///< the whole rectangle
    RECT title{};         ///< empty without a title
    RECT plot{};          ///< the bars, lines or pie
    long labelHeight = 0; ///< the band under the plot for category labels (bar and line)
    long baseline = 0;    ///< bar and line: the height of the value 0
    POINT centre{};       ///< pie
    long radius = 0;      ///< pie
    std::vector<ChartMark> marks;
};

/// The scale a chart is drawn at: lengths are multiplied by numerator / denominator.
struct ChartScale {
    long numerator = 1;
    long denominator = 1;
    long Of(long length) const;
};

/// The fill colour of a series (bar and line) or of a category (pie), 0-based.
COLORREF ChartColour(size_t index);

ChartGeometry LayOutChart(const ChartLook& look, const ChartSeriesSet& data, const RECT& area,
                          ChartScale scale);
/// Paints the chart; a selection (screen only, else null) gets a focus frame.
void PaintChart(HDC dc, const ChartLook& look, const ChartSeriesSet& data, const ChartGeometry& geometry,
                ChartScale scale, const ChartSelection* selection);
/// The part under a point: a bar, line point or sector (GxChPartPoint), else the chart
/// area when the point is inside it, else none.
ChartSelection HitTestChart(const ChartGeometry& geometry, POINT point);
