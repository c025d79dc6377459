//===- model/cell_formula_services.h - What cells need of the engine -*- C++ -*-===//
//
// Cells hold compiled formulas, but the parser, the interpreter and the formula-text
// writer sit above the workbook model. What the cell writers and readers need of
// them is reached through the functions declared here, which the engine installs at
// start-up. Until then no formula can be compiled from text (4, "Invalid formula
// syntax."), no formula cell is evaluated (it keeps its last result), a validation
// rule's formula counts as true and a formula has no text.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>

class CSSSheet;
class CompiledFormula;
class FormulaCell;
class FormulaValue;

/// Compiles `text` (without "=") as the formula of the cell at (row, column) of
/// `sheet`, with the sheet's links, in the user's names and separators when
/// `localised`, else in English. 0 with a new formula cell holding the compiled
/// formula in `cell` (its format and position not set; the caller owns it), or the
/// parser's code (4), or 3 when memory ran out; `cell` is then unchanged. The tokens
/// go from the parser straight into the cell, which entry stores as it is.
using CellFormulaCompiler = int (*)(CSSSheet& sheet, int row, int column, const char* text, bool localised,
                                    FormulaCell*& cell);
/// Evaluates formula cell `cell` of `sheet`, whose position is set, and moves its
/// result into `result`: a reference already turned into the value it designates. May
/// throw CSSMemoryException.
using CellFormulaCalculator = void (*)(CSSSheet& sheet, FormulaCell& cell, FormulaValue& result);
/// Evaluates a validation rule's `formula` at the cell (row, column) of `sheet` and
/// moves its result, a reference turned into its value, into `result`. May throw
/// CSSMemoryException.
using ValidationRuleEvaluator = void (*)(CSSSheet& sheet, int row, int column, const CompiledFormula& formula,
                                         FormulaValue& result);
/// Writes the formula of `cell`, standing at (row, column) of `sheet`, as text into
/// `buffer` of `size` bytes (localised or English), never past its end. False when
/// the text is longer than the buffer, which then holds the empty text.
using CellFormulaTextWriter = bool (*)(CSSSheet& sheet, const FormulaCell& cell, int row, int column,
                                       bool localised, char* buffer, size_t size);

/// Installs the parser's part (null puts the refusal back).
/// Used before any installation, it stops the test build.
void SetCellFormulaCompiler(CellFormulaCompiler compiler) noexcept;
/// Installs the interpreter's and the text writer's parts (null removes each).
/// Used before any installation, it stops the test build.
void SetCellFormulaEvaluators(CellFormulaCalculator calculator, ValidationRuleEvaluator ruleEvaluator,
                              CellFormulaTextWriter textWriter) noexcept;

/// The installed services, each of which may be null.
CellFormulaCompiler InstalledCellFormulaCompiler() noexcept;
CellFormulaCalculator InstalledCellFormulaCalculator() noexcept;
ValidationRuleEvaluator InstalledValidationRuleEvaluator() noexcept;
CellFormulaTextWriter InstalledCellFormulaTextWriter() noexcept;
