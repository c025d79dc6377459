//===- plotara/chart_handles.cpp - The charts of the DLL form ---------------===//

#include "plotara/chart_handles.h"

#include <cstdint>
#include <vector>

namespace {

constexpr size_t kMaxSlots = 0xFFFF;

struct Slot {
    uint16_t generation = 1;
    int pins = 0;
    bool deleted = false;
    std::unique_ptr<HandleChart> chart;
};

/// The charts of the process; the UI thread alone reaches them.
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots;
    return slots;
}

GxChartHandle HandleOf(size_t index, uint16_t generation) {
    return static_cast<GxChartHandle>(generation) << 16 | static_cast<GxChartHandle>(index + 1);
}

/// The slot of a live handle, or null.
Slot* LiveSlot(GxChartHandle handle, size_t* index) {
    std::vector<Slot>& slots = Slots();
    const size_t slot = (handle & 0xFFFF);
    if (slot == 0 || slot > slots.size()) {
        return nullptr;
    }
    Slot& found = slots[slot - 1];
    if (found.chart == nullptr || found.deleted || found.generation != handle >> 16) {
        return nullptr;
    }
    *index = slot - 1;
    return &found;
}

/// Frees the slot's chart; the next chart of the slot gets another generation.
void Retire(Slot& slot) {
    slot.chart.reset();
    slot.deleted = false;
    slot.generation = static_cast<uint16_t>(slot.generation == 0xFFFF ? 1 : slot.generation + 1);
}

} // namespace

GxChartHandle AddHandleChart(std::unique_ptr<HandleChart> chart) {
    std::vector<Slot>& slots = Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].chart == nullptr) {
            slots[i].chart = std::move(chart);
            return HandleOf(i, slots[i].generation);
        }
    }
    if (slots.size() >= kMaxSlots) {
        return 0;
    }
    slots.emplace_back();
    slots.back().chart = std::move(chart);
    return HandleOf(slots.size() - 1, slots.back().generation);
}

bool RemoveHandleChart(GxChartHandle handle) {
    size_t index = 0;
    Slot* slot = LiveSlot(handle, &index);
    if (slot == nullptr) {
        return false;
    }
    slot->deleted = true;
    if (slot->pins == 0) {
        Retire(*slot);
    }
    return true;
}

PinnedChart::PinnedChart(GxChartHandle handle) {
    if (Slot* slot = LiveSlot(handle, &m_slot)) {
        ++slot->pins;
        m_chart = slot->chart.get();
    }
}

PinnedChart::~PinnedChart() {
    if (m_chart == nullptr) {
        return;
    }
    // The table may have grown meanwhile: find the slot again by its index.
    Slot& slot = Slots()[m_slot];
    if (--slot.pins == 0 && slot.deleted) {
        Retire(slot);
    }
}

bool PinnedChart::Deleted() const {
    return m_chart != nullptr && Slots()[m_slot].deleted;
}
