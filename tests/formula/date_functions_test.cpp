//===- tests/formula/date_functions_test.cpp - Date and time functions -----===//
//
// The date and time functions evaluated from English formula text: the calendar's
// edges (the 1900 leap day, 1904, the last day of 2078), two-digit years, roll-over,
// the errors, values through references, and the time conversions that must agree
// to the last bit.
//
//===----------------------------------------------------------------------===//
#include "values/error_values.h"
#include "formula/engine_value_services.h"
#include "formula/eval_context.h"
#include "formula/formula_parser.h"
#include "values/formula_value.h"
#include "formula/functions/date_functions.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cells.h"
#include "model/dates.h"
#include "model/extern_links.h"
#include "model/model_value_services.h"
#include "model/sheet.h"

#include "formula_sheet_test.h"
#include "support/program_services.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class DateFunctionsTest : public formula_test::FormulaSheetTest {
protected:
    void SetUp() override {
        FormulaSheetTest::SetUp();
        // A1 1 January 2000, A2 the text 3/1/1900, A3 TRUE, A4 empty, A5 the text x,
        // A6 #DIV/0!, A7 the text 6:00.
        Sheet().GetConstantCell(0, 0)->SetNumber(36526);
        Sheet().GetConstantCell(1, 0)->SetText("3/1/1900");
        Sheet().GetConstantCell(2, 0)->SetLogical(true);
        Sheet().GetConstantCell(4, 0)->SetText("x");
        Sheet().GetConstantCell(5, 0)->SetError(ErrorCodeToFileByte(kErrorDiv0));
        Sheet().GetConstantCell(6, 0)->SetText("6:00");
    }

    /// The value of English formula `text` evaluated in C10.
    std::string Evaluate(const std::string& text) { return EvaluateText(text, CellRef(9, 2)); }
};

/// Numbers agree to fifteen significant digits; anything else must match exactly.
bool SameResult(const std::string& expected, const std::string& actual) {
    char* end = nullptr;
    const double want = std::strtod(expected.c_str(), &end);
    if (end == expected.c_str() || *end != '\0' || actual.empty() || actual[0] == '#' || actual[0] == 'T' ||
        actual[0] == 'F')
        return expected == actual;
    const double got = std::strtod(actual.c_str(), nullptr);
    return std::fabs(want - got) <= 5e-15 * std::fmax(std::fabs(want), std::fabs(got));
}

struct Case {
    const char* formula;
    const char* expected;
};

// A macro rather than a function, so that a failure names the test that holds the table.
#define EXPECT_CASES(cases)                                                                 \
    for (const Case& c : cases) {                                                           \
        const std::string actual = Evaluate(c.formula);                                     \
        EXPECT_TRUE(SameResult(c.expected, actual))                                         \
            << c.formula << ": expected " << c.expected << ", got " << actual;              \
    }

TEST_F(DateFunctionsTest, DateBuildsSerialsAcrossTheCalendar) {
    const Case cases[] = {
        {"DATE(1900,1,1)", "1"},
        {"DATE(1900,2,28)", "59"},
        {"DATE(1900,2,29)", "60"},  // 1900 counts as a leap year
        {"DATE(1900,3,1)", "61"},
        {"DATE(1904,1,1)", "1462"},
        {"DATE(99,1,1)", "36161"},
        {"DATE(19,1,1)", "43466"},
        {"DATE(2000,13,1)", "36892"},
        {"DATE(2000,3,0)", "36585"},
        {"DATE(2000,1,-1)", "36524"},
        {"DATE(2078,12,31)", "65380"},
        {"DATE(2078,12,32)", "#NUM!"},
        {"DATE(2079,1,1)", "#NUM!"},
        {"DATE(1899,12,31)", "#NUM!"},
        {"DATE(40000,1,1)", "#VALUE!"},
        {"DATE(2000.9,1.9,1.9)", "36526"},
        {"DATE(A3,1,1)", "36892"},  // TRUE is year 1: 2001
        {"DATE(A4,1,1)", "36526"},  // blank is year 0: 2000
        {"DATE(\"2000\",1,1)", "36526"},
        {"DATE(A5,1,1)", "#VALUE!"},
        {"DATE(2000,A6,1/0)", "#DIV/0!"},
        {"DATE(2000,1,A6)", "#DIV/0!"},
    };
    EXPECT_CASES(cases);
}

TEST_F(DateFunctionsTest, DatePartsTakeSerialsApart) {
    const Case cases[] = {
        {"DAY(59)", "28"},         {"DAY(60)", "29"},          {"MONTH(60)", "2"},
        {"DAY(61)", "1"},          {"MONTH(61)", "3"},         {"YEAR(1462)", "1904"},
        {"YEAR(65380.9)", "2078"}, {"DAY(65380)", "31"},       {"YEAR(65381)", "#NUM!"},
        {"DAY(0)", "#NUM!"},       {"MONTH(-1)", "#NUM!"},     {"WEEKDAY(1)", "1"},
        {"WEEKDAY(A1)", "7"},      {"WEEKDAY(A1,2)", "6"},     {"WEEKDAY(A1,3)", "5"},
        {"WEEKDAY(A1,4)", "#NUM!"}, {"YEAR(A1)", "2000"},      {"YEAR(\"36526\")", "2000"},
        {"DAY(A3)", "1"},          {"DAY(A4)", "#NUM!"},       {"DAY(A5)", "#VALUE!"},
        {"MONTH(A6)", "#DIV/0!"},
    };
    EXPECT_CASES(cases);
}

TEST_F(DateFunctionsTest, TimePartsRoundToWholeSeconds) {
    const Case cases[] = {
        {"HOUR(0.5)", "12"},
        {"HOUR(0.999999)", "0"},  // rounds up to midnight of the next day
        {"SECOND(0.5+0.6/86400)", "1"},
        {"MINUTE(0.75+1/1440)", "1"},
        {"HOUR(0)", "0"},
        {"HOUR(65380.25)", "6"},
        {"HOUR(65381)", "#NUM!"},
        {"SECOND(-0.1)", "#NUM!"},
        {"MINUTE(A5)", "#VALUE!"},
        {"HOUR(A6)", "#DIV/0!"},
        {"HOUR(A4)", "0"},
    };
    EXPECT_CASES(cases);
}

TEST_F(DateFunctionsTest, TimeWrapsIntoTheDay) {
    const Case cases[] = {
        {"TIME(25,0,0)*24", "1"},
        {"TIME(0,90,0)*24", "1.5"},
        {"TIME(12,0,0)", "0.5"},
        {"TIME(23,59,59.9)*86400", "86399"},
        {"TIME(24,0,0)", "0"},
        {"TIME(0,0,-1)", "#NUM!"},
        {"TIME(-1,0,0)", "#NUM!"},
        {"TIME(A5,0,0)", "#VALUE!"},
        {"TIME(A6,A5,0)", "#DIV/0!"},
        {"TIME(A3,A4,0)*24", "1"},
        // Parts far beyond any integer type are reduced exactly.
        {"TIME(1E+16,0,0)*24", "16"},
        {"TIME(0,0,1E+300)*86400", "63360"},
        {"TIME(0,1E+20,0)*1440", "640"},
    };
    EXPECT_CASES(cases);
}

TEST_F(DateFunctionsTest, TimeAndTimeValueShareOneConversion) {
    const Case cases[] = {
        {"TIME(0,0,5)=TIMEVALUE(\"0:00:05\")", "TRUE"},
        {"TIME(13,7,9)=TIMEVALUE(\"13:07:09\")", "TRUE"},
        {"TIME(0,0,86399)=TIMEVALUE(\"23:59:59\")", "TRUE"},
    };
    EXPECT_CASES(cases);
    // Every second of the day: the serial is the typed time's.
    for (int second = 0; second < 86400; second += 7) {
        DateRec typed;
        typed.hour = static_cast<int16_t>(second / 3600);
        typed.minute = static_cast<int16_t>(second / 60 % 60);
        typed.second = static_cast<int16_t>(second % 60);
        ASSERT_TRUE(typed.TimeToSerial(true));
        double serial = -1;
        ASSERT_TRUE(ComputeTimeOfDay(second / 3600, second / 60 % 60, second % 60, serial));
        ASSERT_EQ(serial, typed.serial) << second;
    }
}

TEST_F(DateFunctionsTest, DateValueAndTimeValueReadTexts) {
    const Case cases[] = {
        {"DATEVALUE(\"1/1/2000\")", "36526"},
        {"DATEVALUE(\"2/29/1900\")", "60"},
        {"DATEVALUE(\"1/1/2000 18:00\")", "36526"},
        {"DATEVALUE(\"12:30\")", "36494"},  // a time alone is year, month and day 0
        {"DATEVALUE(A2)", "61"},
        {"DATEVALUE(\"x\")", "#VALUE!"},
        {"DATEVALUE(A6)", "#DIV/0!"},
        {"TIMEVALUE(\"1/1/2000 6:00\")*24", "6"},
        {"TIMEVALUE(A7)*24", "6"},
        {"TIMEVALUE(\"6:00 PM\")*24", "18"},
        {"TIMEVALUE(\"x\")", "#VALUE!"},
        {"TIMEVALUE(A5)", "#VALUE!"},
    };
    EXPECT_CASES(cases);
}

TEST_F(DateFunctionsTest, Days360CountsOnA360DayYear) {
    const Case cases[] = {
        {"DAYS360(DATE(2001,2,28),DATE(2001,3,31))", "30"},
        {"DAYS360(DATE(2001,1,30),DATE(2001,3,31))", "60"},
        {"DAYS360(DATE(2001,1,30),DATE(2001,3,31),TRUE)", "60"},
        {"DAYS360(DATE(2001,1,15),DATE(2001,3,31))", "76"},
        {"DAYS360(DATE(2001,1,15),DATE(2001,3,31),1)", "75"},
        {"DAYS360(DATE(2001,1,15),DATE(2001,3,31),A4)", "76"},  // blank: US
        {"DAYS360(DATE(2001,12,15),DATE(2001,12,31))", "16"},  // into January 2002
        {"DAYS360(DATE(2000,2,29),DATE(2000,3,31))", "30"},
        {"DAYS360(DATE(2001,3,31),DATE(2001,1,15))", "-75"},
        {"DAYS360(1,65380)", "64440"},  // the end moves to 1 January 2079
        {"DAYS360(0,1)", "#NUM!"},
        {"DAYS360(1,65381)", "#NUM!"},
        {"DAYS360(A5,A6)", "#VALUE!"},
        {"DAYS360(A1,A6)", "#DIV/0!"},
    };
    EXPECT_CASES(cases);
}

/// Every row of the table Gnumeric and LibreOffice computed (dates.tsv, written by
/// make_dates.py): the expected column is their agreed value, or this program's
/// rule where it differs on purpose. The workbook evaluated each case as 1*(case).
TEST_F(DateFunctionsTest, AgreesWithThePeersTable) {
    std::ifstream in(ZT_FIXTURE_DIR "/functions/dates.tsv");
    ASSERT_TRUE(in.good());
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '%')
            continue;
        std::istringstream fields(line);
        std::string formula, gnumeric, libreOffice, expected;
        std::getline(fields, formula, '\t');
        std::getline(fields, gnumeric, '\t');
        std::getline(fields, libreOffice, '\t');
        std::getline(fields, expected, '\t');
        const std::string actual = Evaluate("1*(" + formula + ")");
        EXPECT_TRUE(SameResult(expected, actual))
            << formula << ": expected " << expected << ", got " << actual;
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

bool IsClockDate(const SYSTEMTIME& clock, double serial) {
    DateRec date;
    date.serial = serial;
    return date.FromSerial() && date.year == clock.wYear && date.month == clock.wMonth &&
           date.day == clock.wDay;
}

TEST_F(DateFunctionsTest, NowAndTodayFollowTheClock) {
    CachedToday().SetToday();
    SYSTEMTIME before, after;
    GetLocalTime(&before);
    const double today = std::strtod(Evaluate("TODAY()").c_str(), nullptr);
    const double now = std::strtod(Evaluate("NOW()").c_str(), nullptr);
    GetLocalTime(&after);
    EXPECT_TRUE(IsClockDate(before, today) || IsClockDate(after, today));
    EXPECT_TRUE(IsClockDate(before, now) || IsClockDate(after, now));
    EXPECT_EQ(today, std::floor(today));

    // A cache left from an earlier day is refreshed by NOW, which must not pair an
    // old date with the current time; TODAY reads the cache as it stands.
    CachedToday().year = 1999;
    EXPECT_EQ(Evaluate("YEAR(TODAY())"), "1999");
    GetLocalTime(&before);
    const double refreshed = std::strtod(Evaluate("NOW()").c_str(), nullptr);
    GetLocalTime(&after);
    EXPECT_TRUE(IsClockDate(before, refreshed) || IsClockDate(after, refreshed));
    EXPECT_NE(CachedToday().year, 1999);
}

}  // namespace
