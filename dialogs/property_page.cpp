//===- dialogs/property_page.cpp - Pages that are also property pages -------===//

#include "dialogs/property_page.h"

namespace {

PropertyPageControl g_pageControl;

/// Holds one reference for the time of a scope.
class ControlPin {
public:
    explicit ControlPin(IUnknown* control) noexcept : m_control(control) {
        if (m_control != nullptr) {
            m_control->AddRef();
        }
    }
    ControlPin(const ControlPin&) = delete;
    ControlPin& operator=(const ControlPin&) = delete;
    ~ControlPin() {
        if (m_control != nullptr) {
            m_control->Release();
        }
    }

private:
    IUnknown* m_control;
};

} // namespace

void SetPropertyPageControl(const PropertyPageControl& control) noexcept {
    g_pageControl = control;
}

CSSPropertyPage::CSSPropertyPage(CSSView* view) : m_view(view) {}

CSSPropertyPage::~CSSPropertyPage() {
    ReleaseControl();
}

INT_PTR CSSPropertyPage::DlgProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kReloadPageMessage) {
        LoadFromBook(wParam);
        return TRUE;
    }
    return CSSDialogPage::DlgProc(message, wParam, lParam);
}

void CSSPropertyPage::PostNcDestroy() {
    ResetDefaults();
    // In property-page use the frame made the window, not this page: the page forgets
    // what it was lent.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) != this) {
        m_hWnd = nullptr;
        m_view = nullptr;
        ReleaseControl();
    }
    CSSDialogPage::PostNcDestroy();
}

void CSSPropertyPage::SetModified() {
    if (m_site != nullptr) {
        m_site->SetModified();
    }
}

bool CSSPropertyPage::IsModifyingCommand(WPARAM wParam) {
    const UINT notification = HIWORD(wParam);
    return notification == BN_CLICKED || notification == EN_CHANGE;
}

void CSSPropertyPage::ReleaseControl() {
    if (m_control != nullptr) {
        IUnknown* control = m_control;
        m_control = nullptr;
        control->Release();
    }
}

CSSView* CSSPropertyPage::TakeControl(IUnknown* control) {
    if (control != nullptr) {
        control->AddRef();
    }
    ReleaseControl();
    m_control = control;
    if (control == nullptr || g_pageControl.viewOf == nullptr) {
        return nullptr;
    }
    return g_pageControl.viewOf(control);
}

BOOL CSSPropertyPage::SetObject(IUnknown* control, WPARAM flag) {
    CSSView* view = TakeControl(control);
    if (view == nullptr) {
        return FALSE;
    }
    m_view = view;
    return LoadFromBook(flag) ? TRUE : FALSE;
}

BOOL CSSPropertyPage::Apply(IUnknown* control, WPARAM flag) {
    CSSView* view = TakeControl(control);
    if (view == nullptr) {
        return FALSE;
    }
    m_view = view;
    // The writes below may reach the host, which may let go of the control.
    ControlPin pin(m_control);
    if (!LeavePage()) {
        return FALSE;
    }
    OnOK();
    if (g_pageControl.refresh != nullptr && m_control != nullptr) {
        g_pageControl.refresh(m_control);
    }
    // The frame may have taken the page's window away while the values were written.
    if (m_hWnd != nullptr && IsWindow(m_hWnd)) {
        PostMessageA(m_hWnd, kReloadPageMessage, flag, 0);
    }
    return TRUE;
}
