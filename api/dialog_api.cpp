//===- api/dialog_api.cpp - The end-user dialogs through the API ----------===//

#include "api/dialog_api.h"

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "foundation/installed_service.h"
#include "model/book.h"
#include "model/model_view.h"

namespace {

constinit InstalledService<ViewDialogLauncher> g_launcher("the dialog launcher of the dialogs");

/// Runs `dialog` over `view` with the view and its workbook pinned; the
/// launcher's code, 1 when none is installed.
int32_t OpenDialog(ApiView& view, ViewDialog dialog, DWORD pages, BOOL designer) {
    const ViewDialogLauncher launch = g_launcher.Get();
    if (launch == nullptr)
        return SSErrorGeneral;
    ViewPin viewPin(view.GetModelView());
    BookPin bookPin(view.GetBook());
    return launch(view, dialog, pages, designer, nullptr);
}

/// A tabbed dialog: its page mask is checked by the view; the launcher's code.
int32_t LaunchTabbed(HSS hss, ViewDialog dialog, int pages, BOOL designer = FALSE) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        return OpenDialog(view, dialog, static_cast<DWORD>(pages), designer);
    });
}

/// A dialog whose outcome the host does not hear: 0 once the handle is good. The
/// size dialogs work on the selected ranges, so they refuse (35) when there are none.
int32_t LaunchSimple(HSS hss, ViewDialog dialog, bool needsRange = false) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        if (needsRange && view.CountSelectedRanges() == 0)
            return SSErrorSelection;
        OpenDialog(view, dialog, 0, FALSE);
        return SSErrorNone;
    });
}

constexpr int kFontPageMask = 4;
constexpr int kPatternsPageMask = 16;

} // namespace

void SetViewDialogLauncher(ViewDialogLauncher launcher) {
    g_launcher.Install(launcher);
}

ViewDialogLauncher GetViewDialogLauncher() {
    return g_launcher.Get();
}

//===-- Tabbed dialogs ---------------------------------------------------------===//

int32_t ZTAPI SSFormatCellsDlg(HSS hss, int pages) {
    return LaunchTabbed(hss, ViewDialog::FormatCells, pages);
}
int32_t ZTAPI SSFormatObjectDlg(HSS hss, int pages) {
    return LaunchTabbed(hss, ViewDialog::FormatObject, pages);
}
int32_t ZTAPI SSFormatSheetDlg(HSS hss, int pages, int designer) {
    return LaunchTabbed(hss, ViewDialog::FormatSheet, pages, designer != 0 ? TRUE : FALSE);
}
int32_t ZTAPI SSOptionsDlg(HSS hss, int pages) {
    return LaunchTabbed(hss, ViewDialog::Options, pages);
}
int32_t ZTAPI SSFormatFontDlg(HSS hss) {
    return LaunchTabbed(hss, ViewDialog::FormatCells, kFontPageMask);
}

int32_t ZTAPI SSFormatPatternDlg(HSS hss) {
    return SSWithView(hss, [&](ApiView& view) -> int32_t {
        // Patterns belong to cells and to single objects alike: the selection decides
        // whose they are.
        const int32_t objects = view.CountSelectedObjects();
        if (objects > 1)
            return SSErrorSelection;
        const ViewDialog dialog = objects == 1 ? ViewDialog::FormatObject : ViewDialog::FormatCells;
        return OpenDialog(view, dialog, kPatternsPageMask, FALSE);
    });
}

//===-- Single-purpose dialogs ------------------------------------------------------===//

int32_t ZTAPI SSColWidthDlg(HSS hss) {
    return LaunchSimple(hss, ViewDialog::ColWidth, true);
}
int32_t ZTAPI SSDefColWidthDlg(HSS hss) {
    return LaunchSimple(hss, ViewDialog::DefColWidth, true);
}
int32_t ZTAPI SSRowHeightDlg(HSS hss) {
    return LaunchSimple(hss, ViewDialog::RowHeight, true);
}
int32_t ZTAPI SSDefRowHeightDlg(HSS hss) {
    return LaunchSimple(hss, ViewDialog::DefRowHeight, true);
}
int32_t ZTAPI SSSortDlg(HSS hss) {
    return LaunchSimple(hss, ViewDialog::Sort);
}
int32_t ZTAPI SSDefinedNameDlg(HSS hss) {
    return LaunchSimple(hss, ViewDialog::DefinedName);
}
int32_t ZTAPI SSFindDlg(HSS hss) {
    return LaunchSimple(hss, ViewDialog::Find);
}
int32_t ZTAPI SSReplaceDlg(HSS hss) {
    return LaunchSimple(hss, ViewDialog::Replace);
}
int32_t ZTAPI SSInsertDlg(HSS hss) {
    return LaunchSimple(hss, ViewDialog::Insert);
}
int32_t ZTAPI SSDeleteDlg(HSS hss) {
    return LaunchSimple(hss, ViewDialog::Delete);
}
int32_t ZTAPI SSGotoDlg(HSS hss) {
    return LaunchSimple(hss, ViewDialog::Goto);
}
int32_t ZTAPI SSFormatDefaultFontDlg(HSS hss) {
    return LaunchSimple(hss, ViewDialog::FormatDefaultFont);
}
int32_t ZTAPI SSFilePrintSetupDlg(HSS hss) {
    return LaunchSimple(hss, ViewDialog::FilePrintSetup);
}
int32_t ZTAPI SSFilePageSetupDlg(HSS hss) {
    return LaunchSimple(hss, ViewDialog::FilePageSetup);
}
