// The dialog launchers through the API, with the library started and the sheet
// view's launcher installed: which page masks each tabbed dialog takes, what the
// selection and protection let open, and which refusals the user is shown in a real
// message box that the test answers.
#include "dialog_view_test.h"

#include "api/dialog_api.h"
#include "dialogs/format_cells_dialog.h"
#include "dialogs/view_dialog_launcher.h"
#include "foundation/resource_strings.h"
#include "model/object_list.h"
#include "model/sheet.h"
#include "support/thread_dialogs.h"
#include "view/view_test_support.h"

#include <memory>
#include <string>
#include <vector>

namespace {

/// What a tabbed dialog answers once it has run (the tests cancel it).
constexpr int32_t kTabbedDialogRan = 0;

/// Cancels the dialog captioned `caption` if it opens; whether it did.
class CancelTabbedDialog {
public:
    // The launch blocks while its dialog is open, so this object must exist before the launch. The
    // step keeps a pointer to the object, which therefore has to stay where it was built.
    explicit CancelTabbedDialog(const char* caption = "Format Cells")
        : m_driver(caption, {[this](HWND dialog) {
                       // Noted before the button is pressed, since the press closes the dialog.
                       m_opened = true;
                       PressButton(dialog, IDCANCEL);
                       return true;
                   }}) {}
    // Meaningful once the launch has returned; until then false may just mean that the dialog has
    // not come up yet.
    bool Opened() const { return m_opened; }

private:
    // Declared ahead of the driver whose step writes to it: members are built in order and
    // destroyed in reverse, so the flag exists for as long as the driver does.
    bool m_opened = false;
    DialogDriver m_driver;
};

/// A stand-in for a page that lives elsewhere, on a template of the dialog's own.
std::unique_ptr<CSSDialogPage> MakeStandInPage(CellFormatDesc& desc, CSSView& view) {
    // Any valid template will do, because the tests only need the dialog to have a page to show.
    return std::make_unique<CFormatCellsPage>(IDD_PROTECTION_PAGE, desc, view);
}

std::string MessageText(SSErrorCode code) {
    // Error codes double as ids in the string table, so the expected message comes from the same
    // resources as the program's and does not depend on a wording repeated here.
    return ResourceString(static_cast<UINT>(code)).GetText();
}

// Starts each test with one selected range of cells and no selected object. The tests then change
// the selection or the protection and compare the launcher's answer with what appeared on the
// screen.
class DialogApiTest : public LaunchedDialogTest {
protected:
    void SetUp() override {
        LaunchedDialogTest::SetUp();
        SelectRanges(1);
    }

    // Creates an object and either makes it the whole selection or adds it to the present one, so
    // calling with true and then false leaves two selected.
    GraphicObject* SelectNewObject(bool alone) {
        auto* object = new TestObject(&Sheet());
        // The list hands out the id before the object joins it.
        object->SetId(Sheet().Objects().NextFreeId());
        // The list is given the raw pointer, and the test does not delete the object afterwards.
        Sheet().Objects().Append(object);
        if (alone)
            View().GetSelection().SelectObject(object);
        else
            View().GetSelection().AddObject(object);
        return object;
    }
    void SelectRanges(uint32_t count) {
        // The count says how many of these two ranges are used: 0 empties the selection and 2 is
        // the most it may be.
        const CSSRange ranges[] = {CSSRange(0, 0, 1, 1), CSSRange(4, 4, 5, 5)};
        ASSERT_EQ(View().GetSelection().SetRanges(count, ranges), 0);
    }
};

//===-- Page masks -------------------------------------------------------------------===//

struct MaskCase {
    const char* name;
    // The signature shared by the tabbed launchers. The test also compares this pointer to find
    // the dialog's caption.
    int (*launch)(HSS, int);
    int pages;
    // Serves twice: as the launcher's answer and, when it is kTabbedDialogRan, as the sign that
    // the dialog must have opened.
    int32_t expected;
};

// Fixes the third argument at 0, so that this launcher fits the table's signature.
int FormatSheet(HSS hss, int pages) {
    return SSFormatSheetDlg(hss, pages, 0);
}

// A mask has to leave the dialog at least one page. Pages of other dialogs do no harm in
// ZT_ALL_PAGES, but alone they are refused. ZT_ALL_EXCEPT turns the mask round: with one page it
// opens the rest, with every page of the dialog (0x7F for Format Cells, 0x5C00 for Options)
// nothing is left. With no page beside it, it is refused too.
const MaskCase kMaskCases[] = {
    {"cells: number", SSFormatCellsDlg, ZT_NUMBER_PAGE, kTabbedDialogRan},
    {"cells: validation", SSFormatCellsDlg, ZT_VALIDATION_PAGE, kTabbedDialogRan},
    {"cells: every page", SSFormatCellsDlg, ZT_ALL_PAGES, kTabbedDialogRan},
    {"cells: all but number", SSFormatCellsDlg, ZT_ALL_EXCEPT | ZT_NUMBER_PAGE, kTabbedDialogRan},
    {"cells: line style only", SSFormatCellsDlg, ZT_LINE_STYLE_PAGE, SSErrorBadArgument},
    {"cells: no page", SSFormatCellsDlg, 0, SSErrorBadArgument},
    {"cells: all-except alone", SSFormatCellsDlg, ZT_ALL_EXCEPT, SSErrorBadArgument},
    {"cells: all except all of its pages", SSFormatCellsDlg, ZT_ALL_EXCEPT | 0x7F, SSErrorBadArgument},
    {"sheet: edit", FormatSheet, ZT_EDIT_PAGE, kTabbedDialogRan},
    {"sheet: every page", FormatSheet, ZT_ALL_PAGES, kTabbedDialogRan},
    {"sheet: colour only", FormatSheet, ZT_COLOR_PAGE, SSErrorBadArgument},
    {"sheet: all-except alone", FormatSheet, ZT_ALL_EXCEPT, SSErrorBadArgument},
    {"options: general", SSOptionsDlg, ZT_GENERAL_PAGE, kTabbedDialogRan},
    {"options: every page", SSOptionsDlg, ZT_ALL_PAGES, kTabbedDialogRan},
    {"options: all but colour", SSOptionsDlg, ZT_ALL_EXCEPT | ZT_COLOR_PAGE, kTabbedDialogRan},
    {"options: edit only", SSOptionsDlg, ZT_EDIT_PAGE, SSErrorBadArgument},
    {"options: all except all of its pages", SSOptionsDlg, ZT_ALL_EXCEPT | 0x5C00, SSErrorBadArgument},
    {"options: all-except alone", SSOptionsDlg, ZT_ALL_EXCEPT, SSErrorBadArgument},
};

TEST_F(DialogApiTest, EachTabbedDialogTakesTheMasksThatNameItsPages) {
    for (const MaskCase& c : kMaskCases) {
        const char* caption = c.launch == SSFormatCellsDlg ? "Format Cells"
                              : c.launch == SSOptionsDlg   ? "Options"
                                                           : "Format Sheet";
        // A new driver for each case, so an opening seen in one case cannot count for the next.
        CancelTabbedDialog cancel(caption);
        EXPECT_EQ(c.launch(Hss(), c.pages), c.expected) << c.name;
        EXPECT_EQ(cancel.Opened(), c.expected == kTabbedDialogRan) << c.name;
        // Some of these masks are bad as well, so the answer shows that the handle is checked
        // before the mask.
        EXPECT_EQ(c.launch(0, c.pages), SSErrorBadHSS) << c.name;
    }
}

TEST_F(DialogApiTest, FormatObjectNeedsItsPagesAndExactlyOneObject) {
    // The mask is checked before the selection.
    EXPECT_EQ(SSFormatObjectDlg(Hss(), ZT_NAME_PAGE), SSErrorSelection);
    // No object is selected at this point, and still the mask is what gets reported.
    EXPECT_EQ(SSFormatObjectDlg(Hss(), ZT_ALL_EXCEPT), SSErrorBadArgument);
    // The object has a name and nothing else the dialog edits: no fill, line or options.
    SelectNewObject(true);
    // There are two grounds for refusal. A mask that leaves none of the dialog's own pages is a
    // bad argument, as with 0x390 excluded. A mask whose pages do not suit this object is an
    // invalid type: without the name page only pages remain that the object cannot fill.
    // ZT_ALL_PAGES opens because the name page is left.
    const struct {
        int pages;
        int32_t expected;
    } cases[] = {
        {ZT_PATTERNS_PAGE, SSErrorInvalidObjectType},
        {ZT_OPTIONS_PAGE, SSErrorInvalidObjectType},
        {ZT_ALL_PAGES, kTabbedDialogRan},
        {ZT_ALL_EXCEPT | ZT_NAME_PAGE, SSErrorInvalidObjectType},
        {ZT_NUMBER_PAGE, SSErrorBadArgument},
        {ZT_ALL_EXCEPT, SSErrorBadArgument},
        {ZT_ALL_EXCEPT | 0x390, SSErrorBadArgument},
    };
    for (const auto& c : cases) {
        CancelTabbedDialog cancel("Format Object");
        EXPECT_EQ(SSFormatObjectDlg(Hss(), c.pages), c.expected) << c.pages;
        EXPECT_EQ(cancel.Opened(), c.expected == kTabbedDialogRan) << c.pages;
    }
    SelectNewObject(false);
    // The patterns page does not suit these objects either, but with two selected the count is
    // what gets reported.
    EXPECT_EQ(SSFormatObjectDlg(Hss(), ZT_PATTERNS_PAGE), SSErrorSelection);
    EXPECT_EQ(SSFormatObjectDlg(0, ZT_PATTERNS_PAGE), SSErrorBadHSS);
}

TEST_F(DialogApiTest, PatternsFollowTheSelectedObjects) {
    // Without the font and patterns pages Format Cells has nothing to show.
    EXPECT_EQ(SSFormatFontDlg(Hss()), SSErrorSelection);
    EXPECT_EQ(SSFormatPatternDlg(Hss()), SSErrorSelection);
    // The page makers are shared by the whole program and outlive the fixture, so they are taken
    // out again below. Left in place, they would give later tests pages they do not expect.
    SetFormatCellsPageMaker(FormatCellsExternalPage::Font, MakeStandInPage);
    SetFormatCellsPageMaker(FormatCellsExternalPage::Patterns, MakeStandInPage);
    for (int (*launch)(HSS) : {SSFormatFontDlg, SSFormatPatternDlg}) {
        CancelTabbedDialog cancel;
        EXPECT_EQ(launch(Hss()), kTabbedDialogRan);
        EXPECT_TRUE(cancel.Opened()) << "Format Cells with its one page";
    }
    SetFormatCellsPageMaker(FormatCellsExternalPage::Font, nullptr);
    SetFormatCellsPageMaker(FormatCellsExternalPage::Patterns, nullptr);
    SelectNewObject(true);
    // With an object selected, the same command leads to Format Object instead of Format Cells.
    EXPECT_EQ(SSFormatPatternDlg(Hss()), SSErrorInvalidObjectType) << "Format Object: the object has no fill";
    SelectNewObject(false);
    ASSERT_EQ(View().GetSelection().CountObjects(), 2);
    EXPECT_EQ(SSFormatPatternDlg(Hss()), SSErrorSelection) << "two objects: nothing opens";
    EXPECT_EQ(SSFormatPatternDlg(0), SSErrorBadHSS);
    EXPECT_EQ(SSFormatFontDlg(0), SSErrorBadHSS);
}

//===-- Protection and selection -----------------------------------------------------------===//

TEST_F(DialogApiTest, AProtectedSheetIsShownToTheUserAndGivesNoError) {
    Sheet().SetEnableProtection(true);
    ASSERT_TRUE(Sheet().IsProtected());
    const std::string protectedText = MessageText(SSErrorLockedDocCannotBeModified);
    // The lambdas pass masks that open their dialog on an unprotected sheet, so the protection is
    // all that stands in the way.
    const struct {
        const char* name;
        int (*launch)(HSS);
    } launchers[] = {
        {"format cells", [](HSS h) { return SSFormatCellsDlg(h, ZT_ALL_PAGES); }},
        {"format sheet", [](HSS h) { return SSFormatSheetDlg(h, ZT_EDIT_PAGE, 1); }},
        {"options", [](HSS h) { return SSOptionsDlg(h, ZT_COLOR_PAGE); }},
        {"font", SSFormatFontDlg},
        {"column width", SSColWidthDlg},
        {"default column width", SSDefColWidthDlg},
        {"row height", SSRowHeightDlg},
        {"default row height", SSDefRowHeightDlg},
        {"sort", SSSortDlg},
        {"define name", SSDefinedNameDlg},
        {"replace", SSReplaceDlg},
        {"default font", SSFormatDefaultFontDlg},
    };
    for (const auto& l : launchers) {
        SCOPED_TRACE(l.name);
        // Has to be in place before the launch, because the message box holds up the test's thread
        // until it is answered.
        MessageBoxAnswerer answerer({protectedText});
        EXPECT_EQ(l.launch(Hss()), 0);
        // Comparing the whole list also shows that the user sees the message once and not twice.
        EXPECT_EQ(answerer.texts(), std::vector<std::string>{protectedText});
    }
    // A mask naming none of the dialog's pages is the caller's fault, not the user's:
    // the protection is shown first all the same.
    MessageBoxAnswerer answerer({protectedText});
    // On an unprotected sheet this mask gives SSErrorBadArgument. Here the answer is 0, since the
    // protection is dealt with before the mask.
    EXPECT_EQ(SSFormatCellsDlg(Hss(), ZT_ALL_EXCEPT), 0);
}

TEST_F(DialogApiTest, ASelectionTheDialogCannotWorkOnIsShownOrRefused) {
    SelectRanges(0);
    // Makes sure the selection is really empty, or the refusals below would prove nothing.
    ASSERT_EQ(View().CountSelectedRanges(), 0u);
    // The size dialogs refuse an empty selection without a word to the user.
    for (int (*launch)(HSS) : {SSColWidthDlg, SSDefColWidthDlg, SSRowHeightDlg, SSDefRowHeightDlg})
        EXPECT_EQ(launch(Hss()), SSErrorSelection);
    const std::string none = MessageText(SSErrorSelection);
    // Unlike the size dialogs above, these four tell the user and then answer 0 to the caller.
    for (int (*launch)(HSS) : {SSFindDlg, SSReplaceDlg, SSInsertDlg, SSDeleteDlg}) {
        MessageBoxAnswerer answerer({none});
        EXPECT_EQ(launch(Hss()), 0);
    }

    SelectRanges(2);
    const std::string several = MessageText(SSErrorOnlyOneRange);
    // Sort joins the list here: it too works on a single range.
    for (int (*launch)(HSS) : {SSFindDlg, SSReplaceDlg, SSInsertDlg, SSDeleteDlg, SSSortDlg}) {
        MessageBoxAnswerer answerer({several});
        EXPECT_EQ(launch(Hss()), 0);
    }
}

TEST_F(DialogApiTest, SinglePurposeDialogsAnswerNothingOnceTheHandleIsGood) {
    // The answer of these launchers is 0 whether or not a dialog came up, so opening has to be
    // observed separately.
    const struct {
        int (*launch)(HSS);
        bool opens;
    } launchers[] = {{SSColWidthDlg, true},     {SSDefColWidthDlg, true}, {SSRowHeightDlg, true},
                     {SSDefRowHeightDlg, true}, {SSSortDlg, true},        {SSDefinedNameDlg, true},
                     {SSFindDlg, true},         {SSReplaceDlg, true},     {SSInsertDlg, true},
                     {SSDeleteDlg, true},       {SSGotoDlg, true},        {SSFormatDefaultFontDlg, true},
                     {SSFilePageSetupDlg, true}};
    SelectRanges(1);
    for (const auto& l : launchers) {
        bool opened = false;
        {
            // The step writes to `opened` by reference, so the flag is declared outside the block
            // and outlives the driver.
            DialogDriver cancel("", {[&](HWND dialog) {
                                    opened = true;
                                    PressButton(dialog, IDCANCEL);
                                    return true;
                                }});
            EXPECT_EQ(l.launch(Hss()), 0);
        }
        EXPECT_EQ(opened, l.opens);
        EXPECT_EQ(l.launch(0), SSErrorBadHSS);
        // A number that belongs to no view must be refused just as 0 is.
        EXPECT_EQ(l.launch(0x7FFF0001u), SSErrorBadHSS);
    }
}

TEST_F(DialogApiTest, WithoutTheDialogsNothingOpens) {
    // Without a launcher the tabbed dialogs report a general error, while a single-purpose one
    // such as Goto still answers 0. A caller cannot learn from that 0 that nothing opened.
    SetViewDialogLauncher(nullptr);
    EXPECT_EQ(SSFormatCellsDlg(Hss(), ZT_ALL_PAGES), SSErrorGeneral);
    EXPECT_EQ(SSFormatPatternDlg(Hss()), SSErrorGeneral);
    EXPECT_EQ(SSGotoDlg(Hss()), 0);
}

} // namespace
