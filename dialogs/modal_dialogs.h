//===- dialogs/modal_dialogs.h - The small single-page modal dialogs -*- C++ -*-===//
//
// Goto and Define Name work on the view's workbook themselves; Clear, Insert and
// Delete, Paste Special, Header Name and Sheet Name only ask, and hand their answer
// back to the caller, which acts on it.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/common_dialogs.h"
#include "foundation/css_dialog.h"

#include <cstdint>

class CSSView;

/// The templates and controls of the small dialogs.
enum : UINT {
    IDD_GOTO = 10103,
    IDC_GOTO_TEXT = 10101,
    IDD_HEADER_NAME = 10117,
    IDC_HEADER_NAME_TEXT = 10179,
    IDD_DEFINE_NAME = 10120,
    IDC_DEFINE_NAME_LIST = 10188,
    IDC_DEFINE_NAME_ADD = 10189,
    IDC_DEFINE_NAME_DELETE = 10190,
    IDC_DEFINE_NAME_FORMULA = 10191,
    IDD_CLEAR = 10121,
    IDC_CLEAR_ALL = 10192,
    IDC_CLEAR_FORMATS = 10193,
    IDC_CLEAR_VALUES = 10194,
    IDD_SHEET_NAME = 10129,
    IDC_SHEET_NAME_TEXT = 10198,
    IDD_INSERT_DELETE = 10145,
    IDC_INSERT_GROUP = 10304,
    IDC_SHIFT_RIGHT = 10264,
    IDC_SHIFT_DOWN = 10265,
    IDC_ENTIRE_ROW = 10266,
    IDC_ENTIRE_COLUMN = 10267,
    IDD_CELL_TEXT = 10127,
    IDC_CELL_TEXT_EDIT = 10200,
    IDD_PASTE_SPECIAL = 12456,
    IDC_PASTE_ALL = 10192,
    IDC_PASTE_FORMULAS = 10305,
    IDC_PASTE_VALUES = 10194,
    IDC_PASTE_FORMATS = 10193,
};

/// Goto (template 10103): selects what the typed reference names.
class CGotoDlg : public CSSDialog {
public:
    explicit CGotoDlg(CSSView& view);
    void DoDataExchange(CSSDataExchange* exchange) override;
    /// Selects the text's areas and closes; a refusal is shown and the dialog stays.
    void OnOK() override;

    char text[1024] = {};

private:
    CSSView& m_view;
};

/// Clear (template 10121): index 0 all, 1 formats, 2 values.
class CClearDlg : public CSSDialog {
public:
    explicit CClearDlg(CSSWindow* parent);
    void DoDataExchange(CSSDataExchange* exchange) override;

    int choice = 0;
};

/// Insert, or Delete in delete mode (template 10145): the shift type, a
/// ZtShiftTypeConstants value (1 horizontal, 2 vertical, 3 rows, 4 columns).
class CInsertDeleteDlg : public CSSDialog {
public:
    CInsertDeleteDlg(CSSWindow* parent, bool deleteMode);
    /// "Shift Cells &Down" is checked; delete mode retitles the dialog and its first
    /// two buttons.
    BOOL OnInitDialog() override;
    /// A click chooses the shift type; a double click also acts as OK.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int32_t shiftType = 2;

private:
    bool m_deleteMode;
};

/// Paste Special (template 12456): what to paste, index 0 all, 1 formulas, 2 values,
/// 3 formats, with operation 0.
class CPasteSpecialDlg : public CSSDialog {
public:
    explicit CPasteSpecialDlg(CSSWindow* parent);
    void DoDataExchange(CSSDataExchange* exchange) override;
    /// A double click on a choice acts as OK.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int what = 0;
    int operation = 0;
};

/// Header Name (template 10117): the text of a heading.
class CHeaderNameDlg : public CSSDialog {
public:
    explicit CHeaderNameDlg(CSSWindow* parent);
    void DoDataExchange(CSSDataExchange* exchange) override;

    char text[256] = {};
};

/// Sheet Name (template 10129): the text of a sheet tab.
class CSheetNameDlg : public CSSDialog {
public:
    explicit CSheetNameDlg(CSSWindow* parent);
    void DoDataExchange(CSSDataExchange* exchange) override;

    char text[32] = {};
};

/// Define Name (template 10120): adds, changes and deletes the workbook's names.
class CDefineNameDlg : public CSSDialog {
public:
    explicit CDefineNameDlg(CSSView& view);
    /// Lists the names; a selected range gives the formula its reference text.
    BOOL OnInitDialog() override;
    /// With a name typed, defines it first and stays open when that fails.
    void OnOK() override;
    /// "&Add", "&Delete" and a choice in the list.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillList();
    void SelectListedName(const char* text);
    /// The typed name and formula go to the book; false (code shown) on failure.
    bool DefineTypedName();
    void ShowChosenFormula();
    void DeleteTypedName();
    void ShowCode(int code);

    CSSView& m_view;
};

/// Cell Text (template 10127): the text being edited in a cell, shown in the cell's
/// face and character set at the dialog's size, with the caller's selection.
class CCellTextDlg : public CSSDialog {
public:
    /// `cellFont` gives the face and character set; the text is cut to its buffer.
    CCellTextDlg(CSSWindow* parent, const LOGFONTA& cellFont, const char* text, int selectionStart,
                 int selectionEnd);
    ~CCellTextDlg() override;
    CCellTextDlg(const CCellTextDlg&) = delete;
    CCellTextDlg& operator=(const CCellTextDlg&) = delete;

    /// The edit takes the font, the focus and the selection; FALSE (the focus is set).
    BOOL OnInitDialog() override;
    void DoDataExchange(CSSDataExchange* exchange) override;

    char text[1024] = {};

private:
    LOGFONTA m_cellFont;
    int m_selectionStart;
    int m_selectionEnd;
    HFONT m_editFont = nullptr;
};

/// The system's font dialog for the default font: screen TrueType fonts, titled
/// "Default Font", without the font style.
class CDefaultFontDlg : public FontDialog {
public:
    CDefaultFontDlg(const LOGFONTA* initial, CSSWindow* parent);
    BOOL OnInitDialog() override;
};
