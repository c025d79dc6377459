//===- view/print_layout_standin.h - Pages until the page layout lands -*- C++ -*-===//
//
// Printing needs pages; until the view's page layout exists, each print area is one
// page, drawn scaled into the page rectangle the margins leave. This file goes when
// the page layout arrives.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"
#include "foundation/rect.h"

#include <windows.h>

#include <cstdint>
#include <vector>

class CSSSheet;
class CSSView;

struct PrintLayoutStandIn {
    std::vector<CSSRange> areas;
    CSSRect page; ///< device units of the printer
    int32_t PageCount() const { return static_cast<int32_t>(areas.size()); }
};

/// Lays `sheet` out for `printer`: 0, 21 with nothing to print, 22 when the margins
/// leave no room.
int32_t LayoutStandInPages(const CSSSheet& sheet, HDC printer, PrintLayoutStandIn& layout);
/// Draws page `page` (from 1, within the count) of the layout into `dc`; 0 or the
/// drawing's code.
int32_t DrawStandInPage(CSSView& view, HDC dc, const CSSSheet& sheet, const PrintLayoutStandIn& layout,
                        int32_t page);
