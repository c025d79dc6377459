//===- control/module_hooks.h - The module hooks of the control -*- C++ -*-===//
//
// The texts that the language resource library localises are loaded by module hooks
// that start-up runs in a fixed order: operator texts, function names, number-format
// tokens, the currency template of the text functions (BuildDollarFormatTemplate,
// formula/functions/conversion_functions.h), date words, unit texts
// (dialogs/measurement_units.h).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "dialogs/measurement_units.h"
#include "formula/functions/conversion_functions.h"
#include "formula/operator_table.h"
#include "formula/worksheet_function.h"
#include "foundation/module_state.h"

#include <span>

/// The module hooks in running order.
std::span<const ModuleHook> ControlModuleHooks();
