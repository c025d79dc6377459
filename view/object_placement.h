//===- view/object_placement.h - How a pane shows one drawing object -*- C++ -*-===//
//
// A pane keeps one placement per drawing object it shows: the object's pixel
// rectangle and the part of it inside the scrolling quadrant. Painting visits the
// placements from the bottom of the z-order up; hit testing walks them too. The
// kinds of drawing objects bring their own placements and drawing with the object
// code; until then a pane places objects through the factory installed here, and a
// placement of the base class draws nothing.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/rect.h"
#include "model/draw_state.h"

#include <cstdint>

class GraphicObject;
class SheetPane;

/// One object as one pane shows it; the pane owns it.
class ObjectPlacement {
public:
    explicit ObjectPlacement(GraphicObject* object) : m_object(object) {}
    ObjectPlacement(const ObjectPlacement&) = delete;
    ObjectPlacement& operator=(const ObjectPlacement&) = delete;
    virtual ~ObjectPlacement() = default;

    /// Takes the new pixel rectangle; false when this placement cannot show the
    /// object there (the pane then makes a new one).
    virtual bool SetRect(const CSSRect& rect) {
        m_rect = rect;
        return true;
    }
    /// Draws the object with the window origin at the rectangle's top-left corner,
    /// within `clip` (in the same coordinates). The base draws nothing.
    virtual void Draw(DrawState& state, int32_t width, int32_t height, const CSSRect& clip) {
        (void)state, (void)width, (void)height, (void)clip;
    }
    /// The pixels drawing the object may touch (handles and frames included).
    virtual CSSRect GetInvalidRect() const { return m_rect; }

    GraphicObject* GetObject() const { return m_object; }
    const CSSRect& GetRect() const { return m_rect; }
    /// The part of the rectangle inside the scrolling quadrant (inclusive edges).
    CSSRect visible;
    /// Set during the first drag of a new object: it is not drawn yet.
    bool beingCreated = false;
    ObjectPlacement* next = nullptr;

private:
    GraphicObject* m_object;
    CSSRect m_rect;
};

/// Makes the placement of `object` in `pane` at `rect`; may throw. Null: the object
/// gets no placement.
using ObjectPlacementFactory = ObjectPlacement* (*)(GraphicObject& object, SheetPane& pane,
                                                    const CSSRect& rect);

/// The factory panes place objects through (the default makes base placements);
/// null restores the default. Answers the previous one.
ObjectPlacementFactory SetObjectPlacementFactory(ObjectPlacementFactory factory);
/// The placement through the installed factory.
ObjectPlacement* CreateObjectPlacement(GraphicObject& object, SheetPane& pane, const CSSRect& rect);
