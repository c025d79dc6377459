//===- view/objects/chart_data_text.h - A chart's cells as tab-separated text -*- C++ -*-===//
//
// The charting control's DLL form does not take the cells of a chart's range itself:
// the adapter keeps the range's text, as the link object sends it, and the chart asks
// for one value at a time. The text is the raw form of the range's tab-separated text:
// one line per row ending with CR LF, fields separated by single TABs, texts between
// quotation marks, numbers and logical values as digits.
//
// The text is as long as the range makes it, so it lives in ordinary memory rather than
// in the string pool, whose blocks hold at most 16 KB.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// What the chart gets for one cell of the range.
struct ChartDataValue {
    enum Type : int32_t { kNone = 0, kNumber = 1, kText = 2 };
    Type type = kNone;
    double number = 0;
    std::string_view text; ///< for kText: into the kept text, valid until it changes
};

/// The kept text of a chart's range with its size in rows and columns.
class ChartDataText {
public:
    /// Keeps a copy of `length` bytes of `text` (up to a NUL byte, when there is one
    /// before) and counts its lines and the largest number of fields in a line. False
    /// when there is no memory for the copy; the old text is kept then.
    bool Assign(const char* text, size_t length) noexcept;

    int32_t Rows() const { return m_rows; }
    int32_t Columns() const { return m_columns; }

    /// The value at the 1-based `row` and `column`. A field ends at a TAB, a CR or an
    /// LF. One that starts with a quotation mark is a text without its first and last
    /// quotation marks; otherwise a number read at its start (in the user's symbols) is
    /// a number, and any other field that is not empty is a text. An empty field and
    /// one beyond the text are no value.
    ChartDataValue ValueAt(int32_t row, int32_t column) const;

private:
    /// The field at the 1-based position without its ending; empty when the field is
    /// empty or beyond the text.
    std::string_view FieldAt(int32_t row, int32_t column) const;

    std::string m_text;
    int32_t m_rows = 0;
    int32_t m_columns = 0;
};
