// Span lists: the tiling and "no two equal neighbours" under every setter, checked
// against a plain per-index array over random operation sequences; the cursor, the
// copies and moves, the table compaction's renumbering, failures while splitting, and
// the pair lists.
#include "model/span_list.h"

#include "foundation/exceptions.h"
#include "foundation/object_base.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/sheet.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// The attributes of one index as the plain model keeps them (no pending mark).
struct Cell {
    uint16_t size;
    uint16_t format;
    uint16_t flags;
    // Compares size, format and flags together, which lets whole vectors of cells be compared in
    // the tests below.
    bool operator==(const Cell&) const = default;
};

Cell ToCell(const SpanAttributes& a) {
    // Masks the flags so that bits outside the attributes, such as the measuring mark, cannot make
    // a segment differ from the model.
    return {a.size, a.format, static_cast<uint16_t>(a.flags & kSpanAttributeFlags)};
}

/// Fails the test unless the list tiles 0..LastIndex() in order, without two equal
/// neighbours, and its backward links agree with the forward ones.
::testing::AssertionResult IsWellFormed(const SpanList& list) {
    const SpanSegment* s = list.Head();
    if (!s)
        return ::testing::AssertionFailure() << "no segments";
    // With no predecessor and a start at 0, the head covers the first index; the loop then only
    // has to prove that each segment joins the next.
    if (s->first != 0 || s->previous)
        return ::testing::AssertionFailure() << "first segment starts at " << s->first;
    // Stops at the last segment, which has no successor to compare with and is checked after the
    // loop.
    for (; s->next; s = s->next) {
        if (s->first > s->last)
            return ::testing::AssertionFailure() << "empty segment " << s->first << ".." << s->last;
        // Ends are inclusive, so a segment 0..4 must be followed by one that starts at 5, and that
        // one must point back to it.
        if (s->next->first != s->last + 1 || s->next->previous != s)
            return ::testing::AssertionFailure() << "gap or bad link after " << s->last;
        if (s->Attributes().Matches(s->next->Attributes()))
            return ::testing::AssertionFailure()
                   << "equal neighbours at " << s->last << "/" << s->next->first;
    }
    // The loop never looks at the last segment's own bounds, so an empty or short tail is caught
    // here.
    if (s->first > s->last || s->last != list.LastIndex())
        return ::testing::AssertionFailure() << "last segment " << s->first << ".." << s->last;
    return ::testing::AssertionSuccess();
}

/// The list as one entry per index.
std::vector<Cell> Expand(const SpanList& list) {
    // Relies on the segments being in order without gaps, since an entry's position in the vector
    // stands for its index. A list 0..255 gives 256 entries.
    std::vector<Cell> cells;
    for (const SpanSegment* s = list.Head(); s; s = s->next)
        for (int i = s->first; i <= s->last; ++i)
            cells.push_back(ToCell(s->Attributes()));
    return cells;
}

/// "first..last:size/format/flags" per segment, for readable expectations.
std::string Describe(const SpanList& list) {
    std::ostringstream out;
    // The flags are printed as a number: 1 is automatic size and 4 is following the default, so a
    // new row list shows 5 and a new column list 4. An outline level is shifted up by three bits,
    // so level 2 shows as 16.
    for (const SpanSegment* s = list.Head(); s; s = s->next)
        out << (s == list.Head() ? "" : " ") << s->first << ".." << s->last << ":" << s->size << "/"
            << s->format << "/" << (s->flags & kSpanAttributeFlags);
    return out.str();
}

constexpr uint16_t kRowDefaultFlags = kSpanAutoSize | kSpanFollowsDefault;

SpanList& FreshRows(SpanList& list) {
    // Rows start with an automatic default at the unmeasured height. Returning the list lets a
    // call be nested inside Describe.
    list.Init(kRowListLastIndex, kSpanUnmeasuredHeight, true, kDefaultRowHeadingSize);
    return list;
}

SpanList& FreshColumns(SpanList& list) {
    list.Init(kColumnListLastIndex, kDefaultColumnWidth, false, kDefaultColumnHeadingSize);
    return list;
}

TEST(SpanListTest, NewListsAreOneDefaultSegment) {
    SpanList rows;
    SpanList columns;
    EXPECT_EQ(Describe(FreshRows(rows)), "0..16383:255/15/5");
    EXPECT_EQ(Describe(FreshColumns(columns)), "0..255:2342/15/4");
    EXPECT_EQ(rows.HeadingSize(), 255);
    EXPECT_EQ(columns.HeadingSize(), 1600);
    EXPECT_TRUE(rows.IsDefaultAutomatic());
    EXPECT_FALSE(columns.IsDefaultAutomatic());

    // A list before Init has no segments at all: lookups give null or 0, and setters must return
    // without creating a segment.
    SpanList empty;
    EXPECT_EQ(empty.Find(3), nullptr);
    EXPECT_EQ(empty.GetSize(3), 0);
    empty.SetFormatRange(0, 10, 30); // nothing to change before Init
    EXPECT_EQ(empty.Head(), nullptr);
}

TEST(SpanListTest, SettingOneRowSplitsAndSettingItBackMerges) {
    SpanList rows;
    FreshRows(rows);
    // The arguments after the range are: follows the default, size, automatic, format, hidden,
    // outline level and collapsed. Row 5 lies inside the only segment, so it is cut into three.
    rows.SetAttributes(5, 5, false, 400, false, 15, false, 0, false);
    EXPECT_EQ(Describe(rows), "0..4:255/15/5 5..5:400/15/0 6..16383:255/15/5");
    // Row 5 now matches both neighbours, so the setter must join all three pieces again, not just
    // two of them.
    rows.SetAttributes(5, 5, true, 255, true, 15, false, 0, false);
    EXPECT_EQ(Describe(rows), "0..16383:255/15/5");
    EXPECT_EQ(rows.SegmentCount(), 1);
}

TEST(SpanListTest, SizeOverTheWholeRangeBecomesTheDefault) {
    SpanList columns;
    FreshColumns(columns);
    // Together with the next line this leaves 3..6 with size 500, 7..9 with size 500 and format
    // 33, and 10..20 with format 33 only.
    columns.SetSizeOverRange(nullptr, 3, 9, 500, false, false);
    columns.SetFormatRange(7, 20, 33);
    // The last argument does not ask for a new default, but the range covers every column and is
    // treated as if it did. Sizes become equal while formats stay, so 3..6 joins 0..2 and 7..9
    // joins 10..20.
    ASSERT_EQ(columns.SetSizeOverRange(nullptr, 0, 255, 3000, false, false), 0);
    EXPECT_EQ(columns.DefaultSize(), 3000);
    EXPECT_EQ(Describe(columns), "0..6:3000/15/4 7..20:3000/33/4 21..255:3000/15/4");
    // A later default change reaches every segment that follows it.
    columns.SetDefaultSize(nullptr, 1200, false);
    EXPECT_EQ(Describe(columns), "0..6:1200/15/4 7..20:1200/33/4 21..255:1200/15/4");
}

TEST(SpanListTest, SizeZeroHidesNothingAndANonzeroSizeUnhides) {
    struct Case {
        uint16_t size;
        bool hiddenBefore;
        bool hiddenAfter;
    };
    // Size 0 leaves the hidden flag as it finds it, set or clear, while 300 clears it. Hiding and
    // a zero size are therefore separate states.
    for (const Case& c : {Case{0, false, false}, Case{0, true, true}, Case{300, true, false}}) {
        SpanList columns;
        FreshColumns(columns);
        ASSERT_EQ(columns.SetHidden(4, 6, c.hiddenBefore), 0);
        ASSERT_EQ(columns.SetSizeOverRange(nullptr, 4, 6, c.size, false, false), 0);
        EXPECT_EQ(columns.Find(5)->IsHidden(), c.hiddenAfter) << "size " << c.size;
        EXPECT_TRUE(IsWellFormed(columns));
    }
}

TEST(SpanListTest, DefaultChangeMergesSegmentsThatDifferedOnlyInSize) {
    SpanList columns;
    FreshColumns(columns);
    // Follows the default but carries another size: only a default change brings
    // it in line, and it must then merge with its neighbours.
    columns.SetAttributes(10, 12, true, 999, false, 15, false, 0, false);
    // The middle segment has the same flags and format as its neighbours, so the size 999 is all
    // that keeps the three apart.
    ASSERT_EQ(columns.SegmentCount(), 3);
    columns.SetDefaultSize(nullptr, 1800, false);
    EXPECT_EQ(Describe(columns), "0..255:1800/15/4");
}

TEST(SpanListTest, FindWalksBackwardsFromTheCursor) {
    SpanList rows;
    FreshRows(rows);
    // Makes single rows 100, 102, 104, 106 and 108 with height 300, with default rows between
    // them, so there are many short segments to walk over.
    for (int r = 100; r < 110; r += 2)
        rows.SetAttributes(r, r, false, 300, false, 15, false, 0, false);
    // Looks up the far end first, so that the next lookups have to find segments that lie before
    // the one just found.
    EXPECT_EQ(rows.Find(16000)->last, 16383);
    EXPECT_EQ(rows.Find(0)->first, 0);
    EXPECT_EQ(rows.Find(0)->last, 99);
    // Row 105 is a one-row gap between two set rows and forms a segment of its own.
    EXPECT_EQ(rows.Find(105)->first, 105);
    EXPECT_EQ(rows.Find(104)->size, 300);
    // An index below 0 is taken as 0 and one above 16383 as 16383, so Find gives a segment for
    // every index once the list is initialised.
    EXPECT_EQ(rows.Find(-3)->first, 0) << "indexes outside the list are clamped";
    EXPECT_EQ(rows.Find(20000)->last, 16383);
}

TEST(SpanListTest, NextSegmentWalksTheWholeList) {
    SpanList columns;
    FreshColumns(columns);
    columns.SetFormatRange(10, 19, 40);
    columns.SetFormatRange(30, 39, 41);
    std::vector<int> firsts;
    // NextSegment takes no argument: the list itself remembers where the walk is, so two walks
    // over one list cannot be nested.
    for (SpanSegment* s = columns.FirstSegment(); s; s = columns.NextSegment())
        firsts.push_back(s->first);
    EXPECT_EQ(firsts, (std::vector<int>{0, 10, 20, 30, 40}));
}

TEST(SpanListTest, CopyRangeRepeatsAShortSourceByPeriod) {
    SpanList columns;
    FreshColumns(columns);
    columns.SetSizeOverRange(nullptr, 0, 0, 100, false, false);
    columns.SetSizeOverRange(nullptr, 1, 1, 200, false, false);
    columns.SetSizeOverRange(nullptr, 2, 2, 300, false, false);
    // Column 10 + d takes the attributes of column d % 3. Column 16 has d = 6 and so gets column
    // 0's width, 100.
    columns.CopyRange(10, 7, 0, 3, columns);
    std::vector<uint16_t> sizes;
    for (int c = 10; c < 17; ++c)
        sizes.push_back(columns.GetSize(c));
    EXPECT_EQ(sizes, (std::vector<uint16_t>{100, 200, 300, 100, 200, 300, 100}));
    // Seven columns from 10 end at 16, so 17 must be untouched.
    EXPECT_EQ(columns.GetSize(17), kDefaultColumnWidth);
    EXPECT_TRUE(IsWellFormed(columns));
}

TEST(SpanListTest, CopyRangeFromAnotherListTakesDefaultsPastItsEnd) {
    SpanList rows;
    SpanList columns;
    FreshRows(rows);
    FreshColumns(columns);
    columns.SetFormatRange(254, 255, 50);
    rows.SetFormatRange(0, 999, 60);
    // Sources 250..253 fill rows 0..3 and the formatted 254..255 fill rows 4..5. Sources 256..259
    // do not exist in the column list, so rows 6..9 get the defaults of the row list, which also
    // replace its format 60 there.
    rows.CopyRange(0, 10, 250, 10, columns);
    EXPECT_EQ(Describe(rows),
              "0..3:2342/15/4 4..5:2342/50/4 6..9:255/15/5 10..999:255/60/5 1000..16383:255/15/5");
}

TEST(SpanListTest, MoveBlockLeavesTheUncoveredSourceAtDefaults) {
    SpanList rows;
    FreshRows(rows);
    rows.SetAttributes(10, 19, false, 400, false, 20, false, 2, false);
    // The arguments are destination, source and count. Rows 10..19 go to 12..21 and overlap
    // themselves, so only rows 10 and 11 end up at the defaults.
    rows.MoveBlock(12, 10, 10);
    EXPECT_EQ(Describe(rows), "0..11:255/15/5 12..21:400/20/16 22..16383:255/15/5");
    // Moving up: the tail of the source block is vacated.
    rows.MoveBlock(2, 12, 10);
    EXPECT_EQ(Describe(rows), "0..1:255/15/5 2..11:400/20/16 12..16383:255/15/5");
    // A destination past the end is clipped; the source is vacated wholly.
    rows.MoveBlock(16380, 2, 10);
    EXPECT_EQ(Describe(rows), "0..16379:255/15/5 16380..16383:400/20/16");
}

TEST(SpanListTest, MarkPendingMarksAutomaticSegments) {
    SpanList rows;
    FreshRows(rows);
    rows.SetAttributes(10, 19, false, 400, false, 15, false, 0, false);
    // The range covers three segments, of which the fixed one in the middle must be passed over.
    rows.MarkPending(0, 30);
    EXPECT_TRUE(rows.Find(5)->flags & kSpanMeasurePending);
    EXPECT_FALSE(rows.Find(15)->flags & kSpanMeasurePending) << "a fixed height needs no measuring";
    EXPECT_TRUE(rows.Find(25)->flags & kSpanMeasurePending);
    EXPECT_TRUE(rows.GetFlags() & kSpanListPending);
    // A copy starts with nothing to measure.
    SpanList copy;
    copy.CopyFrom(rows);
    // Describe hides the measuring mark, so the texts agree although the marks differ; the loop
    // below has to read the raw flags.
    EXPECT_EQ(Describe(copy), Describe(rows));
    for (const SpanSegment* s = copy.Head(); s; s = s->next)
        EXPECT_FALSE(s->flags & kSpanMeasurePending);
}

TEST(SpanListTest, SheetMarksAutomaticRowsAndTheirRowObjects) {
    CSSBook book;
    CSSSheet sheet(&book, 0);
    FreshRows(sheet.RowSizes());
    // Makes row objects, because the mark is kept twice: on the segment and on each row that
    // exists.
    sheet.GetRow(3);
    sheet.GetRow(40);
    sheet.RowSizes().SetAttributes(40, 40, false, 300, false, 15, false, 0, false);
    // Passes the sheet, where the other tests pass null, so that marking can reach its row
    // objects. The range covers all rows, so it also makes row 40 automatic again.
    ASSERT_EQ(sheet.RowSizes().SetSizeOverRange(&sheet, 0, 16383, 255, true, true), 0);
    EXPECT_TRUE(sheet.RowAt(3)->GetFlags() & kRowMeasurePending);
    EXPECT_TRUE(sheet.RowSizes().Find(3)->flags & kSpanMeasurePending);

    // Needs a second sheet, since row 3 of the first one already carries the mark. Both belong to
    // the same book, whose flag decides.
    CSSSheet busy(&book, 1);
    FreshRows(busy.RowSizes());
    busy.GetRow(3);
    book.AddFlags(kBookRecalcRunning);
    busy.MarkRowsForAutoHeight(0, 10);
    EXPECT_FALSE(busy.RowAt(3)->GetFlags() & kRowMeasurePending) << "no marks while a recalculation runs";
}

//===-- Random operation sequences against a per-index array ----------------===//

/// Applies one random operation to both the list and the model.
class RandomSpanRun {
public:
    RandomSpanRun(unsigned seed, int lastIndex, bool automaticDefault)
        : m_random(seed), m_model(lastIndex + 1) {
        // The model is filled from the list's own defaults and not from the 300 passed here, so it
        // does not depend on how Init treats the size of an automatic default.
        m_list.Init(static_cast<int16_t>(lastIndex), 300, automaticDefault, 0);
        for (Cell& cell : m_model)
            cell = ToCell(m_list.DefaultAttributes());
    }

    const SpanList& List() const { return m_list; }
    const std::vector<Cell>& Model() const { return m_model; }

    /// Runs one operation; returns its name for the failure message.
    std::string Step() {
        const int last = m_list.LastIndex();
        int a = Pick(0, last);
        int b = Pick(0, last);
        // Swapping keeps the range non-empty: a equals b at the least, which sets a single index.
        if (a > b)
            std::swap(a, b);
        // Few distinct values make equal neighbours, and so merges, common.
        const uint16_t size = static_cast<uint16_t>(Pick(0, 3) * 100);
        // Formats run from 15 to 18, and 15 is what a new list starts with, so a change can also
        // bring an index back to the default.
        const uint16_t format = static_cast<uint16_t>(15 + Pick(0, 3));
        switch (Pick(0, 9)) {
        case 0: {
            // Takes any combination of the low seven bits. The model stores them as drawn, so the
            // list must take them apart into separate arguments and put the same number together
            // again.
            const uint16_t flags = static_cast<uint16_t>(Pick(0, 127));
            m_list.SetAttributes(a, b, flags & kSpanFollowsDefault, size, flags & kSpanAutoSize, format,
                                 flags & kSpanHidden, (flags & kSpanOutlineMask) >> kSpanOutlineShift,
                                 flags & kSpanCollapsed);
            for (int i = a; i <= b; ++i)
                m_model[i] = {size, format, flags};
            return "SetAttributes";
        }
        case 1: {
            const bool automatic = Pick(0, 1);
            bool asDefault = Pick(0, 3) == 0;
            EXPECT_EQ(m_list.SetSizeOverRange(nullptr, a, b, size, automatic, asDefault), 0);
            // A range over the whole list sets the default even when the argument said false, so
            // the model has to follow.
            if (a == 0 && b == last)
                asDefault = true;
            // Must come before the range is written. An automatic default gives its followers the
            // unmeasured height, whereas the range itself keeps the size passed, for example 200;
            // in the other order that 200 would be overwritten.
            if (asDefault)
                ModelDefaultSize(size, automatic);
            for (int i = a; i <= b; ++i) {
                uint16_t& f = m_model[i].flags;
                f = static_cast<uint16_t>(automatic ? f | kSpanAutoSize : f & ~kSpanAutoSize);
                f = static_cast<uint16_t>(asDefault ? f | kSpanFollowsDefault : f & ~kSpanFollowsDefault);
                // Only a nonzero size unhides; size 0 leaves the hidden bit alone.
                if (size != 0)
                    f &= static_cast<uint16_t>(~kSpanHidden);
                m_model[i].size = size;
            }
            return "SetSizeOverRange";
        }
        case 2: {
            const bool automatic = Pick(0, 1);
            // No range is given: every index that follows the default changes, wherever it lies.
            m_list.SetDefaultSize(nullptr, size, automatic);
            ModelDefaultSize(size, automatic);
            return "SetDefaultSize";
        }
        case 3: {
            const bool hidden = Pick(0, 1);
            EXPECT_EQ(m_list.SetHidden(a, b, hidden), 0);
            for (int i = a; i <= b; ++i)
                m_model[i].flags = static_cast<uint16_t>(hidden ? m_model[i].flags | kSpanHidden
                                                                : m_model[i].flags & ~kSpanHidden);
            return "SetHidden";
        }
        case 4:
            m_list.SetFormatRange(a, b, format);
            for (int i = a; i <= b; ++i)
                m_model[i].format = format;
            return "SetFormatRange";
        case 5: {
            // Not idempotent, and it makes some formats equal: a mapped piece must not
            // merge with a neighbour that has yet to be mapped.
            auto map = [](uint16_t f) { return static_cast<uint16_t>(15 + (f - 15 + 1) % 3); };
            // The map takes 15 to 16, 16 to 17, 17 to 15 and 18 to 16, so 15 and 18 become equal.
            // An index mapped twice would show, since 15 would end at 17.
            m_list.RemapFormats(a, b, map);
            for (int i = a; i <= b; ++i)
                m_model[i].format = map(m_model[i].format);
            return "RemapFormats";
        }
        case 6: {
            // The count may reach past the end of the list and the period may be 0, so both kinds
            // of clipping get exercised.
            const int count = Pick(1, last + 1);
            const int source = Pick(0, last);
            const int period = Pick(0, 6);
            m_list.CopyRange(a, count, source, period, m_list);
            // The list copies within itself, so source and destination can overlap. Reading from
            // this snapshot makes every index take the value from before the operation.
            const std::vector<Cell> before = m_model;
            const int n = std::min(count, last - a + 1);
            // A period of 0 counts as 1, and one longer than the copied range is cut to it. With
            // last 40, a 38, count 10 and period 5, n is 3 and the step is 3.
            const int step = std::clamp(period, 1, n);
            for (int d = 0; d < n; ++d) {
                const int s = source + d % step;
                m_model[a + d] = s <= last ? before[s] : ToCell(m_list.DefaultAttributes());
            }
            return "CopyRange";
        }
        case 7: {
            // Keeps the count at 1 or more for every list length used here; the shortest, with
            // last index 7, gives 1 to 3.
            const int count = Pick(1, last / 2);
            const int source = Pick(0, last);
            const int destination = Pick(0, last);
            m_list.MoveBlock(destination, source, count);
            const std::vector<Cell> before = m_model;
            // Cuts the block to the source indexes that exist.
            const int n = std::min(count, last - source + 1);
            // Clears the whole source first and writes the destination from the snapshot
            // afterwards, so where the two overlap the moved values win.
            for (int i = source; i < source + n; ++i)
                m_model[i] = ToCell(m_list.DefaultAttributes());
            for (int d = 0; d < n && destination + d <= last; ++d)
                m_model[destination + d] = before[source + d];
            return "MoveBlock";
        }
        case 8: {
            m_list.MarkPending(a, b);
            // The model has no measuring mark, so it is checked on the segments directly. The
            // check goes one way: segments that need the mark must have it, but others are not
            // examined.
            for (const SpanSegment* s = m_list.Head(); s; s = s->next) {
                const bool touches = s->first <= b && s->last >= a;
                // A segment may follow an automatic default without having its own automatic bit,
                // as the random flags can produce; it needs measuring too.
                const bool measured = s->IsAutoSize() || (s->FollowsDefault() && m_list.IsDefaultAutomatic());
                if (touches && measured) {
                    EXPECT_TRUE(s->flags & kSpanMeasurePending) << s->first << ".." << s->last;
                }
            }
            return "MarkPending";
        }
        default: {
            SpanList copy;
            copy.CopyFrom(m_list);
            // Checks the copy here; after it is copied back, the caller's comparison with the
            // model checks the other direction.
            EXPECT_EQ(Expand(copy), m_model);
            EXPECT_TRUE(IsWellFormed(copy));
            m_list.CopyFrom(copy);
            return "CopyFrom";
        }
        }
    }

private:
    // Both ends are included, so Pick(0, 9) chooses among ten operations.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    void ModelDefaultSize(uint16_t size, bool automatic) {
        // An automatic default ignores the size passed and starts again from the unmeasured
        // height.
        const uint16_t defaultSize = automatic ? kSpanUnmeasuredHeight : size;
        for (Cell& cell : m_model) {
            // Indexes with a size of their own are left out, whatever that size is.
            if (!(cell.flags & kSpanFollowsDefault))
                continue;
            cell.size = defaultSize;
            cell.flags =
                static_cast<uint16_t>(automatic ? cell.flags | kSpanAutoSize : cell.flags & ~kSpanAutoSize);
        }
    }

    std::mt19937 m_random;
    SpanList m_list;
    std::vector<Cell> m_model;
};

TEST(SpanListTest, RandomOperationsKeepTheTilingAndMatchAPlainArray) {
    struct Run {
        unsigned seed;
        int lastIndex;
        bool automaticDefault;
    };
    // The list of 8 indexes makes ranges hit both ends often, while 16383 is the real length of a
    // row list. Fixed seeds give the same run each time, so a reported seed and step can be
    // replayed.
    for (const Run& run :
         {Run{1, 40, true}, Run{2, 40, false}, Run{3, 255, false}, Run{4, 7, true}, Run{5, 16383, true}}) {
        RandomSpanRun spans(run.seed, run.lastIndex, run.automaticDefault);
        for (int step = 0; step < 1500; ++step) {
            const std::string operation = spans.Step();
            // Checked before the contents, as Expand counts on a whole tiling. Stopping at the
            // first bad step names the operation that caused it.
            ASSERT_TRUE(IsWellFormed(spans.List()))
                << "seed " << run.seed << " step " << step << " " << operation;
            ASSERT_EQ(Expand(spans.List()), spans.Model())
                << "seed " << run.seed << " step " << step << " " << operation;
        }
    }
}

//===-- Running out of memory while splitting --------------------------------===//

TEST(SpanListTest, FailedSplitLeavesTheListAsItWas) {
    SpanList rows;
    FreshRows(rows);
    // Leaves 150..160 strictly inside one segment, so both of its ends need a cut.
    rows.SetAttributes(100, 199, false, 400, false, 20, false, 0, false);
    const std::string before = Describe(rows);
    // Setting 150..160 needs two new segments: failing the first or the second
    // allocation must leave the chain untouched.
    for (int allowed : {0, 1}) {
        // Lets the given number of segment allocations succeed and fails the ones after it; -1
        // turns the failures off. The setting outlives the call, so each use is followed by a
        // reset.
        FailSpanSegmentAllocationsAfter(allowed);
        EXPECT_THROW(rows.SetFormatRange(150, 160, 30), CSSMemoryException);
        FailSpanSegmentAllocationsAfter(-1);
        EXPECT_EQ(Describe(rows), before) << allowed << " allocations allowed";
        EXPECT_TRUE(IsWellFormed(rows));
    }
    // The codes of the setters that report instead of throwing.
    FailSpanSegmentAllocationsAfter(0);
    // Code 3 stands for the same shortage that SetFormatRange reports by throwing.
    EXPECT_EQ(rows.SetHidden(150, 160, true), 3);
    EXPECT_EQ(rows.SetSizeOverRange(nullptr, 150, 160, 500, false, false), 3);
    FailSpanSegmentAllocationsAfter(-1);
    EXPECT_EQ(Describe(rows), before);
}

TEST(SpanListTest, FailureHalfwayThroughARangeKeepsTheTilingWhole) {
    SpanList columns;
    FreshColumns(columns);
    // Gives 64 segments of four columns each. Column 2 falls inside 0..3 and column 253 inside
    // 252..255, so both ends of the range cut a segment.
    for (int c = 0; c < 256; c += 8)
        columns.SetFormatRange(c, c + 3, 40);
    // The first piece of 2..253 splits one segment, the last one needs a second split.
    FailSpanSegmentAllocationsAfter(1);
    // Unlike a single split, a range over many segments is not undone when it fails: the columns
    // already done keep 900, and the caller learns of the failure only through the code.
    EXPECT_EQ(columns.SetSizeOverRange(nullptr, 2, 253, 900, false, false), 3);
    EXPECT_EQ(columns.GetSize(2), 900) << "the pieces before the failure are set";
    EXPECT_EQ(columns.GetSize(253), kDefaultColumnWidth);
    FailSpanSegmentAllocationsAfter(-1);
    EXPECT_TRUE(IsWellFormed(columns));
    FailSpanSegmentAllocationsAfter(0);
    // Init must get its new segment before it gives up the old ones.
    EXPECT_THROW(columns.Init(100, 50, false, 0), CSSMemoryException);
    FailSpanSegmentAllocationsAfter(-1);
    EXPECT_EQ(columns.LastIndex(), 255) << "a failed Init keeps the list";
    EXPECT_TRUE(IsWellFormed(columns));
    SpanList copy;
    FreshRows(copy);
    // The column list has far more than three segments, so the copy fails midway, with some new
    // segments already made.
    FailSpanSegmentAllocationsAfter(3);
    EXPECT_THROW(copy.CopyFrom(columns), CSSMemoryException);
    FailSpanSegmentAllocationsAfter(-1);
    EXPECT_EQ(Describe(copy), "0..16383:255/15/5") << "a failed copy keeps the list";
}

//===-- Table compaction ---------------------------------------------------===//

class IdRecord : public PooledRecord {
public:
    CSSObject* Create() const override { return new IdRecord(); }
};

TEST(SpanListTest, CompactionMarksAndRenumbersTheSegmentFormats) {
    CSSBook book;
    CSSSheet sheet(&book, 0);
    FreshRows(sheet.RowSizes());
    FreshColumns(sheet.ColumnSizes());
    CSSObTable& formats = book.CellFormats();
    // Makes records 0 to 25. Only 22, 23 and 25 get used below besides the default's format, which
    // leaves 21 and 24 as gaps to close.
    for (int i = 0; i < 26; ++i)
        *formats.Append() = new IdRecord();
    sheet.RowSizes().SetFormatRange(10, 19, 23);
    sheet.RowSizes().SetFormatRange(20, 29, 25);
    sheet.ColumnSizes().SetFormatRange(3, 3, 22);
    sheet.ColumnSizes().SetFormatRange(4, 4, 4000); // names no record

    // The order matters: forget the old marks, mark what the segments use, give out new numbers,
    // then rewrite the segments. Rewriting before renumbering would find no new numbers, and an
    // unmarked format would lose its record.
    formats.InvalidateFrom(kBuiltinCellFormatCount);
    MarkSpanListFormats(sheet, formats);
    EXPECT_EQ(formats.RecordAt(21)->MapSlot(), kRecordUnmapped);
    for (int used : {22, 23, 25})
        EXPECT_EQ(formats.RecordAt(used)->MapSlot(), kRecordUsed) << used;
    // Used records move down over the gaps: 22 becomes 21, 23 becomes 22 and 25 becomes 23.
    ASSERT_TRUE(formats.RenumberFrom(kBuiltinCellFormatCount));
    RenumberSpanListFormats(sheet, formats);
    EXPECT_EQ(Describe(sheet.RowSizes()), "0..9:255/15/5 10..19:255/22/5 20..29:255/23/5 30..16383:255/15/5");
    // The format that named no record falls back to the default and merges.
    EXPECT_EQ(Describe(sheet.ColumnSizes()), "0..2:2342/15/4 3..3:2342/21/4 4..255:2342/15/4");
}

TEST(SpanListTest, AllFormatsLockedLooksAtEverySegment) {
    CSSBook book;
    for (int i = 0; i < 22; ++i)
        *book.CellFormats().Append() = new CellFormatRecord();
    // Record 21 is the only unlocked one, so the answer depends on whether a segment that uses it
    // is seen.
    static_cast<CellFormatRecord*>(book.CellFormats().RecordAt(21))->SetLocked(false);
    SpanList columns;
    FreshColumns(columns);
    columns.SetFormatRange(5, 5, 20);
    columns.SetFormatRange(6, 6, 3000); // names no record: the default, locked
    EXPECT_TRUE(columns.AllFormatsLocked(book));
    // Puts the unlocked format on the very last column, so a walk that ended one segment early
    // would still answer true.
    columns.SetFormatRange(255, 255, 21);
    EXPECT_FALSE(columns.AllFormatsLocked(book));
}

//===-- Pair lists ---------------------------------------------------------===//

TEST(PairListTest, AppendGetAndClear) {
    PairList pairs;
    pairs.Init();
    // Appends enough pairs to show that the list grows; the second value is three times the index,
    // so entry 77 must hold 231.
    for (uint16_t i = 0; i < 100; ++i)
        pairs.Append(i, static_cast<uint16_t>(i * 3));
    ASSERT_EQ(pairs.Count(), 100);
    uint16_t a = 1;
    uint16_t b = 1;
    EXPECT_TRUE(pairs.Get(77, a, b));
    EXPECT_EQ(a, 77);
    EXPECT_EQ(b, 231);
    // Count() itself is the first index out of range.
    EXPECT_FALSE(pairs.Get(100, a, b));
    EXPECT_FALSE(pairs.Get(-1, a, b));
    // A failed Get sets both outputs to 0. Neither can be negative, so a sum of 0 proves it for
    // both.
    EXPECT_EQ(a + b, 0);
    pairs.Clear();
    EXPECT_EQ(pairs.Count(), 0);
    EXPECT_FALSE(pairs.Get(0, a, b));
    // A cleared list can be filled again without another Init and starts at index 0. The value
    // 65535 is the largest a 16-bit entry can hold.
    pairs.Append(65535, 7);
    EXPECT_TRUE(pairs.Get(0, a, b));
    EXPECT_EQ(a, 65535);
}

} // namespace
