//===- model/recalc_changes.h - What the next recalculation must look at -*- C++ -*-===//
//
// A workbook records the cells whose values were written since its last
// recalculation took the record, so that the next one can calculate only the formulas
// that depend on them, and not the whole book. Whatever else makes a recalculation
// pending (a format, a setting, a link, another book, a recalculation that failed, a
// formula entered, more cells than the record keeps) records "everything", which is
// what a new record says too: the recalculation then calculates every formula.
//
// The engine keeps, beside the chain, what it derives from the chain to find those
// dependents (BookCalcIndex); the book only owns it, so that it goes with the book.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

/// The cells written since the record was last taken, or "everything".
class RecalcChanges {
public:
    /// More cells than this are not worth listing: everything is calculated.
    static constexpr size_t kMaxCells = 4096;

    /// One word for a cell: sheet index (0-255), row (0-16383), column (0-255).
    static constexpr uint32_t Key(int sheetIndex, int row, int column) {
        return (static_cast<uint32_t>(sheetIndex & 0xFF) << 22) | (static_cast<uint32_t>(row & 0x3FFF) << 8) |
               static_cast<uint32_t>(column & 0xFF);
    }
    static constexpr int SheetOfKey(uint32_t key) { return static_cast<int>(key >> 22); }
    static constexpr int RowOfKey(uint32_t key) { return static_cast<int>((key >> 8) & 0x3FFF); }
    static constexpr int ColumnOfKey(uint32_t key) { return static_cast<int>(key & 0xFF); }

    /// Records that the value of one cell was written; everything when the list is
    /// full or cannot grow.
    void AddCell(int sheetIndex, int row, int column) noexcept {
        if (m_everything)
            return;
        if (m_cells.size() >= kMaxCells) {
            AddEverything();
            return;
        }
        try {
            m_cells.push_back(Key(sheetIndex, row, column));
        } catch (...) {
            AddEverything();
        }
    }
    void AddEverything() noexcept {
        m_everything = true;
        m_cells.clear();
    }
    bool IsEverything() const { return m_everything; }
    const std::vector<uint32_t>& Cells() const { return m_cells; }

    /// Hands the record over and starts an empty one (nothing written yet).
    RecalcChanges Take() noexcept {
        RecalcChanges taken;
        std::swap(taken.m_cells, m_cells);
        std::swap(taken.m_everything, m_everything);
        m_everything = false;
        return taken;
    }

private:
    std::vector<uint32_t> m_cells;
    bool m_everything = true;
};

/// How far a complete calculation chain reaches, in the order in which the chain
/// builder scans a book (sheets, rows, columns: the order of RecalcChanges::Key).
/// Every position from the frontier on holds no formula cell and is reached by no
/// formula's references, so a formula entered there whose own references reach no
/// formula after it is placed last by a new build, where it is now: the engine then
/// appends it to the chain and moves the frontier instead of having the chain built
/// again. Anything else that marks the chain dirty closes the extent, and only a
/// complete build opens it again.
class CalcChainExtent {
public:
    /// No position is past the frontier: nothing can be appended.
    static constexpr uint32_t kClosed = UINT32_MAX;

    bool IsOpen() const { return m_frontier != kClosed; }
    /// The first key from which positions are free, or kClosed.
    uint32_t Frontier() const { return m_frontier; }
    void Open(uint32_t frontier) { m_frontier = frontier; }
    void Close() { m_frontier = kClosed; }

private:
    uint32_t m_frontier = kClosed;
};

/// What the formula engine derives from a book's chain and keeps with the book.
class BookCalcIndex {
public:
    virtual ~BookCalcIndex() = default;
};
