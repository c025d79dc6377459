//===- foundation/memory_pools.cpp - The process-wide memory pools --------===//
//
// First fit over address-ordered free lists, fixed items with LIFO reuse, and bump
// pieces. The C heap is called once per chunk; a chunk's free-byte count rejects a
// request without walking its list, and the hints make the common case (the same
// chunk as last time) a single first fit or list insertion.
//
//===----------------------------------------------------------------------===//
#include "foundation/memory_pools.h"

#include "foundation/exceptions.h"

#include <malloc.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

// Pools are built empty here, in one place, so that their order does not depend on
// the order in which the linker happens to run the static constructors of other files.
constinit MemoryPool GeneralPool(32768);
constinit FixedPool ValueCellPool(kValueCellItemSize, 1024);
constinit MemoryPool FormulaCellPool(32768);
constinit MemoryPool RecordPool(16384);
constinit MemoryPool ArrayPool(kArrayPoolChunkSize);
constinit MemoryPool StringPool(16384);
constinit BumpPool PermanentPool(8192);

namespace {

#ifdef ZT_POOL_FAILURE_HOOK
long allocationsAllowed = -1; // negative: the hook is off
long allocationsGranted = 0;
PoolMisuseHandler misuseHandler = nullptr;
#endif

/// A free the pools refuse: a block freed twice, or into a pool that does not hold it.
/// Either is the caller's fault, so debug builds stop there; release builds ignore the
/// free, which leaves every list as it was instead of linking a block into itself.
void ReportMisuse([[maybe_unused]] const char* what) {
#ifdef ZT_POOL_FAILURE_HOOK
    if (misuseHandler) {
        misuseHandler(what);
        return;
    }
#endif
#ifndef NDEBUG
    std::fprintf(stderr, "memory pools: %s\n", what);
    assert(!"a block freed twice or into the wrong pool");
#endif
}

/// False when the test hook says that this allocation must fail. Every pool asks
/// it once per request, before it looks for room.
bool AllocationPermitted() {
#ifdef ZT_POOL_FAILURE_HOOK
    if (allocationsAllowed >= 0 && allocationsGranted >= allocationsAllowed)
        return false;
    ++allocationsGranted;
#endif
    return true;
}

constexpr size_t RoundUpToGranule(size_t n) {
    return (n + kPoolGranule - 1) & ~(kPoolGranule - 1);
}

size_t& SizeWord(void* block) {
    return *static_cast<size_t*>(block);
}

bool ChunkHolds(const PoolChunk* chunk, const void* block) {
    const char* p = static_cast<const char*>(block);
    return p >= chunk->firstByte && p <= chunk->lastByte;
}

PoolChunk* NewChunk(uint32_t chunkSize) {
    void* memory = std::malloc(sizeof(PoolChunk) + chunkSize);
    if (!memory)
        return nullptr;
    auto* chunk = static_cast<PoolChunk*>(memory);
    chunk->freeBytes = chunkSize;
    chunk->capacity = chunkSize;
    chunk->firstByte = reinterpret_cast<char*>(chunk + 1);
    chunk->lastByte = chunk->firstByte + chunkSize - 1;
    chunk->freeHead = reinterpret_cast<PoolFreeBlock*>(chunk->firstByte);
    chunk->freeHead->size = chunkSize;
    chunk->freeHead->next = nullptr;
    chunk->next = nullptr;
    return chunk;
}

/// First fit of `wanted` bytes (a granule multiple, at least kPoolMinBlock) in one
/// chunk. Returns the block and stores the granted size, or null.
void* FirstFitInChunk(PoolChunk* chunk, size_t wanted, size_t& granted) {
    if (wanted > chunk->freeBytes)
        return nullptr;
    PoolFreeBlock** link = &chunk->freeHead;
    for (PoolFreeBlock* block = *link; block; link = &block->next, block = *link) {
        if (block->size < wanted)
            continue;
        size_t rest = block->size - wanted;
        if (rest < kPoolMinBlock) {
            // A rest too small to carry a free block goes with the grant.
            *link = block->next;
            granted = block->size;
        } else {
            auto* remainder = reinterpret_cast<PoolFreeBlock*>(reinterpret_cast<char*>(block) + wanted);
            remainder->size = rest;
            remainder->next = block->next;
            *link = remainder;
            granted = wanted;
        }
        chunk->freeBytes -= granted;
        return block;
    }
    return nullptr;
}

/// Finds room for `wanted` bytes anywhere in the pool, adding a chunk at the end of the
/// chain when none has room. Null when the heap cannot supply a chunk.
void* AllocateRaw(MemoryPool& pool, size_t wanted, size_t& granted) {
    assert(wanted <= pool.chunkSize && "callers refuse requests larger than a chunk");
    if (!AllocationPermitted())
        return nullptr;
    if (pool.allocHint)
        if (void* block = FirstFitInChunk(pool.allocHint, wanted, granted))
            return block;
    PoolChunk** link = &pool.firstChunk;
    for (PoolChunk* chunk = *link; chunk; link = &chunk->next, chunk = *link) {
        if (chunk == pool.allocHint)
            continue;
        if (void* block = FirstFitInChunk(chunk, wanted, granted)) {
            pool.allocHint = chunk;
            return block;
        }
    }
    PoolChunk* chunk = NewChunk(pool.chunkSize);
    if (!chunk)
        return nullptr;
    *link = chunk;
    pool.allocHint = chunk;
    return FirstFitInChunk(chunk, wanted, granted);
}

/// Inserts a block into a chunk's address-ordered free list, merging with the free
/// neighbours it touches. The free list is what marks a block freed: a block that
/// overlaps a free one (freed twice, perhaps merged with a neighbour meanwhile) is
/// refused, since linking it would make it its own successor.
bool InsertFreeBlock(PoolChunk* chunk, void* memory, size_t size) {
    char* start = static_cast<char*>(memory);
    PoolFreeBlock* previous = nullptr;
    PoolFreeBlock* following = chunk->freeHead;
    while (following && reinterpret_cast<char*>(following) < start) {
        previous = following;
        following = following->next;
    }
    const bool overlapsPrevious = previous && reinterpret_cast<char*>(previous) + previous->size > start;
    const bool overlapsFollowing = following && start + size > reinterpret_cast<char*>(following);
    if (overlapsPrevious || overlapsFollowing)
        return false;
    chunk->freeBytes += size;
    PoolFreeBlock* block;
    if (previous && reinterpret_cast<char*>(previous) + previous->size == start) {
        previous->size += size;
        block = previous;
    } else {
        block = reinterpret_cast<PoolFreeBlock*>(start);
        block->size = size;
        block->next = following;
        (previous ? previous->next : chunk->freeHead) = block;
    }
    if (following && reinterpret_cast<char*>(block) + block->size == reinterpret_cast<char*>(following)) {
        block->size += following->size;
        block->next = following->next;
    }
    return true;
}

void FreeRaw(MemoryPool& pool, void* block, size_t size) {
    PoolChunk* owner = nullptr;
    if (pool.freeHint && ChunkHolds(pool.freeHint, block))
        owner = pool.freeHint;
    for (PoolChunk* chunk = pool.firstChunk; chunk && !owner; chunk = chunk->next)
        if (ChunkHolds(chunk, block))
            owner = chunk;
    if (!owner) {
        // A block of another pool or of none: ignored, as callers of old relied on.
        pool.freeHint = nullptr;
        ReportMisuse("block freed into a pool that does not hold it");
        return;
    }
    if (!InsertFreeBlock(owner, block, size)) {
        ReportMisuse("block freed twice");
        return;
    }
    pool.freeHint = owner;
}

/// Whole block size for a request of n usable bytes; 0 when it cannot fit a chunk.
size_t SizedBlockFor(const MemoryPool& pool, size_t n) {
    if (n > pool.chunkSize)
        return 0;
    size_t size = std::max(RoundUpToGranule(n) + kPoolGranule, kPoolMinBlock);
    return size <= pool.chunkSize ? size : 0;
}

void* TryAllocSized(MemoryPool& pool, size_t n) {
    size_t wanted = SizedBlockFor(pool, n);
    if (!wanted)
        return nullptr;
    size_t granted = 0;
    void* block = AllocateRaw(pool, wanted, granted);
    if (!block)
        return nullptr;
    SizeWord(block) = granted;
    return static_cast<char*>(block) + kPoolGranule;
}

void* BlockOf(const void* p) {
    return const_cast<char*>(static_cast<const char*>(p)) - kPoolGranule;
}

template <typename Chunk>
size_t CountChunks(const Chunk* chunk) {
    size_t count = 0;
    for (; chunk; chunk = chunk->next)
        ++count;
    return count;
}

} // namespace

MemoryPool::~MemoryPool() {
    PoolTrim(*this);
}
FixedPool::~FixedPool() {
    FixedPoolTrim(*this);
}
BumpPool::~BumpPool() {
    BumpPoolRelease(*this);
}

void* PoolAlloc(MemoryPool& pool, size_t n) {
    void* p = TryAllocSized(pool, n);
    if (!p)
        ThrowMemoryException();
    return p;
}

void* PoolTryAlloc(MemoryPool& pool, size_t n) {
    return TryAllocSized(pool, n);
}

void PoolFree(MemoryPool& pool, void* p) {
    if (!p)
        return;
    void* block = BlockOf(p);
    FreeRaw(pool, block, SizeWord(block));
}

size_t PoolBlockUsable(const void* p) {
    return SizeWord(BlockOf(p)) - kPoolGranule;
}

bool PoolRealloc(MemoryPool& pool, void*& p, size_t n) {
    void* fresh = nullptr;
    if (n) {
        fresh = PoolTryAlloc(pool, n);
        if (!fresh)
            return false;
    }
    if (p) {
        if (fresh)
            std::memcpy(fresh, p, std::min(PoolBlockUsable(p), n));
        PoolFree(pool, p);
    }
    p = fresh;
    return true;
}

bool ArrayPoolRealloc(MemoryPool& pool, void*& p, size_t oldCount, size_t& count) {
    void* fresh = nullptr;
    size_t granted = 0;
    if (count) {
        if (count > pool.chunkSize / kPoolSlotSize)
            return false;
        size_t bytes = count * kPoolSlotSize;
        size_t grantedBytes = 0;
        fresh = AllocateRaw(pool, std::max(bytes, kPoolMinBlock), grantedBytes);
        if (!fresh)
            return false;
        granted = grantedBytes / kPoolSlotSize;
    }
    size_t kept = std::min(oldCount, granted);
    if (p) {
        if (kept)
            std::memcpy(fresh, p, kept * kPoolSlotSize);
        ArrayPoolFree(pool, p, oldCount);
    }
    void** slots = static_cast<void**>(fresh);
    for (size_t i = kept; i < granted; ++i)
        slots[i] = nullptr;
    p = fresh;
    count = granted;
    return true;
}

void ArrayPoolFree(MemoryPool& pool, void* p, size_t count) {
    if (!p)
        return;
    FreeRaw(pool, p, std::max(count * kPoolSlotSize, kPoolMinBlock));
}

void PoolTrim(MemoryPool& pool) {
    pool.allocHint = nullptr;
    pool.freeHint = nullptr;
    PoolChunk** link = &pool.firstChunk;
    while (PoolChunk* chunk = *link) {
        if (chunk->freeBytes == chunk->capacity) {
            *link = chunk->next;
            std::free(chunk);
        } else {
            link = &chunk->next;
        }
    }
}

size_t PoolChunkCount(const MemoryPool& pool) {
    return CountChunks(pool.firstChunk);
}
size_t PoolChunkCount(const FixedPool& pool) {
    return CountChunks(pool.firstChunk);
}
size_t PoolChunkCount(const BumpPool& pool) {
    return CountChunks(pool.firstChunk);
}

// ---- Fixed pool ----------------------------------------------------------------

namespace {

/// What a free item carries in its second word: a value tied to its address, which
/// a live item holds only if its owner happened to write exactly that.
uintptr_t FreeItemMark(const void* item) {
    return reinterpret_cast<uintptr_t>(item) ^ uintptr_t(0x5A17F4EEB10C4ED5ull);
}

uintptr_t& MarkWord(void* item) {
    return static_cast<uintptr_t*>(item)[1];
}

/// Links an item into its chunk's free list, marked as free.
void PushItem(FixedChunk* chunk, void* item) {
    *static_cast<void**>(item) = chunk->freeHead;
    MarkWord(item) = FreeItemMark(item);
    chunk->freeHead = item;
}

FixedChunk* NewFixedChunk(const FixedPool& pool) {
    size_t itemBytes = size_t(pool.itemSize) * pool.itemsPerChunk;
    void* memory = std::malloc(sizeof(FixedChunk) + itemBytes);
    if (!memory)
        return nullptr;
    auto* chunk = static_cast<FixedChunk*>(memory);
    chunk->freeCount = pool.itemsPerChunk;
    chunk->firstItem = reinterpret_cast<char*>(chunk + 1);
    chunk->lastByte = chunk->firstItem + itemBytes - 1;
    chunk->next = nullptr;
    // Push from the last item down, so the list runs in ascending address order.
    chunk->freeHead = nullptr;
    for (uint32_t i = pool.itemsPerChunk; i-- > 0;)
        PushItem(chunk, chunk->firstItem + size_t(i) * pool.itemSize);
    return chunk;
}

void* PopItem(FixedChunk* chunk) {
    void* item = chunk->freeHead;
    chunk->freeHead = *static_cast<void**>(item);
    MarkWord(item) = 0;
    --chunk->freeCount;
    return item;
}

bool FixedChunkHolds(const FixedChunk* chunk, const void* item) {
    const char* p = static_cast<const char*>(item);
    return p >= chunk->firstItem && p <= chunk->lastByte;
}

} // namespace

void* FixedPoolAlloc(FixedPool& pool) {
    if (!AllocationPermitted())
        ThrowMemoryException();
    if (pool.allocHint && pool.allocHint->freeHead)
        return PopItem(pool.allocHint);
    FixedChunk** link = &pool.firstChunk;
    for (FixedChunk* chunk = *link; chunk; link = &chunk->next, chunk = *link) {
        if (chunk->freeHead) {
            pool.allocHint = chunk;
            return PopItem(chunk);
        }
    }
    FixedChunk* chunk = NewFixedChunk(pool);
    if (!chunk)
        ThrowMemoryException();
    *link = chunk;
    pool.allocHint = chunk;
    return PopItem(chunk);
}

void FixedPoolFree(FixedPool& pool, void* p) {
    if (!p)
        return;
    FixedChunk* owner = nullptr;
    if (pool.freeHint && FixedChunkHolds(pool.freeHint, p))
        owner = pool.freeHint;
    for (FixedChunk* chunk = pool.firstChunk; chunk && !owner; chunk = chunk->next)
        if (FixedChunkHolds(chunk, p))
            owner = chunk;
    if (!owner) {
        pool.freeHint = nullptr;
        ReportMisuse("item freed into a pool that does not hold it");
        return;
    }
    if (MarkWord(p) == FreeItemMark(p)) {
        ReportMisuse("item freed twice");
        return;
    }
    // Last freed, first reused: the item goes to the head of its chunk's list.
    PushItem(owner, p);
    ++owner->freeCount;
    pool.freeHint = owner;
}

void FixedPoolTrim(FixedPool& pool) {
    pool.allocHint = nullptr;
    pool.freeHint = nullptr;
    FixedChunk** link = &pool.firstChunk;
    while (FixedChunk* chunk = *link) {
        if (chunk->freeCount == pool.itemsPerChunk) {
            *link = chunk->next;
            std::free(chunk);
        } else {
            link = &chunk->next;
        }
    }
}

// ---- Bump pool -------------------------------------------------------------------

namespace {

BumpChunk* NewBumpChunk(uint32_t chunkSize) {
    void* memory = std::malloc(sizeof(BumpChunk) + chunkSize);
    if (!memory)
        return nullptr;
    auto* chunk = static_cast<BumpChunk*>(memory);
    chunk->bytesLeft = chunkSize;
    chunk->capacity = chunkSize;
    chunk->firstByte = reinterpret_cast<char*>(chunk + 1);
    chunk->lastByte = chunk->firstByte + chunkSize - 1;
    chunk->cursor = chunk->firstByte;
    chunk->next = nullptr;
    return chunk;
}

void* TakeFrom(BumpChunk* chunk, size_t size) {
    char* piece = chunk->cursor;
    chunk->cursor += size;
    chunk->bytesLeft -= size;
    return piece;
}

} // namespace

void* BumpPoolAlloc(BumpPool& pool, size_t n) {
    if (n > pool.chunkSize || !AllocationPermitted())
        ThrowMemoryException();
    size_t size = RoundUpToGranule(n);
    if (size > pool.chunkSize)
        ThrowMemoryException();
    if (pool.currentChunk && pool.currentChunk->bytesLeft >= size)
        return TakeFrom(pool.currentChunk, size);
    // An older chunk with room left may still serve a small request.
    BumpChunk** link = &pool.firstChunk;
    for (BumpChunk* chunk = *link; chunk; link = &chunk->next, chunk = *link) {
        if (chunk->bytesLeft >= size) {
            pool.currentChunk = chunk;
            return TakeFrom(chunk, size);
        }
    }
    BumpChunk* chunk = NewBumpChunk(pool.chunkSize);
    if (!chunk)
        ThrowMemoryException();
    *link = chunk;
    pool.currentChunk = chunk;
    return TakeFrom(chunk, size);
}

void BumpPoolRelease(BumpPool& pool) {
    while (BumpChunk* chunk = pool.firstChunk) {
        pool.firstChunk = chunk->next;
        std::free(chunk);
    }
    pool.currentChunk = nullptr;
}

// ---- Placement entry points ------------------------------------------------------

namespace {
size_t AddOrThrow(size_t a, size_t b) {
    if (a > SIZE_MAX - b)
        ThrowMemoryException();
    return a + b;
}
} // namespace

void* AllocVarBlock(size_t objectSize, size_t extra) {
    return PoolAlloc(GeneralPool, AddOrThrow(objectSize, extra));
}

void* AllocFormulaCellBlock(size_t objectSize, size_t extra) {
    return PoolAlloc(FormulaCellPool, AddOrThrow(objectSize, extra));
}

void* AllocRecordBlock(size_t size) {
    return PoolAlloc(RecordPool, size);
}

// ---- Pooled texts ------------------------------------------------------------------

char* PoolStrNDupTry(const char* text, size_t n) {
    if (n == SIZE_MAX)
        return nullptr;
    auto* copy = static_cast<char*>(PoolTryAlloc(StringPool, n + 1));
    if (copy) {
        std::memcpy(copy, text, n);
        copy[n] = '\0';
    }
    return copy;
}

char* PoolStrNDup(const char* text, size_t n) {
    char* copy = PoolStrNDupTry(text, n);
    if (!copy)
        ThrowMemoryException();
    return copy;
}

char* PoolStrDup(const char* text) {
    assert(text && "pooled copies are made of texts, not of null");
    return PoolStrNDupTry(text, std::strlen(text));
}

char* PoolStrDupThrow(const char* text) {
    assert(text && "pooled copies are made of texts, not of null");
    return PoolStrNDup(text, std::strlen(text));
}

char* PoolStrAlloc(size_t n) {
    if (n == SIZE_MAX)
        ThrowMemoryException();
    auto* text = static_cast<char*>(PoolAlloc(StringPool, n + 1));
    text[n] = '\0';
    return text;
}

bool PoolStrAssign(char*& dst, const char* src) {
    if (!src) {
        FreePooledString(dst);
        dst = nullptr;
        return true;
    }
    char* copy = PoolStrDup(src);
    if (!copy)
        return false;
    FreePooledString(dst);
    dst = copy;
    return true;
}

void PoolStrAssignThrow(char*& dst, const char* src) {
    char* copy = PoolStrDupThrow(src);
    FreePooledString(dst);
    dst = copy;
}

void FreePooledString(char* text) {
    PoolFree(StringPool, text);
}

char* BumpStrDup(const char* text) {
    size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(BumpPoolAlloc(PermanentPool, size));
    std::memcpy(copy, text, size);
    return copy;
}

// ---- Whole-process services ----------------------------------------------------------

int HeapMin() {
    PoolTrim(GeneralPool);
    FixedPoolTrim(ValueCellPool);
    PoolTrim(FormulaCellPool);
    PoolTrim(RecordPool);
    PoolTrim(ArrayPool);
    PoolTrim(StringPool);
    // The 64-bit library runs only on Windows NT, where the C heap can give its free
    // memory back to the system.
    _heapmin();
    return 0;
}

bool IsValidPointer(const void* p, size_t size, const MemoryPool& pool) {
    if (!p)
        return false;
    const char* wanted = static_cast<const char*>(BlockOf(p));
    for (const PoolChunk* chunk = pool.firstChunk; chunk; chunk = chunk->next) {
        if (!ChunkHolds(chunk, wanted))
            continue;
        // Every block, free or in use, starts with its whole size: step from the
        // first byte until the wanted address is reached or passed.
        const PoolFreeBlock* nextFree = chunk->freeHead;
        const char* end = chunk->lastByte + 1;
        for (const char* block = chunk->firstByte; block < end;) {
            size_t blockSize = *reinterpret_cast<const size_t*>(block);
            if (blockSize < kPoolMinBlock || blockSize % kPoolGranule || blockSize > size_t(end - block))
                return false;
            bool isFree = block == reinterpret_cast<const char*>(nextFree);
            if (isFree)
                nextFree = nextFree->next;
            if (block == wanted)
                return !isFree && blockSize - kPoolGranule >= size;
            if (block > wanted)
                return false;
            block += blockSize;
        }
        return false;
    }
    return false;
}

#ifdef ZT_POOL_FAILURE_HOOK
PoolMisuseHandler SetPoolMisuseHandler(PoolMisuseHandler handler) {
    return std::exchange(misuseHandler, handler);
}

void SetPoolFailureAfter(long allowed) {
    allocationsAllowed = allowed;
    allocationsGranted = 0;
}

long PoolAllocationsSinceHook() {
    return allocationsGranted;
}
#endif
