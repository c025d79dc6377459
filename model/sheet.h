//===- model/sheet.h - The worksheet -------------------------------*- C++ -*-===//
//
// CSSSheet is one worksheet of a workbook. The sheet itself is the object array of its
// rows (slot r holds row r or null), so cells are stored sparsely in two levels: rows
// that hold nothing and cells that hold nothing take no memory.
//
// Besides its rows the sheet keeps its position in the book, its protection flag, the
// formats and texts of its headings, the size lists of its rows and columns, its print
// settings, its drawing objects, the display settings and selection that views take
// over when they show it, and its own table of external links.
//
// A sheet's name is what reference text, links by name and files carry: it is never
// empty, at most 255 bytes long, free of the characters those forms cannot carry, and
// unique in its book ignoring case.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"
#include "foundation/css_string.h"
#include "foundation/object_base.h"
#include "model/book_records.h"
#include "model/print_settings.h"
#include "model/rows.h"
#include "model/span_list.h"
#include "model/object_list.h"
#include "model/view_settings.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

class CSSBook;
class CellFormatDesc;
class CellFormatRecord;
class ModelView;
class FormulaValue;
class GraphicObject;
class OdbcConnection;
class ObjectAnchorView;
class ValueCell;

/// Highest index of a sheet's external-link table.
constexpr uint16_t kExternLinkHighestIndex = 16383;
/// A heading format that has not been made yet.
constexpr uint16_t kHeadingFormatNone = 65535;

/// Bits of the sheet flags.
constexpr uint16_t kSheetProtected = 0x0001;
/// The sheet-type bits of the workbook file the sheet came from (the low two bits of
/// the high byte of its BOUNDSHEET option word); only a sheet copy and the file
/// writers use them, so a sheet read from a file is written back as it was.
constexpr uint16_t kSheetStoredTypeMask = 0x0006;
constexpr int kSheetStoredTypeShift = 1;

/// What a paste takes from its source (CSSSheet::CopyRange).
enum ZtPasteWhatConstants : int {
    ZtPasteAll = 0,
    ZtPasteFormulas = 1,
    ZtPasteValues = 2,
    ZtPasteFormats = 3,
};

/// What a clear removes (CSSSheet::ClearRange). ZtClearDlg asks the user first and
/// is the view's business: it never reaches a sheet.
enum ZtClearTypeConstants : int {
    ZtClearDlg = 0,
    ZtClearAll = 1,
    ZtClearFormats = 2,
    ZtClearValues = 3,
};

/// How an insertion or deletion moves the neighbouring cells (SheetGroup::InsertRange
/// and SheetGroup::DeleteRange): cells of the range's rows sideways, cells of its
/// columns up or down, whole rows, whole columns.
enum ZtShiftTypeConstants : int {
    ZtShiftHorizontal = 1,
    ZtShiftVertical = 2,
    ZtShiftRows = 3,
    ZtShiftCols = 4,
};

/// The drawing objects a sheet holds at most.
constexpr int kMaxSheetObjects = 65535;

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
    /// Makes this sheet a copy of `source`: rows and cells, name, protection, heading
    /// formats and texts, sizes, print settings and external links; the index and
    /// the book stay. Throws CSSMemoryException.
    void CopyFrom(const CSSObject& source) override;
    /// Gives back the spare capacity of the rows and heading texts and compacts the
    /// external links.
    void Compact() override;
    int Differs(const CSSObject&) const override { return 0; }
    bool IsEmpty() const override { return false; }
    int MaxIndex() const override { return 16383; }

    /// The defaults of a new sheet of its book: no protection, the default sizes,
    /// no heading formats, default print settings, the first free default name
    /// ("Sheet" and a number from index + 1 on), selection A1; the heading formats
    /// when asked. Throws CSSMemoryException.
    void Reset(bool makeHeadingFormats);
    /// Makes the one heading format (centred, heading font, unlocked) and gives it
    /// to the three headings, unless they have theirs. Throws CSSMemoryException.
    void EnsureHeadingFormats();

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
    /// The cell-format index that row `row` and column `column` prescribe for a new
    /// cell there (MergeRowColFormat of their formats). Throws CSSMemoryException.
    uint16_t GetRowColFormat(int row, int column) const;
    /// Whether row `row` and column `column` give the position cell format `format`
    /// without a cell there and without a merge (one of them has format 15, or both
    /// have the same format). Interns nothing.
    bool RowColFormatIs(int row, int column, uint16_t format) const;

    //===-- Range formats (range_formats.cpp) ------------------------------===//

    /// Gives every cell and every row and column format of first..last the number
    /// format `numberFormat`, then rounds the range to displayed precision. 0, 2 for
    /// a corner off the sheet, or 3 (what was changed before memory ran out stays).
    /// The range commands below answer the same way.
    int SetRangeNumberFormat(CellRef first, CellRef last, uint16_t numberFormat);
    /// Sets or clears the text-prefix bit of the format of the one cell. 0, 2 or 3.
    int SetRangeTextPrefix(CellRef cell, bool prefix);
    /// Gives every cell and row/column format of first..last the validation rule
    /// `rule`. 0, 2 or 3.
    int SetRangeValidationRule(CellRef first, CellRef last, uint16_t rule);
    /// Makes every format of first..last the cell format `format`, then rounds the
    /// range to displayed precision. 0; 2 when `format` names no cell format; 3.
    int SetRangeCellFormat(CellRef first, CellRef last, uint16_t format);
    /// Borders of first..last: each side whose style is not negative gets that style
    /// and colour (palette indexes) on every position; a non-negative outline goes on
    /// the range's outer sides. `shade` is carried, not used. 0, 2 or 3.
    int SetRangeBorder(CellRef first, CellRef last, int outline, int left, int right, int top, int bottom,
                       bool shade, uint8_t outlineColor, uint8_t leftColor, uint8_t rightColor,
                       uint8_t topColor, uint8_t bottomColor);
    /// The same for one heading format (see HeadingFormatSlot); the outline goes on
    /// all four sides, and a side's colour is kept only when its style is nonzero.
    /// The heading formats are made first when unset. 0, 2 for a null slot, or 3.
    int SetHeadingBorder(uint16_t* heading, int outline, int left, int right, int top, int bottom, bool shade,
                         uint8_t outlineColor, uint8_t leftColor, uint8_t rightColor, uint8_t topColor,
                         uint8_t bottomColor);
    /// Applies the attributes that `desc`'s mask gives to first..last (borders also
    /// clear the facing sides of the neighbouring cells). 0, 2 or 3.
    int ApplyFormatDesc(CellRef first, CellRef last, const CellFormatDesc& desc);
    /// The same for one heading format; the heading formats are made first when
    /// unset. 0, 2 for a null slot, or 3.
    int ApplyFormatDescToHeading(uint16_t* heading, const CellFormatDesc& desc);

    /// The three heading formats, by which one.
    enum class Heading { TopLeft, Rows, Columns };
    /// The address of a heading format, for the heading walks. Valid while the sheet
    /// lives.
    uint16_t* HeadingFormatSlot(Heading which);

    /// The format that applies at `cell` when it holds no cell: the row's and the
    /// column's formats merged (GetRowColFormat), interned in the book's table, so
    /// the record stays valid until the tables are compacted. Throws
    /// CSSMemoryException when the table is full or memory ran out.
    const CellFormatRecord& GetCellFormat(CellRef cell) const;
    /// The record of `cellObject`'s format (15's for an index naming none), else, for
    /// null, GetCellFormat(cell). Throws CSSMemoryException as GetCellFormat does.
    const CellFormatRecord& CellFormatOf(const ValueCell* cellObject, CellRef cell) const;
    /// The index that rows of format `rowFormat` and columns of `columnFormat` give a
    /// position: the row's when the column's is 15, the column's when the row's is 15
    /// or both are equal, else the column's record with the groups the row defines
    /// laid over it, interned. An index naming no record counts as 15. Throws
    /// CSSMemoryException.
    uint16_t MergeRowColFormat(uint16_t rowFormat, uint16_t columnFormat) const;
    /// 0 when the sheet is not protected or no position of first..last has a locked
    /// format (a cell's own, else what the position's row and column give), else 29;
    /// 2 for a corner off the sheet.
    int CheckRangeUnlocked(CellRef first, CellRef last) const;
    /// Unless the book keeps full precision, rounds the numbers of first..last to
    /// what their formats show; the book is marked recalculation pending either way.
    void RoundRangeToDisplayed(CellRef first, CellRef last);
    /// Gives every empty position of `range` a new blank constant cell of `format`;
    /// existing cells keep theirs. Throws CSSMemoryException (the cells made so far
    /// stay).
    void FillBlankCells(const CSSRange& range, uint16_t format);
    /// Deletes the row object of `row` and its cells. 0.
    int DeleteRow(int row);

    //===-- Cell values, text and entry (cell_access.cpp, cell_entry.cpp, cell_text.cpp) ===//
    //
    // Writers store first and tell the views last: a host that runs inside a notice
    // finds the new content, and may change or remove the cell, its row or the sheet
    // itself. After any call that can reach the host an operation finds its sheet and
    // cell again instead of trusting what it held before; when its sheet went meanwhile
    // it gives up with 23 "Operation canceled.". Writers refuse a position outside the
    // sheet with 7; readers see no cell there.

    /// Bytes of the shared text buffer that GetCellText, GetFormulaText and
    /// GetEntryText fill and hand out: the text stays valid until the next of them.
    static constexpr size_t kCellTextBufferSize = 2048;
    /// The longest entry ValidationFailed hands the host, and its message, terminators
    /// included.
    static constexpr size_t kEntryBufferSize = 512;
    static constexpr size_t kEntryMessageSize = 256;
    /// Rounds of "validate again" a host may ask for before the entry is refused.
    static constexpr int kMaxEntryRetries = 100;

    /// The cell at `cell`, or null; lookups never grow the arrays.
    ValueCell* GetCellAt(CellRef cell) const;
    /// The same lookup by row and column; null for a position off the sheet.
    /// (autofill_lists.cpp)
    ValueCell* GetCellAtRowCol(int row, int column) const;
    /// The cell at `cell` in `out`, created when missing; a formula cell there is
    /// replaced by a constant cell of its format. With `previous` a cell whose format
    /// names a validation rule with a formula is taken out of the row and handed back
    /// there (else null) for the caller to delete or put back, and a new cell takes its
    /// place. A new cell at an empty place gets the row's or column's format with
    /// `takeFormat`, else 15. Marks the book recalculation pending (and its chain dirty
    /// when a cell was replaced). With `notify` the views are told once the cell is in
    /// place and `out` is the cell found again afterwards (null when the host removed
    /// it); a caller about to store a value passes false and calls NotifyCellChanged
    /// after storing. 0; 3 when memory ran out, the cell then exactly as before; 23
    /// when the sheet went during the notice.
    int GetOrCreateCell(CellRef cell, ValueCell*& out, ValueCell** previous, bool takeFormat, bool notify);
    /// Tells the book and every view of the sheet that the cell changed: the book's
    /// change notice, the cell repainted and its row measured again. May reach the host.
    void NotifyCellChanged(CellRef cell);
    /// Stores a number (a NaN or infinity becomes #NUM!), rounded to displayed
    /// precision. 0, 3 or 23.
    int SetCellNumber(CellRef cell, double number);
    /// Stores a logical. 0, 3 or 23.
    int SetCellLogical(CellRef cell, bool logical);
    /// Stores `text` (null: the empty text) unchanged as a constant. 0, 3, 23 or 25.
    int SetCellText(CellRef cell, const char* text);
    /// Compiles `text` (without "=", null: the empty text) and stores it as a formula
    /// cell; with automatic recalculation off the new cell is evaluated at once. 0, 26,
    /// 3, 23 or the parser's code (4 also while no parser is installed); the cell is
    /// unchanged on failure.
    int SetCellFormula(CellRef cell, const char* text, bool localised);
    /// Evaluates the formula cell at (row, column) now and stores its result (a blank
    /// result as 0). 0 also when no formula cell stands there or no interpreter is
    /// installed; 3 when memory ran out (the cell keeps its last result).
    int CalculateCellNow(int row, int column);
    /// Stores what a user typed, as a formula ("=" first) or a constant, then tests the
    /// cell's validation rule, asking the host through `view` (may be null) when it
    /// fails. 0 or an error code: 25, 26, 3, 23, 42 or the parser's code.
    int EnterEntry(ModelView* view, CellRef cell, const char* text);
    /// The cell's value as a number: 0 for a missing cell, else the value's
    /// number-or-zero conversion. With `recalc` a pending automatic recalculation
    /// runs first when the cell is a formula.
    double ReadCellNumber(CellRef cell, bool recalc);
    /// The truth of the cell's value; false for a missing cell.
    bool GetCellLogical(CellRef cell, bool recalc);
    /// The value as plain text in the shared text buffer; empty for a missing cell.
    const char* GetCellText(CellRef cell, bool recalc);
    /// The value through the cell's number format, in the number formatter's render
    /// buffer; the shared empty text for a missing cell.
    const char* GetFormattedText(CellRef cell, bool recalc);
    /// The formula of a formula cell without "=", in the shared text buffer; empty for
    /// any other cell.
    const char* GetFormulaText(CellRef cell, bool localised);
    /// The same, with `code` 0, or 5 when the formula's text is longer than the
    /// shared buffer (which then holds the empty text).
    const char* GetFormulaText(CellRef cell, bool localised, int& code);
    /// Writes the formula of a formula cell without "=" into `buffer` of `size` bytes
    /// (the empty text for any other cell); nothing when size is 0. 0, or 5 when the
    /// formula's text does not fit (the buffer then holds the empty text).
    int WriteCellFormulaText(CellRef cell, char* buffer, size_t size, bool localised);
    /// The text that edits the cell, in the shared text buffer.
    const char* GetEntryText(int row, int column);
    /// The same, with `code` 0, or 5 when the cell's formula is too long for the
    /// shared buffer (which then holds the empty text).
    const char* GetEntryText(int row, int column, int& code);
    /// Stores a copy of the value of the cell at (row, col) in `value`; a missing cell
    /// gives blank. May throw CSSMemoryException while copying a pooled text.
    void GetCellValue(FormulaValue& value, int16_t row, int16_t col) const;
    /// True with 0 for a missing cell and true with the number of a numeric cell; false
    /// for every other cell, a blank one included.
    /// Inline: the interpreter's numeric fast path reads every cell operand so.
    bool GetNumberIfNumeric(int16_t row, int16_t col, double& number) const {
        const bool inSheet = row >= 0 && row <= kMaxRow && col >= 0 && col <= kMaxCol;
        const ValueCell* cell = inSheet ? CellAt(row, col) : nullptr;
        if (cell == nullptr) {
            number = 0.0;
            return true;
        }
        if (!cell->Value().IsNumber())
            return false;
        number = cell->Value().GetNumber();
        return true;
    }
    /// The smallest range holding every cell; (-1, -1, -1, -1) for a sheet without
    /// cells.
    CSSRange GetUsedRange() const;
    /// The Ctrl+arrow move from `cell`: direction 0 left, 1 right, 2 up, 3 down.
    void FindDataEdge(int direction, CellRef& cell) const;

    //===-- Lookup scan (lookup_scan.cpp) ----------------------------------===//

    /// How LookupScan compares: an equal value; the last value not above the lookup
    /// value (ascending data); the last not below it (descending data); a text
    /// matched with the lookup text as a wildcard pattern.
    enum LookupMatch : int { kLookupDescending = -1, kLookupExact = 0, kLookupAscending = 1, kLookupWildcard = 2 };
    /// Which way LookupScan walks: down the range's first column, along its first row,
    /// or along its longer side (a square range counts as a column).
    enum LookupDirection : int { kLookupDown = 0, kLookupAlong = 1, kLookupLongerSide = 2 };

    /// Walks the first column (or row) of `scan` comparing the values of its cells
    /// with `value` by `match`; missing and blank cells are passed over. On a find,
    /// `position` is the 1-based index along the walk and `result` the cell that
    /// answers: along the walk's line of `resultRange` (or of `scan` when null), at
    /// `resultOffset` columns (rows) from the scan's first column (row), or at the
    /// last column (row) of that range for a negative offset. 0, or 7 (#N/A) when
    /// nothing is found or the answering cell lies outside the sheet.
    int LookupScan(const FormulaValue& value, const CSSRange& scan, const CSSRange* resultRange, int match,
                   int direction, int resultOffset, int& position, CellRef& result) const;

    //===-- Sorting (sort_engine.cpp) --------------------------------------===//

    /// Reorders the rows (byRows) or columns of the range first..last by `keys`: each
    /// the 1-based column (row) of the range to compare, negative for descending,
    /// compared in order; rows (columns) equal in every key keep their order. Cells
    /// move with their formats; a missing key cell sorts first ascending. A range over
    /// all columns (rows) is cut to the sheet's data first. Relative references of the
    /// formulas that moved are re-based, so they keep pointing along their own row.
    /// 0; 2 for a negative key count or a key of 0 or past the range; 3 when memory
    /// ran out before anything moved.
    int SortRange(CellRef first, CellRef last, bool byRows, const int32_t* keys, int keyCount);

    //===-- The sheet's own data -------------------------------------------===//

    CSSBook* GetBook() const { return m_book; }
    void SetBook(CSSBook* book) { m_book = book; }
    uint16_t GetIndex() const { return m_index; }
    void SetIndex(uint16_t index) { m_index = index; }
    uint16_t GetFlags() const { return m_flags; }
    bool IsProtected() const { return (m_flags & kSheetProtected) != 0; }
    uint8_t GetStoredTypeBits() const {
        return static_cast<uint8_t>((m_flags & kSheetStoredTypeMask) >> kSheetStoredTypeShift);
    }
    /// Keeps the low two bits of `bits`.
    void SetStoredTypeBits(uint8_t bits) {
        m_flags = static_cast<uint16_t>((m_flags & ~kSheetStoredTypeMask) |
                                        ((bits << kSheetStoredTypeShift) & kSheetStoredTypeMask));
    }
    /// Turns protection on or off; the book is marked changed and the views refresh
    /// their status.
    void SetEnableProtection(bool flag);

    /// Renames the sheet. 31 for a name that is empty, longer than 255 bytes, holds a
    /// character that reference text or files cannot carry, or is another sheet's name
    /// ignoring case (then, unless a file is being read, the user is told); 3 when
    /// memory ran out; the name then stays. With `notify` the views hear of it; with
    /// `relink` links by name follow it.
    int SetName(const char* name, bool notify, bool relink);
    /// True when `name` may name a sheet: 1..255 bytes, no control character and
    /// none of [ ] : \ / ? * (a trail byte of a double-byte character is no such
    /// character).
    static bool IsValidName(const char* name);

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

    /// Sets (or, for null, removes) a column's or a row's heading text; the list's
    /// code (0, 2 or 3). The views repaint.
    int SetColText(int column, const char* text);
    int SetRowText(int row, const char* text);
    /// Replaces the top-left text (null clears it); 0, or 3 when memory ran out.
    int SetTopLeftText(const char* text);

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

    /// The size setters; each marks what depends on the sizes (see the size lists).
    /// Those returning int give the size list's code (0 or 3).
    int SetColWidth(int first, int last, uint16_t width, bool asDefault);
    void SetDefaultColWidth(uint16_t width);
    int SetColHidden(int first, int last, bool hidden);
    void SetColInfo(int first, int last, bool followsDefault, uint16_t width, uint16_t format, bool hidden,
                    int outlineLevel, bool collapsed);
    int SetRowHeight(int first, int last, uint16_t height, bool automatic, bool asDefault);
    int SetRowHidden(int first, int last, bool hidden);
    void SetRowInfo(int first, int last, bool followsDefault, uint16_t height, bool automatic,
                    uint16_t format, bool hidden, int outlineLevel, bool collapsed);
    void SetColHdrHeight(uint16_t height, bool notify);
    void SetRowHdrWidth(uint16_t width, bool notify);

    /// True when the cell exists and its value is not blank.
    bool CellHasValue(int row, int column) const;
    /// Compacts the elements first..min(last, count - 1) of a row or sheet array and
    /// gives back spare capacity.
    static void CompactRange(CSSObArray& array, int first, int last);

    //===-- Telling the views ----------------------------------------------===//

    /// Each marks the book changed first (CSSBook::InvalidateViews), except
    /// MarkViewsDirty and RepaintTabs. Views may leave the sheet while they are told.
    void RelayoutViews(bool reloadSettings);
    void RepaintViews();
    void InvalidateRows(int first, int last, bool whole);
    void MarkViewsDirty();
    /// A drawing object of the sheet changed: each view of the sheet repaints it; with
    /// `remove` the object also leaves the views' selections, else with `needsPlacing`
    /// the views place the objects again.
    void ObjectChanged(GraphicObject* object, bool needsPlacing, bool remove);
    /// Every view of the book repaints its sheet tabs.
    void RepaintTabs();
    /// The views of the book's chain whose current sheet is this sheet.
    ModelView* FirstView() const;
    ModelView* NextView(const ModelView* view) const;

    PrintSettings& GetPrintSettings() { return m_printSettings; }
    const PrintSettings& GetPrintSettings() const { return m_printSettings; }
    /// Sets the print orientation; nothing when it is set already and equal.
    void SetPrintLandscape(bool landscape);

    /// The drawing objects, in drawing order.
    ObjectList& Objects() { return m_objects; }
    const ObjectList& Objects() const { return m_objects; }
    /// Whether `object` is in this sheet's list. Compares pointers only, so a caller
    /// may ask about an object that has gone.
    bool HoldsObject(const GraphicObject* object) const;
    /// The display settings a view takes over when it shows the sheet.
    SheetViewSettings& ViewSettings() { return m_viewSettings; }
    const SheetViewSettings& ViewSettings() const { return m_viewSettings; }

    /// The print area: the ranges on this sheet of the book's name "Print_Area"; an
    /// empty list without one.
    void GetPrintArea(CSSRangeList& list) const;
    /// The same of the name "Print_Titles".
    void GetPrintTitles(CSSRangeList& list) const;
    /// The print area when it is not empty; else A1 to the farther corner of the used
    /// cells and of the drawing objects; empty when both are.
    void GetPrintRange(CSSRangeList& list) const;

    //===-- ODBC ------------------------------------------------------------===//

    /// Connects the sheet to a data source, making its connection with `view` on first
    /// use; a failed connect frees the connection again. The connection's code.
    /// Every ODBC operation but ODBCError answers 48 while a statement of the
    /// connection waits for the host (ODBCExecuteError): it would drop what runs.
    int ODBCConnect(ModelView* view, char* connectText, uint32_t size, BOOL showErrors, int32_t& returnCode);
    /// Disconnects and frees the connection, if any; 0 (48 as above).
    int ODBCDisconnect();
    /// The rest pass their arguments to the connection; 43 without one. The query's
    /// four flags come back as the query dialog left them.
    int ODBCQuery(char* query, uint32_t size, int16_t row, int16_t column, BOOL forceDialog,
                  BOOL& setColumnNames, BOOL& setColumnFormats, BOOL& setColumnWidths, BOOL& setMaxRowCol,
                  int32_t& returnCode);
    int ODBCError(char* state, uint32_t stateSize, int32_t& nativeError, char* message, uint32_t messageSize);
    int ODBCPrepare(const char* sql, int32_t& returnCode);
    int ODBCBindParameter(int32_t parameter, int16_t column, int32_t dataType, int32_t& returnCode);
    int ODBCExecute(int16_t firstRow, int16_t lastRow, int32_t& returnCode);
    bool HasODBCConnection() const { return m_odbcConnection != nullptr; }
    /// The connection, null when the sheet has none.
    OdbcConnection* GetODBCConnection() const { return m_odbcConnection; }

    /// The sheet's external links, which its formulas index from 1.
    CSSObTable& ExternLinks() { return m_externLinks; }
    const CSSObTable& ExternLinks() const { return m_externLinks; }

    //===-- Find and replace (find_replace.cpp) ----------------------------===//
    //
    // The options are the ZtFindReplaceConstants bits (model/find_replace.h). Neither
    // test nor walk reaches the host or recalculates: a cell's value is read as it
    // stands.

    /// Byte offset of the first occurrence of `search` in the text of the cell at
    /// `cell` (its value's plain text with ZtFindInValues, else its entry text; a
    /// missing cell has the empty text), or -1. With ZtFindEntireCells the whole text
    /// must equal `search` and the offset is 0. Case and the widths of a double-byte
    /// character count as the options say. An empty or null `search` matches nothing.
    int MatchCell(const char* search, CellRef cell, uint32_t options);
    /// Walks the existing cells of `range` after `position` in walk order (row by row,
    /// or column by column with ZtFindByColumns), coming round from the range's last
    /// cell to its first, and stops at the first cell that MatchCell accepts: moves
    /// `position` there and returns the match's offset. The walk ends once it reaches
    /// or passes its stop, the range's first cell with kFindStopAtFirstCell, else the
    /// start itself (tested last); then -1, `position` unchanged. From a start outside
    /// the range the walk goes once through the whole range from its first cell. The
    /// range is normalised and cut to the sheet.
    int FindNextInRange(const char* search, CellRef& position, const CSSRange& range, uint32_t options);

    //===-- Range copy, move, clear and shift (range_copy.cpp, range_shift.cpp,
    //     sheet_objects.cpp) ----------------------------------------------===//
    //
    // These operations change where cells are. Each finishes its change before it
    // tells the views, and tells them last: the host may act on what it hears.

    /// Empties the sheet: the views forget its objects and selection, then its rows,
    /// texts, sizes (back to the defaults), view and print settings, objects, ODBC
    /// connection and name go. Throws CSSMemoryException when the size lists cannot
    /// be made again (the sheet is empty apart from them).
    void Clear() override;

    /// Copies source..sourceLast of `source` (this sheet, another sheet or a sheet of
    /// another book) onto destFirst..destLast of this sheet, repeating the source over
    /// a larger destination. `pasteWhat` (ZtPasteWhatConstants) says what is taken;
    /// with `expandSingleCell` a one-cell destination takes the source's size (cut at
    /// the sheet's edges). `cutSource` is the sheet a cut came from: when it is this
    /// sheet the references follow the moved cells. With `checkProtection` a locked
    /// destination refuses with 29. The source is read in full before the destination
    /// changes, so overlapping ranges copy as they stood. Pasted formulas (all or
    /// formulas only) refer to the cells of their own tile. Formats and validation rules
    /// of another book are copied into this book's tables. A formats paste makes no
    /// blank cell where the destination's row and column give that format already.
    /// `pasteOperation` is not used. 0; 2 for a corner off the sheet or an unknown paste
    /// selection; 29; 3 when memory ran out (what was copied so far stays).
    int CopyRange(CellRef destFirst, CellRef destLast, CSSSheet& source, CellRef sourceFirst,
                  CellRef sourceLast, CSSSheet* cutSource, bool checkProtection, bool expandSingleCell,
                  int pasteWhat, int pasteOperation);
    /// Clears firstRow..lastRow x firstColumn..lastColumn as `clearType`
    /// (ZtClearTypeConstants) says; with `deleteRows` the row objects go whole. With
    /// `checkProtection` a locked position (over whole rows with deleteRows) refuses
    /// with 29. With `fillDefaults` positions whose row or column has a format of its
    /// own get blank cells of format 15, so that the cleared look is not replaced by
    /// the row's or column's. 0 (also for an empty or
    /// inverted range, which changes nothing); 2 for an index off the sheet or an
    /// unknown clear type; 29; 3 when memory ran out (what was cleared stays).
    int ClearRange(int firstRow, int firstColumn, int lastRow, int lastColumn, bool deleteRows,
                   bool checkProtection, int clearType, bool fillDefaults);
    /// Moves the cells of `block` by rowOffset rows and columnOffset columns; what
    /// they land on is deleted. A block of whole rows (or columns) moving along its
    /// axis takes the rows' (columns') sizes, formats and heading texts along. With
    /// `insert` the cells left behind take the formats of the row above (the column
    /// to the left). The caller makes sure nothing is pushed off the sheet. 0, 2 for a
    /// block off the sheet or a move past its edges, 3 when memory ran out (what moved
    /// stays).
    int ShiftCells(const CSSRange& block, int rowOffset, int columnOffset, bool insert);

    /// A new drawing object of `type` (GraphicObjectType) appended in front of the
    /// others with the next free id, in `out`. 0; 36 when the sheet holds
    /// kMaxSheetObjects; 37 for a type no object kind has; 3 when memory ran out.
    int CreateObject(int type, GraphicObject*& out);
    /// CreateObject, then places the object at the fractional cell coordinates through
    /// `view`'s pane. A placement error removes the object again and is returned (out
    /// null); on success the views hear of the object as created and as changed.
    int AddObjectAt(ObjectAnchorView* view, int type, GraphicObject*& out, float x1, float y1, float x2,
                    float y2);
    /// A copy of `source` (an object of any sheet) for this sheet, in `out`: a new object
    /// of its kind takes over its attributes and anchor. With `byCoordinates` (copying
    /// out) the copy's anchor becomes the source anchor's rectangle in `pane`'s pixels,
    /// ends exclusive, kept in the anchor's cell words (first row = top, first column =
    /// left, last row = bottom, last column = right, fractions 0). Without it (pasting)
    /// the source anchor is such a pixel rectangle: it is moved down by `dy` and right
    /// by `dx` and turned back into an anchor by the pane, ends included. The copy
    /// gets the next free id, is appended, and the views repaint and hear of it. 0; 36
    /// when the sheet is full; 37 when the kind makes no copy; 3 when memory ran out;
    /// 2 when a pixel edge does not fit in 16 bits; 39 without a pane, or the pane's
    /// code. Nothing is added on failure (out null).
    int PasteObjects(const GraphicObject& source, ObjectAnchorView* pane, bool byCoordinates, int32_t dy,
                     int32_t dx, GraphicObject*& out);
    /// Deletes `object` (one of this sheet's); the views let go of it first. 0, or 38
    /// when the object is not on this sheet.
    int RemoveObject(GraphicObject* object);
    /// Moves `object` to the front (drawn last) or the back (drawn first); the views
    /// repaint it. 0, or 38 when the object is not on this sheet.
    int BringObjectToFront(GraphicObject* object);
    int SendObjectToBack(GraphicObject* object);

    /// The work of ClearRange without the checks and the notice, for operations that
    /// clear several sheets and tell the views once all are done. `range` must be
    /// normalised and on the sheet. Throws CSSMemoryException.
    void ClearRangeCells(const CSSRange& range, bool deleteRows, int clearType, bool fillDefaults);
    /// The work of ShiftCells without the notice (NotifyShift). Throws
    /// CSSMemoryException.
    void MoveBlockCells(const CSSRange& block, int rowOffset, int columnOffset, bool insert);
    /// Tells the views of a shift of `block`: a new layout after whole rows or
    /// columns moved, else a repaint of the rows it left and reached. May reach the
    /// host.
    void NotifyShift(const CSSRange& block, int rowOffset, int columnOffset);

private:
    /// Lets go of the connection: deleted now, or once the statement that waits for
    /// the host is done.
    void ReleaseODBCConnection();
    /// The work of CopyRange once its checks passed, without telling anyone: pastes
    /// `sourceRange` of `source` onto `dest` (both normalised and on their sheets) as
    /// `pasteWhat` says, the references of a full paste moving along when `cutSource`
    /// is this sheet. Sets `relayout` as soon as row or column sizes were copied.
    /// Throws CSSMemoryException.
    void PasteRangeCells(const CSSRange& dest, CSSSheet& source, const CSSRange& sourceRange, int pasteWhat,
                         const CSSSheet* cutSource, bool& relayout);
    /// The steps of PasteRangeCells, one for each paste mode (range_copy.cpp).
    class RangePaste;

    /// Every view that shows this sheet forgets it (book_views.cpp).
    void DetachViews();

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
    // Members are destroyed bottom-up: links, print settings, view settings with the
    // stored selection, objects, size lists, then the name.
    SpanList m_rowSizes;
    SpanList m_columnSizes;
    ObjectList m_objects{this};
    SheetViewSettings m_viewSettings;
    PrintSettings m_printSettings;
    CSSObTable m_externLinks{kExternLinkHighestIndex, 1};
};

/// Runs of at most this many cells are fetched ahead by ForEachCellInBlock.
constexpr int kShortCellRun = 32;

/// Asks the processor to fetch what a walk over `area` (normalised) reads after `row`:
/// the slots of the row after next and the cells of the next row, where the area has
/// them. A walk over a part of each row reads short runs far apart, where the
/// processor's own prefetching, which follows one long stream, misses at every row.
/// Out of line and kept from the compiler's analysis (noipa), which would otherwise
/// find no effect in a prefetch and drop the call.
[[gnu::noipa]] void FetchCellRunsAhead(const CSSSheet& sheet, const CSSRange& area, int row);

/// Calls `visit(row, column, cell)` for every existing cell of `area` (normalised here)
/// of `sheet`, row by row and within a row by column: the order in which every
/// aggregate adds and meets errors. Rows are clipped to the sheet's rows and columns
/// to each row's cells before the loops, so a row costs one pass over its run of slots
/// and a whole column costs what it holds; short runs are fetched ahead. The walk
/// stops at the first `visit` that answers false; the result is then false, else true.
/// Always inlined: only in its caller's body can what the visitor keeps (a running
/// total) stay in a register.
template <class Visit>
[[gnu::always_inline]] inline bool ForEachCellInBlock(const CSSSheet& sheet, CSSRange area, Visit&& visit) {
    area.Normalize();
    const int lastRow = std::min<int>(area.lastRow, sheet.GetSize() - 1);
    for (int r = std::max<int>(area.firstRow, 0); r <= lastRow; ++r) {
        const CSSRow* row = sheet.RowAt(r);
        if (row == nullptr)
            continue;
        const RowCellRun cells = row->CellsIn(area.firstCol, area.lastCol);
        if (cells.Count() <= kShortCellRun && r < lastRow)
            FetchCellRunsAhead(sheet, area, r);
        for (int i = 0; i < cells.Count(); ++i) {
            const ValueCell* cell = cells[i];
            if (cell != nullptr && !visit(r, cells.FirstColumn() + i, *cell))
                return false;
        }
    }
    return true;
}
