//===- model/view_settings.cpp - Stored display settings of sheets and books -----===//

#include "model/view_settings.h"

#include <algorithm>
#include <cstring>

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
    return sheet >= 0 && sheet < selectedCount && selectedSheets[sheet] != 0;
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

void BookWindowInfo::KeepShownSheetInGroup(int32_t shown, int32_t sheetCount) {
    TruncateSelected(sheetCount);
    if (IsSheetSelected(shown))
        return;
    // As a click on a tab outside the group: the group is given up, not widened, so
    // that no command reaches a sheet the view stopped showing.
    TruncateSelected(0);
    SetSheetSelected(shown, true);
}
