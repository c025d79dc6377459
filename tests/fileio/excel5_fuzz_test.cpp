// Damaged workbook streams: thousands of mutations of real and built files (bit
// flips, cuts, length and count fields set to 0, 0xFFFF and 0xFFFFFFFF, records
// duplicated and dropped), each read into a fresh book. Every read must answer a code
// (0, 3 or 12) in bounded time; a crash or a read past a buffer stops the program.
// The seed is fixed, so a failure names the case that replays it;
// bench/read_fuzz runs the same mutations much longer.
#include "fileio/excel5_reader.h"

#include "support/excel5_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

struct BookDeleter {
    void operator()(CSSBook* book) const { delete book; }
};

TEST(Excel5Fuzz, SeedsReadWhole) {
    for (const Bytes& seed : Excel5FuzzSeeds()) {
        std::unique_ptr<CSSBook, BookDeleter> book(NewBookForReading());
        EXPECT_EQ(ReadExcel5Bytes(*book, seed), 0);
    }
}

TEST(Excel5Fuzz, MutatedStreamsAnswerACode) {
    const std::vector<Bytes> seeds = Excel5FuzzSeeds();
    ASSERT_EQ(seeds.size(), 5u);
    std::mt19937 random(20261228);
    constexpr int kCases = 8000;
    int read = 0;
    for (int i = 0; i < kCases; ++i) {
        const Bytes& seed = seeds[static_cast<size_t>(i) % seeds.size()];
        const Bytes bytes = MutateRecords(seed, random);
        std::unique_ptr<CSSBook, BookDeleter> book(NewBookForReading());
        const ULONGLONG start = GetTickCount64();
        const int32_t code = ReadExcel5Bytes(*book, bytes);
        ASSERT_LT(GetTickCount64() - start, 2000u) << "case " << i;
        ASSERT_TRUE(code == 0 || code == SSErrorNoMemory || code == SSErrorInvalidFile) << "case " << i;
        ASSERT_FALSE(book->IsReadingFile()) << "case " << i;
        read += code == 0;
    }
    // The mutations must not all be refused at the first record: most reach the cells.
    EXPECT_GT(read, kCases / 10);
}

TEST(Excel5Fuzz, MutatedCompactStreamsAnswerACode) {
    const Bytes compact = RecordBytes()
                              .Compact(0xEE, {4}, BodyBytes().U32(0))
                              .Compact(0x85, {4}, BodyBytes().U16(0).Short("C"))
                              .Compact(0x0A, {}, {})
                              .Compact(0x09, {}, BodyBytes().U16(0x0500).U16(0x0010))
                              .Compact(0x7E, {}, BodyBytes().U16(2).U16(3).U16(15).U32(34))
                              .Compact(0x04, {9}, BodyBytes().U16(0).U16(0).U16(15).U16(1).Text("a"))
                              .Compact(0x0A, {}, {});
    std::mt19937 random(7);
    for (int i = 0; i < 500; ++i) {
        Bytes bytes = compact;
        for (int flips = 1 + static_cast<int>(random() % 3); flips > 0; --flips) {
            if (random() % 4 == 0)
                bytes.resize(random() % (bytes.size() + 1));
            else if (!bytes.empty())
                bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        }
        std::unique_ptr<CSSBook, BookDeleter> book(NewBookForReading());
        const int32_t code = ReadExcel5Bytes(*book, bytes, nullptr, TRUE);
        ASSERT_TRUE(code == 0 || code == SSErrorNoMemory || code == SSErrorInvalidFile) << "case " << i;
    }
}

} // namespace
