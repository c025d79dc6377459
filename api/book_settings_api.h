//===- api/book_settings_api.h - Workbook settings through the API -*- C++ -*-===//
//
// The workbook settings functions are declared for hosts in include/zentab.h:
// defined names (formulas in English or in the user's language), validation rules,
// AutoFill lists, the colour palette, the data-transfer range, the calculation
// options and the application name of a view.
//
// Texts the host hands in are never cut: a name the model refuses gives 31, a list
// item or a validation message longer than 255 bytes gives 25 with nothing changed.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "include/zentab.h"

#include <cstddef>

/// The longest validation message: what ValidationFailed hands the host, less its
/// terminator.
constexpr size_t kSSMaxValidationMessage = 255;
/// The longest item of an AutoFill list: the most a cell that the fill makes holds.
constexpr size_t kSSMaxAutoFillItem = 255;
/// The settable palette entries; entry 1 is palette index 8.
constexpr int kSSUserPaletteEntries = 56;
