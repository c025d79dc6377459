//===- view/objects/form_control_records.cpp - The form controls in object records --===//
//
// Each kind's part of its object record, after the common part, the fill and line
// part and the shape option word (ShapeObject). Texts follow the fixed part in the same record and run on
// over CONTINUE records; every length is read from the record and checked by the stream, so a short record
// fails the read instead of reaching past it.
//
//===----------------------------------------------------------------------===//

#include "view/objects/form_controls.h"

#include "fileio/file_types.h"
#include "fileio/record_stream.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"

#include <algorithm>
#include <string>

namespace {

// The writers put this bit into the same word as the value, and ReadBody tests it there, so a
// value must stay below 0x8000 to leave it intact.
constexpr uint16_t kLinkFlag = 0x8000;
// A drop-down keeps its selection plus one in these 14 bits, so that 0 can stand for no selection;
// the two bits above them belong to the link.
constexpr uint16_t kSelectionMask = 0x3FFF;
constexpr size_t kMaxRecordText = 0xFFFF;

// The length fields hold 16 bits, so a longer text is cut instead of wrapping: 65536 would
// otherwise be stored as 0. The writers use the result both as the field and as the byte count,
// which keeps the two in step.
uint16_t TextLength(size_t length) {
    return uint16_t(std::min(length, kMaxRecordText));
}

/// `length` bytes that may run on over CONTINUE records.
std::string ReadText(CSSFile& file, RecordStream& stream, size_t length) {
    std::string text(length, '\0');
    if (length)
        stream.ReadBytesContinued(file, text.data(), length);
    return text;
}

// Turns the error code into an exception, so a failed store abandons the whole read instead of
// going on with a half-filled object.
void Store(ControlText& target, const std::string& text) {
    if (target.SetBytes(text.data(), text.size()) != SSErrorNone)
        throw CSSMemoryException();
}

} // namespace

//===-- Button ---------------------------------------------------------------===//

void ButtonObject::WriteBody(CSSFile& file, RecordStream& stream) const {
    const uint16_t length = TextLength(m_text.Length());
    stream.WriteU16(length);
    stream.WriteU16(0);
    // Announces the 8 bytes written after the text. ReadBody looks at this field, not at the
    // length, to decide whether a text follows, so both must be zero together.
    stream.WriteU16(length ? 8 : 0);
    stream.WriteU16(0);
    stream.WriteU16(0);
    // Packs the four settings into bits 1-3, 4-6, 7 and 9. With 2, 2, 1 and 0 this gives 4 + 32 +
    // 128 = 164 (0xA4), which ReadBody's shifts take apart again.
    stream.WriteU16(
        uint16_t((m_layout1 & 7) << 1 | (m_layout2 & 7) << 4 | (m_layout3 & 1) << 7 | (m_layout4 & 1) << 9));
    stream.WriteU16(0);
    static const uint8_t zeros[12] = {};
    // The gap is 12 or 8 bytes depending on the stream's format; ReadBody has to skip the same
    // number, or the text would start at the wrong place.
    stream.WriteBytes(zeros, stream.IsExcel5() ? 12 : 8);
    if (length) {
        stream.WriteBytesContinued(file, m_text.Get(), length);
        stream.WriteBytesContinued(file, zeros, 8);
    }
}

void ButtonObject::ReadBody(CSSFile& file, RecordStream& stream) {
    const uint16_t length = stream.ReadU16();
    stream.ReadU16();
    const uint16_t run = stream.ReadU16();
    stream.ReadU16();
    stream.ReadU16();
    const uint16_t layout = stream.ReadU16();
    stream.ReadU16();
    stream.SkipBytes(stream.IsExcel5() ? 12 : 8);
    m_layout1 = (layout >> 1) & 7;
    m_layout2 = (layout >> 4) & 7;
    m_layout3 = (layout >> 7) & 1;
    m_layout4 = (layout >> 9) & 1;
    if (run == 0)
        return;
    Store(m_text, ReadText(file, stream, length));
    // The 8 bytes behind the text carry nothing the object keeps, but they must be consumed so
    // that SkipMacro starts after them.
    uint8_t dropped[8];
    stream.ReadBytesContinued(file, dropped, sizeof dropped);
}

//===-- Check box ------------------------------------------------------------===//

void CheckBoxObject::WriteBody(CSSFile& file, RecordStream& stream) const {
    const uint16_t length = TextLength(m_text.Length());
    stream.WriteU16(length);
    // Masking to 15 bits keeps the value out of the link bit: a linked box with value 1 is stored
    // as 0x8001.
    stream.WriteU16(uint16_t((IsLinked() ? kLinkFlag : 0) | (m_value & 0x7FFF)));
    stream.WriteU16(uint16_t(m_row));
    stream.WriteU16(uint16_t(m_column));
    if (length)
        stream.WriteBytesContinued(file, m_text.Get(), length);
}

void CheckBoxObject::ReadBody(CSSFile& file, RecordStream& stream) {
    const uint16_t length = stream.ReadU16();
    const uint16_t value = stream.ReadU16();
    const uint16_t row = stream.ReadU16();
    const uint16_t column = stream.ReadU16();
    Store(m_text, ReadText(file, stream, length));
    // Any nonzero value reads as 1, so 0x8002 gives a checked, linked box.
    m_value = (value & 0x7FFF) != 0 ? 1 : 0;
    SetLinkFromFile((value & kLinkFlag) ? 1 : 0, row, column);
}

//===-- Drop-down list -------------------------------------------------------===//

void DropDownObject::WriteBody(CSSFile& file, RecordStream& stream, bool nativeTwo) const {
    const char* items = m_items.Text() ? m_items.Text() : "";
    const uint16_t length = TextLength(std::char_traits<char>::length(items));
    // Native 2.x files keep only whether there is a link, in bit 15.
    const uint16_t link = nativeTwo ? (IsLinked() ? kLinkFlag : 0) : uint16_t((m_linkType & 3) << 14);
    stream.WriteU16(length);
    // Storing the value plus one turns -1, no selection, into 0. Link type 2 with item 4 chosen
    // gives 0x8000 | 5 = 0x8005.
    stream.WriteU16(uint16_t(link | ((m_value + 1) & kSelectionMask)));
    stream.WriteU16(uint16_t(m_row));
    stream.WriteU16(uint16_t(m_column));
    if (length)
        stream.WriteBytesContinued(file, items, length);
}

void DropDownObject::ReadBody(CSSFile& file, RecordStream& stream, bool nativeTwo) {
    const uint16_t length = stream.ReadU16();
    const uint16_t selection = stream.ReadU16();
    const uint16_t row = stream.ReadU16();
    const uint16_t column = stream.ReadU16();
    const std::string items = ReadText(file, stream, length);
    // The items go in before the selection is judged, because the check at the end needs their
    // count.
    if (m_items.SetItemsFromText(items.c_str()) != SSErrorNone)
        throw CSSMemoryException();
    // The shift leaves only the link bits: 0x8005 gives type 2 when shifted by 14, but just 1,
    // linked, when shifted by 15.
    SetLinkFromFile(selection >> (nativeTwo ? 15 : 14), row, column);
    // A selection past the items read is none.
    const int32_t chosen = int32_t(selection & kSelectionMask) - 1;
    m_value = chosen < m_items.GetItemCount() ? chosen : -1;
}

//===-- The records ------------------------------------------------------------===//

void ButtonObject::ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) {
    // The order is fixed: the base reads the common part, which notes the macro length, then comes
    // the kind's own part, and SkipMacro uses that length last.
    HostedObject::ReadRecord(file, typeFound, stream);
    ReadBody(file, stream);
    SkipMacro(stream);
}

BOOL ButtonObject::WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) {
    HostedObject::WriteRecord(file, fileType, stream);
    WriteBody(file, stream);
    return TRUE;
}

void CheckBoxObject::ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) {
    HostedObject::ReadRecord(file, typeFound, stream);
    ReadBody(file, stream);
    SkipMacro(stream);
}

BOOL CheckBoxObject::WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) {
    HostedObject::WriteRecord(file, fileType, stream);
    WriteBody(file, stream);
    return TRUE;
}

void DropDownObject::ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) {
    HostedObject::ReadRecord(file, typeFound, stream);
    // The file type chooses between the one-bit and two-bit link layouts; WriteRecord must make
    // the same choice for the same type.
    ReadBody(file, stream, typeFound == SSFileZentab);
    SkipMacro(stream);
}

BOOL DropDownObject::WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) {
    HostedObject::WriteRecord(file, fileType, stream);
    WriteBody(file, stream, fileType == SSFileZentab);
    return TRUE;
}
