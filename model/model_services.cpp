//===- model/model_services.cpp - What the model installs below it --------===//

#include "model/model_services.h"

#include "model/data_exchange_numbers.h"
#include "model/model_value_services.h"

void InstallModelServices() noexcept {
    InstallDataExchangeNumberText();
    InstallModelValueServices();
}
