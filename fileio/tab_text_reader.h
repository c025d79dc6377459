//===- fileio/tab_text_reader.h - Tab-separated text into cells -----*- C++ -*-===//
//
// Text from files, the clipboard and hosts comes into a sheet as tab-separated text:
// a line is a row, TAB separates the fields of consecutive columns, a line ends at
// CR, LF or CR LF, and a NUL ends the text. The reader pulls characters from a
// TextCharSource, so the same code reads a text in memory and a file.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/files.h"
#include "foundation/mbcs_strings.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CSSSheet;

/// Characters of a text, one block of bytes at a time.
///
/// Invariant: m_count bytes are left at m_pos in the current block. A source that
/// has no more data hands out a block holding one NUL, so the reader always meets a
/// 0 character at the end, as often as it asks.
class TextCharSource {
public:
    virtual ~TextCharSource() = default;

    /// Goes back to the start of the text.
    virtual void Rewind() = 0;
    /// The next character: a byte, or a lead byte with its trail byte (lead byte
    /// low), 0 at the end of the text. A lead byte whose trail would be the text's
    /// NUL is returned alone, so the end is never swallowed.
    MbcsChar NextChar();

protected:
    TextCharSource() = default;
    TextCharSource(const TextCharSource&) = delete;
    TextCharSource& operator=(const TextCharSource&) = delete;

    /// Makes the next block current.
    virtual void Refill() = 0;
    /// Hands out the one-NUL block of a source at its end.
    void SetEndBlock();

    const uint8_t* m_pos = nullptr;
    size_t m_count = 0;
};

/// The characters of a NUL-terminated text in memory.
class MemoryTextSource : public TextCharSource {
public:
    /// Bytes handed out per block.
    static constexpr size_t kBlockSize = 16384;

    explicit MemoryTextSource(const char* text);
    /// The text up to its first NUL or its first `size` bytes, whichever comes first:
    /// a block from another program need not hold a NUL.
    MemoryTextSource(const char* text, size_t size);
    void Rewind() override;

protected:
    void Refill() override;

private:
    const uint8_t* m_text;
    size_t m_length; ///< bytes, the NUL included
    size_t m_offset = 0;
};

/// The characters of a file from its start; its end stands for the NUL.
class FileTextSource : public TextCharSource {
public:
    /// Bytes read from the file at a time.
    static constexpr uint32_t kBlockSize = 28672;

    explicit FileTextSource(CSSFile& file);
    /// Seeks the file to its start (its failure propagates as CSSFileException).
    void Rewind() override;

protected:
    void Refill() override;

private:
    CSSFile& m_file;
    std::unique_ptr<uint8_t[]> m_buffer;
};

/// The largest field, in bytes, that a cell takes from a text.
constexpr size_t kMaxTabbedField = 255;

/// Reads the text of `source` into `sheet` with its first field at (firstRow,
/// firstColumn), no further than lastRow and lastColumn (-1: no limit); `rows` and
/// `columns` get the extent stored. First the text is measured, and when it would
/// run off the sheet nothing changes (28). Then the target range is cleared (values
/// only with `valuesOnly`, else everything) with the protection check: a clear that
/// fails ends the read with its code and nothing is stored. Each field is parsed as
/// a constant, else kept as text; a field in double quotes loses them. With
/// `valuesOnly` the cells keep their formats; without it a field that implies a
/// number format (a date, a percent) gives its cell that format. 0; 25 for a field
/// of more than kMaxTabbedField bytes (what was stored before stays); 3 when memory
/// ran out; 23 when the sheet went while its views were told.
int32_t ReadTabbedText(CSSSheet& sheet, int firstRow, int firstColumn, int32_t& rows, int32_t& columns,
                       TextCharSource& source, bool valuesOnly, int lastRow, int lastColumn);
