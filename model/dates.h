//===- model/dates.h - Dates and times in the 1900 date system ----*- C++ -*-===//
//
// Dates and times are numbers: a serial counts days in the 1900 date system and
// its fraction is the time of day. Serial 1 is 1 January 1900; 1900 counts as a
// leap year, as spreadsheet files expect, so serial 60 is 29 February 1900.
// Date serials run from 1 to 65380 (31 December 2078).
//
// This header defines DateRec (a broken-down date and time with its serial and
// the conversions both ways), the cached date of today, the date word tables
// (month and day names, AM and PM words, eras) and ParseDateTimeText, which
// reads typed date and time text.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>

/// A broken-down date and time and its serial. Every conversion returns false,
/// and leaves the fields it would have set in an unspecified state, when its
/// input is out of range; NaN and infinities are always out of range.
struct DateRec {
    int16_t month = 0;       ///< 1-12
    int16_t day = 0;         ///< day of the month
    int16_t weekday = 0;     ///< 1 (Sunday) to 7 (Saturday) when set from a serial
    int16_t year = 0;        ///< four-digit year
    int16_t hour = 0;        ///< 0-23
    int16_t hour12 = 0;      ///< 12, 1-11: the hour on a 12-hour clock
    int16_t minute = 0;      ///< 0-59
    int16_t second = 0;      ///< 0-59
    int16_t millisecond = 0; ///< 0-999
    double serial = 0;       ///< days since 31 December 1899, time as the fraction

    /// Month, day, weekday and year from the serial's whole days, taken after
    /// rounding the serial to the nearest millisecond. False unless
    /// 1 <= serial < 65381.
    bool FromSerial();

    /// The serial from year, month and day. Years 0-19 mean 2000-2019 and
    /// 20-99 mean 1920-1999; months outside 1-12 roll into other years; year and
    /// month are normalised in place. The day is not checked against the month:
    /// day 0 is the last day of the month before, day 32 of January is
    /// 1 February. False when the year is outside 1900-2078 (before or after the
    /// month roll-over) or the serial outside 1-65380; the serial is then kept.
    bool ToSerial();

    /// Hour, hour12, minute, second and millisecond from the serial's fraction,
    /// rounded to the nearest millisecond. False unless 0 <= serial < 65381.
    bool TimeFromSerial();

    /// The serial from the time fields: alone when timeOnly, else added to the
    /// serial already in the record. False when a time field is negative or the
    /// result is not within 0 <= serial < 65381.
    bool TimeToSerial(bool timeOnly);

    /// FromSerial, then TimeFromSerial.
    bool FromSerialDateTime();

    /// The time alone when year, month and day are all 0; otherwise ToSerial
    /// with TimeToSerial added.
    bool ToSerialDateTime();

    /// Rounds the milliseconds for display to digits (0-3) second-fraction
    /// digits, half up, carrying into seconds, minutes, hours, the day (and
    /// weekday), the month and the year. Digits of 3 or more change nothing.
    void RoundTime(int digits);

    /// Today's month, day, weekday and year from the cached date of today. On
    /// the cache itself (CachedToday()), refreshes the cache from the system's
    /// local time instead: start-up and every idle pass do that, so that TODAY,
    /// NOW and the default year of typed dates follow the clock without a
    /// system call per cell. The cache's weekday is the system's day of the
    /// week, 0 for Sunday.
    void SetToday();

    /// Hour, hour12, minute, second and millisecond from the local time.
    void SetTime();

    /// SetToday, then SetTime.
    void SetNow();

    /// Whole days of the serial (rounded to the millisecond, as FromSerial
    /// takes them) x 1440 + hour x 60 + minute; the days count 0 for a serial
    /// outside 0 <= serial < 65381.
    int32_t TotalMinutes() const;
};

/// The serial of a time of day given in milliseconds since midnight. TIME,
/// TIMEVALUE and typed times all convert through here, so equal times give equal
/// serials to the last bit.
double MillisecondsToDaySerial(double milliseconds);

/// The process-wide date of today (month, day, weekday, year), read from the
/// clock at first use. Refresh it with CachedToday().SetToday().
DateRec& CachedToday();

/// True when year has a 29 February in the 1900 date system (every year
/// divisible by 4, 1900 included).
constexpr bool IsLeapYear1900(int year) {
    return year % 4 == 0;
}

/// Days in month (1-12) of year in the 1900 date system; 0 for another month.
int DaysInMonth(int month, int year);

//===----------------------------------------------------------------------===//
// Date word tables
//===----------------------------------------------------------------------===//

/// One era: its name, abbreviation and first day.
struct Era {
    char name[32] = {};
    char abbreviation[16] = {};
    int16_t year = 0;
    int16_t month = 0;
    int16_t day = 0;
};

/// The words that date formats and date parsing use. Month and day tables point
/// into the international settings; index 0 is January or Sunday.
struct DateWords {
    static constexpr int kMaxEras = 25;
    static constexpr int kWordSize = 32;

    const char* monthNames[12] = {};
    const char* monthAbbreviations[12] = {};
    const char* dayNames[7] = {};
    const char* dayAbbreviations[7] = {};
    /// The locale's own day names where the main list holds English ones
    /// (Japanese locales); empty otherwise. For the "aaaa" and "aaa" words.
    const char* nativeDayNames[7] = {};
    const char* nativeDayAbbreviations[7] = {};
    /// The locale's word, then the two-letter and one-letter forms.
    char amWords[3][kWordSize] = {};
    char pmWords[3][kWordSize] = {};
    int eraCount = 0;
    Era eras[kMaxEras];
};

/// The process-wide date words; loaded at first use if LoadDateWords has not
/// run yet.
const DateWords& TheDateWords();

/// Points the month and day tables at the international settings' names, loads
/// the eras from string resources 12127 (names), 12128 (abbreviations) and
/// 12129 (start dates "year.month.day"), each a list separated by ";" (a
/// resource of just ";" means no eras; lists longer than 25 are cut), and fills
/// the AM and PM words. Runs at start-up and whenever the module reloads its
/// texts.
void LoadDateWords();

/// The index of the first era in list order that starts on or before the date;
/// 0 when there are no eras, and the era count when the date precedes them all.
int EraIndex(int month, int day, int year);

/// The era's name, or an empty text when the era has none.
const char* EraName(int era);

/// The era's abbreviation, or an empty text when the era has none.
const char* EraAbbreviation(int era);

/// The year within the era of the date (year - era start year + 1), or the
/// year modulo 100 when its era has no name.
int EraYear(int month, int day, int year);

//===----------------------------------------------------------------------===//
// Date and time text
//===----------------------------------------------------------------------===//

/// ParseDateTimeText mode that reads canonical text ("." before milliseconds);
/// any other mode reads the locale's decimal separator there.
constexpr int kDateTextCanonical = 1;

/// Reads a typed date, time or both. The text is matched against 26 patterns in
/// order (month-day-year dates in the locale's order, day-month-name dates, month
/// names with years, times with and without AM/PM words, dates with times,
/// elapsed hours, minutes and seconds); the first that matches the whole text
/// fills date. A pattern without date parts leaves year, month and day 0; the
/// parts a date leaves out are day 1, month 1 and the current year. When
/// formatId is not null it receives the built-in number format id that suits
/// the text. Fills fields only: the serial is not computed. False when no pattern
/// matches; date is then unspecified.
bool ParseDateTimeText(const char* text, uint16_t* formatId, int mode, DateRec& date);
