//===- view/view_keyboard.cpp - Keys, the active cell, inserting and the scroll bars ===//
//
// The key table of the sheet: Enter and Tab commit and walk the selection, Escape,
// Delete, F2, F9 and the input-method key, then the navigation keys, which move the
// active cell (or, with Shift, the moving corner) through the selection's own
// operations so that every move reports SelChange. Typing starts an edit. Inserting
// cells works on the selected range of every selected sheet. The scroll-bar messages
// scroll an axis at once and ask the host for the focus.
//
// Keys may reach the host (SelChange, StartEdit and EndEdit, the focus request), and
// the host may delete the view: the view is pinned for the key.
//
//===----------------------------------------------------------------------===//

#include "view/sheet_view.h"

#include "foundation/error_codes.h"
#include "model/autofill_lists.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/rows.h"
#include "model/sheet.h"
#include "model/sheet_group.h"

namespace {

/// Raises a nesting counter for the life of a handler.
class NestingScope {
public:
    explicit NestingScope(int32_t& counter) : m_counter(counter) { ++m_counter; }
    ~NestingScope() { --m_counter; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;

private:
    int32_t& m_counter;
};

bool KeyHeld(int key) {
    return ::GetKeyState(key) < 0;
}

bool ScrollLockOn() {
    return (::GetKeyState(VK_SCROLL) & 1) != 0;
}

/// Whether the current edit lets the navigation keys end it (it was started by
/// typing, and no refused commit has taken that back).
bool EditLetsArrowsOut(const CSSView& view) {
    const CellEditState* edit = view.GetCurrentEdit();
    return edit && (edit->flags & kEditArrowsExit);
}

/// Starts the edit that proposes an AutoFill list's next item: the item as initial
/// text, shown selected and counted as modified, so that Enter enters it.
void ProposeListItem(CSSView& view, const char* item, bool inCellFocus, bool arrowsExit) {
    view.StartCellEdit(FALSE, inCellFocus ? TRUE : FALSE, arrowsExit ? TRUE : FALSE, 0, item, TRUE);
}

} // namespace

//===-- Moving the active cell -------------------------------------------------===//

namespace {

/// The current cell of a move: the moving corner when extending, else the active cell.
CellRef CurrentCell(const CSSSelection& selection, bool extend) {
    return extend ? selection.GetMovingCorner() : selection.GetActiveCell();
}

} // namespace

void CSSView::MoveTo(int32_t row, int32_t column, bool extend, bool noScroll) {
    const CellRef from = CurrentCell(m_selection, extend);
    const CellRef target(int16_t(m_pane.Rows().FindShown(from.GetRow(), row)),
                         int16_t(m_pane.Columns().FindShown(from.GetCol(), column)));
    if (extend)
        ExtendSelection(target, noScroll ? TRUE : FALSE);
    else
        SetSelection(target, target, target, noScroll ? TRUE : FALSE);
}

void CSSView::MoveBy(int32_t rowDelta, int32_t columnDelta, bool extend) {
    RememberAutoFillStart();
    const CellRef from = CurrentCell(m_selection, extend);
    MoveTo(from.GetRow() + rowDelta, from.GetCol() + columnDelta, extend, false);
    ContinueAutoFillList();
}

void CSSView::ExtendSelection(CellRef cell, BOOL noScroll) {
    if (m_selection.GetMovingCorner() == cell)
        return;
    m_selection.ExtendToCell(cell);
    if (!noScroll) {
        UpdatePane();
        if (m_pane.IsDeviceSetUp()) {
            const int rowsAsked = m_pane.Rows().EnsureVisible(cell.GetRow());
            const int columnsAsked = m_pane.Columns().EnsureVisible(cell.GetCol());
            if (rowsAsked || columnsAsked)
                ScrollNow();
        }
    }
    MarkSelectionRepaint();
}

//===-- The AutoFill-list continuation -----------------------------------------===//

void CSSView::RememberAutoFillStart() {
    m_autoFillStart.candidate = (m_settings.permissionFlags & kAllowAutoFill) && IsEditingInPlace();
    m_autoFillStart.arrowsExit = (m_editState.flags & kEditArrowsExit) != 0;
    // The proposal goes where the edit was typed: the focused editor says so while
    // one holds the edit, the remembered flag otherwise.
    const CellEdit* focused = m_editState.focused;
    m_autoFillStart.inEditBar =
        focused ? focused == m_editState.editBarEditor : (m_editState.flags & kEditLastInEditBar) != 0;
    m_autoFillStart.cell = m_selection.GetActiveCell();
}

void CSSView::ContinueAutoFillList() {
    const AutoFillStart start = m_autoFillStart;
    m_autoFillStart.candidate = false;
    if (!start.candidate || !m_sheet || !m_book)
        return;
    const CellRef moved = m_selection.GetActiveCell().Minus(start.cell);
    const bool down = moved == CellRef(1, 0);
    if (!down && moved != CellRef(0, 1))
        return;
    int list = 0, next = 0;
    // The cells before the committed one lengthen the run: above it after a move
    // down, to its left after a move right.
    if (!FindAutoFillItem(*m_sheet, start.cell, list, next, nullptr, down ? kMaxRow : 0, down ? 0 : kMaxCol))
        return;
    const ItemList* items = m_book->AutoFillLists().ListAt(list);
    char text[256] = {};
    if (!items || items->GetItemText(next, text, sizeof text) != SSErrorNone)
        return;
    ProposeListItem(*this, text, !start.inEditBar, start.arrowsExit);
}

//===-- The key table ----------------------------------------------------------===//

void CSSView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (!m_book) {
        Default();
        return;
    }
    ViewPin pin(this);
    NestingScope nesting(m_keyNesting);
    const bool hasRanges = m_selection.GetRangeCount() != 0;
    const bool control = KeyHeld(VK_CONTROL);
    const bool shift = KeyHeld(VK_SHIFT);
    // The arrows and pages extend only a selection of cells.
    const bool extend = shift && hasRanges;
    const bool controlMoves = control && hasRanges;
    const bool allowSelections = (m_settings.displayFlags & kAllowSelections) != 0;
    bool handled = true;

    auto commitAndWalk = [&](bool byColumns) {
        const uint32_t generation = m_entryGeneration;
        const BOOL noEditLeft = EndCellEdit(TRUE);
        if (IsDeletePending())
            return;
        // A refused commit keeps the active cell at the edit; a host that cancelled
        // or replaced the entry raised the generation: the cell stays with what it did.
        if (noEditLeft && m_selection.GetRangeCount() != 0 && allowSelections &&
            generation == m_entryGeneration)
            MoveActiveCell(byColumns, shift);
    };

    switch (key) {
    case VK_RETURN:
        RememberAutoFillStart();
        commitAndWalk(false);
        ContinueAutoFillList();
        break;
    case VK_TAB:
        RememberAutoFillStart();
        if (m_settings.permissionFlags & kAllowTabs)
            commitAndWalk(true);
        else
            handled = false;
        ContinueAutoFillList();
        break;
    case VK_ESCAPE:
        if (m_currentEdit && m_currentEdit->IsUnderWay())
            EndCellEdit(FALSE);
        else if (hasRanges)
            SendNotification(kNotifyEscape, WPARAM(m_selection.GetActiveCell().GetRow() + 1), 0);
        break;
    case VK_DELETE:
        if (IsEditingInPlace() || !(m_settings.permissionFlags & kAllowDelete)) {
            handled = false;
        } else if (m_selection.CountObjects() != 0) {
            int32_t type = 0;
            if (ResolveClearType(type) == SSErrorNone)
                ShowErrorMessage(EditClear(type, TRUE), nullptr);
        } else if (!hasRanges) {
            handled = false;
        } else {
            ShowActiveCell();
            const CSSRange& first = m_selection.GetRanges()[0];
            const bool oneCell =
                m_selection.GetRangeCount() == 1 && first.FirstCorner() == first.LastCorner();
            if (oneCell || MessageBox("Are you sure you want to clear the selected cells?", "Clear",
                                      MB_YESNO | MB_DEFBUTTON2) == IDYES)
                ShowErrorMessage(EditClear(ZtClearValues, TRUE), nullptr);
        }
        break;
    case VK_F2:
        EndCellEdit(FALSE);
        if (!IsDeletePending() && m_selection.GetRangeCount() != 0)
            StartCellEdit(FALSE, TRUE, FALSE, 0, nullptr, FALSE);
        break;
    case VK_F4:
        // Cycling the forms of a reference works on the formula being edited.
        if (IsPointing())
            CycleReference();
        break;
    case VK_F9:
        if (EndCellEdit(TRUE) && !IsDeletePending())
            Recalc();
        break;
    case VK_PROCESSKEY: {
        NestingScope characters(m_charNesting);
        StartCellEdit(TRUE, FALSE, TRUE, 0, nullptr, FALSE);
        break;
    }
    default:
        handled = OnNavigationKey(key, allowSelections, control, controlMoves, extend);
        break;
    }
    if (IsDeletePending())
        return;
    if (handled && m_hWnd)
        ::UpdateWindow(m_hWnd);
    else if (!handled)
        PassKeyToEditor(key, repeat, flags);
    if (IsDeletePending())
        return;
    FlushSelectionHighlight();
}

void CSSView::PassKeyToEditor(UINT key, UINT repeat, UINT flags) {
    if (CellEditState* edit = m_currentEdit; edit && edit->IsUnderWay() && edit->focused)
        edit->focused->OnKeyDown(key, repeat, flags);
}

bool CSSView::OnNavigationKey(UINT key, bool allowSelections, bool control, bool controlMoves, bool extend) {
    const bool editing = IsEditingInPlace() != FALSE;
    if (!allowSelections || (editing && !EditLetsArrowsOut(*this))) {
        if (!editing)
            Default();
        return false;
    }
    const CellRef current = CurrentCell(m_selection, extend);
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT: {
        SheetAxis& axis = controlMoves ? m_pane.Columns() : m_pane.Rows();
        const int before = axis.GetFirst();
        axis.Scroll(key == VK_PRIOR ? kScrollPageUp : kScrollPageDown, 0, 0, 0, true);
        if (ScrollLockOn() || IsDeletePending())
            return true;
        int target = axis.GetFirst();
        // Nothing left to scroll: the page key goes to the last index shown.
        if (key == VK_NEXT && target == before)
            target = axis.GetLastShown();
        if (controlMoves)
            MoveTo(current.GetRow(), target, extend, false);
        else
            MoveTo(target, current.GetCol(), extend, false);
        return true;
    }
    case VK_END: {
        if (!m_sheet)
            return false;
        if (control) {
            const CSSRange used = m_sheet->GetUsedRange();
            MoveTo(used.lastRow, used.lastCol, extend, false);
        } else {
            const CSSRow* row = m_sheet->RowAt(current.GetRow());
            const int32_t count = row ? row->GetSize() : 0;
            MoveTo(current.GetRow(), count > 0 ? count - 1 : 0, extend, false);
        }
        RehitCursor();
        return false;
    }
    case VK_HOME:
        MoveBy(control ? -kMaxRow : 0, -kMaxCol, extend);
        return true;
    case VK_CONTROL:
        RehitCursor();
        return false;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        if (!(m_settings.displayFlags & kAllowArrows))
            return false;
        const bool horizontal = key == VK_LEFT || key == VK_RIGHT;
        const bool back = key == VK_LEFT || key == VK_UP;
        if (ScrollLockOn()) {
            SheetAxis& axis = horizontal ? m_pane.Columns() : m_pane.Rows();
            axis.Scroll(back ? kScrollLineUp : kScrollLineDown, 0, 0, 0, true);
            return true;
        }
        if (controlMoves) {
            if (!m_sheet)
                return false;
            static constexpr int kDirections[] = {0, 2, 1, 3}; // left, up, right, down
            CellRef edge = current;
            m_sheet->FindDataEdge(kDirections[(back ? 0 : 2) + (horizontal ? 0 : 1)], edge);
            MoveTo(edge.GetRow(), edge.GetCol(), extend, false);
            return true;
        }
        const int32_t step = back ? -1 : 1;
        MoveBy(horizontal ? 0 : step, horizontal ? step : 0, extend);
        return true;
    }
    default:
        if (!editing)
            Default();
        return false;
    }
}

//===-- Typing -----------------------------------------------------------------===//

void CSSView::OnChar(UINT character, UINT repeat, UINT flags) {
    if (!m_book) {
        Default();
        return;
    }
    // Enter, Escape and Tab are keys of the key table.
    if (character == '\r' || character == 27 || character == '\t')
        return;
    ViewPin pin(this);
    NestingScope nesting(m_charNesting);
    // The character comes with the start so that a formula refused by the settings
    // is refused before anything is typed.
    StartCellEdit(TRUE, FALSE, TRUE, character, nullptr, FALSE);
    if (IsDeletePending() || !IsEditingInPlace())
        return;
    // The host's StartEdit handler may have moved the edit; it goes to the editor
    // that holds it now.
    HWND editor = m_currentEdit->focused->GetSafeHwnd();
    if (!editor)
        return;
    if (character == '\b')
        ::SendMessageA(editor, EM_SETMODIFY, TRUE, 0);
    ::SendMessageA(editor, WM_CHAR, character, MAKELPARAM(repeat, flags));
}

//===-- Inserting cells --------------------------------------------------------===//

int32_t CSSView::EditInsert(int32_t insertType) {
    if (m_sheet && m_sheet->IsProtected())
        return SSErrorLockedDocCannotBeModified;
    if (m_selection.GetRangeCount() != 1)
        return SSErrorOnlyOneRange;
    CSSRange range = m_selection.GetRanges()[0];
    range.Normalize();
    ViewPin pin(this);
    SheetGroupIter group(this);
    // The shift type in the low four bits, the fix-up mode (how ranges that touch
    // the insertion grow) above them.
    return SheetGroup::InsertRange(group, range, insertType & 0x0F, insertType >> 4);
}

//===-- Scroll-bar messages ----------------------------------------------------===//

void CSSView::OnHScroll(UINT code, int32_t position, HWND scrollBar) {
    ViewPin pin(this);
    NestingScope nesting(m_scrollNesting);
    if (m_book) {
        if (scrollBar && scrollBar == m_hScrollBar.GetSafeHwnd()) {
            m_pane.Columns().Scroll(int32_t(code), position, LowestLeftCol(), HScrollLast(), true);
        } else if (scrollBar && scrollBar == m_tabArrows.GetSafeHwnd()) {
            const int32_t first = m_windowInfo.firstTab;
            if (code == SB_LINEUP && first > 0)
                SetFirstTab(first - 1);
            else if (code == SB_LINEDOWN && first + 1 < m_book->GetSheetCount())
                SetFirstTab(first + 1);
        }
    }
    if (!IsDeletePending())
        NotifyTakeFocus();
}

void CSSView::OnVScroll(UINT code, int32_t position, HWND scrollBar) {
    ViewPin pin(this);
    NestingScope nesting(m_scrollNesting);
    if (m_book && scrollBar && scrollBar == m_vScrollBar.GetSafeHwnd())
        m_pane.Rows().Scroll(int32_t(code), position, LowestTopRow(), VScrollLast(), true);
    if (!IsDeletePending())
        NotifyTakeFocus();
}
