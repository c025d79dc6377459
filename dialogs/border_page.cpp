//===- dialogs/border_page.cpp - The Border page of Format Cells --------------===//

#include "dialogs/border_page.h"

#include "foundation/device_context.h"
#include "foundation/module_state.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/draw_state.h"
#include "model/palette.h"
#include "view/cell_borders.h"
#include "view/pattern_brush_cache.h"
#include "view/sheet_view.h"

#include <algorithm>

namespace {

/// The side buttons and the icons they show, in the page's side order.
constexpr UINT kSideButtons[kSideCount] = {IDC_BORDER_INSIDE_HORIZONTAL,
                                           IDC_BORDER_INSIDE_VERTICAL,
                                           IDC_BORDER_TOP,
                                           IDC_BORDER_LEFT,
                                           IDC_BORDER_BOTTOM,
                                           IDC_BORDER_RIGHT};
// Kept parallel to kSideButtons: index 2 is the top side in both, with IDC_BORDER_TOP and icon
// 10164. OnInitDialog and OnCommand use the index as the side number.
constexpr UINT kSideIcons[kSideCount] = {10166, 10167, 10164, 10162, 10165, 10163};

constexpr COLORREF kCornerGrey = 0xC0C0C0;
constexpr int kLastGridCell = CBorderPage::kPreviewGrid - 1;

/// The description's side (-2 to 3) of a page side.
int DescSide(int side) {
    // The inside sides 0 and 1 become -2 and -1, and top, left, bottom and right (2 to 5) become 0
    // to 3. Only the calls that ask or set whether a border is defined take this number; the
    // description's style and colour arrays are indexed by the page side itself.
    return side - 2;
}

/// An icon of the language library, else of the control's own module; null when
/// neither has it.
HICON LoadSideIcon(UINT id) {
    const ModuleState& state = GetModuleState();
    HICON icon = nullptr;
    if (state.resourceModule != nullptr)
        icon = LoadIconA(state.resourceModule, MAKEINTRESOURCEA(id));
    if (icon == nullptr && state.ownModule != nullptr)
        icon = LoadIconA(state.ownModule, MAKEINTRESOURCEA(id));
    // LoadIcon gives shared icons, which must not be destroyed, so no caller keeps or frees them.
    return icon;
}

} // namespace

//===-- The preview -----------------------------------------------------------===//

void CBorderPage::CBorderPreview::Layout(int width, int height) {
    // A control under 14 pixels would make cells of no size, and every click a
    // division by zero.
    m_cell.cx = std::max(1, width / kPreviewGrid);
    m_cell.cy = std::max(1, height / kPreviewGrid);
    // What the whole cells leave over is split between both edges: a width of 100 gives cells of 7
    // pixels, 98 in all, and an origin of 1.
    m_origin.x = (width - m_cell.cx * kPreviewGrid) / 2;
    m_origin.y = (height - m_cell.cy * kPreviewGrid) / 2;
}

POINT CBorderPage::CBorderPreview::GridCellAt(POINT point) const {
    const auto clamp = [](long value) { return std::clamp(value, 0L, static_cast<long>(kLastGridCell)); };
    // Integer division rounds toward zero, which would put a point just left of the grid into cell
    // 0. This rounds down instead: -1 / 7 gives -((1 + 6) / 7) = -1. The clamp then moves points
    // outside the grid to the nearest edge cell, so a click in the margin counts as one on the
    // edge.
    auto floorDiv = [](long a, long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    return POINT{clamp(floorDiv(point.x - m_origin.x, m_cell.cx)),
                 clamp(floorDiv(point.y - m_origin.y, m_cell.cy))};
}

// The order of the tests decides where zones overlap. The outermost columns come first, so the
// grid's corners belong to left and right. The inside horizontal line comes before the vertical
// one and wins in the centre, cell (6, 6), when both are available. Cell (6, 0) is still the top
// side, because the vertical zone starts at row 1. Without inside lines the middle belongs to no
// side.
int CBorderPage::CBorderPreview::SideAt(POINT cell) const {
    const long column = cell.x;
    const long row = cell.y;
    if (column == 0)
        return kSideLeft;
    if (column == kLastGridCell)
        return kSideRight;
    const bool insideRows = row >= 1 && row <= 12;
    if (m_page.IsAvailable(kSideInsideHorizontal) && (row == 6 || row == 7))
        return kSideInsideHorizontal;
    if (m_page.IsAvailable(kSideInsideVertical) && insideRows && (column == 6 || column == 7))
        return kSideInsideVertical;
    if (row <= 1)
        return kSideTop;
    if (row >= 12)
        return kSideBottom;
    if (column == 1)
        return kSideLeft;
    if (column == 12)
        return kSideRight;
    return kSideNone;
}

LRESULT CBorderPage::CBorderPreview::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The second press of a fast pair arrives as a double click, so both messages toggle;
    // otherwise every second quick click would be lost.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        // The coordinates are signed 16-bit values, and going through short keeps a negative one
        // negative.
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const int side = SideAt(GridCellAt(point));
        if (side != kSideNone && m_page.IsAvailable(side)) {
            m_page.ToggleSide(side);
        }
        return 0;
    }
    if (message == WM_SIZE) {
        Layout(LOWORD(lParam), HIWORD(lParam));
    }
    return CSSChildControl::WindowProc(message, wParam, lParam);
}

// Fills the 2 by 2 pixels that end just before (x, y), since FillRect leaves out the right and
// bottom edges: (10, 10) covers 8 and 9 in both directions.
void CBorderPage::CBorderPreview::DrawCorner(HDC dc, int x, int y) const {
    RECT mark{x - 2, y - 2, x, y};
    HBRUSH grey = CreateSolidBrush(kCornerGrey);
    if (grey != nullptr) {
        FillRect(dc, &mark, grey);
        DeleteObject(grey);
    }
}

void CBorderPage::CBorderPreview::DrawItem(DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    RECT client = item->rcItem;
    // Laid out again from the rectangle being drawn, so GridCellAt maps later clicks to the same
    // grid the user sees.
    Layout(client.right - client.left, client.bottom - client.top);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));

    const bool insideRows = m_page.IsAvailable(kSideInsideHorizontal);
    const bool insideColumns = m_page.IsAvailable(kSideInsideVertical);
    // The sample cells start one grid cell in from each edge. With an origin of 1 and cells of 7
    // pixels, left is 8, right is 1 + 13 * 7 - 1 = 91 and middleX is 1 + 7 * 7 - 1 = 49, so the
    // halves 8 to 49 and 50 to 91 are both 42 pixels wide.
    const int left = client.left + m_origin.x + m_cell.cx;
    const int top = client.top + m_origin.y + m_cell.cy;
    const int right = client.left + m_origin.x + kLastGridCell * m_cell.cx - 1;
    const int bottom = client.top + m_origin.y + kLastGridCell * m_cell.cy - 1;
    const int middleX = client.left + m_origin.x + 7 * m_cell.cx - 1;
    const int middleY = client.top + m_origin.y + 7 * m_cell.cy - 1;
    for (POINT corner :
         {POINT{left, top}, POINT{right + 1, top}, POINT{left, bottom + 1}, POINT{right + 1, bottom + 1}})
        DrawCorner(dc, corner.x, corner.y);
    if (insideRows) {
        DrawCorner(dc, left, middleY + 1);
        DrawCorner(dc, right + 1, middleY + 1);
    }
    if (insideColumns) {
        DrawCorner(dc, middleX + 1, top);
        DrawCorner(dc, middleX + 1, bottom + 1);
    }

    // CellBorder keeps its sides in the order top, left, bottom, right, which is the order of the
    // parameters. UpdateFlags comes after the loop so that it sees all four new styles and
    // colours.
    auto sideBorder = [this](CellBorder& border, int topSide, int leftSide, int bottomSide, int rightSide) {
        const int sides[4] = {topSide, leftSide, bottomSide, rightSide};
        for (int i = 0; i < 4; ++i) {
            const uint32_t style = m_page.Style(sides[i]);
            border.styles[i] = static_cast<uint8_t>(style);
            border.colors[i] = static_cast<uint8_t>(m_page.Color(sides[i]));
        }
        border.UpdateFlags();
    };
    CSSDC wrapper;
    wrapper.SetOutputDC(dc);
    wrapper.SetAttribDC(dc);
    {
        // The inner block ends the life of this state, which draws through the wrapper, before the
        // wrapper gives up the device context.
        DrawState state(&wrapper, m_page.Palette(), &ScreenPatternBrushes());
        const BorderLineMetrics metrics;
        CellBorder whole;
        sideBorder(whole, kSideTop, kSideLeft, kSideBottom, kSideRight);
        DrawCellBorders(whole, state, metrics, left, top, right, bottom, true, true);
        // The upper and left parts again, with the inner lines as their bottom and right.
        if (insideRows) {
            CellBorder upper;
            sideBorder(upper, kSideTop, kSideLeft, kSideInsideHorizontal, kSideRight);
            DrawCellBorders(upper, state, metrics, left, top, right, middleY, true, true);
        }
        if (insideColumns) {
            CellBorder leftPart;
            sideBorder(leftPart, kSideTop, kSideLeft, kSideBottom, kSideInsideVertical);
            DrawCellBorders(leftPart, state, metrics, left, top, middleX, bottom, true, true);
        }
    }
    // The device context belongs to whoever sent the draw request, so the wrapper hands it back
    // before it is destroyed.
    wrapper.ReleaseAttribDC();
    wrapper.ReleaseOutputDC();
}

//===-- CBorderPage -----------------------------------------------------------===//

CBorderPage::CBorderPage(CellFormatDesc& desc, CSSView* view, bool severalRows, bool severalColumns)
    : m_desc(desc), m_view(view) {
    // A side whose buttonId stays 0 does not exist for this selection, and loading, toggling and
    // storing all pass over it. The four outer sides always get theirs; an inside line needs a
    // neighbouring row or column to lie between.
    for (int side = kSideTop; side < kSideCount; ++side)
        m_sides[size_t(side)].buttonId = kSideButtons[side];
    if (severalRows)
        m_sides[kSideInsideHorizontal].buttonId = kSideButtons[kSideInsideHorizontal];
    if (severalColumns)
        m_sides[kSideInsideVertical].buttonId = kSideButtons[kSideInsideVertical];
}

// The description's own book comes first, then the view's. Without either the answer is null,
// which callers must check.
CSSPalette* CBorderPage::Palette() const {
    CSSBook* book = m_desc.book;
    if (book == nullptr && m_view != nullptr)
        book = m_view->GetBook();
    return book != nullptr ? book->GetPalette() : nullptr;
}

// The view's answer takes precedence; with neither view nor palette every index gives 0, which is
// black.
COLORREF CBorderPage::PaletteColor(int index) const {
    if (m_view != nullptr)
        return m_view->GetPaletteColor(index);
    const CSSPalette* palette = Palette();
    return palette != nullptr ? palette->GetRGB(index) : 0;
}

BOOL CBorderPage::OnInitDialog() {
    CSSPalette* palette = Palette();
    for (int side = 0; side < kSideCount; ++side) {
        Side& entry = m_sides[size_t(side)];
        if (entry.buttonId == 0)
            continue;
        const int descSide = DescSide(side);
        // A side the description leaves undefined gets kMixedStyle, which OnOK recognises and
        // stores as undefined again if the user never touches it.
        entry.style = m_desc.IsBorderDefined(descSide) ? m_desc.borderStyles[side] : kMixedStyle;
        // The page works with palette indices while the description holds RGB values, so the
        // closest entry is looked up here and OnOK converts back.
        entry.color = static_cast<uint16_t>(
            palette != nullptr ? palette->NearestIndex(m_desc.borderColors[side], kPaletteSize, -1) : 0);
    }
    CSSDialogPage::OnInitDialog();
    m_currentColor = 0;
    m_currentStyle = 1;
    // Both pickers take this page as their owner. OnPickerChanged does nothing until both exist,
    // so a notice sent during this setup cannot reach a null picker.
    m_colorPicker = std::make_unique<CColorSwatchPicker>(this, palette);
    m_colorPicker->SetAutomaticValue(0);
    m_colorPicker->SetSelection(kPickerExtraRow);
    m_styleGrid = std::make_unique<CLineStyleCombo>(this, palette);
    m_styleGrid->SetSelection(static_cast<int32_t>(m_currentStyle));
    m_styleGrid->Bind(IDC_BORDER_STYLE);
    m_colorPicker->Bind(IDC_BORDER_COLOR);
    // The control already has its size when it is subclassed and need not send another WM_SIZE, so
    // the grid is laid out here. Clicks before the first drawing then find a valid cell size.
    if (m_preview.SubclassDlgItem(IDC_BORDER_PREVIEW, this)) {
        RECT client{};
        GetClientRect(m_preview.GetSafeHwnd(), &client);
        m_preview.Layout(client.right, client.bottom);
    }
    const UINT actions[] = {IDC_BORDER_NONE, IDC_BORDER_OUTLINE, IDC_BORDER_INSIDE};
    const UINT actionIcons[] = {10170, 10169, 10168};
    // Icons go to all six side buttons, also to those UpdateButtons disables below, so an
    // unavailable side still shows what it stands for.
    for (int side = 0; side < kSideCount; ++side)
        if (HICON icon = LoadSideIcon(kSideIcons[side]))
            SendDlgItemMessageA(GetSafeHwnd(), kSideButtons[side], BM_SETIMAGE, IMAGE_ICON,
                                reinterpret_cast<LPARAM>(icon));
    for (int i = 0; i < 3; ++i)
        if (HICON icon = LoadSideIcon(actionIcons[i]))
            SendDlgItemMessageA(GetSafeHwnd(), actions[i], BM_SETIMAGE, IMAGE_ICON,
                                reinterpret_cast<LPARAM>(icon));
    UpdateButtons();
    return TRUE;
}

// Brings the buttons and the preview in line with m_sides; every change to a side has to end with
// this call to become visible.
void CBorderPage::UpdateButtons() {
    HWND page = GetSafeHwnd();
    for (int side = 0; side < kSideCount; ++side) {
        const Side& entry = m_sides[size_t(side)];
        HWND button = GetDlgItem(page, kSideButtons[side]);
        if (entry.buttonId == 0) {
            EnableWindow(button, FALSE);
            continue;
        }
        // BM_SETSTATE only changes how the button looks. It sends no BN_CLICKED, so this does not
        // come back through OnCommand and toggle the side again.
        SendMessageA(button, BM_SETSTATE, entry.style != 0, 0);
    }
    // One available inside line is enough to keep the button, since OnCommand skips the missing
    // one.
    if (!IsAvailable(kSideInsideHorizontal) && !IsAvailable(kSideInsideVertical))
        EnableWindow(GetDlgItem(page, IDC_BORDER_INSIDE), FALSE);
    // The handle is null when subclassing the preview did not succeed. No erase is asked for,
    // because DrawItem fills the whole background itself.
    if (m_preview.GetSafeHwnd() != nullptr)
        InvalidateRect(m_preview.GetSafeHwnd(), nullptr, FALSE);
}

void CBorderPage::ToggleSide(int side) {
    Side& entry = m_sides[size_t(side)];
    if (entry.buttonId == 0)
        return;
    // Only an exact match of style and colour removes the border; any difference replaces it. With
    // current style 1 and colour 0, a side of style 2 becomes style 1 on the first click and 0 on
    // the second. A removed border keeps its colour index.
    if (entry.style == m_currentStyle && entry.color == m_currentColor) {
        entry.style = 0;
    } else {
        entry.style = m_currentStyle;
        entry.color = m_currentColor;
    }
    UpdateButtons();
}

BOOL CBorderPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // A double click counts as a further click, like in the preview; other notifications go to the
    // base class.
    if (code != BN_CLICKED && code != BN_DOUBLECLICKED)
        return CSSDialogPage::OnCommand(wParam, lParam);
    // Sets the sides instead of toggling them, so pressing Outline or Inside twice leaves the
    // borders in place.
    auto give = [this](std::initializer_list<int> sides) {
        for (int side : sides) {
            Side& entry = m_sides[size_t(side)];
            if (entry.buttonId != 0) {
                entry.style = m_currentStyle;
                entry.color = m_currentColor;
            }
        }
    };
    if (id == IDC_BORDER_NONE) {
        // Mixed sides are cleared as well, so they no longer keep the differing borders of the
        // cells.
        for (Side& entry : m_sides)
            if (entry.buttonId != 0)
                entry.style = 0;
    } else if (id == IDC_BORDER_OUTLINE) {
        give({kSideTop, kSideLeft, kSideBottom, kSideRight});
    } else if (id == IDC_BORDER_INSIDE) {
        give({kSideInsideHorizontal, kSideInsideVertical});
    } else {
        const UINT* found = std::find(std::begin(kSideButtons), std::end(kSideButtons), id);
        if (found == std::end(kSideButtons))
            return CSSDialogPage::OnCommand(wParam, lParam);
        // The position in kSideButtons is the side number. ToggleSide refreshes the buttons
        // itself, hence the early return past the call below.
        ToggleSide(static_cast<int>(found - std::begin(kSideButtons)));
        return TRUE;
    }
    UpdateButtons();
    return TRUE;
}

void CBorderPage::OnPickerChanged() {
    if (m_colorPicker == nullptr || m_styleGrid == nullptr)
        return;
    // A negative choice, one without a palette index, falls back to index 0.
    const int32_t color = m_colorPicker->GetColorChoice();
    m_currentColor = static_cast<uint16_t>(color >= 0 ? color : 0);
    const int32_t style = m_styleGrid->GetSelection();
    // With nothing selected in the grid the last style stays current, whereas the colour above is
    // reset.
    if (style >= 0)
        m_currentStyle = static_cast<uint32_t>(style);
    m_styleGrid->SetColor(m_currentColor);
}

INT_PTR CBorderPage::DlgProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The message is not examined for which picker sent it; OnPickerChanged reads both again.
    if (message == WM_USER) {
        OnPickerChanged();
        return TRUE;
    }
    return CSSDialogPage::DlgProc(message, wParam, lParam);
}

void CBorderPage::OnOK() {
    CSSDialogPage::OnOK();
    for (int side = 0; side < kSideCount; ++side) {
        const Side& entry = m_sides[size_t(side)];
        // Sides the selection does not have leave the description as it was.
        if (entry.buttonId == 0)
            continue;
        // A side still mixed is marked undefined and its style and colour are not written. Every
        // other side is stored, including style 0, which sets the cells to no border there.
        const bool defined = entry.style != kMixedStyle;
        m_desc.SetBorderDefined(DescSide(side), defined);
        if (defined) {
            m_desc.borderStyles[side] = static_cast<uint8_t>(entry.style);
            m_desc.borderColors[side] = PaletteColor(entry.color);
        }
    }
}

std::unique_ptr<CSSDialogPage> NewBorderPage(CellFormatDesc& desc, CSSView& view) {
    bool severalRows = false;
    bool severalColumns = false;
    // One range has to span several rows or columns by itself: rows 2 to 3 count, while two
    // separate single cells do not, as no inside line lies between them. The range is a copy, so
    // Normalize does not alter the selection.
    for (CSSRange range : view.GetSelection().GetRanges()) {
        range.Normalize();
        severalRows = severalRows || range.lastRow > range.firstRow;
        severalColumns = severalColumns || range.lastCol > range.firstCol;
    }
    return std::make_unique<CBorderPage>(desc, &view, severalRows, severalColumns);
}
