//===- model/number_format.cpp - Number format symbols and sections --------===//
//
// What the format reader (number_format_reader.cpp), the writer
// (number_format_writer.cpp) and the renderer share: the two symbol sets, the size
// rule of the token layout and the cursor that walks by it, sections and records
// as data.
//
//===----------------------------------------------------------------------===//

#include "model/number_format.h"

#include "model/number_format_grammar.h"

#include "foundation/memory_pools.h"
#include "foundation/resource_strings.h"
#include "model/intl_settings.h"
#include "resources/string_ids.h"

#include <algorithm>
#include <cstring>

//===-- Symbol sets ---------------------------------------------------------===//

using number_format_grammar::FirstChar;

namespace {

// Both sets are rebuilt in place by LoadLocalFormatSymbols, so a reference handed out by the
// accessors stays valid across a reload but its contents change. The flag only tells whether the
// first build has happened.
FormatSymbols g_canonicalSymbols;
FormatSymbols g_localSymbols;
bool g_symbolsLoaded = false;

constexpr MbcsChar kNoBreakSpace = 0xA0;

// Maps FormatOperator order to the order of the string table, which starts at ">":
// FormatOpLessEqual (0) loads entry +5, FormatOpGreater (5) loads entry +0.
constexpr UINT kIdsOperators[kFormatOperatorCount] = {
    IDS_FORMAT_OP_GREATER + 5, IDS_FORMAT_OP_GREATER + 3, IDS_FORMAT_OP_GREATER + 2,
    IDS_FORMAT_OP_GREATER + 1, IDS_FORMAT_OP_GREATER + 4, IDS_FORMAT_OP_GREATER}; // <= >= <> < = >

// A word's slot added to FmtDateWordFirst gives its token code: "mm" in slot 2 is 9 + 2 = 11,
// FmtMonth2. Longer words stand before their own prefixes, because MatchWord accepts "m" at the
// start of "mmmm" too.
const char* const kCanonicalDateWords[kFormatDateWordCount] = {"mmmm", "mmm", "mm",   "m",    "dddd", "ddd",
                                                               "dd",   "d",   "yyyy", "yy",   "ggg",  "gg",
                                                               "g",    "ee",  "e",    "aaaa", "aaa"};
// One word short of kFormatTimeWordCount: the last slot, the locale's AM/PM pair, has no canonical
// spelling and is filled by SetLocaleParts.
const char* const kCanonicalTimeWords[kFormatTimeWordCount - 1] = {"hh", "h", "mm",    "m",
                                                                   "ss", "s", "AM/PM", "A/P"};
// The position is the FormatOperator value. "<=" and "<>" also precede "<", which would match the
// start of either.
const char* const kCanonicalOperators[kFormatOperatorCount] = {"<=", ">=", "<>", "<", "=", ">"};
const char* const kCanonicalColours[kFormatColourCount] = {"Black", "Blue",  "Cyan",   "Green", "Magenta",
                                                           "Red",   "White", "Yellow", "Color"};
// Indexed by FormatSymbolIndex, with one more byte for the terminator. The comma stands twice, for
// the thousands separator and its alternate, and "/" twice, for the fraction bar and the date
// separator.
constexpr char kCanonicalChars[kFormatSymbolCount + 1] = "0#?E%/\\\"@*_[]hms.,,/:+-=";
// CanonicalNumberMayStartWith (model/entry_parsing.h) relies on it: a number read
// in canonical symbols starts with a digit, "+", "-" or ".".
static_assert(kCanonicalChars[FmtSymPlus] == '+' && kCanonicalChars[FmtSymMinus] == '-' &&
                  kCanonicalChars[FmtSymDecimalPoint] == '.',
              "the canonical signs and decimal point are the ones the parser's test knows");
// Besides the symbols, these are first letters of the words a format can contain, so that a
// literal such as "d" is not read back as a day. "/" is not among them, just as BuildLocalSymbols
// leaves out the fraction bar and the date separator.
const char kCanonicalEscapes[] = "0#?e%\\\"@*_[]hms.,:gmdyap";

template <size_t N>
void SetWord(char (&word)[N], const char* text) {
    // A null text becomes the empty word, which MatchWord never matches; that is how a word is
    // switched off.
    CSSStrCopyFit(word, text ? text : "", N);
}

// Keeps the escape set lower-cased and free of duplicates, which IsEscaped relies on. Zero, the
// first character of an empty word, is ignored. The local build offers at most 19 symbols, 1
// General letter, 17 date and 9 time letters, 46 in all, well under kMaxEscapes.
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
    // Without Japanese settings slots 15 and 16 become empty, so "aaaa" and "aaa" are no day words
    // even in canonical text.
    const bool japanese = g_intlSettings.Has(IntlJapanese);
    SetWord(symbols.dateWords[15], japanese ? "aaaa" : "");
    SetWord(symbols.dateWords[16], japanese ? "aaa" : "");
    SetWord(symbols.timeWords[FmtTimeAmPm], "AM/PM");
    SetWord(symbols.timeWords[FmtTimeAP], "A/P");
    SetWord(symbols.timeWords[FmtTimeLocaleAmPm], g_intlSettings.amPmText);
}

void BuildCanonicalSymbols(FormatSymbols& symbols) {
    // Clears the escape count as well; on a reload AddEscape would otherwise append to the
    // previous set.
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
    // Has to follow the date word loop, which fills slots 15 and 16 whatever the regional settings
    // say.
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

// An empty string-table entry yields the fallback, so a missing translation leaves the canonical
// word in force instead of a word that never matches.
template <size_t N>
void SetResourceWord(char (&word)[N], UINT id, const char* fallback) {
    ResourceString text(id);
    SetWord(word, *text.GetText() ? text.GetText() : fallback);
}

void BuildLocalSymbols(FormatSymbols& symbols, const FormatSymbols& canonical) {
    // Starting from the canonical set supplies what the loops below do not load: the Japanese day
    // words and the three AM/PM slots, already set by SetLocaleParts.
    symbols = canonical;
    // The copied characters may stay in the array, since IsEscaped looks only at the first
    // escapeCount entries.
    symbols.escapeCount = 0;
    for (int i = 0; i <= FmtSymFractionBar; ++i)
        symbols.chars[i] = ResourceChar(IDS_FORMAT_SYMBOL_FIRST + i, canonical.chars[i]);
    // The five symbols from the escape to the skip character have consecutive string ids of their
    // own, so the id is offset from FmtSymEscape.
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
    // Stops before slots 15 and 16, which depend on the regional settings and not on the language
    // resources.
    for (int i = 0; i < 15; ++i)
        SetResourceWord(symbols.dateWords[i], IDS_FORMAT_DATE_WORD_FIRST + i, canonical.dateWords[i]);
    // Covers the hour, minute and second words only; the AM/PM slots keep what the canonical set
    // holds.
    for (int i = 0; i < 6; ++i)
        SetResourceWord(symbols.timeWords[i], IDS_FORMAT_TIME_WORD_FIRST + i, canonical.timeWords[i]);
    for (int i = 0; i < kFormatOperatorCount; ++i)
        SetResourceWord(symbols.operators[i], kIdsOperators[i], canonical.operators[i]);
    for (int i = 0; i < kFormatColourCount; ++i)
        SetResourceWord(symbols.colours[i], IDS_FORMAT_COLOUR_FIRST + i, canonical.colours[i]);

    // The letters of elapsed times in brackets follow the localised one-letter time words, so
    // these lines must come after the time words are loaded.
    symbols.chars[FmtSymElapsedHour] = FirstChar(symbols.timeWords[FmtTimeHour1]);
    symbols.chars[FmtSymElapsedMinute] = FirstChar(symbols.timeWords[FmtTimeMinute1]);
    symbols.chars[FmtSymElapsedSecond] = FirstChar(symbols.timeWords[FmtTimeSecond1]);

    symbols.chars[FmtSymDecimalPoint] =
        g_intlSettings.decimalSeparator ? g_intlSettings.decimalSeparator : '.';
    MbcsChar thousands = g_intlSettings.thousandsSeparator ? g_intlSettings.thousandsSeparator : ',';
    // With a blank as separator the writer uses the no-break space while the grammar also accepts
    // an ordinary space, the one a user types. Otherwise both forms are the same character.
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

    // Runs after all characters are final, so the set holds the symbols really in use. The loop
    // ends at the time separator, so plus, minus and equals are not added here.
    for (int i = 0; i <= FmtSymTimeSeparator; ++i)
        if (i != FmtSymFractionBar && i != FmtSymDateSeparator)
            AddEscape(symbols, symbols.chars[i]);
    // First letters of the words join the set so that a literal letter is not taken for the start
    // of a word when the text is read back.
    AddEscape(symbols, FirstChar(symbols.generalWord));
    for (const auto& word : symbols.dateWords)
        AddEscape(symbols, FirstChar(word));
    for (const auto& word : symbols.timeWords)
        AddEscape(symbols, FirstChar(word));
}

// Lets the accessors work before the start-up load. A later change of the regional settings does
// not show here; it takes an explicit LoadLocalFormatSymbols.
void EnsureSymbols() {
    if (!g_symbolsLoaded)
        LoadLocalFormatSymbols();
}

} // namespace

bool FormatSymbols::IsEscaped(MbcsChar c) const {
    // The stored characters are lower-case already, so only c needs folding: "M" is escaped when
    // "m" is in the set.
    MbcsChar lower = CSSCharLower(c);
    for (int i = 0; i < escapeCount; ++i)
        if (escapes[i] == lower)
            return true;
    return false;
}

void LoadLocalFormatSymbols() {
    // The canonical set comes first because the local one copies it and falls back to its words
    // and characters.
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

//===-- Word matching -------------------------------------------------------===//

namespace number_format_grammar {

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
        // The plain comparison comes first and spares the case conversion for characters that are
        // already the same.
        if (a != b && CSSCharLower(a) != CSSCharLower(b))
            return 0;
    }
    // The length is measured in the text, not in the word, since folding may match characters of
    // different byte widths. Text left over after the word is no obstacle: "mm" matches at "mmm"
    // with length 2.
    return static_cast<size_t>(t - p);
}

} // namespace number_format_grammar

//===-- Token layout --------------------------------------------------------===//

namespace {

/// Bytes a token occupies, code included; 0 for a damaged list.
size_t TokenSize(const uint8_t* p, const uint8_t* end) {
    // Returns the position after the terminator, or null when the list ends before one is found.
    auto stringEnd = [&](const uint8_t* s) -> const uint8_t* {
        while (s < end && *s)
            ++s;
        return s < end ? s + 1 : nullptr;
    };
    // A lead byte that is the last byte of the list counts as a one-byte character, so the size
    // never reaches past the end.
    auto charSize = [&](const uint8_t* c) -> size_t {
        if (c >= end)
            return 0;
        return (c + 1 < end && IsLeadByteValue(*c)) ? 2 : 1;
    };
    // A token of fixed size whose operand the list's end cuts off is damage too.
    auto fixedSize = [&](size_t size) -> size_t { return size <= static_cast<size_t>(end - p) ? size : 0; };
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
        return fixedSize(2);
    case FmtElapsedSeconds:
        return fixedSize(3);
    case FmtLiteral:
    case FmtFill:
    case FmtSkip: {
        // Gives 2 for a one-byte and 3 for a two-byte character; FormatTokenCursor::Character
        // tells the two apart by this size.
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
        // Two terminated words follow the code: "AM" and "PM" make 1 + 3 + 3 = 7 bytes. A missing
        // second terminator makes the whole token damaged.
        const uint8_t* e = stringEnd(p + 1);
        e = e ? stringEnd(e) : nullptr;
        return e ? static_cast<size_t>(e - p) : 0;
    }
    default:
        // Codes without operands, FmtEnd and unknown codes all count one byte. A walk must
        // therefore test for FmtEnd itself, as FormatTokenCursor::Measure does.
        return 1;
    }
}

} // namespace

size_t FormatTokenSize(const uint8_t* p, const uint8_t* end) {
    // TokenSize reads the code byte at once, so an empty range, including two null pointers, has
    // to be caught here.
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
    // For "AM", 0, "PM", 0 index 1 skips 3 bytes and yields "PM" with length 2. The pointer leads
    // into the section's own list and lasts only as long as that list.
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
    // Copying a section onto itself would otherwise free the tokens in Reset before they are read.
    if (&source == this)
        return;
    // Resetting before the allocation means that a throw leaves an empty section, with no freed
    // pointer and no half-copied fields.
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
    // Keeps length and pointer in step: a source length without a token list is not carried over.
    tokenLength = tokens ? source.tokenLength : 0;
    for (int i = 0; i < 3; ++i)
        groups[i] = source.groups[i];
}

bool FormatSection::Equals(const FormatSection& other) const {
    // The flags left out are the locale-format switch and the second-fraction digits. The latter
    // sum up operands of the seconds tokens, which the token comparison covers.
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
    // A length without a list on either side never reaches memcmp; such sections are equal only
    // when both lists are missing.
    if (tokenLength > 0 && (!tokens || !other.tokens))
        return tokens == other.tokens;
    return tokenLength <= 0 || std::memcmp(tokens, other.tokens, static_cast<size_t>(tokenLength)) == 0;
}

bool FormatSection::MatchesCondition(double number) const {
    // Comparisons are exact, without tolerance. A NaN fails every operator except "<>", which it
    // satisfies.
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
    return number_format_grammar::IsNumericKind(kind);
}

//===-- NumberFormatRecord --------------------------------------------------===//

CSSObject* NumberFormatRecord::Create() const {
    // The new record is empty and belongs to the caller.
    return new NumberFormatRecord;
}

void NumberFormatRecord::CopyFrom(const CSSObject& source) {
    // The cast is unchecked: the source must be a NumberFormatRecord. If a section's copy throws,
    // the sections before it already hold the new format.
    const auto& other = static_cast<const NumberFormatRecord&>(source);
    for (int i = 0; i < kSectionCount; ++i)
        m_sections[i].CopyFrom(other.m_sections[i]);
}

int NumberFormatRecord::Differs(const CSSObject& other) const {
    const auto& record = static_cast<const NumberFormatRecord&>(other);
    // Says only whether the records differ and gives no order to sort by. Records that differ only
    // in the locale-format flag count as equal, because FormatSection::Equals ignores it.
    for (int i = 0; i < kSectionCount; ++i)
        if (!m_sections[i].Equals(record.m_sections[i]))
            return 1;
    return 0;
}

void NumberFormatRecord::SetLocaleFormat(bool on) {
    // Empty sections get the flag too. Since comparison ignores it, setting it does not change
    // which records this one equals.
    for (auto& s : m_sections) {
        if (on)
            s.flags |= FormatLocaleFormat;
        else
            s.flags &= static_cast<uint16_t>(~FormatLocaleFormat);
    }
}
