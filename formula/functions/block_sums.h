//===- formula/functions/block_sums.h - Adding the numbers of a block -*- C++ -*-===//
//
// The walk behind AddAreaNumbers, in two forms that add the same numbers in the same
// order, so that both give the same total to the last bit and stop at the same first
// error.
//
// One core reads a large block's cells (the row's slots and the cells behind them, 32
// bytes a number) more slowly than it adds them: it keeps only so many misses in
// flight. So a large block is cut into chunks of rows that helper threads read
// (foundation/helper_jobs.h), each copying its chunk's numbers, in the walk's order, to
// a scratch array as it goes, while the calling thread adds the chunks in order, each as
// far as its helper has come. A chunk that no helper has started the calling thread
// reads itself, so the sum never waits on a helper that has not begun.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"

#include <cstddef>
#include <cstdint>

class CSSSheet;

/// Blocks of fewer slots are read by the calling thread alone: waking helpers and
/// sharing the work costs more than it saves below this.
constexpr size_t kHelpedSumSlots = size_t(1) << 18;

/// Adds the numbers of the existing cells of `area` on `sheet` to `total` in the walk's
/// order (ForEachCellInBlock) on the calling thread; texts, logicals and blanks are
/// skipped. Returns the code of the first error met (the walk stops there), or 0.
int32_t AddBlockNumbersInOrder(const CSSSheet& sheet, const CSSRange& area, double& total);

/// The same for `block` (normalised, its rows within the sheet's) with helpers. Returns
/// false, with nothing added, when the block holds fewer than kHelpedSumSlots slots or
/// no helper or scratch can be had; else true, with `error` as above.
bool AddBlockNumbersWithHelpers(const CSSSheet& sheet, const CSSRange& block, double& total, int32_t& error);
