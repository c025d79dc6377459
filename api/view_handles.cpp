//===- api/view_handles.cpp - The table of view handles -------------------===//
//
// Slots are reused, each with a fresh generation, so the table stays as small as the
// most views ever alive at once.
//
//===----------------------------------------------------------------------===//
#include "api/view_handles.h"

#include "api/api_view.h"

namespace {

constexpr HSS MakeHandle(size_t index, uint16_t generation) {
    return (static_cast<HSS>(generation) << 16) | static_cast<HSS>(index + 1);
}

} // namespace

HSS ViewHandleTable::Register(ApiView* view) {
    if (view == nullptr)
        return 0;
    size_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        if (m_slots.size() >= kMaxViews)
            return 0;
        m_slots.emplace_back();
        index = m_slots.size() - 1;
    }
    Slot& slot = m_slots[index];
    // Generation 0 stays unused so that no handle is 0 in its upper half either.
    slot.generation = static_cast<uint16_t>(slot.generation == 0xFFFF ? 1 : slot.generation + 1);
    slot.view = view;
    ++m_count;
    return MakeHandle(index, slot.generation);
}

bool ViewHandleTable::Release(HSS handle) {
    if (Find(handle) == nullptr)
        return false;
    const size_t index = (handle & 0xFFFF) - 1;
    m_slots[index].view = nullptr;
    try {
        m_free.push_back(static_cast<uint16_t>(index));
    } catch (...) {
        // The free list could not grow: the slot stays empty and unused, and its old
        // handle is refused all the same.
    }
    --m_count;
    return true;
}

ApiView* ViewHandleTable::Find(HSS handle) const {
    const uint32_t slotNumber = handle & 0xFFFF;
    const uint16_t generation = static_cast<uint16_t>(handle >> 16);
    if (slotNumber == 0 || slotNumber > m_slots.size() || generation == 0)
        return nullptr;
    const Slot& slot = m_slots[slotNumber - 1];
    return slot.generation == generation ? slot.view : nullptr;
}

ApiView* ViewHandleTable::FindByModelView(const ModelView* view) const {
    for (const Slot& slot : m_slots)
        if (slot.view != nullptr && slot.view->GetModelView() == view)
            return slot.view;
    return nullptr;
}

ViewHandleTable& ViewHandles() {
    static ViewHandleTable table;
    return table;
}

// ApiView's only member is its handle: the view forgets it here, so a view that goes
// by any path (SSDeleteView, its owner, the deferred deletion of a pinned view) never
// leaves a handle behind that designates freed memory. A handle released before is
// refused by its generation, so this is harmless after SSDeleteView.
ApiView::~ApiView() {
    if (m_apiHandle != 0)
        ViewHandles().Release(m_apiHandle);
}
