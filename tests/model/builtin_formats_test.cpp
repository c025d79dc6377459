// The built-in number formats: the table as the generators expand it for each shape
// of regional settings (all sixteen negative-currency modes, the three date orders,
// the AM/PM position), the aliases, the file codes, the canonical texts, the
// descriptor language and the language-resource overrides.
#include "model/builtin_formats.h"

#include "foundation/resource_strings.h"
#include "model/intl_settings.h"
#include "model/number_format.h"

#include "scoped_language_library.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

/// The placement flags a Windows negative-currency mode (LOCALE_INEGCURR) sets.
uint16_t CurrencyFlags(int v) {
    // The mode is captured by value, so each list below is a plain membership test on the same
    // number, and one mode can appear in several lists.
    auto in = [v](std::initializer_list<int> modes) {
        for (int m : modes)
            if (m == v)
                return true;
        return false;
    };
    uint16_t flags = 0;
    // These modes put the symbol after the number; the rest put it before. Mode 8 appears in this
    // list alone and also passes the test for the space, so it reads as a leading minus, the
    // number, a space and the symbol.
    if (in({4, 5, 6, 7, 8, 10, 13, 15}))
        flags |= IntlCurrencyAfter;
    // The minus stands between symbol and number. Which side of the number that is depends on the
    // symbol: mode 2 gives "$"\-#,##0, while mode 6, whose symbol comes last, gives #,##0\-"$".
    if (in({2, 6, 12, 13}))
        flags |= IntlCurrencyMinusBetween;
    // Modes 0 to 7 set symbol and number side by side; 8 to 15 put a space between them.
    if (v > 7)
        flags |= IntlCurrencySpace;
    // The minus follows the number. Modes 6 and 13 are in the previous minus list as well, because
    // a minus between a number and a trailing symbol is both. Mode 13 thus collects four flags:
    // symbol after, minus between, space and minus after.
    if (in({3, 6, 7, 10, 11, 13}))
        flags |= IntlCurrencyMinusAfter;
    // Parentheses replace the minus. A mode with neither parentheses nor a minus flag, namely 1,
    // 5, 8 and 9, has its minus in front of everything; mode 1 therefore returns 0.
    if (in({0, 4, 14, 15}))
        flags |= IntlCurrencyParens;
    return flags;
}

/// Puts the process-wide settings into a chosen shape: "$", the given negative-currency
/// mode and date order, "AM" and "PM".
void ShapeSettings(int currencyMode, IntlFlag dateOrder, bool fourDigitYears, bool amPmFirst) {
    std::strcpy(g_intlSettings.currencySymbol, "$");
    g_intlSettings.decimalSeparator = '.';
    g_intlSettings.thousandsSeparator = ',';
    g_intlSettings.dateSeparator = '/';
    g_intlSettings.timeSeparator = ':';
    std::strcpy(g_intlSettings.amText, "AM");
    std::strcpy(g_intlSettings.pmText, "PM");
    std::strcpy(g_intlSettings.amPmText, "AM/PM");
    // Only the metric and 24-hour bits survive from the current settings. The currency,
    // date-order, year and AM/PM bits must be dropped, or tests that call this in a loop would
    // pile one shape's flags on top of the last.
    uint16_t keep = g_intlSettings.flags & (IntlMetric | Intl24Hour);
    g_intlSettings.flags =
        static_cast<uint16_t>(keep | CurrencyFlags(currencyMode) | dateOrder |
                              (fourDigitYears ? IntlFourDigitYear : 0) | (amPmFirst ? IntlAmPmFirst : 0));
    // The table is made from the settings, so it has to be rebuilt after they change. A test that
    // alters a setting after this call needs another rebuild before it reads a code.
    RebuildBuiltinFormats();
}

// The settings are process-wide, so they are restored both before and after each test; a shape
// left by one test, even one that stopped at a fatal assertion, does not reach the next.
class BuiltinFormatsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }
    // The order matters: the settings are read again first, because the rebuild takes its symbols
    // and flags from them.
    static void Restore() {
        ReloadIntlSettings();
        RebuildBuiltinFormats();
    }
};

/// Reads `text` in file form and checks that each mode's text reads back equal.
void ExpectRoundTrip(const char* text, const std::string& context) {
    NumberFormatRecord record;
    int error = -1;
    // A fatal assertion in a helper returns from the helper only. The calling loop goes on with
    // its next format, which is why each message carries the context and the text.
    ASSERT_TRUE(record.Parse(text, &error, FormatTextFile))
        << context << ": " << text << " refused at " << error;
    // Each text is read back in the mode it was written in, since the same format can be spelled
    // differently per mode. Comparing the records instead of the strings keeps the check
    // independent of that spelling.
    for (int mode : {FormatTextLocal, FormatTextCanonical, FormatTextFile}) {
        std::string written = record.ToText(mode);
        NumberFormatRecord again;
        ASSERT_TRUE(again.Parse(written.c_str(), &error, mode))
            << context << ": " << text << " written in mode " << mode << " as " << written;
        EXPECT_EQ(record.Differs(again), 0)
            << context << ": " << text << " written in mode " << mode << " as " << written;
    }
}

TEST_F(BuiltinFormatsTest, TableInUsEnglishShape) {
    // Mode 0 uses parentheses, so the positive sections expected below end in _) to reserve the
    // width of the closing parenthesis and keep the digits aligned with negative amounts.
    ShapeSettings(0, IntlDateMDY, false, false);
    // The position in the array is the format id, so an entry can't be inserted or removed without
    // shifting all those after it. Ids that have no text of their own show the text of the id they
    // stand for, such as General for 27 and the short date for 55 to 58.
    const char* const expected[kBuiltinFormatCount] = {
        "General",
        "0",
        "0.00",
        "#,##0",
        "#,##0.00",
        R"x("$"#,##0_);\("$"#,##0\))x",
        R"x("$"#,##0_);[Red]\("$"#,##0\))x",
        R"x("$"#,##0.00_);\("$"#,##0.00\))x",
        R"x("$"#,##0.00_);[Red]\("$"#,##0.00\))x",
        "0%",
        "0.00%",
        "0.00E+00",
        "# ?/?",
        "# ?\?/?\?",
        "m/d/yy",
        R"x(d\-mmm\-yy)x",
        R"x(d\-mmm)x",
        R"x(mmm\-yy)x",
        "h:mm AM/PM",
        "h:mm:ss AM/PM",
        "h:mm",
        "h:mm:ss",
        "m/d/yy h:mm",
        R"x(\$#,##0_);\(\$#,##0\))x",
        R"x(\$#,##0_);[Red]\(\$#,##0\))x",
        R"x(\$#,##0.00_);\(\$#,##0.00\))x",
        R"x(\$#,##0.00_);[Red]\(\$#,##0.00\))x",
        "General",
        "General",
        "General",
        R"x(m\/d\/yy)x",
        "m/d/yy",
        "h:mm",
        "h:mm:ss",
        "General",
        "General",
        "General",
        R"x(#,##0_);\(#,##0\))x",
        R"x(#,##0_);[Red]\(#,##0\))x",
        R"x(#,##0.00_);\(#,##0.00\))x",
        R"x(#,##0.00_);[Red]\(#,##0.00\))x",
        R"x(_(* #,##0_);\(* #,##0\);_(* "-"_);_(@_))x",
        R"x(_("$"* #,##0_);\("$"* #,##0\);_("$"* "-"_);_(@_))x",
        R"x(_(* #,##0.00_);\(* #,##0.00\);_(* "-"??_);_(@_))x",
        R"x(_("$"* #,##0.00_);\("$"* #,##0.00\);_("$"* "-"??_);_(@_))x",
        "mm:ss",
        "[h]:mm:ss",
        "mm:ss.0",
        "##0.0E+0",
        "@",
        "General",
        "General",
        "General",
        "General",
        "General",
        "m/d/yy",
        "m/d/yy",
        "m/d/yy",
        "m/d/yy",
        "General",
        "General",
        "General",
        "General",
        "General",
    };
    for (int id = 0; id < kBuiltinFormatCount; ++id)
        EXPECT_STREQ(BuiltinFormatCode(id), expected[id]) << "id " << id;
    // One id below the range and one just past the last, 63: both give a null pointer and not the
    // General text.
    EXPECT_EQ(BuiltinFormatCode(-1), nullptr);
    EXPECT_EQ(BuiltinFormatCode(64), nullptr);

    // Aliases: the "$" texts stand for the currency formats while the locale's symbol
    // is "$", and "m\/d\/yy" for the short date while that is m/d/yy.
    for (int id : {23, 24, 25, 26})
        EXPECT_TRUE(BuiltinFormatIsAlias(id)) << id;
    // The four "$" texts map in order onto the four currency formats, 18 ids lower: 23 to 5 and 26
    // to 8.
    EXPECT_EQ(BuiltinFormatAliasId(23), 5);
    EXPECT_EQ(BuiltinFormatAliasId(26), 8);
    EXPECT_TRUE(BuiltinFormatIsAlias(30));
    EXPECT_TRUE(BuiltinFormatIsAlias(58));
    EXPECT_EQ(BuiltinFormatAliasId(58), 14);
    EXPECT_EQ(BuiltinFormatAliasId(27), 0);
    EXPECT_FALSE(BuiltinFormatIsAlias(5));
    // Minus one marks an id that is no alias. Zero could not serve for that, as it is the valid
    // target General, which id 27 gives.
    EXPECT_EQ(BuiltinFormatAliasId(5), -1);
}

TEST_F(BuiltinFormatsTest, AliasesFollowTheLocale) {
    ShapeSettings(0, IntlDateDMY, true, false);
    // This must follow ShapeSettings, which writes "$" itself, and it needs the rebuild on the
    // next line to reach the table.
    std::strcpy(g_intlSettings.currencySymbol, "kr");
    RebuildBuiltinFormats();
    EXPECT_STREQ(BuiltinFormatCode(14), "d/m/yyyy");
    EXPECT_STREQ(BuiltinFormatCode(5), R"x("kr"#,##0_);\("kr"#,##0\))x");
    // The fixed "$" texts no longer equal the "kr" currency formats, and the fixed m/d/yy of id 30
    // no longer equals d/m/yyyy, so these ids become formats in their own right.
    for (int id : {23, 24, 25, 26, 30})
        EXPECT_FALSE(BuiltinFormatIsAlias(id)) << id;
    EXPECT_EQ(BuiltinFormatAliasId(23), 5); // still says which id it was made from
    EXPECT_TRUE(BuiltinFormatIsAlias(31));  // aliases without a text of their own stay
}

TEST_F(BuiltinFormatsTest, CurrencyAndAccountingForEveryNegativeMode) {
    struct Row {
        const char* id5;
        // Without a symbol only the parentheses and minus-after flags make a difference, so the
        // sixteen modes yield just three texts: parentheses for 0, 4, 14 and 15, a trailing minus
        // for 3, 6, 7, 10, 11 and 13, and a leading minus for the others.
        const char* id37;
        // The accounting form has four sections: positive, negative, zero and text. The asterisk
        // followed by a space fills the column with spaces, and zero shows as a dash.
        const char* id41;
        // The accounting form with the symbol. Where the symbol follows a trailing minus, in modes
        // 6 and 13, the text section also reserves the width of the symbol, as in @_-_$ for mode
        // 6.
        const char* id42;
    };
    // The row index is the negative-currency mode passed to ShapeSettings, so the rows must stay
    // in mode order.
    const Row rows[16] = {
        {R"x("$"#,##0_);\("$"#,##0\))x", R"x(#,##0_);\(#,##0\))x",
         R"x(_(* #,##0_);\(* #,##0\);_(* "-"_);_(@_))x",
         R"x(_("$"* #,##0_);\("$"* #,##0\);_("$"* "-"_);_(@_))x"},
        {R"x("$"#,##0;\-"$"#,##0)x", R"x(#,##0;\-#,##0)x", R"x(* #,##0;* \-#,##0;* "-";@)x",
         R"x(* _-"$"#,##0;* \-"$"#,##0;* _-"$""-";@)x"},
        {R"x("$"#,##0;"$"\-#,##0)x", R"x(#,##0;\-#,##0)x", R"x(* #,##0;* \-#,##0;* "-";@)x",
         R"x("$"* _-#,##0;"$"* \-#,##0;"$"* _-"-";@)x"},
        {R"x("$"#,##0_-;"$"#,##0\-)x", R"x(#,##0_-;#,##0\-)x", R"x(* #,##0_-;* #,##0\-;* "-"_-;@_-)x",
         R"x("$"* #,##0_-;"$"* #,##0\-;"$"* "-"_-;@_-)x"},
        {R"x(#,##0"$"_);\(#,##0"$"\))x", R"x(#,##0_);\(#,##0\))x",
         R"x(_(* #,##0_);\(* #,##0\);_(* "-"_);_(@_))x",
         R"x(_(* #,##0"$"_);\(* #,##0"$"\);_(* "-""$"_);_(@_))x"},
        {R"x(#,##0"$";\-#,##0"$")x", R"x(#,##0;\-#,##0)x", R"x(* #,##0;* \-#,##0;* "-";@)x",
         R"x(* _-#,##0"$";* \-#,##0"$";* _-"-""$";@)x"},
        {R"x(#,##0_-"$";#,##0\-"$")x", R"x(#,##0_-;#,##0\-)x", R"x(* #,##0_-;* #,##0\-;* "-"_-;@_-)x",
         R"x(* #,##0_-"$";* #,##0\-"$";* "-"_-"$";@_-_$)x"},
        {R"x(#,##0"$"_-;#,##0"$"\-)x", R"x(#,##0_-;#,##0\-)x", R"x(* #,##0_-;* #,##0\-;* "-"_-;@_-)x",
         R"x(* #,##0"$"_-;* #,##0"$"\-;* "-""$"_-;@_-)x"},
        {R"x(#,##0\ "$";\-#,##0\ "$")x", R"x(#,##0;\-#,##0)x", R"x(* #,##0;* \-#,##0;* "-";@)x",
         R"x(* _-#,##0\ "$";* \-#,##0\ "$";* _-"-"\ "$";@)x"},
        {R"x("$"\ #,##0;\-"$"\ #,##0)x", R"x(#,##0;\-#,##0)x", R"x(* #,##0;* \-#,##0;* "-";@)x",
         R"x(_-"$"\ * #,##0;\-"$"\ * #,##0;_-"$"\ * "-";_-@)x"},
        {R"x(#,##0\ "$"_-;#,##0\ "$"\-)x", R"x(#,##0_-;#,##0\-)x", R"x(* #,##0_-;* #,##0\-;* "-"_-;@_-)x",
         R"x(* #,##0\ "$"_-;* #,##0\ "$"\-;* "-"\ "$"_-;@_-)x"},
        {R"x("$"\ #,##0_-;"$"\ #,##0\-)x", R"x(#,##0_-;#,##0\-)x", R"x(* #,##0_-;* #,##0\-;* "-"_-;@_-)x",
         R"x("$"\ * #,##0_-;"$"\ * #,##0\-;"$"\ * "-"_-;@_-)x"},
        {R"x("$"\ #,##0;"$"\ \-#,##0)x", R"x(#,##0;\-#,##0)x", R"x(* #,##0;* \-#,##0;* "-";@)x",
         R"x("$"\ * _-#,##0;"$"\ * \-#,##0;"$"\ * _-"-";@)x"},
        {R"x(#,##0_-\ "$";#,##0\-\ "$")x", R"x(#,##0_-;#,##0\-)x", R"x(* #,##0_-;* #,##0\-;* "-"_-;@_-)x",
         R"x(* #,##0_-\ "$";* #,##0\-\ "$";* "-"_-\ "$";@_-_ _$)x"},
        {R"x("$"\ #,##0_);\("$"\ #,##0\))x", R"x(#,##0_);\(#,##0\))x",
         R"x(_(* #,##0_);\(* #,##0\);_(* "-"_);_(@_))x",
         R"x(_("$"\ * #,##0_);\("$"\ * #,##0\);_("$"\ * "-"_);_(@_))x"},
        {R"x(#,##0\ "$"_);\(#,##0\ "$"\))x", R"x(#,##0_);\(#,##0\))x",
         R"x(_(* #,##0_);\(* #,##0\);_(* "-"_);_(@_))x",
         R"x(_(* #,##0\ "$"_);\(* #,##0\ "$"\);_(* "-"\ "$"_);_(@_))x"},
    };
    for (int v = 0; v < 16; ++v) {
        ShapeSettings(v, IntlDateMDY, false, false);
        EXPECT_STREQ(BuiltinFormatCode(5), rows[v].id5) << "mode " << v;
        EXPECT_STREQ(BuiltinFormatCode(37), rows[v].id37) << "mode " << v;
        EXPECT_STREQ(BuiltinFormatCode(41), rows[v].id41) << "mode " << v;
        EXPECT_STREQ(BuiltinFormatCode(42), rows[v].id42) << "mode " << v;
        // Every locale-made code is a format the grammar reads and writes back.
        for (int id : {5, 6, 7, 8, 37, 38, 39, 40, 41, 42, 43, 44})
            ExpectRoundTrip(BuiltinFormatCode(id), "mode " + std::to_string(v) + " id " + std::to_string(id));
    }
}

TEST_F(BuiltinFormatsTest, EveryBuiltinRoundTripsInEveryModeAndDateOrder) {
    struct Shape {
        IntlFlag order;
        bool fourDigits;
        bool amPmFirst;
        const char* id14;
        const char* id22;
        const char* id18;
    };
    // Id 22 is the short date of id 14 followed by the time, so both change together with the date
    // order and the year digits. Only the third shape moves AM/PM to the front of id 18.
    const Shape shapes[] = {
        {IntlDateMDY, false, false, "m/d/yy", "m/d/yy h:mm", "h:mm AM/PM"},
        {IntlDateDMY, true, false, "d/m/yyyy", "d/m/yyyy h:mm", "h:mm AM/PM"},
        {IntlDateYMD, true, true, "yyyy/m/d", "yyyy/m/d h:mm", "AM/PM h:mm"},
        {IntlDateYMD, false, false, "yy/m/d", "yy/m/d h:mm", "h:mm AM/PM"},
    };
    for (const Shape& shape : shapes) {
        ShapeSettings(0, shape.order, shape.fourDigits, shape.amPmFirst);
        EXPECT_STREQ(BuiltinFormatCode(14), shape.id14);
        EXPECT_STREQ(BuiltinFormatCode(22), shape.id22);
        EXPECT_STREQ(BuiltinFormatCode(18), shape.id18);
        for (int id = 0; id < kBuiltinFormatCount; ++id)
            ExpectRoundTrip(BuiltinFormatCode(id), std::string(shape.id14) + " id " + std::to_string(id));
    }
    // And in the process's own locale, whatever its symbols.
    ReloadIntlSettings();
    RebuildBuiltinFormats();
    // The texts depend on the machine's regional settings here, so only the round trip is checked
    // and no exact code is expected.
    for (int id = 0; id < kBuiltinFormatCount; ++id)
        ExpectRoundTrip(BuiltinFormatCode(id), "process locale id " + std::to_string(id));
}

TEST_F(BuiltinFormatsTest, FileCodesAndCanonicalTexts) {
    // An alias has a file code of its own: 26 stands for format 8, yet gives 0x0404 where 8 gives
    // 0x0701.
    const std::pair<int, uint16_t> codes[] = {{0, 0x0000},  {2, 0x0101},  {8, 0x0701},  {13, 0x0005},
                                              {15, 0x0007}, {22, 0x0004}, {26, 0x0404}, {31, 0x00FF},
                                              {32, 0x0200}, {44, 0x0000}, {58, 0x0002}, {63, 0x0100}};
    for (const auto& [id, code] : codes)
        EXPECT_EQ(BuiltinFormatFileCode(id), code) << id;
    // An id past the table gives 0, which is also the code of ids 0 and 44, so a caller can't tell
    // an unknown id by this result.
    EXPECT_EQ(BuiltinFormatFileCode(64), 0);

    // Reported whatever the locale's currency; other ids write their record back.
    std::strcpy(g_intlSettings.currencySymbol, "kr");
    RebuildBuiltinFormats();
    EXPECT_STREQ(BuiltinFormatCanonicalText(5), "$#,##0_);($#,##0)");
    EXPECT_STREQ(BuiltinFormatCanonicalText(42), R"x(_(\$* #,##0_);(\$* #,##0);_(\$* "-"_);_(@_))x");
    EXPECT_STREQ(BuiltinFormatCanonicalText(57), "m/d/yy");
    // A null result means the id has no fixed canonical text. The text then comes from parsing its
    // code and writing the record in canonical mode, as the next lines do.
    EXPECT_EQ(BuiltinFormatCanonicalText(11), nullptr);
    NumberFormatRecord record;
    ASSERT_TRUE(record.Parse(BuiltinFormatCode(11), nullptr, FormatTextFile));
    EXPECT_STREQ(record.ToText(FormatTextCanonical), "0.00E+00");
}

TEST_F(BuiltinFormatsTest, Descriptors) {
    ShapeSettings(0, IntlDateMDY, false, false);
    struct Case {
        const char* descriptor;
        const char* code; // null: no code
    };
    // The number before the colon picks the kind, and each %s is a slot filled in order from the
    // settings. In the first currency case the slots become "$", _), \("$" and \), while %% yields
    // one percent sign and leaves the s after it as a letter. Date descriptors list year, month,
    // day and separator in that order; the result follows the locale's order, and [AUTO] takes two
    // or four year digits from the settings. An unknown kind, a lacking colon or too few date
    // fields give no code.
    const Case cases[] = {
        {"0:0.000", "0.000"},
        {"5:[AUTO];m;d;/", "m/d/yy"},
        {"5:yyyy;mm;dd;\\-", "mm\\-dd\\-yyyy"},
        {"9:yyyy;m;d;/; %sh:mm:ss%s", "m/d/yyyy h:mm:ss AM/PM"},
        {"6:%sh:mm:ss%s", "h:mm:ss AM/PM"},
        {"1:%s#,##0%%s%s;%s#,##0%%s%s", R"x("$"#,##0%s_);\("$"#,##0%s\))x"},
        {"7:%s#,##0%s;%s#,##0%s;second", R"x($#,##0_);\($#,##0\))x"},
        {"8:%s* %s#,##0%s;%s* %s#,##0%s;%s* %s\"-\"%s;%s@%s",
         R"x(_($* #,##0_);\($* #,##0\);_($* "-"_);_(@_))x"},
        {"2:#,##0%s;%s#,##0%s", R"x(#,##0_);\(#,##0\))x"},
        // Texts a printf format would misread go through as they stand.
        {"1:%n%d%x%s%08.3f", R"x(%n%d%x"$"%08.3f)x"},
        {"6:%s%s%s%s%s%s", " AM/PM"},
        {"12:0", nullptr},
        {"x:0", nullptr},
        {"0", nullptr},
        {"5:yy;m", nullptr},
    };
    for (const Case& c : cases) {
        LocaleFormatCode code(c.descriptor);
        if (c.code)
            EXPECT_STREQ(code.Code(), c.code) << c.descriptor;
        else
            EXPECT_EQ(code.Code(), nullptr) << c.descriptor;
    }
    LocaleFormatCode bare("7:%s#,##0%s;%s#,##0%s;second");
    // The part after the second semicolon is not a section of the code; it is kept apart as the
    // second text.
    EXPECT_STREQ(bare.List().secondText, "second");

    ShapeSettings(0, IntlDateDMY, true, false);
    EXPECT_STREQ(LocaleFormatCode("5:[AUTO];m;d;/").Code(), "d/m/yyyy");
    ShapeSettings(0, IntlDateYMD, false, true);
    // The descriptor spells out yyyy, so the two-digit year setting does not shorten it; only
    // [AUTO] follows that setting. The first time slot now holds the AM/PM mark and the last one
    // is empty.
    EXPECT_STREQ(LocaleFormatCode("9:yyyy;m;d;/; %sh:mm:ss%s").Code(), "yyyy/m/d AM/PM h:mm:ss");
    // A descriptor too long for its holder gives no code.
    std::string huge = "0:" + std::string(3000, '0');
    // The descriptor is 3002 characters long. It is refused as a whole and not cut to fit, as a
    // cut code could still be a valid but different format.
    EXPECT_EQ(LocaleFormatCode(huge.c_str()).Code(), nullptr);
}

TEST_F(BuiltinFormatsTest, LanguageResourcesOverrideEntries) {
    ShapeSettings(0, IntlDateMDY, false, false);
    {
        // An override's resource id is the base plus the format id. The rebuild function is handed
        // over so that the table follows the library, and the inner block ends the library's life
        // before the checks after it.
        ScopedLanguageLibrary library({{kBuiltinOverrideBase + 2, "0:0.000"},
                                       {kBuiltinOverrideBase + 3, ";"},
                                       {kBuiltinOverrideBase + 23, "0:0.0"},
                                       {kBuiltinOverrideBase + 14, "5:[AUTO];mm;dd;."},
                                       {kBuiltinOverrideBase + 5, "1:%n%s%x%s%s%s%s%s%s%s%s%s"},
                                       {kTextCurrencyFormatId, "1:%s#,##0%%s%s;%s#,##0%%s%s"}},
                                      RebuildBuiltinFormats);
        ASSERT_TRUE(library.Loaded());
        EXPECT_STREQ(BuiltinFormatCode(2), "0.000");
        EXPECT_STREQ(BuiltinFormatCode(3), "#,##0"); // ";" leaves the entry as it is
        EXPECT_STREQ(BuiltinFormatCode(23), "0.0");
        // An override with a text of its own ends the alias even though the symbol is still "$",
        // and the link to id 5 goes with it.
        EXPECT_FALSE(BuiltinFormatIsAlias(23));
        EXPECT_EQ(BuiltinFormatAliasId(23), -1);
        EXPECT_STREQ(BuiltinFormatCode(14), "mm.dd.yy");
        EXPECT_STREQ(BuiltinFormatCode(55), "mm.dd.yy"); // aliases without text follow
        // The override has ten %s slots with %n and %x among them. Those two stay as they stand,
        // and the slots take the currency pieces in order, starting with "$", _), \("$" and \).
        EXPECT_STREQ(BuiltinFormatCode(5), R"x(%n"$"%x_)\("$"\)"$"_)_))x");
        LocaleFormatCode textCurrency(kTextCurrencyFormatId, false);
        EXPECT_STREQ(textCurrency.Code(), R"x("$"#,##0%s_);\("$"#,##0%s\))x");
        // With true the number is a format id whose override is looked up; with false, as above,
        // it is the resource id itself.
        LocaleFormatCode overridden(2, true);
        EXPECT_STREQ(overridden.Code(), "0.000");
        LocaleFormatCode none(3, true);
        // The ";" entry yields no code here, which is what makes the table keep its own #,##0 for
        // id 3.
        EXPECT_EQ(none.Code(), nullptr);
    }
    // The library went out of scope at the brace above, so the table is back to its own entries
    // and id 23 is an alias again.
    EXPECT_STREQ(BuiltinFormatCode(2), "0.00");
    EXPECT_TRUE(BuiltinFormatIsAlias(23));
}

} // namespace

namespace {

TEST_F(BuiltinFormatsTest, LocalisedSymbolsComeFromTheLanguageResources) {
    ShapeSettings(0, IntlDateDMY, true, false);
    g_intlSettings.dateSeparator = '.';
    // The offsets select single words within each group of resources. This library has no inner
    // block, so it lasts to the end of the test body and is gone before TearDown restores the
    // settings.
    ScopedLanguageLibrary library({{IDS_FORMAT_GENERAL_WORD, "Standard"},
                                   {IDS_FORMAT_DATE_WORD_FIRST + 2, "MM"},
                                   {IDS_FORMAT_DATE_WORD_FIRST + 6, "TT"},
                                   {IDS_FORMAT_DATE_WORD_FIRST + 8, "JJJJ"},
                                   {IDS_FORMAT_COLOUR_FIRST + 5, "Rot"},
                                   {IDS_FORMAT_OP_GREATER + 5, "=<"}},
                                  RebuildBuiltinFormats);
    ASSERT_TRUE(library.Loaded());
    const FormatSymbols& local = LocalFormatSymbols();
    EXPECT_STREQ(local.generalWord, "Standard");
    EXPECT_STREQ(local.colours[FormatColourRed], "Rot");
    EXPECT_STREQ(local.operators[FormatOpLessEqual], "=<");
    EXPECT_TRUE(local.IsEscaped('t')); // the first letter of a date word
    // Escaping depends on the symbol set: TT is a day word only in the local one, so a literal t
    // needs a backslash there and none in canonical form.
    EXPECT_FALSE(CanonicalFormatSymbols().IsEscaped('t'));

    struct Case {
        const char* canonical;
        const char* local;
    };
    const Case cases[] = {
        {"dd/mm/yyyy", "TT.MM.JJJJ"},
        {"[Red]General", "[Rot]Standard"},
        {"0 \\t", "0 \\t"},
        {"0 t", "0 \\t"},
    };
    // Both directions are checked. Writing dd/mm/yyyy locally swaps the words and the separator to
    // give TT.MM.JJJJ, and reading that back must give an equal record. The plain t of the last
    // case gains a backslash, without which it would read as a day word.
    for (const Case& c : cases) {
        NumberFormatRecord fromCanonical, fromLocal;
        ASSERT_TRUE(fromCanonical.Parse(c.canonical, nullptr, FormatTextCanonical)) << c.canonical;
        EXPECT_STREQ(fromCanonical.ToText(FormatTextLocal), c.local) << c.canonical;
        ASSERT_TRUE(fromLocal.Parse(c.local, nullptr, FormatTextLocal)) << c.local;
        EXPECT_EQ(fromLocal.Differs(fromCanonical), 0) << c.local;
    }
    // The canonical words still read in canonical mode, not the localised ones.
    NumberFormatRecord r;
    // In local mode TT is the day word, and a digit placeholder can't share a section with a date
    // part, so the text is refused. In canonical mode the same letters are plain literals.
    EXPECT_FALSE(r.Parse("0 TT", nullptr, FormatTextLocal));
    EXPECT_TRUE(r.Parse("0 TT", nullptr, FormatTextCanonical));
    // The built-in table still reads: its codes are in file form.
    for (int id = 0; id < kBuiltinFormatCount; ++id)
        ExpectRoundTrip(BuiltinFormatCode(id), "localised resources id " + std::to_string(id));
}

} // namespace
