//===- model/selection.cpp - What a view has selected ---------------------------===//

#include "model/selection.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/memory_pools.h"
#include "model/model_view.h"
#include "model/range_walker.h"
#include "model/sheet.h"
#include "model/span_list.h"
#include "model/view_settings.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// An index that no segment covers counts as visible, because Find then gives null.
bool IsHiddenAt(const SpanList& list, int index) {
    const SpanSegment* segment = list.Find(index);
    return segment && segment->IsHidden();
}

/// The last index of first..last whose row (column) format is unlocked, else -1.
int LastUnlockedIndex(const SpanList& list, const CSSBook& book, int first, int last) {
    // Segments are read from the head and the loop stops at the first one starting past `last`, so
    // the list must ascend. Each later match overwrites an earlier one, leaving the highest. With
    // 0..4 locked and 5..20 unlocked, a query for 0..10 gives min(20, 10) = 10. Indexes without a
    // segment count as locked here.
    int found = -1;
    for (const SpanSegment* s = list.Head(); s && s->first <= last; s = s->next) {
        if (s->last >= first && !CellFormatRecordOf(book, s->format).IsLocked())
            found = std::min<int>(s->last, last);
    }
    return found;
}

/// A position of the Enter and Tab walk in one walk range. Enter walks down the
/// columns: a line is a column and the walk moves along the rows; Tab walks along
/// the rows: a line is a row. Backwards is the mirror image.
class WalkCursor {
public:
    WalkCursor(bool byColumns, bool backwards) : m_byColumns(byColumns), m_backwards(backwards) {}

    // The number of positions in the range, 0 for an invalid one; rows 2..4 by columns 1..3 give 3
    // * 3 = 9. The product is 64 bits wide because MoveActiveCell adds up the sizes of all ranges.
    static int64_t Size(const CSSRange& walk) {
        if (walk.IsInvalid())
            return 0;
        return int64_t(walk.lastRow - walk.firstRow + 1) * (walk.lastCol - walk.firstCol + 1);
    }

    // `cell` must lie inside `walk`: Step compares the position with the range's ends for equality
    // only, so a cursor placed outside would run past them.
    void Enter(const CSSRange& walk, CellRef cell) {
        m_walk = walk;
        m_line = LineOf(cell);
        m_cross = CrossOf(cell);
    }
    /// At the range's first cell, or its last going backwards.
    void EnterAtStart(const CSSRange& walk) {
        Enter(walk, m_backwards ? walk.LastCorner() : walk.FirstCorner());
    }
    /// One cell on, wrapping into the next line; false past the range's last cell.
    bool Step() {
        const int step = m_backwards ? -1 : 1;
        // In a 2 by 2 range at (0,0), a forward Tab walk steps to (0,1), (1,0) and (1,1), then
        // returns false. The cursor stays on the last cell when that happens, and the caller has
        // to enter another range.
        if (m_cross != CrossEnd()) {
            m_cross += step;
            return true;
        }
        if (m_line == LineEnd())
            return false;
        m_line += step;
        m_cross = CrossStart();
        return true;
    }
    /// Goes to the line's last cell in walk order; the cells passed over.
    int SkipRestOfLine() {
        // The count leaves out the cell the cursor stands on: at column 0 of columns 0..9 it is 9.
        // The cursor then rests on the line's end, so the next Step changes lines.
        const int skipped = std::abs(CrossEnd() - m_cross);
        m_cross = CrossEnd();
        return skipped;
    }
    /// Whether `cell` lies on this line further on than the cursor.
    bool IsAheadOnLine(CellRef cell) const {
        if (LineOf(cell) != m_line)
            return false;
        return m_backwards ? CrossOf(cell) < m_cross : CrossOf(cell) > m_cross;
    }

    CellRef Cell() const {
        return m_byColumns ? CellRef(int16_t(m_line), int16_t(m_cross))
                           : CellRef(int16_t(m_cross), int16_t(m_line));
    }
    int Line() const { return m_line; }
    int Cross() const { return m_cross; }

private:
    // A line is a row when m_byColumns is set and a column otherwise; the cross position is the
    // other coordinate.
    int LineOf(CellRef cell) const { return m_byColumns ? cell.GetRow() : cell.GetCol(); }
    int CrossOf(CellRef cell) const { return m_byColumns ? cell.GetCol() : cell.GetRow(); }
    // `line` true asks for the bound across lines, false for the bound along a line. The
    // comparison picks rows when both flags agree: by columns the lines are rows, and otherwise
    // the cross positions are.
    int First(bool line) const { return (line == m_byColumns) ? m_walk.firstRow : m_walk.firstCol; }
    int Last(bool line) const { return (line == m_byColumns) ? m_walk.lastRow : m_walk.lastCol; }
    int LineEnd() const { return m_backwards ? First(true) : Last(true); }
    int CrossStart() const { return m_backwards ? Last(false) : First(false); }
    int CrossEnd() const { return m_backwards ? First(false) : Last(false); }

    bool m_byColumns;
    bool m_backwards;
    CSSRange m_walk;
    int m_line = 0;
    int m_cross = 0;
};

} // namespace

CSSSelection::CSSSelection(ModelView* view) : m_view(view) {}

// The object nodes are raw pool memory that no member frees by itself, so Clear has to run here.
CSSSelection::~CSSSelection() {
    Clear();
}

// The active cell, anchor and moving corner keep their values, which lets a later
// SelectActiveCellAgain still find the cell to return to.
void CSSSelection::Clear() {
    m_ranges.RemoveAll();
    m_selHdrTopLeft = m_selHdrRow = m_selHdrCol = FALSE;
    m_activeRange = 0;
    FreeObjectNodes();
}

void CSSSelection::Announce() {
    if (m_view)
        m_view->NotifySelChange();
}

void CSSSelection::RequestRepaint() {
    if (m_view)
        m_view->MarkSelectionRepaint();
}

// Without a view row mode counts as off, so a stored selection keeps its corners as given.
bool CSSSelection::RowModeOn() const {
    return m_view && (m_view->GetSettings().permissionFlags & kRowMode) != 0;
}

//===-- Ranges ---------------------------------------------------------------===//

void CSSSelection::ApplyRowMode(CellRef& corner1, CellRef& corner2) const {
    // A single cell qualifies too: (3,5)-(3,5) becomes (3,0)-(3,255). The first corner gets column
    // 0 even when the drag ran from right to left.
    if (!RowModeOn() || corner1.GetRow() != corner2.GetRow())
        return;
    corner1 = CellRef(corner1.GetRow(), 0);
    corner2 = CellRef(corner2.GetRow(), kMaxCol);
}

void CSSSelection::ApplyRowModeToAll() {
    ApplyRowMode(m_anchor, m_movingCorner);
    for (uint32_t i = 0; i < m_ranges.GetCount(); ++i) {
        CSSRange& range = m_ranges[i];
        CellRef first = range.FirstCorner();
        CellRef last = range.LastCorner();
        ApplyRowMode(first, last);
        range.SetCornerRefs(first, last);
    }
    RequestRepaint();
}

// The corners are widened before they are stored, so the anchor and moving corner agree with the
// appended range. They and the active cell are written only after the append succeeded, which
// leaves them matching the old ranges on failure.
int32_t CSSSelection::AddRange(CellRef corner1, CellRef corner2, CellRef active) {
    ClearObjects();
    ApplyRowMode(corner1, corner2);
    try {
        m_ranges.AddCorners(corner1, corner2);
    } catch (const CSSException&) {
        return SSErrorNoMemory;
    }
    m_activeCell = active;
    m_anchor = corner1;
    m_movingCorner = corner2;
    m_activeRange = int32_t(m_ranges.GetCount()) - 1;
    UpdateActiveRange();
    return SSErrorNone;
}

int32_t CSSSelection::SelectRange(CellRef corner1, CellRef corner2, CellRef active) {
    // Any count but one is rebuilt through Clear and AddRange. With exactly one range its slot is
    // overwritten in place, which needs no allocation and cannot fail.
    if (m_ranges.GetCount() != 1) {
        Clear();
        return AddRange(corner1, corner2, active);
    }
    m_selHdrTopLeft = m_selHdrRow = m_selHdrCol = FALSE;
    ClearObjects();
    // Row mode has to be applied before the comparison below, since the stored corners were
    // widened too; otherwise selecting the same cell again in row mode would look like a change
    // and be announced.
    ApplyRowMode(corner1, corner2);
    if (m_activeRange == 0 && m_anchor == corner1 && m_movingCorner == corner2 && m_activeCell == active)
        return SSErrorNone;
    m_anchor = corner1;
    m_movingCorner = corner2;
    m_activeCell = active;
    m_activeRange = 0;
    UpdateActiveRange();
    return SSErrorNone;
}

int32_t CSSSelection::SetRanges(uint32_t count, const CSSRange* ranges) {
    ClearObjects();
    // The new list is built aside and moved in only when complete, so a failed Append leaves the
    // old ranges whole. It also means `ranges` is read before the old list is replaced.
    CSSRangeList replacement;
    try {
        replacement.Append(count, ranges);
    } catch (const CSSException&) {
        return SSErrorNoMemory;
    }
    m_ranges = std::move(replacement);
    m_selHdrTopLeft = m_selHdrRow = m_selHdrCol = FALSE;
    m_activeRange = 0;
    if (count != 0) {
        m_activeCell = m_anchor = m_ranges[0].FirstCorner();
        m_movingCorner = m_ranges[0].LastCorner();
    }
    Announce();
    return SSErrorNone;
}

void CSSSelection::SetActiveCell(CellRef cell, int32_t rangeIndex) {
    const int32_t count = int32_t(m_ranges.GetCount());
    // A negative index asks for a search, and the lowest range holding the cell wins where ranges
    // overlap.
    if (rangeIndex < 0) {
        for (int32_t i = 0; i < count; ++i) {
            if (m_ranges[uint32_t(i)].Contains(cell)) {
                rangeIndex = i;
                break;
            }
        }
        if (rangeIndex < 0) {
            SelectRange(cell, cell, cell);
            return;
        }
    }
    // An index past the list leaves the active range as it was, while the cell is still stored
    // below.
    if (rangeIndex < count)
        m_activeRange = rangeIndex;
    if (m_activeCell == cell)
        return;
    m_activeCell = cell;
    Announce();
}

// Only the moving corner changes; the anchor and the active cell stay. In a selection of whole
// rows, columns 0 to 255 with the moving corner in column 255, extending to (8,3) gives the corner
// (8,255), so the rows stay whole.
void CSSSelection::ExtendToCell(CellRef cell) {
    CellRef corner = cell;
    if (m_activeRange >= 0 && uint32_t(m_activeRange) < m_ranges.GetCount()) {
        const CSSRange& active = m_ranges[uint32_t(m_activeRange)];
        if (active.IsWholeRows())
            corner = CellRef(cell.GetRow(), m_movingCorner.GetCol());
        else if (active.IsWholeColumns())
            corner = CellRef(m_movingCorner.GetRow(), cell.GetCol());
    }
    // Dragging within the same cell ends here and sends no SelChange.
    if (corner == m_movingCorner)
        return;
    m_movingCorner = corner;
    UpdateActiveRange();
}

void CSSSelection::UpdateActiveRange() {
    if (m_activeRange >= 0 && uint32_t(m_activeRange) < m_ranges.GetCount()) {
        CSSRange& active = m_ranges[uint32_t(m_activeRange)];
        // Only the stored range is normalised, while the anchor and moving corner keep the
        // direction of the drag. Anchor (5,3) and moving corner (2,7) give rows 2..5 and columns
        // 3..7, and a later extension still starts from (5,3).
        active.SetCornerRefs(m_anchor, m_movingCorner);
        active.Normalize();
    }
    Announce();
}

// The active cell and the corners are kept, and nothing is announced or repainted from here.
void CSSSelection::SetHeadingSelection(BOOL topLeft, BOOL rows, BOOL columns) {
    m_ranges.RemoveAll();
    m_activeRange = 0;
    m_selHdrTopLeft = topLeft;
    m_selHdrRow = rows;
    m_selHdrCol = columns;
}

//===-- Objects --------------------------------------------------------------===//

void CSSSelection::FreeObjectNodes() {
    while (m_objects) {
        ObjectNode* next = m_objects->next;
        PoolFree(GeneralPool, m_objects);
        m_objects = next;
    }
    // The cursor may point at a node just freed, so it must be reset together with the list.
    m_objectCursor = nullptr;
}

void CSSSelection::ClearObjects() {
    FreeObjectNodes();
}

void CSSSelection::AddObject(GraphicObject* object) {
    m_ranges.RemoveAll();
    m_activeRange = 0;
    m_selHdrTopLeft = m_selHdrRow = m_selHdrCol = FALSE;
    if (!ContainsObject(object)) {
        auto* node = static_cast<ObjectNode*>(PoolAlloc(GeneralPool, sizeof(ObjectNode)));
        node->object = object;
        node->next = nullptr;
        // `tail` walks the links rather than the nodes, so an empty list needs no special case.
        // Appending at the end keeps the selection order that FirstObject and GetObjectAt rely on.
        ObjectNode** tail = &m_objects;
        while (*tail)
            tail = &(*tail)->next;
        *tail = node;
    }
    RequestRepaint();
    Announce();
}

void CSSSelection::RemoveObject(GraphicObject* object) {
    for (ObjectNode** link = &m_objects; *link; link = &(*link)->next) {
        if ((*link)->object != object)
            continue;
        ObjectNode* gone = *link;
        *link = gone->next;
        // The cursor names the node NextObject will return next. Moving it past the removed node
        // lets a running iteration go on; the object just returned can be removed as well, since
        // the cursor has already left it.
        if (m_objectCursor == gone)
            m_objectCursor = gone->next;
        PoolFree(GeneralPool, gone);
        if (!m_objects)
            SelectActiveCellAgain();
        return;
    }
}

void CSSSelection::SelectActiveCellAgain() {
    // With no ranges left beside the objects, SelectRange goes through Clear and AddRange, which
    // also announces the change.
    SelectRange(m_activeCell, m_activeCell, m_activeCell);
}

void CSSSelection::SelectObject(GraphicObject* object) {
    ClearObjects();
    AddObject(object);
}

bool CSSSelection::ContainsObject(const GraphicObject* object) const {
    for (const ObjectNode* node = m_objects; node; node = node->next) {
        if (node->object == object)
            return true;
    }
    return false;
}

GraphicObject* CSSSelection::FirstObject() {
    m_objectCursor = m_objects;
    return NextObject();
}

GraphicObject* CSSSelection::NextObject() {
    if (!m_objectCursor)
        return nullptr;
    // The cursor moves on before the object is handed out, so the caller may unselect that object
    // during the iteration.
    GraphicObject* object = m_objectCursor->object;
    m_objectCursor = m_objectCursor->next;
    return object;
}

GraphicObject* CSSSelection::GetObjectAt(int32_t n) const {
    if (n < 0)
        return nullptr;
    for (const ObjectNode* node = m_objects; node; node = node->next) {
        if (n-- == 0)
            return node->object;
    }
    return nullptr;
}

int32_t CSSSelection::CountObjects() const {
    int32_t count = 0;
    for (const ObjectNode* node = m_objects; node; node = node->next)
        ++count;
    return count;
}

//===-- Editing checks and the Enter and Tab walk ---------------------------===//

int32_t CSSSelection::CheckEditable() const {
    const CSSSheet* sheet = m_view ? m_view->GetSheet() : nullptr;
    if (!sheet || !sheet->IsProtected())
        return SSErrorNone;
    for (uint32_t i = 0; i < m_ranges.GetCount(); ++i) {
        const CSSRange& range = m_ranges[i];
        // The first range that refuses decides the code; later ranges are not checked.
        if (const int code = sheet->CheckRangeUnlocked(range.FirstCorner(), range.LastCorner()))
            return code;
    }
    return SSErrorNone;
}

CSSRange CSSSelection::WalkRange(uint32_t index, bool byColumns) const {
    const SheetViewSettings& settings = m_view->GetSettings();
    CSSRange walk = m_ranges[index];
    walk.Normalize();
    // Enter on one cell without kEnterMovesDown keeps the one-cell range, so the walk comes
    // straight back to its start and MoveActiveCell returns false.
    const bool oneCell = m_ranges.GetCount() == 1 && walk.FirstCorner() == walk.LastCorner();
    if (oneCell && (byColumns || (settings.permissionFlags & kEnterMovesDown)))
        walk = CSSRange(0, 0, kMaxRow, kMaxCol);
    const bool wholeRows = walk.IsWholeRows();
    const bool wholeColumns = walk.IsWholeColumns();
    // The whole-sheet range spans all rows and all columns, so both clippings apply to it. If the
    // first scrollable index lies past the usable maximum, the range turns out empty.
    if (wholeRows)
        walk.SetCols(int16_t(m_view->LowestFirst(true)), int16_t(std::min<int>(settings.maxCol, kMaxCol)));
    if (wholeColumns)
        walk.SetRows(int16_t(m_view->LowestFirst(false)), int16_t(std::min<int>(settings.maxRow, kMaxRow)));

    const CSSSheet* sheet = m_view->GetSheet();
    const CSSBook* book = sheet ? sheet->GetBook() : nullptr;
    if (book && sheet->IsProtected()) {
        // Beyond the used cells a position can be unlocked only through its row's or
        // its column's format, and a column so unlocked may be so in every row (a row
        // in every column): the walk ends where the last of these ends, so a locked
        // rest of the sheet is never walked cell by cell.
        const CSSRange used = sheet->GetUsedRange();
        // With used rows ending at 9, row 19 the last unlocked row and no unlocked column, the
        // walk ends at row max(9, 19) = 19 but keeps all its columns, as row 19 may be unlocked in
        // each. With neither kind, the used range alone sets both ends.
        const int unlockedRow = LastUnlockedIndex(sheet->RowSizes(), *book, walk.firstRow, walk.lastRow);
        const int unlockedCol = LastUnlockedIndex(sheet->ColumnSizes(), *book, walk.firstCol, walk.lastCol);
        const int lastRow = unlockedCol >= 0 ? walk.lastRow : std::max<int>(used.lastRow, unlockedRow);
        const int lastCol = unlockedRow >= 0 ? walk.lastCol : std::max<int>(used.lastCol, unlockedCol);
        walk.lastRow = int16_t(std::min<int>(walk.lastRow, lastRow));
        walk.lastCol = int16_t(std::min<int>(walk.lastCol, lastCol));
    }
    return walk;
}

bool CSSSelection::MoveActiveCell(bool byColumns, bool backwards) {
    const uint32_t count = m_ranges.GetCount();
    const CSSSheet* sheet = m_view ? m_view->GetSheet() : nullptr;
    if (!sheet || count == 0)
        return false;
    const uint32_t startIndex =
        m_activeRange >= 0 && uint32_t(m_activeRange) < count ? uint32_t(m_activeRange) : 0;
    const CSSRange startWalk = WalkRange(startIndex, byColumns);
    // Nothing to walk (a protected sheet without unlocked positions): the active cell
    // stays where it is.
    if (startWalk.IsInvalid())
        return false;
    // The active cell may lie outside the walk range, for instance before the first scrollable
    // column, and the cursor needs a position inside. The clamp requires first <= last, which the
    // invalid check above ensures.
    const CellRef start(std::clamp(m_activeCell.GetRow(), startWalk.firstRow, startWalk.lastRow),
                        std::clamp(m_activeCell.GetCol(), startWalk.firstCol, startWalk.lastCol));

    // Every position of every walk range once at most, whatever is hidden or locked.
    int64_t budget = 0;
    // Invalid ranges add 0. The budget also ends walks that never meet `start` again.
    for (uint32_t i = 0; i < count; ++i)
        budget += WalkCursor::Size(i == startIndex ? startWalk : WalkRange(i, byColumns));

    const SpanList& lineSizes = byColumns ? sheet->RowSizes() : sheet->ColumnSizes();
    const SpanList& crossSizes = byColumns ? sheet->ColumnSizes() : sheet->RowSizes();
    const bool lockedCellsSkipped = sheet->IsProtected();
    WalkCursor cursor(byColumns, backwards);
    cursor.Enter(startWalk, start);
    uint32_t index = startIndex;
    for (; budget > 0; --budget) {
        // A selection of one range comes back to the same index here and is entered again at its
        // beginning, so the cells before `start` are visited too.
        if (!cursor.Step()) {
            // On into the next range that has something to walk; the starting one
            // has, so the search ends.
            CSSRange next;
            do {
                index = backwards ? (index + count - 1) % count : (index + 1) % count;
                next = index == startIndex ? startWalk : WalkRange(index, byColumns);
            } while (next.IsInvalid());
            cursor.EnterAtStart(next);
        }
        const CellRef cell = cursor.Cell();
        // The index is compared as well, because overlapping ranges can hold the same cell and
        // meeting it in another range is not yet a full round.
        if (index == startIndex && cell == start)
            return false;
        if (IsHiddenAt(lineSizes, cursor.Line())) {
            // Skipping the rest of this hidden line would jump over `start` and miss the end of
            // the round, so the walk stops here instead.
            if (index == startIndex && cursor.IsAheadOnLine(start))
                return false;
            // Together with the loop's own decrement this charges the whole line: entering a
            // hidden row of 10 columns at its first cell costs 9 + 1.
            budget -= cursor.SkipRestOfLine();
            continue;
        }
        if (IsHiddenAt(crossSizes, cursor.Cross()))
            continue;
        // The lock check comes last, so hidden positions never cost a query to the sheet.
        if (lockedCellsSkipped && sheet->CheckRangeUnlocked(cell, cell) != SSErrorNone)
            continue;
        // The walk range can be wider than the selected one, as when a single cell walks the whole
        // sheet. A cell found outside the selected range replaces the selection; one inside moves
        // only the active cell and active range.
        CSSRange found = m_ranges[index];
        found.Normalize();
        if (found.Contains(cell))
            SetActiveCell(cell, int32_t(index));
        else
            SelectRange(cell, cell, cell);
        return true;
    }
    return false;
}

//===-- Copies ---------------------------------------------------------------===//

void CSSSelection::CopyFrom(const CSSSelection& other) {
    // Assigning the range list to itself would gain nothing, so a self-copy returns at once.
    if (&other == this)
        return;
    try {
        m_ranges.Assign(other.m_ranges);
    } catch (const CSSException&) {
        // A selection must always hold something valid: fall back to the first cell,
        // which fits in the list without an allocation.
        m_ranges.RemoveAll();
        m_ranges.Add(CSSRange(0, 0, 0, 0));
        m_selHdrTopLeft = m_selHdrRow = m_selHdrCol = FALSE;
        m_activeRange = 0;
        m_activeCell = m_anchor = m_movingCorner = CellRef(0, 0);
        return;
    }
    // These fields are copied only after the ranges, so the active index and corners never refer
    // to a list that failed to copy. No SelChange is sent; a caller that needs one must announce
    // it.
    m_selHdrTopLeft = other.m_selHdrTopLeft;
    m_selHdrRow = other.m_selHdrRow;
    m_selHdrCol = other.m_selHdrCol;
    m_activeRange = other.m_activeRange;
    m_activeCell = other.m_activeCell;
    m_anchor = other.m_anchor;
    m_movingCorner = other.m_movingCorner;
}
