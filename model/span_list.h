//===- model/span_list.h - Row and column attribute lists ----------*- C++ -*-===//
//
// A worksheet keeps the heights of its 16384 rows and the widths of its 256 columns,
// with the cell format each row or column prescribes and a few flags, as a SpanList:
// a chain of run-length segments that tile the whole index range. Setting attributes
// over a range splits the segments at the range's ends and merges equal neighbours
// again, so a sheet with uniform rows is one segment and a lookup cursor makes walks
// forward and backward cost one step per segment.
//
// PairList, a growable list of 16-bit pairs, serves the page layout's page starts.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/memory_pools.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class CSSBook;
class CSSSheet;

/// Bits of a segment's flag word.
constexpr uint16_t kSpanAutoSize = 0x0001;       ///< the size is measured (rows)
constexpr uint16_t kSpanHidden = 0x0002;         ///< hidden
constexpr uint16_t kSpanFollowsDefault = 0x0004; ///< the size is the list's default size
constexpr uint16_t kSpanOutlineMask = 0x0038;    ///< outline level 0..7
constexpr int kSpanOutlineShift = 3;
constexpr uint16_t kSpanCollapsed = 0x0040;      ///< outline group collapsed
constexpr uint16_t kSpanMeasurePending = 0x0080; ///< height must be measured again
/// The flag bits that decide whether two segments are equal; the measure-pending
/// mark does not, so merging keeps it as a superset of the rows to measure.
constexpr uint16_t kSpanAttributeFlags = 0x007F;

/// Bits of the list's header flags and default flags.
constexpr uint16_t kSpanListPending = 0x0001; ///< some segment carries kSpanMeasurePending
constexpr uint16_t kSpanDefaultAuto = 0x0001; ///< the default size is automatic

/// In a row list this size stands for an automatic height not yet measured.
constexpr uint16_t kSpanUnmeasuredHeight = 255;

/// Initial geometry of a sheet's lists.
constexpr int16_t kRowListLastIndex = 16383;
constexpr int16_t kColumnListLastIndex = 255;
constexpr uint16_t kDefaultColumnWidth = 2342; ///< 1/256 of a character
constexpr uint16_t kDefaultRowHeadingSize = 255;
constexpr uint16_t kDefaultColumnHeadingSize = 1600;

/// The attributes a segment carries: size, cell-format index (12 bits) and flags.
struct SpanAttributes {
    uint16_t size = 0;
    uint16_t format = 0;
    uint16_t flags = 0;

    /// Same size, same format and same flag bits 0-6.
    bool Matches(const SpanAttributes& other) const {
        return size == other.size && format == other.format &&
               ((flags ^ other.flags) & kSpanAttributeFlags) == 0;
    }
};

/// One run of indexes first..last with the same attributes, linked in index order.
/// Segments live in GeneralPool.
struct SpanSegment {
    int16_t first = 0;
    int16_t last = 0;
    uint16_t size = 0;
    uint16_t format = 0;
    uint16_t flags = 0;
    SpanSegment* previous = nullptr;
    SpanSegment* next = nullptr;

    SpanAttributes Attributes() const { return {size, format, flags}; }
    bool IsHidden() const { return (flags & kSpanHidden) != 0; }
    bool IsAutoSize() const { return (flags & kSpanAutoSize) != 0; }
    bool FollowsDefault() const { return (flags & kSpanFollowsDefault) != 0; }
    int OutlineLevel() const { return (flags & kSpanOutlineMask) >> kSpanOutlineShift; }

    /// Throws CSSMemoryException when GeneralPool is exhausted.
    static void* operator new(size_t size);
    static void operator delete(void* p);
};

/// The row heights or column widths of a sheet with the formats and flags of its rows
/// or columns, as run-length segments.
///
/// Invariants, once Init has run: the segments are chained in index order; the first
/// starts at 0, each next one starts one after its predecessor's last, the last ends
/// at LastIndex(); no two neighbours have equal attributes (SpanAttributes::Matches);
/// the cursor is null or one of the list's segments. Before Init the list has no
/// segments: lookups give null and setters do nothing.
///
/// Every setter that may split a segment throws CSSMemoryException when no segment can
/// be had (except those documented to return 3); the new segments are allocated before
/// any link or bound changes, so a failure leaves the tiling whole, with the pieces set
/// before the failure changed and the rest as they were.
class SpanList {
public:
    /// No segments, header flags clear.
    SpanList() = default;
    SpanList(const SpanList&) = delete;
    SpanList& operator=(const SpanList&) = delete;
    ~SpanList() { Free(); }

    /// Removes all segments and clears the header's pending flag.
    void Free();
    /// Makes the list one segment 0..lastIndex with the default size, format 15,
    /// automatic size when defaultAutomatic, following the default. Throws
    /// CSSMemoryException (the list is then as it was).
    void Init(int16_t lastIndex, uint16_t defaultSize, bool defaultAutomatic, uint16_t headingSize);

    //===-- Lookup --------------------------------------------------------===//

    /// The segment holding `index` (clamped to 0..LastIndex()), found by walking from
    /// the cursor; it becomes the cursor. Null only before Init.
    SpanSegment* Find(int index);
    const SpanSegment* Find(int index) const;
    /// The size of the segment holding `index`; 0 before Init.
    uint16_t GetSize(int index) const;
    /// Moves the cursor to the first segment and returns it.
    SpanSegment* FirstSegment();
    /// Moves the cursor to the next segment and returns it; null at the end (the
    /// cursor then stays on the last segment).
    SpanSegment* NextSegment();
    /// The first segment, without moving the cursor (for read-only walks).
    const SpanSegment* Head() const { return m_first; }
    /// Number of segments.
    int SegmentCount() const;

    //===-- Header --------------------------------------------------------===//

    int16_t LastIndex() const { return m_lastIndex; }
    uint16_t GetFlags() const { return m_flags; }
    /// Clears the header's pending flag once the pending rows have been measured.
    void ClearPendingFlag() { m_flags &= static_cast<uint16_t>(~kSpanListPending); }
    uint16_t DefaultSize() const { return m_defaultSize; }
    bool IsDefaultAutomatic() const { return (m_defaultFlags & kSpanDefaultAuto) != 0; }
    uint16_t HeadingSize() const { return m_headingSize; }
    void SetHeadingSize(uint16_t size) { m_headingSize = size; }
    /// What an index that was never set has: the default size, format 15, following
    /// the default, and automatic size when the default is automatic.
    SpanAttributes DefaultAttributes() const;

    //===-- Setters -------------------------------------------------------===//

    /// Sets every first index anew from the chain: 0 for the first segment, the
    /// predecessor's last + 1 for the others; last indexes stay. The cursor goes to
    /// the first segment.
    void Renumber();

    /// Gives first..last (clipped to the list) the size, the format and the flags made
    /// of the arguments; the measure-pending marks stay. Throws CSSMemoryException.
    void SetAttributes(int first, int last, bool followsDefault, uint16_t size, bool automatic,
                       uint16_t format, bool hidden, int outlineLevel, bool collapsed);
    /// Gives first..last the size, format and flag bits 0-6 of `attributes`.
    /// Throws CSSMemoryException.
    void SetSegmentRange(int first, int last, const SpanAttributes& attributes);
    /// Sets the size of first..last: automatic size as given, following the default
    /// when asDefault (always for the whole range, which also makes it the default
    /// through SetDefaultSize), the pending mark cleared unless automatic, and unhidden
    /// when the size is not 0; the other attributes stay. Returns 0, or 3 when memory
    /// ran out.
    int SetSizeOverRange(CSSSheet* sheet, int first, int last, uint16_t size, bool automatic, bool asDefault);
    /// Makes `size` (255 when automatic) the default size: every segment that follows
    /// the default takes it, with automatic size and the pending mark as `automatic`.
    /// When automatic and a sheet is given, the sheet marks those rows for measuring.
    void SetDefaultSize(CSSSheet* sheet, uint16_t size, bool automatic);
    /// Hides or shows first..last. Returns 0, or 3 when memory ran out.
    int SetHidden(int first, int last, bool hidden);
    /// Gives first..last the cell-format index `format`. Throws CSSMemoryException.
    void SetFormatRange(int first, int last, uint16_t format);
    /// Replaces the format of every piece of first..last by what `mapFormat` makes of
    /// it (the range walker's format mapping). Throws what mapFormat throws, and
    /// CSSMemoryException.
    void RemapFormats(int first, int last, const std::function<uint16_t(uint16_t)>& mapFormat);
    /// Marks for measuring every segment touching first..last that has automatic size
    /// or follows an automatic default; the header's pending flag is set when a
    /// segment with automatic size was marked.
    void MarkPending(int first, int last);
    /// Replaces the default size, the heading size and every segment's size by what
    /// `convert` makes of them (a change of units); neighbours that come out equal
    /// merge. Allocates nothing.
    void ConvertSizes(const std::function<uint16_t(uint16_t)>& convert);
    /// True when the cell format of every segment is locked; an index that names no
    /// cell-format record reads as the default format, which is locked.
    bool AllFormatsLocked(const CSSBook& book) const;

    //===-- Copies --------------------------------------------------------===//

    /// Makes this list a copy of `source`: header values and segments, with the
    /// measure-pending marks cleared. Throws CSSMemoryException (the list is then as
    /// it was).
    void CopyFrom(const SpanList& source);
    /// Gives first..first + count - 1 the attributes of `source`: destination index d
    /// takes source index sourceFirst + ((d - first) mod period), so a short source
    /// repeats across a longer destination (period < 1 counts as 1); a source index
    /// past the source's last index gives the default attributes. Formats are mapped
    /// into the target book's table when the copy context spans two books. The source
    /// may be this list, overlapping or not. Throws CSSMemoryException.
    void CopyRange(int first, int count, int sourceFirst, int period, const SpanList& source);
    /// Moves the attributes of count indexes from sourceFirst to destinationFirst (the
    /// destination clipped to the list) and gives the part of the source block that the
    /// destination does not cover the default attributes. Throws CSSMemoryException.
    void MoveBlock(int destinationFirst, int sourceFirst, int count);
    /// Exchanges the segments, the cursor and the header with `other`. Allocates
    /// nothing, so an operation that worked on a copy can put either back.
    void SwapContents(SpanList& other) noexcept;

private:
    /// Applies change(old attributes) to each piece of first..last; see the .cpp.
    template <typename Change>
    void ChangeRange(int first, int last, Change change);
    /// Splits s so that one segment covers exactly first..last (inside s) and returns
    /// it. Allocates before relinking.
    SpanSegment* Isolate(SpanSegment* s, int first, int last);
    /// Merges s with its previous segment, and with its next one when that starts
    /// after `changedLast` (a next inside the changed range merges on its own turn).
    SpanSegment* MergeAround(SpanSegment* s, int changedLast);
    /// Merges every pair of equal neighbours.
    void MergeAllEqualNeighbours();
    /// Unlinks and deletes s, keeping the head and the cursor valid.
    void Remove(SpanSegment* s);
    void DeleteChain();

    SpanSegment* m_first = nullptr;
    mutable SpanSegment* m_cursor = nullptr;
    uint16_t m_flags = 0;
    int16_t m_lastIndex = 0;
    uint16_t m_defaultFlags = 0;
    uint16_t m_defaultSize = 0;
    uint16_t m_headingSize = 0;
};

/// A list of (u16, u16) pairs in one GeneralPool block that grows by one pair at a
/// time. At most 65535 pairs.
class PairList {
public:
    PairList() = default;
    PairList(const PairList&) = delete;
    PairList& operator=(const PairList&) = delete;
    ~PairList() { Free(); }

    /// An empty list (any block is freed).
    void Init() { Clear(); }
    /// Appends (a, b). Throws CSSMemoryException when the block cannot grow or the
    /// list is full; the list is then as it was.
    void Append(uint16_t a, uint16_t b);
    /// The pair at `index` into a and b; false (both 0) when index is not below Count().
    bool Get(int index, uint16_t& a, uint16_t& b) const;
    /// Frees the block; count 0.
    void Clear();
    void Free() { Clear(); }
    int Count() const { return m_count; }

private:
    uint16_t m_count = 0;
    uint16_t* m_pairs = nullptr;
};

/// Test hook: after `count` more segment allocations, every further one fails as an
/// exhausted pool does; a negative count (the default) lets all succeed.
void FailSpanSegmentAllocationsAfter(int count);
