//===- view/sheet_tabs.cpp - The sheet tabs, the split box and the corner box ---===//
//
// The tab strip shows one tab per sheet from the first tab shown on, each a trapezoid
// as wide as its sheet's name plus some room for the slopes. Below the sheet the wide
// edge of a tab touches the sheet; above it the narrow edge faces away from it. The
// current sheet's tab is drawn last, on top of its neighbours, and joined to the
// sheet: its edge toward the sheet is left open.
//
//===----------------------------------------------------------------------===//

#include "foundation/device_context.h"
#include "foundation/module_state.h"
#include "model/book.h"
#include "model/draw_state.h"
#include "model/sheet.h"
#include "view/sheet_view.h"

#include <algorithm>
#include <cstring>

namespace {

/// The tab font: the module's, or the system's before start-up made it.
HGDIOBJ TabFont() {
    HFONT font = GetModuleState().scrollBarFont.GetHandle();
    return font ? HGDIOBJ(font) : ::GetStockObject(DEFAULT_GUI_FONT);
}

/// Selects an object into a raw context for as long as it lives.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(object ? ::SelectObject(dc, object) : nullptr) {}
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;
    ~Selected() {
        if (m_old)
            ::SelectObject(m_dc, m_old);
    }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

const char* SheetName(const CSSBook& book, int32_t sheet) {
    const CSSSheet* found = book.GetSheet(sheet);
    const char* name = found ? found->GetName().GetText() : nullptr;
    return name ? name : "";
}

/// The pens a tab strip draws with.
struct TabPens {
    CSSPen black{PS_SOLID, 1, RGB(0, 0, 0)};
    CSSPen grey{PS_SOLID, 1, RGB(128, 128, 128)};
    CSSPen white{PS_SOLID, 1, RGB(255, 255, 255)};
    CSSPen face{PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE)};
};

void Line(HDC dc, const CSSPen& pen, int x1, int y1, int x2, int y2) {
    ::SelectObject(dc, pen.GetHandle());
    ::MoveToEx(dc, x1, y1, nullptr);
    ::LineTo(dc, x2, y2);
}

void FillButtonFace(HDC dc, const CSSRect& rect) {
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    const RECT area = rect.ToRECT();
    HBRUSH face = GetModuleState().buttonFaceBrush.GetHandle();
    ::FillRect(dc, &area, face ? face : ::GetSysColorBrush(COLOR_BTNFACE));
}

/// One tab: its trapezoid filled and outlined, and its sheet's name.
void DrawTab(HDC dc, const SheetTabStrip& strip, const SheetTab& tab, const TabPens& pens) {
    const CSSRect& area = strip.tabArea;
    const bool current = tab.sheet == strip.currentSheet;
    const int left = tab.left, right = tab.right;
    const int wide = strip.atTop ? area.bottom - 2 : area.top;
    const int narrow = strip.atTop ? area.top + 1 : area.bottom - 2;
    const bool selected = strip.windowInfo && strip.windowInfo->IsSheetSelected(tab.sheet);

    const POINT corners[] = {{left, wide}, {left + 8, narrow}, {right - 3, narrow}, {right + 5, wide}};
    ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    {
        Selected brush(dc, ::GetSysColorBrush(selected ? COLOR_WINDOW : COLOR_BTNFACE));
        ::Polygon(dc, corners, 4);
    }
    Line(dc, pens.black, left, wide, left + 8, narrow);
    Line(dc, strip.atTop ? pens.black : pens.grey, left + 8, narrow, right - 4, narrow);
    if (!strip.atTop && !current)
        Line(dc, pens.grey, right - 4, narrow, right + 4, wide);
    else
        ::LineTo(dc, right - 3, narrow);
    Line(dc, pens.black, right - 3, narrow, right + 5, wide);
    if (!current) {
        Line(dc, pens.black, right + 5, wide, left, wide);
    } else if (strip.atTop) {
        Line(dc, pens.grey, right + 5, wide, left, wide);
    } else {
        // Only the pixel toward the right: the rest is open to the sheet.
        Line(dc, pens.black, right + 5, wide, right + 4, wide);
    }

    const char* name = SheetName(*strip.book, tab.sheet);
    RECT text = {left, area.top, right + 5, area.bottom};
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextA(dc, name, int(std::strlen(name)), &text, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
}

} // namespace

//===-- Layout -------------------------------------------------------------------===//

int32_t TabShareWidth(uint32_t share, int32_t width) {
    const int64_t perMille = std::min<uint32_t>(share, kMaxTabShare);
    return int32_t((perMille * width + 500) / 1000);
}

std::vector<SheetTab> LayoutSheetTabStrip(HDC measuring, const CSSBook& book, int32_t firstTab,
                                          const CSSRect& area) {
    std::vector<SheetTab> tabs;
    const int32_t count = book.GetSheetCount();
    if (count <= 0 || !measuring)
        return tabs;
    tabs.reserve(size_t(count));
    Selected font(measuring, TabFont());
    int32_t x = area.left;
    for (int32_t sheet = std::clamp(firstTab, 0, count - 1); sheet < count && x < area.right; ++sheet) {
        const char* name = SheetName(book, sheet);
        SIZE extent{};
        ::GetTextExtentPoint32A(measuring, name, int(std::strlen(name)), &extent);
        const int32_t right = std::min<int32_t>(x + extent.cx + kSheetTabPadding, INT16_MAX);
        tabs.push_back(SheetTab{int16_t(x), int16_t(right), sheet});
        x = right;
    }
    return tabs;
}

void CSSView::LayoutSheetTabs() {
    m_sheetTabs.clear();
    ClearStateFlags(kViewTabsLayoutPending);
    if (!m_book || m_book->GetSheetCount() <= 0)
        return;
    m_windowInfo.firstTab =
        int16_t(std::clamp<int32_t>(m_windowInfo.firstTab, 0, m_book->GetSheetCount() - 1));
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return;
    try {
        m_sheetTabs = LayoutSheetTabStrip(screen, *m_book, m_windowInfo.firstTab, m_tabArea);
    } catch (...) {
        ::ReleaseDC(nullptr, screen);
        throw;
    }
    ::ReleaseDC(nullptr, screen);
}

void CSSView::SetFirstTab(int32_t index) {
    if (!m_book || index < 0 || index >= m_book->GetSheetCount() || index == m_windowInfo.firstTab)
        return;
    m_windowInfo.firstTab = int16_t(index);
    LayoutSheetTabs();
    Invalidate(&m_tabArea);
}

//===-- Drawing ------------------------------------------------------------------===//

void DrawSheetTabStrip(CSSDC& dc, const SheetTabStrip& strip) {
    HDC hdc = dc.GetSafeHdc();
    const CSSRect& area = strip.tabArea;
    const CSSRect& split = strip.splitBox;
    TabPens pens;
    if (area.Width() > 0 && area.Height() > 0) {
        if (strip.atTop) {
            FillButtonFace(hdc, area);
        } else {
            const int right = split.Width() > 0 ? split.right : area.right;
            Selected pen(hdc, pens.black.GetHandle());
            ::MoveToEx(hdc, area.left, area.top, nullptr);
            ::LineTo(hdc, right, area.top);
            FillButtonFace(hdc, CSSRect(area.left, area.top + 1, area.right, area.bottom));
        }
    }
    if (split.Width() > 0 && split.Height() > 0) {
        Selected pen(hdc, pens.black.GetHandle());
        const CSSPen* lines[] = {&pens.black, &pens.white, &pens.face, &pens.grey};
        for (int n = 0; n < 4 && split.left + n < split.right; ++n)
            Line(hdc, *lines[n], split.left + n, split.top, split.left + n, split.bottom);
    }
    if (strip.tabs.empty() || !strip.book || area.Width() <= 0 || area.Height() <= 0)
        return;
    DrawState state(&dc);
    DrawStateScope saved(state);
    // The drawing state put its own objects back; the raw selections below are undone
    // by the restore.
    ::SelectObject(hdc, TabFont());
    dc.IntersectClipRectR(area);
    const SheetTab* current = nullptr;
    for (auto tab = strip.tabs.rbegin(); tab != strip.tabs.rend(); ++tab) {
        if (tab->sheet == strip.currentSheet)
            current = &*tab;
        else
            DrawTab(hdc, strip, *tab, pens);
    }
    if (current)
        DrawTab(hdc, strip, *current, pens);
}

void CSSView::DrawCornerBox(CSSDC& dc) const {
    const CSSRect& pane = m_pane.GetSheetArea();
    FillButtonFace(dc.GetSafeHdc(),
                   CSSRect(pane.right, pane.bottom, m_clientRect.right, m_clientRect.bottom));
}

void CSSView::DrawSheetTabs(HDC hdc) {
    if (!hdc)
        return;
    CSSDC& dc = *CSSDC::FromHandle(hdc);
    DrawCornerBox(dc);
    if (m_windowInfo.showTabs == 0 || !m_book)
        return;
    SheetTabStrip strip;
    strip.tabArea = m_tabArea;
    strip.splitBox = GetSplitBox();
    strip.atTop = m_windowInfo.showTabs == 2;
    strip.tabs = m_sheetTabs;
    strip.currentSheet = m_windowInfo.activeSheet;
    strip.book = m_book;
    strip.windowInfo = &m_windowInfo;
    DrawSheetTabStrip(dc, strip);
}
