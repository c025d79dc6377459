//===- plotara/chart_contents.cpp - A chart's contents block ---------------===//

#include "plotara/chart_contents.h"

#include <cstring>

namespace {

// Turns a ChartLook into a flat block of bytes and back, and moves such blocks in and out of
// global memory. WriteContents appends the fields one after another, so the order of its calls is
// the layout; ReadContents picks them out by fixed offsets. A change to the layout has to be made
// in both.
constexpr uint8_t kMagic[4] = {'P', 'L', 'T', 'A'};

void PutU16(std::vector<uint8_t>& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& bytes, uint32_t value) {
    PutU16(bytes, static_cast<uint16_t>(value));
    PutU16(bytes, static_cast<uint16_t>(value >> 16));
}

uint16_t U16At(std::span<const uint8_t> bytes, size_t offset) {
    // Neither reader checks its offset; ReadContents makes sure of the whole header first. The
    // bytes 34 12 give 0x1234.
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

uint32_t U32At(std::span<const uint8_t> bytes, size_t offset) {
    // The upper half is widened before the shift, as 0x8000 or more would otherwise reach the sign
    // bit of an int.
    return U16At(bytes, offset) | static_cast<uint32_t>(U16At(bytes, offset + 2)) << 16;
}

} // namespace

std::vector<uint8_t> WriteContents(const ChartLook& look) {
    // A title of 300 bytes is cut to 255, giving a block of 273; at full length ReadContents would
    // refuse it.
    const size_t titleBytes = std::min(look.title.size(), kMaxTitleBytes);
    std::vector<uint8_t> bytes(std::begin(kMagic), std::end(kMagic));
    PutU32(bytes, static_cast<uint32_t>(kContentsHeaderBytes + titleBytes));
    PutU16(bytes, kContentsVersion);
    PutU16(bytes, static_cast<uint16_t>(look.kind));
    // The reader refuses a colour with anything in its top byte, so that byte is cleared here.
    PutU32(bytes, static_cast<uint32_t>(look.backdrop & 0xFFFFFF));
    PutU16(bytes, static_cast<uint16_t>(titleBytes));
    bytes.insert(bytes.end(), look.title.begin(), look.title.begin() + static_cast<ptrdiff_t>(titleBytes));
    return bytes;
}

std::optional<ChartLook> ReadContents(std::span<const uint8_t> bytes) {
    if (bytes.size() < kContentsHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return std::nullopt;
    }
    const uint32_t size = U32At(bytes, 4);
    const uint16_t kind = U16At(bytes, 10);
    const uint32_t backdrop = U32At(bytes, 12);
    const uint16_t titleBytes = U16At(bytes, 16);
    // A title of 5 bytes calls for a size of exactly 23. With size also within the span, the title
    // read below cannot run past the end.
    if (size > bytes.size() || U16At(bytes, 8) != kContentsVersion || kind > GxChPie ||
        (backdrop & 0xFF000000) != 0 || titleBytes > kMaxTitleBytes ||
        size != kContentsHeaderBytes + titleBytes) {
        return std::nullopt;
    }
    ChartLook look;
    look.kind = static_cast<GxChKind>(kind);
    look.backdrop = backdrop;
    look.title.assign(reinterpret_cast<const char*>(bytes.data() + kContentsHeaderBytes), titleBytes);
    return look;
}

HGLOBAL ContentsToGlobal(const ChartLook& look) {
    const std::vector<uint8_t> bytes = WriteContents(look);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    void* data = block != nullptr ? GlobalLock(block) : nullptr;
    // Covers both a failed allocation and a failed lock; in the second case the block exists and
    // is freed.
    if (data == nullptr) {
        if (block != nullptr) {
            GlobalFree(block);
        }
        return nullptr;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

std::optional<ChartLook> ContentsFromGlobal(HGLOBAL block) {
    if (block == nullptr) {
        return std::nullopt;
    }
    const SIZE_T size = GlobalSize(block);
    const auto* data = static_cast<const uint8_t*>(GlobalLock(block));
    if (data == nullptr) {
        return std::nullopt;
    }
    std::optional<ChartLook> look = ReadContents({data, size});
    GlobalUnlock(block);
    return look;
}
