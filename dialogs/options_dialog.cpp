//===- dialogs/options_dialog.cpp - The Options dialog and its pages ------------===//

#include "dialogs/options_dialog.h"

#include "dialogs/reference_exchange.h"
#include "foundation/common_dialogs.h"
#include "foundation/data_exchange.h"
#include "foundation/resource_strings.h"
#include "model/book.h"
#include "model/view_settings.h"
#include "view/sheet_view.h"
#include "view/view_setters.h"

#include <cstring>

namespace {

/// Copies text into buffer (size bytes); empty, and false, when it does not fit whole.
bool CopyWholeOrNothing(char* buffer, size_t size, const char* text) {
    // A null text counts as an empty one, so it copies as "" and returns true.
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    // The terminator needs a byte of its own: with a size of 256, a text of 255 characters fits
    // and one of 256 is refused.
    if (length >= size) {
        buffer[0] = '\0';
        return false;
    }
    // memcpy must not be given a null source even for zero bytes, so an empty text skips it.
    if (length != 0)
        std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return true;
}

bool HasFlag(uint16_t flags, uint16_t flag) {
    return (flags & flag) != 0;
}

/// The controls of a page's own that change what the page holds (not OK and Cancel).
bool IsPageControl(WPARAM wParam) {
    const UINT id = LOWORD(wParam);
    return id != IDOK && id != IDCANCEL;
}

/// Whether a General page command changes a value: a click or a list's selection
/// (notifications 0, 1 and 5) or an edit change.
bool ChangesGeneralValue(WPARAM wParam) {
    // The codes are compared without regard to the kind of control that sent them. Other
    // notifications, such as focus changes, are left to the base page.
    switch (HIWORD(wParam)) {
    case BN_CLICKED:
    case CBN_SELCHANGE:
    case CBN_EDITCHANGE:
    case EN_CHANGE:
        return true;
    default:
        return false;
    }
}

} // namespace

//===-- General ------------------------------------------------------------------===//

CGeneralOptionsPage::CGeneralOptionsPage() {
    ResetDefaults();
}

CGeneralOptionsPage::CGeneralOptionsPage(CSSView* view) : CSSPropertyPage(view) {
    // A virtual call in a constructor runs this class's version, so a page derived from this one
    // must reset its own fields itself. The defaults go in first because the load leaves the
    // fields alone when there is no view.
    ResetDefaults();
    LoadFromBook(0);
}

void CGeneralOptionsPage::ResetDefaults() {
    m_appName[0] = '\0';
    m_titleTooLong = false;
    m_showEditBar = 0;
    m_showCellReference = 0;
    m_showTabs = 0;
    m_showTypeMarkers = 0;
    m_transferHeadings = 0;
    m_transferRange.Set(0, 0, 0, 0, kMaxRow, kMaxCol);
}

BOOL CGeneralOptionsPage::LoadFromBook(WPARAM) {
    CSSView* view = GetView();
    if (view == nullptr)
        return FALSE;
    // Recomputed at each load, so that OnOK can tell a field that was blank from the start from
    // one the user cleared. A title of 300 characters shows as empty and sets the flag; one of 20
    // shows whole and clears it.
    m_titleTooLong = !CopyWholeOrNothing(m_appName, sizeof m_appName, view->GetTitle());
    const BookWindowInfo& info = view->GetWindowInfo();
    m_showEditBar = HasFlag(info.windowFlags, kShowEditBar);
    m_showCellReference = HasFlag(info.windowFlags, kShowEditBarCellRef);
    m_showTypeMarkers = HasFlag(info.windowFlags, kShowTypeMarkers);
    m_transferHeadings = HasFlag(info.windowFlags, kDataTransferHeadings);
    m_showTabs = info.showTabs;
    m_transferRange = info.dataTransferRange;
    // The constructor loads before the page has a window, and then filling the fields is enough. A
    // later load must also push them into the controls.
    if (GetSafeHwnd() != nullptr)
        UpdateData(FALSE);
    return TRUE;
}

void CGeneralOptionsPage::DoDataExchange(CSSDataExchange* exchange) {
    // The same list of calls serves both directions: fields to controls when showing, controls to
    // fields when saving. A field added to the page needs its line here as well as in LoadFromBook
    // and OnOK.
    exchange->Text(kAppNameEdit, m_appName, sizeof m_appName);
    exchange->Check(kEditBarBox, m_showEditBar);
    exchange->Check(kCellReferenceBox, m_showCellReference);
    exchange->ComboIndex(kTabsList, m_showTabs);
    exchange->Check(kTypeMarkersBox, m_showTypeMarkers);
    exchange->Check(kTransferHeadingsBox, m_transferHeadings);
    DataTransferRangeText(*exchange, kTransferRangeEdit, GetView(), m_transferRange);
}

BOOL CGeneralOptionsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (IsPageControl(wParam) && ChangesGeneralValue(wParam)) {
        SetModified();
        return TRUE;
    }
    return CSSPropertyPage::OnCommand(wParam, lParam);
}

void CGeneralOptionsPage::OnOK() {
    CSSView* view = GetView();
    // A failed exchange returns before the first write, so a refused field leaves the view as it
    // was.
    if (view == nullptr || !UpdateData(TRUE))
        return;
    // A title too long for the field was shown empty: left empty, it stays as it was.
    if (!m_titleTooLong || m_appName[0] != '\0')
        view->SetTitle(m_appName);
    view->SetShowEditBar(m_showEditBar != 0, m_showCellReference != 0);
    // A list with nothing chosen leaves the tabs as they are.
    if (m_showTabs >= 0)
        ViewsSetShowTabs(view, static_cast<uint16_t>(m_showTabs));
    view->SetShowTypeMarkers(m_showTypeMarkers != 0);
    // A reference into the view's own window info: the assignment below changes the view directly
    // and keeps the other flag bits.
    uint16_t& flags = view->GetWindowInfo().windowFlags;
    flags = m_transferHeadings != 0 ? static_cast<uint16_t>(flags | kDataTransferHeadings)
                                    : static_cast<uint16_t>(flags & ~kDataTransferHeadings);
    ViewsSetDataTransferRange(view, m_transferRange);
}

//===-- Calculation --------------------------------------------------------------===//

CCalculationPage::CCalculationPage() {
    ResetDefaults();
}

CCalculationPage::CCalculationPage(CSSView* view) : CSSPropertyPage(view) {
    ResetDefaults();
    LoadFromBook(0);
}

void CCalculationPage::ResetDefaults() {
    m_autoRecalc = 1;
    m_iteration = 0;
    m_maxChange = 0.0;
    m_maxIterations = 1;
    m_precisionAsDisplayed = 0;
    m_precisionAtLoad = 0;
    m_precisionConfirmed = false;
}

BOOL CCalculationPage::LoadFromBook(WPARAM) {
    CSSView* view = GetView();
    const CSSBook* book = view != nullptr ? view->GetBook() : nullptr;
    if (book == nullptr)
        return FALSE;
    m_autoRecalc = HasFlag(book->GetFlags(), kBookAutoRecalc);
    m_iteration = HasFlag(book->GetFlags(), kBookIteration);
    m_maxChange = book->GetMaxChange();
    m_maxIterations = book->GetMaxIterations();
    // The workbook stores the opposite sense of the check box: full precision kept means the box
    // is clear. OnOK inverts it again.
    m_precisionAsDisplayed = book->KeepsFullPrecision() ? 0 : 1;
    m_precisionAtLoad = m_precisionAsDisplayed;
    m_precisionConfirmed = false;
    if (GetSafeHwnd() != nullptr)
        UpdateData(FALSE);
    return TRUE;
}

void CCalculationPage::DoDataExchange(CSSDataExchange* exchange) {
    exchange->Check(kAutoRecalcBox, m_autoRecalc);
    exchange->Check(kIterationBox, m_iteration);
    exchange->TextDouble(kMaxChangeEdit, m_maxChange);
    // The limits apply to what the user typed. While showing, a workbook value outside them is
    // displayed without being refused.
    if (exchange->IsSaving())
        exchange->RangeDouble(m_maxChange, 0.0, kMaxChangeLimit);
    exchange->TextInt(kMaxIterationsEdit, m_maxIterations);
    if (exchange->IsSaving())
        exchange->RangeInt(m_maxIterations, kMinIterations, kMaxIterations);
    exchange->Check(kPrecisionAsDisplayedBox, m_precisionAsDisplayed);
    // The question comes up only for a change from off to on. Loaded as 0 and now 1 asks; loaded
    // as 1 does not, nor does a box switched on and off again before saving.
    if (exchange->IsSaving() && m_precisionAsDisplayed != 0 && m_precisionAtLoad == 0 &&
        !m_precisionConfirmed) {
        if (!ConfirmPrecisionLoss())
            exchange->Fail();
        // The page is saved again when its dialog applies it: asked once is enough.
        m_precisionConfirmed = true;
    }
}

bool CCalculationPage::ConfirmPrecisionLoss() {
    const ResourceString warning(IDS_PRECISION_WARNING);
    const char* title = GetView() != nullptr ? GetView()->GetTitle() : nullptr;
    // The second button, Cancel, is the default, so pressing Enter by reflex does not accept the
    // loss. The title falls back to "" because MessageBoxA shows "Error" for a null caption.
    return MessageBoxA(GetSafeHwnd(), warning.GetText(), title != nullptr ? title : "",
                       MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONEXCLAMATION) == IDOK;
}

BOOL CCalculationPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (IsPageControl(wParam) && IsModifyingCommand(wParam)) {
        // An earlier answer covers the box only until it is clicked: on, confirmed, off and on
        // again brings the question back at the next save.
        if (LOWORD(wParam) == kPrecisionAsDisplayedBox)
            m_precisionConfirmed = false;
        SetModified();
        return TRUE;
    }
    return CSSPropertyPage::OnCommand(wParam, lParam);
}

void CCalculationPage::OnOK() {
    CSSView* view = GetView();
    CSSBook* book = view != nullptr ? view->GetBook() : nullptr;
    if (book == nullptr || !UpdateData(TRUE))
        return;
    if (m_iteration != 0)
        book->AddFlags(kBookIteration);
    else
        book->ClearFlags(kBookIteration);
    book->SetMaxChange(m_maxChange);
    // The exchange has limited the count to 1 to 1000, so the narrowing to 16 bits loses nothing.
    book->SetMaxIterations(static_cast<uint16_t>(m_maxIterations));
    book->SetFullPrecision(m_precisionAsDisplayed == 0);
    // Last of the settings: turning it on runs the recalculation they make pending,
    // which tells the host of its results; the book is looked up again after it.
    if (const int32_t code = book->SetAutoRecalc(m_autoRecalc != 0))
        view->ShowErrorMessage(code, nullptr);
    // Reached after a failed recalculation too, since the other settings have been written by then
    // and may change what the views show.
    if (CSSBook* shown = view->GetBook())
        shown->InvalidateViews();
}

//===-- AutoFill -----------------------------------------------------------------===//

BOOL CAutoFillPage::OnInitDialog() {
    const BOOL result = CSSDialogPage::OnInitDialog();
    // One less than the buffer, leaving room for the terminator: the user can type 255 characters,
    // and AddList reads them back uncut.
    SendDlgItemMessageA(m_hWnd, kCurrentListEdit, EM_LIMITTEXT, kListTextBytes - 1, 0);
    FillLists();
    return result;
}

void CAutoFillPage::FillLists() {
    const HWND lists = GetDlgItem(m_hWnd, kListsList);
    // Read before the reset, which clears the selection along with the rows. With nothing selected
    // it is CB_ERR, -1.
    const auto remembered = static_cast<int>(SendMessageA(lists, CB_GETCURSEL, 0, 0));
    SendMessageA(lists, CB_RESETCONTENT, 0, 0);
    int count = 0;
    if (const CSSBook* book = m_view.GetBook()) {
        book->GetAutoFillItemsCount(count);
        // The workbook numbers its lists from 1 and the combo its rows from 0, so list n must land
        // in row n - 1.
        for (int n = 1; n <= count; ++n) {
            char text[kListTextBytes] = {};
            // A list that can't be read still gets a row, an empty one. Skipping it would shift
            // the later rows away from their list numbers.
            if (book->GetAutoFillItems(n, text, sizeof text) != 0)
                text[0] = '\0';
            SendMessageA(lists, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
    }
    const ResourceString newList(IDS_NEW_AUTOFILL_LIST);
    // Added last, so that its row equals the list count. This relies on the combo keeping the rows
    // in the order they were added.
    SendMessageA(lists, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(newList.GetText()));
    // With three lists, row 1 stays row 1. Adding from the new-list row 3 makes the count 4, so
    // row 3 is now the stored list and stays selected. Deleting the last of three leaves row 2
    // with a count of 2, which is the new-list row.
    const int selected = remembered >= 0 && remembered < count ? remembered : count;
    SendMessageA(lists, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the edit has to be brought up to date here.
    ShowSelectedList();
}

void CAutoFillPage::ShowSelectedList() {
    char text[kListTextBytes] = {};
    const CSSBook* book = m_view.GetBook();
    if (book != nullptr && !IsNewListSelected() &&
        book->GetAutoFillItems(SelectedListNumber(), text, sizeof text) != 0) {
        // Drops whatever a failed read may have left in the buffer.
        text[0] = '\0';
    }
    SetDlgItemTextA(m_hWnd, kCurrentListEdit, text);
    // The edit's modify flag is the page's only record of unsaved text. It is cleared after the
    // text is set and before the buttons, which depend on it, are updated.
    SendDlgItemMessageA(m_hWnd, kCurrentListEdit, EM_SETMODIFY, FALSE, 0);
    EnableButtons();
}

bool CAutoFillPage::IsEditModified() const {
    return SendDlgItemMessageA(m_hWnd, kCurrentListEdit, EM_GETMODIFY, 0, 0) != 0;
}

void CAutoFillPage::EnableButtons() {
    const bool modified = IsEditModified();
    // Add and Delete are never enabled together: changed text offers Add, an unchanged stored list
    // offers Delete, and the unchanged new-list row offers neither.
    EnableWindow(GetDlgItem(m_hWnd, kAddButton), modified ? TRUE : FALSE);
    EnableWindow(GetDlgItem(m_hWnd, kDeleteButton), !modified && !IsNewListSelected() ? TRUE : FALSE);
}

int CAutoFillPage::SelectedListNumber() const {
    const auto selected = static_cast<int>(SendDlgItemMessageA(m_hWnd, kListsList, CB_GETCURSEL, 0, 0));
    // No selection counts as the new-list row. With three lists, row 0 gives 1, while row 3 and no
    // selection both give 4.
    return selected < 0 ? ListCount() + 1 : selected + 1;
}

int CAutoFillPage::ListCount() const {
    int count = 0;
    if (const CSSBook* book = m_view.GetBook())
        book->GetAutoFillItemsCount(count);
    return count;
}

bool CAutoFillPage::IsNewListSelected() const {
    // The new-list row is the one numbered past the stored lists: with three lists, 4 > 3. Without
    // a workbook the count is 0, so this is true for whatever is selected.
    return SelectedListNumber() > ListCount();
}

void CAutoFillPage::AddList() {
    CSSBook* book = m_view.GetBook();
    if (book == nullptr)
        return;
    char text[kListTextBytes] = {};
    GetDlgItemTextA(m_hWnd, kCurrentListEdit, text, sizeof text);
    // A stored list is replaced under its own number; a new one goes one past the last.
    const int number = IsNewListSelected() ? ListCount() + 1 : SelectedListNumber();
    if (const int32_t code = book->SetAutoFillItems(number, text)) {
        m_view.ShowErrorMessage(code, nullptr);
        // Returning without a refill keeps the refused text in the edit, still marked modified, so
        // the user can correct it.
        return;
    }
    // Reads the lists back from the workbook, which also resets the modify flag and so switches
    // Add off.
    FillLists();
}

void CAutoFillPage::DeleteList() {
    CSSBook* book = m_view.GetBook();
    // The new-list row has no stored list behind it to delete.
    if (book == nullptr || IsNewListSelected())
        return;
    if (const int32_t code = book->DeleteAutoFillItems(SelectedListNumber())) {
        m_view.ShowErrorMessage(code, nullptr);
        return;
    }
    // The refill keeps the row, so the list that followed the deleted one becomes the selected
    // one, or the new-list row if none followed.
    FillLists();
}

BOOL CAutoFillPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case kListsList:
        if (HIWORD(wParam) == CBN_SELCHANGE)
            ShowSelectedList();
        return TRUE;
    case kCurrentListEdit:
        if (HIWORD(wParam) == EN_CHANGE)
            EnableButtons();
        return TRUE;
    case kAddButton:
        if (HIWORD(wParam) == BN_CLICKED)
            AddList();
        return TRUE;
    case kDeleteButton:
        if (HIWORD(wParam) == BN_CLICKED)
            DeleteList();
        return TRUE;
    default:
        return CSSDialogPage::OnCommand(wParam, lParam);
    }
}

void CAutoFillPage::OnOK() {
    // Without a window there is no edit to ask. With one, text already stored by Add is unmodified
    // and is not stored twice.
    if (GetSafeHwnd() != nullptr && IsEditModified())
        AddList();
}

//===-- Color --------------------------------------------------------------------===//

void CColorPalettePage::CSwatch::DrawItem(DRAWITEMSTRUCT* item) {
    if (m_page == nullptr)
        return;
    HDC dc = item->hDC;
    RECT rect = item->rcItem;
    const bool focused = (item->itemState & ODS_FOCUS) != 0;
    // Drawing is how keyboard movement reaches the page: the swatch gaining focus is redrawn and
    // records itself. Losing focus records nothing, so the choice survives a move to the Edit
    // button.
    if (focused)
        m_page->m_current = m_index;
    FrameRect(dc, &rect, GetSysColorBrush(focused ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW));
    // A focus or selection change alters just the outer frame, so the rest is left as drawn.
    if ((item->itemAction & ODA_DRAWENTIRE) == 0)
        return;
    // Each frame is one pixel wide, and the rectangle shrinks past it: a 20 by 20 button leaves 18
    // by 18 for the inner frame and 16 by 16 for the colour.
    InflateRect(&rect, -1, -1);
    FrameRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    InflateRect(&rect, -1, -1);
    const COLORREF color = m_page->EntryColor(m_index + kFirstUserColor);
    const COLORREF oldBack = SetBkColor(dc, color);
    // With ETO_OPAQUE and no text, this fills the rectangle with the background colour, so no
    // brush has to be created and freed.
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkColor(dc, oldBack);
}

CColorPalettePage::CColorPalettePage() {
    ResetDefaults();
}

CColorPalettePage::CColorPalettePage(CSSView* view) : CSSPropertyPage(view) {
    ResetDefaults();
    LoadFromBook(0);
}

void CColorPalettePage::ResetDefaults() {
    std::memcpy(m_entries, DefaultPaletteEntries(), sizeof m_entries);
}

COLORREF CColorPalettePage::EntryColor(int entry) const {
    // An entry outside the palette reads as black instead of reaching past the array.
    if (entry < 0 || entry >= kPaletteSize)
        return 0;
    const PALETTEENTRY& e = m_entries[entry];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

BOOL CColorPalettePage::LoadFromBook(WPARAM) {
    CSSView* view = GetView();
    CSSBook* book = view != nullptr ? view->GetBook() : nullptr;
    if (book == nullptr)
        return FALSE;
    // Must come before GetPalette, whose result is used without a null check.
    book->EnsurePalette();
    book->GetPalette()->GetEntries(m_entries);
    RepaintSwatches();
    return TRUE;
}

BOOL CColorPalettePage::OnInitDialog() {
    const BOOL result = CSSPropertyPage::OnInitDialog();
    // Used just to bind the swatch controls to their objects; it moves no values.
    CSSDataExchange bind(this, FALSE);
    for (int i = 0; i < kSwatchCount; ++i) {
        // Attached before binding, because a swatch without a page draws nothing.
        m_swatches[static_cast<size_t>(i)].Attach(this, i);
        bind.Control(kFirstSwatchId + i, m_swatches[static_cast<size_t>(i)]);
    }
    m_current = 0;
    return result;
}

void CColorPalettePage::RepaintSwatches() {
    if (GetSafeHwnd() == nullptr)
        return;
    for (int i = 0; i < kSwatchCount; ++i)
        RepaintSwatch(i);
}

void CColorPalettePage::RepaintSwatch(int index) {
    // The check matters: InvalidateRect with a null window repaints all windows on the screen. The
    // background is not erased because DrawItem covers the whole button.
    if (const HWND swatch = GetDlgItem(m_hWnd, kFirstSwatchId + index))
        InvalidateRect(swatch, nullptr, FALSE);
}

void CColorPalettePage::FocusCurrent() {
    // SetFocus with a null window would take the keyboard focus away from everything, hence the
    // check.
    if (const HWND swatch = GetDlgItem(m_hWnd, kFirstSwatchId + m_current))
        SetFocus(swatch);
}

void CColorPalettePage::EditCurrent() {
    // Starts from the page's copy, so it shows earlier edits that have not yet been written to the
    // workbook.
    ColorDialog dialog(EntryColor(CurrentEntry()), CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK)
        return;
    const COLORREF chosen = dialog.GetColor();
    PALETTEENTRY& entry = m_entries[CurrentEntry()];
    // The three colour bytes are replaced one by one; the entry's peFlags stays as it was.
    entry.peRed = GetRValue(chosen);
    entry.peGreen = GetGValue(chosen);
    entry.peBlue = GetBValue(chosen);
    SetModified();
    RepaintSwatch(m_current);
}

void CColorPalettePage::RestoreDefaults(bool allEntries) {
    const PALETTEENTRY(&defaults)[kPaletteSize] = DefaultPaletteEntries();
    if (allEntries) {
        // Covers the whole palette, including the eight entries below the first swatch that the
        // user can't edit singly.
        std::memcpy(m_entries, defaults, sizeof m_entries);
        RepaintSwatches();
    } else {
        m_entries[CurrentEntry()] = defaults[CurrentEntry()];
        RepaintSwatch(m_current);
    }
    SetModified();
    // The button that was clicked holds the focus; giving it back to the swatch lets the user go
    // on from there with the keyboard.
    FocusCurrent();
}

BOOL CColorPalettePage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT notification = HIWORD(wParam);
    if (id >= kFirstSwatchId && id < kFirstSwatchId + kSwatchCount) {
        // Any notification from a swatch makes it current before a double click opens the editor.
        // Id 10023, for example, gives index 3, which is palette entry 11.
        m_current = id - kFirstSwatchId;
        if (notification == BN_DOUBLECLICKED)
            EditCurrent();
        return TRUE;
    }
    if (notification != BN_CLICKED)
        return CSSPropertyPage::OnCommand(wParam, lParam);
    switch (id) {
    case kEditButton:
        EditCurrent();
        return TRUE;
    case kDefaultColorButton:
        RestoreDefaults(false);
        return TRUE;
    case kDefaultPaletteButton:
        RestoreDefaults(true);
        return TRUE;
    default:
        return CSSPropertyPage::OnCommand(wParam, lParam);
    }
}

void CColorPalettePage::OnOK() {
    CSSView* view = GetView();
    CSSBook* book = view != nullptr ? view->GetBook() : nullptr;
    // No UpdateData is needed: the edits are already in m_entries, as the swatches hold no values
    // of their own.
    if (book == nullptr)
        return;
    book->EnsurePalette();
    book->GetPalette()->SetEntries(m_entries);
    book->RepaintViews(false);
}

//===-- The dialog ---------------------------------------------------------------===//

COptionsDlg::COptionsDlg(DWORD mask, CSSView& view)
    : CSSTabbedDialog(IDS_OPTIONS_CAPTION, &view), m_general(&view), m_calculation(&view), m_autoFill(view),
      m_color(&view) {
    // A set top bit means the mask names the pages to leave out of the complement: 0xFFFFFBFF
    // becomes 0x400, which is AutoFill alone.
    if ((mask & kPageMaskInvalidBit) != 0)
        mask = ~mask;
    // The pages are members, constructed whatever the mask says; the mask decides which become
    // tabs. The dialog is given pointers to them, so they must live as long as it does.
    if ((mask & kGeneralPageBit) != 0)
        AddPage(&m_general);
    if ((mask & kCalculationPageBit) != 0)
        AddPage(&m_calculation);
    if ((mask & kAutoFillPageBit) != 0)
        AddPage(&m_autoFill);
    if ((mask & kColorPageBit) != 0)
        AddPage(&m_color);
}

int32_t RunOptionsDialog(CSSView& view, DWORD mask) {
    COptionsDlg dialog(mask, view);
    // The dialog and its pages live on this stack frame, so the call has to be modal. The result
    // is 0 whether the user accepts or cancels.
    view.DoModalDialog(dialog);
    return 0;
}
