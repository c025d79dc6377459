//===- model/cell_text.cpp - A cell's value and formula as text ----------===//
//
// The texts of a cell: its value as plain text, its value through its number format,
// its formula, and the text that edits it. The plain, formula and entry texts are
// written into one process-wide buffer that each of them overwrites; the formatted
// text is the number formatter's own render buffer. Every text is written bounded by
// the buffer it goes into.
//
//===----------------------------------------------------------------------===//

#include "model/sheet.h"

#include "foundation/error_codes.h"
#include "foundation/mbcs_strings.h"
#include "values/formula_value.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/cell_formula_services.h"
#include "model/cell_lookup.h"
#include "model/cells.h"
#include "model/number_format.h"
#include "model/number_rendering.h"

#include <cmath>

static_assert(CSSSheet::kCellTextBufferSize >= FormulaValue::kFormatBufferSize,
              "a value's plain text must fit the shared text buffer");

namespace {

/// Dates and times are entered as serials below this one (1 January 2079).
constexpr double kEntrySerialLimit = 65381.0;

/// The shared text buffer, emptied for the next text.
char* EmptiedCellTextBuffer() {
    static char buffer[CSSSheet::kCellTextBufferSize];
    buffer[0] = '\0';
    return buffer;
}

/// The default format of `book` in which a date or date-time number is entered, or
/// null when the number is entered as its plain text: a date format's serials from 1
/// (with a time part in the date-time format), a date-time format's from 0 (below 1
/// in the time format).
const NumberFormatRecord* EntryFormatFor(const CSSBook& book, uint32_t kind, double number) {
    if (kind == ZtDateType && number >= 1.0 && number < kEntrySerialLimit)
        return number != std::floor(number) ? &book.DefaultDateTimeFormat() : &book.DefaultDateFormat();
    if (kind == ZtDateTimeType && number >= 0.0 && number < kEntrySerialLimit)
        return number < 1.0 ? &book.DefaultTimeFormat() : &book.DefaultDateTimeFormat();
    return nullptr;
}

/// Writes a number through a date or time format into `out` of `size` bytes, with
/// plain blanks since the text is typed back; false when the format does not take it.
bool WriteThroughFormat(const NumberFormatRecord& format, const FormulaValue& value, char* out, size_t size) {
    if (!format.FormatValue(value, FormatBlanks::Plain))
        return false;
    CSSStrCopyFit(out, TheFormatRenderState().output, size);
    return true;
}

} // namespace

const char* CSSSheet::GetCellText(CellRef cell, bool recalc) {
    const CSSSheet* sheet = RecalcBeforeReading(*this, cell, recalc);
    const ValueCell* target = sheet ? sheet->GetCellAt(cell) : nullptr;
    char* out = EmptiedCellTextBuffer();
    if (target)
        target->Value().FormatText(out);
    return out;
}

const char* CSSSheet::GetFormattedText(CellRef cell, bool recalc) {
    static const char kEmpty[] = "";
    const CSSSheet* sheet = RecalcBeforeReading(*this, cell, recalc);
    const ValueCell* target = sheet ? sheet->GetCellAt(cell) : nullptr;
    if (!target)
        return kEmpty;
    const CSSBook* book = sheet->GetBook();
    const NumberFormatRecord* format = book ? NumberFormatOf(*book, *target) : nullptr;
    if (!format) {
        // A book whose tables are not complete shows values as General does.
        char* out = EmptiedCellTextBuffer();
        target->Value().FormatText(out);
        return out;
    }
    format->FormatValue(target->Value().Wide());
    return TheFormatRenderState().output;
}

int CSSSheet::WriteCellFormulaText(CellRef cell, char* buffer, size_t size, bool localised) {
    if (!buffer || size == 0)
        return SSErrorNone;
    buffer[0] = '\0';
    const ValueCell* target = GetCellAt(cell);
    const CellFormulaTextWriter write = InstalledCellFormulaTextWriter();
    if (!target || !target->IsFormula() || !write)
        return SSErrorNone;
    const bool fits = write(*this, static_cast<const FormulaCell&>(*target), cell.GetRow(), cell.GetCol(),
                            localised, buffer, size);
    return fits ? SSErrorNone : SSErrorBufTooShort;
}

const char* CSSSheet::GetFormulaText(CellRef cell, bool localised) {
    int code = SSErrorNone;
    return GetFormulaText(cell, localised, code);
}

const char* CSSSheet::GetFormulaText(CellRef cell, bool localised, int& code) {
    char* out = EmptiedCellTextBuffer();
    code = WriteCellFormulaText(cell, out, kCellTextBufferSize, localised);
    return out;
}

const char* CSSSheet::GetEntryText(int row, int column) {
    int code = SSErrorNone;
    return GetEntryText(row, column, code);
}

const char* CSSSheet::GetEntryText(int row, int column, int& code) {
    code = SSErrorNone;
    char* out = EmptiedCellTextBuffer();
    // Checked before packing: a row beyond 16 bits would wrap onto another cell.
    if (row < 0 || row > kMaxRow || column < 0 || column > kMaxCol)
        return out;
    const CellRef address(static_cast<int16_t>(row), static_cast<int16_t>(column));
    const ValueCell* cell = GetCellAt(address);
    if (!cell)
        return out;
    const CellFormatRecord* format = m_book ? FormatRecordOfCell(*m_book, *cell) : nullptr;
    if (format && format->IsHidden() && IsProtected())
        return out;
    if (cell->IsFormula()) {
        out[0] = '=';
        code = WriteCellFormulaText(address, out + 1, kCellTextBufferSize - 1, true);
        if (code != SSErrorNone)
            out[0] = '\0'; // no entry text at all rather than a bare "="
        return out;
    }
    const BorrowedValue wide = cell->Value().Wide();
    const FormulaValue& value = wide;
    if (value.IsText()) {
        // The apostrophe an entry began with is kept as the format's text-prefix bit.
        const bool prefixed = format && format->HasTextPrefix();
        if (prefixed)
            out[0] = '\'';
        CSSStrCopyFit(out + (prefixed ? 1 : 0), value.TextPtr(), kCellTextBufferSize - 1);
        return out;
    }
    if (value.IsNumber() && m_book) {
        const NumberFormatRecord* numberFormat = NumberFormatOf(*m_book, *cell);
        const uint32_t kind = numberFormat ? numberFormat->Section(0).kind : ZtGeneralType;
        const NumberFormatRecord* entryFormat = EntryFormatFor(*m_book, kind, value.GetNumber());
        if (entryFormat && WriteThroughFormat(*entryFormat, value, out, kCellTextBufferSize))
            return out;
    }
    value.FormatText(out);
    return out;
}
