//===- model/cells.h - Value cells and formula cells ---------------*- C++ -*-===//
//
// A cell of a worksheet is one of two pooled objects. ValueCell holds a constant
// (number, text, logical or error) in a CellValue and a 16-bit attribute word;
// FormulaCell adds its place in the calculation chain, its position and its compiled
// formula, and keeps the formula's last result as its value.
//
// Value cells are fixed-size items of ValueCellPool: a million numbers cost a million
// items and nothing else. Formula cells are blocks of FormulaCellPool sized for their
// token bytes, so a formula never grows in place: a new formula means a new cell.
//
// Cells refer to their cell format only by its index into the workbook's cell-format
// table. Generic object code (create, copy) handles them through CSSObject's virtual
// operations. A cell is in no table, so it derives from CSSObject directly and has
// no map slot: vtable pointer, value and attribute word make a value cell 24 bytes.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/memory_pools.h"
#include "foundation/object_base.h"
#include "values/cell_value.h"
#include "values/compiled_formula.h"
#include "values/formula_value.h"

#include <cstddef>
#include <cstdint>

class CSSBook;
class CSSSheet;
class ValidationRule;

/// The cell-format index of a new cell.
constexpr uint16_t kDefaultCellFormat = 15;
/// The cell-format index that means "no format".
constexpr uint16_t kNoCellFormat = 4095;

/// Bits of the attribute word.
constexpr uint16_t kCellFormatMask = 0x0FFF; ///< cell-format index
constexpr uint16_t kCellIsFormula = 0x1000;  ///< the cell is a FormulaCell
constexpr uint16_t kCellChainMarks = 0x6000; ///< owned by the calculation chain
constexpr uint16_t kCellTracked = 0x8000;    ///< a view watches this formula's result
/// Bits a cell keeps when its format index is replaced or copied.
constexpr uint16_t kCellKindBits = kCellIsFormula | kCellChainMarks | kCellTracked;

/// Bytes of the cached result of a formula in the Excel record formats.
constexpr size_t kFileResultSize = 8;

/// A cell holding a constant.
///
/// Invariants: the value never holds a reference, a list of areas or a 3-D reference;
/// bit 12 of the attribute word is set exactly for FormulaCell objects; the object
/// lives in ValueCellPool (a FormulaCell in FormulaCellPool).
class ValueCell : public CSSObject {
public:
    /// A blank cell of format 15.
    ValueCell() = default;
    /// A blank cell of the given format (its low 12 bits).
    explicit ValueCell(uint16_t formatIndex) : m_attributes(formatIndex & kCellFormatMask) {}
    ValueCell(const ValueCell&) = delete;
    ValueCell& operator=(const ValueCell&) = delete;
    /// Frees the value's payload (a pooled text) with the cell.
    ~ValueCell() override = default;

    /// A new blank cell of format 15.
    CSSObject* Create() const override;
    /// Copies the value and the format index; see CopyCellFrom.
    void CopyFrom(const CSSObject& source) override;
    /// Cells are never interned: always equal.
    int Differs(const CSSObject&) const override { return 0; }
    bool IsEmpty() const override { return false; }

    /// Value cells are items of ValueCellPool; throws CSSMemoryException when it is
    /// exhausted.
    static void* operator new(size_t size);
    static void operator delete(void* p);

    //===-- Value ----------------------------------------------------------===//

    const CellValue& Value() const { return m_value; }
    CellValue& Value() { return m_value; }
    /// A number (a non-finite one becomes #NUM!).
    void SetNumber(double number) { m_value.SetNumber(number); }
    /// A text; throws CSSMemoryException when the pool cannot hold it (the value is
    /// then #N/A).
    void SetText(const char* text) { m_value.SetText(text); }
    void SetLogical(bool flag) { m_value.SetLogical(flag ? 1 : 0); }
    /// The error that an Excel file stores as `fileErrorByte` (0, 7, 15, 23, 29, 36, 42).
    void SetError(uint8_t fileErrorByte) { m_value.SetErrorFromCode(fileErrorByte); }

    //===-- Attribute word -------------------------------------------------===//

    uint16_t GetAttributes() const { return m_attributes; }
    /// Replaces the whole word; only the chain and the views use this for bits 13-15.
    void SetAttributes(uint16_t attributes) { m_attributes = attributes; }
    uint16_t GetFormatIndex() const { return m_attributes & kCellFormatMask; }
    /// Replaces bits 0-11 and keeps bits 12-15.
    void SetFormatIndex(uint16_t index) {
        m_attributes = static_cast<uint16_t>((m_attributes & kCellKindBits) | (index & kCellFormatMask));
    }
    bool IsFormula() const { return (m_attributes & kCellIsFormula) != 0; }
    bool IsTracked() const { return (m_attributes & kCellTracked) != 0; }

    //===-- Validation -----------------------------------------------------===//

    /// The validation rule named by this cell's cell format in the book of `sheet`;
    /// null when the format or the rule does not exist.
    ValidationRule* GetValidationRule(const CSSSheet& sheet) const;
    /// True when that rule has a compiled formula.
    bool HasValidationFormula(const CSSSheet& sheet) const;

    //===-- Cached result of the Excel record formats ----------------------===//

    /// Writes the 8-byte result field: a number as its IEEE double, low byte first;
    /// otherwise bytes 6 and 7 are 255 and byte 0 says the kind (0 text, 1 logical
    /// with the flag in byte 2, 2 error with its file byte in byte 2). A blank value
    /// is the double 0.0.
    void ToFileResult(uint8_t out[kFileResultSize]) const;
    /// Reads the 8-byte result field. With bytes 6 and 7 both 255: 1 sets a logical,
    /// 2 an error, anything else (0 for a text that arrives in its own record) leaves
    /// the value. Otherwise the bytes are a double (a NaN or infinity from a damaged
    /// file becomes #NUM!).
    void FromFileResult(const uint8_t in[kFileResultSize]);

    //===-- Results of calculation -----------------------------------------===//

    /// Stores a newly calculated result (the caller made a blank result 0). Tracked
    /// formula cells record in their formula's flags whether the value (bit 2) or its
    /// kind (bits 2 and 3) changed. `newValue` is left blank unless both values are
    /// numbers. Then rounds to the displayed precision of the cell's workbook.
    void Assign(FormulaValue& newValue);
    /// When `book` does not keep full precision, rounds a number to what the cell's
    /// number format shows.
    void RoundToDisplayed(const CSSBook& book);

protected:
    /// The part of CopyFrom shared by both kinds: the value, and the format index,
    /// mapped into the target book's cell-format table when the copy context spans
    /// two books. Bits 12-15 stay.
    void CopyCellFrom(const ValueCell& source);
    /// For FormulaCell's constructors.
    void MarkFormula() { m_attributes |= kCellIsFormula; }

private:
    /// The formula whose result a view tracks: null unless the cell is tracked and
    /// really is a formula cell.
    CompiledFormula* TrackedFormula();

    /// The workbook whose precision rules this cell: the formula cell's sheet's book.
    const CSSBook* OwningBook() const;

    // The value's payload lands on the 8-byte boundary after the vtable pointer, and
    // the attribute word fills the last two bytes.
    CellValue m_value;
    uint16_t m_attributes = kDefaultCellFormat;
};

static_assert(sizeof(ValueCell) == 24, "vtable pointer, a 14-byte value and the attribute word");

/// A cell holding a compiled formula and its last result.
///
/// Invariants: bit 12 of the attribute word is set; the token bytes follow the formula
/// header inside the same FormulaCellPool block, which has room for exactly the
/// formula's length.
class FormulaCell : public ValueCell {
public:
    /// Allocates a cell for `length` token bytes and constructs it: the tokens are the
    /// caller's to fill. Throws CSSMemoryException.
    static FormulaCell* New(uint16_t length);
    /// A cell with a copy of `length` token bytes and formula flag bits 0 and 1.
    static FormulaCell* New(const uint8_t* tokens, uint16_t length, bool flag0, bool flag1);

    /// A new cell with a zeroed formula of the same length.
    CSSObject* Create() const override;
    /// CopyCellFrom, then the formula's flag bits 0-1 and tokens (the two formulas
    /// have the same length); outside one sheet the copied tokens' table indexes are
    /// remapped into the target's tables.
    void CopyFrom(const CSSObject& source) override;

    static void operator delete(void* p);

    CompiledFormula& Formula() { return m_formula; }
    const CompiledFormula& Formula() const { return m_formula; }

    FormulaCell* GetNext() const { return m_next; }
    void SetNext(FormulaCell* next) { m_next = next; }
    /// The chain link field itself, which the chain builder makes the book's chain
    /// tail once the cell is placed.
    FormulaCell** NextLink() { return &m_next; }
    CSSSheet* GetSheet() const { return m_sheet; }
    uint16_t GetRow() const { return m_row; }
    uint16_t GetColumn() const { return m_column; }
    /// Records where the cell stands; the chain builder refreshes this before a build.
    void SetPosition(CSSSheet* sheet, uint16_t row, uint16_t column) {
        m_sheet = sheet;
        m_row = row;
        m_column = column;
    }

private:
    explicit FormulaCell(uint16_t length);

    // Formula cells come only from New, which sizes the block for the tokens.
    static void* operator new(size_t size, uint16_t length);
    static void operator delete(void* p, uint16_t length);

    FormulaCell* m_next = nullptr;
    CSSSheet* m_sheet = nullptr;
    uint16_t m_row = 0;
    uint16_t m_column = 0;
    CompiledFormula m_formula; ///< must stay last: the token bytes follow it
};

// The value cell, the two pointers, row and column, then the formula's 3-byte header:
// 47 bytes, rounded to the pointers' alignment. The tokens start right after the
// header, so the block of a formula of n token bytes needs no more than 48 + n.
static_assert(sizeof(FormulaCell) == 48,
              "value cell 24, next and sheet 16, row and column 4, formula header 3");

//===-- Services of other parts of the system ---------------------------===//

class FormatSection;

/// From the reference adjusters: maps every table index of `cell`'s formula, just
/// copied from `source`, into the tables of the copy context's target. False when that
/// could not be done.
bool RemapCopiedFormulaIndices(FormulaCell& cell, const FormulaCell& source);
