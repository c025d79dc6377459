//===- dialogs/find_replace_dialog.cpp - The Find and Replace dialog -------------===//

#include "dialogs/find_replace_dialog.h"

#include "foundation/data_exchange.h"
#include "foundation/error_codes.h"
#include "foundation/mbcs_strings.h"
#include "foundation/module_state.h"
#include "foundation/resource_strings.h"
#include "model/find_replace.h"
#include "model/sheet.h"
#include "resources/string_ids.h"
#include "view/sheet_view.h"

#include <cstring>
#include <new>
#include <string>

namespace {

/// The control ids that only the Replace layout shows.
constexpr UINT kReplaceOnlyControls[] = {IDC_REPLACE_LABEL, IDC_REPLACE_WITH, IDC_REPLACE_ALL};

// A control the template lacks gives a null handle and is passed over, so callers need no check of
// their own.
void ShowControl(HWND dialog, UINT id, bool shown) {
    if (HWND control = ::GetDlgItem(dialog, static_cast<int>(id)))
        ::ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

// Matching by bytes makes sense only where a character can take two bytes. Both the check box's
// visibility and the search flag hang on this one test.
bool SystemUsesDoubleByteCodePage() {
    return SupportedCharSize(CP_ACP) == 2;
}

} // namespace

FindReplaceState& SharedFindReplaceState() {
    static FindReplaceState state{};
    return state;
}

// The mode is merely recorded here; OnInitDialog turns the bit into a layout.
CFindReplaceDlg::CFindReplaceDlg(CSSView& view, bool replaceMode)
    : CSSDialog(IDD_FIND_REPLACE, &view), m_view(view), m_flags(replaceMode ? uint32_t{kReplaceMode} : 0u) {
    SharedFindReplaceState();
}

BOOL CFindReplaceDlg::OnInitDialog() {
    CSSDialog::OnInitDialog();
    const HWND dialog = GetSafeHwnd();
    if (IsReplaceMode()) {
        SwitchToReplaceLayout();
    } else {
        for (UINT id : kReplaceOnlyControls)
            ShowControl(dialog, id, false);
        // In the Find layout this button does not replace, it switches to the Replace layout. It
        // is therefore disabled when there is no sheet or the sheet is protected.
        const CSSSheet* sheet = m_view.GetSheet();
        ::EnableWindow(::GetDlgItem(dialog, IDC_REPLACE), sheet && !sheet->IsProtected());
    }
    if (!SystemUsesDoubleByteCodePage())
        ShowControl(dialog, IDC_MATCH_BYTES, false);

    // A single selected cell searches the whole sheet.
    CSSRange range(0, 0, kMaxRow, kMaxCol);
    const CSSSelection& selection = m_view.GetSelection();
    // Just the first range of a multiple selection counts. Rows 2-5 of column 1 differ in row and
    // become the search range; row 3, column 4 alone leaves the whole sheet in place.
    if (selection.GetRangeCount() > 0) {
        const CSSRange& first = selection.GetRanges()[0];
        if (first.firstRow != first.lastRow || first.firstCol != first.lastCol)
            range = first;
    }
    // The corners are set here and nowhere else, so moving the active cell while the dialog is
    // open changes the starting point of a search but not its range.
    m_rangeFirst = CellRef(range.firstRow, range.firstCol);
    m_rangeLast = CellRef(range.lastRow, range.lastCol);
    m_current = m_view.GetActiveCell();
    // With the Replace layout the focus is set already.
    return IsReplaceMode() ? FALSE : TRUE;
}

// Runs either from OnInitDialog or from a click on the Replace button of an open Find dialog, so
// it must undo whatever the Find layout hid or disabled. There is no way back to Find within the
// same dialog.
void CFindReplaceDlg::SwitchToReplaceLayout() {
    const HWND dialog = GetSafeHwnd();
    ::SetWindowTextA(dialog, ResourceString(IDS_REPLACE_TITLE).GetText());
    ::SetDlgItemTextA(dialog, IDC_REPLACE, ResourceString(IDS_REPLACE_STEP).GetText());
    for (UINT id : kReplaceOnlyControls)
        ShowControl(dialog, id, true);
    // SearchFlags ignores the look-in choice in Replace mode, so its controls are hidden. The
    // stored choice is kept for the next Find dialog.
    ShowControl(dialog, IDC_LOOK_IN_LABEL, false);
    ShowControl(dialog, IDC_LOOK_IN, false);
    ::EnableWindow(::GetDlgItem(dialog, IDC_REPLACE), TRUE);
    ::SetFocus(::GetDlgItem(dialog, IDC_FIND_WHAT));
    m_flags |= kReplaceMode;
}

// The controls are bound straight to the shared state, with no copy in the dialog. The sizes
// passed are those of the state's arrays, so resizing an array there carries over here.
void CFindReplaceDlg::DoDataExchange(CSSDataExchange* exchange) {
    FindReplaceState& state = SharedFindReplaceState();
    exchange->Text(IDC_FIND_WHAT, state.findText, static_cast<int>(sizeof state.findText));
    exchange->Text(IDC_REPLACE_WITH, state.replaceText, static_cast<int>(sizeof state.replaceText));
    exchange->ComboIndex(IDC_SEARCH_ORDER, state.searchOrder);
    exchange->ComboIndex(IDC_LOOK_IN, state.lookIn);
    exchange->Check(IDC_MATCH_CASE, state.matchCase);
    exchange->Check(IDC_ENTIRE_CELLS, state.entireCells);
    exchange->Check(IDC_MATCH_BYTES, state.matchBytes);
}

void CFindReplaceDlg::ReadOptions() {
    UpdateData(TRUE);
    // Find and single replace start from the active cell, which the user may have moved since the
    // last search; a running Replace All starts from the range's first corner instead.
    m_current = (m_flags & kReplaceAllRunning) ? m_rangeFirst : m_view.GetActiveCell();
}

uint32_t CFindReplaceDlg::SearchFlags() const {
    const FindReplaceState& state = SharedFindReplaceState();
    uint32_t flags = 0;
    if (state.searchOrder == 1)
        flags |= ZtFindByColumns;
    // Replacing works on entry texts: values are searched only by Find.
    if (state.lookIn == 1 && !IsReplaceMode())
        flags |= ZtFindInValues;
    if (state.matchCase == 1)
        flags |= ZtFindMatchCase;
    if (state.entireCells == 1)
        flags |= ZtFindEntireCells;
    // The stored option can be set even where its check box is hidden, so the code page is tested
    // again.
    if (state.matchBytes == 1 && SystemUsesDoubleByteCodePage())
        flags |= ZtFindMatchBytes;
    return flags;
}

void CFindReplaceDlg::ShowMessage(UINT id) {
    ::MessageBoxA(GetSafeHwnd(), ResourceString(id).GetText(), "", MB_OK);
}

bool CFindReplaceDlg::FindNext() {
    CSSSheet* sheet = m_view.GetSheet();
    if (!sheet)
        return false;
    const CSSRange range(m_rangeFirst.GetRow(), m_rangeFirst.GetCol(), m_rangeLast.GetRow(),
                         m_rangeLast.GetCol());
    // The call moves m_current to the match and returns the match's offset in the text. Offset 0
    // is a match at the very start, so only a negative value means none.
    m_lastOffset = sheet->FindNextInRange(SharedFindReplaceState().findText, m_current, range, SearchFlags());
    if (m_lastOffset < 0)
        return false;
    m_view.SetActiveCell(m_current, -1);
    m_view.ShowActiveCell();
    m_view.Update();
    return true;
}

void CFindReplaceDlg::OnOK() {
    ReadOptions();
    bool found = false;
    {
        // The inner block ends the wait cursor before a message box can appear.
        WaitCursorScope wait;
        found = FindNext();
    }
    if (!found && (m_flags & kInReplaceStep) == 0)
        ShowMessage(IDS_NO_MATCHING_DATA);
}

int CFindReplaceDlg::ReplaceInCell(CellRef cell, int offset) {
    CSSSheet* sheet = m_view.GetSheet();
    if (!sheet)
        return SSErrorNoTable;
    const FindReplaceState& state = SharedFindReplaceState();
    try {
        // The search ran on entry texts, so the offset is valid for this text and not for a
        // displayed value. The new text goes in through EnterEntry, whose code is returned
        // unchanged for the caller to show.
        const std::string text = ReplaceFoundText(sheet->GetEntryText(cell.GetRow(), cell.GetCol()), offset,
                                                  state.findText, state.replaceText);
        return sheet->EnterEntry(&m_view, cell, text.c_str());
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes an ordinary error code, so both callers handle it like a
        // refused entry and no exception leaves the command handler.
        return SSErrorNoMemory;
    }
}

void CFindReplaceDlg::ReplaceStep() {
    m_flags |= kInReplaceStep;
    ReadOptions();
    CSSSheet* sheet = m_view.GetSheet();
    // The active cell is tested afresh, since it may have been moved or edited after the last
    // search. Without a match nothing is replaced and the selection stays where it is.
    const int offset =
        sheet ? sheet->MatchCell(SharedFindReplaceState().findText, m_current, SearchFlags()) : -1;
    if (offset < 0) {
        ShowMessage(IDS_NO_MATCH_IN_CELL);
    } else if (const int code = ReplaceInCell(m_current, offset)) {
        m_view.ShowErrorMessageOwnedBy(code, GetSafeHwnd());
    } else {
        m_view.Update();
        // The result is ignored on purpose: the replacement succeeded, so having no further match
        // brings up no message.
        FindNext();
    }
    m_flags &= ~kInReplaceStep;
}

void CFindReplaceDlg::ReplaceAll() {
    CSSSheet* sheet = m_view.GetSheet();
    if (!sheet)
        return;
    int failure = SSErrorNone;
    {
        WaitCursorScope wait;
        // Must be set before ReadOptions, which looks at this bit to choose the starting cell.
        m_flags |= kReplaceAllRunning;
        ReadOptions();
        const char* search = SharedFindReplaceState().findText;
        // One pass round the range: the range's first cell is tested first, and the
        // pass ends when the walk comes back to it (the walk tests its stop last). No
        // cell is visited twice, so a replacement that holds the search text again
        // cannot make the pass endless.
        const uint32_t flags = SearchFlags() | kFindStopAtFirstCell;
        const CSSRange range(m_rangeFirst.GetRow(), m_rangeFirst.GetCol(), m_rangeLast.GetRow(),
                             m_rangeLast.GetCol());
        m_replaceCount = 0;
        CellRef cell = m_rangeFirst;
        int offset = sheet->MatchCell(search, cell, flags);
        // FindNextInRange steps on before it tests, which is why the first cell needed its own
        // MatchCell. If that cell does not match, the walk starts from it.
        if (offset < 0)
            offset = sheet->FindNextInRange(search, cell, range, flags);
        while (offset >= 0) {
            failure = ReplaceInCell(cell, offset);
            if (failure != SSErrorNone)
                break;
            ++m_replaceCount;
            offset = sheet->FindNextInRange(search, cell, range, flags);
            // With three matching cells in one column, the pass replaces the first, second and
            // third, then arrives at the first again and stops with a count of 3, even if the
            // first cell's new text matches.
            if (cell == m_rangeFirst)
                break;
        }
        m_current = cell;
        m_flags &= ~kReplaceAllRunning;
    }
    // The first failure ends the pass and is shown once; the cells before it keep
    // their new text.
    if (failure != SSErrorNone)
        m_view.ShowErrorMessageOwnedBy(failure, GetSafeHwnd());
    else if (m_replaceCount == 0)
        ShowMessage(IDS_NO_MATCHING_DATA);
    m_view.Update();
}

BOOL CFindReplaceDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_REPLACE:
            if (IsReplaceMode())
                ReplaceStep();
            else
                SwitchToReplaceLayout();
            return TRUE;
        case IDC_REPLACE_ALL:
            ReplaceAll();
            return TRUE;
        // Find Next and Close carry IDOK and IDCANCEL and are left to the base class.
        default:
            break;
        }
    }
    return CSSDialog::OnCommand(wParam, lParam);
}
