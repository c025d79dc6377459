//===- ctlframe/property_page_base.cpp - A page of a property frame -------===//

#include "ctlframe/property_page_base.h"

#include "ctlframe/com_boundary.h"

#include <cstring>
#include <cwchar>
#include <new>
#include <string>

namespace {

// Runs a property page as a dialog whose template the object table names. The page can be given
// its objects before or after it is activated; once window and objects are both there, the objects
// go to OnFrameworkMessage. Dialog messages reach OnPageMessage through the pointer PageDialogProc
// stores in the window. Window, site and objects are shared state, released by the destructor at
// the latest. TaskCopy makes the texts GetPageInfo hands out, which the receiver frees with
// CoTaskMemFree; it answers null when memory runs out.
LPOLESTR TaskCopy(const wchar_t* text, size_t length) {
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((length + 1) * sizeof(wchar_t)));
    if (copy != nullptr) {
        wmemcpy(copy, text, length);
        copy[length] = L'\0';
    }
    return copy;
}

} // namespace

// Id 0 gives null and a missing string gives an empty copy, so for any other id null means that
// memory ran out. GetPageInfo relies on this.
LPOLESTR TaskStringFromResource(HINSTANCE module, UINT id) {
    if (id == 0) {
        return nullptr;
    }
    // With a zero buffer size LoadStringW hands out a pointer to the resource's own
    // characters, so a string of any length is copied whole.
    const wchar_t* text = nullptr;
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    return TaskCopy(length > 0 && text != nullptr ? text : L"", length > 0 ? static_cast<size_t>(length) : 0);
}

PropertyPageBase::PropertyPageBase(int row, HINSTANCE resources, UINT descriptionId)
    : ComObject(nullptr), m_row(row), m_resources(resources), m_descriptionId(descriptionId) {}

PropertyPageBase::~PropertyPageBase() {
    if (m_window != nullptr) {
        // Cuts the window off from the page first: derived parts are already gone, so messages
        // sent during destruction must not reach OnPageMessage.
        SetWindowLongPtrW(m_window, DWLP_USER, 0);
        DestroyWindow(m_window);
    }
    ReleaseObjects();
    if (m_site != nullptr) {
        m_site->Release();
    }
}

void* PropertyPageBase::FindInterface(REFIID iid) {
    if (iid == IID_IPropertyPage || iid == IID_IPropertyPage2) {
        return static_cast<IPropertyPage2*>(this);
    }
    return nullptr;
}

const PropertyPageDescription* PropertyPageBase::Page() const {
    const ServerDescription* server = InstalledServer();
    const ObjectTableRow* row = server != nullptr ? ObjectTableRowAt(*server, m_row) : nullptr;
    return row != nullptr && row->description != nullptr ? row->description->page : nullptr;
}

STDMETHODIMP PropertyPageBase::SetPageSite(IPropertyPageSite* site) {
    // Taking the new reference first keeps a site alive that is set a second time.
    if (site != nullptr) {
        site->AddRef();
    }
    if (m_site != nullptr) {
        m_site->Release();
    }
    m_site = site;
    return S_OK;
}

STDMETHODIMP PropertyPageBase::Activate(HWND parent, LPCRECT rect, BOOL) {
    if (rect == nullptr) {
        return E_POINTER;
    }
    if (m_window != nullptr) {
        return E_UNEXPECTED;
    }
    return Guarded([&]() -> HRESULT {
        HWND window = CreatePageWindow(parent);
        if (window == nullptr) {
            return E_FAIL;
        }
        // WM_INITDIALOG is handled inside CreatePageWindow, so m_window is still null then;
        // objects follow only once it is set.
        m_window = window;
        MoveWindow(m_window, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
        return m_objects.empty() ? S_OK : SendObjects();
    });
}

STDMETHODIMP PropertyPageBase::Deactivate() {
    if (m_window == nullptr) {
        return E_UNEXPECTED;
    }
    return Guarded([&] {
        // The page hears of the closing while m_window is still set. It is cleared before
        // DestroyWindow, so calls made during destruction find the page inactive, though
        // OnPageMessage still gets the window's last messages.
        OnFrameworkMessage(kPageClosingMessage, 0, 0);
        HWND window = m_window;
        m_window = nullptr;
        DestroyWindow(window);
        return S_OK;
    });
}

SIZE PropertyPageBase::MeasurePage() {
    RECT rect{};
    if (m_window != nullptr) {
        GetWindowRect(m_window, &rect);
    } else {
        // The template's size in pixels depends on its font, which only a made
        // dialog knows; a hidden one is made and thrown away.
        HWND probe = CreatePageWindow(GetDesktopWindow());
        if (probe != nullptr) {
            GetWindowRect(probe, &rect);
            // The probe's WM_INITDIALOG has reached OnPageMessage, but its destruction is kept
            // from the page. A failed probe leaves the size at 0 by 0.
            SetWindowLongPtrW(probe, DWLP_USER, 0);
            DestroyWindow(probe);
        }
    }
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

STDMETHODIMP PropertyPageBase::GetPageInfo(PROPPAGEINFO* info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    const PropertyPageDescription* page = Page();
    if (page == nullptr) {
        return E_UNEXPECTED;
    }
    return Guarded([&]() -> HRESULT {
        // Filled aside so that the caller's structure changes only on success.
        PROPPAGEINFO answer{};
        answer.cb = sizeof(PROPPAGEINFO);
        answer.size = MeasurePage();
        answer.pszTitle = TaskStringFromResource(m_resources, page->titleStringId);
        answer.pszDocString = TaskStringFromResource(m_resources, m_descriptionId);
        answer.dwHelpContext = page->helpContext;
        if (page->helpFile != nullptr) {
            // Each char is widened by itself with no code page involved, so the name should be
            // plain ASCII.
            const std::wstring file(page->helpFile, page->helpFile + std::strlen(page->helpFile));
            answer.pszHelpFile = TaskCopy(file.c_str(), file.size());
        }
        // The title is always needed, the other two texts only where an id or a file name asks for
        // them. CoTaskMemFree ignores the null ones.
        const bool complete = answer.pszTitle != nullptr &&
                              (m_descriptionId == 0 || answer.pszDocString != nullptr) &&
                              (page->helpFile == nullptr || answer.pszHelpFile != nullptr);
        if (!complete) {
            CoTaskMemFree(answer.pszTitle);
            CoTaskMemFree(answer.pszDocString);
            CoTaskMemFree(answer.pszHelpFile);
            return E_OUTOFMEMORY;
        }
        *info = answer;
        return S_OK;
    });
}

void PropertyPageBase::ReleaseObjects() {
    // The member list is empty before the first Release runs, so a call back into the page from
    // there meets no released pointers.
    std::vector<IUnknown*> objects;
    objects.swap(m_objects);
    for (IUnknown* object : objects) {
        object->Release();
    }
}

STDMETHODIMP PropertyPageBase::SetObjects(ULONG count, IUnknown** objects) {
    if (count > 0 && objects == nullptr) {
        return E_POINTER;
    }
    for (ULONG index = 0; index < count; ++index) {
        if (objects[index] == nullptr) {
            return E_POINTER;
        }
    }
    return Guarded([&]() -> HRESULT {
        // The copy is the step that can run out of memory, and it comes while the old objects are
        // still held. A count of 0 just empties the list.
        std::vector<IUnknown*> kept(objects, objects + count);
        ReleaseObjects();
        for (IUnknown* object : kept) {
            object->AddRef();
        }
        m_objects.swap(kept);
        // Without a window the objects wait for Activate to send them.
        return m_window != nullptr && !m_objects.empty() ? SendObjects() : S_OK;
    });
}

HRESULT PropertyPageBase::SendObjects() {
    // The handler gets the count and the page's own array, whose references stay the page's; its
    // LRESULT is read as an HRESULT.
    return static_cast<HRESULT>(OnFrameworkMessage(kPageObjectsMessage, m_objects.size(),
                                                   reinterpret_cast<LPARAM>(m_objects.data())));
}

STDMETHODIMP PropertyPageBase::Show(UINT command) {
    if (m_window == nullptr) {
        return E_UNEXPECTED;
    }
    ShowWindow(m_window, static_cast<int>(command));
    return S_OK;
}

STDMETHODIMP PropertyPageBase::Move(LPCRECT rect) {
    if (rect == nullptr) {
        return E_POINTER;
    }
    if (m_window == nullptr) {
        return E_UNEXPECTED;
    }
    MoveWindow(m_window, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return S_OK;
}

STDMETHODIMP PropertyPageBase::IsPageDirty() {
    return m_dirty ? S_OK : S_FALSE;
}

STDMETHODIMP PropertyPageBase::Apply() {
    return m_objects.empty() ? E_UNEXPECTED : S_OK;
}

STDMETHODIMP PropertyPageBase::Help(LPCOLESTR helpFolder) {
    return Guarded([&] { return OnHelp(helpFolder); });
}

STDMETHODIMP PropertyPageBase::TranslateAccelerator(MSG* message) {
    if (message == nullptr) {
        return E_POINTER;
    }
    return m_window != nullptr && IsDialogMessageW(m_window, message) ? S_OK : S_FALSE;
}

STDMETHODIMP PropertyPageBase::EditProperty(DISPID dispid) {
    return Guarded([&] { return OnEditProperty(dispid); });
}

void PropertyPageBase::SetDirty(bool dirty) {
    const bool becameDirty = dirty && !m_dirty;
    m_dirty = dirty;
    // The site hears only of the change from clean to dirty. m_dirty is already set, so
    // IsPageDirty called from within answers S_OK.
    if (becameDirty && m_site != nullptr) {
        m_site->OnStatusChange(PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE);
    }
}

HWND PropertyPageBase::CreatePageWindow(HWND parent) {
    const PropertyPageDescription* page = Page();
    if (page == nullptr) {
        return nullptr;
    }
    return CreateDialogParamW(m_resources, MAKEINTRESOURCEW(page->templateId), parent, PageDialogProc,
                              reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK PropertyPageBase::PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
    }
    // Messages before WM_INITDIALOG, such as WM_SETFONT, find no pointer yet and get the default
    // handling.
    auto* page = reinterpret_cast<PropertyPageBase*>(GetWindowLongPtrW(window, DWLP_USER));
    if (page == nullptr) {
        return FALSE;
    }
    INT_PTR result = FALSE;
    try {
        if (page->OnPageMessage(message, wParam, lParam, result)) {
            return result;
        }
    } catch (...) {
        // A handler's failure must not unwind into the dialog manager.
    }
    // TRUE for an unhandled WM_INITDIALOG lets the dialog manager set the initial focus; FALSE
    // asks for its default processing.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

bool PropertyPageBase::OnPageMessage(UINT, WPARAM, LPARAM, INT_PTR&) {
    return false;
}

LRESULT PropertyPageBase::OnFrameworkMessage(UINT, WPARAM, LPARAM) {
    // S_OK keeps Activate and SetObjects succeeding for a page that handles no framework messages.
    return S_OK;
}

HRESULT PropertyPageBase::OnHelp(LPCOLESTR helpFolder) {
    const PropertyPageDescription* page = Page();
    if (page == nullptr || page->helpFile == nullptr) {
        return E_NOTIMPL;
    }
    std::wstring path;
    if (helpFolder != nullptr && *helpFolder != L'\0') {
        path = helpFolder;
        // C:\Help and page.hlp give C:\Help\page.hlp, with or without a final backslash on the
        // folder; with no folder the bare file name is passed on.
        if (path.back() != L'\\') {
            path += L'\\';
        }
    }
    path.append(page->helpFile, page->helpFile + std::strlen(page->helpFile));
    return WinHelpW(m_window, path.c_str(), HELP_CONTEXT, page->helpContext) ? S_OK : E_FAIL;
}

HRESULT PropertyPageBase::OnEditProperty(DISPID) {
    return E_NOTIMPL;
}
