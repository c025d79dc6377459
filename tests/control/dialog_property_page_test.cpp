// A page that is also a property page: taking the control object, applying its values
// and reloading afterwards through its own window, and an apply whose writes take the
// page's window away.
#include "dialogs/property_page.h"

#include "control/module_entry.h"
#include "control/property_page_control.h"
#include "foundation/data_exchange.h"
#include "foundation/module_state.h"
#include "view/link_object.h"

#include "control_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace {

// Runs a property page against a plain COM object in place of the control, and checks what the
// page asks of the functions installed through SetPropertyPageControl: one finds a view for the
// object, the other refreshes it. Every test gets its own host window and object; a test that
// wants an answer calls AnswerForAnyObject first, and TearDown installs the usual functions again.
// An apply is followed in two stages, because its reload is posted to the page's window and
// happens only when the test dispatches that message.
constexpr UINT kPageTemplate = 3101;
constexpr int kNumberEdit = 101;

/// Stands for the control's view: the pages only pass it on.
alignas(16) char g_viewStandIn[16];
// No CSSView is ever built in the buffer, so the pointer may be compared and handed on, but
// nothing may call through it.
CSSView* StandInView() {
    return reinterpret_cast<CSSView*>(g_viewStandIn);
}

int g_refreshes = 0;
CSSView* AnyObjectsView(IUnknown*) {
    return StandInView();
}
void CountRefresh(IUnknown*) {
    ++g_refreshes;
}

class NumberPropertyPage final : public CSSPropertyPage {
public:
    int32_t number = 0;
    std::vector<WPARAM> loads;
    bool destroyWindowOnOK = false;

    NumberPropertyPage() { ResetDefaults(); }
    UINT PageTemplateId() const override { return kPageTemplate; }
    UINT PageCaptionId() const override { return kPageTemplate; }
    void ResetDefaults() override { number = 5; }
    BOOL LoadFromBook(WPARAM flag) override {
        // Reads no book, since the view behind the page is only a buffer; the recorded flags show
        // how often and in what order the page loaded.
        loads.push_back(flag);
        return TRUE;
    }
    void DoDataExchange(CSSDataExchange* exchange) override {
        exchange->TextInt(kNumberEdit, number);
        // Has to follow TextInt, which fills number from the edit: 8 passes, while 11 brings up
        // the range message and fails the apply.
        exchange->RangeInt(number, 1, 10);
    }
    void OnOK() override {
        CSSPropertyPage::OnOK();
        if (destroyWindowOnOK)
            DestroyWindow(); // the frame takes the page away while the values are written
    }
};

/// A message of the thread's queue that names no window.
bool ThreadMessagePending(UINT message) {
    MSG found;
    // The handle -1 limits the search to messages posted with no window, which is where
    // PostMessage puts one given a null handle. PM_REMOVE takes it out, so that it cannot turn up
    // in a later test.
    return PeekMessageA(&found, reinterpret_cast<HWND>(-1), message, message, PM_REMOVE) != FALSE;
}

class DialogPropertyPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitModule(Exe());
        ASSERT_TRUE(IsModuleStarted());
    }
    static void TearDownTestSuite() {
        ExitModule();
        FreeResourceLibrary();
    }
    void SetUp() override {
        g_refreshes = 0;
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr));
        ASSERT_EQ(NewLinkObject(&m_object), S_OK) << "any COM object stands for the control";
    }
    void TearDown() override {
        m_object->Release();
        m_host.DestroyWindow();
        // The installed functions outlast the test that set them, so they are put back even after
        // tests that never replaced them.
        InstallPropertyPageControl();
    }

    static void AnswerForAnyObject() {
        PropertyPageControl control;
        control.viewOf = AnyObjectsView;
        control.refresh = CountRefresh;
        SetPropertyPageControl(control);
    }

    CSSWindow m_host;
    IZtLink* m_object = nullptr;
};

TEST_F(DialogPropertyPageTest, AnObjectWithoutTheControlsInterfaceHasNoViewToLoadFrom) {
    NumberPropertyPage page;
    EXPECT_FALSE(page.SetObject(m_object, 0));
    EXPECT_EQ(page.GetView(), nullptr);
    EXPECT_EQ(page.GetControl(), m_object) << "the object is held all the same";
    EXPECT_FALSE(page.Apply(m_object, 0));
    EXPECT_TRUE(page.loads.empty());
}

TEST_F(DialogPropertyPageTest, ApplyWritesTheValuesRefreshesTheControlAndReloadsThroughThePageWindow) {
    AnswerForAnyObject();
    NumberPropertyPage page;
    ASSERT_TRUE(page.SetObject(m_object, 4));
    EXPECT_EQ(page.GetView(), StandInView());
    EXPECT_EQ(page.loads, std::vector<WPARAM>{4});
    ASSERT_TRUE(page.CreatePage(&m_host));
    SetDlgItemTextA(page.GetSafeHwnd(), kNumberEdit, "8");
    // The typed 8 reaches number and the refresh is counted before Apply returns, but loads still
    // holds only the 4 from SetObject.
    ASSERT_TRUE(page.Apply(m_object, 2));
    EXPECT_EQ(page.number, 8);
    EXPECT_EQ(g_refreshes, 1);
    MSG reload{};
    ASSERT_TRUE(PeekMessageA(&reload, page.GetSafeHwnd(), kReloadPageMessage, kReloadPageMessage, PM_REMOVE));
    DispatchMessageA(&reload);
    EXPECT_EQ(page.loads, (std::vector<WPARAM>{4, 2})) << "the page reloaded with the apply's flag";

    SetDlgItemTextA(page.GetSafeHwnd(), kNumberEdit, "11");
    {
        // The answerer must exist before Apply, because the message box is modal and Apply does
        // not return until it is answered.
        MessageBoxAnswerer answerer({"Please enter a number between 1 and 10."});
        EXPECT_FALSE(page.Apply(m_object, 2)) << "an invalid value is not applied";
    }
    EXPECT_EQ(g_refreshes, 1);
    EXPECT_FALSE(
        PeekMessageA(&reload, page.GetSafeHwnd(), kReloadPageMessage, kReloadPageMessage, PM_REMOVE));
    page.DestroyWindow();
}

// OnOK destroys the window while Apply is still running, so Apply has to look at its window again
// before posting. SetObject is not called here, which is why loads has to stay empty.
TEST_F(DialogPropertyPageTest, AnApplyWhoseWritesTookThePageWindowAwayPostsNothing) {
    AnswerForAnyObject();
    NumberPropertyPage page;
    ASSERT_TRUE(page.CreatePage(&m_host));
    page.destroyWindowOnOK = true;
    EXPECT_TRUE(page.Apply(m_object, 1));
    EXPECT_EQ(page.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(ThreadMessagePending(kReloadPageMessage)) << "the reload went to the thread, not to a page";
    EXPECT_TRUE(page.loads.empty());
}

} // namespace
