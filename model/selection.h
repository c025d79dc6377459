//===- model/selection.h - What a view has selected -----------------*- C++ -*-===//
//
// CSSSelection is what a sheet view has selected: one or more cell ranges, one of
// them active, an active cell inside it, the anchor the active range was dragged
// from and the corner that extending moves, optional heading selections, and a list
// of selected drawing objects. Cells and objects are never selected together.
//
// The view owns one and tells its host about every change (SelChange); each sheet
// stores one in its view settings, with no view, so that a stored selection
// announces nothing.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"
#include "foundation/range_list.h"

#include <windows.h>

#include <cstdint>

class ModelView;
class GraphicObject;

/// A view's selection.
///
/// Invariants: when objects are selected the range list is empty (selecting an object
/// removes the ranges, adding a range removes the objects); the active range indexes
/// a range of the list whenever the list is not empty; removing the last selected
/// object makes the active cell the selection again.
class CSSSelection {
public:
    /// An empty selection told to `view` (null: nobody is told): no ranges, active cell
    /// A1, no heading selection, no objects.
    explicit CSSSelection(ModelView* view = nullptr);
    CSSSelection(const CSSSelection&) = delete;
    CSSSelection& operator=(const CSSSelection&) = delete;
    /// Clear, then the range array goes.
    ~CSSSelection();

    /// Removes all ranges, the heading selections and all objects. Announces nothing.
    void Clear();

    //===-- Ranges ---------------------------------------------------------===//

    /// Removes the objects, stores the active cell and the anchor and moving corners,
    /// applies row mode to the corners, appends the range they span, makes it active
    /// and announces the change. 0, or 3 when the pool is exhausted (the objects are
    /// gone then, the ranges as before).
    int32_t AddRange(CellRef corner1, CellRef corner2, CellRef active);
    /// Makes the range spanned by the corners the whole selection with `active` as the
    /// active cell. With one range selected already: heading selections and objects go,
    /// row mode applies, and when anchor, moving corner and active cell are these
    /// already nothing else happens (no SelChange). Otherwise Clear, then AddRange.
    /// 0, or 3 when the pool is exhausted.
    int32_t SelectRange(CellRef corner1, CellRef corner2, CellRef active);
    /// Replaces the selection by `count` ranges; the first becomes active, its first
    /// corner the active cell and anchor, its second corner the moving corner.
    /// Announces the change. 0, or 3 when the pool is exhausted (selection unchanged
    /// but for the objects); count 0 leaves the selection empty.
    int32_t SetRanges(uint32_t count, const CSSRange* ranges);
    /// With `rangeIndex` >= 0 that range becomes active and `cell` the active cell
    /// (announced only when the cell changed). With -1 the first range holding the
    /// cell becomes active; when none holds it the selection becomes that cell.
    void SetActiveCell(CellRef cell, int32_t rangeIndex);
    /// Moves the moving corner to `cell`; whole rows keep their columns and whole
    /// columns their rows. Updates the active range when the corner changed.
    void ExtendToCell(CellRef cell);
    /// The active range becomes the normalised range of anchor and moving corner; then
    /// SelChange goes to the view.
    void UpdateActiveRange();
    /// When the view's RowMode is on and both corners lie in one row, their columns
    /// become 0 and 255.
    void ApplyRowMode(CellRef& corner1, CellRef& corner2) const;
    /// ApplyRowMode on the corners and on every range, and a selection repaint.
    void ApplyRowModeToAll();

    const CSSRangeList& GetRanges() const { return m_ranges; }
    uint32_t GetRangeCount() const { return m_ranges.GetCount(); }
    int32_t GetActiveRange() const { return m_activeRange; }
    CellRef GetActiveCell() const { return m_activeCell; }
    CellRef GetAnchor() const { return m_anchor; }
    CellRef GetMovingCorner() const { return m_movingCorner; }

    //===-- Editing checks and the Enter and Tab walk ------------------------===//

    /// On a protected sheet the model's check of every range for locked cells (29
    /// "Locked cells cannot be modified.", 2 for a range off the sheet); 0 on an
    /// unprotected sheet and for a selection without a view or sheet. Drawing objects
    /// keep no locked attribute, so selected objects never refuse.
    int32_t CheckEditable() const;
    /// The Enter (by rows) and Tab (`byColumns`) walk of the active cell through the
    /// selection, forwards or `backwards`. The walk range is the active range; a
    /// selection of one cell walks the whole sheet (Enter only with EnterMovesDown).
    /// Whole rows keep to the usable columns from the first scrollable one, whole
    /// columns to the usable rows likewise; on a protected sheet the walk ends where
    /// the used cells and the rows and columns with unlocked formats end. The walk
    /// steps along columns (rows), wrapping into the next one and from the last cell
    /// into the next range, skipping hidden rows and columns and, on a protected
    /// sheet, locked cells. The cell found becomes the active cell, in its range when
    /// that holds it, else as the whole selection. False, changing nothing, when no
    /// other acceptable cell exists (a walk that comes back to its start, an empty
    /// selection, an empty walk range).
    bool MoveActiveCell(bool byColumns, bool backwards);

    //===-- Heading selections ---------------------------------------------===//

    /// Sets the three heading selections together and empties the ranges.
    void SetHeadingSelection(BOOL topLeft, BOOL rows, BOOL columns);
    BOOL GetSelHdrTopLeft() const { return m_selHdrTopLeft; }
    BOOL GetSelHdrRow() const { return m_selHdrRow; }
    BOOL GetSelHdrCol() const { return m_selHdrCol; }

    //===-- Objects --------------------------------------------------------===//

    /// Removes all ranges and heading selections, appends the object, asks for a
    /// selection repaint and announces the change. An object already selected stays
    /// where it is. Throws CSSMemoryException when the pool is exhausted.
    void AddObject(GraphicObject* object);
    /// Unselects the object (nothing when it is not selected); when none remains the
    /// active cell becomes the selection.
    void RemoveObject(GraphicObject* object);
    /// ClearObjects (and the ranges), then AddObject.
    void SelectObject(GraphicObject* object);
    /// Unselects every object without selecting cells; announces nothing.
    void ClearObjects();
    bool ContainsObject(const GraphicObject* object) const;
    /// The selected objects in selection order; null at the end. The cursor is the
    /// selection's own, so one iteration at a time.
    GraphicObject* FirstObject();
    GraphicObject* NextObject();
    /// The n-th selected object (0-based), or null.
    GraphicObject* GetObjectAt(int32_t n) const;
    int32_t CountObjects() const;

    //===-- Copies ---------------------------------------------------------===//

    /// Copies the ranges, heading selections, active range, active cell, anchor and
    /// moving corner of `other` (not its objects, not its view). On pool exhaustion the
    /// selection becomes the cell A1.
    void CopyFrom(const CSSSelection& other);

    ModelView* GetView() const { return m_view; }
    void SetView(ModelView* view) { m_view = view; }

private:
    struct ObjectNode {
        GraphicObject* object;
        ObjectNode* next;
    };

    void Announce();
    void RequestRepaint();
    bool RowModeOn() const;
    void FreeObjectNodes();
    void SelectActiveCellAgain();
    /// Range `index` as the walk goes through it (see MoveActiveCell); an empty walk
    /// range comes back invalid.
    CSSRange WalkRange(uint32_t index, bool byColumns) const;

    CSSRangeList m_ranges;
    BOOL m_selHdrTopLeft = FALSE;
    BOOL m_selHdrRow = FALSE;
    BOOL m_selHdrCol = FALSE;
    int32_t m_activeRange = 0;
    CellRef m_activeCell;
    CellRef m_anchor;
    CellRef m_movingCorner;
    ModelView* m_view;
    ObjectNode* m_objects = nullptr;
    ObjectNode* m_objectCursor = nullptr;
};
