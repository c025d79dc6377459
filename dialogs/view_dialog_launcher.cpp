//===- dialogs/view_dialog_launcher.cpp - The sheet view's dialog launchers ----===//

#include "dialogs/view_dialog_launcher.h"

#include "dialogs/dialog_launch.h"
#include "dialogs/format_cells_dialog.h"
#include "model/sheet.h"
#include "view/sheet_view.h"

namespace {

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
    }
    return DialogLauncher::Goto;
}

DialogLaunchState LaunchStateOf(CSSView& view, DWORD pages) {
    DialogLaunchState state;
    const CSSSheet* sheet = view.GetSheet();
    state.sheetProtected = sheet != nullptr && sheet->IsProtected();
    state.selectedRanges = static_cast<int>(view.GetSelection().GetRangeCount());
    state.selectedObjects = view.GetSelection().CountObjects();
    state.canPaste = view.CanEditPasteSpecial() != FALSE;
    state.pageMask = pages;
    return state;
}

/// Runs the dialog that passed its checks; the dialogs still to come answer 39.
int32_t RunDialog(CSSView& view, ViewDialog dialog, DWORD pages, BOOL) {
    switch (dialog) {
    case ViewDialog::FormatCells:
        return RunFormatCellsDialog(view, pages);
    default:
        return SSErrorInvalidRequest;
    }
}

} // namespace

int32_t LaunchViewDialog(ApiView& apiView, ViewDialog dialog, DWORD pages, BOOL designer) {
    auto* view = dynamic_cast<CSSView*>(&apiView);
    if (view == nullptr)
        return SSErrorInvalidRequest;
    // The box pumps messages and the host may delete the view meanwhile.
    ViewPin pin(view);
    const LaunchCheck check = CheckDialogLaunch(LauncherOf(dialog), LaunchStateOf(*view, pages));
    if (check.message != SSErrorNone)
        view->ShowErrorMessage(check.message, nullptr);
    if (!check.proceed)
        return check.result;
    return RunDialog(*view, dialog, pages, designer);
}
