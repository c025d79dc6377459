//===- tests/ctlframe/program_services.cpp - The framework's program runs alone ===//

#include "support/program_services.h"

// The control framework sits on the foundation and takes no service of a layer above.
void InstallProgramServices() {}
