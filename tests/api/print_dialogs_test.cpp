// The Page Setup, Print, Print Preview and Printing dialogs driven through their
// windows by control id: margins typed in centimetres or inches and what the launcher
// stores, the print template the system's dialog runs on, its Preview button, and the
// preview's paging and smallest size. The print and preview tests run against the
// printer the suite adds (test_printer.h).
#include "dialog_view_test.h"
#include "measure_dialog_steps.h"

#include "api/dialog_api.h"
#include "dialogs/measurement_units.h"
#include "dialogs/view_dialog_launcher.h"
#include "foundation/module_state.h"
#include "model/intl_settings.h"
#include "model/number_format.h"
#include "model/print_settings.h"
#include "model/sheet.h"
#include "support/engine_start_up.h"
#include "support/thread_dialogs.h"
#include "test_printer.h"
#include "view/printer_setup.h"
#include "view/sheet_view.h"

#include <windows.h>

#include <dlgs.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// These ids must match the dialog templates, because every step and check finds its control by
// number. With a wrong id GetDlgItem returns null and the test fails without the dialog itself
// being at fault.
constexpr int kTopMargin = 10153;
constexpr int kLeftMargin = 10155;
constexpr int kGridlines = 10161;
constexpr int kRowHeadings = 10162;
constexpr int kLeftToRight = 10168;
constexpr int kFitToPages = 10202;
constexpr int kPagesWide = 10208;
constexpr int kPagesHigh = 10206;
constexpr int kScale = 10204;
constexpr int kHeaderEdit = 10164;
// Positions in the unit list, not control ids. The tests compare them with CB_GETCURSEL, so they
// hold only while centimetres come first in the list and inches second.
constexpr int kCentimetresIndex = 0;
constexpr int kInchesIndex = 1;

// Selected sheets (10241) and entire workbook (10242) are passed to CheckRadioButton as the ends
// of a range, so the two ids have to stay adjacent and in this order.
constexpr int kEntireWorkbook = 10242;
constexpr int kSelectedSheets = 10241;
constexpr int kCollatePlaceholder = 10243;
constexpr int kPreviewButton = 10244;
constexpr int kPrintButton = 10246;
constexpr int kNextPage = 10248;
constexpr int kPrevPage = 10249;

// Sets the button's state directly. Unlike a real click this sends the dialog no BN_CLICKED, and
// unlike CheckRadioButton it does not clear the other buttons of a group, so it suits options that
// are read when OK is pressed.
DialogDriver::Step Check(int id) {
    return [id](HWND dialog) {
        CheckDlgButton(dialog, id, BST_CHECKED);
        return true;
    };
}

/// Runs `check` on the dialog once the dialog takes input again.
DialogDriver::Step Expect(std::function<void(HWND)> check) {
    return [check](HWND dialog) {
        // A modal message box disables its owner, so a disabled dialog means a box is still up.
        // Returning false keeps the step waiting instead of checking too early.
        if (!IsWindowEnabled(dialog))
            return false;
        check(dialog);
        return true;
    };
}

// A control that does not exist also counts as disabled, since IsWindowEnabled returns FALSE for a
// null window.
bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

//===-- Page Setup ----------------------------------------------------------------------===//

class PageSetupTest : public ReadingRegionalSettings<LaunchedDialogTest> {
protected:
    // Returns the sheet's own settings by reference, so a test that reads them after the dialog
    // has closed sees what OK stored or what Cancel left alone.
    PrintSettings& Settings() const { return Sheet().GetPrintSettings(); }

    /// Runs Page Setup through its launcher with `steps`.
    void RunPageSetup(std::vector<DialogDriver::Step> steps) {
        // The driver has to exist before the launcher is called, because that call returns only
        // when the dialog closes. The steps must therefore end with one that closes it. The
        // launcher returns 0 for Cancel as well as for OK, so tests tell the two apart by the
        // stored settings.
        DialogDriver driver("Page Setup", std::move(steps));
        EXPECT_EQ(SSFilePageSetupDlg(Hss()), 0);
        EXPECT_TRUE(driver.Finished());
    }
};

// Each case picks a unit, types a top margin and presses OK. An accepted margin closes the dialog
// and is stored in inches. A refused one raises a box and leaves the dialog open, so those cases
// go on to check the focus and then cancel.
TEST_F(PageSetupTest, MarginsAreReadInTheirUnitAndBoundedBoth) {
    struct Case {
        int unitIndex;
        const char* text; // '#' is the locale's decimal separator
        bool accepted;
        double inches;
    };
    // Two limits apply: the number as typed against 122, and its value in inches against 48. For
    // example, 121 cm passes both at 47.64 inches, while 122 inches is stopped by the second. In
    // the first case 2.54 cm gives 1 inch although the list says inches.
    const Case cases[] = {
        {kInchesIndex, "2#54 cm", true, 1.0},         // the typed unit wins
        {kCentimetresIndex, "130", false, 0},         // above 122 of its unit
        {kInchesIndex, "122", false, 0},              // above 48 inches
        {kCentimetresIndex, "121", true, 121 / 2.54}, // 47.6 inches
        {kInchesIndex, "1\"", true, 1.0},
        {kCentimetresIndex, "-1", false, 0},
        {kInchesIndex, "wide", false, 0},
    };
    for (const Case& c : cases) {
        const std::string text = Localised(c.text);
        SCOPED_TRACE(text);
        // Read again for each case, because accepted cases change the stored margin. After the
        // first case it is 1.0, and the refused "130" that follows must leave it at 1.0.
        const double before = Settings().GetMargins().top;
        // The AnswerBoxes step receives this object by reference, so it has to outlive the dialog.
        // It is reset after the run so that it answers no boxes of the next case.
        std::optional<MessageBoxAnswerer> answerer;
        std::vector<DialogDriver::Step> steps{ChooseUnit(c.unitIndex), TypeInto(kTopMargin, text)};
        // This step goes in ahead of the OK press, since that press is what raises the box.
        if (!c.accepted)
            steps.push_back(AnswerBoxes(answerer, {"Invalid margin size."}));
        steps.push_back(Press(IDOK));
        if (!c.accepted) {
            // Waits until the box is gone and the dialog is enabled again. GetFocus reports only
            // the calling thread's focus, so the check relies on steps running on the dialog's own
            // thread.
            steps.push_back(Expect([](HWND dialog) {
                EXPECT_EQ(GetDlgItem(dialog, kTopMargin), GetFocus()) << "the focus is back in the margin";
            }));
            steps.push_back(Press(IDCANCEL));
        }
        RunPageSetup(steps);
        answerer.reset();
        EXPECT_NEAR(Settings().GetMargins().top, c.accepted ? c.inches : before, 1e-5);
        if (c.accepted) {
            // The default follows the unit chosen in the list, not the one typed: "2.54 cm"
            // entered with inches selected leaves the default at inches.
            EXPECT_EQ(IsMetricMeasurement(), c.unitIndex == kCentimetresIndex)
                << "the unit is the next default";
        }
    }
}

TEST_F(PageSetupTest, AnotherUnitShowsTheMarginsConverted) {
    // Starts in inches so that choosing centimetres is a real change and the margins have to be
    // converted.
    SetMetricMeasurement(false);
    std::string left;
    RunPageSetup({ChooseUnit(kCentimetresIndex), Expect([&](HWND dialog) {
                      left = WindowText(GetDlgItem(dialog, kLeftMargin));
                      EXPECT_EQ(SendDlgItemMessageA(dialog, kUnitList, CB_GETCURSEL, 0, 0),
                                kCentimetresIndex);
                  }),
                  Press(IDOK)});
    EXPECT_EQ(left, Localised("1#905 cm")) << "0.75 inches with four significant digits";
    // OK reads the margin back from the converted text, so 0.75 inches shown as 1.905 cm must
    // return to 0.75 without drifting.
    EXPECT_NEAR(Settings().GetMargins().left, 0.75, 1e-6);
    EXPECT_TRUE(IsMetricMeasurement());
}

// Leaves an invalid entry in a field and then changes the unit. The box appears without OK being
// pressed, for a bad scale as well as for a bad margin. Afterwards the margins must show their
// last valid values in the new unit: 1 inch as 2.54 cm and 0.75 inches as 1.905 cm.
TEST_F(PageSetupTest, ARefusedFieldKeepsTheNewUnitAndTheLastValidMargins) {
    const struct {
        int id;
        const char* text;
        const char* message;
    } cases[] = {{kTopMargin, "wide", "Invalid margin size."},
                 {kScale, "5", "Please enter a number between 10 and 400."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Set for each case, so that both begin in inches and the switch to centimetres is a
        // change every time.
        SetMetricMeasurement(false);
        std::optional<MessageBoxAnswerer> answerer;
        std::string top, left;
        // Starts at a value that is no list position, so the comparison below fails if the step
        // that reads the list never runs.
        LRESULT unit = -1;
        RunPageSetup({TypeInto(c.id, c.text), AnswerBoxes(answerer, {c.message}),
                      ChooseUnit(kCentimetresIndex), Expect([&](HWND dialog) {
                          unit = SendDlgItemMessageA(dialog, kUnitList, CB_GETCURSEL, 0, 0);
                          top = WindowText(GetDlgItem(dialog, kTopMargin));
                          left = WindowText(GetDlgItem(dialog, kLeftMargin));
                      }),
                      Press(IDCANCEL)});
        answerer.reset();
        EXPECT_EQ(unit, kCentimetresIndex) << "the list keeps the user's choice";
        EXPECT_EQ(top, Localised("2#54 cm")) << "the last valid top margin, one inch";
        EXPECT_EQ(left, Localised("1#905 cm"));
        EXPECT_NEAR(Settings().GetMargins().top, 1.0, 1e-6) << "Cancel stores nothing";
    }
}

// The fit flag says whether Fit to pages is checked before OK. The cases cover fields that the
// chosen mode does not use, such as scale 5 with fitting on or 0 pages wide with it off, and
// fields that it does use. A word instead of a number gets a different message from a number out
// of range.
TEST_F(PageSetupTest, CountsAreCheckedEvenWhenNotFittingToPages) {
    struct Case {
        int id;
        const char* text;
        bool fit;
        const char* message;
    };
    const Case cases[] = {
        {kScale, "5", true, "Please enter a number between 10 and 400."},
        {kScale, "401", false, "Please enter a number between 10 and 400."},
        {kPagesWide, "0", false, "Please enter a number between 1 and 256."},
        {kPagesHigh, "16385", true, "Please enter a number between 1 and 16384."},
        {kPagesWide, "two", true, "Please enter an integer."},
    };
    // Read once, before the loop, because no case may store anything; the scale has to be the same
    // after every one of them.
    const uint16_t scale = Settings().GetScale();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<MessageBoxAnswerer> answerer;
        std::vector<DialogDriver::Step> steps{TypeInto(c.id, c.text)};
        if (c.fit)
            steps.push_back(Check(kFitToPages));
        steps.push_back(AnswerBoxes(answerer, {c.message}));
        steps.push_back(Press(IDOK));
        // A refused OK leaves the dialog open, so Cancel is needed for the launcher to return.
        steps.push_back(Press(IDCANCEL));
        RunPageSetup(steps);
        answerer.reset();
        EXPECT_EQ(Settings().GetScale(), scale);
    }
}

TEST_F(PageSetupTest, OkStoresTheOptionsAndHandsTheSheetsChoicesToThePrinter) {
    // Both flags must be set at the start, or finding them cleared after OK would prove nothing.
    ASSERT_NE(Settings().GetFlags() & kPrintOrientationUnset, 0) << "a new sheet keeps the printer's own";
    ASSERT_NE(Settings().GetFlags() & kPrintGridlines, 0);
    bool gridlinesShown = false;
    // The first step records the gridlines box before the next one clears it, which shows that the
    // dialog opened with the sheet's setting.
    RunPageSetup({Expect([&](HWND dialog) { gridlinesShown = IsDlgButtonChecked(dialog, kGridlines) != 0; }),
                  [](HWND dialog) {
                      CheckDlgButton(dialog, kGridlines, BST_UNCHECKED);
                      // Selects the last button of the pair 10167 to 10168 and clears the other,
                      // as a user's choice would.
                      CheckRadioButton(dialog, 10167, kLeftToRight, kLeftToRight);
                      return true;
                  },
                  Check(kRowHeadings), Check(kFitToPages), TypeInto(kPagesWide, "2"),
                  TypeInto(kPagesHigh, "3"), TypeInto(kScale, "80"), TypeInto(kHeaderEdit, "&F"),
                  Press(IDOK)});
    EXPECT_TRUE(gridlinesShown);
    const uint16_t flags = Settings().GetFlags();
    EXPECT_EQ(flags & kPrintGridlines, 0);
    EXPECT_NE(flags & kPrintRowHeadings, 0);
    EXPECT_NE(flags & kPrintAcrossThenDown, 0);
    EXPECT_NE(flags & kPrintFitToPages, 0);
    // No step touches the orientation. Pressing OK is enough to clear this flag, after which the
    // sheet's own choice counts instead of the printer's.
    EXPECT_EQ(flags & kPrintOrientationUnset, 0);
    EXPECT_EQ(Settings().GetPagesAcross(), 2);
    EXPECT_EQ(Settings().GetPagesDown(), 3);
    // The scale is stored even though Fit to pages is checked, so neither way of sizing discards
    // the other's numbers.
    EXPECT_EQ(Settings().GetScale(), 80);
    EXPECT_STREQ(Settings().GetHeader(), "&F");
}

TEST_F(PageSetupTest, PrintSetupWithoutAPrinterWarnsOnceAndKeepsNothing) {
    SetViewDialogLauncher(LaunchViewDialog);
    int boxes = 0;
    // Both steps count through this one function, so a second warning would bring the total to 2.
    const auto answer = [&boxes](HWND box) {
        ++boxes;
        PressButton(box, IDOK);
        return true;
    };
    // The second step runs only if the launcher is still waiting in a second box.
    DialogDriver driver("", {answer, [&](HWND box) { return box == nullptr || answer(box); }});
    EXPECT_EQ(SSFilePrintSetupDlg(Hss()), 0);
    EXPECT_EQ(boxes, 1) << "the system's warning that there is no printer, shown once";
    EXPECT_EQ(Settings().GetDevMode(), nullptr);
}

//===-- Print, Print Preview and Printing ---------------------------------------------===//

class PrintDialogsTest : public PrinterViewTest {
protected:
    static void SetUpTestSuite() {
        // The base suite is set up before the module starts, and teardown runs in the reverse
        // order.
        PrinterViewTest::SetUpTestSuite();
        StartModuleReadingRegionalSettings();
    }
    static void TearDownTestSuite() {
        ModuleShutdown();
        PrinterViewTest::TearDownTestSuite();
    }

    /// Three pages: one cell of each area on a page of its own.
    void MakeThreePages() {
        // Row 3, column 3 is C3 and row 5, column 5 is E5, matching the second and third areas
        // below. A failed ASSERT here returns only from this helper, not from the calling test.
        ASSERT_EQ(SSSetTextRC(Hss(), 3, 3, "second"), 0);
        ASSERT_EQ(SSSetTextRC(Hss(), 5, 5, "third"), 0);
        ASSERT_EQ(SSSetPrintArea(Hss(), "$A$1:$A$1,$C$3:$C$3,$E$5:$E$5"), 0);
    }
};

/// The system's print dialog, once it shows our template.
DialogDriver::Step OnPrintTemplate(std::function<void(HWND)> act) {
    return [act](HWND dialog) {
        // The Preview button is what marks the dialog as ours: both print templates have it and
        // the system's setup dialog does not. Until it is found the step stays pending.
        if (GetDlgItem(dialog, kPreviewButton) == nullptr)
            return false;
        act(dialog);
        return true;
    };
}

TEST_F(PrintDialogsTest, PrintTemplateCarriesEveryStandardControl) {
    // The ids the system's print dialog uses to fill and read its controls, as named in dlgs.h. A
    // template that replaces the system's own has to supply them.
    const int standard[] = {grp4,  stc6, cmb4,  psh2, stc8, stc12, stc7, stc11, stc10,
                            stc14, stc9, stc13, chx1, grp1, rad1,  rad3, rad2,  stc2,
                            edt1,  stc3, edt2,  grp2, stc5, edt3,  ico3, chx2};
    const int own[] = {10240, kSelectedSheets, kEntireWorkbook, kCollatePlaceholder, kPreviewButton};
    std::string printer;
    DialogDriver driver("", {OnPrintTemplate([&](HWND dialog) {
                                 for (int id : standard)
                                     EXPECT_NE(GetDlgItem(dialog, id), nullptr) << "standard control " << id;
                                 for (int id : own)
                                     EXPECT_NE(GetDlgItem(dialog, id), nullptr) << "control " << id;
                                 EXPECT_EQ(IsDlgButtonChecked(dialog, kSelectedSheets), BST_CHECKED);
                                 EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kCollatePlaceholder)));
                                 // The client rectangle starts at 0,0, so its right and bottom are
                                 // already a width and height. The window rectangle is in screen
                                 // coordinates and needs the subtraction. The collate picture must
                                 // take exactly the size of the hidden placeholder.
                                 RECT placeholder{}, picture{};
                                 GetClientRect(GetDlgItem(dialog, kCollatePlaceholder), &placeholder);
                                 GetWindowRect(GetDlgItem(dialog, ico3), &picture);
                                 EXPECT_EQ(picture.right - picture.left, placeholder.right);
                                 EXPECT_EQ(picture.bottom - picture.top, placeholder.bottom);
                                 printer = WindowText(GetDlgItem(dialog, cmb4));
                             }),
                             Press(IDCANCEL)});
    // The second argument 1 asks for the print dialog, and cancelling it is reported as
    // SSErrorCancel.
    EXPECT_EQ(SSFilePrint(Hss(), 1), SSErrorCancel);
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(printer, "Zentab Test Printer") << "the system filled the template's printer list";
}

TEST_F(PrintDialogsTest, OlderPrintTemplateCarriesItsStandardControls) {
    const int standard[] = {stc1, grp1, rad1, rad2, rad3, stc2, edt1, stc3,   edt2,
                            stc4, cmb1, stc5, edt3, chx1, chx2, psh1, pshHelp};
    // Builds the print job by hand instead of calling SSFilePrint, because the template has to be
    // replaced before the dialog runs.
    PrinterSetup job(&View());
    View().FillPrintDialog(job);
    // Assigned after FillPrintDialog, so that this template is the one left in the record when the
    // dialog opens.
    job.GetRecord().lpPrintTemplateName = MAKEINTRESOURCEA(10138);
    DialogDriver driver("", {OnPrintTemplate([&](HWND dialog) {
                                 for (int id : standard)
                                     EXPECT_NE(GetDlgItem(dialog, id), nullptr) << "standard control " << id;
                                 // This template has no collate placeholder, unlike the one in the
                                 // test above.
                                 EXPECT_EQ(GetDlgItem(dialog, kCollatePlaceholder), nullptr);
                                 EXPECT_EQ(IsDlgButtonChecked(dialog, kSelectedSheets), BST_CHECKED);
                             }),
                             Press(IDCANCEL)});
    EXPECT_EQ(View().DoModalDialog(job.GetDialog()), IDCANCEL);
    EXPECT_TRUE(driver.Finished());
}

// Runs the same dialog once with Preview and once with OK. Both must return IDOK, read the Print
// What choice and leave a printer context; only previewRequested may differ.
TEST_F(PrintDialogsTest, PreviewButtonEndsTheDialogAsOkWithThePreviewRequested) {
    for (const bool preview : {true, false}) {
        SCOPED_TRACE(preview ? "Preview" : "OK");
        PrinterSetup job(&View());
        View().FillPrintDialog(job);
        DialogDriver driver("", {OnPrintTemplate([preview](HWND dialog) {
                                // Picks the choice that is not the default, so entireWorkbook can
                                // be true only if the dialog read the buttons on the way out.
                                CheckRadioButton(dialog, kSelectedSheets, kEntireWorkbook, kEntireWorkbook);
                                PressButton(dialog, preview ? kPreviewButton : IDOK);
                            })});
        EXPECT_EQ(View().DoModalDialog(job.GetDialog()), IDOK);
        EXPECT_TRUE(driver.Finished());
        EXPECT_EQ(job.GetDialog().previewRequested != FALSE, preview);
        EXPECT_TRUE(job.GetDialog().entireWorkbook) << "Print What is read as for OK";
        EXPECT_NE(job.GetPrinterDC(), nullptr) << "the system's own OK made the printer's context";
    }
}

TEST_F(PrintDialogsTest, EntireWorkbookChoicePrintsEverySheet) {
    // Only the second sheet has anything to print; the first is the selected one.
    ASSERT_EQ(SSSetNumSheets(Hss(), 2), 0);
    // Clears A1 on sheet 1, which leaves that sheet empty.
    ASSERT_EQ(SSClearRange(Hss(), 1, 1, 1, 1, 1), 0);
    ASSERT_EQ(SSSetTextSRC(Hss(), 2, 1, 1, "second"), 0);
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "entire workbook" : "selected sheets");
        DialogDriver driver("", {OnPrintTemplate([whole](HWND dialog) {
                                if (whole)
                                    CheckRadioButton(dialog, kSelectedSheets, kEntireWorkbook,
                                                     kEntireWorkbook);
                                PressButton(dialog, IDOK);
                            })});
        // The two results separate the choices: selected sheets covers only the empty first sheet
        // and finds nothing to print, while the entire workbook reaches the text on the second.
        EXPECT_EQ(SSFilePrint(Hss(), 1), whole ? SSErrorNone : SSErrorNothingToPrint);
        EXPECT_TRUE(driver.Finished());
    }
}

TEST_F(PrintDialogsTest, PreviewButtonOpensThePreviewInsteadOfPrinting) {
    const struct {
        int previewButton;
        const char* printed;
    } cases[] = {{IDCANCEL, ""}, {kPrintButton, "Page 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.previewButton);
        bool previewed = false;
        // The second step ignores the window it is given and looks for the preview by its title,
        // returning false until it is open. Both dialogs run inside the one SSFilePrint call, so a
        // single driver has to handle them in turn.
        DialogDriver driver(
            "", {OnPrintTemplate([](HWND dialog) { PressButton(dialog, kPreviewButton); }), [&](HWND) {
                     HWND preview = FindThreadDialog("Print Preview");
                     if (preview == nullptr)
                         return false;
                     previewed = true;
                     PressButton(preview, c.previewButton);
                     return true;
                 }});
        // Closing the preview without printing still returns SSErrorNone, unlike cancelling the
        // print dialog. The print status is what shows whether a page was printed.
        EXPECT_EQ(SSFilePrint(Hss(), 1), SSErrorNone);
        EXPECT_TRUE(driver.Finished());
        EXPECT_TRUE(previewed);
        EXPECT_EQ(View().GetPrintStatus(), c.printed) << "the preview's Print prints, without a dialog";
    }
}

TEST_F(PrintDialogsTest, PreviewPagesThroughTheSheet) {
    struct Seen {
        bool next, prev;
    };
    std::vector<Seen> seen;
    // Records whether Next and Previous are enabled at each stop. The vector is shared by both
    // preview runs, so the first entry belongs to the one-page sheet and the other four to the
    // three-page one.
    const auto look = [&seen](HWND dialog) {
        seen.push_back({Enabled(dialog, kNextPage), Enabled(dialog, kPrevPage)});
        return true;
    };
    {
        DialogDriver driver("Print Preview", {look, Press(IDCANCEL)});
        EXPECT_EQ(SSFilePrintPreview(Hss()), SSErrorNone);
        EXPECT_TRUE(driver.Finished());
    }
    MakeThreePages();
    {
        DialogDriver driver("Print Preview", {look, Press(kNextPage), look, Press(kNextPage), look,
                                              Press(kPrevPage), look, Press(IDCANCEL)});
        EXPECT_EQ(SSFilePrintPreview(Hss()), SSErrorNone);
        EXPECT_TRUE(driver.Finished());
    }
    // Has to be an ASSERT, because the loop indexes the five expected entries by the number of
    // stops recorded.
    ASSERT_EQ(seen.size(), 5u);
    // In order: the single page with no way to go, then page 1 (next only), page 2 (both), page 3
    // (previous only) and page 2 again after going back.
    const Seen expected[] = {{false, false}, {true, false}, {true, true}, {false, true}, {true, true}};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].next, expected[i].next);
        EXPECT_EQ(seen[i].prev, expected[i].prev);
    }
    EXPECT_EQ(View().GetPrintStatus(), "") << "closing prints nothing";
}

// Halves the window, then enlarges it by 40 by 30 pixels from its opening size. The first must
// have no effect and the second must work in full, which shows that the opening size is a minimum
// and not a fixed size.
TEST_F(PrintDialogsTest, PreviewIsNeverSmallerThanItOpened) {
    RECT opened{}, shrunk{}, grown{};
    DialogDriver driver("Print Preview", {[&](HWND dialog) {
                                              GetWindowRect(dialog, &opened);
                                              const int width = opened.right - opened.left;
                                              const int height = opened.bottom - opened.top;
                                              SetWindowPos(dialog, nullptr, 0, 0, width / 2, height / 2,
                                                           SWP_NOMOVE | SWP_NOZORDER);
                                              GetWindowRect(dialog, &shrunk);
                                              SetWindowPos(dialog, nullptr, 0, 0, width + 40, height + 30,
                                                           SWP_NOMOVE | SWP_NOZORDER);
                                              GetWindowRect(dialog, &grown);
                                              return true;
                                          },
                                          Press(IDCANCEL)});
    EXPECT_EQ(SSFilePrintPreview(Hss()), SSErrorNone);
    EXPECT_TRUE(driver.Finished());
    // Without this, a step that never ran would leave every rectangle at zero and the two
    // comparisons for the shrunk window would still pass.
    EXPECT_GT(opened.right - opened.left, 0);
    EXPECT_EQ(shrunk.right - shrunk.left, opened.right - opened.left);
    EXPECT_EQ(shrunk.bottom - shrunk.top, opened.bottom - opened.top);
    EXPECT_EQ(grown.right - grown.left, opened.right - opened.left + 40);
    EXPECT_EQ(grown.bottom - grown.top, opened.bottom - opened.top + 30);
}

/// What the Printing dialog showed when the host looked at it from the abort loop.
struct PrintingSeen {
    std::string caption, device, port;
    // Each flag starts as the opposite of what the test expects, so a dialog that was never seen
    // fails the checks.
    bool enabled = false, ownerEnabled = true;
};
// Global because a window procedure is a plain function and cannot capture a test's local
// variables.
PrintingSeen g_printingSeen;

LRESULT CALLBACK LookingHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) {
        // Finds the dialog open on this thread. If there is none the record keeps its starting
        // values, and the test fails on them.
        if (HWND printing = FindThreadDialog()) {
            g_printingSeen.caption = WindowText(printing);
            g_printingSeen.device = WindowText(GetDlgItem(printing, 10278));
            g_printingSeen.port = WindowText(GetDlgItem(printing, 10279));
            g_printingSeen.enabled = IsWindowEnabled(printing) != FALSE;
            g_printingSeen.ownerEnabled = IsWindowEnabled(GetWindow(printing, GW_OWNER)) != FALSE;
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(PrintDialogsTest, PrintingDialogShowsTheJobWhileEverythingElseWaits) {
    // The view draws in a child of the host's top-level window.
    HWND top = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    // The view gets this child window, but a dialog's owner is a top-level window, so it is the
    // parent that gets disabled during the job and is checked afterwards.
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, top, nullptr,
                                 nullptr, nullptr);
    HSS hss = 0;
    ASSERT_EQ(SSNewView(child, &hss), 0);
    ASSERT_EQ(SSSetTextRC(hss, 1, 1, "first"), 0);
    const MessageOnlyWindow host("ZentabLookingHost", LookingHostProc);
    ASSERT_NE(host.Get(), nullptr);
    g_printingSeen = {};
    // Posted, not sent: the message waits in the thread's queue until the print job's abort loop
    // dispatches it, when the Printing dialog is up. Sending it would run the procedure at once,
    // before there is a dialog to look at.
    PostMessageA(host.Get(), WM_APP, 0, 0);
    // The second argument 0 prints without showing the print dialog, so the only dialog to be
    // found is the Printing one.
    EXPECT_EQ(SSFilePrint(hss, 0), 0);
    EXPECT_EQ(g_printingSeen.caption, "Zentab") << "a view without a title shows the product's name";
    EXPECT_EQ(g_printingSeen.device, "Zentab Test Printer");
    EXPECT_EQ(g_printingSeen.port, "on FILE:");
    EXPECT_TRUE(g_printingSeen.enabled);
    EXPECT_FALSE(g_printingSeen.ownerEnabled) << "the host's window waits for the job";
    EXPECT_TRUE(IsWindowEnabled(top)) << "and takes input again after it";
    EXPECT_EQ(FindThreadDialog(), nullptr) << "the Printing dialog is gone";
    // The view goes before the window it draws in; destroying the top-level window then destroys
    // the child with it.
    SSDeleteView(hss, FALSE);
    DestroyWindow(top);
}

TEST_F(PrintDialogsTest, PrintSetupKeepsTheChosenPrinterInTheSheet) {
    SetViewDialogLauncher(LaunchViewDialog);
    PrintSettings& settings = View().GetSheet()->GetPrintSettings();
    // A new sheet holds no printer of its own, so a device mode found after OK must have come from
    // the setup dialog.
    ASSERT_EQ(settings.GetDevMode(), nullptr);
    bool setupShown = false;
    DialogDriver driver("", {[&](HWND dialog) {
                            // The setup dialog has no page range and none of our controls.
                            setupShown = GetDlgItem(dialog, edt1) == nullptr &&
                                         GetDlgItem(dialog, kPreviewButton) == nullptr;
                            PressButton(dialog, IDOK);
                            return true;
                        }});
    EXPECT_EQ(SSFilePrintSetupDlg(Hss()), 0);
    SetViewDialogLauncher(nullptr);
    EXPECT_TRUE(driver.Finished());
    EXPECT_TRUE(setupShown);
    EXPECT_NE(settings.GetDevMode(), nullptr);
    EXPECT_NE(settings.GetDevNames(), nullptr);
}

} // namespace
