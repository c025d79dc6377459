//===- view/tracker.h - The mouse gesture handlers of the sheet view -*- C++ -*-===//
//
// Everything the mouse does in a sheet view is done by a tracker: the view chooses its
// current tracker by hit testing while the mouse moves with no button held, and while
// a gesture runs every mouse message goes to that tracker. There is one instance of
// each kind for the whole process, shared by all views, so a tracker's fields belong
// to the one gesture that runs at a time.
//
// The base does nothing; each kind overrides the steps of its gesture.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <cstdint>

class CSSView;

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

/// The process's one DefaultTracker.
CSSTracker& GetDefaultTracker();
