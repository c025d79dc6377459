//===- formula/functions/library_call_functions.h - CALL and REGISTER.ID -*- C++ -*-===//
//
// Formulas may call functions exported by other DLLs: REGISTER.ID loads one into
// the process-wide registry and answers an identifier; CALL calls one through such an
// identifier or by module name, procedure name and type text. The type text gives
// the result's type and each argument's with one letter each, optionally ended by
// "!". Calling into another DLL runs code this module cannot check, so the type text
// is checked against the arguments before any DLL is loaded, nothing is loaded or
// called while the module must be safe for scripting, and only DLLs built for this
// processor are called.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/worksheet_function.h"

#include <windows.h>

#include <memory>

/// Loads `procName` of `moduleName` into the registry, or finds it there; a given
/// `typeText` (folded and upper-cased) becomes the entry's type text. The entry's
/// 0-based index, or -1 when the DLL or the procedure cannot be had, the DLL is not
/// built for this processor, the type text is too long or the registry is full.
int RegisterFunction(const char* moduleName, const char* procName, const char* typeText);

/// The identifier a formula uses for registry index `index`: the low 16 bits the
/// index, the high 16 bits 65535 minus it, read as a signed number.
int32_t RegisteredFunctionId(int index);

/// Converts the `count` arguments from `firstArgument` by the letters of `typeText`,
/// calls `entry` and converts its answer into `result` by the result letter. 1 when
/// the result was set; 0 when the type text does not fit the arguments or names an
/// unknown letter, a conversion failed (the argument's slot keeps the error), or the
/// result letter cannot be answered.
int CallRegistered(FARPROC entry, const char* typeText, FormulaValue* result, FormulaValue* firstArgument,
                   uint32_t count);

/// CALL(identifier, arguments...) and CALL(module, procedure, type text, arguments...):
/// the converted answer of the called function; #N/A in safe mode; #VALUE! when
/// nothing could be called; #NUM! for a null pointer where a value is to be read.
std::unique_ptr<WorksheetFunction> MakeCallFunction();

/// REGISTER.ID(module, procedure[, type text]): the identifier of the registered
/// function; #N/A in safe mode; #VALUE! for another argument count or a failed
/// registration.
std::unique_ptr<WorksheetFunction> MakeRegisterIdFunction();
