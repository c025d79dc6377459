//===- view/trackers_objects.cpp - Clicking, selecting and creating drawing objects -===//
//
// The trackers find objects through the pane's placements and hand the gesture to
// the object: a button shows itself pressed, a shape moves or sizes its outline, a
// new shape stretches from the press. What they remember of an object is a pointer
// into the sheet's list, which the host can empty while it hears of a press or a
// click: the object is looked up again after every such call, and removing it (or
// leaving the sheet, or reading a file) makes every tracker let go of it.
//
//===----------------------------------------------------------------------===//

#include "view/tracker_support.h"

#include "foundation/device_context.h"
#include "model/graphic_object.h"
#include "model/sheet.h"
#include "view/object_placement.h"
#include "view/objects/object_tracking.h"

using namespace TrackerSupport;

namespace {

/// The press point's offset, or none when the release comes within the dead time: a
/// click with a tremor moves nothing.
POINT ReleaseOffset(POINT press, int32_t x, int32_t y) {
    if (InDeadTime())
        return POINT{0, 0};
    return POINT{x - press.x, y - press.y};
}

/// Alt snaps a dragged outline onto the cell corners; mouse messages carry no Alt
/// flag, so it is read from the keyboard.
bool SnapsToGrid() {
    return ::GetKeyState(VK_MENU) < 0;
}

/// Draws `object`'s outline for the drag running in `view` (inverting, so that the
/// same call takes it away again), clipped to the scrolling cells.
void DrawDragOutline(CSSView& view, HDC dc, GraphicObject& object, POINT offset) {
    CSSRect outline;
    if (dc && object.TrackRect(view, SnapsToGrid(), outline, offset.x, offset.y))
        InvertObjectOutline(view, dc, object, outline);
}

} // namespace

//===-- What the object trackers share ------------------------------------------===//

bool ObjectTracker::FindObject(CSSView& view, int32_t x, int32_t y, bool clickable) {
    Reset();
    m_cursor = m_shownCursor;
    if (view.ObjectsNeedPlacing())
        view.GetPane().PlaceObjects();
    const POINT point{x, y};
    const CSSSelection& selection = view.GetSelection();
    for (ObjectPlacement* placement = view.GetPane().GetPlacements(); placement;
         placement = placement->next) {
        const CSSRect& rect = placement->GetRect();
        const RECT bounds = rect.ToRECT();
        if (!::PtInRect(&bounds, point))
            continue;
        GraphicObject& object = *placement->GetObject();
        if (clickable && !object.ActivatesOnClick(view))
            continue;
        const BOOL selected = !clickable && selection.ContainsObject(&object);
        int32_t cursor = -1;
        if (!object.HitTest(view, rect.right - rect.left, rect.bottom - rect.top, x - rect.left, y - rect.top,
                            selected, cursor))
            continue;
        m_object = &object;
        m_view = &view;
        m_rect = rect;
        if (cursor >= 0) {
            m_cursor = cursor; // a handle: it wins over whatever lies above it
            break;
        }
    }
    return m_object != nullptr;
}

GraphicObject* ObjectTracker::LiveObject(const CSSView& view) const {
    if (!m_object || m_view != &view || !view.GetSheet() || !view.GetSheet()->HoldsObject(m_object))
        return nullptr;
    return m_object;
}

void ObjectTracker::Reset() {
    m_pressed = false;
    m_object = nullptr;
    m_view = nullptr;
}

void ObjectTracker::CancelGesture(CSSView&) {
    Reset();
}

void ObjectTracker::ForgetObject(const GraphicObject* object) {
    if (object && object == m_object)
        Reset();
}

void ObjectTracker::ForgetView(const CSSView& view) {
    if (m_view == &view)
        Reset();
}

//===-- Objects that act on a click ---------------------------------------------===//

bool ObjectClickTracker::HitTest(CSSView& view, int32_t x, int32_t y) {
    if (!view.WillNotify(kNotifyObjClick) && !view.WillNotify(kNotifyObjDblClick))
        return false;
    return FindObject(view, x, y, true);
}

void ObjectClickTracker::Reset() {
    m_faceInverted = false;
    ObjectTracker::Reset();
}

void ObjectClickTracker::InvertFace(CSSView& view) const {
    if (!view.GetSafeHwnd())
        return;
    CSSClientDC dc(&view);
    const RECT clip = ScrollingCellArea(view);
    ::IntersectClipRect(dc.GetSafeHdc(), clip.left, clip.top, clip.right, clip.bottom);
    const RECT face = ObjectRect().ToRECT();
    ::InvertRect(dc.GetSafeHdc(), &face);
}

bool ObjectClickTracker::FollowPointer(CSSView& view, GraphicObject& object, int32_t x, int32_t y) {
    const CSSRect& rect = ObjectRect();
    int32_t cursor = -1;
    const bool over = object.HitTest(view, rect.right - rect.left, rect.bottom - rect.top, x - rect.left,
                                     y - rect.top, FALSE, cursor) != FALSE;
    if (over != m_faceInverted) {
        InvertFace(view);
        m_faceInverted = over;
    }
    return over;
}

void ObjectClickTracker::LButtonDown(CSSView& view, UINT, int32_t x, int32_t y) {
    GraphicObject* object = LiveObject(view);
    if (!object)
        return;
    m_pressed = true;
    m_faceInverted = false;
    FollowPointer(view, *object, x, y);
}

void ObjectClickTracker::MouseMove(CSSView& view, UINT, int32_t x, int32_t y) {
    if (GraphicObject* object = m_pressed ? LiveObject(view) : nullptr)
        FollowPointer(view, *object, x, y);
}

void ObjectClickTracker::LButtonUp(CSSView& view, UINT, int32_t x, int32_t y) {
    GraphicObject* object = m_pressed ? LiveObject(view) : nullptr;
    if (!object)
        return;
    const bool over = FollowPointer(view, *object, x, y);
    if (over)
        InvertFace(view);
    m_pressed = false;
    m_faceInverted = false;
    if (over)
        view.NotifyObjClick(object);
}

void ObjectClickTracker::LButtonDblClk(CSSView& view, UINT, int32_t, int32_t) {
    if (GraphicObject* object = LiveObject(view))
        view.NotifyObjDblClick(object);
}

void ObjectClickTracker::CancelGesture(CSSView& view) {
    if (m_faceInverted && LiveObject(view))
        InvertFace(view);
    Reset();
}

//===-- Selecting, moving and sizing objects --------------------------------------===//

bool ObjectSelectTracker::HitTest(CSSView& view, int32_t x, int32_t y) {
    return FindObject(view, x, y, false);
}

void ObjectSelectTracker::LButtonDown(CSSView& view, UINT keys, int32_t x, int32_t y) {
    const bool shown = (view.GetStateFlags() & kViewSelectionShown) != 0;
    if (!DisplayAllows(view, kAllowSelections) || !shown || !PermissionAllows(view, kAllowObjSelections) ||
        !view.GetSheet() || view.GetSheet()->IsProtected())
        return;
    // Ending the edit commits it and tells the host, which may take the object away.
    if (view.IsEditingInPlace() && !view.EndCellEdit(TRUE))
        return;
    GraphicObject* object = LiveObject(view);
    if (!object)
        return;
    CSSSelection& selection = view.GetSelection();
    if (keys & MK_SHIFT) {
        if (!selection.ContainsObject(object))
            selection.AddObject(object);
    } else {
        selection.SelectObject(object);
    }
    view.MarkSelectionRepaint();
    m_pressed = true;
    m_pressPoint = POINT{x, y};
    m_offset = POINT{0, 0};
    object->BeginDrag(view, keys, ObjectRect(), x, y);
}

void ObjectSelectTracker::MouseMove(CSSView& view, UINT keys, int32_t x, int32_t y) {
    GraphicObject* object = m_pressed ? LiveObject(view) : nullptr;
    if (!object)
        return;
    m_offset = POINT{x - m_pressPoint.x, y - m_pressPoint.y};
    object->Drag(view, keys, m_offset.x, m_offset.y);
}

void ObjectSelectTracker::LButtonUp(CSSView& view, UINT keys, int32_t x, int32_t y) {
    GraphicObject* object = m_pressed ? LiveObject(view) : nullptr;
    m_pressed = false;
    if (!object)
        return;
    const POINT offset = ReleaseOffset(m_pressPoint, x, y);
    object->EndDrag(view, keys, offset.x, offset.y);
}

void ObjectSelectTracker::ViewScrolled(int32_t dx, int32_t dy) {
    // The view that scrolls is the tracking one; the object is the gesture's own.
    if (m_pressed)
        if (CSSView* view = CSSView::GetTrackingView())
            if (GraphicObject* object = LiveObject(*view))
                object->OffsetTrackRect(dx, dy);
}

void ObjectSelectTracker::DrawFeedback(CSSView& view, HDC dc) {
    if (GraphicObject* object = m_pressed ? LiveObject(view) : nullptr)
        DrawDragOutline(view, dc, *object, m_offset);
}

//===-- Creating objects ----------------------------------------------------------===//

bool NewObjectTracker::HitTest(CSSView& view, int32_t x, int32_t y) {
    if (!CSSView::IsCreateMode(view.GetMode()))
        return false;
    const SheetAxis& columns = view.GetPane().Columns();
    const SheetAxis& rows = view.GetPane().Rows();
    return x > columns.GetFrozenEnd() && y > rows.GetFrozenEnd() && x <= columns.GetUsedEnd() &&
           y <= rows.GetUsedEnd();
}

GraphicObject* NewObjectTracker::CreatedObject(const CSSView& view) const {
    if (!m_object || m_view != &view || !view.GetSheet() || !view.GetSheet()->HoldsObject(m_object))
        return nullptr;
    return m_object;
}

bool NewObjectTracker::KeepsTracking() {
    // A polygon takes its points one press at a time, buttons up in between.
    const CSSView* view = CSSView::GetTrackingView();
    const GraphicObject* object = view ? CreatedObject(*view) : nullptr;
    return object && object->GetType() == kObjPolygon;
}

void NewObjectTracker::LButtonDown(CSSView& view, UINT keys, int32_t x, int32_t y) {
    GraphicObject* object = CreatedObject(view);
    if (!object) {
        CSSSheet* sheet = view.GetSheet();
        if (!sheet || sheet->CreateObject(view.GetMode(), object) != 0 || !object)
            return;
        object->SetFlags(uint16_t(object->GetFlags() | kObjFlagBeingCreated));
        m_object = object;
        m_view = &view;
        m_pressPoint = POINT{x, y};
    }
    m_lastPoint = POINT{x, y};
    object->BeginCreate(view, keys, x, y);
    // A press can finish a creation (a polygon closed at its first point): the tool
    // is back to normal then.
    if (!CSSView::IsCreateMode(view.GetMode()))
        Finish(view);
}

void NewObjectTracker::LButtonDblClk(CSSView& view, UINT, int32_t, int32_t) {
    // A double click ends a creation that goes on press by press (an open polygon).
    if (GraphicObject* object = CreatedObject(view)) {
        object->AfterCreate(view);
        Finish(view);
    }
}

void NewObjectTracker::MouseMove(CSSView& view, UINT keys, int32_t x, int32_t y) {
    GraphicObject* object = CreatedObject(view);
    if (!object || (x == m_lastPoint.x && y == m_lastPoint.y))
        return;
    m_lastPoint = POINT{x, y};
    object->CreateDrag(view, keys, x - m_pressPoint.x, y - m_pressPoint.y);
}

void NewObjectTracker::LButtonUp(CSSView& view, UINT keys, int32_t x, int32_t y) {
    GraphicObject* object = CreatedObject(view);
    if (!object)
        return;
    const POINT offset = ReleaseOffset(m_pressPoint, x, y);
    // A click removes the object again from within EndCreate: its answer is all
    // that is used afterwards.
    if (object->EndCreate(view, keys, offset.x, offset.y))
        Finish(view);
}

void NewObjectTracker::Finish(CSSView& view) {
    if (GraphicObject* object = CreatedObject(view))
        object->SetFlags(uint16_t(object->GetFlags() & ~kObjFlagBeingCreated));
    m_object = nullptr;
    m_view = nullptr;
}

void NewObjectTracker::CancelCreation(CSSView& view) {
    GraphicObject* object = CreatedObject(view);
    if (!object) {
        ForgetView(view);
        return;
    }
    object->AfterCreate(view);
    Finish(view);
}

void NewObjectTracker::CancelGesture(CSSView& view) {
    CancelCreation(view);
}

void NewObjectTracker::ViewScrolled(int32_t dx, int32_t dy) {
    if (CSSView* view = CSSView::GetTrackingView())
        if (GraphicObject* object = CreatedObject(*view))
            object->OffsetTrackRect(dx, dy);
}

void NewObjectTracker::DrawFeedback(CSSView& view, HDC dc) {
    if (GraphicObject* object = CreatedObject(view))
        DrawDragOutline(view, dc, *object,
                        POINT{m_lastPoint.x - m_pressPoint.x, m_lastPoint.y - m_pressPoint.y});
}

void NewObjectTracker::ForgetObject(const GraphicObject* object) {
    if (object && object == m_object) {
        m_object = nullptr;
        m_view = nullptr;
    }
}

void NewObjectTracker::ForgetView(const CSSView& view) {
    if (m_view == &view) {
        m_object = nullptr;
        m_view = nullptr;
    }
}

//===-- The view's side ------------------------------------------------------------===//

void ForgetObjectInTrackers(const GraphicObject* object) {
    TrackerSet& trackers = ProcessTrackers();
    trackers.newObject.ForgetObject(object);
    trackers.objectClick.ForgetObject(object);
    trackers.objectSelect.ForgetObject(object);
}

void ForgetViewInTrackers(const CSSView& view) {
    TrackerSet& trackers = ProcessTrackers();
    trackers.newObject.ForgetView(view);
    trackers.objectClick.ForgetView(view);
    trackers.objectSelect.ForgetView(view);
}

void CSSView::CancelObjectCreation() {
    ProcessTrackers().newObject.CancelCreation(*this);
}

void CSSView::ForgetCreatedObject(GraphicObject* object) {
    ProcessTrackers().newObject.ForgetObject(object);
}

bool CSSView::IsObjectDragged() const {
    if (s_trackingView != this)
        return false;
    const TrackerSet& trackers = ProcessTrackers();
    if (m_currentTracker == &trackers.objectSelect)
        return trackers.objectSelect.IsDragging(*this);
    return m_currentTracker == &trackers.newObject && trackers.newObject.CreatedObject(*this) != nullptr;
}

void CSSView::CancelObjectDrag() {
    StopDragTimer();
    if (s_trackingView == this) {
        s_trackingView = nullptr;
        if (m_hWnd && ::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
    // The outline was drawn into the window: painting it again takes it away.
    Invalidate(nullptr);
    m_currentTracker->CancelGesture(*this);
}
