//===- formula/range_ref_adjusters.h - The copy, move and shift rules -*- C++ -*-===//
//
// The reference rules of the range operations: a copy re-bases the relative parts
// of each destination formula for its own tile, a cut and paste makes references
// follow the moved cells, and an insertion or deletion on the selected sheets moves
// the references into the shifted block. Each rule reads one state record of
// model/reference_adjusters.h, which the range operation fills.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "formula/ref_adjuster.h"
#include "model/reference_adjusters.h"

/// A copy of state.source tiled over state.destination: for the formula cell in the
/// registers, relative parts move by the distance from its source tile to its own.
class CopyRefAdjuster : public RefAdjuster {
public:
    explicit CopyRefAdjuster(const CopyAdjustState& state) : m_state(state) {}

    /// Relative row and column move by the tile offset; 1 when something moved, 2
    /// when the cell would leave the sheet.
    int AdjustCell() override;
    /// The same for both corners, except along an axis the area spans entirely.
    int AdjustArea() override;

private:
    int TileRowOffset() const;
    int TileColumnOffset() const;

    CopyAdjustState m_state;
};

/// A cut and paste within one sheet: references into the source block follow it;
/// references into the destination block (which the paste overwrote) are lost,
/// unless they are also in the source, whose cells moved with the paste.
class MoveRefAdjuster : public RefAdjuster {
public:
    explicit MoveRefAdjuster(const MoveAdjustState& state) : m_state(state) {}

    int AdjustCell() override;
    /// An area inside the source moves (along an axis it spans entirely it stays);
    /// an area inside the destination and not the source is lost; an area whose one
    /// corner is in a source moved along one axis only stretches or shrinks.
    int AdjustArea() override;

private:
    MoveAdjustState m_state;
};

/// A shift of a block on the selected sheets (an insertion or a deletion): cells and
/// areas in the block move with it; with a deletion, what lay in the deleted cells is
/// lost and areas that reach into them shrink; the fixups let areas that touch an
/// inserted block grow over it.
class SheetGroupRefAdjuster : public RefAdjuster {
public:
    explicit SheetGroupRefAdjuster(const ShiftAdjustState& state) : m_state(state) {}

    int AdjustCell() override;
    int AdjustArea() override;

private:
    bool RowShift() const { return m_state.rowOffset != 0; }
    bool InBlock(int row, int column) const;
    bool InDeleted(int row, int column) const;
    int ShiftAlongAxis(int16_t& first, int16_t& last, bool rowAxis) const;

    ShiftAdjustState m_state;
};

/// A sort of state.range: the formula cell in the registers moved with its row (or
/// column) by the distance between its new and its former position, and its relative
/// references move by the same distance, so a formula that refers to its own row
/// still does.
class SortRefAdjuster : public RefAdjuster {
public:
    explicit SortRefAdjuster(const SortAdjustState& state) : m_state(state) {}

    /// A relative row (a relative column when sorting columns) moves by the distance;
    /// 1 when it moved, 2 when it would leave the sheet.
    int AdjustCell() override;
    /// The relative first and last rows (columns) likewise, unless the area spans
    /// every row (column).
    int AdjustArea() override;

private:
    int Distance() const;

    SortAdjustState m_state;
};

/// Installs the three rules behind AdjustCopiedReferences, AdjustMovedReferences and
/// AdjustShiftedReferences (model/reference_adjusters.h), and the sort's behind
/// AdjustSortedReferences: a copy runs over the
/// destination's formula cells with references into other sheets re-based too; a
/// move over the sheet's formulas and the book-level ones; a shift over every
/// formula of the book, its names, validation rules and drawing objects; a sort over
/// the formula cells of the sorted range only, references into other sheets
/// re-based as a copy re-bases them.
void InstallRangeRefAdjusters() noexcept;
