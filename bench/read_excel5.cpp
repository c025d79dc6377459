// Reading an Excel 5/95 workbook of one sheet of numbers, 16384 rows by 64 columns (about a
// million cells), that Gnumeric writes at bench time (it is not committed): the time of a
// read through the file entry point (median of several), files and cells per second, the
// bytes each cell costs in the pools once read (as bench_cell_memory counts them for cells
// made through the model), and the same file read by xlrd in the same run, with the ratio.
//
// Two more figures split the read: the compound file's "Book" stream read alone through
// the system's structured storage (under Wine most of the read's time), and the same
// records read from a memory block (what the reader itself costs).
//
// The file is made and xlrd is run on the Unix side (bench/read_peers.sh, through
// start.exe /unix), in a folder of the run's own, Z:\tmp\zt_bench_read.<n>, removed at
// the end.
#include "fileio/workbook_files.h"
#include "foundation/memory_pools.h"
#include "model/book.h"
#include "model/sheet.h"
#include "bench/bench_services.h"
#include "bench/unix_side.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 16384;
constexpr int kColumns = 64;
constexpr int kRuns = 7;
constexpr int kXlrdRuns = 3;
const char* const kRunFolderStem = "Z:\\tmp\\zt_bench_read.";

double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// Bytes the pools that hold cells and rows have taken from the heap (as
/// bench_cell_memory counts them).
double PoolBytes() {
    const double cellChunk =
        double(ValueCellPool.itemSize) * ValueCellPool.itemsPerChunk + sizeof(FixedChunk);
    return double(PoolChunkCount(ValueCellPool)) * cellChunk +
           double(PoolChunkCount(ArrayPool)) * (ArrayPool.chunkSize + sizeof(PoolChunk)) +
           double(PoolChunkCount(RecordPool)) * (RecordPool.chunkSize + sizeof(PoolChunk));
}

/// Reads the file into a new book; the seconds it took, or a negative number when
/// the read failed. `poolBytes` gets what the read book holds in the pools.
double TimeRead(const std::string& path, double& poolBytes, long& cells) {
    HeapMin();
    const double before = PoolBytes();
    auto* book = new CSSBook();
    book->AddRef();
    book->SetDefaults();
    int32_t type = 0;
    const auto start = std::chrono::steady_clock::now();
    const int32_t code = ReadWorkbookFile(book, path.c_str(), type);
    const double seconds = Seconds(start);
    poolBytes = PoolBytes() - before;
    cells = 0;
    if (code == 0) {
        const CSSSheet* sheet = book->GetSheet(0);
        for (int row = 0; sheet && row < sheet->GetSize(); ++row)
            for (int column = 0; column < kColumns; ++column)
                cells += sheet->CellAt(row, column) != nullptr;
    }
    book->Release(false);
    return code == 0 ? seconds : -double(code);
}

/// The bytes of the compound file's "Book" stream.
std::string BookStream(const std::string& path) {
    const std::wstring wide(path.begin(), path.end());
    IStorage* storage = nullptr;
    std::string bytes;
    if (FAILED(
            StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage)))
        return bytes;
    IStream* stream = nullptr;
    if (SUCCEEDED(storage->OpenStream(L"Book", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) {
        std::vector<char> chunk(1 << 22);
        ULONG got = 0;
        while (SUCCEEDED(stream->Read(chunk.data(), ULONG(chunk.size()), &got)) && got != 0)
            bytes.append(chunk.data(), got);
        stream->Release();
    }
    storage->Release();
    return bytes;
}

/// The workbook stream of the file as a blob (count word, no room, the records).
HGLOBAL BlobOf(const std::string& path) {
    const std::string bytes = BookStream(path);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 4);
    auto* data = static_cast<uint8_t*>(GlobalLock(block));
    const uint32_t count = static_cast<uint32_t>(bytes.size());
    std::memcpy(data, &count, 4);
    std::memcpy(data + 4, bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

} // namespace

int main() {
    InstallBenchServices();
    UnixSide side;
    side.script = FindBenchScript("read_peers.sh");
    if (side.script.empty() || !MakeRunFolder(side, kRunFolderStem)) {
        std::printf("could not find bench/read_peers.sh or make a folder %s<n>\n", kRunFolderStem);
        return 1;
    }
    std::string output;
    const std::string unixFile = side.UnixFile("numbers.xls");
    if (!RunOnUnixSide(
            side, "make '" + side.unixDir + "' " + std::to_string(kRows) + " " + std::to_string(kColumns),
            "make", output)) {
        RemoveRunFolder(side);
        return 1;
    }
    const double fileBytes = Numbers(ParseLines(output)["size"]).at(0);
    const std::string path = side.File("numbers.xls");

    std::vector<double> times;
    double poolBytes = 0;
    long cells = 0;
    for (int run = 0; run < kRuns; ++run) {
        const double seconds = TimeRead(path, poolBytes, cells);
        if (seconds < 0) {
            std::printf("the read failed with %d\n", int(-seconds));
            RemoveRunFolder(side);
            return 1;
        }
        times.push_back(seconds);
    }
    const double median = MedianOf(times);
    std::printf("read %.1f MB of %d x %d numbers: %.3f s (median of %d), %.2f files/s, %.0f cells/s\n",
                fileBytes / 1e6, kRows, kColumns, median, kRuns, 1 / median, cells / median);
    std::printf(
        "cells read %ld, pool bytes per cell %.1f (bench_cell_memory: cells made through the model)\n", cells,
        poolBytes / double(cells ? cells : 1));

    {
        const auto streamStart = std::chrono::steady_clock::now();
        const size_t streamBytes = BookStream(path).size();
        std::printf("of which the compound file's stream alone (the system's storage): %.3f s for %.1f MB\n",
                    Seconds(streamStart), double(streamBytes) / 1e6);
        HGLOBAL block = BlobOf(path);
        auto* book = new CSSBook();
        book->AddRef();
        book->SetDefaults();
        const auto start = std::chrono::steady_clock::now();
        const int32_t code = ReadWorkbookMemory(book, block, 0);
        std::printf("the same records read from a memory block: %.3f s (code %d)\n", Seconds(start), code);
        book->Release(false);
        GlobalFree(block);
    }
    if (RunOnUnixSide(side, "xlrd '" + unixFile + "' " + std::to_string(kXlrdRuns), "xlrd", output)) {
        auto lines = ParseLines(output);
        const double xlrd = MedianOf(Numbers(lines["time"]));
        const double xlrdCells = Numbers(lines["cells"]).at(0);
        std::printf("xlrd: %.3f s (median of %d), %.0f cells, %.1f MB resident at most\n", xlrd, kXlrdRuns,
                    xlrdCells, Numbers(lines["memory"]).at(0) / 1e6);
        if (xlrdCells == double(cells))
            std::printf("ratio: Zentab reads %.1f times as fast as xlrd (target 10)\n", xlrd / median);
        else
            std::printf("no ratio: xlrd read %.0f cells, Zentab %ld\n", xlrdCells, cells);
    }
    RemoveRunFolder(side);
    return 0;
}
