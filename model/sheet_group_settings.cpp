//===- model/sheet_group_settings.cpp - Fill, formats, sizes and headings of a group ===//
//
// The group operations that are not cell writes: the list fill, range formats, row
// and column sizes and visibility, heading texts and sizes, and protection, each on
// every sheet selected in the view.
//
//===----------------------------------------------------------------------===//

#include "model/sheet_group.h"

#include "model/autofill_lists.h"
#include "model/sheet_group_walk.h"

using SheetGroupWalk::ForEachSelectedSheet;
using SheetGroupWalk::ForEverySelectedSheet;

namespace SheetGroup {

// Fills sheet after sheet with the same anchor and extents. The first nonzero code ends the walk
// and is returned; sheets filled before it keep their fill, as nothing here undoes them.
int AutoFill(SheetGroupIter& iter, CellRef anchor, int rowsToFill, int columnsToFill, int backRows,
             int backColumns, int minimumRun) {
    return ForEachSelectedSheet(iter, [&](CSSSheet& sheet) {
        // The lists are reached through the sheet at hand, so no reference to them is held from
        // one sheet to the next.
        return sheet.GetBook()->AutoFillLists().FillFromList(sheet, anchor, rowsToFill, columnsToFill,
                                                             backRows, backColumns, minimumRun);
    });
}

// A return of 0 also covers an empty selection, so it does not prove that a cell was formatted.
int SetRangeCellFormat(SheetGroupIter& iter, CellRef first, CellRef last, uint16_t format) {
    return ForEachSelectedSheet(
        iter, [&](CSSSheet& sheet) { return sheet.SetRangeCellFormat(first, last, format); });
}

// With three sheets selected and the second one refusing, the first keeps its new width, the third
// is not touched, and the second's code comes back. Bounds and order of `first` and `last` are not
// checked here.
int SetColWidth(SheetGroupIter& iter, int first, int last, uint16_t width, bool asDefault) {
    return ForEachSelectedSheet(
        iter, [&](CSSSheet& sheet) { return sheet.SetColWidth(first, last, width, asDefault); });
}

int SetRowHeight(SheetGroupIter& iter, int first, int last, uint16_t height, bool automatic, bool asDefault) {
    return ForEachSelectedSheet(
        iter, [&](CSSSheet& sheet) { return sheet.SetRowHeight(first, last, height, automatic, asDefault); });
}

// Sets one state on each sheet rather than toggling, so sheets that differed before end up alike.
int SetColHidden(SheetGroupIter& iter, int first, int last, bool hidden) {
    return ForEachSelectedSheet(iter,
                                [&](CSSSheet& sheet) { return sheet.SetColHidden(first, last, hidden); });
}

int SetRowHidden(SheetGroupIter& iter, int first, int last, bool hidden) {
    return ForEachSelectedSheet(iter,
                                [&](CSSSheet& sheet) { return sheet.SetRowHidden(first, last, hidden); });
}

// The same `text` pointer goes to each sheet in turn, so it must stay valid until the whole walk
// ends, even if a change reaches the host.
int SetColText(SheetGroupIter& iter, int column, const char* text) {
    return ForEachSelectedSheet(iter, [&](CSSSheet& sheet) { return sheet.SetColText(column, text); });
}

int SetRowText(SheetGroupIter& iter, int row, const char* text) {
    return ForEachSelectedSheet(iter, [&](CSSSheet& sheet) { return sheet.SetRowText(row, text); });
}

int SetTopLeftText(SheetGroupIter& iter, const char* text) {
    return ForEachSelectedSheet(iter, [&](CSSSheet& sheet) { return sheet.SetTopLeftText(text); });
}

// Returns nothing because the per-sheet call has no code to give: the walk sees 0 after each sheet
// and cannot stop early.
void SetColHdrHeight(SheetGroupIter& iter, uint16_t height) {
    ForEverySelectedSheet(iter, [&](CSSSheet& sheet) { sheet.SetColHdrHeight(height, true); });
}

void SetRowHdrWidth(SheetGroupIter& iter, uint16_t width) {
    ForEverySelectedSheet(iter, [&](CSSSheet& sheet) { sheet.SetRowHdrWidth(width, true); });
}

void SetEnableProtection(SheetGroupIter& iter, bool flag) {
    ForEverySelectedSheet(iter, [&](CSSSheet& sheet) { sheet.SetEnableProtection(flag); });
}

} // namespace SheetGroup
