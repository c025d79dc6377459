// The dialog launchers' checks before a dialog opens, and the base of dialog pages,
// with the module attached as this program.
#include "control/module_entry.h"
#include "control_test_support.h"
#include "dialogs/dialog_launch.h"
#include "dialogs/dialog_page.h"
#include "foundation/data_exchange.h"
#include "foundation/resource_strings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

namespace {

// The page tests need a dialog template with this id that holds an edit control numbered 101, and
// a string resource 3002 that reads "Test page". If the resources change, these three numbers must
// change with them.
constexpr UINT kPageTemplate = 3001;
constexpr UINT kPageCaption = 3002;
constexpr int kPageEdit = 101;

class DialogLaunchTest : public AttachedModuleTest {};

// Each row feeds one launcher and one state to the check and pins three outcomes. Message and
// result are separate because they can differ: protected format cells gives the locked message but
// result SSErrorNone, while format object without exactly one object gives SSErrorSelection as its
// result and no message. Order matters when two checks fail: replace with two ranges on a
// protected sheet reports the ranges, sort in the same state reports the protection. For format
// cells, bit 31 passes beside one page (0x80000001) but not beside all seven (0x8000007F).
TEST_F(DialogLaunchTest, ChecksFollowTheLauncher) {
    struct Case {
        const char* name;
        DialogLauncher launcher;
        DialogLaunchState state;
        SSErrorCode message;
        SSErrorCode result;
        bool proceed;
    };
    // State fields: protected, ranges, objects, can paste, page mask.
    const Case cases[] = {
        {"column width", DialogLauncher::ColWidth, {false, 1, 0, true, 0}, SSErrorNone, SSErrorNone, true},
        {"column width, protected",
         DialogLauncher::ColWidth,
         {true, 1, 0, true, 0},
         SSErrorLockedDocCannotBeModified,
         SSErrorLockedDocCannotBeModified,
         false},
        {"define name, protected",
         DialogLauncher::DefinedName,
         {true, 1, 0, true, 0},
         SSErrorLockedDocCannotBeModified,
         SSErrorLockedDocCannotBeModified,
         false},
        {"find, no range",
         DialogLauncher::Find,
         {false, 0, 0, true, 0},
         SSErrorSelection,
         SSErrorSelection,
         false},
        {"find, two ranges",
         DialogLauncher::Find,
         {false, 2, 0, true, 0},
         SSErrorOnlyOneRange,
         SSErrorOnlyOneRange,
         false},
        {"find, protected", DialogLauncher::Find, {true, 1, 0, true, 0}, SSErrorNone, SSErrorNone, true},
        {"replace, protected",
         DialogLauncher::Replace,
         {true, 1, 0, true, 0},
         SSErrorLockedDocCannotBeModified,
         SSErrorLockedDocCannotBeModified,
         false},
        {"replace, two ranges, protected",
         DialogLauncher::Replace,
         {true, 2, 0, true, 0},
         SSErrorOnlyOneRange,
         SSErrorOnlyOneRange,
         false},
        {"insert, two ranges",
         DialogLauncher::Insert,
         {false, 2, 0, true, 0},
         SSErrorOnlyOneRange,
         SSErrorOnlyOneRange,
         false},
        {"format cells, protected",
         DialogLauncher::FormatCells,
         {true, 1, 0, true, 1},
         SSErrorLockedDocCannotBeModified,
         SSErrorNone,
         false},
        {"format cells, no page of its own",
         DialogLauncher::FormatCells,
         {false, 1, 0, true, 128},
         SSErrorNone,
         SSErrorBadArgument,
         false},
        {"format cells, every page and bit 31",
         DialogLauncher::FormatCells,
         {false, 1, 0, true, 0x8000007F},
         SSErrorNone,
         SSErrorBadArgument,
         false},
        {"format cells, every page",
         DialogLauncher::FormatCells,
         {false, 1, 0, true, 0x7F},
         SSErrorNone,
         SSErrorNone,
         true},
        {"format cells, one page and bit 31",
         DialogLauncher::FormatCells,
         {false, 1, 0, true, 0x80000001},
         SSErrorNone,
         SSErrorNone,
         true},
        {"format object, no object",
         DialogLauncher::FormatObject,
         {false, 1, 0, true, 16},
         SSErrorNone,
         SSErrorSelection,
         false},
        {"format object, two objects",
         DialogLauncher::FormatObject,
         {false, 1, 2, true, 128},
         SSErrorNone,
         SSErrorSelection,
         false},
        {"format object, one object",
         DialogLauncher::FormatObject,
         {false, 1, 1, true, 512},
         SSErrorNone,
         SSErrorNone,
         true},
        {"format object, cells page",
         DialogLauncher::FormatObject,
         {false, 1, 1, true, 1},
         SSErrorNone,
         SSErrorBadArgument,
         false},
        {"format sheet",
         DialogLauncher::FormatSheet,
         {false, 1, 0, true, 65536},
         SSErrorNone,
         SSErrorNone,
         true},
        {"format sheet, options page",
         DialogLauncher::FormatSheet,
         {false, 1, 0, true, 1024},
         SSErrorNone,
         SSErrorBadArgument,
         false},
        {"options", DialogLauncher::Options, {false, 1, 0, true, 4096}, SSErrorNone, SSErrorNone, true},
        {"options, protected",
         DialogLauncher::Options,
         {true, 1, 0, true, 4096},
         SSErrorLockedDocCannotBeModified,
         SSErrorNone,
         false},
        {"paste special, nothing to paste",
         DialogLauncher::PasteSpecial,
         {false, 1, 0, false, 0},
         SSErrorNothingToPaste,
         SSErrorNothingToPaste,
         false},
        {"sort, two ranges",
         DialogLauncher::Sort,
         {false, 2, 0, true, 0},
         SSErrorOnlyOneRange,
         SSErrorOnlyOneRange,
         false},
        {"sort, protected",
         DialogLauncher::Sort,
         {true, 1, 0, true, 0},
         SSErrorLockedDocCannotBeModified,
         SSErrorLockedDocCannotBeModified,
         false},
        // The sort looks at protection before the selection, and knows no message for
        // an empty selection but 14.
        {"sort, protected, no range",
         DialogLauncher::Sort,
         {true, 0, 0, true, 0},
         SSErrorLockedDocCannotBeModified,
         SSErrorLockedDocCannotBeModified,
         false},
        {"sort, protected, two ranges",
         DialogLauncher::Sort,
         {true, 2, 0, true, 0},
         SSErrorLockedDocCannotBeModified,
         SSErrorLockedDocCannotBeModified,
         false},
        {"sort, no range",
         DialogLauncher::Sort,
         {false, 0, 0, true, 0},
         SSErrorOnlyOneRange,
         SSErrorOnlyOneRange,
         false},
        {"sort", DialogLauncher::Sort, {false, 1, 0, true, 0}, SSErrorNone, SSErrorNone, true},
        {"go to, protected", DialogLauncher::Goto, {true, 2, 0, false, 0}, SSErrorNone, SSErrorNone, true},
    };
    // The EXPECT macros let the loop go on after a mismatch, so one run reports every failing row;
    // the streamed name tells which row it was.
    for (const Case& c : cases) {
        // For "find, two ranges" the state {false, 2, 0, true, 0} must come back with
        // SSErrorOnlyOneRange as both message and result, and proceed false.
        const LaunchCheck check = CheckDialogLaunch(c.launcher, c.state);
        EXPECT_EQ(c.message, check.message) << c.name;
        EXPECT_EQ(c.result, check.result) << c.name;
        EXPECT_EQ(c.proceed, check.proceed) << c.name;
    }
}

// Unlike the table test, this one goes through PrepareDialogLaunch, which also puts the message on
// screen. The answerer must exist before the call, as it stands in for the user who would
// otherwise have to close the box.
TEST_F(DialogLaunchTest, ARefusalShowsItsMessage) {
    MessageBoxAnswerer answerer({"Sheet with protection enabled\ncannot be modified by this command."});
    DialogLaunchState state;
    state.sheetProtected = true;
    state.pageMask = 1;
    const LaunchCheck check = PrepareDialogLaunch(DialogLauncher::FormatCells, state);
    EXPECT_FALSE(check.proceed);
    // The result alone does not reveal this refusal, since it is SSErrorNone just as for a launch
    // that goes ahead. A caller has to look at proceed.
    EXPECT_EQ(SSErrorNone, check.result);
    EXPECT_EQ(1u, answerer.texts().size());

    // A mask refusal returns its code without a message.
    state.sheetProtected = false;
    // An empty mask names no page to open. Protection is cleared first so that the mask is what
    // causes the refusal.
    state.pageMask = 0;
    EXPECT_EQ(SSErrorBadArgument, PrepareDialogLaunch(DialogLauncher::FormatCells, state).result);
    // The count runs over the whole test, so a value still at 1 means the second refusal added no
    // box to the first one's.
    EXPECT_EQ(1u, answerer.texts().size());
}

/// A page with one edit field.
class TestPage : public CSSDialogPage {
public:
    // Both source and target of the exchange: its value fills the edit field on loading and is
    // overwritten on saving.
    char text[32] = "start";
    UINT PageTemplateId() const override { return kPageTemplate; }
    UINT PageCaptionId() const override { return kPageCaption; }
    // One method serves both directions, and IsSaving picks which way the text moves. The edit
    // control is prepared first in either case, because both branches need its window handle.
    void DoDataExchange(CSSDataExchange* exchange) override {
        HWND edit = exchange->PrepareEditCtrl(kPageEdit);
        if (exchange->IsSaving()) {
            // The size counts the terminating null, so at most 31 characters are kept and longer
            // input is cut. sizeof gives 32 here only because text is an array; with a pointer it
            // would give the pointer's size.
            GetWindowTextA(edit, text, sizeof text);
        } else {
            SetWindowTextA(edit, text);
        }
    }
};

class DialogPageTest : public AttachedModuleTest {};

// Follows the text through a page's life: from the member into the control on creation, then from
// the control back into the member on leaving.
TEST_F(DialogPageTest, APageIsCreatedFromItsTemplateAndSavedWhenLeft) {
    CSSWindow host;
    // Without WS_VISIBLE the host stays hidden. The test stops here on failure, since the page
    // needs this window as its parent.
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr));
    TestPage page;
    ASSERT_TRUE(page.CreatePage(&host));
    EXPECT_EQ(kPageTemplate, page.GetTemplateId());
    EXPECT_EQ(host.GetSafeHwnd(), GetParent(page.GetSafeHwnd()));
    char shown[32] = {};
    // Reads the control rather than page.text, which holds "start" whether or not creation ran the
    // loading exchange.
    GetDlgItemTextA(page.GetSafeHwnd(), kPageEdit, shown, sizeof shown);
    EXPECT_STREQ("start", shown);
    EXPECT_EQ("Test page", std::string(ResourceString(page.PageCaptionId()).GetText()));

    // This changes the control only; page.text remains "start" until LeavePage runs the saving
    // exchange.
    SetDlgItemTextA(page.GetSafeHwnd(), kPageEdit, "typed");
    EXPECT_TRUE(page.LeavePage());
    EXPECT_STREQ("typed", page.text);
    // The page goes before its host, because destroying a parent window also destroys its
    // children.
    page.DestroyWindow();
    host.DestroyWindow();
}

// Uses plain TEST rather than the fixture, as the module must not be attached here.
TEST(DialogPageNotStartedTest, NoPageWithoutAStartedModule) {
    // Tests share one process, so an earlier one may have left the module started. The shutdown
    // and the assertion after it establish the precondition whatever ran before.
    ModuleShutdown();
    ASSERT_FALSE(IsModuleStarted());
    TestPage page;
    EXPECT_FALSE(page.CreatePage(nullptr));
    // A failed creation must also leave the page object without a window handle.
    EXPECT_EQ(nullptr, page.GetSafeHwnd());
}

} // namespace
