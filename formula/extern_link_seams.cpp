//===- formula/extern_link_seams.cpp - Interpreter services not written yet ===//
//
// Stand-ins for what external names need of the interpreter: its evaluation
// contexts, EvaluateName, EvaluateFormula and the value stack's PushError. Until they
// exist no name can be evaluated, and every name answers #NAME?, as EvaluateName
// answers a name it cannot evaluate; the error is left in one slot kept here in place
// of the slot above the value stack's top. The interpreter's own services replace
// these: a context pushed for the book, sheet and link table, EvaluateName or
// EvaluateFormula in it, the context left again.
//
//===----------------------------------------------------------------------===//

#include "formula/error_values.h"
#include "formula/extern_names.h"
#include "formula/formula_value.h"

namespace {

FormulaValue g_resultSlot;

FormulaValue* PushErrorStandIn(int32_t code) {
    g_resultSlot.SetError(code);
    return &g_resultSlot;
}

FormulaValue* EvaluateNameStandIn(CSSName&, CSSBook&, CSSSheet*) {
    return PushErrorStandIn(kErrorName);
}

FormulaValue* EvaluateDefinitionStandIn(const CompiledFormula&, CSSObTable&) {
    return PushErrorStandIn(kErrorName);
}

constexpr ExternNameEvaluator kStandIn = {EvaluateNameStandIn, EvaluateDefinitionStandIn, PushErrorStandIn};

} // namespace

const ExternNameEvaluator& DefaultExternNameEvaluator() noexcept {
    return kStandIn;
}
