// The Border page as a person drives it in a tabbed dialog: which sides a selection
// offers, mixed sides that OK leaves alone, side buttons and preview clicks that toggle
// sides in the chosen style and colour, and the preview's pixels and grid.
#include "dialogs/border_page.h"

#include "control/module_entry.h"
#include "dialogs/tabbed_dialog.h"
#include "model/cell_format.h"
#include "model/palette.h"
#include "support/gdi_test_support.h"
#include "support/test_books.h"

#include "control_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

namespace {

// A test prepares a cell format set, shows the page in a modal dialog and lets a list of steps
// work it with window messages; the tests that end with OK then check what reached the set. The
// steps run inside DoModal and reach the page through m_page, which is set for the length of one
// Run. Clicks are aimed by asking the preview and the pickers for their own geometry, so they do
// not rest on fixed pixel positions. Style 0 is no line, and 1 is what a fresh page draws.
constexpr int kRedIndex = 10;

class BorderDialog : public CSSTabbedDialog {
public:
    static inline UINT s_lastPage = 0;
    BorderDialog(CellFormatDesc& desc, bool severalRows, bool severalColumns)
        : CSSTabbedDialog(IDS_BORDER_PAGE_TAB, nullptr), page(desc, nullptr, severalRows, severalColumns) {
        AddPage(&page);
    }
    CBorderPage page;

protected:
    UINT* GetLastPageStore() override { return &s_lastPage; }
};

// Turns the control's window into its C++ object. The cast is unchecked and the pointer is
// dereferenced at once, so the page's window must exist, as it does inside a step.
CBorderPage::CBorderPreview& PreviewOf(HWND page) {
    return *static_cast<CBorderPage::CBorderPreview*>(
        CSSWindow::FromHandlePermanent(GetDlgItem(page, IDC_BORDER_PREVIEW)));
}

// A side button shows its state by staying pushed, so this reads BST_PUSHED rather than the check
// state. A mixed side also counts as pressed.
bool Pressed(HWND page, int id) {
    return (SendDlgItemMessageA(page, id, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
}

bool Enabled(HWND page, int id) {
    return IsWindowEnabled(GetDlgItem(page, id)) != FALSE;
}

/// Clicks the centre of grid cell (column, row) of the preview.
void ClickGridCell(HWND page, int column, int row) {
    const SIZE cell = PreviewOf(page).CellSize();
    RECT client{};
    GetClientRect(GetDlgItem(page, IDC_BORDER_PREVIEW), &client);
    // What the grid leaves over is split between both edges. With 14 cells of 10 pixels in a
    // client 150 wide, the origin is (150 - 140) / 2 = 5 and the centre of column 6 is 5 + 60 + 5
    // = 70.
    const int originX = (client.right - cell.cx * CBorderPage::kPreviewGrid) / 2;
    const int originY = (client.bottom - cell.cy * CBorderPage::kPreviewGrid) / 2;
    const LPARAM at =
        MAKELPARAM(originX + column * cell.cx + cell.cx / 2, originY + row * cell.cy + cell.cy / 2);
    SendDlgItemMessageA(page, IDC_BORDER_PREVIEW, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendDlgItemMessageA(page, IDC_BORDER_PREVIEW, WM_LBUTTONUP, 0, at);
}

/// Clicks item `index` of the picker on control `id`.
void ClickPicker(HWND page, int id, int32_t index) {
    auto& picker = *static_cast<CSSColorPicker*>(CSSWindow::FromHandlePermanent(GetDlgItem(page, id)));
    const RECT rect = picker.ItemRect(index);
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    SendDlgItemMessageA(page, id, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendDlgItemMessageA(page, id, WM_LBUTTONUP, 0, at);
}

class BorderPageTest : public AttachedModuleTest {
protected:
    void SetUp() override {
        m_book = NewReadyBook();
        m_book->EnsurePalette();
        m_desc = std::make_unique<CellFormatDesc>(m_book, false);
    }
    void TearDown() override {
        // The set was built on the book's pointer and goes first; left to the fixture's
        // destructor, it would outlive the book.
        m_desc.reset();
        delete m_book;
    }
    COLORREF Rgb(int index) const { return m_book->GetPalette()->GetRGB(index); }
    void Run(bool severalRows, bool severalColumns, std::vector<DialogDriver::Step> steps) {
        BorderDialog dialog(*m_desc, severalRows, severalColumns);
        // The dialog lives on this stack frame, so the pointer holds until Run ends. Steps read it
        // when they run, since the page does not exist yet when their list is built.
        m_page = &dialog.page;
        // Set up before DoModal, which blocks until a step closes the dialog; a list must
        // therefore end with OK or Cancel.
        DialogDriver driver("Border", std::move(steps));
        dialog.DoModal();
        // Without this, checks in steps that did not run would go unnoticed.
        EXPECT_TRUE(driver.Finished());
        m_page = nullptr;
    }
    HWND Page() const { return m_page->GetSafeHwnd(); }
    static DialogDriver::Step Press(int button) {
        return [button](HWND host) {
            PressButton(host, button);
            return true;
        };
    }

    CSSBook* m_book = nullptr;
    std::unique_ptr<CellFormatDesc> m_desc;
    CBorderPage* m_page = nullptr;
};

TEST_F(BorderPageTest, ASingleCellOffersNoInsideSidesAndOkLeavesAMixedTopAlone) {
    // The top side differs between the cells (undefined); the others are defined none.
    m_desc->borderStyles[kSideTop] = 5;
    // Defined flags take the kDesc constants, while borderStyles is indexed by the kSide
    // constants.
    for (int side : {kDescBorderLeft, kDescBorderBottom, kDescBorderRight})
        m_desc->SetBorderDefined(side, true);
    Run(false, false,
        {[&](HWND) {
             HWND page = Page();
             EXPECT_FALSE(Enabled(page, IDC_BORDER_INSIDE_HORIZONTAL));
             EXPECT_FALSE(Enabled(page, IDC_BORDER_INSIDE_VERTICAL));
             EXPECT_FALSE(Enabled(page, IDC_BORDER_INSIDE));
             EXPECT_TRUE(Enabled(page, IDC_BORDER_OUTLINE));
             for (int id : {IDC_BORDER_TOP, IDC_BORDER_LEFT, IDC_BORDER_INSIDE_VERTICAL, IDC_BORDER_NONE,
                            IDC_BORDER_OUTLINE, IDC_BORDER_INSIDE})
                 EXPECT_NE(SendDlgItemMessageA(page, id, BM_GETIMAGE, IMAGE_ICON, 0), 0) << id;
             // The 5 stored for the undefined side is not shown: the page reports the side as
             // mixed.
             EXPECT_EQ(m_page->Style(kSideTop), CBorderPage::kMixedStyle);
             EXPECT_TRUE(Pressed(page, IDC_BORDER_TOP));
             EXPECT_FALSE(Pressed(page, IDC_BORDER_LEFT));
             // A click on where an inside line would be toggles nothing.
             ClickGridCell(page, 6, 6);
             // 1 is the style a click would set, so neither the mixed top nor a side without a
             // line can be mistaken for a toggle.
             for (int side = 0; side < kSideCount; ++side)
                 EXPECT_NE(m_page->Style(side), 1u) << side;
             return true;
         },
         Press(IDOK)});
    EXPECT_FALSE(m_desc->IsBorderDefined(kDescBorderTop));
    EXPECT_EQ(m_desc->borderStyles[kSideTop], 5);
    EXPECT_FALSE(m_desc->IsBorderDefined(kDescInsideHorizontal));
    EXPECT_TRUE(m_desc->IsBorderDefined(kDescBorderLeft));
    EXPECT_EQ(m_desc->borderStyles[kSideLeft], 0);
}

TEST_F(BorderPageTest, ASideButtonSetsThenRemovesTheLineAndAnotherColourChangesIt) {
    for (int side : {kDescBorderTop, kDescBorderLeft, kDescBorderBottom, kDescBorderRight})
        m_desc->SetBorderDefined(side, true);
    Run(false, false,
        {[&](HWND) {
             HWND page = Page();
             PressButton(page, IDC_BORDER_TOP);
             EXPECT_EQ(m_page->Style(kSideTop), 1u);
             EXPECT_TRUE(Pressed(page, IDC_BORDER_TOP));
             PressButton(page, IDC_BORDER_TOP);
             EXPECT_EQ(m_page->Style(kSideTop), 0u);
             EXPECT_FALSE(Pressed(page, IDC_BORDER_TOP));
             // Puts the style 1 line back, so that the press after the new choices meets a line
             // that differs from them.
             PressButton(page, IDC_BORDER_TOP);
             // Picker items are not palette indices: item 2 here is palette index 10, as the Color
             // check below shows.
             ClickPicker(page, IDC_BORDER_COLOR, kRedIndex - 8);
             ClickPicker(page, IDC_BORDER_STYLE, 5); // thick
             // A press on a line that differs from the chosen style and colour changes it, giving
             // 5 here, where a matching line would be removed.
             PressButton(page, IDC_BORDER_TOP);
             EXPECT_EQ(m_page->Style(kSideTop), 5u);
             EXPECT_EQ(m_page->Color(kSideTop), kRedIndex);
             return true;
         },
         [&](HWND) {
             // The thick red top line is in the preview, across the sample block.
             HWND preview = GetDlgItem(Page(), IDC_BORDER_PREVIEW);
             RECT client{};
             GetClientRect(preview, &client);
             MemoryBitmap bitmap(client.right, client.bottom);
             SendMessageA(preview, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap.dc()), PRF_CLIENT);
             const SIZE cell = PreviewOf(Page()).CellSize();
             const int originY = (client.bottom - cell.cy * CBorderPage::kPreviewGrid) / 2;
             int red = 0;
             // Reads the last pixel row of grid row 0: with an origin of 5 and cells 10 high, y is
             // 14.
             for (int x = 0; x < client.right; ++x)
                 red += bitmap.Pixel(x, originY + cell.cy - 1) == Rgb(kRedIndex);
             EXPECT_GT(red, client.right / 2);
             EXPECT_NE(bitmap.Pixel(client.right / 2, client.bottom / 2), Rgb(kRedIndex));
             return true;
         },
         Press(IDOK)});
    EXPECT_TRUE(m_desc->IsBorderDefined(kDescBorderTop));
    EXPECT_EQ(m_desc->borderStyles[kSideTop], 5);
    // The page reports a palette index, while the set holds an RGB value.
    EXPECT_EQ(m_desc->borderColors[kSideTop], Rgb(kRedIndex));
}

TEST_F(BorderPageTest, PreviewCellsToggleTheSidesTheyBelongTo) {
    struct Case {
        int column, row, side;
    };
    // Columns 0 and 1 both count as left, 12 and 13 as right, and the middle pair 6 and 7 as the
    // inside line on either axis. Cell (13, 0) is a corner and is checked for its right side
    // alone.
    const Case cases[] = {
        {0, 5, kSideLeft},
        {13, 0, kSideRight},
        {5, 0, kSideTop},
        {5, 13, kSideBottom},
        {1, 5, kSideLeft},
        {12, 5, kSideRight},
        {3, 6, kSideInsideHorizontal},
        {6, 7, kSideInsideHorizontal},
        {6, 3, kSideInsideVertical},
        {7, 11, kSideInsideVertical},
    };
    Run(true, true,
        {[&](HWND) {
             for (const Case& c : cases) {
                 SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
                 const uint32_t before = m_page->Style(c.side);
                 ClickGridCell(Page(), c.column, c.row);
                 EXPECT_NE(m_page->Style(c.side), before);
                 ClickGridCell(Page(), c.column, c.row); // and back
             }
             const uint32_t outline = m_page->Style(kSideTop);
             ClickGridCell(Page(), 4, 4); // inside the sample: nothing
             EXPECT_EQ(m_page->Style(kSideTop), outline);
             PressButton(Page(), IDC_BORDER_INSIDE);
             EXPECT_EQ(m_page->Style(kSideInsideHorizontal), 1u);
             EXPECT_EQ(m_page->Style(kSideInsideVertical), 1u);
             PressButton(Page(), IDC_BORDER_NONE);
             for (int side = 0; side < kSideCount; ++side)
                 EXPECT_EQ(m_page->Style(side), 0u) << side;
             return true;
         },
         Press(IDCANCEL)});
}

TEST_F(BorderPageTest, APreviewUnderFourteenPixelsHasCellsOfOnePixel) {
    Run(true, true,
        {[&](HWND) {
             HWND preview = GetDlgItem(Page(), IDC_BORDER_PREVIEW);
             SetWindowPos(preview, nullptr, 0, 0, 10, 6, SWP_NOMOVE | SWP_NOZORDER);
             const SIZE cell = PreviewOf(Page()).CellSize();
             // Ten pixels shared by 14 cells would round down to 0, so the size is held at 1.
             EXPECT_EQ(cell.cx, 1);
             EXPECT_EQ(cell.cy, 1);
             // The grid of 14 pixels is larger than the window, which makes its origin negative:
             // (10 - 14) / 2 = -2 and (6 - 14) / 2 = -4, so pixel (0, 0) falls in cell (2, 4).
             const POINT corner = PreviewOf(Page()).GridCellAt(POINT{0, 0});
             EXPECT_EQ(corner.x, 2);
             EXPECT_EQ(corner.y, 4);
             // The same shift gives 9 + 2 = 11 and 5 + 4 = 9.
             const POINT last = PreviewOf(Page()).GridCellAt(POINT{9, 5});
             EXPECT_EQ(last.x, 11);
             EXPECT_EQ(last.y, 9);
             // A click and a repaint at this size draw and toggle as at any other.
             SendMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 0)); // grid cell 7, 4
             EXPECT_EQ(m_page->Style(kSideInsideVertical), 1u);
             MemoryBitmap bitmap(10, 6);
             SendMessageA(preview, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap.dc()), PRF_CLIENT);
             return true;
         },
         Press(IDCANCEL)});
}

} // namespace
