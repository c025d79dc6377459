//===- foundation/object_base.cpp - Pooled objects, arrays and tables -----===//
#include "foundation/object_base.h"

#include "foundation/exceptions.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>

// ---- CSSObArray --------------------------------------------------------------

CSSObArray::~CSSObArray() {
    RemoveAll();
}

void CSSObArray::SetAt(int index, CSSObject* object) {
    assert(index >= 0 && index < m_count && "index inside the array");
    // Storing the pointer the slot already holds must not delete it, or the slot would be left
    // dangling.
    if (m_slots[index] != object)
        delete m_slots[index];
    m_slots[index] = object;
}

// Nulling the slot passes ownership to the caller: neither RemoveAll nor a later SetAt can reach
// the object any more. The count stays as it is.
CSSObject* CSSObArray::Detach(int index) {
    assert(index >= 0 && index < m_count && "index inside the array");
    CSSObject* object = m_slots[index];
    m_slots[index] = nullptr;
    return object;
}

// Works on the half-open range from first up to last and does nothing when first is not below
// last, which SetSize relies on when it grows the array.
void CSSObArray::DeleteSlots(int first, int last) {
    for (int i = first; i < last; ++i) {
        delete m_slots[i];
        m_slots[i] = nullptr;
    }
}

// A capacity that already covers n is returned as it is, so a request that is not exact never
// shrinks storage. With count and capacity both 60 and n = 61, the step is 60 / 6 = 10 and the
// target 70; an empty array asked for one slot gets 4.
int CSSObArray::GrowthTarget(int n) const {
    if (n <= m_capacity)
        return m_capacity;
    // Grow by a sixth of the count: appends stay amortised without over-allocating the
    // many small arrays of the model (rows of a few cells).
    int step = std::clamp(m_count / 6, 4, 1024);
    int target = std::max(m_capacity + step, n);
    return std::min(target, MaxIndex() + 1);
}

// The members change only after the pool has succeeded, so a failure leaves them describing the
// old block. The capacity is handed back to the pool as the block's size on the next resize or
// free, so pointer and capacity must change together.
bool CSSObArray::Reserve(int target, bool throwOnFailure) {
    void* storage = m_slots;
    size_t granted = static_cast<size_t>(target);
    if (!ArrayPoolRealloc(ArrayPool, storage, static_cast<size_t>(m_capacity), granted)) {
        if (throwOnFailure)
            ThrowMemoryException();
        return false;
    }
    m_slots = static_cast<CSSObject**>(storage);
    // The pool may grant a few slots more; the count field bounds what is kept.
    m_capacity = static_cast<int16_t>(std::min<size_t>(granted, INT16_MAX));
    return true;
}

// Growth obtains its storage before the count or an element is touched, which is what leaves the
// array unchanged on failure. Newly counted slots are not written here: they read as null because
// slots past the count are kept null.
bool CSSObArray::SetSize(int n, bool throwOnFailure, bool exact) {
    assert(n >= 0 && "sizes are not negative");
    if (n < 0 || n > MaxIndex() + 1) {
        if (throwOnFailure)
            ThrowMemoryException();
        return false;
    }
    int target = exact ? n : GrowthTarget(n);
    if (target > m_capacity) {
        if (!Reserve(target, throwOnFailure))
            return false;
    } else if (target < m_capacity) {
        if (target == 0) {
            RemoveAll();
            return true;
        }
        // Objects past the target are deleted while their slots still exist; once the block is
        // smaller nothing could reach them.
        DeleteSlots(target, m_count);
        m_count = static_cast<int16_t>(std::min<int>(m_count, target));
        // Shrinking is best effort: when the pool cannot give a smaller block, the
        // old storage stays.
        Reserve(target, false);
    }
    // Whatever is dropped is deleted, so the slots past the count stay empty.
    DeleteSlots(n, m_count);
    m_count = static_cast<int16_t>(n);
    return true;
}

void CSSObArray::EnsureSize(int n) {
    if (n > m_count)
        SetSize(n, true, false);
}

// The address points into the slot storage, so store through it at once: the next call that
// resizes the storage may move it.
CSSObject** CSSObArray::Append() {
    SetSize(m_count + 1, true, false);
    return &m_slots[m_count - 1];
}

CSSObject** CSSObArray::TryAppend() {
    if (!SetSize(m_count + 1, false, false))
        return nullptr;
    return &m_slots[m_count - 1];
}

void CSSObArray::InsertAt(int index, int n) {
    assert(index >= 0 && n >= 0);
    if (n <= 0)
        return;
    // Sums of caller's figures are taken in 64 bits: index + n may pass INT_MAX.
    const int64_t end = int64_t{index} + n;
    if (end > int64_t{MaxIndex()} + 1)
        ThrowMemoryException();
    // Nothing has to shift here. With a count of 3, inserting 2 slots at index 5 gives a count of
    // 7, and slots 3 to 6 are null.
    if (index >= m_count) {
        EnsureSize(static_cast<int>(end));
        return;
    }
    // With 5 elements and InsertAt(1, 2), the 4 elements from index 1 move to index 3,
    // MoveElements raises the count to 7, and slots 1 and 2 are left null.
    MoveElements(static_cast<int>(end), index, m_count - index);
}

void CSSObArray::RemoveAt(int index, int n) {
    assert(index >= 0 && n >= 0);
    if (n <= 0 || index < 0 || index >= m_count)
        return;
    const int64_t from = int64_t{index} + n;
    if (from >= m_count) {
        // Nothing follows the removed run: its slots simply empty.
        DeleteSlots(index, m_count);
        return;
    }
    // The window reaches up to the count, so removed elements that no shifted one overwrites are
    // deleted too. With 6 elements and RemoveAt(0, 4), elements 4 and 5 replace those in slots 0
    // and 1, and the closing DeleteSlots in MoveElements deletes slots 2 and 3.
    MoveElements(index, static_cast<int>(from), m_count - index);
}

void CSSObArray::DeleteRange(int index, int n) {
    assert(index >= 0 && n >= 0);
    if (n <= 0)
        return;
    const int first = std::max(index, 0);
    const auto last = static_cast<int>(std::min<int64_t>(m_count, int64_t{first} + n));
    DeleteSlots(first, last);
}

void CSSObArray::MoveElements(int to, int from, int n) {
    assert(to >= 0 && from >= 0 && n >= 0);
    if (n <= 0 || to == from || to < 0 || from < 0)
        return; // a run moved onto itself stays as it is
    const int run = from >= m_count ? 0 : std::min(m_count - from, n);
    if (to <= from) {
        // Moving down goes from the low end up, so where the ranges overlap a source slot is
        // emptied before it becomes a target and its object is not deleted.
        for (int k = 0; k < run; ++k) {
            delete m_slots[to + k];
            m_slots[to + k] = m_slots[from + k];
            m_slots[from + k] = nullptr;
        }
    } else if (run > 0) {
        if (int64_t{to} + run > int64_t{MaxIndex()} + 1)
            ThrowMemoryException();
        EnsureSize(to + run);
        // Moving up needs the opposite order for the same reason: starting at the low end would
        // delete elements of the run that have not moved yet.
        for (int k = run - 1; k >= 0; --k) {
            delete m_slots[to + k];
            m_slots[to + k] = m_slots[from + k];
            m_slots[from + k] = nullptr;
        }
    }
    // What the window holds past the moved run is overwritten by nothing: delete it.
    // The window's end is taken in 64 bits: to + n may pass INT_MAX.
    const auto windowEnd = static_cast<int>(std::min<int64_t>(int64_t{to} + n, m_count));
    DeleteSlots(static_cast<int>(std::min<int64_t>(int64_t{to} + run, m_count)), windowEnd);
}

// Leaves the array as newly constructed, ready to be filled again. The elements go first, since
// their pointers live in the block that is freed next.
void CSSObArray::RemoveAll() {
    DeleteSlots(0, m_count);
    if (m_slots)
        ArrayPoolFree(ArrayPool, m_slots, static_cast<size_t>(m_capacity));
    m_slots = nullptr;
    m_count = 0;
    m_capacity = 0;
}

// Filled slots are reused by copying in place, and only empty ones get a new object from Create.
// Elements at the same index must therefore be of the same class in both arrays.
void CSSObArray::CopyFrom(const CSSObject& sourceObject) {
    const auto& source = static_cast<const CSSObArray&>(sourceObject);
    if (&source == this)
        return;
    SetSize(source.m_count, true, true);
    for (int i = 0; i < m_count; ++i) {
        CSSObject* from = source.m_slots[i];
        if (!from) {
            SetAt(i, nullptr);
            continue;
        }
        if (!m_slots[i]) {
            // Until it is in its slot the new element has no owner.
            CSSObject* fresh = from->Create();
            DeferredDelete guard(fresh);
            fresh->CopyFrom(*from);
            m_slots[i] = fresh;
            guard.Release();
        } else {
            m_slots[i]->CopyFrom(*from);
        }
    }
}

// Capacity travels with its storage because the pool is given it when the block is freed.
void CSSObArray::SwapContents(CSSObArray& other) noexcept {
    std::swap(m_slots, other.m_slots);
    std::swap(m_count, other.m_count);
    std::swap(m_capacity, other.m_capacity);
}

// Only trailing nulls go; inner ones stay so that no element changes its index. Slots holding A,
// null, B, null, null end with a count of 3.
void CSSObArray::FreeExtra() {
    int used = m_count;
    while (used > 0 && !m_slots[used - 1])
        --used;
    m_count = static_cast<int16_t>(used);
    SetSize(used, false, true);
}

void CSSObArray::CompactAt(int index) {
    CSSObject* element = SSPtrArrayAt(*this, index);
    if (!element)
        return;
    // Compacting comes before the test because it can be what empties the element: a nested array
    // of nothing but null slots has a count of 0 only afterwards.
    element->Compact();
    if (element->IsEmpty())
        SetAt(index, nullptr);
}

void CSSObArray::CompactAll() {
    for (int i = 0; i < m_count; ++i)
        CompactAt(i);
    // Runs after the loop so that trailing slots the loop has just emptied are dropped as well.
    Compact();
}

int CSSObArray::FirstUsedIndex() const {
    for (int i = 0; i < m_count; ++i)
        if (m_slots[i])
            return i;
    return -1;
}

// ---- CSSObTable ----------------------------------------------------------------

int CSSObTable::FindOrAdd(PooledRecord* record) {
    for (int i = 0; i < GetSize(); ++i) {
        CSSObject* element = GetAt(i);
        if (element && element->Differs(*record) == 0) {
            delete record;
            return i;
        }
    }
    // TryAppend rather than Append: a throw from inside the append would skip the delete below and
    // leak the record.
    CSSObject** slot = GetSize() <= m_highestIndex ? TryAppend() : nullptr;
    if (!slot) {
        delete record;
        ThrowMemoryException();
    }
    *slot = record;
    return GetSize() - 1;
}

int CSSObTable::MapIndex(const CSSObTable& source, int index, bool force) {
    if (!force) {
        const struct CopyContext& context = GetCopyContext();
        if ((m_scope ? context.sameSheetCount : context.sameBookCount) != 0)
            return index;
    }
    PooledRecord* record = source.RecordAt(index);
    // An index that names no record cannot be mapped. Passed through it would name
    // whatever record the target holds there: the copy fails instead, as it does for
    // a full table.
    if (!record)
        ThrowMemoryException();
    // The memo does not say which table it was made for. Source records must be back at
    // kRecordUnmapped before they are mapped into a different target, or they return indexes of
    // the earlier one.
    if (record->MapSlot() != kRecordUnmapped)
        return record->MapSlot();
    return FindOrCopy(record);
}

int CSSObTable::FindOrCopy(PooledRecord* source) {
    int found = -1;
    for (int i = 0; i < GetSize() && found < 0; ++i) {
        CSSObject* element = GetAt(i);
        if (element && element->Differs(*source) == 0)
            found = i;
    }
    if (found < 0) {
        // Checked before the copy is made, so a full table costs no allocation. An equal record is
        // still found when the table is full.
        if (GetSize() > m_highestIndex)
            ThrowMemoryException();
        auto* copy = static_cast<PooledRecord*>(source->Create());
        DeferredDelete guard(copy);
        copy->CopyFrom(*source);
        *Append() = copy;
        guard.Release();
        found = GetSize() - 1;
    }
    source->SetMapSlot(static_cast<uint16_t>(found));
    return found;
}

void CSSObTable::InvalidateFrom(int first) {
    for (int i = std::max(first, 0); i < GetSize(); ++i)
        if (PooledRecord* record = RecordAt(i))
            record->SetMapSlot(kRecordUnmapped);
}

// PurgeUnused skips the same slots in the same order, so the numbers given here are the indexes
// the records have after it. With first = 2 and only record 3 unused among 2 to 5, records 2, 4
// and 5 get 2, 3 and 4. Run it before the purge, while old indexes still find their records.
bool CSSObTable::RenumberFrom(int first) {
    bool gaps = false;
    int next = first;
    for (int i = std::max(first, 0); i < GetSize(); ++i) {
        PooledRecord* record = RecordAt(i);
        if (!record || record->MapSlot() == kRecordUnmapped) {
            gaps = true;
            continue;
        }
        record->SetMapSlot(static_cast<uint16_t>(next++));
    }
    if (gaps) {
        for (int i = 0; i < first && i < GetSize(); ++i)
            if (PooledRecord* record = RecordAt(i))
                record->SetMapSlot(static_cast<uint16_t>(i));
    }
    return gaps;
}

void CSSObTable::PurgeUnused(int first) {
    int kept = std::max(first, 0);
    for (int i = kept; i < GetSize(); ++i) {
        PooledRecord* record = RecordAt(i);
        if (!record)
            continue;
        if (record->MapSlot() == kRecordUnmapped) {
            SetAt(i, nullptr);
            continue;
        }
        // Every slot from kept up to i is null by now, whether it was empty, purged or detached,
        // so the plain store overwrites no object.
        if (i != kept)
            Slots()[kept] = Detach(i);
        ++kept;
    }
    Compact();
}

// ---- Copy context ------------------------------------------------------------------

namespace {
struct CopyContext g_copyContext;
} // namespace

struct CopyContext& GetCopyContext() {
    return g_copyContext;
}

bool SetCopyContext(CSSSheet* targetSheet, CSSBook* targetBook, CSSSheet* sourceSheet, CSSBook* sourceBook) {
    g_copyContext.targetSheet = targetSheet;
    g_copyContext.targetBook = targetBook;
    g_copyContext.sourceSheet = sourceSheet;
    g_copyContext.sourceBook = sourceBook;
    // The counts are assigned, not adjusted, so this must not be called between BeginSameBookCopy
    // and EndSameBookCopy.
    g_copyContext.sameBookCount = targetBook == sourceBook ? 1 : 0;
    g_copyContext.sameSheetCount = targetSheet == sourceSheet ? 1 : 0;
    return targetSheet == sourceSheet;
}

void ClearCopyContext() {
    g_copyContext = {};
}

// Counting instead of setting a flag lets brackets nest: from 0, two Begins give 2, and after the
// inner End the count of 1 still lets indexes pass.
void BeginSameBookCopy() {
    ++g_copyContext.sameBookCount;
    ++g_copyContext.sameSheetCount;
}

void EndSameBookCopy() {
    assert(g_copyContext.sameBookCount > 0 && g_copyContext.sameSheetCount > 0 && "paired with Begin");
    --g_copyContext.sameBookCount;
    --g_copyContext.sameSheetCount;
}

// ---- Deferred deletion -----------------------------------------------------------

namespace {

struct DeferredEntry {
    CSSObject* object;
    /// A live DeferredDelete guards the object: its operation is still running.
    bool held;
};

DeferredEntry g_deferred[kDeferredDeleteDepth];
int g_deferredCount = 0;

// Takes charge of the object even when it fails, so a caller must not delete it after the
// exception.
void Park(CSSObject* object, bool held) {
    if (g_deferredCount == kDeferredDeleteDepth) {
        delete object;
        ThrowMemoryException();
    }
    g_deferred[g_deferredCount++] = {object, held};
}

/// The stack slot of `object`, newest first (the entry is nearly always on top); -1
/// when it is not parked.
int FindParked(const CSSObject* object) {
    for (int i = g_deferredCount - 1; i >= 0; --i)
        if (g_deferred[i].object == object)
            return i;
    return -1;
}

} // namespace

void DeferDelete(CSSObject* object) {
    Park(object, false);
}

void PopDeferredDelete(CSSObject* object) {
    const int slot = FindParked(object);
    assert(slot >= 0 && "popped an object that was not parked");
    if (slot < 0)
        return;
    // Closing the gap by shifting keeps the remaining entries in their order, on which
    // newest-first deletion depends.
    std::copy(g_deferred + slot + 1, g_deferred + g_deferredCount, g_deferred + slot);
    g_deferred[--g_deferredCount] = {};
}

void DeleteDeferredObjects() {
    // Deleting one object may park or pop others; every step therefore takes the
    // newest entry nobody holds from the stack as it is now.
    for (;;) {
        int slot = g_deferredCount - 1;
        while (slot >= 0 && g_deferred[slot].held)
            --slot;
        if (slot < 0)
            return;
        // The entry leaves the stack before the delete, so a destructor that comes back into this
        // function cannot find the same object and delete it twice.
        CSSObject* object = g_deferred[slot].object;
        std::copy(g_deferred + slot + 1, g_deferred + g_deferredCount, g_deferred + slot);
        g_deferred[--g_deferredCount] = {};
        delete object;
    }
}

int DeferredDeleteCount() {
    return g_deferredCount;
}

DeferredDelete::DeferredDelete(CSSObject* object) : m_object(object) {
    Park(object, true);
}

// After Release the pointer is null and nothing happens. Otherwise the object is only unmarked,
// not deleted, and stays parked until DeleteDeferredObjects runs.
DeferredDelete::~DeferredDelete() {
    if (!m_object)
        return;
    const int slot = FindParked(m_object);
    if (slot >= 0)
        g_deferred[slot].held = false;
}

void DeferredDelete::Release() {
    if (m_object)
        PopDeferredDelete(m_object);
    m_object = nullptr;
}
