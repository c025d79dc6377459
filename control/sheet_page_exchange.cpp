//===- control/sheet_page_exchange.cpp - Reference text of the Sheet page ---===//

#include "control/sheet_page_exchange.h"

#include "model/reference_text.h"

namespace {

/// Room for a typed reference: more than the longest one, so that a longer text is
/// seen and refused instead of being cut into a valid one.
constexpr int kCellTextSize = 32;
constexpr UINT kInvalidCellReference = 7;

const char* SkipBlanks(const char* text) {
    while (*text == ' ') {
        ++text;
    }
    return text;
}

} // namespace

void ExchangeCellRefText(CSSDataExchange& exchange, int id, int& row, int& column) {
    char text[kCellTextSize] = {};
    if (!exchange.IsSaving()) {
        RefToText(text, sizeof(text), static_cast<uint16_t>(row & kRefRowMask), column, false);
        exchange.Text(id, text, kCellTextSize);
        return;
    }
    exchange.PrepareEditCtrl(id);
    exchange.Text(id, text, kCellTextSize);
    const char* position = SkipBlanks(text);
    int flags = 0;
    int parsedRow = 0;
    int parsedColumn = 0;
    if (!ParseCellRef(position, flags, parsedRow, parsedColumn) || *SkipBlanks(position) != '\0') {
        exchange.FailMessage(kInvalidCellReference, nullptr, nullptr);
    }
    row = parsedRow;
    column = parsedColumn;
}

void ExchangeSelectionText(CSSDataExchange& exchange, int id, char* text, int size) {
    exchange.Text(id, text, size);
}
