//===- formula/functions/block_sums.cpp - Adding the numbers of a block -===//
#include "formula/functions/block_sums.h"

#include "foundation/helper_jobs.h"
#include "model/cells.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <optional>

int32_t AddBlockNumbersInOrder(const CSSSheet& sheet, const CSSRange& area, double& total) {
    // The running total lives in a local for the walk, where it can stay in a register:
    // the same additions in the same order as adding to `total` itself.
    double sum = total;
    int32_t error = 0;
    ForEachCellInBlock(sheet, area, [&](int, int, const ValueCell& cell) {
        if (cell.Value().IsNumber()) {
            sum += cell.Value().GetNumber();
        } else if (cell.Value().IsError()) {
            error = cell.Value().GetErrorCode();
            return false;
        }
        return true;
    });
    total = sum;
    return error;
}

namespace {

/// Helpers one sum uses at most. Four did best over a million cells here: with two the
/// adding thread waits for them, with eight waking them and sharing the memory costs more.
constexpr int kMaxSumHelpers = 4;
/// Chunks hold about this many slots (a tenth of a millisecond of one core's reading),
/// more in a block so large that it would need more than kMaxChunks of them.
constexpr size_t kChunkSlots = size_t(1) << 15;
constexpr int kMaxChunks = 128;

enum ChunkState : uint32_t {
    kChunkFree,        ///< nobody reads it yet
    kChunkHelperReads, ///< a helper copies its numbers; `copied` says how far
    kChunkCopied,      ///< the helper is done: `copied` and `error` are final
    kChunkCallerReads, ///< the calling thread adds it itself
};

/// One chunk of a helped sum. A cache line each, so that a helper publishing how far
/// it has come does not slow the calling thread reading the chunk beside it.
struct Chunk {
    CSSRange rows;                 ///< whole rows of the block
    double* numbers = nullptr;     ///< room for each of the chunk's slots
    std::atomic<size_t> copied{0}; ///< numbers the helper has copied so far
    std::atomic<uint32_t> state{kChunkFree};
    int32_t error = 0; ///< where the helper stopped; set before kChunkCopied
    char padding[64 - sizeof(CSSRange) - sizeof(double*) - sizeof(std::atomic<size_t>) -
                 sizeof(std::atomic<uint32_t>) - sizeof(int32_t)];
};
static_assert(sizeof(Chunk) == 64, "a chunk is one cache line");

/// What the helpers share: the chunks in the walk's order, the next one to take.
struct SumPlan {
    const CSSSheet* sheet = nullptr;
    Chunk* chunks = nullptr;
    int chunkCount = 0;
    std::atomic<int> nextChunk{1}; ///< chunk 0 is always the calling thread's
    std::atomic<bool> stop{false}; ///< set when the sum has its answer: take no more
};

/// A helper's copy of one chunk's numbers, published row by row.
void CopyChunkNumbers(const CSSSheet& sheet, Chunk& chunk) {
    double* numbers = chunk.numbers;
    size_t count = 0;
    int32_t error = 0;
    int lastRow = chunk.rows.firstRow;
    ForEachCellInBlock(sheet, chunk.rows, [&](int row, int, const ValueCell& cell) {
        if (row != lastRow) {
            chunk.copied.store(count, std::memory_order_release);
            lastRow = row;
        }
        if (cell.Value().IsNumber()) {
            numbers[count++] = cell.Value().GetNumber();
        } else if (cell.Value().IsError()) {
            error = cell.Value().GetErrorCode();
            return false;
        }
        return true;
    });
    chunk.copied.store(count, std::memory_order_release);
    chunk.error = error;
    chunk.state.store(kChunkCopied, std::memory_order_release);
}

/// A helper: takes the next chunk nobody reads until there is none or the sum stops.
void HelpCopyChunks(void* context) noexcept {
    auto& plan = *static_cast<SumPlan*>(context);
    while (!plan.stop.load(std::memory_order_relaxed)) {
        const int index = plan.nextChunk.fetch_add(1, std::memory_order_relaxed);
        if (index >= plan.chunkCount)
            return;
        Chunk& chunk = plan.chunks[index];
        uint32_t expected = kChunkFree;
        if (chunk.state.compare_exchange_strong(expected, kChunkHelperReads, std::memory_order_acq_rel))
            CopyChunkNumbers(*plan.sheet, chunk);
    }
}

/// Waits a moment for a helper that is copying: the processor's pause, and now and
/// then the rest of the time slice, for a helper that shares this processor.
void PauseForHelper(unsigned& spins) {
    YieldProcessor();
    if (++spins % 1024 == 0)
        SwitchToThread();
}

/// Adds a chunk a helper copies, as far as it has come, until it is done.
int32_t AddCopiedChunk(Chunk& chunk, double& total) {
    const double* numbers = chunk.numbers;
    double sum = total;
    size_t added = 0;
    unsigned spins = 0;
    for (;;) {
        // The state before the count: once it says copied, the count is final.
        const bool done = chunk.state.load(std::memory_order_acquire) == kChunkCopied;
        const size_t ready = chunk.copied.load(std::memory_order_acquire);
        for (; added < ready; ++added)
            sum += numbers[added];
        if (done)
            break;
        PauseForHelper(spins);
    }
    total = sum;
    return chunk.error;
}

/// Where the helpers leave their numbers. It is kept from one large sum to the next,
/// so that its pages are touched once, not at every sum: an array this large comes
/// straight from virtual memory, and fresh pages cost more than reading the cells. It
/// grows to the largest block summed (8 bytes a slot, 32 MB for a whole sheet).
class NumberScratch {
public:
    /// Room for `count` numbers until Release; null when it cannot be had or is lent
    /// already (the sum then reads alone).
    double* Borrow(size_t count) noexcept {
        if (m_lent)
            return nullptr;
        if (count > m_capacity) {
            m_numbers.reset();
            m_capacity = 0;
            m_numbers.reset(new (std::nothrow) double[count]);
            if (!m_numbers)
                return nullptr;
            m_capacity = count;
        }
        m_lent = true;
        return m_numbers.get();
    }
    void Release() noexcept { m_lent = false; }

private:
    std::unique_ptr<double[]> m_numbers;
    size_t m_capacity = 0;
    bool m_lent = false;
};

NumberScratch& SumScratch() {
    static NumberScratch scratch;
    return scratch;
}

/// Cuts `block` into chunks of whole rows in `chunks` and returns how many, with the
/// block's slots in `slots`; each chunk's numbers start at its offset in the scratch,
/// which `numbers` is not yet.
int CutIntoChunks(const CSSSheet& sheet, const CSSRange& block, Chunk* chunks, size_t offsets[],
                  size_t& slots) {
    const size_t mostSlots =
        size_t(block.lastRow - block.firstRow + 1) * size_t(block.lastCol - block.firstCol + 1);
    const size_t chunkSlots = std::max(kChunkSlots, (mostSlots + kMaxChunks - 1) / kMaxChunks);
    int count = 0;
    size_t inChunk = 0;
    slots = 0;
    chunks[0].rows = block;
    offsets[0] = 0;
    for (int r = block.firstRow; r <= block.lastRow; ++r) {
        if (inChunk >= chunkSlots && count + 1 < kMaxChunks) {
            chunks[count].rows.lastRow = static_cast<int16_t>(r - 1);
            ++count;
            chunks[count].rows = block;
            chunks[count].rows.firstRow = static_cast<int16_t>(r);
            offsets[count] = slots;
            inChunk = 0;
        }
        if (const CSSRow* row = sheet.RowAt(r)) {
            const size_t inRow = static_cast<size_t>(row->CellsIn(block.firstCol, block.lastCol).Count());
            inChunk += inRow;
            slots += inRow;
        }
    }
    return count + 1;
}

} // namespace

bool AddBlockNumbersWithHelpers(const CSSSheet& sheet, const CSSRange& block, double& total, int32_t& error) {
    Chunk chunks[kMaxChunks];
    size_t offsets[kMaxChunks];
    size_t slots = 0;
    const int chunkCount = CutIntoChunks(sheet, block, chunks, offsets, slots);
    const int helpers = std::min(HelperThreadsAvailable(kMaxSumHelpers), chunkCount - 1);
    if (slots < kHelpedSumSlots || helpers <= 0)
        return false;
    NumberScratch& scratch = SumScratch();
    double* numbers = scratch.Borrow(slots);
    if (numbers == nullptr)
        return false;
    struct ReturnScratch {
        NumberScratch& scratch;
        ~ReturnScratch() { scratch.Release(); }
    } returnScratch{scratch};
    for (int i = 0; i < chunkCount; ++i)
        chunks[i].numbers = numbers + offsets[i];

    SumPlan plan;
    plan.sheet = &sheet;
    plan.chunks = chunks;
    plan.chunkCount = chunkCount;
    // Declared after the chunks, the plan and the scratch's return, so withdrawn
    // before any of them goes, on every path out.
    std::optional<HelperJob> jobs[kMaxSumHelpers];
    for (int h = 0; h < helpers; ++h)
        jobs[h].emplace(&HelpCopyChunks, &plan);

    double sum = total;
    error = 0;
    for (int i = 0; i < chunkCount && error == 0; ++i) {
        Chunk& chunk = chunks[i];
        uint32_t expected = kChunkFree;
        if (chunk.state.compare_exchange_strong(expected, kChunkCallerReads, std::memory_order_acq_rel))
            error = AddBlockNumbersInOrder(sheet, chunk.rows, sum);
        else
            error = AddCopiedChunk(chunk, sum);
    }
    plan.stop.store(true, std::memory_order_relaxed);
    for (int h = 0; h < helpers; ++h)
        jobs[h]->Withdraw();
    total = sum;
    return true;
}
