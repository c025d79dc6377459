//===- view/objects/shape_object.h - Drawing objects with fill and line -*- C++ -*-===//
//
// A shape has a fill and a line, drawn through the pane's drawing state, and a byte
// and two option bits that only its object record carries. HostedObject adds the
// child windows of the form controls and charts.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "view/objects/drawing_object.h"

/// A drawing object with a fill and a line.
class ShapeObject : public DrawingObject {
public:
    /// The default fill (white) and line (the black pen); the record byte and bits 0.
    explicit ShapeObject(CSSSheet* sheet) : DrawingObject(sheet) {}

    /// The base attributes, fill, line and the record byte and bits.
    void CopyAttributes(const GraphicObject& source) override;
    /// The rectangle test, the outline only when not filled (handles first).
    BOOL HitTest(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                 int32_t& cursor) override;
    /// A rectangle from (0, 0) to (w, h) in the fill and the line.
    void Draw(DrawState& state, ObjectPlacement& placement, int32_t w, int32_t h,
              const CSSRect& clip) override;
    /// Stores the fill and tells the views; 1.
    int32_t SetFill(const ObjectFill& fill) override;
    int32_t GetFill(ObjectFill& fill) const override;
    int32_t SetLine(const ObjectLine& line) override;
    int32_t GetLine(ObjectLine& line) const override;
    /// The common part, the fill and line part and the shape option word.
    void ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) override;
    BOOL WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) override;

    const ObjectFill& Fill() const { return m_fill; }
    const ObjectLine& Line() const { return m_line; }
    /// Whether the shape is filled (a nonzero pattern).
    bool IsFilled() const { return m_fill.pattern != 0; }

protected:
    /// Selects the fill's brush and the line's pen into `state`.
    void SelectFillAndLine(DrawState& state) const;
    /// The eight bytes of the fill and line part.
    void ReadFillAndLine(RecordStream& stream);
    void WriteFillAndLine(RecordStream& stream) const;
    /// The u16 word of the record byte and the two option bits.
    void ReadShapeOptions(RecordStream& stream);
    void WriteShapeOptions(RecordStream& stream) const;

private:
    ObjectFill m_fill;
    ObjectLine m_line;
    uint8_t m_recordByte = 0;
    uint8_t m_optionBits = 0;
};

/// Reads and writes the line bytes shared by the fill and line part and the line's
/// own body: colour, style (5 or more, other than 255, is read as solid), weight,
/// automatic flag.
void ReadLineBytes(RecordStream& stream, ObjectLine& line);
void WriteLineBytes(RecordStream& stream, const ObjectLine& line);
