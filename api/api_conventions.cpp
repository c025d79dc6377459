//===- api/api_conventions.cpp - What every API function shares -----------===//
//
// The prologues find the view through the handle table, never by taking the handle
// for a pointer; the workbook resets they run are where memory may run out, so each
// runs under the exception guard.
//
//===----------------------------------------------------------------------===//
#include "api/api_conventions.h"

#include "api/api_view.h"
#include "foundation/mbcs_strings.h"
#include "foundation/resource_strings.h"
#include "model/book.h"
#include "model/graphic_object.h"
#include "model/sheet.h"
#include "resources/string_ids.h"

#include <cstring>

// The hosts' header carries the codes as its own constants: they must be the codes.
static_assert(ZT_ERROR_NONE == SSErrorNone);
// Each pair ties a constant of the hosts' header to the enumerator the code returns, so
// renumbering either side alone stops the build instead of handing hosts a wrong code. A new code
// needs its own line here.
static_assert(ZT_ERROR_GENERAL == SSErrorGeneral);
static_assert(ZT_ERROR_BAD_ARGUMENT == SSErrorBadArgument);
static_assert(ZT_ERROR_NO_MEMORY == SSErrorNoMemory);
static_assert(ZT_ERROR_BAD_FORMULA == SSErrorBadFormula);
static_assert(ZT_ERROR_BUF_TOO_SHORT == SSErrorBufTooShort);
static_assert(ZT_ERROR_NOT_FOUND == SSErrorNotFound);
static_assert(ZT_ERROR_BAD_RC == SSErrorBadRC);
static_assert(ZT_ERROR_BAD_HSS == SSErrorBadHSS);
static_assert(ZT_ERROR_TOO_MANY_HSS == SSErrorTooManyHSS);
static_assert(ZT_ERROR_NO_TABLE == SSErrorNoTable);
static_assert(ZT_ERROR_UNABLE_TO_OPEN_FILE == SSErrorUnableToOpenFile);
static_assert(ZT_ERROR_INVALID_FILE == SSErrorInvalidFile);
static_assert(ZT_ERROR_INSERT_SHIFT_OFF_TABLE == SSErrorInsertShiftOffTable);
static_assert(ZT_ERROR_ONLY_ONE_RANGE == SSErrorOnlyOneRange);
static_assert(ZT_ERROR_NOTHING_TO_PASTE == SSErrorNothingToPaste);
static_assert(ZT_ERROR_BAD_NUMBER_FORMAT == SSErrorBadNumberFormat);
static_assert(ZT_ERROR_TOO_MANY_FONTS == SSErrorTooManyFonts);
static_assert(ZT_ERROR_TOO_MANY_SELECTED_RANGES == SSErrorTooManySelectedRanges);
static_assert(ZT_ERROR_UNABLE_TO_WRITE_FILE == SSErrorUnableToWriteFile);
static_assert(ZT_ERROR_NO_TRANSACTION == SSErrorNoTransaction);
static_assert(ZT_ERROR_NOTHING_TO_PRINT == SSErrorNothingToPrint);
static_assert(ZT_ERROR_PRINT_MARGINS_DONT_FIT == SSErrorPrintMarginsDontFit);
static_assert(ZT_ERROR_CANCEL == SSErrorCancel);
static_assert(ZT_ERROR_UNABLE_TO_INITIALIZE_PRINTER == SSErrorUnableToInitializePrinter);
static_assert(ZT_ERROR_STRING_TOO_LONG == SSErrorStringTooLong);
static_assert(ZT_ERROR_FORMULA_TOO_LONG == SSErrorFormulaTooLong);
static_assert(ZT_ERROR_UNABLE_TO_OPEN_CLIPBOARD == SSErrorUnableToOpenClipboard);
static_assert(ZT_ERROR_PASTE_WOULD_OVERFLOW_SHEET == SSErrorPasteWouldOverflowSheet);
static_assert(ZT_ERROR_LOCKED_CELLS_CANNOT_BE_MODIFIED == SSErrorLockedCellsCannotBeModified);
static_assert(ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED == SSErrorLockedDocCannotBeModified);
static_assert(ZT_ERROR_INVALID_NAME == SSErrorInvalidName);
static_assert(ZT_ERROR_CANNOT_DELETE_NAME_IN_USE == SSErrorCannotDeleteNameInUse);
static_assert(ZT_ERROR_UNABLE_TO_FIND_NAME == SSErrorUnableToFindName);
static_assert(ZT_ERROR_NO_WINDOW == SSErrorNoWindow);
static_assert(ZT_ERROR_SELECTION == SSErrorSelection);
static_assert(ZT_ERROR_TOO_MANY_OBJECTS == SSErrorTooManyObjects);
static_assert(ZT_ERROR_INVALID_OBJECT_TYPE == SSErrorInvalidObjectType);
static_assert(ZT_ERROR_OBJECT_NOT_FOUND == SSErrorObjectNotFound);
static_assert(ZT_ERROR_INVALID_REQUEST == SSErrorInvalidRequest);
static_assert(ZT_ERROR_BAD_VALIDATION_RULE == SSErrorBadValidationRule);
static_assert(ZT_ERROR_BAD_INPUT_MASK == SSErrorBadInputMask);
static_assert(ZT_ERROR_VALIDATION_FAILED == SSErrorValidationFailed);
static_assert(ZT_ERROR_NO_ODBC_CONNECTION == SSErrorNoODBCConnection);
static_assert(ZT_ERROR_UNABLE_TO_LOAD_ODBC == SSErrorUnableToLoadODBC);
static_assert(ZT_ERROR_UNSUPPORTED_FEATURE == SSErrorUnsupportedFeature);
static_assert(ZT_ERROR_BAD_ARRAY == SSErrorBadArray);
static_assert(ZT_ERROR_INVALID_ODBC_PARAMETER_BINDING == SSInvalidODBCParameterBinding);
static_assert(ZT_ERROR_INVALID_STATEMENT_HANDLE == SSInvalidStatementHandle);
static_assert(ZT_ERROR_BAD_PREPARE_STATEMENT == SSBadPrepareStatement);
static_assert(ZT_ERROR_NOT_AVAILABLE_IN_SAFE_MODE == SSNotAvailableInSafeMode);
// The highest code is also the bound that SSErrorNumberToText and SSErrorMessageBox test against.
// A code added above it without raising kSSMaxErrorCode would be answered with 2 by both, so this
// line has to move along with the last code.
static_assert(ZT_ERROR_NOT_AVAILABLE_IN_SAFE_MODE == kSSMaxErrorCode);

//===-- Prologues ----------------------------------------------------------===//

namespace {

/// The view of a live handle, or 8.
int32_t FindView(HSS handle, ApiView*& view) {
    ApiView* found = ViewHandles().Find(handle);
    if (found == nullptr)
        return SSErrorBadHSS;
    // Written only once the lookup has succeeded; after an 8 the caller's pointer keeps its old
    // value.
    view = found;
    return SSErrorNone;
}

/// Resets the view's workbook; 3 when it could not be done.
int32_t ResetBook(ApiView& view, BOOL relayout) {
    // The code AfterLoad returns passes through unchanged; the guard only adds the codes for
    // exceptions, 3 for exhausted memory and 1 for anything unknown. The prologues therefore
    // answer a code even when they are called outside a frame.
    return SSGuard([&]() -> int32_t { return view.AfterLoad(relayout); });
}

} // namespace

int32_t SSViewFromHandle(HSS handle, ApiView*& view) {
    ApiView* found = nullptr;
    if (const int32_t code = FindView(handle, found))
        return code;
    // The view is handed out before the reset, so a caller may hold a valid view together with a
    // failure code. The code decides whether to go on, not the pointer.
    view = found;
    // An existing workbook is left as it is; only a view without one goes through AfterLoad. Later
    // calls on the same handle thus find the workbook made by the first.
    if (found->GetBook() == nullptr)
        return ResetBook(*found, TRUE);
    return SSErrorNone;
}

int32_t SSViewWithWindow(HSS handle, ApiView*& view) {
    ApiView* found = nullptr;
    if (const int32_t code = FindView(handle, found))
        return code;
    view = found;
    // Tested before the metrics, so a view that lacks both answers 10 and not 34, and no device
    // setup is tried for it.
    if (found->GetBook() == nullptr)
        return SSErrorNoTable;
    const int32_t setUp =
        SSGuard([&]() -> int32_t { return found->EnsureDeviceSetup() ? SSErrorNone : SSErrorNoWindow; });
    // Folds every failure into 34: a FALSE from EnsureDeviceSetup, but also the 3 or 1 the guard
    // gives for an exception thrown during the setup.
    return setUp == SSErrorNone ? SSErrorNone : SSErrorNoWindow;
}

int32_t SSViewForRead(HSS handle, ApiView*& view) {
    ApiView* found = nullptr;
    if (const int32_t code = FindView(handle, found))
        return code;
    view = found;
    // Unlike SSViewFromHandle, this runs whether or not the view has a workbook. The reset comes
    // before the caller's body, so a read that fails afterwards does not bring the former contents
    // back.
    return ResetBook(*found, FALSE);
}

namespace {

/// The drawing object `id` of the view's shown sheet, or 38.
int32_t FindObject(const ApiView& view, int32_t id, GraphicObject*& object) {
    CSSSheet* sheet = view.GetSheet();
    // The range is tested before the cast below, which would otherwise drop the high bits: id
    // 65537 would become 1 and find an unrelated object.
    if (sheet == nullptr || id < 0 || id > 0xFFFF)
        return SSErrorObjectNotFound;
    GraphicObject* found = sheet->Objects().FindById(static_cast<uint16_t>(id));
    if (found == nullptr)
        return SSErrorObjectNotFound;
    object = found;
    return SSErrorNone;
}

} // namespace

int32_t SSObjectFromId(HSS handle, ApiView*& view, int32_t id, GraphicObject*& object) {
    if (const int32_t code = SSViewFromHandle(handle, view))
        return code;
    // By now the view is set, and a workbook may have been made for it, even when the answer is
    // 38.
    return FindObject(*view, id, object);
}

int32_t SSWindowObjectFromId(HSS handle, ApiView*& view, int32_t id, GraphicObject*& object) {
    // This prologue makes no workbook, so a view without one ends here with 10, where
    // SSObjectFromId would make a default workbook and then look for the object in it.
    if (const int32_t code = SSViewWithWindow(handle, view))
        return code;
    return FindObject(*view, id, object);
}

int32_t SSViewAsItIs(HSS handle, ApiView*& view) {
    return FindView(handle, view);
}

int32_t SSViewAndSheet(HSS handle, ApiView*& view, CSSSheet*& sheet) {
    if (const int32_t code = SSViewFromHandle(handle, view))
        return code;
    // Assigned even when it is null; in that case the code is 10 and the sheet must not be used.
    sheet = view->GetSheet();
    return sheet ? SSErrorNone : SSErrorNoTable;
}

int32_t SSTwoViews(HSS first, HSS second, ApiView*& firstView, ApiView*& secondView) {
    ApiView* foundFirst = nullptr;
    ApiView* foundSecond = nullptr;
    if (const int32_t code = FindView(first, foundFirst))
        return code;
    if (const int32_t code = FindView(second, foundSecond))
        return code;
    // Both handles are resolved before either result is written, so a bad second handle leaves
    // both of the caller's pointers untouched. Equal handles are not refused: a body may be given
    // one view twice.
    firstView = foundFirst;
    secondView = foundSecond;
    return SSErrorNone;
}

//===-- Checks -------------------------------------------------------------===//

namespace {

/// Makes a 1-based span 0-based, -1 as first meaning every index below `limit`;
/// whether the span then lies within 0..limit-1 in order.
bool ConvertSpan(int32_t& first, int32_t& last, int32_t limit) {
    // Only `first` carries the wildcard, and `last` is then ignored: with a limit of 256, -1 and 7
    // become 0 and 255. A -1 in `last` alone is an ordinary number and fails the order test.
    if (first == -1) {
        first = 0;
        last = limit - 1;
    } else {
        // Numbers from the host may be anything; the minimum cannot be lowered.
        if (first == INT32_MIN || last == INT32_MIN)
            return false;
        // Both are lowered before they are judged, so a refused span usually comes back changed.
        // Callers must not reuse or report the numbers after a failure.
        --first;
        --last;
    }
    // Three tests are enough, since the order ties the two ends together: `last` cannot be
    // negative nor `first` reach the limit. For 16384 rows, 1 to 16384 becomes 0 to 16383 and
    // passes; 0 becomes -1 and 16385 becomes 16384, and both fail.
    return first >= 0 && last < limit && first <= last;
}

} // namespace

int32_t SSCheckSheet(const ApiView& view, int32_t& sheet) {
    const CSSBook* book = view.GetBook();
    // Lowering the minimum would overflow a signed integer, which is undefined, so it is refused
    // before the subtraction.
    if (sheet == INT32_MIN)
        return SSErrorBadArgument;
    --sheet;
    // In a book of three sheets, 3 becomes 2 and passes, while 4 and 0 become 3 and -1 and fail.
    // There is no wildcard here: -1 is refused like any other number off the book.
    if (book == nullptr || sheet < 0 || sheet >= book->GetSheetCount())
        return SSErrorBadArgument;
    return SSErrorNone;
}

int32_t SSCheckSheetUnprotected(const ApiView& view) {
    const CSSSheet* sheet = view.GetSheet();
    // Without a sheet the answer is 0, so a command that needs one has to test for it separately.
    return sheet != nullptr && sheet->IsProtected() ? SSErrorLockedDocCannotBeModified : SSErrorNone;
}

int32_t SSCheckRowCol(int32_t& row, int32_t& col) {
    if (row == INT32_MIN || col == INT32_MIN)
        return SSErrorBadRC;
    --row;
    --col;
    // Row 16384 with column 256 becomes 16383 with 255, the last cell accepted. A -1 does not mean
    // a whole row or column here, as it does in SSCheckRange.
    if (col < 0 || col >= kSSMaxCols || row < 0 || row >= kSSMaxRows)
        return SSErrorBadRC;
    return SSErrorNone;
}

int32_t SSCheckRange(int32_t& firstRow, int32_t& firstCol, int32_t& lastRow, int32_t& lastCol) {
    // Both spans are converted before the results are combined. Joining the two calls directly
    // with && would skip the columns after bad rows and leave them 1-based.
    const bool rowsValid = ConvertSpan(firstRow, lastRow, kSSMaxRows);
    const bool colsValid = ConvertSpan(firstCol, lastCol, kSSMaxCols);
    return rowsValid && colsValid ? SSErrorNone : SSErrorBadRC;
}

int32_t SSCheckRowRange(int32_t& firstRow, int32_t& lastRow) {
    return ConvertSpan(firstRow, lastRow, kSSMaxRows) ? SSErrorNone : SSErrorBadRC;
}

int32_t SSCheckColRange(int32_t& firstCol, int32_t& lastCol) {
    return ConvertSpan(firstCol, lastCol, kSSMaxCols) ? SSErrorNone : SSErrorBadRC;
}

//===-- Text ---------------------------------------------------------------===//

int32_t CopyTextToBuffer(char* buffer, const char* text, int32_t size) {
    // Tested before the pointer, so a null buffer of size 0 answers 5 and not 2. It also keeps a
    // negative size from turning into a huge size_t in the copy below.
    if (size <= 0)
        return SSErrorBufTooShort;
    if (buffer == nullptr)
        return SSErrorBadArgument;
    // A cut text is still a text: hosts print what they got, so it ends in a
    // terminator, and never in half a double-byte character.
    const bool fitted = CSSStrCopyFit(buffer, text ? text : "", static_cast<size_t>(size)) != FALSE;
    return fitted ? SSErrorNone : SSErrorBufTooShort;
}

void EmptyTextBuffer(char* buffer, int32_t size) {
    if (buffer != nullptr && size > 0)
        buffer[0] = '\0';
}

int32_t CheckArgumentText(const char* text, int32_t tooLongCode) {
    if (text == nullptr)
        return SSErrorNone;
    // Measures no further than one byte past the limit: the text may be very long.
    return strnlen(text, kSSMaxArgumentText + 1) > kSSMaxArgumentText ? tooLongCode : SSErrorNone;
}

//===-- Messages, version and limits ---------------------------------------===//

int32_t ZTAPI SSErrorNumberToText(int32_t code, char* buffer, int32_t size) {
    return SSGuard([&]() -> int32_t {
        // Done before the code is checked, so a host that ignores the 2 still reads an empty text
        // and not what the buffer held before.
        EmptyTextBuffer(buffer, size);
        if (code < 0 || code > kSSMaxErrorCode)
            return SSErrorBadArgument;
        // The general error has no message of its own: the host gets an empty text with 0, or 5 if
        // the buffer has no room for the terminator.
        if (code == SSErrorGeneral)
            return CopyTextToBuffer(buffer, "", size);
        // Apart from 0, a code serves directly as the id of its string resource, so the message
        // strings must keep the numbers of the codes.
        const ResourceString message(code == SSErrorNone ? IDS_NO_ERROR : static_cast<UINT>(code));
        return CopyTextToBuffer(buffer, message.GetText(), size);
    });
}

int32_t ZTAPI SSErrorMessageBox(HSS handle, int32_t code, HWND owner) {
    return SSGuard([&]() -> int32_t {
        if (code < 0 || code > kSSMaxErrorCode)
            return SSErrorBadArgument;
        // Looked up directly and not through SSViewFromHandle, so reporting an error never makes a
        // workbook for a view that has none.
        ApiView* view = ViewHandles().Find(handle);
        if (view == nullptr)
            return SSErrorBadHSS;
        view->ShowErrorMessageOwnedBy(code, owner);
        return SSErrorNone;
    });
}

// This and the two functions below return plain values, not error codes. They take no handle and
// only return constants, so they need neither a prologue nor the guard.
uint16_t ZTAPI SSVersion() {
    return 0x0500;
}

// As hosts count from 1, this is also the highest row number that SSCheckRowCol accepts.
int32_t ZTAPI SSMaxRows() {
    return kSSMaxRows;
}

int32_t ZTAPI SSMaxCols() {
    return kSSMaxCols;
}
