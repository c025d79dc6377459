//===- dialogs/sort_dialog.cpp - The Sort dialog ------------------------------===//

#include "dialogs/sort_dialog.h"
#include "dialogs/reference_exchange.h"

#include "foundation/data_exchange.h"

#include <cstring>

// Edits ten sort keys through one set of controls, then turns their texts into numbers for the
// sheet. ResetKeys fills the keys before the dialog opens, and OnInitDialog shows the first. From
// then on the controls hold the newest state of the key in m_keyShown, so ShowKey and OnOK copy it
// back through SaveShownKey before they move on. CollectSortKeys reads only the stored keys and
// sortBy, so it belongs after OK.
CSSSortDlg::CSSSortDlg(CSSWindow* parent) : CSSDialog(IDD_SORT, parent) {}

void CSSSortDlg::DoDataExchange(CSSDataExchange* exchange) {
    exchange->Radio(IDC_SORT_BY_ROWS, sortBy);
}

BOOL CSSSortDlg::OnInitDialog() {
    const BOOL result = CSSDialog::OnInitDialog();
    ShowKey(0);
    return result;
}

void CSSSortDlg::SaveShownKey() {
    // m_keyShown is -1 until the first ShowKey, which keeps the still empty controls from
    // overwriting keys[0].
    if (m_keyShown < 0)
        return;
    Key& key = keys[m_keyShown];
    const HWND dialog = GetSafeHwnd();
    key.ascending = ::IsDlgButtonChecked(dialog, IDC_SORT_ASCENDING) == BST_CHECKED ? 1 : 0;
    ::GetDlgItemTextA(dialog, IDC_SORT_KEY_REFERENCE, key.reference, kReferenceSize);
}

void CSSSortDlg::ShowKey(int index) {
    // CB_GETCURSEL answers -1 when nothing is selected, and that is ignored here.
    if (index < 0 || index >= kKeyCount)
        return;
    // The save comes before the load, so showing the key already on screen loses no typing.
    SaveShownKey();
    const HWND dialog = GetSafeHwnd();
    const Key& key = keys[index];
    ::SendDlgItemMessageA(dialog, IDC_SORT_KEY_LIST, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::CheckRadioButton(dialog, IDC_SORT_ASCENDING, IDC_SORT_DESCENDING,
                       key.ascending ? IDC_SORT_ASCENDING : IDC_SORT_DESCENDING);
    ::SendDlgItemMessageA(dialog, IDC_SORT_KEY_REFERENCE, EM_LIMITTEXT, kReferenceSize - 1, 0);
    ::SetDlgItemTextA(dialog, IDC_SORT_KEY_REFERENCE, key.reference);
    m_keyShown = index;
}

void CSSSortDlg::OnOK() {
    SaveShownKey();
    CSSDialog::OnOK();
}

BOOL CSSSortDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_SORT_KEY_LIST && HIWORD(wParam) == CBN_SELCHANGE) {
        ShowKey(
            static_cast<int>(::SendDlgItemMessageA(GetSafeHwnd(), IDC_SORT_KEY_LIST, CB_GETCURSEL, 0, 0)));
        return TRUE;
    }
    return CSSDialog::OnCommand(wParam, lParam);
}

void CSSSortDlg::ResetKeys(const char* firstKey) {
    for (Key& key : keys)
        key = Key{};
    if (firstKey) {
        // A 40-character text keeps its first 31 characters, and the last byte stays the
        // terminator.
        std::strncpy(keys[0].reference, firstKey, kReferenceSize - 1);
        keys[0].reference[kReferenceSize - 1] = '\0';
    }
}

int CSSSortDlg::CollectSortKeys(const CSSRange& range, int32_t (&sortKeys)[kKeyCount]) const {
    const bool byRows = sortBy == 0;
    const int first = byRows ? range.firstCol : range.firstRow;
    const int last = byRows ? range.lastCol : range.lastRow;
    int count = 0;
    for (const Key& key : keys) {
        // The key cell is read as the other dialogs read a cell reference: blanks may
        // stand around it.
        CellRef cell;
        if (!ParseCellRefText(key.reference, cell))
            break;
        // A cell before the range would give a key of 0 or below, which reads as a
        // descending key of another line: such a key ends the list as a bad one does.
        const int line = byRows ? cell.GetCol() : cell.GetRow();
        if (line < first || line > last)
            break;
        // With columns 3 to 6 sorted by rows, a key cell in column 5 gives 5 - 3 + 1 = 3, or -3
        // when descending.
        const int32_t number = line - first + 1;
        sortKeys[count++] = key.ascending ? number : -number;
    }
    return count;
}
