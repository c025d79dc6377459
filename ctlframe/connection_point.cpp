//===- ctlframe/connection_point.cpp - Outgoing interfaces of a control ---===//

#include "ctlframe/connection_point.h"

#include <olectl.h>

#include <algorithm>
#include <new>
#include <utility>

namespace {

/// An enumerator over a snapshot: the items are copied (each holding a reference of
/// the enumerator) when it is made, so that a list changing afterwards cannot move
/// under it; a clone shares nothing but the owner it keeps alive.
template <class Interface, class Item, const IID& kIid>
class SnapshotEnumerator final : public Interface {
public:
    // Takes a reference on the owner and on each item, apart from whatever the caller holds. The
    // list is already in place when the counting starts, so nothing after the first AddRef can run
    // out of memory.
    SnapshotEnumerator(IUnknown* owner, std::vector<Item> items, size_t position)
        : m_owner(owner), m_items(std::move(items)), m_position(position) {
        m_owner->AddRef();
        for (Item& item : m_items) {
            ItemUnknown(item)->AddRef();
        }
    }
    SnapshotEnumerator(const SnapshotEnumerator&) = delete;
    SnapshotEnumerator& operator=(const SnapshotEnumerator&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == kIid) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
    STDMETHODIMP_(ULONG) Release() override {
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0) {
            delete this;
        }
        // Returns the local copy of the count, since the object may already be gone.
        return static_cast<ULONG>(left);
    }

    STDMETHODIMP Next(ULONG wanted, Item* out, ULONG* fetched) override {
        // fetched may be null only when exactly one item is wanted; the return code alone then
        // tells whether it was given.
        if (out == nullptr || (wanted != 1 && fetched == nullptr)) {
            return E_POINTER;
        }
        ULONG given = 0;
        // Each item given carries a reference that the caller releases. With 3 items, position 2
        // and wanted 5, one item is given, the position becomes 3 and the answer is S_FALSE.
        while (given < wanted && m_position < m_items.size()) {
            out[given] = m_items[m_position++];
            ItemUnknown(out[given])->AddRef();
            ++given;
        }
        if (fetched != nullptr) {
            *fetched = given;
        }
        return given == wanted ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
        // The position never passes the end, so this cannot wrap. Skipping 5 with 2 left moves to
        // the end and answers S_FALSE; skipping 2 answers S_OK.
        const size_t left = m_items.size() - m_position;
        m_position += std::min<size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override {
        m_position = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(Interface** copy) override {
        if (copy == nullptr) {
            return E_POINTER;
        }
        *copy = new (std::nothrow) SnapshotEnumerator(m_owner, m_items, m_position);
        return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    // Private, so that only Release ends the enumerator. The items go before the owner, because
    // connection points pass their counts on to their owner, which must still be alive then.
    ~SnapshotEnumerator() {
        for (Item& item : m_items) {
            ItemUnknown(item)->Release();
        }
        m_owner->Release();
    }
    static IUnknown* ItemUnknown(const CONNECTDATA& item) { return item.pUnk; }
    static IUnknown* ItemUnknown(IConnectionPoint* item) { return item; }

    LONG m_references = 1;
    IUnknown* m_owner;
    std::vector<Item> m_items;
    size_t m_position;
};

using ConnectionEnumerator = SnapshotEnumerator<IEnumConnections, CONNECTDATA, IID_IEnumConnections>;
using PointEnumerator =
    SnapshotEnumerator<IEnumConnectionPoints, IConnectionPoint*, IID_IEnumConnectionPoints>;

} // namespace

// The control's own interfaces are not answered here; a client reaches them through
// GetConnectionPointContainer. The AddRef below lands on the owner.
STDMETHODIMP ConnectionPoint::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
        *object = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (iid == nullptr) {
        return E_POINTER;
    }
    *iid = m_iid;
    return S_OK;
}

STDMETHODIMP ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (container == nullptr) {
        return E_POINTER;
    }
    *container = &m_owner;
    m_owner.AddRef();
    return S_OK;
}

STDMETHODIMP ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (cookie == nullptr) {
        return E_POINTER;
    }
    *cookie = 0;
    if (sink == nullptr) {
        return E_POINTER;
    }
    // The entry keeps the pointer that the sink answers for m_iid, not the one passed in, so that
    // code walking the sinks can cast it straight to that interface. The reference from this query
    // becomes the entry's.
    IUnknown* connected = nullptr;
    if (FAILED(sink->QueryInterface(m_iid, reinterpret_cast<void**>(&connected))) || connected == nullptr) {
        return CONNECT_E_CANNOTCONNECT;
    }
    // If the list cannot grow, no entry owns the reference, so it is given back here and the
    // caller is left with cookie 0.
    try {
        m_entries.push_back(ConnectionEntry{m_nextCookie, connected});
    } catch (const std::bad_alloc&) {
        connected->Release();
        return E_OUTOFMEMORY;
    }
    *cookie = m_nextCookie++;
    // 0 means no connection, so a counter that wraps after 0xFFFFFFFF goes on at 1.
    if (m_nextCookie == 0) {
        m_nextCookie = 1;
    }
    return S_OK;
}

STDMETHODIMP ConnectionPoint::Unadvise(DWORD cookie) {
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(),
                     [cookie](const ConnectionEntry& entry) { return entry.cookie == cookie; });
    if (cookie == 0 || found == m_entries.end()) {
        return CONNECT_E_NOCONNECTION;
    }
    // Out of the list before the release: the sink's destructor may call back.
    IUnknown* sink = found->sink;
    m_entries.erase(found);
    sink->Release();
    return S_OK;
}

STDMETHODIMP ConnectionPoint::EnumConnections(IEnumConnections** connections) {
    if (connections == nullptr) {
        return E_POINTER;
    }
    *connections = nullptr;
    try {
        // The items only borrow the sinks; the enumerator's constructor takes the references. An
        // allocation that fails before that leaves no counts to undo.
        std::vector<CONNECTDATA> items;
        items.reserve(m_entries.size());
        for (const ConnectionEntry& entry : m_entries) {
            items.push_back(CONNECTDATA{entry.sink, entry.cookie});
        }
        *connections = new ConnectionEnumerator(this, std::move(items), 0);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

std::vector<IUnknown*> ConnectionPoint::SnapshotSinks() const {
    std::vector<IUnknown*> sinks;
    // Room is made first, so that push_back cannot throw after an AddRef and leak that reference.
    sinks.reserve(m_entries.size());
    for (const ConnectionEntry& entry : m_entries) {
        entry.sink->AddRef();
        sinks.push_back(entry.sink);
    }
    return sinks;
}

void ConnectionPoint::ReleaseSinks(std::vector<IUnknown*>& sinks) {
    for (IUnknown* sink : sinks) {
        sink->Release();
    }
    sinks.clear();
}

void ConnectionPoint::DisconnectAll() {
    // The list is emptied before the first release, so a sink that calls Unadvise while it goes
    // away finds no entry and is not released twice. A second call finds nothing to do, which lets
    // the control's destructor disconnect before the point's own destructor does.
    std::vector<ConnectionEntry> entries;
    entries.swap(m_entries);
    for (ConnectionEntry& entry : entries) {
        entry.sink->Release();
    }
}

IEnumConnectionPoints* NewConnectionPointEnumerator(IUnknown* owner, IConnectionPoint* const* points,
                                                    size_t count) {
    // The pointers are copied, so the caller's array need not outlive the call.
    try {
        return new PointEnumerator(owner, std::vector<IConnectionPoint*>(points, points + count), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
