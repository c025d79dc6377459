//===- fileio/odbc_library.h - The ODBC driver manager, loaded on demand -*- C++ -*-===//
//
// The ODBC driver manager ("ODBC32.DLL") is a platform component that a machine may
// lack, so it is loaded at run time, the first time a sheet connects, and its entry
// points are fetched by name. ODBC counts as available only when the library and all
// eighteen entry points of the ODBC 2 calls used here were found; the wide form of
// the completing connect is fetched too, for drivers that answer the ANSI one with
// IM001 (the driver manager maps the ANSI call only for drivers that have it).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <sql.h>
#include <sqlext.h>

/// The driver manager's entry points this system calls.
struct OdbcEntryPoints {
    decltype(&::SQLBindCol) bindCol;
    decltype(&::SQLSetConnectOption) setConnectOption;
    decltype(&::SQLAllocEnv) allocEnv;
    decltype(&::SQLAllocConnect) allocConnect;
    decltype(&::SQLFreeConnect) freeConnect;
    decltype(&::SQLDriverConnect) driverConnect;
    decltype(&::SQLDisconnect) disconnect;
    decltype(&::SQLFreeEnv) freeEnv;
    decltype(&::SQLAllocStmt) allocStmt;
    decltype(&::SQLPrepare) prepare;
    decltype(&::SQLExecute) execute;
    decltype(&::SQLColAttributes) colAttributes;
    decltype(&::SQLFetch) fetch;
    decltype(&::SQLFreeStmt) freeStmt;
    decltype(&::SQLError) error;
    decltype(&::SQLTables) tables;
    decltype(&::SQLColumns) columns;
    decltype(&::SQLBindParameter) bindParameter;
    /// Null when the driver manager lacks it.
    decltype(&::SQLDriverConnectW) driverConnectW;
};

/// The process-wide driver manager. User-interface thread only.
class OdbcLibrary {
public:
    /// Loads the library and fetches its entry points; nothing when it is loaded.
    /// Whether ODBC is available.
    static bool Load();
    /// Unloads the library (nothing when it is not loaded).
    static void Free();
    static bool IsAvailable();
    /// The entry points; only while IsAvailable().
    static const OdbcEntryPoints& Calls();
};
