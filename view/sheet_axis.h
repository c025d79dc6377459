//===- view/sheet_axis.h - One axis of a pane: which indexes show where -*- C++ -*-===//
//
// A pane lays out its rows and its columns alike: along an axis come the heading
// strip, then the frozen indexes, then the scrollable ones from the first index
// shown, each shown index an entry of contiguous pixels whose last pixel is the grid
// line that closes it. SheetAxis keeps the last layout in a position cache of at most
// 256 entries, so that turning pixels into indexes while the mouse moves is a search
// over those entries, and answers every question of pixels and indexes along the
// axis: where a range lies, which index a pixel falls on, where scrolling may go.
//
// Setters only store and mark; the deferred update (SheetPane::Update) lays the axis
// out again, once, when a request is pending. Every layout fills one process-wide
// buffer and copies it into the axis, so a layout allocates only when its cache must
// grow; the same shared state keeps a snapshot axis with which a scroll compares the
// layout before and after. Both exist while any pane exists (AcquireSharedAxisState).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <vector>

class PageBreakList;
class SheetMetrics;
class SheetPane;

/// Bits of SheetAxis's flags.
enum : uint16_t {
    kAxisLayoutFirst = 0x0001,  ///< lay out with the target as first scrollable index
    kAxisLayoutLast = 0x0002,   ///< lay out with the target as last fully visible index
    kAxisPageMode = 0x0004,     ///< stop at page breaks, no freeze line, no view marks
    kAxisRows = 0x0008,         ///< the row axis
    kAxisIgnoreBreaks = 0x0010, ///< do not look at page breaks
    kAxisLimitPending = 0x0020, ///< the scroll limit must be computed again
    kAxisDropPartial = 0x0040,  ///< drop a partly visible last entry
    kAxisSpare = 0x0080,        ///< spare construction flag
    kAxisRequestPending = kAxisLayoutFirst | kAxisLayoutLast,
};

/// One laid-out index: its pixels (both ends included) and whether a heavier line (a
/// page break, the freeze line or the end of the usable sheet) follows it.
struct AxisEntry {
    int32_t start = 0;
    int32_t end = 0;
    int16_t index = 0;
    int32_t breakFlag = 0;
};

/// The most entries one layout makes.
constexpr int kAxisMaxEntries = 256;

/// Scroll-bar codes an axis takes (SB_LINEUP ... SB_BOTTOM).
enum : int32_t {
    kScrollLineUp = 0,
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollTop = 6,
    kScrollBottom = 7,
    kScrollEnd = 8,
};

/// Which part of an axis a pixel query looks at.
enum class AxisPart { Frozen, Scrollable };

/// One axis of a pane.
///
/// Invariants after a layout: entries are contiguous from frozenEnd + 1 on (the
/// frozen ones from headingEnd + 1), their indexes ascend, the first frozenEntries
/// are frozen; usedEnd is the last entry's end (headingEnd without entries); first is
/// at least LowestFirst() and at most maximum.
class SheetAxis {
public:
    /// All zero except `lastIndex` and `maximum`, the layout-first and limit-pending
    /// flags, and the flags of `constructionFlags` among page mode, rows, drop partial
    /// and the spare one.
    SheetAxis(SheetPane* pane, uint16_t lastIndex, int16_t maximum, uint16_t constructionFlags);
    SheetAxis(const SheetAxis&) = delete;
    SheetAxis& operator=(const SheetAxis&) = delete;

    //===-- Requests and settings ------------------------------------------===//

    /// Makes `index` the first scrollable index at the next layout.
    void RequestScrollFirst(int index);
    /// Makes `index` the last fully visible index at the next layout.
    void RequestScrollLast(int index);
    /// Asks for the scroll that shows `index`: before the first, it becomes the first;
    /// after the last fully visible, the last fully visible. A frozen index is in view
    /// wherever the scrollable part stands, so it asks for nothing. 1 when a scroll is
    /// asked, 0 when the index is visible already.
    int EnsureVisible(int index);
    /// When no request is pending, a layout with the current first index.
    void Refresh();
    void SetFrozen(uint16_t start, uint16_t count);
    void SetMinimum(int16_t minimum);
    void SetMaximum(int16_t maximum);
    /// The pixel span of the axis: its first pixel and the far edge of the sheet area.
    void SetBounds(int32_t origin, int32_t extent);
    /// The next scroll limit is computed again.
    void MarkLimitPending() { m_flags |= kAxisLimitPending; }
    /// Whether the layout stops at the sheet's manual page breaks (a print pane that
    /// fits the sheet to a number of pages ignores them).
    void SetIgnoreBreaks(bool ignore);

    //===-- Layout and scrolling -------------------------------------------===//

    /// Fills the position cache from the target (see the .cpp).
    void Layout();
    /// When marked: the largest first index scrolling may reach.
    void UpdateScrollLimit();
    /// Runs a scroll-bar code (kScroll...); with `now` the view scrolls at once.
    void Scroll(int32_t code, int32_t position, int32_t low, int32_t high, bool now);
    /// Lays the axis out again against the snapshot of it before; `delta` receives how
    /// far the pixels from frozenEnd + 1 move (negative: towards the start) and
    /// `bandEnd` the end of the band that moves. 1 when the old and new shown ranges
    /// overlap (pixels may move), 0 when the caller must repaint instead.
    int ScrollDelta(int32_t& delta, int32_t& bandEnd);

    //===-- Indexes --------------------------------------------------------===//

    /// The minimum, raised past the frozen indexes (not in page mode), never above the
    /// maximum.
    int LowestFirst() const;
    bool IsShown(int index) const;
    /// Whether an index of first..last (last itself only with `includeLast`) is shown.
    bool AnyShown(int first, int last, bool includeLast) const;
    /// The first shown index from `target` towards `from` (see the .cpp).
    int FindShown(int from, int target) const;

    //===-- Pixels ---------------------------------------------------------===//

    /// The laid-out index holding `pixel`, into `index`; without one, with `clamp`, the
    /// index after the last laid out (at most the maximum) for a pixel beyond the
    /// frozen end, else the one before the first (at least 0). Whether an index was
    /// found or clamped; without, `index` is 0.
    bool PixelToIndex(int32_t pixel, bool clamp, int& index) const;
    /// The index and the fraction (in 1/`scale` of its size) of `pixel`, measured
    /// with the first index at the frozen end and through the metrics, so frozen
    /// indexes are ignored and pixels outside the pane are found.
    void PixelToFraction(int32_t pixel, int32_t scale, int& index, int32_t& fraction) const;
    /// The pixels of first..last in `part`: from the cache where laid out, extrapolated
    /// with the metrics before and after it. `start` is the first pixel of `first`,
    /// `end` the last of `last`.
    void IndexRangeToPixels(int first, int last, AxisPart part, int32_t& start, int32_t& end) const;
    /// The span of the laid-out part of first..last in `part`, with the heavier line
    /// after it, clamped to the part; whether any of it is laid out.
    bool VisibleRangeToPixels(int first, int last, AxisPart part, int32_t& start, int32_t& end) const;
    /// The grid line nearest to `pixel`.
    int32_t SnapPixel(int32_t pixel, int32_t scale) const;

    //===-- State ----------------------------------------------------------===//

    uint16_t GetFlags() const { return m_flags; }
    bool IsRows() const { return (m_flags & kAxisRows) != 0; }
    bool IsPageMode() const { return (m_flags & kAxisPageMode) != 0; }
    bool IsRequestPending() const { return (m_flags & kAxisRequestPending) != 0; }
    int32_t GetHeadingEnd() const { return m_headingEnd; }
    int32_t GetFrozenEnd() const { return m_frozenEnd; }
    int32_t GetUsedEnd() const { return m_usedEnd; }
    int32_t GetOrigin() const { return m_origin; }
    int32_t GetExtent() const { return m_extent; }
    uint16_t GetFrozenStart() const { return m_frozenStart; }
    uint16_t GetFrozenCount() const { return m_frozenCount; }
    int GetFrozenEntries() const { return m_frozenEntries; }
    int GetFirst() const { return m_first; }
    int GetLastShown() const { return m_lastShown; }
    int GetTarget() const { return m_target; }
    int GetLastFullyVisible() const { return m_lastFullyVisible; }
    int GetMinimum() const { return m_minimum; }
    int GetMaximum() const { return m_maximum; }
    int GetScrollLimit() const { return m_scrollLimit; }
    uint16_t GetLastIndex() const { return m_lastIndex; }
    /// The first scrollable index the view shows or will show once laid out.
    int GetScrollPosition() const { return (m_flags & kAxisLayoutFirst) ? m_target : m_first; }
    int GetEntryCount() const { return m_entries; }
    const AxisEntry& GetEntry(int n) const { return m_cache[size_t(n)]; }

    /// Makes this axis a copy of `other`'s fields and layout (the snapshot).
    void CopyFrom(const SheetAxis& other);

private:
    const SheetMetrics& Metrics() const;
    const PageBreakList* Breaks() const;
    bool BreakFollows(const PageBreakList* breaks, int index) const;
    /// Sets the target and the one request flag `flag`, clearing the other.
    void RequestLayout(int index, uint16_t flag);
    /// The target for a last-fully-visible request: the smallest index whose run to
    /// the target's next shown index fits.
    int FirstForLast(int last) const;
    /// The cache entry holding `pixel` among entries [from, to), or -1.
    int FindEntry(int32_t pixel, int from, int to) const;
    void MarkScrollBarsPending() const;

    uint16_t m_flags = 0;
    int32_t m_headingEnd = 0;
    int32_t m_frozenEnd = 0;
    int32_t m_usedEnd = 0;
    int32_t m_origin = 0;
    int32_t m_extent = 0;
    uint16_t m_frozenStart = 0;
    uint16_t m_frozenCount = 0;
    int16_t m_frozenEntries = 0;
    int16_t m_first = 0;
    int16_t m_lastShown = 0;
    int16_t m_target = 0;
    int16_t m_entries = 0;
    uint16_t m_lastIndex = 0;
    int16_t m_lastFullyVisible = 0;
    int16_t m_minimum = 0;
    int16_t m_maximum = 0;
    int16_t m_scrollLimit = 0;
    SheetPane* m_pane = nullptr;
    std::vector<AxisEntry> m_cache;
};

/// Makes the process-wide layout buffer and snapshot axis when no pane holds them
/// yet, and counts one more holder. Every SheetPane holds them for its lifetime.
/// Throws std::bad_alloc when they cannot be made.
void AcquireSharedAxisState();
/// Counts one holder less; the last one frees them.
void ReleaseSharedAxisState();
/// Whether the shared state exists now (while any pane exists).
bool SharedAxisStateExists();
