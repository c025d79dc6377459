//===- control/module_hooks.h - The module hooks of the control -*- C++ -*-===//
//
// The texts that the language resource library localises are loaded by module hooks
// that start-up runs in a fixed order: operator texts, function names, number-format
// tokens, the currency template of the text functions (BuildDollarFormatTemplate,
// formula/functions/conversion_functions.h), date words, unit texts. The loader of
// the unit texts has not arrived yet; until it does its hook loads nothing and lets
// the next hook run.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/functions/conversion_functions.h"
#include "formula/operator_table.h"
#include "formula/worksheet_function.h"
#include "foundation/module_state.h"

#include <span>

/// The module hooks in running order.
std::span<const ModuleHook> ControlModuleHooks();

/// Loads the measurement unit texts (strings 12409 and 12410).
BOOL LoadUnitTexts();
