//===- model/print_settings.h - A sheet's print settings -----------*- C++ -*-===//
//
// Every worksheet carries its own PrintSettings: what to print besides the cells,
// paper and scaling, the printer's device mode as the printer driver gave it, header
// and footer texts, margins, and the manual page breaks between rows and between
// columns as two sorted PageBreakLists. The page setup, the printing code, the
// Workbook API and the file readers and writers read and set them.
//
// A device mode is kept as the opaque global memory block it came in; the few fields
// the settings take from it are read only after the block's own sizes have been
// checked against the block, since the block may come from a file or a host.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <cstdint>

class CSSSheet;

/// Bits of the print flags.
constexpr uint16_t kPrintGridlines = 0x0001;
constexpr uint16_t kPrintRowHeadings = 0x0002;
constexpr uint16_t kPrintColumnHeadings = 0x0004;
constexpr uint16_t kPrintCenterHorizontally = 0x0008;
constexpr uint16_t kPrintCenterVertically = 0x0010;
constexpr uint16_t kPrintAcrossThenDown = 0x0020; ///< clear: down, then across
constexpr uint16_t kPrintLandscape = 0x0040;
constexpr uint16_t kPrintOrientationUnset = 0x0080; ///< cleared whenever the orientation is set
constexpr uint16_t kPrintBlackAndWhite = 0x0100;
constexpr uint16_t kPrintFitToPages = 0x0200;
constexpr uint16_t kPrintFlagsMask = 0x03FF;

/// What FindFrom gives when no break follows.
constexpr uint16_t kNoPageBreak = 65535;

/// The manual page breaks of one axis: the rows (or columns) before which a page
/// starts, ascending and without duplicates, in one GeneralPool block of exactly
/// Count() positions.
class PageBreakList {
public:
    PageBreakList() = default;
    PageBreakList(const PageBreakList&) = delete;
    PageBreakList& operator=(const PageBreakList&) = delete;
    ~PageBreakList() { Clear(); }

    /// Inserts `position` in order; nothing when it is present. Throws
    /// CSSMemoryException when the block cannot grow (the list is then as it was).
    void Insert(int16_t position);
    /// Removes `position`; nothing when it is absent.
    void Remove(int16_t position);
    /// 1 with the first break not below `position` in `found`, or 0 with 65535.
    int FindFrom(int position, uint16_t& found) const;
    /// Frees the block; count 0.
    void Clear();

    uint32_t Count() const { return m_count; }
    /// The position at index (below Count()).
    int16_t At(uint32_t index) const { return m_positions[index]; }

private:
    uint32_t m_count = 0;
    int16_t* m_positions = nullptr;
};

/// The six margins, in inches.
struct PrintMargins {
    double left = 0.75;
    double right = 0.75;
    double top = 1.0;
    double bottom = 1.0;
    double header = 0.5;
    double footer = 0.5;
};

/// A worksheet's print settings.
///
/// Invariants: the device-mode and device-names blocks, when present, are owned and
/// freed with the settings; a device mode taken over through LoadDevMode passed the
/// block checks; header and footer are pooled texts or null.
class PrintSettings {
public:
    /// No blocks, no header or footer, no page breaks (SetDefaults gives the rest).
    PrintSettings() = default;
    PrintSettings(const PrintSettings&) = delete;
    PrintSettings& operator=(const PrintSettings&) = delete;
    ~PrintSettings() { Free(); }

    /// The settings of a new sheet: gridlines, orientation not set, letter paper at
    /// 100 percent, one copy, first page 1, fit to 1 by 1 page, header "&A" and
    /// footer "Page &P" (string-table entries, so they follow the user's language),
    /// margins 0.75, 0.75, 1.0, 1.0, 0.5, 0.5; blocks and page breaks are freed. No
    /// printer is consulted. Throws CSSMemoryException (the settings are then as
    /// they were).
    void SetDefaults();
    /// Frees both blocks, header and footer, and both page-break lists.
    void Free();
    /// Takes flags, both blocks (duplicated), header, footer, margins and the paper,
    /// scale, page, quality and copy values from `source`; the page breaks are not
    /// copied and the copy has none. Throws CSSMemoryException (the settings are
    /// then as they were).
    void CopyFrom(const PrintSettings& source);

    /// Takes orientation, paper size, copies, print quality and vertical resolution
    /// from the device mode in `devMode` and keeps the block, freeing the one kept
    /// before (a null handle only frees that). The orientation goes through
    /// CSSSheet::SetPrintLandscape when `sheet` owns these settings. Returns 0, or 2
    /// when the block cannot be locked or is shorter than the sizes it declares or
    /// than the fields read; a refused block stays the caller's.
    int LoadDevMode(CSSSheet* sheet, HGLOBAL devMode);
    /// Keeps `devNames` (owned from now on), freeing the block kept before.
    void SetDevNames(HGLOBAL devNames);
    HGLOBAL GetDevMode() const { return m_devMode; }
    HGLOBAL GetDevNames() const { return m_devNames; }

    /// Replace the text by a pooled copy (null clears it). Throw CSSMemoryException
    /// when the string pool is exhausted (the text is then as it was).
    void SetHeader(const char* text);
    void SetFooter(const char* text);
    /// The texts; "" when there is none.
    const char* GetHeader() const { return m_header ? m_header : ""; }
    const char* GetFooter() const { return m_footer ? m_footer : ""; }

    uint16_t GetFlags() const { return m_flags; }
    void SetFlags(uint16_t flags) { m_flags = flags; }
    bool IsLandscape() const { return (m_flags & kPrintLandscape) != 0; }
    /// Sets the orientation, which clears kPrintOrientationUnset.
    void SetLandscape(bool landscape);

    uint16_t GetPaperSize() const { return m_paperSize; }
    void SetPaperSize(uint16_t paperSize) { m_paperSize = paperSize; }
    uint16_t GetScale() const { return m_scale; }
    void SetScale(uint16_t percent) { m_scale = percent; }
    uint16_t GetFirstPageNumber() const { return m_firstPageNumber; }
    void SetFirstPageNumber(uint16_t number) { m_firstPageNumber = number; }
    uint16_t GetPagesAcross() const { return m_pagesAcross; }
    uint16_t GetPagesDown() const { return m_pagesDown; }
    void SetFitPages(uint16_t across, uint16_t down) {
        m_pagesAcross = across;
        m_pagesDown = down;
    }
    uint16_t GetPrintQuality() const { return m_printQuality; }
    void SetPrintQuality(uint16_t quality) { m_printQuality = quality; }
    uint16_t GetVerticalResolution() const { return m_verticalResolution; }
    void SetVerticalResolution(uint16_t resolution) { m_verticalResolution = resolution; }
    uint16_t GetCopies() const { return m_copies; }
    void SetCopies(uint16_t copies) { m_copies = copies; }

    const PrintMargins& GetMargins() const { return m_margins; }
    void SetMargins(const PrintMargins& margins) { m_margins = margins; }

    PageBreakList& RowBreaks() { return m_rowBreaks; }
    PageBreakList& ColumnBreaks() { return m_columnBreaks; }
    const PageBreakList& RowBreaks() const { return m_rowBreaks; }
    const PageBreakList& ColumnBreaks() const { return m_columnBreaks; }

private:
    uint16_t m_flags = 0;
    uint16_t m_paperSize = 0;
    uint16_t m_scale = 0;
    uint16_t m_firstPageNumber = 0;
    uint16_t m_pagesAcross = 0;
    uint16_t m_pagesDown = 0;
    uint16_t m_printQuality = 0;
    uint16_t m_verticalResolution = 0;
    uint16_t m_copies = 0;
    HGLOBAL m_devMode = nullptr;
    HGLOBAL m_devNames = nullptr;
    char* m_header = nullptr;
    char* m_footer = nullptr;
    PrintMargins m_margins;
    PageBreakList m_rowBreaks;
    PageBreakList m_columnBreaks;
};
