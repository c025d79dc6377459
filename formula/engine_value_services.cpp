//===- formula/engine_value_services.cpp - The engine's services to values ===//

#include "formula/engine_value_services.h"

#include "formula/eval_context.h"
#include "formula/formula_text.h"
#include "formula/value_services.h"
#include "formula/worksheet_function.h"
#include "foundation/range_list.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/defined_names.h"
#include "model/sheet.h"

namespace {

const char* LocalLogicalName(bool truth) {
    return GetFunctionLocalName(truth ? kFunctionTrue : kFunctionFalse);
}

constexpr ValueEngineServices kEngine = {GetContextCell, LocalLogicalName};

/// A book-level formula (a validation rule's or a defined name's) in local form,
/// measured from the cell it stands for; a position outside the sheet gives the
/// empty text.
const char* BookFormulaText(CSSBook& book, int row, int column, const CompiledFormula& formula) {
    if (row < 0 || row > kRowWordRowMask || column < 0 || column > 0xFF) {
        return "";
    }
    return FormulaTextOf(&book, nullptr, formula, static_cast<uint16_t>(row), static_cast<uint16_t>(column),
                         false);
}

/// The areas on `sheet` of what `name` evaluates to there: a cell, an area or a list
/// of areas of that sheet; anything else adds nothing.
void NameRangesOnSheet(CSSName& name, const CSSSheet& sheet, CSSRangeList& list) {
    auto& evaluated = const_cast<CSSSheet&>(sheet);
    CSSBook* book = evaluated.GetBook();
    EvalContextScope scope;
    scope.Push(book, &evaluated, book ? &book->ExternLinks() : nullptr, nullptr, 0, 0);
    FormulaValue& result = EvaluateName(name, scope.Context());
    CSSSheet* resultSheet = nullptr;
    uint32_t count = 0;
    const CSSRange* areas = nullptr;
    CSSRange single;
    try {
        if (result.GetAreas(resultSheet, count, areas, single) && resultSheet == &evaluated)
            list.Append(count, areas);
    } catch (...) {
        result.Release();
        throw;
    }
    result.Release();
}

} // namespace

void InstallEngineValueServices() noexcept {
    SetValueEngineServices(&kEngine);
    SetValidationTextWriter(BookFormulaText);
    SetNameTextWriter(BookFormulaText);
    SetNameRangeEvaluator(NameRangesOnSheet);
}
