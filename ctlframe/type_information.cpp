//===- ctlframe/type_information.cpp - Type information of the rows --------===//

#include "ctlframe/type_information.h"

#include "ctlframe/object_table.h"

namespace {

/// The module's own file, whose resource 1 is its type library.
HRESULT LoadModuleTypeLibrary(ITypeLib** library) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(ServerModule(), path, MAX_PATH);
    // A length of MAX_PATH means the path was cut, so it fails like 0 does.
    if (length == 0 || length >= MAX_PATH) {
        return E_FAIL;
    }
    return LoadTypeLibEx(path, REGKIND_NONE, library);
}

} // namespace

HRESULT LoadServerTypeLibrary(ITypeLib** library) noexcept {
    if (library == nullptr) {
        return E_POINTER;
    }
    *library = nullptr;
    const ServerDescription* server = InstalledServer();
    if (server == nullptr || server->typeLibraryId == nullptr) {
        return TYPE_E_LIBNOTREGISTERED;
    }
    // Any failure of the registered library, not only a missing registration, falls through to the
    // file. The 0 asks for the neutral locale.
    if (SUCCEEDED(LoadRegTypeLib(*server->typeLibraryId, server->typeLibraryMajor, server->typeLibraryMinor,
                                 0, library))) {
        return S_OK;
    }
    // A file the server names takes the place of the module's own resource; the module is not
    // tried when that file fails to load.
    if (server->typeLibraryFile != nullptr) {
        return LoadTypeLibEx(server->typeLibraryFile, REGKIND_NONE, library);
    }
    return LoadModuleTypeLibrary(library);
}

HRESULT LoadServerTypeInfo(REFGUID interfaceId, ITypeInfo** info) noexcept {
    if (info == nullptr) {
        return E_POINTER;
    }
    *info = nullptr;
    ITypeLib* library = nullptr;
    HRESULT result = LoadServerTypeLibrary(&library);
    if (SUCCEEDED(result)) {
        // The type information keeps its library alive by itself, so the local reference can be
        // released whether or not the interface was found.
        result = library->GetTypeInfoOfGuid(interfaceId, info);
        library->Release();
    }
    return result;
}
