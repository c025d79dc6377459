//===- view/objects/shape_object.cpp - Drawing objects with fill and line ------===//

#include "view/objects/shape_object.h"

#include "fileio/record_stream.h"
#include "model/draw_state.h"
#include "model/sheet.h"

namespace {

// Keeps a shape's fill and line and passes them between the drawing state, the owning sheet and
// the object record. Setters store a value and then notify the sheet, while Draw selects the
// stored fill and line before painting the rectangle. The record is a plain byte sequence, so each
// read function has a write function that must handle the same fields in the same order.
constexpr uint8_t kNoLine = 255;
/// The last pen style a line can have (dash-dot-dot); past it a file means solid.
constexpr uint8_t kLastLineStyle = 4;

} // namespace

void ReadLineBytes(RecordStream& stream, ObjectLine& line) {
    line.colour = uint8_t(stream.ColorFromFile(stream.ReadU8(), 0));
    const uint8_t style = stream.ReadU8();
    // Styles 0 to 4 and 255 are kept; a style of 7, for example, becomes 0.
    line.style = style > kLastLineStyle && style != kNoLine ? 0 : style;
    line.weight = stream.ReadU8();
    line.automatic = stream.ReadU8() & 1;
}

void WriteLineBytes(RecordStream& stream, const ObjectLine& line) {
    stream.WriteU8(uint8_t(stream.ColorToFile(line.colour, 64)));
    stream.WriteU8(line.style);
    stream.WriteU8(line.weight);
    stream.WriteU8(line.automatic);
}

void ShapeObject::CopyAttributes(const GraphicObject& source) {
    DrawingObject::CopyAttributes(source);
    // The cast is unchecked, so the source must be a ShapeObject or derived from one.
    const auto& shape = static_cast<const ShapeObject&>(source);
    m_fill = shape.m_fill;
    m_line = shape.m_line;
    m_recordByte = shape.m_recordByte;
    m_optionBits = shape.m_optionBits;
}

BOOL ShapeObject::HitTest(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                          int32_t& cursor) {
    if (HitsHandleFirst(view, w, h, x, y, selected, cursor))
        return TRUE;
    // The last argument limits the test to the outline, so a click in the middle of an unfilled
    // shape misses it.
    return HitsRectangle(x, y, w, h, !IsFilled());
}

void ShapeObject::SelectFillAndLine(DrawState& state) const {
    state.SelectPatternFill(m_fill.pattern, m_fill.foreground, m_fill.background, m_fill.automatic, FALSE);
    state.SelectLineStyle(PackLineStyle(m_line.colour, m_line.style, m_line.weight, m_line.automatic != 0));
}

void ShapeObject::Draw(DrawState& state, ObjectPlacement&, int32_t w, int32_t h, const CSSRect&) {
    if (!state.GetDC())
        return;
    SelectFillAndLine(state);
    ::Rectangle(state.GetDC()->GetSafeHdc(), 0, 0, w, h);
}

int32_t ShapeObject::SetFill(const ObjectFill& fill) {
    // The value is stored before the sheet is told, so a redraw started by the notice finds the
    // new fill. An object without a sheet just keeps it.
    m_fill = fill;
    if (CSSSheet* sheet = GetSheet())
        sheet->ObjectChanged(this, false, false);
    return 1;
}

int32_t ShapeObject::GetFill(ObjectFill& fill) const {
    fill = m_fill;
    return 1;
}

int32_t ShapeObject::SetLine(const ObjectLine& line) {
    m_line = line;
    if (CSSSheet* sheet = GetSheet())
        sheet->ObjectChanged(this, false, false);
    return 1;
}

int32_t ShapeObject::GetLine(ObjectLine& line) const {
    line = m_line;
    return 1;
}

//===-- The object record ---------------------------------------------------------===//

void ShapeObject::ReadFillAndLine(RecordStream& stream) {
    // Four fill bytes come first, then the four that ReadLineBytes takes.
    m_fill.background = uint8_t(stream.ColorFromFile(stream.ReadU8(), 8));
    m_fill.foreground = uint8_t(stream.ColorFromFile(stream.ReadU8(), 9));
    m_fill.pattern = stream.ReadU8();
    m_fill.automatic = stream.ReadU8() & 1;
    ReadLineBytes(stream, m_line);
}

void ShapeObject::WriteFillAndLine(RecordStream& stream) const {
    stream.WriteU8(uint8_t(stream.ColorToFile(m_fill.background, 1)));
    stream.WriteU8(uint8_t(stream.ColorToFile(m_fill.foreground, 64)));
    stream.WriteU8(m_fill.pattern);
    stream.WriteU8(m_fill.automatic);
    WriteLineBytes(stream, m_line);
}

void ShapeObject::ReadShapeOptions(RecordStream& stream) {
    const uint16_t word = stream.ReadU16();
    // Bits 2 to 9 are the record byte and bits 0 and 1 the options; higher bits are dropped. The
    // word 0x0016 gives 5 and 2, and writing makes 5 << 2 | 2, which is 0x0016 again.
    m_recordByte = uint8_t(word >> 2);
    m_optionBits = uint8_t(word & 0x0003);
}

void ShapeObject::WriteShapeOptions(RecordStream& stream) const {
    stream.WriteU16(uint16_t(uint16_t(m_recordByte) << 2 | (m_optionBits & 0x0003)));
}

void ShapeObject::ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) {
    // The base class must read first, since the stream position decides which bytes the fill gets.
    DrawingObject::ReadRecord(file, typeFound, stream);
    ReadFillAndLine(stream);
    ReadShapeOptions(stream);
}

BOOL ShapeObject::WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) {
    DrawingObject::WriteRecord(file, fileType, stream);
    WriteFillAndLine(stream);
    WriteShapeOptions(stream);
    return TRUE;
}
