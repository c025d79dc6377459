//===- formula/engine_value_services.h - The engine's services to values -*- C++ -*-===//
//
// Formula values sit below the workbook model, and the engine above it: what values
// take from the engine (the cell being evaluated, the local names of TRUE and FALSE)
// start-up installs here.
//
//===----------------------------------------------------------------------===//
#pragma once

/// Makes formula values meet areas at the evaluation cell of the innermost context
/// and show logicals (and read them as typed entries) by the local names of the TRUE
/// and FALSE functions. Idempotent.
void InstallEngineValueServices() noexcept;
