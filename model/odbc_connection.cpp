//===- model/odbc_connection.cpp - A sheet's ODBC connection -----------------===//

#include "model/odbc_connection.h"

#include "foundation/error_codes.h"
#include "model/model_view.h"
#include "model/sheet.h"

namespace {

//===-- Without a driver: the library counts as not loaded ---------------------===//

int32_t NotLoadedConnect(OdbcConnection&, char*, uint32_t, BOOL, int32_t& returnCode) {
    returnCode = 0;
    return SSErrorUnableToLoadODBC;
}

int32_t NotLoadedQuery(OdbcConnection&, char*, uint32_t, int16_t, int16_t, BOOL, BOOL, BOOL, BOOL, BOOL,
                       int32_t& returnCode) {
    returnCode = 0;
    return SSErrorUnableToLoadODBC;
}

int32_t NotLoadedPrepare(OdbcConnection&, const char*, int32_t& returnCode) {
    returnCode = 0;
    return SSErrorUnableToLoadODBC;
}

int32_t NotLoadedBindParameter(OdbcConnection&, int32_t, int16_t, int32_t, int32_t& returnCode) {
    returnCode = 0;
    return SSInvalidStatementHandle;
}

int32_t NotLoadedExecute(OdbcConnection&, int16_t, int16_t, int32_t& returnCode) {
    returnCode = 0;
    return SSInvalidStatementHandle;
}

int32_t NotLoadedGetError(OdbcConnection&, char* state, uint32_t stateSize, int32_t& nativeError,
                          char* message, uint32_t messageSize) {
    if (state && stateSize)
        state[0] = '\0';
    if (message && messageSize)
        message[0] = '\0';
    nativeError = 0;
    return SSErrorNotFound;
}

constexpr OdbcDriver kNotLoaded = {NotLoadedConnect,       NotLoadedQuery,   NotLoadedPrepare,
                                   NotLoadedBindParameter, NotLoadedExecute, NotLoadedGetError};

const OdbcDriver* g_driver = &kNotLoaded;

} // namespace

void SetOdbcDriver(const OdbcDriver* driver) noexcept {
    g_driver = driver ? driver : &kNotLoaded;
}

//===-- The connection ---------------------------------------------------------===//

OdbcConnection::OdbcConnection(ModelView* view) : m_view(view) {
    if (view && view->GetSheet())
        m_sheetIndex = view->GetSheet()->GetIndex();
}

OdbcConnection::~OdbcConnection() = default;

int32_t OdbcConnect(OdbcConnection& connection, char* text, uint32_t size, BOOL showErrors,
                    int32_t& returnCode) {
    return g_driver->connect(connection, text, size, showErrors, returnCode);
}

int32_t OdbcQuery(OdbcConnection& connection, char* query, uint32_t size, int16_t row, int16_t column,
                  BOOL forceDialog, BOOL setColumnNames, BOOL setColumnFormats, BOOL setColumnWidths,
                  BOOL setMaxRowCol, int32_t& returnCode) {
    return g_driver->query(connection, query, size, row, column, forceDialog, setColumnNames,
                           setColumnFormats, setColumnWidths, setMaxRowCol, returnCode);
}

int32_t OdbcPrepare(OdbcConnection& connection, const char* sql, int32_t& returnCode) {
    return g_driver->prepare(connection, sql, returnCode);
}

int32_t OdbcBindParameter(OdbcConnection& connection, int32_t parameter, int16_t column, int32_t dataType,
                          int32_t& returnCode) {
    return g_driver->bindParameter(connection, parameter, column, dataType, returnCode);
}

int32_t OdbcExecute(OdbcConnection& connection, int16_t firstRow, int16_t lastRow, int32_t& returnCode) {
    return g_driver->execute(connection, firstRow, lastRow, returnCode);
}

int32_t OdbcGetError(OdbcConnection& connection, char* state, uint32_t stateSize, int32_t& nativeError,
                     char* message, uint32_t messageSize) {
    return g_driver->getError(connection, state, stateSize, nativeError, message, messageSize);
}
