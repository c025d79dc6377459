//===- formula/functions/logical_functions.h - NOT, AND, OR -----*- C++ -*-===//
//
// The logical worksheet functions besides IF, TRUE and FALSE, which the
// interpreter itself leans on (formula/functions/core_functions.h).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/worksheet_function.h"

#include <memory>

/// NOT(value): the opposite of the value read as a logical (numbers TRUE when not
/// 0, blank FALSE, texts read as typed entries); the conversion's error otherwise,
/// #VALUE! for a text that does not read.
std::unique_ptr<WorksheetFunction> MakeNotFunction();
/// AND of 1 to 30 arguments: TRUE when every logical seen is TRUE. Direct numbers,
/// logicals and blanks count as logicals; a direct text is #VALUE!; referenced cells
/// must hold logicals (any other existing cell makes the result #VALUE!, missing
/// cells are skipped); no logical at all is #VALUE!; the first error met is the
/// result, a reference without sheet #REF!.
std::unique_ptr<WorksheetFunction> MakeAndFunction();
/// OR: as AND, TRUE when any logical seen is TRUE.
std::unique_ptr<WorksheetFunction> MakeOrFunction();
