//===- model/cell_record_seams.cpp - Services not written yet -------------===//
//
// Stand-ins for what cells, rows and the book tables need of classes that are not
// written yet: the font records, the number-format renderer and the reference
// adjusters. Each fails the way its caller can live with: a formula that cannot be
// walked keeps every name and link it might use; a validation formula is compiled
// through the installed compiler (model/defined_names_seams.cpp) and shown through
// the installed text writer. Each service replaces its stand-in here when its own
// class is written.
//
//===----------------------------------------------------------------------===//

#include "foundation/error_codes.h"
#include "model/book_records.h"
#include "model/cells.h"
#include "model/sheet.h"

// Reference adjusters.
bool WalkFormulaIndices(FormulaIndexPass, CSSBook&, CSSSheet*, CompiledFormula&) {
    return false;
}
bool WalkObjectFormulaIndices(FormulaIndexPass, CSSSheet&) {
    return true;
} // no drawing objects yet
bool RemapCopiedFormulaIndices(FormulaCell&, const FormulaCell&) {
    return false;
}
bool RemapCopiedBookFormulaIndices(CSSBook&, CompiledFormula&) {
    return false;
}
