//===- view/objects/line_object.cpp - Lines with arrow heads -------------------===//

#include "view/objects/shape_kinds.h"

#include "fileio/record_stream.h"
#include "foundation/object_anchor.h"
#include "model/draw_state.h"
#include "model/sheet.h"
#include "view/object_placement.h"
#include "view/objects/object_tracking.h"
#include "view/sheet_pane.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Draws, hit-tests, drags and stores a straight line that may carry an arrow head at its end
// point. The line is held as a rectangle plus a direction that names the corner it starts in: 0
// top left, 1 top right, 2 bottom right, 3 bottom left. EndsOf turns the two into end points for
// drawing, hit testing and handles, and DirectionOf finds the direction from end points. A drag,
// SetPos and ReadRecord each set the direction anew, so it has to stay in step with the rectangle.
constexpr int32_t kCrosshair = 6;
/// The corner of the rectangle each end point drags, by direction 0 to 3.
constexpr int32_t kEndCodes[2][4] = {{0, 2, 7, 5}, {7, 5, 0, 2}};
/// Arrow head length and half-width in points by code 0 to 2.
constexpr int32_t kArrowLengths[3] = {6, 12, 18};
constexpr int32_t kArrowHalfWidths[3] = {3, 6, 9};
/// The room the invalid rectangle leaves for an arrow head, in one-point units.
constexpr int32_t kArrowRoomByLength[3] = {9, 15, 21};
constexpr int32_t kArrowRoomByWidth[3] = {6, 9, 12};

/// The direction of a line from (sx, sy) to (ex, ey).
int32_t DirectionOf(int32_t sx, int32_t sy, int32_t ex, int32_t ey) {
    // Equal coordinates count as rightward and downward: a vertical line going up has direction 3,
    // and a single point has 0.
    if (ex >= sx)
        return ey >= sy ? 0 : 3;
    return ey >= sy ? 1 : 2;
}

struct LineEnds {
    POINT start;
    POINT end;
};

/// The end points of a line of direction `direction` in a rectangle of size w x h
/// from the origin (negative sizes: flipped), both ends inside.
LineEnds EndsOf(int32_t direction, int32_t w, int32_t h) {
    // Sizes count pixels, so the far end lies one short of the size on the origin's side: 10 gives
    // 9 and -10 gives -9.
    const int32_t right = w < 0 ? w + 1 : w - 1;
    const int32_t bottom = h < 0 ? h + 1 : h - 1;
    const bool startRight = direction == 1 || direction == 2;
    const bool startBottom = direction == 2 || direction == 3;
    return LineEnds{POINT{startRight ? right : 0, startBottom ? bottom : 0},
                    POINT{startRight ? 0 : right, startBottom ? 0 : bottom}};
}

/// The direction a line of direction `direction` has after its rectangle became
/// `outline` (corners in drag order, so a flip shows).
int32_t DirectionAfter(int32_t direction, const CSSRect& outline) {
    const int32_t w = outline.right - outline.left, h = outline.bottom - outline.top;
    // The outline's edges are inclusive, so the size is one more in magnitude than their
    // difference, and EndsOf takes that one off again. For direction 0 dragged to left 50, right
    // 20, top 10, bottom 40, the sizes are -31 and 31, the ends (0, 0) and (-30, 30), and the new
    // direction is 1.
    const LineEnds ends = EndsOf(direction, w < 0 ? w - 1 : w + 1, h < 0 ? h - 1 : h + 1);
    return DirectionOf(ends.start.x, ends.start.y, ends.end.x, ends.end.y);
}

/// Rounds half away from zero.
LONG RoundAway(double value) {
    return LONG(std::lround(value));
}

} // namespace

GraphicObject* LineObject::CloneEmpty(CSSSheet* sheet) const {
    return new LineObject(sheet);
}

void LineObject::CopyAttributes(const GraphicObject& source) {
    DrawingObject::CopyAttributes(source);
    const auto& line = static_cast<const LineObject&>(source);
    m_line = line.m_line;
    m_direction = line.m_direction;
    m_arrowStyle = line.m_arrowStyle;
    m_arrowWidth = line.m_arrowWidth;
    m_arrowLength = line.m_arrowLength;
}

void LineObject::SetArrow(int32_t style, uint8_t widthCode, uint8_t lengthCode) {
    m_arrowStyle = std::clamp(style, 0, 2);
    // Both codes index tables of three entries, so larger ones are held at 2; a record's four-bit
    // field could bring up to 15.
    m_arrowWidth = std::min<uint8_t>(widthCode, 2);
    m_arrowLength = std::min<uint8_t>(lengthCode, 2);
}

void LineObject::EndDrag(ModelView& view, UINT keys, int32_t dx, int32_t dy) {
    Drag(view, keys, dx, dy);
    const ObjectTracking& tracking = CurrentObjectTracking();
    // The outline is copied after the last Drag and before the base EndDrag, so the new direction
    // follows the outline as it stood at release, whatever the base call does to the tracking.
    // With no outline shown, the direction stays.
    const bool moves = tracking.outlineShown;
    const CSSRect outline = tracking.trackRect;
    DrawingObject::EndDrag(view, keys, dx, dy);
    if (moves)
        m_direction = DirectionAfter(m_direction, outline);
}

BOOL LineObject::HitTest(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                         int32_t& cursor) {
    if (HitsHandleFirst(view, w, h, x, y, selected, cursor))
        return TRUE;
    // Away from the handles only the line itself is tested, so a click elsewhere in its rectangle
    // can reach what lies beneath.
    const LineEnds ends = EndsOf(m_direction, w, h);
    return HitsSegment(ends.start.x, ends.start.y, ends.end.x, ends.end.y, x, y);
}

void LineObject::Draw(DrawState& state, ObjectPlacement& placement, int32_t w, int32_t h, const CSSRect&) {
    CSSDC* dc = state.GetDC();
    if (!dc)
        return;
    const HDC hdc = dc->GetSafeHdc();
    state.SelectLineStyle(PackLineStyle(m_line.colour, m_line.style, m_line.weight, m_line.automatic != 0));
    const LineEnds ends = EndsOf(m_direction, w, h);
    ::MoveToEx(hdc, ends.start.x, ends.start.y, nullptr);
    ::LineTo(hdc, ends.end.x, ends.end.y);
    if (m_arrowStyle == 0 || m_line.style == 255)
        return;
    const SheetPane* pane = placement.GetPane();
    const int32_t length = kArrowLengths[std::min<uint8_t>(m_arrowLength, 2)];
    const int32_t halfWidth = kArrowHalfWidths[std::min<uint8_t>(m_arrowWidth, 2)];
    // The two axes are scaled apart because a pane's horizontal and vertical pixels per point may
    // differ. Without a pane, the point values serve directly as device units.
    const double lx = pane ? pane->PointsToPixelsX(length) : length;
    const double ly = pane ? pane->PointsToPixelsY(length) : length;
    const double wx = pane ? pane->PointsToPixelsX(halfWidth) : halfWidth;
    const double wy = pane ? pane->PointsToPixelsY(halfWidth) : halfWidth;
    // The angle points from the end back to the start, which puts the wings behind the tip. For a
    // line running right it is 180 degrees, so with length 6 and half-width 3, unscaled, the wings
    // lie 6 left of the tip, one 3 above and one 3 below.
    const double angle = std::atan2(double(ends.start.y - ends.end.y), double(ends.start.x - ends.end.x));
    const double c = std::cos(angle), s = std::sin(angle);
    auto wing = [&](double side) {
        return POINT{ends.end.x + RoundAway(lx * c - side * wx * s),
                     ends.end.y + RoundAway(ly * s + side * wy * c)};
    };
    const POINT wings[2] = {wing(1), wing(-1)};
    if (m_arrowStyle == 1) {
        // The stroke runs wing, tip, wing and is not closed, which leaves the head open at the
        // back.
        const POINT strokes[3] = {wings[0], ends.end, wings[1]};
        ::Polyline(hdc, strokes, 3);
        return;
    }
    // A filled head: the triangle between the end and the wings, in the line's colour.
    LOGPEN pen{};
    // Black remains the head's colour when the current pen cannot be read as a LOGPEN.
    COLORREF colour = RGB(0, 0, 0);
    if (::GetObject(::GetCurrentObject(hdc, OBJ_PEN), sizeof(pen), &pen) == sizeof(pen))
        colour = pen.lopnColor;
    const HBRUSH brush = ::CreateSolidBrush(colour);
    // The stock brush steps in when no brush could be created, and it is not deleted afterwards.
    const HGDIOBJ previous = ::SelectObject(hdc, brush ? HGDIOBJ(brush) : ::GetStockObject(BLACK_BRUSH));
    const POINT head[3] = {ends.end, wings[0], wings[1]};
    ::Polygon(hdc, head, 3);
    ::SelectObject(hdc, previous);
    // The brush is deleted only after the previous one is selected again, since GDI does not
    // delete an object still selected into a device context.
    if (brush)
        ::DeleteObject(brush);
}

void LineObject::DrawOutline(ModelView&, HDC dc, int32_t w, int32_t h) {
    // The outline's corners are in drag order: the line keeps its start corner, and a
    // flip shows in the end's side of it.
    const LineEnds ends = EndsOf(m_direction, w, h);
    ::MoveToEx(dc, ends.start.x, ends.start.y, nullptr);
    ::LineTo(dc, ends.end.x, ends.end.y);
}

int32_t LineObject::GetHandleCount(ModelView&) {
    return 2;
}

void LineObject::GetHandleRect(ModelView&, int32_t w, int32_t h, int32_t index, CSSRect& rect) {
    const LineEnds ends = EndsOf(m_direction, w, h);
    const POINT at = index == 0 ? ends.start : ends.end;
    rect = CSSRect(at.x - 2, at.y - 2, at.x + 3, at.y + 3);
}

int32_t LineObject::GetHandleCursor(ModelView&, int32_t) {
    return kCrosshair;
}

int32_t LineObject::GetHandleCode(ModelView&, int32_t index) {
    // Handle 0 is the start and handle 1 the end. A line of direction 1 starts top right, so
    // handle 0 gives code 2 and handle 1 gives code 5; the mask keeps the index inside the table.
    return kEndCodes[index == 0 ? 0 : 1][m_direction & 3];
}

void LineObject::GetInvalidRect(const SheetPane& pane, const CSSRect& rect, CSSRect& out) const {
    int32_t units = 3;
    // The head needs the larger of its two rooms: length code 0 and width code 2 give the larger
    // of 9 and 12, so 12 units on every side.
    if (m_arrowStyle != 0)
        units = std::max(kArrowRoomByLength[std::min<uint8_t>(m_arrowLength, 2)],
                         kArrowRoomByWidth[std::min<uint8_t>(m_arrowWidth, 2)]);
    const int32_t gx = units * pane.onePointPenX, gy = units * pane.onePointPenY;
    out = CSSRect(rect.left - gx, rect.top - gy, rect.right + gx, rect.bottom + gy);
}

int32_t LineObject::SetLine(const ObjectLine& line) {
    m_line = line;
    if (CSSSheet* sheet = GetSheet())
        sheet->ObjectChanged(this, false, false);
    return 1;
}

int32_t LineObject::GetLine(ObjectLine& line) const {
    line = m_line;
    return 1;
}

int32_t LineObject::SetPos(ObjectAnchorView* view, float x1, float y1, float x2, float y2) {
    // The direction is taken from the points as given, since the base call below receives them
    // sorted and the order is then lost. From (5, 1) to (2, 4) the direction is 1.
    const int32_t direction = x1 <= x2 ? (y2 >= y1 ? 0 : 3) : (y2 >= y1 ? 1 : 2);
    const int32_t code =
        DrawingObject::SetPos(view, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    // A position the base refuses leaves the old direction with the old rectangle.
    if (code == 0)
        m_direction = direction;
    return code;
}

void LineObject::GetPos(float& x1, float& y1, float& x2, float& y2) const {
    DrawingObject::GetPos(x1, y1, x2, y2);
    // Undoes the sorting in SetPos, so the caller gets the start point first: direction 1 swaps
    // only x, turning (2, 1) and (5, 4) back into (5, 1) and (2, 4).
    if (m_direction == 1 || m_direction == 2)
        std::swap(x1, x2);
    if (m_direction == 2 || m_direction == 3)
        std::swap(y1, y2);
}

void LineObject::ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) {
    DrawingObject::ReadRecord(file, typeFound, stream);
    ReadLineBytes(stream, m_line);
    const uint16_t arrow = stream.ReadU16();
    // The word holds style, width and length in four bits each from the low end: 0x121 is style 1,
    // width 2, length 1. SetArrow brings larger codes into range.
    SetArrow(arrow & 0x0F, uint8_t(arrow >> 4 & 0x0F), uint8_t(arrow >> 8 & 0x0F));
    SetDirection(stream.ReadU8());
    // This byte is not used, but reading it keeps the stream in step; WriteRecord puts a 0 there.
    stream.ReadU8();
    SkipMacro(stream);
}

BOOL LineObject::WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) {
    DrawingObject::WriteRecord(file, fileType, stream);
    WriteLineBytes(stream, m_line);
    stream.WriteU16(uint16_t(m_arrowStyle | m_arrowWidth << 4 | m_arrowLength << 8));
    stream.WriteU8(uint8_t(m_direction));
    stream.WriteU8(0);
    return TRUE;
}
