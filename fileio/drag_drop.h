//===- fileio/drag_drop.h - OLE drag sources and drop targets -----*- C++ -*-===//
//
// CSSDropSource decides, before any OLE drag begins, whether the user means to drag
// at all: the pointer must leave a small rectangle around where the button went down,
// or the button must be held long enough; a click, the other button or Escape ends
// the wait without a drag. During the drag it answers OLE's questions from the button
// that started it.
//
// CSSDropTarget is registered for one window and hands each step of a drag to it when
// the window is a CSSDropWindow, scrolling the window while the pointer rests in a
// band along its edges. The drag settings come from the "windows" section of WIN.INI,
// read once per process.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "ctlframe/com_object.h"
#include "fileio/data_object.h"

#include <oleidl.h>
#include <windows.h>

#include <cstdint>

class CSSWindow;

/// The process's drag settings ("windows" section of WIN.INI), read on first use.
struct DragSettings {
    int minDistance = 2;     ///< "DragMinDist": pixels outside an empty start rectangle
    int delay = 200;         ///< "DragDelay": milliseconds after which a held button drags
    int scrollInset = 11;    ///< "DragScrollInset": width of the auto-scroll band
    int scrollDelay = 50;    ///< "DragScrollDelay": milliseconds before the first step
    int scrollInterval = 50; ///< "DragScrollInterval": milliseconds between steps
};
/// The source's settings (distance and delay), read when the first source is made.
const DragSettings& DragSourceSettings();
/// The target's settings (the scroll band), read when the first target is made.
const DragSettings& DragTargetSettings();

/// The IDropSource of the system's drags.
///
/// Invariants: the masks are MK_LBUTTON and MK_RBUTTON, one each, while a drag that
/// WaitForDragStart began is on; both are 0 before.
class CSSDropSource : public ComObject<IDropSource> {
public:
    explicit CSSDropSource(IUnknown* outer = nullptr) noexcept;

    /// Escape or the cancel button cancels; the drop button still down goes on; its
    /// release drops once the drag started, and cancels before.
    STDMETHODIMP QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    /// The system's cursors once the drag started.
    STDMETHODIMP GiveFeedback(DWORD effect) override;

    /// Waits, with the mouse captured for `window`, until the drag starts (the pointer
    /// left the start rectangle or the delay passed: TRUE) or ends (a button pressed or
    /// released, Escape, the capture lost: FALSE). FALSE at once when no button is down.
    virtual BOOL WaitForDragStart(HWND window);

    void SetStartRect(const RECT& start) noexcept { m_startRect = start; }
    const RECT& GetStartRect() const noexcept { return m_startRect; }
    void SetStarted(bool started) noexcept { m_started = started; }
    bool IsStarted() const noexcept { return m_started; }
    DWORD GetDropMask() const noexcept { return m_dropMask; }
    DWORD GetCancelMask() const noexcept { return m_cancelMask; }

protected:
    void* FindInterface(REFIID interfaceId) override;
    /// The mouse buttons down now (MK_LBUTTON, MK_RBUTTON).
    virtual DWORD ButtonsDown();
    /// The tick count the delay is measured in.
    virtual DWORD TickCount();

private:
    /// Whether `message` ends the wait, and whether it starts the drag.
    bool EndsWait(const MSG& message) const;
    bool LeavesStartRect(const MSG& message) const;

    RECT m_startRect{};
    bool m_started = false;
    DWORD m_cancelMask = 0;
    DWORD m_dropMask = 0;
};

/// The IDropTarget of a window of the system.
///
/// Invariants: m_data holds a reference while a drag is over the window; m_window is
/// the window registered for, or null; m_scrollCode is kNoScroll while not scrolling.
class CSSDropTarget : public ComObject<IDropTarget> {
public:
    static constexpr uint16_t kNoScroll = 0xFFFF;

    explicit CSSDropTarget(IUnknown* outer = nullptr) noexcept;
    ~CSSDropTarget() override;

    // IDropTarget: E_UNEXPECTED when a handler throws, else S_OK.
    STDMETHODIMP DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    STDMETHODIMP DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    STDMETHODIMP DragLeave() override;
    STDMETHODIMP Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

    /// The proposed effect when it shares a bit with the allowed ones; otherwise copy
    /// for move or move for copy when allowed, else link for either when allowed;
    /// DROPEFFECT_NONE for anything else.
    static DWORD FilterDropEffect(DWORD proposed, DWORD allowed);

    /// Registers the target for `window` (locked while registered); FALSE when the
    /// lock or the registration fails.
    BOOL RegisterDropTarget(CSSWindow& window);
    /// Revokes the registration, if any.
    virtual void Revoke();

    HWND GetWindow() const noexcept { return m_window; }
    uint16_t GetScrollCode() const noexcept { return m_scrollCode; }

protected:
    void* FindInterface(REFIID interfaceId) override;

    // The handlers, in client coordinates. The base passes each to a CSSDropWindow and
    // answers "no drop" for any other window.
    virtual DWORD OnDragEnter(HWND window, DataObjectRef& data, DWORD keyState, POINT point);
    virtual void OnDragLeave(HWND window);
    virtual DWORD OnDragOver(HWND window, DataObjectRef& data, DWORD keyState, POINT point);
    /// The window's DragScroll; DROPEFFECT_SCROLL from it runs the standard auto-scroll.
    virtual DWORD OnDragScroll(HWND window, DWORD keyState, POINT point);
    virtual BOOL OnDrop(HWND window, DataObjectRef& data, DWORD effect, POINT point);
    /// kDropNotHandled leaves the drop to OnDrop.
    virtual DWORD OnDropEx(HWND window, DataObjectRef& data, DWORD effect, DWORD allowedEffects, POINT point);

    /// The tick count scroll delays are measured in.
    virtual DWORD TickCount();

private:
    /// Scrolls `window` while the point rests in the band along its client edges.
    DWORD AutoScroll(HWND window, DWORD keyState, POINT point);
    /// The step of DragEnter and DragOver after the scroll check.
    DWORD EnterOrOver(DWORD keyState, POINTL point, bool entering);
    POINT ClientPoint(POINTL point) const;
    void ReleaseData() noexcept;

    HWND m_window = nullptr;
    IDataObject* m_data = nullptr;
    uint16_t m_scrollCode = kNoScroll;
    DWORD m_lastScrollTick = 0;
    DWORD m_scrollDelay = 0;
};
