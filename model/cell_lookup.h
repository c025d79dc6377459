//===- model/cell_lookup.h - What the cell accessors share -----------*- C++ -*-===//
//
// The cell readers, writers and the entry share two things: reading a cell's format
// records from its book's tables, and finding their sheet again after a call that may
// have reached the host, which may have deleted the sheet meanwhile.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "model/book.h"
#include "model/cell_format.h"
#include "model/cells.h"
#include "model/number_format.h"
#include "model/sheet.h"

/// The cell format of `cell` in `book`, or null when the table has no record there.
inline const CellFormatRecord* FormatRecordOfCell(const CSSBook& book, const ValueCell& cell) {
    return static_cast<const CellFormatRecord*>(book.CellFormats().RecordAt(cell.GetFormatIndex()));
}

/// The index of the number format of `cell`'s cell format; 0 (General) without one.
inline uint16_t NumberFormatIndexOf(const CSSBook& book, const ValueCell& cell) {
    const CellFormatRecord* format = FormatRecordOfCell(book, cell);
    return format ? format->GetNumberFormatIndex() : 0;
}

/// The number format of `cell`, or null when the tables have none for it.
inline const NumberFormatRecord* NumberFormatOf(const CSSBook& book, const ValueCell& cell) {
    return static_cast<const NumberFormatRecord*>(
        book.NumberFormats().RecordAt(NumberFormatIndexOf(book, cell)));
}

/// Keeps a sheet's book alive across a call that may reach the host and finds the
/// sheet again afterwards: the host may delete sheets, and the book with its last
/// view, while it is being told.
class SheetAnchor {
public:
    explicit SheetAnchor(CSSSheet& sheet) : m_book(sheet.GetBook()), m_sheet(&sheet), m_pin(m_book) {}
    SheetAnchor(const SheetAnchor&) = delete;
    SheetAnchor& operator=(const SheetAnchor&) = delete;

    /// The sheet while it is still a sheet of its live book, else null. Only the
    /// address is compared until the sheet is found, so a deleted sheet is never read.
    CSSSheet* Find() const {
        if (!m_book)
            return m_sheet;
        if (m_book->IsDeletePending())
            return nullptr;
        for (int i = 0; i < m_book->GetSheetCount(); ++i)
            if (m_book->GetSheet(i) == m_sheet)
                return m_sheet;
        return nullptr;
    }
    CSSBook* GetBook() const { return m_book; }

private:
    CSSBook* m_book;
    CSSSheet* m_sheet;
    BookPin m_pin;
};

/// Runs a pending automatic recalculation before a formula cell is read, as the
/// readers' recalc flag asks. The recalculation may reach the host: the sheet is
/// found again afterwards (null when it went), and only that is read from then on.
inline CSSSheet* RecalcBeforeReading(CSSSheet& sheet, CellRef cell, bool recalc) {
    const ValueCell* target = recalc ? sheet.GetCellAt(cell) : nullptr;
    if (!target || !target->IsFormula() || !sheet.GetBook())
        return &sheet;
    SheetAnchor anchor(sheet);
    RecalcIfAutomatic(*sheet.GetBook(), true);
    return anchor.Find();
}
