//===- control/memory_blocks.cpp - Memory blocks held for automation hosts -===//

#include "control/memory_blocks.h"

#include <vector>

namespace {

/// Most blocks held at once: the slot number has 16 bits.
constexpr size_t kMaxBlocks = 0xFFFF;

// A null block marks the slot as free. The generation survives a release, so the next Hold in the
// same slot gives a different id.
struct Slot {
    HGLOBAL block = nullptr;
    uint16_t generation = 0;
};

class MemoryBlockTable {
public:
    MemoryBlockTable() = default;
    MemoryBlockTable(const MemoryBlockTable&) = delete;
    MemoryBlockTable& operator=(const MemoryBlockTable&) = delete;
    /// What hosts never freed goes with the module.
    ~MemoryBlockTable() {
        for (const Slot& slot : m_slots) {
            if (slot.block != nullptr) {
                GlobalFree(slot.block);
            }
        }
    }

    // Takes a released slot before growing the table. A first block goes to index 0 with
    // generation 1, so its id is 0x00010001. Once that is released, the next block reuses the slot
    // as 0x00020001, and the old id no longer matches.
    MemoryBlockId Hold(HGLOBAL block) noexcept {
        if (block == nullptr) {
            return 0;
        }
        size_t index = 0;
        // Growing the vector can throw, and this function is noexcept. A failed growth leaves the
        // table as it was, so the answer 0 still means that the caller owns the block.
        try {
            if (!m_free.empty()) {
                index = m_free.back();
                m_free.pop_back();
            } else if (m_slots.size() < kMaxBlocks) {
                index = m_slots.size();
                m_slots.emplace_back();
            } else {
                return 0;
            }
        } catch (...) {
            return 0;
        }
        Slot& slot = m_slots[index];
        slot.block = block;
        // Generation 65535 wraps to 0, which SlotOf refuses, so it moves on to 1. A new slot
        // starts at 0 and gets 1 here.
        if (++slot.generation == 0) {
            slot.generation = 1;
        }
        ++m_count;
        return static_cast<MemoryBlockId>(slot.generation) << 16 | static_cast<MemoryBlockId>(index + 1);
    }

    HGLOBAL Find(MemoryBlockId id) const noexcept {
        const Slot* slot = SlotOf(id);
        return slot != nullptr ? slot->block : nullptr;
    }

    HGLOBAL Release(MemoryBlockId id) noexcept {
        Slot* slot = SlotOf(id);
        if (slot == nullptr) {
            return nullptr;
        }
        HGLOBAL block = slot->block;
        // The null block makes the id invalid at once, even when the push below fails.
        slot->block = nullptr;
        --m_count;
        try {
            m_free.push_back(static_cast<uint16_t>((id & 0xFFFF) - 1));
        } catch (...) {
            // The slot is merely not reused.
        }
        return block;
    }

    // Kept apart from m_slots.size(), which also counts released slots.
    size_t Count() const noexcept { return m_count; }

private:
    Slot* SlotOf(MemoryBlockId id) noexcept {
        return const_cast<Slot*>(static_cast<const MemoryBlockTable*>(this)->SlotOf(id));
    }
    const Slot* SlotOf(MemoryBlockId id) const noexcept {
        const size_t number = id & 0xFFFF;
        const uint16_t generation = static_cast<uint16_t>(id >> 16);
        // Number 0 has to be refused before the subtraction below, where it would wrap to a huge
        // index.
        if (number == 0 || number > m_slots.size() || generation == 0) {
            return nullptr;
        }
        const Slot& slot = m_slots[number - 1];
        return slot.block != nullptr && slot.generation == generation ? &slot : nullptr;
    }

    std::vector<Slot> m_slots;
    // Indexes of released slots, 0-based unlike the number in an id; the last one released is
    // reused first.
    std::vector<uint16_t> m_free;
    size_t m_count = 0;
};

/// The process's table (used on the user-interface thread, as the views are).
MemoryBlockTable& Blocks() noexcept {
    static MemoryBlockTable table;
    return table;
}

} // namespace

MemoryBlockId HoldMemoryBlock(HGLOBAL block) noexcept {
    return Blocks().Hold(block);
}

HGLOBAL MemoryBlockHandle(MemoryBlockId id) noexcept {
    return Blocks().Find(id);
}

HGLOBAL ReleaseMemoryBlock(MemoryBlockId id) noexcept {
    return Blocks().Release(id);
}

bool FreeMemoryBlock(MemoryBlockId id) noexcept {
    // The table forgets the block before it is freed, so neither Find nor the table's destructor
    // can meet a freed handle.
    HGLOBAL block = Blocks().Release(id);
    if (block == nullptr) {
        return false;
    }
    GlobalFree(block);
    return true;
}

size_t HeldMemoryBlockCount() noexcept {
    return Blocks().Count();
}
