//===- tests/fileio/program_services.cpp - The file code on the engine -----===//

#include "fileio/odbc_driver.h"
#include "support/absent_layers.h"
#include "support/engine_start_up.h"
#include "support/program_services.h"

// The program links no Workbook API and no sheet view.
void InstallProgramServices() {
    InstallModelAndEngineServices();
    InstallNoWorkbookApi();
    InstallNoDrawingObjectKinds();
    // The sheets' ODBC calls, as the module installs them with the file entry points.
    InstallOdbcDriver();
}
