//===- control/property_page_site.cpp - The control's COM property pages ----===//

#include "control/property_page_site.h"

#include "control/object_table.h"
#include "control/property_pages.h"
#include "ctlframe/com_boundary.h"
#include "foundation/resource_strings.h"
#include "resources/string_ids.h"

#include <cstring>
#include <new>
#include <string>

// Fits a dialog page object into the COM property-page protocol. A creation function builds the
// page and the site that owns it, and the constructor and destructor set and clear the page's
// pointer back to the site. The site travels as the dialog's creation parameter into DWLP_USER,
// where HostedPageProc finds it and forwards messages to the page. Objects arrive through a
// framework message, while Apply runs the framework's part first and then the page's. The dirty
// flag joins both sides: the page raises it through SetModified, and SetObjects and a successful
// Apply clear it.
PropertyPageSite::PropertyPageSite(int row, std::unique_ptr<CSSPropertyPage> page, UINT descriptionId)
    : PropertyPageBase(row, GetResourceModule(), descriptionId), m_page(std::move(page)) {
    m_page->SetSite(this);
}

PropertyPageSite::~PropertyPageSite() {
    // The framework destroys a window still shown after this destructor; the page
    // goes first, so the window must no longer reach it.
    if (HWND window = GetPageWindow()) {
        SetWindowLongPtrW(window, DWLP_USER, 0);
    }
    // Both calls need the page alive, and it is: m_page is destroyed only after this body has run.
    m_page->SetSite(nullptr);
    m_page->UseFrameWindow(nullptr);
}

// A null page is refused because the constructor uses it at once. If the allocation of the site
// fails, the by-value parameter still destroys the page on return.
PropertyPageSite* PropertyPageSite::Create(int row, std::unique_ptr<CSSPropertyPage> page,
                                           UINT descriptionId) {
    if (page == nullptr) {
        return nullptr;
    }
    return new (std::nothrow) PropertyPageSite(row, std::move(page), descriptionId);
}

HWND PropertyPageSite::CreatePageWindow(HWND parent) {
    const PropertyPageDescription* description = Page();
    if (description == nullptr) {
        return nullptr;
    }
    // The framework measures the page on a hidden window of the desktop; the page
    // itself only ever works in the frame's window.
    if (parent == GetDesktopWindow()) {
        return PropertyPageBase::CreatePageWindow(parent);
    }
    // The last argument comes back as lParam of WM_INITDIALOG, which is how the static procedure
    // learns its site.
    return CreateDialogParamW(Resources(), MAKEINTRESOURCEW(description->templateId), parent, HostedPageProc,
                              reinterpret_cast<LPARAM>(this));
}

// Messages sent before WM_INITDIALOG, such as WM_SETFONT, find DWLP_USER still zero and get FALSE,
// which leaves them to the dialog manager. The same path serves a window that outlives its site,
// since the destructor zeroes the slot.
INT_PTR CALLBACK PropertyPageSite::HostedPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        // The page gets its window before the message is forwarded below, so its own
        // initialisation can already reach the controls.
        reinterpret_cast<PropertyPageSite*>(lParam)->m_page->UseFrameWindow(window);
    }
    auto* site = reinterpret_cast<PropertyPageSite*>(GetWindowLongPtrW(window, DWLP_USER));
    if (site == nullptr) {
        return FALSE;
    }
    try {
        return static_cast<INT_PTR>(site->m_page->SendDirect(message, wParam, lParam));
    } catch (...) {
        // A handler's failure must not unwind into the dialog manager.
        return FALSE;
    }
}

LRESULT PropertyPageSite::OnFrameworkMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kPageObjectsMessage) {
        return S_OK;
    }
    auto* const* objects = reinterpret_cast<IUnknown* const*>(lParam);
    if (wParam == 0 || objects == nullptr) {
        return S_OK;
    }
    // The page edits the first object alone and learns from the flag that there are more: with
    // three objects it gets objects[0] and 1, with a single one objects[0] and 0.
    const bool severalObjects = wParam > 1;
    return m_page->SetObject(objects[0], severalObjects ? 1 : 0) ? S_OK : E_FAIL;
}

HRESULT PropertyPageSite::OnHelp(LPCOLESTR helpFolder) {
    const PropertyPageDescription* description = Page();
    if (description == nullptr || description->helpFile == nullptr) {
        return E_FAIL;
    }
    std::wstring path = helpFolder != nullptr ? helpFolder : L"";
    path += L'\\';
    // The file name is a narrow string, and this appends it by widening each char by itself,
    // without a code page conversion.
    path.append(description->helpFile, description->helpFile + std::strlen(description->helpFile));
    path += L">LangRef";
    return WinHelpW(GetPageWindow(), path.c_str(), HELP_CONTEXT, description->helpContext) ? S_OK : E_FAIL;
}

STDMETHODIMP PropertyPageSite::GetPageInfo(PROPPAGEINFO* info) {
    const HRESULT result = PropertyPageBase::GetPageInfo(info);
    if (FAILED(result)) {
        return result;
    }
    // The new title is obtained before the old one is freed. On failure all three strings are
    // released and the structure is zeroed, so the caller gets no pointer to freed memory.
    LPOLESTR title = TaskStringFromResource(Resources(), m_page->PageCaptionId());
    if (title == nullptr) {
        CoTaskMemFree(info->pszTitle);
        CoTaskMemFree(info->pszDocString);
        CoTaskMemFree(info->pszHelpFile);
        *info = PROPPAGEINFO{};
        return E_OUTOFMEMORY;
    }
    CoTaskMemFree(info->pszTitle);
    info->pszTitle = title;
    return S_OK;
}

STDMETHODIMP PropertyPageSite::SetObjects(ULONG count, IUnknown** objects) {
    const HRESULT result = PropertyPageBase::SetObjects(count, objects);
    // Cleared after the framework's call, so a SetModified raised while that call ran is dropped
    // as well. This happens even when the call failed.
    SetDirty(false);
    return result;
}

STDMETHODIMP PropertyPageSite::Apply() {
    const HRESULT framework = PropertyPageBase::Apply();
    if (FAILED(framework)) {
        return framework;
    }
    // A page the frame never showed has no window to take values from, and nothing
    // of it was changed.
    if (m_page->GetSafeHwnd() == nullptr && !IsDirty()) {
        return S_OK;
    }
    return Guarded([&]() -> HRESULT {
        const std::vector<IUnknown*>& objects = GetObjects();
        const bool severalObjects = objects.size() > 1;
        // A refusal returns before the flag is cleared, so the page stays dirty and its values can
        // still be applied later.
        if (!m_page->Apply(objects.front(), severalObjects ? 1 : 0)) {
            return E_UNEXPECTED;
        }
        // Cleared before the frame is notified, so a frame that asks about the page from inside
        // OnStatusChange already finds it unchanged.
        SetDirty(false);
        if (IPropertyPageSite* frame = GetPageSite()) {
            frame->OnStatusChange(PROPPAGESTATUS_VALIDATE);
        }
        return S_OK;
    });
}

//===-- Creation ----------------------------------------------------------------===//

namespace {

template <class Page>
HRESULT CreateSite(IUnknown* outer, IUnknown** object, int row, UINT descriptionId) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    return Guarded([&] {
        // A failed allocation gives a null page, which Create turns into a null site for
        // HandOutNewObject. The page's constructor runs inside Guarded too.
        std::unique_ptr<CSSPropertyPage> page(new (std::nothrow) Page());
        return HandOutNewObject(PropertyPageSite::Create(row, std::move(page), descriptionId), object);
    });
}

} // namespace

HRESULT CreateGeneralPropertyPage(IUnknown* outer, IUnknown** object) {
    return CreateSite<CGeneralPropertyPage>(outer, object, kRowGeneralPage, IDS_GENERAL_PAGE_DESCRIPTION);
}

HRESULT CreateSheetPropertyPage(IUnknown* outer, IUnknown** object) {
    return CreateSite<CDesignerSheetPage>(outer, object, kRowSheetPage, IDS_SHEET_PAGE_DESCRIPTION);
}

HRESULT CreateEventsPropertyPage(IUnknown* outer, IUnknown** object) {
    return CreateSite<CEventsPage>(outer, object, kRowEventsPage, IDS_EVENTS_PAGE_DESCRIPTION);
}

HRESULT CreateCalculationPropertyPage(IUnknown* outer, IUnknown** object) {
    return CreateSite<CCalculationPage>(outer, object, kRowCalculationPage, IDS_CALCULATION_PAGE_DESCRIPTION);
}

HRESULT CreateColorPropertyPage(IUnknown* outer, IUnknown** object) {
    return CreateSite<CColorPalettePage>(outer, object, kRowColorPage, IDS_COLOR_PAGE_DESCRIPTION);
}
