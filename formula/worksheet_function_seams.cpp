//===- formula/worksheet_function_seams.cpp - Registry not written yet ----===//
//
// Stand-in until the worksheet functions register themselves: no function is known,
// so callers fall back to the English names. The registry replaces this file.
//
//===----------------------------------------------------------------------===//

#include "formula/worksheet_function.h"

const char* GetFunctionLocalName(uint16_t) {
    return nullptr;
}
