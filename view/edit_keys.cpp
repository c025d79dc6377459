//===- view/edit_keys.cpp - The keys that start, move and end an edit ---------------===//
//
// Enter and Tab commit and walk the selection, Escape cancels, F2 edits the cell's
// own text, F4 cycles a pointed reference, F9 commits and recalculates, typing
// starts an edit that replaces the cell. A key of an editor reaches these handlers
// first (the editor hands it on); what they leave goes back to the editor.
//
//===----------------------------------------------------------------------===//

#include "view/sheet_view.h"

#include "model/sheet.h"

namespace {

bool IsKeyDown(int key) {
    return ::GetKeyState(key) < 0;
}

} // namespace

void CSSView::PassKeyToEditor(UINT key, UINT repeat, UINT flags) {
    if (CellEditState* edit = m_currentEdit; edit && edit->IsUnderWay() && edit->focused)
        edit->focused->OnKeyDown(key, repeat, flags);
}

bool CSSView::HandleEditKey(UINT key, UINT repeat, UINT flags) {
    ViewPin pin(this);
    const bool ranges = m_selection.GetRangeCount() != 0;
    const uint16_t permissions = m_settings.permissionFlags;
    const uint16_t display = m_settings.displayFlags;
    auto commitAndWalk = [&](bool byColumns) {
        const uint32_t generation = m_entryGeneration;
        // A refused commit, or a host that cancelled or replaced the edit from its
        // report, leaves the active cell where it is.
        if (EndCellEdit(TRUE) && !IsDeletePending() && ranges && (display & kAllowSelections) &&
            generation == m_entryGeneration)
            MoveActiveCell(byColumns, IsKeyDown(VK_SHIFT));
    };
    bool taken = true;
    switch (key) {
    case VK_RETURN:
        commitAndWalk(false);
        break;
    case VK_TAB:
        if (permissions & kAllowTabs)
            commitAndWalk(true);
        else
            taken = false;
        break;
    case VK_ESCAPE:
        if (m_currentEdit && m_currentEdit->IsUnderWay())
            EndCellEdit(FALSE);
        else if (ranges)
            SendNotification(kNotifyEscape, WPARAM(m_selection.GetActiveCell().GetRow() + 1), 0);
        break;
    case VK_F2:
        EndCellEdit(FALSE);
        if (!IsDeletePending() && ranges)
            StartCellEdit(FALSE, TRUE, FALSE, 0, nullptr, FALSE);
        break;
    case VK_F4:
        if (IsPointing())
            CycleReference();
        break;
    case VK_F9:
        if (EndCellEdit(TRUE) && !IsDeletePending())
            Recalc();
        break;
    case VK_PROCESSKEY:
        StartCellEdit(TRUE, FALSE, TRUE, 0, nullptr, FALSE);
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        // An edit started by typing ends on an arrow: the step moves the selection,
        // which commits the edit, or points while a formula is typed.
        const bool editing = m_currentEdit && m_currentEdit->IsUnderWay();
        const bool navigates = (display & kAllowSelections) && (display & kAllowArrows) && ranges &&
                               (!editing || (m_currentEdit->flags & kEditArrowsExit));
        if (!navigates) {
            taken = false;
            break;
        }
        const CellRef from = m_selection.GetActiveCell();
        const int32_t row =
            std::clamp<int32_t>(from.GetRow() + (key == VK_DOWN) - (key == VK_UP), 0, kMaxRow);
        const int32_t column =
            std::clamp<int32_t>(from.GetCol() + (key == VK_RIGHT) - (key == VK_LEFT), 0, kMaxCol);
        const CellRef to{static_cast<int16_t>(row), static_cast<int16_t>(column)};
        SetSelection(to, to, to, FALSE);
        break;
    }
    default:
        taken = false;
        break;
    }
    if (IsDeletePending())
        return true;
    if (!taken && m_currentEdit && m_currentEdit->IsUnderWay()) {
        PassKeyToEditor(key, repeat, flags);
        taken = true;
    }
    FlushSelectionHighlight();
    return taken;
}

void CSSView::HandleTypedCharacter(UINT character, UINT repeat, UINT flags) {
    // Enter, Escape and Tab are keys of the key table.
    if (character == '\r' || character == 27 || character == '\t')
        return;
    ViewPin pin(this);
    if (!StartCellEdit(TRUE, FALSE, TRUE, character, nullptr, FALSE) || IsDeletePending())
        return;
    CellEditState* edit = m_currentEdit;
    if (!edit || !edit->IsUnderWay() || !edit->focused)
        return;
    HWND editor = edit->focused->GetSafeHwnd();
    if (character == '\b')
        ::SendMessageA(editor, EM_SETMODIFY, TRUE, 0);
    ::SendMessageA(editor, WM_CHAR, character, MAKELPARAM(repeat, flags));
}
