//===- view/object_placement.cpp - Making the placements of drawing objects ------===//

#include "view/object_placement.h"

#include "model/graphic_object.h"
#include "view/sheet_pane.h"

void ObjectPlacement::Draw(DrawState& state, int32_t width, int32_t height, const CSSRect& clip) {
    m_object->Draw(state, *this, width, height, clip);
}

CSSRect ObjectPlacement::GetInvalidRect() const {
    // A placement made outside a pane has no pane to hand to the object, so the answer is the bare
    // rectangle, with nothing added for handles or frames.
    if (!m_pane)
        return m_rect;
    CSSRect invalid;
    m_object->GetInvalidRect(*m_pane, m_rect, invalid);
    return invalid;
}

ObjectPlacement* CreateObjectPlacement(GraphicObject& object, SheetPane& pane, const CSSRect& rect) {
    return object.CreatePlacement(pane, rect);
}
