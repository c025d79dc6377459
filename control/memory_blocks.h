//===- control/memory_blocks.h - Memory blocks held for automation hosts -*- C++ -*-===//
//
// Automation hosts see 32-bit integers, and a global memory handle of a 64-bit
// process does not fit one. The members that hand a block to a host (GetTabbedText,
// WriteToBlob, WriteToBlobEx, PrintDevMode) keep it here and give the host its id; the
// members that take a block (ReadFromBlob, PrintDevMode) find it again by that id. An
// id names a slot and the slot's generation, so an id that was freed, or one a host
// made up, is refused without touching memory.
//
// The table owns every block it holds: until the host frees it (FreeMemoryBlock) or
// hands it to a member that takes it over (a put of PrintDevMode), and every block
// still held when the module unloads is freed then. In-process C++ callers reach the
// handle itself through MemoryBlockHandle.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <cstdint>

/// The host's id of a block: slot number (1-based) in the low 16 bits, the slot's
/// generation (never 0) in the high 16 bits; 0 is never an id.
using MemoryBlockId = uint32_t;

/// Takes a block over and gives its id; 0 (the block then stays the caller's) for a
/// null block or a full table.
MemoryBlockId HoldMemoryBlock(HGLOBAL block) noexcept;
/// The block an id names, still the table's; null for an unknown or freed id.
HGLOBAL MemoryBlockHandle(MemoryBlockId id) noexcept;
/// Forgets an id and gives its block back to the caller, who then owns it; null for
/// an unknown or freed id.
HGLOBAL ReleaseMemoryBlock(MemoryBlockId id) noexcept;
/// Frees the block of an id; whether the id named one.
bool FreeMemoryBlock(MemoryBlockId id) noexcept;
/// The number of blocks held.
size_t HeldMemoryBlockCount() noexcept;
