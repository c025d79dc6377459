//===- formula/functions/text_functions.cpp - Text worksheet functions ----===//
//
// Each function reads its arguments as texts and counts, builds its result in a
// buffer of its own (the argument texts live in the slots and die with the call)
// and returns it through its argument span.
//
//===----------------------------------------------------------------------===//
#include "formula/functions/text_functions.h"

#include "values/error_values.h"
#include "values/formula_value.h"
#include "formula/functions/function_arguments.h"
#include "values/value_services.h"
#include "foundation/cell_ranges.h"
#include "foundation/mbcs_strings.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

constexpr size_t kMaxText = FormulaValue::kMaxTextLength;

/// Turns the composite option off for a character count and restores it afterwards,
/// so a half-width letter and its sound mark count as the two characters they look.
class CompositeOff {
public:
    CompositeOff() : m_previous(SetCompositeOption(FALSE)) {}
    ~CompositeOff() { SetCompositeOption(m_previous); }
    CompositeOff(const CompositeOff&) = delete;
    CompositeOff& operator=(const CompositeOff&) = delete;

private:
    BOOL m_previous;
};

/// Byte offset after `n` characters from the start (stopping at the end).
size_t CharOffset(const std::string& text, size_t n) {
    return static_cast<size_t>(CSSCharAdvanceMax(text.c_str(), n) - text.c_str());
}

/// True when byte `offset` falls inside a two-byte character of `text`.
bool CutsCharacter(const std::string& text, size_t offset) {
    const char* p = text.c_str();
    const char* target = p + offset;
    while (*p && p < target)
        p = CSSCharNext(p);
    return p > target;
}

/// The bytes [begin, end) of `text`. A byte cut off its two-byte character becomes a
/// space: left alone, a lone lead byte would swallow whatever character follows it
/// once the text is joined or compared, and every later character walk would
/// misread the rest.
std::string ByteSlice(const std::string& text, size_t begin, size_t end) {
    std::string slice = text.substr(begin, end - begin);
    if (slice.empty())
        return slice;
    if (CutsCharacter(text, begin))
        slice.front() = ' ';
    if (CutsCharacter(text, end))
        slice.back() = ' ';
    return slice;
}

//===-- Measuring and cutting --------------------------------------------------===//

void ComputeLen(ArgumentSpan& args) {
    std::string text;
    if (!args.ReadText(0, text))
        return;
    CompositeOff composite;
    args.ReturnNumber(double(CSSStrCharCount(text.c_str())));
}

void ComputeLenB(ArgumentSpan& args) {
    std::string text;
    if (args.ReadText(0, text))
        args.ReturnNumber(double(text.size()));
}

void ComputeLeft(ArgumentSpan& args) {
    std::string text;
    uint16_t n = 0;
    if (!args.ReadText(0, text) || !args.ReadUInt15Or(1, 1, n))
        return;
    CompositeOff composite;
    args.ReturnText(text.substr(0, CharOffset(text, n)));
}

void ComputeLeftB(ArgumentSpan& args) {
    std::string text;
    uint16_t n = 0;
    if (!args.ReadText(0, text) || !args.ReadUInt15Or(1, 1, n))
        return;
    args.ReturnText(ByteSlice(text, 0, std::min<size_t>(n, text.size())));
}

void ComputeRight(ArgumentSpan& args) {
    std::string text;
    uint16_t n = 0;
    if (!args.ReadText(0, text) || !args.ReadUInt15Or(1, 1, n))
        return;
    CompositeOff composite;
    const size_t characters = CSSStrCharCount(text.c_str());
    const size_t keep = std::min<size_t>(n, characters);
    args.ReturnText(text.substr(CharOffset(text, characters - keep)));
}

void ComputeRightB(ArgumentSpan& args) {
    std::string text;
    uint16_t n = 0;
    if (!args.ReadText(0, text) || !args.ReadUInt15Or(1, 1, n))
        return;
    const size_t keep = std::min<size_t>(n, text.size());
    args.ReturnText(ByteSlice(text, text.size() - keep, text.size()));
}

/// What MID and MIDB read: the text, the 1-based start (0 is #VALUE!) and the count.
/// False has ended the call.
bool ReadMidArgs(ArgumentSpan& args, std::string& text, uint16_t& start, uint16_t& n) {
    if (!args.ReadText(0, text) || !args.ReadUInt15Or(1, 0, start) || !args.ReadUInt15Or(2, 0, n))
        return false;
    if (start == 0) {
        args.ReturnError(kErrorValue);
        return false;
    }
    return true;
}

void ComputeMid(ArgumentSpan& args) {
    std::string text;
    uint16_t start = 0, n = 0;
    if (!ReadMidArgs(args, text, start, n))
        return;
    CompositeOff composite;
    const size_t begin = CharOffset(text, start - 1u);
    const char* end = CSSCharAdvanceMax(text.c_str() + begin, n);
    args.ReturnText(text.substr(begin, static_cast<size_t>(end - text.c_str()) - begin));
}

void ComputeMidB(ArgumentSpan& args) {
    std::string text;
    uint16_t start = 0, n = 0;
    if (!ReadMidArgs(args, text, start, n))
        return;
    const size_t begin = std::min<size_t>(start - 1u, text.size());
    const size_t end = std::min<size_t>(begin + n, text.size());
    args.ReturnText(ByteSlice(text, begin, end));
}

/// The arguments REPLACE and REPLACEB share; false has ended the call. The result
/// joins the kept head and tail around the new text, as much of them as storing keeps.
bool ReadReplaceArgs(ArgumentSpan& args, std::string& old, uint16_t& start, uint16_t& n,
                     std::string& replacement) {
    if (!args.ReadText(0, old) || !args.ReadUInt15Or(1, 0, start) || !args.ReadUInt15Or(2, 0, n) ||
        !args.ReadText(3, replacement))
        return false;
    if (start == 0) {
        args.ReturnError(kErrorValue);
        return false;
    }
    return true;
}

void ComputeReplace(ArgumentSpan& args) {
    std::string old, replacement;
    uint16_t start = 0, n = 0;
    if (!ReadReplaceArgs(args, old, start, n, replacement))
        return;
    CompositeOff composite;
    const size_t head = CharOffset(old, start - 1u);
    const size_t tail = static_cast<size_t>(CSSCharAdvanceMax(old.c_str() + head, n) - old.c_str());
    args.ReturnText(old.substr(0, head) + replacement + old.substr(tail));
}

void ComputeReplaceB(ArgumentSpan& args) {
    std::string old, replacement;
    uint16_t start = 0, n = 0;
    if (!ReadReplaceArgs(args, old, start, n, replacement))
        return;
    const size_t length = old.size();
    size_t head = start - 1u;
    size_t removed = n;
    if (head + removed > length) {
        head = std::min(head, length);
        removed = length - head;
    }
    args.ReturnText(ByteSlice(old, 0, head) + replacement + ByteSlice(old, head + removed, length));
}

//===-- Case, codes and comparison ---------------------------------------------===//

/// UPPER and LOWER: the text with every letter in the case that `convert` makes.
void ReturnInCase(ArgumentSpan& args, LPSTR(WINAPI* convert)(LPSTR)) {
    std::string text;
    if (!args.ReadText(0, text))
        return;
    convert(text.data());
    args.ReturnText(text);
}

void ComputeUpper(ArgumentSpan& args) {
    ReturnInCase(args, CharUpperA);
}
void ComputeLower(ArgumentSpan& args) {
    ReturnInCase(args, CharLowerA);
}

// Byte equality: the locale comparison weighs some characters as nothing (a soft
// hyphen, some controls), so two texts that differ would report equal.
void ComputeExact(ArgumentSpan& args) {
    std::string a, b;
    if (!args.ReadText(0, a) || !args.ReadText(1, b))
        return;
    args.ReturnLogical(a == b);
}

void ComputeCode(ArgumentSpan& args) {
    std::string text;
    if (!args.ReadText(0, text))
        return;
    if (text.empty())
        return args.ReturnError(kErrorValue);
    CompositeOff composite;
    MbcsChar c = CSSCharGet(text.c_str());
    if (c < 256)
        return args.ReturnNumber(c);
    // The layer keeps the lead byte low; the code users see has it high.
    const unsigned code = ((c & 0xFFu) << 8) | (c >> 8);
    args.ReturnNumber(MbcsCodePage() == 932 ? ShiftJisToJis(c) : code);
}

/// The bytes of character `code` in the code page; empty when it has none.
std::string CharacterBytes(int32_t code) {
    if (code < 256)
        return std::string(1, static_cast<char>(code));
    if (!IsDbcsCodePage() || !IsValidDbcsChar(static_cast<MbcsChar>(code)))
        return {};
    const MbcsChar bytes = JisToShiftJis(static_cast<MbcsChar>(code));
    const char pair[2] = {static_cast<char>(bytes & 0xFF), static_cast<char>(bytes >> 8)};
    // A zero trail byte would end the text inside the character, and a trail byte the
    // code page does not pair with this lead byte is no character at all.
    wchar_t wide[2];
    if (pair[1] == 0 || MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, pair, 2, wide, 2) != 1)
        return {};
    return std::string(pair, 2);
}

void ComputeChar(ArgumentSpan& args) {
    int32_t code = 0;
    if (!args.ReadInt32Or(0, 0, code))
        return;
    if (code < 1 || code > 65535)
        return args.ReturnError(kErrorValue);
    const std::string bytes = CharacterBytes(code);
    if (bytes.empty())
        return args.ReturnError(kErrorValue);
    args.ReturnText(bytes);
}

void ComputeT(ArgumentSpan& args) {
    FormulaValue& result = args.Result();
    CSSRange range;
    if (result.GetRange(range)) {
        CSSSheet* sheet = result.GetSheet();
        if (!sheet)
            return args.ReturnError(kErrorRef);
        FormulaValue cell;
        GetCellReader().GetCellValue(*sheet, cell, range.firstRow, range.firstCol);
        result.MoveFrom(cell);
    } else if (!result.Deref()) {
        return;
    }
    if (!result.IsText() && !result.IsError())
        result.SetText("");
}

//===-- Joining and trimming ---------------------------------------------------===//

void ComputeTrim(ArgumentSpan& args) {
    std::string text;
    if (!args.ReadText(0, text))
        return;
    std::string out;
    bool lastWasSpace = false;
    for (const char* p = text.c_str(); *p;) {
        const char* next = CSSCharNext(p);
        const bool space = *p == ' ';
        if (!space || (!lastWasSpace && !out.empty()))
            out.append(p, next);
        lastWasSpace = space;
        p = next;
    }
    if (lastWasSpace && !out.empty())
        out.resize(static_cast<size_t>(CSSCharPrev(out.c_str() + out.size(), out.c_str()) - out.c_str()));
    args.ReturnText(out);
}

// Texts are joined whole until they pass the limit; storing then keeps the whole
// characters that fit, where a cut by bytes could leave half of a two-byte one.
void ComputeConcatenate(ArgumentSpan& args) {
    std::string joined;
    for (uint32_t i = 0; i < args.Count(); ++i) {
        const char* text = nullptr;
        if (!args.ReadTextInPlace(i, text))
            return;
    }
    for (uint32_t i = 0; i < args.Count() && joined.size() < kMaxText; ++i)
        joined += args[i].TextPtr();
    args.ReturnTextOrThrow(joined);
}

void ComputeRept(ArgumentSpan& args) {
    std::string text;
    uint16_t n = 0;
    if (!args.ReadText(0, text) || !args.ReadUInt15Or(1, 0, n))
        return;
    std::string out;
    for (uint16_t i = 0; i < n && out.size() < kMaxText && !text.empty(); ++i)
        out += text;
    args.ReturnText(out);
}

//===-- Searching -------------------------------------------------------------===//

/// What FIND and SEARCH read: the text to find, the text to search and the 1-based
/// start, 1 when absent or blank. False has ended the call.
bool ReadSearchArgs(ArgumentSpan& args, std::string& find, std::string& within, int32_t& start) {
    return args.ReadText(0, find) && args.ReadText(1, within) && args.ReadInt32Or(2, 1, start);
}

/// The byte offset in `within` where a search from `start` begins (`inBytes`: start
/// counts bytes, else characters); npos for a start before the first or past the
/// last one.
size_t SearchStart(const std::string& within, int32_t start, bool inBytes) {
    CompositeOff composite;
    const size_t length = inBytes ? within.size() : CSSStrCharCount(within.c_str());
    if (start < 1 || size_t(start - 1) >= length)
        return std::string::npos;
    return inBytes ? size_t(start - 1) : CharOffset(within, size_t(start - 1));
}

/// Returns the 1-based position of `found` in `within`, in bytes or characters;
/// #VALUE! when nothing was found (null).
void ReturnFoundAt(ArgumentSpan& args, const std::string& within, const char* found, bool inBytes) {
    if (!found)
        return args.ReturnError(kErrorValue);
    CompositeOff composite;
    const size_t offset = static_cast<size_t>(found - within.c_str());
    args.ReturnNumber(double((inBytes ? offset : CSSStrCharCountN(within.c_str(), offset)) + 1));
}

/// FIND and FINDB: `inBytes` counts the start and the result in bytes.
void ComputeFind(ArgumentSpan& args, bool inBytes) {
    std::string find, within;
    int32_t start = 1;
    if (!ReadSearchArgs(args, find, within, start))
        return;
    const size_t from = SearchStart(within, start, inBytes);
    if (from == std::string::npos || find.empty())
        return args.ReturnError(kErrorValue);
    CompositeOff composite;
    ReturnFoundAt(args, within, CSSStrFind(within.c_str() + from, find.c_str()), inBytes);
}

void ComputeFindChars(ArgumentSpan& args) {
    ComputeFind(args, false);
}
void ComputeFindBytes(ArgumentSpan& args) {
    ComputeFind(args, true);
}

//===-- Case and form ---------------------------------------------------------===//

void ComputeProper(ArgumentSpan& args) {
    std::string text;
    if (!args.ReadText(0, text))
        return;
    char out[2 * kMaxText + 2] = {};
    char* end = out;
    bool afterLetter = false;
    for (const char* p = text.c_str(); *p;) {
        const MbcsChar c = CSSCharGetInc(p);
        const MbcsChar converted = afterLetter ? CSSCharLower(c) : CSSCharUpper(c);
        end = CSSCharPut(end, converted);
        afterLetter = CSSCharIsType(converted, C1_ALPHA) != FALSE;
    }
    *end = '\0';
    args.ReturnText(out);
}

void ComputeClean(ArgumentSpan& args) {
    std::string text;
    if (!args.ReadText(0, text))
        return;
    std::string out;
    for (const char* p = text.c_str(); *p;) {
        const char* next = CSSCharNext(p);
        if (CSSCharIsType(CSSCharGet(p), C1_ALPHA | C1_PUNCT | C1_SPACE | C1_DIGIT))
            out.append(p, next);
        p = next;
    }
    args.ReturnText(out);
}

void ComputeAsc(ArgumentSpan& args) {
    std::string text;
    if (!args.ReadText(0, text))
        return;
    // Folding never lengthens a text.
    char out[kMaxText + 1] = {};
    CSSStrCopyFolded(out, text.c_str());
    args.ReturnText(out);
}

void ComputeDbcs(ArgumentSpan& args) {
    std::string text;
    if (!args.ReadText(0, text))
        return;
    // Every character can double; storing keeps whole characters up to the limit.
    char out[2 * kMaxText + 2] = {};
    CSSStrCopyFullWidth(out, sizeof out, text.c_str());
    args.ReturnText(out);
}

//===-- Substituting -----------------------------------------------------------===//

void ComputeSubstitute(ArgumentSpan& args) {
    std::string text, old, replacement;
    int32_t instance = 0;
    if (!args.ReadText(0, text) || !args.ReadText(1, old) || !args.ReadText(2, replacement))
        return;
    if (args.Count() > 3) {
        uint16_t given = 0;
        if (!args.ReadUInt15Or(3, 0, given))
            return;
        if (given == 0)
            return args.ReturnError(kErrorValue);
        instance = given;
    }
    if (old.empty())
        return args.ReturnText(text);
    std::string out;
    const char* rest = text.c_str();
    int32_t seen = 0;
    while (out.size() < kMaxText) {
        const char* found = CSSStrFind(rest, old.c_str());
        if (!found)
            break;
        ++seen;
        const bool replace = instance == 0 || seen == instance;
        out.append(rest, found);
        if (out.size() >= kMaxText)
            break;
        out += replace ? replacement : old;
        rest = found + old.size();
        if (instance != 0 && seen == instance)
            break;
    }
    if (out.size() < kMaxText)
        out += rest;
    args.ReturnText(out);
}

//===-- Wildcard search ---------------------------------------------------------===//

MbcsChar CompareForm(const char* p) {
    return CSSCharUpper(CSSCharGetFolded(p));
}

/// Where in `text` the leftmost match of `pattern` begins, or null. Letter case and
/// width do not matter, for "*", "?" and "~" too.
const char* WildcardFind(const char* text, const char* pattern) {
    for (const char* candidate = text;; candidate = CSSCharNext(candidate)) {
        const char* t = candidate;
        const char* p = pattern;
        for (;;) {
            if (!*p)
                return candidate;
            MbcsChar wanted = CompareForm(p);
            if (wanted == '*') {
                const char* rest = CSSCharNext(p);
                if (!*rest || WildcardFind(t, rest))
                    return candidate;
                // The rest matches nowhere from here on, so no later start can match:
                // giving up now keeps runs of stars from taking exponential time.
                return nullptr;
            }
            if (wanted == '?') {
                if (!*t)
                    return nullptr;
                t = CSSCharNext(t);
                p = CSSCharNext(p);
                continue;
            }
            if (wanted == '~') {
                p = CSSCharNext(p);
                if (!*p)
                    return nullptr;
                wanted = CompareForm(p);
            }
            if (!*t)
                return nullptr;
            if (CompareForm(t) != wanted)
                break;
            t = CSSCharNext(t);
            p = CSSCharNext(p);
        }
        if (!*candidate)
            return nullptr;
    }
}

/// SEARCH and SEARCHB: `inBytes` counts the start and the result in bytes.
void ComputeSearch(ArgumentSpan& args, bool inBytes) {
    std::string find, within;
    int32_t start = 1;
    if (!ReadSearchArgs(args, find, within, start))
        return;
    const size_t from = SearchStart(within, start, inBytes);
    if (from == std::string::npos)
        return args.ReturnError(kErrorValue);
    // The match itself reads a half-width letter and its sound mark as one character,
    // the one its full-width form folds to, so that either form finds the other; only
    // the positions count them as the two characters LEN sees.
    ReturnFoundAt(args, within, WildcardFind(within.c_str() + from, find.c_str()), inBytes);
}

void ComputeSearchChars(ArgumentSpan& args) {
    ComputeSearch(args, false);
}
void ComputeSearchBytes(ArgumentSpan& args) {
    ComputeSearch(args, true);
}

//===-- The descriptors -------------------------------------------------------===//

struct TextFunctionEntry {
    uint16_t number;
    UINT nameId;
    const char* name;
    uint8_t minArgs;
    uint8_t maxArgs; // 0: fixed arity of minArgs
    FunctionBody routine;
};

constexpr TextFunctionEntry kTextFunctions[] = {
    {214, 12215, "ASC", 1, 0, ComputeAsc},
    {111, 12224, "CHAR", 1, 0, ComputeChar},
    {162, 12226, "CLEAN", 1, 0, ComputeClean},
    {121, 12227, "CODE", 1, 0, ComputeCode},
    {336, 12230, "CONCATENATE", 2, 30, ComputeConcatenate},
    {215, 12270, "DBCS", 1, 0, ComputeDbcs},
    {117, 12244, "EXACT", 2, 0, ComputeExact},
    {124, 12248, "FIND", 2, 3, ComputeFindChars},
    {205, 12249, "FINDB", 2, 3, ComputeFindBytes},
    {115, 12271, "LEFT", 1, 2, ComputeLeft},
    {208, 12272, "LEFTB", 1, 2, ComputeLeftB},
    {32, 12273, "LEN", 1, 0, ComputeLen},
    {211, 12274, "LENB", 1, 0, ComputeLenB},
    {112, 12279, "LOWER", 1, 0, ComputeLower},
    {31, 12282, "MID", 3, 0, ComputeMid},
    {210, 12283, "MIDB", 3, 0, ComputeMidB},
    {114, 12301, "PROPER", 1, 0, ComputeProper},
    {119, 12305, "REPLACE", 4, 0, ComputeReplace},
    {207, 12306, "REPLACEB", 4, 0, ComputeReplaceB},
    {30, 12307, "REPT", 2, 0, ComputeRept},
    {116, 12308, "RIGHT", 1, 2, ComputeRight},
    {209, 12309, "RIGHTB", 1, 2, ComputeRightB},
    {82, 12315, "SEARCH", 2, 3, ComputeSearchChars},
    {206, 12316, "SEARCHB", 2, 3, ComputeSearchBytes},
    {120, 12325, "SUBSTITUTE", 3, 4, ComputeSubstitute},
    {130, 12330, "T", 1, 0, ComputeT},
    {118, 12336, "TRIM", 1, 0, ComputeTrim},
    {113, 12340, "UPPER", 1, 0, ComputeUpper},
};

constexpr uint16_t kFunctionT = 130;

} // namespace

std::unique_ptr<WorksheetFunction> MakeTextFunction(uint16_t number) {
    for (const TextFunctionEntry& entry : kTextFunctions) {
        if (entry.number != number)
            continue;
        if (entry.maxArgs != 0)
            return std::make_unique<VarArityBodyFunction>(entry.nameId, entry.name, entry.number,
                                                          entry.minArgs, entry.maxArgs, entry.routine);
        auto fixed = std::make_unique<FixedArityBodyFunction>(entry.nameId, entry.name, entry.number,
                                                              entry.minArgs, entry.routine);
        // T reads the first cell of an area itself rather than by intersection.
        if (number == kFunctionT)
            fixed->TakeReferences(1);
        return fixed;
    }
    return nullptr;
}
