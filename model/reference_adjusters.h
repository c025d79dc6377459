//===- model/reference_adjusters.h - Rewriting references after moves -*- C++ -*-===//
//
// When cells are copied, moved, inserted or deleted, every compiled formula that
// refers to them must be rewritten in place. The token rewriting belongs to the
// formula engine, which sits above the workbook model; the range operations of the
// model reach it through the functions declared here, which the engine installs at
// start-up. Until they are installed no reference is rewritten (the cells still
// move; formulas keep the positions they held).
//
// Each adjustment is described by a plain state record that the range operation
// fills and the engine's rules read for the length of one call.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"

#include <cstdint>

class CSSBook;
class CSSSheet;
struct SheetGroupIter;

/// A copy of `source` tiled over `destination` on one sheet (or from another sheet or
/// book): the formula cells of the destination re-base their relative references for
/// their own tile. Both ranges are normalised.
struct CopyAdjustState {
    CSSRange source;
    CSSRange destination;
};

/// A cut and paste within one sheet: the block `source` now stands at `destination`
/// (same size; rowOffset and columnOffset are destination minus source). Both blocks
/// are on the formula's own sheet (their sheet fields hold that sheet's index).
struct MoveAdjustState {
    CSSRange3D source;
    CSSRange3D destination;
    int rowOffset = 0;
    int columnOffset = 0;
};

/// How an inserted block treats an area that touches it: 0 normal, 1 prepend (an
/// area that begins on the block's first row or column grows over the inserted
/// cells), 2 append (an area that ends just before it grows over them).
enum ShiftFixup : int { kFixupNormal = 0, kFixupPrepend = 1, kFixupAppend = 2 };

/// A shift of `block` by rowOffset/columnOffset on every selected sheet of `group`
/// (an insertion, or a deletion when `deleting`). `landing` is the block after the
/// shift. The sheet spans of both cover every sheet; whether a reference's sheet
/// takes part is the group's selection (no group: no sheet takes part).
///
/// For a deletion the block begins right after the deleted cells also when nothing
/// follows them (a deletion that reaches row 16384 or column IV: first row 16384 or
/// first column 256, an empty block): the deleted cells are the rows (or columns)
/// from the block's first one plus the (negative) offset up to just before the block,
/// across the block's columns (or rows).
struct ShiftAdjustState {
    CSSRange3D block;
    CSSRange3D landing;
    int rowOffset = 0;
    int columnOffset = 0;
    bool deleting = false;
    ShiftFixup fixup = kFixupNormal;
    const SheetGroupIter* group = nullptr;
};

/// A sort of `range` by rows (the keys are columns) or by columns: the row (column)
/// now at position i of the range, counted from its first row (column), held
/// position formerIndex[i] before; `count` positions.
struct SortAdjustState {
    CSSRange range;
    bool byRows = true;
    const uint16_t* formerIndex = nullptr;
    int count = 0;
};

/// Re-bases the references of the formula cells inside state.destination of
/// `sheet`, copied from state.source (references that lead to other sheets and
/// books are re-based as well). A reference that leaves the sheet becomes #REF!.
void AdjustCopiedReferences(CSSSheet& sheet, const CopyAdjustState& state);

/// After a cut and paste within `sheet`: rewrites the formulas of that sheet and the
/// book-level formulas (names, validation rules) so that references to the moved
/// cells follow them and references to cells the paste overwrote become #REF!.
void AdjustMovedReferences(CSSSheet& sheet, const MoveAdjustState& state);

/// After a shift on the selected sheets of state.group: rewrites every formula of
/// `book` (cells on every sheet, names, validation rules, drawing objects' formulas,
/// anchors and linked cells, each once).
void AdjustShiftedReferences(CSSBook& book, const ShiftAdjustState& state);

/// After a sort of state.range of `sheet`: the relative references of the formula
/// cells that moved with their rows (columns) are re-based by the distance their row
/// (column) moved, so a formula that refers to its own row still does. Nothing else
/// is rewritten.
void AdjustSortedReferences(CSSSheet& sheet, const SortAdjustState& state);

/// The engine's side of the functions above.
struct ReferenceAdjusters {
    void (*copied)(CSSSheet&, const CopyAdjustState&) = nullptr;
    void (*moved)(CSSSheet&, const MoveAdjustState&) = nullptr;
    void (*shifted)(CSSBook&, const ShiftAdjustState&) = nullptr;
    void (*sorted)(CSSSheet&, const SortAdjustState&) = nullptr;
};

/// Installs the engine's adjusters (a default-constructed record removes them).
/// Used before any installation, it stops the test build.
void InstallReferenceAdjusters(const ReferenceAdjusters& adjusters) noexcept;
