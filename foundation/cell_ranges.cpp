//===- foundation/cell_ranges.cpp - Set operations on cell ranges ---------===//
#include "foundation/cell_ranges.h"

#include <algorithm>
#include <cassert>

bool CSSRange::Intersect(const CSSRange& a, const CSSRange& b) {
    // Read both operands before writing: either may be this range.
    CSSRange overlap(std::max(a.firstRow, b.firstRow), std::max(a.firstCol, b.firstCol),
                     std::min(a.lastRow, b.lastRow), std::min(a.lastCol, b.lastCol));
    *this = overlap;
    return !IsInvalid();
}

void CSSRange::Union(const CSSRange& a, const CSSRange& b) {
    CSSRange hull(std::min(a.firstRow, b.firstRow), std::min(a.firstCol, b.firstCol),
                  std::max(a.lastRow, b.lastRow), std::max(a.lastCol, b.lastCol));
    *this = hull;
}

void CSSRangeBands::Push(const CSSRange& band) {
    assert(count < 4 && "a range minus another leaves at most four bands");
    ranges[count++] = band;
}

CSSRangeBands CSSRange::Subtract(const CSSRange& other) const {
    CSSRangeBands bands;
    CSSRange overlap;
    if (!overlap.Intersect(*this, other)) {
        bands.Push(*this);
        return bands;
    }
    // The overlap lies inside this range, so every band below is non-empty and the
    // four together with the overlap tile this range exactly.
    if (firstRow < overlap.firstRow)
        bands.Push(CSSRange(firstRow, firstCol, int16_t(overlap.firstRow - 1), lastCol));
    if (firstCol < overlap.firstCol)
        bands.Push(CSSRange(overlap.firstRow, firstCol, overlap.lastRow, int16_t(overlap.firstCol - 1)));
    if (lastCol > overlap.lastCol)
        bands.Push(CSSRange(overlap.firstRow, int16_t(overlap.lastCol + 1), overlap.lastRow, lastCol));
    if (lastRow > overlap.lastRow)
        bands.Push(CSSRange(int16_t(overlap.lastRow + 1), firstCol, lastRow, lastCol));
    return bands;
}

void CSSRange::Clamp() {
    CellRef first = FirstCorner().Clamp();
    CellRef last = LastCorner().Clamp();
    SetCornerRefs(first, last);
}

void CSSRange::InflateRangeClamped(int rows, int cols) {
    // Taken in int so that large amounts cannot wrap a 16-bit field past the edge.
    auto within = [](int value, int high) { return int16_t(std::clamp(value, 0, high)); };
    Set(within(firstRow - rows, kMaxRow), within(firstCol - cols, kMaxCol), within(lastRow + rows, kMaxRow),
        within(lastCol + cols, kMaxCol));
}
