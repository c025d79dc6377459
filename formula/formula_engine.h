//===- formula/formula_engine.h - What the engine installs below it -*- C++ -*-===//
//
// The formula engine sits above the model and the formula values, which reach it
// through services it installs at start-up. The module's start-up and the tests'
// start-up install them through this one function, after the model's.
//
//===----------------------------------------------------------------------===//
#pragma once

/// Installs, in this order: the engine's value services (the evaluation cell, the
/// names of TRUE and FALSE, the cells' evaluators and formula text, the texts of
/// names and validation rules); the recalculation driver; the parser, through
/// which cells, names and validation rules compile their text; and the reference
/// adjusters and index walks through which range operations, sheet moves and table
/// compaction rewrite formulas. Only pointers are stored. Idempotent.
void InstallFormulaEngine() noexcept;
