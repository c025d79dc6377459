//===- model/cell_formula_services.cpp - What cells need of the engine ----===//
//
// The engine sits above the model: it installs its compiler, evaluators and text
// writer here at start-up, and the cell code finds them here.
//
//===----------------------------------------------------------------------===//

#include "model/cell_formula_services.h"

namespace {
CellFormulaCompiler g_compiler = nullptr;
CellFormulaCalculator g_calculator = nullptr;
ValidationRuleEvaluator g_ruleEvaluator = nullptr;
CellFormulaTextWriter g_textWriter = nullptr;
} // namespace

void SetCellFormulaCompiler(CellFormulaCompiler compiler) noexcept {
    g_compiler = compiler;
}

void SetCellFormulaEvaluators(CellFormulaCalculator calculator, ValidationRuleEvaluator ruleEvaluator,
                              CellFormulaTextWriter textWriter) noexcept {
    g_calculator = calculator;
    g_ruleEvaluator = ruleEvaluator;
    g_textWriter = textWriter;
}

CellFormulaCompiler InstalledCellFormulaCompiler() noexcept {
    return g_compiler;
}

CellFormulaCalculator InstalledCellFormulaCalculator() noexcept {
    return g_calculator;
}

ValidationRuleEvaluator InstalledValidationRuleEvaluator() noexcept {
    return g_ruleEvaluator;
}

CellFormulaTextWriter InstalledCellFormulaTextWriter() noexcept {
    return g_textWriter;
}
