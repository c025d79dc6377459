//===- model/book_seams.cpp - Formula-engine services not written yet -----===//
//
// Stand-ins for the reference adjusters, the recalculation driver and the row
// measuring of the sheet view that books and sheets call. Without the adjusters no
// formula is rewritten when sheets move (formulas that name other sheets may then
// point at the wrong ones). Each is replaced when its own code is written.
//
// The stand-ins: AdjustForSheetMove, RecalcBook and ViewAutoFitRows.
//
//===----------------------------------------------------------------------===//

#include "model/book.h"

#include "model/cell_formula_services.h"
#include "model/cells.h"
#include "model/rows.h"
#include "model/sheet.h"

void AdjustForSheetMove(CSSBook&, int, int, int) {}

// Until the recalculation driver exists a recalculation evaluates every formula cell
// once, sheet by sheet, row by row, column by column. It does not order the cells by
// their dependencies: a formula that reads a formula further on sees that cell's last
// result. It tells no one, so nothing reaches the host while it runs.
int RecalcBook(CSSBook& book, int) {
    if ((book.GetFlags() & kBookRecalcRunning) != 0)
        return 0;
    BookPin pin(&book);
    book.AddFlags(kBookRecalcRunning);
    if (InstalledCellFormulaCalculator()) {
        for (int s = 0; s < book.GetSheetCount(); ++s) {
            CSSSheet* sheet = book.GetSheet(s);
            for (int r = 0; sheet && r < sheet->GetSize(); ++r) {
                const CSSRow* row = sheet->RowAt(r);
                for (int c = 0; row && c < row->GetSize(); ++c) {
                    const ValueCell* cell = row->CellAt(c);
                    if (cell && cell->IsFormula())
                        sheet->CalculateCellNow(r, c);
                }
            }
        }
    }
    book.ClearFlags(kBookRecalcRunning | kBookRecalcPending);
    return 0;
}

int RecalcIfAutomatic(CSSBook& book, bool onlyIfAutomatic) {
    if (onlyIfAutomatic && (book.GetFlags() & kBookAutoRecalc) == 0)
        return 0;
    if ((book.GetFlags() & kBookRecalcPending) != 0)
        RecalcBook(book, -1);
    return 0;
}

// The painter measures rows; until it exists no row can be measured.
int ViewAutoFitRows(ModelView*, CSSSheet&, HDC, int, int, int) {
    return -1;
}
