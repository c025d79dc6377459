//===- formula/engine_value_services.h - The engine's services to values -*- C++ -*-===//
//
// Formula values sit below the workbook model, and the engine above it: what values
// take from the engine (the cell being evaluated, the local names of TRUE and FALSE)
// start-up installs here, and with them what the model takes from it (the text of a
// validation rule's formula, the evaluation of formula cells and validation rules and
// the text of cell formulas).
//
//===----------------------------------------------------------------------===//
#pragma once

/// Makes formula values meet areas at the evaluation cell of the innermost context
/// and show logicals (and read them as typed entries) by the local names of the TRUE
/// and FALSE functions, and validation rules show their formulas through the
/// formula-text writer; cells evaluate their formulas and rules through the
/// interpreter and show them through the writer. Idempotent.
void InstallEngineValueServices() noexcept;
