//===- formula/formula_token_walker.h - Reading compiled formulas -*- C++ -*-===//
//
// The reader of compiled formulas that the interpreter, the formula-text writer,
// the reference adjusters, the calculation-chain builder and the file translators
// share: it knows where the formula stands (book, sheet, origin and base position,
// link table) and steps through the tokens one at a time. It never steps past the
// end of the tokens: an operand that would not fit ends the walk.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "values/compiled_formula.h"

#include <cstddef>
#include <cstdint>

class CSSBook;
class CSSObTable;
class CSSSheet;
class ExternLink;
class PooledRecord;

/// Reads one compiled formula token by token.
///
/// After NextToken the current pointer stands on the operand of the token whose
/// mapped code MappedCode() gives; SkipOperand moves past it.
class FormulaTokenWalker {
public:
    /// A walker over nothing; Reset gives it tokens.
    FormulaTokenWalker() = default;
    /// Positioned on the first token of `formula`.
    FormulaTokenWalker(CSSBook* book, CSSSheet* sheet, CSSObTable* linkTable, const CompiledFormula& formula,
                       uint16_t originRow, uint16_t originColumn, uint16_t baseRow, uint16_t baseColumn);

    /// Makes this walker what the constructor of the same arguments makes, in place:
    /// the chain builder starts a walk per formula cell, and building a walker to
    /// copy it costs more than the walk of a short formula.
    void Restart(CSSBook* book, CSSSheet* sheet, CSSObTable* linkTable, const CompiledFormula& formula,
                 uint16_t originRow, uint16_t originColumn, uint16_t baseRow, uint16_t baseColumn) {
        m_book = book;
        m_sheet = sheet;
        m_originRow = originRow;
        m_originColumn = originColumn;
        m_baseRow = baseRow;
        m_baseColumn = baseColumn;
        m_currentLink = nullptr;
        m_linkTable = linkTable;
        Reset(formula.Tokens(), formula.Length());
    }

    /// Walks the `length` bytes at `tokens` from the first.
    void Reset(const uint8_t* tokens, size_t length) {
        m_current = tokens;
        m_end = tokens + length;
        m_mapped = 0;
    }

    const uint8_t* Pos() const { return m_current; }
    const uint8_t* End() const { return m_end; }
    bool AtEnd() const { return m_current >= m_end; }
    /// Moves the current token pointer, which must lie within the tokens.
    void SetPos(const uint8_t* pos) { m_current = pos; }
    /// The reference-class code of the token NextToken read.
    uint8_t MappedCode() const { return m_mapped; }
    /// Bytes between the current pointer and the end.
    size_t Remaining() const { return static_cast<size_t>(m_end - m_current); }

    /// Reads the code at the current pointer, maps its class and moves onto its
    /// operand. False at the end.
    bool NextToken() {
        if (AtEnd())
            return false;
        m_mapped = MapTokenClass(*m_current++);
        return true;
    }
    /// The length of the current token's operand; false, and the walk put at its
    /// end, when the operand does not fit in the tokens that remain.
    bool OperandLength(size_t& length) {
        if (TokenOperandLengthChecked(m_mapped, m_current, Remaining(), length))
            return true;
        m_current = m_end;
        return false;
    }
    /// Moves past the current token's operand; false as OperandLength.
    bool SkipOperand();
    /// NextToken and SkipOperand in one: false at the end or on a broken operand.
    bool SkipToken();

    /// At the operand of a ptgSheet: the link named by its 1-based index at offset 6,
    /// or null when the link table has none there; moves past the operand.
    ExternLink* ReadSheetToken();
    /// At the operand of a ptgName: the book's defined name of that 1-based index, or
    /// null; moves past the operand.
    PooledRecord* ReadNameToken();

    CSSBook* Book() const { return m_book; }
    CSSSheet* Sheet() const { return m_sheet; }
    CSSObTable* LinkTable() const { return m_linkTable; }
    ExternLink* CurrentLink() const { return m_currentLink; }
    uint16_t OriginRow() const { return m_originRow; }
    uint16_t OriginColumn() const { return m_originColumn; }
    uint16_t BaseRow() const { return m_baseRow; }
    uint16_t BaseColumn() const { return m_baseColumn; }
    void SetBase(uint16_t row, uint16_t column) {
        m_baseRow = row;
        m_baseColumn = column;
    }

    /// Bytes of a ptgSheet and a ptgName operand.
    static constexpr size_t kSheetOperandBytes = 10;
    static constexpr size_t kNameOperandBytes = 14;

protected:
    CSSBook* m_book = nullptr;
    CSSSheet* m_sheet = nullptr; ///< null for book-level formulas
    uint16_t m_originRow = 0;
    uint16_t m_originColumn = 0;
    uint16_t m_baseRow = 0;
    uint16_t m_baseColumn = 0;
    ExternLink* m_currentLink = nullptr; ///< set by sheet tokens
    CSSObTable* m_linkTable = nullptr;
    const uint8_t* m_current = nullptr;
    const uint8_t* m_end = nullptr;
    uint8_t m_mapped = 0;
};
