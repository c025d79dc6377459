//===- model/sheet_group.h - Cell changes on every selected sheet ---*- C++ -*-===//
//
// A view may have several sheet tabs selected at once. A change made through the
// view then goes to each selected sheet, in index order: SheetGroup runs one
// per-sheet operation over the sheets of a SheetGroupIter (model/book.h). The first
// sheet that fails ends the walk with its code; the sheets before it keep their
// change. With no sheet selected nothing changes and the answer is 0.
//
// A per-sheet operation may reach the host (validation, notifications), and the host
// may delete the view, the workbook or sheets meanwhile: the walk keeps the view and
// the workbook alive and finds each next sheet again by its index.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"

struct SheetGroupIter;

/// The per-sheet operations applied to every sheet selected in a view.
namespace SheetGroup {

/// CSSSheet::EnterEntry with the iterator's view on each sheet. First error, else 0.
int EnterEntry(SheetGroupIter& iter, CellRef cell, const char* text);
/// CSSSheet::SetCellFormula on each sheet. First error, else 0.
int SetFormula(SheetGroupIter& iter, CellRef cell, const char* text, bool localised);
/// CSSSheet::SetCellText on each sheet. First error, else 0.
int SetText(SheetGroupIter& iter, CellRef cell, const char* text);
/// CSSSheet::SetCellNumber on each sheet. First error, else 0.
int SetNumber(SheetGroupIter& iter, CellRef cell, double number);
/// CSSSheet::SetCellLogical on each sheet. First error, else 0.
int SetLogical(SheetGroupIter& iter, CellRef cell, bool logical);

} // namespace SheetGroup
