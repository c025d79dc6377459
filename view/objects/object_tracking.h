//===- view/objects/object_tracking.h - The one drag of drawing objects -*- C++ -*-===//
//
// Only one object is dragged, sized, pressed or created at a time in the process:
// the mouse capture sees to that. What the gesture remembers between the press, the
// moves and the release lives here, shared by the base's protocol and the kinds
// that extend it (a line's direction, an arc's quadrant, a polygon's points).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/rect.h"

#include <windows.h>

#include <cstdint>

class CSSView;
class GraphicObject;

/// The state of the running object gesture.
struct ObjectTracking {
    /// What the drag does: a handle code (0 to 7 a corner or edge, 8 the whole object,
    /// 9 grow to include the point).
    int32_t handleCode = 8;
    /// The index of the handle the last hit test found.
    int32_t handleIndex = 0;
    /// The press in pane pixels.
    POINT pressPoint{};
    /// The object's rectangle at the press (the placement's, both ends inside).
    CSSRect startRect;
    /// The outline the last move computed.
    CSSRect trackRect;
    /// Whether the outline is drawn into the window now.
    bool outlineShown = false;
    /// Whether the press is on a clickable object (its whole face inverts).
    bool clickPress = false;
    /// The last pointer position after clamping to the sheet.
    POINT lastPoint{};
    /// The object a new-object gesture creates, or null.
    GraphicObject* creating = nullptr;
};

/// The process's one gesture state.
ObjectTracking& CurrentObjectTracking();

/// The cells that scroll, where objects are drawn, in `view`'s client pixels: right
/// of the row headings and frozen columns, below the column headings and frozen
/// rows, to the used ends (right and bottom exclusive).
RECT ScrollingCellArea(const CSSView& view);

/// Inverts `object`'s outline at pane rectangle `outline` (corners in drag order)
/// in `dc`, or in a client context of `view` when `dc` is null (nothing without a
/// window): drawing it twice takes it away. Clipped to the scrolling cells; during
/// a press on a clickable object the whole face inverts.
void InvertObjectOutline(CSSView& view, HDC dc, GraphicObject& object, const CSSRect& outline);
