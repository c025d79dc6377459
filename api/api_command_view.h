//===- api/api_command_view.h - A view's edit and sheet commands for the API -*- C++ -*-===//
//
// The edit commands of a sheet view work on its selection and its clipboard data,
// the sheet commands on its selected tabs: both belong to the view, which knows its
// selection, its in-cell editor and its tabs. ApiCommandView is what the range and
// sheet functions of the API need of them; the sheet view implements it beside
// ApiView.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "api/api_conventions.h"
#include "api/api_view.h"

#include <windows.h>

#include <cstdint>

/// The edit, sheet and recalculation commands of a sheet view.
class ApiCommandView {
public:
    //===-- The selection and the clipboard ---------------------------------===//

    /// Cuts the editor's text, else copies the selection to the clipboard and clears
    /// it. 0, or 27 when the clipboard cannot be opened.
    virtual int32_t EditCut() = 0;
    /// Copies the editor's text, else puts the selection on the clipboard (after a
    /// pending automatic recalculation). 0, or 27.
    virtual int32_t EditCopy() = 0;
    /// Pastes the clipboard (its values alone with `valuesOnly`). 0, 15, 14.
    virtual int32_t EditPaste(BOOL valuesOnly) = 0;
    /// Pastes `what` (ZtPasteWhatConstants) with `operation`. 0, 15 without usable
    /// clipboard data, 14 unless one range is selected.
    virtual int32_t EditPasteSpecial(int32_t what, int32_t operation) = 0;
    /// Runs the Paste Special dialog, pasting what the user chose; refusals are shown,
    /// not answered.
    virtual void PasteSpecialDlg() = 0;
    virtual BOOL CanEditPaste() const = 0;
    virtual BOOL CanEditPasteSpecial() const = 0;
    /// Clears the selection of every selected sheet as the resolved `type`
    /// (ZtClearTypeConstants, 1 to 3). 0 or the first sheet's code.
    virtual int32_t EditClear(int32_t type, BOOL flag) = 0;
    /// Inserts cells at the selection: a shift in the low four bits, a fixup in bits 4
    /// to 7. 30 on a protected sheet, 14 unless exactly one range is selected.
    virtual int32_t EditInsert(int32_t shift) = 0;
    /// Deletes the selection, shifting by `shift` (1 to 4). 30, 14.
    virtual int32_t EditDelete(int32_t shift) = 0;
    /// Fills the selection down from its first row (right from its first column).
    virtual int32_t EditCopyDown() = 0;
    virtual int32_t EditCopyRight() = 0;
    /// Resolves a clear type: outside 0 to 3 gives 2, 1 to 3 pass; 0 asks the user
    /// what to clear of the selection, and stays 0 when nothing is selected. 0, or 23
    /// when the user refuses.
    virtual int32_t ResolveClearType(int32_t& clearType) = 0;
    /// Sends the clear message to the in-cell editor; false when no editor is active.
    virtual BOOL ClearInCellEditor() = 0;

    //===-- Sheets and recalculation ----------------------------------------===//

    /// Shows the 0-based `sheet` as the active and only selected sheet.
    virtual void ActivateSheet(int32_t sheet) = 0;
    /// Inserts as many new sheets as are selected, before them; 0 or a code.
    virtual int32_t InsertSheets() = 0;
    /// Deletes the selected sheets; 0 or a code.
    virtual int32_t DeleteSelectedSheets() = 0;
    /// Recalculates the whole book now.
    virtual void Recalc() = 0;

protected:
    ApiCommandView() = default;
    ApiCommandView(const ApiCommandView&) = delete;
    ApiCommandView& operator=(const ApiCommandView&) = delete;
    // Views are deleted as what they are, never through this interface.
    ~ApiCommandView() = default;
};

/// The edit and sheet commands of `view`, or null for a view that has none.
inline ApiCommandView* CommandsOf(ApiView& view) {
    return dynamic_cast<ApiCommandView*>(&view);
}

/// body(view, commands) in the frame of SSWithPinnedView; 1 for a view that has no
/// commands.
template <class Body>
int32_t SSWithPinnedCommands(HSS handle, Body&& body) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        ApiCommandView* commands = CommandsOf(view);
        if (commands == nullptr)
            return SSErrorGeneral;
        return body(view, *commands);
    });
}
