// Time of a window-map lookup, the work the window procedure does for every message:
// keys that are bound (the common case, found at or next to their home slot), keys
// that were moved away from home by collisions, and unknown handles, which walk the
// whole table before a temporary wrapper is handed out.
#include "foundation/css_window.h"
#include "foundation/window_map.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 2000;

/// Nanoseconds per lookup of every key in keys, kRounds times over.
double TimeLookups(CSSWindowMap& map, const std::vector<HWND>& keys, bool permanent) {
    uintptr_t sink = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
        for (HWND key : keys) {
            CSSWindow* found = permanent ? map.FromHandlePermanent(key) : map.FromHandle(key);
            sink += reinterpret_cast<uintptr_t>(found);
        }
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    if (sink == 1) {
        std::printf("(unlikely)\n");
    }
    return elapsed.count() / (double(kRounds) * double(keys.size()));
}

HWND FakeHandle(uintptr_t value) {
    return reinterpret_cast<HWND>(value);
}

} // namespace

int main() {
    CSSWindowMap map;
    CSSWindow object;
    // Window handles of one process are spread out; 300 spaced keys fill their homes.
    std::vector<HWND> spread;
    for (uintptr_t i = 1; i <= 300; ++i) {
        spread.push_back(FakeHandle(0x10000 + i * 0x22));
        map.Insert(CSSWindowMap::HandleKey(spread.back()), &object);
    }
    // 100 keys that share a handful of homes and sit away from them.
    std::vector<HWND> crowded;
    for (uintptr_t i = 1; i <= 100; ++i) {
        crowded.push_back(FakeHandle(0x800000 + i * 256));
        map.Insert(CSSWindowMap::HandleKey(crowded.back()), &object);
    }
    std::vector<HWND> unknown;
    for (uintptr_t i = 1; i <= 50; ++i) {
        unknown.push_back(FakeHandle(0x4000000 + i * 2));
    }
    std::printf("window map: %zu slots, %zu entries\n", map.GetCapacity(), map.CountEntries());
    std::printf("bound key, spread:       %8.1f ns per lookup\n", TimeLookups(map, spread, true));
    std::printf("bound key, crowded:      %8.1f ns per lookup\n", TimeLookups(map, crowded, true));
    std::printf("unknown key (temporary): %8.1f ns per lookup\n", TimeLookups(map, unknown, false));
    return 0;
}
