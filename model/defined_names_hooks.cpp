//===- model/defined_names_hooks.cpp - What names take from the engine ----===//
//
// What defined names and validation rules need of the formula parser and the
// formula-text writer. Both sit above the model, so they are reached through the
// compilers and the writer start-up installs; a program that runs without them
// compiles no formula from text (4, "Invalid formula syntax.") and gets definitions
// as compiled tokens instead, and a definition has no text.
//
//===----------------------------------------------------------------------===//

#include "foundation/error_codes.h"
#include "foundation/installed_service.h"
#include "model/book_records.h"
#include "model/defined_names.h"

namespace {
constinit InstalledService<NameFormulaCompiler>
    g_nameCompiler("the name formula compiler of the formula parser");
constinit InstalledService<ValidationFormulaCompiler>
    g_validationCompiler("the validation formula compiler of the formula parser");
constinit InstalledService<NameTextWriter> g_nameTextWriter("the name text writer of the formula engine");
constinit InstalledService<NameRangeEvaluator>
    g_nameRangeEvaluator("the name range evaluator of the formula engine");
} // namespace

void SetNameRangeEvaluator(NameRangeEvaluator evaluator) noexcept {
    g_nameRangeEvaluator.Install(evaluator);
}

NameRangeEvaluator InstalledNameRangeEvaluator() noexcept {
    return g_nameRangeEvaluator.Get();
}

void InstallFormulaCompilers(NameFormulaCompiler names, ValidationFormulaCompiler validation) noexcept {
    g_nameCompiler.Install(names);
    g_validationCompiler.Install(validation);
}

int CompileNameFormula(CSSBook& book, int row, int column, const char* text, bool localised,
                       CompiledFormula*& formula) {
    const NameFormulaCompiler compile = g_nameCompiler.Get();
    return compile ? compile(book, row, column, text, localised, formula) : SSErrorBadFormula;
}

int CompileValidationFormula(CSSBook& book, int row, int column, const char* text,
                             CompiledFormula*& formula) {
    const ValidationFormulaCompiler compile = g_validationCompiler.Get();
    return compile ? compile(book, row, column, text, formula) : SSErrorBadFormula;
}

void SetNameTextWriter(NameTextWriter writer) noexcept {
    g_nameTextWriter.Install(writer);
}

const char* NameFormulaText(CSSBook& book, int row, int column, const CompiledFormula& formula) {
    bool fits = true;
    return NameFormulaText(book, row, column, formula, fits);
}

const char* NameFormulaText(CSSBook& book, int row, int column, const CompiledFormula& formula, bool& fits) {
    fits = true;
    const NameTextWriter write = g_nameTextWriter.Get();
    return write ? write(book, row, column, formula, fits) : "";
}
