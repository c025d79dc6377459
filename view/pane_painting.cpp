//===- view/pane_painting.cpp - Painting a pane: headings, grid, quadrants, objects -===//
//
// PaintPane draws everything of a pane that meets the update rectangle, in a fixed
// order: the colour outside the sheet, the headings, the background, the gridlines
// and page-break lines, the four quadrants (frozen and scrolling rows by frozen and
// scrolling columns) and last the drawing objects, which never draw over headings or
// frozen panes. The cells of a row, with their text, are in pane_text.cpp.
//
// Every step that narrows the clip or moves the origin saves the drawing state first
// (DrawStateScope), so the context is left as it was found, also when a step throws.
//
//===----------------------------------------------------------------------===//

#include "view/pane_painting_internal.h"

#include "foundation/module_state.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/graphic_object.h"
#include "model/object_list.h"
#include "model/palette.h"
#include "model/sheet.h"
#include "view/object_placement.h"
#include "view/sheet_view.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace pane_painting;

namespace {

/// Binds the pane's wrapper and drawing state to the context BeginDraw gave for as
/// long as one paint runs, and lets go of both afterwards.
class PaintBinding {
public:
    PaintBinding(CSSDC& wrapper, DrawState& state, HDC dc, CSSPalette* palette, int lineWidth)
        : m_wrapper(wrapper), m_state(state) {
        m_wrapper.SetOutputDC(dc);
        m_wrapper.SetAttribDC(dc);
        m_state.SetDC(&m_wrapper);
        m_state.SetPalette(palette);
        m_state.SetLineWidth(lineWidth);
    }
    PaintBinding(const PaintBinding&) = delete;
    PaintBinding& operator=(const PaintBinding&) = delete;
    ~PaintBinding() {
        m_state.SetDC(nullptr);
        m_wrapper.ReleaseAttribDC();
        m_wrapper.ReleaseOutputDC();
    }

private:
    CSSDC& m_wrapper;
    DrawState& m_state;
};

/// The column letters of a 0-based column: A ... Z, AA ... IV.
std::string ColumnLetters(int column) {
    std::string letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters;
}

/// The entries [first, last] of `axis` that meet low..high (high exclusive); false
/// when none does.
bool NarrowEntries(const SheetAxis& axis, int32_t low, int32_t high, int& first, int& last) {
    first = 0;
    last = axis.GetEntryCount() - 1;
    while (first <= last && axis.GetEntry(first).end < low)
        ++first;
    while (last >= first && axis.GetEntry(last).start >= high)
        --last;
    return first <= last;
}

/// The module's brushes that painting selects. Before start-up has made them (a
/// pane drawn by a program that never started the module) the system's own objects
/// stand in, so that the look does not depend on the order of start-up.
enum class PaintBrush { LightGray, Gray, ButtonFace, ButtonShadow, ButtonHighlight };

const CSSBrush& BrushOf(PaintBrush which) {
    const ModuleState& module = GetModuleState();
    // Never destroyed: the stand-ins wrap system objects that outlive the module.
    static CSSBrush* const standIns = new CSSBrush[5];
    const CSSBrush* own = nullptr;
    HGDIOBJ system = nullptr;
    switch (which) {
    case PaintBrush::LightGray:
        own = &module.lightGrayBrush, system = ::GetStockObject(LTGRAY_BRUSH);
        break;
    case PaintBrush::Gray:
        own = &module.grayBrush, system = ::GetStockObject(GRAY_BRUSH);
        break;
    case PaintBrush::ButtonFace:
        own = &module.buttonFaceBrush, system = ::GetSysColorBrush(COLOR_BTNFACE);
        break;
    case PaintBrush::ButtonShadow:
        own = &module.buttonShadowBrush, system = ::GetSysColorBrush(COLOR_BTNSHADOW);
        break;
    case PaintBrush::ButtonHighlight:
        own = &module.buttonHighlightBrush, system = ::GetSysColorBrush(COLOR_BTNHIGHLIGHT);
        break;
    }
    if (own->GetHandle())
        return *own;
    CSSBrush& standIn = standIns[int(which)];
    if (!standIn.GetHandle())
        standIn.Attach(system);
    return standIn;
}

bool IsEmptyClip(HDC dc) {
    RECT box{};
    return ::GetClipBox(dc, &box) == NULLREGION;
}

} // namespace

//===-- Shared helpers of the painting files ---------------------------------------===//

namespace pane_painting {

const CellFormatRecord* LiveCellFormat(const CSSBook& book, uint16_t index) {
    if (index == kNoCellFormat)
        return nullptr;
    return dynamic_cast<const CellFormatRecord*>(book.CellFormats().RecordAt(index));
}

const CellFormatRecord& CellFormatAt(const CSSBook& book, const CSSSheet& sheet, const ValueCell* cell,
                                     int row, int column) {
    if (cell)
        if (const CellFormatRecord* own = LiveCellFormat(book, cell->GetFormatIndex()))
            return *own;
    // A damaged or foreign index draws as the position would without the cell.
    return sheet.GetCellFormat(CellRef(int16_t(row), int16_t(column)));
}

FontRecord* FontOf(const CSSBook& book, const CellFormatRecord* format) {
    const uint16_t index = format ? format->GetFontIndex() : 0;
    // Index 4 is the gap the file's font numbering leaves; it names no font.
    if (index != 4)
        if (auto* font = dynamic_cast<FontRecord*>(book.Fonts().RecordAt(index)))
            return font;
    return dynamic_cast<FontRecord*>(book.Fonts().RecordAt(0));
}

void PatBltRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, DWORD rop) {
    if (right < left || bottom < top)
        return;
    ::PatBlt(dc, left, top, right - left + 1, bottom - top + 1, rop);
}

} // namespace pane_painting

//===-- Small fills ----------------------------------------------------------------===//

bool SheetPane::IsNoColor() const {
    return m_drawState.IsMonochrome();
}

void SheetPane::FillSolidRect(int32_t left, int32_t top, int32_t right, int32_t bottom, COLORREF color) {
    const DWORD rop = m_drawState.PrepareSolidFill(color, FALSE);
    PatBltRect(m_dc, left, top, right, bottom, rop);
}

void SheetPane::FillHeadingLine(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0)
        return;
    if (IsPrintPane()) {
        ::PatBlt(m_dc, x, y, width, height, BLACKNESS);
        return;
    }
    m_drawState.SelectBrush(&BrushOf(PaintBrush::ButtonShadow));
    ::PatBlt(m_dc, x, y, width, height, PATCOPY);
}

void SheetPane::FillCellBackground(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   const CellFormatRecord& format) {
    if (format.GetPattern() == kPatternNone) {
        FillSolidRect(left, top, right, bottom, ViewBackColor(m_view));
        return;
    }
    const DWORD rop = m_drawState.PreparePatternFill(format.GetPattern(), format.GetPatternForeground(),
                                                     format.GetPatternBackground(), FALSE, FALSE);
    PatBltRect(m_dc, left, top, right, bottom, rop);
}

//===-- Headings ---------------------------------------------------------------------===//

const CellFormatRecord* SheetPane::HeadingFormat(uint16_t index) const {
    const CSSBook* book = GetBook();
    // kHeadingFormatNone (no heading format made yet) and a slot that names no
    // record both draw the built-in look.
    if (!book || index == kHeadingFormatNone)
        return nullptr;
    return LiveCellFormat(*book, index);
}

void SheetPane::DrawHeadingCell(const CellFormatRecord* format, const char* text, int32_t left, int32_t top,
                                int32_t right, int32_t bottom) {
    if (right < left || bottom < top)
        return;
    if (!format || format->GetPattern() == kPatternNone) {
        if (!IsPrintPane()) {
            // The raised look: highlight along the top and the left, face inside.
            m_drawState.SelectBrush(&BrushOf(PaintBrush::ButtonHighlight));
            PatBltRect(m_dc, left, top, right, top, PATCOPY);
            PatBltRect(m_dc, left, top, left, bottom, PATCOPY);
            m_drawState.SelectBrush(&BrushOf(PaintBrush::ButtonFace));
            PatBltRect(m_dc, left + 1, top + 1, right, bottom, PATCOPY);
        }
    } else if (IsNoColor()) {
        PatBltRect(m_dc, left, top, right, bottom, WHITENESS);
    } else {
        FillCellBackground(left, top, right, bottom, *format);
    }
    if (format)
        DrawFormatBorders(*format, left, top, right, bottom, kAllBorderSides);
    if (!text || !*text)
        return;
    DrawHeadingText(format, text, CSSRect(left, top, right, bottom));
}

void SheetPane::PaintHeadings(int firstCol, int lastCol, int firstRow, int lastRow, bool colHeadings,
                              bool rowHeadings) {
    CSSSheet& sheet = *GetSheet();
    const int32_t colStripTop = m_rows.GetOrigin(), colStripEnd = m_rows.GetHeadingEnd();
    const int32_t rowStripLeft = m_cols.GetOrigin(), rowStripEnd = m_cols.GetHeadingEnd();
    const int32_t gridHalfX = (onePointPenX - halfPointPenX) / 2;
    const int32_t gridHalfY = (onePointPenY - halfPointPenY) / 2;
    if (colHeadings)
        FillHeadingLine(rowStripLeft, colStripEnd - onePointPenY + 1, m_cols.GetUsedEnd() - rowStripLeft + 1,
                        onePointPenY);
    if (rowHeadings)
        FillHeadingLine(rowStripEnd - onePointPenX + 1, colStripTop, onePointPenX,
                        m_rows.GetUsedEnd() - colStripTop + 1);
    if (colHeadings && rowHeadings)
        DrawHeadingCell(HeadingFormat(sheet.GetTopLeftFormat()), sheet.GetTopLeftText(), rowStripLeft,
                        colStripTop, rowStripEnd - onePointPenX, colStripEnd - onePointPenY);
    if (colHeadings) {
        const CellFormatRecord* format = HeadingFormat(sheet.GetColumnHeadingFormat());
        for (int n = firstCol; n <= lastCol; ++n) {
            const AxisEntry& entry = m_cols.GetEntry(n);
            const int32_t left = entry.start + (n == 0 ? 0 : gridHalfX);
            const int32_t right = entry.end - onePointPenX + gridHalfX;
            const char* custom = sheet.ColumnTexts().GetAt(entry.index);
            const std::string text = custom ? std::string(custom) : ColumnLetters(entry.index);
            DrawHeadingCell(format, text.c_str(), left, colStripTop, right, colStripEnd - onePointPenY);
            FillHeadingLine(right + 1, colStripTop, onePointPenX, colStripEnd - colStripTop + 1);
        }
    }
    if (rowHeadings) {
        const CellFormatRecord* format = HeadingFormat(sheet.GetRowHeadingFormat());
        for (int n = firstRow; n <= lastRow; ++n) {
            const AxisEntry& entry = m_rows.GetEntry(n);
            const int32_t top = entry.start + (n == 0 ? 0 : gridHalfY);
            const int32_t bottom = entry.end - onePointPenY + gridHalfY;
            const char* custom = sheet.RowTexts().GetAt(entry.index);
            const std::string text = custom ? std::string(custom) : std::to_string(entry.index + 1);
            DrawHeadingCell(format, text.c_str(), rowStripLeft, top, rowStripEnd - onePointPenX, bottom);
            FillHeadingLine(rowStripLeft, bottom + 1, rowStripEnd - rowStripLeft + 1, onePointPenY);
        }
    }
}

//===-- Gridlines and page breaks -------------------------------------------------===//

void SheetPane::PaintGridLines(int firstCol, int lastCol, int firstRow, int lastRow) {
    const CSSBrush& grid = BrushOf(IsPrintPane() ? PaintBrush::Gray : PaintBrush::LightGray);
    const int32_t top = m_rows.GetEntry(firstRow).start, bottom = m_rows.GetEntry(lastRow).end;
    const int32_t left = m_cols.GetEntry(firstCol).start, right = m_cols.GetEntry(lastCol).end;
    auto line = [&](bool heavy, int32_t l, int32_t t, int32_t r, int32_t b) {
        if (heavy) {
            PatBltRect(m_dc, l, t, r, b, BLACKNESS);
            return;
        }
        m_drawState.SelectBrush(&grid);
        PatBltRect(m_dc, l, t, r, b, PATCOPY);
    };
    for (int n = firstCol; n <= lastCol; ++n) {
        const AxisEntry& entry = m_cols.GetEntry(n);
        line(entry.breakFlag != 0, entry.end - halfPointPenX + 1, top, entry.end, bottom);
    }
    for (int n = firstRow; n <= lastRow; ++n) {
        const AxisEntry& entry = m_rows.GetEntry(n);
        const int32_t end = n == lastRow ? right + halfPointPenX : right;
        line(entry.breakFlag != 0, left, entry.end - halfPointPenY + 1, end, entry.end);
    }
    // The row lines were drawn over the last column's break: its crossing goes back
    // to black.
    const AxisEntry& lastColumn = m_cols.GetEntry(lastCol);
    const AxisEntry& lastRowEntry = m_rows.GetEntry(lastRow);
    if (lastColumn.breakFlag != 0 && lastRowEntry.breakFlag == 0)
        PatBltRect(m_dc, lastColumn.end - halfPointPenX + 1, lastRowEntry.end - halfPointPenY + 1,
                   lastColumn.end, lastRowEntry.end, BLACKNESS);
}

//===-- The pane ----------------------------------------------------------------------===//

void SheetPane::PaintPane(const CSSRect& update) noexcept {
    CSSBook* book = GetBook();
    if (!m_dc || !book || !GetSheet() || !IsDeviceSetUp())
        return;
    try {
        PaintBinding binding(m_paintDC, m_drawState, m_dc, m_palette, onePointPenX);
        m_drawState.SetBrushSource(&PatternBrushes());
        DrawStateScope outer(m_drawState);
        const bool printing = IsPrintPane();
        // 1. The colour outside the sheet, right of the last column and below the
        // last row.
        if (!printing) {
            const COLORREF extra = ViewExtraColor(m_view);
            const CSSRect& area = m_sheetArea;
            FillSolidRect(m_cols.GetUsedEnd() + 1, area.top, area.right - 1, area.bottom - 1, extra);
            FillSolidRect(area.left, m_rows.GetUsedEnd() + 1, m_cols.GetUsedEnd() + 2, area.bottom - 1,
                          extra);
        }
        // 2. The workbook's colours.
        if (m_palette)
            m_palette->Realize(m_paintDC);
        // 3. What of the headings and the cells meets the update rectangle.
        const bool colHeadings = (m_flags & kPaneColHeadings) && m_rows.GetHeadingEnd() >= update.top &&
                                 m_rows.GetHeadingEnd() >= m_rows.GetOrigin();
        const bool rowHeadings = (m_flags & kPaneRowHeadings) && m_cols.GetHeadingEnd() >= update.left &&
                                 m_cols.GetHeadingEnd() >= m_cols.GetOrigin();
        int firstCol = 0, lastCol = -1, firstRow = 0, lastRow = -1;
        const bool anyCols = NarrowEntries(m_cols, update.left, update.right, firstCol, lastCol);
        const bool anyRows = NarrowEntries(m_rows, update.top, update.bottom, firstRow, lastRow);
        // 4.-6. Headings.
        PaintHeadings(firstCol, anyCols ? lastCol : -1, firstRow, anyRows ? lastRow : -1, colHeadings,
                      rowHeadings);
        if (!anyCols || !anyRows) {
            PaintObjects(update);
            return;
        }
        // 7. The background.
        const COLORREF back = ViewBackColor(m_view);
        if (!printing || (!IsNoColor() && back != RGB(255, 255, 255)))
            FillSolidRect(m_cols.GetEntry(firstCol).start, m_rows.GetEntry(firstRow).start,
                          m_cols.GetEntry(lastCol).end, m_rows.GetEntry(lastRow).end, back);
        // 8. Gridlines and page-break lines.
        if (m_flags & kPaneGridLines)
            PaintGridLines(firstCol, lastCol, firstRow, lastRow);
        // 9. The quadrants.
        const int32_t rowsFrozenTop = m_rows.GetHeadingEnd() + 1, rowsScrollTop = m_rows.GetFrozenEnd() + 1;
        const int32_t colsFrozenLeft = m_cols.GetHeadingEnd() + 1, colsScrollLeft = m_cols.GetFrozenEnd() + 1;
        for (const bool rowsScroll : {false, true}) {
            for (const bool colsScroll : {false, true}) {
                const CSSRect cells(colsScroll ? colsScrollLeft : colsFrozenLeft,
                                    rowsScroll ? rowsScrollTop : rowsFrozenTop,
                                    colsScroll ? m_cols.GetUsedEnd() : m_cols.GetFrozenEnd(),
                                    rowsScroll ? m_rows.GetUsedEnd() : m_rows.GetFrozenEnd());
                PaintQuadrant(cells, firstRow, lastRow, firstCol, lastCol, rowsScroll, colsScroll);
            }
        }
        // 10. The drawing objects.
        PaintObjects(update);
    } catch (...) {
        // Painting reports nothing: what was drawn stays, the context is restored by
        // the scopes, and the next paint tries again.
    }
}

void SheetPane::PaintQuadrant(const CSSRect& cells, int firstRow, int lastRow, int firstCol, int lastCol,
                              bool rowsScroll, bool colsScroll) {
    if (rowsScroll)
        firstRow = std::max(firstRow, m_rows.GetFrozenEntries());
    else
        lastRow = std::min(lastRow, m_rows.GetFrozenEntries() - 1);
    if (colsScroll)
        firstCol = std::max(firstCol, m_cols.GetFrozenEntries());
    else
        lastCol = std::min(lastCol, m_cols.GetFrozenEntries() - 1);
    if (firstRow > lastRow || firstCol > lastCol || cells.right < cells.left || cells.bottom < cells.top)
        return;
    CSSRect clip = cells;
    // Borders on the quadrant's edge print whole.
    if (IsPrintPane())
        clip = CSSRect(clip.left - onePointPenX, clip.top - onePointPenY, clip.right + onePointPenX,
                       clip.bottom + onePointPenY);
    DrawStateScope scope(m_drawState);
    m_paintDC.IntersectClipRect(clip.left, clip.top, clip.right + 1, clip.bottom + 1);
    if (IsEmptyClip(m_dc))
        return;
    DrawBordersAbove(firstRow, firstCol, lastCol, rowsScroll);
    for (int n = firstRow; n <= lastRow; ++n)
        PaintRowCells(n, firstCol, lastCol, colsScroll);
    DrawBordersBelow(lastRow, firstCol, lastCol, rowsScroll);
}

//===-- Drawing objects --------------------------------------------------------------===//

void SheetPane::PaintObjects(const CSSRect& update) {
    if (!m_placements)
        return;
    DrawStateScope outer(m_drawState);
    // Objects live in the scrolling quadrant: never over headings or frozen panes.
    m_paintDC.IntersectClipRect(m_cols.GetFrozenEnd() + 1, m_rows.GetFrozenEnd() + 1, m_cols.GetUsedEnd() + 1,
                                m_rows.GetUsedEnd() + 1);
    if (IsEmptyClip(m_dc))
        return;
    RECT box{};
    ::GetClipBox(m_dc, &box);
    for (ObjectPlacement* placement = m_placements; placement; placement = placement->next) {
        const CSSRect& visible = placement->visible;
        if (placement->beingCreated || visible.right < update.left || visible.left >= update.right ||
            visible.bottom < update.top || visible.top >= update.bottom)
            continue;
        const CSSRect& rect = placement->GetRect();
        DrawStateScope inner(m_drawState);
        m_paintDC.SetWindowOrg(-rect.left, -rect.top);
        const CSSRect clip(box.left - rect.left, box.top - rect.top, box.right - 1 - rect.left,
                           box.bottom - 1 - rect.top);
        placement->Draw(m_drawState, rect.right - rect.left + 1, rect.bottom - rect.top + 1, clip);
    }
}

void SheetPane::DeletePlacements() noexcept {
    while (m_placements) {
        ObjectPlacement* next = m_placements->next;
        delete m_placements;
        m_placements = next;
    }
}

void SheetPane::DeletePlacementOf(const GraphicObject* object) noexcept {
    for (ObjectPlacement** link = &m_placements; *link;) {
        ObjectPlacement* placement = *link;
        if (placement->GetObject() == object) {
            *link = placement->next;
            delete placement;
        } else {
            link = &placement->next;
        }
    }
}

void SheetPane::PlaceObjects() noexcept {
    ObjectPlacement* old = m_placements;
    m_placements = nullptr;
    CSSSheet* sheet = GetSheet();
    const CSSRect scrolling(m_cols.GetFrozenEnd() + 1, m_rows.GetFrozenEnd() + 1, m_cols.GetUsedEnd(),
                            m_rows.GetUsedEnd());
    for (GraphicObject* object = sheet ? sheet->Objects().GetTail() : nullptr; object;
         object = object->GetPrevious()) {
        try {
            if (!object->IsVisible())
                continue;
            const CSSObjectAnchor& anchor = object->Anchor();
            CSSRect rect = AnchorToRect(anchor).rect;
            auto outside = [](int32_t v) { return v < -32000 || v > 32000; };
            if (outside(rect.left) || outside(rect.top) || outside(rect.right) || outside(rect.bottom))
                continue;
            if (rect.bottom - rect.top < 2 && !m_rows.AnyShown(anchor.firstRow, anchor.lastRow, true))
                rect.bottom = rect.top;
            if (rect.right - rect.left < 2 && !m_cols.AnyShown(anchor.firstCol, anchor.lastCol, true))
                rect.right = rect.left;
            const CSSRect cut(std::max(rect.left, scrolling.left), std::max(rect.top, scrolling.top),
                              std::min(rect.right, scrolling.right), std::min(rect.bottom, scrolling.bottom));
            if (cut.right < cut.left || cut.bottom < cut.top)
                continue;
            // An old placement of the object is kept when it takes the new rectangle.
            ObjectPlacement* placement = nullptr;
            for (ObjectPlacement** link = &old; *link; link = &(*link)->next) {
                if ((*link)->GetObject() == object) {
                    if ((*link)->SetRect(rect)) {
                        placement = *link;
                        *link = placement->next;
                    }
                    break;
                }
            }
            if (!placement)
                placement = CreateObjectPlacement(*object, *this, rect);
            if (!placement)
                continue;
            placement->visible = cut;
            // The first drag of a new object shows only its outline.
            placement->beingCreated = (object->GetFlags() & kObjFlagBeingCreated) != 0;
            placement->next = m_placements;
            m_placements = placement;
        } catch (...) {
            // This object stays undrawn; the others are still placed.
        }
    }
    while (old) {
        ObjectPlacement* next = old->next;
        delete old;
        old = next;
    }
    if (m_view)
        m_view->MarkSelectionRepaint();
    m_flags &= uint16_t(~kPanePlaceObjects);
}

//===-- The view's entry ------------------------------------------------------------===//

void CSSView::PaintPane(HDC dc, const CSSRect& area) {
    // Inside a pane draw the pane bound for it is painted: the screen pane, or the
    // print or copy pane that drawing for a caller made.
    SheetPane* drawn = SheetPane::GetDrawnPane();
    SheetPane& pane = drawn && drawn->GetView() == this ? *drawn : m_pane;
    // Painting outside a pane draw binds the context for this paint alone.
    const bool bound = pane.GetDrawDC() != nullptr;
    if (!bound) {
        if (!dc)
            return;
        pane.BeginDraw(nullptr, dc);
    }
    if (pane.GetFlags() & kPanePlaceObjects)
        pane.PlaceObjects();
    pane.PaintPane(area);
    if (!bound)
        pane.EndDraw();
}
