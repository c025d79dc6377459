//===- tests/formula/program_services.cpp - The engine on the model --------===//

#include "api/api_services.h"
#include "support/absent_layers.h"
#include "support/engine_start_up.h"
#include "support/program_services.h"

void InstallProgramServices() {
    InstallModelAndEngineServices();
    InstallWorkbookApi();
    InstallNoDrawingObjectKinds();
}
