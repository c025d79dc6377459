// What formula values take from the layers above them: references read cells through
// the installed cell reader, texts read and numbers write through the installed text
// services, and areas and logicals follow the engine's services; with nothing
// installed each answers as if that layer had nothing yet.
#include "values/value_services.h"

#include "values/error_values.h"
#include "values/formula_value.h"
#include "foundation/cell_ranges.h"
#include "support/program_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

/// A sheet pointer the fake reader recognises; never read as a sheet.
CSSSheet* FakeSheet() {
    alignas(16) static char bytes[16];
    return reinterpret_cast<CSSSheet*>(bytes);
}

/// Cells of one sheet: B2 holds the text "12.5", C3 the number 7, B5 the number 42;
/// every other cell is missing. Counts how it was asked.
class TableReader final : public CellReader {
public:
    void GetCellValue(const CSSSheet& sheet, FormulaValue& value, int16_t row,
                      int16_t column) const override {
        ++valueReads;
        EXPECT_EQ(&sheet, FakeSheet());
        if (row == 1 && column == 1)
            value.SetText("12.5");
        else if (row == 2 && column == 2)
            value.SetNumber(7);
        else if (row == 4 && column == 1)
            value.SetNumber(42);
        else
            value.Release();
    }
    bool GetNumberIfNumeric(const CSSSheet&, int16_t row, int16_t column, double& number) const override {
        ++numberReads;
        if (row == 2 && column == 2) {
            number = 7;
            return true;
        }
        return false;
    }
    mutable int valueReads = 0;
    mutable int numberReads = 0;
};

/// Reads plain decimal texts; writes every number as "n" and its digit count.
void MarkedNumberText(char*& out, double, int digits) {
    for (const char c : "n" + std::to_string(digits))
        *out++ = c;
}
bool PlainEntry(FormulaValue& value, const char* text) {
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end == text || *end != '\0')
        return false;
    value.SetNumber(number);
    return true;
}
constexpr ValueTextServices kTestText = {MarkedNumberText, PlainEntry};

CellRef EvaluatingC5() {
    return CellRef(4, 2);
}
const char* GermanLogical(bool truth) {
    return truth ? "WAHR" : "FALSCH";
}
constexpr ValueEngineServices kTestEngine = {EvaluatingC5, GermanLogical};

/// Starts each test with no services above formula values, installed as absent, and
/// puts the program's services back after it.
class ValueServicesTest : public testing::Test {
protected:
    void SetUp() override {
        SetCellReader(nullptr);
        SetValueTextServices(nullptr);
        SetValueEngineServices(nullptr);
    }
    void TearDown() override { InstallProgramServices(); }

    static FormulaValue CellOf(int16_t row, int16_t column) {
        FormulaValue value;
        value.SetCellRef(FakeSheet(), CellRef(row, column));
        return value;
    }
    static std::string Shown(const FormulaValue& value) {
        char buffer[FormulaValue::kFormatBufferSize];
        value.FormatText(buffer);
        return buffer;
    }

    TableReader reader;
};

TEST_F(ValueServicesTest, ReferencesReadTheirCellsThroughTheInstalledReader) {
    FormulaValue unread = CellOf(2, 2);
    unread.Deref();
    EXPECT_EQ(kErrorRef, unread.GetErrorCode()) << "no reader: no cell can be read";

    SetCellReader(&reader);
    FormulaValue number = CellOf(2, 2);
    ASSERT_TRUE(number.Deref());
    EXPECT_EQ(7.0, number.GetNumber());
    FormulaValue missing = CellOf(9, 9);
    ASSERT_TRUE(missing.Deref());
    EXPECT_TRUE(missing.IsBlank());

    // A numeric cell converts without its value being copied.
    reader.valueReads = 0;
    FormulaValue fast = CellOf(2, 2);
    ASSERT_TRUE(fast.ToNumber());
    EXPECT_EQ(7.0, fast.GetNumber());
    EXPECT_EQ(0, reader.valueReads);

    // A text cell is copied and then read as an entry.
    FormulaValue text = CellOf(1, 1);
    EXPECT_FALSE(text.ToNumber()) << "no text services: no text reads as a number";
    EXPECT_EQ(kErrorValue, text.GetErrorCode());
    SetValueTextServices(&kTestText);
    FormulaValue entry = CellOf(1, 1);
    ASSERT_TRUE(entry.ToNumber());
    EXPECT_EQ(12.5, entry.GetNumber());
}

TEST_F(ValueServicesTest, AreasMeetTheEngineEvaluationCell) {
    SetCellReader(&reader);
    FormulaValue area;
    area.SetAreaRef(FakeSheet(), CellRef(0, 1), CellRef(9, 1)); // B1:B10
    FormulaValue copy = area;
    EXPECT_FALSE(copy.Deref()) << "no formula is evaluated: the area meets no cell";
    EXPECT_EQ(kErrorValue, copy.GetErrorCode());

    SetValueEngineServices(&kTestEngine);
    ASSERT_TRUE(area.Deref()) << "from C5 the area gives B5";
    EXPECT_EQ(42.0, area.GetNumber());
}

TEST_F(ValueServicesTest, NumbersAndLogicalsShowThroughTheInstalledServices) {
    FormulaValue number;
    number.SetNumber(1.5);
    FormulaValue yes;
    yes.SetLogical(1);
    FormulaValue no;
    no.SetLogical(0);
    EXPECT_EQ("1.5", Shown(number)) << "without the model: a plain canonical form";
    EXPECT_EQ("TRUE", Shown(yes));

    SetValueTextServices(&kTestText);
    SetValueEngineServices(&kTestEngine);
    EXPECT_EQ("n15", Shown(number)) << "the display text has 15 significant digits";
    EXPECT_EQ("WAHR", Shown(yes));
    EXPECT_EQ("FALSCH", Shown(no));
    const char* text = nullptr;
    ASSERT_TRUE(number.ToText(text));
    EXPECT_STREQ("n15", text);
}

} // namespace
