//===- model/span_list.cpp - Row and column attribute lists ---------------===//

#include "model/span_list.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/object_base.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/sheet.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <utility>

namespace {

// A negative value means no limit: operator new tests only for 0 and for values above 0, so -1
// passes both tests and is left as it is.
int g_segmentAllocationsLeft = -1;

} // namespace

// With a count of 2, two allocations succeed and bring the counter to 0; the third throws, and so
// does each later one until this is called again, because the counter then stays at 0.
void FailSpanSegmentAllocationsAfter(int count) {
    g_segmentAllocationsLeft = count;
}

// Being the class's own operator, it serves every plain `new SpanSegment` here, in Init, Isolate
// and CopyFrom alike, so one counter covers all the places where a list can run out of segments.
void* SpanSegment::operator new(size_t size) {
    if (g_segmentAllocationsLeft == 0)
        ThrowMemoryException();
    if (g_segmentAllocationsLeft > 0)
        --g_segmentAllocationsLeft;
    return PoolAlloc(GeneralPool, size);
}

void SpanSegment::operator delete(void* p) {
    PoolFree(GeneralPool, p);
}

//===-- Lifetime -------------------------------------------------------------===//

void SpanList::DeleteChain() {
    SpanSegment* s = m_first;
    while (s) {
        // The link is read before the delete, since s can't be read afterwards.
        SpanSegment* next = s->next;
        delete s;
        s = next;
    }
    m_first = nullptr;
    m_cursor = nullptr;
}

void SpanList::Free() {
    // The last index, the default size and the heading size stay; with m_first null the range
    // setters return at once until Init or CopyFrom supplies a chain.
    DeleteChain();
    m_flags &= static_cast<uint16_t>(~kSpanListPending);
}

void SpanList::Init(int16_t lastIndex, uint16_t defaultSize, bool defaultAutomatic, uint16_t headingSize) {
    assert(lastIndex >= 0 && "a list holds at least index 0");
    // Allocated before Free and before any field is written, so a throw here leaves the old chain
    // and header in place.
    auto* segment = new SpanSegment;
    Free();
    // Where assert is compiled out, a negative last index becomes 0, which keeps the single
    // segment's range valid.
    m_lastIndex = std::max<int16_t>(lastIndex, 0);
    m_defaultSize = defaultSize;
    m_defaultFlags = defaultAutomatic ? kSpanDefaultAuto : 0;
    m_headingSize = headingSize;
    segment->first = 0;
    segment->last = m_lastIndex;
    // DefaultAttributes reads m_defaultSize and m_defaultFlags, so it can be called only after
    // both are assigned.
    const SpanAttributes defaults = DefaultAttributes();
    segment->size = defaults.size;
    segment->format = defaults.format;
    segment->flags = defaults.flags;
    m_first = segment;
    m_cursor = segment;
}

SpanAttributes SpanList::DefaultAttributes() const {
    const uint16_t automatic = IsDefaultAutomatic() ? kSpanAutoSize : 0;
    // An automatic default gives flags 0x0004 | 0x0001 = 0x0005, a fixed one 0x0004. The pending
    // mark is never among them.
    return {m_defaultSize, kDefaultCellFormat, static_cast<uint16_t>(kSpanFollowsDefault | automatic)};
}

//===-- Lookup ---------------------------------------------------------------===//

const SpanSegment* SpanList::Find(int index) const {
    // Starting from the last hit makes a lookup near the previous one cheap, whichever way the
    // caller walks.
    SpanSegment* s = m_cursor ? m_cursor : m_first;
    if (!s)
        return nullptr;
    // Index 300 in a list ending at 255 finds the last segment and -1 finds the first, so callers
    // get a segment for any index once a chain exists.
    index = std::clamp<int>(index, 0, m_lastIndex);
    while (index > s->last && s->next)
        s = s->next;
    while (index < s->first && s->previous)
        s = s->previous;
    // The cursor is mutable: even a const lookup such as GetSize moves it, which also moves a
    // FirstSegment/NextSegment walk in progress on the same list.
    m_cursor = s;
    return s;
}

SpanSegment* SpanList::Find(int index) {
    // The cursor walk only reads the chain; the segment is this list's own.
    return const_cast<SpanSegment*>(static_cast<const SpanList*>(this)->Find(index));
}

uint16_t SpanList::GetSize(int index) const {
    const SpanSegment* s = Find(index);
    return s ? s->size : 0;
}

SpanSegment* SpanList::FirstSegment() {
    m_cursor = m_first;
    return m_first;
}

SpanSegment* SpanList::NextSegment() {
    // At the end the cursor is left where it is, so a further call gives null again.
    if (!m_cursor || !m_cursor->next)
        return nullptr;
    m_cursor = m_cursor->next;
    return m_cursor;
}

int SpanList::SegmentCount() const {
    int count = 0;
    for (const SpanSegment* s = m_first; s; s = s->next)
        ++count;
    return count;
}

void SpanList::Renumber() {
    // The last indexes are the truth; each first follows from the predecessor's.
    m_cursor = m_first;
    // Last indexes 4, 9 and 255 give firsts 0, 5 and 10. The previous links must already be right,
    // because each first is taken through them.
    for (SpanSegment* s = m_first; s; s = s->next)
        s->first = s->previous ? static_cast<int16_t>(s->previous->last + 1) : int16_t{0};
}

//===-- Splitting and merging ------------------------------------------------===//

namespace {

void LinkAfter(SpanSegment* anchor, SpanSegment* segment) {
    segment->previous = anchor;
    // The old successor is read from anchor->next here and in the next step, so anchor->next may
    // be overwritten only at the end.
    segment->next = anchor->next;
    if (anchor->next)
        anchor->next->previous = segment;
    anchor->next = segment;
}

/// `into` takes over the range of its neighbour `from`; a pending mark is kept.
void Absorb(SpanSegment* into, const SpanSegment* from) {
    // Taking the minimum and maximum lets one function absorb a neighbour on either side. The
    // chain isn't touched: the caller must Remove `from` straight afterwards, or two segments
    // would cover the same indexes.
    into->first = std::min(into->first, from->first);
    into->last = std::max(into->last, from->last);
    // Only the pending bit can need joining, as the callers have already found bits 0-6 equal
    // through Matches.
    into->flags |= from->flags & kSpanMeasurePending;
}

} // namespace

// Isolating 10..19 in a segment 0..255 gives 0..9, 10..19 and 20..255. The segment passed in keeps
// the head part, so callers must go on with the returned pointer.
SpanSegment* SpanList::Isolate(SpanSegment* s, int first, int last) {
    const bool cutHead = s->first < first;
    const bool cutTail = s->last > last;
    // Both new segments are had before anything is relinked, so running out of
    // memory here leaves the chain exactly as it was.
    std::unique_ptr<SpanSegment> middle(cutHead ? new SpanSegment(*s) : nullptr);
    // If this allocation throws, the unique_ptr frees the middle piece, which isn't linked yet.
    std::unique_ptr<SpanSegment> tail(cutTail ? new SpanSegment(*s) : nullptr);
    if (cutHead) {
        SpanSegment* piece = middle.release();
        piece->first = static_cast<int16_t>(first);
        s->last = static_cast<int16_t>(first - 1);
        LinkAfter(s, piece);
        // The tail cut below must work on the new piece, which still reaches to the old last
        // index, and not on the shortened head.
        s = piece;
    }
    if (cutTail) {
        SpanSegment* rest = tail.release();
        // Its last index is already right, being copied from the segment before any cut.
        rest->first = static_cast<int16_t>(last + 1);
        s->last = static_cast<int16_t>(last);
        LinkAfter(s, rest);
    }
    return s;
}

// The bounds of the neighbours aren't adjusted, so the range of s must have been absorbed before
// the call; otherwise the tiling would have a gap.
void SpanList::Remove(SpanSegment* s) {
    if (s->previous)
        s->previous->next = s->next;
    else
        m_first = s->next;
    if (s->next)
        s->next->previous = s->previous;
    // The cursor must leave s before the delete, or the next Find would start from freed memory.
    if (m_cursor == s)
        m_cursor = s->previous ? s->previous : s->next;
    delete s;
}

// Returns the segment that now holds the range of s, since s itself is deleted when it merges into
// its previous one.
SpanSegment* SpanList::MergeAround(SpanSegment* s, int changedLast) {
    if (SpanSegment* previous = s->previous; previous && previous->Attributes().Matches(s->Attributes())) {
        Absorb(previous, s);
        Remove(s);
        s = previous;
    }
    // A next segment inside the changed range has its own turn yet: merging it now
    // would only split it off again.
    if (SpanSegment* next = s->next;
        next && next->first > changedLast && next->Attributes().Matches(s->Attributes())) {
        Absorb(s, next);
        Remove(next);
    }
    // Leaving the cursor here lets ChangeRange find its next piece in a step or so.
    m_cursor = s;
    return s;
}

void SpanList::MergeAllEqualNeighbours() {
    SpanSegment* s = m_first;
    while (s && s->next) {
        // After a merge s stays put and is compared with its new neighbour, so a run of three or
        // more equal segments collapses in one pass.
        if (s->next->Attributes().Matches(s->Attributes())) {
            Absorb(s, s->next);
            Remove(s->next);
        } else {
            s = s->next;
        }
    }
    m_cursor = m_first;
}

/// The one loop behind every setter: first..last is cut into pieces that each lie in
/// one segment; `change` gives the wanted attributes of a piece from its segment's
/// (the measure-pending bit included: the setter decides whether it stays). A piece
/// that already has them costs nothing; otherwise its segment is split around it, the
/// piece takes them and merges with equal neighbours.
template <typename Change>
void SpanList::ChangeRange(int first, int last, Change change) {
    if (!m_first)
        return;
    // After clipping, -5..300 becomes 0..255 in a list ending at 255. A reversed range, or one
    // wholly outside the list, leaves first above last and the loop does nothing.
    first = std::max(first, 0);
    last = std::min<int>(last, m_lastIndex);
    while (first <= last) {
        // Looked up anew on every turn, because the split or merge of the previous piece may have
        // deleted or shortened segments.
        SpanSegment* s = Find(first);
        // With segments 0..99 and 100..255, changing 50..150 takes two turns: 50..99, then
        // 100..150.
        const int pieceLast = std::min<int>(s->last, last);
        // Called before the segment is split, so if `change` throws, this piece is still as it
        // was.
        const SpanAttributes wanted = change(*s);
        if (s->Attributes().Matches(wanted)) {
            // Only the pending mark may differ; it can change in place when the piece
            // is the whole segment (a mark on more rows than needed costs a measure).
            if (s->first == first && s->last == pieceLast)
                s->flags = static_cast<uint16_t>((s->flags & ~kSpanMeasurePending) |
                                                 (wanted.flags & kSpanMeasurePending));
            // The previous piece may just have become equal to this one.
            MergeAround(s, last);
        } else {
            s = Isolate(s, first, pieceLast);
            s->size = wanted.size;
            s->format = wanted.format;
            // The low byte comes from `change`, pending bit included; the high byte isn't part of
            // the attributes handled here and stays the segment's own.
            s->flags = static_cast<uint16_t>((s->flags & 0xFF00) | (wanted.flags & 0x00FF));
            MergeAround(s, last);
        }
        first = pieceLast + 1;
    }
}

//===-- Setters --------------------------------------------------------------===//

void SpanList::SetAttributes(int first, int last, bool followsDefault, uint16_t size, bool automatic,
                             uint16_t format, bool hidden, int outlineLevel, bool collapsed) {
    uint16_t flags = 0;
    if (automatic)
        flags |= kSpanAutoSize;
    if (hidden)
        flags |= kSpanHidden;
    if (followsDefault)
        flags |= kSpanFollowsDefault;
    // Level 3 gives 3 << 3 = 0x18; level 9 is clamped to 7 and gives 0x38, so a level can't spill
    // into the neighbouring flag bits.
    flags |= static_cast<uint16_t>((std::clamp(outlineLevel, 0, 7) << kSpanOutlineShift) & kSpanOutlineMask);
    if (collapsed)
        flags |= kSpanCollapsed;
    SetSegmentRange(first, last, {size, format, flags});
}

void SpanList::SetSegmentRange(int first, int last, const SpanAttributes& attributes) {
    ChangeRange(first, last, [&](const SpanSegment& s) {
        // A pending bit in the given attributes is masked off and the segment's own is put in, so
        // copying attributes between ranges never carries a mark along.
        const auto flags =
            static_cast<uint16_t>((attributes.flags & kSpanAttributeFlags) | (s.flags & kSpanMeasurePending));
        return SpanAttributes{attributes.size, attributes.format, flags};
    });
}

int SpanList::SetSizeOverRange(CSSSheet* sheet, int first, int last, uint16_t size, bool automatic,
                               bool asDefault) {
    try {
        // Setting every index is the same as setting the default, so a column range 0..255 takes
        // this way even when the caller didn't ask for it.
        if (first <= 0 && last >= m_lastIndex)
            asDefault = true;
        if (asDefault)
            SetDefaultSize(sheet, size, automatic);
        ChangeRange(first, last, [&](const SpanSegment& s) {
            uint16_t flags = s.flags;
            flags = static_cast<uint16_t>(automatic ? flags | kSpanAutoSize : flags & ~kSpanAutoSize);
            flags =
                static_cast<uint16_t>(asDefault ? flags | kSpanFollowsDefault : flags & ~kSpanFollowsDefault);
            // A fixed size leaves nothing to measure.
            if (!automatic)
                flags &= static_cast<uint16_t>(~kSpanMeasurePending);
            // Only a nonzero size unhides; size 0 leaves the hidden bit as it stands.
            if (size != 0)
                flags &= static_cast<uint16_t>(~kSpanHidden);
            return SpanAttributes{size, s.format, flags};
        });
        return SSErrorNone;
    } catch (const CSSException&) {
        // Any CSSException ends up as this code. Pieces changed before the throw keep their new
        // attributes.
        return SSErrorNoMemory;
    }
}

void SpanList::SetDefaultSize(CSSSheet* sheet, uint16_t size, bool automatic) {
    // With an automatic default the size argument is ignored and the unmeasured height 255 is
    // stored.
    m_defaultSize = automatic ? kSpanUnmeasuredHeight : size;
    m_flags = static_cast<uint16_t>(automatic ? m_flags | kSpanListPending : m_flags & ~kSpanListPending);
    m_defaultFlags = static_cast<uint16_t>(automatic ? m_defaultFlags | kSpanDefaultAuto
                                                     : m_defaultFlags & ~kSpanDefaultAuto);
    // Both bits move together: followers of an automatic default get 0x0081 set, and followers of
    // a fixed one lose both.
    const uint16_t marks = kSpanMeasurePending | kSpanAutoSize;
    for (SpanSegment* s = m_first; s; s = s->next) {
        if (!s->FollowsDefault())
            continue;
        s->size = m_defaultSize;
        s->flags = static_cast<uint16_t>(automatic ? s->flags | marks : s->flags & ~marks);
    }
    // Segments that told apart only by their sizes are equal now.
    MergeAllEqualNeighbours();
    if (!automatic || !sheet)
        return;
    // Run after the merge, so neighbouring followers that became equal are reported to the sheet
    // as one range.
    for (const SpanSegment* s = m_first; s; s = s->next)
        if (s->FollowsDefault())
            sheet->MarkRowsForAutoHeight(s->first, s->last);
}

int SpanList::SetHidden(int first, int last, bool hidden) {
    try {
        ChangeRange(first, last, [&](const SpanSegment& s) {
            // Only the hidden bit changes. The size is kept, so showing the range again brings
            // back its former size.
            const auto flags = static_cast<uint16_t>(hidden ? s.flags | kSpanHidden : s.flags & ~kSpanHidden);
            return SpanAttributes{s.size, s.format, flags};
        });
        return SSErrorNone;
    } catch (const CSSException&) {
        return SSErrorNoMemory;
    }
}

void SpanList::SetFormatRange(int first, int last, uint16_t format) {
    ChangeRange(first, last, [&](const SpanSegment& s) { return SpanAttributes{s.size, format, s.flags}; });
}

void SpanList::RemapFormats(int first, int last, const std::function<uint16_t(uint16_t)>& mapFormat) {
    // mapFormat runs once for each piece, so a format used by several segments is mapped several
    // times and should map the same way each time.
    ChangeRange(first, last, [&](const SpanSegment& s) {
        return SpanAttributes{s.size, mapFormat(s.format), s.flags};
    });
}

void SpanList::ConvertSizes(const std::function<uint16_t(uint16_t)>& convert) {
    // The default goes through the same function as the segments, so those following it still hold
    // the default size as long as equal inputs give equal results.
    m_defaultSize = convert(m_defaultSize);
    m_headingSize = convert(m_headingSize);
    for (SpanSegment* s = m_first; s; s = s->next)
        s->size = convert(s->size);
    // Rounding can give two different sizes one result.
    MergeAllEqualNeighbours();
}

void SpanList::MarkPending(int first, int last) {
    if (!m_first || first > last)
        return;
    const bool defaultAutomatic = IsDefaultAutomatic();
    // Segments are marked whole and never split: marking 10..12 inside a segment 0..99 marks all
    // of it. As the mark doesn't count in Matches, no merge can become due.
    for (SpanSegment* s = Find(first); s && s->first <= last; s = s->next) {
        if (s->IsAutoSize() || (s->FollowsDefault() && defaultAutomatic))
            s->flags |= kSpanMeasurePending;
        if (s->IsAutoSize())
            m_flags |= kSpanListPending;
    }
}

bool SpanList::AllFormatsLocked(const CSSBook& book) const {
    // The first unlocked format ends the walk; a list without segments gives true.
    for (const SpanSegment* s = m_first; s; s = s->next) {
        const auto* format = dynamic_cast<const CellFormatRecord*>(book.CellFormats().RecordAt(s->format));
        if (format && !format->IsLocked())
            return false;
    }
    return true;
}

//===-- Copies ---------------------------------------------------------------===//

void SpanList::CopyFrom(const SpanList& source) {
    // A list copied onto itself is left alone, pending marks included.
    if (&source == this)
        return;
    // The copy is built aside and swapped in, so running out of memory leaves this
    // list as it was.
    SpanList copy;
    SpanSegment* tail = nullptr;
    for (const SpanSegment* s = source.m_first; s; s = s->next) {
        auto* segment = new SpanSegment(*s);
        segment->flags &= static_cast<uint16_t>(~kSpanMeasurePending);
        segment->previous = tail;
        segment->next = nullptr;
        // Each segment is linked into `copy` as soon as it exists, so if a later allocation
        // throws, the destructor of `copy` frees those made so far.
        if (tail)
            tail->next = segment;
        else
            copy.m_first = segment;
        tail = segment;
    }
    Free();
    m_first = copy.m_first;
    // The chain now belongs to this list; without clearing the pointer, the destructor of `copy`
    // would delete it.
    copy.m_first = nullptr;
    m_lastIndex = source.m_lastIndex;
    m_defaultSize = source.m_defaultSize;
    m_defaultFlags = source.m_defaultFlags;
    m_headingSize = source.m_headingSize;
    // Free left the cursor null; this puts it on the head of the new chain.
    Renumber();
}

void SpanList::CopyRange(int first, int count, int sourceFirst, int period, const SpanList& source) {
    if (!m_first || first < 0 || sourceFirst < 0 || first > m_lastIndex)
        return;
    // Copying 10 indexes to 250 in a list ending at 255 is cut to 6.
    count = std::min(count, m_lastIndex - first + 1);
    if (count <= 0)
        return;
    // A period longer than the destination has no effect beyond count, as the source never gets to
    // repeat.
    const int step = std::clamp(period, 1, count);

    const SpanList* from = &source;
    SpanList overlapCopy;
    // True when the source block sourceFirst..sourceFirst + step - 1 meets the destination in the
    // same list. Copying 0..9 to 5..14 would otherwise overwrite 5..9 before they are read.
    if (&source == this && sourceFirst <= first + count - 1 && first <= sourceFirst + step - 1) {
        overlapCopy.CopyFrom(*this);
        from = &overlapCopy;
    }

    // Between two books the formats are the target book's copies of the source's.
    const struct CopyContext& context = GetCopyContext();
    const bool mapFormats = &source != this && context.sameBookCount == 0 && context.targetBook &&
                            context.sourceBook && context.targetBook != context.sourceBook;
    // Indexes without a record in the source book pass through unchanged.
    auto mapFormat = [&](uint16_t format) -> uint16_t {
        if (!mapFormats || !context.sourceBook->CellFormats().RecordAt(format))
            return format;
        return static_cast<uint16_t>(
            context.targetBook->CellFormats().MapIndex(context.sourceBook->CellFormats(), format, false));
    };

    // With a period of 1 the one source index fills the whole destination: one chunk.
    const int chunkLength = step == 1 ? count : step;
    const int end = first + count - 1;
    // Count 7 with period 3 from index 0 gives the chunks 0..2, 3..5 and 6..6, each starting again
    // at sourceFirst.
    for (int chunk = first; chunk <= end; chunk += chunkLength) {
        const int chunkEnd = std::min(chunk + chunkLength - 1, end);
        for (int d = chunk; d <= chunkEnd;) {
            const int sourceIndex = step == 1 ? sourceFirst : sourceFirst + (d - chunk);
            // A piece ends at the nearest of three limits: the destination segment, the chunk and,
            // further down, the source segment. Within it one set of attributes holds for all
            // indexes.
            int pieceLast = std::min<int>(Find(d)->last, chunkEnd);
            SpanAttributes attributes = DefaultAttributes();
            if (from->m_first && sourceIndex <= from->m_lastIndex) {
                const SpanSegment* s = from->Find(sourceIndex);
                // The values are copied out here, because SetSegmentRange may split or delete s
                // when the source is this list.
                attributes = {s->size, mapFormat(s->format), s->flags};
                // With a period of 1 one source index fills the whole piece, so the length of its
                // segment doesn't matter. Otherwise a source segment ending 4 indexes further on
                // limits the piece to d + 4.
                if (step != 1)
                    pieceLast = std::min(pieceLast, d + (s->last - sourceIndex));
            }
            SetSegmentRange(d, pieceLast, attributes);
            d = pieceLast + 1;
        }
    }
}

void SpanList::MoveBlock(int destinationFirst, int sourceFirst, int count) {
    if (!m_first || count <= 0 || sourceFirst < 0 || sourceFirst > m_lastIndex || destinationFirst < 0)
        return;
    count = std::min(count, m_lastIndex - sourceFirst + 1);
    const int sourceLast = sourceFirst + count - 1;
    // Stands for an empty destination. It remains so when the destination starts past the end of
    // the list, and the whole source block then goes back to the defaults.
    int destinationLast = destinationFirst - 1;
    if (destinationFirst <= m_lastIndex) {
        const int destinationCount = std::min(count, m_lastIndex - destinationFirst + 1);
        // The period equals the count, so nothing repeats. The copy must come before the resets
        // below, which wipe the source.
        CopyRange(destinationFirst, destinationCount, sourceFirst, destinationCount, *this);
        destinationLast = destinationFirst + destinationCount - 1;
    }
    const SpanAttributes defaults = DefaultAttributes();
    // Moving 0..9 to 5..14 resets 0..4, the part below the destination.
    if (sourceFirst < destinationFirst)
        SetSegmentRange(sourceFirst, std::min(sourceLast, destinationFirst - 1), defaults);
    // Moving 5..14 to 0..9 resets 10..14, the part above the destination.
    if (sourceLast > destinationLast)
        SetSegmentRange(std::max(sourceFirst, destinationLast + 1), sourceLast, defaults);
}

void SpanList::SwapContents(SpanList& other) noexcept {
    std::swap(m_first, other.m_first);
    // The cursor goes along with its chain, so neither list is left pointing into the other's
    // segments.
    std::swap(m_cursor, other.m_cursor);
    std::swap(m_flags, other.m_flags);
    std::swap(m_lastIndex, other.m_lastIndex);
    std::swap(m_defaultFlags, other.m_defaultFlags);
    std::swap(m_defaultSize, other.m_defaultSize);
    std::swap(m_headingSize, other.m_headingSize);
}

//===-- PairList -------------------------------------------------------------===//

void PairList::Append(uint16_t a, uint16_t b) {
    // One more pair would wrap the 16-bit count to 0.
    if (m_count == UINT16_MAX)
        ThrowMemoryException();
    // The block is resized through a local pointer, so m_pairs and m_count are unchanged when the
    // call fails.
    void* block = m_pairs;
    // With 3 pairs stored, this asks for (3 + 1) * 2 * 2 = 16 bytes.
    if (!PoolRealloc(GeneralPool, block, (size_t{m_count} + 1) * 2 * sizeof(uint16_t)))
        ThrowMemoryException();
    m_pairs = static_cast<uint16_t*>(block);
    m_pairs[2 * m_count] = a;
    m_pairs[2 * m_count + 1] = b;
    ++m_count;
}

bool PairList::Get(int index, uint16_t& a, uint16_t& b) const {
    if (index < 0 || index >= m_count) {
        a = b = 0;
        return false;
    }
    a = m_pairs[2 * index];
    b = m_pairs[2 * index + 1];
    return true;
}

void PairList::Clear() {
    PoolFree(GeneralPool, m_pairs);
    m_pairs = nullptr;
    m_count = 0;
}

//===-- Table compaction -----------------------------------------------------===//

void MarkSpanListFormats(CSSSheet& sheet, CSSObTable& formats) {
    // Walks from Head, so the cursors of both lists stay where they are.
    for (const SpanList* list : {&sheet.RowSizes(), &sheet.ColumnSizes()})
        for (const SpanSegment* s = list->Head(); s; s = s->next)
            if (PooledRecord* format = formats.RecordAt(s->format))
                format->SetMapSlot(kRecordUsed);
}

void RenumberSpanListFormats(CSSSheet& sheet, const CSSObTable& formats) {
    // Whole segments change, so nothing is split and nothing allocated; formats that
    // come to be equal merge their segments.
    auto renumbered = [&](uint16_t index) {
        // Relies on the map slots holding the new indexes by now; an index without a record
        // becomes the default format.
        const PooledRecord* format = formats.RecordAt(index);
        return format ? format->MapSlot() : kDefaultCellFormat;
    };
    // The full range matters for more than coverage: MergeAround leaves a next segment inside it
    // alone, so a new index is never compared with a neighbour's old one. If 20 becomes 21, it
    // doesn't merge with a following 21 that has yet to be renumbered.
    for (SpanList* list : {&sheet.RowSizes(), &sheet.ColumnSizes()})
        list->RemapFormats(0, list->LastIndex(), renumbered);
}
