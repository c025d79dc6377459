//===- foundation/installed_service.cpp - A use before start-up installed it ===//

#include "foundation/installed_service.h"

#ifdef ZT_TEST_HOOKS
#include <cstdio>
#include <cstdlib>
#endif

void ReportServiceNotInstalled([[maybe_unused]] const char* service) noexcept {
#ifdef ZT_TEST_HOOKS
    // Not assert(): the check must hold whatever NDEBUG says, and name the service.
    std::fprintf(stderr, "service used before it was installed: %s\n", service);
    std::fflush(stderr);
    std::abort();
#endif
}
