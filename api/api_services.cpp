//===- api/api_services.cpp - What the Workbook API installs below it -----===//

#include "api/api_services.h"

#include "api/link_interface.h"

void InstallWorkbookApi() noexcept {
    InstallLiveLinkHooks();
}
