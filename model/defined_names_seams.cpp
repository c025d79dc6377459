//===- model/defined_names_seams.cpp - Services names need, not written yet -===//
//
// Stand-ins for what defined names need of the formula parser and the formula-text
// writer. Until the parser exists no definition can be compiled from text (4,
// "Invalid formula syntax."); definitions arrive as compiled tokens instead. Until
// the writer exists a definition has no text. Each service replaces its stand-in
// here when it is written.
//
//===----------------------------------------------------------------------===//

#include "foundation/error_codes.h"
#include "model/defined_names.h"

int CompileNameFormula(CSSBook&, int, int, const char*, bool, CompiledFormula*&) {
    return SSErrorBadFormula;
}

const char* NameFormulaText(CSSBook&, int, int, const CompiledFormula&) {
    return "";
}
