//===- model/selection.cpp - What a view has selected ---------------------------===//

#include "model/selection.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/memory_pools.h"
#include "model/model_view.h"
#include "model/view_settings.h"

#include <utility>

CSSSelection::CSSSelection(ModelView* view) : m_view(view) {}

CSSSelection::~CSSSelection() {
    Clear();
}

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

bool CSSSelection::RowModeOn() const {
    return m_view && (m_view->GetSettings().permissionFlags & kRowMode) != 0;
}

//===-- Ranges ---------------------------------------------------------------===//

void CSSSelection::ApplyRowMode(CellRef& corner1, CellRef& corner2) const {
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
    if (m_ranges.GetCount() != 1) {
        Clear();
        return AddRange(corner1, corner2, active);
    }
    m_selHdrTopLeft = m_selHdrRow = m_selHdrCol = FALSE;
    ClearObjects();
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
    if (rangeIndex < count)
        m_activeRange = rangeIndex;
    if (m_activeCell == cell)
        return;
    m_activeCell = cell;
    Announce();
}

void CSSSelection::ExtendToCell(CellRef cell) {
    CellRef corner = cell;
    if (m_activeRange >= 0 && uint32_t(m_activeRange) < m_ranges.GetCount()) {
        const CSSRange& active = m_ranges[uint32_t(m_activeRange)];
        if (active.IsWholeRows())
            corner = CellRef(cell.GetRow(), m_movingCorner.GetCol());
        else if (active.IsWholeColumns())
            corner = CellRef(m_movingCorner.GetRow(), cell.GetCol());
    }
    if (corner == m_movingCorner)
        return;
    m_movingCorner = corner;
    UpdateActiveRange();
}

void CSSSelection::UpdateActiveRange() {
    if (m_activeRange >= 0 && uint32_t(m_activeRange) < m_ranges.GetCount()) {
        CSSRange& active = m_ranges[uint32_t(m_activeRange)];
        active.SetCornerRefs(m_anchor, m_movingCorner);
        active.Normalize();
    }
    Announce();
}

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
        if (m_objectCursor == gone)
            m_objectCursor = gone->next;
        PoolFree(GeneralPool, gone);
        if (!m_objects)
            SelectActiveCellAgain();
        return;
    }
}

void CSSSelection::SelectActiveCellAgain() {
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

//===-- Copies ---------------------------------------------------------------===//

void CSSSelection::CopyFrom(const CSSSelection& other) {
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
    m_selHdrTopLeft = other.m_selHdrTopLeft;
    m_selHdrRow = other.m_selHdrRow;
    m_selHdrCol = other.m_selHdrCol;
    m_activeRange = other.m_activeRange;
    m_activeCell = other.m_activeCell;
    m_anchor = other.m_anchor;
    m_movingCorner = other.m_movingCorner;
}
