//===- model/range_walker.h - Format changes over ranges -----------*- C++ -*-===//
//
// A cell does not own its format: it holds an index into the book's interned
// cell-format table, and whole rows and columns hold default indexes in the sheet's
// row and column span lists. Changing the format of a range therefore never edits a
// record in place. The RangeWalker visits every format index the range uses; for each
// distinct source format it makes a changed copy (the visitor's Visit), interns it
// and rewrites the index, remembering the answer per source format, so a range of a
// million cells with three formats costs three copies.
//
// The memo belongs to the walker, not to the records, so a visitor may run another
// walk over the same book. Visitors whose change depends on the position (borders)
// turn the memo off and read the current position instead.
//
// Whole rows and whole columns are changed through their span segments; only the
// positions whose look would come out wrong that way (where a row's own format
// crosses a changed column, or the reverse, and the edges of a position-dependent
// change) get explicit blank cells that carry the right format.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"
#include "model/cell_format.h"

#include <cstdint>
#include <vector>

class CSSBook;
class CSSSheet;

/// `index` when it names a record of the book's cell formats, else 15: an unset or
/// damaged index looks like the default format.
uint16_t ValidCellFormat(const CSSBook& book, uint16_t index);
/// The record of ValidCellFormat(index); the default record when the book has no
/// format 15 yet.
const CellFormatRecord& CellFormatRecordOf(const CSSBook& book, uint16_t index);
/// True when the two indexes name records that look the same (interning's Differs).
bool SameCellFormatLook(const CSSBook& book, uint16_t a, uint16_t b);

/// The engine of every format change over a range or of one heading format.
///
/// Run maps, at their positions: every existing cell of the range; for a plain
/// range every position (creating cells there, and deleting again the blank ones
/// that end up looking as the position looks without a cell); for whole rows or
/// columns the row or column formats. Run never throws: a memory failure ends it
/// with 3, the changes made so far staying; the outermost of nested walks then tidies
/// the book (CSSBook::PrepareForSave), which renumbers the cell formats.
class RangeWalker {
public:
    /// A walk over `range` (normalised here) of `sheet`. With `noMemo` every format
    /// is visited again at every position; with `dense` a plain range is walked
    /// position by position and whole rows and columns with their edges apart,
    /// otherwise only existing cells and whole span segments are mapped.
    RangeWalker(CSSSheet& sheet, const CSSRange& range, bool noMemo, bool dense);
    /// A walk over the one format index `*format` (a heading format), changed in
    /// place.
    RangeWalker(CSSSheet& sheet, uint16_t* format, bool noMemo, bool dense);
    RangeWalker(const RangeWalker&) = delete;
    RangeWalker& operator=(const RangeWalker&) = delete;
    virtual ~RangeWalker() = default;

    /// Runs the walk: 0, or 3 "Insufficient memory." (see the class comment).
    int Run();
    /// The index that format `index` becomes at the current position: 15 for 15
    /// while the keep-default flag is set; else the fixed index when one is set; else
    /// the interned visited copy, remembered per source format unless no-memo is set.
    /// An index that names no record (unset, damaged) counts as 15. Throws
    /// CSSMemoryException.
    uint16_t MapFormat(uint16_t index);

    CSSSheet& Sheet() const { return m_sheet; }
    CSSBook& Book() const { return *m_book; }
    /// The position being mapped (a column or row format is mapped at a position
    /// inside the range's inner rows or columns).
    int CurrentRow() const { return m_row; }
    int CurrentColumn() const { return m_column; }
    /// The walked range; for the single-format form the whole sheet.
    const CSSRange& Range() const { return m_range; }
    bool IsSingleFormat() const { return m_single != nullptr; }

protected:
    /// Changes `format`, a fresh copy of a source record; the walker interns it.
    /// May throw CSSMemoryException.
    virtual void Visit(CellFormatRecord& format) = 0;

    /// Every format maps to `index` without a visit.
    void SetFixedIndex(uint16_t index);
    /// Positions of the requested range's first and last `width` rows and columns
    /// are mapped apart from the inner block (1 unless set).
    void SetEdgeWidth(int width) { m_edgeWidth = width < 1 ? 1 : width; }
    void SetNoMemo(bool noMemo) { m_noMemo = noMemo; }
    /// Rounds the range's numbers to what their new formats show before the views
    /// hear of the change.
    void SetRoundsToDisplayed(bool rounds) { m_rounds = rounds; }
    /// Walks `walked` instead of the requested range (widened so that neighbours'
    /// facing sides change too); whole rows and columns are still decided on the
    /// requested range.
    void SetWalkedRange(const CSSRange& walked);
    /// The range the command asked for.
    const CSSRange& RequestedRange() const { return m_requested; }

private:
    struct Band {
        int first;
        int last;
        bool inner;
    };

    void RunSingle();
    void RunRange();
    void MapExistingCells();
    void MapCellsDense();
    /// Fills the positions of whole rows or columns whose look after the span
    /// change would not be the mapped look of before.
    void FormatIntersections(bool wholeRows, bool wholeCols);
    void ReconcileBlock(const Band& rows, const Band& cols, bool wholeRows, bool wholeCols);
    void MapRows(bool wholeCols);
    void MapColumns();
    /// Deletes the blank constant cells of the range that look as their position
    /// looks without a cell; true when any went.
    bool DeleteRedundantBlanks();
    std::vector<Band> Bands(int first, int last) const;
    int InnerRow() const;
    int InnerColumn() const;
    uint16_t MapAt(uint16_t index, int row, int column);
    uint16_t MapRowFormatAt(uint16_t index, int row, bool keepDefault);

    CSSSheet& m_sheet;
    CSSBook* m_book;
    CSSRange m_range;
    CSSRange m_requested;
    uint16_t* m_single = nullptr;
    std::vector<uint16_t> m_memo;
    int m_row = 0;
    int m_column = 0;
    int m_edgeWidth = 1;
    uint16_t m_fixedIndex = 0;
    bool m_fixed = false;
    bool m_noMemo;
    bool m_dense;
    bool m_keepDefault = false;
    bool m_rounds = false;
};

/// Sets or clears the text-prefix bit (no defined group: the bit is the cell's own).
class TextPrefixVisit : public RangeWalker {
public:
    TextPrefixVisit(CSSSheet& sheet, const CSSRange& range, bool prefix)
        : RangeWalker(sheet, range, false, true), m_prefix(prefix) {}

protected:
    void Visit(CellFormatRecord& format) override;

private:
    bool m_prefix;
};

/// Sets the number-format index; the number group becomes defined. The range's
/// numbers are rounded to what they show.
class NumberFormatVisit : public RangeWalker {
public:
    NumberFormatVisit(CSSSheet& sheet, const CSSRange& range, uint16_t numberFormat)
        : RangeWalker(sheet, range, false, true), m_numberFormat(numberFormat) {
        SetRoundsToDisplayed(true);
    }

protected:
    void Visit(CellFormatRecord& format) override;

private:
    uint16_t m_numberFormat;
};

/// Sets the validation-rule index; the number group (which holds it) becomes defined.
class ValidationVisit : public RangeWalker {
public:
    ValidationVisit(CSSSheet& sheet, const CSSRange& range, uint16_t rule)
        : RangeWalker(sheet, range, false, true), m_rule(rule) {}

protected:
    void Visit(CellFormatRecord& format) override;

private:
    uint16_t m_rule;
};

/// Every format of the range becomes one fixed index; nothing is visited. The
/// range's numbers are rounded to what they show.
class FixedIndexVisit : public RangeWalker {
public:
    FixedIndexVisit(CSSSheet& sheet, const CSSRange& range, uint16_t index)
        : RangeWalker(sheet, range, false, true) {
        SetFixedIndex(index);
        SetRoundsToDisplayed(true);
    }

protected:
    /// Never called: the fixed index needs no copy.
    void Visit(CellFormatRecord&) override {}
};

/// The sides a border command gives: a negative style leaves the side as it is.
struct BorderLines {
    int outline = -1;
    int left = -1;
    int right = -1;
    int top = -1;
    int bottom = -1;
    bool shade = false; ///< carried for the callers; borders do not use it
    uint8_t outlineColor = 0;
    uint8_t leftColor = 0;
    uint8_t rightColor = 0;
    uint8_t topColor = 0;
    uint8_t bottomColor = 0;
};

/// Sets the given sides on every position, and the outline on the range's edges
/// (the single-format form takes the outline on all four sides). Position
/// dependent, so it runs without memo.
class BorderVisit : public RangeWalker {
public:
    BorderVisit(CSSSheet& sheet, const CSSRange& range, const BorderLines& lines)
        : RangeWalker(sheet, range, true, true), m_lines(lines) {}
    BorderVisit(CSSSheet& sheet, uint16_t* format, const BorderLines& lines)
        : RangeWalker(sheet, format, true, true), m_lines(lines) {}

protected:
    void Visit(CellFormatRecord& format) override;

private:
    BorderLines m_lines;
};

/// Applies the attributes a CellFormatDesc's mask gives. Colours are matched to
/// the book's palette, the number format interned, once before the walk
/// (FormatDescWalker::Run); a border widens the walk by the neighbouring row or
/// column, whose facing side is cleared, and nothing else of those neighbours
/// changes.
class FormatDescVisit : public RangeWalker {
public:
    FormatDescVisit(CSSSheet& sheet, const CSSRange& range, const CellFormatDesc& desc);
    FormatDescVisit(CSSSheet& sheet, uint16_t* format, const CellFormatDesc& desc);

protected:
    /// Works out the palette indexes, the number-format index and the walked
    /// range. Throws CSSMemoryException.
    void Prepare();
    void Visit(CellFormatRecord& format) override;

private:
    void ApplyRangeBorders(CellBorder& border) const;
    void ApplySingleBorders(CellBorder& border) const;
    void SetSide(CellBorder& border, int side, int descSide) const;
    void ApplyFont(CellFormatRecord& format) const;
    void ApplyValidation(CellFormatRecord& format) const;
    bool Given(uint32_t bit) const { return m_desc.IsDefined(bit); }
    bool AnyBorderGiven() const { return (m_desc.mask & 0x3F) != 0; }

    const CellFormatDesc& m_desc;
    uint8_t m_borderColors[kBorderSideCount] = {}; ///< palette indexes, index side + 2
    uint16_t m_fontColor = 0;
    uint16_t m_patternForeground = 0;
    uint16_t m_patternBackground = 1;
    uint16_t m_numberFormat = 0;
};

/// FormatDescVisit with its preparation: the walk the format commands run.
class FormatDescWalker : public FormatDescVisit {
public:
    using FormatDescVisit::FormatDescVisit;
    /// Prepares, then walks: 0, or 3 when memory ran out (the number-format entry
    /// made for the walk is then not kept unless the table took it).
    int Run();
};
