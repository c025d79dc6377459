// The model's services to formula values: once installed (start-up does it), a text
// value reads as the entry parser reads a typed entry and a number shows as the
// General number text in the user's symbols.
#include "model/model_value_services.h"

#include "values/error_values.h"
#include "values/formula_value.h"
#include "values/value_services.h"
#include "foundation/mbcs_strings.h"
#include "model/dates.h"
#include "model/intl_settings.h"
#include "model/number_format.h"
#include "support/program_services.h"
#include "user_locale.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

class ModelValueServicesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitCodePage(nullptr, GetModuleHandleA(nullptr), TRUE); }

    // Repeated before each test: the user's locale is loaded first, then the services that formula
    // values call for reading and showing text are installed.
    void SetUp() override {
        LoadUserLocale();
        InstallProgramServices();
    }

    // Language and code page must both match, as in the settings tests. Under any other locale the
    // test expects a point as decimal separator.
    static bool IsGerman() {
        return LANGIDFROMLCID(GetUserDefaultLCID()) == MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN) &&
               GetACP() == 1252;
    }
    static FormulaValue Text(const char* text) {
        FormulaValue value;
        value.SetText(text);
        return value;
    }
};

TEST_F(ModelValueServicesTest, TextsReadAsTypedEntriesAndNumbersShowInTheUsersSymbols) {
    const bool german = IsGerman();
    FormulaValue decimal = Text(german ? "2,5" : "2.5");
    ASSERT_TRUE(decimal.ToNumber());
    EXPECT_EQ(2.5, decimal.GetNumber());
    FormulaValue percent = Text("25%");
    ASSERT_TRUE(percent.ToNumber());
    EXPECT_DOUBLE_EQ(0.25, percent.GetNumber());
    FormulaValue truth = Text("TRUE");
    ASSERT_TRUE(truth.ToNumber()) << "a logical entry converts as the logical does";
    EXPECT_EQ(1.0, truth.GetNumber());
    // An error text does not convert, but the value takes on that very error; text that cannot be
    // read at all, as below, becomes kErrorValue instead.
    FormulaValue error = Text("#DIV/0!");
    EXPECT_FALSE(error.ToNumber());
    EXPECT_EQ(kErrorDiv0, error.GetErrorCode());
    FormulaValue word = Text("no number");
    EXPECT_FALSE(word.ToNumber());
    EXPECT_EQ(kErrorValue, word.GetErrorCode());

    FormulaValue number;
    number.SetNumber(-1234.5);
    // FormatText receives no length, so the buffer has to have the size that FormulaValue
    // prescribes.
    char buffer[FormulaValue::kFormatBufferSize];
    number.FormatText(buffer);
    EXPECT_STREQ(german ? "-1234,5" : "-1234.5", buffer);
    // The exponent is written with at least three digits. This text contains no decimal separator,
    // so one expectation serves both locales.
    number.SetNumber(1e20);
    number.FormatText(buffer);
    EXPECT_STREQ("1E+020", buffer);
}

} // namespace
