//===- tests/support/excel5_files.h - Excel 5 record files for tests -*- C++ -*-===//
//
// What the reader's tests, its fuzzing test and its fuzzing bench share: a builder of
// plain Excel 5 workbook streams (globals, then one substream per sheet, with the
// BOUNDSHEET offsets filled in), the "Book" stream of a compound file as bytes, one
// guarded read that answers the entry points' code, and the mutations the fuzzer
// applies to a stream (all of them driven by one seeded generator, so a failing case
// can be replayed from its seed).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "fileio/excel5_reader.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/files.h"
#include "model/book.h"
#include "support/record_bytes.h"

#include <windows.h>
#include <objbase.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

/// A plain Excel 5 workbook stream, built from its records.
class Excel5Stream {
public:
    /// A record of the globals, after the BOF and before the BOUNDSHEETs.
    Excel5Stream& Global(uint16_t type, const Bytes& body) {
        m_globals.Plain(type, body);
        return *this;
    }
    /// Starts a sheet's substream of \p substream (0x0010 a worksheet).
    Excel5Stream& Sheet(const std::string& name, uint16_t substream = 0x0010) {
        m_sheets.push_back({name, substream, RecordBytes()});
        return *this;
    }
    /// A record of the last sheet begun.
    Excel5Stream& Record(uint16_t type, const Bytes& body) {
        m_sheets.back().records.Plain(type, body);
        return *this;
    }

    Bytes Build() const {
        Bytes out = RecordBytes().Plain(0x0809, BodyBytes().U16(0x0500).U16(0x0005).U32(0x07C9096C));
        out.insert(out.end(), m_globals.Get().begin(), m_globals.Get().end());
        std::vector<size_t> offsetAt;
        for (const SheetRecords& sheet : m_sheets) {
            offsetAt.push_back(out.size() + 4);
            const Bytes record = RecordBytes().Plain(0x0085, BodyBytes().U32(0).U16(0).Short(sheet.name));
            out.insert(out.end(), record.begin(), record.end());
        }
        AppendEof(out);
        for (size_t i = 0; i < m_sheets.size(); ++i) {
            const auto offset = static_cast<uint32_t>(out.size());
            for (int b = 0; b < 4; ++b)
                out[offsetAt[i] + b] = static_cast<uint8_t>(offset >> (8 * b));
            const Bytes bof = RecordBytes().Plain(
                0x0809, BodyBytes().U16(0x0500).U16(m_sheets[i].substream).U32(0x07C9096C));
            out.insert(out.end(), bof.begin(), bof.end());
            out.insert(out.end(), m_sheets[i].records.Get().begin(), m_sheets[i].records.Get().end());
            AppendEof(out);
        }
        return out;
    }

private:
    struct SheetRecords {
        std::string name;
        uint16_t substream;
        RecordBytes records;
    };
    static void AppendEof(Bytes& out) {
        const Bytes eof = RecordBytes().Plain(0x000A, {});
        out.insert(out.end(), eof.begin(), eof.end());
    }

    RecordBytes m_globals;
    std::vector<SheetRecords> m_sheets;
};

/// Reads \p bytes as a compound file's "Book" stream (or, compact, as a flat native
/// file after its BOF) into \p book; the code the entry points would answer.
inline int32_t ReadExcel5Bytes(CSSBook& book, const Bytes& bytes, int32_t* type = nullptr,
                               BOOL compact = FALSE) {
    ByteFile file(bytes);
    try {
        ReadExcel5Book(book, file, type, compact, compact ? Excel5Start::AfterBof : Excel5Start::AtBof);
    } catch (...) {
        return CurrentExceptionToCode(SSErrorInvalidFile);
    }
    return SSErrorNone;
}

/// A book as a read fills it: the defaults, one sheet, no built-in tables yet.
inline CSSBook* NewBookForReading() {
    auto* book = new CSSBook();
    book->SetDefaults();
    return book;
}

/// The bytes of the "Book" stream of the compound file \p path (empty when it has none).
inline Bytes BookStreamOf(const char* path) {
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH);
    IStorage* storage = nullptr;
    if (FAILED(StgOpenStorage(wide, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage)))
        return {};
    Bytes bytes;
    CSSStreamFile stream;
    if (stream.OpenStream(storage, "Book", CSSFile::ModeRead | CSSFile::ShareExclusive, nullptr)) {
        uint8_t chunk[4096];
        while (const uint32_t n = stream.Read(chunk, sizeof chunk))
            bytes.insert(bytes.end(), chunk, chunk + n);
        stream.Close();
    }
    storage->Release();
    return bytes;
}

/// The offsets of the record headers of a plain record stream, as far as they chain.
inline std::vector<size_t> RecordOffsets(const Bytes& bytes) {
    std::vector<size_t> offsets;
    for (size_t at = 0; at + 4 <= bytes.size();) {
        offsets.push_back(at);
        at += 4 + (bytes[at + 2] | (bytes[at + 3] << 8));
    }
    return offsets;
}

/// One damaged copy of \p seed: a bit flip, a cut, a length or count field set to
/// 0, 0xFFFF or 0xFFFFFFFF, a record duplicated or dropped; sometimes two at once.
inline Bytes MutateRecords(const Bytes& seed, std::mt19937& random) {
    Bytes bytes = seed;
    auto pick = [&random](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(random() % n); };
    const int rounds = 1 + static_cast<int>(random() % 2);
    for (int round = 0; round < rounds && !bytes.empty(); ++round) {
        const std::vector<size_t> records = RecordOffsets(bytes);
        const size_t record = records.empty() ? 0 : records[pick(records.size())];
        const size_t length = record + 4 <= bytes.size() ? (bytes[record + 2] | (bytes[record + 3] << 8)) : 0;
        switch (random() % 7) {
        case 0: { // a bit flip anywhere
            bytes[pick(bytes.size())] ^= static_cast<uint8_t>(1u << (random() % 8));
            break;
        }
        case 1: // a cut
            bytes.resize(pick(bytes.size()));
            break;
        case 2: { // the record's length word
            static const uint16_t lengths[] = {0, 0xFFFF, 2080, 2081, 1};
            const uint16_t value = lengths[pick(std::size(lengths))];
            if (record + 4 <= bytes.size()) {
                bytes[record + 2] = static_cast<uint8_t>(value);
                bytes[record + 3] = static_cast<uint8_t>(value >> 8);
            }
            break;
        }
        case 3: { // a 16- or 32-bit field of the body: counts, indexes, offsets
            if (length < 2 || record + 4 + length > bytes.size())
                break;
            const size_t at = record + 4 + pick(length - 1);
            static const uint32_t values[] = {0, 0xFFFF, 0xFFFFFFFF, 0x8000, 256, 16384};
            const uint32_t value = values[pick(std::size(values))];
            const size_t width = at + 4 <= record + 4 + length && (random() & 1) ? 4 : 2;
            for (size_t b = 0; b < width; ++b)
                bytes[at + b] = static_cast<uint8_t>(value >> (8 * b));
            break;
        }
        case 4: { // a record duplicated
            if (record + 4 + length > bytes.size())
                break;
            const Bytes copy(bytes.begin() + static_cast<ptrdiff_t>(record),
                             bytes.begin() + static_cast<ptrdiff_t>(record + 4 + length));
            bytes.insert(bytes.begin() + static_cast<ptrdiff_t>(record), copy.begin(), copy.end());
            break;
        }
        case 5: { // a record dropped
            if (record + 4 + length > bytes.size())
                break;
            bytes.erase(bytes.begin() + static_cast<ptrdiff_t>(record),
                        bytes.begin() + static_cast<ptrdiff_t>(record + 4 + length));
            break;
        }
        default: { // a random byte in a body
            if (length == 0 || record + 4 + length > bytes.size())
                break;
            bytes[record + 4 + pick(length)] = static_cast<uint8_t>(random());
            break;
        }
        }
    }
    return bytes;
}
