//===- model/number_format.cpp - Number format grammar and writer ---------===//
//
// The symbol sets, the grammar that compiles format text into sections, the default
// conditions, and the writer that turns a record back into text in any mode.
//
// The writer's contract is that what it writes reads back to an equal record. The
// writer of earlier versions dropped a thousands separator that fewer than three
// placeholders followed and left literals bare that a re-read took for symbols; that
// form survives only as ToLegacyText for the built-in alias check, which depends on it.
//
//===----------------------------------------------------------------------===//

#include "model/number_format.h"

#include "foundation/memory_pools.h"
#include "foundation/resource_strings.h"
#include "model/intl_settings.h"
#include "model/number_rendering.h"
#include "resources/string_ids.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

//===-- Symbol sets ---------------------------------------------------------===//

namespace {

FormatSymbols g_canonicalSymbols;
FormatSymbols g_localSymbols;
bool g_symbolsLoaded = false;

constexpr MbcsChar kNoBreakSpace = 0xA0;

constexpr UINT kIdsOperators[kFormatOperatorCount] = {
    IDS_FORMAT_OP_GREATER + 5, IDS_FORMAT_OP_GREATER + 3, IDS_FORMAT_OP_GREATER + 2,
    IDS_FORMAT_OP_GREATER + 1, IDS_FORMAT_OP_GREATER + 4, IDS_FORMAT_OP_GREATER}; // <= >= <> < = >

const char* const kCanonicalDateWords[kFormatDateWordCount] = {"mmmm", "mmm", "mm",   "m",    "dddd", "ddd",
                                                               "dd",   "d",   "yyyy", "yy",   "ggg",  "gg",
                                                               "g",    "ee",  "e",    "aaaa", "aaa"};
const char* const kCanonicalTimeWords[kFormatTimeWordCount - 1] = {"hh", "h", "mm",    "m",
                                                                   "ss", "s", "AM/PM", "A/P"};
const char* const kCanonicalOperators[kFormatOperatorCount] = {"<=", ">=", "<>", "<", "=", ">"};
const char* const kCanonicalColours[kFormatColourCount] = {"Black", "Blue",  "Cyan",   "Green", "Magenta",
                                                           "Red",   "White", "Yellow", "Color"};
const char kCanonicalChars[kFormatSymbolCount + 1] = "0#?E%/\\\"@*_[]hms.,,/:+-=";
const char kCanonicalEscapes[] = "0#?e%\\\"@*_[]hms.,:gmdyap";

MbcsChar FirstChar(const char* text) {
    const char* p = text;
    return *p ? CSSCharGetIncFolded(p) : 0;
}

template <size_t N>
void SetWord(char (&word)[N], const char* text) {
    CSSStrCopyFit(word, text ? text : "", N);
}

void AddEscape(FormatSymbols& symbols, MbcsChar c) {
    if (c == 0)
        return;
    MbcsChar lower = CSSCharLower(c);
    if (symbols.IsEscaped(lower) || symbols.escapeCount >= FormatSymbols::kMaxEscapes)
        return;
    symbols.escapes[symbols.escapeCount++] = lower;
}

/// The parts of a symbol set that come from the regional settings.
void SetLocaleParts(FormatSymbols& symbols) {
    const bool japanese = g_intlSettings.Has(IntlJapanese);
    SetWord(symbols.dateWords[15], japanese ? "aaaa" : "");
    SetWord(symbols.dateWords[16], japanese ? "aaa" : "");
    SetWord(symbols.timeWords[FmtTimeAmPm], "AM/PM");
    SetWord(symbols.timeWords[FmtTimeAP], "A/P");
    SetWord(symbols.timeWords[FmtTimeLocaleAmPm], g_intlSettings.amPmText);
}

void BuildCanonicalSymbols(FormatSymbols& symbols) {
    symbols = FormatSymbols{};
    for (int i = 0; i < kFormatSymbolCount; ++i)
        symbols.chars[i] = static_cast<unsigned char>(kCanonicalChars[i]);
    SetWord(symbols.generalWord, "General");
    for (int i = 0; i < kFormatDateWordCount; ++i)
        SetWord(symbols.dateWords[i], kCanonicalDateWords[i]);
    for (int i = 0; i < kFormatTimeWordCount - 1; ++i)
        SetWord(symbols.timeWords[i], kCanonicalTimeWords[i]);
    for (int i = 0; i < kFormatOperatorCount; ++i)
        SetWord(symbols.operators[i], kCanonicalOperators[i]);
    for (int i = 0; i < kFormatColourCount; ++i)
        SetWord(symbols.colours[i], kCanonicalColours[i]);
    SetLocaleParts(symbols);
    for (const char* p = kCanonicalEscapes; *p; ++p)
        AddEscape(symbols, static_cast<unsigned char>(*p));
}

/// The first character of a string-table entry, or `fallback` when it is empty.
MbcsChar ResourceChar(UINT id, MbcsChar fallback) {
    ResourceString text(id);
    MbcsChar c = FirstChar(text.GetText());
    return c ? c : fallback;
}

template <size_t N>
void SetResourceWord(char (&word)[N], UINT id, const char* fallback) {
    ResourceString text(id);
    SetWord(word, *text.GetText() ? text.GetText() : fallback);
}

void BuildLocalSymbols(FormatSymbols& symbols, const FormatSymbols& canonical) {
    symbols = canonical;
    symbols.escapeCount = 0;
    for (int i = 0; i <= FmtSymFractionBar; ++i)
        symbols.chars[i] = ResourceChar(IDS_FORMAT_SYMBOL_FIRST + i, canonical.chars[i]);
    for (int i = FmtSymEscape; i <= FmtSymSkip; ++i)
        symbols.chars[i] = ResourceChar(IDS_FORMAT_ESCAPE + (i - FmtSymEscape), canonical.chars[i]);
    // Where the currency symbol itself begins with a backslash (the yen sign of
    // Japanese code pages, or its full-width form, which folds to it), the backslash
    // cannot also be the escape.
    if (symbols.chars[FmtSymEscape] == '\\' && FirstChar(g_intlSettings.currencySymbol) == '\\')
        symbols.chars[FmtSymEscape] = '!';
    symbols.chars[FmtSymOpenBracket] = ResourceChar(IDS_FORMAT_OPEN_BRACKET, '[');
    symbols.chars[FmtSymCloseBracket] = ResourceChar(IDS_FORMAT_CLOSE_BRACKET, ']');
    symbols.chars[FmtSymPlus] = ResourceChar(IDS_FORMAT_PLUS, '+');
    symbols.chars[FmtSymMinus] = ResourceChar(IDS_FORMAT_MINUS, '-');
    symbols.chars[FmtSymEquals] = ResourceChar(IDS_FORMAT_EQUALS, '=');

    SetResourceWord(symbols.generalWord, IDS_FORMAT_GENERAL_WORD, canonical.generalWord);
    for (int i = 0; i < 15; ++i)
        SetResourceWord(symbols.dateWords[i], IDS_FORMAT_DATE_WORD_FIRST + i, canonical.dateWords[i]);
    for (int i = 0; i < 6; ++i)
        SetResourceWord(symbols.timeWords[i], IDS_FORMAT_TIME_WORD_FIRST + i, canonical.timeWords[i]);
    for (int i = 0; i < kFormatOperatorCount; ++i)
        SetResourceWord(symbols.operators[i], kIdsOperators[i], canonical.operators[i]);
    for (int i = 0; i < kFormatColourCount; ++i)
        SetResourceWord(symbols.colours[i], IDS_FORMAT_COLOUR_FIRST + i, canonical.colours[i]);

    symbols.chars[FmtSymElapsedHour] = FirstChar(symbols.timeWords[FmtTimeHour1]);
    symbols.chars[FmtSymElapsedMinute] = FirstChar(symbols.timeWords[FmtTimeMinute1]);
    symbols.chars[FmtSymElapsedSecond] = FirstChar(symbols.timeWords[FmtTimeSecond1]);

    symbols.chars[FmtSymDecimalPoint] =
        g_intlSettings.decimalSeparator ? g_intlSettings.decimalSeparator : '.';
    MbcsChar thousands = g_intlSettings.thousandsSeparator ? g_intlSettings.thousandsSeparator : ',';
    if (thousands == ' ' || thousands == kNoBreakSpace) {
        symbols.chars[FmtSymThousands] = kNoBreakSpace;
        symbols.chars[FmtSymThousandsAlt] = ' ';
    } else {
        symbols.chars[FmtSymThousands] = thousands;
        symbols.chars[FmtSymThousandsAlt] = thousands;
    }
    if (g_intlSettings.dateSeparator)
        symbols.chars[FmtSymDateSeparator] = g_intlSettings.dateSeparator;
    if (g_intlSettings.timeSeparator)
        symbols.chars[FmtSymTimeSeparator] = g_intlSettings.timeSeparator;

    for (int i = 0; i <= FmtSymTimeSeparator; ++i)
        if (i != FmtSymFractionBar && i != FmtSymDateSeparator)
            AddEscape(symbols, symbols.chars[i]);
    AddEscape(symbols, FirstChar(symbols.generalWord));
    for (const auto& word : symbols.dateWords)
        AddEscape(symbols, FirstChar(word));
    for (const auto& word : symbols.timeWords)
        AddEscape(symbols, FirstChar(word));
}

void EnsureSymbols() {
    if (!g_symbolsLoaded)
        LoadLocalFormatSymbols();
}

} // namespace

bool FormatSymbols::IsEscaped(MbcsChar c) const {
    MbcsChar lower = CSSCharLower(c);
    for (int i = 0; i < escapeCount; ++i)
        if (escapes[i] == lower)
            return true;
    return false;
}

void LoadLocalFormatSymbols() {
    BuildCanonicalSymbols(g_canonicalSymbols);
    BuildLocalSymbols(g_localSymbols, g_canonicalSymbols);
    g_symbolsLoaded = true;
}

const FormatSymbols& CanonicalFormatSymbols() {
    EnsureSymbols();
    return g_canonicalSymbols;
}

const FormatSymbols& LocalFormatSymbols() {
    EnsureSymbols();
    return g_localSymbols;
}

const FormatSymbols& FormatSymbolsForMode(int mode) {
    return (mode == FormatTextCanonical || mode == FormatTextFile) ? CanonicalFormatSymbols()
                                                                   : LocalFormatSymbols();
}

namespace {

int NormalizeMode(int mode) {
    return (mode == FormatTextCanonical || mode == FormatTextFile) ? mode : FormatTextLocal;
}

/// Byte length of the text at p that matches `word` character by character (folded,
/// ignoring case); 0 when it does not match or the word is empty.
size_t MatchWord(const char* p, const char* word) {
    if (!*word)
        return 0;
    const char* t = p;
    const char* w = word;
    while (*w) {
        if (!*t)
            return 0;
        MbcsChar a = CSSCharGetIncFolded(t);
        MbcsChar b = CSSCharGetIncFolded(w);
        if (a != b && CSSCharLower(a) != CSSCharLower(b))
            return 0;
    }
    return static_cast<size_t>(t - p);
}

/// The slot of the longest word of `words` matching at p (first on a tie), -1 for none.
template <size_t N, size_t M>
int LongestMatch(const char* p, const char (&words)[N][M], size_t& length) {
    int best = -1;
    length = 0;
    for (size_t i = 0; i < N; ++i) {
        size_t n = MatchWord(p, words[i]);
        if (n > length) {
            length = n;
            best = static_cast<int>(i);
        }
    }
    return best;
}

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
    return static_cast<size_t>(t - p);
}

const char* SkipBlanks(const char* p) {
    while (*p == ' ')
        ++p;
    return p;
}

bool IsNumericKind(uint32_t kind) {
    return kind == ZtNumberType || kind == ZtCurrencyType || kind == ZtPercentType ||
           kind == ZtFractionType || kind == ZtScientificType;
}

/// Bytes of the character at p as a token operand stores it: two for a lead byte and
/// its trail byte, else one (a composite pair is two characters here); 0 for a lead
/// byte at the end of the text.
size_t RawCharSize(const char* p) {
    if (!IsLeadByteValue(static_cast<unsigned char>(*p)))
        return 1;
    return p[1] ? 2 : 0;
}

bool IsDigitToken(uint8_t code) {
    return code == FmtDigitZero || code == FmtDigitHash || code == FmtDigitQuestion;
}

/// Bytes a token occupies, code included; 0 for a damaged list.
size_t TokenSize(const uint8_t* p, const uint8_t* end) {
    auto stringEnd = [&](const uint8_t* s) -> const uint8_t* {
        while (s < end && *s)
            ++s;
        return s < end ? s + 1 : nullptr;
    };
    auto charSize = [&](const uint8_t* c) -> size_t {
        if (c >= end)
            return 0;
        return (c + 1 < end && IsLeadByteValue(*c)) ? 2 : 1;
    };
    switch (*p) {
    case FmtDigitZero:
    case FmtDigitHash:
    case FmtDigitQuestion:
    case FmtExponent:
    case FmtHour2:
    case FmtHour1:
    case FmtSecond2:
    case FmtSecond1:
    case FmtElapsedHours:
    case FmtElapsedMinutes:
        return 2;
    case FmtElapsedSeconds:
        return 3;
    case FmtLiteral:
    case FmtFill:
    case FmtSkip: {
        size_t n = charSize(p + 1);
        return n ? 1 + n : 0;
    }
    case FmtQuoted: {
        const uint8_t* e = stringEnd(p + 1);
        return e ? static_cast<size_t>(e - p) : 0;
    }
    case FmtAmPm:
    case FmtAP:
    case FmtLocaleAmPm: {
        const uint8_t* e = stringEnd(p + 1);
        e = e ? stringEnd(e) : nullptr;
        return e ? static_cast<size_t>(e - p) : 0;
    }
    default:
        return 1;
    }
}

//===-- Reading a section -------------------------------------------------===//

class SectionReader {
public:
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
    void EndTokenRun() { m_placeholderRun = 0; }
    void ResolvePendingAsMonth() {
        if (m_pending >= 0)
            m_s.flags |= FormatShowsDate;
        m_pending = -1;
    }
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
        while (n < 3 && *q == '0') {
            ++n;
            ++q;
        }
        p = q;
        return n;
    }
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
    int m_group = 0;
    int m_placeholderRun = 0;
    bool m_afterZeroOrHash = false;
    bool m_sawPoint = false;
    bool m_denominatorQuestion = false;
    /// Where the characters after a fraction bar stand in reading a fixed denominator.
    enum class FixedDenominator : uint8_t { None, AfterBar, InDigits };
    FixedDenominator m_fixedDenominator = FixedDenominator::None;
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
    if (m_s.groups[m_group].count == INT16_MAX)
        return false;
    ++m_s.groups[m_group].count;
    ++m_placeholderRun;
    return true;
}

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
        while (r < close && CSSCharLower(CSSCharGetFolded(r)) == letter) {
            r = CSSCharNext(r);
            if (count < 255)
                ++count;
        }
        EndTokenRun();
        ResolvePendingAsMonth();
        p = after;
        if (i == 2) {
            int digits = SecondFraction(p);
            NoteSecondDigits(digits);
            uint8_t b[3] = {FmtElapsedSeconds, static_cast<uint8_t>(count), static_cast<uint8_t>(digits)};
            if (!Put(b, 3))
                return false;
        } else if (!Emit(static_cast<uint8_t>(FmtElapsedHours + i), static_cast<uint8_t>(count))) {
            return false;
        }
        m_s.flags |= FormatShowsTime;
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

int SectionReader::ReadWord(const char*& p) {
    size_t length = MatchWord(p, m_sym.generalWord);
    if (length) {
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
            ResolvePendingAsMonth();
            m_pending = static_cast<ptrdiff_t>(m_len);
        } else {
            m_s.flags |= FormatShowsDate;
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
    if (m_pending >= 0 && !(m_s.flags & FormatShowsDate) && !ResolvePendingAsMinute())
        return -1;
    const char* word = p;
    p += length;
    uint8_t code = static_cast<uint8_t>(FmtHour2 + slot);
    bool ok = true;
    if (slot == FmtTimeHour2 || slot == FmtTimeHour1) {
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
        ok = Put(&code, 1) && Put(word, static_cast<size_t>(slash - word)) && Put(&zero, 1) &&
             Put(second, static_cast<size_t>(p - second)) && Put(&zero, 1);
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
    if (m_len == 0 && (m_s.flags & (FormatHasColour | FormatExplicitCondition))) {
        m_s.kind = ZtGeneralType;
        m_work[m_len++] = FmtGeneral;
    }
    if (m_s.kind != ZtNumberType && m_s.kind != ZtCurrencyType && m_s.kind != ZtPercentType)
        m_s.decimalShift = 0;
    m_work[m_len++] = FmtEnd;
    auto* list = static_cast<uint8_t*>(PoolAlloc(GeneralPool, m_len));
    std::memcpy(list, m_work, m_len);
    m_s.tokens = list;
    m_s.tokenLength = static_cast<int16_t>(m_len);
    return true;
}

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
        if (c == ';') {
            more = true;
            ++p;
            break;
        }
        bool afterZeroOrHash = m_afterZeroOrHash;
        m_afterZeroOrHash = false;
        const FixedDenominator fixedDenominator = m_fixedDenominator;
        m_fixedDenominator = FixedDenominator::None;
        const char* next = CSSCharNext(p);

        // A fixed denominator is one number: once a digit 1-9 follows the bar, a "0"
        // belongs to it ("# ?/100") and is no placeholder.
        if (fixedDenominator == FixedDenominator::InDigits && c == m_sym.chars[FmtSymZero]) {
            size_t size = 0;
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
            if (m_s.kind == kFormatKindEmpty || m_s.kind == ZtNumberType)
                m_s.kind = ZtPercentType;
            if (!IsNumericKind(m_s.kind) || m_s.decimalShift < INT16_MIN + 2)
                return fail(here);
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
        if (c >= '0' && c <= '9' && fixedDenominator != FixedDenominator::None)
            m_fixedDenominator = FixedDenominator::InDigits;
        p = here + size;
    }
    pos = p;
    return Finish();
}

} // namespace

size_t FormatTokenSize(const uint8_t* p, const uint8_t* end) {
    return p < end ? TokenSize(p, end) : 0;
}

//===-- FormatTokenCursor ---------------------------------------------------===//

FormatTokenCursor::FormatTokenCursor(const FormatSection& section)
    : FormatTokenCursor(section.tokens,
                        section.tokens ? section.tokens + std::max<int>(section.tokenLength, 0) : nullptr) {}

MbcsChar FormatTokenCursor::Character() const {
    // The size rule gave the operand its one or two bytes.
    return m_size == 3 ? static_cast<MbcsChar>(m_at[1] | (m_at[2] << 8)) : m_at[1];
}

const char* FormatTokenCursor::Text(int index, size_t& length) const {
    // The size rule found each text's terminator inside the token.
    const char* text = reinterpret_cast<const char*>(m_at + 1);
    if (index > 0)
        text += std::strlen(text) + 1;
    length = std::strlen(text);
    return text;
}

//===-- FormatSection -------------------------------------------------------===//

FormatSection::~FormatSection() {
    Reset();
}

void FormatSection::Reset() {
    if (tokens)
        PoolFree(GeneralPool, tokens);
    tokens = nullptr;
    kind = kFormatKindEmpty;
    conditionOperator = FormatOpNone;
    conditionValue = 0;
    flags = 0;
    colour = 0;
    colourNumber = 0;
    decimalShift = 0;
    tokenLength = 0;
    for (auto& g : groups)
        g = {};
}

void FormatSection::CopyFrom(const FormatSection& source) {
    if (&source == this)
        return;
    Reset();
    if (source.tokens && source.tokenLength > 0) {
        tokens = static_cast<uint8_t*>(PoolAlloc(GeneralPool, static_cast<size_t>(source.tokenLength)));
        std::memcpy(tokens, source.tokens, static_cast<size_t>(source.tokenLength));
    }
    kind = source.kind;
    conditionOperator = source.conditionOperator;
    conditionValue = source.conditionValue;
    flags = source.flags;
    colour = source.colour;
    colourNumber = source.colourNumber;
    decimalShift = source.decimalShift;
    tokenLength = tokens ? source.tokenLength : 0;
    for (int i = 0; i < 3; ++i)
        groups[i] = source.groups[i];
}

bool FormatSection::Equals(const FormatSection& other) const {
    constexpr uint16_t kCompared =
        FormatHasFill | FormatHasColour | FormatShowsDate | FormatShowsTime | FormatExplicitCondition;
    if (kind != other.kind || conditionOperator != other.conditionOperator ||
        conditionValue != other.conditionValue || (flags & kCompared) != (other.flags & kCompared) ||
        colour != other.colour || colourNumber != other.colourNumber || decimalShift != other.decimalShift ||
        tokenLength != other.tokenLength)
        return false;
    for (int i = 0; i < 3; ++i)
        if (groups[i].count != other.groups[i].count || groups[i].flags != other.groups[i].flags)
            return false;
    if (tokenLength > 0 && (!tokens || !other.tokens))
        return tokens == other.tokens;
    return tokenLength <= 0 || std::memcmp(tokens, other.tokens, static_cast<size_t>(tokenLength)) == 0;
}

bool FormatSection::Parse(const char*& pos, int mode) {
    if (!pos)
        return false;
    bool more = false;
    SectionReader reader(*this, NormalizeMode(mode));
    return reader.Read(pos, more);
}

bool FormatSection::MatchesCondition(double number) const {
    switch (conditionOperator) {
    case FormatOpLessEqual:
        return number <= conditionValue;
    case FormatOpGreaterEqual:
        return number >= conditionValue;
    case FormatOpNotEqual:
        return number != conditionValue;
    case FormatOpLess:
        return number < conditionValue;
    case FormatOpEqual:
        return number == conditionValue;
    case FormatOpGreater:
        return number > conditionValue;
    default:
        return true;
    }
}

bool FormatSection::IsNumeric() const {
    return IsNumericKind(kind);
}

//===-- Writing a section ---------------------------------------------------===//

namespace {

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
            size_t firstLength = 0, secondLength = 0;
            const char* first = t.Text(0, firstLength);
            const char* second = t.Text(1, secondLength);
            m_w.Bytes(first, firstLength);
            m_w.Char('/');
            m_w.Bytes(second, secondLength);
            break;
        }
        case FmtLiteral:
            Literal(t, fixedDigitBefore, barBefore);
            break;
        case FmtQuoted: {
            size_t length = 0;
            const char* text = t.Text(0, length);
            m_w.Char(m_sym.chars[FmtSymQuote]);
            m_w.Bytes(text, length);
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

CSSObject* NumberFormatRecord::Create() const {
    return new NumberFormatRecord;
}

void NumberFormatRecord::CopyFrom(const CSSObject& source) {
    const auto& other = static_cast<const NumberFormatRecord&>(source);
    for (int i = 0; i < kSectionCount; ++i)
        m_sections[i].CopyFrom(other.m_sections[i]);
}

int NumberFormatRecord::Differs(const CSSObject& other) const {
    const auto& record = static_cast<const NumberFormatRecord&>(other);
    for (int i = 0; i < kSectionCount; ++i)
        if (!m_sections[i].Equals(record.m_sections[i]))
            return 1;
    return 0;
}

void NumberFormatRecord::SetLocaleFormat(bool on) {
    for (auto& s : m_sections) {
        if (on)
            s.flags |= FormatLocaleFormat;
        else
            s.flags &= static_cast<uint16_t>(~FormatLocaleFormat);
    }
}

bool NumberFormatRecord::Parse(const char* text, int* errorOffset, int mode) {
    mode = NormalizeMode(mode);
    if (!text)
        text = "";
    int ignored = 0;
    int& error = errorOffset ? *errorOffset : ignored;
    for (auto& s : m_sections)
        s.Reset();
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
        if (count == kSectionCount) {
            error = offset(p);
            return false;
        }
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
        if (m_sections[count - 1].kind == ZtStringType) {
            error = offset(p);
            return false;
        }
    }

    auto explicitCondition = [&](int i) { return (m_sections[i].flags & FormatExplicitCondition) != 0; };
    auto setOp = [&](int i, uint32_t op) {
        m_sections[i].conditionOperator = op;
        m_sections[i].conditionValue = 0;
    };
    bool addSection = false;
    auto completeTwo = [&]() {
        bool a = explicitCondition(0), b = explicitCondition(1);
        if (!a && !b) {
            setOp(0, FormatOpGreaterEqual);
            setOp(1, FormatOpLess);
        } else if (!a && b) {
            setOp(0, FormatOpGreater);
            addSection = true;
        } else if (a && !b) {
            const FormatSection& first = m_sections[0];
            setOp(1, first.conditionOperator == FormatOpGreaterEqual && first.conditionValue == 0
                         ? FormatOpLess
                         : FormatOpAlways);
        } else {
            addSection = true;
        }
    };
    auto completeThree = [&]() {
        if (m_sections[2].kind == ZtStringType) {
            completeTwo();
            addSection = false;
            return;
        }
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
        if (!WriteSections(scratch, sizeof scratch, m, true, SectionsToWrite())) {
            error = static_cast<int>(textLength);
            return false;
        }
    }
    return true;
}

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
