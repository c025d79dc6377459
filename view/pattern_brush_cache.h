//===- view/pattern_brush_cache.h - Fill-pattern brushes per resolution -*- C++ -*-===//
//
// Cell patterns and the dotted and dashed border strokes are PatBlt fills with 8 x 8
// monochrome brushes, so that they scale with the device and look alike on the screen,
// on paper and in metafiles. A printer's dots are much finer than the screen's pixels,
// so the printer resolutions get tables of the same patterns with coarser cells: a
// printed grey stays grey instead of turning into a flat tint.
//
// The brushes paint in the context's text colour (0 bits) and background colour
// (1 bits); DrawState sets both before it selects one.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/gdi_objects.h"
#include "model/draw_state.h"

#include <array>

/// The last pattern number with a bitmap: 1 to 18 fill cells, 19 to 22 are the
/// stroke patterns of dotted and dashed borders, 23 one more that borders do not use.
constexpr int kLastPatternBitmap = 23;
/// The fill patterns a format may store (1 solid to 18).
constexpr int kLastFillPattern = 18;

/// The brushes of one device resolution, made when first asked for from the table
/// the resolution selects: below 300 dots per inch, 300 to 599, 600 or more.
///
/// Invariant: a wrapper holds the brush of its pattern in the table of the resolution
/// that was current when it was made; the panes set the resolution before first use,
/// since a change does not remake what is already made.
class PatternBrushCache final : public PatternBrushSource {
public:
    explicit PatternBrushCache(int dotsPerInch = 96) : m_dotsPerInch(dotsPerInch) {}
    PatternBrushCache(const PatternBrushCache&) = delete;
    PatternBrushCache& operator=(const PatternBrushCache&) = delete;

    /// Selects the bitmap table for the brushes made from now on.
    void SetResolution(int dotsPerInch) { m_dotsPerInch = dotsPerInch; }
    int GetResolution() const { return m_dotsPerInch; }

    /// The brush of `pattern`: null (the null brush) for 0, for a number outside 1 to
    /// kLastPatternBitmap and when the system cannot make it.
    CSSBrush* GetBrush(int pattern) override;

private:
    std::array<CSSBrush, kLastPatternBitmap> m_brushes;
    int m_dotsPerInch;
};

/// The screen's brushes, shared by every screen pane and the dialogs' pattern
/// samples; made at the screen's horizontal resolution on first use.
PatternBrushCache& ScreenPatternBrushes();

/// The pattern number shown at position 1 to 18 of the pattern pickers, which list
/// the fill patterns by density; other values pass through unchanged.
int PatternToFileIndex(int position);
/// The picker position of pattern number 1 to 18; other values pass through unchanged.
int PatternFromFileIndex(int pattern);
