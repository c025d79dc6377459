//===- api/print_api.h - Print options and printing through the API -*- C++ -*-===//
//
// The print options of the shown sheet (flags, margins, header and footer, scale and
// fitting, the printer's device mode, print area and titles) and the starts of
// printing, preview and drawing, declared for hosts in include/zentab.h.
//
// Every setter checks all its arguments before it changes anything. The options
// that change what a printed page holds (page order, colour, orientation, scale,
// header and footer) mark the workbook modified; the ones a printout merely dresses
// with (grid lines, headings, centring, margins) do not. Printing and preview run the
// idle pass first, so they print what the views show, and hold it off while they
// render.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "include/zentab.h"

/// Margins outside 0 to this many inches are refused.
inline constexpr double kMaxPrintMarginInches = 48.0;
/// The scales accepted, in percent.
inline constexpr int kMinPrintScale = 10;
inline constexpr int kMaxPrintScale = 400;
