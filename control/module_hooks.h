//===- control/module_hooks.h - The module hooks of the control -*- C++ -*-===//
//
// The texts that the language resource library localises are loaded by module hooks
// that start-up runs in a fixed order: operator texts, function names, number-format
// tokens, the currency template of the text functions, date words, unit texts. The
// loaders of the text functions' currency template and of the unit texts have not
// arrived yet; until they do their hooks load nothing and let the next hook run.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/operator_table.h"
#include "formula/worksheet_function.h"
#include "foundation/module_state.h"

#include <span>

/// The module hooks in running order.
std::span<const ModuleHook> ControlModuleHooks();

/// Builds the currency format template of the text functions from string 12143.
BOOL BuildDollarFormatTemplate();
/// Loads the measurement unit texts (strings 12409 and 12410).
BOOL LoadUnitTexts();
