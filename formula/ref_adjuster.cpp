//===- formula/ref_adjuster.cpp - Rewriting the references of formulas ----===//
//
// The walker loads each reference into the registers, asks the rule and writes the
// answer back. Whatever a rule computes, a written row stays below 16384 and a
// written column below 256: a value outside the sheet would spill into the flag
// bits of the row word (or wrap the column byte) and name another cell, so such an
// answer is a lost target and the reference becomes #REF!.
//
//===----------------------------------------------------------------------===//
#include "formula/ref_adjuster.h"

#include "values/compiled_formula.h"
#include "formula/formula_indices.h"
#include "formula/range_ref_adjusters.h"
#include "model/book.h"
#include "model/book_records.h"
#include "model/cells.h"
#include "model/defined_names.h"
#include "model/extern_links.h"
#include "model/graphic_object.h"
#include "model/object_list.h"
#include "model/rows.h"
#include "model/sheet.h"

#include <algorithm>

namespace {

// Operand offsets of the 3-D tokens.
constexpr size_t k3dLink = 0;
constexpr size_t k3dFirstSheet = 10;
constexpr size_t k3dLastSheet = 12;
constexpr size_t k3dRowWord = 14;
constexpr size_t k3dColumn = 16;
// Offset 16 has two meanings: a ptgRef3d keeps its only column byte there, a ptgArea3d its second
// row word. Adjust3dToken chooses by `single`, so the token kind must be known before anything
// past the first row word is read.
constexpr size_t k3dLastRowWord = 16;
constexpr size_t k3dFirstColumn = 18;
constexpr size_t k3dLastColumn = 19;
// Operand offsets of ptgArea and ptgAreaN.
constexpr size_t kAreaFirstRowWord = 0;
constexpr size_t kAreaLastRowWord = 2;
constexpr size_t kAreaFirstColumn = 4;
// Both row words come first and both column bytes after them, so the four fields fill bytes 0 to 5
// of the operand without gaps.
constexpr size_t kAreaLastColumn = 5;
// Operand offset of a ptgSheet's link index.
constexpr size_t kSheetLink = 6;

/// The error forms of references keep the operand of the reference.
constexpr uint8_t kToRefErr = ptgRefErr;
constexpr uint8_t kToAreaErr = ptgAreaErr;
// Added to the token byte instead of written over it, so that one step serves both ptgRef3d and
// ptgArea3d.
constexpr uint8_t k3dErrorStep = 2;

// Both limits are inclusive. The parameter is an int so that a row moved above the sheet arrives
// as a negative number and is refused.
bool RowOnSheet(int row) {
    return row >= 0 && row <= kMaxRow;
}
bool ColumnOnSheet(int column) {
    return column >= 0 && column <= kMaxCol;
}
bool CellOnSheet(int row, int column) {
    return RowOnSheet(row) && ColumnOnSheet(column);
}
// Tests the two corners one by one; neither their order nor the sheets of the area are looked at.
bool AreaOnSheet(const CSSRange3D& area) {
    return CellOnSheet(area.firstRow, area.firstCol) && CellOnSheet(area.lastRow, area.lastCol);
}

// Replaces the row and keeps the flag bits of the old word. The row is masked without any
// complaint, so callers check it first: 16384 would come out as row 0 and -1 as row 16383.
uint16_t WithRow(uint16_t rowWord, int row) {
    return static_cast<uint16_t>((rowWord & ~kRowWordRowMask) | (row & kRowWordRowMask));
}

/// True when the link a ptgSheet names is the formula's own sheet; an index beyond
/// the table counts as another sheet.
bool NamesOwnSheet(CSSObTable* linkTable, const uint8_t* operand) {
    // Without a link table the named sheet counts as another one, and the references after the
    // ptgSheet are left alone unless the run crosses sheets.
    if (!linkTable)
        return false;
    const ExternLink* link = ExternLinkTable(*linkTable).LinkAt(ReadLE16(operand + kSheetLink));
    return link && link->Kind() == kLinkOwnSheet;
}

void LoadCellFlags(AdjustRegisters& r, uint16_t rowWord, bool offsetForm) {
    // A relative-form reference reaches the rules only when it is absolute.
    r.cellRowRelative = !offsetForm && IsRowRelative(rowWord);
    r.cellColumnRelative = !offsetForm && IsColumnRelative(rowWord);
}

// A corner's row word carries the relative flags of both its row and its column; the column bytes
// have none, so the two words are enough for all four flags.
void LoadAreaFlags(AdjustRegisters& r, uint16_t firstWord, uint16_t lastWord) {
    r.areaFirstRowRelative = IsRowRelative(firstWord);
    r.areaFirstColumnRelative = IsColumnRelative(firstWord);
    r.areaLastRowRelative = IsRowRelative(lastWord);
    r.areaLastColumnRelative = IsColumnRelative(lastWord);
}

} // namespace

// One set for the whole process, through which the walker and the rules talk: the walker loads a
// reference, the rule overwrites it, the walker reads it back. A rule must therefore not start
// another adjustment before it answers, or the reference in hand is lost.
AdjustRegisters& GetAdjustRegisters() {
    static AdjustRegisters registers;
    return registers;
}

//===-- RefAdjuster ----------------------------------------------------------===//

void RefAdjuster::AdjustFormula() {
    const AdjustRegisters& r = GetAdjustRegisters();
    bool adjusting = true;
    // Book-level formulas are compiled for a cell their owner gives: the relative
    // parts of their 3-D references are distances from it, not positions.
    const bool offsetForm3d = Sheet() == nullptr;
    while (NextToken()) {
        uint8_t* operand = WritablePos();
        // NextToken leaves the position on the operand, so the token's own byte is the one before
        // it. It is kept because a lost reference is marked by changing that byte alone.
        uint8_t* token = operand - 1;
        size_t length = 0;
        // When the operand's length cannot be told, the next token cannot be found and the walk
        // ends; references already rewritten stay rewritten.
        if (!OperandLength(length))
            return;
        switch (MappedCode()) {
        case ptgSheet:
            // Holds for the plain references up to the next ptgEndSheet: they lie on the sheet
            // named here, so a run confined to one sheet must pass over them unless that sheet is
            // the formula's own.
            adjusting = r.crossSheets || NamesOwnSheet(LinkTable(), operand);
            break;
        case ptgEndSheet:
            adjusting = true;
            break;
        case ptgRef:
        case ptgRefN:
            if (adjusting)
                AdjustCellToken(token, operand, MappedCode() == ptgRefN);
            break;
        case ptgArea:
        case ptgAreaN:
            if (adjusting)
                AdjustAreaToken(token, operand, MappedCode() == ptgAreaN);
            break;
        case ptgRef3d:
        case ptgArea3d:
            // The 3-D tokens carry their own link and sheets, so `adjusting` has no say here. A
            // negative link word means sheets of this book, which is also how SheetMoveRefAdjuster
            // reads it.
            if (ReadLE16Signed(operand + k3dLink) < 0 || r.crossSheets) {
                m_offsetForm3d = offsetForm3d;
                Adjust3dToken(token, operand, MappedCode() == ptgRef3d);
            }
            break;
        default:
            break;
        }
        // Steps from the saved operand start by the length taken before the rewrite. This holds
        // for a token turned into an error form too, since that form keeps the operand.
        SetPos(operand + length);
    }
}

void RefAdjuster::AdjustCellToken(uint8_t* token, uint8_t* operand, bool offsetForm) {
    AdjustRegisters& r = GetAdjustRegisters();
    const uint16_t rowWord = ReadLE16(operand);
    // A relative-form reference with a relative part moves with its formula.
    if (offsetForm && (IsRowRelative(rowWord) || IsColumnRelative(rowWord)))
        return;
    r.cellRow = static_cast<int16_t>(RowOfRowWord(rowWord));
    r.cellColumn = operand[2];
    // The token stores no sheet, so the rule is given the one that FormulaPlace put in the
    // registers before the walk.
    r.cellSheet = static_cast<int16_t>(r.formulaSheet);
    LoadCellFlags(r, rowWord, offsetForm);
    int result = AdjustCell();
    // The rule's answer is tested before anything is written. A reference to row 16383 pushed down
    // by one gives 16384, which the row bits cannot hold, and so becomes #REF! instead of naming
    // row 0.
    if (result == kAdjustRewrite && !CellOnSheet(r.cellRow, r.cellColumn))
        result = kAdjustInvalid;
    if (result == kAdjustRewrite) {
        // Built from the word as it was read, so the relative flags survive the move. An answer of
        // kAdjustUnchanged reaches neither branch and leaves the token's bytes as they were.
        WriteLE16(operand, WithRow(rowWord, r.cellRow));
        operand[2] = static_cast<uint8_t>(r.cellColumn);
    } else if (result == kAdjustInvalid) {
        *token = kToRefErr;
    }
}

void RefAdjuster::AdjustAreaToken(uint8_t* token, uint8_t* operand, bool offsetForm) {
    AdjustRegisters& r = GetAdjustRegisters();
    const uint16_t firstWord = ReadLE16(operand + kAreaFirstRowWord);
    const uint16_t lastWord = ReadLE16(operand + kAreaLastRowWord);
    const auto sheet = static_cast<int16_t>(r.formulaSheet);
    r.area.Set(sheet, static_cast<int16_t>(RowOfRowWord(firstWord)), operand[kAreaFirstColumn], sheet,
               static_cast<int16_t>(RowOfRowWord(lastWord)), operand[kAreaLastColumn]);
    LoadAreaFlags(r, firstWord, lastWord);
    // Unlike a single cell, an area with relative parts is not turned away beforehand: in the
    // offset form one corner may still be an absolute position that has to move.
    int result = RunAreaRule(offsetForm);
    // One corner off the sheet is enough to lose the whole reference; the area is not cut down to
    // the part that remains.
    if (result == kAdjustRewrite && !AreaOnSheet(r.area))
        result = kAdjustInvalid;
    if (result == kAdjustRewrite) {
        WriteLE16(operand + kAreaFirstRowWord, WithRow(firstWord, r.area.firstRow));
        WriteLE16(operand + kAreaLastRowWord, WithRow(lastWord, r.area.lastRow));
        operand[kAreaFirstColumn] = static_cast<uint8_t>(r.area.firstCol);
        operand[kAreaLastColumn] = static_cast<uint8_t>(r.area.lastCol);
    } else if (result == kAdjustInvalid) {
        *token = kToAreaErr;
    }
}

void RefAdjuster::Adjust3dToken(uint8_t* token, uint8_t* operand, bool single) {
    AdjustRegisters& r = GetAdjustRegisters();
    const auto firstSheet = static_cast<int16_t>(ReadLE16(operand + k3dFirstSheet));
    const auto lastSheet = static_cast<int16_t>(ReadLE16(operand + k3dLastSheet));
    const uint16_t firstWord = ReadLE16(operand + k3dRowWord);
    // A single cell is loaded as an area whose corners coincide, so that both 3-D tokens go
    // through the same rule. Its corners then have equal flags, and RunAreaRule never splits it
    // into AdjustCorner calls.
    const uint16_t lastWord = single ? firstWord : ReadLE16(operand + k3dLastRowWord);
    const uint8_t firstColumn = operand[single ? k3dColumn : k3dFirstColumn];
    const uint8_t lastColumn = single ? firstColumn : operand[k3dLastColumn];
    r.area.Set(firstSheet, static_cast<int16_t>(RowOfRowWord(firstWord)), firstColumn, lastSheet,
               static_cast<int16_t>(RowOfRowWord(lastWord)), lastColumn);
    LoadAreaFlags(r, firstWord, lastWord);
    int result = RunAreaRule(m_offsetForm3d);
    if (result == kAdjustRewrite && !AreaOnSheet(r.area))
        result = kAdjustInvalid;
    if (result == kAdjustRewrite) {
        // Only rows and columns are written back. The sheet indices in the operand stay as they
        // are, whatever the rule left in the registers; SheetMoveRefAdjuster is what rewrites
        // those.
        WriteLE16(operand + k3dRowWord, WithRow(firstWord, r.area.firstRow));
        if (single) {
            operand[k3dColumn] = static_cast<uint8_t>(r.area.firstCol);
        } else {
            WriteLE16(operand + k3dLastRowWord, WithRow(lastWord, r.area.lastRow));
            operand[k3dFirstColumn] = static_cast<uint8_t>(r.area.firstCol);
            operand[k3dLastColumn] = static_cast<uint8_t>(r.area.lastCol);
        }
    } else if (result == kAdjustInvalid) {
        *token = static_cast<uint8_t>(*token + k3dErrorStep);
    }
}

int RefAdjuster::RunAreaRule(bool offsetForm) {
    // In the plain form the stored numbers are positions even where a flag says relative, so the
    // rule gets the whole area and finds the flags in the registers.
    if (!offsetForm)
        return AdjustArea();
    const AdjustRegisters& r = GetAdjustRegisters();
    // In the offset form a relative part is a distance, which the rules, working on
    // positions, must not move; only a corner with no relative part is a position.
    const bool firstAbsolute = !r.areaFirstRowRelative && !r.areaFirstColumnRelative;
    // A corner with just one relative part counts as relative as a whole: for an absolute row with
    // a relative column, the row is not moved either.
    const bool lastAbsolute = !r.areaLastRowRelative && !r.areaLastColumnRelative;
    if (firstAbsolute && lastAbsolute)
        return AdjustArea();
    if (firstAbsolute)
        return AdjustCorner(true);
    if (lastAbsolute)
        return AdjustCorner(false);
    return kAdjustUnchanged;
}

int RefAdjuster::AdjustCorner(bool first) {
    AdjustRegisters& r = GetAdjustRegisters();
    // Borrows the cell fields of the registers to put one corner through the cell rule. The area
    // fields keep the other corner, which the caller writes back unchanged.
    r.cellRow = first ? r.area.firstRow : r.area.lastRow;
    r.cellColumn = first ? r.area.firstCol : r.area.lastCol;
    r.cellSheet = first ? r.area.firstSheet : r.area.lastSheet;
    r.cellRowRelative = false;
    r.cellColumnRelative = false;
    const int result = AdjustCell();
    if (result == kAdjustRewrite) {
        if (first) {
            r.area.firstRow = r.cellRow;
            r.area.firstCol = r.cellColumn;
        } else {
            r.area.lastRow = r.cellRow;
            r.area.lastCol = r.cellColumn;
        }
    }
    // Passed on as it is, so a lost corner (kAdjustInvalid) turns the entire area into #REF!.
    return result;
}

//===-- Sheet insertion and deletion -----------------------------------------===//

bool SheetMoveRefAdjuster::MoveSheetSpan(int& first, int& last, int sheetCount) const {
    // Sheets from the pivot on shift by the offset, negative for a deletion. Deleting sheets 2 and
    // 3 (pivot 2, offset -2) turns span 1..4 into 1..2 and 3..5 into 2..3, while 2..3 gets last 1
    // and first 2 and is lost. Inserting one sheet at 2 turns 1..3 into 1..4, so the new sheet
    // joins the span.
    const int pivot = m_firstSheet;
    if (last < pivot)
        return first >= 0;
    int newLast = last + m_offset;
    // The last sheet was itself deleted: the span now ends at the sheet just before the gap, as
    // the first sheet, below, moves to the one just after it.
    if (newLast < pivot)
        newLast = pivot - 1;
    if (first >= pivot) {
        first += m_offset;
        if (first < pivot)
            first = pivot;
    }
    // The count has to be the one after an insertion: with three sheets and one inserted at 0,
    // last 2 becomes 3, which stays only if the count is already 4.
    if (newLast >= sheetCount)
        newLast = sheetCount - 1;
    // A span of deleted sheets only (or one that ends below sheet 0) is gone.
    if (newLast < first || first < 0 || newLast < 0)
        return false;
    // Set only on success, whereas `first` may have been changed before a failure; the caller must
    // use neither after false.
    last = newLast;
    return true;
}

void SheetMoveRefAdjuster::AdjustFormula() {
    // With no book the count is 0, and every span that reaches the pivot is answered as lost.
    const int sheetCount = Book() ? Book()->GetSheetCount() : 0;
    while (NextToken()) {
        uint8_t* operand = WritablePos();
        uint8_t* token = operand - 1;
        size_t length = 0;
        if (!OperandLength(length))
            return;
        const uint8_t mapped = MappedCode();
        // Plain references hold no sheet index and need no change when sheets move, so only 3-D
        // tokens into this book are handled, and the registers are not used.
        if ((mapped == ptgRef3d || mapped == ptgArea3d) && ReadLE16Signed(operand + k3dLink) < 0) {
            int first = ReadLE16(operand + k3dFirstSheet);
            int last = ReadLE16(operand + k3dLastSheet);
            if (MoveSheetSpan(first, last, sheetCount)) {
                WriteLE16(operand + k3dFirstSheet, static_cast<uint16_t>(first));
                WriteLE16(operand + k3dLastSheet, static_cast<uint16_t>(last));
            } else {
                *token = static_cast<uint8_t>(*token + k3dErrorStep);
            }
        }
        SetPos(operand + length);
    }
}

void RefAdjuster::AdjustForSheetMove(CSSBook& book, int firstSheet, int lastSheet, int offset) {
    SheetMoveRefAdjuster adjuster(firstSheet, lastSheet, offset);
    // The upper sheet index is just a generous bound, which AdjustFormulasInSheets cuts to the
    // last sheet of the book. Names, validation rules and drawing objects are included.
    AdjustFormulasInBook(adjuster, book, 0, kColCount - 1, true, true, false);
}

//===-- Runners ---------------------------------------------------------------===//

namespace {

/// Holds the registers' formula fields for one formula and clears them after.
class FormulaPlace {
public:
    FormulaPlace(uint16_t sheet, uint16_t row, uint16_t column) {
        AdjustRegisters& r = GetAdjustRegisters();
        r.formulaSheet = sheet;
        r.formulaRow = row;
        r.formulaColumn = column;
    }
    // Writes zeros instead of restoring earlier values, so two places must not be alive at once:
    // the inner one would wipe the outer one's row and column.
    ~FormulaPlace() {
        AdjustRegisters& r = GetAdjustRegisters();
        r.formulaRow = 0;
        r.formulaColumn = 0;
    }
    FormulaPlace(const FormulaPlace&) = delete;
    FormulaPlace& operator=(const FormulaPlace&) = delete;
};

void AdjustCellFormulas(RefAdjuster& adjuster, CSSBook& book, CSSSheet& sheet, const CSSRange& range) {
    RangeCellIter cells(sheet, range);
    // `range` selects the formulas by where they stand, not by what they refer to.
    for (int more = cells.First(); more; more = cells.NextInRow()) {
        if (!cells.cell->IsFormula())
            continue;
        // Must come before the walk, since the rules and AdjustCellToken take the formula's place
        // from the registers.
        FormulaPlace place(sheet.GetIndex(), static_cast<uint16_t>(cells.row), static_cast<uint16_t>(cells.column));
        adjuster.Start(&book, &sheet, &sheet.ExternLinks(), static_cast<FormulaCell*>(cells.cell)->Formula(),
                       static_cast<uint16_t>(cells.row), static_cast<uint16_t>(cells.column));
        adjuster.AdjustFormula();
    }
}

/// The anchor of `object` through the area rule; true when it moved.
bool AdjustObjectAnchor(RefAdjuster& adjuster, GraphicObject& object, int16_t sheet) {
    AdjustRegisters& r = GetAdjustRegisters();
    CSSObjectAnchor& anchor = object.Anchor();
    r.area.Set(sheet, anchor.firstRow, anchor.firstCol, sheet, anchor.lastRow, anchor.lastCol);
    // An anchor has no relative parts, and flags left from the last formula would mislead the
    // rule.
    r.areaFirstRowRelative = r.areaFirstColumnRelative = false;
    r.areaLastRowRelative = r.areaLastColumnRelative = false;
    // An object is never lost with its cells: when the rule calls the area invalid or moves it off
    // the sheet, the anchor stays where it was.
    if (adjuster.AdjustArea() != kAdjustRewrite || !AreaOnSheet(r.area))
        return false;
    anchor.firstRow = r.area.firstRow;
    anchor.firstCol = r.area.firstCol;
    anchor.lastRow = r.area.lastRow;
    anchor.lastCol = r.area.lastCol;
    anchor.Normalize();
    return true;
}

void AdjustObjectCellLink(RefAdjuster& adjuster, GraphicObject& object, int16_t sheet) {
    int32_t hasLink = 0;
    uint32_t cell = 0;
    if (object.GetCellLink(hasLink, cell) != 0 || !hasLink)
        return;
    AdjustRegisters& r = GetAdjustRegisters();
    const CellRef linked = CellRef::FromWord(cell);
    r.cellRow = linked.GetRow();
    r.cellColumn = linked.GetCol();
    r.cellSheet = sheet;
    r.cellRowRelative = r.cellColumnRelative = false;
    int result = adjuster.AdjustCell();
    if (result == kAdjustRewrite && !CellOnSheet(r.cellRow, r.cellColumn))
        result = kAdjustInvalid;
    // A link whose cell is gone is removed from the object, where a formula would show #REF!.
    if (result == kAdjustRewrite)
        object.SetCellLink(1, CellRef(r.cellRow, r.cellColumn).GetWord());
    else if (result == kAdjustInvalid)
        object.SetCellLink(0, 0);
}

/// The drawing objects of `sheet`, from the top of the drawing order (drawn last)
/// down; true when an anchor moved.
bool AdjustObjects(RefAdjuster& adjuster, CSSBook& book, CSSSheet& sheet) {
    const auto sheetIndex = static_cast<int16_t>(sheet.GetIndex());
    bool moved = false;
    for (GraphicObject* object = sheet.Objects().GetTail(); object; object = object->GetPrevious()) {
        // The call stands before `|| moved` so that it is made for every object; the other way
        // round, the first anchor that moved would stop the rest from being adjusted.
        moved = AdjustObjectAnchor(adjuster, *object, sheetIndex) || moved;
        AdjustObjectCellLink(adjuster, *object, sheetIndex);
        if (CompiledFormula** formula = object->GetFormula(); formula && *formula) {
            // An object's formula belongs to no cell, hence row and column 0; its sheet is in the
            // registers through the FormulaPlace that AdjustFormulasInSheets holds.
            adjuster.Start(&book, &sheet, &sheet.ExternLinks(), **formula, 0, 0);
            adjuster.AdjustFormula();
        }
    }
    return moved;
}

void AdjustBookFormulas(RefAdjuster& adjuster, CSSBook& book) {
    FormulaPlace place(0, 0, 0);
    CSSObTable& names = book.Names();
    for (int i = 0; i < names.GetSize(); ++i) {
        PooledRecord* name = names.RecordAt(i);
        CompiledFormula* formula = name ? NameFormula(*name) : nullptr;
        if (!formula)
            continue;
        // The null sheet is what tells AdjustFormula that the relative parts of 3-D references are
        // distances. The links come from the book's own table, not a sheet's.
        adjuster.Start(&book, nullptr, &book.ExternLinks(), *formula, 0, 0);
        adjuster.AdjustFormula();
    }
    CSSObTable& rules = book.ValidationRules();
    for (int i = 0; i < rules.GetSize(); ++i) {
        auto* rule = static_cast<ValidationRule*>(rules.RecordAt(i));
        CompiledFormula* formula = rule ? rule->Formula() : nullptr;
        if (!formula)
            continue;
        adjuster.Start(&book, nullptr, &book.ExternLinks(), *formula, 0, 0);
        adjuster.AdjustFormula();
    }
}

} // namespace

void AdjustFormulasInSheets(RefAdjuster& adjuster, CSSBook& book, int firstSheet, int lastSheet,
                            const CSSRange& range, bool adjustBookFormulas, bool adjustObjects,
                            bool crossSheets) {
    AdjustRegisters& r = GetAdjustRegisters();
    // Set before any walk, because AdjustFormula reads it from the registers at each ptgSheet and
    // 3-D token.
    r.crossSheets = crossSheets;
    lastSheet = std::min(lastSheet, book.GetSheetCount() - 1);
    bool repainted = false;
    for (int index = std::max(firstSheet, 0); index <= lastSheet; ++index) {
        CSSSheet* sheet = book.GetSheet(index);
        if (!sheet)
            continue;
        AdjustCellFormulas(adjuster, book, *sheet, range);
        if (!adjustObjects)
            continue;
        // Opened only after AdjustCellFormulas has closed its own places, and kept for all the
        // objects of this sheet.
        FormulaPlace place(sheet->GetIndex(), 0, 0);
        // AdjustObjects is on the left of && so that it runs for every sheet, while the views are
        // repainted once at most.
        if (AdjustObjects(adjuster, book, *sheet) && !repainted) {
            book.RepaintViews(false);
            repainted = true;
        }
    }
    // Done once after the sheets; neither the sheet limits nor `range` narrow it.
    if (adjustBookFormulas)
        AdjustBookFormulas(adjuster, book);
}

void AdjustFormulasInBook(RefAdjuster& adjuster, CSSBook& book, int firstSheet, int lastSheet,
                          bool adjustBookFormulas, bool adjustObjects, bool crossSheets) {
    const CSSRange wholeSheet(0, 0, kMaxRow, kMaxCol);
    AdjustFormulasInSheets(adjuster, book, firstSheet, lastSheet, wholeSheet, adjustBookFormulas, adjustObjects,
                           crossSheets);
}

//===-- Relative forms into plain references --------------------------------===//

TokenVerifyResult OffsetFormulaRefs(FormulaTokenRewriter& walker) {
    // All tokens are checked before the first write, so a formula that fails is returned exactly
    // as it came.
    const TokenVerifyResult verdict = VerifyFormulaTokens(walker.Pos(), walker.Remaining());
    if (!verdict.Ok())
        return verdict;
    const int baseRow = walker.BaseRow();
    const int baseColumn = walker.BaseColumn();
    auto offsetCorner = [&](uint8_t* rowWord, uint8_t* column) {
        // The word is read once, before it is overwritten, because the column needs its flag from
        // it too. The flags stay set, so a relative part remains relative but now holds a
        // position. The decoded row is merged unmasked and must fit the row bits.
        const uint16_t word = ReadLE16(rowWord);
        WriteLE16(rowWord, static_cast<uint16_t>((word & ~kRowWordRowMask) |
                                                 DecodeRowPart(RowOfRowWord(word), baseRow, IsRowRelative(word))));
        *column = DecodeColumnPart(*column, baseColumn, IsColumnRelative(word));
    };
    // The same step takes ptgAreaN to ptgArea, which relies on both pairs of codes lying equally
    // far apart. The operand layout does not change, so the formula keeps its length.
    constexpr uint8_t kRelativeFormStep = ptgRefN - ptgRef;
    while (walker.NextToken()) {
        uint8_t* operand = walker.WritablePos();
        size_t length = 0;
        if (!walker.OperandLength(length))
            break;
        if (walker.MappedCode() == ptgRefN) {
            offsetCorner(operand, operand + 2);
            operand[-1] = static_cast<uint8_t>(operand[-1] - kRelativeFormStep);
        } else if (walker.MappedCode() == ptgAreaN) {
            offsetCorner(operand + kAreaFirstRowWord, operand + kAreaFirstColumn);
            // Each corner is decoded with the flags of its own row word, so an area may have one
            // absolute and one relative corner.
            offsetCorner(operand + kAreaLastRowWord, operand + kAreaLastColumn);
            operand[-1] = static_cast<uint8_t>(operand[-1] - kRelativeFormStep);
        }
        walker.SetPos(operand + length);
    }
    return verdict;
}

//===-- Start-up -----------------------------------------------------------===//

void InstallReferenceAdjustment() noexcept {
    InstallRangeRefAdjusters();
    // Handed over as a plain function that builds its adjuster anew on each call, so no adjuster
    // object has to outlive this installation.
    InstallSheetMoveAdjuster(RefAdjuster::AdjustForSheetMove);
    InstallFormulaIndexMaintenance();
}
