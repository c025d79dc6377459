//===- dialogs/reference_exchange.h - Reference texts in dialog fields -*- C++ -*-===//
//
// Dialog fields that hold a cell, an area, a span of columns or rows, or a reference
// formula are exchanged with their edit controls as A1 reference text. They extend
// the foundation's data exchange (CSSDataExchange), which knows no workbook: loading
// writes the field's text into the edit control, saving reads the text back and
// refuses, with the message of its code and the edit's text selected, what does not
// name what the field holds. A refused field is left as it was.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"

#include <cstdint>

class CSSDataExchange;
class CSSView;

/// Room for the text of one cell or area in an edit control.
inline constexpr int kReferenceFieldBytes = 32;
/// Room for the data-transfer range's text, which names its sheet.
inline constexpr int kDataTransferFieldBytes = 256;

/// Reads `text` as one complete cell reference ("$" markers allowed, blanks around it
/// ignored) into `cell`; false, with `cell` left alone, for anything else.
bool ParseCellRefText(const char* text, CellRef& cell);

/// Edit control id and one cell. Load: its A1 text ("B3"). Save: one complete cell
/// reference ("$" markers allowed, blanks around it ignored), else 7.
void CellRefText(CSSDataExchange& exchange, int id, CellRef& cell);

/// Edit control id and a range. Load: its corners ("A1:C4"; a single cell alone).
/// Save: a cell or an area, else 7; a single cell gives a range of that cell.
void AreaRefText(CSSDataExchange& exchange, int id, CSSRange& range);

/// Edit control id and a span of columns, `first` and `count` of them. Load: empty
/// when count is 0, else "$B" or "$B:$D". Save: an empty text gives count 0 (first
/// kept); else whole columns ("B", "b:d", "$B..$D"), else 7.
void ColRangeText(CSSDataExchange& exchange, int id, uint16_t& first, uint16_t& count);

/// ColRangeText for rows ("$3", "$3:$5").
void RowRangeText(CSSDataExchange& exchange, int id, uint16_t& first, uint16_t& count);

/// Edit control id and the view's data-transfer range. Load: the range's text with its
/// sheet's name as the view gives it, empty without a view. Save: the text becomes the
/// range through CSSView::SetDataTransferRange, whose nonzero code refuses it; without
/// a view nothing is read.
void DataTransferRangeText(CSSDataExchange& exchange, int id, CSSView* view, CSSRange3D& range);

/// Edit control id and a reference formula in `text` (`size` bytes, at least 1). Load:
/// the text. Save: the formula, compiled at the view's active cell and evaluated, must
/// name areas of the view's workbook (else 7; a formula that does not compile gives
/// the compiler's code); then it is copied into the buffer. Without a view the text is
/// taken as it is.
void SelectionFormulaText(CSSDataExchange& exchange, int id, CSSView* view, char* text, int size);
