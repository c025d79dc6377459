// Rendering values through number formats: a table of (value, format) -> (text,
// colour) under en_US, de_DE and ja_JP (each skipping elsewhere), text values, the digit
// conversion and the General text, the painter's width helpers, the fraction
// denominator search against the plain scan it replaces, and formats that would
// overrun a buffer or run for ages.
#include "model/number_rendering.h"

#include "values/formula_value.h"
#include "foundation/mbcs_strings.h"
#include "model/dates.h"
#include "model/fraction_finder.h"
#include "model/intl_settings.h"
#include "model/model_value_services.h"
#include "model/number_format.h"
#include "support/program_services.h"
#include "user_locale.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

/// No colour set by the format.
constexpr int64_t kNoColour = -1;
/// A palette colour N - 1 is written kPalette + (N - 1).
constexpr int64_t kPalette = 0x1000000;
constexpr int64_t kRed = 0xFF0000;
constexpr int64_t kBlue = 0x0000FF;

/// Seconds as a serial.
constexpr double Time(int hour, int minute, double second) {
    return ((hour * 60 + minute) * 60 + second) / 86400.0;
}

class NumberRenderingTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }

    void SetUp() override {
        LoadUserLocale();
        // As start-up does: values of other kinds write numbers as the model does.
        InstallProgramServices();
    }

    static LANGID Language() { return LANGIDFROMLCID(GetUserDefaultLCID()); }
    static bool IsEnglishUs() {
        return Language() == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US) && GetACP() == 1252;
    }
    static bool IsGerman() {
        return Language() == MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN) && GetACP() == 1252;
    }
    static bool IsJapanese() {
        return Language() == MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN) && GetACP() == 932;
    }
    /// One of the locales the tables know.
    static bool IsTestLocale() { return IsEnglishUs() || IsGerman() || IsJapanese(); }

    /// Renders `value` through the canonical `format`; the result of FormatValue in `ok`.
    static std::string Render(const FormulaValue& value, const char* format, bool* ok = nullptr) {
        NumberFormatRecord record;
        int errorOffset = -1;
        EXPECT_TRUE(record.Parse(format, &errorOffset, FormatTextCanonical))
            << format << " at " << errorOffset;
        const bool result = record.FormatValue(value);
        if (ok)
            *ok = result;
        return Visible();
    }
    static std::string Render(double number, const char* format, bool* ok = nullptr) {
        FormulaValue value;
        value.SetNumber(number);
        return Render(value, format, ok);
    }

    /// The output as a reader sees it on screen: no-break spaces as blanks and "_"
    /// where the painter leaves a spacer's width.
    static std::string Visible() {
        const FormatRenderState& state = TheFormatRenderState();
        EXPECT_EQ(state.outputLength, std::strlen(state.output));
        const char noBreak = MbcsNoBreakSpace();
        std::string text;
        int slot = 0;
        for (size_t i = 0; i <= state.outputLength; ++i) {
            while (slot < state.spacerCount && state.spacers[slot].position == i) {
                text += '_';
                ++slot;
            }
            if (i < state.outputLength)
                text += state.output[i] == noBreak ? ' ' : state.output[i];
        }
        return text;
    }

    static int64_t Colour() {
        const FormatRenderState& state = TheFormatRenderState();
        if (state.rgbColourSet)
            return (int64_t(state.red) << 16) | (int64_t(state.green) << 8) | state.blue;
        if (state.paletteColourSet)
            return kPalette + state.paletteNumber;
        return kNoColour;
    }
};

// ja_JP writes "." decimals and "," thousands as en_US does, and the formats of the
// table spell their words and currency out, so it shares en_US's texts; what that
// locale changes is in JapaneseLocaleSymbolsAndWords.
struct RenderCase {
    double value;
    const char* format;
    const char* us;     ///< en_US and ja_JP
    const char* german; ///< de_DE; null: the same as en_US
    int64_t colour = kNoColour;
};

const std::string kHashes(255, '#');

// Where the rule the formats follow leaves a rendering open, the texts are those
// Gnumeric's TEXT function gives for the same value and format (spacers shown as
// its blanks).
const std::vector<RenderCase> kRenderCases = {
    // Placeholders and thousands separators.
    {1234567, "#,##0", "1,234,567", "1.234.567"},
    {5, "0,000", "0005", nullptr},
    {1234.5, "#,##0.00", "1,234.50", "1.234,50"},
    {-1234.5, "#,##0.00", "-1,234.50", "-1.234,50"},
    {1234.5, "$#,##0.00", "$1,234.50", "$1.234,50"},
    {0, "#.##", ".", ","},
    {1234567, "0.0,", "1234.6", "1234,6"},
    {123.456, "0.0,,", "0.0", "0,0"},
    {0.125, "0.0%", "12.5%", "12,5%"},
    {1e308, "0%", "#NUM!", nullptr},
    // Rounding happens on the 15-digit decimal form.
    {0.5, "0", "1", nullptr},
    {1.005, "0.00", "1.01", "1,01"},
    {2.675, "0.00", "2.68", "2,68"},
    {0.006, "0.00", "0.01", "0,01"},
    {9.99, "0.0", "10.0", "10,0"},
    {123456789012345678.0, "0", "123456789012346000", nullptr},
    // Sign rules.
    {-0.0001, "0.00", "0.00", "0,00"},
    {-0.4, "0", "0", nullptr},
    {-0.5, "#", "-1", nullptr},
    {-5, "0;(0)", "(5)", nullptr},
    {-5, "0;[Red]0;0", "5", nullptr, kRed},
    {0, "0;[Red]0;[Blue]0", "0", nullptr, kBlue},
    {-5, "[<-1]0", "-5", nullptr},
    {-5, "0;-0", "-5", nullptr},
    {7, "[Color10]0", "7", nullptr, kPalette + 9},
    {-5, "0;@", "", nullptr},
    {5, "0;@", "5", nullptr},
    {1.5, "0.00_);(0.00)", "1.50_", "1,50_"},
    {-1.5, "0.00_);(0.00)", "(1.50)", "(1,50)"},
    // Scientific.
    {12345, "0.00E+00", "1.23E+04", "1,23E+04"},
    {0.00012, "0.0E-0", "1.2E-4", "1,2E-4"},
    {12, "0E-0", "1E1", nullptr},
    {1, "0E+#", "1E+0", nullptr},
    {99999, "0.0E+0", "1.0E+5", "1,0E+5"},
    {0, "0.00E+00", "0.00E+00", "0,00E+00"},
    {0, "#.##E+00", ".E+00", ",E+00"},
    {-0.00001, "0.0E+00", "-1.0E-05", "-1,0E-05"},
    {12345, "0.00e+00", "1.23e+04", "1,23e+04"},
    {12345, "##0.0E+0", "123.5E+2", "123,5E+2"},
    // Fractions.
    {1.25, "# ?/?", "1 1/4", nullptr},
    {0.0001, "# ?\?/?\?", "0 _____", nullptr},
    {0.0001, "## ?\?/?\?", "0 _____", nullptr},
    {-1.0001, "# ?\?/?\?", "-1 _____", nullptr},
    {1.25, "?/?", "5/4", nullptr},
    {-0.25, "# ?/?", "- 1/4", nullptr},
    {0.94, "# ?/?", " 8/9", nullptr},
    {-1.25, "?/?", "-5/4", nullptr},
    {0.333, "?/?\?", "1/3_", nullptr},
    {0.5, "# ?\?/?\?", " _1/2_", nullptr},
    {3.14159, "# ?\?\?/?\?\?", "3 _16/113", nullptr},
    {0.1, "?\?/?\?", "_1/10", nullptr},
    {0.97, "?/?", "1/1", nullptr},
    {0, "?/?", "0/1", nullptr},
    {0, "# ?/?", "0 ___", nullptr},
    {2.5, "0 0/0", "2 1/2", nullptr},
    {1.3, "# ?/8", "1 2/8", nullptr},
    {0.3, "?/8", "2/8", nullptr},
    {2, "# ?/4", "2 ___", nullptr},
    {1.5, "# ?/1?", "1 1/12", nullptr}, // a digit beside denominator placeholders is text
    // Fixed denominators with zeros are one number; the numerators and denominators are
    // Gnumeric's (scripts/gnumeric-fraction-texts; it pads the blanks its own way).
    {1.3, "# ?/100", "1 30/100", nullptr},
    {0.3, "# ?/10", " 3/10", nullptr},
    {0.37, "?/50", "19/50", nullptr},
    {2.5, "# ?/20", "2 10/20", nullptr},
    {1.25, "?/100", "125/100", nullptr},
    {2, "# ?/10", "2 ____", nullptr},
    // General at its ten digits.
    {1234567890123, "General", "1.23456789E+012", "1,23456789E+012"},
    {12345678901, "General", "1.23456789E+010", "1,23456789E+010"},
    {1234567890, "General", "1234567890", nullptr},
    {0.1, "General", "0.1", "0,1"},
    {0.00001, "General", "1E-005", nullptr},
    {-1234.5, "General", "-1234.5", "-1234,5"},
    {-5, "0;General", "5", nullptr},
    {0, "General", "0", nullptr},
    {2, "[Red]", "2", nullptr, kRed},
    // Dates and times.
    {36526, "yyyy-mm-dd", "2000-01-01", nullptr},
    {36526, "dddd, mmmm d, yyyy", "Saturday, January 1, 2000", "Samstag, Januar 1, 2000"},
    {36526, "ddd mmm dd yy", "Sat Jan 01 00", "Sa. Jan 01 00"},
    {36526, "m/d/yy", "1/1/00", "1.1.00"},
    {1.5, "[h]:mm", "36:00", nullptr},
    {1.9999999, "[h]:mm:ss", "48:00:00", nullptr},
    {0.5 / 24, "[mm]:ss", "30:00", nullptr},
    {0.5 / 24, "[s]", "1800", nullptr},
    {0.5, "[h]", "12", nullptr},
    {0.75, "h:mm AM/PM", "6:00 PM", nullptr},
    {0.75, "hh:mm:ss AM/PM", "06:00:00 PM", nullptr},
    {0.0001, "A/P h", "A 0", nullptr}, // the hour before its AM/PM word is a 12-hour one
    {Time(12, 30, 15.257), "h:mm:ss.00", "12:30:15.26", "12:30:15,26"},
    {Time(12, 30, 15.5), "h:mm:ss", "12:30:16", nullptr},
    {0.999999, "h:mm:ss", "0:00:00", nullptr},
    {0.999999, "h:mm", "23:59", nullptr},
    // Serials the dates cannot show.
    {70000, "d-mmm-yy", kHashes.c_str(), nullptr},
    {0.5, "m/d/yy h:mm", kHashes.c_str(), nullptr},
    {-0.25, "h:mm", kHashes.c_str(), nullptr},
};

TEST_F(NumberRenderingTest, ValuesThroughFormats) {
    if (!IsTestLocale())
        GTEST_SKIP() << "en_US, de_DE and ja_JP only";
    const bool german = IsGerman();
    for (const RenderCase& c : kRenderCases) {
        bool ok = true;
        const std::string text = Render(c.value, c.format, &ok);
        const char* expected = german && c.german ? c.german : c.us;
        EXPECT_EQ(text, expected) << c.value << " in " << c.format;
        EXPECT_EQ(Colour(), c.colour) << c.value << " in " << c.format;
        EXPECT_EQ(ok, text != kHashes) << c.value << " in " << c.format;
    }
}

// Blanks of a number's rendering become no-break spaces, so that the painter keeps
// the number on one line; a text keeps its own blanks, and so does a rendering asked
// for with plain blanks.
TEST_F(NumberRenderingTest, BlanksOfNumbersDoNotBreak) {
    if (!IsTestLocale())
        GTEST_SKIP() << "en_US, de_DE and ja_JP only";
    Render(1.25, "# ?/?");
    // Code page 932 has no no-break space: there the blank stays.
    EXPECT_STREQ(TheFormatRenderState().output, IsJapanese() ? "1 1/4"
                                                             : "1\xA0"
                                                               "1/4");
    FormulaValue text;
    text.SetText("a b");
    Render(text, "0;0;0;@");
    EXPECT_STREQ(TheFormatRenderState().output, "a b");
    Render(text, "General");
    EXPECT_STREQ(TheFormatRenderState().output, "a b");
    // A rendering that is typed or compared back keeps plain blanks.
    NumberFormatRecord fraction;
    ASSERT_TRUE(fraction.Parse("# ?/?", nullptr, FormatTextCanonical));
    FormulaValue number;
    number.SetNumber(1.25);
    ASSERT_TRUE(fraction.FormatValue(number, FormatBlanks::Plain));
    EXPECT_STREQ(TheFormatRenderState().output, "1 1/4");
}

// Texts, logicals and errors take the text section, else a closing General section,
// else their own text.
TEST_F(NumberRenderingTest, OtherValuesTakeTheTextSection) {
    if (!IsTestLocale())
        GTEST_SKIP() << "en_US, de_DE and ja_JP only";
    FormulaValue text;
    text.SetText("abc");
    EXPECT_EQ(Render(text, "0;@"), "abc");
    EXPECT_EQ(Render(text, "0;0;0;\"[\"@\"]\""), "[abc]");
    EXPECT_EQ(Render(text, "0.00"), "abc");
    EXPECT_EQ(Render(text, "[Blue]General"), "abc");
    EXPECT_EQ(Colour(), kBlue);
    EXPECT_EQ(Render(text, "[>100]0"), "abc"); // through the General section the condition adds
    FormulaValue number;
    number.SetNumber(-2.5);
    EXPECT_EQ(Render(number, "@"), IsGerman() ? "-2,5" : "-2.5");
    FormulaValue error;
    error.SetError(2);
    EXPECT_EQ(Render(error, "0.00"), "#DIV/0!");
}

// A section marked as the locale's own format shows the seconds' fraction the
// milliseconds need and is not rounded; an ordinary one rounds.
TEST_F(NumberRenderingTest, LocaleFormatSeconds) {
    if (!IsTestLocale())
        GTEST_SKIP() << "en_US, de_DE and ja_JP only";
    NumberFormatRecord record;
    ASSERT_TRUE(record.Parse("h:mm:ss", nullptr, FormatTextCanonical));
    record.SetLocaleFormat(true);
    FormulaValue value;
    value.SetNumber(Time(12, 30, 15.25));
    ASSERT_TRUE(record.FormatValue(value));
    EXPECT_EQ(Visible(), IsGerman() ? "12:30:15,25" : "12:30:15.25");
    value.SetNumber(Time(12, 30, 15));
    ASSERT_TRUE(record.FormatValue(value));
    EXPECT_EQ(Visible(), "12:30:15");
    value.SetNumber(Time(12, 30, 15.5));
    ASSERT_TRUE(record.FormatValue(value));
    EXPECT_EQ(Visible(), IsGerman() ? "12:30:15,5" : "12:30:15.5");
}

TEST_F(NumberRenderingTest, DigitStringCutsTheDecimalForm) {
    struct Case {
        DigitMode mode;
        double number;
        int count;
        const char* digits;
        int exponent;
        bool negative;
    };
    const Case cases[] = {
        {DigitsAfterPoint, 1.005, 2, "101", 1, false},
        {DigitsAfterPoint, -2.675, 2, "268", 1, true},
        {DigitsAfterPoint, 0.5, 0, "1", 1, false},
        {DigitsAfterPoint, 0.0001, 2, "", -3, false},
        {DigitsAfterPoint, 9.96, 1, "100", 2, false},
        {SignificantDigits, 0.00012345, 3, "123", -3, false},
        {SignificantDigits, 1.0 / 3, 17, "33333333333333300", 0, false},
        {SignificantDigits, 0, 5, "", 0, false},
    };
    for (const Case& c : cases) {
        DigitText text;
        DigitString(c.mode, c.number, c.count, text);
        EXPECT_EQ(std::string(text.digits, static_cast<size_t>(text.length)), c.digits) << c.number;
        EXPECT_EQ(text.exponent, c.exponent) << c.number;
        EXPECT_EQ(text.negative, c.negative) << c.number;
    }
    DigitText huge;
    DigitString(DigitsAfterPoint, 1e308, 0, huge);
    ASSERT_EQ(huge.length, 309);
    EXPECT_EQ(huge.digits[0], '1');
    EXPECT_EQ(std::string(huge.digits + 1, 308), std::string(308, '0'));
}

TEST_F(NumberRenderingTest, GeneralNumberText) {
    struct Case {
        double number;
        int digits;
        const char* canonical;
    };
    const Case cases[] = {
        {1234567890123, 10, "1.23456789E+012"},
        {1234567890, 10, "1234567890"},
        {9999999999.5, 10, "1E+010"},
        {0.1, 10, "0.1"},
        {0.0001, 10, "0.0001"},
        {0.00001, 10, "1E-005"},
        {-1.5e-300, 15, "-1.5E-300"},
        {1.7976931348623157e308, 15, "1.79769313486232E+308"},
        {0, 15, "0"},
        {100, 15, "100"},
        {2.675, 3, "2.68"},
    };
    for (const Case& c : cases) {
        char buffer[kMaxGeneralNumberText + 1] = {};
        char* end = buffer;
        GeneralNumberText(end, c.number, c.digits, true);
        ASSERT_LE(end - buffer, static_cast<ptrdiff_t>(kMaxGeneralNumberText));
        EXPECT_EQ(std::string(buffer, end), c.canonical) << c.number;
    }
    if (IsGerman()) {
        char buffer[kMaxGeneralNumberText] = {};
        char* end = buffer;
        GeneralNumberText(end, -1234.5, 10, false);
        EXPECT_EQ(std::string(buffer, end), "-1234,5");
    }
}

// The painter shortens a General number that is too wide; everything after it
// moves, and once one digit is reached the answer stays false.
TEST_F(NumberRenderingTest, FitNumberToWidth) {
    if (!IsEnglishUs() && !IsJapanese())
        GTEST_SKIP() << "en_US and ja_JP only";
    EXPECT_EQ(Render(1234567890123, "General_)\"x\""), "1.23456789E+012_x");
    EXPECT_TRUE(FitNumberToWidth());
    EXPECT_EQ(Visible(), "1.2345679E+012_x");
    const std::vector<std::string> shorter = {"1.234568E+012", "1.23457E+012", "1.2346E+012", "1.235E+012",
                                              "1.23E+012",     "1.2E+012",     "1E+012"};
    for (const std::string& text : shorter) {
        ASSERT_TRUE(FitNumberToWidth());
        EXPECT_EQ(Visible(), text + "_x");
    }
    EXPECT_FALSE(FitNumberToWidth());
    EXPECT_FALSE(FitNumberToWidth());
    EXPECT_EQ(Visible(), "1E+012_x");

    // A number that cannot get shorter at all, and one that is no General number.
    Render(5, "General");
    EXPECT_FALSE(FitNumberToWidth());
    Render(5, "0");
    EXPECT_FALSE(FitNumberToWidth());
}

TEST_F(NumberRenderingTest, InsertFillCharacter) {
    if (!IsEnglishUs() && !IsJapanese())
        GTEST_SKIP() << "en_US and ja_JP only";
    EXPECT_EQ(Render(5, "*x0_)"), "5_");
    ASSERT_TRUE(InsertFillCharacter());
    ASSERT_TRUE(InsertFillCharacter());
    EXPECT_EQ(Visible(), "xx5_");
    EXPECT_EQ(Render(5, "0*-"), "5");
    ASSERT_TRUE(InsertFillCharacter());
    EXPECT_EQ(Visible(), "5-");
    // A full output takes no more, so that a fill loop ends.
    int inserted = 0;
    while (InsertFillCharacter() && inserted < 5000)
        ++inserted;
    EXPECT_EQ(TheFormatRenderState().outputLength, FormatRenderState::kOutputSize - 1);
    Render(5, "0");
    EXPECT_FALSE(InsertFillCharacter());
}

// What Wine's ja_JP settings change: the currency symbol is the full-width yen
// (0x818F), which folds to the backslash byte, the half-width yen of code page 932;
// so the typed local format takes either as the currency and "!" as its escape. The
// "aaaa" and "aaa" words write the native day names.
TEST_F(NumberRenderingTest, JapaneseLocaleSymbolsAndWords) {
    if (!IsJapanese())
        GTEST_SKIP() << "ja_JP only";
    const std::string yen = "\x81\x8F";
    struct Case {
        double value;
        std::string format;
        std::string text;
    } const cases[] = {
        {1234.5, yen + "#,##0.00", yen + "1,234.50"},
        {1234.5, "\\#,##0", yen + "1,235"},
        {-5, yen + "0;(" + yen + "0)", "(" + yen + "5)"},
        {5, "0!\\", "5\\"},
        {36526, "aaaa", "\x93\x79\x97\x6A\x93\xFA"}, // Saturday, in kanji
        {36526, "aaa", "\x93\x79"},
        {36526, "yyyy/m/d", "2000/1/1"},
        {0.75, "h:mm AM/PM", "6:00 PM"},
    };
    for (const Case& c : cases) {
        NumberFormatRecord record;
        int errorOffset = -1;
        ASSERT_TRUE(record.Parse(c.format.c_str(), &errorOffset, FormatTextLocal))
            << c.format << " at " << errorOffset;
        FormulaValue value;
        value.SetNumber(c.value);
        EXPECT_TRUE(record.FormatValue(value)) << c.format;
        EXPECT_EQ(Visible(), c.text) << c.value << " in " << c.format;
    }
}

// Double-byte characters of code page 932 as literal, quoted text and fill: their
// two bytes stay together, and a fill inserts both.
TEST_F(NumberRenderingTest, DoubleByteCharacters) {
    if (GetACP() != 932)
        GTEST_SKIP() << "code page 932 only";
    const std::string yen = "\x89\x7E"; // the kanji for yen, lead byte then trail byte
    EXPECT_EQ(Render(5, ("0\"" + yen + "\"").c_str()), "5" + yen);
    EXPECT_EQ(Render(5, ("0\\" + yen).c_str()), "5" + yen);
    EXPECT_EQ(Render(5, ("*" + yen + "0_" + yen).c_str()), "5_");
    EXPECT_EQ(TheFormatRenderState().spacers[0].character, 0x7E89);
    ASSERT_TRUE(InsertFillCharacter());
    EXPECT_EQ(Visible(), yen + "5_");
    EXPECT_EQ(TheFormatRenderState().spacers[0].position, 3);
}

/// The denominator search as the fraction formats define it: a scan over every k.
uint64_t ScanForDenominator(double f, int digits) {
    const int limit = static_cast<int>(std::pow(10, digits));
    uint64_t q = 1;
    if (f == 0)
        return q;
    double best = INFINITY;
    for (int k = std::max(static_cast<int>(std::floor(1 / f)) - 1, 1); k < limit; ++k) {
        const double error = std::fabs(std::floor(k * f + 0.5) / k - f);
        if (error < best) {
            best = error;
            q = static_cast<uint64_t>(k);
            if (error < 1e-14)
                break;
        }
    }
    return q;
}

TEST(FractionDenominatorTest, AgreesWithTheScan) {
    std::vector<double> fractions = {0.5,           0.25,
                                     1.0 / 3,       0.333,
                                     0.1,           0.9,
                                     0.94,          0.999,
                                     1e-4,          0.0011,
                                     0.45,          0.35,
                                     0.375,         0.14159265358979,
                                     0.6180339887,  1e-9,
                                     0.99999,       0.3 + 1e-15,
                                     0.49999999999, 1.0 / 7 + 1e-12};
    // Fractions next to ones with small denominators, and midpoints between two.
    for (int b = 2; b <= 60; ++b)
        for (int a = 1; a < b; ++a) {
            const double exact = static_cast<double>(a) / b;
            fractions.push_back(exact);
            fractions.push_back(std::nextafter(exact, 0.0));
            fractions.push_back(exact + 1e-7);
            fractions.push_back(exact + 0.5 / (b * (b + 1.0)));
        }
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int i = 0; i < 2000; ++i)
        fractions.push_back(uniform(random));
    for (int i = 0; i < 300; ++i)
        fractions.push_back(std::pow(10.0, -6 * uniform(random)));
    for (int digits = 1; digits <= 4; ++digits) {
        for (double f : fractions) {
            if (f > 0 && f < 1) {
                ASSERT_EQ(FractionDenominator(f, digits), ScanForDenominator(f, digits))
                    << f << " with " << digits;
            }
        }
    }
}

TEST(FractionDenominatorTest, ManyDigitsAndEdges) {
    EXPECT_EQ(FractionDenominator(1.0 / 3, 200), 3u);
    EXPECT_EQ(FractionDenominator(0.14159265358979312, 3), 113u);
    const double f = 0.14159265358979312;
    const uint64_t q = FractionDenominator(f, 40);
    const double error = std::fabs(std::floor(q * f + 0.5) / q - f);
    EXPECT_LT(error, 1e-14);
    EXPECT_LT(q, 1000000000000000u);
    EXPECT_EQ(FractionDenominator(0, 3), 1u);
    EXPECT_EQ(FractionDenominator(NAN, 3), 1u);
    EXPECT_EQ(FractionDenominator(0.5, 0), 1u);
    EXPECT_EQ(FractionDenominator(1e-300, 30), 1u);
}

// Formats that would overrun the output, the spacer table or a digit area, or search
// a denominator for ever, end at once with a bounded result.
TEST_F(NumberRenderingTest, PathologicalFormats) {
    if (!IsTestLocale())
        GTEST_SKIP() << "en_US, de_DE and ja_JP only";
    EXPECT_EQ(Render(1e308, "0"), "1" + std::string(308, '0'));
    const std::string grouped = Render(1e308, "#,##0");
    EXPECT_EQ(grouped.size(), 309u + 102u);
    const std::string decimals = Render(1e308, ("0." + std::string(200, '0')).c_str());
    EXPECT_EQ(decimals.size(), 309u + 1 + 200);

    const std::string manyQuestions = "# ?/" + std::string(100, '?');
    EXPECT_EQ(Render(1.25, manyQuestions.c_str()), "1 1/4" + std::string(99, '_'));
    Render(0.14159265358979312, ("?/" + std::string(60, '?')).c_str());
    EXPECT_EQ(Render(1e-300, manyQuestions.c_str()), "0 " + std::string(102, '_'));
    EXPECT_EQ(Render(1e300, "# ?/?"), "1" + std::string(300, '0') + " ___");

    FormulaValue text;
    text.SetText(std::string(255, 'a').c_str());
    Render(text, "@@@@@@@@");
    EXPECT_EQ(TheFormatRenderState().outputLength, FormatRenderState::kOutputSize - 1);
    EXPECT_TRUE(TheFormatRenderState().truncated);

    std::string skips;
    for (int i = 0; i < 150; ++i)
        skips += "_x";
    Render(5, ("0" + skips).c_str());
    EXPECT_EQ(TheFormatRenderState().spacerCount, FormatRenderState::kMaxSpacers);
}

} // namespace

// Precision as displayed keeps exactly the fraction a fraction format shows.
TEST(FindDisplayedFractionTest, ValueBecomesTheShownFraction) {
    struct Case {
        const char* format;
        double value;
        bool shown;
        double expected;
    } const cases[] = {
        {"# ?/?", 0.3, true, 2.0 / 7}, {"# ?/?", -1.3, true, -(1 + 2.0 / 7)},     {"# ?/8", 1.3, true, 1.25},
        {"?/?", 1.5, true, 1.5},       {"# ?\?/?\?", 3.14159, true, 3 + 14.0 / 99}, {"# ?/?", 5.0, false, 5.0},
        {"# ?/100", 1.3, true, 1.3},   {"# ?/10", 0.37, true, 0.4},
    };
    for (const Case& c : cases) {
        NumberFormatRecord record;
        ASSERT_TRUE(record.Parse(c.format, nullptr, FormatTextCanonical)) << c.format;
        double value = c.value;
        EXPECT_EQ(FindDisplayedFraction(record.Section(0), value), c.shown) << c.format << " " << c.value;
        EXPECT_DOUBLE_EQ(value, c.expected) << c.format << " " << c.value;
    }
}
