//===- dialogs/colour_picker.h - Grids of colours, patterns and lines -*- C++ -*-===//
//
// The format pages choose colours, fill patterns and line styles from small grids
// drawn into owner-drawn push buttons of their templates. CSSColorPicker binds to
// such a button, lays the grid out for its client size, tracks the selection with the
// mouse and the arrow keys, draws the cell frames and tells its page of a change
// (WM_USER with the control id); each member class draws one kind of cell. A picker
// may have an extra row above the grid ("Automatic", "None"), selection -1.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_window.h"
#include "foundation/gdi_objects.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class CSSPalette;

/// A window object bound to an owner-drawn control of a dialog: the dialog hands it
/// the control's WM_DRAWITEM.
class CSSChildControl : public CSSWindow {
public:
    CSSChildControl() { m_flags |= WindowFlagOwnerDraw | WindowFlagHasDrawItem; }
};

/// Selection values besides the cell indexes.
inline constexpr int32_t kPickerExtraRow = -1;
inline constexpr int32_t kPickerNothing = -2;

/// The grid control every picker shares.
///
/// Invariants: the boundary arrays have rows + 1 and columns + 1 entries once laid
/// out; the selection is a cell index, kPickerExtraRow (only with an extra row) or
/// kPickerNothing; nothing is invalidated and no page is told before Bind.
class CSSColorPicker : public CSSChildControl {
public:
    /// owner: the page told of changes; palette: the workbook's (the page's view's).
    /// Selects cell 0.
    CSSColorPicker(CSSWindow* owner, const CSSPalette* palette, UINT extraRowStringId, int rows, int columns);
    /// A null or empty extraRowText makes a picker without an extra row, which
    /// selects cell 0; with one the extra row is selected.
    CSSColorPicker(CSSWindow* owner, const CSSPalette* palette, const char* extraRowText, int rows,
                   int columns);
    ~CSSColorPicker() override;

    /// Subclasses the owner's control `controlId` and lays the grid out for its client
    /// size; FALSE (nothing bound) when there is no such control or no GDI objects.
    BOOL Bind(UINT controlId);
    /// Selects `index` (a cell, the extra row or nothing); when it differs, repaints the
    /// old and the new cell and tells the owner. An index outside them is ignored.
    void SetSelection(int32_t index);
    int32_t GetSelection() const { return m_selection; }
    /// What a page reads: the automatic value for the extra row, kPickerNothing, or the
    /// cell index.
    int32_t GetChoice() const;
    void SetAutomaticValue(int32_t value) { m_automaticValue = value; }

    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    bool HasExtraRow() const { return !m_extraRowText.empty(); }
    /// The rectangle of a cell or of the extra row; empty for nothing or an index outside.
    RECT ItemRect(int32_t index) const;
    /// The item under the point (the extra row first), or kPickerNothing.
    int32_t HitTest(POINT point) const;
    /// Lays the grid out for a client area of width by height pixels.
    void Layout(int width, int height);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// Frames the control (the focus frame when it has the focus); unless only the focus
    /// changed, draws the extra row and every cell.
    void DrawItem(DRAWITEMSTRUCT* item) override;
    /// Paints cell `index` in `rect` (its boundaries, one pixel taller).
    virtual void DrawCell(HDC dc, const RECT& rect, int32_t index, bool selected) = 0;

protected:
    const CSSPalette* Palette() const { return m_palette; }
    /// Repaints the whole control once it is bound.
    void Repaint();
    /// The 3-D edge of a cell: raised, or sunken when selected.
    void DrawCellEdge(HDC dc, const RECT& rect, bool selected) const;
    /// The border-style and line cells' preparation: the dialog background, then a frame
    /// shrunk by a sixth of the height and a sixteenth of the width (one pixel larger
    /// when selected). Returns the framed rectangle.
    RECT PrepareLineCell(HDC dc, const RECT& rect, bool selected) const;

    uint16_t m_colorIndex = 0;
    uint16_t m_secondColorIndex = 0;

private:
    void Initialise(int rows, int columns);
    void MoveSelection(UINT key);
    void DrawExtraRow(HDC dc);
    void InvalidateItem(int32_t index);
    bool MakeGdiObjects();

    CSSWindow* m_owner;
    const CSSPalette* m_palette;
    int m_rows = 0;
    int m_columns = 0;
    std::vector<int> m_rowBounds;
    std::vector<int> m_columnBounds;
    std::string m_extraRowText;
    UINT m_controlId = 0;
    int32_t m_selection = 0;
    int m_lastColumn = 0;
    int32_t m_automaticValue = 0;
    CSSPen m_facePen;
    CSSPen m_shadowPen;
    CSSPen m_highlightPen;
    CSSFont m_smallFont;
};

/// 7 x 8 palette colours (entries 8 to 63) under "Automatic".
class CColorSwatchPicker : public CSSColorPicker {
public:
    CColorSwatchPicker(CSSWindow* owner, const CSSPalette* palette);
    /// The palette index of the chosen swatch (cell + 8), the automatic value or
    /// kPickerNothing.
    int32_t GetColorChoice() const;
    /// Selects the swatch of palette index (8 to 63); anything else selects the extra row.
    void SelectColor(int32_t paletteIndex);
    void DrawCell(HDC dc, const RECT& rect, int32_t index, bool selected) override;
};

/// 3 x 6 fill patterns (positions 1 to 18) under "None", in two colours.
class CPatternPicker : public CSSColorPicker {
public:
    CPatternPicker(CSSWindow* owner, const CSSPalette* palette);
    /// The pattern colour and the fill colour as palette indexes; a negative one is
    /// automatic: white behind a dark colour, black behind a light one; both automatic
    /// are black on white. Repaints when the pair changes.
    void SetColors(int32_t patternColor, int32_t fillColor);
    uint16_t PatternColor() const { return m_colorIndex; }
    uint16_t FillColor() const { return m_secondColorIndex; }
    void DrawCell(HDC dc, const RECT& rect, int32_t index, bool selected) override;
};

struct LineSpec;

/// 4 x 2 cell-border styles (0 to 7) in the current colour, no extra row.
class CLineStyleCombo : public CSSColorPicker {
public:
    CLineStyleCombo(CSSWindow* owner, const CSSPalette* palette);
    /// The palette index the styles are drawn in; repaints when it changes.
    void SetColor(uint16_t paletteIndex);
    uint16_t Color() const { return m_colorIndex; }
    void DrawCell(HDC dc, const RECT& rect, int32_t index, bool selected) override;
};

/// A column of drawing-object lines: five styles under "None", or four weights.
class CLinePicker : public CSSColorPicker {
public:
    enum class Variant { Style, Weight };
    CLinePicker(CSSWindow* owner, const CSSPalette* palette, Variant variant);
    void SetColor(uint16_t paletteIndex);
    uint16_t Color() const { return m_colorIndex; }
    /// Puts cell `index` into the line: its style byte or its weight byte.
    virtual void SetLineAttribute(LineSpec& line, int32_t index) const;
    void DrawCell(HDC dc, const RECT& rect, int32_t index, bool selected) override;

private:
    Variant m_variant;
};
