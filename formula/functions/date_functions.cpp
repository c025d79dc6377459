//===- formula/functions/date_functions.cpp - Date and time functions -----===//
//
// Each function reads its arguments through its argument span, lets DateRec do
// the calendar work and returns a number; a refused serial or date is #NUM!, an
// unreadable text #VALUE!.
//
//===----------------------------------------------------------------------===//
#include "formula/functions/date_functions.h"

#include "values/error_values.h"
#include "values/formula_value.h"
#include "formula/functions/function_arguments.h"
#include "foundation/resource_strings.h"
#include "model/dates.h"
#include "model/entry_parsing.h"

#include <windows.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr double kSecondsPerDay = 86400.0;

/// The serial `converted` made of `date`, or #NUM! when it made none.
void ReturnSerial(ArgumentSpan& args, const DateRec& date, bool converted) {
    if (!converted)
        return args.ReturnError(kErrorNum);
    args.ReturnNumber(date.serial);
}

/// DATE(year, month, day): each part truncated to 16 bits; DateRec rolls months
/// and days over and reads two-digit years.
void EvaluateDate(ArgumentSpan& args) {
    DateRec date;
    if (args.ReadInt16(0, date.year) && args.ReadInt16(1, date.month) && args.ReadInt16(2, date.day))
        ReturnSerial(args, date, date.ToSerial());
}

/// Reads the argument as typed date or time text into date; false, with the
/// argument's error or #VALUE! returned, when it does not read.
bool ParseArgumentText(ArgumentSpan& args, DateRec& date) {
    const char* text = nullptr;
    if (!args.ReadTextInPlace(0, text))
        return false;
    if (!ParseDateTimeText(text, nullptr, 0, date)) {
        args.ReturnError(kErrorValue);
        return false;
    }
    return true;
}

/// DATEVALUE(text): the date part of the text; a time alone gives the serial of
/// year, month and day 0.
void EvaluateDateValue(ArgumentSpan& args) {
    DateRec date;
    if (ParseArgumentText(args, date))
        ReturnSerial(args, date, date.ToSerial());
}

/// TIMEVALUE(text): the time part of the text as a fraction of the day.
void EvaluateTimeValue(ArgumentSpan& args) {
    DateRec date;
    if (ParseArgumentText(args, date))
        ReturnSerial(args, date, date.TimeToSerial(true));
}

/// Which field of a taken-apart serial a function returns.
enum class DatePart { Day, Month, Year, Weekday, Hour, Minute, Second };

/// DAY, MONTH, YEAR, WEEKDAY (date serials 1..65380) and HOUR, MINUTE, SECOND
/// (serials 0..65380, rounded to whole seconds with carry).
int16_t PartOf(const DateRec& date, DatePart part) {
    switch (part) {
    case DatePart::Day:
        return date.day;
    case DatePart::Month:
        return date.month;
    case DatePart::Year:
        return date.year;
    case DatePart::Weekday:
        return date.weekday;
    case DatePart::Hour:
        return date.hour;
    case DatePart::Minute:
        return date.minute;
    case DatePart::Second:
        return date.second;
    }
    return 0;
}

bool IsTimePart(DatePart part) {
    return part == DatePart::Hour || part == DatePart::Minute || part == DatePart::Second;
}

/// Takes serial apart for part; false when the serial is outside its range.
bool TakeApart(double serial, DatePart part, DateRec& date) {
    date.serial = serial;
    if (!IsTimePart(part))
        return date.FromSerial();
    if (!date.TimeFromSerial())
        return false;
    date.RoundTime(0);
    return true;
}

class DatePartFunction final : public FixedArityFunction {
public:
    DatePartFunction(UINT nameId, const char* name, uint16_t number, DatePart part)
        : FixedArityFunction(nameId, name, number, 1), m_part(part) {}

    void Compute(FormulaValue* first) override {
        ArgumentSpan args(first, 1);
        double serial = 0;
        if (!args.ReadNumber(0, serial))
            return;
        DateRec date;
        if (!TakeApart(serial, m_part, date))
            return args.ReturnError(kErrorNum);
        args.ReturnNumber(PartOf(date, m_part));
    }

private:
    DatePart m_part;
};

/// WEEKDAY(serial[, type]): other programs' return types 1 (Sunday 1 to Saturday
/// 7, also the one-argument form), 2 (Monday 1 to Sunday 7) and 3 (Monday 0 to
/// Sunday 6); any other type is #NUM!.
class WeekdayFunction final : public VarArityFunction {
public:
    WeekdayFunction() : VarArityFunction(12347, "WEEKDAY", 70, 1, 2) { AcceptFixedCall(1); }

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        double numbers[2] = {};
        if (!args.ReadNumbers(numbers))
            return;
        const double type = count >= 2 ? std::trunc(numbers[1]) : 1.0;
        DateRec date;
        if (!TakeApart(numbers[0], DatePart::Weekday, date) || type < 1.0 || type > 3.0)
            return args.ReturnError(kErrorNum);
        const int sundayFirst = date.weekday;               // 1..7
        const int mondayFirst = (sundayFirst + 5) % 7 + 1;  // 1..7
        const int result = type == 1.0 ? sundayFirst : type == 2.0 ? mondayFirst : mondayFirst - 1;
        args.ReturnNumber(result);
    }
};

}  // namespace

bool ComputeTimeOfDay(double hour, double minute, double second, double& serial) {
    if (hour < 0 || minute < 0 || second < 0)
        return false;
    // Each part is reduced to within one day before they are combined, so even
    // arguments far beyond any integer type give the exact time of day.
    const double hours = std::fmod(std::trunc(hour), 24.0);
    const double minutes = std::fmod(std::trunc(minute), 1440.0);
    const double seconds = std::fmod(std::trunc(second), kSecondsPerDay);
    const double total = std::fmod((hours * 60.0 + minutes) * 60.0 + seconds, kSecondsPerDay);
    serial = MillisecondsToDaySerial(total * 1000.0);
    return true;
}

namespace {

/// TIME(hour, minute, second): the time of day; #NUM! for a negative part.
void EvaluateTime(ArgumentSpan& args) {
    double parts[3] = {};
    DateRec time;
    if (args.ReadNumbers(parts))
        ReturnSerial(args, time, ComputeTimeOfDay(parts[0], parts[1], parts[2], time.serial));
}

/// True when the cached date of today is not the clock's date.
bool CachedDayIsStale() {
    SYSTEMTIME clock;
    GetLocalTime(&clock);
    const DateRec& today = CachedToday();
    return today.year != clock.wYear || today.month != clock.wMonth || today.day != clock.wDay;
}

/// NOW(): today's date and the current time. The cached date is refreshed only by
/// the idle pass; a NOW evaluated after midnight before that pass would pair
/// yesterday's date with today's time, so it refreshes the cache itself when the
/// day has changed.
void EvaluateNow(ArgumentSpan& args) {
    if (CachedDayIsStale())
        CachedToday().SetToday();
    DateRec now;
    now.SetNow();
    ReturnSerial(args, now, now.ToSerialDateTime());
}

/// TODAY(): the cached date of today.
void EvaluateToday(ArgumentSpan& args) {
    DateRec today;
    today.SetToday();
    ReturnSerial(args, today, today.ToSerial());
}

/// A date function of fixed arity; NOW and TODAY are volatile.
std::unique_ptr<WorksheetFunction> MakeBody(UINT nameId, const char* name, uint16_t number, uint8_t arity,
                                            FunctionBody body, bool isVolatile = false) {
    auto function = std::make_unique<FixedArityBodyFunction>(nameId, name, number, arity, body);
    if (isVolatile)
        function->MakeVolatile();
    return function;
}

/// The method DAYS360 uses without a third argument: European when the language
/// resources say so, read once per process.
bool DefaultDays360IsEuropean() {
    static const bool european = [] {
        char text[16] = "";
        if (!LoadResStringFit(text, 12353, sizeof text))
            text[0] = '\0';
        return ParseInteger(text) != 0;
    }();
    return european;
}

int DaysOn360DayYear(const DateRec& date, int day) {
    return day - 1 + (date.month - 1) * 30 + (date.year - 1900) * 360;
}

/// DAYS360(start, end[, method]).
class Days360Function final : public VarArityFunction {
public:
    Days360Function() : VarArityFunction(12352, "DAYS360", 220, 2, 3) {}

    void Evaluate(FormulaValue* first, uint32_t count) override {
        ArgumentSpan args(first, count);
        double numbers[3] = {};
        if (!args.ReadNumbers(numbers))
            return;
        const bool european = count >= 3 ? numbers[2] != 0 : DefaultDays360IsEuropean();
        DateRec start, end;
        start.serial = numbers[0];
        end.serial = numbers[1];
        if (!start.FromSerial() || !end.FromSerial())
            return args.ReturnError(kErrorNum);
        args.ReturnNumber(european ? European(start, end) : Us(start, end));
    }

private:
    static int European(const DateRec& start, DateRec end) {
        const int startDay = start.day == 31 ? 30 : start.day;
        const int endDay = end.day == 31 ? 30 : end.day;
        return DaysOn360DayYear(end, endDay) - DaysOn360DayYear(start, startDay);
    }

    static int Us(const DateRec& start, DateRec end) {
        // February's last day here is 29 in every year divisible by 4.
        const int lastDay = start.month == 2 ? (start.year % 4 == 0 ? 29 : 28) : 31;
        const int startDay = start.day == lastDay ? 30 : start.day;
        int endDay = end.day;
        if (endDay == 31) {
            if (startDay < 30) {
                endDay = 1;
                if (++end.month == 13) {
                    end.month = 1;
                    ++end.year;
                }
            } else {
                endDay = 30;
            }
        }
        return DaysOn360DayYear(end, endDay) - DaysOn360DayYear(start, startDay);
    }
};

}  // namespace

std::vector<std::unique_ptr<WorksheetFunction>> MakeDateFunctions() {
    std::vector<std::unique_ptr<WorksheetFunction>> functions;
    functions.push_back(MakeBody(12236, "DATE", 65, 3, EvaluateDate));
    functions.push_back(MakeBody(12237, "DATEVALUE", 140, 1, EvaluateDateValue));
    functions.push_back(std::make_unique<DatePartFunction>(12238, "DAY", 67, DatePart::Day));
    functions.push_back(std::make_unique<Days360Function>());
    functions.push_back(std::make_unique<DatePartFunction>(12254, "HOUR", 71, DatePart::Hour));
    functions.push_back(std::make_unique<DatePartFunction>(12285, "MINUTE", 72, DatePart::Minute));
    functions.push_back(std::make_unique<DatePartFunction>(12288, "MONTH", 68, DatePart::Month));
    functions.push_back(MakeBody(12292, "NOW", 74, 0, EvaluateNow, true));
    functions.push_back(std::make_unique<DatePartFunction>(12317, "SECOND", 73, DatePart::Second));
    functions.push_back(MakeBody(12333, "TIME", 66, 3, EvaluateTime));
    functions.push_back(MakeBody(12334, "TIMEVALUE", 141, 1, EvaluateTimeValue));
    functions.push_back(MakeBody(12335, "TODAY", 221, 0, EvaluateToday, true));
    functions.push_back(std::make_unique<WeekdayFunction>());
    functions.push_back(std::make_unique<DatePartFunction>(12348, "YEAR", 69, DatePart::Year));
    return functions;
}
