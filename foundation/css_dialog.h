//===- foundation/css_dialog.h - Dialogs over the window framework -*- C++ -*-===//
//
// CSSDialog runs a dialog template, modal or modeless, through the common dialog
// procedure. Templates are taken from the language resource library, and from the
// system's own module when the library lacks them. On initialisation the dialog's
// font is matched to the regional character set, list and combo boxes are filled
// from the template's dialog-init data, and the controls are loaded by the dialog's
// data exchange; OK saves them again and closes the dialog only when no field was
// refused.
//
//===----------------------------------------------------------------------===//
#pragma once

#include "foundation/css_window.h"

#include <windows.h>

#include <cstdint>

/// The resource type of dialog-init data: the list entries of a dialog's list and
/// combo boxes, stored under the dialog template's id.
inline constexpr WORD kDialogInitResourceType = 240;

/// A dialog of the system.
///
/// Invariants: WindowFlagDialog is set from construction; WindowFlagModeless is set
/// while the dialog is modeless. The dialog font is null, the stock default GUI font,
/// or a font the dialog made and deletes.
class CSSDialog : public CSSWindow {
public:
    /// A page: its template id is supplied later (CreateModelessTemplate).
    CSSDialog();
    /// A dialog of template templateId over parent (null: none).
    CSSDialog(UINT templateId, CSSWindow* parent);
    /// Deletes the dialog font.
    ~CSSDialog() override;

    /// IDOK runs OnOK and IDCANCEL OnCancel (both handled); other commands go to
    /// CSSWindow::OnCommand.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    /// The system's dialog-message handling for the dialog's window.
    BOOL PreTranslateMessage(MSG* message) override;

    /// A message from the dialog procedure (other than WM_INITDIALOG and commands
    /// during data exchange): runs CSSWindow::WindowProc and answers TRUE (FALSE when
    /// default processing was asked for, so the dialog manager does its own).
    virtual INT_PTR DlgProc(UINT message, WPARAM wParam, LPARAM lParam);
    /// Runs the dialog modally; returns the value given to EndDialog (1 OK, 2 Cancel),
    /// or -1 when the dialog could not be created. An exception a handler threw ends
    /// the dialog and is rethrown here.
    virtual INT_PTR DoModal();
    /// Cancel: a modal dialog ends with 2; a modeless one gets default processing.
    virtual void OnCancel();
    /// Sets the font, fills lists from the dialog-init data and loads the controls;
    /// TRUE (the system sets the default focus).
    virtual BOOL OnInitDialog();
    /// OK: saves the controls; when no field was refused a modal dialog ends with 1 and
    /// a modeless one gets default processing.
    virtual void OnOK();

    /// Creates the dialog modeless from its template; TRUE when created.
    BOOL CreateModeless();
    /// Creates the dialog modeless from template templateId over parent; TRUE when created.
    BOOL CreateModelessTemplate(UINT templateId, CSSWindow* parent);
    /// Ends the dialog with result.
    void EndDialog(int result);

    UINT GetTemplateId() const noexcept { return m_templateId; }
    HFONT GetDialogFont() const noexcept { return m_dialogFont; }

    /// The dialog procedure's steps for one bound message (used by the procedure and
    /// by SendDirect).
    INT_PTR HandleDialogMessage(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    CSSWindow* m_parent = nullptr;
    /// 1 after the page constructor; the pages keep their own state in it.
    uint32_t m_pageValue = 0;
    uint32_t m_templateId = 0;
    HFONT m_dialogFont = nullptr;

private:
    /// Creates the window from the template in module; the creation chain is set.
    HWND CreateFromTemplate(HMODULE module);
    void SetDialogFont();
    bool m_ownsFont = false;
};

/// Sends the list entries of the dialog-init data templateId (looked up in the
/// resource module, then in the own module) to the controls of dialog: message 1025
/// adds a list-box string, 1027 a combo-box string; other messages are skipped, and
/// a record that runs past the end of the data ends the list. Returns the number of
/// entries sent.
int LoadDialogInitData(HWND dialog, UINT templateId);
