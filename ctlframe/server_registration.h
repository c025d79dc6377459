//===- ctlframe/server_registration.h - Registering a server's classes -*- C++ -*-===//
//
// DllRegisterServer and DllUnregisterServer of a server, over its installed object
// table. Every row with a class id gets its class key ("<name> Object") with the
// in-process server and apartment threading; automation objects and controls also
// get their program ids ("<library>.<name>" and "<library>.<name>.<version>") and
// their type library, a control its "Control" key, misc status and toolbox bitmap.
// Then the type library itself is registered, with the help directory when the help
// file is found there. Nothing else is written: no component categories, since a
// host learns whether an object is safe from IObjectSafety.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

/// Registers the installed server's classes and type library. Stops at the first
/// failing step and answers its error.
HRESULT RegisterServer() noexcept;
/// Removes what RegisterServer wrote: the type library's registration and every
/// class and program id key of the table. Keys already gone are no failure.
HRESULT UnregisterServer() noexcept;
