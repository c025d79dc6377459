//===- view/page_layout.h - Pages of a sheet: cutting, numbering, headers -*- C++ -*-===//
//
// The arithmetic of laying a sheet out on pages, apart from the panes that draw
// them: the page rectangle inside the margins and the printer's unprintable edges,
// the cutting of one axis of a print area into pages, the scale that fits a sheet
// into a number of pages, finding a page by its number in either page order, and
// the header and footer language with its &-codes.
//
// Everything here takes its sizes from its caller, so a print pane (a printer's
// resolution) and a preview (the same figures on a metafile) lay out alike, and
// every figure read from a file or a device is bounded before it is used.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class DrawState;
class FontRecord;
struct PrintMargins;

//===-- The page rectangle ------------------------------------------------------===//

/// What a printer's context reports of the page, in device pixels.
struct PrintableArea {
    int32_t width = 0;          ///< HORZRES
    int32_t height = 0;         ///< VERTRES
    int32_t physicalWidth = 0;  ///< PHYSICALWIDTH (0 on a context that has no paper)
    int32_t physicalHeight = 0; ///< PHYSICALHEIGHT

    /// The unprintable edge on each side: half the difference between the paper and
    /// the printable area, 0 when the context reports no paper larger than it.
    int32_t OffsetX() const;
    int32_t OffsetY() const;
};

/// The part of the printable area that the margins leave for the sheet.
struct PageRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool IsEmpty() const { return left >= right || top >= bottom; }
};

/// The page rectangle for `margins` (inches) at `perInchX` x `perInchY` pixels per
/// inch, relative to the printable area: each margin is measured from the paper's
/// edge, and a margin inside the unprintable edge ends at the printable edge.
PageRect ComputePageRect(const PrintMargins& margins, int32_t perInchX, int32_t perInchY,
                         const PrintableArea& area);

//===-- Cutting an axis into pages ----------------------------------------------===//

/// The first and last index of each page along one axis.
using PageRuns = std::vector<std::pair<int, int>>;

/// The most rows or columns one page holds, titles included (what an axis lays out
/// at once).
constexpr int kMaxEntriesPerPage = 256;

/// What one axis of a print area is cut by.
struct AxisCut {
    int first = 0;
    int last = -1;
    /// The page extent in pixels, and what the repeated titles take of it.
    int32_t extent = 0;
    int32_t titlesExtent = 0;
    /// How many title entries repeat on every page.
    int titleCount = 0;
    /// When set, the titles that repeat above a page starting at an index, as
    /// (pixels, entries), in place of titlesExtent and titleCount: a print pane
    /// repeats only the titles a page has not reached itself.
    std::function<std::pair<int32_t, int>(int)> titlesAbove;
    /// The size in pixels of an index; 0 or less for a hidden one.
    std::function<int32_t(int)> size;
    /// True when a manual page break lies before the index (ignored while fitting).
    std::function<bool(int)> breakBefore;
};

/// Cuts first..last into pages: each page starts at the next shown index and takes
/// whole entries while they fit after the titles, stopping before a manual break; a
/// page always takes at least one entry, however large it or the titles are, so the
/// cut always advances. Hidden indexes belong to the page they fall in. No page
/// when no index is shown.
PageRuns CutIntoPages(const AxisCut& cut);

/// The scale from which fitting starts down to kMinFitScale.
constexpr int kMinFitScale = 10;

/// The largest scale from `scale` down to 10 (in steps of 1) at which `pagesAt` gives
/// at most `wide` column pages and `tall` row pages; 10 when none does. `pagesAt`
/// answers (column pages, row pages) at a scale.
int FitScale(int scale, int wide, int tall, const std::function<std::pair<int, int>(int)>& pagesAt);

/// The pages of one print area: its column pages and its row pages.
struct AreaPages {
    PageRuns columns;
    PageRuns rows;
    /// Column pages x row pages.
    int64_t Count() const { return int64_t(columns.size()) * int64_t(rows.size()); }
};

/// The page table of a sheet: one entry per print area, in the order of the areas.
struct SheetPages {
    std::vector<AreaPages> areas;
    int scale = 100;   ///< the scale the pages were cut at
    int pageCount = 0; ///< the sum over the areas (at most INT_MAX)

    /// (column pages, row pages) of each area, as FindPage takes them.
    std::vector<std::pair<int, int>> Counts() const;
};

/// What an axis of area `area` is cut by at `scale` (columns, else rows).
using AxisCutSource = std::function<AxisCut(int scale, size_t area, bool columns)>;

/// Cuts `areaCount` areas into pages at `scale`; with `fit`, at the largest scale
/// from `scale` down to 10 at which no area needs more than `wide` column pages and
/// `tall` row pages (10 when none does).
SheetPages LayoutSheetPages(size_t areaCount, int scale, bool fit, int wide, int tall,
                            const AxisCutSource& cutAt);

/// Where page n (from 1) lies: the area, and its column and row page there.
struct PagePosition {
    int area = -1;
    int columnPage = 0;
    int rowPage = 0;
};

/// Finds page `page` among areas of (column pages, row pages); with `acrossThenDown`
/// pages are numbered across, then down, else down, then across. area -1 when the
/// number lies outside every area.
PagePosition FindPage(const std::vector<std::pair<int, int>>& areaPages, int page, bool acrossThenDown);

//===-- Headers and footers -----------------------------------------------------===//

/// The longest face name a section takes, in bytes.
constexpr size_t kMaxHeaderFaceLength = 31;

/// What the field codes of a header or footer print.
struct HeaderFooterFields {
    std::string sheetName; ///< &A
    std::string date;      ///< &D
    std::string time;      ///< &T
    std::string bookName;  ///< &F
    int pageNumber = 1;    ///< &P
    int pageCount = 1;     ///< &N
};

/// One of the three sections: its text and what its codes changed of the font it
/// starts with (the workbook's font 0).
struct HeaderFooterSection {
    std::string text;
    std::string face;    ///< empty: the starting font's face
    uint16_t height = 0; ///< in twips; 0: the starting font's height
    uint16_t style = 0;  ///< style bits added to the starting font's (kFontBold ...)
};

enum HeaderFooterSectionIndex { kSectionLeft = 0, kSectionCenter = 1, kSectionRight = 2 };
using HeaderFooterSections = std::array<HeaderFooterSection, 3>;

/// Parses a header or footer text with its &-codes into the left, centre and right
/// sections. A text from a file is read as it stands: a lead byte without its trail
/// ends the text, an unterminated face name takes the rest of the text and a face
/// longer than 31 bytes is cut to 31 on a character boundary; "&P" offsets saturate.
HeaderFooterSections ParseHeaderFooter(const char* text, const HeaderFooterFields& fields);

/// Where DrawHeaderFooter places a text block.
enum class HeaderFooterPlace { kHeader = 0, kFooter = 8 };

/// Draws the sections that hold text, left, centre and right, each in the starting
/// font `base` as its codes changed it, aligned within left..right as a block: a
/// header with its top at `y`, a footer with its bottom at `y`; with a transparent
/// background, the drawing state restored afterwards. Throws what selecting a font
/// throws (CSSResourceException, CSSMemoryException) with the state restored.
void DrawHeaderFooter(DrawState& state, const FontRecord& base, const HeaderFooterSections& sections,
                      HeaderFooterPlace where, int32_t left, int32_t right, int32_t y);
