// The bitmap button bar and the designer's toolbars: their size, the mouse tracking
// with its commands and status texts, and what each state looks like, printed into a DIB.
#include "control/module_entry.h"
#include "control_test_support.h"
#include "dialogs/button_bar.h"
#include "support/gdi_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace {

/// The designer frame's stand-in: records the commands and the status requests.
class RecordingFrame : public CSSWindow {
public:
    // Both messages are answered here and do not reach the base class; the low word holds the
    // command or item identifier.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) {
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        if (message == WM_MENUSELECT) {
            statusIds.push_back(LOWORD(wParam));
            return 0;
        }
        return CSSWindow::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> commands;
    std::vector<UINT> statusIds;
};

class ButtonBarTest : public AttachedModuleTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_frame.CreateEx(0, nullptr, "designer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                     nullptr, nullptr, nullptr));
        // The bar is a child of the frame, so its commands and status requests arrive in the
        // frame's lists.
        ASSERT_TRUE(m_bar.Create(0, WS_VISIBLE, &m_frame));
    }
    static LPARAM At(POINT point) { return MAKELPARAM(point.x, point.y); }
    POINT CentreOf(int item) const {
        const RECT& r = m_bar.GetItem(item).rect;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The message is sent, not posted, so its handler has finished on return. The key flags are
    // passed by hand because no real mouse button is down.
    void Send(UINT message, WPARAM keys, POINT point) {
        SendMessageA(m_bar.GetSafeHwnd(), message, keys, At(point));
    }
    void Print(MemoryBitmap& bitmap) {
        bitmap.Clear();
        SendMessageA(m_bar.GetSafeHwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap.dc()), PRF_CLIENT);
    }
    /// Where pixel (x, y) of an item's image lands when drawn unpressed.
    POINT ImagePixel(int item, int x, int y) const {
        // An image starts 2 pixels inside its item; a pressed one is drawn one pixel further down
        // and right.
        const RECT& r = m_bar.GetItem(item).rect;
        return POINT{r.left + 2 + x, r.top + 2 + y};
    }

    // Declared before the bar, so the bar object is destroyed first, while its parent still
    // exists.
    RecordingFrame m_frame;
    DesignerToolBar m_bar{DesignerToolBar::Kind::Standard};
};

TEST_F(ButtonBarTest, TheDesignerToolbarsHaveTheirButtonsSize) {
    struct Case {
        DesignerToolBar::Kind kind;
        LONG width;
        int buttons;
        int separators;
    };
    // The widths add up from 22 pixels a button, 3 a separator and a margin of 1 at both ends: 10
    // * 22 + 3 * 3 + 2 = 231 and 10 * 22 + 2 * 3 + 2 = 228. The height is 22 + 2 = 24.
    for (const Case c : {Case{DesignerToolBar::Kind::Standard, 231, 10, 3},
                         Case{DesignerToolBar::Kind::Drawing, 228, 10, 2}}) {
        // This bar is not created as a window: its size and items are available without one.
        DesignerToolBar bar(c.kind);
        EXPECT_TRUE(bar.HasImages());
        EXPECT_EQ(c.width, bar.GetBarSize().cx);
        EXPECT_EQ(24, bar.GetBarSize().cy);
        int buttons = 0;
        int separators = 0;
        for (int i = 0; i < bar.ItemCount(); ++i) {
            (bar.GetItem(i).kind == kBarSeparator ? separators : buttons) += 1;
        }
        EXPECT_EQ(c.buttons, buttons);
        EXPECT_EQ(c.separators, separators);
    }
    RECT window{};
    GetWindowRect(m_bar.GetSafeHwnd(), &window);
    EXPECT_EQ(24, window.bottom - window.top);
    SetWindowPos(m_bar.GetSafeHwnd(), nullptr, 0, 0, 300, 50, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(m_bar.GetSafeHwnd(), &window);
    EXPECT_EQ(24, window.bottom - window.top) << "the toolbar keeps its height";
}

TEST_F(ButtonBarTest, AClickSendsTheCommandAndHoveringTheStatus) {
    Send(WM_MOUSEMOVE, 0, CentreOf(0));
    EXPECT_EQ(kBarTrackHover, m_bar.Tracking());
    // Hovering takes the mouse capture, so the bar also hears of moves beyond its own window and
    // can end the hover.
    EXPECT_EQ(m_bar.GetSafeHwnd(), GetCapture());
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CentreOf(0));
    EXPECT_EQ(kBarTrackPressedInside, m_bar.Tracking());
    Send(WM_LBUTTONUP, 0, CentreOf(0));
    EXPECT_EQ(std::vector<UINT>{57600}, m_frame.commands);
    EXPECT_EQ(kBarTrackHover, m_bar.Tracking());
    Send(WM_MOUSEMOVE, 0, POINT{300, 10}); // past the last button
    EXPECT_EQ(-1, m_bar.TrackedItem());
    // The hover is reported once, although a click came in between; leaving reports 0.
    EXPECT_EQ((std::vector<UINT>{57600, 0}), m_frame.statusIds);
}

TEST_F(ButtonBarTest, DraggingOffAButtonSendsNoCommand) {
    Send(WM_MOUSEMOVE, 0, CentreOf(1));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CentreOf(1));
    // While the button is held, tracking stays with item 1: item 2 is neither pressed nor
    // reported, as the status list at the end shows.
    Send(WM_MOUSEMOVE, MK_LBUTTON, CentreOf(2));
    EXPECT_EQ(kBarTrackPressedOutside, m_bar.Tracking());
    Send(WM_MOUSEMOVE, MK_LBUTTON, CentreOf(1));
    EXPECT_EQ(kBarTrackPressedInside, m_bar.Tracking()) << "coming back presses it again";
    Send(WM_MOUSEMOVE, MK_LBUTTON, POINT{300, 10});
    Send(WM_LBUTTONUP, 0, POINT{300, 10});
    EXPECT_TRUE(m_frame.commands.empty());
    EXPECT_EQ(kBarTrackNone, m_bar.Tracking());
    EXPECT_EQ((std::vector<UINT>{57601, 0}), m_frame.statusIds) << "the status text goes back to its default";
}

TEST_F(ButtonBarTest, ADisabledButtonNeitherPressesNorSends) {
    // Clears bit 0, for the first button, and leaves the other bits set.
    m_bar.SetItemStates(~1u, false);
    Send(WM_MOUSEMOVE, 0, CentreOf(0));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CentreOf(0));
    Send(WM_LBUTTONUP, 0, CentreOf(0));
    EXPECT_TRUE(m_frame.commands.empty());
    EXPECT_EQ(kBarTrackNone, m_bar.Tracking());

    // Its image is the embossed silhouette: shadow in place, highlight one pixel down
    // and right. The new-sheet image has a black edge from (3, 1) to (12, 15).
    MemoryBitmap bitmap(231, 24);
    ASSERT_TRUE(bitmap.valid());
    Print(bitmap);
    const POINT edge = ImagePixel(0, 3, 5);
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), bitmap.Pixel(edge.x, edge.y));
    const POINT below = ImagePixel(0, 2, 5); // background, left of the edge
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), bitmap.Pixel(below.x, below.y));
    // The edge ends at (12, 15); one pixel down and right is (13, 16), where the shadow does not
    // cover the highlight.
    const POINT rightOfBottom = ImagePixel(0, 13, 16);
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), bitmap.Pixel(rightOfBottom.x, rightOfBottom.y));
}

TEST_F(ButtonBarTest, EachStateHasItsLook) {
    MemoryBitmap bitmap(231, 24);
    ASSERT_TRUE(bitmap.valid());
    const RECT& item = m_bar.GetItem(0).rect;
    const POINT edge = ImagePixel(0, 3, 5);
    const POINT background = ImagePixel(0, 0, 0);

    // The same bar goes from normal to hot to pressed, so the order of the messages matters and a
    // print shows the state the messages before it left.
    Print(bitmap);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), bitmap.Pixel(item.left, item.top)) << "normal: no frame";
    EXPECT_EQ(RGB(0, 0, 0), bitmap.Pixel(edge.x, edge.y));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), bitmap.Pixel(background.x, background.y)) << "the grey is left out";

    Send(WM_MOUSEMOVE, 0, CentreOf(0));
    Print(bitmap);
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), bitmap.Pixel(item.left, item.top)) << "hot: raised";
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), bitmap.Pixel(item.right - 1, item.bottom - 1));

    Send(WM_LBUTTONDOWN, MK_LBUTTON, CentreOf(0));
    Print(bitmap);
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), bitmap.Pixel(item.left, item.top)) << "pressed: sunken";
    // Image pixel (3, 5), black on the edge, now lands where (4, 6) was.
    EXPECT_EQ(RGB(0, 0, 0), bitmap.Pixel(edge.x + 1, edge.y + 1))
        << "pressed: the image moves down and right";
    Send(WM_LBUTTONUP, 0, CentreOf(0));
}

TEST_F(ButtonBarTest, AMissingBitmapDrawsNoImage) {
    // A button takes two entries, its kind and its identifier, and 0 ends the list; in the grid
    // test below, a separator takes one entry with no identifier.
    constexpr uint32_t items[] = {kBarImageButton, 1, kBarImageButton, 2, 0};
    CSSButtonBar bar(items, 0, 17, 17, 1, 0, 0);
    EXPECT_FALSE(bar.HasImages());
    // The size does not need the bitmap: the given 17 pixels make buttons of 22, and 2 * 22 + 2 =
    // 46.
    EXPECT_EQ(46, bar.GetBarSize().cx);
    MemoryBitmap bitmap(46, 24);
    ASSERT_TRUE(bitmap.valid());
    bar.Paint(bitmap.dc());
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 46; ++x) {
            ASSERT_EQ(GetSysColor(COLOR_BTNFACE), bitmap.Pixel(x, y)) << x << ", " << y;
        }
    }
}

TEST_F(ButtonBarTest, AGridBreaksRowsAtItsColumns) {
    constexpr uint32_t items[] = {
        kBarImageButton, 1, kBarImageButton, 2, kBarImageButton, 3, kBarSeparator, kBarImageButton, 4, 0};
    CSSButtonBar bar(items, 2, 17, 17, 22011, 0, 0);
    // Two columns of 22: the width of this grid counts no margin, while its height includes 1
    // pixel at both ends.
    EXPECT_EQ(44, bar.GetBarSize().cx);
    EXPECT_EQ(1 + 22 + 22 + 3 + 22 + 1, bar.GetBarSize().cy);
    EXPECT_EQ(23, bar.GetItem(1).rect.left);
    EXPECT_EQ(23, bar.GetItem(2).rect.top) << "the third button starts the second row";
    // Item 3 is the separator, so item 4 is the fourth button, at 1 + 22 + 22 + 3 = 48.
    EXPECT_EQ(48, bar.GetItem(4).rect.top) << "a separator is a row break of 3 pixels";
}

} // namespace
