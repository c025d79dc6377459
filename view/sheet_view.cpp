//===- view/sheet_view.cpp - The sheet view as the workbook sees it --------------===//

#include "view/sheet_view.h"

#include "foundation/error_codes.h"
#include "model/book.h"
#include "model/sheet.h"
#include "foundation/idle_pump.h"
#include "model/graphic_object.h"

#include <algorithm>
#include <cassert>

namespace {

/// Reports carry rows, columns and sheets 1-based.
int32_t OneBased(int32_t index) {
    return index + 1;
}

const char* ObjectName(const GraphicObject* object) {
    const char* name = object ? object->GetName() : nullptr;
    return name ? name : "";
}

int32_t ObjectId(const GraphicObject* object) {
    return object ? object->GetId() : 0;
}

} // namespace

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
    ReleaseIdlePump();
    Silence();
    LeaveBook(FALSE);
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        Detach();
    m_hWnd = nullptr;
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
    m_objectsNeedPlacing = true;
    m_selection.Clear();
    // The sheet is about to go (or the view moves on): a pointer kept past this
    // would be read by the next repaint or notification.
    m_sheet = nullptr;
}

void CSSView::ClearRegionAndSelection() {
    m_objectsNeedPlacing = true;
    m_selection.ClearObjects();
}

void CSSView::RenumberSheets(int32_t sheet) {
    if (!m_book)
        return;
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
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        Detach();
    m_hWnd = nullptr;
    if (window && !Attach(window))
        m_hWnd = window; // bound to another object: the view still names it
    if (m_hWnd && ::IsWindowVisible(m_hWnd))
        m_windowState |= kViewWindowVisible;
    else
        m_windowState &= uint16_t(~kViewWindowVisible);
    if (m_hWnd) {
        RECT client{};
        if (::GetClientRect(m_hWnd, &client))
            m_clientRect = CSSRect(client);
    }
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

//===-- Modified ---------------------------------------------------------------===//

void CSSView::SetModified() {
    if (m_book)
        m_book->AddFlags(kBookModified);
    CancelFormatPaint();
    ++m_changeCount;
    if (IsModifiedSent())
        return;
    AddStateFlags(kViewModifiedSent);
    if (!WillNotify(kNotifyModified))
        return;
    ViewPin pin(this);
    if (m_sink)
        m_sink->Modified();
    else
        SendNotification(kNotifyModified, 0, 0);
}

//===-- Notifications ----------------------------------------------------------===//

int32_t CSSView::SetNotifyEnable(UINT code, BOOL enable) {
    if (!IsViewNotifyCode(code))
        return SSErrorBadArgument;
    m_notifyEnables[code - kNotifyFirst] = enable ? TRUE : FALSE;
    return SSErrorNone;
}

int32_t CSSView::GetNotifyEnable(UINT code, BOOL& enable) const {
    if (!IsViewNotifyCode(code))
        return SSErrorBadArgument;
    enable = m_notifyEnables[code - kNotifyFirst];
    return SSErrorNone;
}

bool CSSView::WillNotify(UINT code) const {
    return m_notificationsOn && IsViewNotifyCode(code) && m_notifyEnables[code - kNotifyFirst];
}

LRESULT CSSView::SendNotification(UINT code, WPARAM wParam, LPARAM lParam) {
    if (!m_hostProc || !WillNotify(code))
        return 0;
    ViewPin pin(this);
    return m_hostProc(m_hWnd, code, wParam, lParam);
}

template <class SinkCall, class MessageCall>
void CSSView::Report(UINT code, SinkCall&& toSink, MessageCall&& toHost) {
    if (!WillNotify(code))
        return;
    ViewPin pin(this);
    if (m_sink)
        toSink(*m_sink);
    else
        toHost();
}

void CSSView::ReportPlain(UINT code, void (BookNotify::*operation)()) {
    Report(
        code, [&](BookNotify& sink) { (sink.*operation)(); }, [&] { SendNotification(code, 0, 0); });
}

void CSSView::ReportCell(UINT code, void (BookNotify::*operation)(int32_t, int32_t), int32_t row,
                         int32_t column) {
    Report(
        code, [&](BookNotify& sink) { (sink.*operation)(OneBased(row), OneBased(column)); },
        [&] {
            NotifyCellRecord record{OneBased(row), OneBased(column)};
            SendNotification(code, 0, reinterpret_cast<LPARAM>(&record));
        });
}

void CSSView::ReportObject(UINT code, void (BookNotify::*operation)(const char*, int32_t),
                           const GraphicObject* object) {
    Report(
        code, [&](BookNotify& sink) { (sink.*operation)(ObjectName(object), ObjectId(object)); },
        [&] {
            SendNotification(code, WPARAM(ObjectId(object)), reinterpret_cast<LPARAM>(ObjectName(object)));
        });
}

void CSSView::ReportEdit(UINT code, void (BookNotify::*operation)(char*, int32_t*), char* text,
                         int32_t* cancel) {
    Report(
        code, [&](BookNotify& sink) { (sink.*operation)(text, cancel); },
        [&] {
            NotifyEditRecord record{text, cancel ? *cancel : 0};
            SendNotification(code, 0, reinterpret_cast<LPARAM>(&record));
            if (cancel)
                *cancel = record.cancel;
        });
}

void CSSView::NotifySelChange() {
    ReportPlain(kNotifySelChange, &BookNotify::SelChange);
}
void CSSView::NotifyStartEdit(char* text, int32_t* cancel) {
    ReportEdit(kNotifyStartEdit, &BookNotify::StartEdit, text, cancel);
}
void CSSView::NotifyEndEdit(char* text, int32_t* cancel) {
    ReportEdit(kNotifyEndEdit, &BookNotify::EndEdit, text, cancel);
}
void CSSView::NotifyCancelEdit() {
    ReportPlain(kNotifyCancelEdit, &BookNotify::CancelEdit);
}
void CSSView::NotifyStartRecalc() {
    ReportPlain(kNotifyStartRecalc, &BookNotify::StartRecalc);
}
void CSSView::NotifyEndRecalc() {
    ReportPlain(kNotifyEndRecalc, &BookNotify::EndRecalc);
}
void CSSView::NotifyClick(int32_t row, int32_t column) {
    ReportCell(kNotifyClick, &BookNotify::Click, row, column);
}
void CSSView::NotifyDblClick(int32_t row, int32_t column) {
    ReportCell(kNotifyDblClick, &BookNotify::DblClick, row, column);
}
void CSSView::NotifyRClick(int32_t row, int32_t column) {
    ReportCell(kNotifyRClick, &BookNotify::RClick, row, column);
}
void CSSView::NotifyRDblClick(int32_t row, int32_t column) {
    ReportCell(kNotifyRDblClick, &BookNotify::RDblClick, row, column);
}
void CSSView::NotifyTakeFocus() {
    ReportPlain(kNotifyTakeFocus, &BookNotify::RequestFocus);
}
void CSSView::NotifyTopLeftChanged() {
    ReportPlain(kNotifyTopLeftChanged, &BookNotify::TopLeftChanged);
}

void CSSView::NotifyHelp(int32_t data, int32_t command) {
    Report(
        kNotifyHelp, [&](BookNotify& sink) { sink.Help(data, command); },
        [&] { SendNotification(kNotifyHelp, WPARAM(uint32_t(command)), LPARAM(data)); });
}

void CSSView::NotifyInvalidate(const CSSRect* rect) {
    RECT area{};
    const RECT* areaOrAll = nullptr;
    if (rect) {
        area = rect->ToRECT();
        areaOrAll = &area;
    }
    Report(
        kNotifyInvalidate, [&](BookNotify& sink) { sink.InvalidateRect(areaOrAll); },
        [&] { SendNotification(kNotifyInvalidate, 0, reinterpret_cast<LPARAM>(areaOrAll)); });
}

void CSSView::NotifyObjClick(const GraphicObject* object) {
    ReportObject(kNotifyObjClick, &BookNotify::ObjClick, object);
}
void CSSView::NotifyObjDblClick(const GraphicObject* object) {
    ReportObject(kNotifyObjDblClick, &BookNotify::ObjDblClick, object);
}
void CSSView::NotifyObjValueChanged(const GraphicObject* object, int32_t) {
    ReportObject(kNotifyObjValueChanged, &BookNotify::ObjValueChanged, object);
}
void CSSView::NotifyObjGotFocus(const GraphicObject* object) {
    ReportObject(kNotifyObjGotFocus, &BookNotify::ObjGotFocus, object);
}
void CSSView::NotifyObjLostFocus(const GraphicObject* object) {
    ReportObject(kNotifyObjLostFocus, &BookNotify::ObjLostFocus, object);
}

void CSSView::NotifyValidationFailed(char* entry, int32_t sheet, int32_t row, int32_t column, char* message,
                                     int16_t* action) {
    Report(
        kNotifyValidationFailed,
        [&](BookNotify& sink) {
            sink.ValidationFailed(entry, OneBased(sheet), OneBased(row), OneBased(column), message, action);
        },
        [&] {
            NotifyValidationRecord record{entry,   OneBased(sheet), OneBased(row), OneBased(column),
                                          message, action};
            SendNotification(kNotifyValidationFailed, 0, reinterpret_cast<LPARAM>(&record));
        });
}

void CSSView::NotifyFound(int32_t sheet, int32_t row, int32_t column, int32_t* cancel) {
    Report(
        kNotifyFound,
        [&](BookNotify& sink) { sink.Found(OneBased(sheet), OneBased(row), OneBased(column), cancel); },
        [&] {
            NotifyFoundRecord record{OneBased(sheet), OneBased(row), OneBased(column), cancel ? *cancel : 0};
            SendNotification(kNotifyFound, 0, reinterpret_cast<LPARAM>(&record));
            if (cancel)
                *cancel = record.cancel;
        });
}

void CSSView::NotifyBeforeReplace(char* text, int32_t sheet, int32_t row, int32_t column, int16_t* action) {
    Report(
        kNotifyBeforeReplace,
        [&](BookNotify& sink) {
            sink.BeforeReplace(text, OneBased(sheet), OneBased(row), OneBased(column), action);
        },
        [&] {
            NotifyReplaceRecord record{text, OneBased(sheet), OneBased(row), OneBased(column),
                                       action ? *action : int16_t(0)};
            SendNotification(kNotifyBeforeReplace, 0, reinterpret_cast<LPARAM>(&record));
            if (action)
                *action = record.action;
        });
}

void CSSView::NotifyODBCExecuteError(int32_t row, int32_t column, int16_t* action) {
    Report(
        kNotifyODBCExecuteError,
        [&](BookNotify& sink) { sink.ODBCExecuteError(OneBased(row), OneBased(column), action); },
        [&] {
            NotifyOdbcRecord record{OneBased(row), OneBased(column), action ? *action : int16_t(0)};
            SendNotification(kNotifyODBCExecuteError, 0, reinterpret_cast<LPARAM>(&record));
            if (action)
                *action = record.action;
        });
}

//===-- Invalidation -----------------------------------------------------------===//

void CSSView::RecordInvalid(const CSSRect* rect) {
    ++m_invalidation.requests;
    if (!rect) {
        m_invalidation.whole = true;
        return;
    }
    if (!m_invalidation.hasRect) {
        m_invalidation.rect = *rect;
        m_invalidation.hasRect = true;
        return;
    }
    CSSRect& all = m_invalidation.rect;
    all.Set(std::min(all.left, rect->left), std::min(all.top, rect->top), std::max(all.right, rect->right),
            std::max(all.bottom, rect->bottom));
}

void CSSView::Invalidate(const CSSRect* rect) {
    if (!IsRepaintOn() || m_invalidationLock != 0)
        return;
    RecordInvalid(rect);
    const bool visible = m_hWnd && ::IsWindowVisible(m_hWnd);
    m_windowState = visible ? uint16_t(m_windowState | kViewWindowVisible)
                            : uint16_t(m_windowState & ~kViewWindowVisible);
    if (visible) {
        RECT area{};
        if (rect)
            area = rect->ToRECT();
        ::InvalidateRect(m_hWnd, rect ? &area : nullptr, FALSE);
        return;
    }
    NotifyInvalidate(rect);
}

void CSSView::InvalidateRows(int16_t firstRow, int16_t lastRow, BOOL withHeadings) {
    if (!IsRepaintOn() || m_invalidationLock != 0)
        return;
    if (firstRow > lastRow)
        std::swap(firstRow, lastRow);
    ++m_invalidation.requests;
    if (!m_invalidation.hasRows) {
        m_invalidation.hasRows = true;
        m_invalidation.firstRow = firstRow;
        m_invalidation.lastRow = lastRow;
    } else {
        m_invalidation.firstRow = std::min(m_invalidation.firstRow, firstRow);
        m_invalidation.lastRow = std::max(m_invalidation.lastRow, lastRow);
    }
    if (withHeadings)
        m_invalidation.rowHeadings = true;
    const int16_t activeRow = m_selection.GetActiveCell().GetRow();
    if (firstRow <= activeRow && activeRow <= lastRow)
        AddStateFlags(kViewEditBarTextPending);
}

void CSSView::SetInvalidationPending(BOOL axes) {
    m_invalidationPending = true;
    if (axes)
        m_axesRefresh = true;
}

void CSSView::RefreshAll(BOOL markModified) {
    AddStateFlags(kViewSelectionRepaint | kViewEditBarTextPending);
    SetInvalidationPending(TRUE);
    AddStateFlags(kViewLayoutPending | kViewTabsLayoutPending);
    Invalidate(nullptr);
    if (markModified)
        SetModified();
}

void CSSView::RefreshCells() {
    // The cell area's pixels are the painter's; until it lays the view out the whole
    // view stands for it.
    Invalidate(nullptr);
    SetModified();
}

void CSSView::ObjectChanged(GraphicObject* object, BOOL needsPlacing, BOOL remove) {
    if (remove) {
        AddStateFlags(kViewSelectionRepaint);
        m_selection.RemoveObject(object);
        return;
    }
    if (needsPlacing)
        m_objectsNeedPlacing = true;
}

void CSSView::RepaintTabs() {
    AddStateFlags(kViewTabsLayoutPending);
    if (!IsRepaintOn() || m_invalidationLock != 0)
        return;
    m_invalidation.tabs = true;
    Invalidate(&m_tabArea);
}

ViewInvalidation CSSView::TakeInvalidation() {
    ViewInvalidation taken = m_invalidation;
    m_invalidation = ViewInvalidation{};
    return taken;
}

//===-- Device metrics ---------------------------------------------------------===//

BOOL CSSView::EnsureDeviceSetup() {
    // The painter computes the window pane's metrics; none exist before it.
    return FALSE;
}

CSSRect CSSView::ObjectAnchorToRect(const CSSObjectAnchor&) {
    return CSSRect();
}

int32_t CSSView::RectToAnchor(const CSSRect&, CSSObjectAnchor&) {
    // Pixels become cells through the pane's row and column layout, which the
    // painter builds.
    return SSErrorInvalidRequest;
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
