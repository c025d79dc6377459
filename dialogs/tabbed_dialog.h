//===- dialogs/tabbed_dialog.h - The tabbed dialog host ----------*- C++ -*-===//
//
// Every property sheet of the system is one modal dialog, template 10156, that shows
// a tab control and one modeless child dialog per tab. The host creates all pages at
// once when it opens, sizes the tab control and itself to the largest page, places
// every page at the same origin inside the tab control and shows only the selected
// one. Leaving a tab, and OK, validate the page being left: a page whose data exchange
// refuses a field keeps the user on it. OK then lets every page write its values in
// the order added.
//
// Each concrete dialog remembers, in a static of its own class, the caption id of the
// page shown when it last closed (by OK or Cancel) and opens on that page again.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "dialogs/dialog_page.h"
#include "foundation/css_dialog.h"

#include <windows.h>

#include <array>

/// The host's tab control: it paints its background in the button face colour, so
/// that the pages' dialog background continues into it.
class CSSTabCtrl : public CSSWindow {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

/// The modal host of a set of dialog pages.
///
/// Invariants: m_pageCount <= kMaxPages; the pages are not owned (the concrete dialog
/// holds them as members, added by its constructor in tab order); while the dialog is
/// open m_currentPage is the index of the one visible page.
class CSSTabbedDialog : public CSSDialog {
public:
    static constexpr UINT kTemplateId = 10156;
    static constexpr UINT kTabControlId = 10297;
    static constexpr int kMaxPages = 10;

    /// A host titled with the string captionId over parent, without pages.
    CSSTabbedDialog(UINT captionId, CSSWindow* parent);
    ~CSSTabbedDialog() override;

    /// Appends a page (its tab comes last); FALSE, with nothing added, when the host
    /// already holds kMaxPages pages or the page is null.
    BOOL AddPage(CSSDialogPage* page);

    /// The tab control's TCN_SELCHANGE switches the page; the rest goes to the dialog.
    INT_PTR DlgProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// Every page cancels, the current page is remembered, and the dialog ends with 2.
    void OnCancel() override;
    /// Creates the pages and lays the dialog out around the largest; FALSE (the focus
    /// is on the tab control). A page that cannot be created ends the dialog with -1.
    BOOL OnInitDialog() override;
    /// Validates the current page (refused: it stays), lets every page write its
    /// values, remembers the current page and ends the dialog with 1.
    void OnOK() override;

    int GetPageCount() const noexcept { return m_pageCount; }
    CSSDialogPage* GetPage(int index) const noexcept;
    /// The index of the page shown.
    int GetCurrentPage() const noexcept { return m_currentPage; }
    /// The tab control (bound while the dialog is open).
    CSSTabCtrl& GetTabControl() noexcept { return m_tabControl; }

protected:
    /// The concrete class's remembered page: the caption id of the page last shown
    /// when a dialog of the class closed, 0 before the first.
    virtual UINT* GetLastPageStore() = 0;

private:
    /// The page being left validates; then the page of the selected tab is shown, or
    /// the tab of the page that refused is selected again.
    void SwitchToSelectedTab();
    /// Sizes and places the tab control, the pages, the host and its buttons.
    void LayOut(SIZE largestPage);
    /// The index of the page to open on: the remembered one, else 0.
    int RememberedPageIndex();
    void RememberCurrentPage();
    void ShowPage(int index, bool show);

    UINT m_captionId;
    CSSTabCtrl m_tabControl;
    std::array<CSSDialogPage*, kMaxPages> m_pages{};
    int m_pageCount = 0;
    int m_currentPage = 0;
    /// How far down the tab control the page area begins (tab row and edge).
    int m_pageAreaOffset = 0;
};
