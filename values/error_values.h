//===- values/error_values.h - Error values and their texts ------*- C++ -*-===//
//
// The error values of formulas and cells: their internal codes, the texts they show
// as (never localised: a workbook reads the same in every language) and the bytes that
// Excel files store for them. Excel knows seven errors; the eighth, #FORMULA!, is this
// system's own and goes to files as #N/A.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

/// Internal error codes, as error values store them.
enum FormulaErrorCode : int32_t {
    kErrorNull = 1,    ///< "#NULL!"
    kErrorDiv0 = 2,    ///< "#DIV/0!"
    kErrorValue = 3,   ///< "#VALUE!"
    kErrorRef = 4,     ///< "#REF!"
    kErrorName = 5,    ///< "#NAME?"
    kErrorNum = 6,     ///< "#NUM!"
    kErrorNA = 7,      ///< "#N/A"
    kErrorFormula = 8, ///< "#FORMULA!": the formula cannot be evaluated
};

/// Lowest and highest internal code.
constexpr int32_t kFirstErrorCode = kErrorNull;
constexpr int32_t kLastErrorCode = kErrorFormula;
/// Highest code that Excel knows too; only these are read back from text.
constexpr int32_t kLastExcelErrorCode = kErrorNA;

/// The error texts indexed by internal code; index 0 is the empty text. Constant data,
/// so it is ready before any start-up code runs.
extern const char* const FormulaErrorTexts[kLastErrorCode + 1];

/// The text of an internal code; the empty text for a code outside 1..8.
const char* ErrorText(int32_t code);

/// True when `code` is an internal error code (1..8).
constexpr bool IsErrorCode(int32_t code) {
    return code >= kFirstErrorCode && code <= kLastErrorCode;
}

/// The Excel file byte of an internal code: 0, 7, 15, 23, 29, 36, 42 for codes 1 to 7;
/// #FORMULA! and any code that is no error code go out as 42 (#N/A).
uint8_t ErrorCodeToFileByte(int32_t code);

/// The internal code of an Excel file byte: 0, 7, 15, 23, 29, 36 give codes 1 to 6, every
/// other byte (42 included) gives #N/A, so a damaged byte still reads as an error.
int32_t ErrorCodeFromFileByte(uint8_t fileByte);
