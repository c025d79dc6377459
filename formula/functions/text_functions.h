//===- formula/functions/text_functions.h - Text worksheet functions -*- C++ -*-===//
//
// The functions that measure, cut, join, search and convert texts. Texts are bytes in
// the ANSI code page; every character step goes through foundation/mbcs_strings.h, so
// the names without a B count characters and the names ending in B count bytes.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/worksheet_function.h"

#include <cstdint>
#include <memory>

/// The text function with worksheet function `number` (LEN is 32, CHAR 111, ...), or
/// null for a number this group does not build.
std::unique_ptr<WorksheetFunction> MakeTextFunction(uint16_t number);
