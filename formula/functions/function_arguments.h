//===- formula/functions/function_arguments.h - One call's arguments -*- C++ -*-===//
//
// A worksheet function finds its arguments in consecutive slots of the value stack
// and leaves its result in the first. ArgumentSpan is that run of slots for the
// length of one call: its readers convert one argument in place into what the
// function needs, its Return members store the result in the first slot, and
// however the call ends the span releases the slots after the first, so that no
// argument outlives its call and a function body is left with its own rules.
//
// A reader that fails has already ended the call: every argument is released and
// the first slot holds the leftmost error among them (the one the failed conversion
// left, unless an argument further left is an error already). The function then
// only returns.
//
// Numbers that are infinite or not a number never reach a slot: they are returned
// as #NUM!. The whole-number readers take a number only inside their type's range
// (FormulaValue's own checked conversions), never by an unchecked cast.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "values/error_values.h"
#include "values/formula_value.h"
#include "formula/worksheet_function.h"

#include <cmath>
#include <cstdint>
#include <string>

/// What a function's arithmetic gives: a number, or the error code that replaces
/// it. A number that is not finite is held as #NUM!, so that a calculation that
/// looks at the error of a step sees an overflow as one.
struct NumberResult {
    double number = 0;
    int32_t error = 0;
};

inline NumberResult AsNumber(double number) {
    return std::isfinite(number) ? NumberResult{number, 0} : NumberResult{0, kErrorNum};
}
inline NumberResult AsError(int32_t code) {
    return {0, code};
}

/// Stores `result` in `slot`: its error, or its number (#NUM! when not finite).
inline void StoreResult(FormulaValue& slot, const NumberResult& result) {
    if (result.error != 0)
        slot.SetError(result.error);
    else
        slot.SetNumber(result.number);
}

/// The `count` argument slots of one call, from `first`. Not copyable; lives on the
/// function's own stack frame for the call.
class ArgumentSpan {
public:
    ArgumentSpan(FormulaValue* first, uint32_t count) noexcept : m_first(first), m_count(count) {}
    ArgumentSpan(const ArgumentSpan&) = delete;
    ArgumentSpan& operator=(const ArgumentSpan&) = delete;
    /// Releases every slot after the first; the first keeps the result.
    ~ArgumentSpan() { ReleaseAfterFirst(); }

    uint32_t Count() const { return m_count; }
    /// True when argument `index` was passed and is not blank: an optional argument
    /// left empty takes its default.
    bool IsGiven(uint32_t index) const { return index < m_count && !m_first[index].IsBlank(); }
    /// The slot of argument `index` (< Count()), for a function that reads a
    /// reference or a raw value itself.
    FormulaValue& operator[](uint32_t index) { return m_first[index]; }
    /// The first slot, where the result goes.
    FormulaValue& Result() { return *m_first; }

    //===-- Readers: false has ended the call with the leftmost error ---------===//

    /// A number (FormulaValue::ToNumber).
    bool ReadNumber(uint32_t index, double& out);
    /// Every argument a number, into `out` (room for Count()).
    bool ReadNumbers(double* out);
    /// A whole number truncated toward zero, -2^31 <= n < 2^31.
    bool ReadInt32(uint32_t index, int32_t& out);
    /// A whole number truncated toward zero, -32768 <= n < 32768.
    bool ReadInt16(uint32_t index, int16_t& out);
    /// A count truncated toward zero, 0 <= n < 32768.
    bool ReadUInt15(uint32_t index, uint16_t& out);
    /// A logical, 0 or 1, by the non-strict conversion (numbers are TRUE when
    /// nonzero, texts as they read).
    bool ReadLogical(uint32_t index, int32_t& out);
    /// A text as FormulaValue::ToText makes it, copied out of the slot (the slot's
    /// characters die with the call).
    bool ReadText(uint32_t index, std::string& out);
    /// As ReadText, pointing at the characters in the slot itself.
    bool ReadTextInPlace(uint32_t index, const char*& out);

    /// The optional forms: an argument absent or blank gives `fallback`.
    bool ReadInt32Or(uint32_t index, int32_t fallback, int32_t& out);
    bool ReadUInt15Or(uint32_t index, uint16_t fallback, uint16_t& out);
    bool ReadLogicalOr(uint32_t index, int32_t fallback, int32_t& out);

    //===-- Results -----------------------------------------------------------===//

    /// `number` as the result; #NUM! when it is not finite.
    void ReturnNumber(double number);
    /// The number or the error of `result`.
    void Return(const NumberResult& result);
    /// The logical TRUE or FALSE.
    void ReturnLogical(bool truth);
    /// `text` as the result, keeping the whole characters that fit the longest text;
    /// #N/A when the string pool cannot hold it.
    void ReturnText(const std::string& text);
    /// As ReturnText, but every argument (the first too) is released before the text
    /// is stored, so that their pooled texts are free for it, and a text the pool
    /// still cannot hold also throws CSSMemoryException (after storing #N/A), for the
    /// evaluation to end as out of memory.
    void ReturnTextOrThrow(const std::string& text);
    /// The error `code`, whatever the arguments held.
    void ReturnError(int32_t code);
    /// The leftmost error among the arguments (blank when there is none), as a reader
    /// that fails leaves it: for a function that refuses an argument itself.
    void ReturnLeftmostError();
    /// The leftmost error among the arguments, or `code` when none is one.
    void ReturnLeftmostErrorOr(int32_t code);
    /// Argument `index` as it stands (a reference stays one).
    void ReturnArgument(uint32_t index);
    /// Releases every argument, the first too, and gives the first slot, blank, for a
    /// result the function builds there itself (a reference, a cell's content).
    FormulaValue& EmptyResult();

private:
    /// Ends the call after a failed conversion; always false, for the readers.
    bool Fail();
    void ReleaseAfterFirst() noexcept;

    FormulaValue* m_first;
    uint32_t m_count;
};

/// The body of a function that needs nothing but its arguments.
using FunctionBody = void (*)(ArgumentSpan& args);

/// A function of fixed arity whose body is a FunctionBody.
class FixedArityBodyFunction final : public FixedArityFunction {
public:
    FixedArityBodyFunction(UINT nameId, const char* name, uint16_t number, uint8_t arity, FunctionBody body)
        : FixedArityFunction(nameId, name, number, arity), m_body(body), m_arity(arity) {}

    void Compute(FormulaValue* first) override {
        ArgumentSpan args(first, m_arity);
        m_body(args);
    }

    /// Compiles the arguments of `mask` (WorksheetFunction::ReferenceMask) in
    /// reference class, for a body that reads a reference itself.
    void TakeReferences(uint8_t mask) { SetReferenceMask(mask); }
    /// Makes the formulas that call it volatile (NOW, TODAY).
    void MakeVolatile() { AddFlags(kFunctionVolatile); }

private:
    FunctionBody m_body;
    uint8_t m_arity;
};

/// A function of variable arity whose body is a FunctionBody.
class VarArityBodyFunction final : public VarArityFunction {
public:
    VarArityBodyFunction(UINT nameId, const char* name, uint16_t number, uint8_t minArgs, uint8_t maxArgs,
                         FunctionBody body)
        : VarArityFunction(nameId, name, number, minArgs, maxArgs), m_body(body) {}

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        m_body(args);
    }

private:
    FunctionBody m_body;
};
