//===- view/tracker.h - The mouse gesture handlers of the sheet view -*- C++ -*-===//
//
// Everything the mouse does in a sheet view is done by a tracker: the view chooses its
// current tracker by hit testing while the mouse moves with no button held, and while
// a gesture runs every mouse message goes to that tracker. There is one instance of
// each kind for the whole process, shared by all views, so a tracker's fields belong
// to the one gesture that runs at a time.
//
// The base does nothing; each kind overrides the steps of its gesture. The instances
// live in one set made on first use (ProcessTrackers), in the order the view tries
// them, never by the order in which files happen to be initialised.
//
// The shared state (these instances, the tracking view, the active view and the
// view's scratch buffers) assumes one interface thread: the first thread whose window
// messages reach a view is that thread, and the views leave the messages of any other
// thread to the default processing (CSSView::IsInterfaceThread).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include "foundation/cell_ranges.h"
#include "foundation/rect.h"

#include <cstdint>

class CSSView;
class GraphicObject;
class SheetAxis;

/// Bits of CSSTracker's flags.
enum : uint16_t {
    kTrackerScrollsRows = 0x0001,    ///< dragging beyond the rows' edges scrolls the rows
    kTrackerScrollsColumns = 0x0002, ///< likewise for the columns
};

/// A mouse gesture handler. Mouse operations receive the view, the MK_ key flags and
/// the point in client pixels.
class CSSTracker {
public:
    /// `cursor` indexes the process's cursor table (ModuleCursor); `autoScroll` sets
    /// both auto-scroll flags.
    CSSTracker(int32_t cursor, bool autoScroll)
        : m_cursor(cursor), m_flags(autoScroll ? uint16_t(kTrackerScrollsRows | kTrackerScrollsColumns) : 0) {
    }
    CSSTracker(const CSSTracker&) = delete;
    CSSTracker& operator=(const CSSTracker&) = delete;
    virtual ~CSSTracker() = default;

    virtual void LButtonDown(CSSView& view, UINT keys, int32_t x, int32_t y);
    virtual void MouseMove(CSSView& view, UINT keys, int32_t x, int32_t y);
    virtual void LButtonUp(CSSView& view, UINT keys, int32_t x, int32_t y);
    virtual void LButtonDblClk(CSSView& view, UINT keys, int32_t x, int32_t y);
    virtual void RButtonUp(CSSView& view, UINT keys, int32_t x, int32_t y);
    virtual void RButtonDblClk(CSSView& view, UINT keys, int32_t x, int32_t y);
    /// Whether the point belongs to this tracker (which then remembers what it hit).
    virtual bool HitTest(CSSView& view, int32_t x, int32_t y);
    /// Whether the gesture goes on after the left button is released (the tracker
    /// itself says when it ends).
    virtual bool KeepsTracking();
    /// The view scrolled by (dx, dy) pixels during the gesture.
    virtual void ViewScrolled(int32_t dx, int32_t dy);
    /// Draws the gesture's feedback after the view painted.
    virtual void DrawFeedback(CSSView& view, HDC dc);
    /// The gesture is given up (the view's sheet goes, a file is read into it): the
    /// tracker takes back what it drew and forgets what it held.
    virtual void CancelGesture(CSSView& view);

    int32_t GetCursorIndex() const { return m_cursor; }
    bool ScrollsRows() const { return (m_flags & kTrackerScrollsRows) != 0; }
    bool ScrollsColumns() const { return (m_flags & kTrackerScrollsColumns) != 0; }

protected:
    int32_t m_cursor;
    uint16_t m_flags;
};

/// The tracker of a focused view where nothing else applies, and of every new view:
/// the plain arrow, no gesture (the base's defaults are its behaviour).
class DefaultTracker final : public CSSTracker {
public:
    DefaultTracker() : CSSTracker(0, false) {}
};

/// The tracker of a view without the focus: nothing either.
class NullTracker final : public CSSTracker {
public:
    NullTracker() : CSSTracker(0, false) {}
};

/// Selects and renames sheet tabs.
class SheetTabTracker final : public CSSTracker {
public:
    SheetTabTracker() : CSSTracker(0, false) {}
    void LButtonDown(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void LButtonDblClk(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    bool HitTest(CSSView& view, int32_t x, int32_t y) override;

private:
    int32_t m_tabLeft = 0;
    int32_t m_sheet = -1;
};

/// Drags the split between the tabs and the horizontal scroll bar.
class SplitBoxTracker final : public CSSTracker {
public:
    SplitBoxTracker() : CSSTracker(2, false) {}
    void LButtonDown(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void MouseMove(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    bool HitTest(CSSView& view, int32_t x, int32_t y) override;

private:
    int32_t m_offset = 0;
};

/// Reports clicks on cells; CellSelectTracker also selects with them.
class CellClickTracker : public CSSTracker {
public:
    CellClickTracker() : CSSTracker(1, false) {}
    void LButtonUp(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void LButtonDblClk(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void RButtonUp(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void RButtonDblClk(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    bool HitTest(CSSView& view, int32_t x, int32_t y) override;

protected:
    CellClickTracker(int32_t cursor, bool autoScroll) : CSSTracker(cursor, autoScroll) {}
};

/// Selects cells, rows and columns with the press and the drag.
class CellSelectTracker final : public CellClickTracker {
public:
    CellSelectTracker() : CellClickTracker(1, true) {}
    void LButtonDown(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void MouseMove(CSSView& view, UINT keys, int32_t x, int32_t y) override;
};

/// What the drawing-object trackers share: the object a hit found and the view it was
/// found in. Both belong to the view's sheet, which the host may change whenever it
/// hears of something: the object is looked up again after every notification, and
/// the tracker forgets it when it is removed or the view leaves its sheet.
class ObjectTracker : public CSSTracker {
public:
    void CancelGesture(CSSView& view) override;
    /// `object` is about to go: forgets it, ending the gesture that held it.
    void ForgetObject(const GraphicObject* object);
    /// The objects of `view`'s sheet are about to go (a file read, the sheet left).
    void ForgetView(const CSSView& view);

protected:
    ObjectTracker(int32_t cursor, bool autoScroll) : CSSTracker(cursor, autoScroll), m_shownCursor(cursor) {}
    /// Walks the view's placements bottom up for the objects whose placement holds
    /// the point and whose own test accepts it; the topmost wins, unless an object
    /// sets a cursor of its own (a handle), which ends the walk there. `clickable`
    /// asks for objects that act on a click, tested as unselected.
    bool FindObject(CSSView& view, int32_t x, int32_t y, bool clickable);
    /// The object when it is still on the sheet of the view it was found in, else null.
    GraphicObject* LiveObject(const CSSView& view) const;
    /// The object's placement rectangle as the hit found it.
    const CSSRect& ObjectRect() const { return m_rect; }
    virtual void Reset();

    bool m_pressed = false;
    POINT m_pressPoint = {};

private:
    int32_t m_shownCursor;
    GraphicObject* m_object = nullptr;
    const CSSView* m_view = nullptr;
    CSSRect m_rect;
};

/// Presses objects that act on a click (buttons): the object looks pressed while the
/// pointer is over it and the host hears ObjClick when it is released there.
class ObjectClickTracker final : public ObjectTracker {
public:
    ObjectClickTracker() : ObjectTracker(0, false) {}
    void LButtonDown(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void MouseMove(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void LButtonUp(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void LButtonDblClk(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    bool HitTest(CSSView& view, int32_t x, int32_t y) override;
    void CancelGesture(CSSView& view) override;

private:
    /// Whether the point is over the object, its face shown pressed accordingly.
    bool FollowPointer(CSSView& view, GraphicObject& object, int32_t x, int32_t y);
    void InvertFace(CSSView& view) const;
    void Reset() override;

    bool m_faceInverted = false;
};

/// Selects drawing objects (Shift adds to the selection) and moves or sizes them.
class ObjectSelectTracker final : public ObjectTracker {
public:
    ObjectSelectTracker() : ObjectTracker(0, true) {}
    void LButtonDown(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void MouseMove(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void LButtonUp(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    bool HitTest(CSSView& view, int32_t x, int32_t y) override;
    void ViewScrolled(int32_t dx, int32_t dy) override;
    void DrawFeedback(CSSView& view, HDC dc) override;
    /// Whether an object of `view` is being moved or sized.
    bool IsDragging(const CSSView& view) const { return m_pressed && LiveObject(view) != nullptr; }

private:
    POINT m_offset = {};
};

/// Creates an object of the view's tool mode by dragging it out from the press.
class NewObjectTracker final : public CSSTracker {
public:
    NewObjectTracker() : CSSTracker(6, true) {}
    void LButtonDown(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void MouseMove(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void LButtonUp(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void LButtonDblClk(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    bool HitTest(CSSView& view, int32_t x, int32_t y) override;
    bool KeepsTracking() override;
    void ViewScrolled(int32_t dx, int32_t dy) override;
    void DrawFeedback(CSSView& view, HDC dc) override;
    void CancelGesture(CSSView& view) override;

    /// The object being created in `view`, or null.
    GraphicObject* CreatedObject(const CSSView& view) const;
    /// Ends the creation running in `view`: the object settles as it is now.
    void CancelCreation(CSSView& view);
    /// `object` is about to go: forgets it when it is the one being created.
    void ForgetObject(const GraphicObject* object);
    /// The objects of `view`'s sheet are about to go.
    void ForgetView(const CSSView& view);

private:
    /// The object is done: it loses its being-created mark and is forgotten.
    void Finish(CSSView& view);

    POINT m_pressPoint = {};
    POINT m_lastPoint = {};
    GraphicObject* m_object = nullptr;
    const CSSView* m_view = nullptr;
};

/// Moves or copies the selected range by its border.
class MoveRangeTracker final : public CSSTracker {
public:
    MoveRangeTracker() : CSSTracker(0, true) {}
    void LButtonDown(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void MouseMove(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void LButtonUp(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    bool HitTest(CSSView& view, int32_t x, int32_t y) override;
    void CancelGesture(CSSView& view) override;

private:
    /// Whether (x, y) has left the sheet area, widened a little, or lies over a window
    /// that is not the view's: the move then becomes an OLE drag.
    static bool LeavesView(CSSView& view, int32_t x, int32_t y);
    /// Ends the gesture and drags the source out as a copy's data object; a move
    /// clears the source's values, no drop replays the press.
    void DragOut(CSSView& view);

    bool m_copy = false;
    bool m_pressed = false;
    int32_t m_rowOffset = 0;
    int32_t m_colOffset = 0;
    CellRef m_startCell;
    CellRef m_savedActive;
    CellRef m_savedAnchor;
    CellRef m_savedCorner;
    CSSRange m_source;
    UINT m_pressKeys = 0;
    POINT m_pressPoint = {};
};

/// Drags the fill handle at the selected range's last corner.
class FillHandleTracker final : public CSSTracker {
public:
    FillHandleTracker() : CSSTracker(6, true) {}
    void MouseMove(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void LButtonUp(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    bool HitTest(CSSView& view, int32_t x, int32_t y) override;
    void CancelGesture(CSSView& view) override;

private:
    bool m_armed = false;
    CSSRange m_source;
    CellRef m_lastCorner;
};

/// Resizes columns (or rows) by dragging a heading boundary, fits them with a double
/// click. One class for both axes: `rows` chooses the row headings.
class HeadingSizeTracker : public CSSTracker {
public:
    void LButtonDown(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void MouseMove(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void LButtonUp(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    void LButtonDblClk(CSSView& view, UINT keys, int32_t x, int32_t y) override;
    bool HitTest(CSSView& view, int32_t x, int32_t y) override;
    void CancelGesture(CSSView& view) override;

    /// The column (row) the last hit found; -1 for the heading band itself.
    int32_t GetIndex() const { return m_index; }

protected:
    HeadingSizeTracker(bool rows, int32_t cursor, int32_t hiddenCursor)
        : CSSTracker(cursor, false), m_rows(rows), m_shownCursor(cursor), m_hiddenCursor(hiddenCursor) {}

private:
    /// The axis the boundary moves along, and the one across it.
    SheetAxis& Along(CSSView& view) const;
    SheetAxis& Across(CSSView& view) const;
    int32_t Coordinate(int32_t x, int32_t y) const { return m_rows ? y : x; }
    void InvertLine(CSSView& view) const;
    void ApplySize(CSSView& view, int32_t pixels) const;

    bool m_rows;
    int32_t m_shownCursor;
    int32_t m_hiddenCursor;
    bool m_lineShown = false;
    int32_t m_line = 0;
    int32_t m_pressLine = 0;
    int32_t m_pressPosition = 0;
    int32_t m_pressSize = 0;
    int32_t m_index = -1;
};

class ColWidthTracker final : public HeadingSizeTracker {
public:
    ColWidthTracker() : HeadingSizeTracker(false, 2, 7) {}
};

class RowHeightTracker final : public HeadingSizeTracker {
public:
    RowHeightTracker() : HeadingSizeTracker(true, 3, 8) {}
};

/// The process's trackers, in the order the hit test tries them.
struct TrackerSet {
    NullTracker nullTracker;
    DefaultTracker defaultTracker;
    SheetTabTracker sheetTab;
    SplitBoxTracker splitBox;
    ColWidthTracker colWidth;
    RowHeightTracker rowHeight;
    NewObjectTracker newObject;
    ObjectClickTracker objectClick;
    ObjectSelectTracker objectSelect;
    FillHandleTracker fillHandle;
    MoveRangeTracker moveRange;
    CellSelectTracker cellSelect;
    CellClickTracker cellClick;
};

/// Every tracker forgets `object`, which is about to go, ending a gesture that held it.
void ForgetObjectInTrackers(const GraphicObject* object);
/// Every tracker forgets the objects of `view`'s sheet, which are about to go.
void ForgetViewInTrackers(const CSSView& view);

/// The one set of the process, made on first use.
TrackerSet& ProcessTrackers();
/// The process's one DefaultTracker.
CSSTracker& GetDefaultTracker();
