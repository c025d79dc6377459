// The Options dialog driven through its real window by control id, as a person would:
// the pages the mask gives, what each page writes to the view and the workbook as the
// API reads it back, the values a page refuses, the warning before precision is lost,
// the custom lists that Add and Delete change at once, and the palette's swatches as
// they draw.
#include "dialog_view_test.h"
#include "support/tabbed_dialog_steps.h"

#include "api/dialog_api.h"
#include "dialogs/options_dialog.h"
#include "dialogs/view_dialog_launcher.h"
#include "foundation/resource_strings.h"
#include "model/palette.h"
#include "support/engine_start_up.h"
#include "support/gdi_test_support.h"
#include "support/thread_dialogs.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Opens the real Options dialog, works its controls by id and compares what they show and store
// with what the API reads back. A test first sets the view or workbook through SS calls, then
// gives Run a list of steps, or gives OnPage one action followed by a button press. Values seen
// inside a step are mostly captured into locals and checked once the dialog has closed, when the
// API tells what was kept. Lists and palette entries are numbered differently by the controls and
// by the API, so the tests convert between the two.
const char* const kCaption = "Options";
// The red, green and blue edits of the system's colour dialog, fully open.
constexpr int kColorRedEdit = 706;
constexpr int kColorGreenEdit = 707;
constexpr int kColorBlueEdit = 708;

// The limits come in as text, so the expected message spells them exactly: "1" and "1000" give
// "Please enter a number between 1 and 1000.", and 999999999999 needs no integer type wide enough
// to hold it.
std::string RangeMessage(const char* low, const char* high) {
    return std::string("Please enter a number between ") + low + " and " + high + ".";
}

const std::string kPrecisionWarning = "Data will permanently lose accuracy.";

// Returns the raw BST_ value, so an indeterminate box differs from both a checked and an unchecked
// one. A missing control reads as BST_UNCHECKED, because the message then has no receiver and the
// result is 0.
int CheckState(HWND page, int id) {
    return static_cast<int>(SendDlgItemMessageA(page, id, BM_GETCHECK, 0, 0));
}

// BM_SETCHECK changes the box without sending the page BN_CLICKED, so the page learns of the new
// state only when it reads its controls. Use Click where the page has to react at once.
void SetCheck(HWND page, int id, bool on) {
    SendDlgItemMessageA(page, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

/// Clicks a button of a page (the page hears of it as of a click).
void Click(HWND page, int id) {
    PressButton(page, id);
}

/// Replaces an edit's text as typing would: the edit is marked modified.
void Type(HWND page, int id, const char* text) {
    // Selecting from 0 to -1 covers the whole text. Without it the next message would insert at
    // the caret and keep the old text.
    SendDlgItemMessageA(page, id, EM_SETSEL, 0, -1);
    // EM_REPLACESEL sets the edit's modified mark, whereas setting the text with SetDlgItemTextA
    // clears it. TRUE makes the replacement undoable, as typing is.
    SendDlgItemMessageA(page, id, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

// Reads the control's own enabled state. A missing control counts as disabled, so an expectation
// of false does not prove that the control exists.
bool IsEnabled(HWND page, int id) {
    return IsWindowEnabled(GetDlgItem(page, id)) != FALSE;
}

/// The thread's colour dialog, found by its controls: its caption is in the user's
/// language.
HWND FindColourDialog() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM data) -> BOOL {
            // The edit's id identifies the dialog, and the visibility test passes over a window
            // that is still being built or is already hidden.
            if (IsWindowVisible(hwnd) && GetDlgItem(hwnd, kColorRedEdit) != nullptr) {
                *reinterpret_cast<HWND*>(data) = hwnd;
                // FALSE ends the enumeration at the first match, so later windows of the thread
                // cannot overwrite the result.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    // Stays null until the dialog is on screen, which lets a driver step answer false in the
    // meantime.
    return found;
}

// Takes the entry number as a direct index into the built-in table, without the shift by
// kFirstUserColor that PaletteEntry makes for the API. The entry's flags byte is dropped, so the
// result compares with a plain RGB value.
COLORREF DefaultEntry(int entry) {
    const PALETTEENTRY& e = BuiltinPaletteEntries()[entry];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

// Adds to the launched-dialog fixture the ways of opening Options and of reading the palette and
// the custom lists through the API, so expectations rest on stored state and not on what the
// dialog claims.
class OptionsDialogTest : public LaunchedDialogTest {
protected:
    // This static function hides the base's one of the same name, so the base has to be called by
    // hand. The engine start-up is installed once for the suite and not before each test.
    static void SetUpTestSuite() {
        LaunchedDialogTest::SetUpTestSuite();
        InstallEngineStartUp();
    }

    /// Opens Options with `pages`, driven by `steps`; the launcher's answer.
    int32_t Run(int pages, std::vector<DialogDriver::Step> steps) {
        // The launcher call is wrapped in a callable because the dialog holds the thread until it
        // closes; the steps must already be with the driver by then.
        return RunDrivenDialog(
            kCaption, [&] { return SSOptionsDlg(Hss(), pages); }, std::move(steps));
    }
    /// Opens the one page `pages` names, runs `act` on it and presses `button`.
    void OnPage(int pages, int anyControlOfThePage, std::function<void(HWND page)> act, int button = IDOK) {
        // Refused input cannot be tested through this helper, since it expects the button press to
        // end the dialog. The launcher answers 0 after Cancel as well as after OK, so one
        // expectation serves both buttons.
        EXPECT_EQ(Run(pages, {[=](HWND dialog) {
                                  // The page is looked up when the step runs, because its window
                                  // does not exist before the dialog opens. The control id picks
                                  // the page out, and the action is copied into the step.
                                  act(PageWith(dialog, anyControlOfThePage));
                                  return true;
                              },
                              Press(button)}),
                  0);
    }

    // The API counts user colours from 1, so entry kFirstUserColor becomes index 1 and the entry
    // after it index 2. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    COLORREF PaletteEntry(int entry) const {
        unsigned long color = 0;
        EXPECT_EQ(SSGetPaletteEntry(Hss(), entry - kFirstUserColor + 1, 1, &color), 0);
        return static_cast<COLORREF>(color);
    }
    // Uses the same shift as PaletteEntry, so a value set here is read back there under the same
    // entry number. A failed ASSERT leaves only this helper; the calling test runs on.
    void SetPaletteEntry(int entry, COLORREF color) {
        const unsigned long value = color;
        ASSERT_EQ(SSSetPaletteEntry(Hss(), entry - kFirstUserColor + 1, 1, &value), 0);
    }
    // The number of custom lists is also the API's number for the last one, since ListText counts
    // from 1.
    int ListCount() const {
        int count = 0;
        EXPECT_EQ(SSAutoFillItemsCount(Hss(), &count), 0);
        return count;
    }
    // `list` counts from 1, unlike the positions in the page's combo box, which count from 0. The
    // entries come back in one string with commas between them, as in "North,South".
    std::string ListText(int list) const {
        char text[256] = {};
        EXPECT_EQ(SSGetAutoFillItems(Hss(), list, text, sizeof text), 0);
        return text;
    }
};

//===-- Pages --------------------------------------------------------------------===//

TEST_F(OptionsDialogTest, TheMaskChoosesThePagesInTabOrder) {
    // ZT_ALL_EXCEPT turns the mask round: joined with ZT_GENERAL_PAGE it leaves the other three
    // pages. The tabs keep one fixed order, so colour joined with general still shows General
    // first.
    const struct {
        const char* name;
        int pages;
        std::vector<std::string> tabs;
    } cases[] = {
        {"every page", ZT_ALL_PAGES, {"General", "Calculation", "AutoFill", "Color"}},
        {"all but general", ZT_ALL_EXCEPT | ZT_GENERAL_PAGE, {"Calculation", "AutoFill", "Color"}},
        {"colour and general", ZT_COLOR_PAGE | ZT_GENERAL_PAGE, {"General", "Color"}},
        // What the automation members CalculationDlg and ColorPaletteDlg ask for.
        {"calculation alone", ZT_CALCULATION_PAGE, {"Calculation"}},
        {"colour alone", ZT_COLOR_PAGE, {"Color"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> tabs;
        // Each run ends with Cancel, so no case writes settings that the next one would meet.
        EXPECT_EQ(Run(c.pages, ReadTabsThenCancel(tabs)), 0) << c.name;
        EXPECT_EQ(tabs, c.tabs) << c.name;
    }
    // Masks that name none of its pages, or all but all of them, open nothing.
    for (int pages : {ZT_ALL_EXCEPT, ZT_ALL_EXCEPT | 0x5C00, ZT_EDIT_PAGE | ZT_NUMBER_PAGE, 0})
        EXPECT_EQ(SSOptionsDlg(Hss(), pages), SSErrorBadArgument) << pages;
}

//===-- General ------------------------------------------------------------------===//

TEST_F(OptionsDialogTest, TheGeneralPageShowsTheViewsSettingsAndOkWritesThemBack) {
    // Each setting starts at a value other than the one the page writes later: the edit bar goes
    // from 1 to 0, the cell reference from 0 to 1, the tabs from 1 to 2. A write that is left out
    // therefore shows.
    ASSERT_EQ(SSSetAppName(Hss(), "Ledger"), 0);
    ASSERT_EQ(SSSetShowTabs(Hss(), 1), 0);
    ASSERT_EQ(SSSetShowEditBar(Hss(), 1, 0), 0);
    ASSERT_EQ(SSSetShowTypeMarkers(Hss(), 0), 0);
    ASSERT_EQ(SSSetDataTransferRange(Hss(), "B2:D4"), 0);
    char loadedRange[256] = {};
    // The stored range is read back because the API may spell it differently from "B2:D4". The
    // field is compared with this spelling further down.
    ASSERT_EQ(SSGetDataTransferRange(Hss(), loadedRange, sizeof loadedRange), 0);
    std::string name, range;
    // These start at -1, which matches none of the expected values, so a step that never ran
    // cannot pass.
    int tabs = -1, editBar = -1, cellReference = -1;
    bool propertyControlsHidden = false;
    OnPage(ZT_GENERAL_PAGE, CGeneralOptionsPage::kAppNameEdit, [&](HWND page) {
        name = ControlText(page, CGeneralOptionsPage::kAppNameEdit);
        range = ControlText(page, CGeneralOptionsPage::kTransferRangeEdit);
        // The position in the list is the same number the API uses for the tabs: 1 was set above
        // and position 1 is expected, and choosing position 2 below reads back as 2.
        tabs =
            static_cast<int>(SendDlgItemMessageA(page, CGeneralOptionsPage::kTabsList, CB_GETCURSEL, 0, 0));
        editBar = CheckState(page, CGeneralOptionsPage::kEditBarBox);
        cellReference = CheckState(page, CGeneralOptionsPage::kCellReferenceBox);
        propertyControlsHidden = true;
        // One visible control turns the flag false for good. IsWindowVisible also needs the parent
        // windows to be visible, so the check means something only here, while the page is on
        // show.
        for (int id : {10127, 10330, 10331, 10332, 10333, 10126, 10334})
            propertyControlsHidden = propertyControlsHidden && !IsWindowVisible(GetDlgItem(page, id));

        // From here on the controls are only filled in. OnPage presses OK after this action
        // returns, and that press makes the page write them.
        SetDlgItemTextA(page, CGeneralOptionsPage::kAppNameEdit, "Budget");
        SetDlgItemTextA(page, CGeneralOptionsPage::kTransferRangeEdit, "C3:E9");
        ChooseComboEntry(page, CGeneralOptionsPage::kTabsList, 2);
        SetCheck(page, CGeneralOptionsPage::kEditBarBox, false);
        SetCheck(page, CGeneralOptionsPage::kCellReferenceBox, true);
        SetCheck(page, CGeneralOptionsPage::kTypeMarkersBox, true);
    });
    EXPECT_EQ(name, "Ledger");
    EXPECT_EQ(range, loadedRange);
    EXPECT_EQ(tabs, 1) << "Bottom";
    EXPECT_EQ(editBar, BST_CHECKED);
    EXPECT_EQ(cellReference, BST_UNCHECKED);
    EXPECT_TRUE(propertyControlsHidden) << "only the property page shows them";

    char text[256] = {};
    ASSERT_EQ(SSGetAppName(Hss(), text, sizeof text), 0);
    EXPECT_STREQ(text, "Budget");
    int value = -1, second = -1;
    ASSERT_EQ(SSGetShowTabs(Hss(), &value), 0);
    EXPECT_EQ(value, 2) << "Top";
    // One call returns both flags, the bar first and the cell reference second. They went in as 1
    // and 0 and must come out as 0 and 1.
    ASSERT_EQ(SSGetShowEditBar(Hss(), &value, &second), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(second, 1);
    ASSERT_EQ(SSGetShowTypeMarkers(Hss(), &value), 0);
    EXPECT_EQ(value, 1);
    // What the page stored has to be read before the next line overwrites it. Setting the same
    // reference through the API and comparing both spellings shows that page and API read "C3:E9"
    // alike.
    ASSERT_EQ(SSGetDataTransferRange(Hss(), text, sizeof text), 0);
    ASSERT_EQ(SSSetDataTransferRange(Hss(), "C3:E9"), 0);
    char expected[256] = {};
    ASSERT_EQ(SSGetDataTransferRange(Hss(), expected, sizeof expected), 0);
    EXPECT_STREQ(text, expected);
}

// A title of 300 characters leaves the field empty, and pressing OK must not take that emptiness
// for a new title. Untouched, the 300 characters stay; with "Short" typed, "Short" replaces them.
TEST_F(OptionsDialogTest, ATitleTooLongForTheFieldIsKeptUnlessOneIsTyped) {
    const std::string longTitle(300, 'x');
    const struct {
        const char* typed; ///< null: the field is left alone
        std::string expected;
    } cases[] = {
        {nullptr, longTitle},
        {"Short", "Short"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(SSSetAppName(Hss(), longTitle.c_str()), 0);
        // Starts as a text the field never shows, so the empty string expected below must really
        // have been read from the page.
        std::string shown = "?";
        OnPage(ZT_GENERAL_PAGE, CGeneralOptionsPage::kAppNameEdit, [&](HWND page) {
            shown = ControlText(page, CGeneralOptionsPage::kAppNameEdit);
            if (c.typed != nullptr)
                SetDlgItemTextA(page, CGeneralOptionsPage::kAppNameEdit, c.typed);
        });
        EXPECT_EQ(shown, "") << "the field cannot hold it";
        char title[512] = {};
        ASSERT_EQ(SSGetAppName(Hss(), title, sizeof title), 0);
        EXPECT_EQ(title, c.expected) << (c.typed ? c.typed : "untouched");
    }
}

// A valid new title is typed together with the bad range. If the title is still "Ledger"
// afterwards, the page checked the range before it wrote anything.
TEST_F(OptionsDialogTest, ADataTransferRangeThatDoesNotReadKeepsThePage) {
    ASSERT_EQ(SSSetAppName(Hss(), "Ledger"), 0);
    // The error code is also the id of the message's string resource, so the expected text follows
    // the resource and is not repeated here.
    const std::string refused = ResourceString(SSErrorBadFormula).GetText();
    const auto typeABadRange = [](HWND dialog) {
        HWND page = PageWith(dialog, CGeneralOptionsPage::kAppNameEdit);
        SetDlgItemTextA(page, CGeneralOptionsPage::kAppNameEdit, "Changed");
        // The reference breaks off after the colon, so it has no second corner and cannot be read
        // as a range.
        SetDlgItemTextA(page, CGeneralOptionsPage::kTransferRangeEdit, "A1:");
    };
    RefusedOk outcome;
    EXPECT_EQ(Run(ZT_GENERAL_PAGE, RefusedOkSteps(refused, typeABadRange, outcome)), 0);
    EXPECT_TRUE(outcome.stillOpen);
    // The message box answerer lives on inside `outcome` after the steps are done, so it is
    // released before the API is asked for the result.
    outcome.answerer.reset();
    char name[64] = {};
    ASSERT_EQ(SSGetAppName(Hss(), name, sizeof name), 0);
    EXPECT_STREQ(name, "Ledger") << "nothing was written";
}

//===-- Calculation --------------------------------------------------------------===//

TEST_F(OptionsDialogTest, NumbersOutsideTheirRangesAreRefusedAndKeepThePage) {
    ASSERT_EQ(SSSetIteration(Hss(), 0, 100, 0.001), 0);
    // Each case has one number out of range and one that is fine, so the message tells which field
    // was refused. 0 and 1001 lie one step outside 1 to 1000, and -1 lies below 0.
    const struct {
        const char* iterations;
        const char* change;
        std::string message;
    } cases[] = {
        {"0", "0.001", RangeMessage("1", "1000")},
        {"1001", "0.001", RangeMessage("1", "1000")},
        {"100", "-1", RangeMessage("0", "999999999999")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iterations + std::string(" / ") + c.change);
        const auto typeTheNumbers = [&](HWND dialog) {
            HWND page = PageWith(dialog, CCalculationPage::kMaxIterationsEdit);
            // Ticking the box is a valid change made along with the bad number. Reading 0 for
            // `enabled` afterwards proves that the page did not write half of its settings.
            SetCheck(page, CCalculationPage::kIterationBox, true);
            SetDlgItemTextA(page, CCalculationPage::kMaxIterationsEdit, c.iterations);
            SetDlgItemTextA(page, CCalculationPage::kMaxChangeEdit, c.change);
        };
        RefusedOk outcome;
        EXPECT_EQ(Run(ZT_CALCULATION_PAGE, RefusedOkSteps(c.message, typeTheNumbers, outcome)), 0);
        EXPECT_TRUE(outcome.stillOpen);
        outcome.answerer.reset();
        int enabled = -1;
        unsigned short iterations = 0;
        double change = 0;
        ASSERT_EQ(SSGetIteration(Hss(), &enabled, &iterations, &change), 0);
        EXPECT_EQ(enabled, 0) << "nothing was written";
        EXPECT_EQ(iterations, 100);
    }
}

TEST_F(OptionsDialogTest, TheCalculationPageWritesTheWorkbooksSettings) {
    ASSERT_EQ(SSSetAutoRecalc(Hss(), 1), 0);
    ASSERT_EQ(SSSetIteration(Hss(), 0, 100, 0.001), 0);
    std::string shownIterations;
    OnPage(ZT_CALCULATION_PAGE, CCalculationPage::kMaxIterationsEdit, [&](HWND page) {
        shownIterations = ControlText(page, CCalculationPage::kMaxIterationsEdit);
        SetCheck(page, CCalculationPage::kAutoRecalcBox, false);
        SetCheck(page, CCalculationPage::kIterationBox, true);
        // 1000 is the upper limit and must be taken, while 1001 is refused in the test before this
        // one.
        SetDlgItemTextA(page, CCalculationPage::kMaxIterationsEdit, "1000");
        SetDlgItemTextA(page, CCalculationPage::kMaxChangeEdit, "0.5");
    });
    EXPECT_EQ(shownIterations, "100");
    int automatic = -1, enabled = -1;
    unsigned short iterations = 0;
    double change = 0;
    ASSERT_EQ(SSGetAutoRecalc(Hss(), &automatic), 0);
    EXPECT_EQ(automatic, 0);
    ASSERT_EQ(SSGetIteration(Hss(), &enabled, &iterations, &change), 0);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(iterations, 1000);
    EXPECT_DOUBLE_EQ(change, 0.5);
}

// Four steps run in turn: tick the box, press OK and cancel the warning, see that the dialog is
// still there, press OK again and accept. The setting may be stored only after the last of them.
TEST_F(OptionsDialogTest, TurningPrecisionAsDisplayedOnAsksOnceAndCancelKeepsThePage) {
    ASSERT_EQ(SSSetAppName(Hss(), "Ledger"), 0);
    std::vector<SeenMessageBox> cancelled, accepted;
    bool stillOpen = false;
    EXPECT_EQ(Run(ZT_CALCULATION_PAGE | ZT_COLOR_PAGE,
                  {[&](HWND dialog) {
                       SetCheck(PageWith(dialog, CCalculationPage::kPrecisionAsDisplayedBox),
                                CCalculationPage::kPrecisionAsDisplayedBox, true);
                       return true;
                   },
                   [&, pressing = false](HWND dialog) mutable {
                       // The OK press does not return while the warning is open, and the driver
                       // can enter this step again in that time. The flag makes such a second
                       // entry answer false, so OK is not pressed twice.
                       if (pressing)
                           return false;
                       pressing = true;
                       // Must exist before the press, because the warning opens and has to be
                       // answered inside PressButton.
                       MessageBoxAnswerer answer({kPrecisionWarning}, IDCANCEL);
                       PressButton(dialog, IDOK);
                       cancelled = answer.seen();
                       return true;
                   },
                   [&](HWND dialog) {
                       stillOpen = dialog != nullptr;
                       return true;
                   },
                   [&, pressing = false](HWND dialog) mutable {
                       // Has a flag of its own, since the one in the cancelling step is already
                       // true and belongs to that closure.
                       if (pressing)
                           return false;
                       pressing = true;
                       // OK saves the page and then applies it: one question all the same.
                       MessageBoxAnswerer answer({kPrecisionWarning}, IDOK);
                       PressButton(dialog, IDOK);
                       accepted = answer.seen();
                       return true;
                   }}),
              0);
    EXPECT_TRUE(stillOpen) << "Cancel in the warning keeps the dialog";
    // Has to be an ASSERT: the next line reads element 0, which does not exist if no box was seen.
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].caption, "Ledger") << "captioned with the view's title";
    EXPECT_EQ(accepted.size(), 1u);
    int asDisplayed = -1;
    ASSERT_EQ(SSGetPrecisionAsDisplayed(Hss(), &asDisplayed), 0);
    EXPECT_EQ(asDisplayed, 1);

    // Already on: nothing is lost, nothing is asked (an unexpected box fails the test).
    OnPage(ZT_CALCULATION_PAGE, CCalculationPage::kPrecisionAsDisplayedBox, [](HWND page) {
        EXPECT_EQ(CheckState(page, CCalculationPage::kPrecisionAsDisplayedBox), BST_CHECKED);
    });
    ASSERT_EQ(SSGetPrecisionAsDisplayed(Hss(), &asDisplayed), 0);
    EXPECT_EQ(asDisplayed, 1);
}

//===-- AutoFill -----------------------------------------------------------------===//

TEST_F(OptionsDialogTest, AddAndDeleteChangeTheWorkbooksListsAtOnce) {
    const int before = ListCount();
    int countAfterAdd = -1, countAfterDelete = -1;
    std::string added;
    // Each flag starts at the opposite of what is expected, so a reading that was never taken
    // fails.
    bool addEnabledWhileTyped = false, deleteEnabledWhileTyped = true;
    bool deleteEnabledOnAList = false;
    std::string newListEntry;
    OnPage(
        ZT_AUTO_FILL_PAGE, CAutoFillPage::kCurrentListEdit,
        [&](HWND page) {
            const auto entries =
                static_cast<int>(SendDlgItemMessageA(page, CAutoFillPage::kListsList, CB_GETCOUNT, 0, 0));
            const auto selected =
                static_cast<int>(SendDlgItemMessageA(page, CAutoFillPage::kListsList, CB_GETCURSEL, 0, 0));
            // The box has one entry for each list and "(New List)" at the end. With 4 lists there
            // are 5 entries, and "(New List)" stands at position 4, which equals `before`.
            EXPECT_EQ(entries, before + 1);
            EXPECT_EQ(selected, before) << "(New List) is chosen at first";
            newListEntry = ControlText(page, CAutoFillPage::kListsList);
            EXPECT_FALSE(IsEnabled(page, CAutoFillPage::kAddButton));
            EXPECT_FALSE(IsEnabled(page, CAutoFillPage::kDeleteButton));

            Type(page, CAutoFillPage::kCurrentListEdit, "North,South");
            addEnabledWhileTyped = IsEnabled(page, CAutoFillPage::kAddButton);
            deleteEnabledWhileTyped = IsEnabled(page, CAutoFillPage::kDeleteButton);
            Click(page, CAutoFillPage::kAddButton);
            // Counted while the dialog is still open, which shows that Add wrote to the workbook
            // without waiting for OK.
            countAfterAdd = ListCount();
            added = ListText(before + 1);

            // The added list now stands at the position "(New List)" had. With 4 lists before, the
            // API calls it list 5 and the combo box position 4.
            ChooseComboEntry(page, CAutoFillPage::kListsList, before);
            deleteEnabledOnAList = IsEnabled(page, CAutoFillPage::kDeleteButton);
            Click(page, CAutoFillPage::kDeleteButton);
            countAfterDelete = ListCount();
        },
        IDCANCEL);
    EXPECT_EQ(newListEntry, "(New List)");
    EXPECT_TRUE(addEnabledWhileTyped);
    EXPECT_FALSE(deleteEnabledWhileTyped);
    EXPECT_EQ(countAfterAdd, before + 1);
    EXPECT_EQ(added, "North,South");
    EXPECT_TRUE(deleteEnabledOnAList);
    EXPECT_EQ(countAfterDelete, before);
    EXPECT_EQ(ListCount(), before) << "Cancel undoes neither";
}

TEST_F(OptionsDialogTest, OkStoresAListStillBeingEdited) {
    const int before = ListCount();
    // The test edits an existing list, so the workbook has to come with at least one.
    ASSERT_GE(before, 1);
    const std::string first = ListText(1);
    OnPage(ZT_AUTO_FILL_PAGE, CAutoFillPage::kCurrentListEdit, [&](HWND page) {
        // Position 0 in the box is list 1 of the API, whose text was read just above.
        ChooseComboEntry(page, CAutoFillPage::kListsList, 0);
        EXPECT_EQ(ControlText(page, CAutoFillPage::kCurrentListEdit), first);
        // Add is not pressed after this. The edit is left modified, and OK alone has to store it
        // in place of the chosen list.
        Type(page, CAutoFillPage::kCurrentListEdit, "Red,Green,Blue");
    });
    EXPECT_EQ(ListCount(), before);
    EXPECT_EQ(ListText(1), "Red,Green,Blue") << "the chosen list is replaced";
}

//===-- Color --------------------------------------------------------------------===//

TEST_F(OptionsDialogTest, DefaultPaletteIsWrittenOnlyByOk) {
    // Two entries are changed, so restoring the whole palette can be told from restoring a single
    // swatch.
    SetPaletteEntry(8, RGB(1, 2, 3));
    SetPaletteEntry(20, RGB(4, 5, 6));
    OnPage(
        ZT_COLOR_PAGE, CColorPalettePage::kDefaultPaletteButton,
        [](HWND page) { Click(page, CColorPalettePage::kDefaultPaletteButton); }, IDCANCEL);
    EXPECT_EQ(PaletteEntry(8), RGB(1, 2, 3)) << "Cancel leaves the palette";
    EXPECT_EQ(PaletteEntry(20), RGB(4, 5, 6));

    // The Cancel round left both custom colours in place, so this same click, now followed by OK,
    // starts from the same palette.
    OnPage(ZT_COLOR_PAGE, CColorPalettePage::kDefaultPaletteButton,
           [](HWND page) { Click(page, CColorPalettePage::kDefaultPaletteButton); });
    EXPECT_EQ(PaletteEntry(8), DefaultEntry(8));
    EXPECT_EQ(PaletteEntry(20), DefaultEntry(20));
}

TEST_F(OptionsDialogTest, DefaultColorRestoresOnlyTheCurrentSwatch) {
    SetPaletteEntry(8, RGB(1, 2, 3));
    SetPaletteEntry(20, RGB(4, 5, 6));
    // The first swatch shows entry 8, so the one 12 places on shows entry 20. It has to be made
    // current before the button is pressed, because the button acts on the current swatch.
    OnPage(ZT_COLOR_PAGE, CColorPalettePage::kDefaultColorButton, [](HWND page) {
        // A click on a swatch makes it the current one.
        Click(page, CColorPalettePage::kFirstSwatchId + 12);
        Click(page, CColorPalettePage::kDefaultColorButton);
        // Checked inside the step, since the focus can be on a swatch only while the dialog is
        // open.
        EXPECT_EQ(GetFocus(), GetDlgItem(page, CColorPalettePage::kFirstSwatchId + 12))
            << "the focus goes back to the swatch";
    });
    EXPECT_EQ(PaletteEntry(8), RGB(1, 2, 3));
    EXPECT_EQ(PaletteEntry(20), DefaultEntry(20));
}

TEST_F(OptionsDialogTest, ADoubleClickedSwatchTakesTheColourChosenInTheColourDialog) {
    COLORREF offered = 0;
    // The colour dialog, answered from inside the Options dialog's step.
    DialogDriver::Step chooseColour = [&](HWND) {
        HWND colours = FindColourDialog();
        if (colours == nullptr)
            return false;
        // The three edits are read before they are overwritten, as they hold the colour the dialog
        // was opened with.
        offered = RGB(GetDlgItemInt(colours, kColorRedEdit, nullptr, FALSE),
                      GetDlgItemInt(colours, kColorGreenEdit, nullptr, FALSE),
                      GetDlgItemInt(colours, kColorBlueEdit, nullptr, FALSE));
        SetDlgItemInt(colours, kColorRedEdit, 10, FALSE);
        SetDlgItemInt(colours, kColorGreenEdit, 20, FALSE);
        SetDlgItemInt(colours, kColorBlueEdit, 30, FALSE);
        PressButton(colours, IDOK);
        return true;
    };
    OnPage(ZT_COLOR_PAGE, CColorPalettePage::kEditButton, [&](HWND page) {
        // Five places after the first swatch, so it stands for entry 8 + 5 = 13.
        const int swatch = CColorPalettePage::kFirstSwatchId + 5;
        // Has to be in place before the double click is sent, because SendMessageA returns only
        // after the colour dialog has closed.
        DialogDriver colourDialog("", {chooseColour});
        // Built as a button reports to its parent: the id in the low word, the notification code
        // in the high word and the control's handle in the other parameter.
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(swatch, BN_DOUBLECLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(page, swatch)));
        EXPECT_TRUE(colourDialog.Finished());
    });
    EXPECT_EQ(offered, DefaultEntry(13)) << "the dialog starts at the swatch's colour";
    EXPECT_EQ(PaletteEntry(13), RGB(10, 20, 30));
    // The neighbouring entry shows that only the double-clicked swatch took the colour.
    EXPECT_EQ(PaletteEntry(14), DefaultEntry(14));
}

TEST_F(OptionsDialogTest, ASwatchDrawsItsFrameAndThePagesColour) {
    SetPaletteEntry(8, RGB(1, 2, 3));
    // Three pixels of the swatch's middle row: its centre, the leftmost column and the column next
    // to that.
    struct Seen {
        COLORREF centre = 0;
        COLORREF frame = 0;
        COLORREF innerFrame = 0;
    } before, focused, afterDefaults;
    OnPage(
        ZT_COLOR_PAGE, CColorPalettePage::kEditButton,
        [&](HWND page) {
            HWND swatch = GetDlgItem(page, CColorPalettePage::kFirstSwatchId);
            RECT client{};
            GetClientRect(swatch, &client);
            auto print = [&](Seen& seen) {
                MemoryBitmap bitmap(client.right, client.bottom);
                ASSERT_TRUE(bitmap.valid());
                // The swatch draws straight into the bitmap, so the pixels do not depend on
                // whether another window covers it on screen.
                SendMessageA(swatch, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap.dc()), PRF_CLIENT);
                seen.centre = bitmap.Pixel(client.right / 2, client.bottom / 2);
                seen.frame = bitmap.Pixel(0, client.bottom / 2);
                seen.innerFrame = bitmap.Pixel(1, client.bottom / 2);
            };
            // Another control has the focus: the swatch shows its plain frame.
            SetFocus(GetDlgItem(page, CColorPalettePage::kEditButton));
            print(before);
            SetFocus(swatch);
            print(focused);
            Click(page, CColorPalettePage::kDefaultPaletteButton);
            // The focus is moved off the swatch again, so that the last print, like the first, is
            // taken without the focus frame.
            SetFocus(GetDlgItem(page, CColorPalettePage::kEditButton));
            print(afterDefaults);
        },
        IDCANCEL);
    EXPECT_EQ(before.centre, RGB(1, 2, 3));
    // The frame colours follow the user's system colours, so they are asked for here and not
    // written as fixed values.
    EXPECT_EQ(before.frame, GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(before.innerFrame, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(focused.frame, GetSysColor(COLOR_WINDOWTEXT)) << "the focus frame";
    EXPECT_EQ(focused.centre, RGB(1, 2, 3));
    EXPECT_EQ(afterDefaults.centre, DefaultEntry(8)) << "the page's copy, before OK";
}

} // namespace
