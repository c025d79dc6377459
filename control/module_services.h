//===- control/module_services.h - Every service the module installs -*- C++ -*-===//
//
// A lower layer reaches a higher one only through services the higher one installs.
// The module installs all of them here, layer by layer from the bottom up, before
// anything can use them: the DLL when it is loaded, and the control's test program
// when it starts. The other test programs call the same layer functions in the same
// order, as far as the layers they link (tests/support/program_services.h).
//
//===----------------------------------------------------------------------===//
#pragma once

/// Installs, in this order: the model's services (InstallModelServices), the formula
/// engine's (InstallFormulaEngine), the Workbook API's (InstallWorkbookApi), the
/// file code's entry points of the API and the sheets' ODBC calls, the sheet view's
/// factory and drawing object kinds (InstallSheetViewFactory), the dialogs' launcher, and last the module's
/// own view factory, which starts the module before it makes a view. Only pointers are stored, so it may run
/// under the loader lock. Idempotent.
void InstallModuleServices() noexcept;
