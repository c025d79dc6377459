//===- view/print_ranges.cpp - The print area and titles from the selection -------===//
//
// The two setters turn the selected ranges into the formula text of the workbook's
// names Print_Area and Print_Titles. The text is English formula text: sheet names are
// quoted by the formula engine's rule and ranges joined by ",", which is what the name
// parser reads on every machine. Both corners of a range are always written, so that a
// single cell reads back as a one-cell area.
//
//===----------------------------------------------------------------------===//
#include "view/sheet_view.h"

#include "foundation/error_codes.h"
#include "formula/formula_text.h"
#include "model/book.h"
#include "model/reference_text.h"
#include "model/sheet.h"

#include <string>

namespace {

/// The longest print range text a setter defines, in bytes.
constexpr size_t kMaxPrintRangeText = 200;

/// One absolute corner ("$B$2").
std::string AbsoluteCell(CellRef cell) {
    return RefToText(uint16_t(cell.GetRow()), cell.GetCol(), true);
}

/// "Print_Area" takes every range but one of the whole sheet.
bool TakenForArea(const CSSRange& range) {
    return !range.IsWholeSheet();
}

/// "Print_Titles" takes whole rows or whole columns, never both.
bool TakenForTitles(const CSSRange& range) {
    return range.IsWholeColumns() != range.IsWholeRows();
}

/// Defines `name` from the view's selected ranges that `taken` accepts: the naming
/// code, 18 when the text would pass the limit (nothing defined then), 10 without a
/// sheet.
int32_t DefinePrintRange(CSSView& view, const char* name, bool (*taken)(const CSSRange&)) {
    CSSBook* book = view.GetBook();
    CSSSheet* sheet = view.GetSheet();
    if (!book || !sheet)
        return SSErrorNoTable;
    const std::string prefix = SheetReferencePrefix(sheet->GetName().GetText(), nullptr);
    std::string text;
    for (const CSSRange& range : view.GetSelection().GetRanges()) {
        if (!taken(range))
            continue;
        std::string piece = text.empty() ? "" : ",";
        piece += prefix + AbsoluteCell(range.FirstCorner()) + ":" + AbsoluteCell(range.LastCorner());
        // Checked before appending: the text never grows past the limit.
        if (text.size() + piece.size() > kMaxPrintRangeText)
            return SSErrorTooManySelectedRanges;
        text += piece;
    }
    // Defining a name tells every view of the book, whose hosts may act on it.
    ViewPin pin(&view);
    return book->SetDefinedName(0, 0, name, text.c_str(), false);
}

} // namespace

int32_t CSSView::SetPrintAreaFromSelection() {
    return DefinePrintRange(*this, "Print_Area", TakenForArea);
}

int32_t CSSView::SetPrintTitlesFromSelection() {
    return DefinePrintRange(*this, "Print_Titles", TakenForTitles);
}
