// The workbook designer's frame: opened modally over a view of the control's workbook,
// driven by WM_COMMAND ids from a thread timer inside its own message loop and closed
// by WM_CLOSE; its placement and bars read back from the registry (RegQueryValueEx in
// the test's own process).
#include "control/module_entry.h"
#include "control_test_support.h"
#include "dialogs/designer_frame.h"
#include "include/zentab.h"
#include "resources/designer_ids.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Step = std::function<void(DesignerFrame&)>;

// Columns count from 1, so a selection from 1 to this number spans a whole row and is treated as a
// range of rows, not of cells.
constexpr int kMaxColsForTest = 256;

/// Runs one step per tick of a thread timer inside the frame's modal loop, then
/// closes the frame with WM_CLOSE. A dialog nobody expected, or a frame still open
/// after a bound, fails the test and is closed.
class FrameScript {
public:
    // The script is built before DoModal. Its ticks arrive once the modal loop dispatches
    // messages, so the steps run while DoModal is still on the stack.
    FrameScript(DesignerFrame& frame, std::vector<Step> steps) : m_frame(frame), m_steps(std::move(steps)) {
        s_current = this;
        // A timer without a window calls back with no pointer of the caller's, so Tick reaches the
        // script through s_current. That allows one live script at a time.
        m_timer = SetTimer(nullptr, 0, 10, &FrameScript::Tick);
    }
    // A copy would stop the same timer a second time and clear s_current while the original still
    // needed it.
    FrameScript(const FrameScript&) = delete;
    FrameScript& operator=(const FrameScript&) = delete;
    // The timer is stopped before the pointer is cleared, and Tick checks the pointer as well. The
    // count then catches a frame that closed while steps were still waiting.
    ~FrameScript() {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
        EXPECT_EQ(m_steps.size(), m_next) << "the frame closed before every step ran";
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        // A step may open a message box, whose own loop keeps dispatching timer ticks. Those ticks
        // are dropped while a step runs, so the next step cannot start inside it.
        if (s_current != nullptr && !s_current->m_running) {
            s_current->RunTick();
        }
    }
    void RunTick() {
        m_running = true;
        // Read again on each tick, because the window does not exist until DoModal creates it and
        // is gone after the close.
        HWND frame = m_frame.GetSafeHwnd();
        // A dialog is looked for before a step is taken. While a MessageBoxAnswerer is active the
        // dialog is its business, and the script leaves it alone.
        if (HWND dialog = FindThreadDialog(); dialog != nullptr && !MessageBoxAnswerer::Active()) {
            ADD_FAILURE() << "unexpected dialog: " << WindowText(dialog);
            PostMessageA(dialog, WM_CLOSE, 0, 0);
        } else if (m_next < m_steps.size() && frame != nullptr) {
            // The index moves on before the step runs, so a step is not repeated. A failed ASSERT
            // inside a step leaves just that step, and the following ones still run.
            m_steps[m_next++](m_frame);
        } else if (frame != nullptr && !m_closeSent) {
            // The close is posted once and handled by the modal loop after this tick has returned,
            // not from inside the timer callback.
            m_closeSent = true;
            PostMessageA(frame, WM_CLOSE, 0, 0);
        } else if (++m_ticksAfterClose > 100 && frame != nullptr) {
            // The counter rises in the condition above, once no step is left and the close was
            // sent, or while there is no window. More than 100 ticks of 10 ms is at least about a
            // second.
            ADD_FAILURE() << "the frame did not close";
            DestroyWindow(frame);
        }
        m_running = false;
    }

    static inline FrameScript* s_current = nullptr;
    DesignerFrame& m_frame;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_running = false;
    bool m_closeSent = false;
    int m_ticksAfterClose = 0;
    UINT_PTR m_timer = 0;
};

// The message is sent, not posted, so the command has finished when this returns, including a
// message box it may open. A zero high word makes it look like a menu choice.
void Command(DesignerFrame& frame, UINT id) {
    SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, id, 0);
}

// Looking up by command also finds items in submenus. An id the menu lacks gives a value with all
// bits set, which reads as disabled and as checked.
UINT MenuState(DesignerFrame& frame, UINT id) {
    return GetMenuState(GetMenu(frame.GetSafeHwnd()), id, MF_BYCOMMAND);
}

bool MenuEnabled(DesignerFrame& frame, UINT id) {
    return (MenuState(frame, id) & (MF_GRAYED | MF_DISABLED)) == 0;
}

bool MenuChecked(DesignerFrame& frame, UINT id) {
    return (MenuState(frame, id) & MF_CHECKED) != 0;
}

// The text comes back as stored in the menu, with the ampersand of the mnemonic and the tab before
// a shortcut, so expected strings must contain them.
std::string MenuText(DesignerFrame& frame, UINT id) {
    char text[128] = {};
    GetMenuStringA(GetMenu(frame.GetSafeHwnd()), id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

// Reads part 0 of the bar. The message passes no buffer size, so the buffer has to be large enough
// for the texts the frame shows.
std::string StatusText(DesignerFrame& frame) {
    char text[256] = {};
    SendMessageA(frame.StatusBar(), SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    return text;
}

// Separators are skipped before their command is compared. The result points into the bar's own
// items, and is null when the bar has no such button.
const CSSButtonBar::Item* BarItem(DesignerToolBar& bar, UINT command) {
    for (int i = 0; i < bar.ItemCount(); ++i) {
        if (bar.GetItem(i).kind != kBarSeparator && bar.GetItem(i).command == command) {
            return &bar.GetItem(i);
        }
    }
    return nullptr;
}

// Starts at -1 so that a failed call cannot pass for mode 0, which the tests expect when no tool
// is in hand.
int Mode(DesignerFrame& frame) {
    int mode = -1;
    SSGetMode(frame.DesignerView(), &mode);
    return mode;
}

// A value that is missing or of another registry type gives an empty optional, so an expected 0 is
// not met by a setting that was not written.
std::optional<DWORD> StoredDword(const char* name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, kDesignerSettingsKey, name, RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

std::optional<RECT> StoredRect() {
    int32_t edges[4] = {};
    DWORD size = sizeof edges;
    if (RegGetValueA(HKEY_CURRENT_USER, kDesignerSettingsKey, "Rect", RRF_RT_REG_BINARY, nullptr, edges,
                     &size) != ERROR_SUCCESS ||
        size != sizeof edges) {
        // The rectangle is stored as four 32-bit edges, 16 bytes. A shorter value is read without
        // an error, so the size is compared too.
        return std::nullopt;
    }
    return RECT{edges[0], edges[1], edges[2], edges[3]};
}

void StoreDword(const char* name, DWORD value) {
    // This also works right after the key was deleted, because the call creates a missing subkey.
    RegSetKeyValueA(HKEY_CURRENT_USER, kDesignerSettingsKey, name, REG_DWORD, &value, sizeof value);
}

// The length is the caller's, so a test can store a rectangle that is cut short.
void StoreBinary(const void* bytes, DWORD size) {
    RegSetKeyValueA(HKEY_CURRENT_USER, kDesignerSettingsKey, "Rect", REG_BINARY, bytes, size);
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class DesignerFrameTest : public AttachedModuleTest {
protected:
    void SetUp() override {
        // Settings left by an earlier run would change where the frame opens and which bars it
        // shows, so each test starts without the key.
        RegDeleteTreeA(HKEY_CURRENT_USER, kDesignerSettingsKey);
        ASSERT_EQ(0, SSNewView(nullptr, &m_control));
        ASSERT_EQ(0, SSInitTable(m_control));
        // The owner chain: the control's window, owned by the host's frame, owned by a
        // window that was disabled before the designer opened.
        m_disabledTop = MakeWindow(nullptr);
        // Disabled before the designer opens, so the tests can tell whether the frame leaves this
        // window as it found it or enables it on closing.
        EnableWindow(m_disabledTop, FALSE);
        m_hostFrame = MakeWindow(m_disabledTop);
        m_owner = MakeWindow(m_hostFrame);
    }
    void TearDown() override {
        // Destroying a window also destroys the windows it owns. Going from the innermost owned
        // window outwards keeps each handle valid until its turn.
        for (HWND window : {m_owner, m_hostFrame, m_disabledTop}) {
            DestroyWindow(window);
        }
        SSDeleteView(m_control, 0);
        // The flag is set by the last test, which leaves its settings for a reader outside this
        // process.
        if (!m_leaveSettings)
            RegDeleteTreeA(HKEY_CURRENT_USER, kDesignerSettingsKey);
    }
    static HWND MakeWindow(HWND owner) {
        return CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 50, 50, owner, nullptr, nullptr,
                               nullptr);
    }
    /// Runs the designer over the control's view through the steps.
    int RunDesigner(std::vector<Step> steps) {
        // The script is declared after the frame and so destroyed before it, which stops the timer
        // while the frame object still exists. The result is 1 for a frame that opened and was
        // closed.
        DesignerFrame frame(m_control, m_owner, false);
        const FrameScript script(frame, std::move(steps));
        return frame.DoModal();
    }
    void ExpectOwnersEnabled(bool enabled) {
        EXPECT_EQ(enabled, IsWindowEnabled(m_owner) != FALSE);
        EXPECT_EQ(enabled, IsWindowEnabled(m_hostFrame) != FALSE);
        // Expected in both states: the window must stay disabled while the designer runs and must
        // not be enabled when the other owners are.
        EXPECT_FALSE(IsWindowEnabled(m_disabledTop)) << "the chain stops at a window that was disabled";
    }

    HSS m_control = 0;
    bool m_leaveSettings = false; ///< for Wine's reg to read after the program
    HWND m_disabledTop = nullptr;
    HWND m_hostFrame = nullptr;
    HWND m_owner = nullptr;
};

TEST_F(DesignerFrameTest, OpensAtTheDefaultPlaceAndClosingMaximisedKeepsTheRectangle) {
    EXPECT_EQ(1, RunDesigner({
                     [&](DesignerFrame& frame) {
                         HWND window = frame.GetSafeHwnd();
                         RECT rect{};
                         GetWindowRect(window, &rect);
                         // With no stored settings the frame opens at 100, 100 with a size of 600
                         // x 360.
                         EXPECT_TRUE(SameRect(RECT{100, 100, 700, 460}, rect));
                         char text[64] = {};
                         GetClassNameA(window, text, sizeof text);
                         EXPECT_STREQ(kDesignerClassName, text);
                         GetWindowTextA(window, text, sizeof text);
                         EXPECT_STREQ("HBK Zentab Workbook Designer", text);
                         EXPECT_EQ(0, GetWindowLongA(window, GWL_STYLE) & WS_MINIMIZEBOX);
                         EXPECT_NE(0u, GetClassLongPtrA(window, GCLP_HICON)) << "the designer's icon";
                         EXPECT_EQ(m_owner, GetWindow(window, GW_OWNER));
                         EXPECT_EQ(7, GetMenuItemCount(GetMenu(window)));
                         EXPECT_EQ("Ready", StatusText(frame));
                         // While the modal loop runs, the owners up to the disabled window take no
                         // input. The same check after closing expects them enabled again.
                         ExpectOwnersEnabled(false);
                     },
                     [](DesignerFrame& frame) { ShowWindow(frame.GetSafeHwnd(), SW_MAXIMIZE); },
                 }));
    ExpectOwnersEnabled(true);
    // The maximised state is stored as a flag of its own. Since SetUp removed the key, an absent
    // rectangle proves that closing did not write one.
    EXPECT_EQ(1u, StoredDword("Maximize"));
    EXPECT_FALSE(StoredRect().has_value()) << "a maximised frame leaves the rectangle as it was";
    EXPECT_EQ(1u, StoredDword("StandardToolbar"));
    EXPECT_EQ(1u, StoredDword("StatusBar"));
    EXPECT_EQ(0u, StoredDword("DrawingToolbar"));
    EXPECT_EQ(1u, StoredDword("FormulaBar"));
}

TEST_F(DesignerFrameTest, AStoredPlacementIsUsedOnlyWhenItIsSound) {
    struct Case {
        const char* name;
        std::vector<int32_t> stored; // empty: none
        RECT expected;
    };
    const RECT fallback{100, 100, 700, 460};
    // The second case has a usable size of 600 x 360 but lies far outside the screen, the third
    // has no area, and the fourth holds 12 bytes where 16 are needed.
    const Case cases[] = {
        {"on the screen", {150, 120, 750, 520}, RECT{150, 120, 750, 520}},
        {"on no monitor", {-32000, -32000, -31400, -31640}, fallback},
        {"empty", {300, 300, 300, 300}, fallback},
        {"too short", {150, 120, 750}, fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The designer run of the previous case wrote its own rectangle on closing, so the key is
        // cleared again here.
        RegDeleteTreeA(HKEY_CURRENT_USER, kDesignerSettingsKey);
        // The frame must open restored: a maximised one would neither show the stored rectangle
        // nor write one back.
        StoreDword("Maximize", 0);
        StoreBinary(c.stored.data(), static_cast<DWORD>(c.stored.size() * sizeof(int32_t)));
        RECT opened{};
        EXPECT_EQ(1,
                  RunDesigner({[&](DesignerFrame& frame) { GetWindowRect(frame.GetSafeHwnd(), &opened); }}));
        EXPECT_TRUE(SameRect(c.expected, opened))
            << opened.left << "," << opened.top << "," << opened.right << "," << opened.bottom;
        // After a rejected rectangle the default place is written, so the unsound value does not
        // survive the close.
        const std::optional<RECT> written = StoredRect();
        ASSERT_TRUE(written.has_value());
        EXPECT_TRUE(SameRect(c.expected, *written)) << "a restored frame writes where it was";
    }
}

TEST_F(DesignerFrameTest, TheBarsCommandsShowAndHideThemAndPersist) {
    EXPECT_EQ(1, RunDesigner({
                     [](DesignerFrame& frame) {
                         EXPECT_FALSE(IsWindowVisible(frame.DrawingToolBar().GetSafeHwnd()));
                         // Each command flips one bar from its default: the drawing toolbar from
                         // hidden to shown, the status bar and the formula bar from shown to
                         // hidden.
                         Command(frame, ID_VIEW_DRAWING_TOOLBAR);
                         Command(frame, ID_VIEW_STATUS_BAR);
                         Command(frame, ID_VIEW_FORMULA_BAR);
                     },
                     [](DesignerFrame& frame) {
                         EXPECT_TRUE(IsWindowVisible(frame.DrawingToolBar().GetSafeHwnd()));
                         EXPECT_FALSE(IsWindowVisible(frame.StatusBar()));
                         SSUpdate(); // the idle pass: the layout and states pending follow

                         EXPECT_TRUE(MenuChecked(frame, ID_VIEW_DRAWING_TOOLBAR));
                         EXPECT_FALSE(MenuChecked(frame, ID_VIEW_STATUS_BAR));
                         EXPECT_FALSE(MenuChecked(frame, ID_VIEW_FORMULA_BAR));
                         EXPECT_TRUE(BarItem(frame.StandardToolBar(), ID_VIEW_DRAWING_TOOLBAR)->checked);
                         // The sheet fills what the bars leave: below the standard
                         // toolbar and above the drawing toolbar, which sits at the bottom.
                         RECT client{};
                         GetClientRect(frame.GetSafeHwnd(), &client);
                         RECT book{};
                         GetWindowRect(frame.BookWindow(), &book);
                         // A RECT is laid out as two points, so a count of 2 converts both corners
                         // from screen coordinates to those of the frame's client area.
                         MapWindowPoints(nullptr, frame.GetSafeHwnd(), reinterpret_cast<POINT*>(&book), 2);
                         EXPECT_EQ(24 + 2, book.top);
                         // The status bar is hidden by now, so the drawing toolbar alone takes the
                         // space at the bottom, the same 26 pixels as the standard toolbar takes
                         // at the top.
                         EXPECT_EQ(client.bottom - 24 - 2, book.bottom);
                         EXPECT_EQ(client.right, book.right);
                     },
                 }));
    EXPECT_EQ(1u, StoredDword("DrawingToolbar"));
    EXPECT_EQ(0u, StoredDword("StatusBar"));
    EXPECT_EQ(0u, StoredDword("FormulaBar"));
    // The next designer opens with the bars as they were left.
    EXPECT_EQ(1, RunDesigner({[](DesignerFrame& frame) {
                  EXPECT_TRUE(IsWindowVisible(frame.DrawingToolBar().GetSafeHwnd()));
                  EXPECT_FALSE(IsWindowVisible(frame.StatusBar()));
                  // Set to 1 beforehand, so the 0 expected below must come from the call.
                  int shown = 1;
                  int reference = 1;
                  SSGetShowEditBar(frame.DesignerView(), &shown, &reference);
                  EXPECT_EQ(0, shown);
              }}));
}

TEST_F(DesignerFrameTest, AFrameThatCannotBeMadeGivesTheOwnersBack) {
    // A control view that is gone: the designer's view cannot attach to its workbook.
    HSS gone = 0;
    // The view is created and then deleted, which gives a handle that was once real but no longer
    // names a view.
    ASSERT_EQ(0, SSNewView(nullptr, &gone));
    ASSERT_EQ(0, SSDeleteView(gone, 0));
    DesignerFrame frame(gone, m_owner, false);
    // No script is needed, because the frame fails before its loop starts. The 0 sets this apart
    // from the 1 of a designer that ran and was closed.
    EXPECT_EQ(0, frame.DoModal());
    EXPECT_EQ(nullptr, frame.GetSafeHwnd());
    ExpectOwnersEnabled(true);
}

TEST_F(DesignerFrameTest, ChoosingTheToolInHandPutsItDownAndTheBarsFollowTheMenu) {
    EXPECT_EQ(1, RunDesigner({
                     [](DesignerFrame& frame) {
                         Command(frame, ID_VIEW_DRAWING_TOOLBAR);
                         // Mode 1 is line drawing. The menu check, the Cancel command and the
                         // toolbar button must agree with it as soon as the command returns.
                         Command(frame, ID_INSERT_LINE);
                         EXPECT_EQ(1, Mode(frame));
                         EXPECT_TRUE(MenuChecked(frame, ID_INSERT_LINE));
                         EXPECT_TRUE(MenuEnabled(frame, ID_INSERT_CANCEL));
                         EXPECT_TRUE(BarItem(frame.DrawingToolBar(), ID_INSERT_LINE)->checked);
                     },
                     [](DesignerFrame& frame) {
                         // The same command again returns the mode to 0 and clears the marks the
                         // first one set.
                         Command(frame, ID_INSERT_LINE);
                         EXPECT_EQ(0, Mode(frame));
                         EXPECT_FALSE(MenuChecked(frame, ID_INSERT_LINE));
                         EXPECT_FALSE(MenuEnabled(frame, ID_INSERT_CANCEL));
                         EXPECT_FALSE(BarItem(frame.DrawingToolBar(), ID_INSERT_LINE)->checked);
                     },
                     [](DesignerFrame& frame) {
                         // One cell selected, no object: cut and copy on, the object
                         // commands off, in the menu and on the buttons alike.
                         frame.UpdateState();
                         for (UINT command :
                              {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_COPY_FORMAT, ID_EDIT_POLYGON_POINTS}) {
                             SCOPED_TRACE(command);
                             const CSSButtonBar::Item* item = BarItem(frame.StandardToolBar(), command);
                             // The four commands are spread over the two toolbars, so the drawing
                             // toolbar is tried when the standard one lacks the button. A command
                             // found on neither ends the step.
                             if (item == nullptr) {
                                 item = BarItem(frame.DrawingToolBar(), command);
                             }
                             ASSERT_NE(nullptr, item);
                             EXPECT_EQ(MenuEnabled(frame, command), item->enabled != 0);
                         }
                         EXPECT_TRUE(MenuEnabled(frame, ID_EDIT_CUT));
                         EXPECT_FALSE(MenuEnabled(frame, ID_EDIT_POLYGON_POINTS));
                         EXPECT_FALSE(MenuEnabled(frame, ID_FORMAT_OBJECT));
                         EXPECT_FALSE(MenuEnabled(frame, ID_EDIT_DELETE_SHEET)) << "a one-sheet workbook";
                         // Copy Cell Format toggles format painting and its check.
                         Command(frame, ID_EDIT_COPY_FORMAT);
                         EXPECT_TRUE(MenuChecked(frame, ID_EDIT_COPY_FORMAT));
                         EXPECT_TRUE(BarItem(frame.StandardToolBar(), ID_EDIT_COPY_FORMAT)->checked);
                         Command(frame, ID_EDIT_COPY_FORMAT);
                         EXPECT_FALSE(MenuChecked(frame, ID_EDIT_COPY_FORMAT));
                     },
                 }));
}

TEST_F(DesignerFrameTest, EscapeEndsTheToolAndNeverReachesTheSheet) {
    EXPECT_EQ(1, RunDesigner({[](DesignerFrame& frame) {
                                  // A key press can reach the loop as WM_KEYDOWN and as WM_CHAR.
                                  // Both forms are tried, each with a fresh tool in hand.
                                  for (UINT message : {UINT{WM_KEYDOWN}, UINT{WM_CHAR}}) {
                                      SCOPED_TRACE(message);
                                      Command(frame, ID_INSERT_RECTANGLE);
                                      ASSERT_EQ(2, Mode(frame));
                                      // The message is built by hand and given straight to
                                      // PreTranslateMessage, so its return value shows whether the
                                      // frame consumed the key or left it to the sheet.
                                      MSG escape{frame.BookWindow(), message, VK_ESCAPE, 1, 0, {}};
                                      EXPECT_TRUE(frame.PreTranslateMessage(&escape)) << "consumed";
                                      EXPECT_EQ(0, Mode(frame));
                                      EXPECT_FALSE(MenuChecked(frame, ID_INSERT_RECTANGLE));
                                      // With no tool in hand the key is the sheet's.
                                      EXPECT_FALSE(frame.PreTranslateMessage(&escape));
                                  }
                                  // Through the loop, as a person presses it.
                                  Command(frame, ID_INSERT_RECTANGLE);
                                  // A posted key is handled after this step has returned, so the
                                  // outcome can be checked no sooner than the next step.
                                  PostMessageA(frame.BookWindow(), WM_KEYDOWN, VK_ESCAPE, 1);
                              },
                              [](DesignerFrame& frame) { EXPECT_EQ(0, Mode(frame)); }}));
}

TEST_F(DesignerFrameTest, DeleteFollowsTheSelectionKind) {
    EXPECT_EQ(1, RunDesigner({
                     [](DesignerFrame& frame) {
                         const HSS view = frame.DesignerView();
                         // The text in row 4 is the marker: deleting rows 2 and 3 moves it up to
                         // row 2, where it is read back.
                         ASSERT_EQ(0, SSSetTextRC(view, 4, 1, "kept"));
                         ASSERT_EQ(0, SSSetSelection(view, 2, 1, 3, kMaxColsForTest));
                         frame.UpdateState();
                         EXPECT_EQ(kDesignerOneRowRange, frame.SelectionKind());
                         EXPECT_EQ("&Delete Rows", MenuText(frame, ID_EDIT_DELETE));
                         Command(frame, ID_EDIT_DELETE); // no dialog: the script fails on one
                         char text[32] = {};
                         SSGetTextRC(view, 2, 1, text, sizeof text);
                         EXPECT_STREQ("kept", text);
                     },
                     [](DesignerFrame& frame) {
                         const HSS view = frame.DesignerView();
                         // Column 2 from row 1 to row 16384 counts as a whole column, so the menu
                         // offers to delete columns.
                         ASSERT_EQ(0, SSSetSelection(view, 1, 2, 16384, 2));
                         frame.UpdateState();
                         EXPECT_EQ("&Delete Columns", MenuText(frame, ID_EDIT_DELETE));
                         int first = 0;
                         int second = 0;
                         ASSERT_EQ(0, SSObjNew(view, 2, 1, 1, 2, 2, &first));
                         ASSERT_EQ(0, SSObjNew(view, 3, 3, 1, 4, 2, &second));
                         // The first call sets the selection to one object and the second adds to
                         // it, so the command acts on both.
                         ASSERT_EQ(0, SSObjSetSelection(view, first));
                         ASSERT_EQ(0, SSObjAddSelection(view, second));
                         frame.UpdateState();
                         EXPECT_EQ(kDesignerObjects, frame.SelectionKind());
                         EXPECT_EQ("&Delete Objects\tDel", MenuText(frame, ID_EDIT_DELETE));
                         {
                             // The answerer must exist before the command is sent, since the
                             // question opens and is answered inside that call. The braces end its
                             // life right after.
                             const MessageBoxAnswerer yes(
                                 {"Are you sure you want to clear the selected object(s)?"}, IDYES);
                             Command(frame, ID_EDIT_DELETE);
                         }
                         int id = 0;
                         // A nonzero result means there is no first object, so the sheet is empty
                         // of objects.
                         EXPECT_NE(0, SSObjFirstID(view, &id)) << "both objects are gone";
                     },
                 }));
}

TEST_F(DesignerFrameTest, FreezePanesFreezesAboveAndLeftOfTheCellAndUnfreezingRestoresTheTopRow) {
    EXPECT_EQ(1, RunDesigner({
                     [](DesignerFrame& frame) {
                         const HSS view = frame.DesignerView();
                         // With the view still at its top-left corner, the cell in row 4, column 3
                         // leaves rows 1 to 3 above it and columns 1 and 2 to its left. These are
                         // the counts expected below.
                         ASSERT_EQ(0, SSSetSelection(view, 4, 3, 4, 3));
                         frame.UpdateState();
                         EXPECT_EQ("&Freeze Panes", MenuText(frame, ID_FORMAT_FREEZE_PANES));
                         Command(frame, ID_FORMAT_FREEZE_PANES);
                         int first = 0;
                         int count = 0;
                         SSGetFixedRow(view, &first, &count);
                         EXPECT_EQ(1, first);
                         EXPECT_EQ(3, count);
                         SSGetFixedCol(view, &first, &count);
                         EXPECT_EQ(1, first);
                         EXPECT_EQ(2, count);
                         frame.UpdateState();
                         EXPECT_EQ("Un&freeze Panes", MenuText(frame, ID_FORMAT_FREEZE_PANES));
                         // One command serves both ways: with panes frozen it releases them, and
                         // both counts fall to 0.
                         Command(frame, ID_FORMAT_FREEZE_PANES);
                         SSGetFixedRow(view, &first, &count);
                         EXPECT_EQ(0, count);
                         SSGetFixedCol(view, &first, &count);
                         EXPECT_EQ(0, count);
                     },
                     [](DesignerFrame& frame) {
                         // Rows alone frozen: unfreezing brings their first row back to
                         // the top and leaves the left column where it was.
                         const HSS view = frame.DesignerView();
                         // Two rows are fixed starting at row 3, and no column. After scrolling to
                         // row 20 and column 6, unfreezing must bring back top row 3 and keep left
                         // column 6.
                         ASSERT_EQ(0, SSSetFixedRow(view, 3, 2));
                         ASSERT_EQ(0, SSSetTopRow(view, 20));
                         ASSERT_EQ(0, SSSetLeftCol(view, 6));
                         Command(frame, ID_FORMAT_FREEZE_PANES);
                         int first = 0;
                         int count = 0;
                         SSGetFixedRow(view, &first, &count);
                         EXPECT_EQ(0, count);
                         int top = 0;
                         int left = 0;
                         SSGetTopRow(view, &top);
                         SSGetLeftCol(view, &left);
                         EXPECT_EQ(3, top);
                         EXPECT_EQ(6, left);
                     },
                     [](DesignerFrame& frame) {
                         // A cell above and left of the top-left visible one freezes
                         // nothing, and says nothing (the script fails on a message box).
                         const HSS view = frame.DesignerView();
                         // The view begins at row 10 and column 5 while the selected cell is in
                         // row 4, column 2, so no visible row lies above it and no visible column
                         // to its left.
                         ASSERT_EQ(0, SSSetTopRow(view, 10));
                         ASSERT_EQ(0, SSSetLeftCol(view, 5));
                         ASSERT_EQ(0, SSSetSelection(view, 4, 2, 4, 2));
                         Command(frame, ID_FORMAT_FREEZE_PANES);
                         int first = 0;
                         // The counts start at -1, so a 0 read below was really returned by the
                         // call.
                         int rows = -1;
                         int columns = -1;
                         SSGetFixedRow(view, &first, &rows);
                         SSGetFixedCol(view, &first, &columns);
                         EXPECT_EQ(0, rows);
                         EXPECT_EQ(0, columns);
                     },
                 }));
}

// These counters are globals because the two host hooks are lambdas without captures and can reach
// nothing local to the test.
int g_busy = 0;
int g_busyAtMost = 0;

TEST_F(DesignerFrameTest, NewAsksThenResetsTheSharedWorkbookWithTheControlsBusy) {
    // The count is back at 0 when a later step looks at it, so the first hook also keeps the
    // highest value reached.
    const DesignerHost host{[] { g_busyAtMost = std::max(g_busyAtMost, ++g_busy); }, [] { --g_busy; }};
    g_busy = g_busyAtMost = 0;
    ASSERT_EQ(0, SSSetTextRC(m_control, 1, 1, "before"));
    // Built here and not through RunDesigner, which has no parameter for the host's hooks.
    DesignerFrame frame(m_control, m_owner, false, host);
    const std::string question = "Discard the workbook and start a new, empty one?";
    const FrameScript script(frame, {
                                        [&](DesignerFrame& frame) {
                                            // This step answers No and checks nothing itself. The
                                            // following step reads the cell and the busy count to
                                            // show that refusing left both untouched.
                                            const MessageBoxAnswerer no({question}, IDNO);
                                            Command(frame, ID_FILE_NEW);
                                        },
                                        [&](DesignerFrame& frame) {
                                            char text[32] = {};
                                            SSGetTextRC(m_control, 1, 1, text, sizeof text);
                                            EXPECT_STREQ("before", text) << "No keeps the workbook";
                                            EXPECT_EQ(0, g_busyAtMost);
                                            // Switched away from its default before the reset, so
                                            // the last step can tell a setting that was kept from
                                            // one that was reset.
                                            Command(frame, ID_VIEW_FORMULA_BAR); // off
                                            const MessageBoxAnswerer yes({question}, IDYES);
                                            Command(frame, ID_FILE_NEW);
                                        },
                                        [&](DesignerFrame& frame) {
                                            char text[32] = {};
                                            // Read through the control's view, not the designer's,
                                            // to show that both work on one workbook.
                                            SSGetTextRC(m_control, 1, 1, text, sizeof text);
                                            EXPECT_STREQ("", text) << "the control's workbook was reset";
                                            // A peak of 1 shows that the busy hook ran and was not
                                            // nested, and the 0 after it shows that each start was
                                            // matched by an end.
                                            EXPECT_EQ(1, g_busyAtMost);
                                            EXPECT_EQ(0, g_busy);
                                            int shown = 1;
                                            int reference = 1;
                                            SSGetShowEditBar(frame.DesignerView(), &shown, &reference);
                                            EXPECT_EQ(0, shown) << "the formula bar stays as it was";
                                            int modified = 1;
                                            SSGetModified(m_control, &modified);
                                            // The reset itself does not count as a change, so the
                                            // new workbook starts out unmodified.
                                            EXPECT_EQ(0, modified);
                                        },
                                    });
    EXPECT_EQ(1, frame.DoModal());
}

TEST_F(DesignerFrameTest, ACommandThatFailsShowsItsMessageButACancelDoesNot) {
    EXPECT_EQ(1, RunDesigner({[](DesignerFrame& frame) {
                  const HSS view = frame.DesignerView();
                  // With protection on, inserting rows is refused, which gives a command that is
                  // sure to fail with a message.
                  ASSERT_EQ(0, SSSetEnableProtection(view, 1));
                  {
                      const MessageBoxAnswerer box(
                          {"Sheet with protection enabled\ncannot be modified by this command."});
                      Command(frame, ID_INSERT_ROWS);
                      ASSERT_EQ(1u, box.seen().size());
                      // The frame must own the box: its usual owners are disabled, and the box has
                      // to block the designer while it is open.
                      EXPECT_EQ(frame.GetSafeHwnd(), box.seen()[0].owner);
                  }
                  // Protection is lifted before the object is made and deleted, so the question
                  // about the objects is the one box this part can meet.
                  ASSERT_EQ(0, SSSetEnableProtection(view, 0));
                  int object = 0;
                  ASSERT_EQ(0, SSObjNew(view, 2, 1, 1, 2, 2, &object));
                  ASSERT_EQ(0, SSObjSetSelection(view, object));
                  frame.UpdateState();
                  {
                      // Refusing the question cancels the command (23): nothing more is shown.
                      const MessageBoxAnswerer no({"Are you sure you want to clear the selected object(s)?"},
                                                  IDNO);
                      Command(frame, ID_EDIT_DELETE);
                  }
                  int first = 0;
                  // A result of 0 means an object was found, so the answer No really stopped the
                  // deletion.
                  EXPECT_EQ(0, SSObjFirstID(view, &first)) << "the object stays";
              }}));
}

TEST_F(DesignerFrameTest, AnEditInTheDesignerMarksTheControlsWorkbookAndNotifiesAgainNextTime) {
    EXPECT_EQ(1, RunDesigner({[&](DesignerFrame& frame) {
                  const HSS view = frame.DesignerView();
                  // One round would not show that the designer listens again. The second edit must
                  // also leave the designer's own flag at 0, although the control's flag stays set
                  // from the first.
                  for (const char* text : {"first", "second"}) {
                      SCOPED_TRACE(text);
                      ASSERT_EQ(0, SSSetTextRC(view, 1, 1, text));
                      int modified = 0;
                      SSGetModified(m_control, &modified);
                      EXPECT_EQ(1, modified) << "the control's host must still save";
                      SSGetModified(view, &modified);
                      EXPECT_EQ(0, modified) << "the designer heard it and will hear the next change";
                  }
              }}));
}

TEST_F(DesignerFrameTest, TheStatusBarFollowsTheMenuAndTheToolbars) {
    EXPECT_EQ(1, RunDesigner({[](DesignerFrame& frame) {
                  HWND window = frame.GetSafeHwnd();
                  HMENU menu = GetMenu(window);
                  // The low word names the item and the high word its flags, as Windows sends it
                  // while the highlight moves through a menu.
                  SendMessageA(window, WM_MENUSELECT, MAKEWPARAM(ID_FILE_NEW, MF_STRING),
                               reinterpret_cast<LPARAM>(menu));
                  EXPECT_EQ("Create a new document", StatusText(frame)) << "the text ends at its line break";
                  // With MF_POPUP the low word is the position of a submenu and not a command, so
                  // there is no help text and the bar goes blank.
                  SendMessageA(window, WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP),
                               reinterpret_cast<LPARAM>(menu));
                  EXPECT_EQ("", StatusText(frame));
                  SendMessageA(window, WM_EXITMENULOOP, 0, 0);
                  EXPECT_EQ("Ready", StatusText(frame));
                  // Hovering a toolbar button: the bar reports its command as a menu selection.
                  DesignerToolBar& bar = frame.StandardToolBar();
                  const RECT& print = bar.GetItem(4).rect;
                  // The position is checked first, so a change in the order of the buttons fails
                  // here and not with a puzzling status text.
                  ASSERT_EQ(static_cast<UINT>(ID_FILE_PRINT), bar.GetItem(4).command);
                  // The coordinates are relative to the toolbar, three pixels inside the button's
                  // corner.
                  SendMessageA(bar.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(print.left + 3, print.top + 3));
                  EXPECT_EQ("Print the sheet", StatusText(frame));
                  // Twenty pixels past the bar's width is outside the buttons, so the bar must
                  // report that nothing is hovered and the idle text returns.
                  SendMessageA(bar.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(bar.GetBarSize().cx + 20, 5));
                  EXPECT_EQ("Ready", StatusText(frame));
              }}));
}

// What a closing frame writes stays in the prefix's registry, where Wine's reg reads it
// after this program (ctest control_designer_settings).
TEST_F(DesignerFrameTest, ClosingLeavesItsSettingsForWinesRegToRead) {
    EXPECT_EQ(1, RunDesigner({
                     [](DesignerFrame& frame) { Command(frame, ID_VIEW_DRAWING_TOOLBAR); },
                     [](DesignerFrame& frame) { ShowWindow(frame.GetSafeHwnd(), SW_MAXIMIZE); },
                 }));
    // Checked in this process before the outside reader relies on it.
    EXPECT_EQ(1u, StoredDword("DrawingToolbar"));
    // The settings stay behind only if no check has failed so far. After a failure TearDown
    // deletes them as usual.
    m_leaveSettings = !HasFailure();
}

} // namespace
