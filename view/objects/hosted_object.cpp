//===- view/objects/hosted_object.cpp - Objects shown by child windows ----------===//

#include "view/objects/hosted_object.h"

#include "view/object_placement.h"

#include <cassert>

// Shows an object through its child window in each pane where it has one and by a drawn face
// otherwise, and keeps the list of the placements that show it. The list is threaded through the
// placements' own nextOfObject field, so a placement can be in one such list at a time. It must be
// empty when the object is destroyed: the destructor asserts this and releases nothing.
HostedObject::~HostedObject() {
    assert(!m_placements && "the panes delete a hosted object's placements before it goes");
}

BOOL HostedObject::HitTest(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                           int32_t& cursor) {
    return DrawingObject::HitTest(view, w, h, x, y, selected, cursor);
}

void HostedObject::Draw(DrawState& state, ObjectPlacement& placement, int32_t w, int32_t h,
                        const CSSRect& clip) {
    CSSDC* dc = state.GetDC();
    if (!dc)
        return;
    // CSSRect edges are inclusive while GDI leaves out the right and bottom edge, so a clip of 0
    // to 9 becomes 0 to 10.
    const RECT area{clip.left, clip.top, clip.right + 1, clip.bottom + 1};
    if (!::RectVisible(dc->GetSafeHdc(), &area))
        return;
    const HWND child = placement.GetChildWindow();
    if (child && GetType() != kObjChart) {
        // The control paints itself, at once, so that it lies in the picture now.
        ::InvalidateRect(child, &area, TRUE);
        ::UpdateWindow(child);
        return;
    }
    DrawFace(state, w, h, clip);
    // A child window here belongs to a chart, whose face has just been drawn, so the area is
    // validated to spare the window a second paint of it.
    if (child)
        ::ValidateRect(child, &area);
}

BOOL HostedObject::IsStandardObject() const {
    return FALSE;
}

ObjectPlacement* HostedObject::CreatePlacement(SheetPane& pane, const CSSRect& rect) {
    return NewFormControlWindow(*this, pane, rect);
}

void HostedObject::DrawFace(DrawState& state, int32_t w, int32_t h, const CSSRect& clip) {
    ObjectPlacement face(this);
    face.SetRect(CSSRect(0, 0, w - 1, h - 1));
    ShapeObject::Draw(state, face, w, h, clip);
}

HWND HostedObject::CreateChildWindow(HWND, ObjectPlacement&) {
    return nullptr;
}

BOOL HostedObject::OnChildNotify(ObjectPlacement&, UINT) {
    return FALSE;
}

void HostedObject::AddPlacement(ObjectPlacement* placement) {
    placement->nextOfObject = m_placements;
    m_placements = placement;
}

void HostedObject::RemovePlacement(ObjectPlacement* placement) {
    // The loop holds the address of the pointer that leads to each node, so the head is unlinked
    // by the same assignment as a later node.
    for (ObjectPlacement** link = &m_placements; *link; link = &(*link)->nextOfObject) {
        if (*link == placement) {
            *link = placement->nextOfObject;
            placement->nextOfObject = nullptr;
            return;
        }
    }
    assert(!"the placement is in the object's list");
}
