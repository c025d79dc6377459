//===- view/objects/hosted_object.h - Objects shown by child windows -*- C++ -*-===//
//
// A hosted object (a button, check box, drop-down list or chart) is shown in every
// view by a child window of its own. Each pane that places the object makes a
// placement that owns that window (the form-control window), and the object keeps
// those placements in a list of its own so that it can reach its windows.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "view/objects/shape_object.h"

class HostedObject;

/// An object shown through a child window in each view.
class HostedObject : public ShapeObject {
public:
    explicit HostedObject(CSSSheet* sheet) : ShapeObject(sheet) {}
    /// Every placement has left the list by now (the panes delete them first).
    ~HostedObject() override;

    /// The base test: anywhere inside the rectangle (handles first).
    BOOL HitTest(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                 int32_t& cursor) override;
    /// Lets the placement's child window paint itself where it shows (not for charts);
    /// otherwise draws the face (DrawFace).
    void Draw(DrawState& state, ObjectPlacement& placement, int32_t w, int32_t h,
              const CSSRect& clip) override;
    /// 0: hosted objects go into native files only.
    BOOL IsStandardObject() const override;
    /// A form-control window (NewFormControlWindow).
    ObjectPlacement* CreatePlacement(SheetPane& pane, const CSSRect& rect) override;

    /// Draws the control's face without a window (printing, preview, pictures);
    /// the base draws the shape.
    virtual void DrawFace(DrawState& state, int32_t w, int32_t h, const CSSRect& clip);
    /// Creates the control's child window under `parent` for one view's placement;
    /// null when it cannot (the base has no window).
    virtual HWND CreateChildWindow(HWND parent, ObjectPlacement& placement);
    /// The child window of `placement` sent notification `code`; nonzero when handled.
    virtual BOOL OnChildNotify(ObjectPlacement& placement, UINT code);

    /// Puts `placement` at the head of the object's list.
    void AddPlacement(ObjectPlacement* placement);
    /// Unlinks `placement`, which must be in the list.
    void RemovePlacement(ObjectPlacement* placement);
    /// The first placement that owns a child window, or null.
    ObjectPlacement* GetPlacements() const { return m_placements; }

private:
    ObjectPlacement* m_placements = nullptr;
};

/// Makes the placement of a hosted object in `pane`: the form-control window that owns
/// the object's child window there. Null when it cannot be made.
ObjectPlacement* NewFormControlWindow(HostedObject& object, SheetPane& pane, const CSSRect& rect);
