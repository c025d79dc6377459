//===- control/property_pages.cpp - The pages only the property frame shows ---===//

#include "control/property_pages.h"

#include "control/book_control.h"
#include "control/property_page_control.h"
#include "dialogs/reference_exchange.h"
#include "foundation/css_window.h"
#include "foundation/data_exchange.h"
#include "foundation/resource_strings.h"
#include "view/book_notify.h"

#include <string>

namespace {

//===-- Events page ---------------------------------------------------------------===//

/// The enable a check box of the Events page shows: a flag the control keeps, or the
/// view's double-click notification.
constexpr int kViewDoubleClick = -1;

// Pairs a check box with the enable it edits. The flag is either an event flag for the control's
// Automation object or kViewDoubleClick, which LoadFromBook and OnOK must test for first because
// it is no event flag. An entry's position in the table is also its index in m_enables.
struct EventBox {
    int controlId;
    int flag;
};

/// In the order of the page's check boxes.
constexpr EventBox kEventBoxes[CEventsPage::kEventCount] = {
    {22810, kDoCancelEdit},      {22811, kDoClick},       {22812, kViewDoubleClick},
    {22813, kDoEndEdit},         {22814, kDoEndRecalc},   {22815, kDoObjClick},
    {22816, kDoObjDblClick},     {22817, kDoObjGotFocus}, {22818, kDoObjLostFocus},
    {22819, kDoObjValueChanged}, {22820, kDoRClick},      {22821, kDoRDblClick},
    {22822, kDoSelChange},       {22823, kDoStartEdit},   {22824, kDoStartRecalc},
    {22825, kDoTopLeftChanged},
};

constexpr UINT kDoubleClickNotification = kNotifyDblClick;

//===-- Sheet page ----------------------------------------------------------------===//

constexpr int kSheetList = 22815;
constexpr int kProtectionBox = 22818;
constexpr int kTopLeftEdit = 22811;
constexpr int kActiveCellEdit = 22817;
constexpr int kSelectionEdit = 22814;
constexpr int kAdvancedButton = 22819;

constexpr int kSheetNameSize = 256;

/// Re-enables the windows a modal dialog over the page disabled, however the dialog
/// ends.
class DisabledWindowChain {
public:
    // Keeps what DisableWindowChain returned, because the destructor must hand it back with the
    // same window to undo exactly this call.
    explicit DisabledWindowChain(HWND window) : m_window(window), m_stop(DisableWindowChain(window)) {}
    // A copy would run EnableWindowChain a second time for a single disabling.
    DisabledWindowChain(const DisabledWindowChain&) = delete;
    DisabledWindowChain& operator=(const DisabledWindowChain&) = delete;
    ~DisabledWindowChain() { EnableWindowChain(m_window, m_stop); }

private:
    HWND m_window;
    HWND m_stop;
};

} // namespace

//===-- CGeneralPropertyPage --------------------------------------------------------===//

namespace {

/// The controls of the property form that the template hides.
constexpr int kPropertyFormControls[] = {
    CGeneralOptionsPage::kTransferHeadingsBox,
    CGeneralOptionsPage::kTitleLabel,
    CGeneralOptionsPage::kTitleEdit,
    CGeneralOptionsPage::kEnabledBox,
    CGeneralOptionsPage::kBorderBox,
    CGeneralOptionsPage::kAllowDesignerBox,
    CGeneralOptionsPage::kLaunchDesignerButton,
};

int16_t AutomationBool(bool on) {
    return on ? int16_t{-1} : int16_t{0};
}

/// A check box over a 16-bit automation boolean.
void CheckAutomationBool(CSSDataExchange& exchange, int id, int16_t& value) {
    // The exchange works on an int check state, so the value is translated on the way in and
    // written back only when saving. Filling the controls leaves the field as it was; saving
    // normalises it, so a field holding 1 shows as checked and comes back as -1.
    int state = value != 0 ? BST_CHECKED : BST_UNCHECKED;
    exchange.Check(id, state);
    if (exchange.IsSaving()) {
        value = AutomationBool(state == BST_CHECKED);
    }
}

} // namespace

void CGeneralPropertyPage::ResetDefaults() {
    CGeneralOptionsPage::ResetDefaults();
    m_title[0] = '\0';
    m_enabled = 0;
    m_border = 0;
    m_allowDesigner = 0;
}

BOOL CGeneralPropertyPage::LoadFromBook(WPARAM flag) {
    // The book is looked up afresh wherever it is needed and not stored, since PageControlBook
    // keeps no reference to it.
    ZtBook* book = PageControlBook(GetControl());
    if (book == nullptr) {
        return FALSE;
    }
    const std::string title = book->Title();
    // A title too long for the field is shown empty rather than cut.
    const size_t length = title.size() < sizeof(m_title) ? title.size() : 0;
    // string::copy writes no terminator, so the next line adds it. With the 256-byte field, a
    // title of 255 bytes still fits; one of 256 bytes gives length 0 and an empty field.
    title.copy(m_title, length);
    m_title[length] = '\0';
    m_enabled = AutomationBool(book->Enabled());
    m_border = AutomationBool(book->BorderStyle() != 0);
    m_allowDesigner = AutomationBool(book->Automation().AllowDesigner() != 0);
    // The Options page loads last: it fills the controls, these fields with them.
    return CGeneralOptionsPage::LoadFromBook(flag);
}

BOOL CGeneralPropertyPage::OnInitDialog() {
    const BOOL result = CGeneralOptionsPage::OnInitDialog();
    // Runs after the base class's initialisation.
    for (int id : kPropertyFormControls) {
        ShowWindow(GetDlgItem(GetSafeHwnd(), id), SW_SHOW);
    }
    return result;
}

// The same calls serve both directions: the exchange either fills the controls from the fields or
// reads them back.
void CGeneralPropertyPage::DoDataExchange(CSSDataExchange* exchange) {
    CGeneralOptionsPage::DoDataExchange(exchange);
    exchange->Text(kTitleEdit, m_title, sizeof(m_title));
    CheckAutomationBool(*exchange, kEnabledBox, m_enabled);
    CheckAutomationBool(*exchange, kBorderBox, m_border);
    CheckAutomationBool(*exchange, kAllowDesignerBox, m_allowDesigner);
}

BOOL CGeneralPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kLaunchDesignerButton && HIWORD(wParam) == BN_CLICKED) {
        if (ZtBook* book = PageControlBook(GetControl())) {
            book->LaunchDesigner();
        }
        // The designer may have covered the frame for a long time.
        if (HWND frame = GetAncestor(GetSafeHwnd(), GA_ROOT)) {
            RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
        // Launching the designer is not an edit of the page, so SetModified is not called here.
        return TRUE;
    }
    return CGeneralOptionsPage::OnCommand(wParam, lParam);
}

void CGeneralPropertyPage::OnOK() {
    // The Options part is written first and does not depend on the lookup below; without a book
    // only the settings added by this page are skipped.
    CGeneralOptionsPage::OnOK();
    ZtBook* book = PageControlBook(GetControl());
    if (book == nullptr) {
        return;
    }
    book->SetTitle(m_title);
    book->PutEnabled(m_enabled != 0);
    // The box knows only on and off: a nonzero border style was loaded as checked and is written
    // back as 1.
    book->PutBorderStyle(m_border != 0 ? 1 : 0);
    book->Automation().SetAllowDesigner(m_allowDesigner != 0);
    // Sent once, after the last write, so a container that reads the properties in response sees
    // all the new values. DISPID_UNKNOWN stands for more than one property having changed.
    book->Automation().OnPropertyChanged(DISPID_UNKNOWN);
}

//===-- CEventsPage -----------------------------------------------------------------===//

BOOL CEventsPage::LoadFromBook(WPARAM) {
    ZtBook* book = PageControlBook(GetControl());
    if (book == nullptr) {
        return FALSE;
    }
    for (int index = 0; index < kEventCount; ++index) {
        const EventBox& box = kEventBoxes[index];
        if (box.flag == kViewDoubleClick) {
            // Starting from 0 makes the box show off if the call leaves the variable untouched.
            int enabled = 0;
            SSGetNotifyEnabled(book->GetView(), static_cast<int>(kDoubleClickNotification), &enabled);
            m_enables[index] = enabled != 0 ? 1 : 0;
        } else {
            m_enables[index] = book->Automation().EventFlag(box.flag) != 0 ? 1 : 0;
        }
    }
    // The page can be loaded before it has a window; the values then stay in m_enables alone.
    if (GetSafeHwnd() != nullptr) {
        UpdateData(FALSE);
    }
    return TRUE;
}

void CEventsPage::DoDataExchange(CSSDataExchange* exchange) {
    for (int index = 0; index < kEventCount; ++index) {
        exchange->Check(kEventBoxes[index].controlId, m_enables[index]);
    }
}

BOOL CEventsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only the notification code is tested, not the control id, so a click on whichever button of
    // the page marks it as changed.
    if (HIWORD(wParam) == BN_CLICKED) {
        SetModified();
        return TRUE;
    }
    return CSSPropertyPage::OnCommand(wParam, lParam);
}

void CEventsPage::OnOK() {
    CSSPropertyPage::OnOK();
    ZtBook* book = PageControlBook(GetControl());
    if (book == nullptr) {
        return;
    }
    // Writes all the enables, changed or not, each to the place LoadFromBook read it from.
    for (int index = 0; index < kEventCount; ++index) {
        const EventBox& box = kEventBoxes[index];
        const bool on = m_enables[index] != 0;
        if (box.flag == kViewDoubleClick) {
            SSSetNotifyEnabled(book->GetView(), static_cast<int>(kDoubleClickNotification), on ? 1 : 0);
        } else {
            book->Automation().SetEventFlag(box.flag, on);
        }
    }
    book->Automation().OnPropertyChanged(DISPID_UNKNOWN);
}

//===-- CDesignerSheetPage ----------------------------------------------------------===//

HSS CDesignerSheetPage::ControlView() const {
    ZtBook* book = PageControlBook(GetControl());
    return book != nullptr ? book->GetView() : 0;
}

// The list and the Advanced button are switched together. The constructor comes here through
// ResetDefaults before there is a window, hence the early return.
void CDesignerSheetPage::EnableSheetChoice(bool enable) {
    if (GetSafeHwnd() == nullptr) {
        return;
    }
    EnableWindow(GetDlgItem(GetSafeHwnd(), kSheetList), enable ? TRUE : FALSE);
    EnableWindow(GetDlgItem(GetSafeHwnd(), kAdvancedButton), enable ? TRUE : FALSE);
}

void CDesignerSheetPage::ResetDefaults() {
    if (GetSafeHwnd() != nullptr) {
        SendDlgItemMessageA(GetSafeHwnd(), kSheetList, CB_RESETCONTENT, 0, 0);
    }
    EnableSheetChoice(false);
    // -1 means that no list item is selected; list items count from 0.
    m_sheet = -1;
    m_protection = 0;
    m_topLeft = CellRef();
    m_activeCell = CellRef();
    m_selection[0] = '\0';
    m_unsavedChanges = false;
}

BOOL CDesignerSheetPage::LoadFromBook(WPARAM flag) {
    const HSS view = ControlView();
    if (view == 0) {
        return FALSE;
    }
    const bool severalControls = flag != 0;
    HWND page = GetSafeHwnd();
    if (page != nullptr) {
        SendDlgItemMessageA(page, kSheetList, CB_RESETCONTENT, 0, 0);
    }
    // With several controls the list stays empty and disabled and m_sheet stays -1, while the
    // fields below are still filled from the first control's view.
    EnableSheetChoice(!severalControls);
    m_sheet = -1;
    if (!severalControls) {
        int count = 0;
        SSGetNumSheets(view, &count);
        // Sheets count from 1 and list items from 0, so sheet 1 becomes item 0. The list must keep
        // the order of insertion, because OnSheetChosen derives the sheet from the item's
        // position. Without a window the loop does not run.
        for (int sheet = 1; page != nullptr && sheet <= count; ++sheet) {
            char name[kSheetNameSize] = {};
            SSGetSheetName(view, sheet, name, sizeof(name));
            SendDlgItemMessageA(page, kSheetList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
        int shown = 0;
        // Zero is taken as success here; otherwise m_sheet keeps -1 and no sheet is shown as
        // chosen.
        if (SSGetSheet(view, &shown) == 0) {
            m_sheet = shown - 1;
        }
    }
    int protection = 0;
    SSGetEnableProtection(view, &protection);
    m_protection = protection != 0 ? 1 : 0;
    // A view without a window has not laid out its panes: it stands at the top left.
    int topRow = 1;
    int leftColumn = 1;
    SSGetTopRow(view, &topRow);
    SSGetLeftCol(view, &leftColumn);
    // The view counts rows and columns from 1 and CellRef from 0: top row 5 and left column 3
    // become CellRef(4, 2). OnOK adds the 1 back.
    m_topLeft = CellRef(static_cast<int16_t>(topRow - 1), static_cast<int16_t>(leftColumn - 1));
    int activeRow = 1;
    int activeColumn = 1;
    SSGetActiveCell(view, &activeRow, &activeColumn);
    m_activeCell = CellRef(static_cast<int16_t>(activeRow - 1), static_cast<int16_t>(activeColumn - 1));
    // A nonzero result empties the text, so neither the previous selection nor a partly filled
    // buffer is shown.
    if (SSGetSelectionText(view, m_selection, sizeof(m_selection)) != 0) {
        m_selection[0] = '\0';
    }
    m_unsavedChanges = false;
    if (page != nullptr) {
        UpdateData(FALSE);
    }
    return TRUE;
}

void CDesignerSheetPage::DoDataExchange(CSSDataExchange* exchange) {
    exchange->ComboIndex(kSheetList, m_sheet);
    exchange->Check(kProtectionBox, m_protection);
    CellRefText(*exchange, kTopLeftEdit, m_topLeft);
    CellRefText(*exchange, kActiveCellEdit, m_activeCell);
    SelectionFormulaText(*exchange, kSelectionEdit, GetView(), m_selection, kSelectionTextSize);
}

BOOL CDesignerSheetPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT notification = HIWORD(wParam);
    if (id == kSheetList) {
        if (notification == CBN_SELCHANGE) {
            // Posted instead of handled here, so the combo box finishes its own notification
            // before OnSheetChosen shows a message or empties and refills the list.
            PostMessageA(GetSafeHwnd(), kSheetChosenMessage, 0, 0);
        }
        return TRUE;
    }
    if (id == kAdvancedButton && notification == BN_CLICKED) {
        RunAdvanced();
        return TRUE;
    }
    // These are the controls whose values wait for an apply. The sheet list is not among them,
    // because choosing a sheet takes effect at once.
    const bool edited =
        (id == kProtectionBox && notification == BN_CLICKED) ||
        ((id == kTopLeftEdit || id == kActiveCellEdit || id == kSelectionEdit) && notification == EN_CHANGE);
    if (edited) {
        // Two records of the same edit: m_unsavedChanges makes OnSheetChosen refuse another sheet,
        // while SetModified tells the frame that there is something to apply.
        m_unsavedChanges = true;
        SetModified();
        return TRUE;
    }
    return CSSPropertyPage::OnCommand(wParam, lParam);
}

INT_PTR CDesignerSheetPage::DlgProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kSheetChosenMessage) {
        OnSheetChosen();
        return TRUE;
    }
    return CSSPropertyPage::DlgProc(message, wParam, lParam);
}

void CDesignerSheetPage::OnSheetChosen() {
    HWND page = GetSafeHwnd();
    const HSS view = ControlView();
    if (page == nullptr || view == 0) {
        return;
    }
    const int chosen = static_cast<int>(SendDlgItemMessageA(page, kSheetList, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL gives a negative value when nothing is selected. Choosing the sheet already
    // shown needs no reload.
    if (chosen < 0 || chosen == m_sheet) {
        return;
    }
    if (m_unsavedChanges) {
        ResourceMessageBox(IDS_SHEET_CHANGE_UNSAVED, MB_OK | MB_ICONEXCLAMATION);
        // Puts the list back on the sheet still shown. CB_SETCURSEL raises no CBN_SELCHANGE, so
        // this does not start another round.
        SendDlgItemMessageA(page, kSheetList, CB_SETCURSEL, static_cast<WPARAM>(m_sheet), 0);
        return;
    }
    // Back from list item to sheet number: item 2 is sheet 3. The reload then takes the cells,
    // selection and protection from the view as it stands on that sheet. Flag 0 fits because the
    // list is enabled for a single control only.
    SSSetSheet(view, chosen + 1);
    LoadFromBook(0);
}

void CDesignerSheetPage::RunAdvanced() {
    // OnOK writes the member fields, so they are read from the controls first. If that fails,
    // nothing is written and the dialog does not open.
    if (!UpdateData(TRUE)) {
        return;
    }
    // Pending edits go to the view before Format Sheet opens, so the dialog starts from what the
    // page shows and the later reload does not discard them.
    OnOK();
    const HSS view = ControlView();
    if (view == 0) {
        return;
    }
    {
        // Format Sheet is modal over the view; the frame around the page must not take
        // input meanwhile.
        DisabledWindowChain disabled(GetSafeHwnd());
        SSFormatSheetDlg(view, ZT_ALL_PAGES, 0);
    }
    // Format Sheet may have changed values this page shows, so a reload is requested. It is posted
    // after the inner block, when the disabled windows have been enabled again.
    PostMessageA(GetSafeHwnd(), kReloadPageMessage, 0, 0);
}

void CDesignerSheetPage::OnOK() {
    CSSPropertyPage::OnOK();
    const HSS view = ControlView();
    if (view == 0) {
        return;
    }
    SSSetSelectionText(view, m_selection);
    // CellRef counts from 0 and the view from 1, so CellRef(4, 2) is written as row 5, column 3.
    // The top-left cell below is converted in the same way.
    SSSetActiveCell(view, m_activeCell.GetRow() + 1, m_activeCell.GetCol() + 1);
    SSSetTopRow(view, m_topLeft.GetRow() + 1);
    SSSetLeftCol(view, m_topLeft.GetCol() + 1);
    SSSetEnableProtection(view, m_protection);
    // With the values written, OnSheetChosen accepts another sheet again.
    m_unsavedChanges = false;
}
