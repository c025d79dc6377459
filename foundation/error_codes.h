//===- foundation/error_codes.h - The system's error codes --------*- C++ -*-===//
//
// One set of error codes serves every subsystem: 0 is success, 1 a failure without a
// message, and 2 to 50 are failures whose number is also the id of their message in
// the string table. The automation layer reports a code as error 20000 plus the code,
// under the type library's ZtErrorConstants; these are the plain codes, named after
// those constants with "SS" in place of "Zt" so that both sets can be in sight at once.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

enum SSErrorCode : int32_t {
    SSErrorNone = 0,
    SSErrorGeneral = 1,
    SSErrorBadArgument = 2,
    SSErrorNoMemory = 3,
    SSErrorBadFormula = 4,
    SSErrorBufTooShort = 5,
    SSErrorNotFound = 6,
    SSErrorBadRC = 7,
    SSErrorBadHSS = 8,
    SSErrorTooManyHSS = 9,
    SSErrorNoTable = 10,
    SSErrorUnableToOpenFile = 11,
    SSErrorInvalidFile = 12,
    SSErrorInsertShiftOffTable = 13,
    SSErrorOnlyOneRange = 14,
    SSErrorNothingToPaste = 15,
    SSErrorBadNumberFormat = 16,
    SSErrorTooManyFonts = 17,
    SSErrorTooManySelectedRanges = 18,
    SSErrorUnableToWriteFile = 19,
    SSErrorNoTransaction = 20,
    SSErrorNothingToPrint = 21,
    SSErrorPrintMarginsDontFit = 22,
    SSErrorCancel = 23,
    SSErrorUnableToInitializePrinter = 24,
    SSErrorStringTooLong = 25,
    SSErrorFormulaTooLong = 26,
    SSErrorUnableToOpenClipboard = 27,
    SSErrorPasteWouldOverflowSheet = 28,
    SSErrorLockedCellsCannotBeModified = 29,
    SSErrorLockedDocCannotBeModified = 30,
    SSErrorInvalidName = 31,
    SSErrorCannotDeleteNameInUse = 32,
    SSErrorUnableToFindName = 33,
    SSErrorNoWindow = 34,
    SSErrorSelection = 35,
    SSErrorTooManyObjects = 36,
    SSErrorInvalidObjectType = 37,
    SSErrorObjectNotFound = 38,
    SSErrorInvalidRequest = 39,
    SSErrorBadValidationRule = 40,
    SSErrorBadInputMask = 41,
    SSErrorValidationFailed = 42,
    SSErrorNoODBCConnection = 43,
    SSErrorUnableToLoadODBC = 44,
    SSErrorUnsupportedFeature = 45,
    SSErrorBadArray = 46,
    SSInvalidODBCParameterBinding = 47,
    SSInvalidStatementHandle = 48,
    SSBadPrepareStatement = 49,
    SSNotAvailableInSafeMode = 50,
};

/// Highest error code; codes outside 0..kSSMaxErrorCode are not codes of the system.
constexpr int32_t kSSMaxErrorCode = 50;
