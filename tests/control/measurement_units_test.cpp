// Typed measures: the locale's decimal separator, unit texts that override the
// dialog's unit, the bounds, and the text a measure is shown with. The program also
// runs under de_DE, where the separator is a comma.
#include "control/module_entry.h"
#include "control_test_support.h"
#include "dialogs/measurement_units.h"
#include "model/intl_settings.h"
#include "model/reference_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// Text typed as a measure goes into a UnitConverter through Parse and comes back as twips, as a
// column width or as display text, with the unit set by Init as the default. Tables and expected
// texts write '#' for the decimal separator, and Localised puts in the current one at run time, so
// the same cases hold under a point or a comma. Unit texts and the metric setting are shared by
// the whole module, not kept per converter.
class MeasurementUnitsTest : public AttachedModuleTest {
protected:
    // Runs after a failed test too, so the next one finds the unit texts freshly loaded.
    void TearDown() override { LoadUnitTexts(); }
};

/// `text` with every '#' replaced by the locale's decimal separator.
std::string Localised(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '#') {
            out += static_cast<char>(g_intlSettings.decimalSeparator);
        } else {
            out += *p;
        }
    }
    return out;
}

TEST_F(MeasurementUnitsTest, StartUpLoadsTheUnitTextsAndTheRegionalUnit) {
    EXPECT_STREQ("cm", CentimetreText());
    EXPECT_STREQ("\"", InchText());
    // Compared with the regional setting and not with a fixed unit, so it holds in metric and inch
    // regions alike.
    EXPECT_EQ(g_intlSettings.Has(IntlMetric), IsMetricMeasurement());
}

TEST_F(MeasurementUnitsTest, ParseReadsLocalNumbersAndUnitTexts) {
    struct Case {
        const char* text; // '#' stands for the locale's decimal separator
        BOOL valid;
        // The unit after parsing: a known unit text replaces the dialog's, while an unknown one
        // such as "feet" leaves centimetres.
        int32_t unit;
        // Rounded to the nearest twip at 1440 to the inch: 2.5 cm is 2.5 / 2.54 * 1440 = 1417.3,
        // so 1417.
        int32_t twips;
    };
    // Typed into a centimetre dialog, bounds 0 to 120.
    const Case cases[] = {
        {"2#5", TRUE, kUnitCentimetres, 1417},
        {"  2 cm", TRUE, kUnitCentimetres, 1134},
        {"#5", TRUE, kUnitCentimetres, 283},
        {"1\"", TRUE, kUnitInches, 1440},
        {"3 IN", TRUE, kUnitInches, 4320},
        {"3 CM", TRUE, kUnitCentimetres, 1701},
        {"3 feet", TRUE, kUnitCentimetres, 1701},
        {"+1 in", TRUE, kUnitInches, 1440},
        {"120", TRUE, kUnitCentimetres, 68031},
        {"0", TRUE, kUnitCentimetres, 0},
        {"2#", FALSE, 0, 0},
        {"2#5#1", FALSE, 0, 0},
        {"121", FALSE, 0, 0},
        {"-1", FALSE, 0, 0},
        {"", FALSE, 0, 0},
        {"cm", FALSE, 0, 0},
        {"-", FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string text = Localised(c.text);
        SCOPED_TRACE(text);
        UnitConverter units;
        units.Init(kUnitCentimetres);
        // About one centimetre, a value no valid row yields, so a refused text can be seen to
        // leave it alone.
        units.FromTwips(567);
        // The upper bound comes before the lower; both bounds are themselves accepted, as "120"
        // and "0" show.
        ASSERT_EQ(c.valid, units.Parse(text.c_str(), 120.0f, 0.0f));
        if (c.valid) {
            EXPECT_EQ(c.unit, units.ValueUnit());
            EXPECT_EQ(c.twips, units.ToTwips());
        } else {
            EXPECT_EQ(kUnitCentimetres, units.ValueUnit()) << "a refused text keeps the value";
            EXPECT_EQ(567, units.ToTwips());
        }
    }
}

TEST_F(MeasurementUnitsTest, FormatWritesTheLocalNumberAndTheUnitText) {
    UnitConverter units;
    units.Init(kUnitCentimetres);
    units.FromInches(1.0f);
    EXPECT_EQ(Localised("2#54 cm"), units.Format(3));

    units.Init(kUnitInches);
    units.FromTwips(1440);
    EXPECT_EQ("1\"", units.Format(3)) << "no blank before a unit text that is no letter";

    units.Init(kUnitCharacters);
    // Character widths count in 1/256 of a character: 2176 / 256 is 8.5, written without a unit
    // text.
    units.FromTwips(8 * 256 + 128);
    EXPECT_EQ(Localised("8#5"), units.Format(4));
}

TEST_F(MeasurementUnitsTest, TheCurrentUnitIsTheNextDialogsDefault) {
    UnitConverter units;
    SetMetricMeasurement(true);
    units.Init(kUnitCurrent);
    EXPECT_EQ(kUnitCentimetres, units.Code());
    SetMetricMeasurement(false);
    // The current unit is resolved when Init runs, so the converter needs a new Init after the
    // switch.
    units.Init(kUnitCurrent);
    EXPECT_EQ(kUnitInches, units.Code());
}

TEST_F(MeasurementUnitsTest, WidthsBeyondTheLargestColumnAreRefused) {
    const WidthUnitMetrics metrics{96, 7};
    UnitConverter units;
    units.Init(kUnitInches);
    uint16_t width = 1;
    ASSERT_TRUE(units.Parse("45", 120.0f, 0.0f)); // 64800 twips
    ASSERT_TRUE(units.ToWidth(true, metrics, width));
    EXPECT_EQ(64800, width);
    ASSERT_TRUE(units.Parse("46", 120.0f, 0.0f)); // 66240 twips: past the 16-bit field's widths
    EXPECT_FALSE(units.ToWidth(true, metrics, width));
    // A refused width leaves the output as the last success set it.
    EXPECT_EQ(64800, width);

    // One inch is 96 pixels, 96 / 7 characters.
    ASSERT_TRUE(units.Parse("1", 120.0f, 0.0f));
    ASSERT_TRUE(units.ToWidth(false, metrics, width));
    // In 1/256 of a character: 96 / 7 * 256 = 3510.9, rounded to 3511.
    EXPECT_EQ(3511, width);
}

} // namespace
