//===- control/property_pages.h - The pages only the property frame shows -*- C++ -*-===//
//
// Two of the control's five property pages have no dialog form: the Events page (the
// enables of the control's events) and the Sheet page (the shown sheet, its
// protection, where the view stands and what it selects); the General page is the
// Options dialog's General page with the control's own settings added. They edit the
// control object itself, which they reach through the control's private interface,
// so they live with the control.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "dialogs/options_dialog.h"
#include "dialogs/property_page.h"
#include "foundation/cell_ranges.h"
#include "include/zentab.h"
#include "resources/string_ids.h"

#include <array>
#include <cstdint>

class ZtBook;

/// The General page of the property frame: the Options dialog's General page, its
/// hidden controls shown, with the workbook's title and the control's Enabled,
/// BorderStyle and AllowDesigner.
class CGeneralPropertyPage final : public CGeneralOptionsPage {
public:
    static constexpr int kTitleBytes = 256;

    CGeneralPropertyPage() { ResetDefaults(); }

    void ResetDefaults() override;
    /// The Options page's values, the workbook's title and the control's settings;
    /// FALSE when the object is no control.
    BOOL LoadFromBook(WPARAM flag) override;
    /// Shows the controls the dialog form keeps hidden.
    BOOL OnInitDialog() override;
    void DoDataExchange(CSSDataExchange* exchange) override;
    /// "Launch Workbook Designer..." runs the control's designer.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    /// The Options page's writes, then the title and the control's settings, and the
    /// container hears that every property may have changed.
    void OnOK() override;

private:
    char m_title[kTitleBytes] = {};
    /// 16-bit booleans as automation keeps them: -1 on, 0 off.
    int16_t m_enabled = 0;
    int16_t m_border = 0;
    int16_t m_allowDesigner = 0;
};

/// The Events page: one check box per event of the control, each its enable.
/// DblClick is the view's own enable of its double-click notification.
class CEventsPage final : public CSSPropertyPage {
public:
    static constexpr int kEventCount = 16;

    CEventsPage() { ResetDefaults(); }

    UINT PageTemplateId() const override { return IDD_EVENTS_PROPERTY_PAGE; }
    UINT PageCaptionId() const override { return IDD_EVENTS_PROPERTY_PAGE; }
    void ResetDefaults() override { m_enables.fill(0); }
    /// The enables from the control; FALSE when the object is no control.
    BOOL LoadFromBook(WPARAM flag) override;
    void DoDataExchange(CSSDataExchange* exchange) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    /// Writes the enables to the control and tells its container that its properties
    /// may all have changed.
    void OnOK() override;

private:
    /// In the check boxes' order.
    std::array<int, kEventCount> m_enables{};
};

/// The Sheet page: the sheet shown, its protection, the top-left and active cells and
/// the selection of the control's view. "Advanced..." opens Format Sheet on the view.
/// Another sheet can be chosen only while nothing is left to apply, because applying
/// writes the cells and selection to the sheet shown.
class CDesignerSheetPage final : public CSSPropertyPage {
public:
    static constexpr int kSelectionTextSize = 1024;

    CDesignerSheetPage() { ResetDefaults(); }

    UINT PageTemplateId() const override { return IDD_SHEET_PROPERTY_PAGE; }
    UINT PageCaptionId() const override { return IDD_SHEET_PROPERTY_PAGE; }
    void ResetDefaults() override;
    /// flag: several controls are being edited, so no one sheet list is offered.
    BOOL LoadFromBook(WPARAM flag) override;
    void DoDataExchange(CSSDataExchange* exchange) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    INT_PTR DlgProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// Writes the selection, the active cell, the top-left cell and the protection.
    void OnOK() override;

    /// Posted when the user chose an item of the sheet list.
    static constexpr UINT kSheetChosenMessage = WM_USER + 3;

private:
    /// The view of the control edited (0 when the object is no control).
    HSS ControlView() const;
    void EnableSheetChoice(bool enable);
    void OnSheetChosen();
    void RunAdvanced();

    int m_sheet = -1;
    int m_protection = 0;
    CellRef m_topLeft;
    CellRef m_activeCell;
    char m_selection[kSelectionTextSize] = {};
    bool m_unsavedChanges = false;
};
