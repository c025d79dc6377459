//===- view/cell_borders.h - Drawing a cell's border sides ----------*- C++ -*-===//
//
// A cell's borders lie on the grid lines around it and are PatBlt strokes through the
// pane's drawing state, so that they scale with the device: on the screen a thin line
// is one pixel, on paper one point. Heavier styles grow around the grid line, and
// where a heavy neighbouring side meets a stroke the stroke reaches over it, so that
// the corner has no notch.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "model/cell_border.h"

#include <cstdint>

class DrawState;
class SheetPane;

/// The widths border strokes are sized by, in device units: one point (at least one
/// unit) and the gridline (at least one unit), across and down.
struct BorderLineMetrics {
    int32_t lineWidth = 1;
    int32_t lineHeight = 1;
    int32_t gridWidth = 1;
    int32_t gridHeight = 1;
};

/// A pane's one-point and gridline widths (one pixel each on the screen).
BorderLineMetrics PaneLineMetrics(const SheetPane& pane);

/// Draws the top, left, right and bottom sides of `border`, in this order, around the
/// cell whose pixels run from (left, top) to (right, bottom) inclusive: the top side
/// on the line above the cell, the left side on the column before it, the bottom and
/// right sides on its own last pixels. The left and right sides are drawn only when
/// their flags are set (text overflowing across that edge clears them). Styles
/// outside 1 to 7 and 255 draw nothing.
void DrawCellBorders(const CellBorder& border, DrawState& state, const BorderLineMetrics& metrics,
                     int32_t left, int32_t top, int32_t right, int32_t bottom, bool drawLeft, bool drawRight);
