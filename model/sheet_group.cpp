//===- model/sheet_group.cpp - Cell changes on every selected sheet -------===//

#include "model/sheet_group.h"

#include "model/sheet_group_walk.h"

using SheetGroupWalk::ForEachSelectedSheet;

namespace SheetGroup {

int EnterEntry(SheetGroupIter& iter, CellRef cell, const char* text) {
    // Read once before the walk, so each sheet gets the same view pointer even if iter.view
    // changes while an entry is being handled.
    ModelView* view = iter.view;
    return ForEachSelectedSheet(iter, [&](CSSSheet& sheet) { return sheet.EnterEntry(view, cell, text); });
}

int SetFormula(SheetGroupIter& iter, CellRef cell, const char* text, bool localised) {
    // The same text pointer is handed to each sheet in turn, so the caller's buffer must stay
    // valid until the whole walk ends.
    return ForEachSelectedSheet(iter,
                                [&](CSSSheet& sheet) { return sheet.SetCellFormula(cell, text, localised); });
}

int SetText(SheetGroupIter& iter, CellRef cell, const char* text) {
    return ForEachSelectedSheet(iter, [&](CSSSheet& sheet) { return sheet.SetCellText(cell, text); });
}

int SetNumber(SheetGroupIter& iter, CellRef cell, double number) {
    // With sheets 0, 2 and 5 selected and 2 failing, 0 keeps the number, 5 is not reached and 2's
    // code is returned.
    return ForEachSelectedSheet(iter, [&](CSSSheet& sheet) { return sheet.SetCellNumber(cell, number); });
}

int SetLogical(SheetGroupIter& iter, CellRef cell, bool logical) {
    return ForEachSelectedSheet(iter, [&](CSSSheet& sheet) { return sheet.SetCellLogical(cell, logical); });
}

} // namespace SheetGroup
