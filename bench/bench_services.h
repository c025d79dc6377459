//===- bench/bench_services.h - What a benchmark program installs -*- C++ -*-===//
//
// The benchmarks time the model and the formula engine: they install those layers'
// services through the same functions and in the same order as the module's start-up
// (control/module_services.h), and nothing, explicitly, for the layers they do not link.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/formula_engine.h"
#include "model/book_link_hooks.h"
#include "model/model_services.h"
#include "model/sheet_objects.h"

inline void InstallBenchServices() {
    InstallModelServices();
    InstallFormulaEngine();
    // No Workbook API: books tell no live links; no sheet view: no drawing objects.
    InstallBookLinkHooks(nullptr);
    InstallGraphicObjectMaker(nullptr);
}
