//===- formula/functions/conversion_functions.h - Numbers to text and back -*- C++ -*-===//
//
// TEXT, FIXED, DOLLAR and USDOLLAR write a number-format code and let the cell renderer
// produce the text, so their output follows the rules of cell display; VALUE reads
// a text as a typed entry.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/worksheet_function.h"

#include <cstdint>
#include <memory>

/// Builds DOLLAR's currency format from the regional settings again (start-up runs
/// it; DOLLAR also builds it on first use). Always TRUE, so later start-up hooks run.
BOOL BuildDollarFormatTemplate();

/// The conversion function with worksheet function `number` (TEXT 48, FIXED 14,
/// DOLLAR 13, USDOLLAR 204, VALUE 33), or null for a number this group does not build.
std::unique_ptr<WorksheetFunction> MakeConversionFunction(uint16_t number);
