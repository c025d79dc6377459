//===- ctlframe/class_factory.h - The class factory and unload query -*- C++ -*-===//
//
// DllGetClassObject and DllCanUnloadNow of a server, over its installed object table:
// a class factory per creatable row, whose LockServer and whose own life count among
// the module's live objects, so the module stays while a host holds either.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <unknwn.h>
#include <windows.h>

/// Hands out the class factory of the installed server's row for the class id:
/// CLASS_E_CLASSNOTAVAILABLE for a class of no creatable row, E_POINTER for a null
/// out pointer.
HRESULT GetServerClassObject(REFCLSID classId, REFIID interfaceId, void** object) noexcept;
/// S_OK when no object, lock or other holder of the module lives, else S_FALSE.
HRESULT CanServerUnloadNow() noexcept;
