// Number scanning and typed entries: the canonical conversion, the scanner's edge
// cases in the canonical symbols (the same under every locale), and the entry parser
// under en_US, de_DE and ja_JP, each table checking the locale and skipping elsewhere.
#include "model/entry_parsing.h"

#include "values/formula_value.h"
#include "foundation/mbcs_strings.h"
#include "foundation/resource_strings.h"
#include "model/dates.h"
#include "model/intl_settings.h"
#include "model/number_format.h"
#include "resources/string_ids.h"

#include "scoped_language_library.h"
#include "user_locale.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The mode argument of ScanNumberText and ParseValueText. Local mode takes its symbols from the
// locale and the language's strings, canonical mode takes "." "," "E" "%" "-" and "/" under each
// of them.
constexpr int kLocal = 0;
constexpr int kCanonical = 1;
/// A suggested format id no entry suggests, to see that an entry leaves it alone.
constexpr uint16_t kUntouched = 999;

// Sets the code page up once and reads the locale and today's date again before each test. A test
// whose table is written in one locale's symbols first asks IsEnglishUs, IsGerman or IsJapanese
// and skips if the answer is no, so a single run covers the tables of one locale at most. The
// tests in canonical symbols have no such guard and run everywhere.
class EntryParsingTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }

    void SetUp() override {
        LoadUserLocale();
        // The tests take the year of an entry without one from this cached date: "3/4" is expected
        // to be March 4 of CachedToday().year.
        CachedToday().SetToday();
    }

    static LANGID Language() { return LANGIDFROMLCID(GetUserDefaultLCID()); }
    // Language and code page must both match, since the tables spell symbols as bytes: 0x80 is the
    // euro sign in code page 1252 but not in 932. A process running under the UTF-8 code page fits
    // none of the three checks, and the locale tables are then skipped.
    static bool IsEnglishUs() {
        return Language() == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US) && GetACP() == 1252;
    }
    static bool IsGerman() {
        return Language() == MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN) && GetACP() == 1252;
    }
    static bool IsJapanese() {
        return Language() == MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN) && GetACP() == 932;
    }

    /// The serial of a date and time, as the date code computes it.
    static double Serial(int year, int month, int day, int hour = 0, int minute = 0) {
        // The seconds are not set here; the one table row with seconds, "12:30:45", works its
        // fraction of a day out itself.
        DateRec date;
        date.year = static_cast<int16_t>(year);
        date.month = static_cast<int16_t>(month);
        date.day = static_cast<int16_t>(day);
        date.hour = static_cast<int16_t>(hour);
        date.minute = static_cast<int16_t>(minute);
        // An EXPECT, because gtest's ASSERT macros return without a value and so do not compile in
        // a function that returns a double. If the conversion fails, the test is marked as failed
        // but still goes on with the serial it got.
        EXPECT_TRUE(date.ToSerialDateTime());
        return date.serial;
    }
};

//===----------------------------------------------------------------------===//
// TextToDouble and ParseInteger
//===----------------------------------------------------------------------===//

TEST_F(EntryParsingTest, TextToDoubleGivesTheNearestDouble) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"1.5", 1.5},
        {"+1", 1},
        {"-2.25", -2.25},
        {".5", 0.5},
        {"5.", 5},
        {"1e5", 1e5},
        {"1E+3", 1000},
        {"1E-3", 0.001},
        {"0.1", 0.1},
        {"9007199254740993", 9007199254740992.0}, // half way: to even
        {"123456789012345678901234567890", 1.2345678901234568e29},
        {"1E+308", 1e308},
        {"1.7976931348623157E+308", DBL_MAX},
        {"4.9E-324", 4.9406564584124654e-324},
        {"2.2250738585072014E-308", DBL_MIN},
        // Too small for a double is zero, and zero has no sign.
        {"1E-999", 0},
        {"-1E-999", 0},
        {"-0", 0},
        {"0E+99999999999999999999", 0},
    };
    for (const auto& c : cases) {
        // Starts at a value no row expects, so a conversion that reports success without storing a
        // number is caught.
        double number = -7;
        EXPECT_TRUE(TextToDouble(c.text, number)) << c.text;
        // Compared exactly, not within a tolerance: a neighbour of the nearest double is already a
        // wrong result.
        EXPECT_EQ(number, c.expected) << c.text;
        // Needed beside the comparison above because -0.0 == 0.0 holds. Only a zero with its sign
        // set fails here; -2.25 has the sign bit too and passes.
        EXPECT_FALSE(std::signbit(number) && number == 0) << c.text;
    }
}

TEST_F(EntryParsingTest, TextToDoubleRefusesWhatIsNoCanonicalNumber) {
    // Beyond the largest double is no number (it once read as 0); nor is anything that
    // a conversion through the regional settings would have accepted besides digits.
    for (const char* text : {"1E999", "-1E999", "1.8E+308", "1E+99999999999999999999",
                             "",      "+",      ".",        "E5",
                             "1E",    "1E+",    "1,5",      "1,000",
                             "1.5x",  " 1",     "1 ",       "$5",
                             "(5)",   "inf",    "nan",      "0x10",
                             "1..2"}) {
        // Not 0, so the check below shows that a refusal really stores 0. ScanNumberText differs
        // here: it leaves the caller's number as it was.
        double number = -7;
        EXPECT_FALSE(TextToDouble(text, number)) << text;
        EXPECT_EQ(number, 0) << text;
    }
    double number = -7;
    // For a null text only the refusal is checked, not what becomes of the number.
    EXPECT_FALSE(TextToDouble(nullptr, number));
}

// ParseInteger passes over leading blanks and tabs, takes one sign, and reads digits up to the
// first other character: "\t+5x" is 5 and "1 2" is 1. With no digit at that place the result is 0,
// as for "--1". A value out of range becomes the nearer limit and does not wrap round, so
// 2147483648 gives 2147483647.
TEST_F(EntryParsingTest, ParseIntegerSaturates) {
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"42", 42},
        {"  -17", -17},
        {"\t+5x", 5},
        {"1 2", 1},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"--1", 0},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"99999999999999999999999999999", INT32_MAX},
        {"-99999999999999999999999999999", INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInteger(c.text), c.expected) << c.text;
    EXPECT_EQ(ParseInteger(nullptr), 0);
}

//===----------------------------------------------------------------------===//
// ScanNumberText
//===----------------------------------------------------------------------===//

TEST_F(EntryParsingTest, ScanNumberTextReadsOneNumber) {
    // The strings built here must live as long as the table, which keeps only their c_str()
    // pointers.
    const std::string hugeInteger = "1" + std::string(250, '0'); // nearly the whole work area
    // The consumed count includes leading blanks, so "  12" takes 4, but nothing after the number:
    // "12%" and "12 abc" both stop after 2. What follows decides whether there is a number at all,
    // for "12abc" without the blank is refused in the test of refusals below.
    const struct {
        const char* text;
        bool integersOnly;
        double expected;
        size_t consumed;
    } cases[] = {
        {"12", false, 12, 2},     {"  12", false, 12, 4},
        {"+12", false, 12, 3},    {"-12", false, -12, 3},
        {"1.5", false, 1.5, 3},   {".5", false, 0.5, 2},
        {"5.", false, 5, 2},      {"1e3", false, 1000, 3},
        {"2E+3", false, 2000, 4}, {"2e-3", false, 0.002, 4},
        {"1e-999", false, 0, 6},  {"12 abc", false, 12, 2},
        {"12,5", false, 12, 2},   {"12%", false, 12, 2},
        {"12)", false, 12, 2},    {"-7", true, -7, 2},
        {"42;", true, 42, 2},     {hugeInteger.c_str(), false, 1e250, hugeInteger.size()},
    };
    for (const auto& c : cases) {
        const char* position = c.text;
        double number = -1;
        // An ASSERT, since after a refusal the number and the position hold nothing worth
        // comparing.
        ASSERT_TRUE(ScanNumberText(position, number, kCanonical, c.integersOnly)) << c.text;
        EXPECT_EQ(number, c.expected) << c.text;
        EXPECT_EQ(size_t(position - c.text), c.consumed) << c.text;
    }
}

// Plain decimals, what formulas and files nearly always hold, are read on a short
// path of their own; every one must still be the double the C runtime reads, bit for
// bit, on both sides of the lengths where that path gives way to the full scanner.
TEST_F(EntryParsingTest, ScanNumberTextReadsPlainDecimalsAsTheRuntimeDoes) {
    // Scans the number with other text behind it, but gives strtod the number alone, so that the
    // follower cannot affect the expected value. The ASSERT leaves only this lambda, not the test
    // that calls it.
    const auto expectSameAsRuntime = [](const std::string& number, const char* after) {
        const std::string text = number + after;
        const char* position = text.c_str();
        double scanned = -1;
        ASSERT_TRUE(ScanNumberText(position, scanned, kCanonical, false)) << text;
        // Comparing the bits is stricter than ==: it tells 0 from -0 and lets no rounding
        // difference pass, not even in the last bit.
        EXPECT_EQ(std::bit_cast<uint64_t>(scanned),
                  std::bit_cast<uint64_t>(std::strtod(number.c_str(), nullptr)))
            << text;
        // The position must stop right behind the number: with "*2" behind it, "1.05*2" is read up
        // to the "*".
        EXPECT_EQ(size_t(position - text.c_str()), number.size()) << text;
    };
    // The lengths run from one digit to seventeen. 9007199254740993 is 2^53 + 1, which no double
    // holds, so its digits cannot simply be gathered into a double without rounding.
    const char* const plainNumbers[] = {"0",
                                        "0.0",
                                        "000",
                                        "007",
                                        "0.1",
                                        "0.2",
                                        "0.3",
                                        "1.05",
                                        "2.675",
                                        "100",
                                        "65535",
                                        "65536",
                                        "5.",
                                        "999999999999999",
                                        "99999999999999.9",
                                        "0.000000000000001",
                                        "123456789012345",
                                        "1234567890123456",
                                        "9007199254740993",
                                        "1.7976931348623157"};
    for (const char* number : plainNumbers)
        expectSameAsRuntime(number, "");

    // The fixed seed gives the same texts on every run, so a failing one comes up again at the
    // same step.
    std::mt19937_64 random(20261228);
    // Followers that end a number without spoiling it. A letter, a colon or a second point is
    // missing on purpose of the table: those turn the whole text into no number.
    const char* const afters[] = {"", ")", ",", "+", " ", "%", "*2", ";"};
    for (int i = 0; i < 100000; ++i) {
        // Gives 1 to 18 digits. Leading zeros are allowed, so a long text may still hold a small
        // value.
        const int digits = 1 + static_cast<int>(random() % 18);
        std::string number;
        for (int d = 0; d < digits; ++d)
            number += static_cast<char>('0' + random() % 10);
        // For three digits this draws 0 to 4. 1 and 2 put the point between digits, 3 puts it at
        // the end as in "123.", and 4 leaves it out. 0 is moved to 1 below, so the text starts
        // with a digit and forms such as ".5" are left to the tables.
        const auto point = random() % (digits + 2); // past the digits: no point
        if (point <= static_cast<uint64_t>(digits))
            number.insert(point == 0 ? 1 : point, ".");
        expectSameAsRuntime(number, afters[random() % std::size(afters)]);
        // A failed ASSERT in the lambda does not stop this loop, so without this check one fault
        // could be reported up to 100000 times.
        if (HasFailure())
            return;
    }
}

// The parser skips the scanner where CanonicalNumberMayStartWith rules a number out;
// the scanner must read none there, whatever follows the first byte.
TEST_F(EntryParsingTest, NoCanonicalNumberStartsWhereThePreCheckRulesItOut) {
    // Starts at 1 because a zero byte would end the text. Only one direction is tested: a byte the
    // pre-check lets through need not start a number, but where it says no the scanner must agree,
    // or the parser would miss numbers by skipping it.
    for (int byte = 1; byte < 256; ++byte) {
        if (CanonicalNumberMayStartWith(static_cast<char>(byte)))
            continue;
        // The last one is the full-width zero of code page 932. It follows the byte under test
        // with two more bytes above 0x7F or in the letter range, in case that byte is itself the
        // lead byte of a character.
        for (const char* rest : {"1", "5.5", " 1", "\x82\x4F"}) {
            const std::string text = std::string(1, static_cast<char>(byte)) + rest;
            const char* position = text.c_str();
            double number = -1;
            EXPECT_FALSE(ScanNumberText(position, number, kCanonical, false)) << "byte " << byte;
        }
    }
}

TEST_F(EntryParsingTest, ScanNumberTextRefusesAndStaysPut) {
    // 301 characters, against the 251 that are read in the test above. Its value, 1e300, would
    // still fit a double, so it is the length that has it refused.
    const std::string tooLong = "1" + std::string(300, '0'); // longer than the work area
    // A number with a letter, a colon, a "!" or a second point right behind it is refused whole,
    // not read up to that character. With integersOnly the same holds for a point or an exponent:
    // "1.5" gives no number rather than 1.
    const struct {
        const char* text;
        bool integersOnly;
    } cases[] = {
        {"", false},      {" ", false},      {"-", false},
        {"+-1", false},   {"- 1", false},    {".", false},
        {"-.", false},    {"1e", false},     {"1e+", false},
        {"1ex", false},   {"12abc", false},  {"1.2.3", false},
        {"12:30", false}, {"12!", false},    {"12\\", false},
        {"1e999", false}, {"-1e999", false}, {"1.5", true},
        {"1e3", true},    {"5.", true},      {tooLong.c_str(), false},
    };
    for (const auto& c : cases) {
        const char* position = c.text;
        double number = -1;
        EXPECT_FALSE(ScanNumberText(position, number, kCanonical, c.integersOnly)) << c.text;
        // A refusal changes neither the position nor the number, so the caller can try another
        // reading from the same place.
        EXPECT_EQ(position, c.text) << c.text;
        EXPECT_EQ(number, -1) << c.text;
    }
}

TEST_F(EntryParsingTest, ScanNumberTextReadsTheModesDecimalPoint) {
    const MbcsChar decimal = LocalFormatSymbols().chars[FmtSymDecimalPoint];
    if (decimal == '.')
        GTEST_SKIP() << "the locale's decimal point is the canonical one";
    // The rest of the array is zero. It has room for the "1", a decimal point of one or two bytes,
    // the "5" and the end of the text.
    char text[8] = "1";
    CSSCharPutEnd(CSSCharPut(text + 1, decimal), '5');
    const char* position = text;
    double number = 0;
    ASSERT_TRUE(ScanNumberText(position, number, kLocal, false));
    EXPECT_EQ(number, 1.5);
    position = "1.5";
    // Two outcomes are right for "1.5" where the point is another character: a refusal, or a
    // number that ends before the ".". Only reading the text to its end is a failure.
    EXPECT_FALSE(ScanNumberText(position, number, kLocal, false) && *position == '\0');
}

//===----------------------------------------------------------------------===//
// ParseValueText
//===----------------------------------------------------------------------===//

enum class Kind { Text, Number, Logical, Error };

// One entry and what the parser must make of it. The defaults stand for a plain number typed in
// local mode into a cell of general format, so most rows stop early. The fields are filled by
// position: a row that names the mode must spell out the format and the cell's kind before it.
struct EntryCase {
    const char* text;
    Kind kind;
    double number = 0; ///< the number, the logical (0 or 1) or the error code
    // The default expects the parser to leave the caller's format id alone, as it does for plain
    // numbers, logicals and errors.
    uint16_t format = kUntouched;
    // The kind of format the cell already has can decide the reading: "3/4" is a date in a general
    // cell but 0.75 with ZtFractionType.
    int currentKind = ZtGeneralType;
    int mode = kLocal;
};

constexpr Kind T = Kind::Text;
constexpr Kind N = Kind::Number;

// Runs each row with a value and a format id set beforehand, so it can tell what the parser wrote
// from what it left alone. A row of kind Text demands that both are unchanged. A failed ASSERT
// ends this function and with it the remaining rows, but the calling test goes on.
void CheckEntries(const EntryCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const EntryCase& c = cases[i];
        FormulaValue value;
        // No row expects -42, so a stale value cannot pass for a result.
        value.SetNumber(-42);
        uint16_t format = kUntouched;
        const bool read = ParseValueText(value, c.text, &format, c.currentKind, c.mode);
        // Adds the entry and its mode to the failures reported in the rest of this pass; without
        // it they would not say which row they belong to.
        SCOPED_TRACE(testing::Message() << "entry \"" << c.text << "\" mode " << c.mode);
        if (c.kind == Kind::Text) {
            EXPECT_FALSE(read);
            ASSERT_TRUE(value.IsNumber());
            EXPECT_EQ(value.GetNumber(), -42);
            EXPECT_EQ(format, kUntouched);
            continue;
        }
        ASSERT_TRUE(read);
        EXPECT_EQ(format, c.format);
        switch (c.kind) {
        case Kind::Number:
            ASSERT_TRUE(value.IsNumber());
            // Allows a few units in the last place, since percentages, fractions and times are the
            // outcome of arithmetic: 12% is 12 times 0.01.
            EXPECT_DOUBLE_EQ(value.GetNumber(), c.number);
            // "-0" and "(0)" must both give a zero without a sign, which the comparison above
            // cannot see.
            EXPECT_FALSE(value.GetNumber() == 0 && std::signbit(value.GetNumber()));
            break;
        case Kind::Logical:
            ASSERT_TRUE(value.IsLogical());
            EXPECT_EQ(value.GetLogical(), c.number);
            break;
        case Kind::Error:
            ASSERT_TRUE(value.IsError());
            EXPECT_EQ(value.GetErrorCode(), c.number);
            break;
        // Not reached, as Text rows leave through the continue above.
        case Kind::Text:
            break;
        }
    }
}

// Takes the row count from the array. Inside this template N is that size and hides the Kind
// constant of the same name.
template <size_t N>
void CheckEntries(const EntryCase (&cases)[N]) {
    CheckEntries(cases, N);
}

TEST_F(EntryParsingTest, EnglishNumbersSeparatorsAndSigns) {
    if (!IsEnglishUs())
        GTEST_SKIP() << "en_US only";
    const std::string tooLarge = "1" + std::string(309, '0');
    // About 1.1e299, which a double could hold, so it is refused for its length. tooLarge stands
    // for 1e309, beyond the largest double.
    const std::string tooLong = std::string(300, '1');
    // A thousands separator needs a digit before it and at least three behind it: "1,2345" is
    // 12345, while "1,23" and "123," are text. A negative number has one mark only, a sign or a
    // pair of parentheses, so "(-5)" and "-(5)" are text. Blanks around the number do no harm. An
    // exponent suggests format 11; separators alone suggest nothing.
    const EntryCase cases[] = {
        {"42", N, 42},
        {" 42 ", N, 42},
        {"+5", N, 5},
        {"-5", N, -5},
        {".5", N, 0.5},
        {"5.", N, 5},
        {"(5)", N, -5},
        {"(0)", N, 0},
        {"-0", N, 0},
        {"1,234.5", N, 1234.5},
        {"1,2345", N, 12345},
        {"1,234,567", N, 1234567},
        {"1,23", T},
        {",123", T},
        {"123,", T},
        {"1,,234", T},
        {"1.5,000", T}, // a thousands separator in the decimals is out of place
        {"--5", T},
        {"+-5", T},
        {"(-5)", T},
        {"-(5)", T},
        {"((5))", T},
        {"(5", T},
        {"5)", T},
        {"-", T},
        {".", T},
        {",", T},
        {"%", T},
        {"()", T},
        {"12abc", T},
        {"1.2.3", T},
        {"1e3", N, 1000, 11},
        {"1E-3", N, 0.001, 11},
        {"-1e+2", N, -100, 11},
        {"1e", T},
        {"1e+x", T},
        {"1e3e4", T},
        {"1e999", T},
        {"-1e999", T},
        {tooLarge.c_str(), T},
        {tooLong.c_str(), T},
    };
    CheckEntries(cases);
}

TEST_F(EntryParsingTest, EnglishCurrencyAndPercent) {
    if (!IsEnglishUs())
        GTEST_SKIP() << "en_US only";
    // An amount suggests format 5, or 7 if it has a decimal point; a percentage 9 or 10 by the
    // same rule. One currency symbol may stand before or after the number, inside or outside the
    // parentheses, but "5 $" with a blank between is text. A symbol cannot be combined with an
    // exponent or a percent sign, nor an exponent with a percent sign.
    const EntryCase cases[] = {
        {"$1,234", N, 1234, 5},
        {"$1,234.50", N, 1234.5, 7},
        {"-$5", N, -5, 5},
        {"$-5", N, -5, 5},
        {"($5)", N, -5, 5},
        {"$(5)", N, -5, 5},
        {"5$", N, 5, 5},
        {"$.5", N, 0.5, 7},
        {"$", T},
        {"$$5", T},
        {"$5$", T},
        {"-$-5", T},
        {"$5e3", T},
        {"$5%", T},
        {"5 $", T},
        {"12%", N, 0.12, 9},
        {"12.5%", N, 0.125, 10},
        {"(5%)", N, -0.05, 9},
        {"1e2%", T},
        {"5%%", T},
    };
    CheckEntries(cases);

    // A percentage is the number times 0.01, not divided by 100.
    FormulaValue value;
    ASSERT_TRUE(ParseValueText(value, "57%", nullptr, ZtGeneralType, kLocal));
    // Compared exactly here, because the two candidates differ only in the last bits and the
    // tolerance in CheckEntries would accept either.
    EXPECT_EQ(value.GetNumber(), 57 * 0.01);
    EXPECT_NE(value.GetNumber(), 0.57);
}

// Needs no locale guard. Upper and lower case are equal, but the name must be the whole entry:
// "TRUE " is text although " 42 " is a number. Neither a logical nor an error suggests a format.
TEST_F(EntryParsingTest, LogicalAndErrorValues) {
    // The names and the error texts are the same in every locale while the function
    // names are the English ones.
    const EntryCase cases[] = {
        {"TRUE", Kind::Logical, 1},
        {"true", Kind::Logical, 1},
        {"True", Kind::Logical, 1},
        {"FALSE", Kind::Logical, 0},
        {"false", Kind::Logical, 0, kUntouched, ZtGeneralType, kCanonical},
        {" TRUE", T},
        {"TRUE ", T},
        {"TRUEX", T},
        {"TR-UE", T},
        {"#NULL!", Kind::Error, kErrorNull},
        {"#DIV/0!", Kind::Error, kErrorDiv0},
        {"#value!", Kind::Error, kErrorValue},
        {"#REF!", Kind::Error, kErrorRef},
        {"#NAME?", Kind::Error, kErrorName},
        {"#NUM!", Kind::Error, kErrorNum},
        {"#n/a", Kind::Error, kErrorNA, kUntouched, ZtGeneralType, kCanonical},
        {"#FORMULA!", T},
        {"#REF", T},
        {"#N/A ", T},
        {"#", T},
        {"", T},
    };
    CheckEntries(cases);
    FormulaValue value;
    EXPECT_FALSE(ParseValueText(value, nullptr, nullptr, ZtGeneralType, kLocal));
}

TEST_F(EntryParsingTest, EnglishFractionsDatesAndTimes) {
    if (!IsEnglishUs())
        GTEST_SKIP() << "en_US only";
    const int year = CachedToday().year;
    // A fraction in a general cell needs a whole part and a blank before it; the quotient is then
    // added, so "1 3/1.5" is 1 + 2 = 3. Without the whole part "3/4" is a date, and "13/4" is text
    // as there is no month 13. "1 3/4 " with a blank at the end is text, unlike a plain number. A
    // time is a part of a day: 12:30 is 750 of 1440 minutes, 0.52083.
    const EntryCase cases[] = {
        {"1 3/4", N, 1.75, 13},
        {"  1  3 / 4", N, 1.75, 13},
        {"0 1/2", N, 0.5, 13},
        {"1 3/1.5", N, 3, 13},
        {"1 3/1e1", N, 1.3, 13},
        {"3/4", N, Serial(year, 3, 4), 14},
        {"3/4", N, 0.75, 13, ZtFractionType},
        {"3 /4", N, 0.75, 13, ZtFractionType},
        {"1 3/0", T},
        {"-1 3/4", T},
        {"1 3/4 ", T},
        {"1 3/", T},
        {"1 3/-4", T},
        {"13/4", T},
        {"1 3/1e-320", T}, // the quotient would be infinite
        {"3/4/99", N, Serial(1999, 3, 4), 14},
        {"12:30", N, 0.5208333333333334, 20},
        {"12:30 PM", N, 0.5208333333333334, 18},
        {"3/4/99 12:30", N, Serial(1999, 3, 4, 12, 30), 22},
        {"4-Mar-99", N, Serial(1999, 3, 4), 15},
        {"12:30:45", N, (12 * 3600 + 30 * 60 + 45) / 86400.0, 21},
        {"12:30x", T},
        {"13/13/99", T},
    };
    CheckEntries(cases);
}

TEST_F(EntryParsingTest, TheCodePagesNoBreakSpaceReadsAsABlank) {
    // The number formatter writes every blank as the code page's no-break space, so a
    // formatted date or time must read back. Code page 1252 has one at 0xA0; in code
    // page 932 that byte is a character of its own (and the trail byte of others),
    // and its no-break space is the plain blank.
    if (IsEnglishUs() || IsGerman()) {
        ASSERT_EQ('\xA0', MbcsNoBreakSpace());
        // The literals are split because a hex escape takes in every hex digit that follows:
        // "\xA05" would be one escape too large for a char, not a no-break space and a 5. Join
        // none of these pieces.
        const EntryCase cases[] = {
            {"\xA0"
             "5\xA0",
             N, 5},
            {"1\xA0"
             "3/4",
             N, 1.75, 13},
            {"12:30\xA0", N, 0.5208333333333334, 20},
            {IsGerman() ? "4.3.1999\xA0"
                          "12:30"
                        : "3/4/99\xA0"
                          "12:30",
             N, Serial(1999, 3, 4, 12, 30), 22},
            {"\xA0TRUE", T}, // a logical is its name alone
        };
        CheckEntries(cases);
        if (IsEnglishUs()) {
            // The AM/PM form is tried under en_US only. With seconds it suggests format 19, where
            // "12:30 PM" suggests 18.
            const EntryCase english[] = {{"12:30:00\xA0PM", N, 0.5208333333333334, 19}};
            CheckEntries(english);
        }
    } else if (IsJapanese()) {
        ASSERT_EQ(' ', MbcsNoBreakSpace());
        // Here 0xA0 must not pass for a blank. In "\x81\xA0" it is the second half of one
        // character, so code that swaps single bytes would leave a lone lead byte behind.
        const EntryCase cases[] = {
            {"5\xA0", T},
            {"\xA0"
             "5",
             T},
            {"1\xA0"
             "3/4",
             T},
            {"12:30\xA0", T},
            {"12:30\x81\xA0", T}, // 0xA0 as the trail byte of a double-byte character
            {"1\x81\xA0"
             "3/4",
             T},
            {"12:30 ", N, 0.5208333333333334, 20},
        };
        CheckEntries(cases);
    } else {
        GTEST_SKIP() << "en_US, de_DE and ja_JP only";
    }
}

TEST_F(EntryParsingTest, CanonicalModeIgnoresTheLocalesSymbols) {
    // Canonical symbols whatever the locale; the currency symbol is always the locale's.
    const int year = CachedToday().year;
    // Runs under each locale. Under de_DE this is where the modes part: "12.5%" is text in local
    // mode but 0.125 here.
    const EntryCase cases[] = {
        {"1,234.5", N, 1234.5, kUntouched, ZtGeneralType, kCanonical},
        {"12.5%", N, 0.125, 10, ZtGeneralType, kCanonical},
        {"1.5E+3", N, 1500, 11, ZtGeneralType, kCanonical},
        {"1 1/2", N, 1.5, 13, ZtGeneralType, kCanonical},
        {"1,23", T, 0, kUntouched, ZtGeneralType, kCanonical},
        {"12:30", N, 0.5208333333333334, 20, ZtGeneralType, kCanonical},
    };
    CheckEntries(cases);
    (void)year;
}

TEST_F(EntryParsingTest, GermanEntries) {
    if (!IsGerman())
        GTEST_SKIP() << "de_DE only";
    // A user can change the separators and the currency symbol without changing the locale, so the
    // language check does not settle them. With other symbols the rows below would fail for no
    // fault of the parser.
    ASSERT_EQ(g_intlSettings.decimalSeparator, ',');
    ASSERT_EQ(g_intlSettings.thousandsSeparator, '.');
    ASSERT_STREQ(g_intlSettings.currencySymbol, "\x80"); // the euro sign
    // Point and comma change places: "1.2345" is 12345 and "1,5" is 1.5. A point with fewer than
    // three digits behind it is no thousands separator, which leaves "1.2.3" to be read as a date,
    // day first: 1 February 2003. For the same reason "12.5%" is text.
    const EntryCase cases[] = {
        {"1.234,5", N, 1234.5},
        {"1,5", N, 1.5},
        {"1.2345", N, 12345},
        {"1.234.567", N, 1234567},
        {",5", N, 0.5},
        {"1,5.000", T},
        {"1,2,3", T},
        {"1,5e3", N, 1500, 11},
        {"-2E-1", N, -0.2, 11},
        {"1e999", T},
        {"5\x80", N, 5, 5},
        {"\x80"
         "5",
         N, 5, 5},
        {"-5\x80", N, -5, 5},
        {"1.234,50\x80", N, 1234.5, 7},
        {"(5\x80)", N, -5, 5},
        {"$5", T},
        {"5\x80\x80", T},
        {"12%", N, 0.12, 9},
        {"12,5%", N, 0.125, 10},
        {"12.5%", T},
        {"1 3/4", N, 1.75, 13},
        {"1 3/1,5", N, 3, 13},
        {"3/4", N, 0.75, 13, ZtFractionType},
        {"-1 3/4", T},
        {"TRUE", Kind::Logical, 1},
        {"#DIV/0!", Kind::Error, kErrorDiv0},
        {"3.4.1999", N, Serial(1999, 4, 3), 14},
        {"1.2.3", N, Serial(2003, 2, 1), 14},
        {"12:30", N, 0.5208333333333334, 20},
        {"3.4.1999 12:30", N, Serial(1999, 4, 3, 12, 30), 22},
        // Canonical mode keeps "." and "," whatever the locale says.
        {"1,234.5", N, 1234.5, kUntouched, ZtGeneralType, kCanonical},
        {"1,5", T, 0, kUntouched, ZtGeneralType, kCanonical},
    };
    CheckEntries(cases);
}

TEST_F(EntryParsingTest, JapaneseDoubleByteEntries) {
    if (!IsJapanese())
        GTEST_SKIP() << "ja_JP only";
    // The rows below write the currency symbol as these two bytes, so they mean nothing under
    // another setting.
    ASSERT_STREQ(g_intlSettings.currencySymbol, "\x81\x8F"); // the full-width yen sign
    // A full-width character is two bytes and counts as its plain form: "\x82\x54\x82\x4F\x81\x93"
    // reads as 50% and gives 0.5. The cut-off texts end in a lead byte whose second half would be
    // the terminating zero, so a parser that steps over two bytes there runs past the end of the
    // text.
    const EntryCase cases[] = {
        {"\x82\x50\x82\x51\x82\x52", N, 123},          // full-width digits
        {"\x81\x7C\x82\x50\x81\x44\x82\x54", N, -1.5}, // full-width minus, digits and point
        {"\x82\x54\x82\x4F\x81\x93", N, 0.5, 9},       // full-width percent
        {"\x81\x8F"
         "5",
         N, 5, 5},
        {"\\5", N, 5, 5}, // the half-width yen sign
        {"5\x81\x8F", N, 5, 5},
        {"\x81\x8F"
         "1,234.5",
         N, 1234.5, 7},
        {"$5", T},
        // Texts that end in the middle of a double-byte character.
        {"12\x82", T},
        {"\x82", T},
        {"\x81", T},
        {"1,\x82", T},
        {"1,23\x82", T},
        {"1 3/\x82", T},
        {"1e\x82", T},
        {"#N/A\x81", T},
        {"TRUE\x81", T},
        {"12:30\x81", T},
    };
    CheckEntries(cases);

    // The scanner stops before a cut-off character without reading past the end.
    const char* text = "12\x82";
    double number = 0;
    ASSERT_TRUE(ScanNumberText(text, number, kLocal, false));
    EXPECT_EQ(number, 12);
    // The lone lead byte ends the number but does not spoil it, so 12 is read and the position is
    // left on that byte.
    EXPECT_EQ(*text, '\x82');
    text = "\x82";
    EXPECT_FALSE(ScanNumberText(text, number, kLocal, false));
    // A full-width letter glued to a number is a letter all the same.
    text = "12\x82\x60";
    // The two bytes are a full-width A, so this is refused just as "12abc" is, although the text
    // begins like the one read above.
    EXPECT_FALSE(ScanNumberText(text, number, kLocal, false));
}

TEST_F(EntryParsingTest, LocalModeReadsTheLanguagesSymbols) {
    // A language whose exponent letter, percent sign, minus sign and fraction bar differ
    // from the canonical ones: local mode reads them, canonical mode does not.
    ScopedLanguageLibrary library({{IDS_FORMAT_SYMBOL_FIRST + 3, "D"},
                                   {IDS_FORMAT_SYMBOL_FIRST + 4, "&"},
                                   {IDS_FORMAT_SYMBOL_FIRST + 5, "|"},
                                   {IDS_FORMAT_MINUS, "~"}},
                                  LoadLocalFormatSymbols);
    // Without the replaced strings local mode would read the ordinary symbols and the rows below
    // would test nothing new.
    ASSERT_TRUE(library.Loaded());
    const int year = CachedToday().year;
    const EntryCase cases[] = {
        {"1D3", N, 1000, 11},
        {"~5", N, -5},
        {"12&", N, 0.12, 9},
        {"3|4", N, 0.75, 13}, // a bar that is no date separator makes a fraction in any cell
        {"1 3|4", N, 1.75, 13},
        {"3/4", N, Serial(year, 3, 4), 14},
        {"1E3", T},
        {"-5", T},
        {"12%", T},
        {"1E3", N, 1000, 11, ZtGeneralType, kCanonical},
        {"-5", N, -5, kUntouched, ZtGeneralType, kCanonical},
        {"12%", N, 0.12, 9, ZtGeneralType, kCanonical},
        {"1D3", T, 0, kUntouched, ZtGeneralType, kCanonical},
    };
    CheckEntries(cases);
    // The scanner must use the same replaced symbols as the entry parser. The lower-case "d"
    // serves as the exponent letter too: -2 times 10^2 is -200.
    const char* text = "~2d2";
    double number = 0;
    ASSERT_TRUE(ScanNumberText(text, number, kLocal, false));
    EXPECT_EQ(number, -200);
}

TEST_F(EntryParsingTest, SuggestedFormatMayBeNull) {
    FormulaValue value;
    // "1e3" and "12:30" would suggest formats 11 and 20, so both calls come to a point where a
    // format id is to be stored and there is no place for it.
    ASSERT_TRUE(ParseValueText(value, "1e3", nullptr, ZtGeneralType, kCanonical));
    EXPECT_EQ(value.GetNumber(), 1000);
    ASSERT_TRUE(ParseValueText(value, "12:30", nullptr, ZtGeneralType, kCanonical));
    EXPECT_TRUE(value.IsNumber());
}

} // namespace
