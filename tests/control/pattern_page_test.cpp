// The Patterns page as a person drives it in a tabbed dialog: the fill it shows of a
// description, the pickers it is driven through (by mouse on their cells), automatic
// colours that stand out from the chosen one, and the sample's pixels.
#include "dialogs/pattern_page.h"

#include "control/module_entry.h"
#include "dialogs/tabbed_dialog.h"
#include "model/cell_format.h"
#include "model/palette.h"
#include "support/gdi_test_support.h"
#include "support/test_books.h"
#include "view/pattern_brush_cache.h"

#include "control_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <set>
#include <vector>

namespace {

// Hosts the page alone in a real tabbed dialog. The page is a member built from the caller's
// description, so it lives exactly as long as the dialog, and it is added in the constructor body,
// once it is fully constructed.
class PatternDialog : public CSSTabbedDialog {
public:
    static inline UINT s_lastPage = 0;
    explicit PatternDialog(CellFormatDesc& desc)
        : CSSTabbedDialog(IDS_PATTERN_PAGE_TAB, nullptr), page(desc, nullptr) {
        AddPage(&page);
    }
    CPatternPage page;

protected:
    // The store is static because the base class wants a pointer to it, and each Run builds a new
    // dialog that shares the one value.
    UINT* GetLastPageStore() override { return &s_lastPage; }
};

// The cast is unchecked and the result is dereferenced, so `id` must name a picker whose window
// object is already attached to its handle, which holds only while the dialog is up.
CSSColorPicker& PickerOf(HWND page, int id) {
    return *static_cast<CSSColorPicker*>(CSSWindow::FromHandlePermanent(GetDlgItem(page, id)));
}

/// Clicks item `index` of picker `id` (a cell, or the extra row for kPickerExtraRow).
void ClickPicker(HWND page, int id, int32_t index) {
    // The click goes to the centre of the item's rectangle, which is taken as client coordinates,
    // the form mouse messages carry. SendMessage returns after the picker has handled each
    // message, so the new selection can be tested at once.
    const RECT rect = PickerOf(page, id).ItemRect(index);
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    HWND picker = GetDlgItem(page, id);
    SendMessageA(picker, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(picker, WM_LBUTTONUP, 0, at);
}

/// The colours of the sample as WM_PRINTCLIENT draws it.
std::set<COLORREF> SampleColours(HWND page) {
    HWND sample = GetDlgItem(page, IDC_PATTERN_SAMPLE);
    RECT client{};
    GetClientRect(sample, &client);
    // Printing into a memory bitmap keeps the result independent of whether the window is visible
    // or covered. Reading every pixel into a set lets a test demand exactly the expected colours,
    // so one stray pixel fails it.
    MemoryBitmap bitmap(client.right, client.bottom);
    SendMessageA(sample, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap.dc()), PRF_CLIENT);
    std::set<COLORREF> colours;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            colours.insert(bitmap.Pixel(x, y));
    return colours;
}

class PatternPageTest : public AttachedModuleTest {
protected:
    void SetUp() override {
        m_book = NewReadyBook();
        // The palette has to exist before Rgb can read colours from it.
        m_book->EnsurePalette();
        m_desc = std::make_unique<CellFormatDesc>(m_book, false);
    }
    void TearDown() override {
        // The description was built on the book, so it goes before the book is deleted.
        m_desc.reset();
        delete m_book;
    }
    COLORREF Rgb(int index) const { return m_book->GetPalette()->GetRGB(index); }
    void Run(std::vector<DialogDriver::Step> steps) {
        PatternDialog dialog(*m_desc);
        m_page = &dialog.page;
        // The driver must exist before DoModal, which does not return until a step closes the
        // dialog. Finished then tells whether the steps were all carried out, and m_page is valid
        // only in between.
        DialogDriver driver("Patterns", std::move(steps));
        dialog.DoModal();
        EXPECT_TRUE(driver.Finished());
        m_page = nullptr;
    }
    HWND Page() const { return m_page->GetSafeHwnd(); }
    static DialogDriver::Step Press(int button) {
        // The button is captured by value, since the step runs long after Press has returned.
        return [button](HWND host) {
            PressButton(host, button);
            return true;
        };
    }

    CSSBook* m_book = nullptr;
    std::unique_ptr<CellFormatDesc> m_desc;
    CPatternPage* m_page = nullptr;
};

TEST_F(PatternPageTest, TheFilePatternIsShownAtItsPickerPositionAndOkKeepsIt) {
    // Each pattern number is converted to its position once: converting twice shows
    // 17 as position 7 (pattern 5) and writes 5 back.
    for (int filePattern : {17, 18, 2, 16}) {
        SCOPED_TRACE(filePattern);
        m_desc->pattern = static_cast<uint16_t>(filePattern);
        m_desc->patternForeground = Rgb(12);
        m_desc->patternBackground = Rgb(13);
        // Without these three bits the page would treat the values as mixed and show nothing, as
        // the next test expects.
        for (uint32_t bit : {ZtCellPatternStyle, ZtCellPatternFG, ZtCellPatternBG})
            m_desc->SetDefined(bit, true);
        Run({[&](HWND) {
                 // Positions count from 1 and picker cells from 0, hence the one less. The colour
                 // pickers start at palette entry 8, so palette 12 is cell 4 and palette 13 is
                 // cell 5.
                 EXPECT_EQ(PickerOf(Page(), IDC_PATTERN_GRID).GetSelection(),
                           PatternFromFileIndex(filePattern) - 1);
                 EXPECT_EQ(m_page->Pattern(), PatternFromFileIndex(filePattern));
                 EXPECT_EQ(PickerOf(Page(), IDC_PATTERN_COLOR).GetSelection(), 12 - 8);
                 EXPECT_EQ(PickerOf(Page(), IDC_PATTERN_FILL_COLOR).GetSelection(), 13 - 8);
                 return true;
             },
             Press(IDOK)});
        EXPECT_EQ(m_desc->pattern, filePattern);
        EXPECT_EQ(m_desc->patternForeground, Rgb(12));
        EXPECT_EQ(m_desc->patternBackground, Rgb(13));
    }
}

TEST_F(PatternPageTest, AMixedFillShowsNothingAndOkLeavesItUndefined) {
    // SetUp's description is used as it was made, with none of the three bits defined. Pressing OK
    // without touching a picker must not turn the absent values into defined ones.
    Run({[&](HWND) {
             EXPECT_EQ(PickerOf(Page(), IDC_PATTERN_GRID).GetSelection(), kPickerNothing);
             EXPECT_EQ(PickerOf(Page(), IDC_PATTERN_COLOR).GetSelection(), kPickerNothing);
             EXPECT_EQ(PickerOf(Page(), IDC_PATTERN_FILL_COLOR).GetSelection(), kPickerNothing);
             EXPECT_EQ(SampleColours(Page()), std::set<COLORREF>{GetSysColor(COLOR_BTNFACE)});
             return true;
         },
         Press(IDOK)});
    for (uint32_t bit : {ZtCellPatternStyle, ZtCellPatternFG, ZtCellPatternBG})
        EXPECT_FALSE(m_desc->IsDefined(bit)) << bit;
}

TEST_F(PatternPageTest, ADarkFillWithAnAutomaticPatternColourDrawsThePatternInWhite) {
    Run({[&](HWND) {
             HWND page = Page();
             ClickPicker(page, IDC_PATTERN_GRID, 2);                // position 3: pattern 2, half grey
             ClickPicker(page, IDC_PATTERN_COLOR, kPickerExtraRow); // "Automatic"
             ClickPicker(page, IDC_PATTERN_FILL_COLOR, 11 - 8);     // palette 11: blue
             // Palette entry 1 is the white that the description receives below. With an automatic
             // pattern colour on the blue fill, the half grey pattern leaves just those two
             // colours in the sample.
             EXPECT_EQ(SampleColours(page), (std::set<COLORREF>{Rgb(1), Rgb(11)}));
             return true;
         },
         Press(IDOK)});
    // Cell 2 is position 3, yet the number stored is 2: OK converts the position back to the
    // file's numbering.
    EXPECT_EQ(m_desc->pattern, 2);
    EXPECT_EQ(m_desc->patternForeground, RGB(255, 255, 255));
    EXPECT_EQ(m_desc->patternBackground, Rgb(11));
}

TEST_F(PatternPageTest, TheSolidPatternStoresTheFillColourAsItsForeground) {
    Run({[&](HWND) {
             HWND page = Page();
             ClickPicker(page, IDC_PATTERN_GRID, 0); // solid
             ClickPicker(page, IDC_PATTERN_FILL_COLOR, 13 - 8);
             ClickPicker(page, IDC_PATTERN_COLOR, 10 - 8);
             EXPECT_EQ(SampleColours(page), std::set<COLORREF>{Rgb(13)});
             return true;
         },
         Press(IDOK)});
    // For the solid pattern the two colours change places on the way out: the fill, palette 13,
    // becomes the foreground and the pattern colour, palette 10, the background. The sample above
    // shows the fill alone.
    EXPECT_EQ(m_desc->pattern, 1);
    EXPECT_EQ(m_desc->patternForeground, Rgb(13));
    EXPECT_EQ(m_desc->patternBackground, Rgb(10));
}

} // namespace
