//===- view/sheet_view.cpp - The sheet view as the workbook sees it --------------===//

#include "view/sheet_view.h"

#include "foundation/error_codes.h"
#include "model/book.h"
#include "model/sheet.h"
#include "foundation/idle_pump.h"
#include "model/graphic_object.h"

#include <algorithm>
#include <cassert>

//===-- Construction and lifetime ----------------------------------------------===//

CSSView::CSSView() {
    m_settings.Init();
    m_windowInfo.Init();
    m_selection.SelectRange(CellRef(0, 0), CellRef(0, 0), CellRef(0, 0));
    AddRefIdlePump();
#ifdef ZT_POOL_FAILURE_HOOK
    ++s_liveCount;
#endif
}

CSSView::~CSSView() {
    assert(m_pins == 0 && "a pinned view is deleted through CSSView::Delete");
#ifdef ZT_POOL_FAILURE_HOOK
    --s_liveCount;
#endif
    // A pin taken while the view goes (a message its window receives meanwhile) must
    // not delete it a second time.
    m_deletePending = false;
    ReleaseIdlePump();
    Silence();
    StopDragTimer();
    ReleaseHostDataObject();
    // Silenced, the view ends its edit unstored and without showing the edited
    // sheet again; views pointing into it let go.
    DropCellEdit();
    m_editBar.reset();
    LeaveBook(FALSE);
    // The host owns the window: it is forgotten, never destroyed.
    ForgetWindow();
    if (s_activeView == this)
        s_activeView = nullptr;
}

void CSSView::Silence() {
    std::fill(std::begin(m_notifyEnables), std::end(m_notifyEnables), FALSE);
    m_sink = nullptr;
}

void CSSView::Delete(CSSView* view) {
    if (!view)
        return;
    if (view->m_pins != 0) {
        // A call to the owner is running on the view: it must find the view whole when
        // it returns, so the view only falls silent now and goes with the last pin.
        view->m_deletePending = true;
        view->Silence();
        return;
    }
    delete view;
}

void CSSView::Unpin() {
    assert(m_pins > 0 && "every Unpin has its Pin");
    if (--m_pins == 0 && m_deletePending)
        delete this;
}

//===-- Workbook, sheet and the chain of views ---------------------------------===//

void CSSView::LeaveBook(BOOL notify) {
    CSSBook* old = m_book;
    if (!old)
        return;
    // The edit belongs to the book's sheets.
    DropCellEdit();
    CancelFormatPaint();
    DetachFromBook();
    m_book = nullptr;
    m_sheet = nullptr;
    old->RemoveView(this);
    old->Release(notify != FALSE);
}

void CSSView::AttachToSheet(CSSBook* book, BOOL notify, BOOL reload, int32_t sheetIndex, BOOL forceReload) {
    if (!book) {
        ViewPin pin(this);
        LeaveBook(notify);
        return;
    }
    if (sheetIndex < 0 || sheetIndex >= book->GetSheetCount())
        sheetIndex = 0;
    CSSSheet* sheet = book->GetSheet(sheetIndex);
    if (book == m_book && sheet == m_sheet) {
        MarkSheetShown(sheetIndex);
        return;
    }
    // Leaving a book may tell its other views, and their owners may delete this one.
    ViewPin pin(this);
    const bool bookChanges = book != m_book;
    if (bookChanges) {
        LeaveBook(notify);
        m_book = book;
        book->AddRef();
        book->AddView(this);
    } else {
        CancelFormatPaint();
        DetachFromBook();
    }
    m_sheet = sheet;
    if (!sheet)
        return;
    MarkSheetShown(sheetIndex);
    if (reload)
        LoadSheetSettings(bookChanges || forceReload);
}

void CSSView::MarkSheetShown(int32_t sheetIndex) {
    m_windowInfo.activeSheet = int16_t(sheetIndex);
    // Commands act on every selected sheet: whatever brought the view here (another
    // workbook, a reset, a copy, window info taken from the book), the sheet it shows
    // must be one of them, and none may be a sheet that has gone.
    m_windowInfo.KeepShownSheetInGroup(sheetIndex, m_book->GetSheetCount());
}

void CSSView::DetachFromBook() {
    CancelTracking();
    // The placements point at the objects of the sheet being left.
    m_pane.DeletePlacements();
    m_pane.MarkObjectsForPlacing();
    m_selection.Clear();
    // The sheet is about to go (or the view moves on): a pointer kept past this
    // would be read by the next repaint or notification.
    m_sheet = nullptr;
}

void CSSView::ClearRegionAndSelection() {
    m_pane.DeletePlacements();
    m_pane.MarkObjectsForPlacing();
    m_selection.ClearObjects();
}

void CSSView::RenumberSheets(int32_t sheet) {
    if (!m_book)
        return;
    // The edited sheet's index may name another sheet now, or none.
    DropCellEdit();
    const int32_t count = m_book->GetSheetCount();
    if (count <= 0)
        return;
    sheet = std::clamp(sheet, 0, count - 1);
    // The group keeps the sheets that are still there and takes in the shown one;
    // the attach drops the rest.
    if (!m_windowInfo.IsSheetSelected(sheet))
        m_windowInfo.SetSheetSelected(sheet, true);
    AttachToSheet(m_book, FALSE, TRUE, sheet, FALSE);
}

void CSSView::LoadSheetSettings(BOOL withBookWindow) {
    SanitizeSettingsToLoad(withBookWindow);
    const bool modifiedSent = IsModifiedSent();
    const uint16_t wantAll = m_settings.permissionFlags & kWantAllWindowInfoChanges;
    if (withBookWindow && m_book) {
        m_book->GetWindowInfo().CopyTo(m_windowInfo);
        AttachToSheet(m_book, FALSE, FALSE, m_windowInfo.activeSheet, FALSE);
    }
    if (m_sheet) {
        const SheetViewSettings& stored = m_sheet->ViewSettings();
        m_settings.Assign(stored);
        m_selection.CopyFrom(stored.selection);
    }
    // Whether to follow every change is the view's own choice, never the sheet's.
    m_settings.permissionFlags =
        uint16_t((m_settings.permissionFlags & ~kWantAllWindowInfoChanges) | wantAll);
    UpdateSelectionShown();
    RefreshAll(FALSE);
    if (modifiedSent)
        AddStateFlags(kViewModifiedSent);
    else
        ClearStateFlags(kViewModifiedSent);
    HandSettingsToPane(true);
}

void CSSView::SaveWindowInfo() {
    if (m_hWnd) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        RECT area{};
        if (::GetWindowPlacement(m_hWnd, &placement))
            area = placement.rcNormalPosition;
        else
            area = m_clientRect.ToRECT();
        HDC screen = ::GetDC(nullptr);
        const int perInchX = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 0;
        const int perInchY = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
        if (screen)
            ::ReleaseDC(nullptr, screen);
        if (perInchX > 0 && perInchY > 0) {
            auto twips = [](LONG pixels, int perInch) {
                return int16_t(std::clamp<int64_t>(int64_t(pixels) * 1440 / perInch, INT16_MIN, INT16_MAX));
            };
            m_windowInfo.windowLeft = twips(area.left, perInchX);
            m_windowInfo.windowTop = twips(area.top, perInchY);
            m_windowInfo.windowWidth = twips(area.right - area.left, perInchX);
            m_windowInfo.windowHeight = twips(area.bottom - area.top, perInchY);
        }
    }
    m_settings.selection.CopyFrom(m_selection);
    if (m_book)
        m_windowInfo.CopyTo(m_book->GetWindowInfo());
    if (m_sheet)
        m_sheet->ViewSettings().Assign(m_settings);
}

void CSSView::UpdateSelectionShown() {
    const uint16_t mode = m_settings.GetShowSelections();
    const bool shown = mode == 1 || (mode == 2 && ((m_stateFlags & kViewActive) || m_messageBoxNesting > 0));
    if (shown)
        AddStateFlags(kViewSelectionShown);
    else
        ClearStateFlags(kViewSelectionShown);
}

//===-- Window, host and flags -------------------------------------------------===//

BOOL CSSView::SetWindow(HWND window) {
    ForgetWindow();
    if (window)
        Attach(window);
    if (m_hWnd) {
        m_inputContext = ::ImmGetContext(m_hWnd);
        RECT client{};
        if (::GetClientRect(m_hWnd, &client))
            m_clientRect = CSSRect(client);
        RegisterDropTarget();
    }
    CheckVisibility();
    AddStateFlags(kViewSelectionRepaint | kViewScrollBarsPending | kViewLayoutPending |
                  kViewTabsLayoutPending);
    return EnsureDeviceSetup();
}

BOOL CSSView::ResetUpdateRegion(HWND window) {
    return SetWindow(window);
}

void CSSView::SetClientSize(int32_t width, int32_t height) {
    m_clientRect = CSSRect(0, 0, width, height);
    AddStateFlags(kViewLayoutPending | kViewTabsLayoutPending);
}

void CSSView::SetRepaint(BOOL on) {
    if (!on) {
        ClearStateFlags(kViewRepaintOn);
        return;
    }
    AddStateFlags(kViewRepaintOn);
    Invalidate(nullptr);
    AddStateFlags(kViewSelectionRepaint);
}

bool CSSView::IsValidMode(int32_t mode) {
    return (mode >= 0 && mode <= 9) || mode == 101 || mode == 102;
}

bool CSSView::IsCreateMode(int32_t mode) {
    return mode != 0 && IsValidMode(mode);
}

int32_t CSSView::SetMode(int32_t mode) {
    if (!IsValidMode(mode))
        return SSErrorBadArgument;
    m_toolMode = mode;
    return SSErrorNone;
}

void CSSView::SetPolyEditMode(BOOL on) {
    m_polyEditMode = on;
    AddStateFlags(kViewSelectionRepaint);
}

//===-- The views of a sheet ---------------------------------------------------===//

void ViewIterator::Begin(CSSView* view) {
    m_start = view;
    m_sheet = view ? view->GetSheet() : nullptr;
    m_cursor = nullptr;
    m_started = false;
    m_done = view == nullptr;
}

CSSView* ViewIterator::Next() {
    if (m_done)
        return nullptr;
    if (!m_started) {
        m_started = true;
        CSSBook* book = m_start->GetBook();
        if (!book) {
            // A view without a book is the whole walk.
            m_done = true;
            return m_start;
        }
        m_cursor = static_cast<CSSView*>(book->GetFirstView());
    } else {
        m_cursor = static_cast<CSSView*>(m_cursor->GetNextView());
    }
    for (; m_cursor; m_cursor = static_cast<CSSView*>(m_cursor->GetNextView())) {
        if (m_cursor == m_start)
            return m_cursor;
        if (m_sheet && m_cursor->GetSheet() == m_sheet &&
            (m_cursor->GetSettings().permissionFlags & kWantAllWindowInfoChanges) != 0)
            return m_cursor;
    }
    m_done = true;
    return nullptr;
}
