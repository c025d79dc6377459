// Regional settings as the locale services give them under the three test
// locales (en_US, de_DE and ja_JP under Wine), and the rules that derive the
// currency, AM/PM and name fields from them.
#include "model/intl_settings.h"

#include "foundation/mbcs_strings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// One row of expected settings per test locale. Narrow texts are bytes in the row's code page, so
// a row applies only when both language and codePage match the process; Expected() makes that
// choice and the tests compare g_intlSettings with the row field by field.
struct LocaleExpectation {
    LANGID language;
    UINT codePage;
    const char* abbreviation;
    MbcsChar thousands, decimal, list;
    // The symbol in the row's code page; wideCurrency holds the same symbol in UTF-16, so the two
    // lengths can differ.
    const char* currency;
    const wchar_t* wideCurrency;
    uint32_t currencyDigits;
    // The symbol quoted as literal text for a number format, with an escaped space where the
    // locale separates it from the number. currencyNumberTemplate carries the same space around
    // the %s that stands for the number.
    const char* currencyFormatPart;
    const char* currencyNumberTemplate;
    uint16_t currencyFlags; // the placement bits the locale sets
    const char* am;
    const char* pm;
    const char* amPmFormatPart;
    MbcsChar dateSeparator, timeSeparator;
    // The one date order bit that has to be set; the test masks the three order bits and so also
    // rejects a second one.
    uint16_t orderFlag;
    bool clock24, metric, japanese;
    const char* shortDate;
    const char* january;
    const char* december;
    const char* shortJanuary;
    const char* sunday;
    const char* saturday;
    const char* shortSunday;
    const char* localSunday;      // empty unless the locale is Japanese
    const char* localShortSunday; // likewise
    uint8_t charSet;
};

// Masks the currency bits out of the shared flags word, which also holds the date, clock and
// measurement bits. The comparison thus fails on an unexpected placement bit but ignores unrelated
// ones.
constexpr uint16_t kCurrencyBits = IntlCurrencyAfter | IntlCurrencyMinusBetween | IntlCurrencySpace |
                                   IntlCurrencyMinusAfter | IntlCurrencyParens;

// The Japanese row expects English names in the ordinary month and day fields and the locale's own
// day names in the two local fields. The other rows expect the local fields to be empty.
const LocaleExpectation kLocales[] = {
    {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
     1252,
     "ENU",
     ',',
     '.',
     ',',
     "$",
     L"$",
     2,
     "\"$\"",
     "%s",
     IntlCurrencyParens,
     "AM",
     "PM",
     " AM/PM",
     '/',
     ':',
     IntlDateMDY,
     false,
     false,
     false,
     "M/d/yyyy",
     "January",
     "December",
     "Jan",
     "Sunday",
     "Saturday",
     "Sun",
     "",
     "",
     ANSI_CHARSET},
    // Euro sign 0x80 in code page 1252; negative-currency mode 8 ("-1,1 €").
    {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN),
     1252,
     "DEU",
     '.',
     ',',
     ';',
     "\x80",
     L"\u20ac",
     2,
     "\\ \"\x80\"",
     "\\ %s",
     IntlCurrencyAfter | IntlCurrencySpace,
     "AM",
     "PM",
     " AM/PM",
     '.',
     ':',
     IntlDateDMY,
     true,
     true,
     false,
     "d.M.yyyy",
     "Januar",
     "Dezember",
     "Jan",
     "Sonntag",
     "Samstag",
     "So.",
     "",
     "",
     ANSI_CHARSET},
    // Code page 932: full-width yen 0x818F, AM and PM words, Sunday in kanji.
    {MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT),
     932,
     "JPN",
     ',',
     '.',
     ',',
     "\x81\x8F",
     L"\uffe5",
     0,
     "\"\x81\x8F\"",
     "%s",
     IntlCurrencyParens,
     "\x8C\xDF\x91\x4F",
     "\x8C\xDF\x8C\xE3",
     " \x8C\xDF\x91\x4F/\x8C\xDF\x8C\xE3",
     '/',
     ':',
     IntlDateYMD,
     true,
     true,
     true,
     "yyyy/M/d",
     "January",
     "December",
     "Jan",
     "Sunday",
     "Saturday",
     "Sun",
     "\x93\xFA\x97\x6A\x93\xFA",
     "\x93\xFA",
     SHIFTJIS_CHARSET},
};

class IntlSettingsTest : public testing::Test {
protected:
    // Runs once before the first test of the suite: the code page is set up first, then the global
    // settings are read from the locale services.
    static void SetUpTestSuite() {
        InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE);
        ReloadIntlSettings();
    }
    // The tests share g_intlSettings, so it is read afresh after each one and a change made by one
    // test cannot reach the next.
    void TearDown() override { ReloadIntlSettings(); }

    /// The expectations for the process's locale, or null under another one.
    static const LocaleExpectation* Expected() {
        // Both parts have to match. A German user locale under another ANSI code page would encode
        // the euro sign differently from the 0x80 in the table, so it gets null and the test is
        // skipped. The returned pointer refers to the constant table and stays valid.
        const LANGID language = LANGIDFROMLCID(GetUserDefaultLCID());
        for (const LocaleExpectation& locale : kLocales)
            if (locale.language == language && locale.codePage == GetACP())
                return &locale;
        return nullptr;
    }
};

TEST_F(IntlSettingsTest, SeparatorsAndLanguage) {
    const LocaleExpectation* expected = Expected();
    if (expected == nullptr)
        GTEST_SKIP() << "not one of the test locales";
    const IntlSettings& s = g_intlSettings;
    EXPECT_EQ(s.thousandsSeparator, expected->thousands);
    EXPECT_EQ(s.decimalSeparator, expected->decimal);
    EXPECT_EQ(s.listSeparator, expected->list);
    // The text form repeats the separator as a string. The cast is lossless here because the
    // separators in the table are single-byte characters.
    EXPECT_EQ(s.listSeparatorText, std::string(1, static_cast<char>(expected->list)));
    EXPECT_STREQ(s.language, expected->abbreviation);
    EXPECT_EQ(s.Has(IntlJapanese), expected->japanese);
    EXPECT_EQ(s.Has(IntlMetric), expected->metric);
    EXPECT_EQ(s.dateSeparator, expected->dateSeparator);
    EXPECT_EQ(s.timeSeparator, expected->timeSeparator);
    EXPECT_EQ(s.charSet, expected->charSet);
}

TEST_F(IntlSettingsTest, CurrencyPlacement) {
    const LocaleExpectation* expected = Expected();
    if (expected == nullptr)
        GTEST_SKIP() << "not one of the test locales";
    const IntlSettings& s = g_intlSettings;
    EXPECT_STREQ(s.currencySymbol, expected->currency);
    // Lengths leave out the terminator and count units of their own encoding: the yen sign is two
    // bytes in code page 932 but one UTF-16 unit, so the narrow length is 2 and the wide one 1.
    EXPECT_EQ(s.currencySymbolLength, std::string(expected->currency).size());
    EXPECT_STREQ(s.wideCurrencySymbol, expected->wideCurrency);
    EXPECT_EQ(s.wideCurrencySymbolLength, std::wstring(expected->wideCurrency).size());
    EXPECT_EQ(s.currencyDigits, expected->currencyDigits);
    EXPECT_EQ(s.flags & kCurrencyBits, expected->currencyFlags);
    EXPECT_STREQ(s.currencyFormatPart, expected->currencyFormatPart);
    EXPECT_STREQ(s.currencyNumberTemplate, expected->currencyNumberTemplate);
}

TEST_F(IntlSettingsTest, TimeAndDateOrder) {
    const LocaleExpectation* expected = Expected();
    if (expected == nullptr)
        GTEST_SKIP() << "not one of the test locales";
    const IntlSettings& s = g_intlSettings;
    EXPECT_STREQ(s.amText, expected->am);
    EXPECT_STREQ(s.pmText, expected->pm);
    // The combined text is the two words joined by a slash, such as "AM/PM". The format part
    // checked next has a space in front, because in these locales the marker follows the time.
    EXPECT_EQ(std::string(s.amPmText), std::string(expected->am) + "/" + expected->pm);
    EXPECT_STREQ(s.amPmFormatPart, expected->amPmFormatPart);
    EXPECT_FALSE(s.Has(IntlAmPmFirst));
    EXPECT_EQ(s.Has(Intl24Hour), expected->clock24);
    // Holds for the three test locales alike, whose short date formats each contain "yyyy".
    EXPECT_TRUE(s.Has(IntlFourDigitYear));
    EXPECT_EQ(s.flags & (IntlDateMDY | IntlDateDMY | IntlDateYMD), expected->orderFlag);
    EXPECT_STREQ(s.shortDateFormat, expected->shortDate);
}

TEST_F(IntlSettingsTest, MonthAndDayNames) {
    const LocaleExpectation* expected = Expected();
    if (expected == nullptr)
        GTEST_SKIP() << "not one of the test locales";
    const IntlSettings& s = g_intlSettings;
    EXPECT_STREQ(s.monthNames[0], expected->january);
    EXPECT_STREQ(s.monthNames[11], expected->december);
    EXPECT_STREQ(s.shortMonthNames[0], expected->shortJanuary);
    EXPECT_STREQ(s.dayNames[0], expected->sunday);
    EXPECT_STREQ(s.dayNames[6], expected->saturday);
    EXPECT_STREQ(s.shortDayNames[0], expected->shortSunday);
    // Outside Japanese the expectation is an empty string, which also catches local names left
    // over or filled in for the wrong locale.
    EXPECT_STREQ(s.localDayNames[0], expected->localSunday);
    EXPECT_STREQ(s.localShortDayNames[0], expected->localShortSunday);
}

// Every name field must be a whole text of its code page: cut at a character
// boundary, terminated, and (outside Japanese locales) the locale's own name.
TEST_F(IntlSettingsTest, NamesAreWholeLocaleTexts) {
    const IntlSettings& s = g_intlSettings;
    for (int m = 0; m < 12; ++m) {
        EXPECT_NE(s.monthNames[m][0], '\0') << m;
        EXPECT_NE(s.shortMonthNames[m][0], '\0') << m;
        // The length must stay below the field size to leave room for the terminator. Without one
        // the string would read on into the following memory and come out too long.
        EXPECT_LT(std::string(s.shortMonthNames[m]).size(), sizeof s.shortMonthNames[m]);
    }
    for (int d = 0; d < 7; ++d)
        EXPECT_NE(s.dayNames[d][0], '\0') << d;
    // Monday is the locale's first day; the record starts on Sunday.
    char monday[64];
    // GetLocaleInfoA returns 0 on failure, so the assertion keeps an unfilled buffer out of the
    // comparison.
    ASSERT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1, monday, sizeof monday), 0);
    // LOCALE_SDAYNAME1 is Monday, which is index 1 here because index 0 is Sunday. Under a
    // Japanese locale the native name is kept in localDayNames, as dayNames holds the English one.
    EXPECT_STREQ(s.Has(IntlJapanese) ? s.localDayNames[1] : s.dayNames[1], monday);
}

// Reading the settings again must compare the list separator with the locale's
// decimal separator, not with whatever the record held before.
TEST_F(IntlSettingsTest, ListSeparatorChecksTheFreshDecimalSeparator) {
    char list[8], decimal[8];
    ASSERT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SLIST, list, sizeof list), 0);
    ASSERT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, sizeof decimal), 0);
    // If the locale really used one character for both, the collision check would rightly apply
    // and the expectations below would not hold.
    if (list[0] == decimal[0])
        GTEST_SKIP() << "the locale's own separators collide";
    IntlSettings settings;
    // Plants a stale decimal separator equal to the locale's list separator. With German settings
    // the record starts with ';', and a comparison against that value would report a collision and
    // change the list separator; compared with the fresh ',' it stays ';'. The cast to unsigned
    // char keeps bytes above 0x7F from turning negative.
    settings.decimalSeparator = static_cast<unsigned char>(list[0]);
    LoadIntlSettings(settings);
    EXPECT_EQ(settings.listSeparator, static_cast<unsigned char>(list[0]));
    EXPECT_EQ(settings.decimalSeparator, static_cast<unsigned char>(decimal[0]));
}

// A record that was never loaded already has usable US-style values and no flags, so these checks
// do not depend on the process's locale.
TEST_F(IntlSettingsTest, InitialValues) {
    const IntlSettings s;
    EXPECT_EQ(s.thousandsSeparator, ',');
    EXPECT_EQ(s.decimalSeparator, '.');
    EXPECT_EQ(s.listSeparator, ',');
    EXPECT_STREQ(s.listSeparatorText, ",");
    EXPECT_STREQ(s.currencySymbol, "$");
    EXPECT_STREQ(s.wideCurrencySymbol, L"$");
    EXPECT_STREQ(s.amText, "AM");
    EXPECT_STREQ(s.pmText, "PM");
    EXPECT_EQ(s.flags, 0);
    EXPECT_STREQ(s.localDayNames[0], "");
}

} // namespace
