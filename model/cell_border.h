//===- model/cell_border.h - The border descriptor of a cell format -*- C++ -*-===//
//
// CellBorder is the 24-byte border descriptor that every cell format carries and
// that the editable format descriptions exchange: six side styles, six palette
// colours and six derived "heavy" flags. Sides 0 to 3 are top, left, bottom and
// right, in the order of the automation border constants; sides 4 and 5 are two
// further sides that are compared and merged like the others but never drawn.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

/// Sides of a border descriptor.
enum : int {
    kBorderTop = 0,
    kBorderLeft = 1,
    kBorderBottom = 2,
    kBorderRight = 3,
    kBorderSideCount = 6,
};

/// Border styles a side may have; the painter also knows kBorderShaded.
enum : uint8_t {
    ZtBorderNone = 0,
    ZtBorderThin = 1,
    ZtBorderMedium = 2,
    ZtBorderDashed = 3,
    ZtBorderDotted = 4,
    ZtBorderThick = 5,
    ZtBorderDouble = 6,
    ZtBorderHair = 7,
    kBorderShaded = 255,
};

/// The border descriptor of a cell format.
///
/// Invariant (kept by every member that changes a style): heavy[i] is 1 exactly when
/// styles[i] is thick or double, so painters can size a side without decoding it.
/// Code that writes the arrays directly calls UpdateFlags afterwards.
struct CellBorder {
    /// All 24 bytes zero: no side drawn.
    void Clear();
    /// Stores the four drawn sides and updates the heavy flags; sides 4 and 5 stay.
    void Set(uint8_t leftStyle, uint8_t topStyle, uint8_t rightStyle, uint8_t bottomStyle, uint8_t leftColor,
             uint8_t topColor, uint8_t rightColor, uint8_t bottomColor);
    /// Every side whose style in `other` is nonzero takes that style and colour;
    /// then the heavy flags are updated. Used to lay a row's border over a column's.
    void Merge(const CellBorder& other);
    /// True when all six styles and all six colours agree; the derived flags are not
    /// looked at.
    bool Equals(const CellBorder& other) const;
    /// Recomputes each side's heavy flag from its style.
    void UpdateFlags();
    /// True when some side has a nonzero style or colour.
    bool IsDefined() const;

    uint8_t styles[kBorderSideCount] = {};
    uint8_t colors[kBorderSideCount] = {}; ///< palette indexes
    uint16_t heavy[kBorderSideCount] = {};
};

static_assert(sizeof(CellBorder) == 24, "the descriptor keeps the layout the file code reads word for word");
