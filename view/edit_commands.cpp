//===- view/edit_commands.cpp - Cut, copy, paste, clear, delete and fill -----------===//
//
// The view's edit commands act on its selection on every selected sheet. Copies go
// to the OLE clipboard as a ZtDataObject; a paste inside this process takes the
// cells (or objects) from that object's scratch workbook, so formulas, formats and
// objects survive, and only another program's data is read as text or a picture.
//
//===----------------------------------------------------------------------===//

#include "view/sheet_view.h"

#include "api/dialog_api.h"
#include "fileio/workbook_files.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/module_state.h"
#include "model/book.h"
#include "model/graphic_object.h"
#include "model/sheet.h"
#include "model/sheet_group.h"
#include "view/cell_editor.h"
#include "view/clipboard_data.h"

#include <new>
#include <vector>

namespace {

// Tells EditClear whether to pass the clear-formats argument to SheetGroup::ClearRange; a clear of
// values, for one, leaves the formats in place.
bool ClearsFormats(int32_t clearType) {
    return clearType == ZtClearAll || clearType == ZtClearFormats;
}

/// The one selected range, ordered.
CSSRange OnlyRange(const CSSSelection& selection) {
    // Entry 0 is read without a check, so callers must first make sure that exactly one range is
    // selected. The range is copied: normalizing it leaves the selection itself as the user made
    // it.
    CSSRange range = selection.GetRanges()[0];
    range.Normalize();
    return range;
}

} // namespace

//===-- Inside an edit ---------------------------------------------------------===//

bool CSSView::SendToCellEditor(UINT message) {
    // A false result means that no cell is being edited and the caller must act on the selection;
    // true means that the command has been dealt with.
    if (!IsEditingInPlace())
        return false;
    CellEditState& edit = *m_currentEdit;
    ::SendMessageA(edit.focused->GetSafeHwnd(), message, 0, 0);
    // SendMessage returns after the control has handled the message, so the editors are brought in
    // line with the text as it is after the cut, copy or paste.
    edit.SyncEditors();
    return true;
}

//===-- Copy and cut -----------------------------------------------------------===//

int32_t CSSView::CheckCopySelection() const {
    if (IsEditingInPlace())
        return SSErrorNone;
    const uint32_t ranges = m_selection.GetRangeCount();
    const int32_t objects = m_selection.CountObjects();
    // One range without objects passes, and so do three objects without a range. Two ranges, one
    // range plus an object, or nothing at all are refused.
    if ((ranges == 1 && objects == 0) || (ranges == 0 && objects > 0))
        return SSErrorNone;
    return SSErrorOnlyOneRange;
}

int32_t CSSView::EditCopy() {
    if (SendToCellEditor(WM_COPY))
        return SSErrorNone;
    ViewPin pin(this);
    // The copy takes the values as they are shown: a pending recalculation first.
    if (m_book) {
        const uint16_t flags = m_book->GetFlags();
        // Both flags are needed: with automatic recalculation off, a pending one is left alone and
        // the copy takes the values as they stand.
        if ((flags & kBookAutoRecalc) && (flags & kBookRecalcPending))
            RecalcBook(*m_book, -1);
    }
    if (const int32_t code = CheckCopySelection())
        return code;
    ZtDataObject* copy = nullptr;
    if (const int32_t code = ZtDataObject::CreateForCopy(*this, copy))
        return code;
    const HRESULT placed = SetOleClipboard(copy);
    // The creation reference is given up on success and failure alike. After a success the
    // clipboard keeps the object alive; after a failure this lets it go. The non-delegating
    // unknown counts for the object itself, not for an outer one.
    copy->NonDelegatingUnknown()->Release();
    return SUCCEEDED(placed) ? SSErrorNone : SSErrorUnableToOpenClipboard;
}

int32_t CSSView::EditCut() {
    if (SendToCellEditor(WM_CUT))
        return SSErrorNone;
    if (const int32_t code = CheckCopySelection())
        return code;
    // Tested before the copy, so that a refused cut leaves the clipboard's present contents alone.
    if (const int32_t code = m_selection.CheckEditable())
        return code;
    ViewPin pin(this);
    if (const int32_t code = EditCopy())
        return code;
    CSSSheet* sheet = m_sheet;
    // FALSE because CheckEditable has already passed above. The clear must follow the copy, which
    // needs the cells still in place. If it fails, the clipboard keeps an ordinary copy without a
    // cut source.
    const int32_t code = EditClear(ZtClearAll, FALSE);
    if (code != SSErrorNone)
        return code;
    // The next paste moves the cells: references to them follow.
    if (ZtDataObject* copy = ZtDataObject::FromClipboard(); copy && sheet == m_sheet)
        copy->SetCutSource(sheet);
    return SSErrorNone;
}

//===-- Paste ------------------------------------------------------------------===//

BOOL CSSView::CanEditPaste() const {
    if (IsEditingInPlace())
        return ::IsClipboardFormatAvailable(CF_TEXT);
    const bool oneRange = m_selection.GetRangeCount() == 1;
    // This process's own copy is looked at before any other format. Objects can be pasted whatever
    // is selected, while cells need a single target range.
    if (const ZtDataObject* copy = ZtDataObject::FromClipboard())
        return copy->HoldsObjects() || oneRange;
    // Text decides before a picture does: if the clipboard offers both and two ranges are
    // selected, the answer is no, although a picture alone would be accepted.
    if (::IsClipboardFormatAvailable(CF_TEXT))
        return oneRange;
    return ::IsClipboardFormatAvailable(CF_METAFILEPICT);
}

BOOL CSSView::CanEditPasteSpecial() const {
    if (IsEditingInPlace())
        return FALSE;
    const ZtDataObject* copy = ZtDataObject::FromClipboard();
    return copy && !copy->HoldsObjects() && m_selection.GetRangeCount() == 1;
}

int32_t CSSView::PasteCopiedCells(ZtDataObject& copy, int32_t what, int32_t operation) {
    if (m_selection.GetRangeCount() != 1)
        return SSErrorOnlyOneRange;
    if (m_sheet == nullptr)
        return SSErrorOnlyOneRange;
    const CSSRange target = OnlyRange(m_selection);
    const CSSRange& source = copy.GetRange();
    // Held: the paste tells the views, which may reach the host and a new copy may
    // replace this one on the clipboard meanwhile.
    copy.AddRef();
    // The cut source is taken off the copy before the paste, so a cut moves references once. A
    // second paste of the same cells finds null here and is a plain copy, also when the first one
    // failed.
    CSSSheet* cutSource = copy.GetCutSource();
    copy.SetCutSource(nullptr);
    // The cells come from sheet 0 of the scratch workbook even after a cut, because the originals
    // have been cleared by then.
    const int32_t code =
        m_sheet->CopyRange(target.FirstCorner(), target.LastCorner(), *copy.GetScratchBook()->GetSheet(0),
                           source.FirstCorner(), source.LastCorner(), cutSource, true, true, what, operation);
    copy.Release();
    return code;
}

int32_t CSSView::PasteCopiedObjects(ZtDataObject& copy) {
    if (m_sheet == nullptr)
        return SSErrorGeneral;
    copy.AddRef();
    const POINT origin = GetSelectionOrigin();
    std::vector<GraphicObject*> pasted;
    int32_t code = SSErrorNone;
    try {
        CSSSheet& scratch = *copy.GetScratchBook()->GetSheet(0);
        for (GraphicObject* object = scratch.Objects().GetHead(); object; object = object->GetNext()) {
            GraphicObject* made = nullptr;
            code = m_sheet->PasteObjects(*object, this, false, origin.y, origin.x, made);
            // Objects pasted before a failure stay on the sheet. If the third of five fails, the
            // loop ends, the first two become the selection and the third one's code is returned.
            if (code != SSErrorNone)
                break;
            pasted.push_back(made);
        }
        // The old selection is dropped after all the pasting, and a new object is selected if the
        // current sheet still holds it, so no pointer to a removed object gets in.
        m_selection.ClearObjects();
        for (GraphicObject* made : pasted)
            if (m_sheet && m_sheet->HoldsObject(made))
                m_selection.AddObject(made);
    } catch (const CSSMemoryException&) {
        code = SSErrorNoMemory;
    }
    copy.SetCutSource(nullptr);
    copy.Release();
    return code;
}

int32_t CSSView::EditPaste(BOOL valuesOnly) {
    if (SendToCellEditor(WM_PASTE))
        return SSErrorNone;
    // An edit in progress has already returned above, so this answer concerns the selection and
    // not the cell editor.
    if (!CanEditPaste())
        return SSErrorNothingToPaste;
    ViewPin pin(this);
    if (ZtDataObject* copy = ZtDataObject::FromClipboard()) {
        if (copy->HoldsObjects())
            return PasteCopiedObjects(*copy);
        return PasteCopiedCells(*copy, valuesOnly ? ZtPasteValues : ZtPasteAll, 0);
    }
    IDataObject* data = nullptr;
    if (FAILED(::OleGetClipboard(&data)) || data == nullptr)
        return SSErrorNothingToPaste;
    // Data from another program is placed from the active cell, which need not be the first corner
    // of the selected range.
    const CellRef active = m_selection.GetActiveCell();
    const int32_t code = PasteFromDataObject(*this, data, active.GetRow(), active.GetCol(), valuesOnly);
    data->Release();
    return code;
}

int32_t CSSView::EditPasteSpecial(int32_t what, int32_t operation) {
    if (!CanEditPasteSpecial())
        return SSErrorNothingToPaste;
    ViewPin pin(this);
    // The dereference relies on CanEditPasteSpecial having just found a copy of cells on the
    // clipboard.
    return PasteCopiedCells(*ZtDataObject::FromClipboard(), what, operation);
}

void CSSView::RenderClipboardText(UINT format) {
    if (format != CF_TEXT)
        return;
    const ZtDataObject* copy = ZtDataObject::FromClipboard();
    if (copy == nullptr || copy->HoldsObjects())
        return;
    // The text is made from the scratch workbook, so it shows the cells as they were copied,
    // whatever has happened to the sheet since.
    HGLOBAL text = GetRangeTabbedText(copy->GetScratchBook()->GetSheet(0), copy->GetRange(), FALSE, FALSE);
    // Once SetClipboardData succeeds the system owns the memory and it must not be freed here; it
    // remains ours when the call fails.
    if (text && ::SetClipboardData(CF_TEXT, text) == nullptr)
        ::GlobalFree(text);
}

//===-- Clear and delete -------------------------------------------------------===//

int32_t CSSView::ResolveClearType(int32_t& clearType) {
    if (clearType < ZtClearDlg || clearType > ZtClearValues)
        return SSErrorBadArgument;
    if (clearType != ZtClearDlg)
        return SSErrorNone;
    if (m_selection.CountObjects() != 0) {
        if (MessageBox("Are you sure you want to clear the selected object(s)?", "Clear",
                       MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) != IDYES)
            return SSErrorCancel;
        // ZtClearAll is the type for which EditClear removes objects; any other would send it to
        // the cell ranges instead.
        clearType = ZtClearAll;
        return SSErrorNone;
    }
    // With nothing selected the type stays ZtClearDlg, which EditClear accepts as nothing to do.
    if (m_selection.GetRangeCount() == 0)
        return SSErrorNone;
    // The Clear dialog lives in a layer above the view: the launcher the library
    // installed runs it and hands the choice back.
    const ViewDialogLauncher launch = GetViewDialogLauncher();
    if (launch == nullptr)
        return SSErrorGeneral;
    return launch(*this, ViewDialog::Clear, 0, FALSE, &clearType);
}

int32_t CSSView::EditClear(int32_t type, BOOL checkProtection) {
    if (type == ZtClearAll && m_selection.CountObjects() != 0) {
        if (checkProtection && m_sheet && m_sheet->IsProtected())
            return SSErrorLockedDocCannotBeModified;
        // The pointers are collected first because removing an object can change the selection,
        // and with it the indexes this loop runs over.
        std::vector<GraphicObject*> selected;
        for (int32_t i = 0; i < m_selection.CountObjects(); ++i)
            selected.push_back(m_selection.GetObjectAt(i));
        ViewPin pin(this);
        // Each removal reaches the views (and may reach the host): the sheet is
        // asked again whether it still holds the next one.
        for (GraphicObject* object : selected)
            if (m_sheet && m_sheet->HoldsObject(object))
                m_sheet->RemoveObject(object);
        return SSErrorNone;
    }
    if (checkProtection)
        if (const int32_t code = m_selection.CheckEditable())
            return code;
    if (type == ZtClearDlg)
        return SSErrorNone;
    ViewPin pin(this);
    // This refers to the selection's live list, so the ranges are copied before clearing starts
    // and later changes to the selection cannot disturb the loop.
    const CSSRangeList& ranges = m_selection.GetRanges();
    std::vector<CSSRange> cleared;
    for (uint32_t i = 0; i < ranges.GetCount(); ++i)
        cleared.push_back(ranges[i]);
    for (CSSRange range : cleared) {
        range.Normalize();
        SheetGroupIter group(this);
        SheetGroup::ClearRange(group, range, false, false, type, ClearsFormats(type));
    }
    return SSErrorNone;
}

int32_t CSSView::EditDelete(int32_t shift) {
    if (m_sheet && m_sheet->IsProtected())
        return SSErrorLockedDocCannotBeModified;
    // OnlyRange below depends on this check.
    if (m_selection.GetRangeCount() != 1)
        return SSErrorOnlyOneRange;
    ViewPin pin(this);
    SheetGroupIter group(this);
    return SheetGroup::DeleteRange(group, OnlyRange(m_selection), shift);
}

//===-- Fill down and right ----------------------------------------------------===//

int32_t CSSView::FillFromFirst(bool byColumns) {
    ViewPin pin(this);
    const CSSRangeList& ranges = m_selection.GetRanges();
    std::vector<CSSRange> filled;
    for (uint32_t i = 0; i < ranges.GetCount(); ++i)
        filled.push_back(ranges[i]);
    for (CSSRange range : filled) {
        range.Normalize();
        CSSRange source = range;
        CSSRange rest = range;
        // Each range is split into its first column or row and the rest. Filling rows 3 to 7 down
        // gives row 3 as the source and rows 4 to 7 as the target.
        if (byColumns) {
            // A single column has nothing to fill: with first and last both 5, the rest would run
            // from 6 to 5. Past this test the first column is below the last, so adding 1 cannot
            // overflow.
            if (range.firstCol == range.lastCol)
                continue;
            source.lastCol = range.firstCol;
            rest.firstCol = int16_t(range.firstCol + 1);
        } else {
            if (range.firstRow == range.lastRow)
                continue;
            source.lastRow = range.firstRow;
            rest.firstRow = int16_t(range.firstRow + 1);
        }
        // The target is emptied before the copy. An error in either step ends the whole fill, and
        // ranges already done stay filled.
        SheetGroupIter clearing(this);
        if (const int32_t code = SheetGroup::ClearRange(clearing, rest, false, true, ZtClearAll, true))
            return code;
        SheetGroupIter copying(this);
        if (const int32_t code =
                SheetGroup::CopyRange(copying, rest.FirstCorner(), rest.LastCorner(), source.FirstCorner(),
                                      source.LastCorner(), false, false, ZtPasteAll, 0))
            return code;
    }
    return SSErrorNone;
}

int32_t CSSView::EditCopyDown() {
    return FillFromFirst(false);
}

int32_t CSSView::EditCopyRight() {
    return FillFromFirst(true);
}

//===-- The host's data object -------------------------------------------------===//

ViewDataObject* CSSView::GetHostDataObject() {
    // Created on first request and kept for later ones. When memory is short the result is null,
    // which callers must expect, and the next request tries again.
    if (m_hostData == nullptr)
        m_hostData = new (std::nothrow) ViewDataObject(*this);
    return m_hostData;
}

void CSSView::ReleaseHostDataObject() noexcept {
    ViewDataObject* data = m_hostData;
    m_hostData = nullptr;
    if (data) {
        // Others may still hold references, so the object can outlive the view. It is cut off from
        // the view and from its outer object before the view's own reference goes.
        data->ForgetView();
        data->SetOuter(nullptr);
        data->NonDelegatingUnknown()->Release();
    }
}

//===-- Drop target ------------------------------------------------------------===//

void CSSView::RegisterDropTarget() {
    if (m_dropTarget || GetSafeHwnd() == nullptr)
        return;
    auto* target = new ViewDropTarget(*this);
    if (!target->RegisterDropTarget(*this)) {
        // The reference from new is dropped and the member stays null, so a later call can try to
        // register again.
        target->NonDelegatingUnknown()->Release();
        return;
    }
    m_dropTarget = target;
}

void CSSView::RevokeDropTarget() {
    ViewDropTarget* target = m_dropTarget;
    if (target == nullptr)
        return;
    m_dropTarget = nullptr;
    // The target forgets the view before it is revoked, so one that is still referenced elsewhere
    // no longer leads back to the view.
    target->ForgetView();
    target->Revoke();
    target->NonDelegatingUnknown()->Release();
}
