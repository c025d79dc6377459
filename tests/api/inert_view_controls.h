//===- tests/api/inert_view_controls.h - Options and selection that do nothing ---===//
//
// Test views of the API's conventions need no options, selection or editing; this
// gives them all of ApiViewControls, each doing nothing and refusing what answers a
// code.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "api/api_view_controls.h"
#include "foundation/error_codes.h"
#include "model/selection.h"

/// `Base` (a view interface built on ApiViewControls) with every control inert.
template <class Base>
class InertViewControls : public Base {
public:
    void SetSharedOption(SharedViewOption, int32_t) override {}
    void SetSharedFrozenCols(uint16_t, uint16_t) override {}
    void SetSharedFrozenRows(uint16_t, uint16_t) override {}
    void SetShowEditBar(BOOL, BOOL) override {}
    void SetShowTypeMarkers(BOOL) override {}
    void SetScrollToLastRC(BOOL) override {}
    void SetOwnCursors(BOOL) override {}
    void SetSharesSettings(BOOL) override {}
    void SetLeftCol(int16_t) override {}
    void SetTopRow(int16_t) override {}
    void UpdatePane() override {}
    int32_t StartFormatPaint() override { return SSErrorInvalidRequest; }
    void CancelFormatPaint() override {}
    bool IsFormatPainting() const override { return false; }
    void SetRepaint(BOOL) override {}
    bool IsRepaintOn() const override { return false; }
    bool IsModifiedSent() const override { return false; }
    CSSSelection& GetSelection() override { return m_selection; }
    int32_t SetSelection(CellRef, CellRef, CellRef, BOOL) override { return SSErrorInvalidRequest; }
    int32_t AddSelection(CellRef, CellRef) override { return SSErrorInvalidRequest; }
    void SetActiveCell(CellRef, int32_t) override {}
    void ShowActiveCell() override {}
    int32_t SetSelectionText(const char*, BOOL) override { return SSErrorInvalidRequest; }
    int32_t GetSelectionText(uint32_t, const CSSRange*, char*, uint32_t, uint32_t, BOOL) const override {
        return SSErrorInvalidRequest;
    }
    int32_t StartCellEdit(BOOL, BOOL, BOOL) override { return SSErrorInvalidRequest; }
    BOOL EndCellEdit(BOOL) override { return TRUE; }
    BOOL IsEditingInPlace() const override { return FALSE; }
    void RaiseEntryGeneration() override {}

private:
    CSSSelection m_selection;
};
