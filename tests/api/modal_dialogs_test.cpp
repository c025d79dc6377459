// The single-page modal dialogs driven through their real windows by control id, as
// a person at the keyboard would, with the message boxes they show answered by the
// test thread.
#include "dialog_view_test.h"

#include "dialogs/find_replace_dialog.h"
#include "dialogs/modal_dialogs.h"
#include "dialogs/sort_dialog.h"
#include "foundation/resource_strings.h"
#include "model/book.h"
#include "model/defined_names.h"
#include "model/sheet.h"
#include "support/thread_dialogs.h"

#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives each dialog under test by a list of steps that run while its modal loop holds the test,
// then checks the dialog's fields, the sheet, or values the steps captured by reference. Run ties
// this together: it arms the message-box answerer in a first step, creates the driver, opens the
// dialog and expects the list to be used up. A list therefore has to end with a step that closes
// the dialog, and anything shown only while the window exists has to be read in a step before
// that. The find and replace settings outlive a dialog, so the fixture resets them before each
// test. The sort-key table is the exception: it opens no window and calls CollectSortKeys
// directly.
const char* const kNoMatchingData = "Cannot find matching data.";

/// A step that acts once: the driver may run it again from inside a message box the
/// action opened, and that nested run must neither act again nor count as the step.
DialogDriver::Step Once(std::function<void(HWND)> action) {
    // The flag is on the heap because the lambda is copied with its step, first into the
    // initializer list and then into the vector, and the copies have to see the same flag. A step
    // listed several times, such as `note` in the Find Next test, shares it too, which works
    // because it is false again after each run.
    auto busy = std::make_shared<bool>(false);
    return [busy, action](HWND dialog) {
        if (*busy)
            return false;
        *busy = true;
        // This call may not return until a message box is answered. When Replace All finds
        // nothing, the press waits here while the box is up, nested runs get false from the test
        // above, and only after the box closes does the step report true and let the Close press
        // follow.
        action(dialog);
        *busy = false;
        return true;
    };
}

// The text is held by value because the step runs long after the temporary passed in the step list
// is gone.
DialogDriver::Step SetText(int id, std::string text) {
    return Once([id, text](HWND dialog) { ::SetDlgItemTextA(dialog, id, text.c_str()); });
}

// Goes through Once because a press can put up a message box and be entered again before it has
// returned.
DialogDriver::Step Press(int id) {
    return Once([id](HWND dialog) { PressButton(dialog, id); });
}

// A control missing from the dialog reads as hidden, since IsWindowVisible answers FALSE for a
// null handle. It also answers FALSE while a parent is hidden, so ask only once the dialog itself
// is on screen.
bool IsShown(HWND dialog, int id) {
    return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE;
}

class ModalDialogsTest : public StartedModuleViewTest {
protected:
    // The base class comes first, since it starts the module. The reset then keeps search text and
    // options from one test out of the next; SearchOptionsSurviveClosingAndReopening shows that
    // they carry over between dialogs.
    void SetUp() override {
        StartedModuleViewTest::SetUp();
        SharedFindReplaceState() = FindReplaceState{};
    }

    // Rows and columns count from 0. A failed ASSERT_EQ leaves only this helper, so the test
    // records the failure but carries on.
    void Enter(int16_t row, int16_t col, const char* text) {
        ASSERT_EQ(Sheet().EnterEntry(&View(), CellRef(row, col), text), 0);
    }
    std::string Entry(int16_t row, int16_t col) { return Sheet().GetEntryText(row, col); }
    // Passes the first cell of the range as the third argument.
    // ReplaceStepReplacesTheActiveCellThenMovesOn counts on that cell being active afterwards: its
    // first replacement has to land on (0, 0).
    void Select(const CSSRange& range) {
        ASSERT_EQ(View().SetSelection(CellRef(range.firstRow, range.firstCol),
                                      CellRef(range.lastRow, range.lastCol),
                                      CellRef(range.firstRow, range.firstCol), TRUE),
                  0);
    }

    /// Runs `dialog` with the steps (caption empty: the dialog whatever its caption), the last of which
    /// closes it, answering the message boxes `boxes` expects with OK; the dialog's answer. The answerer
    /// starts once the dialog is up, so that it leaves the dialog itself alone.
    INT_PTR Run(CSSDialog& dialog, const char* caption, std::vector<DialogDriver::Step> steps,
                std::vector<std::string> boxes = {}) {
        // Declared before the driver so that it is destroyed after it: the driver owns the step
        // that refers to this variable. The step may hold `boxes` by reference as well, because
        // the parameter lives until Run returns.
        std::optional<MessageBoxAnswerer> answerer;
        steps.insert(steps.begin(), [&](HWND) {
            answerer.emplace(boxes);
            return true;
        });
        // The driver has to exist before DoModalDialog, which does not return until the dialog
        // closes.
        DialogDriver driver(caption, std::move(steps));
        const INT_PTR answer = View().DoModalDialog(dialog);
        // Catches a dialog that closed too early, with steps still waiting. It is an EXPECT
        // because the ASSERT macros return without a value and cannot be used in a function that
        // returns one.
        EXPECT_TRUE(driver.Finished());
        return answer;
    }
};

//===-- Find and Replace -------------------------------------------------------------===//

TEST_F(ModalDialogsTest, ReplaceAllChangesEachMatchingCellOnceAndEnds) {
    struct Case {
        const char* name;
        const char* find;
        const char* with;
        const char* expected;
    };
    // The second case fails if replaced text is searched again: "a" becomes "ab", and another pass
    // would make it "abb". In the third the text does not change at all, yet the count must still
    // be 3, so replacements are counted rather than differences.
    const Case cases[] = {
        {"plain", "a", "b", "b"},
        {"replacement holds the search text", "a", "ab", "ab"},
        {"replacement is the search text", "a", "a", "a"},
    };
    // Each round enters the cells afresh, because the one before has left its replacement in them,
    // and sets both texts, because the search settings last from one dialog to the next.
    for (const Case& c : cases) {
        // Three cells of the range hold the text, one of them its first cell; one
        // cell outside the range must stay as it is.
        Enter(0, 0, "a");
        Enter(1, 2, "a");
        Enter(3, 1, "a");
        Enter(6, 6, "a");
        Select(CSSRange(0, 0, 4, 3));
        CFindReplaceDlg dialog(View(), true);
        Run(dialog, "Replace",
            {SetText(IDC_FIND_WHAT, c.find), SetText(IDC_REPLACE_WITH, c.with), Press(IDC_REPLACE_ALL),
             Press(IDC_FIND_CLOSE)});
        EXPECT_EQ(dialog.ReplaceCount(), 3) << c.name;
        EXPECT_EQ(Entry(0, 0), c.expected) << c.name;
        EXPECT_EQ(Entry(1, 2), c.expected) << c.name;
        EXPECT_EQ(Entry(3, 1), c.expected) << c.name;
        EXPECT_EQ(Entry(6, 6), "a") << c.name;
    }
}

TEST_F(ModalDialogsTest, ReplaceTakesOutTheWholeCharactersAFoldedMatchSpans) {
    if (GetACP() != 932)
        GTEST_SKIP() << "widths fold only with a double-byte code page";
    // Full-width A and B (Shift-JIS): without Match Bytes "ab" matches them, and the
    // match is four bytes long although the search text has two.
    Enter(0, 0, "\x82\x60\x82\x61!");
    Select(CSSRange(0, 0, 1, 1));
    CFindReplaceDlg dialog(View(), true);
    Run(dialog, "Replace",
        {SetText(IDC_FIND_WHAT, "ab"), SetText(IDC_REPLACE_WITH, "x"), Press(IDC_REPLACE_ALL),
         Press(IDC_FIND_CLOSE)});
    EXPECT_EQ(dialog.ReplaceCount(), 1);
    // All four bytes of the match go and only "!" stays. Taking out just the two bytes of the
    // search text would leave the full-width B behind the "x".
    EXPECT_EQ(Entry(0, 0), "x!");
}

TEST_F(ModalDialogsTest, ReplaceAllWithoutAMatchSaysSoOnce) {
    Enter(0, 0, "x");
    CFindReplaceDlg dialog(View(), true);
    Run(dialog, "Replace", {SetText(IDC_FIND_WHAT, "a"), Press(IDC_REPLACE_ALL), Press(IDC_FIND_CLOSE)},
        {kNoMatchingData});
    EXPECT_EQ(dialog.ReplaceCount(), 0);
}

TEST_F(ModalDialogsTest, ReplaceAllStopsAtTheFirstFailedStoreAfterShowingItOnce) {
    // Each replacement makes a text longer than a cell may hold (25).
    const std::string longText(200, 'a');
    Enter(0, 0, longText.c_str());
    // This cell would fail in the same way, since 200 matches of 100 characters each make 20000.
    // Only one box is listed, so the test also covers that the run ends at the first failure.
    Enter(1, 0, longText.c_str());
    CFindReplaceDlg dialog(View(), true);
    Run(dialog, "Replace",
        {SetText(IDC_FIND_WHAT, "a"), SetText(IDC_REPLACE_WITH, std::string(100, 'x')),
         Press(IDC_REPLACE_ALL), Press(IDC_FIND_CLOSE)},
        {ResourceString(25).GetText()});
    EXPECT_EQ(dialog.ReplaceCount(), 0);
    EXPECT_EQ(Entry(0, 0), longText);
    EXPECT_EQ(Entry(1, 0), longText);
}

TEST_F(ModalDialogsTest, FindNextMovesTheActiveCellThroughTheWholeSheetFromOneCell) {
    Enter(20, 3, "needle");
    Enter(40, 1, "Needle");
    Select(CSSRange(2, 2, 2, 2));
    CFindReplaceDlg dialog(View(), false);
    std::vector<CellRef> visited;
    // Notes where each press has landed. It has to follow its press directly, as the next press
    // moves the active cell on.
    auto note = Once([&](HWND) { visited.push_back(View().GetActiveCell()); });
    Run(dialog, "Find",
        {SetText(IDC_FIND_WHAT, "needle"), Press(IDC_FIND_NEXT), note, Press(IDC_FIND_NEXT), note,
         Press(IDC_FIND_NEXT), note, Press(IDC_FIND_CLOSE)});
    // The third press wraps from (40, 1) back to (20, 3). "Needle" counts as a match because Match
    // Case is off in the freshly reset settings.
    EXPECT_EQ(visited, (std::vector<CellRef>{CellRef(20, 3), CellRef(40, 1), CellRef(20, 3)}));
}

TEST_F(ModalDialogsTest, FindNextWithoutAMatchLeavesTheActiveCell) {
    Enter(0, 0, "x");
    Select(CSSRange(3, 3, 3, 3));
    CFindReplaceDlg dialog(View(), false);
    Run(dialog, "Find", {SetText(IDC_FIND_WHAT, "zzz"), Press(IDC_FIND_NEXT), Press(IDC_FIND_CLOSE)},
        {kNoMatchingData});
    EXPECT_EQ(View().GetActiveCell(), CellRef(3, 3));
}

TEST_F(ModalDialogsTest, ReplaceStepReplacesTheActiveCellThenMovesOn) {
    Enter(0, 0, "cat");
    Enter(2, 0, "cat");
    Enter(1, 0, "dog");
    Select(CSSRange(0, 0, 3, 0));
    // Opens in the Find layout, so the first Replace press only switches the layout, and the
    // caption is left empty because the title changes on the way. The second press turns (0, 0)
    // into "bat" and moves past "dog" to (2, 0). The active cell is then put on "dog", where the
    // third press finds nothing to replace and shows the box; (2, 0) is never replaced and stays
    // "cat".
    CFindReplaceDlg dialog(View(), false);
    Run(dialog, "",
        {SetText(IDC_FIND_WHAT, "c"), Press(IDC_REPLACE), SetText(IDC_REPLACE_WITH, "b"), Press(IDC_REPLACE),
         Once([&](HWND) { EXPECT_EQ(View().GetActiveCell(), CellRef(2, 0)); }),
         Once([&](HWND) { View().SetActiveCell(CellRef(1, 0), -1); }), Press(IDC_REPLACE),
         Press(IDC_FIND_CLOSE)},
        {"No match in active cell."});
    EXPECT_EQ(Entry(0, 0), "bat");
    EXPECT_EQ(Entry(1, 0), "dog");
    EXPECT_EQ(Entry(2, 0), "cat");
}

TEST_F(ModalDialogsTest, LayoutsShowTheirControlsAndMatchBytesOnlyWithDoubleByteText) {
    const bool doubleByte = GetACP() == 932;
    struct Seen {
        std::string title, button3;
        bool replaceEdit, replaceAll, lookIn, matchBytes;
    };
    auto look = [](HWND dialog, Seen& seen) {
        char text[64] = {};
        ::GetWindowTextA(dialog, text, sizeof text);
        seen.title = text;
        ::GetDlgItemTextA(dialog, IDC_REPLACE, text, sizeof text);
        seen.button3 = text;
        seen.replaceEdit = IsShown(dialog, IDC_REPLACE_WITH);
        seen.replaceAll = IsShown(dialog, IDC_REPLACE_ALL);
        seen.lookIn = IsShown(dialog, IDC_LOOK_IN);
        seen.matchBytes = IsShown(dialog, IDC_MATCH_BYTES);
    };
    // One record is filled before the Replace press and one after it, so the two layouts of the
    // same window can be compared.
    Seen find, switched;
    CFindReplaceDlg dialog(View(), false);
    Run(dialog, "",
        {Once([&](HWND d) { look(d, find); }), Press(IDC_REPLACE), Once([&](HWND d) { look(d, switched); }),
         Press(IDC_FIND_CLOSE)});
    EXPECT_EQ(find.title, "Find");
    EXPECT_EQ(find.button3, "&Replace...");
    EXPECT_FALSE(find.replaceEdit || find.replaceAll);
    EXPECT_TRUE(find.lookIn);
    EXPECT_EQ(find.matchBytes, doubleByte);
    EXPECT_EQ(switched.title, "Replace");
    EXPECT_EQ(switched.button3, "&Replace");
    EXPECT_TRUE(switched.replaceEdit && switched.replaceAll);
    EXPECT_FALSE(switched.lookIn);
    EXPECT_TRUE(dialog.IsReplaceMode());
}

TEST_F(ModalDialogsTest, SearchOptionsSurviveClosingAndReopening) {
    {
        // The inner scope destroys this dialog before the next is built, so the options can only
        // come back from state kept outside the object. CB_SETCURSEL and CheckDlgButton send the
        // dialog no notification; it has to read these controls itself.
        CFindReplaceDlg dialog(View(), false);
        Run(dialog, "Find",
            {SetText(IDC_FIND_WHAT, "kept"), Once([](HWND d) {
                 ::SendDlgItemMessageA(d, IDC_SEARCH_ORDER, CB_SETCURSEL, 1, 0);
                 ::CheckDlgButton(d, IDC_MATCH_CASE, BST_CHECKED);
             }),
             Press(IDC_FIND_NEXT), Press(IDC_FIND_CLOSE)},
            {kNoMatchingData});
    }
    std::string text;
    // Starts at a value the test does not expect, so the check cannot pass unless the step has
    // read the list.
    LRESULT order = -1;
    UINT matchCase = 0;
    CFindReplaceDlg again(View(), false);
    Run(again, "Find",
        {Once([&](HWND d) {
             char buffer[64] = {};
             ::GetDlgItemTextA(d, IDC_FIND_WHAT, buffer, sizeof buffer);
             text = buffer;
             order = ::SendDlgItemMessageA(d, IDC_SEARCH_ORDER, CB_GETCURSEL, 0, 0);
             matchCase = ::IsDlgButtonChecked(d, IDC_MATCH_CASE);
         }),
         Press(IDC_FIND_CLOSE)});
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(order, 1);
    EXPECT_EQ(matchCase, static_cast<UINT>(BST_CHECKED));
}

//===-- Sort -------------------------------------------------------------------------===//

/// Chooses key `index` in the list as a click would (CB_SETCURSEL sends no CBN_SELCHANGE).
DialogDriver::Step ChooseKey(int index) {
    return Once([index](HWND dialog) {
        ::SendDlgItemMessageA(dialog, IDC_SORT_KEY_LIST, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SORT_KEY_LIST, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_SORT_KEY_LIST)));
    });
}

TEST_F(ModalDialogsTest, SortKeepsEachKeyWhileTheListMovesBetweenThem) {
    CSSSortDlg dialog(&View());
    dialog.ResetKeys("C1");
    std::string shownAgain;
    UINT descendingAgain = 0;
    // Descending is set while key 0 is shown, so it belongs to that key alone. Moving to key 1 has
    // to store "C1" with its direction, and moving back has to store "D2"; the step then reads key
    // 0 again from the controls. Key 1 was never given a direction and stays ascending, while
    // sortBy holds for the whole dialog.
    const INT_PTR answer = Run(dialog, "Sort",
                               {Press(IDC_SORT_BY_COLUMNS), Press(IDC_SORT_DESCENDING), ChooseKey(1),
                                SetText(IDC_SORT_KEY_REFERENCE, "D2"), ChooseKey(0), Once([&](HWND d) {
                                    char text[32] = {};
                                    ::GetDlgItemTextA(d, IDC_SORT_KEY_REFERENCE, text, sizeof text);
                                    shownAgain = text;
                                    descendingAgain = ::IsDlgButtonChecked(d, IDC_SORT_DESCENDING);
                                }),
                                ChooseKey(1), Press(IDOK)});
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(shownAgain, "C1");
    EXPECT_EQ(descendingAgain, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(dialog.sortBy, 1);
    EXPECT_EQ(dialog.keys[0].ascending, 0);
    EXPECT_EQ(dialog.keys[1].ascending, 1);
    EXPECT_STREQ(dialog.keys[1].reference, "D2");
    EXPECT_STREQ(dialog.keys[2].reference, "");
}

TEST_F(ModalDialogsTest, SortKeysEndAtTheFirstKeyThatIsNoCellOfTheRange) {
    // The range C2:E6.
    const CSSRange range(1, 2, 5, 4);
    struct Case {
        const char* name;
        int sortBy;
        std::vector<std::pair<const char*, bool>> keys; // text, ascending
        // The size is the position in the range counted from 1, and a minus sign means descending;
        // counting from 0 would leave the first position no sign. In C2:E6, D is column 2, C
        // descending is -1 and E is 3. Only the coordinate that sortBy picks has to be in the
        // range: D9 counts by rows although row 9 is outside, and Z6 gives -5 by columns.
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"by rows: columns in the range", 0, {{"D9", true}, {"C1", false}, {"E2", true}}, {2, -1, 3}},
        {"by columns: rows in the range", 1, {{"A2", true}, {"Z6", false}}, {1, -5}},
        {"empty key ends the list", 0, {{"C1", true}, {"", true}, {"D1", true}}, {1}},
        {"text that is no reference", 0, {{"E1", true}, {"total", true}, {"D1", true}}, {3}},
        {"a reference with more after it", 0, {{"D1x", true}}, {}},
        {"blanks around a reference", 0, {{" D1", true}, {"E1  ", false}, {" C1 ", true}}, {2, -3, 1}},
        {"only blanks", 0, {{"   ", true}, {"D1", true}}, {}},
        {"column before the range", 0, {{"D1", true}, {"A1", true}, {"E1", true}}, {2}},
        {"column before the range, descending", 0, {{"B1", false}}, {}},
        {"column after the range", 0, {{"F1", true}}, {}},
        {"row before the range", 1, {{"A1", false}}, {}},
        {"row after the range", 1, {{"A2", true}, {"A7", true}}, {1}},
    };
    for (const Case& c : cases) {
        CSSSortDlg dialog(nullptr);
        // Leaves the keys a case does not fill empty, which ends the list: the case by columns
        // fills two keys and expects exactly two results.
        dialog.ResetKeys(nullptr);
        dialog.sortBy = c.sortBy;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            // Unchecked copy: a case's texts have to fit the reference field, and it may give no
            // more than kKeyCount keys.
            std::strcpy(dialog.keys[i].reference, c.keys[i].first);
            dialog.keys[i].ascending = c.keys[i].second ? 1 : 0;
        }
        int32_t keys[CSSSortDlg::kKeyCount] = {};
        const int count = dialog.CollectSortKeys(range, keys);
        EXPECT_EQ(std::vector<int32_t>(keys, keys + count), c.expected) << c.name;
    }
}

//===-- The small dialogs ------------------------------------------------------------===//

std::string CodeMessage(int code) {
    // Error codes serve directly as string resource ids, so an expected box is named by its code
    // and the test does not repeat the wording.
    return ResourceString(static_cast<UINT>(code)).GetText();
}

// Gives at most 255 characters, and an empty string when the control has no text.
std::string ItemText(HWND dialog, int id) {
    char text[256] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

/// A double click on a radio button as the button reports it.
DialogDriver::Step DoubleClick(int id) {
    // Sends only the double-click notification and does not press the button first, so a test that
    // needs the button chosen beforehand has to add a Press, as the Paste Special one does.
    return Once([id](HWND dialog) {
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_DOUBLECLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    });
}

TEST_F(ModalDialogsTest, GotoSelectsTheReferenceAndStaysOpenOnARefusal) {
    CGotoDlg dialog(View());
    // "1+" is refused with message 4 and the dialog has to stay open: had the first OK closed it,
    // the later steps would be left over and Run would fail. C5:D6 is then rows 4 to 5 and columns
    // 2 to 3, counted from 0.
    const INT_PTR answer =
        Run(dialog, "Goto",
            {SetText(IDC_GOTO_TEXT, "1+"), Press(IDOK), SetText(IDC_GOTO_TEXT, "C5:D6"), Press(IDOK)},
            {CodeMessage(4)});
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(View().GetActiveCell(), CellRef(4, 2));
    ASSERT_EQ(View().GetSelection().GetRangeCount(), 1u);
    const CSSRange& selected = View().GetSelection().GetRanges()[0];
    EXPECT_EQ(selected.lastRow, 5);
    EXPECT_EQ(selected.lastCol, 3);
}

TEST_F(ModalDialogsTest, ChoiceDialogsAnswerTheButtonChosen) {
    {
        CClearDlg clear(&View());
        EXPECT_EQ(Run(clear, "Clear", {Press(IDC_CLEAR_VALUES), Press(IDOK)}), IDOK);
        EXPECT_EQ(clear.choice, 2);
        CClearDlg cancelled(&View());
        EXPECT_EQ(Run(cancelled, "Clear", {Press(IDC_CLEAR_FORMATS), Press(IDCANCEL)}), IDCANCEL);
        // The Formats button was pressed before Cancel, so the 0 shows that a cancelled dialog
        // does not pass on its choice.
        EXPECT_EQ(cancelled.choice, 0);
    }
    {
        CPasteSpecialDlg paste(&View());
        EXPECT_EQ(Run(paste, "Paste Special", {Press(IDC_PASTE_FORMATS), Press(IDOK)}), IDOK);
        EXPECT_EQ(paste.what, 3);
        CPasteSpecialDlg doubleClicked(&View());
        EXPECT_EQ(
            Run(doubleClicked, "Paste Special", {Press(IDC_PASTE_FORMULAS), DoubleClick(IDC_PASTE_FORMULAS)}),
            IDOK);
        EXPECT_EQ(doubleClicked.what, 1);
        EXPECT_EQ(doubleClicked.operation, 0);
    }
}

TEST_F(ModalDialogsTest, InsertAndDeleteNameTheirShiftsAndTakeADoubleClickAsOk) {
    struct Case {
        bool deleteMode;
        const char* caption;
        const char* first;
        const char* second;
    };
    for (const Case& c : {Case{false, "Insert", "Shift Cells Ri&ght", "Shift Cells &Down"},
                          Case{true, "Delete", "Shift Cells &Left", "Shift Cells &Up"}}) {
        std::string group, first, second;
        UINT downChecked = 0;
        // Both modes use the same control ids and shift numbers and differ only in wording:
        // IDC_SHIFT_RIGHT reads "Left" when deleting and still answers 1. The first step reads the
        // labels and the preset Down button before the press changes the choice.
        CInsertDeleteDlg dialog(&View(), c.deleteMode);
        const INT_PTR answer = Run(dialog, c.caption,
                                   {Once([&](HWND d) {
                                        group = ItemText(d, IDC_INSERT_GROUP);
                                        first = ItemText(d, IDC_SHIFT_RIGHT);
                                        second = ItemText(d, IDC_SHIFT_DOWN);
                                        downChecked = ::IsDlgButtonChecked(d, IDC_SHIFT_DOWN);
                                    }),
                                    Press(IDC_SHIFT_RIGHT), Press(IDOK)});
        EXPECT_EQ(answer, IDOK) << c.caption;
        EXPECT_EQ(dialog.shiftType, 1) << c.caption;
        EXPECT_EQ(group, c.caption);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(downChecked, static_cast<UINT>(BST_CHECKED)) << c.caption;
    }
    CInsertDeleteDlg untouched(&View(), false);
    EXPECT_EQ(Run(untouched, "Insert", {Press(IDOK)}), IDOK);
    EXPECT_EQ(untouched.shiftType, 2);
    CInsertDeleteDlg doubleClicked(&View(), false);
    EXPECT_EQ(Run(doubleClicked, "Insert", {DoubleClick(IDC_ENTIRE_COLUMN)}), IDOK);
    // No press comes before this double click, so the notification alone has to settle on the
    // entire column and close the dialog.
    EXPECT_EQ(doubleClicked.shiftType, 4);
}

TEST_F(ModalDialogsTest, NameDialogsExchangeTheirTextWithinTheirSize) {
    CHeaderNameDlg header(&View());
    std::strcpy(header.text, "Old");
    std::string shown;
    EXPECT_EQ(Run(header, "Header Name",
                  {Once([&](HWND d) { shown = ItemText(d, IDC_HEADER_NAME_TEXT); }),
                   SetText(IDC_HEADER_NAME_TEXT, "Region"), Press(IDOK)}),
              IDOK);
    EXPECT_EQ(shown, "Old");
    EXPECT_STREQ(header.text, "Region");

    CSheetNameDlg sheet(&View());
    EXPECT_EQ(Run(sheet, "Sheet Name", {SetText(IDC_SHEET_NAME_TEXT, std::string(40, 'n')), Press(IDOK)}),
              IDOK);
    // Of 40 characters 31 remain. Setting text from code is not held to an edit control's typing
    // limit, so the cut has to happen when the dialog takes the text over.
    EXPECT_EQ(std::string(sheet.text), std::string(31, 'n'));
}

TEST_F(ModalDialogsTest, DefineNameAddsChangesAndRefusesToDeleteANameInUse) {
    Select(CSSRange(1, 1, 2, 2));
    std::string suggested, listed, chosenFormula;
    CDefineNameDlg dialog(View());
    // Add and Delete act at once and leave the dialog open. Rate has to be in use by a formula
    // before Delete is pressed, or it would be removed without a box. The boxes are listed in the
    // order they appear: the refused deletion, then the refused name on OK.
    const INT_PTR answer =
        Run(dialog, "Define Name",
            {Once([&](HWND d) { suggested = ItemText(d, IDC_DEFINE_NAME_FORMULA); }),
             SetText(IDC_DEFINE_NAME_LIST, "Prices"), Press(IDC_DEFINE_NAME_ADD),
             Once([&](HWND d) { listed = ItemText(d, IDC_DEFINE_NAME_LIST); }),
             SetText(IDC_DEFINE_NAME_LIST, "Rate"), SetText(IDC_DEFINE_NAME_FORMULA, "$D$1"),
             Press(IDC_DEFINE_NAME_ADD),
             // A formula uses Rate: deleting it is refused.
             Once([&](HWND) { Enter(5, 5, "=Rate*2"); }), SetText(IDC_DEFINE_NAME_LIST, "Rate"),
             Press(IDC_DEFINE_NAME_DELETE),
             // Defining a name again changes its formula.
             SetText(IDC_DEFINE_NAME_LIST, "Prices"), SetText(IDC_DEFINE_NAME_FORMULA, "$A$1"),
             Press(IDC_DEFINE_NAME_ADD), SetText(IDC_DEFINE_NAME_FORMULA, ""), Once([&](HWND d) {
                 // Choosing Rate in the list shows its formula.
                 const LRESULT index =
                     ::SendDlgItemMessageA(d, IDC_DEFINE_NAME_LIST, CB_FINDSTRINGEXACT,
                                           static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Rate"));
                 ::SendDlgItemMessageA(d, IDC_DEFINE_NAME_LIST, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
                 ::SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_DEFINE_NAME_LIST, CBN_SELCHANGE),
                                reinterpret_cast<LPARAM>(::GetDlgItem(d, IDC_DEFINE_NAME_LIST)));
                 // The formula box was emptied two actions earlier, so "$D$1" can only have come
                 // from choosing Rate in the list.
                 chosenFormula = ItemText(d, IDC_DEFINE_NAME_FORMULA);
             }),
             SetText(IDC_DEFINE_NAME_LIST, "bad name!"), Press(IDOK), Press(IDCANCEL)},
            {CodeMessage(SSErrorCannotDeleteNameInUse), CodeMessage(31)});
    // Cancel closes the dialog but takes nothing back: both names are still in the book below,
    // Prices with its second formula.
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(suggested, "$B$2:$C$3");
    EXPECT_EQ(listed, "Prices");
    EXPECT_EQ(chosenFormula, "$D$1");
    CSSBook& book = *View().GetBook();
    ASSERT_NE(book.FindName("Rate"), nullptr);
    const CSSName* prices = book.FindName("Prices");
    ASSERT_NE(prices, nullptr);
    EXPECT_STREQ(prices->GetFormulaText(book, 0, 0), "$A$1");
}

TEST_F(ModalDialogsTest, CellTextShowsTheCellsFaceAndTheSelectionGiven) {
    LOGFONTA cellFont{};
    std::strcpy(cellFont.lfFaceName, "Courier New");
    cellFont.lfCharSet = ANSI_CHARSET;
    // Set far from a usual dialog font size, so that the height check can tell which of the two
    // fonts the size came from.
    cellFont.lfHeight = -40;
    CCellTextDlg dialog(&View(), cellFont, "first line", 2, 6);
    LOGFONTA shown{};
    DWORD selection = 0;
    bool focused = false;
    LOGFONTA dialogFont{};
    EXPECT_EQ(Run(dialog, "Cell Text",
                  {Once([&](HWND d) {
                       const HWND edit = ::GetDlgItem(d, IDC_CELL_TEXT_EDIT);
                       ::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(edit, WM_GETFONT, 0, 0)),
                                    sizeof shown, &shown);
                       ::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(d, WM_GETFONT, 0, 0)),
                                    sizeof dialogFont, &dialogFont);
                       // Selection and focus have to be read before the next step replaces the
                       // text. EM_GETSEL packs the start into the low word and the end, one past
                       // the last selected character, into the high word: 2 and 6 select "rst " in
                       // "first line".
                       selection = static_cast<DWORD>(::SendMessageA(edit, EM_GETSEL, 0, 0));
                       // GetFocus knows only the windows of the calling thread's message queue, so
                       // this step has to run on the dialog's own thread.
                       focused = ::GetFocus() == edit;
                   }),
                   SetText(IDC_CELL_TEXT_EDIT, "second"), Press(IDOK)}),
              IDOK);
    EXPECT_STREQ(shown.lfFaceName, "Courier New");
    // The size is the dialog's, not the cell's.
    EXPECT_EQ(shown.lfHeight, dialogFont.lfHeight);
    EXPECT_EQ(LOWORD(selection), 2);
    EXPECT_EQ(HIWORD(selection), 6);
    EXPECT_TRUE(focused);
    EXPECT_STREQ(dialog.text, "second");
}

TEST_F(ModalDialogsTest, DefaultFontIsTitledSoAndOffersNoStyle) {
    CDefaultFontDlg dialog(nullptr, &View());
    // Starts true so that the expectation can hold only if the step has run and read the control.
    bool styleEnabled = true;
    EXPECT_EQ(Run(dialog, "Default Font",
                  {Once([&](HWND d) { styleEnabled = ::IsWindowEnabled(::GetDlgItem(d, 0x471)) != FALSE; }),
                   Press(IDCANCEL)}),
              IDCANCEL);
    EXPECT_FALSE(styleEnabled);
}

} // namespace
