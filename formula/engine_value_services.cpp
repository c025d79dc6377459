//===- formula/engine_value_services.cpp - The engine's services to values ===//

#include "formula/engine_value_services.h"

#include "formula/eval_context.h"
#include "formula/formula_text.h"
#include "formula/value_services.h"
#include "formula/worksheet_function.h"
#include "model/book_records.h"
#include "model/defined_names.h"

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

} // namespace

void InstallEngineValueServices() noexcept {
    SetValueEngineServices(&kEngine);
    SetValidationTextWriter(BookFormulaText);
    SetNameTextWriter(BookFormulaText);
}
