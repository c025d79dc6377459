//===- dialogs/colour_picker.cpp - Grids of colours, patterns and lines ---===//

#include "dialogs/colour_picker.h"

#include "foundation/device_context.h"
#include "foundation/resource_strings.h"
#include "model/cell_border.h"
#include "model/draw_state.h"
#include "model/palette.h"
#include "view/cell_borders.h"
#include "view/pattern_brush_cache.h"

#include <algorithm>
#include <cmath>

namespace {

/// The extra row's height above the grid, and what it and the frame take from the
/// client height.
constexpr int kExtraRowHeight = 23;
// The extra row's 23 pixels plus the 2 of the frame, so Layout subtracts this one figure when
// there is an extra row and kFrameTakes alone when there is none.
constexpr int kExtraRowTakes = 25;
constexpr int kFrameTakes = 2;

constexpr int kSwatchRows = 7;
constexpr int kSwatchColumns = 8;
// Cell 0 shows palette entry 8 and the last of the 7 x 8 cells, 55, shows entry 63. GetColorChoice
// adds this offset, SelectColor subtracts it and DrawCell adds it again, so the three must agree.
constexpr int kFirstSwatchEntry = 8;
constexpr int kPatternRows = 3;
constexpr int kPatternColumns = 6;
constexpr int kBorderStyleRows = 4;
constexpr int kBorderStyleColumns = 2;
constexpr int kLineStyleRows = 5;
constexpr int kLineWeightRows = 4;
/// How far a border-style sample and a line keep from their frame.
constexpr int kSampleInset = 5;
constexpr int kLineInset = 4;
constexpr UINT kAutomaticTextId = 12052;
constexpr UINT kNoneTextId = 12053;

/// Boundary k of n equal parts of `length`, rounded half up.
int Boundary(int length, int parts, int k) {
    // Each boundary is computed from the whole length, so rounding errors do not add up and part
    // sizes differ by at most one pixel. For 100 pixels in 7 parts, boundaries 1, 2 and 3 fall at
    // 14, 29 and 43, giving parts of 14, 15 and 14.
    return static_cast<int>(std::floor(static_cast<double>(length) / parts * k + 0.5));
}

// Fills without creating a brush: an opaque text call with no text paints the whole rectangle in
// the background colour. The previous background colour is put back because the caller's later
// drawing may depend on it.
void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    const COLORREF old = SetBkColor(dc, colour);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

// Draws a one-pixel frame just inside the rectangle as four solid strips. Right and bottom are
// exclusive, hence the strips starting at right - 1 and bottom - 1; the corners are painted twice
// in the same colour.
void FrameWith(HDC dc, const RECT& rect, COLORREF colour) {
    RECT r = rect;
    const RECT top{r.left, r.top, r.right, r.top + 1};
    const RECT bottom{r.left, r.bottom - 1, r.right, r.bottom};
    const RECT left{r.left, r.top, r.left + 1, r.bottom};
    const RECT right{r.right - 1, r.top, r.right, r.bottom};
    for (const RECT& side : {top, bottom, left, right}) {
        FillSolid(dc, side, colour);
    }
}

/// Keeps a palette selected and realised in a context for a scope.
class PaletteSelection {
public:
    // With no palette or no handle the context is left alone and m_old stays null, which tells the
    // destructor that there is nothing to restore.
    PaletteSelection(HDC dc, const CSSPalette* palette) : m_dc(dc) {
        HPALETTE handle = palette != nullptr ? palette->GetHandle() : nullptr;
        if (handle != nullptr) {
            m_old = SelectPalette(dc, handle, FALSE);
            RealizePalette(dc);
        }
    }
    // A copy would select the old palette back a second time, possibly after the context had moved
    // on to something else.
    PaletteSelection(const PaletteSelection&) = delete;
    PaletteSelection& operator=(const PaletteSelection&) = delete;
    ~PaletteSelection() {
        if (m_old != nullptr) {
            SelectPalette(m_dc, m_old, FALSE);
        }
    }

private:
    HDC m_dc;
    HPALETTE m_old = nullptr;
};

// A rough brightness from 0 for black to 765 for white. CPatternPicker::SetColors compares it with
// a threshold near the middle.
int ColourSum(COLORREF colour) {
    return GetRValue(colour) + GetGValue(colour) + GetBValue(colour);
}

} // namespace

//===-- The grid -----------------------------------------------------------===//

CSSColorPicker::CSSColorPicker(CSSWindow* owner, const CSSPalette* palette, UINT extraRowStringId, int rows,
                               int columns)
    : m_owner(owner), m_palette(palette) {
    // An id of 0 leaves the text empty, and an empty text is what HasExtraRow takes as no extra
    // row. CLinePicker relies on this for its weight variant.
    if (extraRowStringId != 0) {
        m_extraRowText = ResourceString(extraRowStringId).GetText();
    }
    Initialise(rows, columns);
    // Set directly rather than through SetSelection, since no control is bound yet. Cell 0 is
    // chosen here even when there is an extra row, unlike in the constructor that takes the text
    // itself.
    m_selection = 0;
}

CSSColorPicker::CSSColorPicker(CSSWindow* owner, const CSSPalette* palette, const char* extraRowText,
                               int rows, int columns)
    : m_owner(owner), m_palette(palette), m_extraRowText(extraRowText != nullptr ? extraRowText : "") {
    Initialise(rows, columns);
    m_selection = HasExtraRow() ? kPickerExtraRow : 0;
}

CSSColorPicker::~CSSColorPicker() = default;

void CSSColorPicker::Initialise(int rows, int columns) {
    // At least one row and one column, because the index arithmetic divides by m_columns and takes
    // remainders of it. The boundaries start at zero, so until Layout runs every item rectangle is
    // empty and HitTest finds nothing.
    m_rows = std::max(rows, 1);
    m_columns = std::max(columns, 1);
    m_rowBounds.assign(static_cast<size_t>(m_rows) + 1, 0);
    m_columnBounds.assign(static_cast<size_t>(m_columns) + 1, 0);
}

bool CSSColorPicker::MakeGdiObjects() {
    if (m_facePen.GetSafeHandle() != nullptr) {
        return true;
    }
    LOGFONTA font{};
    if (GetObjectA(GetStockObject(SYSTEM_FONT), sizeof font, &font) == 0) {
        return false;
    }
    // A negative height asks for a character height of 8 rather than a cell height, and width 0
    // lets the font mapper choose a matching width. The other attributes stay those of the system
    // font.
    font.lfHeight = -8;
    font.lfWidth = 0;
    return m_facePen.Attach(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE))) &&
           m_shadowPen.Attach(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW))) &&
           m_highlightPen.Attach(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT))) &&
           m_smallFont.CreateFontIndirect(font);
}

BOOL CSSColorPicker::Bind(UINT controlId) {
    // The owner's window must already exist, so a page calls this once its dialog has been
    // created. The pens and the font are made before subclassing, so a failure there leaves the
    // control untouched.
    if (m_owner == nullptr || m_owner->GetSafeHwnd() == nullptr || !MakeGdiObjects()) {
        return FALSE;
    }
    if (!SubclassDlgItem(controlId, m_owner)) {
        return FALSE;
    }
    m_controlId = controlId;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // The boundaries are fixed from the client size at this moment. WindowProc has no case for
    // WM_SIZE, so a control resized later keeps the old grid until Layout is called again.
    Layout(client.right - client.left, client.bottom - client.top);
    return TRUE;
}

void CSSColorPicker::Layout(int width, int height) {
    // A control smaller than the frame and the extra row still gets ordered
    // boundaries: its grid is empty, never of negative size.
    const int top = HasExtraRow() ? kExtraRowHeight : 0;
    // For a height of 100 with an extra row, 75 pixels remain for the grid. Seven rows then start
    // at 24, 35, 45 and so on to 88.
    const int gridHeight = std::max(0, height - (HasExtraRow() ? kExtraRowTakes : kFrameTakes));
    const int gridWidth = std::max(0, width - kFrameTakes);
    for (int r = 0; r < m_rows; ++r) {
        m_rowBounds[r] = Boundary(gridHeight, m_rows, r) + top + 1;
    }
    // The last boundary is set from the client height, not from Boundary: 98 for a height of 100.
    // The last row, drawn one pixel taller, then ends just before the frame's bottom line. The
    // maximum keeps the order in a tiny control: at height 10 with an extra row both values are 24
    // and the row is empty.
    m_rowBounds[m_rows] = std::max(m_rowBounds[m_rows - 1], height - 2);
    for (int c = 0; c < m_columns; ++c) {
        m_columnBounds[c] = Boundary(gridWidth, m_columns, c) + 1;
    }
    m_columnBounds[m_columns] = std::max(m_columnBounds[m_columns - 1], width - 2);
}

RECT CSSColorPicker::ItemRect(int32_t index) const {
    if (index == kPickerExtraRow && HasExtraRow()) {
        // The extra row spans the full grid width and ends where the first cell row starts. The
        // lower limit of 2 makes it an empty rectangle, not a reversed one, before Layout has run.
        return RECT{2, 2, std::max(2, m_columnBounds[m_columns]), std::max(2, m_rowBounds[0])};
    }
    if (index < 0 || index >= m_rows * m_columns) {
        // Callers depend on this empty rectangle: InvalidateItem skips it, which covers
        // kPickerNothing, and DrawExtraRow returns on it.
        return RECT{};
    }
    const int row = index / m_columns;
    const int column = index % m_columns;
    return RECT{m_columnBounds[column], m_rowBounds[row], m_columnBounds[column + 1], m_rowBounds[row + 1]};
}

int32_t CSSColorPicker::HitTest(POINT point) const {
    // The extra row's index is -1, so the loop runs from it straight into cell 0. PtInRect leaves
    // out the right and bottom edges, so a point on a shared boundary belongs to the later cell,
    // and a point on the outer frame belongs to none.
    for (int32_t index = HasExtraRow() ? kPickerExtraRow : 0; index < m_rows * m_columns; ++index) {
        const RECT rect = ItemRect(index);
        if (PtInRect(&rect, point)) {
            return index;
        }
    }
    return kPickerNothing;
}

void CSSColorPicker::InvalidateItem(int32_t index) {
    // Unbound, a null window would mean the whole screen.
    if (m_hWnd == nullptr) {
        return;
    }
    RECT rect = ItemRect(index);
    if (!IsRectEmpty(&rect)) {
        rect.bottom += 1; // cells are drawn one pixel taller than their boundaries
        // No background erase is requested, because the drawing covers the old contents and
        // erasing first would flicker.
        InvalidateRect(m_hWnd, &rect, FALSE);
    }
}

void CSSColorPicker::Repaint() {
    if (m_hWnd != nullptr) {
        InvalidateRect(m_hWnd, nullptr, FALSE);
    }
}

void CSSColorPicker::SetSelection(int32_t index) {
    const bool valid = index == kPickerNothing || (index == kPickerExtraRow && HasExtraRow()) ||
                       (index >= 0 && index < m_rows * m_columns);
    if (!valid || index == m_selection) {
        // Choosing the current item again does nothing, so the owner gets no message for it. This
        // also ends the recursion if the owner sets the same index while handling the message.
        return;
    }
    const int32_t old = m_selection;
    m_selection = index;
    if (index >= 0) {
        // Remembered so that Up or Down from the extra row returns to the column the selection
        // came from. The extra row and kPickerNothing leave it unchanged.
        m_lastColumn = index % m_columns;
    }
    InvalidateItem(old);
    InvalidateItem(index);
    if (m_hWnd != nullptr && m_owner != nullptr && m_owner->GetSafeHwnd() != nullptr) {
        // The send is synchronous, so the selection is stored first and the owner reads the new
        // choice from within its handler. A bound picker sends this for selections made by code as
        // well as for the user's.
        SendMessageA(m_owner->GetSafeHwnd(), WM_USER, m_controlId, 0);
    }
}

int32_t CSSColorPicker::GetChoice() const {
    if (m_selection == kPickerExtraRow) {
        // This value starts at 0, the same as the answer for cell 0, until SetAutomaticValue
        // changes it.
        return m_automaticValue;
    }
    return m_selection;
}

void CSSColorPicker::MoveSelection(UINT key) {
    // The extra row counts as row -1, which lets the vertical keys treat it as one more row. With
    // nothing selected, movement starts from this first row and the remembered column.
    const int firstRow = HasExtraRow() ? -1 : 0;
    int row = m_selection >= 0 ? m_selection / m_columns : firstRow;
    int column = m_selection >= 0 ? m_selection % m_columns : m_lastColumn;
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
        if (row < 0) {
            return; // the extra row is one item across
        }
        // Left and Right wrap within the row. Moving left adds m_columns - 1 to keep the remainder
        // non-negative: with 8 columns, column 0 goes to (0 + 7) % 8 = 7.
        column = (column + (key == VK_RIGHT ? 1 : m_columns - 1)) % m_columns;
        break;
    case VK_UP:
        // From row 0, Up reaches the extra row if there is one (-1 is not below firstRow) and
        // otherwise the last row. From the extra row it wraps to the last row, in the same column.
        row = row - 1 < firstRow ? m_rows - 1 : row - 1;
        break;
    case VK_DOWN:
        row = row + 1 >= m_rows ? firstRow : row + 1;
        break;
    default:
        return;
    }
    SetSelection(row < 0 ? kPickerExtraRow : row * m_columns + column);
}

LRESULT CSSColorPicker::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        // Without the arrow-key flag the dialog manager would use the arrows to move the focus
        // between controls and WM_KEYDOWN would not arrive for them.
        return DLGC_WANTARROWS | DLGC_BUTTON;
    case WM_KEYDOWN:
        if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN) {
            MoveSelection(static_cast<UINT>(wParam));
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    // A quick second press arrives as a double click and is handled like a single one, so fast
    // clicking across cells loses nothing. Returning 0 keeps the press from the button's own
    // handling, so the focus has to be set here.
    case WM_LBUTTONDBLCLK: {
        SetFocus(m_hWnd);
        // The coordinates are signed 16-bit values; without the casts a position left of or above
        // the client area would become a large positive number.
        const int32_t hit =
            HitTest(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        if (hit != kPickerNothing) {
            SetSelection(hit);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        // Dragging with the left button held moves the selection from item to item. Over no item,
        // the last selection stays.
        if ((wParam & MK_LBUTTON) != 0) {
            const int32_t hit =
                HitTest(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            if (hit != kPickerNothing) {
                SetSelection(hit);
            }
            return 0;
        }
        break;
    // Swallowed because the underlying button was not given the matching press.
    case WM_LBUTTONUP:
        return 0;
    default:
        break;
    }
    return CSSChildControl::WindowProc(message, wParam, lParam);
}

void CSSColorPicker::DrawItem(DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    RECT rect = item->rcItem;
    const bool focused = (item->itemState & ODS_FOCUS) != 0;
    FrameWith(dc, rect, GetSysColor(focused ? COLOR_WINDOWFRAME : COLOR_BTNFACE));
    // A pure focus change needs just the outer frame, which has been drawn by now. Any other
    // action, even combined with a focus change, goes on to draw all items.
    if (item->itemAction == ODA_FOCUS) {
        return;
    }
    InflateRect(&rect, -1, -1);
    PaletteSelection palette(dc, m_palette);
    if (HasExtraRow()) {
        DrawExtraRow(dc);
    }
    for (int32_t index = 0; index < m_rows * m_columns; ++index) {
        RECT cell = ItemRect(index);
        // Each cell overlaps the top pixel line of the row below. Drawing in ascending order lets
        // the lower row paint over it; InvalidateItem allows for the same extra line.
        cell.bottom += 1;
        DrawCell(dc, cell, index, index == m_selection);
    }
}

void CSSColorPicker::DrawExtraRow(HDC dc) {
    RECT rect = ItemRect(kPickerExtraRow);
    if (IsRectEmpty(&rect)) {
        return;
    }
    const bool selected = m_selection == kPickerExtraRow;
    FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &rect, selected ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    HGDIOBJ oldFont = SelectObject(dc, m_smallFont.GetHandle());
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT text = rect;
    DrawTextA(dc, m_extraRowText.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (selected) {
        SIZE extent{};
        GetTextExtentPoint32A(dc, m_extraRowText.c_str(), static_cast<int>(m_extraRowText.size()), &extent);
        const int cx = (rect.left + rect.right) / 2;
        const int cy = (rect.top + rect.bottom) / 2;
        // The halves are rounded down on the left and up on the right, so an odd text width is
        // still covered: for 51 pixels the box runs from cx - 27 to cx + 28. It is then clipped to
        // the row, since a long text could reach past it.
        RECT focus{cx - extent.cx / 2 - 2, cy - extent.cy / 2 - 1, cx + (extent.cx + 1) / 2 + 2,
                   cy + (extent.cy + 1) / 2 + 1};
        IntersectRect(&focus, &focus, &rect);
        DrawFocusRect(dc, &focus);
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

void CSSColorPicker::DrawCellEdge(HDC dc, const RECT& rect, bool selected) const {
    // Below two pixels either way there is no room for both a light and a dark line.
    if (rect.right - rect.left < 2 || rect.bottom - rect.top < 2) {
        return;
    }
    const HPEN topLeft = selected ? m_shadowPen.GetHandle() : m_highlightPen.GetHandle();
    const HPEN bottomRight = selected ? m_highlightPen.GetHandle() : m_shadowPen.GetHandle();
    HGDIOBJ old = SelectObject(dc, topLeft);
    MoveToEx(dc, rect.left, rect.bottom - 1, nullptr);
    LineTo(dc, rect.left, rect.top);
    // LineTo leaves out its end point, so aiming at rect.right paints up to right - 1. The second
    // pen starts one pixel lower and stops short of rect.left, which leaves the top-right and
    // bottom-left corners in the first pen's colour.
    LineTo(dc, rect.right, rect.top);
    SelectObject(dc, bottomRight);
    MoveToEx(dc, rect.right - 1, rect.top + 1, nullptr);
    LineTo(dc, rect.right - 1, rect.bottom - 1);
    LineTo(dc, rect.left, rect.bottom - 1);
    SelectObject(dc, old);
}

RECT CSSColorPicker::PrepareLineCell(HDC dc, const RECT& rect, bool selected) const {
    FillRect(dc, &rect, GetSysColorBrush(COLOR_3DFACE));
    RECT framed = rect;
    // Integer division truncates: a cell of 64 x 24 loses 4 pixels on each side and becomes 56 x
    // 16, while one narrower than 16 pixels is not narrowed at all.
    InflateRect(&framed, -(rect.right - rect.left) / 16, -(rect.bottom - rect.top) / 6);
    if (selected) {
        framed.right += 1;
        framed.bottom += 1;
    }
    DrawCellEdge(dc, framed, selected);
    return framed;
}

//===-- Colour swatches ----------------------------------------------------===//

CColorSwatchPicker::CColorSwatchPicker(CSSWindow* owner, const CSSPalette* palette)
    : CSSColorPicker(owner, palette, kAutomaticTextId, kSwatchRows, kSwatchColumns) {}

int32_t CColorSwatchPicker::GetColorChoice() const {
    const int32_t selection = GetSelection();
    return selection >= 0 ? selection + kFirstSwatchEntry : GetChoice();
}

void CColorSwatchPicker::SelectColor(int32_t paletteIndex) {
    const int32_t cell = paletteIndex - kFirstSwatchEntry;
    // A palette index of 64 gives cell 56, just past the grid, and so selects the extra row; so
    // does any index below 8. As this goes through SetSelection, a bound picker tells its owner if
    // the selection changes.
    SetSelection(cell >= 0 && cell < Rows() * Columns() ? cell : kPickerExtraRow);
}

void CColorSwatchPicker::DrawCell(HDC dc, const RECT& rect, int32_t index, bool selected) {
    DrawCellEdge(dc, rect, selected);
    if (Palette() == nullptr) {
        return;
    }
    RECT inside = rect;
    InflateRect(&inside, -1, -1);
    FillSolid(dc, inside, Palette()->GetColorRef(index + kFirstSwatchEntry));
    if (selected) {
        const COLORREF colour = Palette()->GetRGB(index + kFirstSwatchEntry);
        const RECT inner{rect.left + 3, rect.top + 3, rect.right - 2, rect.bottom - 3};
        if (inner.right > inner.left && inner.bottom > inner.top) {
            // The selected swatch is marked by a ring in the complement of its own colour, such as
            // cyan (0, 255, 255) in a red one (255, 0, 0).
            FrameWith(dc, inner,
                      RGB(255 - GetRValue(colour), 255 - GetGValue(colour), 255 - GetBValue(colour)));
        }
    }
}

//===-- Fill patterns ------------------------------------------------------===//

CPatternPicker::CPatternPicker(CSSWindow* owner, const CSSPalette* palette)
    : CSSColorPicker(owner, palette, kNoneTextId, kPatternRows, kPatternColumns) {
    m_colorIndex = 0;
    // With the first colour at 0, this is the pair SetColors gives when both colours are
    // automatic.
    m_secondColorIndex = 1;
}

void CPatternPicker::SetColors(int32_t patternColor, int32_t fillColor) {
    auto sum = [this](int32_t index) {
        // Without a palette every colour counts as dark.
        return Palette() != nullptr ? ColourSum(Palette()->GetRGB(index)) : 0;
    };
    // Automatic stands out from the other colour: white behind a dark one.
    auto automaticBeside = [&sum](int32_t other) -> int32_t { return sum(other) < 385 ? 1 : 0; };
    // This case comes first because the next two look up the other colour's brightness and need
    // its index to be non-negative. For example, an automatic pattern colour beside a yellow fill
    // (sum 510) becomes 0, and beside a navy one (sum 128) it becomes 1.
    if (patternColor < 0 && fillColor < 0) {
        patternColor = 0;
        fillColor = 1;
    } else if (patternColor < 0) {
        patternColor = automaticBeside(fillColor);
    } else if (fillColor < 0) {
        fillColor = automaticBeside(patternColor);
    }
    const auto pattern = static_cast<uint16_t>(patternColor);
    const auto fill = static_cast<uint16_t>(fillColor);
    if (pattern != m_colorIndex || fill != m_secondColorIndex) {
        m_colorIndex = pattern;
        m_secondColorIndex = fill;
        Repaint();
    }
}

void CPatternPicker::DrawCell(HDC dc, const RECT& rect, int32_t index, bool selected) {
    DrawCellEdge(dc, rect, selected);
    // Cells count from 0 and pattern positions from 1. If the brush or the palette is missing, the
    // cell keeps just its edge.
    CSSBrush* brush = ScreenPatternBrushes().GetBrush(PatternToFileIndex(index + 1));
    if (brush == nullptr || brush->GetHandle() == nullptr || Palette() == nullptr) {
        return;
    }
    // The brushes paint their pattern in the text colour over the background colour;
    // the solid pattern shows the fill colour alone.
    COLORREF foreground = Palette()->GetColorRef(m_colorIndex);
    COLORREF background = Palette()->GetColorRef(m_secondColorIndex);
    if (index == 0) {
        std::swap(foreground, background);
    }
    RECT inside = rect;
    InflateRect(&inside, -1, -1);
    if (IsRectEmpty(&inside)) {
        return;
    }
    const COLORREF oldText = SetTextColor(dc, foreground);
    const COLORREF oldBack = SetBkColor(dc, background);
    HGDIOBJ oldBrush = SelectObject(dc, brush->GetHandle());
    PatBlt(dc, inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top, PATCOPY);
    SelectObject(dc, oldBrush);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    if (selected) {
        // Two nested one-pixel rings make a frame two pixels thick, starting one pixel inside the
        // pattern. In a very small cell a ring with no room left is skipped.
        for (int ring = 0; ring < 2; ++ring) {
            InflateRect(&inside, -1, -1);
            if (!IsRectEmpty(&inside)) {
                FrameWith(dc, inside, GetSysColor(COLOR_BTNTEXT));
            }
        }
    }
}

//===-- Cell-border styles -------------------------------------------------===//

CLineStyleCombo::CLineStyleCombo(CSSWindow* owner, const CSSPalette* palette)
    : CSSColorPicker(owner, palette, static_cast<const char*>(nullptr), kBorderStyleRows,
                     kBorderStyleColumns) {}

void CLineStyleCombo::SetColor(uint16_t paletteIndex) {
    if (paletteIndex != m_colorIndex) {
        m_colorIndex = paletteIndex;
        Repaint();
    }
}

void CLineStyleCombo::DrawCell(HDC dc, const RECT& rect, int32_t index, bool selected) {
    const RECT framed = PrepareLineCell(dc, rect, selected);
    const int shift = selected ? 1 : 0;
    // In an unselected frame of 56 x 16 the sample is 46 x 5. Selecting moves it one pixel right
    // and down, together with the sunken edge, so the cell looks pushed in.
    const RECT sample{framed.left + kSampleInset + shift, framed.top + kSampleInset + shift,
                      framed.right - kSampleInset + shift, framed.bottom - kSampleInset - 1 + shift};
    if (sample.right <= sample.left || sample.bottom <= sample.top || Palette() == nullptr) {
        return;
    }
    // The cell index is used directly as the border style, and all four sides get the same style
    // and colour.
    const auto style = static_cast<uint8_t>(index);
    const auto colour = static_cast<uint8_t>(m_colorIndex);
    CellBorder border;
    border.Set(style, style, style, style, colour, colour, colour, colour);
    CSSDC wrapper;
    if (!wrapper.Attach(dc)) {
        return;
    }
    {
        // The cell painter draws through a drawing state; the picker only lends it the
        // dialog's context and the workbook's palette for the sample.
        DrawState state(&wrapper, const_cast<CSSPalette*>(Palette()), &ScreenPatternBrushes());
        DrawCellBorders(border, state, BorderLineMetrics{}, sample.left, sample.top, sample.right - 1,
                        sample.bottom - 1, true, true);
    }
    // The inner block has already ended the drawing state, which was given a pointer to this
    // wrapper. The context belongs to the control's drawing message, so the wrapper has to give it
    // up before going out of scope.
    wrapper.Detach();
}

//===-- Drawing-object lines -----------------------------------------------===//

CLinePicker::CLinePicker(CSSWindow* owner, const CSSPalette* palette, Variant variant)
    : CSSColorPicker(owner, palette, variant == Variant::Style ? kNoneTextId : 0,
                     variant == Variant::Style ? kLineStyleRows : kLineWeightRows, 1),
      m_variant(variant) {}

void CLinePicker::SetColor(uint16_t paletteIndex) {
    // A new colour repaints the cells but does not notify the owner, since the selection is
    // unchanged.
    if (paletteIndex != m_colorIndex) {
        m_colorIndex = paletteIndex;
        Repaint();
    }
}

void CLinePicker::SetLineAttribute(LineSpec& line, int32_t index) const {
    if (m_variant == Variant::Style) {
        line.style = static_cast<uint8_t>(index);
    } else {
        line.weight = static_cast<uint8_t>(index);
    }
}

void CLinePicker::DrawCell(HDC dc, const RECT& rect, int32_t index, bool selected) {
    const RECT framed = PrepareLineCell(dc, rect, selected);
    // The line keeps 4 pixels from either side, so a frame of 8 pixels or less has no length left
    // to draw.
    if (Palette() == nullptr || framed.right - framed.left <= 2 * kLineInset) {
        return;
    }
    LineSpec line;
    line.colorIndex = static_cast<uint8_t>(m_colorIndex);
    // The variant decides which byte varies from cell to cell; the other keeps LineSpec's default.
    // The pen description is derived from the finished line, so this has to come first.
    SetLineAttribute(line, index);
    LOGPEN description{};
    LineStyleToPenDefault(line, description, *Palette());
    HPEN pen = CreatePenIndirect(&description);
    if (pen == nullptr) {
        return;
    }
    HGDIOBJ old = SelectObject(dc, pen);
    const int middle = (framed.top + framed.bottom) / 2;
    MoveToEx(dc, framed.left + kLineInset, middle, nullptr);
    LineTo(dc, framed.right - kLineInset, middle);
    // The pen must be deselected before it is deleted, as GDI does not delete a pen still selected
    // into a context. One pen is made and freed per cell on each repaint.
    SelectObject(dc, old);
    DeleteObject(pen);
}
