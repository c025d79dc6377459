//===- foundation/range_list.cpp - A list of cell ranges ------------------===//
#include "foundation/range_list.h"

#include "foundation/exceptions.h"
#include "foundation/memory_pools.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>

CSSRangeList::CSSRangeList(const CSSRangeList& other) {
    Append(other.m_count, other.m_ranges);
}

CSSRangeList::CSSRangeList(CSSRangeList&& other) noexcept {
    TakeFrom(other);
}

CSSRangeList& CSSRangeList::operator=(const CSSRangeList& other) {
    Assign(other);
    return *this;
}

CSSRangeList& CSSRangeList::operator=(CSSRangeList&& other) noexcept {
    if (this != &other) {
        RemoveAll();
        TakeFrom(other);
    }
    return *this;
}

CSSRangeList::~CSSRangeList() {
    RemoveAll();
}

void* CSSRangeList::operator new(size_t size) {
    return PoolAlloc(GeneralPool, size);
}

void CSSRangeList::operator delete(void* p) noexcept {
    PoolFree(GeneralPool, p);
}

void CSSRangeList::TakeFrom(CSSRangeList& other) noexcept {
    // This list is empty here. A single range lives inside its list, so it is copied
    // and pointed at anew; a pooled array simply changes owner.
    m_count = other.m_count;
    if (m_count == 1) {
        m_single = other.m_single;
        m_ranges = &m_single;
    } else {
        m_ranges = other.m_ranges;
    }
    other.m_count = 0;
    other.m_ranges = nullptr;
}

void CSSRangeList::Assign(const CSSRangeList& other) {
    if (this == &other)
        return;
    // Copy first, then replace: a failed copy leaves this list as it was.
    CSSRangeList copy(other);
    *this = std::move(copy);
}

void CSSRangeList::Add(const CSSRange& range) {
    Append(1, &range);
}

void CSSRangeList::AddCorners(CellRef ref1, CellRef ref2) {
    CSSRange range;
    range.SetCornerRefs(ref1, ref2);
    Add(range);
}

void CSSRangeList::Append(uint32_t n, const CSSRange* ranges) {
    if (n == 0)
        return;
    assert(ranges && "appending ranges needs their storage");
    if (m_count == 0 && n == 1) {
        m_single = *ranges;
        m_ranges = &m_single;
        m_count = 1;
        return;
    }
    if (n > UINT32_MAX - m_count)
        ThrowMemoryException();
    uint32_t newCount = m_count + n;
    // The old ranges stay untouched until the new array is complete, so `ranges` may
    // point into them and a failed allocation changes nothing.
    auto* array = static_cast<CSSRange*>(PoolAlloc(GeneralPool, size_t(newCount) * sizeof(CSSRange)));
    std::copy_n(m_ranges, m_count, array);
    std::copy_n(ranges, n, array + m_count);
    if (IsPooled())
        PoolFree(GeneralPool, m_ranges);
    m_ranges = array;
    m_count = newCount;
}

void CSSRangeList::RemoveAll() noexcept {
    if (IsPooled())
        PoolFree(GeneralPool, m_ranges);
    m_count = 0;
    m_ranges = nullptr;
}

const CSSRange& CSSRangeList::operator[](uint32_t i) const {
    assert(i < m_count && "range index past the end of the list");
    return m_ranges[i];
}

CSSRange& CSSRangeList::operator[](uint32_t i) {
    assert(i < m_count && "range index past the end of the list");
    return m_ranges[i];
}
