//===- dialogs/property_page.h - Pages that are also property pages -*- C++ -*-===//
//
// A CSSPropertyPage is a dialog page that serves twice: as a tab of a tabbed dialog
// over a view (dialog use: the view is given to the constructor) and as a page of the
// control's COM property pages (property-page use: the page glue hands it the control
// object, through which it reaches the control's view). It loads its members from the
// view and its workbook, and in property-page use applies them back and reloads what
// the writes changed.
//
// The control is above the dialogs: what a page asks of the control object (its view,
// through the control's private interface, and the refresh after an apply) goes
// through PropertyPageControl, which the control installs at start-up.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "dialogs/dialog_page.h"

#include <unknwn.h>
#include <windows.h>

class CSSView;

/// What a property page asks of the control object it edits.
struct PropertyPageControl {
    /// The view of `control`, or null when it does not answer the control's private
    /// interface.
    CSSView* (*viewOf)(IUnknown* control) = nullptr;
    /// Has the control re-apply its mouse pointer and update the cursor.
    void (*refresh)(IUnknown* control) = nullptr;
};

/// Installs what the pages ask of the control (start-up; empty: no control, and
/// SetObject and Apply answer 0).
void SetPropertyPageControl(const PropertyPageControl& control) noexcept;

/// What a page in property-page use tells its frame: the COM page object that hosts
/// the page implements it.
class PropertyPageNotifier {
public:
    /// Marks the page dirty in its frame.
    virtual void SetModified() = 0;

protected:
    ~PropertyPageNotifier() = default;
};

/// The message that reloads a property page from the workbook (wParam: the flag of
/// LoadFromBook); Apply posts it after the page wrote its values.
inline constexpr UINT kReloadPageMessage = WM_USER + 1;

/// A dialog page that is also one of the control's property pages.
///
/// Invariants: m_control holds a reference while it is not null; m_site is null in
/// dialog use.
class CSSPropertyPage : public CSSDialogPage {
public:
    /// Property-page use: no view, no control, no site; the concrete page then calls
    /// ResetDefaults.
    CSSPropertyPage() = default;
    /// Dialog use over view; the concrete page then calls LoadFromBook (0).
    explicit CSSPropertyPage(CSSView* view);
    /// Releases the control reference still held.
    ~CSSPropertyPage() override;

    /// kReloadPageMessage runs LoadFromBook with wParam as the flag; the rest goes to
    /// the dialog.
    INT_PTR DlgProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// ResetDefaults; in property-page use (the window map does not bind the page's
    /// window to the page) the page forgets the window, the view and the control.
    void PostNcDestroy() override;

    /// Sets the page's members to their defaults.
    virtual void ResetDefaults() = 0;
    /// Loads the members from the view and its workbook, then, when the page window
    /// exists, the controls from the members; nonzero on success.
    virtual BOOL LoadFromBook(WPARAM flag) = 0;

    /// Tells the site, when there is one, that the page changed.
    void SetModified();
    /// Takes `control` as the object edited and loads from its view; 0 when the control
    /// has no view or the load failed.
    BOOL SetObject(IUnknown* control, WPARAM flag);
    /// Validates the page, writes its values, refreshes the control and has the page
    /// reload what the writes changed; 0 when the control has no view or a field was
    /// refused.
    BOOL Apply(IUnknown* control, WPARAM flag);

    void SetSite(PropertyPageNotifier* site) noexcept { m_site = site; }
    /// Property-page use: the window the frame made for the page from its template,
    /// which the window map does not bind to it (its messages reach the page through
    /// SendDirect); null when the frame takes it away.
    void UseFrameWindow(HWND window) {
        m_hWnd = window;
        m_templateId = PageTemplateId();
    }
    CSSView* GetView() const noexcept { return m_view; }
    IUnknown* GetControl() const noexcept { return m_control; }

protected:
    /// Concrete pages report a button click or an edit change as a modification.
    static bool IsModifyingCommand(WPARAM wParam);

private:
    /// Holds `control` in place of the one held; the control's view, or null.
    CSSView* TakeControl(IUnknown* control);
    void ReleaseControl();

    IUnknown* m_control = nullptr;
    CSSView* m_view = nullptr;
    PropertyPageNotifier* m_site = nullptr;
};
