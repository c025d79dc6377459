//===- tests/support/absent_layers.h - Running without a layer above -*- C++ -*-===//
//
// A test program that tests a layer without the layers above it says so: it installs
// nothing, explicitly, for each service those layers would install, and every use
// then gets the answer the caller lives with before start-up (installed_service.h).
// Header-only: each program includes it and links the model.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "values/value_services.h"
#include "model/book.h"
#include "model/book_link_hooks.h"
#include "model/book_records.h"
#include "model/cell_formula_services.h"
#include "model/defined_names.h"
#include "model/name_references.h"
#include "model/reference_adjusters.h"
#include "model/sheet_objects.h"

/// No formula engine: no formula compiles from text, evaluates, shows its text,
/// recalculates or has its references rewritten.
inline void InstallNoFormulaEngine() {
    SetValueEngineServices(nullptr);
    SetValidationTextWriter(nullptr);
    SetNameTextWriter(nullptr);
    SetNameRangeEvaluator(nullptr);
    SetCellFormulaEvaluators(nullptr, nullptr, nullptr);
    InstallBookRecalculator(nullptr);
    InstallFormulaCompilers(nullptr, nullptr);
    SetCellFormulaCompiler(nullptr);
    InstallReferenceAdjusters(ReferenceAdjusters());
    InstallSheetMoveAdjuster(nullptr);
    InstallFormulaIndexServices(FormulaIndexServices());
    InstallNameIndexServices(NameIndexServices());
}

/// No Workbook API: books tell no live links.
inline void InstallNoWorkbookApi() {
    InstallBookLinkHooks(nullptr);
}

/// No sheet view's drawing object kinds: sheets make no drawing objects.
inline void InstallNoDrawingObjectKinds() {
    InstallGraphicObjectMaker(nullptr);
}
