//===- model/defined_names_seams.cpp - Services names need, not written yet -===//
//
// What defined names and validation rules need of the formula parser and the
// formula-text writer. Both sit above the model, so they are reached through the
// compilers and the writer start-up installs; before that no formula can be compiled
// from text (4, "Invalid formula syntax.") and definitions arrive as compiled tokens
// instead, and a definition has no text.
//
//===----------------------------------------------------------------------===//

#include "foundation/error_codes.h"
#include "model/book_records.h"
#include "model/defined_names.h"

namespace {
NameFormulaCompiler g_nameCompiler = nullptr;
ValidationFormulaCompiler g_validationCompiler = nullptr;
NameTextWriter g_nameTextWriter = nullptr;
NameRangeEvaluator g_nameRangeEvaluator = nullptr;
} // namespace

void SetNameRangeEvaluator(NameRangeEvaluator evaluator) noexcept {
    g_nameRangeEvaluator = evaluator;
}

NameRangeEvaluator InstalledNameRangeEvaluator() noexcept {
    return g_nameRangeEvaluator;
}

void InstallFormulaCompilers(NameFormulaCompiler names, ValidationFormulaCompiler validation) noexcept {
    g_nameCompiler = names;
    g_validationCompiler = validation;
}

int CompileNameFormula(CSSBook& book, int row, int column, const char* text, bool localised,
                       CompiledFormula*& formula) {
    return g_nameCompiler ? g_nameCompiler(book, row, column, text, localised, formula) : SSErrorBadFormula;
}

int CompileValidationFormula(CSSBook& book, int row, int column, const char* text,
                             CompiledFormula*& formula) {
    return g_validationCompiler ? g_validationCompiler(book, row, column, text, formula) : SSErrorBadFormula;
}

void SetNameTextWriter(NameTextWriter writer) noexcept {
    g_nameTextWriter = writer;
}

const char* NameFormulaText(CSSBook& book, int row, int column, const CompiledFormula& formula) {
    bool fits = true;
    return NameFormulaText(book, row, column, formula, fits);
}

const char* NameFormulaText(CSSBook& book, int row, int column, const CompiledFormula& formula, bool& fits) {
    fits = true;
    return g_nameTextWriter ? g_nameTextWriter(book, row, column, formula, fits) : "";
}
