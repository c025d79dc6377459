//===- control/module_hooks.cpp - The module hooks of the control -----------===//

#include "control/module_hooks.h"

#include "formula/engine_value_services.h"
#include "formula/formula_parser.h"
#include "formula/ref_adjuster.h"
#include "model/data_exchange_numbers.h"
#include "model/dates.h"
#include "model/model_value_services.h"
#include "model/number_format.h"

namespace {

BOOL ReloadFormatSymbols() {
    LoadLocalFormatSymbols();
    // Dialog fields and formula values read and write numbers with these symbols
    // from now on.
    InstallDataExchangeNumberText();
    InstallModelValueServices();
    return TRUE;
}

BOOL ReloadFunctionNamesForValues() {
    // Values show logicals by the names the function table holds from now on.
    InstallEngineValueServices();
    // Names and validation rules compile their text through the parser.
    InstallFormulaParser();
    // Range operations, sheet insertion and table compaction rewrite formulas
    // through the engine's reference adjusters.
    InstallReferenceAdjustment();
    return ReloadFunctionNames();
}

BOOL ReloadDateWords() {
    LoadDateWords();
    // Start-up refreshes today's date with the words that show it.
    CachedToday().SetToday();
    return TRUE;
}

constexpr ModuleHook kHooks[] = {
    {"operator texts", ReloadOperatorTexts},
    {"function names", ReloadFunctionNamesForValues},
    {"number-format tokens", ReloadFormatSymbols},
    {"currency template of the text functions", BuildDollarFormatTemplate},
    {"date words", ReloadDateWords},
    {"unit texts", LoadUnitTexts},
};

} // namespace

std::span<const ModuleHook> ControlModuleHooks() {
    return kHooks;
}
