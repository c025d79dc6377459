//===- formula/calc_dependents.cpp - Which formulas a written cell feeds ---===//
//
// References are read as the chain's pass evaluates them: a cell formula's relative
// parts are offsets from row 0 and column 0, which is where the pass's context stands,
// so the stored row and column are the positions; areas are taken corner-ordered; a
// 3-D reference of this book spans its sheets first to last, and one that names a
// sheet the book does not have reads nothing (#REF!).
//
//===----------------------------------------------------------------------===//
#include "formula/calc_dependents.h"

#include "formula/formula_token_walker.h"
#include "formula/worksheet_function.h"
#include "model/book.h"
#include "model/cells.h"
#include "model/sheet.h"
#include "values/compiled_formula.h"

#include <algorithm>
#include <utility>

namespace {

/// Operand offsets of the 3-D tokens: link index, first and last sheet, the cells.
constexpr size_t k3dFirstSheet = 10;
constexpr size_t k3dLastSheet = 12;
constexpr size_t k3dCells = 14;
/// Set in a cell use's target when the target is a written position's slot.
constexpr uint32_t kWrittenTarget = 0x80000000u;

struct Position {
    int row;
    int column;
};

Position DecodePosition(uint16_t rowWord, uint8_t column, bool offsets) {
    const bool rowRelative = offsets && IsRowRelative(rowWord);
    const bool columnRelative = offsets && IsColumnRelative(rowWord);
    return {DecodeRowPart(RowOfRowWord(rowWord), 0, rowRelative),
            DecodeColumnPart(column, 0, columnRelative)};
}

/// True for a function whose result its arguments' values alone decide.
bool IsFunctionOfItsArguments(uint16_t number) {
    const WorksheetFunction* function = BuiltinFunctions().Find(number);
    return function != nullptr && !function->IsVolatile();
}

/// True for the tokens that read no cell and leave the result to their operands.
bool ReadsNothing(uint8_t mapped) {
    if (IsMemToken(mapped))
        return true;
    switch (mapped) {
    case ptgAdd:
    case ptgSub:
    case ptgMul:
    case ptgDiv:
    case ptgPower:
    case ptgConcat:
    case ptgLT:
    case ptgLE:
    case ptgEQ:
    case ptgGE:
    case ptgGT:
    case ptgNE:
    case ptgIsect: // a part of its operands
    case ptgUnion: // its operands together
    case ptgUplus:
    case ptgUminus:
    case ptgPercent:
    case ptgParen:
    case ptgMissArg:
    case ptgStr:
    case ptgAttr:
    case ptgErr:
    case ptgBool:
    case ptgInt:
    case ptgNum:
    case ptgRefErr:
    case ptgAreaErr:
    case ptgRefErr3d:
    case ptgAreaErr3d:
        return true;
    default:
        return false;
    }
}

} // namespace

//===-- Sorting by key ------------------------------------------------------===//

namespace {

/// Sorts `values` stably by their high 32 bits, a position key (below 2^30): two
/// passes of 15 bits, which stream through memory where a hash table would jump.
void SortByKey(std::vector<uint64_t>& values) {
    constexpr int kBits = 15;
    constexpr uint64_t kMask = (uint64_t{1} << kBits) - 1;
    std::vector<uint64_t> sorted(values.size());
    std::vector<uint32_t> starts(size_t{1} << kBits);
    for (int shift = 32; shift < 32 + 2 * kBits; shift += kBits) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const uint64_t value : values)
            ++starts[(value >> shift) & kMask];
        uint32_t total = 0;
        for (uint32_t& start : starts)
            total += std::exchange(start, total);
        for (const uint64_t value : values)
            sorted[starts[(value >> shift) & kMask]++] = value;
        values.swap(sorted);
    }
}

uint32_t KeyOf(uint64_t entry) {
    return static_cast<uint32_t>(entry >> 32);
}

} // namespace

//===-- Reading the chain -----------------------------------------------------===//

std::unique_ptr<ChainDependents> ChainDependents::Derive(CSSBook& book) {
    std::unique_ptr<ChainDependents> dependents(new ChainDependents());
    if (!dependents->Read(book))
        return nullptr;
    return dependents;
}

bool ChainDependents::IsFor(const CSSBook& book) const {
    return book.GetCalcChain() == m_head;
}

bool ChainDependents::Read(CSSBook& book) {
    m_head = book.GetCalcChain();
    for (FormulaCell* cell = book.GetCalcChain(); cell; cell = cell->GetNext())
        m_cells.push_back(cell);
    const size_t count = m_cells.size();
    if (count >= kWrittenTarget)
        return false;
    std::vector<uint64_t> formulas(count); // key and number
    m_keys.resize(count);
    for (uint32_t n = 0; n < count; ++n) {
        // The builder refreshed every cell's sheet and position; a cell that is not
        // where it says, or not in this book, leaves nothing that can be trusted.
        FormulaCell& cell = *m_cells[n];
        const CSSSheet* sheet = cell.GetSheet();
        if (sheet == nullptr || book.GetSheet(sheet->GetIndex()) != sheet ||
            sheet->GetCellAt(CellRef(static_cast<int16_t>(cell.GetRow()),
                                     static_cast<int16_t>(cell.GetColumn()))) != &cell)
            return false;
        m_keys[n] = RecalcChanges::Key(sheet->GetIndex(), cell.GetRow(), cell.GetColumn());
        formulas[n] = uint64_t{m_keys[n]} << 32 | n;
    }
    SortByKey(formulas);
    for (size_t at = 1; at < count; ++at)
        if (KeyOf(formulas[at]) == KeyOf(formulas[at - 1]))
            return false; // two cells at one position
    m_areas.resize(static_cast<size_t>(std::max(book.GetSheetCount(), 0)));
    std::vector<uint64_t> cellUses;
    cellUses.reserve(count * 2);
    for (uint32_t n = 0; n < count; ++n)
        if (!ReadReferences(book, n, cellUses))
            m_always.push_back(n);
    SortByKey(cellUses);
    LinkCellUses(cellUses, formulas);
    m_marks.assign((count + 63) / 64, 0);
    return true;
}

bool ChainDependents::ReadReferences(CSSBook& book, uint32_t reader, std::vector<uint64_t>& cellUses) {
    const int sheet = RecalcChanges::SheetOfKey(m_keys[reader]);
    const CompiledFormula& formula = m_cells[reader]->Formula();
    FormulaTokenWalker walker;
    walker.Reset(formula.Tokens(), formula.Length());
    const auto useCell = [&](int sheetIndex, Position at) {
        cellUses.push_back(uint64_t{RecalcChanges::Key(sheetIndex, at.row, at.column)} << 32 | reader);
    };
    while (walker.NextToken()) {
        const uint8_t mapped = walker.MappedCode();
        const uint8_t* operand = walker.Pos();
        size_t length = 0;
        if (!walker.OperandLength(length))
            return false;
        walker.SetPos(operand + length);
        if (ReadsNothing(mapped))
            continue;
        switch (mapped) {
        case ptgRef:
        case ptgRefN:
            if (length < 3)
                return false;
            useCell(sheet, DecodePosition(ReadLE16(operand), operand[2], mapped == ptgRefN));
            break;
        case ptgArea:
        case ptgAreaN: {
            if (length < 6)
                return false;
            const bool offsets = mapped == ptgAreaN;
            const Position first = DecodePosition(ReadLE16(operand), operand[4], offsets);
            const Position last = DecodePosition(ReadLE16(operand + 2), operand[5], offsets);
            AddArea(sheet, first.row, first.column, last.row, last.column, reader);
            break;
        }
        case ptgRef3d:
        case ptgArea3d: {
            const bool area = mapped == ptgArea3d;
            if (length < (area ? 20u : 17u) || ReadLE16Signed(operand) >= 0)
                return false; // through a link: another book's cells, or a sheet a link resolves
            const uint8_t* where = operand + k3dCells;
            const Position first = DecodePosition(ReadLE16(where), area ? where[4] : where[2], true);
            const Position last = area ? DecodePosition(ReadLE16(where + 2), where[5], true) : first;
            int firstSheet = ReadLE16(operand + k3dFirstSheet);
            int lastSheet = ReadLE16(operand + k3dLastSheet);
            if (firstSheet > lastSheet)
                std::swap(firstSheet, lastSheet);
            if (lastSheet >= book.GetSheetCount())
                break; // #REF!: reads nothing
            for (int index = firstSheet; index <= lastSheet; ++index) {
                if (area)
                    AddArea(index, first.row, first.column, last.row, last.column, reader);
                else
                    useCell(index, first);
            }
            break;
        }
        case ptgFunc:
        case ptgFuncVar: {
            const size_t at = mapped == ptgFunc ? 0 : 1;
            if (length < at + 2 || !IsFunctionOfItsArguments(ReadLE16(operand + at)))
                return false;
            break;
        }
        default:
            // Names, external names, sheet tokens, the range operator, arrays, shared
            // formulas and codes that are not tokens.
            return false;
        }
    }
    return true;
}

void ChainDependents::AddArea(int sheet, int firstRow, int firstColumn, int lastRow, int lastColumn,
                              uint32_t reader) {
    if (sheet < 0 || static_cast<size_t>(sheet) >= m_areas.size())
        return;
    AreaUse use;
    use.firstRow = static_cast<uint16_t>(std::min(firstRow, lastRow));
    use.lastRow = static_cast<uint16_t>(std::max(firstRow, lastRow));
    use.firstColumn = static_cast<uint8_t>(std::min(firstColumn, lastColumn));
    use.lastColumn = static_cast<uint8_t>(std::max(firstColumn, lastColumn));
    use.reader = reader;
    m_areas[static_cast<size_t>(sheet)].push_back(use);
}

void ChainDependents::LinkCellUses(const std::vector<uint64_t>& cellUses,
                                   const std::vector<uint64_t>& formulas) {
    // Each use goes to the list of the formula at its position, or of the written
    // position it names: both sorted, they are met in one walk. Counted first, then
    // placed.
    const size_t count = m_cells.size();
    std::vector<uint32_t> targets(cellUses.size());
    std::vector<uint32_t> fedCounts(count + 1, 0);
    std::vector<uint32_t> writtenCounts;
    size_t formula = 0;
    for (size_t use = 0; use < cellUses.size(); ++use) {
        const uint32_t key = KeyOf(cellUses[use]);
        while (formula < formulas.size() && KeyOf(formulas[formula]) < key)
            ++formula;
        if (formula < formulas.size() && KeyOf(formulas[formula]) == key) {
            const auto number = static_cast<uint32_t>(formulas[formula]);
            targets[use] = number;
            ++fedCounts[number];
            continue;
        }
        if (m_writtenKeys.empty() || m_writtenKeys.back() != key) {
            m_writtenKeys.push_back(key);
            writtenCounts.push_back(0);
        }
        targets[use] = static_cast<uint32_t>(m_writtenKeys.size() - 1) | kWrittenTarget;
        ++writtenCounts.back();
    }
    const auto startsOf = [](const std::vector<uint32_t>& counts, size_t size) {
        std::vector<uint32_t> starts(size + 1, 0);
        for (size_t at = 0; at < size; ++at)
            starts[at + 1] = starts[at] + counts[at];
        return starts;
    };
    m_fedStart = startsOf(fedCounts, count);
    m_writtenStart = startsOf(writtenCounts, writtenCounts.size());
    m_fed.resize(m_fedStart[count]);
    m_writtenFed.resize(m_writtenStart[writtenCounts.size()]);
    std::vector<uint32_t> fedNext(m_fedStart.begin(), m_fedStart.end() - 1);
    std::vector<uint32_t> writtenNext(m_writtenStart.begin(), m_writtenStart.end() - 1);
    for (size_t use = 0; use < cellUses.size(); ++use) {
        const auto reader = static_cast<uint32_t>(cellUses[use]);
        const uint32_t target = targets[use];
        if ((target & kWrittenTarget) != 0)
            m_writtenFed[writtenNext[target & ~kWrittenTarget]++] = reader;
        else
            m_fed[fedNext[target]++] = reader;
    }
}

//===-- Finding what is fed ----------------------------------------------------===//

bool ChainDependents::Mark(uint32_t reader) {
    uint64_t& word = m_marks[reader / 64];
    const uint64_t bit = uint64_t{1} << (reader % 64);
    if ((word & bit) != 0)
        return false;
    word |= bit;
    return true;
}

void ChainDependents::Unmark(const std::vector<uint32_t>& found) {
    for (const uint32_t reader : found)
        m_marks[reader / 64] &= ~(uint64_t{1} << (reader % 64));
}

bool ChainDependents::MarkFedBy(uint32_t key, bool isFormula, uint32_t self, std::vector<uint32_t>& found,
                                size_t& budget) {
    const uint32_t* first = nullptr;
    const uint32_t* last = nullptr;
    if (isFormula) {
        first = m_fed.data() + m_fedStart[self];
        last = m_fed.data() + m_fedStart[self + 1];
    } else if (const auto found = std::lower_bound(m_writtenKeys.begin(), m_writtenKeys.end(), key);
               found != m_writtenKeys.end() && *found == key) {
        const auto slot = static_cast<size_t>(found - m_writtenKeys.begin());
        first = m_writtenFed.data() + m_writtenStart[slot];
        last = m_writtenFed.data() + m_writtenStart[slot + 1];
    }
    const auto sheet = static_cast<size_t>(RecalcChanges::SheetOfKey(key));
    const std::vector<AreaUse>* areas = sheet < m_areas.size() ? &m_areas[sheet] : nullptr;
    const size_t cost = static_cast<size_t>(last - first) + (areas ? areas->size() : 0) + 1;
    if (cost > budget)
        return false;
    budget -= cost;
    for (const uint32_t* reader = first; reader != last; ++reader)
        if (Mark(*reader))
            found.push_back(*reader);
    if (areas == nullptr)
        return true;
    const int row = RecalcChanges::RowOfKey(key);
    const int column = RecalcChanges::ColumnOfKey(key);
    for (const AreaUse& use : *areas)
        if (row >= use.firstRow && row <= use.lastRow && column >= use.firstColumn &&
            column <= use.lastColumn && Mark(use.reader))
            found.push_back(use.reader);
    return true;
}

const std::vector<FormulaCell*>* ChainDependents::CollectFed(const std::vector<uint32_t>& written) {
    m_found.clear();
    m_order.clear();
    try {
        return CollectMarked(written) ? &m_order : nullptr;
    } catch (...) {
        // No mark may outlive the call: the next one would take it for its own.
        std::fill(m_marks.begin(), m_marks.end(), 0);
        throw;
    }
}

namespace {

/// Chains of fewer formulas than this are never calculated whole for being mostly fed:
/// finding a few thousand costs little either way.
constexpr size_t kFewFormulas = 4096;

} // namespace

bool ChainDependents::CollectMarked(const std::vector<uint32_t>& written) {
    const size_t count = m_cells.size();
    // Finding the formulas may cost a few steps for each: more, and calculating all
    // of them is the cheaper way to the same results. So is it once they are more than
    // half of a large chain: a pass over a list of cells marks each and reads them out
    // of the chain's order, and over 147456 formulas nearly all fed it took half as
    // long again as a pass over the whole chain.
    size_t budget = 8 * count + 4096;
    const size_t mostFound = std::max<size_t>(count / 2, kFewFormulas);
    std::vector<uint32_t>& found = m_found;
    bool withinBudget = true;
    for (const uint32_t reader : m_always)
        if (Mark(reader))
            found.push_back(reader);
    for (size_t at = 0; withinBudget && at < written.size(); ++at)
        withinBudget = MarkFedBy(written[at], false, 0, found, budget) && found.size() <= mostFound;
    // `found` is its own work list: what each formula found feeds is added behind it.
    for (size_t next = 0; withinBudget && next < found.size(); ++next)
        withinBudget =
            MarkFedBy(m_keys[found[next]], true, found[next], found, budget) && found.size() <= mostFound;
    if (!withinBudget) {
        Unmark(found);
        return false;
    }
    m_order.reserve(found.size());
    if (found.size() * 16 < count) {
        std::sort(found.begin(), found.end());
        for (const uint32_t reader : found)
            m_order.push_back(m_cells[reader]);
        Unmark(found);
        return true;
    }
    // Many: in the order of the marks, which is the chain's.
    for (size_t word = 0; word < m_marks.size(); ++word) {
        for (uint64_t bits = m_marks[word]; bits != 0; bits &= bits - 1)
            m_order.push_back(m_cells[word * 64 + static_cast<size_t>(__builtin_ctzll(bits))]);
        m_marks[word] = 0;
    }
    return true;
}
