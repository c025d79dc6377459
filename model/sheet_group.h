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
// the workbook alive and finds each next sheet again by its index. Each operation
// walks its own copy of the iterator it is given, so the caller's iterator (which the
// caller, or a group operation further up the stack, may be walking) stays as it was.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"

#include <cstdint>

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

//===-- Fill, formats, sizes, headings and protection (sheet_group_settings.cpp) ===//

/// AutoFillList::FillFromList of the book's lists on each sheet: the list run ending
/// at `anchor` continues over rowsToFill rows down, then columnsToFill columns right.
/// The first nonzero result (1: the source is not a list run), else 0.
int AutoFill(SheetGroupIter& iter, CellRef anchor, int rowsToFill, int columnsToFill, int backRows,
             int backColumns, int minimumRun);
/// CSSSheet::SetRangeCellFormat on each sheet. First error, else 0.
int SetRangeCellFormat(SheetGroupIter& iter, CellRef first, CellRef last, uint16_t format);
/// CSSSheet::SetColWidth on each sheet. First error, else 0.
int SetColWidth(SheetGroupIter& iter, int first, int last, uint16_t width, bool asDefault);
/// CSSSheet::SetRowHeight on each sheet. First error, else 0.
int SetRowHeight(SheetGroupIter& iter, int first, int last, uint16_t height, bool automatic, bool asDefault);
/// CSSSheet::SetColHidden on each sheet. First error, else 0.
int SetColHidden(SheetGroupIter& iter, int first, int last, bool hidden);
/// CSSSheet::SetRowHidden on each sheet. First error, else 0.
int SetRowHidden(SheetGroupIter& iter, int first, int last, bool hidden);
/// CSSSheet::SetColText on each sheet (null removes the text). First error, else 0.
int SetColText(SheetGroupIter& iter, int column, const char* text);
/// CSSSheet::SetRowText on each sheet (null removes the text). First error, else 0.
int SetRowText(SheetGroupIter& iter, int row, const char* text);
/// CSSSheet::SetTopLeftText on each sheet (null clears it). First error, else 0.
int SetTopLeftText(SheetGroupIter& iter, const char* text);
/// CSSSheet::SetColHdrHeight with repaint on every selected sheet.
void SetColHdrHeight(SheetGroupIter& iter, uint16_t height);
/// CSSSheet::SetRowHdrWidth with repaint on every selected sheet.
void SetRowHdrWidth(SheetGroupIter& iter, uint16_t width);
/// CSSSheet::SetEnableProtection on every selected sheet.
void SetEnableProtection(SheetGroupIter& iter, bool flag);

} // namespace SheetGroup
