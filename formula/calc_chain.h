//===- formula/calc_chain.h - The calculation chain ------------------*- C++ -*-===//
//
// The calculation chain is the order in which a workbook's formula cells are
// recalculated: a list threaded through the cells' chain links in which every cell
// comes after the formula cells it refers to, through plain references, areas,
// references to this book's other sheets and defined names, as far as cycles
// allow. Recalculation then only follows the list.
//
// The builder orders the cells by a depth-first walk of their compiled formulas,
// precedents first. It never recurses: entering a precedent cell or a name saves
// the walker's whole state in a fixed-size GeneralPool block and returning restores
// it, so a chain of dependent cells of any length is ordered without touching the
// machine stack.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/formula_token_walker.h"
#include "model/cells.h"

#include <cstdint>
#include <vector>

class CSSBook;
class CSSSheet;
class ExternLink;
class FormulaValue;
class PooledRecord;

/// Attribute-word marks of a formula cell that belong to the chain builder.
constexpr uint16_t kCellInChain = 0x2000; ///< placed in the chain of this build
constexpr uint16_t kCellOnStack = 0x4000; ///< its formula is being walked now
static_assert((kCellInChain | kCellOnStack) == kCellChainMarks, "the builder owns exactly the chain marks");

/// True for a formula cell not yet placed in the chain of the current build.
bool IsPendingFormulaCell(const ValueCell& cell);

//===-- The chain's marks while the chain is followed ---------------------===//
//
// Once the chain is built no cell of it is on the builder's stack, and a pass of
// the recalculation driver lends that mark to the chain's cells it has not yet
// taken up: a cell that a reference made at run time reaches (INDIRECT, OFFSET),
// which the builder could not see, can be told to come before its reader.
//
// Between passes every cell of the chain is taken up, and which state of the mark
// says so is the book's pass parity: a pass over the whole chain flips the parity,
// which makes every cell pending without touching one, and a pass over some cells
// marks only those. A pass that an exception ends takes every cell up again.

/// Makes every cell of `book`'s chain pending, for a pass over the whole chain.
void MarkChainPendingInPass(CSSBook& book);
/// Makes one cell of `book`'s chain pending, for a pass over some cells.
void MarkPendingInPass(const CSSBook& book, FormulaCell& cell);
/// True for a cell of `book`'s chain that the running pass has not taken up.
bool IsPendingInPass(const CSSBook& book, const ValueCell& cell);
/// The running pass takes `cell` up: from now on it is calculated, or being so.
void TakeUpInPass(const CSSBook& book, FormulaCell& cell);
/// Takes up every cell of `book`'s chain: what a pass that did not end leaves.
void TakeUpWholeChain(CSSBook& book) noexcept;
/// The first cell of `book`'s chain pending in the running pass that `reference`
/// reaches (a cell, an area, a list of areas or a span of sheets), by sheet, row
/// and column; null when there is none, or the reference leads to another book.
FormulaCell* FirstCellPendingInPass(const CSSBook& book, const FormulaValue& reference);

/// Appends `cell`, a formula just entered at its position of sheet `sheetIndex` of
/// `book`, to the end of the chain when a new build would place it there: the
/// chain's extent is open (the chain is complete and has no cycle), the position is
/// at or past its frontier, and the formula's dependencies are plain references and
/// areas of its own sheet none of which reaches the cell itself. The cell is then
/// taken up for the passes, as every cell of the chain is between them, and the
/// frontier moves past it and past what it reaches. False, with nothing changed,
/// otherwise. What CSSBook::MarkFormulaEntered calls; allocates nothing.
bool AppendEnteredFormula(CSSBook& book, FormulaCell& cell, int sheetIndex) noexcept;

/// Orders the formula cells of one workbook into its calculation chain.
///
/// Use: Prepare; when it answers 1, point the book's chain tail at the head
/// (CSSBook::ResetCalcChain) and Build. Build appends every formula cell of the
/// book through the chain tail, each after the formula cells it refers to, and sets
/// the book's circular flag when it meets a cycle, which does not stop it. Every
/// table index a formula holds (names, links, sheets) is checked when it is read: one
/// that designates nothing is no dependency. A reference to this book's sheets whose
/// first sheet comes after its last is stored back in order, as it is read.
///
/// Build may throw CSSMemoryException (the pool of saved states is exhausted): the
/// chain then holds the cells placed so far, properly ended; cells that were being
/// walked keep their on-stack mark until the next Prepare. The builder frees the
/// saved states it still holds when it is destroyed (or by FreeSavedStates).
///
/// Not reentrant: it writes marks into the cells, flags into the names' definitions
/// and the chain into the book.
class CalcChainBuilder : public FormulaTokenWalker {
public:
    /// A builder for `book`.
    explicit CalcChainBuilder(CSSBook& book);
    CalcChainBuilder(const CalcChainBuilder&) = delete;
    CalcChainBuilder& operator=(const CalcChainBuilder&) = delete;
    ~CalcChainBuilder();

    /// Resets every formula cell of the book (its sheet and position refreshed, its
    /// chain link null, its chain marks clear) and classifies every defined name that
    /// has a definition. 1 when the book holds a formula cell, else 0 (names are then
    /// left as they are). Throws CSSMemoryException.
    int Prepare();
    /// Appends every formula cell of the book to its chain through the chain tail
    /// (a book without one gets a new chain); see the class comment.
    void Build();
    /// Returns the saved walker states still held after a failed Build to their pool.
    void FreeSavedStates() noexcept;
    /// After a complete Build: the frontier of the chain's extent (CalcChainExtent),
    /// past every formula cell and every position a reference read reached;
    /// CalcChainExtent::kClosed when a token could lead anywhere (a name, a sheet
    /// token, a reference through a link).
    uint32_t Frontier() const { return m_frontier; }

private:
    /// Where the walk of an area or a sheet-qualified reference stands: the area
    /// (normalised), the sheets first to last, and the position to look at next.
    struct RangeScan {
        int32_t firstRow = 0;
        int32_t firstColumn = 0;
        int32_t lastRow = -1;
        int32_t lastColumn = -1;
        int32_t lastSheet = -1;
        int32_t sheet = 0;
        int32_t row = 0;
        int32_t column = 0;
        bool active = false;
    };
    struct SavedWalk;
    /// What the builder adds to the token walker's state (whose sheet is the walked
    /// cell's); together they are one walk.
    struct WalkState {
        FormulaCell* cell = nullptr; ///< the cell walked, or the cell that uses the name
        int32_t sheetIndex = 0;      ///< index of the cell's sheet
        /// Where references without sheet lead: the cell's sheet, or the sheet a sheet
        /// token of an old file made current.
        CSSSheet* referenceSheet = nullptr;
        int32_t referenceSheetIndex = 0;
        /// A sheet token made another book current: plain references and names that
        /// follow are not this book's.
        bool skipping = false;
        CompiledFormula* name = nullptr; ///< the definition walked; null for a cell's formula
        uint32_t walkId = 0;             ///< numbers the cell walk that this state belongs to
        RangeScan range;
        SavedWalk* parent = nullptr;
    };
    /// One saved walk: a GeneralPool block of fixed size.
    struct SavedWalk {
        FormulaTokenWalker walker;
        WalkState state;
    };

    void Walk();
    /// Moves past the tokens up to the next one that a rule reads, or to the end.
    void SkipToDependencyToken();
    void ReadToken();
    /// The end of the current formula: places a walked cell and returns to the saved
    /// walk; false when the walk that ended was the outermost.
    bool FinishWalk();
    void PlaceCell(FormulaCell& cell);
    void StartCellWalk(FormulaCell& cell, CSSSheet& sheet, int sheetIndex, SavedWalk* parent);
    void PushCell(FormulaCell& cell, CSSSheet& sheet, int sheetIndex);
    void PushName(CompiledFormula& definition);
    SavedWalk* SaveWalk() const;
    void RestoreWalk();

    void SheetToken(const uint8_t* operand);
    void EndSheetToken();
    void Reference(uint8_t mapped, const uint8_t* operand);
    void Reference3d(uint8_t mapped, const uint8_t* operand);
    /// The cell rule: a pending formula cell at (row, column) of the reference sheet
    /// is walked, or closes a cycle when it is being walked already.
    void CellRule(int row, int column);
    /// The name rule: the book's name of 1-based index `index` is walked when its
    /// classification asks for it and this cell's walk has not walked it yet.
    void NameRule(uint32_t index);
    void StartRange(int firstSheet, int lastSheet, int firstRow, int firstColumn, int lastRow,
                    int lastColumn);
    /// Walks the next pending formula cell of the current range; ends the range at
    /// its end, or at a cell being walked (a cycle).
    void NextInRange();
    bool FindPendingInRange(RangeScan& range, FormulaCell*& cell, CSSSheet*& sheet) const;
    /// The sheet of this book that `link` designates, with its index; null when it
    /// designates another book or nothing.
    CSSSheet* SheetOfLink(const ExternLink* link, int& index) const;
    void MarkCircular();
    /// The frontier moves past (row, column) of sheet `sheetIndex`.
    void Reach(int sheetIndex, int row, int column);
    /// Sets the builder's bits (the high four) of the flags byte of `name`'s
    /// definition from its tokens, keeping the low four: kNameHasReferences (walk it
    /// where it is used) with kNameRefersToNames for names; for references,
    /// kNameSomeRelative when where they lead depends on the using cell, else
    /// kNameAllAbsolute.
    void ClassifyName(PooledRecord& name) const;

    CSSBook& m_chainBook;
    WalkState m_state;
    /// Per defined name (by token index): the cell walk that walked it last, so that
    /// one cell's walk walks each name once, however often names use it.
    std::vector<uint32_t> m_nameWalks;
    uint32_t m_walkCount = 0;
    uint32_t m_frontier = 0;
};
