//===- fileio/odbc_query_dialog.h - The ODBC Query dialog ------------*- C++ -*-===//
//
// The dialog in which the user writes the SQL text of a query and chooses its
// options, with the data source's tables and the selected table's fields listed
// beside it. The connect string is shown only: what the user changes there is not
// used.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "fileio/odbc_driver.h"
#include "foundation/css_dialog.h"

class OdbcConnection;

/// Template, controls and their order, as the dialog's resource has them.
enum OdbcQueryDialogIds : int {
    kOdbcQueryTemplate = 10133,
    kOdbcQueryConnect = 10219,
    kOdbcQuerySql = 10220,
    kOdbcQuerySetWidths = 10221,
    kOdbcQuerySetFormats = 10222,
    kOdbcQuerySetNames = 10223,
    kOdbcQuerySetMaxRowCol = 10224,
    kOdbcQueryTables = 10225,
    kOdbcQueryFields = 10226,
};

/// The ODBC Query dialog over a connection.
class CSSOdbcQueryDlg : public CSSDialog {
public:
    CSSOdbcQueryDlg(CSSWindow* parent, OdbcConnection& connection, OdbcQueryChoice& choice);

    BOOL OnInitDialog() override;
    void DoDataExchange(CSSDataExchange* exchange) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    /// Lists the data source's tables.
    void FillTables();
    /// Lists the fields of the table selected in the tables list.
    void FillFields();

    OdbcConnection& m_connection;
    OdbcQueryChoice& m_choice;
};
