//===- foundation/cell_ranges.h - Cell references and cell ranges -*- C++ -*-===//
//
// The packed cell address (CellRef), the rectangular cell range (CSSRange) with its
// set operations, and the range across a span of sheets (CSSRange3D). They carry the
// sheet limits of the whole system: rows 0 to 16383, columns 0 to 255.
//
// Every coordinate is a signed 16-bit number, also on the 64-bit build: formula
// tokens, file records and the cell addresses of the model hold them in that size,
// and arithmetic on them wraps in 16 bits (an offset of a reference may be negative
// or run past the sheet; IsInvalid tells).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

/// Highest row index of a sheet; a sheet has kRowCount rows.
constexpr int16_t kMaxRow = 16383;
constexpr int16_t kRowCount = 16384;
/// Highest column index of a sheet; a sheet has kColCount columns.
constexpr int16_t kMaxCol = 255;
constexpr int16_t kColCount = 256;

/// A cell address packed into one 32-bit word: the row in the low 16 bits, the column
/// in the high 16 bits, each read as a signed 16-bit number. The same layout holds
/// differences of two addresses (offsets), whose halves may be any signed values.
/// Valid addresses have a row from 0 to kMaxRow and a column from 0 to kMaxCol.
class CellRef {
public:
    constexpr CellRef() = default;
    /// Packs the two 16-bit values.
    constexpr CellRef(int16_t row, int16_t col) : m_word(Pack(row, col)) {}

    /// The address whose packed word is `word`, as files and formula tokens store it.
    static constexpr CellRef FromWord(uint32_t word) {
        CellRef ref;
        ref.m_word = word;
        return ref;
    }
    constexpr uint32_t GetWord() const { return m_word; }

    constexpr int16_t GetRow() const { return int16_t(uint16_t(m_word)); }
    constexpr int16_t GetCol() const { return int16_t(uint16_t(m_word >> 16)); }

    /// True when the row lies outside 0..kMaxRow or the column outside 0..kMaxCol.
    constexpr bool IsInvalid() const {
        return GetRow() < 0 || GetRow() > kMaxRow || GetCol() < 0 || GetCol() > kMaxCol;
    }

    /// A new reference: row minus row and column minus column, each wrapping in 16 bits.
    constexpr CellRef Minus(CellRef other) const {
        return CellRef(int16_t(GetRow() - other.GetRow()), int16_t(GetCol() - other.GetCol()));
    }
    /// A new reference: row plus row and column plus column, each wrapping in 16 bits.
    constexpr CellRef Plus(CellRef other) const {
        return CellRef(int16_t(GetRow() + other.GetRow()), int16_t(GetCol() + other.GetCol()));
    }
    /// Minus, in place.
    constexpr CellRef& Subtract(CellRef other) { return *this = Minus(other); }
    /// Plus, in place.
    constexpr CellRef& Add(CellRef other) { return *this = Plus(other); }

    /// Clamps the row into 0..kMaxRow, then the column into 0..kMaxCol.
    constexpr CellRef& Clamp() {
        *this = CellRef(ClampTo(GetRow(), kMaxRow), ClampTo(GetCol(), kMaxCol));
        return *this;
    }

    friend constexpr bool operator==(CellRef, CellRef) = default;

private:
    static constexpr uint32_t Pack(int16_t row, int16_t col) {
        return uint32_t(uint16_t(row)) | uint32_t(uint16_t(col)) << 16;
    }
    static constexpr int16_t ClampTo(int16_t value, int16_t high) {
        return value < 0 ? int16_t(0) : value > high ? high : value;
    }

    uint32_t m_word = 0;
};

static_assert(sizeof(CellRef) == 4, "a cell address is one 32-bit word");

struct CSSRangeBands;

/// A rectangular cell range: first row, first column, last row, last column, each a
/// signed 16-bit number, in this order, so that the first two fields make the first
/// corner and the last two the second. Normalised when first row <= last row and
/// first column <= last column. A range spanning all kRowCount rows covers whole
/// columns; one spanning all kColCount columns covers whole rows; both make the whole
/// sheet. Setters store what they are given; only Normalize orders the corners.
struct CSSRange {
    int16_t firstRow = 0;
    int16_t firstCol = 0;
    int16_t lastRow = 0;
    int16_t lastCol = 0;

    constexpr CSSRange() = default;
    constexpr CSSRange(int16_t r1, int16_t c1, int16_t r2, int16_t c2)
        : firstRow(r1), firstCol(c1), lastRow(r2), lastCol(c2) {}

    /// Sets the four fields as given.
    constexpr CSSRange& Set(int16_t r1, int16_t c1, int16_t r2, int16_t c2) {
        *this = CSSRange(r1, c1, r2, c2);
        return *this;
    }
    /// The same as Set.
    constexpr CSSRange& SetFrom(int16_t r1, int16_t c1, int16_t r2, int16_t c2) {
        return Set(r1, c1, r2, c2);
    }
    /// The single cell at (row, col).
    constexpr CSSRange& SetRowCol(int16_t row, int16_t col) { return Set(row, col, row, col); }
    /// The single cell `ref`.
    constexpr CSSRange& SetCell(CellRef ref) { return SetRowCol(ref.GetRow(), ref.GetCol()); }
    /// The same as SetCell.
    constexpr CSSRange& SetCellRef(CellRef ref) { return SetCell(ref); }
    /// First corner from ref1, second from ref2, as given.
    constexpr CSSRange& SetCornerRefs(CellRef ref1, CellRef ref2) {
        return Set(ref1.GetRow(), ref1.GetCol(), ref2.GetRow(), ref2.GetCol());
    }
    /// Sets the rows only.
    constexpr CSSRange& SetRows(int16_t r1, int16_t r2) {
        firstRow = r1;
        lastRow = r2;
        return *this;
    }
    /// Sets the columns only.
    constexpr CSSRange& SetCols(int16_t c1, int16_t c2) {
        firstCol = c1;
        lastCol = c2;
        return *this;
    }
    /// Exchanges the first and the last row.
    constexpr void SwapRows() { SetRows(lastRow, firstRow); }
    /// Exchanges the first and the last column.
    constexpr void SwapCols() { SetCols(lastCol, firstCol); }
    /// Swaps the rows when the first is greater than the last, then the columns likewise.
    constexpr void Normalize() {
        if (firstRow > lastRow)
            SwapRows();
        if (firstCol > lastCol)
            SwapCols();
    }

    constexpr CellRef FirstCorner() const { return CellRef(firstRow, firstCol); }
    constexpr CellRef LastCorner() const { return CellRef(lastRow, lastCol); }

    /// True when `ref` lies within the rows and the columns, both ends included.
    constexpr bool Contains(CellRef ref) const {
        return firstRow <= ref.GetRow() && ref.GetRow() <= lastRow && firstCol <= ref.GetCol() &&
               ref.GetCol() <= lastCol;
    }
    /// True when the range spans all kRowCount rows (the span is taken in 16 bits).
    constexpr bool IsWholeColumns() const { return int16_t(lastRow - firstRow + 1) == kRowCount; }
    /// True when the range spans all kColCount columns (the span is taken in 16 bits).
    constexpr bool IsWholeRows() const { return int16_t(lastCol - firstCol + 1) == kColCount; }
    constexpr bool IsWholeSheet() const { return IsWholeColumns() && IsWholeRows(); }
    /// True when either corner is an invalid CellRef or the range is not normalised.
    constexpr bool IsInvalid() const {
        return FirstCorner().IsInvalid() || LastCorner().IsInvalid() || firstRow > lastRow ||
               firstCol > lastCol;
    }

    /// Moves the range by `delta`: its row is added to both rows unless the range covers
    /// whole columns, its column to both columns unless the range covers whole rows, so
    /// that whole rows and columns stay whole. Wraps in 16 bits; no clamping.
    constexpr void Offset(CellRef delta) {
        if (!IsWholeColumns())
            SetRows(int16_t(firstRow + delta.GetRow()), int16_t(lastRow + delta.GetRow()));
        if (!IsWholeRows())
            SetCols(int16_t(firstCol + delta.GetCol()), int16_t(lastCol + delta.GetCol()));
    }

    /// Makes this range the overlap of a and b (either may be this range): the larger
    /// first row and column, the smaller last row and column. The fields are written
    /// whether or not the two overlap; returns false when they do not (the result is
    /// then invalid), true otherwise.
    bool Intersect(const CSSRange& a, const CSSRange& b);
    /// Makes this range the smallest one that holds both a and b (either may be this one).
    void Union(const CSSRange& a, const CSSRange& b);
    /// The part of this range not covered by `other`, as at most four disjoint bands:
    /// above the overlap across this range's columns, left and right of it across the
    /// overlap's rows, and below it across this range's columns, in that order. No
    /// overlap gives this range alone; an `other` that covers this range gives none.
    CSSRangeBands Subtract(const CSSRange& other) const;
    /// Clamps both corners as CellRef::Clamp does.
    void Clamp();
    /// Grows the range by `rows` rows above and below and `cols` columns left and right,
    /// stopping at the edges of the sheet (negative amounts shrink it, still within them).
    void InflateRangeClamped(int rows, int cols);

    friend constexpr bool operator==(const CSSRange&, const CSSRange&) = default;
};

static_assert(sizeof(CSSRange) == 8, "four signed 16-bit fields");

/// The part of one range that another does not cover (CSSRange::Subtract): at most
/// four disjoint bands, in the order above, left, right, below. Returned by value, so
/// every caller owns its result and no call overwrites another's.
struct CSSRangeBands {
    uint32_t count = 0;
    CSSRange ranges[4];

    const CSSRange* begin() const { return ranges; }
    const CSSRange* end() const { return ranges + count; }
    /// Appends a band; there is never a fifth.
    void Push(const CSSRange& band);
};

/// A cell range over a span of sheets: first row, first column, first sheet, last row,
/// last column, last sheet, each signed 16-bit, in this order. Sheets are indexes into
/// the workbook's sheet list; their order is the caller's business.
struct CSSRange3D {
    int16_t firstRow = 0;
    int16_t firstCol = 0;
    int16_t firstSheet = 0;
    int16_t lastRow = 0;
    int16_t lastCol = 0;
    int16_t lastSheet = 0;

    /// Sets the first corner only.
    constexpr void SetFirstCorner(int16_t sheet, int16_t row, int16_t col) {
        firstSheet = sheet;
        firstRow = row;
        firstCol = col;
    }
    /// Sets both corners.
    constexpr void Set(int16_t sheet1, int16_t row1, int16_t col1, int16_t sheet2, int16_t row2,
                       int16_t col2) {
        SetFirstCorner(sheet1, row1, col1);
        lastSheet = sheet2;
        lastRow = row2;
        lastCol = col2;
    }
    /// Sets the span of sheets only.
    constexpr void SetSheets(int16_t sheet1, int16_t sheet2) {
        firstSheet = sheet1;
        lastSheet = sheet2;
    }
    /// `range` over the sheets sheet1 to sheet2.
    constexpr void SetFromRange(int16_t sheet1, int16_t sheet2, const CSSRange& range) {
        Set(sheet1, range.firstRow, range.firstCol, sheet2, range.lastRow, range.lastCol);
    }
    /// The rows and columns without the sheets.
    constexpr CSSRange GetRange() const { return CSSRange(firstRow, firstCol, lastRow, lastCol); }

    constexpr bool IsWholeColumns() const { return GetRange().IsWholeColumns(); }
    constexpr bool IsWholeRows() const { return GetRange().IsWholeRows(); }
    /// Moves the rows and columns as CSSRange::Offset does; the sheets stay.
    constexpr void Offset(CellRef delta) {
        CSSRange range = GetRange();
        range.Offset(delta);
        SetFromRange(firstSheet, lastSheet, range);
    }
    /// True when the cell lies inside on all three axes, both ends included.
    constexpr bool ContainsCell(int16_t sheet, int16_t row, int16_t col) const {
        return firstSheet <= sheet && sheet <= lastSheet && GetRange().Contains(CellRef(row, col));
    }
    /// True when both corners of `other` lie inside this one.
    constexpr bool ContainsRange(const CSSRange3D& other) const {
        return ContainsCell(other.firstSheet, other.firstRow, other.firstCol) &&
               ContainsCell(other.lastSheet, other.lastRow, other.lastCol);
    }
    /// True when a corner cell is invalid or the rows or columns are out of order; the
    /// order of the sheets is not tested.
    constexpr bool IsInvalid() const { return GetRange().IsInvalid(); }

    friend constexpr bool operator==(const CSSRange3D&, const CSSRange3D&) = default;
};

static_assert(sizeof(CSSRange3D) == 12, "six signed 16-bit fields");
