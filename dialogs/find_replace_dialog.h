//===- dialogs/find_replace_dialog.h - The Find and Replace dialog -*- C++ -*-===//
//
// One dialog serves Find and Replace: it searches the view's first selected range
// (the whole sheet when that is a single cell) and never closes by itself. Its
// options live on between dialogs in one process-wide state, so each dialog opens
// with the last values the user gave.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_dialog.h"
#include "foundation/cell_ranges.h"

#include <cstdint>

class CSSView;
class CSSSheet;

/// Template 10143 and its controls.
enum : UINT {
    IDD_FIND_REPLACE = 10143,
    IDC_FIND_WHAT = 10252,
    IDC_REPLACE_WITH = 10253,
    IDC_SEARCH_ORDER = 10254,
    IDC_LOOK_IN = 10255,
    IDC_MATCH_CASE = 10259,
    IDC_ENTIRE_CELLS = 10260,
    IDC_MATCH_BYTES = 10261,
    IDC_REPLACE_LABEL = 10262,
    IDC_LOOK_IN_LABEL = 10263,
    IDC_FIND_NEXT = IDOK,
    IDC_FIND_CLOSE = IDCANCEL,
    IDC_REPLACE = 3,
    IDC_REPLACE_ALL = 4,
};

/// The options of Find and Replace kept between dialogs (user-interface thread only).
struct FindReplaceState {
    char findText[512];
    char replaceText[256];
    int searchOrder; ///< 0 "By Rows", 1 "By Columns"
    int lookIn;      ///< 0 "Formulas", 1 "Values"
    int matchCase;
    int entireCells;
    int matchBytes;
};

/// The process's one search state, zeroed on first use.
FindReplaceState& SharedFindReplaceState();

/// Find and Replace over one view (template 10143 "Find").
class CFindReplaceDlg : public CSSDialog {
public:
    /// Over `view`'s window; `replaceMode` opens in the Replace layout.
    CFindReplaceDlg(CSSView& view, bool replaceMode);

    /// Lays out for find or replace, loads the state and fixes the search range.
    BOOL OnInitDialog() override;
    /// "&Find Next": the dialog stays open.
    void OnOK() override;
    /// "&Replace..." and "Replace &All"; the rest go to the base.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CSSDataExchange* exchange) override;

    bool IsReplaceMode() const { return (m_flags & kReplaceMode) != 0; }
    /// The cells the last Replace All changed.
    int ReplaceCount() const { return m_replaceCount; }

private:
    enum : uint32_t {
        kReplaceMode = 1,
        kInReplaceStep = 2,
        kReplaceAllRunning = 4,
    };

    void SwitchToReplaceLayout();
    /// The controls into the shared state, and the cell the search starts from.
    void ReadOptions();
    uint32_t SearchFlags() const;
    /// Moves the current cell to the next match in the range; false when none.
    bool FindNext();
    /// Replaces the text found at `offset` in `cell`; the store's code.
    int ReplaceInCell(CellRef cell, int offset);
    /// "&Replace" in the Replace layout: the current cell, then on to the next match.
    void ReplaceStep();
    /// Every match of the range, each cell once in one pass round the range.
    void ReplaceAll();
    void ShowMessage(UINT id);

    CSSView& m_view;
    uint32_t m_flags = 0;
    int m_lastOffset = -1;
    int m_replaceCount = 0;
    CellRef m_rangeFirst;
    CellRef m_rangeLast;
    CellRef m_current;
};
