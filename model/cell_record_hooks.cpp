//===- model/cell_record_hooks.cpp - The formula walks cells and tables use ===//
//
// Cells, rows and the book tables reach the formula engine's index walks through
// what the engine installs at start-up (model/book_records.h). Until then each call
// fails the way its caller can live with: a formula that cannot be walked keeps
// every name and link it might use, and a copied formula keeps its indexes.
//
//===----------------------------------------------------------------------===//

#include "model/book_records.h"

#include "foundation/installed_service.h"
#include "model/cells.h"
#include "model/graphic_object.h"
#include "model/sheet.h"

namespace {
constinit InstalledService<FormulaIndexServices>
    g_indexServices("the formula index walks of the formula engine");
} // namespace

void InstallFormulaIndexServices(const FormulaIndexServices& services) noexcept {
    g_indexServices.Install(services);
}

bool WalkFormulaIndices(FormulaIndexPass pass, CSSBook& book, CSSSheet* sheet, CompiledFormula& formula) {
    const FormulaIndexServices& services = g_indexServices.Get();
    return services.walk && services.walk(pass, book, sheet, formula);
}

bool WalkObjectFormulaIndices(FormulaIndexPass pass, CSSSheet& sheet) {
    if (const FormulaIndexServices& services = g_indexServices.Get(); services.walkObjects)
        return services.walkObjects(pass, sheet);
    // Without the engine an object's formula cannot be read: it may use any link.
    for (GraphicObject* object = sheet.Objects().GetHead(); object; object = object->GetNext())
        if (CompiledFormula** formula = object->GetFormula(); formula && *formula)
            return false;
    return true;
}

bool RemapCopiedFormulaIndices(FormulaCell& cell, const FormulaCell& source) {
    const FormulaIndexServices& services = g_indexServices.Get();
    return services.remapCell && services.remapCell(cell, source);
}

bool RemapCopiedBookFormulaIndices(CSSBook& targetBook, CompiledFormula& formula) {
    const FormulaIndexServices& services = g_indexServices.Get();
    return services.remapBook && services.remapBook(targetBook, formula);
}
