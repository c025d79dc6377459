//===- model/cell_format.h - Cell format records and descriptions -*- C++ -*-===//
//
// CellFormatRecord is one interned entry of the book's cell-format table: the whole
// look of a cell as indexes into the font, number-format, validation-rule and
// format-text tables plus alignment, pattern, border and protection. Its fields
// follow the extended-format record of Excel 5 files, so that the file code can
// write and read it almost word for word. Six bits say which attribute groups a
// format defines; that lets a row's format be laid over a column's without the
// row's undefined groups wiping the column's.
//
// CellFormatDesc is the editable description of a cell format with one "defined"
// bit per attribute, the form the Format Cells dialog, the cell-format automation
// object and the format commands exchange. Colours in it are RGB, sizes in twips.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_string.h"
#include "foundation/object_base.h"
#include "values/compiled_formula.h"
#include "model/book_records.h"
#include "model/cell_border.h"

#include <cstdint>

class CSSBook;

/// Bits of a cell format's protection-and-parent word.
enum : uint16_t {
    kCellFormatLocked = 0x0001,
    kCellFormatHidden = 0x0002,
    kCellFormatStyle = 0x0004,      ///< the format is a style, not a cell's own format
    kCellFormatTextPrefix = 0x0008, ///< a leading apostrophe keeps entries as text
    kCellFormatProtectionBits = 0x000F,
    kCellFormatParentShift = 4, ///< bits 4-15: the parent style (4095 = none)
};

/// Bits of a cell format's alignment-flag word.
enum : uint16_t {
    kCellFormatWrap = 0x0001,
    kCellFormatDefinesNumber = 0x0002, ///< number format, validation rule and format text
    kCellFormatDefinesFont = 0x0004,
    kCellFormatDefinesAlignment = 0x0008, ///< alignment, wrap and orientation
    kCellFormatDefinesBorder = 0x0010,
    kCellFormatDefinesPattern = 0x0020,
    kCellFormatDefinesProtection = 0x0040,
    kCellFormatDefinedGroups = 0x007E,
    kCellFormatScratchMarks = 0x0380, ///< bits 7-9: marks of the selection walk; copied only
};

/// Horizontal alignments (the automation constants are one higher).
enum : uint32_t {
    kAlignGeneral = 0,
    kAlignLeft = 1,
    kAlignCenter = 2,
    kAlignRight = 3,
    kAlignFill = 4,
    kAlignJustify = 5,
    kAlignCenterAcross = 6,
};

/// Vertical alignments (the automation constants are one higher).
enum : uint32_t {
    kAlignTop = 0,
    kAlignMiddle = 1,
    kAlignBottom = 2,
};

/// The range walker's memo value for a record not mapped yet in the current run.
constexpr uint16_t kCellFormatNotMapped = 32767;

/// Forces the pattern colours a pattern allows: no pattern has foreground 0 and
/// background 1; a solid pattern has background 1 (it is never seen); the other
/// patterns keep both colours.
void PatternColorRule(uint16_t pattern, uint16_t& foreground, uint16_t& background);

/// One shared cell format.
///
/// Invariants: the parent index is 12 bits (4095 = none); the pattern colours obey
/// PatternColorRule after Build. The memo word is the range walker's scratch (its
/// "not mapped" value is kCellFormatNotMapped) and, like the reserved word, the
/// parent index, the measure word and the scratch marks, it is copied with the
/// record but never compared, so interning ignores it.
class CellFormatRecord : public PooledRecord {
public:
    /// The default record (CellFormatRecordDefault).
    CellFormatRecord() = default;
    /// The default record, then Build with these arguments.
    CellFormatRecord(uint16_t font, uint16_t numberFormat, bool locked, bool hidden, bool style,
                     bool textPrefix, uint16_t parent, uint32_t horizontal, bool wrap, uint32_t vertical,
                     uint32_t orientation, bool definesNumber, bool definesFont, bool definesAlignment,
                     bool definesBorder, bool definesPattern, bool definesProtection, uint16_t pattern,
                     uint16_t patternForeground, uint16_t patternBackground);

    /// Resets every field but the map slot to the defaults: font, number format,
    /// validation rule and format text 0, no pattern on background 1, general
    /// horizontal and bottom vertical alignment, no border, locked, a style without
    /// parent (0xFFF5), nothing wrapped or defined.
    void CellFormatRecordDefault();

    /// Sets the given fields; the validation rule and format text become 0, the border
    /// is cleared, the memo word is reset and the scratch marks dropped. The pattern
    /// colours pass through PatternColorRule. The measure word and map slot stay.
    void Build(uint16_t font, uint16_t numberFormat, bool locked, bool hidden, bool style, bool textPrefix,
               uint16_t parent, uint32_t horizontal, bool wrap, uint32_t vertical, uint32_t orientation,
               bool definesNumber, bool definesFont, bool definesAlignment, bool definesBorder,
               bool definesPattern, bool definesProtection, uint16_t pattern, uint16_t patternForeground,
               uint16_t patternBackground);

    /// A complete copy of this record, map slot included.
    CSSObject* Create() const override;
    /// Copies every field but the map slot. While the copy context spans two books,
    /// the font, number-format, validation-rule and format-text indexes are mapped
    /// into the target book's tables (interning the records there on first use); an
    /// index that names no record of the source book becomes 0, the built-in default
    /// of every table, rather than an index to some unrelated target record. Throws
    /// CSSMemoryException when a target table is full; this record is then unchanged.
    void CopyFrom(const CSSObject& source) override;
    /// 0 when the records look the same. Within one book the four table indexes are
    /// compared as numbers; while the copy context spans two books, this record's
    /// entries (in the target book) are compared with `other`'s (in the source book)
    /// by their own Differs. Then the protection bits, wrap, alignments, orientation,
    /// defined groups, pattern with both colours and the border. The parent, the memo
    /// and reserved words, the measure word and the scratch marks are not compared.
    int Differs(const CSSObject& other) const override;

    /// Lays the groups `source` defines over this record and marks them defined
    /// here: number format (with validation rule and format text), font, alignment
    /// (with wrap and orientation), border (merged side by side when this record
    /// defines one already, else taken), pattern with its colours, and protection
    /// (locked, hidden). Indexes are taken as they stand: both records belong to one book.
    void Merge(const CellFormatRecord& source);

    /// True when an unwrapped text may spill into empty cells on its right: general,
    /// left, centre or centre-across alignment.
    bool CanOverflowRight() const;
    /// True when an unwrapped text may spill into empty cells on its left: centre,
    /// right or centre-across alignment.
    bool CanOverflowLeft() const;

    //===-- Fields ------------------------------------------------------------===//

    uint32_t GetMeasureWord() const { return m_measure; }
    void SetMeasureWord(uint32_t word) { m_measure = word; }
    uint16_t GetFontIndex() const { return m_font; }
    void SetFontIndex(uint16_t index) { m_font = index; }
    uint16_t GetNumberFormatIndex() const { return m_numberFormat; }
    void SetNumberFormatIndex(uint16_t index) { m_numberFormat = index; }
    uint16_t GetValidationRuleIndex() const { return m_validationRule; }
    void SetValidationRuleIndex(uint16_t index) { m_validationRule = index; }
    uint16_t GetFormatTextIndex() const { return m_formatText; }
    void SetFormatTextIndex(uint16_t index) { m_formatText = index; }

    uint16_t GetPattern() const { return m_pattern; }
    uint16_t GetPatternForeground() const { return m_patternForeground; }
    uint16_t GetPatternBackground() const { return m_patternBackground; }
    /// Sets the pattern and its colours as given; callers that need the pattern rule
    /// apply PatternColorRule first.
    void SetPattern(uint16_t pattern, uint16_t foreground, uint16_t background);

    uint16_t GetMemo() const { return m_memo; }
    void SetMemo(uint16_t memo) { m_memo = memo; }

    uint32_t GetHorizontalAlignment() const { return m_horizontal; }
    void SetHorizontalAlignment(uint32_t alignment) { m_horizontal = alignment; }
    uint32_t GetVerticalAlignment() const { return m_vertical; }
    void SetVerticalAlignment(uint32_t alignment) { m_vertical = alignment; }
    uint32_t GetOrientation() const { return m_orientation; }
    void SetOrientation(uint32_t orientation) { m_orientation = orientation; }

    const CellBorder& Border() const { return m_border; }
    CellBorder& Border() { return m_border; }

    /// The whole protection-and-parent word.
    uint16_t GetProtectionWord() const { return m_protection; }
    void SetProtectionWord(uint16_t word) { m_protection = word; }
    bool IsLocked() const { return (m_protection & kCellFormatLocked) != 0; }
    void SetLocked(bool on) { SetProtectionBit(kCellFormatLocked, on); }
    bool IsHidden() const { return (m_protection & kCellFormatHidden) != 0; }
    void SetHidden(bool on) { SetProtectionBit(kCellFormatHidden, on); }
    bool IsStyle() const { return (m_protection & kCellFormatStyle) != 0; }
    bool HasTextPrefix() const { return (m_protection & kCellFormatTextPrefix) != 0; }
    void SetTextPrefix(bool on) { SetProtectionBit(kCellFormatTextPrefix, on); }
    /// The parent style's index, 4095 (kNoCellFormat) for none.
    uint16_t GetParentIndex() const { return static_cast<uint16_t>(m_protection >> kCellFormatParentShift); }
    /// Keeps the low 12 bits of `index`.
    void SetParentIndex(uint16_t index);

    /// The whole alignment-flag word.
    uint16_t GetAlignmentFlags() const { return m_alignmentFlags; }
    void SetAlignmentFlags(uint16_t flags) { m_alignmentFlags = flags; }
    bool IsWrapped() const { return (m_alignmentFlags & kCellFormatWrap) != 0; }
    void SetWrapped(bool on) { SetAlignmentBit(kCellFormatWrap, on); }
    /// True when the format defines `group` (one of the kCellFormatDefines bits).
    bool Defines(uint16_t group) const { return (m_alignmentFlags & group) != 0; }
    void SetDefines(uint16_t group, bool on) { SetAlignmentBit(group, on); }

private:
    void SetProtectionBit(uint16_t bit, bool on);
    void SetAlignmentBit(uint16_t bit, bool on);
    /// Differs for the four table indexes.
    bool IndexesDiffer(const CellFormatRecord& other) const;

    uint32_t m_measure = 0;
    uint16_t m_font = 0;
    uint16_t m_numberFormat = 0;
    uint16_t m_validationRule = 0;
    uint16_t m_formatText = 0;
    uint16_t m_pattern = 0;
    uint16_t m_patternForeground = 0;
    uint16_t m_patternBackground = 1;
    uint16_t m_memo = kCellFormatNotMapped;
    uint32_t m_horizontal = kAlignGeneral;
    uint32_t m_vertical = kAlignBottom;
    uint32_t m_orientation = 0;
    CellBorder m_border;
    uint16_t m_reserved = 0;
    uint16_t m_protection = 0xFFF5;
    uint16_t m_alignmentFlags = 0;
};

/// Bits of a description's mask: the six borders (ZtBorderConstants + 2), then the
/// automation attribute constants. Bits 6 and 7 are unused; bits 27-31 belong to
/// the caller and are kept.
enum ZtCellAttrConstants : uint32_t {
    ZtCellAlignHorizontal = 8,
    ZtCellWordWrap = 9,
    ZtCellAlignVertical = 10,
    ZtCellFontName = 11,
    ZtCellFontCharSet = 12,
    ZtCellFontSize = 13,
    ZtCellFontBold = 14,
    ZtCellFontItalic = 15,
    ZtCellFontUnderline = 16,
    ZtCellFontStrikeout = 17,
    ZtCellFontColor = 18,
    ZtCellNumberFormat = 19,
    ZtCellPatternStyle = 20,
    ZtCellPatternFG = 21,
    ZtCellPatternBG = 22,
    ZtCellProtectionLocked = 23,
    ZtCellProtectionHidden = 24,
    ZtCellValidationRule = 25,
    ZtCellValidationText = 26,
};

/// Border sides of a description: the automation border constants, and the two
/// inner edges of a selection of several cells.
enum : int {
    kDescInsideHorizontal = -2,
    kDescInsideVertical = -1,
    kDescBorderTop = 0,
    kDescBorderLeft = 1,
    kDescBorderBottom = 2,
    kDescBorderRight = 3,
};

/// The mask bits that name attributes (0-26).
constexpr uint32_t kCellDescAttributeBits = (1u << 27) - 1;

/// The editable description of a cell format. A set mask bit says the attribute is
/// given; an attribute whose bit is clear is left as it is when the description is
/// applied. Alignments are as a record holds them (0-based), the font size is in
/// twips, colours are RGB values.
///
/// Invariant: the description owns its validation formula (a GeneralPool buffer) and
/// frees it with itself.
class CellFormatDesc {
public:
    /// Empty strings, an empty number format, no validation formula, zero values.
    /// With `fromDefault` (and a book) every attribute is taken from the book's cell
    /// format 0 and the entries it names; colours turn into RGB through the book's
    /// palette. Either way no attribute is marked defined. Throws CSSMemoryException.
    CellFormatDesc(CSSBook* book, bool fromDefault);
    CellFormatDesc(const CellFormatDesc&) = delete;
    CellFormatDesc& operator=(const CellFormatDesc&) = delete;
    /// Frees the validation formula, then the texts and the number format.
    ~CellFormatDesc();

    /// Sets or clears the mask bit of a border side from -2 to 3; the other bits stay.
    /// A side outside that range is a caller's fault: asserted, and ignored.
    void SetBorderDefined(int side, bool defined);
    /// True when the mask bit of a border side from -2 to 3 is set.
    bool IsBorderDefined(int side) const;
    /// True when the mask bit `bit` (0-31) is set.
    bool IsDefined(uint32_t bit) const { return bit < 32 && (mask & (1u << bit)) != 0; }
    /// Sets or clears mask bit `bit` (0-31).
    void SetDefined(uint32_t bit, bool defined);

    /// Takes over `formula` (a GeneralPool buffer, may be null), freeing the old one.
    void SetValidationFormula(CompiledFormula* formula) { validationFormula.reset(formula); }

    CSSBook* book = nullptr;
    uint32_t horizontalAlignment = 0;
    uint16_t wrap = 0;
    uint32_t verticalAlignment = 0;
    uint8_t borderStyles[kBorderSideCount] = {};  ///< index side + 2
    uint32_t borderColors[kBorderSideCount] = {}; ///< RGB, index side + 2
    CSSString fontName;
    uint8_t charSet = 0;
    uint16_t fontSize = 0; ///< height in twips
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    uint32_t fontColor = 0; ///< RGB
    NumberFormatEntry numberFormat;
    uint16_t pattern = 0;
    uint32_t patternForeground = 0; ///< RGB
    uint32_t patternBackground = 0; ///< RGB
    bool locked = false;
    bool hidden = false;
    CompiledFormulaPtr validationFormula;
    CSSString validationText;
    uint32_t mask = 0;

private:
    void TakeDefaults(const CSSBook& owner);
    /// Face, character set, height, style flags and RGB colour of font `index`.
    void TakeDefaultFont(const CSSBook& owner, uint16_t index);
    /// The RGB value of palette entry `index` of the book.
    static uint32_t PaletteColor(const CSSBook& owner, uint16_t index);
};
