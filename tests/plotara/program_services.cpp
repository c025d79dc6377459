//===- tests/plotara/program_services.cpp - The charting control's program runs alone ===//

#include "support/program_services.h"

// The program reaches the charting control only through its two DLLs, which take no
// service of the system.
void InstallProgramServices() {}
