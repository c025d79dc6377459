//===- fileio/property_bag_text.h - A binary stream as property-bag text -*- C++ -*-===//
//
// A container that saves controls as text (an HTML page's parameters, a form file)
// stores only named properties of simple types, while the control's state is a binary
// stream. PropBagSave carries the stream's bytes as numbered string properties "_0",
// "_1", ... beside "_count" and "_ver"; PropBagLoad rebuilds the stream.
//
// A chunk is at most 1,024 characters below 128. Every byte is combined (exclusive-or)
// with a running key and written as itself when that is a plain character; otherwise
// one of three adjustments (U, V or both) makes it plain, announced by a one-byte
// modifier or, for a run that needs the same adjustment, by a key marker that takes
// the adjustment into the key; a hex escape writes any other byte. A reset marker
// returns the key to its initial state at the end of a chunk. From version 2 on each
// chunk ends with the CRC-16/ARC of its bytes as four hex digits (low byte first), and
// characters below 33 that a container inserted (line breaks) are ignored.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <objidl.h>
#include <ocidl.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>

/// How ClassifyByte says a key-combined byte is written: plainly, with one of the
/// adjustments (the bit values are those of the adjustments U and V), or escaped.
enum class ByteClass : uint8_t {
    Plain = 0,
    AdjustU = 1,
    AdjustV = 2,
    AdjustBoth = 3,
    Hex = 4,
};

/// The version the writer stores; a reader accepts every version below 3.
inline constexpr long kPropBagVersion = 2;
/// Characters of a chunk's encoded body before a new chunk starts.
inline constexpr size_t kPropBagChunkText = 1024;
/// Bytes a reader takes from one chunk at most.
inline constexpr size_t kPropBagChunkBytes = 1046;

/// How the byte x (already combined with the key) is written: plainly when it is a
/// plain character, else with the first adjustment (U, V, both) that makes it one,
/// else as a hex escape.
ByteClass ClassifyByte(uint8_t x) noexcept;

/// CRC-16/ARC (reflected 0x8005, initial value 0, no final inversion), four bits at a
/// time from a 16-entry table.
uint16_t Crc16Update(uint16_t crc, uint8_t byte) noexcept;
uint16_t Crc16Block(uint16_t crc, const void* bytes, size_t count) noexcept;

/// Stores the bytes of `stream` (a stream on global memory; it is rewound) in the bag
/// as "_0".."_n-1", "_count" and "_ver". S_OK or the first failing HRESULT:
/// E_UNEXPECTED when the block cannot be locked, E_OUTOFMEMORY when a string cannot be
/// made, or the bag's Write result.
HRESULT PropBagSave(IPropertyBag* bag, IStream* stream);

/// A new stream on global memory holding the bytes the bag carries, rewound, in
/// *stream. On failure *stream stays null: the bag's own HRESULT for a missing
/// property, STG_E_OLDFORMAT for version 3 or more, E_UNEXPECTED for malformed text,
/// STG_E_DOCFILECORRUPT for a wrong CRC, E_OUTOFMEMORY when memory runs out.
HRESULT PropBagLoad(IPropertyBag* bag, IStream** stream);
