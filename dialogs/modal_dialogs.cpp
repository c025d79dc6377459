//===- dialogs/modal_dialogs.cpp - The small single-page modal dialogs -----------===//

#include "dialogs/modal_dialogs.h"

#include "api/api_view_controls.h"
#include "foundation/data_exchange.h"
#include "foundation/resource_strings.h"
#include "model/book.h"
#include "model/defined_names.h"
#include "model/sheet.h"
#include "resources/string_ids.h"
#include "view/sheet_view.h"

#include <dlgs.h>

#include <cstring>
#include <iterator>

//===-- Goto -------------------------------------------------------------------------===//

CGotoDlg::CGotoDlg(CSSView& view) : CSSDialog(IDD_GOTO, &view), m_view(view) {}

// The same routine serves both directions: UpdateData(TRUE), as in OnOK, copies the edit into
// `text`, and UpdateData(FALSE) copies `text` into the edit.
void CGotoDlg::DoDataExchange(CSSDataExchange* exchange) {
    exchange->Text(IDC_GOTO_TEXT, text, static_cast<int>(sizeof text));
}

// EndDialog is reached only after the view has accepted the reference, so a refused text stays in
// the edit for the user to correct.
void CGotoDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // Zero means the selection was made. Any other value is an error code, shown with this dialog
    // as owner so that the message stands above the modal dialog and not behind it.
    if (const int32_t code = m_view.SetSelectionText(text, FALSE)) {
        m_view.ShowErrorMessageOwnedBy(code, GetSafeHwnd());
        return;
    }
    m_view.ShowActiveCell();
    EndDialog(IDOK);
}

//===-- Clear ------------------------------------------------------------------------===//

CClearDlg::CClearDlg(CSSWindow* parent) : CSSDialog(IDD_CLEAR, parent) {}

void CClearDlg::DoDataExchange(CSSDataExchange* exchange) {
    // Only the group's first button is named; `choice` is a position in the group counted from 0,
    // not a control id.
    exchange->Radio(IDC_CLEAR_ALL, choice);
}

//===-- Insert and Delete ------------------------------------------------------------===//

namespace {

// The order is part of the result: OnCommand stores a button's position plus 1 as the shift type,
// so IDC_SHIFT_RIGHT gives 1 and IDC_ENTIRE_COLUMN gives 4. Reordering the entries would change
// what the caller receives.
constexpr UINT kShiftButtons[] = {IDC_SHIFT_RIGHT, IDC_SHIFT_DOWN, IDC_ENTIRE_ROW, IDC_ENTIRE_COLUMN};

} // namespace

// The mode is only stored here, because the texts it changes belong to controls that do not exist
// before OnInitDialog.
CInsertDeleteDlg::CInsertDeleteDlg(CSSWindow* parent, bool deleteMode)
    : CSSDialog(IDD_INSERT_DELETE, parent), m_deleteMode(deleteMode) {}

BOOL CInsertDeleteDlg::OnInitDialog() {
    const BOOL result = CSSDialog::OnInitDialog();
    const HWND dialog = GetSafeHwnd();
    // The buttons are a plain radio group: each one sends BN_DOUBLECLICKED only with
    // BS_NOTIFY.
    for (UINT id : kShiftButtons) {
        // The new bit is combined with the style read back from the button, so the template's
        // other style bits survive.
        const HWND button = ::GetDlgItem(dialog, static_cast<int>(id));
        ::SetWindowLongPtrA(button, GWL_STYLE, ::GetWindowLongPtrA(button, GWL_STYLE) | BS_NOTIFY);
    }
    ::CheckRadioButton(dialog, IDC_SHIFT_RIGHT, IDC_ENTIRE_COLUMN, IDC_SHIFT_DOWN);
    // CheckRadioButton sends no BN_CLICKED, so OnCommand does not see the initial check and the
    // member has to be set to match it. IDC_SHIFT_DOWN is at position 1 in kShiftButtons, hence 2.
    shiftType = 2;
    // Only texts change. Ids and codes stay the same, so in delete mode 1 means shifting left and
    // 2 shifting up, and the caller must know which mode it asked for.
    if (m_deleteMode) {
        const ResourceString title(IDS_DELETE_TITLE);
        ::SetWindowTextA(dialog, title.GetText());
        ::SetDlgItemTextA(dialog, IDC_INSERT_GROUP, title.GetText());
        ::SetDlgItemTextA(dialog, IDC_SHIFT_RIGHT, ResourceString(IDS_SHIFT_CELLS_LEFT).GetText());
        ::SetDlgItemTextA(dialog, IDC_SHIFT_DOWN, ResourceString(IDS_SHIFT_CELLS_UP).GetText());
    }
    return result;
}

// The shift type is recorded as the clicks arrive; this class has no data exchange that would
// collect it later.
BOOL CInsertDeleteDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT notification = HIWORD(wParam);
    for (size_t i = 0; i < std::size(kShiftButtons); ++i) {
        if (id != kShiftButtons[i])
            continue;
        // A double click records its button as well, before OnOK closes the dialog. For
        // IDC_ENTIRE_ROW, i is 2 and the shift type becomes 3.
        if (notification == BN_CLICKED || notification == BN_DOUBLECLICKED)
            shiftType = static_cast<int32_t>(i + 1);
        if (notification == BN_DOUBLECLICKED)
            OnOK();
        // BS_NOTIFY also makes the buttons report focus changes; those end here too and leave the
        // shift type alone.
        return TRUE;
    }
    return CSSDialog::OnCommand(wParam, lParam);
}

//===-- Paste Special ----------------------------------------------------------------===//

CPasteSpecialDlg::CPasteSpecialDlg(CSSWindow* parent) : CSSDialog(IDD_PASTE_SPECIAL, parent) {}

void CPasteSpecialDlg::DoDataExchange(CSSDataExchange* exchange) {
    // The index follows the order of the group, not that of the ids: formulas (10305) is 1, values
    // (10194) is 2 and formats (10193) is 3.
    exchange->Radio(IDC_PASTE_ALL, what);
}

BOOL CPasteSpecialDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const bool isChoice =
        id == IDC_PASTE_ALL || id == IDC_PASTE_FORMULAS || id == IDC_PASTE_VALUES || id == IDC_PASTE_FORMATS;
    // No choice is stored here, unlike in the Insert and Delete dialog: `what` is filled by the
    // radio exchange. Single clicks go on to the base class.
    if (isChoice && HIWORD(wParam) == BN_DOUBLECLICKED) {
        OnOK();
        return TRUE;
    }
    return CSSDialog::OnCommand(wParam, lParam);
}

//===-- Header Name and Sheet Name ---------------------------------------------------===//

CHeaderNameDlg::CHeaderNameDlg(CSSWindow* parent) : CSSDialog(IDD_HEADER_NAME, parent) {}

void CHeaderNameDlg::DoDataExchange(CSSDataExchange* exchange) {
    exchange->Text(IDC_HEADER_NAME_TEXT, text, static_cast<int>(sizeof text));
}

CSheetNameDlg::CSheetNameDlg(CSSWindow* parent) : CSSDialog(IDD_SHEET_NAME, parent) {}

void CSheetNameDlg::DoDataExchange(CSSDataExchange* exchange) {
    // The buffer's 32 bytes include the terminator, so a sheet name can have at most 31 bytes.
    exchange->Text(IDC_SHEET_NAME_TEXT, text, static_cast<int>(sizeof text));
}

//===-- Define Name ------------------------------------------------------------------===//

namespace {

// Both sizes count the terminator; the edit limits are therefore one less, 255 and 1023
// characters.
constexpr int kNameTextSize = 256;
constexpr int kFormulaTextSize = 1024;

/// Whether the list shows `name`: a built-in name only with a definition, and never
/// a name whose text is a stored built-in code.
bool IsListedName(const CSSName& name) {
    if (name.IsBuiltin() && name.Formula() == nullptr)
        return false;
    const char* text = name.GetText();
    // Only the first byte is tested, so a text with that byte further on is still listed.
    return text[0] != '\x01';
}

} // namespace

CDefineNameDlg::CDefineNameDlg(CSSView& view) : CSSDialog(IDD_DEFINE_NAME, &view), m_view(view) {}

// The text limits are set before anything is filled in, and the list is filled before the
// reference is proposed. The proposal changes the formula edit only, so no name is chosen at the
// start.
BOOL CDefineNameDlg::OnInitDialog() {
    const BOOL result = CSSDialog::OnInitDialog();
    const HWND dialog = GetSafeHwnd();
    ::SendDlgItemMessageA(dialog, IDC_DEFINE_NAME_LIST, CB_LIMITTEXT, kNameTextSize - 1, 0);
    ::SendDlgItemMessageA(dialog, IDC_DEFINE_NAME_FORMULA, EM_LIMITTEXT, kFormulaTextSize - 1, 0);
    FillList();
    const CSSSelection& selection = m_view.GetSelection();
    if (selection.GetRangeCount() > 0) {
        char reference[kFormulaTextSize] = {};
        // Zero means the text was built; on an error the formula edit keeps its content. The
        // absolute form keeps the proposed reference independent of the active cell, which
        // DefineTypedName passes along as the origin.
        if (m_view.GetSelectionText(selection.GetRangeCount(), selection.GetRanges().GetRanges(), reference,
                                    sizeof reference, kRefTextAbsolute, FALSE) == 0)
            ::SetDlgItemTextA(dialog, IDC_DEFINE_NAME_FORMULA, reference);
    }
    return result;
}

// Can be called again after each change, since it empties the list first. CB_RESETCONTENT also
// clears the combo box's edit part, so a caller that still needs the typed name must read it
// beforehand. Without a book the list stays empty.
void CDefineNameDlg::FillList() {
    const HWND list = ::GetDlgItem(GetSafeHwnd(), IDC_DEFINE_NAME_LIST);
    ::SendMessageA(list, CB_RESETCONTENT, 0, 0);
    const CSSBook* book = m_view.GetBook();
    if (!book)
        return;
    // Names are numbered from 1 up to and including the count; a number without a name is skipped.
    for (int number = 1; number <= book->GetNameCount(); ++number) {
        const CSSName* name = book->NameAt(number);
        if (name && IsListedName(*name))
            ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name->GetText()));
    }
}

void CDefineNameDlg::SelectListedName(const char* text) {
    // The list's own search ignores case; the name just defined is found by its exact
    // text.
    const HWND list = ::GetDlgItem(GetSafeHwnd(), IDC_DEFINE_NAME_LIST);
    // On an error CB_GETCOUNT answers CB_ERR (-1), and the loop then does not run.
    const LRESULT count = ::SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index) {
        char item[kNameTextSize] = {};
        const LRESULT length = ::SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
        // CB_GETLBTEXT takes no buffer size, so the length must be checked first. It excludes the
        // terminator: 255 still fits the 256-byte buffer, 256 is skipped.
        if (length < 0 || length >= kNameTextSize)
            continue;
        ::SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item));
        // CB_SETCURSEL puts the name back into the edit part but sends no CBN_SELCHANGE, so
        // ShowChosenFormula does not run and the typed formula stays as it is.
        if (std::strcmp(item, text) == 0) {
            ::SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            return;
        }
    }
}

void CDefineNameDlg::ShowCode(int code) {
    m_view.ShowErrorMessageOwnedBy(code, GetSafeHwnd());
}

// Reads both edits afresh on each call, so Add and OK share it without passing anything. With no
// book it fails without a message.
bool CDefineNameDlg::DefineTypedName() {
    CSSBook* book = m_view.GetBook();
    if (!book)
        return false;
    const HWND dialog = GetSafeHwnd();
    char name[kNameTextSize] = {};
    char formula[kFormulaTextSize] = {};
    ::GetDlgItemTextA(dialog, IDC_DEFINE_NAME_LIST, name, sizeof name);
    ::GetDlgItemTextA(dialog, IDC_DEFINE_NAME_FORMULA, formula, sizeof formula);
    const CellRef origin = m_view.GetActiveCell();
    // The active cell goes along as the formula's origin. ShowChosenFormula uses the active cell
    // too, so a relative reference is written and shown from the same place.
    if (const int code = book->SetDefinedName(origin.GetRow(), origin.GetCol(), name, formula, false)) {
        ShowCode(code);
        return false;
    }
    return true;
}

void CDefineNameDlg::ShowChosenFormula() {
    const HWND dialog = GetSafeHwnd();
    // The name is taken from the list entry, because during CBN_SELCHANGE the edit part still
    // holds the previous text.
    const LRESULT index = ::SendDlgItemMessageA(dialog, IDC_DEFINE_NAME_LIST, CB_GETCURSEL, 0, 0);
    char name[kNameTextSize] = {};
    const LRESULT length = ::SendDlgItemMessageA(dialog, IDC_DEFINE_NAME_LIST, CB_GETLBTEXTLEN, index, 0);
    // With nothing selected the index is CB_ERR (-1). The length check guards the unsized
    // CB_GETLBTEXT below, as in SelectListedName.
    if (index < 0 || length < 0 || length >= kNameTextSize)
        return;
    ::SendDlgItemMessageA(dialog, IDC_DEFINE_NAME_LIST, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(name));
    CSSBook* book = m_view.GetBook();
    // A missing book and an unknown name both end up as null, and the formula edit then keeps its
    // text.
    const CSSName* found = book ? book->FindName(name) : nullptr;
    if (!found)
        return;
    const CellRef origin = m_view.GetActiveCell();
    ::SetDlgItemTextA(dialog, IDC_DEFINE_NAME_FORMULA,
                      found->GetFormulaText(*book, origin.GetRow(), origin.GetCol()));
}

// Deletes by the text in the edit part, so a name may be typed without being chosen from the list.
// On an error the list and both edits are left as they were.
void CDefineNameDlg::DeleteTypedName() {
    CSSBook* book = m_view.GetBook();
    if (!book)
        return;
    const HWND dialog = GetSafeHwnd();
    char name[kNameTextSize] = {};
    ::GetDlgItemTextA(dialog, IDC_DEFINE_NAME_LIST, name, sizeof name);
    if (const int code = book->DeleteName(name)) {
        ShowCode(code);
        return;
    }
    FillList();
    ::SetDlgItemTextA(dialog, IDC_DEFINE_NAME_FORMULA, "");
}

void CDefineNameDlg::OnOK() {
    char name[kNameTextSize] = {};
    ::GetDlgItemTextA(GetSafeHwnd(), IDC_DEFINE_NAME_LIST, name, sizeof name);
    // An empty name makes OK a plain close, even if a formula is present. Otherwise the name is
    // defined again with the formula shown, so choosing a name, editing its formula and pressing
    // OK changes it.
    if (name[0] != '\0' && !DefineTypedName())
        return;
    CSSDialog::OnOK();
}

BOOL CDefineNameDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT notification = HIWORD(wParam);
    // Tested before the BN_CLICKED filter below, which would otherwise pass the list's selection
    // change to the base class.
    if (id == IDC_DEFINE_NAME_LIST && notification == CBN_SELCHANGE) {
        ShowChosenFormula();
        return TRUE;
    }
    if (notification != BN_CLICKED)
        return CSSDialog::OnCommand(wParam, lParam);
    if (id == IDC_DEFINE_NAME_ADD) {
        char name[kNameTextSize] = {};
        ::GetDlgItemTextA(GetSafeHwnd(), IDC_DEFINE_NAME_LIST, name, sizeof name);
        // The name was copied before this point because FillList clears the edit part;
        // SelectListedName then needs it to restore the choice. After a failure the list is not
        // rebuilt and the typed text remains.
        if (DefineTypedName()) {
            FillList();
            SelectListedName(name);
        }
        return TRUE;
    }
    if (id == IDC_DEFINE_NAME_DELETE) {
        DeleteTypedName();
        return TRUE;
    }
    return CSSDialog::OnCommand(wParam, lParam);
}

//===-- Cell Text --------------------------------------------------------------------===//

CCellTextDlg::CCellTextDlg(CSSWindow* parent, const LOGFONTA& cellFont, const char* initialText,
                           int selectionStart, int selectionEnd)
    : CSSDialog(IDD_CELL_TEXT, parent), m_cellFont(cellFont), m_selectionStart(selectionStart),
      m_selectionEnd(selectionEnd) {
    if (initialText) {
        // At most 1023 bytes are copied. strncpy writes no terminator when the source is that long
        // or longer, so the last byte is set explicitly. A null initial text leaves the buffer
        // empty.
        std::strncpy(text, initialText, sizeof text - 1);
        text[sizeof text - 1] = '\0';
    }
}

// WM_SETFONT does not hand the font over to the edit, so this object must keep it while the edit
// uses it and delete it afterwards.
CCellTextDlg::~CCellTextDlg() {
    if (m_editFont)
        ::DeleteObject(m_editFont);
}

void CCellTextDlg::DoDataExchange(CSSDataExchange* exchange) {
    exchange->Text(IDC_CELL_TEXT_EDIT, text, static_cast<int>(sizeof text));
}

BOOL CCellTextDlg::OnInitDialog() {
    CSSDialog::OnInitDialog();
    const HWND dialog = GetSafeHwnd();
    const HWND edit = ::GetDlgItem(dialog, IDC_CELL_TEXT_EDIT);
    LOGFONTA font{};
    const HFONT dialogFont = reinterpret_cast<HFONT>(::SendMessageA(dialog, WM_GETFONT, 0, 0));
    // Starts from the dialog font's full description, so height and weight stay the dialog's and
    // only face and character set come from the cell. If the dialog reports no font, or creating
    // the new one fails, the edit keeps the font it has.
    if (dialogFont && ::GetObjectA(dialogFont, sizeof font, &font) == sizeof font) {
        std::memcpy(font.lfFaceName, m_cellFont.lfFaceName, sizeof font.lfFaceName);
        font.lfFaceName[LF_FACESIZE - 1] = '\0';
        font.lfCharSet = m_cellFont.lfCharSet;
        m_editFont = ::CreateFontIndirectA(&font);
        if (m_editFont)
            ::SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(m_editFont), FALSE);
    }
    ::SetFocus(edit);
    // EM_SETSEL alone leaves the edit scrolled where it is.
    ::SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(m_selectionStart),
                   static_cast<LPARAM>(m_selectionEnd));
    // TRUE would let the dialog manager set the focus itself, which could replace the caller's
    // selection.
    return FALSE;
}

//===-- Default Font -----------------------------------------------------------------===//

CDefaultFontDlg::CDefaultFontDlg(const LOGFONTA* initial, CSSWindow* parent)
    : FontDialog(initial, CF_SCREENFONTS | CF_TTONLY, nullptr, parent) {}

BOOL CDefaultFontDlg::OnInitDialog() {
    const BOOL result = FontDialog::OnInitDialog();
    const HWND dialog = GetSafeHwnd();
    ::SetWindowTextA(dialog, ResourceString(IDS_DEFAULT_FONT_TITLE).GetText());
    // The default font has no style of its own: its label and list are off.
    ::EnableWindow(::GetDlgItem(dialog, stc2), FALSE);
    ::EnableWindow(::GetDlgItem(dialog, cmb2), FALSE);
    return result;
}
