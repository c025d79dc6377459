//===- model/entry_parsing.cpp - Number scanning and typed entries --------===//
//
// Every character is read in its half-width form, so that full-width digits and
// signs typed through a Japanese input method read like their ASCII forms. The
// readers stop at the terminator, including a lead byte that the terminator cuts
// off: the string layer counts such a byte as a character of its own, and no
// symbol or digit ever equals it.
//
// Number texts are gathered into fixed work areas; a number too long for one is
// refused rather than cut, since a cut number would be a different number.
//
//===----------------------------------------------------------------------===//
#include "model/entry_parsing.h"

#include "foundation/mbcs_strings.h"
#include "values/error_values.h"
#include "values/formula_value.h"
#include "values/value_services.h"
#include "model/dates.h"
#include "model/intl_settings.h"
#include "model/number_format.h"

#include <windows.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// The built-in number formats an entry suggests, by their ids in the built-in table.
constexpr uint16_t kCurrencyFormatId = 5;         // currency, no decimals
constexpr uint16_t kCurrencyDecimalsFormatId = 7; // currency with two decimals
constexpr uint16_t kPercentFormatId = 9;          // "0%"
constexpr uint16_t kPercentDecimalsFormatId = 10; // "0.00%"
constexpr uint16_t kScientificFormatId = 11;      // "0.00E+00"
constexpr uint16_t kFractionFormatId = 13;        // "# ??/??"

/// The English names of the logical values, read in canonical mode and wherever the
/// function registry has no localised name.
constexpr const char* kEnglishTrue = "TRUE";
constexpr const char* kEnglishFalse = "FALSE";

bool IsDigit(MbcsChar c) {
    return c >= '0' && c <= '9';
}

/// The half-width form of a two-byte character code.
MbcsChar FoldedTwoByteCode(MbcsChar c) {
    char bytes[3] = {};
    CSSCharPutEnd(bytes, c);
    return CSSCharGetFolded(bytes);
}

/// The half-width form of a character code, as the readers below see the text.
inline MbcsChar FoldedCode(MbcsChar c) {
    // A one-byte code written out stands before the terminator, so no code page reads
    // it as a lead byte, and folding changes only two-byte characters.
    return c <= 0xFF ? c : FoldedTwoByteCode(c);
}

/// The characters of a symbol set that numbers are written with, in half-width form.
struct NumberSymbols {
    MbcsChar plus = '+';
    MbcsChar minus = '-';
    MbcsChar decimalPoint = '.';
    MbcsChar thousands = ',';
    MbcsChar thousandsAlt = ',';
    MbcsChar exponent = 'E';
    MbcsChar percent = '%';
    MbcsChar fractionBar = '/';

    bool IsSign(MbcsChar c) const { return c != 0 && (c == plus || c == minus); }
    bool IsThousands(MbcsChar c) const { return c != 0 && (c == thousands || c == thousandsAlt); }
    /// The exponent letter, in either case.
    bool IsExponent(MbcsChar c) const { return c != 0 && CSSCharUpper(c) == CSSCharUpper(exponent); }
};

/// A symbol in half-width form; a symbol set that lacks one gets the canonical
/// character, so that no symbol ever equals the terminator.
MbcsChar SymbolOr(MbcsChar symbol, MbcsChar canonical) {
    const MbcsChar folded = FoldedCode(symbol);
    return folded != 0 ? folded : canonical;
}

/// Mode 0 reads the user's symbols; every other mode reads the canonical ones (the
/// format grammar knows a third mode, file form, which reads canonically too).
NumberSymbols SymbolsForMode(int mode) {
    const FormatSymbols& symbols = FormatSymbolsForMode(mode == 0 ? FormatTextLocal : FormatTextCanonical);
    NumberSymbols n;
    n.plus = SymbolOr(symbols.chars[FmtSymPlus], n.plus);
    n.minus = SymbolOr(symbols.chars[FmtSymMinus], n.minus);
    n.decimalPoint = SymbolOr(symbols.chars[FmtSymDecimalPoint], n.decimalPoint);
    n.thousands = SymbolOr(symbols.chars[FmtSymThousands], n.thousands);
    n.thousandsAlt = SymbolOr(symbols.chars[FmtSymThousandsAlt], n.thousands);
    n.exponent = SymbolOr(symbols.chars[FmtSymExponent], n.exponent);
    n.percent = SymbolOr(symbols.chars[FmtSymPercent], n.percent);
    n.fractionBar = SymbolOr(symbols.chars[FmtSymFractionBar], n.fractionBar);
    return n;
}

/// Whether a number of `mode` may start with `c` (half-width): a digit, a sign or the
/// decimal point. The formula parser asks for every operand, most of which are
/// references and names, so this needs only the three symbols that can come first.
bool MayStartNumber(MbcsChar c, int mode) {
    if (IsDigit(c))
        return true;
    if (c == 0)
        return false;
    const NumberSymbols canonical;
    const FormatSymbols& symbols = FormatSymbolsForMode(mode == 0 ? FormatTextLocal : FormatTextCanonical);
    return c == SymbolOr(symbols.chars[FmtSymPlus], canonical.plus) ||
           c == SymbolOr(symbols.chars[FmtSymMinus], canonical.minus) ||
           c == SymbolOr(symbols.chars[FmtSymDecimalPoint], canonical.decimalPoint);
}

/// A read position in a terminated text that hands out half-width characters and
/// never steps past the terminator.
class TextCursor {
public:
    explicit TextCursor(const char* text) : m_p(text) {}

    /// The character here, folded; 0 at the end of the text.
    MbcsChar Peek() const { return *m_p != '\0' ? CSSCharGetFolded(m_p) : 0; }
    void Next() {
        if (*m_p != '\0')
            m_p = CSSCharNext(m_p);
    }
    bool AtEnd() const { return *m_p == '\0'; }
    const char* Position() const { return m_p; }

    /// Skips the blanks of an entry, no-break spaces too (formatted values are written
    /// with them); returns how many there were.
    int SkipBlanks() {
        int count = 0;
        for (; CSSCharIsBlank(Peek()); Next())
            ++count;
        return count;
    }
    /// Skips spaces only.
    void SkipSpaces() {
        while (Peek() == ' ')
            Next();
    }

    /// When `word` (not empty) stands here, compared by half-width characters, steps
    /// over it and returns true.
    bool Take(const char* word) {
        if (word == nullptr || *word == '\0')
            return false;
        TextCursor probe = *this;
        for (const char* w = word; *w != '\0'; w = CSSCharNext(w)) {
            if (probe.AtEnd() || probe.Peek() != CSSCharGetFolded(w))
                return false;
            probe.Next();
        }
        *this = probe;
        return true;
    }

    /// True when at least `count` digits stand here.
    bool DigitsFollow(int count) const {
        TextCursor probe = *this;
        for (int i = 0; i < count; ++i, probe.Next())
            if (!IsDigit(probe.Peek()))
                return false;
        return true;
    }

private:
    const char* m_p;
};

/// A terminated number text of at most kSize - 1 bytes. Appending past the room
/// marks it overflowed instead; an overflowed text is refused as a whole.
class NumberText {
public:
    static constexpr size_t kSize = 256;

    NumberText() { m_text[0] = '\0'; }

    void Append(MbcsChar c) {
        const size_t width = c > 0xFF ? 2 : 1;
        if (m_overflow || m_length + width >= kSize) {
            m_overflow = true;
            return;
        }
        char* end = CSSCharPutEnd(m_text + m_length, c);
        m_length = static_cast<size_t>(end - m_text);
    }
    bool Overflowed() const { return m_overflow; }
    const char* Text() const { return m_text; }

private:
    // Only the bytes up to the terminator are ever read (Append writes one after each
    // character): the rest is left unset, as a number is read for every operand of a
    // formula.
    char m_text[kSize];
    size_t m_length = 0;
    bool m_overflow = false;
};

/// Appends the run of digits at `in` to `out`; returns the count.
int TakeDigits(TextCursor& in, NumberText& out) {
    int count = 0;
    for (; IsDigit(in.Peek()); in.Next(), ++count)
        out.Append(in.Peek());
    return count;
}

//===-- Canonical conversion ----------------------------------------------===//

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

/// The decimal exponent of the first significant digit of a canonical mantissa and
/// exponent, for telling an underflow from an overflow. The exponent digits are
/// capped: any exponent beyond the cap is far outside the range of a double.
long LeadingDigitExponent(const char* mantissa, const char* exponentDigits, bool negativeExponent) {
    constexpr long kExponentCap = 100000;
    long exponent = 0;
    for (const char* p = exponentDigits; p != nullptr && IsAsciiDigit(*p); ++p)
        exponent = std::min(exponent * 10 + (*p - '0'), kExponentCap);
    if (negativeExponent)
        exponent = -exponent;
    long position = 0; // digits before the point, less the leading zeros
    const char* p = mantissa;
    while (*p == '0')
        ++p;
    for (; IsAsciiDigit(*p); ++p)
        ++position;
    if (position == 0 && *p == '.') {
        for (++p; *p == '0'; ++p)
            --position;
    }
    return position - 1 + exponent;
}

} // namespace

bool TextToDouble(const char* text, double& number) {
    number = 0;
    if (text == nullptr)
        return false;
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    const char* mantissa = p;
    int digits = 0;
    bool nonzero = false;
    for (; IsAsciiDigit(*p); ++p, ++digits)
        nonzero = nonzero || *p != '0';
    if (*p == '.') {
        for (++p; IsAsciiDigit(*p); ++p, ++digits)
            nonzero = nonzero || *p != '0';
    }
    if (digits == 0)
        return false;
    const char* exponentDigits = nullptr;
    bool negativeExponent = false;
    if (*p == 'E' || *p == 'e') {
        ++p;
        if (*p == '+' || *p == '-') {
            negativeExponent = *p == '-';
            ++p;
        }
        exponentDigits = p;
        while (IsAsciiDigit(*p))
            ++p;
        if (p == exponentDigits)
            return false;
    }
    if (*p != '\0')
        return false;
    // A zero mantissa is zero whatever the exponent; and zero is always written
    // positive, so that no cell shows a minus sign on nothing.
    if (!nonzero)
        return true;

    // from_chars gives the nearest double in every locale, which a conversion through
    // the regional settings or the C runtime's locale could not promise.
    double value = 0;
    const auto [end, error] = std::from_chars(mantissa, p, value, std::chars_format::general);
    if (end != p)
        return false;
    if (error == std::errc::result_out_of_range) {
        // Too small for a double rounds to zero; too large is no number at all.
        if (LeadingDigitExponent(mantissa, exponentDigits, negativeExponent) >= 0)
            return false;
        value = 0;
    } else if (error != std::errc() || !std::isfinite(value)) {
        return false;
    }
    number = value == 0 ? 0.0 : negative ? -value : value;
    return true;
}

int32_t ParseInteger(const char* text) {
    if (text == nullptr)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    // The magnitude is capped just past the 32-bit range, so that it never overflows
    // however many digits follow, and the result saturates at the range's ends.
    constexpr int64_t kCap = int64_t(INT32_MAX) + 1;
    int64_t magnitude = 0;
    for (; IsAsciiDigit(*text); ++text)
        magnitude = std::min(magnitude * 10 + (*text - '0'), kCap);
    const int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

namespace {

/// ScanNumberText from `in`, where a number may start. Apart from the refusal of
/// every other text, which the formula parser meets for each operand and which needs
/// neither the symbols nor the canonical text on the stack.
[[gnu::noinline]] bool ScanNumberFrom(TextCursor in, const char*& text, double& number, int mode,
                                      bool integersOnly) {
    const NumberSymbols symbols = SymbolsForMode(mode);
    NumberText canonical;

    if (symbols.IsSign(in.Peek())) {
        canonical.Append(in.Peek() == symbols.minus ? '-' : '+');
        in.Next();
    }
    int digits = TakeDigits(in, canonical);
    if (in.Peek() == symbols.decimalPoint) {
        if (integersOnly)
            return false;
        canonical.Append('.');
        in.Next();
        digits += TakeDigits(in, canonical);
    }
    if (digits == 0)
        return false;
    if (symbols.IsExponent(in.Peek())) {
        if (integersOnly)
            return false;
        in.Next();
        canonical.Append('E');
        if (symbols.IsSign(in.Peek())) {
            canonical.Append(in.Peek() == symbols.minus ? '-' : '+');
            in.Next();
        } else {
            canonical.Append('+');
        }
        if (TakeDigits(in, canonical) == 0)
            return false;
    }
    // A number glued to a letter, a second point, a sheet mark, an escape or a time
    // separator is part of something else (12abc, 1.2.3, 12:30).
    const MbcsChar after = in.Peek();
    if (after != 0 && (CSSCharIsType(after, C1_ALPHA) || after == symbols.decimalPoint || after == '!' ||
                       after == '\\' || after == ':'))
        return false;
    double value = 0;
    if (canonical.Overflowed() || !TextToDouble(canonical.Text(), value))
        return false;
    number = value;
    text = in.Position();
    return true;
}

} // namespace

namespace {

/// The powers of ten that a double holds exactly, as far as ScanPlainDecimal needs them.
constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
/// Digits of a mantissa that stays below 2^53, so that it converts to a double exactly.
constexpr int kExactMantissaDigits = 15;

/// ScanNumberText in the canonical symbols for the form nearly every number of a
/// formula or a file takes: ASCII digits with an optional fraction, at most 15 in all,
/// before a character that ends a number. The mantissa and the power of ten are then
/// both exact doubles, and their quotient, rounded once to nearest as the hardware
/// divides, is the double nearest to the text: the conversion's own result, without
/// the canonical copy and the symbol set. False for every other text (exponents, signs,
/// long numbers, a byte above 127 which may fold to a digit, a refusal), which the
/// full scanner then reads.
bool ScanPlainDecimal(const char*& text, double& number, bool integersOnly) {
    const char* p = text;
    uint64_t mantissa = 0;
    int digits = 0;
    // Unsigned arithmetic wraps on a long run of digits; such a mantissa is never used.
    for (; IsAsciiDigit(*p); ++p, ++digits)
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    if (digits == 0)
        return false;
    int fractionDigits = 0;
    if (*p == '.') {
        if (integersOnly)
            return false;
        for (++p; IsAsciiDigit(*p); ++p, ++fractionDigits)
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    }
    if (digits + fractionDigits > kExactMantissaDigits)
        return false;
    const auto after = static_cast<unsigned char>(*p);
    if (after >= 0x80 || after == '.' || after == '!' || after == '\\' || after == ':' ||
        CSSCharIsType(after, C1_ALPHA))
        return false;
    const double whole = static_cast<double>(mantissa);
    number = fractionDigits == 0 ? whole : whole / kExactPowersOfTen[fractionDigits];
    text = p;
    return true;
}

} // namespace

bool ScanNumberText(const char*& text, double& number, int mode, bool integersOnly) {
    if (text == nullptr)
        return false;
    if (mode != 0 && ScanPlainDecimal(text, number, integersOnly))
        return true;
    TextCursor in(text);
    // Spaces only: the formula parser and the format grammar read their numbers here,
    // and neither grammar knows a no-break space; entries skip theirs before.
    in.SkipSpaces();
    return MayStartNumber(in.Peek(), mode) && ScanNumberFrom(in, text, number, mode, integersOnly);
}

namespace {

//===-- The number form of an entry ---------------------------------------===//

/// What reading an entry's number form found.
enum class NumberForm {
    Number,    ///< a number; the entry is read
    NotNumber, ///< no number: the other forms are tried
    NoValue,   ///< a malformed number: the entry is text, whatever the other forms say
};

/// A number read from an entry and the built-in format it suggests, if any.
struct EntryNumber {
    double number = 0;
    std::optional<uint16_t> format;
};

class NumberFormReader {
public:
    NumberFormReader(const char* text, int mode)
        : m_in(text), m_mode(mode), m_symbols(SymbolsForMode(mode)) {}

    NumberForm Read(EntryNumber& out) {
        m_in.SkipBlanks();
        if (!ReadPrefix())
            return NumberForm::NoValue;
        if (!IsDigit(m_in.Peek()) && m_in.Peek() != m_symbols.decimalPoint)
            return NumberForm::NotNumber;
        if (!Gather())
            return NumberForm::NoValue;
        double number = 0;
        const char* gathered = m_text.Text();
        if (m_text.Overflowed() || !ScanNumberText(gathered, number, m_mode, false) || *gathered != '\0')
            return NumberForm::NotNumber;
        if (m_paren && m_in.Peek() == ')') {
            number = -number;
            m_paren = false;
            m_in.Next();
        }
        if (!ReadSuffix(number))
            return NumberForm::NoValue;
        m_in.SkipBlanks();
        if (!m_in.AtEnd() || !std::isfinite(number))
            return NumberForm::NotNumber;
        // "(0)" would be a negative zero; no entry reads as one.
        out.number = number == 0 ? 0.0 : number;
        out.format = SuggestedFormat();
        return NumberForm::Number;
    }

private:
    /// A sign or "(", the currency symbol, then a sign or "(" unless one came already.
    bool ReadPrefix() {
        TakeSignOrParen();
        if (m_in.Take(g_intlSettings.currencySymbol))
            m_currency = true;
        const MbcsChar c = m_in.Peek();
        if (m_symbols.IsSign(c) || c == '(') {
            if (m_sign || m_paren)
                return false;
            TakeSignOrParen();
        }
        return true;
    }

    void TakeSignOrParen() {
        const MbcsChar c = m_in.Peek();
        if (m_symbols.IsSign(c)) {
            m_text.Append(c);
            m_sign = true;
            m_in.Next();
        } else if (c == '(') {
            m_paren = true;
            m_in.Next();
        }
    }

    /// Digits, the first decimal point, thousands separators that stand between
    /// digits of the integer part with three digits after them (dropped), and an
    /// exponent letter with its sign. False when the entry cannot be a value: an
    /// exponent after a currency symbol.
    bool Gather() {
        bool afterDigit = false;
        for (;;) {
            const MbcsChar c = m_in.Peek();
            if (IsDigit(c)) {
                m_text.Append(c);
                afterDigit = true;
                m_in.Next();
            } else if (c == m_symbols.decimalPoint && !m_point && !m_exponent) {
                m_text.Append(c);
                m_point = true;
                afterDigit = false;
                m_in.Next();
            } else if (m_symbols.IsThousands(c) && afterDigit && !m_point && !m_exponent &&
                       SeparatorInPlace()) {
                m_in.Next();
            } else if (m_symbols.IsExponent(c) && !m_exponent) {
                if (m_currency)
                    return false;
                m_text.Append(c);
                m_exponent = true;
                afterDigit = false;
                m_in.Next();
                if (m_symbols.IsSign(m_in.Peek())) {
                    m_text.Append(m_in.Peek());
                    m_in.Next();
                }
            } else {
                return true;
            }
        }
    }

    bool SeparatorInPlace() const {
        TextCursor after = m_in;
        after.Next();
        return after.DigitsFollow(3);
    }

    /// A percent sign or a trailing currency symbol, then the ")" an opening "("
    /// still waits for. False when the entry cannot be a value.
    bool ReadSuffix(double& number) {
        if (m_in.Peek() == m_symbols.percent) {
            if (m_currency || m_exponent)
                return false;
            m_in.Next();
            m_percent = true;
            number *= 0.01;
        } else if (m_in.Take(g_intlSettings.currencySymbol)) {
            if (m_currency || m_exponent)
                return false;
            m_currency = true;
        }
        if (m_paren) {
            if (m_in.Peek() != ')')
                return false;
            m_in.Next();
            number = -number;
        }
        return true;
    }

    std::optional<uint16_t> SuggestedFormat() const {
        if (m_currency)
            return m_point ? kCurrencyDecimalsFormatId : kCurrencyFormatId;
        if (m_percent)
            return m_point ? kPercentDecimalsFormatId : kPercentFormatId;
        if (m_exponent)
            return kScientificFormatId;
        return std::nullopt;
    }

    TextCursor m_in;
    const int m_mode;
    const NumberSymbols m_symbols;
    NumberText m_text;
    bool m_sign = false;
    bool m_paren = false;
    bool m_currency = false;
    bool m_point = false;
    bool m_exponent = false;
    bool m_percent = false;
};

//===-- Logical and error values ------------------------------------------===//

/// True when `text` is `word`, ignoring case, and nothing more.
bool EqualsNoCase(const char* text, const char* word) {
    if (word == nullptr || *word == '\0')
        return false;
    const char* after = CSSStrPrefixNoCase(word, text);
    return after != nullptr && *after == '\0';
}

/// The name of TRUE or FALSE as the worksheet functions of that name are called: the
/// localised name in mode 0, the English name otherwise.
const char* LogicalName(bool truth, int mode) {
    const char* english = truth ? kEnglishTrue : kEnglishFalse;
    if (mode != 0)
        return english;
    const char* local = GetValueEngineServices().logicalName(truth);
    return local != nullptr && *local != '\0' ? local : english;
}

std::optional<bool> ReadLogical(const char* text, int mode) {
    for (bool truth : {true, false})
        if (EqualsNoCase(text, LogicalName(truth, mode)))
            return truth;
    return std::nullopt;
}

/// The error values Excel knows, by their texts; #FORMULA! is this system's own and
/// is never typed.
std::optional<int32_t> ReadErrorValue(const char* text) {
    if (text[0] != '#')
        return std::nullopt;
    for (int32_t code = kFirstErrorCode; code <= kLastExcelErrorCode; ++code)
        if (EqualsNoCase(text, ErrorText(code)))
            return code;
    return std::nullopt;
}

//===-- Fractions ------------------------------------------------------------===//

/// A run of digits as a number; false when there is none (or it is too long).
bool TakeDigitRun(TextCursor& in, double& number) {
    NumberText digits;
    if (TakeDigits(in, digits) == 0 || digits.Overflowed())
        return false;
    return TextToDouble(digits.Text(), number);
}

/// "1 3/4" or, where a bare slash cannot be a date separator, "3/4": an integer part,
/// a numerator, the fraction bar and a denominator (which may carry a decimal point or
/// an exponent) that ends the text and is not 0. No sign.
std::optional<double> ReadFraction(const char* text, int currentFormatKind, int mode) {
    const MbcsChar bar = SymbolsForMode(0).fractionBar;
    TextCursor in(text);
    in.SkipBlanks();
    double whole = 0;
    double numerator = 0;
    if (!TakeDigitRun(in, numerator))
        return std::nullopt;
    const int blanks = in.SkipBlanks();
    if (in.Peek() == bar) {
        if (bar == '/' && currentFormatKind != ZtFractionType)
            return std::nullopt; // "3/4" is left to the dates
    } else {
        whole = numerator;
        if (blanks == 0 || !TakeDigitRun(in, numerator))
            return std::nullopt;
        in.SkipBlanks();
        if (in.Peek() != bar)
            return std::nullopt;
    }
    in.Next();
    in.SkipBlanks();
    if (!IsDigit(in.Peek()))
        return std::nullopt;
    const char* position = in.Position();
    double denominator = 0;
    if (!ScanNumberText(position, denominator, mode, false) || *position != '\0' || denominator == 0)
        return std::nullopt;
    const double value = whole + numerator / denominator;
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

//===-- Dates and times -----------------------------------------------------===//

std::optional<EntryNumber> ReadDateTime(const char* text, int mode) {
    DateRec date;
    uint16_t formatId = 0;
    if (!ParseDateTimeText(text, &formatId, mode == 0 ? 0 : kDateTextCanonical, date) ||
        !date.ToSerialDateTime())
        return std::nullopt;
    return EntryNumber{date.serial, formatId};
}

void StoreNumber(FormulaValue& value, const EntryNumber& entry, uint16_t* suggestedFormat) {
    value.SetNumber(entry.number);
    if (suggestedFormat != nullptr && entry.format)
        *suggestedFormat = *entry.format;
}

} // namespace

bool ParseValueText(FormulaValue& value, const char* text, uint16_t* suggestedFormat, int currentFormatKind,
                    int mode) {
    if (text == nullptr)
        return false;
    EntryNumber entry;
    switch (NumberFormReader(text, mode).Read(entry)) {
    case NumberForm::Number:
        StoreNumber(value, entry, suggestedFormat);
        return true;
    case NumberForm::NoValue:
        return false;
    case NumberForm::NotNumber:
        break;
    }
    if (const auto logical = ReadLogical(text, mode)) {
        value.SetLogical(*logical ? 1 : 0);
        return true;
    }
    if (const auto error = ReadErrorValue(text)) {
        value.SetError(*error);
        return true;
    }
    if (const auto fraction = ReadFraction(text, currentFormatKind, mode)) {
        StoreNumber(value, EntryNumber{*fraction, kFractionFormatId}, suggestedFormat);
        return true;
    }
    if (const auto date = ReadDateTime(text, mode); date && std::isfinite(date->number)) {
        StoreNumber(value, *date, suggestedFormat);
        return true;
    }
    return false;
}
