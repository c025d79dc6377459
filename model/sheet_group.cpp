//===- model/sheet_group.cpp - Cell changes on every selected sheet -------===//

#include "model/sheet_group.h"

#include "foundation/error_codes.h"
#include "model/book.h"
#include "model/model_view.h"
#include "model/sheet.h"

namespace {

/// The common walk: from the first selected sheet on, `change` on each until one
/// fails. The sheet pointer is dropped after every change (the host may have deleted
/// the sheet); NextSelectedSheet takes the next one from the book by index.
template <class Change>
int ForEachSelectedSheet(SheetGroupIter& iter, Change&& change) {
    ViewPin viewPin(iter.view);
    BookPin bookPin(iter.book);
    iter.index = -1;
    iter.sheet = nullptr;
    while (iter.NextSelectedSheet()) {
        const int code = change(*iter.sheet);
        iter.sheet = nullptr;
        if (code != SSErrorNone)
            return code;
    }
    return SSErrorNone;
}

} // namespace

namespace SheetGroup {

int EnterEntry(SheetGroupIter& iter, CellRef cell, const char* text) {
    ModelView* view = iter.view;
    return ForEachSelectedSheet(iter, [&](CSSSheet& sheet) { return sheet.EnterEntry(view, cell, text); });
}

int SetFormula(SheetGroupIter& iter, CellRef cell, const char* text, bool localised) {
    return ForEachSelectedSheet(iter,
                                [&](CSSSheet& sheet) { return sheet.SetCellFormula(cell, text, localised); });
}

int SetText(SheetGroupIter& iter, CellRef cell, const char* text) {
    return ForEachSelectedSheet(iter, [&](CSSSheet& sheet) { return sheet.SetCellText(cell, text); });
}

int SetNumber(SheetGroupIter& iter, CellRef cell, double number) {
    return ForEachSelectedSheet(iter, [&](CSSSheet& sheet) { return sheet.SetCellNumber(cell, number); });
}

int SetLogical(SheetGroupIter& iter, CellRef cell, bool logical) {
    return ForEachSelectedSheet(iter, [&](CSSSheet& sheet) { return sheet.SetCellLogical(cell, logical); });
}

} // namespace SheetGroup
