//===- view/objects/form_control_window.h - Form controls as child windows -*- C++ -*-===//
//
// In a screen pane every button, check box and drop-down list is a real control
// window. Its placement is a FormControlWindow: an invisible container, child of the
// view's window, that clips the control to the pane's scrolling cell area, with the
// control inside it at its full size. A control scrolled partly out on the left or
// top sits at a negative offset in its container, so the visible part stays where
// the cells put it and the control keeps its size.
//
// Mouse input is shared with the sheet: the container is transparent to hit tests,
// and a control that is not to act on a press (a drawing tool is active, the object
// is selected, Ctrl is held) hands the mouse message on to the view's window in pane
// coordinates, so that the sheet's trackers draw, select or drag instead. Tab, Enter
// and Esc in a control give the focus back to the sheet.
//
// Panes that print or copy to a metafile place the objects without windows; the
// objects draw their faces there.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_window.h"
#include "foundation/rect.h"
#include "view/object_placement.h"

#include <windows.h>

#include <cstdint>

class CSSView;
class HostedObject;
class SheetPane;

/// Where the container and the control inside it go for an object at `rect` (pane
/// pixels, right and bottom on the closing grid lines) in a pane whose scrolling cell
/// area is `area` (right and bottom one past its last pixel).
struct FormControlLayout {
    /// The visible part of the object (right and bottom exclusive); empty when none.
    CSSRect container;
    /// The control's top-left corner inside the container: 0, or negative on the
    /// side where the object starts before the area.
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

FormControlLayout LayOutFormControl(const CSSRect& rect, const CSSRect& area);

/// The placement of one hosted object in one pane, with its container window and
/// the control's window when the pane uses windows.
///
/// Invariants: the placement is in its object's placement list exactly while it has
/// a control; it owns the control's window object.
class FormControlWindow : public CSSWindow, public ObjectPlacement {
public:
    /// Makes the placement of `object` at `rect` in `pane`; in a pane that uses
    /// windows, the container and the control too.
    FormControlWindow(SheetPane& pane, HostedObject& object, const CSSRect& rect);
    ~FormControlWindow() override;

    /// False, changing nothing, when the pane's use of windows no longer matches the
    /// control this placement has (the pane then makes a new placement); otherwise
    /// moves the container and the control.
    bool SetRect(const CSSRect& rect) override;
    /// Without a control the whole placement; with one, the control's client area
    /// in pane pixels clipped to the container. FALSE when that is empty.
    BOOL GetVisibleRect(CSSRect& rect) const override;
    HWND GetChildWindow() const override { return GetControlWindow(); }

    /// Whether a pane shows hosted objects as windows: a screen pane (neither a
    /// printing nor a metafile-copy pane) whose view has a window.
    static bool UsesWindows(const SheetPane& pane);
    /// Gives the focus to the sheet when the container or the control has it.
    void ReturnFocus();
    /// Runs before a control's own handling of `message`; true when it handled the
    /// message (the result is in `result`), the control then does nothing more.
    static bool HookControlMessage(FormControlWindow* placement, UINT message, WPARAM wParam, LPARAM lParam,
                                   LRESULT& result);
    /// Whether `placement` is a live placement (its address was not freed since).
    static bool IsLive(const FormControlWindow* placement);

    SheetPane& GetPane() const { return m_pane; }
    CSSView* GetView() const;
    HostedObject* GetHostedObject() const { return m_hosted; }
    CSSWindow* GetControl() const { return m_control; }
    HWND GetControlWindow() const;
    const CSSRect& GetContainerRect() const { return m_container; }
    int32_t GetOffsetX() const { return m_offsetX; }
    int32_t GetOffsetY() const { return m_offsetY; }

protected:
    /// The container's procedure: transparent to hit tests, the control's mouse
    /// messages on to the view's window in pane coordinates, the control's
    /// notifications to the object.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    /// The pane's scrolling cell area (right and bottom exclusive).
    CSSRect CellArea() const;
    /// Moves the windows to the layout of `rect`.
    void Position(const CSSRect& rect);
    /// Mouse message `message` of the control, its point in the control's client
    /// coordinates, sent on to the view's window in pane coordinates.
    LRESULT ForwardMouse(UINT message, WPARAM wParam, LPARAM lParam);
    void DestroyWindows() noexcept;
    /// The placement no longer counts as live: its control's messages go to the
    /// control class alone.
    void Unregister() noexcept;
    /// The view's modal-dialog count goes up once while the control has the focus.
    void RaiseModalCount();
    void LowerModalCount();

    SheetPane& m_pane;
    HostedObject* m_hosted;
    CSSWindow* m_control = nullptr;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    CSSRect m_container;
    bool m_layoutKnown = false;
    /// The control's window holds the focus and so the view's modal-dialog count.
    bool m_countRaised = false;
};
