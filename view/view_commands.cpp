//===- view/view_commands.cpp - Sheet, selection and book commands of the view ----===//
//
// The view's commands that act on the model: sheet activation and the selected-sheet
// block, selection, page breaks, the format painter's start, the per-view window
// flags, rebuilding the view's book after a load, the immediate update and the
// view's message boxes.
//
//===----------------------------------------------------------------------===//

#include "view/sheet_view.h"

#include "api/dialog_api.h"

#include "foundation/css_dialog.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/mbcs_strings.h"
#include "foundation/resource_strings.h"
#include "model/book.h"
#include "model/print_settings.h"
#include "model/sheet.h"
#include "resources/string_ids.h"
#include "model/graphic_object.h"
#include "model/object_list.h"

#include <algorithm>

//===-- Sheets -----------------------------------------------------------------===//

void CSSView::ActivateSheet(int32_t sheet) {
    if (!m_book)
        return;
    if (sheet < 0 || sheet >= m_book->GetSheetCount())
        sheet = 0;
    // A formula being typed points on the other sheet: its edit stays open.
    if (!IsPointing() && !EndCellEdit(TRUE))
        return;
    ViewPin pin(this);
    SaveWindowInfo();
    // A group of selected sheets shares one selection: it goes with the view. A sheet
    // outside the group becomes the group alone as it is attached.
    CSSSelection kept(nullptr);
    if (m_windowInfo.IsSheetSelected(sheet))
        kept.CopyFrom(m_selection);
    AttachToSheet(m_book, FALSE, TRUE, sheet, FALSE);
    Invalidate(nullptr);
    if (kept.GetRangeCount() != 0)
        m_selection.CopyFrom(kept);
    NotifySelChange();
}

int32_t CSSView::GetSelectedSheetRange(int32_t& first, int32_t& last) const {
    const int32_t count = m_book ? m_book->GetSheetCount() : 0;
    int32_t sheet = 0;
    while (sheet < count && !m_windowInfo.IsSheetSelected(sheet))
        ++sheet;
    if (sheet == count)
        return SSErrorSelection;
    first = sheet;
    while (sheet + 1 < count && m_windowInfo.IsSheetSelected(sheet + 1))
        ++sheet;
    last = sheet;
    for (int32_t after = last + 1; after < count; ++after) {
        if (m_windowInfo.IsSheetSelected(after))
            return SSErrorSelection;
    }
    return SSErrorNone;
}

int32_t CSSView::InsertSheets() {
    int32_t first = 0, last = 0;
    if (int32_t code = GetSelectedSheetRange(first, last))
        return code;
    try {
        return m_book->InsertSheets(first, last - first + 1);
    } catch (...) {
        return CurrentExceptionToCode(SSErrorNoMemory);
    }
}

int32_t CSSView::DeleteSelectedSheets() {
    int32_t first = 0, last = 0;
    if (int32_t code = GetSelectedSheetRange(first, last))
        return code;
    return m_book->DeleteSheets(first, last - first + 1);
}

//===-- Selection and scrolling ------------------------------------------------===//

int32_t CSSView::SetSelection(CellRef corner1, CellRef corner2, CellRef active, BOOL noScroll) {
    const int32_t code = m_selection.SelectRange(corner1, corner2, active);
    if (code == SSErrorNone && !noScroll)
        ShowActiveCell();
    return code;
}

int32_t CSSView::AddSelection(CellRef corner1, CellRef corner2) {
    return m_selection.AddRange(corner1, corner2, corner1);
}

int32_t CSSView::StartFormatPaint() {
    if (m_selection.GetRangeCount() != 1)
        return SSErrorOnlyOneRange;
    m_formatPaintSource = m_selection.GetRanges()[0];
    AddStateFlags(kViewFormatPainter);
    return SSErrorNone;
}

//===-- Page breaks ------------------------------------------------------------===//

namespace {

/// Adds a break before `position`. A page always starts at the first row (column):
/// a break before it is none, and none is kept.
int32_t InsertBreak(PageBreakList& breaks, int16_t position) {
    if (position <= 0)
        return SSErrorNone;
    try {
        breaks.Insert(position);
    } catch (const CSSException&) {
        return SSErrorNoMemory;
    }
    return SSErrorNone;
}

} // namespace

int32_t CSSView::AddRowPageBreak(int16_t row) {
    if (!m_sheet)
        return SSErrorNoTable;
    const int32_t code = InsertBreak(m_sheet->GetPrintSettings().RowBreaks(), row);
    RefreshAll(FALSE);
    return code;
}

int32_t CSSView::AddColPageBreak(int16_t column) {
    if (!m_sheet)
        return SSErrorNoTable;
    const int32_t code = InsertBreak(m_sheet->GetPrintSettings().ColumnBreaks(), column);
    RefreshAll(FALSE);
    return code;
}

void CSSView::RemoveRowPageBreak(int16_t row) {
    if (!m_sheet)
        return;
    m_sheet->GetPrintSettings().RowBreaks().Remove(row);
    RefreshAll(FALSE);
}

void CSSView::RemoveColPageBreak(int16_t column) {
    if (!m_sheet)
        return;
    m_sheet->GetPrintSettings().ColumnBreaks().Remove(column);
    RefreshAll(FALSE);
}

int32_t CSSView::AddPageBreak() {
    const CellRef active = m_selection.GetActiveCell();
    if (int32_t code = AddRowPageBreak(active.GetRow()))
        return code;
    return AddColPageBreak(active.GetCol());
}

void CSSView::RemovePageBreak() {
    const CellRef active = m_selection.GetActiveCell();
    RemoveRowPageBreak(active.GetRow());
    RemoveColPageBreak(active.GetCol());
}

int32_t CSSView::NextRowPageBreak(int32_t start, uint16_t& position) const {
    position = kNoPageBreak;
    return m_sheet ? m_sheet->GetPrintSettings().RowBreaks().FindFrom(start, position) : 0;
}

int32_t CSSView::NextColPageBreak(int32_t start, uint16_t& position) const {
    position = kNoPageBreak;
    return m_sheet ? m_sheet->GetPrintSettings().ColumnBreaks().FindFrom(start, position) : 0;
}

//===-- Drawing order ----------------------------------------------------------===//

// Moved objects come round again in the walk: the visit marks make each object move
// once, so the selected ones keep their order among themselves.
int32_t CSSView::BringToFront() {
    if (!m_sheet)
        return SSErrorNone;
    ObjectList& objects = m_sheet->Objects();
    objects.ClearMarks();
    for (GraphicObject* object = objects.GetHead(); object && !(object->GetFlags() & kObjFlagMarked);) {
        object->SetFlags(uint16_t(object->GetFlags() | kObjFlagMarked));
        GraphicObject* next = object->GetNext();
        if (m_selection.ContainsObject(object)) {
            objects.MoveToTail(object);
            ObjectChanged(object, TRUE, FALSE);
        }
        object = next;
    }
    return SSErrorNone;
}

int32_t CSSView::SendToBack() {
    if (!m_sheet)
        return SSErrorNone;
    ObjectList& objects = m_sheet->Objects();
    objects.ClearMarks();
    for (GraphicObject* object = objects.GetTail(); object && !(object->GetFlags() & kObjFlagMarked);) {
        object->SetFlags(uint16_t(object->GetFlags() | kObjFlagMarked));
        GraphicObject* previous = object->GetPrevious();
        if (m_selection.ContainsObject(object)) {
            objects.MoveToHead(object);
            ObjectChanged(object, TRUE, FALSE);
        }
        object = previous;
    }
    return SSErrorNone;
}

//===-- Per-view window flags --------------------------------------------------===//

namespace {

/// Sets or clears `bit` in `flags`; whether it changed.
bool StoreFlag(uint16_t& flags, uint16_t bit, BOOL on) {
    const uint16_t updated = on ? uint16_t(flags | bit) : uint16_t(flags & ~bit);
    const bool changed = updated != flags;
    flags = updated;
    return changed;
}

} // namespace

void CSSView::SetShowEditBar(BOOL shown, BOOL cellReference) {
    const bool barChanged = StoreFlag(m_windowInfo.windowFlags, kShowEditBar, shown);
    const bool referenceChanged = StoreFlag(m_windowInfo.windowFlags, kShowEditBarCellRef, cellReference);
    if (barChanged || referenceChanged)
        RefreshAll(TRUE);
}

void CSSView::SetShowTypeMarkers(BOOL shown) {
    // Asking for what is shown already changes nothing: no repaint, no Modified.
    if (StoreFlag(m_windowInfo.windowFlags, kShowTypeMarkers, shown))
        RefreshCells();
}

void CSSView::SetScrollToLastRC(BOOL on) {
    StoreFlag(m_windowInfo.windowFlags, kScrollToLastRC, on);
    AddStateFlags(kViewScrollBarsPending);
}

//===-- The book after a load --------------------------------------------------===//

int32_t CSSView::AfterLoad(BOOL relayout) {
    CSSBook* made = nullptr;
    try {
        if (m_book) {
            CancelTracking();
            // The sheets go with the clear: the view must not keep pointing at one.
            m_sheet = nullptr;
            m_book->Clear();
            m_book->SetDefaults();
            AttachToSheet(m_book, FALSE, TRUE, 0, FALSE);
        } else {
            made = new CSSBook();
            made->SetDefaults();
            AttachToSheet(made, FALSE, TRUE, 0, FALSE);
        }
        if (relayout) {
            m_book->EnsureBuiltinTables();
            LoadSheetSettings(TRUE);
            EnsureDeviceSetup();
        }
    } catch (...) {
        const int32_t code = CurrentExceptionToCode(SSErrorNoMemory);
        if (made) {
            if (m_book == made)
                AttachToSheet(nullptr, FALSE, FALSE, 0, FALSE); // the last reference: it goes
            else
                delete made;
        }
        return code;
    }
    return SSErrorNone;
}

//===-- Update and recalculation -----------------------------------------------===//

void CSSView::Update() {
    ViewPin pin(this);
    // The deferred update first: what follows reads the layout it brings up to date.
    UpdatePane();
    FlushSelectionHighlight();
    FlushEditBarText();
    // A drag in any view may be moving cells: recalculating under it would change
    // what the drag is tracking.
    if (m_book && GetTrackingView() == nullptr) {
        const uint16_t flags = m_book->GetFlags();
        if ((flags & kBookAutoRecalc) && (flags & kBookRecalcPending))
            RecalcBook(*m_book, -1);
    }
    if (m_stateFlags & kViewTopLeftChanged) {
        ClearStateFlags(kViewTopLeftChanged);
        NotifyTopLeftChanged();
    }
    if (m_updateCallback)
        m_updateCallback(m_updateData);
}

void CSSView::Recalc() {
    if (!m_book)
        return;
    m_book->AddFlags(kBookRecalcPending);
    RecalcBook(*m_book, -1);
}

void CSSView::RepaintAfterRecalc(BOOL start, BOOL clearMarks, BOOL repaint, int32_t sheetIndex) {
    if (!IsRepaintOn())
        return;
    if (sheetIndex >= 0 && sheetIndex != m_windowInfo.activeSheet)
        return; // the recalculation left the shown sheet alone
    if ((m_stateFlags & kViewLayoutPending) || m_pane.Rows().IsRequestPending() ||
        m_pane.Columns().IsRequestPending()) {
        // The next layout repaints everything anyway.
        if (repaint)
            Invalidate(nullptr);
        return;
    }
    if (!m_pane.IsDeviceSetUp())
        return;
    // The scrolling quadrant always, and each frozen one that exists.
    const bool rowsFrozen = m_pane.Rows().GetFrozenEntries() > 0;
    const bool colsFrozen = m_pane.Columns().GetFrozenEntries() > 0;
    const bool marks = start != FALSE, clear = clearMarks != FALSE, invalidate = repaint != FALSE;
    m_pane.MarkRecalcCells(marks, clear, invalidate, true, true);
    if (rowsFrozen)
        m_pane.MarkRecalcCells(marks, clear, invalidate, false, true);
    if (colsFrozen)
        m_pane.MarkRecalcCells(marks, clear, invalidate, true, false);
    if (rowsFrozen && colsFrozen)
        m_pane.MarkRecalcCells(marks, clear, invalidate, false, false);
}

void CSSView::AbandonEdit() {
    // Raised first: a report of the edit that is running now sees, when it returns,
    // that its entry no longer belongs to this workbook.
    RaiseEntryGeneration();
    EndCellEdit(FALSE);
}

INT_PTR CSSView::DoModalDialog(CSSDialog& dialog) {
    // The dialog pumps messages: the host may delete the view meanwhile, and while it
    // is up the view counts as showing a message box (its selection stays visible).
    ViewPin pin(this);
    const HWND focus = ::GetFocus();
    INT_PTR answer = 0;
    {
        struct Nesting {
            int32_t& count;
            explicit Nesting(int32_t& c) : count(c) { ++count; }
            ~Nesting() { --count; }
        } nesting(m_messageBoxNesting);
        answer = dialog.DoModal();
    }
    // The window that had the focus may have gone while the dialog was up.
    if (focus != nullptr && focus == m_hWnd && ::IsWindow(m_hWnd))
        NotifyTakeFocus();
    else if (focus != nullptr && focus != m_hWnd && ::IsWindow(focus))
        ::SetFocus(focus);
    return answer;
}

void CSSView::PasteSpecialDlg() {
    // The dialog lives in a layer above the view: it is reached through the launcher
    // the library installed, which makes the clipboard check and shows its refusal.
    if (const ViewDialogLauncher launch = GetViewDialogLauncher())
        launch(*this, ViewDialog::PasteSpecial, 0, FALSE, nullptr);
}

//===-- Message boxes ----------------------------------------------------------===//

int CSSView::MessageBox(const char* text, const char* caption, UINT style) {
    ViewPin pin(this);
    HWND focus = ::GetFocus();
    ++m_messageBoxNesting;
    const int answer = ::MessageBoxA(m_hWnd, text, caption, style);
    --m_messageBoxNesting;
    if (focus && ::IsWindow(focus) && focus != m_hWnd)
        ::SetFocus(focus);
    else if (focus == m_hWnd && m_hWnd)
        NotifyTakeFocus();
    return answer;
}

int CSSView::ErrorBox(const char* text, CSSView* owner) {
    CSSView* boxOwner = owner && owner->GetSafeHwnd() ? owner : this;
    if (boxOwner->GetSafeHwnd())
        return boxOwner->MessageBox(text, GetTitle(), MB_OK | MB_ICONEXCLAMATION);
    const ResourceString caption(IDS_APP_TITLE);
    return ::MessageBoxA(nullptr, text, caption.GetText(), MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

void CSSView::ShowErrorMessage(int32_t code, CSSView* owner) {
    if (code == SSErrorNone || code == SSErrorCancel)
        return;
    const ResourceString message{UINT(code)};
    char text[257];
    CSSStrCopyFit(text, message.GetText(), sizeof text);
    ErrorBox(text, owner);
}

void CSSView::ShowErrorMessageOwnedBy(int32_t code, HWND owner) {
    if (owner == nullptr) {
        ShowErrorMessage(code, nullptr);
        return;
    }
    if (code == SSErrorNone || code == SSErrorCancel)
        return;
    const ResourceString message{UINT(code)};
    char text[257];
    CSSStrCopyFit(text, message.GetText(), sizeof text);
    // The box pumps messages: the host may delete this view meanwhile.
    ViewPin pin(this);
    ++m_messageBoxNesting;
    ::MessageBoxA(owner, text, GetTitle(), MB_OK | MB_ICONEXCLAMATION);
    --m_messageBoxNesting;
}

void CSSView::Destroy(BOOL notify) {
    AttachToSheet(nullptr, notify, FALSE, 0, FALSE);
    Delete(this);
}

int32_t CSSView::GetHorzResolution() const {
    // The digit width is measured at the pane's zoomed resolution: widths convert
    // with the two together.
    if (m_pane.IsDeviceSetUp())
        return m_pane.zoomedPerInchX;
    HDC screen = ::GetDC(nullptr);
    const int32_t perInch = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return perInch > 0 ? perInch : 96;
}
