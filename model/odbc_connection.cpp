//===- model/odbc_connection.cpp - A sheet's ODBC connection -----------------===//

#include "model/odbc_connection.h"

#include "foundation/error_codes.h"
#include "model/book.h"
#include "model/model_view.h"
#include "model/sheet.h"

namespace {

//===-- Without a driver: the library counts as not loaded ---------------------===//

// Without a driver nothing was loaded and no handle was ever allocated.
void NotLoadedUnload() {}
// The connection's destructor disconnects whatever its state, so this entry must exist and be
// harmless.
void NotLoadedDisconnect(OdbcConnection&) {}

int32_t NotLoadedConnect(OdbcConnection&, char*, uint32_t, BOOL, int32_t& returnCode) {
    returnCode = 0;
    return SSErrorUnableToLoadODBC;
}

// The four set... flags keep the values the caller passed in; only returnCode is written.
int32_t NotLoadedQuery(OdbcConnection&, char*, uint32_t, int16_t, int16_t, BOOL, BOOL&, BOOL&, BOOL&, BOOL&,
                       int32_t& returnCode) {
    returnCode = 0;
    return SSErrorUnableToLoadODBC;
}

int32_t NotLoadedPrepare(OdbcConnection&, const char*, int32_t& returnCode) {
    returnCode = 0;
    return SSErrorUnableToLoadODBC;
}

// Preparing never succeeds without a driver, so there can be no statement to bind to; hence the
// statement handle error instead of the not-loaded one.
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
    // Even an empty text needs one byte for its terminator, so a null or zero-sized buffer is left
    // untouched.
    if (state && stateSize)
        state[0] = '\0';
    if (message && messageSize)
        message[0] = '\0';
    nativeError = 0;
    return SSErrorNotFound;
}

// The entries fill OdbcDriver's members by position, so they follow the order of the struct. Each
// slot is filled because the forwarding functions call through it without a null check.
constexpr OdbcDriver kNotLoaded = {NotLoadedUnload,  NotLoadedDisconnect, NotLoadedConnect,
                                   NotLoadedQuery,   NotLoadedPrepare,    NotLoadedBindParameter,
                                   NotLoadedExecute, NotLoadedGetError};

// Only the pointer is kept, not a copy of the table.
const OdbcDriver* g_driver = &kNotLoaded;
/// Connections alive now: the driver manager stays loaded while any holds handles.
int g_liveConnections = 0;

} // namespace

// Null brings back the not-loaded table, so g_driver never becomes null.
void SetOdbcDriver(const OdbcDriver* driver) noexcept {
    g_driver = driver ? driver : &kNotLoaded;
}

//===-- The connection ---------------------------------------------------------===//

OdbcConnection::OdbcConnection(ModelView* view) : m_view(view) {
    ++g_liveConnections;
    // Without a view m_book stays null, and both GetLiveView and FindSheet then answer null.
    if (view) {
        m_book = view->GetBook();
        if (view->GetSheet())
            m_sheetIndex = view->GetSheet()->GetIndex();
    }
}

// m_view may point to a view that is already gone, so it is only compared with the views the book
// still lists and never followed itself. A view waiting for deletion counts as gone.
ModelView* OdbcConnection::GetLiveView() const {
    if (m_book == nullptr || m_view == nullptr)
        return nullptr;
    for (ModelView* view = m_book->GetFirstView(); view; view = view->GetNextView()) {
        if (view == m_view)
            return view->IsDeletePending() ? nullptr : view;
    }
    return nullptr;
}

CSSSheet* OdbcConnection::FindSheet() {
    if (m_book == nullptr)
        return nullptr;
    // The stored index is only a first guess, confirmed by asking the sheet which connection it
    // holds. If the owner moved from index 2 to 3, the check at 2 fails, the scan finds it at 3,
    // and 3 is stored for the next call.
    CSSSheet* sheet = m_book->GetSheet(m_sheetIndex);
    if (sheet && sheet->GetODBCConnection() == this)
        return sheet;
    for (int i = 0; i < m_book->GetSheetCount(); ++i) {
        sheet = m_book->GetSheet(i);
        if (sheet && sheet->GetODBCConnection() == this) {
            m_sheetIndex = i;
            return sheet;
        }
    }
    return nullptr;
}

// Clearing the book is enough to make both lookups answer null; m_sheetIndex keeps its old value.
void OdbcConnection::Orphan() {
    m_book = nullptr;
    m_view = nullptr;
}

OdbcConnection::~OdbcConnection() {
    // Disconnecting comes first, while the handles are still members of a live object and the
    // connection still counts as alive, so the count cannot reach zero before they are given up.
    OdbcDisconnect(*this);
    --g_liveConnections;
}

// With two pins and a deletion pending, the first call goes from 2 to 1 and returns false; the
// second reaches 0, deletes the object and returns true. After true the caller must not touch the
// connection, which therefore has to come from new.
bool OdbcConnection::Unpin() {
    if (--m_pins != 0 || !m_deletePending)
        return false;
    delete this;
    return true;
}

void OdbcConnection::Release(OdbcConnection* connection) {
    if (connection == nullptr)
        return;
    if (connection->IsPinned()) {
        // Orphaned at once, so the call that holds the pin finds neither sheet nor view through it
        // from now on, although the object itself lives until the last Unpin.
        connection->Orphan();
        connection->m_deletePending = true;
        return;
    }
    delete connection;
}

void OdbcDisconnect(OdbcConnection& connection) {
    g_driver->disconnect(connection);
}

void OdbcUnloadWhenUnused() {
    // Unloading while a connection lives would leave its later disconnect calling into an unloaded
    // library.
    if (g_liveConnections == 0)
        g_driver->unload();
}

// Goes to whichever driver is installed at the moment of the call, as do the functions below, so
// replacing the driver also affects connections that already exist.
int32_t OdbcConnect(OdbcConnection& connection, char* text, uint32_t size, BOOL showErrors,
                    int32_t& returnCode) {
    return g_driver->connect(connection, text, size, showErrors, returnCode);
}

int32_t OdbcQuery(OdbcConnection& connection, char* query, uint32_t size, int16_t row, int16_t column,
                  BOOL forceDialog, BOOL& setColumnNames, BOOL& setColumnFormats, BOOL& setColumnWidths,
                  BOOL& setMaxRowCol, int32_t& returnCode) {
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

// The row range is passed on as given, and the connection is not pinned at this level.
int32_t OdbcExecute(OdbcConnection& connection, int16_t firstRow, int16_t lastRow, int32_t& returnCode) {
    return g_driver->execute(connection, firstRow, lastRow, returnCode);
}

// With no driver installed this yields empty texts, a native error of 0 and SSErrorNotFound.
int32_t OdbcGetError(OdbcConnection& connection, char* state, uint32_t stateSize, int32_t& nativeError,
                     char* message, uint32_t messageSize) {
    return g_driver->getError(connection, state, stateSize, nativeError, message, messageSize);
}
