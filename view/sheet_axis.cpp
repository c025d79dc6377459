//===- view/sheet_axis.cpp - One axis of a pane: which indexes show where -------===//

#include "view/sheet_axis.h"

#include "model/print_settings.h"
#include "model/sheet.h"
#include "model/view_settings.h"
#include "view/sheet_metrics.h"
#include "view/sheet_pane.h"
#include "view/sheet_view.h"

#include <algorithm>
#include <limits>
#include <memory>

//===-- The state every axis shares --------------------------------------------===//

namespace {

/// What one layout fills before it copies the result, and the copy of an axis taken
/// before a scroll.
struct SharedAxisState {
    // Room for one layout. Layout tests its count against kAxisMaxEntries before each write, and
    // the contents mean something only until that call has copied them to the cache.
    AxisEntry buffer[kAxisMaxEntries];
    // Built without a pane, so it cannot be asked for metrics until CopyFrom has filled it.
    SheetAxis snapshot{nullptr, 0, 0, 0};
};

// Constant-initialised: nothing here depends on the order in which files start up.
SharedAxisState* g_shared = nullptr;
// The state exists while this is above zero. It is a plain counter without a lock, so acquiring
// and releasing belong on one thread.
int g_sharedHolders = 0;

// Valid only between the first acquire and the last release; outside that span the pointer is
// null.
SharedAxisState& Shared() {
    // Every axis belongs to a pane, and every pane holds the state.
    return *g_shared;
}

// Pixel sums are made in 64 bits and cut to the range here, so 2147483647 + 100 stays at
// 2147483647 instead of wrapping to a negative position.
int32_t ClampToInt32(int64_t value) {
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

void AcquireSharedAxisState() {
    if (g_sharedHolders == 0)
        g_shared = new SharedAxisState();
    // Counted after the allocation: if new throws, the count stays zero and the next call tries
    // again.
    ++g_sharedHolders;
}

void ReleaseSharedAxisState() {
    // A release without a holder is ignored, which keeps the count from going negative and the
    // next acquire from skipping the allocation.
    if (g_sharedHolders == 0)
        return;
    if (--g_sharedHolders == 0) {
        delete g_shared;
        // SharedAxisStateExists tests the pointer, not the count, so it has to be cleared along
        // with the state.
        g_shared = nullptr;
    }
}

bool SharedAxisStateExists() {
    return g_shared != nullptr;
}

//===-- Construction and requests ----------------------------------------------===//

SheetAxis::SheetAxis(SheetPane* pane, uint16_t lastIndex, int16_t maximum, uint16_t constructionFlags)
    : m_flags(uint16_t(kAxisLayoutFirst | kAxisLimitPending |
                       (constructionFlags & (kAxisPageMode | kAxisRows | kAxisDropPartial | kAxisSpare)))),
      m_lastIndex(lastIndex), m_maximum(maximum), m_pane(pane) {}

const SheetMetrics& SheetAxis::Metrics() const {
    return IsRows() ? m_pane->RowMetrics() : m_pane->ColMetrics();
}

// Only notes what is wanted; positions change when Layout runs. Clearing the pending bits first
// lets a new request replace an older one. With a last index of 255, a request for 300 becomes 255
// and one for -1 becomes 0.
void SheetAxis::RequestLayout(int index, uint16_t flag) {
    m_target = int16_t(std::clamp(index, 0, int(m_lastIndex)));
    m_flags = uint16_t((m_flags & ~kAxisRequestPending) | flag);
}

void SheetAxis::RequestScrollFirst(int index) {
    RequestLayout(index, kAxisLayoutFirst);
}

void SheetAxis::RequestScrollLast(int index) {
    RequestLayout(index, kAxisLayoutLast);
}

// Returns 1 when it had to request a layout and 0 when the index already shows. With first 10 and
// last fully visible 20, index 5 is requested as first, 25 as last, and 15 needs nothing. An index
// cut off at the far edge counts as not visible.
int SheetAxis::EnsureVisible(int index) {
    // The frozen part shows its indexes whatever the scroll position; asking the
    // layout for one would only move the scrollable part back to its start.
    if (m_frozenCount != 0 && !IsPageMode() && index >= m_frozenStart &&
        index < m_frozenStart + m_frozenCount)
        return 0;
    if (index < m_first) {
        RequestScrollFirst(index);
        return 1;
    }
    if (index > m_lastFullyVisible) {
        RequestScrollLast(index);
        return 1;
    }
    return 0;
}

// A waiting request is left alone, since overwriting it with the current first index would lose
// the scroll it asks for. That request lays the axis out afresh anyway.
void SheetAxis::Refresh() {
    if (!IsRequestPending())
        RequestScrollFirst(m_first);
}

void SheetAxis::SetFrozen(uint16_t start, uint16_t count) {
    m_frozenStart = start;
    m_frozenCount = count;
    // The end of the frozen part can raise LowestFirst, where the search for the scroll limit
    // stops, so the old limit no longer holds.
    m_flags |= kAxisLimitPending;
    Refresh();
}

void SheetAxis::SetMinimum(int16_t minimum) {
    m_minimum = minimum;
    m_flags |= kAxisLimitPending;
    Refresh();
}

void SheetAxis::SetMaximum(int16_t maximum) {
    m_maximum = maximum;
    m_flags |= kAxisLimitPending;
    Refresh();
}

// Unchanged bounds cost nothing: no new layout and no new scroll limit.
void SheetAxis::SetBounds(int32_t origin, int32_t extent) {
    if (origin == m_origin && extent == m_extent)
        return;
    m_origin = origin;
    // Compared directly with entry ends, which include the origin, so this is the position of the
    // last usable pixel and not a length.
    m_extent = extent;
    m_flags |= kAxisLimitPending;
    Refresh();
}

void SheetAxis::SetIgnoreBreaks(bool ignore) {
    m_flags = ignore ? uint16_t(m_flags | kAxisIgnoreBreaks) : uint16_t(m_flags & ~kAxisIgnoreBreaks);
    m_flags |= kAxisLimitPending;
    Refresh();
}

// Copies member by member, the pane included, so the copy reads the same metrics. ScrollDelta
// relies on it for its picture of the old layout: a member added to the class has to be added here
// too.
void SheetAxis::CopyFrom(const SheetAxis& other) {
    if (this == &other)
        return;
    m_cache = other.m_cache;
    m_flags = other.m_flags;
    m_headingEnd = other.m_headingEnd;
    m_frozenEnd = other.m_frozenEnd;
    m_usedEnd = other.m_usedEnd;
    m_origin = other.m_origin;
    m_extent = other.m_extent;
    m_frozenStart = other.m_frozenStart;
    m_frozenCount = other.m_frozenCount;
    m_frozenEntries = other.m_frozenEntries;
    m_first = other.m_first;
    m_lastShown = other.m_lastShown;
    m_target = other.m_target;
    m_entries = other.m_entries;
    m_lastIndex = other.m_lastIndex;
    m_lastFullyVisible = other.m_lastFullyVisible;
    m_minimum = other.m_minimum;
    m_maximum = other.m_maximum;
    m_scrollLimit = other.m_scrollLimit;
    m_pane = other.m_pane;
}

//===-- Indexes ----------------------------------------------------------------===//

int SheetAxis::LowestFirst() const {
    // The lowest index the scrollable part may start at. With minimum 2, a freeze of 0 to 4 and
    // maximum 50 it is 5; with maximum 3 it is 3. Page mode takes no account of the freeze.
    int lowest = m_minimum;
    if (m_frozenCount != 0 && !IsPageMode())
        lowest = std::max(lowest, m_frozenStart + m_frozenCount);
    return std::max(0, std::min(lowest, int(m_maximum)));
}

bool SheetAxis::IsShown(int index) const {
    return Metrics().Size(index) > 0;
}

// Asks the metrics for whole runs, so a long hidden stretch costs one step. An empty range gives
// false.
bool SheetAxis::AnyShown(int first, int last, bool includeLast) const {
    const int end = includeLast ? last : last - 1;
    for (int index = first; index <= end;) {
        int runFirst = 0, runLast = 0;
        if (Metrics().RunSize(index, runFirst, runLast) > 0)
            return true;
        // Moves on by at least one index even if the run reported ends before the current one, so
        // the loop ends.
        index = std::max(index, runLast) + 1;
    }
    return false;
}

// Looks for a shown index at the target, then beyond it in the direction of travel. If it passes
// the limit, it turns round and searches back towards the start. From 5 to 8 with 8 and 9 hidden
// and a highest of 9, it returns 7 if that is shown. With nothing shown it returns the start.
int SheetAxis::FindShown(int from, int target) const {
    const int lowest = LowestFirst();
    const int highest = m_maximum;
    from = std::clamp(from, lowest, highest);
    const int step = target < from ? -1 : 1;
    for (int index = target;; index += step) {
        if (index > highest) {
            for (int back = highest; back >= from; --back)
                if (IsShown(back))
                    return back;
            return from;
        }
        if (index < lowest) {
            for (int forth = lowest; forth <= from; ++forth)
                if (IsShown(forth))
                    return forth;
            return from;
        }
        if (IsShown(index))
            return index;
    }
}

//===-- Layout -----------------------------------------------------------------===//

const PageBreakList* SheetAxis::Breaks() const {
    // Null stands for no breaks at all, and BreakFollows accepts it.
    if (m_flags & kAxisIgnoreBreaks)
        return nullptr;
    const CSSSheet* sheet = m_pane->GetSheet();
    if (!sheet)
        return nullptr;
    const PrintSettings& print = sheet->GetPrintSettings();
    return IsRows() ? &print.RowBreaks() : &print.ColumnBreaks();
}

bool SheetAxis::BreakFollows(const PageBreakList* breaks, int index) const {
    // A break at a position is a break before it, so after the index before it.
    uint16_t found = 0;
    // The search may hit a later break, so the position is compared too: for index 9 a break at 10
    // counts, but one at 12 does not.
    return breaks && breaks->FindFrom(index + 1, found) && found == index + 1;
}

// Walks back from the wanted last index, adding sizes while they fit. With the frozen part ending
// at 19, an extent of 119 and sizes of 40, the ends are 59 and 99; a third would reach 139, so the
// answer is last - 1. Needs the m_frozenEnd of the layout in progress.
int SheetAxis::FirstForLast(int last) const {
    const int lowest = LowestFirst();
    int32_t end = m_frozenEnd;
    int shown = 0;
    int best = last;
    for (int index = last; index >= lowest && shown < kAxisMaxEntries; --index) {
        const int32_t size = Metrics().Size(index);
        if (size <= 0)
            continue;
        // The wanted index itself is accepted even when it is larger than the space, so there is
        // always something to start from.
        if (index != last && int64_t(end) + size > m_extent)
            break;
        end = ClampToInt32(int64_t(end) + size);
        ++shown;
        best = index;
    }
    return best;
}

// Works in a fixed order: heading, frozen part, choice of the first index, scrollable part. Each
// stage starts at the end pixel of the one before. The entries are built in the shared buffer and
// copied to m_cache at the end, with the request cleared.
void SheetAxis::Layout() {
    CSSView* view = m_pane->GetView();
    if (view)
        view->MarkSelectionRepaint();
    AxisEntry* buffer = Shared().buffer;
    const SheetMetrics& metrics = Metrics();
    // Ends are inclusive: origin 0 and a heading of 20 give 19, and the first entry starts at 20.
    m_headingEnd = ClampToInt32(int64_t(m_origin) + metrics.HeadingSize() - 1);
    m_frozenEnd = m_headingEnd;
    int count = 0;

    const int lowest = LowestFirst();
    if (m_target < lowest)
        m_target = int16_t(lowest);

    // The frozen part: indexes the scrollable part has not reached yet.
    if (m_frozenCount != 0) {
        const int frozenEnd = std::min(m_frozenStart + m_frozenCount, int(m_lastIndex) + 1);
        // Stopping at the target keeps an index from appearing in both parts. In page mode the
        // target can lie inside the freeze: with 0 to 2 frozen and target 1, only index 0 is
        // placed here.
        for (int index = m_frozenStart; index < frozenEnd && index < m_target && count < kAxisMaxEntries;
             ++index) {
            const int32_t size = metrics.Size(index);
            if (size <= 0)
                continue;
            AxisEntry& entry = buffer[count++];
            entry = AxisEntry{ClampToInt32(int64_t(m_frozenEnd) + 1),
                              ClampToInt32(int64_t(m_frozenEnd) + size), int16_t(index), 0};
            m_frozenEnd = entry.end;
            if (entry.end >= m_extent)
                break;
        }
        if (count > 0 && !IsPageMode())
            buffer[count - 1].breakFlag = 1; // the freeze line
    }
    // The dividing line in the cache: entries before this number are frozen, the rest scroll. The
    // pixel methods below split on it.
    m_frozenEntries = int16_t(count);

    const bool towardsLast = (m_flags & kAxisLayoutLast) != 0;
    if (towardsLast) {
        int last = std::min<int>(m_target, m_maximum);
        // A hidden index cannot be the last one seen, so the next shown one stands in for it, up
        // to the maximum.
        while (last < m_maximum && !IsShown(last))
            ++last;
        // Turns the request for a last index into one for a first index; this must come after the
        // frozen part, whose end decides how much room is left.
        m_target = int16_t(FirstForLast(last));
        m_flags = uint16_t((m_flags & ~kAxisLayoutLast) | kAxisLayoutFirst);
    }

    const PageBreakList* breaks = Breaks();
    int start = std::min<int>(m_target, m_maximum);
    if (towardsLast)
        while (start < m_maximum && !IsShown(start))
            ++start;
    // A hidden first index gives way to the shown one before it: with 7 hidden and 6 shown, the
    // part starts at 6. Scroll has to skip hidden indexes itself when it moves forwards.
    while (start > lowest && !IsShown(start))
        --start;
    // All three get a valid index now, because the loop may place no entry at all.
    m_first = m_lastShown = m_lastFullyVisible = int16_t(start);

    // The scrollable part, from the first index on.
    bool breakPending = false;
    // Stays true only if the loop runs past the maximum, which is when the last entry gets the
    // closing line.
    bool reachedMaximum = true;
    int32_t end = m_frozenEnd;
    for (int index = start; index <= m_maximum; ++index) {
        if (count >= kAxisMaxEntries) {
            reachedMaximum = false;
            break;
        }
        const bool breakAfter = BreakFollows(breaks, index);
        const int32_t size = metrics.Size(index);
        if (size > 0) {
            AxisEntry& entry = buffer[count++];
            // Starts one pixel after the previous end: with end 19 and size 30 the entry covers 20
            // to 49.
            entry = AxisEntry{ClampToInt32(int64_t(end) + 1), ClampToInt32(int64_t(end) + size),
                              int16_t(index), (!IsPageMode() && (breakPending || breakAfter)) ? 1 : 0};
            breakPending = false;
            end = entry.end;
            m_lastShown = int16_t(index);
            // An end exactly on the extent is still fully visible; one beyond it is cut off. With
            // kAxisDropPartial the cut entry is taken out again, unless it is the only scrollable
            // one, as the part would then be empty.
            if (entry.end >= m_extent) {
                if (entry.end == m_extent) {
                    m_lastFullyVisible = int16_t(index);
                } else if ((m_flags & kAxisDropPartial) && count - m_frozenEntries > 1) {
                    --count;
                    m_lastShown = buffer[count - 1].index;
                    end = buffer[count - 1].end;
                }
                reachedMaximum = false;
                break;
            }
            m_lastFullyVisible = int16_t(index);
        } else if (breakAfter) {
            breakPending = true; // the line belongs to the next shown index
        }
        // A page ends at its break, even when the index before the break is hidden.
        if (IsPageMode() && breakAfter) {
            reachedMaximum = false;
            break;
        }
    }
    if (reachedMaximum && !IsPageMode() && count > m_frozenEntries)
        buffer[count - 1].breakFlag = 1; // the end of the usable sheet

    m_flags &= uint16_t(~kAxisLayoutFirst);
    m_entries = int16_t(count);
    m_usedEnd = count > 0 ? buffer[count - 1].end : m_headingEnd;
    // The buffer is shared with the other axes, so the entries must be copied out before another
    // layout overwrites them.
    m_cache.assign(buffer, buffer + count);
    if (!IsPageMode() && view)
        view->AddStateFlags(kViewTopLeftChanged | kViewScrollBarsPending);
    m_pane->MarkObjectsForPlacing();
}

//===-- Scrolling --------------------------------------------------------------===//

void SheetAxis::MarkScrollBarsPending() const {
    if (CSSView* view = m_pane->GetView())
        view->AddStateFlags(kViewScrollBarsPending);
}

namespace {

bool ScrollsToLast(const SheetPane& pane) {
    const CSSView* view = pane.GetView();
    return view && (view->GetWindowInfo().windowFlags & kScrollToLastRC) != 0;
}

} // namespace

// Finds the smallest first index that still shows everything up to the maximum. With the frozen
// part ending at 19, extent 119, sizes of 25 and maximum 99, the ends are 44, 69, 94 and 119, so
// the limit is 96. If not even the maximum fits, the limit is the maximum.
void SheetAxis::UpdateScrollLimit() {
    if (!(m_flags & kAxisLimitPending))
        return;
    m_flags &= uint16_t(~kAxisLimitPending);
    int limit = m_maximum;
    if (!ScrollsToLast(*m_pane)) {
        const int lowest = LowestFirst();
        int64_t end = m_frozenEnd;
        int shown = 0;
        for (int index = m_maximum; index >= lowest && shown < kAxisMaxEntries; --index) {
            const int32_t size = Metrics().Size(index);
            if (size <= 0)
                continue;
            if (end + size > m_extent)
                break;
            end += size;
            ++shown;
            limit = index;
        }
    }
    // The scroll bars are marked only when the limit really moved.
    if (limit != m_scrollLimit) {
        MarkScrollBarsPending();
        m_scrollLimit = int16_t(limit);
    }
}

// Turns a scroll code into a layout request, or into none when the axis is already at that end.
// The position and the low and high bounds matter only for the thumb.
void SheetAxis::Scroll(int32_t code, int32_t position, int32_t low, int32_t high, bool now) {
    CSSView* view = m_pane->GetView();
    // Paint that is due happens before the pixels move.
    if (view && view->IsRepaintOn() && view->GetSafeHwnd())
        ::UpdateWindow(view->GetSafeHwnd());
    // The cases below compare with m_scrollLimit, so a pending change has to be worked out first.
    UpdateScrollLimit();
    const int lowest = LowestFirst();
    switch (code) {
    case kScrollLineUp:
        if (m_first > lowest)
            RequestScrollFirst(m_first - 1);
        break;
    case kScrollLineDown:
        if (m_lastFullyVisible < m_maximum) {
            RequestScrollLast(m_lastFullyVisible + 1);
        } else {
            // Reached when the end already shows but the first index can still advance. Hidden
            // indexes are skipped here, because Layout would step back from one to the present
            // first index and nothing would move.
            int next = m_first + 1;
            while (next <= m_scrollLimit && !IsShown(next))
                ++next;
            if (next <= m_scrollLimit)
                RequestScrollFirst(next);
        }
        break;
    case kScrollPageUp:
        if (m_first > lowest)
            RequestScrollLast(m_first - 1);
        break;
    case kScrollPageDown: {
        // Starts after the last fully visible index, so one that was cut off is shown again from
        // its beginning.
        const int next = std::min<int>(m_lastFullyVisible + 1, m_scrollLimit);
        if (next > m_first)
            RequestScrollFirst(next);
        break;
    }
    case kScrollThumbPosition: {
        high = std::min<int32_t>(high, m_scrollLimit);
        // Maps a thumb position of 0 to 32767 onto low to high, rounding to the nearest index: for
        // 0 to 100, position 16384 gives 50 and 32767 gives 100. The product is made in 64 bits so
        // that it cannot overflow.
        const int64_t index = low + (int64_t(high - low) * position + 16383) / 32767;
        // The upper bound is raised to lowest if need be, since std::clamp requires its bounds in
        // order.
        RequestScrollFirst(int(std::clamp<int64_t>(index, lowest, std::max(lowest, high))));
        break;
    }
    case kScrollTop:
        if (m_first > lowest)
            RequestScrollFirst(lowest);
        break;
    case kScrollBottom:
        if (ScrollsToLast(*m_pane)) {
            if (m_first < m_maximum)
                RequestScrollFirst(m_maximum);
        } else if (m_lastFullyVisible < m_maximum) {
            RequestScrollLast(m_maximum);
        }
        break;
    default:
        break;
    }
    if (now && view)
        view->ScrollNow();
}

// Performs the layout itself and compares it with the one before. Returns 1 when the two share
// indexes, so that pixels can be moved by delta, and 0 when they share none.
int SheetAxis::ScrollDelta(int32_t& delta, int32_t& bandEnd) {
    SheetAxis& before = Shared().snapshot;
    before.CopyFrom(*this);
    Layout();
    delta = 0;
    // Uses the larger of the two used ends, so the band also covers pixels that only the old
    // layout had filled.
    bandEnd = ClampToInt32(int64_t(std::max(before.m_usedEnd, m_usedEnd)) + 2);
    const bool overlap = m_first <= before.m_lastShown && m_lastShown >= before.m_first;
    if (!overlap)
        return 0;
    const int from = m_frozenEntries;
    if (m_first < before.m_first) {
        // Back: the old first index moves down to just after the entry before it.
        for (int n = m_entries - 1; n >= from; --n)
            if (m_cache[size_t(n)].index < before.m_first) {
                // With old first 10, new first 8, sizes of 20 and the frozen part ending at 19,
                // index 9 ends at 59 and the delta is 40.
                delta = m_cache[size_t(n)].end - m_frozenEnd;
                break;
            }
    } else if (before.m_entries > before.m_frozenEntries) {
        // Forwards: the old last entry's end moves to its new place.
        const int32_t oldEnd = before.m_cache[size_t(before.m_entries - 1)].end;
        for (int n = m_entries - 1; n >= from; --n)
            if (m_cache[size_t(n)].index <= before.m_lastShown) {
                // Negative when scrolling forwards: an old last index that ended at 219 and now
                // ends at 159 gives -60.
                delta = m_cache[size_t(n)].end - oldEnd;
                break;
            }
    }
    return 1;
}

//===-- Pixels -----------------------------------------------------------------===//

int SheetAxis::FindEntry(int32_t pixel, int from, int to) const {
    // Looks only at cache entries from up to but not including to. The entry before the first one
    // that starts beyond the pixel is the only candidate, and its end decides; otherwise the
    // result is -1.
    const auto begin = m_cache.begin() + from;
    const auto end = m_cache.begin() + to;
    auto after =
        std::upper_bound(begin, end, pixel, [](int32_t p, const AxisEntry& e) { return p < e.start; });
    if (after == begin)
        return -1;
    --after;
    return pixel <= after->end ? int(after - m_cache.begin()) : -1;
}

bool SheetAxis::PixelToIndex(int32_t pixel, bool clamp, int& index) const {
    const int found = FindEntry(pixel, 0, m_entries);
    if (found >= 0) {
        index = m_cache[size_t(found)].index;
        return true;
    }
    if (!clamp) {
        index = 0;
        return false;
    }
    // Outside the entries, clamping gives the neighbour just beyond the shown part: after last
    // shown 20 it is 21, and before first 10 it is 9, kept within the maximum and zero.
    if (pixel > m_frozenEnd)
        index = std::min<int>(m_lastShown + 1, m_maximum);
    else
        index = std::max(m_first - 1, 0);
    return true;
}

void SheetAxis::PixelToFraction(int32_t pixel, int32_t scale, int& index, int32_t& fraction) const {
    // The first index's grid line before it is the frozen end; the walk goes through
    // the metrics so that it finds positions outside the laid-out part.
    const SheetMetrics& metrics = Metrics();
    int64_t start = m_frozenEnd;
    int at = m_first;
    int32_t size = 0;
    if (pixel >= start) {
        for (;; ++at) {
            // Past the end of the sheet the answer is the far edge of the last index, which is the
            // full scale.
            if (at > m_lastIndex) {
                index = m_lastIndex;
                fraction = scale;
                return;
            }
            size = metrics.Size(at);
            if (size > 0 && pixel < start + size)
                break;
            start += size;
        }
    } else {
        // The loop is left only once start has dropped to the pixel or below, so the last size
        // read is above zero and the division at the end is valid.
        while (pixel < start) {
            if (--at < 0) {
                index = 0;
                fraction = 0;
                return;
            }
            size = metrics.Size(at);
            start -= size;
        }
    }
    index = at;
    // Rounds to the nearest step: 30 pixels into a size of 40 with scale 1024 gives (30720 + 20) /
    // 40 = 768.
    fraction = int32_t(((pixel - start) * scale + size / 2) / size);
}

namespace {

/// The pixels of indexes first..last together, through the metrics' runs.
int64_t SumSizes(const SheetMetrics& metrics, int first, int last) {
    // With sizes of 20 for 0 to 9 and 30 from 10 on, the sum of 3 to 12 is 7 * 20 + 3 * 30 = 230.
    // A range whose last lies before its first gives 0, which IndexRangeToPixels depends on.
    int64_t total = 0;
    for (int index = first; index <= last;) {
        int runFirst = 0, runLast = 0;
        const int32_t size = metrics.RunSize(index, runFirst, runLast);
        const int through = std::min(std::max(runLast, index), last);
        total += int64_t(size) * (through - index + 1);
        index = through + 1;
    }
    return total;
}

} // namespace

// Also gives positions for indexes that were not laid out, by adding sizes outwards from the
// nearest known entry, and does not clip them to the pane. VisibleRangeToPixels is the clipped
// counterpart.
void SheetAxis::IndexRangeToPixels(int first, int last, AxisPart part, int32_t& start, int32_t& end) const {
    const int from = part == AxisPart::Frozen ? 0 : m_frozenEntries;
    const int to = part == AxisPart::Frozen ? m_frozenEntries : m_entries;
    const SheetMetrics& metrics = Metrics();
    // The first pixel an index has (or would have) in the part.
    auto startOf = [&](int index) -> int64_t {
        // With no entry to measure from, the part's own first index and first pixel serve as the
        // base.
        if (from == to) {
            const int base = part == AxisPart::Frozen ? m_frozenStart : m_first;
            const int64_t baseStart =
                (part == AxisPart::Frozen ? int64_t(m_headingEnd) : int64_t(m_frozenEnd)) + 1;
            return index >= base ? baseStart + SumSizes(metrics, base, index - 1)
                                 : baseStart - SumSizes(metrics, index, base - 1);
        }
        const AxisEntry& head = m_cache[size_t(from)];
        const AxisEntry& tail = m_cache[size_t(to - 1)];
        if (index < head.index)
            return head.start - SumSizes(metrics, index, head.index - 1);
        if (index > tail.index)
            return int64_t(tail.end) + 1 + SumSizes(metrics, tail.index + 1, index - 1);
        // A hidden index has no entry, so the search lands on the next shown one, whose start is
        // also where the hidden one would be. The tests above guarantee that an entry is found.
        const auto at = std::lower_bound(m_cache.begin() + from, m_cache.begin() + to, index,
                                         [](const AxisEntry& e, int wanted) { return e.index < wanted; });
        return at->start;
    };
    start = ClampToInt32(startOf(first));
    // Ends just before the next index starts, so a range of hidden indexes comes back with end one
    // less than start.
    end = ClampToInt32(startOf(last + 1) - 1);
}

// Returns false, leaving start and end untouched, when no entry of the part lies in the range.
bool SheetAxis::VisibleRangeToPixels(int first, int last, AxisPart part, int32_t& start, int32_t& end) const {
    const int from = part == AxisPart::Frozen ? 0 : m_frozenEntries;
    const int to = part == AxisPart::Frozen ? m_frozenEntries : m_entries;
    int head = -1, tail = -1;
    for (int n = from; n < to; ++n) {
        const int index = m_cache[size_t(n)].index;
        if (index < first || index > last)
            continue;
        if (head < 0)
            head = n;
        tail = n;
    }
    if (head < 0)
        return false;
    const int32_t partStart = part == AxisPart::Frozen ? m_headingEnd : m_frozenEnd;
    // Takes in the pixel before the first entry, but not past the edge of the part.
    start = std::max(m_cache[size_t(head)].start - 1, partStart);
    const AxisEntry& closing = m_cache[size_t(tail)];
    // A break line takes one more pixel: an end of 99 becomes 100, unless the extent cuts it off.
    end = std::min(closing.breakFlag ? closing.end + 1 : closing.end, m_extent);
    return true;
}

// Moves a pixel to the nearer edge of its index. For an index covering 20 to 59 with scale 100,
// pixel 30 has fraction 28 and gives 19, while pixel 50 has 78 and gives 59.
int32_t SheetAxis::SnapPixel(int32_t pixel, int32_t scale) const {
    int index = 0;
    int32_t fraction = 0;
    PixelToFraction(pixel, scale, index, fraction);
    int32_t start = 0, end = 0;
    IndexRangeToPixels(index, index, AxisPart::Scrollable, start, end);
    return fraction < scale / 2 ? start - 1 : end;
}
