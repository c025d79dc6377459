//===- view/objects/picture_object.cpp - Pictures of Windows metafiles ---------===//
//
// A picture holds a Windows metafile and plays it scaled into its rectangle. Bits
// from files are checked record by record before the system makes a metafile of
// them, and playing leaves out the escape records, which speak to printer drivers
// and have no place in a sheet.
//
//===----------------------------------------------------------------------===//

#include "view/objects/shape_kinds.h"

#include "fileio/record_stream.h"
#include "foundation/exceptions.h"
#include "model/draw_state.h"
#include "view/object_placement.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr uint16_t kRecordImageData = 0x007F;
constexpr uint16_t kEnvironmentWindows = 1;
constexpr size_t kMetaHeaderBytes = 18;
constexpr uint16_t kMetaHeaderWords = 9;
constexpr uint32_t kMinRecordWords = 3;
constexpr uint16_t kMetaEndOfFile = 0x0000;
/// IMDATA's data length counts the 8 bytes of map mode and extents before the bits.
constexpr uint32_t kImageDataPrefix = 8;

uint16_t Word(const uint8_t* at) {
    uint16_t value;
    std::memcpy(&value, at, 2);
    return value;
}

uint32_t DoubleWord(const uint8_t* at) {
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

[[noreturn]] void ThrowInvalidPicture() {
    ThrowFileException(FileCauseEndOfFile, -1, nullptr);
}

/// Plays every record but the escapes.
int CALLBACK PlayAllButEscapes(HDC dc, HANDLETABLE* handles, METARECORD* record, int objects, LPARAM) {
    // Metafile records are only word-aligned: the function is read as bytes.
    const uint16_t function =
        Word(reinterpret_cast<const uint8_t*>(record) + offsetof(METARECORD, rdFunction));
    if (function != META_ESCAPE)
        ::PlayMetaFileRecord(dc, handles, record, UINT(objects));
    return 1;
}

/// The bits of `metafile`; empty when they cannot be had.
std::vector<uint8_t> MetafileBits(HMETAFILE metafile) {
    std::vector<uint8_t> bits;
    const UINT size = metafile ? ::GetMetaFileBitsEx(metafile, 0, nullptr) : 0;
    if (size == 0)
        return bits;
    bits.resize(size);
    if (::GetMetaFileBitsEx(metafile, size, bits.data()) != size)
        bits.clear();
    return bits;
}

} // namespace

bool IsWellFormedMetafile(const uint8_t* bits, size_t size) {
    if (!bits || size < kMetaHeaderBytes)
        return false;
    const uint16_t type = Word(bits);
    const uint16_t headerWords = Word(bits + 2);
    const uint16_t version = Word(bits + 4);
    const uint64_t totalBytes = uint64_t(DoubleWord(bits + 6)) * 2;
    const uint32_t maxRecordWords = DoubleWord(bits + 12);
    if ((type != 1 && type != 2) || headerWords != kMetaHeaderWords ||
        (version != 0x0100 && version != 0x0300) || totalBytes < kMetaHeaderBytes || totalBytes > size)
        return false;
    for (uint64_t at = kMetaHeaderBytes; at + 6 <= totalBytes;) {
        const uint32_t words = DoubleWord(bits + at);
        const uint16_t function = Word(bits + at + 4);
        const uint64_t bytes = uint64_t(words) * 2;
        if (words < kMinRecordWords || words > maxRecordWords || bytes > totalBytes - at)
            return false;
        if (function == kMetaEndOfFile)
            return true;
        at += bytes;
    }
    return false; // no end record
}

PictureObject::~PictureObject() {
    if (m_metafile)
        ::DeleteMetaFile(m_metafile);
}

GraphicObject* PictureObject::CloneEmpty(CSSSheet* sheet) const {
    return new PictureObject(sheet);
}

void PictureObject::CopyAttributes(const GraphicObject& source) {
    ShapeObject::CopyAttributes(source);
    const auto& picture = static_cast<const PictureObject&>(source);
    HMETAFILE copy = nullptr;
    if (picture.m_metafile) {
        // A metafile of its own, made from the source's bits.
        const std::vector<uint8_t> bits = MetafileBits(picture.m_metafile);
        copy = bits.empty() ? nullptr : ::SetMetaFileBitsEx(UINT(bits.size()), bits.data());
        if (!copy)
            ThrowMemoryException();
    }
    if (m_metafile)
        ::DeleteMetaFile(m_metafile);
    m_metafile = copy;
    m_format = picture.m_format;
    m_pictureFlag = picture.m_pictureFlag;
    m_mapMode = picture.m_mapMode;
    m_extentX = picture.m_extentX;
    m_extentY = picture.m_extentY;
}

void PictureObject::Draw(DrawState& state, ObjectPlacement& placement, int32_t w, int32_t h,
                         const CSSRect& clip) {
    ShapeObject::Draw(state, placement, w, h, clip);
    if (!HoldsMetafile() || !state.GetDC() || w <= 0 || h <= 0)
        return;
    const HDC dc = state.GetDC()->GetSafeHdc();
    // The viewport is set in device units: the object's corners as the context maps them now.
    POINT corners[2] = {{0, 0}, {w, h}};
    ::LPtoDP(dc, corners, 2);
    const int saved = ::SaveDC(dc);
    // Every mapping mode is played anisotropic, so that pictures of fixed modes scale
    // to the object like the others; their extents are in the mode's units, and all
    // fixed modes but MM_TEXT count y upwards.
    int32_t extentX = m_extentX != 0 ? m_extentX : w;
    int32_t extentY = m_extentY != 0 ? m_extentY : h;
    const bool fixedMode = m_mapMode >= MM_TEXT && m_mapMode <= MM_TWIPS;
    if (fixedMode && m_mapMode != MM_TEXT)
        extentY = -extentY;
    ::SetMapMode(dc, MM_ANISOTROPIC);
    ::SetWindowOrgEx(dc, 0, 0, nullptr);
    ::SetWindowExtEx(dc, extentX, extentY, nullptr);
    ::SetViewportOrgEx(dc, corners[0].x, corners[0].y, nullptr);
    ::SetViewportExtEx(dc, corners[1].x - corners[0].x, corners[1].y - corners[0].y, nullptr);
    ::EnumMetaFile(dc, m_metafile, PlayAllButEscapes, 0);
    ::RestoreDC(dc, saved);
    // The metafile selected its own objects: what the state remembers is stale.
    state.Forget();
}

int32_t PictureObject::SetMetafile(const ObjectMetafile& picture) {
    m_metafile = picture.handle;
    m_mapMode = int16_t(picture.mapMode);
    m_extentX = picture.extentX;
    m_extentY = picture.extentY;
    m_format = kFormatMetafile;
    m_pictureFlag = picture.holdsHandle ? 1 : 0;
    return 0;
}

int32_t PictureObject::GetMetafile(ObjectMetafile& picture) const {
    picture = ObjectMetafile{m_metafile, m_mapMode, m_extentX, m_extentY, m_pictureFlag == 1};
    return 0;
}

//===-- Records -------------------------------------------------------------------===//

void PictureObject::ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) {
    // What follows the shape's part only repeats what IMDATA says.
    ShapeObject::ReadRecord(file, typeFound, stream);
}

BOOL PictureObject::WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) {
    ShapeObject::WriteRecord(file, fileType, stream);
    if (!HoldsMetafile())
        return TRUE;
    std::vector<uint8_t> bits;
    try {
        bits = MetafileBits(m_metafile);
    } catch (const std::bad_alloc&) {
        ThrowMemoryException();
    }
    if (bits.empty() || bits.size() > UINT32_MAX - kImageDataPrefix)
        ThrowFileException(FileCauseGeneric, ERROR_INVALID_DATA, nullptr);
    stream.WriteU16(uint16_t(kFormatMetafile));
    stream.WriteU32(0);
    stream.WriteU16(0);
    stream.WriteU16(0);
    stream.WriteU16(1);
    // IMDATA is a record of its own; the caller writes its last part.
    stream.WriteCurrentRecord(file);
    stream.BeginRecord(kRecordImageData);
    stream.WriteU16(uint16_t(kFormatMetafile));
    stream.WriteU16(kEnvironmentWindows);
    stream.WriteU32(uint32_t(bits.size()) + kImageDataPrefix);
    stream.WriteU16(uint16_t(m_mapMode));
    stream.WriteU16(uint16_t(m_extentX));
    stream.WriteU16(uint16_t(m_extentY));
    stream.WriteU16(0);
    stream.WriteBytesContinued(file, bits.data(), bits.size());
    return TRUE;
}

BOOL PictureObject::ReadImageData(CSSFile& file, RecordStream& stream) {
    const uint16_t format = stream.ReadU16();
    const uint16_t environment = stream.ReadU16();
    m_format = format;
    if (format != kFormatMetafile || environment != kEnvironmentWindows)
        return FALSE;
    const uint32_t length = stream.ReadU32();
    const int16_t mapMode = int16_t(stream.ReadU16());
    const int16_t extentX = int16_t(stream.ReadU16());
    const int16_t extentY = int16_t(stream.ReadU16());
    stream.ReadU16();
    // The length is the file's word: it must fit in what the file still holds before
    // anything is allocated for it.
    if (length < kImageDataPrefix + kMetaHeaderBytes ||
        length - kImageDataPrefix > stream.AvailableBytes(file))
        ThrowInvalidPicture();
    std::vector<uint8_t> bits;
    try {
        bits.resize(length - kImageDataPrefix);
    } catch (const std::bad_alloc&) {
        ThrowMemoryException();
    }
    stream.ReadBytesContinued(file, bits.data(), bits.size());
    if (!IsWellFormedMetafile(bits.data(), bits.size()))
        ThrowInvalidPicture();
    HMETAFILE metafile = ::SetMetaFileBitsEx(UINT(bits.size()), bits.data());
    if (!metafile)
        ThrowInvalidPicture();
    if (m_metafile)
        ::DeleteMetaFile(m_metafile);
    m_metafile = metafile;
    m_pictureFlag = 1;
    m_mapMode = mapMode;
    m_extentX = extentX;
    m_extentY = extentY;
    return TRUE;
}
