//===- control/module_entry.h - Module attach, detach and help path -*- C++ -*-===//
//
// The control module's attach routine chooses the resource library of the user's
// language and starts the foundation library with the services of the layers above
// it; the detach routine stops it again. The help path lives here too.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/module_state.h"

#include <windows.h>

/// The help file beside the control.
inline constexpr const char* kDefaultHelpFileName = "HbZt5.hlp";

/// The module attach routine: loads the language resource library ("HBZT5" with the
/// language abbreviation, else the own module), starts the foundation library with
/// the control's services and hooks and, when that succeeded, registers the designer's
/// window class and initialises the common controls. Whether start-up succeeded is
/// kept by the foundation (IsModuleStarted). Runs once until the next ExitModule: a
/// later call does nothing, whether the first start-up succeeded or not.
void InitModule(HMODULE ownModule);
/// The module detach routine: unregisters the designer's window class and shuts the
/// foundation library down; nothing when the module is not attached. The caller frees
/// the resource library afterwards.
void ExitModule();
/// What every exported entry point that needs the module calls first: the attach
/// routine for the DLL's module (or, in a program that links the control, the
/// program), once. Whether the library is started; never throws.
bool EnsureModuleAttached() noexcept;

class ApiView;
/// The workbook API's views: a host may call SSNewView before any other entry point,
/// so making a view starts the module first; a module that cannot start makes none.
ApiView* NewViewOfStartedModule();
/// The detach routine and the release of the resource library, as DllCanUnloadNow
/// runs them; the next EnsureModuleAttached attaches again. Never throws.
void DetachModule() noexcept;
/// Frees the language resource library InitModule loaded (nothing when it used the
/// own module) and points the string layer back at the own module.
void FreeResourceLibrary();
/// The module the attach routine chose for resources.
HMODULE GetLanguageResourceModule();

/// The services and ordered hooks the control hands to the foundation's start-up.
const ModuleServices& ControlModuleServices();

/// The process-wide help path (kHelpPathSize bytes), built at first use from the
/// module's folder and kDefaultHelpFileName.
char* GetHelpFilePath();
/// Copies text into the help path, cut at a character boundary when longer than 255
/// bytes.
void SetHelpFilePath(const char* text);
