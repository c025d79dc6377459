//===- ctlframe/object_table.cpp - The module's table of COM classes -------===//

#include "ctlframe/object_table.h"

namespace {

// Holds a borrowed pointer to the server's description and answers lookups by walking its rows up
// to the End row.
const ServerDescription* g_server = nullptr;

} // namespace

void InstallServer(const ServerDescription& server) noexcept {
    g_server = &server;
}

const ServerDescription* InstalledServer() noexcept {
    return g_server;
}

int ObjectTableRowCount(const ServerDescription& server) noexcept {
    int count = 0;
    // The end row is the only bound, so a table must have one even when it is otherwise empty.
    while (server.rows[count].kind != ObjectKind::End) {
        ++count;
    }
    return count;
}

const ObjectTableRow* ObjectTableRowAt(const ServerDescription& server, int index) noexcept {
    if (index < 0 || index >= ObjectTableRowCount(server)) {
        return nullptr;
    }
    return &server.rows[index];
}

int FindRowByClassId(const ServerDescription& server, REFCLSID classId) noexcept {
    for (int index = 0; server.rows[index].kind != ObjectKind::End; ++index) {
        // Each row before the end must have a description here; a null class id is allowed and
        // never matches.
        const CLSID* rowClass = server.rows[index].description->classId;
        if (rowClass != nullptr && IsEqualCLSID(*rowClass, classId)) {
            return index;
        }
    }
    return -1;
}

HMODULE ServerModule() noexcept {
    HMODULE module = nullptr;
    // The function's own address identifies the module its code lies in; the reference count is
    // untouched, so no FreeLibrary is due.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ServerModule), &module);
    return module;
}
