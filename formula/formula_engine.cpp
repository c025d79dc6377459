//===- formula/formula_engine.cpp - What the engine installs below it -----===//

#include "formula/formula_engine.h"

#include "formula/engine_value_services.h"
#include "formula/formula_parser.h"
#include "formula/recalc_driver.h"
#include "formula/ref_adjuster.h"

// Calls four installers in turn; the model receives this engine's compilers for cell, name and
// validation-rule text at the third.
void InstallFormulaEngine() noexcept {
    InstallEngineValueServices();
    InstallRecalcDriver();
    InstallFormulaParser();
    InstallReferenceAdjustment();
}
