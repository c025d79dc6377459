//===- fileio/record_stream.cpp - Records between files and a body buffer ----===//
//
// The body is addressed by offsets, never by pointers kept across calls, and every
// typed read and append checks its size against the body first: a file can make the
// stream fail, never make it read or write outside its buffer.
//
//===----------------------------------------------------------------------===//

#include "fileio/record_stream.h"

#include "foundation/exceptions.h"
#include "foundation/files.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/palette.h"
#include "model/print_settings.h"
#include "model/sheet.h"

#include <cstring>

namespace {

/// Reads and refusals of outside bytes all fail alike: the file ended where its
/// records said it went on.
[[noreturn]] void ThrowEndOfFile() {
    ThrowFileException(FileCauseEndOfFile, -1, nullptr);
}

/// A record the writer cannot frame: a body that overflows, a type a compact
/// header cannot carry. Never written as something else.
[[noreturn]] void ThrowCannotWrite() {
    ThrowFileException(FileCauseGeneric, ERROR_INVALID_DATA, nullptr);
}

struct FixedCompactType {
    uint16_t type;
    uint8_t length;
};

// The BOF's compact body is only its version and substream words.
constexpr FixedCompactType kFixedCompactTypes[] = {
    {0x0809, 4},  {0x0042, 2},  {0x000C, 2},  {0x000D, 2},  {0x000E, 2},  {0x0010, 8}, {0x0011, 2},
    {0x0016, 2},  {0x0022, 2},  {0x002A, 2},  {0x002B, 2},  {0x005F, 2},  {0x0225, 4}, {0x008C, 4},
    {0x0081, 2},  {0x0083, 2},  {0x0084, 2},  {0x0026, 8},  {0x0027, 8},  {0x0028, 8}, {0x0029, 8},
    {0x007D, 12}, {0x0200, 10}, {0x0208, 16}, {0x0201, 6},  {0x0203, 14}, {0x0005, 8}, {0x0099, 2},
    {0x7EF6, 10}, {0x00A0, 4},  {0x000A, 0},  {0x027E, 10},
};

constexpr uint16_t kVariableCompactTypes[] = {
    0x005C, 0x020B, 0x000F, 0x0017, 0x0221, 0x0023, 0x0082, 0x0080, 0x008D, 0x001A, 0x001B, 0x0031,
    0x0014, 0x0015, 0x00A1, 0x0040, 0x0056, 0x041E, 0x0018, 0x0012, 0x0019, 0x0063, 0x0013, 0x00E0,
    0x0293, 0x0055, 0x0002, 0x0204, 0x0006, 0x0207, 0x003D, 0x023E, 0x001D, 0x0094, 0x00AB, 0x0092,
    0x0041, 0x005D, 0x007F, 0x00A9, 0x04BC, 0x7EF7, 0x7EF5, 0x7EF4, 0x7EF3, 0x7EF2, 0x7EF1, 0x7EF0,
    0x7EEF, 0x7EEE, 0x7EED, 0x7EEC, 0x003C, 0x0085, 0x00BD, 0x00BE, 0x004D,
};

static_assert(std::size(kFixedCompactTypes) + std::size(kVariableCompactTypes) == 89);

uint16_t LoadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void StoreU16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

/// Bytes from the file's position to its end; kMaxUnmeasuredBlock when the file
/// cannot seek. The position is left where it was.
uint64_t BytesLeftInFile(CSSFile& file) {
    try {
        const uint32_t here = file.GetPosition();
        const uint32_t end = file.Seek(0, 2);
        file.Seek(static_cast<int32_t>(here), 0);
        return end >= here ? end - here : 0;
    } catch (const CSSFileException&) {
        return RecordStream::kMaxUnmeasuredBlock;
    }
}

/// Frees a global block unless it was handed on.
class GlobalBlockGuard {
public:
    explicit GlobalBlockGuard(HGLOBAL block) : m_block(block) {}
    GlobalBlockGuard(const GlobalBlockGuard&) = delete;
    GlobalBlockGuard& operator=(const GlobalBlockGuard&) = delete;
    ~GlobalBlockGuard() {
        if (m_block)
            GlobalFree(m_block);
    }
    HGLOBAL Release() {
        HGLOBAL block = m_block;
        m_block = nullptr;
        return block;
    }

private:
    HGLOBAL m_block;
};

/// Locks a global block for the length of a scope.
class GlobalLock_ {
public:
    explicit GlobalLock_(HGLOBAL block) : m_block(block), m_data(static_cast<uint8_t*>(GlobalLock(block))) {
        if (!m_data)
            ThrowMemoryException();
    }
    GlobalLock_(const GlobalLock_&) = delete;
    GlobalLock_& operator=(const GlobalLock_&) = delete;
    ~GlobalLock_() { GlobalUnlock(m_block); }
    uint8_t* Data() const { return m_data; }

private:
    HGLOBAL m_block;
    uint8_t* m_data;
};

} // namespace

CompactRecordTable::Entry CompactRecordTable::s_entries[256] = {};
bool CompactRecordTable::s_filled = false;

void CompactRecordTable::EnsureFilled() {
    if (s_filled)
        return;
    for (Entry& entry : s_entries)
        entry = {0, kVariable};
    for (const FixedCompactType& fixed : kFixedCompactTypes)
        s_entries[fixed.type & 0xFF] = {static_cast<uint8_t>(fixed.type >> 8), fixed.length};
    for (uint16_t type : kVariableCompactTypes)
        s_entries[type & 0xFF] = {static_cast<uint8_t>(type >> 8), kVariable};
    s_filled = true;
}

BOOL CompactRecordTable::CanCarry(uint16_t type) {
    EnsureFilled();
    return s_entries[type & 0xFF].highByte == (type >> 8);
}

RecordStream::RecordStream(CSSBook* book, BOOL compact) : m_compact(compact), m_book(book) {
    if (compact)
        CompactRecordTable::EnsureFilled();
}

RecordStream::RecordStream(CSSBook* book, Excel4Tag) : m_compact(FALSE), m_book(book), m_excel5(FALSE) {}

RecordStream::~RecordStream() = default;

int RecordStream::ColorFromFile(int fileIndex, int defaultIndex) const {
    int index = fileIndex >= 64 ? fileIndex - 64 : fileIndex;
    if ((index >= 2 && index <= 7) || index >= 64 || index < 0)
        return defaultIndex;
    return index;
}

int RecordStream::ColorToFile(int index, int systemIndex) const {
    if (index < 8 && systemIndex >= 64)
        return systemIndex;
    return index;
}

int Excel4RecordStream::ColorFromFile(int fileIndex, int defaultIndex) const {
    return fileIndex >= 8 && fileIndex <= 23 ? fileIndex : defaultIndex;
}

int Excel4RecordStream::ColorToFile(int index, int systemIndex) const {
    const CSSPalette* palette = GetBook() ? GetBook()->GetPalette() : nullptr;
    if (index >= 16 && index <= 63 && palette)
        index = palette->NearestIndex(palette->GetRGB(index), 24, 0);
    if (index < 8 && systemIndex >= 64)
        return systemIndex == 64 ? 16 : systemIndex;
    return index;
}

// Reading.

void RecordStream::ReadExactly(CSSFile& file, void* dest, uint32_t n) {
    if (n != 0 && file.Read(dest, n) != n)
        ThrowEndOfFile();
}

uint16_t RecordStream::ReadCompactHeader(CSSFile& file) {
    uint8_t lowByte = 0;
    ReadExactly(file, &lowByte, 1);
    const CompactRecordTable::Entry& entry = CompactRecordTable::At(lowByte);
    m_type = static_cast<uint16_t>((entry.highByte << 8) | lowByte);
    if (entry.fixedLength != CompactRecordTable::kVariable)
        return entry.fixedLength;
    uint8_t shortLength = 0;
    ReadExactly(file, &shortLength, 1);
    if (shortLength != 255)
        return shortLength;
    uint8_t longLength[2];
    ReadExactly(file, longLength, 2);
    return LoadU16(longLength);
}

uint32_t RecordStream::ReadNextRecord(CSSFile& file, uint16_t& length) {
    uint16_t bodyLength = 0;
    if (m_compact) {
        bodyLength = ReadCompactHeader(file);
    } else {
        uint8_t header[4];
        ReadExactly(file, header, 4);
        m_type = LoadU16(header);
        bodyLength = LoadU16(header + 2);
    }
    // What was there before must not pass for this record's body if the read fails.
    m_pos = m_end = 0;
    m_length = 0;
    if (bodyLength > kMaxBody)
        ThrowEndOfFile();
    ReadExactly(file, m_body, bodyLength);
    m_length = bodyLength;
    m_end = bodyLength;
    length = bodyLength;
    return m_type;
}

void RecordStream::Require(size_t n) const {
    if (n > m_end - m_pos)
        ThrowEndOfFile();
}

uint8_t RecordStream::ReadU8() {
    Require(1);
    return m_body[m_pos++];
}

uint16_t RecordStream::ReadU16() {
    Require(2);
    const uint16_t value = LoadU16(m_body + m_pos);
    m_pos += 2;
    return value;
}

uint32_t RecordStream::ReadU32() {
    Require(4);
    const uint8_t* p = m_body + m_pos;
    m_pos += 4;
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

double RecordStream::ReadDouble() {
    Require(8);
    double value;
    std::memcpy(&value, m_body + m_pos, 8);
    m_pos += 8;
    return value;
}

void RecordStream::ReadBytes(void* dest, size_t n) {
    Require(n);
    if (n != 0)
        std::memcpy(dest, m_body + m_pos, n);
    m_pos += n;
}

const uint8_t* RecordStream::SkipBytes(size_t n) {
    Require(n);
    const uint8_t* here = m_body + m_pos;
    m_pos += n;
    return here;
}

void RecordStream::ReadBytesContinued(CSSFile& file, void* dest, size_t n) {
    auto* out = static_cast<uint8_t*>(dest);
    for (;;) {
        const size_t take = n < Remaining() ? n : Remaining();
        ReadBytes(out, take);
        out += take;
        n -= take;
        if (n == 0)
            return;
        uint16_t length = 0;
        if (ReadNextRecord(file, length) != kRecordContinue)
            ThrowEndOfFile();
    }
}

uint64_t RecordStream::AvailableBytes(CSSFile& file) const {
    return Remaining() + BytesLeftInFile(file);
}

HGLOBAL RecordStream::ReadGlobalBlock(CSSFile& file) {
    const uint64_t count = ReadU32();
    // The count is the file's word: before anything is allocated it must fit in
    // what the body and the file still hold (CONTINUE headers only make it less).
    const uint64_t available = Remaining() + BytesLeftInFile(file);
    if (count > available || count > kMaxUnmeasuredBlock)
        ThrowEndOfFile();
    const uint64_t blockSize = count + 4;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(blockSize));
    if (!block)
        ThrowMemoryException();
    GlobalBlockGuard guard(block);
    {
        GlobalLock_ lock(block);
        const auto stored = static_cast<uint32_t>(count);
        std::memcpy(lock.Data(), &stored, 4);
        ReadBytesContinued(file, lock.Data() + 4, static_cast<size_t>(count));
    }
    return guard.Release();
}

void RecordStream::ReadPrinterSetup(CSSSheet* sheet) {
    if (ReadU16() != 0 || Remaining() == 0 || !sheet)
        return;
    const size_t size = Remaining();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        ThrowMemoryException();
    GlobalBlockGuard guard(block);
    {
        GlobalLock_ lock(block);
        ReadBytes(lock.Data(), size);
        // The device name is the printer of the machine that wrote the file.
        lock.Data()[0] = 0;
    }
    // The settings check the block's declared sizes; a refused one stays ours.
    if (sheet->GetPrintSettings().LoadDevMode(sheet, block) == 0)
        guard.Release();
}

// Writing.

void RecordStream::BeginRecord(uint16_t type) {
    m_type = type;
    m_pos = 0;
    m_end = 0;
}

void RecordStream::RequireRoom(size_t n) const {
    if (n > kMaxBody - m_pos)
        ThrowCannotWrite();
}

void RecordStream::WriteU8(uint8_t value) {
    RequireRoom(1);
    m_body[m_pos++] = value;
}

void RecordStream::WriteU16(uint16_t value) {
    RequireRoom(2);
    StoreU16(m_body + m_pos, value);
    m_pos += 2;
}

void RecordStream::WriteU32(uint32_t value) {
    RequireRoom(4);
    StoreU16(m_body + m_pos, static_cast<uint16_t>(value));
    StoreU16(m_body + m_pos + 2, static_cast<uint16_t>(value >> 16));
    m_pos += 4;
}

void RecordStream::WriteDouble(double value) {
    RequireRoom(8);
    std::memcpy(m_body + m_pos, &value, 8);
    m_pos += 8;
}

void RecordStream::WriteBytes(const void* src, size_t n) {
    RequireRoom(n);
    if (n != 0)
        std::memcpy(m_body + m_pos, src, n);
    m_pos += n;
}

void RecordStream::WriteShortString(const char* text, size_t maxBytes) {
    if (maxBytes > 255)
        maxBytes = 255;
    if (!text)
        text = "";
    // Whole characters only: a lead byte without its trail would end the text
    // with half a character.
    const char* cut = text;
    while (*cut) {
        const char* next = CSSCharNext(cut);
        if (static_cast<size_t>(next - text) > maxBytes)
            break;
        cut = next;
    }
    const size_t length = static_cast<size_t>(cut - text);
    RequireRoom(1 + length);
    WriteU8(static_cast<uint8_t>(length));
    WriteBytes(text, length);
}

size_t RecordStream::BuildHeader(uint8_t* header) const {
    const auto length = static_cast<uint16_t>(m_pos);
    if (!m_compact) {
        StoreU16(header, m_type);
        StoreU16(header + 2, length);
        return 4;
    }
    if (!CompactRecordTable::CanCarry(m_type))
        ThrowCannotWrite();
    const uint8_t lowByte = static_cast<uint8_t>(m_type);
    const CompactRecordTable::Entry& entry = CompactRecordTable::At(lowByte);
    header[0] = lowByte;
    if (entry.fixedLength != CompactRecordTable::kVariable) {
        // The reader takes the table's length, so any other would shift every
        // record that follows.
        if (length != entry.fixedLength)
            ThrowCannotWrite();
        return 1;
    }
    if (length < 255) {
        header[1] = static_cast<uint8_t>(length);
        return 2;
    }
    header[1] = 255;
    StoreU16(header + 2, length);
    return 4;
}

void RecordStream::WriteCurrentRecord(CSSFile& file) {
    uint8_t header[4];
    const size_t headerSize = BuildHeader(header);
    // The header goes right before the body, so that one write carries both.
    uint8_t* start = m_body - headerSize;
    std::memcpy(start, header, headerSize);
    m_length = static_cast<uint16_t>(m_pos);
    file.Write(start, static_cast<uint32_t>(headerSize + m_pos));
}

void RecordStream::WriteBytesContinued(CSSFile& file, const void* src, size_t n) {
    const auto* in = static_cast<const uint8_t*>(src);
    for (;;) {
        const size_t room = kMaxBody - m_pos;
        const size_t take = n < room ? n : room;
        WriteBytes(in, take);
        in += take;
        n -= take;
        if (n == 0)
            return;
        WriteCurrentRecord(file);
        BeginRecord(kRecordContinue);
    }
}

void RecordStream::WriteGlobalBlock(CSSFile& file, HGLOBAL block) {
    const SIZE_T blockSize = GlobalSize(block);
    if (blockSize < 4)
        ThrowCannotWrite();
    GlobalLock_ lock(block);
    uint32_t count = 0;
    std::memcpy(&count, lock.Data(), 4);
    // A count that claims more than the block holds would send memory past it.
    if (count > blockSize - 4)
        ThrowCannotWrite();
    WriteBytesContinued(file, lock.Data(), static_cast<size_t>(count) + 4);
}
