//===- control/module_services.cpp - Every service the module installs ----===//

#include "control/module_services.h"

#include "api/api_services.h"
#include "api/dialog_api.h"
#include "api/file_api.h"
#include "api/link_interface.h"
#include "api/range_commands_api.h"
#include "api/view_lifetime_api.h"
#include "control/link_object.h"
#include "control/module_entry.h"
#include "control/property_page_control.h"
#include "dialogs/format_cells_dialog.h"
#include "dialogs/object_chart_page.h"
#include "dialogs/object_options_pages.h"
#include "dialogs/view_dialog_launcher.h"
#include "fileio/odbc_driver.h"
#include "fileio/workbook_files.h"
#include "formula/formula_engine.h"
#include "model/model_services.h"
#include "view/api_view_factory.h"
#include "view/book_notify.h"
#include "view/link_object.h"

namespace {

/// The file entry points the API calls through tables of its own, which the API's
/// tests fill with fakes to reach its side of a reader or writer that fails.
void InstallFileEntryPoints() noexcept {
    // The workbook functions their files and memory blocks.
    SetWorkbookFileEntryPoints(
        {ReadWorkbookFile, WriteWorkbookFile, ReadWorkbookMemory, WriteWorkbookMemory, WriteRangeToFile});
    // The range functions their tab-separated text.
    SetTabbedTextEntryPoints({GetRangeTabbedText, ReadTabbedTextFromMemory});
    // The sheets their ODBC connections' calls.
    InstallOdbcDriver();
}

} // namespace

void InstallModuleServices() noexcept {
    InstallModelServices();
    InstallFormulaEngine();
    InstallWorkbookApi();
    InstallFileEntryPoints();
    InstallSheetViewFactory();
    // A view opens the module's help file for the help its owner does not take.
    ViewHelpServices help;
    help.helpFilePath = GetHelpFilePath;
    SetViewHelpServices(help);
    SetViewDialogLauncher(LaunchViewDialog);
    InstallChartOptionsPage();
    InstallFormControlOptionsPages();
    InstallFormatCellsPages();
    // The chart adapter makes link objects in-module, registered or not.
    SetLinkObjectMaker(NewInModuleLinkObject);
    InstallPropertyPageControl();
    // A host may call SSNewView before any other entry point.
    SetApiViewFactory(NewViewOfStartedModule);
}
