//===- dialogs/format_cells_dialog.h - The Format Cells dialog -----*- C++ -*-===//
//
// Format Cells edits the format of every cell of the view's selection at once. The
// dialog holds one CellFormatDesc, filled from the selection (an attribute is given
// only where every selected cell agrees); each page shows what is given, leaves the
// rest blank or indeterminate, and writes back only what the user changed; OK applies
// the description, so an attribute left alone stays as it is in every cell.
//
// The Font, Border and Patterns pages live elsewhere and are added through makers
// they install; the dialog shows the pages that exist.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "dialogs/dialog_page.h"
#include "dialogs/tabbed_dialog.h"
#include "foundation/system_controls.h"
#include "model/number_format.h"
#include "resources/string_ids.h"

#include <windows.h>

#include <cstdint>
#include <memory>

class CellFormatDesc;
class CSSView;

/// Template (and tab text) ids of the pages, the dialog's caption and its texts.
inline constexpr UINT kAlignmentPageId = IDD_ALIGNMENT_PAGE;
inline constexpr UINT kNumberPageId = IDD_NUMBER_PAGE;
inline constexpr UINT kProtectionPageId = IDD_PROTECTION_PAGE;
inline constexpr UINT kValidationPageId = IDD_VALIDATION_PAGE;
inline constexpr UINT kNumberCategoriesTextId = IDS_NUMBER_CATEGORIES;
inline constexpr UINT kFormatCellsCaptionId = IDS_FORMAT_CELLS_CAPTION;
inline constexpr UINT kInvalidCustomFormatTextId = IDS_INVALID_CUSTOM_FORMAT;

/// The page bits of Format Cells, in tab order.
enum FormatCellsPageBit : DWORD {
    kNumberPageBit = 1,
    kAlignmentPageBit = 2,
    kFontPageBit = 4,
    kBorderPageBit = 8,
    kPatternsPageBit = 16,
    kProtectionPageBit = 32,
    kValidationPageBit = 64,
};

/// A page of Format Cells: its template id is its tab text's id too.
class CFormatCellsPage : public CSSDialogPage {
public:
    CFormatCellsPage(UINT templateId, CellFormatDesc& desc, CSSView& view)
        : m_desc(desc), m_view(view), m_pageId(templateId) {}
    UINT PageTemplateId() const override { return m_pageId; }
    UINT PageCaptionId() const override { return m_pageId; }

protected:
    CellFormatDesc& m_desc;
    CSSView& m_view;

private:
    UINT m_pageId;
};

/// The number format: a category list, the format text and the formats of the
/// book in that category, with a sample of the active cell's value.
class CNumberPage : public CFormatCellsPage {
public:
    static constexpr int kCategoryList = 10283;
    static constexpr int kFormatEdit = 10284;
    static constexpr int kFormatList = 10285;
    static constexpr int kSample = 10234;
    static constexpr int kDeleteButton = 10190;
    /// Posted after every change of the edit or the lists, and at start.
    static constexpr UINT kRefreshSample = WM_USER + 1;
    static constexpr int kFormatTextBytes = 1024;

    CNumberPage(CellFormatDesc& desc, CSSView& view) : CFormatCellsPage(kNumberPageId, desc, view) {}

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    INT_PTR DlgProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// Saving refuses a format text that does not read, with 12000, and keeps the page.
    void DoDataExchange(CSSDataExchange* exchange) override;
    void OnOK() override;

private:
    void FillCategoryList();
    void FillFormatList();
    void RefreshSample();
    void PostRefresh();
    /// The category list's entry for a format, or -1 for a format listed only under "All".
    static int CategoryOfKind(uint32_t kind, bool dateSelected, bool hasDatePart);

    char m_format[kFormatTextBytes] = {};
};

/// Horizontal and vertical alignment and wrapping.
class CAlignmentPage : public CFormatCellsPage {
public:
    static constexpr int kHorizontalList = 10282;
    static constexpr int kVerticalList = 10283;
    static constexpr int kWrapBox = 10115;

    CAlignmentPage(CellFormatDesc& desc, CSSView& view) : CFormatCellsPage(kAlignmentPageId, desc, view) {}

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CSSDataExchange* exchange) override;
    void OnOK() override;

private:
    int m_horizontal = -1;
    int m_vertical = -1;
    int m_wrap = BST_INDETERMINATE;
    /// The horizontal list offers six entries for seven alignments (Justify shows as
    /// Fill): only a choice the user made is written back.
    bool m_horizontalChanged = false;
    CSSButton m_wrapBox;
};

/// The cells' lock and hidden flags.
class CProtectionPage : public CFormatCellsPage {
public:
    static constexpr int kLockedBox = 10107;
    static constexpr int kHiddenBox = 10108;

    CProtectionPage(CellFormatDesc& desc, CSSView& view) : CFormatCellsPage(kProtectionPageId, desc, view) {}

    BOOL OnInitDialog() override;
    void DoDataExchange(CSSDataExchange* exchange) override;
    void OnOK() override;

private:
    int m_locked = BST_INDETERMINATE;
    int m_hidden = BST_INDETERMINATE;
    CSSButton m_lockedBox;
    CSSButton m_hiddenBox;
};

/// The validation rule and its message; a page the user did not edit changes no
/// cell's validation.
class CValidationPage : public CFormatCellsPage {
public:
    static constexpr int kRuleEdit = 10213;
    static constexpr int kTextEdit = 10214;
    static constexpr int kRuleBytes = 1024;
    static constexpr int kTextBytes = 256;

    CValidationPage(CellFormatDesc& desc, CSSView& view) : CFormatCellsPage(kValidationPageId, desc, view) {}

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CSSDataExchange* exchange) override;
    void OnOK() override;

private:
    char m_rule[kRuleBytes] = {};
    char m_text[kTextBytes] = {};
    bool m_ruleChanged = false;
    bool m_textChanged = false;
};

/// The pages of Format Cells that come from elsewhere.
enum class FormatCellsExternalPage { Font, Border, Patterns };
/// Makes such a page over the dialog's description and view.
using FormatCellsPageMaker = std::unique_ptr<CSSDialogPage> (*)(CellFormatDesc& desc, CSSView& view);
/// Installs (or, with null, removes) the maker of an external page.
void SetFormatCellsPageMaker(FormatCellsExternalPage page, FormatCellsPageMaker maker) noexcept;
/// Installs the Font, Border and Patterns pages of this library (start-up does).
void InstallFormatCellsPages() noexcept;

/// The Format Cells dialog over a view. The caller has checked the mask.
class CFormatCellsDlg : public CSSTabbedDialog {
public:
    /// Builds the pages the mask names (complemented when bit 31 is set); the Number,
    /// Protection and Validation pages only when the selection holds a cell range.
    /// Throws CSSMemoryException.
    CFormatCellsDlg(DWORD mask, CSSView& view);
    ~CFormatCellsDlg() override;

    /// 35 when no page was added, else the code of reading the selection's format.
    int32_t GetResultCode() const noexcept { return m_resultCode; }
    /// Runs the dialog over the view; after OK the description goes to the selection.
    INT_PTR RunOverView();

protected:
    UINT* GetLastPageStore() override { return &s_lastPage; }

private:
    static inline UINT s_lastPage = 0;

    CSSView& m_view;
    std::unique_ptr<CellFormatDesc> m_desc;
    std::unique_ptr<CNumberPage> m_number;
    std::unique_ptr<CAlignmentPage> m_alignment;
    std::unique_ptr<CSSDialogPage> m_font;
    std::unique_ptr<CSSDialogPage> m_border;
    std::unique_ptr<CSSDialogPage> m_patterns;
    std::unique_ptr<CProtectionPage> m_protection;
    std::unique_ptr<CValidationPage> m_validation;
    int32_t m_resultCode = 0;
};

/// The view's Format Cells launcher after its checks: the dialog's construction code
/// when nonzero (nothing shown), else 0 once the dialog has run.
int32_t RunFormatCellsDialog(CSSView& view, DWORD mask);
