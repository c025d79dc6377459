//===- view/shared_view_options.cpp - Options the workbook API sets on a view ---===//
//
// The workbook API names an option and its value; here each option goes to the
// setter that stores it in the views sharing the sheet's settings, and the flags
// that belong to one view are set in it.
//
//===----------------------------------------------------------------------===//

#include "view/sheet_view.h"

#include "view/view_setters.h"

namespace {

// Keeps the low 16 bits and checks no range: 100 stays 100, while -1 becomes 65535 and 65536
// becomes 0. Callers that need a limit must apply it to the value before or after this.
uint16_t AsField(int32_t value) {
    return static_cast<uint16_t>(value);
}

} // namespace

// Each case returns the setter's void result, so no case falls through to the next. There is no
// default: an option without a case leaves the views as they are.
void CSSView::SetSharedOption(SharedViewOption option, int32_t value) {
    // Any nonzero number counts as on, so 1 and -1 both reach the flag setters as TRUE. The cases
    // further down that need the number itself use value instead.
    const BOOL on = value != 0 ? TRUE : FALSE;
    switch (option) {
    case SharedViewOption::AllowArrows:
        return ViewsSetAllowArrows(this, on);
    case SharedViewOption::AllowAutoFill:
        return ViewsSetAllowAutoFill(this, on);
    case SharedViewOption::AllowDelete:
        return ViewsSetAllowDelete(this, on);
    case SharedViewOption::AllowEditHeaders:
        return ViewsSetAllowEditHeaders(this, on);
    case SharedViewOption::AllowFillRange:
        return ViewsSetAllowFillRange(this, on);
    case SharedViewOption::AllowFormulas:
        return ViewsSetAllowFormulas(this, on);
    case SharedViewOption::AllowInCellEditing:
        return ViewsSetAllowInCellEditing(this, on);
    case SharedViewOption::AllowMoveRange:
        return ViewsSetAllowMoveRange(this, on);
    case SharedViewOption::AllowObjSelections:
        return ViewsSetAllowObjSelections(this, on);
    case SharedViewOption::AllowResize:
        return ViewsSetAllowResize(this, on);
    case SharedViewOption::AllowSelections:
        return ViewsSetAllowSelections(this, on);
    case SharedViewOption::AllowTabs:
        return ViewsSetAllowTabs(this, on);
    case SharedViewOption::EnterMovesDown:
        return ViewsSetEnterMovesDown(this, on);
    case SharedViewOption::RowMode:
        return ViewsSetRowMode(this, on);
    case SharedViewOption::ShowFormulas:
        return ViewsSetShowFormulas(this, on);
    case SharedViewOption::ShowGridLines:
        return ViewsSetShowGridLines(this, on);
    case SharedViewOption::ShowRowHeading:
        return ViewsSetShowRowHeading(this, on);
    case SharedViewOption::ShowColHeading:
        return ViewsSetShowColHeading(this, on);
    case SharedViewOption::ShowZeroValues:
        return ViewsSetShowZeroValues(this, on);
    // From here on the number matters, not just whether it is zero: a 2 arrives at the setter as
    // 2, where the flag above would have made it TRUE.
    case SharedViewOption::ShowSelections:
        return ViewsSetShowSelections(this, AsField(value));
    case SharedViewOption::ShowHScrollBar:
        return ViewsSetShowHScrollBar(this, AsField(value));
    case SharedViewOption::ShowVScrollBar:
        return ViewsSetShowVScrollBar(this, AsField(value));
    case SharedViewOption::ShowTabs:
        return ViewsSetShowTabs(this, AsField(value));
    // Colours go through at their full 32 bits; AsField would cut off the upper half.
    case SharedViewOption::BackColor:
        return ViewsSetBackColor(this, value);
    case SharedViewOption::ExtraColor:
        return ViewsSetExtraColor(this, value);
    case SharedViewOption::ViewScale:
        return ViewsSetViewScale(this, AsField(value));
    case SharedViewOption::MinCol:
        return ViewsSetMinCol(this, AsField(value));
    case SharedViewOption::MinRow:
        return ViewsSetMinRow(this, AsField(value));
    case SharedViewOption::MaxCol:
        return ViewsSetMaxCol(this, AsField(value));
    case SharedViewOption::MaxRow:
        return ViewsSetMaxRow(this, AsField(value));
    }
}

// Uses the same two setters as the MaxRow and MaxCol options, but the arguments are already 16
// bits wide, so nothing is narrowed on the way.
void CSSView::SetLastUsableCell(uint16_t row, uint16_t column) {
    ViewsSetMaxRow(this, row);
    ViewsSetMaxCol(this, column);
}

void CSSView::SetSharedFrozenCols(uint16_t first, uint16_t count) {
    ViewsSetFixedCols(this, first, count);
}

void CSSView::SetSharedFrozenRows(uint16_t first, uint16_t count) {
    ViewsSetFixedRows(this, first, count);
}

// Changes the state flags of this view alone and goes through none of the shared setters.
void CSSView::SetOwnCursors(BOOL on) {
    if (on)
        AddStateFlags(kViewOwnCursors);
    else
        ClearStateFlags(kViewOwnCursors);
}

void CSSView::ShowSelectionsChanged() {
    UpdateShowSelections();
    RehitCursor();
}

void CSSView::SetSharesSettings(BOOL on) {
    // The flag is the view's own: loading a sheet's settings keeps it.
    uint16_t& flags = m_settings.permissionFlags;
    // The bit operations work in int, hence the casts back to 16 bits. The other permission bits
    // keep their values, because only this one bit is set or cleared through the reference.
    flags = on ? uint16_t(flags | kWantAllWindowInfoChanges) : uint16_t(flags & ~kWantAllWindowInfoChanges);
}
