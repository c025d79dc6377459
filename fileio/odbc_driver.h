//===- fileio/odbc_driver.h - A sheet's ODBC calls through the driver manager -*- C++ -*-===//
//
// The model keeps a sheet's ODBC connection; what it does with it, connect, query,
// prepare, bind and execute, is done here through the driver manager of the
// platform (OdbcLibrary), and installed into the model at start-up.
//
// Lengths and indicators that the driver writes are SQLLEN wide, result column
// numbers SQLUSMALLINT, and every text the driver hands back is ended inside its own
// buffer whatever length the driver reports. SQL_SUCCESS_WITH_INFO counts as success
// everywhere. The SQL that runs is exactly the text the host gave: cell values reach
// a statement only as bound parameters.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class OdbcConnection;

/// Installs the driver-manager calls into the model (SetOdbcDriver). Idempotent.
void InstallOdbcDriver() noexcept;

/// What the ODBC Query dialog shows and gives back.
struct OdbcQueryChoice {
    std::string sql;
    BOOL setColumnNames = FALSE;
    BOOL setColumnFormats = FALSE;
    BOOL setColumnWidths = FALSE;
    BOOL setMaxRowCol = FALSE;
};

/// Opens the ODBC Query dialog over `parent` for `connection` filled with `choice`;
/// IDOK with `choice` as the user left it, else IDCANCEL (or -1 when the dialog
/// could not be made).
INT_PTR RunOdbcQueryDialog(OdbcConnection& connection, HWND parent, OdbcQueryChoice& choice);
