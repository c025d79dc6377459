//===- dialogs/tabbed_dialog.cpp - The tabbed dialog host -------------------===//

#include "dialogs/tabbed_dialog.h"

LRESULT CSSTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CSSWindow::WindowProc(message, wParam, lParam);
}

CSSTabbedDialog::CSSTabbedDialog(UINT captionId, CSSWindow* parent)
    : CSSDialog(kTemplateId, parent), m_captionId(captionId) {}

CSSTabbedDialog::~CSSTabbedDialog() = default;

BOOL CSSTabbedDialog::AddPage(CSSDialogPage* page) {
    if (page == nullptr || m_pageCount >= kMaxPages) {
        return FALSE;
    }
    m_pages[m_pageCount++] = page;
    return TRUE;
}

CSSDialogPage* CSSTabbedDialog::GetPage(int index) const noexcept {
    return index >= 0 && index < m_pageCount ? m_pages[index] : nullptr;
}

INT_PTR CSSTabbedDialog::DlgProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CSSDialog::DlgProc(message, wParam, lParam);
}

void CSSTabbedDialog::OnCancel() {
    CSSDialog::OnCancel();
}

BOOL CSSTabbedDialog::OnInitDialog() {
    return CSSDialog::OnInitDialog();
}

void CSSTabbedDialog::OnOK() {
    CSSDialog::OnOK();
}
