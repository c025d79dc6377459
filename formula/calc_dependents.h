//===- formula/calc_dependents.h - Which formulas a written cell feeds -*- C++ -*-===//
//
// A recalculation after a few cells were written needs to calculate only the
// formulas that read them, directly or through other formulas, and the formulas that
// must be calculated whatever changed; the other results are what a calculation
// would give again. ChainDependents numbers the cells of a book's chain in chain
// order and records, from their tokens, what each position of the book feeds: a cell
// reference the formula that holds it, an area every formula cell and written cell
// inside it. It is derived from the chain when a recalculation first needs it and
// lives until the chain is built again.
//
// A formula is calculated at every recalculation when its tokens do not say all it
// reads: a volatile function (NOW, RAND, INDIRECT, OFFSET, CALL, ...), a name, an
// external name, a reference through a link (another book's cells may have changed
// without this book hearing of it), a sheet token of an old file, the range operator
// (its span holds cells that neither operand names), or a token it does not know.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "model/recalc_changes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CSSBook;
class FormulaCell;

class ChainDependents final : public BookCalcIndex {
public:
    /// What the book's chain says, or null when it cannot be told: a cell of the
    /// chain whose sheet or position is not that of a cell of this book, two cells
    /// at one position. Throws std::bad_alloc.
    static std::unique_ptr<ChainDependents> Derive(CSSBook& book);

    /// True while the book's chain is the one this was derived from.
    bool IsFor(const CSSBook& book) const;

    /// The formulas fed by the cells `written` (their sheet, row and column keys),
    /// directly or not, with every formula that is calculated at each recalculation,
    /// in chain order; valid until the next call. Null when finding them would cost
    /// more than a calculation of every formula, or when they are more than half of a
    /// chain of over 4096 formulas: the caller then calculates the whole chain. Throws
    /// std::bad_alloc.
    const std::vector<FormulaCell*>* CollectFed(const std::vector<uint32_t>& written);

    /// Formula cells of the chain.
    size_t CellCount() const { return m_cells.size(); }

private:
    /// An area that a formula reads.
    struct AreaUse {
        uint16_t firstRow;
        uint16_t lastRow;
        uint8_t firstColumn;
        uint8_t lastColumn;
        uint32_t reader; ///< the formula's number in the chain
    };
    ChainDependents() = default;
    bool Read(CSSBook& book);
    /// Reads the tokens of formula `reader`; false when its references cannot all
    /// be told (the formula is then calculated every time).
    bool ReadReferences(CSSBook& book, uint32_t reader, std::vector<uint64_t>& cellUses);
    void AddArea(int sheet, int firstRow, int firstColumn, int lastRow, int lastColumn, uint32_t reader);
    /// Makes the lists of the formulas each formula and each written position feed,
    /// from the cell uses (key and reader) and the formulas (key and number), both
    /// sorted by key.
    void LinkCellUses(const std::vector<uint64_t>& cellUses, const std::vector<uint64_t>& formulas);

    /// CollectFed, leaving marks behind when it throws.
    bool CollectMarked(const std::vector<uint32_t>& written);
    /// Marks `reader` to be calculated; false when it was already.
    bool Mark(uint32_t reader);
    /// Marks what the position `key` feeds, counting the work against `budget`.
    bool MarkFedBy(uint32_t key, bool isFormula, uint32_t self, std::vector<uint32_t>& found, size_t& budget);
    void Unmark(const std::vector<uint32_t>& found);

    const FormulaCell* m_head = nullptr;
    std::vector<FormulaCell*> m_cells; ///< in chain order
    std::vector<uint32_t> m_keys;      ///< each cell's position key
    /// What formula n feeds through its cell references: m_fed[m_fedStart[n]] up to
    /// m_fed[m_fedStart[n + 1]].
    std::vector<uint32_t> m_fedStart;
    std::vector<uint32_t> m_fed;
    /// The same for the positions that hold no formula, by their place in the sorted
    /// m_writtenKeys.
    std::vector<uint32_t> m_writtenKeys;
    std::vector<uint32_t> m_writtenStart;
    std::vector<uint32_t> m_writtenFed;
    /// The areas formulas read, by sheet index.
    std::vector<std::vector<AreaUse>> m_areas;
    /// The formulas calculated at every recalculation.
    std::vector<uint32_t> m_always;
    /// One bit per formula while CollectFed runs; all clear between calls.
    std::vector<uint64_t> m_marks;
    /// CollectFed's work list and answer, kept from call to call: a recalculation
    /// that calculates most formulas would otherwise take fresh pages for them.
    std::vector<uint32_t> m_found;
    std::vector<FormulaCell*> m_order;
};
