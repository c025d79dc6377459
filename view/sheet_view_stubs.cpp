//===- view/sheet_view_stubs.cpp - The view's work that waits for its panes --------===//
//
// Stand-ins for the view operations that need the Print Preview dialog. Each refuses
// with the code its callers already handle and changes nothing, so the model and the
// flat interface can call them now. Each group goes when the subject its heading
// names arrives.
//
//===----------------------------------------------------------------------===//

#include "view/sheet_view.h"

#include "foundation/error_codes.h"
#include "model/sheet.h"

//===-- Until the Print Preview dialog --------------------------------------------===//

int32_t CSSView::PrintPreviewCommand() {
    return SSErrorNothingToPrint;
}
