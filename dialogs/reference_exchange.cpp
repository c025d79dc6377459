//===- dialogs/reference_exchange.cpp - Reference texts in dialog fields ---------===//

#include "dialogs/reference_exchange.h"

#include "foundation/data_exchange.h"
#include "foundation/error_codes.h"
#include "model/reference_text.h"
#include "view/sheet_view.h"

#include <cstring>
#include <vector>

namespace {

// Blanks are spaces and tabs only. The loop ends at the terminating NUL at the latest, so
// `position` must be NUL-terminated; the result points into the same buffer.
const char* SkipBlanks(const char* position) {
    while (*position == ' ' || *position == '\t')
        ++position;
    return position;
}

/// True when nothing but blanks is left: a reference followed by more text names
/// something else.
bool OnlyBlanksLeft(const char* position) {
    return *SkipBlanks(position) == '\0';
}

/// The edit's text, at most size - 1 bytes, with the edit remembered for a refusal.
template <size_t Size>
void SaveText(CSSDataExchange& exchange, int id, char (&text)[Size]) {
    exchange.EditText(exchange.PrepareEditCtrl(id), text, static_cast<int>(Size));
}

/// Loads `text` into the edit (its limit becomes size - 1).
void LoadText(CSSDataExchange& exchange, int id, const char* text, int size) {
    // EditText serves both directions and takes a writable buffer, so the constant text is copied
    // first. The vector is zero-filled and strncpy stops one byte short, so the copy stays
    // terminated: a 32-byte field shows at most 31 characters.
    std::vector<char> copy(static_cast<size_t>(size), '\0');
    std::strncpy(copy.data(), text, copy.size() - 1);
    exchange.EditText(exchange.PrepareEditCtrl(id), copy.data(), size);
}

// The code doubles as the string id of the message. Control does not come back, so the lines after
// a refusal can rely on a parsed value.
[[noreturn]] void Refuse(CSSDataExchange& exchange, int32_t code) {
    exchange.FailMessage(static_cast<UINT>(code), nullptr, nullptr);
}

/// A span of columns (`columns`) or of rows as reference text.
void HeadingSpanText(CSSDataExchange& exchange, int id, uint16_t& first, uint16_t& count, bool columns) {
    char text[kReferenceFieldBytes] = {};
    if (!exchange.IsSaving()) {
        // The sum is made in int, so it cannot wrap in 16 bits: first 1 and count 3 give last 3. A
        // count of 0 would put last before first, hence the test that follows.
        const int last = first + count - 1;
        if (count != 0) {
            CSSRange span(0, int16_t(first), 0, int16_t(last));
            if (!columns)
                span = CSSRange(int16_t(first), 0, int16_t(last), 0);
            const int32_t code = columns ? CSSView::FormatColRangeText(span, text, sizeof text)
                                         : CSSView::FormatRowRangeText(span, text, sizeof text);
            // A span that cannot be written as text loads as an empty edit.
            if (code != SSErrorNone)
                text[0] = '\0';
        }
        LoadText(exchange, id, text, sizeof text);
        return;
    }
    SaveText(exchange, id, text);
    const char* position = SkipBlanks(text);
    // Tested before the parser runs because empty text is a valid answer here, whereas the cell
    // and area fields refuse it.
    if (*position == '\0') {
        count = 0;
        return;
    }
    int isRange = 0;
    CSSRange span;
    const int parsed =
        columns ? ParseColumnRangeRef(position, isRange, span) : ParseRowRangeRef(position, isRange, span);
    // The parser advances `position` past what it read, so the second test sees only the rest of
    // the text. `first` and `count` are assigned after both tests, which keeps them unchanged on a
    // refusal.
    if (!parsed || !OnlyBlanksLeft(position))
        Refuse(exchange, SSErrorBadRC);
    const int low = columns ? span.firstCol : span.firstRow;
    const int high = columns ? span.lastCol : span.lastRow;
    first = static_cast<uint16_t>(low);
    // Both ends belong to the span, so columns 1 to 3 are stored as first 1 and count 3.
    count = static_cast<uint16_t>(high - low + 1);
}

} // namespace

bool ParseCellRefText(const char* text, CellRef& cell) {
    const char* position = SkipBlanks(text);
    int flags = 0;
    int row = 0;
    int column = 0;
    // The order of the tests matters: OnlyBlanksLeft must look at the position ParseCellRef has
    // moved. The reported flags are dropped, and `cell` is written only after everything passed.
    if (*position == '\0' || !ParseCellRef(position, flags, row, column) || !OnlyBlanksLeft(position))
        return false;
    cell = CellRef(int16_t(row), int16_t(column));
    return true;
}

void CellRefText(CSSDataExchange& exchange, int id, CellRef& cell) {
    char text[kReferenceFieldBytes] = {};
    if (!exchange.IsSaving()) {
        // An invalid cell loads as empty text, which a later save refuses unless the user types a
        // reference.
        if (!cell.IsInvalid())
            RefToText(text, sizeof text, uint16_t(cell.GetRow()), cell.GetCol(), false);
        LoadText(exchange, id, text, sizeof text);
        return;
    }
    SaveText(exchange, id, text);
    if (!ParseCellRefText(text, cell))
        Refuse(exchange, SSErrorBadRC);
}

void AreaRefText(CSSDataExchange& exchange, int id, CSSRange& range) {
    char text[kReferenceFieldBytes] = {};
    if (!exchange.IsSaving()) {
        if (CSSView::FormatRangeText(range, false, text, sizeof text) != SSErrorNone)
            text[0] = '\0';
        LoadText(exchange, id, text, sizeof text);
        return;
    }
    SaveText(exchange, id, text);
    const char* position = SkipBlanks(text);
    int isRange = 0;
    int firstFlags = 0;
    int lastFlags = 0;
    // Parsed into a local because the parser can succeed on the start of a text that is then
    // refused for what follows it; `range` must not change in that case.
    CSSRange parsed;
    if (*position == '\0' || !ParseAreaRef(position, isRange, firstFlags, lastFlags, parsed) ||
        !OnlyBlanksLeft(position))
        Refuse(exchange, SSErrorBadRC);
    range = parsed;
}

void ColRangeText(CSSDataExchange& exchange, int id, uint16_t& first, uint16_t& count) {
    HeadingSpanText(exchange, id, first, count, true);
}

void RowRangeText(CSSDataExchange& exchange, int id, uint16_t& first, uint16_t& count) {
    HeadingSpanText(exchange, id, first, count, false);
}

void DataTransferRangeText(CSSDataExchange& exchange, int id, CSSView* view, CSSRange3D& range) {
    char text[kDataTransferFieldBytes] = {};
    if (!exchange.IsSaving()) {
        // The text comes from the view, not from `range`, which loading neither reads nor writes.
        if (view == nullptr || view->GetDataTransferRange(text, sizeof text) != SSErrorNone)
            text[0] = '\0';
        LoadText(exchange, id, text, sizeof text);
        return;
    }
    SaveText(exchange, id, text);
    if (view == nullptr)
        return;
    // The view works on a copy, so a refused text leaves the caller's `range` as it was.
    CSSRange3D parsed = range;
    if (const int32_t code = view->SetDataTransferRange(text, FALSE, parsed))
        Refuse(exchange, code);
    range = parsed;
}

void SelectionFormulaText(CSSDataExchange& exchange, int id, CSSView* view, char* text, int size) {
    HWND edit = exchange.PrepareEditCtrl(id);
    if (!exchange.IsSaving()) {
        exchange.EditText(edit, text, size);
        return;
    }
    // The typed text goes to a scratch buffer first, since `text` must keep its old formula when
    // the check refuses the new one.
    std::vector<char> typed(static_cast<size_t>(size), '\0');
    exchange.EditText(edit, typed.data(), size);
    if (view != nullptr) {
        if (const int32_t code = view->CheckSelectionText(typed.data(), FALSE))
            Refuse(exchange, code);
    }
    // Copies all `size` bytes, not just the string, so the caller's buffer must really be that
    // large.
    std::memcpy(text, typed.data(), typed.size());
}
