//===- view/objects/basic_shapes.cpp - Rectangles, ovals and arcs --------------===//

#include "view/objects/shape_kinds.h"

#include "fileio/record_stream.h"
#include "model/draw_state.h"
#include "view/objects/object_tracking.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

/// An outline of size w x h from the origin (negative: flipped) as an ordered box.
CSSRect OrderedBox(int32_t w, int32_t h) {
    // A flipped side keeps its length but is shifted by one, so that pixel 0 stays inside the box:
    // w = -5 gives left -4 and right 1, which covers pixels -4 to 0, while w = 5 gives 0 to 5.
    const int32_t left = w < 0 ? w + 1 : 0, top = h < 0 ? h + 1 : 0;
    return CSSRect(left, top, left + std::abs(w), top + std::abs(h));
}

//===-- Arcs ----------------------------------------------------------------------===//

/// The quadrant of an arc whose rectangle was flipped across its width or height.
int32_t FlippedQuadrant(int32_t quadrant, bool acrossWidth, bool acrossHeight) {
    // Each table swaps the quadrants that mirror each other: 0 with 1 and 3 with 2 across the
    // width, 0 with 3 and 1 with 2 across the height. Flipping both ways turns 0 into 1 and then
    // 2, the opposite corner.
    static constexpr int32_t kAcrossWidth[4] = {1, 0, 3, 2};
    static constexpr int32_t kAcrossHeight[4] = {3, 2, 1, 0};
    quadrant &= 3;
    if (acrossWidth)
        quadrant = kAcrossWidth[quadrant];
    if (acrossHeight)
        quadrant = kAcrossHeight[quadrant];
    return quadrant;
}

/// The corner of `box` the full ellipse of quadrant `quadrant` is centred on.
POINT ArcCentre(const CSSRect& box, int32_t quadrant) {
    // Quadrants 0 to 3 put the centre at the bottom left, bottom right, top right and top left
    // corner. The flip tables, SetPos and GetPos rely on this numbering.
    const bool right = quadrant == 1 || quadrant == 2;
    const bool bottom = quadrant == 0 || quadrant == 1;
    return POINT{right ? box.right : box.left, bottom ? box.bottom : box.top};
}

/// Draws the arc's ellipse with what `dc` has selected, clipped to `box` grown by
/// 1000 pixels on the two sides away from the centre, so that the outline stays whole.
void DrawArc(HDC dc, const CSSRect& box, int32_t quadrant) {
    // The ellipse is twice the box in each direction and the clip leaves one quarter of it. For a
    // box of 0, 0, 10, 20 and quadrant 0 the centre is (0, 20), the ellipse spans -10, 0 to 10,
    // 40, and the clip keeps x from 0 and y up to 20.
    const POINT centre = ArcCentre(box, quadrant);
    const int32_t w = box.right - box.left, h = box.bottom - box.top;
    constexpr int32_t kRoom = 1000;
    const bool centreRight = centre.x == box.right, centreBottom = centre.y == box.bottom;
    // Saving and restoring the DC drops the clip again, which would otherwise cut off whatever is
    // drawn next.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, centreRight ? box.left - kRoom : box.left,
                        centreBottom ? box.top - kRoom : box.top, centreRight ? box.right : box.right + kRoom,
                        centreBottom ? box.bottom : box.bottom + kRoom);
    ::Ellipse(dc, centre.x - w, centre.y - h, centre.x + w, centre.y + h);
    ::RestoreDC(dc, saved);
}

} // namespace

//===-- Rectangle -----------------------------------------------------------------===//

GraphicObject* RectangleObject::CloneEmpty(CSSSheet* sheet) const {
    return new RectangleObject(sheet);
}

void RectangleObject::ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) {
    ShapeObject::ReadRecord(file, typeFound, stream);
    SkipMacro(stream);
}

//===-- Oval ----------------------------------------------------------------------===//

GraphicObject* OvalObject::CloneEmpty(CSSSheet* sheet) const {
    return new OvalObject(sheet);
}

BOOL OvalObject::HitTest(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                         int32_t& cursor) {
    // Handles are tried before the shape, since a corner handle lies outside the ellipse and would
    // otherwise be missed.
    if (HitsHandleFirst(view, w, h, x, y, selected, cursor))
        return TRUE;
    return HitsGrownRectangle(x, y, w, h, kHitTolerance) && HitsEllipse(w, h, x, y, !IsFilled());
}

void OvalObject::Draw(DrawState& state, ObjectPlacement&, int32_t w, int32_t h, const CSSRect&) {
    if (!state.GetDC())
        return;
    SelectFillAndLine(state);
    ::Ellipse(state.GetDC()->GetSafeHdc(), 0, 0, w, h);
}

void OvalObject::DrawOutline(ModelView&, HDC dc, int32_t w, int32_t h) {
    const CSSRect box = OrderedBox(w, h);
    ::Ellipse(dc, box.left, box.top, box.right, box.bottom);
}

void OvalObject::ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) {
    ShapeObject::ReadRecord(file, typeFound, stream);
    SkipMacro(stream);
}

//===-- Arc -----------------------------------------------------------------------===//

GraphicObject* ArcObject::CloneEmpty(CSSSheet* sheet) const {
    return new ArcObject(sheet);
}

// The cast is unchecked, so the source must be an ArcObject.
void ArcObject::CopyAttributes(const GraphicObject& source) {
    ShapeObject::CopyAttributes(source);
    m_quadrant = static_cast<const ArcObject&>(source).m_quadrant;
}

void ArcObject::EndDrag(ModelView& view, UINT keys, int32_t dx, int32_t dy) {
    // The last move is applied first so that the tracking holds the final outline. Its values are
    // then copied, because the tracking is shared state that the base EndDrag may change. A
    // rectangle with right < left or bottom < top means the drag crossed over an edge: quadrant 1
    // flipped across the width only becomes 0.
    Drag(view, keys, dx, dy);
    const ObjectTracking& tracking = CurrentObjectTracking();
    const bool moves = tracking.outlineShown;
    const CSSRect outline = tracking.trackRect;
    DrawingObject::EndDrag(view, keys, dx, dy);
    if (moves)
        m_quadrant = FlippedQuadrant(m_quadrant, outline.right < outline.left, outline.bottom < outline.top);
}

BOOL ArcObject::HitTest(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                        int32_t& cursor) {
    if (HitsHandleFirst(view, w, h, x, y, selected, cursor))
        return TRUE;
    // This test also confines hits to the arc's own quarter, as the ellipse tested below extends
    // over all four.
    if (!HitsGrownRectangle(x, y, w, h, kHitTolerance))
        return FALSE;
    // The point is moved into the coordinates of the full ellipse. With w = 10, h = 20 and
    // quadrant 0 the centre is (0, 20), so the point (5, 5) is tested as (15, 5) in an ellipse of
    // 20 by 40.
    const POINT centre = ArcCentre(CSSRect(0, 0, w, h), m_quadrant);
    return HitsEllipse(2 * w, 2 * h, x - (centre.x - w), y - (centre.y - h), !IsFilled());
}

void ArcObject::Draw(DrawState& state, ObjectPlacement&, int32_t w, int32_t h, const CSSRect&) {
    if (!state.GetDC())
        return;
    SelectFillAndLine(state);
    DrawArc(state.GetDC()->GetSafeHdc(), CSSRect(0, 0, w, h), m_quadrant);
}

void ArcObject::DrawOutline(ModelView&, HDC dc, int32_t w, int32_t h) {
    // The flip is only shown here; m_quadrant stays as it is until EndDrag stores the result.
    DrawArc(dc, OrderedBox(w, h), FlippedQuadrant(m_quadrant, w < 0, h < 0));
}

int32_t ArcObject::SetPos(ObjectAnchorView* view, float x1, float y1, float x2, float y2) {
    // The order of the two corners carries the quadrant, and the base gets them sorted. From (30,
    // 10) to (10, 40) gives quadrant 0 and the box 10, 10, 30, 40. Equal coordinates count as not
    // flipped.
    int32_t quadrant = 1;
    if (x1 > x2 && y1 <= y2)
        quadrant = 0;
    else if (x1 <= x2 && y1 > y2)
        quadrant = 2;
    else if (x1 > x2 && y1 > y2)
        quadrant = 3;
    const int32_t code =
        DrawingObject::SetPos(view, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    // When the base reports a non-zero code the old quadrant is kept.
    if (code == 0)
        m_quadrant = quadrant;
    return code;
}

void ArcObject::GetPos(float& x1, float& y1, float& x2, float& y2) const {
    DrawingObject::GetPos(x1, y1, x2, y2);
    // Reverses the sorting of SetPos: quadrant 0 with the box 10, 10, 30, 40 comes back as (30,
    // 10) to (10, 40), and quadrant 1 needs no swap.
    if (m_quadrant == 0 || m_quadrant == 3)
        std::swap(x1, x2);
    if (m_quadrant == 2 || m_quadrant == 3)
        std::swap(y1, y2);
}

void ArcObject::ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) {
    DrawingObject::ReadRecord(file, typeFound, stream);
    ReadFillAndLine(stream);
    SetQuadrant(stream.ReadU8());
    stream.ReadU8(); // written twice; the second is not read
    SkipMacro(stream);
}

BOOL ArcObject::WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) {
    DrawingObject::WriteRecord(file, fileType, stream);
    WriteFillAndLine(stream);
    // ReadRecord consumes two bytes here, so both must be written or the fields after them would
    // be read one byte off.
    stream.WriteU8(uint8_t(m_quadrant));
    stream.WriteU8(uint8_t(m_quadrant));
    return TRUE;
}
