//===- foundation/mbcs_strings.h - The code-page aware string layer -*- C++ -*-===//
//
// All text inside the system is byte text in the machine's ANSI code page. Code that
// walks, measures, compares, searches, copies or classifies characters does so through
// MbcsFunctionTable, never by stepping bytes itself. The table starts with single-byte
// versions (one-line pointer operations) and InitCodePage swaps in double-byte versions
// when the process runs under a code page of at most two bytes per character.
//
// Character codes: a single-byte character is its byte value; a two-byte character is
// the 16-bit little-endian word read from the text, lead byte in the low 8 bits and
// trail byte in the high 8 bits. Byte values must be passed as unsigned char (a plain
// char above 127 would sign-extend into a nonsense code).
//
// A lead byte followed by the terminator is one byte long: no stepping function ever
// passes the end of a text because of a damaged last character.
//
// Folded forms: a folded character is its width-folded code (a two-byte character that
// has a single-byte half-width form becomes that form), so folded comparisons see the
// full-width and half-width forms of a character as equal.
//
// Composite pairs: with the composite option on (after start-up), a half-width letter
// followed by its half-width sound mark counts as one two-byte character everywhere.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>

/// A character code of this layer: a byte below 256, else lead byte low, trail byte high.
using MbcsChar = uint16_t;

/// The switchable string and character functions, in slot order. Pointers are
/// positions in a text; start is the beginning of the text that holds p (stepping
/// backwards in a double-byte code page must scan from there). Call the functions
/// through the inline wrappers of the same names below, not through the table.
struct MbcsFunctionTable {
    const char* (*CSSCharNext)(const char* p);                                            // 0
    const char* (*CSSCharAdvance)(const char* p, size_t n);                               // 1
    const char* (*CSSCharAdvanceMax)(const char* p, size_t n);                            // 2
    const char* (*CSSCharInc)(const char** p);                                            // 3
    const char* (*CSSCharPostInc)(const char** p);                                        // 4
    MbcsChar (*CSSCharNextGet)(const char** p);                                           // 5
    MbcsChar (*CSSCharNextGetFolded)(const char** p);                                     // 6
    MbcsChar (*CSSCharGetInc)(const char** p);                                            // 7
    MbcsChar (*CSSCharGetIncFolded)(const char** p);                                      // 8
    const char* (*CSSCharPrev)(const char* p, const char* start);                         // 9
    const char* (*CSSCharBack)(const char* p, const char* start, size_t n);               // 10
    const char* (*CSSCharDec)(const char** p, const char* start);                         // 11
    const char* (*CSSCharPostDec)(const char** p, const char* start);                     // 12
    size_t (*CSSStrCharCount)(const char* s);                                             // 13
    size_t (*CSSStrCharCountN)(const char* s, size_t n);                                  // 14
    int (*CSSStrCompare)(const char* a, const char* b);                                   // 15
    int (*CSSStrCompareNoCase)(const char* a, const char* b);                             // 16
    const char* (*CSSStrFind)(const char* s, const char* pattern);                        // 17
    const char* (*CSSStrFindNoCase)(const char* s, const char* pattern);                  // 18
    const char* (*CSSStrFindFolded)(const char* s, const char* pattern);                  // 19
    const char* (*CSSStrFindFoldedNoCase)(const char* s, const char* pattern);            // 20
    const char* (*CSSStrChr)(const char* s, MbcsChar c);                                  // 21
    const char* (*CSSStrRChr)(const char* s, MbcsChar c);                                 // 22
    void (*CSSStrTruncate)(char* s, size_t n);                                            // 23
    char* (*CSSStrCopyN)(char* dst, const char* src, size_t n);                           // 24
    char* (*CSSStrNCopy)(char* dst, const char* src, size_t n);                           // 25
    void (*CSSStrDeleteChars)(char* s, size_t n);                                         // 26
    MbcsChar (*CSSStrCharAt)(const char* s, size_t i);                                    // 27
    MbcsChar (*CSSStrCharAtFolded)(const char* s, size_t i);                              // 28
    MbcsChar (*CSSCharGet)(const char* p);                                                // 29
    MbcsChar (*CSSCharGetFolded)(const char* p);                                          // 30
    const char* (*CSSStrPrefixNoCase)(const char* prefix, const char* text);              // 31
    const MbcsChar* (*CSSStrPrefixWideNoCase)(const char* prefix, const MbcsChar* codes); // 32
    char* (*CSSStrCopyFolded)(char* dst, const char* src);                                // 33
    char* (*CSSStrCopyNFolded)(char* dst, const char* src, size_t n);                     // 34
    char* (*CSSStrCopyFullWidth)(char* dst, size_t dstSize, const char* src);             // 35
    BOOL (*CSSStrFromCodes)(char* dst, const MbcsChar* codes, size_t n);                  // 36
    BOOL (*CSSStrToCodes)(MbcsChar* codes, const char* src, size_t n);                    // 37
    char* (*CSSCharPut)(char* p, MbcsChar c);                                             // 38
    char* (*CSSCharReplace)(char* p, size_t room, MbcsChar c);                            // 39
    char* (*CSSCharPutEnd)(char* p, MbcsChar c);                                          // 40
    MbcsChar (*CSSCharUpper)(MbcsChar c);                                                 // 41
    MbcsChar (*CSSCharLower)(MbcsChar c);                                                 // 42
    BOOL (*CSSCharIsType)(MbcsChar c, WORD mask);                                         // 43
    BOOL (*CSSCharIsValid)(MbcsChar c);                                                   // 44
    int (*CSSCharBreakClass)(MbcsChar c);                                                 // 45
};

/// The table in effect: single-byte versions until InitCodePage finds a double-byte
/// code page. Written only by InitCodePage.
extern MbcsFunctionTable g_mbcsFunctions;

/// What the inline wrappers read themselves: the parser and the readers call them
/// for every character, and a call through the table per byte cost more than the
/// byte's own work. Written only by InitCodePage, with the table.
namespace mbcs_inline {
/// True while the single-byte versions are installed.
extern bool g_singleByte;
/// CT_CTYPE1 types and upper case of the codes below 256, as both versions read them.
extern const WORD* const g_byteTypes;
extern const unsigned char* const g_byteUpper;
} // namespace mbcs_inline

/// The slots that callers reach through a variable of their own (the folded and
/// full-width ones and CSSCharReplace). Copied from the table at load and replaced
/// by InitCodePage together with it.
extern MbcsChar (*g_pfnCSSCharNextGetFolded)(const char** p);
extern MbcsChar (*g_pfnCSSCharGetIncFolded)(const char** p);
extern const char* (*g_pfnCSSStrFindFolded)(const char* s, const char* pattern);
extern const char* (*g_pfnCSSStrFindFoldedNoCase)(const char* s, const char* pattern);
extern MbcsChar (*g_pfnCSSStrCharAtFolded)(const char* s, size_t i);
extern MbcsChar (*g_pfnCSSCharGetFolded)(const char* p);
extern char* (*g_pfnCSSStrCopyFolded)(char* dst, const char* src);
extern char* (*g_pfnCSSStrCopyFullWidth)(char* dst, size_t dstSize, const char* src);
extern char* (*g_pfnCSSCharReplace)(char* p, size_t room, MbcsChar c);

//===-- Stepping -----------------------------------------------------------===//

/// The position after the character at p (a lead byte before the terminator is one byte).
inline const char* CSSCharNext(const char* p) {
    return mbcs_inline::g_singleByte ? p + 1 : g_mbcsFunctions.CSSCharNext(p);
}
inline char* CSSCharNext(char* p) {
    return const_cast<char*>(CSSCharNext(static_cast<const char*>(p)));
}

/// n characters forward; the caller knows that the text holds at least n characters
/// from p. (The single-byte version is plain arithmetic; the double-byte one, which
/// must read the text, stops at the terminator.)
inline const char* CSSCharAdvance(const char* p, size_t n) {
    return g_mbcsFunctions.CSSCharAdvance(p, n);
}
inline char* CSSCharAdvance(char* p, size_t n) {
    return const_cast<char*>(g_mbcsFunctions.CSSCharAdvance(p, n));
}

/// At most n characters (bytes in a single-byte code page) forward, stopping at the terminator.
inline const char* CSSCharAdvanceMax(const char* p, size_t n) {
    return g_mbcsFunctions.CSSCharAdvanceMax(p, n);
}
inline char* CSSCharAdvanceMax(char* p, size_t n) {
    return const_cast<char*>(g_mbcsFunctions.CSSCharAdvanceMax(p, n));
}

/// Steps p over one character; returns the new p.
inline const char* CSSCharInc(const char*& p) {
    return mbcs_inline::g_singleByte ? ++p : g_mbcsFunctions.CSSCharInc(&p);
}
inline char* CSSCharInc(char*& p) {
    return const_cast<char*>(CSSCharInc(*const_cast<const char**>(&p)));
}

/// Steps p over one character; returns the old p.
inline const char* CSSCharPostInc(const char*& p) {
    return g_mbcsFunctions.CSSCharPostInc(&p);
}
inline char* CSSCharPostInc(char*& p) {
    return const_cast<char*>(g_mbcsFunctions.CSSCharPostInc(const_cast<const char**>(&p)));
}

/// Steps p over one character and returns the character now at p.
inline MbcsChar CSSCharNextGet(const char*& p) {
    return g_mbcsFunctions.CSSCharNextGet(&p);
}
/// As CSSCharNextGet, the character folded.
inline MbcsChar CSSCharNextGetFolded(const char*& p) {
    return g_pfnCSSCharNextGetFolded(&p);
}
/// Returns the character at p and steps p past it.
inline MbcsChar CSSCharGetInc(const char*& p) {
    return g_mbcsFunctions.CSSCharGetInc(&p);
}
/// As CSSCharGetInc, the character folded.
inline MbcsChar CSSCharGetIncFolded(const char*& p) {
    return g_pfnCSSCharGetIncFolded(&p);
}

/// The start of the character before p; start when p is at start.
inline const char* CSSCharPrev(const char* p, const char* start) {
    return g_mbcsFunctions.CSSCharPrev(p, start);
}
inline char* CSSCharPrev(char* p, const char* start) {
    return const_cast<char*>(g_mbcsFunctions.CSSCharPrev(p, start));
}

/// The position n characters before p; start when fewer than n characters precede p.
inline const char* CSSCharBack(const char* p, const char* start, size_t n) {
    return g_mbcsFunctions.CSSCharBack(p, start, n);
}
inline char* CSSCharBack(char* p, const char* start, size_t n) {
    return const_cast<char*>(g_mbcsFunctions.CSSCharBack(p, start, n));
}

/// Moves p to the previous character (not before start); returns the new p.
inline const char* CSSCharDec(const char*& p, const char* start) {
    return g_mbcsFunctions.CSSCharDec(&p, start);
}
inline char* CSSCharDec(char*& p, const char* start) {
    return const_cast<char*>(g_mbcsFunctions.CSSCharDec(const_cast<const char**>(&p), start));
}

/// Moves p to the previous character (not before start); returns the old p.
inline const char* CSSCharPostDec(const char*& p, const char* start) {
    return g_mbcsFunctions.CSSCharPostDec(&p, start);
}
inline char* CSSCharPostDec(char*& p, const char* start) {
    return const_cast<char*>(g_mbcsFunctions.CSSCharPostDec(const_cast<const char**>(&p), start));
}

//===-- Measuring, comparing, searching -------------------------------------===//

/// Characters of s (bytes in a single-byte code page).
inline size_t CSSStrCharCount(const char* s) {
    return g_mbcsFunctions.CSSStrCharCount(s);
}
/// Whole characters within the first n bytes of s (stopping at the terminator).
inline size_t CSSStrCharCountN(const char* s, size_t n) {
    return g_mbcsFunctions.CSSStrCharCountN(s, n);
}

/// The user's locale comparison, case-sensitive: < 0, 0 or > 0. In a double-byte code
/// page both texts are compared folded.
inline int CSSStrCompare(const char* a, const char* b) {
    return g_mbcsFunctions.CSSStrCompare(a, b);
}
/// As CSSStrCompare, ignoring case.
inline int CSSStrCompareNoCase(const char* a, const char* b) {
    return g_mbcsFunctions.CSSStrCompareNoCase(a, b);
}

/// CSSStrCompareNoCase(a, b) == 0, without asking the system when both texts are
/// printable ASCII: the locale comparison counts every such character and sees only
/// the case of letters as equal, in every code page (the lookups of sheets, names and
/// links compare a text with many).
BOOL CSSStrEqualNoCase(const char* a, const char* b);

/// First occurrence of pattern in s that starts on a character boundary; null when
/// there is none or s is empty.
inline const char* CSSStrFind(const char* s, const char* pattern) {
    return g_mbcsFunctions.CSSStrFind(s, pattern);
}
/// As CSSStrFind with both sides upper-cased.
inline const char* CSSStrFindNoCase(const char* s, const char* pattern) {
    return g_mbcsFunctions.CSSStrFindNoCase(s, pattern);
}
/// As CSSStrFind with both sides folded.
inline const char* CSSStrFindFolded(const char* s, const char* pattern) {
    return g_pfnCSSStrFindFolded(s, pattern);
}
/// As CSSStrFind with both sides folded and upper-cased.
inline const char* CSSStrFindFoldedNoCase(const char* s, const char* pattern) {
    return g_pfnCSSStrFindFoldedNoCase(s, pattern);
}

/// First character of s equal to c; null when none (searching for the terminator gives null).
inline const char* CSSStrChr(const char* s, MbcsChar c) {
    return g_mbcsFunctions.CSSStrChr(s, c);
}
inline char* CSSStrChr(char* s, MbcsChar c) {
    return const_cast<char*>(g_mbcsFunctions.CSSStrChr(s, c));
}
/// Last character of s equal to c, or null.
inline const char* CSSStrRChr(const char* s, MbcsChar c) {
    return g_mbcsFunctions.CSSStrRChr(s, c);
}
inline char* CSSStrRChr(char* s, MbcsChar c) {
    return const_cast<char*>(g_mbcsFunctions.CSSStrRChr(s, c));
}

/// The i-th character of s (0-based); 0 when s has no more than i characters.
inline MbcsChar CSSStrCharAt(const char* s, size_t i) {
    return g_mbcsFunctions.CSSStrCharAt(s, i);
}
/// As CSSStrCharAt, the character folded.
inline MbcsChar CSSStrCharAtFolded(const char* s, size_t i) {
    return g_pfnCSSStrCharAtFolded(s, i);
}
/// The character at p.
inline MbcsChar CSSCharGet(const char* p) {
    return mbcs_inline::g_singleByte ? static_cast<unsigned char>(*p) : g_mbcsFunctions.CSSCharGet(p);
}
/// The character at p, folded.
inline MbcsChar CSSCharGetFolded(const char* p) {
    // A single-byte code page folds nothing.
    return mbcs_inline::g_singleByte ? static_cast<unsigned char>(*p) : g_pfnCSSCharGetFolded(p);
}

/// When prefix equals the start of text ignoring case, the position in text after it; else null.
inline const char* CSSStrPrefixNoCase(const char* prefix, const char* text) {
    if (!mbcs_inline::g_singleByte)
        return g_mbcsFunctions.CSSStrPrefixNoCase(prefix, text);
    using mbcs_inline::g_byteUpper;
    for (; *prefix; ++prefix, ++text) {
        if (!*text || g_byteUpper[static_cast<unsigned char>(*prefix)] !=
                          g_byteUpper[static_cast<unsigned char>(*text)])
            return nullptr;
    }
    return text;
}
/// As CSSStrPrefixNoCase against a 0-terminated array of character codes; returns the
/// position in the array after the prefix, or null.
inline const MbcsChar* CSSStrPrefixWideNoCase(const char* prefix, const MbcsChar* codes) {
    return g_mbcsFunctions.CSSStrPrefixWideNoCase(prefix, codes);
}

//===-- Copying and editing -------------------------------------------------===//

/// Cuts s after at most n bytes without splitting a character; a shorter text is left alone.
inline void CSSStrTruncate(char* s, size_t n) {
    g_mbcsFunctions.CSSStrTruncate(s, n);
}
/// Copies at most n bytes of src, never splitting a character, and always terminates
/// (dst holds n + 1 bytes); returns the position of the terminator.
inline char* CSSStrCopyN(char* dst, const char* src, size_t n) {
    return g_mbcsFunctions.CSSStrCopyN(dst, src, n);
}
/// Copies at most n bytes and terminates when room is left (strncpy without padding).
/// Double-byte: where only one byte is left for a two-byte character, a terminator is
/// written instead. Returns dst.
inline char* CSSStrNCopy(char* dst, const char* src, size_t n) {
    return g_mbcsFunctions.CSSStrNCopy(dst, src, n);
}
/// Removes the first n characters of s (fewer at the terminator), moving the rest down.
inline void CSSStrDeleteChars(char* s, size_t n) {
    g_mbcsFunctions.CSSStrDeleteChars(s, n);
}
/// Copies src with every character folded (never longer than src); returns dst.
inline char* CSSStrCopyFolded(char* dst, const char* src) {
    return g_pfnCSSStrCopyFolded(dst, src);
}
/// Copies src folded into at most n bytes of output, never splitting a character, and
/// always terminates (dst holds n + 1); returns the position of the terminator.
inline char* CSSStrCopyNFolded(char* dst, const char* src, size_t n) {
    return g_mbcsFunctions.CSSStrCopyNFolded(dst, src, n);
}
/// Copies src into dst (dstSize bytes, at least 1) with every character in its
/// full-width form (composite pairs become their two-byte character); a plain copy in
/// a single-byte code page. Whole characters only; always terminated. Returns the
/// position of the terminator.
inline char* CSSStrCopyFullWidth(char* dst, size_t dstSize, const char* src) {
    return g_pfnCSSStrCopyFullWidth(dst, dstSize, src);
}
/// Writes the 0-terminated codes as text into at most n bytes, never splitting a
/// two-byte character; terminated when room is left. TRUE when every code was written.
inline BOOL CSSStrFromCodes(char* dst, const MbcsChar* codes, size_t n) {
    return g_mbcsFunctions.CSSStrFromCodes(dst, codes, n);
}
/// Turns src into at most n character codes; a 0 code terminates when room is left.
/// TRUE when every character was converted.
inline BOOL CSSStrToCodes(MbcsChar* codes, const char* src, size_t n) {
    return g_mbcsFunctions.CSSStrToCodes(codes, src, n);
}
/// Writes c (one or two bytes); returns the position after it.
inline char* CSSCharPut(char* p, MbcsChar c) {
    return g_mbcsFunctions.CSSCharPut(p, c);
}
/// Replaces the character at p by c in place, moving the text that follows it (through
/// its terminator; when p is at a terminator, the text after that terminator) by the
/// difference in size. room is the number of bytes from p to the end of the buffer.
/// Returns the position after c, or null (nothing changed) when the result would not fit.
inline char* CSSCharReplace(char* p, size_t room, MbcsChar c) {
    return g_pfnCSSCharReplace(p, room, c);
}
/// Writes c and a terminator; returns the position of the terminator.
inline char* CSSCharPutEnd(char* p, MbcsChar c) {
    if (!mbcs_inline::g_singleByte)
        return g_mbcsFunctions.CSSCharPutEnd(p, c);
    p[0] = static_cast<char>(c);
    p[1] = '\0';
    return p + 1;
}

//===-- Classifying ---------------------------------------------------------===//

/// The user's locale upper-case form of c.
inline MbcsChar CSSCharUpper(MbcsChar c) {
    // Both versions read a code below 256 from the same table.
    return c < 256 ? mbcs_inline::g_byteUpper[c] : g_mbcsFunctions.CSSCharUpper(c);
}
/// The user's locale lower-case form of c.
inline MbcsChar CSSCharLower(MbcsChar c) {
    return g_mbcsFunctions.CSSCharLower(c);
}
/// TRUE when the CT_CTYPE1 classification of c (C1_UPPER, C1_DIGIT, ...) has a bit of mask.
inline BOOL CSSCharIsType(MbcsChar c, WORD mask) {
    // Both versions read a code below 256 from the same table.
    if (c < 256)
        return (mbcs_inline::g_byteTypes[c] & mask) != 0;
    return g_mbcsFunctions.CSSCharIsType(c, mask);
}
/// TRUE for a single byte, a code with a lead byte in its low 8 bits, or a composite pair.
inline BOOL CSSCharIsValid(MbcsChar c) {
    return g_mbcsFunctions.CSSCharIsValid(c);
}

/// Line-break classes of CSSCharBreakClass, for text wrapping.
enum MbcsBreakClass : int {
    BreakClassFree = 0,        ///< a break is allowed before and after (ideographs)
    BreakClassKeepsNext = 1,   ///< keeps with the character after it (opening brackets)
    BreakClassKeepsBefore = 2, ///< keeps with the character before it (closing punctuation)
    BreakClassSpace = 3,       ///< white space
};
/// The line-break class of c.
inline int CSSCharBreakClass(MbcsChar c) {
    return g_mbcsFunctions.CSSCharBreakClass(c);
}

//===-- The same in every code page -------------------------------------------===//

/// TRUE when the byte at p is a lead byte followed by more text, or (composite option
/// on) p and the next byte form a composite pair.
BOOL IsLeadByte(const char* p);
/// TRUE when b is a lead byte of the code page.
BOOL IsLeadByteValue(unsigned char b);

/// Bytes of s including the terminator.
size_t CSSStrSize(const char* s);
/// The position after the terminator of s.
const char* CSSStrEnd(const char* s);
/// Plain copy (dst holds CSSStrSize(src)); returns dst.
char* CSSStrCopy(char* dst, const char* src);
/// Plain copy; returns the position of the copied terminator.
char* CSSStrCopyEnd(char* dst, const char* src);
/// Appends src to the text in dst (a buffer of dstSize bytes). TRUE when all of src
/// fitted; otherwise as many whole characters as fit are appended. Always terminated.
BOOL CSSStrCat(char* dst, size_t dstSize, const char* src);
/// Inserts src in front of the text in dst (a buffer of dstSize bytes) in place. TRUE
/// when it fitted; otherwise dst is left unchanged.
BOOL CSSStrPrepend(char* dst, size_t dstSize, const char* src);
/// Copies src into n bytes, whole characters only, terminated whenever n > 0. TRUE when
/// the text and its terminator fitted.
BOOL CSSStrCopyFit(char* dst, const char* src, size_t n);
/// The C runtime's formatted print into a buffer of size bytes, always terminated when
/// size > 0. format must be a literal of the program, never a text from outside.
/// Returns the length written, or -1 when the text was cut (at a character boundary).
int CSSStrPrintf(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(gnu_printf, 3, 4)));
/// CSSStrPrintf with an argument list.
int CSSStrVPrintf(char* buffer, size_t size, const char* format, va_list args)
    __attribute__((format(gnu_printf, 3, 0)));

/// The position in text that corresponds to widePosition in wideStart, its UTF-16 form
/// (a composite pair is two UTF-16 letters, whatever the composite option).
const char* MbPtrAtWideOffset(const char* text, const wchar_t* wideStart, const wchar_t* widePosition);
/// The position in the UTF-16 form starting at wideStart that corresponds to position in text.
const wchar_t* WidePtrAtMbOffset(const wchar_t* wideStart, const char* text, const char* position);

/// Shift-JIS code (lead byte low) to JIS; 0 for a code that is no Shift-JIS character.
/// Codes below 256 pass; outside code page 932 only the two bytes are exchanged.
MbcsChar ShiftJisToJis(MbcsChar c);
/// JIS code to Shift-JIS (lead byte low); 0 for a code that is no JIS character.
/// Codes below 256 pass; outside code page 932 only the two bytes are exchanged.
MbcsChar JisToShiftJis(MbcsChar c);
/// TRUE for a code below 256; in a double-byte code page, TRUE when the low byte of
/// JisToShiftJis(c) is a lead byte.
BOOL IsValidDbcsChar(MbcsChar c);

/// Builds the tables for the process's ANSI code page and installs the double-byte
/// functions when it has two bytes per character; remembers both modules for resource
/// texts. Returns the maximum character size (1 or 2), or 0 when the system cannot
/// describe the code page or it has more than two bytes per character (the single-byte
/// functions then stay). May run again; each run rebuilds everything.
int InitCodePage(HMODULE resourceModule, HMODULE ownModule, BOOL compositeOption);
/// The maximum character size of codePage when this layer supports it (1 or 2), else 0.
int SupportedCharSize(UINT codePage);

/// The code page that InitCodePage found (0 before it ran).
UINT MbcsCodePage();
/// TRUE when the double-byte functions are installed.
BOOL IsDbcsCodePage();
/// The no-break space in the code page (a space when it has none).
char MbcsNoBreakSpace();
/// True for a space and for the code page's no-break space: the number formatter
/// writes every blank as the latter, and what it writes must read back. `c` is a
/// whole character (CSSCharGet), so a trail byte never counts as a blank.
bool CSSCharIsBlank(MbcsChar c);
/// Sets the composite option; returns the previous setting. Text wrapping turns it off
/// while it measures and restores it afterwards.
BOOL SetCompositeOption(BOOL on);
/// The composite option.
BOOL GetCompositeOption();

/// TRUE when pattern matches the whole text, ignoring case and width. "?" stands for
/// one character, "*" for any run of characters; there is no escape. Runs in time
/// proportional to pattern length times text length at worst.
BOOL WildcardMatch(const char* pattern, const char* text);

/// Comparison callbacks of the text scanners.
BOOL CompareEqual(uint32_t a, uint32_t b);
BOOL CompareAtLeast(uint32_t a, uint32_t b);
BOOL CompareAbove(uint32_t a, uint32_t b);
