//===- plotara/chart_contents.h - A chart's contents block --------*- C++ -*-===//
//
// What a host stores of a chart is its look, as a block of this layout (little-endian):
//
//   offset  size  field
//        0     4  magic "PLTA"
//        4     4  u32 size of the whole block, this header included
//        8     2  u16 version, 1
//       10     2  u16 chart kind (GxChKind: 0 bar, 1 line, 2 pie)
//       12     4  u32 backdrop colour, 0x00BBGGRR
//       16     2  u16 length n of the title, at most kMaxTitleBytes
//       18     n  the title, ANSI bytes without a terminator
//
// The block holds nothing else: the data come from the host's link each time. Every
// field has one form, so a block read and written again is the same bytes. A block is
// refused when it is shorter than its size says, its size does not match the title's
// length, or a field is out of its range; a memory block may be longer than its size
// (the system rounds allocations up) and the bytes past it are not looked at.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "plotara/chart_drawing.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

inline constexpr uint16_t kContentsVersion = 1;
inline constexpr size_t kContentsHeaderBytes = 18;
inline constexpr size_t kMaxTitleBytes = 255;

std::vector<uint8_t> WriteContents(const ChartLook& look);
/// The look a block holds, or none for a damaged, short or unknown block.
std::optional<ChartLook> ReadContents(std::span<const uint8_t> bytes);

/// The block in a new moveable global memory block, or null when there is no memory.
HGLOBAL ContentsToGlobal(const ChartLook& look);
/// The look a global memory block holds, read within the block's size.
std::optional<ChartLook> ContentsFromGlobal(HGLOBAL block);
