//===- view/point_mode.cpp - Pointing at cells while a formula is typed -------------===//
//
// While the edit text starts with "=", a new selection does not end the edit: its
// reference goes into the formula at the caret, and selecting again replaces the
// reference put in last. F4 turns the pointed (or selected) reference through its
// four forms.
//
// Where the inserted reference lies is read from the control before and after each
// insertion, in the control's own character positions: under a double-byte code
// page a sheet name may hold characters of two bytes, and the control may cut an
// insertion at its length limit, so no count of the inserted text can stand for it.
//
//===----------------------------------------------------------------------===//

#include "view/sheet_view.h"

#include "formula/formula_text.h"
#include "model/book.h"
#include "model/reference_text.h"
#include "model/sheet.h"

#include <string>

namespace {

/// Room for a selection's reference text: 255 characters and the terminator.
constexpr size_t kPointedTextSize = 256;

size_t ByteOffset(const std::string& text, int32_t chars) {
    if (chars <= 0)
        return 0;
    return size_t(CSSCharAdvanceMax(text.c_str(), size_t(chars)) - text.c_str());
}

/// The next of the four forms of a corner's "$" flags: relative, absolute, row
/// absolute, column absolute, relative again.
int NextReferenceForm(int flags) {
    switch (flags & (kRefColumnAbsolute | kRefRowAbsolute)) {
    case 0:
        return kRefColumnAbsolute | kRefRowAbsolute;
    case kRefColumnAbsolute | kRefRowAbsolute:
        return kRefRowAbsolute;
    case kRefRowAbsolute:
        return kRefColumnAbsolute;
    default:
        return 0;
    }
}

std::string CornerText(int flags, int row, int column) {
    uint16_t rowWord = uint16_t(row & kRefRowMask);
    if (!(flags & kRefRowAbsolute))
        rowWord |= kRefRowRelativeBit;
    if (!(flags & kRefColumnAbsolute))
        rowWord |= kRefColumnRelativeBit;
    char text[kCellRefTextSize] = {};
    RefToText(text, sizeof text, rowWord, column, true);
    return text;
}

/// `selected` with its reference (after its last "!") in the next form; false when
/// it is no cell reference or range of two corners.
bool CycledReference(const std::string& selected, std::string& cycled) {
    const size_t bang = selected.rfind('!');
    const std::string head = bang == std::string::npos ? std::string() : selected.substr(0, bang + 1);
    const char* position = selected.c_str() + head.size();
    int firstFlags = 0, firstRow = 0, firstColumn = 0;
    if (!ParseCellRef(position, firstFlags, firstRow, firstColumn))
        return false;
    cycled = head + CornerText(NextReferenceForm(firstFlags), firstRow, firstColumn);
    if (*position == ':') {
        ++position;
        int lastFlags = 0, lastRow = 0, lastColumn = 0;
        if (!ParseCellRef(position, lastFlags, lastRow, lastColumn))
            return false;
        cycled += ":" + CornerText(NextReferenceForm(lastFlags), lastRow, lastColumn);
    }
    return *position == '\0';
}

/// When nothing is selected and the caret stands where pointing (or F4) last put a
/// reference, that reference is selected, so that the next one replaces it.
void SelectPointedReference(CellEditState& edit, CellEdit& editor, int32_t& start, int32_t& end) {
    editor.GetSelection(start, end);
    if (start == end && end == edit.pointedEnd && edit.pointedStart < edit.pointedEnd) {
        editor.SetSelection(edit.pointedStart, edit.pointedEnd);
        editor.GetSelection(start, end);
    }
}

} // namespace

void CSSView::UpdatePointedReference() {
    CellEditState* edit = m_currentEdit;
    if (edit && edit->IsUnderWay() && !(edit->flags & kEditReactivating)) {
        ViewPin pin(this);
        if (!edit->IsFormulaMode()) {
            // The user moved on: the entry is stored first, then the move holds.
            CSSSelection moved(nullptr);
            moved.CopyFrom(m_selection);
            if (EndCellEdit(TRUE) && !IsDeletePending())
                m_selection.CopyFrom(moved);
        } else {
            InsertPointedReference(*edit);
        }
    }
    AddStateFlags(kViewSelectionRepaint | kViewEditBarTextPending);
}

void CSSView::InsertPointedReference(CellEditState& edit) {
    CellEdit* editor = edit.focused;
    if (!editor || !editor->GetSafeHwnd() || !m_book || !edit.view)
        return;
    char reference[kPointedTextSize] = {};
    GetSelectionText(m_selection.GetRangeCount(), m_selection.GetRanges().GetRanges(), reference,
                     sizeof reference, kRefTextListSeparator, TRUE);

    std::string prefix;
    const bool otherBook = m_book != edit.view->GetBook();
    if (otherBook) {
        char name[kPointedTextSize] = {};
        const bool named = m_book->GetTableName(name, sizeof name) == 0 && name[0] != '\0';
        prefix = std::string("[") + (named ? name : "NoTitle") + "]";
    }
    if (otherBook || m_windowInfo.activeSheet != edit.editedSheet ||
        SelectedSheetFlags(m_windowInfo) != edit.selectedSheets) {
        int32_t first = 0, last = 0;
        const CSSSheet* firstSheet = nullptr;
        const CSSSheet* lastSheet = nullptr;
        if (GetSelectedSheetRange(first, last) == 0) {
            firstSheet = m_book->GetSheet(first);
            lastSheet = m_book->GetSheet(last);
        }
        if (firstSheet && lastSheet) {
            const std::string lastName = lastSheet->GetName().GetText();
            prefix +=
                SheetReferencePrefix(firstSheet->GetName().GetText(), last != first ? &lastName : nullptr);
        }
    }

    int32_t start = 0, end = 0;
    SelectPointedReference(edit, *editor, start, end);
    editor->ReplaceSelection((prefix + reference).c_str());
    int32_t caret = 0, caretEnd = 0;
    editor->GetSelection(caret, caretEnd);
    edit.pointedStart = std::min(start, end);
    edit.pointedEnd = caret;
    edit.SyncEditors();
}

void CSSView::CycleReference() {
    CellEditState* edit = m_currentEdit;
    CellEdit* editor = edit ? edit->focused : nullptr;
    if (!editor || !editor->GetSafeHwnd())
        return;
    int32_t start = 0, end = 0;
    SelectPointedReference(*edit, *editor, start, end);
    if (start > end)
        std::swap(start, end);
    const std::string text = editor->GetText();
    const size_t from = ByteOffset(text, start);
    const size_t to = ByteOffset(text, end);
    std::string cycled;
    if (to <= from || !CycledReference(text.substr(from, to - from), cycled)) {
        ::MessageBeep(0xFFFFFFFF);
        return;
    }
    editor->ReplaceSelection(cycled.c_str());
    int32_t caret = 0, caretEnd = 0;
    editor->GetSelection(caret, caretEnd);
    edit->pointedStart = start;
    edit->pointedEnd = caret;
    edit->SyncEditors();
}
