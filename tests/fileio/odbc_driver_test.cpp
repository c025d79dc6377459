// A sheet's ODBC connection against a real driver: Wine's odbc32 over unixODBC and the
// SQLite ODBC driver, which the program names in an odbcinst.ini of its own (the
// folder ODBCSYSINI points at). Connecting, queries by column type into the sheet,
// prepared statements with parameters of every C type, the host's answers to a cell
// that does not convert, and the ODBC Query dialog driven as a person would.
#include "fileio/odbc_driver.h"
#include "fileio/odbc_query_dialog.h"

#include "foundation/error_codes.h"

#include <sql.h>
#include "model/book.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/odbc_connection.h"
#include "model/sheet.h"
#include "support/fake_model_view.h"
#include "support/thread_dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

/// The folder unixODBC reads odbcinst.ini from, as Wine names it; empty when the
/// run gives none.
std::string OdbcFolder() {
    // getenv gives null for a variable that is not set, and a std::string must not be made from
    // null, so that case becomes an empty folder name.
    const char* folder = std::getenv("ZT_ODBC_DIR");
    return folder ? folder : "";
}

/// Writes the driver list that names the SQLite driver; false when the run names no
/// driver.
bool WriteDriverList() {
    const char* driver = std::getenv("ZT_SQLITE_ODBC_DRIVER");
    // A path with NOTFOUND in it is how CMake reports a library it did not find, so it counts as
    // no driver, just like an unset or empty variable.
    if (OdbcFolder().empty() || driver == nullptr || *driver == '\0' ||
        std::string(driver).find("NOTFOUND") != std::string::npos)
        return false;
    // The program's locale runs may start together: each writes the same list
    // under a name of its own and moves it into place in one step.
    const std::string list = "Z:" + OdbcFolder() + "\\odbcinst.ini";
    // The process id keeps apart the files of runs that go on at the same time.
    const std::string mine = list + "." + std::to_string(GetCurrentProcessId());
    {
        // The inner block closes the stream, so the list is complete on disk and no longer open
        // when it is moved.
        std::ofstream out(mine, std::ios::binary);
        out << "[SQLite3]\nDescription=SQLite3 ODBC driver\nDriver=" << driver << "\n";
    }
    return MoveFileExA(mine.c_str(), list.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

/// Answers ODBCExecuteError by a rule the test sets.
struct ExecuteErrorSink : ModelViewSink {
    // Returns what to do with the row: 0 stops the statement, 1 skips the row and 2 tries it
    // again. With no rule set the sink answers 0.
    std::function<int16_t(int32_t row, int32_t column)> answer;
    // Every question in the order it came, as row and column, so a test can count the tries.
    std::vector<std::pair<int32_t, int32_t>> asked;
    void ODBCExecuteError(int32_t row, int32_t column, int16_t* action) override {
        asked.emplace_back(row, column);
        *action = answer ? answer(row, column) : 0;
    }
};

// Each test has a database file of its own, a book with a view, and an open connection on the
// first sheet. Run() executes SQL, Query() puts a result into the sheet, and Cell(), Number() and
// Text() read it back. The sink answers in place of the host while a statement runs.
class OdbcDriverTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_ready = WriteDriverList(); }

    void SetUp() override {
        // No folder means the run is not set up for ODBC, so the test is skipped. A folder without
        // a usable driver is a mistake in the setup and fails. TearDown runs in both cases and
        // therefore checks what was made.
        if (OdbcFolder().empty())
            GTEST_SKIP() << "ZT_ODBC_DIR names no folder for the driver list";
        ASSERT_TRUE(s_ready) << "the SQLite ODBC driver (ZT_SQLITE_ODBC_DRIVER) was not found";
        database = OdbcFolder() + "/zt_" + std::to_string(GetCurrentProcessId()) + ".db";
        // A file left by an earlier process with the same id would still hold its tables, and
        // CREATE TABLE would fail.
        DeleteFileA(WindowsPath().c_str());
        book = NewReadyBook(2);
        view = NewViewOf(book);
        view->SetNotifySink(&sink);
        sheet = book->GetSheet(0);
        ASSERT_EQ(0, Connect());
    }
    void TearDown() override {
        if (view) {
            // The connection belongs to the sheet, which goes with the view and its book, so it is
            // closed first. That also comes before the database file is deleted.
            sheet->ODBCDisconnect();
            FakeModelView::Delete(view); // the book goes with its last view
        }
        if (!database.empty())
            DeleteFileA(WindowsPath().c_str());
    }

    // Turns /tmp/zt_12.db into Z:\\tmp\\zt_12.db for the Windows calls. `database` keeps its
    // slashes because it is that form which goes to the driver in the connect string.
    std::string WindowsPath() const {
        std::string path = "Z:" + database;
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }
    int Connect(const std::string& driver = "SQLite3", BOOL showErrors = FALSE) {
        std::string text = "DRIVER={" + driver + "};Database=" + database;
        // The call writes the completed connect string into the same buffer, so it is widened to
        // 1024 bytes, filled up with zeros.
        text.resize(1024);
        int32_t code = 0;
        const int result = sheet->ODBCConnect(view, text.data(), uint32_t(text.size()), showErrors, code);
        // Taken through c_str() so that the copy ends at the first zero and leaves out the
        // padding.
        completed = text.c_str();
        return result;
    }
    /// Runs SQL that takes no parameters.
    void Run(const char* sql) {
        int32_t code = 0;
        ASSERT_EQ(0, sheet->ODBCPrepare(sql, code)) << sql;
        ASSERT_EQ(0, sheet->ODBCExecute(0, 0, code)) << sql;
    }
    // These go both ways: they tell the query what to set, and they come back with what the user
    // checked in the dialog.
    struct Flags {
        BOOL names = FALSE;
        BOOL formats = FALSE;
        BOOL widths = FALSE;
        BOOL maxRowCol = FALSE;
    };
    int Query(const char* sql, int16_t row, int16_t column, Flags& flags, BOOL forceDialog = FALSE) {
        std::string text = sql;
        // The dialog can hand back a longer text than it was given, so the buffer has room for
        // 1024 bytes and `queryText` takes what stands before the first zero.
        text.resize(1024);
        returnCode = 0;
        const int result =
            sheet->ODBCQuery(text.data(), uint32_t(text.size()), row, column, forceDialog, flags.names,
                             flags.formats, flags.widths, flags.maxRowCol, returnCode);
        queryText = text.c_str();
        return result;
    }
    int Query(const char* sql, int16_t row, int16_t column) {
        Flags flags;
        return Query(sql, row, column, flags);
    }
    // Null when nothing is stored at that place, which is how the tests see that a NULL left its
    // cell empty.
    const ValueCell* Cell(int row, int column) const {
        return sheet->GetCellAt(CellRef(int16_t(row), int16_t(column)));
    }
    double Number(int row, int column) const {
        const ValueCell* cell = Cell(row, column);
        // NAN is equal to nothing, itself included, so a missing cell fails the comparison and
        // does not crash the test.
        return cell ? cell->Value().Wide().operator const FormulaValue&().GetNumber() : NAN;
    }
    std::string Text(int row, int column) {
        return sheet->GetCellText(CellRef(int16_t(row), int16_t(column)), false);
    }
    // Also answers for places without a cell, which lets a test ask for the format of a whole
    // column in a row far below the data.
    uint16_t NumberFormatOf(int row, int column) {
        return sheet->GetCellFormat(CellRef(int16_t(row), int16_t(column))).GetNumberFormatIndex();
    }

    static bool s_ready;
    std::string database;
    std::string completed;
    std::string queryText;
    int32_t returnCode = 0;
    CSSBook* book = nullptr;
    FakeModelView* view = nullptr;
    CSSSheet* sheet = nullptr;
    ExecuteErrorSink sink;
};

bool OdbcDriverTest::s_ready = false;

TEST_F(OdbcDriverTest, ConnectsWithTheCompletedConnectStringAndRefusesAnUnknownDriver) {
    EXPECT_NE(std::string::npos, completed.find(database)) << completed;
    // The buffers start with text in them so that the empty state below is known to come from the
    // call.
    char state[8] = "x";
    char message[512] = "x";
    int32_t native = 7;
    EXPECT_EQ(SSErrorNotFound, sheet->ODBCError(state, sizeof state, native, message, sizeof message))
        << "no error is pending";
    EXPECT_STREQ("", state);

    {
        // One box, the connect's: the handles of a connection that never connected are
        // freed without a disconnect, which would fail and show a second box.
        MessageBoxAnswerer answerer({"SQLState='01000'\nNativeError=0\nError message='[unixODBC][Driver "
                                     "Manager]Can't open lib 'NoSuchDriver' : file not found'"});
        EXPECT_EQ(1, Connect("NoSuchDriver", TRUE));
    }
    // SetUp had opened a good connection on this sheet. The failed attempt does not bring it back,
    // so the next query finds none and the test has to connect again.
    EXPECT_FALSE(sheet->HasODBCConnection()) << "a failed connect frees the connection";
    EXPECT_EQ(SSErrorNoODBCConnection, Query("SELECT 1", 0, 0));
    ASSERT_EQ(0, Connect());
}

TEST_F(OdbcDriverTest, AQueryFillsTheSheetByColumnTypeWithNullsLeftEmpty) {
    Run("CREATE TABLE t (name VARCHAR(20), n INTEGER, pic BLOB, x DOUBLE, d DATE, tm TIME, ts TIMESTAMP)");
    Run("INSERT INTO t VALUES ('alpha', 7, x'00ff', 2.5, '2024-02-29', '06:30:00', '2024-02-29 18:00:00')");
    Run("INSERT INTO t VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    // A text longer than the column's buffer: the driver reports its whole length.
    Run(("INSERT INTO t VALUES ('" + std::string(300, 'y') + "', -1, NULL, NULL, NULL, NULL, NULL)").c_str());
    // What a query writes over: the cells of the bound columns are replaced, a NULL
    // leaves its cell empty, a formula cell leaves the calculation chain.
    sheet->GetConstantCell(3, 1)->SetText("old");
    ASSERT_EQ(0, sheet->SetCellFormula(CellRef(3, 2), "A1+1", false));
    // Leaves the chain clean, so that the dirty flag found after the query can only come from the
    // query.
    RecalcBook(*book, -1);
    ASSERT_FALSE(book->GetFlags() & kBookChainDirty);
    Flags flags{TRUE, TRUE, TRUE, TRUE};
    // SQLite sorts NULL last in a descending order: rows 7, -1 and the NULLs.
    ASSERT_EQ(0, Query("SELECT * FROM t ORDER BY n DESC", 1, 1, flags));
    // The driver reports 300 bytes, but the buffer holds 255. Using the reported length would read
    // past its end.
    EXPECT_EQ(std::string(255, 'y'), Text(2, 1)) << "ended inside its buffer";
    EXPECT_EQ("alpha", Text(1, 1));
    EXPECT_EQ(7, Number(1, 2));
    EXPECT_EQ(2.5, Number(1, 3)) << "the BLOB column takes no sheet column";
    // 45351 is the serial number of 29 February 2024. The time 06:30 is 6.5 / 24 of a day, and
    // 18:00 adds 0.75 to the date in the last column.
    EXPECT_EQ(45351, Number(1, 4));
    EXPECT_DOUBLE_EQ(6.5 / 24, Number(1, 5)) << "a time is a time serial only";
    EXPECT_DOUBLE_EQ(45351.75, Number(1, 6));
    for (int column = 1; column <= 6; ++column)
        EXPECT_EQ(nullptr, Cell(3, column)) << "NULL in column " << column;
    // Seven columns were selected, but without the BLOB only six are written, so sheet column 7
    // stays empty.
    EXPECT_EQ(nullptr, Cell(1, 7));
    const uint16_t formats[] = {0, 0, 0, 14, 18, 22};
    // Row 100 lies far below the three records, so the format found there belongs to the column
    // and not to a filled cell. Dates get 14, times 18 and timestamps 22.
    for (int column = 1; column <= 6; ++column)
        EXPECT_EQ(formats[column - 1], NumberFormatOf(100, column)) << "the whole column " << column;
    EXPECT_STREQ("name", sheet->ColumnTexts().GetAt(1)) << "column names";
    EXPECT_STREQ("ts", sheet->ColumnTexts().GetAt(6));
    // Three records from row 1 on end in row 3, although that last one is all NULL and leaves no
    // cell behind.
    EXPECT_EQ(3, view->lastUsableRow) << "the last fetched row";
    EXPECT_EQ(6, view->lastUsableColumn);
    EXPECT_EQ(CSSRange(0, 1, kMaxRow, 6), view->lastAutoFit);
    // The formula that was there leaves the calculation chain with its cell.
    EXPECT_TRUE(book->GetFlags() & kBookChainDirty);
    // Had the formula A1+1 survived, this value would make the recalculation put a 2 back at row
    // 3, column 2.
    sheet->GetConstantCell(0, 0)->SetNumber(1);
    RecalcBook(*book, -1);
    EXPECT_EQ(nullptr, Cell(3, 2));
}

TEST_F(OdbcDriverTest, AQueryBindsTheColumnsThatFitAndTheRowsTheSheetHolds) {
    Run("CREATE TABLE w (c1 INTEGER, c2 INTEGER, c3 BLOB, c4 INTEGER, c5 INTEGER, c6 INTEGER, c7 INTEGER, "
        "c8 INTEGER, c9 INTEGER, c10 INTEGER, c11 INTEGER)");
    Run("INSERT INTO w VALUES (1, 2, x'01', 4, 5, 6, 7, 8, 9, 10, 11)");
    ASSERT_EQ(0, Query("SELECT * FROM w", 0, 250));
    // From column 250 on the sheet has room for six columns. The BLOB c3 uses none of them, so the
    // value after 2 is 4, and the columns from c8 on are left out without an error.
    const double expected[] = {1, 2, 4, 5, 6, 7};
    for (int column = 250; column <= kMaxCol; ++column)
        EXPECT_EQ(expected[column - 250], Number(0, column)) << column;

    // Ten records are selected, but only four rows are left from this start to the last row. The
    // first four, 1 to 4, are stored and the query still answers 0.
    ASSERT_EQ(0, Query("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 10) "
                       "SELECT x FROM c",
                       kMaxRow - 3, 0));
    for (int row = kMaxRow - 3; row <= kMaxRow; ++row)
        EXPECT_EQ(row - (kMaxRow - 3) + 1, Number(row, 0)) << row;
}

TEST_F(OdbcDriverTest, APreparedStatementTakesEveryCTypeFromItsColumns) {
    Run("CREATE TABLE p (c VARCHAR(250), d DOUBLE, dt DATE, tm TIME, ts TIMESTAMP, b INTEGER, l INTEGER)");
    CSSSheet& source = *sheet;
    source.GetConstantCell(0, 0)->SetText("first");
    // Longer than a text parameter may be, to see where it is cut.
    source.GetConstantCell(1, 0)->SetText(std::string(300, 'x').c_str());
    // Row 1 differs from row 0 in every column but the time, so the two records can be told apart
    // when they are read back.
    for (int16_t row = 0; row < 2; ++row) {
        source.GetConstantCell(row, 1)->SetNumber(1.25 + row);
        source.GetConstantCell(row, 2)->SetNumber(45351 + row);
        source.GetConstantCell(row, 3)->SetNumber(0.75);
        source.GetConstantCell(row, 4)->SetNumber(45351.5 + row);
        source.GetConstantCell(row, 5)->SetLogical(row == 0);
        source.GetConstantCell(row, 6)->SetNumber(-40000 - row);
    }
    int32_t code = 0;
    ASSERT_EQ(0, sheet->ODBCPrepare("INSERT INTO p VALUES (?, ?, ?, ?, ?, ?, ?)", code));
    // One number serves three purposes: the C type, the sheet column with a value that suits it,
    // and, plus one, the parameter, since parameters count from 1.
    for (int32_t type = 0; type <= 6; ++type)
        ASSERT_EQ(0, sheet->ODBCBindParameter(type + 1, int16_t(type), type, code)) << type;
    // Runs the statement once for each of the rows 0 and 1, taking the parameters from the bound
    // columns of that row.
    ASSERT_EQ(0, sheet->ODBCExecute(0, 1, code));
    EXPECT_EQ(SSInvalidStatementHandle, sheet->ODBCExecute(0, 1, code))
        << "a statement runs once per prepare";

    // Sorting by d puts the record of row 0 (1.25) before that of row 1 (2.25), so they land in
    // rows 10 and 11, below the source cells.
    ASSERT_EQ(0, Query("SELECT c, d, dt, tm, ts, b, l, length(c) FROM p ORDER BY d", 10, 0));
    EXPECT_EQ("first", Text(10, 0));
    EXPECT_EQ(254, Number(11, 7)) << "a text parameter is cut to 254 bytes";
    EXPECT_EQ(1.25, Number(10, 1));
    EXPECT_EQ(45351, Number(10, 2));
    EXPECT_EQ(45352, Number(11, 2));
    EXPECT_DOUBLE_EQ(0.75, Number(10, 3));
    EXPECT_DOUBLE_EQ(45352.5, Number(11, 4));
    EXPECT_EQ(1, Number(10, 5));
    EXPECT_EQ(0, Number(11, 5));
    // -40001 does not fit in 16 bits, so a parameter sent as a short would come back changed.
    EXPECT_EQ(-40001, Number(11, 6));
}

TEST_F(OdbcDriverTest, TheHostDecidesWhatBecomesOfARowWhoseCellDoesNotConvert) {
    Run("CREATE TABLE q (v DOUBLE)");
    for (int16_t row = 0; row < 3; ++row)
        sheet->GetConstantCell(row, 0)->SetNumber(row + 1);
    // Rows 0 and 2 hold 1 and 3, and only the middle one cannot become a double. Each run below
    // therefore sends one good row before the host is asked.
    sheet->GetConstantCell(1, 0)->SetText("two");
    // Prepares and binds anew each time, because a statement is used up by its execution.
    auto execute = [&](int16_t action) {
        int32_t code = 0;
        EXPECT_EQ(0, sheet->ODBCPrepare("INSERT INTO q VALUES (?)", code));
        EXPECT_EQ(0, sheet->ODBCBindParameter(1, 0, ZtCDataDouble, code));
        sink.asked.clear();
        sink.answer = [action](int32_t, int32_t) { return action; };
        const int result = sheet->ODBCExecute(0, 2, code);
        returnCode = code;
        return result;
    };
    EXPECT_EQ(0, execute(1)) << "skip";
    // Asked once, for row 1 and column 0; the rows that convert raise no question.
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{1, 0}}), sink.asked);
    EXPECT_EQ(SSBadPrepareStatement, execute(0)) << "abort";
    EXPECT_EQ(-1, returnCode);
    EXPECT_EQ(SSBadPrepareStatement, execute(2)) << "trying the same row again for ever ends";
    EXPECT_EQ(101u, sink.asked.size()) << "the first answer and 100 more tries";

    // Trying again after the host mended the cell; what the host asks for meanwhile
    // that would drop the running statement is refused.
    int32_t code = 0;
    ASSERT_EQ(0, sheet->ODBCPrepare("INSERT INTO q VALUES (?)", code));
    ASSERT_EQ(0, sheet->ODBCBindParameter(1, 0, ZtCDataDouble, code));
    std::vector<int> refused;
    // Called from inside ODBCExecute. Disconnecting or preparing here would take away the
    // statement that is still running, so both must be refused. The cell is then mended with 20
    // and the answer 2 has the row tried again.
    sink.answer = [&](int32_t row, int32_t) -> int16_t {
        int32_t inner = 0;
        refused.push_back(sheet->ODBCDisconnect());
        refused.push_back(sheet->ODBCPrepare("SELECT 1", inner));
        sheet->GetConstantCell(int16_t(row), 0)->SetNumber(20);
        return 2;
    };
    ASSERT_EQ(0, sheet->ODBCExecute(0, 2, code));
    EXPECT_EQ((std::vector<int>{SSInvalidStatementHandle, SSInvalidStatementHandle}), refused);
    // Rows sent before a statement stopped stay in the table, so this result counts what all four
    // runs had inserted. It goes to column 5, clear of the source cells.
    ASSERT_EQ(0, Query("SELECT v FROM q ORDER BY v", 5, 5));
    // Skipped: 1 and 3; aborted and tried for ever: 1 before the stop each; mended: 1, 20, 3.
    const double expected[] = {1, 1, 1, 1, 3, 3, 20};
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(expected[row], Number(5 + row, 5)) << row;
}

TEST_F(OdbcDriverTest, ABookResetWhileTheHostIsAskedEndsTheStatement) {
    Run("CREATE TABLE r (v DOUBLE)");
    sheet->GetConstantCell(0, 0)->SetText("x");
    int32_t code = 0;
    ASSERT_EQ(0, sheet->ODBCPrepare("INSERT INTO r VALUES (?)", code));
    ASSERT_EQ(0, sheet->ODBCBindParameter(1, 0, ZtCDataDouble, code));
    // Clear() ends the connection while ODBCExecute is still waiting for the answer. The answer 2
    // then asks to repeat a row of a statement that is gone, and the call has to notice this
    // before it goes on.
    sink.answer = [&](int32_t, int32_t) -> int16_t {
        sheet->Clear();
        return 2;
    };
    EXPECT_EQ(SSBadPrepareStatement, sheet->ODBCExecute(0, 0, code));
    EXPECT_FALSE(sheet->HasODBCConnection());
    EXPECT_EQ(0, Connect()) << "the sheet connects again";
}

TEST_F(OdbcDriverTest, StatementCallsCheckTheirStatementAndArguments) {
    int32_t code = 0;
    EXPECT_EQ(SSInvalidStatementHandle, sheet->ODBCBindParameter(1, 0, 1, code)) << "nothing prepared";
    EXPECT_EQ(SSInvalidStatementHandle, sheet->ODBCExecute(0, 0, code));
    EXPECT_EQ(SSBadPrepareStatement, sheet->ODBCPrepare("SELECT * FROM nosuchtable", code));
    // One parameter marker is enough to get a statement to bind to. The types run from 0 to 6, so
    // 7 and -1 are the nearest wrong values on either side, and parameter 0 is wrong because they
    // count from 1.
    ASSERT_EQ(0, sheet->ODBCPrepare("SELECT ?", code));
    EXPECT_EQ(SSErrorBadArgument, sheet->ODBCBindParameter(1, 0, 7, code));
    EXPECT_EQ(SSErrorBadArgument, sheet->ODBCBindParameter(1, 0, -1, code));
    EXPECT_EQ(SSInvalidODBCParameterBinding, sheet->ODBCBindParameter(0, 0, 1, code));
}

TEST_F(OdbcDriverTest, AFailureIsReportedAsTheDriverDescribesIt) {
    int32_t code = 0;
    ASSERT_EQ(SSBadPrepareStatement, sheet->ODBCPrepare("SELECT * FROM nosuchtable", code));
    EXPECT_EQ(SQL_ERROR, code);
    // A SQL state has five characters, and the sixth byte is for the closing zero.
    char state[6] = {};
    char message[512] = {};
    int32_t native = 0;
    ASSERT_EQ(0, sheet->ODBCError(state, sizeof state, native, message, sizeof message));
    EXPECT_NE(nullptr, std::strstr(message, "nosuchtable")) << message;

    // With errors shown, the same failure opens the box with the driver's words.
    char text[1024];
    // The text of the box is put together from what ODBCError just gave, so the test does not
    // depend on the exact words of the installed driver.
    std::snprintf(text, sizeof text, "SQLState='%s'\nNativeError=%lu\nError message='%s'", state,
                  static_cast<unsigned long>(native), message);
    // Whether errors are shown is decided when connecting, so a new connection replaces the silent
    // one that SetUp made.
    ASSERT_EQ(0, Connect("SQLite3", TRUE));
    MessageBoxAnswerer answerer({text});
    EXPECT_EQ(SSBadPrepareStatement, sheet->ODBCPrepare("SELECT * FROM nosuchtable", code));
}

//===-- The ODBC Query dialog ------------------------------------------------===//

void SelectListItem(HWND dialog, int list, const char* text) {
    HWND box = GetDlgItem(dialog, list);
    // Starting at -1 searches the whole list from its first item, and only an exact match counts.
    const LRESULT index = SendMessageA(box, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text));
    SendMessageA(box, LB_SETCURSEL, WPARAM(index), 0);
    // Setting the selection by message does not notify the dialog, so the notice that a click
    // would send is sent by hand. Without it the dialog would not learn which table was chosen.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

// Works for the table list and the field list alike and returns the items in the order shown.
std::vector<std::string> ListItems(HWND dialog, int list) {
    std::vector<std::string> items;
    HWND box = GetDlgItem(dialog, list);
    const LRESULT count = SendMessageA(box, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[256] = {};
        SendMessageA(box, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

TEST_F(OdbcDriverTest, TheQueryDialogListsTablesAndFieldsAndRunsWhatTheUserWrote) {
    Run("CREATE TABLE people (name VARCHAR(20), age INTEGER)");
    Run("CREATE TABLE places (city VARCHAR(20))");
    Run("INSERT INTO people VALUES ('ann', 31)");
    std::vector<std::string> tables;
    std::vector<std::string> fields;
    // Runs while Query() below is still inside the dialog. The tables are read before one is
    // chosen and the fields after it, because the choice is what fills the field list.
    DialogDriver driver("ODBC Query", {[&](HWND dialog) {
                            tables = ListItems(dialog, kOdbcQueryTables);
                            SelectListItem(dialog, kOdbcQueryTables, "people");
                            fields = ListItems(dialog, kOdbcQueryFields);
                            SetDlgItemTextA(dialog, kOdbcQuerySql, "SELECT name, age FROM people");
                            CheckDlgButton(dialog, kOdbcQuerySetNames, BST_CHECKED);
                            PressButton(dialog, IDOK);
                            return true;
                        }});
    Flags flags;
    // An empty SQL text brings up the dialog even though it is not forced.
    ASSERT_EQ(0, Query("", 3, 0, flags));
    EXPECT_TRUE(driver.Finished());
    // The database is new for each test, so exactly the two tables made above are listed.
    EXPECT_EQ((std::vector<std::string>{"people", "places"}), tables);
    EXPECT_EQ((std::vector<std::string>{"name", "age"}), fields);
    EXPECT_EQ("SELECT name, age FROM people", queryText) << "the caller gets the text";
    // Set from the check box that was ticked. The box for formats was left alone, and its flag
    // stays FALSE.
    EXPECT_TRUE(flags.names);
    EXPECT_FALSE(flags.formats);
    EXPECT_EQ("ann", Text(3, 0));
    EXPECT_STREQ("age", sheet->ColumnTexts().GetAt(1));
}

TEST_F(OdbcDriverTest, CancellingTheQueryDialogLeavesTheSheetAsItWas) {
    Run("CREATE TABLE c (v INTEGER)");
    Run("INSERT INTO c VALUES (5)");
    sheet->GetConstantCell(0, 0)->SetText("kept");
    DialogDriver driver("ODBC Query", {[&](HWND dialog) {
                            PressButton(dialog, IDCANCEL);
                            return true;
                        }});
    Flags flags;
    // The SQL is complete, so only the TRUE at the end makes the dialog appear. The result would
    // have gone to A1, the very cell whose text must still be there afterwards.
    EXPECT_EQ(SSErrorCancel, Query("SELECT v FROM c", 0, 0, flags, TRUE));
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ("kept", Text(0, 0));
}

} // namespace
