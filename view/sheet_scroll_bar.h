//===- view/sheet_scroll_bar.h - A scroll bar bound to one axis of a view -*- C++ -*-===//
//
// The view's horizontal and vertical scroll bars. Each is a scroll-bar control, a
// child of the view's window, bound to one axis of the screen pane and to the view
// setting that says when it shows: 0 never, 1 always, 2 automatic (while the view is
// active or a message box is open over it, and the axis can scroll). The view's
// layout places the bars; the scroll-bar update sets the thumb and decides whether
// each is wanted. A bar shown or hidden changes the layout, so that decision waits
// while the left button is held: the pane must not change size under a drag.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/rect.h"
#include "foundation/system_controls.h"

#include <cstdint>

class CSSView;
class SheetAxis;

class SheetScrollBar : public CSSScrollBar {
public:
    /// The thumb range of both bars.
    static constexpr int32_t kThumbRange = 32767;
    /// The child identifiers of the horizontal and the vertical bar.
    static constexpr UINT kHorizontalId = 1;
    static constexpr UINT kVerticalId = 2;

    /// The empty bar of `axis` (the row axis makes a vertical bar) shown as
    /// `showSetting` says: no window, an empty rectangle, not shown, not wanted.
    SheetScrollBar(CSSView& view, SheetAxis& axis, const uint16_t& showSetting);

    /// Makes the control at the first call (and again for a new view window), then
    /// shows it at `rect` or hides it.
    void Place(const CSSRect& rect, bool show);
    /// The thumb for the scrollable indexes low..high and whether the bar is wanted.
    void Update(int32_t low, int32_t high);
    /// Shows or hides the control; a change asks for another scroll-bar update.
    void Show(bool on);

    bool IsShown() const { return m_shown; }
    bool IsWanted() const { return m_wanted; }
    int32_t GetPosition() const { return m_position; }
    const CSSRect& GetPlacedRect() const { return m_placed; }

private:
    bool IsVertical() const;
    bool WantsToShow(int32_t low) const;
    void MakeControl();

    CSSView& m_view;
    CSSRect m_placed;
    bool m_shown = false;
    bool m_wanted = false;
    const uint16_t& m_showSetting;
    int32_t m_position = 0;
    SheetAxis& m_axis;
};
