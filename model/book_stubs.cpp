//===- model/book_stubs.cpp - What books wait for of the sheet view -------===//

#include "model/book.h"

// Until the AutoFit of column widths and row heights, which measures a row's cells
// through the view's painting, no row can be measured.
int ViewAutoFitRows(ModelView*, CSSSheet&, HDC, int, int, int) {
    return -1;
}
