//===- tests/support/excel5_files.h - Excel 5 record files for tests -*- C++ -*-===//
//
// What the reader's tests, its fuzzing test and its fuzzing bench share: a builder of
// plain Excel 5 workbook streams (globals, then one substream per sheet, with the
// BOUNDSHEET offsets filled in), the fuzzer's seeds (a stream of one record of most
// kinds and the Excel 95 fixtures), the "Book" stream of a compound file as bytes, one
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
    Excel5Stream& Sheet(const std::string& name, uint16_t substream = 0x0010, uint16_t options = 0) {
        m_sheets.push_back({name, substream, options, RecordBytes()});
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
            const Bytes record =
                RecordBytes().Plain(0x0085, BodyBytes().U32(0).U16(sheet.options).Short(sheet.name));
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
        uint16_t options;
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

/// A stream that holds one record of most kinds the reader knows, so that the
/// mutations reach them all.
inline Bytes Excel5StreamOfEveryRecord() {
    const Bytes owner = BodyBytes().U8(0x01).U16(1).U16(1);
    Excel5Stream stream;
    stream.Global(0x7EEE, BodyBytes().U32(0))
        .Global(0x0017, BodyBytes().U8(5).U8(1).U8(1).Text("C").U8(3).Text("x.xls"))
        .Global(0x0023, BodyBytes().U16(0).U32(0).Short("Ext").U16(3).U8(0x1E).U16(1))
        .Global(0x0018, BodyBytes().U16(0).U8(0).U8(2).U16(3).Fill(8).Text("Nm").U8(0x1E).U16(4))
        .Global(0x0031,
                BodyBytes().U16(200).U16(2).U16(10).U16(700).U16(0).U8(1).U8(0).U8(0).U8(0).Short("Arial"))
        .Global(0x041E, BodyBytes().U16(64).Short("0.00%"))
        .Global(0x7EED, BodyBytes().U16(2).U16(3).Text("ok").U8(0).U8(0x1E).U16(1))
        .Global(0x7EEC, BodyBytes().U16(3).Text("abc").U8(0))
        .Global(0x7EEF, BodyBytes().U16(0).U16(0xFF00).U16(0).U16(99).U16(7).Fill(8, 0xFF).U16(0xFFC4))
        .Global(0x003D, BodyBytes().Fill(10).U16(0).U16(0).U16(1).U16(600))
        .Global(0x0092, BodyBytes().U16(2).U32(0x00FF0000).U32(0x0000FF00));
    for (int i = 0; i < 17; ++i)
        stream.Global(0x00E0, BodyBytes()
                                  .U16(0)
                                  .U16(i == 16 ? 64 : 0)
                                  .U16(0xFFF4)
                                  .U16(0)
                                  .U16(0x20C0)
                                  .U16(1)
                                  .U16(0)
                                  .U16(0)
                                  .U16(0)
                                  .U16(0));
    stream.Sheet("One")
        .Record(0x0200, BodyBytes().U16(0).U16(10).U16(0).U16(4).U16(0))
        .Record(0x7EF7, BodyBytes()
                            .U16(0x0091)
                            .U16(0xFFFF)
                            .U32(0xFFFFFF)
                            .U32(0xC0C0C0)
                            .U16(255)
                            .U16(16383)
                            .U16(0)
                            .U16(1)
                            .U16(0)
                            .U16(1))
        .Record(0x7EF2, BodyBytes().U16(0).U16(0).Fill(8).U16(3).U16(0xFFFF))
        .Record(0x7EF6, BodyBytes().U16(15).U16(16).U16(0xFFFF).U16(300).U16(500))
        .Record(0x7EF5, BodyBytes().Short("corner"))
        .Record(0x7EF4, BodyBytes().U16(2).Short("row"))
        .Record(0x7EF3, BodyBytes().U16(2).Short("col"))
        .Record(0x007D, BodyBytes().U16(0).U16(3).U16(3000).U16(16).U16(0x0101).U16(0))
        .Record(0x0208, BodyBytes().U16(1).U16(0).U16(4).U16(400).U32(0).U16(0x00C0).U16(16))
        .Record(0x0203, BodyBytes().U16(0).U16(0).U16(16).F64(1.5))
        .Record(0x027E, BodyBytes().U16(0).U16(1).U16(15).U32(0x3FF00000))
        .Record(0x00BD, BodyBytes().U16(0).U16(2).U16(15).U32(6).U16(15).U32(10).U16(3))
        .Record(0x00BE, BodyBytes().U16(2).U16(0).U16(15).U16(16).U16(1))
        .Record(0x0204, BodyBytes().U16(3).U16(0).U16(15).U16(4).Text("text"))
        .Record(0x0205, BodyBytes().U16(3).U16(1).U16(15).U8(1).U8(0))
        .Record(0x0006, BodyBytes().U16(1).U16(1).U16(15).Fill(6).U16(0xFFFF).U16(8).U32(0).U16(5).Raw(owner))
        .Record(0x04BC, BodyBytes().U16(1).U16(2).U8(1).U8(1).U16(0).U16(4).U8(0x2C).U16(0xC000).U8(0xFF))
        .Record(0x0006, BodyBytes().U16(2).U16(1).U16(15).Fill(6).U16(0xFFFF).U16(8).U32(0).U16(5).Raw(owner))
        .Record(
            0x0006,
            BodyBytes().U16(4).U16(0).U16(15).U8(0).Fill(5).U16(0xFFFF).U16(0).U32(0).U16(3).U8(0x1E).U16(2))
        .Record(0x0207, BodyBytes().U16(3).Text("str"))
        .Record(0x0014, BodyBytes().Short("head"))
        .Record(0x001B, BodyBytes().U16(2).U16(5).U16(9))
        .Record(0x00A1, BodyBytes().Fill(12).U16(0).Fill(4).F64(0.5).F64(0.5).U16(1))
        .Record(0x023E, BodyBytes().U16(0x02B6).U16(0).U16(0).U32(0))
        .Record(0x0041, BodyBytes().U16(1).U16(1).U16(1).U16(1).U16(0))
        .Record(0x001D, BodyBytes().U8(0).U16(1).U16(1).U16(0).U16(1).U16(1).U16(2).U8(1).U8(2))
        .Record(0x00A0, BodyBytes().U16(3).U16(4))
        .Record(0x0099, BodyBytes().U16(2304));
    stream.Sheet("Two", 0x0020);
    return stream.Build();
}

/// The fuzzer's seeds: the stream above and the "Book" streams of the Excel 95
/// fixtures (those that can be opened).
inline std::vector<Bytes> Excel5FuzzSeeds() {
    std::vector<Bytes> seeds = {Excel5StreamOfEveryRecord()};
    for (const char* name : {"reader/gnumeric_values.xls", "excel95_book.xls", "excel95_formulas.xls",
                             "excel95_parser_formulas.xls"}) {
        const std::string path = std::string(ZT_FIXTURE_DIR) + "/" + name;
        Bytes bytes = BookStreamOf(path.c_str());
        if (!bytes.empty())
            seeds.push_back(std::move(bytes));
    }
    return seeds;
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
