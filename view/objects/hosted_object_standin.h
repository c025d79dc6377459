//===- view/objects/hosted_object_standin.h - Objects with child windows -*- C++ -*-===//
//
// The part of the graphic object base that the form controls stand on: an object
// with a fill and a line that owns one child window per view showing it. Stands in
// until the object base with its shapes arrives, under the names that base gives.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/rect.h"
#include "model/draw_state.h"
#include "model/graphic_object.h"

#include <windows.h>

#include <cstdint>

class CSSFile;
class CSSWindow;
class RecordStream;
class FormControlWindow;
class ModelView;
class ObjectPlacement;
class SheetPane;

/// A drawing object with a fill and a line that shows itself as a child window in
/// every screen pane and draws a face of itself everywhere else.
///
/// Invariant: the placement list holds exactly the live placements that own a
/// child window of this object.
class HostedObject : public GraphicObject {
public:
    explicit HostedObject(CSSSheet* sheet) : GraphicObject(sheet) {}
    /// Tells every placement still showing the object that it goes.
    ~HostedObject() override;

    void CopyAttributes(const GraphicObject& source) override;
    /// Acts on a click when named, not selected in `view` and Ctrl is up.
    BOOL ActivatesOnClick(ModelView& view) override;
    int32_t SetFill(const ObjectFill& fill) override;
    int32_t GetFill(ObjectFill& fill) const override;
    int32_t SetLine(const ObjectLine& line) override;
    int32_t GetLine(ObjectLine& line) const override;

    /// Draws the object in a pane: a child window paints itself, otherwise the face
    /// is drawn. The device origin is the object's top-left corner.
    virtual void Draw(DrawState& state, FormControlWindow& placement, int32_t w, int32_t h,
                      const CSSRect& clip);
    /// Draws the control's face without a window (printing, metafiles).
    virtual void DrawFace(DrawState& state, int32_t w, int32_t h, const CSSRect& clip) = 0;
    /// Makes the control's child window for one view inside `parent`; null when it
    /// cannot be made.
    virtual CSSWindow* CreateChildWindow(CSSWindow& parent, FormControlWindow& placement) = 0;
    /// The child window's notification `code`; nonzero when handled.
    virtual BOOL OnChildNotify(FormControlWindow& placement, UINT code) = 0;

    void AddPlacement(FormControlWindow* placement);
    void RemovePlacement(FormControlWindow* placement);
    FormControlWindow* GetFirstPlacement() const { return m_placements; }

    /// The fill and line part of the object record and the shape option word.
    void WriteShapePart(RecordStream& stream) const;
    void ReadShapePart(RecordStream& stream);

    /// Whether `view` has the object among its selected objects.
    bool IsSelectedIn(ModelView& view) const;

protected:
    ObjectFill m_fill;
    ObjectLine m_line;
    /// Kept only for the object record.
    uint8_t m_recordByte = 0;
    uint8_t m_optionBits = 0;

private:
    FormControlWindow* m_placements = nullptr;
};

/// The placement of `object` in `pane`: a FormControlWindow for hosted objects.
ObjectPlacement* NewObjectPlacement(GraphicObject& object, SheetPane& pane, const CSSRect& rect);
