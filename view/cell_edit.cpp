//===- view/cell_edit.cpp - Starting, committing and cancelling an edit -------------===//
//
// The view's side of an edit: starting it from the active cell, handing it between
// the in-cell editor and the edit bar, committing its text through the model on
// every selected sheet, and ending it.
//
// The host hears StartEdit, EndEdit and CancelEdit and may, from inside its
// handler, change the text, cancel, end or replace the edit, read a file into the
// view, change the sheets or delete the view. Each report is bracketed: the view is
// pinned, the entry generation (raised by a cancel from the host and by a file
// read) is compared afterwards, and the edit, book and sheet are looked up again.
//
//===----------------------------------------------------------------------===//

#include "view/sheet_view.h"

#include "foundation/error_codes.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/sheet.h"
#include "model/sheet_group.h"

#include <cstring>
#include <string>

namespace {

/// The child identifier of the in-cell editor in the view's window.
constexpr UINT kInCellEditorId = 4;

/// Where the in-cell editor waits while its cell is scrolled out of view.
constexpr CSSRect kEditorOutOfSight(-10000, -10000, -9900, -9900);

void Beep() {
    ::MessageBeep(0xFFFFFFFF);
}

int32_t CharCount(const char* text) {
    return int32_t(CSSStrCharCount(text));
}

} // namespace

//===-- State ------------------------------------------------------------------===//

BOOL CSSView::IsEditingInPlace() const {
    return m_currentEdit && m_currentEdit->IsUnderWay() && m_currentEdit->focused ? TRUE : FALSE;
}

bool CSSView::IsPointing() const {
    CellEditState* edit = m_currentEdit;
    return edit && edit->IsUnderWay() && (edit->IsFormulaMode() || (edit->flags & kEditReactivating));
}

bool CSSView::IsOwnWindow(HWND window) const {
    if (!window)
        return false;
    if (window == m_hWnd)
        return true;
    for (const CellEdit* editor : {m_editState.inCellEditor, m_editState.editBarEditor})
        if (editor && editor->GetSafeHwnd() == window)
            return true;
    return false;
}

void CSSView::ForgetBorrowedEdit(CellEditState* edit) {
    if (!m_currentEdit || m_currentEdit == &m_editState || (edit && m_currentEdit != edit))
        return;
    auto& borrowers = m_currentEdit->borrowers;
    borrowers.erase(std::remove(borrowers.begin(), borrowers.end(), this), borrowers.end());
    m_currentEdit = nullptr;
    AddStateFlags(kViewSelectionRepaint);
}

void CSSView::BorrowPointedEdit(CSSView* previous) {
    // A formula typed in the view that was active points at what is selected here.
    if (!previous || previous == this || m_currentEdit)
        return;
    CellEditState& edit = previous->m_editState;
    if (previous->m_currentEdit != &edit || !edit.IsUnderWay() || !edit.IsFormulaMode())
        return;
    m_currentEdit = &edit;
    edit.borrowers.push_back(this);
}

//===-- Editors ----------------------------------------------------------------===//

void CSSView::SetFocusedEditor(CellEdit* editor) {
    CellEditState& edit = m_editState;
    if (!editor) {
        if (edit.focused) {
            edit.Capture();
            edit.flags = edit.focused->IsEditBarEditor() ? uint16_t(edit.flags | kEditLastInEditBar)
                                                         : uint16_t(edit.flags & ~kEditLastInEditBar);
        }
        edit.focused = nullptr;
        edit.other = nullptr;
        return;
    }
    if (editor != edit.focused) {
        if (edit.focused) {
            edit.Capture();
            edit.flags = edit.focused->IsEditBarEditor() ? uint16_t(edit.flags | kEditLastInEditBar)
                                                         : uint16_t(edit.flags & ~kEditLastInEditBar);
        }
        edit.focused = editor;
        edit.other = editor == edit.editBarEditor ? edit.inCellEditor : edit.editBarEditor;
        edit.ApplyTo(edit.focused);
        edit.ApplyTo(edit.other);
    }
    // The focus follows the edit only in the view the user works in.
    if ((m_stateFlags & kViewActive) && editor->GetSafeHwnd() && ::GetFocus() != editor->GetSafeHwnd() &&
        (m_stateFlags & kViewHasFocus))
        ::SetFocus(editor->GetSafeHwnd());
}

void CSSView::SetFocusedEditorGone(CellEdit* editor) {
    CellEditState& edit = m_editState;
    if (edit.focused == editor)
        SetFocusedEditor(nullptr);
    if (edit.other == editor)
        edit.other = nullptr;
    if (edit.inCellEditor == editor)
        edit.inCellEditor = nullptr;
    if (edit.editBarEditor == editor)
        edit.editBarEditor = nullptr;
}

void CSSView::SetEditBar(CellEdit* editor) {
    CellEditState& edit = m_editState;
    if (editor == edit.editBarEditor)
        return;
    EndCellEdit(FALSE);
    if (CellEdit* old = edit.editBarEditor) {
        edit.editBarEditor = nullptr;
        if (old->GetView() == this)
            old->AttachView(nullptr);
    }
    edit.editBarEditor = editor;
    if (editor && !editor->GetView())
        editor->AttachView(this);
}

void CSSView::CreateInCellEditor() {
    CellEditState& edit = m_editState;
    if (edit.inCellEditor || !m_hWnd || !(m_settings.displayFlags & kAllowInCellEditing))
        return;
    auto editor = std::make_unique<CellEdit>(nullptr);
    if (!editor->CreateEditor(*this, kEditorOutOfSight, kInCellEditorId))
        return;
    editor->AttachView(this);
    edit.inCellEditor = editor.release();
    if (edit.focused)
        edit.other = edit.inCellEditor;
}

void CSSView::DestroyInCellEditor() {
    CellEdit* editor = m_editState.inCellEditor;
    if (!editor)
        return;
    SetFocusedEditorGone(editor);
    editor->AttachView(nullptr);
    delete editor;
}

BOOL CSSView::GetInCellEditorRect(CSSRect& rect) const {
    const CellEdit* editor = m_editState.inCellEditor;
    if (!editor || !editor->GetSafeHwnd() || !m_hWnd)
        return FALSE;
    RECT window{};
    ::GetWindowRect(editor->GetSafeHwnd(), &window);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&window), 2);
    rect = CSSRect(window);
    return TRUE;
}

void CSSView::PlaceInCellEditor() {
    CellEdit* editor = m_editState.inCellEditor;
    if (!editor || !editor->GetSafeHwnd() || m_currentEdit != &m_editState)
        return;
    const CellRef cell = m_editState.selection.GetActiveCell();
    CSSRect place = kEditorOutOfSight;
    CSSRect shown;
    const CSSRange range(cell.GetRow(), cell.GetCol(), cell.GetRow(), cell.GetCol());
    if (m_sheet && m_pane.IsDeviceSetUp() && GetCellRangeRect(range, kAllParts, shown) && shown.Width() > 0 &&
        shown.Height() > 0)
        place = CSSRect(shown.left - 2, shown.top - 2, shown.right + 2, shown.bottom + 2);
    // The deferred update places it after every layout: only a move repaints.
    CSSRect current;
    if (GetInCellEditorRect(current) && current == place)
        return;
    ::MoveWindow(editor->GetSafeHwnd(), place.left, place.top, place.Width(), place.Height(), TRUE);
    AddStateFlags(kViewSelectionRepaint);
    ::InvalidateRect(editor->GetSafeHwnd(), nullptr, TRUE);
}

BOOL CSSView::ClearInCellEditor() {
    if (!IsEditingInPlace())
        return FALSE;
    CellEditState& edit = *m_currentEdit;
    ::SendMessageA(edit.focused->GetSafeHwnd(), WM_CLEAR, 0, 0);
    edit.SyncEditors();
    return TRUE;
}

//===-- Starting ---------------------------------------------------------------===//

int32_t CSSView::StartCellEdit(BOOL clear, BOOL inCellFocus, BOOL arrowsEndEdit) {
    StartCellEdit(clear, inCellFocus, arrowsEndEdit, 0, nullptr, FALSE);
    return SSErrorNone;
}

BOOL CSSView::StartCellEdit(BOOL clear, BOOL inCellFocus, BOOL arrowsExit, UINT firstChar,
                            const char* initialText, BOOL modified) {
    if (m_currentEdit && m_currentEdit->IsUnderWay())
        return TRUE;
    if (!m_book || !m_sheet)
        return FALSE;
    ViewPin pin(this);
    CellEditState& edit = m_editState;

    if (m_sheet->IsProtected() && GetActiveCellFormat().IsLocked()) {
        if (!m_lockedMessageOpen) {
            m_lockedMessageOpen = true;
            ShowErrorMessage(SSErrorLockedCellsCannotBeModified, nullptr);
            m_lockedMessageOpen = false;
        }
        return FALSE;
    }

    // Copied: the host's text (a proposal) may live in a buffer that the reports
    // below rewrite.
    const std::string initial = initialText ? initialText : "";
    edit.SetText(initial.c_str());
    edit.flags =
        arrowsExit ? uint16_t(edit.flags | kEditArrowsExit) : uint16_t(edit.flags & ~kEditArrowsExit);

    CellEdit* editor = nullptr;
    const bool allowInCell = (m_settings.displayFlags & kAllowInCellEditing) != 0;
    if (edit.editBarEditor || allowInCell) {
        ShowActiveCell();
        if (IsDeletePending() || !m_book || !m_sheet)
            return FALSE;
        const CellRef active = m_selection.GetActiveCell();
        if (!clear && !initialText)
            edit.SetText(m_sheet->GetEntryText(active.GetRow(), active.GetCol()));
        const ValueCell* cell = m_sheet->GetCellAt(active);
        const bool formulas = (m_settings.displayFlags & kAllowFormulas) != 0;
        if (!formulas && ((cell && cell->IsFormula()) || firstChar == '=')) {
            Beep();
            return FALSE;
        }
        char before[kCellEditTextSize];
        std::memcpy(before, edit.text, sizeof before);
        const uint32_t generation = m_entryGeneration;
        int32_t cancel = 0;
        NotifyStartEdit(edit.text, &cancel);
        if (IsDeletePending() || cancel || generation != m_entryGeneration || !m_book || !m_sheet ||
            (m_currentEdit && m_currentEdit->IsUnderWay()))
            return m_currentEdit && m_currentEdit->IsUnderWay();
        CreateInCellEditor();
        if (std::strcmp(before, edit.text) != 0)
            modified = TRUE;
        editor = edit.editBarEditor;
        if ((!editor || inCellFocus) && edit.inCellEditor)
            editor = edit.inCellEditor;
    }
    if (!editor) {
        Beep();
        return FALSE;
    }

    edit.selection.CopyFrom(m_selection);
    edit.selectedSheets = SelectedSheetFlags(m_windowInfo);
    edit.flags |= kEditUnderWay;
    edit.editedSheet = m_windowInfo.activeSheet;
    edit.view = this;
    m_currentEdit = &edit;
    const int32_t length = CharCount(edit.text);
    edit.caretStart = initialText ? 0 : length;
    edit.caretEnd = length;
    edit.pointedStart = edit.pointedEnd = 0;
    edit.modified = modified ? 1 : 0;
    edit.focused = nullptr;
    PlaceInCellEditor();
    SetFocusedEditor(editor);
    edit.UpdateFormulaMode();
    AddStateFlags(kViewSelectionRepaint);
    return TRUE;
}

//===-- Ending -----------------------------------------------------------------===//

void CSSView::RestoreEditedSheet(CellEditState& edit) {
    const bool sheetMoved = m_windowInfo.activeSheet != edit.editedSheet;
    const bool groupMoved = SelectedSheetFlags(m_windowInfo) != edit.selectedSheets;
    if (!sheetMoved && !groupMoved)
        return;
    const int32_t count = int32_t(edit.selectedSheets.size());
    std::fill(std::begin(m_windowInfo.selectedSheets), std::end(m_windowInfo.selectedSheets), uint8_t(0));
    std::copy(edit.selectedSheets.begin(), edit.selectedSheets.end(), m_windowInfo.selectedSheets);
    m_windowInfo.selectedCount = count;
    // Showing the edited sheet again changes the selection: it is no pointing.
    edit.flags |= kEditReactivating;
    ActivateSheet(edit.editedSheet);
    edit.flags &= uint16_t(~kEditReactivating);
}

BOOL CSSView::EndCellEdit(BOOL commit) {
    CellEditState* current = m_currentEdit;
    if (!current || !current->IsUnderWay())
        return TRUE;
    AddStateFlags(kViewSelectionRepaint);
    if (current != &m_editState) {
        // This view only pointed into another view's formula: it lets go.
        ForgetBorrowedEdit(current);
        return m_currentEdit == nullptr && !current->IsUnderWay();
    }
    ViewPin pin(this);
    CellEditState& edit = m_editState;
    if (m_committing) {
        // The host ends the edit from inside its EndEdit handler: it goes unstored.
        FinishCellEdit(IsOwnWindow(::GetFocus()) && ::GetFocus() != m_hWnd);
        return TRUE;
    }
    const HWND focus = ::GetFocus();
    const bool editorHadFocus = focus && focus != m_hWnd && IsOwnWindow(focus);
    RestoreEditedSheet(edit);
    if (IsDeletePending() || m_currentEdit != &edit || !edit.IsUnderWay())
        return !edit.IsUnderWay();
    m_selection.CopyFrom(edit.selection);
    m_reportCancel = false;
    const BOOL over = CommitCellEdit(commit);
    if (IsDeletePending())
        return TRUE;
    if (over && edit.IsUnderWay()) {
        FinishCellEdit(editorHadFocus);
        if (m_reportCancel) {
            m_reportCancel = false;
            NotifyCancelEdit();
        }
    }
    return !edit.IsUnderWay();
}

void CSSView::FinishCellEdit(bool editorHadFocus) {
    CellEditState& edit = m_editState;
    SetFocusedEditor(nullptr);
    edit.flags &= uint16_t(~(kEditUnderWay | kEditFormulaMode | kEditReactivating));
    m_currentEdit = nullptr;
    edit.ReleaseBorrowers();
    DestroyInCellEditor();
    // The bar shows the cell as it is now.
    if (edit.editBarEditor && edit.editBarEditor->GetView() == this)
        edit.editBarEditor->LoadFromActiveCell(this);
    AddStateFlags(kViewEditBarTextPending | kViewSelectionRepaint);
    if (editorHadFocus)
        NotifyTakeFocus();
}

void CSSView::DropCellEdit() {
    if (!m_currentEdit)
        return;
    if (m_currentEdit != &m_editState) {
        ForgetBorrowedEdit(m_currentEdit);
        return;
    }
    // A report running now sees its edit gone when it returns.
    RaiseEntryGeneration();
    FinishCellEdit(false);
}

BOOL CSSView::CommitCellEdit(BOOL commit) {
    CellEditState& edit = m_editState;
    CellEdit* editor = edit.focused;
    if (!editor)
        editor =
            (edit.flags & kEditLastInEditBar) && edit.editBarEditor ? edit.editBarEditor : edit.inCellEditor;
    if (!editor)
        commit = FALSE;
    if (edit.focused)
        edit.Capture();

    if (commit && edit.modified && !(m_settings.displayFlags & kAllowFormulas) && edit.IsFormulaMode()) {
        Beep();
        edit.flags &= uint16_t(~kEditArrowsExit);
        SetFocusedEditor(editor);
        return FALSE;
    }
    SetFocusedEditor(nullptr);

    if (!commit || !edit.modified) {
        m_reportCancel = true;
        return TRUE;
    }

    const uint32_t generation = m_entryGeneration;
    int32_t cancel = 0;
    m_committing = true;
    NotifyEndEdit(edit.text, &cancel);
    m_committing = false;
    if (IsDeletePending() || !edit.IsUnderWay() || generation != m_entryGeneration || !m_book || !m_sheet)
        return FALSE;
    if (cancel) {
        edit.flags &= uint16_t(~kEditArrowsExit);
        SetFocusedEditor(editor);
        return FALSE;
    }

    // The entry's own reports (ValidationFailed) may start another edit, which
    // rewrites the state's text: the model reads a copy.
    const std::string entry = edit.text;
    const CellRef cell = m_selection.GetActiveCell();
    int32_t code = SSErrorNone;
    m_committing = true;
    {
        SheetGroupIter group(this);
        if (entry.empty())
            code = SheetGroup::ClearRange(
                group, CSSRange(cell.GetRow(), cell.GetCol(), cell.GetRow(), cell.GetCol()), false, true,
                ZtClearValues, false);
        else
            code = SheetGroup::EnterEntry(group, cell, entry.c_str());
    }
    m_committing = false;
    if (IsDeletePending() || !edit.IsUnderWay())
        return FALSE;
    if (code == SSErrorNone)
        return TRUE;
    if (code != SSErrorValidationFailed)
        ShowErrorMessage(code, nullptr);
    if (IsDeletePending() || !edit.IsUnderWay())
        return FALSE;
    edit.flags &= uint16_t(~kEditArrowsExit);
    SetFocusedEditor(editor);
    return FALSE;
}

//===-- The edit bar's place ---------------------------------------------------===//

void CSSView::PlaceEditBar(const CSSRect* rect) {
    // A bar belongs to the window it was made in: a view given another window makes
    // its bar again there.
    if (m_editBar && m_editBar->GetSafeHwnd() && ::GetParent(m_editBar->GetSafeHwnd()) != m_hWnd)
        m_editBar.reset();
    if (!rect || !m_hWnd) {
        m_editBar.reset();
        return;
    }
    if (m_editBar && m_editBar->GetSafeHwnd()) {
        m_editBar->Place(*rect);
        return;
    }
    auto bar = std::make_unique<EditBar>();
    if (bar->CreateBar(*this, *rect))
        m_editBar = std::move(bar);
}
