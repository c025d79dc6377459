// Formula values: life cycle of texts and lists of areas, the comparison order, the
// integer conversions' bounds, error texts and file bytes, RK numbers and argument runs.

#include "values/formula_value.h"

#include "english_language_library.h"

#include "foundation/cell_ranges.h"
#include "foundation/resource_strings.h"
#include "foundation/memory_pools.h"
#include "foundation/range_list.h"
#include "support/allocation_failures.h"

#include "resources/string_ids.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace {

/// Bytes of a pool that blocks hold now; unaffected by chunks coming and going.
size_t BytesInUse(const MemoryPool& pool) {
    size_t used = 0;
    // An empty chunk adds its capacity minus an equal freeBytes, so nothing. If a text makes the
    // pool take a new chunk and keep it after the text is freed, the sum still equals the one
    // taken before the text existed.
    for (const PoolChunk* chunk = pool.firstChunk; chunk; chunk = chunk->next)
        used += chunk->capacity - chunk->freeBytes;
    return used;
}

/// A sheet pointer for references that are never read through.
CSSSheet* FakeSheet(int which) {
    // Static storage gives two distinct addresses that stay the same for the whole run, so a sheet
    // handed in by one call compares equal to the same `which` asked for later. `which` must be 0
    // or 1, and the bytes are no real sheet, so code that follows the pointer must not be given
    // it.
    alignas(16) static char bytes[2][16];
    return reinterpret_cast<CSSSheet*>(bytes[which]);
}

// Goes through SetNumber, so an infinite or NaN argument comes back as a #NUM! error value and not
// as a number.
FormulaValue Number(double n) {
    FormulaValue v;
    v.SetNumber(n);
    return v;
}
// Passing c_str() makes the first NUL end the text, whatever the string's own length. Length
// decides the form: up to 11 characters give a short text, 12 or more a pooled one, and what lies
// past 255 is dropped.
FormulaValue Text(const std::string& s) {
    FormulaValue v;
    v.SetText(s.c_str());
    return v;
}
FormulaValue Logical(int b) {
    FormulaValue v;
    v.SetLogical(b);
    return v;
}
// Takes an error code, not a file byte. An unknown code such as 99 is stored as kErrorNA, so a
// mistyped number here would test #N/A without a warning.
FormulaValue Error(int32_t code) {
    FormulaValue v;
    v.SetError(code);
    return v;
}

// Reduces a comparison result to -1, 0 or 1, because the tests rely on the sign of Compare and not
// on its size: 7 gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
int Sign(int n) {
    return (n > 0) - (n < 0);
}

} // namespace

//===-- Error values --------------------------------------------------------===//

TEST(FormulaErrorValues, TextsAndFileBytesBothWays) {
    struct Case {
        int32_t code;
        const char* text;
        uint8_t fileByte;
    };
    // #N/A and #FORMULA! both have file byte 42, so the byte alone cannot tell them apart. The
    // table therefore works as a full mapping from code to byte, but not from byte back to code.
    const Case cases[] = {
        {kErrorNull, "#NULL!", 0}, {kErrorDiv0, "#DIV/0!", 7},       {kErrorValue, "#VALUE!", 15},
        {kErrorRef, "#REF!", 23},  {kErrorName, "#NAME?", 29},       {kErrorNum, "#NUM!", 36},
        {kErrorNA, "#N/A", 42},    {kErrorFormula, "#FORMULA!", 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(c.text, ErrorText(c.code));
        FormulaValue v = Error(c.code);
        EXPECT_EQ(c.fileByte, v.ErrorToCode());
        // FormatText is given no length, so the caller must supply an array of at least
        // kFormatBufferSize characters.
        char buffer[FormulaValue::kFormatBufferSize];
        v.FormatText(buffer);
        EXPECT_STREQ(c.text, buffer);
        // Reading the byte back gives the code, except that #FORMULA! returns as #N/A.
        v.SetErrorFromCode(c.fileByte);
        EXPECT_EQ(c.code == kErrorFormula ? kErrorNA : c.code, v.GetErrorCode());
    }
    // 0 and 9 are not error codes. The answer for them is an empty string and not a null pointer,
    // so a caller can print the result without testing it.
    EXPECT_STREQ("", ErrorText(0));
    EXPECT_STREQ("", ErrorText(9));
}

TEST(FormulaErrorValues, TheStringTableHoldsTheSameTextsInCodeOrder) {
    EnglishLibrary english;
    // Stops the test at once when the library did not load; otherwise the loop would report a
    // mismatch per code and hide the real cause.
    ASSERT_TRUE(english.Loaded());
    // The string id is the first id plus the distance of the code from kFirstErrorCode. That works
    // only while the ids are consecutive and follow the order of the codes: an id inserted in the
    // middle would shift the texts of the codes after it.
    for (int32_t code = kFirstErrorCode; code <= kLastErrorCode; ++code) {
        SCOPED_TRACE(code);
        EXPECT_STREQ(ErrorText(code),
                     ResourceString(IDS_ERROR_TEXT_FIRST + code - kFirstErrorCode).GetText());
    }
}

TEST(FormulaErrorValues, UnknownFileBytesReadAsNA) {
    // 6, 8, 16 and 43 are neighbours of the real bytes 7, 15 and 42, so a lookup that rounds to
    // the nearest entry would fail here. 42 is the one real byte in the list and stands for #N/A
    // itself.
    for (int byte : {1, 6, 8, 16, 42, 43, 99, 255}) {
        FormulaValue v;
        v.SetErrorFromCode(uint8_t(byte));
        EXPECT_EQ(kErrorNA, v.GetErrorCode()) << byte;
    }
    FormulaValue v;
    v.SetError(99); // not a code: never stored as it is
    EXPECT_EQ(kErrorNA, v.GetErrorCode());
}

TEST(FormulaErrorValues, ParseErrorText) {
    struct Case {
        const char* text;
        int32_t code;    // 0: not recognised
        size_t consumed; // bytes matched
    };
    // Matching ignores letter case and needs just a prefix: "#div/0!+1" matches 7 bytes and leaves
    // "+1" for the caller. The closing mark is part of the name, so "#DIV/0" fails. "#FORMULA!"
    // has a code and a text, yet it is not accepted as input.
    const Case cases[] = {
        {"#div/0!+1", kErrorDiv0, 7},
        {"#N/A", kErrorNA, 4},
        {"#n/a)", kErrorNA, 4},
        {"#NULL!", kErrorNull, 6},
        {"#num!x", kErrorNum, 5},
        {"#Name?", kErrorName, 6},
        {"#REF!A1", kErrorRef, 5},
        {"#value!", kErrorValue, 7},
        {"#FORMULA!", 0, 0},
        {"#DIV/0", 0, 0},
        {"DIV/0!", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from a number makes a failed match visible: if the parser cleared the value or
        // stored an error before giving up, IsNumber would be false below.
        FormulaValue v = Number(1);
        const char* after = v.ParseErrorText(c.text);
        if (c.code == 0) {
            EXPECT_EQ(nullptr, after);
            EXPECT_TRUE(v.IsNumber()) << "a failed match leaves the value alone";
        } else {
            // The returned pointer lies in the caller's own text, right after the match, so
            // parsing can go on from there. For "#REF!A1" it is c.text + 5 and points at "A1".
            EXPECT_EQ(c.text + c.consumed, after);
            EXPECT_EQ(c.code, v.GetErrorCode());
        }
    }
}

//===-- Texts and their memory ------------------------------------------------===//

TEST(FormulaValueTexts, AssignMoveReleaseKeepNoBlocks) {
    struct Case {
        size_t length;
        FormulaValueTag tag;
        size_t stored;
    };
    // The lengths sit on the borders between the storage forms: 11 is the longest short text and
    // 12 the first pooled one, while 255 is the longest text kept, so 300 characters are cut to
    // 255.
    const Case cases[] = {
        {0, kTagShortText, 0},      {11, kTagShortText, 11},    {12, kTagPooledText, 12},
        {255, kTagPooledText, 255}, {300, kTagPooledText, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const size_t before = BytesInUse(StringPool);
        std::string source(c.length, 'a');
        // Letters that change with the position let a shifted or wrongly cut copy show up, which a
        // run of equal letters would hide.
        for (size_t i = 0; i < c.length; ++i)
            source[i] = char('a' + i % 26);
        {
            FormulaValue original = Text(source);
            EXPECT_EQ(c.tag, original.GetTag());
            EXPECT_EQ(source.substr(0, c.stored), original.TextPtr());

            // The target holds a number first, so Assign is tried over a value that is not blank.
            FormulaValue copy;
            copy.SetNumber(3);
            copy.Assign(original);
            EXPECT_EQ(c.tag, copy.GetTag());
            EXPECT_STREQ(original.TextPtr(), copy.TextPtr());
            EXPECT_NE(original.TextPtr(), copy.TextPtr()) << "a copy never shares storage";
            // Assigning a value to itself must not free its text before copying it. A pooled text
            // released first would be read after its block had gone.
            copy.Assign(copy);
            EXPECT_STREQ(original.TextPtr(), copy.TextPtr());

            // The target owns a pooled text of 24 characters before the move. MoveFrom has to free
            // that block as well as take the new one; a block left behind would show in the count
            // after the scope.
            FormulaValue moved;
            moved.SetText("some pooled text to drop");
            // The address has to be taken before the move, because the source is blank afterwards
            // and no longer has a text to point to.
            const char* pointer = original.TextPtr();
            moved.MoveFrom(original);
            EXPECT_TRUE(original.IsBlank());
            EXPECT_EQ(c.tag, moved.GetTag());
            // The address can be kept just for a pooled block, which changes hands as a whole. For
            // a short text the test compares the characters and nothing more.
            if (c.tag == kTagPooledText) {
                EXPECT_EQ(pointer, moved.TextPtr()) << "a move takes the pooled block over";
            }
            EXPECT_EQ(source.substr(0, c.stored), moved.TextPtr());

            // Overwriting a pooled text by a short one frees the block.
            copy.SetText("x");
            moved.Release();
            EXPECT_TRUE(moved.IsBlank());
        }
        // This runs after the inner scope has closed, so the destructors of original, copy and
        // moved are covered too, not just the explicit Release.
        EXPECT_EQ(before, BytesInUse(StringPool));
    }
}

TEST(FormulaValueTexts, SetTextOrHandleTakesThePooledText) {
    const size_t before = BytesInUse(StringPool);
    {
        FormulaValue v;
        // The second argument hands over a pool block and the value becomes its owner; the test
        // keeps no pointer to it. The next call must therefore free that block before it stores
        // "short", or the final count would be too high.
        v.SetTextOrHandle(nullptr, PoolStrDup("a text that lives in the pool"));
        EXPECT_EQ(kTagPooledText, v.GetTag());
        EXPECT_STREQ("a text that lives in the pool", v.TextPtr());
        v.SetTextOrHandle("short", nullptr);
        EXPECT_EQ(kTagShortText, v.GetTag());
        EXPECT_STREQ("short", v.TextPtr());
    }
    EXPECT_EQ(before, BytesInUse(StringPool));
}

TEST(FormulaValueTexts, CountedFormRoundTripsAndDistrustsTheLengthByte) {
    // The lengths are 0, 3, 11 and 31, so the round trip covers the empty text, the longest short
    // text, which has to find room for a length byte too, and a pooled text.
    for (const char* text : {"", "abc", "eleven char", "a text longer than eleven bytes"}) {
        SCOPED_TRACE(text);
        FormulaValue v = Text(text);
        v.TextToCounted();
        // In the counted form byte 0 is the length and the characters start at byte 1. The cast to
        // uint8_t matters because char may be signed, and a length above 127 would otherwise turn
        // into a huge size_t.
        EXPECT_EQ(std::strlen(text), size_t(uint8_t(v.TextPtr()[0])));
        EXPECT_EQ(0, std::memcmp(text, v.TextPtr() + 1, std::strlen(text)));
        v.CountedToText();
        EXPECT_STREQ(text, v.TextPtr());
    }
    // A called routine that claims more characters than the storage holds.
    FormulaValue v = Text("abc");
    v.TextToCounted();
    v.TextPtr()[0] = char(200);
    v.CountedToText();
    // Just an upper limit is checked. The claimed 200 must be cut to what fits in place, but the
    // characters that follow "abc" after such a claim are left open.
    EXPECT_LE(std::strlen(v.TextPtr()), FormulaValue::kMaxInPlaceText);
}

TEST(FormulaValueTexts, WritableTextTakesAFullLengthWrite) {
    const size_t before = BytesInUse(StringPool);
    {
        FormulaValue v = Text("abc");
        // Even a text of three characters is moved into a pooled block, since the caller may now
        // write up to kMaxTextLength characters through TextPtr, far more than a short text can
        // hold.
        ASSERT_TRUE(v.MakeTextWritable());
        EXPECT_EQ(kTagPooledText, v.GetTag());
        EXPECT_STREQ("abc", v.TextPtr());
        // The write covers the old terminator behind "abc" and adds none. strlen below can stop at
        // kMaxTextLength only if the block already has a zero byte right after the full length.
        std::memset(v.TextPtr(), 'x', FormulaValue::kMaxTextLength);
        EXPECT_EQ(FormulaValue::kMaxTextLength, std::strlen(v.TextPtr()));
        // A value that is not a text is refused and keeps its kind and contents, so a caller has
        // to check the result before it writes through TextPtr.
        FormulaValue number = Number(1);
        EXPECT_FALSE(number.MakeTextWritable());
        EXPECT_TRUE(number.IsNumber());
    }
    EXPECT_EQ(before, BytesInUse(StringPool));
}

//===-- Comparison --------------------------------------------------------===//

TEST(FormulaValueCompare, OrderAcrossKindsAndLetterCase) {
    using Make = std::function<FormulaValue()>;
    // The table holds functions that build a value, so each case compares freshly made operands
    // and no pooled text is shared between rows.
    const Make blank = [] { return FormulaValue(); };
    const Make zero = [] { return Number(0); };
    const Make five = [] { return Number(5); };
    const Make minusOne = [] { return Number(-1); };
    const Make empty = [] { return Text(""); };
    const Make textFive = [] { return Text("5"); };
    const Make lower = [] { return Text("abc"); };
    const Make upper = [] { return Text("ABC"); };
    const Make longLower = [] { return Text("a longer text, pooled"); };
    const Make longUpper = [] { return Text("A LONGER TEXT, POOLED"); };
    const Make banana = [] { return Text("Banana"); };
    const Make yes = [] { return Logical(1); };
    const Make no = [] { return Logical(0); };
    const Make na = [] { return Error(kErrorNA); };
    const Make div0 = [] { return Error(kErrorDiv0); };
    // The null sheet does no harm here: the expected result places a reference after an error by
    // its kind, so Compare must not try to read the cell.
    const Make cell = [] {
        FormulaValue v;
        v.SetCellRef(nullptr, CellRef(0, 0));
        return v;
    };
    struct Case {
        const char* what;
        Make a, b;
        int sign;
    };
    // Kinds rank number, text, logical, error, reference, and the contents count within one kind
    // only: 5 comes before the text "5". A blank acts as 0 beside a number and as an empty text
    // beside a text, so it is greater than -1, but it is not FALSE: it ranks below it.
    const Case cases[] = {
        {"blank = 0", blank, zero, 0},
        {"blank > -1", blank, minusOne, 1},
        {"blank = empty text", blank, empty, 0},
        {"blank < text", blank, lower, -1},
        {"text > blank", lower, blank, 1},
        {"blank = blank", blank, blank, 0},
        {"blank < FALSE", blank, no, -1},
        {"5 < text 5", five, textFive, -1},
        {"-1 < 5", minusOne, five, -1},
        {"5 > 0", five, zero, 1},
        {"case ignored", lower, upper, 0},
        {"case ignored, pooled", longUpper, longLower, 0},
        {"abc < Banana", lower, banana, -1},
        {"Banana > ABC", banana, upper, 1},
        {"empty < text", empty, lower, -1},
        {"TRUE > text", yes, lower, 1},
        {"FALSE < TRUE", no, yes, -1},
        {"TRUE > number", yes, five, 1},
        {"#N/A > TRUE", na, yes, 1},
        {"#DIV/0! < #N/A", div0, na, -1},
        {"#N/A = #N/A", na, na, 0},
        {"text < error", banana, na, -1},
        {"reference after error", cell, div0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FormulaValue a = c.a();
        const FormulaValue b = c.b();
        EXPECT_EQ(c.sign, Sign(a.Compare(b)));
        // Swapping the operands must swap the sign, and equal values must stay equal. A branch
        // that treats a blank on the left differently from a blank on the right would fail here.
        EXPECT_EQ(-c.sign, Sign(b.Compare(a)));
    }
}

TEST(FormulaValueCompare, LetterCaseBeyondAscii) {
    if (GetACP() != 1252)
        GTEST_SKIP() << "the texts are code page 1252";
    EXPECT_EQ(0, Text("\xe4rger").Compare(Text("\xc4RGER")));
    // EXPECT_GT(0, x) asks for a negative result. By plain byte value 0xE4 is greater than 'Z'
    // (0x5A), so a byte comparison would put this word last; the order has to come from the
    // language rules of the code page.
    EXPECT_GT(0, Text("\xe4rger").Compare(Text("Zorn")));
}

TEST(FormulaValueCompare, ComparePairDereferencesAndKeepsTheLeftmostError) {
    // The operands of a pair must be neighbours in memory, because the call is made on the left
    // one and finds the right one directly behind it.
    FormulaValue pair[2] = {Text("Abc"), Text("aBC")};
    // 9 is not an expected outcome, so the 0 checked below must have been written by the call. On
    // return the right operand has been consumed and is blank.
    int result = 9;
    ASSERT_TRUE(pair[0].ComparePair(result));
    EXPECT_EQ(0, result);
    EXPECT_TRUE(pair[1].IsBlank());

    // With two errors the left one stays in the first slot and the right one is dropped, so the
    // caller finds a single value where the pair began.
    FormulaValue errors[2] = {Error(kErrorDiv0), Error(kErrorNA)};
    EXPECT_FALSE(errors[0].ComparePair(result));
    EXPECT_EQ(kErrorDiv0, errors[0].GetErrorCode());
    EXPECT_TRUE(errors[1].IsBlank());

    // The left operand is fine and the failure comes from the right. The error has to travel to
    // the first slot, replacing the 1, since that is where the caller looks for the result.
    FormulaValue second[2] = {Number(1), FormulaValue()};
    second[1].SetCellRef(nullptr, CellRef(2, 2)); // lost its sheet
    EXPECT_FALSE(second[0].ComparePair(result));
    EXPECT_EQ(kErrorRef, second[0].GetErrorCode());
    EXPECT_TRUE(second[1].IsBlank());
}

//===-- Numbers and integers ----------------------------------------------===//

TEST(FormulaValueNumbers, NonFiniteNumbersBecomeNumError) {
    for (double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        FormulaValue v;
        v.SetNumber(bad);
        EXPECT_EQ(kErrorNum, v.GetErrorCode());
    }
    // 1e308 is close to the top of the double range, about 1.8e308, but still finite, so a test
    // for large numbers in place of infinite ones would wrongly turn it into an error.
    FormulaValue big = Number(1e308);
    EXPECT_TRUE(big.ToNumber());
    EXPECT_EQ(1e308, big.GetNumber());
}

TEST(FormulaValueNumbers, ToNumberOfOtherKinds) {
    FormulaValue yes = Logical(1);
    ASSERT_TRUE(yes.ToNumber());
    EXPECT_EQ(1.0, yes.GetNumber());
    FormulaValue blank;
    ASSERT_TRUE(blank.ToNumber());
    EXPECT_EQ(0.0, blank.GetNumber());
    // ToNumber works in place and keeps an existing error as it is. A text that is no number
    // becomes kErrorValue, and a reference without a sheet becomes kErrorRef, so the code tells
    // which step failed.
    FormulaValue error = Error(kErrorDiv0);
    EXPECT_FALSE(error.ToNumber());
    EXPECT_EQ(kErrorDiv0, error.GetErrorCode());
    FormulaValue word = Text("no number at all");
    EXPECT_FALSE(word.ToNumber());
    EXPECT_EQ(kErrorValue, word.GetErrorCode());
    FormulaValue lost;
    lost.SetCellRef(nullptr, CellRef(0, 0));
    EXPECT_FALSE(lost.ToNumber());
    EXPECT_EQ(kErrorRef, lost.GetErrorCode());
}

TEST(FormulaValueNumbers, IntegerConversionBounds) {
    enum Kind { Int32, Int16, UInt15 };
    struct Case {
        Kind kind;
        double input;
        bool ok;
        int32_t expected;
    };
    // Fractions are cut towards zero, but the range is tested on the uncut number at the lower
    // end: Int16 takes -0.9 as 0 and 32767.9 as 32767, yet refuses -32768.5, which would cut to
    // -32768. UInt15 refuses -0.5 in the same way. The test has to come before the cast, because
    // converting a double such as 1e300 to an integer type is undefined in C++.
    const Case cases[] = {
        {Int16, 32767.9, true, 32767},    {Int16, 32768.0, false, 0},
        {Int16, -32768.0, true, -32768},  {Int16, -32768.5, false, 0},
        {Int16, -0.9, true, 0},           {Int16, 1e300, false, 0},
        {Int32, -2.7, true, -2},          {Int32, 2147483647.5, true, 2147483647},
        {Int32, 2147483648.0, false, 0},  {Int32, -2147483648.0, true, std::numeric_limits<int32_t>::min()},
        {Int32, -2147483648.5, false, 0}, {Int32, -1e300, false, 0},
        {UInt15, 0.0, true, 0},           {UInt15, 32767.9, true, 32767},
        {UInt15, 32768.0, false, 0},      {UInt15, -0.5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " of " << c.input);
        FormulaValue v = Number(c.input);
        // Two equal values are needed because a failing conversion replaces its value by an error,
        // and the second form would then be tried on that error instead of the number.
        FormulaValue inPlace = Number(c.input);
        int32_t got = 0;
        bool ok = false;
        bool okInPlace = false;
        if (c.kind == Int32) {
            ok = v.ToInt32(got);
            okInPlace = inPlace.ToInt32InPlace();
        } else if (c.kind == Int16) {
            int16_t n = 0;
            ok = v.ToInt16(n);
            got = n;
            okInPlace = inPlace.ToInt16InPlace();
        } else {
            uint16_t n = 0;
            ok = v.ToUInt15(n);
            got = n;
            okInPlace = inPlace.ToUInt15InPlace();
        }
        EXPECT_EQ(c.ok, ok);
        EXPECT_EQ(c.ok, okInPlace);
        if (c.ok) {
            EXPECT_EQ(c.expected, got);
            EXPECT_TRUE(inPlace.IsNumber()) << "the in-place forms keep the number tag";
            // The number tag does not tell a converted value from an ordinary number. Whoever
            // reads it has to know that the in-place conversion succeeded and use GetInPlaceInt.
            EXPECT_EQ(c.expected, inPlace.GetInPlaceInt());
        } else {
            EXPECT_EQ(kErrorValue, v.GetErrorCode());
            EXPECT_EQ(kErrorValue, inPlace.GetErrorCode());
        }
    }
    // Other kinds go through the number conversion first; its error stays.
    FormulaValue yes = Logical(1);
    int16_t n = 0;
    ASSERT_TRUE(yes.ToInt16(n));
    EXPECT_EQ(1, n);
    // An error operand must come out with its own code. Reporting kErrorValue for a failed integer
    // conversion here would hide the #NULL! that caused it.
    FormulaValue error = Error(kErrorNull);
    int32_t m = 0;
    EXPECT_FALSE(error.ToInt32(m));
    EXPECT_EQ(kErrorNull, error.GetErrorCode());
}

namespace {

/// Reads an RK number back as a file reader does.
double DecodeRK(uint32_t rk) {
    // Bit 1 marks an integer in the upper 30 bits; the shift on int32_t keeps its sign. Without
    // it, those 30 bits are the top of a double whose lower 34 bits are zero. So 1.0 is 0x3FF00000
    // and 1234567 is 1234567 * 4 + 2 = 4938270. Bit 0 asks for a division by 100.
    double value = (rk & 2) ? double(int32_t(rk) >> 2) : std::bit_cast<double>(uint64_t(rk & ~3u) << 32);
    return (rk & 1) ? value / 100 : value;
}

} // namespace

TEST(FormulaValueNumbers, RKRoundTrips) {
    struct Case {
        double number;
        bool ok;
        bool integerForm;
    };
    // The double form keeps 18 fraction bits, enough for 123456 but not for 1234567, which takes
    // the integer form. That form ends at 536870911, or 2^29 - 1, and 536870913 needs too many
    // bits for the double form as well, so it is refused. 1.1 could be stored as 110 hundredths,
    // but that form is not produced.
    const Case cases[] = {
        {0.0, true, false},           {1.0, true, false},          {-1.0, true, false},
        {0.5, true, false},           {100.25, true, false},       {123456.0, true, false},
        {1234567.0, true, true},      {-1234567.0, true, true},    {536870911.0, true, true},
        {-536870911.0, true, true},   {536870913.0, false, false}, {1.1, false, false},
        {0.1, false, false},          {1e-300, false, false},      {1e300, false, false},
        {-536870913.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const FormulaValue v = Number(c.number);
        uint32_t rk = 0;
        ASSERT_EQ(c.ok, v.ToRK(rk));
        if (!c.ok)
            continue;
        EXPECT_EQ(c.integerForm, (rk & 2) != 0);
        EXPECT_EQ(0u, rk & 1) << "the hundredths flag is never written";
        // The bit patterns are compared, not the numbers, so a lost last bit or a changed sign of
        // zero counts as a failure.
        EXPECT_EQ(std::bit_cast<uint64_t>(c.number), std::bit_cast<uint64_t>(DecodeRK(rk)));
    }
    uint32_t rk = 0;
    // ToRK does not convert: the text "1" and TRUE are refused although ToNumber could make
    // numbers of logicals.
    EXPECT_FALSE(Text("1").ToRK(rk));
    EXPECT_FALSE(Logical(1).ToRK(rk));
}

//===-- Truth and display text ------------------------------------------===//

TEST(FormulaValueText, FormatTextAndToText) {
    char buffer[FormulaValue::kFormatBufferSize];
    Logical(1).FormatText(buffer);
    EXPECT_STREQ("TRUE", buffer);
    Logical(0).FormatText(buffer);
    EXPECT_STREQ("FALSE", buffer);
    FormulaValue().FormatText(buffer);
    EXPECT_STREQ("", buffer);
    // The longest display text has 255 characters, so together with its terminator it needs 256
    // bytes of the buffer.
    Text(std::string(300, 'q')).FormatText(buffer);
    EXPECT_EQ(255u, std::strlen(buffer));

    FormulaValue yes = Logical(1);
    const char* text = nullptr;
    // ToText does two things at once: it turns the value itself into a text and hands out its
    // characters. The logical is gone afterwards, so a caller that still needs it must copy it
    // first.
    ASSERT_TRUE(yes.ToText(text));
    EXPECT_TRUE(yes.IsText());
    EXPECT_STREQ("TRUE", text);
    FormulaValue error = Error(kErrorName);
    EXPECT_FALSE(error.ToText(text));
    EXPECT_EQ(kErrorName, error.GetErrorCode());
}

TEST(FormulaValueText, TruthLeavesTheValueAlone) {
    EXPECT_TRUE(Logical(1).IsTrue());
    EXPECT_FALSE(Logical(0).IsTrue());
    // The number is compared with zero, not cut to an integer first; otherwise -0.001 would count
    // as false.
    EXPECT_TRUE(Number(-0.001).IsTrue());
    EXPECT_FALSE(Number(0).IsTrue());
    EXPECT_FALSE(FormulaValue().IsTrue());
    const size_t before = BytesInUse(StringPool);
    {
        FormulaValue word = Text("not a number, and pooled");
        // A text that cannot be read as a number counts as false and as 0.0, without turning into
        // the error that ToNumber would leave. The pool count below also catches a working copy of
        // the text that was not freed.
        EXPECT_FALSE(word.IsTrue());
        EXPECT_EQ(0.0, word.NumberOrZero());
        EXPECT_STREQ("not a number, and pooled", word.TextPtr());
    }
    EXPECT_EQ(before, BytesInUse(StringPool));
}

TEST(FormulaValueText, TextPairKeepsTheLeftmostError) {
    FormulaValue pair[2] = {Number(1), Logical(0)};
    pair[0].SetText("left");
    const char* a = nullptr;
    const char* b = nullptr;
    ASSERT_TRUE(pair[0].ToTextPair(a, b));
    EXPECT_STREQ("left", a);
    EXPECT_STREQ("FALSE", b);

    // The left text is good, but the failed right one decides the result: "fine" is dropped, the
    // #NUM! takes the first slot and the second is left blank.
    FormulaValue failing[2] = {Text("fine"), Error(kErrorNum)};
    EXPECT_FALSE(failing[0].ToTextPair(a, b));
    EXPECT_EQ(kErrorNum, failing[0].GetErrorCode());
    EXPECT_TRUE(failing[1].IsBlank());
}

//===-- References ------------------------------------------------------===//

TEST(FormulaValueReferences, ImplicitIntersectionPicksTheCell) {
    struct Case {
        const char* what;
        CSSRange area;
        CellRef at;
        bool ok;
        CellRef chosen;
    };
    // Rows and columns are 0-based: B5 is row 4, column 1.
    const Case cases[] = {
        {"B1:B10 from C5", CSSRange(0, 1, 9, 1), CellRef(4, 2), true, CellRef(4, 1)},
        {"B10:B1 from C5", CSSRange(9, 1, 0, 1), CellRef(4, 2), true, CellRef(4, 1)},
        {"B1:B10 from C12", CSSRange(0, 1, 9, 1), CellRef(11, 2), false, CellRef()},
        {"A1:C3 from B2", CSSRange(0, 0, 2, 2), CellRef(1, 1), false, CellRef()},
        {"A7:F7 from D9", CSSRange(6, 0, 6, 5), CellRef(8, 3), true, CellRef(6, 3)},
        {"A7:F7 from H9", CSSRange(6, 0, 6, 5), CellRef(8, 7), false, CellRef()},
        {"D4:D4 from Z99", CSSRange(3, 3, 3, 3), CellRef(98, 25), true, CellRef(3, 3)},
        {"no evaluation cell", CSSRange(0, 1, 9, 1), CellRef(-1, -1), false, CellRef()},
    };
    // An area one column wide answers with the evaluating cell's row: from C5, row 4 lies within 0
    // to 9, so B1:B10 gives (4,1), also when its corners are swapped. An area one row high answers
    // with the column: D9 gives (6,3). A single cell needs no overlap, and A1:C3 has no single
    // answer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellRef chosen;
        ASSERT_EQ(c.ok, FormulaValue::PickIntersectionCell(c.area, c.at, chosen));
        if (c.ok) {
            EXPECT_EQ(c.chosen, chosen);
        }
    }
}

TEST(FormulaValueReferences, DerefFailures) {
    FormulaValue cell;
    cell.SetCellRef(nullptr, CellRef(1, 1));
    EXPECT_FALSE(cell.Deref());
    EXPECT_EQ(kErrorRef, cell.GetErrorCode());

    FormulaValue area;
    area.SetAreaRef(nullptr, CellRef(0, 0), CellRef(3, 0));
    EXPECT_FALSE(area.Deref());
    EXPECT_EQ(kErrorRef, area.GetErrorCode());

    FormulaValue list;
    list.SetCellRef(FakeSheet(0), CellRef(0, 0));
    // Adding no areas still turns the single cell into a list with one entry. The null pointer is
    // allowed because a count of 0 leaves nothing to read.
    ASSERT_TRUE(list.AddAreas(FakeSheet(0), 0, nullptr));
    EXPECT_EQ(kTagAreaList, list.GetTag());
    EXPECT_FALSE(list.Deref());
    EXPECT_EQ(kErrorValue, list.GetErrorCode());

    FormulaValue cube;
    CSSRange3D range;
    range.Set(0, 0, 0, 2, 5, 5);
    // A reference over several sheets fails with kErrorValue even though its book is null, whereas
    // a missing sheet gave kErrorRef above. It has no single cell to read, whether or not the book
    // exists.
    cube.SetRef3D(nullptr, range);
    EXPECT_FALSE(cube.Deref());
    EXPECT_EQ(kErrorValue, cube.GetErrorCode());

    // A value that is not a reference counts as a success and is left alone, so callers can call
    // Deref without looking at the kind first.
    FormulaValue text = Text("stays");
    EXPECT_TRUE(text.Deref());
    EXPECT_STREQ("stays", text.TextPtr());
}

TEST(FormulaValueReferences, RangesAndAreas) {
    FormulaValue cell;
    cell.SetCellRef(FakeSheet(0), CellRef(4, 2));
    CSSRange range;
    ASSERT_TRUE(cell.GetRange(range));
    EXPECT_EQ(CSSRange(4, 2, 4, 2), range);
    ASSERT_TRUE(cell.ToArea());
    EXPECT_EQ(kTagAreaRef, cell.GetTag());
    CSSSheet* sheet = nullptr;
    ASSERT_TRUE(cell.GetRangeAndSheet(range, sheet));
    EXPECT_EQ(FakeSheet(0), sheet);
    EXPECT_EQ(CSSRange(4, 2, 4, 2), range);

    // The same lost sheet gives kErrorValue here but kErrorRef in Deref. Code that shows the error
    // to the user therefore depends on which of the two calls came first.
    FormulaValue lost;
    lost.SetAreaRef(nullptr, CellRef(0, 0), CellRef(1, 1));
    EXPECT_FALSE(lost.GetRangeAndSheet(range, sheet));
    EXPECT_EQ(kErrorValue, lost.GetErrorCode());

    FormulaValue number = Number(2);
    // Asking a number for an area ends in kErrorNA, not in kErrorValue as in most other failed
    // conversions of this file.
    EXPECT_FALSE(number.ToArea());
    EXPECT_EQ(kErrorNA, number.GetErrorCode());
}

TEST(FormulaValueReferences, AddAreasBuildsOwnedLists) {
    const size_t before = BytesInUse(GeneralPool);
    {
        FormulaValue v;
        v.SetAreaRef(FakeSheet(0), CellRef(0, 0), CellRef(1, 1));
        const CSSRange more[] = {CSSRange(4, 4, 5, 5), CSSRange(9, 0, 9, 0)};
        ASSERT_TRUE(v.AddAreas(FakeSheet(0), 2, more));
        // The list grows at its end and keeps duplicates: the first area, then both entries of
        // `more`, then the first of them again, which makes 1 + 2 + 1 = 4 with CSSRange(4, 4, 5,
        // 5) at positions 1 and 3.
        ASSERT_TRUE(v.AddAreas(FakeSheet(0), 1, more));

        CSSSheet* sheet = nullptr;
        uint32_t count = 0;
        const CSSRange* areas = nullptr;
        CSSRange buffer;
        ASSERT_TRUE(v.GetAreas(sheet, count, areas, buffer));
        EXPECT_EQ(FakeSheet(0), sheet);
        ASSERT_EQ(4u, count);
        EXPECT_EQ(CSSRange(0, 0, 1, 1), areas[0]);
        EXPECT_EQ(CSSRange(9, 0, 9, 0), areas[2]);
        EXPECT_EQ(CSSRange(4, 4, 5, 5), areas[3]);

        FormulaValue copy;
        copy.Assign(v);
        // The copy must have its own list. With a shared one, both destructors would free the same
        // block and a later AddAreas on one value would change the other.
        ASSERT_NE(v.GetAreaList(), copy.GetAreaList());
        EXPECT_EQ(4u, copy.GetAreaList()->GetCount());

        FormulaValue other;
        // A list belongs to one sheet, so areas of sheet 0 cannot join a reference to sheet 1. The
        // failed call does not leave the reference as it was: it is replaced by kErrorValue.
        other.SetCellRef(FakeSheet(1), CellRef(0, 0));
        EXPECT_FALSE(other.AddAreas(FakeSheet(0), 1, more));
        EXPECT_EQ(kErrorValue, other.GetErrorCode());
        FormulaValue number = Number(1);
        EXPECT_FALSE(number.AddAreas(FakeSheet(0), 1, more));
        EXPECT_EQ(kErrorValue, number.GetErrorCode());

        // A cell alone answers its range from the caller's buffer.
        FormulaValue cell;
        cell.SetCellRef(FakeSheet(1), CellRef(3, 7));
        ASSERT_TRUE(cell.GetAreas(sheet, count, areas, buffer));
        EXPECT_EQ(1u, count);
        // With no stored list to point into, `areas` is set to the caller's buffer, so the buffer
        // has to live as long as the pointer is used.
        EXPECT_EQ(&buffer, areas);
        EXPECT_EQ(CSSRange(3, 7, 3, 7), buffer);
        EXPECT_FALSE(Number(1).GetAreas(sheet, count, areas, buffer));
    }
    EXPECT_EQ(before, BytesInUse(GeneralPool));
}

// A copy that cannot be made leaves the target as it was: its own pooled text stays,
// and nothing of the half-made copy is kept.
TEST(FormulaValueReferences, AFailedAssignLeavesTheTargetAsItWas) {
    FormulaValue text = Text(std::string(40, 't'));
    FormulaValue areas;
    areas.SetAreaRef(FakeSheet(0), CellRef(0, 0), CellRef(1, 1));
    const CSSRange more[] = {CSSRange(4, 4, 5, 5), CSSRange(9, 0, 9, 0)};
    ASSERT_TRUE(areas.AddAreas(FakeSheet(0), 2, more));
    for (const FormulaValue* source : {&text, &areas}) {
        FormulaValue target = Text("the target's own pooled text");
        // Kept as a std::string so that the expected characters do not depend on the block that a
        // faulty Assign might free or overwrite.
        const std::string targetText = target.TextPtr();
        // Counted once the target and the source exist, so a difference after a failed try can
        // only come from the Assign itself.
        const size_t before = PoolBytesInUse();
        const long granted = UntilAllocationsSuffice(
            [&] {
                target.Assign(*source);
                return true;
            },
            [&] {
                EXPECT_EQ(kTagPooledText, target.GetTag());
                EXPECT_EQ(targetText, target.TextPtr());
                EXPECT_EQ(before, PoolBytesInUse());
            });
        // A count of 0 would mean that the copy went through without an allocation; then no
        // failure was provoked and the checks above proved nothing.
        EXPECT_GE(granted, 1);
        EXPECT_EQ(source->GetTag(), target.GetTag());
        if (source == &areas) {
            EXPECT_EQ(3u, target.GetAreaList()->GetCount());
        } else {
            EXPECT_STREQ(text.TextPtr(), target.TextPtr());
        }
    }
}

//===-- Argument runs ---------------------------------------------------===//

TEST(FormulaValueArguments, ReleaseArgsLeavesTheLeftmostError) {
    const size_t before = BytesInUse(StringPool);
    {
        FormulaValue args[4] = {Number(1), Error(kErrorRef), Text("a text long enough to be pooled"),
                                Error(kErrorNA)};
        // The call runs over four neighbouring slots starting at args[0]. The #REF! from position
        // 1 replaces the 1 in the first slot, and the later #N/A is released along with the pooled
        // text.
        args[0].ReleaseArgs(4);
        EXPECT_EQ(kErrorRef, args[0].GetErrorCode());
        for (int i = 1; i < 4; ++i)
            EXPECT_TRUE(args[i].IsBlank()) << i;

        // Without an error in the run there is nothing to report, so the first slot becomes blank
        // like the others.
        FormulaValue clean[2] = {Number(1), Text("another pooled text here")};
        clean[0].ReleaseArgs(2);
        EXPECT_TRUE(clean[0].IsBlank());
        EXPECT_TRUE(clean[1].IsBlank());
    }
    EXPECT_EQ(before, BytesInUse(StringPool));
}

TEST(FormulaValueArguments, NumberRunsAndPairs) {
    FormulaValue run[3] = {Number(1), Logical(1), FormulaValue()};
    ASSERT_TRUE(run[0].ToNumbers(3));
    EXPECT_EQ(1.0, run[1].GetNumber());
    EXPECT_EQ(0.0, run[2].GetNumber());

    // Conversion goes from left to right and stops at the first failure, so an error further right
    // cannot win. The remaining slots are emptied too, which leaves the caller with one value to
    // deal with.
    FormulaValue failing[3] = {Number(1), Text("words"), Error(kErrorDiv0)};
    EXPECT_FALSE(failing[0].ToNumbers(3));
    EXPECT_EQ(kErrorValue, failing[0].GetErrorCode()) << "the text failed first, left of the #DIV/0!";
    EXPECT_TRUE(failing[1].IsBlank());
    EXPECT_TRUE(failing[2].IsBlank());

    FormulaValue pair[2] = {Number(2), Error(kErrorNA)};
    EXPECT_FALSE(pair[0].ToNumberPair());
    EXPECT_EQ(kErrorNA, pair[0].GetErrorCode());
    EXPECT_TRUE(pair[1].IsBlank());

    FormulaValue both[2] = {Error(kErrorDiv0), Error(kErrorNA)};
    EXPECT_FALSE(both[0].ToNumberPair());
    EXPECT_EQ(kErrorDiv0, both[0].GetErrorCode());
    EXPECT_TRUE(both[1].IsBlank());

    FormulaValue good[2] = {Logical(1), Number(4)};
    ASSERT_TRUE(good[0].ToNumberPair());
    EXPECT_EQ(1.0, good[0].GetNumber());
    EXPECT_EQ(4.0, good[1].GetNumber());
}

TEST(FormulaValueArguments, LogicalConversions) {
    int32_t out = -1;
    FormulaValue number = Number(2);
    // The second argument selects strict mode. Without it a number is accepted and any value but
    // zero becomes 1, so 2 gives 1 and not 2; with it the same number is refused.
    ASSERT_TRUE(number.ToLogical(out, false));
    EXPECT_EQ(1, out);
    FormulaValue strictNumber = Number(2);
    EXPECT_FALSE(strictNumber.ToLogical(out, true));
    EXPECT_TRUE(strictNumber.IsNumber()) << "strict failure leaves the dereferenced value";
    // A blank becomes a real FALSE here: its tag changes to logical, though Compare ranks a blank
    // below FALSE.
    FormulaValue blank;
    ASSERT_TRUE(blank.ToLogicalInPlace());
    EXPECT_EQ(kTagLogical, blank.GetTag());
    EXPECT_EQ(0, blank.GetLogical());
    FormulaValue word = Text("maybe");
    EXPECT_FALSE(word.ToLogical(out, false));
    EXPECT_EQ(kErrorValue, word.GetErrorCode());
    FormulaValue error = Error(kErrorNum);
    EXPECT_FALSE(error.ToLogical(out, false));
    EXPECT_EQ(kErrorNum, error.GetErrorCode());
}
