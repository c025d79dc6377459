//===- api/api_view_controls.h - A view's options and selection for the API -*- C++ -*-===//
//
// What the view option and selection functions of the workbook API need of a view
// beyond its workbook and sheet: the option setters that reach every view sharing
// the sheet's settings, the options that belong to one view, scrolling, the format
// painter, repainting and the modified mark, the selection with its reference text,
// and in-cell editing. The sheet view implements it (ApiView builds on it); the
// options themselves are read from the view's settings record and window info,
// which the model's ModelView interface gives.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"

#include <windows.h>

#include <cstdint>

class CSSSelection;

/// Bits of the flags of reference text (ApiViewControls::GetSelectionText).
enum : uint32_t {
    kRefTextAbsolute = 0x1,      ///< "$" before every column and row
    kRefTextSheetName = 0x2,     ///< each range after its sheet's name and "!"
    kRefTextListSeparator = 0x4, ///< ranges joined by the text's list separator, else by ","
};

/// The options a setter stores in every view that shares the sheet's settings.
enum class SharedViewOption : uint8_t {
    // Flags (0 or 1).
    AllowArrows,
    AllowAutoFill,
    AllowDelete,
    AllowEditHeaders,
    AllowFillRange,
    AllowFormulas,
    AllowInCellEditing,
    AllowMoveRange,
    AllowObjSelections,
    AllowResize,
    AllowSelections,
    AllowTabs,
    EnterMovesDown,
    RowMode,
    ShowFormulas,
    ShowGridLines,
    ShowRowHeading,
    ShowColHeading,
    ShowZeroValues,
    // Three-state values (0 to 2).
    ShowSelections,
    ShowHScrollBar,
    ShowVScrollBar,
    ShowTabs,
    // Colours (an RGB value, or -1 for the system's colour).
    BackColor,
    ExtraColor,
    // Zoom in per cent (10 to 400).
    ViewScale,
    // 0-based usable rows and columns.
    MinCol,
    MinRow,
    MaxCol,
    MaxRow,
};

/// A sheet view's options, selection and editing as the API drives them. Values are
/// checked by the API before they get here; the view stores them as given.
class ApiViewControls {
public:
    //===-- Options shared by the views of a sheet -------------------------===//

    /// Stores `value` in this view and in every view of its sheet that shares its
    /// settings, where it differs; each view changed is repainted or laid out as the
    /// option needs and marks the workbook modified once.
    virtual void SetSharedOption(SharedViewOption option, int32_t value) = 0;
    /// The same for the first frozen column (row) and the number frozen, 0-based.
    virtual void SetSharedFrozenCols(uint16_t first, uint16_t count) = 0;
    virtual void SetSharedFrozenRows(uint16_t first, uint16_t count) = 0;

    //===-- Options of this view alone -------------------------------------===//

    /// Edit bar and its cell-reference box; a change lays out, repaints and marks
    /// the workbook modified.
    virtual void SetShowEditBar(BOOL shown, BOOL cellReference) = 0;
    /// Frames marking each cell's type; a change repaints and marks the workbook
    /// modified.
    virtual void SetShowTypeMarkers(BOOL shown) = 0;
    /// Scroll range up to the last used row and column; the scroll bars follow.
    virtual void SetScrollToLastRC(BOOL on) = 0;
    /// Whether the sheet chooses its own cursors.
    virtual void SetOwnCursors(BOOL on) = 0;
    /// Whether the view shares the settings its sheet's other views set (the
    /// workbook designer's flag).
    virtual void SetSharesSettings(BOOL on) = 0;

    //===-- Scrolling, format painter, repaint, modified -------------------===//

    /// Makes the 0-based column (row) the first scrollable one shown.
    virtual void SetLeftCol(int16_t column) = 0;
    virtual void SetTopRow(int16_t row) = 0;
    /// Brings the pane's pending layout and scroll position up to date.
    virtual void UpdatePane() = 0;
    /// Starts the format painter on the single selected range; 14 unless exactly one
    /// range is selected.
    virtual int32_t StartFormatPaint() = 0;
    virtual void CancelFormatPaint() = 0;
    virtual bool IsFormatPainting() const = 0;
    /// Painting on or off; turning it on invalidates the whole view.
    virtual void SetRepaint(BOOL on) = 0;
    virtual bool IsRepaintOn() const = 0;
    /// Whether the host has heard Modified since the workbook was last unmarked.
    virtual bool IsModifiedSent() const = 0;

    //===-- Selection and editing ------------------------------------------===//

    virtual CSSSelection& GetSelection() = 0;
    /// Selects one range with an active cell; with `noScroll` the view stays where it
    /// is. 0, or 3 when memory ran out.
    virtual int32_t SetSelection(CellRef corner1, CellRef corner2, CellRef active, BOOL noScroll) = 0;
    /// Adds a range and makes it the active one. 0, or 3.
    virtual int32_t AddSelection(CellRef corner1, CellRef corner2) = 0;
    /// Moves the active cell (rangeIndex -1: within the range that holds it).
    virtual void SetActiveCell(CellRef cell, int32_t rangeIndex) = 0;
    /// Scrolls the active cell into view.
    virtual void ShowActiveCell() = 0;
    /// Selects what a reference text names (English or, with `local`, the user's
    /// language), activating its sheet; 0 or a code.
    virtual int32_t SetSelectionText(const char* text, BOOL local) = 0;
    /// The ranges as reference text (English or, with `local`, the user's language) in
    /// `buffer` of `size` bytes (more than 0), as the kRefText `flags` ask; 0 or a
    /// code.
    virtual int32_t GetSelectionText(uint32_t count, const CSSRange* ranges, char* buffer, uint32_t size,
                                     uint32_t flags, BOOL local) const = 0;
    /// Starts editing the active cell; 0 or a code.
    virtual int32_t StartCellEdit(BOOL clear, BOOL inCellFocus, BOOL arrowsEndEdit) = 0;
    /// Ends the edit under way, storing it with `commit`; nonzero when no edit
    /// remains (a refused entry keeps the edit open).
    virtual BOOL EndCellEdit(BOOL commit) = 0;
    /// Whether an edit is under way.
    virtual BOOL IsEditingInPlace() const = 0;
    /// Raises the edit counter, so that an edit starting now gives up.
    virtual void RaiseEntryGeneration() = 0;

protected:
    ApiViewControls() = default;
    ApiViewControls(const ApiViewControls&) = delete;
    ApiViewControls& operator=(const ApiViewControls&) = delete;
    // Views are deleted as what they are, never through this interface.
    ~ApiViewControls() = default;
};
