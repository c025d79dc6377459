//===- model/view_settings.cpp - Stored display settings of sheets and books -----===//

#include "model/view_settings.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/range_list.h"

#include <algorithm>
#include <cstring>

namespace {

/// Keeps a usable range `first`..`last` inside 0..`sheetLast` with `first` <= `last`.
void ClampLimits(uint16_t& first, uint16_t& last, uint16_t sheetLast) {
    last = std::min(last, sheetLast);
    first = std::min(first, last);
}

/// Keeps the frozen indexes `start`..`start` + `count` - 1 within 0..`last`; a start
/// beyond it freezes nothing.
void ClampFrozen(uint16_t& start, uint16_t& count, uint16_t last) {
    if (start > last) {
        start = last;
        count = 0;
        return;
    }
    count = uint16_t(std::min<int32_t>(count, int32_t(last) - start + 1));
}

/// Whether a stored selection keeps its invariants: ranges inside the sheet and
/// normalised, the active range one of them holding the active cell, anchor and
/// moving corner inside the sheet; without ranges, the active cell inside the sheet.
bool IsSoundSelection(const CSSSelection& selection) {
    if (selection.GetActiveCell().IsInvalid())
        return false;
    const uint32_t count = selection.GetRangeCount();
    if (count == 0)
        return true;
    for (const CSSRange& range : selection.GetRanges())
        if (range.IsInvalid())
            return false;
    const int32_t active = selection.GetActiveRange();
    return active >= 0 && uint32_t(active) < count &&
           selection.GetRanges()[uint32_t(active)].Contains(selection.GetActiveCell()) &&
           !selection.GetAnchor().IsInvalid() && !selection.GetMovingCorner().IsInvalid();
}

/// Replaces the ranges by their sound forms, in their order. When there is no memory
/// for that, the active range alone stays, which needs none. The index of the active
/// range afterwards.
int32_t ReplaceBySoundRanges(CSSSelection& selection, int32_t active) {
    CSSRange kept = selection.GetRanges()[uint32_t(active)];
    kept.Clamp();
    kept.Normalize();
    try {
        CSSRangeList ranges(selection.GetRanges());
        CSSRange* each = ranges.GetRanges();
        for (uint32_t i = 0; i < ranges.GetCount(); ++i) {
            each[i].Clamp();
            each[i].Normalize();
        }
        if (selection.SetRanges(ranges.GetCount(), each) == SSErrorNone)
            return active;
    } catch (const CSSException&) {
    }
    selection.SetRanges(1, &kept);
    return 0;
}

void SanitizeSelection(CSSSelection& selection) {
    if (IsSoundSelection(selection))
        return;
    CellRef cell = selection.GetActiveCell();
    cell.Clamp();
    const uint32_t count = selection.GetRangeCount();
    if (count == 0) {
        // Without ranges only the cell is kept; the index names no range to make active.
        selection.SetActiveCell(cell, 0);
        return;
    }
    int32_t active = selection.GetActiveRange();
    if (active < 0 || uint32_t(active) >= count)
        active = 0;
    active = ReplaceBySoundRanges(selection, active);
    const CSSRange& range = selection.GetRanges()[uint32_t(active)];
    if (!range.Contains(cell))
        cell = range.FirstCorner();
    selection.SetActiveCell(cell, active);
}

} // namespace

void SheetViewSettings::Init() {
    displayFlags = kDefaultDisplayFlags;
    permissionFlags = kDefaultPermissionFlags;
    showHScrollBar = 2;
    showVScrollBar = 2;
    minCol = 0;
    minRow = 0;
    maxCol = uint16_t(kMaxCol);
    maxRow = uint16_t(kMaxRow);
    leftCol = 0;
    topRow = 0;
    fixedCol = 0;
    fixedRow = 0;
    fixedCols = 0;
    fixedRows = 0;
    viewScale = 100;
    spare[0] = 0;
    spare[1] = 0;
    backColor = GetSysColor(COLOR_WINDOW);
    extraColor = GetSysColor(COLOR_BTNFACE);
    // The stored selection is the one a view of a new sheet starts from.
    selection.Clear();
    selection.SelectRange(CellRef(0, 0), CellRef(0, 0), CellRef(0, 0));
}

void SheetViewSettings::Assign(const SheetViewSettings& other) {
    if (&other == this)
        return;
    displayFlags = other.displayFlags;
    // Bits 13 to 15 of the second flag word belong to the record they are in.
    constexpr uint16_t kKeptPermissionBits = 0xE000;
    permissionFlags =
        uint16_t((other.permissionFlags & ~kKeptPermissionBits) | (permissionFlags & kKeptPermissionBits));
    showHScrollBar = other.showHScrollBar;
    showVScrollBar = other.showVScrollBar;
    minCol = other.minCol;
    minRow = other.minRow;
    maxCol = other.maxCol;
    maxRow = other.maxRow;
    leftCol = other.leftCol;
    topRow = other.topRow;
    fixedCol = other.fixedCol;
    fixedRow = other.fixedRow;
    fixedCols = other.fixedCols;
    fixedRows = other.fixedRows;
    viewScale = other.viewScale;
    spare[0] = other.spare[0];
    spare[1] = other.spare[1];
    backColor = other.backColor;
    extraColor = other.extraColor;
    selection.CopyFrom(other.selection);
}

void SheetViewSettings::Sanitize() {
    // A zoom of 0 would leave the view a resolution of 0 to lay out and divide by.
    viewScale = std::clamp(viewScale, kMinViewScale, kMaxViewScale);
    ClampLimits(minCol, maxCol, uint16_t(kMaxCol));
    ClampLimits(minRow, maxRow, uint16_t(kMaxRow));
    ClampFrozen(fixedCol, fixedCols, maxCol);
    ClampFrozen(fixedRow, fixedRows, maxRow);
    if (fixedRows + fixedCols != 0)
        displayFlags |= kFrozenPanes;
    else
        displayFlags &= uint16_t(~kFrozenPanes);
    showHScrollBar = std::min(showHScrollBar, kMaxScrollBarMode);
    showVScrollBar = std::min(showVScrollBar, kMaxScrollBarMode);
    SanitizeSelection(selection);
}

void BookWindowInfo::Init() {
    windowLeft = 0;
    windowTop = 0;
    windowWidth = 0;
    windowHeight = 0;
    windowFlags = kDefaultWindowFlags;
    activeSheet = 0;
    firstTab = 0;
    spare = 1;
    tabShare = 600;
    std::memset(selectedSheets, 0, sizeof selectedSheets);
    selectedSheets[0] = 1;
    selectedCount = 1;
    showTabs = 1;
    dataTransferRange.Set(0, 0, 0, 0, kMaxRow, kMaxCol);
}

bool BookWindowInfo::IsSheetSelected(int32_t sheet) const {
    // The count may come from a file that has not been checked yet: the record's own
    // size bounds the read as well.
    return sheet >= 0 && sheet < selectedCount && sheet < kMaxSelectedSheets && selectedSheets[sheet] != 0;
}

void BookWindowInfo::SetSheetSelected(int32_t sheet, bool selected) {
    if (sheet < 0 || sheet >= kMaxSelectedSheets)
        return;
    if (sheet < selectedCount) {
        selectedSheets[sheet] = selected ? 1 : 0;
        return;
    }
    if (!selected)
        return;
    std::fill(selectedSheets + selectedCount, selectedSheets + sheet, uint8_t(0));
    selectedSheets[sheet] = 1;
    selectedCount = sheet + 1;
}

void BookWindowInfo::TruncateSelected(int32_t count) {
    if (count < 0)
        count = 0;
    if (selectedCount > count)
        selectedCount = count;
}

int32_t BookWindowInfo::CountSelected() const {
    const int32_t count = std::clamp(selectedCount, 0, kMaxSelectedSheets);
    return int32_t(std::count_if(selectedSheets, selectedSheets + count, [](uint8_t b) { return b != 0; }));
}

void BookWindowInfo::Sanitize(int32_t sheetCount) {
    tabShare = std::min(tabShare, kMaxTabShare);
    selectedCount = std::clamp(selectedCount, 0, kMaxSelectedSheets);
    if (sheetCount <= 0)
        return;
    TruncateSelected(sheetCount);
    if (activeSheet < 0 || activeSheet >= sheetCount)
        activeSheet = 0;
    firstTab = int16_t(std::clamp<int32_t>(firstTab, 0, sheetCount - 1));
}

void BookWindowInfo::KeepShownSheetInGroup(int32_t shown, int32_t sheetCount) {
    TruncateSelected(sheetCount);
    if (IsSheetSelected(shown))
        return;
    // As a click on a tab outside the group: the group is given up, not widened, so
    // that no command reaches a sheet the view stopped showing.
    TruncateSelected(0);
    SetSheetSelected(shown, true);
}
