//===- model/cell_formula_services.cpp - What cells need of the engine ----===//
//
// The engine sits above the model: it installs its compiler, evaluators and text
// writer here at start-up, and the cell code finds them here.
//
//===----------------------------------------------------------------------===//

#include "model/cell_formula_services.h"

#include "foundation/installed_service.h"

namespace {
constinit InstalledService<CellFormulaCompiler> g_compiler("the cell formula compiler of the formula engine");
constinit InstalledService<CellFormulaCalculator>
    g_calculator("the cell formula calculator of the formula engine");
constinit InstalledService<ValidationRuleEvaluator>
    g_ruleEvaluator("the validation rule evaluator of the formula engine");
constinit InstalledService<CellFormulaTextWriter>
    g_textWriter("the cell formula text writer of the formula engine");
} // namespace

void SetCellFormulaCompiler(CellFormulaCompiler compiler) noexcept {
    g_compiler.Install(compiler);
}

void SetCellFormulaEvaluators(CellFormulaCalculator calculator, ValidationRuleEvaluator ruleEvaluator,
                              CellFormulaTextWriter textWriter) noexcept {
    g_calculator.Install(calculator);
    g_ruleEvaluator.Install(ruleEvaluator);
    g_textWriter.Install(textWriter);
}

CellFormulaCompiler InstalledCellFormulaCompiler() noexcept {
    return g_compiler.Get();
}

CellFormulaCalculator InstalledCellFormulaCalculator() noexcept {
    return g_calculator.Get();
}

ValidationRuleEvaluator InstalledValidationRuleEvaluator() noexcept {
    return g_ruleEvaluator.Get();
}

CellFormulaTextWriter InstalledCellFormulaTextWriter() noexcept {
    return g_textWriter.Get();
}
