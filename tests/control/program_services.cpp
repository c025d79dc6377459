//===- tests/control/program_services.cpp - The module's own set -----------===//

#include "control/module_services.h"
#include "support/program_services.h"

// The program carries the module's start-up, with the program as the module: it
// installs what the DLL installs when it is loaded.
void InstallProgramServices() {
    InstallModuleServices();
}
