//===- api/selection_api.cpp - A view's selection, active cell and editing -------===//
//
// The view owns its selection; these functions convert between the caller's 1-based
// numbers and the selection's 0-based ranges. Everything that changes the selection
// or the edit announces it to the host, so the view and its workbook are pinned for
// the call.
//
//===----------------------------------------------------------------------===//
#include "api/selection_api.h"

#include "api/api_conventions.h"
#include "api/api_view.h"
#include "foundation/cell_ranges.h"
#include "model/selection.h"

namespace {

CellRef CellAt(int32_t row, int32_t col) {
    return CellRef(static_cast<int16_t>(row), static_cast<int16_t>(col));
}

/// The range of checked 0-based corners, with its first corner as the active cell.
struct CheckedRange {
    CellRef first;
    CellRef last;
};

int32_t CheckRange(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol, CheckedRange& range) {
    if (const int32_t code = SSCheckRange(firstRow, firstCol, lastRow, lastCol))
        return code;
    range.first = CellAt(firstRow, firstCol);
    range.last = CellAt(lastRow, lastCol);
    return SSErrorNone;
}

/// A selection text getter: the buffer is emptied before anything can fail, and a
/// buffer of no bytes is never written.
int32_t GetSelectionText(HSS handle, char* buffer, int32_t size, BOOL local) {
    EmptyTextBuffer(buffer, size);
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        if (size <= 0)
            return SSErrorBufTooShort;
        if (buffer == nullptr)
            return SSErrorBadArgument;
        const CSSRangeList& ranges = view.GetSelection().GetRanges();
        const uint32_t count = ranges.GetCount();
        return view.GetSelectionText(count, count != 0 ? &ranges[0] : nullptr, buffer,
                                     static_cast<uint32_t>(size), kRefTextSheetName | kRefTextListSeparator,
                                     local);
    });
}

int32_t SetSelectionText(HSS handle, const char* text, BOOL local) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        if (text == nullptr)
            return SSErrorBadArgument;
        return view.SetSelectionText(text, local);
    });
}

} // namespace

//===-- Ranges ---------------------------------------------------------------===//

int32_t ZTAPI SSGetSelectionCount(HSS handle, int32_t* count) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        if (count == nullptr)
            return SSErrorBadArgument;
        *count = static_cast<int32_t>(view.GetSelection().GetRangeCount());
        return SSErrorNone;
    });
}

int32_t ZTAPI SSGetSelection(HSS handle, int32_t index, int32_t* firstRow, int32_t* firstCol,
                             int32_t* lastRow, int32_t* lastCol) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        if (firstRow == nullptr || firstCol == nullptr || lastRow == nullptr || lastCol == nullptr)
            return SSErrorBadArgument;
        const CSSSelection& selection = view.GetSelection();
        if (index < 0 || static_cast<uint32_t>(index) >= selection.GetRangeCount()) {
            *firstRow = *firstCol = *lastRow = *lastCol = 0;
            return SSErrorBadArgument;
        }
        const CSSRange& range = selection.GetRanges()[static_cast<uint32_t>(index)];
        *firstRow = range.firstRow + 1;
        *firstCol = range.firstCol + 1;
        *lastRow = range.lastRow + 1;
        *lastCol = range.lastCol + 1;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetSelection(HSS handle, int32_t firstRow, int32_t firstCol, int32_t lastRow,
                             int32_t lastCol) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        CheckedRange range;
        if (const int32_t code = CheckRange(firstRow, firstCol, lastRow, lastCol, range))
            return code;
        return view.SetSelection(range.first, range.last, range.first, TRUE);
    });
}

int32_t ZTAPI SSAddSelection(HSS handle, int32_t firstRow, int32_t firstCol, int32_t lastRow,
                             int32_t lastCol) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        CheckedRange range;
        if (const int32_t code = CheckRange(firstRow, firstCol, lastRow, lastCol, range))
            return code;
        return view.AddSelection(range.first, range.last);
    });
}

//===-- The active cell --------------------------------------------------------===//

int32_t ZTAPI SSGetActiveCell(HSS handle, int32_t* row, int32_t* col) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        if (row == nullptr || col == nullptr)
            return SSErrorBadArgument;
        const CellRef active = view.GetActiveCell();
        *row = active.GetRow() + 1;
        *col = active.GetCol() + 1;
        return SSErrorNone;
    });
}

int32_t ZTAPI SSSetActiveCell(HSS handle, int32_t row, int32_t col) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        // -1 stands for a whole column (row): checked as the first row (column).
        const bool wholeColumn = row == -1;
        const bool wholeRow = col == -1;
        int32_t checkedRow = wholeColumn ? 1 : row;
        int32_t checkedCol = wholeRow ? 1 : col;
        if (const int32_t code = SSCheckRowCol(checkedRow, checkedCol))
            return code;
        if (!wholeColumn && !wholeRow) {
            view.SetActiveCell(CellAt(checkedRow, checkedCol), -1);
            return SSErrorNone;
        }
        const CellRef first = CellAt(wholeColumn ? 0 : checkedRow, wholeRow ? 0 : checkedCol);
        const CellRef last = CellAt(wholeColumn ? kMaxRow : checkedRow, wholeRow ? kMaxCol : checkedCol);
        return view.SetSelection(first, last, first, TRUE);
    });
}

int32_t ZTAPI SSShowActiveCell(HSS handle) {
    return SSWithPinnedView(handle, [](ApiView& view) -> int32_t {
        view.ShowActiveCell();
        return SSErrorNone;
    });
}

//===-- Reference text ---------------------------------------------------------===//

int32_t ZTAPI SSSetSelectionText(HSS handle, const char* text) {
    return SetSelectionText(handle, text, FALSE);
}
int32_t ZTAPI SSSetSelectionLocal(HSS handle, const char* text) {
    return SetSelectionText(handle, text, TRUE);
}
int32_t ZTAPI SSGetSelectionText(HSS handle, char* buffer, int32_t size) {
    return GetSelectionText(handle, buffer, size, FALSE);
}
int32_t ZTAPI SSGetSelectionLocal(HSS handle, char* buffer, int32_t size) {
    return GetSelectionText(handle, buffer, size, TRUE);
}

//===-- Heading selections -----------------------------------------------------===//

int32_t ZTAPI SSSetHdrSelection(HSS handle, int32_t topLeft, int32_t rows, int32_t columns) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        view.GetSelection().SetHeadingSelection(topLeft != 0, rows != 0, columns != 0);
        ModelView* model = view.GetModelView();
        model->MarkSelectionRepaint();
        model->NotifySelChange();
        return SSErrorNone;
    });
}

int32_t ZTAPI SSGetHdrSelection(HSS handle, int32_t* topLeft, int32_t* rows, int32_t* columns) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        if (topLeft == nullptr || rows == nullptr || columns == nullptr)
            return SSErrorBadArgument;
        const CSSSelection& selection = view.GetSelection();
        *topLeft = selection.GetSelHdrTopLeft() ? 1 : 0;
        *rows = selection.GetSelHdrRow() ? 1 : 0;
        *columns = selection.GetSelHdrCol() ? 1 : 0;
        return SSErrorNone;
    });
}

//===-- In-cell editing --------------------------------------------------------===//

int32_t ZTAPI SSStartEdit(HSS handle, int32_t clear, int32_t inCellFocus, int32_t arrowsEndEdit) {
    return SSWithPinnedView(handle, [&](ApiView& view) -> int32_t {
        // Whether the edit began is the host's to see (StartEdit); the call succeeds.
        view.StartCellEdit(clear != 0, inCellFocus != 0, arrowsEndEdit != 0);
        return SSErrorNone;
    });
}

int32_t ZTAPI SSEndEdit(HSS handle) {
    return SSWithPinnedView(handle, [](ApiView& view) -> int32_t {
        // A refused entry keeps the editor open: the host learns it from the 1.
        return view.EndCellEdit(TRUE) ? SSErrorNone : SSErrorGeneral;
    });
}

int32_t ZTAPI SSCancelEdit(HSS handle) {
    return SSWithPinnedView(handle, [](ApiView& view) -> int32_t {
        // An edit that is still starting (the host cancels from its StartEdit
        // handler) sees the counter move and gives up.
        view.RaiseEntryGeneration();
        view.EndCellEdit(FALSE);
        return SSErrorNone;
    });
}
