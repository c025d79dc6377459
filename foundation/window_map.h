//===- foundation/window_map.h - Handle maps for system objects -*- C++ -*-===//
//
// The system's windows and GDI objects are reached through handles; the wrapper
// object of a handle is found through a handle map. PointerHashMap is the open-
// addressing table those maps are built on: the lookup runs for every window
// message, so found keys drift towards their home slot and the common case costs
// one or two comparisons. A handle that has no wrapper gets one of eight rotating
// temporary wrappers, supplied by the derived map.
//
// CSSWindowMap is the map of window handles to CSSWindow objects.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

/// A hash map from handle-sized keys to object pointers.
///
/// Invariants: the capacity is a power of two (at least 2); key 0 marks an empty
/// slot, and an empty slot's value is null; no key is stored twice. Removal leaves
/// a plain hole (no tombstone), which is why a probe for an absent key walks the
/// whole table. Storage comes from the C heap.
class PointerHashMap {
public:
    using Key = uintptr_t;
    using Value = void*;
    static constexpr int kTemporaryCount = 8;

    /// An empty map of `capacity` slots (a power of two, at least 2). Throws
    /// CSSMemoryException when the heap refuses.
    explicit PointerHashMap(size_t capacity);
    PointerHashMap(const PointerHashMap&) = delete;
    PointerHashMap& operator=(const PointerHashMap&) = delete;
    virtual ~PointerHashMap();

    /// The slot of `key` (non-zero). With mask = capacity - 1 and home = (key * 2) &
    /// mask, home and home + 1 are checked first; the probe then goes on from home + 2,
    /// wrapping, until the key or home is reached, passing empty slots. When an empty
    /// slot was met (home and home + 1 count), a key found further on is moved into the
    /// first of them and that slot is returned; for an absent key the same slot is
    /// returned (its key is 0, where Insert puts the key). Without an empty slot: the
    /// key's slot, or -1 when the table is full and the key absent.
    ptrdiff_t Find(Key key);
    /// Stores value under key (non-zero), replacing an earlier value; doubles the
    /// capacity (rehashing) as long as Find finds no slot. Throws CSSMemoryException
    /// when the heap refuses; the map is then unchanged.
    void Insert(Key key, Value value);
    /// Removes key; an absent key changes nothing.
    void Remove(Key key);
    /// The value stored under key; for a key without one, a temporary value made by
    /// MakeTemporary in the next of the eight rotating temporary slots. Null for key 0.
    Value Lookup(Key key);
    /// The value stored under key, or null (no temporary is made).
    Value LookupPermanent(Key key);

    size_t GetCapacity() const noexcept { return m_capacity; }
    /// The number of keys stored (counted over the table; for checks, not hot paths).
    size_t CountEntries() const noexcept;

protected:
    /// A temporary value standing for `key`, which has no stored value; `slot` (0 to 7)
    /// rotates, so a derived map can keep eight temporaries and reuse them in turn.
    virtual Value MakeTemporary(int slot, Key key) = 0;

private:
    static ptrdiff_t Probe(Key* keys, Value* values, size_t capacity, Key key);
    void Grow();

    size_t m_capacity;
    Key* m_keys;
    Value* m_values;
    int m_nextTemporary = 0;
};

class CSSWindow;

/// The process-wide map from window handles to their CSSWindow objects (512 slots
/// to begin with), with eight temporary wrappers for windows that have none. A
/// temporary wrapper is bound to its handle only until eight more have been handed
/// out; it never owns the window.
class CSSWindowMap : public PointerHashMap {
public:
    static constexpr size_t kInitialCapacity = 512;

    CSSWindowMap();
    ~CSSWindowMap() override;

    /// The object bound to hwnd, or a temporary wrapper of it; null for a null handle.
    CSSWindow* FromHandle(HWND hwnd) { return static_cast<CSSWindow*>(Lookup(HandleKey(hwnd))); }
    /// The object bound to hwnd, or null.
    CSSWindow* FromHandlePermanent(HWND hwnd) {
        return static_cast<CSSWindow*>(LookupPermanent(HandleKey(hwnd)));
    }
    /// Whether `window` is one of this map's temporary wrappers.
    bool IsTemporary(const CSSWindow* window) const noexcept;

    static Key HandleKey(HWND hwnd) noexcept { return reinterpret_cast<Key>(hwnd); }

protected:
    Value MakeTemporary(int slot, Key key) override;

private:
    std::unique_ptr<CSSWindow> m_temporaries[kTemporaryCount];
};

/// The one window map of the process, made on first use (so no other static object's
/// construction order matters) and destroyed when the module unloads.
CSSWindowMap& GetWindowMap();
/// False once the window map has been destroyed at unload: static window objects that
/// go after it (and the messages their windows still receive) must not touch it.
bool IsWindowMapAlive() noexcept;
