//===- model/defined_names_seams.cpp - Services names need, not written yet -===//
//
// What defined names and validation rules need of the formula parser and the
// formula-text writer. The parser sits above the model, so it is reached through
// the compilers start-up installs; before that no formula can be compiled from text
// (4, "Invalid formula syntax.") and definitions arrive as compiled tokens instead.
// Until the writer exists a definition has no text; it replaces its stand-in here
// when it is written.
//
//===----------------------------------------------------------------------===//

#include "foundation/error_codes.h"
#include "model/book_records.h"
#include "model/defined_names.h"

namespace {
NameFormulaCompiler g_nameCompiler = nullptr;
ValidationFormulaCompiler g_validationCompiler = nullptr;
} // namespace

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

const char* NameFormulaText(CSSBook&, int, int, const CompiledFormula&) {
    return "";
}
