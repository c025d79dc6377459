//===- dialogs/button_bar.h - A flat bar of bitmap buttons -------*- C++ -*-===//
//
// CSSButtonBar is a flat toolbar: a row, or a grid of a given number of columns, of
// buttons that each show one image of a strip bitmap, with hover, pressed, checked
// and disabled looks. The images' light-grey background is left out; a disabled
// button shows the image's silhouette embossed. DesignerToolBar turns the bar's
// clicks and hovering into WM_COMMAND and WM_MENUSELECT for the workbook designer's
// frame.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_window.h"

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// Words of a bar's item table, which ends with 0.
enum ButtonBarItemKind : uint32_t {
    kBarImageButton = 1, ///< followed by the command id
    kBarTextButton = 2,  ///< followed by the command id and a string id
    kBarSeparator = 3,
};

/// What a button looks like while the mouse tracks it.
enum ButtonBarDrawState : int {
    kBarDrawNormal = 0,
    kBarDrawHot = 1,
    kBarDrawPressed = 2,
};

/// The tracking states of the bar.
enum ButtonBarTracking : int {
    kBarTrackNone = 0,
    kBarTrackHover = 1,
    kBarTrackPressedInside = 2,
    kBarTrackPressedOutside = 3,
};

/// A bar of bitmap buttons.
///
/// Invariants: the tracked item is -1 exactly when the tracking state is none or it
/// names an item; the images are drawn only from a strip that loaded (a missing
/// bitmap draws nothing).
class CSSButtonBar : public CSSWindow {
public:
    struct Item {
        uint32_t kind = kBarSeparator;
        UINT command = 0;
        int image = -1; ///< image buttons: the index in the strip
        std::string text;
        RECT rect{};
        uint16_t checked = 0;
        uint16_t enabled = 1;
    };

    /// items: the item table up to its 0 (or its end); columns 0: one row. The
    /// bitmaps come from the language library first, then the own module; a disabled
    /// bitmap of 0 means the silhouette is derived from the strip.
    CSSButtonBar(std::span<const uint32_t> items, int columns, int imageWidth, int imageHeight, UINT bitmapId,
                 UINT disabledBitmapId, UINT secondDisabledBitmapId);
    ~CSSButtonBar() override;

    SIZE GetBarSize() const { return SIZE{m_barWidth, m_barHeight}; }
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    const Item& GetItem(int index) const { return m_items[static_cast<size_t>(index)]; }
    /// The button under the point (separators are none), or -1.
    int ItemAt(POINT point) const;
    /// Sets the checked flags (check) or the enabled flags from mask, bit n for item n
    /// (separators counted); an item whose flag changes is redrawn.
    void SetItemStates(uint32_t mask, bool check);
    int TrackedItem() const { return m_trackedItem; }
    int Tracking() const { return m_tracking; }
    bool HasImages() const { return m_strip != nullptr; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    virtual void OnClick(int item);
    virtual void OnHover(int item);
    virtual void OnLeave();
    /// Draws the image of item (centred in rect): transparent when enabled, the
    /// embossed silhouette when disabled.
    virtual void DrawImage(HDC dc, const RECT& rect, int item);

    /// Paints the bar's background and every item into dc.
    void Paint(HDC dc);

private:
    void LayOut(std::span<const uint32_t> items);
    void LoadImages(UINT bitmapId, UINT disabledBitmapId);
    void DrawButton(HDC dc, int item, int state);
    void Redraw(int item, int state);
    void OnMouseMove(POINT point, WPARAM keys);
    void OnButtonUp();
    void EndTracking();
    void Capture(bool take);

    int m_columns;
    int m_imageWidth;
    int m_imageHeight;
    int m_cellWidth;
    int m_cellHeight;
    std::vector<Item> m_items;
    int m_barWidth = 0;
    int m_barHeight = 0;
    int m_trackedItem = -1;
    int m_tracking = kBarTrackNone;
    bool m_ownCaptureChange = false;
    HBITMAP m_strip = nullptr;      ///< the images with their background black
    HBITMAP m_mask = nullptr;       ///< monochrome: 1 where the background is
    HBITMAP m_silhouette = nullptr; ///< monochrome: 0 where a disabled image shows
};

/// One of the workbook designer's two toolbars over its frame window.
class DesignerToolBar : public CSSButtonBar {
public:
    enum class Kind { Standard, Drawing };
    explicit DesignerToolBar(Kind kind);

    /// A child of the frame as wide as its client area and as high as the bar, at top.
    BOOL Create(int top, DWORD style, CSSWindow* frame);
    /// Moves the bar to top, keeping its size.
    void MoveTo(int top);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnClick(int item) override;
    void OnHover(int item) override;
    void OnLeave() override;

private:
    HWND m_frame = nullptr;
    int m_top = 0;
};
