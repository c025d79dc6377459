//===- foundation/mbcs_strings.cpp - The code-page aware string layer -----===//
//
// Two sets of functions stand behind MbcsFunctionTable: the single-byte ones are
// what a 1252-style code page needs and cost no more than plain pointer arithmetic;
// the double-byte ones step whole characters and fold widths. Everything locale
// specific comes from the system's national-language services at InitCodePage.
//
//===----------------------------------------------------------------------===//
#include "foundation/mbcs_strings.h"

#include "foundation/resource_strings.h"

#include <array>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using CodeRow = std::array<MbcsChar, 256>;
using CodeRowTable = std::array<std::unique_ptr<CodeRow>, 256>;

constexpr unsigned char kHalfWidthMiddleDot = 165;

/// What InitCodePage learns about the code page, in plain tables that are constant
/// initialised: they start as plain ASCII so that the layer answers sensibly even
/// for code that runs at load, before start-up.
struct CodePageState {
    UINT codePage = 0;
    BOOL dbcs = FALSE;
    BOOL composite = FALSE;
    char noBreakSpace = ' ';
    std::array<bool, 256> lead{};
    std::array<MbcsChar, 256> fullWidth{};
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
    std::array<WORD, 256> types{};
};

constexpr WORD AsciiType(unsigned c) {
    WORD type = 0;
    if (c >= 'A' && c <= 'Z')
        type |= C1_UPPER | C1_ALPHA | (c <= 'F' ? C1_XDIGIT : 0);
    if (c >= 'a' && c <= 'z')
        type |= C1_LOWER | C1_ALPHA | (c <= 'f' ? C1_XDIGIT : 0);
    if (c >= '0' && c <= '9')
        type |= C1_DIGIT | C1_XDIGIT;
    if (c == ' ' || (c >= 9 && c <= 13))
        type |= C1_SPACE;
    if (c == ' ' || c == '\t')
        type |= C1_BLANK;
    if (c < 32 || c == 127)
        type |= C1_CNTRL;
    if (c > 32 && c < 127 && !(type & (C1_ALPHA | C1_DIGIT)))
        type |= C1_PUNCT;
    return type;
}

constexpr CodePageState MakeInitialState() {
    CodePageState state;
    for (unsigned c = 0; c < 256; ++c) {
        state.upper[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        state.lower[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        state.types[c] = c < 128 ? AsciiType(c) : 0;
        state.fullWidth[c] = static_cast<MbcsChar>(c);
    }
    return state;
}

constinit CodePageState g_cp = MakeInitialState();

/// The rows of two-byte data, built by InitCodePage and freed by static destruction
/// when the module unloads (empty rows mean "nothing changes for this byte").
struct CodeRowTables {
    CodeRowTable folding;    // per lead byte: trail byte -> folded code
    CodeRowTable composites; // per first byte: second byte -> the two-byte character
    CodeRowTable upperRows;  // per lead byte, filled on first use: trail -> upper code
    void Clear() {
        for (auto* table : {&folding, &composites, &upperRows})
            for (auto& row : *table)
                row.reset();
    }
};
constinit CodeRowTables g_rows;

inline unsigned char Byte(const char* p, size_t i = 0) {
    return static_cast<unsigned char>(p[i]);
}

inline bool IsCompositePair(unsigned char first, unsigned char second) {
    const auto& row = g_rows.composites[first];
    return row && (*row)[second] != 0;
}

/// Bytes of the character at p in a double-byte code page (1 at the terminator).
inline size_t DbSize(const char* p) {
    return IsLeadByte(p) ? 2 : 1;
}

inline MbcsChar DbGet(const char* p) {
    if (IsLeadByte(p))
        return static_cast<MbcsChar>(Byte(p) | (Byte(p, 1) << 8));
    return Byte(p);
}

inline MbcsChar Fold(MbcsChar c) {
    if (c < 256)
        return c;
    const auto& row = g_rows.folding[c & 0xFF];
    return row ? (*row)[c >> 8] : c;
}

inline size_t CodeSize(MbcsChar c) {
    return c > 0xFF ? 2 : 1;
}

inline char* PutCode(char* p, MbcsChar c) {
    p[0] = static_cast<char>(c & 0xFF);
    if (c > 0xFF) {
        p[1] = static_cast<char>(c >> 8);
        return p + 2;
    }
    return p + 1;
}

/// Maps the one or two bytes of c with LCMapStringA; c itself when the mapping
/// gives no one- or two-byte result.
MbcsChar MapCode(MbcsChar c, DWORD flags) {
    char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    char out[8];
    int n = LCMapStringA(LOCALE_USER_DEFAULT, flags, in, static_cast<int>(CodeSize(c)), out, sizeof out);
    if (n == 1)
        return Byte(out);
    if (n == 2)
        return static_cast<MbcsChar>(Byte(out) | (Byte(out, 1) << 8));
    return c;
}

WORD TypeOfCode(MbcsChar c) {
    char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    WORD types[2] = {0, 0};
    if (!GetStringTypeA(LOCALE_USER_DEFAULT, CT_CTYPE1, in, static_cast<int>(CodeSize(c)), types))
        return 0;
    return types[0];
}

int LocaleCompare(const char* a, const char* b, DWORD flags) {
    int result = CompareStringA(LOCALE_USER_DEFAULT, flags, a, -1, b, -1);
    if (result == 0) // the system could not compare: byte order is the best answer left
        result = std::strcmp(a, b) < 0   ? CSTR_LESS_THAN
                 : std::strcmp(a, b) > 0 ? CSTR_GREATER_THAN
                                         : CSTR_EQUAL;
    return result - CSTR_EQUAL;
}

//===-- Single-byte versions --------------------------------------------------===//

const char* SbNext(const char* p) {
    return p + 1;
}
const char* SbAdvance(const char* p, size_t n) {
    return p + n;
}
const char* SbAdvanceMax(const char* p, size_t n) {
    return p + strnlen(p, n);
}
const char* SbInc(const char** p) {
    return ++*p;
}
const char* SbPostInc(const char** p) {
    return (*p)++;
}
MbcsChar SbNextGet(const char** p) {
    return Byte(++*p);
}
MbcsChar SbGetInc(const char** p) {
    return Byte((*p)++);
}
const char* SbPrev(const char* p, const char* start) {
    return p > start ? p - 1 : start;
}
const char* SbBack(const char* p, const char* start, size_t n) {
    return static_cast<size_t>(p - start) > n ? p - n : start;
}
const char* SbDec(const char** p, const char* start) {
    return *p = SbPrev(*p, start);
}
const char* SbPostDec(const char** p, const char* start) {
    const char* old = *p;
    *p = SbPrev(*p, start);
    return old;
}
size_t SbCharCount(const char* s) {
    return std::strlen(s);
}
size_t SbCharCountN(const char* s, size_t n) {
    return strnlen(s, n);
}
int SbCompare(const char* a, const char* b) {
    return LocaleCompare(a, b, 0);
}
int SbCompareNoCase(const char* a, const char* b) {
    return LocaleCompare(a, b, NORM_IGNORECASE);
}

const char* SbFind(const char* s, const char* pattern) {
    return *s ? std::strstr(s, pattern) : nullptr;
}

const char* SbFindNoCase(const char* s, const char* pattern) {
    if (!*s)
        return nullptr;
    for (; *s; ++s) {
        size_t i = 0;
        while (pattern[i] && s[i] && g_cp.upper[Byte(s, i)] == g_cp.upper[Byte(pattern, i)])
            ++i;
        if (!pattern[i])
            return s;
    }
    return *pattern ? nullptr : s;
}

const char* SbChr(const char* s, MbcsChar c) {
    return c == 0 || c > 0xFF ? nullptr : std::strchr(s, static_cast<unsigned char>(c));
}
const char* SbRChr(const char* s, MbcsChar c) {
    return c == 0 || c > 0xFF ? nullptr : std::strrchr(s, static_cast<unsigned char>(c));
}
void SbTruncate(char* s, size_t n) {
    if (strnlen(s, n + 1) > n)
        s[n] = '\0';
}
char* SbCopyN(char* dst, const char* src, size_t n) {
    size_t k = strnlen(src, n);
    std::memmove(dst, src, k);
    dst[k] = '\0';
    return dst + k;
}
char* SbNCopy(char* dst, const char* src, size_t n) {
    size_t k = strnlen(src, n);
    std::memmove(dst, src, k);
    if (k < n)
        dst[k] = '\0';
    return dst;
}
void SbDeleteChars(char* s, size_t n) {
    size_t k = strnlen(s, n);
    std::memmove(s, s + k, std::strlen(s + k) + 1);
}
MbcsChar SbCharAt(const char* s, size_t i) {
    return strnlen(s, i + 1) > i ? Byte(s, i) : 0;
}
MbcsChar SbCharGet(const char* p) {
    return Byte(p);
}

const char* SbPrefixNoCase(const char* prefix, const char* text) {
    for (; *prefix; ++prefix, ++text) {
        if (!*text || g_cp.upper[Byte(prefix)] != g_cp.upper[Byte(text)])
            return nullptr;
    }
    return text;
}

inline MbcsChar SbUpper(MbcsChar c) {
    return c < 256 ? g_cp.upper[c] : c;
}

const MbcsChar* SbPrefixWideNoCase(const char* prefix, const MbcsChar* codes) {
    for (; *prefix; ++prefix, ++codes) {
        if (!*codes || g_cp.upper[Byte(prefix)] != SbUpper(*codes))
            return nullptr;
    }
    return codes;
}
char* SbCopyFolded(char* dst, const char* src) {
    std::memmove(dst, src, std::strlen(src) + 1);
    return dst;
}
char* SbCopyFullWidth(char* dst, size_t dstSize, const char* src) {
    if (dstSize == 0)
        return dst;
    return SbCopyN(dst, src, dstSize - 1);
}
BOOL SbFromCodes(char* dst, const MbcsChar* codes, size_t n) {
    size_t i = 0;
    for (; codes[i]; ++i) {
        if (i >= n)
            return FALSE;
        dst[i] = static_cast<char>(codes[i] & 0xFF);
    }
    if (i < n)
        dst[i] = '\0';
    return TRUE;
}
BOOL SbToCodes(MbcsChar* codes, const char* src, size_t n) {
    size_t i = 0;
    for (; src[i]; ++i) {
        if (i >= n)
            return FALSE;
        codes[i] = Byte(src, i);
    }
    if (i < n)
        codes[i] = 0;
    return TRUE;
}
char* SbCharPut(char* p, MbcsChar c) {
    *p = static_cast<char>(c);
    return p + 1;
}
char* SbCharReplace(char* p, size_t room, MbcsChar c) {
    return room ? SbCharPut(p, c) : nullptr;
}
char* SbCharPutEnd(char* p, MbcsChar c) {
    p[0] = static_cast<char>(c);
    p[1] = '\0';
    return p + 1;
}
MbcsChar SbLower(MbcsChar c) {
    return c < 256 ? g_cp.lower[c] : c;
}
BOOL SbIsType(MbcsChar c, WORD mask) {
    return c < 256 && (g_cp.types[c] & mask) != 0;
}
BOOL SbIsValid(MbcsChar) {
    return TRUE;
}

//===-- Line-break classes ------------------------------------------------------===//

/// Trail bytes lo..hi, all of them or only the odd or even ones.
struct TrailRange {
    unsigned char lo, hi;
    enum : unsigned char { Any, Odd, Even } parity;
    bool Holds(unsigned char t) const {
        return t >= lo && t <= hi && (parity == Any || (parity == Odd) == ((t & 1) != 0));
    }
};

struct BreakRule {
    UINT codePage;
    unsigned char lead;
    std::vector<TrailRange> keepsNext, keepsBefore;
};

using TR = TrailRange;
const std::vector<BreakRule>& BreakRules() {
    static const std::vector<BreakRule> rules = {
        {932,
         0x81,
         {{0x65, 0x79, TR::Odd}},
         {{0x41, 0x4B, TR::Any},
          {0x52, 0x55, TR::Any},
          {0x66, 0x7A, TR::Even},
          {0x8B, 0x8E, TR::Any},
          {0x58, 0x58, TR::Any},
          {0x5B, 0x5B, TR::Any},
          {0x91, 0x91, TR::Any},
          {0x93, 0x93, TR::Any},
          {0xF1, 0xF1, TR::Any}}},
        {932,
         0x82,
         {},
         {{0x9F, 0xA7, TR::Odd},
          {0xC1, 0xC1, TR::Any},
          {0xE1, 0xE1, TR::Any},
          {0xE3, 0xE3, TR::Any},
          {0xE5, 0xE5, TR::Any},
          {0xEC, 0xEC, TR::Any}}},
        {932,
         0x83,
         {},
         {{0x40, 0x48, TR::Even},
          {0x62, 0x62, TR::Any},
          {0x83, 0x83, TR::Any},
          {0x85, 0x85, TR::Any},
          {0x87, 0x87, TR::Any},
          {0x8E, 0x8E, TR::Any},
          {0x95, 0x96, TR::Any}}},
        {936,
         0xA1,
         {{0xAE, 0xBE, TR::Even}},
         {{0xA2, 0xAD, TR::Any}, {0xAF, 0xBF, TR::Odd}, {0xC3, 0xC3, TR::Any}}},
        {936,
         0xA3,
         {{0xA8, 0xA8, TR::Any},
          {0xAE, 0xAE, TR::Any},
          {0xB0, 0xB9, TR::Any},
          {0xDB, 0xDB, TR::Any},
          {0xFB, 0xFB, TR::Any}},
         {{0xA1, 0xA2, TR::Any},
          {0xA7, 0xA7, TR::Any},
          {0xA9, 0xA9, TR::Any},
          {0xAC, 0xAC, TR::Any},
          {0xBA, 0xBB, TR::Any},
          {0xBF, 0xBF, TR::Any},
          {0xDD, 0xDD, TR::Any},
          {0xE0, 0xE0, TR::Any},
          {0xFC, 0xFD, TR::Any}}},
        {949,
         0xA1,
         {{0xAE, 0xBC, TR::Even}},
         {{0xA2, 0xA2, TR::Any}, {0xAF, 0xBD, TR::Odd}, {0xC6, 0xC9, TR::Any}, {0xCB, 0xCB, TR::Any}}},
        {949,
         0xA3,
         {{0xA4, 0xA4, TR::Any}, {0xA8, 0xA8, TR::Any}, {0xDB, 0xDC, TR::Any}, {0xFB, 0xFB, TR::Any}},
         {{0xA1, 0xA1, TR::Any},
          {0xA5, 0xA5, TR::Any},
          {0xA9, 0xA9, TR::Any},
          {0xAC, 0xAC, TR::Any},
          {0xAE, 0xAE, TR::Any},
          {0xBA, 0xBB, TR::Any},
          {0xBF, 0xBF, TR::Any},
          {0xDD, 0xDD, TR::Any},
          {0xFD, 0xFD, TR::Any}}},
        {950,
         0xA1,
         {{0x5D, 0x7D, TR::Odd}, {0xA1, 0xAB, TR::Odd}},
         {{0x41, 0x5C, TR::Any}, {0x5E, 0x7E, TR::Even}, {0xA2, 0xAC, TR::Even}}},
    };
    return rules;
}

bool IsEastAsianCodePage(UINT cp) {
    return cp == 932 || cp == 936 || cp == 949 || cp == 950;
}

int SingleByteBreakClass(unsigned char b) {
    if (b == ' ' || b == '\t' || b == '\n' || b == '\r')
        return BreakClassSpace;
    if (b == '-')
        return BreakClassKeepsBefore;
    if (g_cp.codePage == 932) {
        if (b == 162)
            return BreakClassKeepsNext;
        if (b == 161 || b == 163 || b == 164 || b == 165 || (b >= 167 && b <= 176) || b == 222 || b == 223)
            return BreakClassKeepsBefore;
        return b < 128 ? BreakClassKeepsNext : BreakClassFree;
    }
    if (IsEastAsianCodePage(g_cp.codePage))
        return b < 128 ? BreakClassKeepsNext : BreakClassFree;
    return BreakClassKeepsNext;
}

int SbBreakClass(MbcsChar c) {
    return SingleByteBreakClass(static_cast<unsigned char>(c));
}

int DbBreakClass(MbcsChar c) {
    if (c < 256)
        return SingleByteBreakClass(static_cast<unsigned char>(c));
    unsigned char lead = c & 0xFF, trail = static_cast<unsigned char>(c >> 8);
    for (const BreakRule& rule : BreakRules()) {
        if (rule.codePage != g_cp.codePage || rule.lead != lead)
            continue;
        for (const TrailRange& range : rule.keepsNext)
            if (range.Holds(trail))
                return BreakClassKeepsNext;
        for (const TrailRange& range : rule.keepsBefore)
            if (range.Holds(trail))
                return BreakClassKeepsBefore;
    }
    return BreakClassFree;
}

//===-- Double-byte versions ------------------------------------------------------===//

MbcsChar DbUpper(MbcsChar c) {
    if (c < 256)
        return g_cp.upper[c];
    auto& row = g_rows.upperRows[c & 0xFF];
    if (!row) {
        // Upper-casing two-byte text goes through the system once per character;
        // searches call it for every position, so a lead byte's row is kept. Without
        // memory for the row the system answers for this one character.
        row.reset(new (std::nothrow) CodeRow);
        if (!row)
            return MapCode(c, LCMAP_UPPERCASE);
        for (unsigned t = 0; t < 256; ++t) {
            MbcsChar code = static_cast<MbcsChar>((c & 0xFF) | (t << 8));
            (*row)[t] = t ? MapCode(code, LCMAP_UPPERCASE) : code;
        }
    }
    return (*row)[c >> 8];
}
MbcsChar DbLower(MbcsChar c) {
    return c < 256 ? g_cp.lower[c] : MapCode(c, LCMAP_LOWERCASE);
}
BOOL DbIsType(MbcsChar c, WORD mask) {
    return ((c < 256 ? g_cp.types[c] : TypeOfCode(c)) & mask) != 0;
}
BOOL DbIsValid(MbcsChar c) {
    return c < 256 || g_cp.lead[c & 0xFF] || IsCompositePair(c & 0xFF, static_cast<unsigned char>(c >> 8));
}

const char* DbNext(const char* p) {
    return p + DbSize(p);
}
const char* DbAdvanceMax(const char* p, size_t n) {
    for (; n && *p; --n)
        p += DbSize(p);
    return p;
}
// Stepping two-byte characters reads the text, so unlike the single-byte version
// this one stops at the terminator rather than read past the end.
const char* DbAdvance(const char* p, size_t n) {
    return DbAdvanceMax(p, n);
}
const char* DbInc(const char** p) {
    return *p += DbSize(*p);
}
const char* DbPostInc(const char** p) {
    const char* old = *p;
    *p += DbSize(old);
    return old;
}
MbcsChar DbNextGet(const char** p) {
    return DbGet(DbInc(p));
}
MbcsChar DbNextGetFolded(const char** p) {
    return Fold(DbGet(DbInc(p)));
}
MbcsChar DbGetInc(const char** p) {
    return DbGet(DbPostInc(p));
}
MbcsChar DbGetIncFolded(const char** p) {
    return Fold(DbGet(DbPostInc(p)));
}

const char* DbPrev(const char* p, const char* start) {
    if (p <= start)
        return start;
    const char* q = start;
    for (;;) {
        const char* next = q + DbSize(q);
        if (next >= p || !*q)
            return q;
        q = next;
    }
}

/// One walk from start to p in blocks of ceil(n / 8) characters, keeping where the
/// recent blocks began; the wanted character then lies at most a block's length past
/// one of them.
const char* DbBack(const char* p, const char* start, size_t n) {
    if (n == 0)
        return p;
    const size_t block = (n + 7) / 8;
    struct Mark {
        const char* position;
        size_t index;
    };
    constexpr size_t kMarks = 10; // the target block is at most 8 blocks behind the last one
    Mark marks[kMarks] = {};
    size_t count = 0;
    for (const char* q = start; q < p && *q; q += DbSize(q), ++count) {
        if (count % block == 0)
            marks[(count / block) % kMarks] = {q, count};
    }
    if (n >= count)
        return start;
    const size_t target = count - n;
    const Mark& mark = marks[(target / block) % kMarks];
    assert(mark.index == target / block * block && "block start overwritten before it was needed");
    const char* r = mark.position;
    for (size_t i = mark.index; i < target; ++i)
        r += DbSize(r);
    return r;
}
const char* DbDec(const char** p, const char* start) {
    return *p = DbPrev(*p, start);
}
const char* DbPostDec(const char** p, const char* start) {
    const char* old = *p;
    *p = DbPrev(old, start);
    return old;
}

size_t DbCharCount(const char* s) {
    size_t count = 0;
    for (; *s; s += DbSize(s))
        ++count;
    return count;
}
size_t DbCharCountN(const char* s, size_t n) {
    size_t count = 0, i = 0;
    while (s[i]) {
        size_t size = DbSize(s + i);
        if (i + size > n)
            break;
        i += size;
        ++count;
    }
    return count;
}

/// The folded form of a text, in a stack buffer when it fits, else on the heap; the
/// string layer never throws, so without memory the text stays unfolded.
class FoldedText {
public:
    explicit FoldedText(const char* s) {
        // Folding can turn a single-byte character into a double-byte one.
        const size_t most = 2 * std::strlen(s) + 1;
        char* out = m_inline;
        if (most > sizeof m_inline) {
            m_heap.reset(new (std::nothrow) char[most]);
            if (!m_heap) {
                m_text = s;
                return;
            }
            out = m_heap.get();
        }
        m_text = out;
        for (; *s; s += DbSize(s))
            out = PutCode(out, Fold(DbGet(s)));
        *out = '\0';
    }
    FoldedText(const FoldedText&) = delete;
    FoldedText& operator=(const FoldedText&) = delete;

    const char* c_str() const { return m_text; }

private:
    char m_inline[512];
    std::unique_ptr<char[]> m_heap;
    const char* m_text = m_inline;
};

int DbCompare(const char* a, const char* b) {
    return LocaleCompare(FoldedText(a).c_str(), FoldedText(b).c_str(), 0);
}
int DbCompareNoCase(const char* a, const char* b) {
    return LocaleCompare(FoldedText(a).c_str(), FoldedText(b).c_str(), NORM_IGNORECASE);
}

/// First position of s, on a character boundary, where the keys of pattern's
/// characters follow one another. Compares key by key in place: nothing to allocate.
template <class KeyOf>
const char* FindByKeys(const char* s, const char* pattern, KeyOf keyOf) {
    if (!*s)
        return nullptr;
    for (const char* start = s; *start; start += DbSize(start)) {
        const char* p = start;
        const char* q = pattern;
        while (*q && *p && keyOf(DbGet(p)) == keyOf(DbGet(q))) {
            p += DbSize(p);
            q += DbSize(q);
        }
        if (!*q)
            return start;
        if (!*p)
            return nullptr; // the rest of s is shorter than the pattern
    }
    return nullptr;
}

const char* DbFind(const char* s, const char* pattern) {
    if (!*s)
        return nullptr;
    size_t length = std::strlen(pattern);
    for (const char* p = s; *p; p += DbSize(p)) {
        if (std::strncmp(p, pattern, length) == 0)
            return p;
    }
    return length ? nullptr : s;
}
const char* DbFindNoCase(const char* s, const char* pattern) {
    return FindByKeys(s, pattern, [](MbcsChar c) { return DbUpper(c); });
}
const char* DbFindFolded(const char* s, const char* pattern) {
    return FindByKeys(s, pattern, [](MbcsChar c) { return Fold(c); });
}
const char* DbFindFoldedNoCase(const char* s, const char* pattern) {
    return FindByKeys(s, pattern, [](MbcsChar c) { return DbUpper(Fold(c)); });
}

const char* DbChr(const char* s, MbcsChar c) {
    if (c == 0)
        return nullptr;
    for (; *s; s += DbSize(s))
        if (DbGet(s) == c)
            return s;
    return nullptr;
}
const char* DbRChr(const char* s, MbcsChar c) {
    const char* found = nullptr;
    if (c == 0)
        return nullptr;
    for (; *s; s += DbSize(s))
        if (DbGet(s) == c)
            found = s;
    return found;
}

/// Bytes of the whole characters of s that fit into n bytes.
size_t WholeCharBytes(const char* s, size_t n) {
    size_t i = 0;
    while (s[i]) {
        size_t size = DbSize(s + i);
        if (i + size > n)
            break;
        i += size;
    }
    return i;
}

void DbTruncate(char* s, size_t n) {
    s[WholeCharBytes(s, n)] = '\0';
}
char* DbCopyN(char* dst, const char* src, size_t n) {
    size_t k = WholeCharBytes(src, n);
    std::memmove(dst, src, k);
    dst[k] = '\0';
    return dst + k;
}
char* DbNCopy(char* dst, const char* src, size_t n) {
    size_t k = WholeCharBytes(src, n);
    std::memmove(dst, src, k);
    if (k < n)
        dst[k] = '\0';
    return dst;
}
void DbDeleteChars(char* s, size_t n) {
    char* rest = const_cast<char*>(DbAdvanceMax(s, n));
    std::memmove(s, rest, std::strlen(rest) + 1);
}
MbcsChar DbCharAt(const char* s, size_t i) {
    const char* p = DbAdvanceMax(s, i);
    return DbGet(p);
}
MbcsChar DbCharAtFolded(const char* s, size_t i) {
    return Fold(DbCharAt(s, i));
}
MbcsChar DbCharGet(const char* p) {
    return DbGet(p);
}
MbcsChar DbCharGetFolded(const char* p) {
    return Fold(DbGet(p));
}

const char* DbPrefixNoCase(const char* prefix, const char* text) {
    for (; *prefix; prefix += DbSize(prefix), text += DbSize(text)) {
        if (!*text || DbUpper(DbGet(prefix)) != DbUpper(DbGet(text)))
            return nullptr;
    }
    return text;
}
const MbcsChar* DbPrefixWideNoCase(const char* prefix, const MbcsChar* codes) {
    for (; *prefix; prefix += DbSize(prefix), ++codes) {
        if (!*codes || DbUpper(DbGet(prefix)) != DbUpper(*codes))
            return nullptr;
    }
    return codes;
}

char* DbCopyFolded(char* dst, const char* src) {
    // Folding never lengthens a character, so dst may be src itself.
    char* out = dst;
    while (*src) {
        MbcsChar c = Fold(DbGet(src));
        src += DbSize(src);
        out = PutCode(out, c);
    }
    *out = '\0';
    return dst;
}
char* DbCopyNFolded(char* dst, const char* src, size_t n) {
    size_t used = 0;
    for (; *src; src += DbSize(src)) {
        MbcsChar c = Fold(DbGet(src));
        if (used + CodeSize(c) > n)
            break;
        used = static_cast<size_t>(PutCode(dst + used, c) - dst);
    }
    dst[used] = '\0';
    return dst + used;
}
MbcsChar FullWidthOf(const char* p) {
    if (IsLeadByte(p)) {
        unsigned char first = Byte(p), second = Byte(p, 1);
        return IsCompositePair(first, second) && !g_cp.lead[first] ? (*g_rows.composites[first])[second]
                                                                   : DbGet(p);
    }
    return g_cp.fullWidth[Byte(p)];
}
char* DbCopyFullWidth(char* dst, size_t dstSize, const char* src) {
    if (dstSize == 0)
        return dst;
    size_t used = 0;
    for (; *src; src += DbSize(src)) {
        MbcsChar c = FullWidthOf(src);
        if (used + CodeSize(c) > dstSize - 1)
            break;
        used = static_cast<size_t>(PutCode(dst + used, c) - dst);
    }
    dst[used] = '\0';
    return dst + used;
}
BOOL DbFromCodes(char* dst, const MbcsChar* codes, size_t n) {
    size_t used = 0;
    for (; *codes; ++codes) {
        if (used + CodeSize(*codes) > n) {
            if (used < n)
                dst[used] = '\0';
            return FALSE;
        }
        used = static_cast<size_t>(PutCode(dst + used, *codes) - dst);
    }
    if (used < n)
        dst[used] = '\0';
    return TRUE;
}
BOOL DbToCodes(MbcsChar* codes, const char* src, size_t n) {
    size_t i = 0;
    for (; *src; src += DbSize(src), ++i) {
        if (i >= n)
            return FALSE;
        codes[i] = DbGet(src);
    }
    if (i < n)
        codes[i] = 0;
    return TRUE;
}
char* DbCharPut(char* p, MbcsChar c) {
    return PutCode(p, c);
}
char* DbCharReplace(char* p, size_t room, MbcsChar c) {
    const size_t oldSize = DbSize(p), newSize = CodeSize(c);
    if (room < newSize || room < oldSize)
        return nullptr;
    if (newSize != oldSize) {
        // What moves is the text after the replaced character, through its terminator.
        char* rest = p + oldSize;
        const size_t limit = room - oldSize;
        const size_t restLength = strnlen(rest, limit);
        if (restLength == limit || newSize + restLength + 1 > room)
            return nullptr;
        std::memmove(p + newSize, rest, restLength + 1);
    }
    return PutCode(p, c);
}
char* DbCharPutEnd(char* p, MbcsChar c) {
    char* end = PutCode(p, c);
    *end = '\0';
    return end;
}

//===-- The tables ----------------------------------------------------------------===//

constexpr MbcsFunctionTable kSingleByteFunctions = {
    SbNext,       SbAdvance,      SbAdvanceMax,       SbInc,         SbPostInc,       SbNextGet,
    SbNextGet,    SbGetInc,       SbGetInc,           SbPrev,        SbBack,          SbDec,
    SbPostDec,    SbCharCount,    SbCharCountN,       SbCompare,     SbCompareNoCase, SbFind,
    SbFindNoCase, SbFind,         SbFindNoCase,       SbChr,         SbRChr,          SbTruncate,
    SbCopyN,      SbNCopy,        SbDeleteChars,      SbCharAt,      SbCharAt,        SbCharGet,
    SbCharGet,    SbPrefixNoCase, SbPrefixWideNoCase, SbCopyFolded,  SbCopyN,         SbCopyFullWidth,
    SbFromCodes,  SbToCodes,      SbCharPut,          SbCharReplace, SbCharPutEnd,    SbUpper,
    SbLower,      SbIsType,       SbIsValid,          SbBreakClass,
};

constexpr MbcsFunctionTable kDoubleByteFunctions = {
    DbNext,          DbAdvance,      DbAdvanceMax,       DbInc,         DbPostInc,       DbNextGet,
    DbNextGetFolded, DbGetInc,       DbGetIncFolded,     DbPrev,        DbBack,          DbDec,
    DbPostDec,       DbCharCount,    DbCharCountN,       DbCompare,     DbCompareNoCase, DbFind,
    DbFindNoCase,    DbFindFolded,   DbFindFoldedNoCase, DbChr,         DbRChr,          DbTruncate,
    DbCopyN,         DbNCopy,        DbDeleteChars,      DbCharAt,      DbCharAtFolded,  DbCharGet,
    DbCharGetFolded, DbPrefixNoCase, DbPrefixWideNoCase, DbCopyFolded,  DbCopyNFolded,   DbCopyFullWidth,
    DbFromCodes,     DbToCodes,      DbCharPut,          DbCharReplace, DbCharPutEnd,    DbUpper,
    DbLower,         DbIsType,       DbIsValid,          DbBreakClass,
};

static_assert(sizeof(MbcsFunctionTable) == 46 * sizeof(void*), "the table has 46 slots");

void InstallFunctions(const MbcsFunctionTable& table) {
    g_mbcsFunctions = table;
    mbcs_inline::g_singleByte = &table == &kSingleByteFunctions;
    g_pfnCSSCharNextGetFolded = table.CSSCharNextGetFolded;
    g_pfnCSSCharGetIncFolded = table.CSSCharGetIncFolded;
    g_pfnCSSStrFindFolded = table.CSSStrFindFolded;
    g_pfnCSSStrFindFoldedNoCase = table.CSSStrFindFoldedNoCase;
    g_pfnCSSStrCharAtFolded = table.CSSStrCharAtFolded;
    g_pfnCSSCharGetFolded = table.CSSCharGetFolded;
    g_pfnCSSStrCopyFolded = table.CSSStrCopyFolded;
    g_pfnCSSStrCopyFullWidth = table.CSSStrCopyFullWidth;
    g_pfnCSSCharReplace = table.CSSCharReplace;
}

char NoBreakSpaceIn(UINT codePage) {
    const wchar_t noBreakSpace = 0x00A0;
    char out[4];
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(codePage, 0, &noBreakSpace, 1, out, sizeof out, " ", &usedDefault);
    return n == 1 && !usedDefault ? out[0] : ' ';
}

/// Case and type tables for the single bytes (every byte in a single-byte code page,
/// the bytes that are no lead bytes in a double-byte one).
void FillSingleByteTables() {
    for (unsigned b = 0; b < 256; ++b) {
        auto c = static_cast<MbcsChar>(b);
        if (b == 0 || g_cp.lead[b]) {
            g_cp.upper[b] = g_cp.lower[b] = static_cast<unsigned char>(b);
            g_cp.types[b] = b == 0 ? C1_CNTRL : 0;
            continue;
        }
        // A mapping that gives two bytes is no single-byte case pair: the byte stays.
        MbcsChar upper = MapCode(c, LCMAP_UPPERCASE), lower = MapCode(c, LCMAP_LOWERCASE);
        g_cp.upper[b] = static_cast<unsigned char>(upper > 0xFF ? b : upper);
        g_cp.lower[b] = static_cast<unsigned char>(lower > 0xFF ? b : lower);
        g_cp.types[b] = TypeOfCode(c);
    }
}

/// Width folding of every two-byte character, and the composite pairs that
/// half-width forms of two bytes (a letter and its sound mark) make.
void BuildFoldingTables(UINT codePage) {
    for (unsigned lead = 1; lead < 256; ++lead) {
        if (!g_cp.lead[lead])
            continue;
        auto row = std::make_unique<CodeRow>();
        bool changed = false;
        for (unsigned trail = 0; trail < 256; ++trail) {
            auto own = static_cast<MbcsChar>(lead | (trail << 8));
            (*row)[trail] = own;
            if (trail == 0)
                continue;
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char out[8];
            int n = LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_HALFWIDTH, in, 2, out, sizeof out);
            if (n < 1 || n > 2 || IsDBCSLeadByteEx(codePage, Byte(out)) || Byte(out) == kHalfWidthMiddleDot)
                continue;
            if (n == 1) {
                (*row)[trail] = Byte(out);
            } else {
                (*row)[trail] = static_cast<MbcsChar>(Byte(out) | (Byte(out, 1) << 8));
                auto& pairs = g_rows.composites[Byte(out)];
                if (!pairs)
                    pairs = std::make_unique<CodeRow>();
                (*pairs)[Byte(out, 1)] = own;
            }
            changed = true;
        }
        if (changed)
            g_rows.folding[lead] = std::move(row);
    }
}

void BuildFullWidthTable() {
    g_cp.fullWidth[0] = 0;
    for (unsigned b = 1; b < 256; ++b) {
        // A lead byte on its own has no full-width form; it stands as the middle dot.
        char in = static_cast<char>(g_cp.lead[b] ? kHalfWidthMiddleDot : b);
        char out[8];
        int n = LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_FULLWIDTH, &in, 1, out, sizeof out);
        if (n == 2)
            g_cp.fullWidth[b] = static_cast<MbcsChar>(Byte(out) | (Byte(out, 1) << 8));
        else if (n == 1)
            g_cp.fullWidth[b] = Byte(out);
        else
            g_cp.fullWidth[b] = static_cast<MbcsChar>(Byte(&in));
    }
}

void ResetCodePageState() {
    g_cp = MakeInitialState();
    g_rows.Clear();
    InstallFunctions(kSingleByteFunctions);
}

} // namespace

MbcsFunctionTable g_mbcsFunctions = kSingleByteFunctions;
constinit bool mbcs_inline::g_singleByte = true;
constinit const WORD* const mbcs_inline::g_byteTypes = g_cp.types.data();
constinit const unsigned char* const mbcs_inline::g_byteUpper = g_cp.upper.data();
MbcsChar (*g_pfnCSSCharNextGetFolded)(const char**) = kSingleByteFunctions.CSSCharNextGetFolded;
MbcsChar (*g_pfnCSSCharGetIncFolded)(const char**) = kSingleByteFunctions.CSSCharGetIncFolded;
const char* (*g_pfnCSSStrFindFolded)(const char*, const char*) = kSingleByteFunctions.CSSStrFindFolded;
const char* (*g_pfnCSSStrFindFoldedNoCase)(const char*,
                                           const char*) = kSingleByteFunctions.CSSStrFindFoldedNoCase;
MbcsChar (*g_pfnCSSStrCharAtFolded)(const char*, size_t) = kSingleByteFunctions.CSSStrCharAtFolded;
MbcsChar (*g_pfnCSSCharGetFolded)(const char*) = kSingleByteFunctions.CSSCharGetFolded;
char* (*g_pfnCSSStrCopyFolded)(char*, const char*) = kSingleByteFunctions.CSSStrCopyFolded;
char* (*g_pfnCSSStrCopyFullWidth)(char*, size_t, const char*) = kSingleByteFunctions.CSSStrCopyFullWidth;
char* (*g_pfnCSSCharReplace)(char*, size_t, MbcsChar) = kSingleByteFunctions.CSSCharReplace;

BOOL IsLeadByte(const char* p) {
    unsigned char first = Byte(p);
    if (first == 0)
        return FALSE;
    unsigned char second = Byte(p, 1);
    if (second == 0) // a lead byte cut off by the terminator is a byte of its own
        return FALSE;
    return g_cp.lead[first] || (g_cp.composite && IsCompositePair(first, second));
}

namespace {

bool IsPrintableAsciiByte(char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) <= 0x7E;
}

bool IsPrintableAscii(const char* s) {
    for (; *s; ++s)
        if (!IsPrintableAsciiByte(*s))
            return false;
    return true;
}

unsigned char AsciiUpper(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

} // namespace

BOOL CSSStrEqualNoCase(const char* a, const char* b) {
    // One walk over both texts while they agree: the ASCII answer holds only when
    // both are printable ASCII throughout, so a difference is trusted once the rest
    // of both texts is known to be printable too.
    const char* const wholeA = a;
    const char* const wholeB = b;
    for (;; ++a, ++b) {
        // Equal bytes, the common case by far (names compared often share a prefix),
        // need no case folding.
        if (*a == *b) {
            if (*a == '\0')
                return TRUE;
            if (IsPrintableAsciiByte(*a))
                continue;
            break;
        }
        if ((*a != '\0' && !IsPrintableAsciiByte(*a)) || (*b != '\0' && !IsPrintableAsciiByte(*b)))
            break;
        if (AsciiUpper(*a) != AsciiUpper(*b)) {
            if (IsPrintableAscii(a) && IsPrintableAscii(b))
                return FALSE;
            break;
        }
    }
    return CSSStrCompareNoCase(wholeA, wholeB) == 0;
}

BOOL IsLeadByteValue(unsigned char b) {
    return g_cp.lead[b];
}

size_t CSSStrSize(const char* s) {
    return std::strlen(s) + 1;
}
const char* CSSStrEnd(const char* s) {
    return s + std::strlen(s) + 1;
}
char* CSSStrCopy(char* dst, const char* src) {
    return std::strcpy(dst, src);
}
char* CSSStrCopyEnd(char* dst, const char* src) {
    size_t length = std::strlen(src);
    std::memcpy(dst, src, length + 1);
    return dst + length;
}

BOOL CSSStrCat(char* dst, size_t dstSize, const char* src) {
    if (dstSize == 0)
        return *src == '\0';
    size_t used = strnlen(dst, dstSize);
    if (used == dstSize) // no terminator within the buffer: not a text we may extend
        return FALSE;
    CSSStrCopyN(dst + used, src, dstSize - 1 - used);
    return src[std::strlen(dst + used)] == '\0';
}

BOOL CSSStrPrepend(char* dst, size_t dstSize, const char* src) {
    size_t used = strnlen(dst, dstSize);
    size_t add = std::strlen(src);
    if (used == dstSize || add + used + 1 > dstSize)
        return FALSE;
    std::memmove(dst + add, dst, used + 1);
    std::memmove(dst, src, add);
    return TRUE;
}

BOOL CSSStrCopyFit(char* dst, const char* src, size_t n) {
    if (n == 0)
        return FALSE;
    size_t copied = static_cast<size_t>(CSSStrCopyN(dst, src, n - 1) - dst);
    return src[copied] == '\0';
}

int CSSStrVPrintf(char* buffer, size_t size, const char* format, va_list args) {
    if (size == 0)
        return -1;
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(buffer, size, format, args);
    if (n >= 0 && static_cast<size_t>(n) < size) {
        va_end(again);
        return n;
    }
    buffer[0] = '\0';
    if (n > 0) {
        // The runtime cuts bytes, perhaps a character in half: format the whole text
        // once more and keep the whole characters that fit.
        std::vector<char> whole(static_cast<size_t>(n) + 1);
        std::vsnprintf(whole.data(), whole.size(), format, again);
        CSSStrCopyN(buffer, whole.data(), size - 1);
    }
    va_end(again);
    return -1;
}

int CSSStrPrintf(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = CSSStrVPrintf(buffer, size, format, args);
    va_end(args);
    return n;
}

namespace {
/// UTF-16 units of the character at p: a composite pair is one character here but
/// two letters to the system, so it is stepped as its two bytes.
const char* NextSystemChar(const char* p) {
    return p + (p[0] && p[1] && g_cp.lead[Byte(p)] ? 2 : 1);
}
} // namespace

const char* MbPtrAtWideOffset(const char* text, const wchar_t* wideStart, const wchar_t* widePosition) {
    if (!g_cp.dbcs)
        return text + (widePosition - wideStart);
    const char* p = text;
    for (ptrdiff_t units = widePosition - wideStart; units > 0 && *p; --units)
        p = NextSystemChar(p);
    return p;
}

const wchar_t* WidePtrAtMbOffset(const wchar_t* wideStart, const char* text, const char* position) {
    if (!g_cp.dbcs)
        return wideStart + (position - text);
    const wchar_t* w = wideStart;
    for (const char* p = text; p < position && *p; p = NextSystemChar(p))
        ++w;
    return w;
}

namespace {
MbcsChar SwapBytes(MbcsChar c) {
    return static_cast<MbcsChar>((c >> 8) | (c << 8));
}

/// Shift-JIS (lead byte high) to JIS X 0208; 0 when the code is no Shift-JIS pair.
unsigned SjisToJis(unsigned c) {
    unsigned lead = c >> 8, trail = c & 0xFF;
    if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) || trail < 0x40 || trail > 0xFC ||
        trail == 0x7F)
        return 0;
    if (lead >= 0xE0)
        lead -= 0x40;
    lead = (lead - 0x81) * 2 + 0x21;
    if (trail >= 0x9F) {
        ++lead;
        trail -= 0x7E;
    } else {
        trail -= trail >= 0x80 ? 0x20 : 0x1F;
    }
    return (lead << 8) | trail;
}

/// JIS X 0208 to Shift-JIS (lead byte high); 0 when the code is no JIS pair.
unsigned JisToSjis(unsigned c) {
    unsigned row = c >> 8, cell = c & 0xFF;
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E)
        return 0;
    unsigned trail;
    if (row & 1)
        trail = cell + (cell >= 0x60 ? 0x20 : 0x1F);
    else
        trail = cell + 0x7E;
    unsigned lead = (row - 0x21) / 2 + 0x81;
    if (lead > 0x9F)
        lead += 0x40;
    return (lead << 8) | trail;
}
} // namespace

MbcsChar ShiftJisToJis(MbcsChar c) {
    if (c < 256)
        return c;
    MbcsChar swapped = SwapBytes(c);
    return g_cp.codePage == 932 ? static_cast<MbcsChar>(SjisToJis(swapped)) : swapped;
}

MbcsChar JisToShiftJis(MbcsChar c) {
    if (c < 256)
        return c;
    MbcsChar converted = g_cp.codePage == 932 ? static_cast<MbcsChar>(JisToSjis(c)) : c;
    return SwapBytes(converted);
}

BOOL IsValidDbcsChar(MbcsChar c) {
    if (c < 256)
        return TRUE;
    if (!g_cp.dbcs)
        return FALSE;
    return g_cp.lead[JisToShiftJis(c) & 0xFF];
}

int SupportedCharSize(UINT codePage) {
    CPINFO info;
    if (!GetCPInfo(codePage, &info) || info.MaxCharSize < 1 || info.MaxCharSize > 2)
        return 0;
    return static_cast<int>(info.MaxCharSize);
}

int InitCodePage(HMODULE resourceModule, HMODULE ownModule, BOOL compositeOption) {
    SetResourceModules(ownModule, resourceModule);
    ResetCodePageState();
    const UINT codePage = GetACP();
    g_cp.codePage = codePage;
    g_cp.noBreakSpace = NoBreakSpaceIn(codePage);
    const int size = SupportedCharSize(codePage);
    if (size == 0)
        return 0;
    if (size == 2) {
        g_cp.dbcs = TRUE;
        for (unsigned b = 1; b < 256; ++b)
            g_cp.lead[b] = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(b)) != FALSE;
        BuildFoldingTables(codePage);
    }
    FillSingleByteTables();
    if (size == 2) {
        BuildFullWidthTable();
        InstallFunctions(kDoubleByteFunctions);
    }
    g_cp.composite = compositeOption;
    return size;
}

UINT MbcsCodePage() {
    return g_cp.codePage;
}
BOOL IsDbcsCodePage() {
    return g_cp.dbcs;
}
char MbcsNoBreakSpace() {
    return g_cp.noBreakSpace;
}
bool CSSCharIsBlank(MbcsChar c) {
    return c == ' ' || c == static_cast<unsigned char>(g_cp.noBreakSpace);
}
BOOL GetCompositeOption() {
    return g_cp.composite;
}
BOOL SetCompositeOption(BOOL on) {
    BOOL previous = g_cp.composite;
    g_cp.composite = on;
    return previous;
}

namespace {
MbcsChar MatchKey(const char* p) {
    return CSSCharUpper(CSSCharGetFolded(p));
}
} // namespace

BOOL WildcardMatch(const char* pattern, const char* text) {
    // Greedy matching with one backtrack point: when a later character fails, only
    // the most recent "*" takes one more character. Earlier stars never need to
    // take more, so the time stays bounded by pattern length times text length.
    const char* p = pattern;
    const char* t = text;
    const char* resumePattern = nullptr;
    const char* resumeText = nullptr;
    for (;;) {
        const MbcsChar pc = MatchKey(p);
        if (pc == '*') {
            do
                p = CSSCharNext(p);
            while (MatchKey(p) == '*');
            if (!*p)
                return TRUE;
            resumePattern = p;
            resumeText = t;
            continue;
        }
        const MbcsChar tc = MatchKey(t);
        if (pc == '?' ? tc != 0 : pc == tc) {
            if (pc == 0)
                return TRUE;
            p = CSSCharNext(p);
            t = CSSCharNext(t);
            continue;
        }
        if (!resumePattern || !*resumeText)
            return FALSE;
        resumeText = CSSCharNext(resumeText);
        t = resumeText;
        p = resumePattern;
    }
}

BOOL CompareEqual(uint32_t a, uint32_t b) {
    return a == b;
}
BOOL CompareAtLeast(uint32_t a, uint32_t b) {
    return a >= b;
}
BOOL CompareAbove(uint32_t a, uint32_t b) {
    return a > b;
}
