//===- model/dates.cpp - Dates and times in the 1900 date system --------===//
//
// Every range check below is written so that NaN fails it: a comparison with NaN
// is false, so the checks ask "is the value inside?" rather than "is it outside?".
// Only values that passed such a check are converted to integers.
//
//===----------------------------------------------------------------------===//
#include "model/dates.h"

#include "foundation/mbcs_strings.h"
#include "foundation/module_state.h"
#include "foundation/resource_strings.h"
#include "model/intl_settings.h"
#include "resources/string_ids.h"

#include <windows.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

/// Half a millisecond in days: serials are rounded to the millisecond before
/// they are taken apart.
constexpr double kHalfMillisecond = 5.787037037037037e-9;
constexpr double kMillisecondsPerDay = 86400000.0;
/// The first serial past the last day, 31 December 2078.
constexpr double kSerialEnd = 65381.0;
constexpr int kLastDateSerial = 65380;
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2078;

/// Days before each month of a common year; entry 12 is the days before month 13.
constexpr std::array<int, 13> kDaysBeforeMonth = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::array<int, 12> kDaysInMonth = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

/// Days before month (1-13) of year, counting 29 February in a leap year.
int DaysBefore(int month, int year) {
    return kDaysBeforeMonth[static_cast<size_t>(month - 1)] + (month > 2 && IsLeapYear1900(year) ? 1 : 0);
}

// The range checks see the serial rounded to the millisecond, as the conversions
// take it apart: a serial a hair below the end would otherwise pass and become the
// first day past it.
bool IsDateSerial(double serial) {
    const double rounded = serial + kHalfMillisecond;
    return rounded >= 1.0 && rounded < kSerialEnd;
}
bool IsTimeSerial(double serial) {
    const double rounded = serial + kHalfMillisecond;
    return rounded >= 0.0 && rounded < kSerialEnd;
}

/// Whole days of a serial that passed IsTimeSerial, rounded to the millisecond.
int32_t WholeDays(double serial) {
    return static_cast<int32_t>(serial + kHalfMillisecond);
}

int16_t Hour12(int hour) {
    return static_cast<int16_t>(hour == 0 ? 12 : hour > 12 ? hour - 12 : hour);
}

void CopyDate(const ModuleDate& from, DateRec& date) {
    date.month = from.month;
    date.day = from.day;
    date.weekday = from.weekday;
    date.year = from.year;
}

} // namespace

int DaysInMonth(int month, int year) {
    if (month < 1 || month > 12)
        return 0;
    return kDaysInMonth[static_cast<size_t>(month - 1)] + (month == 2 && IsLeapYear1900(year) ? 1 : 0);
}

//===----------------------------------------------------------------------===//
// DateRec
//===----------------------------------------------------------------------===//

bool DateRec::FromSerial() {
    if (!IsDateSerial(serial))
        return false;
    const int32_t n = WholeDays(serial);
    weekday = static_cast<int16_t>((n - 1) % 7 + 1);
    const int y = 4 * (n - 1) / 1461 + kFirstYear;
    const int dayOfYear = n - 365 * (y - kFirstYear) - (y - 1897) / 4;
    int m = 1;
    while (m < 12 && DaysBefore(m + 1, y) < dayOfYear)
        ++m;
    year = static_cast<int16_t>(y);
    month = static_cast<int16_t>(m);
    day = static_cast<int16_t>(dayOfYear - DaysBefore(m, y));
    return true;
}

bool DateRec::ToSerial() {
    int y = year;
    if (y >= 0 && y <= 19)
        y += 2000;
    else if (y >= 20 && y <= 99)
        y += 1900;
    if (y < kFirstYear || y > kLastYear)
        return false;
    int m = month;
    if (m > 12) {
        y += (m - 1) / 12;
        m = (m - 1) % 12 + 1;
    } else if (m < 1) {
        const int yearsBack = (12 - m) / 12;
        y -= yearsBack;
        m += 12 * yearsBack;
    }
    year = static_cast<int16_t>(y);
    month = static_cast<int16_t>(m);
    if (y < kFirstYear || y > kLastYear)
        return false;
    const int result = (y - kFirstYear) * 365 + (y - 1897) / 4 + DaysBefore(m, y) + day;
    if (result < 1 || result > kLastDateSerial)
        return false;
    serial = result;
    return true;
}

bool DateRec::TimeFromSerial() {
    if (!IsTimeSerial(serial))
        return false;
    const double shifted = serial + kHalfMillisecond;
    const double fraction = shifted - std::floor(shifted);
    // The product can round up to a whole day for a fraction just below 1.
    int32_t ms = static_cast<int32_t>(fraction * kMillisecondsPerDay);
    if (ms > 86399999)
        ms = 86399999;
    millisecond = static_cast<int16_t>(ms % 1000);
    ms /= 1000;
    second = static_cast<int16_t>(ms % 60);
    ms /= 60;
    minute = static_cast<int16_t>(ms % 60);
    hour = static_cast<int16_t>(ms / 60);
    hour12 = Hour12(hour);
    return true;
}

bool DateRec::TimeToSerial(bool timeOnly) {
    if (hour < 0 || minute < 0 || second < 0 || millisecond < 0)
        return false;
    const double milliseconds = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond;
    const double time = MillisecondsToDaySerial(milliseconds);
    const double result = timeOnly ? time : serial + time;
    if (!IsTimeSerial(result))
        return false;
    serial = result;
    return true;
}

bool DateRec::FromSerialDateTime() {
    return FromSerial() && TimeFromSerial();
}

bool DateRec::ToSerialDateTime() {
    if (year == 0 && month == 0 && day == 0)
        return TimeToSerial(true);
    return ToSerial() && TimeToSerial(false);
}

void DateRec::RoundTime(int digits) {
    if (digits >= 3)
        return;
    const int unit = digits <= 0 ? 1000 : digits == 1 ? 100 : 10;
    int rounded = millisecond / unit * unit;
    if (millisecond % unit >= unit / 2)
        rounded += unit;
    if (rounded < 1000) {
        millisecond = static_cast<int16_t>(rounded);
        return;
    }
    millisecond = 0;
    if (++second < 60)
        return;
    second = 0;
    if (++minute < 60)
        return;
    minute = 0;
    ++hour;
    if (++hour12 == 13)
        hour12 = 1;
    if (hour < 24)
        return;
    hour = 0;
    // The next day. A record that holds a time only (month 0) just counts the day.
    ++day;
    if (weekday >= 1 && weekday <= 7)
        weekday = static_cast<int16_t>(weekday % 7 + 1);
    if (month >= 1 && month <= 12 && day > DaysInMonth(month, year)) {
        day = 1;
        if (++month == 13) {
            month = 1;
            ++year;
        }
    }
}

double MillisecondsToDaySerial(double milliseconds) {
    return milliseconds / kMillisecondsPerDay;
}

DateRec& CachedToday() {
    // The module object read the date when it was made; the cache starts there.
    static DateRec today = [] {
        DateRec date;
        CopyDate(GetModuleState().today, date);
        return date;
    }();
    return today;
}

void DateRec::SetToday() {
    const DateRec& today = CachedToday();
    if (this == &today) {
        ModuleState& state = GetModuleState();
        state.today = ReadLocalDate();
        CopyDate(state.today, *this);
        return;
    }
    month = today.month;
    day = today.day;
    weekday = today.weekday;
    year = today.year;
}

void DateRec::SetTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    hour = static_cast<int16_t>(now.wHour);
    hour12 = Hour12(hour);
    minute = static_cast<int16_t>(now.wMinute);
    second = static_cast<int16_t>(now.wSecond);
    millisecond = static_cast<int16_t>(now.wMilliseconds);
}

void DateRec::SetNow() {
    SetToday();
    SetTime();
}

int32_t DateRec::TotalMinutes() const {
    const int32_t days = IsTimeSerial(serial) ? WholeDays(serial) : 0;
    return days * 1440 + hour * 60 + minute;
}

//===----------------------------------------------------------------------===//
// Date words and eras
//===----------------------------------------------------------------------===//

namespace {

DateWords g_dateWords;
bool g_dateWordsLoaded = false;

/// The items of a resource list separated by ";", walked by characters.
std::vector<std::string> ResourceList(UINT id) {
    const ResourceString text(id);
    std::vector<std::string> items;
    std::string item;
    for (const char* p = text.GetText(); *p != '\0'; p = CSSCharNext(p)) {
        if (*p == ';') {
            items.push_back(item);
            item.clear();
        } else {
            item.append(p, CSSCharNext(p));
        }
    }
    items.push_back(item);
    return items;
}

/// Reads "year.month.day"; false for anything else.
bool ParseEraStart(const std::string& text, Era& era) {
    int parts[3] = {};
    int count = 0;
    int digits = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (++digits > 4)
                return false;
            parts[count] = parts[count] * 10 + (c - '0');
        } else if (c == '.' && digits > 0 && count < 2) {
            ++count;
            digits = 0;
        } else {
            return false;
        }
    }
    if (count != 2 || digits == 0)
        return false;
    era.year = static_cast<int16_t>(parts[0]);
    era.month = static_cast<int16_t>(parts[1]);
    era.day = static_cast<int16_t>(parts[2]);
    return true;
}

/// An era exists for each start date of the list, up to the first one that is
/// empty or malformed; the default resources (just ";") define none.
void LoadEras(DateWords& words) {
    const std::vector<std::string> names = ResourceList(IDS_ERA_NAMES);
    const std::vector<std::string> abbreviations = ResourceList(IDS_ERA_ABBREVIATIONS);
    const std::vector<std::string> starts = ResourceList(IDS_ERA_START_DATES);
    words.eraCount = 0;
    for (size_t i = 0; i < starts.size() && words.eraCount < DateWords::kMaxEras; ++i) {
        Era era;
        if (!ParseEraStart(starts[i], era))
            break;
        if (i < names.size())
            CSSStrCopyFit(era.name, names[i].c_str(), sizeof era.name);
        if (i < abbreviations.size())
            CSSStrCopyFit(era.abbreviation, abbreviations[i].c_str(), sizeof era.abbreviation);
        words.eras[words.eraCount++] = era;
    }
}

bool StartsOnOrBefore(const Era& era, int month, int day, int year) {
    if (era.year != year)
        return era.year < year;
    if (era.month != month)
        return era.month < month;
    return era.day <= day;
}

} // namespace

void LoadDateWords() {
    DateWords& words = g_dateWords;
    const IntlSettings& intl = g_intlSettings;
    for (int m = 0; m < 12; ++m) {
        words.monthNames[m] = intl.monthNames[m];
        words.monthAbbreviations[m] = intl.shortMonthNames[m];
    }
    for (int d = 0; d < 7; ++d) {
        words.dayNames[d] = intl.dayNames[d];
        words.dayAbbreviations[d] = intl.shortDayNames[d];
        words.nativeDayNames[d] = intl.localDayNames[d];
        words.nativeDayAbbreviations[d] = intl.localShortDayNames[d];
    }
    LoadEras(words);
    CSSStrCopyFit(words.amWords[0], intl.amText, DateWords::kWordSize);
    CSSStrCopyFit(words.amWords[1], "AM", DateWords::kWordSize);
    CSSStrCopyFit(words.amWords[2], "A", DateWords::kWordSize);
    CSSStrCopyFit(words.pmWords[0], intl.pmText, DateWords::kWordSize);
    CSSStrCopyFit(words.pmWords[1], "PM", DateWords::kWordSize);
    CSSStrCopyFit(words.pmWords[2], "P", DateWords::kWordSize);
    g_dateWordsLoaded = true;
}

const DateWords& TheDateWords() {
    if (!g_dateWordsLoaded)
        LoadDateWords();
    return g_dateWords;
}

int EraIndex(int month, int day, int year) {
    const DateWords& words = TheDateWords();
    int era = 0;
    while (era < words.eraCount && !StartsOnOrBefore(words.eras[era], month, day, year))
        ++era;
    return era;
}

const char* EraName(int era) {
    const DateWords& words = TheDateWords();
    return era >= 0 && era < words.eraCount ? words.eras[era].name : "";
}

const char* EraAbbreviation(int era) {
    const DateWords& words = TheDateWords();
    return era >= 0 && era < words.eraCount ? words.eras[era].abbreviation : "";
}

int EraYear(int month, int day, int year) {
    const int era = EraIndex(month, day, year);
    if (EraName(era)[0] == '\0')
        return year % 100;
    return year - TheDateWords().eras[era].year + 1;
}

//===----------------------------------------------------------------------===//
// ParseDateTimeText
//===----------------------------------------------------------------------===//

namespace {

enum class Step : uint8_t {
    MonthNumber,
    MonthAbbreviation,
    MonthName,
    Day,
    Year,
    Hour,
    UnboundedHour,
    Minute,
    UnboundedMinute,
    Second,
    UnboundedSecond,
    AmPm,
    DateSeparator,
    TimeSeparator,
    Comma,
};

constexpr size_t kMaxSteps = 11;

/// A pattern: its steps (the end of the text follows the last) and the built-in
/// number format it suggests.
struct Pattern {
    std::array<Step, kMaxSteps> steps{};
    size_t count = 0;
    uint16_t formatId = 0;

    constexpr Pattern(std::initializer_list<Step> list, uint16_t id) : count(list.size()), formatId(id) {
        size_t i = 0;
        for (Step step : list)
            steps[i++] = step;
    }
};

using enum Step;

// Patterns 0 and 11-14 start with a date in month, day, year order; the
// locale's order replaces it. Patterns 7, 8, 13, 14 and 19 read the AM/PM word
// after the time; locales that write it first read it before the hour.
constexpr std::array<Pattern, 26> kPatterns = {{
    {{MonthNumber, DateSeparator, Day, DateSeparator, Year}, 14},
    {{Day, DateSeparator, MonthAbbreviation, DateSeparator, Year}, 15},
    {{Day, DateSeparator, MonthName, DateSeparator, Year}, 15},
    {{Day, DateSeparator, MonthAbbreviation}, 16},
    {{Day, DateSeparator, MonthName}, 16},
    {{MonthName, DateSeparator, Year}, 17},
    {{MonthAbbreviation, DateSeparator, Year}, 17},
    {{Hour, TimeSeparator, Minute, AmPm}, 18},
    {{Hour, TimeSeparator, Minute, TimeSeparator, Second, AmPm}, 19},
    {{Hour, TimeSeparator, Minute}, 20},
    {{Hour, TimeSeparator, Minute, TimeSeparator, Second}, 21},
    {{MonthNumber, DateSeparator, Day, DateSeparator, Year, Hour, TimeSeparator, Minute}, 22},
    {{MonthNumber, DateSeparator, Day, DateSeparator, Year, Hour, TimeSeparator, Minute, TimeSeparator,
      Second},
     22},
    {{MonthNumber, DateSeparator, Day, DateSeparator, Year, Hour, TimeSeparator, Minute, AmPm}, 22},
    {{MonthNumber, DateSeparator, Day, DateSeparator, Year, Hour, TimeSeparator, Minute, TimeSeparator,
      Second, AmPm},
     22},
    {{MonthName, Day, Comma, Year}, 15},
    {{MonthAbbreviation, Day, Comma, Year}, 15},
    {{MonthNumber, DateSeparator, Day}, 14},
    {{MonthNumber, DateSeparator, Year}, 14},
    {{Hour, AmPm}, 18},
    {{UnboundedHour, TimeSeparator, Minute}, 46},
    {{UnboundedHour, TimeSeparator, Minute, TimeSeparator, Second}, 46},
    {{Hour, TimeSeparator, UnboundedMinute}, 0},
    {{Hour, TimeSeparator, Minute, TimeSeparator, UnboundedSecond}, 0},
    {{UnboundedMinute, TimeSeparator, Second}, 47},
    {{Minute, TimeSeparator, UnboundedSecond}, 47},
}};

bool StartsWithLocaleDate(size_t index) {
    return index == 0 || (index >= 11 && index <= 14);
}

/// The pattern with the locale's date order and AM/PM position applied.
Pattern LocalePattern(size_t index, const IntlSettings& intl) {
    Pattern pattern = kPatterns[index];
    if (StartsWithLocaleDate(index)) {
        if (intl.Has(IntlDateDMY)) {
            pattern.steps[0] = Day;
            pattern.steps[2] = MonthNumber;
        } else if (intl.Has(IntlDateYMD)) {
            pattern.steps[0] = Year;
            pattern.steps[2] = MonthNumber;
            pattern.steps[4] = Day;
        }
    }
    if (intl.Has(IntlAmPmFirst) && pattern.steps[pattern.count - 1] == AmPm) {
        size_t hour = 0;
        while (pattern.steps[hour] != Hour)
            ++hour;
        for (size_t i = pattern.count - 1; i > hour; --i)
            pattern.steps[i] = pattern.steps[i - 1];
        pattern.steps[hour] = AmPm;
    }
    return pattern;
}

bool HasDateSteps(const Pattern& pattern) {
    for (size_t i = 0; i < pattern.count; ++i) {
        switch (pattern.steps[i]) {
        case MonthNumber:
        case MonthAbbreviation:
        case MonthName:
        case Day:
        case Year:
            return true;
        default:
            break;
        }
    }
    return false;
}

enum class Meridiem { None, Am, Pm };

/// Reads one pattern against a text, step by step.
class PatternReader {
public:
    PatternReader(const char* text, int mode, DateRec& date)
        : m_p(text), m_date(date), m_words(TheDateWords()), m_intl(g_intlSettings),
          m_decimal(mode == kDateTextCanonical ? MbcsChar('.') : m_intl.decimalSeparator) {}

    bool Match(const Pattern& pattern) {
        m_hasDate = HasDateSteps(pattern);
        for (size_t i = 0; i < pattern.count; ++i) {
            SkipBlanks();
            if (!ReadStep(pattern.steps[i]))
                return false;
        }
        SkipBlanks();
        return *m_p == '\0' && Finish();
    }

private:
    /// Skips blanks, no-break spaces (which formatted dates and times are written
    /// with) and tabs, a whole character at a time.
    void SkipBlanks() {
        while (*m_p == '\t' || (*m_p != '\0' && CSSCharIsBlank(CSSCharGet(m_p))))
            m_p = CSSCharNext(m_p);
    }

    bool ReadStep(Step step) {
        switch (step) {
        case MonthNumber:
            return ReadBounded(m_date.month, 1, 12);
        case MonthAbbreviation:
            return ReadMonthWord(m_words.monthAbbreviations);
        case MonthName:
            return ReadMonthWord(m_words.monthNames);
        case Day:
            return ReadBounded(m_date.day, 1, 31);
        case Year:
            return ReadYear();
        case Hour:
            return ReadBounded(m_date.hour, 0, 23);
        case UnboundedHour:
            m_elapsedHours = true;
            return ReadNumber(m_date.hour);
        case Minute:
            return ReadBounded(m_date.minute, 0, 59);
        case UnboundedMinute:
            m_elapsedMinutes = true;
            return ReadNumber(m_date.minute);
        case Second:
            return ReadBounded(m_date.second, 0, 59) && ReadMilliseconds();
        case UnboundedSecond:
            m_elapsedSeconds = true;
            return ReadNumber(m_date.second) && ReadMilliseconds();
        case AmPm:
            return ReadMeridiem();
        case DateSeparator:
            return ReadSeparator('-', '/', m_intl.dateSeparator);
        case TimeSeparator:
            return ReadSeparator(':', ':', m_intl.timeSeparator);
        case Comma:
            return ReadSeparator(',', ',', ',');
        }
        return false;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    /// A run of digits as a 16-bit number; a run that overflows fails.
    bool ReadNumber(int16_t& value) {
        if (!IsDigit(*m_p))
            return false;
        int32_t number = 0;
        for (; IsDigit(*m_p); ++m_p) {
            number = number * 10 + (*m_p - '0');
            if (number > INT16_MAX)
                return false;
        }
        value = static_cast<int16_t>(number);
        return true;
    }

    bool ReadBounded(int16_t& value, int low, int high) {
        return ReadNumber(value) && value >= low && value <= high;
    }

    bool ReadYear() {
        int16_t value = 0;
        if (!ReadNumber(value))
            return false;
        if (value < 20)
            value = static_cast<int16_t>(value + 2000);
        else if (value < 100)
            value = static_cast<int16_t>(value + 1900);
        m_date.year = value;
        return value >= kFirstYear && value <= kLastYear;
    }

    /// After the seconds: the decimal separator and at least one digit. The first
    /// four digits count, rounded half up to milliseconds.
    bool ReadMilliseconds() {
        if (*m_p == '\0' || CSSCharGet(m_p) != m_decimal)
            return true;
        m_p = CSSCharNext(m_p);
        if (!IsDigit(*m_p))
            return false;
        int tenThousandths = 0;
        int digits = 0;
        for (; IsDigit(*m_p); ++m_p) {
            if (digits < 4) {
                tenThousandths = tenThousandths * 10 + (*m_p - '0');
                ++digits;
            }
        }
        for (; digits < 4; ++digits)
            tenThousandths *= 10;
        m_date.millisecond = static_cast<int16_t>((tenThousandths + 5) / 10);
        return true;
    }

    bool IsLetterAt(const char* p) const { return *p != '\0' && CSSCharIsType(CSSCharGet(p), C1_ALPHA); }

    /// When word (not empty) starts the text and no letter follows it, steps over it.
    bool ReadWord(const char* word) {
        if (word[0] == '\0')
            return false;
        const char* after = CSSStrPrefixNoCase(word, m_p);
        if (after == nullptr || IsLetterAt(after))
            return false;
        m_p = after;
        return true;
    }

    bool ReadMonthWord(const char* const (&words)[12]) {
        if (!IsLetterAt(m_p))
            return false;
        for (int m = 0; m < 12; ++m) {
            if (ReadWord(words[m])) {
                m_date.month = static_cast<int16_t>(m + 1);
                return true;
            }
        }
        return false;
    }

    bool ReadMeridiem() {
        if (!IsLetterAt(m_p))
            return false;
        for (int form = 0; form < 3; ++form) {
            if (ReadWord(m_words.amWords[form])) {
                m_meridiem = Meridiem::Am;
                return true;
            }
            if (ReadWord(m_words.pmWords[form])) {
                m_meridiem = Meridiem::Pm;
                return true;
            }
        }
        return false;
    }

    bool ReadSeparator(MbcsChar first, MbcsChar second, MbcsChar locale) {
        if (*m_p == '\0')
            return false;
        const MbcsChar c = CSSCharGet(m_p);
        if (c != first && c != second && c != locale)
            return false;
        m_p = CSSCharNext(m_p);
        return true;
    }

    /// The checks that need every field: the 12-hour clock and the day's month.
    bool Finish() {
        if (m_meridiem != Meridiem::None) {
            if (m_date.hour < 1 || m_date.hour > 12)
                return false;
            m_date.hour12 = m_date.hour;
            if (m_meridiem == Meridiem::Am && m_date.hour == 12)
                m_date.hour = 0;
            else if (m_meridiem == Meridiem::Pm && m_date.hour < 12)
                m_date.hour = static_cast<int16_t>(m_date.hour + 12);
        }
        if (m_date.month != 0 && m_date.day > DaysInMonth(m_date.month, m_date.year))
            return false;
        return CarryWholeSecond();
    }

    enum class Carry { Done, Next, Overflow };

    /// Counts field up by one: Next when it reached limit and went back to 0 (an
    /// elapsed field just counts on), Overflow when the 16-bit count is full.
    static Carry CountUp(int16_t& field, int limit, bool elapsed) {
        if (field == INT16_MAX)
            return Carry::Overflow;
        ++field;
        if (elapsed || field < limit)
            return Carry::Done;
        field = 0;
        return Carry::Next;
    }

    /// Milliseconds rounded up to a whole second carry into the seconds, and on into
    /// the minutes, hours and days, so that every field stays in its range. A time of
    /// day alone that reaches midnight starts the day again, as TIME does.
    bool CarryWholeSecond() {
        if (m_date.millisecond < 1000)
            return true;
        m_date.millisecond = static_cast<int16_t>(m_date.millisecond - 1000);
        Carry carry = CountUp(m_date.second, 60, m_elapsedSeconds);
        if (carry == Carry::Next)
            carry = CountUp(m_date.minute, 60, m_elapsedMinutes);
        if (carry == Carry::Next)
            carry = CountUp(m_date.hour, 24, m_elapsedHours);
        if (carry == Carry::Overflow)
            return false;
        if (m_meridiem != Meridiem::None)
            m_date.hour12 = Hour12(m_date.hour);
        if (carry == Carry::Next && m_hasDate && ++m_date.day > DaysInMonth(m_date.month, m_date.year)) {
            m_date.day = 1;
            if (++m_date.month == 13) {
                m_date.month = 1;
                ++m_date.year; // past the last year: refused when the serial is made
            }
        }
        return true;
    }

    const char* m_p;
    DateRec& m_date;
    const DateWords& m_words;
    const IntlSettings& m_intl;
    const MbcsChar m_decimal;
    Meridiem m_meridiem = Meridiem::None;
    bool m_hasDate = false;
    bool m_elapsedHours = false;
    bool m_elapsedMinutes = false;
    bool m_elapsedSeconds = false;
};

} // namespace

bool ParseDateTimeText(const char* text, uint16_t* formatId, int mode, DateRec& date) {
    if (text == nullptr)
        return false;
    const IntlSettings& intl = g_intlSettings;
    for (size_t index = 0; index < kPatterns.size(); ++index) {
        const Pattern pattern = LocalePattern(index, intl);
        date = DateRec();
        if (HasDateSteps(pattern)) {
            date.day = 1;
            date.month = 1;
            date.year = CachedToday().year;
        }
        PatternReader reader(text, mode, date);
        if (reader.Match(pattern)) {
            if (formatId != nullptr)
                *formatId = pattern.formatId;
            return true;
        }
    }
    return false;
}
