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

//===-- Ranges (sheet_group_ranges.cpp) -----------------------------------===//

/// CSSSheet::CopyRange within each selected sheet, the sheet being source and
/// destination (fill down and right, copies within one book). First error, else 0.
int CopyRange(SheetGroupIter& iter, CellRef destFirst, CellRef destLast, CellRef sourceFirst,
              CellRef sourceLast, bool checkProtection, bool expandSingleCell, int pasteWhat, int pasteOperation);
/// CSSSheet::ClearRange on each selected sheet. With `checkProtection` every sheet
/// is tested first and a locked range on any of them refuses with 29 before anything
/// changes. First error, else 0.
int ClearRange(SheetGroupIter& iter, const CSSRange& range, bool deleteRows, bool checkProtection, int clearType,
               bool fillDefaults);
/// CSSSheet::CheckRangeUnlocked on each selected sheet. First error, else 0.
int CheckRangeUnlocked(SheetGroupIter& iter, CellRef first, CellRef last);
/// Inserts cells at `range` on every selected sheet: `shiftType`
/// (ZtShiftTypeConstants) moves the cells from the range on right (horizontal, whole
/// columns) or down (vertical, whole rows) by its width or height, and the inserted
/// cells take the formats of their neighbours; `fixup` (ShiftFixup) says how ranges
/// that touch the insertion grow. 13 when a cell of any selected sheet would be
/// pushed off the sheet, 2 for a bad argument, 3 when memory ran out: in each case
/// every sheet is as it was.
int InsertRange(SheetGroupIter& iter, const CSSRange& range, int shiftType, int fixup);
/// Deletes `range` on every selected sheet: it is cleared and the cells after it move
/// left (horizontal, whole columns) or up (vertical, whole rows) over it. References
/// into the deleted cells become #REF!. 29 when a sheet's range is locked, 2 for a
/// bad argument, 3 when memory ran out: in each case every sheet is as it was.
int DeleteRange(SheetGroupIter& iter, const CSSRange& range, int shiftType);

} // namespace SheetGroup

/// Shifts `block` by the offsets on every selected sheet of `group` (CSSSheet's shift;
/// with `initSizes`, an insertion, the inserted whole rows or columns get the default
/// size) and rewrites the references of the book's formulas; `deleting` says the
/// shift closes a deletion, `fixup` (ShiftFixup) how touching ranges grow. The views
/// are told last. 0; 2 for a block off the sheet; 3 when memory ran out, every sheet
/// then as it was.
int AdjustReferencesOnSheets(SheetGroupIter& group, const CSSRange& block, int rowOffset, int columnOffset,
                             bool initSizes, bool deleting, int fixup);
