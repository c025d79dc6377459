//===- ctlframe/type_information.h - Type information of the rows -*- C++ -*-===//
//
// An automation object dispatches through the type information of its row's
// interface. The type library is the registered one when registration was done, else
// the server's file (its own TYPELIB resource, or the file the server names), so an
// object works before and without registration.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <oaidl.h>
#include <windows.h>

/// Loads the installed server's type library: the registered one for its id and
/// version, else its file. The library comes with one reference for the caller.
HRESULT LoadServerTypeLibrary(ITypeLib** library) noexcept;
/// The type information of the interface in the installed server's type library,
/// with one reference for the caller.
HRESULT LoadServerTypeInfo(REFGUID interfaceId, ITypeInfo** info) noexcept;
