//===- fileio/tab_text_reader.cpp - Tab-separated text into cells ----------===//
//
// The reader measures the text before it changes anything, so a text that would
// run off the sheet is refused whole, and the clear of the target range comes
// before the first cell is stored: a clear refused by the sheet's protection stores
// nothing at all. Counts are kept in 64 bits: a text of more lines than a 16-bit
// (or 32-bit) count holds must still be refused, not wrap round into a small one.
//
//===----------------------------------------------------------------------===//

#include "fileio/tab_text_reader.h"

#include "fileio/workbook_files.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/cell_lookup.h"
#include "model/cells.h"
#include "model/entry_parsing.h"
#include "model/number_format.h"
#include "model/rows.h"
#include "model/sheet.h"
#include "values/formula_value.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr MbcsChar kTab = '\t';
constexpr MbcsChar kCR = '\r';
constexpr MbcsChar kLF = '\n';
constexpr char kQuote = '"';

/// The block a source at its end hands out: the text's terminator.
constexpr uint8_t kEndBlock[1] = {0};

bool EndsField(MbcsChar c) {
    return c == 0 || c == kTab || c == kCR || c == kLF;
}

bool EndsLine(MbcsChar c) {
    return c == 0 || c == kCR || c == kLF;
}

/// Consumes one line end (CR LF counts as one) and returns the character after it.
MbcsChar SkipLineEnd(TextCharSource& source, MbcsChar c) {
    if (c == kCR) {
        c = source.NextChar();
        if (c == kLF)
            c = source.NextChar();
    } else if (c == kLF) {
        c = source.NextChar();
    }
    return c;
}

/// What the measuring pass finds: lines and the most fields on one of them.
struct TextExtent {
    uint64_t rows = 0;
    uint64_t columns = 1;
};

TextExtent MeasureText(TextCharSource& source) {
    TextExtent extent;
    source.Rewind();
    MbcsChar c = source.NextChar();
    while (c != 0) {
        ++extent.rows;
        uint64_t fields = 1;
        for (; !EndsLine(c); c = source.NextChar()) {
            if (c == kTab)
                ++fields;
        }
        extent.columns = std::max(extent.columns, fields);
        c = SkipLineEnd(source, c);
    }
    return extent;
}

/// A count cut to the room that a limit leaves from `first` (no limit for -1).
uint64_t LimitCount(uint64_t count, int first, int last) {
    if (last == -1)
        return count;
    const int64_t room = int64_t(last) - first + 1;
    return room < 0 ? 0 : std::min<uint64_t>(count, static_cast<uint64_t>(room));
}

/// One field's bytes, NUL-terminated.
struct FieldText {
    char bytes[kMaxTabbedField + 1];
    size_t length = 0;

    /// Appends a character; false when the field would pass its limit.
    bool Append(MbcsChar c) {
        const size_t size = c > 0xFF ? 2 : 1;
        if (length + size > kMaxTabbedField)
            return false;
        bytes[length++] = static_cast<char>(c & 0xFF);
        if (size == 2)
            bytes[length++] = static_cast<char>(c >> 8);
        return true;
    }

    /// The text to store: without its enclosing double quotes when it has them (a
    /// full-width quote counts when the field starts with one). Inner quotes stay.
    const char* Unquoted() {
        bytes[length] = '\0';
        if (length < 2)
            return bytes;
        const char* first = bytes;
        const bool wide = IsLeadByte(first) != FALSE;
        if (CSSCharGetFolded(first) != MbcsChar(kQuote))
            return bytes;
        const char* second = CSSCharNext(first);
        if (*second == '\0')
            return bytes; // one character: a lone quote stays
        char* last = const_cast<char*>(CSSCharPrev(bytes + length, bytes));
        const bool closes =
            wide ? CSSCharGetFolded(last) == MbcsChar(kQuote) : (last[0] == kQuote && last[1] == '\0');
        if (!closes)
            return bytes;
        *last = '\0';
        return second;
    }
};

/// Stores the fields of a text into a sheet; the sheet was cleared for them.
class FieldStore {
public:
    FieldStore(CSSSheet& sheet, bool valuesOnly)
        : m_sheet(sheet), m_anchor(sheet), m_valuesOnly(valuesOnly) {}

    /// Stores `text` at (row, column); an empty text leaves the cell cleared. 0, or
    /// 23 when the sheet went while its views heard of a new number format.
    int32_t Store(int row, int column, const char* text) {
        if (*text == '\0')
            return SSErrorNone;
        return m_valuesOnly ? StoreValue(row, column, text) : StoreEntry(row, column, text);
    }

private:
    /// The value alone: the cell keeps its format and no implied format is applied.
    int32_t StoreValue(int row, int column, const char* text) {
        CSSRow* cells = m_sheet.GetRow(row);
        ValueCell* cell = cells->CellAt(column);
        if (cell == nullptr) {
            PutNewCell(*cells, column, m_sheet.GetRowColFormat(row, column));
            cell = cells->CellAt(column);
        } else {
            cell = cells->GetConstantCell(m_sheet, column);
        }
        FormulaValue typed;
        if (ParseValueText(typed, text, nullptr, ZtGeneralType, 0))
            cell->Value().MoveFrom(typed);
        else
            cell->SetText(text);
        return SSErrorNone;
    }

    /// The field as an entry: a text that implies a number format gives its cell
    /// that format.
    int32_t StoreEntry(int row, int column, const char* text) {
        CSSRow* cells = m_sheet.GetRow(row);
        const uint16_t format = m_sheet.GetRowColFormat(row, column);
        ValueCell* cell = PutNewCell(*cells, column, format);
        const CSSBook* book = m_sheet.GetBook();
        const uint16_t current = book ? NumberFormatIndexOf(*book, *cell) : 0;
        const auto* numberFormat =
            book ? static_cast<const NumberFormatRecord*>(book->NumberFormats().RecordAt(current)) : nullptr;
        const int kind = static_cast<int>(numberFormat ? numberFormat->Section(0).kind : ZtGeneralType);
        uint16_t implied = current;
        FormulaValue typed;
        if (!ParseValueText(typed, text, &implied, kind, 0)) {
            cell->SetText(text);
            return SSErrorNone;
        }
        cell->Value().MoveFrom(typed);
        if (implied == current)
            return SSErrorNone;
        const CellRef ref(static_cast<int16_t>(row), static_cast<int16_t>(column));
        const int code = m_sheet.SetRangeNumberFormat(ref, ref, implied);
        return m_anchor.Find() ? code : SSErrorCancel;
    }

    /// A new blank cell of `format` in the row's slot; a cell that cannot be made or
    /// placed leaves the row as it was (CSSMemoryException).
    static ValueCell* PutNewCell(CSSRow& cells, int column, uint16_t format) {
        std::unique_ptr<ValueCell> made(new ValueCell(format));
        if (column >= cells.GetSize())
            cells.EnsureSize(column + 1);
        ValueCell* cell = made.release();
        cells.SetAt(column, cell);
        return cell;
    }

    CSSSheet& m_sheet;
    SheetAnchor m_anchor;
    bool m_valuesOnly;
};

/// The storing pass over at most `rows` lines of at most `columns` fields.
int32_t StoreText(CSSSheet& sheet, int firstRow, int firstColumn, uint64_t rows, uint64_t columns,
                  TextCharSource& source, bool valuesOnly) {
    FieldStore store(sheet, valuesOnly);
    source.Rewind();
    MbcsChar c = source.NextChar();
    for (uint64_t line = 0; line < rows && c != 0; ++line) {
        const int row = firstRow + static_cast<int>(line);
        sheet.GetRow(row);
        uint64_t field = 0;
        for (;;) {
            FieldText text;
            for (; !EndsField(c); c = source.NextChar()) {
                if (!text.Append(c)) {
                    sheet.CompactAt(row);
                    return SSErrorStringTooLong;
                }
            }
            if (const int32_t code =
                    store.Store(row, firstColumn + static_cast<int>(field), text.Unquoted())) {
                return code;
            }
            if (c != kTab)
                break;
            c = source.NextChar();
            if (++field == columns) {
                while (!EndsLine(c))
                    c = source.NextChar();
                break;
            }
        }
        sheet.CompactAt(row);
        c = SkipLineEnd(source, c);
    }
    return SSErrorNone;
}

} // namespace

//===-- Character sources ------------------------------------------------------===//

MbcsChar TextCharSource::NextChar() {
    if (m_count == 0)
        Refill();
    const uint8_t lead = *m_pos;
    if (lead == 0)
        return 0; // the end stays where it is, for every later call
    ++m_pos;
    --m_count;
    if (!IsLeadByteValue(lead))
        return lead;
    // The trail byte may open the next block; blocks of a file do not lie side by side.
    if (m_count == 0)
        Refill();
    const uint8_t trail = *m_pos;
    if (trail == 0)
        return lead;
    ++m_pos;
    --m_count;
    return static_cast<MbcsChar>(lead | (trail << 8));
}

void TextCharSource::SetEndBlock() {
    m_pos = kEndBlock;
    m_count = sizeof kEndBlock;
}

MemoryTextSource::MemoryTextSource(const char* text)
    : m_text(reinterpret_cast<const uint8_t*>(text)), m_length(std::strlen(text) + 1) {}

MemoryTextSource::MemoryTextSource(const char* text, size_t size)
    : m_text(reinterpret_cast<const uint8_t*>(text)), m_length(size) {
    // Without a NUL in the block the source's end block stands for it.
    if (const void* nul = std::memchr(text, 0, size))
        m_length = size_t(static_cast<const char*>(nul) - text) + 1;
}

void MemoryTextSource::Rewind() {
    m_offset = 0;
    m_count = 0;
}

void MemoryTextSource::Refill() {
    if (m_offset >= m_length) {
        SetEndBlock();
        return;
    }
    m_pos = m_text + m_offset;
    m_count = std::min(kBlockSize, m_length - m_offset);
    m_offset += m_count;
}

FileTextSource::FileTextSource(CSSFile& file) : m_file(file) {}

void FileTextSource::Rewind() {
    m_file.Seek(0, 0);
    m_count = 0;
}

void FileTextSource::Refill() {
    if (!m_buffer)
        m_buffer = std::make_unique<uint8_t[]>(kBlockSize);
    const uint32_t got = m_file.Read(m_buffer.get(), kBlockSize);
    if (got == 0) {
        SetEndBlock();
        return;
    }
    m_pos = m_buffer.get();
    m_count = got;
}

//===-- The reader -------------------------------------------------------------===//

int32_t ReadTabbedText(CSSSheet& sheet, int firstRow, int firstColumn, int32_t& rows, int32_t& columns,
                       TextCharSource& source, bool valuesOnly, int lastRow, int lastColumn) {
    rows = 0;
    columns = 0;
    if (firstRow < 0 || firstRow > kMaxRow || firstColumn < 0 || firstColumn > kMaxCol)
        return SSErrorBadArgument;
    int32_t code = SSErrorNone;
    try {
        TextExtent extent = MeasureText(source);
        extent.rows = LimitCount(extent.rows, firstRow, lastRow);
        extent.columns = LimitCount(extent.columns, firstColumn, lastColumn);
        if (firstRow + extent.rows > uint64_t(kMaxRow) + 1 ||
            firstColumn + extent.columns > uint64_t(kMaxCol) + 1)
            return SSErrorPasteWouldOverflowSheet;
        rows = static_cast<int32_t>(extent.rows);
        columns = static_cast<int32_t>(extent.columns);
        const int clearType = valuesOnly ? ZtClearValues : ZtClearAll;
        constexpr bool kNotWholeRows = false;
        constexpr bool kCheckProtection = true;
        code = sheet.ClearRange(firstRow, firstColumn, firstRow + rows - 1, firstColumn + columns - 1,
                                kNotWholeRows, kCheckProtection, clearType, valuesOnly);
        // A refused clear stores nothing: a paste never writes into locked cells.
        if (code == SSErrorNone)
            code = StoreText(sheet, firstRow, firstColumn, extent.rows, extent.columns, source, valuesOnly);
        if (code == SSErrorNone || code == SSErrorStringTooLong) {
            if (CSSBook* book = sheet.GetBook())
                book->AddFlags(kBookChainDirty | kBookRecalcPending);
            sheet.InvalidateRows(firstRow, firstRow + std::max(rows, 1) - 1, false);
        }
    } catch (const CSSMemoryException&) {
        if (CSSBook* book = sheet.GetBook())
            book->PrepareForSave();
        code = SSErrorNoMemory;
    } catch (const CSSException&) {
        // A file that fails under the reader: its entry point answers for it.
        sheet.FreeExtra();
        throw;
    }
    sheet.FreeExtra();
    return code;
}

int32_t ReadTabbedTextFromMemory(CSSSheet* sheet, const char* text, CellRef start, CellRef limit,
                                 int32_t& rows, int32_t& columns, BOOL valuesOnly) {
    rows = 0;
    columns = 0;
    if (sheet == nullptr || text == nullptr)
        return SSErrorBadArgument;
    MemoryTextSource source(text);
    return ReadTabbedText(*sheet, start.GetRow(), start.GetCol(), rows, columns, source, valuesOnly != FALSE,
                          limit.GetRow(), limit.GetCol());
}

int32_t ReadTabbedTextFromBlock(CSSSheet* sheet, HGLOBAL block, CellRef start, CellRef limit, int32_t& rows,
                                int32_t& columns, BOOL valuesOnly) {
    rows = 0;
    columns = 0;
    if (sheet == nullptr || block == nullptr)
        return SSErrorBadArgument;
    const size_t size = ::GlobalSize(block);
    const char* text = static_cast<const char*>(::GlobalLock(block));
    if (text == nullptr)
        return SSErrorBadArgument;
    struct Unlock {
        HGLOBAL block;
        ~Unlock() { ::GlobalUnlock(block); }
    } unlock{block};
    MemoryTextSource source(text, size);
    return ReadTabbedText(*sheet, start.GetRow(), start.GetCol(), rows, columns, source, valuesOnly != FALSE,
                          limit.GetRow(), limit.GetCol());
}
