//===- tests/support/record_bytes.h - Record files assembled in a test -*- C++ -*-===//
//
// Tests of the record code build their input byte by byte: a RecordBytes gathers
// records with plain or compact headers, and a ByteFile serves any byte vector as a
// CSSFile (reads that stop short at its end, seeks, writes that append), so one test
// can read what another built or what the writer wrote, without touching the disk.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/files.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

/// The fields of one record body, little-endian.
class BodyBytes {
public:
    BodyBytes& U8(uint32_t v) {
        m_bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    BodyBytes& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    BodyBytes& U32(uint32_t v) { return U16(v).U16(v >> 16); }
    BodyBytes& F64(double v) {
        uint8_t raw[8];
        std::memcpy(raw, &v, 8);
        m_bytes.insert(m_bytes.end(), raw, raw + 8);
        return *this;
    }
    BodyBytes& Raw(const Bytes& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    BodyBytes& Text(const std::string& text) {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    /// A u8 length and the text.
    BodyBytes& Short(const std::string& text) { return U8(static_cast<uint32_t>(text.size())).Text(text); }
    BodyBytes& Fill(size_t n, uint8_t value = 0) {
        m_bytes.insert(m_bytes.end(), n, value);
        return *this;
    }
    const Bytes& Get() const { return m_bytes; }
    operator const Bytes&() const { return m_bytes; }

private:
    Bytes m_bytes;
};

/// A record file built in order: plain headers (type, length) or compact ones, for
/// which the caller gives the header bytes itself.
class RecordBytes {
public:
    RecordBytes& Plain(uint16_t type, const Bytes& body) {
        BodyBytes header;
        header.U16(type).U16(static_cast<uint32_t>(body.size()));
        Append(header.Get());
        return Append(body);
    }
    /// A compact record: the low byte of its type, the length bytes when given, the body.
    RecordBytes& Compact(uint8_t lowByte, std::initializer_list<uint8_t> lengthBytes, const Bytes& body) {
        m_bytes.push_back(lowByte);
        m_bytes.insert(m_bytes.end(), lengthBytes.begin(), lengthBytes.end());
        return Append(body);
    }
    RecordBytes& Append(const Bytes& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const Bytes& Get() const { return m_bytes; }
    operator const Bytes&() const { return m_bytes; }

private:
    Bytes m_bytes;
};

/// A CSSFile over bytes in memory: reads return fewer bytes at the end, as a disk
/// file's do; writes append at the position.
class ByteFile : public CSSFile {
public:
    ByteFile() = default;
    explicit ByteFile(Bytes bytes) : m_bytes(std::move(bytes)) {}

    void Abort() override {}
    void Close() override {}
    uint32_t GetPosition() override { return static_cast<uint32_t>(m_position); }
    BOOL Open(const char*, uint32_t, CSSFileException*) override { return FALSE; }
    uint32_t Read(void* buffer, uint32_t n) override {
        const size_t left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
        const size_t take = n < left ? n : left;
        if (take != 0)
            std::memcpy(buffer, m_bytes.data() + m_position, take);
        m_position += take;
        return static_cast<uint32_t>(take);
    }
    uint32_t Seek(int32_t offset, int32_t origin) override {
        const int64_t base = origin == 0   ? 0
                             : origin == 1 ? static_cast<int64_t>(m_position)
                                           : static_cast<int64_t>(m_bytes.size());
        const int64_t target = base + offset;
        if (target < 0)
            ThrowFileException(FileCauseBadSeek, ERROR_NEGATIVE_SEEK, nullptr);
        m_position = static_cast<size_t>(target);
        return static_cast<uint32_t>(m_position);
    }
    void Write(const void* buffer, uint32_t n) override {
        const auto* in = static_cast<const uint8_t*>(buffer);
        if (m_position + n > m_bytes.size())
            m_bytes.resize(m_position + n);
        std::memcpy(m_bytes.data() + m_position, in, n);
        m_position += n;
        ++m_writes;
    }

    const Bytes& GetBytes() const { return m_bytes; }
    /// Write calls so far, for the one-write-per-record rule.
    size_t WriteCount() const { return m_writes; }

private:
    Bytes m_bytes;
    size_t m_position = 0;
    size_t m_writes = 0;
};
