// The pickers of the format pages: the grid's layout, the selection by keys and mouse
// with its one notification, and what the owner-drawn button shows when it prints its
// client area into a DIB.
#include "control/module_entry.h"
#include "control_test_support.h"
#include "dialogs/colour_picker.h"
#include "model/palette.h"
#include "support/gdi_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

namespace {

// Drives real picker objects over an owner-drawn button on a shown page window. Where a test needs
// a window, it first creates the button under the shared id and then calls Bind, which gets
// nothing but that id. Input goes straight to the button as key and mouse messages, a changed
// selection comes back to the page as a message, and drawing is read pixel by pixel from a bitmap.
// Layout and the unbound case are tested without a button.
constexpr UINT kPickerId = 140;

/// A page stand-in: a window of the framework (so owner-drawn children get their
/// WM_DRAWITEM) that counts the pickers' notifications.
class NotifiedPage : public CSSWindow {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // A picker reports a new selection as WM_USER with its control id in wParam. The page
        // records it and answers 0 without passing it to the base class.
        if (message == WM_USER) {
            notifications.push_back(static_cast<UINT>(wParam));
            return 0;
        }
        // Painting messages are counted and still go on to the base class, so the page paints as
        // usual while a test watches for repaints.
        if (message == WM_NCPAINT || message == WM_ERASEBKGND || message == WM_PAINT) {
            ++paints;
        }
        return CSSWindow::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> notifications;
    int paints = 0;
};

class ColourPickerTest : public AttachedModuleTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_page.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                    nullptr, nullptr));
    }
    /// The page's owner-drawn button of width x height.
    HWND AddButton(int width, int height) {
        // For a child window the menu argument carries the control id, and that id is how Bind
        // finds the button.
        return CreateWindowA("BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, width, height,
                             m_page.GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPickerId)),
                             nullptr, nullptr);
    }
    /// The button's client area as WM_PRINTCLIENT draws it.
    static void Print(HWND button, MemoryBitmap& bitmap) {
        // Sending WM_PRINTCLIENT with the memory DC makes the button draw at once into the bitmap,
        // so the pixels do not depend on what the screen shows.
        SendMessageA(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap.dc()), PRF_CLIENT);
    }
    // Right and bottom edges are exclusive, so the halved sum lies inside a rectangle that is not
    // empty: edges 1 and 21 give 11.
    static POINT Centre(const RECT& rect) {
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    static LPARAM At(POINT point) { return MAKELPARAM(point.x, point.y); }
    int PaletteIndexOf(COLORREF colour) const {
        // The search starts at entry 8, the one swatch 0 shows, and returns the first match.
        // Callers check for -1 before they narrow the index to 16 bits.
        for (int i = 8; i < kPaletteSize; ++i) {
            if (m_palette.GetRGB(i) == colour) {
                return i;
            }
        }
        return -1;
    }

    NotifiedPage m_page;
    CSSPalette m_palette;
};

TEST_F(ColourPickerTest, LayoutSplitsTheClientAreaBelowTheExtraRow) {
    CColorSwatchPicker picker(&m_page, &m_palette);
    HWND button = AddButton(162, 170);
    ASSERT_TRUE(picker.Bind(kPickerId));
    const RECT extra = picker.ItemRect(kPickerExtraRow);
    const RECT expectedExtra{2, 2, 160, 24};
    EXPECT_TRUE(EqualRect(&extra, &expectedExtra));
    const RECT first = picker.ItemRect(0);
    // With eight columns, swatch 55 is the last column of the seventh row (6 * 8 + 7), so its
    // edges mark the far corner of the grid.
    const RECT last = picker.ItemRect(55);
    EXPECT_EQ(24, first.top);
    EXPECT_EQ(1, first.left);
    EXPECT_EQ(160, last.right);
    EXPECT_EQ(168, last.bottom);
    EXPECT_EQ(20, first.right - first.left); // 160 / 8
    EXPECT_EQ(kPickerExtraRow, picker.HitTest(POINT{80, 10}));
    EXPECT_EQ(9, picker.HitTest(Centre(picker.ItemRect(9))));
    EXPECT_EQ(kPickerNothing, picker.HitTest(POINT{0, 0}));
    // Without DLGC_WANTARROWS a dialog would use the arrow keys to move the focus between
    // controls, and the grid would not see them.
    EXPECT_EQ(LRESULT(DLGC_WANTARROWS | DLGC_BUTTON), SendMessageA(button, WM_GETDLGCODE, 0, 0));
}

TEST_F(ColourPickerTest, AControlTooSmallForTheGridGetsNoNegativeCells) {
    struct Case {
        int width;
        int height;
    };
    // The extra row ends at y = 24 in a full-sized control, so heights of 24 and less leave no
    // room for cells below it. The last two sizes have no height or no width at all.
    for (const Case c : {Case{162, 24}, Case{162, 10}, Case{1, 0}, Case{0, 30}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        CColorSwatchPicker picker(&m_page, &m_palette);
        // Layout is called directly with the size, so this check needs neither a button nor Bind.
        picker.Layout(c.width, c.height);
        for (int32_t index = kPickerExtraRow; index < 56; ++index) {
            const RECT rect = picker.ItemRect(index);
            // Equal edges pass: a cell may be empty, but its edges may not cross.
            EXPECT_LE(rect.top, rect.bottom) << "item " << index;
            EXPECT_LE(rect.left, rect.right) << "item " << index;
        }
    }
}

TEST_F(ColourPickerTest, ArrowKeysWrapWithinTheGridAndThroughTheExtraRow) {
    struct Case {
        int32_t from;
        UINT key;
        int32_t to;
    };
    const Case cases[] = {
        {7, VK_RIGHT, 0},               // the last column wraps to the first of the same row
        {8, VK_LEFT, 15},               //
        {3, VK_RIGHT, 4},               //
        {51, VK_DOWN, kPickerExtraRow}, // below the last row: the extra row
        {kPickerExtraRow, VK_DOWN, 3},  // the column last selected is kept
        {kPickerExtraRow, VK_UP, 51},   //
        {3, VK_UP, kPickerExtraRow},    //
        {kPickerExtraRow, VK_LEFT, kPickerExtraRow},
        {kPickerNothing, VK_DOWN, 3},
    };
    CColorSwatchPicker picker(&m_page, &m_palette);
    HWND button = AddButton(162, 170);
    ASSERT_TRUE(picker.Bind(kPickerId));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
        // Both 51 (6 * 8 + 3) and 3 lie in column 3. Going through 51 makes the step to 3 a real
        // change, whatever selection the previous case left.
        picker.SetSelection(51);
        picker.SetSelection(3); // the remembered column
        // When the case starts at the extra row or at nothing, no swatch is selected, and the
        // column for the next move must come from the earlier selection of 3.
        picker.SetSelection(c.from);
        SendMessageA(button, WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(c.to, picker.GetSelection());
    }
}

TEST_F(ColourPickerTest, AGridWithoutExtraRowWrapsFromTheLastRowToTheFirst) {
    // The null string gives a grid without the extra row, and 4, 2 means four rows of two columns,
    // as the moves below show. DrawCell stays empty because just the selection is tested.
    struct LinePicker : CSSColorPicker {
        LinePicker(CSSWindow* owner)
            : CSSColorPicker(owner, nullptr, static_cast<const char*>(nullptr), 4, 2) {}
        void DrawCell(HDC, const RECT&, int32_t, bool) override {}
    } picker(&m_page);
    HWND button = AddButton(60, 80);
    ASSERT_TRUE(picker.Bind(kPickerId));
    EXPECT_EQ(0, picker.GetSelection());
    SendMessageA(button, WM_KEYDOWN, VK_UP, 0);
    // Up from row 0 wraps to row 3 of the same column: 3 * 2 + 0 = 6. Right then gives 7, and Down
    // from the last row returns to row 0 in column 1.
    EXPECT_EQ(6, picker.GetSelection());
    SendMessageA(button, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(7, picker.GetSelection());
    SendMessageA(button, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(1, picker.GetSelection());
}

TEST_F(ColourPickerTest, ASelectionThatChangesNotifiesThePageOnce) {
    CColorSwatchPicker picker(&m_page, &m_palette);
    HWND button = AddButton(162, 170);
    ASSERT_TRUE(picker.Bind(kPickerId));
    picker.SetSelection(5);
    picker.SetSelection(5);
    // The braces make a list of one element holding the id. The second call with 5 changes nothing
    // and so adds no second entry.
    EXPECT_EQ(std::vector<UINT>{kPickerId}, m_page.notifications);
    // The choice is a palette index: swatch 5 plus the offset of 8 gives 13.
    EXPECT_EQ(13, picker.GetColorChoice());

    m_page.notifications.clear();
    // Three of these messages change the selection: the press on 20, the drag to 21 and the drag
    // to the extra row. The move with no button held is ignored, and the release lands on what is
    // already selected.
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, At(Centre(picker.ItemRect(20))));
    SendMessageA(button, WM_MOUSEMOVE, MK_LBUTTON, At(Centre(picker.ItemRect(21))));
    SendMessageA(button, WM_MOUSEMOVE, 0, At(Centre(picker.ItemRect(30)))); // no button held
    SendMessageA(button, WM_MOUSEMOVE, MK_LBUTTON, At(POINT{80, 10}));
    SendMessageA(button, WM_LBUTTONUP, 0, At(POINT{80, 10}));
    EXPECT_EQ(kPickerExtraRow, picker.GetSelection());
    EXPECT_EQ(3u, m_page.notifications.size());
    // The extra row is still selected here, so the choice returned is the automatic value just set
    // and not a palette index.
    picker.SetAutomaticValue(-1);
    EXPECT_EQ(-1, picker.GetColorChoice());
}

TEST_F(ColourPickerTest, AnUnboundPickerRepaintsNothing) {
    // Flushes the page's own pending paint first, so that what is counted after the reset can come
    // from the pickers alone.
    UpdateWindow(m_page.GetSafeHwnd());
    m_page.paints = 0;
    CColorSwatchPicker swatches(&m_page, &m_palette);
    CPatternPicker patterns(&m_page, &m_palette);
    // Invalidating with a null window handle makes Windows repaint every window, so a picker that
    // has cells but no button must skip the call.
    swatches.Layout(162, 170); // a grid with cells, yet no window
    swatches.SetSelection(9);
    patterns.SetColors(5, 6);
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(m_page.GetSafeHwnd(), &update, FALSE))
        << "an unbound picker invalidated the screen";
    // The update rectangle shows a repaint still pending, and the counter shows one that was
    // already delivered.
    EXPECT_EQ(0, m_page.paints);
    EXPECT_TRUE(m_page.notifications.empty());
}

TEST_F(ColourPickerTest, SwatchesShowThePaletteAndTheSelectionFrame) {
    CColorSwatchPicker picker(&m_page, &m_palette);
    HWND button = AddButton(162, 170);
    ASSERT_TRUE(picker.Bind(kPickerId));
    picker.SetSelection(12);
    MemoryBitmap bitmap(162, 170);
    ASSERT_TRUE(bitmap.valid());
    Print(button, bitmap);
    for (int32_t index : {0, 7, 12, 55}) {
        SCOPED_TRACE(index);
        const POINT centre = Centre(picker.ItemRect(index));
        // Swatch n shows palette entry n + 8, so the four samples read entries 8, 15, 20 and 63.
        // The centre of a swatch keeps its own colour even when it is selected, as 12 is.
        EXPECT_EQ(m_palette.GetRGB(index + 8), bitmap.Pixel(centre.x, centre.y));
    }
    const RECT selected = picker.ItemRect(12);
    const COLORREF colour = m_palette.GetRGB(20);
    const COLORREF inverted = RGB(255 - GetRValue(colour), 255 - GetGValue(colour), 255 - GetBValue(colour));
    // Three pixels in from the corner lies on the selection frame, drawn in the complement of the
    // swatch's colour. The same spot in the unselected neighbour shows the plain colour.
    EXPECT_EQ(inverted, bitmap.Pixel(selected.left + 3, selected.top + 3));
    EXPECT_EQ(m_palette.GetRGB(21), bitmap.Pixel(picker.ItemRect(13).left + 3, picker.ItemRect(13).top + 3));
    // The extra row is raised while a swatch is chosen, sunken once it is.
    EXPECT_EQ(GetSysColor(COLOR_3DLIGHT), bitmap.Pixel(2, 2));
    picker.SetSelection(kPickerExtraRow);
    Print(button, bitmap);
    EXPECT_EQ(GetSysColor(COLOR_3DSHADOW), bitmap.Pixel(2, 2));
}

TEST_F(ColourPickerTest, AnAutomaticPatternColourStandsOutFromTheOther) {
    const int darkBlue = PaletteIndexOf(RGB(0, 0, 128));
    const int yellow = PaletteIndexOf(RGB(255, 255, 0));
    // An index of -1 would become 65535 in the 16-bit fields of the cases, so a missing colour
    // stops the test here.
    ASSERT_GE(darkBlue, 8);
    ASSERT_GE(yellow, 8);
    struct Case {
        int32_t pattern;
        int32_t fill;
        uint16_t patternShown;
        uint16_t fillShown;
    };
    // An input of -1 means automatic. Beside dark blue it becomes entry 1, beside yellow entry 0,
    // and when both are automatic the pattern takes 0 and the fill 1.
    const Case cases[] = {
        {darkBlue, -1, uint16_t(darkBlue), 1},
        {yellow, -1, uint16_t(yellow), 0},
        {-1, darkBlue, 1, uint16_t(darkBlue)},
        {-1, -1, 0, 1},
    };
    CPatternPicker picker(&m_page, &m_palette);
    HWND button = AddButton(150, 80);
    ASSERT_TRUE(picker.Bind(kPickerId));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << ", " << c.fill);
        picker.SetColors(c.pattern, c.fill);
        EXPECT_EQ(c.patternShown, picker.PatternColor());
        EXPECT_EQ(c.fillShown, picker.FillColor());
    }
    // The solid cell shows the fill colour; the others mix both.
    picker.SetColors(darkBlue, -1);
    // Moves the selection off the cells, so the pixels read below do not belong to a selected
    // cell.
    picker.SetSelection(kPickerExtraRow);
    MemoryBitmap bitmap(150, 80);
    Print(button, bitmap);
    const POINT solid = Centre(picker.ItemRect(0));
    EXPECT_EQ(RGB(255, 255, 255), bitmap.Pixel(solid.x, solid.y));
    const RECT cell = picker.ItemRect(1);
    bool blue = false;
    // Two pixels at each side are left out to keep clear of the cell's edges. One dark blue pixel
    // is enough, because a pattern also lets the fill show through.
    for (int x = cell.left + 2; x < cell.right - 2; ++x) {
        blue = blue || bitmap.Pixel(x, (cell.top + cell.bottom) / 2) == RGB(0, 0, 128);
    }
    EXPECT_TRUE(blue);
}

} // namespace

namespace {

/// The rows of `cell` that carry ink of `colour`.
int RowsInColour(const MemoryBitmap& bitmap, const RECT& cell, COLORREF colour) {
    int rows = 0;
    for (int y = cell.top; y < cell.bottom; ++y) {
        for (int x = cell.left; x < cell.right; ++x) {
            if (bitmap.Pixel(x, y) == colour) {
                ++rows;
                // One hit settles the row, so a thin horizontal line counts as 1 whatever its
                // length, while an upright line counts once for each row it crosses.
                break;
            }
        }
    }
    return rows;
}

TEST_F(ColourPickerTest, BorderStylesAndLinesAreDrawnInThePickersColour) {
    const int red = PaletteIndexOf(RGB(255, 0, 0));
    ASSERT_GE(red, 8);
    CLineStyleCombo styles(&m_page, &m_palette);
    HWND button = AddButton(120, 100);
    ASSERT_TRUE(styles.Bind(kPickerId));
    styles.SetColor(static_cast<uint16_t>(red));
    MemoryBitmap bitmap(120, 100);
    ASSERT_TRUE(bitmap.valid());
    Print(button, bitmap);
    EXPECT_EQ(0, RowsInColour(bitmap, styles.ItemRect(0), RGB(255, 0, 0))) << "style 0 is no border";
    // Top and bottom lines alone would give two rows, so a higher count shows that the upright
    // sides are drawn too.
    EXPECT_GT(RowsInColour(bitmap, styles.ItemRect(1), RGB(255, 0, 0)), 2) << "a thin border's four sides";
    // The next button uses the same id, so this one must go first or Bind could find the old
    // button.
    DestroyWindow(button);

    CLinePicker weights(&m_page, &m_palette, CLinePicker::Variant::Weight);
    button = AddButton(60, 100);
    ASSERT_TRUE(weights.Bind(kPickerId));
    weights.SetColor(static_cast<uint16_t>(red));
    MemoryBitmap lines(60, 100);
    Print(button, lines);
    const int single = RowsInColour(lines, weights.ItemRect(1), RGB(255, 0, 0));
    const int triple = RowsInColour(lines, weights.ItemRect(3), RGB(255, 0, 0));
    EXPECT_EQ(1, single);
    EXPECT_GT(triple, single) << "a heavier weight draws a wider line";
    LineSpec line;
    // In the weight variant the item index is itself the value stored: item 2 sets weight 2.
    weights.SetLineAttribute(line, 2);
    EXPECT_EQ(2, line.weight);
    EXPECT_FALSE(weights.HasExtraRow());
    EXPECT_TRUE(CLinePicker(&m_page, &m_palette, CLinePicker::Variant::Style).HasExtraRow());
}

} // namespace
