//===- model/range_formats.cpp - Format changes over ranges ----------------===//
//
// The sheet's range-format commands, each one walk of a RangeWalker visitor, and
// the read side: which format applies at a position with or without a cell, the
// protection test of the edit commands, and rounding a range to what it shows.
//
//===----------------------------------------------------------------------===//

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/range_walker.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <algorithm>
#include <memory>

namespace {

/// The normalised range of two corner cells; false when a corner lies off the sheet.
bool RangeOf(CellRef first, CellRef last, CSSRange& range) {
    if (first.IsInvalid() || last.IsInvalid())
        return false;
    range.SetCornerRefs(first, last);
    if (range.firstRow > range.lastRow)
        std::swap(range.firstRow, range.lastRow);
    if (range.firstCol > range.lastCol)
        std::swap(range.firstCol, range.lastCol);
    return true;
}

/// Whether the values a description gives fit the fields they go to: alignments a
/// record can hold (horizontal 0-6, vertical 0-2) and a font height of 1 to 32767
/// twips. The host fills descriptions; a value that does not fit is refused before
/// anything changes rather than stored as a look no painter or file knows.
bool DescriptionFits(const CellFormatDesc& desc) {
    if (desc.IsDefined(ZtCellAlignHorizontal) && desc.horizontalAlignment > kAlignCenterAcross)
        return false;
    if (desc.IsDefined(ZtCellAlignVertical) && desc.verticalAlignment > kAlignBottom)
        return false;
    if (desc.IsDefined(ZtCellFontSize) && (desc.fontSize < 1 || desc.fontSize > 32767))
        return false;
    return true;
}

uint16_t SegmentFormat(const SpanList& list, int index) {
    const SpanSegment* segment = list.Find(index);
    return segment ? segment->format : kDefaultCellFormat;
}

/// The index that valid row and column formats give a position when they need no
/// merge: the row's when the column's is 15, the column's when the row's is 15 or
/// both are equal. False when each has a format of its own.
bool UnmergedRowColFormat(uint16_t rowFormat, uint16_t columnFormat, uint16_t& format) {
    if (columnFormat == kDefaultCellFormat)
        format = rowFormat;
    else if (rowFormat == kDefaultCellFormat || rowFormat == columnFormat)
        format = columnFormat;
    else
        return false;
    return true;
}

/// The locked bit of what MergeRowColFormat makes of the two formats, without
/// interning anything.
bool MergedIsLocked(const CSSBook& book, uint16_t rowFormat, uint16_t columnFormat) {
    rowFormat = ValidCellFormat(book, rowFormat);
    columnFormat = ValidCellFormat(book, columnFormat);
    if (uint16_t format = kDefaultCellFormat; UnmergedRowColFormat(rowFormat, columnFormat, format))
        return CellFormatRecordOf(book, format).IsLocked();
    const CellFormatRecord& row = CellFormatRecordOf(book, rowFormat);
    return row.Defines(kCellFormatDefinesProtection) ? row.IsLocked()
                                                     : CellFormatRecordOf(book, columnFormat).IsLocked();
}

BorderLines MakeBorderLines(int outline, int left, int right, int top, int bottom, bool shade,
                          uint8_t outlineColor, uint8_t leftColor, uint8_t rightColor, uint8_t topColor,
                          uint8_t bottomColor) {
    BorderLines lines;
    lines.outline = outline;
    lines.left = left;
    lines.right = right;
    lines.top = top;
    lines.bottom = bottom;
    lines.shade = shade;
    lines.outlineColor = outlineColor;
    lines.leftColor = leftColor;
    lines.rightColor = rightColor;
    lines.topColor = topColor;
    lines.bottomColor = bottomColor;
    return lines;
}

/// A heading walk needs the heading formats made; 0 or 3.
int EnsureHeadings(CSSSheet& sheet) {
    try {
        sheet.EnsureHeadingFormats();
        return SSErrorNone;
    } catch (const CSSException&) {
        if (CSSBook* book = sheet.GetBook())
            book->PrepareForSave();
        return SSErrorNoMemory;
    }
}

} // namespace

//===-- Commands --------------------------------------------------------------===//

int CSSSheet::SetRangeNumberFormat(CellRef first, CellRef last, uint16_t numberFormat) {
    CSSRange range;
    if (!RangeOf(first, last, range))
        return SSErrorBadArgument;
    NumberFormatVisit walker(*this, range, numberFormat);
    return walker.Run();
}

int CSSSheet::SetRangeTextPrefix(CellRef cell, bool prefix) {
    CSSRange range;
    if (!RangeOf(cell, cell, range))
        return SSErrorBadArgument;
    TextPrefixVisit walker(*this, range, prefix);
    return walker.Run();
}

int CSSSheet::SetRangeValidationRule(CellRef first, CellRef last, uint16_t rule) {
    CSSRange range;
    if (!RangeOf(first, last, range))
        return SSErrorBadArgument;
    ValidationVisit walker(*this, range, rule);
    return walker.Run();
}

int CSSSheet::SetRangeCellFormat(CellRef first, CellRef last, uint16_t format) {
    CSSRange range;
    if (!RangeOf(first, last, range) || !m_book || !m_book->CellFormats().RecordAt(format))
        return SSErrorBadArgument;
    FixedIndexVisit walker(*this, range, format);
    return walker.Run();
}

int CSSSheet::SetRangeBorder(CellRef first, CellRef last, int outline, int left, int right, int top,
                             int bottom, bool shade, uint8_t outlineColor, uint8_t leftColor,
                             uint8_t rightColor, uint8_t topColor, uint8_t bottomColor) {
    CSSRange range;
    if (!RangeOf(first, last, range))
        return SSErrorBadArgument;
    BorderVisit walker(*this, range,
                       MakeBorderLines(outline, left, right, top, bottom, shade, outlineColor, leftColor,
                                      rightColor, topColor, bottomColor));
    return walker.Run();
}

int CSSSheet::SetHeadingBorder(uint16_t* heading, int outline, int left, int right, int top, int bottom,
                               bool shade, uint8_t outlineColor, uint8_t leftColor, uint8_t rightColor,
                               uint8_t topColor, uint8_t bottomColor) {
    if (!heading)
        return SSErrorBadArgument;
    if (const int code = EnsureHeadings(*this))
        return code;
    auto colorOf = [](int style, uint8_t color) { return style > 0 ? color : uint8_t{0}; };
    BorderVisit walker(*this, heading,
                       MakeBorderLines(outline, left, right, top, bottom, shade,
                                      colorOf(outline, outlineColor), colorOf(left, leftColor),
                                      colorOf(right, rightColor), colorOf(top, topColor),
                                      colorOf(bottom, bottomColor)));
    return walker.Run();
}

int CSSSheet::ApplyFormatDesc(CellRef first, CellRef last, const CellFormatDesc& desc) {
    CSSRange range;
    if (!RangeOf(first, last, range) || !DescriptionFits(desc))
        return SSErrorBadArgument;
    FormatDescWalker walker(*this, range, desc);
    return walker.Run();
}

int CSSSheet::ApplyFormatDescToHeading(uint16_t* heading, const CellFormatDesc& desc) {
    if (!heading || !DescriptionFits(desc))
        return SSErrorBadArgument;
    if (const int code = EnsureHeadings(*this))
        return code;
    FormatDescWalker walker(*this, heading, desc);
    return walker.Run();
}

uint16_t* CSSSheet::HeadingFormatSlot(Heading which) {
    switch (which) {
    case Heading::TopLeft:
        return &m_topLeftFormat;
    case Heading::Rows:
        return &m_rowHeadingFormat;
    case Heading::Columns:
        return &m_columnHeadingFormat;
    }
    return nullptr;
}

//===-- The format at a position ----------------------------------------------===//

uint16_t CSSSheet::MergeRowColFormat(uint16_t rowFormat, uint16_t columnFormat) const {
    if (!m_book)
        return kDefaultCellFormat;
    rowFormat = ValidCellFormat(*m_book, rowFormat);
    columnFormat = ValidCellFormat(*m_book, columnFormat);
    uint16_t unmerged = kDefaultCellFormat;
    if (UnmergedRowColFormat(rowFormat, columnFormat, unmerged))
        return unmerged;
    std::unique_ptr<CellFormatRecord> merged(
        static_cast<CellFormatRecord*>(CellFormatRecordOf(*m_book, columnFormat).Create()));
    merged->Merge(CellFormatRecordOf(*m_book, rowFormat));
    // A merge is a look of its own: the marks a selection walk may have set on the
    // column's record are not this record's, or the walk would take it as visited.
    merged->SetAlignmentFlags(static_cast<uint16_t>(merged->GetAlignmentFlags() & ~kCellFormatScratchMarks));
    return static_cast<uint16_t>(m_book->InternCellFormat(merged.release()));
}

uint16_t CSSSheet::GetRowColFormat(int row, int column) const {
    return MergeRowColFormat(SegmentFormat(m_rowSizes, row), SegmentFormat(m_columnSizes, column));
}

bool CSSSheet::RowColFormatIs(int row, int column, uint16_t format) const {
    if (!m_book)
        return format == kDefaultCellFormat;
    uint16_t shown = kDefaultCellFormat;
    return UnmergedRowColFormat(ValidCellFormat(*m_book, SegmentFormat(m_rowSizes, row)),
                                ValidCellFormat(*m_book, SegmentFormat(m_columnSizes, column)), shown) &&
           shown == format;
}

const CellFormatRecord& CSSSheet::GetCellFormat(CellRef cell) const {
    if (!m_book) {
        static const CellFormatRecord defaultFormat;
        return defaultFormat;
    }
    return CellFormatRecordOf(*m_book, GetRowColFormat(cell.GetRow(), cell.GetCol()));
}

const CellFormatRecord& CSSSheet::CellFormatOf(const ValueCell* cellObject, CellRef cell) const {
    if (cellObject && m_book)
        return CellFormatRecordOf(*m_book, cellObject->GetFormatIndex());
    return GetCellFormat(cell);
}

int CSSSheet::CheckRangeUnlocked(CellRef first, CellRef last) const {
    if (!IsProtected() || !m_book)
        return SSErrorNone;
    CSSRange range;
    if (!RangeOf(first, last, range))
        return SSErrorBadArgument;
    const CSSBook& book = *m_book;
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        const uint16_t rowFormat = SegmentFormat(m_rowSizes, r);
        const CSSRow* row = RowAt(r);
        if (!row) {
            // Every position of a missing row looks as its row and column make it;
            // a run of such rows with one row format is judged once.
            const SpanSegment* segment = m_rowSizes.Find(r);
            int runEnd = segment ? std::min<int>(segment->last, range.lastRow) : r;
            for (int next = r + 1; next <= runEnd; ++next)
                if (RowAt(next)) {
                    runEnd = next - 1;
                    break;
                }
            for (const SpanSegment* s = m_columnSizes.Head(); s && s->first <= range.lastCol; s = s->next)
                if (s->last >= range.firstCol && MergedIsLocked(book, rowFormat, s->format))
                    return SSErrorLockedCellsCannotBeModified;
            r = runEnd;
            continue;
        }
        for (int c = range.firstCol; c <= range.lastCol; ++c) {
            const ValueCell* cell = row->CellAt(c);
            const bool locked = cell ? CellFormatRecordOf(book, cell->GetFormatIndex()).IsLocked()
                                     : MergedIsLocked(book, rowFormat, SegmentFormat(m_columnSizes, c));
            if (locked)
                return SSErrorLockedCellsCannotBeModified;
        }
    }
    return SSErrorNone;
}

void CSSSheet::RoundRangeToDisplayed(CellRef first, CellRef last) {
    CSSRange range;
    if (!m_book || !RangeOf(first, last, range))
        return;
    if (!m_book->KeepsFullPrecision()) {
        RangeCellIter cells(*this, range);
        for (int more = cells.First(); more; more = cells.NextInRow())
            cells.cell->RoundToDisplayed(*m_book);
    }
    m_book->AddFlags(kBookRecalcPending);
}

void CSSSheet::FillBlankCells(const CSSRange& range, uint16_t format) {
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        CSSRow* row = GetRow(r);
        row->EnsureSize(range.lastCol + 1);
        for (int c = range.firstCol; c <= range.lastCol; ++c)
            if (!row->CellAt(c))
                row->GetConstantCell(*this, c)->SetFormatIndex(format);
    }
}

int CSSSheet::DeleteRow(int row) {
    if (row >= 0 && row < GetSize())
        SetAt(row, nullptr);
    return SSErrorNone;
}
