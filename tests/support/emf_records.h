// tests/support/emf_records.h - Reading back what was drawn into an enhanced metafile:
// a recording context, the records of the finished metafile, and the text and fill
// records decoded, so that drawing tests check what was drawn where without guessing
// pixels.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

/// One record of an enhanced metafile: its type and its bytes (header included).
struct EmfRecord {
    DWORD type = 0;
    std::vector<uint8_t> bytes;

    /// The record as its structure; nullptr when the record is shorter than it.
    template <class Record>
    const Record* As() const {
        return bytes.size() >= sizeof(Record) ? reinterpret_cast<const Record*>(bytes.data()) : nullptr;
    }
};

/// A text output record decoded: where it starts, the characters (wide records as they
/// are; ANSI records widened byte by byte), its options and clip rectangle.
struct EmfText {
    POINT reference = {};
    std::wstring text;
    UINT options = 0;
    RECT clip = {};
};

/// A block transfer record decoded (EMR_BITBLT without a source is how PatBlt records).
struct EmfBlit {
    RECT destination = {}; ///< left, top, right and bottom in logical units
    DWORD rop = 0;
    bool hasSource = false;
};

/// Records drawing into an enhanced metafile referenced to the screen; Finish ends it
/// and reads its records back.
class EmfRecorder {
public:
    /// `bounds` in pixels of the screen: the frame is given in 0.01 mm as the API wants.
    explicit EmfRecorder(const RECT& bounds) {
        HDC screen = ::GetDC(nullptr);
        const int mmX = ::GetDeviceCaps(screen, HORZSIZE), mmY = ::GetDeviceCaps(screen, VERTSIZE);
        const int pxX = ::GetDeviceCaps(screen, HORZRES), pxY = ::GetDeviceCaps(screen, VERTRES);
        ::ReleaseDC(nullptr, screen);
        const RECT frame = {bounds.left * mmX * 100 / pxX, bounds.top * mmY * 100 / pxY,
                            bounds.right * mmX * 100 / pxX, bounds.bottom * mmY * 100 / pxY};
        m_dc = ::CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    }
    EmfRecorder(const EmfRecorder&) = delete;
    EmfRecorder& operator=(const EmfRecorder&) = delete;
    ~EmfRecorder() {
        if (m_dc)
            ::DeleteEnhMetaFile(::CloseEnhMetaFile(m_dc));
        if (m_metafile)
            ::DeleteEnhMetaFile(m_metafile);
    }

    HDC dc() const { return m_dc; }
    /// The finished metafile (after Finish), still owned by the recorder.
    HENHMETAFILE metafile() const { return m_metafile; }

    /// Ends the recording and reads every record back.
    const std::vector<EmfRecord>& Finish() {
        if (m_dc) {
            m_metafile = ::CloseEnhMetaFile(m_dc);
            m_dc = nullptr;
            m_records = ReadRecords(m_metafile);
        }
        return m_records;
    }

    /// The records of `metafile` in order.
    static std::vector<EmfRecord> ReadRecords(HENHMETAFILE metafile) {
        std::vector<EmfRecord> records;
        const UINT size = ::GetEnhMetaFileBits(metafile, 0, nullptr);
        std::vector<uint8_t> bits(size);
        if (size == 0 || ::GetEnhMetaFileBits(metafile, size, bits.data()) != size)
            return records;
        size_t offset = 0;
        while (offset + sizeof(EMR) <= bits.size()) {
            EMR header;
            std::memcpy(&header, bits.data() + offset, sizeof header);
            if (header.nSize < sizeof(EMR) || offset + header.nSize > bits.size())
                break; // a damaged record ends the walk
            EmfRecord record;
            record.type = header.iType;
            record.bytes.assign(bits.begin() + std::ptrdiff_t(offset),
                                bits.begin() + std::ptrdiff_t(offset + header.nSize));
            records.push_back(std::move(record));
            offset += header.nSize;
        }
        return records;
    }

    /// The records of `type`.
    static std::vector<const EmfRecord*> OfType(const std::vector<EmfRecord>& records, DWORD type) {
        std::vector<const EmfRecord*> found;
        for (const EmfRecord& record : records)
            if (record.type == type)
                found.push_back(&record);
        return found;
    }

    /// Every text output record (EMR_EXTTEXTOUTW and EMR_EXTTEXTOUTA) decoded.
    static std::vector<EmfText> Texts(const std::vector<EmfRecord>& records) {
        std::vector<EmfText> texts;
        for (const EmfRecord& record : records) {
            if (record.type != EMR_EXTTEXTOUTW && record.type != EMR_EXTTEXTOUTA)
                continue;
            const EMREXTTEXTOUTW* out = record.As<EMREXTTEXTOUTW>();
            if (!out)
                continue;
            EmfText text;
            text.reference = POINT{out->emrtext.ptlReference.x, out->emrtext.ptlReference.y};
            text.options = out->emrtext.fOptions;
            text.clip = out->emrtext.rcl.left == 0 && out->emrtext.rcl.right == 0
                            ? RECT{}
                            : RECT{out->emrtext.rcl.left, out->emrtext.rcl.top, out->emrtext.rcl.right,
                                   out->emrtext.rcl.bottom};
            const size_t chars = out->emrtext.nChars;
            const size_t start = out->emrtext.offString;
            const size_t unit = record.type == EMR_EXTTEXTOUTW ? 2 : 1;
            if (start + chars * unit > record.bytes.size())
                continue;
            for (size_t i = 0; i < chars; ++i) {
                const uint8_t* at = record.bytes.data() + start + i * unit;
                text.text.push_back(unit == 2 ? wchar_t(at[0] | (at[1] << 8)) : wchar_t(at[0]));
            }
            texts.push_back(std::move(text));
        }
        return texts;
    }

    /// Every EMR_BITBLT decoded: fills drawn with PatBlt record as transfers without a
    /// source.
    static std::vector<EmfBlit> Blits(const std::vector<EmfRecord>& records) {
        std::vector<EmfBlit> blits;
        for (const EmfRecord& record : records) {
            if (record.type != EMR_BITBLT)
                continue;
            const EMRBITBLT* blt = record.As<EMRBITBLT>();
            if (!blt)
                continue;
            EmfBlit blit;
            blit.destination =
                RECT{blt->xDest, blt->yDest, blt->xDest + blt->cxDest, blt->yDest + blt->cyDest};
            blit.rop = blt->dwRop;
            blit.hasSource = blt->cbBitsSrc != 0;
            blits.push_back(blit);
        }
        return blits;
    }

private:
    HDC m_dc = nullptr;
    HENHMETAFILE m_metafile = nullptr;
    std::vector<EmfRecord> m_records;
};
