// Time of the row list's common work on its longest form: every other row of a sheet
// given a height of its own, so that each of the 16384 rows is a segment; then a walk
// over all rows forward and backward through Find, lookups at random rows, a copy
// of the whole list and a block move as an insertion of rows makes it.
#include "model/span_list.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::micro>(to - from).count();
}

} // namespace

int main() {
    SpanList rows;
    rows.Init(kRowListLastIndex, kSpanUnmeasuredHeight, true, kDefaultRowHeadingSize);

    const auto start = Clock::now();
    for (int r = 0; r <= kRowListLastIndex; r += 2)
        rows.SetSizeOverRange(nullptr, r, r, static_cast<uint16_t>(200 + r % 7), false, false);
    const auto set = Clock::now();

    unsigned long long total = 0;
    for (int r = 0; r <= kRowListLastIndex; ++r)
        total += rows.GetSize(r);
    for (int r = kRowListLastIndex; r >= 0; --r)
        total += rows.GetSize(r);
    const auto walked = Clock::now();

    std::mt19937 random(1);
    std::uniform_int_distribution<int> anyRow(0, kRowListLastIndex);
    constexpr int kLookups = 2000;
    for (int i = 0; i < kLookups; ++i)
        total += rows.GetSize(anyRow(random));
    const auto looked = Clock::now();

    SpanList copy;
    copy.CopyFrom(rows);
    const auto copied = Clock::now();
    copy.MoveBlock(100, 90, kRowListLastIndex - 99);
    const auto moved = Clock::now();

    std::printf("segments                      %d\n", rows.SegmentCount());
    std::printf("set every other row           %.0f us\n", Microseconds(start, set));
    std::printf("walk all rows there and back  %.0f us (%.3f us per row)\n", Microseconds(set, walked),
                Microseconds(set, walked) / (2.0 * (kRowListLastIndex + 1)));
    std::printf("random lookups                %.1f us each\n", Microseconds(walked, looked) / kLookups);
    std::printf("copy of the list              %.0f us\n", Microseconds(looked, copied));
    std::printf("insert 10 rows (block move)   %.0f us\n", Microseconds(copied, moved));
    std::printf("checksum                      %llu\n", total);
    return 0;
}
