//===- model/reference_adjusters.cpp - Rewriting references after moves ---===//
//
// The engine installs its reference adjusters here at start-up; the range
// operations call them through the functions below, which do nothing until then.
//
//===----------------------------------------------------------------------===//

#include "model/reference_adjusters.h"

namespace {
ReferenceAdjusters g_adjusters;
} // namespace

void InstallReferenceAdjusters(const ReferenceAdjusters& adjusters) noexcept {
    g_adjusters = adjusters;
}

void AdjustCopiedReferences(CSSSheet& sheet, const CopyAdjustState& state) {
    if (g_adjusters.copied)
        g_adjusters.copied(sheet, state);
}

void AdjustMovedReferences(CSSSheet& sheet, const MoveAdjustState& state) {
    if (g_adjusters.moved)
        g_adjusters.moved(sheet, state);
}

void AdjustShiftedReferences(CSSBook& book, const ShiftAdjustState& state) {
    if (g_adjusters.shifted)
        g_adjusters.shifted(book, state);
}

void AdjustSortedReferences(CSSSheet& sheet, const SortAdjustState& state) {
    if (g_adjusters.sorted)
        g_adjusters.sorted(sheet, state);
}
