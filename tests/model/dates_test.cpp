// Serials of the 1900 date system both ways, time rounding, today's cache, eras
// and the typed date and time patterns under month-day, day-month and
// year-month-day orders.
#include "model/dates.h"

#include "foundation/mbcs_strings.h"
#include "foundation/module_state.h"
#include "foundation/resource_strings.h"
#include "model/intl_settings.h"

#include "scoped_language_library.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// The weekday runs from 1 for Sunday to 7 for Saturday. In this table it equals (serial - 1) % 7 +
// 1: serial 36526 gives 7, a Saturday, and the invented 29 February 1900, serial 60, gives 4
// without breaking the cycle.
struct SerialCase {
    int serial;
    int year, month, day, weekday;
};

// Serials before 61 follow the 1900 system's own calendar (with 29 February
// 1900); from 61 on the dates are Python's: date(1899, 12, 30) + timedelta(serial),
// weekday = isoweekday() % 7 + 1.
const SerialCase kSerials[] = {
    {1, 1900, 1, 1, 1},      {59, 1900, 2, 28, 3},     {60, 1900, 2, 29, 4},     {61, 1900, 3, 1, 5},
    {62, 1900, 3, 2, 6},     {366, 1900, 12, 31, 2},   {367, 1901, 1, 1, 3},     {1461, 1903, 12, 31, 5},
    {1462, 1904, 1, 1, 6},   {1520, 1904, 2, 28, 1},   {36494, 1999, 11, 30, 3}, {36525, 1999, 12, 31, 6},
    {36526, 2000, 1, 1, 7},  {36585, 2000, 2, 29, 3},  {36586, 2000, 3, 1, 4},   {39142, 2007, 3, 1, 5},
    {43921, 2020, 3, 31, 3}, {51134, 2039, 12, 30, 6}, {65379, 2078, 12, 30, 6}, {65380, 2078, 12, 31, 7},
};

TEST(DateRecTest, SerialsBothWays) {
    for (const SerialCase& c : kSerials) {
        DateRec date;
        date.serial = c.serial;
        ASSERT_TRUE(date.FromSerial()) << c.serial;
        EXPECT_EQ(date.year, c.year) << c.serial;
        EXPECT_EQ(date.month, c.month) << c.serial;
        EXPECT_EQ(date.day, c.day) << c.serial;
        EXPECT_EQ(date.weekday, c.weekday) << c.serial;

        // The second record gets just the year, month and day, so ToSerial cannot lean on a serial
        // or weekday left by the first conversion.
        DateRec back;
        back.year = static_cast<int16_t>(c.year);
        back.month = static_cast<int16_t>(c.month);
        back.day = static_cast<int16_t>(c.day);
        ASSERT_TRUE(back.ToSerial()) << c.serial;
        EXPECT_EQ(back.serial, c.serial);
    }
}

// Every date serial maps to the day after the previous serial's date and back.
TEST(DateRecTest, EverySerialRoundTrips) {
    // The loop compares each date with the one before, so a gap, a repeat or a wrong month length
    // shows at the exact serial where it starts. The range ends at 65380, which is 31 December
    // 2078.
    DateRec previous;
    previous.serial = 1;
    ASSERT_TRUE(previous.FromSerial());
    for (int serial = 2; serial <= 65380; ++serial) {
        DateRec date;
        date.serial = serial;
        ASSERT_TRUE(date.FromSerial()) << serial;
        const bool nextDay = date.day == previous.day + 1 && date.month == previous.month;
        // A new month must begin on day 1 and follow directly, with December leading to January of
        // the next year.
        const bool nextMonth =
            date.day == 1 && (date.month == previous.month + 1 ||
                              (date.month == 1 && previous.month == 12 && date.year == previous.year + 1));
        ASSERT_TRUE(nextDay || nextMonth) << serial;
        // When the month changes, the previous day must have been that month's last. At serial 61
        // this requires DaysInMonth to give 29 for February 1900, in line with the 1900 system.
        // When the month stays the same, the check compares the day with itself.
        ASSERT_EQ(previous.day, nextMonth ? DaysInMonth(previous.month, previous.year) : previous.day)
            << serial;
        ASSERT_EQ(date.weekday, previous.weekday % 7 + 1) << serial;
        DateRec back = date;
        // The copy still carries the right serial, so it is cleared first. Otherwise a ToSerial
        // that wrote nothing would pass.
        back.serial = 0;
        ASSERT_TRUE(back.ToSerial());
        ASSERT_EQ(back.serial, serial);
        previous = date;
    }
}

// A date needs a serial from 1 up to, but not including, 65381. NaN makes every ordered comparison
// false, so a range check that looks just for values too low or too high would let it through.
TEST(DateRecTest, OutOfRangeAndNaNSerialsAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double serial : {nan, -nan, inf, -inf, 0.0, 0.999, -1.0, 65381.0, 65381.5, 1e300, -1e300}) {
        DateRec date;
        date.serial = serial;
        EXPECT_FALSE(date.FromSerial()) << serial;
        EXPECT_FALSE(date.FromSerialDateTime()) << serial;
    }
    // A time needs no date part, so its range starts at 0. That is why 0.0 and 0.999, refused as
    // dates above, are missing from this list.
    for (double serial : {nan, inf, -inf, -0.25, 65381.0, 1e300}) {
        DateRec date;
        date.serial = serial;
        EXPECT_FALSE(date.TimeFromSerial()) << serial;
    }
    // Serials that round to the first millisecond past the range are past it.
    for (double serial : {65380.99999999999, 65380.9999999999, 65380.9999999943}) {
        DateRec date;
        date.serial = serial;
        EXPECT_FALSE(date.FromSerial()) << std::setprecision(17) << serial;
        EXPECT_FALSE(date.TimeFromSerial()) << std::setprecision(17) << serial;
        EXPECT_FALSE(date.FromSerialDateTime()) << std::setprecision(17) << serial;
    }
    DateRec last;
    // This serial is 1e-7 of a day, or 8.64 ms, before the end of the range. That rounds to
    // 23:59:59.991 on the last day, so it is still accepted.
    last.serial = 65380.9999999;
    ASSERT_TRUE(last.FromSerialDateTime());
    EXPECT_EQ(last.year, 2078);
    EXPECT_EQ(last.day, 31);
    EXPECT_EQ(last.millisecond, 991);
    // Adding a time to a NaN serial must not produce a "valid" NaN serial.
    DateRec date;
    date.serial = nan;
    date.hour = 1;
    // With false the time is added to the serial already there, and the NaN makes that fail. With
    // true the old serial is ignored and replaced, so one hour gives 1/24.
    EXPECT_FALSE(date.TimeToSerial(false));
    EXPECT_TRUE(date.TimeToSerial(true));
    EXPECT_DOUBLE_EQ(date.serial, 1.0 / 24);
}

// normalYear and normalMonth are what the record holds after the call, also when the conversion is
// refused.
struct ToSerialCase {
    int year, month, day;
    bool ok;
    int serial;
    int normalYear, normalMonth;
};

// The year is expanded first, then the month is rolled into 1 to 12, and last the day is counted
// on from there. {0, 0, 0} thus becomes 2000, then December 1999, then the day before 1 December.
// A day past the month's end moves the serial but not the month field: 31 February 2001 keeps
// month 2 although its serial is 3 March.
const ToSerialCase kToSerial[] = {
    {2001, 2, 31, true, 36953, 2001, 2},  // 3 March 2001
    {1999, 13, 1, true, 36526, 2000, 1},  // month 13 rolls into January 2000
    {2000, 0, 0, true, 36494, 1999, 12},  // day 0 of month 0: 30 November 1999
    {0, 0, 0, true, 36494, 1999, 12},     // year 0 means 2000
    {19, 1, 1, true, 43466, 2019, 1},     // 0-19 are 2000-2019
    {20, 1, 1, true, 7306, 1920, 1},      // 20-99 are 1920-1999
    {2000, -11, 1, true, 36161, 1999, 1}, // 1 January 1999
    {2000, 25, 1, true, 37257, 2002, 1},  // 1 January 2002
    {1900, 1, 0, false, 0, 1900, 1},      // serial 0
    {1900, 0, 1, false, 0, 1899, 12},     // rolls below 1900
    {2078, 13, 1, false, 0, 2079, 1},     // rolls beyond 2078
    {2078, 12, 32, false, 0, 2078, 12},   // serial 65381
    {2079, 1, 1, false, 0, 2079, 1},      {1899, 12, 31, false, 0, 1899, 12},
    {100, 1, 1, false, 0, 100, 1},        {-1, 1, 1, false, 0, -1, 1},
};

TEST(DateRecTest, ToSerialRulesAndLimits) {
    for (const ToSerialCase& c : kToSerial) {
        DateRec date;
        date.year = static_cast<int16_t>(c.year);
        date.month = static_cast<int16_t>(c.month);
        date.day = static_cast<int16_t>(c.day);
        // -7 is a serial no conversion can give. A refused date must leave it in place, even
        // though the year and month have been normalised by then.
        date.serial = -7;
        EXPECT_EQ(date.ToSerial(), c.ok) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(date.serial, c.ok ? c.serial : -7) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(date.year, c.normalYear) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(date.month, c.normalMonth) << c.year << "-" << c.month << "-" << c.day;
    }
}

// hour12 is the hour on a 12-hour clock, where both midnight and noon are 12, not 0.
struct TimeCase {
    double serial;
    int hour, hour12, minute, second, millisecond;
};

// The fraction is converted to whole milliseconds before it is split into fields. 0.999999 of
// 86400000 is 86399913.6, which rounds to 86399914 and gives 23:59:59.914.
const TimeCase kTimes[] = {
    {0.0, 0, 12, 0, 0, 0},
    {0.5, 12, 12, 0, 0, 0},
    {0.75, 18, 6, 0, 0, 0},
    {0.999999, 23, 11, 59, 59, 914},
    {36526.25, 6, 6, 0, 0, 0},
    {1.0 / 86400000 * 0.6, 0, 12, 0, 0, 1}, // 0.6 ms rounds to 1
    {65380.99999998, 23, 11, 59, 59, 998},  // the last millisecond but one of the range
};

TEST(DateRecTest, TimeFromSerial) {
    for (const TimeCase& c : kTimes) {
        DateRec date;
        date.serial = c.serial;
        ASSERT_TRUE(date.TimeFromSerial()) << c.serial;
        EXPECT_EQ(date.hour, c.hour) << c.serial;
        EXPECT_EQ(date.hour12, c.hour12) << c.serial;
        EXPECT_EQ(date.minute, c.minute) << c.serial;
        EXPECT_EQ(date.second, c.second) << c.serial;
        EXPECT_EQ(date.millisecond, c.millisecond) << c.serial;
    }
}

TEST(DateRecTest, TimeToSerialAndDateTime) {
    DateRec date;
    date.year = 2000;
    date.month = 1;
    date.day = 1;
    date.hour = 18;
    ASSERT_TRUE(date.ToSerialDateTime());
    EXPECT_DOUBLE_EQ(date.serial, 36526.75);

    DateRec back;
    back.serial = date.serial;
    ASSERT_TRUE(back.FromSerialDateTime());
    EXPECT_EQ(back.year, 2000);
    EXPECT_EQ(back.hour, 18);
    EXPECT_EQ(back.hour12, 6);

    // A record whose date fields are all 0 is treated as a time without a date. Plain ToSerial
    // would read the same zeros as 30 November 1999, serial 36494, so the combined call has to
    // test for them first.
    DateRec timeOnly; // year, month and day 0: the time alone
    timeOnly.hour = 6;
    timeOnly.millisecond = 500;
    ASSERT_TRUE(timeOnly.ToSerialDateTime());
    EXPECT_DOUBLE_EQ(timeOnly.serial, (6 * 3600 * 1000 + 500) / 86400000.0);

    // Negative fields are refused here, not borrowed from the next larger unit. Months in ToSerial
    // behave differently and roll backwards.
    DateRec negative;
    negative.minute = -1;
    EXPECT_FALSE(negative.TimeToSerial(true));
    DateRec pastEnd; // 31 December 2078 plus a whole day of hours
    pastEnd.serial = 65380;
    // 24 hours add a whole day, giving 65381, the first serial out of range. The refusal must
    // leave the serial at 65380.
    pastEnd.hour = 24;
    EXPECT_FALSE(pastEnd.TimeToSerial(false));
    EXPECT_EQ(pastEnd.serial, 65380);
}

// digits is the number of decimal places of a second that are kept, from 0 for whole seconds to 3
// for milliseconds.
struct RoundCase {
    double serial;
    int digits;
    int year, month, day, weekday, hour, hour12, minute, second, millisecond;
};

// Rounding .914 to whole seconds makes second 60, which carries through minute, hour, day, month
// and year: the first row goes from the last day of 1999 to 1 January 2000. With one digit the
// same time becomes .900 and nothing carries.
const RoundCase kRounding[] = {
    // 23:59:59.914 on Friday 31 December 1999.
    {36525.999999, 0, 2000, 1, 1, 7, 0, 12, 0, 0, 0},
    {36525.999999, 1, 1999, 12, 31, 6, 23, 11, 59, 59, 900},
    {36525.999999, 2, 1999, 12, 31, 6, 23, 11, 59, 59, 910},
    {36525.999999, 3, 1999, 12, 31, 6, 23, 11, 59, 59, 914},
    {36584.999999, 0, 2000, 2, 29, 3, 0, 12, 0, 0, 0},                // 28 February 2000 carries to the 29th
    {59.999999, 0, 1900, 2, 29, 4, 0, 12, 0, 0, 0},                   // and so does 1900
    {36585.999999, 0, 2000, 3, 1, 4, 0, 12, 0, 0, 0},                 // 29 February 2000 to 1 March
    {36526.5 - 0.0000001, 0, 2000, 1, 1, 7, 12, 12, 0, 0, 0},         // 11:59:59.991 to noon
    {36526.5 + 0.0000001, 0, 2000, 1, 1, 7, 12, 12, 0, 0, 0},         // 12:00:00.009 stays
    {36526 + 13.0 / 24 - 0.000001, 0, 2000, 1, 1, 7, 13, 1, 0, 0, 0}, // 12:59:59.914 to 13:00
};

TEST(DateRecTest, RoundTimeCarries) {
    for (const RoundCase& c : kRounding) {
        DateRec date;
        date.serial = c.serial;
        ASSERT_TRUE(date.FromSerialDateTime()) << c.serial;
        // RoundTime works on the split fields, so it has to keep those that depend on each other
        // in step. When midnight is passed, the weekday moves from 6 to 7 and hour12 from 11 to 12
        // along with the hour.
        date.RoundTime(c.digits);
        const std::string where = std::to_string(c.serial) + " digits " + std::to_string(c.digits);
        EXPECT_EQ(date.year, c.year) << where;
        EXPECT_EQ(date.month, c.month) << where;
        EXPECT_EQ(date.day, c.day) << where;
        EXPECT_EQ(date.weekday, c.weekday) << where;
        EXPECT_EQ(date.hour, c.hour) << where;
        EXPECT_EQ(date.hour12, c.hour12) << where;
        EXPECT_EQ(date.minute, c.minute) << where;
        EXPECT_EQ(date.second, c.second) << where;
        EXPECT_EQ(date.millisecond, c.millisecond) << where;
    }
}

// TimeFromSerial leaves the date fields at 0, so a carry past midnight is counted in the day
// field. With month 0 there is no month length to compare with, and the month must stay 0.
TEST(DateRecTest, RoundTimeOfATimeAloneCountsTheDay) {
    DateRec date;
    date.serial = 0.999999;
    ASSERT_TRUE(date.TimeFromSerial());
    date.RoundTime(0);
    EXPECT_EQ(date.hour, 0);
    EXPECT_EQ(date.day, 1);
    EXPECT_EQ(date.month, 0);
}

TEST(DateRecTest, TotalMinutes) {
    DateRec date;
    date.serial = 2.5;
    ASSERT_TRUE(date.TimeFromSerial());
    // The whole days come from the serial and the rest from the hour and minute fields: 2 * 1440 +
    // 720 is 3600. With a NaN serial the days count as 0, and the fields left from the earlier
    // conversion still give 720.
    EXPECT_EQ(date.TotalMinutes(), 2 * 1440 + 12 * 60);
    date.serial = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(date.TotalMinutes(), 12 * 60);
}

// The weekday is compared in SYSTEMTIME's numbering, where Sunday is 0. The serial tables above
// count Sunday as 1.
bool SameDate(const DateRec& date, const SYSTEMTIME& time) {
    return date.year == time.wYear && date.month == time.wMonth && date.day == time.wDay &&
           date.weekday == time.wDayOfWeek;
}

TEST(DateRecTest, CachedTodayFollowsTheClock) {
    // The clock is read on both sides of the calls because midnight may pass between them. A date
    // that matches either reading is accepted.
    SYSTEMTIME before, after;
    GetLocalTime(&before);
    CachedToday().SetToday();
    DateRec today;
    today.SetNow();
    GetLocalTime(&after);
    EXPECT_TRUE(SameDate(today, before) || SameDate(today, after));
    EXPECT_TRUE(SameDate(CachedToday(), before) || SameDate(CachedToday(), after));

    // The cache is refreshed only when asked: a copy reads it as it stands.
    CachedToday().year = 1999;
    DateRec copy;
    copy.SetToday();
    EXPECT_EQ(copy.year, 1999);
    CachedToday().SetToday();
    EXPECT_NE(CachedToday().year, 1999);
    // A refresh is the module's date too.
    const ModuleDate& module = GetModuleState().today;
    EXPECT_EQ(module.year, CachedToday().year);
    EXPECT_EQ(module.month, CachedToday().month);
    EXPECT_EQ(module.day, CachedToday().day);
    EXPECT_EQ(module.weekday, CachedToday().weekday);
}

// An index equal to eraCount means "no era". With no eras loaded that is 0, the names are empty,
// and the era year falls back to the year modulo 100: 2019 gives 19 and 1900 gives 0. The
// arguments go month, day, year.
TEST(DateWordsTest, DefaultResourcesDefineNoEras) {
    LoadDateWords();
    EXPECT_EQ(TheDateWords().eraCount, 0);
    EXPECT_EQ(EraIndex(5, 1, 2019), 0);
    EXPECT_STREQ(EraName(0), "");
    EXPECT_STREQ(EraAbbreviation(0), "");
    EXPECT_EQ(EraYear(5, 1, 2019), 19);
    EXPECT_EQ(EraYear(1, 1, 1900), 0);
}

// The lookup takes the first era that starts on or before the date, which is why the newest must
// come first. The start year counts as year 1, so April 2019 is 2019 - 1989 + 1 = 31, and 7
// January 1989 is still Showa 64, one day before Heisei 1.
TEST(DateWordsTest, ErasFromTheResourceLibrary) {
    // Newest first, as a Japanese library lists them.
    ScopedLanguageLibrary library(
        {{12127, "Reiwa;Heisei;Showa"}, {12128, "R;H;S"}, {12129, "2019.5.1;1989.1.8;1926.12.25"}},
        LoadDateWords);
    ASSERT_TRUE(library.Loaded());
    EXPECT_EQ(TheDateWords().eraCount, 3);
    EXPECT_EQ(EraIndex(5, 1, 2019), 0);
    EXPECT_EQ(EraIndex(4, 30, 2019), 1);
    EXPECT_STREQ(EraName(1), "Heisei");
    EXPECT_STREQ(EraAbbreviation(2), "S");
    EXPECT_EQ(EraYear(4, 30, 2019), 31);
    EXPECT_EQ(EraYear(1, 7, 1989), 64);
    EXPECT_EQ(EraYear(1, 8, 1989), 1);
    // Before the oldest era: no era, the year modulo 100.
    EXPECT_EQ(EraIndex(12, 24, 1926), 3);
    EXPECT_STREQ(EraName(3), "");
    EXPECT_EQ(EraYear(12, 24, 1926), 26);
}

TEST(DateWordsTest, EraListsAreCutAndMalformedStartsEndThem) {
    std::string names, starts;
    for (int i = 0; i < 30; ++i) {
        names += "E" + std::to_string(i) + ";";
        starts += std::to_string(2078 - i) + ".1.1;";
    }
    {
        ScopedLanguageLibrary library({{12127, names}, {12128, ";"}, {12129, starts}}, LoadDateWords);
        ASSERT_TRUE(library.Loaded());
        // Thirty eras are offered and the surplus is dropped without failing the load. The
        // abbreviation list is empty on purpose: a missing abbreviation reads as an empty string
        // and does not remove its era.
        EXPECT_EQ(TheDateWords().eraCount, DateWords::kMaxEras);
        EXPECT_STREQ(EraName(24), "E24");
        EXPECT_STREQ(EraAbbreviation(0), "");
    }
    {
        ScopedLanguageLibrary library(
            {{12127, "A;B;C"}, {12128, "a;b;c"}, {12129, "2000.1.1;1990.x.1;1980.1.1"}}, LoadDateWords);
        ASSERT_TRUE(library.Loaded());
        // The second start has a letter for its month. Reading ends there, so the third era is
        // dropped too although its own start is well formed.
        EXPECT_EQ(TheDateWords().eraCount, 1);
    }
    // The library is gone at the end of its block and the words have been loaded again, so its
    // eras must not remain for later tests.
    EXPECT_EQ(TheDateWords().eraCount, 0);
}

TEST(DateWordsTest, WordsComeFromTheSettings) {
    InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE);
    ReloadIntlSettings();
    LoadDateWords();
    const DateWords& words = TheDateWords();
    // EXPECT_EQ on character arrays compares addresses, so the date words must point into
    // g_intlSettings and not hold copies. The AM/PM lists put the locale's own word first, then
    // "AM" or "PM", then the single letter.
    EXPECT_EQ(words.monthNames[0], g_intlSettings.monthNames[0]);
    EXPECT_EQ(words.dayAbbreviations[6], g_intlSettings.shortDayNames[6]);
    EXPECT_EQ(words.nativeDayNames[0], g_intlSettings.localDayNames[0]);
    EXPECT_STREQ(words.amWords[0], g_intlSettings.amText);
    EXPECT_STREQ(words.amWords[1], "AM");
    EXPECT_STREQ(words.pmWords[2], "P");
}

//===----------------------------------------------------------------------===//
// ParseDateTimeText
//===----------------------------------------------------------------------===//

const char* const kEnglishMonths[12] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};

/// Puts the process-wide settings into a chosen shape for one test and restores
/// the locale's own settings and date words afterwards.
class ParseDateTimeTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }

    // A text without a year takes it from the cached date, so the cache is refreshed here.
    // ThisYear reads the same cache, which keeps expectation and result together.
    void SetUp() override {
        ReloadIntlSettings();
        CachedToday().SetToday();
    }
    // The words are built from the settings, so the settings have to be restored first.
    void TearDown() override {
        ReloadIntlSettings();
        LoadDateWords();
    }

    /// English names, "/" and ":" separators, "." decimals and the given date
    /// order and AM/PM position.
    static void UseEnglishSettings(uint16_t order, bool amPmFirst = false) {
        IntlSettings& s = g_intlSettings;
        // Starting from a fresh IntlSettings removes what the user's locale had set. Values not
        // assigned below, the decimal separator among them, keep their defaults, so a test that
        // wants another one must set it after this call.
        s = IntlSettings();
        for (int m = 0; m < 12; ++m) {
            CSSStrCopyFit(s.monthNames[m], kEnglishMonths[m], sizeof s.monthNames[m]);
            CSSStrCopyFit(s.shortMonthNames[m], std::string(kEnglishMonths[m], 3).c_str(),
                          sizeof s.shortMonthNames[m]);
        }
        s.dateSeparator = '/';
        s.timeSeparator = ':';
        s.flags = static_cast<uint16_t>(order | (amPmFirst ? IntlAmPmFirst : 0));
        // This comes last because the parser's words are taken from the names just filled in.
        LoadDateWords();
    }

    static int ThisYear() { return CachedToday().year; }
};

struct ParseCase {
    const char* text;
    int formatId;
    int year, month, day, hour, minute, second, millisecond;
};

// A mark that ExpectParses replaces with the cached year. The table is built before the tests run,
// so it cannot hold the year itself.
constexpr int kThisYear = -1; // the current year

// One text for each of the 26 patterns, in pattern order, read month-day-year.
const ParseCase kMonthDayPatterns[] = {
    {"3/4/99", 14, 1999, 3, 4, 0, 0, 0, 0},
    {"4-Mar-99", 15, 1999, 3, 4, 0, 0, 0, 0},
    {"4-march-1999", 15, 1999, 3, 4, 0, 0, 0, 0},
    {"4-Mar", 16, kThisYear, 3, 4, 0, 0, 0, 0},
    {"4 - March", 16, kThisYear, 3, 4, 0, 0, 0, 0},
    {"March-99", 17, 1999, 3, 1, 0, 0, 0, 0},
    {"MAR/2078", 17, 2078, 3, 1, 0, 0, 0, 0},
    {"3:45 PM", 18, 0, 0, 0, 15, 45, 0, 0},
    {"3:45:30 pm", 19, 0, 0, 0, 15, 45, 30, 0},
    {"3:45", 20, 0, 0, 0, 3, 45, 0, 0},
    {"12:30:59", 21, 0, 0, 0, 12, 30, 59, 0},
    {"3/4/99 12:30", 22, 1999, 3, 4, 12, 30, 0, 0},
    {"3/4/99 12:30:15.5", 22, 1999, 3, 4, 12, 30, 15, 500},
    {"3/4/99 12:30 a", 22, 1999, 3, 4, 0, 30, 0, 0},
    {"3/4/99 1:30:15 P", 22, 1999, 3, 4, 13, 30, 15, 0},
    {"March 4, 1999", 15, 1999, 3, 4, 0, 0, 0, 0},
    {"Mar 4,99", 15, 1999, 3, 4, 0, 0, 0, 0},
    {"3/4", 14, kThisYear, 3, 4, 0, 0, 0, 0},
    {"3/99", 14, 1999, 3, 1, 0, 0, 0, 0},
    {"12 AM", 18, 0, 0, 0, 0, 0, 0, 0},
    {"25:30", 46, 0, 0, 0, 25, 30, 0, 0},
    {"25:30:15", 46, 0, 0, 0, 25, 30, 15, 0},
    {"1:75", 0, 0, 0, 0, 1, 75, 0, 0},
    {"1:30:75", 0, 0, 0, 0, 1, 30, 75, 0},
    {"90:30.5", 47, 0, 0, 0, 0, 90, 30, 500},
    {"30:75.1235", 47, 0, 0, 0, 0, 30, 75, 124},
};

// The patterns that start with a full numeric date follow the locale's order;
// "month/day" (pattern 17) does not.
const ParseCase kDayMonthPatterns[] = {
    {"3/4/99", 14, 1999, 4, 3, 0, 0, 0, 0},
    {"3-4-2000 12:30", 22, 2000, 4, 3, 12, 30, 0, 0},
    {"3/4/99 12:30:15", 22, 1999, 4, 3, 12, 30, 15, 0},
    {"31/12/99 1:30 PM", 22, 1999, 12, 31, 13, 30, 0, 0},
    {"3/4", 14, kThisYear, 3, 4, 0, 0, 0, 0},
    {"4-Mar-99", 15, 1999, 3, 4, 0, 0, 0, 0},
    {"3:45 PM", 18, 0, 0, 0, 15, 45, 0, 0},
};

// The full date is read year first, but the short "3/4" is still month and day, here 4 March, as
// in the other two orders.
const ParseCase kYearMonthDayPatterns[] = {
    {"99/3/4", 14, 1999, 3, 4, 0, 0, 0, 0},
    {"2000/12/31 23:59:59", 22, 2000, 12, 31, 23, 59, 59, 0},
    {"3/4", 14, kThisYear, 3, 4, 0, 0, 0, 0},
};

// Locales that write the AM/PM word first read it before the hour.
const ParseCase kAmPmFirstPatterns[] = {
    {"PM 3:45", 18, 0, 0, 0, 15, 45, 0, 0},
    {"am 12:05:01", 19, 0, 0, 0, 0, 5, 1, 0},
    {"3/4/99 PM 1:30", 22, 1999, 3, 4, 13, 30, 0, 0},
    {"P 11", 18, 0, 0, 0, 23, 0, 0, 0},
    {"3:45", 20, 0, 0, 0, 3, 45, 0, 0},
};

void ExpectParses(const ParseCase& c, int thisYear) {
    DateRec date;
    // Several texts expect format 0, so the variable starts at 999 to show that the parser really
    // wrote it.
    uint16_t formatId = 999;
    // A failed ASSERT leaves just this helper, so the loops that call it go on with their
    // remaining texts.
    ASSERT_TRUE(ParseDateTimeText(c.text, &formatId, 0, date)) << c.text;
    EXPECT_EQ(formatId, c.formatId) << c.text;
    EXPECT_EQ(date.year, c.year == kThisYear ? thisYear : c.year) << c.text;
    EXPECT_EQ(date.month, c.month) << c.text;
    EXPECT_EQ(date.day, c.day) << c.text;
    EXPECT_EQ(date.hour, c.hour) << c.text;
    EXPECT_EQ(date.minute, c.minute) << c.text;
    EXPECT_EQ(date.second, c.second) << c.text;
    EXPECT_EQ(date.millisecond, c.millisecond) << c.text;
}

// The numbers decide between patterns of the same shape. 99 cannot be a day, so "3/99" is 1 March
// 1999. "25:30" is past a day's hours and gets format 46. "1:75" keeps its 75 minutes with format
// 0. "90:30.5" is read as minutes and seconds because of the fraction, and in "30:75.1235" the
// 123.5 ms round to 124.
TEST_F(ParseDateTimeTest, EveryPatternMonthDayYear) {
    UseEnglishSettings(IntlDateMDY);
    for (const ParseCase& c : kMonthDayPatterns)
        ExpectParses(c, ThisYear());
}

// The same "3/4/99" that was 4 March is 3 April here, and "31/12/99" becomes valid. Dates with a
// month name read alike in both orders.
TEST_F(ParseDateTimeTest, DayMonthYearOrder) {
    UseEnglishSettings(IntlDateDMY);
    for (const ParseCase& c : kDayMonthPatterns)
        ExpectParses(c, ThisYear());
}

TEST_F(ParseDateTimeTest, YearMonthDayOrder) {
    UseEnglishSettings(IntlDateYMD);
    for (const ParseCase& c : kYearMonthDayPatterns)
        ExpectParses(c, ThisYear());
}

TEST_F(ParseDateTimeTest, AmPmBeforeTheTime) {
    UseEnglishSettings(IntlDateMDY, true);
    for (const ParseCase& c : kAmPmFirstPatterns)
        ExpectParses(c, ThisYear());
    DateRec date;
    // The position of the AM/PM word is strict: where it comes first, a word after the time is
    // refused, not ignored.
    EXPECT_FALSE(ParseDateTimeText("3:45 PM", nullptr, 0, date));
}

// The texts sit just outside a rule. With an AM/PM word the hour must be 1 to 12, so "13:00 PM"
// and "0:30 AM" fail. A month name must be whole or the short form, so "Marc" fails. After a date,
// 25 hours are too many and a lone "12" is no time. A decimal separator needs a digit after it.
TEST_F(ParseDateTimeTest, RefusedTexts) {
    UseEnglishSettings(IntlDateMDY);
    for (const char* text : {
             "",         "   ",       "1-Jan-2079",   "29-Feb-2001", "31-Apr-99", "13:00 PM",
             "0:30 AM",  "12:30:15.", "3/4/99 25:00", "Marc-99",     "Ma-99",     "4-Marc",
             "32/1",     "13/99",     "3/4/99x",      "99999:00",    "1:99999",   "3//4",
             "3/4/1899", "12 noon",   "AM",           "3:45 PMX",    "3/4/99 12", "12:30:15.x",
         }) {
        DateRec date;
        EXPECT_FALSE(ParseDateTimeText(text, nullptr, 0, date)) << '"' << text << '"';
    }
}

// 29 February 1900 is accepted because the 1900 system has that day. 32767 is the largest 16-bit
// hour count. Fraction digits are scaled by their place, so ".9" is 900 ms, and ".12345" rounds to
// 123.
TEST_F(ParseDateTimeTest, LeapDaysAndTimeLimits) {
    UseEnglishSettings(IntlDateMDY);
    for (const ParseCase& c : {
             ParseCase{"29-Feb-2000", 15, 2000, 2, 29, 0, 0, 0, 0},
             ParseCase{"29-Feb-1900", 15, 1900, 2, 29, 0, 0, 0, 0},
             ParseCase{"32767:00", 46, 0, 0, 0, 32767, 0, 0, 0},
             ParseCase{"12:30:15.12345", 21, 0, 0, 0, 12, 30, 15, 123},
             ParseCase{"12:30:15.9", 21, 0, 0, 0, 12, 30, 15, 900},
             ParseCase{"  12 : 30  ", 20, 0, 0, 0, 12, 30, 0, 0},
         })
        ExpectParses(c, ThisYear());
}

// Milliseconds that round up to a whole second carry as far as they go, so that no
// field leaves its range; a time of day alone that reaches midnight starts it again.
TEST_F(ParseDateTimeTest, RoundedMillisecondsCarry) {
    UseEnglishSettings(IntlDateMDY);
    // In ".9999" the 999.9 ms round to 1000 and become a second. A time of day wraps from 23:59:59
    // to 0, but an hour count goes on from 25 to 26. Seconds already above 59 are a count of their
    // own, so 75 becomes 76 and no minute is added.
    for (const ParseCase& c : {
             ParseCase{"23:59:59.9999", 21, 0, 0, 0, 0, 0, 0, 0},
             ParseCase{"12:30:59.9996", 21, 0, 0, 0, 12, 31, 0, 0},
             ParseCase{"11:59:59.9995 PM", 19, 0, 0, 0, 0, 0, 0, 0},
             ParseCase{"3/4/99 23:59:59.9999", 22, 1999, 3, 5, 0, 0, 0, 0},
             ParseCase{"12/31/99 23:59:59.99999", 22, 2000, 1, 1, 0, 0, 0, 0},
             ParseCase{"2/28/00 23:59:59.9999", 22, 2000, 2, 29, 0, 0, 0, 0},
             ParseCase{"25:59:59.9999", 46, 0, 0, 0, 26, 0, 0, 0},
             ParseCase{"1:30:75.9999", 0, 0, 0, 0, 1, 30, 76, 0},
             ParseCase{"90:59.9999", 47, 0, 0, 0, 0, 91, 0, 0},
         })
        ExpectParses(c, ThisYear());

    DateRec date;
    ASSERT_TRUE(ParseDateTimeText("23:59:59.9999", nullptr, 0, date));
    // The wrapped midnight must leave the day at 0. A day of 1 would make the record count as a
    // date and not as the time 0.0.
    ASSERT_TRUE(date.ToSerialDateTime());
    EXPECT_EQ(date.serial, 0.0) << "a time, not 1 January 1900";
    ASSERT_TRUE(ParseDateTimeText("11:59:59.9995 PM", nullptr, 0, date));
    EXPECT_EQ(date.hour12, 12);
    // The last millisecond of the last day carries past the range.
    ASSERT_TRUE(ParseDateTimeText("12/31/2078 23:59:59.9999", nullptr, 0, date));
    // The parser accepts this text since the date as typed is in range. The carry takes it to 1
    // January 2079, and the refusal comes when the serial is asked for.
    EXPECT_FALSE(date.ToSerialDateTime());
    // A count already at its 16-bit end cannot take the carry.
    EXPECT_FALSE(ParseDateTimeText("1:30:32767.9999", nullptr, 0, date));
}

// The mode decides only the character before the milliseconds.
TEST_F(ParseDateTimeTest, DecimalSeparatorFollowsTheMode) {
    UseEnglishSettings(IntlDateMDY);
    // Set after UseEnglishSettings, which would reset it. Mode 0 follows this setting, while the
    // canonical mode expects "." whatever the locale says, and each refuses the other's character.
    g_intlSettings.decimalSeparator = ',';
    DateRec date;
    ASSERT_TRUE(ParseDateTimeText("12:30:15,5", nullptr, 0, date));
    EXPECT_EQ(date.millisecond, 500);
    EXPECT_FALSE(ParseDateTimeText("12:30:15.5", nullptr, 0, date));
    ASSERT_TRUE(ParseDateTimeText("12:30:15.25", nullptr, kDateTextCanonical, date));
    EXPECT_EQ(date.millisecond, 250);
    EXPECT_FALSE(ParseDateTimeText("12:30:15,5", nullptr, kDateTextCanonical, date));
}

// The parsed fields give the serial that the entry parser stores.
TEST_F(ParseDateTimeTest, ParsedTextGivesItsSerial) {
    UseEnglishSettings(IntlDateMDY);
    DateRec date;
    ASSERT_TRUE(ParseDateTimeText("3/4/99 6:00 PM", nullptr, 0, date));
    ASSERT_TRUE(date.ToSerialDateTime());
    // 1 January 1999 is serial 36161 and 4 March comes 62 days later, which gives 36223. 18 of 24
    // hours add 0.75.
    EXPECT_DOUBLE_EQ(date.serial, 36223.75);
    ASSERT_TRUE(ParseDateTimeText("6:00", nullptr, 0, date));
    ASSERT_TRUE(date.ToSerialDateTime());
    EXPECT_DOUBLE_EQ(date.serial, 0.25);
}

// The locales' own settings: their order, separators, names and AM/PM words.
TEST_F(ParseDateTimeTest, UnderTheProcessLocale) {
    // SetUp reloads the settings but not the words, so they are loaded here to match the user's
    // locale.
    LoadDateWords();
    const LANGID language = LANGIDFROMLCID(GetUserDefaultLCID());
    std::vector<ParseCase> cases;
    if (language == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)) {
        // Each list holds texts that depend on its locale's order, separators or words, so the
        // branch is chosen by the exact language and region. The Japanese one also needs code page
        // 932, since its texts are raw bytes in that encoding.
        cases = {{"3/4/99", 14, 1999, 3, 4, 0, 0, 0, 0},
                 {"3/4/99 1:30 PM", 22, 1999, 3, 4, 13, 30, 0, 0},
                 {"April 3, 1999", 15, 1999, 4, 3, 0, 0, 0, 0},
                 {"12:30:15.5", 21, 0, 0, 0, 12, 30, 15, 500}};
    } else if (language == MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)) {
        // The German order makes "3/4/99" 3 April as well: "/" is accepted beside the locale's own
        // ".", but the order stays day first. The fraction of a second follows a comma here.
        cases = {{"3.4.99", 14, 1999, 4, 3, 0, 0, 0, 0},
                 {"3/4/99", 14, 1999, 4, 3, 0, 0, 0, 0},
                 {"3.4.1999 13:30", 22, 1999, 4, 3, 13, 30, 0, 0},
                 {"3.Januar.99", 15, 1999, 1, 3, 0, 0, 0, 0},
                 {"12:30:15,5", 21, 0, 0, 0, 12, 30, 15, 500}};
    } else if (language == MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT) && GetACP() == 932) {
        // "午後" (afternoon) and "午前" (morning) in code page 932; the second byte of
        // "午前" is "O" when read as a byte, which must not end a word early.
        cases = {{"99/3/4", 14, 1999, 3, 4, 0, 0, 0, 0},
                 {"3:00 \x8C\xDF\x8C\xE3", 18, 0, 0, 0, 15, 0, 0, 0},
                 {"12:00:01 \x8C\xDF\x91\x4F", 19, 0, 0, 0, 0, 0, 1, 0},
                 {"March 4, 1999", 15, 1999, 3, 4, 0, 0, 0, 0}};
    } else {
        GTEST_SKIP() << "not one of the test locales";
    }
    for (const ParseCase& c : cases)
        ExpectParses(c, ThisYear());
}

} // namespace
