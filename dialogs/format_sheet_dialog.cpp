//===- dialogs/format_sheet_dialog.cpp - The Format Sheet dialog ----------------===//

#include "dialogs/format_sheet_dialog.h"

#include "dialogs/reference_exchange.h"
#include "foundation/data_exchange.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/sheet.h"
#include "model/view_settings.h"
#include "view/sheet_view.h"
#include "view/view_setters.h"

#include <commctrl.h>

#include <cstring>
#include <new>

namespace {

// Each page reads the sheet's or view's state into its own members when it is built, and
// DoDataExchange moves those members to and from the controls. OnOK writes them back only after
// UpdateData(TRUE) succeeds, so a refused entry on a page leaves that page's settings untouched.
// The view settings go out through the ViewsSet functions and the name through SetName.
// RunFormatSheetDialog checks the view, builds the dialog with the pages its mask asks for, and
// turns a memory failure into a result code.
int Flag(uint16_t flags, uint16_t bit) {
    return (flags & bit) != 0 ? 1 : 0;
}

BOOL On(int state) {
    return state != 0 ? TRUE : FALSE;
}

/// A list's index as a setting 0 to 2; no choice keeps `current`.
uint16_t ModeOf(int index, uint16_t current) {
    // A list with nothing chosen gives a negative index, as CB_ERR is -1. With `current` at 2, an
    // index of -1 gives 2 back and an index of 0 gives 0.
    return index >= 0 && index <= kMaxScrollBarMode ? static_cast<uint16_t>(index) : current;
}

} // namespace

//===-- General -------------------------------------------------------------------===//

CNamePage::CNamePage(CSSView& view) : m_view(view) {
    // Without a sheet both buffers stay empty, and OnOK then has nothing to rename.
    if (const CSSSheet* sheet = view.GetSheet()) {
        CSSStrCopyFit(m_name, sheet->GetName().GetText(), sizeof m_name);
        // Copied from the cut text rather than from the sheet, so both buffers start out equal and
        // the comparison in OnOK sees only what the user changed.
        std::memcpy(m_shown, m_name, sizeof m_shown);
    }
}

void CNamePage::DoDataExchange(CSSDataExchange* exchange) {
    // This has to come first: when saving, it fills m_name with the typed text that the lookup
    // below searches for.
    exchange->Text(kNameEdit, m_name, static_cast<int>(sizeof m_name));
    if (!exchange->IsSaving())
        return;
    const CSSBook* book = m_view.GetBook();
    const CSSSheet* holder = book != nullptr ? book->FindSheetByName(m_name) : nullptr;
    // Finding the page's own sheet is no conflict, so a name left as it was passes.
    if (holder != nullptr && holder != m_view.GetSheet())
        exchange->FailMessage(IDS_SHEET_NAME_IN_USE, nullptr, nullptr);
}

void CNamePage::OnOK() {
    if (!UpdateData(TRUE))
        return;
    CSSSheet* sheet = m_view.GetSheet();
    // The comparison is byte for byte, so changing only the case of a letter counts as a change
    // and goes on to SetName.
    if (sheet == nullptr || std::strcmp(m_name, m_shown) == 0)
        return;
    // SetName tells the user itself of a name another sheet holds.
    const CSSSheet* holder = m_view.GetBook()->FindSheetByName(m_name);
    // Worked out before SetName, because a successful rename changes what the lookup would find.
    // It keeps the user from getting two messages for one refusal.
    const bool toldByRename = holder != nullptr && holder != sheet;
    const int code = sheet->SetName(m_name, true, true);
    if (code != SSErrorNone && !toldByRename)
        m_view.ShowErrorMessage(code, nullptr);
}

//===-- View ----------------------------------------------------------------------===//

CViewPage::CViewPage(CSSView& view, bool designer) : m_view(view), m_designer(designer) {
    const SheetViewSettings& settings = view.GetSettings();
    m_formulas = Flag(settings.displayFlags, kShowFormulas);
    m_gridLines = Flag(settings.displayFlags, kShowGridLines);
    m_rowHeading = Flag(settings.displayFlags, kShowRowHeading);
    m_colHeading = Flag(settings.displayFlags, kShowColHeading);
    m_zeroValues = Flag(settings.displayFlags, kShowZeroValues);
    m_vScroll = settings.showVScrollBar;
    m_hScroll = settings.showHScrollBar;
    m_selections = settings.GetShowSelections();
    m_scale = settings.viewScale;
    m_fixedRow = settings.fixedRow;
    m_fixedRows = settings.fixedRows;
    m_fixedCol = settings.fixedCol;
    m_fixedCols = settings.fixedCols;
    // Limits past 32767 turn negative in int16_t: 40000 becomes -25536. The casts to uint16_t in
    // ApplyLimits bring 40000 back, so the two places must change together.
    m_limits = CSSRange(int16_t(settings.minRow), int16_t(settings.minCol), int16_t(settings.maxRow),
                        int16_t(settings.maxCol));
}

BOOL CViewPage::OnInitDialog() {
    CSSDialogPage::OnInitDialog();
    HWND upDown = GetDlgItem(GetSafeHwnd(), kScaleUpDown);
    // The range goes in before the position, because an up-down control clamps a new position to
    // the range it has at that moment.
    SendMessageA(upDown, UDM_SETRANGE32, kMinViewScale, kMaxViewScale);
    // Each entry is a delay in seconds and a step: the zoom moves by 1 at first and by 5 once the
    // arrow has been held for one second. The entries must stay in ascending order of delay.
    UDACCEL steps[] = {{0, 1}, {1, 5}};
    SendMessageA(upDown, UDM_SETACCEL, sizeof steps / sizeof steps[0], reinterpret_cast<LPARAM>(steps));
    SendMessageA(upDown, UDM_SETPOS32, 0, m_scale);
    if (m_designer) {
        // The group frame and the labels are hidden along with their lists. DoDataExchange and
        // OnOK test the same flag, so the hidden lists are neither read nor applied.
        for (int id : {kScrollBarGroup, kVScrollLabel, kVScrollList, kHScrollLabel, kHScrollList,
                       kSelectionsLabel, kSelectionsList})
            ShowWindow(GetDlgItem(GetSafeHwnd(), id), SW_HIDE);
    }
    return TRUE;
}

void CViewPage::DoDataExchange(CSSDataExchange* exchange) {
    exchange->Check(kFormulasBox, m_formulas);
    exchange->Check(kGridLinesBox, m_gridLines);
    exchange->Check(kZeroValuesBox, m_zeroValues);
    exchange->Check(kRowHeadingBox, m_rowHeading);
    exchange->Check(kColHeadingBox, m_colHeading);
    if (!m_designer) {
        exchange->ComboIndex(kVScrollList, m_vScroll);
        exchange->ComboIndex(kHScrollList, m_hScroll);
        exchange->ComboIndex(kSelectionsList, m_selections);
    }
    exchange->TextInt(kScaleEdit, m_scale);
    // Tested only when saving, so a stored zoom outside the range can still be shown. Both ends
    // are allowed: 10 and 400 pass, 9 and 401 are refused.
    if (exchange->IsSaving() && (m_scale < kMinViewScale || m_scale > kMaxViewScale))
        exchange->FailMessage(SSErrorBadArgument, nullptr, nullptr);
    RowRangeText(*exchange, kFixedRowsEdit, m_fixedRow, m_fixedRows);
    ColRangeText(*exchange, kFixedColsEdit, m_fixedCol, m_fixedCols);
    AreaRefText(*exchange, kLimitsEdit, m_limits);
}

void CViewPage::ApplyLimits() {
    const SheetViewSettings& settings = m_view.GetSettings();
    const auto minRow = static_cast<uint16_t>(m_limits.firstRow);
    const auto maxRow = static_cast<uint16_t>(m_limits.lastRow);
    const auto minCol = static_cast<uint16_t>(m_limits.firstCol);
    const auto maxCol = static_cast<uint16_t>(m_limits.lastCol);
    // Moving the area past its old end takes the end first, else the start.
    if (minRow > settings.maxRow) {
        // With rows 1 to 10 in force and 20 to 30 wanted, 20 is past 10, so the end moves to 30
        // before the start moves to 20. Start first, 20 would cross the old end and be ignored.
        ViewsSetMaxRow(&m_view, maxRow);
        ViewsSetMinRow(&m_view, minRow);
    } else {
        // With rows 20 to 30 in force and 1 to 10 wanted, the start drops to 1 first. End first,
        // 10 would fall below the old start of 20 and be ignored. Overlapping areas such as 5 to
        // 10 and 8 to 20 also work in this order.
        ViewsSetMinRow(&m_view, minRow);
        ViewsSetMaxRow(&m_view, maxRow);
    }
    // Columns are judged on their own: the rows may need the end first while the columns need the
    // start first.
    if (minCol > settings.maxCol) {
        ViewsSetMaxCol(&m_view, maxCol);
        ViewsSetMinCol(&m_view, minCol);
    } else {
        ViewsSetMinCol(&m_view, minCol);
        ViewsSetMaxCol(&m_view, maxCol);
    }
}

void CViewPage::OnOK() {
    if (!UpdateData(TRUE))
        return;
    ViewsSetShowFormulas(&m_view, On(m_formulas));
    ViewsSetShowGridLines(&m_view, On(m_gridLines));
    ViewsSetShowRowHeading(&m_view, On(m_rowHeading));
    ViewsSetShowColHeading(&m_view, On(m_colHeading));
    ViewsSetShowZeroValues(&m_view, On(m_zeroValues));
    if (!m_designer) {
        // The view's present values serve as the fallback for a list that has no choice.
        const SheetViewSettings& settings = m_view.GetSettings();
        ViewsSetShowVScrollBar(&m_view, ModeOf(m_vScroll, settings.showVScrollBar));
        ViewsSetShowHScrollBar(&m_view, ModeOf(m_hScroll, settings.showHScrollBar));
        ViewsSetShowSelections(&m_view, ModeOf(m_selections, settings.GetShowSelections()));
    }
    // The cast loses nothing, since saving has already refused a zoom outside 10 to 400.
    ViewsSetViewScale(&m_view, static_cast<uint16_t>(m_scale));
    ApplyLimits();
    ViewsSetFixedRows(&m_view, m_fixedRow, m_fixedRows);
    ViewsSetFixedCols(&m_view, m_fixedCol, m_fixedCols);
}

//===-- Edit ----------------------------------------------------------------------===//

CEditOptionsPage::CEditOptionsPage(CSSView& view) : m_view(view) {
    // The boxes draw on two separate flag words, displayFlags and permissionFlags. A bit tested
    // against the wrong word still compiles but reads an unrelated setting, so check the word when
    // adding a box.
    const SheetViewSettings& settings = view.GetSettings();
    m_arrows = Flag(settings.displayFlags, kAllowArrows);
    m_delete = Flag(settings.permissionFlags, kAllowDelete);
    m_tabs = Flag(settings.permissionFlags, kAllowTabs);
    m_inCellEditing = Flag(settings.displayFlags, kAllowInCellEditing);
    m_enterMovesDown = Flag(settings.permissionFlags, kEnterMovesDown);
    m_resize = Flag(settings.displayFlags, kAllowResize);
    m_fillRange = Flag(settings.displayFlags, kAllowFillRange);
    m_moveRange = Flag(settings.displayFlags, kAllowMoveRange);
    m_editHeaders = Flag(settings.permissionFlags, kAllowEditHeaders);
    m_allowFormulas = Flag(settings.displayFlags, kAllowFormulas);
}

void CEditOptionsPage::DoDataExchange(CSSDataExchange* exchange) {
    exchange->Check(kArrowsBox, m_arrows);
    exchange->Check(kDeleteBox, m_delete);
    exchange->Check(kTabsBox, m_tabs);
    exchange->Check(kInCellEditingBox, m_inCellEditing);
    exchange->Check(kEnterMovesDownBox, m_enterMovesDown);
    exchange->Check(kResizeBox, m_resize);
    exchange->Check(kFillRangeBox, m_fillRange);
    exchange->Check(kMoveRangeBox, m_moveRange);
    exchange->Check(kEditHeadersBox, m_editHeaders);
    exchange->Check(kFormulasBox, m_allowFormulas);
}

void CEditOptionsPage::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // Every box is sent to its setter, whether the user changed it or not.
    ViewsSetAllowArrows(&m_view, On(m_arrows));
    ViewsSetAllowDelete(&m_view, On(m_delete));
    ViewsSetAllowTabs(&m_view, On(m_tabs));
    ViewsSetAllowInCellEditing(&m_view, On(m_inCellEditing));
    ViewsSetEnterMovesDown(&m_view, On(m_enterMovesDown));
    ViewsSetAllowResize(&m_view, On(m_resize));
    ViewsSetAllowFillRange(&m_view, On(m_fillRange));
    ViewsSetAllowMoveRange(&m_view, On(m_moveRange));
    ViewsSetAllowEditHeaders(&m_view, On(m_editHeaders));
    ViewsSetAllowFormulas(&m_view, On(m_allowFormulas));
}

//===-- Selection -----------------------------------------------------------------===//

CSheetOptionsPage::CSheetOptionsPage(CSSView& view) : m_view(view) {
    const SheetViewSettings& settings = view.GetSettings();
    m_selections = Flag(settings.displayFlags, kAllowSelections);
    m_objectSelections = Flag(settings.permissionFlags, kAllowObjSelections);
    m_rowMode = Flag(settings.permissionFlags, kRowMode);
}

void CSheetOptionsPage::DoDataExchange(CSSDataExchange* exchange) {
    // The Edit page uses these same three control numbers for other boxes. That works because each
    // page looks up controls in its own window.
    exchange->Check(kSelectionsBox, m_selections);
    exchange->Check(kObjectSelectionsBox, m_objectSelections);
    exchange->Check(kRowModeBox, m_rowMode);
}

void CSheetOptionsPage::OnOK() {
    if (!UpdateData(TRUE))
        return;
    ViewsSetAllowSelections(&m_view, On(m_selections));
    ViewsSetAllowObjSelections(&m_view, On(m_objectSelections));
    ViewsSetRowMode(&m_view, On(m_rowMode));
}

//===-- The dialog ----------------------------------------------------------------===//

CFormatSheetDlg::CFormatSheetDlg(DWORD mask, CSSView& view, bool designer)
    : CSSTabbedDialog(IDS_FORMAT_SHEET_CAPTION, &view) {
    // A mask with the top bit set names the pages to leave out. For example, 0x80004000 becomes
    // 0x7FFFBFFF, which drops General and keeps View, Edit and Selection.
    if ((mask & 0x80000000u) != 0)
        mask = ~mask;
    try {
        // The pages are added in the order General, View, Edit, Selection, which is not the
        // numeric order of their bits. The unique_ptr members own the pages and AddPage is handed
        // a plain pointer, so a page has to be stored in its member before it is added.
        if ((mask & kSheetGeneralPageBit) != 0) {
            m_name = std::make_unique<CNamePage>(view);
            AddPage(m_name.get());
        }
        if ((mask & kSheetViewPageBit) != 0) {
            m_viewPage = std::make_unique<CViewPage>(view, designer);
            AddPage(m_viewPage.get());
        }
        if ((mask & kSheetEditPageBit) != 0) {
            m_edit = std::make_unique<CEditOptionsPage>(view);
            AddPage(m_edit.get());
        }
        if ((mask & kSheetSelectionPageBit) != 0) {
            m_selection = std::make_unique<CSheetOptionsPage>(view);
            AddPage(m_selection.get());
        }
    } catch (const std::bad_alloc&) {
        // RunFormatSheetDialog catches CSSMemoryException and not bad_alloc, so the failure is
        // translated here. Pages already built are freed by their members as the constructor
        // unwinds.
        ThrowMemoryException();
    }
}

CFormatSheetDlg::~CFormatSheetDlg() = default;

int32_t RunFormatSheetDialog(CSSView& view, DWORD mask, bool designer) {
    // CNamePage::OnOK uses the book without testing it, so this check must stay ahead of building
    // the dialog.
    if (view.GetSheet() == nullptr || view.GetBook() == nullptr)
        return SSErrorNoTable;
    try {
        CFormatSheetDlg dialog(mask, view, designer);
        view.DoModalDialog(dialog);
        // The result of the modal run is not looked at, so the caller gets this code however the
        // user closed the dialog.
        return SSErrorNone;
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    }
}
