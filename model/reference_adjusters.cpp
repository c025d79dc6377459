//===- model/reference_adjusters.cpp - Rewriting references after moves ---===//
//
// The engine installs its reference adjusters here at start-up; the range
// operations call them through the functions below, which do nothing until then.
//
//===----------------------------------------------------------------------===//

#include "model/reference_adjusters.h"

#include "foundation/installed_service.h"

namespace {
constinit InstalledService<ReferenceAdjusters> g_adjusters("the reference adjusters of the formula engine");
} // namespace

void InstallReferenceAdjusters(const ReferenceAdjusters& adjusters) noexcept {
    g_adjusters.Install(adjusters);
}

void AdjustCopiedReferences(CSSSheet& sheet, const CopyAdjustState& state) {
    if (const ReferenceAdjusters& adjusters = g_adjusters.Get(); adjusters.copied)
        adjusters.copied(sheet, state);
}

void AdjustMovedReferences(CSSSheet& sheet, const MoveAdjustState& state) {
    if (const ReferenceAdjusters& adjusters = g_adjusters.Get(); adjusters.moved)
        adjusters.moved(sheet, state);
}

void AdjustShiftedReferences(CSSBook& book, const ShiftAdjustState& state) {
    if (const ReferenceAdjusters& adjusters = g_adjusters.Get(); adjusters.shifted)
        adjusters.shifted(book, state);
}

void AdjustSortedReferences(CSSSheet& sheet, const SortAdjustState& state) {
    if (const ReferenceAdjusters& adjusters = g_adjusters.Get(); adjusters.sorted)
        adjusters.sorted(sheet, state);
}
