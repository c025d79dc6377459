//===- formula/functions/unavailable_function.h - Functions without body -*- C++ -*-===//
//
// A function of the library whose body is not written yet is registered as one of
// these: it has its real names, number, arity, flags and reference mask, so the
// parser, the token verifier and the formula-text writer see the whole table, but a
// call answers #N/A ("not available") after releasing its arguments. Each function's
// own class replaces its entry in formula/functions/function_list.cpp as it arrives.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/worksheet_function.h"

/// What a function's own constructor adds to its family's defaults.
struct FunctionTraits {
    uint16_t flags = 0;      ///< kFunctionVolatile, kFunctionReferenceResult, kFunctionReferenceQuery
    int referenceMask = -1;  ///< -1 keeps the family's mask
    int fixedCallArgs = -1;  ///< for a variable function that older formulas call by ptgFunc
};

/// Releases the `count` argument slots from `first` and leaves #N/A in the first.
void AnswerNotAvailable(FormulaValue* first, uint32_t count) noexcept;

/// A function of `Family` that is registered but cannot be evaluated yet.
template <class Family>
class UnavailableFunction : public Family {
public:
    template <class... FamilyArgs>
    explicit UnavailableFunction(const FunctionTraits& traits, FamilyArgs... args) : Family(args...) {
        this->AddFlags(traits.flags);
        if (traits.referenceMask >= 0)
            this->SetReferenceMask(static_cast<uint8_t>(traits.referenceMask));
        if (traits.fixedCallArgs >= 0)
            this->AcceptFixedCall(static_cast<uint8_t>(traits.fixedCallArgs));
    }

    void Evaluate(FormulaValue* first, uint32_t count) override { AnswerNotAvailable(first, count); }
    void Compute(FormulaValue* first) override { AnswerNotAvailable(first, this->MinArgs()); }
};

