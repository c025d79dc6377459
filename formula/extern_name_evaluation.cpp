//===- formula/extern_name_evaluation.cpp - External names through the interpreter -===//
//
// The evaluator the engine starts with: an external name of an open book is
// evaluated as that book's defined name, in a context of its own for the book, the
// link's sheet and the book's link table; a stored definition in a context for the
// current book and the link table that holds the name. Either context keeps the
// evaluation position of the innermost one, so relative parts mean what they mean
// for the cell that uses the name.
//
//===----------------------------------------------------------------------===//

#include "formula/eval_context.h"
#include "formula/extern_names.h"
#include "values/formula_value.h"
#include "model/book.h"
#include "model/defined_names.h"

namespace {

/// The position of the innermost context (0, 0 when nothing is being evaluated).
CellRef InnermostPosition() {
    const EvalContext* innermost = EvalContext::Innermost();
    return innermost ? innermost->EvaluationCell() : CellRef(0, 0);
}

FormulaValue* EvaluateBookName(CSSName& name, CSSBook& book, CSSSheet* sheet) {
    const CellRef at = InnermostPosition();
    EvalContextScope scope;
    scope.Push(&book, sheet, &book.ExternLinks(), nullptr, at.GetRow(), at.GetCol());
    return &EvaluateName(name, scope.Context());
}

FormulaValue* EvaluateStoredDefinition(const CompiledFormula& definition, CSSObTable& linkTable) {
    const EvalContext* innermost = EvalContext::Innermost();
    const CellRef at = InnermostPosition();
    EvalContextScope scope;
    scope.Push(innermost ? innermost->book : nullptr, nullptr, &linkTable, nullptr, at.GetRow(), at.GetCol());
    return &EvaluateFormula(scope.Context(), definition);
}

FormulaValue* PushEvaluationError(int32_t code) {
    return &PushError(code);
}

constexpr ExternNameEvaluator kInterpreterEvaluator = {EvaluateBookName, EvaluateStoredDefinition,
                                                       PushEvaluationError};

} // namespace

const ExternNameEvaluator& DefaultExternNameEvaluator() noexcept {
    return kInterpreterEvaluator;
}
