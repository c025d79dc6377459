//===- control/typelib_constants.cpp - The type library's enumerations held to the engine's -===//
//
// The type library names the codes that members take and return; the engine has its
// own names for the same numbers. These checks hold the two equal when the module is
// compiled, so an enumeration written in the IDL file cannot drift from the codes the
// engine answers: the error codes (foundation/error_codes.h and the C header), the
// dialogs' page masks and the file types.
//
//===----------------------------------------------------------------------===//

#include "ctlframe/error_report.h"
#include "dialogs/dialog_launch.h"
#include "fileio/file_types.h"
#include "foundation/error_codes.h"
#include "include/zentab.h"

#include "zentab_h.h"

#include <cstdint>

namespace {

/// The automation error of an engine code: 20000 plus the code.
constexpr long ZtErrorOf(SSErrorCode code) {
    // The sum is plain integer arithmetic on the raw code, so code 5 gives 20005. A code of 0
    // would give 20000 and not 0, which is why the "no error" pair is compared without this
    // function.
    return kAutomationErrorBase + code;
}

/// Two constants of different enumerations name the same number.
template <class A, class B>
constexpr bool Same(A a, B b) {
    // Both sides are widened to a signed 64-bit value first, so enumerations of different types
    // can be compared and no 32-bit signed/unsigned conversion takes part: -1 and 4294967295 stay
    // different here, where a direct int to unsigned comparison would call them equal.
    return static_cast<long long>(a) == static_cast<long long>(b);
}

// Brings a 32-bit mask to one signed form, whichever sign its enumerator has. The first cast
// reduces the value modulo 2^32 and the second reads those bits as signed: 2147483648 and
// -2147483648 both become 0x80000000 and then INT32_MIN.
constexpr int32_t AsInt32(long long value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

} // namespace

// Every engine code has its automation error, and the C header agrees.
static_assert(Same(ZtErrorNone, SSErrorNone) && ZT_ERROR_NONE == 0);
// Each check of this form has two halves. The first ties the engine's code plus the base to the
// type library's number; the second takes the base off that number and ties it to the C header's.
// The type library's name stands in both, so the engine and the C header are held equal without
// being compared directly.
static_assert(ZtErrorOf(SSErrorGeneral) == ZtErrorGeneral &&
              ZtErrorGeneral - kAutomationErrorBase == ZT_ERROR_GENERAL);
// The C header's constants are raw codes without the base, so the subtraction belongs on the type
// library's side. Comparing the two directly would be off by 20000.
static_assert(ZtErrorOf(SSErrorBadArgument) == ZtErrorBadArgument &&
              ZtErrorBadArgument - kAutomationErrorBase == ZT_ERROR_BAD_ARGUMENT);
// Nothing here walks the enumeration, so a code is held to its counterparts by its own line. A new
// engine code needs an enumerator in the IDL file, a constant in the C header and a check in this
// list.
static_assert(ZtErrorOf(SSErrorNoMemory) == ZtErrorNoMemory &&
              ZtErrorNoMemory - kAutomationErrorBase == ZT_ERROR_NO_MEMORY);
static_assert(ZtErrorOf(SSErrorBadFormula) == ZtErrorBadFormula &&
              ZtErrorBadFormula - kAutomationErrorBase == ZT_ERROR_BAD_FORMULA);
// Numbers are compared, not names. A line that pairs names of two different codes fails to compile
// as long as their numbers differ, so a failure here can mean a wrong name in the line as well as
// a changed value.
static_assert(ZtErrorOf(SSErrorBufTooShort) == ZtErrorBufTooShort &&
              ZtErrorBufTooShort - kAutomationErrorBase == ZT_ERROR_BUF_TOO_SHORT);
static_assert(ZtErrorOf(SSErrorNotFound) == ZtErrorNotFound &&
              ZtErrorNotFound - kAutomationErrorBase == ZT_ERROR_NOT_FOUND);
static_assert(ZtErrorOf(SSErrorBadRC) == ZtErrorBadRC &&
              ZtErrorBadRC - kAutomationErrorBase == ZT_ERROR_BAD_RC);
// No call to Same is needed in this list: the first half compares a long with an enumerator and
// the second compares integers, so two enumeration types never meet in one comparison.
static_assert(ZtErrorOf(SSErrorBadHSS) == ZtErrorBadHSS &&
              ZtErrorBadHSS - kAutomationErrorBase == ZT_ERROR_BAD_HSS);
static_assert(ZtErrorOf(SSErrorTooManyHSS) == ZtErrorTooManyHSS &&
              ZtErrorTooManyHSS - kAutomationErrorBase == ZT_ERROR_TOO_MANY_HSS);
static_assert(ZtErrorOf(SSErrorNoTable) == ZtErrorNoTable &&
              ZtErrorNoTable - kAutomationErrorBase == ZT_ERROR_NO_TABLE);
static_assert(ZtErrorOf(SSErrorUnableToOpenFile) == ZtErrorUnableToOpenFile &&
              ZtErrorUnableToOpenFile - kAutomationErrorBase == ZT_ERROR_UNABLE_TO_OPEN_FILE);
static_assert(ZtErrorOf(SSErrorInvalidFile) == ZtErrorInvalidFile &&
              ZtErrorInvalidFile - kAutomationErrorBase == ZT_ERROR_INVALID_FILE);
static_assert(ZtErrorOf(SSErrorInsertShiftOffTable) == ZtErrorInsertShiftOffTable &&
              ZtErrorInsertShiftOffTable - kAutomationErrorBase == ZT_ERROR_INSERT_SHIFT_OFF_TABLE);
// This code and the one for too many selected ranges, further down, are separate entries with
// separate names in all three sets. Renumbering either one has to be done in the engine, the IDL
// file and the C header together.
static_assert(ZtErrorOf(SSErrorOnlyOneRange) == ZtErrorOnlyOneRange &&
              ZtErrorOnlyOneRange - kAutomationErrorBase == ZT_ERROR_ONLY_ONE_RANGE);
static_assert(ZtErrorOf(SSErrorNothingToPaste) == ZtErrorNothingToPaste &&
              ZtErrorNothingToPaste - kAutomationErrorBase == ZT_ERROR_NOTHING_TO_PASTE);
static_assert(ZtErrorOf(SSErrorBadNumberFormat) == ZtErrorBadNumberFormat &&
              ZtErrorBadNumberFormat - kAutomationErrorBase == ZT_ERROR_BAD_NUMBER_FORMAT);
static_assert(ZtErrorOf(SSErrorTooManyFonts) == ZtErrorTooManyFonts &&
              ZtErrorTooManyFonts - kAutomationErrorBase == ZT_ERROR_TOO_MANY_FONTS);
static_assert(ZtErrorOf(SSErrorTooManySelectedRanges) == ZtErrorTooManySelectedRanges &&
              ZtErrorTooManySelectedRanges - kAutomationErrorBase == ZT_ERROR_TOO_MANY_SELECTED_RANGES);
static_assert(ZtErrorOf(SSErrorUnableToWriteFile) == ZtErrorUnableToWriteFile &&
              ZtErrorUnableToWriteFile - kAutomationErrorBase == ZT_ERROR_UNABLE_TO_WRITE_FILE);
static_assert(ZtErrorOf(SSErrorNoTransaction) == ZtErrorNoTransaction &&
              ZtErrorNoTransaction - kAutomationErrorBase == ZT_ERROR_NO_TRANSACTION);
static_assert(ZtErrorOf(SSErrorNothingToPrint) == ZtErrorNothingToPrint &&
              ZtErrorNothingToPrint - kAutomationErrorBase == ZT_ERROR_NOTHING_TO_PRINT);
static_assert(ZtErrorOf(SSErrorPrintMarginsDontFit) == ZtErrorPrintMarginsDontFit &&
              ZtErrorPrintMarginsDontFit - kAutomationErrorBase == ZT_ERROR_PRINT_MARGINS_DONT_FIT);
// A cancelled operation has a number of its own in the same scheme as the failures, so a caller
// can tell it from them by the code alone.
static_assert(ZtErrorOf(SSErrorCancel) == ZtErrorCancel &&
              ZtErrorCancel - kAutomationErrorBase == ZT_ERROR_CANCEL);
static_assert(ZtErrorOf(SSErrorUnableToInitializePrinter) == ZtErrorUnableToInitializePrinter &&
              ZtErrorUnableToInitializePrinter - kAutomationErrorBase ==
                  ZT_ERROR_UNABLE_TO_INITIALIZE_PRINTER);
static_assert(ZtErrorOf(SSErrorStringTooLong) == ZtErrorStringTooLong &&
              ZtErrorStringTooLong - kAutomationErrorBase == ZT_ERROR_STRING_TOO_LONG);
static_assert(ZtErrorOf(SSErrorFormulaTooLong) == ZtErrorFormulaTooLong &&
              ZtErrorFormulaTooLong - kAutomationErrorBase == ZT_ERROR_FORMULA_TOO_LONG);
static_assert(ZtErrorOf(SSErrorUnableToOpenClipboard) == ZtErrorUnableToOpenClipboard &&
              ZtErrorUnableToOpenClipboard - kAutomationErrorBase == ZT_ERROR_UNABLE_TO_OPEN_CLIPBOARD);
static_assert(ZtErrorOf(SSErrorPasteWouldOverflowSheet) == ZtErrorPasteWouldOverflowSheet &&
              ZtErrorPasteWouldOverflowSheet - kAutomationErrorBase == ZT_ERROR_PASTE_WOULD_OVERFLOW_SHEET);
// The cell lock and the document lock, in the next check, are two codes. These checks prove that
// three names share one number; they do not compare one code with another, so the distinctness of
// codes rests on the enumerations themselves.
static_assert(ZtErrorOf(SSErrorLockedCellsCannotBeModified) == ZtErrorLockedCellsCannotBeModified &&
              ZtErrorLockedCellsCannotBeModified - kAutomationErrorBase ==
                  ZT_ERROR_LOCKED_CELLS_CANNOT_BE_MODIFIED);
static_assert(ZtErrorOf(SSErrorLockedDocCannotBeModified) == ZtErrorLockedDocCannotBeModified &&
              ZtErrorLockedDocCannotBeModified - kAutomationErrorBase ==
                  ZT_ERROR_LOCKED_DOC_CANNOT_BE_MODIFIED);
static_assert(ZtErrorOf(SSErrorInvalidName) == ZtErrorInvalidName &&
              ZtErrorInvalidName - kAutomationErrorBase == ZT_ERROR_INVALID_NAME);
static_assert(ZtErrorOf(SSErrorCannotDeleteNameInUse) == ZtErrorCannotDeleteNameInUse &&
              ZtErrorCannotDeleteNameInUse - kAutomationErrorBase == ZT_ERROR_CANNOT_DELETE_NAME_IN_USE);
static_assert(ZtErrorOf(SSErrorUnableToFindName) == ZtErrorUnableToFindName &&
              ZtErrorUnableToFindName - kAutomationErrorBase == ZT_ERROR_UNABLE_TO_FIND_NAME);
static_assert(ZtErrorOf(SSErrorNoWindow) == ZtErrorNoWindow &&
              ZtErrorNoWindow - kAutomationErrorBase == ZT_ERROR_NO_WINDOW);
static_assert(ZtErrorOf(SSErrorSelection) == ZtErrorSelection &&
              ZtErrorSelection - kAutomationErrorBase == ZT_ERROR_SELECTION);
static_assert(ZtErrorOf(SSErrorTooManyObjects) == ZtErrorTooManyObjects &&
              ZtErrorTooManyObjects - kAutomationErrorBase == ZT_ERROR_TOO_MANY_OBJECTS);
static_assert(ZtErrorOf(SSErrorInvalidObjectType) == ZtErrorInvalidObjectType &&
              ZtErrorInvalidObjectType - kAutomationErrorBase == ZT_ERROR_INVALID_OBJECT_TYPE);
static_assert(ZtErrorOf(SSErrorObjectNotFound) == ZtErrorObjectNotFound &&
              ZtErrorObjectNotFound - kAutomationErrorBase == ZT_ERROR_OBJECT_NOT_FOUND);
static_assert(ZtErrorOf(SSErrorInvalidRequest) == ZtErrorInvalidRequest &&
              ZtErrorInvalidRequest - kAutomationErrorBase == ZT_ERROR_INVALID_REQUEST);
static_assert(ZtErrorOf(SSErrorBadValidationRule) == ZtErrorBadValidationRule &&
              ZtErrorBadValidationRule - kAutomationErrorBase == ZT_ERROR_BAD_VALIDATION_RULE);
static_assert(ZtErrorOf(SSErrorBadInputMask) == ZtErrorBadInputMask &&
              ZtErrorBadInputMask - kAutomationErrorBase == ZT_ERROR_BAD_INPUT_MASK);
static_assert(ZtErrorOf(SSErrorValidationFailed) == ZtErrorValidationFailed &&
              ZtErrorValidationFailed - kAutomationErrorBase == ZT_ERROR_VALIDATION_FAILED);
static_assert(ZtErrorOf(SSErrorNoODBCConnection) == ZtErrorNoODBCConnection &&
              ZtErrorNoODBCConnection - kAutomationErrorBase == ZT_ERROR_NO_ODBC_CONNECTION);
static_assert(ZtErrorOf(SSErrorUnableToLoadODBC) == ZtErrorUnableToLoadODBC &&
              ZtErrorUnableToLoadODBC - kAutomationErrorBase == ZT_ERROR_UNABLE_TO_LOAD_ODBC);
static_assert(ZtErrorOf(SSErrorUnsupportedFeature) == ZtErrorUnsupportedFeature &&
              ZtErrorUnsupportedFeature - kAutomationErrorBase == ZT_ERROR_UNSUPPORTED_FEATURE);
static_assert(ZtErrorOf(SSErrorBadArray) == ZtErrorBadArray &&
              ZtErrorBadArray - kAutomationErrorBase == ZT_ERROR_BAD_ARRAY);
// From here to the end of the list the engine's and the type library's names have no "Error" in
// them, while the C header keeps its ZT_ERROR_ prefix. The numbers follow the same rule as before:
// the base plus the engine's code.
static_assert(ZtErrorOf(SSInvalidODBCParameterBinding) == ZtInvalidODBCParameterBinding &&
              ZtInvalidODBCParameterBinding - kAutomationErrorBase ==
                  ZT_ERROR_INVALID_ODBC_PARAMETER_BINDING);
static_assert(ZtErrorOf(SSInvalidStatementHandle) == ZtInvalidStatementHandle &&
              ZtInvalidStatementHandle - kAutomationErrorBase == ZT_ERROR_INVALID_STATEMENT_HANDLE);
static_assert(ZtErrorOf(SSBadPrepareStatement) == ZtBadPrepareStatement &&
              ZtBadPrepareStatement - kAutomationErrorBase == ZT_ERROR_BAD_PREPARE_STATEMENT);
static_assert(ZtErrorOf(SSNotAvailableInSafeMode) == ZtNotAvailableInSafeMode &&
              ZtNotAvailableInSafeMode - kAutomationErrorBase == ZT_ERROR_NOT_AVAILABLE_IN_SAFE_MODE);

// The page masks: one bit per page, and the dialogs' sets of pages.
static_assert(ZtNumberPage == 1 && ZtAlignmentPage == 2 && ZtFontPage == 4 && ZtBorderPage == 8);
// The first four pages are fixed at 1, 2, 4 and 8 and so contribute 15; the set must be exactly
// those bits plus the patterns, protection and validation bits. Equality means that a page added
// to the dialog's set and not to this line stops the compilation, as does the reverse.
static_assert((ZtNumberPage | ZtAlignmentPage | ZtFontPage | ZtBorderPage | ZtPatternsPage |
               ZtProtectionPage | ZtValidationPage) == kFormatCellsPages);
// The patterns page is also in the Format Cells set, so one bit names that page in both dialogs.
// Changing its value affects both checks and both sets.
static_assert((ZtPatternsPage | ZtLineStylePage | ZtNamePage | ZtOptionsPage) == kFormatObjectPages);
// An OR proves which bits the set has as a whole, not which page owns which bit: two pages of this
// set could swap values and the check would still hold.
static_assert((ZtEditPage | ZtGeneralPage | ZtViewPage | ZtSelectionPage) == kFormatSheetPages);
// The general page's bit is shared with the Format Sheet set. The same bit therefore does not tell
// which of the two dialogs is meant; that has to come from elsewhere.
static_assert((ZtAutoFillPage | ZtCalculationPage | ZtColorPage | ZtGeneralPage) == kOptionsPages);
// All bits but the sign bit, and the sign bit alone.
static_assert(AsInt32(ZtAllPages) == INT32_MAX);
// The value is tested in both readings: as signed it is -2147483648, as unsigned 2147483648, the
// form compared with the engine's bit. It shares no bit with the all-pages mask, 2147483647, and
// the two together fill the 32 bits.
static_assert(AsInt32(ZtAllExcept) == INT32_MIN && static_cast<uint32_t>(ZtAllExcept) == kPageMaskInvalidBit);

// The file types, with their gap at 7 and 8.
static_assert(Same(ZtFileZentab, SSFileZentab) && SSFileZentab == ZT_FILE_ZENTAB);
// File types have no base added, so all three sets use the same raw number. Same compares the two
// enumerations, and the plain comparison then ties the engine's value to the C header's constant.
static_assert(Same(ZtFileExcel4, SSFileExcel4) && SSFileExcel4 == ZT_FILE_EXCEL4);
static_assert(Same(ZtFileTabbedText, SSFileTabbedText) && SSFileTabbedText == ZT_FILE_TABBED_TEXT);
static_assert(Same(ZtFileExcel5, SSFileExcel5) && SSFileExcel5 == ZT_FILE_EXCEL5);
static_assert(Same(ZtFileZentab3, SSFileZentab3) && SSFileZentab3 == ZT_FILE_ZENTAB3);
// The values-only form of tabbed text is a type with its own number, not a flag combined with the
// tabbed text type, so code that handles one has to name the other too.
static_assert(Same(ZtFileTabbedTextValuesOnly, SSFileTabbedTextValuesOnly) &&
              SSFileTabbedTextValuesOnly == ZT_FILE_TABBED_TEXT_VALUES_ONLY);
static_assert(Same(ZtFileHTML, SSFileHTML) && SSFileHTML == ZT_FILE_HTML);
static_assert(Same(ZtFileHTMLDataOnly, SSFileHTMLDataOnly) && SSFileHTMLDataOnly == ZT_FILE_HTML_DATA_ONLY);
// The last condition keeps a function that refuses everything from passing. IsFileType must remain
// usable in a constant expression, or this line no longer compiles.
static_assert(!IsFileType(7) && !IsFileType(8) && IsFileType(ZtFileHTML));
