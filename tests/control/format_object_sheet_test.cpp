// The Format Object and Format Sheet dialogs driven through their real windows by
// control id under the null driver, with the module attached as this program: the
// pages each object offers, what each page refuses and keeps the user on, and what OK
// sets, read back through the flat interface.
#include "api/dialog_api.h"
#include "api/view_lifetime_api.h"
#include "control/module_entry.h"
#include "dialogs/format_object_dialog.h"
#include "dialogs/format_sheet_dialog.h"
#include "dialogs/object_options_pages.h"
#include "include/zentab.h"
#include "model/graphic_object.h"
#include "model/sheet.h"
#include "support/tabbed_dialog_steps.h"
#include "support/thread_dialogs.h"
#include "view/objects/chart_object.h"
#include "view/sheet_view.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each test sets up objects or sheet settings through the flat interface, then runs one modal
// dialog by handing a list of steps to RunObject or RunSheet. Those pass the dialog's caption, the
// call that opens it and the steps to RunDrivenDialog, whose result is compared with the call's
// expected return code. The steps run while the dialog is up, so what they need from its controls
// is copied into locals of the test, captured by reference, and checked after the dialog has
// closed. What OK stored is then read back from the same view.
const char* const kFormatObject = "Format Object";
const char* const kFormatSheet = "Format Sheet";
const char* const kInvalidReference = "Invalid cell reference.";

// The fixture gives each test a fresh view with an initialised table, so objects, names and limits
// set by one test do not reach the next.
class FormatObjectSheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(EnsureModuleAttached()); }

    void SetUp() override {
        ASSERT_EQ(SSNewView(nullptr, &m_hss), 0);
        ASSERT_EQ(SSInitTable(m_hss), 0);
        ApiView* view = nullptr;
        ASSERT_EQ(SSViewFromHandle(m_hss, view), 0);
        // The handle lookup yields only the ApiView base, while the tests need the sheet and
        // selection of CSSView. The checked cast turns a handle of another kind into a null that
        // stops the test here.
        m_view = dynamic_cast<CSSView*>(view);
        ASSERT_NE(m_view, nullptr);
    }
    // GoogleTest calls this even when an assertion in SetUp has failed, so the handle may still be
    // its initial 0 here.
    void TearDown() override { SSDeleteView(m_hss, TRUE); }

    /// A new object of `type` on the sheet, selected alone (or added to the selection).
    GraphicObject* NewObject(int32_t type, bool alone = true) {
        GraphicObject* object = nullptr;
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one. A failed creation therefore carries on, and the null check
        // below keeps it out of the selection.
        EXPECT_EQ(m_view->GetSheet()->CreateObject(type, object), 0);
        if (object != nullptr) {
            if (alone)
                m_view->GetSelection().SelectObject(object);
            else
                m_view->GetSelection().AddObject(object);
        }
        return object;
    }

    // The lambda refers to this call's own `pages`, which stays alive because RunDrivenDialog
    // returns only with the dialog's result.
    int32_t RunObject(int pages, std::vector<DialogDriver::Step> steps) {
        return RunDrivenDialog(
            kFormatObject, [&] { return SSFormatObjectDlg(m_hss, pages); }, std::move(steps));
    }
    int32_t RunSheet(int pages, bool designer, std::vector<DialogDriver::Step> steps) {
        return RunDrivenDialog(
            kFormatSheet, [&] { return SSFormatSheetDlg(m_hss, pages, designer ? 1 : 0); }, std::move(steps));
    }
    /// The tabs of a Format Object dialog opened with `pages`, then cancelled.
    std::vector<std::string> ObjectTabs(int pages) {
        std::vector<std::string> tabs;
        // Cancelling counts as success: the call returns 0, just as it does after OK, so this
        // checks only that the dialog opened and closed.
        EXPECT_EQ(RunObject(pages, ReadTabsThenCancel(tabs)), 0);
        return tabs;
    }

    HSS m_hss = 0;
    // The same view as m_hss, borrowed for direct access to its sheet and selection. It must not
    // be used after TearDown.
    CSSView* m_view = nullptr;
};

/// Types `text` into control `id` of the page shown.
DialogDriver::Step Type(int id, const char* text) {
    // Only the pointer is captured, not the characters, so a buffer passed as `text` must live and
    // stay unchanged until the step has run. The page is looked up when the step runs, so a tab
    // change made by an earlier step counts.
    return [id, text](HWND dialog) {
        SetDlgItemTextA(VisiblePage(dialog), id, text);
        return true;
    };
}

/// Reads the text of control `id` of the page shown into `text`.
DialogDriver::Step ReadShown(int id, std::string& text) {
    // `text` is filled only when the step runs, so it must outlive the dialog. Placed before a
    // Type step for the same control it shows what the page loaded, placed after it the typed
    // text.
    return [id, &text](HWND dialog) {
        text = ControlText(VisiblePage(dialog), id);
        return true;
    };
}

// Steps that use VisiblePage act on the tab this one brings up, so it has to come before them in
// the list.
DialogDriver::Step ShowTab(const char* tab) {
    return [tab](HWND dialog) {
        ClickTab(dialog, tab);
        return true;
    };
}

/// Starts answering the message boxes `texts`, once the dialog is up (an answerer
/// started then leaves the dialog alone).
DialogDriver::Step Answer(std::unique_ptr<MessageBoxAnswerer>& answerer, std::vector<std::string> texts) {
    // The list is copied into the step, but the answerer is stored in the caller's pointer, so it
    // lives on after the step and the test can ask it what it saw. The step must precede the Press
    // that raises the message box.
    return [&answerer, texts](HWND) {
        answerer = std::make_unique<MessageBoxAnswerer>(texts);
        return true;
    };
}

/// Notes whether the dialog is still open (a refused page keeps it).
DialogDriver::Step NoteOpen(bool& open) {
    // Callers start `open` as false, so a step that was not reached fails the check just as a
    // closed dialog does.
    return [&open](HWND dialog) {
        open = dialog != nullptr && IsWindow(dialog);
        return true;
    };
}

// The zeroed buffer gives an empty string if the call fails without writing, so the caller's
// comparison fails cleanly.
std::string ObjectText(HSS hss, int id) {
    char text[64] = {};
    EXPECT_EQ(SSGetObjText(hss, id, text, sizeof text), 0);
    return text;
}

//===-- Format Object: the pages ---------------------------------------------------===//

TEST_F(FormatObjectSheetTest, TheSelectedObjectChoosesThePages) {
    // The tabs shown are those asked for that the object also has: a rectangle has no Options
    // page, a line has neither Options nor Patterns, and a chart has no Name. ZT_ALL_EXCEPT
    // reverses the mask, so with ZT_NAME_PAGE the rectangle's three tabs become Patterns and Line
    // Style. When nothing remains, the call fails without a dialog.
    const struct {
        const char* name;
        int32_t type;
        int pages;
        std::vector<std::string> tabs; ///< empty: 37, nothing shown
    } cases[] = {
        {"button", kObjButton, ZT_ALL_PAGES, {"Name", "Options", "Patterns", "Line Style"}},
        {"check box", kObjCheckBox, ZT_ALL_PAGES, {"Name", "Options", "Patterns", "Line Style"}},
        {"drop-down list", kObjDropDown, ZT_NAME_PAGE | ZT_OPTIONS_PAGE, {"Name", "Options"}},
        {"rectangle", kObjRectangle, ZT_ALL_PAGES, {"Name", "Patterns", "Line Style"}},
        {"rectangle without its name",
         kObjRectangle,
         ZT_ALL_EXCEPT | ZT_NAME_PAGE,
         {"Patterns", "Line Style"}},
        {"line", kObjLine, ZT_ALL_PAGES, {"Name", "Line Style"}},
        {"line, options only", kObjLine, ZT_OPTIONS_PAGE, {}},
        {"line, patterns only", kObjLine, ZT_PATTERNS_PAGE, {}},
        {"chart", kObjChart, ZT_ALL_PAGES, {"Options", "Patterns", "Line Style"}},
        {"chart, name only", kObjChart, ZT_NAME_PAGE, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Objects of earlier cases stay on the sheet, but the new one replaces them in the
        // selection, and the selection is what decides the pages.
        NewObject(c.type);
        if (c.tabs.empty()) {
            // The driver has no steps because no dialog should open. The call is made directly, so
            // its error code can be compared.
            DialogDriver none(kFormatObject, {});
            EXPECT_EQ(SSFormatObjectDlg(m_hss, c.pages), SSErrorInvalidObjectType);
            continue;
        }
        EXPECT_EQ(ObjectTabs(c.pages), c.tabs);
    }
    // The last case left its chart selected, so adding a button makes two selected objects, which
    // is refused with a different error from an unsuitable page.
    NewObject(kObjButton, false);
    EXPECT_EQ(SSFormatObjectDlg(m_hss, ZT_ALL_PAGES), SSErrorSelection) << "two objects";
}

TEST_F(FormatObjectSheetTest, PatternsOfOneSelectedObjectOpenFormatObject) {
    NewObject(kObjRectangle);
    std::vector<std::string> tabs;
    // This call takes no page mask. With one object selected it must open the object dialog, under
    // that caption, with the Patterns tab alone.
    EXPECT_EQ(RunDrivenDialog(
                  kFormatObject, [&] { return SSFormatPatternDlg(m_hss); }, ReadTabsThenCancel(tabs)),
              0);
    EXPECT_EQ(tabs, std::vector<std::string>{"Patterns"});
}

//===-- Format Object: Name and Options --------------------------------------------===//

TEST_F(FormatObjectSheetTest, TheNamePageNamesTheObjectByItsId) {
    GraphicObject* button = NewObject(kObjButton);
    const int id = button->GetId();
    std::string label, shown;
    // The label and the old name are read before Type replaces the name. The %s in the new name
    // must come back unchanged, which would fail if the name were used as a format string on its
    // way to the object.
    EXPECT_EQ(RunObject(ZT_NAME_PAGE, {[&](HWND dialog) {
                                           HWND page = VisiblePage(dialog);
                                           label = ControlText(page, CObjectNamePage::kLabel);
                                           shown = ControlText(page, CObjectNamePage::kNameEdit);
                                           return true;
                                       },
                                       Type(CObjectNamePage::kNameEdit, "Go %s"), Press(IDOK)}),
              0);
    // The ampersand is part of the control's text, marking the access key. For an object with id 1
    // the label reads "&Name for object 1:".
    EXPECT_EQ(label, "&Name for object " + std::to_string(id) + ":");
    EXPECT_EQ(shown, "");
    char name[32] = {};
    ASSERT_EQ(SSGetObjName(m_hss, id, name, sizeof name), 0);
    EXPECT_STREQ(name, "Go %s");
}

TEST_F(FormatObjectSheetTest, TheButtonsTextIsItsOptions) {
    const int id = NewObject(kObjButton)->GetId();
    // A known text set beforehand lets the test tell a page that loads the object's text from one
    // that starts out empty.
    ASSERT_EQ(SSSetObjText(m_hss, id, "Old"), 0);
    std::string shown;
    EXPECT_EQ(RunObject(ZT_OPTIONS_PAGE, {ReadShown(CObjectTextPage::kTextEdit, shown),
                                          Type(CObjectTextPage::kTextEdit, "New"), Press(IDOK)}),
              0);
    EXPECT_EQ(shown, "Old");
    EXPECT_EQ(ObjectText(m_hss, id), "New");
}

TEST_F(FormatObjectSheetTest, ACheckBoxCellMustBeACompleteReferenceAndAnEmptyOneUnlinks) {
    const int id = NewObject(kObjCheckBox)->GetId();
    std::unique_ptr<MessageBoxAnswerer> answerer;
    bool refusedKeptOpen = false;
    // "C" names a column without a row, so the first OK raises the message and the dialog stays. "
    // b3 " is then accepted despite its spaces and small letter, and the second OK stores both the
    // cell and the text.
    EXPECT_EQ(RunObject(ZT_OPTIONS_PAGE,
                        {Answer(answerer, {kInvalidReference}), Type(CObjectOptionsPage::kCellEdit, "C"),
                         Press(IDOK), NoteOpen(refusedKeptOpen), Type(CObjectOptionsPage::kCellEdit, " b3 "),
                         Type(CObjectOptionsPage::kTextEdit, "Tick"), Press(IDOK)}),
              0);
    EXPECT_EQ(answerer->texts(), std::vector<std::string>{kInvalidReference});
    // The answerer is released before the next dialog opens, since it leaves alone only a dialog
    // that was already up when it started.
    answerer.reset();
    EXPECT_TRUE(refusedKeptOpen);
    int linkType = -1, row = 0, col = 0;
    // Rows and columns count from 1, so B3 comes back as row 3 and column 2, with link type 1 for
    // a linked cell.
    ASSERT_EQ(SSObjGetCell(m_hss, id, &linkType, &row, &col), 0);
    EXPECT_EQ(linkType, 1);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 2);
    EXPECT_EQ(ObjectText(m_hss, id), "Tick");

    std::string shown;
    EXPECT_EQ(RunObject(ZT_OPTIONS_PAGE, {ReadShown(CObjectOptionsPage::kCellEdit, shown),
                                          Type(CObjectOptionsPage::kCellEdit, ""), Press(IDOK)}),
              0);
    EXPECT_EQ(shown, "$B$3") << "the link as an absolute reference";
    ASSERT_EQ(SSObjGetCell(m_hss, id, &linkType, &row, &col), 0);
    EXPECT_EQ(linkType, 0) << "an empty cell removes the link";
    // Removing the link must not disturb the text, which this second run did not touch.
    EXPECT_EQ(ObjectText(m_hss, id), "Tick");
}

TEST_F(FormatObjectSheetTest, ADropDownListTakesItsCellHowToAssignItAndItsItems) {
    const int id = NewObject(kObjDropDown)->GetId();
    const struct {
        // Both cases run on the same object. The second must turn link type 2 back into 1, which
        // shows that clearing the box is stored as well as checking it.
        bool assignAsText;
        int linkType;
    } cases[] = {{true, 2}, {false, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(RunObject(ZT_OPTIONS_PAGE, {Type(CObjectOptionsPage::kCellEdit, "$A$2"),
                                              Type(CObjectListPage::kItemsEdit, "x;y;z"),
                                              [&](HWND dialog) {
                                                  // CheckDlgButton sets the state without sending a
                                                  // click notification, so the page has to read the
                                                  // box itself when OK is pressed.
                                                  CheckDlgButton(
                                                      VisiblePage(dialog), CObjectListPage::kAssignAsTextBox,
                                                      c.assignAsText ? BST_CHECKED : BST_UNCHECKED);
                                                  return true;
                                              },
                                              Press(IDOK)}),
                  0);
        int linkType = -1, row = 0, col = 0;
        ASSERT_EQ(SSObjGetCell(m_hss, id, &linkType, &row, &col), 0);
        EXPECT_EQ(linkType, c.linkType);
        EXPECT_EQ(row, 2);
        EXPECT_EQ(col, 1);
        char items[32] = {};
        // The items come back as one string, with the semicolons that were typed in the edit
        // control.
        ASSERT_EQ(SSGetObjItems(m_hss, id, items, sizeof items), 0);
        EXPECT_STREQ(items, "x;y;z");
    }
}

//===-- Format Object: Line Style --------------------------------------------------===//

TEST_F(FormatObjectSheetTest, TheLineStylePageKeepsWhatIsLeftAloneAndSetsWhatIsChosen) {
    GraphicObject* line = NewObject(kObjLine);
    ObjectLine before;
    ASSERT_TRUE(line->GetLine(before));
    // OK with nothing chosen must write back the style, weight and colour it found. This also
    // keeps `before` valid as the starting point for the second run.
    EXPECT_EQ(RunObject(ZT_LINE_STYLE_PAGE, {Press(IDOK)}), 0);
    ObjectLine after;
    ASSERT_TRUE(line->GetLine(after));
    EXPECT_EQ(after.style, before.style);
    EXPECT_EQ(after.weight, before.weight);
    EXPECT_EQ(after.colour, before.colour);

    // One step down the style and weight columns, as the arrow key moves.
    EXPECT_EQ(RunObject(ZT_LINE_STYLE_PAGE,
                        {[](HWND dialog) {
                             HWND page = VisiblePage(dialog);
                             for (int id : {CLineStylePage::kStylePicker, CLineStylePage::kWeightPicker})
                                 SendDlgItemMessageA(page, id, WM_KEYDOWN, VK_DOWN, 0);
                             return true;
                         },
                         Press(IDOK)}),
              0);
    ASSERT_TRUE(line->GetLine(after));
    EXPECT_EQ(after.style, before.style + 1);
    EXPECT_EQ(after.weight, before.weight + 1);
}

//===-- Format Sheet ---------------------------------------------------------------===//

TEST_F(FormatObjectSheetTest, ASheetCannotTakeAnotherSheetsNameButKeepsItsOwn) {
    // This adds one sheet at position 2, so that sheet 1, the one the dialog edits, has another
    // name to collide with.
    ASSERT_EQ(SSInsertSheets(m_hss, 2, 1), 0);
    char first[32] = {}, second[32] = {};
    ASSERT_EQ(SSGetSheetName(m_hss, 1, first, sizeof first), 0);
    ASSERT_EQ(SSGetSheetName(m_hss, 2, second, sizeof second), 0);
    std::unique_ptr<MessageBoxAnswerer> answerer;
    bool refusedKeptOpen = false;
    // The first OK tries sheet 2's name and is refused. The second tries sheet 1's current name,
    // which must not count as a duplicate of itself.
    EXPECT_EQ(
        RunSheet(ZT_GENERAL_PAGE, false,
                 {Answer(answerer, {"Sheet name is already in use"}), Type(CNamePage::kNameEdit, second),
                  Press(IDOK), NoteOpen(refusedKeptOpen), Type(CNamePage::kNameEdit, first), Press(IDOK)}),
        0);
    // One message in total means that only the other sheet's name was refused and the sheet's own
    // name passed silently.
    EXPECT_EQ(answerer->seen().size(), 1u);
    answerer.reset();
    EXPECT_TRUE(refusedKeptOpen);
    char name[32] = {};
    ASSERT_EQ(SSGetSheetName(m_hss, 1, name, sizeof name), 0);
    EXPECT_STREQ(name, first) << "its own name is accepted";

    EXPECT_EQ(RunSheet(ZT_GENERAL_PAGE, false, {Type(CNamePage::kNameEdit, "Sales"), Press(IDOK)}), 0);
    ASSERT_EQ(SSGetSheetName(m_hss, 1, name, sizeof name), 0);
    EXPECT_STREQ(name, "Sales");
}

TEST_F(FormatObjectSheetTest, ANameLongerThanTheFieldIsKeptUnlessTheUserChangesIt) {
    // Forty characters exceed the 31 that the field shows. If OK stored the field's text
    // unconditionally, the name would shrink to 31, so the page must notice that the text was not
    // edited.
    const std::string longName(40, 'N');
    ASSERT_EQ(SSSetSheetName(m_hss, 1, longName.c_str()), 0);
    std::string shown;
    EXPECT_EQ(RunSheet(ZT_GENERAL_PAGE, false, {ReadShown(CNamePage::kNameEdit, shown), Press(IDOK)}), 0);
    EXPECT_EQ(shown, longName.substr(0, 31)) << "the field holds 31 bytes";
    char name[64] = {};
    ASSERT_EQ(SSGetSheetName(m_hss, 1, name, sizeof name), 0);
    EXPECT_EQ(name, longName);
}

TEST_F(FormatObjectSheetTest, TheViewScaleStaysWithinTenAndFourHundred) {
    std::unique_ptr<MessageBoxAnswerer> answerer;
    bool refusedKeptOpen = false;
    int lowest = 0, highest = 0;
    UDACCEL steps[2] = {};
    LRESULT stepCount = 0;
    EXPECT_EQ(
        RunSheet(ZT_VIEW_PAGE, false,
                 {[&](HWND dialog) {
                      HWND upDown = GetDlgItem(VisiblePage(dialog), CViewPage::kScaleUpDown);
                      // UDM_GETRANGE32 returns the limits through two pointers, the low one in
                      // wParam and the high one in lParam.
                      SendMessageA(upDown, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lowest),
                                   reinterpret_cast<LPARAM>(&highest));
                      // UDM_GETACCEL copies at most the two entries allowed for and returns the
                      // number of accelerators, which is checked before steps[1] is used.
                      stepCount = SendMessageA(upDown, UDM_GETACCEL, 2, reinterpret_cast<LPARAM>(steps));
                      return true;
                  },
                  Answer(answerer, {"Invalid argument."}), Type(CViewPage::kScaleEdit, "5"), Press(IDOK),
                  NoteOpen(refusedKeptOpen), Type(CViewPage::kScaleEdit, "400"), Press(IDOK)}),
        0);
    // The limits of the up-down control do not restrict typing, so the page must check the edit
    // text itself: 5 is below 10 and refused, while 400 is the upper limit and accepted.
    EXPECT_EQ(lowest, 10);
    EXPECT_EQ(highest, 400);
    ASSERT_EQ(stepCount, 2);
    EXPECT_EQ(steps[1].nInc, 5u) << "held, it steps by 5";
    EXPECT_EQ(answerer->seen().size(), 1u);
    EXPECT_TRUE(refusedKeptOpen);
    int scale = 0;
    ASSERT_EQ(SSGetViewScale(m_hss, &scale), 0);
    EXPECT_EQ(scale, 400);
}

TEST_F(FormatObjectSheetTest, TheViewPageSetsWhatTheSheetShows) {
    // The usable area moves wholly past its old end: the end must move first.
    ASSERT_EQ(SSSetMaxRow(m_hss, 10), 0);
    ASSERT_EQ(SSSetMaxCol(m_hss, 5), 0);
    std::string fixedRows, limits;
    // The old area is A1:E10 and the new one F20:H30. Its first row 20 lies beyond the old last
    // row 10, and its first column 6 beyond the old last column 5, so setting a start before its
    // end would leave the area reversed for a moment. The frozen rows 21 to 22 and column G lie
    // inside the new area.
    EXPECT_EQ(RunSheet(ZT_VIEW_PAGE, false,
                       {[&](HWND dialog) {
                            HWND page = VisiblePage(dialog);
                            fixedRows = ControlText(page, CViewPage::kFixedRowsEdit);
                            limits = ControlText(page, CViewPage::kLimitsEdit);
                            CheckDlgButton(page, CViewPage::kFormulasBox, BST_CHECKED);
                            CheckDlgButton(page, CViewPage::kGridLinesBox, BST_UNCHECKED);
                            // Entry 0 of the scroll bar list is Off, which reads back as 0 below.
                            ChooseComboEntry(page, CViewPage::kVScrollList, 0);
                            return true;
                        },
                        Type(CViewPage::kScaleEdit, "150"), Type(CViewPage::kFixedRowsEdit, "$21:$22"),
                        Type(CViewPage::kFixedColsEdit, "G"), Type(CViewPage::kLimitsEdit, "F20:H30"),
                        Press(IDOK)}),
              0);
    EXPECT_EQ(fixedRows, "") << "nothing frozen";
    EXPECT_EQ(limits, "A1:E10");
    int value = -1, count = -1;
    ASSERT_EQ(SSGetShowFormulas(m_hss, &value), 0);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(SSGetShowGridLines(m_hss, &value), 0);
    EXPECT_EQ(value, 0);
    ASSERT_EQ(SSGetShowVScrollBar(m_hss, &value), 0);
    EXPECT_EQ(value, 0);
    ASSERT_EQ(SSGetViewScale(m_hss, &value), 0);
    EXPECT_EQ(value, 150);
    // The four getters share one signature, so a table can hold them. F20:H30 splits into rows 20
    // to 30 and columns 6 (F) to 8 (H).
    const struct {
        const char* name;
        int (*get)(HSS, int*);
        int expected;
    } limitCases[] = {{"min row", SSGetMinRow, 20},
                      {"max row", SSGetMaxRow, 30},
                      {"min col", SSGetMinCol, 6},
                      {"max col", SSGetMaxCol, 8}};
    for (const auto& c : limitCases) {
        ASSERT_EQ(c.get(m_hss, &value), 0);
        EXPECT_EQ(value, c.expected) << c.name;
    }
    // Frozen rows are kept as a first row and a count, so $21:$22 becomes 21 and 2. The single
    // column G becomes 7 and 1.
    ASSERT_EQ(SSGetFixedRow(m_hss, &value, &count), 0);
    EXPECT_EQ(value, 21);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(SSGetFixedCol(m_hss, &value, &count), 0);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(count, 1);
}

TEST_F(FormatObjectSheetTest, FromTheDesignerTheScrollBarsAndSelectionsAreLeftAlone) {
    // The two scroll bars get opposite values, so a page that wrote one fixed value to both on OK
    // would be caught.
    ASSERT_EQ(SSSetShowVScrollBar(m_hss, 0), 0);
    ASSERT_EQ(SSSetShowHScrollBar(m_hss, 1), 0);
    ASSERT_EQ(SSSetShowSelections(m_hss, 0), 0);
    const int lists[] = {CViewPage::kScrollBarGroup, CViewPage::kVScrollList, CViewPage::kHScrollList,
                         CViewPage::kSelectionsList, CViewPage::kSelectionsLabel};
    for (bool designer : {true, false}) {
        SCOPED_TRACE(designer ? "designer" : "end user");
        std::vector<bool> shown;
        int vertical = -1;
        EXPECT_EQ(RunSheet(ZT_VIEW_PAGE, designer,
                           {[&](HWND dialog) {
                                HWND page = VisiblePage(dialog);
                                // IsWindowVisible also depends on the parent windows, so the
                                // controls are examined while the dialog is on screen.
                                for (int id : lists)
                                    shown.push_back(IsWindowVisible(GetDlgItem(page, id)) != FALSE);
                                vertical = static_cast<int>(
                                    SendDlgItemMessageA(page, CViewPage::kVScrollList, CB_GETCURSEL, 0, 0));
                                return true;
                            },
                            Press(IDOK)}),
                  0);
        // One flag is expected for each of the five controls: false for the designer, true for the
        // end user.
        EXPECT_EQ(shown, std::vector<bool>(std::size(lists), !designer));
        if (!designer) {
            EXPECT_EQ(vertical, 0) << "Off";
        }
        // OK must leave the three settings alone in both modes: hidden controls must not write
        // them, and visible ones must write back what they loaded.
        int value = -1;
        ASSERT_EQ(SSGetShowVScrollBar(m_hss, &value), 0);
        EXPECT_EQ(value, 0);
        ASSERT_EQ(SSGetShowHScrollBar(m_hss, &value), 0);
        EXPECT_EQ(value, 1);
        ASSERT_EQ(SSGetShowSelections(m_hss, &value), 0);
        EXPECT_EQ(value, 0);
    }
}

TEST_F(FormatObjectSheetTest, TheEditAndSelectionPagesSetEachPermission) {
    // Each row ties a check box to the tab that holds it and to the getter of the setting it must
    // change, so a box wired to another setting shows up in its own case.
    const struct {
        const char* tab;
        int box;
        int (*get)(HSS, int*);
    } cases[] = {
        {"Edit", CEditOptionsPage::kArrowsBox, SSGetAllowArrows},
        {"Edit", CEditOptionsPage::kDeleteBox, SSGetAllowDelete},
        {"Edit", CEditOptionsPage::kTabsBox, SSGetAllowTabs},
        {"Edit", CEditOptionsPage::kInCellEditingBox, SSGetAllowInCellEditing},
        {"Edit", CEditOptionsPage::kEnterMovesDownBox, SSGetEnterMovesDown},
        {"Edit", CEditOptionsPage::kResizeBox, SSGetAllowResize},
        {"Edit", CEditOptionsPage::kFillRangeBox, SSGetAllowFillRange},
        {"Edit", CEditOptionsPage::kMoveRangeBox, SSGetAllowMoveRange},
        {"Edit", CEditOptionsPage::kEditHeadersBox, SSGetAllowEditHeaders},
        {"Edit", CEditOptionsPage::kFormulasBox, SSGetAllowFormulas},
        {"Selection", CSheetOptionsPage::kSelectionsBox, SSGetAllowSelections},
        {"Selection", CSheetOptionsPage::kObjectSelectionsBox, SSGetAllowObjSelections},
        {"Selection", CSheetOptionsPage::kRowModeBox, SSGetRowMode},
    };
    // The dialog is opened anew for each row on the same view. Earlier rows leave their settings
    // flipped, so the current value is read first instead of assuming a default.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " " + std::to_string(c.box));
        int before = -1;
        ASSERT_EQ(c.get(m_hss, &before), 0);
        int shown = -1;
        EXPECT_EQ(RunSheet(ZT_ALL_PAGES, false,
                           {ShowTab(c.tab),
                            [&](HWND dialog) {
                                HWND page = VisiblePage(dialog);
                                shown = IsDlgButtonChecked(page, c.box) == BST_CHECKED ? 1 : 0;
                                // The box is set to the opposite of the stored value. A setting of
                                // 1 must be shown checked, is unchecked here, and must read 0
                                // after OK.
                                CheckDlgButton(page, c.box, before ? BST_UNCHECKED : BST_CHECKED);
                                return true;
                            },
                            Press(IDOK)}),
                  0);
        EXPECT_EQ(shown, before ? 1 : 0);
        int after = -1;
        ASSERT_EQ(c.get(m_hss, &after), 0);
        EXPECT_EQ(after, before ? 0 : 1);
    }
}

} // namespace
