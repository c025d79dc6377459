// The Border and Patterns pages together on one description, as Format Cells holds
// them: what the user chose is applied to a range and written as an Excel 5 book that
// xlrd reads back with its formatting (control/scripts/format_pages_book.py).
#include "dialogs/border_page.h"
#include "dialogs/pattern_page.h"

#include "control/module_entry.h"
#include "dialogs/tabbed_dialog.h"
#include "fileio/file_types.h"
#include "fileio/workbook_files.h"
#include "model/cell_format.h"
#include "support/test_books.h"

#include "control_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <memory>

namespace {

// Choices made in two dialog pages are carried into a workbook file. Both pages refer to the same
// CellFormatDesc, so after OK it holds the borders and the pattern together. The test clicks the
// pickers by position, applies the description to a block of cells and writes the book to the path
// in an environment variable, or skips when that is unset or empty.
class FormatPagesDialog : public CSSTabbedDialog {
public:
    // Static, so the dialog's last page store outlives any one dialog object.
    static inline UINT s_lastPage = 0;
    explicit FormatPagesDialog(CellFormatDesc& desc)
        : CSSTabbedDialog(IDS_BORDER_PAGE_TAB, nullptr), border(desc, nullptr, true, true),
          patterns(desc, nullptr) {
        // The pages are members, built after the base class, so they can be added only here in the
        // body.
        AddPage(&border);
        AddPage(&patterns);
    }
    CBorderPage border;
    CPatternPage patterns;

protected:
    UINT* GetLastPageStore() override { return &s_lastPage; }
};

void ClickPicker(HWND page, int id, int32_t index) {
    // The cast is unchecked: `id` must belong to a CSSColorPicker on a page whose window already
    // exists.
    auto& picker = *static_cast<CSSColorPicker*>(CSSWindow::FromHandlePermanent(GetDlgItem(page, id)));
    const RECT rect = picker.ItemRect(index);
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    SendDlgItemMessageA(page, id, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendDlgItemMessageA(page, id, WM_LBUTTONUP, 0, at);
}

class FormatPagesBookTest : public AttachedModuleTest {};

TEST_F(FormatPagesBookTest, BordersAndPatternChosenInThePagesReachTheWrittenBook) {
    const char* out = std::getenv("ZT_FORMAT_PAGES_BOOK_OUT");
    if (out == nullptr || *out == '\0')
        GTEST_SKIP() << "ZT_FORMAT_PAGES_BOOK_OUT names no file";
    CSSBook* book = NewReadyBook();
    book->EnsurePalette();
    {
        CellFormatDesc desc(book, false);
        FormatPagesDialog dialog(desc);
        DialogDriver driver("Border", {[&](HWND) {
                                           // Thick red outline, dotted blue lines inside.
                                           HWND page = dialog.border.GetSafeHwnd();
                                           // Style and colour come before the button, which
                                           // applies the current choice to its edges. Picker
                                           // entries count from 0 and colour numbers from 8, so
                                           // colour 10 is entry 2.
                                           ClickPicker(page, IDC_BORDER_STYLE, 5);
                                           ClickPicker(page, IDC_BORDER_COLOR, 10 - 8);
                                           PressButton(page, IDC_BORDER_OUTLINE);
                                           ClickPicker(page, IDC_BORDER_STYLE, 4);
                                           ClickPicker(page, IDC_BORDER_COLOR, 12 - 8);
                                           PressButton(page, IDC_BORDER_INSIDE);
                                           // Pattern 2 (position 3) in green over yellow.
                                           HWND patterns = dialog.patterns.GetSafeHwnd();
                                           ClickPicker(patterns, IDC_PATTERN_GRID, 2);
                                           ClickPicker(patterns, IDC_PATTERN_COLOR, 11 - 8);
                                           ClickPicker(patterns, IDC_PATTERN_FILL_COLOR, 13 - 8);
                                           return true;
                                       },
                                       [](HWND host) {
                                           PressButton(host, IDOK);
                                           return true;
                                       }});
        // The pages' choices reach `desc` through OK, so it is applied only after DoModal returns.
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(driver.Finished());
        CSSSheet& sheet = *book->GetSheet(0);
        // Cell references count from 0, so (1, 1) is B2. Two rows by two columns give the inside
        // lines edges to land on.
        ASSERT_EQ(sheet.ApplyFormatDesc(CellRef(1, 1), CellRef(2, 2), desc), 0); // B2:C3
    }
    EXPECT_EQ(WriteWorkbookFile(book, nullptr, book->GetSheet(0), out, SSFileExcel5), 0);
    // The test owns the book. The description and dialog built on it have already gone with the
    // block above.
    delete book;
}

} // namespace
