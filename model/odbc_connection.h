//===- model/odbc_connection.h - A sheet's ODBC connection ----------*- C++ -*-===//
//
// A sheet may keep one connection to an ODBC data source: the view that asked for it
// serves the driver's prompts, queries fill the sheet, and prepared statements run
// once per sheet row with columns bound to their parameters. The sheet owns the
// connection and frees it when it is cleared.
//
// The connection is the model's record; the driver-manager calls behind it belong to
// the file formats and data exchange, built on the model. They reach the model
// through an OdbcDriver that start-up installs. Until one is installed the library
// counts as not loaded, so connecting and querying answer 44 and statements 48.
//
// A prepared statement runs once per sheet row, and a row whose cell does not convert
// asks the host what to do. The connection is pinned for that call: what the host asks
// for meanwhile that would drop the statement or the connection under the running
// statement is refused (48), and a sheet cleared meanwhile lets go of the connection,
// which goes when the pin does.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_string.h"

#include <windows.h>

#include <sqltypes.h>

#include <cstdint>
#include <forward_list>

class CSSBook;
class CSSSheet;
class ModelView;

/// The C data type codes of bound columns and parameters (ZtCDataTypesConstants).
enum OdbcCDataType : uint8_t {
    ZtCDataChar = 0,
    ZtCDataDouble = 1,
    ZtCDataDate = 2,
    ZtCDataTime = 3,
    ZtCDataTimeStamp = 4,
    ZtCDataBool = 5,
    ZtCDataLong = 6,
};
/// The highest C data type code.
constexpr int32_t kLastOdbcCDataType = ZtCDataLong;
/// Bytes of the text buffer of a bound text column or parameter, terminator included.
constexpr size_t kOdbcTextBufferSize = 256;

/// A value bound to a result column or a statement parameter: the driver reads or
/// writes it in place, so a binding never moves while it is bound. Lengths and
/// indicators are SQLLEN, the width the driver writes.
struct OdbcBoundValue {
    uint8_t cType = ZtCDataChar;      ///< OdbcCDataType
    uint16_t column = 0;              ///< the sheet column
    SQLLEN lengthOrIndicator = 0;     ///< the length, SQL_NTS or SQL_NULL_DATA
    double number = 0;                ///< ZtCDataDouble
    TIMESTAMP_STRUCT timestamp{};     ///< ZtCDataDate, ZtCDataTime, ZtCDataTimeStamp
    SQLINTEGER integer = 0;           ///< ZtCDataBool, ZtCDataLong
    char text[kOdbcTextBufferSize]{}; ///< ZtCDataChar
};

/// The ODBC connection of one sheet.
///
/// Invariants: without an environment there is no connection handle, and without a
/// connection handle nothing is prepared; parameters are bound only while a statement
/// is prepared. A pinned connection is never deleted: a deletion asked for meanwhile
/// happens with the last unpin.
class OdbcConnection {
public:
    /// An unconnected connection for `view`'s current sheet, with empty texts.
    explicit OdbcConnection(ModelView* view);
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;
    /// Disconnects (through the installed driver) and frees the texts.
    ~OdbcConnection();

    ModelView* GetView() const { return m_view; }
    int32_t GetSheetIndex() const { return m_sheetIndex; }
    /// The view that made the connection while it still shows the connection's book;
    /// null once it went (or the connection lost its sheet).
    ModelView* GetLiveView() const;
    /// The sheet that owns the connection, found again through the book (sheets may
    /// have moved since); null once the sheet let go of it.
    CSSSheet* FindSheet();
    /// The sheet lets go of the connection: it belongs to no book or view any more.
    void Orphan();
    const char* GetConnectText() const { return m_connectText.GetText(); }
    void SetConnectText(const char* text) { m_connectText.Assign(text); }
    const char* GetQueryText() const { return m_queryText.GetText(); }
    void SetQueryText(const char* text) { m_queryText.Assign(text); }

    /// The driver manager's handles; null when not allocated.
    SQLHENV& Environment() { return m_environment; }
    SQLHDBC& Connection() { return m_connection; }
    SQLHSTMT& Statement() { return m_statement; }
    /// Whether the connection handle was connected (and so must be disconnected).
    bool& Connected() { return m_connected; }
    /// Whether failures are shown in a message box.
    BOOL GetShowErrors() const { return m_showErrors; }
    void SetShowErrors(BOOL on) { m_showErrors = on; }
    /// The bound parameters of the prepared statement, newest first.
    std::forward_list<OdbcBoundValue>& Parameters() { return m_parameters; }

    /// Holds the connection across a call to the host; every Pin needs one Unpin.
    void Pin() { ++m_pins; }
    /// The last unpin deletes a connection whose deletion was asked for meanwhile;
    /// true when it did (the connection is gone then).
    bool Unpin();
    bool IsPinned() const { return m_pins != 0; }
    /// Whether the sheet let go of the connection while it was pinned.
    bool IsDeletePending() const { return m_deletePending; }
    /// Deletes `connection` now, or with its last unpin when it is pinned. Null is
    /// ignored.
    static void Release(OdbcConnection* connection);

private:
    ModelView* m_view;
    CSSBook* m_book = nullptr;
    int32_t m_sheetIndex = 0;
    SQLHENV m_environment = nullptr;
    SQLHDBC m_connection = nullptr;
    SQLHSTMT m_statement = nullptr;
    CSSString m_connectText;
    CSSString m_queryText;
    BOOL m_showErrors = FALSE;
    bool m_connected = false;
    std::forward_list<OdbcBoundValue> m_parameters;
    int m_pins = 0;
    bool m_deletePending = false;
};

/// Connects with the completing connect (the completed text, up to 1,024 bytes, is
/// stored in the connection and in `text` of `size` bytes); any earlier connection is
/// closed first. 0, 44 when the library is not loaded, or another code.
int32_t OdbcConnect(OdbcConnection& connection, char* text, uint32_t size, BOOL showErrors,
                    int32_t& returnCode);
/// Runs a query and writes its result set into the sheet from (row, column).
int32_t OdbcQuery(OdbcConnection& connection, char* query, uint32_t size, int16_t row, int16_t column,
                  BOOL forceDialog, BOOL& setColumnNames, BOOL& setColumnFormats, BOOL& setColumnWidths,
                  BOOL& setMaxRowCol, int32_t& returnCode);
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

/// Drops the statement and its bindings, then frees the connection's handles.
void OdbcDisconnect(OdbcConnection& connection);
/// The last workbook went: the driver manager is unloaded, unless a connection still
/// lives (one that waits for the end of a call to the host); then it stays loaded
/// until the process ends.
void OdbcUnloadWhenUnused();

/// The driver-manager calls behind the operations above, each with the contract of
/// the operation of its name.
struct OdbcDriver {
    void (*unload)();
    void (*disconnect)(OdbcConnection& connection);
    int32_t (*connect)(OdbcConnection& connection, char* text, uint32_t size, BOOL showErrors,
                       int32_t& returnCode);
    int32_t (*query)(OdbcConnection& connection, char* query, uint32_t size, int16_t row, int16_t column,
                     BOOL forceDialog, BOOL& setColumnNames, BOOL& setColumnFormats, BOOL& setColumnWidths,
                     BOOL& setMaxRowCol, int32_t& returnCode);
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
