//===- formula/extern_names.cpp - Values of external names ----------------===//

#include "formula/extern_names.h"

#include "values/error_values.h"
#include "model/book.h"
#include "model/extern_links.h"

namespace {

const ExternNameEvaluator* g_evaluator = nullptr;
int g_depth = 0;

const ExternNameEvaluator& Evaluator() {
    return g_evaluator ? *g_evaluator : DefaultExternNameEvaluator();
}

/// Counts one nested external-name evaluation for its lifetime.
class DepthScope {
public:
    DepthScope() { ++g_depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
    ~DepthScope() { --g_depth; }
};

} // namespace

void SetExternNameEvaluator(const ExternNameEvaluator* evaluator) noexcept {
    g_evaluator = evaluator;
}

FormulaValue* EvaluateExternName(CSSObTable& linkTable, int linkIndex, int nameIndex) {
    const ExternNameEvaluator& evaluator = Evaluator();
    if (g_depth >= kMaxExternNameDepth)
        return evaluator.pushError(kErrorName);
    // A closed book, a deleted sheet or name leaves the links' pointers dangling until
    // they are resolved again: the outermost evaluation does that before any of them
    // is read. Nothing an evaluation does closes a book or deletes a sheet or name.
    if (g_depth == 0)
        RebuildAllLinks();
    const DepthScope depth;
    const ExternLink* link = ExternLinkTable(linkTable).LinkAt(linkIndex);
    if (!link)
        return evaluator.pushError(kErrorRef);
    ExternName* name = link->NameAt(nameIndex);
    if (!name)
        return evaluator.pushError(kErrorName);
    if (name->Resolved() && link->Book())
        return evaluator.evaluateName(*name->Resolved(), *link->Book(), link->Sheet());
    if (const CompiledFormula* definition = name->Definition())
        return evaluator.evaluateDefinition(*definition, linkTable);
    return evaluator.pushError(kErrorRef);
}
