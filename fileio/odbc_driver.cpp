//===- fileio/odbc_driver.cpp - A sheet's ODBC calls through the driver manager -===//
//
// Every operation pins the connection for its length: filling cells and asking the
// host about a row reach the host, and what the host asks for meanwhile must not
// drop the statement or the bindings the driver writes into. After each call that
// can reach the host the sheet is found again through the book; a connection the
// sheet let go of meanwhile ends the operation.
//
//===----------------------------------------------------------------------===//

#include "fileio/odbc_driver.h"

#include "fileio/odbc_library.h"
#include "foundation/cell_ranges.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "model/book.h"
#include "model/dates.h"
#include "model/model_view.h"
#include "model/odbc_connection.h"
#include "model/sheet.h"
#include "values/formula_value.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

/// Bytes of the completed connect string, terminator included.
constexpr SQLSMALLINT kConnectTextSize = 1024;
/// Bytes of a driver's error message, terminator included.
constexpr SQLSMALLINT kErrorMessageSize = 512;
/// Seconds the driver may take to log in.
constexpr SQLUINTEGER kLoginTimeoutSeconds = 5;
/// Times the host may ask for the same row again before the execution ends.
constexpr int kMaxRetriesOfARow = 100;
/// Longest text a text parameter takes, in bytes.
constexpr size_t kParameterTextLength = 254;
/// The host's answers to ODBCExecuteError.
constexpr int16_t kSkipRow = 1;
constexpr int16_t kTryAgain = 2;
/// Built-in number formats of the result columns.
constexpr uint16_t kFormatGeneral = 0;
constexpr uint16_t kFormatMoney = 7;
constexpr uint16_t kFormatDate = 14;
constexpr uint16_t kFormatTime = 18;
constexpr uint16_t kFormatTimeStamp = 22;
/// The state the driver manager answers a call the driver lacks with.
constexpr char kDriverLacksCall[] = "IM001";

const OdbcEntryPoints& Odbc() {
    return OdbcLibrary::Calls();
}

bool Succeeded(SQLRETURN code) {
    return code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO;
}

/// Ends a text the driver wrote into `buffer` of `size` bytes, where it says it ends
/// when that lies inside the buffer, and at the buffer's end in any case.
template <class Length>
void EndDriverText(char* buffer, size_t size, Length reported) {
    if (size == 0)
        return;
    buffer[size - 1] = '\0';
    if (reported >= 0 && static_cast<uint64_t>(reported) < size)
        buffer[reported] = '\0';
}

/// Copies `text` into the caller's buffer of `size` bytes, cut to fit whole characters.
void CopyOut(char* buffer, uint32_t size, const char* text) {
    if (buffer != nullptr && size != 0)
        CSSStrCopyFit(buffer, text, size);
}

/// The driver's diagnostic for the connection's handles.
struct Diagnostic {
    bool found = false;
    char state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLINTEGER nativeError = 0;
    char message[kErrorMessageSize] = {};
};

Diagnostic ReadDiagnostic(OdbcConnection& connection) {
    Diagnostic diagnostic;
    if (connection.Environment() == nullptr)
        return diagnostic;
    SQLSMALLINT length = 0;
    const SQLRETURN code =
        Odbc().error(connection.Environment(), connection.Connection(), connection.Statement(),
                     reinterpret_cast<SQLCHAR*>(diagnostic.state), &diagnostic.nativeError,
                     reinterpret_cast<SQLCHAR*>(diagnostic.message), kErrorMessageSize, &length);
    diagnostic.found = Succeeded(code);
    EndDriverText(diagnostic.state, sizeof diagnostic.state, SQL_SQLSTATE_SIZE);
    EndDriverText(diagnostic.message, sizeof diagnostic.message, length);
    return diagnostic;
}

/// Shows the failure in a message box when the connection shows errors.
void ShowDiagnostic(OdbcConnection& connection, const Diagnostic& diagnostic) {
    if (!connection.GetShowErrors() || !diagnostic.found)
        return;
    char text[kErrorMessageSize + 128];
    std::snprintf(text, sizeof text, "SQLState='%s'\nNativeError=%lu\nError message='%s'", diagnostic.state,
                  static_cast<unsigned long>(diagnostic.nativeError), diagnostic.message);
    constexpr UINT kStyle = MB_SYSTEMMODAL | MB_ICONINFORMATION;
    if (ModelView* view = connection.GetLiveView()) {
        ViewPin pin(view);
        view->MessageBox(text, "ODBC Error", kStyle);
    } else {
        ::MessageBoxA(nullptr, text, "ODBC Error", kStyle);
    }
}

/// 0 for a passing code; otherwise the failure is shown (when the connection shows
/// errors) and the code returned.
SQLRETURN OdbcCheck(OdbcConnection& connection, SQLRETURN code) {
    if (Succeeded(code))
        return 0;
    // Reading the diagnostic takes it: without the box it stays for ODBCError.
    if (connection.GetShowErrors())
        ShowDiagnostic(connection, ReadDiagnostic(connection));
    return code == 0 ? SQL_ERROR : code;
}

/// Holds a connection across a call that may reach the host.
class ConnectionPin {
public:
    explicit ConnectionPin(OdbcConnection& connection) : m_connection(connection) { connection.Pin(); }
    ConnectionPin(const ConnectionPin&) = delete;
    ConnectionPin& operator=(const ConnectionPin&) = delete;
    ~ConnectionPin() { m_connection.Unpin(); }

private:
    OdbcConnection& m_connection;
};

//===-- Statements and handles -----------------------------------------------===//

void DropStatement(OdbcConnection& connection) {
    if (SQLHSTMT& statement = connection.Statement()) {
        OdbcCheck(connection, Odbc().freeStmt(statement, SQL_DROP));
        statement = nullptr;
    }
    connection.Parameters().clear();
}

void DriverDisconnect(OdbcConnection& connection) {
    if (!OdbcLibrary::IsAvailable())
        return;
    DropStatement(connection);
    SQLHENV& environment = connection.Environment();
    SQLHDBC& handle = connection.Connection();
    if (environment == nullptr)
        return;
    if (handle != nullptr) {
        if (connection.Connected())
            OdbcCheck(connection, Odbc().disconnect(handle));
        connection.Connected() = false;
        OdbcCheck(connection, Odbc().freeConnect(handle));
        handle = nullptr;
    }
    OdbcCheck(connection, Odbc().freeEnv(environment));
    environment = nullptr;
}

/// The completing connect, in its wide form for a driver that lacks the ANSI one.
SQLRETURN DriverConnectWide(OdbcConnection& connection, HWND owner, char* completed) {
    const int wideLength = ::MultiByteToWideChar(CP_ACP, 0, connection.GetConnectText(), -1, nullptr, 0);
    if (wideLength <= 0 || wideLength > kConnectTextSize)
        return SQL_ERROR;
    std::vector<wchar_t> text(static_cast<size_t>(wideLength));
    ::MultiByteToWideChar(CP_ACP, 0, connection.GetConnectText(), -1, text.data(), wideLength);
    wchar_t out[kConnectTextSize] = {};
    SQLSMALLINT outLength = 0;
    const SQLRETURN code = Odbc().driverConnectW(
        connection.Connection(), owner, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS,
        reinterpret_cast<SQLWCHAR*>(out), kConnectTextSize, &outLength, SQL_DRIVER_COMPLETE);
    out[kConnectTextSize - 1] = L'\0';
    if (outLength >= 0 && outLength < kConnectTextSize)
        out[outLength] = L'\0';
    if (Succeeded(code) &&
        ::WideCharToMultiByte(CP_ACP, 0, out, -1, completed, kConnectTextSize, nullptr, nullptr) == 0)
        completed[0] = '\0';
    return code;
}

/// SQLDriverConnect with the connection's text; the completed text into `completed`.
SQLRETURN DriverConnect(OdbcConnection& connection, char* completed) {
    HWND owner = nullptr;
    if (ModelView* view = connection.GetLiveView())
        owner = view->GetPromptOwner();
    SQLSMALLINT outLength = 0;
    const SQLRETURN code = Odbc().driverConnect(
        connection.Connection(), owner,
        reinterpret_cast<SQLCHAR*>(const_cast<char*>(connection.GetConnectText())), SQL_NTS,
        reinterpret_cast<SQLCHAR*>(completed), kConnectTextSize, &outLength, SQL_DRIVER_COMPLETE);
    EndDriverText(completed, kConnectTextSize, outLength);
    if (Succeeded(code))
        return code;
    const Diagnostic diagnostic = ReadDiagnostic(connection);
    if (diagnostic.found && std::strcmp(diagnostic.state, kDriverLacksCall) == 0 && Odbc().driverConnectW) {
        const SQLRETURN wide = DriverConnectWide(connection, owner, completed);
        if (Succeeded(wide))
            return wide;
        ShowDiagnostic(connection, ReadDiagnostic(connection));
        return wide;
    }
    ShowDiagnostic(connection, diagnostic);
    return code;
}

int32_t Connect(OdbcConnection& connection, char* text, uint32_t size, BOOL showErrors, int32_t& returnCode) {
    returnCode = 0;
    if (!OdbcLibrary::Load())
        return SSErrorUnableToLoadODBC;
    ConnectionPin pin(connection);
    connection.SetShowErrors(showErrors);
    DriverDisconnect(connection);
    connection.SetConnectText(text ? text : "");
    SQLRETURN code = Odbc().allocEnv(&connection.Environment());
    if (OdbcCheck(connection, code) == 0) {
        code = Odbc().allocConnect(connection.Environment(), &connection.Connection());
        if (OdbcCheck(connection, code) == 0) {
            // A refused time-out ends the connect, without a message of its own.
            code = Odbc().setConnectOption(connection.Connection(), SQL_LOGIN_TIMEOUT, kLoginTimeoutSeconds);
            if (Succeeded(code)) {
                char completed[kConnectTextSize] = {};
                code = DriverConnect(connection, completed);
                if (Succeeded(code)) {
                    connection.Connected() = true;
                    connection.SetConnectText(completed);
                    CopyOut(text, size, completed);
                    returnCode = code;
                    return SSErrorNone;
                }
            }
        }
    }
    returnCode = code;
    DriverDisconnect(connection);
    return 1;
}

//===-- Queries ----------------------------------------------------------------===//

/// A result column bound to a sheet column.
struct ColumnBinding {
    OdbcBoundValue value;
    SQLUSMALLINT resultColumn = 0;
    uint16_t numberFormat = kFormatGeneral;
};

/// The C type code of a result column of SQL type `type`; false for a column that is
/// not bound.
bool MapResultType(SQLLEN type, uint8_t& code) {
    switch (type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
        code = ZtCDataChar;
        return true;
    case SQL_BIT:
        code = ZtCDataBool;
        return true;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
    case SQL_TINYINT:
    case SQL_BIGINT:
        code = ZtCDataDouble;
        return true;
    case SQL_DATE:
    case SQL_TYPE_DATE:
        code = ZtCDataDate;
        return true;
    case SQL_TIME:
    case SQL_TYPE_TIME:
        code = ZtCDataTime;
        return true;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
        code = ZtCDataTimeStamp;
        return true;
    default:
        return false;
    }
}

/// Binds the result column to `binding`'s value field by its C type code.
SQLRETURN BindResultColumn(SQLHSTMT statement, ColumnBinding& binding) {
    OdbcBoundValue& value = binding.value;
    switch (value.cType) {
    case ZtCDataChar:
        return Odbc().bindCol(statement, binding.resultColumn, SQL_C_CHAR, value.text, sizeof value.text,
                              &value.lengthOrIndicator);
    case ZtCDataDouble:
        return Odbc().bindCol(statement, binding.resultColumn, SQL_C_DOUBLE, &value.number,
                              sizeof value.number, &value.lengthOrIndicator);
    case ZtCDataBool:
    case ZtCDataLong:
        return Odbc().bindCol(statement, binding.resultColumn, SQL_C_SLONG, &value.integer,
                              sizeof value.integer, &value.lengthOrIndicator);
    default:
        return Odbc().bindCol(statement, binding.resultColumn, SQL_C_TIMESTAMP, &value.timestamp,
                              sizeof value.timestamp, &value.lengthOrIndicator);
    }
}

/// The number format of a bound column: money for a numeric column the driver
/// reports as money.
uint16_t ColumnFormat(SQLHSTMT statement, const ColumnBinding& binding) {
    switch (binding.value.cType) {
    case ZtCDataDouble: {
        SQLLEN money = 0;
        const SQLRETURN code = Odbc().colAttributes(statement, binding.resultColumn, SQL_COLUMN_MONEY,
                                                    nullptr, 0, nullptr, &money);
        return Succeeded(code) && money ? kFormatMoney : kFormatGeneral;
    }
    case ZtCDataDate:
        return kFormatDate;
    case ZtCDataTime:
        return kFormatTime;
    case ZtCDataTimeStamp:
        return kFormatTimeStamp;
    default:
        return kFormatGeneral;
    }
}

/// The query's options.
struct QueryOptions {
    BOOL setColumnNames;
    BOOL setColumnFormats;
    BOOL setColumnWidths;
    BOOL setMaxRowCol;
};

/// Binds the result columns from sheet column `start` on, at most up to the last
/// column; stops at the first failure (what was bound stays). The last code in `code`.
std::vector<ColumnBinding> BindResultColumns(OdbcConnection& connection, CSSSheet& sheet, int start,
                                             const QueryOptions& options, SQLLEN count, SQLRETURN& code) {
    std::vector<ColumnBinding> bindings;
    const int room = kMaxCol + 1 - start;
    if (room <= 0 || count <= 0)
        return bindings;
    // The driver writes into the bindings: they never move once bound.
    bindings.reserve(size_t(std::min<SQLLEN>(count, room)));
    SQLHSTMT statement = connection.Statement();
    const SQLLEN last = std::min<SQLLEN>(count, UINT16_MAX);
    for (SQLLEN column = 1; column <= last && int(bindings.size()) < room; ++column) {
        SQLLEN type = 0;
        const auto resultColumn = static_cast<SQLUSMALLINT>(column);
        code = Odbc().colAttributes(statement, resultColumn, SQL_COLUMN_TYPE, nullptr, 0, nullptr, &type);
        if (OdbcCheck(connection, code) != 0)
            break;
        uint8_t cType = 0;
        if (!MapResultType(type, cType))
            continue;
        ColumnBinding& binding = bindings.emplace_back();
        binding.resultColumn = resultColumn;
        binding.value.cType = cType;
        binding.value.column = static_cast<uint16_t>(start + int(bindings.size()) - 1);
        code = BindResultColumn(statement, binding);
        if (OdbcCheck(connection, code) != 0) {
            bindings.pop_back();
            break;
        }
        binding.numberFormat = ColumnFormat(statement, binding);
        if (options.setColumnNames) {
            char label[kOdbcTextBufferSize] = {};
            SQLSMALLINT length = 0;
            code = Odbc().colAttributes(statement, resultColumn, SQL_COLUMN_LABEL, label, sizeof label,
                                        &length, nullptr);
            if (OdbcCheck(connection, code) != 0)
                break;
            EndDriverText(label, sizeof label, length);
            sheet.SetColText(binding.value.column, label);
        }
        if (options.setColumnFormats)
            sheet.SetRangeNumberFormat(CellRef(0, int16_t(binding.value.column)),
                                       CellRef(kMaxRow, int16_t(binding.value.column)), binding.numberFormat);
    }
    return bindings;
}

/// The serial of a fetched date, time or time stamp; false when it has none.
bool FetchedSerial(ColumnBinding& binding, CSSSheet& sheet, const QueryOptions& options, double& serial) {
    const TIMESTAMP_STRUCT& t = binding.value.timestamp;
    DateRec date;
    date.hour = static_cast<int16_t>(t.hour);
    date.minute = static_cast<int16_t>(t.minute);
    date.second = static_cast<int16_t>(t.second);
    date.millisecond = static_cast<int16_t>(std::min<SQLUINTEGER>(t.fraction / 1000000, 999));
    if (binding.value.cType == ZtCDataTime) {
        // The driver puts today's date in front of a time: the column holds times only.
        if (!date.TimeToSerial(true))
            return false;
        serial = date.serial;
        return true;
    }
    date.year = t.year;
    date.month = static_cast<int16_t>(t.month);
    date.day = static_cast<int16_t>(t.day);
    if (date.ToSerialDateTime()) {
        serial = date.serial;
        return true;
    }
    if (binding.value.cType != ZtCDataTimeStamp || !date.TimeToSerial(true))
        return false;
    serial = date.serial;
    if (options.setColumnFormats && binding.numberFormat != kFormatTime) {
        binding.numberFormat = kFormatTime;
        const auto column = int16_t(binding.value.column);
        sheet.SetRangeNumberFormat(CellRef(0, column), CellRef(kMaxRow, column), kFormatTime);
    }
    return true;
}

/// Replaces the bound cells of `row` with the fetched values.
void StoreFetchedRow(CSSSheet& sheet, int row, std::vector<ColumnBinding>& bindings,
                     const QueryOptions& options) {
    const auto first = int16_t(bindings.front().value.column);
    const auto last = int16_t(bindings.back().value.column);
    // Through the model's clear, so that formula cells leave the calculation chain.
    sheet.ClearRangeCells(CSSRange(int16_t(row), first, int16_t(row), last), false, ZtClearAll, false);
    for (ColumnBinding& binding : bindings) {
        OdbcBoundValue& value = binding.value;
        if (value.lengthOrIndicator == SQL_NULL_DATA)
            continue;
        const CellRef cell(int16_t(row), int16_t(value.column));
        switch (value.cType) {
        case ZtCDataChar:
            EndDriverText(value.text, sizeof value.text, value.lengthOrIndicator);
            sheet.SetCellText(cell, value.text);
            break;
        case ZtCDataDouble:
            sheet.SetCellNumber(cell, value.number);
            break;
        case ZtCDataBool:
            sheet.SetCellLogical(cell, value.integer != 0);
            break;
        case ZtCDataLong:
            sheet.SetCellNumber(cell, value.integer);
            break;
        default: {
            double serial = 0;
            if (FetchedSerial(binding, sheet, options, serial))
                sheet.SetCellNumber(cell, serial);
            break;
        }
        }
    }
}

/// Runs the prepared query and fills the sheet. The last code in `code`; false when
/// an ODBC call failed.
bool RunQuery(OdbcConnection& connection, int row, int column, const QueryOptions& options, SQLRETURN& code) {
    SQLHSTMT statement = connection.Statement();
    code = Odbc().prepare(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connection.GetQueryText())),
                          SQL_NTS);
    if (OdbcCheck(connection, code) != 0)
        return false;
    code = Odbc().execute(statement);
    if (OdbcCheck(connection, code) != 0)
        return false;
    SQLLEN count = 0;
    code = Odbc().colAttributes(statement, 1, SQL_COLUMN_COUNT, nullptr, 0, nullptr, &count);
    if (OdbcCheck(connection, code) != 0)
        return false;
    CSSSheet* sheet = connection.FindSheet();
    if (sheet == nullptr)
        return false;
    SQLRETURN bindCode = SQL_SUCCESS;
    std::vector<ColumnBinding> bindings =
        BindResultColumns(connection, *sheet, column, options, count, bindCode);
    bool failed = !Succeeded(bindCode);
    if (bindCode != SQL_SUCCESS)
        code = bindCode;
    if (bindings.empty())
        return !failed;
    const auto firstColumn = int(bindings.front().value.column);
    const auto lastColumn = int(bindings.back().value.column);
    if (options.setColumnWidths)
        sheet->SetColWidth(firstColumn, lastColumn, sheet->ColumnSizes().DefaultSize(), false);

    int next = row;
    while (next <= kMaxRow) {
        const SQLRETURN fetched = Odbc().fetch(statement);
        code = fetched;
        if (!Succeeded(fetched))
            break;
        StoreFetchedRow(*sheet, next, bindings, options);
        ++next;
        // Storing tells the views, which may reach the host.
        if (connection.FindSheet() != sheet)
            return false;
    }
    if (failed)
        return false;
    if (ModelView* view = connection.GetLiveView()) {
        ViewPin pin(view);
        if (options.setColumnWidths)
            view->AutoFitColWidths(CSSRange(0, int16_t(firstColumn), kMaxRow, int16_t(lastColumn)), FALSE);
        if (options.setMaxRowCol && !view->IsDeletePending())
            view->SetLastUsableCell(static_cast<uint16_t>(std::max(next - 1, 0)),
                                    static_cast<uint16_t>(lastColumn));
    }
    return true;
}

int32_t Query(OdbcConnection& connection, char* query, uint32_t size, int16_t row, int16_t column,
              BOOL forceDialog, BOOL& setColumnNames, BOOL& setColumnFormats, BOOL& setColumnWidths,
              BOOL& setMaxRowCol, int32_t& returnCode) {
    returnCode = 0;
    if (!OdbcLibrary::Load())
        return SSErrorUnableToLoadODBC;
    if (row < 0 || row > kMaxRow || column < 0 || column > kMaxCol)
        return SSErrorBadArgument;
    ConnectionPin pin(connection);
    DropStatement(connection);
    if (connection.Connection() == nullptr) {
        returnCode = SQL_INVALID_HANDLE;
        return 1;
    }
    if (query != nullptr && *query != '\0')
        connection.SetQueryText(query);
    SQLRETURN code = Odbc().allocStmt(connection.Connection(), &connection.Statement());
    if (OdbcCheck(connection, code) != 0) {
        connection.Statement() = nullptr;
        returnCode = code;
        return 1;
    }
    if (*connection.GetQueryText() == '\0' || forceDialog) {
        OdbcQueryChoice choice{connection.GetQueryText(), setColumnNames, setColumnFormats, setColumnWidths,
                               setMaxRowCol};
        if (RunOdbcQueryDialog(connection, ::GetFocus(), choice) != IDOK) {
            DropStatement(connection);
            return SSErrorCancel;
        }
        connection.SetQueryText(choice.sql.c_str());
        CopyOut(query, size, connection.GetQueryText());
        setColumnNames = choice.setColumnNames;
        setColumnFormats = choice.setColumnFormats;
        setColumnWidths = choice.setColumnWidths;
        setMaxRowCol = choice.setMaxRowCol;
    }
    const QueryOptions options{setColumnNames, setColumnFormats, setColumnWidths, setMaxRowCol};
    const bool done = RunQuery(connection, row, column, options, code);
    returnCode = code;
    DropStatement(connection);
    return done ? SSErrorNone : 1;
}

//===-- Prepared statements --------------------------------------------------------===//

int32_t Prepare(OdbcConnection& connection, const char* sql, int32_t& returnCode) {
    returnCode = 0;
    if (!OdbcLibrary::Load())
        return SSErrorUnableToLoadODBC;
    ConnectionPin pin(connection);
    DropStatement(connection);
    if (connection.Connection() == nullptr) {
        returnCode = SQL_INVALID_HANDLE;
        return SSBadPrepareStatement;
    }
    SQLRETURN code = Odbc().allocStmt(connection.Connection(), &connection.Statement());
    if (OdbcCheck(connection, code) != 0) {
        connection.Statement() = nullptr;
        returnCode = code;
        return SSBadPrepareStatement;
    }
    code = Odbc().prepare(connection.Statement(),
                          reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql ? sql : "")), SQL_NTS);
    returnCode = code;
    return OdbcCheck(connection, code) == 0 ? SSErrorNone : SSBadPrepareStatement;
}

/// The SQL type that a parameter of C type code `cType` is bound as.
SQLSMALLINT ParameterSqlType(uint8_t cType) {
    switch (cType) {
    case ZtCDataChar:
        return SQL_CHAR;
    case ZtCDataDouble:
        return SQL_DOUBLE;
    case ZtCDataDate:
        return SQL_DATE;
    case ZtCDataTime:
        return SQL_TIME;
    case ZtCDataTimeStamp:
        return SQL_TIMESTAMP;
    default:
        return SQL_INTEGER;
    }
}

SQLRETURN BindParameterValue(SQLHSTMT statement, SQLUSMALLINT number, OdbcBoundValue& value) {
    const SQLSMALLINT sqlType = ParameterSqlType(value.cType);
    switch (value.cType) {
    case ZtCDataChar:
        value.lengthOrIndicator = SQL_NTS;
        return Odbc().bindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_CHAR, sqlType,
                                    kOdbcTextBufferSize - 1, 0, value.text, sizeof value.text,
                                    &value.lengthOrIndicator);
    case ZtCDataDouble:
        return Odbc().bindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, sqlType, 0, 0,
                                    &value.number, 0, &value.lengthOrIndicator);
    case ZtCDataBool:
    case ZtCDataLong:
        return Odbc().bindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_SLONG, sqlType, 0, 0,
                                    &value.integer, 0, &value.lengthOrIndicator);
    default:
        return Odbc().bindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_TIMESTAMP, sqlType, 0, 0,
                                    &value.timestamp, 0, &value.lengthOrIndicator);
    }
}

int32_t BindParameter(OdbcConnection& connection, int32_t parameter, int16_t column, int32_t dataType,
                      int32_t& returnCode) {
    returnCode = 0;
    if (!OdbcLibrary::IsAvailable() || connection.Statement() == nullptr)
        return SSInvalidStatementHandle;
    if (dataType < 0 || dataType > kLastOdbcCDataType || column < 0 || column > kMaxCol)
        return SSErrorBadArgument;
    // Parameters are numbered from 1 in 16 bits: another number is one no statement has.
    if (parameter < 1 || parameter > UINT16_MAX)
        return SSInvalidODBCParameterBinding;
    ConnectionPin pin(connection);
    auto& parameters = connection.Parameters();
    parameters.emplace_front();
    OdbcBoundValue& value = parameters.front();
    value.cType = static_cast<uint8_t>(dataType);
    value.column = static_cast<uint16_t>(column);
    const SQLRETURN code =
        BindParameterValue(connection.Statement(), static_cast<SQLUSMALLINT>(parameter), value);
    returnCode = code;
    if (OdbcCheck(connection, code) != 0) {
        parameters.pop_front();
        return SSInvalidODBCParameterBinding;
    }
    return SSErrorNone;
}

/// Fills a timestamp from a serial. A time parameter takes a time of day alone (a
/// serial below 1) too: drivers store the date fields whatever the SQL type, so it
/// gets the serials' day 0, 31 December 1899, which a TIME column reads back as the
/// time alone.
bool SerialToTimestamp(double serial, bool time, TIMESTAMP_STRUCT& t) {
    DateRec date;
    date.serial = serial;
    if (time && serial >= 0 && serial < 1) {
        if (!date.TimeFromSerial())
            return false;
        date.year = 1899;
        date.month = 12;
        date.day = 31;
    } else if (!date.FromSerialDateTime()) {
        return false;
    }
    t.year = date.year;
    t.month = static_cast<SQLUSMALLINT>(date.month);
    t.day = static_cast<SQLUSMALLINT>(date.day);
    t.hour = static_cast<SQLUSMALLINT>(date.hour);
    t.minute = static_cast<SQLUSMALLINT>(date.minute);
    t.second = static_cast<SQLUSMALLINT>(date.second);
    t.fraction = static_cast<SQLUINTEGER>(date.millisecond) * 1000000u;
    return true;
}

/// Fills the parameter from its cell of `row`; false when the cell does not convert.
bool FillParameter(CSSSheet& sheet, int row, OdbcBoundValue& value) {
    const CellRef cell(int16_t(row), int16_t(value.column));
    constexpr bool kNoRecalc = false;
    value.lengthOrIndicator = value.cType == ZtCDataChar ? SQL_NTS : 0;
    FormulaValue cellValue;
    switch (value.cType) {
    case ZtCDataChar:
        CSSStrCopyFit(value.text, sheet.GetCellText(cell, kNoRecalc), kParameterTextLength + 1);
        return true;
    case ZtCDataDouble:
        sheet.GetCellValue(cellValue, int16_t(row), int16_t(value.column));
        if (!cellValue.IsNumber())
            return false;
        value.number = cellValue.GetNumber();
        return true;
    case ZtCDataDate:
    case ZtCDataTimeStamp:
    case ZtCDataTime:
        return SerialToTimestamp(sheet.ReadCellNumber(cell, kNoRecalc), value.cType == ZtCDataTime,
                                 value.timestamp);
    case ZtCDataBool: {
        FormulaValue number;
        number.SetNumber(sheet.ReadCellNumber(cell, kNoRecalc));
        int32_t integer = 0;
        if (!number.ToInt32(integer))
            return false;
        value.integer = integer;
        return true;
    }
    default: {
        sheet.GetCellValue(cellValue, int16_t(row), int16_t(value.column));
        int32_t integer = 0;
        if (!cellValue.ToInt32(integer))
            return false;
        value.integer = integer;
        return true;
    }
    }
}

/// What running one row of a prepared statement came to.
enum class RowOutcome { Executed, Skipped, Retry, Abort };

/// Asks the host about the cell of `row` and `column` that did not convert.
RowOutcome AskHost(OdbcConnection& connection, int row, int column) {
    ModelView* view = connection.GetLiveView();
    if (view == nullptr)
        return RowOutcome::Abort;
    int16_t action = 0;
    {
        ViewPin pin(view);
        view->NotifyODBCExecuteError(row, column, &action);
    }
    if (connection.IsDeletePending())
        return RowOutcome::Abort;
    if (action == kSkipRow)
        return RowOutcome::Skipped;
    if (action == kTryAgain)
        return RowOutcome::Retry;
    return RowOutcome::Abort;
}

/// Fills the parameters from `row` and executes the statement once.
RowOutcome ExecuteRow(OdbcConnection& connection, int row, SQLRETURN& code) {
    CSSSheet* sheet = connection.FindSheet();
    if (sheet == nullptr)
        return RowOutcome::Abort;
    for (OdbcBoundValue& value : connection.Parameters()) {
        if (!FillParameter(*sheet, row, value))
            return AskHost(connection, row, value.column);
    }
    code = Odbc().execute(connection.Statement());
    return OdbcCheck(connection, code) == 0 ? RowOutcome::Executed : RowOutcome::Abort;
}

int32_t Execute(OdbcConnection& connection, int16_t firstRow, int16_t lastRow, int32_t& returnCode) {
    returnCode = 0;
    if (!OdbcLibrary::IsAvailable() || connection.Statement() == nullptr)
        return SSInvalidStatementHandle;
    ConnectionPin pin(connection);
    SQLRETURN code = SQL_SUCCESS;
    if (connection.Parameters().empty()) {
        code = Odbc().execute(connection.Statement());
        OdbcCheck(connection, code);
    } else {
        if (CSSSheet* sheet = connection.FindSheet())
            RecalcIfAutomatic(*sheet->GetBook(), false);
        const int first = std::max<int>(firstRow, 0);
        const int last = std::min<int>(lastRow, kMaxRow);
        int retries = 0;
        for (int row = first; row <= last;) {
            const RowOutcome outcome = ExecuteRow(connection, row, code);
            if (outcome == RowOutcome::Abort) {
                if (Succeeded(code))
                    code = SQL_ERROR;
                break;
            }
            if (outcome == RowOutcome::Retry && ++retries <= kMaxRetriesOfARow)
                continue;
            if (outcome == RowOutcome::Retry) {
                code = SQL_ERROR;
                break;
            }
            retries = 0;
            ++row;
        }
    }
    returnCode = code;
    if (!connection.IsDeletePending())
        DropStatement(connection);
    return Succeeded(code) ? SSErrorNone : SSBadPrepareStatement;
}

int32_t GetError(OdbcConnection& connection, char* state, uint32_t stateSize, int32_t& nativeError,
                 char* message, uint32_t messageSize) {
    CopyOut(state, stateSize, "");
    CopyOut(message, messageSize, "");
    nativeError = 0;
    if (!OdbcLibrary::IsAvailable())
        return SSErrorNotFound;
    const Diagnostic diagnostic = ReadDiagnostic(connection);
    if (!diagnostic.found)
        return SSErrorNotFound;
    CopyOut(state, stateSize, diagnostic.state);
    CopyOut(message, messageSize, diagnostic.message);
    nativeError = diagnostic.nativeError;
    return SSErrorNone;
}

//===-- The table --------------------------------------------------------------===//

/// The code of an operation whose body may throw: memory that ran out is 3.
template <class Body>
int32_t CatchAll(Body&& body) {
    try {
        return body();
    } catch (const CSSException&) {
        return SSErrorNoMemory;
    } catch (const std::bad_alloc&) {
        return SSErrorNoMemory;
    }
}

constexpr OdbcDriver kDriverManager = {
    [] { OdbcLibrary::Free(); },
    [](OdbcConnection& connection) {
        CatchAll([&] {
            DriverDisconnect(connection);
            return 0;
        });
    },
    [](OdbcConnection& connection, char* text, uint32_t size, BOOL showErrors, int32_t& returnCode) {
        return CatchAll([&] { return Connect(connection, text, size, showErrors, returnCode); });
    },
    [](OdbcConnection& connection, char* query, uint32_t size, int16_t row, int16_t column, BOOL forceDialog,
       BOOL& names, BOOL& formats, BOOL& widths, BOOL& maxRowCol, int32_t& returnCode) {
        return CatchAll([&] {
            return Query(connection, query, size, row, column, forceDialog, names, formats, widths, maxRowCol,
                         returnCode);
        });
    },
    [](OdbcConnection& connection, const char* sql, int32_t& returnCode) {
        return CatchAll([&] { return Prepare(connection, sql, returnCode); });
    },
    [](OdbcConnection& connection, int32_t parameter, int16_t column, int32_t dataType, int32_t& returnCode) {
        return CatchAll([&] { return BindParameter(connection, parameter, column, dataType, returnCode); });
    },
    [](OdbcConnection& connection, int16_t firstRow, int16_t lastRow, int32_t& returnCode) {
        return CatchAll([&] { return Execute(connection, firstRow, lastRow, returnCode); });
    },
    [](OdbcConnection& connection, char* state, uint32_t stateSize, int32_t& nativeError, char* message,
       uint32_t messageSize) {
        return CatchAll(
            [&] { return GetError(connection, state, stateSize, nativeError, message, messageSize); });
    },
};

} // namespace

void InstallOdbcDriver() noexcept {
    SetOdbcDriver(&kDriverManager);
}
