//===- model/number_format_writer.cpp - Writing number format text ---------===//
//
// Turns a record back into text in any mode. Each section is written in two steps:
// a plan settles where the colour and the condition go and which placeholders the
// thousands separators and scaling commas follow; the emitter then writes the tokens.
//
// The writer's contract is that what it writes reads back to an equal record. The
// writer of earlier versions dropped a thousands separator that fewer than three
// placeholders followed and left literals bare that a re-read took for symbols; that
// form survives only as ToLegacyText for the built-in alias check, which depends on it.
//
//===----------------------------------------------------------------------===//

#include "model/number_format.h"

#include "model/number_format_grammar.h"

#include "model/intl_settings.h"
#include "model/number_rendering.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using number_format_grammar::FirstChar;
using number_format_grammar::LongestMatch;
using number_format_grammar::MatchWord;
using number_format_grammar::NormalizeMode;

namespace {

bool IsDigitToken(uint8_t code) {
    return code == FmtDigitZero || code == FmtDigitHash || code == FmtDigitQuestion;
}

/// Appends to a bounded output; once something does not fit, nothing more is written.
class TextWriter {
public:
    TextWriter(char*& out, char* end) : m_out(out), m_end(end) {}
    bool Ok() const { return m_ok; }
    void Char(MbcsChar c) {
        if (!m_ok || c == 0)
            return;
        if (m_end - m_out < 2 + (c > 0xFF ? 1 : 0)) {
            m_ok = false;
            return;
        }
        m_out = CSSCharPut(m_out, c);
    }
    void Bytes(const char* text, size_t n) {
        if (!m_ok)
            return;
        if (static_cast<size_t>(m_end - m_out) < n + 1) {
            m_ok = false;
            return;
        }
        std::memcpy(m_out, text, n);
        m_out += n;
    }
    void Text(const char* text) { Bytes(text, std::strlen(text)); }
    /// The raw character at p (one or two bytes, never past a terminator).
    void RawChar(const uint8_t* p) {
        const char* c = reinterpret_cast<const char*>(p);
        Bytes(c, IsLeadByteValue(*p) ? 2 : 1);
    }

private:
    char*& m_out;
    char* m_end;
    bool m_ok = true;
};

/// The condition value as the writer shows it: 15 significant digits. The exact form
/// writes the shortest form that reads back as the same number when 15 digits do not
/// (the General writer stops at 15), in the mode's symbols.
void WriteConditionValue(TextWriter& w, double value, bool canonical, bool exact) {
    char probe[40];
    std::snprintf(probe, sizeof probe, "%.15g", value);
    if (!exact || std::strtod(probe, nullptr) == value) {
        char buffer[64] = {};
        char* p = buffer;
        GeneralNumberText(p, value, 15, canonical);
        if (p > buffer && p < buffer + sizeof buffer)
            w.Bytes(buffer, static_cast<size_t>(p - buffer));
        return;
    }
    for (int digits = 16; digits <= 17; ++digits) {
        std::snprintf(probe, sizeof probe, "%.*g", digits, value);
        if (std::strtod(probe, nullptr) == value)
            break;
    }
    const FormatSymbols& sym = canonical ? CanonicalFormatSymbols() : LocalFormatSymbols();
    for (const char* p = probe; *p; ++p) {
        switch (*p) {
        case '.':
            w.Char(sym.chars[FmtSymDecimalPoint]);
            break;
        case '-':
            w.Char(sym.chars[FmtSymMinus]);
            break;
        case '+':
            w.Char(sym.chars[FmtSymPlus]);
            break;
        case 'e':
            w.Char(sym.chars[FmtSymExponent]);
            break;
        default:
            w.Char(static_cast<unsigned char>(*p));
            break;
        }
    }
}

MbcsChar FoldedCharAt(const uint8_t* p) {
    return CSSCharGetFolded(reinterpret_cast<const char*>(p));
}

/// True when c (case ignored) is the first character of the General word or of a date
/// or time word: the escape set of the canonical symbols misses the locale's AM/PM word.
bool StartsWord(MbcsChar c, const FormatSymbols& sym) {
    MbcsChar lower = CSSCharLower(c);
    auto starts = [&](const char* word) { return *word && CSSCharLower(FirstChar(word)) == lower; };
    if (starts(sym.generalWord))
        return true;
    for (const auto& word : sym.dateWords)
        if (starts(word))
            return true;
    for (const auto& word : sym.timeWords)
        if (starts(word))
            return true;
    return false;
}

/// The word a date or time token is written as, or null for other tokens.
const char* WordOfToken(uint8_t code, const FormatSymbols& sym) {
    if (code >= FmtDateWordFirst && code <= FmtDateWordLast)
        return sym.dateWords[code - FmtDateWordFirst];
    if (code >= FmtHour2 && code <= FmtSecond1)
        return sym.timeWords[code - FmtHour2];
    return nullptr;
}

/// True when `first` followed by `second` would read as a longer first word.
bool WordsMerge(const char* first, const char* second, const FormatSymbols& sym) {
    char joined[2 * FormatSymbols::kWordSize];
    size_t a = std::strlen(first);
    size_t b = std::strlen(second);
    if (!a || !b || a + b + 1 > sizeof joined)
        return false;
    std::memcpy(joined, first, a);
    std::memcpy(joined + a, second, b + 1);
    size_t length = 0;
    LongestMatch(joined, sym.dateWords, length);
    size_t longest = length;
    LongestMatch(joined, sym.timeWords, length);
    return std::max(longest, length) > a || MatchWord(joined, sym.generalWord) > a;
}

/// Up to `wanted` tokens (in order) that follow a word they would merge with.
void FindWordGaps(const uint8_t* begin, const uint8_t* stop, const FormatSymbols& sym, const uint8_t* gaps[2],
                  int wanted) {
    const char* previous = nullptr;
    int found = 0;
    for (FormatTokenCursor t(begin, stop); !t.Done() && found < wanted && found < 2; t.Next()) {
        const char* word = WordOfToken(t.Code(), sym);
        if (word && previous && WordsMerge(previous, word, sym))
            gaps[found++] = t.Token();
        previous = word;
    }
}

/// What the writer settles before it writes a token: where the colour and the
/// condition go, and which placeholders the thousands separators and the scaling
/// commas follow. Tokens are named by their address in the section's list.
struct SectionTextPlan {
    bool colourPending = false;
    bool conditionPending = false;
    /// The token the colour (condition) is written in front of; null when it goes in
    /// front of the whole section.
    const uint8_t* colourAt = nullptr;
    const uint8_t* conditionAt = nullptr;
    /// By token offset: a thousands separator follows this placeholder.
    bool thousandsAfter[FormatSection::kMaxTokenBytes] = {};
    /// The placeholder the scaling commas follow, and how many there are.
    const uint8_t* scalingAfter = nullptr;
    int scalingCommas = 0;
};

/// The group a placeholder of group operand `operand` counts against, given the
/// placeholders each group has left: a group that has none left passes the count on
/// to the next one (the decimals, then the exponent).
int PlaceholderGroup(uint8_t operand, const int (&left)[3]) {
    int g = operand < 3 ? operand : 2;
    while (g < 2 && left[g] <= 0)
        ++g;
    return g;
}

/// Whether a "0" or "#" follows the cursor's token.
bool FollowedByZeroOrHash(const FormatTokenCursor& t) {
    return t.FollowedBy(FmtDigitZero) || t.FollowedBy(FmtDigitHash);
}

/// The colour and the condition: in front of the section, or, where they stand
/// between two words that would read back as one ("d[Red]d" is not "dd"), in front of
/// the second word in the exact form.
void PlanBracketParts(const FormatSection& s, const FormatSymbols& sym, bool exact, SectionTextPlan& plan) {
    plan.colourPending = (s.flags & FormatHasColour) != 0;
    plan.conditionPending = (s.flags & FormatExplicitCondition) && s.conditionOperator < kFormatOperatorCount;
    const uint8_t* gaps[2] = {};
    if (exact && s.tokens && s.tokenLength > 0)
        FindWordGaps(s.tokens, s.tokens + s.tokenLength, sym, gaps,
                     int(plan.colourPending) + int(plan.conditionPending));
    int gapIndex = 0;
    if (plan.colourPending && gaps[gapIndex])
        plan.colourAt = gaps[gapIndex++];
    if (plan.conditionPending && gapIndex < 2 && gaps[gapIndex])
        plan.conditionAt = gaps[gapIndex++];
}

/// Where thousands separators go: the places the placeholder counts give, and in the
/// exact form only between two "0"/"#" placeholders (elsewhere a re-read takes the
/// comma for scaling), falling back to the first such pair so the flag survives.
void PlanThousands(const FormatSection& s, bool exact, SectionTextPlan& plan) {
    if (!(s.groups[0].flags & FormatGroupThousands))
        return;
    int left[3] = {s.groups[0].count, s.groups[1].count, s.groups[2].count};
    bool any = false;
    const uint8_t* firstPair = nullptr;
    for (FormatTokenCursor t(s); !t.Done(); t.Next()) {
        if (!IsDigitToken(t.Code()))
            continue;
        const int g = PlaceholderGroup(t.Operand(0), left);
        --left[g];
        const bool pair = t.Code() != FmtDigitQuestion && FollowedByZeroOrHash(t);
        if (pair && !firstPair)
            firstPair = t.Token();
        if (g == 0 && left[0] > 0 && left[0] % 3 == 0 && (!exact || pair)) {
            plan.thousandsAfter[t.Token() - s.tokens] = true;
            any = true;
        }
    }
    if (exact && !any && firstPair)
        plan.thousandsAfter[firstPair - s.tokens] = true;
}

/// The scaling commas: one for each three digits the decimal shift and the percent
/// signs scale by, after the last placeholder of the decimals (or of the integer part
/// when there are no decimals). A re-read takes them for scaling only directly after
/// a "0" or "#" that no "0" or "#" follows: the exact form moves them back to the last
/// such placeholder when the usual place is not one.
void PlanScaling(const FormatSection& s, bool exact, SectionTextPlan& plan) {
    int percents = 0;
    for (FormatTokenCursor t(s); !t.Done(); t.Next())
        if (t.Code() == FmtPercent)
            ++percents;
    const int scaling = s.decimalShift + 2 * percents;
    plan.scalingCommas = scaling > 0 ? scaling / 3 : 0;
    if (plan.scalingCommas <= 0)
        return;
    int counts[3] = {s.groups[0].count, s.groups[1].count, s.groups[2].count};
    const uint8_t* lastValid = nullptr;
    bool usualFound = false;
    for (FormatTokenCursor t(s); !t.Done(); t.Next()) {
        if (!IsDigitToken(t.Code()))
            continue;
        const bool valid = t.Code() != FmtDigitQuestion && !FollowedByZeroOrHash(t);
        if (valid)
            lastValid = t.Token();
        const int g = PlaceholderGroup(t.Operand(0), counts);
        --counts[g];
        const bool usual = (g == 1 && counts[1] == 0) || (g == 0 && counts[0] == 0 && s.groups[1].count == 0);
        if (usual && !usualFound) {
            usualFound = true;
            if (!exact || valid)
                plan.scalingAfter = t.Token();
        }
    }
    if (exact && usualFound && !plan.scalingAfter)
        plan.scalingAfter = lastValid;
}

/// Everything the writer settles before it writes.
void PlanSectionText(const FormatSection& s, const FormatSymbols& sym, bool exact, SectionTextPlan& plan) {
    PlanBracketParts(s, sym, exact, plan);
    if (!s.tokens || s.tokenLength <= 0)
        return;
    PlanThousands(s, exact, plan);
    PlanScaling(s, exact, plan);
}

/// Writes a section's text as its plan says, token by token.
class SectionTextEmitter {
public:
    SectionTextEmitter(const FormatSection& section, const FormatSymbols& sym, int mode, bool exact,
                       const SectionTextPlan& plan, TextWriter& w)
        : m_s(section), m_sym(sym), m_mode(mode), m_exact(exact), m_plan(plan), m_w(w),
          m_scalingCommas(plan.scalingCommas), m_currency(g_intlSettings.currencySymbol),
          m_currencyFirst(FirstChar(m_currency)), m_dateSep(sym.chars[FmtSymDateSeparator]),
          m_bar(sym.chars[FmtSymFractionBar]) {}

    /// False when the text did not fit.
    bool Emit() {
        if (m_plan.colourPending && !m_plan.colourAt)
            Colour();
        if (m_plan.conditionPending && !m_plan.conditionAt)
            Condition();
        for (FormatTokenCursor t(m_s); !t.Done() && m_w.Ok(); t.Next()) {
            if (t.Token() == m_plan.colourAt)
                Colour();
            if (t.Token() == m_plan.conditionAt)
                Condition();
            Token(t);
        }
        return m_w.Ok();
    }

private:
    void Colour() {
        m_w.Char(m_sym.chars[FmtSymOpenBracket]);
        m_w.Text(m_sym.colours[m_s.colour < kFormatColourCount ? m_s.colour : 0]);
        if (m_s.colour == FormatColourNumbered) {
            char number[8];
            std::snprintf(number, sizeof number, "%d", m_s.colourNumber + 1);
            m_w.Text(number);
        }
        m_w.Char(m_sym.chars[FmtSymCloseBracket]);
    }

    void Condition() {
        m_w.Char(m_sym.chars[FmtSymOpenBracket]);
        m_w.Text(m_sym.operators[m_s.conditionOperator]);
        WriteConditionValue(m_w, m_s.conditionValue, m_mode != FormatTextLocal, m_exact);
        m_w.Char(m_sym.chars[FmtSymCloseBracket]);
    }

    void Token(const FormatTokenCursor& t) {
        const uint8_t code = t.Code();
        const bool fixedDigitBefore = m_afterFixedDigit;
        const bool barBefore = m_barJustWritten;
        m_afterFixedDigit = false;
        m_barJustWritten = false;
        switch (code) {
        case FmtGeneral:
            m_w.Text(m_sym.generalWord);
            break;
        case FmtDigitZero:
        case FmtDigitHash:
        case FmtDigitQuestion:
            Placeholder(t);
            break;
        case FmtDecimalPoint:
            m_w.Char(m_sym.chars[FmtSymDecimalPoint]);
            break;
        case FmtCurrency:
            Currency();
            break;
        case FmtExponent:
            m_w.Char(t.Operand(0) & FmtExponentLower ? CSSCharLower(m_sym.chars[FmtSymExponent])
                                                     : m_sym.chars[FmtSymExponent]);
            m_w.Char(t.Operand(0) & FmtExponentPlus ? m_sym.chars[FmtSymPlus] : m_sym.chars[FmtSymMinus]);
            break;
        case FmtPercent:
            m_w.Char(m_sym.chars[FmtSymPercent]);
            break;
        case FmtFractionBar:
            m_w.Char(m_bar);
            m_fractionBarWritten = true;
            m_barJustWritten = true;
            break;
        case FmtHour2:
        case FmtHour1:
        case FmtMinute2:
        case FmtMinute1:
            m_w.Text(m_sym.timeWords[code - FmtHour2]);
            break;
        case FmtSecond2:
        case FmtSecond1:
            m_w.Text(m_sym.timeWords[code - FmtHour2]);
            SecondFraction(t.Operand(0));
            break;
        case FmtAmPm:
        case FmtAP:
        case FmtLocaleAmPm: {
            size_t length = 0;
            m_w.Text(t.Text(0, length));
            m_w.Char('/');
            m_w.Text(t.Text(1, length));
            break;
        }
        case FmtLiteral:
            Literal(t, fixedDigitBefore, barBefore);
            break;
        case FmtQuoted: {
            size_t length = 0;
            m_w.Char(m_sym.chars[FmtSymQuote]);
            m_w.Text(t.Text(0, length));
            m_w.Char(m_sym.chars[FmtSymQuote]);
            break;
        }
        case FmtTextValue:
            m_w.Char(m_sym.chars[FmtSymText]);
            break;
        case FmtFill:
        case FmtSkip:
            m_w.Char(m_sym.chars[code == FmtFill ? FmtSymFill : FmtSymSkip]);
            m_w.RawChar(t.Token() + 1);
            break;
        case FmtDateSeparator:
            m_w.Char(m_dateSep);
            break;
        case FmtTimeSeparator:
            m_w.Char(m_sym.chars[FmtSymTimeSeparator]);
            break;
        case FmtElapsedHours:
        case FmtElapsedMinutes:
        case FmtElapsedSeconds:
            Elapsed(t);
            break;
        default:
            if (code >= FmtDateWordFirst && code <= FmtDateWordLast) {
                m_w.Text(m_sym.dateWords[code - FmtDateWordFirst]);
                m_dateWordWritten = true;
            }
            break;
        }
    }

    /// A "0", "#" or "?", then the thousands separator or scaling commas the plan puts
    /// after it.
    void Placeholder(const FormatTokenCursor& t) {
        m_w.Char(m_sym.chars[t.Code() - FmtDigitZero]);
        if (m_plan.thousandsAfter[t.Token() - m_s.tokens])
            m_w.Char(m_sym.chars[FmtSymThousands]);
        if (m_scalingCommas > 0 && t.Token() == m_plan.scalingAfter) {
            for (int i = 0; i < m_scalingCommas; ++i)
                m_w.Char(m_sym.chars[FmtSymThousands]);
            m_scalingCommas = 0;
        }
    }

    /// The currency symbol, quoted where a re-read would take it for something else.
    void Currency() {
        bool quote = m_mode == FormatTextFile || m_currencyFirst == m_dateSep || m_currencyFirst == m_bar ||
                     m_sym.IsEscaped(m_currencyFirst) || (m_exact && !m_currencyFirst);
        if (m_exact && !quote)
            for (int i = 0; i < kFormatSymbolCount && !quote; ++i)
                quote = m_sym.chars[i] == m_currencyFirst && i != FmtSymPlus && i != FmtSymMinus &&
                        i != FmtSymEquals;
        if (quote)
            m_w.Char(m_sym.chars[FmtSymQuote]);
        m_w.Text(m_currency);
        if (quote)
            m_w.Char(m_sym.chars[FmtSymQuote]);
    }

    /// A literal character, escaped where a re-read would take it for a symbol.
    /// Digits after the fraction bar: a "0" that follows a digit 1-9 there reads back
    /// as part of the fixed denominator, so it needs no escape.
    void Literal(const FormatTokenCursor& t, bool fixedDigitBefore, bool barBefore) {
        const MbcsChar c = FoldedCharAt(t.Token() + 1);
        m_afterFixedDigit = fixedDigitBefore;
        if (LiteralNeedsEscape(c))
            m_w.Char(m_sym.chars[FmtSymEscape]);
        m_w.RawChar(t.Token() + 1);
        m_afterFixedDigit = (fixedDigitBefore && c >= '0' && c <= '9') || (barBefore && c >= '1' && c <= '9');
    }

    bool LiteralNeedsEscape(MbcsChar c) const {
        if (m_mode == FormatTextFile)
            return true;
        if (c == '0' && m_afterFixedDigit)
            return false;
        if (m_sym.IsEscaped(c))
            return true;
        if (c == m_dateSep && m_dateSep == m_bar && !m_dateWordWritten)
            return true;
        if (c == m_bar && m_fractionBarWritten)
            return true;
        if (!m_exact)
            return false;
        // Everything a re-read would take for a symbol or the start of a word.
        if (c == ';' || c == m_currencyFirst || StartsWord(c, m_sym))
            return true;
        for (int i = 0; i < kFormatSymbolCount; ++i)
            if (i != FmtSymPlus && i != FmtSymMinus && i != FmtSymEquals && m_sym.chars[i] == c)
                return true;
        return false;
    }

    /// "[h]", "[mm]", "[ss]" with the second-fraction digits of the last.
    void Elapsed(const FormatTokenCursor& t) {
        const uint8_t code = t.Code();
        m_w.Char(m_sym.chars[FmtSymOpenBracket]);
        const MbcsChar letter = m_sym.chars[FmtSymElapsedHour + (code - FmtElapsedHours)];
        for (int i = 0; i < t.Operand(0); ++i)
            m_w.Char(letter);
        m_w.Char(m_sym.chars[FmtSymCloseBracket]);
        if (code == FmtElapsedSeconds)
            SecondFraction(t.Operand(1));
    }

    /// ".0" to ".000" for `digits` second-fraction digits (none for 0).
    void SecondFraction(int digits) {
        if (!digits)
            return;
        m_w.Char('.');
        for (int i = 0; i < digits && i < 3; ++i)
            m_w.Char('0');
    }

    const FormatSection& m_s;
    const FormatSymbols& m_sym;
    const int m_mode;
    const bool m_exact;
    const SectionTextPlan& m_plan;
    TextWriter& m_w;
    int m_scalingCommas;
    const char* m_currency;
    const MbcsChar m_currencyFirst;
    const MbcsChar m_dateSep;
    const MbcsChar m_bar;
    bool m_dateWordWritten = false;
    bool m_fractionBarWritten = false;
    bool m_afterFixedDigit = false;
    bool m_barJustWritten = false;
};

} // namespace

bool FormatSection::ToText(char*& out, char* end, int mode) const {
    return WriteText(out, end, NormalizeMode(mode), true);
}

bool FormatSection::WriteText(char*& out, char* end, int mode, bool exact) const {
    const FormatSymbols& sym = FormatSymbolsForMode(mode);
    SectionTextPlan plan;
    PlanSectionText(*this, sym, exact, plan);
    TextWriter w(out, end);
    return SectionTextEmitter(*this, sym, mode, exact, plan, w).Emit();
}

//===-- NumberFormatRecord --------------------------------------------------===//

namespace {

char g_formatText[NumberFormatRecord::kMaxTextLength + 1];

/// A section that only shows General, always: what Parse adds after conditions.
bool IsAddedGeneral(const FormatSection& s) {
    return s.kind == ZtGeneralType && s.conditionOperator == FormatOpAlways && !(s.flags & 0x3E) &&
           s.tokenLength == 2 && s.tokens && s.tokens[0] == FmtGeneral;
}

} // namespace

int NumberFormatRecord::SectionsToWrite() const {
    int count = 0;
    while (count < kSectionCount && !m_sections[count].IsEmpty())
        ++count;
    return count;
}

bool NumberFormatRecord::WriteSections(char* buffer, size_t size, int mode, bool exact,
                                       int sectionCount) const {
    // A General section that Parse added after a first section of [>=0] would come back
    // as "<" 0 if it were written out: without it the text reads back the same.
    if (exact && sectionCount == 2 && IsAddedGeneral(m_sections[1]) &&
        (m_sections[0].flags & FormatExplicitCondition) &&
        m_sections[0].conditionOperator == FormatOpGreaterEqual && m_sections[0].conditionValue == 0)
        sectionCount = 1;
    char* out = buffer;
    char* end = buffer + size;
    for (int i = 0; i < sectionCount; ++i) {
        if (i > 0) {
            if (end - out < 2)
                return false;
            *out++ = ';';
        }
        if (!m_sections[i].WriteText(out, end, mode, exact))
            return false;
    }
    *out = 0;
    return true;
}

const char* NumberFormatRecord::WriteAll(int mode, bool exact) const {
    if (!WriteSections(g_formatText, sizeof g_formatText, NormalizeMode(mode), exact, SectionsToWrite()))
        g_formatText[0] = 0;
    return g_formatText;
}

const char* NumberFormatRecord::ToText(int mode) const {
    return WriteAll(mode, true);
}

const char* NumberFormatRecord::ToLegacyText(int mode) const {
    return WriteAll(mode, false);
}
