//===- fileio/record_stream.h - Records between files and a body buffer -*- C++ -*-===//
//
// Every workbook file of the system except text and HTML is a sequence of records:
// a type, a length and a body of at most 2080 bytes. RecordStream is the one object
// through which the readers, the writers and the object records move them between a
// CSSFile and its body buffer. Records are framed with plain headers (type and length
// words) or, in flat native files, with compact headers of one to four bytes whose
// types and fixed lengths come from CompactRecordTable.
//
// Reading: every typed read stops at the end of the body; a short file, an over-long
// body, a read past the body and a missing CONTINUE throw CSSFileException with cause
// 14 (end of file), which the entry points answer with 12 "Invalid file.". Writing:
// appends stop at the 2080-byte body, and a type that a compact header cannot carry
// is refused rather than written as another type.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

class CSSBook;
class CSSFile;
class CSSSheet;

/// Record types the stream itself knows.
constexpr uint16_t kRecordContinue = 0x003C;
constexpr uint16_t kRecordEof = 0x000A;
constexpr uint16_t kRecordBof = 0x0809;

/// The process-wide table of compact record headers: for each low byte of a record
/// type, the type's high byte and its fixed body length (kVariable when it varies).
/// Filled once, by the first compact stream, and only read afterwards.
class CompactRecordTable {
public:
    static constexpr uint8_t kVariable = 255;

    struct Entry {
        uint8_t highByte;
        uint8_t fixedLength;
    };

    /// Fills the table with the listed types unless that was done before.
    static void EnsureFilled();
    static const Entry& At(uint8_t lowByte) { return s_entries[lowByte]; }
    /// TRUE when \p type travels in a compact file: a listed type, or an unlisted one
    /// whose high byte is 0 (it is then of variable length).
    static BOOL CanCarry(uint16_t type);

private:
    static Entry s_entries[256];
    static bool s_filled;
};

/// The record buffer of one read or one write; created on the stack for its length.
///
/// Invariant: m_pos <= m_end <= kMaxBody while reading, m_pos <= kMaxBody while
/// writing; both are offsets into m_body, so nothing outside the body is reachable.
class RecordStream {
public:
    static constexpr uint16_t kMaxBody = 2080;
    /// What a counted block may claim when the stream cannot tell how much it holds.
    static constexpr uint64_t kMaxUnmeasuredBlock = 64ull * 1024 * 1024;

    /// An Excel 5 stream (native and Excel 5/7 files); \p compact selects compact headers.
    RecordStream(CSSBook* book, BOOL compact);
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;
    virtual ~RecordStream();

    // Colour translation, in slot order.

    /// A file colour index as a workbook palette index; \p defaultIndex for the
    /// indexes the file means as automatic or that the palette lacks.
    virtual int ColorFromFile(int fileIndex, int defaultIndex) const;
    /// A workbook palette index as a file colour index; \p systemIndex (64 or more)
    /// stands for the first eight, fixed colours.
    virtual int ColorToFile(int index, int systemIndex) const;
    /// 0 when \p flag is clear, else ColorToFile(index, 64): pattern colours count
    /// only when a pattern is set.
    int ColorToFileIfSet(BOOL flag, int index) const { return flag ? ColorToFile(index, 64) : 0; }

    BOOL IsCompact() const { return m_compact; }
    BOOL IsExcel5() const { return m_excel5; }
    CSSBook* GetBook() const { return m_book; }

    // Reading.

    /// Reads the next header and body; returns the type and stores the length.
    uint32_t ReadNextRecord(CSSFile& file, uint16_t& length);
    uint16_t GetType() const { return m_type; }
    uint16_t GetLength() const { return m_length; }
    /// Bytes of the body not read yet.
    size_t Remaining() const { return m_end - m_pos; }
    /// The read position as an offset from the body's start.
    size_t Position() const { return m_pos; }

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    double ReadDouble();
    void ReadBytes(void* dest, size_t n);
    /// The current position in the body; then moves on \p n bytes.
    const uint8_t* SkipBytes(size_t n);
    /// Copies \p n bytes that may run on into following CONTINUE records.
    void ReadBytesContinued(CSSFile& file, void* dest, size_t n);
    /// At most how many bytes ReadBytesContinued can still deliver: the rest of the
    /// body and of the file (kMaxUnmeasuredBlock for a file of unknown length), so that
    /// a count from the file is checked before anything is allocated for it.
    uint64_t AvailableBytes(CSSFile& file) const;
    /// A u32 count n and n bytes (over CONTINUE records) as a new moveable block of
    /// n + 4 bytes whose first four hold n; the caller owns it. A count beyond what
    /// the file still holds is refused before anything is allocated.
    HGLOBAL ReadGlobalBlock(CSSFile& file);
    /// The PLS record: a device mode for the printer settings of \p sheet when the
    /// environment word is 0 (a block the settings refuse is freed and ignored).
    void ReadPrinterSetup(CSSSheet* sheet);

    // Writing.

    /// Starts a record of \p type at the body's start.
    void BeginRecord(uint16_t type);
    void WriteU8(uint8_t value);
    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value);
    void WriteDouble(double value);
    void WriteBytes(const void* src, size_t n);
    /// A u8 length and the bytes of \p text, cut on a character boundary to at most
    /// \p maxBytes (255 at most) so that the reader never meets a text it refuses.
    void WriteShortString(const char* text, size_t maxBytes = 255);
    /// Writes the header and the body appended since BeginRecord with one write.
    void WriteCurrentRecord(CSSFile& file);
    /// Appends \p n bytes; each time the body is full the record is written and a
    /// CONTINUE record takes over. The caller writes the last record.
    void WriteBytesContinued(CSSFile& file, const void* src, size_t n);
    /// The block's u32 count and the count bytes after it, with WriteBytesContinued.
    void WriteGlobalBlock(CSSFile& file, HGLOBAL block);
    /// Bytes appended to the current record so far.
    size_t Written() const { return m_pos; }

protected:
    /// The Excel 4 variant: plain headers, its own colour numbering.
    struct Excel4Tag {};
    RecordStream(CSSBook* book, Excel4Tag);

private:
    /// Throws the end-of-file exception unless \p n bytes remain in the body.
    void Require(size_t n) const;
    /// Throws the writing failure unless \p n more bytes fit the body.
    void RequireRoom(size_t n) const;
    /// Reads exactly \p n bytes from \p file, else throws the end-of-file exception.
    static void ReadExactly(CSSFile& file, void* dest, uint32_t n);
    uint16_t ReadCompactHeader(CSSFile& file);
    /// The header bytes of the current record into \p header; returns their count.
    size_t BuildHeader(uint8_t* header) const;

    BOOL m_compact = FALSE;
    CSSBook* m_book = nullptr;
    size_t m_pos = 0;
    size_t m_end = 0;
    uint16_t m_type = 0;
    uint16_t m_length = 0;
    /// Room for the longest header (four bytes) before the body, so that a record is
    /// written with one write.
    uint8_t m_buffer[4 + kMaxBody] = {};
    uint8_t* const m_body = m_buffer + 4;
    BOOL m_excel5 = TRUE;
};

/// The stream of Excel 4 and native 2.x files: plain headers, the Excel 4 colour
/// numbering (which needs the workbook's palette for writing).
class Excel4RecordStream : public RecordStream {
public:
    explicit Excel4RecordStream(CSSBook* book) : RecordStream(book, Excel4Tag{}) {}
    int ColorFromFile(int fileIndex, int defaultIndex) const override;
    int ColorToFile(int index, int systemIndex) const override;
};
