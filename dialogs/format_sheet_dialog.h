//===- dialogs/format_sheet_dialog.h - The Format Sheet dialog ---------*- C++ -*-===//
//
// Format Sheet edits the active sheet's name and the display and editing settings of
// the view (SheetViewSettings). Each setting goes through the view setters, which
// change every view of the sheet. Opened from the workbook designer, the View page
// leaves the scroll bars and the selection display alone: the designer's frame has
// its own.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "dialogs/dialog_page.h"
#include "dialogs/tabbed_dialog.h"
#include "foundation/cell_ranges.h"
#include "resources/string_ids.h"

#include <windows.h>

#include <cstdint>
#include <memory>

class CSSView;

/// The page bits of Format Sheet.
enum FormatSheetPageBit : DWORD {
    kSheetEditPageBit = 8192,
    kSheetGeneralPageBit = 16384,
    kSheetViewPageBit = 32768,
    kSheetSelectionPageBit = 65536,
};

/// The sheet's name ("General").
class CNamePage : public CSSDialogPage {
public:
    static constexpr int kNameEdit = 10198;
    static constexpr int kNameBytes = 32;

    explicit CNamePage(CSSView& view);

    UINT PageTemplateId() const override { return IDD_SHEET_NAME_PAGE; }
    UINT PageCaptionId() const override { return IDD_SHEET_NAME_PAGE; }

    /// Saving refuses the name of another sheet of the workbook with 12354.
    void DoDataExchange(CSSDataExchange* exchange) override;
    /// Renames the sheet when the name was changed; a refusal is shown.
    void OnOK() override;

private:
    CSSView& m_view;
    /// The name as the page showed it, so that a long name the field cut is kept
    /// unless the user changes it.
    char m_shown[kNameBytes] = {};
    char m_name[kNameBytes] = {};
};

/// What the sheet shows: formulas, gridlines, headings, zeros, the scroll bars and the
/// selection, the zoom, the frozen rows and columns and the usable area.
class CViewPage : public CSSDialogPage {
public:
    static constexpr int kFormulasBox = 10305;
    static constexpr int kGridLinesBox = 10161;
    static constexpr int kZeroValuesBox = 10164;
    static constexpr int kRowHeadingBox = 10306;
    static constexpr int kColHeadingBox = 10163;
    static constexpr int kFixedRowsEdit = 10349;
    static constexpr int kFixedColsEdit = 10350;
    static constexpr int kLimitsEdit = 10348;
    static constexpr int kScaleEdit = 10310;
    static constexpr int kScaleUpDown = 10311;
    static constexpr int kScrollBarGroup = 10312;
    static constexpr int kVScrollList = 10307;
    static constexpr int kHScrollList = 10308;
    static constexpr int kSelectionsList = 10309;
    /// The labels of the three lists.
    static constexpr int kVScrollLabel = 10313;
    static constexpr int kHScrollLabel = 10314;
    static constexpr int kSelectionsLabel = 10315;

    /// `designer`: the scroll-bar and selection settings are neither shown nor set.
    CViewPage(CSSView& view, bool designer);

    UINT PageTemplateId() const override { return IDD_VIEW_PAGE; }
    UINT PageCaptionId() const override { return IDD_VIEW_PAGE; }

    /// The up-down runs from 10 to 400, by 5 when held; the designer's lists hide.
    BOOL OnInitDialog() override;
    /// Saving refuses a zoom outside 10 to 400 with 2.
    void DoDataExchange(CSSDataExchange* exchange) override;
    void OnOK() override;

private:
    /// Sets the usable rows and columns so that the first never passes the last on
    /// the way (the setters ignore a limit that would cross the other).
    void ApplyLimits();

    CSSView& m_view;
    bool m_designer;
    int m_formulas = 0;
    int m_gridLines = 0;
    int m_rowHeading = 0;
    int m_colHeading = 0;
    int m_zeroValues = 0;
    int m_vScroll = 0;
    int m_hScroll = 0;
    int m_selections = 0;
    int32_t m_scale = 100;
    uint16_t m_fixedRow = 0;
    uint16_t m_fixedRows = 0;
    uint16_t m_fixedCol = 0;
    uint16_t m_fixedCols = 0;
    CSSRange m_limits;
};

/// What the keyboard and the mouse may do.
class CEditOptionsPage : public CSSDialogPage {
public:
    static constexpr int kArrowsBox = 10316;
    static constexpr int kDeleteBox = 10317;
    static constexpr int kTabsBox = 10318;
    static constexpr int kInCellEditingBox = 10324;
    static constexpr int kEnterMovesDownBox = 10325;
    static constexpr int kResizeBox = 10319;
    static constexpr int kFillRangeBox = 10320;
    static constexpr int kMoveRangeBox = 10321;
    static constexpr int kEditHeadersBox = 10322;
    static constexpr int kFormulasBox = 10323;

    explicit CEditOptionsPage(CSSView& view);

    UINT PageTemplateId() const override { return IDD_EDIT_OPTIONS_PAGE; }
    UINT PageCaptionId() const override { return IDD_EDIT_OPTIONS_PAGE; }

    void DoDataExchange(CSSDataExchange* exchange) override;
    void OnOK() override;

private:
    CSSView& m_view;
    int m_arrows = 0;
    int m_delete = 0;
    int m_tabs = 0;
    int m_inCellEditing = 0;
    int m_enterMovesDown = 0;
    int m_resize = 0;
    int m_fillRange = 0;
    int m_moveRange = 0;
    int m_editHeaders = 0;
    int m_allowFormulas = 0;
};

/// Whether cells and objects may be selected, and whether whole rows are.
class CSheetOptionsPage : public CSSDialogPage {
public:
    static constexpr int kSelectionsBox = 10319;
    static constexpr int kObjectSelectionsBox = 10320;
    static constexpr int kRowModeBox = 10321;

    explicit CSheetOptionsPage(CSSView& view);

    UINT PageTemplateId() const override { return IDD_SHEET_OPTIONS_PAGE; }
    UINT PageCaptionId() const override { return IDD_SHEET_OPTIONS_PAGE; }

    void DoDataExchange(CSSDataExchange* exchange) override;
    void OnOK() override;

private:
    CSSView& m_view;
    int m_selections = 0;
    int m_objectSelections = 0;
    int m_rowMode = 0;
};

/// The Format Sheet dialog over a view with a sheet. The caller has checked the mask.
class CFormatSheetDlg : public CSSTabbedDialog {
public:
    /// Builds the pages the mask names (complemented when bit 31 is set). Throws
    /// CSSMemoryException.
    CFormatSheetDlg(DWORD mask, CSSView& view, bool designer);
    ~CFormatSheetDlg() override;

protected:
    UINT* GetLastPageStore() override { return &s_lastPage; }

private:
    static inline UINT s_lastPage = 0;

    std::unique_ptr<CNamePage> m_name;
    std::unique_ptr<CViewPage> m_viewPage;
    std::unique_ptr<CEditOptionsPage> m_edit;
    std::unique_ptr<CSheetOptionsPage> m_selection;
};

/// The view's Format Sheet launcher after its checks: 10 without a sheet, else 0 once
/// the dialog has run.
int32_t RunFormatSheetDialog(CSSView& view, DWORD mask, bool designer);
