//===- control/module_hooks.cpp - The module hooks of the control -----------===//

#include "control/module_hooks.h"

#include "model/dates.h"
#include "model/number_format.h"

namespace {

// Dialog fields and formula values read and write numbers with these symbols from
// now on (their services are installed before any hook runs: module_services.h).
BOOL ReloadFormatSymbols() {
    LoadLocalFormatSymbols();
    return TRUE;
}

BOOL ReloadDateWords() {
    LoadDateWords();
    // Start-up refreshes today's date with the words that show it.
    CachedToday().SetToday();
    return TRUE;
}

constexpr ModuleHook kHooks[] = {
    {"operator texts", ReloadOperatorTexts},
    {"function names", ReloadFunctionNames},
    {"number-format tokens", ReloadFormatSymbols},
    {"currency template of the text functions", BuildDollarFormatTemplate},
    {"date words", ReloadDateWords},
    {"unit texts", LoadUnitTexts},
};

} // namespace

std::span<const ModuleHook> ControlModuleHooks() {
    return kHooks;
}
