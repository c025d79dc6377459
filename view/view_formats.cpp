//===- view/view_formats.cpp - The view's format commands ------------------===//
//
// The format commands read the common format of the selection into a description
// and change the format of every selected range and heading, on every sheet
// selected in the view, through the range walker; drawing objects change through
// their own fill and line records.
//
// A change that reaches the workbook marks it modified, which tells the host. The
// host may then change the selection or delete sheets, so a command copies what it
// applies to before the first change and finds each sheet again by its index.
//
//===----------------------------------------------------------------------===//

#include "view/sheet_view.h"

#include "api/api_conventions.h"
#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/builtin_formats.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/font_record.h"
#include "model/graphic_object.h"
#include "model/intl_settings.h"
#include "model/number_format.h"
#include "model/palette.h"
#include "model/range_walker.h"
#include "model/rows.h"
#include "model/sheet.h"
#include "model/span_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

/// Palette entries a colour is matched against (the whole palette).
constexpr int kPaletteEntryLimit = kPaletteSize;

/// The built-in formats whose canonical text, given exactly, names the built-in
/// entry itself rather than a parsed copy.
constexpr int kCanonicalBuiltinIds[] = {5,  6,  7,  8,  14, 15, 16, 17, 18, 19,
                                        22, 37, 38, 39, 40, 41, 42, 43, 44};

//===-- What a command applies to ---------------------------------------------===//

/// A copy of the selection's ranges (normalised) and heading flags, taken before
/// the first change can reach the host.
struct SelectionTargets {
    std::vector<CSSRange> ranges;
    bool topLeft = false;
    bool rowHeadings = false;
    bool columnHeadings = false;

    bool HasCellsOrHeadings() const { return !ranges.empty() || topLeft || rowHeadings || columnHeadings; }
};

SelectionTargets TargetsOf(const CSSSelection& selection) {
    SelectionTargets targets;
    for (CSSRange range : selection.GetRanges()) {
        if (range.firstRow > range.lastRow)
            std::swap(range.firstRow, range.lastRow);
        if (range.firstCol > range.lastCol)
            std::swap(range.firstCol, range.lastCol);
        targets.ranges.push_back(range);
    }
    targets.topLeft = selection.GetSelHdrTopLeft() != FALSE;
    targets.rowHeadings = selection.GetSelHdrRow() != FALSE;
    targets.columnHeadings = selection.GetSelHdrCol() != FALSE;
    // A selection of no range, heading or object still has its active cell, which
    // the getters read: the setters change that cell, so what is set reads back.
    if (!targets.HasCellsOrHeadings() && selection.CountObjects() == 0) {
        const CellRef active = selection.GetActiveCell();
        targets.ranges.push_back(
            CSSRange(active.GetRow(), active.GetCol(), active.GetRow(), active.GetCol()));
    }
    return targets;
}

CellRef FirstCorner(const CSSRange& range) {
    return CellRef(range.firstRow, range.firstCol);
}

CellRef LastCorner(const CSSRange& range) {
    return CellRef(range.lastRow, range.lastCol);
}

/// Runs `changeRange` on every target range and, with `withHeadings`, then
/// `changeHeading` on every selected heading's format slot, on each selected sheet
/// in index order. A failure skips the rest of its sheet; the later sheets still
/// change. The answer is the first failure, so that a failing sheet is never hidden
/// behind a later one's success; 0 when every change succeeded.
template <class RangeChange, class HeadingChange>
int32_t ChangeSelectedSheets(CSSView& view, const SelectionTargets& targets, bool withHeadings,
                             RangeChange&& changeRange, HeadingChange&& changeHeading) {
    SheetGroupIter iter(&view);
    ViewPin viewPin(&view);
    BookPin bookPin(iter.book);
    int32_t firstFailure = SSErrorNone;
    iter.index = -1;
    iter.sheet = nullptr;
    while (iter.NextSelectedSheet()) {
        const int index = iter.index;
        CSSBook* book = iter.book;
        iter.sheet = nullptr;
        int32_t code = SSErrorNone;
        // Each change may have reached the host: the sheet is found again each time.
        for (const CSSRange& range : targets.ranges) {
            CSSSheet* sheet = book->GetSheet(index);
            if (sheet == nullptr)
                break;
            if ((code = changeRange(*sheet, range)) != SSErrorNone)
                break;
        }
        if (code == SSErrorNone && withHeadings) {
            const std::pair<bool, CSSSheet::Heading> headings[] = {
                {targets.topLeft, CSSSheet::Heading::TopLeft},
                {targets.rowHeadings, CSSSheet::Heading::Rows},
                {targets.columnHeadings, CSSSheet::Heading::Columns},
            };
            for (const auto& [selected, which] : headings) {
                CSSSheet* sheet = selected ? book->GetSheet(index) : nullptr;
                if (sheet == nullptr)
                    continue;
                if ((code = changeHeading(*sheet, sheet->HeadingFormatSlot(which))) != SSErrorNone)
                    break;
            }
        }
        if (code != SSErrorNone && firstFailure == SSErrorNone)
            firstFailure = code;
    }
    return firstFailure;
}

/// For commands that change no heading.
int32_t NoHeadingChange(CSSSheet&, uint16_t*) {
    return SSErrorNone;
}

//===-- Records and colours ---------------------------------------------------===//

const FontRecord* FontOf(const CSSBook& book, const CellFormatRecord& format) {
    if (const auto* font = dynamic_cast<const FontRecord*>(book.Fonts().RecordAt(format.GetFontIndex())))
        return font;
    return dynamic_cast<const FontRecord*>(book.Fonts().RecordAt(0));
}

const ValidationRule* RuleOf(const CSSBook& book, const CellFormatRecord& format) {
    return dynamic_cast<const ValidationRule*>(
        book.ValidationRules().RecordAt(format.GetValidationRuleIndex()));
}

/// The nearest palette entry of the view's book to `color`.
uint8_t NearestEntry(CSSBook& book, COLORREF color, int preferred) {
    book.EnsurePalette();
    return static_cast<uint8_t>(book.GetPalette()->NearestIndex(color, kPaletteEntryLimit, preferred));
}

/// A border side as the gathering compares it: a side without a line has no
/// colour either, whatever colour byte the record carries.
struct Side {
    uint8_t style = 0;
    uint8_t color = 0;

    bool operator==(const Side&) const = default;
};

Side SideOf(const CellFormatRecord& format, int side) {
    const CellBorder& border = format.Border();
    if (border.styles[side] == 0)
        return Side{};
    return Side{border.styles[side], border.colors[side]};
}

/// The value one border of the description takes over the selection: the first
/// value seen, as long as every later one agrees.
struct SideGather {
    bool seen = false;
    bool agrees = true;
    Side value;

    void Take(const Side& side) {
        if (!seen) {
            seen = true;
            value = side;
        } else if (!(side == value)) {
            agrees = false;
        }
    }
    bool Open() const { return agrees; }
};

/// The scratch marks of the cell formats for one selection walk: cleared before
/// the walk and again after it, however it ends. Records are copied with their flag
/// words, so a mark left behind would travel with every later copy (and into files).
class ScratchMarks {
public:
    explicit ScratchMarks(CSSBook& book) : m_book(book) { ClearAll(); }
    ~ScratchMarks() { ClearAll(); }
    ScratchMarks(const ScratchMarks&) = delete;
    ScratchMarks& operator=(const ScratchMarks&) = delete;

    /// Marks `format` visited; false when it was visited already in this walk.
    static bool MarkFirstVisit(CellFormatRecord& format) {
        const uint16_t flags = format.GetAlignmentFlags();
        if ((flags & kVisitedMark) != 0)
            return false;
        format.SetAlignmentFlags(static_cast<uint16_t>(flags | kVisitedMark));
        return true;
    }

private:
    static constexpr uint16_t kVisitedMark = 0x0080;

    void ClearAll() {
        CSSObTable& formats = m_book.CellFormats();
        for (int i = 0; i < formats.GetSize(); ++i)
            if (auto* format = dynamic_cast<CellFormatRecord*>(formats.RecordAt(i)))
                format->SetAlignmentFlags(
                    static_cast<uint16_t>(format->GetAlignmentFlags() & ~kCellFormatScratchMarks));
    }

    CSSBook& m_book;
};

//===-- Gathering the selection's common format -------------------------------===//

/// Fills a description from the selection, as GetSelectionCellFormat says.
class SelectionFormatGatherer {
public:
    SelectionFormatGatherer(CSSView& view, CSSSheet& sheet, const SelectionTargets& targets,
                            CellFormatDesc& desc)
        : m_view(view), m_sheet(sheet), m_book(*sheet.GetBook()), m_targets(targets), m_desc(desc),
          m_active(view.GetActiveCell()) {}

    void Run() {
        const CellFormatRecord& start = m_view.GetActiveCellFormat();
        Describe(start);
        if (m_targets.ranges.empty())
            TakeOwnBorders(start);
        else
            GatherBorders();
        ScratchMarks marks(m_book);
        VisitSelectionFormats();
    }

private:
    //===-- The starting format ---------------------------------------------===//

    COLORREF Rgb(int index) const { return m_view.GetPaletteColor(index); }

    void Describe(const CellFormatRecord& format) {
        CellFormatDesc& d = m_desc;
        d.book = &m_book;
        d.horizontalAlignment = format.GetHorizontalAlignment();
        d.wrap = format.IsWrapped() ? 1 : 0;
        d.verticalAlignment = format.GetVerticalAlignment();
        if (const FontRecord* font = FontOf(m_book, format)) {
            d.fontName.Assign(font->GetFace());
            d.charSet = font->GetCharSet();
            d.fontSize = font->GetHeight();
            d.bold = font->IsBold();
            d.italic = font->IsItalic();
            d.underline = font->IsUnderline();
            d.strikeout = font->IsStrikeout();
            d.fontColor = Rgb(font->GetColor());
        }
        m_numberFormat = format.GetNumberFormatIndex();
        if (const auto* entry =
                dynamic_cast<const NumberFormatEntry*>(m_book.NumberFormats().RecordAt(m_numberFormat))) {
            // The flag word too: applied back, the copy must intern as this very entry.
            d.numberFormat.CopyFrom(*entry);
            d.numberFormat.SetFlagWord(entry->GetFlagWord());
        }
        d.pattern = format.GetPattern();
        d.patternForeground = Rgb(format.GetPatternForeground());
        d.patternBackground = Rgb(format.GetPatternBackground());
        d.locked = format.IsLocked();
        d.hidden = format.IsHidden();
        const ValidationRule* rule = RuleOf(m_book, format);
        d.SetValidationFormula(rule && rule->Formula() ? rule->Formula()->Clone() : nullptr);
        d.validationText.Assign(rule ? rule->Message().GetText() : "");
        m_ruleText = RuleText(rule);
        d.mask |= kCellDescAttributeBits;
    }

    std::string RuleText(const ValidationRule* rule) const {
        return rule ? rule->GetFormulaText(m_book, m_active.GetRow(), m_active.GetCol()) : std::string();
    }

    //===-- Borders -------------------------------------------------------===//

    void SetBorder(int descSide, const Side& side) {
        m_desc.borderStyles[descSide + 2] = side.style;
        m_desc.borderColors[descSide + 2] = Rgb(side.color);
    }

    /// Without ranges the four sides are the starting format's own.
    void TakeOwnBorders(const CellFormatRecord& format) {
        const std::pair<int, int> sides[] = {{kDescBorderTop, kBorderTop},
                                             {kDescBorderLeft, kBorderLeft},
                                             {kDescBorderBottom, kBorderBottom},
                                             {kDescBorderRight, kBorderRight}};
        for (const auto& [descSide, side] : sides)
            SetBorder(descSide, SideOf(format, side));
        m_desc.SetBorderDefined(kDescInsideHorizontal, false);
        m_desc.SetBorderDefined(kDescInsideVertical, false);
    }

    const CellFormatRecord& FormatAt(int row, int column) const {
        return m_sheet.CellFormatOf(m_sheet.CellAt(row, column),
                                    CellRef(static_cast<int16_t>(row), static_cast<int16_t>(column)));
    }

    /// The side of (row, column) as it shows: its own line, else the facing side of
    /// the neighbour across it. Beyond the sheet's edge there is no neighbour, and so
    /// no line.
    Side EffectiveSide(int row, int column, int side) const {
        const Side own = SideOf(FormatAt(row, column), side);
        if (own.style != 0)
            return own;
        int neighbourRow = row;
        int neighbourColumn = column;
        int facing = side;
        switch (side) {
        case kBorderTop:
            --neighbourRow;
            facing = kBorderBottom;
            break;
        case kBorderLeft:
            --neighbourColumn;
            facing = kBorderRight;
            break;
        case kBorderBottom:
            ++neighbourRow;
            facing = kBorderTop;
            break;
        default:
            ++neighbourColumn;
            facing = kBorderLeft;
            break;
        }
        if (neighbourRow < 0 || neighbourRow > kMaxRow || neighbourColumn < 0 || neighbourColumn > kMaxCol)
            return Side{};
        return SideOf(FormatAt(neighbourRow, neighbourColumn), facing);
    }

    uint16_t RowFormat(int row) const {
        const SpanSegment* segment = m_sheet.RowSizes().Find(row);
        return segment ? segment->format : kDefaultCellFormat;
    }

    /// Whether row `row` needs scanning: an existing row always; every position of a
    /// missing row looks as its row format and the columns make it, so a missing row
    /// whose row format (with `key`'s extra bits) was scanned already is skipped.
    bool RowNeedsScan(int row, uint32_t key, std::set<uint32_t>& scanned) const {
        return m_sheet.RowAt(row) != nullptr || scanned.insert(key).second;
    }

    /// Takes the effective side of every position of columns first..last in `row`.
    void TakeAlongRow(SideGather& gather, int row, int first, int last, int side) const {
        for (int column = first; column <= last && gather.Open(); ++column)
            gather.Take(EffectiveSide(row, column, side));
    }

    void GatherRangeBorders(const CSSRange& r, std::array<SideGather, kBorderSideCount>& sides) const {
        SideGather& insideH = sides[kDescInsideHorizontal + 2];
        SideGather& insideV = sides[kDescInsideVertical + 2];
        SideGather& top = sides[kDescBorderTop + 2];
        SideGather& left = sides[kDescBorderLeft + 2];
        SideGather& bottom = sides[kDescBorderBottom + 2];
        SideGather& right = sides[kDescBorderRight + 2];
        if (top.Open())
            TakeAlongRow(top, r.firstRow, r.firstCol, r.lastCol, kBorderTop);
        if (bottom.Open())
            TakeAlongRow(bottom, r.lastRow, r.firstCol, r.lastCol, kBorderBottom);
        std::set<uint32_t> scannedLeft;
        std::set<uint32_t> scannedRight;
        std::set<uint32_t> scannedInsideV;
        std::set<uint32_t> scannedInsideH;
        for (int row = r.firstRow; row <= r.lastRow; ++row) {
            const uint32_t key = RowFormat(row);
            if (left.Open() && RowNeedsScan(row, key, scannedLeft))
                left.Take(EffectiveSide(row, r.firstCol, kBorderLeft));
            if (right.Open() && RowNeedsScan(row, key, scannedRight))
                right.Take(EffectiveSide(row, r.lastCol, kBorderRight));
            // A seam between two columns: the left cell's right side, else the right
            // cell's left side.
            if (r.firstCol < r.lastCol && insideV.Open() && RowNeedsScan(row, key, scannedInsideV))
                TakeAlongRow(insideV, row, r.firstCol, r.lastCol - 1, kBorderRight);
            // A seam between two rows: the upper cell's bottom side, else the lower
            // cell's top side; two missing rows look as their two row formats make them.
            if (row < r.lastRow && insideH.Open() &&
                (m_sheet.RowAt(row) != nullptr || m_sheet.RowAt(row + 1) != nullptr ||
                 scannedInsideH.insert(key << 16 | RowFormat(row + 1)).second))
                TakeAlongRow(insideH, row, r.firstCol, r.lastCol, kBorderBottom);
        }
    }

    void GatherBorders() {
        std::array<SideGather, kBorderSideCount> sides;
        for (const CSSRange& range : m_targets.ranges)
            GatherRangeBorders(range, sides);
        for (int descSide = kDescInsideHorizontal; descSide <= kDescBorderRight; ++descSide) {
            const SideGather& gather = sides[static_cast<size_t>(descSide + 2)];
            // A selection without a seam gives no inner border to agree on.
            const bool common = gather.seen && gather.agrees;
            m_desc.SetBorderDefined(descSide, common);
            SetBorder(descSide, common ? gather.value : Side{});
        }
    }

    //===-- Every other attribute ------------------------------------------===//

    bool AttributesLeft() const { return (m_desc.mask & kCellDescAttributeBits & ~0x3Fu) != 0; }

    /// Visits each distinct format that applies somewhere in the selection once.
    void VisitSelectionFormats() {
        for (const CSSRange& range : m_targets.ranges) {
            std::set<uint32_t> missingRowFormats;
            for (int row = range.firstRow; row <= range.lastRow && AttributesLeft(); ++row) {
                if (m_sheet.RowAt(row) != nullptr)
                    VisitExistingRow(row, range);
                else if (missingRowFormats.insert(RowFormat(row)).second)
                    VisitMissingRow(row, range);
            }
        }
        const std::pair<bool, uint16_t> headings[] = {
            {m_targets.topLeft, m_sheet.GetTopLeftFormat()},
            {m_targets.rowHeadings, m_sheet.GetRowHeadingFormat()},
            {m_targets.columnHeadings, m_sheet.GetColumnHeadingFormat()},
        };
        for (const auto& [selected, format] : headings)
            if (selected)
                Visit(format);
    }

    void VisitExistingRow(int row, const CSSRange& range) {
        for (int column = range.firstCol; column <= range.lastCol && AttributesLeft(); ++column) {
            const ValueCell* cell = m_sheet.CellAt(row, column);
            Visit(cell ? cell->GetFormatIndex() : m_sheet.GetRowColFormat(row, column));
        }
    }

    /// A missing row: its positions take the merges of its row format with the
    /// column formats.
    void VisitMissingRow(int row, const CSSRange& range) {
        const uint16_t rowFormat = RowFormat(row);
        for (const SpanSegment* s = m_sheet.ColumnSizes().Head();
             s && s->first <= range.lastCol && AttributesLeft(); s = s->next)
            if (s->last >= range.firstCol)
                Visit(m_sheet.MergeRowColFormat(rowFormat, s->format));
    }

    void Visit(uint16_t index) {
        auto* format =
            dynamic_cast<CellFormatRecord*>(m_book.CellFormats().RecordAt(ValidCellFormat(m_book, index)));
        if (format == nullptr) {
            Compare(CellFormatRecordOf(m_book, index));
            return;
        }
        if (ScratchMarks::MarkFirstVisit(*format))
            Compare(*format);
    }

    void ClearIf(uint32_t bit, bool differs) {
        if (differs)
            m_desc.SetDefined(bit, false);
    }

    void Compare(const CellFormatRecord& format) {
        CellFormatDesc& d = m_desc;
        ClearIf(ZtCellAlignHorizontal, format.GetHorizontalAlignment() != d.horizontalAlignment);
        ClearIf(ZtCellWordWrap, format.IsWrapped() != (d.wrap != 0));
        ClearIf(ZtCellAlignVertical, format.GetVerticalAlignment() != d.verticalAlignment);
        if (const FontRecord* font = FontOf(m_book, format)) {
            ClearIf(ZtCellFontName, lstrcmpiA(font->GetFace(), d.fontName.GetText()) != 0);
            ClearIf(ZtCellFontCharSet, font->GetCharSet() != d.charSet);
            ClearIf(ZtCellFontSize, font->GetHeight() != d.fontSize);
            ClearIf(ZtCellFontBold, font->IsBold() != d.bold);
            ClearIf(ZtCellFontItalic, font->IsItalic() != d.italic);
            ClearIf(ZtCellFontUnderline, font->IsUnderline() != d.underline);
            ClearIf(ZtCellFontStrikeout, font->IsStrikeout() != d.strikeout);
            ClearIf(ZtCellFontColor, Rgb(font->GetColor()) != d.fontColor);
        }
        ClearIf(ZtCellNumberFormat, format.GetNumberFormatIndex() != m_numberFormat);
        ClearIf(ZtCellPatternStyle, format.GetPattern() != d.pattern);
        ClearIf(ZtCellPatternFG, Rgb(format.GetPatternForeground()) != d.patternForeground);
        ClearIf(ZtCellPatternBG, Rgb(format.GetPatternBackground()) != d.patternBackground);
        ClearIf(ZtCellProtectionLocked, format.IsLocked() != d.locked);
        ClearIf(ZtCellProtectionHidden, format.IsHidden() != d.hidden);
        if (d.IsDefined(ZtCellValidationRule) || d.IsDefined(ZtCellValidationText)) {
            const ValidationRule* rule = RuleOf(m_book, format);
            ClearIf(ZtCellValidationRule, d.IsDefined(ZtCellValidationRule) && RuleText(rule) != m_ruleText);
            ClearIf(ZtCellValidationText,
                    lstrcmpiA(rule ? rule->Message().GetText() : "", d.validationText.GetText()) != 0);
        }
    }

    CSSView& m_view;
    CSSSheet& m_sheet;
    CSSBook& m_book;
    const SelectionTargets& m_targets;
    CellFormatDesc& m_desc;
    CellRef m_active;
    uint16_t m_numberFormat = 0;
    std::string m_ruleText;
};

//===-- Drawing objects -------------------------------------------------------===//

/// Repaints the views of `sheet` and marks the book changed, after the selected
/// objects changed. No object is named: a view told of a change may reach the
/// host, which may delete objects.
void ObjectsChanged(CSSBook& book, CSSSheet* sheet) {
    book.InvalidateViews();
    ForEachView(book.GetFirstView(), [sheet](ModelView* view) {
        if (view->GetSheet() == sheet)
            view->Invalidate(nullptr);
    });
}

/// Calls `change(fill)` on the fill of every selected object that has one and stores
/// the fill back as set by hand (not automatic). True when any object had a fill.
template <class Change>
bool ChangeSelectedFills(CSSSelection& selection, Change change) {
    bool changed = false;
    for (int32_t n = 0; n < selection.CountObjects(); ++n) {
        GraphicObject* object = selection.GetObjectAt(n);
        ObjectFill fill;
        if (object == nullptr || !object->GetFill(fill))
            continue;
        change(fill);
        fill.automatic = 0;
        object->SetFill(fill);
        changed = true;
    }
    return changed;
}

} // namespace

//===-- Reading the format of the selection ------------------------------------===//

const CellFormatRecord& CSSView::GetActiveCellFormat() {
    if (m_book == nullptr || m_sheet == nullptr) {
        static const CellFormatRecord defaultFormat;
        return defaultFormat;
    }
    if (m_selection.GetSelHdrCol())
        return CellFormatRecordOf(*m_book, m_sheet->GetColumnHeadingFormat());
    if (m_selection.GetSelHdrRow())
        return CellFormatRecordOf(*m_book, m_sheet->GetRowHeadingFormat());
    if (m_selection.GetSelHdrTopLeft())
        return CellFormatRecordOf(*m_book, m_sheet->GetTopLeftFormat());
    const CellRef active = m_selection.GetActiveCell();
    return m_sheet->CellFormatOf(m_sheet->GetCellAt(active), active);
}

int32_t CSSView::GetSelectionCellFormat(CellFormatDesc& desc) {
    if (m_book == nullptr || m_sheet == nullptr)
        return SSErrorNoTable;
    const SelectionTargets targets = TargetsOf(m_selection);
    SelectionFormatGatherer(*this, *m_sheet, targets, desc).Run();
    return SSErrorNone;
}

COLORREF CSSView::GetPaletteColor(int32_t index) const {
    if (m_book != nullptr && m_book->GetPalette() != nullptr)
        return m_book->GetPalette()->GetRGB(index);
    // A book's palette starts as the defaults; it is made on first use.
    const PALETTEENTRY& entry = DefaultPaletteEntries()[PaletteEntryIndex(index)];
    return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

//===-- Applying formats to the selection --------------------------------------===//

int32_t CSSView::ApplyFormatToSelection(const CellFormatDesc& desc) {
    if (m_book == nullptr || m_sheet == nullptr)
        return SSErrorNoTable;
    return ChangeSelectedSheets(
        *this, TargetsOf(m_selection), true,
        [&desc](CSSSheet& sheet, const CSSRange& range) {
            return sheet.ApplyFormatDesc(FirstCorner(range), LastCorner(range), desc);
        },
        [&desc](CSSSheet& sheet, uint16_t* heading) {
            return sheet.ApplyFormatDescToHeading(heading, desc);
        });
}

int32_t CSSView::ApplyNumberFormatIndex(uint16_t index) {
    if (m_book == nullptr || m_sheet == nullptr)
        return SSErrorNoTable;
    if (const int32_t code = SSCheckSheetUnprotected(*this))
        return code;
    if (m_book->NumberFormats().RecordAt(index) == nullptr)
        return SSErrorBadArgument;
    return ChangeSelectedSheets(
        *this, TargetsOf(m_selection), false,
        [index](CSSSheet& sheet, const CSSRange& range) {
            return sheet.SetRangeNumberFormat(FirstCorner(range), LastCorner(range), index);
        },
        NoHeadingChange);
}

int32_t CSSView::FormatGeneral() {
    return ApplyNumberFormatIndex(0);
}
int32_t CSSView::FormatFixed() {
    return ApplyNumberFormatIndex(3);
}
int32_t CSSView::FormatFixed2() {
    return ApplyNumberFormatIndex(4);
}
int32_t CSSView::FormatCurrency0() {
    return ApplyNumberFormatIndex(5);
}
int32_t CSSView::FormatCurrency2() {
    return ApplyNumberFormatIndex(7);
}
int32_t CSSView::FormatPercent() {
    return ApplyNumberFormatIndex(9);
}
int32_t CSSView::FormatScientific() {
    return ApplyNumberFormatIndex(11);
}
int32_t CSSView::FormatFraction() {
    return ApplyNumberFormatIndex(13);
}
int32_t CSSView::FormatMdyy() {
    return ApplyNumberFormatIndex(14);
}
int32_t CSSView::FormatHmmampm() {
    // The time of day as the user's clock reads it.
    return ApplyNumberFormatIndex(g_intlSettings.Has(Intl24Hour) ? 20 : 18);
}

//===-- Number-format text -----------------------------------------------------===//

int32_t CSSView::SetNumberFormatText(NumberFormatEntry& format, const char* text, BOOL canonical) {
    if (text == nullptr)
        return SSErrorBadNumberFormat;
    if (canonical && m_book != nullptr) {
        for (int id : kCanonicalBuiltinIds) {
            const char* builtinText = BuiltinFormatCanonicalText(id);
            const auto* builtin =
                dynamic_cast<const NumberFormatEntry*>(m_book->NumberFormats().RecordAt(id));
            if (builtinText && builtin && std::strcmp(builtinText, text) == 0) {
                format.CopyFrom(*builtin);
                format.SetFlagWord(builtin->GetFlagWord());
                return SSErrorNone;
            }
        }
    }
    // Parsed apart, so that a refused text leaves `format` as it was.
    NumberFormatEntry parsed;
    if (!parsed.Parse(text, nullptr, canonical ? FormatTextCanonical : FormatTextLocal))
        return SSErrorBadNumberFormat;
    format.CopyFrom(parsed);
    format.SetFlagWord(parsed.GetFlagWord());
    return SSErrorNone;
}

const char* CSSView::GetNumberFormatText(const NumberFormatRecord& format, BOOL canonical, int32_t id) {
    if (canonical && id != 0)
        if (const char* text = BuiltinFormatCanonicalText(id))
            return text;
    return format.ToText(canonical ? FormatTextCanonical : FormatTextLocal);
}

//===-- Borders and patterns ---------------------------------------------------===//

int32_t CSSView::SetBorder(int32_t outline, int32_t left, int32_t right, int32_t top, int32_t bottom,
                           BOOL shade, COLORREF outlineColor, COLORREF leftColor, COLORREF rightColor,
                           COLORREF topColor, COLORREF bottomColor) {
    if (m_book == nullptr || m_sheet == nullptr)
        return SSErrorNoTable;
    CSSBook& book = *m_book;
    return ApplyBorder(outline, left, right, top, bottom, shade, NearestEntry(book, outlineColor, 0),
                       NearestEntry(book, leftColor, 0), NearestEntry(book, rightColor, 0),
                       NearestEntry(book, topColor, 0), NearestEntry(book, bottomColor, 0));
}

int32_t CSSView::ApplyBorder(int32_t outline, int32_t left, int32_t right, int32_t top, int32_t bottom,
                             BOOL shade, uint8_t outlineColor, uint8_t leftColor, uint8_t rightColor,
                             uint8_t topColor, uint8_t bottomColor) {
    if (m_book == nullptr || m_sheet == nullptr)
        return SSErrorNoTable;
    const bool shaded = shade != FALSE;
    return ChangeSelectedSheets(
        *this, TargetsOf(m_selection), true,
        [&](CSSSheet& sheet, const CSSRange& range) {
            return sheet.SetRangeBorder(FirstCorner(range), LastCorner(range), outline, left, right, top,
                                        bottom, shaded, outlineColor, leftColor, rightColor, topColor,
                                        bottomColor);
        },
        [&](CSSSheet& sheet, uint16_t* heading) {
            return sheet.SetHeadingBorder(heading, outline, left, right, top, bottom, shaded, outlineColor,
                                          leftColor, rightColor, topColor, bottomColor);
        });
}

int32_t CSSView::SetPattern(int32_t pattern, COLORREF foreground, COLORREF background) {
    if (m_book == nullptr || m_sheet == nullptr)
        return SSErrorNoTable;
    if (TargetsOf(m_selection).HasCellsOrHeadings()) {
        CellFormatDesc desc(m_book, true);
        desc.pattern = static_cast<uint16_t>(pattern);
        desc.patternForeground = foreground;
        desc.patternBackground = background;
        desc.SetDefined(ZtCellPatternStyle, true);
        desc.SetDefined(ZtCellPatternFG, true);
        desc.SetDefined(ZtCellPatternBG, true);
        if (const int32_t code = ApplyFormatToSelection(desc))
            return code;
    }
    if (m_book == nullptr || m_selection.CountObjects() == 0)
        return SSErrorNone;
    // A white background stays the automatic background entry.
    return SetObjectsPattern(pattern, NearestEntry(*m_book, foreground, 0),
                             NearestEntry(*m_book, background, 1));
}

int32_t CSSView::SetObjectsPattern(int32_t pattern, uint8_t foreground, uint8_t background) {
    if (m_book == nullptr)
        return SSErrorNone;
    const bool changed = ChangeSelectedFills(m_selection, [&](ObjectFill& fill) {
        fill.pattern = static_cast<uint8_t>(pattern);
        fill.foreground = foreground;
        fill.background = background;
    });
    if (changed)
        ObjectsChanged(*m_book, m_sheet);
    return SSErrorNone;
}

int32_t CSSView::SetObjectsFillPart(FillPart part, uint32_t value) {
    if (m_book == nullptr)
        return SSErrorSelection;
    uint8_t entry = static_cast<uint8_t>(value);
    if (part != FillPart::Pattern)
        entry = NearestEntry(*m_book, static_cast<COLORREF>(value), part == FillPart::Foreground ? 0 : 1);
    const bool changed = ChangeSelectedFills(m_selection, [&](ObjectFill& fill) {
        (part == FillPart::Pattern      ? fill.pattern
         : part == FillPart::Foreground ? fill.foreground
                                        : fill.background) = entry;
    });
    if (!changed)
        return SSErrorSelection;
    ObjectsChanged(*m_book, m_sheet);
    return SSErrorNone;
}

int32_t CSSView::GetPattern(int32_t& pattern, int32_t& foreground, int32_t& background) {
    if (m_selection.CountObjects() == 0) {
        const CellFormatRecord& format = GetActiveCellFormat();
        pattern = format.GetPattern();
        foreground = format.GetPatternForeground();
        background = format.GetPatternBackground();
        return SSErrorNone;
    }
    for (int32_t n = 0; n < m_selection.CountObjects(); ++n) {
        const GraphicObject* object = m_selection.GetObjectAt(n);
        ObjectFill fill;
        if (object != nullptr && object->GetFill(fill)) {
            pattern = fill.pattern;
            foreground = fill.foreground;
            background = fill.background;
            return SSErrorNone;
        }
    }
    return SSErrorSelection;
}

int32_t CSSView::GetPatternColors(int32_t& pattern, COLORREF& foreground, COLORREF& background) {
    int32_t foregroundIndex = 0;
    int32_t backgroundIndex = 0;
    if (const int32_t code = GetPattern(pattern, foregroundIndex, backgroundIndex))
        return code;
    foreground = GetPaletteColor(foregroundIndex);
    background = GetPaletteColor(backgroundIndex);
    return SSErrorNone;
}

//===-- Lines of drawing objects -----------------------------------------------===//

int32_t CSSView::SetLineStyle(int32_t style, COLORREF color, int32_t weight, int32_t mask) {
    if (m_book == nullptr)
        return SSErrorNoTable;
    return SetObjectsLineStyle(style, NearestEntry(*m_book, color, 0), weight, mask);
}

int32_t CSSView::SetObjectsLineStyle(int32_t style, uint8_t color, int32_t weight, int32_t mask) {
    if (m_book == nullptr)
        return SSErrorNone;
    bool changed = false;
    for (int32_t n = 0; n < m_selection.CountObjects(); ++n) {
        GraphicObject* object = m_selection.GetObjectAt(n);
        ObjectLine line;
        if (object == nullptr || !object->GetLine(line))
            continue;
        if (mask & 1)
            line.style = static_cast<uint8_t>(style);
        if (mask & 2)
            line.colour = color;
        if (mask & 4)
            line.weight = static_cast<uint8_t>(weight);
        line.automatic = 0;
        object->SetLine(line);
        changed = true;
    }
    if (changed)
        ObjectsChanged(*m_book, m_sheet);
    return SSErrorNone;
}

int32_t CSSView::ForEachSelectedObject(ObjectLine& line) {
    for (int32_t n = 0; n < m_selection.CountObjects(); ++n) {
        const GraphicObject* object = m_selection.GetObjectAt(n);
        if (object != nullptr && object->GetLine(line))
            return SSErrorNone;
    }
    return SSErrorObjectNotFound;
}

//===-- Validation rules -------------------------------------------------------===//

int32_t CSSView::SetValidationRule(const char* ruleText, const char* messageText) {
    if (m_book == nullptr || m_sheet == nullptr)
        return SSErrorNoTable;
    // Refused before a rule is made, so that a protected sheet leaves even the
    // rule table as it was.
    if (const int32_t code = SSCheckSheetUnprotected(*this))
        return code;
    const CellRef active = m_selection.GetActiveCell();
    auto rule = std::make_unique<ValidationRule>();
    if (const int code = rule->Set(*m_book, active.GetRow(), active.GetCol(), ruleText, messageText))
        return code;
    int index = 0;
    try {
        // The table takes the rule over, also when it throws.
        index = m_book->ValidationRules().FindOrAdd(rule.release());
    } catch (const CSSException&) {
        return SSErrorNoMemory;
    }
    return ApplyValidationIndex(static_cast<uint16_t>(index));
}

int32_t CSSView::ApplyValidationIndex(uint16_t index) {
    if (m_book == nullptr || m_sheet == nullptr)
        return SSErrorNoTable;
    if (const int32_t code = SSCheckSheetUnprotected(*this))
        return code;
    if (m_book->ValidationRules().RecordAt(index) == nullptr)
        return SSErrorBadArgument;
    return ChangeSelectedSheets(
        *this, TargetsOf(m_selection), false,
        [index](CSSSheet& sheet, const CSSRange& range) {
            return sheet.SetRangeValidationRule(FirstCorner(range), LastCorner(range), index);
        },
        NoHeadingChange);
}

//===-- The default font -------------------------------------------------------===//

int32_t CSSView::SetDefaultFont(const char* face, uint8_t charSet, uint16_t height) {
    if (m_book == nullptr)
        return SSErrorNoTable;
    auto* font = dynamic_cast<FontRecord*>(m_book->Fonts().RecordAt(0));
    if (font == nullptr)
        return SSErrorGeneral;
    try {
        // A failed copy of the face leaves the font as it was.
        font->Build(height, font->IsBold(), font->IsItalic(), font->IsUnderline(), font->IsStrikeout(),
                    (font->GetStyle() & kFontOutline) != 0, (font->GetStyle() & kFontShadow) != 0,
                    font->GetColor(), face, charSet);
    } catch (const CSSException&) {
        return SSErrorNoMemory;
    }
    // Every view measures its rows and columns in the default font: each is measured
    // again on the screen and laid out anew.
    CSSBook* book = m_book;
    BookPin pin(book);
    ForEachView(book->GetFirstView(), [](ModelView* view) {
        if (auto* sheetView = dynamic_cast<CSSView*>(view)) {
            if (HDC screen = GetDC(nullptr)) {
                if (sheetView->BeginPaneDraw(screen, FALSE))
                    sheetView->EndPaneDraw();
                ReleaseDC(nullptr, screen);
            }
        }
        view->RefreshAll(TRUE);
    });
    return SSErrorNone;
}
