//===- model/cell_border.cpp - The border descriptor of a cell format ------===//

#include "model/cell_border.h"

// The fresh descriptor zeroes the heavy flags along with the styles, so no UpdateFlags call is
// needed.
void CellBorder::Clear() {
    *this = CellBorder();
}

void CellBorder::Set(uint8_t leftStyle, uint8_t topStyle, uint8_t rightStyle, uint8_t bottomStyle,
                     uint8_t leftColor, uint8_t topColor, uint8_t rightColor, uint8_t bottomColor) {
    // Arguments run left, top, right, bottom but the arrays start with top, so the named indexes
    // keep sides from being swapped.
    styles[kBorderLeft] = leftStyle;
    styles[kBorderTop] = topStyle;
    styles[kBorderRight] = rightStyle;
    styles[kBorderBottom] = bottomStyle;
    colors[kBorderLeft] = leftColor;
    colors[kBorderTop] = topColor;
    colors[kBorderRight] = rightColor;
    colors[kBorderBottom] = bottomColor;
    UpdateFlags();
}

void CellBorder::Merge(const CellBorder& other) {
    for (int side = 0; side < kBorderSideCount; ++side) {
        // A side without a style in `other` is skipped even if it has a colour, so merging can
        // replace a border but not erase one.
        if (other.styles[side] != ZtBorderNone) {
            styles[side] = other.styles[side];
            colors[side] = other.colors[side];
        }
    }
    UpdateFlags();
}

bool CellBorder::Equals(const CellBorder& other) const {
    for (int side = 0; side < kBorderSideCount; ++side)
        if (styles[side] != other.styles[side] || colors[side] != other.colors[side])
            return false;
    return true;
}

void CellBorder::UpdateFlags() {
    for (int side = 0; side < kBorderSideCount; ++side)
        heavy[side] = styles[side] == ZtBorderThick || styles[side] == ZtBorderDouble ? 1 : 0;
}

// A colour alone counts: style 0 with colour 8 gives true, though Merge would ignore that side.
bool CellBorder::IsDefined() const {
    for (int side = 0; side < kBorderSideCount; ++side)
        if (styles[side] != 0 || colors[side] != 0)
            return true;
    return false;
}
