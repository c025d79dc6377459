//===- view/pane_row_formats.cpp - The patterns and borders of a row's cells -------===//

#include "foundation/cell_ranges.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/draw_state.h"
#include "model/sheet.h"
#include "view/cell_borders.h"
#include "view/sheet_pane.h"

#include <algorithm>

void SheetPane::PaintRowFormats(int row, int32_t top, int32_t bottom, int firstEntry, int lastEntry) {
    const CSSSheet* sheet = GetSheet();
    if (m_drawState == nullptr || m_drawState->GetDC() == nullptr || sheet == nullptr)
        return;
    firstEntry = std::max(firstEntry, 0);
    lastEntry = std::min(lastEntry, m_cols.GetEntryCount() - 1);
    const bool patterns = (m_flags & kPaneNoPatterns) == 0 && !m_drawState->IsMonochrome();
    const BorderLineMetrics metrics = PaneLineMetrics(*this);
    auto formatAt = [&](const AxisEntry& column) -> const CellFormatRecord& {
        const CellRef cell(int16_t(row), column.index);
        return sheet->CellFormatOf(sheet->CellAt(row, column.index), cell);
    };
    // All patterns first: a heavy border reaches into the neighbouring cell, and that
    // cell's pattern painted afterwards would cut it.
    if (patterns) {
        for (int entry = firstEntry; entry <= lastEntry; ++entry) {
            const AxisEntry& column = m_cols.GetEntry(entry);
            const CellFormatRecord& format = formatAt(column);
            if (format.GetPattern() == kPatternNone)
                continue;
            const DWORD rop =
                m_drawState->PreparePatternFill(format.GetPattern(), format.GetPatternForeground(),
                                                format.GetPatternBackground(), FALSE, FALSE);
            ::PatBlt(m_drawState->GetDC()->GetSafeHdc(), column.start, top, column.end - column.start + 1,
                     bottom - top + 1, rop);
        }
    }
    for (int entry = firstEntry; entry <= lastEntry; ++entry) {
        const AxisEntry& column = m_cols.GetEntry(entry);
        DrawCellBorders(formatAt(column).Border(), *m_drawState, metrics, column.start, top, column.end,
                        bottom, true, true);
    }
}
