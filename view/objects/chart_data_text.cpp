//===- view/objects/chart_data_text.cpp - A chart's cells as tab-separated text ----===//

#include "view/objects/chart_data_text.h"

#include "model/entry_parsing.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr char kFieldEnd = '\t';
constexpr char kLineEnd = '\n';
constexpr char kQuote = '"';
/// ScanNumberText in the user's symbols, as the cells' text is written.
constexpr int kLocalSymbols = 0;

bool EndsField(char c) {
    return c == '\t' || c == '\r' || c == '\n';
}

/// The line starting at `start` without its CR LF or LF, and where the next begins.
std::string_view LineAt(std::string_view text, size_t start, size_t& next) {
    size_t end = text.find(kLineEnd, start);
    next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos)
        end = text.size();
    return text.substr(start, end - start);
}

int32_t FieldCount(std::string_view line) {
    return static_cast<int32_t>(std::count(line.begin(), line.end(), kFieldEnd)) + 1;
}

} // namespace

bool ChartDataText::Assign(const char* text, size_t length) noexcept {
    const char* end = static_cast<const char*>(std::memchr(text, '\0', length));
    if (end)
        length = static_cast<size_t>(end - text);
    try {
        std::string copy(text, length);
        m_text.swap(copy);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_rows = 0;
    m_columns = 0;
    const std::string_view all(m_text);
    for (size_t start = 0, next = 0; start < all.size(); start = next) {
        const std::string_view line = LineAt(all, start, next);
        ++m_rows;
        m_columns = std::max(m_columns, FieldCount(line));
    }
    return true;
}

std::string_view ChartDataText::FieldAt(int32_t row, int32_t column) const {
    if (row < 1 || column < 1)
        return {};
    const std::string_view all(m_text);
    size_t start = 0;
    size_t next = 0;
    std::string_view line;
    for (int32_t r = 1; r <= row; ++r, start = next) {
        if (start >= all.size())
            return {};
        line = LineAt(all, start, next);
    }
    size_t fieldStart = 0;
    for (int32_t c = 1; c < column; ++c) {
        const size_t tab = line.find(kFieldEnd, fieldStart);
        if (tab == std::string_view::npos)
            return {};
        fieldStart = tab + 1;
    }
    size_t fieldEnd = fieldStart;
    while (fieldEnd < line.size() && !EndsField(line[fieldEnd]))
        ++fieldEnd;
    return line.substr(fieldStart, fieldEnd - fieldStart);
}

ChartDataValue ChartDataText::ValueAt(int32_t row, int32_t column) const {
    ChartDataValue value;
    std::string_view field = FieldAt(row, column);
    if (field.empty())
        return value;
    if (field.front() == kQuote) {
        field.remove_prefix(1);
        if (!field.empty() && field.back() == kQuote)
            field.remove_suffix(1);
        value.type = ChartDataValue::kText;
        value.text = field;
        return value;
    }
    // The kept text is NUL-terminated and a field ends at a TAB, CR or LF, none of
    // which continues a number: the scanner stops inside the field.
    const char* cursor = field.data();
    if (ScanNumberText(cursor, value.number, kLocalSymbols, false)) {
        value.type = ChartDataValue::kNumber;
        return value;
    }
    value.type = ChartDataValue::kText;
    value.text = field;
    return value;
}
