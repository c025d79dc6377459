//===- tests/support/engine_start_up.h - What start-up gives the engine -*- C++ -*-===//
//
// Test programs that compile and evaluate formulas need what the module's start-up
// sets up before any workbook is made: the code page, the regional settings and the
// local format symbols, and the services through which the model reaches the formula
// engine. Header-only, so that only the programs that link the engine include it.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/formula_engine.h"
#include "foundation/mbcs_strings.h"
#include "model/intl_settings.h"
#include "model/model_services.h"
#include "model/number_format.h"

#include <windows.h>

/// The services of the model and the formula engine, through the same functions and
/// in the same order as the module's start-up (control/module_services.h).
inline void InstallModelAndEngineServices() {
    InstallModelServices();
    InstallFormulaEngine();
}

/// Sets up the code page, the user's regional settings and format symbols, and
/// installs the model's and the engine's services, in start-up's order.
inline void InstallEngineStartUp() {
    InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE);
    LoadIntlSettings(g_intlSettings);
    LoadLocalFormatSymbols();
    InstallModelAndEngineServices();
}
