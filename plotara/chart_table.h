//===- plotara/chart_table.h - The values a chart shows -----------*- C++ -*-===//
//
// A chart keeps the last data its host gave it as a table of cells, whichever way they
// came: as "Harbrook Text Format" text (lines of TAB-separated fields) or one value at a
// time from the host's data callback. The table is bounded, so that a host's data can
// never make the chart hold or draw more than it can show.
//
// How the table becomes a chart: the columns are the series and the rows the points of
// each series. The first row names the series when it holds text and no number; the
// first column names the points (the categories) under the same rule.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "plotara/plotara_interface.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One cell of a chart's data.
struct ChartCell {
    GxChValueType type = GxChValueNone;
    double number = 0;
    std::string text;
};

/// The rows and the largest number of fields of a text table.
struct TextTableSize {
    long rows = 0;
    long columns = 0;
};

/// Lines end at LF, at CR LF or at a lone CR; a last line without its end counts, the
/// empty text after a last line end does not.
TextTableSize CountTextTable(std::string_view text);

/// A bounded table of cells, 1-based as the hosts number them.
class ChartTable {
public:
    static constexpr long kMaxRows = 1024;
    static constexpr long kMaxColumns = 64;
    /// A text is cut to this many bytes.
    static constexpr size_t kMaxTextBytes = 255;

    /// An empty table of rows by columns, each cut to its bound (negative: 0).
    void Reset(long rows, long columns);
    long Rows() const { return m_rows; }
    long Columns() const { return m_columns; }
    /// The cell at a 1-based row and column; an empty cell outside the table.
    const ChartCell& At(long row, long column) const;
    /// Sets a cell inside the table; outside it nothing happens.
    void Set(long row, long column, ChartCell cell);

    /// The table of a "Harbrook Text Format" text (which stops at its first NUL): a
    /// field of only a number is that number, a field in quotation marks is the text
    /// between them, any other non-empty field is its text.
    static ChartTable FromText(std::string_view text);

private:
    long m_rows = 0;
    long m_columns = 0;
    std::vector<ChartCell> m_cells;
};

/// One series of a chart: its name and a value per category (no bar, point or sector
/// is drawn for an absent one).
struct ChartSeries {
    std::string name;
    std::vector<std::optional<double>> values;
};

/// The table as a chart shows it.
struct ChartSeriesSet {
    std::vector<std::string> categories; ///< one per point; empty names without a label column
    std::vector<ChartSeries> series;
    size_t PointCount() const { return categories.size(); }
};

ChartSeriesSet SeriesOf(const ChartTable& table);
