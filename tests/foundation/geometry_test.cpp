// Geometry value types: rectangles, cell references, ranges and their set operations,
// range lists in the general pool, 3-D ranges and drawing-object anchors.
#include "foundation/cell_ranges.h"
#include "foundation/exceptions.h"
#include "foundation/memory_pools.h"
#include "foundation/object_anchor.h"
#include "foundation/range_list.h"
#include "foundation/rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Shorthand for the tests below: takes first row, first column, last row, last column as int and
// narrows each to 16 bits. Corners go in exactly as given, so reversed or out-of-sheet ranges can
// be built on purpose.
CSSRange R(int r1, int c1, int r2, int c2) {
    return CSSRange(int16_t(r1), int16_t(c1), int16_t(r2), int16_t(c2));
}

// ---- CSSRect -------------------------------------------------------------------

TEST(Rect, EdgeArithmetic) {
    // The arguments of Inflate and Deflate follow the edges left, top, right, bottom. Inflate(1,
    // 2, 3, 4) gives 10-1, 10-2, 20+3, 20+4, that is (9, 8, 23, 24). The base is const, so each
    // case works on its own copy.
    const CSSRect base(10, 10, 20, 20);
    struct Case {
        const char* what;
        CSSRect result;
        CSSRect expected;
    } cases[] = {
        {"Inflate", CSSRect(base).Inflate(1, 2, 3, 4), CSSRect(9, 8, 23, 24)},
        {"Deflate", CSSRect(base).Deflate(1, 2, 3, 4), CSSRect(11, 12, 17, 16)},
        {"negative Inflate shrinks", CSSRect(base).Inflate(-1, -1, -1, -1), CSSRect(11, 11, 19, 19)},
        {"SetXYWH", CSSRect().SetXYWH(-5, 7, 10, 3), CSSRect(-5, 7, 5, 10)},
        {"OffsetCopy", base.OffsetCopy(-10, 5), CSSRect(0, 15, 10, 25)},
        {"Set", CSSRect().Set(4, 3, 2, 1), CSSRect(4, 3, 2, 1)},
    };
    // SetXYWH turns a size into far edges: -5+10 = 5 and 7+3 = 10. Set does not reorder, so (4, 3,
    // 2, 1) stays with left greater than right.
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    // OffsetCopy leaves its source alone; Set returns the rectangle itself.
    EXPECT_EQ(base, CSSRect(10, 10, 20, 20));
    CSSRect r;
    EXPECT_EQ(&r.Set(1, 2, 3, 4), &r);
}

TEST(Rect, ConvertsToAndFromRECTAndWrapsLikeGdi) {
    RECT rc{-3, 4, 1000, 2000};
    CSSRect r(rc);
    EXPECT_EQ(r, CSSRect(-3, 4, 1000, 2000));
    RECT back = r.ToRECT();
    EXPECT_TRUE(EqualRect(&rc, &back));
    // INT32_MAX + 1 must come back as INT32_MIN. Overflow of a plain signed addition is undefined
    // in C++, so this result can't be relied on if the edges are simply added as int.
    EXPECT_EQ(CSSRect(INT32_MAX, 0, INT32_MAX, 0).OffsetCopy(1, 0).left, INT32_MIN);
}

// ---- CellRef -------------------------------------------------------------------

TEST(CellRef, PacksRowLowAndColumnHigh) {
    EXPECT_EQ(CellRef(1, 2).GetWord(), 0x00020001u);
    // A negative row fills only the low 16 bits. If its sign were extended into the high half, the
    // column would read as -1 instead of 0.
    EXPECT_EQ(CellRef(-1, 0).GetWord(), 0x0000FFFFu);
    // Unpacking has to restore the sign of each half: the low half 0x3FFF is row 16383, the high
    // half 0xFFFE is column -2.
    CellRef ref = CellRef::FromWord(0xFFFE3FFFu);
    EXPECT_EQ(ref.GetRow(), 16383);
    EXPECT_EQ(ref.GetCol(), -2);
}

TEST(CellRef, IsInvalidAtTheSheetLimits) {
    // Valid rows run from 0 to 16383 and valid columns from 0 to 255. The cases stand on both
    // sides of each limit and at the 16-bit extremes; one bad half is enough to make the reference
    // invalid.
    struct Case {
        int row, col;
        bool invalid;
    } cases[] = {{0, 0, false},  {16383, 255, false}, {-1, 0, true},     {16384, 0, true},
                 {0, 256, true}, {0, -1, true},       {-32768, 0, true}, {0, 32767, true}};
    for (const Case& c : cases)
        EXPECT_EQ(CellRef(int16_t(c.row), int16_t(c.col)).IsInvalid(), c.invalid) << c.row << "," << c.col;
}

TEST(CellRef, ArithmeticWrapsEachHalfIn16Bits) {
    // The halves have to be computed apart. Subtracting row 1 from row 0 on the packed word would
    // give 0x00070000 - 1 = 0x0006FFFF and silently turn column 7 into column 6.
    CellRef a(10, 3), b(4, 5);
    EXPECT_EQ(a.Minus(b), CellRef(6, -2));
    EXPECT_EQ(a.Plus(b), CellRef(14, 8));
    // A borrow or carry in one half never reaches the other.
    EXPECT_EQ(CellRef(0, 7).Minus(CellRef(1, 0)), CellRef(-1, 7));
    EXPECT_EQ(CellRef(32767, 0).Plus(CellRef(1, 0)), CellRef(-32768, 0));
    CellRef c = a;
    // Subtract and Add change the reference in place and can be chained. The column passes through
    // -2 on the way (3-5, then +5), so invalid intermediate values must survive unclamped.
    c.Subtract(b).Add(b);
    EXPECT_EQ(c, a);
}

TEST(CellRef, ClampIntoTheSheet) {
    // Row and column are clamped separately, each to its nearest limit: -5 becomes 0 while 300
    // becomes 255.
    EXPECT_EQ(CellRef(-5, 300).Clamp(), CellRef(0, 255));
    EXPECT_EQ(CellRef(20000, -1).Clamp(), CellRef(16383, 0));
    EXPECT_EQ(CellRef(7, 9).Clamp(), CellRef(7, 9));
}

// ---- CSSRange ------------------------------------------------------------------

TEST(Range, CornersShareTheCellRefLayout) {
    CSSRange range = R(1, 2, 3, 4);
    EXPECT_EQ(range.FirstCorner(), CellRef(1, 2));
    EXPECT_EQ(range.LastCorner(), CellRef(3, 4));
    CSSRange fromRefs;
    fromRefs.SetCornerRefs(CellRef(9, 8), CellRef(1, 2));
    EXPECT_EQ(fromRefs, R(9, 8, 1, 2)) << "corners are kept as given";
    fromRefs.Normalize();
    EXPECT_EQ(fromRefs, R(1, 2, 9, 8));
    // A single cell is a range whose two corners are equal, because the last row and column are
    // inclusive.
    EXPECT_EQ(CSSRange().SetCell(CellRef(5, 6)), R(5, 6, 5, 6));
}

TEST(Range, WholeRowsColumnsAndSheet) {
    // Only the span along one axis decides: a row span of 16383 means whole columns, a column span
    // of 255 means whole rows. Columns -40 to 300 therefore still count as whole columns, and rows
    // -8192 to 8191 do too, as 8191 + 8192 = 16383. Callers can't take a true result as proof of a
    // valid range.
    struct Case {
        CSSRange range;
        bool columns, rows;
    } cases[] = {
        {R(0, 7, 16383, 9), true, false},
        {R(0, -40, 16383, 300), true, false},
        {R(4, 0, 4, 255), false, true},
        {R(0, 0, 16383, 255), true, true},
        {R(1, 0, 16383, 255), false, true},
        {R(0, 0, 16382, 254), false, false},
        // The span is taken in 16 bits, whatever the corners are.
        {R(-8192, 0, 8191, 0), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.range.IsWholeColumns(), c.columns) << c.range.firstRow << ".." << c.range.lastRow;
        EXPECT_EQ(c.range.IsWholeRows(), c.rows) << c.range.firstCol << ".." << c.range.lastCol;
        EXPECT_EQ(c.range.IsWholeSheet(), c.columns && c.rows);
    }
}

TEST(Range, OffsetKeepsWholeRowsAndColumnsWhole) {
    const CellRef delta(5, 3);
    CSSRange columns = R(0, 2, 16383, 4);
    // An axis that is already full does not move. Whole columns ignore the row delta of 5 and
    // shift only from 2..4 to 5..7; moving their rows too would push them off the sheet and they
    // would no longer mean whole columns.
    columns.Offset(delta);
    EXPECT_EQ(columns, R(0, 5, 16383, 7));
    CSSRange rows = R(2, 0, 4, 255);
    rows.Offset(delta);
    EXPECT_EQ(rows, R(7, 0, 9, 255));
    CSSRange sheet = R(0, 0, 16383, 255);
    sheet.Offset(delta);
    EXPECT_EQ(sheet, R(0, 0, 16383, 255));
    CSSRange block = R(16380, 1, 16383, 2);
    // An ordinary block moves on both axes, here to row 16380+5 = 16385, beyond the last row
    // 16383. The caller has to test IsInvalid or clamp after an offset.
    block.Offset(delta);
    EXPECT_EQ(block, R(16385, 4, 16388, 5)) << "no clamping";
    EXPECT_TRUE(block.IsInvalid());
}

TEST(Range, IsInvalidAndContains) {
    EXPECT_FALSE(R(0, 0, 16383, 255).IsInvalid());
    // A range is valid only if its corners are ordered on both axes as well as inside the sheet,
    // so corners kept as given may need Normalize first.
    EXPECT_TRUE(R(3, 0, 2, 0).IsInvalid());
    EXPECT_TRUE(R(0, 3, 0, 2).IsInvalid());
    EXPECT_TRUE(R(-1, 0, 2, 0).IsInvalid());
    EXPECT_TRUE(R(0, 0, 2, 256).IsInvalid());
    CSSRange range = R(2, 3, 4, 5);
    // Both corners belong to the range; the cell one row below or one column to the left does not.
    EXPECT_TRUE(range.Contains(CellRef(2, 3)));
    EXPECT_TRUE(range.Contains(CellRef(4, 5)));
    EXPECT_FALSE(range.Contains(CellRef(5, 5)));
    EXPECT_FALSE(range.Contains(CellRef(3, 2)));
}

TEST(Range, IntersectWritesTheFieldsEvenWhenDisjoint) {
    CSSRange result;
    // The result takes the larger first row and the smaller last row: max(0, 5) = 5 and min(4, 9)
    // = 4. The reversed rows mark an empty overlap, so the return value must be checked before the
    // fields are used as a range.
    EXPECT_FALSE(result.Intersect(R(0, 0, 4, 3), R(5, 0, 9, 3)));
    EXPECT_EQ(result.firstRow, 5);
    EXPECT_EQ(result.lastRow, 4);
    // Either operand may be the result itself.
    CSSRange a = R(0, 0, 9, 9);
    EXPECT_TRUE(a.Intersect(a, R(3, 4, 20, 20)));
    EXPECT_EQ(a, R(3, 4, 9, 9));
    CSSRange b = R(3, 4, 5, 6);
    // Union gives the bounding box, not the exact set of cells: rows min(3, 0)..max(5, 1) and
    // columns min(4, 8)..max(6, 9). It therefore also covers cells that lie in neither operand.
    b.Union(R(0, 8, 1, 9), b);
    EXPECT_EQ(b, R(0, 4, 5, 9));
}

TEST(Range, SubtractGivesTheBandsAboveLeftRightBelow) {
    // The bands above and below take the full width, those at the sides only the rows of the
    // overlap, so no corner is counted twice. The sizes 4 + 2 + 2 + 4 make 12 cells, which is 16
    // minus the 4 removed.
    CSSRangeBands bands = R(0, 0, 3, 3).Subtract(R(1, 1, 2, 2));
    ASSERT_EQ(bands.count, 4u);
    EXPECT_EQ(bands.ranges[0], R(0, 0, 0, 3));
    EXPECT_EQ(bands.ranges[1], R(1, 0, 2, 0));
    EXPECT_EQ(bands.ranges[2], R(1, 3, 2, 3));
    EXPECT_EQ(bands.ranges[3], R(3, 0, 3, 3));

    // Zero bands means nothing is left. A disjoint operand gives one band instead, the unchanged
    // first range, so the two outcomes can't be confused.
    EXPECT_EQ(R(1, 1, 2, 2).Subtract(R(0, 0, 3, 3)).count, 0u);
    CSSRangeBands disjoint = R(0, 0, 3, 3).Subtract(R(10, 10, 12, 12));
    ASSERT_EQ(disjoint.count, 1u);
    EXPECT_EQ(disjoint.ranges[0], R(0, 0, 3, 3));

    // At the limits of the sheet: a band of whole rows out of the whole sheet.
    CSSRangeBands sheet = R(0, 0, 16383, 255).Subtract(R(100, 0, 200, 255));
    // The removed rows span every column, so no side bands arise. What stays ends at row 100-1 =
    // 99 and resumes at 200+1 = 201.
    ASSERT_EQ(sheet.count, 2u);
    EXPECT_EQ(sheet.ranges[0], R(0, 0, 99, 255));
    EXPECT_EQ(sheet.ranges[1], R(201, 0, 16383, 255));
}

TEST(Range, SubtractResultsAreIndependentValues) {
    // Each call's bands belong to its caller; a later call does not overwrite them.
    CSSRangeBands first = R(0, 0, 3, 3).Subtract(R(0, 0, 1, 3));
    // The first call removes the top rows at full width and leaves only a band below; this one
    // removes the left columns at full height and leaves only a band at the right.
    CSSRangeBands second = R(5, 5, 9, 9).Subtract(R(5, 5, 9, 6));
    ASSERT_EQ(first.count, 1u);
    EXPECT_EQ(first.ranges[0], R(2, 0, 3, 3));
    ASSERT_EQ(second.count, 1u);
    EXPECT_EQ(second.ranges[0], R(5, 7, 9, 9));
}

// Every range of a small grid against every other, compared with a model that treats
// a range as its set of cells. Ranges of the first operand lie in the grid; the second
// also reaches one cell past each edge, to overlap from outside.
constexpr int kGrid = 6;

// One bit for each cell of the 6 by 6 grid, the highest being 5*6+5 = 35. The shifted 1 must be 64
// bits wide, since shifting an int that far is undefined.
uint64_t CellBit(int row, int col) {
    return uint64_t(1) << (row * kGrid + col);
}

// Cells outside the grid are dropped, which also keeps the shift in CellBit from going negative.
// Nothing is lost for the comparison, because the first operand never leaves the grid. A reversed
// range yields the empty set.
uint64_t CellSet(const CSSRange& r) {
    uint64_t set = 0;
    for (int row = std::max<int>(r.firstRow, 0); row <= std::min<int>(r.lastRow, kGrid - 1); ++row)
        for (int col = std::max<int>(r.firstCol, 0); col <= std::min<int>(r.lastCol, kGrid - 1); ++col)
            set |= CellBit(row, col);
    return set;
}

// Lists each ordered range whose corners lie between low and high, both included. With n values
// per axis there are n(n+1)/2 pairs of rows and as many of columns, so 0..4 gives 15*15 = 225
// ranges.
std::vector<CSSRange> RangesWithin(int low, int high) {
    std::vector<CSSRange> ranges;
    for (int r1 = low; r1 <= high; ++r1)
        for (int r2 = r1; r2 <= high; ++r2)
            for (int c1 = low; c1 <= high; ++c1)
                for (int c2 = c1; c2 <= high; ++c2)
                    ranges.push_back(R(r1, c1, r2, c2));
    return ranges;
}

// The band kinds in their required order: 0 above, 1 left, 2 right, 3 below.
int BandKind(const CSSRange& band, const CSSRange& overlap) {
    // Rows are tested before columns, because a band above or below may span the full width and
    // its columns would say nothing about its kind. A band that passes both row tests shares rows
    // with the overlap, so it lies beside it.
    if (band.lastRow < overlap.firstRow)
        return 0;
    if (band.firstRow > overlap.lastRow)
        return 3;
    return band.lastCol < overlap.firstCol ? 1 : 2;
}

TEST(Range, IntersectAndSubtractMatchACellSetModelOnASmallGrid) {
    const std::vector<CSSRange> inside = RangesWithin(0, kGrid - 2);
    // From -1 to 5 there are 28*28 = 784 ranges, which makes 225*784 = 176,400 pairs. That is
    // still quick, as each cell set is a single word.
    const std::vector<CSSRange> around = RangesWithin(-1, kGrid - 1);
    int failures = 0;
    for (const CSSRange& a : inside) {
        const uint64_t cellsA = CellSet(a);
        for (const CSSRange& b : around) {
            const uint64_t common = cellsA & CellSet(b);
            CSSRange overlap;
            bool overlaps = overlap.Intersect(a, b);
            // The model decides whether an overlap exists. The overlap's cells are compared only
            // when there is one, since the fields of a disjoint result do not form a usable range.
            bool ok = overlaps == (common != 0) && (!overlaps || CellSet(overlap) == common);

            CSSRangeBands bands = a.Subtract(b);
            uint64_t covered = 0;
            // Starts below the first kind, so a band above can pass. Each later kind must be
            // strictly greater, which enforces the order and forbids two bands of the same kind.
            int lastKind = -1;
            ok = ok && bands.count <= 4;
            for (const CSSRange& band : bands) {
                uint64_t cells = CellSet(band);
                // Each band must be a valid, non-empty range and share no cell with the bands
                // before it.
                ok = ok && !band.IsInvalid() && cells != 0 && (covered & cells) == 0;
                covered |= cells;
                // Without an overlap there is nothing to place a band against, so its kind is
                // checked only here.
                if (overlaps) {
                    int kind = BandKind(band, overlap);
                    ok = ok && kind > lastKind;
                    lastKind = kind;
                }
            }
            // Together the bands must cover exactly the cells of A outside B: a missing cell and a
            // surplus one both fail.
            ok = ok && covered == (cellsA & ~common);
            if (!overlaps)
                ok = ok && bands.count == 1 && bands.ranges[0] == a;
            // The counter rises for each failing pair, but only the first five are printed. The
            // final check on the total still reports how many there were.
            if (!ok && ++failures <= 5)
                ADD_FAILURE() << "A rows " << a.firstRow << "-" << a.lastRow << " cols " << a.firstCol << "-"
                              << a.lastCol << ", B rows " << b.firstRow << "-" << b.lastRow << " cols "
                              << b.firstCol << "-" << b.lastCol;
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(Range, ClampAndInflateClampedStayInTheSheet) {
    CSSRange clamped = R(-3, -3, 20000, 999);
    clamped.Clamp();
    EXPECT_EQ(clamped, R(0, 0, 16383, 255));

    // Growing stops at the sheet: 1-2 becomes row 0, 16382+2 becomes 16383 and 254+3 becomes
    // column 255. The amount 40000 does not fit in 16 bits; 10-40000 = -39990 would wrap there to
    // 25546 rather than clamp to 0. Negative amounts shrink the range, as 10+2 = 12 and 20-2 = 18.
    struct Case {
        CSSRange range;
        int rows, cols;
        CSSRange expected;
    } cases[] = {
        {R(1, 0, 5, 5), 2, 2, R(0, 0, 7, 7)},
        {R(10, 10, 16382, 20), 2, 2, R(8, 8, 16383, 22)},
        {R(10, 250, 20, 254), 1, 3, R(9, 247, 21, 255)},
        {R(10, 10, 20, 20), 40000, 0, R(0, 10, 16383, 20)},
        {R(10, 10, 20, 20), -2, -1, R(12, 11, 18, 19)},
    };
    for (const Case& c : cases) {
        CSSRange range = c.range;
        range.InflateRangeClamped(c.rows, c.cols);
        EXPECT_EQ(range, c.expected) << c.rows << "," << c.cols;
    }
}

// ---- CSSRange3D ----------------------------------------------------------------

TEST(Range3D, SheetsAreAThirdAxis) {
    // Sheets 1 to 3 with rows and columns 2 to 5, all ends inclusive. The cells checked are two
    // opposite corners and then one sheet before and one after.
    CSSRange3D cube;
    cube.SetFromRange(1, 3, R(2, 2, 5, 5));
    EXPECT_TRUE(cube.ContainsCell(1, 2, 2));
    EXPECT_TRUE(cube.ContainsCell(3, 5, 5));
    EXPECT_FALSE(cube.ContainsCell(0, 3, 3));
    EXPECT_FALSE(cube.ContainsCell(4, 3, 3));

    CSSRange3D inner;
    inner.Set(2, 3, 3, 3, 5, 4);
    EXPECT_TRUE(cube.ContainsRange(inner));
    // Rows and columns still fit, but sheet 4 lies past the cube's last sheet 3; one axis sticking
    // out is enough to refuse.
    inner.SetSheets(2, 4);
    EXPECT_FALSE(cube.ContainsRange(inner));

    // A cell delta moves rows and columns only and leaves the sheets where they are.
    cube.Offset(CellRef(1, 2));
    EXPECT_EQ(cube.GetRange(), R(3, 4, 6, 7));
    EXPECT_EQ(cube.firstSheet, 1);
    EXPECT_EQ(cube.lastSheet, 3);

    // The order of the sheets is not part of validity; rows and columns are.
    cube.SetSheets(5, 2);
    EXPECT_FALSE(cube.IsInvalid());
    // The new first row 7 now lies past the last row 6, and this is what makes the cube invalid.
    cube.SetFirstCorner(5, 7, 4);
    EXPECT_TRUE(cube.IsInvalid());
}

// ---- CSSRangeList --------------------------------------------------------------

bool PointsInto(const CSSRangeList& list) {
    auto* p = reinterpret_cast<const char*>(list.GetRanges());
    auto* self = reinterpret_cast<const char*>(&list);
    return p >= self && p < self + sizeof list;
}

std::vector<CSSRange> Contents(const CSSRangeList& list) {
    return {list.begin(), list.end()};
}

TEST(RangeList, OneRangeInPlaceMoreInThePool) {
    CSSRangeList list;
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetRanges(), nullptr);
    list.Add(R(1, 1, 2, 2));
    EXPECT_TRUE(PointsInto(list));
    // The second range moves the list out of its in-place storage, so a pointer taken from
    // GetRanges earlier must not be kept across an Add. The reversed corners are stored without
    // being ordered.
    list.AddCorners(CellRef(9, 9), CellRef(3, 3));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_FALSE(PointsInto(list));
    EXPECT_TRUE(IsValidPointer(list.GetRanges(), 2 * sizeof(CSSRange), GeneralPool));
    EXPECT_EQ(Contents(list), (std::vector<CSSRange>{R(1, 1, 2, 2), R(9, 9, 3, 3)}));
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetRanges(), nullptr);
}

TEST(RangeList, AppendCopiesEvenFromItsOwnRanges) {
    CSSRangeList list;
    list.Append(0, nullptr);
    EXPECT_TRUE(list.IsEmpty());
    list.Add(R(0, 0, 0, 0));
    // The source is the list's own storage, first the in-place range and then the pooled array.
    // The old ranges must stay readable until they are copied, though the list grows from 1 to 2
    // and then to 4.
    list.Append(list.GetCount(), list.GetRanges());
    list.Append(list.GetCount(), list.GetRanges());
    EXPECT_EQ(Contents(list), std::vector<CSSRange>(4, R(0, 0, 0, 0)));
    const CSSRange more[] = {R(1, 1, 1, 1), R(2, 2, 2, 2)};
    list.Append(2, more);
    ASSERT_EQ(list.GetCount(), 6u);
    EXPECT_EQ(list[5], R(2, 2, 2, 2));
}

TEST(RangeList, CopiesAndMovesPointAtTheirOwnRange) {
    auto* original = new CSSRangeList;
    EXPECT_TRUE(IsValidPointer(original, sizeof(CSSRangeList), GeneralPool))
        << "lists made with new are pooled";
    // One range sits inside the object, so copying the pointer along with the other members would
    // leave a copy looking into the original.
    original->Add(R(4, 5, 6, 7));
    CSSRangeList copy(*original);
    CSSRangeList assigned;
    assigned.Add(R(0, 0, 1, 1));
    assigned.Add(R(2, 2, 3, 3));
    // The target held two ranges in the pool and must fall back to one in place, not keep pointing
    // at its old array.
    assigned = *original;
    delete original; // Overwrite nothing the copies could still be pointing at.
    for (const CSSRangeList* list : {&copy, &assigned}) {
        EXPECT_TRUE(PointsInto(*list));
        ASSERT_EQ(list->GetCount(), 1u);
        EXPECT_EQ((*list)[0], R(4, 5, 6, 7));
    }

    // A single in-place range can't be handed over by pointer: the new list needs its own copy of
    // it, and the source is left empty with a null pointer.
    CSSRangeList moved(std::move(copy));
    EXPECT_TRUE(PointsInto(moved));
    EXPECT_EQ(moved[0], R(4, 5, 6, 7));
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(copy.GetRanges(), nullptr);

    CSSRangeList pooled;
    pooled.Add(R(1, 1, 1, 1));
    pooled.Add(R(2, 2, 2, 2));
    const CSSRange* array = pooled.GetRanges();
    moved = std::move(pooled);
    EXPECT_EQ(moved.GetRanges(), array) << "a move hands the pooled array over";
    EXPECT_EQ(moved.GetCount(), 2u);
    EXPECT_TRUE(pooled.IsEmpty());

    CSSRangeList deep(moved);
    EXPECT_NE(deep.GetRanges(), moved.GetRanges());
    EXPECT_EQ(Contents(deep), Contents(moved));

    // The reference names the same object, so this is self-assignment by copy, followed by the
    // same through Assign. Freeing the old ranges before reading the source would destroy the
    // contents.
    const CSSRangeList& self = moved;
    moved = self;
    moved.Assign(moved);
    EXPECT_EQ(Contents(moved), (std::vector<CSSRange>{R(1, 1, 1, 1), R(2, 2, 2, 2)}));
}

TEST(RangeList, AppendingPastThePoolThrowsAndKeepsTheList) {
    // GeneralPool refuses a block larger than one of its chunks.
    const std::vector<CSSRange> many(5000, R(7, 7, 7, 7));
    CSSRangeList list;
    list.Add(R(1, 2, 3, 4));
    // A failed append must leave count, storage and contents alone. It is tried with the range in
    // place and again below with a pooled array, whose address must not change either.
    EXPECT_THROW(list.Append(uint32_t(many.size()), many.data()), CSSMemoryException);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_TRUE(PointsInto(list));
    EXPECT_EQ(list[0], R(1, 2, 3, 4));

    list.Add(R(5, 6, 7, 8));
    const CSSRange* array = list.GetRanges();
    EXPECT_THROW(list.Append(uint32_t(many.size()), many.data()), CSSMemoryException);
    EXPECT_EQ(list.GetRanges(), array);
    EXPECT_EQ(Contents(list), (std::vector<CSSRange>{R(1, 2, 3, 4), R(5, 6, 7, 8)}));
    // In 32 bits, 2 + UINT32_MAX wraps to 1 and would pass for a tiny request. The refusal has to
    // come before any copying, as the source holds only 5000 ranges.
    EXPECT_THROW(list.Append(UINT32_MAX, many.data()), CSSMemoryException) << "the count would overflow";
    EXPECT_EQ(list.GetCount(), 2u);
}

// ---- CSSObjectAnchor -----------------------------------------------------------

// The sheet view's part in placing an object, reduced to a uniform grid: every column
// is 64 pixels wide and every row 16 pixels high, and both scale units are 96. The
// rectangle's ends are exclusive: an anchor at the start of column 30 ends at pixel 1920.
class GridView : public ObjectAnchorView {
public:
    // Tests change these two members to imitate a view without usable device metrics.
    BOOL deviceSetUp = TRUE;
    int32_t scaleUnit = 96;

    BOOL EnsureDeviceSetup() override { return deviceSetUp; }
    int32_t GetHorzScaleUnit() override { return scaleUnit; }
    int32_t GetVertScaleUnit() override { return scaleUnit; }
    CSSRect ObjectAnchorToRect(const CSSObjectAnchor& a) override {
        // A column is split into 1024 parts and a row into 256, so dividing by 16 turns either
        // fraction into pixels: 1024/16 = 64 and 256/16 = 16.
        return CSSRect(a.firstCol * 64 + a.firstColFraction / 16, a.firstRow * 16 + a.firstRowFraction / 16,
                       a.lastCol * 64 + a.lastColFraction / 16, a.lastRow * 16 + a.lastRowFraction / 16);
    }
    int32_t RectToAnchor(const CSSRect&, CSSObjectAnchor&) override { return 39; }
};

// Takes both cells first, then their fractions, with row before column in each pair.
CSSObjectAnchor MakeAnchor(int r1, int c1, int r2, int c2, int fr1, int fc1, int fr2, int fc2) {
    return CSSObjectAnchor{int16_t(r1),   int16_t(c1),   int16_t(r2),   int16_t(c2),
                           uint16_t(fr1), uint16_t(fc1), uint16_t(fr2), uint16_t(fc2)};
}

TEST(ObjectAnchor, SetFromCoordsOrdersTheCornersAndSplitsFractions) {
    GridView view;
    CSSObjectAnchor anchor;
    // Each axis is ordered by itself, giving x 1.25..2.5 and y 3..10.75. The whole part is the
    // cell and the rest its fraction: 0.25*1024 = 256, 0.5*1024 = 512 and 0.75*256 = 192.
    ASSERT_EQ(anchor.SetFromCoords(&view, 2.5f, 10.75f, 1.25f, 3.0f), 0);
    EXPECT_EQ(anchor, MakeAnchor(3, 1, 10, 2, 0, 256, 192, 512));
    float x1, y1, x2, y2;
    // These fractions are exact in binary, so the coordinates come back without rounding and can
    // be compared for equality.
    anchor.GetCoords(x1, y1, x2, y2);
    EXPECT_EQ(x1, 1.25f);
    EXPECT_EQ(y1, 3.0f);
    EXPECT_EQ(x2, 2.5f);
    EXPECT_EQ(y2, 10.75f);
}

TEST(ObjectAnchor, SetFromCoordsRefusesAndKeepsTheAnchor) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both ends must lie in 0 <= x < 256 and 0 <= y < 16384. Converting -0.01 to an integer gives
    // 0, so the sign must be tested on the float. NaN fails every ordered comparison, so a test
    // that only looks for values too small or too large would let it through.
    struct Case {
        float x1, y1, x2, y2;
        int32_t code;
    } cases[] = {
        {0.0f, 0.0f, 256.0f, 1.0f, 2},
        {-0.01f, 0.0f, 1.0f, 1.0f, 2},
        {0.0f, 16384.0f, 1.0f, 16380.0f, 2},
        {0.0f, -1.0f, 1.0f, 1.0f, 2},
        {nan, 0.0f, 1.0f, 1.0f, 2},
        {0.0f, 0.0f, 1.0f, nan, 2},
        {0.0f, 0.0f, inf, 1.0f, 2},
        {0.0f, -inf, 1.0f, 1.0f, 2},
        // 20 scale units are 1920 pixels: 30 columns or 120 rows, and not one more.
        {0.0f, 0.0f, 30.0f, 1.0f, 0},
        {0.0f, 0.0f, 30.02f, 1.0f, 2},
        {0.0f, 100.0f, 1.0f, 220.0f, 0},
        {0.0f, 100.0f, 1.0f, 220.1f, 2},
    };
    // The size limit is judged in pixels. For 30.02 the fraction is 20 of 1024, or 20/16 = 1
    // pixel, making 1921. For 220.1 it is 25 of 256, again 1 pixel, so rows 100 to 220.1 also
    // measure 1921 against the allowed 1920.
    GridView view;
    for (const Case& c : cases) {
        // Eight different values, so that a partial write to the anchor before a refusal would
        // show in the comparison.
        const CSSObjectAnchor before = MakeAnchor(1, 2, 3, 4, 5, 6, 7, 8);
        CSSObjectAnchor anchor = before;
        EXPECT_EQ(anchor.SetFromCoords(&view, c.x1, c.y1, c.x2, c.y2), c.code)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        if (c.code != 0) {
            EXPECT_EQ(anchor, before);
        }
    }
}

TEST(ObjectAnchor, SetFromCoordsNeedsAViewWithDeviceMetrics) {
    const CSSObjectAnchor before = MakeAnchor(1, 2, 3, 4, 5, 6, 7, 8);
    CSSObjectAnchor anchor = before;
    EXPECT_EQ(anchor.SetFromCoords(nullptr, 1.0f, 1.0f, 2.0f, 2.0f), 39);
    GridView view;
    view.deviceSetUp = FALSE;
    EXPECT_EQ(anchor.SetFromCoords(&view, 1.0f, 1.0f, 2.0f, 2.0f), 39);
    // The view is asked before the coordinates are looked at.
    EXPECT_EQ(anchor.SetFromCoords(&view, -1.0f, 1.0f, 999.0f, 2.0f), 39);
    view.deviceSetUp = TRUE;
    // A zero scale unit is refused with the same code as a null view or a failed device setup.
    view.scaleUnit = 0;
    EXPECT_EQ(anchor.SetFromCoords(&view, 1.0f, 1.0f, 2.0f, 2.0f), 39);
    // One comparison at the end covers all the refusals above, since each was made on the same
    // anchor.
    EXPECT_EQ(anchor, before);
}

TEST(ObjectAnchor, NormalizeOrdersCellsThenFractions) {
    // Rows and columns are ordered separately, and a fraction travels with its cell: rows 7 and 3
    // swap, so 10 and 200 swap too. Within one cell the fractions decide. If the cells are already
    // in order, a larger first fraction such as 9 against 1 stays, because the cell outweighs it.
    struct Case {
        CSSObjectAnchor anchor, expected;
    } cases[] = {
        {MakeAnchor(5, 1, 5, 1, 100, 0, 20, 0), MakeAnchor(5, 1, 5, 1, 20, 0, 100, 0)},
        {MakeAnchor(7, 1, 3, 1, 10, 0, 200, 0), MakeAnchor(3, 1, 7, 1, 200, 0, 10, 0)},
        {MakeAnchor(0, 9, 0, 2, 0, 5, 0, 900), MakeAnchor(0, 2, 0, 9, 0, 900, 0, 5)},
        {MakeAnchor(0, 4, 0, 4, 0, 1000, 0, 3), MakeAnchor(0, 4, 0, 4, 0, 3, 0, 1000)},
        {MakeAnchor(1, 2, 3, 4, 9, 9, 1, 1), MakeAnchor(1, 2, 3, 4, 9, 9, 1, 1)},
    };
    for (Case& c : cases) {
        c.anchor.Normalize();
        EXPECT_EQ(c.anchor, c.expected);
    }
}

} // namespace
