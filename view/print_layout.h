//===- view/print_layout.h - What a view keeps while a sheet is laid out -*- C++ -*-===//
//
// Printing and preview lay the active sheet out on pages through a print pane made
// for the printer (CSSView::PreparePrintLayout). While that layout exists the view
// keeps the page metrics here: the areas and titles it was cut from, where the page
// lies on the printable area, and the page table that numbers the pages; "&N" and
// the preview report its page count.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/range_list.h"
#include "view/page_layout.h"

#include <cstdint>

/// The page metrics of the sheet being printed or previewed.
struct PrintPageMetrics {
    int32_t pageCount = 0;
    CSSRangeList areas;
    CSSRangeList titles;
    /// The page rectangle in the printer's pixels, relative to the printable area.
    PageRect page;
    /// The printable size and the paper, from the printer's context.
    PrintableArea printable;
    /// The page table: the column and row pages of each area.
    SheetPages table;
    /// Whether the view's print pane is this layout's (and not a drawing's for a caller).
    bool ownsPrintPane = false;

    void Clear() noexcept {
        pageCount = 0;
        areas.RemoveAll();
        titles.RemoveAll();
        page = PageRect{};
        printable = PrintableArea{};
        table = SheetPages{};
        ownsPrintPane = false;
    }
};
