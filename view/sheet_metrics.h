//===- view/sheet_metrics.h - Row and column sizes in a pane's pixels -*- C++ -*-===//
//
// An axis of a pane walks indexes and asks its metrics how many pixels each one
// takes. The metrics read the sheet's row heights and column widths (its span lists)
// and turn them into the pane's pixels with the pane's zoomed resolution: rows from
// twips, columns from twips or from 1/256 of the width of the digit "0" in the
// workbook's default font, as the workbook keeps them. A hidden index takes 0 pixels
// and so is never laid out.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

class SheetPane;
class SpanList;

/// The sizes along one axis of a pane, in the pane's pixels.
///
/// Invariants: every size is 0 or more; an index is shown exactly when its size is
/// above 0. Without a sheet every size is 0.
class SheetMetrics {
public:
    explicit SheetMetrics(const SheetPane& pane) : m_pane(pane) {}
    SheetMetrics(const SheetMetrics&) = delete;
    SheetMetrics& operator=(const SheetMetrics&) = delete;
    virtual ~SheetMetrics() = default;

    /// The heading strip before the first index: 0 when the headings are not drawn.
    virtual int32_t HeadingSize() const = 0;
    /// The size of `index` and the run first..last of indexes around it that share the
    /// size (the span list's segment).
    virtual int32_t RunSize(int index, int& first, int& last) const = 0;
    /// The size of `index`.
    int32_t Size(int index) const {
        int first = 0, last = 0;
        return RunSize(index, first, last);
    }

    /// The metrics' own unit: the zoomed vertical resolution for rows, the digit
    /// width for columns.
    int32_t unit = 0;

protected:
    /// The segment of `index` in `sizes` with its bounds; the segment's size, or -1
    /// for a hidden segment (and for no segment, with first = last = index).
    static int32_t SegmentSize(const SpanList& sizes, int index, int& first, int& last);

    const SheetPane& m_pane;
};

/// Row heights: twips at the zoomed vertical resolution.
class CSSRowMetrics final : public SheetMetrics {
public:
    using SheetMetrics::SheetMetrics;
    /// The column-heading band when column headings are drawn.
    int32_t HeadingSize() const override;
    int32_t RunSize(int index, int& first, int& last) const override;
};

/// Column widths: twips at the zoomed horizontal resolution, or 1/256 of the digit
/// width; doubled while formulas are shown.
class CSSColMetrics final : public SheetMetrics {
public:
    using SheetMetrics::SheetMetrics;
    /// The row-heading band, converted like a column width, when row headings are
    /// drawn.
    int32_t HeadingSize() const override;
    int32_t RunSize(int index, int& first, int& last) const override;

private:
    int32_t WidthToPixels(int32_t width) const;
};

/// Twips at `perInch` pixels per inch, rounded to the nearest pixel.
constexpr int32_t TwipsToPixels(int64_t twips, int32_t perInch) {
    return int32_t((twips * perInch + 720) / 1440);
}
