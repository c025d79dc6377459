//===- dialogs/size_dialogs.h - Row Height and Column Width dialogs -*- C++ -*-===//
//
// The user types a row height or a column width in characters, centimetres or inches
// (UnitConverter); the dialogs keep the result in the stored units, twips for heights
// and the workbook's width unit for widths, for their launcher to apply. Their default
// variants run the same templates compacted and store the sheet's default size
// themselves. A typed value beyond what a row (28800 twips) or a column (65280) can
// hold is refused with the dialog's message, as a value outside 0 to 120 is.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_dialog.h"

#include <windows.h>

#include <cstdint>
#include <string>

class CSSView;

/// Row Height (template 10147).
class CRowHeightDlg : public CSSDialog {
public:
    explicit CRowHeightDlg(CSSView* view);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    bool m_useDefault = false;
    int m_autoCustom = 1; ///< 0 Auto, 1 Custom
    std::string m_heightText;
    int32_t m_unit;
    uint16_t m_height = 0; ///< twips
    bool m_refresh = true;

protected:
    /// Compacts the template for a default variant and titles it.
    void MakeDefaultVariant(UINT titleId);
    /// Reads the text in the current unit; false (message shown) when it is refused.
    bool SaveHeight();
    CSSView* m_view;

private:
    void LoadDefault();
    void ShowHeight();
    void SetEditText(const std::string& text);
    std::string EditText() const;
    bool m_settingText = false;
};

/// Default Row Height: the sheet's default size and whether it is automatic.
class CDefaultRowHeightDlg : public CRowHeightDlg {
public:
    explicit CDefaultRowHeightDlg(CSSView* view);
    BOOL OnInitDialog() override;
    void OnOK() override;
};

/// Column Width (template 10149).
class CColumnWidthDlg : public CSSDialog {
public:
    explicit CColumnWidthDlg(CSSView* view);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    bool m_useDefault = false;
    std::string m_widthText;
    int32_t m_unit;
    uint16_t m_width = 0; ///< in the workbook's width unit (twips when m_twips)
    bool m_twips = false;
    bool m_refresh = true;

protected:
    void MakeDefaultVariant(UINT titleId);
    bool SaveWidth();
    CSSView* m_view;

private:
    void LoadDefault();
    void ShowWidth();
    void SetEditText(const std::string& text);
    std::string EditText() const;
    bool m_settingText = false;
};

/// Default Column Width: the sheet's default width and the workbook's width unit.
class CDefColumnWidthDlg : public CColumnWidthDlg {
public:
    explicit CDefColumnWidthDlg(CSSView* view);
    BOOL OnInitDialog() override;
    void OnOK() override;
};
