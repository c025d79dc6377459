//===- view/pane_painting_internal.h - What the pane's painting files share -*- C++ -*-===//
//
// Lookups that turn indexes read from files into records painting can trust: a
// cell format, font or number format that an index does not name falls back to the
// record the position or the table's default gives, never to a null record.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "model/book.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/font_record.h"
#include "model/sheet.h"
#include "view/sheet_view.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

class FormulaValue;

namespace pane_painting {

/// The cell format `index` names, or null for kNoCellFormat and a dead slot.
const CellFormatRecord* LiveCellFormat(const CSSBook& book, uint16_t index);
/// The format to draw the cell at (row, column) with: the cell's own when it names
/// one, else the position's (the row's and column's formats).
const CellFormatRecord& CellFormatAt(const CSSBook& book, const CSSSheet& sheet, const ValueCell* cell,
                                     int row, int column);
/// The font of `format` (null: the default font); index 4 and an index past the
/// table take font 0. Null only when the book has no font 0.
FontRecord* FontOf(const CSSBook& book, const CellFormatRecord* format);
/// The width of `text` on `dc`; with `withSkips` each skip entry of the number
/// formatter's render state adds the width of its character, as painting leaves it.
int32_t RenderedWidth(HDC dc, const char* text, size_t length, bool withSkips);
/// Renders `value` through `format`'s number format into the render state; without
/// any number format at all the value's own text.
void RenderValue(const CSSBook& book, const CellFormatRecord& format, const FormulaValue& value);
/// PatBlt over the inclusive rectangle; nothing when it is empty.
void PatBltRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, DWORD rop);

/// The view's BackColor (white without a view).
inline COLORREF ViewBackColor(const CSSView* view) {
    return view ? view->GetSettings().backColor : RGB(255, 255, 255);
}
/// The view's ExtraColor (white without a view).
inline COLORREF ViewExtraColor(const CSSView* view) {
    return view ? view->GetSettings().extraColor : RGB(255, 255, 255);
}

} // namespace pane_painting
