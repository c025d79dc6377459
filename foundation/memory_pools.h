//===- foundation/memory_pools.h - The process-wide memory pools --*- C++ -*-===//
//
// Nearly every object of the model, the formula engine and the view lives in one of
// seven process-wide pools instead of on the general heap. The pools take large
// chunks from the C runtime heap and carve them up themselves:
//
//  * MemoryPool: variable-size blocks, first fit over an address-ordered free list
//    per chunk; freeing always merges, so no two free blocks ever touch.
//  * FixedPool:  items of one size with a LIFO free list per chunk.
//  * BumpPool:   pieces that are never freed singly, only all at once.
//
// Every block is 8-byte aligned: a sized block carries an 8-byte size word in front
// of the caller's bytes, and sizes are counted in 8-byte granules. A request must fit
// one chunk of its pool; a larger one is refused without touching the heap.
//
// The pools have no lock: everything allocates on the user-interface thread.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

/// Size of a block's size word and of the allocation granule.
constexpr size_t kPoolGranule = 8;
/// Smallest block a variable pool hands out or keeps free: a free block's size and link.
constexpr size_t kPoolMinBlock = 16;
/// Bytes of one slot of a slot block (an object pointer).
constexpr size_t kPoolSlotSize = sizeof(void*);

/// A free block inside a variable chunk's data area.
struct PoolFreeBlock {
    size_t size;         ///< whole block in bytes
    PoolFreeBlock* next; ///< next free block, higher address, or null
};

/// Header of a variable chunk; the data area follows it.
struct PoolChunk {
    size_t freeBytes;        ///< sum of the free blocks' sizes; == capacity when empty
    size_t capacity;         ///< bytes of the data area (the pool's chunk size)
    char* firstByte;         ///< first byte of the data area
    char* lastByte;          ///< last byte of the data area
    PoolFreeBlock* freeHead; ///< lowest free block, or null when full
    PoolChunk* next;         ///< next chunk in creation order
};

/// A variable-size pool. Chunks form a chain in creation order; the hints name the
/// chunks that served the last allocation and took the last freed block.
struct MemoryPool {
    PoolChunk* firstChunk = nullptr;
    PoolChunk* allocHint = nullptr;
    PoolChunk* freeHint = nullptr;
    uint32_t chunkSize;

    constexpr explicit MemoryPool(uint32_t bytes) : chunkSize(bytes) {}
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;
    /// Trims the pool at unload; chunks that still hold blocks stay with the heap.
    ~MemoryPool();
};

/// Header of a fixed-item chunk; the items follow it.
struct FixedChunk {
    uint32_t freeCount; ///< items on the free list
    char* firstItem;    ///< first item
    char* lastByte;     ///< last byte of the last item
    void* freeHead;     ///< first free item (its first word links to the next)
    FixedChunk* next;   ///< next chunk in creation order
};

/// A pool of items of one size. A free item holds its link and a mark that tells a
/// second free of it, so an item is at least two words.
struct FixedPool {
    FixedChunk* firstChunk = nullptr;
    FixedChunk* allocHint = nullptr;
    FixedChunk* freeHint = nullptr;
    uint32_t itemSize;
    uint32_t itemsPerChunk;

    /// itemSize is rounded up to the granule so that every item stays aligned, and to
    /// the two words a free item holds.
    constexpr FixedPool(uint32_t size, uint32_t perChunk)
        : itemSize(std::max<uint32_t>((size + kPoolGranule - 1) & ~uint32_t(kPoolGranule - 1), 2 * sizeof(void*))),
          itemsPerChunk(perChunk) {}
    FixedPool(const FixedPool&) = delete;
    FixedPool& operator=(const FixedPool&) = delete;
    ~FixedPool();
};

/// Header of a bump chunk; the data area follows it.
struct BumpChunk {
    size_t bytesLeft;
    size_t capacity;
    char* firstByte;
    char* lastByte;
    char* cursor; ///< next free byte
    BumpChunk* next;
};

/// A pool whose pieces live until the pool is released as a whole.
struct BumpPool {
    BumpChunk* firstChunk = nullptr;
    BumpChunk* currentChunk = nullptr;
    uint32_t chunkSize;

    constexpr explicit BumpPool(uint32_t bytes) : chunkSize(bytes) {}
    BumpPool(const BumpPool&) = delete;
    BumpPool& operator=(const BumpPool&) = delete;
    /// Frees every chunk at unload.
    ~BumpPool();
};

/// Bytes of one value cell item. The cell class checks that it fits.
constexpr uint32_t kValueCellItemSize = 24;
/// Chunk of ArrayPool: the largest object array (16384 slots) fits one chunk.
constexpr uint32_t kArrayPoolChunkSize = 16384 * kPoolSlotSize + 2 * 4096;

extern MemoryPool GeneralPool;     ///< formulas, range-list arrays, span storage, buffers, ...
extern FixedPool ValueCellPool;    ///< value cells, 1024 per chunk
extern MemoryPool FormulaCellPool; ///< formula cells with their token bytes
extern MemoryPool RecordPool;      ///< workbooks, sheets, rows and shared table records
extern MemoryPool ArrayPool;       ///< slot storage of object arrays, sort keys
extern MemoryPool StringPool;      ///< pooled texts
extern BumpPool PermanentPool;     ///< texts and buffers kept until unload

// ---- Variable pools --------------------------------------------------------

/// A sized block of at least n usable bytes (possibly more: see PoolBlockUsable).
/// Throws CSSMemoryException when no chunk can be had or the block exceeds a chunk.
void* PoolAlloc(MemoryPool& pool, size_t n);
/// As PoolAlloc, but returns null instead of throwing.
void* PoolTryAlloc(MemoryPool& pool, size_t n);
/// Returns a sized block; null is ignored. A block in no chunk of the pool, or one
/// already free, is a caller's fault: debug builds assert, release builds ignore it.
void PoolFree(MemoryPool& pool, void* p);
/// Resizes a sized block by allocate, copy and free. n == 0 frees it and nulls p.
/// On failure returns false with p and its block unchanged.
bool PoolRealloc(MemoryPool& pool, void*& p, size_t n);
/// Usable bytes of a sized block: its size word less the word itself.
size_t PoolBlockUsable(const void* p);
/// Resizes a slot block (no size word) of `oldCount` slots. On entry `count` is the
/// wanted slot count, on return the granted one, which may be larger; new slots are
/// null. On failure returns false and changes nothing.
bool ArrayPoolRealloc(MemoryPool& pool, void*& p, size_t oldCount, size_t& count);
/// Returns a slot block of `count` slots; null is ignored.
void ArrayPoolFree(MemoryPool& pool, void* p, size_t count);
/// Frees the wholly free chunks and clears both hints.
void PoolTrim(MemoryPool& pool);

/// Number of chunks a pool holds now.
size_t PoolChunkCount(const MemoryPool& pool);
size_t PoolChunkCount(const FixedPool& pool);
size_t PoolChunkCount(const BumpPool& pool);

// ---- Fixed and bump pools --------------------------------------------------

/// One item; throws CSSMemoryException when no chunk can be had.
void* FixedPoolAlloc(FixedPool& pool);
/// Returns an item; null is ignored. An item of no chunk, or one already free, is a
/// caller's fault: debug builds assert, release builds ignore it.
void FixedPoolFree(FixedPool& pool, void* p);
/// Frees the chunks whose items are all free.
void FixedPoolTrim(FixedPool& pool);

/// A piece of n bytes (rounded up to the granule); throws CSSMemoryException.
void* BumpPoolAlloc(BumpPool& pool, size_t n);
/// Frees every chunk of the pool.
void BumpPoolRelease(BumpPool& pool);

// ---- Placement of objects with trailing bytes ------------------------------

void* AllocVarBlock(size_t objectSize, size_t extra);         ///< GeneralPool; throws
void* AllocFormulaCellBlock(size_t objectSize, size_t extra); ///< FormulaCellPool; throws
void* AllocRecordBlock(size_t size);                          ///< RecordPool; throws

// ---- Pooled texts ------------------------------------------------------------

/// A copy of a NUL-terminated text (not null) in StringPool; throws when out of memory.
char* PoolStrDupThrow(const char* text);
/// As PoolStrDupThrow, but null when out of memory.
char* PoolStrDup(const char* text);
/// n + 1 bytes: n bytes of text and a terminator; throws.
char* PoolStrNDup(const char* text, size_t n);
/// As PoolStrNDup, but null on failure.
char* PoolStrNDupTry(const char* text, size_t n);
/// n + 1 bytes whose last byte is 0; throws.
char* PoolStrAlloc(size_t n);
/// src null frees dst and nulls it. Otherwise copies src; when the copy fails returns
/// false and leaves dst as it was, else frees the old dst and stores the copy.
bool PoolStrAssign(char*& dst, const char* src);
/// Copies src (not null), throwing on failure; frees the old dst and stores the copy.
void PoolStrAssignThrow(char*& dst, const char* src);
/// Frees a pooled text; null is allowed.
void FreePooledString(char* text);
/// A copy of a text in PermanentPool; throws.
char* BumpStrDup(const char* text);

// ---- Whole-process services --------------------------------------------------

/// Returns every wholly free chunk of the pools (not PermanentPool) to the heap, then
/// compacts the C runtime heap. Returns 0.
int HeapMin();

/// True when p still designates a live sized block of the pool with at least `size`
/// usable bytes: it lies in one of the pool's chunks, starts on a block boundary and is
/// not free. Used to notice objects deleted while a message was handled; it walks the
/// chunk's blocks and never probes memory outside the pool. Only for pools that hold
/// sized blocks alone (not ArrayPool).
bool IsValidPointer(const void* p, size_t size, const MemoryPool& pool);

// ---- Allocation failures on demand (test builds) -------------------------------

#ifdef ZT_POOL_FAILURE_HOOK
/// Makes the pools refuse requests as if the heap were exhausted: after `allowed`
/// more allocations succeed, every later one fails (PoolAlloc and the other throwing
/// forms throw CSSMemoryException, the Try forms return null) until the hook is
/// turned off with a negative count. Counts every pool, PermanentPool included.
void SetPoolFailureAfter(long allowed);
/// Allocations the pools have granted since the hook was last set.
long PoolAllocationsSinceHook();

/// Receives, in place of the debug build's assert, each free the pools refuse (a block
/// freed twice or into the wrong pool), so tests can see both the report and that the
/// pool is left as it was. Null restores the assert. Returns the previous handler.
using PoolMisuseHandler = void (*)(const char* what);
PoolMisuseHandler SetPoolMisuseHandler(PoolMisuseHandler handler);

/// Sets the hook for one scope and turns it off again when the scope ends, even
/// when the code under test throws.
class ScopedPoolFailure {
public:
    explicit ScopedPoolFailure(long allowed) { SetPoolFailureAfter(allowed); }
    ~ScopedPoolFailure() { SetPoolFailureAfter(-1); }
    ScopedPoolFailure(const ScopedPoolFailure&) = delete;
    ScopedPoolFailure& operator=(const ScopedPoolFailure&) = delete;
};
#endif
