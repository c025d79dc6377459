// The Row Height and Column Width dialogs and their default variants, driven through
// their windows by control id: typed measures in the locale's symbols and with unit
// texts, the refusals with the dialogs' messages, and what the default variants store.
#include "dialog_view_test.h"
#include "measure_dialog_steps.h"

#include "dialogs/measurement_units.h"
#include "dialogs/size_dialogs.h"
#include "model/intl_settings.h"
#include "model/number_format.h"
#include "model/sheet.h"
#include "support/thread_dialogs.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// Control ids inside the dialogs. The row height edit has the same id in the plain dialog and in
// its default variant.
constexpr int kHeightEdit = 10176;
constexpr int kWidthEdit = 10171;
constexpr int kRowUseDefault = 10177;
constexpr int kSeparator = 10273;

class SizeDialogsTest : public ReadingRegionalSettings<StartedModuleViewTest> {};

TEST_F(SizeDialogsTest, RowHeightReadsTypedMeasures) {
    struct Case {
        int32_t unit;
        const char* text; // '#' is the locale's decimal separator
        bool accepted;
        uint16_t twips;
    };
    // A twip is 1/1440 inch, so 2.5 cm is 2.5 / 2.54 * 1440 = 1417. A unit typed with the number
    // wins over the dialog's unit: 1" is 1440 even under centimetres. 20 inches, 28800, still
    // fits, but 21 would be 30240. A separator needs a digit after it, though none before it, and
    // may come once.
    const Case cases[] = {
        {kUnitCentimetres, "2#5", true, 1417}, {kUnitCentimetres, "1\"", true, 1440},
        {kUnitCentimetres, "#5", true, 283},   {kUnitInches, "3 IN", true, 4320},
        {kUnitInches, "20", true, 28800},      {kUnitInches, "21", false, 0}, // taller than a row can be
        {kUnitCentimetres, "121", false, 0},   {kUnitCentimetres, "2#", false, 0},
        {kUnitCentimetres, "2#5#1", false, 0},
    };
    for (const Case& c : cases) {
        const std::string text = Localised(c.text);
        SCOPED_TRACE(text);
        CRowHeightDlg dialog(&View());
        dialog.m_unit = c.unit;
        // Differs from each expected height, so the result has to come from the typed text.
        dialog.m_height = 300;
        // Lives outside the step that fills it, because the message box comes up during a later
        // step, the press on OK.
        std::optional<MessageBoxAnswerer> answerer;
        std::vector<DialogDriver::Step> steps{TypeInto(kHeightEdit, text)};
        if (!c.accepted) {
            // Has to be in place before OK is pressed, since the refusal's message box would
            // otherwise wait for an answer.
            steps.push_back(AnswerBoxes(answerer, {"Invalid row height."}));
        }
        steps.push_back(Press(IDOK));
        if (!c.accepted) {
            // A refused OK leaves the dialog open, so there is still a focus to check, and Cancel
            // is then needed to end it.
            steps.push_back([](HWND dialog) {
                EXPECT_EQ(GetDlgItem(dialog, kHeightEdit), GetFocus()) << "the focus goes back to the edit";
                return true;
            });
            steps.push_back(Press(IDCANCEL));
        }
        // Made before the dialog is shown, because DoModalDialog returns only once the steps have
        // closed it.
        DialogDriver driver("Row Height", steps);
        const INT_PTR result = View().DoModalDialog(dialog);
        answerer.reset();
        EXPECT_TRUE(driver.Finished());
        EXPECT_EQ(c.accepted ? IDOK : IDCANCEL, result);
        if (c.accepted) {
            EXPECT_EQ(c.twips, dialog.m_height);
            EXPECT_EQ(1, dialog.m_autoCustom) << "typing chooses Custom";
        }
    }
}

TEST_F(SizeDialogsTest, AnotherUnitShowsTheSameHeight) {
    CRowHeightDlg dialog(&View());
    // 1440 twips is one inch, shown as 1" and, after the switch, as 2.54 cm. The height must come
    // back as exactly 1440, so showing it in another unit may not round what is stored.
    dialog.m_unit = kUnitInches;
    dialog.m_height = 1440;
    std::string shown;
    DialogDriver driver("Row Height", {[](HWND dialog) {
                                           EXPECT_EQ("1\"", WindowText(GetDlgItem(dialog, kHeightEdit)));
                                           return true;
                                       },
                                       ChooseUnit(0),
                                       [&shown](HWND dialog) {
                                           shown = WindowText(GetDlgItem(dialog, kHeightEdit));
                                           return true;
                                       },
                                       Press(IDOK)});
    ASSERT_EQ(IDOK, View().DoModalDialog(dialog));
    EXPECT_EQ(Localised("2#54 cm"), shown);
    EXPECT_EQ(kUnitCentimetres, dialog.m_unit);
    EXPECT_EQ(1440, dialog.m_height);
}

TEST_F(SizeDialogsTest, ColumnWidthRefusesWhatAColumnCannotHold) {
    struct Case {
        int unitIndex;
        const char* text;
        bool accepted;
        uint16_t width;
        bool twips;
    };
    // 8.5 characters are stored in 256ths, 8 * 256 + 128 = 2176. With unit 2, inches, the result
    // is twips: 45 * 1440 = 64800 fits under the limit of 65280. 121 characters would be just
    // 30976, so characters have a lower limit of their own.
    const Case cases[] = {
        {0, "8#5", true, 8 * 256 + 128, false},
        {2, "45", true, 64800, true},
        {2, "46", false, 0, false}, // 66240 twips: past the widest column
        {1, "120", false, 0, false},
        {0, "121", false, 0, false},
    };
    for (const Case& c : cases) {
        const std::string text = Localised(c.text);
        SCOPED_TRACE(text);
        CColumnWidthDlg dialog(&View());
        std::optional<MessageBoxAnswerer> answerer;
        // The unit is chosen before typing, as a change of unit rewrites what the edit shows.
        std::vector<DialogDriver::Step> steps{ChooseUnit(c.unitIndex), TypeInto(kWidthEdit, text)};
        if (!c.accepted) {
            steps.push_back(AnswerBoxes(answerer, {"Invalid column width."}));
        }
        steps.push_back(Press(IDOK));
        if (!c.accepted) {
            steps.push_back(Press(IDCANCEL));
        }
        DialogDriver driver("Column Width", steps);
        const INT_PTR result = View().DoModalDialog(dialog);
        answerer.reset();
        EXPECT_TRUE(driver.Finished());
        EXPECT_EQ(c.accepted ? IDOK : IDCANCEL, result);
        if (c.accepted) {
            EXPECT_EQ(c.width, dialog.m_width);
            // Tells the caller how to read m_width: as twips when set, otherwise as 256ths of a
            // character.
            EXPECT_EQ(c.twips, dialog.m_twips);
        }
    }
}

TEST_F(SizeDialogsTest, DefaultRowHeightStoresTheSheetsDefaultAndTheUnit) {
    // Set before the dialog is built, because its constructor takes its unit from this setting.
    // Starting from inches makes the later change to centimetres visible.
    SetMetricMeasurement(false);
    CDefaultRowHeightDlg dialog(&View());
    EXPECT_EQ(kUnitInches, dialog.m_unit);
    DialogDriver driver("Default Row Height",
                        {[](HWND dialog) {
                             EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kRowUseDefault)));
                             EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kSeparator)));
                             return true;
                         },
                         ChooseUnit(0), TypeInto(kHeightEdit, "1 cm"), Press(IDOK)});
    ASSERT_EQ(IDOK, View().DoModalDialog(dialog));
    EXPECT_TRUE(driver.Finished());
    // 1 cm is 1440 / 2.54 = 566.9 twips, rounded to 567. Giving a default height also ends the
    // automatic default.
    EXPECT_EQ(567, Sheet().RowSizes().DefaultSize());
    EXPECT_FALSE(Sheet().RowSizes().IsDefaultAutomatic());
    EXPECT_TRUE(IsMetricMeasurement());

    CRowHeightDlg next(&View());
    EXPECT_EQ(kUnitCentimetres, next.m_unit) << "the unit chosen is the next dialog's";
}

} // namespace

namespace {

TEST_F(SizeDialogsTest, AModalDialogGivesTheFocusBackOnlyToAWindowStillAlive) {
    // A window apart from the dialogs, with two edits that can hold the focus before a dialog
    // opens.
    HWND host = CreateWindowA("STATIC", "host", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                              nullptr, nullptr);
    HWND first =
        CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, host, nullptr, nullptr, nullptr);
    HWND second =
        CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 30, 80, 20, host, nullptr, nullptr, nullptr);
    // A child window cannot be made without its parent, so this covers the host as well.
    ASSERT_NE(nullptr, second);
    SetFocus(second);
    ASSERT_EQ(second, GetFocus());
    {
        CRowHeightDlg dialog(&View());
        DialogDriver driver("Row Height", {Press(IDCANCEL)});
        View().DoModalDialog(dialog);
    }
    EXPECT_EQ(second, GetFocus()) << "the focus goes back to the window that had it";

    SetFocus(first);
    {
        CRowHeightDlg dialog(&View());
        // Destroys the window that had the focus while the dialog is still up, so that on closing
        // there is no live window to give it back to.
        DialogDriver driver("Row Height", {[first](HWND) {
                                               DestroyWindow(first);
                                               return true;
                                           },
                                           Press(IDCANCEL)});
        View().DoModalDialog(dialog);
    }
    EXPECT_FALSE(IsWindow(first));
    EXPECT_NE(first, GetFocus());
    // Takes the remaining edit with it, since destroying a parent destroys its children.
    DestroyWindow(host);
}

} // namespace
