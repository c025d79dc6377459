//===- view/objects/polygon_object.cpp - Polygons and polylines ----------------===//
//
// A polygon stores its points normalised to its rectangle, so that it scales with
// the object. It is created point by point: every press adds a point (a press by
// the first one closes it), moves with the button down draw freehand, and a double
// click ends an open one. In the view's polygon editing mode each point has a
// handle of its own. While a polygon is created or a point dragged, the points are
// kept in pane pixels in one process-wide list.
//
//===----------------------------------------------------------------------===//

#include "view/objects/shape_kinds.h"

#include "fileio/record_stream.h"
#include "foundation/exceptions.h"
#include "model/cell_lookup.h"
#include "model/draw_state.h"
#include "model/selection.h"
#include "model/sheet.h"
#include "view/objects/object_tracking.h"
#include "view/sheet_pane.h"
#include "view/sheet_view.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

// Points live in two forms: m_points, scaled to 0 through kNormalExtent, is what is drawn, hit and
// stored, and the shared tracking list holds pane pixels while a gesture runs. BeginCreate and
// CreateDrag grow the tracking list, BeginDrag fills it from m_points for a point drag, and
// ConvertTrackedPoints turns it back into m_points and a new anchor. AfterCreate and EndDrag
// finish a gesture and reset the list. In files the points follow the object's record in a list of
// their own, so ReadRecord must run before ReadPoints, which takes the count from it.
constexpr uint16_t kRecordCoordList = 0x00A9;
constexpr int32_t kCrosshair = 6;
// GetHandleCode gives this code for a point's handle, and BeginDrag and EndDrag test for it to
// tell a point drag from moving or sizing the whole object.
constexpr int32_t kPointHandleCode = 9;
constexpr uint16_t kClosedBit = 0x0100;
/// A press this close to the first point (-3 to +4 pixels on each axis) closes it.
constexpr int32_t kCloseBefore = -3;
constexpr int32_t kCloseAfter = 4;

/// The points of the polygon being created or edited, in pane pixels.
struct PolygonTracking {
    std::vector<POINT> points;
    /// The pointer as the press reported it, before snapping: moves come relative to it.
    POINT rawPress{};
    /// The loose end of the rubber band from the last point, while the button is up.
    POINT rubberEnd{};
    // TrackedBounds and DrawOutline take in rubberEnd only while this is set, so it must change
    // between the two inversions that erase the old feedback and draw the new.
    bool rubberBandShown = false;
    /// The point a drag in editing mode moves, or -1.
    int32_t movedPoint = -1;
    // Where the dragged point is now. It stays apart from points until EndDrag stores it, so
    // points keeps the shape as it was at the press.
    POINT movedTo{};
};

// One state serves all polygons, which works because only one gesture runs at a time. A gesture
// must start from a fresh PolygonTracking, or it would inherit the last one's points.
PolygonTracking& Tracking() {
    static PolygonTracking tracking;
    return tracking;
}

/// The rectangle holding all tracked points and the rubber band's end.
CSSRect TrackedBounds(const PolygonTracking& tracking) {
    // Starting from the opposite extremes lets the first point set all four sides. With nothing to
    // include the result stays inside out, so ConvertTrackedPoints and TrackRect leave early on an
    // empty list.
    CSSRect bounds(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
                   std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min());
    // Right and bottom are the largest coordinates themselves, not one past them. The width is
    // thus the distance between the outermost points, and the rightmost one normalises to exactly
    // kNormalExtent.
    auto include = [&](POINT p) {
        bounds.left = std::min(bounds.left, int32_t(p.x));
        bounds.top = std::min(bounds.top, int32_t(p.y));
        bounds.right = std::max(bounds.right, int32_t(p.x));
        bounds.bottom = std::max(bounds.bottom, int32_t(p.y));
    };
    for (POINT p : tracking.points)
        include(p);
    if (tracking.rubberBandShown)
        include(tracking.rubberEnd);
    return bounds;
}

bool SamePoint(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

int32_t Sign(int32_t v) {
    return (v > 0) - (v < 0);
}

} // namespace

// Maps a pixel to its share of the extent, rounded to nearest by adding half the divisor first.
// With origin 100 and extent 200, pixel 100 gives 0, pixel 150 a quarter of kNormalExtent and
// pixel 300 all of it. The product is taken in 64 bits so that it cannot overflow.
int32_t PolygonObject::Normalise(int32_t p, int32_t origin, int32_t extent) {
    // Points on one line have no extent across it: they all lie at 0.
    if (extent == 0)
        return 0;
    return int32_t((int64_t(extent) / 2 + (int64_t(p) - origin) * kNormalExtent) / extent);
}

// The way back from Normalise, relative to the rectangle's corner: the caller adds the origin.
// With extent 200, half of kNormalExtent gives 100.
int32_t PolygonObject::ToPixels(int32_t n, int32_t extent) {
    return int32_t((int64_t(n) * extent + kNormalExtent / 2) / kNormalExtent);
}

PolygonObject::~PolygonObject() {
    PolygonTracking& tracking = Tracking();
    // The tracking list outlives the object. Emptying it makes the next BeginCreate start afresh,
    // even if a new polygon is allocated at this same address and so matches `creating`.
    if (CurrentObjectTracking().creating == this)
        tracking.points.clear();
}

GraphicObject* PolygonObject::CloneEmpty(CSSSheet* sheet) const {
    return new PolygonObject(sheet);
}

void PolygonObject::CopyAttributes(const GraphicObject& source) {
    // The source must be a polygon: the cast is not checked at run time.
    const auto& polygon = static_cast<const PolygonObject&>(source);
    std::vector<POINT> points;
    try {
        // The copy that can fail is made before anything of this object changes, and the move at
        // the end cannot throw.
        points = polygon.m_points;
    } catch (const std::bad_alloc&) {
        ThrowMemoryException();
    }
    ShapeObject::CopyAttributes(source);
    m_points = std::move(points);
    m_closed = polygon.m_closed;
}

// Takes points that are already normalised and stores them as given. Returns 0 when done, 2 for
// null points or a count outside kMinPoints to kMaxPoints, and 3 when memory runs out.
int32_t PolygonObject::SetPoints(const POINT* points, int32_t count, BOOL closed) {
    if (!points || count < kMinPoints || count > kMaxPoints)
        return 2;
    try {
        m_points.assign(points, points + count);
    } catch (const std::bad_alloc&) {
        return 3;
    }
    m_closed = closed ? 1 : 0;
    return 0;
}

bool PolygonObject::IsEditingPoints(ModelView& view) const {
    const CSSView* sheetView = SheetViewOf(view);
    // Demanding at least one point here lets the handle methods clamp an index to size - 1 without
    // that end falling below 0.
    return sheetView && sheetView->GetPolyEditMode() && !m_points.empty();
}

//===-- Creating ------------------------------------------------------------------===//

void PolygonObject::ConvertTrackedPoints(ModelView& view) {
    PolygonTracking& tracking = Tracking();
    CSSView* sheetView = SheetViewOf(view);
    CSSSheet* sheet = GetSheet();
    if (!sheetView || !sheet || tracking.points.empty())
        return;
    const bool rubber = tracking.rubberBandShown;
    // The loose end is not a point yet, so it must not widen the rectangle the points are
    // normalised to. The flag is put back afterwards because the band may still be on the screen.
    tracking.rubberBandShown = false;
    const CSSRect bounds = TrackedBounds(tracking);
    tracking.rubberBandShown = rubber;
    const int32_t w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    std::vector<POINT> normalised;
    try {
        normalised.reserve(tracking.points.size());
    } catch (const std::bad_alloc&) {
        return; // the points so far stay as they were
    }
    for (POINT p : tracking.points)
        normalised.push_back(POINT{Normalise(p.x, bounds.left, w), Normalise(p.y, bounds.top, h)});
    // From here the points are relative to the new bounds, while the anchor still holds the old
    // ones until it is set below.
    m_points = std::move(normalised);
    SheetAnchor anchor(*sheet);
    // The sheet is told twice: here while the anchor still gives the old place, and again once it
    // gives the new one.
    sheet->ObjectChanged(this, true, false);
    // The notification may change the workbook, so the sheet is looked up again and asked whether
    // it still holds this object before any member is touched.
    sheet = anchor.Find();
    if (!sheet || !sheet->HoldsObject(this))
        return;
    // The anchor gets the same bounds the points were normalised to. Any other rectangle would
    // shift or stretch the shape.
    Anchor() = sheetView->GetPane().RectToAnchor(bounds);
    sheet->ObjectChanged(this, true, false);
}

void PolygonObject::BeginCreate(ModelView& view, UINT keys, int32_t x, int32_t y) {
    CSSView* sheetView = SheetViewOf(view);
    if (!sheetView)
        return;
    PolygonTracking& tracking = Tracking();
    POINT point{x, y};
    // A negative key state means the Alt key is down, which snaps the point to the grid.
    if (::GetKeyState(VK_MENU) < 0)
        point = sheetView->GetPane().SnapToGrid(point);
    // The first press of a gesture lets the base start it and sets up the list; a later press
    // finds `creating` and the points in place and goes on below.
    if (CurrentObjectTracking().creating != this || tracking.points.empty()) {
        DrawingObject::BeginCreate(view, keys, x, y);
        tracking = PolygonTracking{};
        // Kept unsnapped: CreateDrag adds its offsets to it and snaps the sum, so a snapped start
        // would carry its own shift into later points.
        tracking.rawPress = POINT{x, y};
        tracking.points.push_back(point);
        return;
    }
    const POINT first = tracking.points.front();
    const int32_t dx = point.x - first.x, dy = point.y - first.y;
    // With the first point at (100, 80), a press from 97 to 104 across and 77 to 84 down closes
    // the polygon. The closing press adds no point, since the first one already stands there.
    if (dx >= kCloseBefore && dx <= kCloseAfter && dy >= kCloseBefore && dy <= kCloseAfter) {
        m_closed = 1;
        // AfterCreate may remove this object from the sheet, as when the second press falls by the
        // first, so nothing may follow it but the return.
        AfterCreate(view);
        return;
    }
    // At kMaxPoints further presses add nothing, but the gesture goes on and can still be closed.
    if (tracking.points.size() < size_t(kMaxPoints)) {
        tracking.points.push_back(point);
        ConvertTrackedPoints(view);
    }
}

void PolygonObject::CreateDrag(ModelView& view, UINT keys, int32_t dx, int32_t dy) {
    CSSView* sheetView = SheetViewOf(view);
    PolygonTracking& tracking = Tracking();
    if (!sheetView || tracking.points.empty())
        return;
    POINT point{tracking.rawPress.x + dx, tracking.rawPress.y + dy};
    // Inverts the feedback as the tracking state describes it now. Called before and after a
    // change, it first erases the old lines and then draws the new; changing the points or the
    // band before the first call would leave traces.
    auto invertFeedback = [&] {
        CSSRect outline;
        if (sheetView->GetSafeHwnd() && TrackRect(view, FALSE, outline, 0, 0))
            InvertObjectOutline(*sheetView, nullptr, *this, outline);
    };
    invertFeedback(); // away with the old
    if (keys & MK_LBUTTON) {
        // Dragging with the button down draws freehand.
        if (::GetKeyState(VK_MENU) < 0)
            point = sheetView->GetPane().SnapToGrid(point);
        tracking.rubberBandShown = false;
        // A pointer that stays on one pixel, or snaps to the same grid point again, adds no
        // duplicate.
        if (!SamePoint(point, tracking.points.back()) && tracking.points.size() < size_t(kMaxPoints)) {
            tracking.points.push_back(point);
            ConvertTrackedPoints(view);
        }
    } else {
        tracking.rubberEnd = point;
        tracking.rubberBandShown = true;
    }
    invertFeedback();
}

// A release of the button leaves the points alone, since the next press goes on with the same
// polygon. AfterCreate is what finishes it.
BOOL PolygonObject::EndCreate(ModelView&, UINT, int32_t, int32_t) {
    return FALSE;
}

void PolygonObject::AfterCreate(ModelView& view) {
    PolygonTracking& tracking = Tracking();
    CSSView* sheetView = SheetViewOf(view);
    CSSSheet* sheet = GetSheet();
    // Read before the base's AfterCreate runs, as are the sheet and the count below, so that the
    // decisions after that call do not depend on state it may clear.
    const bool creating = CurrentObjectTracking().creating == this;
    // A band still on the screen is inverted once more to erase it. This needs the tracked points
    // and the flag as they were when it was drawn, so it comes before both are reset.
    if (sheetView && creating && tracking.rubberBandShown && sheetView->GetSafeHwnd()) {
        CSSRect outline;
        if (TrackRect(view, FALSE, outline, 0, 0))
            InvertObjectOutline(*sheetView, nullptr, *this, outline);
    }
    tracking.rubberBandShown = false;
    const size_t count = creating ? tracking.points.size() : m_points.size();
    // The last conversion must come before the list is cleared. A single point is not converted,
    // as the polygon is removed below.
    if (creating && count >= 2)
        ConvertTrackedPoints(view);
    tracking = PolygonTracking{};
    DrawingObject::AfterCreate(view);
    // The base's call may have taken the object off the sheet, so membership is checked before
    // anything more is done with it.
    if (!sheet || !sheet->HoldsObject(this))
        return;
    if (count < 2) {
        // A polygon of one point is nothing; it must not touch itself afterwards.
        sheet->RemoveObject(this);
        return;
    }
    if (sheetView) {
        sheetView->GetSelection().SelectObject(this);
        sheetView->MarkSelectionRepaint();
    }
}

//===-- Dragging and editing ------------------------------------------------------===//

void PolygonObject::BeginDrag(ModelView& view, UINT keys, const CSSRect& rect, int32_t x, int32_t y) {
    // The base goes first because the handle code and index read below belong to the gesture it
    // starts.
    DrawingObject::BeginDrag(view, keys, rect, x, y);
    PolygonTracking& tracking = Tracking();
    // Leaves movedPoint at -1, which makes TrackRect and EndDrag treat the drag as an ordinary one
    // unless a point handle was hit.
    tracking = PolygonTracking{};
    if (CurrentObjectTracking().handleCode != kPointHandleCode)
        return;
    const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    try {
        for (POINT p : m_points)
            tracking.points.push_back(POINT{rect.left + ToPixels(p.x, w), rect.top + ToPixels(p.y, h)});
    } catch (const std::bad_alloc&) {
        // With movedPoint still -1, a shortage of memory leaves the drag to the base's handling.
        tracking.points.clear();
        return;
    }
    // The clamp needs at least one point, which IsEditingPoints demands before GetHandleCode gives
    // the point code.
    tracking.movedPoint = std::clamp(CurrentObjectTracking().handleIndex, 0, int32_t(m_points.size()) - 1);
    tracking.movedTo = tracking.points[size_t(tracking.movedPoint)];
}

// During creation the rectangle comes from the tracked points alone, and the offsets and snapping
// are ignored. Otherwise the base computes it, and lastPoint is read after that call so that
// movedTo follows the position it left.
BOOL PolygonObject::TrackRect(ModelView& view, BOOL snap, CSSRect& rect, int32_t dx, int32_t dy) {
    PolygonTracking& tracking = Tracking();
    if (CurrentObjectTracking().creating == this) {
        // The points so far and the rubber band, in their bounds.
        if (tracking.points.empty())
            return FALSE;
        rect = TrackedBounds(tracking);
        return TRUE;
    }
    const BOOL shown = DrawingObject::TrackRect(view, snap, rect, dx, dy);
    if (tracking.movedPoint >= 0)
        tracking.movedTo = CurrentObjectTracking().lastPoint;
    return shown;
}

void PolygonObject::EndDrag(ModelView& view, UINT keys, int32_t dx, int32_t dy) {
    PolygonTracking& tracking = Tracking();
    if (CurrentObjectTracking().handleCode != kPointHandleCode || tracking.movedPoint < 0) {
        DrawingObject::EndDrag(view, keys, dx, dy);
        return;
    }
    // One more move brings the outline and movedTo to the place of the release before the result
    // is taken.
    Drag(view, keys, dx, dy);
    ObjectTracking& state = CurrentObjectTracking();
    // Without an outline on the screen there is no moved point to store, and the polygon stays as
    // it was.
    if (state.outlineShown) {
        if (CSSView* sheetView = SheetViewOf(view); sheetView && sheetView->GetSafeHwnd())
            InvertObjectOutline(*sheetView, nullptr, *this, state.trackRect);
        state.outlineShown = false;
        // The bounds are computed anew, so the other points keep their pixels but not their stored
        // values. With x at 0, 50 and 100, dragging the last to 200 turns the middle one from half
        // of kNormalExtent into a quarter.
        tracking.points[size_t(tracking.movedPoint)] = tracking.movedTo;
        ConvertTrackedPoints(view);
    }
    tracking = PolygonTracking{};
}

// The tracked points are pane pixels like the outline, so they must shift with it, or the shape
// would part from its rectangle.
void PolygonObject::OffsetTrackRect(int32_t dx, int32_t dy) {
    DrawingObject::OffsetTrackRect(dx, dy);
    PolygonTracking& tracking = Tracking();
    for (POINT& p : tracking.points)
        p = POINT{p.x + dx, p.y + dy};
    tracking.rubberEnd = POINT{tracking.rubberEnd.x + dx, tracking.rubberEnd.y + dy};
    tracking.movedTo = POINT{tracking.movedTo.x + dx, tracking.movedTo.y + dy};
}

// In editing mode a handle's index is the index of its point in m_points, which BeginDrag relies
// on to find the point to move.
int32_t PolygonObject::GetHandleCount(ModelView& view) {
    return IsEditingPoints(view) ? int32_t(m_points.size()) : DrawingObject::GetHandleCount(view);
}

void PolygonObject::GetHandleRect(ModelView& view, int32_t w, int32_t h, int32_t index, CSSRect& rect) {
    if (!IsEditingPoints(view)) {
        DrawingObject::GetHandleRect(view, w, h, index, rect);
        return;
    }
    const POINT p = m_points[size_t(std::clamp(index, 0, int32_t(m_points.size()) - 1))];
    const int32_t x = ToPixels(p.x, w), y = ToPixels(p.y, h);
    // A point at x = 40 gets a handle from 38 to 43, with the point in its middle. w and h are the
    // object's size, so the handle is relative to its corner.
    rect = CSSRect(x - 2, y - 2, x + 3, y + 3);
}

int32_t PolygonObject::GetHandleCursor(ModelView& view, int32_t index) {
    return IsEditingPoints(view) ? kCrosshair : DrawingObject::GetHandleCursor(view, index);
}

int32_t PolygonObject::GetHandleCode(ModelView& view, int32_t index) {
    return IsEditingPoints(view) ? kPointHandleCode : DrawingObject::GetHandleCode(view, index);
}

//===-- Hit testing and drawing ---------------------------------------------------===//

BOOL PolygonObject::HitTest(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                            int32_t& cursor) {
    // Handles come first because they reach beyond the shape. The grown rectangle then rejects
    // distant points before the edges are walked.
    if (HitsHandleFirst(view, w, h, x, y, selected, cursor))
        return TRUE;
    if (!HitsGrownRectangle(x, y, w, h, kHitTolerance))
        return FALSE;
    size_t count = m_points.size();
    // A filled polygon is hit by its inside, found by counting edge crossings; otherwise only a
    // point near one of its lines hits.
    if (IsFilled() && count >= 3) {
        // The pointer is brought to the stored scale, rounded as in Normalise, so the edges can be
        // tested without converting each point. A zero width or height gives 0, where such points
        // are stored.
        const int32_t nx = w == 0 ? 0 : int32_t((int64_t(x) * kNormalExtent + w / 2) / w);
        const int32_t ny = h == 0 ? 0 : int32_t((int64_t(y) * kNormalExtent + h / 2) / h);
        // A last point that repeats the first would only add an edge of no length, as the walk
        // below wraps round by itself.
        if (SamePoint(m_points.back(), m_points.front()))
            --count;
        auto at = [&](size_t i) { return m_points[i % count]; };
        int32_t crossings = 0;
        // Starting with the edge from the last point to the first closes the figure even when
        // m_closed is 0, as the fill does too.
        for (size_t i = 0; i < count; ++i) {
            const POINT from = at(i + count - 1), to = at(i);
            const int32_t direction = Sign(to.y - from.y);
            if (direction == 0)
                continue;
            // The vertical direction through the edge's end: the next edge that is
            // not horizontal decides whether the vertex counts once or not at all.
            int32_t next = 0;
            // The search always ends with a direction: at j == count it is back at this edge,
            // which is not horizontal.
            for (size_t j = 1; j <= count && next == 0; ++j)
                next = Sign(at(i + j).y - at(i + j - 1).y);
            // Heights 10, 20, 30 go on in one direction, so the flag is 1 at 20; heights 10, 20,
            // 10 turn back there and it is 0.
            const int32_t endFlag = next == direction ? 1 : 0;
            if (CrossingTest(from.x, from.y, to.x, to.y, nx, ny, endFlag) == 2)
                ++crossings;
        }
        // An odd number of crossings means inside, so areas where the polygon overlaps itself
        // twice count as outside.
        return (crossings & 1) != 0;
    }
    for (size_t i = 1; i < count; ++i) {
        const POINT a = m_points[i - 1], b = m_points[i];
        if (HitsSegment(ToPixels(a.x, w), ToPixels(a.y, h), ToPixels(b.x, w), ToPixels(b.y, h), x, y))
            return TRUE;
    }
    return FALSE;
}

void PolygonObject::Draw(DrawState& state, ObjectPlacement&, int32_t w, int32_t h, const CSSRect&) {
    if (!state.GetDC() || m_points.size() < 2)
        return;
    std::vector<POINT> pixels;
    try {
        // Room for one point more, so that adding the closing point later cannot allocate and
        // throw.
        pixels.reserve(m_points.size() + 1);
    } catch (const std::bad_alloc&) {
        return;
    }
    for (POINT p : m_points)
        pixels.push_back(POINT{ToPixels(p.x, w), ToPixels(p.y, h)});
    const HDC dc = state.GetDC()->GetSafeHdc();
    const ObjectFill& fill = Fill();
    const ObjectLine& line = Line();
    if (IsFilled() && pixels.size() >= 3) {
        // Polygon() closes the figure and outlines it with the selected pen, so the object's own
        // line style waits until the fill is done. The Polyline below then joins the last point to
        // the first only if m_closed is set.
        state.SelectLineStyle(PackLineStyle(0, 255, 0, false));
        state.SelectPatternFill(fill.pattern, fill.foreground, fill.background, fill.automatic, FALSE);
        ::Polygon(dc, pixels.data(), int(pixels.size()));
    }
    state.SelectLineStyle(PackLineStyle(line.colour, line.style, line.weight, line.automatic != 0));
    if (m_closed)
        pixels.push_back(pixels.front());
    ::Polyline(dc, pixels.data(), int(pixels.size()));
}

void PolygonObject::DrawOutline(ModelView& view, HDC dc, int32_t w, int32_t h) {
    PolygonTracking& tracking = Tracking();
    const ObjectTracking& state = CurrentObjectTracking();
    // The outline's corners come in drag order and may be swapped, so the smaller of each pair is
    // the origin. With left 90 and right 40 the origin is 40, and a point at 60 is drawn at 20.
    const POINT origin{std::min(state.trackRect.left, state.trackRect.right),
                       std::min(state.trackRect.top, state.trackRect.bottom)};
    auto local = [&](POINT p) { return POINT{p.x - origin.x, p.y - origin.y}; };
    if (state.creating == this) {
        // The points so far, then the rubber band; drawn in the bounds' coordinates.
        const CSSRect bounds = TrackedBounds(tracking);
        auto inBounds = [&](POINT p) { return POINT{p.x - bounds.left, p.y - bounds.top}; };
        std::vector<POINT> line;
        for (POINT p : tracking.points)
            line.push_back(inBounds(p));
        if (tracking.rubberBandShown)
            line.push_back(inBounds(tracking.rubberEnd));
        ::Polyline(dc, line.data(), int(line.size()));
        return;
    }
    if (tracking.movedPoint >= 0) {
        // Only the two edges that meet the moved point.
        const size_t count = tracking.points.size();
        const size_t moved = size_t(tracking.movedPoint);
        std::vector<POINT> edges;
        // The modulo wraps round only for a closed polygon. With four points and point 0 moved, a
        // closed one draws from 3 over the pointer to 1, an open one just from the pointer to 1.
        if (moved > 0 || m_closed)
            edges.push_back(local(tracking.points[(moved + count - 1) % count]));
        edges.push_back(local(tracking.movedTo));
        if (moved + 1 < count || m_closed)
            edges.push_back(local(tracking.points[(moved + 1) % count]));
        ::Polyline(dc, edges.data(), int(edges.size()));
        return;
    }
    if (m_points.empty()) {
        DrawingObject::DrawOutline(view, dc, w, h);
        return;
    }
    // The shape scaled to the outline (flipped with it).
    const int32_t ew = w < 0 ? w + 1 : w - 1, eh = h < 0 ? h + 1 : h - 1;
    // ew and eh are one pixel nearer to zero than w and h: 101 gives 100 and -101 gives -100. For
    // a positive width a point at kNormalExtent then lands on the outline's last pixel.
    std::vector<POINT> line;
    for (POINT p : m_points)
        line.push_back(POINT{ToPixels(p.x, ew), ToPixels(p.y, eh)});
    if (m_closed)
        line.push_back(line.front());
    // Polygon() covers the inside as well, which inverts the whole face during a press on a
    // clickable object.
    if (state.clickPress)
        ::Polygon(dc, line.data(), int(line.size()));
    else
        ::Polyline(dc, line.data(), int(line.size()));
}

//===-- Records -------------------------------------------------------------------===//

void PolygonObject::ReadRecord(CSSFile& file, int32_t typeFound, RecordStream& stream) {
    ShapeObject::ReadRecord(file, typeFound, stream);
    // Just the closed bit is taken from this word; the others are ignored.
    m_closed = (stream.ReadU16() & kClosedBit) ? 1 : 0;
    stream.SkipBytes(10);
    const uint16_t count = stream.ReadU16();
    // The points follow in COORDLIST; a polygon of our own may hold just two.
    if (count < 2 || count > kMaxPoints)
        ThrowFileException(FileCauseEndOfFile, -1, nullptr);
    // Kept for ReadPoints, as the points themselves come in a later record.
    m_recordPointCount = count;
}

void PolygonObject::ReadPoints(CSSFile& file, RecordStream& stream) {
    const size_t count = m_recordPointCount;
    // A count of 0 means no polygon record is waiting for its points. The size, 4 bytes a point,
    // is checked against what the file still holds before memory is taken for it.
    if (count == 0 || count * 4 > stream.AvailableBytes(file))
        ThrowFileException(FileCauseEndOfFile, -1, nullptr);
    std::vector<uint16_t> words;
    std::vector<POINT> points;
    try {
        words.resize(count * 2);
        points.reserve(count);
    } catch (const std::bad_alloc&) {
        ThrowMemoryException();
    }
    stream.ReadBytesContinued(file, words.data(), count * 4);
    // Each point is two unsigned words, x then y, so three points take 12 bytes. Values come out
    // between 0 and 65535 and are not checked against kNormalExtent.
    for (size_t i = 0; i < count; ++i)
        points.push_back(POINT{words[2 * i], words[2 * i + 1]});
    // The old points are replaced only after the whole list has been read, so a failed read leaves
    // them as they were.
    m_points = std::move(points);
    m_recordPointCount = 0; // one list per polygon
}

BOOL PolygonObject::WriteRecord(CSSFile& file, int32_t fileType, RecordStream& stream) {
    // A polygon needs two points to be read back; one without them has no record.
    if (m_points.size() < 2)
        return FALSE;
    ShapeObject::WriteRecord(file, fileType, stream);
    stream.WriteU16(m_closed ? kClosedBit : 0);
    static constexpr uint8_t kZeros[10] = {};
    // Fills the 10 bytes that ReadRecord skips between the flags and the count.
    stream.WriteBytes(kZeros, 10);
    stream.WriteU16(uint16_t(m_points.size()));
    stream.WriteBytes(kZeros, 8);
    // The object's record must be written out before COORDLIST begins, because the stream builds
    // one record at a time.
    stream.WriteCurrentRecord(file);
    stream.BeginRecord(kRecordCoordList);
    std::vector<uint16_t> words;
    try {
        words.reserve(m_points.size() * 2);
    } catch (const std::bad_alloc&) {
        ThrowMemoryException();
    }
    for (POINT p : m_points) {
        // Clamping keeps a value outside 16 bits at the nearest end instead of letting it wrap:
        // 70000 becomes 65535, not 4464.
        words.push_back(uint16_t(std::clamp<LONG>(p.x, 0, 0xFFFF)));
        words.push_back(uint16_t(std::clamp<LONG>(p.y, 0, 0xFFFF)));
    }
    // The last part of COORDLIST stays in the stream for the caller to write.
    stream.WriteBytesContinued(file, words.data(), words.size() * 2);
    return TRUE;
}
