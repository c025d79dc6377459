//===- dialogs/format_cells_pages.cpp - The pages Format Cells takes in ----===//
//
// The Font, Border and Patterns pages live beside the dialog but are made through
// its maker table, so that the dialog stands without them (its tests install stand-ins).
// The module installs the real ones here at start-up.

#include "dialogs/format_cells_dialog.h"

#include "dialogs/border_page.h"
#include "dialogs/font_page.h"
#include "dialogs/pattern_page.h"

namespace {

std::unique_ptr<CSSDialogPage> MakeFontPage(CellFormatDesc& desc, CSSView& view) {
    return NewFontPage(desc, &view);
}
std::unique_ptr<CSSDialogPage> MakePatternsPage(CellFormatDesc& desc, CSSView& view) {
    return NewPatternsPage(desc, &view);
}

} // namespace

void InstallFormatCellsPages() noexcept {
    SetFormatCellsPageMaker(FormatCellsExternalPage::Font, MakeFontPage);
    SetFormatCellsPageMaker(FormatCellsExternalPage::Border, NewBorderPage);
    SetFormatCellsPageMaker(FormatCellsExternalPage::Patterns, MakePatternsPage);
}
