//===- api/view_handles.h - The table of view handles ------------------*- C++ -*-===//
//
// Hosts hold views by a 32-bit handle. A handle is never a pointer: it names a slot
// of a table and the generation of that slot, so a handle that was released, or one
// the host made up, is recognised and refused without touching memory.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "include/zentab.h"

#include <cstdint>
#include <vector>

class ApiView;
class ModelView;

/// The host's handle of a view: slot number (1-based) in the low 16 bits, the slot's
/// generation (never 0) in the high 16 bits. 0 is never a valid handle. The hosts'
/// header declares the same type; a header that disagreed would not compile here.
using HSS = uint32_t;

/// A table of live views by handle.
///
/// Invariants: a handle given out designates its view until Release; after that the
/// slot's generation moves on, so the old handle never designates a view again (until
/// the 16-bit generation wraps, after 65535 reuses of the same slot).
class ViewHandleTable {
public:
    /// Most views a table holds at once.
    static constexpr size_t kMaxViews = 0xFFFF;

    /// A new handle for `view` (not null), or 0 when the table is full.
    HSS Register(ApiView* view);
    /// Forgets `handle`; an unknown or stale handle is ignored. Whether it was live.
    bool Release(HSS handle);
    /// The view that `handle` designates, or null when it designates none.
    ApiView* Find(HSS handle) const;
    /// The live view whose model view is `view`, or null.
    ApiView* FindByModelView(const ModelView* view) const;
    /// The number of live views.
    size_t GetCount() const { return m_count; }

private:
    struct Slot {
        ApiView* view = nullptr;
        uint16_t generation = 0;
    };
    std::vector<Slot> m_slots;
    std::vector<uint16_t> m_free;  // indices of empty slots, reused last-in first
    size_t m_count = 0;
};

/// The process's table of view handles (used on the user-interface thread only).
ViewHandleTable& ViewHandles();
