// The Format Cells dialog driven through its real window by control id, as a person
// would: the pages the mask and the selection give, what a page shows of a selection
// whose cells disagree, and that OK changes only what the user changed.
#include "dialog_view_test.h"

#include "api/dialog_api.h"
#include "api/file_api.h"
#include "dialogs/format_cells_dialog.h"
#include "dialogs/view_dialog_launcher.h"
#include "fileio/workbook_files.h"
#include "foundation/resource_strings.h"
#include "model/book_records.h"
#include "model/cell_format.h"
#include "model/object_list.h"
#include "model/range_walker.h"
#include "model/sheet.h"
#include "support/engine_start_up.h"
#include "support/tabbed_dialog_steps.h"
#include "support/thread_dialogs.h"
#include "view/view_test_support.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test prepares cells through the library's own calls, opens the dialog with a list of steps,
// and then checks the return code, what the steps read from the controls, and the cells' stored
// formats or rules. A step is a callable given the dialog window; it returns true to move on to
// the next step and false to be called again. The dialog has closed by the time Run returns, so
// whatever a test wants to know about its controls is copied into locals captured by the steps.
// Cells are prepared before the dialog opens, and the selection at that moment decides what the
// pages show and what OK writes to.
const char* const kCaption = "Format Cells";

//===-- The fixture --------------------------------------------------------------===//

class FormatCellsDialogTest : public LaunchedDialogTest {
protected:
    // This hides the base class's static function of the same name, and the test framework calls
    // just the one it finds on the fixture, so the base set-up has to be called by hand. It runs
    // first, before the engine start-up is installed.
    static void SetUpTestSuite() {
        LaunchedDialogTest::SetUpTestSuite();
        InstallEngineStartUp();
    }

    /// Selects the 1-based block, its first cell active.
    void Select(int r1, int c1, int r2, int c2) {
        // A failed ASSERT returns from this helper alone: the failure is recorded, but the calling
        // test carries on with whatever selection is in place.
        ASSERT_EQ(SSSetSelection(Hss(), r1, c1, r2, c2), 0);
        ASSERT_EQ(SSSetActiveCell(Hss(), r1, c1), 0);
    }
    /// The format of the 1-based cell (which must exist).
    const CellFormatRecord& CellRecord(int row, int column) const {
        // The library calls count rows and columns from 1 and the sheet model from 0, so
        // CellRecord(2, 1) reads the model's cell (1, 0).
        const ValueCell* cell = Sheet().CellAt(row - 1, column - 1);
        EXPECT_NE(cell, nullptr) << row << "," << column;
        // A null cell has already failed the test above; falling back to the default format lets
        // it go on to report that instead of crashing on the null pointer. The format index is
        // looked up at the time of the call, so take the record after the dialog has closed, not
        // before.
        return CellFormatRecordOf(*View().GetBook(), cell ? cell->GetFormatIndex() : kDefaultCellFormat);
    }
    /// Opens Format Cells with `pages`, driven by `steps`; the launcher's answer.
    int32_t Run(int pages, std::vector<DialogDriver::Step> steps) {
        // The lambda captures by reference, which is fine because the call finishes before Run
        // returns. The same holds for test locals that steps capture by reference.
        return RunDrivenDialog(
            kCaption, [&] { return SSFormatCellsDlg(Hss(), pages); }, std::move(steps));
    }
};

//===-- Pages --------------------------------------------------------------------===//

TEST_F(FormatCellsDialogTest, TheMaskAndTheSelectionChooseThePages) {
    Select(1, 1, 1, 1);
    // ZT_ALL_EXCEPT turns the mask round: the pages named with it are left out. The last case
    // names protection before alignment and still expects Alignment first, so the tab order is the
    // dialog's own and does not follow the mask.
    const struct {
        const char* name;
        int pages;
        std::vector<std::string> tabs;
    } cases[] = {
        {"every page", ZT_ALL_PAGES, {"Number", "Alignment", "Protection", "Validation"}},
        {"all but number", ZT_ALL_EXCEPT | ZT_NUMBER_PAGE, {"Alignment", "Protection", "Validation"}},
        {"protection and alignment", ZT_PROTECTION_PAGE | ZT_ALIGNMENT_PAGE, {"Alignment", "Protection"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> tabs;
        // Cancelling is not an error: the launcher answers 0, just as it does after OK. The vector
        // is new for each case, so tabs from an earlier case cannot satisfy a later one.
        EXPECT_EQ(Run(c.pages, ReadTabsThenCancel(tabs)), 0) << c.name;
        EXPECT_EQ(tabs, c.tabs) << c.name;
    }
    // The inverting flag with no page beside it is refused, not read as "all pages except none".
    // The call is made directly and not through Run, because no window appears for steps to drive.
    EXPECT_EQ(SSFormatCellsDlg(Hss(), ZT_ALL_EXCEPT), SSErrorBadArgument) << "no dialog";
}

TEST_F(FormatCellsDialogTest, PagesOfCellsNeedASelectedRange) {
    // An object is selected here in place of cells. It gets its id and joins the sheet's list
    // before it is selected.
    auto* object = new TestObject(&Sheet());
    object->SetId(Sheet().Objects().NextFreeId());
    Sheet().Objects().Append(object);
    View().GetSelection().SelectObject(object);
    // The test rests on this precondition: selecting the object must leave no cell range selected,
    // or the pages would open for the cells.
    ASSERT_EQ(View().GetSelection().GetRangeCount(), 0u);
    // When none of the requested pages can apply to an object, the call fails with a selection
    // error. One mask with a single page and one with two are tried, so the answer does not depend
    // on how many were asked for.
    for (int pages : {ZT_NUMBER_PAGE, ZT_PROTECTION_PAGE | ZT_VALIDATION_PAGE})
        EXPECT_EQ(SSFormatCellsDlg(Hss(), pages), SSErrorSelection) << pages << ": nothing opens";
    std::vector<std::string> tabs;
    // Asking for all pages is not an error here, because one of them still applies. The pages that
    // need cells are dropped and Alignment alone remains.
    EXPECT_EQ(Run(ZT_ALL_PAGES, ReadTabsThenCancel(tabs)), 0);
    EXPECT_EQ(tabs, std::vector<std::string>{"Alignment"});
}

//===-- Alignment and protection ---------------------------------------------------===//

TEST_F(FormatCellsDialogTest, MixedAlignmentShowsNoEntryAndOkKeepsEachCells) {
    Select(1, 1, 1, 1);
    // A1 becomes left aligned and A2, below, right aligned, while the vertical value 3 is the same
    // for both. That gives one property that differs and one that agrees within the same
    // selection.
    ASSERT_EQ(SSSetAlignment(Hss(), 2, FALSE, 3, 0), 0);
    Select(2, 1, 2, 1);
    ASSERT_EQ(SSSetAlignment(Hss(), 4, FALSE, 3, 0), 0);
    // A1 is the active cell of this block, so a page that showed just the active cell would show
    // Left instead of an empty list.
    Select(1, 1, 2, 1);
    // Both start at 0, which is neither of the expected results, so a step that did not run cannot
    // pass for one that did.
    int horizontal = 0, vertical = 0;
    EXPECT_EQ(Run(ZT_ALIGNMENT_PAGE, {[&](HWND dialog) {
                                          HWND page = PageWith(dialog, CAlignmentPage::kHorizontalList);
                                          // CB_GETCURSEL answers CB_ERR, which is -1, when no
                                          // entry is selected; that is how the differing alignment
                                          // appears.
                                          horizontal = static_cast<int>(SendDlgItemMessageA(
                                              page, CAlignmentPage::kHorizontalList, CB_GETCURSEL, 0, 0));
                                          vertical = static_cast<int>(SendDlgItemMessageA(
                                              page, CAlignmentPage::kVerticalList, CB_GETCURSEL, 0, 0));
                                          return true;
                                      },
                                      Press(IDOK)}),
              0);
    EXPECT_EQ(horizontal, -1);
    // Entries count from 0 while the library's values count from 1, so the 3 set above shows as
    // entry 2.
    EXPECT_EQ(vertical, 2) << "Bottom, which both cells have";
    // OK was pressed with the horizontal list still empty. An empty list has to mean "leave as it
    // is": writing one value to the whole block would make the two cells equal and fail one of
    // these checks.
    EXPECT_EQ(CellRecord(1, 1).GetHorizontalAlignment(), kAlignLeft);
    EXPECT_EQ(CellRecord(2, 1).GetHorizontalAlignment(), kAlignRight);
}

TEST_F(FormatCellsDialogTest, AnAlignmentIsWrittenOnlyWhenTheUserChoseIt) {
    // The list has six entries for seven alignments: Justify shows as Fill.
    const struct {
        const char* name;
        int choice; ///< -1: the list is left alone
        uint32_t expected;
    } cases[] = {
        {"untouched", -1, kAlignJustify},
        {"Fill chosen", 4, kAlignFill},
        {"Center Across Cells chosen", 5, kAlignCenterAcross},
    };
    for (const auto& c : cases) {
        Select(1, 1, 1, 1);
        // Set again for each case, since the case before may have changed A1. The value 6 is
        // Justify, as the untouched case confirms.
        ASSERT_EQ(SSSetAlignment(Hss(), 6, FALSE, 1, 0), 0);
        int shown = 0;
        EXPECT_EQ(Run(ZT_ALL_PAGES, {[&](HWND dialog) {
                                         HWND page = PageWith(dialog, CAlignmentPage::kHorizontalList);
                                         shown = static_cast<int>(SendDlgItemMessageA(
                                             page, CAlignmentPage::kHorizontalList, CB_GETCURSEL, 0, 0));
                                         // In the "Fill chosen" case the list already shows entry
                                         // 4 and entry 4 is chosen again. Comparing the index
                                         // before and after would find no change, so the page has
                                         // to take note of the act of choosing itself.
                                         if (c.choice >= 0)
                                             ChooseComboEntry(page, CAlignmentPage::kHorizontalList,
                                                              c.choice);
                                         return true;
                                     },
                                     Press(IDOK)}),
                  0)
            << c.name;
        EXPECT_EQ(shown, 4) << c.name << ": Justify shows as Fill";
        EXPECT_EQ(CellRecord(1, 1).GetHorizontalAlignment(), c.expected) << c.name;
    }
}

TEST_F(FormatCellsDialogTest, MixedLockIsIndeterminateAndKeptWhileAGivenOneLosesTheThirdState) {
    Select(1, 1, 1, 1);
    // The first flag is the lock and the second is hidden. The cells differ in the lock and agree
    // on not being hidden, so one box must open indeterminate and the other with a plain value.
    ASSERT_EQ(SSSetProtection(Hss(), TRUE, FALSE), 0);
    Select(2, 1, 2, 1);
    ASSERT_EQ(SSSetProtection(Hss(), FALSE, FALSE), 0);
    Select(1, 1, 2, 1);
    LRESULT locked = 0, hidden = 0;
    LONG_PTR hiddenStyle = 0;
    LONG_PTR lockedStyle = 0;
    EXPECT_EQ(Run(ZT_PROTECTION_PAGE, {[&](HWND dialog) {
                                           HWND page = PageWith(dialog, CProtectionPage::kLockedBox);
                                           HWND lockBox = GetDlgItem(page, CProtectionPage::kLockedBox);
                                           HWND hideBox = GetDlgItem(page, CProtectionPage::kHiddenBox);
                                           locked = SendMessageA(lockBox, BM_GETCHECK, 0, 0);
                                           hidden = SendMessageA(hideBox, BM_GETCHECK, 0, 0);
                                           // The button's kind is a number held in the low style
                                           // bits, so the mask is needed to compare it with one
                                           // BS_ constant; the remaining bits hold unrelated
                                           // styles such as WS_VISIBLE.
                                           lockedStyle = GetWindowLongPtrA(lockBox, GWL_STYLE) & BS_TYPEMASK;
                                           hiddenStyle = GetWindowLongPtrA(hideBox, GWL_STYLE) & BS_TYPEMASK;
                                           // Hide both cells; the lock stays indeterminate.
                                           SendMessageA(hideBox, BM_SETCHECK, BST_CHECKED, 0);
                                           return true;
                                       },
                                       Press(IDOK)}),
              0);
    EXPECT_EQ(locked, BST_INDETERMINATE);
    EXPECT_EQ(lockedStyle, BS_AUTO3STATE) << "it may still cycle through all three";
    EXPECT_EQ(hidden, BST_UNCHECKED);
    EXPECT_EQ(hiddenStyle, BS_AUTOCHECKBOX) << "a given value cannot go back to indeterminate";
    // The indeterminate lock leaves A1 locked and A2 unlocked, while the box that was checked
    // applies to both cells. One OK therefore handles the two properties separately.
    EXPECT_TRUE(CellRecord(1, 1).IsLocked());
    EXPECT_FALSE(CellRecord(2, 1).IsLocked());
    EXPECT_TRUE(CellRecord(1, 1).IsHidden());
    EXPECT_TRUE(CellRecord(2, 1).IsHidden());
}

//===-- Number page --------------------------------------------------------------===//

/// Types `text` into the format edit and waits until the posted refresh has shown
/// `sample`.
DialogDriver::Step TypeFormatAndSee(const std::string& text, const std::string& sample, std::string* seen) {
    // The flag is kept in the closure between calls, which is why the lambda is mutable. The texts
    // are copied because the step runs after this function has returned; `seen` is copied as a
    // pointer, so its string must outlive the dialog run.
    return [=, typed = false](HWND dialog) mutable {
        HWND page = PageWith(dialog, CNumberPage::kFormatEdit);
        if (!typed) {
            SetDlgItemTextA(page, CNumberPage::kFormatEdit, text.c_str());
            typed = true;
            // Returning false hands control back, so the posted refresh can be handled before the
            // sample is read on a later call. Reading it straight away would find the sample of
            // the previous format.
            return false;
        }
        *seen = ControlText(page, CNumberPage::kSample);
        return *seen == sample;
    };
}

TEST_F(FormatCellsDialogTest, TheSampleShowsTheActiveCellInTheTypedFormat) {
    Select(1, 1, 1, 1);
    ASSERT_EQ(SSSetNumber(Hss(), 1.5), 0);
    // The "?" makes the later check for an empty sample meaningful: it holds only if the step
    // really read an empty control.
    std::string sample, invalidSample = "?";
    // The format with the unclosed quote comes first and must blank the sample; the good one must
    // then bring it back, with 1.5 in "0.000" giving "1.500". OK is pressed with the good text in
    // the edit, so that is the format the cell ends up with.
    EXPECT_EQ(Run(ZT_ALL_PAGES, {[](HWND dialog) {
                                     ClickTab(dialog, "Number");
                                     return true;
                                 },
                                 TypeFormatAndSee("0.0\"", "", &invalidSample),
                                 TypeFormatAndSee("0.000", "1.500", &sample), Press(IDOK)}),
              0);
    EXPECT_EQ(invalidSample, "") << "a format that does not read shows no sample";
    EXPECT_EQ(sample, "1.500");
    char format[64] = {};
    ASSERT_EQ(SSGetNumberFormat(Hss(), format, sizeof format), 0);
    EXPECT_STREQ(format, "0.000");
}

TEST_F(FormatCellsDialogTest, AnInvalidFormatKeepsThePageWithItsTextInTheMessage) {
    Select(1, 1, 1, 1);
    ASSERT_EQ(SSSetNumber(Hss(), 1.5), 0);
    // Printf markers in the typed text stay text.
    const std::string typed = "0.0\"%s%n";
    const std::string message = "'" + typed + "' is not a valid custom format.";
    const auto typeTheFormat = [&](HWND dialog) {
        ClickTab(dialog, "Number");
        SetDlgItemTextA(PageWith(dialog, CNumberPage::kFormatEdit), CNumberPage::kFormatEdit, typed.c_str());
    };
    // Filled in by the steps and read after the run: the message boxes that were answered, and
    // whether the dialog was still there after the refused OK.
    RefusedOk outcome;
    EXPECT_EQ(Run(ZT_NUMBER_PAGE | ZT_ALIGNMENT_PAGE, RefusedOkSteps(message, typeTheFormat, outcome)), 0);
    // Comparing the whole list checks two things at once: the wording, and that exactly one
    // message appeared.
    EXPECT_EQ(outcome.answerer->texts(), std::vector<std::string>{message});
    EXPECT_TRUE(outcome.stillOpen) << "the refused page keeps the dialog open";
    // The text is read back from the cell to show that the refused OK wrote nothing; a cell given
    // a number and no format still reads "General".
    char format[64] = {};
    ASSERT_EQ(SSGetNumberFormat(Hss(), format, sizeof format), 0);
    EXPECT_STREQ(format, "General") << "nothing was applied";
}

//===-- Validation page -------------------------------------------------------------===//

TEST_F(FormatCellsDialogTest, UntouchedValidationKeepsEveryRule) {
    Select(1, 1, 1, 1);
    ASSERT_EQ(SSSetValidationRule(Hss(), "A1>0", "positive"), 0);
    Select(2, 1, 2, 1);
    ASSERT_EQ(SSSetValidationRule(Hss(), "A2<5", "small"), 0);
    Select(1, 1, 1, 1);
    std::string shownRule;
    // With one cell selected, its rule fills the edit. OK without a change must then leave both
    // the rule and its message as they were.
    EXPECT_EQ(Run(ZT_ALL_PAGES, {[&](HWND dialog) {
                                     shownRule = ControlText(PageWith(dialog, CValidationPage::kRuleEdit),
                                                             CValidationPage::kRuleEdit);
                                     return true;
                                 },
                                 Press(IDOK)}),
              0);
    EXPECT_EQ(shownRule, "A1>0");
    // Now the two cells' rules disagree and A1 is active. If OK applied the active cell's rule to
    // the block, A2 would end up with "A2>0" and "positive" instead of "A2<5" and "small".
    Select(1, 1, 2, 1);
    EXPECT_EQ(Run(ZT_VALIDATION_PAGE, {Press(IDOK)}), 0);
    const struct {
        int row;
        const char* rule;
        const char* message;
    } expected[] = {{1, "A1>0", "positive"}, {2, "A2<5", "small"}};
    for (const auto& e : expected) {
        // The rule query takes no cell argument, so each cell is selected before its rule is read.
        Select(e.row, 1, e.row, 1);
        char rule[64] = {}, message[64] = {};
        ASSERT_EQ(SSGetValidationRule(Hss(), rule, sizeof rule, message, sizeof message), 0);
        EXPECT_STREQ(rule, e.rule);
        EXPECT_STREQ(message, e.message);
    }
}

TEST_F(FormatCellsDialogTest, AnEditedRuleIsCheckedAndApplied) {
    Select(1, 1, 2, 1);
    std::unique_ptr<MessageBoxAnswerer> answerer;
    EXPECT_EQ(Run(ZT_VALIDATION_PAGE, {[&](HWND dialog) {
                                           // Put in place before the next step presses OK, because
                                           // that press raises the message. It is held outside the
                                           // step so that it stays active for the rest of the run
                                           // and can still be questioned afterwards.
                                           answerer = std::make_unique<MessageBoxAnswerer>(
                                               std::vector<std::string>{ResourceString(40).GetText()});
                                           // The open parenthesis is left without a match, so the
                                           // rule cannot be read as a formula and OK must be
                                           // refused.
                                           SetDlgItemTextA(PageWith(dialog, CValidationPage::kRuleEdit),
                                                           CValidationPage::kRuleEdit, "A1>(");
                                           return true;
                                       },
                                       Press(IDOK),
                                       [](HWND dialog) {
                                           HWND page = PageWith(dialog, CValidationPage::kRuleEdit);
                                           SetDlgItemTextA(page, CValidationPage::kRuleEdit, "A1>3");
                                           SetDlgItemTextA(page, CValidationPage::kTextEdit, "over three");
                                           return true;
                                       },
                                       Press(IDOK)}),
              0);
    // One message for two presses of OK: the first was refused and the second went through without
    // comment.
    EXPECT_EQ(answerer->seen().size(), 1u);
    // The rule was typed with A1 active, so its reference means "this cell". Read from A2, one row
    // down, "A1>3" has to come back as "A2>3".
    Select(2, 1, 2, 1);
    char rule[64] = {}, message[64] = {};
    ASSERT_EQ(SSGetValidationRule(Hss(), rule, sizeof rule, message, sizeof message), 0);
    EXPECT_STREQ(rule, "A2>3") << "relative to the active cell";
    EXPECT_STREQ(message, "over three");
}

//===-- What the dialog set, in a file --------------------------------------------===//

// The peers read the book back (format_cells_check_book.py, with xlrd's formatting
// information): A1 centred across cells, at the top, wrapped, unlocked and hidden.
TEST_F(FormatCellsDialogTest, WritesTheFormatTheDialogSetForThePeers) {
    // Installed for the SSWrite below and replaced by an empty set at the end of the test, so that
    // tests running later do not find them.
    SetWorkbookFileEntryPoints(
        {ReadWorkbookFile, WriteWorkbookFile, ReadWorkbookMemory, WriteWorkbookMemory, WriteRangeToFile});
    Select(1, 1, 1, 1);
    ASSERT_EQ(SSSetNumber(Hss(), 2.5), 0);
    EXPECT_EQ(
        Run(ZT_ALIGNMENT_PAGE | ZT_PROTECTION_PAGE,
            {[](HWND dialog) {
                 // The entries are zero-based: 5 in the horizontal list is Center Across Cells,
                 // and 0 in the vertical list is the top. Both pages are changed before a single
                 // OK, so this also covers several pages being applied together.
                 HWND alignment = PageWith(dialog, CAlignmentPage::kHorizontalList);
                 ChooseComboEntry(alignment, CAlignmentPage::kHorizontalList, 5);
                 ChooseComboEntry(alignment, CAlignmentPage::kVerticalList, 0);
                 SendDlgItemMessageA(alignment, CAlignmentPage::kWrapBox, BM_SETCHECK, BST_CHECKED, 0);
                 HWND protection = PageWith(dialog, CProtectionPage::kLockedBox);
                 SendDlgItemMessageA(protection, CProtectionPage::kLockedBox, BM_SETCHECK, BST_UNCHECKED, 0);
                 SendDlgItemMessageA(protection, CProtectionPage::kHiddenBox, BM_SETCHECK, BST_CHECKED, 0);
                 return true;
             },
             Press(IDOK)}),
        0);
    // Looked up after OK, when the cell refers to its new format. These checks come before the
    // file is written, so a wrong setting shows up here and is not mistaken for a fault in
    // writing.
    const CellFormatRecord& record = CellRecord(1, 1);
    EXPECT_EQ(record.GetHorizontalAlignment(), kAlignCenterAcross);
    EXPECT_EQ(record.GetVerticalAlignment(), kAlignTop);
    EXPECT_TRUE(record.IsWrapped());
    EXPECT_FALSE(record.IsLocked());
    EXPECT_TRUE(record.IsHidden());

    std::string path;
    // When the variable is set, the book goes to that path and stays there for the outside
    // readers. Otherwise the write is still exercised, but on a temporary file that is deleted
    // afterwards.
    if (const char* out = std::getenv("ZT_FORMAT_CELLS_BOOK_OUT")) {
        path = out;
    } else {
        char folder[MAX_PATH] = {}, name[MAX_PATH] = {};
        ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
        // With 0 as the number, Windows picks a unique name and also creates an empty file under
        // it. SSWrite therefore writes to a file that already exists.
        ASSERT_NE(GetTempFileNameA(folder, "ztf", 0, name), 0u);
        path = name;
    }
    EXPECT_EQ(SSWrite(Hss(), path.c_str(), ZT_FILE_EXCEL5), 0);
    if (std::getenv("ZT_FORMAT_CELLS_BOOK_OUT") == nullptr)
        DeleteFileA(path.c_str());
    SetWorkbookFileEntryPoints({});
}

//===-- The focus after the dialog -------------------------------------------------===//

TEST_F(FormatCellsDialogTest, TheFocusGoesBackOnlyToAWindowThatStillExists) {
    Select(1, 1, 1, 1);
    // The first pass leaves the window alone and expects the focus back on the edit; the second
    // destroys the window while the dialog is open.
    for (const bool destroyMeanwhile : {false, true}) {
        HWND frame = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                     nullptr, nullptr, nullptr, nullptr);
        HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, frame, nullptr,
                                    nullptr, nullptr);
        ASSERT_NE(edit, nullptr);
        // The focus is given to the edit before the dialog opens, since that is the window to
        // return to. The assertion below makes sure it really got there; without it the later
        // comparison would prove nothing.
        SetActiveWindow(frame);
        SetFocus(edit);
        ASSERT_EQ(GetFocus(), edit);
        EXPECT_EQ(Run(ZT_ALIGNMENT_PAGE, {[&](HWND dialog) {
                                              // Destroying the frame destroys its child edit too,
                                              // so the window that had the focus before the dialog
                                              // no longer exists when the dialog closes.
                                              if (destroyMeanwhile)
                                                  DestroyWindow(frame);
                                              // Puts the focus inside the dialog, so finding it on
                                              // the edit afterwards means it was moved back and
                                              // had not simply stayed there.
                                              SetFocus(GetDlgItem(dialog, IDOK));
                                              return true;
                                          },
                                          Press(IDCANCEL)}),
                  0);
        if (destroyMeanwhile) {
            // In this pass the test asks that the edit is really gone and that the dialog still
            // closes normally with 0.
            EXPECT_FALSE(IsWindow(edit));
        } else {
            EXPECT_EQ(GetFocus(), edit);
            // Destroyed in this branch alone, because in the other pass the step has already done
            // it.
            DestroyWindow(frame);
        }
    }
}

//===-- Categories -----------------------------------------------------------------===//

std::vector<std::string> ListEntries(HWND page, int id) {
    std::vector<std::string> entries;
    // An empty list gives 0 and an error gives LB_ERR, which is -1; in both cases the loop does
    // not run and the result is empty.
    const auto count = static_cast<int>(SendDlgItemMessageA(page, id, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        // LB_GETTEXT takes no buffer size, so the length is checked first. The length leaves out
        // the terminating null, so 255 characters still fit in the 256 bytes. A longer entry is
        // added as an empty string, which keeps positions in the vector equal to those in the
        // list.
        if (SendDlgItemMessageA(page, id, LB_GETTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof text))
            SendDlgItemMessageA(page, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.emplace_back(text);
    }
    return entries;
}

std::string ListSelection(HWND page, int id) {
    // LB_GETCURSEL answers LB_ERR, -1, when nothing is selected; the range check below turns that
    // into an empty string.
    const auto at = static_cast<int>(SendDlgItemMessageA(page, id, LB_GETCURSEL, 0, 0));
    const std::vector<std::string> entries = ListEntries(page, id);
    return at >= 0 && at < static_cast<int>(entries.size()) ? entries[at] : std::string();
}

void ChooseListEntry(HWND page, int id, int index) {
    // LB_SETCURSEL moves the selection without telling the parent, so the notification a user's
    // click would cause is sent by hand. It is sent and not posted, so the page has handled it by
    // the time this returns and the caller can read the other list at once.
    SendDlgItemMessageA(page, id, LB_SETCURSEL, index, 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

TEST_F(FormatCellsDialogTest, CategoriesListTheBooksFormatsOfTheirKind) {
    Select(1, 1, 1, 1);
    ASSERT_EQ(SSSetNumberFormat(Hss(), "m/d/yy h:mm"), 0);
    std::vector<std::string> categories, dates, times, all;
    std::string category, format;
    EXPECT_EQ(Run(ZT_NUMBER_PAGE, {[&](HWND dialog) {
                                       HWND page = PageWith(dialog, CNumberPage::kFormatEdit);
                                       // The opening category and format are read before anything
                                       // is chosen, because choosing a category refills the format
                                       // list and would lose the original selection.
                                       categories = ListEntries(page, CNumberPage::kCategoryList);
                                       category = ListSelection(page, CNumberPage::kCategoryList);
                                       format = ListSelection(page, CNumberPage::kFormatList);
                                       // The numbers are positions in the category list checked
                                       // below: 6 is Date, 7 is Time and 0 is All.
                                       ChooseListEntry(page, CNumberPage::kCategoryList, 6);
                                       dates = ListEntries(page, CNumberPage::kFormatList);
                                       ChooseListEntry(page, CNumberPage::kCategoryList, 7);
                                       times = ListEntries(page, CNumberPage::kFormatList);
                                       ChooseListEntry(page, CNumberPage::kCategoryList, 0);
                                       all = ListEntries(page, CNumberPage::kFormatList);
                                       return true;
                                   },
                                   Press(IDCANCEL)}),
              0);
    EXPECT_EQ(categories, (std::vector<std::string>{"All", "Currency", "Fixed", "Percent", "Fraction",
                                                    "Scientific", "Date", "Time"}));
    EXPECT_EQ(category, "Time") << "a date and time format opens under Time";
    // The texts are the user's locale's: the date and time one is found as the list shows it.
    EXPECT_NE(format.find("h:mm"), std::string::npos) << format;
    // Entries are compared as whole strings, so a format that merely contains the wanted text does
    // not count.
    const auto has = [](const std::vector<std::string>& list, const std::string& entry) {
        return std::find(list.begin(), list.end(), entry) != list.end();
    };
    EXPECT_TRUE(has(dates, format)) << "it has a date part";
    EXPECT_TRUE(has(times, format)) << "under Time as well";
    EXPECT_FALSE(has(dates, "h:mm AM/PM"));
    EXPECT_TRUE(has(times, "h:mm AM/PM"));
    EXPECT_TRUE(std::any_of(dates.begin(), dates.end(), [&](const std::string& d) { return !has(times, d); }))
        << "the plain dates are not times";
    EXPECT_TRUE(has(all, "General"));
    // The date and time format is in both lists, so together they hold at most dates + times - 1
    // different formats. With 5 dates and 7 times that is 11, and All must have at least 12, since
    // it also holds formats of other kinds such as General.
    EXPECT_GT(all.size(), dates.size() + times.size() - 1);
    for (const std::string& entry : dates)
        EXPECT_TRUE(has(all, entry)) << entry;
}

} // namespace
