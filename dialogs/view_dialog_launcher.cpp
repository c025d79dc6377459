//===- dialogs/view_dialog_launcher.cpp - The sheet view's dialog launchers ----===//

#include "dialogs/view_dialog_launcher.h"

#include "dialogs/dialog_launch.h"
#include "dialogs/find_replace_dialog.h"
#include "dialogs/format_cells_dialog.h"
#include "dialogs/format_object_dialog.h"
#include "dialogs/format_sheet_dialog.h"
#include "dialogs/measurement_units.h"
#include "dialogs/modal_dialogs.h"
#include "dialogs/options_dialog.h"
#include "dialogs/print_dialogs.h"
#include "dialogs/size_dialogs.h"
#include "dialogs/sort_dialog.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/font_record.h"
#include "model/reference_text.h"
#include "model/sheet.h"
#include "model/sheet_group.h"
#include "view/sheet_view.h"
#include "view/view_setters.h"

namespace {

// Runs the sheet view's dialogs on request. LaunchViewDialog maps the request to a launcher, has
// it checked against the view's state and, if allowed, hands it to a Run function. Those for sizes
// and sorting fill their dialog from the sheet, show it modally and change the sheet only after
// OK. Failures of such commands go to the user as messages, while the returned code tells whether
// the launch itself worked. The view is the shared state throughout and is pinned for the whole
// run.
DialogLauncher LauncherOf(ViewDialog dialog) {
    switch (dialog) {
    case ViewDialog::FormatCells:
        return DialogLauncher::FormatCells;
    case ViewDialog::FormatObject:
        return DialogLauncher::FormatObject;
    case ViewDialog::FormatSheet:
        return DialogLauncher::FormatSheet;
    case ViewDialog::Options:
        return DialogLauncher::Options;
    case ViewDialog::ColWidth:
        return DialogLauncher::ColWidth;
    case ViewDialog::DefColWidth:
        return DialogLauncher::DefColWidth;
    case ViewDialog::RowHeight:
        return DialogLauncher::RowHeight;
    case ViewDialog::DefRowHeight:
        return DialogLauncher::DefRowHeight;
    case ViewDialog::Sort:
        return DialogLauncher::Sort;
    case ViewDialog::DefinedName:
        return DialogLauncher::DefinedName;
    case ViewDialog::Find:
        return DialogLauncher::Find;
    case ViewDialog::Replace:
        return DialogLauncher::Replace;
    case ViewDialog::Insert:
        return DialogLauncher::Insert;
    case ViewDialog::Delete:
        return DialogLauncher::Delete;
    case ViewDialog::Goto:
        return DialogLauncher::Goto;
    case ViewDialog::FormatDefaultFont:
        return DialogLauncher::FormatDefaultFont;
    case ViewDialog::FilePrintSetup:
        return DialogLauncher::FilePrintSetup;
    case ViewDialog::FilePageSetup:
        return DialogLauncher::FilePageSetup;
    case ViewDialog::PasteSpecial:
        return DialogLauncher::PasteSpecial;
    case ViewDialog::Clear:
        return DialogLauncher::Clear;
    }
    // A value outside the enumeration is checked under Goto's rules; if it passes, RunDialog still
    // answers it with SSErrorInvalidRequest.
    return DialogLauncher::Goto;
}

DialogLaunchState LaunchStateOf(CSSView& view, DWORD pages) {
    DialogLaunchState state;
    const CSSSheet* sheet = view.GetSheet();
    // A view without a sheet counts as unprotected here, so the functions that need a sheet test
    // for it themselves.
    state.sheetProtected = sheet != nullptr && sheet->IsProtected();
    state.selectedRanges = static_cast<int>(view.GetSelection().GetRangeCount());
    state.selectedObjects = view.GetSelection().CountObjects();
    state.canPaste = view.CanEditPasteSpecial() != FALSE;
    state.pageMask = pages;
    return state;
}

/// Shows a nonzero code of a command the dialog's answer ran, as the user's message.
void ShowFailure(CSSView& view, int32_t code) {
    if (code != SSErrorNone)
        view.ShowErrorMessage(code, nullptr);
}

bool RanToOK(CSSView& view, CSSDialog& dialog) {
    // Cancel and a dialog that ended with an error such as -1 are alike: anything but IDOK means
    // that nothing is to be applied.
    return view.DoModalDialog(dialog) == IDOK;
}

/// Applies `change` to every selected range of the view on every selected sheet; the
/// first failure is shown.
template <typename Change>
void ForEverySelectedRange(CSSView& view, Change&& change) {
    SheetGroupIter group(&view);
    for (const CSSRange& range : view.GetSelection().GetRanges()) {
        // A failure ends the loop without undoing earlier ranges. If the second of three fails,
        // the first stays changed and the third is not touched.
        if (const int code = change(group, range)) {
            ShowFailure(view, code);
            return;
        }
    }
}

void RunSortDialog(CSSView& view) {
    CSSSheet* sheet = view.GetSheet();
    // Sort keys count from the edge of one block, so the command does nothing for several ranges
    // or none.
    if (sheet == nullptr || view.GetSelection().GetRangeCount() != 1)
        return;
    // This is a copy, so the keys are judged against the same range that supplied the suggested
    // first key.
    const CSSRange range = view.GetSelection().GetRanges()[0];
    char corner[kCellRefTextSize] = {};
    RefToText(corner, sizeof corner, static_cast<uint16_t>(range.firstRow), range.firstCol, false);
    CSSSortDlg dialog(&view);
    // The top-left cell is suggested as key 1. Left unchanged, it becomes sort key 1 in either
    // direction, the first column or the first row of the range.
    dialog.ResetKeys(corner);
    if (!RanToOK(view, dialog))
        return;
    int32_t keys[CSSSortDlg::kKeyCount] = {};
    // The count is 0 when the first key text is already unusable, and SortRange is called with it
    // all the same.
    const int keyCount = dialog.CollectSortKeys(range, keys);
    ShowFailure(view,
                sheet->SortRange(CellRef(range.firstRow, range.firstCol),
                                 CellRef(range.lastRow, range.lastCol), dialog.sortBy == 0, keys, keyCount));
}

/// The dialog moves the current cell to each match: the selection is shown in every
/// view of the sheet meanwhile, and the host hears of none of those moves.
void RunFindReplaceDialog(CSSView& view, bool replaceMode) {
    const uint16_t showSelections = view.GetSettings().GetShowSelections();
    ViewsSetShowSelections(&view, 1);
    view.SetNotificationsOn(FALSE);
    // The destructor restores the settings on every way out, including an exception that RunDialog
    // catches. The dialog is declared after this object and so is destroyed first, while
    // notifications are still off.
    struct Restore {
        CSSView& view;
        uint16_t showSelections;
        ~Restore() {
            view.SetNotificationsOn(TRUE);
            ViewsSetShowSelections(&view, showSelections);
        }
    } restore{view, showSelections};
    CFindReplaceDlg dialog(view, replaceMode);
    view.DoModalDialog(dialog);
}

void RunRowHeightDialog(CSSView& view) {
    const CSSSheet* sheet = view.GetSheet();
    if (sheet == nullptr)
        return;
    CRowHeightDlg dialog(&view);
    // The active cell's row supplies the starting values for the whole selection. If no segment is
    // found, the dialog keeps the values its constructor gave it.
    if (const SpanSegment* segment = sheet->RowSizes().Find(view.GetActiveCell().GetRow())) {
        dialog.m_height = segment->size;
        dialog.m_useDefault = segment->FollowsDefault();
        dialog.m_autoCustom = segment->IsAutoSize() ? 0 : 1;
    }
    if (!RanToOK(view, dialog))
        return;
    SetMetricMeasurement(dialog.m_unit == kUnitCentimetres);
    uint16_t height = dialog.m_height;
    bool automatic = dialog.m_autoCustom == 0;
    // Choosing the default overrides the height in the dialog: with a default of 300 twips and 400
    // typed, 300 is applied. The automatic flag comes from the sheet as well, so size and flag
    // stay a pair.
    if (dialog.m_useDefault) {
        height = sheet->RowSizes().DefaultSize();
        automatic = sheet->RowSizes().IsDefaultAutomatic();
    }
    const bool asDefault = dialog.m_useDefault;
    ForEverySelectedRange(view, [&](SheetGroupIter& group, const CSSRange& range) {
        return SheetGroup::SetRowHeight(group, range.firstRow, range.lastRow, height, automatic, asDefault);
    });
}

void RunDefaultRowHeightDialog(CSSView& view) {
    CDefaultRowHeightDlg dialog(&view);
    if (!RanToOK(view, dialog) || view.GetSheet() == nullptr)
        return;
    // The dialog has stored the new default by the time it returns with OK. Reading the size
    // before the dialog ran would apply the old one.
    const SpanList& rows = view.GetSheet()->RowSizes();
    const uint16_t height = rows.DefaultSize();
    const bool automatic = rows.IsDefaultAutomatic();
    ForEverySelectedRange(view, [&](SheetGroupIter& group, const CSSRange& range) {
        // The final true marks the selected rows as following the default, so heights they had of
        // their own are replaced.
        return SheetGroup::SetRowHeight(group, range.firstRow, range.lastRow, height, automatic, true);
    });
}

void RunColumnWidthDialog(CSSView& view) {
    const CSSSheet* sheet = view.GetSheet();
    CSSBook* book = view.GetBook();
    // The book is needed besides the sheet because the width unit belongs to the workbook.
    if (sheet == nullptr || book == nullptr)
        return;
    CColumnWidthDlg dialog(&view);
    if (const SpanSegment* segment = sheet->ColumnSizes().Find(view.GetActiveCell().GetCol())) {
        dialog.m_width = segment->size;
        dialog.m_useDefault = segment->FollowsDefault();
    }
    if (!RanToOK(view, dialog))
        return;
    // The book converts the widths it holds, the default among them, to the new unit.
    book->SetColWidthUnits(view.GetWidthUnitMetrics(), dialog.m_twips);
    // Characters are neither metric nor imperial, so choosing them leaves the remembered
    // measurement system alone.
    if (dialog.m_unit != kUnitCharacters)
        SetMetricMeasurement(dialog.m_unit == kUnitCentimetres);
    const bool asDefault = dialog.m_useDefault;
    // This has to follow SetColWidthUnits: the default is then already converted, and m_width was
    // stored in the unit that m_twips names. Read earlier, the default could be a number in the
    // old unit.
    const uint16_t width = asDefault ? sheet->ColumnSizes().DefaultSize() : dialog.m_width;
    ForEverySelectedRange(view, [&](SheetGroupIter& group, const CSSRange& range) {
        return SheetGroup::SetColWidth(group, range.firstCol, range.lastCol, width, asDefault);
    });
}

void RunDefaultColumnWidthDialog(CSSView& view) {
    CDefColumnWidthDlg dialog(&view);
    if (!RanToOK(view, dialog) || view.GetSheet() == nullptr)
        return;
    // As with the default row height, the size is read back from the sheet after OK, and the
    // selected columns are then made to follow it.
    const uint16_t width = view.GetSheet()->ColumnSizes().DefaultSize();
    ForEverySelectedRange(view, [&](SheetGroupIter& group, const CSSRange& range) {
        return SheetGroup::SetColWidth(group, range.firstCol, range.lastCol, width, true);
    });
}

void RunInsertDeleteDialog(CSSView& view, bool deleteMode) {
    CInsertDeleteDlg dialog(&view, deleteMode);
    if (!RanToOK(view, dialog))
        return;
    // shiftType is read only after OK and goes unchanged to whichever of the two commands the mode
    // selects.
    ShowFailure(view, deleteMode ? view.EditDelete(dialog.shiftType) : view.EditInsert(dialog.shiftType));
}

void RunPasteSpecialDialog(CSSView& view) {
    CPasteSpecialDlg dialog(&view);
    if (RanToOK(view, dialog))
        ShowFailure(view, view.EditPasteSpecial(dialog.what, dialog.operation));
}

void RunDefaultFontDialog(CSSView& view) {
    const CSSBook* book = view.GetBook();
    // The first font record supplies the dialog's starting choice. Without a book, or if that
    // record is not a FontRecord, the pointer is null and the dialog opens without an initial
    // font.
    const auto* font = book != nullptr ? dynamic_cast<const FontRecord*>(book->Fonts().RecordAt(0)) : nullptr;
    LOGFONTA initial{};
    if (font != nullptr) {
        // The font dialog lists screen fonts: the height is the one the view's screen shows.
        HDC dc = GetDC(view.GetSafeHwnd());
        // If no device context is available, 96 dots per inch stands in, the usual screen
        // resolution.
        const int resolution = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
        if (dc != nullptr)
            ReleaseDC(view.GetSafeHwnd(), dc);
        initial = font->ToLogFont(resolution);
    }
    CDefaultFontDlg dialog(font != nullptr ? &initial : nullptr, &view);
    if (!RanToOK(view, dialog))
        return;
    const LOGFONTA& chosen = dialog.GetLogFont();
    // iPointSize counts tenths of a point and a point is 20 twips, so doubling gives twips: 10
    // points arrive as 100 and become 200.
    const auto height = static_cast<uint16_t>(dialog.GetRecord().iPointSize * 2);
    ShowFailure(view, view.SetDefaultFont(chosen.lfFaceName, chosen.lfCharSet, height));
}

/// Clear: the user's choice as a clear type (1 all, 2 formats, 3 values); 23 when
/// cancelled.
int32_t RunClearDialog(CSSView& view, int32_t* clearType) {
    CClearDlg dialog(&view);
    // On cancel the function returns before writing, so the caller's clearType keeps its old
    // value.
    if (!RanToOK(view, dialog))
        return SSErrorCancel;
    // The dialog's choice counts from 0 and the clear types from 1, so choice 2 becomes 3, values.
    // Nothing is cleared here; the caller acts on the type.
    if (clearType != nullptr)
        *clearType = ZtClearAll + dialog.choice;
    return SSErrorNone;
}

/// Runs the dialog that passed its checks; a request that names no dialog answers 39.
int32_t RunDialog(CSSView& view, ViewDialog dialog, DWORD pages, BOOL designer) {
    // Running out of memory in a dialog becomes a return code here. Other exception types pass
    // through to the caller.
    try {
        switch (dialog) {
        case ViewDialog::FormatCells:
            return RunFormatCellsDialog(view, pages);
        case ViewDialog::FormatObject:
            return RunFormatObjectDialog(view, pages);
        case ViewDialog::FormatSheet:
            return RunFormatSheetDialog(view, pages, designer != FALSE);
        case ViewDialog::Sort:
            // The functions without a result answer SSErrorNone even when the user cancels or the
            // command fails, since they have shown the failure already.
            RunSortDialog(view);
            return SSErrorNone;
        case ViewDialog::Find:
        case ViewDialog::Replace:
            RunFindReplaceDialog(view, dialog == ViewDialog::Replace);
            return SSErrorNone;
        case ViewDialog::RowHeight:
            RunRowHeightDialog(view);
            return SSErrorNone;
        case ViewDialog::DefRowHeight:
            RunDefaultRowHeightDialog(view);
            return SSErrorNone;
        case ViewDialog::ColWidth:
            RunColumnWidthDialog(view);
            return SSErrorNone;
        case ViewDialog::DefColWidth:
            RunDefaultColumnWidthDialog(view);
            return SSErrorNone;
        case ViewDialog::Insert:
        case ViewDialog::Delete:
            RunInsertDeleteDialog(view, dialog == ViewDialog::Delete);
            return SSErrorNone;
        case ViewDialog::Goto: {
            CGotoDlg gotoDialog(view);
            // The result is not looked at: no command is run here on this dialog's answer, and the
            // same holds for the defined names below.
            view.DoModalDialog(gotoDialog);
            return SSErrorNone;
        }
        case ViewDialog::DefinedName: {
            CDefineNameDlg namesDialog(view);
            view.DoModalDialog(namesDialog);
            return SSErrorNone;
        }
        case ViewDialog::FormatDefaultFont:
            RunDefaultFontDialog(view);
            return SSErrorNone;
        case ViewDialog::PasteSpecial:
            RunPasteSpecialDialog(view);
            return SSErrorNone;
        case ViewDialog::Options:
            return RunOptionsDialog(view, pages);
        case ViewDialog::FilePageSetup:
            RunPageSetupDialog(view);
            return SSErrorNone;
        case ViewDialog::FilePrintSetup:
            RunPrintSetupDialog(view);
            return SSErrorNone;
        // Clear would also end here, but LaunchViewDialog handles it before calling this function.
        default:
            return SSErrorInvalidRequest;
        }
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    }
}

} // namespace

int32_t LaunchViewDialog(ApiView& apiView, ViewDialog dialog, DWORD pages, BOOL designer, int32_t* answer) {
    // The cast yields null for an ApiView that is not a CSSView, and such a request is refused
    // before any dialog is built.
    auto* view = dynamic_cast<CSSView*>(&apiView);
    if (view == nullptr)
        return SSErrorInvalidRequest;
    // The box pumps messages and the host may delete the view meanwhile.
    ViewPin pin(view);
    const LaunchCheck check = CheckDialogLaunch(LauncherOf(dialog), LaunchStateOf(*view, pages));
    // The message and the permission are tested separately, so a check may show a message and
    // still let the dialog open. When it does not, its own result code is returned.
    if (check.message != SSErrorNone)
        view->ShowErrorMessage(check.message, nullptr);
    if (!check.proceed)
        return check.result;
    // Clear is the only dialog that reports through `answer`; for the others the parameter is left
    // untouched.
    if (dialog == ViewDialog::Clear)
        return RunClearDialog(*view, answer);
    return RunDialog(*view, dialog, pages, designer);
}
