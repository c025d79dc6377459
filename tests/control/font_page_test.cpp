// The Font page as a person drives it in a tabbed dialog: what it shows of a
// description, what OK writes back (and leaves alone), the size's limits, completion of
// typed faces, the scripts of a face, and the sample it paints. The installed font
// families are listed only when a page first asks for them.
#include "dialogs/font_page.h"

#include "control/module_entry.h"
#include "dialogs/tabbed_dialog.h"
#include "model/cell_format.h"
#include "support/gdi_test_support.h"
#include "support/test_books.h"

#include "control_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Opens the Font page in a modal dialog with that single page, plays a list of steps on its live
// controls, and then looks at what OK or Cancel left in the description. Run ties this together:
// it builds the dialog over m_desc, makes the page reachable to the steps through m_page, and has
// the driver ready before DoModal blocks. A step returns true when it is done, and the last one
// must press a button that closes the dialog. In the description a value counts only while its
// mask bit is set, so most tests check the mask as well as the value.
const char* const kCaption = "Font";

class FontDialog : public CSSTabbedDialog {
public:
    // A store of its own keeps the last page of this dialog apart from that of other tabbed
    // dialogs.
    static inline UINT s_lastPage = 0;
    explicit FontDialog(CellFormatDesc& desc)
        : CSSTabbedDialog(IDS_FONT_PAGE_TAB, nullptr), page(desc, nullptr) {
        // Left to the constructor's body because page is a member and is built only after the base
        // class.
        AddPage(&page);
    }
    CFontPage page;

protected:
    UINT* GetLastPageStore() override { return &s_lastPage; }
};

/// A step that the nested loop of a message box it provokes does not run again.
DialogDriver::Step NotReentered(std::function<bool(HWND)> step) {
    // Shared, because std::function may copy the step and all the copies must see the same flag.
    // While a message box is open its loop can call the step again; that inner call returns false,
    // meaning not done yet, and touches nothing.
    auto running = std::make_shared<bool>(false);
    return [step = std::move(step), running](HWND dialog) {
        if (*running)
            return false;
        *running = true;
        const bool done = step(dialog);
        *running = false;
        return done;
    };
}

std::string ControlText(HWND page, int id) {
    return WindowText(GetDlgItem(page, id));
}

LRESULT Selection(HWND page, int id) {
    // CB_ERR when nothing is selected, which is how the page shows a mixed or unlisted value.
    return SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
}

/// A command from control id as the control sends it.
void Notify(HWND page, int id, int code) {
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

void Choose(HWND page, int id, int index) {
    // CB_SETCURSEL sends no notification, so without the Notify that follows the page would not
    // hear of the choice.
    SendDlgItemMessageA(page, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    Notify(page, id, CBN_SELCHANGE);
}

// Bits 11 to 18, the font's part of the mask: the low 19 bits without the low 11, which is
// 0x7F800.
constexpr uint32_t kFontBits = ((1u << 19) - 1) & ~((1u << 11) - 1);

class FontPageTest : public AttachedModuleTest {
protected:
    static void SetUpTestSuite() {
        AttachedModuleTest::SetUpTestSuite();
        // Read right after the module has started and before any test runs, since the first test
        // to ask for a family fills the cache for good.
        s_startUpBuiltFamilies = FontFamilyCache::IsBuilt();
    }
    void SetUp() override {
        m_book = NewReadyBook();
        m_book->EnsurePalette();
        m_desc = std::make_unique<CellFormatDesc>(m_book, false);
    }
    void TearDown() override {
        // The description was made from the book, so it goes first.
        m_desc.reset();
        delete m_book;
    }
    /// Runs a Font dialog over the description; its result.
    INT_PTR Run(std::vector<DialogDriver::Step> steps) {
        FontDialog dialog(*m_desc);
        // Valid only while the dialog lives, so it is cleared before Run returns; Page() may be
        // called only from within a step.
        m_page = &dialog.page;
        // Must exist before DoModal, which returns only after a step has closed the dialog.
        DialogDriver driver(kCaption, std::move(steps));
        const INT_PTR result = dialog.DoModal();
        EXPECT_TRUE(driver.Finished());
        m_page = nullptr;
        return result;
    }
    HWND Page() const { return m_page->GetSafeHwnd(); }
    /// A description of one font: 10 points, regular, not underlined, red; strikeout mixed.
    void DefineTypicalFont(const char* face) {
        m_desc->fontName.Assign(face);
        // Sizes are held in twips, 20 to the point, so 200 is 10 points.
        m_desc->fontSize = 200;
        m_desc->fontColor = RGB(255, 0, 0);
        m_desc->charSet = ANSI_CHARSET;
        // Strikeout is left out, and this alone makes it mixed: the page goes by the mask bit,
        // whatever the field holds.
        for (uint32_t bit : {ZtCellFontName, ZtCellFontSize, ZtCellFontBold, ZtCellFontItalic,
                             ZtCellFontUnderline, ZtCellFontColor, ZtCellFontCharSet})
            m_desc->SetDefined(bit, true);
    }
    static const FontFamily& SomeFamily() {
        const auto& families = FontFamilyCache::Families();
        EXPECT_FALSE(families.empty());
        return families.front();
    }

    // Starts as true so that the test of first use fails if the suite's set-up never recorded the
    // real state.
    static inline bool s_startUpBuiltFamilies = true;
    CSSBook* m_book = nullptr;
    std::unique_ptr<CellFormatDesc> m_desc;
    CFontPage* m_page = nullptr;
};

TEST_F(FontPageTest, FamiliesAreListedOnFirstUseWithoutRasterOrEmptyFaces) {
    // Enumerating fonts while the library attaches runs under the loader lock.
    EXPECT_FALSE(s_startUpBuiltFamilies);
    const auto& families = FontFamilyCache::Families();
    ASSERT_TRUE(FontFamilyCache::IsBuilt());
    // The second call returns the same list instead of building another, so references to a family
    // stay good between calls.
    EXPECT_EQ(&families, &FontFamilyCache::Families());
    ASSERT_FALSE(families.empty());
    for (const FontFamily& family : families) {
        EXPECT_NE(family.face[0], '\0');
        EXPECT_FALSE(family.scripts.empty()) << family.face;
        for (const FontScript& script : family.scripts)
            EXPECT_STREQ(script.logFont.lfFaceName, family.face);
    }
    // Find returns a pointer into the cached list, not a copy, and null for a face that is not
    // installed.
    EXPECT_EQ(FontFamilyCache::Find(families.back().face), &families.back());
    EXPECT_EQ(FontFamilyCache::Find("No Such Face At All"), nullptr);
}

TEST_F(FontPageTest, ShowsTheDescriptionAndWritesBackWhatTheUserSet) {
    const FontFamily& family = SomeFamily();
    DefineTypicalFont(family.face);
    // The first step only changes the controls and the second presses OK. The description is
    // checked after DoModal has returned, when the page has written it.
    EXPECT_EQ(Run({[&](HWND) {
                       HWND page = Page();
                       EXPECT_STREQ(ControlText(page, IDC_FONT_FACE).c_str(), family.face);
                       EXPECT_EQ(Selection(page, IDC_FONT_STYLE), 0);
                       EXPECT_EQ(ControlText(page, IDC_FONT_SIZE), "10");
                       EXPECT_EQ(IsDlgButtonChecked(page, IDC_FONT_UNDERLINE), BST_UNCHECKED);
                       EXPECT_EQ(IsDlgButtonChecked(page, IDC_FONT_STRIKEOUT), BST_INDETERMINATE);
                       EXPECT_EQ(Selection(page, IDC_FONT_COLOR), 9); // "Red"
                       Choose(page, IDC_FONT_STYLE, 3);               // "Bold Italic"
                       SetDlgItemTextA(page, IDC_FONT_SIZE, "14");
                       // CheckDlgButton sends no click to the page, so the tick gets into the
                       // description only because the box's state is read when OK is pressed.
                       CheckDlgButton(page, IDC_FONT_STRIKEOUT, BST_CHECKED);
                       Choose(page, IDC_FONT_COLOR, 12); // "Blue"
                       return true;
                   },
                   [&](HWND host) {
                       PressButton(host, IDOK);
                       return true;
                   }}),
              IDOK);
    EXPECT_STREQ(m_desc->fontName.GetText(), family.face);
    // 14 points times 20.
    EXPECT_EQ(m_desc->fontSize, 280);
    EXPECT_TRUE(m_desc->bold);
    EXPECT_TRUE(m_desc->italic);
    EXPECT_FALSE(m_desc->underline);
    EXPECT_TRUE(m_desc->strikeout);
    EXPECT_EQ(m_desc->fontColor, RGB(0, 0, 255));
    // The strikeout bit was clear at the start; ticking the box has defined it, so now the whole
    // range is set.
    EXPECT_EQ(m_desc->mask & kFontBits, kFontBits);
}

TEST_F(FontPageTest, AnUndefinedDescriptionShowsNothingAndOkDefinesNothing) {
    // Mixed cells: nothing defined, and a colour that is none of the sixteen.
    m_desc->fontColor = RGB(1, 2, 3);
    // The colour is the one value defined here, so that the page has to deal with a known colour
    // its list does not offer.
    m_desc->SetDefined(ZtCellFontColor, true);
    EXPECT_EQ(Run({[&](HWND host) {
                  HWND page = Page();
                  EXPECT_EQ(ControlText(page, IDC_FONT_FACE), "");
                  EXPECT_EQ(ControlText(page, IDC_FONT_SIZE), "");
                  EXPECT_EQ(Selection(page, IDC_FONT_STYLE), CB_ERR);
                  EXPECT_EQ(Selection(page, IDC_FONT_COLOR), CB_ERR);
                  EXPECT_EQ(Selection(page, IDC_FONT_SCRIPT), CB_ERR);
                  EXPECT_EQ(IsDlgButtonChecked(page, IDC_FONT_UNDERLINE), BST_INDETERMINATE);
                  PressButton(host, IDOK);
                  return true;
              }}),
              IDOK);
    // With no colour selected, OK treats the colour as undefined: the bit set before the dialog is
    // cleared, while the value itself stays as it was.
    EXPECT_EQ(m_desc->mask & kFontBits, 0u);
    EXPECT_EQ(m_desc->fontColor, RGB(1, 2, 3));
}

TEST_F(FontPageTest, SizesOutsideOneTo409AreRefusedAndThePageStays) {
    // 5000 points would be 100000 twips: more than the description's 16 bits hold.
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"5000", "Please enter a number between 1 and 409."},
        {"410", "Please enter a number between 1 and 409."},
        {"0", "Please enter a number between 1 and 409."},
        {"-3", "Please enter a number between 1 and 409."},
        {"1x", "Please enter an integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Set anew each round, because the round before ended with OK and wrote 409 points.
        DefineTypicalFont(SomeFamily().face);
        std::unique_ptr<MessageBoxAnswerer> answerer;
        // The first press of OK opens a message box whose loop would otherwise run this step again
        // from its beginning.
        EXPECT_EQ(Run({NotReentered([&](HWND host) {
                      SetDlgItemTextA(Page(), IDC_FONT_SIZE, c.text);
                      // Created just before the press that brings up the box and dropped right
                      // after it, so it covers that one message and not the second press, which
                      // must succeed silently.
                      answerer = std::make_unique<MessageBoxAnswerer>(std::vector<std::string>{c.message});
                      PressButton(host, IDOK);
                      answerer.reset();
                      EXPECT_TRUE(IsWindow(host));
                      SetDlgItemTextA(Page(), IDC_FONT_SIZE, "409");
                      PressButton(host, IDOK);
                      return true;
                  })}),
                  IDOK);
        // The upper limit is itself allowed: 409 points are 8180 twips, which fit the 16 bits.
        EXPECT_EQ(m_desc->fontSize, 409 * 20);
    }
}

TEST_F(FontPageTest, TypingThePrefixOfAFaceSelectsTheFirstFaceBeginningWithIt) {
    EXPECT_EQ(Run({[&](HWND host) {
                  HWND page = Page();
                  HWND faces = GetDlgItem(page, IDC_FONT_FACE);
                  char first[256] = {};
                  SendMessageA(faces, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
                  const std::string typed(first, 2);
                  SetWindowTextA(faces, typed.c_str());
                  // Puts the caret behind the two letters, where it stands after real typing.
                  // Setting the text by program does not leave it there, and the notification is
                  // sent by hand next.
                  SendMessageA(faces, CB_SETEDITSEL, 0, MAKELPARAM(2, 2));
                  Notify(page, IDC_FONT_FACE, CBN_EDITCHANGE);
                  // A start of -1 searches from the top of the list, so this finds the first face
                  // with the prefix. That is the face the letters were taken from, as it stands
                  // first in the list.
                  const LRESULT found = SendMessageA(faces, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                                     reinterpret_cast<LPARAM>(typed.c_str()));
                  EXPECT_EQ(SendMessageA(faces, CB_GETCURSEL, 0, 0), found);
                  EXPECT_EQ(WindowText(faces), first);
                  const DWORD selection = static_cast<DWORD>(SendMessageA(faces, CB_GETEDITSEL, 0, 0));
                  // The low word is where the selection starts: the two typed letters stay outside
                  // it and only the completed rest is selected, so the next key replaces the
                  // completion.
                  EXPECT_EQ(LOWORD(selection), 2);
                  PressButton(host, IDCANCEL);
                  return true;
              }}),
              IDCANCEL);
}

TEST_F(FontPageTest, AFacesScriptsAreListedAndTheDescriptionsSetSelectedOnlyWhenDefined) {
    const FontFamily& family = SomeFamily();
    for (bool defined : {true, false}) {
        SCOPED_TRACE(defined);
        DefineTypicalFont(family.face);
        // The last script is used so that a page which merely selected the first would be caught
        // whenever the face has several.
        m_desc->charSet = family.scripts.back().logFont.lfCharSet;
        m_desc->SetDefined(ZtCellFontCharSet, defined);
        Run({[&](HWND) {
                 HWND scripts = GetDlgItem(Page(), IDC_FONT_SCRIPT);
                 EXPECT_EQ(SendMessageA(scripts, CB_GETCOUNT, 0, 0),
                           static_cast<LRESULT>(family.scripts.size()));
                 const LRESULT selected = SendMessageA(scripts, CB_GETCURSEL, 0, 0);
                 if (!defined) {
                     EXPECT_EQ(selected, CB_ERR);
                 } else {
                     EXPECT_GE(selected, 0);
                     // Each entry carries its character set as item data, so the selection is
                     // compared by set and not by its place in the list.
                     EXPECT_EQ(SendMessageA(scripts, CB_GETITEMDATA, selected, 0), m_desc->charSet);
                 }
                 return true;
             },
             [&](HWND host) {
                 PressButton(host, IDOK);
                 return true;
             }});
        // With no script selected OK leaves the bit clear, although charSet holds a value; with
        // one selected it stays set.
        EXPECT_EQ(m_desc->IsDefined(ZtCellFontCharSet), defined);
    }
}

TEST_F(FontPageTest, TheSampleIsDrawnInTheChosenColourAndFont) {
    DefineTypicalFont(SomeFamily().face);
    Run({[&](HWND) {
             Choose(Page(), IDC_FONT_STYLE, 1); // "Bold"
             SetDlgItemTextA(Page(), IDC_FONT_SIZE, "20");
             // Tells the page that the size was edited, as the combo box does when a person types,
             // so that it can renew the sample's font.
             Notify(Page(), IDC_FONT_SIZE, CBN_EDITCHANGE);
             return true;
         },
         [&](HWND host) {
             LOGFONTA font{};
             EXPECT_NE(m_page->SampleFont(), nullptr);
             GetObjectA(m_page->SampleFont(), sizeof font, &font);
             EXPECT_EQ(font.lfWeight, FW_BOLD);
             EXPECT_STREQ(font.lfFaceName, SomeFamily().face);
             HWND sample = GetDlgItem(Page(), IDC_FONT_SAMPLE);
             RECT client{};
             GetClientRect(sample, &client);
             MemoryBitmap bitmap(client.right, client.bottom);
             // Has the sample paint into the bitmap, so the result does not depend on the dialog
             // being visible or uncovered on the screen.
             SendMessageA(sample, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap.dc()), PRF_CLIENT);
             int red = 0, face = 0;
             for (int y = 0; y < client.bottom; ++y)
                 for (int x = 0; x < client.right; ++x) {
                     const COLORREF pixel = bitmap.Pixel(x, y);
                     // Only pure red counts, so the blended pixels at smoothed edges are left out.
                     // The limits below are loose because the face is whichever font comes first
                     // on the machine.
                     red += pixel == RGB(255, 0, 0);
                     face += pixel == GetSysColor(COLOR_BTNFACE);
                 }
             EXPECT_GT(red, 10);
             EXPECT_GT(face, client.right * client.bottom / 2);
             PressButton(host, IDCANCEL);
             return true;
         }});
}

} // namespace
