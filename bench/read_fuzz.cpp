// The reader's fuzzing at length: the mutations of the fuzzing test (bit flips, cuts,
// length and count fields set to 0, 0xFFFF and 0xFFFFFFFF, records duplicated and
// dropped) of the same seed files, many more of them, each read into a fresh book.
// Prints the files read per second and the failures: a read that answered anything
// but 0, 3 or 12, took longer than a second, or left the book's reading flag set. A
// crash ends the program, with the seed and the case to replay it printed before.
//
//   bench_read_fuzz [CASES [SEED]]    (defaults 200000 and 1)
#include "bench/bench_services.h"
#include "support/excel5_files.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

struct BookDeleter {
    void operator()(CSSBook* book) const { delete book; }
};

} // namespace

int main(int argc, char** argv) {
    InstallBenchServices();
    CoInitialize(nullptr);
    const long cases = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1u;
    const std::vector<Bytes> seeds = Excel5FuzzSeeds();
    if (seeds.empty())
        return 1;
    std::mt19937 random(seed);
    long failures = 0;
    long accepted = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < cases; ++i) {
        const Bytes bytes = MutateRecords(seeds[static_cast<size_t>(i) % seeds.size()], random);
        std::unique_ptr<CSSBook, BookDeleter> book(NewBookForReading());
        const auto before = std::chrono::steady_clock::now();
        const int32_t code = ReadExcel5Bytes(*book, bytes);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        const bool failed = (code != 0 && code != SSErrorNoMemory && code != SSErrorInvalidFile) ||
                            seconds > 1.0 || book->IsReadingFile();
        if (failed) {
            ++failures;
            std::printf("failure: seed %u case %ld code %d, %.3f s\n", seed, i, code, seconds);
        }
        accepted += code == 0;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld files in %.2f s: %.0f files per second; %ld read whole, %ld refused; %ld failures\n",
                cases, elapsed, double(cases) / elapsed, accepted, cases - accepted, failures);
    CoUninitialize();
    return failures == 0 ? 0 : 1;
}
