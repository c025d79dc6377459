//===- fileio/odbc_library.cpp - The ODBC driver manager, loaded on demand --===//

#include "fileio/odbc_library.h"

namespace {

// Loads the driver manager on demand and keeps its handle, the availability flag and the table of
// entry points as one shared state. Load fills the table by name through Fetch and then sets the
// flag, and Calls hands out that same table by reference. Free resets all three together, so that
// no pointer into the unloaded library stays behind and a later Load starts afresh.
HMODULE g_module = nullptr;
bool g_available = false;
OdbcEntryPoints g_calls{};

/// Fetches `name` into `entry`; false when the library lacks it.
template <class Entry>
bool Fetch(Entry& entry, const char* name) {
    entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(::GetProcAddress(g_module, name)));
    return entry != nullptr;
}

bool FetchAll() {
    bool all = true;
    all &= Fetch(g_calls.bindCol, "SQLBindCol");
    all &= Fetch(g_calls.setConnectOption, "SQLSetConnectOption");
    all &= Fetch(g_calls.allocEnv, "SQLAllocEnv");
    all &= Fetch(g_calls.allocConnect, "SQLAllocConnect");
    all &= Fetch(g_calls.freeConnect, "SQLFreeConnect");
    all &= Fetch(g_calls.driverConnect, "SQLDriverConnect");
    all &= Fetch(g_calls.disconnect, "SQLDisconnect");
    all &= Fetch(g_calls.freeEnv, "SQLFreeEnv");
    all &= Fetch(g_calls.allocStmt, "SQLAllocStmt");
    all &= Fetch(g_calls.prepare, "SQLPrepare");
    all &= Fetch(g_calls.execute, "SQLExecute");
    all &= Fetch(g_calls.colAttributes, "SQLColAttributes");
    all &= Fetch(g_calls.fetch, "SQLFetch");
    all &= Fetch(g_calls.freeStmt, "SQLFreeStmt");
    all &= Fetch(g_calls.error, "SQLError");
    all &= Fetch(g_calls.tables, "SQLTables");
    all &= Fetch(g_calls.columns, "SQLColumns");
    all &= Fetch(g_calls.bindParameter, "SQLBindParameter");
    Fetch(g_calls.driverConnectW, "SQLDriverConnectW");
    return all;
}

} // namespace

bool OdbcLibrary::Load() {
    if (g_module != nullptr)
        return g_available;
    g_module = ::LoadLibraryA("ODBC32.DLL");
    if (g_module == nullptr)
        return false;
    // A library that lacks a required entry stays loaded with the flag false, so a second Load
    // answers false without fetching again. A library that was not found is looked for at each
    // call.
    g_available = FetchAll();
    return g_available;
}

void OdbcLibrary::Free() {
    if (g_module == nullptr)
        return;
    ::FreeLibrary(g_module);
    g_module = nullptr;
    g_available = false;
    g_calls = OdbcEntryPoints{};
}

bool OdbcLibrary::IsAvailable() {
    return g_available;
}

const OdbcEntryPoints& OdbcLibrary::Calls() {
    return g_calls;
}
