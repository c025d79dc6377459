//===- view/object_placement.h - How a pane shows one drawing object -*- C++ -*-===//
//
// A pane keeps one placement per drawing object it shows: the object's pixel
// rectangle and the part of it inside the scrolling quadrant. Painting visits the
// placements from the bottom of the z-order up; hit testing walks them too. Each
// object makes its own placements (GraphicObject::CreatePlacement): the shapes a
// plain one, the hosted objects one that owns the object's child window in that
// pane, which the object also links into its own list (HostedObject).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/rect.h"
#include "model/draw_state.h"

#include <windows.h>

#include <cstdint>

class GraphicObject;
class SheetPane;

/// One object as one pane shows it; the pane owns it.
class ObjectPlacement {
public:
    /// The placement of `object` in `pane` (none for placements made outside a pane).
    explicit ObjectPlacement(GraphicObject* object, SheetPane* pane = nullptr)
        : m_object(object), m_pane(pane) {}
    ObjectPlacement(const ObjectPlacement&) = delete;
    ObjectPlacement& operator=(const ObjectPlacement&) = delete;
    virtual ~ObjectPlacement() = default;

    /// Takes the new pixel rectangle; false when this placement cannot show the
    /// object there (the pane then makes a new one).
    virtual bool SetRect(const CSSRect& rect) {
        m_rect = rect;
        return true;
    }
    /// The part of a child window that shows, in pane pixels, into `rect`; FALSE (the
    /// base, which owns no window) when there is none.
    virtual BOOL GetVisibleRect(CSSRect& rect) const {
        (void)rect;
        return FALSE;
    }
    /// The child window this placement owns, or null (the base).
    virtual HWND GetChildWindow() const { return nullptr; }
    /// Draws the object with the window origin at the rectangle's top-left corner,
    /// within `clip` (in the same coordinates): the object's Draw.
    virtual void Draw(DrawState& state, int32_t width, int32_t height, const CSSRect& clip);
    /// The pixels drawing the object may touch (handles and frames included).
    virtual CSSRect GetInvalidRect() const;

    GraphicObject* GetObject() const { return m_object; }
    /// The pane that shows the object through this placement, or null.
    SheetPane* GetPane() const { return m_pane; }
    const CSSRect& GetRect() const { return m_rect; }
    /// The part of the rectangle inside the scrolling quadrant (inclusive edges).
    CSSRect visible;
    /// Set during the first drag of a new object: it is not drawn yet.
    bool beingCreated = false;
    /// The next placement of the pane.
    ObjectPlacement* next = nullptr;
    /// The next placement of the same hosted object in another pane (HostedObject).
    ObjectPlacement* nextOfObject = nullptr;

private:
    GraphicObject* m_object;
    SheetPane* m_pane;
    CSSRect m_rect;
};

/// The placement of `object` in `pane` at `rect` (the object's CreatePlacement); may
/// throw. Null: the object gets no placement.
ObjectPlacement* CreateObjectPlacement(GraphicObject& object, SheetPane& pane, const CSSRect& rect);
