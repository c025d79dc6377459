// Memory and time of a million numeric value cells: the bytes each cell costs in the
// pools (its ValueCellPool item, its slot in the row's array and its share of the row
// object), counted from the pools' chunks, and the process's committed bytes around the
// same work for comparison.
#include "foundation/memory_pools.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 100;
constexpr double kCells = double(kRows) * kColumns;

/// Bytes the pools that hold cells and rows have taken from the heap.
double PoolBytes() {
    const double cellChunk =
        double(ValueCellPool.itemSize) * ValueCellPool.itemsPerChunk + sizeof(FixedChunk);
    return double(PoolChunkCount(ValueCellPool)) * cellChunk +
           double(PoolChunkCount(ArrayPool)) * (ArrayPool.chunkSize + sizeof(PoolChunk)) +
           double(PoolChunkCount(RecordPool)) * (RecordPool.chunkSize + sizeof(PoolChunk));
}

double PrivateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof counters);
    // Wine may leave PrivateUsage at 0; the page-file figure counts the same committed bytes.
    return double(counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage);
}

} // namespace

int main() {
    HeapMin();
    const double poolsBefore = PoolBytes();
    const double privateBefore = PrivateBytes();
    const auto start = std::chrono::steady_clock::now();

    auto* book = new CSSBook();
    book->EnsureSize(1);
    auto* sheet = new CSSSheet(book, 0);
    book->SetAt(0, sheet);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            sheet->GetConstantCell(r, c)->SetNumber(r * 0.5 + c);

    const auto filled = std::chrono::steady_clock::now();
    double sum = 0;
    RangeCellIter cells(*sheet);
    for (int more = cells.First(); more; more = cells.NextInRow())
        sum += cells.cell->Value().GetNumber();
    const auto walked = std::chrono::steady_clock::now();

    const double poolBytes = PoolBytes() - poolsBefore;
    const double privateBytes = PrivateBytes() - privateBefore;
    using ms = std::chrono::duration<double, std::milli>;
    std::printf("cells: %.0f (%d rows x %d columns), sizeof(ValueCell) %u, pool item %u bytes\n", kCells,
                kRows, kColumns, unsigned(sizeof(ValueCell)), unsigned(ValueCellPool.itemSize));
    std::printf("pool bytes per cell: %.2f\n", poolBytes / kCells);
    std::printf("committed bytes per cell: %.2f\n", privateBytes / kCells);
    std::printf("fill: %.1f ms, walk: %.1f ms (sum %.1f)\n", ms(filled - start).count(),
                ms(walked - filled).count(), sum);

    delete book;
    HeapMin();
    return 0;
}
