// tests/model/data_exchange_numbers_test.cpp - The dialog exchange's numbers once the model
// has installed its own: the General number text and the entry parser's scanner, in
// the symbols of the user's locale.
#include "model/data_exchange_numbers.h"

#include "foundation/data_exchange.h"
#include "foundation/mbcs_strings.h"
#include "model/intl_settings.h"
#include "model/number_format.h"
#include "support/program_services.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

class DataExchangeNumbersTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }
    void SetUp() override {
        ReloadIntlSettings();
        LoadLocalFormatSymbols();
        InstallProgramServices();
        // The buffer starts zeroed, so if the locale call fails, m_point is empty and the number
        // test skips instead of comparing with garbage.
        char decimal[8] = {};
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, sizeof decimal);
        m_point = decimal;
    }
    void TearDown() override { InstallProgramServices(); }

    static std::string Format(double number) {
        char text[kDataExchangeNumberTextSize] = {};
        GetDataExchangeNumberText().format(text, sizeof text, number);
        return text;
    }
    // scan takes the pointer by reference and moves it. This helper drops the end position, so a
    // true result says nothing about text left over.
    static bool Scan(const std::string& text, double& number, bool integersOnly) {
        const char* p = text.c_str();
        return GetDataExchangeNumberText().scan(p, number, integersOnly);
    }
    std::string m_point;
};

// General text has 15 significant digits: 0.1 + 0.2 loses its trailing error and shows as 0.3, and
// 1234567.890123456 is rounded to end in 12346.
TEST_F(DataExchangeNumbersTest, NumbersAreWrittenAndReadInTheLocalesSymbols) {
    if (m_point != "." && m_point != ",") {
        GTEST_SKIP() << "a decimal separator of more than the two usual";
    }
    EXPECT_EQ("0" + m_point + "3", Format(0.1 + 0.2));
    EXPECT_EQ("1234567" + m_point + "89012346", Format(1234567.890123456));
    EXPECT_EQ("-42", Format(-42));
    double number = 0;
    EXPECT_TRUE(Scan("2" + m_point + "25", number, false));
    EXPECT_EQ(2.25, number);
    EXPECT_FALSE(Scan("12" + m_point + "5", number, true)) << "integers only";
    // 4000000000 is above 2147483647, so "integers only" rules out a fraction but not a value too
    // large for a signed 32-bit integer.
    EXPECT_TRUE(Scan("4000000000", number, true));
    EXPECT_EQ(4000000000.0, number);
    EXPECT_FALSE(Scan("abc", number, false));
    const std::string other = m_point == "." ? "," : ".";
    const char* p = nullptr;
    const std::string withOther = "1" + other + "5";
    p = withOther.c_str();
    // The scanner may accept the leading "1" and stop at the foreign separator, so the check fails
    // only if it succeeds and also reaches the end of the text.
    EXPECT_FALSE(GetDataExchangeNumberText().scan(p, number, false) && *p == '\0')
        << "the other separator does not make one number";
}

} // namespace
