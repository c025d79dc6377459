//===- model/range_shift.h - Shifting cells on the selected sheets --*- C++ -*-===//
//
// The parts of an insertion or deletion that the sheet-group operations share: the
// backup that puts every selected sheet back when the change fails halfway, the shift
// on every selected sheet with the rewriting of the references, and the notice to the
// views once everything is done.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"

#include <memory>
#include <vector>

class CSSSheet;
struct SheetGroupIter;

/// What a shift may change on the selected sheets of a group, taken before the shift
/// starts: rows firstRow..lastRow of each sheet (copies), its size lists and its
/// heading texts. Restore puts each sheet back as it was without allocating, so a
/// change that fails halfway leaves no sheet half moved.
class GroupShiftBackup {
public:
    GroupShiftBackup();
    GroupShiftBackup(const GroupShiftBackup&) = delete;
    GroupShiftBackup& operator=(const GroupShiftBackup&) = delete;
    ~GroupShiftBackup();

    /// Takes the backup of every sheet selected in `group`. Throws CSSMemoryException
    /// (nothing on any sheet has changed then).
    void Capture(SheetGroupIter& group, int firstRow, int lastRow);
    /// Puts every captured sheet back. The sheets must be the ones captured, still in
    /// their book (nothing between Capture and Restore may reach the host).
    void Restore() noexcept;

private:
    struct SheetState;
    std::vector<std::unique_ptr<SheetState>> m_sheets;
};

/// Shifts `moveBlock` (cut to the sheet; it may be empty) by the offsets on every
/// selected sheet of `group`; with `initSizes` (an insertion) the cells left behind
/// take their neighbours' formats and the inserted whole rows or columns the default
/// size. Then, when an offset is nonzero, the references of every formula of the
/// book are rewritten for `adjustBlock` (which may reach past the sheet's edge).
/// Nothing is told. Throws CSSMemoryException; the caller restores its backup.
void ShiftSelectedSheets(SheetGroupIter& group, const CSSRange& moveBlock, const CSSRange& adjustBlock,
                         int rowOffset, int columnOffset, bool initSizes, bool deleting, int fixup);

/// Tells the views of every selected sheet of `group` of a shift of `block`. May
/// reach the host; each sheet is found again by its index.
void NotifyShiftedSheets(SheetGroupIter& group, const CSSRange& block, int rowOffset, int columnOffset);
