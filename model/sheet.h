//===- model/sheet.h - The worksheet -------------------------------*- C++ -*-===//
//
// CSSSheet is one worksheet of a workbook. The sheet itself is the object array of its
// rows (slot r holds row r or null), so cells are stored sparsely in two levels: rows
// that hold nothing and cells that hold nothing take no memory.
//
// Besides its rows the sheet keeps its position in the book, its protection flag, the
// formats and texts of its headings, the size lists of its rows and columns, its print
// settings and its own table of external links. Drawing objects and view settings join
// the class as they are written.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_string.h"
#include "foundation/object_base.h"
#include "model/book_records.h"
#include "model/print_settings.h"
#include "model/rows.h"
#include "model/span_list.h"

#include <cstdint>

class CSSBook;
class FormulaValue;
class OdbcConnection;
class ValueCell;

/// Highest index of a sheet's external-link table.
constexpr uint16_t kExternLinkHighestIndex = 16383;
/// A heading format that has not been made yet.
constexpr uint16_t kHeadingFormatNone = 65535;

/// Bits of the sheet flags.
constexpr uint16_t kSheetProtected = 0x0001;

/// One worksheet: the array of its rows, highest index 16383.
///
/// Invariants: every non-null slot holds a CSSRow; the sheet's book outlives it.
class CSSSheet : public CSSObArray {
public:
    /// An empty sheet of `book` at position `index`.
    CSSSheet(CSSBook* book, uint16_t index);
    CSSSheet(const CSSSheet&) = delete;
    CSSSheet& operator=(const CSSSheet&) = delete;
    ~CSSSheet() override;

    /// A new empty sheet of the same index for this sheet's book, or for the target
    /// book when the copy context spans two books.
    CSSObject* Create() const override;
    int Differs(const CSSObject&) const override { return 0; }
    bool IsEmpty() const override { return false; }
    int MaxIndex() const override { return 16383; }

    //===-- Rows and cells -------------------------------------------------===//

    /// The row object of `row` (0..16383), or null when it does not exist.
    CSSRow* RowAt(int row) const { return static_cast<CSSRow*>(SSPtrArrayAt(*this, row)); }
    /// The cell at (row, column), or null.
    ValueCell* CellAt(int row, int column) const {
        const CSSRow* r = RowAt(row);
        return r ? r->CellAt(column) : nullptr;
    }
    /// The row object of `row`, created when missing. Throws CSSMemoryException when
    /// the row array cannot grow or no row can be allocated.
    CSSRow* GetRow(int row);
    /// The constant cell at (row, column), created when missing (see
    /// CSSRow::GetConstantCell). Throws CSSMemoryException.
    ValueCell* GetConstantCell(int row, int column);
    /// The cell-format index that row `row` or column `column` prescribes for a new
    /// cell there.
    uint16_t GetRowColFormat(int row, int column) const;

    /// Stores a copy of the value of the cell at (row, col) in `value`; a missing cell
    /// gives blank. May throw CSSMemoryException while copying a pooled text.
    void GetCellValue(FormulaValue& value, int16_t row, int16_t col) const;
    /// True with 0 for a missing cell and true with the number of a numeric cell; false
    /// for every other cell, a blank one included.
    bool GetNumberIfNumeric(int16_t row, int16_t col, double& number) const;

    //===-- The sheet's own data -------------------------------------------===//

    CSSBook* GetBook() const { return m_book; }
    void SetBook(CSSBook* book) { m_book = book; }
    uint16_t GetIndex() const { return m_index; }
    void SetIndex(uint16_t index) { m_index = index; }
    uint16_t GetFlags() const { return m_flags; }
    bool IsProtected() const { return (m_flags & kSheetProtected) != 0; }

    /// The three heading formats: top-left box, row headings, column headings;
    /// kHeadingFormatNone until made.
    uint16_t GetTopLeftFormat() const { return m_topLeftFormat; }
    uint16_t GetRowHeadingFormat() const { return m_rowHeadingFormat; }
    uint16_t GetColumnHeadingFormat() const { return m_columnHeadingFormat; }
    void SetHeadingFormats(uint16_t topLeft, uint16_t rowHeadings, uint16_t columnHeadings) {
        m_topLeftFormat = topLeft;
        m_rowHeadingFormat = rowHeadings;
        m_columnHeadingFormat = columnHeadings;
    }

    const char* GetTopLeftText() const { return m_topLeftText; }
    StringList& RowTexts() { return m_rowTexts; }
    StringList& ColumnTexts() { return m_columnTexts; }
    const CSSString& GetName() const { return m_name; }
    //===-- Sizes and printing ---------------------------------------------===//

    /// Row heights and row attributes, indexes 0..16383; its heading size is the
    /// height of the column-heading band.
    SpanList& RowSizes() { return m_rowSizes; }
    const SpanList& RowSizes() const { return m_rowSizes; }
    /// Column widths and column attributes, indexes 0..255; its heading size is the
    /// width of the row-heading band.
    SpanList& ColumnSizes() { return m_columnSizes; }
    const SpanList& ColumnSizes() const { return m_columnSizes; }
    /// Marks rows first..last with automatic height for measuring at the next idle
    /// pass: their segments and every existing row among them. Nothing while the
    /// book recalculates.
    void MarkRowsForAutoHeight(int first, int last);

    PrintSettings& GetPrintSettings() { return m_printSettings; }
    const PrintSettings& GetPrintSettings() const { return m_printSettings; }
    /// Sets the print orientation; nothing when it is set already and equal.
    void SetPrintLandscape(bool landscape);

    /// The sheet's external links, which its formulas index from 1.
    CSSObTable& ExternLinks() { return m_externLinks; }
    const CSSObTable& ExternLinks() const { return m_externLinks; }

private:
    CSSBook* m_book;
    OdbcConnection* m_odbcConnection = nullptr;
    uint16_t m_index;
    uint16_t m_flags = 0;
    uint16_t m_topLeftFormat = kHeadingFormatNone;
    uint16_t m_rowHeadingFormat = kHeadingFormatNone;
    uint16_t m_columnHeadingFormat = kHeadingFormatNone;
    char* m_topLeftText = nullptr;
    StringList m_rowTexts;
    StringList m_columnTexts;
    CSSString m_name;
    // Members are destroyed bottom-up: links, print settings, size lists, then the name.
    SpanList m_rowSizes;
    SpanList m_columnSizes;
    PrintSettings m_printSettings;
    CSSObTable m_externLinks{kExternLinkHighestIndex, 1};
};
