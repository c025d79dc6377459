//===- model/cell_record_seams.cpp - Services not written yet -------------===//
//
// Stand-ins for what cells, rows and the book tables need of classes that are not
// written yet: the font and defined-name records, the number-format renderer,
// the math functions, the formula parser
// and the reference adjusters. Each fails the way its caller can live
// with: a formula that cannot be walked keeps every name and link
// it might use; precision-as-displayed rounding leaves numbers at full precision; a
// validation formula cannot be compiled (4, "Invalid formula syntax."). Each service
// replaces its stand-in here when its own class is written.
//
//===----------------------------------------------------------------------===//

#include "foundation/error_codes.h"
#include "model/book_records.h"
#include "model/cells.h"
#include "model/sheet.h"

// Defined names: every name counts as used until names exist.
bool NameIsUnused(const PooledRecord&) {
    return false;
}
CompiledFormula* NameFormula(PooledRecord&) {
    return nullptr;
}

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

// The math functions.
void RoundToDigits(double*, int32_t) {}

// Formula parser.
int CompileValidationFormula(CSSBook&, int, int, const char*, CompiledFormula*&) {
    return SSErrorBadFormula;
}

// Range formatting: rows and columns prescribe no format yet.
uint16_t CSSSheet::GetRowColFormat(int, int) const {
    return kDefaultCellFormat;
}
