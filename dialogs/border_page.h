//===- dialogs/border_page.h - The Border page of Format Cells ---------*- C++ -*-===//
//
// The Border page sets the line style and colour of the four edges of the selection
// and of the lines between its rows and its columns. The user picks a style and a
// colour, then toggles sides with the side buttons or by clicking the preview. A side
// whose cells differ is "mixed" (style 255) and stays as it is in every cell unless
// the user changes it.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "dialogs/colour_picker.h"
#include "dialogs/dialog_page.h"
#include "resources/string_ids.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>

class CellFormatDesc;
class CSSPalette;
class CSSView;

/// The sides of the page, in the description's order.
enum BorderPageSide : int {
    kSideInsideHorizontal = 0,
    kSideInsideVertical = 1,
    kSideTop = 2,
    kSideLeft = 3,
    kSideBottom = 4,
    kSideRight = 5,
    kSideCount = 6,
    kSideNone = -1,
};

/// The "Border" page (template 12428).
class CBorderPage : public CSSDialogPage {
public:
    static constexpr uint32_t kMixedStyle = 255;
    static constexpr int kPreviewGrid = 14;

    /// Edits `desc` (which outlives the page) for `view` (may be null); the inside sides
    /// are available when some selected range spans several rows or several columns.
    CBorderPage(CellFormatDesc& desc, CSSView* view, bool severalRows, bool severalColumns);

    UINT PageTemplateId() const override { return IDD_BORDER_PAGE; }
    UINT PageCaptionId() const override { return IDS_BORDER_PAGE_TAB; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    INT_PTR DlgProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// Writes every available side that is not mixed back into the description.
    void OnOK() override;

    bool IsAvailable(int side) const { return m_sides[size_t(side)].buttonId != 0; }
    uint32_t Style(int side) const { return m_sides[size_t(side)].style; }
    uint16_t Color(int side) const { return m_sides[size_t(side)].color; }
    /// Gives `side` the current style and colour, or none when it has them already.
    void ToggleSide(int side);

    /// The preview: a 14 x 14 grid of whole cells centred in the control.
    class CBorderPreview : public CSSChildControl {
    public:
        explicit CBorderPreview(CBorderPage& page) : m_page(page) {}
        /// Lays the grid out for a client area of width by height pixels; a cell is at
        /// least one pixel across and down, however small the control.
        void Layout(int width, int height);
        SIZE CellSize() const { return m_cell; }
        /// The grid cell (column, row) under a client point, clamped to the grid.
        POINT GridCellAt(POINT point) const;
        /// The side that grid cell (column, row) toggles, or kSideNone.
        int SideAt(POINT cell) const;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
        void DrawItem(DRAWITEMSTRUCT* item) override;

    private:
        void DrawCorner(HDC dc, int x, int y) const;
        CBorderPage& m_page;
        SIZE m_cell{1, 1};
        POINT m_origin{0, 0};
    };

private:
    struct Side {
        UINT buttonId = 0;
        uint32_t style = 0;
        uint16_t color = 0;
    };

    void UpdateButtons();
    void OnPickerChanged();
    CSSPalette* Palette() const;
    COLORREF PaletteColor(int index) const;

    CellFormatDesc& m_desc;
    CSSView* m_view;
    std::array<Side, kSideCount> m_sides{};
    uint32_t m_currentStyle = 1;
    uint16_t m_currentColor = 0;
    std::unique_ptr<CLineStyleCombo> m_styleGrid;
    std::unique_ptr<CColorSwatchPicker> m_colorPicker;
    CBorderPreview m_preview{*this};
};

/// The Border page for the Format Cells dialog of `view`'s selection. Throws
/// std::bad_alloc.
std::unique_ptr<CSSDialogPage> NewBorderPage(CellFormatDesc& desc, CSSView& view);
