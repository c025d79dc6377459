//===- view/view_setters.h - Display settings applied to the views of a sheet -*- C++ -*-===//
//
// The setters of a view's display settings and permissions. Each takes the view a
// host spoke to and a value, walks the views that show the same sheet and follow
// such changes (ViewIterator), and in each view whose value differs stores the value
// and does what the setting needs: mark the book modified, repaint the cells, or ask
// for a full re-layout and repaint (which marks the book modified too). Views whose
// value matches already are skipped. Range checks of the values are the flat
// interface's; limits that would cross (a minimum above the maximum) are ignored per
// view.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"

#include <windows.h>

#include <cstdint>

class CSSView;

/// A colour value that stands for the system's own colour.
constexpr int32_t kSystemColor = -1;

void ViewsSetAllowArrows(CSSView* view, BOOL on);
void ViewsSetAllowAutoFill(CSSView* view, BOOL on);
void ViewsSetAllowDelete(CSSView* view, BOOL on);
void ViewsSetAllowEditHeaders(CSSView* view, BOOL on);
/// Also repaints the selection (the fill handle).
void ViewsSetAllowFillRange(CSSView* view, BOOL on);
void ViewsSetAllowFormulas(CSSView* view, BOOL on);
void ViewsSetAllowInCellEditing(CSSView* view, BOOL on);
void ViewsSetAllowMoveRange(CSSView* view, BOOL on);
void ViewsSetAllowObjSelections(CSSView* view, BOOL on);
void ViewsSetAllowResize(CSSView* view, BOOL on);
void ViewsSetAllowSelections(CSSView* view, BOOL on);
void ViewsSetAllowTabs(CSSView* view, BOOL on);
void ViewsSetEnterMovesDown(CSSView* view, BOOL on);
/// Turning it on widens each view's selection to whole rows.
void ViewsSetRowMode(CSSView* view, BOOL on);
/// 0 off, 1 on, 2 automatic; whether each view shows its selection is decided again.
void ViewsSetShowSelections(CSSView* view, uint16_t value);
void ViewsSetShowFormulas(CSSView* view, BOOL on);
void ViewsSetShowGridLines(CSSView* view, BOOL on);
void ViewsSetShowRowHeading(CSSView* view, BOOL on);
void ViewsSetShowColHeading(CSSView* view, BOOL on);
void ViewsSetShowZeroValues(CSSView* view, BOOL on);
/// 0 off, 1 on, 2 automatic.
void ViewsSetShowHScrollBar(CSSView* view, uint16_t value);
void ViewsSetShowVScrollBar(CSSView* view, uint16_t value);
/// 0 off, 1 bottom, 2 top (the view's window info).
void ViewsSetShowTabs(CSSView* view, uint16_t value);
/// kSystemColor follows the system window colour from then on; any other value stops that.
void ViewsSetBackColor(CSSView* view, int32_t color);
/// kSystemColor follows the system button-face colour from then on.
void ViewsSetExtraColor(CSSView* view, int32_t color);
/// The first frozen column and the number of frozen columns.
void ViewsSetFixedCols(CSSView* view, uint16_t first, uint16_t count);
void ViewsSetFixedRows(CSSView* view, uint16_t first, uint16_t count);
void ViewsSetMinCol(CSSView* view, uint16_t column);
void ViewsSetMinRow(CSSView* view, uint16_t row);
/// A last usable column (row) that falls within a view's frozen ones unfreezes them
/// in the same change.
void ViewsSetMaxCol(CSSView* view, uint16_t column);
void ViewsSetMaxRow(CSSView* view, uint16_t row);
/// Zoom in per cent.
void ViewsSetViewScale(CSSView* view, uint16_t percent);
/// Stores the range in every view of the walk and marks the book modified.
void ViewsSetDataTransferRange(CSSView* view, const CSSRange3D& range);
