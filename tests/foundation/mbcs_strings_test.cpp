// Tests of the code-page aware string layer against the system's own
// national-language services. Cases that need a particular code page skip
// themselves unless the process runs under it (LANG=en_US.UTF-8 gives 1252,
// LANG=ja_JP.UTF-8 gives 932).
#include "foundation/mbcs_strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

/// While set on this thread, operator new fails as an exhausted heap would.
thread_local bool t_refuseHeap = false;

/// Refuses the heap to this thread for the lifetime of the scope.
class HeapRefusal {
public:
    HeapRefusal() { t_refuseHeap = true; }
    HeapRefusal(const HeapRefusal&) = delete;
    HeapRefusal& operator=(const HeapRefusal&) = delete;
    ~HeapRefusal() { t_refuseHeap = false; }
};

} // namespace

// Every form of new of this program comes here (the array and no-throw forms call
// it); the runtime's delete frees what malloc gave.
void* operator new(std::size_t size) {
    if (!t_refuseHeap) {
        if (void* block = std::malloc(size != 0 ? size : 1))
            return block;
    }
    throw std::bad_alloc();
}

namespace {

class MbcsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(0, InitCodePage(nullptr, nullptr, TRUE)); }
    void TearDown() override { SetCompositeOption(TRUE); }
};

#define REQUIRE_CODE_PAGE(cp)                                                                                \
    do {                                                                                                     \
        if (GetACP() != (cp))                                                                                \
            GTEST_SKIP() << "needs code page " << (cp) << ", running under " << GetACP();                    \
    } while (0)

/// Offset of p in s, for readable failures.
ptrdiff_t At(const char* s, const char* p) {
    return p - s;
}

TEST_F(MbcsTest, CodePageIsTakenFromTheSystem) {
    EXPECT_EQ(GetACP(), MbcsCodePage());
    CPINFO info;
    ASSERT_TRUE(GetCPInfo(GetACP(), &info));
    EXPECT_EQ(info.MaxCharSize == 2, IsDbcsCodePage() != FALSE);
    EXPECT_EQ(1, SupportedCharSize(1252));
    EXPECT_EQ(2, SupportedCharSize(932));
    // UTF-8 and GB 18030 have characters of more than two bytes: refused.
    EXPECT_EQ(0, SupportedCharSize(CP_UTF8));
    EXPECT_EQ(0, SupportedCharSize(54936));
    EXPECT_EQ(0, SupportedCharSize(12345));
}

//===-- Single-byte code page ------------------------------------------------===//

TEST_F(MbcsTest, SingleByteSteppingStaysInsideTheText) {
    REQUIRE_CODE_PAGE(1252u);
    const char* s = "abcdef";
    EXPECT_EQ(3, At(s, CSSCharAdvanceMax(s + 1, 2)));
    EXPECT_EQ(6, At(s, CSSCharAdvanceMax(s + 1, 50)));
    EXPECT_EQ(s, CSSCharPrev(s, s));
    EXPECT_EQ(s + 2, CSSCharBack(s + 5, s, 3));
    EXPECT_EQ(s, CSSCharBack(s + 5, s, 9));
    const char* p = s + 1;
    EXPECT_EQ('c', CSSCharNextGet(p));
    EXPECT_EQ('c', CSSCharGetInc(p));
    EXPECT_EQ(s + 3, p);
    EXPECT_EQ(s + 3, CSSCharPostDec(p, s));
    EXPECT_EQ(s + 2, p);
    EXPECT_EQ(0, CSSStrCharAt(s, 6));
    EXPECT_EQ(0, CSSStrCharAt(s, 60));
    EXPECT_EQ(4u, CSSStrCharCountN(s, 4));
}

TEST_F(MbcsTest, SingleByteCopiesKeepTheirBounds) {
    REQUIRE_CODE_PAGE(1252u);
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    CSSStrNCopy(buffer, "abcdef", 3); // no room for the terminator: none written
    EXPECT_EQ(0, std::memcmp(buffer, "abcx", 4));
    CSSStrNCopy(buffer, "ab", 3);
    EXPECT_STREQ("ab", buffer);
    EXPECT_EQ(buffer + 3, CSSStrCopyN(buffer, "abcdef", 3));
    EXPECT_STREQ("abc", buffer);
    char text[] = "ab";
    CSSStrTruncate(text, 5); // shorter than n: left alone, nothing written past it
    EXPECT_STREQ("ab", text);
}

TEST_F(MbcsTest, SingleByteCaseAndTypeComeFromTheLocale) {
    REQUIRE_CODE_PAGE(1252u);
    EXPECT_EQ(0xC9, CSSCharUpper(0xE9)); // e acute
    EXPECT_EQ(0xE9, CSSCharLower(0xC9));
    EXPECT_EQ('A', CSSCharUpper('a'));
    EXPECT_TRUE(CSSCharIsType(0xE9, C1_ALPHA | C1_LOWER));
    EXPECT_FALSE(CSSCharIsType(0xE9, C1_UPPER));
    EXPECT_TRUE(CSSCharIsType('7', C1_DIGIT));
    EXPECT_FALSE(CSSCharIsType(0x1234, C1_ALPHA));
    EXPECT_EQ(0, CSSStrCompareNoCase("\xC9t\xE9", "\xE9T\xC9"));
    EXPECT_LT(CSSStrCompare("abc", "abd"), 0);
    EXPECT_GT(CSSStrCompare("b", "a"), 0);
    const char* s = "x\xC9T\xC9";
    EXPECT_EQ(s + 1, CSSStrFindNoCase(s, "\xE9t"));
    EXPECT_EQ(s + 2, CSSStrPrefixNoCase("x\xE9", s));
    EXPECT_EQ(nullptr, CSSStrPrefixNoCase("x\xE9tt\xE9", s));
    const MbcsChar codes[] = {'A', 'B', 'c', 0};
    EXPECT_EQ(codes + 2, CSSStrPrefixWideNoCase("ab", codes));
}

//===-- Code page 932 -----------------------------------------------------------===//

// "A", the kanji for "Chinese" (2 bytes), half-width KA with its sound mark (a
// composite pair), "b", and a lead byte cut off by the terminator.
constexpr char kJapanese[] = "A\x8A\xBF\xB6\xDE"
                             "b\x81";
// Character starts (and the end) with the composite option on and off.
const std::vector<size_t> kStartsComposite = {0, 1, 3, 5, 6, 7};
const std::vector<size_t> kStartsPlain = {0, 1, 3, 4, 5, 6, 7};

/// The largest character start of starts that is at most n.
size_t WholeBytes(const std::vector<size_t>& starts, size_t n) {
    size_t best = 0;
    for (size_t start : starts)
        if (start <= n)
            best = start;
    return best;
}
size_t CharsIn(const std::vector<size_t>& starts, size_t n) {
    size_t count = 0;
    while (count + 1 < starts.size() && starts[count + 1] <= n)
        ++count;
    return count;
}

TEST_F(MbcsTest, EqualityIgnoringCaseAgreesWithTheLocaleComparison) {
    // Printable ASCII is answered without the system; everything else is asked. Each
    // pair must get the locale comparison's answer in every code page the suite runs
    // under; the second column is what that comparison says here.
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"Sheet2", "SHEET2", true},
        {"Sheet2", "Sheet3", false},
        {"Sheet", "Sheet2", false},
        {"", "", true},
        {"", "a", false},
        {"co-op", "coop", false},
        {"o'neil", "oneil", false},
        {"a b", "ab", false},
        {"[Book1]x", "[BOOK1]X", true},
        {"{}|~", "[]\\^", false},
        {"@`", "@`", true},
        {"a\x01b", "ab", false},
        {"\xC9t\xE9", "\xE9T\xC9", GetACP() == 1252u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, CSSStrCompareNoCase(c.a, c.b) == 0) << c.a << " / " << c.b;
        EXPECT_EQ(c.equal, CSSStrEqualNoCase(c.a, c.b) != FALSE) << c.a << " / " << c.b;
        EXPECT_EQ(c.equal, CSSStrEqualNoCase(c.b, c.a) != FALSE) << c.b << " / " << c.a;
    }
    // Every pair of printable ASCII characters, alone and between letters.
    for (int x = 0x20; x < 0x7F; ++x)
        for (int y = 0x20; y < 0x7F; ++y) {
            const char one[] = {static_cast<char>(x), '\0'}, other[] = {static_cast<char>(y), '\0'};
            const char inner[] = {'q', static_cast<char>(x), 'q', '\0'}, outer[] = {'q', 'q', '\0'};
            ASSERT_EQ(CSSStrCompareNoCase(one, other) == 0, CSSStrEqualNoCase(one, other) != FALSE)
                << x << " " << y;
            ASSERT_EQ(CSSStrCompareNoCase(inner, outer) == 0, CSSStrEqualNoCase(inner, outer) != FALSE) << x;
        }
}

TEST_F(MbcsTest, DoubleByteSteppingNeverSplitsACharacter) {
    REQUIRE_CODE_PAGE(932u);
    for (BOOL composite : {TRUE, FALSE}) {
        SetCompositeOption(composite);
        const auto& starts = composite ? kStartsComposite : kStartsPlain;
        const char* s = kJapanese;
        const size_t chars = starts.size() - 1;
        SCOPED_TRACE(composite ? "composite on" : "composite off");
        EXPECT_EQ(chars, CSSStrCharCount(s));
        for (size_t i = 0; i + 1 < starts.size(); ++i) {
            SCOPED_TRACE("character " + std::to_string(i));
            EXPECT_EQ(starts[i + 1], static_cast<size_t>(At(s, CSSCharNext(s + starts[i]))));
            EXPECT_EQ(starts[i], static_cast<size_t>(At(s, CSSCharPrev(s + starts[i + 1], s))));
            EXPECT_EQ(starts[i], static_cast<size_t>(At(s, CSSCharAdvance(s, i))));
            const char* p = s + starts[i];
            EXPECT_EQ(s + starts[i], CSSCharPostInc(p));
            EXPECT_EQ(s + starts[i + 1], p);
            EXPECT_EQ(s + starts[i], CSSCharDec(p, s));
            EXPECT_EQ(CSSCharGet(s + starts[i]), CSSStrCharAt(s, i));
            const char* q = s + starts[i];
            EXPECT_EQ(s + starts[i + 1], CSSCharInc(q));
            q = s + starts[i];
            EXPECT_EQ(CSSCharGet(s + starts[i + 1]), CSSCharNextGet(q));
            q = s + starts[i];
            EXPECT_EQ(CSSCharGet(s + starts[i]), CSSCharGetInc(q));
            EXPECT_EQ(s + starts[i + 1], q);
            EXPECT_EQ(s + starts[i + 1], CSSCharPostDec(q, s));
            EXPECT_EQ(s + starts[i], q);
        }
        MbcsChar codes[8];
        EXPECT_TRUE(CSSStrToCodes(codes, s, 8));
        EXPECT_EQ(0, codes[chars]);
        EXPECT_EQ(0x81, codes[chars - 1]);
        EXPECT_EQ(0, CSSStrCharAt(s, chars));
        EXPECT_EQ(0x81, CSSStrCharAt(s, chars - 1)); // the cut-off lead byte is one byte
        for (size_t n = 0; n <= chars + 2; ++n) {
            SCOPED_TRACE("n = " + std::to_string(n));
            size_t expect = n < chars ? starts[n] : starts.back();
            EXPECT_EQ(expect, static_cast<size_t>(At(s, CSSCharAdvanceMax(s, n))));
            size_t back = n <= chars ? starts[chars - n] : 0;
            EXPECT_EQ(back, static_cast<size_t>(At(s, CSSCharBack(s + starts.back(), s, n))));
            char deleted[sizeof kJapanese];
            std::memcpy(deleted, s, sizeof kJapanese);
            CSSStrDeleteChars(deleted, n);
            EXPECT_STREQ(s + expect, deleted);
        }
        for (size_t n = 0; n <= sizeof kJapanese + 1; ++n) {
            SCOPED_TRACE("n = " + std::to_string(n));
            const size_t whole = WholeBytes(starts, n);
            EXPECT_EQ(CharsIn(starts, n), CSSStrCharCountN(s, n));
            char cut[sizeof kJapanese];
            std::memcpy(cut, s, sizeof kJapanese);
            CSSStrTruncate(cut, n);
            EXPECT_EQ(std::string(s, whole), cut);
            char copy[sizeof kJapanese + 4];
            EXPECT_EQ(copy + whole, CSSStrCopyN(copy, s, n));
            EXPECT_EQ(std::string(s, whole), copy);
            std::memset(copy, 'x', sizeof copy);
            CSSStrNCopy(copy, s, n);
            EXPECT_EQ(0, std::memcmp(copy, s, whole));
            if (whole < n)
                EXPECT_EQ('\0', copy[whole]);
            else
                EXPECT_EQ('x', copy[whole]);
            EXPECT_EQ(n >= sizeof kJapanese, CSSStrCopyFit(copy, s, n) != FALSE);
            EXPECT_EQ(copy + whole,
                      CSSStrCopyNFolded(copy, s, n)); // every character here is its own folded form
            EXPECT_EQ(std::string(s, whole), copy);
        }
    }
}

TEST_F(MbcsTest, DoubleByteTextNeverMatchesInsideACharacter) {
    REQUIRE_CODE_PAGE(932u);
    const char so[] = "\x83\x5C"; // katakana SO: its trail byte is the backslash
    EXPECT_EQ(nullptr, CSSStrChr(so, '\\'));
    EXPECT_EQ(nullptr, CSSStrRChr(so, '\\'));
    EXPECT_EQ(so, CSSStrChr(so, 0x5C83));
    EXPECT_EQ(nullptr, CSSStrChr(so, 0));
    const char text[] = "\x83\x5C\\";
    EXPECT_EQ(text + 2, CSSStrFind(text, "\\"));
    EXPECT_EQ(text + 2, CSSStrRChr(text, '\\'));
    // "\x8A\xBF" then "\xBF\x8A": the second kanji must not be found across the first's halves.
    const char two[] = "\x8A\xBF\x8A\x41";
    EXPECT_EQ(nullptr, CSSStrFind(two, "\xBF\x8A"));
    EXPECT_EQ(nullptr, CSSStrFindNoCase(two, "\xBF\x8A"));
}

TEST_F(MbcsTest, FoldingFindsAndComparesAcrossWidthAndCase) {
    REQUIRE_CODE_PAGE(932u);
    // Full-width upper-case ABC, and half-width KA plus sound mark against full-width GA.
    const char text[] = "x\x82\x60\x82\x61\x82\x62y";
    EXPECT_EQ(text + 1, CSSStrFindFoldedNoCase(text, "abc"));
    EXPECT_EQ(text + 1, CSSStrFindFolded(text, "ABC"));
    EXPECT_EQ(nullptr, CSSStrFindFolded(text, "abc"));
    EXPECT_EQ(nullptr, CSSStrFind(text, "ABC"));
    EXPECT_EQ(text + 1, CSSStrFindNoCase(text, "\x82\x81\x82\x82")); // full-width lower-case ab
    EXPECT_EQ(0, CSSStrCompare("\x82\x60\x82\x61\x82\x62", "ABC"));
    EXPECT_EQ(0, CSSStrCompareNoCase("\x82\x81\x82\x82\x82\x83", "ABC"));
    EXPECT_NE(0, CSSStrCompare("\x82\x81", "A"));
    EXPECT_EQ(0, CSSStrCompare("\x83\x4B", "\xB6\xDE")); // GA and KA + sound mark
    EXPECT_EQ('A', CSSCharGetFolded("\x82\x60"));
    EXPECT_EQ(0xDEB6, CSSCharGetFolded("\x83\x4B"));
    EXPECT_EQ(0xBF8A, CSSCharGetFolded("\x8A\xBF")); // a kanji has no other width
    EXPECT_EQ(0x6082, CSSCharUpper(0x8182));         // full-width a to full-width A
    EXPECT_TRUE(CSSCharIsType(0x6082, C1_UPPER));
    EXPECT_TRUE(CSSCharIsValid(0xDEB6));
    EXPECT_TRUE(CSSCharIsValid(0xBF8A));
    EXPECT_FALSE(CSSCharIsValid(0x4141));

    char folded[32];
    CSSStrCopyFolded(folded, "\x82\x60\x83\x4B\x8A\xBF");
    EXPECT_STREQ("A\xB6\xDE\x8A\xBF", folded);
    EXPECT_EQ(folded + 3, CSSStrCopyNFolded(folded, "\x82\x60\x83\x4B\x8A\xBF", 4));
    EXPECT_STREQ("A\xB6\xDE", folded);
    char wide[32];
    EXPECT_EQ(wide + 4, CSSStrCopyFullWidth(wide, sizeof wide, "A\xB6\xDE"));
    EXPECT_STREQ("\x82\x60\x83\x4B", wide);
    EXPECT_EQ(wide + 2, CSSStrCopyFullWidth(wide, 4, "A\xB6\xDE"));
    EXPECT_STREQ("\x82\x60", wide);
}

// The string layer never fails: without heap, searching, comparing and upper-casing
// double-byte text still answer, and answer right where the text fits the stack.
TEST_F(MbcsTest, DoubleByteSearchCompareAndCaseNeedNoHeap) {
    REQUIRE_CODE_PAGE(932u);
    const char text[] = "x\x82\x60\x82\x61\x82\x62y"; // x, full-width ABC, y
    std::string longText;
    for (int i = 0; i < 400; ++i)
        longText += "\x82\x60"; // wider than the stack buffer once folded or not
    const HeapRefusal refusal;
    EXPECT_EQ(text + 1, CSSStrFindFoldedNoCase(text, "abc"));
    EXPECT_EQ(text + 1, CSSStrFindFolded(text, "ABC"));
    EXPECT_EQ(text + 1, CSSStrFindNoCase(text, "\x82\x81\x82\x82"));
    EXPECT_EQ(nullptr, CSSStrFindNoCase(text, "\x82\x81\x82\x82\x82\x83\x82\x84"));
    EXPECT_EQ(0, CSSStrCompare("\x82\x60\x82\x61\x82\x62", "ABC"));
    EXPECT_EQ(0, CSSStrCompareNoCase("\x82\x81\x82\x82\x82\x83", "ABC"));
    EXPECT_EQ(0, CSSStrCompare(longText.c_str(), longText.c_str()));
    EXPECT_GT(0, CSSStrCompare("A", longText.c_str()));
    // Full-width Cyrillic small a: a lead byte whose upper-case row no test built yet.
    EXPECT_EQ(0x4084u, CSSCharUpper(0x7084));
}

TEST_F(MbcsTest, CodesAndCharacterWriters) {
    REQUIRE_CODE_PAGE(932u);
    MbcsChar codes[8];
    EXPECT_TRUE(CSSStrToCodes(codes, "A\x8A\xBF", 8));
    EXPECT_EQ('A', codes[0]);
    EXPECT_EQ(0xBF8A, codes[1]);
    EXPECT_EQ(0, codes[2]);
    EXPECT_FALSE(CSSStrToCodes(codes, "A\x8A\xBF", 1));
    char text[8];
    std::memset(text, 'x', sizeof text);
    EXPECT_FALSE(CSSStrFromCodes(text, codes, 2)); // the kanji would be split: left out
    EXPECT_STREQ("A", text);
    EXPECT_TRUE(CSSStrFromCodes(text, codes, 3));
    EXPECT_EQ(0, std::memcmp(text, "A\x8A\xBF", 3));
    EXPECT_EQ(text + 2, CSSCharPutEnd(text, 0xBF8A));
    EXPECT_STREQ("\x8A\xBF", text);

    // Replacing in place grows and shrinks the text, within the room given.
    char buffer[8] = "a\x8A\xBF"
                     "b";
    EXPECT_EQ(buffer + 2, CSSCharReplace(buffer + 1, 7, 'k'));
    EXPECT_STREQ("akb", buffer);
    EXPECT_EQ(buffer + 3, CSSCharReplace(buffer + 1, 7, 0xBF8A));
    EXPECT_STREQ("a\x8A\xBF"
                 "b",
                 buffer);
    EXPECT_EQ(nullptr, CSSCharReplace(buffer + 3, 2, 0xBF8A)); // "b" + terminator: no room for one more
    EXPECT_STREQ("a\x8A\xBF"
                 "b",
                 buffer);
    // Two pieces joined by a two-byte separator written over the terminator between them.
    char pieces[10] = "ab\0cd";
    EXPECT_EQ(pieces + 4, CSSCharReplace(pieces + 2, 8, 0x4181)); // the comma-like full-width 0x8141
    EXPECT_STREQ("ab\x81\x41"
                 "cd",
                 pieces);
}

TEST_F(MbcsTest, LineBreakClasses) {
    EXPECT_EQ(BreakClassSpace, CSSCharBreakClass(' '));
    EXPECT_EQ(BreakClassSpace, CSSCharBreakClass('\t'));
    EXPECT_EQ(BreakClassKeepsBefore, CSSCharBreakClass('-'));
    EXPECT_EQ(BreakClassKeepsNext, CSSCharBreakClass('a'));
    if (GetACP() != 932)
        return;
    EXPECT_EQ(BreakClassKeepsBefore, CSSCharBreakClass(0x4281)); // ideographic full stop
    EXPECT_EQ(BreakClassKeepsNext, CSSCharBreakClass(0x7581));   // opening corner bracket
    EXPECT_EQ(BreakClassKeepsBefore, CSSCharBreakClass(0x7681)); // closing corner bracket
    EXPECT_EQ(BreakClassFree, CSSCharBreakClass(0xBF8A));        // a kanji
    EXPECT_EQ(BreakClassKeepsBefore, CSSCharBreakClass(0x9F82)); // small hiragana a
    EXPECT_EQ(BreakClassKeepsBefore, CSSCharBreakClass(0xDE));   // half-width sound mark
    EXPECT_EQ(BreakClassKeepsNext, CSSCharBreakClass(162));      // half-width opening bracket
    EXPECT_EQ(BreakClassFree, CSSCharBreakClass(0xB6));          // half-width KA
}

TEST_F(MbcsTest, WildcardMatching) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"a*c", "ABBC", true},
        {"a?c", "ac", false},
        {"*", "", true},
        {"a", "ab", false},
        {"", "", true},
        {"", "a", false},
        {"?", "", false},
        {"a*", "a", true},
        {"a**", "a", true},
        {"**", "", true},
        {"*b", "ab", true},
        {"*b", "ba", false},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"*a*", "xyz", false},
        {"*?*", "x", true},
        {"ab*cd", "abcbcd", true},
        {"*aab", "aaaab", true},
        {"a?", "AB", true},
        {"?*?", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.matches, WildcardMatch(c.pattern, c.text) != FALSE)
            << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";

    // Stars that each could take any part of the text: a matcher that tries every
    // split never finishes; this one is done after a few million steps at most.
    std::string text(3000, 'a');
    std::string pattern;
    for (int i = 0; i < 30; ++i)
        pattern += "*a";
    EXPECT_FALSE(WildcardMatch((pattern + "*b").c_str(), text.c_str()));
    EXPECT_TRUE(WildcardMatch((pattern + "*").c_str(), text.c_str()));

    if (GetACP() != 932)
        return;
    EXPECT_TRUE(WildcardMatch("\x82\x60?c", "a\x8A\xBF\x82\x62")); // full-width A, ?, c
    EXPECT_TRUE(WildcardMatch("*\x83\x4B", "x\xB6\xDE"));          // GA against KA + sound mark
    EXPECT_TRUE(WildcardMatch("\x81\x48", "\x8A\xBF"));            // full-width "?" is a wildcard too
    EXPECT_FALSE(WildcardMatch("?", "\x8A\xBF\x8A\xBF"));
}

TEST_F(MbcsTest, ShiftJisAndJis) {
    if (GetACP() == 932) {
        EXPECT_EQ(0x2121, ShiftJisToJis(0x4081)); // ideographic space 0x8140
        EXPECT_EQ(0x3021, ShiftJisToJis(0x9F88)); // the first level-1 kanji 0x889F
        EXPECT_EQ(0x4081, JisToShiftJis(0x2121));
        EXPECT_EQ(0x9F88, JisToShiftJis(0x3021));
        EXPECT_EQ(0x40E0, JisToShiftJis(0x5F21)); // a row past 0x9F leads with 0xE0
        EXPECT_EQ(0x5F21, ShiftJisToJis(0x40E0));
        EXPECT_EQ(0, ShiftJisToJis(0x7F81)); // trail byte 0x7F: no Shift-JIS character
        EXPECT_EQ(0, JisToShiftJis(0x2180)); // cell 0x80: no JIS character
        EXPECT_TRUE(IsValidDbcsChar(0x3021));
        EXPECT_FALSE(IsValidDbcsChar(0x2180));
        for (MbcsChar jis = 0x2121; jis < 0x7E7E; jis += 0x0103) {
            if ((jis & 0xFF) >= 0x21 && (jis & 0xFF) <= 0x7E) {
                EXPECT_EQ(jis, ShiftJisToJis(JisToShiftJis(jis))) << std::hex << jis;
            }
        }
    } else {
        EXPECT_EQ(0x3412, ShiftJisToJis(0x1234));
        EXPECT_EQ(0x3412, JisToShiftJis(0x1234));
        EXPECT_EQ(IsDbcsCodePage() != FALSE, IsValidDbcsChar(0x2121) != FALSE);
    }
    EXPECT_EQ(0x41, ShiftJisToJis(0x41));
    EXPECT_TRUE(IsValidDbcsChar(0x41));
}

TEST_F(MbcsTest, BoundedWriters) {
    char buffer[8] = "abc";
    EXPECT_TRUE(CSSStrCat(buffer, sizeof buffer, "def"));
    EXPECT_STREQ("abcdef", buffer);
    EXPECT_FALSE(CSSStrCat(buffer, sizeof buffer, "gh"));
    EXPECT_STREQ("abcdefg", buffer);
    EXPECT_FALSE(CSSStrPrepend(buffer, sizeof buffer, "x"));
    EXPECT_STREQ("abcdefg", buffer);
    char small[6] = "cd";
    EXPECT_TRUE(CSSStrPrepend(small, sizeof small, "ab"));
    EXPECT_STREQ("abcd", small);
    EXPECT_FALSE(CSSStrCopyFit(small, "abcdefgh", sizeof small));
    EXPECT_STREQ("abcde", small);
    EXPECT_TRUE(CSSStrCopyFit(small, "abcde", sizeof small));
    EXPECT_EQ(5, CSSStrPrintf(small, sizeof small, "%d-%s", 12, "ab"));
    EXPECT_STREQ("12-ab", small);
    EXPECT_EQ(-1, CSSStrPrintf(small, sizeof small, "%d", 1234567));
    EXPECT_STREQ("12345", small);
    EXPECT_EQ(small + 3, CSSStrCopyEnd(small, "xyz"));
    EXPECT_EQ(4u, CSSStrSize(small));
    if (GetACP() == 932) {
        char dbcs[6] = "ab";
        EXPECT_FALSE(CSSStrCat(dbcs, sizeof dbcs, "cd\x8A\xBF")); // the kanji would need the last byte
        EXPECT_STREQ("abcd", dbcs);
        EXPECT_EQ(-1, CSSStrPrintf(dbcs, sizeof dbcs, "%s", "abcd\x8A\xBF"));
        EXPECT_STREQ("abcd", dbcs);
    }
}

TEST_F(MbcsTest, WideAndMultibyteOffsetsCorrespond) {
    const char* text = GetACP() == 932 ? "a\x8A\xBF"
                                         "b"
                                       : "a\xE9"
                                         "b";
    wchar_t wide[8];
    ASSERT_EQ(4, MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 8));
    const char* afterSecond = text + (GetACP() == 932 ? 3 : 2);
    EXPECT_EQ(afterSecond, MbPtrAtWideOffset(text, wide, wide + 2));
    EXPECT_EQ(wide + 2, WidePtrAtMbOffset(wide, text, afterSecond));
    if (GetACP() != 932)
        return;
    // KA and its sound mark are one character here but two UTF-16 letters.
    const char* ga = "\xB6\xDE"
                     "x";
    ASSERT_EQ(4, MultiByteToWideChar(CP_ACP, 0, ga, -1, wide, 8));
    EXPECT_EQ(ga + 2, MbPtrAtWideOffset(ga, wide, wide + 2));
    EXPECT_EQ(wide + 2, WidePtrAtMbOffset(wide, ga, ga + 2));
    EXPECT_EQ(wide + 1, WidePtrAtMbOffset(wide, ga, ga + 1));
}

TEST_F(MbcsTest, NoBreakSpaceAndReinitialisation) {
    char expect = ' ';
    const wchar_t nbsp = 0xA0;
    char out[4];
    BOOL usedDefault = FALSE;
    if (WideCharToMultiByte(CP_ACP, 0, &nbsp, 1, out, sizeof out, " ", &usedDefault) == 1 && !usedDefault)
        expect = out[0];
    EXPECT_EQ(expect, MbcsNoBreakSpace());
    // Running start-up again rebuilds the same tables.
    const BOOL dbcs = IsDbcsCodePage();
    EXPECT_NE(0, InitCodePage(nullptr, nullptr, FALSE));
    EXPECT_FALSE(GetCompositeOption());
    EXPECT_EQ(dbcs, IsDbcsCodePage());
    EXPECT_EQ('A', CSSCharUpper('a'));
}

} // namespace
