//===- formula/functions/unavailable_function.cpp - Functions without body -===//
#include "formula/functions/unavailable_function.h"

#include "formula/error_values.h"
#include "formula/formula_value.h"

void AnswerNotAvailable(FormulaValue* first, uint32_t count) noexcept {
    // The first argument's slot doubles as the result slot, so arguments go before the error is
    // written.
    first->ReleaseArgs(count);
    first->SetError(kErrorNA);
}
