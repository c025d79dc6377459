//===- model/sheet.cpp - The worksheet ------------------------------------===//

#include "model/sheet.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "foundation/resource_strings.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/defined_names.h"
#include "model/odbc_connection.h"
#include "resources/string_ids.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

// Implements a worksheet's lifetime, defaults, copying, naming, headings, sizes, print range and
// ODBC entry points. The setters change a list or settings object the sheet owns and tell the
// views through the book or the view helpers, and those returning int pass on the list's code.
// Code that needs the book tests it first, since m_book may be null. The shared linksDirty flag,
// raised when a sheet is made, destroyed or renamed with relinking, makes the next relinking
// SetName rebuild the links first. The ODBC calls share one lazily made connection, which is not
// replaced or dropped while one of its statements waits for the host.
CSSSheet::CSSSheet(CSSBook* book, uint16_t index) : m_book(book), m_index(index) {
    linksDirty = true;
}

CSSSheet::~CSSSheet() {
    // The rows go first: nothing below may outlive the cells that refer to it.
    RemoveAll();
    // A connection pinned by a waiting statement is not deleted here; it goes once that statement
    // is done, so it can outlive the sheet.
    ReleaseODBCConnection();
    // Views still showing this sheet must drop their pointer to it before the members are
    // destroyed.
    DetachViews();
    linksDirty = true;
    // The top-left text is a raw pooled pointer without a destructor of its own, so it has to be
    // given back by hand.
    FreePooledString(m_topLeftText);
}

//===-- Defaults ---------------------------------------------------------------===//

namespace {

/// The default name with number n: the resource's pattern with its "%d" replaced by
/// the number. The pattern is never used as a printf format.
void DefaultSheetName(const char* pattern, int n, char* out, size_t size) {
    // Twelve bytes hold the longest 32-bit int, "-2147483648", with its terminator.
    char number[12];
    std::snprintf(number, sizeof number, "%d", n);
    // A pattern without the mark still yields distinct names because the number is appended: "Tab"
    // with 3 gives "Tab3".
    const char* mark = std::strstr(pattern, "%d");
    if (!mark) {
        std::snprintf(out, size, "%s%s", pattern, number);
        return;
    }
    // The precision limits the first part to the text before the mark, and mark + 2 skips the mark
    // itself. For "Sheet%d" and 3 the prefix is 5 bytes long and the result is "Sheet3". Output
    // that does not fit is cut at size, terminator included.
    std::snprintf(out, size, "%.*s%s%s", static_cast<int>(mark - pattern), pattern, number, mark + 2);
}

} // namespace

void CSSSheet::Reset(bool makeHeadingFormats) {
    // Only the protection bit is cleared; the stored sheet-type bits in the same word survive a
    // reset.
    m_flags &= static_cast<uint16_t>(~kSheetProtected);
    m_rowSizes.Init(kMaxRow, 255, true, 255);
    m_columnSizes.Init(kMaxCol, 2342, false, 1600);
    // The formats must be unset before the end of this method, because EnsureHeadingFormats does
    // nothing while the top-left one is set.
    SetHeadingFormats(kHeadingFormatNone, kHeadingFormatNone, kHeadingFormatNone);
    m_printSettings.SetDefaults();

    ResourceString resource(IDS_SHEET_NAME_FORMAT);
    const char* pattern = *resource.GetText() ? resource.GetText() : "Sheet%d";
    char name[kMaxSheetNameLength + 1] = {};
    // The search starts at the sheet's one-based position: index 2 tries "Sheet3", then "Sheet4"
    // if another sheet has that name.
    int n = m_index + 1;
    for (int tries = 0; tries < kMaxSheetCount; ++tries) {
        DefaultSheetName(pattern, n, name, sizeof name);
        const CSSSheet* holder = m_book ? m_book->FindSheetByName(name) : nullptr;
        // A name this sheet already holds counts as free, so resetting a sheet does not push it on
        // to the next number.
        if (!holder || holder == this)
            break;
        // After the highest number the search goes on at 1, so numbers below the starting point
        // are tried too; the loop bound ends it when all are taken.
        n = n == kMaxSheetCount ? 1 : n + 1;
    }
    // A default name is valid by construction; a language pattern that is not still
    // gives the sheet a name.
    if (SetName(name, true, false) != SSErrorNone)
        m_name.Assign(name);
    m_viewSettings.Init();
    if (makeHeadingFormats)
        EnsureHeadingFormats();
}

void CSSSheet::EnsureHeadingFormats() {
    // Testing one format is enough, since SetHeadingFormats sets the three together. Without a
    // book there is no format table to intern into.
    if (m_topLeftFormat != kHeadingFormatNone || !m_book)
        return;
    auto* format = new CellFormatRecord(4, 0, false, false, false, false, 4095, kAlignCenter, false,
                                        kAlignMiddle, 0, false, true, false, false, true, false, 0, 14, 0);
    // All three headings share the one interned index until one of them is formatted separately.
    const auto index = static_cast<uint16_t>(m_book->InternCellFormat(format));
    SetHeadingFormats(index, index, index);
}

void CSSSheet::CopyFrom(const CSSObject& sourceObject) {
    // The cast is unchecked, so the caller must pass a CSSSheet.
    const auto& source = static_cast<const CSSSheet&>(sourceObject);
    if (&source == this)
        return;
    // The members are copied one after another and nothing is rolled back: an exception on the way
    // leaves a partly copied sheet.
    CSSObArray::CopyFrom(source);
    // The name is assigned directly, bypassing SetName, so the copy may carry the same name as its
    // source and no view is told.
    m_name.Assign(source.m_name.GetText());
    m_flags = source.m_flags;
    SetHeadingFormats(source.m_topLeftFormat, source.m_rowHeadingFormat, source.m_columnHeadingFormat);
    if (!PoolStrAssign(m_topLeftText, source.m_topLeftText))
        ThrowMemoryException();
    m_rowTexts.CopyFrom(source.m_rowTexts);
    m_columnTexts.CopyFrom(source.m_columnTexts);
    m_rowSizes.CopyFrom(source.m_rowSizes);
    m_columnSizes.CopyFrom(source.m_columnSizes);
    m_printSettings.CopyFrom(source.m_printSettings);
    m_objects.CopyFrom(source.m_objects);
    m_viewSettings.Assign(source.m_viewSettings);
    m_externLinks.CopyFrom(source.m_externLinks);
}

void CSSSheet::Compact() {
    FreeExtra();
    m_rowTexts.FreeExtra();
    m_columnTexts.FreeExtra();
    m_externLinks.CompactAll();
}

//===-- Name and protection ---------------------------------------------------===//

bool CSSSheet::IsValidName(const char* name) {
    // The limit counts bytes, not characters, so a name of double-byte characters reaches it with
    // half as many.
    if (!name || !*name || std::strlen(name) > kMaxSheetNameLength)
        return false;
    for (const char* p = name; *p; p = CSSCharNext(p)) {
        // A trail byte can equal a forbidden character; in code page 932, for instance, it may be
        // 0x5C, the backslash. The pair is therefore accepted whole, and CSSCharNext steps over
        // both bytes.
        if (IsDBCSLeadByte(static_cast<BYTE>(*p))) {
            if (!p[1])
                return false; // a lead byte without its trail byte
            continue;
        }
        // As a signed char a byte from 0x80 up would be negative and fail the control-character
        // test below.
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || std::strchr("[]:\\/?*", c))
            return false;
    }
    return true;
}

int CSSSheet::SetName(const char* name, bool notify, bool relink) {
    // The rebuild runs while the sheet still has its old name, and it happens even when the new
    // name is then refused.
    if (relink && linksDirty)
        RebuildAllLinks();
    if (!IsValidName(name))
        return SSErrorInvalidName;
    const CSSSheet* holder = m_book ? m_book->FindSheetByName(name) : nullptr;
    // Finding this sheet itself is no conflict, which allows a rename that changes only the case
    // of the name.
    if (holder && holder != this) {
        // While a file is being read the refusal is reported by the code alone, with no message
        // box to stop the load.
        if (!m_book->IsReadingFile())
            ResourceMessageBox(IDS_SHEET_NAME_IN_USE, MB_OK | MB_ICONEXCLAMATION);
        return SSErrorInvalidName;
    }
    try {
        // Callers expect a code, so a failed allocation is turned into one here; nobody has been
        // told of a change yet.
        m_name.Assign(name);
    } catch (const CSSException&) {
        return SSErrorNoMemory;
    }
    // Relinking is nested in the notice: with notify false, relink does no more than the rebuild
    // at the top.
    if (notify && m_book) {
        // The views' owners may delete views, and the book with its last view.
        BookPin pin(m_book);
        m_book->InvalidateViews();
        RepaintTabs();
        if (relink) {
            RelinkAllBooks(*m_book, this);
            // The links were just changed to the new name, so the next relinking rename has to
            // gather them again.
            linksDirty = true;
        }
    }
    return SSErrorNone;
}

void CSSSheet::SetEnableProtection(bool flag) {
    m_flags = static_cast<uint16_t>(flag ? (m_flags | kSheetProtected) : (m_flags & ~kSheetProtected));
    if (m_book) {
        // The pin keeps the book alive from the first call to the second, even if its last view
        // goes in between.
        BookPin pin(m_book);
        m_book->InvalidateViews();
        m_book->SetViewsStatusFlag();
    }
}

//===-- Headings --------------------------------------------------------------===//

int CSSSheet::SetColText(int column, const char* text) {
    const int code = m_columnTexts.SetAt(column, text);
    // Removing a text is the moment the list can shrink, so spare capacity is given back only
    // then.
    if (!text)
        m_columnTexts.FreeExtra();
    RepaintViews();
    return code;
}

int CSSSheet::SetRowText(int row, const char* text) {
    const int code = m_rowTexts.SetAt(row, text);
    if (!text)
        m_rowTexts.FreeExtra();
    // A row heading concerns one row, so only that row is repainted, where SetColText repaints the
    // views whole.
    InvalidateRows(row, row, false);
    return code;
}

int CSSSheet::SetTopLeftText(const char* text) {
    if (!PoolStrAssign(m_topLeftText, text))
        return SSErrorNoMemory;
    RepaintViews();
    return SSErrorNone;
}

CSSObject* CSSSheet::Create() const {
    const struct CopyContext& context = GetCopyContext();
    // The target book is used only while no same-book copy is counted; otherwise the new sheet
    // belongs to this sheet's book even if a target is set.
    CSSBook* book = context.sameBookCount == 0 && context.targetBook ? context.targetBook : m_book;
    return new CSSSheet(book, m_index);
}

CSSRow* CSSSheet::GetRow(int row) {
    // A row off the sheet raises the same exception as a failed allocation, so callers have one
    // failure to handle.
    if (row < 0 || row > kMaxRow)
        ThrowMemoryException();
    // The array grows just far enough: asking for row 9 of a sheet with 4 slots makes 10, and the
    // slots between stay null.
    if (row >= GetSize())
        EnsureSize(row + 1);
    if (CSSRow* existing = RowAt(row))
        return existing;
    auto* fresh = new CSSRow();
    SetAt(row, fresh);
    return fresh;
}

ValueCell* CSSSheet::GetConstantCell(int row, int column) {
    // The column is tested before GetRow, so a bad column does not leave a new empty row behind.
    if (column < 0 || column > kMaxCol)
        ThrowMemoryException();
    return GetRow(row)->GetConstantCell(*this, column);
}

void CSSSheet::MarkRowsForAutoHeight(int first, int last) {
    // A running recalculation marks no rows: measuring follows the recalculation.
    if (!m_book || (m_book->GetFlags() & kBookRecalcRunning) != 0)
        return;
    // The size list is marked for the whole range, but the flags below go only to row objects that
    // exist. For rows 0 to kMaxRow on a sheet with 10 slots, the loop visits rows 0 to 9.
    m_rowSizes.MarkPending(first, last);
    const int lastRow = std::min(last, GetSize() - 1);
    for (int row = std::max(first, 0); row <= lastRow; ++row)
        if (CSSRow* r = RowAt(row))
            r->SetFlags(r->GetFlags() | kRowMeasurePending);
}

void CSSSheet::SetPrintLandscape(bool landscape) {
    const uint16_t flags = m_printSettings.GetFlags();
    // While the orientation is unset an equal value must still be stored, because storing it is
    // what makes it set.
    if ((flags & kPrintOrientationUnset) == 0 && m_printSettings.IsLandscape() == landscape)
        return;
    m_printSettings.SetLandscape(landscape);
    if (m_book)
        m_book->InvalidateViews();
}

//===-- Sizes -----------------------------------------------------------------===//

int CSSSheet::SetColWidth(int first, int last, uint16_t width, bool asDefault) {
    const int code = m_columnSizes.SetSizeOverRange(this, first, last, width, false, asDefault);
    // Automatic row heights depend on how content fits the column widths, so a change to any
    // column puts every row up for measuring.
    MarkRowsForAutoHeight(0, kMaxRow);
    RelayoutViews(false);
    return code;
}

void CSSSheet::SetDefaultColWidth(uint16_t width) {
    if (m_book)
        m_book->InvalidateViews();
    m_columnSizes.SetDefaultSize(this, width, false);
}

int CSSSheet::SetColHidden(int first, int last, bool hidden) {
    const int code = m_columnSizes.SetHidden(first, last, hidden);
    MarkRowsForAutoHeight(0, kMaxRow);
    RelayoutViews(false);
    return code;
}

void CSSSheet::SetColInfo(int first, int last, bool followsDefault, uint16_t width, uint16_t format,
                          bool hidden, int outlineLevel, bool collapsed) {
    if (m_book)
        m_book->InvalidateViews();
    // Unlike SetColWidth, this neither lays the views out again nor hands back the list's code.
    m_columnSizes.SetAttributes(first, last, followsDefault, width, false, format, hidden, outlineLevel,
                                collapsed);
    MarkRowsForAutoHeight(0, kMaxRow);
}

int CSSSheet::SetRowHeight(int first, int last, uint16_t height, bool automatic, bool asDefault) {
    const int code = m_rowSizes.SetSizeOverRange(this, first, last, height, automatic, asDefault);
    // A fixed height needs no measuring, so rows are marked only when their height follows the
    // content.
    if (automatic)
        MarkRowsForAutoHeight(first, last);
    RelayoutViews(false);
    return code;
}

int CSSSheet::SetRowHidden(int first, int last, bool hidden) {
    const int code = m_rowSizes.SetHidden(first, last, hidden);
    RelayoutViews(false);
    return code;
}

void CSSSheet::SetRowInfo(int first, int last, bool followsDefault, uint16_t height, bool automatic,
                          uint16_t format, bool hidden, int outlineLevel, bool collapsed) {
    if (m_book)
        m_book->InvalidateViews();
    m_rowSizes.SetAttributes(first, last, followsDefault, height, automatic, format, hidden, outlineLevel,
                             collapsed);
    if (automatic)
        MarkRowsForAutoHeight(first, last);
}

void CSSSheet::SetColHdrHeight(uint16_t height, bool notify) {
    // The column-heading band is measured vertically, which is why its height lives in the row
    // list; SetRowHdrWidth likewise uses the column list.
    m_rowSizes.SetHeadingSize(height);
    if (notify)
        RelayoutViews(false);
}

void CSSSheet::SetRowHdrWidth(uint16_t width, bool notify) {
    m_columnSizes.SetHeadingSize(width);
    if (notify)
        RelayoutViews(false);
}

bool CSSSheet::CellHasValue(int row, int column) const {
    const ValueCell* cell = CellAt(row, column);
    // A cell that exists only to carry a format has a blank value and counts as having none.
    return cell && !cell->Value().IsBlank();
}

//===-- Print range -----------------------------------------------------------===//

namespace {

/// The ranges on `sheet` of the book's built-in name `code`; empty without it.
void GetBuiltinNameRanges(const CSSSheet& sheet, uint8_t code, CSSRangeList& list) {
    // Without a book or without the name the list is emptied, so ranges left in it by the caller
    // are not taken for a result.
    const CSSName* name = sheet.GetBook() ? sheet.GetBook()->FindName(BuiltinNameText(code)) : nullptr;
    if (name)
        name->GetRanges(sheet, list);
    else
        list.RemoveAll();
}

} // namespace

void CSSSheet::GetPrintArea(CSSRangeList& list) const {
    GetBuiltinNameRanges(*this, kBuiltinPrintArea, list);
}

void CSSSheet::GetPrintTitles(CSSRangeList& list) const {
    GetBuiltinNameRanges(*this, kBuiltinPrintTitles, list);
}

void CSSSheet::GetPrintRange(CSSRangeList& list) const {
    // This leaves the list either filled or empty, so the computed range further down is added to
    // an empty list.
    GetPrintArea(list);
    if (!list.IsEmpty())
        return;
    // Minus one stands for nothing found and loses against any real index in the maximum.
    int lastRow = -1;
    int lastColumn = -1;
    RangeCellIter cells(*this);
    for (int more = cells.First(); more; more = cells.NextInRow()) {
        lastRow = std::max(lastRow, cells.row);
        lastColumn = std::max(lastColumn, cells.column);
    }
    CSSRange objects;
    m_objects.GetBoundingRange(objects);
    // Rows and columns are maximised separately, so the corner may belong to no single item: cells
    // reaching row 9, column 2 and objects reaching row 4, column 6 give the range from (0, 0) to
    // (9, 6).
    lastRow = std::max<int>(lastRow, objects.lastRow);
    lastColumn = std::max<int>(lastColumn, objects.lastCol);
    if (lastRow < 0 || lastColumn < 0)
        return;
    list.Add(CSSRange(0, 0, static_cast<int16_t>(lastRow), static_cast<int16_t>(lastColumn)));
}

void CSSSheet::CompactRange(CSSObArray& array, int first, int last) {
    // Callers may pass a last index past the end: with 20 elements the loop stops at 19. For an
    // empty array it does not run, and only the spare capacity is released.
    const int end = std::min(last, array.GetSize() - 1);
    for (int i = std::max(first, 0); i <= end; ++i)
        array.CompactAt(i);
    array.FreeExtra();
}

//===-- ODBC ------------------------------------------------------------------===//

namespace {

/// Whether a statement of the connection waits for the host: nothing may drop it.
bool IsBusy(const OdbcConnection* connection) {
    // No connection counts as not busy, so connecting for the first time and disconnecting twice
    // both get past this test.
    return connection != nullptr && connection->IsPinned();
}

} // namespace

void CSSSheet::ReleaseODBCConnection() {
    // The destructor and ODBCDisconnect come here without testing the pointer, so it may be null.
    OdbcConnection::Release(m_odbcConnection);
    // With the pointer cleared, the next ODBCConnect makes a fresh connection even if the old one
    // still waits to be deleted.
    m_odbcConnection = nullptr;
}

int CSSSheet::ODBCConnect(ModelView* view, char* connectText, uint32_t size, BOOL showErrors,
                          int32_t& returnCode) {
    if (IsBusy(m_odbcConnection))
        return SSInvalidStatementHandle;
    // A second connect reuses the existing connection object, and the view passed then is not
    // used.
    if (!m_odbcConnection)
        m_odbcConnection = new OdbcConnection(view);
    const int code = OdbcConnect(*m_odbcConnection, connectText, size, showErrors, returnCode);
    // A failure also drops a connection that was working before this call, so later ODBC calls
    // answer that there is none.
    if (code != SSErrorNone)
        ReleaseODBCConnection();
    return code;
}

int CSSSheet::ODBCDisconnect() {
    if (IsBusy(m_odbcConnection))
        return SSInvalidStatementHandle;
    ReleaseODBCConnection();
    return SSErrorNone;
}

int CSSSheet::ODBCQuery(char* query, uint32_t size, int16_t row, int16_t column, BOOL forceDialog,
                        BOOL& setColumnNames, BOOL& setColumnFormats, BOOL& setColumnWidths,
                        BOOL& setMaxRowCol, int32_t& returnCode) {
    // The missing connection is tested first, so the caller can tell "never connected" from
    // "busy".
    if (!m_odbcConnection)
        return SSErrorNoODBCConnection;
    if (IsBusy(m_odbcConnection))
        return SSInvalidStatementHandle;
    return OdbcQuery(*m_odbcConnection, query, size, row, column, forceDialog, setColumnNames,
                     setColumnFormats, setColumnWidths, setMaxRowCol, returnCode);
}

int CSSSheet::ODBCError(char* state, uint32_t stateSize, int32_t& nativeError, char* message,
                        uint32_t messageSize) {
    // There is no busy test here: reading the error drops nothing, and the host may need it while
    // a statement waits.
    if (!m_odbcConnection)
        return SSErrorNoODBCConnection;
    return OdbcGetError(*m_odbcConnection, state, stateSize, nativeError, message, messageSize);
}

// Preparing, binding and executing each repeat both tests, because the connection can go or become
// busy between the separate calls.
int CSSSheet::ODBCPrepare(const char* sql, int32_t& returnCode) {
    if (!m_odbcConnection)
        return SSErrorNoODBCConnection;
    if (IsBusy(m_odbcConnection))
        return SSInvalidStatementHandle;
    return OdbcPrepare(*m_odbcConnection, sql, returnCode);
}

int CSSSheet::ODBCBindParameter(int32_t parameter, int16_t column, int32_t dataType, int32_t& returnCode) {
    if (!m_odbcConnection)
        return SSErrorNoODBCConnection;
    if (IsBusy(m_odbcConnection))
        return SSInvalidStatementHandle;
    return OdbcBindParameter(*m_odbcConnection, parameter, column, dataType, returnCode);
}

int CSSSheet::ODBCExecute(int16_t firstRow, int16_t lastRow, int32_t& returnCode) {
    if (!m_odbcConnection)
        return SSErrorNoODBCConnection;
    if (IsBusy(m_odbcConnection))
        return SSInvalidStatementHandle;
    return OdbcExecute(*m_odbcConnection, firstRow, lastRow, returnCode);
}

void FetchCellRunsAhead(const CSSSheet& sheet, const CSSRange& area, int row) {
    // The fetch works in two stages. The call for row 5 requests the slots of row 7 and the cells
    // of row 6, whose slots were requested by the call for row 4. Reading the cell pointers of a
    // row therefore seldom has to wait for its slots.
    if (row + 2 <= area.lastRow) {
        if (const CSSRow* afterNext = sheet.RowAt(row + 2)) {
            const RowCellRun run = afterNext->CellsIn(area.firstCol, area.lastCol);
            if (run.Count() > 0)
                __builtin_prefetch(run.Slots());
        }
    }
    if (row + 1 <= area.lastRow) {
        if (const CSSRow* next = sheet.RowAt(row + 1)) {
            const RowCellRun run = next->CellsIn(area.firstCol, area.lastCol);
            if (run.Count() > 0) {
                // Only the two ends of the run are requested, not each cell. A slot may hold null,
                // which is harmless since a prefetch does not fault; the count test guards the
                // reads of the slots themselves.
                __builtin_prefetch(run[0]);
                __builtin_prefetch(run[run.Count() - 1]);
            }
        }
    }
}
