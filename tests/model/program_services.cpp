//===- tests/model/program_services.cpp - The model without the layers above ===//

#include "model/model_services.h"
#include "support/absent_layers.h"
#include "support/program_services.h"

// The model's tests see what the model does by itself: a test that needs a service of
// a layer above (a reference adjuster, a drawing object kind) installs its own.
void InstallProgramServices() {
    InstallModelServices();
    InstallNoFormulaEngine();
    InstallNoWorkbookApi();
    InstallNoDrawingObjectKinds();
}
