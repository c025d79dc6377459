//===- fileio/odbc_query_dialog.cpp - The ODBC Query dialog -----------------===//
//
// The lists are filled through a statement of their own, dropped again at once, so
// the dialog never holds the connection's statement.
//
//===----------------------------------------------------------------------===//

#include "fileio/odbc_query_dialog.h"

#include "fileio/odbc_library.h"
#include "foundation/data_exchange.h"
#include "foundation/mbcs_strings.h"
#include "model/odbc_connection.h"

#include <vector>

namespace {

/// Bytes of the SQL text and of the connect string the dialog edits.
constexpr int kDialogTextSize = 1024;
/// Bytes of a table or column name, terminator included.
constexpr SQLLEN kNameSize = 129;
/// Result columns of SQLTables and SQLColumns that hold the names listed.
constexpr SQLUSMALLINT kTableNameColumn = 3;
constexpr SQLUSMALLINT kColumnNameColumn = 4;

/// A statement of its own for a catalog call, dropped when it goes.
class CatalogStatement {
public:
    // The handle stays null when ODBC is not available, the connection has none or the driver
    // refuses a statement, so callers test Get() before a catalog call. The reset after a failed
    // allocation keeps the destructor from dropping a statement that was never made.
    explicit CatalogStatement(OdbcConnection& connection) {
        if (OdbcLibrary::IsAvailable() && connection.Connection() != nullptr &&
            !SQL_SUCCEEDED(OdbcLibrary::Calls().allocStmt(connection.Connection(), &m_statement)))
            m_statement = nullptr;
    }
    CatalogStatement(const CatalogStatement&) = delete;
    CatalogStatement& operator=(const CatalogStatement&) = delete;
    ~CatalogStatement() {
        if (m_statement)
            OdbcLibrary::Calls().freeStmt(m_statement, SQL_DROP);
    }
    SQLHSTMT Get() const { return m_statement; }

private:
    SQLHSTMT m_statement = nullptr;
};

/// Adds column `column` of every row of the executed catalog call to the list box.
void ListNames(SQLHSTMT statement, SQLUSMALLINT column, HWND list) {
    // Both locals are bound to the statement and each fetch writes into them, so the statement
    // must not be fetched again once this returns. Both callers drop it right afterwards.
    char name[kNameSize] = {};
    SQLLEN length = 0;
    if (!SQL_SUCCEEDED(OdbcLibrary::Calls().bindCol(statement, column, SQL_C_CHAR, name, kNameSize, &length)))
        return;
    while (SQL_SUCCEEDED(OdbcLibrary::Calls().fetch(statement))) {
        // A name that fits is ended at its reported length: 5 puts the terminator at name[5]. For
        // a length of 129 or more, or a negative one, the terminator forced into the last byte
        // bounds the text. A null name is skipped, as the buffer may still hold the row before.
        name[kNameSize - 1] = '\0';
        if (length >= 0 && length < kNameSize)
            name[length] = '\0';
        if (length != SQL_NULL_DATA)
            ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
}

// A BOOL may hold any nonzero value, while a check box counts 1 as checked and 2 as indeterminate.
int AsCheck(BOOL on) {
    return on ? 1 : 0;
}

} // namespace

CSSOdbcQueryDlg::CSSOdbcQueryDlg(CSSWindow* parent, OdbcConnection& connection, OdbcQueryChoice& choice)
    : CSSDialog(kOdbcQueryTemplate, parent), m_connection(connection), m_choice(choice) {}

BOOL CSSOdbcQueryDlg::OnInitDialog() {
    const BOOL result = CSSDialog::OnInitDialog();
    FillTables();
    return result;
}

void CSSOdbcQueryDlg::DoDataExchange(CSSDataExchange* exchange) {
    // One path serves both directions. The buffers are filled from the connection and the choice
    // before the exchange, which shows them or, when saving, replaces them with what the controls
    // hold; only a save copies them back.
    std::vector<char> connect(kDialogTextSize);
    CSSStrCopyFit(connect.data(), m_connection.GetConnectText(), kDialogTextSize);
    exchange->Text(kOdbcQueryConnect, connect.data(), kDialogTextSize);
    std::vector<char> sql(kDialogTextSize);
    CSSStrCopyFit(sql.data(), m_choice.sql.c_str(), kDialogTextSize);
    exchange->Text(kOdbcQuerySql, sql.data(), kDialogTextSize);
    int names = AsCheck(m_choice.setColumnNames);
    int formats = AsCheck(m_choice.setColumnFormats);
    int widths = AsCheck(m_choice.setColumnWidths);
    int maxRowCol = AsCheck(m_choice.setMaxRowCol);
    exchange->Check(kOdbcQuerySetNames, names);
    exchange->Check(kOdbcQuerySetFormats, formats);
    exchange->Check(kOdbcQuerySetWidths, widths);
    exchange->Check(kOdbcQuerySetMaxRowCol, maxRowCol);
    if (exchange->IsSaving()) {
        m_choice.sql = sql.data();
        m_choice.setColumnNames = names == 1;
        m_choice.setColumnFormats = formats == 1;
        m_choice.setColumnWidths = widths == 1;
        m_choice.setMaxRowCol = maxRowCol == 1;
    }
}

BOOL CSSOdbcQueryDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word names the control and the high word its notification, so other notices from the
    // tables list still go to the base class.
    if (LOWORD(wParam) == kOdbcQueryTables && HIWORD(wParam) == LBN_SELCHANGE) {
        FillFields();
        return TRUE;
    }
    return CSSDialog::OnCommand(wParam, lParam);
}

void CSSOdbcQueryDlg::FillTables() {
    CatalogStatement statement(m_connection);
    if (statement.Get() == nullptr)
        return;
    // The array is writable because the ODBC prototype takes a non-const pointer. The null
    // catalog, schema and table names leave the search open, so the type alone narrows it.
    static char kTableType[] = "TABLE";
    if (SQL_SUCCEEDED(OdbcLibrary::Calls().tables(statement.Get(), nullptr, 0, nullptr, 0, nullptr, 0,
                                                  reinterpret_cast<SQLCHAR*>(kTableType), SQL_NTS)))
        ListNames(statement.Get(), kTableNameColumn, ::GetDlgItem(m_hWnd, kOdbcQueryTables));
}

void CSSOdbcQueryDlg::FillFields() {
    // The old fields go first, so that each early return below leaves an empty list and not the
    // fields of another table.
    HWND fields = ::GetDlgItem(m_hWnd, kOdbcQueryFields);
    ::SendMessageA(fields, LB_RESETCONTENT, 0, 0);
    HWND tables = ::GetDlgItem(m_hWnd, kOdbcQueryTables);
    const LRESULT selected = ::SendMessageA(tables, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR)
        return;
    const LRESULT length = ::SendMessageA(tables, LB_GETTEXTLEN, WPARAM(selected), 0);
    if (length == LB_ERR || length < 0)
        return;
    // LB_GETTEXTLEN leaves out the terminator, so a name of 6 characters needs 7 bytes.
    std::vector<char> table(size_t(length) + 1);
    ::SendMessageA(tables, LB_GETTEXT, WPARAM(selected), reinterpret_cast<LPARAM>(table.data()));
    table.back() = '\0';
    CatalogStatement statement(m_connection);
    if (statement.Get() == nullptr)
        return;
    if (SQL_SUCCEEDED(OdbcLibrary::Calls().columns(statement.Get(), nullptr, 0, nullptr, 0,
                                                   reinterpret_cast<SQLCHAR*>(table.data()), SQL_NTS, nullptr,
                                                   0)))
        ListNames(statement.Get(), kColumnNameColumn, fields);
}

INT_PTR RunOdbcQueryDialog(OdbcConnection& connection, HWND parent, OdbcQueryChoice& choice) {
    CSSWindow* owner = parent ? CSSWindow::FromHandle(parent) : nullptr;
    // The dialog edits a copy, so any answer but IDOK leaves the caller's choice as it was.
    OdbcQueryChoice edited = choice;
    CSSOdbcQueryDlg dialog(owner, connection, edited);
    const INT_PTR answer = dialog.DoModal();
    if (answer == IDOK)
        choice = edited;
    return answer;
}
