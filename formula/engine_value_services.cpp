//===- formula/engine_value_services.cpp - The engine's services to values ===//

#include "formula/engine_value_services.h"

#include "formula/eval_context.h"
#include "formula/formula_text.h"
#include "values/value_services.h"
#include "formula/worksheet_function.h"
#include "foundation/range_list.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cell_formula_services.h"
#include "model/cells.h"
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
const char* BookFormulaText(CSSBook& book, int row, int column, const CompiledFormula& formula, bool& fits) {
    fits = true;
    if (row < 0 || row > kRowWordRowMask || column < 0 || column > 0xFF) {
        return "";
    }
    return FormulaTextOf(&book, nullptr, formula, static_cast<uint16_t>(row), static_cast<uint16_t>(column),
                         false, fits);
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

/// Moves the evaluation's result out of its stack slot into `result`, a reference
/// turned into the value it designates while the context still says which cell areas
/// meet; the slot is left blank however this ends.
void TakeDereferencedResult(FormulaValue& slot, FormulaValue& result) {
    try {
        slot.Deref();
    } catch (...) {
        slot.Release();
        throw;
    }
    result.MoveFrom(slot);
}

// Cell formulas are compiled for the origin: the relative parts of their 3-D
// references are distances from A1, so the context stands there, as the
// recalculation's does. Areas still meet the cell itself, which the context names.
void CalculateFormulaCell(CSSSheet& sheet, FormulaCell& cell, FormulaValue& result) {
    CSSBook* book = sheet.GetBook();
    EvalContextScope scope;
    scope.Push(book, &sheet, &sheet.ExternLinks(), &cell, 0, 0);
    TakeDereferencedResult(EvalContext::EvaluateCell(scope.Context(), cell), result);
}

// A rule is a book-level formula: it takes its links from the book's table and its
// relative references from the cell being tested.
void EvaluateRuleAtCell(CSSSheet& sheet, int row, int column, const CompiledFormula& formula,
                        FormulaValue& result) {
    CSSBook* book = sheet.GetBook();
    EvalContextScope scope;
    scope.Push(book, &sheet, book ? &book->ExternLinks() : nullptr, nullptr, row, column);
    TakeDereferencedResult(EvaluateFormula(scope.Context(), formula), result);
}

// Cell formulas hold absolute references, and the 3-D ones offsets from the origin.
bool WriteCellFormula(CSSSheet& sheet, const FormulaCell& cell, int row, int column, bool localised,
                      char* buffer, size_t size) {
    FormulaToText writer(sheet.GetBook(), &sheet, &sheet.ExternLinks(), cell.Formula(),
                         static_cast<uint16_t>(row), static_cast<uint16_t>(column), 0, 0);
    writer.SetEnglish(!localised);
    writer.Write(buffer, size);
    return !writer.TextDidNotFit();
}

} // namespace

void InstallEngineValueServices() noexcept {
    SetValueEngineServices(&kEngine);
    SetValidationTextWriter(BookFormulaText);
    SetNameTextWriter(BookFormulaText);
    SetNameRangeEvaluator(NameRangesOnSheet);
    SetCellFormulaEvaluators(CalculateFormulaCell, EvaluateRuleAtCell, WriteCellFormula);
}
