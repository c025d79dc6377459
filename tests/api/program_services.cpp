//===- tests/api/program_services.cpp - The Workbook API with real views ---===//

#include "api/api_services.h"
#include "api/dialog_api.h"
#include "dialogs/print_dialogs.h"
#include "support/engine_start_up.h"
#include "support/program_services.h"
#include "view/api_view_factory.h"

// The file entry points are the ones each file test installs, and the dialogs'
// launcher runs only where a dialog test installs it. Print jobs show the module's
// own print dialogs, as in the module.
void InstallProgramServices() {
    InstallModelAndEngineServices();
    InstallWorkbookApi();
    InstallSheetViewFactory();
    SetViewDialogLauncher(nullptr);
    InstallPrintDialogs();
}
