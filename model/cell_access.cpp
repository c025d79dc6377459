//===- model/cell_access.cpp - The sheet's cell readers and writers -----===//
//
// Getting and creating single cells, storing numbers, logicals, texts and formulas
// into them, evaluating one formula cell, reading values as numbers and logicals,
// and the two whole-sheet walks (the used range and the Ctrl+arrow edge).
//
// Positions come from formulas, files and hosts: one outside the sheet reads as a
// missing cell and is refused by the writers (7), never used as an index. A writer
// finishes its change before it tells anyone, and a failed allocation leaves the
// cell, its row and the sheet's rows as they were.
//
//===----------------------------------------------------------------------===//

#include "model/sheet.h"

#include "foundation/error_codes.h"
#include "foundation/exceptions.h"
#include "foundation/memory_pools.h"
#include "values/formula_value.h"
#include "model/book.h"
#include "model/cell_formula_services.h"
#include "model/cell_lookup.h"
#include "model/cells.h"
#include "model/model_view.h"
#include "model/rows.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

/// The longest formula text the parser is given, in bytes.
constexpr size_t kMaxFormulaText = 1023;

/// Whether `text` has more than `limit` bytes, read no further than that: a formula is
/// a few dozen bytes, and the C runtime's strlen, called for every one entered, cost
/// more than the inline scan.
bool LongerThan(const char* text, size_t limit) {
    for (size_t length = 0; length <= limit; ++length)
        if (text[length] == '\0')
            return false;
    return true;
}

bool IsInSheet(int row, int column) {
    return row >= 0 && row <= kMaxRow && column >= 0 && column <= kMaxCol;
}

/// The cell at (row, col) of `sheet`, or null when none exists there (a position
/// outside the sheet included).
ValueCell* ExistingCell(const CSSSheet& sheet, int row, int col) {
    return IsInSheet(row, col) ? sheet.CellAt(row, col) : nullptr;
}

/// Undoes what getting a row for a new cell did when the cell could not be made:
/// a row made for it goes again and the sheet's row count returns to what it was.
class RowCreationUndo {
public:
    RowCreationUndo(CSSSheet& sheet, int row)
        : m_sheet(sheet), m_row(row), m_oldCount(sheet.GetSize()), m_rowExisted(sheet.RowAt(row) != nullptr) {
    }
    RowCreationUndo(const RowCreationUndo&) = delete;
    RowCreationUndo& operator=(const RowCreationUndo&) = delete;
    ~RowCreationUndo() {
        if (m_kept)
            return;
        if (!m_rowExisted && m_row < m_sheet.GetSize())
            m_sheet.SetAt(m_row, nullptr);
        if (m_sheet.GetSize() > m_oldCount)
            m_sheet.SetSize(m_oldCount, false, false);
    }
    void Keep() { m_kept = true; }

private:
    CSSSheet& m_sheet;
    int m_row;
    int m_oldCount;
    bool m_rowExisted;
    bool m_kept = false;
};

} // namespace

//===-- Getting and creating cells -----------------------------------------===//

ValueCell* CSSSheet::GetCellAt(CellRef cell) const {
    return ExistingCell(*this, cell.GetRow(), cell.GetCol());
}

int CSSSheet::GetOrCreateCell(CellRef cell, ValueCell*& out, ValueCell** previous, bool takeFormat,
                              bool notify) {
    out = nullptr;
    if (previous)
        *previous = nullptr;
    const int row = cell.GetRow();
    const int column = cell.GetCol();
    if (!IsInSheet(row, column))
        return SSErrorBadRC;
    ValueCell* detached = nullptr;
    bool replaced = false;
    try {
        RowCreationUndo undo(*this, row);
        CSSRow* rowObject = GetRow(row);
        ValueCell* existing = rowObject->CellAt(column);
        if (previous && existing && existing->HasValidationFormula(*this))
            detached = existing;
        if (existing && !existing->IsFormula() && !detached) {
            out = existing;
        } else {
            // Everything that can fail comes before the slot changes.
            const uint16_t format = existing
                                        ? existing->GetFormatIndex()
                                        : (takeFormat ? GetRowColFormat(row, column) : kDefaultCellFormat);
            std::unique_ptr<ValueCell> made(new ValueCell(format));
            if (column >= rowObject->GetSize())
                rowObject->EnsureSize(column + 1);
            if (detached)
                rowObject->Detach(column);
            // A formula cell that stood there is deleted with its slot.
            rowObject->SetAt(column, made.get());
            out = made.release();
            replaced = existing != nullptr;
        }
        undo.Keep();
    } catch (const CSSMemoryException&) {
        out = nullptr;
        return SSErrorNoMemory;
    }
    if (previous)
        *previous = detached;
    if (m_book) {
        if (replaced)
            m_book->AddFlags(kBookChainDirty | kBookRecalcPending);
        else
            m_book->MarkCellWritten(GetIndex(), row, column);
    }
    if (!notify)
        return SSErrorNone;
    SheetAnchor anchor(*this);
    NotifyCellChanged(cell);
    CSSSheet* sheet = anchor.Find();
    if (!sheet) {
        // The host took the sheet with the cell; what was detached is the caller's.
        out = nullptr;
        return SSErrorCancel;
    }
    out = sheet->GetCellAt(cell);
    return SSErrorNone;
}

void CSSSheet::NotifyCellChanged(CellRef cell) {
    const int row = cell.GetRow();
    // The row is marked first: telling the book may reach the host, and the host may
    // delete this sheet.
    MarkRowsForAutoHeight(row, row);
    CSSBook* book = m_book;
    if (!book)
        return;
    BookPin pin(book);
    const CSSSheet* self = this;
    book->InvalidateViews();
    ForEachView(book->GetFirstView(), [&](ModelView* view) {
        // Only compared: a view forgets a sheet that is deleted.
        if (view->GetSheet() == self)
            view->InvalidateRows(static_cast<int16_t>(row), static_cast<int16_t>(row), FALSE);
    });
}

//===-- Writers ------------------------------------------------------------===//

int CSSSheet::SetCellNumber(CellRef cell, double number) {
    ValueCell* target = nullptr;
    if (const int code = GetOrCreateCell(cell, target, nullptr, true, false))
        return code;
    target->SetNumber(number);
    if (m_book)
        target->RoundToDisplayed(*m_book);
    NotifyCellChanged(cell);
    return SSErrorNone;
}

int CSSSheet::SetCellLogical(CellRef cell, bool logical) {
    ValueCell* target = nullptr;
    if (const int code = GetOrCreateCell(cell, target, nullptr, true, false))
        return code;
    target->SetLogical(logical);
    NotifyCellChanged(cell);
    return SSErrorNone;
}

int CSSSheet::SetCellText(CellRef cell, const char* text) {
    if (!text)
        text = "";
    const size_t length = std::strlen(text);
    if (length > FormulaValue::kMaxTextLength)
        return SSErrorStringTooLong;
    // The pooled copy is made first, so that a failure leaves the cell alone.
    char* pooled = nullptr;
    if (length > FormulaValue::kMaxInPlaceText) {
        pooled = PoolStrDup(text);
        if (!pooled)
            return SSErrorNoMemory;
    }
    ValueCell* target = nullptr;
    if (const int code = GetOrCreateCell(cell, target, nullptr, true, false)) {
        FreePooledString(pooled);
        return code;
    }
    target->Value().SetTextOrHandle(text, pooled);
    NotifyCellChanged(cell);
    return SSErrorNone;
}

int CSSSheet::SetCellFormula(CellRef cell, const char* text, bool localised) {
    if (!text)
        text = "";
    if (LongerThan(text, kMaxFormulaText))
        return SSErrorFormulaTooLong;
    const int row = cell.GetRow();
    const int column = cell.GetCol();
    if (!IsInSheet(row, column))
        return SSErrorBadRC;
    const CellFormulaCompiler compile = InstalledCellFormulaCompiler();
    if (!compile)
        return SSErrorBadFormula;
    FormulaCell* compiled = nullptr;
    if (const int code = compile(*this, row, column, text, localised, compiled))
        return code;
    std::unique_ptr<ValueCell> made(compiled);
    FormulaCell* stored = nullptr;
    bool replacedFormula = false;
    try {
        RowCreationUndo undo(*this, row);
        CSSRow* rowObject = GetRow(row);
        const ValueCell* existing = rowObject->CellAt(column);
        const uint16_t format = existing ? existing->GetFormatIndex() : GetRowColFormat(row, column);
        FormulaCell* formulaCell = compiled;
        formulaCell->SetFormatIndex(format);
        formulaCell->SetPosition(this, static_cast<uint16_t>(row), static_cast<uint16_t>(column));
        if (column >= rowObject->GetSize())
            rowObject->EnsureSize(column + 1);
        replacedFormula = existing != nullptr && existing->IsFormula();
        rowObject->SetAt(column, made.release());
        stored = formulaCell;
        undo.Keep();
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    }
    CSSBook* book = m_book;
    if (!book)
        return SSErrorNone;
    // The marks come before anyone is told, and so does the cell's own result under
    // manual recalculation: a host told of the change may read, replace or recalculate
    // the cell.
    book->MarkFormulaEntered(*stored, GetIndex(), replacedFormula);
    if ((book->GetFlags() & kBookAutoRecalc) == 0)
        CalculateCellNow(row, column);
    BookPin pin(book);
    book->InvalidateViews();
    return SSErrorNone;
}

int CSSSheet::CalculateCellNow(int row, int column) {
    const ValueCell* found = ExistingCell(*this, row, column);
    const CellFormulaCalculator calculate = InstalledCellFormulaCalculator();
    if (!found || !found->IsFormula() || !calculate)
        return SSErrorNone;
    RebuildAllLinks();
    auto* cell = static_cast<FormulaCell*>(ExistingCell(*this, row, column));
    if (!cell || !cell->IsFormula())
        return SSErrorNone;
    cell->SetPosition(this, static_cast<uint16_t>(row), static_cast<uint16_t>(column));
    FormulaValue result;
    try {
        calculate(*this, *cell, result);
    } catch (const CSSMemoryException&) {
        return SSErrorNoMemory;
    }
    // Functions that call out of the engine could have changed the sheet: the result
    // goes only to the cell it was computed for.
    if (ExistingCell(*this, row, column) != cell)
        return SSErrorNone;
    if (result.IsBlank())
        result.SetNumber(0.0);
    cell->Assign(result);
    return SSErrorNone;
}

//===-- Readers ------------------------------------------------------------===//

void CSSSheet::GetCellValue(FormulaValue& value, int16_t row, int16_t col) const {
    const ValueCell* cell = ExistingCell(*this, row, col);
    if (cell == nullptr) {
        value.Release();
        return;
    }
    cell->Value().LoadInto(value);
}

double CSSSheet::ReadCellNumber(CellRef cell, bool recalc) {
    const CSSSheet* sheet = RecalcBeforeReading(*this, cell, recalc);
    const ValueCell* target = sheet ? sheet->GetCellAt(cell) : nullptr;
    if (!target)
        return 0.0;
    return target->Value().IsNumber() ? target->Value().GetNumber() : target->Value().NumberOrZero();
}

bool CSSSheet::GetCellLogical(CellRef cell, bool recalc) {
    const CSSSheet* sheet = RecalcBeforeReading(*this, cell, recalc);
    const ValueCell* target = sheet ? sheet->GetCellAt(cell) : nullptr;
    return target && target->Value().IsTrue();
}

//===-- Whole-sheet walks --------------------------------------------------===//

CSSRange CSSSheet::GetUsedRange() const {
    int firstRow = kMaxRow + 1;
    int firstCol = kMaxCol + 1;
    int lastRow = -1;
    int lastCol = -1;
    for (int r = 0; r < GetSize(); ++r) {
        const CSSRow* row = RowAt(r);
        const int firstUsed = row ? row->FirstUsedIndex() : -1;
        if (firstUsed < 0)
            continue;
        firstCol = std::min(firstCol, firstUsed);
        lastCol = std::max(lastCol, row->GetSize() - 1);
        firstRow = std::min(firstRow, r);
        lastRow = std::max(lastRow, r);
    }
    if (lastCol < firstCol)
        return CSSRange(-1, -1, -1, -1);
    return CSSRange(static_cast<int16_t>(firstRow), static_cast<int16_t>(firstCol),
                    static_cast<int16_t>(lastRow), static_cast<int16_t>(lastCol));
}

void CSSSheet::FindDataEdge(int direction, CellRef& cell) const {
    int rowStep = 0;
    int colStep = 0;
    switch (direction) {
    case 0:
        colStep = -1;
        break;
    case 1:
        colStep = 1;
        break;
    case 2:
        rowStep = -1;
        break;
    case 3:
        rowStep = 1;
        break;
    default:
        return;
    }
    int row = cell.GetRow();
    int column = cell.GetCol();
    if (!IsInSheet(row, column))
        return;
    const auto filled = [this](int r, int c) { return CellHasValue(r, c); };
    const auto canStep = [&] { return IsInSheet(row + rowStep, column + colStep); };
    const auto step = [&] {
        row += rowStep;
        column += colStep;
    };
    const bool startFilled = filled(row, column);
    if (!canStep())
        return;
    step();
    if (!filled(row, column)) {
        // Over the gap to the next filled cell, or to the edge.
        while (!filled(row, column) && canStep())
            step();
    } else if (startFilled) {
        // To the last cell of the run.
        while (canStep() && filled(row + rowStep, column + colStep))
            step();
    }
    cell = CellRef(static_cast<int16_t>(row), static_cast<int16_t>(column));
}
