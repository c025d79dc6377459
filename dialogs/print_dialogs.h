//===- dialogs/print_dialogs.h - Page Setup, Print, Preview and Printing -*- C++ -*-===//
//
// Page Setup edits a copy of the active sheet's print settings, margins typed in
// centimetres or inches (UnitConverter), and its launcher writes them back only after
// OK. The Print dialog is the system's, run on a template of our own that adds the
// "Print What" choice and a Preview button. The Print Preview dialog draws one laid-out
// page at a time through the view, and the modeless Printing dialog lets the user stop
// a running job. The view reaches the last three through the host that
// InstallPrintDialogs installs (view/print_dialog_host.h).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_dialog.h"
#include "view/print_dialog_host.h"

#include <windows.h>

#include <cstdint>

class CSSDataExchange;
class CSSView;

/// Page Setup (template 10114) over the view's active sheet.
class CPageSetupDlg : public CSSDialog {
public:
    explicit CPageSetupDlg(CSSView* view);

    void DoDataExchange(CSSDataExchange* exchange) override;
    INT_PTR DlgProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// A new unit: every field is saved in the unit shown so far and loaded again in
    /// the one chosen. A refused field keeps its last valid value, now in the new unit.
    void ConvertUnits();

    /// The margins in the order the dialog keeps their texts.
    enum MarginText { kBottomText, kFooterText, kHeaderText, kLeftText, kRightText, kTopText, kMarginCount };
    static constexpr int kMarginTextSize = 32;
    static constexpr int kHeaderFooterSize = 256;

    int m_blackAndWhite = 0;
    char m_footer[kHeaderFooterSize] = {};
    int m_gridlines = 0;
    int m_centerHorizontally = 0;
    char m_header[kHeaderFooterSize] = {};
    int m_rowHeadings = 0;
    int m_columnHeadings = 0;
    int m_centerVertically = 0;
    int m_pageOrder = -1; ///< 0 top to bottom, 1 left to right
    int m_fitToPages = 0;
    uint32_t m_pagesWide = 0;
    uint32_t m_pagesHigh = 0;
    uint32_t m_scale = 0;
    char m_marginTexts[kMarginCount][kMarginTextSize] = {};
    int32_t m_unit = -1; ///< 1 centimetres, 2 inches
    /// In inches.
    double m_bottom = 0, m_left = 0, m_right = 0, m_top = 0, m_footerMargin = 0, m_headerMargin = 0;

private:
    double& MarginInches(MarginText margin);
    void LoadMarginTexts(int32_t unit);
    void SaveMarginTexts(CSSDataExchange* exchange, int32_t unit);
    [[noreturn]] void FailMargin(CSSDataExchange* exchange, int controlId, UINT stringId);

    CSSView* m_view;
};

/// The print dialog of the view's jobs: the system's dialog on template 10137 (10138
/// before version 4 of the system), with "Print What" and Preview.
class CPrintSheetDlg : public PrintSheetDialog {
public:
    CPrintSheetDlg(BOOL setup, DWORD flags, CSSView* view);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void SetView(CSSView* view) noexcept { m_view = view; }

private:
    CSSView* m_view;
    /// OK is running for the Preview button.
    bool m_previewing = false;
};

/// Print Preview (template 10245): one page at a time, resizable, never smaller than
/// it opened.
class CPrintPreviewDlg : public CSSDialog {
public:
    CPrintPreviewDlg(CSSView* view, CSSWindow* parent);

    BOOL OnInitDialog() override;
    INT_PTR DlgProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int32_t GetPageCount() const noexcept { return m_pageCount; }
    int32_t GetCurrentPage() const noexcept { return m_currentPage; }

private:
    void FitPreviewArea();
    void DrawPage();

    CSSView* m_view;
    int32_t m_pageCount = 1;
    int32_t m_currentPage = 1;
    int32_t m_initialWidth = 0;
    int32_t m_initialHeight = 0;
};

/// Printing (template 10151): the modeless dialog of a running job; Cancel stops it.
class CPrintAbortDlg : public CSSDialog, public PrintProgress {
public:
    explicit CPrintAbortDlg(CSSView* view);
    ~CPrintAbortDlg() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;

    HWND GetWindow() const override;
    void ShowJob(const std::string& document, const std::string& device, const std::string& onPort) override;
    void ShowStatus(const std::string& status) override;

private:
    CSSView* m_view;
};

/// The launchers: Page Setup stores the sheet's settings after OK; Print Setup keeps
/// the chosen printer in the sheet.
void RunPageSetupDialog(CSSView& view);
void RunPrintSetupDialog(CSSView& view);

/// Installs the print jobs' dialogs into the view (SetPrintDialogHost).
void InstallPrintDialogs();
