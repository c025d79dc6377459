//===- dialogs/dialog_texts.h - Dialog messages with an argument --*- C++ -*-===//
//
// Some of the dialogs' message texts carry a marker for one argument: "%s", "%u" or
// "%1". The argument is put in place of the marker as text; a resource text, which a
// language library may change, is never read as a printf format.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <string>

/// `text` with its first "%s", "%u" or "%1" replaced by `argument`; "%%" gives "%"
/// and every other character stays. Throws std::bad_alloc.
std::string SubstituteArgument(const char* text, const char* argument);

/// SubstituteArgument on the string-table entry `id` (empty when it is missing).
std::string SubstituteResourceText(UINT id, const char* argument);
