//===- dialogs/property_page.cpp - Pages that are also property pages -------===//

#include "dialogs/property_page.h"

namespace {

PropertyPageControl g_pageControl;

} // namespace

void SetPropertyPageControl(const PropertyPageControl& control) noexcept {
    g_pageControl = control;
}

CSSPropertyPage::CSSPropertyPage(CSSView* view) : m_view(view) {}

CSSPropertyPage::~CSSPropertyPage() {
    ReleaseControl();
}

INT_PTR CSSPropertyPage::DlgProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CSSDialogPage::DlgProc(message, wParam, lParam);
}

void CSSPropertyPage::PostNcDestroy() {
    CSSDialogPage::PostNcDestroy();
}

void CSSPropertyPage::SetModified() {
    if (m_site != nullptr) {
        m_site->SetModified();
    }
}

BOOL CSSPropertyPage::SetObject(IUnknown* /*control*/, WPARAM /*flag*/) {
    return FALSE;
}

BOOL CSSPropertyPage::Apply(IUnknown* /*control*/, WPARAM /*flag*/) {
    return FALSE;
}

bool CSSPropertyPage::IsModifyingCommand(WPARAM wParam) {
    const UINT notification = HIWORD(wParam);
    return notification == BN_CLICKED || notification == EN_CHANGE;
}

CSSView* CSSPropertyPage::TakeControl(IUnknown* /*control*/) {
    return nullptr;
}

void CSSPropertyPage::ReleaseControl() {
    if (m_control != nullptr) {
        m_control->Release();
        m_control = nullptr;
    }
}
