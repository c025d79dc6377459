//===- view/pane_row_formats.cpp - The patterns and borders of a row's cells -------===//

#include "foundation/cell_ranges.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/draw_state.h"
#include "model/sheet.h"
#include "view/cell_borders.h"
#include "view/sheet_pane.h"

#include <algorithm>
#include <array>

void SheetPane::PaintRowFormats(int row, int32_t top, int32_t bottom, int firstEntry, int lastEntry) {
    const CSSSheet* sheet = GetSheet();
    if (m_drawState.GetDC() == nullptr || sheet == nullptr)
        return;
    firstEntry = std::max(firstEntry, 0);
    lastEntry = std::min(lastEntry, m_cols.GetEntryCount() - 1);
    if (firstEntry > lastEntry)
        return;
    // A missing cell's format is interned from its row's and column's: look each up once.
    std::array<const CellFormatRecord*, kAxisMaxEntries> formats{};
    for (int entry = firstEntry; entry <= lastEntry; ++entry) {
        const int16_t column = m_cols.GetEntry(entry).index;
        formats[size_t(entry)] =
            &sheet->CellFormatOf(sheet->CellAt(row, column), CellRef(int16_t(row), column));
    }
    HDC dc = m_drawState.GetDC()->GetSafeHdc();
    // All patterns first: a heavy border reaches into the neighbouring cell, and that
    // cell's pattern painted afterwards would cut it.
    if ((m_flags & kPaneNoPatterns) == 0 && !m_drawState.IsMonochrome()) {
        for (int entry = firstEntry; entry <= lastEntry; ++entry) {
            const CellFormatRecord& format = *formats[size_t(entry)];
            if (format.GetPattern() == kPatternNone)
                continue;
            const AxisEntry& column = m_cols.GetEntry(entry);
            const DWORD rop =
                m_drawState.PreparePatternFill(format.GetPattern(), format.GetPatternForeground(),
                                               format.GetPatternBackground(), FALSE, FALSE);
            ::PatBlt(dc, column.start, top, column.end - column.start + 1, bottom - top + 1, rop);
        }
    }
    const BorderLineMetrics metrics = PaneLineMetrics(*this);
    for (int entry = firstEntry; entry <= lastEntry; ++entry) {
        const AxisEntry& column = m_cols.GetEntry(entry);
        DrawCellBorders(formats[size_t(entry)]->Border(), m_drawState, metrics, column.start, top, column.end,
                        bottom, true, true);
    }
}

void SheetPane::DrawFormatBorders(const CellFormatRecord& format, int32_t left, int32_t top, int32_t right,
                                  int32_t bottom, unsigned sides) {
    // Text flowing across a cell's edge leaves that side to the cell it flows from.
    CellBorder border = format.Border();
    if (!(sides & kBorderSideTop))
        border.styles[kBorderTop] = ZtBorderNone;
    if (!(sides & kBorderSideBottom))
        border.styles[kBorderBottom] = ZtBorderNone;
    border.UpdateFlags();
    DrawCellBorders(border, m_drawState, PaneLineMetrics(*this), left, top, right, bottom,
                    (sides & kBorderSideLeft) != 0, (sides & kBorderSideRight) != 0);
}

PatternBrushCache& SheetPane::PatternBrushes() {
    if (!IsPrintPane())
        return ScreenPatternBrushes();
    // A printer's resolution picks its own bitmap table, so a print pane keeps brushes
    // of its own; they are made for the resolution the pane has when it first paints.
    if (!m_ownBrushes)
        m_ownBrushes = std::make_unique<PatternBrushCache>(pixelsPerInchX);
    return *m_ownBrushes;
}
