//===- fileio/property_bag_text.cpp - A binary stream as property-bag text ----===//

#include "fileio/property_bag_text.h"

#include <oleauto.h>

#include <array>
#include <cwchar>

namespace {

// The markers; each is printable and none is a plain character.
constexpr wchar_t kHexMarker = L'#';
// A modifier changes only the character after it, while a key marker changes the key for all that
// follows. Index 0, no adjustment, has no marker.
constexpr wchar_t kModifierMarkers[] = {0, L'$', L'%', L'\''}; // by adjustment U, V, both
constexpr wchar_t kKeyMarkers[] = {0, L'(', L')', L'*'};       // by adjustment U, V, both
constexpr wchar_t kResetMarker = L'+';

// Writer and reader both start from this key. Only the two adjustment bits are ever XORed into it,
// so it is one of 0x00, 0x40, 0x80 and 0xC0.
constexpr uint8_t kInitialKey = 0x00;
constexpr uint8_t kAdjustmentU = 0x80, kAdjustmentV = 0x40;
/// The byte value of each adjustment class: none, U, V, both.
constexpr uint8_t kAdjustmentBytes[] = {0, kAdjustmentU, kAdjustmentV, kAdjustmentU | kAdjustmentV};
/// The order in which the adjustments are tried.
constexpr ByteClass kAdjustmentOrder[] = {ByteClass::AdjustU, ByteClass::AdjustV, ByteClass::AdjustBoth};

/// The nibble table of CRC-16/ARC (reflected polynomial 0xA001).
constexpr uint16_t kCrcNibbles[16] = {0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800, 0xE401,
                                      0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400};

constexpr wchar_t kHexDigits[] = L"0123456789ABCDEF";

bool IsMarker(unsigned code) {
    if (code == kHexMarker || code == kResetMarker) {
        return true;
    }
    for (int index = 1; index < 4; ++index) {
        if (code == static_cast<unsigned>(kModifierMarkers[index]) ||
            code == static_cast<unsigned>(kKeyMarkers[index])) {
            return true;
        }
    }
    return false;
}

// Plain characters stand for themselves in the text. The markers must stay out, since the reader
// would take one for an instruction and not for data.
bool IsPlain(unsigned code) {
    return code > L' ' && code < 127 && code != L'"' && code != L'&' && code != L'\\' && !IsMarker(code);
}

uint8_t AdjustmentByte(ByteClass kind) {
    return kAdjustmentBytes[static_cast<int>(kind) & 3];
}

bool IsAdjustment(ByteClass kind) {
    return kind != ByteClass::Plain && kind != ByteClass::Hex;
}

// The class numbers serve as bits, U as 1 and V as 2, so the class for both, 3, contains either
// part.
bool Contains(ByteClass kind, ByteClass part) {
    return IsAdjustment(kind) && (static_cast<int>(kind) & static_cast<int>(part)) != 0;
}

/// The value of an upper-case hex digit, or -1.
int HexValue(unsigned code) {
    if (code >= L'0' && code <= L'9') {
        return static_cast<int>(code - L'0');
    }
    if (code >= L'A' && code <= L'F') {
        return static_cast<int>(code - L'A' + 10);
    }
    return -1;
}

/// One chunk's text as it is built.
class ChunkText {
public:
    size_t Length() const { return m_length; }
    // There is no bounds check here. EncodeChunk starts no byte at or past kPropBagChunkText, so
    // its last step ends at most two characters beyond, and the reset marker and four digits still
    // fit.
    void Put(wchar_t character) { m_text[m_length++] = character; }
    void PutHex(uint8_t byte) {
        Put(kHexDigits[byte >> 4]);
        Put(kHexDigits[byte & 15]);
    }
    BSTR MakeString() const { return SysAllocStringLen(m_text.data(), static_cast<UINT>(m_length)); }

private:
    // The body, a key marker, a modifier and a character past the limit, the reset
    // marker and the CRC.
    std::array<wchar_t, kPropBagChunkText + 3 + 1 + 4> m_text{};
    size_t m_length = 0;
};

/// Encodes bytes from `bytes` into one chunk; returns how many were taken.
size_t EncodeChunk(const uint8_t* bytes, size_t count, ChunkText& text) {
    // Three zero bytes give `)@@@+0000`. 0x00 is not plain but 0x00 ^ 0x40, '@', is, so `)` takes
    // 0x40 into the key and the zeros after the first come out as '@' without a marker. The reset
    // marker and the CRC, 0x0000, close the chunk.
    uint16_t crc = 0;
    uint8_t key = kInitialKey;
    size_t used = 0;
    while (used < count && text.Length() < kPropBagChunkText) {
        const uint8_t byte = bytes[used++];
        // The CRC runs over the original bytes, before key and markers, because CheckCrc runs it
        // over the decoded ones.
        crc = Crc16Update(crc, byte);
        const uint8_t x = byte ^ key;
        const ByteClass kind = ClassifyByte(x);
        if (kind == ByteClass::Plain) {
            text.Put(static_cast<wchar_t>(x));
            continue;
        }
        if (kind == ByteClass::Hex) {
            text.Put(kHexMarker);
            text.PutHex(x);
            continue;
        }
        // Look ahead: a run that needs the same adjustment takes it into the key.
        ByteClass next = kind, afterNext = kind;
        // Both following bytes are classified under the present key. Where one is missing, its
        // class repeats the one before, so a last byte that needs an adjustment takes a key marker
        // too. When the next byte differs in both U and V, the three can share nothing and the
        // second look is spared.
        if (used < count) {
            next = ClassifyByte(bytes[used] ^ key);
            afterNext = next;
            const bool differInBoth =
                Contains(kind, ByteClass::AdjustU) != Contains(next, ByteClass::AdjustU) &&
                Contains(kind, ByteClass::AdjustV) != Contains(next, ByteClass::AdjustV);
            if (used + 1 < count && !differInBoth) {
                afterNext = ClassifyByte(bytes[used + 1] ^ key);
            }
        }
        const auto allContain = [&](ByteClass part) {
            return Contains(kind, part) && Contains(next, part) && Contains(afterNext, part);
        };
        const int index = static_cast<int>(kind);
        if (kind == next && kind == afterNext) {
            text.Put(kKeyMarkers[index]);
            key ^= AdjustmentByte(kind);
        } else if (allContain(ByteClass::AdjustU)) {
            // Only U is common to the three, so the key takes U, and a first byte that needs both
            // gets a V modifier as well. The bytes 0x81 0xC1 0xC1 become `(%AAA` this way.
            text.Put(kKeyMarkers[static_cast<int>(ByteClass::AdjustU)]);
            key ^= kAdjustmentU;
            if (Contains(kind, ByteClass::AdjustV)) {
                text.Put(kModifierMarkers[static_cast<int>(ByteClass::AdjustV)]);
            }
        } else if (allContain(ByteClass::AdjustV)) {
            text.Put(kKeyMarkers[static_cast<int>(ByteClass::AdjustV)]);
            key ^= kAdjustmentV;
            if (Contains(kind, ByteClass::AdjustU)) {
                text.Put(kModifierMarkers[static_cast<int>(ByteClass::AdjustU)]);
            }
        } else {
            text.Put(kModifierMarkers[index]);
        }
        text.Put(static_cast<wchar_t>(x ^ AdjustmentByte(kind)));
    }
    // The reader carries its key from chunk to chunk, while the next call here starts at the
    // initial key. Without the marker a changed key would garble the next chunk.
    if (key != kInitialKey) {
        text.Put(kResetMarker);
    }
    // The low byte goes first, so 0xC0C1 is written as `C1C0`; CheckCrc needs this order to arrive
    // at 0.
    text.PutHex(static_cast<uint8_t>(crc & 0xFF));
    text.PutHex(static_cast<uint8_t>(crc >> 8));
    return used;
}

HRESULT WriteChunk(IPropertyBag* bag, size_t index, const ChunkText& text) {
    wchar_t name[16];
    swprintf(name, 16, L"_%i", static_cast<int>(index));
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_BSTR;
    V_BSTR(&value) = text.MakeString();
    if (V_BSTR(&value) == nullptr) {
        return E_OUTOFMEMORY;
    }
    const HRESULT written = bag->Write(name, &value);
    // The variant still owns its string after Write, so it is cleared whether or not the write
    // succeeded.
    VariantClear(&value);
    return written;
}

HRESULT WriteLong(IPropertyBag* bag, const wchar_t* name, long number) {
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_I4;
    V_I4(&value) = number;
    return bag->Write(name, &value);
}

/// Reads the property `name` coerced to `type` into the cleared `value`.
HRESULT ReadAs(IPropertyBag* bag, const wchar_t* name, VARTYPE type, VARIANT& value) {
    VariantInit(&value);
    V_VT(&value) = type;
    if (const HRESULT read = bag->Read(name, &value, nullptr); FAILED(read)) {
        VariantClear(&value);
        return read;
    }
    if (V_VT(&value) == type) {
        return S_OK;
    }
    // A bag may hand back another type than the one asked for, such as the text "12" for a number.
    // The plain copy below moves what `converted` owns into `value`, so `converted` must not be
    // cleared; after a failed change `value` is empty and needs no freeing.
    VARIANT converted;
    VariantInit(&converted);
    const HRESULT changed = VariantChangeType(&converted, &value, 0, type);
    VariantClear(&value);
    value = converted;
    return changed;
}

HRESULT ReadLong(IPropertyBag* bag, const wchar_t* name, long& number) {
    VARIANT value;
    if (const HRESULT read = ReadAs(bag, name, VT_I4, value); FAILED(read)) {
        return read;
    }
    number = V_I4(&value);
    return S_OK;
}

/// The bytes of one chunk as they are decoded.
class ChunkBytes {
public:
    bool Add(uint8_t byte) {
        if (m_count == m_bytes.size()) {
            return false;
        }
        m_bytes[m_count++] = byte;
        return true;
    }
    const uint8_t* Data() const { return m_bytes.data(); }
    size_t Count() const { return m_count; }

private:
    std::array<uint8_t, kPropBagChunkBytes> m_bytes{};
    size_t m_count = 0;
};

/// Reads the characters of a chunk's body, skipping what a container inserted.
class BodyReader {
public:
    BodyReader(const wchar_t* text, size_t length, bool skipsBlanks)
        : m_text(text), m_length(length), m_skipsBlanks(skipsBlanks) {}

    /// The next character, or false at the end of the body.
    bool Next(unsigned& code) {
        while (m_position < m_length) {
            code = static_cast<uint16_t>(m_text[m_position++]);
            // Codes up to 32, such as line breaks and indents, can be dropped because the writer
            // makes none of them. DecodeBody also reads the characters after a marker through
            // Next, so a break inside `#5C` does no harm.
            if (!(m_skipsBlanks && code < 33)) {
                return true;
            }
        }
        return false;
    }

private:
    const wchar_t* m_text;
    size_t m_length;
    bool m_skipsBlanks;
    size_t m_position = 0;
};

/// Decodes a body into bytes, the key running on from chunk to chunk.
HRESULT DecodeBody(BodyReader& body, uint8_t& key, ChunkBytes& bytes) {
    unsigned code = 0;
    while (body.Next(code)) {
        // A character of 128 or more is none the writer makes.
        if (code >= 128) {
            return E_UNEXPECTED;
        }
        // Stays -1 for a character that only changes the key and yields no byte.
        int produced = -1;
        if (code == kHexMarker) {
            unsigned high = 0, low = 0;
            if (!body.Next(high) || !body.Next(low) || HexValue(high) < 0 || HexValue(low) < 0) {
                return E_UNEXPECTED;
            }
            produced = (HexValue(high) << 4 | HexValue(low)) ^ key;
        } else if (code == kResetMarker) {
            key = kInitialKey;
        } else {
            bool handled = false;
            for (int index = 1; index < 4 && !handled; ++index) {
                if (code == static_cast<unsigned>(kKeyMarkers[index])) {
                    key ^= kAdjustmentBytes[index];
                    handled = true;
                } else if (code == static_cast<unsigned>(kModifierMarkers[index])) {
                    unsigned character = 0;
                    if (!body.Next(character) || character >= 128) {
                        return E_UNEXPECTED;
                    }
                    // The modifier holds for this one character and leaves the key alone: `%A`
                    // under key 0 gives 0x41 ^ 0x40 = 0x01.
                    produced = static_cast<int>(character) ^ kAdjustmentBytes[index] ^ key;
                    handled = true;
                }
            }
            if (!handled) {
                produced = static_cast<int>(code) ^ key;
            }
        }
        if (produced >= 0 && !bytes.Add(static_cast<uint8_t>(produced))) {
            return E_UNEXPECTED;
        }
    }
    return S_OK;
}

/// The CRC check of a version 2 chunk: the bytes, then the two bytes of the digits.
HRESULT CheckCrc(const wchar_t* digits, const ChunkBytes& bytes) {
    // Running the CRC on over its own two bytes, low byte first, brings it to 0 when the chunk is
    // intact. For the single byte 0x01 it is 0xC0C1; the digits `C1C0` then take it to 0x00C0 and
    // to 0.
    uint16_t crc = Crc16Block(0, bytes.Data(), bytes.Count());
    for (int pair = 0; pair < 2; ++pair) {
        const int high = HexValue(static_cast<uint16_t>(digits[2 * pair]));
        const int low = HexValue(static_cast<uint16_t>(digits[2 * pair + 1]));
        if (high < 0 || low < 0) {
            return E_UNEXPECTED;
        }
        crc = Crc16Update(crc, static_cast<uint8_t>(high << 4 | low));
    }
    return crc == 0 ? S_OK : STG_E_DOCFILECORRUPT;
}

HRESULT LoadChunk(IPropertyBag* bag, long index, long version, uint8_t& key, IStream* stream) {
    wchar_t name[16];
    swprintf(name, 16, L"_%i", static_cast<int>(index));
    VARIANT value;
    if (const HRESULT read = ReadAs(bag, name, VT_BSTR, value); FAILED(read)) {
        return read;
    }
    const wchar_t* text = V_BSTR(&value) != nullptr ? V_BSTR(&value) : L"";
    // The text ends at an embedded null character or at the string's length, whichever comes
    // first; a null string counts as empty.
    size_t length = wcsnlen(text, SysStringLen(V_BSTR(&value)));
    HRESULT result = S_OK;
    const bool checked = version >= 2;
    if (checked && length < 4) {
        result = E_UNEXPECTED;
    }
    ChunkBytes bytes;
    if (SUCCEEDED(result)) {
        if (checked) {
            // Of the nine characters in `)@@@+0000` the body keeps five, and text + length then
            // points at the digits for CheckCrc.
            length -= 4;
        }
        BodyReader body(text, length, checked);
        result = DecodeBody(body, key, bytes);
    }
    if (SUCCEEDED(result) && checked) {
        result = CheckCrc(text + length, bytes);
    }
    // Bytes reach the stream only after the whole chunk has decoded and, from version 2 on, its
    // CRC has matched.
    if (SUCCEEDED(result)) {
        ULONG written = 0;
        result = stream->Write(bytes.Data(), static_cast<ULONG>(bytes.Count()), &written);
        if (SUCCEEDED(result) && written != bytes.Count()) {
            result = E_OUTOFMEMORY;
        }
    }
    VariantClear(&value);
    return result;
}

HRESULT Rewind(IStream* stream) {
    LARGE_INTEGER start{};
    return stream->Seek(start, STREAM_SEEK_SET, nullptr);
}

} // namespace

// `x` is the byte with the key already applied. The first adjustment that makes it plain wins:
// 0x00 fails with U, as 0x80, and passes with V, as '@'. Only 0x1C, 0x5C, 0x9C and 0xDC end as
// Hex, because the adjustments merely turn them into one another.
ByteClass ClassifyByte(uint8_t x) noexcept {
    if (IsPlain(x)) {
        return ByteClass::Plain;
    }
    for (ByteClass kind : kAdjustmentOrder) {
        if (IsPlain(static_cast<uint8_t>(x ^ AdjustmentByte(kind)))) {
            return kind;
        }
    }
    return ByteClass::Hex;
}

// The byte goes in as two nibbles, the low one first, as the reflected polynomial requires. From
// 0, the byte 0x01 gives 0xCC01 and then 0x0CC0 ^ 0xCC01 = 0xC0C1.
uint16_t Crc16Update(uint16_t crc, uint8_t byte) noexcept {
    crc = static_cast<uint16_t>((crc >> 4) ^ kCrcNibbles[(crc ^ byte) & 15]);
    crc = static_cast<uint16_t>((crc >> 4) ^ kCrcNibbles[(crc ^ (byte >> 4)) & 15]);
    return crc;
}

uint16_t Crc16Block(uint16_t crc, const void* bytes, size_t count) noexcept {
    const auto* byte = static_cast<const uint8_t*>(bytes);
    for (size_t index = 0; index < count; ++index) {
        crc = Crc16Update(crc, byte[index]);
    }
    return crc;
}

HRESULT PropBagSave(IPropertyBag* bag, IStream* stream) {
    if (bag == nullptr || stream == nullptr) {
        return E_POINTER;
    }
    // This works only for a stream over a global memory block and fails for others. The handle
    // still belongs to the stream, so it is locked and unlocked here but not freed.
    HGLOBAL block = nullptr;
    if (const HRESULT got = GetHGlobalFromStream(stream, &block); FAILED(got)) {
        return got;
    }
    // The end position gives the size, since a global block may be larger than the data in it.
    LARGE_INTEGER zero{};
    ULARGE_INTEGER end{};
    if (const HRESULT sought = stream->Seek(zero, STREAM_SEEK_END, &end); FAILED(sought)) {
        return sought;
    }
    if (const HRESULT rewound = Rewind(stream); FAILED(rewound)) {
        return rewound;
    }
    // The stream's size never reaches past its block.
    const size_t size = static_cast<size_t>(end.QuadPart) < GlobalSize(block)
                            ? static_cast<size_t>(end.QuadPart)
                            : static_cast<size_t>(GlobalSize(block));
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
    // An empty block may lock to null. With no bytes to encode this is no error, and the stream is
    // saved as a count of 0 and the version.
    if (bytes == nullptr && size > 0) {
        return E_UNEXPECTED;
    }
    HRESULT result = S_OK;
    size_t done = 0, chunks = 0;
    while (done < size && SUCCEEDED(result)) {
        ChunkText text;
        done += EncodeChunk(bytes + done, size - done, text);
        result = WriteChunk(bag, chunks++, text);
    }
    if (bytes != nullptr) {
        GlobalUnlock(block);
    }
    // Count and version follow the chunks, so a save that fails at a chunk writes neither of them.
    if (SUCCEEDED(result)) {
        result = WriteLong(bag, L"_count", static_cast<long>(chunks));
    }
    if (SUCCEEDED(result)) {
        result = WriteLong(bag, L"_ver", kPropBagVersion);
    }
    return SUCCEEDED(result) ? S_OK : result;
}

HRESULT PropBagLoad(IPropertyBag* bag, IStream** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    if (bag == nullptr) {
        return E_POINTER;
    }
    long version = 0, count = 0;
    if (const HRESULT read = ReadLong(bag, L"_ver", version); FAILED(read)) {
        return read;
    }
    if (version > kPropBagVersion) {
        return STG_E_OLDFORMAT;
    }
    if (const HRESULT read = ReadLong(bag, L"_count", count); FAILED(read)) {
        return read;
    }
    IStream* stream = nullptr;
    // TRUE ties the memory block to the stream, so the last Release frees both.
    if (const HRESULT made = CreateStreamOnHGlobal(nullptr, TRUE, &stream); FAILED(made)) {
        return made;
    }
    // The key lives outside the loop because a chunk may end without a reset marker, and the next
    // one is then read with the key it left.
    uint8_t key = kInitialKey;
    HRESULT result = S_OK;
    // A negative count carries no chunks.
    for (long index = 0; index < count && SUCCEEDED(result); ++index) {
        result = LoadChunk(bag, index, version, key, stream);
    }
    if (SUCCEEDED(result)) {
        result = Rewind(stream);
    }
    if (FAILED(result)) {
        stream->Release();
        return result;
    }
    *out = stream;
    return S_OK;
}
