//===- fileio/tab_text_writer.h - Cells as tab-separated text -------*- C++ -*-===//
//
// Tab-separated text is the plain form in which cells leave the system: text files,
// clipboard text and the text of a range handed to a host. A row of cells becomes a
// line whose fields, one per column, are separated by single TABs; every line, the
// last included, ends with CR LF. The text is bytes of the ANSI code page as the
// cells hold them: no byte-order mark, no header line, no escaping.
//
// The writer sends its bytes to any CSSFile through Write only, so the same code
// writes a file on disk and, through GlobalTextSink, a text in global memory.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"
#include "foundation/files.h"

#include <windows.h>

#include <cstdint>

class CSSSheet;

/// A CSSFile whose output goes into a growable global memory block, for texts that
/// are handed out as an HGLOBAL.
///
/// Invariant: a held block is locked at m_data, holds m_capacity bytes and its first
/// m_length bytes are what was written. Only Open, Write and Detach are meant for a
/// sink; the other file operations are those of CSSFile.
class GlobalTextSink : public CSSFile {
public:
    /// Size of the block that Open allocates.
    static constexpr uint32_t kInitialCapacity = 16384;

    GlobalTextSink() = default;
    /// Unlocks and frees a block that was not detached; never throws.
    ~GlobalTextSink() override;

    using CSSFile::Open;
    /// Starts an empty text in a new moveable, zeroed block of kInitialCapacity bytes
    /// (a block held before is freed). Throws CSSMemoryException when there is no
    /// memory.
    void Open();
    /// Appends \p n bytes from \p buffer, doubling the block as often as needed for
    /// them to fit. Throws CSSMemoryException when the block cannot grow (what was
    /// written stays), CSSFileException (FileCauseGeneric, ERROR_INVALID_HANDLE) when
    /// the sink holds no block.
    void Write(const void* buffer, uint32_t n) override;
    /// Ends the text with a NUL byte and hands the block, cut to the text and its NUL,
    /// to the caller; the sink holds no block afterwards. Null when no block was held
    /// or the block could not be cut (it is freed then). Throws CSSMemoryException
    /// when the NUL itself finds no room; the sink keeps its block then.
    HGLOBAL Detach();

    /// Bytes written since Open.
    uint32_t GetLength() const { return m_length; }

private:
    /// Makes room for \p needed bytes in all.
    void Grow(uint64_t needed);
    /// Unlocks and frees the held block, if any.
    void FreeBlock();

    uint32_t m_capacity = 0;
    uint32_t m_length = 0;
    HGLOBAL m_block = nullptr;
    uint8_t* m_data = nullptr;
};

/// The part of \p range that a range writer writes: the whole sheet becomes its used
/// range; whole rows keep their rows and get columns 0 to the highest column of a cell
/// in them; whole columns keep their first row and lose the rows at the bottom that
/// hold no cell in those columns; any other range stays as it is. The result may be
/// invalid (nothing to write).
CSSRange NarrowToWrittenCells(const CSSSheet& sheet, CSSRange range);

/// Writes the cells of \p range of \p sheet to \p sink as tab-separated text.
///
/// The range is narrowed first (NarrowToWrittenCells); a range that is then invalid
/// writes nothing. A missing cell is an
/// empty field; a present one writes, without recalculating:
///   - \p quoted: numbers in the General format, logicals as 1 or 0, and every other
///     value (text, error, blank) as its plain text between double quotes, inner
///     quotes as they are; this mode wins over \p valuesOnly;
///   - \p valuesOnly: the value's plain text (General numbers, the localised logical
///     names, error texts, nothing for a blank);
///   - neither: the value as displayed through the cell's number format.
/// A failure of the sink propagates as its exception; what was written stays written.
void WriteTabbedText(CSSSheet& sheet, const CSSRange& range, BOOL valuesOnly, CSSFile& sink, BOOL quoted);
