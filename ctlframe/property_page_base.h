//===- ctlframe/property_page_base.h - A page of a property frame -*- C++ -*-===//
//
// PropertyPageBase is what a host's property frame talks to (IPropertyPage2) for one
// page of a control: it keeps the frame's page site and the objects the page edits,
// makes and places the page's window, reports the page's title, description, size
// and help, and tells the frame when the page becomes dirty. What the page shows and
// how it applies its values to the objects is the derived page's.
//
// Two messages of the framework reach a page's own handling (OnFrameworkMessage),
// never the window: kPageObjectsMessage once the page has both its window and its
// objects (after SetObjects, or after Activate when the objects came first), and
// kPageClosingMessage just before the frame takes the window away.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "ctlframe/com_object.h"
#include "ctlframe/object_table.h"

#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include <vector>

/// The page's objects changed: wParam is their count, lParam the IUnknown* array.
/// The answer is an HRESULT: a failure fails the frame's SetObjects.
inline constexpr UINT kPageObjectsMessage = WM_USER + 100;
/// The frame is about to destroy the page's window; the answer is ignored.
inline constexpr UINT kPageClosingMessage = WM_USER + 103;

class PropertyPageBase : public ComObject<IPropertyPage2> {
public:
    PropertyPageBase(const PropertyPageBase&) = delete;
    PropertyPageBase& operator=(const PropertyPageBase&) = delete;

    // IPropertyPage
    STDMETHODIMP SetPageSite(IPropertyPageSite* site) override;
    STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;
    STDMETHODIMP Deactivate() override;
    STDMETHODIMP GetPageInfo(PROPPAGEINFO* info) override;
    STDMETHODIMP SetObjects(ULONG count, IUnknown** objects) override;
    STDMETHODIMP Show(UINT command) override;
    STDMETHODIMP Move(LPCRECT rect) override;
    STDMETHODIMP IsPageDirty() override;
    /// The framework's apply: S_OK while the page has objects, E_UNEXPECTED without.
    /// A derived page applies its values after it.
    STDMETHODIMP Apply() override;
    /// The help request: OnHelp with the frame's help folder.
    STDMETHODIMP Help(LPCOLESTR helpFolder) override;
    STDMETHODIMP TranslateAccelerator(MSG* message) override;
    // IPropertyPage2
    STDMETHODIMP EditProperty(DISPID dispid) override;

    HWND GetPageWindow() const { return m_window; }
    IPropertyPageSite* GetPageSite() const { return m_site; }
    const std::vector<IUnknown*>& GetObjects() const { return m_objects; }
    bool IsDirty() const { return m_dirty; }
    /// Marks the page dirty or clean; a change to dirty tells the frame.
    void SetDirty(bool dirty);

protected:
    /// `row` is the page class's object-table row (its template, title and help);
    /// `resources` holds the template and the strings; `descriptionId` is the string
    /// of the page's description (0: none).
    PropertyPageBase(int row, HINSTANCE resources, UINT descriptionId);
    ~PropertyPageBase() override;

    /// IPropertyPage and IPropertyPage2.
    void* FindInterface(REFIID iid) override;

    /// Makes the page window under `parent`; the base makes the template's dialog
    /// with PageDialogProc, the page's messages going to OnPageMessage.
    virtual HWND CreatePageWindow(HWND parent);
    /// A message of the page window from PageDialogProc; true when handled, with the
    /// dialog procedure's answer in `result`.
    virtual bool OnPageMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);
    /// One of the framework's page messages (see above); the base answers S_OK.
    virtual LRESULT OnFrameworkMessage(UINT message, WPARAM wParam, LPARAM lParam);
    /// Shows the help for the page; the base opens the help file at the page's
    /// context (the file in `helpFolder` when one is given), E_NOTIMPL without a file.
    virtual HRESULT OnHelp(LPCOLESTR helpFolder);
    /// The frame asks the page to show one property; the base has no such control.
    virtual HRESULT OnEditProperty(DISPID dispid);

    static INT_PTR CALLBACK PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE Resources() const { return m_resources; }
    /// The row's page description; null when the row has none.
    const PropertyPageDescription* Page() const;

private:
    /// The page's size from its template, measured on a hidden window.
    SIZE MeasurePage();
    void ReleaseObjects();
    HRESULT SendObjects();

    const int m_row;
    HINSTANCE m_resources;
    UINT m_descriptionId;
    IPropertyPageSite* m_site = nullptr;
    std::vector<IUnknown*> m_objects;
    HWND m_window = nullptr;
    bool m_dirty = false;
};

/// A task-allocated copy of a resource string of `module` (null for id 0 or when
/// there is no memory); the empty text when the string is missing.
LPOLESTR TaskStringFromResource(HINSTANCE module, UINT id);
