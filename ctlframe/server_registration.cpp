//===- ctlframe/server_registration.cpp - Registering a server's classes ---===//

#include "ctlframe/server_registration.h"

#include "ctlframe/object_table.h"

#include <oleauto.h>

#include <string>

namespace {

// Each byte becomes the wide character of the same value, with no code page consulted. The step
// through unsigned char keeps a byte above 0x7F from being sign-extended: 0xE9 becomes 0x00E9, not
// 0xFFE9. Null gives the empty string, as an empty text does.
std::wstring Widened(const char* text) {
    std::wstring wide;
    for (; text != nullptr && *text != '\0'; ++text) {
        wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
    }
    return wide;
}

// StringFromGUID2 writes 38 characters, braces and hyphens included, plus the terminator, so 39 of
// the 40 places are used and the call has room for every GUID.
std::wstring GuidText(const GUID& id) {
    wchar_t text[40] = {};
    StringFromGUID2(id, text, 40);
    return text;
}

std::wstring ModulePath() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(ServerModule(), path, MAX_PATH);
    // GetModuleFileNameW answers the buffer size when it had to cut the path, so a length of
    // MAX_PATH counts as a failure, like 0. Both give the empty string rather than half a path.
    return length > 0 && length < MAX_PATH ? std::wstring(path, length) : std::wstring();
}

// Relative to HKEY_CLASSES_ROOT, as SetKeyValue and DeleteKeyTree expect. The class id is
// dereferenced unchecked: RegisterServer and UnregisterServer skip the rows that have none.
std::wstring ClassKeyName(const ObjectDescription& object) {
    return L"CLSID\\" + GuidText(*object.classId);
}

std::wstring VersionIndependentProgramId(const ServerDescription& server, const ObjectDescription& object) {
    return Widened(server.libraryName) + L"." + Widened(object.name);
}

// A library "Lib" with an object "Grid" of version 2 gives "Lib.Grid.2" here and "Lib.Grid" from
// VersionIndependentProgramId. Removal builds its key names with the same two functions, so a
// change here also changes which keys UnregisterClass finds.
std::wstring ProgramId(const ServerDescription& server, const ObjectDescription& object) {
    return VersionIndependentProgramId(server, object) + L"." + std::to_wstring(object.version);
}

/// Creates the key below HKEY_CLASSES_ROOT and sets its value (the default value when
/// valueName is null).
HRESULT SetKeyValue(const std::wstring& keyName, const wchar_t* valueName, const std::wstring& value) {
    HKEY key = nullptr;
    // Creates missing parent keys as well and opens a key that already exists, so registering
    // again overwrites the values instead of failing.
    LONG status = RegCreateKeyExW(HKEY_CLASSES_ROOT, keyName.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS) {
        // The size is in bytes and must include the terminator: a value of 3 characters is stored
        // as (3 + 1) * 2 = 8 bytes.
        status = RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    return HRESULT_FROM_WIN32(status);
}

// Takes the key with everything below it. A key that is not there counts as success, so
// unregistering twice, or after a partial registration, still goes through.
HRESULT DeleteKeyTree(const std::wstring& keyName) {
    const LONG status = RegDeleteTreeW(HKEY_CLASSES_ROOT, keyName.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(status);
}

/// Runs the steps in order until one fails.
template <class... Steps>
HRESULT FirstFailure(Steps&&... steps) {
    // The fold over the comma operator runs the steps from left to right. Once a step fails,
    // SUCCEEDED(result) is false for the rest and they are not called, so the first error is what
    // remains. The ", 0" only gives both branches of the conditional the same type.
    HRESULT result = S_OK;
    ((SUCCEEDED(result) ? (result = steps(), 0) : 0), ...);
    return result;
}

// Both program ids lead to the class through their CLSID subkey; the version-independent one also
// names the current versioned id in CurVer. With "Lib.Grid" and version 2, CurVer of "Lib.Grid"
// holds "Lib.Grid.2".
HRESULT RegisterProgramIds(const ServerDescription& server, const ObjectDescription& object) {
    const std::wstring title = Widened(object.name) + L" Object";
    const std::wstring classId = GuidText(*object.classId);
    const std::wstring versioned = ProgramId(server, object);
    const std::wstring independent = VersionIndependentProgramId(server, object);
    return FirstFailure([&] { return SetKeyValue(versioned, nullptr, title); },
                        [&] { return SetKeyValue(versioned + L"\\CLSID", nullptr, classId); },
                        [&] { return SetKeyValue(independent, nullptr, title); },
                        [&] { return SetKeyValue(independent + L"\\CLSID", nullptr, classId); },
                        [&] { return SetKeyValue(independent + L"\\CurVer", nullptr, versioned); });
}

// Writes the links from the class key to the program ids, then the program id keys that lead back
// to the class.
HRESULT RegisterAutomationKeys(const ServerDescription& server, const ObjectDescription& object) {
    const std::wstring key = ClassKeyName(object);
    return FirstFailure([&] { return SetKeyValue(key + L"\\ProgID", nullptr, ProgramId(server, object)); },
                        [&] {
                            return SetKeyValue(key + L"\\VersionIndependentProgID", nullptr,
                                               VersionIndependentProgramId(server, object));
                        },
                        [&] {
                            // A server without a type library id has nothing to link, so the step
                            // succeeds without writing and the later steps still run.
                            return server.typeLibraryId == nullptr
                                       ? S_OK
                                       : SetKeyValue(key + L"\\TypeLib", nullptr,
                                                     GuidText(*server.typeLibraryId));
                        },
                        [&] {
                            // Major 1 and minor 0 are written as "1.0".
                            return SetKeyValue(key + L"\\Version", nullptr,
                                               std::to_wstring(server.typeLibraryMajor) + L"." +
                                                   std::to_wstring(server.typeLibraryMinor));
                        },
                        [&] { return RegisterProgramIds(server, object); });
}

// Needs object.control to be set; RegisterClass checks that before the call.
HRESULT RegisterControlKeys(const ObjectDescription& object) {
    const std::wstring key = ClassKeyName(object);
    const ControlDescription& control = *object.control;
    return FirstFailure(
        [&] { return SetKeyValue(key + L"\\Control", nullptr, L""); },
        [&] { return SetKeyValue(key + L"\\MiscStatus", nullptr, L"0"); },
        [&] { return SetKeyValue(key + L"\\MiscStatus\\1", nullptr, std::to_wstring(control.miscStatus)); },
        [&] {
            // The value is the module's path, a comma and the bitmap's resource id, the form in
            // which a host looks up an icon inside a file.
            return SetKeyValue(key + L"\\ToolboxBitmap32", nullptr,
                               ModulePath() + L", " + std::to_wstring(control.toolboxBitmapId));
        });
}

HRESULT RegisterClass(const ServerDescription& server, const ObjectTableRow& row) {
    const ObjectDescription& object = *row.description;
    const std::wstring key = ClassKeyName(object);
    // ThreadingModel is a named value of the InprocServer32 key, whose default value is the
    // module's path. "Apartment" makes COM create and call the objects on single-threaded
    // apartment threads.
    HRESULT result =
        FirstFailure([&] { return SetKeyValue(key, nullptr, Widened(object.name) + L" Object"); },
                     [&] { return SetKeyValue(key + L"\\InprocServer32", nullptr, ModulePath()); },
                     [&] { return SetKeyValue(key + L"\\InprocServer32", L"ThreadingModel", L"Apartment"); });
    // A control passes through both this branch and the next, since it is an automation object
    // too. Other kinds, such as property pages, need only the class key and its server path.
    if (SUCCEEDED(result) && (row.kind == ObjectKind::Automation || row.kind == ObjectKind::Control)) {
        result = RegisterAutomationKeys(server, object);
    }
    if (SUCCEEDED(result) && row.kind == ObjectKind::Control && object.control != nullptr) {
        result = RegisterControlKeys(object);
    }
    return result;
}

// Deleting whole trees covers the subkeys without listing them. Program ids are deleted for every
// kind of row, also for kinds that never had them, which works because DeleteKeyTree accepts a
// missing key.
HRESULT UnregisterClass(const ServerDescription& server, const ObjectTableRow& row) {
    const ObjectDescription& object = *row.description;
    return FirstFailure([&] { return DeleteKeyTree(ClassKeyName(object)); },
                        [&] { return DeleteKeyTree(ProgramId(server, object)); },
                        [&] { return DeleteKeyTree(VersionIndependentProgramId(server, object)); });
}

/// The Windows directory's HELP folder (with its trailing backslash) when it holds the
/// help file of the first row, other than a plain object, that names one; else empty.
std::wstring HelpDirectory(const ServerDescription& server) {
    // The first row that names a help file decides the result. If that file is not in the folder
    // the answer is empty, and later rows are not tried.
    for (const ObjectTableRow* row = server.rows; row->kind != ObjectKind::End; ++row) {
        if (row->kind == ObjectKind::Plain || row->description->classId == nullptr) {
            continue;
        }
        // A property page keeps its help file in its page description; the other kinds, and a page
        // row without one, use the object's own.
        const char* helpFile = row->kind == ObjectKind::PropertyPage && row->description->page != nullptr
                                   ? row->description->page->helpFile
                                   : row->description->helpFile;
        if (helpFile == nullptr || *helpFile == '\0') {
            continue;
        }
        char folder[MAX_PATH] = {};
        const UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
        // The length excludes the terminator on success, while a buffer that is too small gives
        // the size needed, so MAX_PATH or more means the folder was not filled in.
        if (length == 0 || length >= MAX_PATH) {
            return {};
        }
        std::string directory = std::string(folder, length) + "\\HELP\\";
        const std::string file = directory + helpFile;
        OFSTRUCT found{};
        // OFSTRUCT holds a path of at most OFS_MAXPATHNAME characters, so a longer one is refused
        // before the call. OF_EXIST opens and closes the file again, leaving no handle to close
        // here.
        if (file.size() >= OFS_MAXPATHNAME || OpenFile(file.c_str(), &found, OF_EXIST) == HFILE_ERROR) {
            return {};
        }
        return Widened(directory.c_str());
    }
    return {};
}

// REGKIND_NONE loads the library without registering it, which leaves registration to
// RegisterTypeLibrary's own call. On success the caller owns one reference.
HRESULT LoadOwnTypeLibrary(const ServerDescription& server, ITypeLib** library) {
    const std::wstring path = server.typeLibraryFile != nullptr ? server.typeLibraryFile : ModulePath();
    return path.empty() ? E_FAIL : LoadTypeLibEx(path.c_str(), REGKIND_NONE, library);
}

HRESULT RegisterTypeLibrary(const ServerDescription& server) {
    if (server.typeLibraryId == nullptr) {
        return S_OK;
    }
    ITypeLib* library = nullptr;
    HRESULT result = LoadOwnTypeLibrary(server, &library);
    if (SUCCEEDED(result)) {
        // Must be the same choice as in LoadOwnTypeLibrary, so that the path registered is that of
        // the library just loaded.
        std::wstring path = server.typeLibraryFile != nullptr ? server.typeLibraryFile : ModulePath();
        std::wstring help = HelpDirectory(server);
        result = RegisterTypeLib(library, path.data(), help.empty() ? nullptr : help.data());
        library->Release();
    }
    return result;
}

HRESULT UnregisterTypeLibrary(const ServerDescription& server) {
    if (server.typeLibraryId == nullptr) {
        return S_OK;
    }
    // The id and version are the library's own, as it was registered.
    ITypeLib* library = nullptr;
    HRESULT result = LoadOwnTypeLibrary(server, &library);
    if (FAILED(result)) {
        return result;
    }
    TLIBATTR* attributes = nullptr;
    result = library->GetLibAttr(&attributes);
    if (SUCCEEDED(result)) {
        // A library that is not registered leaves nothing to remove.
        BSTR registeredPath = nullptr;
        // Only the success of the query matters; the path is freed unread. When the query fails,
        // result keeps the success of GetLibAttr and the removal is skipped.
        if (SUCCEEDED(QueryPathOfRegTypeLib(attributes->guid, attributes->wMajorVerNum,
                                            attributes->wMinorVerNum, attributes->lcid, &registeredPath))) {
            SysFreeString(registeredPath);
            result = UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum,
                                       attributes->lcid, attributes->syskind);
        }
        // The attributes belong to the library, so they go back before the library's last
        // reference here is released.
        library->ReleaseTLibAttr(attributes);
    }
    library->Release();
    return result;
}

} // namespace

// Building the key names can throw, and no exception may leave a noexcept function, so anything
// thrown becomes E_OUTOFMEMORY. The row of kind End stops the loop; a table without it would be
// read past its end.
HRESULT RegisterServer() noexcept {
    try {
        const ServerDescription* server = InstalledServer();
        if (server == nullptr) {
            return E_UNEXPECTED;
        }
        for (const ObjectTableRow* row = server->rows; row->kind != ObjectKind::End; ++row) {
            if (row->description->classId == nullptr) {
                continue;
            }
            const HRESULT result = RegisterClass(*server, *row);
            if (FAILED(result)) {
                return result;
            }
        }
        return RegisterTypeLibrary(*server);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// Undoes the type library first. If that fails, the loop condition is false at once and every
// class key stays; a failing row likewise ends the loop with its error.
HRESULT UnregisterServer() noexcept {
    try {
        const ServerDescription* server = InstalledServer();
        if (server == nullptr) {
            return E_UNEXPECTED;
        }
        HRESULT result = UnregisterTypeLibrary(*server);
        for (const ObjectTableRow* row = server->rows; SUCCEEDED(result) && row->kind != ObjectKind::End;
             ++row) {
            if (row->description->classId != nullptr) {
                result = UnregisterClass(*server, *row);
            }
        }
        return result;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}
