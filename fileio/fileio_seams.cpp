//===- fileio/fileio_seams.cpp - Refusals until the readers and writers exist ------===//
//
// Stand-ins for the file, range-text and ODBC entry points: each refuses with its
// failure code and touches neither the model nor any file.
//
//===----------------------------------------------------------------------===//

#include "fileio/odbc_connection.h"
#include "fileio/workbook_files.h"

#include "foundation/error_codes.h"
#include "model/sheet.h"
#include "view/sheet_view.h"

int32_t ReadWorkbookFile(CSSBook*, const char*, int32_t& fileType) {
    fileType = 0;
    return SSErrorUnableToOpenFile;
}

int32_t WriteWorkbookFile(CSSBook*, CSSView*, CSSSheet*, const char*, int32_t) {
    return SSErrorUnableToWriteFile;
}
int32_t ReadWorkbookMemory(CSSBook*, HGLOBAL, uint32_t) {
    return SSErrorInvalidFile;
}

int32_t WriteWorkbookMemory(CSSBook*, CSSView*, HGLOBAL& block, uint32_t) {
    block = nullptr;
    return SSErrorUnableToWriteFile;
}

HGLOBAL GetRangeTabbedText(CSSSheet*, const CSSRange&, BOOL, BOOL) {
    return nullptr;
}

int32_t ReadTabbedTextFromMemory(CSSSheet*, const char*, CellRef, CellRef, int32_t& rows, int32_t& columns,
                                 BOOL) {
    rows = 0;
    columns = 0;
    return SSErrorInvalidFile;
}

int32_t WriteRangeToFile(CSSSheet*, const CSSRange&, const char*, int32_t, const char*) {
    return SSErrorUnableToOpenFile;
}

//===-- ODBC -------------------------------------------------------------------===//

OdbcConnection::OdbcConnection(CSSView* view) : m_view(view) {
    if (view && view->GetSheet())
        m_sheetIndex = view->GetSheet()->GetIndex();
}

OdbcConnection::~OdbcConnection() = default;

int32_t OdbcConnect(OdbcConnection&, char*, uint32_t, BOOL, int32_t& returnCode) {
    returnCode = 0;
    return SSErrorUnableToLoadODBC;
}

int32_t OdbcQuery(OdbcConnection&, char*, uint32_t, int16_t, int16_t, BOOL, BOOL, BOOL, BOOL, BOOL,
                  int32_t& returnCode) {
    returnCode = 0;
    return SSErrorUnableToLoadODBC;
}

int32_t OdbcPrepare(OdbcConnection&, const char*, int32_t& returnCode) {
    returnCode = 0;
    return SSErrorUnableToLoadODBC;
}

int32_t OdbcBindParameter(OdbcConnection&, int32_t, int16_t, int32_t, int32_t& returnCode) {
    returnCode = 0;
    return SSInvalidStatementHandle;
}

int32_t OdbcExecute(OdbcConnection&, int16_t, int16_t, int32_t& returnCode) {
    returnCode = 0;
    return SSInvalidStatementHandle;
}

int32_t OdbcGetError(OdbcConnection&, char* state, uint32_t stateSize, int32_t& nativeError, char* message,
                     uint32_t messageSize) {
    if (state && stateSize)
        state[0] = '\0';
    if (message && messageSize)
        message[0] = '\0';
    nativeError = 0;
    return SSErrorNotFound;
}
