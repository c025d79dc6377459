//===- values/error_values.cpp - Error values and their texts -------------===//

#include "values/error_values.h"

const char* const FormulaErrorTexts[kLastErrorCode + 1] = {
    "", "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A", "#FORMULA!",
};

namespace {

/// File bytes of codes 1 to 7, in code order.
constexpr uint8_t kExcelErrorBytes[kLastExcelErrorCode] = {0, 7, 15, 23, 29, 36, 42};

} // namespace

const char* ErrorText(int32_t code) {
    return IsErrorCode(code) ? FormulaErrorTexts[code] : FormulaErrorTexts[0];
}

uint8_t ErrorCodeToFileByte(int32_t code) {
    if (code >= kFirstErrorCode && code <= kLastExcelErrorCode)
        return kExcelErrorBytes[code - 1];
    return kExcelErrorBytes[kErrorNA - 1];
}

int32_t ErrorCodeFromFileByte(uint8_t fileByte) {
    // #N/A's own byte falls through to the default like any unknown byte.
    for (int32_t code = kFirstErrorCode; code < kErrorNA; ++code)
        if (kExcelErrorBytes[code - 1] == fileByte)
            return code;
    return kErrorNA;
}
