//===- formula/ref_adjuster.h - Rewriting the references of formulas -*- C++ -*-===//
//
// Compiled formulas keep their references as sheet positions and their names and
// links as table indexes. When cells move, when sheets are inserted or deleted and
// when a formula is copied into another book, the formulas are rewritten in place:
// a RefAdjuster walks a formula, hands every reference to its rule through the
// process-wide adjust registers, and writes the answer back (or turns the reference
// into its #REF! form). Token sizes never change, so no formula is re-allocated.
//
// The runners apply one adjuster to every formula of a range of sheets (cells,
// drawing objects) and optionally to the book-level formulas (defined names,
// validation rules). The rules of the particular adjustments live with them
// (formula/range_ref_adjusters.h); the sheet insert and delete rule is here.
//
// Everything runs on the user-interface thread; the registers are not reentrant.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/formula_token_walker.h"
#include "formula/token_verifier.h"
#include "foundation/cell_ranges.h"

#include <cstdint>

/// The process-wide registers through which the walker and the adjustment rules
/// exchange the reference under adjustment; valid only during one rule call, except
/// the three formula fields and crossSheets, which the runners set for a whole run.
struct AdjustRegisters {
    int16_t cellRow = 0;
    int16_t cellColumn = 0;
    int16_t cellSheet = 0;
    bool cellRowRelative = false;
    bool cellColumnRelative = false;

    CSSRange3D area;
    bool areaFirstRowRelative = false;
    bool areaFirstColumnRelative = false;
    bool areaLastRowRelative = false;
    bool areaLastColumnRelative = false;

    /// The sheet that holds the formula; 0 while names and validation rules are adjusted.
    uint16_t formulaSheet = 0;
    /// The formula cell being adjusted; (0, 0) for every other formula.
    uint16_t formulaRow = 0;
    uint16_t formulaColumn = 0;
    /// When set, references that lead to another sheet or book are adjusted too.
    bool crossSheets = false;
};

/// The one set of registers.
AdjustRegisters& GetAdjustRegisters();

/// What a rule answers for the reference in the registers.
enum AdjustResult : int {
    kAdjustUnchanged = 0, ///< leave the reference as it is
    kAdjustRewrite = 1,   ///< the registers hold the new reference: write it back
    kAdjustInvalid = 2,   ///< the reference lost its target: make it #REF!
};

/// A token walker that may also write the token bytes of the formula it walks.
class FormulaTokenRewriter : public FormulaTokenWalker {
public:
    /// Walks `formula` from its first token, as FormulaTokenWalker::Restart does.
    void Start(CSSBook* book, CSSSheet* sheet, CSSObTable* linkTable, CompiledFormula& formula,
               uint16_t originRow, uint16_t originColumn, uint16_t baseRow = 0, uint16_t baseColumn = 0) {
        m_tokens = formula.Tokens();
        Restart(book, sheet, linkTable, formula, originRow, originColumn, baseRow, baseColumn);
    }
    /// The current position, writable.
    uint8_t* WritablePos() const { return m_tokens + (Pos() - m_tokens); }
    /// The first token byte of the formula being walked.
    uint8_t* Tokens() const { return m_tokens; }

private:
    uint8_t* m_tokens = nullptr;
};

/// Walks a formula and rewrites its references by the rules of a derived class.
///
/// Set the walker to the formula first (Start): its sheet (null for a book-level
/// formula, whose 3-D references hold distances from the cell it was compiled for),
/// the sheet's or the book's link table, and its origin.
class RefAdjuster : public FormulaTokenRewriter {
public:
    virtual ~RefAdjuster() = default;

    /// Walks the formula from the current token to the end and rewrites every
    /// reference the rules change. A formula whose tokens cannot be read is
    /// rewritten up to the first broken token and no further.
    virtual void AdjustFormula();
    /// The rule for the cell register: an AdjustResult.
    virtual int AdjustCell() = 0;
    /// The rule for the area register: an AdjustResult.
    virtual int AdjustArea() = 0;

    /// After sheets firstSheet..lastSheet of `book` were inserted (offset their
    /// count) or deleted (offset minus their count), with the book's sheets already
    /// renumbered: rewrites the sheet indexes of every 3-D reference of the book
    /// (cells, drawing objects, names, validation rules).
    static void AdjustForSheetMove(CSSBook& book, int firstSheet, int lastSheet, int offset);

private:
    void AdjustCellToken(uint8_t* token, uint8_t* operand, bool offsetForm);
    void AdjustAreaToken(uint8_t* token, uint8_t* operand, bool offsetForm);
    void Adjust3dToken(uint8_t* token, uint8_t* operand, bool single);
    int RunAreaRule(bool offsetForm);
    int AdjustCorner(bool first);

    bool m_offsetForm3d = false; ///< the formula's 3-D references hold distances
};

/// The sheet insert and delete adjuster: moves the sheet indexes of this book's 3-D
/// references; plain references name no sheet and stay. Its cell and area rules
/// never change anything (drawing objects stay where they are).
class SheetMoveRefAdjuster : public RefAdjuster {
public:
    SheetMoveRefAdjuster(int firstSheet, int lastSheet, int offset)
        : m_firstSheet(firstSheet), m_lastSheet(lastSheet), m_offset(offset) {}

    void AdjustFormula() override;
    int AdjustCell() override { return kAdjustUnchanged; }
    int AdjustArea() override { return kAdjustUnchanged; }

    /// The sheet span first..last after the change, given the book's sheet count
    /// after it; false when no sheet of the span is left (the reference is #REF!).
    bool MoveSheetSpan(int& first, int& last, int sheetCount) const;

private:
    int m_firstSheet;
    int m_lastSheet;
    int m_offset;
};

/// Runs `adjuster` over every formula cell inside `range` on each sheet from
/// firstSheet to lastSheet of `book` (lastSheet is lowered to the book's last
/// sheet), with adjustObjects over those sheets' drawing objects (anchors, linked
/// cells, their own formulas), and with adjustBookFormulas over the defined names and
/// the validation rules. crossSheets goes into the registers for the run: set it
/// for copies and sorts, which re-base references into other sheets and books too.
void AdjustFormulasInSheets(RefAdjuster& adjuster, CSSBook& book, int firstSheet, int lastSheet,
                            const CSSRange& range, bool adjustBookFormulas, bool adjustObjects,
                            bool crossSheets = false);
/// AdjustFormulasInSheets over the whole of every sheet firstSheet..lastSheet.
void AdjustFormulasInBook(RefAdjuster& adjuster, CSSBook& book, int firstSheet, int lastSheet,
                          bool adjustBookFormulas, bool adjustObjects, bool crossSheets = false);

/// Turns the relative-form references of the walker's formula (ptgRefN, ptgAreaN)
/// into plain references at the walker's base position: a relative row becomes
/// (base row + row) modulo 16384, a relative column (base column + column) modulo
/// 256; the flag bits stay. The tokens come from a file: they pass the token
/// verifier first, and a formula it refuses is left untouched with its answer.
TokenVerifyResult OffsetFormulaRefs(FormulaTokenRewriter& walker);

/// Installs the reference adjusters behind the model's range operations
/// (model/reference_adjusters.h), its sheet insertion and deletion, and its index
/// walks of formulas (compaction, copies between books, name deletion).
void InstallReferenceAdjustment() noexcept;
