//===- formula/calc_chain.cpp - The calculation chain ----------------------===//
//
// The walk reads every token of a formula once, in order, branches of IF and
// CHOOSE included (any of them may be taken). A reference to a pending formula cell
// suspends the walk: the state is saved, the cell's own formula is walked, and once
// that cell is placed the saved walk goes on. A name is walked in the using cell's
// place, since its relative parts are measured from that cell; a name whose
// references are all fixed leads to the same cells from every user, so it is walked
// at its first use in a build only. Within one cell's walk a name is walked once,
// whatever else uses it: definitions that use other names twice would otherwise
// double the work at every level.
//
// Tokens come from kept formulas and from files, and the tables they index change
// after a formula is kept: every name index, link index and sheet index is looked
// up when it is met, and one that designates nothing is no dependency. Areas are
// walked corner-ordered, as the interpreter evaluates them.
//
//===----------------------------------------------------------------------===//
#include "formula/calc_chain.h"

#include "formula/eval_context.h"
#include "values/formula_value.h"
#include "foundation/cell_ranges.h"
#include "foundation/exceptions.h"
#include "foundation/memory_pools.h"
#include "model/book.h"
#include "model/extern_links.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <algorithm>
#include <new>
#include <type_traits>
#include <utility>

namespace {

/// Rows and columns of a sheet.
constexpr int kSheetRows = 16384;
constexpr int kSheetColumns = 256;

/// The bits of a name definition's flags byte that the builder owns.
constexpr uint8_t kNameChainBits =
    kNameHasReferences | kNameRefersToNames | kNameSomeRelative | kNameAllAbsolute;

/// Operand offsets of the 3-D tokens: link index, first and last sheet, the cells.
constexpr size_t k3dFirstSheet = 10;
constexpr size_t k3dLastSheet = 12;
constexpr size_t k3dCells = 14;
/// Operand offset of the name index of ptgNameX.
constexpr size_t kNameXIndex = 10;
/// Operand offset of the link index of ptgSheet.
constexpr size_t kSheetLinkIndex = 6;

/// The token classes that a rule of the builder reads: sheet tokens, names and
/// references, by bit of their reference-class code.
constexpr uint64_t TokenBit(uint8_t mapped) {
    return uint64_t{1} << mapped;
}
constexpr uint64_t kDependencyTokens =
    TokenBit(ptgSheet) | TokenBit(ptgEndSheet) | TokenBit(ptgName) | TokenBit(ptgNameX) | TokenBit(ptgRef) |
    TokenBit(ptgRefN) | TokenBit(ptgArea) | TokenBit(ptgAreaN) | TokenBit(ptgRef3d) | TokenBit(ptgArea3d);

bool IsDependencyToken(uint8_t mapped) {
    return mapped < 64 && ((kDependencyTokens >> mapped) & 1) != 0;
}

/// Per token code: the bytes of a token that no rule reads and whose operand has a
/// fixed size, the code included; 0 for the others. One lookup per token rather than
/// the class map and the size table one after the other, as the next token's place
/// waits on both.
struct SkipSteps {
    uint8_t bytes[256] = {};
};

SkipSteps MakeSkipSteps() {
    SkipSteps steps;
    for (int code = 0; code < 256; ++code) {
        const uint8_t mapped = MapTokenClass(static_cast<uint8_t>(code));
        const uint8_t size = kTokenOperandSizes[mapped & 63];
        if (mapped < 64 && !IsDependencyToken(mapped) && size != kVariableOperandSize) {
            steps.bytes[code] = static_cast<uint8_t>(size + 1);
        }
    }
    return steps;
}

const SkipSteps& TokenSkipSteps() {
    static const SkipSteps steps = MakeSkipSteps();
    return steps;
}

/// A corner of a reference: the stored parts, with relative ones read as offsets
/// from the base when `offsets`.
struct Corner {
    int row;
    int column;
};

Corner DecodeCorner(uint16_t rowWord, uint8_t column, bool offsets, uint16_t baseRow, uint16_t baseColumn) {
    const bool rowRelative = offsets && IsRowRelative(rowWord);
    const bool columnRelative = offsets && IsColumnRelative(rowWord);
    return {DecodeRowPart(RowOfRowWord(rowWord), baseRow, rowRelative),
            DecodeColumnPart(column, baseColumn, columnRelative)};
}

bool HasRelativePart(uint16_t rowWord) {
    return IsRowRelative(rowWord) || IsColumnRelative(rowWord);
}

/// The frontier just past (row, column) of sheet `sheetIndex`, a position inside the
/// sheet's rows and columns; kClosed for a sheet beyond what a key holds.
uint32_t FrontierPast(int sheetIndex, int row, int column) {
    constexpr int kKeySheets = 256;
    if (sheetIndex < 0 || sheetIndex >= kKeySheets)
        return CalcChainExtent::kClosed;
    return RecalcChanges::Key(sheetIndex, row, column) + 1;
}

/// The last position of an area in the builder's scan order: its last row and last
/// column, cut to the sheet as the walk of the area cuts it.
Corner LastOfArea(Corner first, Corner last) {
    return {std::min(std::max(first.row, last.row), kSheetRows - 1),
            std::min(std::max(first.column, last.column), kSheetColumns - 1)};
}

/// Calls `visit(cell, sheet, sheetIndex, row, column)` for every formula cell of
/// `book`, sheet by sheet, row by row, columns ascending. The builder scans the whole
/// book twice per build, so it reads each row's slots straight rather than stepping
/// an iterator cell by cell. `visit` must not add or remove cells.
template <typename Visit>
void ForEachFormulaCell(const CSSBook& book, Visit&& visit) {
    const int sheetCount = book.GetSheetCount();
    for (int sheetIndex = 0; sheetIndex < sheetCount; ++sheetIndex) {
        CSSSheet* sheet = book.GetSheet(sheetIndex);
        if (sheet == nullptr) {
            continue;
        }
        const int rowCount = sheet->GetSize();
        for (int rowIndex = 0; rowIndex < rowCount; ++rowIndex) {
            const CSSRow* row = sheet->RowAt(rowIndex);
            const RowCellRun cells = row != nullptr ? row->CellsIn(0, kSheetColumns - 1) : RowCellRun();
            for (int index = 0; index < cells.Count(); ++index) {
                ValueCell* cell = cells[index];
                if (cell != nullptr && cell->IsFormula()) {
                    visit(static_cast<FormulaCell&>(*cell), *sheet, sheetIndex, rowIndex,
                          cells.FirstColumn() + index);
                }
            }
        }
    }
}

} // namespace

bool IsPendingFormulaCell(const ValueCell& cell) {
    return (cell.GetAttributes() & (kCellIsFormula | kCellInChain)) == kCellIsFormula;
}

//===-- The chain's marks while the chain is followed ---------------------===//

namespace {

/// The state of a chain cell's marks that says "pending in the running pass" under
/// `parity`. A cell that a failed build left on the stack is in no chain and never
/// pending in a pass.
uint16_t PendingMarks(bool parity) {
    return static_cast<uint16_t>(kCellIsFormula | kCellInChain | (parity ? 0 : kCellOnStack));
}

void SetOnStackMark(FormulaCell& cell, bool set) {
    const uint16_t others = static_cast<uint16_t>(cell.GetAttributes() & ~kCellOnStack);
    cell.SetAttributes(static_cast<uint16_t>(others | (set ? kCellOnStack : 0)));
}

FormulaCell* FirstCellPendingInArea(const CSSBook& book, const CSSSheet& sheet, CSSRange area) {
    area.Normalize();
    const int lastRow = std::min<int>(area.lastRow, sheet.GetSize() - 1);
    for (int rowIndex = std::max<int>(area.firstRow, 0); rowIndex <= lastRow; ++rowIndex) {
        const CSSRow* row = sheet.RowAt(rowIndex);
        if (row == nullptr) {
            continue;
        }
        const int lastColumn = std::min<int>(area.lastCol, row->GetSize() - 1);
        for (int column = std::max<int>(area.firstCol, 0); column <= lastColumn; ++column) {
            ValueCell* found = row->CellAt(column);
            if (found != nullptr && IsPendingInPass(book, *found)) {
                return static_cast<FormulaCell*>(found);
            }
        }
    }
    return nullptr;
}

} // namespace

void MarkChainPendingInPass(CSSBook& book) {
    book.SetChainPassParity(!book.GetChainPassParity());
}

void MarkPendingInPass(const CSSBook& book, FormulaCell& cell) {
    SetOnStackMark(cell, !book.GetChainPassParity());
}

bool IsPendingInPass(const CSSBook& book, const ValueCell& cell) {
    constexpr uint16_t kPassMarks = kCellIsFormula | kCellInChain | kCellOnStack;
    return (cell.GetAttributes() & kPassMarks) == PendingMarks(book.GetChainPassParity());
}

void TakeUpInPass(const CSSBook& book, FormulaCell& cell) {
    SetOnStackMark(cell, book.GetChainPassParity());
}

void TakeUpWholeChain(CSSBook& book) noexcept {
    for (FormulaCell* cell = book.GetCalcChain(); cell; cell = cell->GetNext()) {
        TakeUpInPass(book, *cell);
    }
}

FormulaCell* FirstCellPendingInPass(const CSSBook& book, const FormulaValue& reference) {
    CSSBook* referenceBook = nullptr;
    CSSRange3D span;
    if (reference.GetRef3D(referenceBook, span)) {
        if (referenceBook != &book) {
            return nullptr;
        }
        const CSSRange area(span.firstRow, span.firstCol, span.lastRow, span.lastCol);
        const int lastSheet =
            std::min<int>(std::max(span.firstSheet, span.lastSheet), book.GetSheetCount() - 1);
        for (int index = std::max<int>(std::min(span.firstSheet, span.lastSheet), 0); index <= lastSheet;
             ++index) {
            const CSSSheet* sheet = book.GetSheet(index);
            if (FormulaCell* found =
                    sheet != nullptr ? FirstCellPendingInArea(book, *sheet, area) : nullptr) {
                return found;
            }
        }
        return nullptr;
    }
    CSSSheet* sheet = nullptr;
    uint32_t count = 0;
    const CSSRange* areas = nullptr;
    CSSRange buffer;
    if (!reference.GetAreas(sheet, count, areas, buffer) || sheet == nullptr || sheet->GetBook() != &book) {
        return nullptr;
    }
    for (uint32_t index = 0; index < count; ++index) {
        if (FormulaCell* found = FirstCellPendingInArea(book, *sheet, areas[index])) {
            return found;
        }
    }
    return nullptr;
}

//===-- Formulas entered behind the chain ---------------------------------===//

namespace {

/// Moves `frontier` past what the formula of the cell at (row, column) of sheet
/// `sheetIndex` reaches, read as the builder reads a cell's formula. False when a
/// dependency is not a plain reference or area of the cell's own sheet, or reaches
/// the cell itself (a cycle, which only a build reports).
bool ReachOfOwnSheetReferences(const CompiledFormula& formula, int sheetIndex, int row, int column,
                               uint32_t& frontier) {
    FormulaTokenWalker tokens;
    tokens.Reset(formula.Tokens(), formula.Length());
    size_t length = 0;
    while (tokens.NextToken() && tokens.OperandLength(length)) {
        const uint8_t* operand = tokens.Pos();
        tokens.SetPos(operand + length);
        const uint8_t mapped = tokens.MappedCode();
        if (!IsDependencyToken(mapped)) {
            continue;
        }
        Corner first{};
        Corner last{};
        switch (mapped) {
        case ptgRef:
        case ptgRefN:
            first = DecodeCorner(ReadLE16(operand), operand[2], mapped == ptgRefN, 0, 0);
            last = first;
            break;
        case ptgArea:
        case ptgAreaN:
            first = DecodeCorner(ReadLE16(operand), operand[4], mapped == ptgAreaN, 0, 0);
            last = DecodeCorner(ReadLE16(operand + 2), operand[5], mapped == ptgAreaN, 0, 0);
            break;
        default:
            return false; // names, sheet tokens and 3-D references
        }
        const Corner end = LastOfArea(first, last);
        const bool readsItself = std::min(first.row, last.row) <= row && row <= end.row &&
                                 std::min(first.column, last.column) <= column && column <= end.column;
        if (readsItself) {
            return false;
        }
        frontier = std::max(frontier, FrontierPast(sheetIndex, end.row, end.column));
    }
    return true;
}

} // namespace

bool AppendEnteredFormula(CSSBook& book, FormulaCell& cell, int sheetIndex) noexcept {
    // Past the frontier no formula is, and none reads the cell: a build would walk
    // every other formula without meeting it, then come to it last and find each
    // formula it reads placed already.
    CalcChainExtent& extent = book.ChainExtent();
    FormulaCell** tail = book.GetCalcChainTail();
    if (!extent.IsOpen() || tail == nullptr || *tail != nullptr || (book.GetFlags() & kBookCircular) != 0 ||
        book.GetSheet(sheetIndex) != cell.GetSheet()) {
        return false;
    }
    const int row = cell.GetRow();
    const int column = cell.GetColumn();
    const uint32_t pastCell = FrontierPast(sheetIndex, row, column);
    if (pastCell == CalcChainExtent::kClosed || pastCell <= extent.Frontier()) {
        return false;
    }
    uint32_t frontier = pastCell;
    if (!ReachOfOwnSheetReferences(cell.Formula(), sheetIndex, row, column, frontier)) {
        return false;
    }
    cell.SetNext(nullptr);
    cell.SetAttributes(static_cast<uint16_t>((cell.GetAttributes() & ~kCellChainMarks) | kCellInChain));
    TakeUpInPass(book, cell);
    *tail = &cell;
    book.SetCalcChainTail(cell.NextLink());
    extent.Open(frontier);
    book.SetCalcIndex(nullptr); // the dependents were derived from the chain without it
    return true;
}

CalcChainBuilder::CalcChainBuilder(CSSBook& book) : m_chainBook(book) {
    m_book = &book;
}

CalcChainBuilder::~CalcChainBuilder() {
    FreeSavedStates();
}

void CalcChainBuilder::FreeSavedStates() noexcept {
    while (SavedWalk* saved = m_state.parent) {
        m_state.parent = saved->state.parent;
        PoolFree(GeneralPool, saved);
    }
}

//===-- Preparation ---------------------------------------------------------===//

int CalcChainBuilder::Prepare() {
    bool anyFormula = false;
    m_frontier = 0;
    ForEachFormulaCell(m_chainBook, [this, &anyFormula](FormulaCell& cell, CSSSheet& sheet, int sheetIndex,
                                                        int row, int column) {
        anyFormula = true;
        m_frontier = FrontierPast(sheetIndex, row, column); // the scan goes forwards
        cell.SetPosition(&sheet, static_cast<uint16_t>(row), static_cast<uint16_t>(column));
        cell.SetNext(nullptr);
        cell.SetAttributes(static_cast<uint16_t>(cell.GetAttributes() & ~kCellChainMarks));
    });
    if (!anyFormula) {
        return 0;
    }
    const int nameCount = m_chainBook.GetNameCount();
    for (int index = 1; index <= nameCount; ++index) {
        if (PooledRecord* name = DefinedNameAt(m_chainBook, static_cast<uint32_t>(index))) {
            ClassifyName(*name);
        }
    }
    try {
        m_nameWalks.assign(static_cast<size_t>(nameCount) + 1, 0);
    } catch (const std::bad_alloc&) {
        ThrowMemoryException();
    }
    m_walkCount = 0;
    return 1;
}

void CalcChainBuilder::ClassifyName(PooledRecord& name) const {
    CompiledFormula* definition = ReadNameDefinition(name);
    if (definition == nullptr) {
        return;
    }
    // A plain reference in a name leads to the using cell's sheet, so with more than
    // one sheet it depends on the user even when all its parts are absolute. A
    // sheet-qualified reference names its sheets and counts by its parts alone.
    const bool severalSheets = m_chainBook.GetSheetCount() > 1;
    uint8_t flags = static_cast<uint8_t>(definition->Flags() & ~kNameChainBits);
    auto reference = [&flags](bool dependsOnUser) {
        flags |= kNameHasReferences | (dependsOnUser ? kNameSomeRelative : kNameAllAbsolute);
    };
    FormulaTokenWalker tokens(m_book, nullptr, nullptr, *definition, 0, 0, 0, 0);
    size_t length = 0;
    while (tokens.NextToken() && tokens.OperandLength(length)) {
        const uint8_t* operand = tokens.Pos();
        tokens.SetPos(operand + length);
        switch (tokens.MappedCode()) {
        case ptgName:
        case ptgNameX:
            flags |= kNameHasReferences | kNameRefersToNames;
            break;
        case ptgRef:
        case ptgRefN:
            reference(severalSheets || HasRelativePart(ReadLE16(operand)));
            break;
        case ptgArea:
        case ptgAreaN:
            reference(severalSheets || HasRelativePart(ReadLE16(operand)) ||
                      HasRelativePart(ReadLE16(operand + 2)));
            break;
        case ptgRef3d:
            reference(HasRelativePart(ReadLE16(operand + k3dCells)));
            break;
        case ptgArea3d:
            reference(HasRelativePart(ReadLE16(operand + k3dCells)) ||
                      HasRelativePart(ReadLE16(operand + k3dCells + 2)));
            break;
        default:
            break;
        }
    }
    definition->SetFlags(flags);
}

//===-- The walk ------------------------------------------------------------===//

void CalcChainBuilder::Build() {
    if (m_chainBook.GetCalcChainTail() == nullptr) {
        m_chainBook.ResetCalcChain();
    }
    ForEachFormulaCell(m_chainBook, [this](FormulaCell& cell, CSSSheet& sheet, int sheetIndex, int, int) {
        if (IsPendingFormulaCell(cell)) {
            StartCellWalk(cell, sheet, sheetIndex, nullptr);
            Walk();
        }
    });
}

void CalcChainBuilder::Walk() {
    for (;;) {
        SkipToDependencyToken();
        if (AtEnd()) {
            if (!FinishWalk()) {
                return;
            }
            continue;
        }
        ReadToken();
    }
}

bool CalcChainBuilder::FinishWalk() {
    if (m_state.name != nullptr) {
        const uint8_t flags = m_state.name->Flags();
        if ((flags & (kNameRefersToNames | kNameSomeRelative)) == 0) {
            // Fixed references lead every user to the cells just walked.
            m_state.name->SetFlags(static_cast<uint8_t>(flags & ~kNameHasReferences));
        }
    } else {
        PlaceCell(*m_state.cell);
    }
    if (m_state.parent == nullptr) {
        return false;
    }
    RestoreWalk();
    if (m_state.range.active) {
        NextInRange();
    }
    return true;
}

void CalcChainBuilder::PlaceCell(FormulaCell& cell) {
    cell.SetAttributes(static_cast<uint16_t>((cell.GetAttributes() & ~kCellOnStack) | kCellInChain));
    *m_chainBook.GetCalcChainTail() = &cell;
    m_chainBook.SetCalcChainTail(cell.NextLink());
}

void CalcChainBuilder::SkipToDependencyToken() {
    // Most tokens are operators, constants and functions, which no rule reads: they
    // are passed over here with the position in a register, as ReadToken would pass
    // over them one call each.
    const SkipSteps& steps = TokenSkipSteps();
    const uint8_t* current = m_current;
    while (current < m_end) {
        const uint8_t step = steps.bytes[*current];
        if (step != 0 && step <= m_end - current) {
            current += step;
            continue;
        }
        const uint8_t mapped = MapTokenClass(*current);
        if (IsDependencyToken(mapped)) {
            break;
        }
        const uint8_t* operand = current + 1;
        size_t length = 0;
        if (!TokenOperandLengthChecked(mapped, operand, static_cast<size_t>(m_end - operand), length)) {
            current = m_end; // a token that does not fit ends the formula
            break;
        }
        current = operand + length;
    }
    m_current = current;
}

void CalcChainBuilder::ReadToken() {
    size_t length = 0;
    if (!NextToken() || !OperandLength(length)) {
        return; // a token that does not fit ends the formula
    }
    const uint8_t* operand = Pos();
    SetPos(operand + length);
    const uint8_t mapped = MappedCode();
    switch (mapped) {
    case ptgSheet:
        SheetToken(operand);
        break;
    case ptgEndSheet:
        EndSheetToken();
        break;
    case ptgName:
        if (!m_state.skipping) {
            NameRule(ReadLE16(operand));
        }
        break;
    case ptgNameX:
        // A negative link index designates this book: the name is one of its own.
        if (ReadLE16Signed(operand) < 0) {
            NameRule(ReadLE16(operand + kNameXIndex));
        }
        break;
    case ptgRef:
    case ptgRefN:
    case ptgArea:
    case ptgAreaN:
        if (!m_state.skipping) {
            Reference(mapped, operand);
        }
        break;
    case ptgRef3d:
    case ptgArea3d:
        Reference3d(mapped, operand);
        break;
    default:
        break;
    }
}

//===-- Entering and leaving walks --------------------------------------------===//

CalcChainBuilder::SavedWalk* CalcChainBuilder::SaveWalk() const {
    static_assert(std::is_trivially_copyable_v<SavedWalk> && std::is_trivially_destructible_v<SavedWalk>,
                  "a saved walk is plain bytes in a pool block");
    void* block = PoolAlloc(GeneralPool, sizeof(SavedWalk));
    return new (block) SavedWalk{static_cast<const FormulaTokenWalker&>(*this), m_state};
}

void CalcChainBuilder::RestoreWalk() {
    SavedWalk* saved = m_state.parent;
    static_cast<FormulaTokenWalker&>(*this) = saved->walker;
    m_state = saved->state;
    PoolFree(GeneralPool, saved);
}

void CalcChainBuilder::StartCellWalk(FormulaCell& cell, CSSSheet& sheet, int sheetIndex, SavedWalk* parent) {
    // Field by field in place: a walk starts for every formula cell, and building
    // the walker and the state to copy them cost more than the walk of a short formula.
    Restart(m_book, &sheet, &sheet.ExternLinks(), cell.Formula(), cell.GetRow(), cell.GetColumn(), 0, 0);
    m_state.cell = &cell;
    m_state.sheetIndex = sheetIndex;
    m_state.referenceSheet = &sheet;
    m_state.referenceSheetIndex = sheetIndex;
    m_state.skipping = false;
    m_state.name = nullptr;
    m_state.walkId = ++m_walkCount;
    m_state.range = RangeScan();
    m_state.parent = parent;
    cell.SetAttributes(static_cast<uint16_t>(cell.GetAttributes() | kCellOnStack));
}

void CalcChainBuilder::PushCell(FormulaCell& cell, CSSSheet& sheet, int sheetIndex) {
    // Saving may throw; until it has succeeded nothing of the current walk changes.
    SavedWalk* saved = SaveWalk();
    StartCellWalk(cell, sheet, sheetIndex, saved);
}

void CalcChainBuilder::PushName(CompiledFormula& definition) {
    SavedWalk* saved = SaveWalk();
    // The name stands in its user's place: the user's sheet and position, and the
    // book's links, which names are compiled with.
    const uint16_t row = m_state.cell->GetRow();
    const uint16_t column = m_state.cell->GetColumn();
    Restart(m_book, m_sheet, &m_chainBook.ExternLinks(), definition, row, column, row, column);
    m_state.referenceSheet = m_sheet;
    m_state.referenceSheetIndex = m_state.sheetIndex;
    m_state.skipping = false;
    m_state.name = &definition;
    m_state.range = RangeScan();
    m_state.parent = saved;
}

void CalcChainBuilder::MarkCircular() {
    m_chainBook.AddFlags(kBookCircular);
}

void CalcChainBuilder::Reach(int sheetIndex, int row, int column) {
    m_frontier = std::max(m_frontier, FrontierPast(sheetIndex, row, column));
}

//===-- Tokens ----------------------------------------------------------------===//

CSSSheet* CalcChainBuilder::SheetOfLink(const ExternLink* link, int& index) const {
    // The link's resolution may be older than the sheets: it is compared with this
    // book's sheets, never followed.
    if (link == nullptr || link->Book() != m_book) {
        return nullptr;
    }
    index = SheetIndexInBook(m_chainBook, link->Sheet());
    return index >= 0 ? m_chainBook.GetSheet(index) : nullptr;
}

void CalcChainBuilder::SheetToken(const uint8_t* operand) {
    // A sheet token of an old file points the plain references that follow at the
    // sheet of a link, as the interpreter reads them: the formula's own sheet,
    // another sheet of this book, or another book's, whose cells are not ordered here.
    // Where a link leads can change without the chain being marked: no formula can
    // be appended behind one that has such a token.
    m_frontier = CalcChainExtent::kClosed;
    const uint16_t linkIndex = ReadLE16(operand + kSheetLinkIndex);
    const ExternLink* link =
        m_linkTable != nullptr ? ExternLinkTable(*m_linkTable).LinkAt(linkIndex) : nullptr;
    if (link != nullptr && link->Kind() == kLinkOwnSheet) {
        EndSheetToken();
        return;
    }
    int index = -1;
    if (CSSSheet* sheet = SheetOfLink(link, index)) {
        m_state.referenceSheet = sheet;
        m_state.referenceSheetIndex = index;
        m_state.skipping = false;
        return;
    }
    m_state.skipping = true;
}

void CalcChainBuilder::EndSheetToken() {
    m_state.referenceSheet = m_sheet;
    m_state.referenceSheetIndex = m_state.sheetIndex;
    m_state.skipping = false;
}

void CalcChainBuilder::Reference(uint8_t mapped, const uint8_t* operand) {
    const bool offsets = mapped == ptgRefN || mapped == ptgAreaN;
    if (mapped == ptgRef || mapped == ptgRefN) {
        const Corner cell = DecodeCorner(ReadLE16(operand), operand[2], offsets, m_baseRow, m_baseColumn);
        Reach(m_state.referenceSheetIndex, cell.row, cell.column);
        CellRule(cell.row, cell.column);
        return;
    }
    const Corner first = DecodeCorner(ReadLE16(operand), operand[4], offsets, m_baseRow, m_baseColumn);
    const Corner last = DecodeCorner(ReadLE16(operand + 2), operand[5], offsets, m_baseRow, m_baseColumn);
    const Corner end = LastOfArea(first, last);
    Reach(m_state.referenceSheetIndex, end.row, end.column);
    StartRange(m_state.referenceSheetIndex, m_state.referenceSheetIndex, first.row, first.column, last.row,
               last.column);
}

void CalcChainBuilder::Reference3d(uint8_t mapped, const uint8_t* operand) {
    const int16_t link = ReadLE16Signed(operand);
    const uint16_t firstField = ReadLE16(operand + k3dFirstSheet);
    const uint16_t lastField = ReadLE16(operand + k3dLastSheet);
    int firstSheet = -1;
    int lastSheet = -1;
    if (link < 0) {
        // This book's sheet numbers. A reversed span is stored back in order, the
        // order in which the interpreter reads it anyway. The tokens walked are
        // always those of a cell or a name, never constant bytes.
        firstSheet = firstField;
        lastSheet = lastField;
        if (firstSheet > lastSheet) {
            auto* fields = const_cast<uint8_t*>(operand);
            WriteLE16(fields + k3dFirstSheet, lastField);
            WriteLE16(fields + k3dLastSheet, firstField);
            std::swap(firstSheet, lastSheet);
        }
    } else {
        // Through links: of interest only where both lead to sheets of this book,
        // which can change without the chain being marked (see SheetToken).
        m_frontier = CalcChainExtent::kClosed;
        if (m_linkTable == nullptr) {
            return;
        }
        const ExternLinkTable links(*m_linkTable);
        if (SheetOfLink(links.LinkAt(link), firstSheet) == nullptr) {
            return;
        }
        lastSheet = firstSheet;
        if (lastField != static_cast<uint16_t>(link) &&
            SheetOfLink(links.LinkAt(lastField), lastSheet) == nullptr) {
            return;
        }
        if (firstSheet > lastSheet) {
            std::swap(firstSheet, lastSheet);
        }
    }
    if (lastSheet >= m_chainBook.GetSheetCount()) {
        // A sheet this book does not have (any more), or not yet.
        m_frontier = CalcChainExtent::kClosed;
        return;
    }
    const uint8_t* cells = operand + k3dCells;
    const bool area = mapped == ptgArea3d;
    const Corner first =
        DecodeCorner(ReadLE16(cells), area ? cells[4] : cells[2], true, m_baseRow, m_baseColumn);
    const Corner last =
        area ? DecodeCorner(ReadLE16(cells + 2), cells[5], true, m_baseRow, m_baseColumn) : first;
    const Corner end = LastOfArea(first, last);
    Reach(lastSheet, end.row, end.column);
    StartRange(firstSheet, lastSheet, first.row, first.column, last.row, last.column);
}

void CalcChainBuilder::CellRule(int row, int column) {
    const CSSSheet* sheet = m_state.referenceSheet;
    ValueCell* found = sheet != nullptr ? sheet->CellAt(row, column) : nullptr;
    if (found == nullptr || !IsPendingFormulaCell(*found)) {
        return;
    }
    if ((found->GetAttributes() & kCellOnStack) != 0) {
        MarkCircular();
        return;
    }
    PushCell(static_cast<FormulaCell&>(*found), *m_state.referenceSheet, m_state.referenceSheetIndex);
}

void CalcChainBuilder::NameRule(uint32_t index) {
    // A name reaches what its definition says, which can change (or come to exist)
    // without the chain being marked.
    m_frontier = CalcChainExtent::kClosed;
    PooledRecord* name = DefinedNameAt(m_chainBook, index);
    CompiledFormula* definition = name != nullptr ? ReadNameDefinition(*name) : nullptr;
    if (definition == nullptr || (definition->Flags() & kNameHasReferences) == 0) {
        return;
    }
    // Walked in this cell's walk already: either it is being walked now (a name that
    // uses itself) or it led to cells that are placed or being walked. The list only
    // knows the names there were when the build began.
    if (index >= m_nameWalks.size() || m_nameWalks[index] == m_state.walkId) {
        return;
    }
    PushName(*definition);
    m_nameWalks[index] = m_state.walkId;
}

//===-- Ranges ----------------------------------------------------------------===//

void CalcChainBuilder::StartRange(int firstSheet, int lastSheet, int firstRow, int firstColumn, int lastRow,
                                  int lastColumn) {
    RangeScan& range = m_state.range;
    range.firstRow = std::min(firstRow, lastRow);
    range.lastRow = std::min(std::max(firstRow, lastRow), kSheetRows - 1);
    range.firstColumn = std::min(firstColumn, lastColumn);
    range.lastColumn = std::min(std::max(firstColumn, lastColumn), kSheetColumns - 1);
    range.sheet = firstSheet;
    range.lastSheet = lastSheet;
    range.row = range.firstRow;
    range.column = range.firstColumn;
    range.active = true;
    NextInRange();
}

void CalcChainBuilder::NextInRange() {
    FormulaCell* cell = nullptr;
    CSSSheet* sheet = nullptr;
    if (!FindPendingInRange(m_state.range, cell, sheet)) {
        m_state.range.active = false;
        return;
    }
    if ((cell->GetAttributes() & kCellOnStack) != 0) {
        // The area reaches back into the walk: the rest of it is not walked from
        // this reference, the outer scan places those cells.
        MarkCircular();
        m_state.range.active = false;
        return;
    }
    // The scan has moved past the cell, so the walk resumes behind it.
    PushCell(*cell, *sheet, m_state.range.sheet);
}

bool CalcChainBuilder::FindPendingInRange(RangeScan& range, FormulaCell*& cell, CSSSheet*& sheet) const {
    for (; range.sheet <= range.lastSheet;
         ++range.sheet, range.row = range.firstRow, range.column = range.firstColumn) {
        CSSSheet* current = m_chainBook.GetSheet(range.sheet);
        if (current == nullptr) {
            continue;
        }
        const int lastRow = std::min(range.lastRow, current->GetSize() - 1);
        for (; range.row <= lastRow; ++range.row, range.column = range.firstColumn) {
            const CSSRow* row = current->RowAt(range.row);
            if (row == nullptr) {
                continue;
            }
            const int lastColumn = std::min(range.lastColumn, row->GetSize() - 1);
            for (; range.column <= lastColumn; ++range.column) {
                ValueCell* found = row->CellAt(range.column);
                if (found != nullptr && IsPendingFormulaCell(*found)) {
                    ++range.column;
                    cell = static_cast<FormulaCell*>(found);
                    sheet = current;
                    return true;
                }
            }
        }
    }
    return false;
}
