//===- tests/support/allocation_failures.h - Every allocation of an operation failing in turn -===//
//
// "A failed allocation loses nothing" is shown by failing an operation at each of its
// pool allocations in turn: the pools grant 0, 1, 2, ... allocations and then refuse,
// until the operation has all it needs and succeeds.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/exceptions.h"
#include "foundation/memory_pools.h"

#include <gtest/gtest.h>

/// Runs `attempt` with the pools refusing after 0, 1, 2, ... allocations until it
/// succeeds. `attempt` answers whether it succeeded (a CSSMemoryException counts as
/// failing); after each failure `unchanged` checks that nothing was lost or half done.
/// Returns how many allocations the success was granted; fails the test when no count
/// up to `most` lets the operation succeed.
template <typename Attempt, typename Check>
long UntilAllocationsSuffice(Attempt attempt, Check unchanged, long most = 200) {
    for (long allowed = 0; allowed <= most; ++allowed) {
        SCOPED_TRACE(::testing::Message() << "allocations granted: " << allowed);
        bool succeeded = false;
        {
            ScopedPoolFailure failure(allowed);
            try {
                succeeded = attempt();
            } catch (const CSSMemoryException&) {
                succeeded = false;
            }
        }
        if (succeeded)
            return allowed;
        unchanged();
    }
    ADD_FAILURE() << "the operation never succeeded";
    return -1;
}

/// Bytes the pools have handed out and not had back: the sized pools' used bytes and
/// the value cells' items. The same figure before and after shows nothing leaked.
inline size_t PoolBytesInUse() {
    size_t used = 0;
    for (const MemoryPool* pool : {&GeneralPool, &FormulaCellPool, &RecordPool, &ArrayPool, &StringPool})
        for (const PoolChunk* chunk = pool->firstChunk; chunk; chunk = chunk->next)
            used += chunk->capacity - chunk->freeBytes;
    for (const FixedChunk* chunk = ValueCellPool.firstChunk; chunk; chunk = chunk->next)
        used += size_t(ValueCellPool.itemsPerChunk - chunk->freeCount) * ValueCellPool.itemSize;
    return used;
}
