//===- tests/view/program_services.cpp - The sheet view on the API ---------===//

#include "api/api_services.h"
#include "support/engine_start_up.h"
#include "support/program_services.h"
#include "view/api_view_factory.h"
#include "view/link_object.h"
#include "view/print_dialog_host.h"

void InstallProgramServices() {
    InstallModelAndEngineServices();
    InstallWorkbookApi();
    InstallSheetViewFactory();
    // The view's program has no control and so no link objects.
    SetLinkObjectMaker(nullptr);
    // Nor the dialogs: a print job runs the system's plain print dialog.
    SetPrintDialogHost({});
}
