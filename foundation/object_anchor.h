//===- foundation/object_anchor.h - Where a drawing object sits ---*- C++ -*-===//
//
// A drawing object is anchored to the grid, not to pixels: its two corners are cells
// plus a fraction of the cell (1/256 of a row, 1/1024 of a column), so the object
// follows its cells when rows and columns are resized. Hosts speak of positions as
// fractional column and row numbers (x = column + fraction / 1024, y = row +
// fraction / 256); CSSObjectAnchor converts between the two.
//
// Setting an anchor from coordinates needs the sheet view the object is shown in,
// to check the object's size on the screen. The foundation cannot reach the view's
// classes, so the view offers what is needed through ObjectAnchorView.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/rect.h"

#include <cstdint>

struct CSSObjectAnchor;

/// What an object anchor needs of the sheet view that shows the object: the view's
/// window pane, which turns anchors into pixels. The sheet view (CSSView) implements
/// it; an anchor never keeps the view beyond a call.
class ObjectAnchorView {
public:
    /// Nonzero when the view's screen metrics are set up, setting them up first when
    /// they are not and the workbook allows it (CSSView::EnsureDeviceSetup).
    virtual BOOL EnsureDeviceSetup() = 0;
    /// The window pane's horizontal scale unit: a device measure by which an object's
    /// width in pixels is divided; positive once the metrics are set up.
    virtual int32_t GetHorzScaleUnit() = 0;
    /// The window pane's vertical scale unit, the same for heights.
    virtual int32_t GetVertScaleUnit() = 0;
    /// The anchor's rectangle in the window pane's pixels with both ends exclusive
    /// (the pane's inclusive rectangle with 1 added to right and bottom).
    virtual CSSRect ObjectAnchorToRect(const CSSObjectAnchor& anchor) = 0;
    /// The anchor of a rectangle in the window pane's pixels, both ends included (the
    /// reverse of the pane's conversion). 0, or the pane's code when it cannot convert
    /// (anchor then unchanged).
    virtual int32_t RectToAnchor(const CSSRect& rect, CSSObjectAnchor& anchor) = 0;

protected:
    ~ObjectAnchorView() = default;
};

/// The position of a drawing object on its sheet: two corner cells (signed 16-bit, as
/// in CSSRange) and the offset of each corner into its cell, the row fractions in
/// 1/256 of the row's height, the column fractions in 1/1024 of the column's width.
/// Field order: first row, first column, last row, last column, then the fractions of
/// the first row, first column, last row and last column.
struct CSSObjectAnchor {
    int16_t firstRow = 0;
    int16_t firstCol = 0;
    int16_t lastRow = 0;
    int16_t lastCol = 0;
    uint16_t firstRowFraction = 0;
    uint16_t firstColFraction = 0;
    uint16_t lastRowFraction = 0;
    uint16_t lastColFraction = 0;

    /// Sets the anchor from fractional coordinates, x in columns and y in rows, corners
    /// in either order. Returns 0 on success; 39 when `view` is null or its device
    /// metrics cannot be set up; 2 when a coordinate is not finite, lies outside the
    /// sheet (x outside 0 to below 256, y outside 0 to below 16384), or the object would
    /// be wider or taller than 20 of the pane's scale units. On failure the anchor is
    /// unchanged.
    int32_t SetFromCoords(ObjectAnchorView* view, float x1, float y1, float x2, float y2);
    /// The fractional coordinates of both corners: x = column + column fraction / 1024,
    /// y = row + row fraction / 256.
    void GetCoords(float& x1, float& y1, float& x2, float& y2) const;
    /// Orders the corners: rows out of order are exchanged with their fractions; equal
    /// rows with the fractions out of order exchange the fractions only; the columns
    /// likewise.
    void Normalize();

    friend constexpr bool operator==(const CSSObjectAnchor&, const CSSObjectAnchor&) = default;
};

static_assert(sizeof(CSSObjectAnchor) == 16, "eight 16-bit words");
