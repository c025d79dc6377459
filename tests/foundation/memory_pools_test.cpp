// The memory pools: block sizes, first fit, merging, trimming, the fixed and bump pools
// and the pooled-text helpers, checked on small private pools against their invariants.
#include "foundation/memory_pools.h"

#include "foundation/exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

/// Checks what must hold of every chunk after every operation: its free list is in
/// ascending address order inside the data area, no two free blocks touch, and the
/// free-byte count is the sum of the free sizes.
::testing::AssertionResult FreeListsSound(const MemoryPool& pool) {
    for (const PoolChunk* chunk = pool.firstChunk; chunk; chunk = chunk->next) {
        size_t sum = 0;
        const char* previousEnd = nullptr;
        for (const PoolFreeBlock* block = chunk->freeHead; block; block = block->next) {
            const char* start = reinterpret_cast<const char*>(block);
            if (start < chunk->firstByte || start + block->size > chunk->lastByte + 1)
                return ::testing::AssertionFailure() << "free block outside its chunk";
            if (block->size < kPoolMinBlock || block->size % kPoolGranule)
                return ::testing::AssertionFailure() << "free block of size " << block->size;
            if (previousEnd && start <= previousEnd)
                return ::testing::AssertionFailure() << "free list unsorted or touching";
            previousEnd = start + block->size;
            sum += block->size;
        }
        if (sum != chunk->freeBytes)
            return ::testing::AssertionFailure() << "free bytes " << chunk->freeBytes << " but sum " << sum;
        if (chunk->capacity != pool.chunkSize)
            return ::testing::AssertionFailure() << "capacity differs from the chunk size";
    }
    return ::testing::AssertionSuccess();
}

size_t BlockSize(const void* p) {
    return PoolBlockUsable(p) + kPoolGranule;
}

/// Counts, for one scope, the frees the pools refuse, in place of the assert that stops
/// a debug build at the first one.
class RefusedFrees {
public:
    RefusedFrees() {
        s_count = 0;
        m_previous = SetPoolMisuseHandler([](const char*) { ++s_count; });
    }
    ~RefusedFrees() { SetPoolMisuseHandler(m_previous); }
    RefusedFrees(const RefusedFrees&) = delete;
    RefusedFrees& operator=(const RefusedFrees&) = delete;
    int count() const { return s_count; }

private:
    static inline int s_count = 0;
    PoolMisuseHandler m_previous;
};

size_t FreeBlockCount(const PoolChunk* chunk) {
    size_t count = 0;
    for (const PoolFreeBlock* block = chunk->freeHead; block; block = block->next)
        ++count;
    return count;
}

} // namespace

TEST(MemoryPool, BlockSizesAreGranuleMultiplesWithAMinimum) {
    MemoryPool pool(1024);
    struct Case {
        size_t request, blockSize;
    } const cases[] = {{0, 16}, {1, 16}, {2, 16}, {8, 16}, {9, 24}, {16, 24}, {17, 32}, {100, 112}};
    for (const Case& c : cases) {
        void* p = PoolAlloc(pool, c.request);
        EXPECT_EQ(BlockSize(p), c.blockSize) << "request " << c.request;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kPoolGranule, 0u);
        PoolFree(pool, p);
    }
    EXPECT_TRUE(FreeListsSound(pool));
    PoolTrim(pool);
}

TEST(MemoryPool, SmallRestIsGrantedAndLargerRestIsSplitInPlace) {
    MemoryPool pool(1024);
    // Carve free holes of 24 and 32 bytes between live blocks.
    void* a = PoolAlloc(pool, 16); // 24
    void* keep1 = PoolAlloc(pool, 8);
    void* b = PoolAlloc(pool, 24); // 32
    void* keep2 = PoolAlloc(pool, 8);
    PoolFree(pool, a);
    PoolFree(pool, b);
    const PoolChunk* chunk = pool.firstChunk;
    ASSERT_EQ(FreeBlockCount(chunk), 3u); // the two holes and the tail

    void* fromHole24 = PoolAlloc(pool, 8); // wants 16; an 8-byte rest cannot be a block
    EXPECT_EQ(fromHole24, a);
    EXPECT_EQ(BlockSize(fromHole24), 24u);
    EXPECT_EQ(FreeBlockCount(chunk), 2u);

    void* fromHole32 = PoolAlloc(pool, 8); // wants 16 of 32: split, rest keeps the place
    EXPECT_EQ(fromHole32, b);
    EXPECT_EQ(BlockSize(fromHole32), 16u);
    EXPECT_EQ(reinterpret_cast<char*>(chunk->freeHead), static_cast<char*>(b) - kPoolGranule + 16);
    EXPECT_EQ(chunk->freeHead->size, 16u);
    EXPECT_TRUE(FreeListsSound(pool));
    for (void* p : {fromHole24, fromHole32, keep1, keep2})
        PoolFree(pool, p);
    EXPECT_EQ(pool.firstChunk->freeBytes, pool.chunkSize);
    PoolTrim(pool);
}

TEST(MemoryPool, FirstFitTakesTheLowestBlockNotTheSmallest) {
    MemoryPool pool(1024);
    void* big = PoolAlloc(pool, 200);
    void* sep1 = PoolAlloc(pool, 8);
    void* small = PoolAlloc(pool, 40);
    void* sep2 = PoolAlloc(pool, 8);
    PoolFree(pool, big);
    PoolFree(pool, small);
    void* p = PoolAlloc(pool, 40);
    EXPECT_EQ(p, big);
    for (void* q : {p, sep1, sep2})
        PoolFree(pool, q);
    PoolTrim(pool);
}

TEST(MemoryPool, FreeingNeighboursInAnyOrderMergesThem) {
    const int orders[][3] = {{1, 0, 2}, {0, 1, 2}, {2, 1, 0}, {0, 2, 1}};
    for (const auto& order : orders) {
        MemoryPool pool(512);
        void* blocks[3] = {PoolAlloc(pool, 40), PoolAlloc(pool, 40), PoolAlloc(pool, 40)};
        void* fence = PoolAlloc(pool, 8);
        for (int i : order) {
            PoolFree(pool, blocks[i]);
            ASSERT_TRUE(FreeListsSound(pool));
        }
        EXPECT_EQ(FreeBlockCount(pool.firstChunk), 2u);      // the merged three, and the tail
        EXPECT_EQ(pool.firstChunk->freeHead->size, 3u * 48); // three 40-byte requests
        PoolFree(pool, fence);
        EXPECT_EQ(FreeBlockCount(pool.firstChunk), 1u);
        PoolTrim(pool);
    }
}

TEST(MemoryPool, ChunkBoundaries) {
    MemoryPool pool(256);
    // Exactly a chunk: the size word plus 248 bytes.
    void* whole = PoolAlloc(pool, 256 - kPoolGranule);
    EXPECT_EQ(PoolChunkCount(pool), 1u);
    EXPECT_EQ(pool.firstChunk->freeBytes, 0u);
    // A second one needs a new chunk, appended at the end of the chain.
    void* second = PoolAlloc(pool, 256 - kPoolGranule);
    EXPECT_EQ(PoolChunkCount(pool), 2u);

    // One byte more than fits: refused at once, without a chunk, by every entry point.
    EXPECT_THROW(PoolAlloc(pool, 256 - kPoolGranule + 1), CSSMemoryException);
    EXPECT_EQ(PoolTryAlloc(pool, 256 - kPoolGranule + 1), nullptr);
    EXPECT_EQ(PoolTryAlloc(pool, SIZE_MAX), nullptr);
    void* p = PoolAlloc(pool, 8);
    void* before = p;
    EXPECT_FALSE(PoolRealloc(pool, p, 1000));
    EXPECT_EQ(p, before);
    size_t count = 1000;
    void* slots = nullptr;
    EXPECT_FALSE(ArrayPoolRealloc(pool, slots, 0, count));
    EXPECT_EQ(count, 1000u);
    EXPECT_EQ(slots, nullptr);
    EXPECT_EQ(PoolChunkCount(pool), 3u); // the third came for p, not for the refused requests

    for (void* q : {whole, second, p})
        PoolFree(pool, q);
    PoolTrim(pool);
    EXPECT_EQ(PoolChunkCount(pool), 0u);
}

TEST(MemoryPool, ReallocCopiesAndFrees) {
    MemoryPool pool(1024);
    void* p = PoolAlloc(pool, 10);
    std::memcpy(p, "0123456789", 10);
    ASSERT_TRUE(PoolRealloc(pool, p, 100));
    EXPECT_EQ(std::memcmp(p, "0123456789", 10), 0);
    ASSERT_TRUE(PoolRealloc(pool, p, 4));
    EXPECT_EQ(std::memcmp(p, "0123", 4), 0);
    ASSERT_TRUE(PoolRealloc(pool, p, 0));
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(pool.firstChunk->freeBytes, pool.chunkSize);
    ASSERT_TRUE(PoolRealloc(pool, p, 0)); // null to nothing: still success
    PoolTrim(pool);
}

TEST(MemoryPool, SlotBlocks) {
    MemoryPool pool(1024);
    void* p = nullptr;
    size_t count = 1;
    ASSERT_TRUE(ArrayPoolRealloc(pool, p, 0, count));
    EXPECT_EQ(count, 2u); // the minimum block holds two slots
    void** slots = static_cast<void**>(p);
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_EQ(slots[1], nullptr);
    slots[0] = &count;
    slots[1] = &p;
    size_t grown = 5;
    ASSERT_TRUE(ArrayPoolRealloc(pool, p, count, grown));
    EXPECT_EQ(grown, 5u);
    slots = static_cast<void**>(p);
    EXPECT_EQ(slots[0], &count);
    EXPECT_EQ(slots[1], &p);
    for (size_t i = 2; i < grown; ++i)
        EXPECT_EQ(slots[i], nullptr);
    size_t none = 0;
    ASSERT_TRUE(ArrayPoolRealloc(pool, p, grown, none));
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(none, 0u);
    EXPECT_EQ(pool.firstChunk->freeBytes, pool.chunkSize);
    EXPECT_TRUE(FreeListsSound(pool));
    PoolTrim(pool);
}

TEST(MemoryPool, FreeingNullOrAForeignBlock) {
    MemoryPool pool(512), other(512);
    void* mine = PoolAlloc(pool, 8);
    void* theirs = PoolAlloc(other, 8);
    PoolFree(pool, nullptr);
    PoolFree(pool, mine);
    size_t freeBefore = pool.firstChunk->freeBytes;
    ASSERT_NE(pool.freeHint, nullptr);
    {
        RefusedFrees refused;
        PoolFree(pool, theirs); // refused: only the free hint is cleared
        EXPECT_EQ(refused.count(), 1);
    }
    EXPECT_EQ(pool.freeHint, nullptr);
    EXPECT_EQ(pool.firstChunk->freeBytes, freeBefore);
    EXPECT_TRUE(IsValidPointer(theirs, 8, other));
    PoolFree(other, theirs);
    PoolTrim(pool);
    PoolTrim(other);
}

// A second free of a block, whether it still stands alone or has merged with a free
// neighbour, is refused and leaves the lists as they were: linked again, the block
// would be its own successor and the next walk of the list would never end.
TEST(MemoryPool, ABlockFreedTwiceIsRefused) {
    MemoryPool pool(512);
    void* a = PoolAlloc(pool, 8);
    void* b = PoolAlloc(pool, 8);
    void* c = PoolAlloc(pool, 8);
    void* keep = PoolAlloc(pool, 8);
    PoolFree(pool, b); // alone between live a and c
    PoolFree(pool, a); // merges with b: b lies inside a free block now
    const size_t freeBytes = pool.firstChunk->freeBytes;
    const size_t freeBlocks = FreeBlockCount(pool.firstChunk);
    {
        RefusedFrees refused;
        PoolFree(pool, a);
        PoolFree(pool, b);
        PoolFree(pool, a);
        EXPECT_EQ(refused.count(), 3);
    }
    EXPECT_EQ(pool.firstChunk->freeBytes, freeBytes);
    EXPECT_EQ(FreeBlockCount(pool.firstChunk), freeBlocks);
    EXPECT_TRUE(FreeListsSound(pool));
    void* again = PoolAlloc(pool, 8);
    void* other = PoolAlloc(pool, 8);
    EXPECT_NE(again, other) << "one block handed out twice";
    EXPECT_TRUE(IsValidPointer(c, 8, pool));
    for (void* p : {again, other, c, keep})
        PoolFree(pool, p);
    EXPECT_EQ(pool.firstChunk->freeBytes, pool.chunkSize);
    PoolTrim(pool);
}

TEST(MemoryPool, RandomisedRunKeepsInvariantsAndContents) {
    MemoryPool pool(512);
    std::mt19937 random(20261226);
    std::map<char*, std::pair<size_t, unsigned char>> live; // block -> (bytes, fill)
    auto fill = [](void* p, size_t n, unsigned char byte) { std::memset(p, byte, n); };
    auto intact = [](const char* p, size_t n, unsigned char byte) {
        return std::all_of(p, p + n, [byte](char c) { return static_cast<unsigned char>(c) == byte; });
    };
    for (int step = 0; step < 4000; ++step) {
        int action = random() % 3;
        if (action == 0 || live.empty()) {
            size_t n = 1 + random() % 200;
            auto* p = static_cast<char*>(PoolAlloc(pool, n));
            unsigned char byte = static_cast<unsigned char>(random());
            fill(p, n, byte);
            ASSERT_TRUE(live.emplace(p, std::make_pair(n, byte)).second) << "block handed out twice";
        } else {
            auto it = live.begin();
            std::advance(it, random() % live.size());
            ASSERT_TRUE(intact(it->first, it->second.first, it->second.second))
                << "contents lost at " << step;
            if (action == 1) {
                PoolFree(pool, it->first);
                live.erase(it);
            } else {
                void* p = it->first;
                size_t n = 1 + random() % 200;
                size_t kept = std::min(n, it->second.first);
                unsigned char byte = it->second.second;
                ASSERT_TRUE(PoolRealloc(pool, p, n));
                ASSERT_TRUE(intact(static_cast<char*>(p), kept, byte));
                live.erase(it);
                fill(p, n, byte);
                live.emplace(static_cast<char*>(p), std::make_pair(n, byte));
            }
        }
        ASSERT_TRUE(FreeListsSound(pool)) << "after step " << step;
    }
    // Live blocks never overlap each other (the map walks them in address order).
    const char* previousEnd = nullptr;
    for (auto& entry : live) {
        char* p = entry.first;
        if (previousEnd) {
            EXPECT_GE(p - kPoolGranule, previousEnd);
        }
        previousEnd = p + PoolBlockUsable(p);
    }
    for (auto& [p, info] : live)
        PoolFree(pool, p);
    for (const PoolChunk* chunk = pool.firstChunk; chunk; chunk = chunk->next)
        EXPECT_EQ(chunk->freeBytes, chunk->capacity);
    PoolTrim(pool);
    EXPECT_EQ(PoolChunkCount(pool), 0u);
}

TEST(MemoryPool, TrimFreesOnlyWhollyFreeChunks) {
    MemoryPool pool(256);
    void* a = PoolAlloc(pool, 200);
    void* b = PoolAlloc(pool, 200);
    void* c = PoolAlloc(pool, 200);
    ASSERT_EQ(PoolChunkCount(pool), 3u);
    PoolFree(pool, a);
    PoolFree(pool, c);
    PoolTrim(pool);
    EXPECT_EQ(PoolChunkCount(pool), 1u);
    EXPECT_TRUE(IsValidPointer(b, 200, pool));
    PoolFree(pool, b);
    PoolTrim(pool);
    EXPECT_EQ(PoolChunkCount(pool), 0u);
}

TEST(MemoryPool, HeapMinKeepsOnlyChunksInUse) {
    char* kept = PoolStrDupThrow("kept across HeapMin");
    std::vector<char*> dropped;
    for (int i = 0; i < 2000; ++i)
        dropped.push_back(PoolStrDupThrow("a text long enough to fill a few chunks of the pool"));
    for (char* text : dropped)
        FreePooledString(text);
    EXPECT_EQ(HeapMin(), 0);
    for (const MemoryPool* pool : {&GeneralPool, &FormulaCellPool, &RecordPool, &ArrayPool, &StringPool})
        for (const PoolChunk* chunk = pool->firstChunk; chunk; chunk = chunk->next)
            EXPECT_LT(chunk->freeBytes, chunk->capacity);
    EXPECT_TRUE(IsValidPointer(kept, 20, StringPool));
    EXPECT_STREQ(kept, "kept across HeapMin");
    FreePooledString(kept);
}

TEST(MemoryPool, IsValidPointerNamesLiveBlocksOnly) {
    MemoryPool pool(1024), other(1024);
    auto* p = static_cast<char*>(PoolAlloc(pool, 40));
    void* q = PoolAlloc(pool, 40);
    void* foreign = PoolAlloc(other, 40);
    EXPECT_TRUE(IsValidPointer(p, 40, pool));
    EXPECT_FALSE(IsValidPointer(p, 41, pool));      // fewer usable bytes than asked
    EXPECT_FALSE(IsValidPointer(p + 8, 8, pool));   // inside a block, not a block
    EXPECT_FALSE(IsValidPointer(foreign, 8, pool)); // another pool's block
    EXPECT_FALSE(IsValidPointer(nullptr, 0, pool));
    int onStack = 0;
    EXPECT_FALSE(IsValidPointer(&onStack, 4, pool));
    PoolFree(pool, p);
    EXPECT_FALSE(IsValidPointer(p, 8, pool)); // freed
    EXPECT_TRUE(IsValidPointer(q, 40, pool));
    PoolFree(pool, q);
    PoolFree(other, foreign);
    PoolTrim(pool);
    PoolTrim(other);
}

TEST(FixedPool, LastFreedIsFirstReusedAndChunksGrowOnDemand) {
    FixedPool pool(20, 4);
    EXPECT_EQ(pool.itemSize, 24u); // kept aligned
    std::vector<void*> items;
    for (int i = 0; i < 4; ++i)
        items.push_back(FixedPoolAlloc(pool));
    EXPECT_EQ(PoolChunkCount(pool), 1u);
    EXPECT_EQ(static_cast<char*>(items[1]) - static_cast<char*>(items[0]), 24); // ascending order
    FixedPoolFree(pool, items[2]);
    FixedPoolFree(pool, items[1]);
    EXPECT_EQ(FixedPoolAlloc(pool), items[1]);
    EXPECT_EQ(FixedPoolAlloc(pool), items[2]);
    items.push_back(FixedPoolAlloc(pool));
    EXPECT_EQ(PoolChunkCount(pool), 2u);
    FixedPoolFree(pool, nullptr);
    for (int i = 0; i < 4; ++i)
        FixedPoolFree(pool, items[i]);
    FixedPoolTrim(pool);
    EXPECT_EQ(PoolChunkCount(pool), 1u); // the second chunk still holds an item
    FixedPoolFree(pool, items[4]);
    FixedPoolTrim(pool);
    EXPECT_EQ(PoolChunkCount(pool), 0u);
}

TEST(FixedPool, AnItemFreedTwiceOrIntoTheWrongPoolIsRefused) {
    FixedPool pool(8, 4), other(8, 4);
    EXPECT_EQ(pool.itemSize, 16u) << "room for the link and the free mark";
    void* first = FixedPoolAlloc(pool);
    void* second = FixedPoolAlloc(pool);
    void* theirs = FixedPoolAlloc(other);
    FixedPoolFree(pool, first);
    {
        RefusedFrees refused;
        FixedPoolFree(pool, first);
        FixedPoolFree(pool, theirs);
        EXPECT_EQ(refused.count(), 2);
    }
    EXPECT_EQ(pool.firstChunk->freeCount, 3u);
    // Each of the four items comes out once, and then a new chunk serves.
    std::vector<void*> items{FixedPoolAlloc(pool), FixedPoolAlloc(pool), FixedPoolAlloc(pool)};
    EXPECT_EQ(items[0], first);
    std::sort(items.begin(), items.end());
    EXPECT_EQ(std::adjacent_find(items.begin(), items.end()), items.end()) << "one item handed out twice";
    EXPECT_EQ(PoolChunkCount(pool), 1u);
    // A live item whose owner wrote over both words is still freed.
    std::memset(second, 0xA5, pool.itemSize);
    FixedPoolFree(pool, second);
    EXPECT_EQ(pool.firstChunk->freeCount, 1u);
    for (void* item : items)
        FixedPoolFree(pool, item);
    FixedPoolFree(other, theirs);
    FixedPoolTrim(pool);
    FixedPoolTrim(other);
    EXPECT_EQ(PoolChunkCount(pool), 0u);
    EXPECT_EQ(PoolChunkCount(other), 0u);
}

TEST(BumpPool, PiecesRoundUpAndOlderChunksServeSmallRequests) {
    BumpPool pool(64);
    auto* a = static_cast<char*>(BumpPoolAlloc(pool, 3));
    auto* b = static_cast<char*>(BumpPoolAlloc(pool, 8));
    EXPECT_EQ(b - a, 8);
    void* big = BumpPoolAlloc(pool, 60); // does not fit the 48 left: a new chunk
    EXPECT_EQ(PoolChunkCount(pool), 2u);
    void* small = BumpPoolAlloc(pool, 16); // the first chunk still has room
    EXPECT_EQ(static_cast<char*>(small), b + 8);
    EXPECT_EQ(PoolChunkCount(pool), 2u);
    EXPECT_THROW(BumpPoolAlloc(pool, 65), CSSMemoryException);
    EXPECT_EQ(PoolChunkCount(pool), 2u);
    (void)big;
    BumpPoolRelease(pool);
    EXPECT_EQ(PoolChunkCount(pool), 0u);
}

TEST(PooledStrings, CopiesAndAssignment) {
    char* text = PoolStrDupThrow("cell");
    EXPECT_STREQ(text, "cell");
    char* part = PoolStrNDup("abcdef", 3);
    EXPECT_STREQ(part, "abc");
    char* room = PoolStrAlloc(5);
    EXPECT_EQ(room[5], '\0');
    EXPECT_TRUE(PoolStrAssign(text, "formula"));
    EXPECT_STREQ(text, "formula");
    PoolStrAssignThrow(text, "value");
    EXPECT_STREQ(text, "value");
    EXPECT_TRUE(PoolStrAssign(text, nullptr));
    EXPECT_EQ(text, nullptr);
    std::string tooLong(StringPool.chunkSize, 'x');
    char* kept = PoolStrDupThrow("kept");
    EXPECT_FALSE(PoolStrAssign(kept, tooLong.c_str())); // refused: kept stays
    EXPECT_STREQ(kept, "kept");
    EXPECT_EQ(PoolStrDup(tooLong.c_str()), nullptr);
    EXPECT_EQ(PoolStrNDupTry(tooLong.c_str(), tooLong.size()), nullptr);
    EXPECT_THROW(PoolStrDupThrow(tooLong.c_str()), CSSMemoryException);
    EXPECT_STREQ(BumpStrDup("for ever"), "for ever");
    for (char* t : {part, room, kept})
        FreePooledString(t);
    FreePooledString(nullptr);
}

TEST(PlacementBlocks, ObjectAndExtraBytesComeFromTheirPools) {
    void* v = AllocVarBlock(24, 40);
    EXPECT_TRUE(IsValidPointer(v, 64, GeneralPool));
    void* f = AllocFormulaCellBlock(24, 100);
    EXPECT_TRUE(IsValidPointer(f, 124, FormulaCellPool));
    void* r = AllocRecordBlock(48);
    EXPECT_TRUE(IsValidPointer(r, 48, RecordPool));
    EXPECT_THROW(AllocVarBlock(SIZE_MAX, 2), CSSMemoryException);
    PoolFree(GeneralPool, v);
    PoolFree(FormulaCellPool, f);
    PoolFree(RecordPool, r);
}

TEST(ArrayPool, TheLargestObjectArrayFitsOneChunk) {
    void* p = nullptr;
    size_t count = 16384;
    ASSERT_TRUE(ArrayPoolRealloc(ArrayPool, p, 0, count));
    EXPECT_GE(count, 16384u);
    ArrayPoolFree(ArrayPool, p, count);
}

// The allocation-failure hook that the "a failed allocation loses nothing" tests use:
// it must fail every kind of pool, count from the moment it is set, and let go.
TEST(PoolFailureHook, RefusesEveryPoolAfterTheAllowedCountAndLetsGo) {
    {
        ScopedPoolFailure failure(2);
        void* first = PoolAlloc(GeneralPool, 16);
        void* second = FixedPoolAlloc(ValueCellPool);
        EXPECT_EQ(PoolAllocationsSinceHook(), 2);
        EXPECT_THROW(PoolAlloc(GeneralPool, 16), CSSMemoryException);
        EXPECT_EQ(PoolTryAlloc(StringPool, 8), nullptr);
        EXPECT_THROW(FixedPoolAlloc(ValueCellPool), CSSMemoryException);
        EXPECT_THROW(BumpPoolAlloc(PermanentPool, 8), CSSMemoryException);
        EXPECT_EQ(PoolStrDup("text"), nullptr);
        void* slots = nullptr;
        size_t count = 4;
        EXPECT_FALSE(ArrayPoolRealloc(ArrayPool, slots, 0, count));
        EXPECT_EQ(slots, nullptr);
        PoolFree(GeneralPool, first);
        FixedPoolFree(ValueCellPool, second);
    }
    void* after = PoolAlloc(GeneralPool, 16);
    EXPECT_NE(after, nullptr);
    PoolFree(GeneralPool, after);
}
