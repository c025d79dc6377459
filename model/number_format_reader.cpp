//===- model/number_format_reader.cpp - Reading number format text ---------===//
//
// The grammar that compiles format text into sections (their kinds, digit groups,
// conditions, colours and token lists) and the default conditions a record's
// sections take from their count. A record is accepted only when the writer can
// write it back, in every mode, to a text this grammar reads.
//
//===----------------------------------------------------------------------===//

#include "model/number_format.h"

#include "model/number_format_grammar.h"

#include "foundation/memory_pools.h"
#include "model/intl_settings.h"

#include <cstring>

using number_format_grammar::IsNumericKind;
using number_format_grammar::LongestMatch;
using number_format_grammar::MatchWord;
using number_format_grammar::NormalizeMode;

namespace {

/// Byte length of the text at p that matches `word` character by character (folded,
/// case kept); 0 when it does not match or the word is empty.
size_t MatchExact(const char* p, const char* word) {
    if (!*word)
        return 0;
    const char* t = p;
    const char* w = word;
    while (*w) {
        if (!*t || CSSCharGetIncFolded(t) != CSSCharGetIncFolded(w))
            return 0;
    }
    // The length is measured in the text, not in the word, because folded characters can match
    // while taking different numbers of bytes.
    return static_cast<size_t>(t - p);
}

const char* SkipBlanks(const char* p) {
    while (*p == ' ')
        ++p;
    return p;
}

/// Bytes of the character at p as a token operand stores it: two for a lead byte and
/// its trail byte, else one (a composite pair is two characters here); 0 for a lead
/// byte at the end of the text.
size_t RawCharSize(const char* p) {
    if (!IsLeadByteValue(static_cast<unsigned char>(*p)))
        return 1;
    return p[1] ? 2 : 0;
}

//===-- Reading a section -------------------------------------------------===//

class SectionReader {
public:
    // A reader holds the state of one section, so each section needs a fresh one. It writes
    // straight into the section as it goes, so a failed read leaves it partly filled.
    SectionReader(FormatSection& section, int mode)
        : m_s(section), m_sym(FormatSymbolsForMode(mode)), m_mode(mode) {}

    /// Reads up to the section's end. `more` tells whether a ";" ended it.
    bool Read(const char*& pos, bool& more);

private:
    bool Emit(uint8_t code) { return Put(&code, 1); }
    bool Emit(uint8_t code, uint8_t operand) {
        uint8_t b[2] = {code, operand};
        return Put(b, 2);
    }
    // Appends n bytes or none. Apart from the tokens Finish adds, all growth of m_work passes
    // through here, which is what lets Finish append without a check of its own.
    bool Put(const void* bytes, size_t n) {
        // One byte stays free for the end token (and one for a General token).
        if (m_len + n + 2 > FormatSection::kMaxTokenBytes)
            return false;
        std::memcpy(m_work + m_len, bytes, n);
        m_len += n;
        return true;
    }
    /// Emits `code` with the character at raw as it stands (its one or two bytes);
    /// `size` receives the bytes taken. A lead byte with nothing after it is refused.
    bool EmitChar(uint8_t code, const char* raw, size_t& size) {
        size = RawCharSize(raw);
        if (size == 0)
            return false;
        uint8_t b[3] = {code, 0, 0};
        std::memcpy(b + 1, raw, size);
        return Put(b, 1 + size);
    }
    // The run counts the placeholders since the last token of another kind; a fraction bar takes
    // them as its numerator. A thousands comma does not call this, so it leaves the run unbroken.
    void EndTokenRun() { m_placeholderRun = 0; }
    // "mm" and "m" are first stored with their month codes, so settling on month changes no token
    // and only records that a date is shown.
    void ResolvePendingAsMonth() {
        if (m_pending >= 0)
            m_s.flags |= FormatShowsDate;
        m_pending = -1;
    }
    // Rewrites the stored month token in place as a minute. The caller must have checked that
    // m_pending is not negative, since it is used as an index here.
    bool ResolvePendingAsMinute() {
        m_work[m_pending] = m_work[m_pending] == FmtMonth2 ? FmtMinute2 : FmtMinute1;
        m_pending = -1;
        if (m_s.kind == ZtDateType)
            m_s.kind = ZtDateTimeType;
        if (m_s.kind != ZtDateTimeType)
            return false;
        m_s.flags |= FormatShowsTime;
        return true;
    }
    /// One to three "0" after a "." at p: their count (consumed), else 0.
    int SecondFraction(const char*& p) {
        if (*p != '.' || p[1] != '0')
            return 0;
        int n = 0;
        const char* q = p + 1;
        // Stops at three digits. In "ss.0000" the fourth "0" goes back to the main loop, which
        // refuses it as a placeholder in a date section.
        while (n < 3 && *q == '0') {
            ++n;
            ++q;
        }
        p = q;
        return n;
    }
    // Keeps the smallest number of digits seen. Read starts the field at 3, so "ss.00" gives 2,
    // and a further "ss" without digits brings it down to 0.
    void NoteSecondDigits(int n) {
        int current = m_s.SecondFractionDigits();
        if (n < current)
            m_s.flags = static_cast<uint16_t>((m_s.flags & ~FormatSecondDigitsMask) |
                                              (n << kFormatSecondDigitsShift));
    }

    bool ReadPlaceholder(MbcsChar c);
    bool ReadBracket(const char*& p);
    bool ReadQuote(const char*& p);
    /// 1 when a word was read, 0 when none stands at p, -1 when a word is refused there.
    int ReadWord(const char*& p);
    bool Finish();

    FormatSection& m_s;
    const FormatSymbols& m_sym;
    int m_mode;
    uint8_t m_work[FormatSection::kMaxTokenBytes];
    size_t m_len = 0;
    // Index of the group that placeholders count towards: 0 at the start, 1 after the first
    // decimal point, 2 after an exponent or a fraction bar.
    int m_group = 0;
    int m_placeholderRun = 0;
    // True only while the character right after a "0" or "#" is read; a comma acts as a separator
    // or a scale only in that place.
    bool m_afterZeroOrHash = false;
    bool m_sawPoint = false;
    // Set by the first "?" of a denominator. From then on "0" and "#" are refused there, so "0?"
    // can be read but "?0" cannot.
    bool m_denominatorQuestion = false;
    /// Where the characters after a fraction bar stand in reading a fixed denominator.
    enum class FixedDenominator : uint8_t { None, AfterBar, InDigits };
    FixedDenominator m_fixedDenominator = FixedDenominator::None;
    // Separators and literals leave this alone, so in "h:mm" the hour is still the last code when
    // "mm" is reached.
    int m_lastDateTimeCode = -1;
    ptrdiff_t m_pending = -1;  // offset of a "mm" or "m" that is month or minute
    ptrdiff_t m_lastHour = -1; // offset of the last hour token
};

bool SectionReader::ReadPlaceholder(MbcsChar c) {
    if (m_s.kind == kFormatKindEmpty)
        m_s.kind = ZtNumberType;
    if (!IsNumericKind(m_s.kind))
        return false;
    uint8_t code = c == m_sym.chars[FmtSymZero]   ? FmtDigitZero
                   : c == m_sym.chars[FmtSymHash] ? FmtDigitHash
                                                  : FmtDigitQuestion;
    // In a fraction, group 2 is the denominator. The flag is set only when its first placeholder
    // is a "?".
    if (m_s.kind == ZtFractionType && m_group == 2) {
        if (code == FmtDigitQuestion) {
            if (m_s.groups[2].count == 0)
                m_s.groups[2].flags |= FormatGroupDenomQuestion;
            m_denominatorQuestion = true;
        } else if (m_denominatorQuestion) {
            return false;
        }
    }
    if (!Emit(code, static_cast<uint8_t>(m_group)))
        return false;
    // The count is 16 bits wide, so one more placeholder at the maximum is refused rather than
    // wrapping round.
    if (m_s.groups[m_group].count == INT16_MAX)
        return false;
    ++m_s.groups[m_group].count;
    ++m_placeholderRun;
    return true;
}

// Tries a condition, then a colour, then an elapsed time, and refuses a bracket that is none of
// these or is not closed. On success p stands after the closing bracket.
bool SectionReader::ReadBracket(const char*& p) {
    const char* open = p;
    const char* q = CSSCharNext(p);
    const char* close = q;
    while (*close && CSSCharGetFolded(close) != m_sym.chars[FmtSymCloseBracket])
        close = CSSCharNext(close);
    if (!*close)
        return false;
    const char* after = CSSCharNext(close);
    size_t length = 0;
    // The longest match wins, so ">=" is not taken for ">". The slot is stored as the operator
    // itself, which ties the order of the symbol table to the FormatOp values.
    int slot = LongestMatch(q, m_sym.operators, length);
    if (slot >= 0 && q + length <= close) {
        // A text section takes no condition, whether "@" came before or after it.
        if (m_s.conditionOperator != FormatOpNone || m_s.kind == ZtStringType)
            return false;
        m_s.flags |= FormatExplicitCondition;
        m_s.conditionOperator = static_cast<uint32_t>(slot);
        const char* n = SkipBlanks(q + length);
        double value = 0;
        const char* scan = n;
        // When no number can be read before the bracket closes, the condition still stands and
        // conditionValue keeps the value it had.
        if (n < close && ScanNumberText(scan, value, m_mode, false) && scan <= close)
            m_s.conditionValue = value;
        p = after;
        return true;
    }
    slot = LongestMatch(q, m_sym.colours, length);
    if (slot >= 0 && q + length <= close) {
        if (m_s.flags & FormatHasColour)
            return false;
        m_s.flags |= FormatHasColour;
        m_s.colour = static_cast<uint32_t>(slot);
        if (slot == FormatColourNumbered) {
            const char* n = SkipBlanks(q + length);
            double value = 0;
            // The negated range test also refuses a value that is not a number. The stored number
            // counts from zero: 1 becomes 0 and 56 becomes 55.
            if (n >= close || !ScanNumberText(n, value, m_mode, true) || n > close ||
                !(value >= 1 && value <= 56)) {
                p = open;
                return false;
            }
            m_s.colourNumber = static_cast<uint16_t>(static_cast<int>(value) - 1);
        }
        p = after;
        return true;
    }
    MbcsChar letter = CSSCharLower(CSSCharGetFolded(q));
    for (int i = 0; i < 3; ++i) {
        MbcsChar symbol = m_sym.chars[FmtSymElapsedHour + i];
        if (!symbol || letter != CSSCharLower(symbol))
            continue;
        if (m_s.kind != kFormatKindEmpty && m_s.kind != ZtDateType && m_s.kind != ZtDateTimeType)
            return false;
        m_s.kind = ZtDateTimeType;
        int count = 0;
        const char* r = q;
        // The operand is the number of repeated letters, so "[hh]" gives 2. It is held at 255
        // because it has to fit in one byte.
        while (r < close && CSSCharLower(CSSCharGetFolded(r)) == letter) {
            r = CSSCharNext(r);
            if (count < 255)
                ++count;
        }
        EndTokenRun();
        // A month still undecided before an elapsed time stays a month, unlike before an ordinary
        // time word, where ReadWord may turn it into a minute.
        ResolvePendingAsMonth();
        p = after;
        if (i == 2) {
            // The fraction stands outside the bracket, as in "[ss].00", so p must already be past
            // the bracket here. That text stores the operands 2 and 2.
            int digits = SecondFraction(p);
            NoteSecondDigits(digits);
            uint8_t b[3] = {FmtElapsedSeconds, static_cast<uint8_t>(count), static_cast<uint8_t>(digits)};
            if (!Put(b, 3))
                return false;
        } else if (!Emit(static_cast<uint8_t>(FmtElapsedHours + i), static_cast<uint8_t>(count))) {
            return false;
        }
        m_s.flags |= FormatShowsTime;
        // Recording elapsed hours here lets ReadWord take the "mm" of "[h]:mm" as minutes.
        m_lastDateTimeCode = FmtElapsedHours + i;
        return true;
    }
    return false;
}

bool SectionReader::ReadQuote(const char*& p) {
    const char* start = CSSCharNext(p);
    const char* end = start;
    while (*end && CSSCharGetFolded(end) != m_sym.chars[FmtSymQuote])
        end = CSSCharNext(end);
    if (!*end)
        return false;
    size_t n = static_cast<size_t>(end - start);
    const char* currency = g_intlSettings.currencySymbol;
    EndTokenRun();
    // Quoted text that equals the currency symbol byte for byte becomes a currency token and makes
    // the section a currency one. Other quoted text is stored raw with a closing zero and leaves
    // the kind alone.
    if (n == std::strlen(currency) && std::memcmp(start, currency, n) == 0) {
        if (m_s.kind != kFormatKindEmpty && !IsNumericKind(m_s.kind))
            return false;
        m_s.kind = ZtCurrencyType;
        if (!Emit(FmtCurrency))
            return false;
    } else {
        uint8_t code = FmtQuoted;
        uint8_t zero = 0;
        if (n > FormatSection::kMaxTokenBytes || !Put(&code, 1) || !Put(start, n) || !Put(&zero, 1))
            return false;
    }
    p = CSSCharNext(end);
    return true;
}

// Tries the General word, then the date words, then the time words. p moves only when a word is
// recognised; on 0 the caller stores the character as a literal.
int SectionReader::ReadWord(const char*& p) {
    size_t length = MatchWord(p, m_sym.generalWord);
    if (length) {
        // General must come before anything that gives the section a kind. Literals give none, so
        // they may stand in front of it.
        if (m_s.kind != kFormatKindEmpty)
            return -1;
        m_s.kind = ZtGeneralType;
        EndTokenRun();
        if (!Emit(FmtGeneral))
            return -1;
        p += length;
        return 1;
    }
    int slot = LongestMatch(p, m_sym.dateWords, length);
    // Slots 2 and 3 are "mm" and "m", which can mean months or minutes. Straight after an hour
    // they are skipped here and left for the time words.
    if (slot == 2 || slot == 3) {
        bool afterHour = m_lastDateTimeCode == FmtHour2 || m_lastDateTimeCode == FmtHour1 ||
                         m_lastDateTimeCode == FmtElapsedHours;
        if (afterHour) {
            // Only the other date words may match here; minutes are time words.
            size_t other = 0;
            int best = -1;
            for (int i = 0; i < kFormatDateWordCount; ++i) {
                if (i == 2 || i == 3)
                    continue;
                size_t n = MatchWord(p, m_sym.dateWords[i]);
                if (n > other) {
                    other = n;
                    best = i;
                }
            }
            // With no other date word this is -1, and control falls through to the time words.
            slot = best;
            length = other;
        }
    }
    if (slot >= 0) {
        if (m_s.kind == kFormatKindEmpty)
            m_s.kind = ZtDateType;
        if (m_s.kind != ZtDateType && m_s.kind != ZtDateTimeType)
            return -1;
        EndTokenRun();
        uint8_t code = static_cast<uint8_t>(FmtDateWordFirst + slot);
        if (slot == 2 || slot == 3) {
            // An earlier undecided month is settled before this one takes its place. The offset is
            // noted before Emit, while m_len is still where the new token will begin.
            ResolvePendingAsMonth();
            m_pending = static_cast<ptrdiff_t>(m_len);
        } else {
            m_s.flags |= FormatShowsDate;
            // Any other date word settles a waiting "mm" as a month. Its token already says so,
            // and the date flag has just been set.
            m_pending = -1;
        }
        if (!Emit(code))
            return -1;
        m_lastDateTimeCode = code;
        p += length;
        return 1;
    }
    slot = LongestMatch(p, m_sym.timeWords, length);
    if (slot < 0)
        return 0;
    if (m_s.kind == kFormatKindEmpty || m_s.kind == ZtDateType)
        m_s.kind = ZtDateTimeType;
    if (m_s.kind != ZtDateTimeType)
        return -1;
    EndTokenRun();
    // In "m s" the "m" becomes a minute because no date has been shown yet. In "d m s" the day has
    // set the date flag, so the "m" is left as a month.
    if (m_pending >= 0 && !(m_s.flags & FormatShowsDate) && !ResolvePendingAsMinute())
        return -1;
    const char* word = p;
    p += length;
    uint8_t code = static_cast<uint8_t>(FmtHour2 + slot);
    bool ok = true;
    if (slot == FmtTimeHour2 || slot == FmtTimeHour1) {
        // The operand of the hour starts at 0 and is changed to 1 if an AM/PM word follows later,
        // so the place of the token is remembered.
        m_lastHour = static_cast<ptrdiff_t>(m_len);
        ok = Emit(code, 0);
    } else if (slot == FmtTimeSecond2 || slot == FmtTimeSecond1) {
        int digits = SecondFraction(p);
        NoteSecondDigits(digits);
        ok = Emit(code, static_cast<uint8_t>(digits));
    } else if (slot >= FmtTimeAmPm) {
        // The two words as typed, split at the word's "/".
        const char* slash = word;
        while (slash < p && CSSCharGetFolded(slash) != '/')
            slash = CSSCharNext(slash);
        uint8_t zero = 0;
        const char* second = slash < p ? CSSCharNext(slash) : p;
        // "AM/PM" is stored as the code, "AM", a zero, "PM" and a zero. Without a "/" the second
        // string is empty.
        ok = Put(&code, 1) && Put(word, static_cast<size_t>(slash - word)) && Put(&zero, 1) &&
             Put(second, static_cast<size_t>(p - second)) && Put(&zero, 1);
        // Only the last hour before this word is marked; earlier hours in the section keep 0.
        if (m_lastHour >= 0)
            m_work[m_lastHour + 1] = 1;
    } else {
        ok = Emit(code);
    }
    m_s.flags |= FormatShowsTime;
    m_lastDateTimeCode = code;
    return ok ? 1 : -1;
}

bool SectionReader::Finish() {
    if (m_pending >= 0 && !(m_s.kind == ZtFractionType && m_s.groups[2].count == 0))
        ResolvePendingAsMonth();
    // A section that has only a colour or a condition shows its value as General. A section with
    // nothing at all keeps the empty kind, which NumberFormatRecord::Parse settles later. Put
    // refuses nothing here, as the list is still empty.
    if (m_len == 0 && (m_s.flags & (FormatHasColour | FormatExplicitCondition))) {
        m_s.kind = ZtGeneralType;
        m_work[m_len++] = FmtGeneral;
    }
    // Commas may have been read before the kind was final. "0,E+0" first gains a shift of 3, then
    // becomes scientific, and the shift is dropped.
    if (m_s.kind != ZtNumberType && m_s.kind != ZtCurrencyType && m_s.kind != ZtPercentType)
        m_s.decimalShift = 0;
    m_work[m_len++] = FmtEnd;
    // The list is allocated only after the whole section has been read, at its exact length, so a
    // section refused earlier leaves tokens untouched.
    auto* list = static_cast<uint8_t*>(PoolAlloc(GeneralPool, m_len));
    std::memcpy(list, m_work, m_len);
    m_s.tokens = list;
    m_s.tokenLength = static_cast<int16_t>(m_len);
    return true;
}

// Takes one item per pass, and the order of the tests decides what a character means when several
// could claim it. On failure pos is left where the error is; on success it is after the ";" or at
// the end of the text.
bool SectionReader::Read(const char*& pos, bool& more) {
    m_s.flags =
        static_cast<uint16_t>((m_s.flags & ~FormatSecondDigitsMask) | (3u << kFormatSecondDigitsShift));
    const char* p = pos;
    const char* currency = g_intlSettings.currencySymbol;
    more = false;
    auto fail = [&](const char* at) {
        pos = at;
        return false;
    };
    for (;;) {
        if (!*p)
            break;
        const char* here = p;
        MbcsChar c = CSSCharGetFolded(p);
        // A ";" inside quotes or brackets or after an escape does not get here, because those
        // branches consume it themselves.
        if (c == ';') {
            more = true;
            ++p;
            break;
        }
        // Both marks last for one character. They are saved and cleared here, and a branch that
        // wants to carry one on must set it again.
        bool afterZeroOrHash = m_afterZeroOrHash;
        m_afterZeroOrHash = false;
        const FixedDenominator fixedDenominator = m_fixedDenominator;
        m_fixedDenominator = FixedDenominator::None;
        const char* next = CSSCharNext(p);

        // A fixed denominator is one number: once a digit 1-9 follows the bar, a "0"
        // belongs to it ("# ?/100") and is no placeholder.
        if (fixedDenominator == FixedDenominator::InDigits && c == m_sym.chars[FmtSymZero]) {
            size_t size = 0;
            // Stores a plain "0" even where the text has a wide form that folds to it.
            if (!EmitChar(FmtLiteral, "0", size))
                return fail(here);
            m_fixedDenominator = FixedDenominator::InDigits;
            p = next;
            continue;
        }
        // 1. Digit placeholders.
        if (c == m_sym.chars[FmtSymZero] || c == m_sym.chars[FmtSymHash] ||
            c == m_sym.chars[FmtSymQuestion]) {
            if (!ReadPlaceholder(c))
                return fail(here);
            m_afterZeroOrHash = c != m_sym.chars[FmtSymQuestion];
            p = next;
            continue;
        }
        // 2. Percent.
        if (c == m_sym.chars[FmtSymPercent]) {
            // A currency, fraction or scientific section keeps its kind when it meets a percent
            // sign.
            if (m_s.kind == kFormatKindEmpty || m_s.kind == ZtNumberType)
                m_s.kind = ZtPercentType;
            if (!IsNumericKind(m_s.kind) || m_s.decimalShift < INT16_MIN + 2)
                return fail(here);
            // Each percent sign lowers the shift by 2 and each scaling comma raises it by 3, so
            // "0,%" ends at 1.
            m_s.decimalShift = static_cast<int16_t>(m_s.decimalShift - 2);
            EndTokenRun();
            if (!Emit(FmtPercent))
                return fail(here);
            p = next;
            continue;
        }
        // 3. Exponent, unless the letter starts a date word.
        if (CSSCharLower(c) == CSSCharLower(m_sym.chars[FmtSymExponent]) && m_s.kind != kFormatKindEmpty &&
            m_s.kind != ZtDateType && m_s.kind != ZtDateTimeType) {
            if (!IsNumericKind(m_s.kind))
                return fail(here);
            MbcsChar sign = *next ? CSSCharGetFolded(next) : 0;
            // The sign is required, and the error points at the place where it should stand, not
            // at the letter.
            if (sign != m_sym.chars[FmtSymPlus] && sign != m_sym.chars[FmtSymMinus])
                return fail(next);
            m_s.kind = ZtScientificType;
            uint8_t bits = 0;
            if (c != m_sym.chars[FmtSymExponent] && c == CSSCharLower(m_sym.chars[FmtSymExponent]))
                bits |= FmtExponentLower;
            if (sign == m_sym.chars[FmtSymPlus])
                bits |= FmtExponentPlus;
            EndTokenRun();
            if (!Emit(FmtExponent, bits))
                return fail(here);
            m_group = 2;
            p = CSSCharNext(next);
            continue;
        }
        // 4. Fraction bar.
        if (c == m_sym.chars[FmtSymFractionBar] && m_s.kind == ZtNumberType && m_group == 0) {
            int run = m_placeholderRun;
            EndTokenRun();
            if (!Emit(FmtFractionBar))
                return fail(here);
            m_s.kind = ZtFractionType;
            m_group = 2;
            m_s.groups[0].count = static_cast<int16_t>(m_s.groups[0].count - run);
            m_s.groups[1].count = static_cast<int16_t>(m_s.groups[1].count + run);
            m_fixedDenominator = FixedDenominator::AfterBar;
            p = next;
            continue;
        }
        // 5. Bracketed items.
        if (c == m_sym.chars[FmtSymOpenBracket]) {
            if (!ReadBracket(p))
                return fail(here);
            continue;
        }
        // 6. Quoted text.
        if (c == m_sym.chars[FmtSymQuote]) {
            if (!ReadQuote(p))
                return fail(here);
            continue;
        }
        // 7. Text placeholder.
        if (c == m_sym.chars[FmtSymText]) {
            if (m_s.kind == kFormatKindEmpty)
                m_s.kind = ZtStringType;
            // FormatOpAlways is let through because NumberFormatRecord::Parse sets it on the third
            // and fourth sections before they are read.
            if (m_s.kind != ZtStringType ||
                (m_s.conditionOperator != FormatOpNone && m_s.conditionOperator != FormatOpAlways))
                return fail(here);
            EndTokenRun();
            if (!Emit(FmtTextValue))
                return fail(here);
            p = next;
            continue;
        }
        // 8, 9. Fill, skip and escape take the next character as it stands.
        bool fill = c == m_sym.chars[FmtSymFill];
        bool skip = c == m_sym.chars[FmtSymSkip];
        bool escape = c == m_sym.chars[FmtSymEscape];
        if (fill || skip || escape) {
            if (fill && (m_s.flags & FormatHasFill))
                return fail(here);
            if (!*next)
                return fail(next);
            EndTokenRun();
            size_t size = 0;
            if (!EmitChar(fill ? FmtFill : skip ? FmtSkip : FmtLiteral, next, size))
                return fail(here);
            if (fill)
                m_s.flags |= FormatHasFill;
            // Advances by the bytes stored, not by CSSCharNext, so the second half of a composite
            // pair is read as a character of its own.
            p = next + size;
            continue;
        }
        // 10. Date separator.
        if (c == m_sym.chars[FmtSymDateSeparator] && ((m_s.flags & FormatShowsDate) || m_pending >= 0)) {
            EndTokenRun();
            ResolvePendingAsMonth();
            if (!Emit(FmtDateSeparator))
                return fail(here);
            p = next;
            continue;
        }
        // 11. Time separator.
        if (c == m_sym.chars[FmtSymTimeSeparator] && (m_pending >= 0 || (m_s.flags & FormatShowsTime))) {
            EndTokenRun();
            // This is where the "mm" of "mm:ss" becomes a minute, before the seconds are seen.
            if (m_pending >= 0 && !ResolvePendingAsMinute())
                return fail(here);
            if (!Emit(FmtTimeSeparator))
                return fail(here);
            p = next;
            continue;
        }
        // 12. The currency symbol written out.
        if (size_t length = MatchExact(here, currency)) {
            if (m_s.kind != kFormatKindEmpty && !IsNumericKind(m_s.kind))
                return fail(here);
            m_s.kind = ZtCurrencyType;
            EndTokenRun();
            if (!Emit(FmtCurrency))
                return fail(here);
            p = here + length;
            continue;
        }
        // 13. Decimal point.
        if (c == m_sym.chars[FmtSymDecimalPoint]) {
            EndTokenRun();
            if (!Emit(FmtDecimalPoint))
                return fail(here);
            // Later points are stored but start no new group: "0.0.0" counts one digit in group 0
            // and two in group 1.
            if (!m_sawPoint) {
                m_sawPoint = true;
                m_group = 1;
                m_s.groups[1].flags |= FormatGroupDecimalPoint;
            }
            p = next;
            continue;
        }
        // 14. Thousands separator or scaling commas.
        bool comma = c == m_sym.chars[FmtSymThousands] || c == m_sym.chars[FmtSymThousandsAlt];
        if (comma && afterZeroOrHash) {
            MbcsChar after = *next ? CSSCharGetFolded(next) : 0;
            // A comma between digits, as in "#,##0", sets the thousands flag. Other commas after a
            // digit scale the value, so "0,," adds 6 to the shift. Neither kind stores a token.
            // After a "?" or any other character a comma is a literal.
            if (after == m_sym.chars[FmtSymZero] || after == m_sym.chars[FmtSymHash]) {
                m_s.groups[0].flags |= FormatGroupThousands;
                p = next;
                continue;
            }
            while (*p) {
                MbcsChar d = CSSCharGetFolded(p);
                if (d != m_sym.chars[FmtSymThousands] && d != m_sym.chars[FmtSymThousandsAlt])
                    break;
                if (m_s.decimalShift > INT16_MAX - 3)
                    return fail(p);
                m_s.decimalShift = static_cast<int16_t>(m_s.decimalShift + 3);
                p = CSSCharNext(p);
            }
            continue;
        }
        // 15. Words, else a literal.
        if (!comma) {
            // ReadWord works on a copy, so p and the error position stay put when it finds nothing
            // or refuses.
            const char* word = here;
            int read = ReadWord(word);
            if (read < 0)
                return fail(here);
            if (read > 0) {
                p = word;
                continue;
            }
        }
        EndTokenRun();
        size_t size = 0;
        if (!EmitChar(FmtLiteral, here, size))
            return fail(here);
        // A digit straight after the bar, or after another such digit, carries the fixed
        // denominator on; any other character ends it.
        if (c >= '0' && c <= '9' && fixedDenominator != FixedDenominator::None)
            m_fixedDenominator = FixedDenominator::InDigits;
        p = here + size;
    }
    pos = p;
    return Finish();
}

} // namespace

//===-- FormatSection and NumberFormatRecord --------------------------------===//

bool FormatSection::Parse(const char*& pos, int mode) {
    if (!pos)
        return false;
    bool more = false;
    SectionReader reader(*this, NormalizeMode(mode));
    // Reads one section and does not tell the caller whether a ";" ended it. Unlike
    // NumberFormatRecord::Parse, it does not reset the section first.
    return reader.Read(pos, more);
}

// Reads up to four sections, gives those without a written condition one that depends on their
// count, adds a General section where values would match none, and then tries to write the record
// back. The error offset is set only on failure, when the sections may be partly filled.
bool NumberFormatRecord::Parse(const char* text, int* errorOffset, int mode) {
    mode = NormalizeMode(mode);
    if (!text)
        text = "";
    int ignored = 0;
    int& error = errorOffset ? *errorOffset : ignored;
    for (auto& s : m_sections)
        s.Reset();
    // The scan stops one byte past the limit, enough to tell that the text is too long.
    size_t textLength = strnlen(text, kMaxTextLength + 1);
    if (textLength > kMaxTextLength) {
        error = static_cast<int>(kMaxTextLength);
        return false;
    }
    auto offset = [&](const char* p) { return static_cast<int>(p - text); };

    const char* p = text;
    const char* starts[kSectionCount] = {};
    int count = 0;
    for (;;) {
        // Reached with a full count only when the fourth section ended in ";", so even an empty
        // fifth section is refused.
        if (count == kSectionCount) {
            error = offset(p);
            return false;
        }
        // Set before reading, so that ReadBracket finds an operator in place and refuses a written
        // condition in the third and fourth sections.
        if (count >= 2)
            m_sections[count].conditionOperator = FormatOpAlways;
        starts[count] = p;
        bool more = false;
        SectionReader reader(m_sections[count], mode);
        if (!reader.Read(p, more)) {
            error = offset(p);
            return false;
        }
        ++count;
        if (!more)
            break;
        // A text section must be the last one: "@;0" is refused at the character after the ";".
        if (m_sections[count - 1].kind == ZtStringType) {
            error = offset(p);
            return false;
        }
    }

    auto explicitCondition = [&](int i) { return (m_sections[i].flags & FormatExplicitCondition) != 0; };
    // Leaves FormatExplicitCondition clear, so a default condition can still be told from a
    // written one.
    auto setOp = [&](int i, uint32_t op) {
        m_sections[i].conditionOperator = op;
        m_sections[i].conditionValue = 0;
    };
    bool addSection = false;
    auto completeTwo = [&]() {
        bool a = explicitCondition(0), b = explicitCondition(1);
        // "0;0" becomes at least 0 and below 0. "0;[<5]0" becomes above 0 and below 5, which does
        // not cover every value in the general case, so a third section is added.
        if (!a && !b) {
            setOp(0, FormatOpGreaterEqual);
            setOp(1, FormatOpLess);
        } else if (!a && b) {
            setOp(0, FormatOpGreater);
            addSection = true;
        } else if (a && !b) {
            const FormatSection& first = m_sections[0];
            // After a written ">=0" the second section takes below 0. After any other written
            // condition, such as ">100", it takes everything left.
            setOp(1, first.conditionOperator == FormatOpGreaterEqual && first.conditionValue == 0
                         ? FormatOpLess
                         : FormatOpAlways);
        } else {
            addSection = true;
        }
    };
    auto completeThree = [&]() {
        // With a text section third, the first two are completed as a pair. The third place is
        // already taken, so the section that completeTwo may have asked for is dropped.
        if (m_sections[2].kind == ZtStringType) {
            completeTwo();
            addSection = false;
            return;
        }
        // Above 0 and below 0 are the defaults here, and the third section, already set to
        // FormatOpAlways, takes what remains, such as zero.
        if (!explicitCondition(0))
            setOp(0, FormatOpGreater);
        if (!explicitCondition(1))
            setOp(1, FormatOpLess);
    };
    switch (count) {
    case 1:
        if (explicitCondition(0))
            addSection = true;
        else
            setOp(0, FormatOpAlways);
        break;
    case 2:
        completeTwo();
        break;
    case 3:
        completeThree();
        break;
    default: {
        FormatSection& fourth = m_sections[3];
        // An empty fourth section becomes text, so this must come before the loop below that turns
        // empty sections into numbers.
        if (fourth.kind == kFormatKindEmpty)
            fourth.kind = ZtStringType;
        if (fourth.kind != ZtStringType && fourth.kind != ZtGeneralType) {
            error = offset(starts[3]);
            return false;
        }
        completeThree();
        break;
    }
    }
    // Runs after the conditions are chosen, so "0;;" gives number sections with no tokens to show.
    for (int i = 0; i < count; ++i)
        if (m_sections[i].kind == kFormatKindEmpty)
            m_sections[i].kind = ZtNumberType;
    if (addSection && count < kSectionCount) {
        FormatSection& added = m_sections[count];
        added.Reset();
        added.conditionOperator = FormatOpAlways;
        const char* general = FormatSymbolsForMode(mode).generalWord;
        bool more = false;
        SectionReader reader(added, mode);
        // The added section is read from the General word of the same mode, so it gets its token
        // list in the same way as a typed one. Its failure has no place in the caller's text, so
        // the error points at the end.
        if (!reader.Read(general, more)) {
            error = static_cast<int>(textLength);
            return false;
        }
        if (added.kind == kFormatKindEmpty)
            added.kind = ZtGeneralType;
    }

    // Every record must write back, in every mode, to a text this grammar reads.
    char scratch[kMaxTextLength + 1];
    for (int m : {FormatTextLocal, FormatTextCanonical, FormatTextFile}) {
        // The buffer holds kMaxTextLength bytes and a terminator, the longest text Parse would
        // take. A refusal here concerns the whole record, so the offset is again the end of the
        // text.
        if (!WriteSections(scratch, sizeof scratch, m, true, SectionsToWrite())) {
            error = static_cast<int>(textLength);
            return false;
        }
    }
    return true;
}
