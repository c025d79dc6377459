//===- foundation/window_map.cpp - Handle maps for system objects ---------===//

#include "foundation/window_map.h"

#include "foundation/css_window.h"
#include "foundation/exceptions.h"

#include <cassert>
#include <cstdlib>

namespace {

[[maybe_unused]] bool IsPowerOfTwo(size_t n) {
    return n != 0 && (n & (n - 1)) == 0;
}

template <typename T>
T* AllocateSlots(size_t count) {
    void* slots = std::calloc(count, sizeof(T));
    if (slots == nullptr) {
        ThrowMemoryException();
    }
    return static_cast<T*>(slots);
}

} // namespace

PointerHashMap::PointerHashMap(size_t capacity) : m_capacity(capacity) {
    assert(IsPowerOfTwo(capacity) && capacity >= 2 && "the probe masks with capacity - 1");
    m_keys = AllocateSlots<Key>(capacity);
    try {
        m_values = AllocateSlots<Value>(capacity);
    } catch (...) {
        std::free(m_keys);
        throw;
    }
}

PointerHashMap::~PointerHashMap() {
    std::free(m_keys);
    std::free(m_values);
}

ptrdiff_t PointerHashMap::Find(Key key) {
    return Probe(m_keys, m_values, m_capacity, key);
}

ptrdiff_t PointerHashMap::Probe(Key* keys, Value* values, size_t capacity, Key key) {
    assert(key != 0 && "key 0 marks an empty slot");
    const size_t mask = capacity - 1;
    const size_t home = (key * 2) & mask;
    const size_t next = (home + 1) & mask;
    if (keys[home] == key) {
        return static_cast<ptrdiff_t>(home);
    }
    if (keys[next] == key) {
        return static_cast<ptrdiff_t>(next);
    }
    ptrdiff_t firstEmpty = -1;
    if (keys[home] == 0) {
        firstEmpty = static_cast<ptrdiff_t>(home);
    } else if (keys[next] == 0) {
        firstEmpty = static_cast<ptrdiff_t>(next);
    }
    // Holes left by Remove do not end the probe: a key may sit beyond one.
    ptrdiff_t found = -1;
    for (size_t i = (home + 2) & mask; i != home; i = (i + 1) & mask) {
        if (keys[i] == key) {
            found = static_cast<ptrdiff_t>(i);
            break;
        }
        if (keys[i] == 0 && firstEmpty < 0) {
            firstEmpty = static_cast<ptrdiff_t>(i);
        }
    }
    if (firstEmpty < 0) {
        return found;
    }
    if (found >= 0) {
        // Move the key towards its home so the next lookup is shorter.
        keys[firstEmpty] = key;
        values[firstEmpty] = values[found];
        keys[found] = 0;
        values[found] = nullptr;
    }
    return firstEmpty;
}

void PointerHashMap::Grow() {
    const size_t newCapacity = m_capacity * 2;
    if (newCapacity < m_capacity) {
        ThrowMemoryException();
    }
    Key* keys = AllocateSlots<Key>(newCapacity);
    Value* values = nullptr;
    try {
        values = AllocateSlots<Value>(newCapacity);
    } catch (...) {
        std::free(keys);
        throw;
    }
    for (size_t i = 0; i < m_capacity; ++i) {
        if (m_keys[i] != 0) {
            const ptrdiff_t slot = Probe(keys, values, newCapacity, m_keys[i]);
            assert(slot >= 0 && "a doubled table has room for every old key");
            keys[slot] = m_keys[i];
            values[slot] = m_values[i];
        }
    }
    std::free(m_keys);
    std::free(m_values);
    m_keys = keys;
    m_values = values;
    m_capacity = newCapacity;
}

void PointerHashMap::Insert(Key key, Value value) {
    ptrdiff_t slot = Find(key);
    while (slot < 0) {
        Grow();
        slot = Find(key);
    }
    m_keys[slot] = key;
    m_values[slot] = value;
}

void PointerHashMap::Remove(Key key) {
    if (key == 0) {
        return;
    }
    const ptrdiff_t slot = Find(key);
    if (slot >= 0 && m_keys[slot] == key) {
        m_keys[slot] = 0;
        m_values[slot] = nullptr;
    }
}

PointerHashMap::Value PointerHashMap::LookupPermanent(Key key) {
    if (key == 0) {
        return nullptr;
    }
    const ptrdiff_t slot = Find(key);
    return slot >= 0 && m_keys[slot] == key ? m_values[slot] : nullptr;
}

PointerHashMap::Value PointerHashMap::Lookup(Key key) {
    if (key == 0) {
        return nullptr;
    }
    const ptrdiff_t slot = Find(key);
    if (slot >= 0 && m_keys[slot] == key) {
        return m_values[slot];
    }
    const int temporary = m_nextTemporary;
    m_nextTemporary = (m_nextTemporary + 1) % kTemporaryCount;
    return MakeTemporary(temporary, key);
}

size_t PointerHashMap::CountEntries() const noexcept {
    size_t count = 0;
    for (size_t i = 0; i < m_capacity; ++i) {
        count += m_keys[i] != 0 ? 1 : 0;
    }
    return count;
}

//===-- CSSWindowMap -------------------------------------------------------===//

CSSWindowMap::CSSWindowMap() : PointerHashMap(kInitialCapacity) {
    for (auto& temporary : m_temporaries) {
        temporary = std::make_unique<CSSWindow>();
    }
}

namespace {
bool g_windowMapDestroyed = false;
} // namespace

CSSWindowMap::~CSSWindowMap() {
    g_windowMapDestroyed = true;
    // Temporaries never own their windows: forget the handles before they go.
    for (auto& temporary : m_temporaries) {
        temporary->m_hWnd = nullptr;
    }
}

bool CSSWindowMap::IsTemporary(const CSSWindow* window) const noexcept {
    for (const auto& temporary : m_temporaries) {
        if (temporary.get() == window) {
            return true;
        }
    }
    return false;
}

PointerHashMap::Value CSSWindowMap::MakeTemporary(int slot, Key key) {
    CSSWindow& temporary = *m_temporaries[slot];
    temporary.m_hWnd = reinterpret_cast<HWND>(key);
    temporary.m_flags = 0;
    temporary.m_prevWndProc = nullptr;
    return &temporary;
}

CSSWindowMap& GetWindowMap() {
    static CSSWindowMap map;
    return map;
}

bool IsWindowMapAlive() noexcept {
    return !g_windowMapDestroyed;
}
