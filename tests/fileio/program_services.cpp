//===- tests/fileio/program_services.cpp - The file code on the engine -----===//

#include "support/absent_layers.h"
#include "support/engine_start_up.h"
#include "support/program_services.h"

// The program links no Workbook API and no sheet view.
void InstallProgramServices() {
    InstallModelAndEngineServices();
    InstallNoWorkbookApi();
    InstallNoDrawingObjectKinds();
}
