//===- dialogs/size_dialogs.cpp - Row Height and Column Width dialogs -----===//

#include "dialogs/size_dialogs.h"

#include "dialogs/measurement_units.h"
#include "foundation/resource_strings.h"
#include "resources/string_ids.h"
#include "model/book.h"
#include "model/reference_text.h"
#include "model/sheet.h"
#include "view/sheet_view.h"

#include <algorithm>
#include <vector>

namespace {

// These ids must agree with the dialog templates. Both templates share the ids of the separator
// and the unit list, which lets the helpers below serve the row and the column dialog alike.
constexpr UINT kRowHeightTemplate = 10147;
constexpr UINT kColumnWidthTemplate = 10149;
constexpr int kAutoRadio = 10271;
constexpr int kCustomRadio = 10272;
constexpr int kHeightEdit = 10176;
constexpr int kRowUseDefault = 10177;
constexpr int kRowChangeDefault = 10269;
constexpr int kWidthEdit = 10171;
constexpr int kColumnUseDefault = 10172;
constexpr int kColumnChangeDefault = 10276;
constexpr int kSeparator = 10273;
constexpr int kUnitList = 10218;
constexpr UINT kInvalidColumnWidth = 12411;
constexpr UINT kInvalidRowHeight = 12412;
constexpr UINT kDefaultRowHeightTitle = 12459;
constexpr UINT kDefaultColumnWidthTitle = 12460;
constexpr int kMaxTypedLength = 31;
// The limit on the typed number in whatever unit is chosen, so it alone does not bound the size in
// twips.
constexpr float kLargestTyped = 120.0f;
/// The tallest row a sheet keeps, in twips.
constexpr int32_t kMaxRowHeightTwips = 28800;

// The buffer starts zeroed, so a control that is missing or empty gives an empty string.
std::string ControlText(HWND dialog, int id) {
    char text[kMaxTypedLength + 2] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void ShowError(CSSView* view, HWND dialog, UINT id, int focusId) {
    const ResourceString message(id);
    if (view != nullptr) {
        view->ErrorBox(message.GetText(), nullptr);
    } else {
        MessageBoxA(dialog, message.GetText(), ResourceString(IDS_APP_TITLE).GetText(),
                    MB_OK | MB_ICONEXCLAMATION);
    }
    // Done after the message is closed: the focus returns to the refused field with its whole text
    // selected, so the next key typed replaces it.
    HWND edit = GetDlgItem(dialog, focusId);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
}

// Without a view the default metrics stand in, which lets the conversions run all the same.
WidthUnitMetrics MetricsOf(const CSSView* view) {
    return view != nullptr ? view->GetWidthUnitMetrics() : WidthUnitMetrics{};
}

/// Hides the default-only controls and closes the gap they leave: the group box ends
/// at the separator's top, what lies below them moves up, and the dialog shrinks by
/// the gap, half at the top and half at the bottom.
void CompactDefaultVariant(HWND dialog, int useDefaultId, int changeDefaultId) {
    HWND separator = GetDlgItem(dialog, kSeparator);
    HWND useDefault = GetDlgItem(dialog, useDefaultId);
    if (separator == nullptr || useDefault == nullptr) {
        return;
    }
    RECT top{};
    RECT bottom{};
    GetWindowRect(separator, &top);
    GetWindowRect(useDefault, &bottom);
    // Window rectangles come in screen coordinates, but SetWindowPos places a child in its
    // parent's client coordinates. A RECT is mapped as its two corner points.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&top), 2);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&bottom), 2);
    // The gap runs from the top of the separator to the bottom of the use-default control. With
    // these at 80 and 120 it is 40, and a button at 130 moves up to 90.
    const int gap = bottom.bottom - top.top;
    for (int id : {kSeparator, useDefaultId, changeDefaultId}) {
        ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    }
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    for (HWND child : children) {
        RECT rect{};
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        // The type bits mean "group box" only for buttons; other window classes use the same bits
        // for their own styles. The class name is therefore compared as well before a control is
        // resized.
        const bool groupBox = (GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX &&
                              GetDlgCtrlID(child) != useDefaultId;
        char className[16] = {};
        GetClassNameA(child, className, sizeof className);
        if (groupBox && lstrcmpiA(className, "Button") == 0) {
            // Only the height changes. It is held at 0 or more in case the box starts below the
            // separator.
            SetWindowPos(child, nullptr, 0, 0, rect.right - rect.left, std::max<LONG>(0, top.top - rect.top),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else if (rect.top >= bottom.bottom) {
            // Only controls that start at or below the end of the hidden block move; those above
            // it keep their place.
            SetWindowPos(child, nullptr, rect.left, rect.top - gap, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    RECT window{};
    GetWindowRect(dialog, &window);
    // Moving the top down by half the gap while the height loses all of it keeps the dialog
    // centred where it was: a gap of 40 takes 20 from each end.
    SetWindowPos(dialog, nullptr, window.left, window.top + gap / 2, window.right - window.left,
                 window.bottom - window.top - gap, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The list holds consecutive units, so its index plus `firstUnit` is the unit's code. The row list
// starts at centimetres and the column list at characters. With nothing selected the caller's unit
// is kept.
int32_t UnitFromList(HWND dialog, int32_t fallback, int32_t firstUnit) {
    const LRESULT index = SendDlgItemMessageA(dialog, kUnitList, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? fallback : static_cast<int32_t>(index) + firstUnit;
}

} // namespace

//===-- Row Height ---------------------------------------------------------===//

CRowHeightDlg::CRowHeightDlg(CSSView* view) : CSSDialog(kRowHeightTemplate, view), m_view(view) {
    // The converter turns kUnitCurrent into the code of a real unit. m_unit has to hold that code
    // because the list index and later comparisons are computed from it.
    UnitConverter current;
    current.Init(kUnitCurrent);
    m_unit = current.Code();
}

// Setting the text sends EN_CHANGE before the call returns. The flag lets OnCommand tell this from
// typing; without it, showing the default height would at once select Custom and clear the
// use-default box.
void CRowHeightDlg::SetEditText(const std::string& text) {
    m_settingText = true;
    SetDlgItemTextA(m_hWnd, kHeightEdit, text.c_str());
    m_settingText = false;
}

std::string CRowHeightDlg::EditText() const {
    return ControlText(m_hWnd, kHeightEdit);
}

// Takes size and mode from the sheet and asks ShowHeight to rebuild the text from them. Without a
// sheet the members stay as they are.
void CRowHeightDlg::LoadDefault() {
    const CSSSheet* sheet = m_view != nullptr ? m_view->GetSheet() : nullptr;
    if (sheet == nullptr) {
        return;
    }
    m_height = sheet->RowSizes().DefaultSize();
    m_autoCustom = sheet->RowSizes().IsDefaultAutomatic() ? 0 : 1;
    m_refresh = true;
}

// With m_refresh set the text is derived from m_height, or emptied for an automatic height;
// otherwise m_heightText is shown as it stands. Call it after changing the mode, unit or height,
// since it also sets the radio buttons, the check box and the list.
void CRowHeightDlg::ShowHeight() {
    if (m_refresh) {
        if (m_autoCustom == 1) {
            UnitConverter units;
            units.Init(m_unit);
            units.FromTwips(m_height);
            m_heightText = units.Format(3);
        } else {
            m_heightText.clear();
        }
    }
    CheckRadioButton(m_hWnd, kAutoRadio, kCustomRadio, m_autoCustom == 1 ? kCustomRadio : kAutoRadio);
    CheckDlgButton(m_hWnd, kRowUseDefault, m_useDefault ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessageA(m_hWnd, kUnitList, CB_SETCURSEL, static_cast<WPARAM>(m_unit - kUnitCentimetres), 0);
    SetEditText(m_heightText);
}

bool CRowHeightDlg::SaveHeight() {
    m_heightText = EditText();
    // An automatic height needs no number: whatever text is in the edit is accepted and m_height
    // keeps its value.
    if (m_autoCustom != 1) {
        return true;
    }
    UnitConverter units;
    units.Init(m_unit);
    // Both limits are needed: 30 inches passes the typed limit of 120 but makes 43200 twips, more
    // than the 28800 allowed. The second limit also guarantees that the cast to 16 bits below
    // loses nothing.
    if (!units.Parse(m_heightText.c_str(), kLargestTyped, 0.0f) || units.ToTwips() > kMaxRowHeightTwips) {
        ShowError(m_view, m_hWnd, kInvalidRowHeight, kHeightEdit);
        return false;
    }
    m_height = static_cast<uint16_t>(units.ToTwips());
    return true;
}

BOOL CRowHeightDlg::OnInitDialog() {
    CSSDialog::OnInitDialog();
    // Must come before ShowHeight, so that the sheet's default replaces the values the members
    // held before the dialog opened.
    if (m_useDefault) {
        LoadDefault();
    }
    SendDlgItemMessageA(m_hWnd, kHeightEdit, EM_LIMITTEXT, kMaxTypedLength, 0);
    ShowHeight();
    return TRUE;
}

void CRowHeightDlg::OnOK() {
    // SaveHeight decides by m_autoCustom whether the text must be a number, so the radio buttons
    // are read first. If it refuses the text, the dialog stays open.
    m_autoCustom = IsDlgButtonChecked(m_hWnd, kCustomRadio) == BST_CHECKED ? 1 : 0;
    if (SaveHeight()) {
        EndDialog(IDOK);
    }
}

BOOL CRowHeightDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Typing a height means a custom one that no longer follows the default, so both choices are
    // switched to match.
    if (id == kHeightEdit && code == EN_CHANGE && !m_settingText) {
        m_autoCustom = 1;
        m_useDefault = false;
        CheckRadioButton(m_hWnd, kAutoRadio, kCustomRadio, kCustomRadio);
        CheckDlgButton(m_hWnd, kRowUseDefault, BST_UNCHECKED);
        return TRUE;
    }
    if (id == kUnitList && code == CBN_SELCHANGE) {
        // The text is read in the unit it was typed in and shown again in the new one.
        UnitConverter units;
        units.Init(m_unit);
        const std::string text = EditText();
        const int32_t unit = UnitFromList(m_hWnd, m_unit, kUnitCentimetres);
        if (m_autoCustom == 1 && units.Parse(text.c_str(), kLargestTyped, 0.0f)) {
            // Capped because OK's tighter limit is not applied here: 120 inches are 172800 twips,
            // which the cast would wrap to 41728. An ordinary value goes through unchanged, so
            // 2.54 cm becomes 1440 twips and is shown as 1 inch.
            const int32_t twips = std::min(units.ToTwips(), int32_t(UINT16_MAX));
            m_unit = unit;
            m_height = static_cast<uint16_t>(twips);
            m_refresh = true;
            ShowHeight();
        } else {
            // With an automatic height or unreadable text there is nothing to convert; the edit
            // keeps its text, and what is typed next is read in the new unit.
            m_unit = unit;
        }
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case kRowUseDefault:
            m_useDefault = IsDlgButtonChecked(m_hWnd, kRowUseDefault) == BST_CHECKED;
            if (m_useDefault) {
                LoadDefault();
                ShowHeight();
            }
            return TRUE;
        case kAutoRadio:
        // Either radio button ends the use of the default. Custom brings back the number held in
        // m_height, while Auto empties the edit.
        case kCustomRadio:
            m_autoCustom = id == kCustomRadio ? 1 : 0;
            m_useDefault = false;
            m_refresh = true;
            ShowHeight();
            if (id == kCustomRadio) {
                SetFocus(GetDlgItem(m_hWnd, kHeightEdit));
            }
            return TRUE;
        case kRowChangeDefault: {
            CDefaultRowHeightDlg defaults(m_view);
            // The nested dialog writes the new default to the sheet itself. The values here are
            // loaded again only if this row follows the default; a height of its own stays.
            if (defaults.DoModal() == IDOK && m_useDefault) {
                LoadDefault();
                ShowHeight();
            }
            return TRUE;
        }
        default:
            break;
        }
    }
    return CSSDialog::OnCommand(wParam, lParam);
}

// Needs the dialog's window and controls, so it can run only once the base class has initialised
// them.
void CRowHeightDlg::MakeDefaultVariant(UINT titleId) {
    SetWindowTextA(m_hWnd, ResourceString(titleId).GetText());
    CompactDefaultVariant(m_hWnd, kRowUseDefault, kRowChangeDefault);
}

CDefaultRowHeightDlg::CDefaultRowHeightDlg(CSSView* view) : CRowHeightDlg(view) {
    m_useDefault = true; // the values start at the sheet's default
}

BOOL CDefaultRowHeightDlg::OnInitDialog() {
    CRowHeightDlg::OnInitDialog();
    // The flag was set in the constructor only to make the base class load the sheet's default.
    // From here on the value being edited is the default itself.
    m_useDefault = false;
    MakeDefaultVariant(kDefaultRowHeightTitle);
    return TRUE;
}

void CDefaultRowHeightDlg::OnOK() {
    m_autoCustom = IsDlgButtonChecked(m_hWnd, kCustomRadio) == BST_CHECKED ? 1 : 0;
    if (!SaveHeight()) {
        return;
    }
    if (CSSSheet* sheet = m_view != nullptr ? m_view->GetSheet() : nullptr) {
        // Unlike the base dialog, which leaves its result in the members, this one writes to the
        // sheet. For an automatic default, m_height is passed as it was before OK.
        sheet->RowSizes().SetDefaultSize(sheet, m_height, m_autoCustom == 0);
    }
    SetMetricMeasurement(m_unit == kUnitCentimetres);
    EndDialog(IDOK);
}

//===-- Column Width -------------------------------------------------------===//

CColumnWidthDlg::CColumnWidthDlg(CSSView* view) : CSSDialog(kColumnWidthTemplate, view), m_view(view) {
    const CSSBook* book = view != nullptr ? view->GetBook() : nullptr;
    // m_twips tells what m_width is stored in, twips or character units, and m_unit tells what the
    // user sees. The two may differ, so m_width must never change without m_twips being right for
    // it.
    m_twips = book != nullptr && book->KeepsWidthsInTwips();
    UnitConverter current;
    // A book that keeps widths in characters opens the dialog in characters; one that keeps twips
    // opens it in the current measurement unit.
    current.Init(m_twips ? kUnitCurrent : kUnitCharacters);
    m_unit = current.Code();
}

void CColumnWidthDlg::SetEditText(const std::string& text) {
    m_settingText = true;
    SetDlgItemTextA(m_hWnd, kWidthEdit, text.c_str());
    m_settingText = false;
}

std::string CColumnWidthDlg::EditText() const {
    return ControlText(m_hWnd, kWidthEdit);
}

void CColumnWidthDlg::LoadDefault() {
    const CSSSheet* sheet = m_view != nullptr ? m_view->GetSheet() : nullptr;
    const CSSBook* book = m_view != nullptr ? m_view->GetBook() : nullptr;
    if (sheet == nullptr) {
        return;
    }
    // Width and storage unit are read together, because the default is a number in the book's own
    // unit.
    m_width = sheet->ColumnSizes().DefaultSize();
    m_twips = book != nullptr && book->KeepsWidthsInTwips();
    m_refresh = true;
}

void CColumnWidthDlg::ShowWidth() {
    if (m_refresh) {
        // The conversion works on a copy, leaving m_width and m_twips a matching pair however
        // often the unit is switched. It runs only when the displayed and the stored kind differ,
        // as when a width kept in characters is shown in inches.
        uint16_t stored = m_width;
        const bool wantTwips = m_unit != kUnitCharacters;
        if (wantTwips != m_twips) {
            ConvertWidthUnits(MetricsOf(m_view), stored, wantTwips);
        }
        UnitConverter units;
        units.Init(m_unit);
        units.FromTwips(stored);
        m_widthText = units.Format(4);
    }
    CheckDlgButton(m_hWnd, kColumnUseDefault, m_useDefault ? BST_CHECKED : BST_UNCHECKED);
    // The unit's code is used directly as the index, since this list begins with characters; the
    // row list has to subtract its first unit.
    SendDlgItemMessageA(m_hWnd, kUnitList, CB_SETCURSEL, static_cast<WPARAM>(m_unit), 0);
    SetEditText(m_widthText);
}

bool CColumnWidthDlg::SaveWidth() {
    m_widthText = EditText();
    const bool twips = m_unit != kUnitCharacters;
    UnitConverter units;
    units.Init(m_unit);
    // The result goes to a local, and the members are set only after both the parse and the
    // conversion succeed. A refused text thus leaves the last good width and its storage unit in
    // place.
    uint16_t width = 0;
    if (!units.Parse(m_widthText.c_str(), kLargestTyped, 0.0f) ||
        !units.ToWidth(twips, MetricsOf(m_view), width)) {
        ShowError(m_view, m_hWnd, kInvalidColumnWidth, kWidthEdit);
        return false;
    }
    m_twips = twips;
    m_width = width;
    return true;
}

BOOL CColumnWidthDlg::OnInitDialog() {
    CSSDialog::OnInitDialog();
    if (m_useDefault) {
        LoadDefault();
    }
    SendDlgItemMessageA(m_hWnd, kWidthEdit, EM_LIMITTEXT, kMaxTypedLength, 0);
    ShowWidth();
    return TRUE;
}

void CColumnWidthDlg::OnOK() {
    if (SaveWidth()) {
        EndDialog(IDOK);
    }
}

BOOL CColumnWidthDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Text set by SetEditText is ignored here; only typing detaches the column from the default.
    if (id == kWidthEdit && code == EN_CHANGE && !m_settingText) {
        m_useDefault = false;
        CheckDlgButton(m_hWnd, kColumnUseDefault, BST_UNCHECKED);
        return TRUE;
    }
    if (id == kUnitList && code == CBN_SELCHANGE) {
        UnitConverter units;
        units.Init(m_unit);
        const std::string text = EditText();
        const int32_t unit = UnitFromList(m_hWnd, m_unit, kUnitCharacters);
        uint16_t width = 0;
        // Taken from the old unit, because the text was typed in it. Going from characters to
        // inches, the width is first stored in character units with m_twips false, and ShowWidth
        // then converts it for display.
        const bool twips = m_unit != kUnitCharacters;
        if (units.Parse(text.c_str(), kLargestTyped, 0.0f) &&
            units.ToWidth(twips, MetricsOf(m_view), width)) {
            m_width = width;
            m_twips = twips;
            m_refresh = true;
        }
        // The unit changes even when the text was refused. ShowWidth then replaces that text with
        // the last good m_width in the new unit, or with m_widthText if no refresh was asked for.
        m_unit = unit;
        ShowWidth();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case kColumnUseDefault:
            m_useDefault = IsDlgButtonChecked(m_hWnd, kColumnUseDefault) == BST_CHECKED;
            if (m_useDefault) {
                LoadDefault();
                ShowWidth();
            }
            return TRUE;
        case kColumnChangeDefault: {
            CDefColumnWidthDlg defaults(m_view);
            // The nested dialog can change the book's width unit as well as the default.
            // LoadDefault reads both again; a width not tied to the default keeps its own m_twips
            // and stays valid.
            if (defaults.DoModal() == IDOK && m_useDefault) {
                LoadDefault();
                ShowWidth();
            }
            return TRUE;
        }
        default:
            break;
        }
    }
    return CSSDialog::OnCommand(wParam, lParam);
}

void CColumnWidthDlg::MakeDefaultVariant(UINT titleId) {
    SetWindowTextA(m_hWnd, ResourceString(titleId).GetText());
    CompactDefaultVariant(m_hWnd, kColumnUseDefault, kColumnChangeDefault);
}

CDefColumnWidthDlg::CDefColumnWidthDlg(CSSView* view) : CColumnWidthDlg(view) {
    // Set before the window exists, so that the base class's OnInitDialog starts from the sheet's
    // default width.
    m_useDefault = true;
}

BOOL CDefColumnWidthDlg::OnInitDialog() {
    CColumnWidthDlg::OnInitDialog();
    m_useDefault = false;
    MakeDefaultVariant(kDefaultColumnWidthTitle);
    return TRUE;
}

void CDefColumnWidthDlg::OnOK() {
    if (!SaveWidth()) {
        return;
    }
    CSSSheet* sheet = m_view != nullptr ? m_view->GetSheet() : nullptr;
    CSSBook* book = m_view != nullptr ? m_view->GetBook() : nullptr;
    if (book != nullptr) {
        // The book takes over the unit of m_width before the default is stored, so that the number
        // written next is in the unit the book keeps.
        book->SetColWidthUnits(MetricsOf(m_view), m_twips);
    }
    if (sheet != nullptr) {
        sheet->ColumnSizes().SetDefaultSize(sheet, m_width, false);
    }
    // Characters say nothing about centimetres or inches, so choosing them leaves the measurement
    // setting alone.
    if (m_unit != kUnitCharacters) {
        SetMetricMeasurement(m_unit == kUnitCentimetres);
    }
    EndDialog(IDOK);
}
