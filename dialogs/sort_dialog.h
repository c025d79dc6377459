//===- dialogs/sort_dialog.h - The Sort dialog -----------------------*- C++ -*-===//
//
// Sort asks for the direction and up to ten keys, each a cell reference naming the
// row or column to compare and its order. The dialog edits one key at a time; the
// caller turns the key texts into the sheet's sort keys afterwards.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/cell_ranges.h"
#include "foundation/css_dialog.h"

#include <cstdint>

/// Template 10118 and its controls.
enum : UINT {
    IDD_SORT = 10118,
    IDC_SORT_BY_ROWS = 10181,
    IDC_SORT_BY_COLUMNS = 10182,
    IDC_SORT_KEY_LIST = 10184,
    IDC_SORT_KEY_REFERENCE = 10185,
    IDC_SORT_ASCENDING = 10186,
    IDC_SORT_DESCENDING = 10187,
};

/// The Sort dialog (template 10118 "Sort").
class CSSSortDlg : public CSSDialog {
public:
    static constexpr int kKeyCount = 10;
    static constexpr int kReferenceSize = 32;

    struct Key {
        int32_t ascending = 1;
        char reference[kReferenceSize] = {};
    };

    explicit CSSSortDlg(CSSWindow* parent);

    /// The base's lists and radio buttons, then key 1 is shown.
    BOOL OnInitDialog() override;
    /// Saves the key shown, then the base's OK.
    void OnOK() override;
    /// A new choice in the key list shows that key.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CSSDataExchange* exchange) override;

    /// 0 by rows, 1 by columns.
    int sortBy = 0;
    Key keys[kKeyCount];

    /// Every key ascending; key 1 names `firstKey`, the others nothing.
    void ResetKeys(const char* firstKey);
    /// The sheet's sort keys for `range` (CSSSheet::SortRange): each key text in order
    /// until the first that is empty, is not one cell reference, or names a cell
    /// outside the range in the sorting direction. Each key is the 1-based column
    /// (by rows) or row (by columns) of its cell in the range, negative when
    /// descending. The number of keys.
    int CollectSortKeys(const CSSRange& range, int32_t (&sortKeys)[kKeyCount]) const;

private:
    /// Saves the key shown from the controls and shows key `index`.
    void ShowKey(int index);
    void SaveShownKey();

    int m_keyShown = -1;
};
