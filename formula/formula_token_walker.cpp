//===- formula/formula_token_walker.cpp - Reading compiled formulas --------===//
#include "formula/formula_token_walker.h"

#include "formula/eval_context.h"
#include "model/extern_links.h"

// Steps over operands and looks up the link or defined name that an operand indexes. Each reader
// checks the bytes left before it reads, and too few put the walk at its end.
FormulaTokenWalker::FormulaTokenWalker(CSSBook* book, CSSSheet* sheet, CSSObTable* linkTable,
                                       const CompiledFormula& formula, uint16_t originRow,
                                       uint16_t originColumn, uint16_t baseRow, uint16_t baseColumn)
{
    Restart(book, sheet, linkTable, formula, originRow, originColumn, baseRow, baseColumn);
}

bool FormulaTokenWalker::SkipOperand() {
    size_t length = 0;
    if (!OperandLength(length)) {
        return false;
    }
    m_current += length;
    return true;
}

bool FormulaTokenWalker::SkipToken() {
    // NextToken must run first, since it sets the mapped code that gives SkipOperand its length.
    return NextToken() && SkipOperand();
}

ExternLink* FormulaTokenWalker::ReadSheetToken() {
    // With 9 bytes left the 10-byte operand is cut short: the walk ends and m_currentLink keeps
    // its earlier value.
    if (Remaining() < kSheetOperandBytes) {
        m_current = m_end;
        return nullptr;
    }
    const uint16_t index = ReadLE16(m_current + 6);
    m_current += kSheetOperandBytes;
    m_currentLink = m_linkTable != nullptr ? ExternLinkTable(*m_linkTable).LinkAt(index) : nullptr;
    return m_currentLink;
}

PooledRecord* FormulaTokenWalker::ReadNameToken() {
    if (Remaining() < kNameOperandBytes) {
        m_current = m_end;
        return nullptr;
    }
    const uint16_t index = ReadLE16(m_current);
    m_current += kNameOperandBytes;
    // A null from here leaves the walk just past the operand, so it can go on.
    return m_book != nullptr ? DefinedNameAt(*m_book, index) : nullptr;
}
