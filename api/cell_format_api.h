//===- api/cell_format_api.h - Reading and changing cell formats ----*- C++ -*-===//
//
// The cell format functions are declared for hosts in include/zentab.h: the font,
// alignment, number format, protection, pattern and border of the view's active cell
// (read) and selection (changed, on every sheet selected in the view), the line of
// the selected drawing objects, the workbook's default font, and the one-call number
// formats.
//
// At this interface alignments are 1-based (1 general to 7 centre across cells; 1 top
// to 3 bottom), font sizes are points (a negative size is twips, of which whole points
// count), and colours are RGB values; the model keeps 0-based alignments, heights in
// twips and palette indexes. A value that does not fit its field is refused with 2
// before anything changes.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "include/zentab.h"

#include <cstdint>

/// The largest font size in points: its height in twips still fits 16 bits.
constexpr int32_t kSSMaxFontPoints = 3276;
