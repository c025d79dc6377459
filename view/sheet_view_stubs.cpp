//===- view/sheet_view_stubs.cpp - The view's work that waits for its panes --------===//
//
// Stand-ins for the view operations that need the dialogs and printing. Each refuses
// with the code its callers already handle and changes nothing, so the model and the
// flat interface can call them now. Each group goes when the subject its heading
// names arrives.
//
//===----------------------------------------------------------------------===//

#include "view/sheet_view.h"

#include "foundation/error_codes.h"
#include "model/sheet.h"

//===-- Until printing and print preview -------------------------------------------===//

int32_t CSSView::FilePrint(BOOL, BOOL) {
    return SSErrorUnableToInitializePrinter;
}
int32_t CSSView::PrintPreview(HWND, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t& pageCount) {
    pageCount = 0;
    return SSErrorNothingToPrint;
}
int32_t CSSView::PrintPreviewDC(HDC dc, int32_t, int32_t& pageCount) {
    pageCount = 0;
    return dc ? SSErrorNothingToPrint : SSErrorBadArgument;
}
int32_t CSSView::PrintPreviewCommand() {
    return SSErrorNothingToPrint;
}
