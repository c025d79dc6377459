//===- foundation/drop_window.h - Windows that take OLE drops -------*- C++ -*-===//
//
// A CSSDropWindow is a window object that the OLE drop target registered for its
// window talks to: the target finds the object of the window it is registered for
// and, when the object carries the drop-capable flag, hands it the drag's steps.
// Every other window gets the target's own "no drop" answers. The defaults here
// accept nothing, except that DragScroll asks for the target's standard auto-scroll,
// so a drop window overrides only the steps it cares about.
//
// It lives in the foundation, beside CSSWindow, because the drop target below the
// view and the sheet view above it both need it.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_window.h"

#include <ole2.h>
#include <oleidl.h>
#include <windows.h>

#include <cstdint>

/// What DropWithEffects answers when the window leaves the drop to the target.
inline constexpr DWORD kDropNotHandled = static_cast<DWORD>(-1);

/// A window object that takes part in OLE drag and drop. Points are in the window's
/// client coordinates; key states are the MK_ flags OLE passes.
class CSSDropWindow : public CSSWindow {
public:
    /// Sets the drop-capable flag.
    CSSDropWindow() { SetFlags(WindowFlagDropCapable, 0); }

    /// A drag entered the window; the effect it would have (default: none).
    virtual DWORD DragEnter(IDataObject* data, DWORD keyState, int32_t x, int32_t y);
    /// The drag left the window or ended without a drop.
    virtual void DragLeave();
    /// The drag moved over the window; the effect it would have (default: none).
    virtual DWORD DragOver(IDataObject* data, DWORD keyState, int32_t x, int32_t y);
    /// Whether the point asks to scroll: DROPEFFECT_SCROLL (the default) lets the
    /// target run its standard auto-scroll; any other answer is the effect itself.
    virtual DWORD DragScroll(DWORD keyState, int32_t x, int32_t y);
    /// The data was dropped with `effect`; whether the window took it (default: no).
    virtual BOOL Drop(IDataObject* data, DWORD effect, int32_t x, int32_t y);
    /// The drop with the source's allowed effects; the effect done, or
    /// kDropNotHandled (the default) to have the target call Drop.
    virtual DWORD DropWithEffects(IDataObject* data, DWORD defaultEffect, DWORD allowedEffects, int32_t x,
                                  int32_t y);
    /// Scrolls by one step of the code (low byte horizontal, high byte vertical, each
    /// SB_LINEUP, SB_LINEDOWN or 0xFF for none); with `scroll` FALSE only answers
    /// whether it could. Whether it scrolled (default: no).
    virtual BOOL ScrollBy(UINT scrollCode, UINT position, BOOL scroll);

    /// The drop window bound to `window`, or null when the window's object is none or
    /// does not carry the drop-capable flag.
    static CSSDropWindow* FromHandleIfDropCapable(HWND window);
};
