// The sheet view's launchers through the API, each with its real dialog answered by
// a driver on the test thread: what the launcher loads into the dialog and what the
// dialog's OK does to the sheet.
#include "dialog_view_test.h"

#include "api/dialog_api.h"
#include "api/range_commands_api.h"
#include "dialogs/find_replace_dialog.h"
#include "dialogs/measurement_units.h"
#include "dialogs/modal_dialogs.h"
#include "dialogs/sort_dialog.h"
#include "dialogs/view_dialog_launcher.h"
#include "foundation/resource_strings.h"
#include "model/book.h"
#include "model/font_record.h"
#include "model/graphic_object.h"
#include "model/sheet.h"
#include "support/thread_dialogs.h"
#include "view/view_setters.h"

#include <string>
#include <vector>

namespace {

// The plain and the default size dialogs share these edit controls: one id for both height
// dialogs, the other for both width dialogs.
constexpr int kHeightEdit = 10176;
constexpr int kWidthEdit = 10171;

// The text is captured by value, because the step runs later, when the dialog is up and this
// function has long returned.
DialogDriver::Step SetText(int id, std::string text) {
    return [id, text](HWND dialog) {
        ::SetDlgItemTextA(dialog, id, text.c_str());
        return true;
    };
}

// When the button closes the dialog, this has to be the last step: no dialog is left for another
// one.
DialogDriver::Step Press(int id) {
    return [id](HWND dialog) {
        PressButton(dialog, id);
        return true;
    };
}

std::string ControlText(HWND dialog, int id) {
    // Zeroed first, so a control that is missing or empty gives an empty string. Longer texts are
    // cut to 63 characters.
    char text[64] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Each test fills cells by 0-based position, selects ranges, and runs a launcher whose dialog is
// worked by prepared steps. The launch returns only after the dialog has closed, so the sheet can
// be examined right after it.
class DialogLaunchersTest : public LaunchedDialogTest {
protected:
    void SetUp() override {
        LaunchedDialogTest::SetUp();
        // The height tests type and read inches, so the unit must not depend on the machine's
        // regional settings.
        SetMetricMeasurement(false);
    }

    void Enter(int16_t row, int16_t col, const char* text) {
        ASSERT_EQ(Sheet().EnterEntry(&View(), CellRef(row, col), text), 0);
    }
    // Gives the text as entered, without the number format; Shown gives what the cell displays.
    std::string Entry(int16_t row, int16_t col) { return Sheet().GetEntryText(row, col); }
    /// The formatted text of the 1-based cell.
    std::string Shown(int row, int col) {
        char text[64] = {};
        EXPECT_EQ(SSGetFormattedTextRC(Hss(), row, col, text, sizeof text), 0);
        return text;
    }
    void SelectRanges(std::vector<CSSRange> ranges) {
        ASSERT_EQ(View().GetSelection().SetRanges(static_cast<uint32_t>(ranges.size()), ranges.data()), 0);
    }

    /// Runs `launch` with the dialog captioned `caption` driven through `steps`; the
    /// launcher's answer.
    int Launch(int (*launch)(HSS), const char* caption, std::vector<DialogDriver::Step> steps) {
        // Built before the launch, because a modal dialog keeps the launcher from returning until
        // it is closed. One of the steps must therefore close the dialog.
        DialogDriver driver(caption, std::move(steps));
        const int answer = launch(Hss());
        // Without this check a dialog that never opened would pass unnoticed whenever the launcher
        // answers 0.
        EXPECT_TRUE(driver.Finished()) << caption;
        return answer;
    }
};

//===-- Sort -------------------------------------------------------------------------===//

TEST_F(DialogLaunchersTest, SortStartsAtTheRangesCornerAndSortsByTheKeysUpToTheFirstBadOne) {
    // The rows pair up as 3c, 1a and 2b, so after the sort each letter must still stand beside its
    // number.
    const char* const numbers[] = {"3", "1", "2"};
    const char* const letters[] = {"c", "a", "b"};
    for (int16_t row = 0; row < 3; ++row) {
        Enter(row, 1, numbers[row]);
        Enter(row, 2, letters[row]);
    }
    SelectRanges({CSSRange(0, 1, 2, 2)});
    std::string firstKey;
    const int answer =
        Launch(SSSortDlg, "Sort",
               {[&](HWND dialog) {
                    // Read before anything is touched, so it is the launcher's own proposal. The
                    // next calls move to key 2; setting a combo box selection from code sends no
                    // notification, so the change message is sent by hand to make the dialog
                    // switch keys.
                    firstKey = ControlText(dialog, IDC_SORT_KEY_REFERENCE);
                    // Key 2 is text that is no cell reference: it and what follows are left out.
                    ::SendDlgItemMessageA(dialog, IDC_SORT_KEY_LIST, CB_SETCURSEL, 1, 0);
                    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SORT_KEY_LIST, CBN_SELCHANGE),
                                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_SORT_KEY_LIST)));
                    ::SetDlgItemTextA(dialog, IDC_SORT_KEY_REFERENCE, "C1x");
                    return true;
                },
                Press(IDOK)});
    EXPECT_EQ(answer, 0);
    // The range starts at row 0, column 1, which is written B1.
    EXPECT_EQ(firstKey, "B1");
    for (int16_t row = 0; row < 3; ++row) {
        // Key 1 alone gives 1, 2, 3. Had the bad second key stopped the whole sort, the order
        // would still be 3, 1, 2.
        EXPECT_EQ(Entry(row, 1), std::to_string(row + 1)) << row;
        EXPECT_EQ(Entry(row, 2), std::string(1, char('a' + row))) << "rows move whole";
    }
}

TEST_F(DialogLaunchersTest, SortCancelledChangesNothing) {
    // Entered in descending order, so that a sort carried out in spite of the cancel would change
    // the first cell.
    Enter(0, 0, "2");
    Enter(1, 0, "1");
    SelectRanges({CSSRange(0, 0, 1, 0)});
    EXPECT_EQ(Launch(SSSortDlg, "Sort", {Press(IDCANCEL)}), 0);
    EXPECT_EQ(Entry(0, 0), "2");
}

//===-- Find and Replace -------------------------------------------------------------===//

TEST_F(DialogLaunchersTest, FindShowsTheSelectionQuietlyAndRestoresBothAfterwards) {
    // Neither value is 1, the setting in force while the dialog is open, so both the switch and
    // the return to the old value can be seen.
    for (uint16_t before : {0, 2}) {
        for (int (*launch)(HSS) : {SSFindDlg, SSReplaceDlg}) {
            SCOPED_TRACE(before);
            ViewsSetShowSelections(&View(), before);
            SelectRanges({CSSRange(0, 0, 0, 0)});
            // Both start with values the checks reject, so a step that never ran cannot pass for a
            // right answer.
            uint16_t during = 99;
            BOOL notifyingDuring = TRUE;
            Launch(launch, "", {[&](HWND dialog) {
                       // Has to be read from inside the step: once the launcher returns, the old
                       // settings are back.
                       during = View().GetSettings().GetShowSelections();
                       notifyingDuring = View().AreNotificationsOn();
                       PressButton(dialog, IDCANCEL);
                       return true;
                   }});
            EXPECT_EQ(during, 1);
            EXPECT_FALSE(notifyingDuring);
            EXPECT_EQ(View().GetSettings().GetShowSelections(), before);
            EXPECT_TRUE(View().AreNotificationsOn());
        }
    }
}

TEST_F(DialogLaunchersTest, ReplaceAllThroughTheLauncherReachesTheSheet) {
    Enter(0, 0, "cat");
    Enter(1, 0, "dog");
    SelectRanges({CSSRange(0, 0, 1, 0)});
    // Replace All leaves the dialog open, so a last step has to close it. The replacement stays
    // although the dialog ends by Cancel.
    Launch(SSReplaceDlg, "",
           {SetText(IDC_FIND_WHAT, "cat"), SetText(IDC_REPLACE_WITH, "cow"), Press(IDC_REPLACE_ALL),
            Press(IDCANCEL)});
    EXPECT_EQ(Entry(0, 0), "cow");
    EXPECT_EQ(Entry(1, 0), "dog");
}

//===-- Row height and column width ---------------------------------------------------===//

TEST_F(DialogLaunchersTest, RowHeightGoesToEverySelectedRowRange) {
    // Two separate blocks, rows 0 to 1 and 4 to 5. Row 3 lies between them and must keep its
    // height.
    SelectRanges({CSSRange(0, 0, 1, 0), CSSRange(4, 2, 5, 2)});
    const uint16_t untouched = Sheet().RowSizes().GetSize(3);
    // One inch is 1440 twips, the unit the row sizes are kept in.
    EXPECT_EQ(Launch(SSRowHeightDlg, "Row Height", {SetText(kHeightEdit, "1\""), Press(IDOK)}), 0);
    for (int row : {0, 1, 4, 5})
        EXPECT_EQ(Sheet().RowSizes().GetSize(row), 1440) << row;
    EXPECT_EQ(Sheet().RowSizes().GetSize(3), untouched);
    EXPECT_FALSE(Sheet().RowSizes().Find(0)->IsAutoSize()) << "a typed height is custom";
    EXPECT_FALSE(Sheet().RowSizes().Find(0)->FollowsDefault());

    // Opened again on the changed row, the dialog shows its height.
    std::string shown;
    // The selection has not changed, so the dialog starts from a row that is now 1440 twips high
    // and turns it back into inches.
    Launch(SSRowHeightDlg, "Row Height", {[&](HWND dialog) {
               shown = ControlText(dialog, kHeightEdit);
               PressButton(dialog, IDCANCEL);
               return true;
           }});
    EXPECT_EQ(shown, "1\"");
}

TEST_F(DialogLaunchersTest, RowHeightOnAProtectedSheetIsRefusedAndChangesNothing) {
    SelectRanges({CSSRange(0, 0, 1, 0)});
    Sheet().SetEnableProtection(true);
    const uint16_t before = Sheet().RowSizes().GetSize(0);
    const std::string refusal = ResourceString(SSErrorLockedDocCannotBeModified).GetText();
    MessageBoxAnswerer answerer({refusal});
    // Called directly and not through Launch, which would fail for want of a dialog: only the
    // message box appears.
    EXPECT_EQ(SSRowHeightDlg(Hss()), 0);
    EXPECT_EQ(answerer.texts(), std::vector<std::string>{refusal});
    EXPECT_EQ(Sheet().RowSizes().GetSize(0), before);
}

TEST_F(DialogLaunchersTest, ColumnWidthGoesToEverySelectedColumnRange) {
    SelectRanges({CSSRange(0, 0, 0, 1), CSSRange(3, 4, 3, 4)});
    const uint16_t untouched = Sheet().ColumnSizes().GetSize(2);
    // Widths are typed in characters and stored in units of 1/256 of a character: 12 * 256 = 3072.
    EXPECT_EQ(Launch(SSColWidthDlg, "Column Width", {SetText(kWidthEdit, "12"), Press(IDOK)}), 0);
    for (int column : {0, 1, 4})
        EXPECT_EQ(Sheet().ColumnSizes().GetSize(column), 12 * 256) << column;
    EXPECT_EQ(Sheet().ColumnSizes().GetSize(2), untouched);
}

TEST_F(DialogLaunchersTest, DefaultSizesGoToTheSelectionMarkedAsDefault) {
    SelectRanges({CSSRange(2, 3, 2, 3)});
    // Changes the sheet's default and also brings the selected row to it. The row is marked as
    // following the default, unlike one given a typed height by the Row Height dialog.
    EXPECT_EQ(Launch(SSDefRowHeightDlg, "Default Row Height", {SetText(kHeightEdit, "1\""), Press(IDOK)}), 0);
    EXPECT_EQ(Sheet().RowSizes().DefaultSize(), 1440);
    EXPECT_EQ(Sheet().RowSizes().GetSize(2), 1440);
    EXPECT_TRUE(Sheet().RowSizes().Find(2)->FollowsDefault());

    EXPECT_EQ(Launch(SSDefColWidthDlg, "Default Column Width", {SetText(kWidthEdit, "10"), Press(IDOK)}), 0);
    EXPECT_EQ(Sheet().ColumnSizes().DefaultSize(), 10 * 256);
    EXPECT_EQ(Sheet().ColumnSizes().GetSize(3), 10 * 256);
    EXPECT_TRUE(Sheet().ColumnSizes().Find(3)->FollowsDefault());
}

//===-- Insert, Delete, Goto ----------------------------------------------------------===//

TEST_F(DialogLaunchersTest, InsertAndDeleteShiftTheCellsAsChosen) {
    Enter(1, 1, "x");
    SelectRanges({CSSRange(1, 1, 1, 1)});
    // OK is pressed without choosing anything, so this relies on the choice the dialog opens with.
    EXPECT_EQ(Launch(SSInsertDlg, "", {Press(IDOK)}), 0);
    EXPECT_EQ(Entry(2, 1), "x") << "shift cells down";
    EXPECT_EQ(Entry(1, 1), "");

    // The selection is still the same cell, now empty, so deleting it pulls the text from the row
    // below back up.
    EXPECT_EQ(Launch(SSDeleteDlg, "", {Press(IDOK)}), 0);
    EXPECT_EQ(Entry(1, 1), "x") << "shift cells up";
}

TEST_F(DialogLaunchersTest, GotoSelectsTheTypedReference) {
    SelectRanges({CSSRange(0, 0, 0, 0)});
    EXPECT_EQ(Launch(SSGotoDlg, "", {SetText(IDC_GOTO_TEXT, "C5"), Press(IDOK)}), 0);
    // C5 is column 2 and row 4 when both are counted from 0.
    EXPECT_EQ(View().GetActiveCell(), CellRef(4, 2));
}

TEST_F(DialogLaunchersTest, PasteSpecialWithNothingToPasteSaysSo) {
    // The refusal depends on there being nothing to paste, so that is made certain first.
    ASSERT_FALSE(View().CanEditPasteSpecial());
    const std::string refusal = ResourceString(SSErrorNothingToPaste).GetText();
    MessageBoxAnswerer answerer({refusal});
    EXPECT_EQ(SSPasteSpecialDlg(Hss()), 0);
    EXPECT_EQ(answerer.texts(), std::vector<std::string>{refusal});
}

//===-- Clear ------------------------------------------------------------------------===//

// A clear that asks opens the Clear dialog on "&All" for the selected ranges and
// clears what the user chose; Cancel clears nothing. A1 and A2 are selected and shown
// with two decimals, B1 is not.
TEST_F(DialogLaunchersTest, ClearAsksWithTheDialogAndClearsWhatTheUserChose) {
    // The column `reentered` tells whether the format survived, which an empty cell cannot show.
    // Clearing only the values keeps the two decimals, so a newly typed 1.5 appears as 1.50;
    // clearing all or the formats drops them, so it appears as 1.5.
    const struct {
        int button;
        int closeWith;
        int answer;
        const char* shown;     // A1 after the clear
        const char* reentered; // A1 after 1.5 is typed again
    } cases[] = {
        {IDC_CLEAR_ALL, IDOK, 0, "", "1.5"},
        {IDC_CLEAR_FORMATS, IDOK, 0, "1.5", "1.5"},
        {IDC_CLEAR_VALUES, IDOK, 0, "", "1.50"},
        {IDC_CLEAR_VALUES, IDCANCEL, SSErrorCancel, "1.50", "1.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        SCOPED_TRACE(c.closeWith);
        // Each round selects, enters and formats afresh, so what an earlier round cleared has no
        // effect on the next.
        SelectRanges({CSSRange(0, 0, 1, 0)});
        Enter(0, 0, "1.5");
        Enter(0, 1, "1.5");
        // Applies to the selection only, so the cell in the second column goes on showing 1.5.
        ASSERT_EQ(SSSetNumberFormat(Hss(), "0.00"), 0);
        bool presetAll = false;
        const int answer = Launch([](HSS hss) { return SSEditClear(hss, ZtClearDlg); }, "Clear",
                                  {[&](HWND dialog) {
                                       // Looked at in a step of its own, before the next one
                                       // presses another button and the preset is gone.
                                       presetAll = ::IsDlgButtonChecked(dialog, IDC_CLEAR_ALL) == BST_CHECKED;
                                       return true;
                                   },
                                   Press(c.button), Press(c.closeWith)});
        EXPECT_EQ(answer, c.answer);
        EXPECT_TRUE(presetAll);
        EXPECT_EQ(Shown(1, 1), c.shown);
        EXPECT_EQ(Shown(1, 2), "1.5") << "outside the selection";
        Enter(0, 0, "1.5");
        EXPECT_EQ(Shown(1, 1), c.reentered);
    }

    // With nothing selected there is nothing to ask about: no dialog opens.
    View().GetSelection().Clear();
    // Launched without a driver: a dialog that did open would hold the test up.
    EXPECT_EQ(SSEditClear(Hss(), ZtClearDlg), 0);
    // Even with a range of its own, the asking clear does nothing while the selection is empty.
    EXPECT_EQ(SSClearRange(Hss(), 1, 1, 1, 1, ZtClearDlg), 0);
    // The value and format of the last round are still there.
    EXPECT_EQ(Shown(1, 1), "1.50");
}

// The dialog's choice goes back to the caller: a range clear that asks clears its own
// range, not the selection.
TEST_F(DialogLaunchersTest, ARangeClearThatAsksClearsItsRangeAsChosen) {
    SelectRanges({CSSRange(0, 0, 0, 0)});
    Enter(0, 0, "1");
    Enter(2, 0, "3");
    // Row 3 counted from 1 is row 2 in Entry. The selected first cell keeps its value, which shows
    // that the range was used and not the selection.
    EXPECT_EQ(Launch([](HSS hss) { return SSClearRange(hss, 3, 1, 3, 1, ZtClearDlg); }, "Clear",
                     {Press(IDC_CLEAR_VALUES), Press(IDOK)}),
              0);
    EXPECT_EQ(Entry(2, 0), "");
    EXPECT_EQ(Entry(0, 0), "1");
}

// Selected drawing objects are asked about with a question of their own; Yes removes
// them and No keeps them.
TEST_F(DialogLaunchersTest, ClearingSelectedObjectsAsksBeforeRemovingThem) {
    const std::string question = "Are you sure you want to clear the selected object(s)?";
    // No comes first and leaves its object behind; it is removed at the end of the round so that
    // the next one starts without it.
    for (const int button : {IDNO, IDYES}) {
        SCOPED_TRACE(button);
        GraphicObject* object = nullptr;
        ASSERT_EQ(Sheet().CreateObject(2, object), 0);
        View().GetSelection().SelectObject(object);
        MessageBoxAnswerer answerer({question}, button);
        // A No is reported to the caller as a cancel, just as the Cancel button of the Clear
        // dialog is.
        EXPECT_EQ(SSEditClear(Hss(), ZtClearDlg), button == IDYES ? 0 : SSErrorCancel);
        ASSERT_EQ(answerer.seen().size(), 1u);
        EXPECT_EQ(answerer.seen()[0].caption, "Clear");
        // After a Yes the pointer may no longer lead to an object, so here it is only handed over
        // to ask whether the sheet still holds it.
        EXPECT_EQ(Sheet().HoldsObject(object), button == IDNO);
        if (Sheet().HoldsObject(object))
            Sheet().RemoveObject(object);
    }
}

// The edit command honours the sheet's protection as the keyboard's Delete does:
// locked cells and the objects of a protected sheet stay.
TEST_F(DialogLaunchersTest, ClearOnAProtectedSheetIsRefused) {
    Enter(0, 0, "1");
    SelectRanges({CSSRange(0, 0, 0, 0)});
    Sheet().SetEnableProtection(true);
    // Cells are refused for their locks and objects for the protected sheet, so the two errors
    // differ. The cell here is locked because nothing has unlocked it.
    EXPECT_EQ(SSEditClear(Hss(), ZtClearValues), SSErrorLockedCellsCannotBeModified);
    EXPECT_EQ(Entry(0, 0), "1");

    GraphicObject* object = nullptr;
    ASSERT_EQ(Sheet().CreateObject(2, object), 0);
    View().GetSelection().SelectObject(object);
    EXPECT_EQ(SSEditClear(Hss(), ZtClearAll), SSErrorLockedDocCannotBeModified);
    EXPECT_TRUE(Sheet().HoldsObject(object));
}

//===-- Default font -----------------------------------------------------------------===//

TEST_F(DialogLaunchersTest, DefaultFontTakesTheChosenFaceAndPointSize) {
    constexpr int kFaceCombo = 0x470; // the system font dialog's own controls
    constexpr int kSizeCombo = 0x472;
    std::string face;
    EXPECT_EQ(Launch(SSFormatDefaultFontDlg, "",
                     {[&](HWND dialog) {
                          // The face the dialog opens with is remembered and not changed, so it is
                          // the one expected back. Selecting a list entry from code sends no
                          // notification, so the size change is announced by hand, or the dialog
                          // would not notice it.
                          face = ControlText(dialog, kFaceCombo);
                          ::SendDlgItemMessageA(dialog, kSizeCombo, CB_SELECTSTRING, WPARAM(-1),
                                                reinterpret_cast<LPARAM>("14"));
                          ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSizeCombo, CBN_SELCHANGE),
                                         reinterpret_cast<LPARAM>(::GetDlgItem(dialog, kSizeCombo)));
                          return true;
                      },
                      Press(IDOK)}),
              0);
    const auto* font = dynamic_cast<const FontRecord*>(View().GetBook()->Fonts().RecordAt(0));
    ASSERT_NE(font, nullptr);
    // The system dialog reports the size in tenths of a point: 14 points are 140, and twice that
    // is 280 twips.
    EXPECT_EQ(font->GetHeight(), 14 * 20) << "tenths of a point, twice, are twips";
    EXPECT_EQ(std::string(font->GetFace()), face);
}

} // namespace
