//===- model/number_format.h - Compiled number formats -------------*- C++ -*-===//
//
// A number format exists as text (what the user types, what the automation
// properties carry, what files store) and compiled, as a NumberFormatRecord of four
// FormatSections whose token lists the renderer walks. This header defines the
// compiled form, the two symbol sets the format grammar is read and written in
// (canonical and localised), the three text modes, and the grammar and writer
// entry points. Rendering through a record and the number scanner the grammar reads
// conditions with live with the renderer and the entry parser.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/mbcs_strings.h"
#include "foundation/object_base.h"

#include <cstddef>
#include <cstdint>

class FormulaValue;

/// What a section shows; the kind of a format is the kind of its first section.
enum ZtFormatTypeConstants : uint32_t {
    ZtGeneralType = 0,
    ZtNumberType = 1,
    ZtCurrencyType = 2,
    ZtDateType = 3,
    ZtDateTimeType = 4,
    ZtPercentType = 5,
    ZtFractionType = 6,
    ZtScientificType = 7,
    ZtStringType = 8,
};
/// The kind of a section that was never read (or is still empty while reading).
constexpr uint32_t kFormatKindEmpty = 9;

/// Condition operators of a section, in the order of the operator word list.
enum FormatOperator : uint32_t {
    FormatOpLessEqual = 0,
    FormatOpGreaterEqual = 1,
    FormatOpNotEqual = 2,
    FormatOpLess = 3,
    FormatOpEqual = 4,
    FormatOpGreater = 5,
    FormatOpAlways = 6, ///< always true; also bars a condition in the section
    FormatOpNone = 7,   ///< no condition yet (always true)
};

/// Section colours, in the order of the colour word list.
enum FormatColour : uint32_t {
    FormatColourBlack = 0,
    FormatColourBlue,
    FormatColourCyan,
    FormatColourGreen,
    FormatColourMagenta,
    FormatColourRed,
    FormatColourWhite,
    FormatColourYellow,
    FormatColourNumbered, ///< "Color" N: the colour number holds N - 1
};

/// Bits of FormatSection::flags.
enum FormatSectionFlag : uint16_t {
    FormatHasFill = 1u << 1,
    FormatHasColour = 1u << 2,
    FormatShowsDate = 1u << 3,
    FormatShowsTime = 1u << 4,
    FormatExplicitCondition = 1u << 5,
    /// Seconds show as many fraction digits as the milliseconds need and times are not
    /// rounded; set only by NumberFormatRecord::SetLocaleFormat, never by parsing.
    FormatLocaleFormat = 1u << 6,
    /// Bits 7-8: the fewest second-fraction digits any seconds part shows (3 for none).
    FormatSecondDigitsMask = 3u << 7,
};
constexpr int kFormatSecondDigitsShift = 7;

/// Token codes of a section's token list. Each token is its code byte followed by its
/// operands; a character operand is the character's one or two code-page bytes.
enum FormatToken : uint8_t {
    FmtGeneral = 0,
    FmtDigitZero = 1,     ///< "0"; operand: group number
    FmtDigitHash = 2,     ///< "#"; operand: group number
    FmtDigitQuestion = 3, ///< "?"; operand: group number
    FmtDecimalPoint = 4,
    FmtCurrency = 5,
    FmtExponent = 6, ///< operand: FmtExponentLower | FmtExponentPlus
    FmtPercent = 7,
    FmtFractionBar = 8,
    FmtDateWordFirst = 9, ///< 9 + slot of the date word list: "mmmm" .. "aaa"
    FmtMonthLong = 9,
    FmtMonthShort = 10,
    FmtMonth2 = 11, ///< "mm" as a month
    FmtMonth1 = 12, ///< "m" as a month
    FmtDayLong = 13,
    FmtDayShort = 14,
    FmtDay2 = 15,
    FmtDay1 = 16,
    FmtYear4 = 17,
    FmtYear2 = 18,
    FmtEraLong = 19,
    FmtEraFirst = 20,
    FmtEraShort = 21,
    FmtEraYear2 = 22,
    FmtEraYear1 = 23,
    FmtNativeDayLong = 24,
    FmtNativeDayShort = 25,
    FmtDateWordLast = 25,
    FmtHour2 = 26,   ///< operand: 1 for a 12-hour clock
    FmtHour1 = 27,   ///< operand: 1 for a 12-hour clock
    FmtMinute2 = 28, ///< "mm" as minutes
    FmtMinute1 = 29,
    FmtSecond2 = 30,    ///< operand: second-fraction digits 0-3
    FmtSecond1 = 31,    ///< operand: second-fraction digits 0-3
    FmtAmPm = 32,       ///< "AM/PM"; operands: first word, 0, second word, 0 (as typed)
    FmtAP = 33,         ///< "A/P"; operands as FmtAmPm
    FmtLocaleAmPm = 34, ///< the locale's pair; operands as FmtAmPm
    FmtLiteral = 35,    ///< operand: the character
    FmtQuoted = 36,     ///< operand: the text, 0
    FmtTextValue = 37,  ///< "@"
    FmtFill = 38,       ///< operand: the fill character
    FmtSkip = 39,       ///< operand: the character whose width is skipped
    FmtDateSeparator = 40,
    FmtTimeSeparator = 41,
    FmtElapsedHours = 42,   ///< operand: count of "h"
    FmtElapsedMinutes = 43, ///< operand: count of "m"
    FmtElapsedSeconds = 44, ///< operands: count of "s", second-fraction digits
    FmtEnd = 45,
};
/// Bits of the FmtExponent operand.
constexpr uint8_t FmtExponentLower = 1u << 0;
constexpr uint8_t FmtExponentPlus = 1u << 1;

/// Flags of the digit groups.
constexpr uint8_t FormatGroupThousands = 1u << 1;     ///< group 0: thousands separators
constexpr uint8_t FormatGroupDecimalPoint = 1u << 0;  ///< group 1: a decimal point is written
constexpr uint8_t FormatGroupDenomQuestion = 1u << 0; ///< group 2: the denominator begins with "?"

/// The placeholders of one digit group: group 0 the integer part, group 1 the decimal
/// fraction (or a fraction's numerator), group 2 the exponent (or the denominator).
struct FormatDigitGroup {
    int16_t count = 0;
    uint8_t flags = 0;
};

/// The text modes of the format grammar and writer.
enum FormatTextMode : int {
    FormatTextLocal = 0,     ///< the localised symbols: what the user sees and types
    FormatTextCanonical = 1, ///< the canonical symbols: the NumberFormat property
    /// Canonical symbols with the currency symbol always quoted and every literal
    /// character escaped: what the file writers store.
    FormatTextFile = 2,
};

/// Indexes of FormatSymbols::chars.
enum FormatSymbolIndex : int {
    FmtSymZero = 0,
    FmtSymHash,
    FmtSymQuestion,
    FmtSymExponent,
    FmtSymPercent,
    FmtSymFractionBar,
    FmtSymEscape,
    FmtSymQuote,
    FmtSymText,
    FmtSymFill,
    FmtSymSkip,
    FmtSymOpenBracket,
    FmtSymCloseBracket,
    FmtSymElapsedHour,
    FmtSymElapsedMinute,
    FmtSymElapsedSecond,
    FmtSymDecimalPoint,
    FmtSymThousands,    ///< the form the writer uses
    FmtSymThousandsAlt, ///< the second form the grammar also reads
    FmtSymDateSeparator,
    FmtSymTimeSeparator,
    FmtSymPlus,
    FmtSymMinus,
    FmtSymEquals,
    kFormatSymbolCount
};

/// Slots of FormatSymbols::timeWords.
enum FormatTimeWordSlot : int {
    FmtTimeHour2 = 0,
    FmtTimeHour1,
    FmtTimeMinute2,
    FmtTimeMinute1,
    FmtTimeSecond2,
    FmtTimeSecond1,
    FmtTimeAmPm,
    FmtTimeAP,
    FmtTimeLocaleAmPm,
    kFormatTimeWordCount
};

constexpr int kFormatDateWordCount = 17;
constexpr int kFormatOperatorCount = 6;
constexpr int kFormatColourCount = 9;

/// The symbol set a format text is read and written in: 24 characters by index, the
/// General word, the escape set (characters a written literal is escaped for, held
/// lower-cased, each once) and the date, time, operator and colour word lists.
/// Characters are codes of the string layer. An empty word never matches.
struct FormatSymbols {
    static constexpr size_t kWordSize = 64;
    static constexpr int kMaxEscapes = 96;

    MbcsChar chars[kFormatSymbolCount] = {};
    char generalWord[kWordSize] = {};
    MbcsChar escapes[kMaxEscapes] = {};
    int escapeCount = 0;
    char dateWords[kFormatDateWordCount][kWordSize] = {};
    char timeWords[kFormatTimeWordCount][kWordSize] = {};
    char operators[kFormatOperatorCount][kWordSize] = {};
    char colours[kFormatColourCount][kWordSize] = {};

    /// True when the lower-case form of c is in the escape set.
    bool IsEscaped(MbcsChar c) const;
};

/// The canonical symbols. Fixed but for what follows the regional settings (the
/// locale's AM/PM pair, the Japanese day words); built at first use and again by
/// LoadLocalFormatSymbols.
const FormatSymbols& CanonicalFormatSymbols();
/// The localised symbols: the language resources and the regional settings.
const FormatSymbols& LocalFormatSymbols();
/// The symbols a mode reads and writes in: canonical for modes 1 and 2, localised for
/// every other value.
const FormatSymbols& FormatSymbolsForMode(int mode);
/// Loads the localised symbols (and refreshes the canonical ones) from the resource
/// library and g_intlSettings. Runs at start-up and whenever the module reloads its
/// texts; records compiled before keep their tokens, which do not depend on symbols.
void LoadLocalFormatSymbols();

/// Bytes the token at `p` occupies, its code included, in a section's token list that
/// ends at `end`; 0 when the list is damaged there (or `p` is at its end).
size_t FormatTokenSize(const uint8_t* p, const uint8_t* end);

/// How a rendering writes the blanks of a number, date or time: as the code page's
/// no-break space, so that a painted value never breaks across lines, or as plain
/// blanks, for a text that is compared, read or typed back (a formula's result, the
/// text that edits a cell).
enum class FormatBlanks { NoBreak, Plain };

/// One section of a number format. A reset section is all zero with kind 9,
/// operator 7 and no token list. The section owns its token list.
class FormatSection {
public:
    /// The token work area of one section: a section whose tokens would not fit is refused.
    static constexpr size_t kMaxTokenBytes = 512;

    FormatSection() = default;
    FormatSection(const FormatSection&) = delete;
    FormatSection& operator=(const FormatSection&) = delete;
    ~FormatSection();

    /// Frees the token list and returns to the reset state.
    void Reset();
    /// Duplicates `source`'s token list and copies every field. Throws
    /// CSSMemoryException (this section is then reset).
    void CopyFrom(const FormatSection& source);
    /// Equality of everything but the locale-format flag and flag bits 7-8.
    bool Equals(const FormatSection& other) const;

    /// Compiles one section from a reset section (its operator may be preset to 6 to
    /// bar a condition). On success `pos` moves past the section's terminating ";" or
    /// stays at the terminator; on failure it points at the failing character. Throws
    /// CSSMemoryException when the token list cannot be allocated.
    bool Parse(const char*& pos, int mode);
    /// Appends the section's text at `out` (moved past it; not terminated), never
    /// writing at or beyond `end`. False when the text did not fit.
    bool ToText(char*& out, char* end, int mode) const;

    /// Operators 0-5 compare `number` with the condition value; 6 and 7 always match.
    bool MatchesCondition(double number) const;
    /// True for the kinds number, currency, percent, fraction and scientific.
    bool IsNumeric() const;
    bool IsEmpty() const { return kind == kFormatKindEmpty; }
    /// The fewest second-fraction digits any seconds part shows (3 when none).
    int SecondFractionDigits() const { return (flags & FormatSecondDigitsMask) >> kFormatSecondDigitsShift; }

    /// Renders `value` through this section into the process-wide render state.
    /// Defined with the renderer.
    bool Render(const FormulaValue& value, FormatBlanks blanks = FormatBlanks::NoBreak) const;

    uint32_t kind = kFormatKindEmpty;
    uint32_t conditionOperator = FormatOpNone;
    double conditionValue = 0;
    uint16_t flags = 0;
    uint32_t colour = 0;
    uint16_t colourNumber = 0;
    int16_t decimalShift = 0;
    /// Bytes of the token list, end token included; 0 without a list.
    int16_t tokenLength = 0;
    uint8_t* tokens = nullptr;
    FormatDigitGroup groups[3];

private:
    friend class NumberFormatRecord;
    bool WriteText(char*& out, char* end, int mode, bool exact) const;
};

/// Steps through a section's token list one token at a time, by the layout the
/// reader writes: the writer and the renderer both walk tokens through it. The walk
/// ends at the end token, at the list's length, or at a token whose operand the list
/// cuts short; it never reads past the length. The operand accessors read the current
/// token, which the list holds whole.
class FormatTokenCursor {
public:
    /// Walks the list from `begin` to `end`.
    FormatTokenCursor(const uint8_t* begin, const uint8_t* end) : m_at(begin), m_end(end) { Measure(); }
    /// Walks `section`'s list (nothing when it has none).
    explicit FormatTokenCursor(const FormatSection& section);

    bool Done() const { return m_size == 0; }
    void Next() {
        m_at += m_size;
        Measure();
    }

    /// The current token: its code, then its operand.
    const uint8_t* Token() const { return m_at; }
    uint8_t Code() const { return *m_at; }
    /// Byte `i` of the current token's operand.
    uint8_t Operand(size_t i) const { return m_at[1 + i]; }
    /// The one- or two-byte character operand of FmtLiteral, FmtFill and FmtSkip.
    MbcsChar Character() const;
    /// Text operand `index` (0; 1 for the second word of the AM/PM tokens) and its
    /// length in bytes.
    const char* Text(int index, size_t& length) const;
    /// Whether the token after the current one has code `code`.
    bool FollowedBy(uint8_t code) const {
        const uint8_t* next = m_at + m_size;
        return next < m_end && *next == code;
    }

private:
    void Measure() { m_size = m_at < m_end && *m_at != FmtEnd ? FormatTokenSize(m_at, m_end) : 0; }

    const uint8_t* m_at;
    const uint8_t* m_end;
    size_t m_size = 0;
};

/// A compiled number format: four sections (positive, negative, zero, text), interned
/// in a book's number-format table. Sections after the last one read stay empty.
class NumberFormatRecord : public PooledRecord {
public:
    /// The longest format text the grammar reads, in bytes.
    static constexpr size_t kMaxTextLength = 1023;

    NumberFormatRecord() = default;
    NumberFormatRecord(const NumberFormatRecord&) = delete;
    NumberFormatRecord& operator=(const NumberFormatRecord&) = delete;
    ~NumberFormatRecord() override = default;

    CSSObject* Create() const override;
    /// Copies the four sections. Throws CSSMemoryException.
    void CopyFrom(const CSSObject& source) override;
    /// 0 when all four sections are equal, else 1.
    int Differs(const CSSObject& other) const override;
    bool IsEmpty() const override { return false; }

    /// Compiles `text`; true on success. On failure `errorOffset` (may be null)
    /// receives the zero-based byte offset of the character at which reading stopped,
    /// and the sections are left as far as they were read (callers discard the record).
    /// A parsed record always writes back in every mode to a text of at most
    /// kMaxTextLength bytes that reads back to an equal record; a text whose record
    /// would not is refused (error offset: its length). Throws CSSMemoryException.
    bool Parse(const char* text, int* errorOffset, int mode);
    /// The format as text in `mode`, in a process-wide buffer valid until the next
    /// ToText. The text reads back (in the same mode) to an equal record.
    const char* ToText(int mode) const;
    /// ToText as the writer of earlier versions produced it: no extra escapes and no
    /// thousands separator unless three placeholders follow it. Used only where that
    /// text's effect on a re-read is the point (built-in alias checks).
    const char* ToLegacyText(int mode) const;

    /// Renders `value` into the process-wide render state; false only when a date or
    /// time section gets a serial outside its range. Defined with the renderer.
    bool FormatValue(const FormulaValue& value, FormatBlanks blanks = FormatBlanks::NoBreak) const;

    /// Sets (or clears) the locale-format flag in all four sections.
    void SetLocaleFormat(bool on);

    FormatSection& Section(int i) { return m_sections[i]; }
    const FormatSection& Section(int i) const { return m_sections[i]; }

    static constexpr int kSectionCount = 4;

private:
    const char* WriteAll(int mode, bool exact) const;
    bool WriteSections(char* buffer, size_t size, int mode, bool exact, int sectionCount) const;
    int SectionsToWrite() const;

    FormatSection m_sections[kSectionCount];
};

/// Reads one number at `text` in the symbols of `mode` (localised for 0, canonical
/// otherwise); on success `text` moves past it. `integersOnly` refuses a decimal point
/// and an exponent. Defined with the entry parser.
bool ScanNumberText(const char*& text, double& number, int mode, bool integersOnly);
