//===- ctlframe/connection_point.h - Outgoing interfaces of a control -*- C++ -*-===//
//
// A control talks back to its container through connection points: one for the
// events dispinterface, one for IPropertyNotifySink. A connection point is a part of
// the object that owns it, not an object of its own: it lives as long as its owner and
// hands every reference count to the owner's controlling unknown, so that a sink or
// an enumerator that holds a connection point keeps the whole control alive.
//
// Sinks are called from a snapshot of the connections taken before the first call,
// each sink held by a reference of its own for the call: a sink that unadvises itself
// or another one, or releases the control, in the middle of an event cannot pull the
// list from under the walk.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <ocidl.h>
#include <windows.h>

#include <cstddef>
#include <vector>

/// One connected sink: its cookie and the reference the point holds on it (of the
/// connection's own interface).
struct ConnectionEntry {
    DWORD cookie = 0;
    IUnknown* sink = nullptr;
};

/// A connection point for one outgoing interface, embedded in its container.
///
/// Invariants: every entry's sink is non-null and held by one reference; cookies are
/// unique and never 0.
class ConnectionPoint final : public IConnectionPoint {
public:
    /// `owner` is the container that embeds the point (its controlling unknown counts
    /// every reference); `iid` is the interface that sinks must answer.
    ConnectionPoint(IConnectionPointContainer& owner, REFIID iid) : m_owner(owner), m_iid(iid) {}
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;
    ~ConnectionPoint() { DisconnectAll(); }

    // IUnknown: the point answers IUnknown and IConnectionPoint itself and counts on
    // its owner.
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return m_owner.AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return m_owner.Release(); }

    // IConnectionPoint
    STDMETHODIMP GetConnectionInterface(IID* iid) override;
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
    /// Connects a sink that answers the point's interface (else CONNECT_E_CANNOTCONNECT).
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
    /// Disconnects the sink of the cookie; CONNECT_E_NOCONNECTION for an unknown one.
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumConnections(IEnumConnections** connections) override;

    const IID& Interface() const { return m_iid; }
    bool HasSinks() const { return !m_entries.empty(); }
    /// The sinks connected now, each with a reference of the caller's (release them
    /// with ReleaseSinks). Walking the snapshot is safe against changes of the list.
    std::vector<IUnknown*> SnapshotSinks() const;
    static void ReleaseSinks(std::vector<IUnknown*>& sinks);
    /// Releases every sink (the owner is closing or going away).
    void DisconnectAll();

private:
    IConnectionPointContainer& m_owner;
    const IID m_iid;
    std::vector<ConnectionEntry> m_entries;
    DWORD m_nextCookie = 1;
};

/// Makes an enumerator over a snapshot of connection points (each held by a reference
/// of the enumerator); the enumerator keeps `owner` alive. Null when out of memory.
IEnumConnectionPoints* NewConnectionPointEnumerator(IUnknown* owner, IConnectionPoint* const* points,
                                                    size_t count);
