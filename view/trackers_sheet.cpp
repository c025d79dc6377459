//===- view/trackers_sheet.cpp - Sheet tabs and the split box -----------------------===//
//
// The strip below the sheet: a press on a tab selects sheets (Shift a run from the
// active one, Control one more or one less) or shows the sheet; the split box
// between the tabs and the horizontal scroll bar moves their share of the strip.
//
//===----------------------------------------------------------------------===//

#include "view/tracker_support.h"

#include "model/book.h"

#include <algorithm>

//===-- Tab selection ----------------------------------------------------------===//

void CSSView::SetSheetSelected(int32_t sheet, bool selected) {
    m_windowInfo.SetSheetSelected(sheet, selected);
    RepaintTabs();
    NotifySelChange();
}

void CSSView::ToggleSheetSelected(int32_t sheet) {
    // The shown sheet is always one of the group.
    const bool selected = sheet == m_windowInfo.activeSheet || !m_windowInfo.IsSheetSelected(sheet);
    SetSheetSelected(sheet, selected);
}

//===-- Sheet tabs -------------------------------------------------------------===//

bool SheetTabTracker::HitTest(CSSView& view, int32_t x, int32_t y) {
    const RECT area = view.GetTabArea().ToRECT();
    if (!::PtInRect(&area, POINT{x, y}))
        return false;
    for (const SheetTab& tab : view.GetSheetTabs()) {
        if (x < tab.right) {
            m_tabLeft = tab.left;
            m_sheet = tab.sheet;
            return true;
        }
    }
    return false;
}

void SheetTabTracker::LButtonDown(CSSView& view, UINT keys, int32_t, int32_t) {
    CSSBook* book = view.GetBook();
    if (!book || m_sheet < 0 || m_sheet >= book->GetSheetCount())
        return;
    BookWindowInfo& info = view.GetWindowInfo();
    if (keys & MK_SHIFT) {
        const int32_t low = std::min<int32_t>(info.activeSheet, m_sheet);
        const int32_t high = std::max<int32_t>(info.activeSheet, m_sheet);
        for (int32_t sheet = 0; sheet < book->GetSheetCount(); ++sheet)
            info.SetSheetSelected(sheet, sheet >= low && sheet <= high);
        view.RepaintTabs();
        view.NotifySelChange();
        return;
    }
    if (keys & MK_CONTROL) {
        view.ToggleSheetSelected(m_sheet);
        return;
    }
    for (int32_t sheet = 0; sheet < book->GetSheetCount(); ++sheet)
        info.SetSheetSelected(sheet, false);
    view.ActivateSheet(m_sheet);
}

void SheetTabTracker::LButtonDblClk(CSSView&, UINT, int32_t, int32_t) {
    // Renaming opens the sheet-name dialog, which the dialogs bring; until they are
    // built a double click on a tab only selects it, as its press did.
}

//===-- Split box --------------------------------------------------------------===//

bool SplitBoxTracker::HitTest(CSSView& view, int32_t x, int32_t y) {
    const RECT box = view.GetSplitBox().ToRECT();
    return ::PtInRect(&box, POINT{x, y}) != FALSE;
}

void SplitBoxTracker::LButtonDown(CSSView& view, UINT, int32_t x, int32_t) {
    m_offset = x - view.GetSplitBox().right;
}

void SplitBoxTracker::MouseMove(CSSView& view, UINT, int32_t x, int32_t) {
    // A sheet area of no width has no share to divide (and nothing to divide by).
    const int32_t width = view.GetSheetAreaRect().Width();
    if (width <= 0)
        return;
    const int64_t share = (int64_t(x - m_offset) * 1000 + width / 2) / width;
    view.GetWindowInfo().tabShare = uint16_t(std::clamp<int64_t>(share, 0, kMaxTabShare));
    view.LayoutWindow();
    if (HWND window = view.GetSafeHwnd())
        ::UpdateWindow(window);
    if (HWND bar = view.GetHScrollBar().GetSafeHwnd())
        ::UpdateWindow(bar);
}
