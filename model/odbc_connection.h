//===- model/odbc_connection.h - A sheet's ODBC connection ----------*- C++ -*-===//
//
// A sheet may keep one connection to an ODBC data source: the view that asked for it
// serves the driver's prompts, queries fill the sheet, and prepared statements run
// once per sheet row with columns bound to their parameters. The sheet owns the
// connection and frees it when it is cleared.
//
// The connection is the model's record; the driver-manager calls behind it belong to
// the file formats and data exchange, built on the model. They reach the model
// through an OdbcDriver that start-up installs. Until one is installed (the
// driver-manager calls are not written yet) the library counts as not loaded, so
// connecting and querying answer 44 and statements 48.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_string.h"

#include <windows.h>

#include <cstdint>

class ModelView;

/// The ODBC connection of one sheet.
///
/// Invariants: without a connection handle nothing is prepared.
class OdbcConnection {
public:
    /// An unconnected connection for `view`'s current sheet, with empty texts.
    explicit OdbcConnection(ModelView* view);
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;
    /// Disconnects and frees the texts.
    ~OdbcConnection();

    ModelView* GetView() const { return m_view; }
    int32_t GetSheetIndex() const { return m_sheetIndex; }
    const char* GetConnectText() const { return m_connectText.GetText(); }
    const char* GetQueryText() const { return m_queryText.GetText(); }

private:
    ModelView* m_view;
    int32_t m_sheetIndex = 0;
    CSSString m_connectText;
    CSSString m_queryText;
};

/// Connects with the completing connect (the completed text, up to 1,024 bytes, is
/// stored in the connection and in `text` of `size` bytes); any earlier connection is
/// closed first. 0, 44 when the library is not loaded, or another code.
int32_t OdbcConnect(OdbcConnection& connection, char* text, uint32_t size, BOOL showErrors,
                    int32_t& returnCode);
/// Runs a query and writes its result set into the sheet from (row, column).
int32_t OdbcQuery(OdbcConnection& connection, char* query, uint32_t size, int16_t row, int16_t column,
                  BOOL forceDialog, BOOL setColumnNames, BOOL setColumnFormats, BOOL setColumnWidths,
                  BOOL setMaxRowCol, int32_t& returnCode);
/// Prepares a statement; 49 when the driver refuses it.
int32_t OdbcPrepare(OdbcConnection& connection, const char* sql, int32_t& returnCode);
/// Binds parameter `parameter` to sheet column `column` with C data type 0..6; 48
/// without a prepared statement, 2 for another type, 47 when the driver refuses.
int32_t OdbcBindParameter(OdbcConnection& connection, int32_t parameter, int16_t column, int32_t dataType,
                          int32_t& returnCode);
/// Executes the prepared statement once per sheet row firstRow..lastRow.
int32_t OdbcExecute(OdbcConnection& connection, int16_t firstRow, int16_t lastRow, int32_t& returnCode);
/// The driver's last error; 6 when there is none.
int32_t OdbcGetError(OdbcConnection& connection, char* state, uint32_t stateSize, int32_t& nativeError,
                     char* message, uint32_t messageSize);

/// The driver-manager calls behind the operations above, each with the contract of
/// the operation of its name.
struct OdbcDriver {
    int32_t (*connect)(OdbcConnection& connection, char* text, uint32_t size, BOOL showErrors,
                       int32_t& returnCode);
    int32_t (*query)(OdbcConnection& connection, char* query, uint32_t size, int16_t row, int16_t column,
                     BOOL forceDialog, BOOL setColumnNames, BOOL setColumnFormats, BOOL setColumnWidths,
                     BOOL setMaxRowCol, int32_t& returnCode);
    int32_t (*prepare)(OdbcConnection& connection, const char* sql, int32_t& returnCode);
    int32_t (*bindParameter)(OdbcConnection& connection, int32_t parameter, int16_t column, int32_t dataType,
                             int32_t& returnCode);
    int32_t (*execute)(OdbcConnection& connection, int16_t firstRow, int16_t lastRow, int32_t& returnCode);
    int32_t (*getError)(OdbcConnection& connection, char* state, uint32_t stateSize, int32_t& nativeError,
                        char* message, uint32_t messageSize);
};

/// Installs the driver-manager calls (null: none, the library counts as not loaded).
/// The driver must live until replaced.
void SetOdbcDriver(const OdbcDriver* driver) noexcept;
