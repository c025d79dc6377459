//===- model/view_settings.h - Stored display settings of sheets and books -*- C++ -*-===//
//
// Each worksheet keeps a SheetViewSettings record: what is shown, what the user may
// do, where the sheet is scrolled, which rows and columns are frozen, the usable row
// and column limits, the zoom, the colours and the selection. Each workbook keeps a
// BookWindowInfo record: the window rectangle, window-wide flags, the active sheet,
// the first sheet tab shown, the tab-area share, the selected sheets, the tab
// position and the data-transfer range.
//
// A view works on copies of both: it loads them when it attaches to a sheet and
// writes them back when it saves its window info, so the settings travel with the
// workbook and into its files.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"
#include "model/selection.h"

#include <windows.h>

#include <cstdint>

//===-- SheetViewSettings ------------------------------------------------------===//

/// Bits of SheetViewSettings::displayFlags.
enum : uint16_t {
    kShowFormulas = 0x0001,
    kShowGridLines = 0x0002,
    kShowRowHeading = 0x0004,
    kShowColHeading = 0x0008,
    kFrozenPanes = 0x0010, ///< frozen rows + frozen columns is not 0
    kShowZeroValues = 0x0020,
    kAllowResize = 0x0200,
    kAllowFillRange = 0x0400,
    kAllowMoveRange = 0x0800,
    kAllowSelections = 0x1000,
    kAllowFormulas = 0x2000,
    kAllowInCellEditing = 0x4000,
    kAllowArrows = 0x8000,
};

/// Bits of SheetViewSettings::permissionFlags.
enum : uint16_t {
    kAllowTabs = 0x0001,
    kAllowDelete = 0x0002,
    kAllowEditHeaders = 0x0004,
    kAllowObjSelections = 0x0008,
    kAllowAutoFill = 0x0010,
    kRowMode = 0x0020,
    kEnterMovesDown = 0x0040,
    kWantAllWindowInfoChanges = 0x0080, ///< per view, never taken from the sheet
    kBackColorIsSystem = 0x0100,        ///< BackColor follows the system window colour
    kExtraColorIsSystem = 0x0200,       ///< ExtraColor follows the system button-face colour
    kShowSelectionsMask = 0x1C00,       ///< ShowSelections: 0 off, 1 on, 2 automatic
    kShowSelectionsShift = 10,
};

constexpr uint16_t kDefaultDisplayFlags = 0xFF6E;
constexpr uint16_t kDefaultPermissionFlags = 0x0B5F;

/// The zoom a view can lay out, in per cent.
constexpr uint16_t kMinViewScale = 10;
constexpr uint16_t kMaxViewScale = 400;
/// The highest scroll-bar mode (automatic).
constexpr uint16_t kMaxScrollBarMode = 2;

/// A sheet's stored display settings, fields in their record order.
///
/// Invariants: the stored selection has no view (a stored selection announces
/// nothing); MinRow <= MaxRow and MinCol <= MaxCol after Init and after every setter
/// of the view (the setters ignore values that would cross).
struct SheetViewSettings {
    uint16_t displayFlags = 0;
    uint16_t permissionFlags = 0;
    uint16_t showHScrollBar = 0; ///< 0 off, 1 on, 2 automatic
    uint16_t showVScrollBar = 0;
    uint16_t minCol = 0;
    uint16_t minRow = 0;
    uint16_t maxCol = 0;
    uint16_t maxRow = 0;
    uint16_t leftCol = 0; ///< first scrollable column shown (saved scroll position)
    uint16_t topRow = 0;  ///< first scrollable row shown
    uint16_t fixedCol = 0;
    uint16_t fixedRow = 0;
    uint16_t fixedCols = 0;
    uint16_t fixedRows = 0;
    uint16_t viewScale = 0; ///< zoom in per cent
    uint16_t spare[2] = {0, 0};
    COLORREF backColor = 0;
    COLORREF extraColor = 0;
    CSSSelection selection;

    /// A zero record with an empty stored selection; Init gives the defaults.
    SheetViewSettings() = default;
    SheetViewSettings(const SheetViewSettings&) = delete;
    SheetViewSettings& operator=(const SheetViewSettings&) = delete;

    /// Zero-fills the record, then sets the defaults (display 0xFF6E, permissions
    /// 0x0B5F, scroll bars automatic, rows 0..16383, columns 0..255, zoom 100, the
    /// system window and button-face colours) and makes the selection the cell A1.
    void Init();
    /// Empties the stored selection.
    void ClearSelection() { selection.Clear(); }
    /// Copies `other` field by field, the selection with CSSSelection::CopyFrom;
    /// bits 13 to 15 of permissionFlags keep their values.
    void Assign(const SheetViewSettings& other);
    /// Makes a record that came from outside (a file, a host's stored state) one a
    /// view can lay out, leaving a sound record as it is: the zoom within
    /// kMinViewScale..kMaxViewScale; the last usable row and column inside the sheet
    /// and each first one at most its last; the frozen start at most the last usable
    /// index and the frozen count ending there at the latest (the frozen-panes bit
    /// follows the counts); the scroll-bar modes at most automatic; the stored
    /// selection's ranges inside the sheet and normalised, its active range one of
    /// them and its active cell inside that range (a selection without ranges keeps
    /// only its active cell, moved into the sheet).
    void Sanitize();

    uint16_t GetShowSelections() const {
        return uint16_t((permissionFlags & kShowSelectionsMask) >> kShowSelectionsShift);
    }
    void SetShowSelections(uint16_t value) {
        permissionFlags = uint16_t((permissionFlags & ~kShowSelectionsMask) |
                                   ((value << kShowSelectionsShift) & kShowSelectionsMask));
    }
};

//===-- BookWindowInfo ---------------------------------------------------------===//

/// Bits of BookWindowInfo::windowFlags.
enum : uint16_t {
    kScrollToLastRC = 0x0004,
    kShowTypeMarkers = 0x0008,
    kShowEditBar = 0x0010,
    kShowEditBarCellRef = 0x0020,
    kDataTransferHeadings = 0x0080,
};

constexpr uint16_t kDefaultWindowFlags = 0x0064;
/// Most sheets a window info can mark selected.
constexpr int32_t kMaxSelectedSheets = 2048;
/// The whole width shared by the sheet tabs and the horizontal scroll bar, per mille.
constexpr uint16_t kMaxTabShare = 1000;

/// The window state a workbook keeps and each view copies, fields in record order.
///
/// Invariants: 0 <= selectedCount <= kMaxSelectedSheets; bytes at and beyond the
/// count mean nothing and read as unselected.
struct BookWindowInfo {
    int16_t windowLeft = 0; ///< window rectangle in twips
    int16_t windowTop = 0;
    int16_t windowWidth = 0;
    int16_t windowHeight = 0;
    uint16_t windowFlags = 0;
    int16_t activeSheet = 0;
    int16_t firstTab = 0;
    uint16_t spare = 0;
    uint16_t tabShare = 0; ///< per mille (0 to kMaxTabShare) of the width shared by tabs and scroll bar
    uint8_t selectedSheets[kMaxSelectedSheets] = {};
    int32_t selectedCount = 0;
    uint16_t showTabs = 0; ///< 0 off, 1 bottom, 2 top
    CSSRange3D dataTransferRange;

    /// The defaults: empty rectangle, flags 0x0064, sheet 0 active and the only one
    /// selected, first tab 0, spare 1, tab share 600, tabs at the bottom, data-transfer
    /// range all of sheet 0.
    void Init();
    /// Copies every field into `target` (the record is plain data; the name keeps the
    /// model's calls readable).
    void CopyTo(BookWindowInfo& target) const { target = *this; }
    /// Whether `sheet` is selected: false for a negative sheet or one at or beyond the
    /// selected count or the record's kMaxSelectedSheets.
    bool IsSheetSelected(int32_t sheet) const;
    /// Within the count stores the flag; beyond it, selecting grows the count to sheet
    /// + 1 with the sheets between unselected, deselecting changes nothing. Sheets
    /// outside 0..2047 are ignored.
    void SetSheetSelected(int32_t sheet, bool selected);
    /// Lowers the selected count to `count` when it is larger.
    void TruncateSelected(int32_t count);
    /// The number of selected sheets.
    int32_t CountSelected() const;
    /// Makes window info that came from outside usable in a book of `sheetCount`
    /// sheets: an active sheet the book lacks becomes sheet 0 (as attaching to it
    /// would), the first tab shown is one of the sheets, the tab share at most 1000,
    /// and the selected count within the record and the book's sheets. The data-
    /// transfer range is checked where it is used.
    void Sanitize(int32_t sheetCount);
    /// Makes the selected sheets a valid group of a book of `sheetCount` sheets whose
    /// sheet `shown` is shown: sheets beyond the last are deselected, and when `shown`
    /// is not among those left it becomes the only one selected.
    void KeepShownSheetInGroup(int32_t shown, int32_t sheetCount);
};
