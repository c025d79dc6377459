//===- model/book_hooks.cpp - Services books take from the layers above ---===//
//
// Sheet insertion and deletion rewrite the sheet references of formulas through the
// adjuster the formula engine installs; a program that runs without it rewrites no
// formula when sheets move (formulas that name other sheets may then point at the
// wrong ones).
//
//===----------------------------------------------------------------------===//

#include "model/book.h"

#include "foundation/installed_service.h"

namespace {
constinit InstalledService<SheetMoveAdjuster>
    g_sheetMoveAdjuster("the sheet move adjuster of the formula engine");
} // namespace

void InstallSheetMoveAdjuster(SheetMoveAdjuster adjuster) noexcept {
    g_sheetMoveAdjuster.Install(adjuster);
}

SheetMoveAdjuster InstalledSheetMoveAdjuster() noexcept {
    return g_sheetMoveAdjuster.Get();
}

void AdjustForSheetMove(CSSBook& book, int firstSheet, int lastSheet, int offset) {
    if (const SheetMoveAdjuster adjust = g_sheetMoveAdjuster.Get())
        adjust(book, firstSheet, lastSheet, offset);
}
