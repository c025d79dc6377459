//===- dialogs/tabbed_dialog.cpp - The tabbed dialog host -------------------===//

#include "dialogs/tabbed_dialog.h"

#include "foundation/resource_strings.h"

#include <commctrl.h>

#include <algorithm>

namespace {

/// A window's rectangle in the client coordinates of `dialog`.
RECT RectInDialog(HWND window, HWND dialog) {
    RECT rect{};
    GetWindowRect(window, &rect);
    // A RECT is two adjacent points, so a count of 2 converts both corners in one call.
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

/// Moves a control of `dialog` by (dx, dy) without resizing it.
void MoveControlBy(HWND dialog, int id, int dx, int dy) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        return;
    }
    const RECT rect = RectInDialog(control, dialog);
    SetWindowPos(control, nullptr, rect.left + dx, rect.top + dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

/// The bottom of the lowest tab: the height of the tab rows.
int TabRowHeight(HWND tabs) {
    const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    int height = 0;
    // Tabs may wrap onto several rows. With tab bottoms at 20 and 40 the result is 40, and without
    // tabs it is 0.
    for (int i = 0; i < count; ++i) {
        RECT item{};
        if (SendMessageA(tabs, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item)) != 0) {
            height = std::max(height, static_cast<int>(item.bottom));
        }
    }
    return height;
}

} // namespace

LRESULT CSSTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        RECT client{};
        GetClientRect(m_hWnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
        // A nonzero answer tells Windows that the background is done, so no other brush is painted
        // over it.
        return 1;
    }
    return CSSWindow::WindowProc(message, wParam, lParam);
}

CSSTabbedDialog::CSSTabbedDialog(UINT captionId, CSSWindow* parent)
    : CSSDialog(kTemplateId, parent), m_captionId(captionId) {}

CSSTabbedDialog::~CSSTabbedDialog() = default;

// Pages have to be added before the dialog opens, because tabs and page windows are created only
// in OnInitDialog. The caller keeps ownership and must keep each page alive as long as the host
// uses it.
BOOL CSSTabbedDialog::AddPage(CSSDialogPage* page) {
    // The array holds kMaxPages; one more would be written past its end.
    if (page == nullptr || m_pageCount >= kMaxPages) {
        return FALSE;
    }
    m_pages[m_pageCount++] = page;
    return TRUE;
}

CSSDialogPage* CSSTabbedDialog::GetPage(int index) const noexcept {
    // Null for an index out of range lets callers pass the -1 that a tab control reports when
    // nothing is selected.
    return index >= 0 && index < m_pageCount ? m_pages[index] : nullptr;
}

INT_PTR CSSTabbedDialog::DlgProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // TCN_SELCHANGE arrives after the tab control has moved its selection, so a refused switch
        // has to be undone. Setting the selection with TCM_SETCURSEL sends no such notification,
        // so undoing it does not come back here.
        if (header != nullptr && header->idFrom == kTabControlId && header->code == TCN_SELCHANGE) {
            SwitchToSelectedTab();
            return TRUE;
        }
    }
    return CSSDialog::DlgProc(message, wParam, lParam);
}

BOOL CSSTabbedDialog::OnInitDialog() {
    CSSDialog::OnInitDialog();
    char title[256] = {};
    LoadResStringFit(title, m_captionId, sizeof title);
    SetWindowTextA(m_hWnd, title);
    m_tabControl.SubclassDlgItem(kTabControlId, this);
    HWND tabs = GetDlgItem(m_hWnd, kTabControlId);

    SIZE largest{0, 0};
    // Tab i is inserted for page i, and the rest of the class relies on the two indexes being
    // equal.
    for (int i = 0; i < m_pageCount; ++i) {
        CSSDialogPage& page = *m_pages[i];
        char caption[256] = {};
        LoadResStringFit(caption, page.PageCaptionId(), sizeof caption);
        TCITEMA item{};
        item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
        item.pszText = caption;
        item.iImage = -1;
        item.lParam = 0;
        SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
        if (!page.CreatePage(this)) {
            // A tab without its page could be neither shown nor validated.
            EndDialog(-1);
            return FALSE;
        }
        // A client rectangle starts at (0, 0), so right and bottom are the page's width and
        // height. The two maxima are taken separately and may come from different pages.
        RECT client{};
        GetClientRect(page.GetSafeHwnd(), &client);
        largest.cx = std::max(largest.cx, client.right);
        largest.cy = std::max(largest.cy, client.bottom);
    }
    // The layout needs every tab inserted, to measure the tab rows, and every page window created,
    // to place it.
    LayOut(largest);

    m_currentPage = RememberedPageIndex();
    SendMessageA(tabs, TCM_SETCURSEL, m_currentPage, 0);
    ShowPage(m_currentPage, true);
    SetFocus(tabs);
    // FALSE keeps Windows from moving the focus away from the tab control, which has just received
    // it.
    return FALSE;
}

void CSSTabbedDialog::LayOut(SIZE largestPage) {
    HWND tabs = GetDlgItem(m_hWnd, kTabControlId);
    if (tabs == nullptr) {
        return;
    }
    const int edgeX = GetSystemMetrics(SM_CXEDGE);
    const int edgeY = GetSystemMetrics(SM_CYEDGE);
    // The old rectangle is taken before the resize, since the growth of the host and the button
    // offsets are computed from it.
    const RECT oldTabs = RectInDialog(tabs, m_hWnd);
    const int rowHeight = TabRowHeight(tabs);
    // With a largest page of 300 x 200, edges of 2 and a tab row of 20, the control becomes 304 x
    // 224 and the pages start 2 across and 22 down inside it.
    const int width = largestPage.cx + 2 * edgeX;
    const int height = largestPage.cy + rowHeight + 2 * edgeY;
    m_pageAreaOffset = rowHeight + edgeY;
    SetWindowPos(tabs, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Every page at the same origin inside the tab control, in the host's coordinates.
    const int pageX = oldTabs.left + edgeX;
    const int pageY = oldTabs.top + m_pageAreaOffset;
    for (int i = 0; i < m_pageCount; ++i) {
        HWND page = m_pages[i]->GetSafeHwnd();
        if (page != nullptr) {
            // The pages are siblings of the tab control, so they go to the top of the z-order to
            // keep it from covering them.
            SetWindowPos(page, HWND_TOP, pageX, pageY, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }

    // The host and its buttons keep their margins around the tab control.
    const int dx = width - (oldTabs.right - oldTabs.left);
    const int dy = height - (oldTabs.bottom - oldTabs.top);
    RECT window{};
    GetWindowRect(m_hWnd, &window);
    SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left + dx, window.bottom - window.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    MoveControlBy(m_hWnd, IDOK, dx, dy);
    MoveControlBy(m_hWnd, IDCANCEL, dx, dy);
}

int CSSTabbedDialog::RememberedPageIndex() {
    const UINT* store = GetLastPageStore();
    if (store == nullptr || *store == 0) {
        return 0;
    }
    // The store holds a caption id and not an index, so the match survives a host opened with
    // other pages or another order. A remembered page that is absent now falls back to the first.
    for (int i = 0; i < m_pageCount; ++i) {
        if (m_pages[i]->PageCaptionId() == *store) {
            return i;
        }
    }
    return 0;
}

void CSSTabbedDialog::RememberCurrentPage() {
    UINT* store = GetLastPageStore();
    // A host without pages has no current page and leaves the store as it was.
    CSSDialogPage* page = GetPage(m_currentPage);
    if (store != nullptr && page != nullptr) {
        *store = page->PageCaptionId();
    }
}

void CSSTabbedDialog::ShowPage(int index, bool show) {
    CSSDialogPage* page = GetPage(index);
    if (page != nullptr && page->GetSafeHwnd() != nullptr) {
        ShowWindow(page->GetSafeHwnd(), show ? SW_SHOW : SW_HIDE);
    }
}

void CSSTabbedDialog::SwitchToSelectedTab() {
    HWND tabs = GetDlgItem(m_hWnd, kTabControlId);
    CSSDialogPage* leaving = GetPage(m_currentPage);
    // The page is asked before anything is hidden, so a refusal only has to put the tab selection
    // back.
    if (leaving != nullptr && !leaving->LeavePage()) {
        // The exchange has shown its message and focused the field: stay on the page.
        SendMessageA(tabs, TCM_SETCURSEL, m_currentPage, 0);
        return;
    }
    const int selected = static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
    if (GetPage(selected) == nullptr) {
        SendMessageA(tabs, TCM_SETCURSEL, m_currentPage, 0);
        return;
    }
    // m_currentPage still names the old page here. It changes between the two calls, which keeps
    // exactly one page visible.
    ShowPage(m_currentPage, false);
    m_currentPage = selected;
    ShowPage(m_currentPage, true);
}

void CSSTabbedDialog::OnOK() {
    CSSDialogPage* current = GetPage(m_currentPage);
    // Only the current page is checked, because any other page that was shown passed LeavePage
    // when the user left it. A refusal returns before any page's OnOK has run.
    if (current != nullptr && !current->LeavePage()) {
        SendDlgItemMessageA(m_hWnd, kTabControlId, TCM_SETCURSEL, m_currentPage, 0);
        return;
    }
    for (int i = 0; i < m_pageCount; ++i) {
        m_pages[i]->OnOK();
    }
    RememberCurrentPage();
    CSSDialog::OnOK();
}

void CSSTabbedDialog::OnCancel() {
    // LeavePage is not called, so a field with a refused value cannot keep the user from
    // cancelling.
    for (int i = 0; i < m_pageCount; ++i) {
        m_pages[i]->OnCancel();
    }
    RememberCurrentPage();
    CSSDialog::OnCancel();
}
