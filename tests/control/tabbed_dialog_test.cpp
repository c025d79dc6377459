// The tabbed dialog host as a person drives it: the layout around the largest page,
// the page it opens on, tab changes that validate the page left, OK and Cancel, and
// the host's page limit. Tab changes are a TCM_SETCURSEL followed by the TCN_SELCHANGE
// a click would send (the tab control sends none for TCM_SETCURSEL).
#include "dialogs/tabbed_dialog.h"

#include "control/module_entry.h"
#include "foundation/data_exchange.h"
#include "foundation/module_state.h"

#include "control_test_support.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each page id serves twice: FixturePage returns it both as the template id and as the caption id,
// so the test resources need both under the same number.
constexpr UINT kTitle = 3100;
constexpr UINT kFirst = 3101;
constexpr UINT kSecond = 3102;
constexpr UINT kThird = 3103;
constexpr UINT kFourth = 3104;
constexpr int kNumberEdit = 101;
// The driver is built with this text and the layout test compares the host's window text with it,
// so it has to stay equal to the title that kTitle yields.
const char* const kCaption = "Tabbed test";

/// A page of the fixture templates; records the order in which pages were told OK.
class FixturePage : public CSSDialogPage {
public:
    explicit FixturePage(UINT id, std::vector<UINT>* okOrder = nullptr) : m_id(id), m_okOrder(okOrder) {}
    UINT PageTemplateId() const override { return m_id; }
    UINT PageCaptionId() const override { return m_id; }
    // The base handler runs first and the id is noted after it. Pages built without a vector, as
    // in the page limit test, record nothing.
    void OnOK() override {
        CSSDialogPage::OnOK();
        if (m_okOrder != nullptr)
            m_okOrder->push_back(m_id);
    }

private:
    UINT m_id;
    // Not owned. It points at the okOrder of the dialog that holds the page, so that vector must
    // outlive the page.
    std::vector<UINT>* m_okOrder;
};

/// The first page: a number from 1 to 10.
class NumberPage : public FixturePage {
public:
    using FixturePage::FixturePage;
    // The starting value lies inside the range and is what the edit must show when the dialog
    // opens.
    int32_t number = 3;
    // The transfer comes before the range check, so on validation the check sees what was just
    // typed: 42 in the edit reaches number and then fails against 1 to 10. In the other order the
    // old value would be checked.
    void DoDataExchange(CSSDataExchange* exchange) override {
        exchange->TextInt(kNumberEdit, number);
        exchange->RangeInt(number, 1, 10);
    }
};

/// A concrete dialog of the fixture pages, with its class's remembered page.
class FixtureDialog : public CSSTabbedDialog {
public:
    // Static, so it outlives each dialog object and carries the page from one run to the next.
    // Zero is the state in which nothing has been remembered.
    static inline UINT s_lastPage = 0;

    // An id equal to kFirst adds the number page at once, while the others are only collected here
    // and added by the second loop. The number page is therefore at index 0 wherever it stands in
    // the list: {kSecond, kFirst} would still give kFirst, kSecond. An empty list gives a host
    // without pages.
    explicit FixtureDialog(std::vector<UINT> ids)
        : CSSTabbedDialog(kTitle, nullptr), first(kFirst, &okOrder) {
        for (UINT id : ids) {
            if (id == kFirst) {
                AddPage(&first);
            } else {
                others.emplace_back(id, &okOrder);
            }
        }
        for (FixturePage& page : others)
            AddPage(&page);
    }

    // Declared before the pages, so it is built before them and destroyed after them; they hold
    // its address.
    std::vector<UINT> okOrder;
    NumberPage first;
    // A deque does not move its elements when another is appended, so the page addresses given to
    // AddPage stay good.
    std::deque<FixturePage> others;

protected:
    // Handing out the address lets the host both read the page to open on and write back the page
    // it was left on.
    UINT* GetLastPageStore() override { return &s_lastPage; }
};

HWND Tabs(HWND dialog) {
    return GetDlgItem(dialog, CSSTabbedDialog::kTabControlId);
}

int SelectedTab(HWND dialog) {
    return static_cast<int>(SendMessageA(Tabs(dialog), TCM_GETCURSEL, 0, 0));
}

/// Selects a tab as a click on it would.
void ClickTab(HWND dialog, int index) {
    // The selection moves before the notification goes out, as in a real click. When the host
    // refuses the change it therefore has to put the old tab back itself.
    SendMessageA(Tabs(dialog), TCM_SETCURSEL, index, 0);
    // WM_NOTIFY carries only the header's address. A local is enough because SendMessage returns
    // after the host has handled it.
    NMHDR header{Tabs(dialog), CSSTabbedDialog::kTabControlId, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, CSSTabbedDialog::kTabControlId, reinterpret_cast<LPARAM>(&header));
}

// GetWindowRect gives screen coordinates. The rectangle is mapped as two points into the dialog's
// client area, so results for different children can be compared directly.
RECT InDialog(HWND window, HWND dialog) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

/// The indexes of the visible pages.
std::vector<int> VisiblePages(const FixtureDialog& dialog) {
    std::vector<int> visible;
    // IsWindowVisible also looks at the parents, so a page counts only while the host itself is
    // shown.
    for (int i = 0; i < dialog.GetPageCount(); ++i)
        if (IsWindowVisible(dialog.GetPage(i)->GetSafeHwnd()))
            visible.push_back(i);
    return visible;
}

/// A step that a nested modal loop of its own (a message box it provokes) does not run
/// again: the driver's timer also ticks inside that loop.
DialogDriver::Step NotReentered(std::function<bool(HWND)> step) {
    // The flag is shared through a pointer because std::function may copy the closure, and every
    // copy must see the same state.
    auto running = std::make_shared<bool>(false);
    return [step = std::move(step), running](HWND dialog) {
        // While the box provoked by a 42 is open, a tick lands here and gets "not done" back.
        // Without this the step would start over inside itself and provoke a second box.
        if (*running)
            return false;
        *running = true;
        const bool done = step(dialog);
        *running = false;
        return done;
    };
}

class TabbedDialogTest : public AttachedModuleTest {
protected:
    // Without the reset, the page remembered by one test would decide where the next test's dialog
    // opens.
    void SetUp() override { FixtureDialog::s_lastPage = 0; }

    /// Runs the dialog, driving it with `steps`; its result.
    static INT_PTR Run(FixtureDialog& dialog, std::vector<DialogDriver::Step> steps) {
        // The driver must exist before DoModal, which blocks until the dialog has ended; the steps
        // run from inside that call.
        DialogDriver driver(kCaption, std::move(steps));
        const INT_PTR result = dialog.DoModal();
        // Catches a dialog that ended before its steps were through, whose expectations would
        // otherwise be skipped unnoticed.
        EXPECT_TRUE(driver.Finished());
        return result;
    }
};

TEST_F(TabbedDialogTest, EveryPageSitsAtOneOriginInATabControlThatFitsTheLargest) {
    FixtureDialog dialog({kFirst, kSecond, kThird});
    const INT_PTR result =
        Run(dialog, {[&](HWND host) {
                EXPECT_EQ(WindowText(host), kCaption);
                HWND tabs = Tabs(host);
                EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
                LONG largestWidth = 0, largestHeight = 0;
                const RECT firstPage = InDialog(dialog.GetPage(0)->GetSafeHwnd(), host);
                for (int i = 0; i < 3; ++i) {
                    HWND page = dialog.GetPage(i)->GetSafeHwnd();
                    // The pages are children of the host and so siblings of the tab control, which
                    // is why all positions are compared in the host's coordinates.
                    EXPECT_EQ(GetParent(page), host);
                    const RECT rect = InDialog(page, host);
                    EXPECT_EQ(rect.left, firstPage.left) << i;
                    EXPECT_EQ(rect.top, firstPage.top) << i;
                    RECT client{};
                    GetClientRect(page, &client);
                    largestWidth = std::max(largestWidth, client.right);
                    largestHeight = std::max(largestHeight, client.bottom);
                }
                // The third page is the tallest and the second the widest (160 x 60, 120 x 90).
                RECT units{0, 0, 160, 90};
                // Dialog units depend on the page's font. With base units of 6 by 13 pixels, 160 x
                // 90 becomes 160*6/4 = 240 by 90*13/8 = 146 pixels.
                MapDialogRect(dialog.GetPage(0)->GetSafeHwnd(), &units);
                EXPECT_EQ(largestWidth, units.right);
                EXPECT_EQ(largestHeight, units.bottom);

                const RECT tabRect = InDialog(tabs, host);
                // One edge on either side of the page: with an edge of 2 pixels, a 240 pixel page
                // needs a control 244 wide and starts 2 pixels in.
                EXPECT_EQ(tabRect.right - tabRect.left, largestWidth + 2 * GetSystemMetrics(SM_CXEDGE));
                EXPECT_EQ(firstPage.left, tabRect.left + GetSystemMetrics(SM_CXEDGE));
                RECT tab{};
                SendMessageA(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
                // tab.bottom is the lower end of the tab strip. With a strip ending at 21 and an
                // edge of 2, the page starts 23 pixels below the control's top.
                EXPECT_EQ(firstPage.top, tabRect.top + tab.bottom + GetSystemMetrics(SM_CYEDGE));
                EXPECT_EQ(tabRect.bottom - tabRect.top,
                          largestHeight + tab.bottom + 2 * GetSystemMetrics(SM_CYEDGE));

                // The buttons keep the template's margins from the tab control (6 units
                // below it, OK's right edge 54 units left of its right edge).
                const RECT ok = InDialog(GetDlgItem(host, IDOK), host);
                // Not a real area: right and bottom merely carry the two distances through
                // MapDialogRect, this time in the host's own units.
                RECT margins{0, 0, 54, 6};
                MapDialogRect(host, &margins);
                EXPECT_EQ(ok.top - tabRect.bottom, margins.bottom);
                EXPECT_EQ(tabRect.right - ok.right, margins.right);
                RECT client{};
                GetClientRect(host, &client);
                EXPECT_GE(client.right, tabRect.right);
                EXPECT_GE(client.bottom, ok.bottom);

                EXPECT_EQ(VisiblePages(dialog), std::vector<int>{0});
                EXPECT_EQ(GetFocus(), tabs);
                // Closing the dialog is part of the step, since DoModal would not return
                // otherwise.
                PressButton(host, IDCANCEL);
                return true;
            }});
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(TabbedDialogTest, CancelOnTheThirdTabOpensTheNextDialogThereAndAMissingPageOpensTheFirst) {
    {
        // The block destroys this dialog before the next one is built, so only s_lastPage links
        // the two runs.
        FixtureDialog dialog({kFirst, kSecond, kThird});
        EXPECT_EQ(Run(dialog, {[&](HWND host) {
                          ClickTab(host, 2);
                          EXPECT_EQ(dialog.GetCurrentPage(), 2);
                          EXPECT_EQ(VisiblePages(dialog), std::vector<int>{2});
                          PressButton(host, IDCANCEL);
                          return true;
                      }}),
                  IDCANCEL);
        EXPECT_EQ(FixtureDialog::s_lastPage, kThird) << "Cancel remembers the page as OK does";
    }
    {
        FixtureDialog dialog({kFirst, kSecond, kThird});
        EXPECT_EQ(Run(dialog, {[&](HWND host) {
                          EXPECT_EQ(SelectedTab(host), 2);
                          EXPECT_EQ(VisiblePages(dialog), std::vector<int>{2});
                          PressButton(host, IDCANCEL);
                          return true;
                      }}),
                  IDCANCEL);
    }
    // An id that none of the three pages has, so looking it up must fail and fall back to index 0.
    FixtureDialog::s_lastPage = kFourth;
    FixtureDialog without({kFirst, kSecond, kThird});
    EXPECT_EQ(Run(without, {[&](HWND host) {
                      EXPECT_EQ(SelectedTab(host), 0) << "the remembered page is not in this run";
                      EXPECT_EQ(VisiblePages(without), std::vector<int>{0});
                      PressButton(host, IDCANCEL);
                      return true;
                  }}),
              IDCANCEL);
    // The stale kFourth has been replaced by the page that was really shown.
    EXPECT_EQ(FixtureDialog::s_lastPage, kFirst);
}

TEST_F(TabbedDialogTest, AnOutOfRangeValueKeepsItsTabUntilMendedThenOkAppliesEveryPageInOrder) {
    FixtureDialog dialog({kFirst, kSecond, kThird});
    const std::string message = "Please enter a number between 1 and 10.";
    const INT_PTR result = Run(dialog, {NotReentered([&](HWND host) {
                                   HWND page = dialog.GetPage(0)->GetSafeHwnd();
                                   EXPECT_EQ(GetDlgItemInt(page, kNumberEdit, nullptr, TRUE), 3u)
                                       << "the page loaded its value";
                                   SetDlgItemTextA(page, kNumberEdit, "42");
                                   {
                                       // The answerer is in place before the click because
                                       // ClickTab does not return until the message box is closed.
                                       // Its block limits it to this one box.
                                       MessageBoxAnswerer answerer({message});
                                       ClickTab(host, 1);
                                   }
                                   // ClickTab had already moved the control to tab 1, so a 0 here
                                   // shows that the host moved it back.
                                   EXPECT_EQ(SelectedTab(host), 0);
                                   EXPECT_EQ(dialog.GetCurrentPage(), 0);
                                   EXPECT_EQ(VisiblePages(dialog), std::vector<int>{0});
                                   {
                                       MessageBoxAnswerer answerer({message});
                                       PressButton(host, IDOK);
                                   }
                                   EXPECT_TRUE(IsWindow(host)) << "OK validated the current page and stayed";
                                   // Validation comes before any page is told OK, so a refused OK
                                   // leaves no page half applied.
                                   EXPECT_TRUE(dialog.okOrder.empty());
                                   // With 7 the page may be left, and leaving it stores the value:
                                   // number is 7 at the end although OK is pressed on the second
                                   // tab.
                                   SetDlgItemTextA(page, kNumberEdit, "7");
                                   ClickTab(host, 1);
                                   EXPECT_EQ(dialog.GetCurrentPage(), 1);
                                   EXPECT_EQ(VisiblePages(dialog), std::vector<int>{1});
                                   PressButton(host, IDOK);
                                   return true;
                               })});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.first.number, 7);
    // The third page was never opened, yet it is told OK as well, in the order the pages were
    // added.
    EXPECT_EQ(dialog.okOrder, (std::vector<UINT>{kFirst, kSecond, kThird}));
    EXPECT_EQ(FixtureDialog::s_lastPage, kSecond);
}

TEST_F(TabbedDialogTest, APageWithoutATemplateEndsTheDialogBeforeItShows) {
    // No template exists under 3199. DoModal fails by itself, so no driver is needed to close
    // anything.
    FixtureDialog dialog({kFirst, 3199});
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(FixtureDialog::s_lastPage, 0u) << "nothing was shown, nothing remembered";
}

TEST_F(TabbedDialogTest, TheHostRefusesAnEleventhPage) {
    FixtureDialog dialog({});
    std::deque<FixturePage> pages;
    // One page more than the limit of ten; pages[10] is the one that must be refused.
    for (int i = 0; i < 11; ++i)
        pages.emplace_back(kSecond);
    for (int i = 0; i < CSSTabbedDialog::kMaxPages; ++i)
        EXPECT_TRUE(dialog.AddPage(&pages[i])) << i;
    EXPECT_FALSE(dialog.AddPage(&pages[10]));
    EXPECT_FALSE(dialog.AddPage(nullptr));
    EXPECT_EQ(dialog.GetPageCount(), CSSTabbedDialog::kMaxPages);
    // The refused calls left the list untouched: index 9 is still the last page, and an index past
    // the end yields null.
    EXPECT_EQ(dialog.GetPage(9), &pages[9]);
    EXPECT_EQ(dialog.GetPage(10), nullptr);
}

} // namespace
