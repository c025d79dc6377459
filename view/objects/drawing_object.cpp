//===- view/objects/drawing_object.cpp - What every drawing object does --------===//
//
// The handles, the hit tests, the drag, resize and creation protocol and the common
// part of the object record. Points are pane pixels relative to the object's
// top-left corner unless said otherwise.
//
//===----------------------------------------------------------------------===//

#include "view/objects/drawing_object.h"

#include "fileio/record_stream.h"
#include "foundation/cell_ranges.h"
#include "foundation/device_context.h"
#include "foundation/exceptions.h"
#include "model/cell_lookup.h"
#include "model/selection.h"
#include "model/sheet.h"
#include "view/object_placement.h"
#include "view/objects/object_tracking.h"
#include "view/sheet_pane.h"
#include "view/sheet_view.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// In ObjectTracking::handleCode 0 to 7 are the handles in the order of kHandleCursors, so 7 is the
// bottom-right one. 8 and 9 are no handles: TrackRect moves the whole rectangle for 8, in its
// default branch, and stretches it to take in the point for 9.
constexpr int32_t kHandleCount = 8;
constexpr int32_t kMoveWhole = 8;
constexpr int32_t kGrowToPoint = 9;
constexpr int32_t kBottomRight = 7;

/// The cursor kinds of the eight handles: top-left, top-middle, top-right,
/// middle-left, middle-right, bottom-left, bottom-middle, bottom-right.
constexpr int32_t kHandleCursors[kHandleCount] = {4, 3, 5, 2, 2, 5, 3, 4};

/// The centre of handle `index` of an object of size w x h.
POINT HandleCentre(int32_t w, int32_t h, int32_t index) {
    // The far handles sit on the last pixel, not one past it. For an object of 101 x 51 the
    // columns are 0, 50, 100 and the rows 0, 25, 50; index 4 takes column 2 and row 1, which is
    // (100, 25).
    const int32_t xs[3] = {0, w / 2, w - 1};
    const int32_t ys[3] = {0, h / 2, h - 1};
    static constexpr int kColumn[kHandleCount] = {0, 1, 2, 0, 2, 0, 1, 2};
    static constexpr int kRow[kHandleCount] = {0, 0, 0, 1, 1, 2, 2, 2};
    return POINT{xs[kColumn[index]], ys[kRow[index]]};
}

/// The pixel rectangle of the whole sheet in `pane` (rows 0 to 16383, columns 0 to
/// 255, the last cells whole).
CSSRect SheetPixels(const SheetPane& pane) {
    CSSObjectAnchor whole;
    whole.lastRow = kMaxRow;
    whole.lastCol = kMaxCol;
    // Fractions count in 256ths of a row and 1024ths of a column, so these full values put the far
    // corner at the end of the last cell instead of its start.
    whole.lastRowFraction = 256;
    whole.lastColFraction = 1024;
    return pane.AnchorToRect(whole).rect;
}

//===-- The option word of the object record ----------------------------------===//

/// Pairs of (flag bit, option word bit) the record carries.
struct FlagInRecord {
    uint16_t flag;
    uint16_t option;
};
constexpr FlagInRecord kRecordFlags[] = {
    {0x0004, 0x0001}, {0x0008, 0x0002}, {0x0010, 0x0004}, {0x0020, 0x0010},
    {0x0040, 0x0080}, {0x0001, 0x0100}, {0x0002, 0x0200}, {0x0100, 0x0400},
};
/// Flag bits 0 and 1, which only native files set from the record.
constexpr uint16_t kNativeOnlyFlags = 0x0003;

// Flag bits without a pair in the table are dropped. Flags 0x0024 hold 0x0004 and 0x0020, which
// become 0x0001 and 0x0010, so the word is 0x0011.
uint16_t OptionWordOf(uint16_t flags) {
    uint16_t word = 0;
    for (const FlagInRecord& bit : kRecordFlags)
        if (flags & bit.flag)
            word |= bit.option;
    return word;
}

// The inverse of OptionWordOf for the bits in the table. Given 0xFFFF it returns every flag the
// record can carry, 0x017F, which ReadRecord uses as a mask.
uint16_t FlagsOf(uint16_t word) {
    uint16_t flags = 0;
    for (const FlagInRecord& bit : kRecordFlags)
        if (word & bit.option)
            flags |= bit.flag;
    return flags;
}

bool IsNativeFileType(int32_t type) {
    return type == 1 || type == 5;
}

[[noreturn]] void ThrowInvalidRecord() {
    ThrowFileException(FileCauseEndOfFile, -1, nullptr);
}

} // namespace

// One state shared by all objects and views, so one drag or creation can run at a time. The hit
// tests leave the handle code in it, BeginDrag or BeginCreate sets the starting point, and the
// later drag calls read both.
ObjectTracking& CurrentObjectTracking() {
    static ObjectTracking tracking;
    return tracking;
}

// A RECT leaves out its right and bottom edge, so the 1 added to the used ends keeps those last
// pixels inside. On the left and top it makes the area start just after the frozen end.
RECT ScrollingCellArea(const CSSView& view) {
    const SheetAxis& columns = view.GetPane().Columns();
    const SheetAxis& rows = view.GetPane().Rows();
    return RECT{columns.GetFrozenEnd() + 1, rows.GetFrozenEnd() + 1, columns.GetUsedEnd() + 1,
                rows.GetUsedEnd() + 1};
}

// R2_NOT inverts the pixels, so a second call with the same rectangle and state takes the outline
// off again. Drag and EndDrag depend on this and must pair their calls.
void InvertObjectOutline(CSSView& view, HDC dc, GraphicObject& object, const CSSRect& outline) {
    // Holds the window's own device context when the caller passes none. It lives to the end of
    // the function because dc is used until then.
    std::optional<CSSClientDC> client;
    if (!dc) {
        if (!view.GetSafeHwnd())
            return;
        client.emplace(&view);
        dc = client->GetSafeHdc();
    }
    const int saved = ::SaveDC(dc);
    // The clip is in pane pixels, so it has to be set before the origin moves to the outline's
    // corner. It keeps the inversion off the frozen cells.
    const RECT clip = ScrollingCellArea(view);
    ::IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    ::SetROP2(dc, R2_NOT);
    if (CurrentObjectTracking().clickPress) {
        // A pressed object inverts its whole face.
        ::SelectObject(dc, ::GetStockObject(NULL_PEN));
        ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
    } else {
        ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
        ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    }
    ::SetViewportOrgEx(dc, outline.left, outline.top, nullptr);
    // The size may be negative when a handle was dragged past the opposite edge, and is made one
    // larger away from zero to cover the closing pixel. From 10 to 50 the width is passed as 41
    // and covers pixels 10 to 50. From 50 to 10 it is -41, which DrawOutline turns into -40 to 1,
    // again pixels 10 to 50.
    const int32_t w = outline.right - outline.left;
    const int32_t h = outline.bottom - outline.top;
    object.DrawOutline(view, dc, w < 0 ? w - 1 : w + 1, h < 0 ? h - 1 : h + 1);
    ::RestoreDC(dc, saved);
}

// The shared state must not keep a pointer to a destroyed object. A creation that belongs to
// another object is left alone.
DrawingObject::~DrawingObject() {
    ObjectTracking& tracking = CurrentObjectTracking();
    if (tracking.creating == this)
        tracking.creating = nullptr;
}

// Null when the view is not a sheet view; the callers then do nothing or answer no.
CSSView* DrawingObject::SheetViewOf(ModelView& view) {
    return dynamic_cast<CSSView*>(&view);
}

//===-- Clicks --------------------------------------------------------------------===//

BOOL DrawingObject::ActivatesOnClick(ModelView& view) {
    // Only a named object acts on a click (the Name page says so), and Ctrl selects.
    const char* name = GetName();
    const CSSView* sheetView = SheetViewOf(view);
    // GetKeyState is negative while a key is down, so the last test means that Ctrl is up. An
    // object that is already selected does not act on the click either.
    return sheetView && !sheetView->GetSelection().ContainsObject(this) && name && *name &&
           ::GetKeyState(VK_CONTROL) >= 0;
}

//===-- Dragging ------------------------------------------------------------------===//

void DrawingObject::BeginDrag(ModelView&, UINT, const CSSRect& rect, int32_t x, int32_t y) {
    // The handle code is not set here: it is still the one the preceding hit test left, and it
    // decides whether the drag resizes or moves.
    ObjectTracking& tracking = CurrentObjectTracking();
    // The pane's rectangles hold the anchor's closing pixels (RectToAnchor takes them
    // back as they are), so the drag starts from the placement's rectangle itself.
    tracking.startRect = rect;
    tracking.trackRect = tracking.startRect;
    tracking.pressPoint = POINT{x, y};
    tracking.lastPoint = tracking.pressPoint;
    tracking.outlineShown = false;
    tracking.clickPress = false;
}

void DrawingObject::SetRect(ModelView& view, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    CSSView* sheetView = SheetViewOf(view);
    CSSSheet* sheet = GetSheet();
    if (!sheetView || !sheet)
        return;
    // A handle dragged past the opposite edge gives crossed sides. Left 100 and right 60 become 60
    // and 100, since the anchor needs its corners in order.
    const CSSRect ordered(std::min(left, right), std::min(top, bottom), std::max(left, right),
                          std::max(top, bottom));
    // Telling the views may reach the host, which may take the object or its sheet
    // away meanwhile: both are found again before the object is touched.
    SheetAnchor anchor(*sheet);
    // The change is reported twice on purpose: here the object still has its old place, and after
    // the anchor is set it has the new one, so both areas are covered.
    sheet->ObjectChanged(this, true, false);
    sheet = anchor.Find();
    if (!sheet || !sheet->HoldsObject(this))
        return;
    Anchor() = sheetView->GetPane().RectToAnchor(ordered);
    sheet->ObjectChanged(this, true, false);
}

void DrawingObject::Drag(ModelView& view, UINT, int32_t dx, int32_t dy) {
    CSSView* sheetView = SheetViewOf(view);
    if (!sheetView)
        return;
    ObjectTracking& tracking = CurrentObjectTracking();
    // Alt held down snaps to the grid. The key is read at every step, so it can be pressed or let
    // go during the drag.
    const bool snap = ::GetKeyState(VK_MENU) < 0;
    auto invert = [&](const CSSRect& outline) {
        if (sheetView->GetSafeHwnd())
            InvertObjectOutline(*sheetView, nullptr, *this, outline);
    };
    // The old outline has to go before TrackRect runs, because TrackRect overwrites the rectangle
    // that is needed to invert it a second time.
    if (tracking.outlineShown)
        invert(tracking.trackRect);
    CSSRect outline;
    tracking.outlineShown = TrackRect(view, snap, outline, dx, dy) != FALSE;
    tracking.trackRect = outline;
    if (tracking.outlineShown)
        invert(outline);
}

void DrawingObject::EndDrag(ModelView& view, UINT keys, int32_t dx, int32_t dy) {
    // One last step brings the outline to the release point. Without an offset it leaves no
    // outline shown, and the anchor then stays as it was.
    Drag(view, keys, dx, dy);
    ObjectTracking& tracking = CurrentObjectTracking();
    if (!tracking.outlineShown)
        return;
    if (CSSView* sheetView = SheetViewOf(view); sheetView && sheetView->GetSafeHwnd())
        InvertObjectOutline(*sheetView, nullptr, *this, tracking.trackRect);
    // The outline is off the screen, the flag is cleared and the rectangle is copied before
    // SetRect, which may reach the host and change the shared state.
    tracking.outlineShown = false;
    const CSSRect rect = tracking.trackRect;
    SetRect(view, rect.left, rect.top, rect.right, rect.bottom);
}

BOOL DrawingObject::TrackRect(ModelView& view, BOOL snap, CSSRect& rect, int32_t dx, int32_t dy) {
    ObjectTracking& tracking = CurrentObjectTracking();
    // Each step starts again from the rectangle at the press, with dx and dy as the whole offset
    // since then. Clamping or snapping in one step therefore does not add up over the next ones.
    rect = tracking.startRect;
    CSSView* sheetView = SheetViewOf(view);
    if (!sheetView)
        return FALSE;
    const SheetPane& pane = sheetView->GetPane();
    const CSSRect sheetRect = SheetPixels(pane);
    // The pointer may leave the sheet, but the point used is held to the sheet's edges, so no
    // dragged side can land outside.
    POINT point{std::clamp(int32_t(tracking.pressPoint.x) + dx, sheetRect.left, sheetRect.right),
                std::clamp(int32_t(tracking.pressPoint.y) + dy, sheetRect.top, sheetRect.bottom)};
    if (snap)
        point = pane.SnapToGrid(point);
    tracking.lastPoint = point;
    // No offset means no drag, even with snapping on: the object is not pulled to the grid by a
    // mere press.
    if (dx == 0 && dy == 0)
        return FALSE;
    // The handle cases set just the sides their handle touches and do not keep them in order; a
    // flipped rectangle is drawn as it is and put in order by SetRect.
    switch (tracking.handleCode) {
    case 0:
        rect.left = point.x, rect.top = point.y;
        break;
    case 1:
        rect.top = point.y;
        break;
    case 2:
        rect.right = point.x, rect.top = point.y;
        break;
    case 3:
        rect.left = point.x;
        break;
    case 4:
        rect.right = point.x;
        break;
    case 5:
        rect.left = point.x, rect.bottom = point.y;
        break;
    case 6:
        rect.bottom = point.y;
        break;
    case kBottomRight:
        rect.right = point.x, rect.bottom = point.y;
        break;
    // Works outward from the starting rectangle: a point inside it changes nothing, and one
    // outside moves the nearest sides out to it.
    case kGrowToPoint:
        rect.left = std::min(rect.left, int32_t(point.x));
        rect.right = std::max(rect.right, int32_t(point.x));
        rect.top = std::min(rect.top, int32_t(point.y));
        rect.bottom = std::max(rect.bottom, int32_t(point.y));
        break;
    default: {
        // Moving the whole object: it stays on the sheet, its size kept.
        const int32_t width = rect.right - rect.left;
        const int32_t height = rect.bottom - rect.top;
        int32_t left = rect.left + (point.x - tracking.pressPoint.x);
        int32_t top = rect.top + (point.y - tracking.pressPoint.y);
        // With the sheet ending at 1000 and a width of 100, a left of 950 becomes 900. The lower
        // bound is applied last, so an object wider than the sheet stays at its left edge.
        left = std::max(sheetRect.left, std::min(left, sheetRect.right - width));
        top = std::max(sheetRect.top, std::min(top, sheetRect.bottom - height));
        if (snap) {
            const POINT corner = pane.SnapToGrid(POINT{left, top});
            // Snapping can push the corner past the limit again, so it is held a second time. At
            // the sheet's end the object may then lie off the grid, but whole and with its size
            // kept.
            left = std::max(sheetRect.left, std::min(int32_t(corner.x), sheetRect.right - width));
            top = std::max(sheetRect.top, std::min(int32_t(corner.y), sheetRect.bottom - height));
        }
        rect = CSSRect(left, top, left + width, top + height);
        break;
    }
    }
    tracking.trackRect = rect;
    return TRUE;
}

void DrawingObject::DrawOutline(ModelView&, HDC dc, int32_t w, int32_t h) {
    // A flipped outline covers the same pixels as the ordered one.
    const int32_t left = w < 0 ? w + 1 : 0, right = w < 0 ? 1 : w;
    const int32_t top = h < 0 ? h + 1 : 0, bottom = h < 0 ? 1 : h;
    ::Rectangle(dc, left, top, right, bottom);
}

// Moves the shown rectangle alone. The starting rectangle and the press point stay, and the next
// TrackRect computes from those.
void DrawingObject::OffsetTrackRect(int32_t dx, int32_t dy) {
    ObjectTracking& tracking = CurrentObjectTracking();
    tracking.trackRect = CSSRect(tracking.trackRect.left + dx, tracking.trackRect.top + dy,
                                 tracking.trackRect.right + dx, tracking.trackRect.bottom + dy);
}

//===-- Creating ------------------------------------------------------------------===//

void DrawingObject::BeginCreate(ModelView& view, UINT, int32_t x, int32_t y) {
    CSSView* sheetView = SheetViewOf(view);
    if (!sheetView)
        return;
    SheetPane& pane = sheetView->GetPane();
    pane.MarkObjectsForPlacing();
    POINT point{x, y};
    if (::GetKeyState(VK_MENU) < 0)
        point = pane.SnapToGrid(point);
    // The new object has no size until the drag ends; the anchor, the starting rectangle and the
    // press point all hold the same, possibly snapped, point.
    Anchor() = pane.RectToAnchor(CSSRect(point.x, point.y, point.x, point.y));
    ObjectTracking& tracking = CurrentObjectTracking();
    tracking.startRect = CSSRect(point.x, point.y, point.x, point.y);
    tracking.trackRect = tracking.startRect;
    tracking.pressPoint = point;
    tracking.lastPoint = point;
    tracking.outlineShown = false;
    tracking.clickPress = false;
    // Creating is a resize by the bottom-right handle of an empty rectangle. Dragging up or to the
    // left flips it, and SetRect puts it in order at the end.
    tracking.handleCode = kBottomRight;
    tracking.creating = this;
}

BOOL DrawingObject::EndCreate(ModelView& view, UINT keys, int32_t dx, int32_t dy) {
    EndDrag(view, keys, dx, dy);
    CSSSheet* sheet = GetSheet();
    if (dx == 0 && dy == 0) {
        // A click, or a release in the dead time: nothing is made. The object is
        // gone afterwards; nothing of it may be touched.
        if (sheet)
            sheet->RemoveObject(this);
        return TRUE;
    }
    if (CSSView* sheetView = SheetViewOf(view); sheet && sheet->HoldsObject(this) && sheetView) {
        sheetView->GetSelection().SelectObject(this);
        view.MarkSelectionRepaint();
        AfterCreate(view);
    }
    return TRUE;
}

// An override should keep both steps, leaving the creation tool and clearing the creation pointer.
// The pointer is cleared only if it still names this object.
void DrawingObject::AfterCreate(ModelView& view) {
    if (CSSView* sheetView = SheetViewOf(view))
        sheetView->SetMode(0);
    ObjectTracking& tracking = CurrentObjectTracking();
    if (tracking.creating == this)
        tracking.creating = nullptr;
}

//===-- Handles and hit tests -----------------------------------------------------===//

BOOL DrawingObject::HitHandle(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, int32_t& cursor) {
    const int32_t count = GetHandleCount(view);
    // The first handle that fits wins. On a small object the squares overlap, and the lower index
    // is taken.
    for (int32_t index = 0; index < count; ++index) {
        CSSRect handle;
        GetHandleRect(view, w, h, index, handle);
        // A handle is hit up to one pixel outside its square.
        if (x >= handle.left - 1 && x < handle.right + 1 && y >= handle.top - 1 && y < handle.bottom + 1) {
            ObjectTracking& tracking = CurrentObjectTracking();
            // The index and the code are kept for the drag that may follow. The code comes from a
            // virtual method, so a derived object can give its handles another meaning. Without a
            // hit, cursor is left unchanged.
            tracking.handleIndex = index;
            cursor = GetHandleCursor(view, index);
            tracking.handleCode = GetHandleCode(view, index);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL DrawingObject::HitsHandleFirst(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y,
                                    BOOL selected, int32_t& cursor) {
    // Moving is set first, so a press on the object's face moves it and no code from an earlier
    // hit test stays behind. Handles count for a selected object only.
    CurrentObjectTracking().handleCode = kMoveWhole;
    return selected && HitHandle(view, w, h, x, y, cursor);
}

BOOL DrawingObject::HitTest(ModelView& view, int32_t w, int32_t h, int32_t x, int32_t y, BOOL selected,
                            int32_t& cursor) {
    if (HitsHandleFirst(view, w, h, x, y, selected, cursor))
        return TRUE;
    return x >= 0 && x < w && y >= 0 && y < h;
}

int32_t DrawingObject::GetHandleCount(ModelView&) {
    return kHandleCount;
}

void DrawingObject::GetHandleRect(ModelView&, int32_t w, int32_t h, int32_t index, CSSRect& rect) {
    // Clamping keeps an index outside 0 to 7 from reading past the tables.
    const POINT centre = HandleCentre(w, h, std::clamp(index, 0, kHandleCount - 1));
    // The right and bottom sides are exclusive, so the square has 5 x 5 pixels around the centre.
    // At centre 0 it covers -2 to 2 and reaches two pixels outside the object.
    rect = CSSRect(centre.x - 2, centre.y - 2, centre.x + 3, centre.y + 3);
}

int32_t DrawingObject::GetHandleCursor(ModelView&, int32_t index) {
    return kHandleCursors[std::clamp(index, 0, kHandleCount - 1)];
}

int32_t DrawingObject::GetHandleCode(ModelView&, int32_t index) {
    return index;
}

void DrawingObject::GetSelectionRegion(ModelView& view, HRGN region, int32_t w, int32_t h) {
    if (!region)
        return;
    ::SetRectRgn(region, 0, 0, 0, 0);
    // The region becomes the union of the handle squares, without the object's face. CombineRgn
    // copies each part, so the part is deleted at once; one that cannot be made is left out.
    const int32_t count = GetHandleCount(view);
    for (int32_t index = 0; index < count; ++index) {
        CSSRect handle;
        GetHandleRect(view, w, h, index, handle);
        if (HRGN part = ::CreateRectRgn(handle.left, handle.top, handle.right, handle.bottom)) {
            ::CombineRgn(region, region, part, RGN_OR);
            ::DeleteObject(part);
        }
    }
}

bool DrawingObject::HitsRectangle(int32_t x, int32_t y, int32_t w, int32_t h, bool outlineOnly) {
    const int32_t t = kHitTolerance;
    if (!HitsGrownRectangle(x, y, w, h, t))
        return false;
    if (!outlineOnly)
        return true;
    // The grown rectangle has already shut out far points, so being near one edge's line is enough
    // here. Inner points pass if they lie within the tolerance of a side.
    auto onEdge = [t](int32_t v, int32_t edge) { return v >= edge - t && v <= edge + t; };
    return onEdge(x, 0) || onEdge(x, w) || onEdge(y, 0) || onEdge(y, h);
}

bool DrawingObject::HitsGrownRectangle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t t) {
    return x >= -t && x < w + t && y >= -t && y < h + t;
}

// The size comes before the point here, the other way round than in HitsRectangle. The distance
// from the centre is compared with the ellipse's radius in the same direction, so d is negative
// inside. For 100 x 50 and the point (50, 10), the distance is 15 and the radius 25, giving d =
// -10: a hit on the filled shape, but on the outline only with a tolerance of 10 or more.
bool DrawingObject::HitsEllipse(int32_t w, int32_t h, int32_t x, int32_t y, bool outlineOnly) {
    const double a = w / 2.0, b = h / 2.0;
    const double dx = x - a, dy = y - b;
    const double angle = std::atan2(a * dy, b * dx);
    const double d = std::sqrt(dx * dx + dy * dy) -
                     std::sqrt(std::pow(a * std::cos(angle), 2) + std::pow(b * std::sin(angle), 2));
    return (outlineOnly ? std::fabs(d) : d) <= double(kHitTolerance);
}

bool DrawingObject::HitsSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y) {
    // This box test also limits the ends: the projection below runs along the endless line, and
    // without the box a point far beyond an end would hit.
    const int32_t t = kHitTolerance;
    if (x < std::min(x1, x2) - t || x > std::max(x1, x2) + t || y < std::min(y1, y2) - t ||
        y > std::max(y1, y2) + t)
        return false;
    const double ex = double(x2) - x1, ey = double(y2) - y1;
    const double lengthSquared = ex * ex + ey * ey;
    // A segment of no length is a point: the projection would divide by zero.
    const double along = lengthSquared == 0 ? 0.0 : (ex * (x - x1) + ey * (y - y1)) / lengthSquared;
    // The vector from the point to its foot on the line. For (0, 0) to (10, 0) and the point (5,
    // 1), along is 50 / 100 = 0.5, the foot is (5, 0) and the distance 1.
    const double px = x1 + along * ex - x, py = y1 + along * ey - y;
    return std::sqrt(px * px + py * py) <= double(t);
}

// Returns 0 when the edge does not cross the point's row, 1 when the point lies left of the
// crossing and 2 when it lies on it or to the right. An endFlag of 1 leaves out the row of the
// second end, so a corner shared by two successive edges is not counted twice. For (0, 0) to (10,
// 10) the crossing in row 5 is at 5: x = 3 gives 1, x = 5 gives 2.
int32_t DrawingObject::CrossingTest(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y,
                                    int32_t endFlag) {
    if (y1 >= y2) {
        if (y < y2 + endFlag || y > y1)
            return 0;
    } else if (y < y1 || y > y2 - endFlag) {
        return 0;
    }
    if (y1 == y2)
        return 0; // a horizontal edge crosses no row; callers leave them out
    const double crossing = double(y - y1) / double(y2 - y1) * double(x2 - x1) + x1;
    const double xc = std::trunc(crossing);
    return x < xc ? 1 : 2;
}

//===-- Placing -------------------------------------------------------------------===//

ObjectPlacement* DrawingObject::CreatePlacement(SheetPane& pane, const CSSRect& rect) {
    auto* placement = new ObjectPlacement(this, &pane);
    placement->SetRect(rect);
    return placement;
}

void DrawingObject::GetInvalidRect(const SheetPane& pane, const CSSRect& rect, CSSRect& out) const {
    // The margin grows with the pane's one-point pen. At one pixel it is 3 pixels a side, enough
    // for the handles, which reach two pixels outside.
    const int32_t gx = 3 * pane.onePointPenX, gy = 3 * pane.onePointPenY;
    out = CSSRect(rect.left - gx, rect.top - gy, rect.right + gx, rect.bottom + gy);
}

//===-- The common part of the object record --------------------------------------===//

void DrawingObject::ReadRecord(CSSFile&, int32_t typeFound, RecordStream& stream) {
    // WriteRecord puts the type word first, but it is not read here: the stream must already stand
    // behind it.
    SetId(stream.ReadU16());
    const uint16_t fromRecord = FlagsOf(stream.ReadU16());
    // Excel files keep the new object's visibility and bit 0.
    const uint16_t stored = FlagsOf(0xFFFF);
    const uint16_t taken = IsNativeFileType(typeFound) ? stored : uint16_t(stored & ~kNativeOnlyFlags);
    // Flags that are not taken from the record keep their value. With flags 0x0003 and option word
    // 0x0001, which stands for flag 0x0004, an Excel file gives 0x0007 and a native one 0x0004.
    SetFlags(uint16_t((GetFlags() & ~taken) | (fromRecord & taken)));
    CSSObjectAnchor anchor;
    // Each corner is stored column first, then row. The cast makes values from 0x8000 up negative,
    // and the check below refuses them.
    anchor.firstCol = int16_t(stream.ReadU16());
    anchor.firstColFraction = stream.ReadU16();
    anchor.firstRow = int16_t(stream.ReadU16());
    anchor.firstRowFraction = stream.ReadU16();
    anchor.lastCol = int16_t(stream.ReadU16());
    anchor.lastColFraction = stream.ReadU16();
    anchor.lastRow = int16_t(stream.ReadU16());
    anchor.lastRowFraction = stream.ReadU16();
    // The panes turn anchors into pixels by cell index: corners off the sheet or out
    // of order are no anchor.
    auto onSheet = [](int16_t cell, int32_t last) { return cell >= 0 && cell <= last; };
    if (!onSheet(anchor.firstRow, kMaxRow) || !onSheet(anchor.lastRow, kMaxRow) ||
        !onSheet(anchor.firstCol, kMaxCol) || !onSheet(anchor.lastCol, kMaxCol))
        ThrowInvalidRecord();
    // The corners are kept ordered; a file may have them the other way round.
    if (anchor.firstRow > anchor.lastRow) {
        // A fraction belongs to its cell and has to move with it. Rows and columns are put in
        // order separately, because a file may have just one of them reversed.
        std::swap(anchor.firstRow, anchor.lastRow);
        std::swap(anchor.firstRowFraction, anchor.lastRowFraction);
    }
    if (anchor.firstCol > anchor.lastCol) {
        std::swap(anchor.firstCol, anchor.lastCol);
        std::swap(anchor.firstColFraction, anchor.lastColFraction);
    }
    // Set after the checks, so a record refused for its corners leaves the object's anchor as it
    // was.
    Anchor() = anchor;
    // The macro's bytes do not follow here directly, so their length is kept until the reading
    // code reaches them and calls SkipMacro.
    m_macroLength = stream.ReadU16();
    stream.SkipBytes(stream.IsExcel5() ? 6 : 2);
}

BOOL DrawingObject::WriteRecord(CSSFile&, int32_t, RecordStream& stream) {
    stream.WriteU16(uint16_t(GetType()));
    stream.WriteU16(GetId());
    stream.WriteU16(OptionWordOf(GetFlags()));
    const CSSObjectAnchor& anchor = Anchor();
    stream.WriteU16(uint16_t(anchor.firstCol));
    stream.WriteU16(anchor.firstColFraction);
    stream.WriteU16(uint16_t(anchor.firstRow));
    stream.WriteU16(anchor.firstRowFraction);
    stream.WriteU16(uint16_t(anchor.lastCol));
    stream.WriteU16(anchor.lastColFraction);
    stream.WriteU16(uint16_t(anchor.lastRow));
    stream.WriteU16(anchor.lastRowFraction);
    // A macro that ReadRecord found is skipped and not kept, so its length is written as 0 and no
    // macro bytes may follow.
    stream.WriteU16(0); // no macro
    static constexpr uint8_t kReserved[6] = {};
    // The count must match what ReadRecord skips, 6 bytes for Excel 5 and 2 otherwise, or every
    // later field would be read from the wrong place.
    stream.WriteBytes(kReserved, stream.IsExcel5() ? 6 : 2);
    return TRUE;
}

void DrawingObject::SkipMacro(RecordStream& stream) {
    stream.SkipBytes(m_macroLength);
    // Cleared so that a second call skips nothing more.
    m_macroLength = 0;
}
