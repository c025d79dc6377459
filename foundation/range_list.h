//===- foundation/range_list.h - A list of cell ranges -------------*- C++ -*-===//
//
// CSSRangeList holds the ranges of a selection, of a print area or print titles,
// and of a formula value that is a list of areas. Nearly every list holds one range,
// so that one is kept inside the list itself and only lists of two or more ranges
// own an array in GeneralPool.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"

#include <cstddef>
#include <cstdint>

/// A list of CSSRange values in the order they were added.
///
/// Invariants: count 0 has a null array pointer; count 1 points at the range kept in
/// place inside this list; count 2 or more points at an array of exactly `count`
/// ranges in GeneralPool that this list owns. Copies and moves re-establish the
/// in-place pointer for their own object, so no list ever points into another.
///
/// Growing fails with CSSMemoryException and then leaves the list as it was.
class CSSRangeList {
public:
    /// An empty list.
    CSSRangeList() = default;
    /// A copy of `other`'s ranges; throws CSSMemoryException when the pool is exhausted.
    CSSRangeList(const CSSRangeList& other);
    /// Takes over `other`'s ranges without allocating; `other` is left empty.
    CSSRangeList(CSSRangeList&& other) noexcept;
    /// As Assign.
    CSSRangeList& operator=(const CSSRangeList& other);
    /// Takes over `other`'s ranges, freeing this list's own; `other` is left empty.
    CSSRangeList& operator=(CSSRangeList&& other) noexcept;
    /// Frees the pooled array of a list of two or more ranges.
    ~CSSRangeList();

    /// Lists live in GeneralPool when made with new (a formula value owns one so).
    static void* operator new(size_t size);
    static void operator delete(void* p) noexcept;

    /// Replaces the ranges by a copy of `other`'s. On CSSMemoryException the list keeps
    /// its old ranges. Assigning a list to itself changes nothing.
    void Assign(const CSSRangeList& other);
    /// Appends one range.
    void Add(const CSSRange& range);
    /// Appends the range with the corners ref1 and ref2, as given (not normalised).
    void AddCorners(CellRef ref1, CellRef ref2);
    /// Appends `n` ranges, which may lie inside this list. A result of two or more
    /// ranges is a new array of exactly that size (there is no spare capacity); n == 0
    /// changes nothing. Throws CSSMemoryException, leaving the list as it was, when the
    /// array cannot be had from GeneralPool.
    void Append(uint32_t n, const CSSRange* ranges);
    /// Frees a pooled array and leaves the list empty with a null pointer.
    void RemoveAll() noexcept;

    uint32_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    /// The first range, or null when the list is empty.
    const CSSRange* GetRanges() const { return m_ranges; }
    /// The ranges may be changed in place; only the list's operations change their number.
    CSSRange* GetRanges() { return m_ranges; }
    const CSSRange& operator[](uint32_t i) const;
    CSSRange& operator[](uint32_t i);
    const CSSRange* begin() const { return m_ranges; }
    const CSSRange* end() const { return m_ranges + m_count; }

private:
    void TakeFrom(CSSRangeList& other) noexcept;
    bool IsPooled() const { return m_count > 1; }

    uint32_t m_count = 0;
    CSSRange* m_ranges = nullptr;
    CSSRange m_single;
};
