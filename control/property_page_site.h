//===- control/property_page_site.h - The control's COM property pages -*- C++ -*-===//
//
// Each of the control's five property pages is a PropertyPageSite: the framework's
// COM property page (ctlframe/property_page_base.h) around one of the dialogs'
// property pages. The site makes the page's window inside the host's frame and runs
// the window's messages through the page's own handlers, hands the page the first
// object the frame edits, keeps the dirty flag the frame asks about, and applies
// through the page.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "ctlframe/property_page_base.h"
#include "dialogs/property_page.h"

#include <memory>

class PropertyPageSite final : public PropertyPageBase, private PropertyPageNotifier {
public:
    /// A site for object-table row `row` that owns `page`; null when there is no memory.
    static PropertyPageSite* Create(int row, std::unique_ptr<CSSPropertyPage> page, UINT descriptionId);

    /// The framework's answer with the page's own title (its tab text): the row's title
    /// string is the page's description.
    STDMETHODIMP GetPageInfo(PROPPAGEINFO* info) override;
    /// The framework's handling; then nothing is left to apply.
    STDMETHODIMP SetObjects(ULONG count, IUnknown** objects) override;
    /// The framework's apply, then the page's through the first object; E_UNEXPECTED
    /// when the page refused a value or the object is no control.
    STDMETHODIMP Apply() override;

    CSSPropertyPage& HostedPage() { return *m_page; }

protected:
    /// The page's window, whose messages the page handles; the framework's own dialog
    /// for the hidden window that measures the page.
    HWND CreatePageWindow(HWND parent) override;
    /// The objects message gives the page its object: E_FAIL when it cannot load.
    LRESULT OnFrameworkMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// The page's help topic in the help file of `helpFolder`, shown in the help file's
    /// reference window; E_FAIL when WinHelp fails.
    HRESULT OnHelp(LPCOLESTR helpFolder) override;

private:
    PropertyPageSite(int row, std::unique_ptr<CSSPropertyPage> page, UINT descriptionId);
    ~PropertyPageSite() override;

    /// The page changed: the frame hears that it is dirty.
    void SetModified() override { SetDirty(true); }

    static INT_PTR CALLBACK HostedPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::unique_ptr<CSSPropertyPage> m_page;
};

/// The creation functions of the five property-page rows of the object table.
HRESULT CreateGeneralPropertyPage(IUnknown* outer, IUnknown** object);
HRESULT CreateSheetPropertyPage(IUnknown* outer, IUnknown** object);
HRESULT CreateEventsPropertyPage(IUnknown* outer, IUnknown** object);
HRESULT CreateCalculationPropertyPage(IUnknown* outer, IUnknown** object);
HRESULT CreateColorPropertyPage(IUnknown* outer, IUnknown** object);
