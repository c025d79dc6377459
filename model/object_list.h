//===- model/object_list.h - The drawing objects of a sheet ---------*- C++ -*-===//
//
// Each worksheet keeps its drawing objects in one ObjectList: a doubly linked list in
// z-order (the head is drawn first and lies at the back, the tail lies in front) with
// the counter from which new object ids are drawn. The workbook embeds one list in
// every sheet; views walk it to place and draw objects, the automation members find
// objects in it by id or name, and the file readers append to it.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"

#include <cstdint>

class CSSSheet;
class GraphicObject;

/// The drawing objects of one sheet, owned by the list.
///
/// Invariants: an object is in at most one list; the ends have null links; count is
/// the number of linked objects; ids are unique within the list.
class ObjectList {
public:
    /// An empty list of `sheet`, next id 1.
    explicit ObjectList(CSSSheet* sheet) : m_sheet(sheet) {}
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;
    /// DeleteAll.
    ~ObjectList();

    /// Deletes every object, head first (each is unlinked, then deleted).
    void DeleteAll();
    /// Links `object` (in no list) at the tail, in front of all others.
    void Append(GraphicObject* object);
    /// Takes `object` (in this list) out without deleting it; its links are cleared.
    void Unlink(GraphicObject* object);
    /// Unlinks `object`, then deletes it.
    void Delete(GraphicObject* object);
    /// Brings `object` to the front: unless it is the tail already, unlinks and appends.
    void MoveToTail(GraphicObject* object);
    /// Sends `object` to the back: unless it is the head already, links it at the head.
    void MoveToHead(GraphicObject* object);

    /// The first object from the head with id `id`, or null.
    GraphicObject* FindById(uint16_t id) const;
    /// The first object from the head whose name equals `name` ignoring case (the
    /// system's comparison), or null; unnamed objects never match.
    GraphicObject* FindByName(const char* name) const;
    /// From the stored next id on, the first id no object bears, stepping from 65535
    /// to 1 (0 is never used); stored and returned. It stays the stored value until an
    /// object takes it. 0 when all 65535 ids are taken (the sheet refuses more objects
    /// before that happens).
    uint16_t NextFreeId();
    /// Clears the visit mark of every object.
    void ClearMarks();
    /// The smallest range holding the corner cells of every object's anchor;
    /// (-1, -1, -1, -1) when the list is empty.
    void GetBoundingRange(CSSRange& range) const;
    /// Deletes all own objects, then appends a copy of each object of `other` from the
    /// head (CloneEmpty for this list's sheet, the same id, CopyAttributes) and takes
    /// over its next id. Throws CSSMemoryException; the copies made so far stay.
    void CopyFrom(const ObjectList& other);

    GraphicObject* GetHead() const { return m_head; }
    GraphicObject* GetTail() const { return m_tail; }
    int32_t GetCount() const { return m_count; }
    uint16_t GetNextId() const { return m_nextId; }
    CSSSheet* GetSheet() const { return m_sheet; }
    /// How many times an object was taken out of the list (a move in the drawing order
    /// counts): a walk that called out to the host can tell whether the objects it
    /// holds may have gone.
    uint32_t GetUnlinkCount() const { return m_unlinks; }

private:
    void LinkAtHead(GraphicObject* object);

    CSSSheet* m_sheet;
    GraphicObject* m_head = nullptr;
    GraphicObject* m_tail = nullptr;
    int32_t m_count = 0;
    uint32_t m_unlinks = 0;
    uint16_t m_nextId = 1;
};
