//===- fileio/tab_text_writer.cpp - Cells as tab-separated text ------------===//
//
// The writer narrows the range to the cells that exist, then renders it row by row
// into a small buffer that goes to the sink in few large writes: a file sink makes a
// system call per write, and a sheet can hold millions of fields.
//
// Cell texts come from the sheet's readers, which hand out their shared buffers; each
// text is measured within the buffer it lies in, so a text whose terminator went
// missing can never carry the writer past that buffer.
//
//===----------------------------------------------------------------------===//

#include "fileio/tab_text_writer.h"

#include "fileio/workbook_files.h"

#include "values/formula_value.h"
#include "model/cells.h"
#include "model/number_rendering.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <cstring>

namespace {

/// Bytes the writer gathers before it writes them to the sink.
constexpr uint32_t kWriteChunk = 8192;
/// Room of the buffers that the plain and the displayed text of a cell lie in.
constexpr size_t kPlainTextCapacity = CSSSheet::kCellTextBufferSize;
constexpr size_t kDisplayedTextCapacity = FormatRenderState::kOutputSize;
static_assert(kPlainTextCapacity <= kWriteChunk && kDisplayedTextCapacity <= kWriteChunk,
              "every field fits an empty chunk");
/// The flags of every block of a sink: movable, so that it can grow and be handed
/// out; zeroed, so that no stale bytes follow the text.
constexpr UINT kSinkBlockFlags = GMEM_MOVEABLE | GMEM_ZEROINIT;

constexpr char kFieldSeparator = '\t';
constexpr char kLineEnd[] = "\r\n";
constexpr char kQuote = '"';

/// Whether a byte would end a field or a line of the text.
bool IsSeparator(char c) {
    return c == '\t' || c == '\r' || c == '\n';
}

/// Gathers the writer's bytes and passes them on to a sink in chunks.
class ChunkedWriter {
public:
    explicit ChunkedWriter(CSSFile& sink) : m_sink(sink) {}
    ChunkedWriter(const ChunkedWriter&) = delete;
    ChunkedWriter& operator=(const ChunkedWriter&) = delete;

    /// Appends \p n bytes, at most one chunk.
    void Append(const char* data, size_t n) {
        if (n > kWriteChunk - m_used)
            Flush();
        std::memcpy(m_chunk + m_used, data, n);
        m_used += static_cast<uint32_t>(n);
    }
    void Append(char c) { Append(&c, 1); }
    /// The NUL-terminated \p text of a buffer of \p capacity bytes. A TAB, CR or LF
    /// in it is written as a space: the format has no escape for them, and the text
    /// must read back as the same grid of fields. (No code page has them as trail
    /// bytes.)
    void AppendText(const char* text, size_t capacity) {
        const size_t n = strnlen(text, capacity);
        if (n > kWriteChunk - m_used)
            Flush();
        char* out = m_chunk + m_used;
        for (size_t i = 0; i < n; ++i)
            out[i] = IsSeparator(text[i]) ? ' ' : text[i];
        m_used += static_cast<uint32_t>(n);
    }

    /// Writes what is gathered.
    void Flush() {
        if (m_used == 0)
            return;
        const uint32_t used = m_used;
        m_used = 0;
        m_sink.Write(m_chunk, used);
    }

private:
    CSSFile& m_sink;
    uint32_t m_used = 0;
    char m_chunk[kWriteChunk];
};

/// Appends the field of the existing cell at \p ref in the chosen value form.
void AppendCellField(ChunkedWriter& out, CSSSheet& sheet, CellRef ref, const FormulaValue& value,
                     BOOL valuesOnly, BOOL quoted) {
    // A formula cell writes its last result: nothing is recalculated for the text.
    constexpr bool kNoRecalc = false;
    if (quoted) {
        if (value.IsLogical()) {
            out.Append(value.GetLogical() != 0 ? '1' : '0');
            return;
        }
        if (value.IsNumber()) {
            out.AppendText(sheet.GetCellText(ref, kNoRecalc), kPlainTextCapacity);
            return;
        }
        out.Append(kQuote);
        out.AppendText(sheet.GetCellText(ref, kNoRecalc), kPlainTextCapacity);
        out.Append(kQuote);
        return;
    }
    if (valuesOnly)
        out.AppendText(sheet.GetCellText(ref, kNoRecalc), kPlainTextCapacity);
    else
        out.AppendText(sheet.GetFormattedText(ref, kNoRecalc), kDisplayedTextCapacity);
}

} // namespace

namespace {

/// The highest column of an existing cell among rows first..last, or -1 when they
/// hold none.
int HighestCellColumn(const CSSSheet& sheet, int first, int last) {
    int highest = -1;
    for (int row = first < 0 ? 0 : first; row <= last && row <= kMaxRow; ++row) {
        const CSSRow* cells = sheet.RowAt(row);
        if (cells == nullptr)
            continue;
        for (int column = cells->GetSize() - 1; column > highest; --column) {
            if (cells->CellAt(column) != nullptr) {
                highest = column;
                break;
            }
        }
    }
    return highest;
}

/// True when row \p row holds a cell in columns first..last.
bool RowHasCellIn(const CSSSheet& sheet, int row, int first, int last) {
    if (row < 0 || row > kMaxRow)
        return false;
    const CSSRow* cells = sheet.RowAt(row);
    if (cells == nullptr)
        return false;
    // Columns past the row's slots hold nothing; a wild last column costs no time.
    const int end = last < cells->GetSize() ? last : cells->GetSize() - 1;
    for (int column = first < 0 ? 0 : first; column <= end; ++column) {
        if (cells->CellAt(column) != nullptr)
            return true;
    }
    return false;
}

} // namespace

CSSRange NarrowToWrittenCells(const CSSSheet& sheet, CSSRange range) {
    if (range.IsWholeSheet())
        return sheet.GetUsedRange();
    if (range.IsWholeRows()) {
        range.SetCols(0, static_cast<int16_t>(HighestCellColumn(sheet, range.firstRow, range.lastRow)));
        return range;
    }
    if (range.IsWholeColumns()) {
        int last = range.lastRow;
        while (last > range.firstRow && !RowHasCellIn(sheet, last, range.firstCol, range.lastCol))
            --last;
        range.lastRow = static_cast<int16_t>(last);
    }
    return range;
}

//===----------------------------------------------------------------------===//
// GlobalTextSink
//===----------------------------------------------------------------------===//

GlobalTextSink::~GlobalTextSink() {
    FreeBlock();
}

void GlobalTextSink::FreeBlock() {
    if (m_block == nullptr)
        return;
    if (m_data != nullptr)
        GlobalUnlock(m_block);
    GlobalFree(m_block);
    m_block = nullptr;
    m_data = nullptr;
    m_capacity = 0;
    m_length = 0;
}

void GlobalTextSink::Open() {
    FreeBlock();
    HGLOBAL block = GlobalAlloc(kSinkBlockFlags, kInitialCapacity);
    if (block == nullptr)
        ThrowMemoryException();
    auto* data = static_cast<uint8_t*>(GlobalLock(block));
    if (data == nullptr) {
        GlobalFree(block);
        ThrowMemoryException();
    }
    m_block = block;
    m_data = data;
    m_capacity = kInitialCapacity;
    m_length = 0;
}

void GlobalTextSink::Grow(uint64_t needed) {
    uint64_t capacity = m_capacity;
    while (capacity < needed)
        capacity *= 2;
    // The length is a 32-bit count, and Detach still needs its NUL byte.
    if (capacity > UINT32_MAX)
        capacity = UINT32_MAX;
    if (capacity < needed)
        ThrowMemoryException();
    GlobalUnlock(m_block);
    m_data = nullptr;
    HGLOBAL grown = GlobalReAlloc(m_block, static_cast<SIZE_T>(capacity), kSinkBlockFlags);
    if (grown != nullptr) {
        m_block = grown;
        m_capacity = static_cast<uint32_t>(capacity);
    }
    // A failed reallocation leaves the old block as it was: lock it again so that
    // the text written so far stays held.
    m_data = static_cast<uint8_t*>(GlobalLock(m_block));
    if (grown == nullptr || m_data == nullptr)
        ThrowMemoryException();
}

void GlobalTextSink::Write(const void* buffer, uint32_t n) {
    if (m_data == nullptr)
        ThrowFileException(FileCauseGeneric, ERROR_INVALID_HANDLE, nullptr);
    const uint64_t needed = uint64_t(m_length) + n;
    if (needed > m_capacity)
        Grow(needed);
    if (n != 0)
        std::memcpy(m_data + m_length, buffer, n);
    m_length = static_cast<uint32_t>(needed);
}

HGLOBAL GlobalTextSink::Detach() {
    if (m_block == nullptr)
        return nullptr;
    const char terminator = '\0';
    Write(&terminator, 1);
    HGLOBAL block = m_block;
    const uint32_t length = m_length;
    GlobalUnlock(block);
    m_block = nullptr;
    m_data = nullptr;
    m_capacity = 0;
    m_length = 0;
    HGLOBAL fitted = GlobalReAlloc(block, length, kSinkBlockFlags);
    if (fitted == nullptr)
        GlobalFree(block);
    return fitted;
}

//===----------------------------------------------------------------------===//
// The writer
//===----------------------------------------------------------------------===//

void WriteTabbedText(CSSSheet& sheet, const CSSRange& range, BOOL valuesOnly, CSSFile& sink, BOOL quoted) {
    const CSSRange written = NarrowToWrittenCells(sheet, range);
    if (written.IsInvalid())
        return;
    ChunkedWriter out(sink);
    for (int row = written.firstRow; row <= written.lastRow; ++row) {
        for (int column = written.firstCol; column <= written.lastCol; ++column) {
            const CellRef ref(static_cast<int16_t>(row), static_cast<int16_t>(column));
            if (const ValueCell* cell = sheet.GetCellAt(ref))
                AppendCellField(out, sheet, ref, cell->Value().Wide(), valuesOnly, quoted);
            if (column != written.lastCol)
                out.Append(kFieldSeparator);
        }
        out.Append(kLineEnd, sizeof(kLineEnd) - 1);
    }
    out.Flush();
}

HGLOBAL GetRangeTabbedText(CSSSheet* sheet, const CSSRange& range, BOOL valuesOnly, BOOL raw) {
    if (sheet == nullptr)
        return nullptr;
    GlobalTextSink sink;
    try {
        sink.Open();
        WriteTabbedText(*sheet, range, valuesOnly, sink, raw);
        return sink.Detach();
    } catch (const CSSException&) {
        // The sink frees the block it still holds.
        return nullptr;
    }
}
