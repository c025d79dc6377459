//===- formula/eval_context.h - Where a formula is evaluated ------*- C++ -*-===//
//
// The chain of evaluation contexts: the workbook, sheet and cell in which the formula
// now being evaluated stands. So far only the query that values need is declared;
// values sit below the model and reach it through the services start-up installs
// (formula/engine_value_services.h).
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"

/// The evaluation cell of the innermost context: the formula cell's own position, or
/// the position the context was made for. Areas meet it by implicit intersection.
CellRef GetContextCell();
