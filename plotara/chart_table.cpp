//===- plotara/chart_table.cpp - The values a chart shows -------------------===//

#include "plotara/chart_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

/// Calls onLine(line) for each line of the text, under CountTextTable's rule.
template <class OnLine>
void ForEachLine(std::string_view text, OnLine onLine) {
    // start marks the first byte not yet handed out. A text that ends in a line end leaves start
    // at its size, so the loop stops without calling onLine for an empty last line.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            onLine(text.substr(start));
            return;
        }
        onLine(text.substr(start, end - start));
        // CR LF is stepped over as one end, so "a\r\nb" gives two lines, while "a\n\rb" gives
        // three, the middle one empty. The size test comes before the look at the next byte, for a
        // CR may be the last one.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

// Tabs separate fields, so "a\t\tb" has three and an empty line still has one.
long FieldCount(std::string_view line) {
    return static_cast<long>(std::count(line.begin(), line.end(), '\t')) + 1;
}

std::string_view TrimmedSpaces(std::string_view field) {
    const size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return field.substr(first, field.find_last_not_of(' ') - first + 1);
}

ChartCell CellOfField(std::string_view field) {
    ChartCell cell;
    // The size test keeps a lone quotation mark from being both the opening and the closing one.
    // Since this comes before the number test, "12" in quotation marks stays text.
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        cell.type = GxChValueText;
        cell.text = std::string(field.substr(1, std::min(field.size() - 2, ChartTable::kMaxTextBytes)));
        return cell;
    }
    const std::string_view number = TrimmedSpaces(field);
    if (!number.empty()) {
        double value = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        // The whole field must be the number: "12abc" stops the parse early and stays text. An
        // out-of-range "1e999" fails with an error, and "inf" or "nan", which from_chars accepts,
        // fail isfinite; they become text too.
        if (error == std::errc() && end == number.data() + number.size() && std::isfinite(value)) {
            cell.type = GxChValueNumber;
            cell.number = value;
            return cell;
        }
    }
    // The untrimmed field is stored, so text keeps its outer spaces and a field of two spaces is a
    // text, not an empty cell.
    if (!field.empty()) {
        cell.type = GxChValueText;
        cell.text = std::string(field.substr(0, ChartTable::kMaxTextBytes));
    }
    return cell;
}

// At returns a reference, so the empty cell needs an object that outlives the call.
const ChartCell kEmptyCell;

} // namespace

TextTableSize CountTextTable(std::string_view text) {
    TextTableSize size;
    ForEachLine(text, [&](std::string_view line) {
        ++size.rows;
        size.columns = std::max(size.columns, FieldCount(line));
    });
    return size;
}

void ChartTable::Reset(long rows, long columns) {
    m_rows = std::clamp(rows, 0L, kMaxRows);
    m_columns = std::clamp(columns, 0L, kMaxColumns);
    // A table without rows or without columns is 0 by 0: asking for 5 by 0 leaves no rows either.
    if (m_rows == 0 || m_columns == 0) {
        m_rows = m_columns = 0;
    }
    m_cells.assign(static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns), ChartCell{});
}

const ChartCell& ChartTable::At(long row, long column) const {
    if (row < 1 || row > m_rows || column < 1 || column > m_columns) {
        return kEmptyCell;
    }
    // Cells lie row by row: with three columns, row 2 column 1 is element 3.
    return m_cells[static_cast<size_t>(row - 1) * static_cast<size_t>(m_columns) +
                   static_cast<size_t>(column - 1)];
}

void ChartTable::Set(long row, long column, ChartCell cell) {
    if (row < 1 || row > m_rows || column < 1 || column > m_columns) {
        return;
    }
    m_cells[static_cast<size_t>(row - 1) * static_cast<size_t>(m_columns) + static_cast<size_t>(column - 1)] =
        std::move(cell);
}

ChartTable ChartTable::FromText(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    // The text is walked twice, first to size the table and then to fill it. Both walks use
    // ForEachLine, so they agree on what a line is.
    const TextTableSize size = CountTextTable(text);
    ChartTable table;
    table.Reset(size.rows, size.columns);
    long row = 0;
    ForEachLine(text, [&](std::string_view line) {
        // This leaves only the lambda; the walk goes on over the lines beyond the row bound and
        // drops them.
        if (++row > table.Rows()) {
            return;
        }
        long column = 0;
        size_t start = 0;
        // A line with fewer fields than the widest one leaves its remaining cells empty, and
        // fields beyond the column bound are dropped.
        while (++column <= table.Columns()) {
            const size_t tab = line.find('\t', start);
            table.Set(
                row, column,
                CellOfField(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start)));
            if (tab == std::string_view::npos) {
                break;
            }
            start = tab + 1;
        }
    });
    return table;
}

namespace {

/// Whether the cells hold text and no number: labels, not values.
template <class CellAt>
bool HoldsLabels(long count, CellAt cellAt) {
    bool text = false;
    for (long i = 0; i < count; ++i) {
        const ChartCell& cell = cellAt(i);
        if (cell.type == GxChValueNumber) {
            return false;
        }
        // Empty cells neither make nor spoil a label run, but a run of nothing else is not labels.
        text = text || cell.type == GxChValueText;
    }
    return text;
}

} // namespace

ChartSeriesSet SeriesOf(const ChartTable& table) {
    const long rows = table.Rows();
    const long columns = table.Columns();
    // Each rule looks past the other's label: the corner cell belongs to neither.
    const long firstNamed = columns >= 2 ? 2 : 1;
    // This must be settled first, because the label column is looked for only below the name row.
    // With three columns the test covers cells 2 and 3 of row 1.
    const bool nameRow = rows >= 2 && HoldsLabels(columns - firstNamed + 1, [&](long i) -> const ChartCell& {
                             return table.At(1, firstNamed + i);
                         });
    const long firstValueRow = nameRow ? 2 : 1;
    const bool labelColumn =
        columns >= 2 && HoldsLabels(rows - firstValueRow + 1, [&](long i) -> const ChartCell& {
            return table.At(firstValueRow + i, 1);
        });
    const long firstValueColumn = labelColumn ? 2 : 1;

    ChartSeriesSet set;
    for (long row = firstValueRow; row <= rows; ++row) {
        set.categories.push_back(labelColumn ? table.At(row, 1).text : std::string());
    }
    for (long column = firstValueColumn; column <= columns; ++column) {
        ChartSeries series;
        series.name = nameRow ? table.At(1, column).text : std::string();
        for (long row = firstValueRow; row <= rows; ++row) {
            const ChartCell& cell = table.At(row, column);
            // A text or empty cell among the values keeps its place as an absent value, so
            // values[i] still belongs to categories[i].
            series.values.push_back(cell.type == GxChValueNumber ? std::optional<double>(cell.number)
                                                                 : std::nullopt);
        }
        set.series.push_back(std::move(series));
    }
    return set;
}
