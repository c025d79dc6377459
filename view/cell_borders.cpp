//===- view/cell_borders.cpp - Drawing a cell's border sides -----------------------===//

#include "view/cell_borders.h"

#include "model/draw_state.h"
#include "view/sheet_pane.h"

namespace {

// Palette entries the strokes use.
constexpr int kPaletteBlack = 0;
constexpr int kPaletteWhite = 1;

// Stroke patterns of the styles that are not solid; dotted and dashed strokes differ
// by direction so that the dots run along the line.
constexpr int kHairPattern = 2;
constexpr int kShadedPattern = 4;
constexpr int kDottedAcross = 19;
constexpr int kDottedDown = 20;
constexpr int kDashedAcross = 21;
constexpr int kDashedDown = 22;

bool IsHeavy(uint8_t style) {
    return style == ZtBorderThick || style == ZtBorderDouble;
}

/// One stroke of a side, in a frame where `along` runs with the line and `across`
/// over it; a horizontal side maps along to x and across to y, a vertical one the
/// other way round.
struct Stroke {
    int32_t along = 0;
    int32_t across = 0;
    int32_t length = 0;
    int32_t thickness = 0;
};

/// What a side needs to know of the sides it meets: whether the side before it along
/// the line (left of a horizontal side, above a vertical one) and the side after it
/// are heavy, and, for medium, whether the side before is medium too.
struct SideContext {
    bool horizontal;
    bool outerIsBefore; ///< the double line's outer stroke lies before the grid line
    bool heavyBefore;
    bool heavyAfter;
    bool mediumBefore;
};

class SidePainter {
public:
    SidePainter(DrawState& state, const BorderLineMetrics& metrics) : m_state(state), m_metrics(metrics) {}

    /// A stroke for the grid line at `line` from `from` to `to` along it, in the
    /// side's style and palette colour.
    void Draw(uint8_t style, int colour, const SideContext& side, int32_t line, int32_t from, int32_t to) {
        const int32_t w = side.horizontal ? m_metrics.lineWidth : m_metrics.lineHeight;  // along
        const int32_t h = side.horizontal ? m_metrics.lineHeight : m_metrics.lineWidth;  // across
        const int32_t gw = side.horizontal ? m_metrics.gridWidth : m_metrics.gridHeight; // along
        const int32_t gh = side.horizontal ? m_metrics.gridHeight : m_metrics.gridWidth; // across
        // Centred on the gridline, whose width may differ from a point when printing.
        Stroke base;
        base.along = from + 1 - w + (w - gw) / 2;
        base.across = line + 1 - h + (h - gh) / 2;
        base.length = side.horizontal ? to - from + w : to - from + 1;
        base.thickness = h;
        const int32_t overBefore = side.heavyBefore ? w : 0;
        const int32_t overAfter = side.heavyAfter ? w : 0;
        switch (style) {
        case ZtBorderThin:
            Fill(base, kPatternSolid, colour, side.horizontal);
            break;
        case ZtBorderHair:
            Fill(base, kHairPattern, colour, side.horizontal);
            break;
        case ZtBorderDashed:
            Fill(base, side.horizontal ? kDashedAcross : kDashedDown, colour, side.horizontal);
            break;
        case ZtBorderDotted:
            Fill(base, side.horizontal ? kDottedAcross : kDottedDown, colour, side.horizontal);
            break;
        case ZtBorderMedium: {
            Stroke stroke = base;
            stroke.across -= h;
            stroke.thickness = 2 * h;
            // A vertical medium side reaches up over the grid line above the cell
            // whatever the top side is; a horizontal one reaches left only to meet a
            // medium left side.
            if (!side.horizontal || side.mediumBefore) {
                stroke.along -= w;
                stroke.length += w;
            }
            Fill(stroke, kPatternSolid, colour, side.horizontal);
            break;
        }
        case ZtBorderThick: {
            Stroke stroke = base;
            stroke.across -= h;
            stroke.thickness = 3 * h;
            stroke.along -= overBefore;
            stroke.length += overBefore + overAfter;
            Fill(stroke, kPatternSolid, colour, side.horizontal);
            break;
        }
        case ZtBorderDouble: {
            Stroke outer = base;
            outer.across += side.outerIsBefore ? -h : h;
            outer.along -= overBefore;
            outer.length += overBefore + overAfter;
            Stroke inner = base;
            inner.across += side.outerIsBefore ? h : -h;
            inner.along += overBefore;
            inner.length -= overBefore + overAfter;
            Fill(outer, kPatternSolid, colour, side.horizontal);
            Fill(inner, kPatternSolid, colour, side.horizontal);
            FillWhite(base, side.horizontal);
            break;
        }
        case kBorderShaded: {
            Stroke stroke = base;
            stroke.across -= 1;
            stroke.thickness = 4;
            Fill(stroke, kShadedPattern, kPaletteBlack, side.horizontal);
            break;
        }
        default:
            break; // styles 8 to 254 come only from damaged files: nothing is drawn
        }
    }

private:
    void Fill(const Stroke& stroke, int pattern, int colour, bool horizontal) {
        Blit(stroke, m_state.PreparePatternFill(pattern, colour, kPaletteWhite, FALSE, TRUE), horizontal);
    }
    void FillWhite(const Stroke& stroke, bool horizontal) {
        Blit(stroke, m_state.PreparePatternFill(kPatternSolid, kPaletteWhite, kPaletteWhite, TRUE, FALSE),
             horizontal);
    }
    void Blit(const Stroke& stroke, DWORD rop, bool horizontal) {
        CSSDC* dc = m_state.GetDC();
        if (dc == nullptr || stroke.length <= 0 || stroke.thickness <= 0)
            return;
        if (horizontal)
            ::PatBlt(dc->GetSafeHdc(), stroke.along, stroke.across, stroke.length, stroke.thickness, rop);
        else
            ::PatBlt(dc->GetSafeHdc(), stroke.across, stroke.along, stroke.thickness, stroke.length, rop);
    }

    DrawState& m_state;
    const BorderLineMetrics& m_metrics;
};

} // namespace

BorderLineMetrics PaneLineMetrics(const SheetPane& pane) {
    return BorderLineMetrics{pane.onePointPenX, pane.onePointPenY, pane.halfPointPenX, pane.halfPointPenY};
}

void DrawCellBorders(const CellBorder& border, DrawState& state, const BorderLineMetrics& metrics,
                     int32_t left, int32_t top, int32_t right, int32_t bottom, bool drawLeft,
                     bool drawRight) {
    const uint8_t* styles = border.styles;
    const bool heavyLeft = IsHeavy(styles[kBorderLeft]);
    const bool heavyRight = IsHeavy(styles[kBorderRight]);
    const bool heavyTop = IsHeavy(styles[kBorderTop]);
    const bool heavyBottom = IsHeavy(styles[kBorderBottom]);
    const bool mediumLeft = styles[kBorderLeft] == ZtBorderMedium;
    const bool mediumTop = styles[kBorderTop] == ZtBorderMedium;
    SidePainter painter(state, metrics);
    const SideContext across{true, false, heavyLeft, heavyRight, mediumLeft};
    const SideContext down{false, false, heavyTop, heavyBottom, mediumTop};
    if (styles[kBorderTop] != ZtBorderNone) {
        SideContext topSide = across;
        topSide.outerIsBefore = true; // above the grid line
        painter.Draw(styles[kBorderTop], border.colors[kBorderTop], topSide, top - 1, left - 1, right);
    }
    if (drawLeft && styles[kBorderLeft] != ZtBorderNone) {
        SideContext leftSide = down;
        leftSide.outerIsBefore = true; // left of the grid line
        painter.Draw(styles[kBorderLeft], border.colors[kBorderLeft], leftSide, left - 1, top - 1, bottom);
    }
    if (drawRight && styles[kBorderRight] != ZtBorderNone)
        painter.Draw(styles[kBorderRight], border.colors[kBorderRight], down, right, top - 1, bottom);
    if (styles[kBorderBottom] != ZtBorderNone)
        painter.Draw(styles[kBorderBottom], border.colors[kBorderBottom], across, bottom, left - 1, right);
}
