//===- dialogs/dialog_page.cpp - Pages of the tabbed dialogs ------------------===//

#include "dialogs/dialog_page.h"

#include "foundation/module_state.h"

// The template comes from the derived page's PageTemplateId, and leaving a page hands UpdateData's
// result straight back to the caller.
BOOL CSSDialogPage::CreatePage(CSSWindow* host) {
    if (CheckModuleStarted() != SSErrorNone) {
        return FALSE;
    }
    return CreateModelessTemplate(PageTemplateId(), host);
}

BOOL CSSDialogPage::LeavePage() {
    return UpdateData(TRUE);
}
