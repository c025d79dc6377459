//===- foundation/object_base.h - Pooled objects, arrays and tables -*- C++ -*-===//
//
// CSSObject is the root of the pooled data objects (cells, rows, sheets, workbooks,
// shared records): seven virtual operations let generic code clone, copy, compare,
// empty and compact them without knowing their class. CSSObArray is the growable
// array of owned object pointers every model container is built on; CSSObTable adds
// interning and index bookkeeping for a workbook's shared record tables.
//
// Two process-wide services complete the family: the copy context, which tells
// record-index mapping whether a copy stays inside one sheet or workbook, and the
// deferred-deletion stack, which keeps objects made halfway through a fallible
// operation from leaking when an exception ends it.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/memory_pools.h"

#include <cassert>
#include <cstddef>
#include <cstdint>

/// Root of the pooled data objects. Objects live in RecordPool unless their class
/// places them elsewhere (it then overrides both operator new and operator delete).
class CSSObject {
public:
    CSSObject() = default;
    CSSObject(const CSSObject&) = default;
    CSSObject& operator=(const CSSObject&) = default;
    virtual ~CSSObject() = default;

    /// Empties the object.
    virtual void Clear() {}
    /// A new, empty object of the same class; null for classes that are never cloned.
    virtual CSSObject* Create() const { return nullptr; }
    /// Makes this object equal to `source`, an object of the same class.
    virtual void CopyFrom(const CSSObject& /*source*/) {}
    /// 0 when this object equals `other` (of the same class), nonzero otherwise.
    virtual int Differs(const CSSObject& /*other*/) const { return 0; }
    virtual bool IsEmpty() const { return false; }
    /// Releases spare storage.
    virtual void Compact() {}

    static void* operator new(size_t size) { return PoolAlloc(RecordPool, size); }
    static void operator delete(void* p) { PoolFree(RecordPool, p); }
};

/// A growable array of owned object pointers with its slots in ArrayPool.
///
/// Invariants: 0 <= count <= capacity <= (MaxIndex() + 1 rounded up to what the pool
/// grants); every slot at or past the count is null, so growing never brings back an
/// object and clearing never leaks one. Removing, overwriting or clearing a slot
/// deletes its object. Slots below the count may be null.
class CSSObArray : public CSSObject {
public:
    CSSObArray() = default;
    CSSObArray(const CSSObArray&) = delete;
    CSSObArray& operator=(const CSSObArray&) = delete;
    ~CSSObArray() override;

    void Clear() override { RemoveAll(); }
    void CopyFrom(const CSSObject& source) override;
    bool IsEmpty() const override { return m_count == 0; }
    void Compact() override { FreeExtra(); }
    /// The highest index an element may have.
    virtual int MaxIndex() const { return 16383; }

    int GetSize() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    /// The element at `index` (0 <= index < count); may be null.
    CSSObject* GetAt(int index) const {
        assert(index >= 0 && index < m_count && "index inside the array");
        return m_slots[index];
    }
    /// Stores `object` at `index` (< count), deleting what the slot held.
    void SetAt(int index, CSSObject* object);
    /// Takes the element at `index` out of the array without deleting it.
    CSSObject* Detach(int index);

    /// Sets the count to n. Without `exact`, storage grows by a sixth of the count
    /// (4 to 1024 slots) and is never given back; with it, storage fits n. Elements at
    /// or past n are deleted. On a storage failure (or n above MaxIndex() + 1) throws
    /// CSSMemoryException when `throwOnFailure` is set, else returns false; the array
    /// is then unchanged.
    bool SetSize(int n, bool throwOnFailure, bool exact);
    /// Grows the count to n when it is smaller; throws on failure.
    void EnsureSize(int n);
    /// Adds a null slot at the end and returns its address; throws on failure.
    CSSObject** Append();
    /// As Append, but null on failure.
    CSSObject** TryAppend();
    /// Inserts n null slots at index, shifting later elements up; an index at or past
    /// the count grows the array to index + n. Throws on failure, and when index + n
    /// passes MaxIndex() + 1 (the array is then unchanged).
    void InsertAt(int index, int n);
    /// Deletes the n elements from index (n clipped to the count) and shifts later
    /// elements down; the count stays and the last n slots become null.
    void RemoveAt(int index, int n);
    /// Deletes the elements of the n slots from index (n clipped to the count) and
    /// nulls those slots; nothing moves.
    void DeleteRange(int index, int n);
    /// Moves the run of n slots at `from` (cut at the count) to the window of n slots
    /// at `to`, deleting what it overwrites and what the window holds past the run.
    void MoveElements(int to, int from, int n);
    /// Deletes every element and frees the slot storage.
    void RemoveAll();
    /// Drops trailing null slots and shrinks the storage to fit.
    void FreeExtra();
    /// Compacts the element at index and deletes it when that leaves it empty.
    void CompactAt(int index);
    /// CompactAt for every slot, then the array's own Compact.
    void CompactAll();
    /// Index of the first non-null slot, or -1.
    int FirstUsedIndex() const;
    /// Exchanges the elements and slot storage of two arrays of the same kind (the same
    /// highest index); nothing is allocated,
    /// so it cannot fail. The caller fixes whatever the elements know of their owner.
    void SwapContents(CSSObArray& other) noexcept;

protected:
    CSSObject** Slots() const { return m_slots; }

private:
    int GrowthTarget(int n) const;
    bool Reserve(int target, bool throwOnFailure);
    void DeleteSlots(int first, int last);

    CSSObject** m_slots = nullptr;
    int16_t m_count = 0;
    int16_t m_capacity = 0;
};

/// The element at index, or null when index is outside 0 to count - 1. Inline: every
/// cell lookup of a recalculation goes through it.
inline CSSObject* SSPtrArrayAt(const CSSObArray& array, int index) {
    if (index < 0 || index >= array.GetSize())
        return nullptr;
    return array.GetAt(index);
}

/// Map-slot values of a shared record.
constexpr uint16_t kRecordUnmapped = 65535; ///< unused (compaction) or not yet copied
constexpr uint16_t kRecordUsed = 65533;     ///< marked in use during compaction

/// Base of every record of a workbook table. Its first field is the map slot: the
/// record's own table index, or kRecordUnmapped while a copy or compaction has not
/// given it one.
class PooledRecord : public CSSObject {
public:
    uint16_t MapSlot() const { return m_mapSlot; }
    void SetMapSlot(uint16_t slot) { m_mapSlot = slot; }

protected:
    PooledRecord() = default;
    PooledRecord(const PooledRecord&) = default;
    PooledRecord& operator=(const PooledRecord&) = default;

private:
    uint16_t m_mapSlot = kRecordUnmapped;
};

/// A table that interns shared records by index. It holds at most highest index + 1
/// records; its scope flag says whether it belongs to one sheet (nonzero) or to a
/// workbook (0), which decides which copy-context count lets indexes pass unchanged.
class CSSObTable : public CSSObArray {
public:
    CSSObTable(uint16_t highestIndex, uint16_t scopeFlag)
        : m_highestIndex(highestIndex), m_scope(scopeFlag) {}

    /// The record at index, or null.
    PooledRecord* RecordAt(int index) const { return static_cast<PooledRecord*>(SSPtrArrayAt(*this, index)); }

    /// Interns `record`, which the table takes over: the index of the first equal
    /// record (the offered one is then deleted), else of the record appended. A full
    /// table or a failed append deletes the record and throws CSSMemoryException.
    int FindOrAdd(PooledRecord* record);
    /// The index in this (target) table that corresponds to `index` of `source`:
    /// unchanged while the copy context says indexes pass; else the source record's
    /// memo from an earlier mapping, else FindOrCopy. An index that names no record
    /// of `source` throws CSSMemoryException, like a full table.
    int MapIndex(const CSSObTable& source, int index, bool force);
    /// The target index of one source record, copying it in on first use; the answer
    /// is memoised in the source record's map slot. Throws CSSMemoryException.
    int FindOrCopy(PooledRecord* source);

    /// Marks every record from index `first` on as unused.
    void InvalidateFrom(int first);
    /// Gives the used records from `first` on consecutive indexes in slot order. True
    /// when any slot from `first` on was null or unused; then the records below
    /// `first` (the built-in entries) get their own slot numbers.
    bool RenumberFrom(int first);
    /// Deletes the unused records from `first` on and packs the rest down in order.
    void PurgeUnused(int first);

    uint16_t HighestIndex() const { return m_highestIndex; }
    uint16_t ScopeFlag() const { return m_scope; }

private:
    uint16_t m_highestIndex;
    uint16_t m_scope;
};

class CSSSheet;
class CSSBook;

/// The process-wide copy context. While a count is nonzero, indexes of the tables
/// of that scope pass unchanged through CSSObTable::MapIndex.
/// (Windows declares a function of the same name: spell the type `struct CopyContext`
/// wherever <windows.h> is in sight.)
struct CopyContext {
    CSSSheet* targetSheet = nullptr;
    CSSBook* targetBook = nullptr;
    CSSSheet* sourceSheet = nullptr;
    CSSBook* sourceBook = nullptr;
    int sameBookCount = 1;
    int sameSheetCount = 1;
};

/// The one copy context.
struct CopyContext& GetCopyContext();
/// Sets up a copy from sourceSheet (of sourceBook) to targetSheet (of targetBook).
/// The sheet knows its workbook; the caller passes both so that this layer needs no
/// sheet class. Returns whether the sheets are the same.
bool SetCopyContext(CSSSheet* targetSheet, CSSBook* targetBook, CSSSheet* sourceSheet, CSSBook* sourceBook);
/// No sheets or workbooks; both counts 1.
void ClearCopyContext();
/// Bracket an operation that builds records of one workbook from others of the same
/// workbook, so that indexes pass unchanged whatever context is set.
void BeginSameBookCopy();
void EndSameBookCopy();

/// Entries the deferred-deletion stack holds.
constexpr int kDeferredDeleteDepth = 8;

/// Parks an object that has no owner yet; the next DeleteDeferredObjects deletes it.
/// On a full stack deletes the object and throws CSSMemoryException.
void DeferDelete(CSSObject* object);
/// Takes `object` off the stack without deleting it, wherever it stands: an inner
/// failure that an outer caller caught may have left newer entries above it.
void PopDeferredDelete(CSSObject* object);
/// Deletes every parked object that no live DeferredDelete holds, newest first, and
/// takes it off the stack. Held objects stay parked, in their order: their operation
/// is still running further up the stack (a message box it shows pumps the idle
/// pass) and will hand them to an owner or let them go.
void DeleteDeferredObjects();
/// Entries on the stack now, held or not.
int DeferredDeleteCount();

/// Scoped deferred deletion: parks the object, held, for the guard's lifetime.
/// Release() when the object has an owner takes it off the stack; leaving the scope
/// without Release (an exception) lets go of it, and the next DeleteDeferredObjects
/// deletes it. While the guard lives no DeleteDeferredObjects deletes the object.
class DeferredDelete {
public:
    /// Parks `object` held. On a full stack deletes it and throws CSSMemoryException.
    explicit DeferredDelete(CSSObject* object);
    DeferredDelete(const DeferredDelete&) = delete;
    DeferredDelete& operator=(const DeferredDelete&) = delete;
    ~DeferredDelete();

    /// The object has been handed to its owner.
    void Release();

private:
    CSSObject* m_object;
};
