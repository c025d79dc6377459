//===- model/autofill_lists.h - The lists the fill handle continues --*- C++ -*-===//
//
// When the user drags the fill handle from cells that hold consecutive items of a
// known list (Mon, Tue; January, February ...), the filled cells continue the list
// instead of repeating the source. Every workbook keeps its AutoFill lists: first the
// four built from the user's regional settings (short and long day names, short and
// long month names, Sunday and January first), then the lists the user or the host
// defines. Each list is an ItemList whose items are separated by ";".
//
// The fill reads at most kMaxAutoFillItemBytes of an item, the most a cell's text can
// hold; a longer item is cut after its last whole character that fits.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"
#include "foundation/object_base.h"

#include <cstddef>

class CSSSheet;
class ItemList;

/// The most bytes of one item that recognition compares and the fill writes.
constexpr size_t kMaxAutoFillItemBytes = 255;

/// Index of the first list after the four built-in ones.
constexpr int kFirstUserAutoFillList = 4;

/// A workbook's AutoFill lists: an object array of ItemLists, built-in lists at 0..3.
///
/// Invariants: every slot the list operations make holds an ItemList (slots copied
/// from another array may be null; they count as lists without items).
class AutoFillList : public CSSObArray {
public:
    /// The container with the four built-in lists, from the regional settings
    /// current now. Throws CSSMemoryException (nothing is left behind).
    AutoFillList();

    /// Puts a new list holding `text` at `index`: it replaces (and deletes) the list
    /// there, or is appended when index is the count. 2 when index < 0 or index > count;
    /// 3 when memory ran out (the lists are then unchanged); else 0.
    int SetList(int index, const char* text);
    /// SetList at index = count.
    int AddList(const char* text) { return SetList(GetSize(), text); }
    /// The joined text of list `index` into `buffer`: 0; 2 for an index outside
    /// 0..count - 1; 5 when the buffer is too small.
    int GetListText(char* buffer, size_t size, int index) const;
    /// Removes list `index`, the later lists moving down, and gives back the spare
    /// capacity. 0, or 2 for an index outside 0..count - 1.
    int DeleteList(int index);
    /// List `index`, or null when the slot is empty or outside the array.
    const ItemList* ListAt(int index) const;

    /// Whether the text of the cell at `cell` is an item of one of these lists. When
    /// it is, `list` is the list with the longest run of consecutive items ending at the
    /// cell (looking back up to backRows cells up when backRows > 0, else up to
    /// backColumns cells to the left, never past the sheet's first row or column; the
    /// earliest list on a tie), `nextItem` the item that continues the run and `run`
    /// (when given) the run's length. Items compare byte for byte: letter case counts.
    bool FindItem(const CSSSheet& sheet, CellRef cell, int& list, int& nextItem, int* run, int backRows,
                  int backColumns) const;

    /// Continues the list run that ends at `anchor` (the source cell next to the area
    /// to fill): rowsToFill cells down from it, then columnsToFill cells to the right,
    /// each taking the next item as a constant text. Counts of 0 or less fill nothing
    /// in their direction, and the fill ends at the sheet's last row or column. 1 when
    /// the anchor is not a list item or its run (looking back over backRows rows, else
    /// backColumns columns) is shorter than minimumRun; 0 when it filled; else the code
    /// of the cell write that failed (23 when the host took the sheet meanwhile), which
    /// ends the fill.
    int FillFromList(CSSSheet& sheet, CellRef anchor, int rowsToFill, int columnsToFill, int backRows,
                     int backColumns, int minimumRun) const;
};

/// AutoFillList::FindItem with the lists of the sheet's book; false for a sheet
/// without a book.
bool FindAutoFillItem(const CSSSheet& sheet, CellRef cell, int& list, int& nextItem, int* run, int backRows,
                      int backColumns);
