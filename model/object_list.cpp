//===- model/object_list.cpp - The drawing objects of a sheet -------------------===//

#include "model/object_list.h"

#include "model/graphic_object.h"

#include <windows.h>

#include <algorithm>
#include <bitset>
#include <cassert>

// Keeps a sheet's drawing objects chained through links stored in the objects themselves, and
// deletes whatever is still linked when the list goes. Append, LinkAtHead and Unlink are where the
// links change, and they keep head, tail and count in step; deleting, reordering and copying are
// built on them. Lookups and the id search walk from the head, so their cost grows with the number
// of objects.
ObjectList::~ObjectList() {
    DeleteAll();
}

void ObjectList::DeleteAll() {
    // Unlink moves m_head on, so reading it afresh each time ends the loop and never follows a
    // link of a deleted object.
    while (m_head)
        Delete(m_head);
}

void ObjectList::Append(GraphicObject* object) {
    // A lone object in the list has two null links as well, so only the comparison with m_head
    // catches it being appended twice.
    assert(object && !object->m_next && !object->m_previous && object != m_head && "in no list");
    object->m_previous = m_tail;
    object->m_next = nullptr;
    if (m_tail)
        m_tail->m_next = object;
    else
        m_head = object;
    m_tail = object;
    ++m_count;
}

void ObjectList::LinkAtHead(GraphicObject* object) {
    object->m_previous = nullptr;
    object->m_next = m_head;
    if (m_head)
        m_head->m_previous = object;
    else
        m_tail = object;
    m_head = object;
    ++m_count;
}

void ObjectList::Unlink(GraphicObject* object) {
    assert(object && m_count > 0 && "the object is in this list");
    if (object->m_previous)
        object->m_previous->m_next = object->m_next;
    else
        m_head = object->m_next;
    if (object->m_next)
        object->m_next->m_previous = object->m_previous;
    else
        m_tail = object->m_previous;
    // Append asserts null links, so a move to the tail depends on this clearing.
    object->m_next = object->m_previous = nullptr;
    --m_count;
    ++m_unlinks;
}

void ObjectList::Delete(GraphicObject* object) {
    Unlink(object);
    delete object;
}

void ObjectList::MoveToTail(GraphicObject* object) {
    // Returning early also leaves the unlink count alone, so a walk that watches it sees no
    // change.
    if (object == m_tail)
        return;
    Unlink(object);
    Append(object);
}

void ObjectList::MoveToHead(GraphicObject* object) {
    if (object == m_head)
        return;
    Unlink(object);
    LinkAtHead(object);
}

GraphicObject* ObjectList::FindById(uint16_t id) const {
    for (GraphicObject* object = m_head; object; object = object->m_next) {
        if (object->m_id == id)
            return object;
    }
    return nullptr;
}

GraphicObject* ObjectList::FindByName(const char* name) const {
    if (!name)
        return nullptr;
    for (GraphicObject* object = m_head; object; object = object->m_next) {
        if (object->m_name && lstrcmpiA(object->m_name, name) == 0)
            return object;
    }
    return nullptr;
}

uint16_t ObjectList::NextFreeId() {
    // One walk notes every id in use: looking each candidate up would walk the list once
    // per candidate, some 65535 times over a full list.
    std::bitset<65536> taken;
    for (const GraphicObject* object = m_head; object; object = object->m_next)
        taken.set(object->m_id);
    // 0 reports failure, so the search must not start there.
    uint16_t id = m_nextId == 0 ? 1 : m_nextId;
    // At most 65535 candidates: a full list must not loop for ever.
    for (int tries = 0; tries < 65535; ++tries) {
        if (!taken.test(id)) {
            m_nextId = id;
            return id;
        }
        // With 65535 and 1 taken and m_nextId at 65535, the search tries 65535, then 1, and
        // returns 2.
        id = id == 65535 ? 1 : uint16_t(id + 1);
    }
    return 0;
}

void ObjectList::ClearMarks() {
    for (GraphicObject* object = m_head; object; object = object->m_next)
        object->m_flags &= uint16_t(~kObjFlagMarked);
}

void ObjectList::GetBoundingRange(CSSRange& range) const {
    if (!m_head) {
        range.Set(-1, -1, -1, -1);
        return;
    }
    // The head's anchor seeds the range because a start of -1 would win every minimum. Rows 2..5
    // and 4..9 give 2..9.
    range = CSSRange(m_head->m_anchor.firstRow, m_head->m_anchor.firstCol, m_head->m_anchor.lastRow,
                     m_head->m_anchor.lastCol);
    for (const GraphicObject* object = m_head->m_next; object; object = object->m_next) {
        const CSSObjectAnchor& anchor = object->m_anchor;
        range.firstRow = std::min(range.firstRow, anchor.firstRow);
        range.firstCol = std::min(range.firstCol, anchor.firstCol);
        range.lastRow = std::max(range.lastRow, anchor.lastRow);
        range.lastCol = std::max(range.lastCol, anchor.lastCol);
    }
}

void ObjectList::CopyFrom(const ObjectList& other) {
    // Copying a list onto itself would delete the objects before they were read.
    if (&other == this)
        return;
    DeleteAll();
    for (const GraphicObject* source = other.m_head; source; source = source->m_next) {
        GraphicObject* copy = source->CloneEmpty(m_sheet);
        // Linked before its attributes are copied, so the list already owns the copy if
        // CopyAttributes throws.
        Append(copy);
        copy->m_id = source->m_id;
        copy->CopyAttributes(*source);
    }
    m_nextId = other.m_nextId;
}
