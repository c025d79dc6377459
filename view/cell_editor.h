//===- view/cell_editor.h - The in-cell editor, the edit bar and their edit -*- C++ -*-===//
//
// A cell is edited as text in an edit control. Two controls may show one edit at
// once: the in-cell editor, laid over the active cell while the edit runs, and the
// edit bar's editor, in a strip above the sheet. CellEditState is the edit itself
// (its text, caret, the pointed reference of formula point mode, the selection it
// started from); one editor holds it at a time, the focused one, and the other is
// kept in step with it.
//
// Positions in an edit control are characters, never bytes: under a double-byte
// code page one character of the text may take two bytes. The state keeps the
// control's character positions and turns them into byte offsets only where it
// reads or writes its own text.
//
// Keys typed into an editor are the view's first: the editor hands each key and
// character to the view's handlers, which handle what moves or ends the edit and
// pass the rest back; a key passed back while the editor is handing it on is the
// control's own.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/gdi_objects.h"
#include "foundation/rect.h"
#include "foundation/system_controls.h"
#include "model/selection.h"
#include "model/view_settings.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSSView;
class CellEdit;
class EditBar;

/// Bits of CellEditState's flags.
enum : uint16_t {
    kEditLastInEditBar = 0x0001, ///< the edit was last focused in the edit bar
    kEditUnderWay = 0x0002,
    kEditArrowsExit = 0x0004,   ///< navigation keys end the edit
    kEditReactivating = 0x0008, ///< the edited sheet is shown again: no pointing
    kEditFormulaMode = 0x0010,  ///< the text starts with the equals sign
};

/// The text of an edit holds at most this many bytes and its terminator.
constexpr size_t kCellEditTextSize = 2048;
/// What the edit controls let the user type, in characters.
constexpr int32_t kCellEditCharLimit = 1024;

/// The selected-sheet flags of `info`, as an edit saves them at its start.
std::vector<uint8_t> SelectedSheetFlags(const BookWindowInfo& info);

/// The edit of one view, and what the two editors share of it.
///
/// Invariants: the text is terminated within kCellEditTextSize bytes and never ends
/// in half a character; the focused and the other editor are among the two editors;
/// every view in `borrowers` points to this state as its current edit.
struct CellEditState {
    uint16_t flags = 0;
    CSSSelection selection{nullptr}; ///< the view's selection when the edit started
    CellEdit* editBarEditor = nullptr;
    CellEdit* inCellEditor = nullptr;
    CellEdit* focused = nullptr;
    CellEdit* other = nullptr;
    int32_t caretStart = 0; ///< characters
    int32_t caretEnd = 0;
    int32_t pointedStart = 0; ///< characters: the reference pointing inserted last
    int32_t pointedEnd = 0;
    int32_t modified = 0;
    CSSView* view = nullptr;             ///< the view that owns the state
    std::vector<uint8_t> selectedSheets; ///< the selected-sheet flags at the start
    int16_t editedSheet = 0;
    char text[kCellEditTextSize] = {};
    /// Views of other books or sheets that point into this edit (formula point mode).
    std::vector<CSSView*> borrowers;

    bool IsUnderWay() const { return (flags & kEditUnderWay) != 0; }
    /// Copies `source` into the text, cut at kCellEditTextSize - 1 bytes on a
    /// character boundary.
    void SetText(const char* source);
    /// Text, caret and modified flag from the focused editor.
    void Capture();
    /// The state's text, caret and modified flag into `editor`.
    void ApplyTo(CellEdit* editor) const;
    /// Capture, then ApplyTo the other editor.
    void SyncEditors();
    /// Formula mode: an edit under way, an editor focused and "=" first. Returns it.
    bool UpdateFormulaMode();
    /// The formula-mode flag, or UpdateFormulaMode.
    bool IsFormulaMode();
    /// Every borrowing view forgets this state.
    void ReleaseBorrowers();
};

/// The edit control of an in-cell editor or of an edit bar.
class CellEdit : public CSSEditCtl {
public:
    /// An editor of the edit bar `bar`, or (null) the in-cell editor.
    explicit CellEdit(EditBar* bar) : m_editBar(bar) {}
    ~CellEdit() override;

    /// Creates the control as a child of `parent` (one line, a sunken edge, the
    /// standard font, the character limit). TRUE when it exists.
    BOOL CreateEditor(CSSWindow& parent, const CSSRect& rect, UINT id);
    bool IsEditBarEditor() const { return m_editBar != nullptr; }
    CSSView* GetView() const { return m_view; }

    /// Binds the editor to `view` (null: none): an edit it holds is taken from it
    /// first; then the active cell is loaded.
    void AttachView(CSSView* view);
    /// The whole text becomes the active cell's entry text, the look follows the
    /// cell, and the text counts as unmodified.
    void LoadFromActiveCell(CSSView* view);
    /// Font, colours and brush from the active cell's format.
    void UpdateAppearance(CSSView* view);

    /// The text in bytes of the code page, at most `limit` bytes and never half a
    /// character.
    std::string GetText(size_t limit = kCellEditTextSize - 1) const;
    /// The selection in characters.
    void GetSelection(int32_t& start, int32_t& end) const;
    void SetSelection(int32_t start, int32_t end);
    /// Replaces the selection with `text`, as typing it would.
    void ReplaceSelection(const char* text);

    /// The default processing of a key the view passed back, then the other editor
    /// follows.
    void OnKeyDown(UINT key, UINT repeat, UINT flags);

    /// The colours of the control into `dc`; the background brush.
    HBRUSH PaintColors(HDC dc) const;
    /// Asks the control for its colours as its parent view does: the registered
    /// colour message, sent on this thread. The brush, or null when it did not answer.
    HBRUSH QueryColors(HDC dc);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    /// Whether this editor holds its view's current edit.
    bool HoldsEdit() const;
    /// WM_KEYDOWN and WM_CHAR: to the view's handlers first, unless the view is
    /// passing the key back (the control's own processing then).
    LRESULT OnKeyMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT ProcessKeyDown();
    void OnSetFocus(HWND previous);
    void OnKillFocus(HWND next);
    LRESULT OnCharacter(WPARAM wParam, LPARAM lParam);
    LRESULT OnColorQuery(WPARAM wParam, LPARAM lParam);
    void TakeSystemColors();

    EditBar* m_editBar = nullptr;
    CSSView* m_view = nullptr;
    CSSFont m_font;
    CSSBrush m_brush;
    COLORREF m_textColor = 0;
    COLORREF m_backColor = 0;
    /// Raised while a key of this control is in the view's handlers.
    int32_t m_routing = 0;
    /// Set while the parent view asks for the colours (QueryColors).
    bool m_colorQueryArmed = false;
};

/// The edit bar: the active cell's reference in a box and the edit-bar editor.
class EditBar : public CSSWindow {
public:
    EditBar() = default;
    ~EditBar() override;

    /// Makes the bar in `view`'s window at `rect` and attaches its editor to the
    /// view. FALSE when a window could not be made.
    BOOL CreateBar(CSSView& view, const CSSRect& rect);
    /// Moves the bar; the editor fills it right of the box.
    void Place(const CSSRect& rect);
    /// The active cell's reference (without "$"); repaints the box only when it
    /// changed.
    void RefreshCellRef();
    CellEdit* GetEditor() const { return m_editor.get(); }
    const std::string& GetCellRefText() const { return m_cellRefText; }
    const CSSRect& GetCellRefBox() const { return m_cellRefBox; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Layout();
    void OnPaint();

    CSSView* m_view = nullptr;
    std::unique_ptr<CellEdit> m_editor;
    CSSRect m_cellRefBox;
    CSSRect m_editorRect;
    bool m_cellRefShown = true;
    std::string m_cellRefText;
};
