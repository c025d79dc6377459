//===- view/sheet_view_stubs.cpp - The view's work that waits for its panes --------===//
//
// Stand-ins for the view operations that need its panes, in-cell editor, clipboard
// data objects and print layout. Each refuses with the code its callers already
// handle and changes nothing, so the model and the flat interface can call them
// now. Each group goes when the subject its heading names arrives.
//
//===----------------------------------------------------------------------===//

#include "view/sheet_view.h"

#include "foundation/error_codes.h"
#include "model/sheet.h"

namespace {

/// Editing commands refuse a protected sheet and a selection of other than one range
/// before they refuse for want of the command itself.
int32_t OneRangeCommand(const CSSSheet* sheet, const CSSSelection& selection) {
    if (sheet && sheet->IsProtected())
        return SSErrorLockedDocCannotBeModified;
    if (selection.GetRangeCount() != 1)
        return SSErrorOnlyOneRange;
    return SSErrorInvalidRequest;
}

} // namespace

//===-- Until the AutoFit of column widths and row heights -------------------------===//

int32_t CSSView::AutoFitColWidths(const CSSRange&, BOOL) {
    return SSErrorInvalidRequest;
}
int32_t CSSView::AutoFitRowHeights(const CSSRange&, BOOL) {
    return SSErrorInvalidRequest;
}
int32_t CSSView::AutoFitRows(CSSSheet*, HDC, int16_t, int16_t, int16_t) {
    return 0;
}

//===-- Until the edit commands ----------------------------------------------------===//

int32_t CSSView::EditClear(int32_t, BOOL) {
    return SSErrorInvalidRequest;
}
int32_t CSSView::EditCopyDown() {
    return SSErrorInvalidRequest;
}
int32_t CSSView::EditCopyRight() {
    return SSErrorInvalidRequest;
}
int32_t CSSView::EditDelete(int32_t) {
    return OneRangeCommand(m_sheet, m_selection);
}

//===-- Until the workbook clipboard and its data objects --------------------------===//

void CSSView::RegisterDropTarget() {}
void CSSView::RevokeDropTarget() {}

BOOL CSSView::CanEditPaste() const {
    return FALSE;
}
BOOL CSSView::CanEditPasteSpecial() const {
    return FALSE;
}
int32_t CSSView::EditCut() {
    return SSErrorUnableToOpenClipboard;
}
int32_t CSSView::EditCopy() {
    return SSErrorUnableToOpenClipboard;
}
int32_t CSSView::EditPaste(BOOL) {
    return SSErrorNothingToPaste;
}
int32_t CSSView::EditPasteSpecial(int32_t, int32_t) {
    return SSErrorNothingToPaste;
}
void CSSView::RenderClipboardText(UINT) {}

//===-- Until the paste-special dialog ---------------------------------------------===//

void CSSView::PasteSpecialDlg() {}

//===-- Until the Print Preview dialog --------------------------------------------===//

int32_t CSSView::PrintPreviewCommand() {
    return SSErrorNothingToPrint;
}
