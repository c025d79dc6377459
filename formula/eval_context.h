//===- formula/eval_context.h - Where a formula is evaluated ------*- C++ -*-===//
//
// The interpreter's state: one process-wide stack of formula values that every
// evaluation shares, nested ones (names, external names, INDIRECT) above the
// current top, and the chain of evaluation contexts that says in which workbook,
// sheet and cell the formula now being evaluated stands.
//
// Everything here runs on the user-interface thread and is not reentrant across
// threads. Every push is checked against the stack's size and every pop against the
// base of the formula that makes it: a formula that would overstep either ends with
// #FORMULA! and the values it pushed released, never with a slot outside the stack.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"
#include "values/formula_value.h"

#include <cstddef>
#include <cstdint>

class CSSBook;
class CSSObTable;
class CSSSheet;
class CompiledFormula;
class ExternLink;
class FormulaCell;
class PooledRecord;

/// Values the stack holds; a formula that needs more ends with #FORMULA!.
constexpr int kEvalStackSize = 100;
/// Evaluations that may be nested inside one another (names naming names, external
/// names); a deeper one answers #FORMULA! instead of growing the machine stack.
constexpr int kMaxNestedEvaluations = 100;

/// The process-wide value stack.
///
/// Slots are addressed by signed index; the top designates the last pushed slot and
/// an empty stack has its top at -1. One slot beyond the last pushable one is kept so
/// that an evaluation begun on a full stack still has a slot for its result (an
/// error); nothing is ever pushed into it.
class EvalValueStack {
public:
    /// The one stack.
    static EvalValueStack& Instance();

    int Top() const { return m_top; }
    /// Moves the top; the caller vouches for -1 <= top < kEvalStackSize.
    void SetTop(int top) { m_top = top; }
    /// True when one more value may be pushed.
    bool HasRoom() const { return m_top + 1 < kEvalStackSize; }
    /// The slot of `index`, -1 < index <= kEvalStackSize (the last is the result slot
    /// of a full stack).
    FormulaValue& At(int index) { return m_slots[index]; }
    /// The slot just above the top: where an evaluation leaves its result.
    FormulaValue& AboveTop() { return m_slots[m_top + 1]; }
    /// Releases the slots from base + 1 to the top and makes base the top.
    void ReleaseDownTo(int base) noexcept;

private:
    EvalValueStack() = default;

    FormulaValue m_slots[kEvalStackSize + 1];
    int m_top = -1;
};

/// One evaluation context: where a formula stands while it is evaluated.
///
/// Contexts form a chain through `previous`, the innermost first. A context is
/// entered with Push or PushForBook and left with Leave (or by EvalContextScope),
/// which makes its previous context the innermost again.
class EvalContext {
public:
    EvalContext* previous = nullptr;
    CSSBook* book = nullptr;
    /// The sheet the formula belongs to (null for book-level formulas).
    CSSSheet* homeSheet = nullptr;
    /// Where references without sheet point: the home sheet, or the sheet of an
    /// old-style sheet token while it is in force.
    CSSSheet* currentSheet = nullptr;
    /// The 1-based index of the link a sheet token made current, 0 for none.
    uint16_t linkIndex = 0;
    /// The link a sheet token made current, or null.
    ExternLink* currentLink = nullptr;
    /// The sheet's link table for cell formulas, the book's for book-level ones.
    CSSObTable* linkTable = nullptr;
    /// The formula cell being evaluated, or null.
    FormulaCell* cell = nullptr;
    /// The evaluation position, which is also the base of offset-form references.
    uint16_t row = 0;
    uint16_t column = 0;

    /// Fills `context` (current sheet = home sheet, no current link) and makes it the
    /// innermost. Row and column are reduced to the sheet (modulo 16384 and 256).
    static void Push(EvalContext& context, CSSBook* book, CSSSheet* sheet, CSSObTable* linkTable,
                     FormulaCell* cell, int row, int column);
    /// As Push, with row and column packed as a CellRef word.
    static void Push(EvalContext& context, CSSBook* book, CSSSheet* sheet, CSSObTable* linkTable,
                     FormulaCell* cell, uint32_t packedCell);
    /// A context for `book` alone: no sheet, no cell, position 0, 0; the book's links.
    static void PushForBook(EvalContext& context, CSSBook* book);
    /// Points `context` at `cell` (its sheet as home and current sheet, the sheet's
    /// link table, no current link) and evaluates its formula. The position, the base
    /// of offset-form references, stays. Returns the result slot (see EvaluateFormula).
    static FormulaValue& EvaluateCell(EvalContext& context, FormulaCell& cell);
    /// The innermost context, or null.
    static EvalContext* Innermost();

    /// Makes the previous context the innermost again. Contexts are left in the
    /// reverse order of entry.
    void Leave();
    /// The formula cell's own position when a cell is set, else the context's.
    CellRef EvaluationCell() const;
};

/// Enters a context for the lifetime of the scope and leaves it however the scope
/// ends, so that an exception never leaves a dead context in the chain.
class EvalContextScope {
public:
    EvalContextScope() = default;
    EvalContextScope(const EvalContextScope&) = delete;
    EvalContextScope& operator=(const EvalContextScope&) = delete;
    ~EvalContextScope() {
        if (m_entered)
            m_context.Leave();
    }

    void Push(CSSBook* book, CSSSheet* sheet, CSSObTable* linkTable, FormulaCell* cell, int row, int column) {
        EvalContext::Push(m_context, book, sheet, linkTable, cell, row, column);
        m_entered = true;
    }
    void PushForBook(CSSBook* book) {
        EvalContext::PushForBook(m_context, book);
        m_entered = true;
    }
    EvalContext& Context() { return m_context; }

private:
    EvalContext m_context;
    bool m_entered = false;
};

/// Evaluates `formula` in `context` on the value stack and returns the slot that
/// holds its result: the slot just above the stack top as it was on entry, where
/// the top is again on return. The caller copies or moves the result out before the
/// next evaluation. A reference result stays a reference (its owner dereferences
/// it). The outermost evaluation first resolves the links again when they are
/// marked dirty. Tokens are expected to have passed the token verifier; the
/// evaluation still reads no byte outside them and gives #FORMULA! for what it
/// cannot run. May throw CSSMemoryException (a function copying a text); the stack
/// top and the context chain are then as they were on entry.
FormulaValue& EvaluateFormula(EvalContext& context, const CompiledFormula& formula);
/// As EvaluateFormula, over `length` token bytes at `tokens`.
FormulaValue& EvaluateTokens(EvalContext& context, const uint8_t* tokens, size_t length);

/// Evaluates the definition of the defined name `name` in `context`, the name being
/// marked busy meanwhile. A name without definition, one already being evaluated
/// (a name that refers to itself through others) gives #NAME? in the slot above the
/// top. Returns the result slot.
FormulaValue& EvaluateName(PooledRecord& name, EvalContext& context);

/// Sets the slot above the top to the error `code` and returns it (for a nested
/// evaluation that cannot run).
FormulaValue& PushError(int32_t code);

/// The defined name of 1-based token index `index` in `book`, or null when the table
/// has no name there.
PooledRecord* DefinedNameAt(const CSSBook& book, uint32_t index);

/// How the interpreter reaches a defined name's definition. The model's NameFormula
/// serves unless a reader is installed (null puts it back); tests install their own
/// name records this way.
using NameDefinitionReader = CompiledFormula* (*)(PooledRecord& name);
void SetNameDefinitionReader(NameDefinitionReader reader) noexcept;
/// The definition of `name` as the interpreter reads it (through the installed
/// reader, else NameFormula); null when the name has none.
CompiledFormula* ReadNameDefinition(PooledRecord& name);

/// Hears of the references that functions make while they run: INDIRECT's from its
/// text, OFFSET's by its displacement. The calculation chain orders cells by the
/// references their tokens hold and cannot see these; the recalculation driver
/// listens while it follows the chain, so that the cells such a reference reaches
/// are calculated before the formula that reads them.
class RunTimeReferenceListener {
public:
    virtual void ReferenceMade(const FormulaValue& reference) noexcept = 0;

protected:
    ~RunTimeReferenceListener() = default;
};

/// Makes `listener` (null for none) the one that hears of references made at run
/// time; returns the one it replaces, for its owner to put back.
RunTimeReferenceListener* SetRunTimeReferenceListener(RunTimeReferenceListener* listener) noexcept;
/// What a function that made `reference` at run time calls before it returns it.
void ReportRunTimeReference(const FormulaValue& reference) noexcept;
/// Whether the listener hears as well the references that the tokens of the
/// formula being evaluated hold. The chain has ordered those already, except for a
/// cell calculated ahead of its place: the driver asks for them while it calculates
/// one, whose own precedents may not have been calculated yet. Returns the setting
/// it replaces, for its owner to put back.
bool SetTokenReferencesHeard(bool heard) noexcept;
/// Whether the listener hears the references of tokens now.
bool TokenReferencesHeard() noexcept;
/// What the interpreter calls for each reference that a token makes.
void ReportTokenReference(const FormulaValue& reference) noexcept;

/// The evaluation cell of the innermost context: the formula cell's own position, or
/// the position the context was made for; (-1, -1) when nothing is being evaluated.
/// Areas meet it by implicit intersection.
CellRef GetContextCell();
