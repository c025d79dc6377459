//===- tests/foundation/program_services.cpp - The foundation's program runs alone ===//

#include "foundation/data_exchange.h"
#include "support/program_services.h"

// Without the model the data exchange writes and reads numbers with the locale's own
// decimal separator.
void InstallProgramServices() {
    SetDataExchangeNumberText(nullptr);
}
