// The number format grammar, its default conditions and the writer: what a text
// compiles to, what is refused and where, that every mode writes a text that reads
// back to the same record, and that hostile texts are refused without reading past
// their end.
#include "model/number_format.h"

#include "model/intl_settings.h"
#include "model/number_rendering.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The tests overwrite the global g_intlSettings, so the fixture reloads it before and after each
// of them. The symbol table that LocalFormatSymbols returns is built from those settings and does
// not follow them by itself: whoever changes a field must call LoadLocalFormatSymbols afterwards.
class NumberFormatTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }
    void SetUp() override {
        // The settings come first, since the symbols are derived from them. In the other order the
        // table would still hold the separators of the test before.
        ReloadIntlSettings();
        LoadLocalFormatSymbols();
    }
    void TearDown() override {
        // Runs even after a failed ASSERT has left the test body early, so changed separators do
        // not leak into the next test.
        ReloadIntlSettings();
        LoadLocalFormatSymbols();
    }

    /// Settings of a US-English shape, whatever the process locale.
    static void UseUsSettings() {
        // The test process may run under any locale. Tests whose expected texts contain "$", ","
        // or "." call this first to make those the local symbols too.
        std::strcpy(g_intlSettings.currencySymbol, "$");
        g_intlSettings.decimalSeparator = '.';
        g_intlSettings.thousandsSeparator = ',';
        g_intlSettings.dateSeparator = '/';
        g_intlSettings.timeSeparator = ':';
        std::strcpy(g_intlSettings.amText, "AM");
        std::strcpy(g_intlSettings.pmText, "PM");
        std::strcpy(g_intlSettings.amPmText, "AM/PM");
        // Clears the one bit and keeps the other flags as loaded. The cast is there because the
        // operands of & are promoted to int.
        g_intlSettings.flags = static_cast<uint16_t>(g_intlSettings.flags & ~IntlJapanese);
        // Has to stay last: it turns the fields set above into the symbols that local texts are
        // read and written with.
        LoadLocalFormatSymbols();
    }
};

// Copies by length, not up to a terminator, because token lists contain zero bytes: "[Red]"
// compiles to a list whose first byte is zero, and a plain C string copy of it would be empty.
std::string Tokens(const FormatSection& s) {
    return std::string(reinterpret_cast<const char*>(s.tokens), static_cast<size_t>(s.tokenLength));
}

// Spells out a record for failure messages, so that two records which Differs tells apart can be
// compared by eye. Colours are not printed, so a difference in colour alone shows two equal
// descriptions.
std::string Describe(const NumberFormatRecord& r) {
    std::string out;
    for (int i = 0; i < NumberFormatRecord::kSectionCount; ++i) {
        const FormatSection& s = r.Section(i);
        // The mask keeps bits 1 to 5 of the flags; a difference in another bit does not show here.
        out += "[kind " + std::to_string(s.kind) + " op " + std::to_string(s.conditionOperator) + " val " +
               std::to_string(s.conditionValue) + " flags " + std::to_string(s.flags & 0x3E) + " shift " +
               std::to_string(s.decimalShift) + " groups";
        for (const auto& g : s.groups)
            out += " " + std::to_string(g.count) + "/" + std::to_string(g.flags);
        out += " tokens";
        // Prints each byte as a number, because operands may be zero or unprintable.
        for (int t = 0; t < s.tokenLength; ++t)
            out += " " + std::to_string(s.tokens[t]);
        out += "]";
    }
    return out;
}

/// Reads `text` in `readMode`, then checks that each mode's text reads back equal.
void ExpectRoundTrip(const char* text, int readMode) {
    // A failed ASSERT returns from this helper only. The caller's loop goes on with its next text
    // unless it checks for failures itself, as FuzzRoundTrips does.
    NumberFormatRecord record;
    // No offset is negative, so a -1 in the message means that Parse refused the text without
    // reporting a position.
    int error = -1;
    ASSERT_TRUE(record.Parse(text, &error, readMode)) << text << " refused at " << error;
    for (int mode : {FormatTextLocal, FormatTextCanonical, FormatTextFile}) {
        // The copy keeps the text independent of the storage ToText returns, while it is parsed
        // again and quoted in the messages.
        std::string written = record.ToText(mode);
        // A new record for each mode, so that nothing left from the mode before can hide a loss.
        NumberFormatRecord again;
        ASSERT_TRUE(again.Parse(written.c_str(), &error, mode))
            << text << " written in mode " << mode << " as " << written << " refused at " << error;
        // Compares with the record of the original text, not with the previous mode's result, so
        // an error in one mode cannot cancel one in another.
        EXPECT_EQ(record.Differs(again), 0)
            << text << " written in mode " << mode << " as " << written << "\n"
            << Describe(record) << "\n"
            << Describe(again);
    }
}

//===----------------------------------------------------------------------===//
// What a text compiles to
//===----------------------------------------------------------------------===//

TEST_F(NumberFormatTest, DefaultConditionsBySectionCount) {
    // One expected operator and kind for each of the four sections, including those the text does
    // not write.
    struct Case {
        const char* text;
        uint32_t op[4];
        uint32_t kind[4];
    };
    constexpr uint32_t E = kFormatKindEmpty;
    // Without explicit conditions, two number sections split at zero as ">=" and "<", and three as
    // ">", "<" and always. A text section does not count for that split: "0;0;@" keeps ">=" and
    // "<". An explicit condition that leaves numbers uncovered adds a General section, so "[>1]0"
    // gets a second one, while "[<1]0;0" already has its catch-all. An empty text or section is of
    // number kind, but "[Red]" alone is General.
    const Case cases[] = {
        {"0", {FormatOpAlways, FormatOpNone, FormatOpNone, FormatOpNone}, {ZtNumberType, E, E, E}},
        {"0.00;-0.00", {FormatOpGreaterEqual, FormatOpLess, FormatOpNone, FormatOpNone}, {1, 1, E, E}},
        {"[Red]0;[Blue]0;0", {FormatOpGreater, FormatOpLess, FormatOpAlways, FormatOpNone}, {1, 1, 1, E}},
        {"0;0;@",
         {FormatOpGreaterEqual, FormatOpLess, FormatOpAlways, FormatOpNone},
         {1, 1, ZtStringType, E}},
        {"0;0;0;General", {FormatOpGreater, FormatOpLess, FormatOpAlways, FormatOpAlways}, {1, 1, 1, 0}},
        {"0;0;0;", {FormatOpGreater, FormatOpLess, FormatOpAlways, FormatOpAlways}, {1, 1, 1, ZtStringType}},
        {"", {FormatOpAlways, FormatOpNone, FormatOpNone, FormatOpNone}, {ZtNumberType, E, E, E}},
        {";", {FormatOpGreaterEqual, FormatOpLess, FormatOpNone, FormatOpNone}, {1, 1, E, E}},
        {"[Red]", {FormatOpAlways, FormatOpNone, FormatOpNone, FormatOpNone}, {ZtGeneralType, E, E, E}},
        {"[>1]0", {FormatOpGreater, FormatOpAlways, FormatOpNone, FormatOpNone}, {1, ZtGeneralType, E, E}},
        {"[<1]0;[>5]0", {FormatOpLess, FormatOpGreater, FormatOpAlways, FormatOpNone}, {1, 1, 0, E}},
        {"0;[<1]0", {FormatOpGreater, FormatOpLess, FormatOpAlways, FormatOpNone}, {1, 1, 0, E}},
        {"[<1]0;0", {FormatOpLess, FormatOpAlways, FormatOpNone, FormatOpNone}, {1, 1, E, E}},
        {"[>=0]0;0", {FormatOpGreaterEqual, FormatOpLess, FormatOpNone, FormatOpNone}, {1, 1, E, E}},
    };
    for (const Case& c : cases) {
        NumberFormatRecord r;
        ASSERT_TRUE(r.Parse(c.text, nullptr, FormatTextCanonical)) << c.text;
        // Checks the unused sections as well: they must read as kFormatKindEmpty with no operator.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(r.Section(i).conditionOperator, c.op[i]) << c.text << " section " << i;
            EXPECT_EQ(r.Section(i).kind, c.kind[i]) << c.text << " section " << i;
        }
    }
    NumberFormatRecord red;
    ASSERT_TRUE(red.Parse("[Red]", nullptr, FormatTextCanonical));
    EXPECT_EQ(red.Section(0).colour, FormatColourRed);
    // The length 2 is needed because the expected list starts with a zero byte, which would
    // otherwise end the string at once.
    EXPECT_EQ(Tokens(red.Section(0)), std::string("\0\x2D", 2));
}

TEST_F(NumberFormatTest, NumberSections) {
    // The counts are placeholders per group: whole, decimal and exponent digits for a number, or
    // whole, numerator and denominator for a fraction. The shift is the power of ten that scaling
    // commas and percent signs add up to.
    struct Case {
        const char* text;
        uint32_t kind;
        int16_t shift;
        int16_t counts[3];
        uint8_t groupFlags[3];
    };
    const Case cases[] = {
        {"#,##0,", ZtNumberType, 3, {4, 0, 0}, {FormatGroupThousands, 0, 0}},
        {"0%%", ZtPercentType, -4, {1, 0, 0}, {0, 0, 0}},
        {"0,%", ZtPercentType, 1, {1, 0, 0}, {0, 0, 0}},
        {"0.00", ZtNumberType, 0, {1, 2, 0}, {0, FormatGroupDecimalPoint, 0}},
        {"0.00E+00", ZtScientificType, 0, {1, 2, 2}, {0, FormatGroupDecimalPoint, 0}},
        {"# ?/?", ZtFractionType, 0, {1, 1, 1}, {0, 0, FormatGroupDenomQuestion}},
        {"# ?\?/#?", ZtFractionType, 0, {1, 2, 2}, {0, 0, 0}},
        {"0.5/4", ZtNumberType, 0, {1, 0, 0}, {0, FormatGroupDecimalPoint, 0}},
        {"0,,", ZtNumberType, 6, {1, 0, 0}, {0, 0, 0}},
        {"0,0", ZtNumberType, 0, {2, 0, 0}, {FormatGroupThousands, 0, 0}},
        {"0,E+0", ZtScientificType, 0, {1, 0, 1}, {0, 0, 0}},
        {"\"$\"0", ZtCurrencyType, 0, {1, 0, 0}, {0, 0, 0}},
    };
    // The last case needs "$" to be the currency symbol: that is what makes a quoted "$" give
    // ZtCurrencyType.
    UseUsSettings();
    for (const Case& c : cases) {
        NumberFormatRecord r;
        ASSERT_TRUE(r.Parse(c.text, nullptr, FormatTextCanonical)) << c.text;
        const FormatSection& s = r.Section(0);
        EXPECT_EQ(s.kind, c.kind) << c.text;
        EXPECT_EQ(s.decimalShift, c.shift) << c.text;
        for (int g = 0; g < 3; ++g) {
            EXPECT_EQ(s.groups[g].count, c.counts[g]) << c.text << " group " << g;
            EXPECT_EQ(s.groups[g].flags, c.groupFlags[g]) << c.text << " group " << g;
        }
    }
    // In "0.5/4" the "5" is plain text, so no placeholder stands before the slash and the section
    // stays a number instead of becoming a fraction.
    NumberFormatRecord literal;
    ASSERT_TRUE(literal.Parse("0.5/4", nullptr, FormatTextCanonical));
    // The literal is split after "\x23" because a hex escape takes in every hex digit that
    // follows: "\x235" would be a single character. The length counts the ten bytes, including the
    // embedded zero.
    EXPECT_EQ(Tokens(literal.Section(0)), std::string("\x01\x00\x04\x23"
                                                      "5\x23/\x23"
                                                      "4\x2D",
                                                      10));
}

TEST_F(NumberFormatTest, DateAndTimeSections) {
    // The expected tokens are built with an explicit length, since they hold zero bytes both as
    // operands and as the ends of the AM/PM words.
    struct Case {
        const char* text;
        uint32_t kind;
        std::string tokens;
    };
    // "mm" compiles to one code next to ":" with an hour or seconds, as in "mm:ss" and "h:mm", and
    // to another in "mm/dd" and "d mm ss". The byte after the hour's code is 1 when an AM/PM word
    // follows and 0 when it comes first, as in "AM/PM h:mm". The AM/PM words are kept as typed, so
    // "am/pm" stays in lower case. The literals are split where a letter such as "a" would be read
    // as part of the hex escape before it.
    const Case cases[] = {
        {"mm:ss", ZtDateTimeType, std::string("\x1C\x29\x1E\x00\x2D", 5)},
        {"h:mm", ZtDateTimeType, std::string("\x1B\x00\x29\x1C\x2D", 5)},
        {"mm/dd", ZtDateType, std::string("\x0B\x28\x0F\x2D", 4)},
        {"d mm ss", ZtDateTimeType, std::string("\x10\x23 \x0B\x23 \x1E\x00\x2D", 9)},
        {"h:mm am/pm", ZtDateTimeType,
         std::string("\x1B\x01\x29\x1C\x23 \x20"
                     "am\0pm\0\x2D",
                     14)},
        {"AM/PM h:mm", ZtDateTimeType,
         std::string("\x20"
                     "AM\0PM\0\x23 \x1B\x00\x29\x1C\x2D",
                     14)},
        {"[s].000", ZtDateTimeType, std::string("\x2C\x01\x03\x2D", 4)},
        {"[h]:mm", ZtDateTimeType, std::string("\x2A\x01\x29\x1C\x2D", 5)},
        {"ss.00", ZtDateTimeType, std::string("\x1E\x02\x2D", 3)},
        {"yyyy", ZtDateType, std::string("\x11\x2D", 2)},
    };
    UseUsSettings();
    for (const Case& c : cases) {
        NumberFormatRecord r;
        ASSERT_TRUE(r.Parse(c.text, nullptr, FormatTextCanonical)) << c.text;
        EXPECT_EQ(r.Section(0).kind, c.kind) << c.text;
        EXPECT_EQ(Tokens(r.Section(0)), c.tokens) << c.text;
    }
    NumberFormatRecord seconds;
    ASSERT_TRUE(seconds.Parse("s.0 ss.00", nullptr, FormatTextCanonical));
    // With two seconds words the first one decides: "s.0" has one digit, "ss.00" after it is not
    // counted.
    EXPECT_EQ(seconds.Section(0).SecondFractionDigits(), 1);
    ASSERT_TRUE(seconds.Parse("h:mm", nullptr, FormatTextCanonical));
    // A section without seconds answers 3, not 0, so the result alone does not tell whether
    // seconds are present.
    EXPECT_EQ(seconds.Section(0).SecondFractionDigits(), 3);
}

TEST_F(NumberFormatTest, RefusedTextsAndWhereReadingStopped) {
    // The offset counts bytes from the start of the text. An escaped backslash in the source is
    // one byte, so "0\\" is two bytes long and its offset 2 is the end of the text.
    struct Case {
        const char* text;
        int offset;
    };
    // An unfinished or unknown bracket or quote is reported at its opening character: "0[Red"
    // gives 1. A missing operand is reported where it should have stood: "0E*" gives 2. A section
    // that breaks the rules on order or number is reported at its first character: the fourth
    // section of "0;0;0;0" starts at 6.
    const Case cases[] = {
        {"0;0;0;0;0", 8}, // a fifth section
        {"@;0", 2},       // text before the last section
        {"0;0;0;0", 6},   // a fourth section that is neither text nor General
        {"0 kg", 3},      // "g" is a date word in a number section
        {"0E", 2},        // exponent without sign
        {"0E*", 2},
        {"*a*b", 2}, // a second fill
        {"0\\", 2},  // escape at the end
        {"0_", 2},
        {"0*", 2},
        {"\"abc", 0},  // unterminated quote
        {"0[Red", 1},  // unterminated bracket
        {"[Foo]0", 0}, // unknown bracket
        {"[Red][Blue]0", 5},
        {"0;0;[>1]0", 4}, // a condition in the third section
        {"[>1]@", 4},
        {"@[>1]", 1}, // the condition may not follow "@" either        {"0@", 1}, {"0
                      // d", 2},
        {"@ h", 2},
        {"# ?/?0", 5}, // "0" after "?" in the denominator
        {"0General", 1},
        {"d 0", 2},
        {"General 0", 8},
        {"0 [h]", 2},
        {"h 0%", 2},
    };
    for (const Case& c : cases) {
        NumberFormatRecord r;
        // Starts at a value no case expects, so a refusal that leaves the offset unset fails the
        // comparison below.
        int error = -1;
        EXPECT_FALSE(r.Parse(c.text, &error, FormatTextCanonical)) << c.text;
        EXPECT_EQ(error, c.offset) << c.text;
    }
    // Counterparts of refused texts. "0 kg" fails on its "g", but quoting or escaping the letters
    // makes them text, and "x" needs neither. "[Redish]" passes although "[Foo]" does not, so a
    // bracket is matched by the colour word it begins with.
    const char* accepted[] = {"0 \"kg\"",      "0 \\k\\g",  "0 x",
                              "0;0;0;General", "[Redish]0", "#,##0.00_);[Red](#,##0.00)"};
    for (const char* text : accepted) {
        NumberFormatRecord r;
        EXPECT_TRUE(r.Parse(text, nullptr, FormatTextCanonical)) << text;
    }
}

TEST_F(NumberFormatTest, ConditionsAndNumberedColours) {
    // The same record is parsed again and again, which relies on each successful Parse replacing
    // what the one before left in the sections.
    NumberFormatRecord r;
    ASSERT_TRUE(r.Parse("[>100]0", nullptr, FormatTextCanonical));
    EXPECT_EQ(r.Section(0).conditionValue, 100);
    EXPECT_TRUE(r.Section(0).flags & FormatExplicitCondition);
    // A blank between the operator and the value is accepted, and so is a negative value with
    // decimals.
    ASSERT_TRUE(r.Parse("[<= -1.5]0", nullptr, FormatTextCanonical));
    EXPECT_EQ(r.Section(0).conditionOperator, FormatOpLessEqual);
    EXPECT_EQ(r.Section(0).conditionValue, -1.5);
    ASSERT_TRUE(r.Parse("[Color 56]0", nullptr, FormatTextCanonical));
    EXPECT_EQ(r.Section(0).colour, FormatColourNumbered);
    // Colours are written from 1 but stored from 0, so 56, the highest number accepted, is kept as
    // 55.
    EXPECT_EQ(r.Section(0).colourNumber, 55);
    // The numbers just outside the range 1 to 56, a missing number and one with decimals. They are
    // refused at the bracket itself, hence offset 0.
    for (const char* refused : {"[Color57]0", "[Color0]0", "[Color]0", "[Color1.5]0"}) {
        int error = -1;
        EXPECT_FALSE(r.Parse(refused, &error, FormatTextCanonical)) << refused;
        EXPECT_EQ(error, 0) << refused;
    }
    // Parsed anew because the loop above has run refused texts through this record. The General
    // section that an explicit condition adds is written out, so the text comes back longer than
    // it was typed.
    ASSERT_TRUE(r.Parse("[>100]0", nullptr, FormatTextCanonical));
    EXPECT_STREQ(r.ToText(FormatTextCanonical), "[>100]0;General");
}

TEST_F(NumberFormatTest, MatchesCondition) {
    struct Case {
        uint32_t op;
        double value, number;
        bool matches;
    };
    // The number stands on the left of the operator and the value on the right: op ">", value 0
    // and number 1e-300 ask whether 1e-300 > 0. That case also shows that there is no tolerance
    // around the value. FormatOpAlways and FormatOpNone match whatever the value is, so a section
    // without a condition is not filtered out here.
    const Case cases[] = {
        {FormatOpLessEqual, 1, 1, true},    {FormatOpLessEqual, 1, 1.5, false},
        {FormatOpGreaterEqual, 1, 1, true}, {FormatOpGreaterEqual, 1, 0, false},
        {FormatOpNotEqual, 1, 1, false},    {FormatOpNotEqual, 1, 2, true},
        {FormatOpLess, 0, -1, true},        {FormatOpLess, 0, 0, false},
        {FormatOpEqual, 2, 2, true},        {FormatOpEqual, 2, 3, false},
        {FormatOpGreater, 0, 0, false},     {FormatOpGreater, 0, 1e-300, true},
        {FormatOpAlways, 5, -1, true},      {FormatOpNone, 5, -1, true},
    };
    for (const Case& c : cases) {
        FormatSection s;
        s.conditionOperator = c.op;
        s.conditionValue = c.value;
        EXPECT_EQ(s.MatchesCondition(c.number), c.matches) << c.op << " " << c.value << " " << c.number;
    }
}

TEST_F(NumberFormatTest, CopyCompareAndLocaleFormat) {
    NumberFormatRecord a, b, c;
    ASSERT_TRUE(a.Parse("h:mm:ss", nullptr, FormatTextCanonical));
    b.CopyFrom(a);
    EXPECT_EQ(a.Differs(b), 0);
    EXPECT_NE(a.Section(0).tokens, b.Section(0).tokens); // the copy owns its tokens
    // Marks all four sections, used or not. "h:mm:ss" fills just the first one.
    b.SetLocaleFormat(true);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(b.Section(i).flags & FormatLocaleFormat);
    EXPECT_EQ(a.Differs(b), 0); // the locale-format flag is not compared
    b.SetLocaleFormat(false);
    EXPECT_FALSE(b.Section(0).flags & FormatLocaleFormat);
    ASSERT_TRUE(c.Parse("h:mm", nullptr, FormatTextCanonical));
    EXPECT_EQ(a.Differs(c), 1);
    // Create hands back a new object that the caller must delete, here through its CSSObject base.
    // It makes an empty record and copies nothing from the one it is called on.
    std::unique_ptr<CSSObject> fresh(a.Create());
    EXPECT_TRUE(static_cast<NumberFormatRecord*>(fresh.get())->Section(0).IsEmpty());
    EXPECT_TRUE(a.Section(0).IsNumeric() == false);
    ASSERT_TRUE(c.Parse("0%", nullptr, FormatTextCanonical));
    EXPECT_TRUE(c.Section(0).IsNumeric());
}

//===----------------------------------------------------------------------===//
// Writing
//===----------------------------------------------------------------------===//

TEST_F(NumberFormatTest, WritesInEachMode) {
    UseUsSettings();
    // One text and its three written forms. Under the US settings the local and the canonical form
    // agree, so differences between those two are left to LocalisedSymbolsFollowTheSettings.
    struct Case {
        const char* text;
        const char* local;
        const char* canonical;
        const char* file;
    };
    // The file form escapes literals that the other two leave bare and puts the currency symbol in
    // quotes: "(0)" becomes "\(0\)". The operands of "*" and "_" stay unescaped, as in "*-0_)",
    // because the character after those signs is always taken as it is. Digits of a fixed
    // denominator are literals too, so each "1" and "0" of "?/100" gets its own backslash.
    const Case cases[] = {
        {"\"$\"#,##0.00", "$#,##0.00", "$#,##0.00", "\"$\"#,##0.00"},
        {"#,##0", "#,##0", "#,##0", "#,##0"},
        {"##,##0", "##,##0", "##,##0", "##,##0"},
        {"(0)", "(0)", "(0)", "\\(0\\)"},
        {"d-mmm-yy", "d-mmm-yy", "d-mmm-yy", "d\\-mmm\\-yy"},
        {"0%%", "0%%", "0%%", "0%%"},
        {"$0%", "$0%", "$0%", "\"$\"0%"},
        {"0,,", "0,,", "0,,", "0,,"},
        {"[h]:mm:ss", "[h]:mm:ss", "[h]:mm:ss", "[h]:mm:ss"},
        {"h:mm am/pm", "h:mm am/pm", "h:mm am/pm", "h:mm\\ am/pm"},
        {"*-0_)", "*-0_)", "*-0_)", "*-0_)"},
        {"0.5\\/4", "0.5\\/4", "0.5\\/4", "0.\\5\\/\\4"},
        {"[Color5]0", "[Color5]0", "[Color5]0", "[Color5]0"},
        {"# ?/100", "# ?/100", "# ?/100", "#\\ ?/\\1\\0\\0"},
        {"?/10?", "?/10?", "?/10?", "?/\\1\\0?"},
    };
    for (const Case& c : cases) {
        NumberFormatRecord r;
        ASSERT_TRUE(r.Parse(c.text, nullptr, FormatTextCanonical)) << c.text;
        EXPECT_STREQ(r.ToText(FormatTextLocal), c.local) << c.text;
        EXPECT_STREQ(r.ToText(FormatTextCanonical), c.canonical) << c.text;
        EXPECT_STREQ(r.ToText(FormatTextFile), c.file) << c.text;
        EXPECT_STREQ(r.ToText(7), c.local) << c.text; // any other mode writes like mode 0
    }
}

TEST_F(NumberFormatTest, LocalisedSymbolsFollowTheSettings) {
    UseUsSettings();
    g_intlSettings.decimalSeparator = ',';
    g_intlSettings.thousandsSeparator = '.';
    g_intlSettings.dateSeparator = '.';
    std::strcpy(g_intlSettings.currencySymbol, "kr");
    // Without this call the local form would still be read and written with the US separators.
    LoadLocalFormatSymbols();
    NumberFormatRecord r;
    // The canonical text keeps "," and "." in their US roles whatever the settings say; just the
    // local form exchanges them. "kr" is quoted here, yet comes back bare in the local and
    // canonical forms because it is now the currency symbol.
    ASSERT_TRUE(r.Parse("#,##0.00 \"kr\";dd/mm/yyyy", nullptr, FormatTextCanonical));
    EXPECT_STREQ(r.ToText(FormatTextLocal), "#.##0,00 kr;dd.mm.yyyy");
    EXPECT_STREQ(r.ToText(FormatTextCanonical), "#,##0.00 kr;dd/mm/yyyy");
    EXPECT_STREQ(r.ToText(FormatTextFile), "#,##0.00\\ \"kr\";dd/mm/yyyy");
    NumberFormatRecord local;
    ASSERT_TRUE(local.Parse("#.##0,00 kr;dd.mm.yyyy", nullptr, FormatTextLocal));
    // The local text must give the same record as the canonical one, which shows that the
    // separators are stored as neutral tokens and not as the characters typed.
    EXPECT_EQ(local.Differs(r), 0);
    // A blank thousands separator: the no-break space is written, both are read.
    g_intlSettings.thousandsSeparator = ' ';
    LoadLocalFormatSymbols();
    EXPECT_EQ(LocalFormatSymbols().chars[FmtSymThousands], 0xA0);
    EXPECT_EQ(LocalFormatSymbols().chars[FmtSymThousandsAlt], ' ');
    ASSERT_TRUE(local.Parse("# ##0", nullptr, FormatTextLocal));
    EXPECT_TRUE(local.Section(0).groups[0].flags & FormatGroupThousands);
    // A currency symbol that begins with the backslash takes the escape's place.
    std::strcpy(g_intlSettings.currencySymbol, "\\");
    LoadLocalFormatSymbols();
    EXPECT_EQ(LocalFormatSymbols().chars[FmtSymEscape], '!');
    // The canonical symbols do not depend on the currency, so the escape there remains the
    // backslash.
    EXPECT_EQ(CanonicalFormatSymbols().chars[FmtSymEscape], '\\');
}

TEST_F(NumberFormatTest, ThousandsSeparatorSurvivesWriting) {
    // The earlier writer put a separator only where three placeholders follow it, so
    // "0,0" came back as "00" and lost its thousands flag on the next read.
    UseUsSettings();
    NumberFormatRecord r;
    ASSERT_TRUE(r.Parse("0,0", nullptr, FormatTextCanonical));
    EXPECT_STREQ(r.ToLegacyText(FormatTextCanonical), "00");
    EXPECT_STREQ(r.ToText(FormatTextCanonical), "0,0");
    // A separator lands only between two "0"/"#": elsewhere a re-read takes it for scaling.
    ASSERT_TRUE(r.Parse("#,#\\x##0", nullptr, FormatTextCanonical));
    // This text has five placeholders, two before the "x" and three after it. Counting three from
    // the right puts the separator after the second "#", directly before the literal, where it
    // would be read as scaling. ToText puts it between the first two instead.
    EXPECT_STREQ(r.ToLegacyText(FormatTextCanonical), "##,x##0");
    EXPECT_STREQ(r.ToText(FormatTextCanonical), "#,#x##0");
}

TEST_F(NumberFormatTest, EveryModeReadsBackToTheSameRecord) {
    UseUsSettings();
    // Mostly texts whose meaning hangs on a neighbour or an escape: "mm ss" against "ss mm",
    // "0\,0" against "0,0", "\E0" against an exponent. A new special case in the reader or the
    // writer should get its text here.
    std::vector<std::string> texts = {
        "General",
        "0",
        "0.00",
        "#,##0",
        "#,##0.00",
        "0,0",
        "#,#",
        "0.0,0",
        "0,0E+0",
        "#,#\\x##0",
        "0,,",
        "0,.0",
        "0,%",
        "0%%",
        "$0%",
        "\"$\"#,##0_);\\(\"$\"#,##0\\)",
        "0.00E+00",
        "##0.0E+0",
        "0.0e-0",
        "# ?/?",
        "# ?\?/?\?",
        "?/?",
        "0/4",
        "0.5/4",
        "d-mmm-yy",
        "d\\/m",
        "m/d/yy h:mm",
        "mm:ss",
        "mm:ss.0",
        "[h]:mm:ss",
        "[ss].00",
        "[mm] mm",
        "h:mm:ss AM/PM",
        "AM/PM h:mm",
        "h:mm a/p",
        "d mm ss",
        "mm ss",
        "ss mm",
        "yyyy mm dd",
        "ggg e ee",
        "dddd, mmmm d",
        "@",
        "0;-0;0;@",
        "0;;0",
        ";",
        "",
        "0;0;0;",
        "[Red]",
        "[Red]0;[Blue]0",
        "[Green]General",
        "*-0",
        "_)0_(",
        "**0",
        "0\\;0",
        "\"a;b\"0",
        "\"\"0",
        "0 \\k\\r",
        "\\0\\#\\?",
        "0\\,0",
        "0\\.0",
        "0\\%",
        "\\E0",
        "0 x",
        "(0)",
        "[h]",
        "h:m:s.000",
        "[Black]0.0,",
        "0;[Red]-0;\"zero\";\"text\"@",
        "#,##0;#,##0;#,##0;General",
        "$",
        "0 $",
        "\\$0",
        // Texts whose first writing did not read back: words a bracket kept apart, a
        // scaling comma after "?".
        "d[Red]d",
        "yy[Blue]yy",
        "m[Red]m",
        "s[Red]s",
        "0,?",
        "0,?k",
        "0,[Red]0",
    };
    for (const std::string& text : texts)
        ExpectRoundTrip(text.c_str(), FormatTextCanonical);
    // Conditions equal to the default, such as "[>=0]", must keep their explicit flag.
    // 0.30000000000000004 needs 17 significant digits: written with 15 it would read back as 0.3,
    // which is a different number.
    for (const char* text : {"[>=0]0", "[>=0]0;General", "[<1]0;[>5]0", "0;[<5]0", "[>100]0",
                             "[<=-1.5]0;[>2]0", "[=0.30000000000000004]0", "[Color12]0", "[Red][<0]0"}) {
        ExpectRoundTrip(text, FormatTextCanonical);
    }
}

TEST_F(NumberFormatTest, RoundTripsUnderTheProcessLocale) {
    // The locale's own symbols: de_DE writes "," decimals and "." thousands, ja_JP a
    // currency symbol that is the backslash.
    for (const char* text : {"#,##0.00", "\"$\"#,##0", "0.00E+00", "d/m/yyyy h:mm:ss", "h:mm AM/PM", "0\\.0",
                             "0\\,0", "0 \\k\\r", "# ?/?", "0\\ 0", "\\\\0", "!0"}) {
        ExpectRoundTrip(text, FormatTextCanonical);
    }
    // Built at run time from the symbol the process locale supplies, which the fixture has just
    // reloaded; this test does not call UseUsSettings.
    std::string currency = std::string("\"") + g_intlSettings.currencySymbol + "\"#,##0.00";
    ExpectRoundTrip(currency.c_str(), FormatTextCanonical);
    // ExpectRoundTrip compares records with each other and would not notice a kind that is wrong
    // in the same way each time, so the kind is checked on its own.
    NumberFormatRecord r;
    ASSERT_TRUE(r.Parse(currency.c_str(), nullptr, FormatTextCanonical));
    EXPECT_EQ(r.Section(0).kind, ZtCurrencyType);
}

/// Random texts made of `pieces`: whatever is accepted in `mode` must write back to a
/// text that reads to the same record, in every mode. Returns how many were accepted.
int FuzzRoundTrips(const std::vector<std::string>& pieces, int mode, unsigned seed) {
    // The standard fixes the sequence this engine gives for a seed, and the remainders below use
    // it directly, so a failing text comes up again on the next run.
    std::mt19937 random(seed);
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        // One to eight pieces per text; the remainder alone would allow an empty text.
        int n = 1 + static_cast<int>(random() % 8);
        for (int k = 0; k < n; ++k)
            text += pieces[random() % pieces.size()];
        NumberFormatRecord r;
        if (!r.Parse(text.c_str(), nullptr, mode))
            continue;
        // The count lets the caller see that enough texts got past Parse for the test to mean
        // something.
        ++accepted;
        ExpectRoundTrip(text.c_str(), mode);
        // HasFailure covers the whole running test, not just this call. After a failure in an
        // earlier call, this loop stops at its first accepted text and returns 1.
        if (testing::Test::HasFailure())
            break;
    }
    return accepted;
}

// Whole words are mixed with halves such as "[", "x\"" and "E+", so that random joins give
// unbalanced quotes and brackets as well as valid ones. "yy" is listed twice and so is drawn twice
// as often.
const std::vector<std::string> kGrammarPieces = {
    "0",  "#", "?", ".",  ",",     "%",     "E+",   "e-",      "/",     "\\",    "\"", "x\"", "@",
    "*",  "_", "[", "]",  "[h]",   "[mm]",  "[s]",  "h",       "m",     "mm",    "s",  "ss",  "d",
    "yy", ":", ";", " ",  "$",     "AM/PM", "a/p",  "General", "[Red]", "1",     "-",  "(",   ")",
    "g",  "e", "k", ".0", "\"$\"", "!",     "\xA0", "yy",      "dd",    "[Blue]"};

/// The grammar's pieces with the opening of a condition.
std::vector<std::string> FuzzPieces() {
    std::vector<std::string> pieces = kGrammarPieces;
    // It takes further pieces to complete a condition: "[>", "1", "]" and "0" make "[>1]0".
    pieces.push_back("[>");
    return pieces;
}

TEST_F(NumberFormatTest, RandomTextsThatParseAlsoRoundTrip) {
    UseUsSettings();
    // The different seeds give each mode its own texts. Of the 3000 tried, more than 200 must be
    // accepted, otherwise a reader that refused nearly everything would pass.
    EXPECT_GT(FuzzRoundTrips(FuzzPieces(), FormatTextCanonical, 12345), 200);
    EXPECT_GT(FuzzRoundTrips(FuzzPieces(), FormatTextLocal, 777), 200);
    EXPECT_GT(FuzzRoundTrips(FuzzPieces(), FormatTextFile, 31337), 200);
}

TEST_F(NumberFormatTest, RandomTextsRoundTripUnderTheProcessLocale) {
    std::vector<std::string> pieces = FuzzPieces();
    // The locale's own symbols are added because their characters can clash with the grammar, such
    // as a currency symbol that is the backslash byte.
    pieces.push_back(g_intlSettings.currencySymbol);
    pieces.push_back(g_intlSettings.amPmText);
    // These byte pairs are characters in code page 932 only; in a single-byte code page they would
    // be unrelated letters.
    if (GetACP() == 932) {
        // Full-width digits and letters fold to the grammar's symbols; kanji and the
        // yen sign (the backslash byte) must stay whole characters.
        for (const char* piece :
             {"\x82\x4F", "\x81\x94", "\x82\x85", "\x89\x7E", "\x5C", "\x81\x8F", "\x82\xA0", "\xB6\xDE"})
            pieces.push_back(piece);
    }
    EXPECT_GT(FuzzRoundTrips(pieces, FormatTextLocal, 4242), 200);
    EXPECT_GT(FuzzRoundTrips(pieces, FormatTextCanonical, 99), 200);
}

//===----------------------------------------------------------------------===//
// Hostile texts
//===----------------------------------------------------------------------===//

std::string Repeat(const std::string& piece, int count, const std::string& separator) {
    // The separator goes between the pieces and not after the last: four pieces of 250 characters
    // joined by ";" make 4 * 250 + 3 = 1003 characters.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? separator : "") + piece;
    return text;
}

/// A text placed so that its terminator is the last byte before an inaccessible page:
/// any read past the end faults.
class GuardedText {
public:
    // Commits four pages and closes the last one. If the allocation fails m_base stays null, which
    // Ok reports; test it before calling Place.
    GuardedText() {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        m_page = info.dwPageSize;
        m_base =
            static_cast<char*>(VirtualAlloc(nullptr, m_page * 4, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        // VirtualProtect fails when it gets no place to store the old protection, so the variable
        // is needed although its value is not used.
        DWORD old = 0;
        if (m_base)
            VirtualProtect(m_base + m_page * 3, m_page, PAGE_NOACCESS, &old);
    }
    ~GuardedText() {
        // MEM_RELEASE frees the whole reservation and requires a size of 0. The object owns the
        // pages and must not be copied, or both copies would release them.
        if (m_base)
            VirtualFree(m_base, 0, MEM_RELEASE);
    }
    // Texts are aligned to the end of the third page. With 4096-byte pages that end is at 12288,
    // so "0E" starts at 12285 and its terminator is at 12287. Each call overwrites the text before
    // it, and a text longer than three pages less one byte would start before the allocation.
    const char* Place(const std::string& text) {
        char* end = m_base + m_page * 3;
        char* start = end - text.size() - 1;
        std::memcpy(start, text.c_str(), text.size() + 1);
        return start;
    }
    // The longest text used is 5000 characters and needs 5001 bytes with its terminator, which is
    // the least that "more than 5000" allows.
    bool Ok() const { return m_base != nullptr && m_page * 3 > 5000; }

private:
    size_t m_page = 0;
    char* m_base = nullptr;
};

TEST_F(NumberFormatTest, HostileTextsAreRefusedWithoutReadingPastTheEnd) {
    GuardedText guard;
    ASSERT_TRUE(guard.Ok());
    struct Case {
        std::string text;
        bool accepted;
        int offset; // where reading stopped, when refused
    };
    // Two limits show in the offsets. Texts of 1024 characters or more stop at 1023, whatever they
    // contain. 1023 blanks pass that limit but stop at 255, where the section's token list is
    // full, and so do 600 zeros. Short unfinished words are no error: "AM/" and "Gener" are
    // accepted as text.
    const Case cases[] = {
        {std::string(5000, '0'), false, 1023},
        {std::string(1024, 'x'), false, 1023},
        {std::string(1023, ' '), false, 255}, // more tokens than a section holds
        {std::string(600, '0'), false, 255},
        // Reads, but the file form, which escapes every literal, would not fit.
        {Repeat(std::string(250, 'x'), 4, ";"), false, 1003},
        {"\"" + std::string(700, 'q') + "\"", false, 0},
        {std::string(300, ';'), false, 4},
        {"\"", false, 0},
        {"0\"abc", false, 1},
        {"[", false, 0},
        {"[[[[", false, 0},
        {"]]]]", true, 0},
        {"[>", false, 0},
        {"[Color", false, 0},
        {"0E", false, 2},
        {"0E+", true, 0},
        {"*", false, 1},
        {"\\", false, 1},
        {"_", false, 1},
        {"[s].", true, 0},
        {"ss.", true, 0},
        {"AM/", true, 0},
        {"Gener", true, 0},
        {std::string(200, '*'), false, 2},
        {std::string(100, '[') + std::string(100, ']'), false, 0},
    };
    for (const Case& c : cases) {
        // Placed once and read in the three modes, so each mode's symbols are tried against the
        // same closed page.
        const char* text = guard.Place(c.text);
        for (int mode : {FormatTextLocal, FormatTextCanonical, FormatTextFile}) {
            NumberFormatRecord r;
            int error = -1;
            bool ok = r.Parse(text, &error, mode);
            // Where the yen sign is the backslash byte, a lone one is the currency.
            const bool yenBackslash = c.text == "\\" && FormatSymbolsForMode(mode).chars[FmtSymEscape] != '\\';
            EXPECT_EQ(ok, c.accepted || yenBackslash) << c.text.substr(0, 40) << " mode " << mode;
            // The offset in an accepted row is a mere filler, so it is compared only where a
            // refusal was expected. An unexpected refusal has already failed the check above.
            if (!ok && !c.accepted) {
                EXPECT_EQ(error, c.offset) << c.text.substr(0, 40) << " mode " << mode;
            }
        }
    }
    // A lead byte with nothing after it ends a text damaged in a double-byte code page.
    if (GetACP() == 932) {
        NumberFormatRecord r;
        int error = -1;
        // The offset is that of the lead byte, not of the end. Taking two bytes here would swallow
        // the terminator and run on into the closed page.
        EXPECT_FALSE(r.Parse(guard.Place("0\x82"), &error, FormatTextCanonical));
        EXPECT_EQ(error, 1);
        EXPECT_TRUE(r.Parse(guard.Place("0\x82\xA0"), &error, FormatTextCanonical));
    }
    NumberFormatRecord r;
    EXPECT_TRUE(r.Parse(nullptr, nullptr, FormatTextCanonical)); // none is the empty text
}

TEST_F(NumberFormatTest, ATokenCutShortByTheListEndsTheWalk) {
    // A token whose operand the list's length cuts off has no size, so that neither
    // the writer nor the renderer reads its operand past the list.
    struct Case {
        // The bytes of a list holding one token, complete or cut short, and the size expected for
        // it; 0 stands for a token that does not fit.
        std::vector<uint8_t> list;
        size_t size;
    };
    // FmtDigitZero takes one operand byte and FmtElapsedSeconds two, so the latter has size 3 when
    // complete and 0 with one or no operand. FmtDecimalPoint has no operand and fits in a single
    // byte.
    const Case cases[] = {
        {{FmtDigitZero, 0}, 2},
        {{FmtDigitZero}, 0},
        {{FmtHour2}, 0},
        {{FmtElapsedSeconds, 2, 0}, 3},
        {{FmtElapsedSeconds, 2}, 0},
        {{FmtElapsedSeconds}, 0},
        {{FmtLiteral}, 0},
        {{FmtQuoted, 'a'}, 0},
        {{FmtDecimalPoint}, 1},
    };
    for (const Case& c : cases) {
        const uint8_t* begin = c.list.data();
        const uint8_t* end = begin + c.list.size();
        // The code is cast to int because a uint8_t would be printed as a character.
        EXPECT_EQ(c.size, FormatTokenSize(begin, end))
            << "code " << int(c.list[0]) << ", " << c.list.size() << " bytes";
        int visited = 0;
        for (FormatTokenCursor t(begin, end); !t.Done(); t.Next())
            ++visited;
        // A complete token fills its list, so the cursor visits exactly one. With size 0 it must
        // be done before the first step: moving on by 0 bytes would never reach the end.
        EXPECT_EQ(c.size == 0 ? 0 : 1, visited) << "code " << int(c.list[0]);
    }
}

} // namespace
