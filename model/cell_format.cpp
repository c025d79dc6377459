//===- model/cell_format.cpp - Cell format records and descriptions --------===//

#include "model/cell_format.h"

#include "model/book.h"
#include "model/cells.h"
#include "model/font_record.h"
#include "model/palette.h"

#include <cassert>

//===-- Pattern rule -----------------------------------------------------------===//

void PatternColorRule(uint16_t pattern, uint16_t& foreground, uint16_t& background) {
    // Differs compares the stored colours even when no pattern is shown, so colours that cannot be
    // seen have to be normalised here. Colours (5, 9) become (0, 1) under pattern 0 and (5, 1)
    // under pattern 1, while pattern 2 leaves them at (5, 9).
    if (pattern == 0) {
        foreground = 0;
        background = 1;
    } else if (pattern == 1) {
        background = 1;
    }
}

//===-- CellFormatRecord -------------------------------------------------------===//

CellFormatRecord::CellFormatRecord(uint16_t font, uint16_t numberFormat, bool locked, bool hidden, bool style,
                                   bool textPrefix, uint16_t parent, uint32_t horizontal, bool wrap,
                                   uint32_t vertical, uint32_t orientation, bool definesNumber,
                                   bool definesFont, bool definesAlignment, bool definesBorder,
                                   bool definesPattern, bool definesProtection, uint16_t pattern,
                                   uint16_t patternForeground, uint16_t patternBackground) {
    // The member initializers have already run, so the measure and reserved words, which Build
    // leaves alone, are 0 here.
    Build(font, numberFormat, locked, hidden, style, textPrefix, parent, horizontal, wrap, vertical,
          orientation, definesNumber, definesFont, definesAlignment, definesBorder, definesPattern,
          definesProtection, pattern, patternForeground, patternBackground);
}

void CellFormatRecord::CellFormatRecordDefault() {
    // The slot is held across the whole-record assignment, so this record ends with its own slot
    // and not that of the temporary.
    const uint16_t slot = MapSlot();
    *this = CellFormatRecord();
    SetMapSlot(slot);
}

void CellFormatRecord::Build(uint16_t font, uint16_t numberFormat, bool locked, bool hidden, bool style,
                             bool textPrefix, uint16_t parent, uint32_t horizontal, bool wrap,
                             uint32_t vertical, uint32_t orientation, bool definesNumber, bool definesFont,
                             bool definesAlignment, bool definesBorder, bool definesPattern,
                             bool definesProtection, uint16_t pattern, uint16_t patternForeground,
                             uint16_t patternBackground) {
    m_font = font;
    m_numberFormat = numberFormat;
    m_validationRule = 0;
    m_formatText = 0;
    // This assignment must come before SetParentIndex: it clears bits 4-15, and SetParentIndex
    // then keeps these four low bits. A locked style gives 0x0005 here, and parent 4095 turns that
    // into 0xFFF5, the default word.
    m_protection =
        static_cast<uint16_t>((locked ? kCellFormatLocked : 0) | (hidden ? kCellFormatHidden : 0) |
                              (style ? kCellFormatStyle : 0) | (textPrefix ? kCellFormatTextPrefix : 0));
    SetParentIndex(parent);
    m_horizontal = horizontal;
    m_vertical = vertical;
    m_orientation = orientation;
    m_alignmentFlags = static_cast<uint16_t>(
        (wrap ? kCellFormatWrap : 0) | (definesNumber ? kCellFormatDefinesNumber : 0) |
        (definesFont ? kCellFormatDefinesFont : 0) | (definesAlignment ? kCellFormatDefinesAlignment : 0) |
        (definesBorder ? kCellFormatDefinesBorder : 0) | (definesPattern ? kCellFormatDefinesPattern : 0) |
        (definesProtection ? kCellFormatDefinesProtection : 0));
    // The two colours are by-value parameters that the rule changes in place. SetPattern stores
    // whatever it is given, so the rule has to run first.
    PatternColorRule(pattern, patternForeground, patternBackground);
    SetPattern(pattern, patternForeground, patternBackground);
    m_memo = kCellFormatNotMapped;
    m_border.Clear();
}

CSSObject* CellFormatRecord::Create() const {
    // The copy keeps its table indexes as they stand, even while the copy context spans two books;
    // translation between books happens in CopyFrom.
    return new CellFormatRecord(*this);
}

namespace {

/// True while the copy context names two different books: then indexes of book
/// tables must be translated between them.
bool CopyingBetweenBooks(const struct CopyContext& context) {
    // A nonzero sameBookCount switches translation off even if the two book pointers differ, and
    // so does a missing source or target book.
    return context.sameBookCount == 0 && context.targetBook && context.sourceBook &&
           context.targetBook != context.sourceBook;
}

/// `index` of `source` as an index of `target`; 0 (every table's built-in default)
/// for an index that names no record of `source`.
uint16_t MapBookIndex(CSSObTable& target, const CSSObTable& source, uint16_t index) {
    if (!source.RecordAt(index))
        return 0;
    return static_cast<uint16_t>(target.MapIndex(source, index, false));
}

/// 0 when the entry `index` of `table` equals entry `otherIndex` of `otherTable`;
/// two missing entries are equal.
int EntriesDiffer(const CSSObTable& table, uint16_t index, const CSSObTable& otherTable,
                  uint16_t otherIndex) {
    const PooledRecord* record = table.RecordAt(index);
    const PooledRecord* otherRecord = otherTable.RecordAt(otherIndex);
    // If one record is missing, the pointers differ and the result is 1; if both are missing, null
    // equals null and the result is 0. Past this test both pointers can be dereferenced.
    if (!record || !otherRecord)
        return record != otherRecord;
    return record->Differs(*otherRecord) != 0;
}

} // namespace

void CellFormatRecord::CopyFrom(const CSSObject& object) {
    // The cast is unchecked, so the caller must pass a CellFormatRecord.
    const auto& source = static_cast<const CellFormatRecord&>(object);
    uint16_t font = source.m_font;
    uint16_t numberFormat = source.m_numberFormat;
    uint16_t validationRule = source.m_validationRule;
    uint16_t formatText = source.m_formatText;
    // Map before anything is stored: a full target table throws, and the record must
    // then be left as it was.
    if (const struct CopyContext& context = GetCopyContext(); CopyingBetweenBooks(context)) {
        CSSBook& target = *context.targetBook;
        const CSSBook& from = *context.sourceBook;
        // If font 7 of the source book is entry 3 in the target book, the local changes from 7 to
        // 3. The record itself is not touched until the four lookups have succeeded.
        font = MapBookIndex(target.Fonts(), from.Fonts(), font);
        numberFormat = MapBookIndex(target.NumberFormats(), from.NumberFormats(), numberFormat);
        validationRule = MapBookIndex(target.ValidationRules(), from.ValidationRules(), validationRule);
        formatText = MapBookIndex(target.FormatTexts(), from.FormatTexts(), formatText);
    }
    const uint16_t slot = MapSlot();
    *this = source;
    SetMapSlot(slot);
    // The assignment above brought in the source's own indexes, which may belong to another book's
    // tables, so the mapped values must be stored after it. Within one book these four lines write
    // the same numbers again.
    m_font = font;
    m_numberFormat = numberFormat;
    m_validationRule = validationRule;
    m_formatText = formatText;
}

bool CellFormatRecord::IndexesDiffer(const CellFormatRecord& other) const {
    const struct CopyContext& context = GetCopyContext();
    if (!CopyingBetweenBooks(context)) {
        // Both records index the same tables here, so numbers can be compared without looking up
        // entries. Two entries with equal content but different numbers would still count as a
        // difference.
        return m_font != other.m_font || m_numberFormat != other.m_numberFormat ||
               m_validationRule != other.m_validationRule || m_formatText != other.m_formatText;
    }
    // Interning a source book's record into the target book: this record lives in the
    // target, `other` in the source.
    const CSSBook& target = *context.targetBook;
    const CSSBook& source = *context.sourceBook;
    // The roles are fixed: this record's indexes are looked up in the target book and those of the
    // other record in the source book. Font 3 here and font 7 there count as equal when those two
    // entries do not differ.
    return EntriesDiffer(target.Fonts(), m_font, source.Fonts(), other.m_font) ||
           EntriesDiffer(target.NumberFormats(), m_numberFormat, source.NumberFormats(),
                         other.m_numberFormat) ||
           EntriesDiffer(target.ValidationRules(), m_validationRule, source.ValidationRules(),
                         other.m_validationRule) ||
           EntriesDiffer(target.FormatTexts(), m_formatText, source.FormatTexts(), other.m_formatText);
}

int CellFormatRecord::Differs(const CSSObject& object) const {
    const auto& other = static_cast<const CellFormatRecord&>(object);
    // The mask is 0x007F, wrap plus the six group bits, which leaves the scratch marks in bits 7-9
    // out of the comparison.
    constexpr uint16_t kComparedAlignmentFlags = kCellFormatWrap | kCellFormatDefinedGroups;
    // XOR leaves a bit set where the two words disagree, and the mask then drops the bits that do
    // not count. Words 0xFFF5 and 0x0015 give 0xFFE0, which masks to 0, so records that differ
    // just in their parent compare equal. IndexesDiffer stands last because it may have to look up
    // table entries, which is needless once a plain field differs.
    const bool differ = ((m_protection ^ other.m_protection) & kCellFormatProtectionBits) != 0 ||
                        ((m_alignmentFlags ^ other.m_alignmentFlags) & kComparedAlignmentFlags) != 0 ||
                        m_horizontal != other.m_horizontal || m_vertical != other.m_vertical ||
                        m_orientation != other.m_orientation || m_pattern != other.m_pattern ||
                        m_patternForeground != other.m_patternForeground ||
                        m_patternBackground != other.m_patternBackground ||
                        !m_border.Equals(other.m_border) || IndexesDiffer(other);
    return differ ? 1 : 0;
}

void CellFormatRecord::Merge(const CellFormatRecord& source) {
    if (source.Defines(kCellFormatDefinesNumber)) {
        m_numberFormat = source.m_numberFormat;
        m_validationRule = source.m_validationRule;
        m_formatText = source.m_formatText;
    }
    if (source.Defines(kCellFormatDefinesFont))
        m_font = source.m_font;
    if (source.Defines(kCellFormatDefinesAlignment)) {
        // Wrap shares its word with the group bits, so it is set singly here; copying the whole
        // word would overwrite the groups this record already defines.
        SetWrapped(source.IsWrapped());
        m_horizontal = source.m_horizontal;
        m_vertical = source.m_vertical;
        m_orientation = source.m_orientation;
    }
    if (source.Defines(kCellFormatDefinesBorder)) {
        // This tests the groups defined before the merge, so the flags must not be combined until
        // the end. Were the border bit already set, a border this record does not define would be
        // merged in instead of replaced.
        if (Defines(kCellFormatDefinesBorder))
            m_border.Merge(source.m_border);
        else
            m_border = source.m_border;
    }
    if (source.Defines(kCellFormatDefinesPattern))
        SetPattern(source.m_pattern, source.m_patternForeground, source.m_patternBackground);
    if (source.Defines(kCellFormatDefinesProtection)) {
        // Locked and hidden are the two protection bits taken over; the style bit, the text prefix
        // and the parent remain those of this record.
        SetLocked(source.IsLocked());
        SetHidden(source.IsHidden());
    }
    // The OR adds groups and clears none. With 0x0004 here and 0x000B in the source, the alignment
    // step has already set wrap, giving 0x0005, and this line adds 0x000A for 0x000F.
    m_alignmentFlags |= source.m_alignmentFlags & kCellFormatDefinedGroups;
}

bool CellFormatRecord::CanOverflowRight() const {
    if (IsWrapped())
        return false;
    // Both centred alignments pass this test and the one for the left side, while fill and justify
    // pass neither.
    return m_horizontal == kAlignGeneral || m_horizontal == kAlignLeft || m_horizontal == kAlignCenter ||
           m_horizontal == kAlignCenterAcross;
}

bool CellFormatRecord::CanOverflowLeft() const {
    if (IsWrapped())
        return false;
    return m_horizontal == kAlignCenter || m_horizontal == kAlignRight || m_horizontal == kAlignCenterAcross;
}

void CellFormatRecord::SetPattern(uint16_t pattern, uint16_t foreground, uint16_t background) {
    m_pattern = pattern;
    m_patternForeground = foreground;
    m_patternBackground = background;
}

void CellFormatRecord::SetParentIndex(uint16_t index) {
    // The index is masked before the shift, so 4098 would be stored as 2 and 65535 as 4095,
    // meaning no parent. Setting parent 18 in the word 0xFFF5 gives 0x0125, with the low four bits
    // unchanged.
    m_protection = static_cast<uint16_t>((m_protection & kCellFormatProtectionBits) |
                                         ((index & kNoCellFormat) << kCellFormatParentShift));
}

void CellFormatRecord::SetProtectionBit(uint16_t bit, bool on) {
    m_protection = static_cast<uint16_t>(on ? m_protection | bit : m_protection & ~bit);
}

void CellFormatRecord::SetAlignmentBit(uint16_t bit, bool on) {
    // The argument may combine several bits, so SetDefines with kCellFormatDefinedGroups and false
    // clears the six groups in one call.
    m_alignmentFlags = static_cast<uint16_t>(on ? m_alignmentFlags | bit : m_alignmentFlags & ~bit);
}

//===-- What the book tables and the cells read of a format --------------------===//
//
// The table compaction and the cells reach formats through the plain record base.
// A table entry that is not a cell format (only test doubles put one there) reads as
// a format without parent that uses entry 0 of each table, and ignores writes.

namespace {

// The pointer form of dynamic_cast gives null for another record type instead of throwing, and the
// accessors below rely on testing for that.
const CellFormatRecord* AsCellFormat(const PooledRecord& format) {
    return dynamic_cast<const CellFormatRecord*>(&format);
}

CellFormatRecord* AsCellFormat(PooledRecord& format) {
    return dynamic_cast<CellFormatRecord*>(&format);
}

} // namespace

uint16_t CellFormatParentIndex(const PooledRecord& format) {
    const CellFormatRecord* record = AsCellFormat(format);
    // The fallback is not 0, because 0 is a real table index and would make format 0 the parent.
    return record ? record->GetParentIndex() : kNoCellFormat;
}

void SetCellFormatParentIndex(PooledRecord& format, uint16_t index) {
    if (CellFormatRecord* record = AsCellFormat(format))
        record->SetParentIndex(index);
}

uint16_t CellFormatFontIndex(const PooledRecord& format) {
    const CellFormatRecord* record = AsCellFormat(format);
    return record ? record->GetFontIndex() : 0;
}

void SetCellFormatFontIndex(PooledRecord& format, uint16_t index) {
    if (CellFormatRecord* record = AsCellFormat(format))
        record->SetFontIndex(index);
}

uint16_t CellFormatNumberFormatIndex(const PooledRecord& format) {
    const CellFormatRecord* record = AsCellFormat(format);
    return record ? record->GetNumberFormatIndex() : 0;
}

uint16_t CellFormatValidationRuleIndex(const PooledRecord& format) {
    const CellFormatRecord* record = AsCellFormat(format);
    return record ? record->GetValidationRuleIndex() : 0;
}

//===-- CellFormatDesc ---------------------------------------------------------===//

CellFormatDesc::CellFormatDesc(CSSBook* owner, bool fromDefault) : book(owner) {
    if (fromDefault && book)
        TakeDefaults(*book);
    // TakeDefaults fills the fields directly and no attribute may count as given yet, so bits 0-26
    // are cleared while bits 27-31 are left alone.
    mask &= ~kCellDescAttributeBits;
}

// Members are destroyed in reverse order of declaration, which would release validationText before
// validationFormula; the explicit reset puts the formula first.
CellFormatDesc::~CellFormatDesc() {
    // The formula goes back to its pool first; the texts and the number format follow
    // as members.
    validationFormula.reset();
}

void CellFormatDesc::SetBorderDefined(int side, bool defined) {
    assert(side >= kDescInsideHorizontal && side <= kDescBorderRight && "a border side from -2 to 3");
    // The assertion disappears when NDEBUG is defined, so the range is tested again. Side -2 maps
    // to bit 0 and side 3 to bit 5.
    if (side < kDescInsideHorizontal || side > kDescBorderRight)
        return;
    SetDefined(static_cast<uint32_t>(side + 2), defined);
}

bool CellFormatDesc::IsBorderDefined(int side) const {
    // Without the range test, side 6 would read bit 8, which belongs to the horizontal alignment.
    return side >= kDescInsideHorizontal && side <= kDescBorderRight &&
           IsDefined(static_cast<uint32_t>(side + 2));
}

void CellFormatDesc::SetDefined(uint32_t bit, bool defined) {
    assert(bit < 32 && "a mask bit");
    // Shifting a 32-bit value by 32 or more is undefined in C++, so such a bit must be turned away
    // before the shift.
    if (bit >= 32)
        return;
    mask = defined ? mask | (1u << bit) : mask & ~(1u << bit);
}

void CellFormatDesc::TakeDefaults(const CSSBook& owner) {
    // A book whose built-in entries are not made yet describes the default record.
    const CellFormatRecord fallback;
    // The cast gives null both for a missing entry and for a record of another type, and either
    // case falls back to the default record.
    const auto* stored = dynamic_cast<const CellFormatRecord*>(owner.CellFormats().RecordAt(0));
    const CellFormatRecord& format = stored ? *stored : fallback;

    horizontalAlignment = format.GetHorizontalAlignment();
    wrap = format.IsWrapped() ? 1 : 0;
    verticalAlignment = format.GetVerticalAlignment();
    TakeDefaultFont(owner, format.GetFontIndex());

    // If the entry is missing, numberFormat stays as empty as it was constructed.
    if (const auto* entry = dynamic_cast<const NumberFormatEntry*>(
            owner.NumberFormats().RecordAt(format.GetNumberFormatIndex())))
        numberFormat.CopyFrom(*entry);

    pattern = format.GetPattern();
    patternForeground = PaletteColor(owner, format.GetPatternForeground());
    patternBackground = PaletteColor(owner, format.GetPatternBackground());
    locked = format.IsLocked();
    hidden = format.IsHidden();

    if (const auto* rule = dynamic_cast<const ValidationRule*>(
            owner.ValidationRules().RecordAt(format.GetValidationRuleIndex()))) {
        // The description frees its formula when it is destroyed, so it needs a clone; holding the
        // rule's own pointer would free the formula under the book. A rule without a formula
        // leaves the pointer null, yet its message is still copied.
        if (rule->Formula())
            validationFormula.reset(rule->Formula()->Clone());
        validationText.Assign(rule->Message().GetText());
    }
}

void CellFormatDesc::TakeDefaultFont(const CSSBook& owner, uint16_t index) {
    const auto* font = dynamic_cast<const FontRecord*>(owner.Fonts().RecordAt(index));
    // Without a font record the font fields keep their empty and zero initial values.
    if (!font)
        return;
    fontName.Assign(font->GetFace());
    charSet = font->GetCharSet();
    fontSize = font->GetHeight();
    bold = font->IsBold();
    italic = font->IsItalic();
    underline = font->IsUnderline();
    strikeout = font->IsStrikeout();
    fontColor = PaletteColor(owner, font->GetColor());
}

uint32_t CellFormatDesc::PaletteColor(const CSSBook&, uint16_t index) {
    // The book hands out no palette yet; a book's palette starts as the defaults.
    const PALETTEENTRY& entry = DefaultPaletteEntries()[PaletteEntryIndex(index)];
    // RGB puts red in the lowest byte, so red 255, green 128 and blue 0 give 0x000080FF.
    return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}
