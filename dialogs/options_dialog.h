//===- dialogs/options_dialog.h - The Options dialog and its pages --*- C++ -*-===//
//
// The Options dialog edits what a view and its workbook hold beyond the cells: the
// view's title, edit bar, tabs and data-transfer range (General), the workbook's
// calculation settings (Calculation), its custom fill lists (AutoFill) and its
// palette (Color).
//
// General, Calculation and Color serve twice: as tabs of the dialog over a view, and
// as the control's property pages, which reach the view through the control object
// (CSSPropertyPage). Each therefore has two constructors: the dialog form loads from
// the view at once; the property form starts from the defaults and loads when the
// frame hands it the control. Loading (LoadFromBook) and writing (OnOK) are split so
// that a property page built over one of these adds its own fields to both.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "dialogs/colour_picker.h"
#include "dialogs/dialog_launch.h"
#include "dialogs/dialog_page.h"
#include "dialogs/property_page.h"
#include "dialogs/tabbed_dialog.h"
#include "foundation/cell_ranges.h"
#include "model/palette.h"
#include "resources/string_ids.h"

#include <windows.h>

#include <array>
#include <cstdint>

class CSSView;

/// The Options dialog's page bits, in tab order.
enum OptionsPageBit : DWORD {
    kAutoFillPageBit = 1024,
    kCalculationPageBit = 2048,
    kColorPageBit = 4096,
    kGeneralPageBit = 16384,
};

//===-- General ------------------------------------------------------------------===//

/// The view's title, edit bar, sheet tabs, type markers and data-transfer range
/// (template 12444, whose ids are its tab text's too).
///
/// The template also carries the controls of the property form (headings, title,
/// Enabled, border, designer), hidden: the dialog form leaves them so.
class CGeneralOptionsPage : public CSSPropertyPage {
public:
    static constexpr int kAppNameEdit = 10321;
    static constexpr int kTransferRangeEdit = 10327;
    static constexpr int kTabsList = 10325;
    static constexpr int kEditBarBox = 10324;
    static constexpr int kCellReferenceBox = 10323;
    static constexpr int kTypeMarkersBox = 10326;
    // Shown by the property form only.
    static constexpr int kTransferHeadingsBox = 10127;
    static constexpr int kTitleLabel = 10330;
    static constexpr int kTitleEdit = 10331;
    static constexpr int kEnabledBox = 10332;
    static constexpr int kBorderBox = 10333;
    static constexpr int kAllowDesignerBox = 10126;
    static constexpr int kLaunchDesignerButton = 10334;

    static constexpr int kAppNameBytes = 256;
    static constexpr int kTransferRangeBytes = 256;

    /// Property form: the defaults, until the frame hands the page a control.
    CGeneralOptionsPage();
    /// Dialog form over `view`, loaded from it.
    explicit CGeneralOptionsPage(CSSView* view);

    UINT PageTemplateId() const override { return IDD_GENERAL_OPTIONS_PAGE; }
    UINT PageCaptionId() const override { return IDD_GENERAL_OPTIONS_PAGE; }

    /// Empty name, every flag off, no tabs, the data-transfer range A1:IV16384 of
    /// the first sheet.
    void ResetDefaults() override;
    /// The view's title (empty when it does not fit), its flags, tabs and
    /// data-transfer range; FALSE without a view.
    BOOL LoadFromBook(WPARAM flag) override;
    void DoDataExchange(CSSDataExchange* exchange) override;
    /// Clicks, list selections and edit changes mark the page modified.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    /// Saves the controls, then writes the title (unless one too long to show was left
    /// empty), the edit bar, the tabs, the type markers, the headings flag and the
    /// data-transfer range to the view.
    void OnOK() override;

protected:
    char m_appName[kAppNameBytes] = {};
    int m_showEditBar = 0;
    int m_showCellReference = 0;
    /// 0 off, 1 bottom, 2 top.
    int m_showTabs = 0;
    int m_showTypeMarkers = 0;
    int m_transferHeadings = 0;
    CSSRange3D m_transferRange;

private:
    /// The view's title did not fit the name field, which shows it empty.
    bool m_titleTooLong = false;
};

//===-- Calculation --------------------------------------------------------------===//

/// The workbook's recalculation, iteration and precision (template 12450).
class CCalculationPage : public CSSPropertyPage {
public:
    static constexpr int kAutoRecalcBox = 10103;
    static constexpr int kIterationBox = 10104;
    static constexpr int kMaxIterationsEdit = 10105;
    static constexpr int kMaxChangeEdit = 10106;
    static constexpr int kPrecisionAsDisplayedBox = 10107;

    static constexpr int32_t kMinIterations = 1;
    static constexpr int32_t kMaxIterations = 1000;
    static constexpr double kMaxChangeLimit = 999999999999.0;

    CCalculationPage();
    explicit CCalculationPage(CSSView* view);

    UINT PageTemplateId() const override { return IDD_CALCULATION_PAGE; }
    UINT PageCaptionId() const override { return IDD_CALCULATION_PAGE; }

    /// Automatic, no iteration, a change of 0 in at most 1 iteration, full precision.
    void ResetDefaults() override;
    BOOL LoadFromBook(WPARAM flag) override;
    /// Refuses an iteration count outside 1 to 1000 and a change outside 0 to
    /// 999999999999; turning precision as displayed on asks first (12456), and Cancel
    /// refuses the page.
    void DoDataExchange(CSSDataExchange* exchange) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    /// Saves the controls and writes them to the workbook.
    void OnOK() override;

protected:
    int m_autoRecalc = 1;
    int m_iteration = 0;
    double m_maxChange = 0.0;
    int32_t m_maxIterations = 1;
    int m_precisionAsDisplayed = 0;
    /// Whether the workbook rounded to the displayed precision when the page loaded:
    /// only turning it on loses digits.
    int m_precisionAtLoad = 0;

private:
    /// The warning of 12456 over the page; true for OK.
    bool ConfirmPrecisionLoss();

    /// The user accepted the loss for the box as it stands (a click on it asks again).
    bool m_precisionConfirmed = false;
};

//===-- AutoFill -----------------------------------------------------------------===//

/// The workbook's custom fill lists (template 12451; dialog only). Add and Delete
/// change the workbook at once.
class CAutoFillPage : public CSSDialogPage {
public:
    static constexpr int kListsList = 12055;
    static constexpr int kCurrentListEdit = 10196;
    static constexpr int kAddButton = 10189;
    static constexpr int kDeleteButton = 10190;
    static constexpr int kListTextBytes = 256;

    explicit CAutoFillPage(CSSView& view) : m_view(view) {}

    UINT PageTemplateId() const override { return IDD_AUTOFILL_PAGE; }
    UINT PageCaptionId() const override { return IDD_AUTOFILL_PAGE; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    /// A list still being edited is stored as Add stores it.
    void OnOK() override;

private:
    /// Lists the workbook's lists and "(New List)", keeping the selection.
    void FillLists();
    /// Shows the selected list's items in the edit, unmodified.
    void ShowSelectedList();
    void EnableButtons();
    /// The selected list's number (1-based), or the number a new list would get.
    int SelectedListNumber() const;
    bool IsNewListSelected() const;
    bool IsEditModified() const;
    int ListCount() const;
    void AddList();
    void DeleteList();

    CSSView& m_view;
};

//===-- Color --------------------------------------------------------------------===//

/// The workbook's palette (template 12455): 56 swatches for entries 8 to 63.
class CColorPalettePage : public CSSPropertyPage {
public:
    static constexpr int kEditButton = 10004;
    static constexpr int kDefaultColorButton = 10003;
    static constexpr int kDefaultPaletteButton = 10005;
    /// The swatches' control ids, in reading order, rows of kSwatchColumns.
    static constexpr int kFirstSwatchId = 10020;
    static constexpr int kSwatchCount = kPaletteSize - kFirstUserColor;
    static constexpr int kSwatchColumns = 8;

    CColorPalettePage();
    explicit CColorPalettePage(CSSView* view);

    UINT PageTemplateId() const override { return IDD_COLOR_PALETTE_PAGE; }
    UINT PageCaptionId() const override { return IDD_COLOR_PALETTE_PAGE; }

    /// The default palette.
    void ResetDefaults() override;
    /// The workbook's palette; the swatches repaint.
    BOOL LoadFromBook(WPARAM flag) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    /// The entries become the workbook's palette and every view repaints.
    void OnOK() override;

    /// The palette entry of the current swatch.
    int CurrentEntry() const noexcept { return m_current + kFirstUserColor; }
    COLORREF EntryColor(int entry) const;

protected:
    /// One swatch: an owner-drawn button showing one entry of the page's copy.
    class CSwatch : public CSSChildControl {
    public:
        CSwatch() = default;
        void Attach(CColorPalettePage* page, int index) noexcept {
            m_page = page;
            m_index = index;
        }
        /// The frame (a focus frame when focused, which makes it current), then, for a
        /// whole drawing, an inner frame and the colour.
        void DrawItem(DRAWITEMSTRUCT* item) override;

    private:
        CColorPalettePage* m_page = nullptr;
        int m_index = 0;
    };

    /// The colour dialog for the current swatch; OK stores its colour.
    void EditCurrent();
    /// Takes entries from the default palette (the current one, or all).
    void RestoreDefaults(bool allEntries);
    void RepaintSwatches();
    void RepaintSwatch(int index);
    void FocusCurrent();

    PALETTEENTRY m_entries[kPaletteSize] = {};
    std::array<CSwatch, kSwatchCount> m_swatches;
    /// The index of the current swatch (0 for entry 8).
    int m_current = 0;
};

//===-- The dialog ---------------------------------------------------------------===//

/// The Options dialog over a view (caption 12440). The caller has checked the mask.
class COptionsDlg : public CSSTabbedDialog {
public:
    /// Adds the pages the mask names (complemented when bit 31 is set) in the order
    /// General, Calculation, AutoFill, Color.
    COptionsDlg(DWORD mask, CSSView& view);

protected:
    UINT* GetLastPageStore() override { return &s_lastPage; }

private:
    static inline UINT s_lastPage = 0;

    CGeneralOptionsPage m_general;
    CCalculationPage m_calculation;
    CAutoFillPage m_autoFill;
    CColorPalettePage m_color;
};

/// The view's Options launcher after its checks: runs the dialog; 0.
int32_t RunOptionsDialog(CSSView& view, DWORD mask);
