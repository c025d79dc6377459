//===- foundation/object_anchor.cpp - Where a drawing object sits ---------===//
#include "foundation/object_anchor.h"

#include "foundation/error_codes.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kRowFractions = 256.0;
constexpr double kColFractions = 1024.0;
constexpr double kSheetColumns = 256.0;
constexpr double kSheetRows = 16384.0;
/// An object may be at most this many of the pane's scale units wide and high.
constexpr double kMaxObjectUnits = 20.0;

/// A cell index and the offset into the cell, in 1/`fractions` of it, of a coordinate
/// already known to lie in [0, cells).
void SplitCoordinate(double coordinate, double fractions, int16_t& cell, uint16_t& fraction) {
    double whole = std::floor(coordinate);
    cell = int16_t(whole);
    fraction = uint16_t((coordinate - whole) * fractions);
}

/// True when `pixels` spans more than the limit of scale units.
bool ExceedsScaleUnits(int64_t pixels, int32_t unit) {
    return double(pixels) / unit > kMaxObjectUnits;
}

/// Exchanges two corners' cells and fractions so that the first is not after the last.
void OrderAxis(int16_t& first, uint16_t& firstFraction, int16_t& last, uint16_t& lastFraction) {
    if (first > last) {
        std::swap(first, last);
        std::swap(firstFraction, lastFraction);
    } else if (first == last && firstFraction > lastFraction) {
        std::swap(firstFraction, lastFraction);
    }
}

} // namespace

int32_t CSSObjectAnchor::SetFromCoords(ObjectAnchorView* view, float x1, float y1, float x2, float y2) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (!view || !view->EnsureDeviceSetup())
        return SSErrorInvalidRequest;
    // NaN passes every ordered comparison as false and would reach the integer
    // conversion below, so non-finite coordinates are refused with the range checks.
    if (!std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(y1) || !std::isfinite(y2))
        return SSErrorBadArgument;
    if (x1 < 0 || x2 >= kSheetColumns || y1 < 0 || y2 >= kSheetRows)
        return SSErrorBadArgument;

    CSSObjectAnchor anchor;
    SplitCoordinate(y1, kRowFractions, anchor.firstRow, anchor.firstRowFraction);
    SplitCoordinate(x1, kColFractions, anchor.firstCol, anchor.firstColFraction);
    SplitCoordinate(y2, kRowFractions, anchor.lastRow, anchor.lastRowFraction);
    SplitCoordinate(x2, kColFractions, anchor.lastCol, anchor.lastColFraction);

    int32_t horzUnit = view->GetHorzScaleUnit();
    int32_t vertUnit = view->GetVertScaleUnit();
    // A pane without positive units has no usable metrics; dividing by them would let
    // any size through.
    if (horzUnit <= 0 || vertUnit <= 0)
        return SSErrorInvalidRequest;
    CSSRect rect = view->ObjectAnchorToRect(anchor);
    if (ExceedsScaleUnits(int64_t(rect.right) - rect.left, horzUnit) ||
        ExceedsScaleUnits(int64_t(rect.bottom) - rect.top, vertUnit))
        return SSErrorBadArgument;

    *this = anchor;
    return 0;
}

void CSSObjectAnchor::GetCoords(float& x1, float& y1, float& x2, float& y2) const {
    // Exact in single precision: a column with its fraction needs 18 bits, a row 22.
    x1 = float(firstCol + firstColFraction / kColFractions);
    y1 = float(firstRow + firstRowFraction / kRowFractions);
    x2 = float(lastCol + lastColFraction / kColFractions);
    y2 = float(lastRow + lastRowFraction / kRowFractions);
}

void CSSObjectAnchor::Normalize() {
    OrderAxis(firstRow, firstRowFraction, lastRow, lastRowFraction);
    OrderAxis(firstCol, firstColFraction, lastCol, lastColFraction);
}
